#pragma once
// The FX client as a user runs it: the real VelmorFX_Navigator started as
// scripts/run starts it (an installation made from the build's, tradepeer
// writing its port into the installation's server settings, the demo
// login id on the command line and its password on standard input), on
// the offscreen platform and on a virtual X screen, driven from outside by
// the mouse and keys posted to its windows, which it takes as a user's
// (platform/userinput.h). Its boxes are shown as to a user. Each case of
// FxUserPath runs on both displays; on the X screen a picture of each step
// is kept in build/screens/fx/ for a person to look at. The cases of
// FxDesktopUserPath, where a window manager changes what the user sees
// (dialogs, message boxes, pop-ups, the main frame), run a third time on an
// X screen with a window manager (openbox), which frames, stacks and
// focuses the windows as a desktop does; FxSession::Desktop() asks it what
// it made of them. What the program and the server wrote is shown when a
// run fails.
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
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
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/sjis.h"
#include "platform/win.h"
#include "platform/window.h"
#include "RunningClient.h"
#include "zb_eng/IUXWindow.h"
#include "qntest/OwnXScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/Sanitizers.h"
#include "qntest/SpawnInGroup.h"
#include "qntest/XWindows.h"

extern char** environ;

namespace fxuser {

namespace fs = std::filesystem;

inline const fs::path kBuild = fs::path(QN_BIN_DIR).parent_path();
// Each wait of a step: the client's start and login take seconds alone, far
// longer under the sanitizers on a machine running the whole suite.
constexpr auto kWait = std::chrono::seconds(120);
constexpr const char* kPassword = "fxdemo01";  // the demo account's, as scripts/run gives it

// The main screen's menu bar, in the main window's client coordinates:
// the middle of each bar button's row and column, and of the rows of its
// pop-up, in the pop-up's own.
constexpr int kMenuBarY = 37;
constexpr int kMenuFile = 42, kMenuOrder = 118, kMenuInquiry = 186, kMenuChart = 264, kMenuInfo = 342, kMenuTool = 506;
constexpr int kMenuAuto = 422;
// The automatic trading launcher's "open the trading screen" button.
constexpr int kLauncherTradingX = 150, kLauncherTradingY = 54;
constexpr int kPopupItemX = 110;
constexpr int PopupItemY(int row) { return 13 + 22 * row; }
// The news screen's query button, in the screen's client coordinates.
constexpr int kNewsQueryX = 415, kNewsQueryY = 43, kNewsRowX = 300, kNewsFirstRowY = 92;
// The information menu's rows.
constexpr int kInfoNews = 3, kInfoNotices = 4, kInfoSystem = 5, kInfoMarket = 6, kInfoTicker = 7, kInfoEvents = 8;
// The order bar's "新規注文" and "お知らせ" buttons in the main window.
constexpr int kBarNewOrderX = 58, kBarNewOrderY = 162, kBarNoticeX = 152, kBarMarginX = 246;
// In the new order screens (plain and OTC): the single order's price and its confirm
// button; in the confirmation, the order button.
constexpr int kPriceX = 176, kPriceY = 218, kConfirmX = 338, kConfirmY = 383;
// The new order screen's quantity field.
constexpr int kQuantityX = 111, kQuantityY = 71;
constexpr int kOrderX = 135, kOrderY = 532;
// The new order screens' pair field; in the list of pairs it drops, the
// middle of a pair's row (rows of 20 pixels, the first at the top).
constexpr int kPairFieldX = 320, kPairFieldY = 43, kPairRowX = 60;
constexpr int PairRowY(int row) { return 10 + 20 * row; }
// The OK button of the engine's message box, which keeps its size for a
// text of one line.
constexpr int kBoxOkX = 190, kBoxOkY = 150;
// The accept button of the VMOTC broker's terms of use.
constexpr int kAgreeX = 190, kAgreeY = 304;
// The strip of open screens in the main window: the middle of its items'
// row; the middle of an item (by its place, 0 the first) and of its close
// button.
constexpr int kStripY = 129;
constexpr int StripItemX(int index) { return 84 + 120 * index; }
constexpr int StripCloseX(int index) { return StripItemX(index) + 56; }
// The skin radios of the main screen: the black and the standard skin;
// the window-mode radios beside them.
constexpr int kSkinBlackX = 358, kSkinStandardX = 116, kSkinY = 72;
constexpr int kMdiX = 544, kSdiX = 644, kFrameModeY = kSkinY;

// In the multi-chart screen: its tool row, its new-tab button and an
// empty place beside the buttons, and the buttons of the selected tab's
// page that save the chart under a name and load or delete a saved one.
constexpr int kToolRowY = 37, kNewTabX = 44, kToolRowEmptyX = 600;
constexpr int kChartSaveX = 583, kChartLoadX = 618, kChartToolY = 150;
// In the executions list: the period box, the last day's calendar button
// and the query button.
constexpr int kDatesPeriodBoxX = 20, kDatesPeriodY = 71, kDatesLastDayButtonX = 349, kDatesQueryX = 445, kDatesQueryY = 43;
// In the calendar: the arrow to the month before, a day in the middle of
// the month shown (the fourth row's fourth day: from the 18th to the 25th,
// whatever the month) and the button that empties the date.
constexpr int kDatesMonthBackX = 10, kDatesMonthNextX = 148, kDatesMonthY = 31, kDatesMidMonthX = 79, kDatesMidMonthY = 133;
constexpr int kDatesClearX = 20, kDatesClearY = 8;
// In the print preview: its option list, and the second row of the list
// (rows of 15 to 27 pixels).
constexpr int kPrintOptionX = 200, kPrintOptionY = 45, kPrintOptionItemX = 60, kSecondOptionY = 28;
// In the chart screens' save and load lists: the first row's name, the buttons' row (the
// delete button, the save list's new-name and close buttons, the load
// list's load button); in the new-name dialog its field and OK button.
constexpr int kListRowX = 100, kListFirstRowY = 61, kListButtonY = 258;
constexpr int kListDeleteX = 48, kListNewX = 211, kListCloseX = 312, kListLoadX = 222;
constexpr int kNameX = 193, kNameY = 47, kNameOkX = 160, kNameOkY = 90;
// The chart screen's save and load buttons, at the end of its line-study
// bar's last row, in the screen's client coordinates.
constexpr int kChartScreenSaveX = 586, kChartScreenLoadX = 620, kChartScreenSaveY = 149;

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& text);

