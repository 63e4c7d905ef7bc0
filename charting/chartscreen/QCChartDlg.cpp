// The chart screen's lifecycle: registered messages, message map, set-up,
// layout, tear-down and the framework operations it answers.
#include "QCChartDlg.h"

#include "CandlePatternDlgs.h"
#include "IlmokPanelDlg.h"
#include "ChartToolbar.h"
#include "QCChartCompanions.h"
#include "QCChartHelpers.h"
#include "QNChartMessages.h"
#include "QNLog.h"
#include "QnCommLirk.h"
#include "QnCommonData.h"
#include "SysReportManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/win.h"
#include "qnagent.h"

using qcchart::GetChartProfileString;
using qcchart::Msg;

// Builds a chart screen, answers the framework's calls and takes the screen down again.
// CreateChartScreen makes the window; OnInitDialog then attaches the data port, creates the chart
// with main series 0, restores the saved chart and adds a side panel if the parameters ask for
// one. Resizing goes through LayOutChildren, which shares the client area between panel and chart.
// OnDestroy releases the series and the port, and the destructor deletes the chart and panels.
// Registered message ids depend on their strings, so sender and receiver must use the same text.
const UINT ORVANE_RBUTTONMENU_SYMBOLPROPERTY = RegisterWindowMessageA("ORVANE_RBUTTONMENU_SYMBOLPROPERTY");
const UINT ORVANE_RBUTTONMENU_INDICATORPROPERTY = RegisterWindowMessageA("ORVANE_RBUTTONMENU_INDICATORPROPERTY");
const UINT ORVANE_RBUTTONMENU_SYSTEMPROPERTY = RegisterWindowMessageA("ORVANE_RBUTTONMENU_SYSTEMPROPERTY");
const UINT ORVANE_RBUTTONMENU_CHARTTEMPLATE = RegisterWindowMessageA("ORVANE_RBUTTONMENU_CHARTTEMPLATE");
const UINT ORVANE_RBUTTONMENU_APPLYCHARTTEMPLATE = RegisterWindowMessageA("ORVANE_RBUTTONMENU_APPLYCHARTTEMPLATE");
const UINT ORVANE_RBUTTONMENU_SAVECHARTTEMPLATE = RegisterWindowMessageA("ORVANE_RBUTTONMENU_SAVECHARTTEMPLATE");
const UINT ORVANE_RBUTTONMENU_INSERTINDICATOR = RegisterWindowMessageA("ORVANE_RBUTTONMENU_INSERTINDICATOR");
const UINT ORVANE_RBUTTONMENU_INSERTSYMBOL = RegisterWindowMessageA("ORVANE_RBUTTONMENU_INSERTSYMBOL");
const UINT ORVANE_RBUTTONMENU_INSERTSYSTEM = RegisterWindowMessageA("ORVANE_RBUTTONMENU_INSERTSYSTEM");
const UINT ORVANE_RBUTTONMENU_CHARTSTYLE = RegisterWindowMessageA("ORVANE_RBUTTONMENU_CHARTSTYLE");
const UINT WM_QCCHART_CLOSEWINDOW = RegisterWindowMessageA("WM_QCCHART_CLOSEWINDOW");
const UINT QCCHART_DATARELOAD = RegisterWindowMessageA("QCCHART_DATARELOAD");
const UINT RWM_OPTIMIZATION_SELECT_RESULT = RegisterWindowMessageA("RWM_OPTIMIZATION_SELECT_RESULT");

namespace {

// Toolbar controls that OnDestroy disables when the screen goes.
constexpr UINT kSymbolBox = 34140, kBidAskBox = 35044, kPeriodBox = 34129;

}  // namespace

// Returns the new screen, or null if its window could not be created; nothing is left allocated in
// that case.
CQNBaseDlg* qcchart::CreateChartScreen(CWnd* parent, UINT mode, CMapStringToString* values, UINT extra) {
  auto* screen = new CQCChartDlg(parent);
  CString label;
  if (!values || !values->Lookup("MENU_LABEL", label)) label.Empty();
  // Set before CreateWnd because the new document takes this label at its first SetTitle call and
  // then empties it.
  g_strPendingTitle = label;
  if (!screen->CreateWnd(mode, values, extra, "ChartDoc")) {
    // A window may exist even though creation failed, so it is destroyed before its object is
    // deleted.
    if (screen->m_hWnd) screen->DestroyWindow();
    delete screen;
    return nullptr;
  }
  return screen;
}

