// Date fields, the calendar dialog and pop-up written back into a date
// cell, and the clock of another time zone at fixed UTC instants.
#include <cstdlib>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "ZbCtlScreen.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_ctl/DateWidgets.h"
#include "zb_utl/ZBConfig.h"

namespace {

// Checks the date cells, the calendar dialog and pop-up, and the zone clocks against a clock the
// tests set themselves. The fixture installs Fixed as the library's source of the current time, so
// a test moves time by assigning g_fixed, and it does so before the screen opens because cells and
// clocks read the time as they are created. The calendars are driven through Qt's clicked signal
// or real mouse events, and the result is read back from the cells. Clocks have to be destroyed
// while their screen is still open, which both TearDown and the clock test see to.
QNTEST_QT_APPLICATION();

// The instant that Fixed hands to the library, in seconds of UTC; SetUp resets it for each test.
std::time_t g_fixed = 0;
std::time_t Fixed() { return g_fixed; }

// Builds an instant from UTC fields. tm counts years from 1900 and months from 0, so 2025 and 7
// become 125 and 6; timegm ignores the machine's zone, where mktime would apply it.
std::time_t Utc(int year, int month, int day, int hour) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  return timegm(&t);
}


class DateWidgets : public zbtest::ZbCtlScreen {
 protected:
  void SetUp() override {
    zbtest::ZbCtlScreen::SetUp();
    // Summer time from the second Sunday of March to the first Sunday of November.
    SetCfgValue("NewYork", "SummerStMonth", "3");
    SetCfgValue("NewYork", "SummerStWeek", "2");
    SetCfgValue("NewYork", "SummerStWDay", "0");
    SetCfgValue("NewYork", "SummerEdMonth", "11");
    SetCfgValue("NewYork", "SummerEdWeek", "1");
    SetCfgValue("NewYork", "SummerEdWDay", "0");
    // A section that exists but holds none of the Summer keys, which is a different case from a
    // missing section.
    SetCfgValue("NoRule", "Other", "1");
    // 03:00 UTC is noon in Japan, so today is 2025/07/15 there, while New York is still on the
    // evening before.
    g_fixed = Utc(2025, 7, 15, 3);
    zb_ctl::SetNowForTests(&Fixed);
  }
  void TearDown() override {
    // Find gives null when a test opened no screen, and those names are skipped. Clocks the test
    // already destroyed are passed again, which Clock_Destroy accepts. This comes before the base
    // TearDown because the lookup needs the open screen.
    for (const char* clock : {"newYork", "plain", "noRule"})
      if (IUXControl* control = Find(clock)) Clock_Destroy(control);
    zb_ctl::SetNowForTests(nullptr);
    zbtest::ZbCtlScreen::TearDown();
  }
  void OpenScreen() {
    ASSERT_NE(Open("dates", ScreenFile("date_widgets.zsx")), nullptr);
    Widget()->show();
    QCoreApplication::processEvents();
  }
  // Runs three passes so that a message posted while another is handled is delivered too.
  static void Pump() {
    for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
  }
  // Null when the window's widget is not a calendar.
  static QCalendarWidget* CalendarOf(CWnd* window) { return qobject_cast<QCalendarWidget*>(window->GetWidget()); }
};

TEST_F(DateWidgets, DateCellsStartWithTheirConfiguredDateOrToday) {
  OpenScreen();
  const std::string today = zb_ctl::DateText(g_fixed);
  EXPECT_EQ(today, "2025/07/15");
  EXPECT_EQ(Text(Find("cell_Date"), true), "2025/04/01") << "the first field alone";
  EXPECT_EQ(Text(Find("dateField"), true), "2025/04/01");
  EXPECT_EQ(Text(Find("nullDate"), true), "");
  EXPECT_EQ(Text(Find("shortDate"), true), today) << "a field of another length";
  // The cell was empty until here; GetToday fills its Value with the fixed day.
  EXPECT_EQ(GetToday(Find("nullDate")), 1);
  EXPECT_EQ(Text(Find("nullDate"), true), today);
  EXPECT_EQ(Text(Find("nullField"), true), today);
  EXPECT_EQ(OnCreateDateCTL(nullptr), 0);

  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{"2025/02/28", true},  {"1970/12/31", false}, {"1971/01/01", true}, {"2999/12/31", true},
               {"3000/01/01", false}, {"2025/13/01", false}, {"2025/02/29", false}, {"2024/02/29", true},
               {"2025/1/1", false},   {"", false}};
  // A negative result means refused. The accepted range runs from 1971/01/01 to 2999/12/31;
  // 2025/02/29 fails because 2025 is no leap year while 2024/02/29 passes, and 2025/1/1 fails for
  // its one-digit month and day.
  for (const Case& c : cases)
    EXPECT_EQ(zb_ctl::DateOfText(c.text) >= 0, c.accepted) << c.text;
}

