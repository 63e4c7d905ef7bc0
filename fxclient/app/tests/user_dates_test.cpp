// The period of the executions list as a user sets it: the box ticked, the
// last day chosen on the calendar that the date's button opens under it,
// the list asked again with that period and with the day cleared.
#include <string>

#include "UserPath.h"

namespace fxuser {
namespace {

// In the executions list: the period box, the last day's calendar button
// and the query button.
constexpr int kDatesPeriodBoxX = 20, kDatesPeriodY = 71, kDatesLastDayButtonX = 349, kDatesQueryX = 445, kDatesQueryY = 43;
// In the calendar: the arrow to the month before, a day in the middle of
// the month shown (the fourth row's fourth day: from the 18th to the 25th,
// whatever the month) and the button that empties the date.
constexpr int kDatesMonthBackX = 10, kDatesMonthBackY = 31, kDatesMidMonthX = 79, kDatesMidMonthY = 133;
constexpr int kDatesClearX = 20, kDatesClearY = 8;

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

}  // namespace

TEST_P(FxUserPath, TheExecutionsOfAPeriodChosenOnTheCalendar) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("dates_") + display.name, display.xscreen);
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
  uintptr_t calendar = OpenTheLastDaysCalendar(user, list, "calendar");
  ASSERT_NE(calendar, 0u) << "the calendar opens under the last day";
  ASSERT_TRUE(user.Click(calendar, kDatesMonthBackX, kDatesMonthBackY));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("calendar_month_before")) << "the calendar shows the month before";
  ASSERT_TRUE(user.Click(calendar, kDatesMidMonthX, kDatesMidMonthY));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(calendar)); })) << "the calendar closes";
  ASSERT_TRUE(user.Settle());
  const ListedPeriod earlier = AskForPeriod(user, list, "period_ends_a_month_before");
  EXPECT_EQ(earlier.first, today.first);
  EXPECT_LT(earlier.last, today.first);
  EXPECT_EQ(earlier.last.size(), 10u) << earlier.last;
  EXPECT_EQ(earlier.count, 0);

  // The last day cleared: the period has no end.
  calendar = OpenTheLastDaysCalendar(user, list, "calendar_again");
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

}  // namespace fxuser
