// The window manager and the framework's registered messages.
#include <sys/stat.h>

#include "QNWinIFManager.h"
#include "platform/path.h"
#include "platform/win.h"

CQNWinIFManager::~CQNWinIFManager() { templates_.clear(); }

CQNWinIFManager* CQNWinIFManager::Instance() {
  // Lives until the process ends; the templates it names belong to the
  // application's document manager.
  static CQNWinIFManager* manager = new CQNWinIFManager;
  return manager;
}

CString CQNWinIFManager::PathName(const CString& base, const CString& name, BOOL create) const {
  CString path;
  path.Format("%s\\%s", base.GetString(), name.GetString());
  if (create) {
    std::string native = platform::NativePath(path.str());
    struct stat info;
    if (::stat(native.c_str(), &info) != 0) ::mkdir(native.c_str(), 0755);
  }
  return path;
}

CString CQNWinIFManager::PathName_Bin() const { return PathName(home_, "Bin", FALSE); }
CString CQNWinIFManager::PathName_Data() const { return PathName(home_, "Data", FALSE); }
CString CQNWinIFManager::PathName_Data_Ticker() const { return PathName(PathName_Data(), "Ticker", TRUE); }
CString CQNWinIFManager::PathName_Help() const { return PathName(home_, "Help", TRUE); }
CString CQNWinIFManager::PathName_User() const { return PathName(home_, "User", TRUE); }
CString CQNWinIFManager::PathName_User_Workspace() const { return PathName(PathName_User(), "Workspace", TRUE); }
CString CQNWinIFManager::PathName_User_State() const { return PathName(PathName_User(), "State", TRUE); }
CString CQNWinIFManager::PathName_User_Ticker() const { return PathName(PathName_User(), "Ticker", TRUE); }
CString CQNWinIFManager::PathName_User_Image() const { return PathName(PathName_User(), "Image", TRUE); }

void CQNWinIFManager::TitleBarVisible(BOOL visible) { titleBarVisible_ = visible; }

CQNBaseDlg* CQNWinIFManager::CallScreenWnd(CString, CWnd*, UINT, CMapStringToString*, int) { return nullptr; }

void CQNWinIFManager::OnWorkspaceExchanged(HWND, HWND) {}

BOOL CQNWinIFManager::SetAnimation(BOOL animate) {
  BOOL previous = animate_;
  if (previous != animate) animate_ = animate;
  return previous;
}

void CQNWinIFManager::ShowWinNoAnimate(HWND, int) {}

void CQNWinIFManager::AddDllNameToDockTemplate(const CString& dllName, CMultiDocTemplate* docTemplate) {
  templates_[dllName] = docTemplate;
}

BOOL CQNWinIFManager::IsLoadedDocTemplateDllName(const CString& dllName, CMultiDocTemplate*& docTemplate) {
  auto it = templates_.find(dllName);
  if (it == templates_.end()) return FALSE;
  docTemplate = it->second;
  return TRUE;
}

namespace qnwinif {

// Registered at load time, so that every library of the process holds the
// same numbers before the first window exists.
namespace {
const UINT g_notifyChangeSymbol = RegisterWindowMessageA("WINIF_NotifyChangeSymbol");
const UINT g_listenChangeSymbol = RegisterWindowMessageA("WINIF_ListenChangeSymbol");
const UINT g_frameActive = RegisterWindowMessageA("FRAME_ACTIVE");
const UINT g_callScreenWnd = RegisterWindowMessageA("CallScreenWnd");
const UINT g_changedPosition = RegisterWindowMessageA("ChangedPositionChildFrame");
const UINT g_clickHelp = RegisterWindowMessageA("ClickHelpButton");
const UINT g_clickPin = RegisterWindowMessageA("ClickPinButton");
const UINT g_clickScreencopy = RegisterWindowMessageA("ClickScreencopyButton");
}  // namespace

UINT NotifyChangeSymbolMessage() { return g_notifyChangeSymbol; }
UINT ListenChangeSymbolMessage() { return g_listenChangeSymbol; }
UINT FrameActiveMessage() { return g_frameActive; }
UINT CallScreenWndMessage() { return g_callScreenWnd; }
UINT ChangedPositionChildFrameMessage() { return g_changedPosition; }
UINT ClickHelpButtonMessage() { return g_clickHelp; }
UINT ClickPinButtonMessage() { return g_clickPin; }
UINT ClickScreencopyButtonMessage() { return g_clickScreencopy; }

}  // namespace qnwinif
