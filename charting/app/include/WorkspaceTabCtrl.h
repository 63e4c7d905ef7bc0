#pragma once
// The workspace tab bar as the shell uses it, and the start-up options.
//
// This build keeps one workspace: the frame's MDI client, subclassed with
// the tabs' CMDIClientWnd. The tab strip takes no room and restoring or
// saving workspaces does nothing, until the workspace screens exist.
#include <memory>

#include "MDIClientWnd.h"
#include "platform/mfc/wnd.h"

class CMDIFrameWnd;
class CQNChildFrm;
class CQNMainFrame;

class CWorkspaceTabCtrl : public CWnd {
 public:
  static constexpr UINT kControlId = 12320;

  CWorkspaceTabCtrl();
  ~CWorkspaceTabCtrl() override;

  // The tabs' window (a hidden child of the frame) and their MDI client in
  // place of the frame's.
  BOOL Create(CQNMainFrame* frame);
  // Closes every window of every workspace; the frame's own MDI client
  // comes back. FALSE when the user cancelled (never here).
  BOOL CloseAllWorkspaces(int shown, int mode);
  void SelectDefaultTab() { hasWorkspace_ = TRUE; }
  BOOL HasWorkspaces() const { return hasWorkspace_; }
  BOOL CurrentHasWindows() const;
  CQNChildFrm* GetActiveChildFrame() const;
  void CloseAllWindows();
  void TakeTabRoom(RECT*) const {}
  void PlaceCurrentWorkspace() {}
  void RestoreStartupWorkspace() {}
  CMDIClientWnd* Client() const { return client_.get(); }

 private:
  CQNMainFrame* frame_ = nullptr;
  std::unique_ptr<CMDIClientWnd> client_;
  BOOL hasWorkspace_ = TRUE;
};

// The start-up options in section "Workspace" of the application profile,
// read when made and written back when destroyed.
class CStartupOptions {
 public:
  CStartupOptions();
  ~CStartupOptions();
  int StartupOption() const { return startup_; }
  void StartupOption(int option) { startup_ = option; }
  BOOL ShowStartupDlg() const { return showDialog_; }
  void ShowStartupDlg(BOOL show) { showDialog_ = show; }
  BOOL ShowStatusBar() const { return statusBar_; }
  void ShowStatusBar(BOOL show) { statusBar_ = show; }
  BOOL ShowTitleBar() const { return titleBar_; }
  void ShowTitleBar(BOOL show) { titleBar_ = show; }

 private:
  int startup_ = 0;
  BOOL showDialog_ = TRUE;
  BOOL statusBar_ = TRUE;
  BOOL titleBar_ = TRUE;
};
