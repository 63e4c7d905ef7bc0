#include "EventBinding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "EngineHelpers.h"
#include "platform/loader.h"
#include "platform/sjis_bytes.h"

namespace ux {

namespace {

// The event attributes in lookup order.
#define UX_EVENT_ATTRIBUTES(M)                                                                                    \
  M("onclick", -600) M("ondblclick", -601) M("onkeydown", -602) M("onkeyup", -604) M("onkeypress", -603)           \
  M("oncreate", 1101) M("ondestroy", 1102) M("onpredestroy", 1104) M("onpretransemsg", 1115) M("onchange", 1100)   \
  M("onselchange", 1116) M("onchangerect", 1140) M("onupdatevalue", 1112) M("onupdatetext", 1113)                  \
  M("onextradata", 1114) M("onlbtndown", 1105) M("onrbtndown", 1106) M("onlbtnup", 1107) M("onrbtnup", 1108)       \
  M("onmouseenter", 1120) M("onmouseleave", 1121) M("onmousemove", 1122) M("onmousewheel", 1125)                   \
  M("onscroll", 1109) M("onpresend", 1130) M("onpostsend", 1131) M("onprerecv", 1132) M("onpostrecv", 1133)        \
  M("onpreexprecv", 1152) M("onpostexprecv", 1153) M("onpredrag", 1154) M("onpostdrag", 1155)                      \
  M("onpredrop", 1156) M("onpostdrop", 1157) M("onquerydragmsg", 1158) M("ondragenter", 1160)                      \
  M("ondragleave", 1162) M("ondragover", 1161) M("ondropresult", 1159) M("onusermsg", 1163) M("onsysnotic", 1110)  \
  M("ondroplist", 1111) M("onpopupshow", 1123) M("onpopuphide", 1124) M("onactivewnd", 1141)                       \
  M("onprecolumnsort", 1119) M("onpreview", 1117) M("onpaint", 1118) M("onloadcontent", 1142)                      \
  M("onsavecontent", 1143)

struct EventAttribute {
  const char* name;
  DISPID dispid;
};
#define UX_EVENT_ENTRY(name, id) {name, id},
constexpr EventAttribute kEventAttributes[] = {UX_EVENT_ATTRIBUTES(UX_EVENT_ENTRY)};
#undef UX_EVENT_ENTRY

// Handler lists and attribute names live in buffers of this size.
constexpr size_t kBufferSize = 256;

OpenScreenAction g_openScreen = nullptr;
ShowPopupAction g_showPopup = nullptr;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The text split at `separator`, a lead byte's second half never taken for
// one; empty pieces are dropped when `dropEmpty`.
std::vector<std::string> Split(const std::string& text, char separator, bool dropEmpty) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      pieces.back() += c;
      pieces.back() += text[++i];
      continue;
    }
    if (c == separator) {
      pieces.emplace_back();
      continue;
    }
    pieces.back() += c;
  }
  if (dropEmpty) std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
  return pieces;
}

}  // namespace

class HandlerModule {
 public:
  explicit HandlerModule(platform::ModuleHandle handle) : handle_(handle) {}
  ~HandlerModule() { platform::FreeModule(handle_); }
  HandlerModule(const HandlerModule&) = delete;
  HandlerModule& operator=(const HandlerModule&) = delete;
  platform::ModuleHandle Handle() const { return handle_; }

 private:
  platform::ModuleHandle handle_;
};

namespace {

// The engine's holds, in load order, by the library's file. Never
// destroyed: a process that ends without releasing the engine frees no
// library at its exit, when the libraries' own objects may be gone.
struct HeldModules {
  std::mutex lock;
  std::vector<std::pair<std::string, std::shared_ptr<const HandlerModule>>> modules;
};
HeldModules& EngineHolds() {
  static HeldModules* held = new HeldModules;
  return *held;
}

// The engine's hold on "module.dll", loaded on first use; null when the
// library is missing or refuses to start. A hold is found by the file the
// name stands for now, as a load would find it: once the program folder
// changed, a name means the library of the new folder, not one held from
// the old folder (whose state and exports are another copy's).
std::shared_ptr<const HandlerModule> HandlerModuleOf(const std::string& module) {
  const std::string file = platform::ResolveModule(module + ".dll");
  HeldModules& held = EngineHolds();
  if (!file.empty()) {
    std::lock_guard<std::mutex> guard(held.lock);
    for (const auto& [path, loaded] : held.modules)
      if (path == file) return loaded;
  }
  // Loaded outside the lock: a library's start-up may bind handlers itself.
  platform::ModuleHandle library = platform::LoadModule(module + ".dll");
  if (!library) return nullptr;
  // Its code stays after it is freed: widgets, timers and callbacks a
  // screen library made may be let go only when the program's windows are.
  platform::KeepModuleMapped(library);
  auto loaded = std::make_shared<const HandlerModule>(library);
  std::lock_guard<std::mutex> guard(held.lock);
  for (const auto& [path, other] : held.modules)
    if (path == file) return other;  // the extra load goes with `loaded`
  held.modules.emplace_back(file, loaded);
  return loaded;
}

}  // namespace

size_t ReleaseHandlerModules() {
  std::vector<std::pair<std::string, std::shared_ptr<const HandlerModule>>> released;
  {
    HeldModules& held = EngineHolds();
    std::lock_guard<std::mutex> guard(held.lock);
    released.swap(held.modules);
  }
  const size_t count = released.size();
  // The last loaded goes first: it may use the ones loaded before it.
  while (!released.empty()) released.pop_back();
  return count;
}

