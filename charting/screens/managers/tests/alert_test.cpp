// The alert manager screen: records on their pages and in their daily
// files, the main frame's signal, pruning, the pop-up and notifier
// requests, the commands, and the screen made by its library.
#include <QApplication>
#include <QTest>

#include "AlertManagerDlg.h"
#include "AlertPopupDlg.h"
#include "ManagerFixture.h"
#include "platform/loader.h"

namespace {

using namespace managertest;

QNTEST_QT_APPLICATION();
// googletest takes ownership of the environment and sets it up once before the first test. Its
// message table supplies the words bid, ask and mid that the pop-up captions below are compared
// with.
[[maybe_unused]] const auto* const kMessages = ::testing::AddGlobalTestEnvironment(new Messages);

// Each test gets a fresh alert screen, hidden and on the indicator page, with its own home folder
// and a recording main frame. The base class closes the screen in TearDown through its `screens`
// list, so the pointer here must not be deleted.
class AlertTest : public ScreenTest {
 protected:
  void SetUp() override {
    // The base part has to run first: Open needs the main frame as parent, and the home folder and
    // clock must be in place before the screen is made.
    ScreenTest::SetUp();
    screen = Open<CAlertManagerDlg>("QNAlertManager", "QNALERTMANAGER.DLL");
    ASSERT_NE(screen, nullptr);
  }
  // The default popup value is the largest UINT, which is neither 0 nor 1, so an alert shows no
  // window unless a test asks for one.
  BOOL Alert(int page, const std::string& record, UINT popup = static_cast<UINT>(-1)) {
    return screen->CallFunction(10, record.c_str(), 0, popup, page);
  }
  // Sends the screen the notification a child list would send its parent. The header can live on
  // the stack because SendMessage returns only after the handler has run. The id must belong to a
  // control of the screen, since its handle is read without a check.
  void Notify(UINT id, UINT code) {
    NMHDR header{screen->GetDlgItem(static_cast<int>(id))->m_hWnd, id, code};
    screen->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
  }
  // A missing file reads as an empty string, so an empty result does not tell a missing file from
  // an empty one. The default day is that of the fixture's clock.
  std::string LogFile(const char* suffix, const char* day = "20261227") const {
    return ReadFile(home / "log" / (std::string(day) + suffix));
  }
  CAlertManagerDlg* screen = nullptr;
};

// Fields 0 and 1 (Work1, Chart A) come first in the record but last in the row: the columns take
// fields 2 to 6, then 1, then 0.
constexpr const char* kIndicatorRecord =
    "Work1|^^|Chart A|^^|EURJPY_B|^^|5min|^^|MACD|^^|2026/12/27 10:30:00|^^|golden cross|^^|";

// Market-scan records are laid out differently: the row takes fields 3 to 6 and then field 1,
// leaving two columns empty. Their log line has six texts, the sixth empty, where the other pages
// write seven. The short record shows that absent fields still get their separators, and the caret
// case that only the whole "|^^|" splits a record.
TEST_F(AlertTest, RecordsFillTheirPageAndDailyFile) {
  struct Case {
    const char* name;
    int page;
    std::string record;
    std::vector<std::string> row;
    const char* suffix;
    std::string line;
  } cases[] = {
      {"indicator", 0, kIndicatorRecord,
       {"EURJPY_B", "5min", "MACD", "2026/12/27 10:30:00", "golden cross", "Chart A", "Work1"}, "_indicator.txt",
       "EURJPY_B|5min|MACD|2026/12/27 10:30:00|golden cross|Chart A|Work1|\r\n"},
      {"market scan", 1, "|^^|Page 1|^^||^^|USDJPY|^^|10:30:05|^^|up|^^|150.25|^^|",
       {"USDJPY", "10:30:05", "up", "150.25", "Page 1", "", ""}, "_marketscan.txt",
       "USDJPY|10:30:05|up|150.25|Page 1||\r\n"},
      {"strategy", 2, "W|^^|S|^^|GBPJPY_S|^^|1h|^^|Break|^^|2026/12/27 09:00:00|^^|buy|^^|",
       {"GBPJPY_S", "1h", "Break", "2026/12/27 09:00:00", "buy", "S", "W"}, "_strategy.txt",
       "GBPJPY_S|1h|Break|2026/12/27 09:00:00|buy|S|W|\r\n"},
      {"short record", 0, "W|^^|S|^^|AUDJPY", {"AUDJPY", "", "", "", "", "S", "W"}, "_indicator.txt",
       "AUDJPY|||||S|W|\r\n"},
      {"caret stays in its field", 2, "W|^^|S|^^|X^Y|^^|1h|^^|a^b|^^|t|^^|m|^^|",
       {"X^Y", "1h", "a^b", "t", "m", "S", "W"}, "_strategy.txt", "X^Y|1h|a^b|t|m|S|W|\r\n"},
  };
  for (const Case& c : cases) {
    // Two cases write to the indicator file, so the folder is emptied to leave just the current
    // line in it. It must be made again, because appending does not create the folder.
    fs::remove_all(home / "log");
    fs::create_directories(home / "log");
    main->signals_.clear();
    EXPECT_EQ(Alert(c.page, c.record), TRUE) << c.name;
    EXPECT_EQ(Row(screen->PageList(c.page), 0), c.row) << c.name;
    EXPECT_EQ(LogFile(c.suffix), c.line) << c.name;
    // Comparing the whole list also proves that no other signal was sent, which a count of
    // BeginAlert would not.
    EXPECT_EQ(main->signals_, std::vector<std::string>{"BeginAlert"}) << c.name;
  }
  // The rows are not cleared between cases, so the indicator page holds its two records.
  EXPECT_EQ(screen->PageList(0).GetItemCount(), 2);
  EXPECT_EQ(screen->PageList(0).GetItemText(0, 0), "AUDJPY") << "the newest alert is the top row";
}

// The file's day comes from the screen's clock, not from the time inside the record: the same
// record, stamped 12/27, goes to the 12/28 file once the clock passes midnight.
TEST_F(AlertTest, EachAlertAppendsAndTheFirstAfterMidnightStartsTheNextDay) {
  now = Local(2026, 12, 27, 23, 59, 59);
  Alert(0, kIndicatorRecord);
  Alert(0, kIndicatorRecord);
  now = Local(2026, 12, 28, 0, 0, 0);
  Alert(0, kIndicatorRecord);
  const std::string line = "EURJPY_B|5min|MACD|2026/12/27 10:30:00|golden cross|Chart A|Work1|\r\n";
  EXPECT_EQ(LogFile("_indicator.txt"), line + line);
  EXPECT_EQ(LogFile("_indicator.txt", "20261228"), line);
}

TEST_F(AlertTest, AnUnopenableDailyFileLosesOnlyThatLine) {
  // Without the folder the daily file cannot be opened. The row, the signal and the TRUE result
  // must not depend on the log.
  fs::remove_all(home / "log");  // no log folder
  EXPECT_EQ(Alert(0, kIndicatorRecord), TRUE);
  EXPECT_EQ(screen->PageList(0).GetItemCount(), 1) << "the row stays";
  EXPECT_EQ(main->Count("BeginAlert"), 1);
}

TEST_F(AlertTest, APageOverThreeThousandRowsLosesItsOldestFiveHundred) {
  struct Case {
    // The counts fix the order of pruning before inserting. With 3000 rows nothing is pruned and
    // the new row makes 3001; with 3001 rows, 500 go and one comes, giving 2502. Pruning after the
    // insert would give 2501 in both cases.
    int before, after;
  } cases[] = {{3000, 3001}, {3001, 2502}};
  for (const Case& c : cases) {
    CListCtrl& list = screen->PageList(2);
    list.DeleteAllItems();
    for (int i = 0; i < c.before; ++i) list.InsertItem(0, std::to_string(i).c_str());  // row 0 is the newest
    Alert(2, "W|^^|S|^^|NEW|^^|");
    EXPECT_EQ(list.GetItemCount(), c.after) << c.before;
    EXPECT_EQ(list.GetItemText(0, 0), "NEW");
    // Row texts count up from the oldest, 0, at the bottom. Losing 500 rows removes 0 to 499, so
    // the last row then reads 500.
    const int oldestKept = c.before > 3000 ? 500 : 0;
    EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 0), std::to_string(oldestKept).c_str()) << c.before;
  }
}

