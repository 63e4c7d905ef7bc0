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
// client's quit tells the application to shut down. A second case starts
// the real strategy-charting program in linkpeer's place, from a home laid
// out as scripts/home lays it out, against marketpeer: its saved workspace
// is a tick chart running a shipped strategy. Every wait is for a line of
// a peer, a file or a window of a program, within a generous bound.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "platform/win.h"
#include "RunningClient.h"
#include "qntest/MarketPeer.h"
#include "qntest/PeerProcess.h"
#include "qntest/Sanitizers.h"
#include "qntest/TextFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(QN_BIN_DIR).parent_path();
constexpr auto kWait = std::chrono::seconds(120);
constexpr const char* kPassword = "fxdemo01";  // the demo account's

// Client points: the main window's 自動売買 bar button and its pop-up's
// rows, and the file menu's; the launcher's two buttons; the trading screen's switch.
constexpr int kMenuBarY = 37, kMenuFile = 42, kMenuInquiry = 186, kMenuAuto = 422, kPopupItemX = 110, kPopupFirstY = 13;
constexpr int kLauncherX = 150, kLauncherTradingY = 54, kLauncherStartY = 92;
constexpr int kSwitchX = 420, kSwitchY = 45;
// The trading screen's 登録... button, and the registration dialog's 登録.
constexpr int kRegisterX = 67, kRegisterY = 349, kRegisterConfirmX = 212, kRegisterConfirmY = 140;
// The tool menu (its fourth row opens the connection screen) and that
// screen's controls: the proxy choice, the address, port, user and
// password fields, the check box that asks for the user, the confirming
// button.
constexpr int kMenuTool = 506, kToolConnectionRow = 3;
constexpr int kConnectProxyX = 335, kConnectY = 46, kFieldX = 240, kAddressY = 80, kPortX = 175, kPortY = 110,
              kCheckX = 40, kCheckY = 142, kUserY = 172, kPasswordY = 202, kApplyX = 272, kApplyY = 245;

// What can be read of the file: a file of /proc whose process ends while
// it is read fails the read, which a stream's buffer throws when read
// through its iterators.
std::string ReadFile(const fs::path& path) { return qntest::ReadWholeFile(path.string()); }

template <class Condition>
bool WaitUntil(Condition done) {
  return fxtest::WaitUntil(done, kWait);
}

using fxtest::Click;
using fxtest::Type;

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
    if (otc_) {
      ASSERT_TRUE(server_->Command("set market2 otc"));
      ASSERT_NE(ServerLine("OK set market2 otc"), "");
    }
    if (chart_) {
      ASSERT_NO_FATAL_FAILURE(StartMarket());
    } else {
      // The application's commands: a named pipe held open both ways, so
      // that neither end waits for the other to open it.
      ASSERT_EQ(::mkfifo((root_ / "link.in").c_str(), 0600), 0);
      link_ = ::open((root_ / "link.in").c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(link_, 0);
    }
    ASSERT_NO_FATAL_FAILURE(Launch(authority));
    // (The start-up query of the OTC market is 8608.)
    ASSERT_NE(ServerLine(otc_ ? "RECV 8608 " : "RECV 8390 "), "") << "the login and the main screen's start-up query";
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
      if (chart_) PrintChartSide();
      return;
    }
    server_.reset();
    AwaitStartedPrograms();
    fs::remove_all(root_);
  }
  // Programs the client started that may still be ending.
  virtual void AwaitStartedPrograms() const {}

  fs::path Fx() const { return root_ / "fx"; }

  // The build's installation with the program copied in, the libraries
  // linked, linkpeer in the application's place and the strategy "GC"
  // registered for the demo user.
  void Install() {
    const fs::path fx = Fx();
    ASSERT_EQ(fxtest::InstallClient(fx), "");
    if (chart_)
      ASSERT_NO_FATAL_FAILURE(InstallChartHome());
    else
      fs::create_symlink(fs::path(QN_BIN_DIR) / "linkpeer", fx / "OskavinPRO");
    std::string system = ReadFile(fx / "sys" / "system.ini");
    // The OTC edition: market 2, as scripts/run's RUN_FX_EDITION=otc sets it.
    if (const size_t at = system.find("key=\"MARKET\""); otc_ && at != std::string::npos) {
      const size_t value = system.find("value=\"", at) + 7;
      system.replace(value, system.find('"', value) - value, "2");
    }
    // An order's reply waited for as long as the case sets.
    if (replyWait_ > 0)
      system = "<section name=\"DataSvr\"><item key=\"ReplyTimeout\" value=\"" + std::to_string(replyWait_) +
               "\"/></section>\n" + system;
    std::ofstream(fx / "sys" / "system.ini", std::ios::binary | std::ios::trunc)
        << "<section name=\"LOG\"><item key=\"LEVEL\" value=\"0\"/></section>\n" << system;
    fs::create_directories(fx / "usr");
    std::ofstream(fx / "usr" / "usrcfg.cfg", std::ios::binary)
        << "<section name=\"demo0001_StrategyNames\"><item key=\"StrategyName\" value=\"" << strategy_
        << "\"/></section>\n";
  }
  // The charting side's case: its home, its peer and what it shows when a
  // run fails (defined with its fixture below).
  virtual void InstallChartHome() {}
  virtual void StartMarket() {}
  virtual void PrintChartSide() {}
  virtual void AddChartEnv(std::vector<std::string>&) const {}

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
    fxtest::OwnConfigHome(env, root_ / "config");
    AddChartEnv(env);
    std::vector<std::string> args{(Fx() / "VelmorFX_Navigator").string(), "|demo0001||"};
    // The client runs in its installation folder, as its desktop entry
    // starts it; the programs it starts run there too.
    const fs::path here = fs::current_path();
    fs::current_path(Fx());
    const std::string started = fxtest::StartWithPassword(args, env, root_ / "output.txt", kPassword, &pid_);
    fs::current_path(here);
    ASSERT_EQ(started, "");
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

  // The day's automatic-trading log (every "_ST.log" of the logs folder),
  // in UTF-8.
  std::string TradingLog() const {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Fx() / "logs", ignored))
      if (entry.path().filename().string().ends_with("_ST.log")) all += ReadFile(entry.path());
    return platform::SjisToUtf8(all);
  }
  // Whether a line of the trading log holds `text` (UTF-8), waiting for it.
  bool TradingLogSays(const std::string& text) {
    return WaitUntil([&] { return TradingLog().find(text) != std::string::npos; });
  }
  // The shown windows titled `title` (UTF-8).
  std::vector<uintptr_t> ShownTitledWindows(const char* title) const {
    std::vector<uintptr_t> titled;
    for (uintptr_t w : Shown()) {
      char text[512] = {};
      GetWindowTextA(reinterpret_cast<HWND>(w), text, sizeof text);
      if (platform::SjisToUtf8(text) == title) titled.push_back(w);
    }
    return titled;
  }
  size_t ShownTitled(const char* title) const { return ShownTitledWindows(title).size(); }
  // The one shown window titled `title`; 0 when there is none or more.
  uintptr_t ShownTitledWindow(const char* title) const {
    const std::vector<uintptr_t> titled = ShownTitledWindows(title);
    return titled.size() == 1 ? titled.front() : 0;
  }
  // The box the program shows after `before` with the caption (UTF-8),
  // closed as its close box closes it (its one button's answer); its text
  // as the log tells it, "" when no box came.
  std::string AnswerBox(const std::set<uintptr_t>& before, const char* caption) {
    const uintptr_t box = NewShown(before);
    if (!box) return "";
    // The logged text runs to the next line of the log (its own line breaks
    // are kept).
    const std::string mark = platform::Utf8ToSjis(std::string("[MSGBOX] ") + caption + ", ");
    const std::string log = Log();
    const size_t at = log.rfind(mark);
    std::string text = at == std::string::npos ? "?" : log.substr(at + mark.size(), log.find("\n[", at) - at - mark.size());
    if (!PostMessage(reinterpret_cast<HWND>(box), WM_SYSCOMMAND, SC_CLOSE, 0) ||
        !WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(box)); }) || !Settle())
      return "";
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return platform::SjisToUtf8(text);
  }
  static size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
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
  // A window shown since `before`, whatever its title; 0 if none came.
  uintptr_t NewShown(const std::set<uintptr_t>& before) const {
    uintptr_t found = 0;
    WaitUntil([&] {
      for (uintptr_t w : Shown())
        if (!before.count(w)) found = w;
      return found != 0;
    });
    return found;
  }
  // The client ends by itself (its session over); false when it did not.
  bool AwaitTheEnd() {
    int status = 0;
    if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return false;
    ended_ = true;
    return true;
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
  // The program has served what was posted to it before, and what that
  // posted in turn.
  bool Settle() { return platform::SettleWindowThread(frame_, 60000); }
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

  // 自動売買 opens the launcher; its second button starts the application.
  // The launcher's window, 0 when it did not come.
  uintptr_t StartFromLauncher() {
    const std::set<uintptr_t> before = Shown();
    if (!ChooseFromMenu(kMenuAuto, 0)) return 0;
    const uintptr_t launcher = NewWindow(before, "自動売買");
    if (!launcher || !Settle() || !Click(launcher, kLauncherX, kLauncherStartY)) return 0;
    return launcher;
  }
  // The launcher's first button opens the trading screen, which logs its
  // own session in. The screen's window, 0 when it did not come.
  uintptr_t OpenTradingScreen(uintptr_t launcher) {
    const std::set<uintptr_t> before = Shown();
    if (!Click(launcher, kLauncherX, kLauncherTradingY)) return 0;
    const uintptr_t trading = NewWindow(before, "全自動取引画面");
    EXPECT_EQ(ServerLine("ATLOGIN "), "ATLOGIN demo0001 ok");
    return Settle() ? trading : 0;
  }
  // The application started from the launcher and logged on with the
  // strategy GC, and the trading screen opened (its window in `trading`).
  void OpenLinkedTradingScreen(uintptr_t* trading) {
    const uintptr_t launcher = StartFromLauncher();
    ASSERT_NE(launcher, 0u) << "the launcher";
    ASSERT_TRUE(LinkSaid("READY")) << "the application started";
    ASSERT_TRUE(LinkDone("list GC"));
    ASSERT_TRUE(LinkDone("logon 1"));
    *trading = OpenTradingScreen(launcher);
    ASSERT_NE(*trading, 0u) << "the trading screen";
  }
  // The same, and ordering switched on from the trading screen.
  void StartOrdering() {
    uintptr_t trading = 0;
    ASSERT_NO_FATAL_FAILURE(OpenLinkedTradingScreen(&trading));
    ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
    ASSERT_TRUE(LinkSaid("FRAME UM_AUTOORDER 1")) << "ordering started";
  }
  // File > Quit ends the client, with 0.
  void Quit() {
    ASSERT_TRUE(ChooseFromMenu(kMenuFile, 5));
    int status = 0;
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) << "the client ended";
    ended_ = true;
    EXPECT_TRUE(WIFEXITED(status) &&
                qntest::ExitCodeBesidesTheLeakCheckersOwnFault(WEXITSTATUS(status), ReadFile(root_ / "output.txt")) == 0)
        << status;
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
  bool chart_ = false;          // the real charting program in linkpeer's place
  bool otc_ = false;            // the OTC edition (market 2) on tradepeer's OTC broker
  int replyWait_ = 0;           // seconds an order's reply is waited for (0: the client's own)
  std::string strategy_ = "GC";  // the strategy registered for the demo user
};

