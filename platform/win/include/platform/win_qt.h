#pragma once
// Pumps the calling thread's window-message queue from its Qt event loop:
// sent and posted messages and timers are served whenever the loop runs,
// also inside modal dialogs. Create one on each Qt thread that owns windows;
// it must live on that thread.
#include <functional>
#include <memory>

#include <QtCore/qnamespace.h>

#include "platform/win.h"

class QWidget;

namespace platform {

// A top-level window whose caption offers close alone (a modal dialog or a
// message box whose style has no minimise or maximise box, a dock bar's
// floating frame): an X window manager that draws a dialog's minimise and
// maximise buttons whatever the window's Motif hints say (openbox) is
// asked for a toolbar's frame, which has neither. Asked before the window
// is mapped; its native window is made for it when it has none yet.
void AskFrameWithoutMinMax(QWidget* window);
// A dialog window whose caption offers close alone (`more`: other hints of
// its own), asked of the window manager as well (AskFrameWithoutMinMax).
void MakeCloseAloneDialog(QWidget* dialog, Qt::WindowFlags more = {});

// The desktop's window manager moving or sizing a top-level window as the
// user's pointer goes (`code` HTCAPTION for a move, HTLEFT .. HTBOTTOMRIGHT
// for a size), in place of the window tree's own loop that
// WM_NCLBUTTONDOWN starts: the handler answers true when the window
// manager took it over. The Qt side of the windows sets it.
using SystemSizeMoveHandler = bool (*)(HWND hwnd, int code);
void SetSystemSizeMoveHandler(SystemSizeMoveHandler handler);
// The window tree's own move or size loop of the window, from the screen
// point (fromX, fromY) (where the handler above left it to the tree after all).
void BeginTreeSizeMove(HWND hwnd, int code, int fromX, int fromY);

class QtMessagePump {
 public:
  // onQuit receives the exit code of a posted WM_QUIT.
  explicit QtMessagePump(std::function<void(int)> onQuit = {});
  ~QtMessagePump();
  QtMessagePump(const QtMessagePump&) = delete;
  QtMessagePump& operator=(const QtMessagePump&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
