// The program as a user runs it: the real OskavinPRO started as scripts/run
// starts it (its home laid out by scripts/home, the FX client's window,
// the market-data service with live ticks, the real feed), on the offscreen
// platform and on a virtual X screen, driven from outside by the command
// ids of its menus, tool bars and shortcut bar, posted to the main frame as
// WM_COMMAND. Its message boxes are shown as to a user (no unattended
// answer): the test finds each one, records its caption and text, answers
// it by a posted WM_COMMAND, and fails for a box that the step did not
// expect. A run passes when the program ends with 0 after the user's quit,
// no crash report or dump was written and no message box went unshown to
// standard error. On the X screen a picture of each step is kept in
// build/screens/user/<session>/ for a person to look at (the last run's).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "ShellFixture.h"
#include "platform/sjis.h"
#include "platform/toolkit/controlpoint.h"
#include "platform/userinput.h"
#include "platform/win.h"
#include "platform/window.h"
#include "qntest/MarketPeer.h"
#include "qntest/OwnXScreen.h"
#include "qntest/Sanitizers.h"
#include "qntest/XWindows.h"

using namespace shelltest;

namespace {

const fs::path kBuild = fs::path(QN_BIN_DIR).parent_path();
constexpr const char* kFrameClass = "Pelmorin_Mainframe_Window";
constexpr UINT kFxAutoOrder = 0x2071;    // the FX client's auto-order switch (posted)
constexpr UINT kAutoOrderState = 0x8AE2;  // the frame's answer: the switch as last set
constexpr auto kWait = std::chrono::seconds(60);
// How long a send waits for the program's answer: a sanitized program on a
// busy machine can take seconds to serve its window.
constexpr UINT kAnswerMs = 60000;
constexpr int kSaveNone = 415;  // the exit question's "none saved" button
constexpr UINT kFxShutdown = 0x2023;  // the FX client's shutdown request
// The chart bar's lists: the symbol and the interval of the active chart.
constexpr UINT kSymbolList = 34140, kIntervalList = 34129;
constexpr WPARAM kKeyDown = 0x28, kKeyUp = 0x26, kKeyReturn = 0x0D;  // the arrow down and up and Enter keys
constexpr WPARAM kMenuRight = 0x27;  // the arrow right: opens a submenu
constexpr UINT kQuoteBoard = 33004;
// The middle of the menu bar's ツール title, from the middle of the chart
// bar's チャート設定 button two rows below it.
constexpr int kToolsMenuDx = -236, kToolsMenuDy = -58;
// The menu bar's titles from the frame's first tool bar button
// (新規ワークスペース): ファイル and ツール.
constexpr UINT kNewWorkspace = 33104;
constexpr int kFileFromNewDx = 23, kToolsFromNewDx = 118, kMenuFromNewDy = -27;
// ツール's enabled items while a chart with a strategy is active: Brevik,
// インポート, エクスポート, パフォーマンスレポート, システム最適化.
constexpr int kOptimizationRow = 5;
constexpr UINT kChartSettings = 34136;  // the chart bar's "チャート設定" button
// A tool tip's box: its colour (the tip base of the program's palette) and
// the least of it a shown tip covers.
constexpr QRgb kTipColour = 0xFFFFDC;
constexpr long kTipPixels = 600;
constexpr LPARAM kNoPoint = -1;

// The window runtime folder this test process and every program it starts
// share, so that it finds the program's windows and posts to them. Set
// before the first window call and kept for the whole test program, which
// removes it as it ends (the process that made it, not a child forked from
// it).
struct RuntimeFolder {
  explicit RuntimeFolder(fs::path p) : path(std::move(p)) {}
  ~RuntimeFolder() {
    std::error_code ignored;
    if (::getpid() == owner) fs::remove_all(path, ignored);
  }
  fs::path path;
  pid_t owner = ::getpid();
};

const fs::path& Runtime() {
  static const RuntimeFolder folder = [] {
    const fs::path path = kBuild / "rt" / ("user_" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(path, ignored);  // left by an earlier process of the same number
    fs::create_directories(path);
    fs::permissions(path, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    ::setenv("QN_IPC_SCOPE", ("user-" + std::to_string(::getpid())).c_str(), 1);
    return RuntimeFolder(path);
  }();
  return folder.path;
}

// The pictures of a run, taken in a folder of its own, take the place of the
// last run's under the name the tests keep them by, in one step (the two
// folders are swapped), and the last run's go: two runs of a case at once
// never write into one folder, and the kept folder always holds one whole
// run.
void ShowPictures(const fs::path& run, const fs::path& shown) {
  std::error_code ignored;
  for (int tries = 0; tries < 3; ++tries) {
    if (::renameat2(AT_FDCWD, run.c_str(), AT_FDCWD, shown.c_str(), RENAME_EXCHANGE) == 0) {
      fs::remove_all(run, ignored);  // now the last run's
      return;
    }
    if (errno == ENOENT && ::rename(run.c_str(), shown.c_str()) == 0) return;
    // A run ending at the same time took the free name first: swap with it.
  }
  fs::remove_all(run, ignored);
}

bool Exists(const char* program) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
    if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The white a web view shows, read from a picture of the screen. A view not
// yet painted is one solid white rectangle: rows one under the other, each
// holding one long run of white from the same left end to the same right
// end. A page drawn leaves white margins whose runs end apart (its text ends
// them at the left). Other long white runs on the screen (the edges of a
// window manager's frames, a status bar's line) stand alone or in a few
// rows, apart from the view's: each area of white is read on its own, so
// they neither hide a blank view nor pass for a page's margins.
struct PageBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};
constexpr int kBlankRun = 400;    // pixels of white in a row of the box
constexpr int kBlankRows = 100;   // rows of a view not yet painted, at least
constexpr int kMarginRows = 20;   // rows of a drawn page's white margins, at least
constexpr long kPageInk = 1500;   // pixels of a drawn page that are not white

struct PageWhite {
  PageBox blank;        // the view not yet painted, the tallest such box
  bool margins = false;  // a drawn page's margins are on the screen
};

PageWhite WhiteOf(const QImage& image) {
  // An area of white: rows under each other whose long runs overlap the
  // runs of the row above.
  struct Area {
    PageBox first;           // the top row's run, with the area's rows
    int above[2] = {0, 0};   // the runs of the row above the one being read
    int row[2] = {0, 0};     // the runs of the row being read
    bool solid = true;       // each row one run with the top row's ends
  };
  std::vector<Area> areas;
  for (int y = 0; y < image.height(); ++y) {
    for (Area& a : areas)
      if (a.first.bottom == y) std::copy(std::begin(a.row), std::end(a.row), std::begin(a.above));
    int run = 0, start = 0;
    for (int x = 0; x <= image.width(); ++x) {
      if (x < image.width() && (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        if (run++ == 0) start = x;
        continue;
      }
      if (run >= kBlankRun) {
        const auto joins = [&](const Area& a) {
          return (a.first.bottom == y || a.first.bottom == y + 1) && start < a.above[1] && x > a.above[0];
        };
        const auto area = std::find_if(areas.begin(), areas.end(), joins);
        if (area == areas.end()) {
          areas.push_back(Area{PageBox{start, y, x, y + 1}, {start, x}, {start, x}, true});
        } else if (area->first.bottom == y) {
          area->solid = area->solid && start == area->first.left && x == area->first.right;
          area->row[0] = start;
          area->row[1] = x;
          area->first.bottom = y + 1;
        } else {
          area->solid = false;  // a second run in one row
          area->row[1] = x;
        }
      }
      run = 0;
    }
  }
  PageWhite white;
  for (const Area& a : areas) {
    const int rows = a.first.bottom - a.first.top;
    if (a.solid && rows >= kBlankRows && rows > white.blank.bottom - white.blank.top) white.blank = a.first;
    if (!a.solid && rows >= kMarginRows) white.margins = true;
  }
  return white;
}

long InkIn(const QImage& image, const PageBox& box) {
  long ink = 0;
  for (int y = box.top; y < box.bottom && y < image.height(); ++y)
    for (int x = box.left; x < box.right && x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++ink;
  return ink;
}

// A field of a history request line ("POST /query.php?gkey=GHD,..."):
// 5 to 8 the symbol in pieces, 9 the data type.
std::string HistoryField(const std::string& line, size_t index) {
  const size_t key = line.find("gkey=");
  if (key == std::string::npos) return {};
  std::vector<std::string> fields;
  std::string rest = line.substr(key + 5);
  for (size_t at; (at = rest.find(',')) != std::string::npos; rest.erase(0, at + 1)) fields.push_back(rest.substr(0, at));
  fields.push_back(rest);
  return index < fields.size() ? fields[index] : std::string();
}

// Whether two pictures of the screen differ inside the rectangle.
bool DifferIn(const fs::path& a, const fs::path& b, const QRect& area) {
  const QImage one(QString::fromStdString(a.string())), two(QString::fromStdString(b.string()));
  if (one.isNull() || two.isNull() || one.size() != two.size()) return false;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (one.pixel(x, y) != two.pixel(x, y)) return true;
  return false;
}

// One run of the program from its start to its quit.
class UserSession {
 public:
  // A session of `home` runs in a new home, or in the one an earlier session
  // left (`again`): the program then restores the workspace it saved itself.
  UserSession(const std::string& name, bool xscreen, const std::string& home, bool again = false)
      : name_(name), xscreen_(xscreen), root_(kBuild / "rt" / "userhomes" / (home + "_" + std::to_string(::getpid()))) {
    if (!again) fs::remove_all(root_);
    fs::create_directories(root_);
    // Pictures are taken on the X screen only.
    if (xscreen_) {
      pictures_ = kBuild / "screens" / "user" / (name + "." + std::to_string(::getpid()));
      fs::remove_all(pictures_);
      fs::create_directories(pictures_);
    }
  }
  ~UserSession() {
    if (market_) market_->Command("quit");
    if (xscreen_) ShowPictures(pictures_, kBuild / "screens" / "user" / name_);
    // What the program wrote to its standard error, for the reader of a
    // failure (the home stays as well).
    if (::testing::Test::HasFailure())
      std::printf("--- %s: OskavinPRO's standard error ---\n%s\n", name_.c_str(), StandardError().c_str());
    if (!keepHome_ && !::testing::Test::HasFailure()) fs::remove_all(root_);
  }
  // The home stays for a session after this one.
  void KeepHome() { keepHome_ = true; }
  // The home an earlier session left is laid out anew, as RUN_FRESH=1 has
  // scripts/run do (set before Start).
  void FreshHome() { freshHome_ = true; }
  // The market-data service trades no symbol in this session: prices stay
  // where the history left them (set before Start).
  void NoTicks() { ticks_ = false; }
  // The pair a new chart's settings start from (set before Start).
  void LastPair(const std::string& code) { pair_ = code; }
  // The X screen is a desktop's, with a window manager (set before Start).
  void OnADesktop() { desktop_ = true; }
  // The program asks with its start-up dialog which workspace to open, and
  // Start returns once the main frame stands, without waiting for it to
  // restore a workspace (set before Start).
  void AsksAtStart() { asksAtStart_ = true; }
  // The program's search path starts with `folder` (set before Start).
  void PathFirst(const fs::path& folder) { pathFirst_ = folder.string(); }
  // The web address of the market-data service (after Start).
  std::string ServiceAddress() const { return market_ ? market_->BaseUrl() : std::string(); }
  // What the X screen shows of the program's windows.
  qntest::XWindows X() const { return qntest::XWindows(ReadFile(root_ / "x.display")); }

  std::vector<std::string> Env() const {
    std::vector<std::string> env = HomeEnv(root_, Runtime(), std::getenv("QN_IPC_SCOPE"));
    // The test itself runs on the offscreen platform; the program on the X
    // screen takes the platform of its display.
    // The program shows its message boxes as it does to a user; the test
    // program's own unattended answering is not passed on.
    std::erase_if(env, [](const std::string& e) {
      return e.rfind("QT_QPA_PLATFORM=", 0) == 0 || e.rfind("QN_UNATTENDED_MESSAGE_BOXES=", 0) == 0;
    });
    if (!xscreen_) env.push_back("QT_QPA_PLATFORM=offscreen");
    if (xscreen_) qntest::NoLeakCheckOnXScreen(env);
    if (!pathFirst_.empty())
      for (std::string& e : env)
        if (e.rfind("PATH=", 0) == 0) e = "PATH=" + pathFirst_ + ":" + e.substr(5);
    return env;
  }
  fs::path Home() const { return root_ / "home"; }
  // Where the pictures of the session are kept.
  const fs::path& PicturesFolder() const { return pictures_; }

  // The home, the peers and the program, up to its logon and main frame.
  void Start() {
    Child home;
    std::vector<std::string> homeEnv = Env();
    if (freshHome_) homeEnv.push_back("RUN_FRESH=1");
    ASSERT_TRUE(home.Start(QN_SOURCE_DIR "/scripts/home", {kBuild.string(), Home().string(), "hvfeed"}, homeEnv, false));
    ASSERT_EQ(home.WaitExit(kWait), 0) << "scripts/home";
    if (asksAtStart_) {
      Child profile;
      ASSERT_TRUE(profile.Start(QN_BIN_DIR "/profileset",
                                {"Dravelle", "\x83\x8d\x83\x93\x83\x78\x83\x8b", "Workspace", "ShowStartupDlg", "1"},
                                Env(), false));
      ASSERT_EQ(profile.WaitExit(kWait), 0) << "the start-up dialog switched on";
    }
    if (!pair_.empty()) {
      // The pair the user's last chart settings named: a new chart's
      // settings dialog offers it.
      std::ofstream settings(Home() / "user" / "chart" / "QNChartUser.ini", std::ios::app | std::ios::binary);
      settings << "[SECTION_CHARTPROPERTY]\r\nCHART_OHLCDATASYMBOL=" << pair_ << "\r\n";
      ASSERT_TRUE(settings.good()) << "the chart settings";
    }
    market_ = std::make_unique<qntest::MarketPeer>(
        std::vector<std::string>{"--serverinfo", (Home() / "data" / "serverinfo.ini").string()});
    ASSERT_TRUE(market_->started());
    ASSERT_TRUE(market_->Set("login-reply", "user0001"));
    ASSERT_TRUE(market_->Set("tick-ms", ticks_ ? "250" : "0"));
    ASSERT_TRUE(fx_.Start(QN_BIN_DIR "/fxpeer", {}, Env(), true));
    const std::string hwnd = fx_.WaitFor("HWND ");
    ASSERT_NE(hwnd, "");
    const std::string program = (Home() / "bin" / "OskavinPRO").string();
    const std::string argument = hwnd.substr(5) + "|S0001|user0001|;;;";
    const int err = ::open((root_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    // Its standard output goes to a file as well: a pipe that nobody reads
    // fills up, and the program then stops at its next line of output (a
    // long optimisation writes the formula compiler's lines).
    const int out = ::open((root_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    bool started;
    // The display the X server chose is written where the pictures find it.
    qntest::OwnXScreen screen(root_ / "x.display", desktop_);
    if (xscreen_) {
      // The X server of an earlier session of this home ends after its
      // program: until its lock file goes, a new server could take its
      // display and lose the socket the old one removes as it ends.
      const std::string last = ReadFile(root_ / "x.display");
      const fs::path lock = "/tmp/.X" + (last.size() > 1 ? last.substr(1) : std::string("-")) + "-lock";
      const auto freed = std::chrono::steady_clock::now() + kWait;
      while (!last.empty() && fs::exists(lock) && std::chrono::steady_clock::now() < freed) ::usleep(20000);
    }
    if (xscreen_) {
      std::vector<std::string> words = screen.Command({program, argument});
      started = app_.Start(words[0], {words.begin() + 1, words.end()}, Env(), false, {{1, out}, {2, err}});
      const std::string failed = started ? screen.Start(app_.pid(), kWait) : "";
      EXPECT_EQ(failed, "") << "the X screen";
      started = started && failed.empty();
    } else {
      started = app_.Start(program, {argument}, Env(), false, {{1, out}, {2, err}});
    }
    ::close(err);
    ::close(out);
    ASSERT_TRUE(started);
    ASSERT_NE(fx_.WaitFor("UM_LOGON 1 ", kWait), "") << "the program logged on";
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!(frame_ = FindWindowA(kFrameClass, nullptr)) && std::chrono::steady_clock::now() < deadline)
      ::usleep(20000);
    ASSERT_NE(frame_, nullptr) << "the main frame";
    if (asksAtStart_) return;
    ASSERT_TRUE(Settle()) << "the frame serves its messages";
    // The workspace of the last exit is restored once the feed is connected:
    // its chart asks for its history.
    startHistory_ = market_->WaitFor("POST /query.php?gkey=GHD,");
    ASSERT_NE(startHistory_, "") << "the restored chart";
    ASSERT_TRUE(Settle());
  }
  // The history request of the chart the start restored.
  const std::string& StartHistory() const { return startHistory_; }

  // A command of a menu, tool bar or shortcut bar, as a click posts it.
  bool Command(UINT id) {
    if (!PostMessage(frame_, WM_COMMAND, id, 0)) return false;
    return Settle();
  }

  // Waits until the frame has taken every message posted before: the FX
  // client's auto-order switch, posted behind them and read back, is set
  // only then; it is put back off the same way.
  bool Settle() {
    for (uintptr_t mark : {uintptr_t{++marks_ % 2 ? 7u : 9u}, uintptr_t{0}}) {
      if (!PostMessage(frame_, kFxAutoOrder, mark, 0)) return false;
      const auto deadline = std::chrono::steady_clock::now() + kWait;
      for (;;) {
        uintptr_t state = 1;
        if (SendMessageTimeout(frame_, kAutoOrderState, 0, 0, SMTO_NORMAL, 5000, &state) && state == mark) break;
        if (!IsWindow(frame_) || std::chrono::steady_clock::now() >= deadline) return false;
        ::usleep(10000);
      }
    }
    return true;
  }

  // The top-level windows of the program now up, of the class `only`
  // (every class for nullptr): each such window has its file "w<handle>"
  // naming its class in the window runtime folder.
  std::set<uintptr_t> TopWindows(const char* only) const {
    std::set<uintptr_t> windows;
    for (const auto& entry : fs::directory_iterator(platform::WinRuntimeFolder())) {
      const std::string file = entry.path().filename().string();
      if (file.size() < 2 || file[0] != 'w' || file.find('.') != std::string::npos) continue;
      if (only && ReadFile(entry.path()) != std::string(only) + "\n") continue;
      const uintptr_t handle = std::stoull(file.substr(1));
      if (IsWindow(reinterpret_cast<HWND>(handle))) windows.insert(handle);
    }
    return windows;
  }

  // The class a top-level window of the program registered.
  static std::string ClassOf(uintptr_t window) {
    std::string named = ReadFile(fs::path(platform::WinRuntimeFolder()) / ("w" + std::to_string(window)));
    if (!named.empty() && named.back() == '\n') named.pop_back();
    return named;
  }

  // The top-level dialogs of the program now shown ("#32770").
  std::set<uintptr_t> Dialogs() const { return TopWindows("#32770"); }

  // The top-level windows of the program that are shown now.
  std::set<uintptr_t> Shown() const {
    std::set<uintptr_t> shown;
    for (uintptr_t w : TopWindows(nullptr))
      if (IsWindowVisible(reinterpret_cast<HWND>(w))) shown.insert(w);
    return shown;
  }

  // Closes, as their close box does, the top-level windows that are shown
  // now and were not in `before` (the windows that were shown then): a
  // window made since the start must be gone after its close, one that was
  // there hidden from the start (a screen the program keeps, as the event
  // log) hidden again.
  bool CloseAdded(const std::set<uintptr_t>& before, const std::string& step) {
    std::vector<uintptr_t> added;
    for (uintptr_t w : Shown())
      if (!before.count(w)) added.push_back(w);
    // The close box asks through the system command.
    for (uintptr_t w : added) PostMessage(reinterpret_cast<HWND>(w), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!Settle()) return false;
    for (uintptr_t w : added) {
      const HWND window = reinterpret_cast<HWND>(w);
      if (!firstSeen_.count(w))
        EXPECT_FALSE(IsWindow(window)) << step << ": a window stayed after its close";
      else
        EXPECT_FALSE(IsWindowVisible(window)) << step << ": a window stayed shown after its close";
    }
    return true;
  }

  // Remembers the top-level windows that exist at the start, shown or
  // hidden, so that a close of one of them later only has to hide it.
  void NoteExisting() {
    for (uintptr_t w : TopWindows(nullptr)) firstSeen_.insert(w);
  }

  // A choice in one of the chart bar's lists, as a user makes it: a click
  // on the list (which opens it), the arrow down to the next entry, Enter.
  // The active chart then asks for the history of what was chosen.
  bool ChooseFromBar(UINT list, const std::string& step) {
    return !ChosenFromBar(list, step, 1, [](const std::string&) { return true; }).empty();
  }

  // The same with `downs` arrow keys (the entry that many below the shown
  // one, or above it with the arrow up as `key`): the history request of the active chart that the choice brought
  // and that `wanted` takes (an editable list runs each entry the keys pass
  // through; the earlier requests are passed over), "" when none came.
  std::string ChosenFromBar(UINT list, const std::string& step, int downs,
                            const std::function<bool(const std::string&)>& wanted, WPARAM key = kKeyDown) {
    const LPARAM at = ControlPoint(list);
    if (at == kNoPoint) {
      ADD_FAILURE() << step << ": the chart bar shows no list " << list;
      return {};
    }
    std::string line;
    while (market_->Take("POST /query.php?gkey=GHD,", &line)) {
    }
    if (!PostMessage(frame_, WM_LBUTTONDOWN, 1, at) || !PostMessage(frame_, WM_LBUTTONUP, 0, at) || !Settle())
      return {};
    for (int i = 0; i < downs; ++i)
      if (!PostMessage(frame_, WM_KEYDOWN, key, 0)) return {};
    if (!PostMessage(frame_, WM_KEYDOWN, kKeyReturn, 0) || !Settle()) return {};
    std::string passed;
    for (;;) {
      line = market_->WaitFor("POST /query.php?gkey=GHD,");
      if (line.empty() || wanted(line)) break;
      passed += "\n" + line;
    }
    EXPECT_NE(line, "") << step << ": the chart asked for what was chosen; it asked" << passed;
    // A chart refuses a change while its history is on the way: the next
    // step waits until the chart took it (it then asks for the price).
    if (!line.empty()) {
      const std::string symbol = HistoryField(line, 5);
      EXPECT_TRUE(TookHistory(symbol)) << step << ": no price asked for " << symbol
                                       << " after its history; the service saw since" << Unread();
    }
    return line;
  }

  // Whether the chart of the symbol took the history it asked for: it
  // then asks the price of the symbol.
  bool TookHistory(const std::string& symbol) {
    return !market_->WaitForSnapshotOf(symbol).empty();
  }

  // The market service's lines not read yet, one a line.
  std::string Unread() {
    std::string lines;
    for (const std::string& l : market_->pending()) lines += "\n" + l;
    return lines;
  }

  // Where the frame shows the bar control `id`, in its client coordinates
  // (kNoPoint when no bar shows it).
  LPARAM ControlPoint(UINT id) {
    static const UINT controlPoint = RegisterWindowMessageA(XTP_CONTROL_POINT);
    uintptr_t point = 0;
    if (!SendMessageTimeout(frame_, controlPoint, id, 0, SMTO_NORMAL, kAnswerMs, &point)) return kNoPoint;
    return static_cast<LPARAM>(point);
  }

  // A click of the left button at the frame's client point, as a user's.
  bool ClickAt(uintptr_t window, int x, int y) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    return PostAll(window, {MSG{nullptr, WM_LBUTTONDOWN, 1, at}, MSG{nullptr, WM_LBUTTONUP, 0, at}});
  }
  // A double-click of the left button there, as a user's: the press and
  // release of its first click, then the double-click and its release.
  bool DoubleClickAt(uintptr_t window, int x, int y) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    return PostAll(window, {MSG{nullptr, WM_LBUTTONDOWN, 1, at}, MSG{nullptr, WM_LBUTTONUP, 0, at},
                            MSG{nullptr, WM_LBUTTONDBLCLK, 1, at}, MSG{nullptr, WM_LBUTTONUP, 0, at}});
  }
  HWND Frame() const { return frame_; }

  // Posts the messages to the window in order and waits until they are taken.
  bool PostAll(uintptr_t window, const std::vector<MSG>& messages) {
    for (const MSG& m : messages)
      if (!PostMessage(reinterpret_cast<HWND>(window), m.message, m.wParam, m.lParam)) return false;
    return Settle();
  }

  // Posts the message to the window and waits until the window is gone.
  bool PostUntilGone(uintptr_t window, const MSG& m) {
    const HWND target = reinterpret_cast<HWND>(window);
    if (!PostMessage(target, m.message, m.wParam, m.lParam)) return false;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (IsWindow(target)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      ::usleep(10000);
    }
    return true;
  }

  // The "#32770" windows up now that were not up in `before`, oldest first.
  std::vector<uintptr_t> Added(const std::set<uintptr_t>& before) const {
    std::vector<uintptr_t> added;
    for (uintptr_t d : Dialogs())
      if (!before.count(d)) added.push_back(d);
    return added;
  }

  // The same once the program's queue has settled until one is there: a
  // choice from a menu runs as a command posted after the menu ends.
  std::vector<uintptr_t> AddedOnceSettled(const std::set<uintptr_t>& before) {
    std::vector<uintptr_t> added = Added(before);
    for (int round = 0; added.empty() && round < 20 && Settle(); ++round) added = Added(before);
    return added;
  }

  // A box as the user read it: "[caption] text", in UTF-8.
  static std::string BoxText(uintptr_t handle) {
    const HWND box = reinterpret_cast<HWND>(handle);
    char caption[512] = {}, text[4096] = {};
    GetWindowTextA(box, caption, sizeof caption);
    SendMessageTimeout(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerMs, nullptr);
    return "[" + platform::SjisToUtf8(caption) + "] " + platform::SjisToUtf8(text);
  }

  // Every box that came since `before`: recorded, pictured and answered
  // (`answer` when the step expects it, else WM_CLOSE, its close box) until
  // none is left. A box whose "[caption] text" does not hold `expected`
  // (none for nullptr) fails the step; so does a dialog that came after the
  // step's own (a dialog reads as "[caption] caption").
  // `answered` holds boxes answered already (a step's own dialog): they are
  // waited for, not taken as new.
  bool AnswerBoxes(const std::set<uintptr_t>& before, const std::string& step, const char* expected = nullptr,
                   int answer = IDOK, std::set<uintptr_t> answered = {}) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      const std::vector<uintptr_t> up = Added(before);
      if (up.empty()) return true;
      std::vector<uintptr_t> fresh;
      for (uintptr_t box : up)
        if (!answered.count(box)) fresh.push_back(box);
      if (fresh.empty()) {
        // An answered box waits for what its answer brought (a box over
        // it) or goes once its thread took the answer.
        if (std::chrono::steady_clock::now() >= deadline) {
          for (uintptr_t box : up) ADD_FAILURE() << step << ": the box took no answer: " << BoxText(box);
          return false;
        }
        ::usleep(10000);
        continue;
      }
      for (uintptr_t box : fresh) {
        const std::string met = BoxText(box);
        boxes_.push_back(step + ": " + met);
        Picture(step + "_box");
        const bool wanted = expected && met.find(expected) != std::string::npos;
        EXPECT_TRUE(wanted) << step << ": a message box came that the step did not expect: " << met;
        if (wanted)
          PostMessage(reinterpret_cast<HWND>(box), WM_COMMAND, static_cast<WPARAM>(answer), 0);
        else
          PostMessage(reinterpret_cast<HWND>(box), WM_CLOSE, 0, 0);
        answered.insert(box);
      }
      if (!Settle()) return false;
    }
  }

  // A command of a screen that is not modal: any box it brings is answered
  // and must be the one expected.
  bool CommandChecked(UINT id, const std::string& step, const char* expected = nullptr) {
    const std::set<uintptr_t> before = Dialogs();
    return Command(id) && AnswerBoxes(before, step, expected);
  }

  // An item of ツール, as a user chooses it: the press of the button on
  // the menu's title opens it, the arrow down goes over its enabled items
  // to the `row`-th (from 1) and Enter chooses it. Any box the item brings
  // is answered as for a command.
  bool ToolsMenuChecked(int row, const std::string& step) {
    const std::set<uintptr_t> before = Dialogs();
    return ToolsMenuOpened(row, step) &&
           PostAll(reinterpret_cast<uintptr_t>(frame_), {MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0}}) &&
           AnswerBoxes(before, step);
  }

  // ツール opened by a press on its title, found from the frame's first tool
  // bar button (shown whichever screen is active), and the arrow down
  // `downs` times over its enabled items; pictured as it is then.
  bool ToolsMenuOpened(int downs, const std::string& step) {
    return MenuOpened(kToolsFromNewDx, std::vector<WPARAM>(static_cast<size_t>(downs), kKeyDown), step);
  }

  // The menu bar's drop-down whose title lies `titleDx` right of the
  // frame's first tool bar button, opened by a press on its title, then the
  // keys; pictured as it is then.
  bool MenuOpened(int titleDx, const std::vector<WPARAM>& keys, const std::string& step) {
    const LPARAM button = ControlPoint(kNewWorkspace);
    if (button == kNoPoint) {
      ADD_FAILURE() << step << ": the frame's tool bar is not shown";
      return false;
    }
    const int x = static_cast<int16_t>(button & 0xFFFF) + titleDx;
    const int y = static_cast<int16_t>((button >> 16) & 0xFFFF) + kMenuFromNewDy;
    const uintptr_t frame = reinterpret_cast<uintptr_t>(frame_);
    if (!PostAll(frame, {MSG{nullptr, WM_LBUTTONDOWN, 1, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))}}))
      return false;
    std::vector<MSG> presses;
    for (WPARAM key : keys) presses.push_back(MSG{nullptr, WM_KEYDOWN, key, 0});
    if (!PostAll(frame, presses)) return false;
    Picture(step + "_menu");
    return true;
  }