TEST_F(AutoTradeRoad, TheStartedApplicationsSignalBecomesOneOrderAndNothingElseIsSent) {
  // 自動売買 opens the launcher; its second button starts the application,
  // which logs on to the client's main window with the strategy list the
  // client asks it for.
  const uintptr_t launcher = StartFromLauncher();
  ASSERT_NE(launcher, 0u) << "the launcher";
  ASSERT_TRUE(LinkSaid("READY")) << "the application started";
  const std::string output = LinkOutput();
  EXPECT_NE(output.find("ARGS " + std::to_string(reinterpret_cast<uintptr_t>(frame_)) + "|"), std::string::npos)
      << "its argument names the main window:\n" << output;
  EXPECT_NE(output.find("|demo0001|;;;\n"), std::string::npos) << output;
  ASSERT_TRUE(LinkDone("list GC"));

  // A second press of the start button while the application runs starts
  // nothing and says that it runs; 自動売買 from the menu again shows the
  // open launcher. The trading screen's switch, pressed before the
  // application has logged on, says what is missing.
  ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherStartY));
  ASSERT_TRUE(TradingLogSays("チャートソフトは起動中です。")) << TradingLog();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Occurrences(Log(), "strategy application started (process "), 1u) << "one application";
  ASSERT_TRUE(ChooseFromMenu(kMenuAuto, 0));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ShownTitled("自動売買"), 1u) << "one launcher";
  const uintptr_t trading = OpenTradingScreen(launcher);
  ASSERT_NE(trading, 0u) << "the trading screen";
  std::set<uintptr_t> before = Shown();
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  EXPECT_NE(AnswerBox(before, "全自動取引画面").find("チャートソフトは起動していますが、まだ接続していません。"),
            std::string::npos);
  ASSERT_TRUE(TradingLogSays("発注開始できません: チャートソフトが起動していないか、応答がありません。 "
                             "チャートソフトは起動していますが、まだ接続していません。"))
      << TradingLog();
  ASSERT_TRUE(LinkDone("logon 1"));
  // The client asks for the strategy list shortly after the logon; the
  // switch below is pressed once the trading screen has it.
  ASSERT_TRUE(WaitUntil([&] { return Log().find("strategy list record 404 (3 bytes) to the trading screen") !=
                                     std::string::npos; }))
      << Log();
  // A second press after the logon changes nothing either (the menu brings
  // the launcher forward over the trading screen).
  ASSERT_TRUE(ChooseFromMenu(kMenuAuto, 0));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherStartY));
  ASSERT_TRUE(WaitUntil([&] { return Occurrences(TradingLog(), "チャートソフトは起動中です。") == 2; })) << TradingLog();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Occurrences(Log(), "strategy application started (process "), 1u) << "one application";

  // The switch starts automatic ordering, told to the application.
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
  // A close of a position the account does not hold is checked and
  // refused; the refusal is in the log.
  ASSERT_TRUE(LinkDone("signal GC SX 2EUR/JPY Cover At Market - Cover #5000"));
  EXPECT_EQ(ServerLine("ORDERREQ 8171 "), "ORDERREQ 8171 EUR/JPY 1 2 5000 trading");
  ASSERT_TRUE(TradingLogSays("GC 注文結果 決済する建玉がありません")) << TradingLog();

  // Stopped by the switch: a later signal sends nothing; the screen's
  // close logs the session out, and no order came before it.
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  ASSERT_TRUE(LinkSaid("FRAME UM_AUTOORDER 0")) << "ordering stopped";
  ASSERT_TRUE(LinkDone("signal GC SX 2USD/JPY Cover At Market - Cover #10000"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(trading), WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_EQ(ServerLine("ATLOGOUT "), "ATLOGOUT known");
  EXPECT_EQ(orders_.size(), 3u) << transcript_;
  // The day's log holds every step, in order.
  const std::string log = TradingLog();
  size_t at = 0;
  for (const char* step : {"チャートソフトを起動しました。", "チャートソフトは起動中です。", "発注開始できません: ",
                           "チャートソフトは起動中です。", "****** 発注開始 ******", "]  GC.",
                           "[SIGNAL] GC シグナル Buy ", " 10,000 ", "[ORDER] GC 注文発注 ", " 成行 新規 買 10,000",
                           "[ORDER_R] GC 注文結果 注文を受け付けました", "[ORDER] GC 注文発注 ", " 成行 決済 買 5,000",
                           "[ORDER_R] GC 注文結果 決済する建玉がありません", "****** 発注停止 ******"}) {
    const size_t found = log.find(step, at);
    EXPECT_NE(found, std::string::npos) << step << " after " << at << " in\n" << log;
    if (found != std::string::npos) at = found + 1;
  }

  // File > Quit ends the client, which tells the application to shut down.
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_TRUE(LinkSaid("FRAME UM_SHUTDOWN ")) << "the application was told to shut down";
}


// The OTC edition, whose lists show market 2, where the automatic orders
// go: the strategy's signal is checked and executed at tradepeer's OTC
// broker under the trading session, and the position list the user opens
// from the menu asks for market 2's positions, which hold it.
// An automatic order whose execution's answer comes only after its wait:
// the trading log says the result is unknown, the next signal's order goes
// on, and when the answer comes after all the log tells that order's
// result, named by the order. The order reaches the server once.
class AutoTradeRoadWithAShortWait : public AutoTradeRoad {
 protected:
  // Long enough for an answer that is not held to come in time on a busy
  // machine (the sanitizers' build included), short enough for a case.
  AutoTradeRoadWithAShortWait() { replyWait_ = 5; }
};

TEST_F(AutoTradeRoadWithAShortWait, AnAnswerComingAfterItsWaitIsLoggedAsThatOrdersResult) {
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  ASSERT_TRUE(server_->Command("set order_hold 8071"));
  ASSERT_NE(ServerLine("OK set order_hold 8071"), "");
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  ASSERT_NE(ServerLine("HELD 8071"), "") << "the execution went and its answer waits:\n" << transcript_;
  ASSERT_TRUE(TradingLogSays("[ORDER_R] GC 注文結果 注文の結果を確認できませんでした。注文照会でご確認ください。"))
      << TradingLog();
  ASSERT_TRUE(LinkDone("signal GC SE 2EUR/JPY Sell At Market - Sell #5000"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 EUR/JPY "), "") << transcript_;
  ASSERT_TRUE(TradingLogSays("[ORDER_R] GC 注文結果 注文を受け付けました")) << TradingLog();
  ASSERT_TRUE(server_->Command("release"));
  ASSERT_TRUE(
      TradingLogSays("[ORDER_R] GC 注文結果 注文を受け付けました（未確認の注文: USD/JPY 成行 新規 買 10,000）"))
      << TradingLog();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8171 EUR/JPY 2 1 5000 trading",
                                               "ORDERREQ 8071 EUR/JPY 2 1 5000 trading"}));
  ASSERT_NO_FATAL_FAILURE(Quit());
}

class AutoTradeRoadOTC : public AutoTradeRoad {
 protected:
  AutoTradeRoadOTC() { otc_ = true; }
};

