// The FX client as a user runs it: the real VelmorFX_Navigator started as
// scripts/run starts it (an installation made from the build's, tradepeer
// writing its port into the installation's server settings, the demo
// login id on the command line and its password on standard input), on
// the offscreen platform and on a virtual X screen, driven from outside by
// the mouse and keys posted to its windows, which it takes as a user's
// (platform/userinput.h). Its boxes are shown as to a user. The order
// bar's button and the menus open the new order screen, the order and
// position lists and the rate list, a click on a pair of the rate list
// opens its chart, one order is placed through the new order screen and
// its confirmation, and File > Quit ends the program. A run passes when
// the program ends with 0, tradepeer's book holds the order exactly once
// and nothing crashed. On the X screen a picture of each step is kept in
// build/screens/fx/ for a person to look at. What the program and the
// server wrote is shown when a run fails.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "platform/window.h"
#include "RunningClient.h"
#include "qntest/OwnXScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/Sanitizers.h"
#include "qntest/SpawnInGroup.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(QN_BIN_DIR).parent_path();
// Each wait of a step: the client's start and login take seconds alone, far
// longer under the sanitizers on a machine running the whole suite.
constexpr auto kWait = std::chrono::seconds(120);
constexpr const char* kPassword = "fxdemo01";  // the demo account's, as scripts/run gives it

// The main screen's menu bar, in the main window's client coordinates:
// the middle of each bar button's row and column, and of the rows of its
// pop-up, in the pop-up's own.
constexpr int kMenuBarY = 37;
// The first row of the OTC rates list, below its grid's head.
constexpr int kRateListRowX = 50, kRateListRowY = 100;
constexpr int kMenuFile = 42, kMenuOrder = 118, kMenuInquiry = 186, kMenuChart = 264, kMenuInfo = 342, kMenuTool = 506;
constexpr int kMenuAuto = 422;
// The automatic trading launcher's "open the trading screen" button.
constexpr int kLauncherTradingX = 150, kLauncherTradingY = 54;
constexpr int kPopupItemX = 110;
// The news screen's query button, in the screen's client coordinates.
constexpr int kNewsQueryX = 415, kNewsQueryY = 43, kNewsRowX = 300, kNewsFirstRowY = 92;
// The broker edition's news screen has its query button after the category box.
constexpr int kBrokerNewsQueryX = 619;
// The information menu's rows.
constexpr int kInfoNews = 3, kInfoNotices = 4, kInfoSystem = 5, kInfoMarket = 6, kInfoTicker = 7, kInfoEvents = 8;
// The query buttons of the notice screens: that of the market information
// sits beside its category box.
constexpr int kNoticeQueryX = 201, kMarketQueryX = 415, kNoticeQueryY = 43;
int PopupItemY(int row) { return 13 + 22 * row; }
// The order bar's "新規注文" and "お知らせ" buttons in the main window.
constexpr int kBarNewOrderX = 58, kBarNewOrderY = 162, kBarNoticeX = 152;
// In the new order screen: the single order's price and its confirm
// button; in the confirmation, the order button.
constexpr int kPriceX = 176, kPriceY = 218, kConfirmX = 338, kConfirmY = 383;
constexpr int kOrderX = 135, kOrderY = 532;
// The OK button of the engine's message box, which keeps its size for a
// text of one line.
constexpr int kBoxOkX = 190, kBoxOkY = 150;
// The accept button of the VMOTC broker's terms of use.
constexpr int kAgreeX = 190, kAgreeY = 304;
// The rate list's first row, in its pair column.
constexpr int kFirstPairX = 48, kFirstPairY = 99;
// The multi-chart screen's tool row: the new-tab and save buttons and an
// empty place beside them, in the screen's client coordinates.
constexpr int kToolRowY = 37, kNewTabX = 44, kSaveTabsX = 380, kToolRowEmptyX = 600;
// Its tabs (each 73 pixels wide from the first's middle); in the page of
// the selected tab the pair and period fields, and the buttons that save
// the chart under a name and load or delete a saved one.
constexpr int kFirstTabX = 36, kTabWidth = 73, kTabY = 61;
constexpr int kPagePairX = 100, kPagePeriodX = 186, kPageInputY = 83;
constexpr int kChartSaveX = 497, kChartLoadX = 599, kChartToolY = 108;
// In the save and load lists: the first row's name, the buttons' row (the
// delete button, the save list's new-name and close buttons, the load
// list's load button); in the new-name dialog its field and OK button.
constexpr int kListRowX = 100, kListFirstRowY = 61, kListButtonY = 258;
constexpr int kListDeleteX = 48, kListNewX = 211, kListCloseX = 312, kListLoadX = 222;
constexpr int kNameX = 193, kNameY = 47, kNameOkX = 160, kNameOkY = 90;
// The yes button of the engine's question box.
constexpr int kBoxYesX = 140;
// The virtual keys a user presses in the screens' edits and lists.
constexpr WPARAM kKeyBack = 0x08, kKeyReturn = 0x0D, kKeyEnd = 0x23, kKeyF2 = 0x71;
// The skin radios of the main screen: the black and the standard skin;
// the window-mode radios beside them.
constexpr int kSkinBlackX = 358, kSkinStandardX = 116, kSkinY = 72;
constexpr int kMdiX = 544, kSdiX = 644, kFrameModeY = kSkinY;
// In the shown-pair settings: the pair column of both grids at their first
// row (rows of 22 pixels), the insert and up buttons.
constexpr int kAllFirstPairX = 50, kShownPairX = 350, kFirstPairRowY = 92, kPairRowHeight = 22;
constexpr int kInsertX = 270, kInsertY = 163, kUpX = 575, kUpY = 163;
// In the print preview: its option list, and the second row of the list
// (rows of 15 to 27 pixels).
constexpr int kPrintOptionX = 200, kPrintOptionY = 45, kPrintOptionItemX = 60, kSecondOptionY = 28;
// My Menu in the main window's left dock place: its add command and the
// first button of the shown group.
constexpr int kMyMenuAddX = 22, kMyMenuAddY = 220, kMyMenuFirstX = 45, kMyMenuFirstY = 286;
// The My Menu handle at the right end of the rate list's and the order
// list's captions.
constexpr int kRatesMyMenuHandleX = 864, kOrdersMyMenuHandleX = 760, kRatesMyMenuHandleY = 12;
// My Menu floating in its own window (single-window mode): the first
// button's place in the panel, the buttons' pitch and the trash can, in
// its client area.
constexpr int kFloatingPanelX = 45, kFloatingPanelY = 115, kFloatingButtonPitch = 28;
constexpr int kFloatingTrashX = 67, kFloatingTrashY = 50;
// Where a screen opened over the floating bar is moved aside to (the X
// screen's point of its top left corner): right of the bar and below the
// main window, the whole list on the screen.
constexpr int kAsideX = 200, kAsideY = 450;
// In the screen-group screens: the name field and the save button of 1120.
constexpr int kGroupNameX = 200, kGroupNameY = 276, kGroupSaveX = 417, kGroupSaveY = 276;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Whether the tests can start an X screen of their own and take pictures
// of it.
bool XScreenTools() { return qntest::OwnXScreen::Available() && ::access("/usr/bin/import", X_OK) == 0; }
constexpr const char* kNoXScreenTools = "no Xvfb or import on this machine";

// A window's title as the user reads it, in UTF-8.
std::string TitleOf(uintptr_t window) {
  char title[512] = {};
  GetWindowTextA(reinterpret_cast<HWND>(window), title, sizeof title);
  return platform::SjisToUtf8(title);
}

// tradepeer, its lines kept: the steps wait for the requests the client's
// screens send, and a failed run shows all of them.
class Server {
 public:
  explicit Server(const std::vector<std::string>& args) : peer_("tradepeer", kWait, {}, args) {}
  // The next line from the last one found that starts with `prefix`; ""
  // when none came within the wait.
  std::string WaitFor(const std::string& prefix) {
    for (;; ++read_) {
      while (read_ >= lines_.size()) {
        const std::string line = peer_.NextLine();
        if (line.empty()) return "";
        lines_.push_back(line);
      }
      if (lines_[read_].rfind(prefix, 0) == 0) return lines_[read_++];
    }
  }
  // Whether a line that starts with `prefix` came at any time, waiting
  // for it within the wait; the place WaitFor goes on from stays.
  bool Seen(const std::string& prefix) {
    for (size_t at = 0;; ++at) {
      while (at >= lines_.size()) {
        const std::string line = peer_.NextLine();
        if (line.empty()) return false;
        lines_.push_back(line);
      }
      if (lines_[at].rfind(prefix, 0) == 0) return true;
    }
  }
  // A command's answer: the lines before its "OK <command>".
  std::vector<std::string> Ask(const std::string& command) {
    std::vector<std::string> answer;
    if (!peer_.Command(command)) return answer;
    const size_t from = lines_.size();
    if (WaitFor("OK " + command).empty()) return answer;
    for (size_t i = from; i + 1 < read_; ++i)
      if (lines_[i].rfind("RECV ", 0) != 0 && lines_[i].rfind("SEND ", 0) != 0) answer.push_back(lines_[i]);
    return answer;
  }
  std::string Transcript() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }

 private:
  qntest::PeerProcess peer_;
  std::vector<std::string> lines_;
  size_t read_ = 0;
};

