// Bar building: ticks and candles merged into bars of the series' period,
// history trimmed and inserted, refusals that leave the series unchanged.
#include <gtest/gtest.h>

#include "QN2Error.h"
#include "TestClock.h"

namespace QN2 {
namespace {

using test::Candle;
using test::Local;
using test::TickAt;

// An empty series with its period set; the other settings keep their defaults until a test changes
// them.
OHLCData Series(PeriodType period, int interval) {
  OHLCData s;
  s.SetPeriodProperty(period, interval);
  return s;
}

// Includes the keys of the future slots, which GetALength does not count.
std::vector<long> Keys(const OHLCData& s) { return {s.TimeVec().begin(), s.TimeVec().end()}; }

// Follows one bar from its first tick through a merge to the opening of the next bar, then feeds
// ticks that must be left out.
TEST(Feed, TicksOnFiveMinuteBars) {
  OHLCData s = Series(Minute, 5);
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 3, 59), 100, 2), 0);
  EXPECT_TRUE(s.CheckNewBarCreatedFlag());
  EXPECT_TRUE(s.IsRealStreamUpdated());
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 4, 0), 103, 3), 0);
  EXPECT_FALSE(s.GetNewBarCreatedFlag()) << "a merge opens no bar";
  ASSERT_EQ(Keys(s), std::vector<long>{Local(2026, 12, 23, 10, 0)});
  EXPECT_EQ(s.GetPrice(OPEN, 0), 100);
  EXPECT_EQ(s.GetPrice(HIGH, 0), 103);
  EXPECT_EQ(s.GetPrice(LOW, 0), 100);
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 103);
  EXPECT_EQ(s.GetPrice(VOL, 0), 5) << "tick volumes add up";
  EXPECT_EQ(s.GetPreviousPrice(), 100);
  EXPECT_EQ(s.GetCurrentPrice(), 103);

  // 10:05:00 is the first moment of the next bar, so this tick opens slot 1 and marks the bar
  // before it as completed.
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 5, 0), 101, 1), 0);
  EXPECT_TRUE(s.GetNewBarCreatedFlag());
  EXPECT_TRUE(s.IsBarCompleted());
  // The key of this tick is 10:00, a bar that still exists. It is ignored all the same, because
  // only the last bar takes real-time ticks; otherwise the high of slot 0 would become 999.
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 4, 30), 999, 1), 0);
  EXPECT_EQ(Keys(s), (std::vector<long>{Local(2026, 12, 23, 10, 0), Local(2026, 12, 23, 10, 5)}));
  EXPECT_EQ(s.GetPrice(HIGH, 0), 103) << "a late tick is ignored";
  EXPECT_EQ(s.GetCurrentPrice(), 101);

  // Its time of 10:09 must not reach the last time either, which stays at the 10:05 of the last
  // accepted tick.
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 9), NO_VALUE, 1), 0);
  EXPECT_EQ(s.GetLastTime(), Local(2026, 12, 23, 10, 5)) << "a tick without a price is ignored entirely";
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 6), 102, 1), 0);
  EXPECT_FALSE(s.IsBarCompleted()) << "an accepted tick clears bar completed";
  EXPECT_EQ(s.GetLastTime(), Local(2026, 12, 23, 10, 6));

  // Even an empty list of history clears the real-stream flag, unlike the pointer form with a
  // count of 0, which HistoryOrderAndTrim checks.
  s.AddHistTick(std::vector<QnTickData>{});
  EXPECT_FALSE(s.IsRealStreamUpdated());
}