TEST_F(AutoTradeRoadOTC, TheAutomaticOrderIsExecutedAndItsPositionListed) {
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 "), "") << transcript_;
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading"}));
  ASSERT_TRUE(TradingLogSays("[ORDER_R] GC 注文結果 注文を受け付けました")) << TradingLog();
  EXPECT_EQ(transcript_.find("REFUSED"), std::string::npos) << transcript_;
  const size_t dumped = transcript_.size();
  ASSERT_TRUE(server_->Command("dump positions"));
  ASSERT_NE(ServerLine("OK dump positions"), "");
  EXPECT_NE(transcript_.find(" USD/JPY 10000 ", dumped), std::string::npos) << transcript_.substr(dumped);
  // 照会 > 建玉一覧 opens the OTC position list, whose request (8604) the
  // OTC broker answers with the book's positions of market 2.
  ASSERT_TRUE(ChooseFromMenu(kMenuInquiry, 1));
  EXPECT_NE(ServerLine("RECV 8604 "), "") << "the position list's request:\n" << transcript_;
  EXPECT_EQ(ServerLine("SEND 8604 ").rfind("SEND 8604 0 ", 0), 0u) << transcript_;
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// The server refuses what it cannot deal: a signal of a pair it does not
// deal and one of quantity 0 are each checked once, never executed, and
// the trading log tells the server's reason as the strategy's order
// result; the next good signal is one order as ever.
TEST_F(AutoTradeRoadOTC, ASignalTheServerRefusesIsLoggedWithItsReasonAndNeverExecuted) {
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  struct Case {
    const char* signal;
    const char* check;   // the check request's line
    const char* reason;  // the server's text in the log
  } cases[] = {
      {"signal GC LE 2AB/CD Buy At Market - Buy #10000", "ORDERREQ 8171 AB/CD 1 1 10000 trading",
       "通貨ペア（AB/CD）はお取り扱いしていません"},
      {"signal GC LE 2USD/JPY Buy At Market - Buy #0", "ORDERREQ 8171 USD/JPY 1 1 0 trading",
       "注文数量は1以上で指定してください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    orders_.clear();
    ASSERT_TRUE(LinkDone(c.signal));
    EXPECT_NE(ServerLine("REFUSED 8171 "), "") << transcript_;
    ASSERT_TRUE(TradingLogSays(std::string("[ORDER_R] GC 注文結果 ") + c.reason)) << TradingLog();
    EXPECT_EQ(orders_, std::vector<std::string>{c.check});
  }
  orders_.clear();
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  ASSERT_NE(ServerLine("SEND 8071 0 "), "") << transcript_;
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading"}));
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// The position list left open while the strategy trades follows its
// orders: each automatic order the server accepts asks the list's page
// again, with nothing pressed, the opening as its closing.
TEST_F(AutoTradeRoadOTC, TheOpenPositionListFollowsTheAutomaticOrders) {
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  ASSERT_TRUE(ChooseFromMenu(kMenuInquiry, 1));
  ASSERT_NE(ServerLine("RECV 8604 "), "") << "the position list's request:\n" << transcript_;
  ASSERT_NE(ServerLine("SEND 8604 0 "), "") << transcript_;
  ASSERT_TRUE(Settle());
  for (const char* signal : {"signal GC LE 2USD/JPY Buy At Market - Buy #10000",
                             "signal GC LX 2USD/JPY Sell At Market - Sell #10000"}) {
    SCOPED_TRACE(signal);
    ASSERT_TRUE(LinkDone(signal));
    ASSERT_NE(ServerLine("SEND 8071 0 "), "") << transcript_;
    EXPECT_NE(ServerLine("RECV 8604 "), "") << "the list asked again after the order:\n" << transcript_;
    EXPECT_NE(ServerLine("SEND 8604 0 "), "") << transcript_;
  }
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8171 USD/JPY 2 2 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 2 2 10000 trading"}));
  const size_t dumped = transcript_.size();
  ASSERT_TRUE(server_->Command("dump positions"));
  ASSERT_NE(ServerLine("OK dump positions"), "");
  EXPECT_EQ(transcript_.find("POSITION ", dumped), std::string::npos) << "the long was closed:\n"
                                                                      << transcript_.substr(dumped);
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// The application ends while ordering runs, as a trader closes it: the
// client tells it in the trading log and stops ordering. Started again from
// the launcher, logged on with its list and switched on again, its next
// signal is one order again, and nothing of the first run is sent.
TEST_F(AutoTradeRoad, AfterTheApplicationEndedAndWasStartedAgainItsSignalIsOneOrderAgain) {
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 "), "") << transcript_;
  Link("quit");
  ASSERT_TRUE(TradingLogSays("）。チャートソフトとの接続が切れました。")) << TradingLog();
  ASSERT_TRUE(WaitUntil([&] { return Occurrences(TradingLog(), "****** 発注停止 ******") == 1; })) << TradingLog();
  ASSERT_TRUE(Settle());

  // 自動売買 brings the launcher forward; its start button starts the
  // application again, which logs on with its list.
  ASSERT_TRUE(ChooseFromMenu(kMenuAuto, 0));
  ASSERT_TRUE(Settle());
  const uintptr_t launcher = ShownTitledWindow("自動売買");
  ASSERT_NE(launcher, 0u) << "the launcher";
  ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherStartY));
  ASSERT_TRUE(LinkSaid("READY")) << "the application started again";
  EXPECT_EQ(Occurrences(TradingLog(), "チャートソフトを起動しました。"), 2u) << TradingLog();
  ASSERT_TRUE(LinkDone("list GC"));
  ASSERT_TRUE(LinkDone("logon 1"));
  ASSERT_TRUE(WaitUntil([&] {
    return Occurrences(Log(), "strategy list record 404 (3 bytes) to the trading screen") == 2;
  })) << Log();
  // The trading screen, still open under the launcher, takes the click.
  const uintptr_t trading = ShownTitledWindow("全自動取引画面");
  ASSERT_NE(trading, 0u) << "the trading screen";
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  ASSERT_TRUE(LinkSaid("FRAME UM_AUTOORDER 1")) << "ordering started again";
  ASSERT_TRUE(LinkDone("signal GC LX 2USD/JPY Sell At Market - Sell #10000"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 "), "") << transcript_;
  ASSERT_TRUE(TradingLogSays("[ORDER] GC 注文発注 USD/JPY 成行 決済 売 10,000")) << TradingLog();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8171 USD/JPY 2 2 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 2 2 10000 trading"}));
  EXPECT_EQ(transcript_.find("REFUSED"), std::string::npos) << transcript_;
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// The switch pressed off and on again while an order's execution is on
// its way: the execution's answer, coming only once the first order since
// the restart is being checked, is logged as the earlier order's result,
// and that first order is executed, not taken for cancelled. Each order
// reaches the server once.
TEST_F(AutoTradeRoad, AnAnswerComingAfterTheSwitchWentOffAndOnHoldsBackNoOrder) {
  uintptr_t trading = 0;
  ASSERT_NO_FATAL_FAILURE(OpenLinkedTradingScreen(&trading));
  const auto press = [&](const char* told) {
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
    ASSERT_TRUE(LinkSaid(told)) << TradingLog();
  };
  const auto hold = [&](const std::string& code) {
    ASSERT_TRUE(server_->Command("set order_hold " + code));
    ASSERT_NE(ServerLine("OK set order_hold " + code), "");
  };
  ASSERT_NO_FATAL_FAILURE(press("FRAME UM_AUTOORDER 1"));
  ASSERT_NO_FATAL_FAILURE(hold("8071"));
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  ASSERT_NE(ServerLine("HELD 8071"), "") << "the execution went and its answer waits:\n" << transcript_;
  ASSERT_NO_FATAL_FAILURE(press("FRAME UM_AUTOORDER 0"));
  ASSERT_NO_FATAL_FAILURE(press("FRAME UM_AUTOORDER 1"));
  const size_t restarted = Occurrences(TradingLog(), "****** 発注開始 ******");
  ASSERT_EQ(restarted, 2u) << TradingLog();
  ASSERT_NO_FATAL_FAILURE(hold("8171"));
  ASSERT_TRUE(LinkDone("signal GC SE 2EUR/JPY Sell At Market - Sell #5000"));
  ASSERT_NE(ServerLine("HELD 8171"), "") << transcript_;
  // Both answers come, the earlier order's first.
  ASSERT_TRUE(server_->Command("release"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 EUR/JPY "), "") << "the order since the restart is executed:\n"
                                                      << transcript_ << TradingLog();
  ASSERT_NE(ServerLine("SEND 8071 0 "), "");
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8171 EUR/JPY 2 1 5000 trading",
                                               "ORDERREQ 8071 EUR/JPY 2 1 5000 trading"}));
  ASSERT_TRUE(WaitUntil([&] { return Occurrences(TradingLog(), "[ORDER_R] GC 注文結果 注文を受け付けました") == 2; }))
      << TradingLog();
  const std::string log = TradingLog();
  EXPECT_EQ(log.find("注文取消"), std::string::npos) << log;
  // And the next signal goes as ever.
  ASSERT_TRUE(LinkDone("signal GC SX 2EUR/JPY Cover At Market - Cover #5000"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 EUR/JPY 1 2 5000 "), "") << transcript_ << TradingLog();
  ASSERT_NO_FATAL_FAILURE(press("FRAME UM_AUTOORDER 0"));
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// A strategy the trader makes in the application after its logon (its
// addition 405) is registered on the trading screen through the
// registration dialog; the start's check finds it among the application's
// strategies, and its signal is one order.
TEST_F(AutoTradeRoad, AStrategyTheApplicationAddedIsRegisteredAndOrdered) {
  uintptr_t trading = 0;
  ASSERT_NO_FATAL_FAILURE(OpenLinkedTradingScreen(&trading));
  ASSERT_TRUE(LinkDone("add MyTrend"));
  ASSERT_TRUE(Settle());
  // 登録... opens the dialog with its name field focused; 登録 registers.
  const std::set<uintptr_t> before = Shown();
  ASSERT_TRUE(Click(trading, kRegisterX, kRegisterY));
  const uintptr_t dialog = NewWindow(before, "ストラテジー登録");
  ASSERT_NE(dialog, 0u) << "the registration dialog";
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Type(dialog, "MyTrend"));
  ASSERT_TRUE(Click(dialog, kRegisterConfirmX, kRegisterConfirmY));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(dialog)); })) << "the dialog closed";
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  ASSERT_TRUE(LinkSaid("FRAME UM_AUTOORDER 1")) << "ordering started:\n" << TradingLog();
  ASSERT_TRUE(TradingLogSays("]  GC, MyTrend.")) << TradingLog();
  ASSERT_TRUE(LinkDone("signal MyTrend SE 2EUR/JPY Sell At Market - Sell #20000"));
  ASSERT_NE(ServerLine("ORDERREQ 8071 "), "") << transcript_;
  ASSERT_TRUE(TradingLogSays("[ORDER_R] MyTrend 注文結果 注文を受け付けました")) << TradingLog();
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 EUR/JPY 2 1 20000 trading",
                                               "ORDERREQ 8071 EUR/JPY 2 1 20000 trading"}));
  ASSERT_NO_FATAL_FAILURE(Quit());
  // The user's settings keep the registration.
  EXPECT_NE(ReadFile(Fx() / "usr" / "usrcfg.cfg").find("\"GC|MyTrend\""), std::string::npos)
      << ReadFile(Fx() / "usr" / "usrcfg.cfg");
}

