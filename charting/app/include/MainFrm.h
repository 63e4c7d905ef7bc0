#pragma once
#include <map>
// The main frame of the strategy-charting program: the master port to the
// data agent with the feed plug-in, the command bars, status bar, shortcut
// bar, ticker bar, workspace tabs and the two hidden manager screens; the
// agent's notices, the link to the FX client and the closing path.
#include "TickerWindows.h"
// The ticker's engine headers come before the frame's Qt.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "QNMainFrame.h"
#include "QNOutBarCtrl.h"
#include "QNShellWidgets.h"
#include "QNStatusBar.h"
#include "WorkspaceTabCtrl.h"
#include "platform/mfc/menu.h"
#include "platform/toolkit/docking.h"

namespace QN2 {
class QnPortWin;
}
class CQNBaseDlg;
class CProgressWnd;
class CStrategyImportDlg;
class CXTPCustomizeCategoryPage;

// Messages of the frame.
constexpr UINT WM_QN_NOTICE = 0x8ADE;        // the port's notices: wParam code, lParam value
constexpr UINT WM_QN_SYMBOLCOUNT = 0x8ADF;   // chart screens: the symbol count
constexpr UINT WM_QN_AUTOORDER = 0x8AE2;     // answer: the auto-order flag
constexpr UINT WM_QN_FX_SHUTDOWN = 0x2023;   // from the FX client; also the timer of the closing retry
constexpr UINT WM_QN_FX_AUTOORDER = 0x2071;
// From the strategy export and import: progress (wParam 1 with a CString*,
// 2 at the end), the window told of added strategies, and the notice for it.
constexpr UINT WM_QN_TRANSFER_PROGRESS = 0x2073;
constexpr UINT WM_QN_TRANSFER_TARGET = 0x2074;
constexpr UINT WM_QN_TRANSFER_NOTICE = 0x2075;
constexpr UINT kShortcutPane = 432;
constexpr UINT kShortcutBarId = 442;
constexpr UINT kTickerBarId = 433;

// The feed plug-in the frame registers with the agent.
inline constexpr const char* kFeedModule = "hvfeed.dll";

class CMainFrame : public CQNMainFrame {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  BOOL ShowWindowEX(int showCommand) override;
  BOOL HasResourceID(UINT id) override;
  CQNChildFrm* GetActiveChildWnd() override;

  void SetLinkInfo(const CString& userId, const CString& sessionId, const CString& fxWindow);
  void AddNoticeWindow(HWND window) { noticeWindows_.push_back(window); }
  void RemoveNoticeWindow(HWND window);
  CString GetUserCode();
  CString GetUserId();
  CString GetUserPassword();
  CString GetForumUrl();
  void EnsureWorkspace();
  int OpenWorkspace(const CString& path) { return tabs_.OpenWorkspace(path); }
  void ToggleEventManager();
  void ToggleAlertManager();
  void ToggleOnline();
  // The online manual's address (a profile setting) and opening a web
  // address with the shell; FALSE for anything but http and https.
  static CString GetManualUrl();
  BOOL OpenWebAddress(const CString& address);
  // Opens a help address, or tells the user that it could not be opened.
  void OpenHelpAddress(const CString& address);
  // The web address of the forum page the feed names: the feed gives the
  // forms server's host (and port) followed by the page's path, and that
  // server is reached over HTTP, as the sign-up dialog reaches it; an
  // address with a scheme of its own stays as it is.
  static CString ForumAddress(const CString& fromFeed);
  // Where the whole window's picture of width x height goes on a page of
  // pageWidth x pageHeight device pixels; empty when nothing prints.
  static CRect PrintTarget(int width, int height, int pageWidth, int pageHeight);
  // The command categories of the customisation pages: the top-level
  // entries of the active child frame's menu (else the main menu), the
  // tools entry with the tool screens, import, export and the active
  // screen's tools.
  void AddCustomizeCategories(CXTPCustomizeCategoryPage* page);

