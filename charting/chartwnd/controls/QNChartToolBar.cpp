/*
 * Runs a horizontal strip of drawn buttons, separators and embedded child controls. Items sit in
 * one vector with a parallel vector of rectangles, which RecalcLayout fills and painting and hit
 * testing read. Mouse messages turn a point into an item index that drives the hover and pressed
 * looks, and a release over an item sends its id to the parent as WM_COMMAND. Scroll messages go
 * to the chart owner instead.
 */
#include "QNChartToolBar.h"

#include <QImage>

#include "QNToolTipWnd.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/rc.h"

namespace {

constexpr int kSeparatorWidth = 7;

// A button's image greyed out: its dark pixels drawn as an etched shape
// (highlight one pixel lower-right, shadow on top), at most 14 x 14.
void DrawDisabledImage(CDC& dc, CImageList* list, int image, CPoint at) {
  if (!list) return;
  const QImage picture = platform::ImageListImage(*list, image);
  if (picture.isNull()) return;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // All highlights are drawn before the first shadow pixel, so where both fall on one spot the
  // shadow wins.
  for (int pass = 0; pass < 2; ++pass)
    for (int y = 0; y < std::min(14, picture.height()); ++y)
      for (int x = 0; x < std::min(14, picture.width()); ++x) {
        const QRgb p = picture.pixel(x, y);
        // Transparent and light pixels are left out: a gray of 191 is drawn, 192 is not.
        if (qAlpha(p) == 0 || qGray(p) >= 192) continue;
        if (pass == 0)
          dc.SetPixel(at.x + x + 1, at.y + y + 1, light);
        else
          dc.SetPixel(at.x + x, at.y + y, shadow);
      }
}

}  // namespace

BEGIN_MESSAGE_MAP(CQNChartToolBar, CDialog)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_HSCROLL()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CQNChartToolBar::CQNChartToolBar(CQNChartToolBarOwner* owner, CQNToolTipWnd* tip)
    : CDialog(IDD), m_pOwnerChart(owner), m_pToolTip(tip), m_crBack(GetSysColor(COLOR_BTNFACE)) {}

CQNChartToolBar::~CQNChartToolBar() {
  // Done while the object is still of this class, so the message map still leads to its OnDestroy;
  // in a base destructor it no longer would.
  if (m_hWnd) DestroyWindow();
}

BOOL CQNChartToolBar::Create(CWnd* parent) {
  // A named local, so it lives until the dialog has been created in the return statement.
  AfxResourceModule resources("QuorvChartWnd", 0);
  return CDialog::Create(IDD, parent);
}

void CQNChartToolBar::AddItem(QNToolBarItem item) {
  m_aItems.push_back(std::move(item));
  // All rectangles become empty, not just the new one, and an empty rectangle is never hit. Items
  // can be clicked again once RecalcLayout has run.
  m_aItemRects.assign(m_aItems.size(), CRect(0, 0, 0, 0));
  if (m_hWnd) Invalidate();
}

void CQNChartToolBar::AddButton(UINT id, const CString& tip, int image) {
  QNToolBarItem item;
  item.m_nId = id;
  item.m_nKind = QNTB_BUTTON;
  item.m_nImage = image;
  item.m_strTip = tip;
  AddItem(std::move(item));
}

void CQNChartToolBar::AddControl(UINT id, const CString& name, CWnd* control, BOOL stretch, BOOL fullHeight) {
  QNToolBarItem item;
  item.m_nId = id;
  item.m_nKind = QNTB_CONTROL;
  item.m_pControl = control;
  item.m_bStretch = stretch;
  item.m_bFullHeight = fullHeight;
  item.m_strTip = name;
  AddItem(std::move(item));
}

void CQNChartToolBar::SetButtonState(UINT id, BOOL pressed) {
  // Searches from the back, so with duplicate ids the last item changes, whereas FindItem returns
  // the first.
  for (auto it = m_aItems.rbegin(); it != m_aItems.rend(); ++it) {
    if (it->m_nId != id) continue;
    // 3 is the state OnPaint draws sunken even when the mouse is not pressing the item.
    const int state = pressed ? 3 : 0;
    if (it->m_nState == state) return;
    it->m_nState = state;
    if (m_hWnd) Invalidate();
    return;
  }
}

void CQNChartToolBar::SetImageSize(int width, int height) {
  m_sizeImage = CSize(width, height);
  if (m_hWnd) Invalidate();
}

void CQNChartToolBar::SetButtonSize(int width, int height) {
  m_sizeButton = CSize(width, height);
  if (m_hWnd) Invalidate();
}

void CQNChartToolBar::SetItemWidth(int width, int height) {
  // Layout uses only the width, and existing rectangles keep the old one until the next
  // RecalcLayout.
  m_sizeItem = CSize(width, height);
  if (m_hWnd) Invalidate();
}