// The connection drops right after the server took an automatic order's
// execution, its reply never coming: the trading log does not call the
// order failed but says what the client's box says, to check the order in
// the order inquiry; ordering stops, and the client, its session ended,
// closes once the box is answered.
TEST_F(AutoTradeRoad, AnOrderWhoseReplyTheDroppedConnectionNeverBroughtIsLoggedAsOneToCheck) {
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  ASSERT_TRUE(server_->Command("set order_drop_after 8071"));
  ASSERT_NE(ServerLine("OK set order_drop_after 8071"), "");
  const std::set<uintptr_t> before = Shown();
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  EXPECT_EQ(ServerLine("DROP after 8071 ").rfind("DROP after 8071 O", 0), 0u) << "the order was taken:\n" << transcript_;
  const char* check = "サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。";
  ASSERT_TRUE(TradingLogSays(std::string("[ORDER_R] GC 注文結果 ") + check)) << TradingLog();
  ASSERT_TRUE(TradingLogSays("****** 発注停止 ******")) << TradingLog();
  EXPECT_EQ(TradingLog().find("エラー番号"), std::string::npos) << TradingLog();
  // The box, answered as its close box answers it, ends the client.
  const uintptr_t box = NewShown(before);
  ASSERT_NE(box, 0u) << "the box";
  EXPECT_NE(platform::SjisToUtf8(Log()).find(std::string("[MSGBOX] ヴェルモア FX ナビゲーター, ") + check),
            std::string::npos)
      << platform::SjisToUtf8(Log());
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(box), WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_TRUE(AwaitTheEnd()) << "the client ended";
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading"}));
}

// The server ends the client's session while automatic ordering runs: a
// forced logout or the end of its service. The box says why, in the
// shipped settings' words or the server's own; the trading log says that
// ordering stopped, the application is told to shut down (told whether the
// service ended), and the client ends once the box is answered. A signal
// after the end orders nothing.
struct SessionEnd {
  const char* name;
  const char* command;  // tradepeer's push
  const char* box;      // the box's text
  const char* told;     // the application's shutdown notice
};
const SessionEnd kSessionEnds[] = {
    {"ForcedLogout", "push logout", "サーバーによりログアウトされました。注文の状況は再度ログインして注文照会でご確認ください。",
     "FRAME UM_SHUTDOWN 1 "},
    {"EndOfService", "push eos 本日のサービスは終了しました", "本日のサービスは終了しました", "FRAME UM_SHUTDOWN 0 "},
};

class AutoTradeRoadSessionEnd : public AutoTradeRoad, public ::testing::WithParamInterface<SessionEnd> {};