  // Parts the tests look at.
  QN2::QnPortWin* Port() const { return port_.get(); }
  CQNStatusBar& StatusBar() { return statusBar_; }
  CQNOutBarCtrl& ShortcutBar() { return outBar_; }
  CQNTickerControlbar& TickerBar() { return ticker_; }
  CWorkspaceTabCtrl& WorkspaceTabs() { return tabs_; }
  CXTPDockingPaneManager& PaneManager() { return panes_; }
  CQNBaseDlg* EventManager() const { return eventManager_; }
  CQNBaseDlg* AlertManager() const { return alertManager_; }
  int ShutdownReason() const { return shutdownReason_; }
  int AutoOrder() const { return autoOrder_; }
  BOOL Shown() const { return shown_; }
  BOOL Locked() const { return locked_; }
  BOOL FullScreen() const { return fullScreen_; }
  // The online switch's own block of automatic ordering is outstanding.
  BOOL OnlineBlockPending() const { return onlineBlock_; }
  // The export or import progress window for `count` files with its first
  // line; the one before goes first.
  void OpenProgressWindow(int count, const char* format);
  CProgressWnd* ProgressWindow() const { return progress_.get(); }
  CStrategyImportDlg* ImportDialog() const { return importDialog_.get(); }
  HWND TransferTarget() const { return transferTarget_; }
  CStartupOptions& StartupOptions() { return options_; }
  const std::vector<HWND>& NoticeWindows() const { return noticeWindows_; }
  // The strategy list for the FX client: the names of the strategy modules
  // of the formula store, in order.
  static std::list<std::string> StrategyList();
  // The editor's records of verified formulas in `text` (at most the
  // first 256 bytes count) handed to the link as additions and deletions.
  static void ReadEditorRecords(const std::string& text);

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnClose();
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  void OnSysCommand(UINT id, LPARAM lParam);
  LRESULT OnNotice(WPARAM code, LPARAM value);
  LRESULT OnSymbolCount(WPARAM count, LPARAM);
  LRESULT OnAutoOrderQuery(WPARAM, LPARAM);
  LRESULT OnFxShutdown(WPARAM wParam, LPARAM);
  LRESULT OnFxAutoOrder(WPARAM wParam, LPARAM);
  LRESULT OnCreateControl(WPARAM, LPARAM lParam);
  LRESULT OnDockingPaneNotify(WPARAM code, LPARAM lParam);
  LRESULT OnOutbarNotify(WPARAM code, LPARAM lParam);
  LRESULT OnCallScreenWnd(WPARAM wParam, LPARAM);
  LRESULT OnNotifyChangeSymbol(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditorVerified(WPARAM wParam, LPARAM lParam);
  LRESULT OnTickerLayout(WPARAM, LPARAM);
  LRESULT OnToggleTickerDocking(WPARAM, LPARAM);
  LRESULT OnHideTicker(WPARAM, LPARAM);
  LRESULT OnIsTickerDocking(WPARAM, LPARAM);
  LRESULT OnIsTickerFloating(WPARAM, LPARAM);
  void OnMenuScreen(UINT id);
  void OnRecentWorkspace(UINT id);
  void OnUpdateMenuScreen(CCmdUI* ui);
  void OnToggleShortcutBar();
  void OnUpdateShortcutBar(CCmdUI* ui);
  void OnToggleTickerBar();
  void OnUpdateTickerBar(CCmdUI* ui);
  void OnToggleTitleBar();
  void OnUpdateTitleBar(CCmdUI* ui);
  void OnWorkOffline() { ToggleOnline(); }
  void OnUpdateWorkOffline(CCmdUI* ui);
  void OnAlertManager() { ToggleAlertManager(); }
  void OnUpdateAlertManager(CCmdUI* ui);
  void OnEventManager() { ToggleEventManager(); }
  void OnUpdateEventManager(CCmdUI* ui);
  void OnFeedCommand(UINT id);
  void OnMdiCommand(UINT id);
  void OnUpdateHasWindows(CCmdUI* ui);
  void OnCloseAllWindows();
  void OnAppExit();
  void OnRefresh();
  void OnUpdateEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
  void OnScreenLock();
  void OnFullScreen();
  void OnDesktopPreference();
  void OnMailAddress();
  void OnDuplicate();
  void OnUpdateHasActiveChild(CCmdUI* ui);
  void OnUpdateHasWorkspaces(CCmdUI* ui);
  void OnScreenHelp();
  void OnUpdateScreenHelp(CCmdUI* ui);
  void OnHelpManual();
  void OnUserForum();
  void OnPrintWhole();
  void OnNewWorkspace() { tabs_.SelectDefaultTab(); }
  void OnCloseAllWorkspaces() { tabs_.CloseAll(0, 0); }
  void OnCloseWorkspace() { tabs_.CloseCurrent(); }
  void OnSaveAllWorkspaces() { tabs_.SaveAll(); }
  void OnSaveWorkspaceAs() { tabs_.SaveCurrentAs(); }
  // A saved workspace is told in the status bar.
  void OnSaveWorkspace();
  void OnTileOneAboveTheOther() { tabs_.TileCurrentHorizontally(); }
  void OnTileSideBySide() { tabs_.TileCurrentVertically(); }
  void OnAbout();
  void OnOpenWorkspace() { OpenWorkspace(""); }
  void OnNewWindow();
  void OnUpdateNewWindow(CCmdUI* ui);
  void OnUpdateToolsList(CCmdUI* ui);
  void FillToolsMenu(CMenu* tools);
  LRESULT OnInitPopup(WPARAM menu, LPARAM lParam);
  void OnWindowList();
  LRESULT OnTransferProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnTransferTarget(WPARAM wParam, LPARAM);
  LRESULT OnTransferNotice(WPARAM wParam, LPARAM lParam);
  void OnStrategyExport();
  void OnStrategyImport();
  LRESULT OnImportDone(WPARAM wParam, LPARAM);
  void OnPictureSave();
  void OnCustomize();
  void OnUpdatePictureSave(CCmdUI* ui);
  void DoBeginEvent() override;
  void DoEndEvent() override;
  void DoBeginAlert() override;
  void DoEndAlert() override;
  void DoChildFramesTitleBarVisible(BOOL show) override;
  BOOL DoModifyChildFrameMenu(CMenu* menu) override;
  DECLARE_MESSAGE_MAP()

 private:
  // Where the tools placeholder of a plain drop-down gave way to its list
  // at the last opening, and how many items the list took: the next
  // opening puts the placeholder back in their place, so that the list is
  // made afresh for the screen then active.
  struct ToolsListed {
    UINT at = 0, count = 0;
    CString text;  // the placeholder's own
  };
  std::map<HMENU, ToolsListed> toolsListed_;
  void FirstShow();
  void LoadFrameToolbars();
  void SendConnectedToFx();
  void RestoreOnStartup();
  BOOL BusyBuildingData();
  CQNBaseDlg* ActiveScreen();
  // FALSE: the system command is dropped (locked, and no password given).
  BOOL PassLockedSysCommand(UINT id);

  std::unique_ptr<QN2::QnPortWin> port_;
  CXTPDockingPaneManager panes_;
  CQNOutBarCtrl outBar_;
  CQNStatusBar statusBar_;
  CQNTickerControlbar ticker_;
  CWorkspaceTabCtrl tabs_;
  BOOL locked_ = FALSE;
  CString lockPassword_;
  BOOL fullScreen_ = FALSE;
  BOOL onlineBlock_ = FALSE;
  std::unique_ptr<CProgressWnd> progress_;
  std::unique_ptr<CStrategyImportDlg> importDialog_;
  HWND transferTarget_ = nullptr;
  WINDOWPLACEMENT savedPlacement_{};
  BOOL shown_ = FALSE;
  CStartupOptions options_;
  std::vector<HWND> noticeWindows_;
  CMenu mainMenu_;
  CQNBaseDlg* eventManager_ = nullptr;
  CQNBaseDlg* alertManager_ = nullptr;
  int shutdownReason_ = 0;
  // Shown, but the start-up workspaces are not restored yet.
  BOOL startupPending_ = FALSE;
  int autoOrder_ = 0;
};

// The FX client's main window, as the start argument named it.
HWND FxWindow();
