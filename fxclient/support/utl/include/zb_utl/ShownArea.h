#pragma once
// Where a window's client area shows: a screen inside the main window's
// client area (an MDI child) is placed within what that area shows.
#include "platform/window.h"

// The part of the window's client area that shows, in screen coordinates:
// its client rectangle cut to the client rectangle of each window around
// it, up to the top-level one (an area laid out larger than the window
// around it shows only what that window's client area holds).
RECT ShownClientArea(HWND window);
