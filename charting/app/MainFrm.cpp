// The main frame: creation, the agent's notices, the FX client link,
// timers and the closing path.
#include "MainFrm.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <list>

#include "CommandBarControls.h"
#include "FileManager.h"
#include "OrvaneApp.h"
#include "ProgressWnd.h"
#include "StrategyExchangeDlgs.h"
#include "QN2Error.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "QNMenuConfig.h"
#include "QNResource.h"
#include "QNWinIF.h"
#include "QnCommLirk.h"
#include "QnCommonData.h"
#include "WorkspaceFile.h"
#include "WorkspaceMDIClient.h"
#include "platform/ipc.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/mfc/app.h"
#include "platform/window.h"
#include "qnagent.h"

// Runs the main window from creation to shutdown. OnCreate connects the feed port and builds the
// status bar, menu, ticker, tabs and manager screens; the first show adds the docking pane and
// toolbars and starts a timer for the workspace restore. Feed notices, messages of the screens and
// the FX client, and menu commands then arrive through the message map and are handed on to the
// port, the tabs and the bars. User and forced closes meet in OnClose, where shutdownReason_ tells
// them apart: zero lets the user call the close off, nonzero has a timer try again.
IMPLEMENT_DYNAMIC(CMainFrame, CQNMainFrame)

namespace {

// Set by SetLinkInfo and null until then. The watch timer in OnTimer treats the end of this window
// as the end of the FX client.
HWND g_fxWindow = nullptr;

constexpr UINT_PTR kTimerWorkspace = 1, kTimerChecker = 2, kTimerFxWatch = 3, kTimerRestore = 4;
constexpr UINT_PTR kTimerShutdown = 0x2023;
constexpr UINT kEditorMemorySize = 40960;
constexpr size_t kEditorTextMax = 256;
constexpr const char* kEditorMemory = "__ql2Editor_to_Orvane_Memory_File__";
// Part of both layout keys below, so a new value makes the layouts stored under the old one
// unfound, and the frame starts with its default bars and pane.
constexpr const char* kLayoutVersion = "1.10";

// Registered window messages, read when a message is dispatched.
const UINT g_callScreenWnd = RegisterWindowMessageA("CallScreenWnd");
// Registration gives the same number for the same text in each process of the session. Sender and
// receiver share only the string, so changing one here cuts off the senders that still use the old
// text.
const UINT g_notifyChangeSymbol = RegisterWindowMessageA("WINIF_NotifyChangeSymbol");
const UINT g_editorVerified = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
const UINT g_tickerLayout = RegisterWindowMessageA("ChangedTickerContainerLayout");
const UINT g_toggleTicker = RegisterWindowMessageA("DoToggleDockFloatTicker");
const UINT g_hideTicker = RegisterWindowMessageA("DoHideTicker");
const UINT g_isTickerDocking = RegisterWindowMessageA("GetIsTickerDocking");
const UINT g_isTickerFloating = RegisterWindowMessageA("GetIsTickerFloating");

// Gives CommandBarsLayouts\1.10\CommandBars with the present version. FirstShow loads from this
// key by way of LoadFrameToolbars and OnClose saves to it, so both must build it here.
CString CommandBarsKey() {
  CString key;
  key.Format("%s\\%s\\%s", "CommandBarsLayouts", kLayoutVersion, "CommandBars");
  return key;
}

CString DockingPanesKey() {
  CString key;
  key.Format("%s_%s", "DockingPanes", kLayoutVersion);
  return key;
}

// Null when the frame's widget is not a QMainWindow; OnCreate takes that as a failed creation.
QMainWindow* FrameWidget(CWnd* frame) { return qobject_cast<QMainWindow*>(frame->GetWidget()); }

}  // namespace

HWND FxWindow() { return g_fxWindow; }