  // A command that opens a modal dialog: the dialog that came with it is
  // answered with the button `answer`, once it has been pictured; the boxes
  // that the answer brings are answered as above.
  bool CommandAnswered(UINT id, int answer, const std::string& step, const char* expected = nullptr) {
    const std::set<uintptr_t> before = Dialogs();
    if (!Command(id)) return false;
    const std::vector<uintptr_t> added = Added(before);
    if (added.size() != 1) {
      ADD_FAILURE() << step << ": " << added.size() << " dialogs came with the command";
      for (uintptr_t d : added) ADD_FAILURE() << step << ": " << BoxText(d);
      return false;
    }
    Picture(step + "_dialog");
    const HWND dialog = reinterpret_cast<HWND>(added.front());
    if (!PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(answer), 0) || !Settle()) return false;
    // On a loaded machine the dialog may still be going when the program
    // has settled: it is waited for, not read as a box the step brought.
    return AnswerBoxes(before, step, expected, answer, {added.front()});
  }

  // A new chart through its command: the settings dialog that comes with
  // it, showing the pair of the last settings, is answered OK; the chart
  // then asks for its history.
  bool OpenChart(UINT id, const std::string& step) {
    const std::set<uintptr_t> before = Dialogs();
    std::string line;
    while (market_->Take("POST /query.php?gkey=GHD,", &line)) {
    }
    if (!Command(id)) return false;
    const std::vector<uintptr_t> added = Added(before);
    if (added.size() != 1) {
      ADD_FAILURE() << step << ": " << added.size() << " dialogs came with the command";
      return false;
    }
    Picture(step + "_dialog");
    if (!PostAll(added.front(), {MSG{nullptr, WM_COMMAND, IDOK, 0}})) return false;
    if (!AnswerBoxes(before, step, nullptr, IDOK, {added.front()})) return false;
    EXPECT_TRUE(HistoryAsked()) << step << ": the new chart asked for its history";
    return Settle();
  }

  // The first strategy of the list applied to the active chart through
  // its menu: the strategy settings, their add dialog with the first
  // strategy of its list, OK, OK.
  void ApplyFirstStrategy() {
    const std::set<uintptr_t> before = Dialogs();
    ASSERT_TRUE(Command(34119));
    // A chart without a strategy opens the add dialog over the settings.
    const std::vector<uintptr_t> opened = Added(before);
    ASSERT_EQ(opened.size(), 2u) << "the strategy settings and their add dialog";
    const uintptr_t settings = opened[0], add = opened[1];
    EXPECT_NE(BoxText(settings).find("ストラテジーの設定"), std::string::npos) << BoxText(settings);
    EXPECT_NE(BoxText(add).find("ストラテジーの追加"), std::string::npos) << BoxText(add);
    Picture("strategy_add_dialog");
    std::set<uintptr_t> withSettings = before;
    withSettings.insert(settings);
    // The focus is on the list: the arrow down to its first strategy.
    ASSERT_TRUE(PostAll(add, {MSG{nullptr, WM_KEYDOWN, kKeyDown, 0}}));
    Picture("strategy_add_chosen");
    ASSERT_TRUE(PostAll(add, {MSG{nullptr, WM_COMMAND, IDOK, 0}}));
    ASSERT_TRUE(AnswerBoxes(withSettings, "strategy_add"));
    Picture("strategy_settings_filled");
    // Settled by its going, not by the auto-order switch: the chart asks
    // that switch as soon as the settings are closed, and refuses a
    // strategy while it is on.
    ASSERT_TRUE(PostUntilGone(settings, MSG{nullptr, WM_COMMAND, 5073, 0})) << "the settings closed";
    ASSERT_TRUE(AnswerBoxes(before, "strategy_apply"));
  }

  // History requests that came already are passed over.
  void DropHistoryRequests() {
    std::string line;
    while (market_->Take("POST /query.php?gkey=GHD,", &line)) {
    }
  }
  // The next history request (within the wait), "" for none.
  std::string NextHistoryRequest() { return market_->WaitFor("POST /query.php?gkey=GHD,"); }

  // Whether a chart asks for a history (within the wait).
  bool HistoryAsked() { return !market_->WaitFor("POST /query.php?gkey=GHD,").empty(); }

  // Types the text with the keys, as a user does at the window that has the
  // focus: a key down for each letter or digit (its virtual key), then Enter.
  bool Type(const std::string& text) {
    std::vector<MSG> keys;
    for (char c : text) keys.push_back(MSG{nullptr, WM_KEYDOWN, static_cast<WPARAM>(std::toupper(c)), 0});
    keys.push_back(MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0});
    return PostAll(reinterpret_cast<uintptr_t>(frame_), keys);
  }

  // A key of its own (a virtual key), pressed at the window with the focus.
  bool KeyDown(WPARAM key) { return PostAll(reinterpret_cast<uintptr_t>(frame_), {MSG{nullptr, WM_KEYDOWN, key, 0}}); }

  // The board's page files in the user folder of the home, with their bytes.
  std::vector<std::string> PageFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Home()))
      if (entry.path().extension() == ".pag") files.push_back(ReadFile(entry.path()));
    return files;
  }

  // What the program showed in boxes, step by step.
  const std::vector<std::string>& Boxes() const { return boxes_; }

  // The pointer comes to rest on the bar's button `id`, as the user's does;
  // on the X screen pictures are taken until one shows the button's tool
  // tip (a box of the tip's colour), within the wait.
  bool ShowToolTip(UINT id, const std::string& step) {
    const LPARAM point = ControlPoint(id);
    if (point == kNoPoint) {
      ADD_FAILURE() << step << ": no bar shows the button " << id;
      return false;
    }
    if (!PostMessage(frame_, WM_MOUSEMOVE, 0, point) || !Settle()) return false;
    if (!xscreen_) return true;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      const fs::path file = Picture(step);
      if (TipPixels(file) >= kTipPixels) return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << step << ": no tool tip showed for the button " << id;
        return false;
      }
      fs::remove(file);
    }
  }

  // A picture of a page that a web view draws in its own time: the view
  // shows white until its first frame is painted, so pictures are taken
  // until the white box of the view not yet painted has the page's ink in
  // it, or, where no such box was seen (a busy machine takes the first
  // picture late), until a drawn page's margins show, within the wait. A
  // picture with neither shows the view not yet on the screen.
  bool PictureOnceDrawn(const std::string& step) {
    if (!xscreen_) return true;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    PageBox blank;
    for (;;) {
      const fs::path file = Picture(step);
      const QImage image(QString::fromStdString(file.string()));
      const PageWhite white = WhiteOf(image);
      if (blank.Empty()) blank = white.blank;
      if (blank.Empty() ? white.margins : InkIn(image, blank) >= kPageInk) return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << step << ": the page stayed white";
        return false;
      }
      fs::remove(file);
    }
  }

  // The pixels of a picture in the colour of a tool tip's box.
  static long TipPixels(const fs::path& file) {
    const QImage image(QString::fromStdString(file.string()));
    long tip = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == kTipColour) ++tip;
    return tip;
  }

  // A picture taken once the screen differs from the picture `from` inside
  // `area` (a dialog gone and the screen repainted where it stood), within
  // the wait; on the X screen only.
  fs::path PictureOnceChanged(const fs::path& from, const std::string& step, const QRect& area) {
    fs::path file = Picture(step);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (xscreen_ && !DifferIn(from, file, area) && std::chrono::steady_clock::now() < deadline) {
      fs::remove(file);
      file = Picture(step);
    }
    return file;
  }

  // A trade of the symbol from the market service at `price` (in the
  // symbol's units, or "+n"/"-n" from the service's price of it): the
  // service's answer "PUSHED <watchers>", "" when it sent none.
  std::string Trade(const std::string& symbol, const std::string& price) {
    market_->Command("push RTT " + symbol + " " + price);
    return market_->WaitFor("PUSHED ");
  }

  // The trade sent again until the screen differs from the picture `from`
  // inside `area`, within the wait: a trade that comes before the chart
  // watches the symbol is not the chart's. On the X screen only.
  bool TradeUntilShown(const std::string& symbol, const std::string& price, const fs::path& from,
                       const QRect& area, const std::string& step) {
    if (!xscreen_) return true;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      const std::string pushed = Trade(symbol, price);
      if (pushed.empty()) {
        ADD_FAILURE() << step << ": the market service did not send the trade";
        return false;
      }
      const fs::path file = Picture(step);
      if (DifferIn(from, file, area)) return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << step << ": the trade at " << price << " did not show (the service's last: " << pushed
                      << ", to that many watchers)";
        return false;
      }
      fs::remove(file);
    }
  }

  // A picture of the whole screen (on the X screen only).
  fs::path Picture(const std::string& step) {
    if (!xscreen_) return {};
    const std::string display = ReadFile(root_ / "x.display");
    EXPECT_FALSE(display.empty()) << step;
    const fs::path file = pictures_ / (std::to_string(++pictureCount_) + "_" + step + ".png");
    Child import;
    std::vector<std::string> env = Env();
    env.push_back("DISPLAY=" + display);
    EXPECT_TRUE(import.Start("/usr/bin/import", {"-window", "root", file.string()}, env, false)) << step;
    EXPECT_EQ(import.WaitExit(kWait), 0) << step;
    EXPECT_TRUE(fs::exists(file)) << step;
    return file;
  }

  // How a quit is asked for: File > Exit, or the FX client's shutdown
  // request (the program ends with the client).
  enum class QuitBy { Menu, FxClient };

  // Quits and checks how the program ended. Every workspace is as last
  // saved or loaded, so nothing is asked: a question that comes all the
  // same is answered "none saved" and fails the run. With `question` the
  // user changed a workspace: the question must come, holding that text,
  // and is answered "none saved".
  void Quit(QuitBy by = QuitBy::Menu, const char* question = nullptr) {
    const std::set<uintptr_t> before = Dialogs();
    if (by == QuitBy::Menu)
      ASSERT_TRUE(PostMessage(frame_, WM_COMMAND, 57665, 0));
    else
      ASSERT_TRUE(PostMessage(frame_, kFxShutdown, 0, 0));
    std::set<uintptr_t> answered;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (app_.Running() && std::chrono::steady_clock::now() < deadline) {
      for (uintptr_t d : Dialogs()) {
        if (before.count(d) || !answered.insert(d).second) continue;
        const std::string asked = BoxText(d);
        Picture("exit_question");
        if (!question)
          ADD_FAILURE() << name_ << ": the quit asked " << asked << " though no workspace changed";
        else
          EXPECT_NE(asked.find(question), std::string::npos) << name_ << ": the quit asked " << asked;
        PostMessage(reinterpret_cast<HWND>(d), WM_COMMAND, kSaveNone, 0);
      }
      ::usleep(20000);
    }
    if (question) {
      EXPECT_FALSE(answered.empty()) << name_ << ": the quit asked nothing though a workspace changed";
    }
    const int code = app_.WaitExit(kWait);
    if (code == -1) Picture("quit_waits");  // what keeps the program from ending
    EXPECT_EQ(code, 0) << name_ << ": the exit code\n" << StandardError();
    EXPECT_NE(fx_.WaitFor("UM_SHUTDOWN", kWait), "") << name_;
    // No crash report or dump in the home (the crash handler writes them
    // into "CrashDumps" beside the program), and no message box shown only
    // on standard error ("[caption] text"; the web engine's own log lines
    // start "[pid:thread:").
    for (const auto& entry : fs::recursive_directory_iterator(Home())) {
      std::string file = entry.path().filename().string();
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_FALSE(file == "crashdumps" || file.ends_with(".dmp")) << name_ << ": " << entry.path();
    }
    const std::regex box(R"(^\[(?!\d+:\d+:)[^\]\n]*\] )", std::regex::multiline);
    EXPECT_FALSE(std::regex_search(StandardError(), box)) << name_ << ": message boxes on standard error\n"
                                                          << StandardError();
  }

  // The market-data service stops (its process ends, its connections close
  // with it).
  void StopMarketService() { market_.reset(); }
  // The service closes its real-time connections and goes on serving.
  void DropMarketConnections() {
    market_->Command("drop");
    EXPECT_NE(market_->WaitFor("DROPPED"), "");
  }

  // Whether the feed's connection log has the line: the feed wrote down
  // what it saw.
  bool FeedLogged(const std::string& text) const {
    return ReadFile(Home() / "data" / "log" / "hvconn.log").find(text) != std::string::npos;
  }

  // Whether the program is still running.
  bool Running() { return app_.Running(); }
  // How the program ended (-1: not within the wait).
  int ExitCode() { return app_.WaitExit(kWait); }

  // The FX client's shutdown request, sent as soon as the program's logon
  // reached it: the program ends by its closing path within the wait.
  void ShutDownRightAfterLogon() {
    ASSERT_TRUE(PostMessage(frame_, kFxShutdown, 0, 0));
    const int code = app_.WaitExit(kWait);
    if (code == -1) Picture("shutdown_waits");  // what keeps the program from ending
    EXPECT_EQ(code, 0) << name_ << ": the exit code\n" << StandardError();
    EXPECT_NE(fx_.WaitFor("UM_SHUTDOWN", kWait), "") << name_ << ": the FX client was told";
  }

  std::string StandardError() const { return ReadFile(root_ / "stderr.txt"); }

 private:
  std::string name_;
  bool xscreen_;
  fs::path root_, pictures_;
  std::unique_ptr<qntest::MarketPeer> market_;
  Child fx_, app_;
  HWND frame_ = nullptr;
  unsigned marks_ = 0;
  int pictureCount_ = 0;
  bool keepHome_ = false, freshHome_ = false;
  bool ticks_ = true;
  bool desktop_ = false;
  bool asksAtStart_ = false;
  std::string pair_, startHistory_, pathFirst_;
  std::vector<std::string> boxes_;
  std::set<uintptr_t> firstSeen_;
};

// A session whose prices no ticks move, started with the restored chart of
// the last pair (which a new chart's settings also offer).
void StartQuiet(UserSession& user) {
  user.NoTicks();
  user.LastPair("EURJPY");
  ASSERT_NO_FATAL_FAILURE(user.Start());
}

// A quiet session whose start is over before the servers go: the restored
// chart took its history and asked its price, so nothing the program sent
// is still on its way to the service. A service that ends, or drops its
// connections, with a request unread resets the connection, and the feed
// then logs a socket error in place of the server's close.
void StartQuietUntilThePriceIsAsked(UserSession& user) {
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_TRUE(user.TookHistory("EURJPY")) << "the restored chart asks its price";
}

// The first session of a home that a later session starts again in: the
// home is kept.
void FirstSession(UserSession& user) {
  user.KeepHome();
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
}

// The ink of a picture in each of `strips` side-by-side strips of the
// main frame's work area (the screen between the tool bars and the status
// bar): the pixels that are neither the charts' black ground nor the work
// area's grey. Candles squeezed into a line by a scale from 0, or a chart
// drawn without its data, leave a small part of the ink they had.
std::vector<long> InkByStrip(const fs::path& file, int strips) {
  const QImage image(QString::fromStdString(file.string()));
  std::vector<long> ink(static_cast<size_t>(strips), 0);
  if (image.isNull()) return ink;
  const int left = 230, right = 1185, top = 135, bottom = 800;
  if (image.width() < right || image.height() < bottom) return ink;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const QRgb p = image.pixel(x, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      if (r + g + b < 90) continue;                                               // the ground
      if (std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 150 && r < 200) continue;  // the work area
      ++ink[static_cast<size_t>((x - left) * strips / (right - left))];
    }
  return ink;
}

// The ink of a chart's strip that tells its bars are drawn.
constexpr long kBarsInk = 25000;

// Pictures of the screen taken until the chart's bars are drawn, within a
// bound: the ink of the last one's first strip (the last picture's path
// in `last`).
long PictureUntilBarsPainted(UserSession& user, const std::string& step, fs::path* last = nullptr) {
  long ink = 0;
  fs::path picture;
  for (int i = 0; i < 120 && ink < kBarsInk; ++i) ink = InkByStrip(picture = user.Picture(step), 1).front();
  if (last) *last = picture;
  return ink;
}

// The chart's plot, left of its price scale.
const QRect kChartPlot(235, 160, 880, 605);

// ---- On a desktop: the X screen with a window manager, as a user's.

using XId = qntest::XWindows::Id;
constexpr const char* kWindowClass = "OskavinPRO";  // the program's X window class
constexpr WPARAM kEscape = 0x1B;  // the Escape key

// Waits until `done` holds, within the wait: the window manager frames,
// stacks and focuses in its own time.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(20000);
  }
  return true;
}

// The program's shown window whose title (UTF-8) starts with `title`,
// waited for; 0 for none.
XId ShownTitled(const qntest::XWindows& x, const std::string& title) {
  XId found = 0;
  Eventually([&] {
    for (XId id : x.Shown(kWindowClass))
      if (x.Describe(id).title.rfind(title, 0) == 0) return (found = id) != 0;
    return false;
  });
  return found;
}

// The program's window `window` as the screen shows it, found by the
// caption the program gives it, read again at each look: a screen shows
// with the caption of its resource and takes its own as it loads. 0 for
// none within the wait.
XId ShownAs(const qntest::XWindows& x, uintptr_t window) {
  XId found = 0;
  Eventually([&] {
    char caption[256] = {};
    GetWindowTextA(reinterpret_cast<HWND>(window), caption, sizeof caption);
    if (caption[0] == '\0') return false;
    const std::string title = platform::SjisToUtf8(caption);
    for (XId id : x.Shown(kWindowClass))
      if (x.Describe(id).title.rfind(title, 0) == 0) return (found = id) != 0;
    return false;
  });
  return found;
}

// The program's windows shown now that were not shown in `before`.
std::vector<XId> NewlyShown(const qntest::XWindows& x, const std::vector<XId>& before) {
  std::vector<XId> added;
  for (XId id : x.Shown(kWindowClass))
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  return added;
}

// A click of the desktop's own pointer at a point of the screen.
void ClickOnScreen(const qntest::XWindows& x, int px, int py) {
  x.Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(px), std::to_string(py), "click", "1"});
}

// A session on a desktop with the restored chart of the last pair, which
// no ticks move; `main` is the main window on the screen.
void StartOnADesktop(UserSession& user, XId* main) {
  user.OnADesktop();
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  *main = ShownTitled(user.X(), "ロンベル - チャート");
  ASSERT_NE(*main, 0u) << "the main window";
}

// A window with the frame the window manager put around it.
QRect Framed(const qntest::XWindows::Window& w) {
  return QRect(w.x - w.frame[0], w.y - w.frame[2], w.width + w.frame[0] + w.frame[1],
               w.height + w.frame[2] + w.frame[3]);
}
QRect Inner(const qntest::XWindows::Window& w) { return QRect(w.x, w.y, w.width, w.height); }