// One run of the program from its start to its quit.
class FxSession {
 public:
  FxSession(const std::string& name, bool xscreen)
      : name_(name), xscreen_(xscreen), root_(kBuild / "rt" / "fxuser" / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    pictures_ = kBuild / "screens" / "fx" / name;
    fs::remove_all(pictures_);
    fs::create_directories(pictures_);
  }
  ~FxSession() {
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (::testing::Test::HasFailure()) {
      // What the program and the server wrote, for the reader of the failure.
      std::printf("--- %s: VelmorFX_Navigator's output ---\n%s\n--- its log ---\n%s\n--- tradepeer ---\n%s\n",
                  name_.c_str(), Output().c_str(), Log().c_str(), server_ ? server_->Transcript().c_str() : "");
      return;
    }
    fs::remove_all(root_);
  }

  fs::path Installation() const { return root_ / "fx"; }

  // The installation, the server and the program, up to the main screen;
  // `market` replaces the installation's FX market (PRODUCT/MARKET) and
  // the server takes `switches` before the login.
  // `site` "7" is the VMOTC broker's edition: its terms of use come before
  // the hash logon and are accepted here.
  void Start(const std::string& market = "", const std::vector<std::string>& switches = {},
             const std::string& site = "") {
    const fs::path fx = Installation();
    fxtest::InstallClient(fx);
    // The version update runs before the login, against a version list of
    // the installation's own files; the log tells every step.
    std::string system = ReadFile(fx / "sys" / "system.ini");
    const std::string download = "<item key=\"Download\"";
    const size_t at = system.find(download);
    ASSERT_NE(at, std::string::npos) << "the update switch in system.ini";
    const size_t value = system.find("value=\"FALSE\"", at);
    ASSERT_NE(value, std::string::npos);
    system.replace(value, 13, "value=\"TRUE\"");
    if (!market.empty()) {
      const size_t key = system.find("<item key=\"MARKET\"");
      ASSERT_NE(key, std::string::npos) << "the market in system.ini";
      const size_t quote = system.find("value=\"", key) + 7;
      system.replace(quote, system.find('"', quote) - quote, market);
    }
    if (!site.empty()) {
      const size_t key = system.find("<item key=\"MARKET\"");
      ASSERT_NE(key, std::string::npos) << "the product section in system.ini";
      system.insert(key, "<item key=\"Site-Code\" value=\"" + site + "\"/>\n\t");
    }
    WriteFile(fx / "sys" / "system.ini",
              "<section name=\"LOG\"><item key=\"LEVEL\" value=\"0\"/></section>\n" + system);
    const fs::path authority = root_ / "tradepeer-ca.pem";
    server_ = std::make_unique<Server>(std::vector<std::string>{"--client-config", (fx / "sys" / "syscfg.cfg").string(),
                                                                "--tls-ca-out", authority.string(), "--update-dir",
                                                                fx.string()});
    ASSERT_NE(server_->WaitFor("PORT "), "") << "tradepeer announces its port";
    for (const std::string& command : switches) server_->Ask(command);
    ASSERT_NO_FATAL_FAILURE(Launch(authority));
    market_ = market;
    if (site == "7") {
      const uintptr_t terms = NewWindow({}, "AfxWnd", "利用規約");
      ASSERT_NE(terms, 0u) << "the terms of use before the hash logon";
      ASSERT_TRUE(Settle(terms));
      Picture("terms_of_use");
      ASSERT_TRUE(Click(terms, kAgreeX, kAgreeY));
      ASSERT_NE(server_->WaitFor("RECV 105 "), "") << "accepted: the hash logon";
      ASSERT_NE(server_->WaitFor("RECV 106 "), "") << "the certified hash's login";
    }
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(0));
  }

  // After the quit: the program started again on the same installation and
  // server, as the user starts it the next time, up to the main screen.
  void Restart() {
    ASSERT_TRUE(ended_) << "the program ends before it starts again";
    const size_t logged = Log().size();
    ended_ = false;
    frame_ = nullptr;
    ASSERT_NO_FATAL_FAILURE(Launch(root_ / "tradepeer-ca.pem"));
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(logged));
  }

  // The login's start-up query, the main message loop (its log line after
  // `logged`) and the main window shown.
  void WaitForMainWindow(size_t logged) {
    // The main screen's start-up query is the market's: 8608 on the OTC
    // market, 8390 on the exchange's.
    ASSERT_NE(server_->WaitFor(market_ == "2" ? "RECV 8608 " : "RECV 8390 "), "")
        << "the login and the main screen's start-up query";
    ASSERT_TRUE(WaitUntil([&] { return Log().find("main message loop start.", logged) != std::string::npos; }))
        << "the main message loop";
    const std::string title = platform::Utf8ToSjis("ヴェルモア FX ナビゲーター");
    ASSERT_TRUE(WaitUntil([&] {
      frame_ = FindWindowA("AfxWnd", title.c_str());
      return frame_ && IsWindowVisible(frame_);
    })) << "the main window";
  }

  HWND Frame() const { return frame_; }

  // Waits for the condition within the wait.
  template <class Condition>
  static bool WaitUntil(Condition done) {
    return fxtest::WaitUntil(done, kWait);
  }

  // The program's top-level windows of the class (every class for
  // nullptr).
  std::set<uintptr_t> TopWindows(const char* only = nullptr) const { return fxtest::TopWindows(only); }
  std::set<uintptr_t> Shown(const char* only = nullptr) const {
    std::set<uintptr_t> shown;
    for (uintptr_t w : TopWindows(only))
      if (IsWindowVisible(reinterpret_cast<HWND>(w))) shown.insert(w);
    return shown;
  }
  // The window of the class, shown now and not in `before`, whose title
  // is `title` (UTF-8; any for nullptr), once it came within the wait; 0
  // if none.
  uintptr_t NewWindow(const std::set<uintptr_t>& before, const char* only, const char* title = nullptr) const {
    uintptr_t found = 0;
    WaitUntil([&] {
      for (uintptr_t w : Shown(only))
        if (!before.count(w) && (!title || TitleOf(w) == title)) found = w;
      return found != 0;
    });
    return found;
  }

  // Waits until the program has served what came before: a window shown or
  // closed makes the toolkit tell of the activation it brings in its next
  // turn, before it serves a message sent from here, and that activation
  // must not come after the next click (it would close the pop-up the
  // click opens). Two round trips, so that what the first turn queued is
  // served as well.
  // `window`: a window of the program other than its main one (before the
  // main window exists).
  bool Settle(uintptr_t window = 0) {
    const HWND target = window ? reinterpret_cast<HWND>(window) : frame_;
    for (int turn = 0; turn < 2; ++turn) {
      uintptr_t answer = 0;
      if (!SendMessageTimeout(target, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) return false;
    }
    return true;
  }

  // A click of the left button at the window's client point, as a user's:
  // the pointer comes there, the button goes down (1: the left button
  // held) and up.
  bool Click(uintptr_t window, int x, int y) { return fxtest::Click(window, x, y); }
  // A drag with the left button, as a user's: the button goes down at a
  // client point of `from`, the pointer moves away with it held, over
  // `to`'s client point, and the button comes up there.
  bool Drag(uintptr_t from, int x, int y, uintptr_t to, int toX, int toY) {
    constexpr WPARAM kLeftHeld = 1;  // the mouse key state of the left button
    const HWND source = reinterpret_cast<HWND>(from), target = reinterpret_cast<HWND>(to);
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    const LPARAM away = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y + 8));
    const LPARAM there = MAKELPARAM(static_cast<WORD>(toX), static_cast<WORD>(toY));
    const LPARAM still = MAKELPARAM(static_cast<WORD>(toX + 1), static_cast<WORD>(toY));
    return PostMessage(source, WM_MOUSEMOVE, 0, at) && PostMessage(source, WM_LBUTTONDOWN, kLeftHeld, at) &&
           PostMessage(source, WM_MOUSEMOVE, kLeftHeld, away) && PostMessage(target, WM_MOUSEMOVE, kLeftHeld, there) &&
           PostMessage(target, WM_MOUSEMOVE, kLeftHeld, still) && PostMessage(target, WM_LBUTTONUP, 0, still);
  }
  // The screen titled `title` moved aside to (x, y) of the X screen, as a
  // user drags a window away by its title bar before dropping something
  // where it lay. The test's X screen runs no window manager, so the move
  // is asked of the X server as a window manager makes it; xdotool returns
  // once the server has moved the window, and the program has taken the
  // move in when it has served what came before.
  bool MoveAside(const char* title, int x, int y, const std::string& step) {
    if (!xscreen_) return false;
    std::vector<std::string> env = Environment();
    env.push_back("DISPLAY=" + ReadFile(root_ / "x.display"));
    const std::vector<std::string> args{"/usr/bin/xdotool", "search", "--onlyvisible", "--name",
                                        std::string("^") + title + "$", "windowmove", "--sync", "%1",
                                        std::to_string(x), std::to_string(y)};
    pid_t pid = -1;
    if (!Spawn(args, env, -1, -1, &pid)) {
      ADD_FAILURE() << step << ": xdotool did not start";
      return false;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << step << ": the screen was not moved";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && Settle();
  }
  // A double click at the window's client point: a click, then the
  // button's second press and release.
  bool DoubleClick(uintptr_t window, int x, int y) {
    const HWND target = reinterpret_cast<HWND>(window);
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    return Click(window, x, y) && PostMessage(target, WM_LBUTTONDBLCLK, 1, at) &&
           PostMessage(target, WM_LBUTTONUP, 0, at);
  }
  // A key pressed and let go at the window's focus (`key` virtual).
  bool Key(uintptr_t window, WPARAM key) {
    const HWND target = reinterpret_cast<HWND>(window);
    return PostMessage(target, WM_KEYDOWN, key, 0) && PostMessage(target, WM_KEYUP, key, 0);
  }
  // Characters typed at the window's focus.
  bool Type(uintptr_t window, const std::string& text) { return fxtest::Type(window, text); }

  // A menu of the menu bar opened by a click on its bar button: its pop-up
  // shows; the item of that row is clicked in it. The pop-up hides. The
  // choice before ended the menu mode, so this click opens the menu.
  bool ChooseFromMenu(int barX, int row, const std::string& step) {
    const std::set<uintptr_t> before = Shown("THPopWnd");
    if (!Click(reinterpret_cast<uintptr_t>(frame_), barX, kMenuBarY)) return false;
    const uintptr_t popup = NewWindow(before, "THPopWnd");
    if (!popup) {
      ADD_FAILURE() << step << ": the menu's pop-up did not show";
      return false;
    }
    if (!Settle()) return false;
    Picture(step + "_menu");
    if (!Click(popup, kPopupItemX, PopupItemY(row))) return false;
    if (!WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(popup)); })) {
      ADD_FAILURE() << step << ": the pop-up stayed after the item's click";
      return false;
    }
    return true;
  }

  // A screen that a click opened: its window with the title, shown, and
  // the request of the screen that reached the server.
  uintptr_t Opened(const std::set<uintptr_t>& before, const char* title, const char* request, const std::string& step) {
    const uintptr_t screen = NewWindow(before, "AfxWnd", title);
    EXPECT_NE(screen, 0u) << step << ": no screen \"" << title << "\" came";
    if (request) {
      EXPECT_NE(server_->WaitFor(request), "") << step << ": the screen's request " << request;
    }
    EXPECT_TRUE(Settle()) << step;
    Picture(step);
    return screen;
  }

  // The engine's message box the program showed as `caption`, pictured and
  // answered by a click on its OK button; its text (as the log tells it)
  // is returned.
  std::string AnswerBox(const std::set<uintptr_t>& before, const std::string& caption, const std::string& step) {
    const std::string mark = platform::Utf8ToSjis("[MSGBOX] " + caption + ", ");
    std::string text;
    const bool logged = WaitUntil([&] {
      const std::string log = Log();
      const size_t at = log.find(mark);
      if (at == std::string::npos) return false;
      text = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
      while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
      text = platform::SjisToUtf8(text);
      return true;
    });
    EXPECT_TRUE(logged) << step << ": no box \"" << caption << "\"";
    const uintptr_t box = NewWindow(before, "AfxWnd");
    EXPECT_NE(box, 0u) << step << ": the box's window";
    if (!logged || !box) return text;
    Picture(step + "_box");
    Click(box, kBoxOkX, kBoxOkY);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(box)); })) << step << ": the box stayed";
    EXPECT_TRUE(Settle()) << step;
    return text;
  }

  // Closes the screen as the desktop's close box does (through the system
  // command), so that it covers no part of the main window any more: its
  // window goes.
  bool Close(uintptr_t screen, const std::string& step) {
    const HWND window = reinterpret_cast<HWND>(screen);
    if (!PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0)) return false;
    const bool gone = WaitUntil([&] { return !IsWindow(window); });
    EXPECT_TRUE(gone) << step << ": the screen stayed after its close";
    return gone && Settle();
  }

  Server& server() { return *server_; }

  // File > Quit: the program ends, with 0, and leaves no crash report.
  void Quit() {
    ASSERT_TRUE(ChooseFromMenu(kMenuFile, 5, "quit"));
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    ASSERT_TRUE(ended) << "the program did not end after its quit";
    ended_ = true;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(qntest::ExitCodeBesidesTheLeakCheckersOwnFault(WEXITSTATUS(status), Output()), 0) << "the exit code";
    EXPECT_NE(Log().find("client end."), std::string::npos) << "the log's end line";
    for (const auto& entry : fs::recursive_directory_iterator(Installation())) {
      std::string file = entry.path().filename().string();
      std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_FALSE(file == "crashdumps" || file.ends_with(".dmp")) << entry.path();
    }
  }

  // The program's daily logs (the general log of each day of the run).
  std::string Log() const {
    std::string all;
    const fs::path logs = Installation() / "logs";
    if (!fs::is_directory(logs)) return all;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(logs))
      if (entry.path().extension() == ".log" && entry.path().stem().string().find('_') == std::string::npos)
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) all += ReadFile(file);
    return all;
  }
  std::string Output() const { return ReadFile(root_ / "output.txt"); }

  // A picture of the whole screen (on the X screen only).
  void Picture(const std::string& step) {
    if (!xscreen_) return;
    const fs::path file = pictures_ / (std::to_string(++pictureCount_) + "_" + step + ".png");
    const std::string display = ReadFile(root_ / "x.display");
    ASSERT_FALSE(display.empty()) << step;
    std::vector<std::string> env = Environment();
    env.push_back("DISPLAY=" + display);
    pid_t pid = -1;
    std::vector<std::string> args{"/usr/bin/import", "-window", "root", file.string()};
    ASSERT_TRUE(Spawn(args, env, -1, -1, &pid)) << step;
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(file)) << step << ": the picture";
  }

 private:
  // This process's environment without the test programs' unattended
  // message boxes: the program shows its boxes as to a user.
  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QN_UNATTENDED_MESSAGE_BOXES=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
      env.push_back(entry);
    }
    if (!xscreen_) env.push_back("QT_QPA_PLATFORM=offscreen");
    if (xscreen_) qntest::JudgeLeaksOnXScreen(env, root_);
    return env;
  }

  static bool Spawn(std::vector<std::string> args, std::vector<std::string> env, int input, int output, pid_t* pid) {
    return qntest::SpawnInGroup(std::move(args), std::move(env), input, output, pid);
  }

  // The program as scripts/run starts it, logging in as the demo user with
  // the password on standard input; its output (standard output and error)
  // goes to a file.
  void Launch(const fs::path& authority) {
    std::vector<std::string> env = Environment();
    env.push_back("QN_EXTRA_CA_FILE=" + authority.string());
    const std::string program = (Installation() / "VelmorFX_Navigator").string();
    std::vector<std::string> args{program, "|demo0001||"};
    // The display the X server chose is written where the pictures find it.
    qntest::OwnXScreen screen(root_ / "x.display");
    if (xscreen_) args = screen.Command(args);
    ASSERT_EQ(fxtest::StartWithPassword(args, env, root_ / "output.txt", kPassword, &pid_), "");
    if (xscreen_) {
      ASSERT_EQ(screen.Start(pid_, kWait), "") << "the X screen";
    }
  }

  std::string name_;
  bool xscreen_;
  fs::path root_, pictures_;
  std::unique_ptr<Server> server_;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string market_;
  HWND frame_ = nullptr;
  int pictureCount_ = 0;
};