BEGIN_MESSAGE_MAP(CMainFrame, CQNMainFrame)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_QN_NOTICE, OnNotice)
  ON_MESSAGE(WM_QN_SYMBOLCOUNT, OnSymbolCount)
  ON_MESSAGE(WM_QN_AUTOORDER, OnAutoOrderQuery)
  ON_MESSAGE(WM_QN_FX_SHUTDOWN, OnFxShutdown)
  ON_MESSAGE(WM_QN_FX_AUTOORDER, OnFxAutoOrder)
  ON_MESSAGE(WM_XTP_BEFORECREATECONTROL, OnCreateControl)
  ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, OnDockingPaneNotify)
  ON_MESSAGE(XTWM_OUTBAR_NOTIFY, OnOutbarNotify)
  ON_REGISTERED_MESSAGE(g_callScreenWnd, OnCallScreenWnd)
  ON_REGISTERED_MESSAGE(g_notifyChangeSymbol, OnNotifyChangeSymbol)
  ON_REGISTERED_MESSAGE(g_editorVerified, OnEditorVerified)
  ON_REGISTERED_MESSAGE(g_tickerLayout, OnTickerLayout)
  ON_REGISTERED_MESSAGE(g_toggleTicker, OnToggleTickerDocking)
  ON_REGISTERED_MESSAGE(g_hideTicker, OnHideTicker)
  ON_REGISTERED_MESSAGE(g_isTickerDocking, OnIsTickerDocking)
  ON_REGISTERED_MESSAGE(g_isTickerFloating, OnIsTickerFloating)
  ON_COMMAND_RANGE(33000, 33029, OnMenuScreen)
  ON_COMMAND_RANGE(57616, 57631, OnRecentWorkspace)
  ON_UPDATE_COMMAND_UI_RANGE(33000, 33029, OnUpdateMenuScreen)
  ON_COMMAND(33134, OnToggleShortcutBar)
  ON_UPDATE_COMMAND_UI(33134, OnUpdateShortcutBar)
  ON_COMMAND(33135, OnToggleTickerBar)
  ON_UPDATE_COMMAND_UI(33135, OnUpdateTickerBar)
  ON_COMMAND(33136, OnToggleTitleBar)
  ON_UPDATE_COMMAND_UI(33136, OnUpdateTitleBar)
  ON_COMMAND(33142, OnWorkOffline)
  ON_UPDATE_COMMAND_UI(33142, OnUpdateWorkOffline)
  ON_COMMAND(33156, OnAlertManager)
  ON_UPDATE_COMMAND_UI(33156, OnUpdateAlertManager)
  ON_COMMAND(33157, OnEventManager)
  ON_UPDATE_COMMAND_UI(33157, OnUpdateEventManager)
  ON_COMMAND_RANGE(33158, 33160, OnFeedCommand)
  ON_UPDATE_COMMAND_UI_RANGE(33158, 33160, OnUpdateEnabled)
  ON_COMMAND(57665, OnAppExit)
  ON_COMMAND(33138, OnCloseAllWindows)
  ON_UPDATE_COMMAND_UI(33138, OnUpdateHasWindows)
  ON_COMMAND(33146, OnRefresh)
  ON_UPDATE_COMMAND_UI(33146, OnUpdateHasWindows)
  ON_COMMAND_RANGE(33152, 33153, OnMdiCommand)
  ON_UPDATE_COMMAND_UI_RANGE(33152, 33153, OnUpdateHasWindows)
  ON_COMMAND_RANGE(57649, 57650, OnMdiCommand)
  ON_UPDATE_COMMAND_UI_RANGE(57649, 57650, OnUpdateHasWindows)
  ON_COMMAND(33114, OnScreenLock)
  ON_UPDATE_COMMAND_UI(33114, OnUpdateEnabled)
  ON_COMMAND(33133, OnScreenLock)
  ON_UPDATE_COMMAND_UI(33133, OnUpdateEnabled)
  ON_COMMAND(33132, OnFullScreen)
  ON_UPDATE_COMMAND_UI(33132, OnUpdateEnabled)
  ON_COMMAND(33106, OnDesktopPreference)
  ON_UPDATE_COMMAND_UI(33106, OnUpdateEnabled)
  ON_COMMAND(33161, OnMailAddress)
  ON_UPDATE_COMMAND_UI(33161, OnUpdateEnabled)
  ON_COMMAND(33113, OnDuplicate)
  ON_UPDATE_COMMAND_UI(33113, OnUpdateHasActiveChild)
  ON_COMMAND(33148, OnScreenHelp)
  ON_UPDATE_COMMAND_UI(33148, OnUpdateScreenHelp)
  ON_COMMAND(57670, OnHelpManual)
  ON_COMMAND(35001, OnCustomize)
  ON_UPDATE_COMMAND_UI(35001, OnUpdateEnabled)
  ON_UPDATE_COMMAND_UI(57670, OnUpdateEnabled)
  ON_COMMAND(33121, OnUserForum)
  ON_UPDATE_COMMAND_UI(33121, OnUpdateEnabled)
  ON_COMMAND(33163, OnPrintWhole)
  ON_UPDATE_COMMAND_UI(33163, OnUpdateEnabled)
  ON_UPDATE_COMMAND_UI(57607, OnUpdateHasWindows)
  ON_COMMAND(33104, OnNewWorkspace)
  ON_UPDATE_COMMAND_UI(33104, OnUpdateEnabled)
  ON_COMMAND(33105, OnOpenWorkspace)
  ON_UPDATE_COMMAND_UI(33105, OnUpdateEnabled)
  ON_COMMAND(33101, OnCloseAllWorkspaces)
  ON_COMMAND(33102, OnCloseWorkspace)
  ON_COMMAND(33108, OnSaveAllWorkspaces)
  ON_COMMAND(33109, OnSaveWorkspaceAs)
  ON_COMMAND(33112, OnSaveWorkspace)
  ON_COMMAND(33139, OnTileOneAboveTheOther)
  ON_UPDATE_COMMAND_UI(33139, OnUpdateHasWindows)
  ON_COMMAND(33141, OnTileSideBySide)
  ON_UPDATE_COMMAND_UI(33141, OnUpdateHasWindows)
  ON_COMMAND(57664, OnAbout)
  ON_UPDATE_COMMAND_UI_RANGE(33101, 33102, OnUpdateHasWorkspaces)
  ON_UPDATE_COMMAND_UI_RANGE(33108, 33109, OnUpdateHasWorkspaces)
  ON_UPDATE_COMMAND_UI(33112, OnUpdateHasWorkspaces)
  ON_COMMAND(33103, OnNewWindow)
  ON_UPDATE_COMMAND_UI(33103, OnUpdateNewWindow)
  ON_UPDATE_COMMAND_UI(33155, OnUpdateToolsList)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitPopup)
  ON_COMMAND(33140, OnWindowList)
  ON_UPDATE_COMMAND_UI(33140, OnUpdateHasWindows)
  ON_MESSAGE(WM_QN_TRANSFER_PROGRESS, OnTransferProgress)
  ON_MESSAGE(WM_QN_TRANSFER_TARGET, OnTransferTarget)
  ON_MESSAGE(WM_QN_TRANSFER_NOTICE, OnTransferNotice)
  ON_COMMAND(33165, OnStrategyExport)
  ON_COMMAND(33164, OnStrategyImport)
  ON_MESSAGE(WM_QN_IMPORT_DONE, OnImportDone)
  ON_COMMAND(33111, OnPictureSave)
  ON_UPDATE_COMMAND_UI(33111, OnUpdatePictureSave)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  port_.reset();
  mainMenu_.DestroyMenu();
}

// The base class runs first so that its choice of window class is known. That class, or AfxFrame
// if it named none, is copied under kMainWindowClass, and the window is then created by the new
// name. A failed registration stops the creation.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CQNMainFrame::PreCreateWindow(cs)) return FALSE;
  if (!AfxRegisterClassCopy(cs.lpszClass ? cs.lpszClass : "AfxFrame", kMainWindowClass)) return FALSE;
  cs.lpszClass = kMainWindowClass;
  return TRUE;
}

// The system sends these two messages to the window being dragged, not to its children, so the MDI
// client learns of the start and end of a frame drag only through this relay. The frame still
// handles them itself afterwards.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE) && m_hWndMDIClient)
    ::SendMessage(m_hWndMDIClient, message, wParam, lParam);
  return CQNMainFrame::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  // The base call loads m_hAccelTable, the table the merge below extends, so it has to come first.
  if (!CQNMainFrame::LoadFrame(idResource, style, parent, context)) return FALSE;
  // The merge copies the resource library's keys: its table is ours to free.
  HACCEL resourceKeys = QNResourceManager()->LoadAccelators();
  FMergeAccelerator(m_hAccelTable, resourceKeys);
  if (resourceKeys) DestroyAcceleratorTable(resourceKeys);
  return TRUE;
}