// What a user sees of a dialog or box opened from a window: it has the
// keyboard, lies above the window it belongs to and is transient for it,
// modal to it, framed inside the work area and centred on it (unless the
// work area's edge keeps it from that); and it stays so when the user
// clicks the window it belongs to. A dialog left open beside its owner
// (`modal` false) is all that but modal, and the owner is not clicked.
void ExpectOverItsOwner(UserSession& user, XId dialog, XId owner, const std::string& step, bool modal = true) {
  const qntest::XWindows x = user.X();
  ASSERT_NE(dialog, 0u) << step;
  ASSERT_NE(owner, 0u) << step;
  EXPECT_TRUE(Eventually([&] { return x.Active() == dialog; }))
      << step << ": the active window is " << x.Describe(x.Active()).title;
  const qntest::XWindows::Window d = x.Describe(dialog), o = x.Describe(owner);
  EXPECT_TRUE(x.Above(dialog, owner)) << step << ": above " << o.title;
  EXPECT_EQ(d.transientFor, owner) << step << ": transient for " << o.title;
  EXPECT_EQ(d.Has(d.states, "MODAL"), modal) << step;
  const std::vector<long> work = x.WorkArea();
  const QRect area(static_cast<int>(work[0]), static_cast<int>(work[1]), static_cast<int>(work[2]),
                   static_cast<int>(work[3]));
  const QRect box = Framed(d);
  EXPECT_TRUE(area.contains(box)) << step << ": its frame inside the work area";
  const QPoint off = Inner(d).center() - Inner(o).center();
  const bool atEdge = box.left() == area.left() || box.top() == area.top() || box.right() == area.right() ||
                      box.bottom() == area.bottom();
  EXPECT_TRUE(atEdge || (std::abs(off.x()) <= 30 && std::abs(off.y()) <= 40))
      << step << ": centred on " << o.title << ", off by " << off.x() << ", " << off.y();
  user.Picture(step);
  if (!modal) return;
  // The user clicks the window it belongs to, where the dialog leaves it
  // uncovered: the dialog comes back over it with the keyboard.
  const QRect inner = Inner(o);
  QPoint at = inner.topLeft() + QPoint(12, 8);
  if (box.contains(at)) at = inner.bottomRight() - QPoint(12, 8);
  ClickOnScreen(x, at.x(), at.y());
  EXPECT_TRUE(Eventually([&] { return x.Active() == dialog && x.Above(dialog, owner); }))
      << step << ": after a click on " << o.title << " the active window is " << x.Describe(x.Active()).title;
  user.Picture(step + "_owner_clicked");
}

// A dialog's frame as the window manager drew it: a caption that offers
// close alone, neither minimise nor maximise.
void ExpectADialogsFrame(const qntest::XWindows::Window& w, const std::string& step) {
  EXPECT_EQ(w.DialogFrameFault(), "") << step << ": " << w.title;
}

// The pixels of a picture inside `area` in the blue of an active window's
// caption (not the charts' pure blue), and the least of them a window's
// caption across the work area shows.
constexpr long kCaptionPixels = 2000;
long CaptionPixels(const fs::path& file, const QRect& area) {
  const QImage image(QString::fromStdString(file.string()));
  long n = 0;
  for (int y = std::max(0, area.top()); y <= area.bottom() && y < image.height(); ++y)
    for (int px = std::max(0, area.left()); px <= area.right() && px < image.width(); ++px) {
      const QRgb c = image.pixel(px, y);
      n += qRed(c) < 100 && qGreen(c) > 120 && qGreen(c) < 190 && qBlue(c) > 190;
    }
  return n;
}

// Rows of a picture inside `span` (x range) that are mostly the charts'
// and the ticker's black ground.
bool BlackRow(const QImage& image, int y, int left, int right) {
  int black = 0;
  for (int px = left; px < right; ++px) {
    const QRgb c = image.pixel(px, y);
    black += qRed(c) + qGreen(c) + qBlue(c) < 30;
  }
  return black * 2 > right - left;
}

// The height of the light band that lies on the screen between the
// ticker's black rows and the black ground of the lowest chart above it:
// the lowest window's scroll bar and bottom edge, the workspace's page
// tabs and the ticker's caption. A window that reaches under the tabs and
// the ticker leaves only the tabs and the caption. 0 when no such band.
int BandAboveTicker(const fs::path& file, const QRect& main) {
  const QImage image(QString::fromStdString(file.string()));
  if (image.isNull()) return 0;
  const int left = main.left() + main.width() * 3 / 10, right = main.left() + main.width() * 9 / 10;
  // Past the status bar up to the ticker's rows, then past them (a light
  // line or two parts them) to the first light run taller than that line.
  constexpr int kTickerLines = 4;
  int y = std::min(main.bottom(), image.height() - 1);
  while (y > main.top() && !BlackRow(image, y, left, right)) --y;
  for (;;) {
    while (y > main.top() && BlackRow(image, y, left, right)) --y;
    int band = 0;
    for (; y > main.top() && !BlackRow(image, y, left, right); --y) ++band;
    if (y <= main.top()) return 0;
    if (band > kTickerLines) return band;
  }
}

struct Display {
  const char* name;
  bool xscreen;
};


class UserPath : public ::testing::TestWithParam<Display> {};

// The performance report of the chart's strategy opened: its window, the
// one window shown that was not in `before`, a dialog; 0 for none or more
// within the wait. The report reads the strategy's trades under a progress
// window that takes the program's messages meanwhile, so the command can
// settle with the progress window up and the report not yet shown.
uintptr_t OpenReport(UserSession& user, const std::set<uintptr_t>& before) {
  if (!user.Command(34124)) return 0;
  uintptr_t report = 0;
  Eventually([&] {
    std::set<uintptr_t> shown = user.Shown();
    for (uintptr_t w : before) shown.erase(w);
    report = shown.size() == 1 && UserSession::ClassOf(*shown.begin()) == "#32770" ? *shown.begin() : 0;
    return report != 0;
  });
  return report != 0 && user.Settle() ? report : 0;
}

}  // namespace

// The screens a menu, tool bar or shortcut bar opens, each opened, looked
// at and closed, then again; a chart window duplicated; the workspace saved;
// the quit.
TEST_P(UserPath, OpensAndClosesEveryScreenAndQuitsCleanly) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(display.name, display.xscreen, display.name);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  user.NoteExisting();
  user.Picture("start");
  // The chart the workspace restored: the chart bar's lists choose its
  // interval and its symbol, then a strategy is applied to it through the
  // chart's menu (the strategy settings, their add dialog with the first
  // strategy of its list, OK, OK) and its performance report is opened.
  ASSERT_TRUE(user.ChooseFromBar(kIntervalList, "interval_list"));
  user.Picture("interval_list");
  ASSERT_TRUE(user.ChooseFromBar(kSymbolList, "symbol_list"));
  user.Picture("symbol_list");
  ASSERT_NO_FATAL_FAILURE(user.ApplyFirstStrategy());
  // The report is a web view: the web engine's own process does not run
  // under the sanitizers.
  if (!qntest::kUnderSanitizers) {
    const std::set<uintptr_t> before = user.Shown();
    std::set<uintptr_t> dialogs = user.Dialogs();
    const uintptr_t report = OpenReport(user, before);
    EXPECT_NE(report, 0u) << "the performance report is shown";
    dialogs.insert(report);
    ASSERT_TRUE(user.AnswerBoxes(dialogs, "performance_report"));
    ASSERT_TRUE(user.PictureOnceDrawn("performance_report"));
    ASSERT_TRUE(user.CloseAdded(before, "performance_report"));
  }
  // A tool bar's button with its tool tip shown.
  ASSERT_TRUE(user.ShowToolTip(kChartSettings, "tool_tip"));
  // The optimisation screen of the chart's strategy, from the main menu's
  // ツール (システム最適化, the active chart's tool item).
  {
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ToolsMenuChecked(kOptimizationRow, "optimization"));
    std::set<uintptr_t> shown = user.Shown();
    for (uintptr_t w : before) shown.erase(w);
    ASSERT_EQ(shown.size(), 1u) << "the optimisation screen is shown";
    // The pop-up frame the chart opens the screen in, not another window
    // (the data window, the item after it, is a "QNInfoWnd").
    EXPECT_EQ(UserSession::ClassOf(*shown.begin()), "QNWindow") << UserSession::BoxText(*shown.begin());
    // Titled with the strategy and the pair, as it was told before it showed.
    EXPECT_EQ(UserSession::BoxText(*shown.begin()).rfind("[システム最適化 - ", 0), 0u)
        << UserSession::BoxText(*shown.begin());
    user.Picture("optimization");
    ASSERT_TRUE(user.CloseAdded(before, "optimization"));
  }
  // Each screen a menu, tool bar or shortcut bar names; a modal one is
  // answered with the button given (the dialog is pictured first).
  struct Step {
    const char* name;
    UINT command;
    int answer;  // 0 for a screen that is not modal
    bool close = false;  // a window of its own, closed after its picture
  };
  const Step steps[] = {
      // The shortcut bar and the new-window list; a new chart's settings
      // dialog is cancelled, which closes the chart again.
      {"new_chart", 33001, IDCANCEL},
      {"ichimoku_chart", 33002, IDCANCEL},
      {"candle_pattern_chart", 33003, IDCANCEL},
      {"duplicate_chart", 33113, 0},
      {"quote_board", 33004, 0},
      {"strategy_wizard", 33009, 0, true},
      {"new_window_list", 33103, IDCANCEL},
      // Tool bars: the alert and event screens, the feed's user information.
      {"alert_manager", 33156, 0, true},
      {"event_manager", 33157, 0, true},
      {"feed_user_info", 33160, IDCANCEL},
      {"mail_address", 33161, IDCANCEL},
      {"picture_save", 33111, IDCANCEL},
      {"screen_help", 33148, 0},
      // The menus: settings, strategy exchange, windows, bars, about.
      {"communication", 33159, IDCANCEL},
      {"desktop", 33106, IDCANCEL},
      {"strategy_import", 33164, IDCANCEL},
      {"strategy_export", 33165, IDCANCEL},
      {"tools", 33155, 0},
      {"window_list", 33140, IDCANCEL},
      {"cascade", 57650, 0},
      {"tile_above", 33139, 0},
      {"tile_beside", 33141, 0},
      {"tile_wide", 33152, 0},
      {"tile_high", 33153, 0},
      {"arrange_icons", 57649, 0},
      {"shortcut_bar_off", 33134, 0},
      {"shortcut_bar_on", 33134, 0},
      {"ticker_bar_off", 33135, 0},
      {"ticker_bar_on", 33135, 0},
      {"title_bar_off", 33136, 0},
      {"title_bar_on", 33136, 0},
      {"refresh", 33146, 0},
      {"about", 57664, IDCANCEL},
      {"screen_lock", 33114, IDCANCEL},
      // Entries that open nothing (their screens or programs are not part
      // of this installation).
      {"itayose", 33005, 0},
      {"system_editor", 33007, 0},
      {"close_all", 33138, 0},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Step& s : steps) {
      const std::string step = std::string(s.name) + "_" + std::to_string(round);
      const std::set<uintptr_t> before = user.Shown();
      if (s.answer) {
        ASSERT_TRUE(user.CommandAnswered(s.command, s.answer, step)) << step;
      } else {
        ASSERT_TRUE(user.CommandChecked(s.command, step)) << step;
      }
      user.Picture(step);
      if (s.close) {
        ASSERT_TRUE(user.CloseAdded(before, step)) << step;
      }
    }
  }
  // The quote board with codes typed into its first page (the windows of
  // the rounds are closed): the page opens with its first code cell active;
  // a code, Enter, the arrow down to the next row, a second code. The board
  // keeps them in its page file when it closes, and the next board opens
  // that page with them.
  {
    ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "quote_board_typed"));
    ASSERT_TRUE(user.Type("usdjpy"));
    ASSERT_TRUE(user.KeyDown(kKeyDown));
    ASSERT_TRUE(user.Type("eurusd"));
    user.Picture("quote_board_typed");
    ASSERT_TRUE(user.CommandChecked(33138, "quote_board_closed")) << "close all windows";
    const std::vector<std::string> pages = user.PageFiles();
    ASSERT_FALSE(pages.empty()) << "the board wrote its page";
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const std::string& bytes) {
      return bytes.find("USDJPY") != std::string::npos && bytes.find("EURUSD") != std::string::npos;
    })) << "the typed codes are in the page file";
    ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "quote_board_again"));
    user.Picture("quote_board_again");
  }
  // The web browser screens (the online guide, the HTML viewer): the web
  // engine's own process does not run under the sanitizers.
  if (!qntest::kUnderSanitizers) {
    for (const Step& s : {Step{"online_guide", 33013, 0}, Step{"html_viewer", 33006, 0}}) {
      ASSERT_TRUE(user.CommandChecked(s.command, s.name)) << s.name;
      user.Picture(s.name);
    }
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
  for (const std::string& box : user.Boxes()) std::printf("box %s\n", box.c_str());
}

// The workspace the program saved itself comes back at the next start: its
// chart asks for its history, takes it and is painted, and a quit then
// (File > Exit, or the FX client's shutdown request) asks nothing, since
// nothing changed. A change the user makes (the chart's style) is asked
// about.
// Two charts tiled one above the other and saved come back in their places
// at the next start, where the workspace's area settles after them (its
// bars take their room): a quit then asks nothing, since nothing changed.
// Windows the user arranges anew are asked about.
TEST_P(UserPath, ATiledWorkspaceComesBackUnchanged) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  const std::string home = std::string(display.name) + "_tiled";
  {
    UserSession user(home + "_first", display.xscreen, home);
    ASSERT_NO_FATAL_FAILURE(FirstSession(user));
    ASSERT_TRUE(user.OpenChart(33001, "second_chart"));
    ASSERT_TRUE(user.CommandChecked(33139, "tile_above"));
    user.Picture("tiled");
    ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
    user.Quit();
  }
  if (HasFailure()) return;
  const struct Restart {
    const char* name;
    UINT arrange;  // a window command the user gives before the quit, 0 for none
  } restarts[] = {{"again", 0}, {"once_more", 0}, {"cascaded", 57650}};
  for (const Restart& r : restarts) {
    SCOPED_TRACE(r.name);
    UserSession again(home + "_" + r.name, display.xscreen, home, true);
    again.KeepHome();
    ASSERT_NO_FATAL_FAILURE(StartQuiet(again));
    ASSERT_TRUE(again.Settle());
    again.Picture("restored");
    if (r.arrange) {
      ASSERT_TRUE(again.CommandChecked(r.arrange, r.name));
    }
    again.Quit(UserSession::QuitBy::Menu, r.arrange ? "ワークスペース保存" : nullptr);
    if (HasFailure()) return;
  }
}

// The FX client asks the program to end right after its logon, when the
// start-up dialog is about to ask, or asks, which workspace to open: the
// program does not wait for an answer nobody gives, it ends.
TEST_P(UserPath, AShutdownRightAfterTheLogonEndsTheProgram) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_early_shutdown", display.xscreen,
                   std::string(display.name) + "_early_shutdown");
  user.AsksAtStart();
  ASSERT_NO_FATAL_FAILURE(user.Start());
  // The workspaces the last session left open, not restored by this one.
  const fs::path state = user.Home() / "user" / "State" / "WorkspaceState.Dat";
  const std::string before = ReadFile(state);
  ASSERT_NE(before, "") << "the saved list of open workspaces";
  user.ShutDownRightAfterLogon();
  EXPECT_EQ(ReadFile(state), before) << "the next start still finds the workspaces last open";
}

TEST_P(UserPath, AWorkspaceTheProgramSavedComesBackUnchanged) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  const std::string home = std::string(display.name) + "_saved";
  // The painted chart's bars, seen on the X screen: pictures are taken
  // until the bars are drawn, within a bound.
  std::string firstWorkspace;  // as the new home has it
  const auto painted = [&](UserSession& session) {
    ASSERT_TRUE(session.Settle());
    if (!display.xscreen) return;
    EXPECT_GE(PictureUntilBarsPainted(session, "restored"), kBarsInk) << "the restored chart painted its bars";
  };
  {
    // The workspace of the new home, restored and painted, quit unchanged;
    // then saved by the program.
    UserSession user(home + "_first", display.xscreen, home);
    user.KeepHome();
    ASSERT_NO_FATAL_FAILURE(user.Start());
    firstWorkspace = ReadFile(user.Home() / "user" / "Workspace" / "chart.qws");
    ASSERT_NO_FATAL_FAILURE(painted(user));
    user.Quit();
  }
  if (HasFailure()) return;
  {
    UserSession user(home + "_save", display.xscreen, home, true);
    user.KeepHome();
    ASSERT_NO_FATAL_FAILURE(user.Start());
    ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
    user.Quit();
  }
  if (HasFailure()) return;
  struct Restart {
    const char* name;
    UserSession::QuitBy by;
    UINT change;  // a chart command the user gives before the quit, 0 for none
  };
  const Restart restarts[] = {
      {"again", UserSession::QuitBy::Menu, 0},
      {"fx_shutdown", UserSession::QuitBy::FxClient, 0},
      {"changed", UserSession::QuitBy::Menu, 34182},
  };
  for (const Restart& r : restarts) {
    SCOPED_TRACE(r.name);
    UserSession again(home + "_" + r.name, display.xscreen, home, true);
    again.KeepHome();
    ASSERT_NO_FATAL_FAILURE(again.Start());
    ASSERT_NO_FATAL_FAILURE(painted(again));
    if (r.change) {
      ASSERT_TRUE(again.CommandChecked(r.change, "bar_style"));
      again.Picture("changed");
    }
    again.Quit(r.by, r.change ? "ワークスペース保存" : nullptr);
    if (HasFailure()) return;
  }
  // RUN_FRESH=1: the home is laid out anew and the program starts as at
  // its first start, on the new home's workspace; nothing the user left
  // in the home stays.
  UserSession fresh(home + "_fresh", display.xscreen, home, true);
  WriteFile(fresh.Home() / "user" / "note.txt", "mine");
  fresh.FreshHome();
  ASSERT_NO_FATAL_FAILURE(fresh.Start());
  EXPECT_FALSE(fs::exists(fresh.Home() / "user" / "note.txt"));
  EXPECT_TRUE(ReadFile(fresh.Home() / "user" / "Workspace" / "chart.qws") == firstWorkspace)
      << "the new home's workspace, not the one the user saved";
  ASSERT_NO_FATAL_FAILURE(painted(fresh));
  fresh.Quit();
}

// A workspace of a daily candle chart, a Kagi chart and an Ichimoku chart,
// saved and restored by a restart: each chart comes back as it was drawn
// (its price scale from its data, its lines drawn), without its settings
// applied again, and a quit right after the restart asks nothing. The
// service's history differs a little with the range a chart asks for (a
// restored chart asks only past its cached bars), so the pictures are
// compared by the ink of each chart's strip of the tiled windows.
TEST_P(UserPath, ARestartedWorkspaceDrawsEachChartAsSaved) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  const std::string home = std::string(display.name) + "_restart";
  fs::path before;
  {
    UserSession user(home + "_first", display.xscreen, home);
    ASSERT_NO_FATAL_FAILURE(FirstSession(user));
    // The restored daily candle chart; a chart of the first pair drawn as
    // Kagi; the Ichimoku screen of the first pair.
    ASSERT_TRUE(user.OpenChart(33001, "kagi_chart"));
    ASSERT_TRUE(user.CommandChecked(34191, "kagi_style"));
    ASSERT_TRUE(user.OpenChart(33002, "ichimoku_chart"));
    ASSERT_TRUE(user.CommandChecked(33141, "tile_beside"));
    before = user.Picture("saved");
    ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
    user.Quit();
  }
  if (HasFailure()) return;
  UserSession again(home + "_again", display.xscreen, home, true);
  again.NoTicks();
  ASSERT_NO_FATAL_FAILURE(again.Start());
  // Start saw the first chart ask for its history; the other two ask too.
  for (int chart = 2; chart <= 3; ++chart)
    ASSERT_TRUE(again.HistoryAsked()) << "restored chart " << chart << " asks for its history";
  ASSERT_TRUE(again.Settle());
  const fs::path after = again.Picture("restored");
  if (display.xscreen) {
    const std::vector<long> saved = InkByStrip(before, 3), restored = InkByStrip(after, 3);
    const char* charts[] = {"the daily candle chart", "the Kagi chart", "the Ichimoku chart"};
    for (size_t i = 0; i < saved.size(); ++i) {
      EXPECT_GT(restored[i] * 10, saved[i] * 7) << charts[i] << " restored with less of its lines (" << restored[i]
                                                << " of " << saved[i] << " pixels): " << before << " and " << after;
    }
  }
  again.Quit();
}

// The day `days` before the date "YYYYMMDD", in the same form.
std::string DaysBefore(const std::string& date, int days) {
  std::tm day{};
  day.tm_year = std::atoi(date.substr(0, 4).c_str()) - 1900;
  day.tm_mon = std::atoi(date.substr(4, 2).c_str()) - 1;
  day.tm_mday = std::atoi(date.substr(6, 2).c_str()) - days;
  const std::time_t at = ::timegm(&day);
  std::tm back{};
  ::gmtime_r(&at, &back);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &back);
  return text;
}

// What a history request asks for: the symbol, the data type ("T" ticks,
// "F" minutes, "D" days) and the first date.
struct Asked {
  std::string symbol, type, from;
  bool operator==(const Asked&) const = default;
};
Asked AskedBy(const std::string& line) { return {HistoryField(line, 5), HistoryField(line, 9), HistoryField(line, 10)}; }
std::ostream& operator<<(std::ostream& out, const Asked& a) { return out << a.symbol << " " << a.type << " " << a.from; }

// The chart bar's lists belong to the active chart: several arrow keys in
// the interval list step the chart through as many intervals; a second
// chart's symbol chosen in the symbol list; a click in either of the two
// tiled charts makes it the active one, and the interval then chosen
// changes that chart, under its own symbol.
TEST_P(UserPath, TheChartBarFollowsTheActiveChart) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_bar", display.xscreen, std::string(display.name) + "_bar");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_EQ(AskedBy(user.StartHistory()).symbol + " " + AskedBy(user.StartHistory()).type, "EURJPY D")
      << "the restored daily chart: " << user.StartHistory();
  user.Picture("start");
  // The list shows "日足 - 3 年" first (the chart's own, not in the list
  // file), then the file's entries: ticks, 1, 5, 15, 30 and 60 minutes,
  // days, weeks, months. Each arrow down chooses the next one. A minutes'
  // request starts the given days before the date it is sent on (its own
  // date field: the day may turn while the case runs).
  struct Choice {
    const char* step;
    const char* type;
    int days;  // -1: any first date
  };
  const Choice choices[] = {
      {"ticks", "T", -1},          {"one_minute", "F", 1},  {"five_minutes", "F", 3}, {"fifteen_minutes", "F", 5},
      {"thirty_minutes", "F", 10}, {"hourly", "F", 20},     {"daily", "D", -1},
  };
  for (const Choice& c : choices) {
    const std::string line = user.ChosenFromBar(kIntervalList, c.step, 1, [&](const std::string& l) {
      const Asked a = AskedBy(l);
      return a.type == c.type && (c.days < 0 || a.from == DaysBefore(HistoryField(l, 1), c.days));
    });
    ASSERT_NE(line, "") << c.step << ": the arrow down chose " << c.type << " from " << c.days << " days before";
    EXPECT_EQ(AskedBy(line).symbol, "EURJPY") << c.step;
  }
  user.Picture("daily");
  // The chart's pair chosen in the symbol list (the next one), then a
  // second chart of the last settings' pair.
  const std::string other = user.ChosenFromBar(kSymbolList, "other_pair", 1, [](const std::string& l) {
    return AskedBy(l).symbol != "EURJPY";
  });
  ASSERT_NE(other, "") << "the chart took another pair";
  const std::string first = AskedBy(other).symbol;
  ASSERT_TRUE(user.OpenChart(33001, "second_chart"));
  ASSERT_TRUE(user.CommandChecked(33141, "tile_beside"));
  user.Picture("tiled");
  // The charts lie side by side left of the drawing tools' bar, whose first
  // button (the arrow pointer) marks its place, on the X screen's 1280 by
  // 900 pixels (the offscreen screen lays the frame out at another size).
  if (!display.xscreen) {
    ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
    user.Quit();
    return;
  }
  const LPARAM tools = user.ControlPoint(34099);
  ASSERT_NE(tools, kNoPoint) << "the drawing tools' bar";
  const int x = static_cast<int>(tools & 0xFFFF), y = static_cast<int>((tools >> 16) & 0xFFFF) + 250;
  std::set<std::string> symbols;
  std::string leftSymbol;
  for (const auto& [name, left] : {std::pair{"left", 780}, std::pair{"right", 270}}) {
    ASSERT_TRUE(user.ClickAt(reinterpret_cast<uintptr_t>(user.Frame()), x - left, y)) << name;
    user.Picture(std::string("active_") + name);
    const std::string line = user.ChosenFromBar(kIntervalList, std::string("interval_") + name, 1,
                                                [](const std::string&) { return true; });
    ASSERT_NE(line, "") << name;
    symbols.insert(AskedBy(line).symbol);
    if (std::string(name) == "left") leftSymbol = AskedBy(line).symbol;
  }
  EXPECT_EQ(symbols, (std::set<std::string>{first, "EURJPY"})) << "each chart changed under its own pair";
  // A press of the right button on the left chart, which is not the active
  // one, makes it the active chart before the chart takes the press (its
  // menu, which the release opens after a pause of the chart's own, is then
  // that chart's): the chart bar then changes the left chart.
  {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x - 780), static_cast<WORD>(y));
    ASSERT_TRUE(user.PostAll(reinterpret_cast<uintptr_t>(user.Frame()), {MSG{nullptr, WM_RBUTTONDOWN, 2, at}}));
    user.Picture("right_pressed");
    const std::string line = user.ChosenFromBar(kIntervalList, "interval_after_right_click", 1,
                                                [](const std::string&) { return true; });
    ASSERT_NE(line, "");
    EXPECT_EQ(AskedBy(line).symbol, leftSymbol) << "the right click made the left chart the active one";
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}


