// Window functions, moving averages and the calculators over plain series.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QN2Func.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using namespace QN2Func;
using test::ExpectSeries;
// Stands for a missing value. Tables compare it with EXPECT_EQ, which works because it is an
// ordinary number equal to itself and not a NaN.
constexpr double NV = NO_VALUE;

// The window helpers take an end index, a length reaching back from it and, last, a seed that
// takes part in the comparison. A zero length hands the seed back (7), while an empty series, a
// negative length or a negative index gives 0 and ignores the seed. RangeSum takes both ends
// inclusively: bars 0 to 2 of {1, 3, 2} give 6.
TEST(WindowFunctions, ValuesAndGuards) {
  struct Case {
    const char* name;
    std::function<double()> run;
    double want;
  };
  const Series v{1, 3, 2};
  // A gap counts differently by helper: WindowLowest returns it as the minimum and RangeSum lets
  // it replace the whole sum, but WindowLowestIndex passes over it and picks the 3 in {NV, 3, 4}.
  const Series gap{4, NV, 5};
  // The lambdas hold v and gap by reference, so both must stay in scope until the loop below has
  // run them.
  const std::vector<Case> cases = {
      {"highest of last two", [&] { return WindowHighest(v, 2, 2, 0); }, 3},
      {"highest keeps larger seed", [&] { return WindowHighest(v, 2, 2, 9); }, 9},
      {"highest empty window is seed", [&] { return WindowHighest(v, 2, 0, 7); }, 7},
      {"highest empty series", [&] { return WindowHighest({}, 0, 1, 7); }, 0},
      {"highest negative length", [&] { return WindowHighest(v, 2, -1, 7); }, 0},
      {"highest negative index", [&] { return WindowHighest(v, -1, 2, 7); }, 0},
      {"highest index past the end", [&] { return WindowHighest(v, 5, 10, 0); }, 3},
      {"lowest of last two", [&] { return WindowLowest(Series{4, 2, 5}, 2, 2, 5); }, 2},
      {"lowest takes NO_VALUE", [&] { return WindowLowest(gap, 2, 3, 5); }, NV},
      {"lowest keeps NO_VALUE seed", [&] { return WindowLowest(v, 2, 3, NV); }, NV},
      {"sum", [&] { return RangeSum(v, 0, 2); }, 6},
      {"sum reversed range", [&] { return RangeSum(v, 1, 0); }, 0},
      {"sum past the end", [&] { return RangeSum(v, 0, 3); }, 0},
      {"sum negative start", [&] { return RangeSum(v, -1, 1); }, 0},
      {"sum with gap", [&] { return RangeSum(gap, 0, 2); }, NV},
      {"highest index tie keeps later", [&] { return double(WindowHighestIndex(Series{5, 7, 7}, 2, 3, 7)); }, 2},
      {"highest index", [&] { return double(WindowHighestIndex(Series{5, 9, 7}, 2, 3, 7)); }, 1},
      {"highest index zero length", [&] { return double(WindowHighestIndex(v, 2, 0, 0)); }, 0},
      {"highest index empty", [&] { return double(WindowHighestIndex({}, 2, 2, 0)); }, 0},
      {"lowest index skips gaps", [&] { return double(WindowLowestIndex(Series{NV, 3, 4}, 2, 3, 4)); }, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, c.run()) << c.name;
}

TEST(MovingAverages, SimpleAndExponential) {
  const SMA sma;
  const EMA ema;
  struct Case {
    const char* name;
    const MA& ma;
    Series in;
    // Both the output's content before the call and the buffer Calc writes to; values such as 9 or
    // 7 show which bars were left alone.
    Series out;
    int period;
    Series want;
    int warmup = 0;
  };
  // SMA writes from bar period - 1 on, grows a short output with zeros and never shrinks a longer
  // one; EMA cuts the output to the input's size. A gap in SMA's first window yields 0 there. With
  // EMA period 0, k = 2 / (0 + 1) = 2, so {1, 2, 3} goes 1, then 2*2 - 1 = 3, then 2*3 - 3 = 3.
  const std::vector<Case> cases = {
      {"SMA period 3 leaves the first two", sma, {1, 2, 3, 4}, {9, 9, 9, 9}, 3, {9, 9, 2, 3}},
      {"SMA sizes an empty output", sma, {1, 2, 3, 4}, {}, 3, {0, 0, 2, 3}},
      {"SMA keeps a longer output", sma, {1, 2, 3}, {9, 9, 9, 9, 9}, 2, {9, 1.5, 2.5, 9, 9}},
      {"SMA period 0", sma, {1, 2, 3}, {}, 0, {0, 0, 0}},
      {"SMA negative period", sma, {1, 2, 3}, {}, -2, {0, 0, 0}},
      {"SMA period longer than series", sma, {1, 2}, {}, 3, {0, 0}},
      {"SMA gap among the first values", sma, {NV, 2, 3}, {}, 3, {0, 0, 0}},
      {"EMA period 1 is the input", ema, {1, 5, 2}, {}, 1, {1, 5, 2}},
      {"EMA period 0 uses k = 2", ema, {1, 2, 3}, {}, 0, {1, 3, 3}},
      {"EMA period 3", ema, {2, 4, 6}, {}, 3, {2, 3, 4.5}},
      {"EMA negative period", ema, {2, 4, 6}, {7}, -1, {7, 0, 0}},
      {"EMA period longer than series", ema, {1, 2}, {}, 3, {0, 0}},
      {"EMA empty input empties output", ema, {}, {1, 2}, 3, {}},
      // k = 0.5; bars before the warm-up take the input, the average starts from bar 1.
      {"EMA warm-up copies the first values", ema, {2, 4, 6, 8}, {}, 3, {2, 4, 5, 6.5}, 2},
  };
  // Copied by value because Calc writes into c.out and the table is const.
  for (auto c : cases) {
    c.ma.Calc(c.in, c.out, c.period, c.warmup);
    ExpectSeries(c.want, c.out, c.name);
  }
}

// 1,500 bars of a walk in quarter steps from 0.5; place(i, bits, x) gives
// bar i's value from the walk's x there and the random bits of its step.
Series QuarterWalk(uint32_t seed, const std::function<double(int, uint32_t, double)>& place) {
  Series walk;
  double x = 0.5;
  for (int i = 0; i < 1500; ++i) {
    // Unsigned arithmetic wraps on overflow by definition, so a seed gives the same walk on each
    // run.
    seed = seed * 1664525u + 1013904223u;
    // The remainder is 0 to 8, so a step lies between -1 and 1. The cast has to come before the
    // subtraction, or a remainder below 4 would wrap to a huge unsigned number. Quarter steps are
    // exact in binary, so x itself gathers no rounding error.
    x += 0.25 * (static_cast<int>((seed >> 8) % 9) - 4);
    // Only the recorded value goes through place; x walks on untouched, so a gap or NaN at one bar
    // doesn't alter the bars after it.
    walk.push_back(place(i, seed, x));
  }
  return walk;
}

// The simple average as a step through its definition: the first
// window's sum (0.0 where a value is missing), then each bar the value
// come in less the one gone, over the period.
Series SteppedSMA(const Series& in, Series out, int period) {
  const int n = static_cast<int>(in.size());
  // Grows but never shrinks, and comes before the guard below, so a period that is too long still
  // leaves an output of full size.
  if (out.size() < in.size()) out.resize(in.size(), 0.0);
  if (period < 1 || n < period) return out;
  const double sum = RangeSum(in, 0, period - 1);
  // Both comparisons are false for a NaN and one is false for a missing value's sum, so either
  // case starts the average at 0.0.
  out[period - 1] = sum > -1e38 && sum < 1e38 ? sum / period : 0.0;
  // The order of operations is part of the expectation: the difference is divided first and then
  // added. A running sum divided at each bar would round differently and fail a comparison of
  // bits.
  for (int i = period; i < n; ++i) out[i] = out[i - 1] + (in[i] - in[i - period]) / period;
  return out;
}

// The SMA's bits over a walk with missing values, signed zeros and a NaN,
// for an odd and an even count of bars after the first window, into an
// output that is empty, longer than the input, or the input itself.
TEST(MovingAverages, SmaGivesTheBitsOfAStepThroughItsDefinition) {
  const Series walk = QuarterWalk(11, [](int i, uint32_t bits, double x) {
    // Picks about one bar in sixty for each oddity. The NaN waits until after bar 900 because it
    // stays in a running average for good; coming earlier, it would leave few numbers to compare.
    const uint32_t odd = (bits >> 20) % 60;
    return odd == 0 ? NV : odd == 1 ? -0.0 : odd == 2 && i > 900 ? std::nan("") : x;
  });
  for (int period : {1, 2, 3, 14, 200}) {
    // These cover no full window, exactly one, one to three bars after it, and two long runs whose
    // lengths differ by one, so both parities occur.
    for (int length : {period - 1, period, period + 1, period + 2, period + 3, 1499, 1500}) {
      if (length < 0) continue;
      const Series in(walk.begin(), walk.begin() + length);
      const std::string what = " period " + std::to_string(period) + " length " + std::to_string(length);
      for (std::size_t before : {std::size_t{0}, in.size() + 7}) {
        Series out(before, -7.0);
        // Worked out before Calc runs, since the expectation depends on what out held beforehand;
        // SteppedSMA takes its own copy.
        const Series want = SteppedSMA(in, out, period);
        SMA().Calc(in, out, period, 0);
        test::ExpectIdenticalBits(want, out, "filled " + std::to_string(before) + what);
      }
      // Read back where it was written: each bar's gone value is already
      // the average written in its place.
      Series same = in;
      Series want = in;
      if (period >= 1 && length >= period) {
        const double sum = RangeSum(in, 0, period - 1);
        want[period - 1] = sum > -1e38 && sum < 1e38 ? sum / period : 0.0;
        // Reads and writes one buffer on purpose. With {1, 2, 3, 4} and period 2, bar 1 becomes
        // 1.5, bar 2 is 1.5 + (3 - 1) / 2 = 2.5, and bar 3 is 2.5 + (4 - 1.5) / 2 = 3.75, where
        // separate buffers would give 3.5.
        for (int i = period; i < length; ++i) want[i] = want[i - 1] + (want[i] - want[i - period]) / period;
      }
      SMA().Calc(same, same, period, 0);
      test::ExpectIdenticalBits(want, same, "in place" + what);
    }
  }
}

// The exponential average steps two bars at a time; it keeps to a step
// through its definition (k x + (1 - k) before, one bar a step) within
// rounding, for odd and even lengths and warm-ups, into an output that is
// empty, longer than the input, or the input itself, and a NaN spreads
// from its bar on as it does there.
TEST(MovingAverages, EmaKeepsToAStepThroughItsDefinition) {
  // The NaN sits at bar 1200, so the length 1199 stays free of it and 1500 takes it in.
  const Series walk = QuarterWalk(7, [](int i, uint32_t, double x) { return i == 1200 ? std::nan("") : x; });
  const auto stepped = [](const Series& in, Series out, int period, int warmup) {
    const int n = static_cast<int>(in.size());
    // Resizes both ways, unlike SteppedSMA, and keeps the old content of bars that remain, which
    // is what the early return below hands back.
    out.resize(in.size(), 0.0);
    if (n == 0 || period < 0 || n < period) return out;
    const double k = 2.0 / (period + 1);
    // At least one bar is copied because the recursion reads out[i - 1], and at most n, since a
    // warm-up of 3 may meet a series of one bar.
    const int copied = std::max(1, std::min(warmup, n));
    for (int i = 0; i < copied; ++i) out[i] = in[i];
    for (int i = copied; i < n; ++i) out[i] = k * in[i] + (1 - k) * out[i - 1];
    return out;
  };
  const auto expectClose = [](const Series& want, const Series& got, const std::string& what) {
    // A fatal check, so that the loop can't index past the end of a shorter result.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
      // A NaN is near nothing, itself included, so it needs its own check before ASSERT_NEAR.
      if (std::isnan(want[i])) {
        ASSERT_TRUE(std::isnan(got[i])) << what << " bar " << i;
        continue;
      }
      // The tolerance grows with the value, to 1e-9 at 99, and the added 1 keeps it from vanishing
      // around zero.
      ASSERT_NEAR(want[i], got[i], 1e-11 * (1 + std::fabs(want[i]))) << what << " bar " << i;
    }
  };
  for (int period : {0, 1, 2, 3, 14, 200}) {
    for (int length : {1, 2, 3, 4, period + 1, period + 2, 1199, 1500}) {
      const Series in(walk.begin(), walk.begin() + length);
      // Warm-ups 0 and 1 must agree, as the first bar is copied either way.
      for (int warmup : {0, 1, 2, 3}) {
        const std::string what = " period " + std::to_string(period) + " length " + std::to_string(length) +
                                 " warm-up " + std::to_string(warmup);
        for (std::size_t before : {std::size_t{0}, in.size() + 7}) {
          Series out(before, -7.0);
          const Series want = stepped(in, out, period, warmup);
          EMA().Calc(in, out, period, warmup);
          expectClose(want, out, "filled " + std::to_string(before) + what);
        }
        Series same = in;
        EMA().Calc(same, same, period, warmup);
        // The expectation reads from an untouched input, so in place must match separate buffers
        // here, unlike the SMA. Passing in as the output too covers lengths below the period,
        // where the series must come back unchanged.
        expectClose(stepped(in, in, period, warmup), same, "in place" + what);
      }
    }
  }
}

