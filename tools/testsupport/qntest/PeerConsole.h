#pragma once
// What the window peers of the tests share: whole output lines (written
// from the window thread and the command thread alike), bytes shown in hex,
// and the switch that makes a peer's window thread stop serving messages, so
// that a test can play a hung program.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace qntest {

inline void PrintLine(const std::string& line) {
  static std::mutex out;
  std::lock_guard lock(out);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

inline std::string Hex(const char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Set(true) from the command thread, then a message posted to the window
// makes its handler call WaitWhileBlocked; Set(false) lets it go on.
class BlockSwitch {
 public:
  void Set(bool blocked) {
    {
      std::lock_guard lock(mutex_);
      blocked_ = blocked;
    }
    cv_.notify_all();
  }
  void WaitWhileBlocked() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !blocked_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool blocked_ = false;
};

}  // namespace qntest