// An unknown code, another kind or a page outside 0 to 2 is ignored but still answered with TRUE,
// so a caller cannot tell from the result that a row was added.
TEST_F(AlertTest, TheResultIsZeroOnlyForAPageWithoutWindow) {
  struct Case {
    int code, kind;
    LPARAM page;
    BOOL result;
    int rows;
  } cases[] = {{10, 0, 0, TRUE, 1}, {11, 0, 0, TRUE, 0}, {10, 1, 0, TRUE, 0}, {10, 0, 3, TRUE, 0},
               {10, 0, -1, TRUE, 0}};
  for (const Case& c : cases) {
    screen->PageList(0).DeleteAllItems();
    EXPECT_EQ(screen->CallFunction(c.code, kIndicatorRecord, c.kind, static_cast<UINT>(-1), c.page), c.result);
    EXPECT_EQ(screen->PageList(0).GetItemCount(), c.rows) << c.code << " " << c.kind << " " << c.page;
  }
  // This screen is constructed but never created, so its lists have no windows.
  CAlertManagerDlg unmade;
  EXPECT_EQ(unmade.CallFunction(10, kIndicatorRecord, 0, static_cast<UINT>(-1), 0), FALSE);
}

// The caption drops the symbol's last two characters and adds a price word chosen by the ending:
// _B gives bid, _S gives ask, anything else mid. So EURJPY becomes "EURJ mid", and X, too short to
// cut, leaves nothing before the space. The strategy rows show that popup values count on the
// indicator page only.
TEST_F(AlertTest, AnIndicatorAlertAsksForThePopupOrTheNotifier) {
  struct Case {
    const char* symbol;
    int page;
    UINT popup;
    const char* caption;  // null: no pop-up shown
    bool notifier;
  } cases[] = {
      {"EURJPY_B", 0, 0, "EURJPY bid-MACD(2026/12/27 10:30:00)", false},
      {"EURJPY_S", 0, 0, "EURJPY ask-MACD(2026/12/27 10:30:00)", false},
      {"EURJPY", 0, 0, "EURJ mid-MACD(2026/12/27 10:30:00)", false},
      {"X", 0, 0, " mid-MACD(2026/12/27 10:30:00)", false},
      {"EURJPY_B", 0, 1, nullptr, true},
      {"EURJPY_B", 0, 2, nullptr, false},
      {"EURJPY_B", 2, 0, nullptr, false},
      {"EURJPY_B", 2, 1, nullptr, false},
  };
  ASSERT_NE(screen->Popup(), nullptr) << "made hidden with the screen";
  for (const Case& c : cases) {
    screen->Popup()->ShowWindow(SW_HIDE);
    screen->Notifier().Hide();
    // Cleared after both windows are hidden, so that only signals caused by the alert itself are
    // counted.
    main->signals_.clear();
    const std::string record = std::string("W|^^|S|^^|") + c.symbol + "|^^|5min|^^|MACD|^^|2026/12/27 10:30:00|^^|m|^^|";
    Alert(c.page, record, c.popup);
    EXPECT_EQ(main->Count("BeginAlert"), 1) << c.symbol << c.popup;
    EXPECT_EQ(screen->PageList(c.page).GetItemText(0, 0), c.symbol);
    EXPECT_EQ(screen->Popup()->IsWindowVisible() != FALSE, c.caption != nullptr) << c.symbol << c.popup;
    if (c.caption) {
      CString caption;
      screen->Popup()->GetWindowText(caption);
      EXPECT_EQ(caption, c.caption);
      EXPECT_EQ(screen->Popup()->GetMessage(), "m");
    }
    EXPECT_EQ(screen->Notifier().IsWindowVisible() != FALSE, c.notifier) << c.symbol << c.popup;
    if (c.notifier) {
      CString title;
      screen->Notifier().GetWindowText(title);
      // Unlike the pop-up's caption, the notifier's title keeps the symbol whole, and its text
      // holds the time and the message on separate lines.
      EXPECT_EQ(title, "EURJPY_B-MACD");
      EXPECT_EQ(screen->Notifier().GetText(), "2026/12/27 10:30:00\nm\n");
    }
  }
  screen->Notifier().Hide();
}

