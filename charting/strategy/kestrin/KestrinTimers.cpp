/*
 * Sends timer starts and stops to an installed hook, or to the system when the hook lacks that
 * function.
 */
#include "KestrinTimers.h"

#include "platform/win.h"

namespace kestrin {

namespace {
TimerHook& Hook() {
  static TimerHook hook;
  return hook;
}
}  // namespace

// Returns the replaced hook so that the caller can put it back later.
TimerHook SetTimerHook(TimerHook hook) {
  TimerHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

void StartTimer(HWND window, UINT_PTR id, UINT ms) {
  if (Hook().set) {
    Hook().set(window, id, ms);
  } else {
    ::SetTimer(window, id, ms, nullptr);
  }
}

void StopTimer(HWND window, UINT_PTR id) {
  if (Hook().kill) {
    Hook().kill(window, id);
  } else {
    ::KillTimer(window, id);
  }
}

}  // namespace kestrin