TEST_F(DateWidgets, TheCalendarDialogOpensOnTheCellsDateAndWritesTheChoiceBack) {
  OpenScreen();
  IUXControl* cell = Find("cell_Date");
  // The last date of the accepted range, so the calendar itself must reach that far as well.
  PutText(cell, "2999/12/31");
  EXPECT_EQ(OnCreateMonthCalc(Find("calendar")), 1);
  CDlgMonth* dialog = CDlgMonth::Opened();
  ASSERT_NE(dialog, nullptr);
  CWnd* calendar = dialog->GetDlgItem(CDlgMonth::kCalendar);
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->GetClassName(), "SysMonthCal32");
  EXPECT_EQ(CalendarOf(calendar)->selectedDate(), QDate(2999, 12, 31)) << "the cell's date";
  RECT place{};
  dialog->GetWindowRect(&place);
  // The dialog's top lies on the cell's last pixel row, hence the minus one. The point is then
  // turned into screen coordinates, because GetWindowRect reports those.
  POINT under{Rect(cell).left, Rect(cell).bottom - 1};
  ClientToScreen(uxtest::HostOf(dialog_), &under);
  EXPECT_EQ(place.left, under.x) << "under the cell";
  EXPECT_EQ(place.top, under.y);
  SavePicture("fx_calendar_dialog.png", dialog->GetSafeHwnd());

  // A different Value put in first, so the check below passes only if the choice overwrites it.
  PutText(Find("dateField"), "old", true);
  // The texts are checked before the messages are pumped: they must be written while the signal is
  // handled, and the closing is checked after the pump.
  Q_EMIT CalendarOf(calendar)->clicked(QDate(2026, 1, 9));
  EXPECT_EQ(Text(cell), "2026/01/09");
  EXPECT_EQ(Text(Find("dateField")), "2026/01/09");
  EXPECT_EQ(Text(Find("dateField"), true), "2026/01/09");
  Pump();
  EXPECT_EQ(CDlgMonth::Opened(), nullptr) << "closed once a date is chosen";

  // A date out of range opens on today; Clear empties the texts.
  PutText(cell, "1970/12/31");
  OnCreateMonthCalc(Find("calendar"));
  dialog = CDlgMonth::Opened();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(CalendarOf(dialog->GetDlgItem(CDlgMonth::kCalendar))->selectedDate(), QDate(2025, 7, 15));
  // Sent as a button sends it: the control's id in the low word, the notification in the high
  // word, the button's window in lParam.
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgMonth::kClear, BN_CLICKED),
                      reinterpret_cast<LPARAM>(dialog->GetDlgItem(CDlgMonth::kClear)->GetSafeHwnd()));
  EXPECT_EQ(Text(cell), "");
  EXPECT_EQ(Text(Find("dateField")), "");
  EXPECT_EQ(Text(Find("dateField"), true), "");
  Pump();
  EXPECT_EQ(CDlgMonth::Opened(), nullptr);
  // Close, and a screen without the cell.
  OnCreateMonthCalc(Find("calendar"));
  ASSERT_NE(CDlgMonth::Opened(), nullptr);
  // No pump follows, so the dialog must be gone by the time SendMessage returns.
  CDlgMonth::Opened()->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgMonth::kClose, BN_CLICKED), 0);
  EXPECT_EQ(CDlgMonth::Opened(), nullptr);
  EXPECT_EQ(OnCreateMonthCalc(nullptr), 1);
}

