#pragma once
// What the system screens' sources share: the module's own state and the
// open-screen strip's rebuild, which the exported helpers also reach.
#include <cstdint>

#include "platform/com/com.h"
#include "platform/win.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrsystem {

// The window the frame-mode switch destroys; set by SetNoticWnd.
HWND& NoticeWindow();
// Decides whether a frame lying off the desktop without a remembered
// position goes to the origin when it is listed.
int& PlacingFlag();
// The window of an engine object (a frame, or the frame a control lies
// on), or null.
HWND WindowOf(IUnknown* object);
// Empties the strip and lists the frames of the virtual screen again.
void RebuildScreenList(int screen);

}  // namespace scrsystem
