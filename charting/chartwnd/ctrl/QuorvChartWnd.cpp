// The chart window: library entry and factory, construction, window
// creation, layout of the client area and painting.
#include "QuorvChartWnd.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNFont.h"
#include "QNFigureWnd.h"
#include "QNInfoWnd.h"
#include "QNToolBase.h"
#include "platform/mfc/app.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/window.h"

namespace {

// The library's own module file name.
CString ModuleFileName() {
  // dladdr finds the module that contains a given address, and this function's own address is sure
  // to lie in the library. On failure the name is empty, for which BaseFolderOfModule answers
  // "C:\".
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&ModuleFileName), &info) || !info.dli_fname) return CString();
  return CString(info.dli_fname);
}

// Library load: the base folder and settings files from the module's own
// folder, the cursor table cleared.
struct LibraryEntry {
  LibraryEntry() { CQuorvChartCtrl::SetBasePath(BaseFolderOfModule(ModuleFileName())); }
};
// The object exists for its constructor alone: it sets the base path while the library loads,
// before a host can call CreateQuorvChartWnd.
const LibraryEntry g_libraryEntry;

// The shared image list of the tool bar (bitmap 14057), built by the
// first factory call.
CImageList* g_pSmallImages = nullptr;
// The shared pictogram images (bitmap 6078), built by the first window.
CImageList* g_pButtonImages = nullptr;

}  // namespace

// A local static is made at its first use, so the state is ready whichever caller comes first. The
// chart windows and the data window work on this one object.
QNSharedChartState& SharedChartState() {
  static QNSharedChartState state;
  return state;
}

// Accepts both kinds of separator and cuts at the last one without keeping it: "C:\charts\lib.dll"
// gives "C:\charts".
CString BaseFolderOfModule(const CString& moduleName) {
  const std::string name(moduleName);
  const size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos) return CString("C:\\");
  return CString(name.substr(0, cut));
}

// ---- CQuorvChartCtrl

BEGIN_MESSAGE_MAP(CQuorvChartCtrl, CWnd)
END_MESSAGE_MAP()

CQuorvChartCtrl::CQuorvChartCtrl() = default;
CQuorvChartCtrl::~CQuorvChartCtrl() = default;

void CQuorvChartCtrl::SetBasePath(CString strPath) { SetChartBasePath(std::string(strPath)); }
CString CQuorvChartCtrl::GetBasePath() { return CString(GetChartBasePath()); }
void CQuorvChartCtrl::DoDataExchange(CDataExchange*) {}
// Not counted: one EndModalState enables the window again, however many BeginModalState calls came
// before it.
void CQuorvChartCtrl::BeginModalState() { EnableWindow(FALSE); }
void CQuorvChartCtrl::EndModalState() { EnableWindow(TRUE); }

// The tool bar images are loaded before the chart, because OnCreate hands g_pSmallImages to the
// tool bar. Without a parent the chart object is returned with no window yet, and the caller can
// use Create later.
extern "C" CQuorvChartCtrl* CreateQuorvChartWnd(CWnd* pParent) {
  if (!g_pSmallImages) {
    g_pSmallImages = new CImageList;
    CBitmap bitmap;
    BITMAP info{};
    if (bitmap.LoadBitmap(14057) && bitmap.GetBitmap(&info)) {
      // Pictures are 16 pixels wide, so a bitmap of 160 pixels holds 10. The lower limit of 1
      // covers a bitmap narrower than one picture. Magenta becomes transparent.
      g_pSmallImages->Create(16, info.bmHeight, ILC_COLOR24 | ILC_MASK, std::max(1, info.bmWidth / 16), 0);
      g_pSmallImages->Add(&bitmap, RGB(255, 0, 255));
    }
  }
  auto* chart = new (std::nothrow) CQuorvChartWnd;
  if (!chart) return nullptr;
  if (pParent) chart->Create(pParent);
  return chart;
}

// ---- construction

IMPLEMENT_DYNCREATE(CQuorvChartWnd, CWnd)