IMPLEMENT_DYNAMIC(CQCChartDlg, CQNBaseDlg)

BEGIN_MESSAGE_MAP(CQCChartDlg, CQNBaseDlg)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(QN2::QN_NOTICE_MESSAGE, OnAgentNotify)
ON_REGISTERED_MESSAGE(QCCHART_DATARELOAD, OnChartDataReload)
ON_REGISTERED_MESSAGE(WM_QCCHART_CLOSEWINDOW, OnCloseWindowMessage)
ON_REGISTERED_MESSAGE(QNCHT_ZOOMCHANGED_NOTIFY, OnZoomChanged)
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(QNCHT_OHLCDATA_NEWAPPENDED, OnNewAppendedSeries)
ON_REGISTERED_MESSAGE(QNCHT_CREATEandADDDRAGINDICATOR, OnCreateDragIndicator)
ON_REGISTERED_MESSAGE(WM_QNCHT_OHLCDATA_DELETENOTIFY, OnSeriesDeleteNotify)
ON_REGISTERED_MESSAGE(RWM_OPTIMIZATION_SELECT_RESULT, OnOptimizationSelectResult)
ON_REGISTERED_MESSAGE(QNCHT_USERRMENU_CLICKED_NOTIFY, OnUserRMenuClicked)
ON_REGISTERED_MESSAGE(QNCHT_SYSTEM_REMOVED, OnSystemRemoved)
ON_REGISTERED_MESSAGE(QNCHT_INDICATOR_DELETENOTIFY, OnIndicatorDeleteNotify)
ON_REGISTERED_MESSAGE(QNCHT_CANDLEPATTERN_SHOW, OnCandlePatternShow)
ON_REGISTERED_MESSAGE(QNCHT_ILMOKEQUALVALUE_NOTIFY, OnIlmokEqualValue)
ON_REGISTERED_MESSAGE(QNCHT_INDIPARAM_CHANGED, OnIndiParamChanged)
ON_REGISTERED_MESSAGE(QNCHT_CHANGED_MOUSEMODE, OnChangedMouseMode)
ON_REGISTERED_MESSAGE(QNCHT_ORDERLINE_SIGNALOCCURRED, OnOrderLineSignalOccurred)
ON_REGISTERED_MESSAGE(QNCHT_TEXTDROPED_NOTIFY, OnTextDropped)
ON_REGISTERED_MESSAGE(WM_QNCHT_DropedSymbols, OnDroppedSymbols)
ON_REGISTERED_MESSAGE(QNCHT_SHOWPROPWINDOW_NOTIFY, OnShowPropWindow)
ON_REGISTERED_MESSAGE(VERIFIED_LIST_FROM_SYSTEM_EDITOR, OnEditorVerified)
ON_COMMAND_RANGE(qcchart::kFirstChartCommand, qcchart::kLastChartCommand, OnChartCommand)
ON_UPDATE_COMMAND_UI_RANGE(qcchart::kFirstChartCommand, qcchart::kLastChartCommand, OnUpdateChartCommand)
END_MESSAGE_MAP()

CQCChartDlg::CQCChartDlg(CWnd* parent) : CQNBaseDlg(IDD, parent) {}

CQCChartDlg::~CQCChartDlg() {
  // Every block this screen still holds goes, whether or not a strategy
  // is on the chart now (it may have been removed while a query ran).
  if (m_pChart && m_pChart->GetStrategy()) {
    FStrLog(2, "Chart", "Close chart(%d)", static_cast<int>(reinterpret_cast<intptr_t>(this)));
  }
  while (m_nAutoOrderBlocks > 0) DropAutoOrderBlock();
  // From here each part is torn down in its own try block, so that an exception in one does not
  // keep the others from being released.
  m_BlockedQueries.clear();
  try {
    if (m_pChart) {
      // The window goes first, while the object that handles its messages still exists.
      if (m_pChart->GetSafeHwnd()) m_pChart->DestroyWindow();
      delete m_pChart;
    }
  } catch (...) {
  }
  m_pChart = nullptr;
  try {
    delete m_pIchimokuPanel;
  } catch (...) {
  }
  m_pIchimokuPanel = nullptr;
  try {
    if (m_pPatternPanel && m_pPatternPanel->GetSafeHwnd()) m_pPatternPanel->DestroyWindow();
    delete m_pPatternPanel;
  } catch (...) {
  }
  m_pPatternPanel = nullptr;
  // Call code 11 gives the report manager this chart's strategy and main series. They went with
  // the chart, so nulls replace them.
  CSysReportManager::GetInstance()->UpdateReport(nullptr, nullptr);
}

