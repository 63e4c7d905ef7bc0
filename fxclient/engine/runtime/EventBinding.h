#pragma once
// Event attributes of screen elements ("onclick" and the like) and the
// handler lists they hold: "module::function;module::function". A library
// handler is the export `function` of the library "module.dll" in the
// program folder, called with the event's arguments (the sender first) and
// returning the event's result. Three module names are built in: "file"
// opens a screen file, "popup" shows a pop-up control, "script" does
// nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com.h"

namespace ux {

enum HandlerKind { kLibraryHandler = 100, kFileHandler = 200, kScriptHandler = 300, kPopupHandler = 400 };

// A library the engine loaded for handler lists (HandlerModules below).
class HandlerModule;

struct HandlerEntry {
  int kind = kLibraryHandler;
  void* function = nullptr;  // the export, for library handlers
  std::string target;        // screen path or control name, for the others
  std::shared_ptr<const HandlerModule> module;  // holds the export's library
};

struct EventBinding {
  DISPID dispid = 0;
  std::vector<HandlerEntry> handlers;
};

// 200 "file", 300 "script", 400 "popup", else 100; any letter case.
int HandlerKindOf(std::string module);
// The DISPID of an event attribute name (any letter case); false when the
// name is no event attribute.
bool EventDispidOf(const char* attribute, DISPID* dispid);
// Appends the handlers of `text`; true when `list` then holds any. Library
// handlers whose module or export is missing are left out (and logged).
bool ParseHandlerList(std::vector<HandlerEntry>* list, const char* text);
// The engine loads each handler library once and keeps it while the
// engine is in use, so a library's state and registrations outlive the
// screens that come and go. When the engine is released its hold goes:
// a library is freed then, or when the last binding that names it goes
// (a screen still open keeps the code its handlers run); freed, it is
// taken down but its code stays in the process. Returns the
// number of libraries the engine held.
size_t ReleaseHandlerModules();
// The number of handler libraries the engine holds now.
size_t HeldHandlerModules();

// Calls a library handler with the arguments of a dispatch parameter block
// (last first), so that it sees them in declared order.
int CallHandler(void* function, const DISPPARAMS* args);

// What "file" and "popup" handlers do; bound by the parts of the engine
// that open screens and pop-ups. Unbound, such handlers do nothing.
using OpenScreenAction = void (*)(IUnknown* sender, const std::string& path);
using ShowPopupAction = void (*)(IUnknown* sender, const std::string& name);
void BindBuiltInActions(OpenScreenAction openScreen, ShowPopupAction showPopup);

// The bindings of one object that fires events, at most one per DISPID.
class EventBindings {
 public:
  // S_OK when `name` is an event attribute and its list was bound.
  HRESULT BindEventAttribute(const char* name, const char* value);
  // Appends to the DISPID's list; a new binding is kept only when the list
  // yields a handler.
  void BindEvent(DISPID dispid, const char* text);
  // Runs the handlers of `dispid` in order; the last library handler's
  // result, 0 when none ran.
  int DispatchHandlers(IUnknown* sender, DISPID dispid, const DISPPARAMS* args) const;
  const EventBinding* Find(DISPID dispid) const;

 private:
  std::vector<EventBinding> bindings_;
};

}  // namespace ux