BEGIN_MESSAGE_MAP(CQuorvChartWnd, CQuorvChartCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_TIMER()
  ON_COMMAND(617, OnAutoAxisButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETCURSOR()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_MOUSEACTIVATE()
  // Right button, context menu, tool-bar and host commands.
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_COMMAND_RANGE(300, 399, OnAreaChartCommand)
  ON_COMMAND_RANGE(400, 499, OnEditorCommand)
  ON_COMMAND_RANGE(600, 699, OnToolBarCommand)
  ON_COMMAND_RANGE(520, 799, OnContextCommand)
  ON_COMMAND_RANGE(900, 999, OnUserMenuCommand)
  ON_UPDATE_COMMAND_UI_RANGE(521, 621, OnUpdateCommand)
  ON_REGISTERED_MESSAGE(QNCHT_REQRYFROMDATECTRL, OnRelayToNotify)
  ON_REGISTERED_MESSAGE(QNCHT_REQRYFROMDATECTRLDATE, OnRelayToNotify)
  ON_REGISTERED_MESSAGE(QNCHT_VIEWDATACNT_SAVE, OnRelayDataCount)
  ON_REGISTERED_MESSAGE(QNCHT_QRYDATACNT_SAVE, OnRelayDataCount)
  ON_REGISTERED_MESSAGE(QNFIGUREWND_DRAW, OnFigureDraw)
  ON_REGISTERED_MESSAGE(QNFIGUREWND_CLOSE, OnFigureClose)
  ON_REGISTERED_MESSAGE(QNINFOWND_HITTEST, OnInfoWndHitTest)
  ON_REGISTERED_MESSAGE(QNCOMM_RESETDATALINEBYGCursor, OnResetDataLine)
  ON_REGISTERED_MESSAGE(QNCOMM_MOUSENORMALBYOtherChart, OnMouseNormalByOtherChart)
  ON_REGISTERED_MESSAGE(QNINPLACEEDIT_KILLFOCUS, OnInPlaceEditKillFocus)
  ON_REGISTERED_MESSAGE(QNCHARTWND_CLOSEED, OnChartWndClosed)
END_MESSAGE_MAP()

CQuorvChartWnd::CQuorvChartWnd() {
  WNDCLASSA existing{};
  if (!::GetClassInfoA(AfxGetInstanceHandle(), QN_CHART_CLASS, &existing)) {
    WNDCLASSA cls{};
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.hInstance = AfxGetInstanceHandle();
    cls.hCursor = nullptr;  // the standard arrow
    // A system colour stands in for a brush handle when 1 is added to its index; the addition
    // keeps colour 0 apart from a null brush.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t{COLOR_INFOBK + 1});
    cls.lpszClassName = QN_CHART_CLASS;
    if (!AfxRegisterClass(&cls)) AfxThrowResourceException();
  }
  // OLE needs no start-up here: drag and drop and the clipboard are ready.
  m_objProp.m_pChartWnd = this;
  ++SharedChartState().nLiveCharts;
  // The list holds plain pointers: the constructor adds the chart and the destructor takes it out
  // again.
  SharedChartState().vCharts.push_back(this);
}

// Shared references to this chart are withdrawn before its members go. The order counts: the chart
// leaves vCharts before that list is tested for being empty, and the data window is detached while
// m_objProp still exists.
CQuorvChartWnd::~CQuorvChartWnd() {
  QNSharedChartState& shared = SharedChartState();
  if (shared.pShownProp == &m_objProp) shared.pShownProp = nullptr;
  delete m_pFigureWnd;
  // Setting the pointers to null is needed, not just tidy: DestroyWindow at the end can run
  // OnDestroy, which tests m_pFigureWnd and m_pToolBar before using them.
  m_pFigureWnd = nullptr;
  delete m_pToolBar;
  m_pToolBar = nullptr;
  --shared.nLiveCharts;
  std::erase(shared.vCharts, this);
  if (gpinfowndDataView) {
    gpinfowndDataView->DetachMainProp(&m_objProp);
    // Hides the data window with the last chart even if that chart was never activated, in which
    // case DetachMainProp finds nothing to remove.
    if (shared.vCharts.empty() && gpinfowndDataView->GetSafeHwnd()) gpinfowndDataView->ShowWindow(SW_HIDE);
  }
  delete m_pNewTool;
  m_pNewTool = nullptr;
  if (m_hWnd) DestroyWindow();
}

BOOL CQuorvChartWnd::Create(CWnd* pParent, UINT nId) {
  return CWnd::Create(QN_CHART_CLASS, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 100), pParent,
                      nId);
}

// Waits for the host's answer. A result of 0 can mean that there is no host window or that the
// host itself answered 0.
LRESULT CQuorvChartWnd::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* target = m_objProp.m_pNotifyWnd;
  if (!target || !::IsWindow(target->GetSafeHwnd())) return 0;
  return target->SendMessage(message, wParam, lParam);
}

