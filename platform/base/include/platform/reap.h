#pragma once
// Collects the exit of a child program started to run on its own, so that
// no zombie stays behind. The wait runs on a thread of its own; when no
// thread can be made the child is left to be collected at exit, and that is
// told on the error output: starting the program has succeeded all the same.
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdio>
#include <system_error>
#include <thread>

namespace platform {

inline void ReapInBackground(pid_t child) noexcept {
  try {
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "Fail! no thread to wait for program %d: %s\n", static_cast<int>(child), e.what());
  }
}

}  // namespace platform