struct Display {
  const char* name;
  bool xscreen;
};

class FxUserPath : public ::testing::TestWithParam<Display> {};

// The order lines of tradepeer's book ("ORDER <number> <code> <account>
// <symbol> <side> <quantity> <price> <status> ...").
std::vector<std::string> BookedOrders(Server& server) { return server.Ask("dump orders"); }

// A menu item, the screen it opens (its title) and the request that screen
// sends.
struct MenuScreen {
  const char* step;
  int bar, row;
  const char* title;
  const char* request;
};

// Where the alarm pop-up came to rest, as the program's log tells it (the
// first time after `from` in the log): the pop-up's window rectangle and
// the area it rose in, the MDI client's or the desktop's work area.
struct PopupPlacement {
  bool read = false, inMdiClient = false;
  RECT in{}, area{};
  std::string line;
};
PopupPlacement WaitForPlacement(FxSession& user, size_t from) {
  const std::string placed = "notice pop-up in at ";
  PopupPlacement p;
  user.WaitUntil([&] {
    const std::string log = user.Log();
    const size_t at = log.find(placed, from);
    if (at == std::string::npos) return false;
    p.line = log.substr(at + placed.size(), log.find('\n', at) - at - placed.size());
    return true;
  });
  p.inMdiClient = p.line.find(" of the MDI client ") != std::string::npos;
  p.read = std::sscanf(p.line.c_str(), "(%d,%d)-(%d,%d) of the %*[A-Za-z ](%d,%d)-(%d,%d)", &p.in.left, &p.in.top,
                       &p.in.right, &p.in.bottom, &p.area.left, &p.area.top, &p.area.right, &p.area.bottom) == 8;
  return p;
}