// ---- window creation

int CQuorvChartWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The one data window of the process, made hidden by the first chart.
  if (!EnsureDataWindow()) return -1;
  // The cursors every chart shares, loaded by the first one made.
  QNLoadChartCursors();
  // The built-in tool bar along the lower edge holds the scroll bar, the
  // zoom slider and the axis-update button.
  if (!m_pToolBar) m_pToolBar = new CQNChartToolBar(this, &m_wndToolTip);
  if (!m_pToolBar->GetSafeHwnd()) {
    if (!m_pToolBar->Create(this)) return -1;
    m_pToolBar->ShowWindow(SW_SHOWNOACTIVATE);
  }
  // The scroll bar and the slider are children of the tool bar, which therefore needs its window
  // first.
  if (!m_wndScrollBar.GetSafeHwnd() &&
      !m_wndScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), m_pToolBar, QN_CHART_SCROLLBAR_ID))
    return -1;
  m_pToolBar->m_pScrollBar = &m_wndScrollBar;
  if (!m_wndSlider.GetSafeHwnd() &&
      !m_wndSlider.Create(TBS_AUTOTICKS | WS_CHILD, CRect(0, 0, 90, 15), m_pToolBar, QN_CHART_SLIDER_ID))
    return -1;
  // Built once and shared by the charts through plain pointers. The picture count is again the
  // bitmap's width divided by 16, at least 1.
  if (!g_pButtonImages) {
    g_pButtonImages = new CImageList;
    CBitmap pictograms;
    BITMAP info{};
    if (pictograms.LoadBitmap(6078) && pictograms.GetBitmap(&info)) {
      g_pButtonImages->Create(16, std::max(1, static_cast<int>(info.bmHeight)), ILC_COLOR24 | ILC_MASK,
                              std::max(1, static_cast<int>(info.bmWidth) / 16), 1);
      g_pButtonImages->Add(&pictograms, RGB(255, 0, 255));
    }
  }
  m_objProp.m_pPictogramImages = g_pButtonImages;
  m_pToolBar->SetImageSize(15, 16);
  m_pToolBar->SetButtonSize(15, 16);
  m_pToolBar->SetItemWidth(16, 16);
  m_pToolBar->SetImageList(g_pSmallImages);
  // The items outlive the tool bar's window; the test keeps them from being added twice when the
  // window is created again.
  if (m_pToolBar->m_aItems.empty()) {
    m_pToolBar->AddControl(100, "Scrollbar", &m_wndScrollBar, TRUE, TRUE);
    m_pToolBar->AddControl(101, "Sliderbar", &m_wndSlider, FALSE, TRUE);
    m_pToolBar->AddButton(617, CString(LoadResString(61390)), 6);
  }
  // The plot rectangle is read and turned into screen coordinates at the time of the call, so it
  // follows moves and resizes. Capturing this is sound because the chart's destructor deletes the
  // tool bar.
  m_pToolBar->m_fnTipReference = [this] {
    CRect plot = m_objProp.m_rcChart;
    if (GetSafeHwnd()) ClientToScreen(&plot);
    return plot;
  };
  UpdateToolBarButtons();
  // A picker made before the window gets its window now.
  if (m_pFigureWnd && !m_pFigureWnd->GetSafeHwnd() && !CreateFigureWnd()) return -1;
  m_objProp.m_pChartWnd = this;
  UpdateScrollBars();
  // The window-class library's tips for the child controls (the bottom bar).
  EnableToolTips(TRUE);
  if (!m_wndToolTip.GetSafeHwnd()) {
    m_wndToolTip.SetFontRef(&m_objProp.m_fontStatus);
    m_wndToolTip.Create(this);
  }
  m_dropTarget.Register(this);
  return 0;
}