// The cases share one screen and run in order: the first shows it, so that the second really hides
// it and proves that only showing ends the signal. Ids 4503, 4504 and 4505 are the indicator,
// strategy and market-scan lists; a click in the last sends no EndAlert.
TEST_F(AlertTest, TheUserTurningToTheAlertsEndsTheSignal) {
  struct Case {
    const char* name;
    std::function<void()> act;
    int ends;
  } cases[] = {
      {"screen shown", [this] { screen->ShowWnd(TRUE); }, 1},
      {"screen hidden", [this] { screen->ShowWnd(FALSE); }, 0},
      {"left click on the screen", [this] { screen->SendMessage(WM_LBUTTONDOWN, 0, 0); }, 1},
      {"right double click on the screen", [this] { screen->SendMessage(WM_RBUTTONDBLCLK, 0, 0); }, 1},
      {"click in the indicator list", [this] { Notify(4503, NM_CLICK); }, 1},
      {"right click in the strategy list", [this] { Notify(4504, NM_RCLICK); }, 1},
      {"click in the market-scan list", [this] { Notify(4505, NM_CLICK); }, 0},
      {"pop-up OK", [this] { screen->Popup()->SendMessage(WM_COMMAND, IDOK); }, 1},
      {"pop-up close box", [this] { screen->Popup()->SendMessage(WM_COMMAND, IDCANCEL); }, 1},
      {"notifier close box", [this] { screen->Notifier().SendMessage(WM_CLOSE); }, 1},
  };
  for (const Case& c : cases) {
    main->signals_.clear();
    c.act();
    EXPECT_EQ(main->Count("EndAlert"), c.ends) << c.name;
  }
}