// Each screen opened by its item and closed again.
void OpenEach(FxSession& user, std::initializer_list<MenuScreen> screens) {
  for (const MenuScreen& m : screens) {
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(m.bar, m.row, m.step));
    const uintptr_t screen = user.Opened(before, m.title, m.request, m.step);
    ASSERT_NE(screen, 0u) << m.step;
    ASSERT_TRUE(user.Close(screen, m.step));
  }
}

// The 自動売買 menu opens the automatic trading launcher, whose button opens
// the automatic trading screen: the screen logs its own trading session in
// as it opens (the password from the login, not from a field), and closing
// it logs that session out.
void OpenTheTradingScreen(FxSession& user, const std::string& step) {
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuAuto, 0, step + "_launcher"));
  const uintptr_t launcher = user.Opened(before, "自動売買", nullptr, step + "_launcher");
  ASSERT_NE(launcher, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(launcher, kLauncherTradingX, kLauncherTradingY));
  const uintptr_t trading = user.Opened(before, "全自動取引画面", "RECV 8610 ", step + "_screen");
  ASSERT_NE(trading, 0u);
  EXPECT_NE(user.server().WaitFor("ATLOGIN demo0001 ok"), "") << "its own trading session:\n"
                                                               << user.server().Transcript();
  ASSERT_TRUE(user.Settle());
  user.Picture(step + "_screen");
  ASSERT_TRUE(user.Close(trading, step + "_screen"));
  EXPECT_NE(user.server().WaitFor("ATLOGOUT known"), "") << "closing logs the session out";
  ASSERT_TRUE(user.Close(launcher, step + "_launcher"));
}

// The charts of a multi-chart set or of a saved chart file, in the file's
// order: each chart's pair and period ("EUR/USD 5"), as its base record
// holds them.
std::vector<std::string> ChartsIn(const std::string& file) {
  auto attribute = [&](size_t from, size_t to, const std::string& name) {
    const size_t at = file.find(name + "\t=\"", from);
    if (at == std::string::npos || at > to) return std::string("?");
    const size_t value = at + name.size() + 3;
    return file.substr(value, file.find('"', value) - value);
  };
  std::vector<std::string> charts;
  for (size_t at = file.find("save-key\t=\"base\""); at != std::string::npos;
       at = file.find("save-key\t=\"base\"", at + 1)) {
    const size_t end = file.find("/>", at);
    charts.push_back(attribute(at, end, "symbol-code") + " " + attribute(at, end, "time-type"));
  }
  return charts;
}

// The set's selected tab ("save-select").
std::string SelectedIn(const std::string& set) {
  const std::string key = "save-select\t=\"";
  const size_t at = set.find(key);
  if (at == std::string::npos) return "?";
  return set.substr(at + key.size(), set.find('"', at + key.size()) - at - key.size());
}

// The names of the saved charts in the user's chart folder.
std::set<std::string> SavedChartFiles(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The multi-chart screen of the chart menu as a new user tries it. A first
// start shows one tab of the first pair; two tabs are added, each on
// another pair typed into its pair field and with another period, and the
// set is saved with the button. Closed and opened again the same tabs come
// back; one more tab added and the screen closed without the button, the
// four tabs come back. Then the program is quit and started again on the
// same installation: the same four tabs with their pairs and periods come
// back. There a chart is saved under a name (its file in the user's chart
// folder), renamed in the list (the file follows), loaded into the first
// tab and deleted after the question (the file goes); the set the screen
// writes as it closes holds the loaded chart in the first tab and the
// other tabs as they were.
void TryTheMultiChartScreen(FxSession& user) {
  std::set<uintptr_t> before;
  auto open = [&](const std::string& step) {
    before = user.Shown();
    EXPECT_TRUE(user.ChooseFromMenu(kMenuChart, 1, step));
    return user.Opened(before, "マルチチャート", nullptr, step);
  };
  auto click = [&](uintptr_t window, int x, int y) { return user.Click(window, x, y) && user.Settle(window); };
  // A click that closes the window: it goes.
  auto closedBy = [&](uintptr_t window, int x, int y) {
    return user.Click(window, x, y) && user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(window)); });
  };
  fs::path folder;  // the user's folder, where the set is
  auto set = [&] {
    if (folder.empty())
      for (const auto& entry : fs::recursive_directory_iterator(user.Installation() / "usr"))
        if (entry.path().filename() == "FXMultiChart.sav") folder = entry.path().parent_path().parent_path();
    return folder.empty() ? std::string() : ReadFile(folder / "mchart" / "FXMultiChart.sav");
  };
  const std::vector<std::string> saved{"USD/JPY 1", "EUR/USD 5", "GBP/JPY 3"};
  uintptr_t multi = open("multichart");
  ASSERT_NE(multi, 0u);
  // A click beside the buttons makes the new screen the active one (a
  // first click in a window that is not active only activates it).
  ASSERT_TRUE(click(multi, kToolRowEmptyX, kToolRowY));
  for (const auto& [pair, period] : {std::pair{"EUR/USD", "5"}, std::pair{"GBP/JPY", "3"}}) {
    // The new tab's pair typed over the first pair, its period over 1.
    ASSERT_TRUE(click(multi, kNewTabX, kToolRowY));
    ASSERT_TRUE(click(multi, kPagePairX, kPageInputY));
    ASSERT_TRUE(user.Key(multi, kKeyEnd));
    for (size_t i = 0; i < std::strlen("USD/JPY"); ++i) ASSERT_TRUE(user.Key(multi, kKeyBack));
    ASSERT_TRUE(user.Type(multi, pair));
    ASSERT_TRUE(user.DoubleClick(multi, kPagePeriodX, kPageInputY));
    ASSERT_TRUE(user.Type(multi, period));
    ASSERT_TRUE(user.Settle());
    user.Picture(std::string("multichart_") + pair[0] + pair[1] + pair[2]);
  }
  ASSERT_TRUE(click(multi, kSaveTabsX, kToolRowY));
  EXPECT_TRUE(user.WaitUntil([&] { return ChartsIn(set()) == saved; })) << "the saved set:\n" << set();
  user.Picture("multichart_saved");
  EXPECT_EQ(SelectedIn(set()), "2");
  ASSERT_TRUE(user.Close(multi, "multichart"));
  multi = open("multichart_again");
  ASSERT_NE(multi, 0u);
  for (const int x : {kToolRowEmptyX, kNewTabX}) ASSERT_TRUE(click(multi, x, kToolRowY));
  ASSERT_TRUE(user.Close(multi, "multichart_again"));
  std::vector<std::string> four = saved;
  four.push_back("USD/JPY 1");
  EXPECT_EQ(ChartsIn(set()), four) << "the set written as the screen closed";
  multi = open("multichart_closed");
  ASSERT_NE(multi, 0u);
  ASSERT_TRUE(user.Close(multi, "multichart_closed"));
  EXPECT_EQ(ChartsIn(set()), four) << "the reopened screen had the same tabs";

  // The next start of the program.
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  ASSERT_NO_FATAL_FAILURE(user.Restart());
  multi = open("multichart_restarted");
  ASSERT_NE(multi, 0u);
  ASSERT_TRUE(click(multi, kToolRowEmptyX, kToolRowY));
  // The third tab, GBP/JPY in days, saved under a name.
  ASSERT_TRUE(click(multi, kFirstTabX + 2 * kTabWidth, kTabY));
  user.Picture("multichart_restarted_third_tab");
  const fs::path charts = folder / "cef";
  // The save or load list opened by the page's button.
  auto openList = [&](int x, const char* title, const std::string& step) {
    before = user.Shown();
    EXPECT_TRUE(user.Click(multi, x, kChartToolY)) << step;
    return user.Opened(before, title, nullptr, step);
  };
  // The files of the user's chart folder once they are `expected`.
  auto files = [&](const std::set<std::string>& expected) {
    const bool came = user.WaitUntil([&] { return SavedChartFiles(charts) == expected; });
    if (!came) ADD_FAILURE() << SavedChartFiles(charts).size() << " files in " << charts;
    return came;
  };
  uintptr_t list = openList(kChartSaveX, "チャートの保存", "chart_save_list");
  ASSERT_NE(list, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(list, kListNewX, kListButtonY));
  const uintptr_t name = user.Opened(before, "名前を付けて保存", nullptr, "chart_new_name");
  ASSERT_NE(name, 0u);
  ASSERT_TRUE(user.Click(name, kNameX, kNameY));
  ASSERT_TRUE(user.Type(name, "Morning"));
  ASSERT_TRUE(user.Settle(name));
  user.Picture("chart_named");
  ASSERT_TRUE(closedBy(name, kNameOkX, kNameOkY)) << "the name's dialog stayed";
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_saved_listed");
  EXPECT_TRUE(files({"Morning.psf"})) << "saved under the name";
  EXPECT_EQ(ChartsIn(ReadFile(charts / "Morning.psf")), std::vector<std::string>{"GBP/JPY 3"});
  // Renamed in place: the row picked, F2, the new name typed over the old
  // one and Enter.
  ASSERT_TRUE(click(list, kListRowX, kListFirstRowY));
  ASSERT_TRUE(user.Key(list, kKeyF2));
  ASSERT_TRUE(user.Type(list, "Evening"));
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_renaming");
  ASSERT_TRUE(user.Key(list, kKeyReturn));
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_renamed");
  EXPECT_TRUE(files({"Evening.psf"})) << "the file follows the rename";
  ASSERT_TRUE(closedBy(list, kListCloseX, kListButtonY)) << "the save list stayed";
  ASSERT_TRUE(user.Settle());
  // Loaded into the first tab.
  ASSERT_TRUE(click(multi, kFirstTabX, kTabY));
  list = openList(kChartLoadX, "チャートの読込", "chart_load_list");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(click(list, kListRowX, kListFirstRowY));
  ASSERT_TRUE(closedBy(list, kListLoadX, kListButtonY)) << "the load list stayed";
  ASSERT_TRUE(user.Settle());
  user.Picture("chart_loaded");
  EXPECT_TRUE(files({"Evening.psf"})) << "a load keeps the file";
  // Deleted after the question, answered yes.
  list = openList(kChartLoadX, "チャートの読込", "chart_delete_list");
  ASSERT_NE(list, 0u);
  ASSERT_TRUE(click(list, kListRowX, kListFirstRowY));
  before = user.Shown();
  ASSERT_TRUE(user.Click(list, kListDeleteX, kListButtonY));
  const uintptr_t question = user.NewWindow(before, "AfxWnd");
  ASSERT_NE(question, 0u) << "the delete question";
  ASSERT_TRUE(user.Settle(question));
  user.Picture("chart_delete_question");
  ASSERT_TRUE(closedBy(question, kBoxYesX, kBoxOkY)) << "the question stayed";
  ASSERT_TRUE(user.Settle(list));
  user.Picture("chart_deleted");
  EXPECT_TRUE(files({})) << "the file is deleted";
  ASSERT_TRUE(closedBy(list, kListCloseX, kListButtonY)) << "the load list stayed";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Close(multi, "multichart_restarted"));
  four[0] = "GBP/JPY 3";
  EXPECT_EQ(ChartsIn(set()), four) << "the restored tabs with the loaded chart first:\n" << set();
  EXPECT_EQ(SelectedIn(set()), "0");
}

}  // namespace

