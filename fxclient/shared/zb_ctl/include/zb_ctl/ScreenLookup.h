#pragma once
// Screen handlers never keep pointers to the controls of a screen: they look
// each control up by the name the screen file gives it, every time, and open
// other screens through the frame manager. Every screen module compiles
// these two templates from this header; InterfaceId names the identifier
// each interface is asked for with.
#include <string>
#include <string_view>

#include "platform/com/activeobject.h"
#include "platform/com/com.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXWindow.h"
#include "zb_eng/UXEngine.h"

namespace zb_ctl {

template <class I>
struct InterfaceId;
#define ZB_CTL_INTERFACE_ID(I) \
  template <>                  \
  struct InterfaceId<I> {      \
    static const IID& Value() { return IID_##I; } \
  };
ZB_CTL_INTERFACE_ID(IUnknown)
ZB_CTL_INTERFACE_ID(IUXControl)
ZB_CTL_INTERFACE_ID(IUXCtlButton)
ZB_CTL_INTERFACE_ID(IUXCtlCheck)
ZB_CTL_INTERFACE_ID(IUXCtlRadio)
ZB_CTL_INTERFACE_ID(IUXCtlEdit)
ZB_CTL_INTERFACE_ID(IUXCtlCombo)
ZB_CTL_INTERFACE_ID(IUXGateWay)
ZB_CTL_INTERFACE_ID(IUXWndDialog)
ZB_CTL_INTERFACE_ID(IOleWindow)
ZB_CTL_INTERFACE_ID(IUXCtlTable)
ZB_CTL_INTERFACE_ID(IUXCtlGrid)
ZB_CTL_INTERFACE_ID(IUXDataLinker)
ZB_CTL_INTERFACE_ID(IUXCtlTab)
ZB_CTL_INTERFACE_ID(IUXDataRecordset)
#undef ZB_CTL_INTERFACE_ID

// A reference the scope holds and releases when it ends.
template <class I>
struct Held {
  I* p = nullptr;
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p) p->Release();
  }
  // Taken as an out parameter: what it held is released first, so a
  // holder used for a second look-up loses no reference.
  I** operator&() {
    if (p) p->Release();
    p = nullptr;
    return &p;
  }
  I* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

using TextGetter = HRESULT (IUXControl::*)(BSTR*);
using TextSetter = HRESULT (IUXControl::*)(BSTR);

// A text property of a control (Text, Value, Param, ExtraData...) as
// Shift-JIS bytes; empty for a null control or a failed read.
inline std::string ControlText(IUXControl* control, TextGetter get) {
  BSTR text = nullptr;
  if (!control || (control->*get)(&text) != S_OK) {
    SysFreeString(text);
    return {};
  }
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

// Sets a text property of a control from Shift-JIS bytes; nothing for a
// null control.
inline void SetControlText(IUXControl* control, TextSetter put, const std::string& text) {
  if (!control) return;
  BSTR wide = SysAllocStringSjis(text);
  (control->*put)(wide);
  SysFreeString(wide);
}

}  // namespace zb_ctl

// The control named `name` of the screen that holds `from`, as interface I:
// 1 with a reference in *out that the caller releases, 0 when `from` is null
// (then *out is not touched), no control bears the name, or it lacks I
// (then *out is null).
template <class I>
int GetControl(IUXControl* from, const char* name, I** out) {
  if (!from) return 0;
  BSTR wide = SysAllocStringSjis(name ? std::string_view(name) : std::string_view());
  IUnknown* found = nullptr;
  const HRESULT hr = from->GetCtrl(name ? wide : nullptr, &found);
  SysFreeString(wide);
  if (hr == S_OK && found) {
    const HRESULT asked = found->QueryInterface(zb_ctl::InterfaceId<I>::Value(), reinterpret_cast<void**>(out));
    found->Release();
    return asked == S_OK ? 1 : 0;
  }
  if (found) found->Release();
  if (out) *out = nullptr;
  return 0;
}

// The screen file at `path` opened by the frame manager's `open` (as a
// screen of its own for a null parent), as interface I: 1 with a reference
// in *out that the caller releases, else 0.
template <class I>
int OpenScreenWith(HRESULT (IUXMngFrame::*open)(IUXControl*, BSTR, IUnknown**), const char* path, I** out,
                   IUXControl* parent) {
  IUXMngFrame* frames = nullptr;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK ||
      !frames)
    return 0;
  BSTR wide = path ? SysAllocStringSjis(path) : nullptr;
  IUnknown* screen = nullptr;
  const HRESULT hr = (frames->*open)(parent, wide, &screen);
  SysFreeString(wide);
  int result = 0;
  if (hr == S_OK && screen)
    result = screen->QueryInterface(zb_ctl::InterfaceId<I>::Value(), reinterpret_cast<void**>(out)) == S_OK ? 1 : 0;
  if (screen) screen->Release();
  frames->Release();
  return result;
}

// The screen as its file's root element makes it.
template <class I>
int OpenScreen(const char* path, I** out, IUXControl* parent) {
  return OpenScreenWith(&IUXMngFrame::CreateFrame, path, out, parent);
}

// The screen as a dialog frame to run modally, whatever its file's root.
inline int OpenDialogScreen(const char* path, IUXWndDialog** out, IUXControl* parent) {
  return OpenScreenWith(&IUXMngFrame::CreateDialogFrame, path, out, parent);
}
