// ZigZag lines, peak and trough marks and the turning-point functions.
#include <vector>

#include <gtest/gtest.h>

#include "QN2Func.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using namespace QN2Func;
using test::ExpectSeries;
constexpr double NV = NO_VALUE;
// The value the tests expect at bars without a peak or trough mark; a bar for which the zigzag has
// no value is expected to hold NO_VALUE instead.
constexpr double NM = -1e38;

TEST(ZigZag, Marks) {
  Series out;
  PeakMarks().Calc(Series{1, 3, 5, 3, 1, 2, 4}, out, 3);
  ExpectSeries({NM, NM, 5, NM, NM, NM, NM}, out, "peaks");
  TroughMarks().Calc(Series{0, 2, 4, 2, 0, 1, 3}, out, 3);
  ExpectSeries({NM, NM, NM, NM, 0, NM, NM}, out, "troughs");
  TroughMarks().Calc(Series{3, 1, NV, NV}, out, 3);
  ExpectSeries({NM, NM, NM, NM}, out, "NO_VALUE is no trough; the window 1..3 has no inner low");
  TroughMarks().Calc(Series{4, 3, 1, NV}, out, 3);
  ExpectSeries({NM, NM, 1, NM}, out, "a NO_VALUE end does not hide the trough");
  PeakMarks().Calc(Series{1, 2, 2, 1}, out, 3);
  ExpectSeries({NM, NM, 2, NM}, out, "equal values: the later wins");
  // Starts with stale values, so marks left over from earlier contents would show in the
  // comparison.
  Series reused{9, 9};
  PeakMarks().Calc(Series{1, 2}, reused, 3);
  ExpectSeries({NM, NM}, reused, "too short: sized, no marks");
  PeakMarks().Calc(Series{1, 3, 5, 3, 1}, reused, 2);
  ExpectSeries({NM, NM, NM, NM, NM}, reused, "window below 3");
}

TEST(ZigZag, Line) {
  Series out(5, 0);
  // From value 2 at bar 1 to value 6 at bar 3 the line rises 2 a bar, which puts 4 at bar 2; bars
  // 0 and 4 keep their 0.
  ZigZagLine(out, 1, 2, 3, 6);
  ExpectSeries({0, 2, 4, 6, 0}, out, "line");
  // Both ends stand on bar 2, so there is no slope to divide out: the end value 7 is taken and the
  // start value 1 is lost.
  ZigZagLine(out, 2, 1, 2, 7);
  ExpectSeries({0, 2, 7, 6, 0}, out, "one point");
  // The slope comes from the unclipped ends, (11 - 0) / (9 + 2) = 1, so bar 0 is already at 2.
  ZigZagLine(out, -2, 0, 9, 11);
  ExpectSeries({2, 3, 4, 5, 6}, out, "clipped to the series");
}

TEST(ZigZag, WithoutTurningPointsIsOneLine) {
  Series out;
  ZigZag().Calc(Series{1, 2, 3, 4, 5}, Series{0, 1, 2, 3, 4}, out, 5);
  ExpectSeries({0.5, 1.5, 2.5, 3.5, 4.5}, out, "straight");
}

// Up to the peak 5 at bar 2, down to the trough 0 at bar 4, nothing after.
const Series kHigh{1, 3, 5, 3, 1, 2, 4, 6};
// Each low is 1 below its high, so the midpoints run from 0.5 at bar 0 to 5.5 at bar 7.
const Series kLow{0, 2, 4, 2, 0, 1, 3, 5};

TEST(ZigZag, Legs) {
  Series out;
  ZigZag zz;
  zz.Calc(kHigh, kLow, out, 10);
  // The first leg starts at the midpoint 0.5 and reaches the high 5 at bar 2, hence (0.5 + 5) / 2
  // = 2.75 between them.
  ExpectSeries({0.5, 2.75, 5, 2.5, 0, NV, NV, NV}, out, "legs");
  zz.Calc(kHigh, kLow, out, 10);
  ExpectSeries({0.5, 2.75, 5, 2.5, 0, NV, NV, NV}, out, "second call on the same work series");
  ZigZag().Calc(kHigh, kLow, out, 1000);
  Series line;
  for (int k = 0; k < 8; ++k) line.push_back(0.5 + k * 5.0 / 7);
  ExpectSeries(line, out, "threshold never reached: first to last midpoint");
}

TEST(ZigZag, TurningPoints) {
  Series out;
  PeakValue().Calc(kHigh, kLow, out, 1, 10);
  // The zigzag's empty tail is no turning point: bars after the peak keep its value.
  ExpectSeries({NV, NV, 5, 5, 5, 5, 5, 5}, out, "last peak");
  // The count is 0 on the peak's own bar, not on a later one where the fall has shown it.
  PeakBars().Calc(kHigh, kLow, out, 1, 10);
  ExpectSeries({NV, NV, 0, 1, 2, 3, 4, 5}, out, "bars since last peak");
  PeakValue().Calc(kHigh, kLow, out, 2, 10);
  ExpectSeries(Series(8, NV), out, "no second peak");
  // The last pivot counts for troughs as it does for peaks.
  TroughValue().Calc(kHigh, kLow, out, 1, 10);
  ExpectSeries({NV, NV, NV, NV, 0, 0, 0, 0}, out, "last trough before the empty tail");
  TroughBars().Calc(kHigh, kLow, out, 1, 10);
  ExpectSeries({NV, NV, NV, NV, 0, 1, 2, 3}, out, "bars since last trough");
  TroughValue().Calc(kHigh, kLow, out, 2, 10);
  ExpectSeries(Series(8, NV), out, "no second trough");
  TroughBars().Calc(Series{1, 2}, Series{0, 1}, out, 1, 10);
  ExpectSeries({NV, NV}, out, "too short");
}

}  // namespace
}  // namespace QN2