TEST_P(FxUserPath, OpensEachScreenPlacesAnOrderAndQuitsCleanly) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  user.Picture("start");
  uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());

  // The order bar's button opens the new order screen, which asks for the
  // rate of its pair.
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(before, "新規注文", "RECV 2704 ", "new_order_bar");
  ASSERT_NE(order, 0u);

  // A limit order typed in and confirmed: the server checks it, the
  // confirmation shows it, its order button sends it, and the completion
  // box says it was taken.
  ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(order, "150.00"));
  before = user.Shown();
  ASSERT_TRUE(user.Click(order, kConfirmX, kConfirmY));
  ASSERT_NE(user.server().WaitFor("RECV 8161 "), "") << "the order's check";
  const uintptr_t confirm = user.Opened(before, "注文確認", nullptr, "order_confirmation");
  ASSERT_NE(confirm, 0u);
  // The confirmation runs modally: the main window under it takes no
  // click, so neither its menu nor its order bar's button opens anything.
  before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kMenuInfo, kMenuBarY));
  ASSERT_TRUE(user.Click(frame, kBarNewOrderX, kBarNewOrderY));
  ASSERT_TRUE(user.Settle(confirm));
  EXPECT_EQ(user.Shown(), before) << "a click on the main window under the modal confirmation opened a window";
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", "order_done"), "注文を受け付けました。");
  user.Picture("order_placed");
  const std::vector<std::string> booked = BookedOrders(user.server());
  ASSERT_EQ(booked.size(), 1u) << "the book holds the order once:\n" << user.server().Transcript();
  EXPECT_EQ(booked[0].rfind("ORDER ", 0), 0u) << booked[0];
  EXPECT_NE(booked[0].find(" USD/JPY 1 "), std::string::npos) << booked[0];
  EXPECT_NE(booked[0].find(" 150.00 WORKING "), std::string::npos) << booked[0];
  ASSERT_TRUE(user.Close(order, "new_order_bar"));

  // The menus' screens, each opened by its item and closed again: the
  // order menu's new order screen, the inquiry menu's order, position and
  // execution lists, each with the query of its list, and the tool menu's
  // settings screen; the information menu's news screen (its body view is
  // a web page: not under the sanitizers, where the web engine does not
  // run).
  ASSERT_NO_FATAL_FAILURE(OpenEach(user, {{"new_order_menu", kMenuOrder, 0, "新規注文", "RECV 2704 "},
                                          {"order_list", kMenuInquiry, 0, "注文照会", "RECV 8361 "},
                                          {"position_list", kMenuInquiry, 1, "建玉照会", "RECV 8365 "},
                                          {"execution_list", kMenuInquiry, 2, "約定照会", "RECV 8363 "},
                                          {"settings", kMenuTool, 1, "環境設定", nullptr}}));
  if (!qntest::kUnderSanitizers) {
    // The news screen's query lists the day's news.
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoNews, "news"));
    const uintptr_t news = user.Opened(before, "ニュース", nullptr, "news");
    ASSERT_NE(news, 0u);
    EXPECT_NE(user.server().WaitFor("RECV 7511 "), "") << "the screen registers for pushed news";
    ASSERT_TRUE(user.Click(news, kNewsQueryX, kNewsQueryY));
    EXPECT_NE(user.server().WaitFor("RECV 5110 "), "") << "the news list is asked for";
    ASSERT_TRUE(user.Settle());
    user.Picture("news_list");
    // A pushed news item joins the list.
    user.server().Ask("push notice news 1 2 N9 Year-end special edition");
    ASSERT_TRUE(user.Settle());
    user.Picture("news_pushed");
    // A double click on the first item asks for its body, which comes in
    // two pages.
    ASSERT_TRUE(user.DoubleClick(news, kNewsRowX, kNewsFirstRowY));
    EXPECT_NE(user.server().WaitFor("RECV 5111 "), "") << "the first item's body is asked for";
    ASSERT_TRUE(user.Settle());
    user.Picture("news_body");
    ASSERT_TRUE(user.Close(news, "news"));
  }

  if (!qntest::kUnderSanitizers) {
    // The information menu's notice screens (a body view each): "お知らせ"
    // opens the customer's messages, to which the login's unread notice
    // points, then the system notices and the market information. Each
    // asks for its list, and a notice pushed by the server joins it; the
    // menu opens another screen beside it.
    struct NoticeScreen {
      const char* step;
      int row;
      const char* title;
      const char* registration;  // of the pushed notices (the customer's are the alarm part's too)
      int queryX;
      const char* list;
      const char* push;
      const char* received;  // the client's log line of its arrival
    };
    const NoticeScreen notices[] = {
        {"notices_customer", kInfoNotices, "お客様へのお知らせ", "RECV 7514 ", kNoticeQueryX, "RECV 5130 ",
         "push notice usr 1 C9 年末のお取引報告書", "[RECV] TR(7514)"},
        {"notices_system", kInfoSystem, "システム通知", "RECV 7513 ", kNoticeQueryX, "RECV 5120 ",
         "push notice sys 1 S9 2 新年の取引開始時刻のお知らせ", "[RECV] TR(7513)"},
        {"notices_market", kInfoMarket, "マーケット情報", "RECV 7515 ", kMarketQueryX, "RECV 5140 ",
         "push notice mkt 1 K9 経済指標 来週の主要指標", "[RECV] TR(7515)"},
    };
    for (const NoticeScreen& n : notices) {
      before = user.Shown();
      ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, n.row, n.step));
      const uintptr_t screen = user.Opened(before, n.title, nullptr, n.step);
      ASSERT_NE(screen, 0u) << n.step;
      EXPECT_TRUE(user.server().Seen(n.registration)) << n.step << ": the registration for pushed notices";
      ASSERT_TRUE(user.Click(screen, n.queryX, kNoticeQueryY));
      EXPECT_NE(user.server().WaitFor(n.list), "") << n.step << ": the list is asked for";
      ASSERT_TRUE(user.Settle());
      user.Picture(std::string(n.step) + "_list");
      const size_t logged = user.Log().size();
      user.server().Ask(n.push);
      EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find(n.received, logged) != std::string::npos; }))
          << n.step << ": the pushed notice came";
      if (n.row == kInfoNotices) {
        // A new message to the customer is an inform notice as well: its
        // sound plays and its pop-up comes.
        EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("inform.wav playing", logged) != std::string::npos; }))
            << "the inform notice's sound";
      }
      ASSERT_TRUE(user.Settle());
      user.Picture(std::string(n.step) + "_pushed");
      // Open beside the main window, the screen leaves its menu to the
      // user: the rate list opens from it while the screen stays open.
      const std::string beside = std::string(n.step) + "_rates_beside";
      before = user.Shown();
      ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, beside));
      const uintptr_t rates = user.Opened(before, "レート一覧", nullptr, beside);
      ASSERT_NE(rates, 0u) << beside;
      EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(screen))) << beside << ": the notice screen stays open";
      ASSERT_TRUE(user.Close(rates, beside));
      ASSERT_TRUE(user.Close(screen, n.step));
    }
    // The order bar's "お知らせ" button opens the customer's messages too.
    before = user.Shown();
    ASSERT_TRUE(user.Click(frame, kBarNoticeX, kBarNewOrderY));
    const uintptr_t messages = user.Opened(before, "お客様へのお知らせ", nullptr, "notices_bar");
    ASSERT_NE(messages, 0u);
    ASSERT_TRUE(user.Close(messages, "notices_bar"));
  }

  // The account alarms reach the user whatever screens are open: the main
  // screen's alarm part registers for them at the start. An alarm pushed
  // by the trading server plays its sound and slides its pop-up up in the
  // main window's screen area (the MDI client), its right edge on the
  // area's right edge, until its bottom meets the area's bottom; the event
  // list opened then lists it.
  // (The customer's new message above came as an inform notice too, and
  // its pop-up may still be open: the alarm's reuses it.)
  EXPECT_TRUE(user.server().Seen("RECV 7516 ")) << "the main screen registers for account alarms";
  const size_t logged = user.Log().size();
  user.server().Ask("push notice alarm 4");
  const PopupPlacement mdi = WaitForPlacement(user, logged);
  ASSERT_TRUE(mdi.read) << "the pop-up slid in: " << mdi.line;
  EXPECT_TRUE(mdi.inMdiClient) << mdi.line;
  EXPECT_EQ(mdi.in.right, mdi.area.right) << "the right edges meet: " << mdi.line;
  EXPECT_EQ(mdi.in.bottom, mdi.area.bottom) << "the bottom edges meet: " << mdi.line;
  EXPECT_NE(user.Log().find("loss-cut.wav playing", logged), std::string::npos) << "the loss-cut sound";
  const uintptr_t popup = reinterpret_cast<uintptr_t>(FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str()));
  EXPECT_NE(popup, 0u) << "the alarm's pop-up";
  EXPECT_TRUE(popup && IsWindowVisible(reinterpret_cast<HWND>(popup)));
  ASSERT_TRUE(user.Settle());
  user.Picture("alarm_popup");
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoEvents, "events"));
  const uintptr_t events = user.Opened(before, "イベント一覧", nullptr, "events");
  ASSERT_NE(events, 0u);
  ASSERT_TRUE(user.Close(events, "events"));
  if (popup) {
    ASSERT_TRUE(user.Close(popup, "alarm_popup"));
  }

  // In single-window mode an alarm's pop-up rises in the desktop's work
  // area instead, in its bottom-right corner; then back to the window mode.
  ASSERT_TRUE(user.Click(frame, kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  const size_t beforeSingle = user.Log().size();
  user.server().Ask("push notice alarm 3");
  const PopupPlacement single = WaitForPlacement(user, beforeSingle);
  ASSERT_TRUE(single.read) << "the pop-up slid in: " << single.line;
  EXPECT_FALSE(single.inMdiClient) << single.line;
  EXPECT_EQ(single.in.right, single.area.right) << "the right edges meet: " << single.line;
  EXPECT_EQ(single.in.bottom, single.area.bottom) << "the bottom edges meet: " << single.line;
  EXPECT_NE(user.Log().find("alert.wav playing", beforeSingle), std::string::npos) << "the alert's sound";
  ASSERT_TRUE(user.Settle());
  user.Picture("alarm_popup_single_window");
  if (const HWND alert = FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str())) {
    ASSERT_TRUE(user.Close(reinterpret_cast<uintptr_t>(alert), "alarm_popup_single_window"));
  }
  ASSERT_TRUE(user.Click(frame, kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());

  // The information menu's news ticker asks for the day's news and slides
  // the newest headline in.
  before = user.Shown();
  const size_t beforeTicker = user.Log().size();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoTicker, "ticker"));
  const uintptr_t ticker = user.Opened(before, "ニュースティッカー", "RECV 5110 ", "ticker");
  ASSERT_NE(ticker, 0u);
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("[RECV] TR(5110)", beforeTicker) != std::string::npos; }))
      << "the ticker's list comes";
  ASSERT_TRUE(user.Settle());
  user.Picture("ticker_headlines");
  ASSERT_TRUE(user.Close(ticker, "ticker"));

  // The information menu's rate list lists the pairs; a click on the first
  // pair opens its chart.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "rate_list"));
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  ASSERT_NE(rates, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(rates, kFirstPairX, kFirstPairY));
  const uintptr_t chart = user.Opened(before, "チャート", nullptr, "chart");
  ASSERT_NE(chart, 0u);
  ASSERT_TRUE(user.Close(chart, "chart"));
  ASSERT_TRUE(user.Close(rates, "rate_list"));

  // The chart menu's multi-chart screen as a new user tries it, over a
  // restart of the program.
  ASSERT_NO_FATAL_FAILURE(TryTheMultiChartScreen(user));
  frame = reinterpret_cast<uintptr_t>(user.Frame());

  // The tool menu's Excel link screen; and the running program's rates
  // service, which a spreadsheet (ddeclient) reaches: its conversation asks
  // the pair's quote and registers it (the service's 32-byte requests), and
  // a pushed rate comes to its advise link.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 5, "excel_link"));
  const uintptr_t link = user.Opened(before, "Excelリンク", nullptr, "excel_link");
  ASSERT_NE(link, 0u);
  {
    qntest::PeerProcess sheet("ddeclient", kWait);
    ASSERT_EQ(sheet.NextLine(), "ready");
    sheet.Command("connect LXSED 3USD/JPY");
    ASSERT_EQ(sheet.NextLine(), "connected");
    std::string registered;
    do registered = user.server().WaitFor("RECV 7456 ");
    while (!registered.empty() && !registered.ends_with(" 32"));
    ASSERT_NE(registered, "") << "the service's registration";
    ASSERT_NE(user.server().WaitFor("SEND 7456 "), "");
    sheet.Command("advise BID");
    ASSERT_EQ(sheet.NextLine(), "advise ok");
    user.server().Ask("push rate 3 USD/JPY 155.555 155.559");
    std::string advised;
    do advised = sheet.NextLine();
    while (!advised.empty() && advised != "advise 3USD/JPY BID 155.555");
    EXPECT_EQ(advised, "advise 3USD/JPY BID 155.555");
  }
  ASSERT_TRUE(user.Close(link, "excel_link"));

  // The file menu's screen groups: the open screens saved under a typed
  // name, which the open screen then lists.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 0, "group_save"));
  const uintptr_t save = user.Opened(before, "画面グループの保存", nullptr, "group_save");
  ASSERT_NE(save, 0u);
  ASSERT_TRUE(user.Click(save, kGroupNameX, kGroupNameY));
  ASSERT_TRUE(user.Type(save, "Morning"));
  ASSERT_TRUE(user.Settle());
  user.Picture("group_save_named");
  before = user.Shown();
  ASSERT_TRUE(user.Click(save, kGroupSaveX, kGroupSaveY));
  EXPECT_EQ(user.AnswerBox(before, "グループ保存", "group_saved"), "グループ「Morning」を保存しました。");
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(save)); })) << "1120 closes after the save";
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 1, "group_open"));
  const uintptr_t open = user.Opened(before, "画面グループの読込", nullptr, "group_open");
  ASSERT_NE(open, 0u);
  ASSERT_TRUE(user.Close(open, "group_open"));

  // The tool menu's trade options open on the user's options.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 4, "trade_options"));
  const uintptr_t options = user.Opened(before, "取引設定", nullptr, "trade_options");
  ASSERT_NE(options, 0u);
  ASSERT_TRUE(user.Close(options, "trade_options"));

  // The tool menu's shown-pair settings open on the pairs of the master
  // and the shown list.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 2, "symbol_settings"));
  const uintptr_t symbols = user.Opened(before, "銘柄設定", nullptr, "symbol_settings");
  ASSERT_NE(symbols, 0u);
  // A pair already shown is refused with its message; the second shown
  // pair moved up stays chosen. Nothing is applied.
  ASSERT_TRUE(user.Click(symbols, kAllFirstPairX, kFirstPairRowY));
  ASSERT_TRUE(user.Click(symbols, kInsertX, kInsertY));
  ASSERT_TRUE(user.Settle());
  user.Picture("symbol_settings_refused");
  ASSERT_TRUE(user.Click(symbols, kShownPairX, kFirstPairRowY + kPairRowHeight));
  ASSERT_TRUE(user.Click(symbols, kUpX, kUpY));
  ASSERT_TRUE(user.Settle());
  user.Picture("symbol_settings_moved");
  ASSERT_TRUE(user.Close(symbols, "symbol_settings"));

  // The black skin and back: every screen takes the look of the chosen
  // style sheet.
  ASSERT_TRUE(user.Click(frame, kSkinBlackX, kSkinY));
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("gdi\\black.xml)") != std::string::npos; }))
      << "the black sheet loaded";
  EXPECT_TRUE(user.Settle());
  user.Picture("skin_black");
  const size_t blackLogged = user.Log().size();
  ASSERT_TRUE(user.Click(frame, kSkinStandardX, kSkinY));
  EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("gdi\\standard.xml)", blackLogged) != std::string::npos; }))
      << "the standard sheet loaded again";
  EXPECT_TRUE(user.Settle());
  user.Picture("skin_standard");

  EXPECT_EQ(BookedOrders(user.server()).size(), 1u) << "no screen sent the order again";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The file menu's print command with the rate list open: its preview