TEST_F(AlertTest, ThePopupAndTheNotifierOpenTheScreen) {
  // The screen is hidden before each request, so its being visible afterwards can only come from
  // the pop-up or the notifier.
  screen->ShowWnd(FALSE);
  Alert(0, kIndicatorRecord, 0);
  ASSERT_TRUE(screen->Popup()->IsWindowVisible());
  screen->Popup()->SendMessage(WM_COMMAND, 4506);
  EXPECT_FALSE(screen->Popup()->IsWindowVisible());
  EXPECT_TRUE(screen->Visible());

  screen->ShowWnd(FALSE);
  Alert(0, kIndicatorRecord, 1);
  CTaskbarNotifier& notifier = screen->Notifier();
  ASSERT_TRUE(notifier.IsWindowVisible()) << "sliding out";
  // A click before any hover still opens the screen; the close box does not.
  notifier.SendMessage(WM_TIMER, CTaskbarNotifier::kAppearTimer);
  // The point (100, 60) lies outside the close box, so the click counts as one on the notifier's
  // body, even though it is still sliding out.
  notifier.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
  EXPECT_EQ(notifier.GetState(), CTaskbarNotifier::kHidden);
  EXPECT_FALSE(notifier.IsWindowVisible());
  EXPECT_TRUE(screen->Visible());
  screen->ShowWnd(FALSE);
  Alert(0, kIndicatorRecord, 1);
  const CRect box = notifier.GetCloseBox();
  main->signals_.clear();
  // Two pixels in from the corner is inside the close box. The screen stays hidden here, so the
  // single EndAlert comes from closing the notifier and not from showing the screen.
  notifier.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(box.left + 2, box.top + 2));
  EXPECT_FALSE(notifier.IsWindowVisible());
  EXPECT_FALSE(screen->Visible());
  EXPECT_EQ(main->Count("EndAlert"), 1);
}