// Minute, hour and tick bars of an FX pair (sessions 07:00 to 06:59 and an
// empty second one, as the data service gives them) through midnight on a
// driven clock: the trades of the new day come before and after the
// server's time of that day (its answer to the next ping), each with the
// new trading date. Each minute and hour opens its bar on the new day as
// before midnight, each tick its own, and the market stays in session.
TEST(Feed, BarsGoOnThroughMidnight) {
  // The same six ticks give four minute bars, two hour bars and six tick bars. On minutes,
  // 23:59:30 and 23:59:59 share a bar, and so do 00:00:01 and 00:00:30.
  struct Case {
    PeriodType period;
    int interval;
    std::vector<long> keys;
  } cases[] = {
      {Minute, 1,
       {Local(2027, 1, 1, 23, 58), Local(2027, 1, 1, 23, 59), Local(2027, 1, 2, 0, 0), Local(2027, 1, 2, 0, 1)}},
      {Minute, 60, {Local(2027, 1, 1, 23), Local(2027, 1, 2, 0)}},
      {Tick, 1,
       {Local(2027, 1, 1, 23, 58, 30), Local(2027, 1, 1, 23, 59, 30), Local(2027, 1, 1, 23, 59, 59),
        Local(2027, 1, 2, 0, 0, 1), Local(2027, 1, 2, 0, 0, 30), Local(2027, 1, 2, 0, 1, 30)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + "/" + std::to_string(c.interval));
    OHLCData s = Series(c.period, c.interval);
    // Clocks as hhmmss: the session starts at 07:00:00 and ends at 06:59:59 on the next day, so it
    // wraps over midnight.
    s.GetSymbolInfo().sessions = {{70000, 65959}, {0, 0}};
    const long before = Local(2027, 1, 1), after = Local(2027, 1, 2);
    // (time, server's time told after it, trading date)
    const struct {
      // A server value of 0 stands for a tick that no server time follows.
      long t, server, tradeDate;
    } steps[] = {{Local(2027, 1, 1, 23, 58, 30), Local(2027, 1, 1, 23, 58, 30), before},
                 {Local(2027, 1, 1, 23, 59, 30), Local(2027, 1, 1, 23, 59, 30), before},
                 {Local(2027, 1, 1, 23, 59, 59), 0, before},
                 {Local(2027, 1, 2, 0, 0, 1), 0, after},  // before the server's time of the new day
                 {Local(2027, 1, 2, 0, 0, 30), Local(2027, 1, 2, 0, 0, 30), after},
                 {Local(2027, 1, 2, 0, 1, 30), Local(2027, 1, 2, 0, 1, 30), after}};
    for (const auto& step : steps) {
      // The remainder only varies the price between 100 and 106; the checks do not depend on it.
      s.AddRealTick(TickAt(step.t, 100 + static_cast<double>(step.t % 7), 1, step.tradeDate), 0);
      if (step.server) s.UpdateMarketTime(step.server);
      EXPECT_EQ(s.GetMarketTime(), InSession);
    }
    EXPECT_EQ(Keys(s), c.keys);
    EXPECT_EQ(s.GetLastTime(), Local(2027, 1, 2, 0, 1, 30));
  }
}

// Three ticks fill a bar and the fourth opens the next, which is keyed by the time of its own
// first tick. The first bar thus closes at 12, the price of the third tick.
TEST(Feed, TickBars) {
  OHLCData s = Series(Tick, 3);
  for (int i = 0; i < 4; ++i) s.AddRealTick(TickAt(Local(2026, 12, 23, 9, 0, i), 10 + i, 1), 0);
  ASSERT_EQ(s.GetALength(), 2);
  EXPECT_EQ(s.GetPrice(VOL, 0), 3);
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 12);
  EXPECT_EQ(s.GetTime(1), Local(2026, 12, 23, 9, 0, 3));

  OHLCData single = Series(Tick, 1);
  // The two ticks of equal time both stay, while 99999 is older than the last bar and is dropped.
  single.AddHistTick({TickAt(100000, 1), TickAt(100000, 2), TickAt(99999, 3)});
  EXPECT_EQ(Keys(single), (std::vector<long>{100000, 100000})) << "equal tick times are bars of their own";
}