// opens on the picture of the whole main window (the multi-window mode's
// first choice), and the option list's second choice shows the rate list,
// the active screen; then the same with the news screen showing a body and
// with the chart screen, whose body view and chart draw themselves into
// the picture.
TEST_P(FxUserPath, PrintsTheActiveScreen) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("print_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  // File > 印刷 with the active screen chosen in the preview's option list;
  // the preview is closed after its picture.
  auto previewActive = [&](const std::string& step) {
    std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 4, step));
    const uintptr_t preview = user.Opened(shown, "印刷プレビュー", nullptr, step);
    ASSERT_NE(preview, 0u);
    shown = user.Shown("ListBox");
    ASSERT_TRUE(user.Click(preview, kPrintOptionX, kPrintOptionY));
    const uintptr_t options = user.NewWindow(shown, "ListBox");
    ASSERT_NE(options, 0u) << step << ": the option list drops down";
    ASSERT_TRUE(user.Click(options, kPrintOptionItemX, kSecondOptionY));
    EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(options)); })) << step << ": the list closes";
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_active_screen");
    ASSERT_TRUE(user.Close(preview, step));
  };
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "rate_list"));
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  ASSERT_NE(rates, 0u);
  ASSERT_NO_FATAL_FAILURE(previewActive("print_preview"));
  ASSERT_TRUE(user.Close(rates, "rate_list"));
  if (!qntest::kUnderSanitizers) {
    // The news screen showing a two-page body: the body view draws its page
    // into the preview's picture of the screen through its print handler.
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoNews, "print_news"));
    const uintptr_t news = user.Opened(before, "ニュース", "RECV 7511 ", "print_news");
    ASSERT_NE(news, 0u);
    ASSERT_TRUE(user.Click(news, kNewsQueryX, kNewsQueryY));
    EXPECT_NE(user.server().WaitFor("RECV 5110 "), "") << "the news list is asked for";
    ASSERT_TRUE(user.Settle());
    ASSERT_TRUE(user.DoubleClick(news, kNewsRowX, kNewsFirstRowY));
    EXPECT_NE(user.server().WaitFor("RECV 5111 "), "") << "the first item's body is asked for";
    ASSERT_TRUE(user.Settle());
    user.Picture("print_news_body");
    ASSERT_NO_FATAL_FAILURE(previewActive("print_news_preview"));
    ASSERT_TRUE(user.Close(news, "print_news"));
  }
  // The chart screen: its chart draws itself into the preview's picture.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 0, "print_chart"));
  const uintptr_t chart = user.Opened(before, "チャート", nullptr, "print_chart");
  ASSERT_NE(chart, 0u);
  ASSERT_NO_FATAL_FAILURE(previewActive("print_chart_preview"));
  ASSERT_TRUE(user.Close(chart, "print_chart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// My Menu on the main window's left: the rate list, the active screen,
// added to the shown group by the bar's add command becomes a button with
// its icon, which opens the rate list again once it was closed; the bar
// keeps the button in the user's configuration when the program ends.
TEST_P(FxUserPath, MyMenuAddsTheActiveScreenAndOpensIt) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("mymenu_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  user.Picture("mymenu_start");
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "rate_list"));
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  ASSERT_NE(rates, 0u);
  ASSERT_TRUE(user.Click(frame, kMyMenuAddX, kMyMenuAddY));
  ASSERT_TRUE(user.Settle());
  user.Picture("mymenu_added");
  ASSERT_TRUE(user.Close(rates, "rate_list"));
  user.Picture("mymenu_button");
  before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kMyMenuFirstX, kMyMenuFirstY));
  const uintptr_t again = user.Opened(before, "レート一覧", "RECV 2720 ", "mymenu_rate_list");
  ASSERT_NE(again, 0u);
  ASSERT_TRUE(user.Close(again, "mymenu_rate_list"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  const std::string kept = ReadFile(user.Installation() / "usr" / "usrcfg.cfg");
  EXPECT_NE(kept.find("GP01_00_FILE"), std::string::npos) << "the button's keys are kept";
  EXPECT_NE(kept.find("FXF4120.zsx"), std::string::npos);
}

// In single-window mode My Menu floats in a window of its own below the
// main window, and the screens it takes stay open beside it. The rate
// list's caption handle dragged onto it adds the rate list (its button
// opens it again once it was closed), the order list's adds a second
// button; the second button dragged onto the first swaps them (the first
// now opens the order list); each button dragged onto the trash can goes
// (the one after it moving up), and the bar keeps no button in the user's
// configuration. The offscreen
// display runs no drags, so this runs on the X screen.
TEST_P(FxUserPath, MyMenuTakesTheScreenDraggedOntoItAndLetsTheTrashCanTakeTheButton) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the offscreen display runs no drag and drop";
  if (!XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool to move a screen aside";
  FxSession user(std::string("mymenu_drag_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  const uintptr_t bar = user.NewWindow(before, nullptr);
  ASSERT_NE(bar, 0u) << "My Menu floats in a window of its own";
  user.Picture("mymenu_single_window");
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "rate_list"));
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  ASSERT_NE(rates, 0u);
  // The screen opens over the bar: the user moves it aside first.
  ASSERT_TRUE(user.MoveAside("レート一覧", kAsideX, kAsideY, "rate_list_aside"));
  user.Picture("rate_list_aside");
  ASSERT_TRUE(user.Drag(rates, kRatesMyMenuHandleX, kRatesMyMenuHandleY, bar, kFloatingPanelX, kFloatingPanelY));
  ASSERT_TRUE(user.Settle());
  user.Picture("mymenu_dragged");
  ASSERT_TRUE(user.Close(rates, "rate_list"));
  // A click on the bar's first button opens its screen (its title and
  // request), which is closed again.
  const auto firstOpens = [&](const char* title, const char* request, const std::string& step) {
    const std::set<uintptr_t> shown = user.Shown();
    if (!user.Click(bar, kFloatingPanelX, kFloatingPanelY)) return false;
    const uintptr_t screen = user.Opened(shown, title, request, step);
    return screen != 0 && user.Close(screen, step);
  };
  ASSERT_TRUE(firstOpens("レート一覧", "RECV 2720 ", "mymenu_rate_list")) << "the dragged screen's button opens it";
  // A second screen's handle adds the second button; dragged onto the
  // first, the two change places.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 0, "order_list"));
  const uintptr_t orders = user.Opened(before, "注文照会", "RECV 8361 ", "order_list");
  ASSERT_NE(orders, 0u);
  ASSERT_TRUE(user.MoveAside("注文照会", kAsideX, kAsideY, "order_list_aside"));
  ASSERT_TRUE(user.Drag(orders, kOrdersMyMenuHandleX, kRatesMyMenuHandleY, bar, kFloatingPanelX,
                        kFloatingPanelY + 2 * kFloatingButtonPitch));
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Close(orders, "order_list"));
  ASSERT_TRUE(user.Drag(bar, kFloatingPanelX, kFloatingPanelY + kFloatingButtonPitch, bar, kFloatingPanelX,
                        kFloatingPanelY));
  ASSERT_TRUE(user.Settle());
  user.Picture("mymenu_swapped");
  ASSERT_TRUE(firstOpens("注文照会", "RECV 8361 ", "mymenu_order_list")) << "the first button opens the order list";
  // The first onto the trash can: the second moves up into its place and
  // opens the rate list; then that one onto the trash can too.
  ASSERT_TRUE(user.Drag(bar, kFloatingPanelX, kFloatingPanelY, bar, kFloatingTrashX, kFloatingTrashY));
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(firstOpens("レート一覧", "RECV 2720 ", "mymenu_moved_up")) << "the button left moved up into the first place";
  // The program serves one drag at a time: a drag posted while the loop of
  // the one before is still unwinding is refused, which only a slow build
  // (the sanitizers') shows, as no hand drags that fast. So a drag the
  // trash can did not take is made again, at most twice more, before the
  // panel must be empty.
  bool emptied = false;
  for (int attempt = 0; attempt < 3 && !emptied; ++attempt) {
    // A refused drag may end as a click on the button: the screen it
    // opened is closed and the drag made again.
    const auto closeWhatOpened = [&](const std::set<uintptr_t>& ahead) {
      if (user.Shown() == ahead) return true;
      const uintptr_t left = user.Opened(ahead, "レート一覧", "RECV 2720 ", "mymenu_not_trashed");
      return left != 0 && user.Close(left, "mymenu_not_trashed");
    };
    before = user.Shown();
    ASSERT_TRUE(user.Drag(bar, kFloatingPanelX, kFloatingPanelY, bar, kFloatingTrashX, kFloatingTrashY));
    ASSERT_TRUE(user.Settle());
    user.Picture("mymenu_trashed");
    if (user.Shown() != before) {
      ASSERT_TRUE(closeWhatOpened(before));
      continue;
    }
    ASSERT_TRUE(user.Click(bar, kFloatingPanelX, kFloatingPanelY));
    ASSERT_TRUE(user.Settle());
    emptied = user.Shown() == before;
    if (!emptied) {
      ASSERT_TRUE(closeWhatOpened(before));
    }
  }
  EXPECT_TRUE(emptied) << "no button is left to open a screen";
  ASSERT_TRUE(user.Click(frame, kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  const std::string kept = ReadFile(user.Installation() / "usr" / "usrcfg.cfg");
  EXPECT_EQ(kept.find("GP01_00_FILE"), std::string::npos) << "no button is kept";
}

// The OTC broker's edition (the FX market 2, tradepeer's OTC broker): the
// menus' order, inquiry and rate items open the broker's own screens, each
// asking the broker's own transaction (the rates list registers all three
// real-time rates, the board's panels ask the snapshot 2809).
TEST_P(FxUserPath, TheOTCBrokersMenuItemsOpenItsScreens) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("otc_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  ASSERT_NO_FATAL_FAILURE(OpenEach(user, {{"otc_new_order", kMenuOrder, 0, "新規注文", "RECV 2807 "},
                                          {"otc_amend", kMenuOrder, 2, "注文照会", "RECV 8603 "},
                                          {"otc_order_list", kMenuInquiry, 0, "注文照会", "RECV 8603 "},
                                          {"otc_position_list", kMenuInquiry, 1, "建玉照会", "RECV 8604 "},
                                          {"otc_rate_list", kMenuInfo, 0, "レート一覧", "RECV 7436 "},
                                          {"otc_rate_board", kMenuInfo, 1, "レートパネル", "RECV 2809 "}}));
  ASSERT_NO_FATAL_FAILURE(OpenTheTradingScreen(user, "otc_autotrade"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's edition (the FX market 2, site code 7, tradepeer's
// VMOTC broker): the terms of use are accepted, the hash logon reaches the
// main window, and the menus open the broker's screens and the OTC market's
// rates board and list.
TEST_P(FxUserPath, TheVMOTCEditionAcceptsItsTermsLogsInAndOpensItsScreens) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("vmotc_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc"}, "7"));
  user.Picture("vmotc_main");
  // The order bar's button opens the broker's new order screen, as the
  // menu's item does: the screen asks for the broker's rate of its pair.
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(before, "新規注文", "RECV 2807 ", "vmotc_new_order_bar");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Close(order, "vmotc_new_order_bar"));
  ASSERT_NO_FATAL_FAILURE(OpenEach(user, {{"vmotc_new_order", kMenuOrder, 0, "新規注文", "RECV 2807 "},
                                          {"vmotc_order_list", kMenuInquiry, 0, "注文照会", "RECV 8805 "},
                                          {"vmotc_position_list", kMenuInquiry, 1, "建玉照会", "RECV 8802 "},
                                          {"vmotc_rate_list", kMenuInfo, 0, "レート一覧", "RECV 7436 "},
                                          {"vmotc_rate_board", kMenuInfo, 1, "レートパネル", "RECV 2809 "},
                                          {"vmotc_chart", kMenuChart, 0, "チャート", nullptr}}));
  {
    // A click on the rates list's first row opens the broker's new order
    // screen for that pair, as the order bar's button does.
    std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "vmotc_rate_list_row"));
    const uintptr_t list = user.Opened(shown, "レート一覧", "RECV 7436 ", "vmotc_rate_list_row");
    ASSERT_NE(list, 0u);
    shown = user.Shown();
    ASSERT_TRUE(user.Click(list, kRateListRowX, kRateListRowY));
    const uintptr_t rowOrder = user.Opened(shown, "新規注文", "RECV 2807 ", "vmotc_rate_list_order");
    ASSERT_NE(rowOrder, 0u);
    ASSERT_TRUE(user.Close(rowOrder, "vmotc_rate_list_order"));
    ASSERT_TRUE(user.Close(list, "vmotc_rate_list_row"));
  }
  // The hash logon's password is the login's: the automatic trading screen's
  // own session logs in with it.
  ASSERT_NO_FATAL_FAILURE(OpenTheTradingScreen(user, "vmotc_autotrade"));
  // The hash logon's session is served as a login's: the lists are answered,
  // not refused.
  EXPECT_TRUE(user.server().Seen("SEND 8805 0 ")) << "the order list is answered";
  EXPECT_TRUE(user.server().Seen("SEND 8802 0 ")) << "the position list is answered";
  // The broker's server pushes its customer and system notices in its own
  // layouts: the main screen's alarm part registers for them at the start,
  // and each new one sounds and pops up as an inform notice.
  EXPECT_TRUE(user.server().Seen("RECV 7517 ")) << "the alarm part registers for the broker's customer notices";
  EXPECT_TRUE(user.server().Seen("RECV 7518 ")) << "and for its system notices";
  const struct {
    const char* step;
    const char* push;
    const char* received;
  } informs[] = {{"vmotc_inform_customer", "push notice usrb 1 C9 年末のお取引報告書", "[RECV] TR(7517)"},
                 {"vmotc_inform_system", "push notice sysb 1 S9 2 新年の取引開始時刻のお知らせ", "[RECV] TR(7518)"}};
  for (const auto& n : informs) {
    const size_t logged = user.Log().size();
    user.server().Ask(n.push);
    EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find(n.received, logged) != std::string::npos; })) << n.step;
    EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("inform.wav playing", logged) != std::string::npos; }))
        << n.step << ": the inform notice's sound";
    const PopupPlacement placed = WaitForPlacement(user, logged);
    EXPECT_TRUE(placed.read) << n.step << ": the pop-up slid in: " << placed.line;
    ASSERT_TRUE(user.Settle());
    user.Picture(n.step);
  }
  if (const HWND popup = FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str())) {
    ASSERT_TRUE(user.Close(reinterpret_cast<uintptr_t>(popup), "vmotc_inform"));
  }
  if (!qntest::kUnderSanitizers) {
    // The information menu's news item opens the broker's news screen (its
    // category box beside the vendor's), which registers for the broker's
    // news notices; a pushed one joins its list.
    std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoNews, "vmotc_news"));
    const uintptr_t news = user.Opened(before, "ニュース", "RECV 7512 ", "vmotc_news");
    ASSERT_NE(news, 0u);
    ASSERT_TRUE(user.Click(news, kBrokerNewsQueryX, kNewsQueryY));
    EXPECT_NE(user.server().WaitFor("RECV 5110 "), "") << "the news list is asked for";
    ASSERT_TRUE(user.Settle());
    user.Picture("vmotc_news_list");
    const size_t logged = user.Log().size();
    user.server().Ask("push notice newsb 1 2 N9 年末特別号");
    EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("[RECV] TR(7512)", logged) != std::string::npos; }))
        << "the broker's news notice came";
    ASSERT_TRUE(user.Settle());
    user.Picture("vmotc_news_pushed");
    ASSERT_TRUE(user.Close(news, "vmotc_news"));
    // The ticker takes the broker's news notices too.
    before = user.Shown();
    const size_t beforeTicker = user.Log().size();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoTicker, "vmotc_ticker"));
    const uintptr_t ticker = user.Opened(before, "ニュースティッカー", "RECV 7512 ", "vmotc_ticker");
    ASSERT_NE(ticker, 0u);
    EXPECT_TRUE(user.WaitUntil([&] { return user.Log().find("[RECV] TR(5110)", beforeTicker) != std::string::npos; }))
        << "the ticker's list comes";
    ASSERT_TRUE(user.Settle());
    user.Picture("vmotc_ticker_headlines");
    ASSERT_TRUE(user.Close(ticker, "vmotc_ticker"));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The plain edition's automatic trading screen, from its launcher: its