// The drop target is revoked first, while the window it was registered for still exists. Below,
// only the windows of the helpers are destroyed; their objects stay until the destructor or a new
// OnCreate.
void CQuorvChartWnd::OnDestroy() {
  m_dropTarget.Revoke();
  CWnd::OnDestroy();
  if (m_bRBtnTimer) {
    KillTimer(QN_TIMER_RBUTTON);
    m_bRBtnTimer = FALSE;
  }
  if (m_wndToolTip.GetSafeHwnd()) m_wndToolTip.DestroyWindow();
  if (m_pFigureWnd && m_pFigureWnd->GetSafeHwnd()) m_pFigureWnd->DestroyWindow();
  if (m_pToolBar && m_pToolBar->GetSafeHwnd()) m_pToolBar->DestroyWindow();
}

void CQuorvChartWnd::UpdateToolBarButtons() {
  if (!m_pToolBar) return;
  // Button 606 follows the mouse mode that the charts share, while 610 and 617 follow options of
  // this chart alone.
  m_pToolBar->SetButtonState(606, SharedChartState().nMouseMode == 201);
  m_pToolBar->SetButtonState(610, m_objProp.Option(112) != 0);
  m_pToolBar->SetButtonState(617, m_objProp.Option(113) != 0);
}

// Can be called again at no cost: an existing picker window is kept. If creation fails the object
// is deleted and the pointer cleared, so the next call starts afresh.
BOOL CQuorvChartWnd::CreateFigureWnd() {
  if (!m_pFigureWnd) m_pFigureWnd = new CQNFigureWnd;
  m_pFigureWnd->m_pImageList = g_pButtonImages;
  if (m_pFigureWnd->GetSafeHwnd() || m_pFigureWnd->Create(this)) return TRUE;
  delete m_pFigureWnd;
  m_pFigureWnd = nullptr;
  return FALSE;
}

