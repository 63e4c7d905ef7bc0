// scripts/run as a newcomer meets it on a desktop: started in a terminal
// on an X screen with a window manager (Xvfb and openbox of this test),
// against the already-built tree (BUILD_DIR names a folder that holds this
// build's programs and data, so that the run's own folder, lock and
// installation are this test's; QN_RUN_INSIDE leaves out the installing
// and building the run does first). The run brings up VelmorFX_Navigator
// logged in, which starts OskavinPRO from its launcher, and stays until
// Ctrl+C (SIGINT to the terminal's foreground process group), which must
// close both programs as their user closes them (the client's end logged,
// OskavinPRO logged out of marketpeer) and stop the peers, leaving nothing
// running. A second run of the same folder starts as a later start does,
// with what the user left: here the trading screen closed. Every wait is
// for a line of the run or of a log, or for a process to end, within a
// generous bound.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "qntest/MarketPeer.h"
#include "qntest/OwnXScreen.h"
#include "qntest/SpawnInGroup.h"
#include "qntest/TextFile.h"
#include "qntest/XWindows.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(QN_BIN_DIR).parent_path();
constexpr auto kWait = std::chrono::seconds(240);
// The FX client's main window and, on it, the trading screen's switch
// (発注開始 / 発注停止) and its 閉じる button: the screen lies at 60,60 of
// the screen area, which begins 94 right of the window's edge and 178
// below its top (as the run itself finds the switch).
constexpr const char* kMainTitle = "ヴェルモア FX ナビゲーター";
constexpr int kAreaX = 94 + 60, kAreaY = 178 + 60;
constexpr int kSwitchX = kAreaX + 420, kSwitchY = kAreaY + 45, kCloseX = kAreaX + 452, kCloseY = kAreaY + 349;
constexpr int kLogX = kAreaX + 326;  // ログ表示, beside 閉じる

// What can be read of the file: a file of /proc whose process ends while
// it is read fails the read, which a stream's buffer throws when read
// through its iterators.
std::string ReadFile(const fs::path& path) { return qntest::ReadWholeFile(path.string()); }

// Every file of the folder whose name ends with `suffix`, one after another.
std::string ReadFiles(const fs::path& folder, const std::string& suffix) {
  std::string all;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.path().filename().string().ends_with(suffix)) all += ReadFile(entry.path());
  return all;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