TEST_P(AutoTradeRoadSessionEnd, TheBoxSaysWhyAndOrderingStops) {
  const SessionEnd& end = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartOrdering());
  ASSERT_TRUE(LinkDone("signal GC LE 2USD/JPY Buy At Market - Buy #10000"));
  ASSERT_NE(ServerLine("SEND 8071 0 "), "") << transcript_;
  ASSERT_TRUE(TradingLogSays("[ORDER_R] GC 注文結果 注文を受け付けました")) << TradingLog();
  const std::set<uintptr_t> before = Shown();
  ASSERT_TRUE(server_->Command(end.command));
  ASSERT_TRUE(TradingLogSays("****** 発注停止 ******")) << TradingLog();
  EXPECT_TRUE(LinkSaid(end.told)) << LinkOutput();
  const uintptr_t box = NewShown(before);
  ASSERT_NE(box, 0u) << "the box";
  const std::string mark = std::string("[MSGBOX] ヴェルモア FX ナビゲーター, ");
  ASSERT_TRUE(WaitUntil([&] { return platform::SjisToUtf8(Log()).find(mark) != std::string::npos; }));
  const std::string log = platform::SjisToUtf8(Log());
  const size_t at = log.rfind(mark) + mark.size();
  std::string text = log.substr(at, log.find("\n[", at) - at);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  EXPECT_EQ(text, end.box);
  Link("signal GC SE 2USD/JPY Sell At Market - Sell #10000");
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(box), WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_TRUE(AwaitTheEnd()) << "the client ended";
  EXPECT_EQ(orders_, (std::vector<std::string>{"ORDERREQ 8171 USD/JPY 1 1 10000 trading",
                                               "ORDERREQ 8071 USD/JPY 1 1 10000 trading"}));
  EXPECT_EQ(TradingLog().find("[ORDER] GC 注文発注 USD/JPY 成行 新規 売"), std::string::npos) << TradingLog();
}
INSTANTIATE_TEST_SUITE_P(Ends, AutoTradeRoadSessionEnd, ::testing::ValuesIn(kSessionEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// A field of a history request line ("POST /query.php?gkey=GHD,..."):
// 5 the symbol, 9 the data type ("I": ticks).
std::string HistoryField(const std::string& line, size_t index) {
  std::istringstream fields(line.substr(line.find("gkey=") + 5));
  std::string field;
  for (size_t i = 0; std::getline(fields, field, ','); ++i)
    if (i == index) return field;
  return {};
}

// The charting program's saved workspace: one tick chart ("1 ティック足",
// each tick a bar) of USD/JPY filling the workspace, with the shipped
// strategy Breakout applied (a close above the 20 bars' high buys at the
// next bar's market, below their low sells; each reverses), trading 10000
// a signal. Written in the program's own formats: the workspace archive
// (version, name, one chart record of parameters, its placement, the
// client area) whose chart record carries the symbol, the period and, as
// the template text a saved chart keeps, the strategy's properties.
std::string ChartWorkspace(const std::string& period = "5", const std::string& length = "20",
                           const std::string& symbol = "USDJPY", const std::string& count = "1") {
  std::string bytes;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  const auto text = [&](const std::string& t) {
    if (t.size() < 0xFF) {
      bytes += static_cast<char>(t.size());
    } else {
      bytes += '\xFF';
      bytes += static_cast<char>(t.size() & 0xFF);
      bytes += static_cast<char>(t.size() >> 8 & 0xFF);
    }
    bytes += t;
  };
  // Trade properties (pyramiding off, 50 entries, 50 bars back, capital
  // 10000000, interest 2, quantity 10000, big point value 1, the decimals),
  // then the signal: its formula row (id, class, title, property,
  // parameters, etc) and its switches (on, every order kind).
  const std::string trade = "0,50,0,0,0,0,50,0,0,0,0,10000000,2,0,10000,0,2,2,1,0,0,2,2,0,";
  const std::string signal = "Breakout\x1emsi\x1e" "Breakout\x1e\x1elength=" + length + "\x1e";
  const std::string strategy =
      trade + "__QN@TRADE@PROPERTY__" + signal + "__QN@SYSIGNAL@EXTPROPERTY__0,1,1,1,1__QN@SYSIGNAL@PROPERTY__";
  const std::string templateText = "1$$$0$$$SYSTEM_PROPERTY$$$" + strategy + "$$$";
  text("1.5");
  u32(0);
  text(platform::Utf8ToSjis("チャート"));
  u32(1);
  text("3100");
  const std::vector<std::pair<std::string, std::string>> params = {
      {"SYMBOL_CODE", symbol}, {"PERIODTYPE", period}, {"PERIODCOUNT", count}, {"INDICATOR_TEMPLATE", templateText}};
  bytes += static_cast<char>(params.size());
  bytes += '\0';
  for (const auto& [key, value] : params) {
    text(key);
    text(value);
  }
  for (uint32_t v : {44u, 0u, 3u, ~0u, ~0u, ~0u, ~0u, 0u, 0u, 900u, 560u}) u32(v);
  for (uint32_t v : {0u, 0u, 1000u, 700u}) u32(v);
  return bytes;
}

// The road with the real charting program: the client starts it from its
// home (laid out as scripts/home lays it out, its saved workspace the tick
// chart above); it logs in to marketpeer, whose pushed ticks make the
// strategy's fills, each logged in the program's order-signal log and
// sent to the client.
class AutoTradeRoadWithTheChart : public AutoTradeRoad {
 protected:
  AutoTradeRoadWithTheChart() {
    chart_ = true;
    strategy_ = "Breakout";
  }
  fs::path Home() const { return root_ / "home"; }
  void AddChartEnv(std::vector<std::string>& env) const override {
    fxtest::OwnConfigHome(env, root_ / "config");
    env.push_back("QN_REGISTRY_FILE=" + (root_ / "registry").string());
  }
  void InstallChartHome() override {
    // The program's order-signal log goes to "log" beside the folder it
    // runs in (the client's installation).
    fs::create_directories(root_ / "log");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    AddChartEnv(env);
    if (!reconnectSeconds_.empty()) env.push_back("RUN_RECONNECT_SECONDS=" + reconnectSeconds_);
    const int out = ::open((root_ / "home.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    pid_t home = -1;
    const bool started =
        qntest::SpawnInGroup({QN_SOURCE_DIR "/scripts/home", kBuild.string(), Home().string(), "hvfeed"}, env, -1,
                             out, &home);
    ::close(out);
    ASSERT_TRUE(started);
    int status = 0;
    ASSERT_EQ(::waitpid(home, &status, 0), home);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(root_ / "home.txt");
    std::ofstream(Home() / "user" / "Workspace" / "chart.qws", std::ios::binary | std::ios::trunc)
        << ChartWorkspace(period_, length_, symbol_, count_);
    fs::create_symlink(Home() / "bin" / "OskavinPRO", Fx() / "OskavinPRO");
  }
  void StartMarket() override {
    market_ = std::make_unique<qntest::MarketPeer>(
        std::vector<std::string>{"--serverinfo", (Home() / "data" / "serverinfo.ini").string()});
    ASSERT_TRUE(market_->started());
    ASSERT_TRUE(market_->Set("login-reply", "user0001"));
    if (!clock_.empty()) {
      ASSERT_TRUE(market_->Set("clock", clock_));
    }
  }
  void PrintChartSide() override {
    std::string lines;
    if (market_)
      for (const std::string& l : market_->pending()) lines += l + "\n";
    std::printf("--- marketpeer ---\n%s%s\n--- order-signal log ---\n%s\n--- home log ---\n%s\n"
                "--- the client's trading log ---\n%s\n",
                marketRead_.c_str(), lines.c_str(), SignalLog().c_str(), HomeLog().c_str(), TradingLog().c_str());
  }
  std::string HomeLog() const {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(Home() / "Log", ignored))
      if (entry.is_regular_file()) all += ReadFile(entry.path());
    return all;
  }

  // The program's order-signal log: every line of every day's file.
  std::string SignalLog() const {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
      if (entry.path().filename().string().ends_with("_zadEruvuv.txt")) all += ReadFile(entry.path());
    return all;
  }
  std::vector<std::string> SignalLines() const {
    std::vector<std::string> lines;
    std::istringstream in(SignalLog());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

  static size_t Count(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
  // The logged fills of the order kind ("LE", "SE", "LX", "SX").
  size_t Logged(const std::string& code) const { return Count(SignalLines(), ", " + code + ","); }
  // The fields of a logged fill: its time, pair, market, order kind,
  // description, fill price and so on.
  static std::vector<std::string> FieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    for (size_t at = 0, next; at <= line.size(); at = next + 2) {
      next = line.find(", ", at);
      if (next == std::string::npos) next = line.size();
      fields.push_back(line.substr(at, next - at));
    }
    return fields;
  }
  // The logged fills of the order kind at the price (in thousandths).
  size_t LoggedAt(const std::string& code, int price) const {
    const std::vector<std::string> lines = SignalLines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      const std::vector<std::string> fields = FieldsOf(line);
      return fields.size() > 5 && fields[3] == code && fields[5] == std::to_string(price);
    }));
  }
  // The order the client places for a logged fill, as tradepeer shows it:
  // the pair, the side (1 buy, 2 sell), new (1) or close (2), the
  // quantity, under the trading session.
  static std::string OrderOf(const std::string& line) {
    const std::vector<std::string> fields = FieldsOf(line);
    if (fields.size() < 5) return "?";
    static const std::map<std::string, std::string> kinds = {{"LE", "1 1"}, {"SE", "2 1"}, {"LX", "2 2"}, {"SX", "1 2"}};
    const auto kind = kinds.find(fields[3]);
    const size_t hash = fields[4].find('#');
    if (kind == kinds.end() || hash == std::string::npos || fields[1].size() < 2) return "?";
    return fields[1].substr(1) + " " + kind->second + " " + fields[4].substr(hash + 1) + " trading";
  }

  // The program's main frame (nullptr until it is up).
  HWND AppFrame() const { return FindWindowA("Pelmorin_Mainframe_Window", nullptr); }
  // Whether the program's link window names the client's window as the
  // owner of its automatic orders (0 while it blocks them).
  bool AppTakesOrders() const {
    const HWND link = FindWindowA("#32770", "Dialog");
    uintptr_t owner = 0;
    return link && SendMessageTimeout(link, kQueryOwner, 0, 0, SMTO_NORMAL, 60000, &owner) &&
           owner == reinterpret_cast<uintptr_t>(frame_);
  }
  // Until the chart with the strategy has its history and has run the
  // strategy over it, the program tells the client that it takes no
  // orders (the link window's answer to the owner query is 0). Then the
  // launcher's first button opens the trading screen, whose switch starts
  // automatic ordering, told to the program. The trading screen's window,
  // 0 when a step failed.
  uintptr_t StartOrdering(uintptr_t launcher) {
    if (!WaitUntil([&] { return AppTakesOrders(); })) return 0;
    const uintptr_t trading = OpenTradingScreen(launcher);
    if (!trading || !Click(trading, kSwitchX, kSwitchY) || !WaitUntil([&] { return AppOrdering() == 1; })) return 0;
    return trading;
  }
  // The program's main thread has served what came before, as for the
  // client.
  bool AppSettled() const { return platform::SettleWindowThread(AppFrame(), 60000); }
  // The client's automatic ordering as the program was last told it.
  uintptr_t AppOrdering() const {
    uintptr_t state = 0;
    if (!SendMessageTimeout(AppFrame(), kAppOrderingState, 0, 0, SMTO_NORMAL, 60000, &state)) return ~uintptr_t{0};
    return state;
  }
  // Ticks of USD/JPY at the prices (in thousandths), each taken by the
  // program's feed.
  void Push(std::initializer_list<int> prices) {
    for (int price : prices) {
      market_->Command("push RTT " + symbol_ + " " + std::to_string(price));
      ASSERT_EQ(MarketLine("PUSHED "), "PUSHED 1");
    }
  }

  // The next marketpeer line that starts with `prefix` ("" when none came
  // within the wait); every line read is kept in its transcript.
  std::string MarketLine(const std::string& prefix) {
    return MarketLineWhere([&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }
  // The next snapshot request that lists USD/JPY (the chart's, once it took
  // its history; requests made close together share a line).
  std::string PriceAsked() {
    return MarketLineWhere([&](const std::string& line) { return qntest::MarketPeer::AsksSnapshotOf(line, symbol_); });
  }
  template <class Wanted>
  std::string MarketLineWhere(const Wanted& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      std::deque<std::string>& lines = market_->pending();
      while (!lines.empty()) {
        const std::string line = lines.front();
        lines.pop_front();
        marketRead_ += line + "\n";
        if (wanted(line)) return line;
      }
      if (std::chrono::steady_clock::now() >= deadline) return "";
      market_->Poll(100);
    }
  }

  // The line marketpeer's proxy wrote, read so far, for the request whose
  // target holds `part` ("" when none came).
  std::string Proxied(const std::string& part) const {
    std::istringstream in(marketRead_);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("PROXY ", 0) == 0 && line.find(part) != std::string::npos) return line;
    return "";
  }
  // The connection screen, opened from the tool menu: the proxy chosen
  // (when `chooseProxy`), the check box that asks for the user ticked
  // (when `tickUser`), the fields typed in (an empty text leaves its field
  // as the screen filled it) and confirmed; the screen closes.
  struct ProxyEntry {
    bool chooseProxy, tickUser;
    std::string address, port, user, password;
  };
  void EnterProxy(const ProxyEntry& entry) {
    const std::set<uintptr_t> before = Shown();
    ASSERT_TRUE(ChooseFromMenu(kMenuTool, kToolConnectionRow));
    const uintptr_t screen = NewWindow(before, "接続設定");
    ASSERT_NE(screen, 0u) << "the connection screen";
    ASSERT_TRUE(Settle());
    if (entry.chooseProxy) {
      ASSERT_TRUE(Click(screen, kConnectProxyX, kConnectY));
    }
    if (entry.tickUser) {
      ASSERT_TRUE(Click(screen, kCheckX, kCheckY));
    }
    const struct {
      const std::string& text;
      int x, y;
    } fields[] = {{entry.address, kFieldX, kAddressY},
                  {entry.port, kPortX, kPortY},
                  {entry.user, kFieldX, kUserY},
                  {entry.password, kFieldX, kPasswordY}};
    for (const auto& field : fields) {
      if (!field.text.empty()) {
        ASSERT_TRUE(Click(screen, field.x, field.y) && Type(screen, field.text));
      }
    }
    ASSERT_TRUE(Click(screen, kApplyX, kApplyY));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(screen)); })) << "the screen closed";
  }
  // The process of the charting program the client said it started last
  // (0 before).
  // The charting program's main window goes before the program has ended
  // (its frame object, its settings and its exit come after): its folder
  // is removed once the program it started last has ended.
  void AwaitStartedPrograms() const override {
    const pid_t app = StartedApp();
    if (app <= 0) return;
    const std::string stat = "/proc/" + std::to_string(app) + "/stat";
    EXPECT_TRUE(WaitUntil([&] {
      const std::string state = ReadFile(stat);
      return state.empty() || state.find(") Z ") != std::string::npos;
    })) << "the charting program ended";
  }
  pid_t StartedApp() const {
    const std::string log = Log(), mark = "strategy application started (process ";
    const size_t at = log.rfind(mark);
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(log.c_str() + at + mark.size()));
  }

  static constexpr UINT kAppOrderingState = 0x8AE2, kQueryOwner = 0x2022;
  // The saved chart's period type, Breakout's length, the symbol and the
  // period's count (60 minutes: an hour chart).
  std::string period_ = "5", length_ = "20", symbol_ = "USDJPY", count_ = "1";
  std::string clock_;                          // marketpeer's clock at its start ("" its own)
  std::string reconnectSeconds_;               // the feed's automatic reconnection ("" as scripts/home sets it)
  std::string marketRead_;
  std::unique_ptr<qntest::MarketPeer> market_;
};