BOOL CQuorvChartWnd::ShowFigureWnd() {
  if (!GetSafeHwnd() || !CreateFigureWnd()) return FALSE;
  // Takes over the picture already marked in the picker, so there is a valid choice before
  // OnFigureDraw reports a new one.
  m_nFigureIndex = m_pFigureWnd->m_nSelected;
  // A client area of 5 x 6 cells; the picker's own size handler then fits
  // it to its number of pictures.
  CRect window, client, chart;
  m_pFigureWnd->GetWindowRect(&window);
  m_pFigureWnd->GetClientRect(&client);
  // Window size minus client size is the frame: with a window 110 wide and a client area of 100,
  // 10 pixels are added to the five cells.
  const int width = 5 * CQNFigureWnd::kCell + window.Width() - client.Width();
  const int height = 6 * CQNFigureWnd::kCell + window.Height() - client.Height();
  m_pFigureWnd->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Read again because the size handler may have changed the size. The picker is then aligned with
  // the chart's top-right corner: a right edge at 800 and a width of 110 put it at x = 690.
  m_pFigureWnd->GetWindowRect(&window);
  GetWindowRect(&chart);
  m_pFigureWnd->SetWindowPos(nullptr, chart.right - window.Width(), chart.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  m_pFigureWnd->m_bVisible = TRUE;
  return TRUE;
}

// The message map lists 617 before the ranges 600-699 and 520-799, which also contain it. The
// first matching entry wins, so that order has to stay.
void CQuorvChartWnd::OnAutoAxisButton() { SetChartOption(113, m_objProp.Option(113) ? 0 : 1); }

// ---- layout

void CQuorvChartWnd::CalcuLayout(BOOL bHideBar) {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int type = m_objProp.m_nScrollBarType;
  const BOOL shown = m_bScrollBarOn && !bHideBar &&
                     (type == 0 || (type == 2 && SharedChartState().pShownProp == &m_objProp));
  m_nBottomBarHeight = shown ? 16 : 0;
  if (m_pToolBar && m_pToolBar->GetSafeHwnd()) {
    if (shown)
      m_pToolBar->SetWindowPos(nullptr, client.left, client.bottom - 16, client.Width(), 16,
                               SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    else
      m_pToolBar->ShowWindow(SW_HIDE);
  }
  // The added 1 lets the plot reach one pixel further down: in a client area 400 high with the bar
  // shown, the bar starts at 384 and the plot's bottom is 385.
  m_objProp.m_rcChart = CRect(client.left, client.top + m_nTopOffset, client.right,
                              client.bottom - m_nBottomBarHeight + 1);
}

namespace {

// The extent of a text in a chart font on the DC.
CSize Extent(CDC* dc, const QNFontSetting& setting, const std::string& text) {
  CQNFont font;
  font.SetFont(setting);
  font.CreateFont(dc);
  CFont* old = dc->SelectObject(&font);
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  // The old font has to go back into the DC before the local font is destroyed, since a selected
  // font must not be deleted.
  dc->SelectObject(old);
  return size;
}

// The same on a DC of the screen's resolution (the layout's probe DC): the
// same font and text always measure the same, and a live chart lays itself
// out at every update.
CSize ProbeExtent(CDC* dc, const QNFontSetting& setting, const std::string& text) {
  thread_local std::map<std::string, CSize> known;
  // The zero bytes keep the parts apart: without them a face "Arial1" of size 1 and a face "Arial"
  // of size 11 would share a key.
  std::string key = setting.m_strFaceName;
  key += '\0';
  key += std::to_string(setting.m_nPointSize) + (setting.m_bBold ? "b" : "") + (setting.m_bItalic ? "i" : "");
  key += '\0';
  key += text;
  if (auto found = known.find(key); found != known.end()) return found->second;
  const CSize size = Extent(dc, setting, text);
  // The table is emptied as a whole at 64 entries, which bounds its memory; texts still in use are
  // simply measured again.
  if (known.size() >= 64) known.clear();
  known.emplace(std::move(key), size);
  return size;
}

}  // namespace

// Measures the texts first and then divides m_rcChart among the areas. With a DC passed in, sizes
// are measured on that DC, whose resolution may differ from the screen's; with null, the
// remembered screen sizes are used.
void CQuorvChartWnd::RecalcAreaLayout(CDC* pDC) {
  CDC probe;
  auto measure = [&](const QNFontSetting& setting, const std::string& text) {
    return pDC ? Extent(pDC, setting, text) : ProbeExtent(&probe, setting, text);
  };
  {
    // A sample text as wide as the longest label expected sets the width of the axis, so it does
    // not change with the values. Option 100 needs room for a longer form.
    const CSize size = measure(m_objProp.m_fontAxis, m_objProp.Option(100) ? "-999,999*M" : "-999,999.");
    m_objProp.m_nYAxisLabelWidth = size.cx;
    m_objProp.m_nAxisTextHeight = size.cy;
  }
  m_objProp.m_nTitleLineHeight = measure(m_objProp.m_fontStatus, LoadResString(61190)).cy;
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  const CRect plot = m_objProp.m_rcChart;
  if (areas.empty()) return;
  // Existing ratios are kept, a new area gets 1.0 and surplus ones fall off the end. Ratios 3 and
  // 1 with a third area become 3, 1, 1, which is 60, 20 and 20 percent.
  m_vdAreaRatio.resize(areas.size(), 1.0);
  if (m_objProp.m_bMainChartOnly) {
    int mainIndex = -1;
    CQNChartArea* main = m_objProp.GetMainArea(mainIndex);
    // The areas are first all hidden and the main one is then switched on again. The ratios stay
    // untouched for the return to the full view.
    for (CQNChartArea* a : areas) a->m_bVisible = FALSE, a->m_bDrawXAxis = FALSE;
    if (main) {
      main->m_bVisible = TRUE;
      main->m_bDrawXAxis = TRUE;
      main->SetAreaRect(plot);
    }
    return;
  }
  const int n = static_cast<int>(areas.size());
  double sum = 0;
  for (double r : m_vdAreaRatio) sum += r;
  const int width = plot.Width(), height = plot.Height();
  switch (m_objProp.m_nAreaArrange) {
    // Side by side with equal widths; the ratios play no part. The last area takes the rounding
    // rest: 100 pixels for three areas give 33, 33 and 34.
    case 1: {
      int x = plot.left;
      for (int i = 0; i < n; ++i) {
        const int left = x;
        x += width / static_cast<int>(m_vdAreaRatio.size());
        const int right = i == n - 1 ? plot.right : x;
        areas[i]->m_bVisible = TRUE;
        areas[i]->m_bDrawXAxis = TRUE;
        areas[i]->SetAreaRect(CRect(left, plot.top, right, plot.bottom));
      }
      break;
    }
    case 2: {
      if (n == 1) {
        areas[0]->m_bVisible = TRUE;
        areas[0]->m_bDrawXAxis = TRUE;
        areas[0]->SetAreaRect(plot);
        break;
      }
      // Two columns for 2 to 8 areas, then the whole part of the square root: 9 areas make 3
      // columns, 16 make 4.
      const int columns = (n >= 2 && n <= 8) ? 2 : static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
      int index = 0;
      for (int a = 0; a < columns; ++a) {
        // Areas left over go to the last columns: 5 areas in 2 columns are split 2 and 3, and 11
        // in 3 columns are split 3, 4 and 4.
        const int count = n / columns + (a >= columns - n % columns ? 1 : 0);
        // Multiplying before dividing makes neighbouring columns share an edge without a gap: a
        // width of 101 gives 0 to 50 and 50 to 101.
        const int left = plot.left + width * a / columns, right = plot.left + width * (a + 1) / columns;
        double total = 0;
        for (int k = 0; k < count; ++k) total += m_vdAreaRatio[static_cast<size_t>(index + k)];
        // The position is kept as a double and cut only when stored, so rounding does not add up.
        // Three equal areas in 100 pixels start at 0, 33 and 66, and the last one ends at the
        // plot's bottom.
        double y = plot.top;
        for (int k = 0; k < count; ++k, ++index) {
          const int top = static_cast<int>(y);
          y += total > 0 ? height * m_vdAreaRatio[static_cast<size_t>(index)] / total : 0;
          const bool last = k == count - 1;
          areas[index]->m_bVisible = TRUE;
          // Areas in a column stand above one another, so the X axis is drawn once, under the
          // lowest.
          areas[index]->m_bDrawXAxis = last;
          areas[index]->SetAreaRect(CRect(left, top, right, last ? plot.bottom : static_cast<int>(y)));
        }
      }
      break;
    }
    case 3: {
      for (int i = 0; i < n; ++i) {
        areas[i]->m_bDrawXAxis = TRUE;
        // Hidden areas keep their earlier rectangle; an area gets the full plot when it is the
        // active one at a later layout.
        areas[i]->m_bVisible = i == m_objProp.m_nActiveAreaIndex;
        if (areas[i]->m_bVisible) areas[i]->SetAreaRect(plot);
      }
      break;
    }
    default: {
      int y = plot.top;
      for (int i = 0; i < n; ++i) {
        const int top = y;
        // Heights follow the ratios: 400 pixels at 3 to 1 give 300 and 100. Fractions are cut off
        // here, and the last area is stretched to the plot's bottom to take up the rest.
        y += sum > 0 ? static_cast<int>(height * m_vdAreaRatio[static_cast<size_t>(i)] / sum) : 0;
        const bool last = i == n - 1;
        areas[i]->m_bVisible = TRUE;
        areas[i]->m_bDrawXAxis = last;
        areas[i]->SetAreaRect(CRect(plot.left, top, plot.right, last ? plot.bottom : y));
      }
      break;
    }
  }
}

void CQuorvChartWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Sizes also arrive during creation, before the chart has a base area; there is nothing to lay
  // out then. Afterwards the steps build on each other: the plot, the areas in it, then the axes
  // scaled to those areas.
  if (!::IsWindow(m_hWnd) || !m_objProp.GetBaseArea()) return;
  CalcuLayout(FALSE);
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  m_objProp.RecalcuXAxis(0);
  m_objProp.RecalcuAllMinMax();
  Repaint();
}

void CQuorvChartWnd::ActivateChart(BOOL bActive) {
  if (bActive) {
    // Has to be set before CalcuLayout, which compares it with this chart for scroll bar type 2.
    SharedChartState().pShownProp = &m_objProp;
    if (gpinfowndDataView) gpinfowndDataView->ActiveMainProp(&m_objProp);
  }
  if (!m_bScrollBarOn || m_objProp.m_nScrollBarType != 2 || !GetSafeHwnd()) return;
  // Deactivating does not clear pShownProp, so the bar must be hidden explicitly through this
  // argument.
  CalcuLayout(!bActive);
  RecalcAreaLayout(nullptr);
  ReCalcuByAreaChanged(TRUE);
  m_objProp.CalcuVisibleSpan();
  Repaint();
}

// Nothing is drawn here: the mode is stored for OnPaint, which uses it for one paint and then
// returns to plain copying.
void CQuorvChartWnd::Repaint(int nMode) {
  m_nPaintMode = nMode;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- painting

void CQuorvChartWnd::OnPaint() {
  // The chart is drawn into the back buffer m_pbmpBack, which is then copied to the window. A
  // rebuild draws everything anew, the areas mode draws over the existing buffer, and the copy
  // mode leaves the buffer as it is.
  CPaintDC dc(this);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CQNOhlcProp* base = Record(0);
  CRect copy = m_objProp.m_rcChart;
  CRect clip;
  dc.GetClipBox(&clip);
  clip.top = std::max(clip.top, copy.top);
  clip.bottom = std::min(clip.bottom, copy.bottom);
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) chart->LoadDisplayOptions();
  if (m_nPaintMode == QN_PAINT_REBUILD_LATER) m_nPaintMode = QN_PAINT_REBUILD;
  // Without a buffer there is nothing to copy or draw over, so the mode asked for is overridden.
  if (!m_objProp.m_pbmpBack) m_nPaintMode = QN_PAINT_REBUILD;
  CBitmap* old = nullptr;
  if (m_nPaintMode == QN_PAINT_REBUILD) {
    // The top offset is included because drawing uses the window's coordinates: a plot starting at
    // 30 with a height of 300 needs 330 rows. The minimum of 1 avoids an empty bitmap.
    const int width = std::max(1, copy.Width()), height = std::max(1, copy.Height() + m_nTopOffset);
    // A back buffer of the same size keeps its pixels' storage, made black
    // again as a new one is: a live chart rebuilds it at every frame.
    HBITMAP kept = nullptr;
    if (m_objProp.m_pbmpBack) {
      BITMAP info{};
      if (m_objProp.m_pbmpBack->GetBitmap(&info) && info.bmWidth == width && info.bmHeight == height)
        kept = m_objProp.m_pbmpBack->Detach();
      // If the handle was detached above, this has nothing left to delete and the kept bitmap
      // survives; otherwise the old one is freed.
      m_objProp.m_pbmpBack->DeleteObject();
      delete m_objProp.m_pbmpBack;
    }
    m_objProp.m_pbmpBack = new CBitmap;
    BITMAP bits{};
    // (The surface has its rows top first, as a new one.)
    if (kept && !platform::BitmapSurface(kept).isNull() && ::GetObject(kept, sizeof bits, &bits) && bits.bmBits) {
      std::memset(bits.bmBits, 0, static_cast<size_t>(bits.bmWidthBytes) * static_cast<size_t>(bits.bmHeight));
      m_objProp.m_pbmpBack->Attach(kept);
    } else {
      if (kept) ::DeleteObject(kept);
      m_objProp.m_pbmpBack->CreateCompatibleBitmap(&dc, width, height);
    }
    old = memory.SelectObject(m_objProp.m_pbmpBack);
    m_objProp.DrawAll(&memory, FALSE);
    m_objProp.DrawWatermark(&memory);
  } else if (m_nPaintMode == QN_PAINT_AREAS) {
    old = memory.SelectObject(m_objProp.m_pbmpBack);
    memory.SetBkMode(TRANSPARENT);
    memory.SelectClipRgn(nullptr);
    if (base)
      for (auto it = m_objProp.m_aptrArea.rbegin(); it != m_objProp.m_aptrArea.rend(); ++it) {
        // Only focused areas are redrawn, going from the last area to the first; the others keep
        // the pixels they have in the buffer.
        if (!(*it)->m_bFocused) continue;
        (*it)->Draw(&memory, TRUE);
        (*it)->Draw(&memory, FALSE);
      }
  } else {
    old = memory.SelectObject(m_objProp.m_pbmpBack);
    // Limits the copy to the part of the plot that needs repainting.
    copy = clip;
  }
  // A tool of type 123 is drawn into the buffer and so stays in it for later copies. Tools of
  // other types are drawn on the window after the copy, and the next copy wipes them out.
  if (m_pNewTool && m_pNewTool->m_nToolType == 123) m_pNewTool->ReDraw(&memory, 0);
  dc.BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &memory, copy.left, copy.top, SRCCOPY);
  // The back buffer has to leave the DC here, as the next rebuild may delete it and a selected
  // bitmap cannot be deleted.
  memory.SelectObject(old);
  memory.DeleteDC();
  // The data line goes on the window, not into the buffer, so moving it takes a copy and not a
  // rebuild.
  if (m_objProp.IsDataLineShown() && m_ptDataLine.x >= 0) {
    const QNDataLineInfo info = m_objProp.DrawDataLine(&dc, m_ptDataLine.x, m_ptDataLine.y, FALSE);
    m_nLastLabelArea = -1;
    DrawDataLineLabels(&dc, m_ptDataLine.x, m_ptDataLine.y, info);
  }
  if (m_pNewTool && m_pNewTool->m_nToolType != 123) m_objProp.DrawToolClipped(&dc, m_pNewTool);
  if (m_bMovingTools) m_objProp.DrawSelectedToolsInverted(&dc);
  if (base) m_nLastBaseLength = base->GetLength();
  // Later paints, for instance after another window uncovered the chart, then merely copy the
  // buffer until Repaint asks for more.
  m_nPaintMode = QN_PAINT_COPY;
}