// Series 0 is the main one, given that id in OnInitDialog. Null without a chart, so callers test
// the result.
QN2::OHLCData* CQCChartDlg::MainSeries() const { return m_pChart ? m_pChart->GetOHLCData(0) : nullptr; }

BOOL CQCChartDlg::IsChartWithStrategy() { return m_pChart && m_pChart->GetStrategy() ? TRUE : FALSE; }

// Counts the blocks this screen holds, so that the destructor can give back exactly as many as
// were taken. Each call needs one DropAutoOrderBlock.
void CQCChartDlg::AddAutoOrderBlock() {
  ++m_nAutoOrderBlocks;
  FCannotAutoOrder(1);
}

void CQCChartDlg::DropAutoOrderBlock() {
  // A surplus call must not release a block this screen did not take.
  if (m_nAutoOrderBlocks <= 0) return;
  --m_nAutoOrderBlocks;
  FCannotAutoOrder(0);
}

BOOL CQCChartDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  m_pPort = new QN2::QnPortWin(m_hWnd, 0);
  if (!m_pPort->Attach("")) {
    delete m_pPort;
    // Cleared before DestroyWindow, because OnDestroy runs inside that call and would otherwise
    // use and delete the port again.
    m_pPort = nullptr;
    FShowStrMsg("", MB_ICONERROR, "Attaching port failed", "");
    DestroyWindow();
    return -1;
  }
  m_lServerTime = m_pPort->GetServerTime();
  CQuorvChartCtrl::SetBasePath(CString(FnGetCommonData(OVPATH_HOME).c_str()));
  m_pChart = CreateQuorvChartWnd(this);
  if (!m_pChart) return FALSE;

  QN2::OHLCData* main = m_pChart->GetIndiManager()->NewOHLCData();
  const CString barsRight = GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_BARTORIGHT");
  // An empty setting gives 26; any other text goes through atoi, so "10" gives 10 and a text
  // without digits gives 0.
  main->SetBarToRight(barsRight.IsEmpty() ? 26 : atoi(barsRight));
  main->SetId(0);
  m_pChart->SetOHLCData(main);
  m_pChart->SetNotifyWnd(this);
  // Series 0 is tagged 1 when its data comes from a file, else 0.
  m_pChart->SetSeriesTag(GetParam("INIT_DATA") == "FILEDATA" ? 1 : 0, 0);
  m_pChart->SetServerTime(m_lServerTime);
  m_pChart->SetMenuSwitch(0, 1);
  m_pChart->SetMenuSwitch(1, 1);

  // Three sources in turn: the settings passed to the screen, the saved default style, and the
  // built-in style if both are empty or the chart refuses the text.
  CString settings = GetParam("CHARTCTRL_PROPERTY");
  if (settings.IsEmpty()) settings = qcchart::ReadDefaultStyleSettings();
  if (settings.IsEmpty() || !m_pChart->SetChartCtrlProperty(settings, 1)) ApplyDefaultStyle();
  AddScreenMenuItems();

  if (!RestoreChartFromParams()) {
    ShowWindow(SW_HIDE);
    // Posted, not called, so that the window is not closed while it is still being set up.
    // m_bInitDone stays 0, and the frame then asks for no confirmation.
    PostMessage(WM_QCCHART_CLOSEWINDOW, 0, 0);
    return 0;
  }
  CRect client;
  GetClientRect(&client);
  const CString kind = GetParam("INIT_DATA");
  if (kind == "ILMOK") {
    m_pIchimokuPanel = new CIlmokPanelDlg(this);
    m_pIchimokuPanel->m_pChartCtrl = m_pChart;
    // The panel's template is looked up in the chart module for as long as this object lives, so
    // it must stand before Create.
    AfxResourceModule scope("QCChart", 0);
    if (m_pIchimokuPanel->Create(CIlmokPanelDlg::IDD, this)) {
      m_pIchimokuPanel->ShowWindow(SW_SHOWNOACTIVATE);
    }
    if (QN2::Indicator* ichimoku = m_pChart->FindIndicator("ILMOK", 0)) {
      // Runs the indicator once with a longer delay and once with its own,
      // so that the panel's lines start from fresh results.
      try {
        const int delayed = atoi(ichimoku->GetIndiParam("DelayedTerm", 0).c_str());
        CString text;
        // With a stored delay of 26 the first run uses 27, and the second puts 26 back.
        text.Format("%d", delayed + 1);
        ichimoku->SetIndiParam("DelayedTerm", text.GetString(), 0);
        if (QN2::OHLCData* main0 = MainSeries()) ichimoku->ExecScript(*main0);
        text.Format("%d", delayed + 1 - 1);
        ichimoku->SetIndiParam("DelayedTerm", text.GetString(), 0);
        if (QN2::OHLCData* main0 = MainSeries()) ichimoku->ExecScript(*main0);
      } catch (...) {
      }
    }
  }
  if (kind == "CANDLEPATTERN") {
    m_pPatternPanel = new CCandlePatternListDlg(this);
    m_pPatternPanel->m_pChartCtrl = m_pChart;
    m_pPatternPanel->m_pScreen = this;
    // The panel's template is one of this module's, as the Ichimoku panel's.
    AfxResourceModule scope("QCChart", 0);
    if (m_pPatternPanel->Create(CCandlePatternListDlg::IDD, this)) m_pPatternPanel->ShowWindow(SW_SHOW);
  }
  // Comes after the panels are created, since their width decides where the chart starts.
  LayOutChildren(client.Width(), client.Height());
  ResetSeriesData(-1);
  // Posted so that the reload is handled after this set-up has returned to the message loop.
  PostMessage(QCCHART_DATARELOAD, 0, 0);
  // Applies a restored bar width once, and only if there are bars to place; -1 marks it as used.
  if (m_nFirstResetOnebarWidth > 0 && main->GetALength() > 0) {
    m_pChart->RepositionByOnebarWidth(m_nFirstResetOnebarWidth);
    m_nFirstResetOnebarWidth = -1;
  }
  m_pChart->Redraw(1);
  // Set last: from now on the frame's close box asks for confirmation.
  m_bInitDone = 1;
  return TRUE;
}