TEST_F(AutoTradeRoadWithTheChart, TheClientStartsTheChartWithItsStrategyTellsItTheOrderingAndEndsIt) {
  const uintptr_t launcher = StartFromLauncher();
  ASSERT_NE(launcher, 0u) << "the launcher";
  const std::string login = MarketLine("GET /login.php");
  ASSERT_NE(login, "") << "the charting program logged in";
  EXPECT_NE(login.find("flag=1"), std::string::npos) << login;
  ASSERT_TRUE(WaitUntil([&] { return AppFrame() != nullptr; })) << "its main frame";
  const std::string history = MarketLine("POST /query.php?gkey=GHD,");
  ASSERT_NE(history, "") << "the restored chart asks for its history";
  EXPECT_EQ(HistoryField(history, 5), "USDJPY") << history;
  EXPECT_TRUE(HistoryField(history, 9) == "T" || HistoryField(history, 9) == "I") << "ticks: " << history;
  ASSERT_NE(PriceAsked(), "") << "the chart took its history and asks for the price";
  const uintptr_t trading = StartOrdering(launcher);
  ASSERT_NE(trading, 0u) << "ordering started on the trading screen, told to the program";

  // Two ticks far below the last 20 bars make the strategy short (its
  // sell fills at the next tick's bar), two far above make it long: from
  // whatever position the history left, the last fill is the long entry
  // at the second tick far above. (A long entry the history's last bar
  // asked for fills at the first tick, far below: the wait is for the one
  // at the ticks above, after which every fill of the four is logged.)
  // Every fill the program logged reaches tradepeer as one check and, when
  // the check is taken, one execution of its symbol, side, new/close and
  // quantity, in order.
  ASSERT_NO_FATAL_FAILURE(Push({100000, 100000, 300000, 300000}));
  ASSERT_TRUE(WaitUntil([&] { return LoggedAt("LE", 300000) == 1; })) << "the long entry was logged:\n" << SignalLog();
  // A close whose positions the account does not hold (the history may
  // leave the strategy in a position ordering never opened) is checked and
  // refused: it is not executed.
  const std::vector<std::string> signals = SignalLines();
  std::vector<std::string> expected;
  long held[3] = {0, 0, 0};  // the account's position of each side (1 buy, 2 sell)
  for (const std::string& line : signals) {
    EXPECT_NE(line.find(", Breakout,"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" > OK")) << "delivered to the client: " << line;
    const std::string order = OrderOf(line);
    expected.push_back("ORDERREQ 8171 " + order);
    std::istringstream fields(order);
    std::string pair;
    int side = 0, openClose = 0;
    long qty = 0;
    fields >> pair >> side >> openClose >> qty;
    ASSERT_TRUE(side == 1 || side == 2) << line;
    const int other = 3 - side;
    if (openClose == 2 && held[other] < qty) continue;
    if (openClose == 2) held[other] -= qty;
    else held[side] += qty;
    expected.push_back("ORDERREQ 8071 " + order);
  }
  while (orders_.size() < expected.size())
    ASSERT_NE(ServerLine("ORDERREQ "), "") << "the orders of the log:\n" << SignalLog() << transcript_;
  EXPECT_EQ(orders_, expected) << SignalLog();
  // The book holds what the executed orders leave: the closes settled the
  // positions opened before them and opened none. (The last order, the
  // long entry, is booked once its reply is sent.)
  ASSERT_NE(ServerLine("SEND 8071 "), "");
  const size_t dumped = transcript_.size();
  ASSERT_TRUE(server_->Command("dump positions"));
  ASSERT_NE(ServerLine("OK dump positions"), "");
  long booked[3] = {0, 0, 0};
  std::istringstream positions(transcript_.substr(dumped));
  for (std::string line; std::getline(positions, line);) {
    std::istringstream words(line);
    std::string kind, account, pair, price, number, side;
    long qty = 0;
    words >> kind >> account >> pair >> qty >> price >> number >> side;
    if (kind == "POSITION" && (side == "1" || side == "2")) booked[side[0] - '0'] += qty;
  }
  EXPECT_EQ(booked[1], held[1]) << "bought\n" << transcript_.substr(dumped);
  EXPECT_EQ(booked[2], held[2]) << "sold\n" << transcript_.substr(dumped);

  // Stopped by the switch: the program still logs and sends its fills
  // (two ticks below every low so far reverse the long position: the
  // strategy sells below the lowest low, not at it), the client orders
  // nothing of them; the screen's close logs the session out with no
  // order before it.
  ASSERT_TRUE(Click(trading, kSwitchX, kSwitchY));
  ASSERT_TRUE(WaitUntil([&] { return AppOrdering() == 0; })) << "ordering stopped, told to the program";
  ASSERT_NO_FATAL_FAILURE(Push({50000, 50000}));
  ASSERT_TRUE(WaitUntil([&] { return Logged("SE") > Count(signals, ", SE,"); })) << SignalLog();
  // The fills logged while ordering ran stay as they were read, each once;
  // every fill after them is at the two ticks far below.
  const std::vector<std::string> later = SignalLines();
  ASSERT_GT(later.size(), signals.size()) << SignalLog();
  EXPECT_TRUE(std::equal(signals.begin(), signals.end(), later.begin())) << SignalLog();
  for (size_t at = signals.size(); at < later.size(); ++at) {
    const std::vector<std::string> fields = FieldsOf(later[at]);
    EXPECT_TRUE(fields.size() > 5 && fields[5] == "50000") << later[at];
  }
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(trading), WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_EQ(ServerLine("ATLOGOUT "), "ATLOGOUT known");
  EXPECT_EQ(orders_.size(), expected.size()) << transcript_;
  // The client's own account of it: its trading log tells of no order sent
  // from its stop on (an order tradepeer saw late was sent before the
  // stop, and the log's times show when).
  const std::string said = TradingLog();
  const size_t stopped = said.rfind("****** 発注停止 ******");
  ASSERT_NE(stopped, std::string::npos) << said;
  EXPECT_EQ(said.find("[ORDER] ", stopped), std::string::npos) << "ordered after the stop:\n" << said;

  // File > Quit ends the client, whose end (8227) ends the charting
  // program; its logout reaches marketpeer.
  ASSERT_NO_FATAL_FAILURE(Quit());
  const std::string logout = MarketLine("GET /login.php");
  EXPECT_NE(logout.find("flag=0"), std::string::npos) << "the charting program logged out: " << logout;
  EXPECT_TRUE(WaitUntil([&] { return AppFrame() == nullptr; })) << "the charting program ended";
}