// session logs in as it opens and out as it closes.
TEST_P(FxUserPath, TheAutomaticTradingScreenLogsItsSessionInAndOut) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("autotrade_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheTradingScreen(user, "autotrade"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A refused trading login without a text of the server's (error 150): the
// screen tells the number's own text, as the message cells do, and closes.
TEST_P(FxUserPath, TheAutomaticTradingScreenTellsARefusedLoginsErrorAndCloses) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("autotrade_refused_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {"set error 8610 150"}));
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuAuto, 0, "refused_launcher"));
  const uintptr_t launcher = user.Opened(before, "自動売買", nullptr, "refused_launcher");
  ASSERT_NE(launcher, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(launcher, kLauncherTradingX, kLauncherTradingY));
  ASSERT_NE(user.server().WaitFor("SEND 8610 150 "), "") << user.server().Transcript();
  const auto screens = [&] {  // the box is the new window that is not the screen
    std::set<uintptr_t> shown;
    for (uintptr_t w : user.Shown("AfxWnd")) if (TitleOf(w) == "全自動取引画面") shown.insert(w);
    return shown;
  };
  ASSERT_TRUE(user.WaitUntil([&] { return user.Log().find("[MSGBOX] ") != std::string::npos; }));
  before.merge(screens());
  EXPECT_EQ(user.AnswerBox(before, "全自動取引画面", "refused_login"), "エラーが発生しました。(150)");
  EXPECT_TRUE(user.WaitUntil([&] { return screens().empty(); })) << "the screen closes";
  ASSERT_TRUE(user.Close(launcher, "refused_launcher"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

INSTANTIATE_TEST_SUITE_P(Displays, FxUserPath,
                         ::testing::Values(Display{"offscreen", false}, Display{"xscreen", true}),
                         [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });
