#pragma once
// The engine-wide mouse state of the UI thread: the control the left
// button went down on, the control under the mouse, the control that
// holds the capture for a windowless child, and where the last press
// began (window and pressed control, for a drag). Plain pointers without
// references: a control that goes takes itself out first.
#include "zb_eng/IUXControl.h"

namespace ux {

struct InputState {
  IUXControl* pressed = nullptr;
  IUXControl* hover = nullptr;
  IUnknown* capture = nullptr;  // the capturing child's IOleObject
  HWND dragWindow = nullptr;
  IUXControl* dragPressed = nullptr;
};

InputState& Input();

// Every pointer to `control` (its IUXControl and its IOleObject) is
// cleared: the control is going.
void ForgetInput(IUXControl* control, IUnknown* object);

// The shift mask of key and mouse events from the keys held now: 1 Shift,
// 2 Ctrl, 4 Alt.
LONG ShiftMask();

// The hover control, if there is one, loses its hover look and raises its
// leave event; afterwards there is none.
void LeaveHover();

// The tip of a control the mouse entered (its Tooltip text, at most 99
// bytes of whole characters) waits for the mouse to rest on it in
// `window`, the window that draws it; an empty text ends the tip shown.
void BeginControlTip(HWND window, BSTR tooltip);
// The tip of the control under the mouse goes (the mouse left it, or
// pressed it).
void EndControlTip();

// The pressed control, if there is one, loses its pressed and hover look
// and is forgotten (the press is cancelled).
void CancelPress();

}  // namespace ux