// Any -1 makes the creation of the window fail. The order carries dependencies: the menu
// configuration must be ready before the menu placeholders are filled from it, the frame widget
// must exist before the bars are created on it, and the manager screens come last, when the port
// and the tabs are in place.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CQNMainFrame::OnCreate(cs) == -1) return -1;
  if (!CQNMenuConfig::Instance()->Initialize()) return -1;
  COrvaneApp* app = OrvaneApp();
  // Requests and notifications that carry pointers are taken only from
  // this process.
  for (UINT message : {g_callScreenWnd, g_notifyChangeSymbol, XTWM_OUTBAR_NOTIFY, WM_XTP_BEFORECREATECONTROL,
                       XTPWM_DOCKINGPANE_NOTIFY, WM_QN_TRANSFER_PROGRESS, WM_QN_TRANSFER_NOTICE})
    platform::MarkMessageInProcessOnly(message);
  platform::toolkit::SetRegistryRoot(platform::ApplicationProfileKey());
  port_ = std::make_unique<QN2::QnPortWin>(m_hWnd, 1);
  // The port is usable only after both the feed module is registered and the port attached; either
  // failure ends the start before a connection is tried.
  if (!port_->RegisterDataFeed(kFeedModule, 1)) return -1;
  if (!port_->Attach("")) return -1;
  const CString program = CQNWinIFManager::Instance()->ProgrameName();
  // No result is read here. The outcome arrives later as a notice, and OnNotice then sets the
  // program online, offline or closing. Without an application object, empty strings are sent in
  // place of the login and proxy values.
  port_->Connect(program, app ? app->GetProductVersion().GetString() : "", app ? app->GetLoginReply().GetString() : "",
                 app ? app->GetProxyAddress().GetString() : "", app ? app->GetProxyPort().GetString() : "",
                 app ? app->GetProxyUser().GetString() : "", app ? app->GetProxyPassword().GetString() : "");

  QMainWindow* frame = FrameWidget(this);
  if (!frame || !statusBar_.Create(frame, m_hWnd, 59393, options_.ShowStatusBar())) return -1;
  for (UINT pane : {CQNStatusBar::kAlertPane, CQNStatusBar::kEventPane})
    if (CXTPStatusBarPane* p = statusBar_.FindPane(pane)) p->SetCustomizationVisible(FALSE);

  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return -1;
  CXTPMenuBar* menuBar = bars->SetMenu(LoadResourceString(236).GetString(), 100);
  if (!menuBar) return -1;
  menuBar->SetFlags(0x2000, 0);
  // The New Window and Tools placeholders of the menu give way to the
  // screens and tools of the menu configuration.
  for (auto [placeholder, tools] : {std::pair{33103, 0}, std::pair{33155, 1}})
    if (CXTPControl* control = menuBar->GetControls()->FindControl(xtpControlError, placeholder, FALSE, TRUE)) {
      // The placeholder is an argument of AddScreenButtons, so it can be removed only after the
      // new buttons are in. The pointer is not used again after the removal.
      CQNMenuConfig::Instance()->AddScreenButtons(control, tools);
      control->GetControls()->Remove(control);
    }
  // A second load of the menu the menu bar shows. It is kept as a plain menu because
  // DoModifyChildFrameMenu takes its popups from it, and the destructor destroys it.
  if (!mainMenu_.LoadMenu(100)) return -1;
  bars->GetCommandBarsOptions()->nWindowListMax = 9;
  if (CXTPImageManager* images = bars->GetImageManager(); images && images->IsAlphaIconsSupported())
    images->SetDrawDisabledIcons(TRUE);

  if (!outBar_.Create(0x340, frame, kShortcutBarId, m_hWnd)) return -1;
  // Created now but kept out of sight until a docking pane takes it as its child, in FirstShow for
  // a new layout or in OnDockingPaneNotify for one that has none attached yet.
  outBar_.GetWidget()->hide();

  ticker_.SetSCBStyle(ticker_.GetSCBStyle() | SCBS_SIZECHILD);
  if (!ticker_.Create(FGetIdMsg("RAZU_TICKER_CAPTION"), frame, kTickerBarId, 0x40002800)) return -1;
  ticker_.SetBarStyle(ticker_.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  ticker_.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  ticker_.DockAt(AFX_IDW_DOCKBAR_BOTTOM);

  if (!tabs_.Create(this)) return -1;

  eventManager_ = FCreateWndObject("QNEventManager.DLL", this, 4, nullptr, 0, 0);
  if (!eventManager_) return -1;
  // The frame keeps the bare pointer for its whole life, and the toggle commands show and hide the
  // screen through it, so the user must not be able to close it. The same holds for the alert
  // manager.
  eventManager_->Closable(FALSE);
  alertManager_ = FCreateWndObject("QNAlertManager.DLL", this, 4, nullptr, 0, 0);
  if (!alertManager_) return -1;
  alertManager_->Closable(FALSE);
  return 0;
}

BOOL CMainFrame::ShowWindowEX(int showCommand) {
  BOOL result = CQNMainFrame::ShowWindowEX(showCommand);
  // Comes after the base class has shown the frame, and only the first time; later calls just
  // change how the window is shown.
  if (!shown_) FirstShow();
  return result;
}

namespace {

// The width a docked pane needs for its title bar to show the title whole
// beside its float and close buttons, at the frame's font.
int PaneWidthForTitle(QWidget* frame, const QString& title) {
  QStyle* style = frame->style();
  const int margin = style->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, frame);
  const int buttonMargin = style->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, frame);
  const int button = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, frame) + 2 * buttonMargin;
  // With a title margin of 4, a button margin of 2 and icons of 16, a button is 20 wide. A title
  // of 60 then needs 60 + 16 + 2 * 22 = 120.
  return QFontMetrics(frame->font()).horizontalAdvance(title) + 4 * margin + 2 * (button + buttonMargin);
}

}  // namespace

