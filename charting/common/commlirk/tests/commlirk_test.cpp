// The link against a second process, tools/fxpeer, playing the FX window.
#include "QnCommLirk.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "QnCommonData.h"
#include "platform/win.h"
#include "qntest/PeerProcess.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kWait = std::chrono::seconds(30);

int RemainingMs(Clock::time_point deadline) {
  return static_cast<int>(std::max<long long>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Waits for fd to become readable while serving this thread's windows (the
// main frame lives on this thread). False on time-out.
bool WaitReadable(int fd, Clock::time_point deadline) {
  for (;;) {
    platform::PumpThreadMessages();
    pollfd p[2] = {{fd, POLLIN, 0}, {platform::ThreadQueueWakeFd(), POLLIN, 0}};
    int rc = ::poll(p, 2, RemainingMs(deadline));
    if (rc <= 0) return false;
    if (p[0].revents) return true;
  }
}

class FxPeer : public qntest::PeerProcess {
 public:
  FxPeer() : PeerProcess("fxpeer", kWait, WaitReadable) {
    std::string first = NextLine();
    if (first.rfind("HWND ", 0) == 0) hwndText_ = first.substr(5);
  }

  // Sends a message to the link window through the peer; its answer line.
  std::string Ask(UINT msg, WPARAM w, LPARAM l, int timeoutMs = 60000) {
    Command("send " + std::to_string(msg) + " " + std::to_string(w) + " " + std::to_string(l) + " " +
            std::to_string(timeoutMs));
    return NextLine();
  }
  // Asks who owns automatic ordering with the FX client's 500 ms time-out.
  // A machine too busy to answer in time is asked again without the limit,
  // so the answer's value is checked whatever the load.
  std::string AskOwner() {
    std::string answer = Ask(UM_QUERYOWNER, 0, 0, 500);
    return answer == "ANSWER 8226 0 0" ? Ask(UM_QUERYOWNER, 0, 0, 60000) : answer;
  }
  // Asks for the strategy list; the answer and the record it causes come
  // from two threads of the peer, in either order. Returns the record.
  std::string AskForList() {
    Command("send " + std::to_string(UM_STGLIST) + " 0 0 60000");
    std::string a = NextLine(), b = NextLine();
    if (a.rfind("ANSWER", 0) == 0) std::swap(a, b);
    EXPECT_EQ(b, "ANSWER 8228 1 1");
    return a;
  }
  const std::string& hwnd() const { return hwndText_; }

 private:
  std::string hwndText_;
};

struct FrameMessage {
  UINT msg;
  WPARAM w;
  LPARAM l;
};

// Set in the child process of Link.ExitDeliversQueuedCommands: the FX
// window it reports to.
const char* ChildFxWindow() { return std::getenv("QNLIRK_TEST_FX_WINDOW"); }

// One link per process: the home folder, the main frame, the peer.
class LinkWorld : public ::testing::Environment {
 public:
  void SetUp() override {
    if (ChildFxWindow()) return;
    home = fs::temp_directory_path() / ("qnlirk_" + std::to_string(::getpid()));
    fs::create_directories(home / "Log");
    FnSetCommonData(OVPATH_HOME, home.string());
    frame = CreateMessageWindow("QnLirkTestFrame", "", [](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == UM_SHUTDOWN || m == UM_AUTOORDER) frameMessages.push_back({m, w, l});
      return 1;
    });
    FInitCommLirkZIZ();
    peer = std::make_unique<FxPeer>();
    ASSERT_FALSE(peer->hwnd().empty());
    FSetLirkInfo("user01", peer->hwnd(), frame);
    FSendConnect(1);
    std::string logon = peer->NextLine();
    ASSERT_EQ(logon.rfind("UM_LOGON 1 ", 0), 0u) << logon;
    link = logon.substr(11);
  }
  void TearDown() override {
    peer.reset();
    if (!home.empty()) fs::remove_all(home);
  }
  static inline fs::path home;
  static inline HWND frame = nullptr;
  static inline std::vector<FrameMessage> frameMessages;
  static inline std::unique_ptr<FxPeer> peer;
  static inline std::string link;
};

const auto* const g_world = ::testing::AddGlobalTestEnvironment(new LinkWorld);

// The texts of the start log's lines (after "hh:mm:ss\t ").
std::vector<std::string> LogTexts(const fs::path& home = LinkWorld::home) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char name[64];
  std::snprintf(name, sizeof name, "%04d%02d%02d_start.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  std::ifstream in(home / "Log" / name);
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);)
    if (line.size() > 10 && line.substr(8, 2) == "\t ") texts.push_back(line.substr(10));
  return texts;
}

