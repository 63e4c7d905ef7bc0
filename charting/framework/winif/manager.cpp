// The window manager and the framework's registered messages.
#include <sys/stat.h>

#include "QNMainFrame.h"
#include "QNWinIFManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/toolkit/commandbars.h"
#include "platform/path.h"
#include "platform/win.h"

// Holds the process-wide settings of the framework and registers its window messages. Folder names
// are built from the home path on each call, so a changed home takes effect at once, and some
// calls create the folder they name. Requests for a screen travel as a synchronous message to the
// main window, and a title bar change goes to that same window. The template table stores pointers
// it does not own, so clearing it deletes no template.
CQNWinIFManager::~CQNWinIFManager() { templates_.clear(); }

CQNWinIFManager* CQNWinIFManager::Instance() {
  // Lives until the process ends; the templates it names belong to the
  // application's document manager.
  static CQNWinIFManager* manager = new CQNWinIFManager;
  return manager;
}

// Joins the two parts with a backslash and returns that Windows form; the native form serves only
// for the look at the disk and the creation of the folder. The path comes back even when the
// folder could not be made.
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
// PathName_Data does not create its folder, so Ticker can be made only where Data already exists.
CString CQNWinIFManager::PathName_Data_Ticker() const { return PathName(PathName_Data(), "Ticker", TRUE); }
CString CQNWinIFManager::PathName_Help() const { return PathName(home_, "Help", TRUE); }
CString CQNWinIFManager::PathName_User() const { return PathName(home_, "User", TRUE); }
// PathName_User runs first and creates the User folder, so the parent is there before the
// subfolder is made. The other User subfolders rely on the same order.
CString CQNWinIFManager::PathName_User_Workspace() const { return PathName(PathName_User(), "Workspace", TRUE); }
CString CQNWinIFManager::PathName_User_State() const { return PathName(PathName_User(), "State", TRUE); }
CString CQNWinIFManager::PathName_User_Ticker() const { return PathName(PathName_User(), "Ticker", TRUE); }
CString CQNWinIFManager::PathName_User_Image() const { return PathName(PathName_User(), "Image", TRUE); }

void CQNWinIFManager::TitleBarVisible(BOOL visible) {
  titleBarVisible_ = visible;
  // Without a main frame of this class the setting is only stored.
  if (auto* main = DYNAMIC_DOWNCAST(CQNMainFrame, AfxGetMainWnd())) main->ChildFramesTitleBarVisible(visible);
}

CQNBaseDlg* CQNWinIFManager::CallScreenWnd(CString dllName, CWnd* parent, UINT createMode, CMapStringToString* initMap,
                                           int multiCreatable) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->m_hWnd) return nullptr;
  // The parameter block lives on this stack frame and holds the caller's map pointer. That works
  // because SendMessage returns only after the handler is done; a posted message would find it
  // gone.
  CallScreenWndParam param{dllName, createMode, initMap, multiCreatable, parent};
  return reinterpret_cast<CQNBaseDlg*>(
      main->SendMessage(qnwinif::CallScreenWndMessage(), reinterpret_cast<WPARAM>(&param), 0));
}

void CQNWinIFManager::OnWorkspaceExchanged(HWND, HWND) {}

// The menu's items become controls after the button in the bar that holds
// it; separators and items without a command only start a group.
BOOL CQNWinIFManager::LoadMenuA(CXTPControlButton* button, CMenu* menu) {
  // A button that is not in a bar yet has no controls collection to add to, so it is refused like
  // a missing menu.
  if (!menu || !menu->m_hMenu || !button || !button->GetControls()) return FALSE;
  CXTPControls* controls = button->GetControls();
  bool group = true;  // the menu's first item begins a group
  for (UINT pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
    UINT state = menu->GetMenuState(pos, MF_BYPOSITION);
    UINT id = menu->GetMenuItemID(static_cast<int>(pos));
    if ((state & MF_SEPARATOR) || id == 0) {
      // Only a flag is kept, so several separators in a row start one group, and one at the end of
      // the menu adds nothing.
      group = true;
      continue;
    }
    CString text;
    menu->GetMenuString(pos, text, MF_BYPOSITION);
    CXTPControl* control = controls->Add(xtpControlButton, static_cast<int>(id));
    control->SetCaption(text.str());
    control->SetBeginGroup(group);
    control->SetChecked((state & MF_CHECKED) != 0);
    control->SetEnabled(!(state & MF_GRAYED));
    // Later items join this group until the next separator.
    group = false;
  }
  return TRUE;
}