// Whether the tests can start an X screen of their own and take pictures
// of it.
bool XScreenTools();
constexpr const char* kNoXScreenTools = "no Xvfb or import on this machine";
// Whether the tests can run the program under a window manager as well.
bool DesktopTools();
constexpr const char* kNoDesktopTools = "no Xvfb, import, openbox, xprop, xwininfo or xdotool on this machine";

// A window's title as the user reads it, in UTF-8.
std::string TitleOf(uintptr_t window);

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
  // A command whose answer is a line of its own ("push fill" answers
  // "FILLED <order>"): sent, the answer left to WaitFor.
  bool Say(const std::string& command) { return peer_.Command(command); }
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
  // The server ends as a machine going away does: once this returns it
  // takes no connection any more (the client's next connect is refused).
  bool Stop() {
    if (!peer_.Command("quit")) return false;
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, peer_.pid(), 0));
    if (ended < 0) return false;
    pollfd p{ended, POLLIN, 0};
    const bool gone = ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kWait).count())) == 1;
    ::close(ended);
    return gone;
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
  // `desktop`: the X screen runs a window manager.
  FxSession(const std::string& name, bool xscreen, bool desktop = false)
      : name_(name),
        xscreen_(xscreen || desktop),
        desktop_(desktop),
        root_(kBuild / "rt" / "fxuser" / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The run's pictures go to a folder of its own, which takes the place
    // of the last run's once it ends: two runs of the case at once each
    // keep theirs whole.
    pictures_ = kBuild / "screens" / "fx" / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(pictures_);
    fs::create_directories(pictures_);
  }
  ~FxSession() {
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code failed;
    const fs::path shown = pictures_.parent_path() / name_;
    fs::remove_all(shown, failed);
    fs::rename(pictures_, shown, failed);
    if (failed) fs::remove_all(pictures_, failed);  // a run ending at the same time took the place
    if (::testing::Test::HasFailure()) {
      // What the program and the server wrote, for the reader of the failure.
      std::printf("--- %s: VelmorFX_Navigator's output ---\n%s\n--- its log ---\n%s\n--- tradepeer ---\n%s\n",
                  name_.c_str(), Output().c_str(), Log().c_str(), server_ ? server_->Transcript().c_str() : "");
      return;
    }
    fs::remove_all(root_);
  }

  fs::path Installation() const { return root_ / "fx"; }
  // The program's configuration home, kept from run to run of the session
  // as the user's is.
  fs::path ConfigHome() const { return root_ / "config"; }

  // The installation, the server and the program, up to the main screen;
  // `market` replaces the installation's FX market (PRODUCT/MARKET) and
  // the server takes `switches` before the login.
  // `site` "7" is the VMOTC broker's edition: its terms of use come before
  // the hash logon and are accepted here. `book` is tradepeer's seeded book
  // ("--book" orders,positions[,...]), none when empty. An installation of
  // an earlier run of this session is laid out again over its user files,
  // or anew when `fresh` (see NextRun).
  void Start(const std::string& market = "", const std::vector<std::string>& switches = {},
             const std::string& site = "", const std::string& book = "", bool fresh = false) {
    const fs::path fx = Installation();
    ASSERT_EQ(fxtest::InstallClient(fx, fresh), "");
    if (fresh) fs::remove_all(ConfigHome());  // as RUN_FRESH=1 does
    const size_t logged = Log().size();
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
    std::vector<std::string> peer{"--client-config", (fx / "sys" / "syscfg.cfg").string(), "--tls-ca-out",
                                  authority.string(), "--update-dir",
                                  updates_.empty() ? fx.string() : updates_.string()};
    if (!book.empty()) peer.insert(peer.end(), {"--book", book});
    server_ = std::make_unique<Server>(peer);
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
    if (typedLogin_ || startOnly_) return;
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(logged));
  }

  // The next start shows the login screen, as a start from the desktop's
  // shortcut does: Start returns once the program runs, and the user types
  // the id and password there (LoginScreen), then WaitForMainWindow.
  void LogInByHand() { typedLogin_ = true; }
  // The next start logs in from its command line as ever, but Start
  // returns once the program runs: what comes before the main window is
  // the case's to answer, then WaitForMainWindow.
  void AnswerTheStartByHand() { startOnly_ = true; }
  // The next start's version update offers the files of `folder` (laid
  // out as the installation is) in place of the installation's own.
  void ServeUpdatesFrom(const fs::path& folder) { updates_ = folder; }
  // A folder of this session's own, removed with it.
  fs::path Scratch(const std::string& name) const { return root_ / name; }
  // The login screen shown, 0 when none came within the wait.
  uintptr_t LoginScreen() const { return NewWindow({}, "AfxWnd", "ログイン"); }
  // The login screen's id and password fields and its login button, in the
  // screen's client coordinates.
  static constexpr int kLoginFieldX = 208, kLoginIdY = 90, kLoginPasswordY = 124, kLogInX = 141, kLogInY = 192;
  // A field of the login screen (at the row `y`) emptied and `text`
  // (UTF-8) typed into it, a character at a time as the keyboard gives
  // them.
  bool FillLoginField(uintptr_t login, int y, const std::string& text) {
    constexpr WPARAM kEnd = 0x23, kBack = 0x08;
    if (!Click(login, kLoginFieldX, y) || !Key(login, kEnd)) return false;
    for (int i = 0; i < 16; ++i)
      if (!Key(login, kBack)) return false;
    for (const char16_t c : QString::fromStdString(text).toStdU16String())
      if (!PostMessage(reinterpret_cast<HWND>(login), WM_CHAR, c, 0)) return false;
    return Settle(login);
  }

  // After the quit: the next run as scripts/run makes it, on the market of
  // this one: the installation laid out again from the build (keeping what
  // the client wrote for its user, or removed first when `fresh`, as
  // RUN_FRESH=1 does), a new server and the program, up to the main screen.
  void NextRun(bool fresh) {
    ASSERT_TRUE(ended_) << "the program ends before the next run";
    ended_ = false;
    frame_ = nullptr;
    server_.reset();
    ASSERT_NO_FATAL_FAILURE(Start(market_, {}, "", "", fresh));
  }

  // After the quit: the program started again on the same installation and
  // server, as the user starts it the next time, up to the main screen.
  void Restart() {
    const size_t logged = Log().size();
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    ASSERT_NO_FATAL_FAILURE(WaitForMainWindow(logged));
  }
  // The same, up to the program's start: after LogInByHand its login
  // screen waits for the user.
  void StartAgain() {
    ASSERT_TRUE(ended_) << "the program ends before it starts again";
    ended_ = false;
    frame_ = nullptr;
    ASSERT_NO_FATAL_FAILURE(Launch(root_ / "tradepeer-ca.pem"));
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
    const std::string title = platform::Utf8ToSjis(kMainTitle);
    ASSERT_TRUE(WaitUntil([&] {
      frame_ = FindWindowA("AfxWnd", title.c_str());
      return frame_ && IsWindowVisible(frame_);
    })) << "the main window";
  }

  HWND Frame() const { return frame_; }
  bool OnDesktop() const { return desktop_; }

  // What the window manager shows of the program's windows (on the X
  // screen with a window manager only).
  qntest::XWindows Desktop() const { return qntest::XWindows(ReadFile(root_ / "x.display")); }
  // The program's top-level X windows on the screen now.
  std::vector<qntest::XWindows::Id> ShownOnDesktop() const { return Desktop().Shown(kWindowClass); }
  // The X window the program shows titled `title` (UTF-8), once it came
  // within the wait; 0 if none.
  qntest::XWindows::Id OnDesktopTitled(const std::string& title) const {
    qntest::XWindows::Id found = 0;
    const qntest::XWindows x = Desktop();
    WaitUntil([&] { return (found = x.Named(title, x.Shown(kWindowClass))) != 0; });
    return found;
  }
  qntest::XWindows::Id MainOnDesktop() const { return OnDesktopTitled(kMainTitle); }

  // On the desktop, once a dialog or box opened over the program's X
  // window `owner` (0: whichever it belongs to): the window manager holds a
  // new window of the program (not in `before`, titled `title` unless that
  // is empty) active, which belongs to the owner (is transient for it),
  // lies above it, framed within the work area and, where it fits, within
  // the owner. The window is returned; 0 elsewhere or when none came.
  qntest::XWindows::Id ExpectActiveAbove(qntest::XWindows::Id owner, const std::vector<qntest::XWindows::Id>& before,
                                         const std::string& step, const std::string& title = "") {
    if (!desktop_) return 0;
    const qntest::XWindows x = Desktop();
    qntest::XWindows::Id active = 0;
    const bool came = WaitUntil([&] {
      active = x.Active();
      if (!active || active == owner || std::find(before.begin(), before.end(), active) != before.end()) return false;
      // Without an owner given, the window active must belong to one.
      const qntest::XWindows::Window w = x.Describe(active);
      return (title.empty() || w.title == title) && (owner || w.transientFor);
    });
    EXPECT_TRUE(came) << step << ": the new window \"" << title << "\" is not the active one; active: \""
                      << x.Describe(x.Active()).title << "\"";
    if (!came) return 0;
    const qntest::XWindows::Window w = x.Describe(active);
    if (!owner) owner = w.transientFor;
    EXPECT_NE(owner, 0u) << step << ": \"" << w.title << "\" belongs to no window";
    const qntest::XWindows::Window o = x.Describe(owner);
    EXPECT_EQ(w.transientFor, owner) << step << ": \"" << w.title << "\" does not belong to \"" << o.title << "\"";
    EXPECT_TRUE(x.Above(active, owner)) << step << ": \"" << w.title << "\" lies under \"" << o.title << "\"";
    // With the frame the window manager put around it: a caption above the
    // work area could not be taken to move the window.
    const std::vector<long> area = x.WorkArea();
    EXPECT_TRUE(w.x - w.frame[0] >= area[0] && w.y - w.frame[2] >= area[1] &&
                w.x + w.width + w.frame[1] <= area[0] + area[2] && w.y + w.height + w.frame[3] <= area[1] + area[3])
        << step << ": \"" << w.title << "\" framed at " << w.FrameGeometry() << " leaves the work area";
    if (w.width <= o.width && w.height <= o.height) {
      EXPECT_TRUE(w.x >= o.x && w.y >= o.y && w.x + w.width <= o.x + o.width && w.y + w.height <= o.y + o.height)
          << step << ": \"" << w.title << "\" at " << w.x << "," << w.y << " lies outside its owner at " << o.x << ","
          << o.y << " " << o.width << "x" << o.height;
    }
    return active;
  }
  // On the desktop: the windows of the program that came since `before`
  // (at least one) are pop-ups to the window manager, unframed and not
  // among the windows it manages.
  void ExpectPopups(const std::vector<qntest::XWindows::Id>& before, const std::string& step) {
    if (!desktop_) return;
    const qntest::XWindows x = Desktop();
    std::vector<qntest::XWindows::Id> came;
    WaitUntil([&] {
      came.clear();
      for (const qntest::XWindows::Id id : x.Shown(kWindowClass))
        if (std::find(before.begin(), before.end(), id) == before.end()) came.push_back(id);
      return !came.empty();
    });
    EXPECT_FALSE(came.empty()) << step << ": no pop-up came on the X screen";
    const std::vector<qntest::XWindows::Id> managed = x.Stacking();
    for (const qntest::XWindows::Id id : came) {
      const qntest::XWindows::Window w = x.Describe(id);
      EXPECT_TRUE(w.IsPopup()) << step << ": \"" << w.title << "\" is a window of its own to the window manager, framed "
                               << w.frame[0] << "," << w.frame[1] << "," << w.frame[2] << "," << w.frame[3];
      EXPECT_EQ(std::find(managed.begin(), managed.end(), id), managed.end())
          << step << ": \"" << w.title << "\" is among the windows the window manager lists";
    }
  }
  // The X screen's own pointer (xdotool's words), as the user's hand moves
  // it and presses its buttons; each step returns once the X server took it.
  bool Pointer(const std::vector<std::string>& words) {
    std::vector<std::string> args{"/usr/bin/xdotool"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<std::string> env = Environment();
    env.push_back("DISPLAY=" + ReadFile(root_ / "x.display"));
    pid_t pid = -1;
    if (!Spawn(args, env, -1, -1, &pid)) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // A key typed on the X screen's own keyboard (xdotool's name: "Down",
  // "Return"), which the X server gives the window that has its focus;
  // returns once the X server took it.
  bool DisplayKey(const std::string& key) { return Pointer({"key", key}); }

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

  // Waits until the program has served what came before, as a user's next
  // step comes only after the program took in the last one: every message
  // posted to its main thread before this (the clicks and keys given so
  // far) and what those posted in turn, with the toolkit's turns between
  // them (a window shown or closed brings its activation in the next turn,
  // which must not come after the next click: it would close the pop-up
  // the click opens). A sent message would be answered before the posted
  // ones still queued.
  // `window`: a window of the program other than its main one (before the
  // main window exists).
  bool Settle(uintptr_t window = 0) {
    return platform::SettleWindowThread(window ? reinterpret_cast<HWND>(window) : frame_, 60000);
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
  // The key pressed with Alt held, at the window's focus: the system key
  // messages a window is given for it.
  bool AltKey(uintptr_t window, WPARAM key) {
    const HWND target = reinterpret_cast<HWND>(window);
    return PostMessage(target, WM_SYSKEYDOWN, key, 0) && PostMessage(target, WM_SYSKEYUP, key, 0);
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
    // Every text of the screen whole; a window the engine does not draw
    // (one of the chart's own) answers nothing and is not examined.
    bool drawnByTheEngine = false;
    if (screen)
      for (const std::string& cut : CutTexts(screen, &drawnByTheEngine)) ADD_FAILURE() << step << ": " << cut;
    return screen;
  }

  // A click at (x, y) of the window that opens the screen `title`: the
  // server's line `reply` (none when null) comes first, then the screen,
  // pictured as `step`; 0 when it did not come.
  uintptr_t ClickOpens(uintptr_t window, int x, int y, const char* reply, const char* title, const std::string& step) {
    const std::set<uintptr_t> before = Shown();
    if (!Click(window, x, y)) return 0;
    if (reply && server_->WaitFor(reply).empty()) {
      ADD_FAILURE() << step << ": no " << reply;
      return 0;
    }
    return Opened(before, title, nullptr, step);
  }

  // Waits for the log (after its first `from` bytes) to tell of an engine
  // message box shown as `caption`; its text (UTF-8) goes to `text`.
  bool WaitForBox(const std::string& caption, size_t from, std::string* text) const {
    const std::string mark = platform::Utf8ToSjis("[MSGBOX] " + caption + ", ");
    return WaitUntil([&] {
      const std::string log = Log();
      const size_t at = log.find(mark, from);
      if (at == std::string::npos) return false;
      std::string shown = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
      while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
      *text = platform::SjisToUtf8(shown);
      return true;
    });
  }

  // The engine's message box the program showed as `caption`, pictured and
  // answered by a click on its OK button; its text (as the log tells it,
  // after its first `from` bytes) is returned. `over` is the window the box
  // came above, the main window when 0.
  std::string AnswerBox(const std::set<uintptr_t>& before, const std::string& caption, const std::string& step,
                        size_t from = 0, uintptr_t over = 0) {
    std::string text;
    const bool logged = WaitForBox(caption, from, &text);
    EXPECT_TRUE(logged) << step << ": no box \"" << caption << "\"";
    const uintptr_t box = NewWindow(before, "AfxWnd");
    EXPECT_NE(box, 0u) << step << ": the box's window";
    if (!logged || !box) return text;
    // The caption titles the box's window too, as the desktop's frame and
    // task list name it (the window shows as the screen loads, the title
    // comes as the box is filled in, before it is first drawn).
    EXPECT_TRUE(WaitUntil([&] { return TitleOf(box) == caption; }))
        << step << ": the box's window title \"" << TitleOf(box) << "\"";
    ExpectActiveAbove(0, {}, step + ": the box", caption);
    Picture(step + "_box");
    Click(box, kBoxOkX, kBoxOkY);
    // A box whose text takes more than one line is wider, its OK button
    // elsewhere: Enter presses it, as the user may press it.
    if (Settle(box) && IsWindow(reinterpret_cast<HWND>(box))) Key(box, 0x0D);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(box)); })) << step << ": the box stayed";
    EXPECT_TRUE(Settle(over)) << step;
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

  // A click at (x, y) of the screen that closes it, as its close button
  // does: its window goes.
  bool ClickCloses(uintptr_t screen, int x, int y, const std::string& step) {
    const HWND window = reinterpret_cast<HWND>(screen);
    if (!Click(screen, x, y)) return false;
    const bool gone = WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); });
    EXPECT_TRUE(gone) << step << ": the screen stayed after the click on its close button";
    return gone && Settle();
  }

  Server& server() { return *server_; }

  // The program and what it started end at once, as by kill -9: nothing of
  // theirs runs on to save.
  void Kill() {
    ASSERT_GT(pid_, 0);
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ended_ = true;
  }

  // File > Quit: the program ends, with 0, and leaves no crash report.
  void Quit() {
    ASSERT_TRUE(ChooseFromMenu(kMenuFile, 5, "quit"));
    ASSERT_NO_FATAL_FAILURE(Ended("its quit"));
  }
  // The program ends by itself after `what` (its quit, a lost session),
  // with 0, its log's end line and no crash report.
  void Ended(const std::string& what) {
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    ASSERT_TRUE(ended) << "the program did not end after " << what;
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
  // Whether the program took in the server's packet `code` after the
  // first `logged` bytes of its log (which tells of each packet it takes
  // in, as it hands it on), within the wait. A list the server sent is
  // drawn once the program settles after it.
  bool Received(int code, size_t logged) const {
    const std::string line = "[RECV] TR(" + std::to_string(code) + ")";
    return WaitUntil([&] { return Log().find(line, logged) != std::string::npos; });
  }
  // A click on a screen's query button at (x, y) that asks the server for
  // the list `code`: the request reaches the server, its answer comes back
  // and the program settles, so that the list's rows are drawn before the
  // next step clicks them.
  bool Query(uintptr_t screen, int x, int y, int code, const std::string& step) {
    const size_t asked = Log().size();
    if (!Click(screen, x, y)) return false;
    const std::string request = "RECV " + std::to_string(code) + " ";
    if (server_->WaitFor(request).empty()) {
      ADD_FAILURE() << step << ": the list is not asked for (" << request << ")";
      return false;
    }
    if (!Received(code, asked)) {
      ADD_FAILURE() << step << ": the list " << code << " does not come";
      return false;
    }
    return Settle();
  }
  std::string Output() const { return ReadFile(root_ / "output.txt"); }

  // The texts of the window's shown controls that do not fit their boxes,
  // as the window's engine tells (a line each: the control, its text and
  // the size the text needs and has). A window that does not answer is one
  // line saying so, or, given `answered`, none (*answered false).
  std::vector<std::string> CutTexts(uintptr_t window, bool* answered = nullptr) const {
    std::vector<unsigned char> reply;
    const bool asked = AskLayout(window, ux::kCutTextsQuery, "", &reply);
    if (answered) *answered = asked;
    if (!asked && !answered) return {"the window " + std::to_string(window) + " did not answer"};
    std::vector<std::string> lines;
    std::string line;
    for (unsigned char c : reply) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      lines.push_back(TitleOf(window) + ": " + line);
      line.clear();
    }
    return lines;
  }

  // The middle of the control `name` of the window, in the client
  // coordinates of the window that draws it, as its layout placed it;
  // (-1, -1) when the window has no such control.
  POINT Middle(uintptr_t window, const std::string& name) const {
    const RECT r = ControlRect(window, name);
    if (r.left < 0) return POINT{-1, -1};
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The rectangle of the control `name` as its layout placed it, in the
  // client coordinates of the window that draws it (for an empty name the
  // window's client area); all -1 when the window has no such control.
  RECT ControlRect(uintptr_t window, const std::string& name) const {
    std::vector<unsigned char> reply;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!AskLayout(window, ux::kControlRectQuery, name, &reply) ||
        std::sscanf(std::string(reply.begin(), reply.end()).c_str(), "%d %d %d %d", &left, &top, &right, &bottom) != 4)
      return RECT{-1, -1, -1, -1};
    return RECT{left, top, right, bottom};
  }
  // A click in the middle of the control `name` of the window.
  bool ClickControl(uintptr_t window, const std::string& name) {
    const POINT at = Middle(window, name);
    EXPECT_GE(at.x, 0) << "no control " << name;
    return at.x >= 0 && Click(window, at.x, at.y);
  }

  // The file of the last picture taken (empty before the first).
  const fs::path& LastPicture() const { return lastPicture_; }
  // A picture of the whole screen (on the X screen only).
  void Picture(const std::string& step) { PictureFile(step); }
  // The same, with the file it was written to; empty off the X screen or
  // when no picture could be taken.
  fs::path PictureFile(const std::string& step) {
    if (!xscreen_) return {};
    const fs::path file = pictures_ / (std::to_string(++pictureCount_) + "_" + step + ".png");
    lastPicture_ = file;
    const std::string display = ReadFile(root_ / "x.display");
    EXPECT_FALSE(display.empty()) << step;
    std::vector<std::string> env = Environment();
    env.push_back("DISPLAY=" + display);
    pid_t pid = -1;
    std::vector<std::string> args{"/usr/bin/import", "-window", "root", file.string()};
    if (display.empty() || !Spawn(args, env, -1, -1, &pid)) {
      ADD_FAILURE() << step << ": import did not start";
      return {};
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool taken = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(file);
    EXPECT_TRUE(taken) << step << ": the picture";
    return taken ? file : fs::path();
  }

  // A picture of the step once the screen shows something else than in
  // the last picture: a change the program was asked for may reach the
  // screen after the program has served the request. False when nothing
  // changed within the wait (on the X screen only; elsewhere true).
  bool PictureOfAChange(const std::string& step) {
    if (!xscreen_ || lastPicture_.empty()) return true;
    const QImage before(QString::fromStdString(lastPicture_.string()));
    const bool changed = WaitUntil([&] {
      const fs::path was = lastPicture_;
      const fs::path file = PictureFile(step);
      if (!file.empty() && QImage(QString::fromStdString(file.string())) != before) return true;
      if (!file.empty()) fs::remove(file);
      --pictureCount_;
      lastPicture_ = was;
      return false;
    });
    if (!changed) Picture(step);
    return changed;
  }

 private:
  // One of the engine's layout questions to the window; false when it
  // did not answer it.
  static bool AskLayout(uintptr_t window, ULONG_PTR question, const std::string& data,
                        std::vector<unsigned char>* reply) {
    const COPYDATASTRUCT asked{question, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
    LRESULT answer = 0;
    bool replied = false;
    return platform::SendCopyDataForReply(reinterpret_cast<HWND>(window), 0, asked, 60000, &answer, &replied, reply) &&
           replied;
  }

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
    fxtest::OwnConfigHome(env, ConfigHome());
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
    std::vector<std::string> args{program};
    if (!typedLogin_) args.push_back("|demo0001||");
    // The display the X server chose is written where the pictures find it.
    qntest::OwnXScreen screen(root_ / "x.display", desktop_);
    if (xscreen_) args = screen.Command(args);
    ASSERT_EQ(fxtest::StartWithPassword(args, env, root_ / "output.txt", kPassword, &pid_), "");
    if (xscreen_) {
      ASSERT_EQ(screen.Start(pid_, kWait), "") << "the X screen";
    }
  }


 public:
  // The program started a second time while this run goes on, on its
  // display, as the user starts it again from the desktop; its process, 0
  // when it could not start. Its output goes to "second.txt".
  pid_t StartSecond() {
    std::vector<std::string> env = Environment();
    env.push_back("QN_EXTRA_CA_FILE=" + (root_ / "tradepeer-ca.pem").string());
    if (xscreen_) env.push_back("DISPLAY=" + ReadFile(root_ / "x.display"));
    pid_t second = 0;
    const std::string started = fxtest::StartWithPassword(
        {(Installation() / "VelmorFX_Navigator").string(), "|demo0001||"}, env, root_ / "second.txt", kPassword, &second);
    EXPECT_EQ(started, "") << "the second start";
    return started.empty() ? second : 0;
  }

 private:
  // The X window class of the program's windows (WM_CLASS).
  static constexpr const char* kWindowClass = "VelmorFX_Navigator";
  static constexpr const char* kMainTitle = "ヴェルモア FX ナビゲーター";

  std::string name_;
  bool xscreen_, desktop_;
  fs::path root_, pictures_, lastPicture_, updates_;
  std::unique_ptr<Server> server_;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool typedLogin_ = false, startOnly_ = false;
  std::string market_;
  HWND frame_ = nullptr;
  int pictureCount_ = 0;
};