// A second pair drawn over the chart (追加 > 通貨ペア: the add-pair dialog,
// the first pair of its list, then its settings, OK) shares the chart's
// time axis: each interval chosen in the chart bar afterwards, from days
// to five minutes, reloads both pairs at that interval.
TEST_P(UserPath, AnOverlaidPairReloadsAtEachIntervalOfTheChart) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_overlay", display.xscreen, std::string(display.name) + "_overlay");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  // The list's daily entry, seven below the chart's own "日足 - 3 年"
  // (ticks, 1, 5, 15, 30 and 60 minutes, days): ticks are refused on a
  // chart with a second pair, so the pair comes once they are passed.
  std::string line;
  for (int i = 1; i <= 7; ++i) {
    line = user.ChosenFromBar(kIntervalList, "to_days_" + std::to_string(i), 1, [](const std::string&) { return true; });
    ASSERT_NE(line, "") << i;
  }
  ASSERT_EQ(AskedBy(line).type, "D") << line;
  std::set<uintptr_t> before = user.Dialogs();
  ASSERT_TRUE(user.Command(34112));
  std::vector<uintptr_t> added = user.Added(before);
  ASSERT_EQ(added.size(), 1u) << "the add-pair dialog";
  EXPECT_NE(UserSession::BoxText(added[0]).find("通貨ペアの追加"), std::string::npos) << UserSession::BoxText(added[0]);
  ASSERT_TRUE(user.PostAll(added[0], {MSG{nullptr, WM_KEYDOWN, kKeyDown, 0}}));
  user.Picture("pair_chosen");
  user.DropHistoryRequests();
  ASSERT_TRUE(user.PostAll(added[0], {MSG{nullptr, WM_COMMAND, IDOK, 0}}));
  added = user.Added(before);
  ASSERT_EQ(added.size(), 1u) << "the new pair's settings in place of the add-pair dialog";
  user.Picture("pair_settings");
  ASSERT_TRUE(user.PostAll(added[0], {MSG{nullptr, WM_COMMAND, IDOK, 0}}));
  ASSERT_TRUE(user.AnswerBoxes(before, "pair_settings", nullptr, IDOK, {added[0]}));
  const std::string overlay = user.NextHistoryRequest();
  ASSERT_NE(overlay, "") << "the second pair asks for its history";
  const std::string pair = AskedBy(overlay).symbol;
  EXPECT_NE(pair, "EURJPY") << overlay;
  EXPECT_EQ(AskedBy(overlay).type, "D") << overlay;
  ASSERT_TRUE(user.TookHistory(pair));
  user.Picture("overlay_daily");
  // Up the list: 60, 30, 15 and 5 minutes. The chart asks first (from its
  // cached bars on, when it has some), then the pair over it; the step
  // waits until the pair took its history.
  for (const char* step : {"hourly", "thirty_minutes", "fifteen_minutes", "five_minutes"}) {
    std::vector<Asked> asked;
    const std::string other = user.ChosenFromBar(
        kIntervalList, step, 1,
        [&](const std::string& l) {
          asked.push_back(AskedBy(l));
          return asked.back().symbol == pair;
        },
        kKeyUp);
    ASSERT_NE(other, "") << step << ": the pair over the chart asks for its history again";
    ASSERT_EQ(asked.size(), 2u) << step << ": the chart, then the pair";
    EXPECT_EQ(asked[0].symbol + " " + asked[0].type, "EURJPY F") << step;
    EXPECT_EQ(asked[1].type, "F") << step;
    ASSERT_TRUE(user.Settle());
  }
  user.Picture("overlay_five_minutes");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The program ends with nothing coming up on the way (any box would hold
// the ending program; one that comes is pictured, told and answered).
void ExpectAnEndWithNoBox(UserSession& user, const std::set<uintptr_t>& before) {
  std::set<uintptr_t> seen;
  EXPECT_TRUE(Eventually([&] {
    for (uintptr_t d : user.Added(before))
      if (seen.insert(d).second) {
        user.Picture("box_at_exit");
        ADD_FAILURE() << "a box at the exit: " << UserSession::BoxText(d);
        PostMessage(reinterpret_cast<HWND>(d), WM_COMMAND, IDOK, 0);
      }
    return !user.Running();
  })) << "the program ends";
  EXPECT_EQ(user.ExitCode(), 0) << user.StandardError();
}

// The servers go while the exit asks whether to save the changed
// workspace. No box about the lost connection comes over the question.
// Answered "はい", the answer holds (the workspace is saved) and the
// program ends with its main window, with nothing left waiting for an
// answer. Called off ("キャンセル"), the loss is told then, and the program
// stays until the user quits.
// (On the X screen with a window manager as well: the user met it there.)
void ServersGoWhileTheExitAsks(const std::string& display, bool xscreen, bool desktop) {
  Runtime();
  constexpr int kSaveYes = 421, kSaveCancel = 408;  // the question's "はい" and "キャンセル"
  constexpr const char* kLost = "サーバーとの接続が切れました。";
  struct Case {
    const char* name;
    bool stop;  // the service ends; else only its connections drop
    int answer;
  } cases[] = {{"saved", true, kSaveYes}, {"called_off", false, kSaveCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = display + "_servers_go_" + c.name;
    UserSession user(name, xscreen, name);
    if (desktop) user.OnADesktop();
    ASSERT_NO_FATAL_FAILURE(StartQuietUntilThePriceIsAsked(user));
    const fs::path workspace = user.Home() / "user" / "Workspace" / "chart.qws";
    const std::string restored = ReadFile(workspace);
    ASSERT_TRUE(user.CommandChecked(34182, "bar_style"));
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(PostMessage(user.Frame(), WM_COMMAND, 57665, 0));
    uintptr_t question = 0;
    ASSERT_TRUE(Eventually([&] {
      const std::vector<uintptr_t> added = user.Added(before);
      if (!added.empty()) question = added.front();
      return question != 0;
    })) << "the exit asks";
    EXPECT_NE(UserSession::BoxText(question).find("ワークスペース保存"), std::string::npos)
        << UserSession::BoxText(question);
    if (c.stop)
      user.StopMarketService();
    else
      user.DropMarketConnections();
    ASSERT_TRUE(Eventually([&] { return user.FeedLogged("disconnected from real server"); }))
        << "the feed saw the connection go";
    ASSERT_TRUE(user.Settle());
    user.Picture("servers_gone");
    for (uintptr_t d : user.Added(before))
      EXPECT_EQ(d, question) << "a box over the question: " << UserSession::BoxText(d);
    ASSERT_TRUE(user.PostUntilGone(question, MSG{nullptr, WM_COMMAND, static_cast<WPARAM>(c.answer), 0}));
    if (c.stop) {
      ExpectAnEndWithNoBox(user, before);
      EXPECT_NE(ReadFile(workspace), restored) << "the changed workspace was saved, as answered";
      continue;
    }
    ASSERT_TRUE(Eventually([&] { return !user.Added(before).empty(); })) << "the loss is told";
    if (desktop) {
      // A dialog box of the main window's: transient for it (the window
      // manager gives it no minimise or maximise button, as a main window
      // has), with the empty caption it was asked for, not the program's
      // name.
      const qntest::XWindows x = user.X();
      const XId main = ShownTitled(x, "ロンベル - チャート");
      XId box = 0;
      ASSERT_TRUE(Eventually([&] {
        for (XId id : NewlyShown(x, {main})) box = id;
        return box != 0;
      })) << "the box on the screen";
      const qntest::XWindows::Window w = x.Describe(box);
      EXPECT_EQ(w.transientFor, main) << "the box belongs to the main window";
      EXPECT_TRUE(w.Has(w.types, "DIALOG"));
      char id[32];
      std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(box));
      // Its hints ask for a caption with the close function and button
      // alone (flags, functions, decorations): no minimise or maximise.
      const std::string hints = x.Run({"/usr/bin/xprop", "-id", id, "_MOTIF_WM_HINTS"});
      unsigned long flags = 0, functions = 0, decorations = 0;
      const size_t equals = hints.find('=');
      ASSERT_EQ(equals == std::string::npos ? 0 : std::sscanf(hints.c_str() + equals + 1, " %lx, %lx, %lx", &flags, &functions, &decorations), 3) << hints;
      constexpr unsigned long kFunctionMinimize = 0x8, kFunctionMaximize = 0x10, kFunctionClose = 0x20;
      constexpr unsigned long kDecorationMinimize = 0x20, kDecorationMaximize = 0x40;
      EXPECT_EQ(functions & (kFunctionMinimize | kFunctionMaximize | kFunctionClose), kFunctionClose) << hints;
      EXPECT_EQ(decorations & (kDecorationMinimize | kDecorationMaximize), 0u) << hints;
      EXPECT_EQ(w.title.find_first_not_of(' '), std::string::npos) << "the caption: " << w.title;
      user.Picture("loss_box");
    }
    ASSERT_TRUE(user.AnswerBoxes(before, "exit_called_off", kLost));
    EXPECT_TRUE(std::any_of(user.Boxes().begin(), user.Boxes().end(), [&](const std::string& box) {
      return box.find(kLost) != std::string::npos;
    })) << "the loss is told once the exit is called off";
    user.Picture("called_off");
    ASSERT_TRUE(user.Running());
    user.Quit(UserSession::QuitBy::Menu, "ワークスペース保存");
  }
}

// The FX client ends and its servers with it, before the program's close
// asks its question: the question comes alone, with no loss box behind it
// (the feed keeps the loss from the FX client's request on), and once
// answered the program ends with nothing left standing.
void ServersGoWithTheFxClient(const std::string& display, bool xscreen, bool desktop) {
  Runtime();
  constexpr int kSaveYes = 421;  // the question's "はい"
  const std::string name = display + "_servers_go_with_fx";
  UserSession user(name, xscreen, name);
  if (desktop) user.OnADesktop();
  ASSERT_NO_FATAL_FAILURE(StartQuietUntilThePriceIsAsked(user));
  ASSERT_TRUE(user.CommandChecked(34182, "bar_style"));
  const std::set<uintptr_t> before = user.Dialogs();
  ASSERT_TRUE(PostMessage(user.Frame(), kFxShutdown, 0, 0));
  ASSERT_TRUE(user.Settle()) << "the frame took the request";
  user.StopMarketService();
  ASSERT_TRUE(Eventually([&] { return user.FeedLogged("disconnected from real server"); }))
      << "the feed saw the connection go";
  uintptr_t question = 0;
  ASSERT_TRUE(Eventually([&] {
    const std::vector<uintptr_t> added = user.Added(before);
    if (!added.empty()) question = added.front();
    return question != 0;
  })) << "the close asks";
  ASSERT_TRUE(user.Settle());
  user.Picture("question");
  EXPECT_NE(UserSession::BoxText(question).find("ワークスペース保存"), std::string::npos)
      << UserSession::BoxText(question);
  for (uintptr_t d : user.Added(before))
    EXPECT_EQ(d, question) << "a box beside the question: " << UserSession::BoxText(d);
  ASSERT_TRUE(user.PostUntilGone(question, MSG{nullptr, WM_COMMAND, static_cast<WPARAM>(kSaveYes), 0}));
  ExpectAnEndWithNoBox(user, before);
}

TEST_P(UserPath, ServersGoingWithTheFxClientLeaveNoBoxBehindTheQuestion) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  ServersGoWithTheFxClient(display.name, display.xscreen, false);
}

TEST(UserPathOnADesktop, ServersGoingWithTheFxClientLeaveNoBoxBehindTheQuestion) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  ServersGoWithTheFxClient("desktop", true, true);
}

TEST_P(UserPath, ServersGoingWhileTheExitAsksLeaveNoBoxBehind) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  ServersGoWhileTheExitAsks(display.name, display.xscreen, false);
}

TEST(UserPathOnADesktop, ServersGoingWhileTheExitAsksLeaveNoBoxBehind) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  ServersGoWhileTheExitAsks("desktop", true, true);
}

// The service trades the pair: its ticks move the last bar of the daily
// chart the workspace restores, and of the same chart at 60 minutes. Seen
// on the X screen, in pictures of the chart's plot (its bars, without the
// price scale and its price box): each trade is sent until a picture
// differs there from the one before it, within the wait.
TEST_P(UserPath, TicksMoveTheLastBarOfADailyAndAnHourlyChart) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "seen in pictures of the X screen";
  if (!Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user("xscreen_ticks", true, "xscreen_ticks");
  user.LastPair("EURJPY");
  // The trades come from the test alone: the service's own ticks move the
  // price by a fraction of a pixel, which the last bar may show or not.
  user.NoTicks();
  ASSERT_NO_FATAL_FAILURE(user.Start());
  // The restored chart asks the price once it has its history (the
  // service's own order of lines may put that before the history request).
  user.TookHistory("EURJPY");
  // The plot of the one chart, below its title and left of its price scale
  // (x 1122) with the price box: what changes there is the bars.
  const QRect lastBars(175, 160, 940, 605);
  // A trade half a yen above the pair's price of the day, then one half a
  // yen below it: the last bar follows each.
  const auto moves = [&](const std::string& chart) {
    for (const char* price : {"+500", "-500"}) {
      const fs::path before = user.Picture(chart + "_before");
      if (!user.TradeUntilShown("EURJPY", price, before, lastBars, chart + "_after")) return false;
    }
    return true;
  };
  EXPECT_TRUE(moves("daily")) << "the daily chart's last bar follows the ticks";
  // 60 minutes is the sixth entry below the chart's own "日足 - 3 年".
  for (int i = 1; i <= 6; ++i)
    ASSERT_NE(user.ChosenFromBar(kIntervalList, "to_hourly_" + std::to_string(i), 1,
                                 [](const std::string&) { return true; }),
              "");
  EXPECT_TRUE(moves("hourly")) << "the hourly chart's last bar follows the ticks";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The new chart's settings dialog: its pair list offers the master's
// pairs, its side list the three price sides. A pair and side the master
// has opens the chart of that symbol; a side the service has no symbol of
// for the pair is refused with a message that names the pair and the side
// it lacks, and the dialog, cancelled, closes the chart again.
TEST_P(UserPath, TheNewChartDialogOpensAChartOrSaysWhyNot) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_sides", display.xscreen, std::string(display.name) + "_sides");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  // The pair and side lists of the symbol page, in the dialog's client
  // coordinates; the dialog opens on the last pair, "仲値(MID)".
  constexpr int kListsY = 49, kPairX = 169, kSideX = 387;
  struct Case {
    const char* name;
    int pairDowns, sideUps;  // from the last pair and "仲値(MID)"
    const char* symbol;      // the chart's, or none for the message
    const char* refused = nullptr;  // what the message names
  };
  const Case cases[] = {
      {"last_pair_mid", 0, 0, "EURJPY"},
      {"next_pair_mid", 1, 0, "EURUSD"},
      {"last_pair_bid", 0, 1, nullptr, "には売(BID)のレートがありません。"},
      {"last_pair_ask", 0, 2, nullptr, "には買(ASK)のレートがありません。"},
  };
  for (const Case& c : cases) {
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(user.Command(33001)) << c.name;
    const std::vector<uintptr_t> added = user.Added(before);
    ASSERT_EQ(added.size(), 1u) << c.name << ": the settings dialog";
    const uintptr_t dialog = added.front();
    for (const auto& [x, key, count] : {std::tuple{kPairX, kKeyDown, c.pairDowns}, std::tuple{kSideX, kKeyUp, c.sideUps}}) {
      if (!count) continue;
      ASSERT_TRUE(user.ClickAt(dialog, x, kListsY)) << c.name;
      std::vector<MSG> keys(static_cast<size_t>(count), MSG{nullptr, WM_KEYDOWN, key, 0});
      keys.push_back(MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0});
      ASSERT_TRUE(user.PostAll(dialog, keys)) << c.name;
    }
    user.Picture(std::string(c.name) + "_dialog");
    std::string line;
    user.DropHistoryRequests();
    ASSERT_TRUE(user.PostAll(dialog, {MSG{nullptr, WM_COMMAND, IDOK, 0}})) << c.name;
    if (c.symbol) {
      ASSERT_TRUE(user.AnswerBoxes(before, c.name, nullptr, IDOK, {dialog})) << c.name;
      line = user.NextHistoryRequest();
      EXPECT_EQ(HistoryField(line, 5), c.symbol) << c.name << ": " << line;
      continue;
    }
    std::set<uintptr_t> withDialog = before;
    withDialog.insert(dialog);
    ASSERT_TRUE(user.AnswerBoxes(withDialog, c.name, c.refused)) << c.name;
    ASSERT_TRUE(IsWindow(reinterpret_cast<HWND>(dialog))) << c.name << ": the dialog stays for another choice";
    ASSERT_TRUE(user.PostAll(dialog, {MSG{nullptr, WM_COMMAND, IDCANCEL, 0}})) << c.name;
    ASSERT_TRUE(user.AnswerBoxes(before, c.name, nullptr, IDCANCEL, {dialog})) << c.name;
  }
  user.Picture("charts");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The Ichimoku screen of the last pair draws its lines over the bars and
// its cloud under them, seen in a picture of the X screen.
TEST_P(UserPath, TheIchimokuScreenDrawsItsLines) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "seen in pictures of the X screen";
  if (!Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user("xscreen_ichimoku", true, "xscreen_ichimoku");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_TRUE(user.OpenChart(33002, "ichimoku_chart"));
  // Its lines in their own colours (the lagging span purple, the spans of
  // the cloud green), which no other chart of the work area uses; pictures
  // are taken until the history has been drawn, within a bound.
  const auto count = [](const QImage& picture, QRgb colour) {
    long n = 0;
    for (int y = 135; y < std::min(800, picture.height()); ++y)
      for (int x = 170; x < std::min(1185, picture.width()); ++x) n += (picture.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
  };
  // The cloud between the leading spans is filled in a dark shade of the
  // span that lies above, under the candles: candle pixels (the white
  // wicks, the blue and white bodies) with the cloud's fill close on both
  // sides of them in their row.
  constexpr QRgb kCloudUp = 0x003C00, kCloudDown = 0x4C2600;
  const auto cloud = [&](QRgb c) { return c == kCloudUp || c == kCloudDown; };
  const auto candlesOverCloud = [&](const QImage& picture) {
    long n = 0;
    for (int y = 135; y < std::min(800, picture.height()); ++y)
      for (int x = 180; x < std::min(1175, picture.width()); ++x) {
        const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
        if (c != 0xFFFFFF && c != 0x0000FF) continue;
        bool left = false, right = false;
        for (int k = 1; k <= 8; ++k) {
          left = left || cloud(picture.pixel(x - k, y) & 0xFFFFFF);
          right = right || cloud(picture.pixel(x + k, y) & 0xFFFFFF);
        }
        n += left && right;
      }
    return n;
  };
  long purple = 0, green = 0, filled = 0, over = 0;
  fs::path shown;
  for (int i = 0; i < 60 && (purple <= 100 || green <= 100 || filled <= 2000); ++i) {
    shown = user.Picture("ichimoku");
    const QImage picture(QString::fromStdString(shown.string()));
    ASSERT_FALSE(picture.isNull());
    purple = count(picture, 0x800080);
    green = count(picture, 0x008000);
    filled = count(picture, kCloudUp) + count(picture, kCloudDown);
    over = candlesOverCloud(picture);
  }
  EXPECT_GT(purple, 100) << "the lagging span";
  EXPECT_GT(green, 100) << "the cloud's spans";
  EXPECT_GT(filled, 2000) << "the cloud's fill: " << shown;
  EXPECT_GT(over, 100) << "candles drawn over the cloud: " << shown;
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A Fibonacci retracement dragged over the restored daily chart carries
// each level's percentage and price beside its line (the installation's
// defaults), seen in a picture of the X screen: rows of text in the
// levels' colour at the right end of the lines, where the texts stand.
TEST_P(UserPath, AFibonacciRetracementShowsItsLevels) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "seen in pictures of the X screen";
  if (!Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user("xscreen_fibonacci", true, "xscreen_fibonacci");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  // The drag is made over the chart's bars, once they are drawn.
  ASSERT_GE(PictureUntilBarsPainted(user, "before"), kBarsInk) << "the restored chart painted its bars";
  ASSERT_TRUE(user.CommandChecked(34090, "fibonacci_tool"));
  const LPARAM tools = user.ControlPoint(34099);
  ASSERT_NE(tools, kNoPoint);
  const int x = static_cast<int>(tools & 0xFFFF), y = static_cast<int>((tools >> 16) & 0xFFFF);
  const int x1 = x - 700, y1 = y + 120, x2 = x - 250, y2 = y + 450;
  constexpr WPARAM kLeftHeld = 0x01;  // MK_LBUTTON
  const auto at = [](int px, int py) { return MAKELPARAM(static_cast<WORD>(px), static_cast<WORD>(py)); };
  std::vector<MSG> drag{MSG{nullptr, WM_LBUTTONDOWN, kLeftHeld, at(x1, y1)}};
  for (int i = 1; i <= 8; ++i)
    drag.push_back(MSG{nullptr, WM_MOUSEMOVE, kLeftHeld, at(x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8)});
  drag.push_back(MSG{nullptr, WM_LBUTTONUP, 0, at(x2, y2)});
  ASSERT_TRUE(user.PostAll(reinterpret_cast<uintptr_t>(user.Frame()), drag));
  // Rows of the levels' colour (RGB(255, 104, 32)) right of the middle of
  // the drag: a level line fills its row there, the diagonal base line
  // marks a pixel or two of a row, a text part of a row.
  const auto textRowsOf = [&](const QImage& picture) {
    int rows = 0;
    for (int py = 135; py < std::min(800, picture.height()); ++py) {
      int n = 0;
      for (int px = (x1 + x2) / 2 + 170; px < std::min(x2 + 175, picture.width()); ++px) {
        // Texts are drawn smoothed: the colour and its blends with the ground.
        const QRgb c = picture.pixel(px, py);
        n += qRed(c) > 100 && qGreen(c) * 5 > qRed(c) * 2 && qGreen(c) * 5 < qRed(c) * 3 && qBlue(c) * 3 < qGreen(c) * 2;
      }
      rows += n >= 6 && n < (x2 - x1) / 3;
    }
    return rows;
  };
  // The chart paints the retracement in its own time after the drag:
  // pictures are taken until its texts show, within a bound.
  int textRows = 0;
  fs::path shown;
  for (int i = 0; i < 60 && textRows <= 20; ++i)
    textRows = textRowsOf(QImage(QString::fromStdString((shown = user.Picture("fibonacci")).string())));
  EXPECT_GT(textRows, 20) << "the level and price texts beside the lines: " << shown;
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The restored chart, its history taken, activated by a click as a user's
// first click does; `tools` is where the drawing bar's first control lies,
// the chart's right side following it.
void StartOnTheChart(UserSession& user, QPoint* tools) {
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_TRUE(user.TookHistory("EURJPY"));
  const LPARAM point = user.ControlPoint(34099);
  ASSERT_NE(point, kNoPoint);
  *tools = QPoint(static_cast<int>(point & 0xFFFF), static_cast<int>((point >> 16) & 0xFFFF));
  ASSERT_TRUE(user.ClickAt(reinterpret_cast<uintptr_t>(user.Frame()), tools->x() - 300, tools->y() + 400));
}

// A double-click on the drawing at the frame's client point, after the
// click that selects it, as a user's: the properties dialog it opens
// (0, with the failure told, when not exactly one dialog came).
uintptr_t PropertiesOnADoubleClick(UserSession& user, int x, int y) {
  const std::set<uintptr_t> dialogs = user.Dialogs();
  if (!user.DoubleClickAt(reinterpret_cast<uintptr_t>(user.Frame()), x, y)) return 0;
  const std::vector<uintptr_t> properties = user.Added(dialogs);
  EXPECT_EQ(properties.size(), 1u) << "the drawing's properties";
  return properties.size() == 1 ? properties.front() : 0;
}

// A text placed on the chart with the text tool, typed as a user types it
// with Enter between its two lines, keeps both lines: the workspace saved
// after it holds the text with its line break.
TEST_P(UserPath, AChartsTextTakesEnterAsANewLine) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_chart_text", display.xscreen,
                   std::string(display.name) + "_chart_text");
  QPoint tools;
  ASSERT_NO_FATAL_FAILURE(StartOnTheChart(user, &tools));
  const int x = tools.x(), y = tools.y();
  ASSERT_TRUE(user.CommandChecked(34106, "text_tool"));
  // The text goes near the chart's right side, which follows the drawing
  // bar: the frame is narrower on the offscreen screen than on the X one.
  ASSERT_TRUE(user.ClickAt(reinterpret_cast<uintptr_t>(user.Frame()), x - 150, y + 200));
  ASSERT_TRUE(user.Type("ab"));
  ASSERT_TRUE(user.PostAll(reinterpret_cast<uintptr_t>(user.Frame()),
                           {MSG{nullptr, WM_KEYDOWN, 'C', 0}, MSG{nullptr, WM_KEYDOWN, 'D', 0}}));
  user.Picture("typed");
  // A click elsewhere on the chart ends the typing.
  ASSERT_TRUE(user.ClickAt(reinterpret_cast<uintptr_t>(user.Frame()), x - 300, y + 400));
  user.Picture("placed");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  const std::string workspace = ReadFile(user.Home() / "user" / "Workspace" / "chart.qws");
  EXPECT_NE(workspace.find("ab\ncd"), std::string::npos) << "the two lines are kept";
  user.Quit();
}

// A price label placed on the chart and double-clicked opens its
// properties; pictured as they open and on their font page, then
// cancelled.
TEST_P(UserPath, APriceLabelsPropertiesOpenOnADoubleClick) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_price_label", display.xscreen,
                   std::string(display.name) + "_price_label");
  QPoint tools;
  ASSERT_NO_FATAL_FAILURE(StartOnTheChart(user, &tools));
  const int x = tools.x(), y = tools.y();
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.CommandChecked(34101, "price_label_tool"));
  ASSERT_TRUE(user.ClickAt(frame, x - 150, y + 250));
  user.Picture("placed");
  const uintptr_t properties = PropertiesOnADoubleClick(user, x - 150, y + 250);
  ASSERT_NE(properties, 0u) << "the label's properties";
  EXPECT_NE(UserSession::BoxText(properties).find("価格ラベル"), std::string::npos) << UserSession::BoxText(properties);
  user.Picture("properties");
  // Its tab フォント (in the dialog's client coordinates): the font box
  // shows the face the label is drawn with.
  ASSERT_TRUE(user.ClickAt(properties, 95, 22));
  user.Picture("font_page");
  ASSERT_TRUE(user.PostUntilGone(properties, MSG{nullptr, WM_COMMAND, IDCANCEL, 0}));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A horizontal line placed on the chart, its alert switched on with a