void CMainFrame::FirstShow() {
  // Set before anything is built, so a show request reached from the steps below cannot start them
  // a second time. OnClose reads it too and saves the bar and pane layouts only for a frame that
  // got this far.
  shown_ = TRUE;
  QMainWindow* frame = FrameWidget(this);
  panes_.InstallDockingPanes(frame, m_hWnd);
  panes_.SetTheme(2);
  panes_.SetTabPaintManager(new CQNTabPaintManager);
  // Only when no state can be loaded, as on a first start, is the default pane built here. With a
  // loaded state the shortcut bar gets into its pane through the show notice in
  // OnDockingPaneNotify.
  if (!panes_.LoadState(DockingPanesKey().GetString())) {
    const CString title = LoadResourceString(238);
    // The width never falls below 100, however short the title; a longer title in another language
    // or font widens the pane.
    const int width = std::max(100, PaneWidthForTitle(frame, platform::FromSjis(title.str())));
    if (CXTPDockingPane* pane = panes_.CreatePane(kShortcutPane, QRect(0, 0, width, 120), xtpPaneDockLeft)) {
      pane->SetTitle(title.GetString());
      if (!pane->GetChild()) pane->Attach(outBar_.GetWidget());
    }
    if (GetCommandBars()) panes_.SetImageManager(GetCommandBars()->SharedImageManager());
  }
  LoadFrameToolbars();
  if (outBar_.GetWidget()) outBar_.RebuildShortcuts();
  // Puts a count of zero and the port's maximum into the status bar before the first real count
  // message arrives.
  OnSymbolCount(0, 0);
  // Stays set until RestoreOnStartup has finished. A close before then tells tabs_.Detach so,
  // because the open tabs do not yet stand for the saved list. The restore itself runs from the
  // timer, after this call has returned to the message loop.
  startupPending_ = TRUE;
  SetTimer(kTimerRestore, 1000);
}

// The frame's four toolbars, then the resource library's; the saved layout
// of the bars is applied only when all of them were built.
void CMainFrame::LoadFrameToolbars() {
  CXTPCommandBars* bars = GetCommandBars();
  CQNResourceManager* resources = QNResourceManager();
  if (!bars) return;
  std::vector<UINT> standardHidden{33013, 33006, 33114};
  std::vector<UINT> helpHidden{33121};
  CXTPToolBar* standard = resources->LoadToolbar(bars, 257, LoadResourceString(240), xtpBarTop, &standardHidden, TRUE);
  CXTPToolBar* window = resources->LoadToolbar(bars, 262, LoadResourceString(242), xtpBarTop, nullptr, TRUE);
  CXTPToolBar* view = resources->LoadToolbar(bars, 260, LoadResourceString(241), xtpBarTop, nullptr, TRUE);
  CXTPToolBar* help = resources->LoadToolbar(bars, 268, LoadResourceString(243), xtpBarTop, &helpHidden, TRUE);
  MainToolbar(standard);
  WindowToolbar(window);
  // The chain stops at the first missing bar, so the resource library's toolbars are not loaded
  // either when one of the four failed. Applying a saved layout to an incomplete set is avoided by
  // the return below.
  const BOOL all = standard && window && view && help && resources->LoadToolbars(bars, help, view);
  if (!all) return;
  LoadCommandBars(CommandBarsKey());
  bars->RecalcFrameLayout();
}

// The answer for the window toolbar, 262, changes while the program runs: it is present only as
// long as the current workspace holds windows. Ids other than the frame's own four are left to the
// resource manager.
BOOL CMainFrame::HasResourceID(UINT id) {
  if (id == 257 || id == 260 || id == 268) return TRUE;
  if (id == 262) return tabs_.CurrentHasWindows();
  return QNResourceManager()->IsToolsToolbar(id);
}

CQNChildFrm* CMainFrame::GetActiveChildWnd() { return dynamic_cast<CQNChildFrm*>(tabs_.GetActiveChildFrame()); }

void CMainFrame::SetLinkInfo(const CString&, const CString&, const CString& fxWindow) {
  uintptr_t value = 0;
  // The handle arrives as decimal text and reading stops at the first character that is no digit:
  // "1234" gives 0x4D2, "12x" gives 12, and an empty text gives null.
  for (const char* p = fxWindow.GetString(); *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uintptr_t>(*p - '0');
  g_fxWindow = reinterpret_cast<HWND>(value);
}

void CMainFrame::RemoveNoticeWindow(HWND window) { std::erase(noticeWindows_, window); }

namespace {
// Copies the port's text into a CString, so the result does not depend on the port's buffer. A
// missing port and an unknown value both give an empty string, which callers cannot tell apart.
CString PortInfo(QN2::QnPortWin* port, const char* key) {
  const char* value = port ? port->GetFeedInfo(key) : nullptr;
  return CString(value ? value : "");
}
}  // namespace

CString CMainFrame::GetUserCode() { return PortInfo(port_.get(), "usercode"); }
CString CMainFrame::GetUserId() { return PortInfo(port_.get(), "uid"); }
CString CMainFrame::GetUserPassword() { return PortInfo(port_.get(), "pw"); }
CString CMainFrame::GetForumUrl() { return PortInfo(port_.get(), "UserForumUrl"); }

void CMainFrame::EnsureWorkspace() {
  if (!tabs_.HasWorkspaces()) tabs_.SelectDefaultTab();
}

// ---- notices

LRESULT CMainFrame::OnNotice(WPARAM code, LPARAM value) {
  // Runs over a copy, so a change of noticeWindows_ during the loop cannot upset it. The other
  // windows are posted to first, because the handling below may close the frame.
  for (HWND window : std::vector<HWND>(noticeWindows_)) ::PostMessage(window, WM_QN_NOTICE, code, value);
  COrvaneApp* app = OrvaneApp();
  switch (code) {
    case QN2::QNM_SERVER_TIME: {
      CString text;
      // Formatted through double without decimals, the time prints as a whole number whatever the
      // width of LPARAM, exactly up to 2 to the power of 53.
      text.Format("%.0f", static_cast<double>(value));
      FnSetCommonData("OV_SYSTIME", text.GetString());
      statusBar_.SetServerTime(static_cast<int>(value));
      break;
    }
    case QN2::QNM_CONNECTED:
      if (app) app->SetConnected();
      SendConnectedToFx();
      break;
    case QN2::QNM_LOGIN_CANCELLED:
      if (app) app->SetLoginCancelled();
      // The link is told before the close is sent: SendMessage returns only when OnClose has run,
      // and by then the main window may be gone.
      FSendConnect(0);
      SendMessage(WM_CLOSE);
      break;
    case QN2::QNM_OFFLINE_SELECTED:
    case QN2::QNM_DISCONNECTED:
      if (app) app->SetOffline();
      statusBar_.SetOnline(0);
      break;
    default:
      break;
  }
  return 0;
}

std::list<std::string> CMainFrame::StrategyList() {
  std::list<std::string> names;
  try {
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : QN2::FileManager::GetInstance()->GetFileList(" where cls = 'msi'"))
      rows.emplace_back(row.begin(), row.end());
    // Rows compare column by column, so the names come out in ascending byte order and rows with
    // the same name are ordered by their later columns. Duplicate names are kept.
    std::sort(rows.begin(), rows.end());
    for (const auto& row : rows)
      if (!row.empty()) names.push_back(row.front());
  } catch (const QN2::QN2Error& e) {
    // The store failed part-way: the link gets no partial list.
    names.clear();
    FShowStrMsg("", MB_OK, e.what(), "");
    MessageBoxA(nullptr, e.what(), "", MB_OK);
  }
  return names;
}