// OskavinPRO closed by its user (its window's close box) and started again
// from the launcher, the trading screen never opened: each start logs in
// with the client's session and logs on to the client, and its restored
// chart takes its history and asks for the price; nothing the last run
// left holds the next one back.
TEST_F(AutoTradeRoadWithTheChart, ClosedAndStartedAgainFromTheLauncherTheChartComesBackWithItsData) {
  for (size_t start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    if (start == 1) {
      ASSERT_NE(StartFromLauncher(), 0u) << "the launcher";
    } else {
      // 自動売買 brings the open launcher forward.
      ASSERT_TRUE(ChooseFromMenu(kMenuAuto, 0));
      ASSERT_TRUE(Settle());
      const uintptr_t launcher = ShownTitledWindow("自動売買");
      ASSERT_NE(launcher, 0u) << "the launcher";
      ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherStartY));
    }
    const std::string login = MarketLine("GET /login.php");
    EXPECT_NE(login.find("flag=1"), std::string::npos) << "the charting program logged in: " << login;
    ASSERT_TRUE(WaitUntil([&] { return AppFrame() != nullptr; })) << "its main frame";
    ASSERT_NE(MarketLine("POST /query.php?gkey=GHD,"), "") << "the restored chart asks for its history";
    ASSERT_NE(PriceAsked(), "") << "the chart took its history and asks for the price";
    EXPECT_TRUE(WaitUntil([&] { return Occurrences(HomeLog(), "Send UM_LOGON to LirkZIZ\n") == start; })) << HomeLog();
    const std::string ended = "strategy application (process " + std::to_string(StartedApp()) + ") ended; link forgotten";
    ASSERT_TRUE(PostMessage(AppFrame(), WM_SYSCOMMAND, SC_CLOSE, 0));
    const std::string logout = MarketLine("GET /login.php");
    EXPECT_NE(logout.find("flag=0"), std::string::npos) << "the charting program logged out: " << logout;
    ASSERT_TRUE(WaitUntil([&] { return AppFrame() == nullptr; })) << "the charting program ended";
    AwaitStartedPrograms();
    // The client learns of the end from its own wait for the process, a
    // moment after the process is gone: until then a start only brings the
    // running program forward.
    ASSERT_TRUE(WaitUntil([&] { return Log().find(ended) != std::string::npos; })) << "the client let it go";
  }
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// The client ended from outside (its session's end signal, as scripts/run
// and a desktop's logout end it) tells the charting program it started, as
// its quit command does: the program ends with it, logged out, and says in
// its start log that it was told, not that it found the client gone.
TEST_F(AutoTradeRoadWithTheChart, TheClientEndedBySignalEndsTheChartItStarted) {
  ASSERT_NE(StartFromLauncher(), 0u) << "the launcher";
  const std::string login = MarketLine("GET /login.php");
  EXPECT_NE(login.find("flag=1"), std::string::npos) << login;
  ASSERT_TRUE(WaitUntil([&] { return AppFrame() != nullptr; })) << "its main frame";
  ASSERT_TRUE(WaitUntil([&] { return AppTakesOrders(); })) << "the program is ready";
  // The client knows the program once its logon notice went through.
  ASSERT_TRUE(WaitUntil([&] { return HomeLog().find("Send UM_LOGON to LirkZIZ\n") != std::string::npos; })) << HomeLog();
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) << "the client ended";
  ended_ = true;
  EXPECT_TRUE(WIFEXITED(status)) << status;
  const std::string logout = MarketLine("GET /login.php");
  EXPECT_NE(logout.find("flag=0"), std::string::npos) << "the charting program logged out: " << logout;
  EXPECT_TRUE(WaitUntil([&] { return AppFrame() == nullptr; })) << "the charting program ended";
  EXPECT_NE(HomeLog().find("Received UM_SHUTDOWN"), std::string::npos) << HomeLog();
}

// The proxy set on the connection screen (its user, and its password kept
// sealed in the user's settings): the charting program the client starts
// logs in, takes its history and its real-time connection through the
// proxy with the password it read from its pipe. The password is on no
// command line, in no settings file as typed and in no log. While the
// proxy takes another password it refuses the program's login; the
// program tells the user that it could not connect and ends.
TEST_F(AutoTradeRoadWithTheChart, ThroughTheProxyTheChartLogsInWithThePasswordFromItsPipe) {
  const std::string user = "puser", password = "Pr0xy-pass", other = "Pr0xy-other";
  ASSERT_TRUE(market_->Set("proxy-user", user));
  ASSERT_TRUE(market_->Set("proxy-password", other));
  ASSERT_NO_FATAL_FAILURE(EnterProxy({true, true, "127.0.0.1", std::to_string(market_->proxyPort), user, password}));
  const std::string login = "/login.php?gkey=QN1,demo0001&ssid=";
  const uintptr_t launcher = StartFromLauncher();
  ASSERT_NE(launcher, 0u) << "the launcher";
  const std::string refused = MarketLine("PROXY ");
  EXPECT_EQ(refused.rfind("PROXY GET " + market_->BaseUrl() + login, 0), 0u) << refused;
  EXPECT_TRUE(refused.ends_with(" auth=bad 407")) << refused;
  // (Boxes nobody answers are written to the output, here the client's,
  // and answered with their first button.)
  const std::string told =
      "[Warning] " + platform::Utf8ToSjis("サーバーとの連結中、問題が発生しました。管理者に問い合わせてください。");
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(root_ / "output.txt").find(told) != std::string::npos; }))
      << "the program tells that it could not connect";
  ASSERT_TRUE(WaitUntil([&] { return Log().find("ended; link forgotten") != std::string::npos; }))
      << "the program ended";
  EXPECT_EQ(AppFrame(), nullptr);

  // The proxy takes the password now: the program started again logs in
  // through it. (What marketpeer said so far is kept before the switch.)
  for (const std::string& line : market_->pending()) marketRead_ += line + "\n";
  market_->pending().clear();
  EXPECT_EQ(marketRead_.find("\nGET /login.php"), std::string::npos) << "the refused login reached the server";
  ASSERT_TRUE(market_->Set("proxy-password", password));
  ASSERT_TRUE(Click(launcher, kLauncherX, kLauncherStartY));
  const std::string in = MarketLine("GET /login.php");
  EXPECT_NE(in.find("flag=1"), std::string::npos) << in;
  EXPECT_TRUE(Proxied("&flag=1 auth=ok") != "") << marketRead_;
  ASSERT_TRUE(WaitUntil([&] { return AppFrame() != nullptr; })) << "its main frame";
  const pid_t app = StartedApp();
  const std::string argument = ReadFile("/proc/" + std::to_string(app) + "/cmdline");
  EXPECT_TRUE(argument.ends_with("|demo0001|127.0.0.1;" + std::to_string(market_->proxyPort) + ";" + user + ";" +
                                 std::string(1, '\0')))
      << argument;
  EXPECT_EQ(argument.find(password), std::string::npos);
  ASSERT_NE(MarketLine("POST /query.php?gkey=GHD,"), "") << "the restored chart asks for its history";
  EXPECT_TRUE(Proxied("/query.php?gkey=GHD,").ends_with(" auth=ok")) << marketRead_;
  ASSERT_NE(PriceAsked(), "") << "the chart asks for the price";
  EXPECT_EQ(Proxied("CONNECT "), "PROXY CONNECT 127.0.0.1:" + std::to_string(market_->rtPort) + " auth=ok 200");

  // The client's quit ends the program, whose logout goes through the
  // proxy too. The password stays sealed in the user's settings and
  // appears in no log.
  ASSERT_NO_FATAL_FAILURE(Quit());
  const std::string out = MarketLine("GET /login.php");
  EXPECT_NE(out.find("flag=0"), std::string::npos) << out;
  EXPECT_NE(Proxied("&flag=0 auth=ok"), "") << marketRead_;
  EXPECT_TRUE(WaitUntil([&] { return AppFrame() == nullptr; })) << "the charting program ended";
  const std::string settings = ReadFile(Fx() / "usr" / "usrcfg.cfg");
  const size_t stored = settings.find("key=\"PassWD\"");
  ASSERT_NE(stored, std::string::npos) << settings;
  EXPECT_EQ(settings.find("value=\"QNP1:", stored), settings.find("value=\"", stored)) << settings;
  EXPECT_EQ(settings.find(password), std::string::npos) << "the settings";
  EXPECT_EQ(Log().find(password), std::string::npos) << "the client's log";
  EXPECT_EQ(HomeLog().find(password), std::string::npos) << "the program's logs";
  EXPECT_EQ(ReadFile(root_ / "output.txt").find(password), std::string::npos) << "the programs' output";
}

// The connection screen opened from the menu while the automatic-trading
// launcher stays open takes the user's clicks and typed keys: the typed
// proxy address, port and user are what the settings keep at the end.
TEST_F(AutoTradeRoadWithTheChart, TheConnectionScreenOpenedBesideTheLauncherTakesTheTypedFields) {
  const std::set<uintptr_t> before = Shown();
  ASSERT_TRUE(ChooseFromMenu(kMenuAuto, 0));
  ASSERT_NE(NewWindow(before, "自動売買"), 0u) << "the launcher";
  ASSERT_TRUE(Settle());
  ASSERT_NO_FATAL_FAILURE(EnterProxy({true, true, "127.0.0.1", "3128", "puser", "Pr0xy-pass"}));
  ASSERT_NO_FATAL_FAILURE(Quit());
  const std::string settings = ReadFile(Fx() / "usr" / "usrcfg.cfg");
  auto value = [&](const std::string& key) {
    const size_t at = settings.find("key=\"" + key + "\"");
    const size_t from = at == std::string::npos ? at : settings.find("value=\"", at);
    if (from == std::string::npos) return std::string("<none>");
    return settings.substr(from + 7, settings.find('"', from + 7) - from - 7);
  };
  EXPECT_EQ(value("IP"), "127.0.0.1") << settings;
  EXPECT_EQ(value("Port"), "3128");
  EXPECT_EQ(value("UserID"), "puser");
}

// Charts through midnight on marketpeer's driven clock, whose day's roll
// (a trading-date record of every root) comes as the clock passes 00:00
// Japan time: the strategy (Breakout over one bar) fills at the open of
// the bar after a breakout, so each bar the prices push up or down past
// the last one is told by a fill; the fills go on after midnight (the
// program's own time too) as before it, each one order. A one-minute
// chart trades a minute of the clock a bar; an hour chart an hour; a tick
// chart two ticks a minute (the second tick fills the first one's break).
struct MidnightChart {
  const char* name;
  const char* period;  // the chart's period type (4 minutes, 5 ticks)
  const char* count;   // minutes a bar
  std::vector<std::string> clocks;  // the clock of each traded step, Japan time
  size_t firstFilled;  // the first step whose fills the pushed prices alone decide
};

const MidnightChart kMinuteChart{"Minute", "4", "1",
                                 {"20270101235710", "20270101235810", "20270101235910", "20270102000010",
                                  "20270102000110", "20270102000210", "20270102000310"},
                                 2};
