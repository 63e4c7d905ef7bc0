/*
 * Wraps the engine's configuration and frame managers and the COM calls on its controls in plain
 * functions. Each settings call creates its manager, uses it once and releases it on return, and
 * reads fall back to the caller's default. The control helpers reach a control's site through
 * IOleObject to redraw it, move the focus or look up its site object. References taken along the
 * way are released here, while those returned through an out parameter belong to the caller.
 */
#include <cstring>

#include "EngineManager.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/IUXCtls.h"
#include "platform/com/oleinplace.h"
#include "platform/mfc/app.h"
#include "zb_utl/ZBConfig.h"

namespace {

constexpr UINT kShutdownMessage = 8227;  // the strategy application's shutdown notice
constexpr uintptr_t kSecondTimer = 4546; // the main frame's one-second timer
constexpr LONG kFocusState = 8;          // the control's focus mark

using zb_utl::Held;

// Only drops const for the manager's char* parameters; nothing is copied.
char* Bytes(const char* text) { return const_cast<char*>(text); }

}  // namespace

int GetCfgInt(const char* section, const char* key, int defaultValue) {
  zb_utl::EngineManager<IUXMngCfg> config(CLSID_UXMngCfg, IID_IUXMngCfg);
  LONG value = defaultValue;
  // `value` is returned only on S_OK, so whatever a failed call leaves in it is not used.
  if (!config || config->GetCfgValue(Bytes(section), Bytes(key), &value) != S_OK) return defaultValue;
  return value;
}

void SetCfgInt(const char* section, const char* key, int value) {
  zb_utl::EngineManager<IUXMngCfg> config(CLSID_UXMngCfg, IID_IUXMngCfg);
  if (config) config->SetCfgValue(Bytes(section), Bytes(key), value);
}

namespace {

// Reads the configured text into `value` when the key exists; false when
// the manager cannot be created.
bool ReadText(const char* section, const char* key, std::string* value) {
  zb_utl::EngineManager<IUXMngCfg> config(CLSID_UXMngCfg, IID_IUXMngCfg);
  if (!config) return false;
  BSTR text = nullptr;
  if (config->GetCfgString(Bytes(section), Bytes(key), &text) == S_OK && text) *value = SjisFromBSTR(text);
  // SysFreeString accepts null, so one call also covers a missing key.
  SysFreeString(text);
  return true;
}

}  // namespace

CString GetCfgValue(const char* section, const char* key, const char* defaultValue) {
  // The default goes in first because ReadText leaves `value` alone when it finds no text.
  std::string value = defaultValue ? defaultValue : "";
  ReadText(section, key, &value);
  return CString(value);
}

// A negative size copies the whole text with its NUL, so the buffer must be large enough for any
// value. A positive size cuts the text to fit: size 4 turns "abcdef" into "abc". Zero writes
// nothing. The result is 1 even when the default was used, and 0 only when the manager could not
// be created.
int _GetCfgValue(const char* section, const char* key, char* out, const char* defaultValue, int size) {
  std::string value = defaultValue ? defaultValue : "";
  const bool made = ReadText(section, key, &value);
  if (out) {
    if (size < 0) {
      std::memcpy(out, value.c_str(), value.size() + 1);
    } else if (size > 0) {
      const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
      std::memcpy(out, value.data(), n);
      out[n] = '\0';
    }
  }
  return made ? 1 : 0;
}

void SetCfgValue(const char* section, const char* key, const char* value) {
  zb_utl::EngineManager<IUXMngCfg> config(CLSID_UXMngCfg, IID_IUXMngCfg);
  if (config) config->SetCfgString(Bytes(section), Bytes(key), Bytes(value));
}

// Returns 1 on every path, so the result does not tell whether a section was removed.
int DeleteSection(const char* section) {
  if (!section) return 1;
  zb_utl::EngineManager<IUXMngCfg> config(CLSID_UXMngCfg, IID_IUXMngCfg);
  if (config) config->DeleteSection(Bytes(section));
  return 1;
}

CString GetString(const char* key) { return GetCfgValue("STR_CODE", key, ""); }

// On success the caller owns the reference in `out` and must release it. When the control is not
// found, `out` is left as it was, so test the result before using it.
int GetControl(IUXControl* control, const char* name, IUXControl** out) {
  if (!control || !name || !out) return 0;
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  const HRESULT hr = control->GetCtrl(wide, &found);
  SysFreeString(wide);
  if (hr != S_OK || !found) return 0;
  const HRESULT queried = found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(out));
  found->Release();
  return queried == S_OK ? 1 : 0;
}