void CMainFrame::SendConnectedToFx() {
  // The list is the link's before the logon goes: the FX client may ask
  // for it as soon as it is told, and the logon is sent from the link's
  // own thread, which may tell it before a later call here has run.
  const std::list<std::string> names = StrategyList();
  FSetStrategyList(&names);
  FSendConnect(1);
  // Lifts the block that ToggleOnline set before reconnecting. Clearing the flag with it lets the
  // next reconnect set a new one.
  FCannotAutoOrder(0);
  onlineBlock_ = FALSE;
  // Setting a timer id that already runs restarts it, so repeated connections still leave a single
  // watch.
  SetTimer(kTimerFxWatch, 10000);
  statusBar_.SetOnline(1);
}

// A record is four fields, each closed by a bar: class, name, action and a fourth that is read but
// not used. From "msi|Alpha|1|x|msi|Beta|2|y|" Alpha is added and Beta deleted. The last record
// may lack its closing bar, and fields missing from it count as empty.
void CMainFrame::ReadEditorRecords(const std::string& source) {
  // A text of exactly 256 bytes already counts as cut, so an unfinished last record in it is
  // dropped.
  const bool cut = source.size() >= kEditorTextMax;
  std::string text = source.substr(0, std::min(source.size(), kEditorTextMax));
  while (!text.empty()) {
    std::string fields[4];
    bool complete = true;
    for (std::string& field : fields) {
      const size_t bar = text.find('|');
      if (bar == std::string::npos) {
        field = text;
        text.clear();
        complete = false;
      } else {
        field = text.substr(0, bar);
        text.erase(0, bar + 1);
      }
    }
    // A record the 256-byte limit cut through is not a record the editor wrote.
    if (!complete && cut) break;
    // An empty class or name ends the reading altogether, whereas a record of another class is
    // skipped and the next one read.
    if (fields[0].empty() || fields[1].empty()) break;
    if (fields[0] != "msi") continue;
    // Actions 2 and 0 delete; any other value, an empty one included, adds.
    if (fields[2] == "2" || fields[2] == "0")
      FStgDelete(fields[1]);
    else
      FStgAdd(fields[1]);
  }
}

LRESULT CMainFrame::OnEditorVerified(WPARAM wParam, LPARAM lParam) {
  if (CObList* screens = FGetWinIFList())
    for (POSITION pos = screens->GetHeadPosition(); pos;)
      if (auto* screen = dynamic_cast<CWnd*>(screens->GetNext(pos)); screen && screen->m_hWnd)
        ::PostMessage(screen->m_hWnd, g_editorVerified, wParam, lParam);
  std::string text;
  if (auto memory = platform::SharedMemory::Open(kEditorMemory)) {
    if (void* view = memory->MapView()) {
      const char* bytes = static_cast<const char*>(view);
      const size_t limit = std::min<size_t>(memory->size(), kEditorMemorySize);
      // The memory need not hold a terminator, so the search for one is bounded by the mapping's
      // real size as well as by the text limit. If the mapping cannot be opened, the text stays
      // empty and no record is read.
      text.assign(bytes, strnlen(bytes, std::min(limit, kEditorTextMax + 1)));
      memory->UnmapView(view);
    }
  }
  ReadEditorRecords(text);
  return 0;
}

// ---- messages of the screens, the FX client and the toolkit

LRESULT CMainFrame::OnSymbolCount(WPARAM count, LPARAM) {
  // The status bar may not have a window when a count arrives. Without a port the maximum is shown
  // as 0.
  if (statusBar_.IsWindow()) statusBar_.SetSymbolCount(static_cast<int>(count), port_ ? port_->GetMaxSymbolCount() : 0);
  return 1;
}

// Returns what the FX client last reported through OnFxAutoOrder. The same value makes
// ToggleOnline refuse to reconnect while it is nonzero.
LRESULT CMainFrame::OnAutoOrderQuery(WPARAM, LPARAM) { return autoOrder_; }

LRESULT CMainFrame::OnFxShutdown(WPARAM wParam, LPARAM) {
  // The FX client ends, and the servers often with it before the close
  // below asks its question: the feed keeps a loss from now on (a box told
  // then would stand behind the question and outlive the main window).
  if (port_) port_->QueryData("ExitPending", "1");
  if (wParam == 1) {
    // Either reason makes the close a forced one; 2 marks the double login, 1 any other end of the
    // FX client. OnClose hands the value on to the tabs.
    shutdownReason_ = 2;
    WriteStartLog("Received UM_SHUTDOWN(doubleLogin)");
  } else {
    shutdownReason_ = 1;
    WriteStartLog("Received UM_SHUTDOWN");
  }
  // The close runs from the timer, so the sender has its answer at once and does not wait while
  // the frame closes.
  SetTimer(kTimerShutdown, 1000);
  return 1;
}

LRESULT CMainFrame::OnFxAutoOrder(WPARAM wParam, LPARAM) {
  autoOrder_ = static_cast<int>(wParam);
  FStrLog(2, "LirkZIZ", "AutoOrder ON/Off = %d", autoOrder_);
  return 1;
}

// The new-window, tools and toolbar-list placeholders of the drop-downs; on
// a toolbar those ids stay plain buttons of their commands. The recent
// workspaces list shows the recent workspace files.
LRESULT CMainFrame::OnCreateControl(WPARAM, LPARAM lParam) {
  auto* create = reinterpret_cast<XTP_COMMANDBARS_CREATECONTROL*>(lParam);
  if (!create) return FALSE;
  switch (create->nID) {
    case 33103:
      if (!create->bToolBar) create->pControl = new CQNControlNewWindowList;
      // TRUE goes back exactly when pControl was filled in, and the same holds for the three cases
      // that follow.
      return !create->bToolBar;
    case 33155:
      if (!create->bToolBar) create->pControl = new CQNControlToolButtons;
      return !create->bToolBar;
    case 59392:
      if (!create->bToolBar) create->pControl = new CQNControlToolbarList;
      return !create->bToolBar;
    case 57616:
      if (!create->bToolBar) create->pControl = new CQNControlRecentWorkspaceList;
      return !create->bToolBar;
    default:
      return QNResourceManager()->CreateControl(create);
  }
}

