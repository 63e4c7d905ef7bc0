// The ADX's one pass over the bars against the three calls it stands for
// (PlusDI, MinusDI, then the ADX of the two): the very bits of all four
// series, the work series included, on random bars with missing prices,
// a flat stretch and currency-sized prices, for short and long series and
// small and large periods; bars the calls leave alone stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OHLCData.h"
#include "QN2Func.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using QN2Func::Series;

using test::NextRandom;

// Bars around `base` in steps of `tick`, about 3% of each price missing
// and, for 120 bars from `flatFrom`, a stretch that does not move and
// misses nothing: the range's sum runs down towards 0 there, and is
// exactly 0 when the series starts with it.
std::vector<test::BarRow> RandomBars(uint32_t seed, int length, double base, double tick, int flatFrom = 300) {
  std::vector<test::BarRow> rows;
  double mid = base;
  for (int i = 0; i < length; ++i) {
    const bool flat = i >= flatFrom && i < flatFrom + 120;
    if (!flat) mid += tick * (static_cast<int>(NextRandom(seed) % 9) - 4);
    const double high = flat ? mid : mid + tick * (NextRandom(seed) % 4);
    const double low = flat ? mid : mid - tick * (NextRandom(seed) % 4);
    const double close = flat ? mid : low + (high - low) * (NextRandom(seed) % 5) / 4;
    auto maybe = [&seed, flat](double v) { return !flat && NextRandom(seed) % 33 == 0 ? NO_VALUE : v; };
    rows.push_back({maybe(mid), maybe(high), maybe(low), maybe(close), 1.0, 0});
  }
  return rows;
}

// The four outputs, each filled beforehand with its own mark (and one
// length that differs from the bars') so that a bar written by one way
// and left alone by the other shows.
struct Outputs {
  Series plus, minus, adx;
  QN2Func::ADX average;

  explicit Outputs(int before) : plus(before, -7.0), minus(before + 3, -8.0), adx(before, -9.0) {
    average.dx.assign(before + 5, -6.0);
  }
};

void ExpectSameOutputs(const Outputs& want, const Outputs& got, const std::string& what) {
  test::ExpectIdenticalBits(want.plus, got.plus, "+DI" + what);
  test::ExpectIdenticalBits(want.minus, got.minus, "-DI" + what);
  test::ExpectIdenticalBits(want.adx, got.adx, "ADX" + what);
  test::ExpectIdenticalBits(want.average.dx, got.average.dx, "DX" + what);
}

void ThreeCalls(const OHLCData& bars, Outputs& o, int p) {
  QN2Func::PlusDI().Calc(bars, o.plus, p);
  QN2Func::MinusDI().Calc(bars, o.minus, p);
  o.average.Calc(o.plus, o.minus, o.adx, p);
}

struct Prices {
  const char* name;
  double base, tick;
  int flatFrom;
};

TEST(AdxInOnePass, GivesTheThreeCallsBits) {
  const Prices kPrices[] = {
      {"quarter points", 1000, 0.25, 300}, {"currency", 1.23456, 0.00007, 300}, {"flat start", 1000, 0.25, 0}};
  for (const Prices& prices : kPrices) {
    for (uint32_t seed : {3u, 20261231u}) {
      for (int length : {0, 1, 2, 3, 4, 5, 15, 16, 17, 28, 29, 30, 31, 401, 402, 403, 1300}) {
        OHLCData bars;
        test::FillSeries(bars, RandomBars(seed, length, prices.base, prices.tick, prices.flatFrom));
        for (int p : {-1, 0, 1, 2, 3, 14, 15, 200}) {
          for (int before : {0, 40}) {
            const std::string what = std::string(" ") + prices.name + " seed " + std::to_string(seed) + " length " +
                                     std::to_string(length) + " period " + std::to_string(p) + " filled " +
                                     std::to_string(before);
            Outputs want(before), got(before);
            ThreeCalls(bars, want, p);
            got.average.Calc(bars, got.plus, got.minus, got.adx, p);
            ExpectSameOutputs(want, got, what);
          }
        }
      }
    }
  }
}

// A struct used again keeps no trace of its last series: a long run, then
// a short one, gives the short one's bits.
TEST(AdxInOnePass, ReusedForAShorterSeries) {
  OHLCData longBars, shortBars;
  test::FillSeries(longBars, RandomBars(8, 900, 1000, 0.25));
  test::FillSeries(shortBars, RandomBars(9, 60, 1000, 0.25));
  Outputs want(0), got(0);
  got.average.Calc(longBars, got.plus, got.minus, got.adx, 14);
  got.average.Calc(shortBars, got.plus, got.minus, got.adx, 14);
  ThreeCalls(longBars, want, 14);
  ThreeCalls(shortBars, want, 14);
  ExpectSameOutputs(want, got, " after a longer series");
}

// One vector passed for two of the outputs: whatever the three calls make
// of that, the pass makes the same.
TEST(AdxInOnePass, OutputsPassedTwice) {
  OHLCData bars;
  test::FillSeries(bars, RandomBars(11, 500, 1000, 0.25));
  enum Shared { kPlusIsMinus, kPlusIsAdx, kMinusIsAdx, kAdxIsDx };
  for (Shared shared : {kPlusIsMinus, kPlusIsAdx, kMinusIsAdx, kAdxIsDx}) {
    const std::string what = " shared " + std::to_string(shared);
    auto run = [&bars, shared](bool onePass) {
      QN2Func::ADX average;
      Series a, b;
      Series* plus = &a;
      Series* minus = shared == kPlusIsMinus ? &a : &b;
      Series* adx = shared == kPlusIsAdx ? &a : shared == kMinusIsAdx ? &b : shared == kAdxIsDx ? &average.dx : &b;
      if (onePass) {
        average.Calc(bars, *plus, *minus, *adx, 14);
      } else {
        QN2Func::PlusDI().Calc(bars, *plus, 14);
        QN2Func::MinusDI().Calc(bars, *minus, 14);
        average.Calc(*plus, *minus, *adx, 14);
      }
      return std::vector<Series>{a, b, average.dx};
    };
    const std::vector<Series> want = run(false);
    const std::vector<Series> got = run(true);
    for (std::size_t k = 0; k < want.size(); ++k) {
      test::ExpectIdenticalBits(want[k], got[k], what + " vector " + std::to_string(k));
    }
  }
}

}  // namespace
}  // namespace QN2
