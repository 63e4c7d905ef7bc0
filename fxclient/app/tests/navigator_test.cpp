// The FX client program: its restart login, folder removal and midnight
// watch in-process, and the built program started as a user starts it, in
// an installation folder of the test's own with a stand-in data server.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Navigator.h"
#include "qntest/PeerProcess.h"
#include "platform/win.h"
#include "zb_utl/ZBNumber.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// ---- the restart login ----

struct RestartCase {
  const char* commandLine;
  bool restart;
  const char* id;
};

TEST(NavigatorRestartLogin, IdIsTheTextBetweenTheFirstTwoBars) {
  const RestartCase cases[] = {
      {"/x/VelmorFX_Navigator", false, ""},
      {"/x/VelmorFX_Navigator |demo0001||", true, "demo0001"},
      {"/x/VelmorFX_Navigator |abc||", true, "abc"},
      {"/x/VelmorFX_Navigator |abc", true, "abc"},
      {"/x/VelmorFX_Navigator ||", true, ""},
      {"/x/VelmorFX_Navigator |abc|ignored|", true, "abc"},
  };
  for (const RestartCase& c : cases) {
    std::string id = "untouched";
    EXPECT_EQ(navigator::ParseRestartLine(c.commandLine, &id), c.restart) << c.commandLine;
    EXPECT_EQ(id, c.restart ? c.id : "untouched") << c.commandLine;
  }
}

// A pipe holding `text` with its write end closed.
int PipeHolding(const std::string& text) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  if (!text.empty()) {
    EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  ::close(ends[1]);
  return ends[0];
}

TEST(NavigatorRestartLogin, PasswordIsAllThePipeHeldAndNoPipeIsANormalStart) {
  struct Case {
    const char* name;
    const char* commandLine;
    int fd;
    bool restart;
    const char* password;
  } cases[] = {
      {"password in the pipe", "p |demo0001||", PipeHolding("fxdemo01"), true, "fxdemo01"},
      {"line ends are part of it", "p |demo0001||", PipeHolding("a b\n"), true, "a b\n"},
      {"empty pipe", "p |demo0001||", PipeHolding(""), false, ""},
      {"no standard input", "p |demo0001||", -1, false, ""},
      {"a character device", "p |demo0001||", ::open("/dev/null", O_RDONLY), false, ""},
      {"no bar: the pipe is not read", "p", PipeHolding("fxdemo01"), false, ""},
  };
  for (Case& c : cases) {
    const navigator::RestartLogin login = navigator::ReadRestartLogin(c.commandLine, c.fd, 1000);
    EXPECT_EQ(login.restart, c.restart) << c.name;
    EXPECT_EQ(login.password, c.password) << c.name;
    if (c.restart) {
      EXPECT_EQ(login.id, "demo0001") << c.name;
    }
    if (c.fd >= 0) ::close(c.fd);
  }
}

TEST(NavigatorRestartLogin, AWriterThatKeepsThePipeOpenIsReadUntilItGoesQuiet) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "secret12", 8), 8);
  // The write end stays open: the reader stops when nothing more comes.
  EXPECT_EQ(navigator::ReadPipe(ends[0], 50), "secret12");
  ::close(ends[0]);
  ::close(ends[1]);
}

// ---- the obsolete log folder ----

