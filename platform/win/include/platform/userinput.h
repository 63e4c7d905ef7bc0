#pragma once
// Keys and mouse buttons that another process posts to a window of this
// one: a program driven from outside (by a user-path test) has no keyboard
// or mouse of its own display to be given them. A post from another process
// of a key (WM_KEYDOWN, WM_KEYUP, WM_CHAR: wParam the virtual key or the
// character; WM_SYSKEYDOWN, WM_SYSKEYUP: the key with Alt held), a mouse move (WM_MOUSEMOVE, no button held) or a mouse
// button (WM_LBUTTONDOWN to WM_MBUTTONUP), lParam the point in the window's
// client coordinates (x in the low and y in the high 16 bits), is the
// user's input. It is queued behind the window's other
// posted messages and, in its turn, handed on the window's thread to the
// handler of the layer that shows the windows, which gives it to its
// widgets as the user's keys and clicks. Without a handler it reaches the
// window procedure as the message posted.
//
// Windows of another process answer IsWindowVisible (platform/window.h)
// too, when they are findable top-level windows.
#include <functional>

#include "platform/win.h"

namespace platform {

// Whether the user's keys and mouse may reach the window: it and every
// window it is a child of are enabled. Input posted to a window that may
// not is dropped, as the display's input to it is: a disabled window (the
// owner of a modal dialog, say) and the windows inside it take none.
bool TakesUserInput(HWND hwnd);

using UserInputHandler = std::function<void(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)>;
// Returns the previous handler; an empty function removes it.
UserInputHandler SetUserInputHandler(UserInputHandler handler);

}  // namespace platform
