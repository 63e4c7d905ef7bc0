#pragma once
// A waiter for PeerProcess that goes on serving this thread's messages (the
// windows and DDE transactions of the test's own side) until the peer's
// output is readable or the deadline passes.
#include <poll.h>

#include <chrono>

#include "platform/win.h"
#include "qntest/PeerProcess.h"

namespace qntest {

inline bool PumpUntilReadable(int fd, PeerProcess::Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PeerProcess::Clock::now());
    if (left.count() <= 0) return false;
    pollfd p[2] = {{fd, POLLIN, 0}, {platform::ThreadQueueWakeFd(), POLLIN, 0}};
    if (::poll(p, 2, static_cast<int>(left.count())) <= 0) continue;
    if (p[1].revents & POLLIN) platform::PumpThreadMessages();
    if (p[0].revents & (POLLIN | POLLHUP)) return true;
  }
}

}  // namespace qntest
