#pragma once
// The window manager, the screen registry and the framework's registered
// window messages.
#include <map>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

class CQNBaseDlg;
class CWnd;
class CMenu;
class CMultiDocTemplate;
class CXTPControlButton;
struct HACCEL__;
using HACCEL = HACCEL__*;

// What "CallScreenWnd" carries in wParam, valid for the synchronous send.
struct CallScreenWndParam {
  CString dllName;  // not normalised
  UINT createMode = 0;
  CMapStringToString* initMap = nullptr;
  int multiCreatable = 0;
  CWnd* parent = nullptr;
};

// The screen library entry, exported as "DlgDllLoad": makes the library's
// screen with the parent and CreateWnd (create mode, init map, show
// command), or deletes it and returns null. The registry always passes a
// map holding "DllNameKey" with the normalised library name.
extern "C" {
typedef CQNBaseDlg* (*DlgDllLoadFn)(CWnd* parent, UINT createMode, CMapStringToString* initMap, UINT showCommand);
}

class CQNWinIFManager {
 public:
  virtual ~CQNWinIFManager();
  CQNWinIFManager(const CQNWinIFManager&) = delete;
  CQNWinIFManager& operator=(const CQNWinIFManager&) = delete;

  // The process's manager, made on first use.
  static CQNWinIFManager* Instance();

  void HomePathName(const CString& folder) { home_ = folder; }
  CString HomePathName() const { return home_; }
  // home\Bin, home\Data, ...; the ones marked in the table of the class
  // comment create their last folder level when nothing of that name
  // exists (no parent is created, failures are ignored).
  CString PathName_Bin() const;
  CString PathName_Data() const;
  CString PathName_Data_Ticker() const;  // created
  CString PathName_Help() const;         // created
  CString PathName_User() const;         // created
  CString PathName_User_Workspace() const;
  CString PathName_User_State() const;
  CString PathName_User_Ticker() const;
  CString PathName_User_Image() const;

  void ProgrameName(const CString& name) { program_ = name; }
  CString ProgrameName() const { return program_; }
  void InitialWebSite(const CString& address) { webSite_ = address; }
  CString InitialWebSite() const { return webSite_; }

  BOOL TitleBarVisible() const { return titleBarVisible_; }
  // Stores the setting and hands it to the main frame when it is a
  // CQNMainFrame (which applies it to the open child frames).
  void TitleBarVisible(BOOL visible);

  // Sends "CallScreenWnd" to the thread's main window; null without one.
  CQNBaseDlg* CallScreenWnd(CString dllName, CWnd* parent, UINT createMode, CMapStringToString* initMap,
                            int multiCreatable);
  // The shell swapped its visible MDI client; nothing reacts to it.
  void OnWorkspaceExchanged(HWND oldClient, HWND newClient);

  // Copies menu items: into the bar of a command-bar button, or to the end
  // of another menu. FALSE for a missing menu.
  BOOL LoadMenuA(CXTPControlButton* button, CMenu* menu);
  BOOL LoadMenuA(CMenu* target, CMenu* source);

  // The window animation of minimise and restore (kept as a setting: no
  // animation exists here); returns the previous state.
  BOOL SetAnimation(BOOL animate);
  void ShowWinNoAnimate(HWND window, int showCommand);

  void AddDllNameToDockTemplate(const CString& dllName, CMultiDocTemplate* docTemplate);
  BOOL IsLoadedDocTemplateDllName(const CString& dllName, CMultiDocTemplate*& docTemplate);

 private:
  CQNWinIFManager() = default;
  CString PathName(const CString& base, const CString& name, BOOL create) const;

  CString home_;
  CString program_;
  CString webSite_;
  BOOL titleBarVisible_ = TRUE;
  std::map<CString, CMultiDocTemplate*> templates_;  // byte order of the names
  BOOL animate_ = TRUE;
};

// The screen registry. Names are normalised (trailing white space removed,
// upper case); screens of create mode 1 are never found by name.
int FRegWindow(CQNBaseDlg* screen);
int FUnRegWindow(CQNBaseDlg* screen);
CQNBaseDlg* FGetWndObject(CString dllName);
CQNBaseDlg* FCreateWndObject(CString dllName, CWnd* parent, UINT createMode, CMapStringToString* initMap,
                             int multiCreatable, UINT showCommand);
int FDestroyWndObject(CString dllName);
CObList* FGetWinIFList();

// Appends the entries of `added` to `table` (which may be null) and puts
// the new table in its place; false, with `table` unchanged, when `added`
// is empty or invalid or the new table cannot be made.
bool FMergeAccelerator(HACCEL& table, HACCEL added);

// The framework's registered window messages, the same numbers in every
// library of the process.
namespace qnwinif {
UINT NotifyChangeSymbolMessage();    // "WINIF_NotifyChangeSymbol"
UINT ListenChangeSymbolMessage();    // "WINIF_ListenChangeSymbol"
UINT FrameActiveMessage();           // "FRAME_ACTIVE"
UINT CallScreenWndMessage();         // "CallScreenWnd"
UINT ChangedPositionChildFrameMessage();  // "ChangedPositionChildFrame"
UINT ClickHelpButtonMessage();       // "ClickHelpButton"
UINT ClickPinButtonMessage();        // "ClickPinButton"
UINT ClickScreencopyButtonMessage();  // "ClickScreencopyButton"

// The same numbers as variables, for message tables (read when a message
// is dispatched).
namespace detail {
extern const UINT frameActive;
extern const UINT listenChangeSymbol;
extern const UINT clickHelpButton;
extern const UINT clickPinButton;
extern const UINT clickScreencopyButton;
extern const UINT changedPositionChildFrame;
}  // namespace detail
}  // namespace qnwinif
