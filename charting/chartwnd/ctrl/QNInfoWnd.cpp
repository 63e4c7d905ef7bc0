// The data window: created hidden by the first chart window, it follows
// the chart activated last, rebuilds its rows (or sets up its grid) for the
// bar to show, keeps its settings in the chart settings files and saves the
// chart's data as CSV text.
#include "QNInfoWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QImage>
#include <QPainter>

#include "IndiManager.h"
#include "Indicator.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNGridCtrl.h"
#include "QNMainProp.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/desktopframe.h"
#include "platform/mfc/styles.h"
#include "platform/path.h"

// Shows the values of a chart at one bar, either as simple rows or as a grid with a row for each
// bar. Charts enter through ActiveMainProp and leave through DetachMainProp, and the window holds
// plain pointers to them in between. Content is refreshed through UpdateDataInfoview, which first
// settles the bar slot and then sets up the grid or rebuilds the rows. Colours and text settings
// live both in the members and in the shared DataViewSettings; TakeSharedSettings copies the
// shared values back before a repaint, and the grid reads the members through pointers set in
// OnCreate.
CQNInfoWnd* gpinfowndDataView = nullptr;

namespace {

constexpr const char* kClass = "QNInfoWnd";
constexpr const char* kSection = "SECTION_CHARTPROPERTY";
constexpr UINT kToolBarBitmap = 7078;

// The fallback applies to an empty value only. Text that is not a number goes through atoi and
// gives 0. Colours are stored as decimal numbers, so white (0xFFFFFF) reads back from "16777215".
int SettingInt(const char* key, int fallback) {
  const std::string value = GetChartProfileString(kSection, key);
  return value.empty() ? fallback : std::atoi(value.c_str());
}

// The tool bar's three pictures (save, all periods, settings), 16 x 15.
QImage ToolBarPictures() {
  // Three cells of 16 pixels give the width of 48. The 32-bit format has to match the 32 bits per
  // pixel that OnCreate names when it copies these pixels into a bitmap.
  QImage strip(48, 15, QImage::Format_RGB32);
  // Magenta is the colour OnCreate passes as the mask, so whatever stays unpainted here becomes
  // transparent on the buttons.
  strip.fill(0xFFFF00FF);
  QPainter p(&strip);
  p.setPen(Qt::black);
  // save: a disk
  p.setBrush(QColor(40, 70, 160));
  p.drawRect(2, 1, 11, 12);
  p.setBrush(Qt::white);
  p.drawRect(4, 2, 7, 4);
  // all periods: a table
  p.setBrush(Qt::white);
  // Picture i starts at x = 16 * i: the table at 18 sits 2 pixels inside the second cell, and the
  // circle at 36 sits 4 pixels inside the third.
  p.drawRect(18, 1, 12, 12);
  for (int y = 4; y < 13; y += 3) p.drawLine(18, y, 30, y);
  p.drawLine(22, 1, 22, 13);
  // settings: a wrench-like cross
  p.setBrush(QColor(120, 120, 120));
  p.drawEllipse(36, 3, 8, 8);
  p.setBrush(Qt::white);
  p.drawEllipse(38, 5, 4, 4);
  return strip;
}

}  // namespace

// Later calls return the same window. After a failure the global stays null, so the next call
// tries again from the start.
CQNInfoWnd* EnsureDataWindow() {
  if (gpinfowndDataView) return gpinfowndDataView;
  auto* window = new (std::nothrow) CQNInfoWnd;
  if (!window) return nullptr;
  if (!window->Create(AfxGetMainWnd(), FALSE)) {
    // The constructor has already published the object through SetDataViewLink; deleting it runs
    // the destructor, which withdraws that link again.
    delete window;
    return nullptr;
  }
  gpinfowndDataView = window;
  return window;
}

