#pragma once
// Message boxes (MessageBoxA of platform/win.h).
//
// With a hook set (SetMessageBoxHook) the hook answers every box. Without
// one a modal box, caption and text in Shift-JIS, is shown over the owner's
// top-level window (or the active window for none) and the button chosen
// is the answer: icon, buttons and default button by the type; Esc answers
// cancel or no where the type has one and does nothing otherwise.
//
// While it is up the box is a window of the calling thread of class
// "#32770", titled with its caption, that other processes find with
// FindWindowA (class and caption), whose WM_GETTEXT answers the box's text
// (also sent from another process): a posted WM_COMMAND whose low word is
// one of its button ids (IDOK, IDYES ...) presses that button; WM_CLOSE
// closes it as its close box does (cancel or no where the type has one, OK
// for a plain notice, nothing for abort/retry/ignore). Posted messages reach
// it through the thread's message pump (QtMessagePump), also when the box
// was asked for inside a window procedure.
//
// Where no box can be shown (no QApplication, no screen, a thread other than
// Qt's GUI thread) caption and text are written to stderr and the answer is
// the type's safe choice: cancel, no, abort, or OK for a notice; never yes.
//
// A process whose environment holds QN_UNATTENDED_MESSAGE_BOXES=1 (every
// test program and what it starts) shows no box either: caption and text
// go to stderr and the answer is the box's first button.
#include "platform/win.h"

constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

namespace platform {
// The caption of a box asked for without one, as the Japanese desktop
// shows it ("エラー" in Shift-JIS).
inline constexpr const char* kNoBoxCaption = "\x83\x47\x83\x89\x81\x5b";
}  // namespace platform

// The widget that shows a window, so that a box sits over its owner: the
// window-class layer, which makes the windows' widgets, sets the finder.
class QWidget;
namespace platform {
using WindowWidgetFinder = QWidget* (*)(HWND hwnd);
void SetWindowWidgetFinder(WindowWidgetFinder finder);
}  // namespace platform
