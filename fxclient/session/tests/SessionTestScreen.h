#pragma once
// The session tests' stand-in for the login screen, and a pump of the
// thread's messages until a condition holds.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win.h"
#include "zb_cim/Manager.h"

namespace sessiontest {

inline bool PumpUntil(const std::function<bool()>& done, int ms = 15000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    platform::PumpThreadMessages();
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 200)));
  }
}

class TestScreen : public zb_cim::LoginScreen {
 public:
  std::string id, password;
  std::vector<std::string> messages;
  bool ok = true;
  int ended = -1;
  void GetInput(char i[9], char p[17]) override {
    std::memcpy(i, id.data(), std::min<size_t>(8, id.size()));
    std::memcpy(p, password.data(), std::min<size_t>(16, password.size()));
  }
  void SetInput(const char* p, const char* i) override {
    password = p;
    id = i;
  }
  void SetMessage(const std::string& value) override { messages.push_back(value); }
  void EnableOK(bool enable) override { ok = enable; }
  int DoModal() override {
    PumpUntil([this] { return ended >= 0; });
    return ended;
  }
  void End(int result) override { ended = result; }
  IUXControl* Owner() override { return nullptr; }
};

}  // namespace sessiontest
