/*
 * Lets several objects hook the messages of one window at the same time. The window's procedure is
 * replaced once by a shared static one, which looks up the newest hook for the handle and gives it
 * the message; each hook may pass it on to the next older one, and the last passes it to the
 * original procedure. The map holds plain pointers, so a hook takes itself out when destroyed.
 */
#include "zb_utl/SubclassWnd.h"

#include <unordered_map>

#include "platform/mfc/frame.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CFrameWnd)

namespace {

// The newest hook of every hooked window; made on first use, kept until exit.
std::unordered_map<HWND, CSubclassWnd*>& HookMap() {
  static auto* map = new std::unordered_map<HWND, CSubclassWnd*>;
  return *map;
}

// The message a hook of this thread is handling, for Default.
thread_local MSG t_current{};

}  // namespace

CSubclassWnd::~CSubclassWnd() {
  if (m_hWnd) Unhook();
}

BOOL CSubclassWnd::HookWindow(HWND window) {
  if (!window) {
    if (m_hWnd) Unhook();
    return TRUE;
  }
  // Leaving the old chain first also lets a hook take the same window again without being linked
  // to itself.
  if (m_hWnd) Unhook();
  auto& map = HookMap();
  auto newest = map.find(window);
  if (newest == map.end()) {
    m_pOldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassWnd::HookProc)));
    m_pNext = nullptr;
  } else {
    // Each hook of a chain carries the original procedure, so whichever goes last can restore it.
    m_pOldWndProc = newest->second->m_pOldWndProc;
    m_pNext = newest->second;
  }
  map[window] = this;
  m_hWnd = window;
  return TRUE;
}

BOOL CSubclassWnd::HookWindow(CWnd* window) {
  if (!window) return HookWindow(static_cast<HWND>(nullptr));
  return HookWindow(window->GetSafeHwnd());
}

void CSubclassWnd::Unhook() {
  if (!m_hWnd) return;
  auto& map = HookMap();
  auto newest = map.find(m_hWnd);
  if (newest != map.end()) {
    if (newest->second == this) {
      if (m_pNext) {
        newest->second = m_pNext;
      } else {
        map.erase(newest);
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
      }
    } else {
      // A hook below the newest is only unlinked; the window's procedure stays in place for the
      // others.
      for (CSubclassWnd* hook = newest->second; hook; hook = hook->m_pNext)
        if (hook->m_pNext == this) {
          hook->m_pNext = m_pNext;
          break;
        }
    }
  }
  m_hWnd = nullptr;
  m_pOldWndProc = nullptr;
  m_pNext = nullptr;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNext) return m_pNext->WindowProc(message, wParam, lParam);
  if (m_pOldWndProc) return CallWindowProcA(m_pOldWndProc, m_hWnd, message, wParam, lParam);
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// The qualified call bypasses a derived class's override, which would otherwise call itself again
// through Default.
LRESULT CSubclassWnd::Default() { return CSubclassWnd::WindowProc(t_current.message, t_current.wParam, t_current.lParam); }

LRESULT CSubclassWnd::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler can cause another message to be sent before it returns, so the outer one is put back
  // afterwards.
  const MSG saved = t_current;
  t_current = MSG{hwnd, message, wParam, lParam};
  LRESULT result = 0;
  auto& map = HookMap();
  auto newest = map.find(hwnd);
  if (newest == map.end()) {
    result = DefWindowProcA(hwnd, message, wParam, lParam);
  } else if (message == WM_NCDESTROY) {
    // Read before the loop, because Unhook clears it. All hooks are released before the original
    // procedure gets this last message, so their WindowProc does not see it.
    const WNDPROC own = newest->second->m_pOldWndProc;
    while (true) {
      auto hook = map.find(hwnd);
      if (hook == map.end()) break;
      hook->second->Unhook();
    }
    result = own ? CallWindowProcA(own, hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
  } else {
    result = newest->second->WindowProc(message, wParam, lParam);
  }
  t_current = saved;
  return result;
}