size_t LogCount(const std::string& text, const fs::path& home = LinkWorld::home) {
  auto texts = LogTexts(home);
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// Waits until the start log holds `count` lines with this text.
bool WaitForLog(const std::string& text, size_t count, const fs::path& home = LinkWorld::home) {
  int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(fd, (home / "Log").c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE);
  Clock::time_point deadline = Clock::now() + kWait;
  bool found = false;
  while (!(found = LogCount(text, home) >= count) && WaitReadable(fd, deadline)) {
    char events[4096];
    while (::read(fd, events, sizeof events) > 0) {
    }
  }
  ::close(fd);
  return found;
}

std::string Copydata(uintptr_t code, const std::string& hex) {
  return "COPYDATA " + std::to_string(code) + " " + std::to_string(hex.size() / 2) + " " + hex;
}

class Link : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ChildFxWindow()) GTEST_SKIP();
  }
};

TEST_F(Link, LogonAndShutdownArePostedToTheFxWindow) {
  auto& peer = *LinkWorld::peer;
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(std::stoull(LinkWorld::link))));
  size_t logons = LogCount("Send UM_LOGON to LirkZIZ");
  FSendConnect(1);
  EXPECT_EQ(peer.NextLine(), "UM_LOGON 1 " + LinkWorld::link);
  FSendConnect(0);
  EXPECT_EQ(peer.NextLine(), "UM_LOGON 0 " + LinkWorld::link);
  FSendShutdown();
  EXPECT_EQ(peer.NextLine(), "UM_SHUTDOWN 0 0");
  EXPECT_TRUE(WaitForLog("Send UM_LOGON to LirkZIZ", logons + 1));
  EXPECT_TRUE(WaitForLog("Send UM_LOGON error to LirkZIZ", 1));
  EXPECT_TRUE(WaitForLog("Send UM_SHUTDOWN to LirkZIZ", 1));
}

TEST_F(Link, StrategyListIsSentWhenAsked) {
  auto& peer = *LinkWorld::peer;
  struct Case {
    const char* name;
    std::list<std::string> list;
    std::string hex;  // the record's bytes, NUL included
    const char* log;
  };
  const Case cases[] = {
      {"empty", {}, "00", "Send Strategy List: []"},
      {"one", {"A"}, "4100", "Send Strategy List: [A]"},
      {"two", {"A", "B"}, "417c4200", "Send Strategy List: [A|B]"},
      {"Shift-JIS", {"\x83\x65\x83\x58"}, "8365835800", "Send Strategy List: [\x83\x65\x83\x58]"},
  };
  for (const Case& c : cases) {
    FSetStrategyList(&c.list);
    EXPECT_EQ(peer.AskForList(), Copydata(LIRK_STGLIST, c.hex)) << c.name;
    EXPECT_TRUE(WaitForLog(c.log, 1)) << c.name;
  }
}

TEST_F(Link, AdditionsAndDeletionsAreSentAsTheyHappen) {
  auto& peer = *LinkWorld::peer;
  std::list<std::string> list{"A"};
  FSetStrategyList(&list);
  FStgAdd("B");
  EXPECT_EQ(peer.NextLine(), Copydata(LIRK_STGADD, "4200"));
  FStgAdd("A");  // already listed: nothing is sent
  FStgDelete("Z");  // not listed: sent all the same
  EXPECT_EQ(peer.NextLine(), Copydata(LIRK_STGDELETE, "5a00"));
  EXPECT_EQ(peer.AskForList(), Copydata(LIRK_STGLIST, "417c4200"));
  FStgDelete("A");
  EXPECT_EQ(peer.NextLine(), Copydata(LIRK_STGDELETE, "4100"));
  EXPECT_EQ(peer.AskForList(), Copydata(LIRK_STGLIST, "4200"));
  EXPECT_TRUE(WaitForLog("Send Strategy Add List: [B]", 1));
  EXPECT_TRUE(WaitForLog("Send Strategy Delete: [Z]", 1));
  EXPECT_EQ(LogCount("Send Strategy Add List: [A]"), 0u);
}