struct Display {
  const char* name;
  bool xscreen;
  bool desktop = false;  // the X screen runs a window manager
};

class FxUserPath : public ::testing::TestWithParam<Display> {
 protected:
  // Skips the case where its display cannot be had on this machine.
  static bool Unavailable(const Display& display) {
    return (display.xscreen && !XScreenTools()) || (display.desktop && !DesktopTools());
  }
};
// The cases where a window manager matters, run on the desktop as well.
class FxDesktopUserPath : public FxUserPath {};

// The order lines of tradepeer's book ("ORDER <number> <code> <account>
// <symbol> <side> <quantity> <price> <status> ...").
std::vector<std::string> BookedOrders(Server& server);

// The new order screen opened from the order bar, a limit price typed and
// its confirmation opened.
void ConfirmALimitOrder(FxSession& user, const std::string& price, uintptr_t* order, uintptr_t* confirm,
                        const char* opening = "RECV 2704 ");

// The VMOTC broker's order list opened from the inquiry menu (*list) and
// the amend screen of its first order (*amend), 0 for a step that failed.
void OpenTheVMOTCAmendScreen(FxSession& user, const std::string& step, uintptr_t* list, uintptr_t* amend);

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
PopupPlacement WaitForPlacement(FxSession& user, size_t from);