// Every library of the FX client loads as the program loads it: the engine
// as a private library, then each of the others with all its symbols
// resolved at once. A library that reaches into the engine's own types
// (their type information, say) without linking the engine loads in a test
// program that links the engine, and fails in the running client.
TEST(NavigatorLibraries, EachLoadsWithEverySymbolResolvedBesideAPrivateEngine) {
  const fs::path bin = QN_BIN_DIR;
  void* engine = ::dlopen((bin / "libzb_eng.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(engine, nullptr) << ::dlerror();
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(bin)) {
    const std::string name = entry.path().filename().string();
    const bool ours = name.rfind("libzb_", 0) == 0 || name.rfind("libscr", 0) == 0 || name == "libKVC.so" ||
                      name == "KVE.so" || name == "KVP.so";
    if (ours && entry.path().extension() == ".so") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const char* expected : {"libzb_ctl.so", "libscrorder.so", "libKVC.so"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const std::string& name : names) {
    void* library = ::dlopen((bin / name).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << name << ": " << ::dlerror();
  }
}

TEST(NavigatorFolders, RemovesFilesAndNestedFoldersAndLeavesAFileAlone) {
  const fs::path root = fs::temp_directory_path() / ("nav_tree_" + std::to_string(::getpid()));
  fs::remove_all(root);
  WriteFile(root / "log" / "a.log", "a");
  WriteFile(root / "log" / "sub" / "b.log", "b");
  WriteFile(root / "log" / "sub" / "deeper" / "c.log", "c");
  fs::create_directories(root / "log" / "empty");
  WriteFile(root / "plain.txt", "keep");
  navigator::DeleteFolderTree((root / "log").string());
  EXPECT_FALSE(fs::exists(root / "log"));
  navigator::DeleteFolderTree((root / "plain.txt").string());
  EXPECT_EQ(ReadFile(root / "plain.txt"), "keep");
  navigator::DeleteFolderTree((root / "missing").string());
  fs::remove_all(root);
}

// ---- the midnight watch on a driven clock ----

std::tm g_now{};
std::tm DrivenClock() { return g_now; }

std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  std::mktime(&t);  // fills the day of the year
  return t;
}

class NavigatorMidnight : public ::testing::Test {
 protected:
  void SetUp() override {
    navigator::SetLocalClock(&DrivenClock);
    window_ = CreateMessageWindow("NavMidnightTest", "", [this](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == navigator::kUserMessage) notices_.push_back({w, l});
      return 0;
    });
  }
  void TearDown() override {
    DestroyWindow(window_);
    navigator::SetLocalClock(nullptr);
  }
  HWND window_ = nullptr;
  std::vector<std::pair<WPARAM, LPARAM>> notices_;
};

TEST_F(NavigatorMidnight, OneNoticePerLocalDateWhateverTheTicks) {
  struct Case {
    const char* name;
    std::vector<std::tm> ticks;
    size_t notices;
  } cases[] = {
      {"ticks through midnight",
       {At(2026, 12, 30, 23, 59, 58), At(2026, 12, 30, 23, 59, 59), At(2026, 12, 31, 0, 0, 0),
        At(2026, 12, 31, 0, 0, 1)},
       1},
      {"a late tick still sees midnight", {At(2026, 12, 30, 23, 59, 59), At(2026, 12, 31, 0, 0, 3)}, 1},
      {"the same second twice", {At(2026, 12, 31, 0, 0, 0), At(2026, 12, 31, 0, 0, 0)}, 1},
      {"no midnight in the day", {At(2026, 12, 30, 9, 0, 0), At(2026, 12, 30, 23, 59, 59)}, 0},
      {"two midnights", {At(2026, 12, 31, 0, 0, 0), At(2026, 12, 31, 12, 0, 0), At(2027, 1, 1, 0, 0, 0)}, 2},
  };
  for (Case& c : cases) {
    notices_.clear();
    g_now = At(2026, 12, 30, 8, 0, 0);
    navigator::MidnightWatch watch;
    watch.Start(window_);
    for (const std::tm& tick : c.ticks) {
      g_now = tick;
      watch.OnTick();
    }
    EXPECT_EQ(notices_.size(), c.notices) << c.name;
    for (const auto& [w, l] : notices_) {
      EXPECT_EQ(w, navigator::kMidnightNotice) << c.name;
      EXPECT_EQ(l, static_cast<LPARAM>(navigator::kMidnightNotice)) << c.name;
    }
  }
}

// ---- the program as a user starts it ----

// True when the last line of `log` ends with `line`.
bool LastLineIs(const std::string& log, const std::string& line) {
  std::string text = log;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.size() >= line.size() && text.compare(text.size() - line.size(), line.size(), line) == 0;
}

// "ヴェルモアは起動しております。" and "プログラムにエラーが発生しました。" in Shift-JIS.
const std::string kRunningText =
    "\x83\x94\x83\x46\x83\x8B\x83\x82\x83\x41\x82\xCD\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xA8\x82\xE8\x82\xDC"
    "\x82\xB7\x81\x42";
const std::string kErrorText =
    "\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD\x81\x42";
constexpr const char kStartLine[] = "===================== client start. =====================";
constexpr const char kEndLine[] = "===================== client end. =====================";

// An installation folder: the built installation, the program copied in,
// the libraries linked beside it, and the stand-in data server in the data
// server's place. `settings` go in front of the system settings, so they win.
class Installation {
 public:
  // With `realSession` the build's data-server library serves the login,
  // else the stand-in one of the tests.
  explicit Installation(const std::string& settings = "", bool realSession = false) {
    static int counter = 0;
    root_ = fs::temp_directory_path() / ("nav_home_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::copy(QN_FX_HOME, root_, fs::copy_options::recursive);
    const fs::path bin = QN_BIN_DIR;
    fs::copy_file(bin / "VelmorFX_Navigator", root_ / "VelmorFX_Navigator");
    for (const fs::directory_entry& entry : fs::directory_iterator(bin)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".so" || (name == "libzb_cim.so" && !realSession) || name == "libzb_xctl.so" ||
          name == "libzb_dde.so" || name == "libnavtestsvr.so")
        continue;
      fs::create_symlink(entry.path(), root_ / name);
    }
    if (!realSession) fs::create_symlink(bin / "libnavtestsvr.so", root_ / "libzb_cim.so");
    const std::string system = ReadFile(root_ / "sys" / "system.ini");
    WriteFile(root_ / "sys" / "system.ini",
              "<section name=\"datasvr\"><item key=\"dll\" value=\"zb_cim.dll\"/></section>\n"
              "<section name=\"LOG\"><item key=\"LEVEL\" value=\"0\"/></section>\n" +
                  settings + system);
    journal_ = root_ / "journal.txt";
  }
  ~Installation() { fs::remove_all(root_); }

  const fs::path& Root() const { return root_; }
  std::string Journal() const { return ReadFile(journal_); }
  fs::path TodaysLog(const char* suffix = "") const {
    // The client names its day files by the trading day's date (Japan time).
    const std::tm local = TradingTime(std::time(nullptr));
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d%s.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  suffix);
    return root_ / "logs" / name;
  }
  // The general log once its writer has written the end line (or the
  // program's exit left it as it is).
  std::string Log() const { return ReadFile(TodaysLog()); }

  // The program, started with `args`; `password` (when given) is written
  // into its standard input and the pipe closed.
  struct Started {
    pid_t pid = -1;
    int errors = -1;
  };
  // The stand-in data server compares the password it finds stored with
  // `expected` (the password itself when not given).
  Started Start(std::vector<std::string> args, const std::string& connect = "ok", const char* password = nullptr,
                const char* expected = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("NAVTEST_JOURNAL=" + journal_.string());
    env.push_back("NAVTEST_CONNECT=" + connect);
    env.push_back("NAVTEST_EXPECT_PASSWORD=" + (root_ / "expected").string());
    if (password) WriteFile(root_ / "expected", expected ? expected : password);
    int input[2], errors[2];
    EXPECT_EQ(::pipe(input), 0);
    EXPECT_EQ(::pipe(errors), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    const std::string program = (root_ / "VelmorFX_Navigator").string();
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    Started started;
    EXPECT_EQ(posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(errors[1]);
    if (password) {
      EXPECT_EQ(::write(input[1], password, std::strlen(password)), static_cast<ssize_t>(std::strlen(password)));
    }
    ::close(input[1]);
    started.errors = errors[0];
    return started;
  }
  // Waits until the journal holds `line` (the program is then in that step).
  bool WaitForJournal(const std::string& line) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Journal().find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The exit status and everything the program wrote to its error output.
  static int Wait(Started& started, std::string* errors = nullptr) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(started.errors, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(started.errors);
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A program that ended badly says why to the reader of the failure.
    if (!errors && code != 0) std::cerr << "--- the program's error output ---\n" << text;
    if (errors) *errors = text;
    return code;
  }

 private:
  fs::path root_;
  fs::path journal_;
};

TEST(NavigatorProgram, LogsInOpensTheMainScreenAndEndsOnSigterm) {
  Installation home;
  fs::create_directories(home.Root() / "log" / "sub");
  WriteFile(home.Root() / "log" / "sub" / "old.log", "old");
  auto program = home.Start({});
  ASSERT_TRUE(home.WaitForJournal("start-frame")) << home.Journal();
  ::kill(program.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(program), 0);
  EXPECT_EQ(home.Journal(), "connect id= restart=0 password=empty\nstart-frame\ndisconnect\n");
  const std::string log = home.Log();
  EXPECT_NE(log.find(kStartLine), std::string::npos) << log;
  EXPECT_NE(log.find("main message loop start."), std::string::npos) << log;
  EXPECT_NE(log.find("Lirk Installed directory: "), std::string::npos) << log;
  EXPECT_TRUE(LastLineIs(log, kEndLine)) << "the end line is the last: " << log;
  EXPECT_FALSE(fs::exists(home.Root() / "log")) << "the obsolete log folder goes";
  EXPECT_TRUE(fs::is_directory(home.Root() / "usr"));
  EXPECT_TRUE(fs::exists(home.TodaysLog("_ST")));
}

TEST(NavigatorProgram, RestartLoginTakesThePasswordFromStandardInputOnly) {
  Installation home;
  auto program = home.Start({"|demo0001||"}, "ok", "fxdemo01");
  ASSERT_TRUE(home.WaitForJournal("start-frame")) << home.Journal();
  const std::string cmdline = ReadFile("/proc/" + std::to_string(program.pid) + "/cmdline");
  EXPECT_NE(cmdline.find("|demo0001||"), std::string::npos);
  EXPECT_EQ(cmdline.find("fxdemo01"), std::string::npos);
  ::kill(program.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(program), 0);
  EXPECT_NE(home.Journal().find("connect id=demo0001 restart=1 password=expected"), std::string::npos)
      << home.Journal();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.Root() / "logs"))
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadFile(entry.path()).find("fxdemo01"), std::string::npos) << entry.path();
    }
}