// A daily candle fed to a weekly series is one part of the bar, so its volume is added: 100 twice
// makes 200. Fed to a daily series it is the bar's whole state, so the second 100 replaces the
// first.
TEST(Feed, DailyCandlesOnCalendarSeries) {
  OHLCData week = Series(Week, 1);
  QnCandleData wednesday = Candle(Local(2026, 12, 23, 15), 10, 12, 9, 11, 100);
  week.AddCandleData(wednesday, Day, 1, true);
  week.AddCandleData(wednesday, Day, 1, true);
  ASSERT_EQ(Keys(week), std::vector<long>{Local(2026, 12, 21)});
  EXPECT_EQ(week.GetPrice(VOL, 0), 200) << "converted input adds its volume";
  // Sunday 27 December keeps its own date as key instead of joining Monday the 21st, and Monday
  // the 28th starts a new week after it.
  week.AddCandleData(Candle(Local(2026, 12, 27, 9), 11, 13, 10, 12, 5), Day, 1, true);
  week.AddCandleData(Candle(Local(2026, 12, 28, 9), 11, 13, 10, 12, 5), Day, 1, true);
  EXPECT_EQ(Keys(week), (std::vector<long>{Local(2026, 12, 21), Local(2026, 12, 27), Local(2026, 12, 28)}))
      << "a Sunday gets its own key";

  OHLCData day = Series(Day, 1);
  day.AddCandleData(wednesday, Day, 1, true);
  day.AddCandleData(wednesday, Day, 1, true);
  EXPECT_EQ(day.GetPrice(VOL, 0), 100) << "same period replaces the volume";
}

// The clock of the tick, in March 2027, plays no part in the key of a daily or yearly bar. The
// symbol's trade date is used as it stands, with its 06:00, while a trade date carried by the tick
// wins over it and is cut to midnight.
TEST(Feed, RealTimeTicksFallOnTheTradeDate) {
  struct Case {
    const char* name;
    PeriodType period;
    long tickTradeDate;
    long expected;
  };
  const Case cases[] = {
      {"daily, symbol trade date", Day, 0, Local(2026, 12, 22, 6)},
      {"yearly, symbol trade date", Year, 0, Local(2026, 12, 31)},
      {"daily, the tick's trade date", Day, Local(2026, 12, 24, 6), Local(2026, 12, 24)},
  };
  for (const Case& c : cases) {
    OHLCData s = Series(c.period, 1);
    s.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2026, 12, 22, 6));
    s.AddRealTick(TickAt(Local(2027, 3, 5, 10), 5, 1, c.tickTradeDate), 0);
    EXPECT_EQ(s.GetTime(0), c.expected) << c.name;
  }
}

// The cut-off shift comes first and the series' period is applied to the shifted day. Sunday 6
// December at 17:30 becomes Monday the 7th, which is the key of its week; 30 November at 18:00
// becomes 1 December and so falls in the December bar.
TEST(Feed, DayCutoffCandles) {
  struct Case {
    const char* name;
    PeriodType series;
    long time;
    bool useTime;
    long expected;
  };
  const Case cases[] = {
      {"17:30 belongs to the next day", Day, Local(2026, 12, 3, 17, 30), false, Local(2026, 12, 4)},
      {"16:59:59 stays", Day, Local(2026, 12, 3, 16, 59, 59), false, Local(2026, 12, 3)},
      {"use-time flag keeps the day", Day, Local(2026, 12, 3, 17, 30), true, Local(2026, 12, 3)},
      {"weekly series keys the shifted day's week", Week, Local(2026, 12, 6, 17, 30), false, Local(2026, 12, 7)},
      {"monthly series", Month, Local(2026, 11, 30, 18), false, Local(2026, 12, 1)},
  };
  for (const Case& c : cases) {
    OHLCData s = Series(c.series, 1);
    s.GetSymbolInfo().dayCutoffRule = "N";
    s.GetSymbolInfo().dayCutoffTime = 170000;
    s.AddCandleData(Candle(c.time, 1, 2, 1, 2), DayWithCutoff, 1, c.useTime);
    EXPECT_EQ(s.GetTime(0), c.expected) << c.name;
  }
}

// Runs the five refused combinations through five ways of feeding candles. In the conversion
// message the first pair is the period number and interval of the input, and the number after the
// arrow is the period of the series.
TEST(Feed, RefusalsLeaveTheSeriesUnchanged) {
  struct Case {
    const char* name;
    PeriodType series;
    int seriesInterval;
    PeriodType input;
    int inputInterval;
    const char* message;
  };
  const Case cases[] = {
      {"5-minute input", Minute, 1, Minute, 5, "input data's interval must be 1"},
      {"daily into minutes", Minute, 1, Day, 1, "PeriodType conversion(3,1 -> 4) Impossible"},
      {"ticks into 3-tick bars", Tick, 3, Tick, 1, "PeriodType conversion(5,1 -> 5) Impossible"},
      {"weekly into monthly", Month, 1, Week, 1, "PeriodType conversion(2,1 -> 1) Impossible"},
      {"minutes into days", Day, 1, Minute, 1, "PeriodType conversion(4,1 -> 3) Impossible"},
  };
  const QnCandleData candle = Candle(Local(2026, 12, 23, 10), 1, 2, 1, 2, 1);
  using Call = std::function<void(OHLCData&, const Case&)>;
  const std::pair<const char*, Call> calls[] = {
      {"AddCandleData", [&](OHLCData& s, const Case& c) { s.AddCandleData(candle, c.input, c.inputInterval, true); }},
      {"ChangeCandleData", [&](OHLCData& s, const Case& c) { s.ChangeCandleData(candle, c.input, c.inputInterval); }},
      {"AddHistCandle", [&](OHLCData& s, const Case& c) { s.AddHistCandle({candle}, c.input, c.inputInterval); }},
      {"AddHistCandle count",
       [&](OHLCData& s, const Case& c) { s.AddHistCandle(&candle, 1, c.input, c.inputInterval); }},
      {"InsertHistCandle", [&](OHLCData& s, const Case& c) { s.InsertHistCandle({candle}, c.input, c.inputInterval); }},
  };
  for (const Case& c : cases) {
    for (const auto& [callName, call] : calls) {
      // A fresh series for each call, so that one refusal cannot hide what another did to the
      // data.
      OHLCData s = Series(c.series, c.seriesInterval);
      // Gives the series one bar to compare and sets the real-stream flag, without which the check
      // that a refused call clears it would prove nothing.
      s.AddRealTick(TickAt(Local(2026, 12, 22, 10), 5), 0);
      const std::vector<long> before = Keys(s);
      try {
        call(s, c);
        // Reached only when the call returns without throwing; the failure is recorded and the
        // loop goes on with the other calls.
        ADD_FAILURE() << c.name << ", " << callName << ": no refusal";
      } catch (const QN2Error& e) {
        EXPECT_STREQ(e.what(), c.message) << c.name << ", " << callName;
      }
      EXPECT_EQ(Keys(s), before) << c.name << ", " << callName;
      EXPECT_EQ(s.GetPrice(CLOSE, 0), 5) << c.name << ", " << callName;
      EXPECT_FALSE(s.IsRealStreamUpdated()) << c.name << ", " << callName << ": the flag is cleared first";
    }
  }
}

