#pragma once
// The session tests' stand-in for the login screen, and a pump of the
// thread's messages until a condition holds (an upper bound: a client under
// the sanitizers on a loaded machine can take most of a minute).
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win.h"
#include "zb_cim/Manager.h"
#include "zb_log/ZBLog.h"

namespace sessiontest {

inline bool PumpUntil(const std::function<bool()>& done, int ms = 60000) {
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

// The general log at `path` with every line queued so far: a reopen on a
// file that cannot be made writes what is queued to the open file and
// closes it (the writer thread may not have come to them yet); the next
// InitLog opens the log again.
inline std::string WrittenLog(const std::string& path) {
  ReInitLog((path + ".closed/none.log").c_str(), 0);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TestScreen : public zb_cim::LoginScreen {
 public:
  std::string id = "demo0001", password = "fxdemo01";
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

// Logs the screen's user in through the session with the engine's data
// manager, as the client does (again after a lost connection); true when
// the login ended with the user logged in.
inline bool LogIn(TestScreen& screen, IUXMngData* data) {
  zb_cim::CManager& m = zb_cim::CManager::Get();
  screen.ended = -1;
  m.SetLoginScreenForTest(&screen);
  m.SetDataManager(data);
  const bool started = m.OnLogInClick() == 1;
  const bool ended = started && PumpUntil([&] { return screen.ended >= 0; });
  m.SetLoginScreenForTest(nullptr);
  return ended && screen.ended == 1;
}

}  // namespace sessiontest

#include <gtest/gtest.h>

#include <memory>

#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace sessiontest {

// The automatic trading screen's login of its own trading session (8610)
// on the logged-in connection, as the screen sends it: the login's user id
// at 138 and the password entered at login at 147. The reply's error
// number, its text from offset 10 (the 1024 bytes the screen reads there,
// also when the reply comes without a length) and the session id at 138.
// The response sink is left unset.
struct TradingLogin {
  int errNo = -1, length = -1;
  std::string text, session;
};
inline TradingLogin LogInTradingSession() {
  zb_cim::CManager& m = zb_cim::CManager::Get();
  std::vector<unsigned char> request(164, 0);
  char user[16] = {}, password[24] = {};
  Get_szUserId(user);
  Get_InputPass(password);
  std::memcpy(request.data() + 138, user, std::min<size_t>(8, std::strlen(user)));
  std::memcpy(request.data() + 147, password, std::min<size_t>(16, std::strlen(password)));
  TradingLogin got;
  bool answered = false;
  m.SetResponseSink([&](const zb_cim::Response& r) {
    if (r.code != "8610") return;
    answered = true;
    got.errNo = r.errNo;
    got.length = r.length;
    const char* body = reinterpret_cast<const char*>(r.body);
    if (r.length <= 0 || r.length > 10) {
      const std::string from(body + 10, static_cast<size_t>(r.length <= 0 ? 1024 : std::min(r.length - 10, 1024)));
      got.text = from.substr(0, from.find('\0'));
    }
    if (r.length >= 138 + 85) got.session = std::string(body + 138, 85).c_str();
  });
  if (m.RequestData("8610", 0, request.data(), static_cast<int>(request.size())) == 1) PumpUntil([&] { return answered; });
  m.SetResponseSink(nullptr);
  return got;
}

// A test against a tradepeer of its own, with the stand-in login screen
// and the boxes caught; the session is ended after each test.
class PeerSession : public ::testing::Test {
 protected:
  // Starts tradepeer with `args` and points the session at its "PORT".
  void StartPeer(const std::vector<std::string>& args) {
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60), qntest::PumpUntilReadable,
                                                  args);
    const std::string portLine = peer_->NextLine();
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;
    SetCfgValue("DataSvr", "IP", "127.0.0.1");
    SetCfgInt("DataSvr", "Port", std::atoi(portLine.c_str() + 5));
    SetCfgValue("Proxy", "UseProxy", "FALSE");
    Set_bRestart(0);
    zb_cim::CManager& m = zb_cim::CManager::Get();
    m.SetLoginScreenForTest(&screen_);
    m.SetBoxHook([this](const zb_cim::BoxRequest& box) { boxes_.push_back(box); });
    m.SetFreeSpaceForTest(int64_t{1} << 40);
  }

  void EndSession() {
    zb_cim::CManager& m = zb_cim::CManager::Get();
    m.Disconnect();
    EXPECT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
    m.SetLoginScreenForTest(nullptr);
    m.SetBoxHook(nullptr);
    m.SetCloseMessageFlag(1);
    peer_.reset();
  }

  void Peer(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }

  // One attempt; the login screen's result (-1 while it stays open).
  int Attempt() {
    screen_.ended = -1;
    boxes_.clear();
    zb_cim::CManager::Get().OnLogInClick();
    PumpUntil([&] { return screen_.ended >= 0 || (!boxes_.empty() && screen_.ok); });
    return screen_.ended;
  }

  // Ready for the next attempt on a new connection.
  void NewAttempt() {
    zb_cim::CManager& m = zb_cim::CManager::Get();
    m.CloseSocket();
    ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
    m.SetLoginScreenForTest(&screen_);
    m.SetCloseMessageFlag(1);
  }

  std::unique_ptr<qntest::PeerProcess> peer_;
  TestScreen screen_;
  std::vector<zb_cim::BoxRequest> boxes_;
};

}  // namespace sessiontest