TEST(NavigatorProgram, AnOverlongRestartLoginIsCutToTheStoredLengths) {
  Installation home;
  auto program = home.Start({"|abcdefghijkl||"}, "ok", "0123456789abcdefXYZ", "0123456789abcdef");
  ASSERT_TRUE(home.WaitForJournal("start-frame")) << home.Journal();
  ::kill(program.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(program), 0);
  EXPECT_NE(home.Journal().find("connect id=abcdefgh restart=1 password=expected"), std::string::npos)
      << home.Journal();
}

TEST(NavigatorProgram, ASecondInstanceShowsItsBoxAndLeavesTheFirstRunning) {
  Installation first, second;
  auto running = first.Start({});
  ASSERT_TRUE(first.WaitForJournal("start-frame"));
  std::string errors;
  auto again = second.Start({});
  EXPECT_EQ(Installation::Wait(again, &errors), 0);
  EXPECT_NE(errors.find(kRunningText), std::string::npos) << errors;
  EXPECT_EQ(second.Journal(), "") << "the second instance does not log in";
  EXPECT_EQ(::kill(running.pid, 0), 0) << "the first runs on";
  ::kill(running.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(running, &errors), 0) << errors;
  // Once the first has ended, a start runs normally.
  auto later = second.Start({});
  ASSERT_TRUE(second.WaitForJournal("start-frame"));
  ::kill(later.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(later, &errors), 0) << errors;
}

