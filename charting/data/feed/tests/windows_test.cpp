// The feed's windows offscreen: the login window (automatic submit,
// progress, disconnection), the status window, the monitor console and the
// commands of the connection window, and the communication settings.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "FeedModule.h"
#include "FeedResources.h"
#include "HVMonitor.h"
#include "LoginDialog.h"
#include "QNLog.h"
#include "QlsConn.h"
#include "QlsConnWnd.h"
#include "RegisterDlg.h"
#include "QnCommonData.h"
#include "SetupFeeder.h"
#include "StatusDlg.h"
#include "hvcomm/Clock.h"
#include "platform/mfc/app.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"
#include "qntest/ProcessFolder.h"

namespace fs = std::filesystem;

namespace {

// Drives the real window objects by sending them WM_TIMER and WM_COMMAND, then reads the result
// from their controls and from what the fixture recorded. SetUp installs hooks in place of the
// clock, the timers, the sleep and the message box: boxes collects the texts shown, timers the
// intervals asked for, and the login callback fills outcomes. A timer hook only notes the request,
// so a test plays each tick itself. Tests that open a modal dialog add a modal hook, which acts as
// the user while the dialog exists. TearDown takes the hooks out again because they point into the
// fixture.
const FeedResourceRegistrations g_resources;

// The picture of a window for looking at it, beside the build's programs;
// the window shows its controls whole.
QImage Keep(CWnd& window, const char* name) {
  // Layout faults are added as non-fatal failures, so the picture is still saved and shows what is
  // wrong.
  for (const std::string& fault : qntest::LayoutFaults(window)) ADD_FAILURE() << name << ": " << fault;
  QImage picture = window.GetWidget()->grab().toImage();
  // A later picture of the same name overwrites the earlier one; of the settings cases, the last
  // remains.
  picture.save(QString::fromStdString(std::string(QN_BIN_DIR) + "/../" + name));
  return picture;
}

// Each test gets a new fixture object, and with it empty records, its own home folder and its own
// registry file.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    // The feed's settings live in the host application's profile.
    platform::SetApplicationProfile("Dravelle", "OskavinPRO");
    // The host program's resources are the current ones, as in the application.
    AfxSetResourceHandle(AfxModuleHandle("hvfeed_window_tests"));
    // Kept so that tests can check that a window which switched to the feed's resources has
    // switched back.
    hostResources = AfxGetResourceHandle();
    // The process id separates test programs running side by side, the serial separates the tests
    // within one of them.
    home = (fs::temp_directory_path() / ("hvfeed_win_" + std::to_string(getpid()) + "_" + std::to_string(++serial)))
               .string();
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(home);
    fs::create_directories(home + "/config");
    // The settings test writes PastSymbol.ini here, and a file stream does not create missing
    // folders.
    fs::create_directories(home + "/user/chart");
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("QN_REGISTRY_FILE", (home + "/registry").c_str(), 1);
    FnSetCommonData(OVPATH_HOME, home);
    // The initialiser of a static local runs once, so the message database is made by the first
    // test and shared by the rest. It therefore lives in the process folder and not in home, which
    // each TearDown deletes.
    static bool messages = [] {
      const std::string folder = qntest::ProcessFolder("hvfeed_winmsg").string();
      sqlite3* db = nullptr;
      sqlite3_open((folder + "/msgdata2.db").c_str(), &db);
      // The message database holds Shift-JIS texts.
      const std::string sql = platform::Utf8ToSjis(
          "create table message(key text, value text);"
          "insert into message values('MCMI_DISCONNECTED','切断されました');"
          "insert into message values('MCMI_DOUBLELOGIN','<DOUBLELOGIN>');"
          "insert into message values('MCME_IDPW_EMPTY','<IDPW_EMPTY>');"
          "insert into message values('MCME_PASTDATA_MSG_SHOW','過去データのメッセージを表示');");
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      sqlite3_close(db);
      FInitMsgDb(folder);
      return true;
    }();
    (void)messages;
    hooks.now = [] { return std::time_t{1704067200}; };
    // The key is window and id together, since the login and connection windows both use id 1.
    // Setting a timer again replaces its interval.
    hooks.setTimer = [this](HWND h, uintptr_t id, UINT ms) { timers[{h, id}] = ms; };
    hooks.killTimer = [this](HWND h, uintptr_t id) { timers.erase({h, id}); };
    hooks.sleep = [](int) {};
    // Passes the address of a member, so it must be reset before the fixture is destroyed.
    hvcomm::set_clock_hooks(&hooks);
    // Each box is answered with OK at once, and only its text is kept.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    platform::mfc::SetModalHook({});
    hvcomm::set_clock_hooks(nullptr);
    fs::remove_all(home);
  }
  // Takes the posted window messages first and the Qt events after them, so that repaints caused
  // by those messages are done on return.
  static void Pump() {
    platform::PumpThreadMessages();
    QApplication::processEvents();
  }
  // A login window with the connection's saved values.
  std::unique_ptr<LoginDialog> Login(const char* user, const char* password) {
    // The callback is a plain function without captures; the fixture travels as the self pointer
    // and has to outlive the dialog.
    auto dialog = std::make_unique<LoginDialog>(
        [](void* self, const std::string& outcome) { static_cast<WindowsTest*>(self)->outcomes.push_back(outcome); },
        this, "ver 1.2.3.4 (demo)", nullptr);
    // Set before ShowLogin, because the submit started by the timer works on these values.
    dialog->m_userId = user;
    dialog->m_password = password;
    return dialog;
  }

  std::string home;
  HINSTANCE hostResources = nullptr;
  hvcomm::ClockHooks hooks;
  std::map<std::pair<HWND, uintptr_t>, UINT> timers;
  std::vector<std::string> boxes;
  std::vector<std::string> outcomes;
  // Static, since a counter in the object would start again with every test.
  static inline int serial = 0;
};

