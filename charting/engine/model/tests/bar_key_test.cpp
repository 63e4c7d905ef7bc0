// Bar keys for every period and interval, trade dates, day cut-off and
// daylight ranges.
#include <gtest/gtest.h>

#include <ctime>

#include "BarTime.h"
#include "TestClock.h"

namespace QN2 {
namespace {

using test::Local;
using test::Utc;

// One call of BarKey with the key it must return. An altDay of 0 means that the record brings no
// trade date of its own.
struct KeyCase {
  const char* name;
  PeriodType period;
  int interval;
  long time;
  bool useTime;
  long altDay;
  long expected;
};

// Intraday keys are counted from midnight, not from the full hour: with 7-minute bars 00:13 falls
// in the bar of 00:07. Day keys have three sources: the time itself when useTime is set, else the
// record's trade date, else the symbol's. The record's date is cut to midnight (13:00 becomes
// 00:00), while the symbol's comes back as it stands, here with its 08:00. Weeks are keyed by
// their Monday, months by their first day and years by 31 December.
TEST(BarKey, PeriodsAndIntervals) {
  SymbolInfo info;
  info.tradeDate = static_cast<int32_t>(Local(2026, 12, 22, 8, 0));
  const model::KeyRule rule{info, 0};
  const KeyCase cases[] = {
      {"5 minutes, 10:03:59", Minute, 5, Local(2026, 12, 23, 10, 3, 59), false, 0, Local(2026, 12, 23, 10, 0)},
      {"5 minutes, 10:04:00", Minute, 5, Local(2026, 12, 23, 10, 4), false, 0, Local(2026, 12, 23, 10, 0)},
      {"5 minutes, 10:05:00", Minute, 5, Local(2026, 12, 23, 10, 5), false, 0, Local(2026, 12, 23, 10, 5)},
      {"1 minute drops seconds", Minute, 1, Local(2026, 12, 23, 10, 3, 59), false, 0, Local(2026, 12, 23, 10, 3)},
      {"hourly bars", Minute, 60, Local(2026, 12, 23, 10, 59, 59), false, 0, Local(2026, 12, 23, 10, 0)},
      {"7 minutes after midnight", Minute, 7, Local(2026, 12, 23, 0, 13), false, 0, Local(2026, 12, 23, 0, 7)},
      {"minute interval 0 counts as 1", Minute, 0, Local(2026, 12, 23, 9, 1, 5), false, 0, Local(2026, 12, 23, 9, 1)},
      {"1 second is the time", Second, 1, Local(2026, 12, 23, 10, 0, 44), false, 0, Local(2026, 12, 23, 10, 0, 44)},
      {"15 seconds", Second, 15, Local(2026, 12, 23, 10, 0, 44), false, 0, Local(2026, 12, 23, 10, 0, 30)},
      {"tick is the time", Tick, 3, Local(2026, 12, 23, 10, 0, 44), false, 0, Local(2026, 12, 23, 10, 0, 44)},
      {"day from the time", Day, 1, Local(2026, 12, 23, 15, 30), true, 0, Local(2026, 12, 23)},
      {"day from the symbol's trade date", Day, 1, Local(2026, 12, 23, 15, 30), false, 0, info.tradeDate},
      {"day from the record's trade date", Day, 1, Local(2026, 12, 23, 15, 30), false, Local(2026, 12, 21, 13),
       Local(2026, 12, 21)},
      {"week of a Wednesday", Week, 1, Local(2026, 12, 23, 15), true, 0, Local(2026, 12, 21)},
      {"week of a Saturday", Week, 1, Local(2026, 12, 26, 9), true, 0, Local(2026, 12, 21)},
      {"week of a Monday", Week, 1, Local(2026, 12, 21, 9), true, 0, Local(2026, 12, 21)},
      {"a Sunday keeps its date", Week, 1, Local(2026, 12, 27, 9), true, 0, Local(2026, 12, 27)},
      {"month", Month, 1, Local(2026, 12, 23, 15), true, 0, Local(2026, 12, 1)},
      {"year", Year, 1, Local(2026, 3, 23, 15), true, 0, Local(2026, 12, 31)},
      {"year of the trade date", Year, 1, Local(2027, 3, 23, 15), false, 0, Local(2026, 12, 31)},
      {"no period keeps the time", NoPeriod, 1, 1234567, false, 0, 1234567},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(model::BarKey(rule, c.time, c.period, c.interval, c.useTime, c.altDay), c.expected) << c.name;
}

// One day cut-off rule and a time to key under it; cutoff is a clock written as hhmmss, so 170000
// is 17:00:00.
struct CutoffCase {
  const char* name;
  const char* rule;
  int cutoff;
  long time;
  bool useTime;
  long expected;
};

// Rule N moves times after the cut-off to the next day, rule P moves times before it to the
// previous day. The use-time flag, another rule text or a cut-off of 0 leaves the calendar day as
// it is.
TEST(BarKey, DayCutoff) {
  const CutoffCase cases[] = {
      {"N: 17:30 is the next day", "N", 170000, Local(2026, 12, 3, 17, 30), false, Local(2026, 12, 4)},
      {"N: 16:59:59 stays", "N", 170000, Local(2026, 12, 3, 16, 59, 59), false, Local(2026, 12, 3)},
      {"N: use-time flag keeps the day", "N", 170000, Local(2026, 12, 3, 17, 30), true, Local(2026, 12, 3)},
      {"P: 05:00 is the day before", "P", 60000, Local(2026, 12, 3, 5), false, Local(2026, 12, 2)},
      {"P: 07:00 stays", "P", 60000, Local(2026, 12, 3, 7), false, Local(2026, 12, 3)},
      {"other rule: no shift", "X", 170000, Local(2026, 12, 3, 18), false, Local(2026, 12, 3)},
      {"no cut-off time", "N", 0, Local(2026, 12, 3, 18), false, Local(2026, 12, 3)},
  };
  for (const CutoffCase& c : cases) {
    SymbolInfo info;
    info.dayCutoffRule = c.rule;
    info.dayCutoffTime = c.cutoff;
    EXPECT_EQ(model::BarKey({info, 0}, c.time, DayWithCutoff, 1, c.useTime, 0), c.expected) << c.name;
  }
}

// The ranges are pairs of first and last date, written as yyyymmdd numbers.
struct DaylightCase {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  long time;
  long expected;
};

// A time whose date lies strictly between the two dates of a range is moved on by one hour, so
// 10:03 becomes 11:03. The walk through the ranges ends at one that starts after the date, so the
// list has to be in ascending order: in the fifth case the range of 2026 would match, but the one
// of 2027 stands before it.
TEST(BarKey, DaylightRangesAndGmtShift) {
  const long june = Local(2026, 6, 1, 10, 3);
  const DaylightCase cases[] = {
      {"inside a range", {{20260301, 20261101}}, june, Local(2026, 6, 1, 11, 3)},
      {"first date is not inside", {{20260601, 20261101}}, june, june},
      {"last date is not inside", {{20260301, 20260601}}, june, june},
      {"the second range", {{20250301, 20251101}, {20260301, 20261101}}, june, Local(2026, 6, 1, 11, 3)},
      {"a later range stops the walk", {{20270301, 20271101}, {20260301, 20261101}}, june, june},
      {"no ranges", {}, june, june},
  };
  for (const DaylightCase& c : cases) {
    SymbolInfo info;
    info.useDaylightSaving = 1;
    info.daylightRanges = c.ranges;
    EXPECT_EQ(model::BarKey({info, 0}, c.time, Minute, 1, false, 0), c.expected) << c.name;
  }
  // The GMT shift is in seconds and is added before the bar start is taken: 10:03 less 3600 gives
  // 09:03. Tick keys, which are plain times, are shifted too.
  SymbolInfo plain;
  EXPECT_EQ(model::BarKey({plain, -3600}, june, Minute, 1, false, 0), Local(2026, 6, 1, 9, 3)) << "GMT shift";
  EXPECT_EQ(model::BarKey({plain, 7200}, june, Tick, 1, false, 0), june + 7200) << "GMT shift of ticks";
  // With the switch at 0 a range that contains the date has no effect.
  plain.useDaylightSaving = 0;
  plain.daylightRanges = {{20260301, 20261101}};
  EXPECT_EQ(model::BarKey({plain, 0}, june, Minute, 1, false, 0), june) << "daylight saving off";
}

// Local() builds its times with daylight saving off, so in this zone its summer values lie one
// hour behind the wall clock. The expected day keys use the same convention.
TEST(BarKey, MidnightIsLocalStandardTime) {
  // Central European time with summer time: a summer day starts at 00:00
  // standard time, which the wall clock shows as 01:00.
  test::ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  SymbolInfo info;
  long summerAfternoon = Local(2026, 7, 1, 14, 0);  // 15:00 on the wall clock
  EXPECT_EQ(model::BarKey({info, 0}, summerAfternoon, Day, 1, true, 0), Local(2026, 7, 1));
  EXPECT_EQ(model::LocalMidnight(summerAfternoon), Local(2026, 7, 1));
  long winter = Local(2026, 1, 10, 15, 0);
  EXPECT_EQ(model::BarKey({info, 0}, winter, Day, 1, true, 0), Local(2026, 1, 10));
  // Intraday keys are wall-clock starts in summer and winter alike.
  long summerTick = Local(2026, 7, 1, 9, 3, 20);  // 10:03:20 on the wall clock
  // 10:03:20 is 200 seconds past the five-minute start at 10:00:00.
  EXPECT_EQ(model::BarKey({info, 0}, summerTick, Minute, 5, false, 0), summerTick - 200);
  EXPECT_EQ(model::BarKey({info, 0}, winter + 620, Minute, 5, false, 0), winter + 600);
}

TEST(BarKey, WallClockStartsOnDaylightSavingDays) {
  // Central European time: on 29 March 2026 the clocks go from 02:00 CET to
  // 03:00 CEST, on 25 October 2026 from 03:00 CEST back to 02:00 CET.
  test::ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  SymbolInfo info;
  const KeyCase cases[] = {
      {"spring, 4-hour bar started before the change", Minute, 240, Utc(2026, 3, 29, 1, 30), false, 0,
       Utc(2026, 3, 28, 23)},
      {"spring, hourly bar after the change", Minute, 60, Utc(2026, 3, 29, 1, 10), false, 0, Utc(2026, 3, 29, 1)},
      {"autumn, 4-hour bar started before the change", Minute, 240, Utc(2026, 10, 25, 2, 30), false, 0,
       Utc(2026, 10, 24, 22)},
      {"autumn, 02:30 summer time", Minute, 60, Utc(2026, 10, 25, 0, 30), false, 0, Utc(2026, 10, 25, 0)},
      {"autumn, 02:30 again in winter time", Minute, 60, Utc(2026, 10, 25, 1, 30), false, 0, Utc(2026, 10, 25, 1)},
      {"autumn, minute bar of the repeated hour", Minute, 1, Utc(2026, 10, 25, 1, 10, 30), false, 0,
       Utc(2026, 10, 25, 1, 10)},
      {"spring, 4-hour second bars", Second, 14400, Utc(2026, 3, 29, 1, 30), false, 0, Utc(2026, 3, 28, 23)},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(model::BarKey({info, 0}, c.time, c.period, c.interval, c.useTime, c.altDay), c.expected) << c.name;

  // Hourly ticks through the night the clocks go back stay in the bars of
  // their wall-clock start, in ascending order.
  OHLCData s;
  s.SetPeriodProperty(Minute, 240);
  // The first bar spans five hours of real time, since 02:00 comes twice: the ticks at 22:00 to
  // 02:00 UTC, priced 1 to 5, fall in it, and the tick at 03:00 UTC (04:00 CET) opens the second.
  for (int h = 0; h < 7; ++h) s.AddRealTick(test::TickAt(Utc(2026, 10, 24, 22) + h * 3600L, 1 + h), 0);
  EXPECT_EQ(std::vector<long>(s.TimeVec().begin(), s.TimeVec().end()),
            (std::vector<long>{Utc(2026, 10, 24, 22), Utc(2026, 10, 25, 3)}));
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 5);
}

// Minute keys and wall clocks read one after another through the nights of
// a change (forwards and backwards, so that remembered local hours are
// reused and left), against the C library's own conversion of each time:
// hour-long and half-hour daylight-saving steps.
TEST(BarKey, SuccessiveTimesThroughDaylightSavingChanges) {
  // A zone and the start of a six-hour window, in UTC, that has the clock change inside it.
  struct Night {
    const char* zone;
    long from;
  } nights[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 3, 28, 22)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 10, 24, 22)},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", Utc(2026, 4, 4, 12)},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", Utc(2026, 10, 3, 12)},
  };
  SymbolInfo info;
  for (const Night& n : nights) {
    test::ZoneScope zone(n.zone);
    for (const int direction : {1, -1}) {
      // Steps of 37 seconds share no factor with 60, so the samples run through every second of
      // the minute instead of hitting the same few. The backward pass starts at the far end of the
      // window.
      for (long step = 0; step <= 6 * 3600 / 37; ++step) {
        const long t = direction > 0 ? n.from + step * 37 : n.from + 6 * 3600 - step * 37;
        std::tm tm{};
        const time_t tt = static_cast<time_t>(t);
        ASSERT_NE(localtime_r(&tt, &tm), nullptr);
        int clock = 0;
        ASSERT_TRUE(model::LocalClock(t, clock));
        // LocalClock gives the wall clock as one hhmmss number, so 10:03:59 is 100359.
        ASSERT_EQ(clock, tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec) << n.zone << " " << t;
        // A quarter-hour bar whose start shows on the clock at the same offset.
        const long start = t - ((tm.tm_min % 15) * 60L + tm.tm_sec);
        std::tm at{};
        const time_t st = static_cast<time_t>(start);
        ASSERT_NE(localtime_r(&st, &at), nullptr);
        // The subtraction above yields the wall-clock start only if both moments have the same
        // offset from UTC.
        if (at.tm_gmtoff != tm.tm_gmtoff) continue;  // the change falls inside the bar
        ASSERT_EQ(model::BarKey({info, 0}, t, Minute, 15, false, 0), start) << n.zone << " " << t;
        ASSERT_EQ(model::BarKey({info, 0}, t, Minute, 1, false, 0), t - tm.tm_sec) << n.zone << " " << t;
      }
    }
  }
}