LRESULT CMainFrame::OnDockingPaneNotify(WPARAM code, LPARAM lParam) {
  if (code == XTP_DPN_SHOWWINDOW) {
    auto* pane = reinterpret_cast<CXTPDockingPane*>(lParam);
    if (!pane || pane->GetID() != kShortcutPane || pane->GetChild()) return 0;
    // The shortcut bar's widget may be gone by the time the pane is shown again; it is then built
    // anew with the same style and id before it is attached. A pane that already has a child never
    // gets this far.
    if (!outBar_.GetWidget() && !outBar_.Create(0x340, FrameWidget(this), kShortcutBarId, m_hWnd)) return 0;
    pane->Attach(outBar_.GetWidget());
    return 1;
  }
  if (code == XTP_DPN_ACTION) {
    auto* action = reinterpret_cast<XTP_DOCKINGPANE_ACTION*>(lParam);
    if (!action || !action->pPane || action->pPane->GetID() != kShortcutPane) return 0;
    if (action->action != xtpPaneActionDocking && action->action != xtpPaneActionDocked) return 0;
    // Cancelling these two directions keeps the shortcut pane at the left or right edge. Both the
    // docking and the docked action are checked, and 1 is returned whether or not the move was
    // cancelled.
    if (action->dockDirection == xtpPaneDockTop || action->dockDirection == xtpPaneDockBottom) action->bCancel = TRUE;
    return 1;
  }
  return 0;
}

LRESULT CMainFrame::OnOutbarNotify(WPARAM code, LPARAM lParam) {
  if (code != OBN_XT_ITEMCLICK) return 1;
  if (auto* info = reinterpret_cast<XT_OUTBAR_INFO*>(lParam)) outBar_.OnShortcutClick(info->nIndex);
  return 0;
}

LRESULT CMainFrame::OnCallScreenWnd(WPARAM wParam, LPARAM) {
  auto* request = reinterpret_cast<CallScreenWndParam*>(wParam);
  if (!request || request->multiCreatable == 0) return 0;
  // A module listed in the menu configuration is launched by its code, and the request's parent
  // and create mode are not used. One that is not listed is created directly from its DLL name
  // with both. Either way the new object's pointer is the message's result.
  const CString code = CQNMenuConfig::Instance()->FindRecordFieldByModule(request->dllName, CQNMenuConfig::kCode);
  if (!code.IsEmpty())
    return reinterpret_cast<LRESULT>(
        CQNMenuConfig::Instance()->LaunchScreen(std::atoi(code.GetString()), request->initMap, SW_SHOWNORMAL));
  return reinterpret_cast<LRESULT>(
      FCreateWndObject(request->dllName, request->parent, request->createMode, request->initMap, 1, 5));
}

// A screen changed its symbol: the other screens of the current workspace
// get it (each screen follows only its own link group). The sender must be
// a live screen of the registry; anything else is not read.
LRESULT CMainFrame::OnNotifyChangeSymbol(WPARAM wParam, LPARAM lParam) {
  CObList* screens = FGetWinIFList();
  for (POSITION pos = screens ? screens->GetHeadPosition() : nullptr; pos;) {
    auto* source = dynamic_cast<CQNBaseDlg*>(screens->GetNext(pos));
    if (!source || reinterpret_cast<WPARAM>(source) != wParam) continue;
    tabs_.BroadcastSymbolChange(source, source->LastChangedSymbol(), lParam);
    break;
  }
  return 1;
}

LRESULT CMainFrame::OnTickerLayout(WPARAM, LPARAM) {
  RecalcLayout();
  return 1;
}

LRESULT CMainFrame::OnToggleTickerDocking(WPARAM, LPARAM) {
  ticker_.ToggleDocking();
  return 1;
}

LRESULT CMainFrame::OnHideTicker(WPARAM, LPARAM) {
  ticker_.ShowTicker(FALSE);
  return 1;
}

LRESULT CMainFrame::OnIsTickerDocking(WPARAM, LPARAM) { return ticker_.IsHorzDocked() || ticker_.IsVertDocked(); }
LRESULT CMainFrame::OnIsTickerFloating(WPARAM, LPARAM) { return ticker_.IsFloating(); }

// ---- timers

void CMainFrame::OnTimer(UINT_PTR id) {
  CQNMainFrame::OnTimer(id);
  switch (id) {
    case kTimerWorkspace:
      // Leaves the timer running while the status dialog is up, so the question is asked again on
      // the next tick.
      if (port_ && port_->GetStatusDlgPointer()) return;
      KillTimer(id);
      RestoreOnStartup();
      break;
    case kTimerChecker:
      KillTimer(id);
      break;
    case kTimerFxWatch:
      // A null handle fails this test as well, so SetLinkInfo must have supplied the window before
      // the first tick, ten seconds after the connection. Otherwise the forced shutdown starts
      // here.
      if (!::IsWindow(g_fxWindow)) {
        KillTimer(kTimerFxWatch);
        if (port_) port_->QueryData("ExitPending", "1");
        shutdownReason_ = 1;
        SetTimer(kTimerShutdown, 1000);
      }
      break;
    case kTimerRestore:
      // Killed before the work, because the restore can put up a dialog whose message loop would
      // let the timer fire again.
      KillTimer(id);
      RestoreOnStartup();
      break;
    case kTimerShutdown:
      if (!IsWindowEnabled()) {
        // The start-up dialog would hold the frame disabled until answered
        // (nobody may be there): it is cancelled, the restore it asks for is
        // not made. Any other dialog is waited for.
        EndStartupDialog();
        // The timer is not killed on this path; the next tick tries the close again once the frame
        // is enabled.
        return;
      }
      // OnClose may ask a question and pump messages, so the timer must be off before it is
      // called. OnClose sets it again when the tabs refuse a forced close.
      KillTimer(id);
      OnClose();
      break;
    default:
      break;
  }
}

