// The save-list dialog's own handlers: the folder list of the user's chart
// folder over a control, the pick of a file into the request, the refresh
// of the list, and the new-name dialog that saves the active chart under a
// checked name.
#include <cstdlib>
#include <string>
#include <vector>

#include "DirList.h"
#include "HandlerCommon.h"
#include "SaveList.h"
#include "platform/folder.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace scrchart;
using zb_ctl::Held;

constexpr int kPickMessage = 9145;
constexpr intptr_t kPickWParam = 100;

// The user's chart folder, "<user folder>\cef\"; empty without a user.
std::string ChartFolder() {
  char user[256] = {};
  if (!Get_UserDir(user, 255) || !user[0]) return {};
  return std::string(user) + "\\" + "cef\\";
}

SaveListRequest* RequestOf(IUXControl* control) {
  void* data = nullptr;
  if (control) control->get_UsrData(&data);
  return static_cast<SaveListRequest*>(data);
}

// The screen's font: the one the control's style gives its text, in which
// the screen's own lists and fields draw theirs; false without one.
bool ScreenFontOf(IUXControl* control, LOGFONT* font) {
  st_gdi_state* state = nullptr;
  if (control->GetCurGDIState(&state) != S_OK || !state || !state->content || !state->content->font) return false;
  return state->content->font->GetLogFont(font) != 0;
}

// The part of `text` before its first ";" and the part after it.
std::pair<std::string, std::string> SplitAtSemicolon(const std::string& text) {
  const size_t at = text.find(';');
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

SCR_EXPORT int OnCreateDirList(IUXControl* sender) {
  if (!sender) return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  RECT area{};
  sender->GetCtrlRect(&area);
  const HWND window = WindowOfObject(sender);
  if (!window) return 1;
  const std::string folder = ChartFolder();
  if (folder.empty()) return 1;
  MakeDirectoryPath(folder);
  const int editable = std::atoi(FieldOr(f, 3).c_str());
  const int wParam = FieldOr(f, 4).empty() ? static_cast<int>(kPickWParam) : std::atoi(f[4].c_str());
  // A host with a window of its own holds the list at its origin; a
  // windowless one shares its container's window, in whose client area
  // its rectangle lies.
  RECT own{};
  ::GetWindowRect(window, &own);
  if (HWND parent = ::GetParent(window)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&own), 2);
  if (own.left == area.left && own.top == area.top && own.right == area.right && own.bottom == area.bottom)
    area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
  auto* list = new CDirListWnd;
  list->SetInfo("|", kPickMessage, wParam, folder.c_str(), "", editable, 1, FieldOr(f, 1).c_str(),
                FieldOr(f, 2).c_str());
  if (!list->Create(nullptr, "", WS_CHILD | WS_VISIBLE, area, CWnd::FromHandle(window), 1)) {
    delete list;
    return 1;
  }
  // The list's header, rows and rename editor in the screen's font.
  LOGFONT font{};
  if (ScreenFontOf(sender, &font)) list->ApplyFont(&font);
  sender->put_UsrData(list);
  return 1;
}

SCR_EXPORT int OnCrtSizeDirList(IUXControl* sender, intptr_t x, intptr_t y, intptr_t width, intptr_t height) {
  if (CDirListWnd* list = DirListOf(sender))
    ::SetWindowPos(list->m_hWnd, nullptr, static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                   static_cast<int>(height), SWP_NOZORDER);
  return 1;
}

SCR_EXPORT int OnPreTransDirList(IUXControl* sender, const MSG* message) {
  CDirListWnd* list = DirListOf(sender);
  return list ? list->PreTranslateKey(message) : 0;
}

// The window deletes itself with its dialog.
SCR_EXPORT int OnDestroyDirList(IUXControl* sender) {
  void* data = nullptr;
  if (sender) sender->get_UsrData(&data);
  return 1;
}

SCR_EXPORT int OnSLNewFileInit2(IUXControl* sender) { return OnDestroyDirList(sender); }

SCR_EXPORT int OnRefreshDirList(IUXControl* sender) {
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return 1;
  if (CDirListWnd* list = DirListOf(gate.p)) list->Refresh();
  PutValueQuietly(sender, "");
  return 1;
}

SCR_EXPORT int OnSLDataInit(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value) != "Init") return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (f.empty()) return 1;
  Held<IUXControl> child;
  child.p = NamedControl(sender, f[0]);
  if (child) child->put_UsrData(RequestOf(sender));
  return 1;
}

SCR_EXPORT int OnSelChangeDirList(IUXControl* sender, intptr_t, intptr_t message, intptr_t wParam, intptr_t entry) {
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (!sender || f.empty()) return 1;
  Held<IUXControl> holder;
  if (!FindControlUpward(sender, &holder, f[0].c_str()) || !holder) return 1;
  SaveListRequest* request = RequestOf(holder.p);
  if (!request || message != kPickMessage || wParam != kPickWParam || !entry) return 1;
  const auto* picked = reinterpret_cast<const _ST_STORAGE*>(entry);
  request->fileName = picked->name + picked->extension;
  request->title = picked->name;
  request->folder = picked->folder;
  request->extension = picked->extension;
  return 1;
}

SCR_EXPORT int OnSLNewFile(IUXControl* sender) {
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  const std::vector<std::string> extra = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  if (f.size() < 3) return 1;
  Held<IUXControl> holder;
  if (!FindControlUpward(sender, &holder, f[0].c_str()) || !holder) return 1;
  Held<IUnknown> frame;
  if (!OpenScreenFrame(&frame, f[2].c_str(), sender) || !frame) return 1;
  SaveListRequest* request = RequestOf(holder.p);
  if (!request || RunDialog(frame.p, "Init", request) != 1) return 1;
  request->title = Trim(request->title);
  std::string error = static_cast<const char*>(CheckIfFileNameIsValid(request->title.c_str()));
  if (request->title.empty()) error = static_cast<const char*>(GetString("ERR_1047"));
  if (!error.empty()) {
    MsgBox(sender, error.c_str(), SplitAtSemicolon(FieldOr(extra, 3)).first.c_str(), 48);
    request->title.clear();
    return 1;
  }
  const std::string path = ChartFolder() + request->title + ".psf";
  if (platform::PathExists(path)) {
    const auto [caption, question] = SplitAtSemicolon(FieldOr(extra, 1));
    if (MsgBox(sender, question.c_str(), caption.c_str(), 36) != IDYES) return 1;
  }
  request->mode = 1;
  ChartManagerToolFile(request);
  Held<IUXGateWay> requestGate;
  requestGate.p = Ask<IUXGateWay>(request->gate, IID_IUXGateWay);
  if (requestGate && f.size() >= 5) SendExport(gate.p, 0, f[3], f[4]);
  return 1;
}

SCR_EXPORT int OnSLNewFileInit(IUXControl* sender) {
  if (!sender || ControlText(sender, &IUXControl::get_Value) != "Init") return 1;
  const std::vector<std::string> f = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  SaveListRequest* request = RequestOf(sender);
  if (f.empty() || !request) return 1;
  Held<IUXControl> field;
  field.p = NamedControl(sender, f[0]);
  if (field) PutControlText(field.p, &IUXControl::put_Value, request->title);
  return 1;
}

SCR_EXPORT int OnSLNewFileChange(IUXControl* sender) {
  if (!sender) return 1;
  const std::string text = ControlText(sender, &IUXControl::get_Value);
  Held<IUXGateWay> gate;
  gate.p = GateOf(sender);
  if (!gate) return 1;
  if (SaveListRequest* request = RequestOf(gate.p)) request->title = text;
  return 1;
}