// The close stands in for open, high and low when these three are missing together. With only the
// high missing, the slot keeps NO_VALUE.
TEST(Feed, CloseOnlyCandles) {
  OHLCData s = Series(Day, 1);
  s.AddCandleData(Candle(Local(2026, 12, 23), NO_VALUE, NO_VALUE, NO_VALUE, 7, 1), Day, 1, true);
  for (PriceId id : {OPEN, HIGH, LOW, CLOSE}) EXPECT_EQ(s.GetPrice(id, 0), 7) << "price " << id;
  // Merging another close-only candle moves the close to 9 and leaves the high at 7, so the close
  // is not spread over the other prices on a merge.
  s.AddCandleData(Candle(Local(2026, 12, 23), NO_VALUE, NO_VALUE, NO_VALUE, 9, 1), Day, 1, true);
  EXPECT_EQ(s.GetPrice(HIGH, 0), 7);
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 9);

  s.AddCandleData(Candle(Local(2026, 12, 24), 5, NO_VALUE, 4, 6, 1, 33), Day, 1, true);
  EXPECT_EQ(s.GetPrice(HIGH, 1), NO_VALUE);
  EXPECT_EQ(s.GetPrice(OPENINT, 1), 33);
  // The high takes 8 because there was none, the low drops from 4 to 3, and the open stays 5
  // although the input says 1.
  s.AddCandleData(Candle(Local(2026, 12, 24), 1, 8, 3, 7, 1), Day, 1, true);
  EXPECT_EQ(s.GetPrice(OPEN, 1), 5) << "a merge never changes the open";
  EXPECT_EQ(s.GetPrice(HIGH, 1), 8) << "a missing high takes any value";
  EXPECT_EQ(s.GetPrice(LOW, 1), 3);
  EXPECT_EQ(s.GetPrice(OPENINT, 1), 33) << "no open interest in the input";
}

// Covers the limit on history bars, the order in which history is accepted, and a call with
// nothing to add.
TEST(Feed, HistoryOrderAndTrim) {
  OHLCData s = Series(Day, 1);
  s.SetMaxHistBar(1000);
  std::vector<QnCandleData> history;
  // Adding 86400 seconds per day stays on midnight because the test zone has no daylight saving.
  // Close and open equal the index, which tells later which bars were kept.
  for (int i = 0; i < 1200; ++i) history.push_back(Candle(Local(2020, 1, 1) + i * 86400L, i, i, i, i, 1));
  s.AddHistCandle(history, Day, 1);
  ASSERT_EQ(s.GetALength(), 1000);
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 200) << "the newest bars stay";
  EXPECT_EQ(s.GetLastTime(), Local(2020, 1, 1) + 1199 * 86400L);
  // The last bar is still the one history made: a snapshot merges into it.
  s.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2020, 1, 1) + 1199 * 86400L);
  // The trim moved the last bar from slot 1199 to 999, and the index of the history bar had to
  // move with it. The volume shows that: 1 + 5 = 6 is a merge, while a replaced bar would have 5.
  s.ChangeCandleData(Candle(s.GetTime(999), 1, 1, 1, 1, 5), Day, 1);
  EXPECT_EQ(s.GetPrice(VOL, 999), 6);

  OHLCData unsorted = Series(Minute, 1);
  // 10:02 opens a bar, 10:01 is older and skipped, 10:02:30 has the same key and merges with close
  // 3, and 10:03 opens the second bar.
  unsorted.AddHistCandle({Candle(Local(2026, 12, 23, 10, 2), 1, 1, 1, 1), Candle(Local(2026, 12, 23, 10, 1), 2, 2, 2, 2),
                          Candle(Local(2026, 12, 23, 10, 2, 30), 3, 3, 3, 3),
                          Candle(Local(2026, 12, 23, 10, 3), 4, 4, 4, 4)},
                         Minute, 1);
  EXPECT_EQ(Keys(unsorted), (std::vector<long>{Local(2026, 12, 23, 10, 2), Local(2026, 12, 23, 10, 3)}))
      << "older history is skipped, equal keys merge";
  EXPECT_EQ(unsorted.GetPrice(CLOSE, 0), 3);

  OHLCData untouched = Series(Minute, 1);
  untouched.AddRealTick(TickAt(Local(2026, 12, 23, 10), 1), 0);
  untouched.AddHistCandle(nullptr, 0, Minute, 1);
  EXPECT_TRUE(untouched.IsRealStreamUpdated()) << "a count of 0 touches nothing";
}