// A shutdown requested before the start-up restore skips it: its dialog
// would hold the closing frame disabled. A restore a shutdown skipped or
// cut short leaves the saved list of open workspaces as it was.
void CMainFrame::RestoreOnStartup() {
  if (shutdownReason_ || !tabs_.m_hWnd) return;
  tabs_.RestoreOnStartup(options_);
  // Checked a second time because a shutdown message can arrive while the start-up dialog waits.
  // The flag then stays set, and OnClose does not count the restore as done.
  if (!shutdownReason_) startupPending_ = FALSE;
}

// While the screen is locked a restore or maximise needs the password. A
// restore request (also from a second instance of the program) restores a
// minimised frame and otherwise brings it forward.
void CMainFrame::OnSysCommand(UINT id, LPARAM) {
  if (!PassLockedSysCommand(id)) return;
  // The system uses the low four bits of a system command for itself, so they are masked off
  // before comparing: 0xF122 still counts as SC_RESTORE, 0xF120.
  if ((id & 0xFFF0) == SC_RESTORE) {
    if (IsIconic())
      ShowWindow(SW_RESTORE);
    else
      BringWindowToTop();
    SetActiveWindow();
    return;
  }
  Default();
}

// ---- closing

BOOL CMainFrame::BusyBuildingData() {
  if (HWND builder = FindWindowA(nullptr, "__QNCFChecker_Main_Window__"))
    if (::SendMessage(builder, 0x1400, 0, 0) != 0) return TRUE;
  const CString module = CQNMenuConfig::Instance()->GetRecordField(9210, CQNMenuConfig::kModule);
  if (CQNBaseDlg* manager = module.IsEmpty() ? nullptr : FGetWndObject(module))
    if (manager->m_hWnd && manager->SendMessage(0x1400) != 0) return TRUE;
  return FALSE;
}

