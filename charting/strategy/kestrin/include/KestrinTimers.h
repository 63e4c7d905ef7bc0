#pragma once
// The wizard's timers (the tool bar's restore, the selection page's
// one-shot timers, the label's blink). They go through one hook, so tests
// decide when a timer fires: with a hook set, setting and killing a timer
// only reach the hook, and the test sends WM_TIMER itself.
#include <functional>

#include "KestrinLocal.h"
#include "platform/window.h"

namespace kestrin {

struct TimerHook {
  std::function<void(HWND, UINT_PTR id, UINT ms)> set;
  std::function<void(HWND, UINT_PTR id)> kill;
};

// Replaces the hook (an empty hook: the window layer's timers); returns the previous one.
KESTRIN_LOCAL TimerHook SetTimerHook(TimerHook hook);
KESTRIN_LOCAL void StartTimer(HWND window, UINT_PTR id, UINT ms);
KESTRIN_LOCAL void StopTimer(HWND window, UINT_PTR id);

}  // namespace kestrin