TEST(NavigatorProgram, StartUpEndsEarlyOnEachFailureWithItsLogLine) {
  struct Case {
    const char* name;
    const char* connect;
    std::string settings;
    const char* line;
  } cases[] = {
      {"login not completed", "fail", "", "not connenting data module."},
      {"empty main screen setting", "ok", "<section name=\"file\"><item key=\"main\" value=\"\"/></section>\n",
       "main screen open fail. "},
      {"main screen file missing", "ok",
       "<section name=\"file\"><item key=\"main\" value=\"scr\\nosuch.zsx\"/></section>\n", "main screen open fail. "},
  };
  for (Case& c : cases) {
    Installation home(c.settings);
    auto program = home.Start({}, c.connect);
    std::string errors;
    EXPECT_EQ(Installation::Wait(program, &errors), 0) << c.name;
    const std::string log = home.Log();
    EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ": " << log;
    EXPECT_EQ(log.find("main message loop start."), std::string::npos) << c.name;
    EXPECT_TRUE(LastLineIs(log, kEndLine)) << c.name << ": " << log;
    EXPECT_EQ(home.Journal().find("start-frame"), std::string::npos) << c.name;
    EXPECT_EQ(errors.find(kErrorText), std::string::npos) << c.name << ": no box of its own";
  }
}