// For the three moving calculators a length of 0 means the whole history so far. In the lowest row
// the gap at bar 2 also rules bar 3, whose window is {NV, 6}, and is gone at bar 4, where {6, 7}
// gives 6.
TEST(SeriesCalculators, Table) {
  struct Case {
    const char* name;
    // Hides the differing Calc signatures, some with a second input series or no length, behind
    // one call that takes just the output.
    std::function<void(Series&)> run;
    Series want;
  };
  const Series rising{1, 3, 2, 5};
  // Rate of change is the ratio to the value n bars back times 100: 4 over 2 gives 200, and a zero
  // divisor gives 0. The slope of {1, 3, 2, 6} weighs the values by -1.5, -0.5, 0.5 and 1.5, which
  // sums to 7, over 5 is 1.4. Deviation divides by n: around a mean of 2, {1, 3} gives sqrt((1 +
  // 1) / 2) = 1. Percent positive starts at bar n, so bar 1 stays 0 though its window is full.
  const std::vector<Case> cases = {
      {"highest n=2", [&](Series& o) { MovingHighest().Calc(rising, o, 2); }, {1, 3, 3, 5}},
      {"highest n=0 whole history", [&](Series& o) { MovingHighest().Calc(rising, o, 0); }, {1, 3, 3, 5}},
      {"highest n<0 whole history", [&](Series& o) { MovingHighest().Calc(rising, o, -3); }, {1, 3, 3, 5}},
      {"lowest gap lasts n bars",
       [&](Series& o) { MovingLowest().Calc(Series{5, 4, NV, 6, 7, 3}, o, 2); },
       {5, 4, NV, NV, 6, 3}},
      {"sum n=2", [&](Series& o) { MovingSum().Calc(Series{1, 2, 3, 4}, o, 2); }, {1, 3, 5, 7}},
      {"sum n=0 whole history", [&](Series& o) { MovingSum().Calc(Series{1, 2, 3, 4}, o, 0); }, {1, 3, 6, 10}},
      {"sum n too long", [&](Series& o) { MovingSum().Calc(Series{1, 2, 3, 4}, o, 9); }, {1, 3, 6, 10}},
      {"bars since highest", [&](Series& o) { BarsSinceHighest().Calc(Series{5, 4, 6}, o, 3); }, {0, 1, 0}},
      {"bars since lowest", [&](Series& o) { BarsSinceLowest().Calc(Series{5, 4, 6}, o, 3); }, {0, 0, 1}},
      {"bars since highest n=0", [&](Series& o) { BarsSinceHighest().Calc(Series{5, 4, 3}, o, 0); }, {0, 1, 2}},
      {"difference", [&](Series& o) { Difference().Calc(Series{1, 4, 2}, o); }, {0, 3, -2}},
      {"rate of change", [&](Series& o) { RateOfChange().Calc(Series{2, 4, 0, 8}, o, 1); }, {0, 200, 0, 0}},
      {"rate of change n=N", [&](Series& o) { RateOfChange().Calc(Series{2, 4}, o, 2); }, {0, 0}},
      {"rate of change n<0", [&](Series& o) { RateOfChange().Calc(Series{2, 4}, o, -1); }, {0, 0}},
      {"slope p=2", [&](Series& o) { LinearRegressionSlope().Calc(Series{1, 2, 3, 4}, o, 2); }, {0, 1, 1, 1}},
      {"slope p=4 centred at 2.5",
       [&](Series& o) { LinearRegressionSlope().Calc(Series{1, 3, 2, 6}, o, 4); },
       {0, 0, 0, 1.4}},
      {"slope p=1", [&](Series& o) { LinearRegressionSlope().Calc(Series{1, 2}, o, 1); }, {0, 0}},
      {"percent positive",
       [&](Series& o) { PercentPositive().Calc(Series(4), Series{1, -1, 2, 3}, o, 2); },
       {0, 0, 50, 100}},
      {"percent positive short values",
       [&](Series& o) { PercentPositive().Calc(Series(4), Series{1, 1}, o, 2); },
       {0, 0, 50, 0}},
      {"percent positive n=0", [&](Series& o) { PercentPositive().Calc(Series(4), Series(4), o, 0); }, {0, 0, 0, 0}},
      {"std deviation", [&](Series& o) { StdDeviation().Calc(Series{1, 3}, Series{2, 2}, o, 2); }, {0, 1}},
      {"std deviation gap mean", [&](Series& o) { StdDeviation().Calc(Series{1, 3}, Series{2, NV}, o, 2); }, {0, 0}},
      {"std deviation mean size", [&](Series& o) { StdDeviation().Calc(Series{1, 3}, Series{2}, o, 2); }, {0, 0}},
      {"constant first", [&](Series& o) { ConstantFill().Calc(Series{5, 6, 7}, o, 2); }, {6, 6, 6}},
      {"constant from end", [&](Series& o) { ConstantFill().Calc(Series{5, 6, 7}, o, -1); }, {7, 7, 7}},
      {"constant out of range", [&](Series& o) { ConstantFill().Calc(Series{5, 6, 7}, o, 3); }, {NV, NV, NV}},
      {"constant n=0", [&](Series& o) { ConstantFill().Calc(Series{5, 6, 7}, o, 0); }, {NV, NV, NV}},
  };
  for (const auto& c : cases) {
    Series out;
    c.run(out);
    ExpectSeries(c.want, out, c.name);
  }
}