const MidnightChart kMidnightCharts[] = {
    kMinuteChart,
    {"Hour", "4", "60", {"20270101235710", "20270102000010", "20270102010010", "20270102020010", "20270102030010"}, 2},
    {"Tick", "5", "1", {"20270101235710", "20270101235810", "20270101235910", "20270102000010", "20270102000110"}, 1},
};

class AutoTradeRoadThroughMidnight : public AutoTradeRoadWithTheChart {
 protected:
  explicit AutoTradeRoadThroughMidnight(const MidnightChart& chart = kMinuteChart) : chart_(chart) {
    period_ = chart.period;
    count_ = chart.count;
    length_ = "1";
    symbol_ = "EURJPY";
    clock_ = "20270101235630";
  }
  size_t Steps() const { return chart_.clocks.size(); }

  // The client starts the program, whose restored chart takes its history
  // and asks for the price; ordering starts on the trading screen.
  void StartTheChart() {
    const uintptr_t launcher = StartFromLauncher();
    ASSERT_NE(launcher, 0u) << "the launcher";
    ASSERT_NE(MarketLine("POST /query.php?gkey=GHD,"), "") << "the restored chart asks for its history";
    ASSERT_NE(PriceAsked(), "") << "the chart took its history and asks for the price";
    ASSERT_NE(StartOrdering(launcher), 0u) << "ordering started on the trading screen, told to the program";
  }
  // The price of step i's trades: far above (or below) every price so
  // far, so that each new bar breaks the last one's range.
  static int StepPrice(size_t i) {
    return i % 2 ? 100000 - static_cast<int>(i) * 1000 : 300000 + static_cast<int>(i) * 1000;
  }
  // The bar of a driven clock's step as the order-signal log names it (an
  // hour bar by its hour).
  std::string BarText(const std::string& clock) const {
    const std::string minute = std::string(chart_.count) == "60" ? "00" : clock.substr(10, 2);
    return ", " + clock.substr(0, 4) + "-" + clock.substr(4, 2) + "-" + clock.substr(6, 2) + " " + clock.substr(8, 2) +
           ":" + minute + ", ";
  }
  // The day's roll marketpeer sent the program when the clock passed
  // midnight: the trading date of the chart's root.
  bool RolledTo(const std::string& date) const {
    return marketRead_.find("RT> RTT " + symbol_ + " M " + date + "\n") != std::string::npos;
  }
  // The server's clock set, every line marketpeer said on the way kept.
  void SetClock(const std::string& clock) {
    market_->Command("set clock " + clock);
    ASSERT_EQ(MarketLine("SET clock"), "SET clock");
  }
  // Step i: two ticks at its price; the breakout fills at the next bar's
  // first trade: from the chart's first decided step on, each bar fills
  // the breakout of the one before, an exit and an entry at its opening
  // price, each sent to the client, before the next step comes. The
  // server's time comes after the step's first trades, as its answer to
  // the feed's next ping brings it. The first step of a new day comes
  // after the day's roll.
  void TradeStep(size_t i, bool fills = true) {
    const std::string& clock = chart_.clocks[i];
    SCOPED_TRACE(clock);
    ASSERT_NO_FATAL_FAILURE(SetClock(clock));
    if (i > 0 && clock.substr(0, 8) != chart_.clocks[i - 1].substr(0, 8)) {
      EXPECT_TRUE(RolledTo(clock.substr(0, 8))) << marketRead_;
    }
    ASSERT_NO_FATAL_FAILURE(Push({StepPrice(i), StepPrice(i)}));
    market_->Command("time");
    ASSERT_EQ(MarketLine("TIMED"), "TIMED");
    ASSERT_TRUE(AppSettled()) << "the program took the step's trades";
    if (i < chart_.firstFilled || !fills) return;
    const std::string bar = BarText(clock);
    ASSERT_TRUE(WaitUntil([&] { return Count(SignalLines(), bar) == 2; })) << "the fills of the bar:\n" << SignalLog();
  }

  MidnightChart chart_;
};

class AutoTradeChartsThroughMidnight : public AutoTradeRoadThroughMidnight,
                                       public ::testing::WithParamInterface<MidnightChart> {
 protected:
  AutoTradeChartsThroughMidnight() : AutoTradeRoadThroughMidnight(GetParam()) {}
};

TEST_P(AutoTradeChartsThroughMidnight, BarsKeepComingAcrossTheDaysRoll) {
  ASSERT_NO_FATAL_FAILURE(StartTheChart());
  for (size_t i = 0; i < Steps(); ++i) ASSERT_NO_FATAL_FAILURE(TradeStep(i));
  for (const std::string& line : SignalLines()) EXPECT_TRUE(line.ends_with(" > OK")) << line;
}

INSTANTIATE_TEST_SUITE_P(Charts, AutoTradeChartsThroughMidnight, ::testing::ValuesIn(kMidnightCharts),
                         [](const ::testing::TestParamInfo<MidnightChart>& info) { return std::string(info.param.name); });

// Minutes of trades arriving in one burst (a feed catching up): the
// program takes them all before it draws or runs the strategy again, and
// every bar's fills are still made and sent, each one order.
TEST_F(AutoTradeRoadThroughMidnight, EveryBarOfABurstOfMinutesIsFilled) {
  ASSERT_NO_FATAL_FAILURE(StartTheChart());
  for (size_t i = 0; i < Steps(); ++i) {
    SCOPED_TRACE(chart_.clocks[i]);
    ASSERT_NO_FATAL_FAILURE(SetClock(chart_.clocks[i]));
    ASSERT_NO_FATAL_FAILURE(Push({StepPrice(i), StepPrice(i)}));
  }
  market_->Command("time");
  ASSERT_EQ(MarketLine("TIMED"), "TIMED");
  for (size_t i = 2; i < Steps(); ++i) {
    const std::string bar = BarText(chart_.clocks[i]);
    EXPECT_TRUE(WaitUntil([&] { return Count(SignalLines(), bar) == 2; })) << bar << ":\n" << SignalLog();
  }
  // Each fill is one check at tradepeer.
  const size_t fills = SignalLines().size();
  while (Count(orders_, "ORDERREQ 8171 ") < fills) ASSERT_NE(ServerLine("ORDERREQ 8171 "), "") << transcript_;
  for (const std::string& line : SignalLines()) EXPECT_TRUE(line.ends_with(" > OK")) << line;
}

// The market-data server drops the live connection in the last minute
// before midnight: the feed, whose automatic reconnection is on as the
// communication settings keep it (after one second here), logs in again
// as a reconnection and watches every symbol it watched before (the
// chart's and the ticker's); the chart fetches the bars it missed, and
// the bars after midnight are made and filled as before the drop.
class AutoTradeRoadThroughAReconnect : public AutoTradeRoadThroughMidnight {
 protected:
  AutoTradeRoadThroughAReconnect() { reconnectSeconds_ = "1"; }
  // The symbols of the interest requests marketpeer read so far, from `from` on.
  std::set<std::string> Watched(size_t from = 0) const {
    std::set<std::string> symbols;
    std::istringstream in(marketRead_.substr(from));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("RT< ADS ", 0) != 0) continue;
      std::istringstream list(line.substr(line.find(' ', 8) + 1));
      for (std::string symbol; std::getline(list, symbol, ',');) symbols.insert(symbol);
    }
    return symbols;
  }
  size_t HistoryAnswers() const { return Occurrences(HomeLog(), "HistoricalData:" + symbol_); }
};

TEST_F(AutoTradeRoadThroughAReconnect, BarsKeepComingAfterTheFeedLogsInAgain) {
  ASSERT_NO_FATAL_FAILURE(StartTheChart());
  for (size_t i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(TradeStep(i));
  const std::set<std::string> watched = Watched();
  ASSERT_TRUE(watched.count(symbol_)) << marketRead_;
  const size_t answers = HistoryAnswers();
  market_->Command("drop");
  // The peer's answer and the close its connection's reader sees come in
  // either order.
  bool droppedSaid = false, closedSaid = false;
  ASSERT_NE(MarketLineWhere([&](const std::string& line) {
              droppedSaid = droppedSaid || line == "DROPPED";
              closedSaid = closedSaid || line == "RT CLOSED";
              return droppedSaid && closedSaid;
            }),
            "")
      << "the live connection closed";
  const size_t dropped = marketRead_.size();
  const std::string again = MarketLine("RT< CN");
  ASSERT_EQ(again.rfind("RT< CNF user=", 0), 0u) << "a login marked as a reconnection: " << again;
  ASSERT_NE(MarketLineWhere([&](const std::string& line) {
              return line.rfind("RT< ADS ", 0) == 0 && Watched(dropped) == watched;
            }),
            "")
      << "every symbol is watched again";
  // The chart asks for the bars from its last one on; once they are in,
  // the minutes go on. The strategy's position after the missed bars is
  // the history's, so the fills are counted from the second bar after the
  // first traded minute on, when the pushed prices decide it again.
  ASSERT_TRUE(WaitUntil([&] { return HistoryAnswers() > answers; })) << HomeLog();
  ASSERT_TRUE(AppSettled());
  for (size_t i = 3; i < Steps(); ++i) ASSERT_NO_FATAL_FAILURE(TradeStep(i, i >= 5));
  for (const std::string& line : SignalLines()) EXPECT_TRUE(line.ends_with(" > OK")) << line;
}

}  // namespace