// The new bar takes the place of the first future slot. The two empty slots move on behind it and
// are keyed from the new last bar: 10:05 plus 5 and 10 minutes.
TEST(Feed, NewBarsKeepTheFutureSlots) {
  OHLCData s = Series(Minute, 5);
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 0), 1), 0);
  s.SetBarToRight(2);
  s.AddRealTick(TickAt(Local(2026, 12, 23, 10, 7), 2), 0);
  EXPECT_EQ(s.GetALength(), 2);
  EXPECT_EQ(Keys(s), (std::vector<long>{Local(2026, 12, 23, 10, 0), Local(2026, 12, 23, 10, 5),
                                        Local(2026, 12, 23, 10, 10), Local(2026, 12, 23, 10, 15)}));
  EXPECT_EQ(s.GetPrice(CLOSE, 1), 2);
  EXPECT_EQ(s.PriceVec(CLOSE)[3], NO_VALUE);
}

// Only history older than the first bar goes in, at the front. This moves the existing bars, so
// the slot of the last history bar and the keys of the future slots have to be brought in line.
TEST(Feed, InsertOlderHistory) {
  OHLCData s = Series(Day, 1);
  s.AddHistCandle({Candle(Local(2026, 12, 21), 1, 1, 1, 1, 1), Candle(Local(2026, 12, 22), 2, 2, 2, 2, 1)}, Day, 1);
  s.SetBarToRight(1);
  s.InsertHistCandle({Candle(Local(2026, 12, 17), 7, 7, 7, 7), Candle(Local(2026, 12, 18), 8, 8, 8, 8),
                      Candle(Local(2026, 12, 22), 9, 9, 9, 9)},
                     Day, 1);
  EXPECT_EQ(Keys(s), (std::vector<long>{Local(2026, 12, 17), Local(2026, 12, 18), Local(2026, 12, 21),
                                        Local(2026, 12, 22), Local(2026, 12, 23)}))
      << "history not older than the first bar is dropped; the future slot steps on from the last bar";
  EXPECT_EQ(s.GetPrice(CLOSE, 3), 2);
  EXPECT_EQ(s.GetALength(), 4);
  // This snapshot changes nothing and the volume stays 1. The next one, after the trade date is
  // set, finds the bar.
  s.ChangeCandleData(Candle(Local(2026, 12, 22, 9), NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, 4), Day, 1);
  // use-time clear: the key is the symbol's trade date (0), earlier than the last bar
  EXPECT_EQ(s.GetPrice(VOL, 3), 1);
  s.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2026, 12, 22));
  // The bar of 22 December went from slot 1 to slot 3. Its volume becomes 1 + 4 = 5 only if the
  // history index went with it; otherwise the snapshot would replace the volume with 4.
  s.ChangeCandleData(Candle(Local(2026, 12, 22, 9), NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, 4), Day, 1);
  EXPECT_EQ(s.GetPrice(VOL, 3), 5) << "the history index followed the insert";

  OHLCData ticks = Series(Minute, 1);
  ticks.AddRealTick(TickAt(Local(2026, 12, 23, 10, 5), 50), 0);
  // The tick at 10:06 is newer than the first bar at 10:05 and is dropped, even though it would be
  // the latest trade.
  ticks.InsertHistTick({TickAt(Local(2026, 12, 23, 10, 1), 10), TickAt(Local(2026, 12, 23, 10, 2), 20),
                        TickAt(Local(2026, 12, 23, 10, 6), 60)});
  EXPECT_EQ(Keys(ticks), (std::vector<long>{Local(2026, 12, 23, 10, 1), Local(2026, 12, 23, 10, 2),
                                            Local(2026, 12, 23, 10, 5)}));
  EXPECT_EQ(ticks.GetCurrentPrice(), 50) << "older history is not the latest trade";

  // An empty series has no first bar to be older than, so the history is taken as it comes.
  OHLCData empty = Series(Day, 1);
  empty.InsertHistCandle({Candle(Local(2026, 12, 17), 7, 7, 7, 7)}, Day, 1);
  EXPECT_EQ(empty.GetALength(), 1);
}