TEST_F(WindowsTest, LoginWindowSubmitsTheSavedLoginByItself) {
  auto dialog = Login("user0001", kSavedPasswordPlaceholder);
  dialog->ShowLogin(false);
  ASSERT_TRUE(dialog->m_created);
  EXPECT_TRUE(dialog->IsWindowVisible()) << "made and shown by its initialisation";
  CRect r;
  dialog->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 300);
  EXPECT_EQ(r.Height(), 70);
  CString caption;
  dialog->GetWindowText(caption);
  EXPECT_STREQ(caption, "\x83\x8d\x83\x93\x83\x78\x83\x8b") << "string 26 in Shift-JIS";
  EXPECT_EQ(AfxGetResourceHandle(), hostResources) << "the host's resources are current again";
  // Checked with count first: the operator[] on the next line would insert a 0 for a missing
  // timer.
  ASSERT_EQ(timers.count({dialog->GetSafeHwnd(), 1}), 1u);
  EXPECT_EQ((timers[{dialog->GetSafeHwnd(), 1}]), 250u);
  EXPECT_TRUE(outcomes.empty());
  // Stands for the 250 ms running out; until this message there is no outcome.
  SendMessage(dialog->GetSafeHwnd(), WM_TIMER, 1, 0);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"Ok"}));
  EXPECT_TRUE(boxes.empty());
  // The timer is removed by the submit, otherwise each further tick would log in again.
  EXPECT_EQ(timers.count({dialog->GetSafeHwnd(), 1}), 0u) << "one submit";
  dialog->HideLogin();
  EXPECT_FALSE(dialog->IsWindowVisible());
}

// With empty fields the same timer tick ends in a message box and no outcome, so the connection is
// not told to go on.
TEST_F(WindowsTest, LoginWindowWithoutSavedLoginAsksForIt) {
  auto dialog = Login("", "");
  dialog->ShowLogin(false);
  SendMessage(dialog->GetSafeHwnd(), WM_TIMER, 1, 0);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(boxes, (std::vector<std::string>{"<IDPW_EMPTY>"}));
  // Escape reports Cancel and leaves the window to the connection.
  SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"Cancel"}));
  EXPECT_TRUE(dialog->IsWindowVisible());
  // A refused retry: the next show reports Cancel at once.
  dialog->m_proceed = false;
  dialog->ShowLogin(true);
  EXPECT_EQ(outcomes.back(), "Cancel");
}

