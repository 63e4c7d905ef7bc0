// Days chosen on the calendar as a user chooses them: the period of the
// executions list (the box ticked, the last day chosen on the calendar that
// the date's button opens under it, a drop-down on the desktop, the list
// asked again with that period and with the day cleared), and the day the
// automatic trading log shows.
#include <ctime>
#include <string>

#include "UserPath.h"

namespace fxuser {
namespace {

// The period the server listed the executions of and how many it found,
// from its line "EXECUTIONS <first>-<last> <count>" after the query at
// (kDatesQueryX, kDatesQueryY).
struct ListedPeriod {
  std::string first, last;
  int count = -1;
};
ListedPeriod AskForPeriod(FxSession& user, uintptr_t list, const std::string& step) {
  ListedPeriod listed;
  if (!user.Query(list, kDatesQueryX, kDatesQueryY, 8363, step)) return listed;
  const std::string line = user.server().WaitFor("EXECUTIONS ");
  const size_t dash = line.find('-'), blank = line.rfind(' ');
  if (dash == std::string::npos || blank == std::string::npos || blank < dash) {
    ADD_FAILURE() << step << ": " << line;
    return listed;
  }
  listed.first = line.substr(11, dash - 11);
  listed.last = line.substr(dash + 1, blank - dash - 1);
  listed.count = std::stoi(line.substr(blank + 1));
  user.Picture(step);
  return listed;
}

// The calendar of the last day opened under its field.
uintptr_t OpenTheLastDaysCalendar(FxSession& user, uintptr_t list, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.Click(list, kDatesLastDayButtonX, kDatesPeriodY)) return 0;
  const uintptr_t calendar = user.NewWindow(before, nullptr);
  if (calendar && user.Settle()) user.Picture(step);
  return calendar;
}

// The calendar opened by the click at (x, y) of the screen, a day of the
// month before (or after, `later`) chosen on it (from the 18th to the
// 25th) and the calendar gone; false when a step failed.
bool ChooseADayOfTheMonthBefore(FxSession& user, uintptr_t screen, int x, int y, const std::string& step,
                                bool later = false) {
  const std::set<uintptr_t> shown = user.Shown();
  const std::vector<qntest::XWindows::Id> onDesktop =
      user.OnDesktop() ? user.ShownOnDesktop() : std::vector<qntest::XWindows::Id>{};
  if (!user.Click(screen, x, y)) return false;
  const uintptr_t calendar = user.NewWindow(shown, nullptr);
  if (!calendar || !user.Settle()) {
    ADD_FAILURE() << step << ": the calendar opens under the day";
    return false;
  }
  // A drop-down on the desktop: unframed and not in the window list.
  user.ExpectPopups(onDesktop, step);
  user.Picture(step);
  if (!user.Click(calendar, later ? kDatesMonthNextX : kDatesMonthBackX, kDatesMonthY) || !user.Settle()) return false;
  EXPECT_TRUE(user.PictureOfAChange(step + "_other_month")) << "the calendar shows the month before or after";
  if (!user.Click(calendar, kDatesMidMonthX, kDatesMidMonthY)) return false;
  const bool gone = user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(calendar)); });
  EXPECT_TRUE(gone) << step << ": the calendar closes once a day is chosen";
  return gone && user.Settle();
}

// In the automatic trading log: the calendar button beside the day and
// the button that loads the day (its calendar is the list's).
constexpr int kLogCalendarX = 192, kLogShowX = 252, kLogButtonsY = 44;

}  // namespace