TEST_F(DateWidgets, TheCalendarPopUpWritesTheChosenDayAndGoes) {
  OpenScreen();
  IUXControl* cell = Find("cell_Date");
  // Well formed, but February has no 30th.
  PutText(cell, "2025/02/30");
  EXPECT_NE(OnCreateMonthCalcVer0(Find("calendar")), 0);
  CExMonthCalc* popup = CExMonthCalc::Opened();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(CalendarOf(popup)->selectedDate(), QDate(2025, 7, 15)) << "an impossible day opens on today";
  RECT place{};
  popup->GetWindowRect(&place);
  EXPECT_EQ(place.right - place.left, CExMonthCalc::kWidth);
  EXPECT_EQ(place.bottom - place.top, CExMonthCalc::kHeight);
  SavePicture("fx_calendar_popup.png", popup->GetSafeHwnd());
  // Unlike the dialog, the pop-up is expected to be gone without a pump.
  Q_EMIT CalendarOf(popup)->clicked(QDate(2025, 8, 1));
  EXPECT_EQ(Text(cell), "2025/08/01");
  EXPECT_EQ(Text(Find("dateField"), true), "2025/08/01");
  EXPECT_EQ(CExMonthCalc::Opened(), nullptr) << "gone once a day is chosen";
  EXPECT_EQ(OnCreateMonthCalcVer0(Find("nullDate")), 1) << "found by name from any control";
  ASSERT_NE(CExMonthCalc::Opened(), nullptr);
  CExMonthCalc::Opened()->SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(CExMonthCalc::Opened(), nullptr) << "gone with the focus";
}

// The pop-up taken as a user takes it: the mouse pressed and released on
// a day of the shown month, through the pop-up's window, as the display
// hands it the pointer; the click gives the pop-up the focus on its way.
TEST_F(DateWidgets, AClickOnADayOfThePopUpChoosesIt) {
  OpenScreen();
  IUXControl* cell = Find("cell_Date");
  PutText(cell, "2025/07/15");
  ASSERT_NE(OnCreateMonthCalcVer0(Find("calendar")), 0);
  CExMonthCalc* popup = CExMonthCalc::Opened();
  ASSERT_NE(popup, nullptr);
  QCalendarWidget* calendar = CalendarOf(popup);
  ASSERT_NE(calendar, nullptr);
  // The window has to be shown first: windowHandle is null until a native window exists, and the
  // day cells need their layout before visualRect is of use.
  calendar->window()->show();
  QCoreApplication::processEvents();
  auto* days = calendar->findChild<QTableView*>();
  ASSERT_NE(days, nullptr);
  // The cell of the 24th among July's days (row 0 names the week days).
  QModelIndex day24;
  // July 2025 starts on a Tuesday, so the 24th falls in row 4 whether the week starts on Sunday or
  // Monday, inside the limit of row 5.
  for (int row = 1; row < days->model()->rowCount() && !day24.isValid(); ++row)
    for (int column = 0; column < days->model()->columnCount(); ++column) {
      const QModelIndex at = days->model()->index(row, column);
      if (row < 5 && at.data().toInt() == 24) day24 = at;
    }
  ASSERT_TRUE(day24.isValid());
  QWindow* window = calendar->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  // visualRect answers in the viewport's coordinates, but the events go to the top-level window,
  // so the point is mapped to that.
  const QPoint at = days->viewport()->mapTo(calendar->window(), days->visualRect(day24).center());
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  // Delivers whatever the press caused, focus changes included, before the release. Losing the
  // focus closes the pop-up, so a focus moved by the press would show here.
  Pump();
  ASSERT_EQ(CExMonthCalc::Opened(), popup) << "the press leaves the pop-up open";
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  Pump();
  EXPECT_EQ(Text(cell), "2025/07/24") << "the day clicked is chosen";
  EXPECT_EQ(Text(Find("dateField"), true), "2025/07/24");
  EXPECT_EQ(CExMonthCalc::Opened(), nullptr) << "gone once a day is chosen";
}

