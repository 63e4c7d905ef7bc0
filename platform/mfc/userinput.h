#pragma once
// Keys and clicks another process posts to a window, given to its widgets
// (platform/userinput.h).
#include "platform/win.h"

namespace platform::mfc {

// The Qt key a virtual key is (0 for none).
int QtKeyOf(UINT vk);

// Gives the key or mouse button to the window's widgets as the user's own.
void ReplayUserInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::mfc