// visual notice in the pop-up window on the alert page of its properties
// (opened by a double-click): trades across the line bring the alert's
// pop-up window, captioned with the pair and the time of the crossing.
TEST_P(UserPath, ALinesAlertShowsThePopUpWindowTheUserChose) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_line_alert", display.xscreen,
                   std::string(display.name) + "_line_alert");
  QPoint tools;
  ASSERT_NO_FATAL_FAILURE(StartOnTheChart(user, &tools));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.CommandChecked(34095, "horizontal_line_tool"));
  const int x = tools.x() - 300, y = tools.y() + 250;
  ASSERT_TRUE(user.ClickAt(frame, x, y));
  user.Picture("placed");
  const uintptr_t page = PropertiesOnADoubleClick(user, x, y);
  ASSERT_NE(page, 0u) << "the line's properties";
  EXPECT_NE(UserSession::BoxText(page).find("水平線"), std::string::npos) << UserSession::BoxText(page);
  // In the dialog's client coordinates: its tab アラート, then the checks
  // 有効 and ビジュアル and the choice ポップアップウィンドウ.
  for (const QPoint& click : {QPoint(155, 24), QPoint(34, 46), QPoint(37, 192), QPoint(55, 215)})
    ASSERT_TRUE(user.ClickAt(page, click.x(), click.y()));
  user.Picture("alert_page");
  ASSERT_TRUE(user.PostUntilGone(page, MSG{nullptr, WM_COMMAND, IDOK, 0}));
  // Trades far above and far below the pair's price cross the line, which
  // lies inside the chart's range of prices.
  // They go on, within the wait, until the pop-up shows: a trade that
  // comes before the chart watches the pair is not the chart's.
  const std::set<uintptr_t> shown = user.Shown();
  std::string popUp;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  for (int i = 0; popUp.empty() && std::chrono::steady_clock::now() < deadline; ++i) {
    ASSERT_NE(user.Trade("EURJPY", i % 2 ? "-5000" : "+5000"), "") << "the market service sent the trade";
    ASSERT_TRUE(user.Settle());
    for (uintptr_t w : user.Shown())
      if (!shown.count(w) && UserSession::BoxText(w).find("Mid-(") != std::string::npos) popUp = UserSession::BoxText(w);
  }
  EXPECT_NE(popUp.find("EUR/JPY"), std::string::npos) << "the alert's pop-up window: " << popUp;
  user.Picture("alert");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// An indicator added to the restored chart through its menu (the add
// dialog, its first indicator, then the settings dialog that follows the
// add, OK) and removed again through the indicator list (its delete
// button, then the dialog closed); then the print preview of the chart,
// opened and closed. On the X screen the chart's plot shows the indicator
// after the add and not after the removal.
// The add-indicator command, the first indicator of its list chosen: the
// chart adds it and opens its settings, which `settings` gets.
void AddFirstIndicator(UserSession& user, uintptr_t* settings) {
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.Command(34110));
  const std::vector<uintptr_t> added = user.Added(dialogs);
  ASSERT_EQ(added.size(), 1u) << "the add dialog";
  EXPECT_NE(UserSession::BoxText(added.front()).find("インジケータ"), std::string::npos)
      << UserSession::BoxText(added.front());
  // The focus is on the list: the arrow down to its first indicator.
  ASSERT_TRUE(user.PostAll(added.front(), {MSG{nullptr, WM_KEYDOWN, kKeyDown, 0}}));
  user.Picture("add_dialog");
  ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDOK, 0})) << "the add dialog closed";
  // The chart adds the indicator from its timer and opens its settings.
  std::vector<uintptr_t> shown;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while ((shown = user.Added(dialogs)).empty() && std::chrono::steady_clock::now() < deadline) ::usleep(20000);
  ASSERT_EQ(shown.size(), 1u) << "the added indicator's settings";
  ASSERT_NE(UserSession::BoxText(shown.front()).find("インジケータの設定"), std::string::npos)
      << "in place of the settings: " << UserSession::BoxText(shown.front());
  *settings = shown.front();
}

TEST_P(UserPath, AnIndicatorIsAddedAndRemovedAndThePrintPreviewShown) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_indicator", display.xscreen, std::string(display.name) + "_indicator");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  const QRect& plot = kChartPlot;
  fs::path before;
  if (display.xscreen) {
    ASSERT_GE(PictureUntilBarsPainted(user, "before", &before), kBarsInk) << "the restored chart painted its bars";
  }
  constexpr UINT kIndicatorList = 34133, kDeleteIndicator = 4016;
  {
    const std::set<uintptr_t> dialogs = user.Dialogs();
    uintptr_t settings = 0;
    ASSERT_NO_FATAL_FAILURE(AddFirstIndicator(user, &settings));
    user.Picture("indicator_settings");
    ASSERT_TRUE(user.PostUntilGone(settings, MSG{nullptr, WM_COMMAND, IDOK, 0})) << "the settings closed";
    ASSERT_TRUE(user.AnswerBoxes(dialogs, "indicator_added"));
  }
  const fs::path added = user.PictureOnceChanged(before, "indicator_added", plot);
  if (display.xscreen) {
    EXPECT_TRUE(DifferIn(before, added, plot)) << "the chart shows the indicator: " << added;
  }
  {
    const std::set<uintptr_t> dialogs = user.Dialogs();
    ASSERT_TRUE(user.Command(kIndicatorList));
    const std::vector<uintptr_t> list = user.Added(dialogs);
    ASSERT_EQ(list.size(), 1u) << "the indicator list";
    user.Picture("indicator_list");
    // Its first indicator is selected: the delete button removes it.
    ASSERT_TRUE(user.PostAll(list.front(), {MSG{nullptr, WM_COMMAND, kDeleteIndicator, 0}}));
    user.Picture("indicator_deleted");
    ASSERT_TRUE(user.PostUntilGone(list.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0})) << "the list closed";
    ASSERT_TRUE(user.AnswerBoxes(dialogs, "indicator_removed"));
  }
  const fs::path removed = user.PictureOnceChanged(added, "indicator_removed", plot);
  if (display.xscreen) {
    EXPECT_TRUE(DifferIn(added, removed, plot)) << "the indicator is gone: " << removed;
  }
  // The print preview of the active chart: a window of its own, closed by
  // its close box.
  {
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.CommandChecked(57609, "print_preview"));
    std::set<uintptr_t> preview = user.Shown();
    for (uintptr_t w : shown) preview.erase(w);
    EXPECT_EQ(preview.size(), 1u) << "the print preview is shown";
    user.Picture("print_preview");
    ASSERT_TRUE(user.CloseAdded(shown, "print_preview"));
    user.Picture("print_preview_closed");
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A parameter value the indicator settings refuse (a text that is no
// number) is told in the screen's own words, and the dialog stays open on
// the indicator as it was: the old value typed back is taken, the preview
// recalculates and the chart draws the indicator, no compile error between.
TEST_P(UserPath, ARefusedIndicatorInputIsToldAndTheOldValueIsTakenAgain) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_refused_input", display.xscreen,
                   std::string(display.name) + "_refused_input");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  const QRect& plot = kChartPlot;
  fs::path before;
  if (display.xscreen) {
    ASSERT_GE(PictureUntilBarsPainted(user, "before", &before), kBarsInk) << "the restored chart painted its bars";
  }
  const std::set<uintptr_t> dialogs = user.Dialogs();
  uintptr_t settings = 0;
  ASSERT_NO_FATAL_FAILURE(AddFirstIndicator(user, &settings));
  // The focus starts on the tabs: the arrow right to the parameter page,
  // whose first row is the EMA's length.
  constexpr WPARAM kKeyRight = 0x27, kKeyEnd = 0x23, kKeyBack = 0x08;
  ASSERT_TRUE(user.PostAll(settings, {MSG{nullptr, WM_KEYDOWN, kKeyRight, 0}}));
  // The value box of the first row (the dialog's client coordinates) is
  // clicked, emptied and typed into as a user does.
  const auto retype = [&](const std::string& text) {
    std::vector<MSG> keys{MSG{nullptr, WM_KEYDOWN, kKeyEnd, 0}};
    for (int i = 0; i < 8; ++i) keys.push_back(MSG{nullptr, WM_KEYDOWN, kKeyBack, 0});
    for (char c : text) keys.push_back(MSG{nullptr, WM_CHAR, static_cast<WPARAM>(c), 0});
    return user.ClickAt(settings, 300, 57) && user.PostAll(settings, keys);
  };
  ASSERT_TRUE(retype("abc"));
  user.Picture("value_typed");
  ASSERT_TRUE(user.PostAll(settings, {MSG{nullptr, WM_COMMAND, IDOK, 0}}));
  std::vector<uintptr_t> boxes;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while ((boxes = user.Added(dialogs)).size() < 2 && std::chrono::steady_clock::now() < deadline) ::usleep(20000);
  ASSERT_EQ(boxes.size(), 2u) << "the refusal over the settings";
  const std::string refusal = UserSession::BoxText(boxes.back());
  user.Picture("refused");
  EXPECT_NE(refusal.find("length:無効な入力値です (abc)"), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find("invalid"), std::string::npos) << refusal;
  ASSERT_TRUE(user.PostUntilGone(boxes.back(), MSG{nullptr, WM_COMMAND, IDOK, 0})) << "the refusal answered";
  ASSERT_TRUE(IsWindow(reinterpret_cast<HWND>(settings))) << "the settings stay open";

  // A change on the first page recalculates the preview from the first
  // bar: it builds the formula with the old value again, no box between
  // (the check box ティックごとに更新 clicked, in the dialog's client
  // coordinates as the tab 表示設定 before it).
  ASSERT_TRUE(user.ClickAt(settings, 42, 19));
  const fs::path firstPage = user.Picture("first_page");
  ASSERT_TRUE(user.ClickAt(settings, 35, 263));
  user.PictureOnceChanged(firstPage, "recalculated", QRect(386, 216, 508, 470));
  for (uintptr_t box : user.Added(dialogs))
    EXPECT_EQ(box, settings) << "the recalculation told: " << UserSession::BoxText(box);
  ASSERT_TRUE(IsWindow(reinterpret_cast<HWND>(settings))) << "the settings stay open";
  // The old value typed back on the parameter page: OK takes it and the
  // chart draws the indicator.
  ASSERT_TRUE(user.ClickAt(settings, 124, 19));
  ASSERT_TRUE(retype("25"));
  user.Picture("old_value_typed");
  ASSERT_TRUE(user.PostUntilGone(settings, MSG{nullptr, WM_COMMAND, IDOK, 0})) << "the settings closed";
  ASSERT_TRUE(user.AnswerBoxes(dialogs, "indicator_added"));
  const fs::path added = user.PictureOnceChanged(before, "indicator_added", plot);
  if (display.xscreen) {
    EXPECT_TRUE(DifferIn(before, added, plot)) << "the chart shows the indicator: " << added;
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The symbol picker of the quote board's command, opened on the board's
// first row: a pair chosen in its list and confirmed is added to the board,
// whose page file then holds it.
TEST_P(UserPath, TheSymbolPickerAddsTheChosenPairToTheBoard) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_picker", display.xscreen, std::string(display.name) + "_picker");
  user.NoTicks();
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "quote_board"));
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.Command(35007));
  const std::vector<uintptr_t> picker = user.Added(dialogs);
  ASSERT_EQ(picker.size(), 1u) << "the symbol picker";
  EXPECT_NE(UserSession::BoxText(picker.front()).find("通貨ペア選択"), std::string::npos)
      << UserSession::BoxText(picker.front());
  user.Picture("picker");
  // The pair list's second entry and the side list's "Mid" (in the
  // picker's client coordinates), clicked as a user does; then OK.
  ASSERT_TRUE(user.ClickAt(picker.front(), 31, 60));
  ASSERT_TRUE(user.ClickAt(picker.front(), 186, 75));
  const fs::path chosen = user.Picture("picker_chosen");
  ASSERT_TRUE(user.PostUntilGone(picker.front(), MSG{nullptr, WM_COMMAND, IDOK, 0}));
  ASSERT_TRUE(user.AnswerBoxes(dialogs, "picker_closed"));
  // The board once the screen has repainted where the picker stood.
  const QRect stood(505, 320, 270, 260);
  user.PictureOnceChanged(chosen, "board_with_pair", stood);
  ASSERT_TRUE(user.CommandChecked(33138, "quote_board_closed")) << "close all windows";
  const std::vector<std::string> pages = user.PageFiles();
  EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const std::string& bytes) {
    return bytes.find("EURJPY") != std::string::npos;
  })) << "the chosen pair is on the board's page";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, as on a user's desktop: a message box and a
// modal dialog open above the window they belong to, take the keyboard,
// and come back over it when the user clicks that window. The box is the
// new chart dialog's refusal of a side the service has no rate of; the
// dialog is the strategy wizard's name prompt.
TEST(UserPathOnADesktop, ABoxAndAModalDialogStayAboveTheirOwnerWithTheKeyboard) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_dialogs", true, "desktop_dialogs");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  {
    // The side list's "売(BID)", one up from "仲値(MID)" (in the dialog's
    // client coordinates), then OK: the box says the pair has no such rate.
    constexpr int kListsY = 49, kSideX = 387;
    constexpr const char* kNoBid = "には売(BID)のレートがありません。";
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(user.Command(33001));
    const std::vector<uintptr_t> added = user.Added(before);
    ASSERT_EQ(added.size(), 1u) << "the settings dialog";
    const uintptr_t dialog = added.front();
    const XId settings = ShownTitled(x, "チャート設定");
    ASSERT_NO_FATAL_FAILURE(ExpectOverItsOwner(user, settings, main, "chart_settings"));
    ASSERT_TRUE(user.ClickAt(dialog, kSideX, kListsY));
    ASSERT_TRUE(user.PostAll(dialog, {MSG{nullptr, WM_KEYDOWN, kKeyUp, 0}, MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0}}));
    std::set<uintptr_t> withDialog = before;
    withDialog.insert(dialog);
    ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(dialog), WM_COMMAND, IDOK, 0));
    std::vector<uintptr_t> boxes;
    ASSERT_TRUE(Eventually([&] { return !(boxes = user.Added(withDialog)).empty(); })) << "the box";
    EXPECT_NE(UserSession::BoxText(boxes.front()).find(kNoBid), std::string::npos) << UserSession::BoxText(boxes.front());
    char caption[256] = {};
    GetWindowTextA(reinterpret_cast<HWND>(boxes.front()), caption, sizeof caption);
    XId box = 0;
    ASSERT_TRUE(Eventually([&] {
      for (XId id : NewlyShown(x, {main, settings}))
        if (x.Describe(id).title == platform::SjisToUtf8(caption)) box = id;
      return box != 0;
    })) << "the box on the screen";
    ASSERT_NO_FATAL_FAILURE(ExpectOverItsOwner(user, box, settings, "no_bid_box"));
    ASSERT_TRUE(user.AnswerBoxes(withDialog, "no_bid_box", kNoBid));
    EXPECT_TRUE(Eventually([&] { return x.Active() == settings; })) << "the dialog has the keyboard again";
    ASSERT_TRUE(user.PostAll(dialog, {MSG{nullptr, WM_COMMAND, IDCANCEL, 0}}));
    ASSERT_TRUE(user.AnswerBoxes(before, "settings_cancelled", nullptr, IDCANCEL, {dialog}));
  }
  {
    // The wizard's 名前を付けて保存 button (in its client coordinates)
    // asks for the strategy's name.
    constexpr int kSaveAsX = 479, kSaveAsY = 17;
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.CommandChecked(33009, "strategy_wizard"));
    std::set<uintptr_t> wizards = user.Shown();
    for (uintptr_t w : shown) wizards.erase(w);
    ASSERT_EQ(wizards.size(), 1u) << "the wizard";
    const uintptr_t wizard = *wizards.begin();
    const XId wizardOnScreen = ShownTitled(x, "ストラテジーウィザード");
    ASSERT_NE(wizardOnScreen, 0u);
    EXPECT_EQ(x.Describe(wizardOnScreen).transientFor, main) << "the wizard belongs to the main window";
    // Opened by the user, the wizard is the active window: its caption is
    // the active one and the keys typed next go to it.
    EXPECT_TRUE(Eventually([&] { return x.Active() == wizardOnScreen; })) << "the wizard opens with the keyboard";
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(user.ClickAt(wizard, kSaveAsX, kSaveAsY));
    const std::vector<uintptr_t> prompts = user.Added(before);
    ASSERT_EQ(prompts.size(), 1u) << "the name prompt";
    EXPECT_NE(UserSession::BoxText(prompts.front()).find("ストラテジー名を入力してください。"), std::string::npos)
        << UserSession::BoxText(prompts.front());
    const XId prompt = ShownTitled(x, "ストラテジー名を入力してください。");
    ASSERT_NO_FATAL_FAILURE(ExpectOverItsOwner(user, prompt, wizardOnScreen, "name_prompt"));
    ASSERT_TRUE(user.PostUntilGone(prompts.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0})) << "the prompt closed";
    EXPECT_TRUE(Eventually([&] { return x.Active() == wizardOnScreen; })) << "the wizard has the keyboard again";
    ASSERT_TRUE(user.CloseAdded(shown, "strategy_wizard"));
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, opened from the main menu by the desktop's own
// pointer (ツール, then its first item), the strategy wizard is the active
// window: its caption is the active one and the keys typed next go to it
// (the tab keys move through its fields, which shows on the wizard), not to
// the main window.
TEST(UserPathOnADesktop, TheStrategyWizardOpensActiveAndTakesTheKeys) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_wizard", true, "desktop_wizard");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  const std::set<uintptr_t> shown = user.Shown();
  // ツール on the menu bar and its first item, in the main window's
  // client coordinates.
  const QRect inner = Inner(x.Describe(main));
  ClickOnScreen(x, inner.left() + 144, inner.top() + 12);
  ASSERT_TRUE(Eventually([&] { return !NewlyShown(x, {main}).empty(); })) << "the menu";
  user.Picture("tools_menu");
  ClickOnScreen(x, inner.left() + 168, inner.top() + 34);
  const XId wizard = ShownTitled(x, "ストラテジーウィザード");
  ASSERT_NE(wizard, 0u) << "the wizard";
  EXPECT_TRUE(Eventually([&] { return x.Active() == wizard; }))
      << "the active window is " << x.Describe(x.Active()).title;
  ASSERT_TRUE(user.Settle());
  const fs::path opened = user.Picture("wizard_opened");
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Tab", "Tab", "Tab"});
  ASSERT_TRUE(user.Settle());
  const fs::path typed = user.PictureOnceChanged(opened, "wizard_typed", Inner(x.Describe(wizard)));
  EXPECT_TRUE(DifferIn(opened, typed, Inner(x.Describe(wizard)))) << "the keys went to the wizard";
  EXPECT_EQ(x.Active(), wizard);
  ASSERT_TRUE(user.CloseAdded(shown, "strategy_wizard"));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager the keyboard goes round the indicator settings
// and the page its tabs show as one dialog: Shift+Tab from the tabs, where
// the focus starts, reaches the page's last controls (the check box
// ティックごとに更新, which Space turns off while the dialog stays open),
// and Tab goes on from there out of the page to OK, which Space presses:
// the chart shows the indicator added.
TEST(UserPathOnADesktop, TheKeyboardGoesRoundTheIndicatorSettingsAndThePageShown) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_indicator_keys", true, "desktop_indicator_keys");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  const QRect chart = Inner(x.Describe(main));
  const fs::path before = user.Picture("before");
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.Command(34110));
  const std::vector<uintptr_t> add = user.Added(dialogs);
  ASSERT_EQ(add.size(), 1u) << "the add dialog";
  ASSERT_TRUE(user.PostAll(add.front(), {MSG{nullptr, WM_KEYDOWN, kKeyDown, 0}}));
  ASSERT_TRUE(user.PostUntilGone(add.front(), MSG{nullptr, WM_COMMAND, IDOK, 0})) << "the add dialog closed";
  const XId settings = ShownTitled(x, "インジケータの設定");
  ASSERT_NE(settings, 0u) << "the added indicator's settings";
  const std::vector<uintptr_t> settingsDialog = user.Added(dialogs);
  ASSERT_EQ(settingsDialog.size(), 1u) << "the settings, the program's only dialog now";
  EXPECT_TRUE(Eventually([&] { return x.Active() == settings; }))
      << "the active window is " << x.Describe(x.Active()).title;
  const QRect dialog = Inner(x.Describe(settings));
  const fs::path opened = user.Picture("settings_opened");
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "shift+Tab", "shift+Tab", "space"});
  const fs::path toggled = user.PictureOnceChanged(opened, "page_check_box", dialog);
  EXPECT_TRUE(DifferIn(opened, toggled, dialog)) << "the keys went to the dialog";
  EXPECT_TRUE(x.Describe(settings).viewable) << "Space went to the page's check box and the dialog stays open";
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Tab", "Tab", "Tab", "space"});
  EXPECT_TRUE(Eventually([&] { return !x.Describe(settings).viewable; })) << "OK, reached by Tab, closed the dialog";
  // Taken off the screen, the dialog may stay a while before the program,
  // busy adding the indicator, destroys it: it is waited for, not read as
  // a box that came.
  ASSERT_TRUE(user.AnswerBoxes(dialogs, "indicator_added", nullptr, IDOK, {settingsDialog.front()}));
  const fs::path added = user.PictureOnceChanged(before, "indicator_added", chart);
  EXPECT_TRUE(DifferIn(before, added, chart)) << "the chart shows the indicator: OK was pressed, not キャンセル";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, the chart style dialog's background colour: the