// A bar key and the key that the slot after it must get.
struct StepCase {
  const char* name;
  PeriodType period;
  int interval;
  long key;
  long expected;
};

// Future months are keyed by their last day, unlike the first-day keys that BarKey gives: 1 March
// steps to 30 April. Days step by the calendar without skipping weekends, as Friday 25 December
// leads to Saturday. A tick key grows by 1 whatever the interval is, and a series without a period
// gets 0.
TEST(BarKey, FutureKeySteps) {
  const StepCase cases[] = {
      {"year", Year, 1, Local(2026, 12, 31), Local(2027, 12, 31)},
      {"month from 1 March", Month, 1, Local(2026, 3, 1), Local(2026, 4, 30)},
      {"month from November", Month, 1, Local(2026, 11, 30), Local(2026, 12, 31)},
      {"month from December", Month, 1, Local(2026, 12, 31), Local(2027, 1, 31)},
      {"month into a leap February", Month, 1, Local(2028, 1, 31), Local(2028, 2, 29)},
      {"week", Week, 1, Local(2026, 12, 21), Local(2026, 12, 28)},
      {"day", Day, 1, Local(2026, 12, 25), Local(2026, 12, 26)},
      {"5 minutes", Minute, 5, Local(2026, 12, 25, 10), Local(2026, 12, 25, 10, 5)},
      {"tick", Tick, 3, 1000, 1001},
      {"30 seconds", Second, 30, 1000, 1030},
      {"no period", NoPeriod, 1, 1000, 0},
  };
  for (const StepCase& c : cases)
    EXPECT_EQ(model::NextFutureKey(c.key, c.period, c.interval), c.expected) << c.name;
}

}  // namespace
}  // namespace QN2