// Adds the screen's entries to the chart's context menu. A chosen entry is identified by a
// registered message id. Those ids are known only at run time, so the table holds pointers to
// them.
void CQCChartDlg::AddScreenMenuItems() {
  struct Item {
    const char* label;
    const UINT* message;
    int flags;
    const char* submenu;
  };
  const Item items[] = {
      {"MCTT_RBTNMENU_SYMBOLPROPERTY", &ORVANE_RBUTTONMENU_SYMBOLPROPERTY, 0, nullptr},
      {"MCTT_PROPERTY_INDICATOR", &ORVANE_RBUTTONMENU_INDICATORPROPERTY, 0x42, nullptr},
      {"MCTT_PROPERTY_SYSTEM", &ORVANE_RBUTTONMENU_SYSTEMPROPERTY, 0x44, nullptr},
      {"MCTT_DAT_SETCHARTSTYLE", &ORVANE_RBUTTONMENU_CHARTSTYLE, 0, nullptr},
      {"MCTT_DAT_CHARTTEMPLATE", nullptr, 0, nullptr},
      {"MCTT_APPLY_INSERTSYMBOL", &ORVANE_RBUTTONMENU_INSERTSYMBOL, 0x240, nullptr},
      {"MCTT_APPLY_INDICATOR", &ORVANE_RBUTTONMENU_INSERTINDICATOR, 0x40, nullptr},
      {"MCTT_APPLY_SYSTEMTRADING_APPLY", &ORVANE_RBUTTONMENU_INSERTSYSTEM, 0x40, nullptr},
      {"MCTT_DAT_CHARTTEMPLATE", &ORVANE_RBUTTONMENU_CHARTTEMPLATE, 0x40, nullptr},
      {"MCTT_MNU_SAVECHTTEMPLATE", &ORVANE_RBUTTONMENU_SAVECHARTTEMPLATE, 0x60, "MCTT_DAT_CHARTTEMPLATE"},
      {"MCTT_MNU_APPLYCHTTEMPLATE", &ORVANE_RBUTTONMENU_APPLYCHARTTEMPLATE, 0x40, "MCTT_DAT_CHARTTEMPLATE"},
  };
  for (const Item& item : items) {
    // An entry without a message gets id 0. A submenu is named by its displayed text, so Msg must
    // give the same text for it here as for the entry that opens it.
    m_pChart->AddUserMenuItem(Msg(item.label), item.message ? static_cast<int>(*item.message) : 0, item.flags, 1,
                              item.submenu ? Msg(item.submenu) : CString());
  }
}

