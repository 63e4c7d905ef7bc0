// Day helpers and time windows over intraday series.
#include <cstdlib>
#include <functional>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "QN2Func.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using namespace QN2Func;
using test::BarRow;
using test::ExpectSeries;
using test::FillSeries;
constexpr double NV = NO_VALUE;

// 2026-12-30 09:00 UTC and the next day.
constexpr int32_t kDay1 = 1798621200;
// Exactly 24 hours later, so the two days differ in date but not in time of day.
constexpr int32_t kDay2 = kDay1 + 86400;

class DayHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bar dates depend on the time zone. Fixing it to UTC, with tzset to make the C library take
    // it up, gives the same dates on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // Three bars on the first day and two on the second, a minute apart; the last number in each
    // row is the bar's time.
    FillSeries(series_, {{10, 12, 9, 11, 0, kDay1},
                         {11, 13, 10, 12, 0, kDay1 + 60},
                         {12, 12, 8, 9, 0, kDay1 + 120},
                         {20, 22, 19, 21, 0, kDay2},
                         {21, 25, 18, 24, 0, kDay2 + 60}});
  }
  OHLCData series_;
};

TEST_F(DayHelpers, OwnAndPreviousDay) {
  struct Case {
    const char* name;
    std::function<void(Series&)> run;
    Series want;
  };
  const OHLCData& s = series_;
  // A day's values stand on all of its bars, even those before the price was reached: the high of
  // 13 is made on bar 1 but also shown on bar 0. The first day has no previous day, so it holds
  // the no-value mark.
  const std::vector<Case> cases = {
      {"dates", [&](Series& o) { BarDates().Calc(s, o); }, {20261230, 20261230, 20261230, 20261231, 20261231}},
      {"open", [&](Series& o) { DayOpen().Calc(s, o); }, {10, 10, 10, 20, 20}},
      {"high", [&](Series& o) { DayHigh().Calc(s, o); }, {13, 13, 13, 25, 25}},
      {"low", [&](Series& o) { DayLow().Calc(s, o); }, {8, 8, 8, 18, 18}},
      {"close", [&](Series& o) { DayClose().Calc(s, o); }, {9, 9, 9, 24, 24}},
      {"bars in day", [&](Series& o) { BarsInDay().Calc(s, o); }, {0, 1, 2, 0, 1}},
      {"previous open", [&](Series& o) { PrevDayOpen().Calc(s, o); }, {NV, NV, NV, 10, 10}},
      {"previous high", [&](Series& o) { PrevDayHigh().Calc(s, o); }, {NV, NV, NV, 13, 13}},
      {"previous low", [&](Series& o) { PrevDayLow().Calc(s, o); }, {NV, NV, NV, 8, 8}},
      {"previous close", [&](Series& o) { PrevDayClose().Calc(s, o); }, {NV, NV, NV, 9, 9}},
  };
  for (const auto& c : cases) {
    Series out;
    c.run(out);
    ExpectSeries(c.want, out, c.name);
  }
  Series dates, open, high, low, close;
  PrevDayOHLC().Calc(s, dates, open, high, low, close);
  ExpectSeries({NV, NV, NV, 10, 10}, open, "OHLC open");
  ExpectSeries({NV, NV, NV, 13, 13}, high, "OHLC high");
  ExpectSeries({NV, NV, NV, 8, 8}, low, "OHLC low");
  ExpectSeries({NV, NV, NV, 9, 9}, close, "OHLC close");
  // The dates output names the bar's own day, although the prices beside it come from the day
  // before.
  EXPECT_EQ(20261231, dates[4]);
}

TEST_F(DayHelpers, YearChange) {
  OHLCData s;
  // 2026-12-31 23:59 and 2027-02-01 00:00 UTC.
  FillSeries(s, {{1, 1, 1, 1, 0, 1798761540}, {1, 1, 1, 1, 0, 1801440000}});
  Series out;
  BarDates().Calc(s, out);
  // Dates are numbers built as year * 10000 + month * 100 + day, so they stay in order across the
  // year change.
  ExpectSeries({20261231, 20270201}, out, "dates");
}

TEST_F(DayHelpers, OtherPeriodsLeaveOutputAlone) {
  OHLCData daily, empty;
  FillSeries(daily, {{1, 1, 1, 1, 0, kDay1}, {2, 2, 2, 2, 0, kDay2}}, Day);
  // One value for a series of two bars shows that the output is not resized either.
  Series out{7};
  DayOpen().Calc(daily, out);
  BarsInDay().Calc(empty, out);
  ExpectSeries({7}, out, "unchanged");
  TimeWindowHigh().Calc(daily, out, kDay1, kDay2);
  ExpectSeries({NV, NV}, out, "time window on a daily series");
}

TEST_F(DayHelpers, TimeWindows) {
  // Both ends belong to the window, which therefore holds bars 1 and 2.
  const double from = kDay1 + 60, to = kDay1 + 120;
  struct Case {
    const char* name;
    std::function<void(Series&)> run;
    Series want;
  };
  // The open, high and low cover the whole window from its first bar on: the low of 8 is made on
  // bar 2 but already stands on bar 1. The close waits for bar 2, where the window ends. All four
  // carry on into the next day. Before the window the low holds 1e38, unlike the others, and
  // ExpectSeries compares such large marks exactly.
  const std::vector<Case> cases = {
      {"open", [&](Series& o) { TimeWindowOpen().Calc(series_, o, from, to); }, {NV, 11, 11, 11, 11}},
      {"high", [&](Series& o) { TimeWindowHigh().Calc(series_, o, from, to); }, {NV, 13, 13, 13, 13}},
      {"low", [&](Series& o) { TimeWindowLow().Calc(series_, o, from, to); }, {1e38, 8, 8, 8, 8}},
      {"close", [&](Series& o) { TimeWindowClose().Calc(series_, o, from, to); }, {NV, NV, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    Series out;
    c.run(out);
    ExpectSeries(c.want, out, c.name);
  }
}

}  // namespace
}  // namespace QN2