BEGIN_MESSAGE_MAP(CQNInfoWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_GETMINMAXINFO()
  ON_WM_SHOWWINDOW()
  ON_COMMAND(QN_INFO_CMD_FULLMODE, OnFullMode)
  ON_COMMAND(QN_INFO_CMD_SETTINGS, OnSettings)
  ON_COMMAND(QN_INFO_CMD_SAVE, OnSaveData)
  ON_COMMAND(QN_INFO_CMD_GRIDLINE, OnGridLine)
END_MESSAGE_MAP()

CQNInfoWnd::CQNInfoWnd() : m_wndToolBar(this, nullptr) {
  // The window class is registered once per process. The lookup comes first because registering
  // the same name a second time fails, which would end in the exception below.
  WNDCLASSA existing{};
  if (!::GetClassInfoA(AfxGetInstanceHandle(), kClass, &existing)) {
    WNDCLASSA cls{};
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.hInstance = AfxGetInstanceHandle();
    cls.lpszClassName = kClass;
    if (!AfxRegisterClass(&cls)) AfxThrowResourceException();
  }
  m_bBold = SettingInt("CHART_DATAVIEW_BOLD", 0);
  m_nFontSize = SettingInt("CHART_DATAVIEW_FONTSIZE", 11);
  m_strFontName = GetChartProfileString(kSection, "CHART_DATAVIEW_FONTNAME");
  if (m_strFontName.empty()) m_strFontName = GetDefaultGuiFontName();
  m_crBack = static_cast<COLORREF>(SettingInt("CHART_DATAVIEW_BACKCOLOR", 0));
  m_crGrid = static_cast<COLORREF>(SettingInt("CHART_DATAVIEW_GRIDCOLOR", 0));
  m_crText = static_cast<COLORREF>(SettingInt("CHART_DATAVIEW_TEXTCOLOR", 0xFFFFFF));
  m_bGridLine = SettingInt("CHART_DATAVIEW_GRIDLINE", 1);
  m_bFullMode = SettingInt("CHART_DATAVIEW_ISFULLMODE", 0);
  // The chart windows read and change these through the shared settings.
  QNDataViewSettings& shared = DataViewSettings();
  // The loaded values are published at once. Without this the first TakeSharedSettings would
  // overwrite them with whatever the shared settings held before.
  shared.crBack = m_crBack, shared.crGrid = m_crGrid, shared.crText = m_crText;
  shared.nFontSize = m_nFontSize, shared.bBold = m_bBold, shared.bGridLine = m_bGridLine;
  SetDataViewLink(this);
}

// The two global pointers are cleared only if they refer to this object. The window is destroyed
// while the members and handlers of this class still exist, and the grid goes before the members
// that its pointers refer to.
CQNInfoWnd::~CQNInfoWnd() {
  if (gpinfowndDataView == this) gpinfowndDataView = nullptr;
  if (GetDataViewLink() == this) SetDataViewLink(nullptr);
  if (m_hWnd) DestroyWindow();
  delete m_pGrid;
}

// The size given here is provisional, since OnCreate ends in AdjustWindowSize. A simple window
// created at 150 x 355 is therefore at least 180 x 380 afterwards. The style has no WS_VISIBLE, so
// the window starts hidden.
BOOL CQNInfoWnd::Create(CWnd* pParent, BOOL bPlainFrame) {
  const DWORD style = bPlainFrame ? (WS_POPUP | WS_BORDER | WS_SYSMENU)
                                  : (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX);
  const int width = m_pCurrentProp && m_pCurrentProp->m_bPercentChart ? 180 : 150;
  return CWnd::CreateEx(WS_EX_STATICEDGE, kClass, CString(LoadResString(61263).c_str()), style, 0, 0, width, 355,
                        pParent ? pParent->GetSafeHwnd() : nullptr, nullptr);
}

// Gives 0 while the tool bar has no window, which lets the grid start at the top of the client
// area.
int CQNInfoWnd::ToolBarHeight() const {
  if (!m_wndToolBar.GetSafeHwnd()) return 0;
  CRect bar;
  m_wndToolBar.GetWindowRect(&bar);
  return bar.Height();
}

// The tool bar is made before the grid because the grid's rectangle begins below the bar's height.
// If the bar cannot be created the window still opens, with the grid using the whole area.
int CQNInfoWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  if (m_wndToolBar.Create(this)) {
    // The tool bar is handed a raw pointer to this list, so the list is kept in a member that
    // lives as long as the window object.
    m_pImages = std::make_unique<CImageList>();
    const QImage pictures = ToolBarPictures();
    CBitmap bitmap;
    bitmap.CreateBitmap(pictures.width(), pictures.height(), 1, 32, pictures.constBits());
    m_pImages->Create(16, 15, ILC_COLOR24 | ILC_MASK, 3, 0);
    m_pImages->Add(&bitmap, RGB(255, 0, 255));
    m_wndToolBar.SetImageList(m_pImages.get());
    m_wndToolBar.SetImageSize(16, 15);
    m_wndToolBar.SetButtonSize(16, 15);
    m_wndToolBar.SetItemWidth(23, 22);
    // The last argument is the picture's position in the strip: 0 the disk, 1 the table, 2 the
    // settings sign. Reordering ToolBarPictures means changing these too.
    m_wndToolBar.AddButton(QN_INFO_CMD_SAVE, CString(LoadResString(QN_INFO_CMD_SAVE).c_str()), 0);
    m_wndToolBar.AddButton(QN_INFO_CMD_FULLMODE, CString(LoadResString(QN_INFO_CMD_FULLMODE).c_str()), 1);
    m_wndToolBar.AddButton(QN_INFO_CMD_SETTINGS, CString(LoadResString(QN_INFO_CMD_SETTINGS).c_str()), 2);
    m_wndToolBar.ShowWindow(SW_SHOWNOACTIVATE);
  }
  if (!m_pGrid) {
    m_pGrid = new CQNGridCtrl(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    client.top += ToolBarHeight();
    // The grid gets addresses, not values: a change to a member reaches it at its next paint
    // without another call. They are set before Create so that they are valid as soon as the grid
    // has a window.
    m_pGrid->m_pFontName = &m_strFontName;
    m_pGrid->m_pFontSize = &m_nFontSize;
    m_pGrid->m_pBold = &m_bBold;
    m_pGrid->m_pBackColor = &m_crBack;
    m_pGrid->m_pGridColor = &m_crGrid;
    m_pGrid->m_pTextColor = &m_crText;
    if (m_pGrid->Create(client, this, QN_INFO_GRID_ID, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP)) {
      m_pGrid->m_pMainProp = m_pCurrentProp;
      m_pGrid->ResetPosition();
      // Starts with the header row and no columns; SetupGrid sets the real counts once there is a
      // chart.
      m_pGrid->SetRowCount(1);
      m_pGrid->SetFixedRowCount(1);
      m_pGrid->SetColumnCount(0);
      m_pGrid->SetFixedColumnCount(0);
      const std::string lines = GetChartProfileString(kSection, "CHART_DATAVIEW_GRIDLINE");
      // 3 stands for lines on and 0 for lines off throughout this class, and IsGridLine compares
      // with exactly 3. A missing setting counts as on.
      m_pGrid->SetGridLines(lines.empty() || std::atoi(lines.c_str()) != 0 ? 3 : 0);
    }
  }
  // Outside full mode the rows belong to this window itself, so the grid has to be out of the way.
  if (m_pGrid->GetSafeHwnd()) m_pGrid->ShowWindow(m_bFullMode ? SW_SHOWNOACTIVATE : SW_HIDE);
  AdjustWindowSize();
  return 0;
}

// The grid takes what the tool bar leaves. Its height is held at 0 or more: with a bar of 27 and a
// client height of 20 it gets 0, not -7.
void CQNInfoWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  const int bar = ToolBarHeight();
  if (m_wndToolBar.GetSafeHwnd()) m_wndToolBar.SetWindowPos(nullptr, 0, 0, cx, bar, SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, 0, bar, cx, std::max(0, cy - bar), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Closing hides the window and does not pass the message on, so the single object behind
// gpinfowndDataView stays usable for the next ShowFor.
void CQNInfoWnd::OnClose() { Hide(); }

// The window's rectangle of its creation is in its owner's client
// coordinates: at its first show it opens at the top-left of the main
// window's client area (the owner is laid out by then), its frame from
// the desktop inside that area, not over the menu bar.
void CQNInfoWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (!show || m_bPlaced) return;
  // Set before the owner is checked, so placing is tried once. Later shows leave the window where
  // the user has moved it.
  m_bPlaced = true;
  CWnd* owner = GetParent();
  if (!owner || !owner->GetSafeHwnd()) return;
  CPoint origin(0, 0);
  owner->ClientToScreen(&origin);
  const CRect frame = platform::mfc::FrameMarginsOnDisplay(m_hWnd);
  SetWindowPos(nullptr, origin.x + frame.left, origin.y + frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQNInfoWnd::Hide() {
  m_bShown = FALSE;
  SharedChartState().bDataWindowShown = FALSE;
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

// The chart has to be made current first, because UpdateDataInfoview ignores a chart that is not.
// barIndex counts bars of the base series and is turned into a slot of the X axis; a negative
// index, or a chart without a base series, passes -1, which keeps the last slot.
void CQNInfoWnd::ShowFor(CQuorvChartWnd* chart, int barIndex) {
  if (!chart) return;
  CQNMainProp* prop = &chart->m_objProp;
  ActiveMainProp(prop);
  CQNOhlcProp* base = prop->GetOhlcProp(0);
  UpdateDataInfoview(prop, base && barIndex >= 0 ? base->GetXIndex(barIndex) : -1);
  m_bShown = TRUE;
  SharedChartState().bDataWindowShown = TRUE;
  if (GetSafeHwnd()) ShowWindow(SW_SHOWNOACTIVATE);
}

void CQNInfoWnd::TakeSharedSettings() {
  const QNDataViewSettings& shared = DataViewSettings();
  m_crBack = shared.crBack, m_crGrid = shared.crGrid, m_crText = shared.crText;
  m_nFontSize = shared.nFontSize, m_bBold = shared.bBold, m_bGridLine = shared.bGridLine;
}

void CQNInfoWnd::Repaint() {
  TakeSharedSettings();
  if (GetSafeHwnd()) Invalidate(FALSE);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->Invalidate(FALSE);
}

// Reports the background as erased without touching it, which avoids flicker. The paint handler
// therefore has to cover the whole client area.
BOOL CQNInfoWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CQNInfoWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  info->ptMinTrackSize.x = 50;
  info->ptMinTrackSize.y = 200;
}

// The grid-line command has no button on the tool bar, so its state is read from the grid itself.
BOOL CQNInfoWnd::IsButtonChecked(UINT id) {
  QNToolBarItem* item = m_wndToolBar.FindItem(id);
  if (id == QN_INFO_CMD_GRIDLINE) return m_pGrid && m_pGrid->GetGridLines() == 3;
  return item && item->m_nState == 3;
}

BOOL CQNInfoWnd::IsButtonEnabled(UINT id) {
  // Grid lines can be switched only in full mode, where the grid is visible.
  if (id == QN_INFO_CMD_GRIDLINE) return m_bFullMode;
  QNToolBarItem* item = m_wndToolBar.FindItem(id);
  return item && item->m_bEnabled;
}

// ---- the charts it follows

void CQNInfoWnd::ActiveMainProp(CQNMainProp* prop) {
  if (!prop) return;
  if (std::find(m_vExistMainProps.begin(), m_vExistMainProps.end(), prop) == m_vExistMainProps.end())
    m_vExistMainProps.push_back(prop);
  if (m_pCurrentProp == prop) return;
  m_pCurrentProp = prop;
  if (m_pGrid) m_pGrid->m_pMainProp = prop;
  // The slot of the previous chart is carried over and fitted to the new one: with the last slot
  // at 500 and a chart of 200 slots, the window shows slot 199.
  UpdateDataInfoview(prop, -1);
  RefreshGrid();
}

// Has to run before the chart's properties are destroyed, as the list and the grid hold plain
// pointers to them; the chart window's destructor does this. Removing a chart that is not current
// changes nothing on screen.
void CQNInfoWnd::DetachMainProp(CQNMainProp* prop) {
  if (!prop) return;
  auto it = std::find(m_vExistMainProps.begin(), m_vExistMainProps.end(), prop);
  if (it == m_vExistMainProps.end()) return;
  m_vExistMainProps.erase(it);
  if (prop != m_pCurrentProp) return;
  if (m_vExistMainProps.empty()) {
    m_pCurrentProp = nullptr;
    if (m_pGrid) m_pGrid->m_pMainProp = nullptr;
    m_vRows.clear();
    if (GetSafeHwnd()) ShowWindow(SW_HIDE);
    return;
  }
  // The successor is the chart registered last, not the one active before. With A, B and C
  // registered in that order and A current, detaching A makes C current.
  m_pCurrentProp = m_vExistMainProps.back();
  if (m_pGrid) m_pGrid->m_pMainProp = m_pCurrentProp;
  UpdateDataInfoview(m_pCurrentProp, -1);
  RefreshGrid();
}

// Settles the slot in a fixed order: a linked data line wins, then the slot passed in, then the
// last slot shown, then the one under the mouse, and finally the last slot of the chart. Calls for
// a chart that is not current, or with option 502 set, leave the window as it is.
void CQNInfoWnd::UpdateDataInfoview(CQNMainProp* prop, int slot) {
  if (!m_pCurrentProp || prop != m_pCurrentProp || prop->Option(502)) return;
  CPoint mouse(-1, -1);
  if (prop->m_pChartWnd && prop->m_pChartWnd->GetSafeHwnd()) {
    ::GetCursorPos(&mouse);
    prop->m_pChartWnd->ScreenToClient(&mouse);
  }
  const int slotCount = prop->GetDataCount();
  if (SharedChartState().bDataLineLink && prop->IsValidDataIndex(prop->m_nDataLineXIndex)) {
    slot = prop->m_nDataLineXIndex;
  } else {
    if (slot < 0) slot = m_nLastIndex;
    if (slot < 0) slot = prop->GetXIndexWithPoint(mouse.x, mouse.y, FALSE);
    if ((slot < 0 || slot >= slotCount) && slotCount > 0) slot = slotCount - 1;
    // Matters for a chart without data: a count of 0 forces the slot to -1 or lower, and since
    // that is remembered, the next call asks the mouse position again.
    slot = std::min(slot, slotCount - 1);
  }
  m_nLastIndex = slot;
  // Full mode fills the grid only while the chart shows its other areas as well. With
  // m_bMainChartOnly the rows are rebuilt instead, even in full mode.
  if (m_bFullMode && !prop->m_bMainChartOnly) {
    SetupGrid(slot);
  } else {
    if (prop->m_bMainChartOnly)
      ChangeDataInfoviewMainChartOnly(slot);
    else
      ChangeDataInfoview(slot, mouse.x, mouse.y);
    CalcSimpleWidth();
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- full mode

void CQNInfoWnd::SetupGrid(int slot) {
  if (!m_pCurrentProp || !m_pGrid) return;
  CQNMainProp* prop = m_pCurrentProp;
  // One row more than there are slots, for the header.
  m_pGrid->SetRowCount(prop->GetDataCount() + 1);
  int columns = 0;
  if (prop->m_bMainChartOnly) {
    CQNOhlcProp* base = prop->GetOhlcProp(0);
    const int style = base ? base->m_nOHLCChartType : 0;
    columns = (style >= 10 && style <= 14) || style == 17 || style == 18 ? 9 : (style == 15 || style == 16) ? 7 : 0;
  } else {
    // One leading column, then four for each series that has data.
    columns = 1;
    for (const auto& [id, series] : prop->m_mapOhlcProp) {
      if (!series || !series->m_pOHLCData || series->m_pOHLCData->GetLength() == 0) continue;
      columns += 4;
      // Indicator lines are counted once, with the first series that has data: that one brings the
      // count to 5, the second to at least 9. Two series and indicators with 3 lines in total give
      // 1 + 4 + 3 + 4 = 12 columns.
      if (columns > 7) continue;
      for (QN2::Indicator* indicator : prop->m_objIndiManager.GetIndicatorList())
        if (indicator && indicator->GetTitle() != "OHLC" && !(indicator->GetAttrSet() & 0x200))
          columns += static_cast<int>(indicator->ResultLines().size());
    }
  }
  m_pGrid->SetColumnCount(columns);
  m_pGrid->SelectRow(slot);
}

void CQNInfoWnd::RefreshGrid() {
  TakeSharedSettings();
  if (m_bFullMode && m_pGrid) m_pGrid->ResetPosition();
}

// Keeps four copies equal: the settings file for the next start, the member, the shared settings
// and the grid. If the shared value were left out, the next TakeSharedSettings would bring the old
// one back.
void CQNInfoWnd::SetGridLine(BOOL on) {
  WriteChartProfileString(kSection, "CHART_DATAVIEW_GRIDLINE", on ? "1" : "0");
  m_bGridLine = on;
  DataViewSettings().bGridLine = on;
  if (m_pGrid) m_pGrid->SetGridLines(on ? 3 : 0);
}

BOOL CQNInfoWnd::IsGridLine() { return m_pGrid && m_pGrid->GetGridLines() == 3; }

// ---- the linked data line

void CQNInfoWnd::SyncDataLine(int time) {
  if (!m_pCurrentProp) return;
  int period = 7, interval = 1;
  m_pCurrentProp->GetMaxPeriodOhlcProp(period, interval);
  m_nDataLineTime = time;
  m_nDataLinePeriod = period;
  for (CQNMainProp* other : m_vExistMainProps)
    if (other != m_pCurrentProp) other->PostResetDataLine(time, period);
  UpdateDataInfoview(m_pCurrentProp, -1);
}

void CQNInfoWnd::PostDataLine(CQNMainProp* prop) {
  if (m_pCurrentProp && prop && m_nDataLineTime > 0) prop->PostResetDataLine(m_nDataLineTime, m_nDataLinePeriod);
}

void CQNInfoWnd::PostMouseNormalToOthers() {
  if (!m_pCurrentProp) return;
  for (CQNMainProp* other : m_vExistMainProps)
    if (other != m_pCurrentProp) other->PostMouseNormal();
}

// ---- size and commands

void CQNInfoWnd::AdjustWindowSize() {
  if (!GetSafeHwnd()) return;
  int width = 520, height = 480;
  if (!m_bFullMode) {
    // The rows are rebuilt first because the simple size is measured from them. The results have a
    // floor: a measured width of 140 becomes 180.
    UpdateDataInfoview(m_pCurrentProp, -1);
    width = std::max(180, CalcSimpleWidth());
    height = std::max(380, CalcSimpleHeight());
  }
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_wndToolBar.SetButtonState(QN_INFO_CMD_FULLMODE, m_bFullMode);
}

void CQNInfoWnd::OnFullMode() {
  if (!m_pCurrentProp) return;
  m_bFullMode = !m_bFullMode;
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->ShowWindow(m_bFullMode ? SW_SHOWNOACTIVATE : SW_HIDE);
  AdjustWindowSize();
  // AdjustWindowSize does not fill the grid in full mode, so it is set up here, with the last slot
  // selected.
  if (m_bFullMode) SetupGrid(m_pCurrentProp->GetDataCount() - 1);
  CString value;
  value.Format("%d", m_bFullMode);
  WriteChartProfileString(kSection, "CHART_DATAVIEW_ISFULLMODE", std::string(value));
}

void CQNInfoWnd::OnSettings() {
  if (!m_pCurrentProp) return;
  // The page to show is named before the message goes out. SendMessage waits for the host, and
  // only an answer of 1 leads to a repaint.
  m_pCurrentProp->m_mapParam["PROPTYPE"] = "PROPTYPE_DATAVIEWPROPERTY";
  CWnd* host = m_pCurrentProp->m_pNotifyWnd;
  if (host && ::IsWindow(host->GetSafeHwnd()) && host->SendMessage(QNCHT_SHOWPROPWINDOW_NOTIFY, 0, 0) == 1)
    Invalidate(FALSE);
}

void CQNInfoWnd::OnSaveData() {
  if (!m_pCurrentProp) return;
  CString filter;
  filter.Format("%s(*.csv)|*.csv|", LoadResString(61388).c_str());
  CFileDialog dialog(FALSE, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // A file that cannot be written is reported and not handed to the shell.
  const bool written = platform::ReplaceFileContents(platform::NativePath(path.GetString()),
                                                    m_pCurrentProp->GetDataText().str(), 0644);
  if (!written) {
    CString message;
    message.Format("%s", path.GetString());
    AfxMessageBox(CString((LoadResString(61950) + "\n" + std::string(message)).c_str()), MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString quoted;
  // The quotes keep a path with blanks together as one name.
  quoted.Format("\"%s\"", path.GetString());
  ::ShellExecuteA(m_hWnd, "open", quoted, nullptr, nullptr, SW_SHOWNORMAL);
}

void CQNInfoWnd::OnGridLine() {
  if (!m_pGrid) return;
  const BOOL on = m_pGrid->GetGridLines() != 3;
  m_pGrid->SetGridLines(on ? 3 : 0);
  WriteChartProfileString(kSection, "CHART_DATAVIEW_GRIDLINE", on ? "1" : "0");
}