TEST(NavigatorProgram, AnExceptionDuringStartUpShowsTheErrorBoxWithoutTheEndLine) {
  Installation home;
  auto program = home.Start({}, "throw");
  std::string errors;
  EXPECT_EQ(Installation::Wait(program, &errors), 0);
  EXPECT_NE(errors.find(kErrorText), std::string::npos) << errors;
  const std::string log = home.Log();
  EXPECT_NE(log.find("EXCEPTION_EXECUTE(err:"), std::string::npos) << log;
  EXPECT_EQ(log.find(kEndLine), std::string::npos) << log;
}

TEST(NavigatorProgram, DailyLogsTenDaysOldOrMoreAreCleared) {
  Installation home;
  const std::time_t now = std::time(nullptr);
  std::vector<std::pair<int, bool>> ages = {{1, true}, {9, true}, {10, false}, {30, false}};
  for (auto [days, kept] : ages) {
    const std::tm local = TradingTime(now - days * 86400);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    WriteFile(home.Root() / "logs" / name, "old\n");
  }
  auto program = home.Start({}, "fail");
  std::string errors;
  EXPECT_EQ(Installation::Wait(program, &errors), 0) << errors;
  for (auto [days, kept] : ages) {
    const std::tm local = TradingTime(now - days * 86400);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    EXPECT_EQ(fs::exists(home.Root() / "logs" / name), kept) << days << " days";
  }
}

// The program against the trading server, as scripts/run starts it: the
// login id on the command line, the password on standard input only.
TEST(NavigatorProgram, RestartLoginReachesTheMainScreenAgainstTheTradingServer) {
  Installation home("", true);
  const std::string config = (home.Root() / "sys" / "syscfg.cfg").string();
  // Each line of the server is waited for up to two minutes: the client's
  // start and login take seconds alone, far longer under the sanitizers on
  // a machine running the whole suite.
  qntest::PeerProcess server("tradepeer", std::chrono::seconds(120), {}, {"--client-config", config});
  std::string line = server.NextLine();
  while (!line.empty() && line.rfind("PORT ", 0) != 0) line = server.NextLine();
  ASSERT_FALSE(line.empty()) << "tradepeer announces its port";
  auto program = home.Start({"|demo0001||"}, "ok", "fxdemo01");
  // The login, then the start of the main frame's query.
  std::vector<std::string> seen;
  for (line = server.NextLine(); !line.empty(); line = server.NextLine()) {
    seen.push_back(line.substr(0, line.find(' ', 5)));
    if (line.rfind("RECV 8390 ", 0) == 0) break;
  }
  ASSERT_FALSE(line.empty()) << "no start-up query reached the server";
  for (const char* step : {"RECV 199", "RECV 100", "RECV 301"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), step), seen.end()) << step;
  const std::string cmdline = ReadFile("/proc/" + std::to_string(program.pid) + "/cmdline");
  EXPECT_EQ(cmdline.find("fxdemo01"), std::string::npos);
  ::kill(program.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(program), 0);
  EXPECT_TRUE(LastLineIs(home.Log(), kEndLine)) << home.Log();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.Root()))
    if (entry.is_regular_file() && entry.path().filename() != "expected") {
      EXPECT_EQ(ReadFile(entry.path()).find("fxdemo01"), std::string::npos) << entry.path();
    }
}

// SIGTERM while the login screen waits for the user ends the login: the
// client then ends as after a cancelled login.
TEST(NavigatorProgram, SigtermDuringTheLoginScreenEndsTheLogin) {
  Installation home("", true);
  auto program = home.Start({});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (home.Log().find("Windows User Type is") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(program.pid, SIGTERM);
  EXPECT_EQ(Installation::Wait(program), 0);
  const std::string log = home.Log();
  EXPECT_NE(log.find("not connenting data module."), std::string::npos) << log;
  EXPECT_EQ(log.find("main message loop start."), std::string::npos) << log;
  EXPECT_TRUE(LastLineIs(log, kEndLine)) << log;
}

}  // namespace