template <class Condition>
bool WaitUntil(Condition done) {
  for (const auto until = std::chrono::steady_clock::now() + kWait; !done();) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

class ScriptsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qntest::OwnXScreen::WindowManagerAvailable() || ::access("/usr/bin/xdotool", X_OK) != 0)
      GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine";
    root_ = kBuild / "rt" / "scriptsrun" / std::to_string(::getpid());
    fs::remove_all(root_);
    // What the run takes from a build folder, this build's own.
    fs::create_directories(Build());
    for (const char* part : {"bin", "data", "fxhome", "master"}) fs::create_symlink(kBuild / part, Build() / part);
    ASSERT_NO_FATAL_FAILURE(StartScreen());
  }
  void TearDown() override {
    if (run_ > 0) {
      ::kill(-run_, SIGKILL);
      ::waitpid(run_, nullptr, 0);
    }
    if (hold_ >= 0) ::close(hold_);
    if (screen_ > 0) {
      ::kill(-screen_, SIGKILL);
      ::waitpid(screen_, nullptr, 0);
    }
    if (HasFailure()) {
      std::printf("--- the run's output ---\n%s\n--- tradepeer ---\n%s\n--- marketpeer ---\n%s\n"
                  "--- OskavinPRO's start log ---\n%s\n--- the client's log ---\n%s\n",
                  ReadFile(root_ / "run.txt").c_str(), ReadFile(Run() / "tradepeer.log").c_str(),
                  ReadFile(Run() / "marketpeer.log").c_str(), StartLog().c_str(),
                  platform::SjisToUtf8(ClientLog()).c_str());
      return;
    }
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path Build() const { return root_ / "build"; }
  fs::path Run() const { return Build() / "run"; }
  std::string Output() const { return ReadFile(root_ / "run.txt"); }
  std::string StartLog() const { return ReadFiles(Run() / "home" / "Log", "_start.txt"); }
  // The client's own log (not its trading log), in Shift-JIS.
  std::string ClientLog() const {
    std::string all;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Run() / "fx" / "logs", ignored))
      if (entry.path().extension() == ".log" && entry.path().stem().string().find('_') == std::string::npos)
        all += ReadFile(entry.path());
    return all;
  }
  std::string TradingLog() const { return platform::SjisToUtf8(ReadFiles(Run() / "fx" / "logs", "_ST.log")); }

  // The X screen with its window manager, kept by a program that waits
  // for this test's end.
  void StartScreen() {
    qntest::OwnXScreen screen(root_ / "x.display", true);
    int hold[2];
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const bool started =
        qntest::SpawnInGroup(screen.Command({"/bin/sh", "-c", "read line"}), {"PATH=/usr/bin:/bin"}, hold[0], -1,
                             &screen_);
    ::close(hold[0]);
    hold_ = hold[1];
    ASSERT_TRUE(started);
    ASSERT_EQ(screen.Start(screen_, std::chrono::duration_cast<std::chrono::milliseconds>(kWait)), "");
    display_ = screen.display();
  }

  // The run started as from a terminal on that screen: in a process group
  // of its own (the terminal's foreground group), Ctrl+C not ignored, its
  // output to a file, in this test's folder.
  void StartRun() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" && name != "XDG_RUNTIME_DIR" &&
          name != "BUILD_DIR" && name != "QN_REGISTRY_FILE" && name.rfind("RUN_", 0) != 0 &&
          name.rfind("QN_RUN_", 0) != 0)
        env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display_);
    env.push_back("BUILD_DIR=" + Build().string());
    env.push_back("QN_RUN_INSIDE=1");
    std::vector<std::string> args{QN_SOURCE_DIR "/scripts/run"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string output = (root_ / "run.txt").string(), folder = root_.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    const bool started = posix_spawn(&run_, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(started);
    qntest::EndWithThisProcess(run_);
    ++runs_;
  }

  // The run has brought both programs up and waits for its end: its line
  // that says how to stop it.
  void AwaitRunning() {
    ASSERT_TRUE(WaitUntil([&] { return Output().find("run: to stop, ") != std::string::npos || Ended(); }));
    ASSERT_FALSE(Ended()) << "the run ended by itself";
  }
  bool Ended() {
    if (status_ < 0 && ::waitpid(run_, &status_, WNOHANG) != run_) return false;
    return true;
  }

  // Both programs are on the screen, logged in: the client's main window,
  // and OskavinPRO's, logged on to the client and to marketpeer, its chart
  // with its history.
  void ExpectBothLoggedIn() {
    const qntest::XWindows x(display_);
    // The run tells of the login from the servers' side; the window
    // manager may map the main window a moment later on a busy machine.
    EXPECT_TRUE(WaitUntil([&] { return MainWindow() != 0u; })) << "the client's main window";
    EXPECT_TRUE(WaitUntil([&] {
      for (qntest::XWindows::Id id : x.Shown("OskavinPRO"))
        if (x.Describe(id).title.rfind("ロンベル - チャート", 0) == 0) return true;
      return false;
    })) << "OskavinPRO's main window";
    EXPECT_EQ(Occurrences(StartLog(), "Send UM_LOGON to LirkZIZ\n"), runs_) << "OskavinPRO's logon to the client";
    // The chart asks for the price of its pair once it has taken its
    // history.
    EXPECT_TRUE(WaitUntil([&] {
      const std::string market = ReadFile(Run() / "marketpeer.log");
      const size_t history = market.find("gkey=GHD,");
      if (market.find("flag=1") == std::string::npos || history == std::string::npos) return false;
      std::istringstream after(market.substr(history));
      for (std::string line; std::getline(after, line);)
        if (qntest::MarketPeer::AsksSnapshotOf(line, "USDJPY")) return true;
      return false;
    })) << "OskavinPRO's login, its chart's history and price at marketpeer";
  }
  qntest::XWindows::Id MainWindow() const {
    const qntest::XWindows x(display_);
    return x.Named(kMainTitle, x.Shown("VelmorFX_Navigator"));
  }

  // A click on the client's main window, brought to the front as a user's
  // click on it brings it (OskavinPRO's window may lie over it).
  bool ClickMain(int x, int y) const {
    const qntest::XWindows screen(display_);
    const std::string main = std::to_string(MainWindow());
    screen.Run({"/usr/bin/xdotool", "windowactivate", "--sync", main});
    screen.Run({"/usr/bin/xdotool", "mousemove", "--window", main, std::to_string(x), std::to_string(y), "click", "1"});
    return main != "0";
  }

  // The trader closes the trading screen (stopping ordering first, which
  // the screen asks for): its session logs out.
  void CloseTradingScreen() {
    if (Output().find("run: automatic ordering started") != std::string::npos) {
      ASSERT_TRUE(ClickMain(kSwitchX, kSwitchY));
      ASSERT_TRUE(WaitUntil([&] { return TradingLog().find("****** 発注停止 ******") != std::string::npos; }))
          << TradingLog();
    }
    ASSERT_TRUE(ClickMain(kCloseX, kCloseY));
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(Run() / "tradepeer.log").find("\nATLOGOUT ") != std::string::npos; }))
        << "the trading screen closed, its session logged out";
  }

  // Ctrl+C where the run was started: the run ends as interrupted, both
  // programs closed as their user closes them, and nothing it started is
  // left running.
  void Interrupt() {
    ASSERT_EQ(::kill(-run_, SIGINT), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); })) << "the run ended";
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 130) << status_;
    const pid_t group = run_;
    run_ = -1;
    status_ = -1;
    const std::vector<std::string> left = Left(group);
    EXPECT_TRUE(left.empty()) << "still running: " << ::testing::PrintToString(left);
    // (Also this test's own watcher of the group.)
    ::kill(-group, SIGKILL);
    const std::string client = ClientLog();
    EXPECT_EQ(Occurrences(client, "client end."), runs_) << "the client ended as closed";
    EXPECT_NE(ReadFile(Run() / "marketpeer.log").find("flag=0"), std::string::npos) << "OskavinPRO logged out";
  }
  // The processes of the run's group, or working in this test's folder
  // (the client and OskavinPRO work in the run's installation), but for
  // the watcher this test keeps in the group (qntest::EndWithThisProcess):
  // their names.
  std::vector<std::string> Left(pid_t group) const {
    std::vector<std::string> left;
    DIR* proc = ::opendir("/proc");
    if (!proc) return {"(no /proc)"};
    const std::string folder = root_.string() + "/";
    while (const dirent* entry = ::readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0 || pid == ::getpid()) continue;
      std::error_code ignored;
      const std::string cwd = fs::read_symlink(fs::path("/proc") / entry->d_name / "cwd", ignored).string() + "/";
      const std::string command = ReadFile(fs::path("/proc") / entry->d_name / "cmdline");
      if (command.find("read line; kill -9 0;") != std::string::npos) continue;
      if (::getpgid(pid) == group || cwd.rfind(folder, 0) == 0) {
        std::string name = ReadFile(fs::path("/proc") / entry->d_name / "comm");
        while (!name.empty() && name.back() == '\n') name.pop_back();
        left.push_back(name + " (" + entry->d_name + ")");
      }
    }
    ::closedir(proc);
    return left;
  }

  // A picture of the screen for a person to look at, in the build's
  // "screens" folder.
  void Picture(const std::string& name) const {
    const fs::path folder = kBuild / "screens";
    fs::create_directories(folder);
    if (::access("/usr/bin/import", X_OK) == 0)
      qntest::XWindows(display_).Run({"/usr/bin/import", "-window", "root", (folder / name).string()});
  }

  fs::path root_;
  std::string display_;
  pid_t screen_ = -1, run_ = -1;
  int hold_ = -1, status_ = -1;
  size_t runs_ = 0;  // the runs started
};