size_t HeldHandlerModules() {
  HeldModules& held = EngineHolds();
  std::lock_guard<std::mutex> guard(held.lock);
  return held.modules.size();
}

int HandlerKindOf(std::string module) {
  module = Lower(std::move(module));
  if (module == "file") return kFileHandler;
  if (module == "script") return kScriptHandler;
  if (module == "popup") return kPopupHandler;
  return kLibraryHandler;
}

bool EventDispidOf(const char* attribute, DISPID* dispid) {
  if (!attribute) return false;
  const std::string name = Lower(std::string(attribute).substr(0, kBufferSize - 1));
  for (const EventAttribute& e : kEventAttributes) {
    if (name != e.name) continue;
    *dispid = e.dispid;
    return true;
  }
  return false;
}

bool ParseHandlerList(std::vector<HandlerEntry>* list, const char* text) {
  if (!list) return false;
  const std::string buffer = std::string(text ? text : "").substr(0, kBufferSize - 1);
  for (const std::string& token : Split(buffer, ';', true)) {
    // A run of colons is one separator: "m::f" and "m:f" alike.
    const std::vector<std::string> pieces = Split(token, ':', true);
    if (pieces.size() < 2) continue;
    const std::string module = Lower(Trimmed(pieces[0]));
    const std::string function = Trimmed(pieces[1]);
    if (module.empty() || function.empty()) continue;
    const int kind = HandlerKindOf(module);
    if (kind != kLibraryHandler) {
      list->push_back(HandlerEntry{kind, nullptr, function, nullptr});
      continue;
    }
    std::shared_ptr<const HandlerModule> library = HandlerModuleOf(module);
    if (!library) {
      LogWarning("handler module not found. (%s.dll) %s", module.c_str(), platform::LastLoadError().c_str());
      continue;
    }
    void* address = platform::FindExport(library->Handle(), function.c_str());
    if (!address) {
      LogWarning("handler function not found. (%s::%s)", module.c_str(), function.c_str());
      continue;
    }
    list->push_back(HandlerEntry{kind, address, "", std::move(library)});
  }
  return !list->empty();
}

int CallHandler(void* function, const DISPPARAMS* args) {
  if (!function || !args) return 0;
  // Arguments are pointer-sized: a sender, handles and numbers alike.
  intptr_t a[8] = {};
  const UINT count = std::min<UINT>(args->cArgs, 8);
  for (UINT i = 0; i < count; ++i) a[i] = VariantToHandle(args->rgvarg[args->cArgs - 1 - i]);
  using P = intptr_t;
  switch (count) {
    case 0:
      return reinterpret_cast<int (*)()>(function)();
    case 1:
      return reinterpret_cast<int (*)(P)>(function)(a[0]);
    case 2:
      return reinterpret_cast<int (*)(P, P)>(function)(a[0], a[1]);
    case 3:
      return reinterpret_cast<int (*)(P, P, P)>(function)(a[0], a[1], a[2]);
    case 4:
      return reinterpret_cast<int (*)(P, P, P, P)>(function)(a[0], a[1], a[2], a[3]);
    case 5:
      return reinterpret_cast<int (*)(P, P, P, P, P)>(function)(a[0], a[1], a[2], a[3], a[4]);
    case 6:
      return reinterpret_cast<int (*)(P, P, P, P, P, P)>(function)(a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7:
      return reinterpret_cast<int (*)(P, P, P, P, P, P, P)>(function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    default:
      return reinterpret_cast<int (*)(P, P, P, P, P, P, P, P)>(function)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                                                          a[7]);
  }
}

void BindBuiltInActions(OpenScreenAction openScreen, ShowPopupAction showPopup) {
  g_openScreen = openScreen;
  g_showPopup = showPopup;
}

HRESULT EventBindings::BindEventAttribute(const char* name, const char* value) {
  DISPID dispid = 0;
  if (!EventDispidOf(name, &dispid)) return S_FALSE;
  BindEvent(dispid, value);
  return S_OK;
}

void EventBindings::BindEvent(DISPID dispid, const char* text) {
  for (EventBinding& binding : bindings_) {
    if (binding.dispid != dispid) continue;
    ParseHandlerList(&binding.handlers, text);
    return;
  }
  EventBinding binding{dispid, {}};
  if (ParseHandlerList(&binding.handlers, text)) bindings_.push_back(std::move(binding));
}

const EventBinding* EventBindings::Find(DISPID dispid) const {
  for (const EventBinding& binding : bindings_)
    if (binding.dispid == dispid) return &binding;
  return nullptr;
}

int EventBindings::DispatchHandlers(IUnknown* sender, DISPID dispid, const DISPPARAMS* args) const {
  const EventBinding* binding = Find(dispid);
  if (!binding) return 0;
  int result = 0;
  // A handler may bind more handlers to this object: walk a copy (which
  // also keeps each handler's library while it runs).
  const std::vector<HandlerEntry> handlers = binding->handlers;
  for (const HandlerEntry& entry : handlers) {
    switch (entry.kind) {
      case kLibraryHandler:
        result = CallHandler(entry.function, args);
        break;
      case kFileHandler:
        if (g_openScreen && !entry.target.empty()) g_openScreen(sender, GetModulePath() + entry.target);
        break;
      case kPopupHandler:
        if (g_showPopup && !entry.target.empty()) g_showPopup(sender, entry.target);
        break;
      default:
        break;
    }
  }
  return result;
}

}  // namespace ux
