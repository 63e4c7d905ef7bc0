// The automatic trading road in the running FX client: the real
// VelmorFX_Navigator started as scripts/run starts it (an installation
// made from the build's, tradepeer writing its port into the installation's
// settings, the demo login id on the command line and its password on
// standard input) on the offscreen platform, with one strategy registered
// for the demo user. Driven from outside by the clicks a user makes (the
// 自動売買 menu, the launcher's two buttons, the trading screen's switch),
// it starts the strategy-charting application beside it, whose link end
// linkpeer plays with the application's own link library and order-signal
// record (its commands come from a named pipe of this test, its lines go
// to a file). The application's order signal reaches tradepeer as exactly
// one check and one execution under the trading screen's session; a
// foreign program's signal and a signal after the stop place nothing; the
// client's quit tells the application to shut down. Every wait is for a
// line of a peer or a window of the program, within a generous bound.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/win.h"
#include "RunningClient.h"
#include "qntest/PeerProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(QN_BIN_DIR).parent_path();
constexpr auto kWait = std::chrono::seconds(120);
constexpr const char* kPassword = "fxdemo01";  // the demo account's

// Client points: the main window's 自動売買 bar button and its pop-up's
// rows, and the file menu's; the launcher's two buttons; the trading screen's switch.
constexpr int kMenuBarY = 37, kMenuFile = 42, kMenuAuto = 422, kPopupItemX = 110, kPopupFirstY = 13;
constexpr int kLauncherX = 150, kLauncherTradingY = 54, kLauncherStartY = 92;
constexpr int kSwitchX = 420, kSwitchY = 45;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class Condition>
bool WaitUntil(Condition done) {
  return fxtest::WaitUntil(done, kWait);
}

using fxtest::Click;

class AutoTradeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = kBuild / "rt" / "fxautotrade" / std::to_string(::getpid());
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_NO_FATAL_FAILURE(Install());
    const fs::path authority = root_ / "tradepeer-ca.pem";
    server_ = std::make_unique<qntest::PeerProcess>(
        "tradepeer", kWait, qntest::PeerProcess::Waiter{},
        std::vector<std::string>{"--client-config", (Fx() / "sys" / "syscfg.cfg").string(), "--tls-ca-out",
                                 authority.string()});
    ASSERT_NE(ServerLine("PORT "), "") << "tradepeer announces its port";
    // The application's commands: a named pipe held open both ways, so
    // that neither end waits for the other to open it.
    ASSERT_EQ(::mkfifo((root_ / "link.in").c_str(), 0600), 0);
    link_ = ::open((root_ / "link.in").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(link_, 0);
    ASSERT_NO_FATAL_FAILURE(Launch(authority));
    ASSERT_NE(ServerLine("RECV 8390 "), "") << "the login and the main screen's start-up query";
    const std::string title = platform::Utf8ToSjis("ヴェルモア FX ナビゲーター");
    ASSERT_TRUE(WaitUntil([&] {
      frame_ = FindWindowA("AfxWnd", title.c_str());
      return frame_ && IsWindowVisible(frame_) && Log().find("main message loop start.") != std::string::npos;
    })) << "the main window";
  }
  void TearDown() override {
    if (link_ >= 0) {
      Link("quit");
      ::close(link_);
    }
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (HasFailure()) {
      std::printf("--- VelmorFX_Navigator's output ---\n%s\n--- its log ---\n%s\n--- linkpeer ---\n%s\n"
                  "--- tradepeer ---\n%s\n",
                  ReadFile(root_ / "output.txt").c_str(), Log().c_str(), LinkOutput().c_str(), transcript_.c_str());
      return;
    }
    server_.reset();
    fs::remove_all(root_);
  }

  fs::path Fx() const { return root_ / "fx"; }

  // The build's installation with the program copied in, the libraries
  // linked, linkpeer in the application's place and the strategy "GC"
  // registered for the demo user.
  void Install() {
    const fs::path fx = Fx();
    fxtest::InstallClient(fx);
    fs::create_symlink(fs::path(QN_BIN_DIR) / "linkpeer", fx / "OskavinPRO");
    const std::string system = ReadFile(fx / "sys" / "system.ini");
    std::ofstream(fx / "sys" / "system.ini", std::ios::binary | std::ios::trunc)
        << "<section name=\"LOG\"><item key=\"LEVEL\" value=\"0\"/></section>\n" << system;
    fs::create_directories(fx / "usr");
    std::ofstream(fx / "usr" / "usrcfg.cfg", std::ios::binary)
        << "<section name=\"demo0001_StrategyNames\"><item key=\"StrategyName\" value=\"GC\"/></section>\n";
  }

  // The program as scripts/run starts it, in a process group of its own,
  // its output to a file; the application it starts reads its commands
  // from the pipe and writes its lines to a file.
  void Launch(const fs::path& authority) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.push_back(*e);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("QN_EXTRA_CA_FILE=" + authority.string());
    env.push_back("LINKPEER_STDIN=" + (root_ / "link.in").string());
    env.push_back("LINKPEER_STDOUT=" + (root_ / "link.out").string());
    std::vector<std::string> args{(Fx() / "VelmorFX_Navigator").string(), "|demo0001||"};
    ASSERT_EQ(fxtest::StartWithPassword(args, env, root_ / "output.txt", kPassword, &pid_), "");
  }

  // The next tradepeer line that starts with `prefix`; "" when none came.
  // Every line read is kept in the transcript and in `orders_` when it
  // tells of an order request.
  std::string ServerLine(const std::string& prefix) {
    for (;;) {
      const std::string line = server_->NextLine();
      if (line.empty()) return "";
      transcript_ += line + "\n";
      if (line.rfind("ORDERREQ ", 0) == 0) orders_.push_back(line);
      if (line.rfind(prefix, 0) == 0) return line;
    }
  }

  void Link(const std::string& command) {
    const std::string line = command + "\n";
    ASSERT_EQ(::write(link_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  std::string LinkOutput() const { return ReadFile(root_ / "link.out"); }
  // Whether a line of the application's that starts with `start` came
  // after the last one found (the next search goes on after it).
  bool LinkSaid(const std::string& start) {
    return WaitUntil([&] {
      const std::string output = "\n" + LinkOutput();
      const size_t at = output.find("\n" + start, linkRead_);
      if (at == std::string::npos) return false;
      linkRead_ = at + 1;
      return true;
    });
  }
  // A command of the application, done.
  bool LinkDone(const std::string& command) {
    Link(command);
    return LinkSaid("OK " + command);
  }

  std::string Log() const {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Fx() / "logs", ignored))
      if (entry.path().extension() == ".log" && entry.path().stem().string().find('_') == std::string::npos)
        all += ReadFile(entry.path());
    return all;
  }

  // The program's shown top-level windows.
  std::set<uintptr_t> Shown() const {
    std::set<uintptr_t> windows;
    for (uintptr_t w : fxtest::TopWindows())
      if (IsWindowVisible(reinterpret_cast<HWND>(w))) windows.insert(w);
    return windows;
  }
  // The window shown since `before` with the title (UTF-8); 0 if none came.
  uintptr_t NewWindow(const std::set<uintptr_t>& before, const char* title) const {
    uintptr_t found = 0;
    WaitUntil([&] {
      for (uintptr_t w : Shown()) {
        char text[512] = {};
        GetWindowTextA(reinterpret_cast<HWND>(w), text, sizeof text);
        if (!before.count(w) && platform::SjisToUtf8(text) == title) found = w;
      }
      return found != 0;
    });
    return found;
  }
  // The program has served what came before (two round trips: what the
  // first turn queued is served as well).
  bool Settle() {
    for (int turn = 0; turn < 2; ++turn) {
      uintptr_t answer = 0;
      if (!SendMessageTimeout(frame_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) return false;
    }
    return true;
  }
  // The pop-up of the main window's bar button, the item of that row
  // chosen (rows of 22 pixels).
  bool ChooseFromMenu(int barX, int row) {
    const std::set<uintptr_t> before = Shown();
    if (!Click(reinterpret_cast<uintptr_t>(frame_), barX, kMenuBarY)) return false;
    uintptr_t popup = 0;
    if (!WaitUntil([&] {
          for (uintptr_t w : Shown())
            if (!before.count(w)) popup = w;
          return popup != 0;
        }) ||
        !Settle())
      return false;
    return Click(popup, kPopupItemX, kPopupFirstY + 22 * row) &&
           WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(popup)); });
  }

  fs::path root_;
  std::unique_ptr<qntest::PeerProcess> server_;
  std::string transcript_;
  std::vector<std::string> orders_;
  int link_ = -1;
  size_t linkRead_ = 0;  // where the search of the application's lines goes on
  pid_t pid_ = -1;
  bool ended_ = false;
  HWND frame_ = nullptr;
};

