#pragma once
// One workspace: an MDI client window of its own, laid over the main
// frame's MDI area while its tab is current. Every child frame opened while
// the workspace is current is made in it; it tracks them, arranges them,
// shows or hides their title bars, passes a symbol change between its
// screens, and closes them all.
#include <utility>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

class CMainFrame;
class CQNChildFrm;
class CMDIChildWnd;
class CWorkspaceTabCtrl;

class CWorkspaceMDIClient : public CWnd {
  DECLARE_DYNAMIC(CWorkspaceMDIClient)

 public:
  explicit CWorkspaceMDIClient(CWorkspaceTabCtrl* tabs);
  ~CWorkspaceMDIClient() override;

  // The hidden client window over the MDI area; FALSE on failure.
  BOOL Create();
  // Destroys the window, then the object.
  void Destroy();
  BOOL DestroyWindow() override;

  CString GetName() const { return name_; }
  CString GetPath() const { return path_; }
  CString GetCaption() const { return caption_; }
  int GetSerial() const { return serial_; }
  // A text with any of \ / : * ? " < > | changes nothing.
  void Rename(const CString& text);
  BOOL IsModified();
  void SetModified(BOOL modified) { modified_ = modified; }
  BOOL ContainsWindow(HWND window) const;
  CMDIChildWnd* GetActiveChildFrame() const;
  const std::vector<HWND>& ChildFrames() const { return childFrames_; }

  void CloseAllWindows();
  void BroadcastSymbolChange(CWnd* source, const CString& symbol, LPARAM lParam);
  // Frames stacked top to bottom at full width / side by side at full height.
  void TileHorizontally() { TileEqually(false); }
  void TileVertically() { TileEqually(true); }
  void SetTitleBarsVisible(BOOL visible);
  void RecordClientRect();
  int CountWindows(BOOL all) const;
  int CountMinimized() const;

  // Writes the workspace file; 1 on success (path and modified follow).
  int Save(const char* path);
  // Opens the file's screens in this workspace; 1 on success.
  int Load(const char* path);

  RECT SavedClientRect() const { return savedClientRect_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void TileEqually(bool sideBySide);
  LRESULT ArrangeWithTitleBars(UINT message, WPARAM wParam, LPARAM lParam);
  RECT AreaClientRect() const;
  std::vector<CQNChildFrm*> Frames() const;
  void RecordPlaces();
  BOOL PlacesChanged() const;

  CWorkspaceTabCtrl* tabs_;
  CMainFrame* mainFrame_;
  std::vector<HWND> childFrames_;
  CString name_, path_, caption_;
  BOOL modified_ = FALSE;
  // The frames' places as last saved or loaded (or as the area's resize
  // left them since).
  std::vector<std::pair<HWND, WINDOWPLACEMENT>> places_;
  int serial_ = 0;
  RECT savedClientRect_{};
  BOOL inSizeMove_ = FALSE;
  RECT sizeMoveStartRect_{}, sizeMoveEndRect_{};
};