// Bars of three ticks are closed by a count that is kept apart from the bars themselves, so the
// two can get out of step when bars disappear.
TEST(Feed, TickCountWithoutBars) {
  // A tick count left from bars that are no longer there opens a bar
  // instead of merging into one that does not exist.
  struct Case {
    const char* name;
    void (*prepare)(OHLCData&);
  };
  const Case cases[] = {
      {"light copy of a series in mid-bar",
       [](OHLCData& s) {
         // The source stops after one tick of three. Its light copy has no bars, as the single bar
         // after the next tick shows.
         OHLCData source = Series(Tick, 3);
         source.AddRealTick(TickAt(1000, 1), 0);
         s.CopyLight(source);
       }},
      {"every bar deleted",
       [](OHLCData& s) {
         s.AddRealTick(TickAt(1000, 1), 0);
         s.DeleteData(0, 1);
       }},
      {"every bar deleted, future slots left",
       [](OHLCData& s) {
         s.AddRealTick(TickAt(1000, 1), 0);
         s.SetBarToRight(2);
         s.DeleteData(0, 1);
         s.SetBarToRight(2);
       }},
  };
  for (const Case& c : cases) {
    OHLCData s = Series(Tick, 3);
    c.prepare(s);
    // With a count of one left over, this would be the second tick of a bar; it must open slot 0
    // with its own time, price and volume instead.
    s.AddRealTick(TickAt(2000, 7, 4), 0);
    ASSERT_EQ(s.GetALength(), 1) << c.name;
    EXPECT_EQ(s.GetTime(0), 2000) << c.name;
    EXPECT_EQ(s.GetPrice(CLOSE, 0), 7) << c.name;
    EXPECT_EQ(s.GetPrice(VOL, 0), 4) << c.name;
  }

  // The newest bar holds two of its three ticks when older ticks are inserted. Those have to be
  // counted separately: 500 and 501 form one bar that closes at 6, tick 1002 completes the bar of
  // 1000, and 1003 opens the next. A shared count would break the newest bar at the wrong tick.
  OHLCData s = Series(Tick, 3);
  s.AddRealTick(TickAt(1000, 1), 0);
  s.AddRealTick(TickAt(1001, 2), 0);
  s.InsertHistTick({TickAt(500, 5), TickAt(501, 6)});
  EXPECT_EQ(Keys(s), (std::vector<long>{500, 1000})) << "older ticks make bars of their own";
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 6);
  s.AddRealTick(TickAt(1002, 3), 0);
  EXPECT_EQ(s.GetALength(), 2) << "the newest bar keeps its own count: a third tick merges";
  s.AddRealTick(TickAt(1003, 4), 0);
  EXPECT_EQ(Keys(s), (std::vector<long>{500, 1000, 1003}));
}