TEST_F(WindowsTest, LoginWindowProgressAndDisconnection) {
  auto dialog = Login("user0001", "pass0001");
  dialog->ShowLogin(false);
  // Each text moves the bar by 10 up to 70: the seventh reaches 70 and the eighth leaves it there.
  for (int i = 1; i <= 8; ++i) {
    dialog->SetStatusText("step " + std::to_string(i) + "   ");
    EXPECT_EQ(dialog->m_progress.GetPos(), std::min(10 * i, 70)) << i;
  }
  CString line;
  dialog->m_message.GetWindowText(line);
  EXPECT_STREQ(line, "step 8") << "trailing blanks trimmed";
  dialog->SetStatusText("   ");
  EXPECT_STREQ(line, "step 8");
  // Picture of the window as the user sees it during a login.
  Pump();
  ASSERT_NE(dialog->GetWidget(), nullptr);
  const QImage picture = Keep(*dialog, "hvfeed_login.png");
  EXPECT_EQ(picture.width(), 300);
  EXPECT_EQ(picture.height(), 70);
  // Counts only pixels of exactly this colour; smoothed glyph edges differ from it, hence a low
  // threshold and no exact count.
  int lime = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == QColor(180, 255, 0)) ++lime;
  EXPECT_GT(lime, 10) << "the status line is drawn in its colour";
  // The disconnection notice: the bar starts again, a box, and Cancel.
  const std::string disconnected = FGetIdMsg("MCMI_DISCONNECTED");
  // The window knows the disconnection by its text, so the test passes the very string the message
  // database returns.
  dialog->SetStatusText(disconnected);
  EXPECT_EQ(dialog->m_progress.GetPos(), 0);
  // Comparing the whole list also shows that none of the progress texts before opened a box.
  EXPECT_EQ(boxes, (std::vector<std::string>{disconnected}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"Cancel"}));
  // After this call the same disconnection text brings up the double login message instead.
  dialog->SetDoubleLogin();
  dialog->SetStatusText(disconnected);
  EXPECT_EQ(boxes.back(), "<DOUBLELOGIN>");
}

TEST_F(WindowsTest, LoginSignUpButtonRunsTheSignUpDialogWithTheFeedsTexts) {
  auto dialog = Login("", "");
  dialog->ShowLogin(false);
  // Typed into the control only; m_userId stays empty until the dialog reads its fields, which the
  // check on typed01 relies on.
  dialog->SetDlgItemText(1002, "typed01");
  bool shown = false, signUp = false;
  // Starts as a non-null value, so that the later comparison with nullptr can hold only if the
  // hook stored the parent.
  HWND parent = reinterpret_cast<HWND>(1);
  bool feedResources = false;
  CString caption;
  // Runs in place of the modal loop, and the value it returns becomes the dialog's result. What
  // holds only while the dialog is open, such as the current resource handle, has to be read in
  // here.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    shown = true;
    signUp = dynamic_cast<CRegisterDlg*>(loop.window) != nullptr;
    parent = ::GetParent(loop.window->GetSafeHwnd());
    feedResources = AfxGetResourceHandle() != hostResources;
    loop.window->GetWindowText(caption);
    return IDCANCEL;
  });
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(9002, BN_CLICKED), 0);
  ASSERT_TRUE(shown) << "a dialog opened";
  EXPECT_TRUE(signUp) << "the sign-up dialog";
  EXPECT_EQ(parent, nullptr) << "on its own, without the login window as parent";
  EXPECT_TRUE(feedResources) << "its template comes from the feed";
  EXPECT_FALSE(caption.IsEmpty());
  EXPECT_STREQ(dialog->m_userId, "typed01") << "the login's fields were read first";
  EXPECT_EQ(AfxGetResourceHandle(), hostResources) << "the host's resources are current again";
  EXPECT_TRUE(outcomes.empty()) << "signing up is no login choice";
}

// The line starts as three dots, a blank text leaves it alone, and other text is stored without
// its trailing blanks.
TEST_F(WindowsTest, StatusWindowShowsOneLine) {
  StatusDlg status("Reload Master", nullptr);
  status.SetStatusText("before it exists");  // nothing happens
  status.ShowStatus();
  ASSERT_TRUE(status.m_created);
  CString text, caption;
  status.GetDlgItemText(1004, text);
  status.GetWindowText(caption);
  EXPECT_STREQ(text, "...");
  EXPECT_STREQ(caption, "Reload Master");
  status.SetStatusText("   ");
  status.GetDlgItemText(1004, text);
  EXPECT_STREQ(text, "...");
  status.SetStatusText("refcode  ");
  status.GetDlgItemText(1004, text);
  EXPECT_STREQ(text, "refcode");
  Pump();
  Keep(status, "hvfeed_status.png");
  status.CloseStatus();
  EXPECT_FALSE(status.m_created);
  EXPECT_EQ(status.GetSafeHwnd(), nullptr);
}

