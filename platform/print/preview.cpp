/*
 * Shows the pages of a print view inside the main frame. DoPrintPreview swaps the control ids of
 * the two views, builds the tool bar and lets SetPrintView run the preparation and beginning
 * hooks. From then on OnPaint asks PagePicture for each visible page, which draws it through
 * OnPrepareDC and OnPrint and keeps the result. The commands change only the page, page count or
 * zoom, then refresh buttons and window. Each way of closing a running preview passes through
 * OnPreviewClose to OnEndPrintPreview, which undoes the swap.
 */
#include "platform/print/preview.h"

#include <QPainter>

#include <algorithm>

#include "platform/mfc/app.h"

IMPLEMENT_DYNAMIC(CPrintView, CView)
IMPLEMENT_DYNCREATE(CPreviewView, CView)

namespace {

constexpr int kBarHeight = 30;
constexpr int kButtonWidth = 84;
constexpr int kGap = 8;

// The standard tool bar, in its order.
struct BarButton {
  UINT id;
  const char* text;
};
constexpr BarButton kBarButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print..."},     {AFX_ID_PREVIEW_NEXT, "&Next Page"},
    {AFX_ID_PREVIEW_PREV, "Pre&v Page"},     {AFX_ID_PREVIEW_NUMPAGE, "&Two Page"},
    {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In"},     {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out"},
    {AFX_ID_PREVIEW_CLOSE, "&Close"},
};

// The tool bar hands its buttons' commands to the preview view, posted: a
// click may close the preview and so destroy the bar under the click.
class CPreviewBar : public CWnd {
 public:
  // Only a plain click becomes a posted message. Calls that carry extra or handler data are
  // queries about a command rather than its execution, and go to the base class.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override {
    if (nCode == CN_COMMAND && !pExtra && !pHandlerInfo) {
      if (CWnd* owner = GetParent()) ::PostMessage(owner->m_hWnd, WM_COMMAND, nID, 0);
      return TRUE;
    }
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  BOOL OnEraseBkgnd(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewBar, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// Closing the frame while it shows a preview closes the preview.
void ClosePreviewOfFrame(CFrameWnd* frame) {
  // While a preview shows, the first pane's id belongs to the preview view, so the command reaches
  // it and not the hidden printed view. It is sent, not posted, so the preview has closed when
  // this returns.
  if (CWnd* pane = frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)))
    pane->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
}

}  // namespace

// ---- the printing view

BOOL CPrintView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// The page number is not passed on. A view whose pages differ overrides this, or notes m_nCurPage
// in OnPrepareDC.
void CPrintView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

BOOL CPrintView::DoPreparePrinting(CPrintInfo* info) {
  if (!info) return FALSE;
  if (info->m_bPreview) return platform::print::DefaultPrinter() != nullptr;
  // IDOK alone is not enough: with no printer chosen the dialog has no DC, and the job must not
  // start.
  return info->m_pPD->DoModal() == IDOK && info->m_pPD->GetPrinterDC();
}

// On FALSE the state has not been freed and stays with the caller. On TRUE it belongs to the
// preview, and is already deleted if the preparation failed.
BOOL CPrintView::DoPrintPreview(UINT toolBarId, CPrintView* printView, CRuntimeClass* previewViewClass,
                                CPrintPreviewState* state) {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame || !printView || !previewViewClass) return FALSE;
  CObject* made = previewViewClass->CreateObject();
  auto* preview = dynamic_cast<CPreviewView*>(made);
  if (!preview) {
    delete made;
    return FALSE;
  }
  // This hook runs before the state and the original view are stored, so an override cannot rely
  // on either.
  OnPreviewViewMade(preview);
  preview->m_pPreviewState = state;
  preview->m_pOrigView = this;
  // The printed view leaves the pane to the preview.
  SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_SAVE));
  CRect client;
  frame->GetClientRect(&client);
  if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, client, frame, AFX_IDW_PANE_FIRST)) {
    delete preview;
    SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_FIRST));
    return FALSE;
  }
  if (!preview->CreateToolBar(toolBarId)) {
    preview->DestroyWindow();
    SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_FIRST));
    return FALSE;
  }
  OnPreviewBarMade(preview->GetToolBar());
  frame->m_lpfnCloseProc = ClosePreviewOfFrame;
  ShowWindow(SW_HIDE);
  frame->SetActiveView(preview, FALSE);
  // By now the pane id, the active view and the frame's close procedure have all changed, so a
  // failure takes the normal closing path, which restores them.
  if (!preview->SetPrintView(printView)) {
    preview->OnPreviewClose();
    return TRUE;
  }
  frame->RecalcLayout();
  preview->UpdateToolBar();
  // The first page is drawn as the preview opens, not only when the
  // screen gets round to painting it.
  preview->PagePicture(preview->m_nCurrentPage);
  preview->Invalidate();
  preview->UpdateWindow();
  return TRUE;
}