TEST_F(DateWidgets, TheClockShowsItsZonesTimeWithSummerTime) {
  struct Case {
    std::time_t utc;
    const char* clock;
    const char* want;
  } cases[] = {
      {Utc(2025, 7, 15, 3), "newYork", "23:00:00"},  // summer time
      {Utc(2025, 1, 15, 3), "newYork", "22:00:00"},
      {Utc(2025, 7, 15, 3), "plain", "22:00:00"},    // no section: never summer time
      {Utc(2025, 7, 15, 3), "noRule", "22:00:00"},   // a section without the rule
  };
  for (const Case& c : cases) {
    // Set before the screen opens, since the text is checked before the first tick. At 03:00 UTC a
    // zone five hours behind reads 22:00, and 23:00 in summer time.
    g_fixed = c.utc;
    OpenScreen();
    EXPECT_EQ(Text(Find(c.clock)), c.want) << c.clock;
    void* data = nullptr;
    Find(c.clock)->get_UsrData(&data);
    // UsrData is an untyped pointer, so it is checked before the cast.
    ASSERT_TRUE(CGClock::IsClock(data));
    auto* clock = static_cast<CGClock*>(data);
    // 61 seconds turn 23:00:00 into 23:01:01. Dropping the first three characters leaves 01:01,
    // the same for the summer and winter rows.
    g_fixed += 61;
    clock->SendMessage(WM_TIMER, CGClock::kTimer);
    EXPECT_EQ(Text(Find(c.clock)).substr(3), "01:01") << "the next tick shows the time then";
    for (const char* name : {"newYork", "plain", "noRule"}) Clock_Destroy(Find(name));
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    // Cleared after the release so that the finished screen is not used again; the next row opens
    // a new one.
    dialog_ = nullptr;
  }
  OpenScreen();
  SavePicture("fx_clock.png");
  EXPECT_EQ(Clock_Destroy(Find("newYork")), 1);
  // Starts as something other than null, so a null afterwards must come from get_UsrData.
  void* data = reinterpret_cast<void*>(1);
  Find("newYork")->get_UsrData(&data);
  EXPECT_EQ(data, nullptr);
  Clock_Destroy(Find("plain"));
  int other = 0;
  Find("plain")->put_UsrData(&other);
  EXPECT_EQ(Clock_Destroy(Find("plain")), 1) << "something else in UsrData is left alone";
  Find("plain")->get_UsrData(&data);
  EXPECT_EQ(data, &other);
  // Taken out again before the local variable ends, and before TearDown passes this control to
  // Clock_Destroy.
  Find("plain")->put_UsrData(nullptr);
  // 02:00 less 5 hours is 21:00 of the day before; below, 22:00 plus 9 is 31, shown as 07:00.
  EXPECT_EQ(zb_ctl::ClockText(Utc(2025, 3, 1, 2), -5), "21:00:00") << "across midnight";
  EXPECT_EQ(zb_ctl::ClockText(Utc(2025, 3, 1, 22), 9), "07:00:00");
}

// The dates are the trading day's (Japan time) on a machine of any zone:
// 20:00 UTC is the next morning in Japan, and a date's midnight is Japan's.
TEST_F(DateWidgets, DatesAreTheTradingDaysWhateverTheMachinesZone) {
  const char* was = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned; that pointer is later tested
  // for null and not read.
  const std::string previous = was ? was : "";
  // In these strings the sign counts westward, so JST-9 is nine hours ahead of UTC.
  for (const char* zone : {"UTC0", "PST8PDT", "JST-9"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    EXPECT_EQ(zb_ctl::DateText(Utc(2025, 7, 15, 20)), "2025/07/16") << zone;
    // 14:00 UTC is 23:00 in Japan, the last hour of the 15th.
    EXPECT_EQ(zb_ctl::DateText(Utc(2025, 7, 15, 14)), "2025/07/15") << zone;
    // Midnight of the 16th in Japan is 15:00 UTC on the 15th.
    EXPECT_EQ(zb_ctl::DateOfText("2025/07/16"), Utc(2025, 7, 15, 15)) << zone;
  }
  // The zone belongs to the whole process, so it is put back for later tests; a variable that was
  // unset is removed instead of left empty.
  if (was) ::setenv("TZ", previous.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