TEST_F(WindowsTest, MonitorOpensOnlyForTheExactSetting) {
  // The comparison is case sensitive: "On" creates no monitor, "on" does.
  for (const char* value : {"On", "on"}) {
    platform::WriteApplicationProfileString("hvfeed", "monitor", value);
    QlsConn feed;
    QlsConnWnd wnd(&feed, nullptr);
    ASSERT_TRUE(wnd.CreateHidden());
    EXPECT_EQ(wnd.monitor() != nullptr, std::string(value) == "on") << value;
    if (!wnd.monitor()) continue;
    EXPECT_EQ(AfxGetResourceHandle(), hostResources);
    // OK sends the line and keeps it for the next command.
    wnd.monitor()->SetDlgItemText(9009, "M002");
    wnd.monitor()->SendMessage(WM_COMMAND, IDOK, 0);
    // The monitor's line takes the path of a server notice: the code is stored as such and the
    // message is the code followed by its text.
    EXPECT_EQ(feed.lastServerCode, "M002");
    EXPECT_EQ(feed.lastServerMsg, "M002Server in Maintenance");
    CString kept;
    wnd.monitor()->GetDlgItemText(9009, kept);
    EXPECT_STREQ(kept, "M002");
    Pump();
    Keep(*wnd.monitor(), "hvfeed_monitor.png");
  }
}

TEST_F(WindowsTest, ConnectionWindowCommands) {
  QlsConn feed;
  QlsConnWnd wnd(&feed, nullptr);
  ASSERT_TRUE(wnd.CreateHidden());
  // Clears boxes first, so each case sees only its own. SendMessage returns after the window has
  // handled the text, so the pointer stays valid for the whole call.
  auto command = [&](const char* text) {
    boxes.clear();
    SendMessage(wnd.GetSafeHwnd(), kMonitorCommandMessage, reinterpret_cast<WPARAM>(text), 0);
  };
  // All rows run on one feed and the last code stays set, so their order matters: the rows
  // expecting an empty code must come before M001, and the last two still expect M002.
  struct Case {
    const char* text;
    std::vector<std::string> boxes;
    const char* code;  // the last notice code afterwards
  } cases[] = {
      {"  GetFeedInfo  usercode \r\n", {""}, ""},  // two blanks: the empty key
      {"GetFeedInfo", {}, ""},
      {"GetFeedInfo pw", {}, ""},
      {"M001", {}, "M001"},
      {"\tM002 ", {}, "M002"},
      {"TestClearAskBid 1", {}, "M002"},  // no record of the symbol: nothing
      {"", {}, "M002"},
  };
  for (const Case& c : cases) {
    command(c.text);
    EXPECT_EQ(boxes, c.boxes) << c.text;
    EXPECT_EQ(feed.lastServerCode, c.code) << c.text;
  }
  // A null pointer in place of the text has to be ignored; reaching the next line is the check.
  SendMessage(wnd.GetSafeHwnd(), kMonitorCommandMessage, 0, 0);  // no text
  // A posted text is shown later, from the queue.
  boxes.clear();
  wnd.PostShowMessage("new version 2.0");
  EXPECT_TRUE(boxes.empty());
  Pump();
  EXPECT_EQ(boxes, (std::vector<std::string>{"new version 2.0"}));
}

// A text posted for a box that no window shows: the connection window is
// destroyed before it takes the text, or was never made. No box, and the
// copy is freed all the same (the leak check sees it).
TEST_F(WindowsTest, ATextPostedToNoLiveWindowShowsNoBoxAndIsFreed) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made ? "destroyed first" : "never made");
    QlsConn feed;
    boxes.clear();
    {
      // The inner block destroys the window before Pump runs, so the posted text is still queued
      // when its receiver goes.
      QlsConnWnd wnd(&feed, nullptr);
      if (made) {
        ASSERT_TRUE(wnd.CreateHidden());
      }
      wnd.PostShowMessage("new version 2.0");
    }
    Pump();
    EXPECT_TRUE(boxes.empty());
  }
}

