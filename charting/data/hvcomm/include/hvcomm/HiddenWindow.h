#pragma once
// A hidden window of the window-class layer: the base of the protocol
// library's endpoint, connection and worker windows. Messages reach it on
// the thread that created it, whenever that thread pumps its queue.
#include "platform/mfc/wnd.h"

namespace hvcomm {

class HiddenWindow : public CWnd {
 public:
  HiddenWindow() = default;

  // Creates the window (no style: never shown) under parent and runs
  // OnCreateHidden from its WM_CREATE; false (and no window) when either
  // fails.
  bool CreateHidden(const char* title, HWND parent);
  BOOL DestroyWindow() override;
  // The handle (null when there is no window); these objects are never null.
  HWND GetSafeHwnd() const { return m_hWnd; }

 protected:
  virtual bool OnCreateHidden() { return true; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The window's own messages; false passes one on to the window class.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The window hidden windows of the UI thread belong to: the application's
// main window when there is one.
HWND MainWindowOfThread();

}  // namespace hvcomm
