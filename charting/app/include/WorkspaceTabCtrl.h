#pragma once
// The workspace tab bar along the bottom of the MDI area: one tab per open
// workspace, each owning a workspace window (CWorkspaceMDIClient). Selecting
// a tab makes its window the main frame's MDI client. The bar carries every
// workspace operation of the shell's menus: new, open, save, save as, save
// all, close, close all, the arrangements of the current workspace, the
// title-bar switch, the symbol link between screens, the close of the main
// window with its save prompts, and the restore at start-up.
#include <memory>
#include <vector>

#include "MDIClientWnd.h"
#include "StartupOptions.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

class CMDIChildWnd;
class CMainFrame;
class CQNMainFrame;
class CWorkspaceMDIClient;
class CXTPTabCtrl;

class CWorkspaceTabCtrl : public CWnd {
 public:
  static constexpr UINT kControlId = 12320;

  CWorkspaceTabCtrl();
  ~CWorkspaceTabCtrl() override;

  // The tab window (a child of the frame) and the subclassed MDI area; 0
  // when a step fails.
  BOOL Create(CQNMainFrame* frame);
  // Closes every workspace (CloseAll) and gives the frame its MDI client
  // back; 0 when the user cancelled.
  BOOL Detach(int closeMode, BOOL hideAndSave);

  CWorkspaceMDIClient* AddWorkspace(const CString& name);
  void SelectDefaultTab();
  void ActivateWorkspace(CWorkspaceMDIClient* workspace);
  int RemoveWorkspace(CWorkspaceMDIClient* workspace);
  void RemoveAll();
  int FindByPath(const CString& path, BOOL select);
  CWorkspaceMDIClient* OpenWorkspaceFile(const CString& path, BOOL show);
  int OpenWorkspace(const CString& path);
  int SaveWorkspace(CWorkspaceMDIClient* workspace, BOOL saveAs);
  int SaveCurrent();
  int SaveCurrentAs();
  int SaveAll();
  int CloseCurrent();
  int CloseAll(int closeMode, BOOL hideAndSave);
  void CloseCurrentWindows();
  void TileCurrentHorizontally();
  void TileCurrentVertically();
  void SetTitleBarsVisible(BOOL visible);
  void BroadcastSymbolChange(CWnd* source, const CString& symbol, LPARAM lParam);
  CMDIChildWnd* GetActiveChildFrame() const;
  BOOL HasWorkspaces() const { return !workspaces_.empty(); }
  BOOL CurrentHasWindows() const;
  void GetPathList(CStringList& list) const;
  void GetCurrentPath(CString& text) const;
  // Cuts the tab strip from the rectangle offered to the MDI area.
  void AdjustLayout(RECT* rect);
  void OnMdiAreaMoved();
  void BeginRename(int index);

  // The start-up restore the options ask for; 1 when it ran to its end.
  int RestoreOnStartup(CStartupOptions& options);
  // Writes "WorkspaceState.Dat"; 1 on success.
  int SaveState();

  // For the workspace windows.
  CMainFrame* MainFrame() const { return mainFrame_; }
  CMDIClientWnd* Area() const { return area_.get(); }
  void OnCaptionChanged(CWorkspaceMDIClient* workspace);

  CWorkspaceMDIClient* Current() const { return current_; }
  int GetCount() const { return static_cast<int>(workspaces_.size()); }
  CWorkspaceMDIClient* GetWorkspace(int index) const;
  int IndexOf(const CWorkspaceMDIClient* workspace) const;
  int GetCurSel() const;
  void SetCurSel(int index);
  // The colour of the tab of the workspace with this serial (0x00BBGGRR).
  static COLORREF TabColor(int serial);
  BOOL Busy() const { return busy_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Reposition();
  void OnSelected(int index);
  CString StatePath() const;

  CMainFrame* mainFrame_ = nullptr;
  std::unique_ptr<CMDIClientWnd> area_;
  CWorkspaceMDIClient* current_ = nullptr;
  BOOL busy_ = FALSE;
  std::vector<CWorkspaceMDIClient*> workspaces_;  // owned; tab order
  std::unique_ptr<CXTPTabCtrl> tabs_;
  bool selecting_ = false;
};

// The start-up dialog and the workspace save prompt of the shell, as the
// workspace code runs them (dialog results IDOK/IDCANCEL and 1004-1008).
int RunStartupDialog(CStartupOptions& options, CWnd* parent);
// Cancels the start-up dialog when one is up (the program is shutting down).
void EndStartupDialog();
int RunWorkspaceSaveDialog(const CString& name, int closeMode, BOOL allowAll, CWnd* parent);