// Timer 2 is the countdown in steps of a second and timer 1 the retry. One tick takes 3 to 2;
// stopping removes the timer and sets the count to 0.
TEST_F(WindowsTest, ReconnectCountdownTicksDownAndStops) {
  QlsConn feed;
  QlsConnWnd wnd(&feed, nullptr);
  ASSERT_TRUE(wnd.CreateHidden());
  wnd.StartReconnectCountdown(3);
  ASSERT_EQ((timers[{wnd.GetSafeHwnd(), 2}]), 1000u);
  SendMessage(wnd.GetSafeHwnd(), WM_TIMER, 2, 0);
  EXPECT_EQ(wnd.reconnectCountdown(), 2);
  wnd.StopReconnectCountdown();
  EXPECT_EQ(timers.count({wnd.GetSafeHwnd(), 2}), 0u);
  EXPECT_EQ(wnd.reconnectCountdown(), 0);
  wnd.StartRetryTimer(5000);
  EXPECT_EQ((timers[{wnd.GetSafeHwnd(), 1}]), 5000u);
}

// One run of the settings dialog: the stored values before, the boxes toggled, and the stored
// values expected after OK.
struct SettingsCase {
  const char* what;
  const char* autoReconnect;  // stored before ("" none)
  const char* cache;
  std::vector<int> clicks;  // check boxes toggled in the dialog
  const char* autoAfter;
  const char* cacheAfter;
};

TEST_F(WindowsTest, SettingsWriteOnlyWhatChanged) {
  // The first row shows that an untouched box writes nothing: 45 is not replaced by the 30 that
  // ticking stores, and "OFF", which counts as on, keeps its spelling.
  const SettingsCase cases[] = {
      {"unchanged keeps 45", "45", "OFF", {}, "45", "OFF"},
      {"unticked stores 0", "45", "", {9014}, "0", ""},
      {"ticked stores 30; cache off", "0", "on", {9014, 9015}, "30", "off"},
      {"only exact off is off", "", "off", {9015}, "", "on"},
  };
  for (const SettingsCase& c : cases) {
    platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", c.autoReconnect);
    platform::WriteApplicationProfileString("hvfeed", "cache", c.cache);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog reads it.
    std::ofstream(home + "/user/chart/PastSymbol.ini") << "-1\n";
    std::vector<int> checks;
    bool clearEnabled = false;
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      CWnd* dlg = loop.window;
      for (int id : c.clicks) {
        // Setting the check state sends no notification, so the click is sent separately to let
        // the dialog react to it.
        dlg->CheckDlgButton(id, !dlg->IsDlgButtonChecked(id));
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      }
      // Read after the clicks and before OK, in the order 9014, 9015, 9016, which the indexes into
      // checks below follow.
      for (int id : {9014, 9015, 9016}) checks.push_back(static_cast<int>(dlg->IsDlgButtonChecked(id)));
      clearEnabled = dlg->GetDlgItem(9012)->IsWindowEnabled();
      Pump();
      Keep(*dlg, "hvfeed_settings.png");
      dlg->SendMessage(WM_COMMAND, IDOK, 0);
      return IDOK;
    });
    QlsConn feed;
    feed.RunSetupFeeder();
    EXPECT_EQ(GetFeedSetting(kFeedAutoReconnInterval), c.autoAfter) << c.what;
    EXPECT_EQ(GetFeedSetting(kFeedCache), c.cacheAfter) << c.what;
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[2], 1) << "PastSymbol.ini -1 keeps the default";
    // The button 9012 follows the cache box: enabled while it is ticked, also right after a click.
    EXPECT_EQ(clearEnabled, checks[1] == 1) << c.what;
    std::ifstream in(home + "/user/chart/PastSymbol.ini");
    std::string first;
    std::getline(in, first);
    // The stored -1 was shown as a ticked box, and OK writes that state out as 1.
    EXPECT_EQ(first, "1") << "written on OK";
  }
}

TEST_F(WindowsTest, VersionTextsComeFromTheProgramsVersionNote) {
  // This test program carries no version note; the workstation program does.
  auto [product, build] = GetHostVersionText();
  EXPECT_EQ(product, "");
  EXPECT_EQ(build, "");
  // Reads the note from another program's file, so the workstation program must already be built
  // in QN_BIN_DIR.
  std::tie(product, build) = GetVersionTextOf(QN_BIN_DIR "/OskavinPRO");
  EXPECT_EQ(product, QN_PRODUCT_VERSION);
  EXPECT_EQ(build, QN_PRIVATE_BUILD);
}

}  // namespace