// The position list opened by its menu item with tradepeer's one open
// position, the position ticked and its settlement screen opened by the
// list's settle button; the list in *list, the position book as tradepeer
// dumps it in *open and the screen in *settle (a failure when one is missing).
void OpenTheOnePositionsSettlement(FxSession& user, uintptr_t* list, std::vector<std::string>* open, uintptr_t* settle);

// The pixels of the field around the client point (x, y) of the screen at
// `origin` of the X screen that differ between two pictures of it.
int FieldDiffers(const QImage& a, const QImage& b, int x, int y, const QPoint& origin);

// The runs of dark (text) columns along the middle rows of `band` in the
// picture, each run apart from the next by more than a letter's gap: one
// run for each text drawn dark there.
std::vector<QRect> DarkTexts(const QImage& picture, const QRect& band);
// Whether the picture shows text drawn dark inside the cell at client
// rectangle `cell` of the screen at `origin` of the X screen (its frame
// left out).
bool CellShowsText(const QImage& picture, const RECT& cell, const QPoint& origin);

// The X screen pictured until the picture shows what `shows` looks for (a
// screen draws what it was told once it has served its queue); the
// pictures that did not show it are removed. False when none did.
bool PicturedOnceItShows(FxSession& user, const std::string& step, const std::function<bool(const fs::path&)>& shows);

