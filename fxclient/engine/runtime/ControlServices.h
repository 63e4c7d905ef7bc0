#pragma once
// The runtime services the input controls lean on: the integer settings
// of section "SystemValue", the active-frame lock that an open drop-down
// list or pop-up holds over the frame it belongs to, and the work area of
// the monitor under a point.
#include "platform/window.h"
#include "zb_eng/IUXControl.h"

namespace ux {

// The settings by index: 1 "ComboBtnWidth", 2 "TabBtnHeight",
// 3 "ScrollBarWidth", 4 "AnimateTimeSpan", 5 "AnimateCount",
// 6 "ThickFrameSize" (4 when unset; the others 0). Read once, then kept for
// the process; any other index gives 0.
int GetSystemValue(int index);
// Forgets the kept settings (a test's new configuration is read again).
void ResetSystemValues();

// While a lock is held, a call with another non-zero lock does nothing;
// otherwise the lock is stored (0 frees it) and the frame of `window`
// (FindDlgFrameWnd) becomes the active frame (none for a null window).
void SetActiveFrameWnd(LONG_PTR lock, HWND window);
HWND GetActiveFrameWnd();
LONG_PTR ActiveFrameLock();

// The work area of the monitor containing the screen point; a zero
// rectangle when no monitor contains it.
RECT GetMonitorWorkArea(LONG x, LONG y);

// A picture of the control: a bitmap of its rectangle's size with the
// control drawn through its view object at (0, 0); the caller deletes it.
// Null for a null control or one without a view object.
HBITMAP RenderControlToBitmap(IUXControl* control);

}  // namespace ux