// button's palette is a pop-up; its custom cell opens the colour dialog,
// which is the active window over the style dialog, belongs to it and
// offers neither minimise nor maximise, with the palette gone from the
// screen (which lay above every window, over the dialog's own colours);
// Escape closes it and the style dialog has the keyboard again.
TEST(UserPathOnADesktop, TheColourDialogOfAPaletteComesOverItsDialogWithThePaletteGone) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_colour_dialog", true, "desktop_colour_dialog");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  // The background colour button of the dialog's first page, in the
  // dialog's client coordinates; the palette's custom cell, its top row,
  // from the palette's top.
  constexpr int kBackgroundX = 260, kBackgroundY = 58, kCustomCellY = 11;
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.Command(34132));
  const std::vector<uintptr_t> added = user.Added(dialogs);
  ASSERT_EQ(added.size(), 1u) << "the chart style dialog";
  const XId style = ShownTitled(x, "チャートスタイルの設定");
  ASSERT_NE(style, 0u);
  EXPECT_TRUE(Eventually([&] { return x.Active() == style; })) << "the active window is " << x.Describe(x.Active()).title;
  const QRect dialog = Inner(x.Describe(style));
  ClickOnScreen(x, dialog.left() + kBackgroundX, dialog.top() + kBackgroundY);
  std::vector<XId> came;
  ASSERT_TRUE(Eventually([&] { return (came = NewlyShown(x, {main, style})).size() == 1; })) << "the palette";
  const XId palette = came.front();
  const qntest::XWindows::Window p = x.Describe(palette);
  EXPECT_TRUE(p.IsPopup()) << "the palette is a window of the window manager's";
  user.Picture("palette");
  ClickOnScreen(x, p.x + p.width / 2, p.y + kCustomCellY);
  XId colours = 0;
  ASSERT_TRUE(Eventually([&] {
    for (XId id : NewlyShown(x, {main, style, palette}))
      if (!x.Describe(id).IsPopup()) colours = id;
    return colours != 0;
  })) << "the colour dialog";
  EXPECT_TRUE(Eventually([&] { return !x.Describe(palette).viewable; })) << "the palette stayed over the colour dialog";
  ExpectADialogsFrame(x.Describe(colours), "colour_dialog");
  ASSERT_NO_FATAL_FAILURE(ExpectOverItsOwner(user, colours, style, "colour_dialog"));
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
  EXPECT_TRUE(Eventually([&] { return !x.Describe(colours).viewable; })) << "Escape closed the colour dialog";
  EXPECT_TRUE(Eventually([&] { return x.Active() == style; }))
      << "the style dialog has the keyboard again; active: " << x.Describe(x.Active()).title;
  EXPECT_TRUE(NewlyShown(x, {main, style}).empty()) << "a window stayed on the screen";
  user.Picture("colour_dialog_closed");
  ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0})) << "the style dialog closed";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager with the ticker turned on: a right click on the
// ticker's first row (above the status bar at the main window's foot),
// then the menu's item `downs` arrows down; the dialogs it opened.
std::vector<uintptr_t> TickerMenuItem(UserSession& user, XId main, int downs) {
  constexpr int kTickerRowAboveFoot = 67;
  const qntest::XWindows x = user.X();
  const QRect inner = Inner(x.Describe(main));
  const std::set<uintptr_t> dialogs = user.Dialogs();
  x.Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(inner.left() + 300),
         std::to_string(inner.bottom() - kTickerRowAboveFoot), "click", "3"});
  if (!Eventually([&] { return NewlyShown(x, {main}).size() == 1; })) {
    ADD_FAILURE() << "the ticker's menu";
    return {};
  }
  user.Picture("ticker_menu");
  std::vector<MSG> keys(static_cast<size_t>(downs), MSG{nullptr, WM_KEYDOWN, kKeyDown, 0});
  keys.push_back(MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0});
  if (!user.PostAll(reinterpret_cast<uintptr_t>(user.Frame()), keys)) return {};
  return user.AddedOnceSettled(dialogs);
}

// Under a window manager, the ticker's quote settings opened from its menu
// (a right click on its rows, the menu's second item) show on their font
// page the face the ticker draws its text with in place of its own face
// "MS UI Gothic", which this machine lacks, with that face's styles and
// sizes; OK closes them, and the menu does not come again.
TEST(UserPathOnADesktop, TheTickersFontPageShowsTheFaceItsTextIsDrawnWith) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_ticker_font", true, "desktop_ticker_font");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  ASSERT_TRUE(user.CommandChecked(33135, "ticker_on"));
  user.Picture("ticker_on");
  // The font tab of the settings, in their client coordinates.
  constexpr int kFontTabX = 97, kFontTabY = 24;
  const std::vector<uintptr_t> added = TickerMenuItem(user, main, 2);
  ASSERT_EQ(added.size(), 1u) << "the ticker's quote settings";
  ASSERT_TRUE(user.ClickAt(added.front(), kFontTabX, kFontTabY));
  user.Picture("font_page");
  ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDOK, 0}));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(NewlyShown(x, {main}).empty()) << "the right click's menu came again";
  user.Picture("closed");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, the ticker's symbol picker (a right click on its
// rows, the menu's third item) belongs to the main window the ticker lies
// in and opens centred over it.
TEST(UserPathOnADesktop, TheTickersSymbolPickerOpensOverTheMainWindow) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_ticker_picker", true, "desktop_ticker_picker");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  ASSERT_TRUE(user.CommandChecked(33135, "ticker_on"));
  const std::vector<uintptr_t> added = TickerMenuItem(user, main, 3);
  ASSERT_EQ(added.size(), 1u) << "the symbol picker";
  EXPECT_NE(UserSession::BoxText(added.front()).find("通貨ペア選択"), std::string::npos)
      << UserSession::BoxText(added.front());
  XId picker = 0;
  ASSERT_TRUE(Eventually([&] { return (picker = ShownTitled(x, "通貨ペア選択")) != 0; })) << "the picker shown";
  // The main window owns it: centred over it, not at the screen's edge.
  EXPECT_TRUE(Eventually([&] { return x.Describe(picker).transientFor == main; })) << "transient for the main window";
  const QPoint off = Inner(x.Describe(picker)).center() - Inner(x.Describe(main)).center();
  EXPECT_TRUE(std::abs(off.x()) <= 30 && std::abs(off.y()) <= 40) << "off by " << off.x() << ", " << off.y();
  user.Picture("ticker_picker");
  ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0}));
  ASSERT_TRUE(user.Settle());
  user.Picture("cancelled");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, every dialog the menus, tool bars and the
// shortcut bar open from the main window: each is the active window above
// the main window, transient for it, centred on it with a dialog's caption
// (close alone); a modal one stays so when the main window is clicked (the
// strategy import, left open beside the main window, is not modal).
// Escape closes it, and the main window is active again. The chart's
// right-click menu is a pop-up that Escape closes.
TEST(UserPathOnADesktop, EveryDialogOfTheMainWindowComesOverItAndEscapeGivesItBack) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_every_dialog", true, "desktop_every_dialog");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  struct Opener {
    const char* step;
    UINT command;
    bool modal = true;  // the import dialog stays open beside the main window
  };
  const Opener openers[] = {
      {"new_chart", 33001},        {"ichimoku_chart", 33002}, {"candle_pattern_chart", 33003},
      {"new_window_list", 33103},  {"feed_user_info", 33160}, {"mail_address", 33161},
      {"picture_save", 33111},     {"communication", 33159},  {"desktop", 33106},
      {"strategy_import", 33164, false}, {"strategy_export", 33165}, {"window_list", 33140},
      {"about", 57664},            {"chart_style", 34132},    {"indicator_add", 34110},
      {"indicator_list", 34133},
  };
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.step);
    const std::vector<XId> shown = x.Shown(kWindowClass);
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(user.Command(o.command));
    const std::vector<uintptr_t> added = user.Added(before);
    ASSERT_EQ(added.size(), 1u) << "the dialog";
    XId dialog = 0;
    ASSERT_TRUE(Eventually([&] {
      for (XId id : NewlyShown(x, shown))
        if (!x.Describe(id).IsPopup()) dialog = id;
      return dialog != 0;
    })) << "the dialog on the screen";
    ExpectADialogsFrame(x.Describe(dialog), o.step);
    ASSERT_NO_FATAL_FAILURE(ExpectOverItsOwner(user, dialog, main, o.step, o.modal));
    x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(Eventually([&] { return !IsWindow(reinterpret_cast<HWND>(added.front())); }))
        << "Escape closed the dialog";
    if (IsWindow(reinterpret_cast<HWND>(added.front()))) {
      ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0}));
    }
    ASSERT_TRUE(user.AnswerBoxes(before, o.step, nullptr, IDCANCEL, {added.front()}));
    EXPECT_TRUE(Eventually([&] { return x.Active() == main; }))
        << "the main window is active again; active: " << x.Describe(x.Active()).title;
    // A tool tip may come where the click on the main window left the
    // pointer: the dialog itself is gone from the screen.
    EXPECT_TRUE(Eventually([&] { return !x.Describe(dialog).viewable; })) << "the dialog stayed on the screen";
  }
  {
    // The chart's right-click menu, clicked by the desktop's own pointer in
    // the plot: a pop-up, which Escape closes, the main window active again.
    const std::vector<XId> shown = x.Shown(kWindowClass);
    const QRect inner = Inner(x.Describe(main));
    const QPoint at = inner.topLeft() + kChartPlot.center();
    x.Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "3"});
    std::vector<XId> added;
    ASSERT_TRUE(Eventually([&] { return !(added = NewlyShown(x, shown)).empty(); })) << "the chart's menu";
    for (XId id : added) {
      const qntest::XWindows::Window w = x.Describe(id);
      EXPECT_TRUE(w.IsPopup()) << "the chart's menu " << w.title << " is a window of the window manager's";
    }
    user.Picture("chart_menu");
    x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(Eventually([&] { return NewlyShown(x, shown).empty(); })) << "Escape closed the chart's menu";
    EXPECT_TRUE(Eventually([&] { return x.Active() == main; })) << "the main window is active again";
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager: a chart closed while its right-click menu is
// open (its close posted meanwhile, its question answered yes) leaves no
// menu on the screen, and the menu bar's ファイル opens after it as
// before.
TEST(UserPathOnADesktop, AChartClosedUnderItsRightClickMenuTakesTheMenuWithIt) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_chart_menu_close", true, "desktop_chart_menu_close");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  const qntest::XWindows x = user.X();
  std::vector<uintptr_t> charts;
  for (uintptr_t w : user.Shown())
    if (UserSession::ClassOf(w).rfind("AfxMDIChild", 0) == 0) charts.push_back(w);
  ASSERT_EQ(charts.size(), 1u) << "the chart's window";
  const HWND chart = reinterpret_cast<HWND>(charts.front());
  const std::vector<XId> shown = x.Shown(kWindowClass);
  // ファイル at a press on its title.
  const auto openFile = [&](const std::string& step) {
    ASSERT_TRUE(user.MenuOpened(kFileFromNewDx, {}, step));
    EXPECT_TRUE(Eventually([&] { return !NewlyShown(x, shown).empty(); })) << step << ": ファイル did not open";
    user.Picture(step);
    x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(Eventually([&] { return NewlyShown(x, shown).empty(); })) << step << ": Escape closed ファイル";
  };
  ASSERT_NO_FATAL_FAILURE(openFile("file_menu_before"));
  // The right click of the desktop's own pointer in the plot.
  const QPoint at = Inner(x.Describe(main)).topLeft() + kChartPlot.center();
  x.Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "3"});
  ASSERT_TRUE(Eventually([&] { return !NewlyShown(x, shown).empty(); })) << "the chart's menu";
  user.Picture("chart_menu");
  // The close asks first; yes closes the chart.
  const std::set<uintptr_t> boxes = user.Dialogs();
  ASSERT_TRUE(PostMessage(chart, WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_TRUE(Eventually([&] { return !user.Added(boxes).empty(); })) << "the close asked nothing";
  ASSERT_TRUE(user.AnswerBoxes(boxes, "close", "チャートを閉じますか", IDYES));
  EXPECT_TRUE(Eventually([&] { return !IsWindow(chart); })) << "the chart closed";
  EXPECT_TRUE(Eventually([&] { return NewlyShown(x, shown).empty(); })) << "the chart's menu stayed on the screen";
  ASSERT_TRUE(user.Settle());
  user.Picture("chart_closed");
  ASSERT_NO_FATAL_FAILURE(openFile("file_menu_after"));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager: the main menu's pop-up and a drop-down list of
// the chart bar are pop-ups, which it neither frames nor lists, and Escape
// closes them; the data window opens inside the main window below its
// bars, owned by it; with the ticker turned on, restored windows keep
// inside the work area as windows tiled then do (their scroll bars above
// the page tabs); a window brought forward while another is maximised
// takes its maximised place instead of floating over it.
TEST(UserPathOnADesktop, PopUpsGoUnframedAndWindowsKeepInsideTheMainWindow) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_windows", true, "desktop_windows");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  user.NoteExisting();
  const qntest::XWindows x = user.X();
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const auto popUp = [&](const std::string& step, const std::vector<MSG>& open) {
    const std::vector<XId> before = x.Shown(kWindowClass);
    ASSERT_TRUE(user.PostAll(frame, open)) << step;
    std::vector<XId> added;
    ASSERT_TRUE(Eventually([&] { return !(added = NewlyShown(x, before)).empty(); })) << step << ": nothing opened";
    for (XId id : added) {
      const qntest::XWindows::Window w = x.Describe(id);
      EXPECT_TRUE(w.IsPopup()) << step << ": " << w.title << " is a window of the window manager's";
      EXPECT_FALSE(w.Framed()) << step << ": " << w.title << " has a frame";
    }
    user.Picture(step);
    ASSERT_TRUE(user.KeyDown(kEscape)) << step;
    EXPECT_TRUE(Eventually([&] { return NewlyShown(x, before).empty(); })) << step << ": Escape closed it";
  };
  const LPARAM button = user.ControlPoint(kChartSettings), list = user.ControlPoint(kSymbolList);
  ASSERT_NE(button, kNoPoint);
  ASSERT_NE(list, kNoPoint);
  const int menuX = static_cast<int16_t>(button & 0xFFFF) + kToolsMenuDx;
  const int menuY = static_cast<int16_t>((button >> 16) & 0xFFFF) + kToolsMenuDy;
  ASSERT_NO_FATAL_FAILURE(popUp("tools_menu", {MSG{nullptr, WM_LBUTTONDOWN, 1, MAKELPARAM(static_cast<WORD>(menuX), static_cast<WORD>(menuY))}}));
  ASSERT_NO_FATAL_FAILURE(
      popUp("symbol_list", {MSG{nullptr, WM_LBUTTONDOWN, 1, list}, MSG{nullptr, WM_LBUTTONUP, 0, list}}));
  const qntest::XWindows::Window mainWindow = x.Describe(main);
  const QRect inside = Inner(mainWindow);
  // Below the chart bar, whose list lies at the frame's client point.
  const int barBottom = inside.top() + static_cast<int16_t>((list >> 16) & 0xFFFF) + 12;
  {
    // ツール > データウィンドウ of the active chart.
    ASSERT_TRUE(user.CommandChecked(34148, "data_window"));
    const XId data = ShownTitled(x, "データウィンドウ");
    ASSERT_NE(data, 0u) << "the data window";
    const qntest::XWindows::Window w = x.Describe(data);
    EXPECT_EQ(w.transientFor, main) << "the data window belongs to the main window";
    const QRect placed = Framed(w);
    EXPECT_TRUE(inside.contains(placed)) << "inside the main window: " << placed.x() << "," << placed.y();
    EXPECT_GE(placed.top(), barBottom) << "below the menu and the bars";
    user.Picture("data_window");
    ASSERT_TRUE(user.CommandChecked(34148, "data_window_closed"));
    EXPECT_TRUE(Eventually([&] { return !x.Describe(data).viewable; })) << "the data window closed";
  }
  {
    // The chart duplicated, the two tiled one above the other, the ticker
    // turned on: then tiled again with the ticker on.
    ASSERT_TRUE(user.CommandChecked(33113, "duplicate_chart"));
    ASSERT_TRUE(user.CommandChecked(33139, "tile_above"));
    ASSERT_TRUE(user.CommandChecked(33135, "ticker_on"));
    const fs::path restored = user.Picture("ticker_on");
    ASSERT_TRUE(user.CommandChecked(33139, "tile_again"));
    const fs::path tiled = user.Picture("tiled_with_ticker");
    const int kept = BandAboveTicker(restored, inside), fits = BandAboveTicker(tiled, inside);
    EXPECT_GT(fits, 0) << tiled;
    EXPECT_EQ(kept, fits) << "the lowest restored window ends above the page tabs: " << restored;
    // A double click on the upper window's caption (below the chart bar)
    // maximises it; the window menu's first and second windows, brought
    // forward in turn, each take its maximised place, so that no restored
    // window floats over a maximised one: the work area shows no window's
    // caption.
    const auto maximised = [&] { return x.Describe(main).title.find('[') != std::string::npos; };
    const QRect work(inside.left(), barBottom + 8, inside.width(), inside.bottom() - barBottom - 8);
    ASSERT_TRUE(user.DoubleClickAt(frame, static_cast<int16_t>(list & 0xFFFF) + 500,
                                   static_cast<int16_t>((list >> 16) & 0xFFFF) + 30));
    EXPECT_TRUE(Eventually(maximised)) << "the double click maximised the window: " << x.Describe(main).title;
    for (UINT window : {0xFF00u, 0xFF01u}) {
      ASSERT_TRUE(user.CommandChecked(window, "window_" + std::to_string(window - 0xFF00u)));
      const fs::path file = user.Picture("window_" + std::to_string(window - 0xFF00u) + "_forward");
      EXPECT_LT(CaptionPixels(file, work), kCaptionPixels) << "a window's caption in the work area: " << file;
    }
    ASSERT_TRUE(user.CommandChecked(33135, "ticker_off"));
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// ツール's fourth enabled item, which only a chart lists: chosen with Enter
// it opens the chart's data window (the one window it shows), pictured.
constexpr int kDataWindowRow = 4;
void ChooseTheChartsDataWindow(UserSession& user, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ToolsMenuOpened(kDataWindowRow, step));
  ASSERT_TRUE(user.KeyDown(kKeyReturn));
  std::set<uintptr_t> shown;
  EXPECT_TRUE(Eventually([&] {
    shown = user.Shown();
    for (uintptr_t w : before) shown.erase(w);
    return !shown.empty();
  }));
  ASSERT_EQ(shown.size(), 1u) << "the data window is shown";
  EXPECT_EQ(UserSession::ClassOf(*shown.begin()), "QNInfoWnd") << UserSession::BoxText(*shown.begin());
  user.Picture(step + "_data_window");
}

// ツール is made afresh each time it opens, for the screen then active: on
// the board it lists no chart items, and on the chart after the board,
// opened in turn on the board, the chart and the board again, its fourth
// enabled item is the chart's データウィンドウ, which the arrow down and
// Enter open. The chart bar shows on the chart only.
TEST_P(UserPath, TheToolsMenuFollowsTheActiveScreen) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_tools", display.xscreen, std::string(display.name) + "_tools");
  user.NoTicks();
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "quote_board"));
  // ツール opened and closed on the board, on the chart (the window menu's
  // first window) and on the board again (its second).
  // The chart bar (its pair box) shows only while the chart is active.
  for (const auto& [step, window] : {std::pair{"board", 0u}, std::pair{"chart", 0xFF00u}, std::pair{"board_again", 0xFF01u}}) {
    if (window) {
      ASSERT_TRUE(user.CommandChecked(window, step)) << step;
    }
    EXPECT_EQ(user.ControlPoint(kSymbolList) != kNoPoint, window == 0xFF00u) << step;
    user.Picture(std::string(step) + "_bars");
    ASSERT_TRUE(user.ToolsMenuOpened(0, step)) << step;
    ASSERT_TRUE(user.KeyDown(kEscape)) << step;
  }
  ASSERT_TRUE(user.CommandChecked(0xFF00, "chart_again"));
  ASSERT_NO_FATAL_FAILURE(ChooseTheChartsDataWindow(user, "chart_again"));
  // ファイル's 印刷 (the fifth item from its end, the arrow up going round
  // from the top) opens as a submenu with the arrow right.
  ASSERT_TRUE(user.MenuOpened(kFileFromNewDx, {kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kMenuRight}, "print_submenu"));
  ASSERT_TRUE(user.KeyDown(kEscape));
  ASSERT_TRUE(user.KeyDown(kEscape));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The quote board gives its page the focus half a second after it opened.
// The trader who went on to the chart at once (the window menu's first
// window, chosen before the board's delay is out) keeps the chart as the
// active screen when the board's focus comes: ツール lists the chart's
// items, and its data window opens.
TEST_P(UserPath, TheChartChosenJustAfterTheBoardOpenedStaysActive) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_late_focus", display.xscreen, std::string(display.name) + "_late_focus");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  // Both posted at once: the chart is active again before the board's
  // timer can fire, which comes only once the program has nothing posted
  // left to do.
  const auto opened = std::chrono::steady_clock::now();
  ASSERT_TRUE(user.PostAll(reinterpret_cast<uintptr_t>(user.Frame()),
                           {MSG{nullptr, WM_COMMAND, kQuoteBoard, 0}, MSG{nullptr, WM_COMMAND, 0xFF00, 0}}));
  // The board's delay is out and the program has been idle since, so the
  // board's timer has fired.
  constexpr auto kBoardFocusDelay = std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < opened + kBoardFocusDelay) ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Settle());
  user.Picture("after_the_boards_focus");
  ASSERT_NO_FATAL_FAILURE(ChooseTheChartsDataWindow(user, "chart"));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

INSTANTIATE_TEST_SUITE_P(Displays, UserPath,
                         ::testing::Values(Display{"offscreen", false}, Display{"xscreen", true}),
                         [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });


// The quote board's page in the frame's client coordinates (the work area),
// the board opened alone at the top left: the middle of row 1 and of each
// column's cell in it, the three frozen columns first, then the row's
// header, the column header row and the page tabs.
constexpr int kBoardRow1 = 43, kBoardHeaderRow = 30, kBoardRowHeader = 24, kBoardTabsY = 438;
constexpr int kBoardColumns[] = {82, 161, 233, 297, 374, 461, 543, 613, 677};
// The code cell's "..." button, at the cell's right edge; the code
// column header's right border; the height of a row.
constexpr int kBoardCodeButtonX = 110, kBoardCodeBorderX = 119, kBoardRowHeight = 13;
constexpr int kBoardSecondTabX = 118;
constexpr WPARAM kKeyEscape = 0x1B;

// A quiet session with the board opened alone and "usdjpy" typed into its
// first row.
void StartOnTheBoard(UserSession& user) {
  user.NoTicks();
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_TRUE(user.CommandChecked(33138, "close_all"));
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "quote_board"));
  ASSERT_TRUE(user.Type("usdjpy"));
}