// The first run brings up both programs logged in (its start group's
// trading screen logs its session in); the trader closes the trading
// screen and stops the run with Ctrl+C. The next run restores what the
// trader left: no trading screen, and the run says so at once and starts
// OskavinPRO from the launcher without waiting for a screen that never
// comes. Ctrl+C ends it as cleanly.
TEST_F(ScriptsRun, ComesUpLoggedInAgainWithTheTradingScreenClosedAndCtrlCEndsEverything) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_NO_FATAL_FAILURE(AwaitRunning());
  std::string output = Output();
  EXPECT_NE(output.find("run: VelmorFX_Navigator logged in as demo0001\n"), std::string::npos) << output;
  EXPECT_NE(output.find("run: the automatic trading screen logged its session in\n"), std::string::npos) << output;
  EXPECT_NE(output.find("run: OskavinPRO started by the FX client and logged in\n"), std::string::npos) << output;
  ASSERT_NO_FATAL_FAILURE(ExpectBothLoggedIn());
  Picture("scripts_run_first.png");
  ASSERT_NO_FATAL_FAILURE(CloseTradingScreen());
  ASSERT_NO_FATAL_FAILURE(Interrupt());

  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_NO_FATAL_FAILURE(AwaitRunning());
  output = Output();
  EXPECT_NE(output.find("run: VelmorFX_Navigator logged in as demo0001\n"), std::string::npos) << output;
  EXPECT_NE(output.find("run: the automatic trading screen is not open (it was closed at the last exit; "
                        "自動売買 > 全自動取引画面を開く opens it)\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find(" did not "), std::string::npos) << output;
  EXPECT_NE(output.find("run: OskavinPRO started by the FX client and logged in\n"), std::string::npos) << output;
  ASSERT_NO_FATAL_FAILURE(ExpectBothLoggedIn());
  Picture("scripts_run_later.png");
  ASSERT_NO_FATAL_FAILURE(Interrupt());
}

// A later start restores the screens the trader left open at the last
// exit: here the trading screen, the launcher and, over both, the log
// screen, which covers the trading screen's switch. The run brings the
// trading screen forward, as a user does, and starts ordering all the same.
TEST_F(ScriptsRun, StartsOrderingAgainWhenTheLogScreenLeftOpenLiesOverTheSwitch) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_NO_FATAL_FAILURE(AwaitRunning());
  const std::string started = "run: automatic ordering started on the trading screen (発注開始)\n";
  ASSERT_NE(Output().find(started), std::string::npos) << Output();
  ASSERT_NO_FATAL_FAILURE(Interrupt());
  // The screens the client saved in the user's folder at its end become
  // those a trader leaves who opened the log screen last: the trading
  // screen, the launcher and the log screen, restored in that order.
  fs::path saved;
  for (const auto& entry : fs::recursive_directory_iterator(Run() / "fx" / "usr"))
    if (entry.path().filename() == "openscr.grp") saved = entry.path();
  ASSERT_FALSE(saved.empty()) << "the open screens were saved at the end";
  const std::string group = QN_BIN_DIR "/screengroup " + saved.string() +
                            " 'scr\\FXVMT02F2610.zsx' 'scr\\FXVMT02F2630.zsx' 'scr\\FXVMT02F2620.zsx'";
  ASSERT_EQ(std::system(group.c_str()), 0) << group;

  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_NO_FATAL_FAILURE(AwaitRunning());
  const std::string output = Output();
  EXPECT_NE(output.find("run: the automatic trading screen logged its session in\n"), std::string::npos) << output;
  EXPECT_NE(output.find(started), std::string::npos) << output;
  EXPECT_EQ(output.find(" did not "), std::string::npos) << output;
  EXPECT_EQ(Occurrences(TradingLog(), "****** 発注開始 ******"), 2u) << TradingLog();
  Picture("scripts_run_log_screen_restored.png");
  ASSERT_NO_FATAL_FAILURE(Interrupt());
}