// Puts the one panel at the left with its own width and gives the chart the rest. With a client
// width of 1000 and a panel 200 wide, the chart starts at 200 and is 800 wide. Without a panel it
// fills the area.
void CQCChartDlg::LayOutChildren(int cx, int cy) {
  if (!m_pChart || !m_pChart->GetSafeHwnd()) return;
  int left = 0;
  CWnd* panel = nullptr;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // The Ichimoku panel has precedence if both exist.
  if (m_pIchimokuPanel && m_pIchimokuPanel->GetSafeHwnd()) {
    panel = m_pIchimokuPanel;
  } else if (m_pPatternPanel && m_pPatternPanel->GetSafeHwnd()) {
    panel = m_pPatternPanel;
    flags = SWP_NOZORDER;
  }
  if (panel) {
    CRect own;
    panel->GetWindowRect(&own);
    left = own.Width();
    panel->SetWindowPos(nullptr, 0, 0, left, cy, flags);
  }
  m_pChart->MoveWindow(left, 0, cx - left, cy, TRUE);
}

void CQCChartDlg::OnSize(UINT type, int cx, int cy) {
  CQNBaseDlg::OnSize(type, cx, cy);
  // Size messages also arrive before OnInitDialog has created the chart.
  if (!GetSafeHwnd() || !m_pChart) return;
  // The candle-pattern page posts a size message of zero size after each
  // of its layouts, for the chart to be placed beside it again: the layout
  // takes the client area the screen has.
  CRect client;
  GetClientRect(&client);
  LayOutChildren(client.Width(), client.Height());
}

void CQCChartDlg::OnDestroy() {
  for (UINT id : {kSymbolBox, kBidAskBox, kPeriodBox}) qcchart::DisableToolbarControl(id);
  if (m_pChart && m_pPort) {
    // The series are unbound while the port is still attached; the symbol count posted below is
    // therefore taken after this screen's release.
    for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
      if (series) UnbindSeries(series, -1);
    }
  }
  if (m_pPort) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(MSG_SYMBOL_COUNT, m_pPort->GetSymbolCount(), 0);
  }
  CQNBaseDlg::OnDestroy();
  if (m_pPort) {
    // The port outlives the base class's handling and is detached before it is deleted. The null
    // keeps later code from using it.
    m_pPort->Detach();
    delete m_pPort;
    m_pPort = nullptr;
  }
}

LRESULT CQCChartDlg::OnCloseWindowMessage(WPARAM, LPARAM) {
  CloseWindow();
  return 0;
}

LRESULT CQCChartDlg::OnZoomChanged(WPARAM, LPARAM) {
  if (m_pChart) {
    // Remembers the bar width in the chart profile at each zoom change.
    qcchart::WriteChartProfileInt("SECTION_CHARTMAIN", "CHARTMAIN_LASTBARWIDTH",
                                  static_cast<int>(m_pChart->GetOneBarWidth()));
  }
  return 0;
}

// Carries out a numbered request from the framework. Text, value and param mean something
// different for each code, and the answer is 1 even for a code that is not handled.
BOOL CQCChartDlg::CallFunction(int code, CString text, int value, UINT param, LPARAM) {
  switch (code) {
    case 0:
      if (QN2::OHLCData* main = MainSeries()) {
        int rangeType = 0, count = 1;
        // The range goes back to the period's default before the symbol changes. A day chart (type
        // 3) gets range type 3 with count 3, that is three years.
        qcchart::GetDefaultDataRange(main->GetPeriodType(), rangeType, count);
        m_pChart->SetQueryRange(rangeType, count, main->GetId());
      }
      ChangeSymbol(text, "", -1, 7, 0, 0);
      break;
    case 7:
      AddIndicatorByName(text, value);
      if (m_pChart) m_pChart->Redraw(1);
      break;
    case 8:
      ModifyStrategy();
      break;
    case 9:
      if (text == "PRINT" && m_pChart) m_pChart->PrintChart(0);
      break;
    case 11:
      if (!m_pChart) break;
      m_pChart->ActivateChart(param ? TRUE : FALSE);
      // Only activation updates the report; a screen losing activation leaves it as it is.
      if (param) CSysReportManager::GetInstance()->UpdateReport(m_pChart->GetStrategy(), MainSeries());
      UpdateToolbarControls();
      break;
    default:
      break;
  }
  return 1;
}

BOOL CQCChartDlg::DoHelp_() {
  qcchart::OpenUserManual();
  return 1;
}
