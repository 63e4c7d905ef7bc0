#pragma once
// The window of an engine control that owns one (scroll bar, pop-up): it
// offers every message to the control's own handling first, sends the
// notifications of child windows back to them reflected (+0x2000), and
// leaves the rest to the handling every engine window shares (paint,
// mouse and keys to the windowless children).
#include "ControlImpl.h"
#include "platform/mfc/wnd.h"

namespace ux {

// Notifications and colour requests of a child window, sent back to it as
// message + 0x2000 with the same arguments: TRUE with its answer in *result
// when the message was one of them.
BOOL ReflectNotification(HWND host, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

class WindowedControl {
 public:
  virtual ~WindowedControl() = default;
  // Handled messages set *handled; the rest go on.
  virtual LRESULT OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) = 0;
  // The windowed base's handling: true when taken, its answer in *result.
  virtual bool SharedWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

class ControlWnd : public CWnd {
 public:
  explicit ControlWnd(WindowedControl* control) : control_(control) {}
  // The control going, its window no longer reaches it.
  void Disconnect() { control_ = nullptr; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  WindowedControl* control_;
};

}  // namespace ux