TEST_F(AutoTradeRoad, TheStartedApplicationsSignalBecomesOneOrderAndNothingElseIsSent) {
  // 自動売買 opens the launcher; its second button starts the application,
  // which logs on to the client's main window with the strategy list the
  // client asks it for.
  std::set<uintptr_t> before = Shown();
  ASSERT_TRUE(ChooseFromMenu(kMenuAuto, 0));
  const uintptr_t launcher = NewWindow(before, "自動売買");
  ASSERT_NE(launcher, 0u) << "the launcher";
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherStartY));
  ASSERT_TRUE(LinkSaid("READY")) << "the application started";
  const std::string output = LinkOutput();
  EXPECT_NE(output.find("ARGS " + std::to_string(reinterpret_cast<uintptr_t>(frame_)) + "|"), std::string::npos)
      << "its argument names the main window:\n" << output;
  EXPECT_NE(output.find("|demo0001|;;;\n"), std::string::npos) << output;
  ASSERT_TRUE(LinkDone("list GC"));
  ASSERT_TRUE(LinkDone("logon 1"));

  // The launcher's first button opens the trading screen, which logs its
  // own session in; its switch starts automatic ordering, told to the
  // application.
  before = Shown();
  ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherTradingY));
  const uintptr_t trading = NewWindow(before, "全自動取引画面");
  ASSERT_NE(trading, 0u) << "the trading screen";
  ASSERT_EQ(ServerLine("ATLOGIN "), "ATLOGIN demo0001 ok");
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  // (The switch's state the client sent at the logon came before this.)
  ASSERT_TRUE(LinkSaid("FRAME UM_AUTOORDER 1")) << "ordering started";

  // A program the client did not start signals first: nothing of it is
  // ordered; the application's own signal becomes one check and one
  // execution under the trading session.
  {
    qntest::PeerProcess foreign("linkpeer", kWait, {},
                                {"--fx", std::to_string(reinterpret_cast<uintptr_t>(frame_))});
    ASSERT_TRUE(foreign.Expect("READY"));
    ASSERT_TRUE(foreign.Command("signal GC SE 2EUR/JPY Sell At Market - Sell #5000"));
    EXPECT_EQ(foreign.NextLine().rfind("SIGNAL ", 0), 0u);
  }
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  EXPECT_NE(ServerLine("ORDERREQ 8071 "), "") << transcript_;
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading"}));
  ASSERT_NE(ServerLine("SEND 8071 "), "");

  // Stopped by the switch: a later signal sends nothing; the screen's
  // close logs the session out, and no order came before it.
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  ASSERT_TRUE(LinkSaid("FRAME UM_AUTOORDER 0")) << "ordering stopped";
  ASSERT_TRUE(LinkDone("signal GC SX 2USD/JPY Cover At Market - Cover #10000"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(trading), WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_EQ(ServerLine("ATLOGOUT "), "ATLOGOUT known");
  EXPECT_EQ(orders_.size(), 2u) << transcript_;

  // File > Quit ends the client, which tells the application to shut down.
  ASSERT_TRUE(ChooseFromMenu(kMenuFile, 5));
  int status = 0;
  ASSERT_TRUE(WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) << "the client ended";
  ended_ = true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(LinkSaid("FRAME UM_SHUTDOWN ")) << "the application was told to shut down";
}

}  // namespace
