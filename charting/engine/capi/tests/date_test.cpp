// Date, time and session callbacks, in the fixture's time zone JST.
#include <functional>

#include "CapiFixture.h"
#include "IndiManager.h"
#include "QN2Error.h"

namespace capi_test {
namespace {

TEST_F(CapiTest, BarDatesAndTimes) {
  Build(3, 1, 2, QN2::Day, 1, 86400, 20150314, 103005);
  StepTo(1);
  EXPECT_EQ(q2_date(E(), 0, 0), 20150315);
  EXPECT_EQ(q2_date(E(), 0, 1), 20150314);
  EXPECT_EQ(q2_time(E(), 0, 0), 103005);
  EXPECT_EQ(q2_todaybarsnum(E()), 1) << "daily bars";
  EXPECT_THROW(q2_time(E(), 0, 2), QN2::InvalidValueError) << "a bar before the first";
  EXPECT_EQ(q2_date(E(), 0, 3), 0) << "beyond the look-back limit";
  EXPECT_EQ(E()->GetRequestedMaxBarsBack(), 3);
  StepTo(2);
  EXPECT_EQ(q2_date(E(), 0, -1), 0) << "the bar after the last has no time";
  try {
    q2_date(E(), 4, 0);
    ADD_FAILURE() << "data 4 is not bound";
  } catch (const QN2::QN2Error& error) {
    EXPECT_STREQ(error.what(), "Not Existing Data");
  }
}

// 5-minute bars from 08:55 local time, which is 23:55 of the day before in
// UTC: dates, times and the bars of the day follow the local day.
TEST_F(CapiTest, BarDatesAreLocal) {
  Build(2, 1, 1, QN2::Minute, 5, 300, 20150314, 85500);
  StepTo(1);
  struct Case {
    int agoN, date, time;
  } cases[] = {{0, 20150314, 90000}, {1, 20150314, 85500}};
  for (const Case& c : cases) {
    EXPECT_EQ(q2_date(E(), 0, c.agoN), c.date) << c.agoN;
    EXPECT_EQ(q2_time(E(), 0, c.agoN), c.time) << c.agoN;
  }
  EXPECT_EQ(q2_todaybarsnum(E()), 2);
}

TEST(DateTest, CalendarConversions) {
  Q2_IndEnv* e = nullptr;
  struct Case {
    const char* name;
    std::function<int()> call;
    int expected;
  } cases[] = {
      {"year", [&] { return q2_year(e, 20150314); }, 2015},
      {"month", [&] { return q2_month(e, 20150314); }, 3},
      {"day of month", [&] { return q2_dayofm(e, 20150314); }, 14},
      {"day of week, a Saturday", [&] { return q2_dayofw(e, 20150314); }, 6},
      {"day of week, a Sunday", [&] { return q2_dayofw(e, 20150315); }, 0},
      {"day of week, leap day", [&] { return q2_dayofw(e, 20000229); }, 2},
      {"one day apart", [&] { return q2_datetojulian(e, 20150315) - q2_datetojulian(e, 20150314); }, 1},
      {"over a leap day", [&] { return q2_datetojulian(e, 20160301) - q2_datetojulian(e, 20160228); }, 2},
      {"over a year end", [&] { return q2_datetojulian(e, 20160101) - q2_datetojulian(e, 20151231); }, 1},
      {"sunday", [&] { return q2_sunday(e); }, 0},
      {"wednesday", [&] { return q2_wednesday(e); }, 3},
      {"saturday", [&] { return q2_saturday(e); }, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
  for (int date : {19700101, 19991231, 20000229, 20150314, 20380119, 20991231}) {
    EXPECT_EQ(q2_juliantodate(e, q2_datetojulian(e, date)), date) << date;
  }
}

TEST_F(CapiTest, CurrentDateAndTimeAreLocal) {
  long now = static_cast<long>(std::time(nullptr));
  int date = q2_currentdate(nullptr);
  std::tm local{};
  std::time_t value = static_cast<std::time_t>(now);
  localtime_r(&value, &local);
  int expected = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  // The day may turn between the two readings.
  EXPECT_TRUE(date == expected || date > expected) << date << " " << expected;
  int time = q2_currenttime(nullptr);
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 240000);
  EXPECT_LT(time % 10000, 6000);
}

TEST_F(CapiTest, Sessions) {
  using Sessions = std::vector<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* name;
    Sessions sessions;
    QN2::PeriodType period;
    int interval;
    int start1, end1, first1, start2, end2, first2;
  } cases[] = {
      {"one session, 5-minute bars", {{90000, 150000}}, QN2::Minute, 5, 90000, 150000, 905, 0, 0, 0},
      {"one session, daily bars", {{90000, 150000}}, QN2::Day, 1, 90000, 150000, 0, 0, 0, 0},
      {"before midnight, 10-minute bars", {{235500, 60000}}, QN2::Minute, 10, 235500, 60000, 2405, 0, 0, 0},
      {"two sessions, tick bars", {{84500, 111500}, {123000, 151500}}, QN2::Tick, 1, 84500, 111500, 845,
       123000, 151500, 1230},
      {"start at midnight", {{0, 60000}}, QN2::Minute, 1, 0, 60000, 0, 0, 0, 0},
      {"no session", {}, QN2::Minute, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Build(1, 1, 0, c.period, c.interval, 60);
    data_.GetSymbolInfo().sessions = c.sessions;
    EXPECT_EQ(q2_session1starttime(E()), c.start1) << c.name;
    EXPECT_EQ(q2_sess1stime(E()), c.start1) << c.name;
    EXPECT_EQ(q2_session1endtime(E()), c.end1) << c.name;
    EXPECT_EQ(q2_sess1etime(E()), c.end1) << c.name;
    EXPECT_EQ(q2_session1firstbartime(E()), c.first1) << c.name;
    EXPECT_EQ(q2_sess1fbtime(E()), c.first1) << c.name;
    EXPECT_EQ(q2_session2starttime(E()), c.start2) << c.name;
    EXPECT_EQ(q2_sess2stime(E()), c.start2) << c.name;
    EXPECT_EQ(q2_session2endtime(E()), c.end2) << c.name;
    EXPECT_EQ(q2_sess2etime(E()), c.end2) << c.name;
    EXPECT_EQ(q2_session2firstbartime(E()), c.first2) << c.name;
    EXPECT_EQ(q2_sess2fbtime(E()), c.first2) << c.name;
  }
  QN2::Q2_IndEnv unbound(nullptr);
  EXPECT_THROW(q2_session1starttime(&unbound), QN2::QN2Error);
}

TEST_F(CapiTest, LastCalculatedBar) {
  struct Case {
    const char* name;
    int bars;
    bool everyTick;
    int minutes;  // of the last calculated bar; 0 for none
    int date;
    int start = 100000;  // local time of the first bar on 12 January 2015
  } cases[] = {
      {"every tick: the last bar", 3, true, 10 * 60 + 10, 20150112},
      {"else the bar before it", 3, false, 10 * 60 + 5, 20150112},
      {"one incomplete bar", 1, false, 0, 0},
      // 08:00 local is 23:00 of the day before in UTC: the local day counts.
      {"early morning local time", 3, true, 8 * 60 + 10, 20150112, 80000},
  };
  for (const Case& c : cases) {
    Build(c.bars, 1, 0, QN2::Minute, 5, 300, 20150112, c.start);
    QN2::IndiManager manager;
    QN2::Indicator* indicator = manager.NewIndicator();
    indicator->SetUpdateEveryTick(c.everyTick);
    QN2::Q2_IndEnv env(indicator);
    env.set_data(0, &data_);
    EXPECT_EQ(q2_lastcalcmmtime(&env, 0), c.minutes) << c.name;
    EXPECT_EQ(q2_lastcalcjdate(&env, 0), c.date ? q2_datetojulian(&env, c.date) : 0) << c.name;
    EXPECT_THROW(q2_lastcalcjdate(&env, 1), QN2::QN2Error) << c.name;
  }
}

}  // namespace
}  // namespace capi_test