// S_FALSE counts as success for SUCCEEDED, so the callers here test the returned site and not the
// result.
HRESULT GetClientSite(IUXControl* control, IOleClientSite** out) {
  if (out) *out = nullptr;
  Held<IOleObject> object;
  if (!control || control->QueryInterface(IID_IOleObject, object.any()) != S_OK || !object) return S_FALSE;
  return object->GetClientSite(out);
}

// Returns 1 as soon as the control has a site, even if that site offers no IUXSiteObject. Callers
// must therefore test the pointer as well, as SetFocus does.
int GetSiteObject(IUXControl* control, IUXSiteObject** out) {
  if (!out) return 0;
  *out = nullptr;
  Held<IOleClientSite> site;
  GetClientSite(control, site.out());
  if (!site) return 0;
  site->QueryInterface(IID_IUXSiteObject, reinterpret_cast<void**>(out));
  return 1;
}

int InvalidateCtrl(IUXControl* control) {
  Held<IOleClientSite> site;
  GetClientSite(control, site.out());
  Held<IOleInPlaceSiteWindowless> windowless;
  if (!site || site->QueryInterface(IID_IOleInPlaceSiteWindowless, windowless.any()) != S_OK || !windowless)
    return 0;
  // A null rectangle is the whole of the object.
  windowless->InvalidateRect(nullptr, FALSE);
  return 1;
}

// Giving the focus activates the control in its site and then sets the mark; taking it away
// deactivates the site first and then clears the mark. The mark is changed even when the control
// has no site to notify.
void SetFocus(IUXControl* control, BOOL set) {
  if (!control) return;
  if (set) {
    Held<IOleObject> object;
    if (control->QueryInterface(IID_IOleObject, object.any()) == S_OK && object) {
      Held<IOleClientSite> site;
      object->GetClientSite(site.out());
      object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site.p, 0, nullptr, nullptr);
    }
    control->Modify_State(0, kFocusState);
    return;
  }
  Held<IUXSiteObject> siteObject;
  GetSiteObject(control, siteObject.out());
  Held<IOleInPlaceSite> inPlace;
  if (siteObject && siteObject->QueryInterface(IID_IOleInPlaceSite, inPlace.any()) == S_OK && inPlace)
    inPlace->OnUIDeactivate(FALSE);
  control->Modify_State(kFocusState, 0);
}

namespace {

// Selects the first item whose text or value equals `text`, which must be Shift-JIS because the
// items are converted to it for comparison. Without a match the selection stays as it is, and the
// result is 1 in every case.
int SelectItem(IUXCtlCombo* combo, const char* text, bool byValue) {
  if (!combo || !text) return 1;
  LONG count = 0;
  combo->GetItemCount(&count);
  for (LONG i = 0; i < count; ++i) {
    BSTR shown = nullptr, value = nullptr;
    combo->GetItem(i, &shown, &value);
    const bool same = SjisFromBSTR(byValue ? value : shown) == text;
    SysFreeString(shown);
    SysFreeString(value);
    if (same) {
      combo->put_Selected(i);
      break;
    }
  }
  return 1;
}

}  // namespace

int CB_SelectByValue(IUXCtlCombo* combo, const char* text) { return SelectItem(combo, text, true); }

int CB_SelectByText(IUXCtlCombo* combo, const char* text) { return SelectItem(combo, text, false); }

HWND GetMainHWnd() {
  zb_utl::EngineManager<IUXMngFrame> frames(CLSID_UXMngFrame, IID_IUXMngFrame);
  if (!frames) return nullptr;
  HWND main = nullptr;
  IUXControl* frame = nullptr;
  frames->GetMainFrame(&main, &frame);
  // GetMainFrame also hands out a reference to the frame control, which is not needed here and
  // must be released.
  if (frame) frame->Release();
  return main;
}

// Without a main window nothing is sent, not even the notice to `window`. The notice is posted
// before the close, and the timer is stopped first so that it sets off no new ticks while WM_CLOSE
// waits in the queue.
void CloseApp(HWND window, WPARAM code) {
  HWND main = GetMainHWnd();
  if (!main) return;
  if (window) PostMessage(window, kShutdownMessage, code, 0);
  KillTimer(main, kSecondTimer);
  PostMessage(main, WM_CLOSE, 0, 0);
}

// The window layer offers one screen area, the whole desktop its windows
// are placed on.
RECT GetMonitorsRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
