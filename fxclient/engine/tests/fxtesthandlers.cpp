// Screen handlers for the engine's tests: each records its call (name and
// arguments) and answers a result of its own, so a test sees which ran, in
// which order, with which sender.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/mfc/dc.h"

namespace {

std::string& Calls() {
  static std::string calls;
  return calls;
}

void Record(const char* name, std::initializer_list<intptr_t> args) {
  Calls() += name;
  Calls() += '(';
  bool first = true;
  for (intptr_t a : args) {
    if (!first) Calls() += ',';
    Calls() += std::to_string(a);
    first = false;
  }
  Calls() += ");";
}

// Told of every sender OnDestroyed records, so that a test lets go of
// what it hung on the control.
void (*g_destroyed)(intptr_t) = nullptr;

}  // namespace

extern "C" {

// The calls since the last reset, as "Name(arg,arg);Name(arg);".
const char* FxTestHandlerCalls() { return Calls().c_str(); }
void FxTestHandlerReset() { Calls().clear(); }

int OnFirst(intptr_t sender) {
  Record("OnFirst", {sender});
  return 11;
}

int OnSecond(intptr_t sender) {
  Record("OnSecond", {sender});
  return 22;
}

void FxTestHandlerOnDestroyed(void (*callback)(intptr_t)) { g_destroyed = callback; }

int OnDestroyed(intptr_t sender) {
  Record("OnDestroyed", {sender});
  if (g_destroyed) g_destroyed(sender);
  return 1;
}

// The frame manager's pre-create hook: cancels screens whose path holds
// "cancel".
int OnPreCreate(intptr_t manager, intptr_t path, intptr_t clsid) {
  (void)manager, (void)clsid;
  const std::string text = reinterpret_cast<const char*>(path);
  Calls() += "OnPreCreate(" + text.substr(text.find_last_of("\\/") + 1) + ");";
  return text.find("cancel") != std::string::npos ? 1 : 0;
}

// The frame manager's registry hooks: the window they are told about.
int OnHook(intptr_t manager, intptr_t window, intptr_t frame) {
  (void)manager, (void)frame;
  Record("OnHook", {window});
  return 0;
}

int OnKey(intptr_t sender, intptr_t code, intptr_t shift) {
  Record("OnKey", {sender, code, shift});
  return 0;
}

// Events with one or two numbers after the sender (scroll, selection
// change, drop-down list): the numbers only, as the sender differs by run.
int OnArgs1(intptr_t sender, intptr_t a) {
  (void)sender;
  Record("OnArgs1", {a != 0});
  return 0;
}

int OnArgs2(intptr_t sender, intptr_t a, intptr_t b) {
  (void)sender;
  Record("OnArgs2", {a, b});
  return 0;
}

// An event whose argument is the address of a BSTR: its first characters
// (8-bit ones), "null" for none.
int OnText(intptr_t sender, intptr_t text) {
  (void)sender;
  const auto* wide = text ? *reinterpret_cast<const char16_t* const*>(text) : nullptr;
  std::string out = wide ? "" : "null";
  for (; wide && *wide; ++wide) out += static_cast<char>(*wide);
  Calls() += "OnText(" + out + ");";
  return 0;
}

// A grid's column sort request: (sender, header cell, sort index text as
// a BSTR, order). The first lets the cell sort its record set, the second
// takes the sort.
int OnColumnSort(intptr_t, intptr_t, intptr_t text, intptr_t order) {
  std::string out;
  for (const auto* wide = reinterpret_cast<const char16_t*>(text); wide && *wide; ++wide) out += static_cast<char>(*wide);
  Calls() += "OnColumnSort(" + out + "," + std::to_string(order) + ");";
  return 0;
}

int OnColumnSortTaken(intptr_t sender, intptr_t cell, intptr_t text, intptr_t order) {
  OnColumnSort(sender, cell, text, order);
  return 1;
}

// An owner-drawn control's paint event (sender, device context, content
// rectangle, style, address of the text): records whether each pointer
// came and the text's first letter; a text starting "M" is its own to draw
// (1), any other the engine's (0).
int OnPaintCell(intptr_t sender, intptr_t dc, intptr_t rect, intptr_t style, intptr_t text) {
  (void)sender;
  const auto* const* bstr = reinterpret_cast<const char16_t* const*>(text);
  const char16_t first = bstr && *bstr ? (*bstr)[0] : u'-';
  Record("OnPaintCell", {dc != 0, rect != 0, style != 0, static_cast<intptr_t>(first)});
  return first == u'M' ? 1 : 0;
}

// A control drawn from outside its window: the device context and the
// control's rectangle. An 80 pixels wide one is filled blue and taken (1);
// others are left to the engine.
int OnPreviewCell(intptr_t sender, intptr_t dc, intptr_t rect) {
  (void)sender;
  const auto* r = reinterpret_cast<const RECT*>(rect);
  if (!r) return 0;
  Record("OnPreviewCell", {dc != 0, r->left, r->top, r->right, r->bottom});
  if (r->right - r->left != 80) return 0;
  CDC::FromHandle(reinterpret_cast<HDC>(dc))->FillSolidRect(r, RGB(0, 0, 255));
  return 1;
}

int OnMouse(intptr_t sender, intptr_t button, intptr_t shift, intptr_t x, intptr_t y) {
  Record("OnMouse", {sender, button, shift, x, y});
  return 5;
}

// Data linker events. Sending: (sender, code, request bytes, length
// pointer); receiving: (sender, header, data, length, error, text).
int OnVetoSend(intptr_t, intptr_t code, intptr_t, intptr_t) {
  Calls() += std::string("VetoSend(") + reinterpret_cast<const char*>(code) + ");";
  return 1;
}

int OnShortenSend(intptr_t, intptr_t, intptr_t, intptr_t length) {
  *reinterpret_cast<int32_t*>(length) = 6;
  Calls() += "ShortenSend;";
  return 0;
}

int OnPostSend(intptr_t, intptr_t, intptr_t, intptr_t length) {
  Calls() += "PostSend(" + std::to_string(*reinterpret_cast<int32_t*>(length)) + ");";
  return 0;
}

int OnVetoRecv(intptr_t, intptr_t, intptr_t, intptr_t length, intptr_t, intptr_t) {
  Calls() += "VetoRecv(" + std::to_string(length) + ");";
  return 1;
}

int OnRecv(intptr_t, intptr_t, intptr_t data, intptr_t length, intptr_t, intptr_t) {
  Calls() += std::string(data ? "Recv(" : "RecvEmpty(") + std::to_string(length) + ");";
  return 0;
}

}