BOOL CQuorvChartWnd::OnEraseBkgnd(CDC* dc) {
  if (m_pToolBar && m_pToolBar->GetSafeHwnd() && m_pToolBar->IsWindowVisible()) {
    CRect bar;
    m_pToolBar->GetWindowRect(&bar);
    // GetWindowRect answers in screen coordinates, while the clip region needs client coordinates.
    ScreenToClient(&bar);
    dc->ExcludeClipRect(&bar);
  }
  return FALSE;
}

// ---- registered messages

LRESULT CQuorvChartWnd::OnRelayToNotify(WPARAM, LPARAM) {
  const MSG* current = GetCurrentMessage();
  // One handler serves several registered messages, so the number is taken from the message being
  // handled. The parameters are not passed on.
  return Notify(current ? current->message : 0, 0, 0);
}

LRESULT CQuorvChartWnd::OnRelayDataCount(WPARAM, LPARAM lParam) {
  CQNOhlcProp* base = Record(0);
  if (!base || !base->m_pOHLCData) return 0;
  const MSG* current = GetCurrentMessage();
  // The sender's wParam is replaced by the period type of the base series, and lParam goes through
  // unchanged. Without base data the host is not asked and the sender gets 0.
  return Notify(current ? current->message : 0, static_cast<WPARAM>(base->m_pOHLCData->GetPeriodType()), lParam);
}

