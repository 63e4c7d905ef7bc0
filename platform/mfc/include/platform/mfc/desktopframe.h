#pragma once
// The frame the desktop puts around a top-level window.
#include "platform/mfc/wnd.h"

namespace platform::mfc {

// What the desktop's window manager adds around a top-level window, whose
// own rectangle is only what it draws: the frame of the window once shown,
// before that the frame of its owner (a window of the same kind); zero
// for a window the manager does not frame, or with no manager.
CRect FrameMarginsOnDisplay(HWND hwnd);

}  // namespace platform::mfc