TEST_F(AlertTest, SaveWritesTheActivePageOldestFirst) {
  Alert(1, "|^^|P|^^||^^|USDJPY|^^|10:00|^^|up|^^|1|^^|");
  Alert(1, "|^^|P|^^||^^|EURJPY|^^|10:01|^^|down|^^|2|^^|");
  // Save works on the active page, and the screen starts on the indicator page.
  screen->SetActivePage(1);
  const fs::path saved = home / "saved.txt";
  // The hook answers the dialog without a user and stays in place until the next AnswerSave or
  // TearDown replaces it.
  AnswerSave(saved);
  screen->SendMessage(WM_COMMAND, 37200);
  EXPECT_EQ(ReadFile(saved), "USDJPY\t10:00\tup\t1\tP\t\t\t\r\nEURJPY\t10:01\tdown\t2\tP\t\t\t\r\n")
      << "seven columns, the last two empty";
  // The earlier file has to go, or its presence would hide whether the cancelled save wrote
  // anything.
  fs::remove(saved);
  AnswerSave({});
  screen->SendMessage(WM_COMMAND, 37200);
  EXPECT_FALSE(fs::exists(saved)) << "cancelled";
  AnswerSave(home / "missing" / "saved.txt");
  screen->SendMessage(WM_COMMAND, 37200);
  EXPECT_FALSE(fs::exists(home / "missing"));
}

TEST_F(AlertTest, DeleteAllEmptiesOnlyTheActivePage) {
  Alert(0, kIndicatorRecord);
  // The strategy page reads the same field layout, so the indicator record serves here too.
  Alert(2, kIndicatorRecord);
  const std::string log = LogFile("_indicator.txt");
  screen->SetActivePage(2);
  screen->SendMessage(WM_COMMAND, 37201);
  EXPECT_EQ(screen->PageList(2).GetItemCount(), 0);
  EXPECT_EQ(screen->PageList(0).GetItemCount(), 1);
  // Deleting rows leaves the daily files alone: the indicator log is unchanged and the strategy
  // log still has its line.
  EXPECT_EQ(LogFile("_indicator.txt"), log);
  EXPECT_FALSE(LogFile("_strategy.txt").empty());
}

TEST_F(AlertTest, TheToolBarTogglesTheHostFrameOnTop) {
  CToolBar& bar = screen->ToolBar();
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(Utf8(bar.GetButtonTip(37200)), "ファイル保存");
  EXPECT_EQ(Utf8(bar.GetButtonTip(37201)), "全て削除");
  EXPECT_EQ(Utf8(bar.GetButtonTip(37202)), "常に手前に表示");
  CWnd* frame = screen->OwnerWindow();
  ASSERT_NE(frame, nullptr);
  // Two clicks on the same button: the first sets the topmost style on the host frame, not on the
  // screen itself, and the second removes it. The button's pressed state must follow both times.
  for (bool topmost : {true, false}) {
    EXPECT_TRUE(bar.ClickButton(37202));
    EXPECT_EQ((frame->GetExStyle() & WS_EX_TOPMOST) != 0, topmost);
    EXPECT_EQ(bar.IsButtonPressed(37202) != FALSE, topmost);
  }
}