// A right click anywhere on the board (each column of a row, the frozen
// ones included, the row's header and the column headers) opens the page's
// menu, closed again with Escape, and the program goes on. The menu's
// settings items open what their tool-bar twins open; the symbol item of
// the code column opens the symbol picker. A second page added with
// 新規ページ comes back when the board is closed and opened again.
TEST_P(UserPath, TheBoardTakesARightClickAnywhereAndItsMenuOpensTheSettings) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_menu", display.xscreen,
                   std::string(display.name) + "_board_menu");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const auto rightClick = [&](int x, int y) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    return user.PostAll(frame, {MSG{nullptr, WM_RBUTTONDOWN, 2, at}, MSG{nullptr, WM_RBUTTONUP, 0, at}});
  };
  std::vector<std::pair<int, int>> points;
  for (int x : kBoardColumns) points.emplace_back(x, kBoardRow1);
  points.emplace_back(kBoardRowHeader, kBoardRow1);
  for (int x : {kBoardColumns[0], kBoardColumns[1], kBoardColumns[4]}) points.emplace_back(x, kBoardHeaderRow);
  for (const auto& [x, y] : points) {
    const std::string step = "right_click_" + std::to_string(x) + "_" + std::to_string(y);
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(rightClick(x, y)) << step << ": the program took the click";
    user.Picture(step);
    ASSERT_TRUE(user.PostAll(frame, {MSG{nullptr, WM_KEYDOWN, kKeyEscape, 0}})) << step;
    ASSERT_TRUE(user.AnswerBoxes(before, step)) << step;
    ASSERT_TRUE(IsWindow(user.Frame())) << step << ": the program is still there";
  }
  // An item of the menu of a cell of row 1 (the arrow down `downs` times
  // over its enabled items, Enter): the caption of the dialog it opened,
  // which is then cancelled.
  const auto menuItem = [&](int x, int downs, const std::string& step) -> std::string {
    const std::set<uintptr_t> before = user.Dialogs();
    if (!rightClick(x, kBoardRow1)) return "(no click)";
    std::vector<MSG> keys(static_cast<size_t>(downs), MSG{nullptr, WM_KEYDOWN, kKeyDown, 0});
    if (!user.PostAll(frame, keys)) return "(no keys)";
    user.Picture(step + "_menu");
    if (!user.PostAll(frame, {MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0}})) return "(no Enter)";
    // The menu's choice runs as a command posted after the menu ends: the
    // program's queue is settled until its dialog is there.
    const std::vector<uintptr_t> added = user.AddedOnceSettled(before);
    if (added.size() != 1) return "(" + std::to_string(added.size()) + " dialogs)";
    const std::string text = UserSession::BoxText(added.front());
    user.Picture(step);
    EXPECT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0})) << step;
    EXPECT_TRUE(user.AnswerBoxes(before, step)) << step;
    return text;
  };
  // The tool bar's twin of a menu item: the caption of what it opens.
  const auto toolBar = [&](UINT command, const std::string& step) -> std::string {
    const std::set<uintptr_t> before = user.Dialogs();
    if (!user.Command(command)) return "(no command)";
    const std::vector<uintptr_t> added = user.AddedOnceSettled(before);
    if (added.size() != 1) return "(" + std::to_string(added.size()) + " dialogs)";
    const std::string text = UserSession::BoxText(added.front());
    EXPECT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0})) << step;
    EXPECT_TRUE(user.AnswerBoxes(before, step)) << step;
    return text;
  };
  struct Item {
    const char* name;
    int column;  // of kBoardColumns
    int downs;   // ページ設定, セル設定 (not in the code column), 列設定, then the symbol items
    UINT twin;   // the tool bar's command, 0 for none
    const char* caption;
  };
  const Item items[] = {
      {"page_settings", 2, 1, 35006, nullptr},
      {"cell_settings", 1, 2, 35010, nullptr},
      {"column_settings", 4, 3, 35011, nullptr},
      {"symbol_picker", 0, 3, 0, "通貨ペア選択"},
  };
  for (const Item& i : items) {
    const std::string opened = menuItem(kBoardColumns[i.column], i.downs, i.name);
    EXPECT_EQ(opened.rfind("[", 0), 0u) << i.name << ": the item opened " << opened;
    if (i.twin) {
      EXPECT_EQ(opened, toolBar(i.twin, std::string(i.name) + "_tool_bar")) << i.name;
    } else {
      EXPECT_NE(opened.find(i.caption), std::string::npos) << i.name << ": " << opened;
    }
  }
  // A second page, a code typed into it; the board closed and opened
  // again has its two pages: the second tab's delete question names it.
  ASSERT_TRUE(user.CommandChecked(35005, "new_page"));
  ASSERT_TRUE(user.Type("eurusd"));
  user.Picture("two_pages");
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed"));
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "board_again"));
  user.Picture("board_again");
  ASSERT_TRUE(user.ClickAt(frame, kBoardSecondTabX, kBoardTabsY));
  user.Picture("second_tab");
  {
    const std::set<uintptr_t> before = user.Dialogs();
    ASSERT_TRUE(user.Command(35032));
    const std::vector<uintptr_t> asked = user.Added(before);
    ASSERT_EQ(asked.size(), 1u) << "the delete question";
    EXPECT_NE(UserSession::BoxText(asked.front()).find("ページ1"), std::string::npos)
        << "the second page came back: " << UserSession::BoxText(asked.front());
    ASSERT_TRUE(user.PostUntilGone(asked.front(), MSG{nullptr, WM_COMMAND, IDNO, 0}));
  }
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}


// A double-click on the board's code header sorts its rows by code, as the
// page file the board writes on closing keeps them: ascending the first
// time, descending the next.
TEST_P(UserPath, ADoubleClickOnTheBoardsHeaderSortsItsRows) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_sort", display.xscreen,
                   std::string(display.name) + "_board_sort");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.KeyDown(kKeyDown));
  ASSERT_TRUE(user.Type("eurusd"));
  const auto doubleClick = [&] { return user.DoubleClickAt(frame, kBoardColumns[0], kBoardHeaderRow); };
  // Whether the board's page file holds `first` before `second`.
  const auto inOrder = [&](const char* first, const char* second) {
    const std::vector<std::string> pages = user.PageFiles();
    return std::any_of(pages.begin(), pages.end(), [&](const std::string& bytes) {
      const size_t a = bytes.find(first), b = bytes.find(second);
      return a != std::string::npos && b != std::string::npos && a < b;
    });
  };
  ASSERT_TRUE(doubleClick());
  user.Picture("sorted_up");
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed"));
  EXPECT_TRUE(inOrder("EURUSD", "USDJPY")) << "ascending";
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "board_again"));
  ASSERT_TRUE(doubleClick());
  ASSERT_TRUE(doubleClick());
  user.Picture("sorted_down");
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed_again"));
  EXPECT_TRUE(inOrder("USDJPY", "EURUSD")) << "descending";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A code left open for editing by its double-click does not come back over
// the rows a header sort puts in its place: the rows sorted by code keep
// each pair once after the user goes on to another cell.
TEST_P(UserPath, ASortWithACodeOpenForEditingKeepsEachPair) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_edit_sort", display.xscreen,
                   std::string(display.name) + "_board_edit_sort");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.KeyDown(kKeyDown));
  ASSERT_TRUE(user.Type("eurusd"));
  ASSERT_TRUE(user.DoubleClickAt(frame, kBoardColumns[0], kBoardRow1 + kBoardRowHeight));
  user.Picture("editing");
  ASSERT_TRUE(user.DoubleClickAt(frame, kBoardColumns[0], kBoardHeaderRow));
  user.Picture("sorted");
  ASSERT_TRUE(user.ClickAt(frame, kBoardColumns[2], kBoardRow1));
  ASSERT_TRUE(user.Settle());
  user.Picture("another_cell");
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed"));
  const std::vector<std::string> pages = user.PageFiles();
  EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const std::string& bytes) {
    const size_t a = bytes.find("EURUSD"), b = bytes.find("USDJPY");
    return a != std::string::npos && b != std::string::npos && a < b && bytes.find("EURUSD", a + 1) > b;
  })) << "both pairs, ascending, each once before the other";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A double-click on the border of the board's code header fits the column
// to its texts, taken where the click was whatever the pointer does: the
// code column narrows, so that a double-click where its "..." button stood
// lands on the pair's name beside it and opens セル設定.
TEST_P(UserPath, ADoubleClickOnTheBoardsHeaderBorderFitsTheColumn) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_fit", display.xscreen,
                   std::string(display.name) + "_board_fit");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  user.Picture("before");
  ASSERT_TRUE(user.DoubleClickAt(frame, kBoardCodeBorderX, kBoardHeaderRow));
  user.Picture("fitted");
  const std::set<uintptr_t> before = user.Dialogs();
  ASSERT_TRUE(user.DoubleClickAt(frame, kBoardCodeButtonX, kBoardRow1));
  const std::vector<uintptr_t> opened = user.Added(before);
  ASSERT_EQ(opened.size(), 1u) << "the name cell's settings, where the code cell's button was";
  EXPECT_NE(UserSession::BoxText(opened.front()).find("セル設定"), std::string::npos)
      << UserSession::BoxText(opened.front());
  user.Picture("cell_settings");
  ASSERT_TRUE(user.PostUntilGone(opened.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0}));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A double-click on a code cell leaves the code open for editing, the
// caret after it: keys typed then edit the code ("EURUSD" less its last
// three letters, then "jpy"), and Enter takes the pair and keeps the cell
// in edit mode.
TEST_P(UserPath, ADoubleClickedCodeCellEditsTheCodeItHolds) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_edit", display.xscreen,
                   std::string(display.name) + "_board_edit");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.KeyDown(kKeyDown));
  ASSERT_TRUE(user.Type("eurusd"));
  ASSERT_TRUE(user.DoubleClickAt(frame, kBoardColumns[0], kBoardRow1 + kBoardRowHeight));
  user.Picture("editing");
  constexpr WPARAM kKeyBack = 0x08;
  ASSERT_TRUE(user.PostAll(frame, std::vector<MSG>(3, MSG{nullptr, WM_KEYDOWN, kKeyBack, 0})));
  ASSERT_TRUE(user.Type("jpy"));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.TookHistory("EURJPY")) << "the edited code's pair";
  user.Picture("edited");
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed"));
  const std::vector<std::string> pages = user.PageFiles();
  const auto onPage = [&](const char* code) {
    return std::any_of(pages.begin(), pages.end(),
                       [&](const std::string& bytes) { return bytes.find(code) != std::string::npos; });
  };
  EXPECT_TRUE(onPage("EURJPY")) << "the edited pair is on the row";
  EXPECT_FALSE(onPage("EURUSD")) << "in place of the row's pair";
  EXPECT_TRUE(onPage("USDJPY")) << "the first row as it was";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The board's page settings show on their font page the face the grid
// draws the page's face with ("MS UI Gothic", not installed here), not the
// interface's face; OK with it still chosen keeps the page's face for both
// of its fonts in the page file the board writes on closing.
TEST_P(UserPath, TheBoardsFontPageShowsTheDrawnFaceAndOkKeepsThePagesFace) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_font", display.xscreen,
                   std::string(display.name) + "_board_font");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  // The face's name as often as the page file holds it.
  const auto faces = [&] {
    size_t count = 0;
    for (const std::string& bytes : user.PageFiles())
      for (size_t at = bytes.find("MS UI Gothic"); at != std::string::npos; at = bytes.find("MS UI Gothic", at + 1)) ++count;
    return count;
  };
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed"));
  const size_t stored = faces();
  ASSERT_GE(stored, 2u) << "the grid's and the headers' face";
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "board_again"));
  const std::set<uintptr_t> before = user.Dialogs();
  ASSERT_TRUE(user.Command(35006));
  const std::vector<uintptr_t> added = user.AddedOnceSettled(before);
  ASSERT_EQ(added.size(), 1u) << "the page settings";
  // The font tab, the second of the dialog's tabs.
  ASSERT_TRUE(user.ClickAt(added.front(), 91, 21));
  user.Picture("font_page");
  ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDOK, 0}));
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed_again"));
  EXPECT_EQ(faces(), stored) << "the page keeps its face";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A double-click on a code cell of the board shows the cell's "..." button,
// which opens the symbol picker on that row: the pair chosen there takes
// the row's place in the page file the board writes on closing; Cancel in
// the picker leaves the row as it was.
TEST_P(UserPath, TheCodeCellsButtonOpensThePickerAndItsPairTakesTheRow) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_button", display.xscreen,
                   std::string(display.name) + "_board_button");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  // The code cell double-clicked, its button clicked, the picker that came.
  const auto openPicker = [&](const std::string& step) -> uintptr_t {
    const std::set<uintptr_t> dialogs = user.Dialogs();
    EXPECT_TRUE(user.DoubleClickAt(frame, kBoardColumns[0], kBoardRow1));
    user.Picture(step + "_button");
    EXPECT_TRUE(user.ClickAt(frame, kBoardCodeButtonX, kBoardRow1));
    const std::vector<uintptr_t> picker = user.Added(dialogs);
    EXPECT_EQ(picker.size(), 1u) << step << ": the symbol picker";
    if (picker.size() != 1) return 0;
    EXPECT_NE(UserSession::BoxText(picker.front()).find("通貨ペア選択"), std::string::npos)
        << UserSession::BoxText(picker.front());
    user.Picture(step + "_picker");
    return picker.front();
  };
  const auto onPage = [&](const char* code) {
    const std::vector<std::string> pages = user.PageFiles();
    return std::any_of(pages.begin(), pages.end(),
                       [&](const std::string& bytes) { return bytes.find(code) != std::string::npos; });
  };
  uintptr_t picker = openPicker("cancel");
  ASSERT_NE(picker, 0u);
  ASSERT_TRUE(user.PostUntilGone(picker, MSG{nullptr, WM_COMMAND, IDCANCEL, 0}));
  user.Picture("cancelled");
  picker = openPicker("chosen");
  ASSERT_NE(picker, 0u);
  // The pair list's second entry and the side list's "Mid", then OK.
  ASSERT_TRUE(user.ClickAt(picker, 31, 60));
  ASSERT_TRUE(user.ClickAt(picker, 186, 75));
  ASSERT_TRUE(user.PostUntilGone(picker, MSG{nullptr, WM_COMMAND, IDOK, 0}));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.TookHistory("EURJPY")) << "the row asks the chosen pair's price";
  user.Picture("pair_taken");
  ASSERT_TRUE(user.CommandChecked(33138, "board_closed"));
  EXPECT_TRUE(onPage("EURJPY")) << "the chosen pair is on the row";
  EXPECT_FALSE(onPage("USDJPY")) << "in place of the row's pair";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A command of the frame that prints, as a user prints into a PDF file:
// the print dialog with the file's name (`name`.pdf in the home) typed and
// Enter. Its first page as a picture at `dpi` (beside the pictures on the
// X screen, for a person to look at); a null picture when it failed.
QImage PrintedFirstPage(UserSession& user, UINT command, const std::string& name, int dpi) {
  const fs::path file = user.Home() / (name + ".pdf");
  const std::set<uintptr_t> dialogs = user.Dialogs();
  EXPECT_TRUE(user.PostAll(reinterpret_cast<uintptr_t>(user.Frame()), {MSG{nullptr, WM_COMMAND, command, 0}}));
  const std::vector<uintptr_t> added = user.Added(dialogs);
  EXPECT_EQ(added.size(), 1u) << "the print dialog";
  if (added.size() != 1) return {};
  EXPECT_NE(UserSession::BoxText(added.front()).find("印刷"), std::string::npos);
  std::vector<MSG> keys;
  for (char c : file.string()) keys.push_back(MSG{nullptr, WM_CHAR, static_cast<WPARAM>(c), 0});
  EXPECT_TRUE(user.PostAll(added.front(), keys));
  user.Picture("print_dialog");
  EXPECT_TRUE(user.PostAll(added.front(), {MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0}}));
  EXPECT_TRUE(user.AnswerBoxes(dialogs, "print", nullptr, IDOK, {added.front()}));
  EXPECT_TRUE(fs::exists(file));
  const fs::path page = (user.PicturesFolder().empty() ? user.Home() : user.PicturesFolder()) / (name + "_printed");
  Child convert;
  EXPECT_TRUE(convert.Start("/usr/bin/pdftoppm",
                            {"-png", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile", file.string(),
                             page.string()},
                            user.Env(), false));
  EXPECT_EQ(convert.WaitExit(kWait), 0);
  return QImage(QString::fromStdString(page.string() + ".png"));
}

// The first pixel row, from the top, that holds a tinted pixel (a colour,
// not white, grey or black) between the fractions `from` and `to` of the
// picture's width; -1 for none.
int FirstTintedRow(const QImage& picture, double from, double to) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = static_cast<int>(picture.width() * from); x < static_cast<int>(picture.width() * to); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 12) return y;
    }
  return -1;
}

// The board printed from the page's 印刷 into a PDF file, as a user prints:
// the print dialog with the file's name typed and Enter. The page names
// the board's columns over its rows (コード, 現在値), under the page's name
// as its title; the names lie in the board's second header row, which the
// print left out, so the rows came out without a word of what they hold.
TEST_P(UserPath, TheBoardPrintsItsColumnNamesOverItsRows) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  if (!Exists("pdftoppm")) GTEST_SKIP() << "no pdftoppm on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_board_print", display.xscreen,
                   std::string(display.name) + "_board_print");
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoard(user));
  // The header row's tinted cells stand over the columns right of the row
  // numbers, above the first row's tinted number cell.
  const QImage printed = PrintedFirstPage(user, 35030, "board", 60);
  ASSERT_FALSE(printed.isNull()) << "the PDF has a page";
  const int numbers = FirstTintedRow(printed, 0.0, 0.09), names = FirstTintedRow(printed, 0.25, 0.9);
  EXPECT_GE(numbers, 0) << "the first row's number";
  EXPECT_GE(names, 0) << "the column names";
  EXPECT_LT(names, numbers) << "the column names over the first row";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// A session on a desktop with the board opened alone and "usdjpy" typed
// into its first row; `main` is the main window on the screen.
void StartOnTheBoardOnADesktop(UserSession& user, XId* main) {
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, main));
  ASSERT_TRUE(user.CommandChecked(33138, "close_all"));
  ASSERT_TRUE(user.CommandChecked(kQuoteBoard, "quote_board"));
  ASSERT_TRUE(user.Type("usdjpy"));
}

// Under a window manager, a double-click on one of the board's price cells
// opens its セル設定, and after OK the cell shows selected with its price:
// the double-click left an editor open over the cell, which held the price
// it was opened on over the live one and hid an alert's colours.
TEST(UserPathOnADesktop, TheBoardsPriceCellShowsItsPriceAfterItsSettingsFromADoubleClick) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_board_cell_settings", true, "desktop_board_cell_settings");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoardOnADesktop(user, &main));
  ASSERT_TRUE(user.TookHistory("USDJPY")) << "the row asks the pair's price";
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  // The price cell of row 1 (現在値) on the screen: the board's work area
  // lies 168 by 85 pixels into the main window.
  const QRect cell = QRect(kBoardColumns[6] - 36, kBoardRow1 - 6, 72, 12).translated(
      Inner(user.X().Describe(main)).topLeft() + QPoint(168, 85));
  // The pair's price written into the cell: its dark text on the white.
  const auto priced = [&] {
    const fs::path file = user.Picture("priced");
    const QImage image(QString::fromStdString(file.string()));
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    if (dark <= 10) fs::remove(file);
    return dark > 10;
  };
  ASSERT_TRUE(Eventually(priced)) << "the price in the cell";
  const std::set<uintptr_t> before = user.Dialogs();
  ASSERT_TRUE(user.DoubleClickAt(frame, kBoardColumns[6], kBoardRow1));
  const std::vector<uintptr_t> opened = user.AddedOnceSettled(before);
  ASSERT_EQ(opened.size(), 1u) << "the cell's settings";
  EXPECT_NE(UserSession::BoxText(opened.front()).find("セル設定"), std::string::npos)
      << UserSession::BoxText(opened.front());
  ASSERT_TRUE(user.PostUntilGone(opened.front(), MSG{nullptr, WM_COMMAND, IDOK, 0}));
  ASSERT_TRUE(user.Settle());
  // The cell stays selected, in the selection's fill; an editor over it
  // shows white.
  const QImage after(QString::fromStdString(user.Picture("after_ok").string()));
  int white = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) white += qGray(after.pixel(x, y)) > 240;
  EXPECT_LT(white, cell.width() * cell.height() / 2) << "an editor over the cell";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, the board's データのエクスポート: the save dialog
// offers the page's name, the user types a file name of his own and Enter,
// and the workbook written there holds the page's rows (the pair's code
// and name).
TEST(UserPathOnADesktop, TheBoardExportsItsRowsIntoTheFileTheUserNames) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  if (!Exists("unzip")) GTEST_SKIP() << "no unzip on this machine";
  Runtime();
  UserSession user("desktop_board_export", true, "desktop_board_export");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoardOnADesktop(user, &main));
  ASSERT_TRUE(user.Settle());
  const qntest::XWindows x = user.X();
  ASSERT_TRUE(PostMessage(user.Frame(), WM_COMMAND, 35008, 0));
  const XId dialog = ShownTitled(x, "名前を付けて保存");
  ASSERT_NE(dialog, 0u) << "the save dialog";
  EXPECT_TRUE(Eventually([&] { return x.Active() == dialog; })) << "the save dialog takes the keys";
  user.Picture("save_dialog");
  const fs::path file = user.Home() / "board_export.xlsx";
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "ctrl+a"});
  x.Run({"/usr/bin/xdotool", "type", "--clearmodifiers", file.string()});
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Return"});
  ASSERT_TRUE(Eventually([&] { return !x.Describe(dialog).viewable; })) << "the save dialog closed";
  ASSERT_TRUE(user.Settle());
  user.Picture("exported");
  ASSERT_TRUE(fs::exists(file)) << file;
  const fs::path strings = user.Home() / "board_export_strings.xml";
  Child unzip;
  const int out = ::open(strings.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  ASSERT_TRUE(unzip.Start("/usr/bin/unzip", {"-p", file.string(), "xl/sharedStrings.xml"}, user.Env(), false, {{1, out}}));
  ::close(out);
  ASSERT_EQ(unzip.WaitExit(kWait), 0) << "a workbook";
  const std::string texts = ReadFile(strings);
  for (const char* text : {"USDJPY", "USD/JPY Mid"}) EXPECT_NE(texts.find(text), std::string::npos) << text << " in " << texts;
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The report's tabs in the report window's client coordinates: サマリー,
// 分析, 取引一覧, 期間別, 資産推移グラフ, トレードグラフ, 設定.
constexpr int kReportTabsY = 44;
constexpr int kReportTabs[] = {49, 122, 204, 289, 389, 524, 619};
constexpr UINT kReportPrint = 38000;  // the report's print button
constexpr UINT kActiveScreenPrint = 57607;  // ファイル's 印刷: アクティブ画面

// The report of a chart's strategy printed from each of its tabs into a
// PDF file, as a user prints: the report's print button, the print dialog
// with the file's name typed and Enter. A file that is there already is
// asked about; a print into a folder that does not exist is told in a box,
// and the print after it works.
TEST_P(UserPath, EachReportPagePrintsIntoAPdfAndAFailedPrintIsTold) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  // The report is a web view: the web engine's own process does not run
  // under the sanitizers.
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the report's web view";
  Runtime();
  UserSession user(std::string(display.name) + "_report_print", display.xscreen,
                   std::string(display.name) + "_report_print");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_NO_FATAL_FAILURE(user.ApplyFirstStrategy());
  const std::set<uintptr_t> before = user.Shown();
  const uintptr_t report = OpenReport(user, before);
  ASSERT_NE(report, 0u) << "the performance report is shown";
  ASSERT_TRUE(user.PictureOnceDrawn("report"));
  // The report's print button, the dialog's file name typed (it replaces
  // what the name box offers) and Enter; the boxes that come are answered
  // when they hold `expected`.
  const auto print = [&](const fs::path& file, const std::string& step, const char* expected = nullptr,
                         int answer = IDOK) {
    const std::set<uintptr_t> dialogs = user.Dialogs();
    if (!user.PostAll(report, {MSG{nullptr, WM_COMMAND, kReportPrint, 0}})) return false;
    const std::vector<uintptr_t> added = user.Added(dialogs);
    if (added.size() != 1) {
      ADD_FAILURE() << step << ": " << added.size() << " dialogs came with the print button";
      return false;
    }
    EXPECT_NE(UserSession::BoxText(added.front()).find("印刷"), std::string::npos) << step;
    std::vector<MSG> keys;
    for (char c : file.string()) keys.push_back(MSG{nullptr, WM_CHAR, static_cast<WPARAM>(c), 0});
    if (!user.PostAll(added.front(), keys)) return false;
    user.Picture(step + "_dialog");
    if (!user.PostAll(added.front(), {MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0}})) return false;
    return user.AnswerBoxes(dialogs, step, expected, answer, {added.front()});
  };
  const auto isPdf = [](const fs::path& file) {
    const std::string bytes = ReadFile(file);
    return bytes.rfind("%PDF", 0) == 0 && bytes.find("%%EOF") != std::string::npos;
  };
  for (size_t tab = 0; tab < std::size(kReportTabs); ++tab) {
    const std::string step = "report_tab_" + std::to_string(tab);
    ASSERT_TRUE(user.ClickAt(report, kReportTabs[tab], kReportTabsY)) << step;
    user.Picture(step);
    const fs::path file = user.Home() / (step + ".pdf");
    ASSERT_TRUE(print(file, step)) << step;
    EXPECT_TRUE(isPdf(file)) << step << ": " << file;
    // The printed first page beside the pictures, for a person to look at.
    if (display.xscreen && Exists("pdftoppm")) {
      Child convert;
      const fs::path page = user.PicturesFolder() / (step + "_printed");
      ASSERT_TRUE(convert.Start("/usr/bin/pdftoppm",
                                {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", file.string(), page.string()},
                                user.Env(), false));
      EXPECT_EQ(convert.WaitExit(kWait), 0) << step;
    }
  }
  // The first tab again into its file: the dialog asks before it is
  // overwritten; "はい" prints it anew.
  ASSERT_TRUE(user.ClickAt(report, kReportTabs[0], kReportTabsY));
  const fs::path summary = user.Home() / "report_tab_0.pdf";
  fs::resize_file(summary, 0);
  ASSERT_TRUE(print(summary, "overwrite", "既に存在します", IDYES));
  EXPECT_TRUE(isPdf(summary)) << "printed anew";
  // A folder that is not there: the print fails and says so; the next one
  // prints.
  const fs::path missing = user.Home() / "no_such_folder" / "report.pdf";
  ASSERT_TRUE(print(missing, "failed", "印刷できませんでした"));
  EXPECT_FALSE(fs::exists(missing));
  const fs::path after = user.Home() / "after_failure.pdf";
  ASSERT_TRUE(print(after, "after_failure"));
  EXPECT_TRUE(isPdf(after)) << "the print after a failed one";
  ASSERT_TRUE(user.CloseAdded(before, "report"));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The chart printed as a user prints it, from ファイル's 印刷, its アクティブ
// 画面, into a PDF file: the dialog with the file's name typed and Enter.
// The page holds the chart (it came out empty before), which a person can
// look at beside the pictures.
TEST_P(UserPath, TheActiveChartPrintsIntoAPdf) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  if (!Exists("pdftoppm")) GTEST_SKIP() << "no pdftoppm on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_chart_print", display.xscreen,
                   std::string(display.name) + "_chart_print");
  ASSERT_NO_FATAL_FAILURE(StartQuietUntilThePriceIsAsked(user));
  const QImage printed = PrintedFirstPage(user, kActiveScreenPrint, "chart", 40);
  ASSERT_FALSE(printed.isNull()) << "the PDF has a page";
  int inked = 0;
  for (int y = 0; y < printed.height(); ++y)
    for (int x = 0; x < printed.width(); ++x) inked += (printed.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(inked, printed.width() * printed.height() / 20) << "the chart is on the page";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager the report goes on repainting after its print
// dialog was opened and cancelled: a click on another tab moves the tab
// strip's highlight there (made native windows by the dialog, the strip and
// the toolbar kept their old pixels), and back again.
TEST(UserPathOnADesktop, TheReportRepaintsItsTabsAfterItsPrintDialogIsCancelled) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the report's web view";
  Runtime();
  UserSession user("desktop_report_print", true, "desktop_report_print");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  ASSERT_NO_FATAL_FAILURE(user.ApplyFirstStrategy());
  const qntest::XWindows x = user.X();
  const std::set<uintptr_t> before = user.Shown();
  const uintptr_t report = OpenReport(user, before);
  ASSERT_NE(report, 0u) << "the performance report is shown";
  const XId onScreen = ShownAs(x, report);
  ASSERT_NE(onScreen, 0u) << "the report on the screen";
  ASSERT_TRUE(user.PictureOnceDrawn("report"));
  const QRect inner = Inner(x.Describe(onScreen));
  const QRect strip(inner.left(), inner.top() + kReportTabsY - 10, kReportTabs[std::size(kReportTabs) - 1] + 40, 20);
  const QRect page(inner.left(), strip.bottom() + 40, strip.width(), 200);
  // The tab clicked, and the picture once the page below has followed (the
  // web view draws it in its own time).
  const auto onTab = [&](size_t tab, const fs::path& from, const std::string& step) {
    EXPECT_TRUE(user.ClickAt(report, kReportTabs[tab], kReportTabsY)) << step;
    EXPECT_TRUE(user.Settle()) << step;
    if (from.empty()) return user.Picture(step);
    const fs::path now = user.PictureOnceChanged(from, step, page);
    EXPECT_TRUE(DifferIn(from, now, page)) << step << ": the page changed";
    EXPECT_TRUE(DifferIn(from, now, strip)) << step << ": the tab strip's highlight moved";
    return now;
  };
  const fs::path summary = onTab(0, {}, "summary");
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.PostAll(report, {MSG{nullptr, WM_COMMAND, kReportPrint, 0}}));
  const std::vector<uintptr_t> added = user.Added(dialogs);
  ASSERT_EQ(added.size(), 1u) << "the print dialog";
  EXPECT_NE(UserSession::BoxText(added.front()).find("印刷"), std::string::npos);
  user.Picture("print_dialog");
  ASSERT_TRUE(user.PostUntilGone(added.front(), MSG{nullptr, WM_COMMAND, IDCANCEL, 0})) << "the print dialog cancelled";
  const fs::path trades = onTab(2, summary, "trades_after_cancel");
  onTab(0, trades, "summary_again");
  ASSERT_TRUE(user.CloseAdded(before, "report"));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The help menu's user forum opens the forms server's page: the test
