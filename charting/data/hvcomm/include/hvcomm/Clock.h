#pragma once
// The clock and timers of the protocol library. Tests replace them to
// drive pings, time-outs, pacing and the bound-second delay by hand.
#include <ctime>
#include <functional>

#include "platform/win.h"

namespace hvcomm {

struct ClockHooks {
  std::function<std::time_t()> now;                        // seconds since 1970
  std::function<void(HWND, uintptr_t id, UINT ms)> setTimer;
  std::function<void(HWND, uintptr_t id)> killTimer;
  std::function<void(int ms)> sleep;                       // the worker's bound-second wait
};

// Replaces the hooks (null restores the real clock and timers); the
// hooks must outlive their use.
void set_clock_hooks(const ClockHooks* hooks);

std::time_t clock_now();
void clock_set_timer(HWND window, uintptr_t id, UINT ms);
void clock_kill_timer(HWND window, uintptr_t id);
void clock_sleep(int ms);

}  // namespace hvcomm
