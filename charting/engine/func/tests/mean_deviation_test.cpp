// CCI's mean absolute deviation against a plain sum of the distances in
// long double: every window of p values about the average of the window
// (as CCI takes it) and about other series, on prices of one level, of
// a currency pair, about zero, far from zero, with missing values, with a
// late start, with NaN and infinities, for short periods summed directly
// and long ones from the sorted blocks, over series long enough for many
// blocks and over series cut at every window edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "FuncCommon.h"
#include "OHLCData.h"
#include "QN2Func.h"
#include "SeriesFixture.h"

// A namespace of its own: the test programs are built as one unit.
namespace QN2 {
namespace deviation_test {
namespace {

using QN2Func::Series;

uint32_t Next(uint32_t& seed) { return test::NextRandom(seed); }

// A step of -4 ... 4 ticks.
double Step(uint32_t& seed, double tick) { return tick * (static_cast<int>(Next(seed) % 9) - 4); }

// The mean of |v[k] - centre[i]| over each window, each distance and the
// sum in long double; 0 before the first window, as the output starts.
Series LongDoubleDeviation(const Series& v, const Series& centre, int p) {
  const int n = static_cast<int>(std::min(v.size(), centre.size()));
  Series md(v.size(), 0.0);
  for (int i = p - 1; i < n; ++i) {
    long double sum = 0;
    for (int k = i - p + 1; k <= i; ++k) sum += std::fabs(static_cast<long double>(v[k]) - centre[i]);
    md[i] = static_cast<double>(sum / p);
  }
  return md;
}

// Within 1e-10 of the long-double sum, zeros exact, NaN where it is NaN.
void ExpectDeviation(const Series& want, const Series& got, const std::string& what) {
  test::ExpectClose(want, got, 1e-10, what);
}

// The series of the table, each of 6000 values.
constexpr int kLength = 6000;

Series Made(const std::function<double(int, uint32_t&)>& value, uint32_t seed) {
  Series v;
  for (int i = 0; i < kLength; ++i) v.push_back(value(i, seed));
  return v;
}

struct Kind {
  const char* name;
  Series values;
};

std::vector<Kind> Kinds() {
  double x = 0;
  auto walk = [&x](double start, double tick, bool flatStretch = false) {
    return [&x, start, tick, flatStretch](int i, uint32_t& seed) {
      if (i == 0) x = start;
      // From bar 2000 on, 1300 bars that do not move.
      if (!flatStretch || i < 2000 || i >= 3300) x += Step(seed, tick);
      return x;
    };
  };
  std::vector<Kind> kinds;
  // Typical prices of quarter points: twelfths, many of them equal.
  kinds.push_back({"typical prices of a walk in quarter points", Made(walk(1000, 0.25 / 3), 1)});
  kinds.push_back({"the same with a flat stretch", Made(walk(1000, 0.25 / 3, true), 2)});
  // About 1.0, where the binary order changes: two bands of units.
  kinds.push_back({"currency pair about 1.0", Made(walk(1.0, 0.00001), 3)});
  kinds.push_back({"currency pair at 1.23456", Made(walk(1.23456, 0.00001 / 3), 4)});
  kinds.push_back({"level of 1e9 in cents", Made(walk(1e9, 0.01), 5)});
  kinds.push_back({"walk through zero", Made(walk(3, 0.25), 6)});
  kinds.push_back({"quiet near 0.01 with spikes of 5", Made(
                                                         [](int, uint32_t& seed) {
                                                           const uint32_t r = Next(seed) % 50;
                                                           return r == 0 ? 5.0 : r == 1 ? -5.0 : 0.01 + Step(seed, 1e-5);
                                                         },
                                                         7)});
  kinds.push_back({"exact zeros among small values", Made(
                                                         [](int, uint32_t& seed) {
                                                           return Next(seed) % 3 == 0 ? 0.0 : Step(seed, 0.125);
                                                         },
                                                         8)});
  Series missing = Made(walk(1000, 0.25 / 3), 9);
  uint32_t seed = 10;
  for (double& v : missing) {
    if (Next(seed) % 40 == 0) v = NO_VALUE;
  }
  kinds.push_back({"walk with missing values", missing});
  Series late = Made(walk(1000, 0.25 / 3), 11);
  std::fill(late.begin(), late.begin() + 2500, NO_VALUE);
  kinds.push_back({"walk from bar 2500 on, missing before", late});
  kinds.push_back({"values near 1e200", Made(walk(1e200, 1e196), 12)});
  kinds.push_back({"values near 1e-300", Made(walk(1e-300, 1e-304), 13)});
  Series odd = Made(walk(1000, 0.25 / 3), 14);
  odd[1500] = std::nan("");
  odd[4200] = std::numeric_limits<double>::infinity();
  kinds.push_back({"walk with a NaN and an infinity", odd});
  return kinds;
}

constexpr int kPeriods[] = {1, 2, 14, 200, 224, 225, 226, 300, 1000, 2048};

TEST(MeanDeviation, MatchesALongDoubleSumAboutTheAverageAndAboutAnotherSeries) {
  for (const Kind& kind : Kinds()) {
    Series reversed = kind.values;
    std::reverse(reversed.begin(), reversed.end());
    Series tenth;
    for (double v : reversed) tenth.push_back(v / 10);
    for (int p : kPeriods) {
      const std::string what = std::string(kind.name) + " period " + std::to_string(p);
      Series average, md;
      QN2Func::SMA().Calc(kind.values, average, p, 0);
      QN2Func::WindowMeanDeviation(kind.values, average, p, md);
      ExpectDeviation(LongDoubleDeviation(kind.values, average, p), md, what + " about the average");
      // About values of other orders and signs than the window's, and
      // about values finer than the window's own last places.
      QN2Func::WindowMeanDeviation(kind.values, reversed, p, md);
      ExpectDeviation(LongDoubleDeviation(kind.values, reversed, p), md, what + " about the reversed series");
      QN2Func::WindowMeanDeviation(kind.values, tenth, p, md);
      ExpectDeviation(LongDoubleDeviation(kind.values, tenth, p), md, what + " about a tenth of it reversed");
    }
  }
}

// Series cut short of a window, at a window, one past, and about the ends
// of the first blocks; the bars before the first window keep what the
// output held.
TEST(MeanDeviation, MatchesALongDoubleSumAtWindowAndBlockEdges) {
  const std::vector<Kind> kinds = Kinds();
  const Series& prices = kinds.front().values;
  const Series& missing = kinds[8].values;
  for (const Series* series : {&prices, &missing}) {
    for (int p : {14, 224, 225, 300}) {
      for (int length : {p - 1, p, p + 1, 2 * p - 2, 2 * p - 1, 2 * p, 2 * p + 1, 3 * p - 1, 3 * p, 3 * p + 7}) {
        const Series part(series->begin(), series->begin() + length);
        Series average;
        QN2Func::SMA().Calc(part, average, p, 0);
        Series md(part.size(), -7.0);
        QN2Func::WindowMeanDeviation(part, average, p, md);
        Series want = LongDoubleDeviation(part, average, p);
        std::fill(want.begin(), want.begin() + std::min(p - 1, length), -7.0);
        ExpectDeviation(want, md, "period " + std::to_string(p) + " length " + std::to_string(length) +
                                      (series == &missing ? " with missing values" : ""));
      }
    }
  }
}

// Values at the foot of an order (256 and a few last places above it)
// about a centre half of their last place below 256: the centre is no
// whole number of the values' unit, and the distances are a few units.
TEST(MeanDeviation, MatchesALongDoubleSumAboutACentreFinerThanTheValues) {
  uint32_t seed = 31;
  const double place = std::ldexp(1.0, -44);  // the last place of 256
  Series values, centre(kLength, 256 - place / 2);
  for (int i = 0; i < kLength; ++i) values.push_back(256 + place * (Next(seed) % 4));
  for (int p : {14, 225, 1000}) {
    Series md;
    QN2Func::WindowMeanDeviation(values, centre, p, md);
    ExpectDeviation(LongDoubleDeviation(values, centre, p), md, "period " + std::to_string(p));
  }
}

// CCI itself over bars whose typical prices lie in the sorted blocks' reach:
// each bar's distance from the average over 0.015 of the long-double
// deviation, with missing prices among them.
TEST(MeanDeviation, CciOfLongPeriodsMatchesTheLongDoubleDeviation) {
  uint32_t seed = 21;
  std::vector<test::BarRow> rows;
  double mid = 1000;
  for (int i = 0; i < kLength; ++i) {
    mid += Step(seed, 0.25);
    const double high = mid + 0.25 * (Next(seed) % 4);
    const double low = mid - 0.25 * (Next(seed) % 4);
    const double close = Next(seed) % 60 == 0 ? NO_VALUE : low + 0.25 * (Next(seed) % 3);
    rows.push_back({mid, high, low, std::min(close, high), 1.0, 0});
  }
  OHLCData bars;
  test::FillSeries(bars, rows);
  Series typical;
  for (int i = 0; i < bars.GetLength(); ++i) {
    typical.push_back((bars.GetPrice(OHLCData::HIGH, i) + bars.GetPrice(OHLCData::LOW, i) +
                       bars.GetPrice(OHLCData::CLOSE, i)) /
                      3);
  }
  for (int p : {225, 500, 1000}) {
    Series average;
    QN2Func::SMA().Calc(typical, average, p, 0);
    const Series md = LongDoubleDeviation(typical, average, p);
    Series want(typical.size(), 0.0);
    for (int i = p - 1; i < bars.GetLength(); ++i) {
      const double c = md[i] * 0.015;
      want[i] = c == 0.0 ? 0.0 : (typical[i] - average[i]) / c;
    }
    Series got;
    QN2Func::CCI().Calc(bars, got, p);
    ExpectDeviation(want, got, "CCI period " + std::to_string(p));
  }
}

}  // namespace
}  // namespace deviation_test
}  // namespace QN2