void CMainFrame::OnClose() {
  // A disabled frame has a modal dialog above it, and closing now would pull the owner from under
  // that dialog.
  if (!IsWindowEnabled()) return;
  if (BusyBuildingData()) {
    MessageBoxA(m_hWnd, LoadResourceString(251), GetApplicationTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  // From the save question on, the feed keeps a lost connection to itself:
  // its box would outlive the main window and hold the ending program until
  // someone answers it. A close called off announces the loss then.
  if (port_) port_->QueryData("ExitPending", "1");
  // The second argument is 1 only for a frame that was shown and whose start-up restore is
  // complete, so an interrupted start does not replace the saved list of workspaces. A false
  // result means the close does not go on now.
  if (!tabs_.Detach(shutdownReason_, shown_ && !startupPending_ ? 1 : 0)) {
    // A forced close goes on: its loss stays kept.
    if (port_ && !shutdownReason_) port_->QueryData("ExitPending", "0");
    // A forced close is tried again from the timer, never given up.
    if (shutdownReason_ && shown_) SetTimer(kTimerShutdown, 1000);
    return;
  }
  // From here on the close can no longer be called off. The layouts must be saved while the bars
  // and panes still exist, and the base class comes last because it takes the window down.
  FSendShutdown();
  if (shown_) {
    SaveCommandBars(CommandBarsKey());
    panes_.SaveState(DockingPanesKey().GetString());
  }
  options_.ShowStatusBar(statusBar_.IsVisible());
  if (COrvaneApp* app = OrvaneApp()) app->Logout();
  CQNMainFrame::OnClose();
}

void CMainFrame::OnDestroy() {
  // The application's message loop ends with its main window.
  CWinApp* app = AfxGetApp();
  // Taken before any teardown, so the answer does not depend on what the base class does to
  // m_pMainWnd on the way.
  const bool mainWindow = app && app->m_pMainWnd == this;
  progress_.reset();
  importDialog_.reset();
  // The ticker writes its files while its windows still stand.
  ticker_.DestroyTicker();
  CQNMainFrame::OnDestroy();
  // Ends only the connection; the port object itself lives until the destructor releases it.
  if (port_) port_->Disconnect();
  if (mainWindow) PostQuitMessage(0);
}

// ---- commands

CQNBaseDlg* CMainFrame::ActiveScreen() {
  CQNChildFrm* child = GetActiveChildWnd();
  return child ? child->GetScreen() : nullptr;
}

// A recent workspace opens (or its tab is selected); an entry whose file is
// gone leaves the list.
void CMainFrame::OnRecentWorkspace(UINT id) {
  // The message map lets ids 57616 to 57631 through, which gives indexes 0 to 15. An index without
  // an entry yields an empty path and is ignored.
  const int index = static_cast<int>(id) - 57616;
  const CString path = RecentWorkspaceFile(index);
  if (path.IsEmpty()) return;
  if (!tabs_.OpenWorkspace(path)) RemoveRecentWorkspaceFile(index);
}

void CMainFrame::OnMenuScreen(UINT id) {
  int code = -1;
  // An id the configuration cannot turn into a code is ignored.
  if (CQNMenuConfig::CommandIdToCode(id, code)) CQNMenuConfig::Instance()->LaunchScreen(code, nullptr, SW_SHOWNORMAL);
}

void CMainFrame::OnUpdateMenuScreen(CCmdUI* ui) { ui->Enable(TRUE); }

void CMainFrame::OnToggleShortcutBar() {
  CXTPDockingPane* pane = panes_.FindPane(kShortcutPane);
  if (!pane) return;
  if (pane->IsClosed())
    panes_.ShowPane(kShortcutPane);
  else
    panes_.ClosePane(kShortcutPane);
}

void CMainFrame::OnUpdateShortcutBar(CCmdUI* ui) {
  CXTPDockingPane* pane = panes_.FindPane(kShortcutPane);
  ui->SetCheck(pane && !pane->IsClosed());
}

void CMainFrame::OnToggleTickerBar() {
  ticker_.ShowTicker(!ticker_.IsVisible());
  // The ticker takes space from the frame when docked, so the layout is worked out again after it
  // is shown or hidden.
  RecalcLayout();
}

void CMainFrame::OnUpdateTickerBar(CCmdUI* ui) { ui->SetCheck(ticker_.IsWindow() && ticker_.IsVisible()); }

void CMainFrame::OnToggleTitleBar() {
  CQNWinIFManager::Instance()->TitleBarVisible(!CQNWinIFManager::Instance()->TitleBarVisible());
}

void CMainFrame::OnUpdateTitleBar(CCmdUI* ui) { ui->SetCheck(CQNWinIFManager::Instance()->TitleBarVisible()); }

void CMainFrame::OnUpdateWorkOffline(CCmdUI* ui) {
  // The text names what the command will do, not the present state: a connected port offers to
  // work offline.
  ui->SetText(FGetIdMsg(port_ && port_->IsConnected() ? "RAZU_MENUITEM_WORK_OFFLINE" : "RAZU_MENUITEM_WORK_ONLINE").c_str());
  ui->Enable(port_ != nullptr);
}

// One command works both ways. Going online is refused while automatic orders are on, and
// otherwise blocks them until the connection notice arrives. Going offline needs the user's
// consent first.
void CMainFrame::ToggleOnline() {
  if (!port_) return;
  if (!port_->IsConnected()) {
    if (autoOrder_) {
      MessageBoxA(m_hWnd, FGetIdMsg("MSBU_ERROR_AUTOORDER").c_str(), GetApplicationTitle(), MB_OK);
      return;
    }
    // One block of its own at a time: the connection's notice lifts one.
    if (!onlineBlock_) {
      FCannotAutoOrder(1);
      onlineBlock_ = TRUE;
    }
    port_->Reconnect(false);
    return;
  }
  if (MessageBoxA(m_hWnd, LoadResourceString(245), GetApplicationTitle(), MB_YESNO | MB_ICONQUESTION | 0x100) == IDYES)
    port_->Disconnect();
}

namespace {
void ToggleScreen(CQNBaseDlg* screen) {
  if (!screen || !screen->m_hWnd) return;
  if (screen->Visible()) {
    screen->ShowWnd(FALSE);
    return;
  }
  screen->ShowWnd(TRUE);
  // A screen shown inside a minimised owner would stay out of sight, so the owner is restored with
  // it. Hiding leaves the owner as it is.
  if (CWnd* owner = screen->OwnerWindow(); owner && owner->IsIconic()) owner->ShowWindow(SW_RESTORE);
}
}  // namespace

void CMainFrame::ToggleEventManager() { ToggleScreen(eventManager_); }
void CMainFrame::ToggleAlertManager() { ToggleScreen(alertManager_); }

void CMainFrame::OnUpdateAlertManager(CCmdUI* ui) {
  ui->Enable(alertManager_ != nullptr);
  ui->SetCheck(alertManager_ && alertManager_->Visible());
}

void CMainFrame::OnUpdateEventManager(CCmdUI* ui) {
  ui->Enable(eventManager_ != nullptr);
  ui->SetCheck(eventManager_ && eventManager_->Visible());
}

void CMainFrame::OnFeedCommand(UINT id) {
  if (!port_) return;
  static const char* const kVerbs[] = {"RefreshMaster", "SetupFeeder", "DisplayUserInfo"};
  // The message map passes only 33158 to 33160, so the index runs from 0 to 2 and matches the
  // table. A wider range there needs more verbs here.
  port_->QueryData(kVerbs[id - 33158], nullptr, nullptr);
  // The master's refresh shows nothing of its own: the status bar says it
  // was asked for.
  if (id == 33158) statusBar_.SetPaneText(0, FGetIdMsg("RAZU_STATUS_MASTER_REFRESHED"));
}

void CMainFrame::OnSaveWorkspace() {
  CWorkspaceMDIClient* workspace = tabs_.Current();
  if (!workspace || !tabs_.SaveCurrent()) return;
  // Reached only after a successful save; a failed or declined one leaves the status bar's text
  // alone.
  statusBar_.SetPaneText(0, qnlog::FillMessageText(FGetIdMsg("RAZU_STATUS_WORKSPACE_SAVED"), {workspace->GetName().str()}));
}

void CMainFrame::OnMdiCommand(UINT id) {
  if (!m_hWndMDIClient) return;
  if (id == 33152) ::SendMessage(m_hWndMDIClient, WM_MDITILE, 1, 0);
  if (id == 33153) ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0);
  if (id == 57649) ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
  if (id == 57650) ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMainFrame::OnUpdateHasWindows(CCmdUI* ui) { ui->Enable(tabs_.CurrentHasWindows()); }

// The class library's exit command closes the main window.
void CMainFrame::OnAppExit() { PostMessage(WM_CLOSE); }

void CMainFrame::OnCloseAllWindows() {
  if (tabs_.m_hWnd) tabs_.CloseCurrentWindows();
}

void CMainFrame::OnRefresh() {
  if (CQNBaseDlg* screen = ActiveScreen()) screen->Refresh();
}

// ---- alerts, events, child frames

void CMainFrame::DoBeginEvent() {
  if (m_hWnd) FlashWindowEx(14, 60, 0);
  if (statusBar_.IsWindow()) statusBar_.StartEventFlash();
}

void CMainFrame::DoEndEvent() {
  // Events and alerts share the frame's one flash, so the end of either stops it for both. Their
  // flashes in the status bar are separate and end one by one.
  FlashWindowEx(0, 0, 0);
  statusBar_.StopEventFlash();
}

void CMainFrame::DoBeginAlert() {
  if (m_hWnd) FlashWindowEx(14, 60, 0);
  if (statusBar_.IsWindow()) statusBar_.StartAlertFlash();
}

void CMainFrame::DoEndAlert() {
  FlashWindowEx(0, 0, 0);
  statusBar_.StopAlertFlash();
}

void CMainFrame::DoChildFramesTitleBarVisible(BOOL) {}

// Gives a child frame's menu the main menu's first five popups and then strips whatever is not a
// popup. The popups are not copied: the menu then holds the same handles as mainMenu_.
BOOL CMainFrame::DoModifyChildFrameMenu(CMenu* menu) {
  if (!menu) return FALSE;
  for (int i = 0; i < 5 && i < static_cast<int>(mainMenu_.GetMenuItemCount()); ++i) {
    CString text;
    mainMenu_.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    CMenu* sub = mainMenu_.GetSubMenu(i);
    if (!sub) continue;
    // The first two popups go to positions 0 and 1, ahead of the menu's own entries; the others
    // are asked for at position 20, behind the entries of a shorter menu.
    menu->InsertMenu(static_cast<UINT>(i < 2 ? i : 20), MF_BYPOSITION | MF_POPUP,
                     reinterpret_cast<UINT_PTR>(sub->m_hMenu), text);
  }
  // Runs backwards because each deletion moves the later entries down by one; going forwards would
  // skip the entry after each deleted one.
  for (int i = static_cast<int>(menu->GetMenuItemCount()) - 1; i >= 0; --i)
    if (!menu->GetSubMenu(i)) menu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
  return 1;
}