TEST_P(FxDesktopUserPath, TheExecutionsOfAPeriodChosenOnTheCalendar) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("dates_") + display.name, display.xscreen, display.desktop);
  // Three open positions, each listed with the fill that opened it today.
  ASSERT_NO_FATAL_FAILURE(user.Start("", {}, "", "0,3"));
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 2, "executions"));
  const uintptr_t list = user.Opened(before, "約定照会", "RECV 8363 ", "executions");
  ASSERT_NE(list, 0u);
  ASSERT_EQ(user.server().WaitFor("EXECUTIONS "), "EXECUTIONS - 3") << "without a period, every fill";

  // Ticked, the period is today to today: the fills of today.
  ASSERT_TRUE(user.Click(list, kDatesPeriodBoxX, kDatesPeriodY));
  ASSERT_TRUE(user.Settle());
  ListedPeriod today = AskForPeriod(user, list, "period_today");
  ASSERT_EQ(today.first.size(), 10u) << today.first;
  EXPECT_EQ(today.last, today.first);
  EXPECT_EQ(today.count, 3);

  // A day of the month before chosen as the last day: nothing in the period.
  ASSERT_TRUE(ChooseADayOfTheMonthBefore(user, list, kDatesLastDayButtonX, kDatesPeriodY, "calendar"));
  const ListedPeriod earlier = AskForPeriod(user, list, "period_ends_a_month_before");
  EXPECT_EQ(earlier.first, today.first);
  EXPECT_LT(earlier.last, today.first);
  EXPECT_EQ(earlier.last.size(), 10u) << earlier.last;
  EXPECT_EQ(earlier.count, 0);

  // The last day cleared: the period has no end.
  const uintptr_t calendar = OpenTheLastDaysCalendar(user, list, "calendar_again");
  ASSERT_NE(calendar, 0u);
  ASSERT_TRUE(user.Click(calendar, kDatesClearX, kDatesClearY));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(calendar)); })) << "the calendar closes";
  ASSERT_TRUE(user.Settle());
  const ListedPeriod open = AskForPeriod(user, list, "period_without_end");
  EXPECT_EQ(open.first, today.first);
  EXPECT_EQ(open.last, "");
  EXPECT_EQ(open.count, 3);

  // Unticked, no period again.
  ASSERT_TRUE(user.Click(list, kDatesPeriodBoxX, kDatesPeriodY));
  ASSERT_TRUE(user.Settle());
  const ListedPeriod all = AskForPeriod(user, list, "no_period");
  EXPECT_EQ(all.first + "-" + all.last, "-");
  EXPECT_EQ(all.count, 3);
  ASSERT_TRUE(user.Close(list, "executions"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The day before: a log of each day from the 18th to the 25th of the month
// before (the trading day's month), one of which the calendar's middle
// day is; the day chosen on the calendar is shown by 表示.
TEST_P(FxUserPath, TheAutoTradingLogOfADayChosenOnTheCalendar) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("log_day_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const std::time_t japan = std::time(nullptr) + 9 * 3600;
  std::tm today{};
  gmtime_r(&japan, &today);
  const int year = today.tm_mon == 0 ? today.tm_year + 1899 : today.tm_year + 1900;
  const int month = today.tm_mon == 0 ? 12 : today.tm_mon;
  fs::create_directories(user.Installation() / "logs");
  for (int day = 18; day <= 25; ++day) {
    char name[32], line[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d_ST.log", year, month, day);
    std::snprintf(line, sizeof line, "[12:00:00]  %04d/%02d/%02d\r\n", year, month, day);
    WriteFile(user.Installation() / "logs" / name, line);
  }
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuAuto, 1, "log"));
  const uintptr_t log = user.Opened(before, "全自動取引ログ", nullptr, "log");
  ASSERT_NE(log, 0u);
  ASSERT_TRUE(ChooseADayOfTheMonthBefore(user, log, kLogCalendarX, kLogButtonsY, "log_calendar"));
  ASSERT_TRUE(user.Click(log, kLogShowX, kLogButtonsY));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("log_of_the_day")) << "the chosen day's lines";
  ASSERT_TRUE(user.Close(log, "log"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC broker's amend screen: a good-till date is chosen on the
// calendar that opens under the date once 日付指定 is chosen.
TEST_P(FxUserPath, TheVMOTCAmendScreensGoodTillDateIsChosenOnTheCalendar) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  constexpr int kGoodTillDateX = 283, kGoodTillDateY = 280, kDateCalendarX = 258, kDateCalendarY = 304;
  FxSession user(std::string("vmotc_gtd_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc", "set book_market 2"}, "7", "3,0"));
  uintptr_t list = 0, amend = 0;
  OpenTheVMOTCAmendScreen(user, "vmotc_orders", &list, &amend);
  ASSERT_NE(amend, 0u);
  ASSERT_TRUE(user.Click(amend, kGoodTillDateX, kGoodTillDateY));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("good_till_date")) << "the date shows";
  ASSERT_TRUE(ChooseADayOfTheMonthBefore(user, amend, kDateCalendarX, kDateCalendarY, "gtd_calendar", true));
  EXPECT_TRUE(user.PictureOfAChange("good_till_date_chosen")) << "the chosen date shows";
  ASSERT_TRUE(user.Close(amend, "vmotc_amend"));
  ASSERT_TRUE(user.Close(list, "vmotc_orders"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
