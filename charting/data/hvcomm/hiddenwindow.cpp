#include "hvcomm/HiddenWindow.h"

namespace hvcomm {

HiddenWindow::~HiddenWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool HiddenWindow::CreateHidden(const char* title, HWND parent) {
  if (hwnd_) return false;
  HWND h = CreateMessageWindow("HVCommWindow", title,
                               [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT { return WindowProc(m, w, l); });
  if (!h) return false;
  hwnd_ = h;
  parent_ = parent;
  if (!OnCreate()) {
    ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    return false;
  }
  return true;
}

bool HiddenWindow::DestroyWindow() {
  if (!hwnd_) return false;
  HWND h = hwnd_;
  hwnd_ = nullptr;
  return ::DestroyWindow(h) != FALSE;
}

}  // namespace hvcomm