TEST_F(Link, OwnerQueryFollowsTheBlockingCount) {
  auto& peer = *LinkWorld::peer;
  const std::string owner = "ANSWER 8226 1 " + peer.hwnd(), blocked = "ANSWER 8226 1 0";
  EXPECT_EQ(peer.AskOwner(), owner);
  FCannotAutoOrder(1);
  FCannotAutoOrder(1);
  FCannotAutoOrder(0);
  EXPECT_EQ(peer.AskOwner(), blocked) << "one reason is left";
  FCannotAutoOrder(0);
  EXPECT_EQ(peer.AskOwner(), owner);
  FCannotAutoOrder(0);  // never below 0
  FCannotAutoOrder(1);
  EXPECT_EQ(peer.AskOwner(), blocked);
  FCannotAutoOrder(0);
  FSetLirkInfo("user01", "0", LinkWorld::frame);
  EXPECT_EQ(peer.AskOwner(), blocked) << "no FX window known yet";
  FSetLirkInfo("user01", peer.hwnd(), LinkWorld::frame);
  EXPECT_EQ(peer.AskOwner(), owner);
}

TEST_F(Link, ShutdownAndAutoOrderReachTheMainFrame) {
  auto& peer = *LinkWorld::peer;
  auto& got = LinkWorld::frameMessages;
  got.clear();
  EXPECT_EQ(peer.Ask(UM_SHUTDOWN, 1, 7, 60000), "ANSWER 8227 1 1");
  ASSERT_EQ(got.size(), 1u) << "sent on before the link answers";
  EXPECT_EQ(got[0].msg, UM_SHUTDOWN);
  EXPECT_EQ(got[0].w, 1u);
  EXPECT_EQ(got[0].l, 7);
  size_t on = LogCount("AutoOrder ON"), off = LogCount("AutoOrder off");
  EXPECT_EQ(peer.Ask(UM_AUTOORDER, 5, 3, 60000), "ANSWER 8305 1 1");
  EXPECT_EQ(peer.Ask(UM_AUTOORDER, 0, 0, 60000), "ANSWER 8305 1 1");
  EXPECT_TRUE(WaitForLog("AutoOrder ON", on + 1));
  EXPECT_TRUE(WaitForLog("AutoOrder off", off + 1));
  platform::PumpThreadMessages();  // the posts are queued before the answers
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].msg, UM_AUTOORDER);
  EXPECT_EQ(got[1].w, 5u);
  EXPECT_EQ(got[1].l, 3);
  EXPECT_EQ(got[2].w, 0u);
}

// Before the main frame is known the FX client's messages are answered
// all the same; nothing is passed on.
TEST_F(Link, WithoutAMainFrameMessagesAreAnsweredButNotPassedOn) {
  auto& peer = *LinkWorld::peer;
  auto& got = LinkWorld::frameMessages;
  got.clear();
  FSetLirkInfo("user01", peer.hwnd(), nullptr);
  EXPECT_EQ(peer.Ask(UM_SHUTDOWN, 1, 0, 60000), "ANSWER 8227 1 1");
  EXPECT_EQ(peer.Ask(UM_AUTOORDER, 1, 0, 60000), "ANSWER 8305 1 1");
  FSetLirkInfo("user01", peer.hwnd(), LinkWorld::frame);
  platform::PumpThreadMessages();
  EXPECT_TRUE(got.empty());
}

