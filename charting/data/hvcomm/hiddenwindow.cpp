#include "hvcomm/HiddenWindow.h"

#include "platform/mfc/app.h"

namespace hvcomm {

bool HiddenWindow::CreateHidden(const char* title, HWND parent) {
  return CreateEx(0, AfxRegisterWndClass(0), title, 0, 0, 0, 0, 0, parent, nullptr) != FALSE;
}

BOOL HiddenWindow::DestroyWindow() { return CWnd::DestroyWindow(); }

LRESULT HiddenWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    LRESULT base = CWnd::WindowProc(message, wParam, lParam);
    return base == -1 || !OnCreateHidden() ? -1 : 0;
  }
  if (OnMessage(message, wParam, lParam)) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

HWND MainWindowOfThread() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

}  // namespace hvcomm