BOOL CQNWinIFManager::LoadMenuA(CMenu* target, CMenu* source) {
  if (!source || !source->m_hMenu || !target) return FALSE;
  // Read once before the loop, so the number of passes stays fixed even if source and target are
  // the same menu.
  UINT count = source->GetMenuItemCount();
  for (UINT pos = 0; pos < count; ++pos) {
    UINT id = source->GetMenuItemID(static_cast<int>(pos));
    CString text;
    source->GetMenuString(id, text, MF_BYCOMMAND);
    UINT state = source->GetMenuState(id, MF_BYCOMMAND);
    target->AppendMenu(state, id, text);
  }
  return TRUE;
}

BOOL CQNWinIFManager::SetAnimation(BOOL animate) {
  BOOL previous = animate_;
  if (previous != animate) animate_ = animate;
  return previous;
}

void CQNWinIFManager::ShowWinNoAnimate(HWND window, int showCommand) {
  // The previous setting is put back afterwards, so a call made while animation is already off
  // leaves it off.
  BOOL previous = SetAnimation(FALSE);
  ::ShowWindow(window, showCommand);
  SetAnimation(previous);
}

void CQNWinIFManager::AddDllNameToDockTemplate(const CString& dllName, CMultiDocTemplate* docTemplate) {
  // The name is stored as given, without trimming or a change of case, so lookups need the same
  // spelling. Adding a name again replaces its template.
  templates_[dllName] = docTemplate;
}

BOOL CQNWinIFManager::IsLoadedDocTemplateDllName(const CString& dllName, CMultiDocTemplate*& docTemplate) {
  auto it = templates_.find(dllName);
  if (it == templates_.end()) return FALSE;
  // Written only on a match; on FALSE the caller's pointer keeps its old value.
  docTemplate = it->second;
  return TRUE;
}

namespace qnwinif {

// Each number is registered on first use; the load-time call below makes
// sure every library of the process has them before the first window.
#define QN_REGISTERED(function, name)                    \
  UINT function() {                                      \
    static const UINT message = RegisterWindowMessageA(name); \
    return message;                                      \
  }
QN_REGISTERED(NotifyChangeSymbolMessage, "WINIF_NotifyChangeSymbol")
QN_REGISTERED(ListenChangeSymbolMessage, "WINIF_ListenChangeSymbol")
QN_REGISTERED(FrameActiveMessage, "FRAME_ACTIVE")
QN_REGISTERED(CallScreenWndMessage, "CallScreenWnd")
QN_REGISTERED(ChangedPositionChildFrameMessage, "ChangedPositionChildFrame")
QN_REGISTERED(ClickHelpButtonMessage, "ClickHelpButton")
QN_REGISTERED(ClickPinButtonMessage, "ClickPinButton")
QN_REGISTERED(ClickScreencopyButtonMessage, "ClickScreencopyButton")
#undef QN_REGISTERED

namespace detail {
// Initialised through the functions, whose static numbers are made on first call, so these values
// do not depend on which source file's globals are set up first.
const UINT frameActive = FrameActiveMessage();
const UINT listenChangeSymbol = ListenChangeSymbolMessage();
const UINT clickHelpButton = ClickHelpButtonMessage();
const UINT clickPinButton = ClickPinButtonMessage();
const UINT clickScreencopyButton = ClickScreencopyButtonMessage();
const UINT changedPositionChildFrame = ChangedPositionChildFrameMessage();
}  // namespace detail

namespace {
// The initialiser runs while the library's globals are set up, and calling each function once is
// enough to register its number.
const bool g_registered = [] {
  for (UINT (*message)() : {NotifyChangeSymbolMessage, ListenChangeSymbolMessage, FrameActiveMessage,
                            CallScreenWndMessage, ChangedPositionChildFrameMessage, ClickHelpButtonMessage,
                            ClickPinButtonMessage, ClickScreencopyButtonMessage})
    message();
  return true;
}();
}  // namespace

}  // namespace qnwinif