TEST_F(AlertTest, PagesColumnsAndPicture) {
  CTabCtrl& tabs = screen->Tabs();
  ASSERT_EQ(tabs.GetItemCount(), 3);
  const char* labels[] = {"インジケータ", "マーケットスキャナ", "ストラテジー"};
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    TCITEM item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
    tabs.GetItem(i, &item);
    EXPECT_EQ(platform::FromSjis(text).toStdString(), labels[i]);
  }
  EXPECT_EQ(screen->ActivePage(), &screen->PageList(0));
  CListCtrl& scan = screen->PageList(1);
  // The market-scan list keeps all seven columns like the other pages, but its last two never
  // receive text and are given no width.
  EXPECT_EQ(scan.GetColumnWidth(5), 0);
  EXPECT_EQ(scan.GetColumnWidth(6), 0);
  EXPECT_GT(scan.GetColumnWidth(0), 0);
  EXPECT_TRUE(scan.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
  CString title;
  screen->OwnerWindow()->GetWindowText(title);
  EXPECT_EQ(Utf8(title), "アラートログ");

  Alert(0, kIndicatorRecord);
  Alert(0, "Work1|^^|Chart B|^^|USDJPY_S|^^|1h|^^|RSI|^^|2026/12/27 10:31:00|^^|over 70|^^|");
  screen->ShowWnd(TRUE);
  QWidget* frame = screen->OwnerWindow()->GetWidget();
  frame->resize(900, 380);
  // The resize reaches the child windows through queued events, so these must run before any
  // rectangle is read.
  QApplication::processEvents();
  // The pages sit below the tool bar and the tab strip.
  CRect bar, page;
  screen->ToolBar().GetWindowRect(&bar);
  screen->PageList(0).GetWindowRect(&page);
  // Both rectangles are in screen coordinates, so they can be compared although the windows have
  // different parents.
  EXPECT_GE(page.top, bar.bottom);
  EXPECT_TRUE(screen->PageList(0).IsWindowVisible());
  EXPECT_FALSE(screen->PageList(1).IsWindowVisible());
  SavePicture(*screen->OwnerWindow(), "alert_manager.png");

  Alert(0, kIndicatorRecord, 0);
  QApplication::processEvents();
  const QImage popup = screen->Popup()->GetWidget()->grab().toImage();
  const CRect area = screen->Popup()->MessageArea();
  // The sample sits near the lower left corner, three pixels in, to miss the one-line message and
  // the frame. The next check samples the left edge itself to hit the frame.
  EXPECT_EQ(popup.pixelColor(area.left + 3, area.bottom - 3), QColor(250, 250, 220)) << "the message area's fill";
  EXPECT_EQ(popup.pixelColor(area.left, area.top + 3), QColor(128, 128, 128)) << "its frame";
  SavePicture(*screen->Popup(), "alert_popup.png");
}

// Here the alert enters through the log library's function, which finds the screen under the
// library name given to Open. Its arguments start with the message and end with popup -1, so their
// order differs from both the record's and the row's.
TEST_F(AlertTest, IndicatorAlertsOfTheLogLibraryReachTheScreen) {
  FIndiAlertEvent("crossed", "2026/12/27 10:30:00", "MACD", "EURJPY_B", "5min", "Work1", "Chart A", -1, 0);
  EXPECT_EQ(Row(screen->PageList(0), 0),
            (std::vector<std::string>{"EURJPY_B", "5min", "MACD", "2026/12/27 10:30:00", "crossed", "Chart A", "Work1"}));
  EXPECT_EQ(main->Count("BeginAlert"), 1);
}

// The library's entry makes the screen in its pop-up frame; nothing of
// this program's own screen is registered then.
class AlertLibrary : public ScreenTest {};

TEST_F(AlertLibrary, TheEntryMakesTheScreen) {
  // The entry is loaded from the folder of the built binaries, which must be set before the
  // library is asked for by name.
  platform::SetModuleFolder(QN_BIN_DIR);
  CQNBaseDlg* made = FCreateWndObject("QNAlertManager.DLL", main, 4, nullptr, 0, 0);
  ASSERT_NE(made, nullptr);
  // Handing the screen to the fixture makes TearDown close it before the main frame is destroyed.
  screens.push_back(made);
  EXPECT_FALSE(made->Visible());
  // The lookup ignores case: the library was named with .DLL above and is found with .dll.
  EXPECT_EQ(FGetWndObject("QNAlertManager.dll"), made);
  EXPECT_EQ(made->CallFunction(10, kIndicatorRecord, 0, static_cast<UINT>(-1), 0), TRUE);
  EXPECT_EQ(main->Count("BeginAlert"), 1);
  int logs = 0;  // the library keeps its own clock: the day is today's
  // Files are matched by suffix only, since the date part cannot be known from the fixture's
  // clock.
  for (const auto& entry : fs::directory_iterator(home / "log"))
    logs += entry.path().filename().string().ends_with("_indicator.txt");
  EXPECT_EQ(logs, 1);
}

}  // namespace