// The changes are +2, -1 and +3. At bar 2 the rises average (2 + 0) / 2 = 1 and the falls (0 + 1)
// / 2 = 0.5; at bar 3 the rises give (0 + 3) / 2 = 1.5, a plain window average with no smoothing
// from the bar before. A length of n needs n + 1 values.
TEST(SeriesCalculators, UpDownAverage) {
  Series up, down;
  UpDownAverage().Calc(Series{1, 3, 2, 5}, up, down, 2);
  ExpectSeries({NV, NV, 1, 1.5}, up, "up");
  ExpectSeries({NV, NV, 0.5, 0.5}, down, "down");
  // up and down still hold the first call's numbers, so this also shows that an invalid length
  // overwrites old results with NV.
  UpDownAverage().Calc(Series{1, 3, 2, 5}, up, down, 0);
  ExpectSeries({NV, NV, NV, NV}, up, "up n=0");
  UpDownAverage().Calc(Series{1, 3}, up, down, 2);
  ExpectSeries({NV, NV}, down, "down too short");
}

// A run is a stretch of bars with a nonzero condition, and its result is held until the next run
// supplies one.
TEST(SeriesCalculators, Runs) {
  struct Case {
    const char* name;
    std::function<void(const Series&, Series&, const Series&)> run;
    Series cond;
    Series want;
  };
  const Series in{1, 5, 3, 4, 2, 8};
  const Series closed{0, 1, 1, 0, 1, 0};
  // Differs from closed in the last bar alone, so the second run is still going when the series
  // ends.
  const Series open{0, 1, 1, 0, 1, 1};
  auto hi = [](const Series& i, Series& o, const Series& c) { RunHighest().Calc(i, o, c, 1, 1); };
  auto lo = [](const Series& i, Series& o, const Series& c) { RunLowest().Calc(i, o, c, 1, 1); };
  auto first = [](const Series& i, Series& o, const Series& c) { RunFirst().Calc(i, o, c, 1, 1); };
  auto last = [](const Series& i, Series& o, const Series& c) { RunLast().Calc(i, o, c, 1, 1); };
  // Highest and lowest show the whole run's result from its first bar: lowest is 3 at bar 1
  // although the 3 comes at bar 2. Last appears only at the bar that ends a run, so bar 1 is still
  // NV, and an open run leaves the earlier 3 in place. Before any run lowest shows 1e38 where the
  // others show NV. A condition shorter than the input starts no run beyond its end.
  const std::vector<Case> cases = {
      {"highest", hi, closed, {NV, 5, 5, 5, 2, 2}},
      {"lowest", lo, closed, {1e38, 3, 3, 3, 2, 2}},
      {"first", first, closed, {NV, 5, 5, 5, 2, 2}},
      {"last", last, closed, {NV, NV, 3, 3, 2, 2}},
      {"last with open run", last, open, {NV, NV, 3, 3, 3, 3}},
      {"no run", hi, Series(6, 0), Series(6, NV)},
      {"short condition", first, Series{1}, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    // A fresh output per row, so no result can be left over from the row before.
    Series out;
    c.run(in, out, c.cond);
    ExpectSeries(c.want, out, c.name);
  }
}

}  // namespace
}  // namespace QN2