LRESULT CQuorvChartWnd::OnFigureDraw(WPARAM wParam, LPARAM) {
  m_nFigureIndex = static_cast<int>(wParam);
  return 0;
}

LRESULT CQuorvChartWnd::OnFigureClose(WPARAM, LPARAM) {
  ReturnToNormalMode(TRUE);
  return 0;
}

LRESULT CQuorvChartWnd::OnInfoWndHitTest(WPARAM, LPARAM) {
  UpdateDataWindowAt(-1);
  return 0;
}

LRESULT CQuorvChartWnd::OnResetDataLine(WPARAM, LPARAM) { return 0; }

LRESULT CQuorvChartWnd::OnMouseNormalByOtherChart(WPARAM, LPARAM) {
  // Drops the tool being drawn in this chart only. No message goes on to further charts, so they
  // cannot keep resetting each other.
  if (m_pNewTool) {
    delete m_pNewTool;
    m_pNewTool = nullptr;
  }
  Repaint();
  return 0;
}

LRESULT CQuorvChartWnd::OnInPlaceEditKillFocus(WPARAM, LPARAM) {
  // The selected tool ends its edit before the flag is cleared and the chart is repainted.
  if (m_pSelTool) m_pSelTool->EndEdit();
  m_bTextEdit = FALSE;
  Repaint();
  return 0;
}

LRESULT CQuorvChartWnd::OnChartWndClosed(WPARAM, LPARAM) {
  if (m_objProp.Option(1) == 1) ReturnToNormalMode(TRUE);
  UpdateToolBarButtons();
  Repaint();
  return 0;
}

// The pointer is stored without taking ownership. Notify tests the window before each use, so a
// host whose window is gone simply receives nothing.
void CQuorvChartWnd::SetNotifyWnd(CWnd* pWnd) { m_objProp.m_pNotifyWnd = pWnd; }
CWnd* CQuorvChartWnd::GetNotifyWnd() { return m_objProp.m_pNotifyWnd; }

// ---- the window's own operations

void CQuorvChartWnd::ReservedOperation1() {}
void CQuorvChartWnd::ReservedOperation2() {}
