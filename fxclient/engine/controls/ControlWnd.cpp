/*
 * Offers each window message to the control first, then reflects it to the child that sent it,
 * then tries the shared handling, and falls back on CWnd when none of them answers.
 */
#include "ControlWnd.h"

namespace ux {

BOOL ReflectNotification(HWND host, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND child = nullptr;
  if (message == WM_COMMAND || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
      message == WM_HSCROLL || message == WM_VSCROLL)
    child = reinterpret_cast<HWND>(lParam);
  if (!child || child == host || !IsWindow(child)) return FALSE;
  const LRESULT answer = SendMessage(child, message + 0x2000, wParam, lParam);
  if (result) *result = answer;
  return TRUE;
}

LRESULT ControlWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!control_) return CWnd::WindowProc(message, wParam, lParam);
  bool handled = false;
  const LRESULT own = control_->OnOwnMessage(message, wParam, lParam, &handled);
  // Handling the message may have led to Disconnect, so control_ is tested again before the shared
  // handling uses it.
  if (handled || !control_) return own;
  LRESULT result = 0;
  if (ReflectNotification(m_hWnd, message, wParam, lParam, &result)) return result;
  if (control_->SharedWindowMessage(m_hWnd, message, wParam, lParam, &result)) return result;
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace ux