// The order matters: dc and info belong to the preview view, so OnEndPrinting must use them before
// the window is destroyed, and the frame must be looked up while the view still exists.
void CPrintView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* view) {
  // Also runs when the preparation failed, in which case OnBeginPrinting was never called and dc
  // is null.
  OnEndPrinting(dc, info);
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (view) {
    delete view->m_pPreviewState;
    view->m_pPreviewState = nullptr;
    view->DestroyWindow();
  }
  SetDlgCtrlID(static_cast<int>(AFX_IDW_PANE_FIRST));
  ShowWindow(SW_SHOW);
  // The frame can itself be on its way out, so it is touched only if its window still exists.
  if (frame && ::IsWindow(frame->m_hWnd)) {
    frame->m_lpfnCloseProc = nullptr;
    frame->SetActiveView(this, FALSE);
    frame->RecalcLayout();
  }
}

// ---- the preview view

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;
CPreviewView::~CPreviewView() = default;

BOOL CPreviewView::CreateToolBar(UINT toolBarId) {
  if (toolBarId != AFX_IDD_PREVIEW_TOOLBAR) return FALSE;
  CRect client;
  GetClientRect(&client);
  auto bar = std::make_unique<CPreviewBar>();
  if (!bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), kBarHeight), this,
                   AFX_IDW_PREVIEW_BAR))
    return FALSE;
  // With the constants above, the first button spans 4 to 88 and the second starts at 92.
  int x = kGap / 2;
  for (const BarButton& b : kBarButtons) {
    auto button = std::make_unique<CButton>();
    if (!button->Create(b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 3, x + kButtonWidth, kBarHeight - 3),
                        bar.get(), b.id))
      return FALSE;
    x += kButtonWidth + kGap / 2;
    m_buttons.push_back(std::move(button));
  }
  // The bar is stored only when complete; until then OnSize and UpdateToolBar see none and leave
  // it alone.
  m_pToolBar = std::move(bar);
  return TRUE;
}

BOOL CPreviewView::SetPrintView(CPrintView* view) {
  m_pPrintView = view;
  m_pPreviewInfo = std::make_unique<CPrintInfo>();
  // Must be set before the preparation hook runs, since DoPreparePrinting reads it to decide
  // against showing the print dialog.
  m_pPreviewInfo->m_bPreview = TRUE;
  if (!view->OnPreparePrinting(m_pPreviewInfo.get())) return FALSE;
  std::shared_ptr<platform::print::Printer> printer = platform::print::DefaultPrinter();
  // An overridden OnPreparePrinting may succeed without having looked for a printer.
  if (!printer) return FALSE;
  m_pPreviewDC = std::make_unique<CPrinterDC>(printer);
  m_pPreviewInfo->m_rectDraw = CRect(0, 0, m_pPreviewDC->GetDeviceCaps(HORZRES), m_pPreviewDC->GetDeviceCaps(VERTRES));
  view->OnBeginPrinting(m_pPreviewDC.get(), m_pPreviewInfo.get());
  // Read after both hooks, because either may set the page range.
  m_nCurrentPage = std::max<UINT>(1, m_pPreviewInfo->GetMinPage());
  return TRUE;
}

// A page is drawn at the printer's resolution once and then found by its number, so repainting and
// zooming do not call the view's drawing code again while the picture is kept.
QImage CPreviewView::PagePicture(UINT page) {
  if (auto found = m_pictures.find(page); found != m_pictures.end()) return found->second;
  if (!m_pPrintView || !m_pPreviewDC) return {};
  m_pPreviewDC->ClearPage();
  m_pPreviewInfo->m_nCurPage = page;
  m_pPrintView->OnPrepareDC(m_pPreviewDC.get(), m_pPreviewInfo.get());
  m_pPrintView->OnPrint(m_pPreviewDC.get(), m_pPreviewInfo.get());
  // Asking for a fifth page drops the four kept ones; those still needed are simply drawn again.
  if (m_pictures.size() >= 4) m_pictures.clear();  // pages are large; keep a few
  // The DC has one page image that the next page reuses, so the kept picture must be a copy.
  return m_pictures[page] = m_pPreviewDC->Page().copy();
}

void CPreviewView::OnSize(UINT, int cx, int) {
  // A size message can arrive while the window is being created, before there is a bar.
  if (m_pToolBar && m_pToolBar->m_hWnd) m_pToolBar->SetWindowPos(nullptr, 0, 0, cx, kBarHeight, SWP_NOZORDER);
  Invalidate();
}