// The head and the row heights of the order screens' grids.
constexpr int kGridHeadHeight = 24, kGridRowHeight = 22;
// A row of a screen: the control that shows it and the row's top in it.
struct ShownRow {
  const char* control;
  int top;
};
// On the X screen: the screen `window` titled `title` (UTF-8) pictured
// (step `step`) until its row `second` shows about as much text as its row
// `first` and other text than it (a row the screen was sent is drawn once
// it has served its queue); a failure saying `what` when it does not.
void ExpectRowsBeside(FxSession& user, uintptr_t window, const char* title, ShownRow first, ShownRow second,
                      const std::string& step, const std::string& what);

// A click that closes the window: it goes.
bool ClosedBy(FxSession& user, uintptr_t window, int x, int y);
// The chart screen `chart` saved under `name` from its save list's
// new-name dialog; the saved chart's text, "" when none came.
std::string SaveChart(FxSession& user, uintptr_t chart, const std::string& name);
// The chart screen `chart`'s saved chart in the first row of its load list
// loaded; false when a step failed.
bool LoadChart(FxSession& user, uintptr_t chart);

// Each screen opened by its item and closed again.
void OpenEach(FxSession& user, std::initializer_list<MenuScreen> screens);

// The 自動売買 menu opens the automatic trading launcher, whose button opens
// the automatic trading screen: the screen logs its own trading session in
// as it opens (the password from the login, not from a field), and closing
// it logs that session out.
void OpenTheTradingScreen(FxSession& user, const std::string& step);
// The 自動売買 menu's launcher (0 when it did not come), its step `step`.
uintptr_t OpenTheLauncher(FxSession& user, const std::string& step);
// The launcher's first button: the automatic trading screen (0 when it did
// not come), whose login request reached the server.
uintptr_t OpenTheTradingScreenFrom(FxSession& user, uintptr_t launcher, const std::string& step);

}  // namespace fxuser