// An automatic order whose execution is answered only after the client's
// wait: the log screen, opened from the trading screen, says its result is
// unknown, and then, when the answer comes after all, the order's result,
// named by the order. The strategy's orders come of trades far below and
// far above the chart's range.
TEST_F(ScriptsRun, TheLogScreenTellsTheResultOfAnOrderWhoseAnswerCameLate) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  ASSERT_NO_FATAL_FAILURE(AwaitRunning());
  ASSERT_NE(Output().find("run: automatic ordering started on the trading screen (発注開始)\n"), std::string::npos)
      << Output();
  ASSERT_NO_FATAL_FAILURE(ExpectBothLoggedIn());
  const auto tell = [&](const char* peer, const std::string& line) {
    std::ofstream(Run() / peer, std::ios::app) << line << "\n" << std::flush;
  };
  tell("tradepeer.in", "set order_hold 8071");
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Run() / "tradepeer.log").find("OK set order_hold 8071") != std::string::npos; }));
  ASSERT_TRUE(ClickMain(kLogX, kCloseY));
  for (const char* price : {"100000", "100000", "300000", "300000"}) tell("marketpeer.in", std::string("push RTT USDJPY ") + price);
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Run() / "tradepeer.log").find("\nHELD 8071") != std::string::npos; }))
      << "an execution went and its answer waits:\n" << ReadFile(Run() / "tradepeer.log") << TradingLog();
  ASSERT_TRUE(WaitUntil([&] {
    return TradingLog().find("注文結果 注文の結果を確認できませんでした。注文照会でご確認ください。") != std::string::npos;
  })) << TradingLog();
  tell("tradepeer.in", "release");
  ASSERT_TRUE(WaitUntil([&] { return TradingLog().find("（未確認の注文: USD/JPY 成行 ") != std::string::npos; }))
      << TradingLog();
  Picture("scripts_run_log_screen_late_result.png");
  ASSERT_NO_FATAL_FAILURE(Interrupt());
}

}  // namespace
