#pragma once
// The feed as the application meets it: the real data agent loads
// "hvfeed.dll" from the build's program folder and drives it against
// marketpeer on 127.0.0.1. Each test gets a home folder of its own (data,
// master seed, "ServerInfo.ini" naming the peer's ports), a profile and
// registry of its own, a message database with the feed's keys, and the
// protocol library's clock and timers in the test's hand.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AesCipher.h"
#include "EventLoop.h"
#include "QNLog.h"
#include "hvcomm/Clock.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/win.h"
#include "qnagent.h"
#include "qntest/MarketPeer.h"
#include "qntest/ProcessFolder.h"

namespace feedtest {

namespace fs = std::filesystem;

// Message texts of the keys the feed shows, as "<key>" so that a test sees
// which key a text came from; the two formats keep their argument.
inline const char* kMessageKeys[] = {
    "MCMI_LOGONSTAT_CHKSVRI", "MCMI_LOGONSTAT_CHKVER", "MCMI_LOGONSTAT_CONN", "MCMI_LOGONSTAT_IDXMASTER",
    "MCMI_LOGONSTAT_0",       "MCMI_CONNECTED",        "MCMI_DISCONNECTED",   "MCMI_DOUBLELOGIN",
    "MCMI_LOGIN_GOINGON",     "MCMI_OFFLINE_MODE",     "MCMI_REFRESH_MASTER", "MCME_IDPW_ERROR",
    "MCME_IDPW_EMPTY",        "MCME_SVRMSG_E9",        "MCME_NETWORK_ERROR",  "MCME_QRYFAIL_ERROR",
    "MCME_MAX_SYMBOL_COUNT_ERR", "MCMT_HVFEED_ERROR",  "MCME_PASTDATA_MSG_SHOW"};

inline void MakeMessageDb(const std::string& folder) {
  sqlite3* db = nullptr;
  sqlite3_open((folder + "/msgdata2.db").c_str(), &db);
  std::string sql = "create table message(key text, value text);";
  for (const char* key : kMessageKeys) sql += std::string("insert into message values('") + key + "','<" + key + ">');";
  sql += "insert into message values('MCMI_LOGONSTAT_UPDMASTER','<UPDMASTER %s>');";
  sql += "insert into message values('MCMI_AUTO_RECONNECT','<RECONNECT %d>');";
  sql += "insert into message values('MCME_MASTERDATA_ERROR','<MASTERDATA %s>');";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Timers of the feed and the protocol library, held for the test to fire.
struct DrivenTimers {
  DrivenTimers() {
    hooks.now = [this] { return now; };
    hooks.setTimer = [this](HWND h, uintptr_t id, UINT ms) { timers[{h, id}] = ms; };
    hooks.killTimer = [this](HWND h, uintptr_t id) { timers.erase({h, id}); };
    hooks.sleep = [](int) {};
    hvcomm::set_clock_hooks(&hooks);
  }
  ~DrivenTimers() { hvcomm::set_clock_hooks(nullptr); }
  // The window of a running timer with this id and period (null: none).
  HWND Find(uintptr_t id, UINT ms) const {
    for (const auto& [key, period] : timers)
      if (key.second == id && period == ms) return key.first;
    return nullptr;
  }
  bool Fire(uintptr_t id, UINT ms) {
    HWND h = Find(id, ms);
    if (!h) return false;
    SendMessage(h, WM_TIMER, id, 0);
    return true;
  }
  hvcomm::ClockHooks hooks;
  std::time_t now = 1704067200;
  std::map<std::pair<HWND, uintptr_t>, UINT> timers;
};

class FeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The feed's settings live in the host application's profile.
    platform::SetApplicationProfile("Dravelle", "OskavinPRO");
    home = (fs::temp_directory_path() / ("hvfeed_" + std::to_string(getpid()) + "_" + std::to_string(++serial_)))
               .string();
    fs::remove_all(home);
    fs::create_directories(home + "/data");
    fs::create_directories(home + "/master");
    fs::create_directories(home + "/config");
    fs::copy_file(QN_MASTER_SEED, home + "/master/zurerore_.db");
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("QN_REGISTRY_FILE", (home + "/registry").c_str(), 1);
    static bool messages = [] {
      const std::string folder = qntest::ProcessFolder("hvfeed_msg").string();
      MakeMessageDb(folder);
      FInitMsgDb(folder);
      return true;
    }();
    (void)messages;
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
      boxes.push_back(caption + "|" + text);
      return (type & MB_TYPEMASK) == MB_YESNO ? boxAnswer : IDOK;
    });
    peer = std::make_unique<qntest::MarketPeer>(std::vector<std::string>{"--serverinfo", home + "/data/ServerInfo.ini"});
    ASSERT_TRUE(peer->started());
  }

  void TearDown() override {
    master.reset();
    if (agentStarted) shutdown_qn2_qnagent();
    platform::SetMessageBoxHook({});
    loop.RunUntil([] { return true; });
    peer.reset();
    fs::remove_all(home);
  }

  // A saved login that marketpeer accepts.
  void SaveDemoLogin() {
    platform::WriteApplicationProfileString("hvfeed", "uid", "user0001");
    platform::WriteApplicationProfileString("hvfeed", "passwd", EncryptWithBuiltInKey("pass0001"));
  }

  // The agent with the feed registered on its master port.
  void StartAgent() {
    init_qn2_qnagent((home + "/data").c_str());
    agentStarted = true;
    masterWindow = CreateMessageWindow("HvfeedTestClient", "master", [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == QN2::QN_NOTICE_MESSAGE) notices.push_back({static_cast<int>(wp), lp});
      return 0;
    });
    master = std::make_unique<QN2::QnPortWin>(masterWindow, 1);
    ASSERT_TRUE(master->RegisterDataFeed("hvfeed.dll", 1));
    ASSERT_TRUE(master->Attach(""));
  }

  void Connect(const char* user = "user0001") {
    master->Connect("OskavinPRO", "1.0.0.1", user, "", "", "", "");
  }

  // The login window's automatic submit, 250 ms after it opened.
  bool Submit() { return timers.Fire(1, 250); }

  // The protocol library's batched interest and snapshot requests go out.
  // One packet goes per tick: fires enough ticks for what is queued.
  bool SendBatched() {
    bool fired = false;
    for (int i = 0; i < 6; ++i) fired = timers.Fire(3, 300) || fired;
    return fired;
  }
  std::string WaitPeer(const std::string& prefix) { return loop.WaitLine(*peer, prefix); }
  // Whether a line starting with prefix has arrived (lines stay unread).
  bool PeerSaw(const std::string& prefix) {
    for (const std::string& line : peer->pending())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  bool Run(const std::function<bool()>& done) { return loop.RunUntil(done, peer.get()); }
  bool HasNotice(int code) const {
    for (const auto& n : notices)
      if (n.first == code) return true;
    return false;
  }
  bool WaitNotice(int code) {
    return Run([&] { return HasNotice(code); });
  }
  std::string ConnLog() const { return ReadFile(home + "/data/log/hvconn.log"); }
  bool LogHas(const std::string& text) const { return ConnLog().find(text) != std::string::npos; }
  bool WaitLog(const std::string& text) {
    return Run([&] { return LogHas(text); });
  }
  // The texts sent to the login window, in order.
  std::vector<std::string> StatusTexts() const {
    std::vector<std::string> texts;
    std::istringstream in(ConnLog());
    bool next = false;
    for (std::string line; std::getline(in, line);) {
      std::string text = line.size() > 19 ? line.substr(19) : std::string();
      if (next) texts.push_back(text);
      next = text == "SetMsgToLoginDlg";
    }
    return texts;
  }
  // Logs in with the saved demo login and waits for notice 6 (connected).
  void LogIn() {
    SaveDemoLogin();
    StartAgent();
    Connect();
    ASSERT_TRUE(Submit());
    ASSERT_TRUE(WaitNotice(QN2::QNM_CONNECTED)) << ConnLog();
  }
  QWidget* LoginWindow() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == QString::fromUtf8("ロンベル")) return w;
    return nullptr;
  }

  hvtest::EventLoop loop;
  DrivenTimers timers;
  std::string home;
  std::unique_ptr<qntest::MarketPeer> peer;
  bool agentStarted = false;
  HWND masterWindow = nullptr;
  std::unique_ptr<QN2::QnPortWin> master;
  std::vector<std::pair<int, intptr_t>> notices;
  std::vector<std::pair<int, intptr_t>> portNotices;
  std::vector<std::string> boxes;
  int boxAnswer = IDYES;

 private:
  static inline int serial_ = 0;
};

}  // namespace feedtest