// The start log stays in the home folder known when the link was made.
TEST_F(Link, TheStartLogStaysInTheHomeReadAtStart) {
  auto& peer = *LinkWorld::peer;
  fs::path other = LinkWorld::home / "other";
  fs::create_directories(other / "Log");
  FnSetCommonData(OVPATH_HOME, other.string());
  size_t before = LogCount("Send UM_SHUTDOWN to LirkZIZ");
  FSendShutdown();
  EXPECT_EQ(peer.NextLine(), "UM_SHUTDOWN 0 0");
  EXPECT_TRUE(WaitForLog("Send UM_SHUTDOWN to LirkZIZ", before + 1));
  FnSetCommonData(OVPATH_HOME, LinkWorld::home.string());
  EXPECT_TRUE(fs::is_empty(other / "Log"));
}

// With the FX window gone (or never set) the posts are logged as failed and
// the records are not sent; the strategy list itself is kept.
TEST_F(Link, AGoneOrUnsetFxWindowIsLoggedAndItsMessagesFail) {
  auto& peer = *LinkWorld::peer;
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* log;
  };
  int added = 0;  // a name already listed would send nothing
  const Case cases[] = {
      {"logon", [] { FSendConnect(1); }, "Send UM_LOGON to LirkZIZ Fail!"},
      {"logon error", [] { FSendConnect(0); }, "Send UM_LOGON error to LirkZIZ Fail!"},
      {"shutdown", [] { FSendShutdown(); }, "Send UM_SHUTDOWN to LirkZIZ Fail!"},
      {"addition", [&added] { FStgAdd("Gone" + std::to_string(added++)); }, "Lirk ZIZ IsWindow error"},
      {"deletion", [] { FStgDelete("Absent"); }, "Lirk ZIZ IsWindow error"},
      {"list", [&peer] { EXPECT_EQ(peer.Ask(UM_STGLIST, 0, 0, 60000), "ANSWER 8228 1 1"); },
       "Lirk ZIZ IsWindow error"},
  };
  FxPeer gone;
  ASSERT_FALSE(gone.hwnd().empty());
  gone.Kill();
  for (const std::string& window : {gone.hwnd(), std::string("0")}) {
    FSetLirkInfo("user01", window, LinkWorld::frame);
    for (const Case& c : cases) {
      size_t before = LogCount(c.log);
      c.action();
      EXPECT_TRUE(WaitForLog(c.log, before + 1)) << c.name << " to window " << window;
    }
  }
  FSetLirkInfo("user01", peer.hwnd(), LinkWorld::frame);
  std::string line = peer.AskForList();
  EXPECT_NE(line.find("476f6e65307c476f6e653100"), std::string::npos) << "the list keeps the names: " << line;
  FStgDelete("Gone0");
  EXPECT_EQ(peer.NextLine(), Copydata(LIRK_STGDELETE, "476f6e653000"));
}

// Shortens the link's time-outs for one case and puts the defaults back.
class ShortTimeOuts {
 public:
  explicit ShortTimeOuts(const commlirk::TimeOuts& timeOuts) { commlirk::SetTimeOuts(timeOuts); }
  ~ShortTimeOuts() { commlirk::SetTimeOuts({}); }
  ShortTimeOuts(const ShortTimeOuts&) = delete;
  ShortTimeOuts& operator=(const ShortTimeOuts&) = delete;
};

TEST_F(Link, AHungPeerMakesTheRecordFailWithinItsTimeOut) {
  auto& peer = *LinkWorld::peer;
  // Every send to the blocked peer runs out, however short its time-out.
  ShortTimeOuts shorter({.sendMs = 200});
  peer.Command("block");
  ASSERT_EQ(peer.NextLine(), "BLOCKED");
  FStgDelete("H");
  EXPECT_TRUE(WaitForLog("Send Strategy Delete: [H] Fail!", 1));
  peer.Command("unblock");
  // The record reaches the window once it is served again.
  EXPECT_EQ(peer.NextLine(), Copydata(LIRK_STGDELETE, "4800"));
}

// Set in the child when its link logs to a home folder of the parent's
// choosing and must end within a bound (an FX client that does not answer).
const char* ChildHome() { return std::getenv("QNLIRK_TEST_HOME"); }