QNToolBarItem* CQNChartToolBar::FindItem(UINT indexOrId) {
  // An index wins over an id: with five items, 3 means the fourth item even if another has id 3.
  // The pointer goes into the vector, so a later AddItem can make it dangle.
  if (indexOrId < m_aItems.size()) return &m_aItems[indexOrId];
  for (QNToolBarItem& item : m_aItems)
    if (item.m_nId == indexOrId) return &item;
  return nullptr;
}

int CQNChartToolBar::HitTestItem(CPoint point) const {
  for (int i = static_cast<int>(m_aItems.size()) - 1; i >= 0; --i) {
    const int kind = m_aItems[static_cast<size_t>(i)].m_nKind;
    // Embedded controls are skipped, as they are windows of their own.
    if (kind == QNTB_CONTROL || kind == 1) continue;
    if (static_cast<size_t>(i) < m_aItemRects.size() && m_aItemRects[static_cast<size_t>(i)].PtInRect(point)) return i;
  }
  return -1;
}

void CQNChartToolBar::RecalcLayout() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  m_aItemRects.assign(m_aItems.size(), CRect(0, 0, 0, 0));
  // GetWindowRect gives screen coordinates, so only the width and height of the result may be
  // used.
  auto controlWidth = [](const QNToolBarItem& item) {
    CRect w;
    item.m_pControl->GetWindowRect(&w);
    return w;
  };
  auto place = [&](size_t i, const CRect& rect) {
    m_aItemRects[i] = rect;
    if (CWnd* c = m_aItems[i].m_pControl; c && c->m_hWnd)
      c->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  };
  int x = r.left;
  // The item count stands for "no stretching control", as no index can reach it.
  size_t stretching = m_aItems.size();
  for (size_t i = 0; i < m_aItems.size(); ++i) {
    const QNToolBarItem& item = m_aItems[i];
    if (item.m_nKind == QNTB_CONTROL && item.m_pControl) {
      if (item.m_bStretch) {
        // A stretching control in last place simply takes all that is left, so the second pass is
        // not needed.
        if (i + 1 == m_aItems.size()) {
          place(i, CRect(x, r.top, r.right, r.bottom));
          break;
        }
        stretching = i;
        break;
      }
      const CRect own = controlWidth(item);
      CRect rect(x, r.top, x + own.Width(), r.bottom);
      if (!item.m_bFullHeight) {
        // Centres the control: 20 high in a bar of 30 starts 5 below the top.
        rect.top = r.top + (r.Height() - own.Height()) / 2;
        rect.bottom = rect.top + own.Height();
      }
      place(i, rect);
      x += own.Width();
    } else if (item.m_nKind == QNTB_BUTTON) {
      m_aItemRects[i] = CRect(x, r.top, x + m_sizeItem.cx, r.bottom);
      x += m_sizeItem.cx;
    } else {
      m_aItemRects[i] = CRect(x, r.top, x + kSeparatorWidth, r.bottom);
      x += kSeparatorWidth;
    }
  }
  if (stretching == m_aItems.size()) return;
  // A stretching control before the end: the items after it go against
  // the right edge and it fills the gap.
  int right = r.right;
  // Runs backwards from the right edge. With a client width of 400, one 24 wide button before the
  // stretching control and two after it, right goes from 400 to 376 to 352, and the control gets
  // 24 to 352. Any further stretching control here keeps its own width.
  for (size_t i = m_aItems.size() - 1; i > stretching; --i) {
    const QNToolBarItem& item = m_aItems[i];
    if (item.m_nKind == QNTB_CONTROL && item.m_pControl) {
      const int width = controlWidth(item).Width();
      place(i, item.m_bFullHeight ? CRect(right - width, r.top, right, r.bottom)
                                  : CRect(right - width, r.top + 1, right, r.bottom - 1));
      right -= width;
    } else if (item.m_nKind == QNTB_BUTTON) {
      m_aItemRects[i] = CRect(right - m_sizeItem.cx, r.top, right, r.bottom);
      right -= m_sizeItem.cx;
    } else {
      m_aItemRects[i] = CRect(right - kSeparatorWidth, r.top, right, r.bottom);
      right -= kSeparatorWidth;
    }
  }
  place(stretching, CRect(x, r.top, right, r.bottom));
}

void CQNChartToolBar::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  RecalcLayout();
}

BOOL CQNChartToolBar::OnEraseBkgnd(CDC* dc) {
  if (dc)
    for (size_t i = 0; i < m_aItems.size() && i < m_aItemRects.size(); ++i)
      if (m_aItems[i].m_nKind == QNTB_CONTROL) dc->ExcludeClipRect(&m_aItemRects[i]);
  // No background is drawn here, because OnPaint fills it in its off-screen bitmap and copies the
  // finished picture in one go.
  return FALSE;
}

void CQNChartToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  memory.FillSolidRect(&client, m_crBack);
  memory.SetBkMode(TRANSPARENT);
  // The margins that centre an image in a button: 24 and 16 wide give 4 on each side.
  const int dx = (m_sizeButton.cx - m_sizeImage.cx) / 2, dy = (m_sizeButton.cy - m_sizeImage.cy) / 2;
  for (size_t i = 0; i < m_aItems.size() && i < m_aItemRects.size(); ++i) {
    const QNToolBarItem& item = m_aItems[i];
    CRect rect = m_aItemRects[i];
    if (item.m_nKind == QNTB_CONTROL) continue;
    if (item.m_nKind == QNTB_BUTTON) {
      CRect inner = rect;
      inner.DeflateRect(dx, dy);
      if (!item.m_bEnabled) {
        DrawDisabledImage(memory, m_pImageList, item.m_nImage, inner.TopLeft());
        continue;
      }
      if (m_pImageList) m_pImageList->Draw(&memory, item.m_nImage, inner.TopLeft(), 0);
      // Pressed or checked wins over hover, so an item gets at most one edge. Disabled items have
      // already been skipped and get none.
      if (static_cast<int>(i) == m_nPressedItem || item.m_nState == 3)
        memory.DrawEdge(&inner, EDGE_SUNKEN, BF_RECT);
      else if (static_cast<int>(i) == m_nHoverItem)
        memory.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
    } else {
      CRect bump = rect;
      bump.DeflateRect(2, dy);
      bump.right = bump.left + 3;
      memory.DrawEdge(&bump, EDGE_BUMP, BF_RECT);
    }
  }
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // A bitmap must not be deleted while selected into a DC, so the old one goes back before the
  // locals are destroyed.
  memory.SelectObject(oldBitmap);
}

CPoint CQNChartToolBar::CursorInClient() const {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(&p);
  return CPoint(p.x, p.y);
}

void CQNChartToolBar::PointerCursor(CPoint point) const {
  SetCursor(LoadCursor(nullptr, HitTestItem(point) >= 0 ? IDC_HAND : IDC_ARROW));
}

BOOL CQNChartToolBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // This message carries no point, so the position is read from the system.
  const int index = HitTestItem(CursorInClient());
  if (m_pToolTip) {
    if (index >= 0) {
      POINT screen{};
      GetCursorPos(&screen);
      const CRect reference = m_fnTipReference ? m_fnTipReference() : CRect();
      m_pToolTip->ShowTip(m_aItems[static_cast<size_t>(index)].m_strTip, screen.x, screen.y, 0.3, reference);
    } else {
      m_pToolTip->HideTip();
    }
  }
  return CDialog::OnSetCursor(wnd, hitTest, message);
}

void CQNChartToolBar::OnMouseMove(UINT, CPoint point) {
  m_nHoverItem = HitTestItem(point);
  PointerCursor(point);
  // The timer starts only when none is running, so moving across items does not restart it.
  if (m_nHoverItem >= 0 && !m_nHoverTimer) m_nHoverTimer = SetTimer(kHoverTimer, 300, nullptr);
  Invalidate(FALSE);
}

void CQNChartToolBar::OnTimer(UINT_PTR id) {
  if (id != kHoverTimer) return;
  // The timer stands in for a leave message: it keeps running while the cursor is over an item.
  // Once the cursor has left, a tick stops it and clears the highlight.
  if (m_nHoverItem >= 0 && HitTestItem(CursorInClient()) >= 0) return;
  KillTimer(kHoverTimer);
  m_nHoverTimer = 0;
  if (m_nHoverItem >= 0) {
    m_nHoverItem = -1;
    Invalidate(FALSE);
  }
}

void CQNChartToolBar::OnLButtonDown(UINT, CPoint point) {
  // With the capture, the release arrives here even if the mouse has left the bar by then.
  SetCapture();
  m_nPressedItem = HitTestItem(point);
  PointerCursor(point);
  Invalidate(FALSE);
}

void CQNChartToolBar::OnLButtonUp(UINT, CPoint point) {
  // Given up before the command is sent, so that a menu or dialog opened by its handler can get
  // the mouse.
  ReleaseCapture();
  const int index = HitTestItem(point);
  if (index >= 0)
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, m_aItems[static_cast<size_t>(index)].m_nId, reinterpret_cast<LPARAM>(m_hWnd));
  m_nPressedItem = -1;
  PointerCursor(point);
  // SendMessage returns only after the handler has run, and that may have destroyed this window.
  if (m_hWnd) Invalidate(FALSE);
}

void CQNChartToolBar::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  const HWND from = bar ? bar->m_hWnd : nullptr;
  if (m_pOwnerChart) {
    // Only the known scroll bar scrolls the chart; a message from another control, or with no
    // control at all, counts as zoom.
    if (from && m_pScrollBar && from == m_pScrollBar->m_hWnd)
      m_pOwnerChart->ResetHScroll(static_cast<int>(code), static_cast<int>(pos));
    else
      m_pOwnerChart->ZoomBySlider(static_cast<int>(code), static_cast<int>(pos));
  }
  CDialog::OnHScroll(code, pos, bar);
}

void CQNChartToolBar::OnDestroy() {
  // The timer belongs to the window, so it is stopped while the window still exists.
  if (m_nHoverTimer) KillTimer(kHoverTimer);
  m_nHoverTimer = 0;
  CDialog::OnDestroy();
}
