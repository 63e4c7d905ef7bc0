// Session state from the server time and completion of the last bar.
#include <gtest/gtest.h>

#include "TestClock.h"

namespace QN2 {
namespace {

using test::Local;

using Sessions = std::vector<std::pair<int32_t, int32_t>>;

// Each call builds a fresh series, so a case can't inherit the state left by an earlier one. The
// date is fixed because only the time of day matters to these cases.
SessionTime StateAt(const Sessions& sessions, int h, int m, int s) {
  OHLCData series;
  series.GetSymbolInfo().sessions = sessions;
  series.UpdateMarketTime(Local(2026, 12, 23, h, m, s));
  return series.GetMarketTime();
}

TEST(Session, StatesByClock) {
  struct Case {
    const char* name;
    Sessions sessions;
    int h, m, s;
    SessionTime expected;
  };
  // Sessions are pairs of start and end written as hhmmss numbers, so 90000 is 9:00:00. The end
  // has a margin of one minute: with an end of 150000, 15:00:59 is still in session and 15:01:00
  // is not.
  const Sessions day{{90000, 150000}};
  // An end smaller than its start means that the session runs over midnight, here from 17:00 to
  // 6:00 the next morning.
  const Sessions night{{170000, 60000}};
  const Sessions two{{90000, 113000}, {123000, 150000}};
  // The second session runs from 16:30 to 5:55, so 2:00 lies before the first start and yet in
  // session, while 16:00 falls in the gap and is a break.
  const Sessions twoOvernight{{90000, 150000}, {163000, 55500}};
  const Case cases[] = {
      {"inside the end margin", day, 15, 0, 59, InSession},
      {"past the margin", day, 15, 1, 0, OutOfSession},
      {"before the start", day, 8, 59, 59, OutOfSession},
      {"at the start", day, 9, 0, 0, InSession},
      {"overnight, evening", night, 23, 0, 0, InSession},
      {"overnight, early morning", night, 5, 59, 59, InSession},
      {"overnight, noon", night, 12, 0, 0, OutOfSession},
      {"overnight, within the margin", night, 6, 0, 30, InSession},
      {"two sessions, the break", two, 12, 0, 0, SessionBreak},
      {"two sessions, first end margin", two, 11, 30, 30, InSession},
      {"two sessions, afternoon", two, 13, 0, 0, InSession},
      {"two sessions, after the close", two, 16, 0, 0, OutOfSession},
      {"two sessions, before the open", two, 8, 0, 0, OutOfSession},
      {"night session after midnight", twoOvernight, 2, 0, 0, InSession},
      {"night session, evening", twoOvernight, 20, 0, 0, InSession},
      {"between day and night session", twoOvernight, 16, 0, 0, SessionBreak},
      {"no sessions", {}, 3, 0, 0, InSession},
      {"three sessions", {{0, 1}, {2, 3}, {4, 5}}, 3, 0, 0, InSession},
      {"one empty session", {{0, 0}}, 3, 0, 0, OutOfSession},
      {"an empty session of two runs all day", {{0, 0}, {90000, 100000}}, 3, 0, 0, InSession},
  };
  for (const Case& c : cases) EXPECT_EQ(StateAt(c.sessions, c.h, c.m, c.s), c.expected) << c.name;
}

// UpdateMarketTime returns true only when the state changes. At 16:00 a new series goes out of
// session, at 17:00 it stays there, and at 9:30 the next day it comes back in.
TEST(Session, ChangesAreReported) {
  OHLCData s;
  s.GetSymbolInfo().sessions = {{90000, 150000}};
  EXPECT_TRUE(s.UpdateMarketTime(Local(2026, 12, 23, 16)));
  EXPECT_FALSE(s.UpdateMarketTime(Local(2026, 12, 23, 17)));
  EXPECT_TRUE(s.UpdateMarketTime(Local(2026, 12, 24, 9, 30)));

  OHLCData eod;
  // With this flag the series is out of session at 10:00 although it has no sessions, which
  // without the flag would give InSession.
  eod.SetDataAttributeFlag("E");
  EXPECT_TRUE(eod.UpdateMarketTime(Local(2026, 12, 23, 10)));
  EXPECT_FALSE(eod.UpdateMarketTime(Local(2026, 12, 23, 11)));
  EXPECT_EQ(eod.GetMarketTime(), OutOfSession);

  OHLCData early;
  early.GetSymbolInfo().sessions = {{90000, 150000}};
  // Puts the state to OutOfSession first, so the InSession expected below must come from the
  // negative time and can't be left over from the start.
  early.UpdateMarketTime(Local(2026, 12, 23, 16));
  early.UpdateMarketTime(-100);
  EXPECT_EQ(early.GetMarketTime(), InSession) << "a clock before 1970";
}

TEST(Session, GmtShiftMovesTheMarketClock) {
  OHLCData s;
  s.GetSymbolInfo().sessions = {{90000, 150000}};
  s.SetGMTDifference(-1);  // shift -3600: the market clock runs one hour ahead
  // 8:30 plus the hour of the shift is 9:30 on the market clock, inside the session; unshifted,
  // 8:30 would lie before the start.
  s.UpdateMarketTime(Local(2026, 12, 23, 8, 30));
  EXPECT_EQ(s.GetMarketTime(), InSession);
}

TEST(Session, BarCompletion) {
  OHLCData minute;
  minute.SetPeriodProperty(Minute, 1);
  minute.GetSymbolInfo().sessions = {{90000, 150000}};
  minute.AddRealTick(test::TickAt(Local(2026, 12, 23, 10, 0), 1), 0);
  minute.AddRealTick(test::TickAt(Local(2026, 12, 23, 10, 0, 30), 1), 0);
  // Both ticks and the clock lie in the minute that begins at 10:00:00, so the bar can still take
  // ticks.
  minute.UpdateMarketTime(Local(2026, 12, 23, 10, 0, 40));
  EXPECT_FALSE(minute.IsBarCompleted());
  EXPECT_FALSE(minute.IsLastBarCompleted());
  // No tick is added here: moving the clock past the session's end is enough to complete the bar.
  minute.UpdateMarketTime(Local(2026, 12, 23, 15, 30));
  EXPECT_TRUE(minute.IsBarCompleted()) << "out of session";
  EXPECT_TRUE(minute.IsLastBarCompleted());

  OHLCData daily;
  daily.SetPeriodProperty(Day, 1);
  daily.GetSymbolInfo().sessions = {{90000, 150000}};
  daily.AddCandleData(test::Candle(Local(2026, 12, 22, 10), 1, 1, 1, 1), Day, 1, true);
  daily.UpdateMarketTime(Local(2026, 12, 23, 10));
  EXPECT_EQ(daily.GetMarketTime(), InSession);
  EXPECT_TRUE(daily.IsLastBarCompleted()) << "last time on an earlier date than the market clock";
  // Moves the last time onto the market clock's own date, so the daily bar is the current one and
  // stays open during the session.
  daily.SetLastTime(Local(2026, 12, 23, 9, 30));
  EXPECT_FALSE(daily.IsLastBarCompleted()) << "calendar bar while in session";

  struct Case {
    const char* name;
    PeriodType period;
    int interval;
    bool expected;
  };
  // The last time is 10:00 and the clock 10:01 on the same date, in session, so the period alone
  // decides. A 1-tick bar is full with its single tick, while a 3-tick bar may still be waiting
  // for more.
  const Case cases[] = {
      {"1-tick bars", Tick, 1, true},
      {"3-tick bars", Tick, 3, false},
      {"no period", NoPeriod, 1, true},
  };
  for (const Case& c : cases) {
    OHLCData s;
    s.SetPeriodProperty(c.period, c.interval);
    s.GetSymbolInfo().sessions = {{90000, 150000}};
    s.SetLastTime(Local(2026, 12, 23, 10));
    s.UpdateMarketTime(Local(2026, 12, 23, 10, 1));
    EXPECT_EQ(s.IsLastBarCompleted(), c.expected) << c.name;
  }
}

TEST(Session, EndOfDayCompletion) {
  OHLCData eod;
  eod.SetPeriodProperty(Day, 1);
  eod.SetDataAttributeFlag("e");
  // UpdateMarketTime is not called in this test. The two queries differ on the same bar, so one
  // can't stand in for the other with end-of-day data.
  eod.AddCandleData(test::Candle(Local(2020, 1, 6, 10), 1, 1, 1, 1), Day, 1, true);
  EXPECT_FALSE(eod.IsBarCompleted()) << "end-of-day data follows bar completed only";
  EXPECT_TRUE(eod.IsLastBarCompleted()) << "a day long past";
}

}  // namespace
}  // namespace QN2
