#pragma once
// What the system screens' sources share: the module's own state and the
// open-screen strip's rebuild, which the exported helpers also reach.
#include <cstdint>
#include <string>

#include "platform/com/com.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"
#include "zb_ctl/ScreenLookup.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrsystem {

// Hash-data key of a frame's remembered place in the MDI client: x in the
// low 16 bits, y in the high 16 bits, both signed; 0 for none.
inline constexpr LONG kMdiPositionKey = 1;
inline LONG PackPosition(LONG x, LONG y) {
  return static_cast<LONG>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
}
inline POINT UnpackPosition(LONG packed) {
  return POINT{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>((packed >> 16) & 0xFFFF)};
}

// The window the frame-mode switch destroys; set by SetNoticWnd.
HWND& NoticeWindow();
// Decides whether a frame lying off the desktop without a remembered
// position goes to the origin when it is listed.
int& PlacingFlag();
// The window of an engine object (a frame, or the frame a control lies
// on), or null.
HWND WindowOf(IUnknown* object);
// The engine's frame manager into `out`: false when it cannot be reached.
bool FrameManager(zb_ctl::Held<IUXMngFrame>& out);
// True while the screens are children of the main window's MDI client.
bool MultiWindowMode();
// The main window, or null.
HWND MainWindow();
// The main window's placement taken on entering single-window mode and
// on maximising in multi-window mode.
WINDOWPLACEMENT& SavedPlacement();
// Checks the radio of that name in the scope; nothing when there is none.
void CheckRadio(IUXControl* scope, const std::string& name);
// Closes the menu a chosen item lies in, as a menu closes before its
// command runs: the item's pop-up, the menus a submenu of it was opened
// from, and the menu mode. Nothing for a control outside a menu.
void CloseMenuOf(IUXControl* item);
// Empties the strip and lists the frames of the virtual screen again.
void RebuildScreenList(int screen);
// Each open screen's title shortened again to its item at the current font.
void RefitScreenListTitles();
// The dock bars in the frame-mode switch: the bottom place's bars to the
// top place and back, My Menu floating below the main window and docked
// again.
void MoveBottomBarsToTop();
void RestoreBottomBars();
void FloatMyMenuBar();
void DockMyMenuBar();
// A control's text properties, as the screen look-ups read and set them.
inline constexpr auto& Property = zb_ctl::ControlText;
inline constexpr auto& PutProperty = zb_ctl::SetControlText;
// The index-th piece of `text` between "|" separators, empty pieces not
// counted; empty when there are fewer pieces.
std::string Token(const std::string& text, int index);
// The object as interface I, held in `out`: false when it lacks I.
template <class I>
bool As(IUnknown* object, const IID& iid, zb_ctl::Held<I>& out) {
  return object && object->QueryInterface(iid, reinterpret_cast<void**>(&out)) == S_OK && out.p;
}
// The control of that name in the screen of `scope` as interface I, held
// in `out`: false when there is none or it lacks I.
template <class I>
bool FindAs(IUXControl* scope, const std::string& name, zb_ctl::Held<I>& out) {
  return scope && !name.empty() && GetControl(scope, name.c_str(), &out) && out.p;
}

}  // namespace scrsystem
