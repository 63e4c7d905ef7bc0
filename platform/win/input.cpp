// Keys and mouse buttons that another process posts to a window of this
// one. A program that drives another from outside (a user-path test) has no
// keyboard or mouse of the other's display: what it posts is queued behind
// the window's other posted messages and, when its turn comes, handed to
// the handler of the layer that shows the windows, which gives it to the
// widgets as the user's own input. The original message travels in the
// wrapper's wParam (low 16 bits the message, the rest its wParam).
#include "internal.h"
#include "platform/userinput.h"

#include <mutex>
#include <utility>

namespace winimpl {

namespace {

std::mutex& HandlerLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

platform::UserInputHandler& Handler() {
  static auto* handler = new platform::UserInputHandler;
  return *handler;
}

}  // namespace

bool IsUserInput(UINT msg) {
  return (msg >= WM_KEYDOWN && msg <= WM_CHAR) || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP ||
         (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP);
}

BOOL PostUserInput(HWND h, UINT msg, WPARAM w, LPARAM l) {
  // Keys and characters are 16 bits wide; mouse key states too.
  return LocalPost(h, kUserInputMessage, (static_cast<WPARAM>(w & 0xFFFF) << 16) | msg, l);
}

LRESULT DispatchUserInput(const MSG& wrapped) {
  const UINT msg = static_cast<UINT>(wrapped.wParam & 0xFFFF);
  const WPARAM w = wrapped.wParam >> 16;
  if (!IsUserInput(msg) || !platform::TakesUserInput(wrapped.hwnd)) return 0;
  platform::UserInputHandler handler;
  {
    std::lock_guard lock(HandlerLock());
    handler = Handler();
  }
  if (!handler) return SendMessage(wrapped.hwnd, msg, w, wrapped.lParam);
  handler(wrapped.hwnd, msg, w, wrapped.lParam);
  return 0;
}

}  // namespace winimpl

namespace platform {

bool TakesUserInput(HWND hwnd) {
  // Windows outside the tree (message windows) have no enabled state.
  for (std::shared_ptr<winimpl::Window> w = winimpl::FindLocalWindow(hwnd); w && w->tree;) {
    DWORD style;
    HWND parent;
    {
      std::lock_guard lock(winimpl::TreeLock());
      style = w->style;
      parent = w->parent;
    }
    if (style & WS_TREE_DISABLED) return false;
    if (!(style & WS_TREE_CHILD) || !parent) break;
    w = winimpl::FindLocalWindow(parent);
  }
  return true;
}

UserInputHandler SetUserInputHandler(UserInputHandler handler) {
  std::lock_guard lock(winimpl::HandlerLock());
  return std::exchange(winimpl::Handler(), std::move(handler));
}

}  // namespace platform