TEST(Feed, HistoryIndexFollowsEdits) {
  // A snapshot merges into the bar history made last and replaces any
  // other; edits that move or remove that bar move the index with it.
  const long day1 = Local(2026, 12, 21), day2 = Local(2026, 12, 22), day3 = Local(2026, 12, 23);
  // An edit made after three days of history, and the volume that two snapshots must leave behind.
  struct Case {
    const char* name;
    void (*edit)(OHLCData&);
    long snapshotDay;
    double volume;  // of the snapshot's bar after two snapshots of 10 and 15
  };
  // A merge into the history bar gives 1 + 10 + 15 = 26, and a replaced bar ends at 15. In the
  // last two cases two bars remain, so the first snapshot opens slot 2, the very slot history had
  // made last. An index left at 2 would take the new bar for a history bar and add up to 25.
  const Case cases[] = {
      {"no edit: merged into the history bar", [](OHLCData&) {}, day3, 1 + 10 + 15},
      {"older bars deleted", [](OHLCData& s) { s.DeleteData(0, 1); }, day3, 1 + 10 + 15},
      {"history bar deleted", [](OHLCData& s) { s.DeleteData(2, 3); }, day3, 15},
      {"cleared and refilled without history",
       [](OHLCData& s) {
         s.Clear();
         s.SetPeriodProperty(Day, 1);
         s.AddCandleData(Candle(Local(2026, 12, 21), 1, 1, 1, 1, 1), Day, 1, true);
         s.AddCandleData(Candle(Local(2026, 12, 22), 1, 1, 1, 1, 1), Day, 1, true);
       },
       day3, 15},
  };
  for (const Case& c : cases) {
    OHLCData s = Series(Day, 1);
    s.AddHistCandle({Candle(day1, 1, 1, 1, 1, 1), Candle(day2, 1, 1, 1, 1, 1), Candle(day3, 1, 1, 1, 1, 1)}, Day, 1);
    c.edit(s);
    // Snapshots are keyed by the symbol's trade date, so this has to be set after the edit and
    // before the snapshots; the hours added to their times do not matter.
    s.GetSymbolInfo().tradeDate = static_cast<int32_t>(c.snapshotDay);
    s.ChangeCandleData(Candle(c.snapshotDay + 3600, 2, 2, 2, 2, 10), Day, 1);
    s.ChangeCandleData(Candle(c.snapshotDay + 7200, 2, 2, 2, 2, 15), Day, 1);
    EXPECT_EQ(s.GetPrice(VOL, s.GetLastBarIndex()), c.volume) << c.name;
  }
}

// A snapshot carries the day's candle so far, so a later one takes the place of an earlier one.
// The high falls from 6 to 5.5 and the volume is 12, not 22.
TEST(Feed, SnapshotsChangeTheDaysCandle) {
  OHLCData s = Series(Day, 1);
  s.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2026, 12, 23));
  s.AddHistCandle({Candle(Local(2026, 12, 22), 1, 1, 1, 1, 1)}, Day, 1);
  s.ChangeCandleData(Candle(Local(2026, 12, 23, 9), 5, 6, 4, 5, 10), Day, 1);
  EXPECT_TRUE(s.CheckNewBarCreatedFlag());
  EXPECT_TRUE(s.IsBarCompleted());
  s.ChangeCandleData(Candle(Local(2026, 12, 23, 10), 5, 5.5, 4.5, 5.2, 12), Day, 1);
  EXPECT_EQ(s.GetPrice(HIGH, 1), 5.5) << "a real-time bar is set anew";
  EXPECT_EQ(s.GetPrice(VOL, 1), 12);
  EXPECT_FALSE(s.GetNewBarCreatedFlag());

  // Slot 0 must not pass for a history bar when no history was loaded, which is why the index is
  // -1 and not 0 in that state. Otherwise the volume here would be 10 + 15 = 25.
  OHLCData live = Series(Day, 1);
  live.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2026, 12, 23));
  live.ChangeCandleData(Candle(Local(2026, 12, 23, 9), 5, 6, 4, 5, 10), Day, 1);
  live.ChangeCandleData(Candle(Local(2026, 12, 23, 10), 5, 6, 4, 5.5, 15), Day, 1);
  EXPECT_EQ(live.GetPrice(VOL, 0), 15) << "without history the day's candle is replaced, not added up";
}

// In settled-price mode the candle merges as usual, with the high rising to 3, but the close
// becomes the settled 42 instead of the candle's 2.5.
TEST(Feed, SettledPriceReplacesTheClose) {
  OHLCData s = Series(Day, 1);
  s.AddCandleData(Candle(Local(2026, 12, 1), 1, 2, 1, 2, 1), Day, 1, true);
  s.SetIsSettledPrice(true);
  s.SetSettledPriceToOHLC(42);
  s.AddCandleData(Candle(Local(2026, 12, 1, 12), 1, 3, 1, 2.5, 1), Day, 1, true);
  EXPECT_EQ(s.GetPrice(HIGH, 0), 3) << "an older bar still merges";
  EXPECT_EQ(s.GetPrice(CLOSE, 0), 42);
}

}  // namespace
}  // namespace QN2