void CPreviewView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  QPainter* p = dc.Painter();
  if (!p) return;
  QRect area(0, kBarHeight, client.Width(), std::max(0, client.Height() - kBarHeight));
  p->fillRect(area, QColor(128, 128, 128));
  if (!m_pPreviewDC || !m_pPreviewInfo) return;
  const UINT last = m_pPreviewInfo->GetMaxPage();
  // In two-page mode the last page stands alone, as there is no page after it.
  const int shown = m_nPages == 2 && m_nCurrentPage + 1 <= last ? 2 : 1;
  const QSize paper(m_pPreviewDC->GetDeviceCaps(HORZRES), m_pPreviewDC->GetDeviceCaps(VERTRES));
  // Fit one page (or two side by side) into the area; zooming enlarges it.
  double fit = std::min((area.width() - kGap * (shown + 1)) / double(shown * paper.width()),
                        (area.height() - 2.0 * kGap) / paper.height());
  // One page 2480 by 3508 in an area 1000 by 800 is limited by its height: 784 / 3508 is about
  // 0.223, giving a width of 554, or 1108 at the middle zoom. The lower bound keeps the scale
  // positive in a tiny window.
  double scale = std::max(0.01, fit) * (m_nZoomState == ZOOM_IN ? 4 : m_nZoomState == ZOOM_MIDDLE ? 2 : 1);
  QSize size(std::max(1, int(paper.width() * scale)), std::max(1, int(paper.height() * scale)));
  // Centres the row of pages: one page 554 wide in 1000 starts at 223. A row wider than the area
  // starts at the gap.
  int x = area.left() + std::max(kGap, (area.width() - shown * size.width() - (shown - 1) * kGap) / 2);
  for (int i = 0; i < shown; ++i) {
    QImage picture = PagePicture(m_nCurrentPage + static_cast<UINT>(i));
    QRect target(x, area.top() + kGap, size.width(), size.height());
    p->fillRect(target.translated(3, 3), QColor(64, 64, 64));
    p->drawImage(target, picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p->setPen(Qt::black);
    p->drawRect(target.adjusted(0, 0, -1, -1));
    x += size.width() + kGap;
  }
}

void CPreviewView::UpdateToolBar() {
  if (!m_pToolBar || !m_pPreviewInfo) return;
  const UINT first = m_pPreviewInfo->GetMinPage(), last = m_pPreviewInfo->GetMaxPage();
  auto enable = [this](UINT id, bool on) {
    if (CWnd* b = m_pToolBar->GetDlgItem(static_cast<int>(id))) b->EnableWindow(on);
  };
  // Compares the last visible page with the maximum: showing pages 2 and 3 of 3 gives 2 + 2 - 1 =
  // 3, so the button is off.
  enable(AFX_ID_PREVIEW_NEXT, m_nCurrentPage + m_nPages - 1 < last);
  enable(AFX_ID_PREVIEW_PREV, m_nCurrentPage > first);
  enable(AFX_ID_PREVIEW_NUMPAGE, last > first);
  enable(AFX_ID_PREVIEW_ZOOMIN, m_nZoomState < ZOOM_IN);
  enable(AFX_ID_PREVIEW_ZOOMOUT, m_nZoomState > ZOOM_OUT);
}

void CPreviewView::OnPreviewClose() {
  // The original view gave up its pane and must get it back; it may differ from the view being
  // printed.
  CPrintView* view = m_pOrigView ? m_pOrigView : m_pPrintView;
  if (!view) {
    DestroyWindow();
    return;
  }
  // The end of the preview destroys this view: nothing of it is touched after.
  view->OnEndPrintPreview(m_pPreviewDC.get(), m_pPreviewInfo.get(), POINT{0, 0}, this);
}

void CPreviewView::OnPreviewPrint() {
  // The preview has to close first, so that the printed view is active again when the print
  // command arrives. Afterwards this object may be gone, hence no member is used below.
  OnPreviewClose();
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnNextPage() {
  // The same test as for the button, repeated because the command can also come without it. Two
  // pages advance by one: 1 and 2 become 2 and 3.
  if (!m_pPreviewInfo || m_nCurrentPage + m_nPages - 1 >= m_pPreviewInfo->GetMaxPage()) return;
  ++m_nCurrentPage;
  UpdateToolBar();
  Invalidate();
}

void CPreviewView::OnPrevPage() {
  if (!m_pPreviewInfo || m_nCurrentPage <= m_pPreviewInfo->GetMinPage()) return;
  --m_nCurrentPage;
  UpdateToolBar();
  Invalidate();
}

void CPreviewView::OnNumPageChange() {
  // The current page stays where it is and becomes the left one of the pair.
  m_nPages = m_nPages == 1 ? 2 : 1;
  UpdateToolBar();
  Invalidate();
}

void CPreviewView::OnZoomIn() {
  // Stops at the largest step. The kept pictures stay valid, since zoom affects only the scaling
  // in OnPaint.
  m_nZoomState = std::min<int>(ZOOM_IN, m_nZoomState + 1);
  UpdateToolBar();
  Invalidate();
}

void CPreviewView::OnZoomOut() {
  m_nZoomState = std::max<int>(ZOOM_OUT, m_nZoomState - 1);
  UpdateToolBar();
  Invalidate();
}
