#pragma once
// Intercepting the messages of a window one does not own (the main frame,
// a menu bar, the automatic-trading screen) by replacing its window
// procedure. Several hooks may sit on one window: they form a chain, newest
// first, each passing messages on to the next and the last one to the
// window's own procedure. Hooks are made, used and removed on the thread
// that owns the window. Destroying the window unhooks every hook; the
// window's own procedure still gets WM_NCDESTROY.
#include "platform/mfc/object.h"
#include "platform/mfc/wnd.h"
#include "platform/window.h"

class CSubclassWnd : public CObject {
  DECLARE_DYNAMIC(CSubclassWnd)

 public:
  CSubclassWnd() = default;
  ~CSubclassWnd() override;
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // Hooks `window` as its newest hook (a null window unhooks); 1.
  BOOL HookWindow(HWND window);
  BOOL HookWindow(CWnd* window);
  void Unhook();
  BOOL IsHooked() const { return m_hWnd != nullptr; }

  // Passes the message on to the next hook, or at the end of the chain to
  // the window's own procedure.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // That forwarding for the message being handled.
  LRESULT Default();

  HWND m_hWnd = nullptr;

 private:
  static LRESULT HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC m_pOldWndProc = nullptr;
  CSubclassWnd* m_pNext = nullptr;
};
