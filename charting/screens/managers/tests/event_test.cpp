// The event manager screen: log records in the list and the day's file,
// the main frame's signal for errors, the notifier requests it takes, the
// keep days of the server information file and the clean-up of old logs.
#include <QApplication>

#include <unistd.h>

#include "EventManagerDlg.h"
#include "ManagerFixture.h"
#include "platform/loader.h"

namespace {

using namespace managertest;

QNTEST_QT_APPLICATION();
// AddGlobalTestEnvironment hands the Messages object to GoogleTest, which owns and deletes it. The
// variable exists only so that the registration runs before main.
[[maybe_unused]] const auto* const kMessages = ::testing::AddGlobalTestEnvironment(new Messages);

// Each test gets a freshly opened screen on top of what ScreenTest provides: the home folder, the
// main frame that records signals, and the settable clock. The screen pointer is borrowed.
class EventTest : public ScreenTest {
 protected:
  // The base set-up has to run first, because opening the screen uses the home folder and main
  // frame it prepares. A failed ASSERT here makes GoogleTest skip the test body, so the tests use
  // the screen without a null check.
  void SetUp() override {
    ScreenTest::SetUp();
    screen = Open<CEventManagerDlg>("QNEventManager", "QNEVENTMANAGER.DLL");
    ASSERT_NE(screen, nullptr);
  }
  // Reads the whole file of one day. The default day is the date at which the fixture's clock
  // stands unless a test sets another.
  std::string LogFile(const char* day = "20261227") const { return ReadFile(home / "log" / (std::string(day) + "_logfile.txt")); }
  CEventManagerDlg* screen = nullptr;
};

// A record carries kind, text, source, code and time, each ended by |^^|. The row and the file
// line reorder them to time, source, kind, text, code. Fields that the record lacks become empty,
// as in the short case, and a single ^ inside a field does not split it.
TEST_F(EventTest, RecordsFillTheListAndTheDaysFile) {
  struct Case {
    const char* name;
    std::string record;
    long level;
    std::vector<std::string> row;
    std::string line;
    int begins;
  } cases[] = {
      {"error", "Error|^^|feed lost|^^|hvfeed.cpp|^^||^^|12/27 10:30:00|^^|", 0,
       {"12/27 10:30:00", "hvfeed.cpp", "Error", "feed lost", ""}, "12/27 10:30:00|hvfeed.cpp|Error|feed lost||\r\n", 1},
      {"warning", "Warning|^^|slow|^^|a.cpp|^^|42|^^|12/27 10:30:01|^^|", 1,
       {"12/27 10:30:01", "a.cpp", "Warning", "slow", "42"}, "12/27 10:30:01|a.cpp|Warning|slow|42|\r\n", 0},
      {"information", "InforMation|^^|ok|^^|b|^^||^^|12/27 10:30:02|^^|", 2,
       {"12/27 10:30:02", "b", "InforMation", "ok", ""}, "12/27 10:30:02|b|InforMation|ok||\r\n", 0},
      {"short", "Error|^^|half", 0, {"", "", "Error", "half", ""}, "||Error|half||\r\n", 1},
      {"caret", "Warning|^^|a^b|^^|c^d|^^||^^|t|^^|", 1, {"t", "c^d", "Warning", "a^b", ""}, "t|c^d|Warning|a^b||\r\n",
       0},
  };
  for (const Case& c : cases) {
    // The file is compared as a whole, so the line of the case before must go first. The same
    // holds for the recorded signals, which are counted per case.
    fs::remove(home / "log" / "20261227_logfile.txt");
    main->signals_.clear();
    EXPECT_EQ(screen->CallFunction(10, c.record.c_str(), 1, 0, c.level), TRUE) << c.name;
    // The list is not emptied between cases, so this also checks that a new record goes in at the
    // top.
    EXPECT_EQ(Row(screen->List(), 0), c.row) << c.name;
    EXPECT_EQ(LogFile(), c.line) << c.name;
    EXPECT_EQ(main->Count("BeginEvent"), c.begins) << c.name;
  }
}

// Code 10 with kind 1 is the log record. The other kinds, and another code, are still answered
// with TRUE but must leave the list and the main frame's signals untouched.
TEST_F(EventTest, NotifierRequestsAndOtherCallsShowNothing) {
  struct Case {
    int code, kind;
    BOOL result;
  } cases[] = {{10, 2, TRUE}, {10, 3, TRUE}, {10, 0, TRUE}, {10, 7, TRUE}, {11, 1, TRUE}};
  for (const Case& c : cases) {
    EXPECT_EQ(screen->CallFunction(c.code, "title|^^|text|^^|", c.kind, 3000, 0), c.result) << c.kind;
    EXPECT_EQ(screen->List().GetItemCount(), 0) << c.code << " " << c.kind;
  }
  EXPECT_TRUE(main->signals_.empty());
  EXPECT_EQ(FShowTaskbarNotifier("title", "text", 3000), 1);
  FHideTaskbarNotifier(1);
  EXPECT_EQ(screen->List().GetItemCount(), 0);
  // A screen object without a window refuses even a well-formed call with FALSE.
  CEventManagerDlg unmade;
  EXPECT_EQ(unmade.CallFunction(10, "Error|^^|", 1, 0, 0), FALSE);
}

// FStrLog formats its text and passes it to the open screen without the test calling CallFunction.
// Level 0 arrives as Error and level 2 as Information. The later call is in row 0, so the first
// one is looked up in row 1.
TEST_F(EventTest, RecordsOfTheLogLibraryReachTheScreen) {
  FStrLog(0, "chart.cpp", "bars %d", 5);
  FStrLog(2, "chart.cpp", "loaded");
  ASSERT_EQ(screen->List().GetItemCount(), 2);
  EXPECT_EQ(Row(screen->List(), 1)[1], "chart.cpp");
  EXPECT_EQ(Row(screen->List(), 1)[2], "Error");
  EXPECT_EQ(Row(screen->List(), 1)[3], "bars 5");
  EXPECT_EQ(Row(screen->List(), 0)[2], "Information");
  EXPECT_EQ(main->Count("BeginEvent"), 1) << "only the error signals";
}

// The two calls are two seconds apart across midnight. The day's file follows the clock and not
// the record's own time field, which is just "t" in both, and the first file must not gain the
// second record.
TEST_F(EventTest, TheFirstRecordAfterMidnightStartsTheNextDaysFile) {
  now = Local(2026, 12, 27, 23, 59, 59);
  screen->CallFunction(10, "Error|^^|a|^^|s|^^||^^|t|^^|", 1, 0, 0);
  now = Local(2026, 12, 28, 0, 0, 1);
  screen->CallFunction(10, "Error|^^|b|^^|s|^^||^^|t|^^|", 1, 0, 0);
  EXPECT_EQ(LogFile(), "t|s|Error|a||\r\n");
  EXPECT_EQ(LogFile("20261228"), "t|s|Error|b||\r\n");
}

// Rows go in at the top, so "3000" is first and "0" last. The call on a list of 3001 rows drops
// the 500 oldest, "0" to "499", and adds its own: 3001 - 500 + 1 = 2502. The last row, index 2501,
// is then "500".
TEST_F(EventTest, TheListKeepsAtMostThreeThousandAndOneRows) {
  for (int i = 0; i < 3001; ++i) screen->List().InsertItem(0, std::to_string(i).c_str());
  screen->CallFunction(10, "Error|^^|new|^^|", 1, 0, 2);
  EXPECT_EQ(screen->List().GetItemCount(), 2502);
  EXPECT_EQ(screen->List().GetItemText(2501, 0), "500");
}

TEST_F(EventTest, TheUserTurningToTheScreenEndsTheSignal) {
  // Imitates the list control, whose id is 4004, notifying its parent. SendMessage returns only
  // after the handler has run, so the header may live on the stack.
  const auto notify = [this](UINT code) {
    NMHDR header{screen->List().m_hWnd, 4004, code};
    screen->SendMessage(WM_NOTIFY, 4004, reinterpret_cast<LPARAM>(&header));
  };
  // Showing the screen or clicking in it counts as the user having seen the error, while hiding it
  // does not. The last case double-clicks the screen itself and not the list.
  struct Case {
    const char* name;
    std::function<void()> act;
    int ends;
  } cases[] = {
      {"shown", [this] { screen->ShowWnd(TRUE); }, 1},
      {"hidden", [this] { screen->ShowWnd(FALSE); }, 0},
      {"click", [&] { notify(NM_CLICK); }, 1},
      {"double click", [&] { notify(NM_DBLCLK); }, 1},
      {"right click", [&] { notify(NM_RCLICK); }, 1},
      {"right double click", [&] { notify(NM_RDBLCLK); }, 1},
      {"button on the screen", [this] { screen->SendMessage(WM_LBUTTONDBLCLK); }, 1},
  };
  for (const Case& c : cases) {
    // Cleared before each action, so that the count belongs to that action alone.
    main->signals_.clear();
    c.act();
    EXPECT_EQ(main->Count("EndEvent"), c.ends) << c.name;
  }
}

// The list holds the newest record first, but the saved file runs the other way, so t1 comes
// before t2. A tab follows every column, the last included, which is why an empty code leaves two
// tabs before the line end.
TEST_F(EventTest, SaveWritesFiveColumnsOldestFirst) {
  screen->CallFunction(10, "Error|^^|one|^^|s|^^||^^|t1|^^|", 1, 0, 0);
  screen->CallFunction(10, "Warning|^^|two|^^|s|^^|7|^^|t2|^^|", 1, 0, 1);
  const fs::path saved = home / "events.txt";
  // The answer to the save dialog has to be in place beforehand, since the command below runs to
  // its end inside SendMessage.
  AnswerSave(saved);
  screen->SendMessage(WM_COMMAND, 37101);
  EXPECT_EQ(ReadFile(saved), "t1\ts\tError\tone\t\t\r\nt2\ts\tWarning\ttwo\t7\t\r\n");
}

// Button 37101 saves and button 37100 keeps the window in front. The second is a toggle: the first
// click sets the topmost style and shows the button pressed, the next one takes the style away
// again.
TEST_F(EventTest, ScreenTitleToolBarAndPicture) {
  CString title;
  screen->OwnerWindow()->GetWindowText(title);
  EXPECT_EQ(Utf8(title), "イベントログ");
  ASSERT_EQ(screen->ToolBar().GetCount(), 2);
  EXPECT_EQ(screen->ToolBar().GetItemID(0), 37101u);
  EXPECT_EQ(Utf8(screen->ToolBar().GetButtonTip(37100)), "常に手前に表示");
  EXPECT_TRUE(screen->ToolBar().ClickButton(37100));
  EXPECT_TRUE(screen->OwnerWindow()->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(screen->ToolBar().IsButtonPressed(37100));
  screen->ToolBar().ClickButton(37100);
  EXPECT_FALSE(screen->OwnerWindow()->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_EQ(screen->List().GetColumnCount(), 5);
  FStrLog(0, "QNDataManager", "the bar file of %s cannot be read", "EURJPY");
  FStrLog(1, "hvfeed", "reconnecting");
  FStrLog(2, "OskavinPRO", "workspace restored");
  screen->ShowWnd(TRUE);
  // The new size reaches the layout through Qt events, so they are processed before the picture is
  // taken and the list is measured.
  screen->OwnerWindow()->GetWidget()->resize(900, 300);
  QApplication::processEvents();
  const QImage picture = screen->OwnerWindow()->GetWidget()->grab().toImage();
  CRect list;
  screen->List().GetWindowRect(&list);
  screen->OwnerWindow()->ScreenToClient(&list);
  // The window is 300 high, so a list left at a small default height would fail here.
  EXPECT_GT(list.Height(), 150) << "the list fills the page";
  SavePicture(*screen->OwnerWindow(), "event_manager.png");
  EXPECT_FALSE(picture.isNull());
}

// Reading the keep days and deleting old logs, on files of their own.
class KeepDays : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running side by side apart. The folder is
  // removed first because an aborted run with the same id may have left files in it.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qnevent_keep_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "log");
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

// The header must match the whole line exactly, case and blanks included. The line after it is
// skipped, and the next one gives the number: after the = if there is one, else from its start.
// Text without digits gives 0, not the default. The default of 10 is for a missing file, header or
// value line.
TEST_F(KeepDays, TheSecondLineAfterTheHeaderHoldsThem) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    int days;
  } cases[] = {
      {"no file", nullptr, 10},
      {"value line", "[SERVER]\r\nA=1\r\n[EVENTLOG]\r\nKind=1\r\nDays=7\r\n", 7},
      {"digits without =", "[EVENTLOG]\nx\n30\n", 30},
      {"letters without =", "[EVENTLOG]\nx\nabc\n", 0},
      {"leading blanks and trailing text", "[EVENTLOG]\nx\nDays=  12 days\n", 12},
      {"later section wins", "[EVENTLOG]\nx\nD=3\n[EVENTLOG]\nx\nD=4\n", 4},
      {"header in other case", "[eventlog]\nx\nD=3\n", 10},
      {"header with blanks", " [EVENTLOG]\nx\nD=3\n", 10},
      {"header without value line", "[EVENTLOG]\nKind=1\n", 10},
      {"header as last line", "[OTHER]\n[EVENTLOG]", 10},
      {"empty file", "", 10},
  };
  for (const Case& c : cases) {
    const fs::path ini = folder / "ServerInfo.ini";
    fs::remove(ini);
    if (c.text) WriteFile(ini, c.text);
    EXPECT_EQ(CEventManagerDlg::ReadKeepDays(ini.c_str(), 10), c.days) << c.name;
  }
}

// With 10 days kept on 27 December the 17th is deleted and the 18th stays. With 0 the limit lies a
// day past today: the 28th goes and the 29th stays. A name qualifies only with eight digits that
// form a real date at its start and .txt at its end, so month 13, 30 February and seven digits all
// stay.
TEST_F(KeepDays, OldDatedLogsAreDeletedAndOthersStay) {
  const time_t now = Local(2026, 12, 27, 12);
  struct Case {
    const char* name;
    int keep;
    std::vector<std::string> deleted, kept;
  } cases[] = {
      {"ten days", 10, {"20261217_logfile.txt", "20261101_indicator.txt", "20251227.txt"},
       {"20261218_logfile.txt", "20261227_strategy.txt", "20261228_logfile.txt", "notes.txt", "2026121.txt",
        "20261317_x.txt", "20260230_x.txt", "20261217.log", "2026x217_x.txt"}},
      {"none kept", 0, {"20261227_logfile.txt", "20261228_logfile.txt", "20261217_x.txt"},
       {"20261229_logfile.txt", "notes.txt"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder / "log");
    // A folder whose name looks like an old log, to check that just files are deleted.
    fs::create_directories(folder / "log" / "20200101_dir.txt");
    for (const auto& name : c.deleted) WriteFile(folder / "log" / name, "x");
    for (const auto& name : c.kept) WriteFile(folder / "log" / name, "x");
    const fs::path before = fs::current_path();
    // The return value is the number of files deleted, so the files that stay must not be counted
    // either.
    EXPECT_EQ(CEventManagerDlg::DeleteOldLogs((folder / "log").c_str(), c.keep, now),
              static_cast<int>(c.deleted.size()))
        << c.name;
    EXPECT_EQ(fs::current_path(), before) << "the current folder stays";
    for (const auto& name : c.deleted) EXPECT_FALSE(fs::exists(folder / "log" / name)) << c.name << " " << name;
    for (const auto& name : c.kept) EXPECT_TRUE(fs::exists(folder / "log" / name)) << c.name << " " << name;
    EXPECT_TRUE(fs::is_directory(folder / "log" / "20200101_dir.txt"));
  }
  // A folder that does not exist counts as nothing deleted.
  EXPECT_EQ(CEventManagerDlg::DeleteOldLogs((folder / "missing").c_str(), 0, now), 0);
}

// SetUp has already opened a screen, and the clean-up happens while one is being made. That screen
// is therefore closed and taken off the list before the files are laid out, and a second one is
// opened. With 3 days kept on the 27th, the 24th is deleted and the 25th stays.
TEST_F(EventTest, TheScreenCleansTheLogFolderWhenMade) {
  screens.front()->CloseWindow();
  screens.clear();
  WriteFile(home / "Data" / "ServerInfo.ini", "[EVENTLOG]\r\nKind=1\r\nKeepDays=3\r\n");
  WriteFile(home / "log" / "20261224_logfile.txt", "old");
  WriteFile(home / "log" / "20261225_indicator.txt", "young");
  auto* made = Open<CEventManagerDlg>("QNEventManager", "QNEVENTMANAGER.DLL");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->KeepDays(), 3);
  EXPECT_FALSE(fs::exists(home / "log" / "20261224_logfile.txt"));
  EXPECT_TRUE(fs::exists(home / "log" / "20261225_indicator.txt"));
}

// Opens no screen in SetUp, so the record logged below can only reach the one made through the
// library's entry.
class EventLibrary : public ScreenTest {};

TEST_F(EventLibrary, TheEntryMakesTheScreen) {
  // The folder must be set before FCreateWndObject, which finds the library by its file name
  // alone.
  platform::SetModuleFolder(QN_BIN_DIR);
  CQNBaseDlg* made = FCreateWndObject("QNEventManager.DLL", main, 4, nullptr, 0, 0);
  ASSERT_NE(made, nullptr);
  // Added by hand, because this screen was not opened through the fixture's Open.
  screens.push_back(made);
  EXPECT_FALSE(made->Visible());
  FStrLog(0, "test", "reached");
  EXPECT_EQ(main->Count("BeginEvent"), 1);
}

}  // namespace