// service names its forms server by host and port, as the sign-up dialog
// reaches it, and the program opens the page there as a web address. On
// the X screen the desktop's opener (a stand-in that notes the address it
// is given) takes it, with nothing to tell; the offscreen platform opens no
// page, and the box that tells so names the web address.
TEST_P(UserPath, TheUserForumOpensTheFormsServersPage) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_help_page", display.xscreen,
                   std::string(display.name) + "_help_page");
  const fs::path opener = user.Home().parent_path() / "opener";
  const fs::path opened = opener / "opened.txt";
  fs::create_directories(opener);
  WriteFile(opener / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
  fs::permissions(opener / "xdg-open", fs::perms::owner_all);
  user.PathFirst(opener);
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  const std::string page = user.ServiceAddress() + "/forum/";
  const size_t before = user.Boxes().size();
  constexpr UINT kUserForum = 33121;
  if (display.xscreen) {
    ASSERT_TRUE(user.CommandChecked(kUserForum, "user_forum"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(opened) && ReadFile(opened).find('\n') != std::string::npos; }))
        << "the desktop's opener was given the page";
    EXPECT_EQ(ReadFile(opened), page + "\n");
    EXPECT_EQ(user.Boxes().size(), before) << "nothing to tell";
  } else {
    ASSERT_TRUE(user.CommandChecked(kUserForum, "user_forum", "ページを開けませんでした。"));
    ASSERT_EQ(user.Boxes().size(), before + 1) << "the page that did not open is told";
    EXPECT_NE(user.Boxes().back().find(page), std::string::npos) << user.Boxes().back();
  }
  user.Quit();
}

// The chart bar after a restart: the pair box shows the restored chart's
// pair, and its list still offers every pair of the master (not only the
// ones chosen before): the arrow down from the restored pair goes on to
// the master's two other currency pairs, each new.
TEST_P(UserPath, TheChartBarOffersEveryPairAfterARestart) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  const std::string home = std::string(display.name) + "_bar_restart";
  std::string chosen;
  {
    UserSession user(home + "_first", display.xscreen, home);
    ASSERT_NO_FATAL_FAILURE(FirstSession(user));
    const std::string line = user.ChosenFromBar(kSymbolList, "other_pair", 1, [](const std::string& l) {
      return AskedBy(l).symbol != "EURJPY";
    });
    ASSERT_NE(line, "");
    chosen = AskedBy(line).symbol;
    ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
    user.Quit();
  }
  if (HasFailure()) return;
  UserSession again(home + "_again", display.xscreen, home, true);
  again.NoTicks();
  ASSERT_NO_FATAL_FAILURE(again.Start());
  EXPECT_EQ(AskedBy(again.StartHistory()).symbol, chosen) << "the restored chart";
  again.Picture("restored_bar");
  std::set<std::string> seen{chosen};
  for (int step = 1; step <= 2; ++step) {
    const std::string name = "next_pair_" + std::to_string(step);
    const std::string line = again.ChosenFromBar(kSymbolList, name, 1, [&](const std::string& l) {
      return !seen.count(AskedBy(l).symbol);
    });
    ASSERT_NE(line, "") << name << ": the list goes on past " << seen.size() << " pairs";
    seen.insert(AskedBy(line).symbol);
    again.Picture(name);
  }
  ASSERT_TRUE(again.CommandChecked(33112, "save_workspace")) << "save the workspace";
  again.Quit();
}


// The optimisation screen and its report in their windows' client
// coordinates: the screen's start button; the report's header of the net
// profit column.
constexpr int kOptimizeStartX = 397, kOptimizeStartY = 322;
constexpr int kNetProfitHeaderX = 200, kNetProfitHeaderY = 29;

// The optimisation of the chart's strategy over three values of its first
// parameter (the end value typed into the grid, then 最適化開始): the
// report lists the three results, whole parameters as integers; a click on
// the net profit's header sorts them, a second the other way round (the
// order itself is checked by the report's own tests; here in pictures).
TEST_P(UserPath, TheOptimisationResultsSortByAHeaderClick) {
  const Display display = GetParam();
  if (display.xscreen && !Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user(std::string(display.name) + "_optimisation", display.xscreen,
                   std::string(display.name) + "_optimisation");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  ASSERT_NO_FATAL_FAILURE(user.ApplyFirstStrategy());
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ToolsMenuChecked(kOptimizationRow, "optimization"));
  std::set<uintptr_t> shown = user.Shown();
  for (uintptr_t w : before) shown.erase(w);
  ASSERT_EQ(shown.size(), 1u) << "the optimisation screen";
  const uintptr_t screen = *shown.begin();
  // Titled with the strategy, then the pair and the interval as the chart's
  // own title names them (the restored daily EUR/JPY chart), not the
  // symbol's key.
  const std::string title = UserSession::BoxText(screen);
  EXPECT_NE(title.find("(EUR/JPY "), std::string::npos) << title;
  EXPECT_NE(title.find(" - 日足)"), std::string::npos) << title;
  EXPECT_EQ(title.find("_M"), std::string::npos) << title;
  // The start value's cell is active: the arrow right to the end value,
  // 7, Enter (the first parameter's current value is 5).
  constexpr WPARAM kKeyRight = 0x27;
  ASSERT_TRUE(user.PostAll(screen, {MSG{nullptr, WM_KEYDOWN, kKeyRight, 0}, MSG{nullptr, WM_KEYDOWN, '7', 0},
                                    MSG{nullptr, WM_KEYDOWN, kKeyReturn, 0}}));
  user.Picture("parameters");
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.ClickAt(screen, kOptimizeStartX, kOptimizeStartY));
  // The run's progress dialog may come and go first: the report is the
  // dialog that stays, under its caption.
  uintptr_t report = 0;
  ASSERT_TRUE(Eventually([&] {
    for (uintptr_t d : user.Added(dialogs))
      if (UserSession::BoxText(d).find("システム最適化レポート") != std::string::npos) report = d;
    return report != 0;
  })) << "the report after the run";
  ASSERT_TRUE(user.Settle());
  user.Picture("report");
  std::set<uintptr_t> withReport = dialogs;
  withReport.insert(report);
  for (const char* order : {"ascending", "descending"}) {
    ASSERT_TRUE(user.ClickAt(report, kNetProfitHeaderX, kNetProfitHeaderY)) << order;
    ASSERT_TRUE(user.AnswerBoxes(withReport, order)) << order;
    user.Picture(std::string("sorted_") + order);
  }
  // 閉じる hides the report until the next run.
  ASSERT_TRUE(user.PostAll(report, {MSG{nullptr, WM_COMMAND, IDCANCEL, 0}}));
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(report))) << "the report is closed";
  ASSERT_TRUE(user.CloseAdded(before, "optimization"));
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, the optimisation screen's keys: a digit typed on
// the parameter grid edits the active cell (the start value), Escape ends
// that edit alone (the screen stays open), and Escape on the grid then
// closes the screen as its 閉じる does.
TEST(UserPathOnADesktop, EscapeEndsAGridEditThenClosesTheOptimisationScreen) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_optimisation_keys", true, "desktop_optimisation_keys");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  ASSERT_NO_FATAL_FAILURE(user.ApplyFirstStrategy());
  const qntest::XWindows x = user.X();
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ToolsMenuChecked(kOptimizationRow, "optimization"));
  std::set<uintptr_t> shown = user.Shown();
  for (uintptr_t w : before) shown.erase(w);
  ASSERT_EQ(shown.size(), 1u) << "the optimisation screen";
  const HWND screen = reinterpret_cast<HWND>(*shown.begin());
  const XId window = ShownTitled(x, "システム最適化 - ");
  ASSERT_NE(window, 0u) << "the optimisation screen on the desktop";
  EXPECT_TRUE(Eventually([&] { return x.Active() == window; }))
      << "the active window is " << x.Describe(x.Active()).title;
  ASSERT_TRUE(user.Settle());
  const fs::path opened = user.Picture("opened");
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "9"});
  ASSERT_TRUE(user.Settle());
  const fs::path editing = user.PictureOnceChanged(opened, "editing", Inner(x.Describe(window)));
  EXPECT_TRUE(DifferIn(opened, editing, Inner(x.Describe(window)))) << "the digit went into the grid";
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
  ASSERT_TRUE(user.Settle());
  user.Picture("edit_ended");
  EXPECT_TRUE(IsWindowVisible(screen)) << "Escape in a cell's edit closed the screen";
  EXPECT_EQ(x.Active(), window) << "the active window is " << x.Describe(x.Active()).title;
  // An edit ended by Enter keeps the focus on the grid.
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "7", "Return"});
  ASSERT_TRUE(user.Settle());
  user.Picture("edited");
  EXPECT_TRUE(IsWindowVisible(screen)) << "Enter closed the screen";
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(screen); })) << "Escape on the grid closed the screen";
  user.Picture("closed");
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// Under a window manager, a run long enough to watch (56 values of the
// first parameter by 176 of the second): its progress dialog comes framed
// over the optimisation screen, which it belongs to, its bar moves, and its
// 中止 stops the run with the results so far in the report; after the
// report is closed, Escape on the screen closes it.
TEST(UserPathOnADesktop, TheOptimisationProgressComesOverTheScreenAndItsStopKeepsTheResults) {
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  Runtime();
  UserSession user("desktop_optimisation_progress", true, "desktop_optimisation_progress");
  XId main = 0;
  ASSERT_NO_FATAL_FAILURE(StartOnADesktop(user, &main));
  ASSERT_NO_FATAL_FAILURE(user.ApplyFirstStrategy());
  const qntest::XWindows x = user.X();
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ToolsMenuChecked(kOptimizationRow, "optimization"));
  std::set<uintptr_t> shown = user.Shown();
  for (uintptr_t w : before) shown.erase(w);
  ASSERT_EQ(shown.size(), 1u) << "the optimisation screen";
  const uintptr_t screen = *shown.begin();
  const XId window = ShownTitled(x, "システム最適化 - ");
  ASSERT_NE(window, 0u) << "the optimisation screen on the desktop";
  EXPECT_TRUE(Eventually([&] { return x.Active() == window; }));
  // From the start value's cell: the end values 60 and 200.
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Right", "6", "0", "Return", "Down", "2", "0", "0", "Return"});
  ASSERT_TRUE(user.Settle());
  user.Picture("parameters");
  const std::set<uintptr_t> dialogs = user.Dialogs();
  ASSERT_TRUE(user.ClickAt(screen, kOptimizeStartX, kOptimizeStartY));
  const XId progress = ShownTitled(x, "最適化進行中");
  ASSERT_NE(progress, 0u) << "the progress dialog";
  const qntest::XWindows::Window p = x.Describe(progress);
  EXPECT_TRUE(p.Framed()) << "the progress dialog has the window manager's caption";
  EXPECT_EQ(p.transientFor, window) << "the progress dialog belongs to the screen";
  EXPECT_TRUE(x.Above(progress, window)) << "the progress dialog lies over the screen";
  const fs::path first = user.Picture("progress");
  const fs::path moved = user.PictureOnceChanged(first, "progress_moved", Inner(x.Describe(progress)));
  EXPECT_TRUE(DifferIn(first, moved, Inner(x.Describe(progress)))) << "the progress moved";
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
  uintptr_t report = 0;
  ASSERT_TRUE(Eventually([&] {
    for (uintptr_t d : user.Added(dialogs))
      if (UserSession::BoxText(d).find("システム最適化レポート") != std::string::npos) report = d;
    return report != 0;
  })) << "the report after the stop";
  EXPECT_FALSE(x.Describe(progress).viewable) << "the progress dialog stayed";
  ASSERT_TRUE(user.Settle());
  user.Picture("report");
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(reinterpret_cast<HWND>(report)); })) << "Escape closed the report";
  EXPECT_TRUE(Eventually([&] { return x.Active() == window; }))
      << "the active window is " << x.Describe(x.Active()).title;
  user.Picture("report_closed");
  x.Run({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape"});
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(reinterpret_cast<HWND>(screen)); }))
      << "Escape closed the screen after the run";
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}

// The restored daily chart in each price style the tool bar offers (candles,
// the three bar styles, three-line break), and the chart-style dialog, seen
// in pictures of the X screen: every style shows the chart's title at the
// top left and the last price in a filled box on the value axis (the bar
// styles' colours are the ground's black: both take the chart's foreground
// colour, as the bars do).
TEST_P(UserPath, EachPriceStyleShowsTheTitleAndTheLastPrice) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "seen in pictures of the X screen";
  if (!Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user("xscreen_price_styles", true, "xscreen_price_styles");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  // Pixels that are not the chart's black ground: in the title's row, and
  // in the value axis's strip in the rows of a filled box (a row with a
  // run of one colour as wide as a price).
  const auto titleInk = [](const QImage& picture) {
    long n = 0;
    for (int y = 138; y < 154; ++y)
      for (int x = 228; x < 600; ++x) n += qGray(picture.pixel(x, y)) > 60;
    return n;
  };
  const auto boxRows = [](const QImage& picture) {
    int rows = 0;
    for (int y = 140; y < 770; ++y) {
      int run = 0, longest = 0;
      for (int x = 1126; x < 1185; ++x) {
        const QRgb c = picture.pixel(x, y), before = picture.pixel(x - 1, y);
        run = qGray(c) > 20 && c == before ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      rows += longest >= 45;
    }
    return rows;
  };
  const struct {
    UINT command;
    const char* name;
  } styles[] = {{34180, "candles"}, {34182, "bars_ohlc"}, {34183, "bars_hlc"}, {34184, "bars_hl"}, {34193, "line_break"}};
  // The chart paints in its own time: its restored bars first, then after
  // each style chosen (but the restored one's own) a plot that differs from
  // the last style's; pictures are taken until the title and the box show,
  // within a bound.
  fs::path last;
  ASSERT_GE(PictureUntilBarsPainted(user, "restored", &last), kBarsInk) << "the restored chart painted its bars";
  for (const auto& style : styles) {
    ASSERT_TRUE(user.CommandChecked(style.command, style.name));
    fs::path file = style.command == styles[0].command ? user.Picture(style.name)
                                                        : user.PictureOnceChanged(last, style.name, kChartPlot);
    QImage picture(QString::fromStdString(file.string()));
    for (int i = 0; i < 60 && !picture.isNull() && (titleInk(picture) <= 200 || boxRows(picture) < 3); ++i) {
      fs::remove(file);
      picture = QImage(QString::fromStdString((file = user.Picture(style.name)).string()));
    }
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(titleInk(picture), 200) << style.name << ": the title: " << file;
    EXPECT_GE(boxRows(picture), 3) << style.name << ": the last price's box: " << file;
    last = file;
  }
  // The chart-style dialog of the three-line break chart: its preview draws
  // the sample's columns in that style (pixels of the plot in a bright
  // colour, below the preview's title: not its black ground nor its grid).
  ASSERT_TRUE(user.CommandAnswered(34132, IDCANCEL, "style_dialog"));
  fs::path dialog;
  for (const auto& entry : fs::directory_iterator(user.PicturesFolder()))
    if (entry.path().filename().string().ends_with("_style_dialog_dialog.png")) dialog = entry.path();
  const QImage preview(QString::fromStdString(dialog.string()));
  ASSERT_FALSE(preview.isNull()) << dialog;
  long drawn = 0;
  for (int y = 605; y < 665; ++y)
    for (int x = 300; x < 910; ++x) {
      const QRgb c = preview.pixel(x, y);
      drawn += std::max({qRed(c), qGreen(c), qBlue(c)}) > 150;
    }
  EXPECT_GT(drawn, 1500) << "the preview's columns: " << dialog;
  // On the preview's value axis the turn price that its title names (a red
  // tag) and the last price (a blue box) stand close: each box is whole,
  // neither is drawn over the other (rows with ten pixels of the box's colour or more).
  const auto rowsOf = [&](QRgb colour) {
    int rows = 0;
    for (int y = 578; y < 690; ++y) {
      int n = 0;
      for (int x = 918; x < 978; ++x) n += (preview.pixel(x, y) & 0xFFFFFF) == colour;
      rows += n >= 10;
    }
    return rows;
  };
  EXPECT_GE(rowsOf(0xFF0000), 13) << "the turn price's tag: " << dialog;
  EXPECT_GE(rowsOf(0x0000FF), 13) << "the last price's box: " << dialog;
  // The chart's XY-axis settings, pictured as they open (the font box
  // shows the face the axes are drawn with), then cancelled.
  ASSERT_TRUE(user.CommandAnswered(34135, IDCANCEL, "axis_dialog"));
  // The style changes were the user's: the quit asks about the workspace.
  user.Quit(UserSession::QuitBy::Menu, "");
}

// The candle-pattern screen opens with its pattern list along the left
// edge and its chart drawn beside it, seen in pictures of the X screen:
// the list's white box at the left, the candles' blue bodies right of it;
// the list's すべて選択 marks the patterns on the chart.
TEST_P(UserPath, TheCandlePatternScreenShowsItsListBesideItsChart) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "seen in pictures of the X screen";
  if (!Exists("xvfb-run")) GTEST_SKIP() << "no xvfb-run on this machine";
  Runtime();
  UserSession user("xscreen_candle_patterns", true, "xscreen_candle_patterns");
  ASSERT_NO_FATAL_FAILURE(StartQuiet(user));
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.OpenChart(33003, "pattern_chart"));
  std::set<uintptr_t> opened = user.Shown();
  for (uintptr_t w : before) opened.erase(w);
  ASSERT_EQ(opened.size(), 1u) << "the candle-pattern screen";
  // Pictures are taken until two colours have come, each at least as often
  // as asked, in its strip of the screen (within a bound): the strip from
  // `left` to `right` of each colour, and what came of it.
  struct Wanted {
    int left, right;
    QRgb colour;
    long least, seen = 0;
  };
  fs::path shown;
  const auto until = [&](const std::string& step, std::vector<Wanted>& wanted) {
    const auto short_ = [&] {
      return std::any_of(wanted.begin(), wanted.end(), [](const Wanted& w) { return w.seen < w.least; });
    };
    for (int i = 0; i < 60 && short_(); ++i) {
      shown = user.Picture(step);
      const QImage picture(QString::fromStdString(shown.string()));
      for (Wanted& w : wanted) {
        w.seen = 0;
        for (int y = 160; y < std::min(740, picture.height()); ++y)
          for (int x = w.left; x < std::min(w.right, picture.width()); ++x)
            w.seen += (picture.pixel(x, y) & 0xFFFFFF) == w.colour;
      }
    }
  };
  std::vector<Wanted> screen = {{230, 495, 0xFFFFFF, 50000}, {505, 1120, 0x0000FF, 2000}};
  until("pattern_screen", screen);
  EXPECT_GE(screen[0].seen, screen[0].least) << "the pattern list at the left: " << shown;
  EXPECT_GE(screen[1].seen, screen[1].least) << "the chart's candles beside it: " << shown;
  // すべて選択 puts every pattern of the list on the chart: their marks
  // come, the rising patterns' yellow triangles and the falling ones' cyan.
  constexpr int kSelectAllX = 53, kSelectAllY = 657;
  ASSERT_TRUE(user.ClickAt(*opened.begin(), kSelectAllX, kSelectAllY));
  std::vector<Wanted> marks = {{505, 1120, 0xFFFF00, 20}, {505, 1120, 0x00FFFF, 20}};
  until("patterns_marked", marks);
  EXPECT_GE(marks[0].seen, marks[0].least) << "the rising patterns' marks: " << shown;
  EXPECT_GE(marks[1].seen, marks[1].least) << "the falling patterns' marks: " << shown;
  ASSERT_TRUE(user.CommandChecked(33112, "save_workspace")) << "save the workspace";
  user.Quit();
}