// Run in a child process: queues commands and ends at once.
TEST(LinkExit, Child) {
  if (!ChildFxWindow()) GTEST_SKIP() << "run by the other LinkExit tests";
  if (ChildHome()) {
    // Four time-outs of a client that does not answer take far longer.
    ::alarm(20);
    FnSetCommonData(OVPATH_HOME, ChildHome());
    // Each send outlasts the close wait, so the end gives the rest up.
    commlirk::SetTimeOuts({.closeMs = 200});
  }
  FInitCommLirkZIZ();
  FSetLirkInfo("user01", ChildFxWindow(), nullptr);
  FSendShutdown();
  // A hung window's listener still takes the posted message: it is
  // delivered before the end begins, whatever the load.
  if (ChildHome() && std::getenv("QNLIRK_TEST_WINDOW_HUNG")) {
    EXPECT_TRUE(WaitForLog("Send UM_SHUTDOWN to LirkZIZ", 1, ChildHome()));
  }
  FStgAdd("Exit");
  if (!ChildHome()) return;
  for (const char* name : {"B", "C", "D"}) FStgAdd(name);
  FStgDelete("B");
}

// Runs LinkExit.Child against the window; its wait status.
int RunExitChild(const std::string& hwnd, const std::string& home = {}, bool hung = false) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("QNLIRK_TEST_FX_WINDOW", hwnd.c_str(), 1);
    if (!home.empty()) ::setenv("QNLIRK_TEST_HOME", home.c_str(), 1);
    if (hung) ::setenv("QNLIRK_TEST_WINDOW_HUNG", "1", 1);
    ::execl("/proc/self/exe", "QnCommLirk_tests", "--gtest_filter=LinkExit.Child", nullptr);
    ::_exit(127);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

// When the library goes away with the process, the sender delivers what it
// had queued and is joined; the process ends normally.
TEST(LinkExit, QueuedCommandsAreDelivered) {
  if (ChildFxWindow()) GTEST_SKIP();
  FxPeer peer;
  ASSERT_FALSE(peer.hwnd().empty());
  int status = RunExitChild(peer.hwnd());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The window serves a sent record before a posted message that waits in
  // its queue, so the two may arrive in either order.
  std::vector<std::string> got{peer.NextLine(), peer.NextLine()};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{Copydata(LIRK_STGADD, "4578697400"), "UM_SHUTDOWN 0 0"}));
}

// With the FX client stopped or hung, unloading gives up the queued
// commands within a few seconds, logs each as failed and lets the process
// end normally.
TEST(LinkExit, AClientThatDoesNotAnswerIsGivenUp) {
  if (ChildFxWindow()) GTEST_SKIP();
  struct Case {
    const char* name;
    bool stopped;  // else hung: its window does not serve
    const char* shutdownLine;
  };
  const Case cases[] = {
      {"stopped", true, "Send UM_SHUTDOWN to LirkZIZ Fail!"},
      {"hung", false, "Send UM_SHUTDOWN to LirkZIZ"},
  };
  for (const Case& c : cases) {
    fs::path home = LinkWorld::home / (std::string("exit_") + c.name);
    fs::create_directories(home / "Log");
    FxPeer peer;
    ASSERT_FALSE(peer.hwnd().empty()) << c.name;
    if (c.stopped) {
      ::kill(peer.pid(), SIGSTOP);
    } else {
      peer.Command("block");
      ASSERT_EQ(peer.NextLine(), "BLOCKED") << c.name;
    }
    int status = RunExitChild(peer.hwnd(), home.string(), !c.stopped);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << c.name << ": " << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit") << " " << status;
    if (c.stopped) {
      ::kill(peer.pid(), SIGCONT);
    } else {
      peer.Command("unblock");
    }
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(home / "Log")) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        if (line.size() > 10) texts.push_back(line.substr(10));
    }
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> want = {c.shutdownLine,
                                     "Send Strategy Add List: [B] Fail!",
                                     "Send Strategy Add List: [C] Fail!",
                                     "Send Strategy Add List: [D] Fail!",
                                     "Send Strategy Add List: [Exit] Fail!",
                                     "Send Strategy Delete: [B] Fail!"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(texts, want) << c.name;
  }
}

}  // namespace
