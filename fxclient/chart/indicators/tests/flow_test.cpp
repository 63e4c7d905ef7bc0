// Accumulation and money flow (AD, Chaikin oscillator, Chaikin money flow,
// money flow index) and the range and band indicators (ATR, Bollinger
// bands, mass index, price channel, median price) against their formulas
// written out plainly, their zero-divisor rules and their incremental
// updates against a full reload.
#include <cfloat>

#include "Family.h"

namespace kvetest {
namespace {


// Keeps a running total, so a change to one bar moves every later point. With high 12, low 8,
// close 11, volume 200 and divisor 100, a bar adds (22 - 20) / 4 * 200 / 100 = 1.
Lines Ad(const std::vector<Bar>& bars, double divisor) {
  Expected e(bars.size());
  double total = 0;
  for (int i = 0; i < ValidEnd(bars); ++i) {
    const Bar& b = bars[static_cast<size_t>(i)];
    // A bar without data gets no point but leaves the total alone, so the next bar with data goes
    // on from the last drawn value. This check is also why the loop can start at 0 instead of
    // FirstValid.
    if (!(b.flag & PB_DATA)) continue;
    const double range = b.high - b.low;
    total += Zero(range) ? 0.0 : (2 * b.close - (b.high + b.low)) / range * b.volume / divisor;
    e.Set(static_cast<size_t>(i), total);
  }
  return {e};
}

// The numerator is close - open, unlike the 2 * close - (high + low) in Ad, so the two are not
// interchangeable. Every bar pushes one value, flagged or not, which keeps the result's indexes
// equal to the bar indexes that Chaikin and Cmf use.
std::vector<double> MoneyFlowVolume(const std::vector<Bar>& bars) {
  std::vector<double> v;
  for (const Bar& b : bars) v.push_back(Zero(b.high - b.low) ? 0.0 : (b.close - b.open) / (b.high - b.low) * b.volume);
  return v;
}

// Marks v as present only in [from, n). The result still has the full length of v, so its points
// line up with the bars, and from >= n gives a line without any point.
Expected From(const std::vector<double>& v, int from, int n) {
  Expected e(v.size());
  for (int i = from; i < n; ++i) e.Set(static_cast<size_t>(i), v[static_cast<size_t>(i)]);
  return e;
}

Lines Chaikin(const std::vector<Bar>& bars, int lng, int shrt, int method) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  const auto flow = MoneyFlowVolume(bars);
  Expected l0 = From(flow, fv, n), l1 = ByMethod(flow, fv, lng, n, method), l2 = ByMethod(flow, fv, shrt, n, method);
  Expected l3(bars.size());
  // The difference is short minus long and needs both averages. Testing both flags, rather than
  // starting at the long period, also covers a case such as 4/7, where the "short" average is the
  // later one to begin.
  for (size_t i = 0; i < bars.size(); ++i)
    if (l1.present[i] && l2.present[i]) l3.Set(i, l2.value[i] - l1.value[i]);
  return {l0, l1, l2, l3};
}

Lines Cmf(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  const auto flow = MoneyFlowVolume(bars), vol = Field(bars, &Bar::volume);
  Expected ratio(bars.size());
  for (int i = fv + p - 1; i < n; ++i) {
    double a = 0, b = 0;
    for (int k = i - p + 1; k <= i; ++k) a += flow[static_cast<size_t>(k)], b += vol[static_cast<size_t>(k)];
    // Both sums become averages before the Zero tests, so the tests judge averages, not window
    // totals. The quotient itself would be the same without this step.
    a /= p, b /= p;
    // Three outcomes: average volume that is not zero gives the ratio, zero volume with zero flow
    // gives a present 0, and zero volume under some flow sets nothing and leaves a gap.
    if (!Zero(b)) ratio.Set(static_cast<size_t>(i), a / b);
    else if (Zero(a)) ratio.Set(static_cast<size_t>(i), 0.0);
  }
  return {From(flow, fv, n), From(vol, fv, n), ratio};
}

// The whole window's money goes to one side, chosen by the newest change of the typical price
// alone. It is not split bar by bar. The loop starts at fv + p, one bar after the first full
// window, so even with period 1 there is a valid bar at i - 1 to compare with.
Lines Mfi(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  std::vector<double> typical, money;
  for (const Bar& b : bars) {
    typical.push_back((b.high + b.low + b.close) / 3);
    money.push_back(typical.back() * b.volume);
  }
  Expected index(bars.size());
  // These live outside the loop on purpose: each bar renews at most one of them, and the other
  // keeps the sum from the last bar that moved its way. A point can therefore depend on bars far
  // older than its window.
  double positive = 0, negative = 0;
  for (int i = fv + p; i < n; ++i) {
    double s = 0;
    for (int k = i - p + 1; k <= i; ++k) s += money[static_cast<size_t>(k)];
    const double now = typical[static_cast<size_t>(i)], before = typical[static_cast<size_t>(i - 1)];
    if (now > before) positive = s;
    if (now < before) negative = s;
    // Without any negative flow the ratio is 0, so the index is 100 - 100 / 1 = 0 and not 100. A
    // ratio of 3 gives 100 - 100 / 4 = 75.
    const double r = Zero(negative) ? 0.0 : positive / negative;
    index.Set(static_cast<size_t>(i), 100 - 100 / (1 + r));
  }
  return {From(typical, fv, n), From(money, fv, n), index};
}

Lines Atr(const std::vector<Bar>& bars, int p, int method) {
  const int n = ValidEnd(bars);
  std::vector<double> tr(bars.size(), 0.0);
  Expected l0(bars.size());
  // Starts at bar 1 whatever FirstValid says, because only the previous close is needed and flags
  // are not consulted. With a previous close of 10, high 9 and low 7, the three distances are 3, 1
  // and 2, so the true range is 3.
  for (int i = 1; i < n; ++i) {
    const Bar &b = bars[static_cast<size_t>(i)], &prev = bars[static_cast<size_t>(i - 1)];
    tr[static_cast<size_t>(i)] =
        std::max({std::fabs(prev.close - b.low), std::fabs(b.high - prev.close), std::fabs(b.high - b.low)});
    l0.Set(static_cast<size_t>(i), tr[static_cast<size_t>(i)]);
  }
  // The averaging begins at index 1 as well, so the 0.0 that fills tr[0] never enters an average.
  return {l0, ByMethod(tr, 1, p, n, method)};
}

Lines Bollinger(const std::vector<Bar>& bars, int p, int mult) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  const auto c = Closes(bars);
  Lines l(3, Expected(bars.size()));
  for (int i = fv + p - 1; i < n; ++i) {
    double mean = 0;
    for (int k = i - p + 1; k <= i; ++k) mean += c[static_cast<size_t>(k)];
    mean /= p;
    double var = 0;
    for (int k = i - p + 1; k <= i; ++k) var += (c[static_cast<size_t>(k)] - mean) * (c[static_cast<size_t>(k)] - mean);
    // Divides by p, not p - 1. Closes 2 and 4 with p = 2 have mean 3 and deviation 1, so a
    // multiplier of 2 puts the bands at 5 and 1. The sum of squares cannot be negative here, so
    // the root is always defined.
    const double sd = std::sqrt(var / p);
    l[0].Set(static_cast<size_t>(i), mean);
    l[1].Set(static_cast<size_t>(i), mean + mult * sd);
    l[2].Set(static_cast<size_t>(i), mean - mult * sd);
  }
  return l;
}

Lines Mass(const std::vector<Bar>& bars, int p, int sum) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  std::vector<double> range;
  for (const Bar& b : bars) range.push_back(b.high - b.low);
  // The second average runs over the first one's values and has to start at fv + p, where the
  // first has its first point. Starting earlier would mix in entries that were never set.
  Expected l0 = Exponential(range, fv, p, n), l1 = Exponential(l0.value, fv + p, p, n), l2(bars.size());
  // The second average begins at fv + 2 * p and sum of its points are needed. With 9 and 25 the
  // first index is at bar 18 + 25 - 1 = 42, adding up bars 18 to 42.
  for (int i = fv + 2 * p + sum - 1; i < n; ++i) {
    double s = 0;
    for (int j = i - sum + 1; j <= i; ++j)
      s += Zero(l1.value[static_cast<size_t>(j)]) ? 0.0 : l0.value[static_cast<size_t>(j)] * 100 / l1.value[static_cast<size_t>(j)];
    l2.Set(static_cast<size_t>(i), s);
  }
  return {l0, l1, l2};
}

// The window counts bar positions, not bars with data: skipped bars shrink the sample instead of
// reaching further back. A point can thus stand on a bar that has no data itself, as long as
// another bar in its window has some.
Lines Channel(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Lines l(3, Expected(bars.size()));
  for (int i = fv + p - 1; i < n; ++i) {
    double hi = -DBL_MAX, lo = DBL_MAX;
    bool any = false;
    for (int k = i - p + 1; k <= i; ++k) {
      const Bar& b = bars[static_cast<size_t>(k)];
      if (!(b.flag & PB_DATA) || (b.flag & PB_PLACEHOLDER)) continue;
      any = true;
      hi = std::max(hi, b.high);
      lo = std::min(lo, b.low);
    }
    // Without this the starting values -DBL_MAX and DBL_MAX would be drawn as a channel.
    if (!any) continue;
    l[0].Set(static_cast<size_t>(i), hi);
    l[1].Set(static_cast<size_t>(i), lo);
    l[2].Set(static_cast<size_t>(i), (hi + lo) * 0.5);
  }
  return l;
}

Lines Median(const std::vector<Bar>& bars) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected e(bars.size());
  // Flags inside the span are not looked at, so each bar from FirstValid up to ValidEnd gets a
  // point from whatever high and low it holds.
  for (int i = fv; i < n; ++i) e.Set(static_cast<size_t>(i), (bars[static_cast<size_t>(i)].high + bars[static_cast<size_t>(i)].low) * 0.5);
  return {e};
}

// Each case holds a label, the class code, the parameter text, the number of lines and the
// formula. That number has to match the lines the formula returns, for example 4 for Chaikin and 3
// for Cmf.
std::vector<FamilyCase> FlowClasses() {
  std::vector<FamilyCase> out;
  out.push_back({"AD", 0x10001, "", 1, [](const std::vector<Bar>& b) { return Ad(b, 100); }});
  out.push_back({"AD divisor 7", 0x10001, Param("Volume Divisor", "7", "_SDBL"), 1,
                 [](const std::vector<Bar>& b) { return Ad(b, 7); }});
  out.push_back({"AD divisor 0 is the default", 0x10001,
                 "<VALUE name=\"Volume Divisor\" default=\"50\" value=\"0\" dtype=\"_SDBL\"/>", 1,
                 [](const std::vector<Bar>& b) { return Ad(b, 50); }});
  // The lambdas capture by copy because they are stored in out and run after the loop variables
  // are gone; a capture by reference would dangle. The same holds for the loops below.
  for (auto [l, s, m] : {std::tuple{10, 3, 4}, std::tuple{5, 2, 1}, std::tuple{4, 7, 5}, std::tuple{6, 2, 6}, std::tuple{200, 3, 4}})
    out.push_back({"CAnDO " + std::to_string(l) + "/" + std::to_string(s) + " m" + std::to_string(m), 0x10006,
                   Param("LongPeriod", std::to_string(l)) + Param("ShortPeriod", std::to_string(s)) +
                       Param("Method", std::to_string(m)),
                   4, [=](const std::vector<Bar>& b) { return Chaikin(b, l, s, m); }});
  for (int p : {21, 5, 1})
    out.push_back({"CMF " + std::to_string(p), 0x10007, Param("Period", std::to_string(p)), 3,
                   [=](const std::vector<Bar>& b) { return Cmf(b, p); }});
  for (int p : {14, 3, 1})
    out.push_back({"MFI " + std::to_string(p), 0x10012, Param("Period", std::to_string(p)), 3,
                   [=](const std::vector<Bar>& b) { return Mfi(b, p); }});
  return out;
}

std::vector<FamilyCase> BandClasses() {
  std::vector<FamilyCase> out;
  for (auto [p, m] : {std::pair{14, 5}, std::pair{14, 4}, std::pair{5, 1}, std::pair{3, 6}})
    out.push_back({"ATR " + std::to_string(p) + " m" + std::to_string(m), 0x10004,
                   Param("Period", std::to_string(p)) + Param("Method", std::to_string(m)), 2,
                   [=](const std::vector<Bar>& b) { return Atr(b, p, m); }});
  // Period 1 is the edge case: a single close has deviation 0, so all three lines must equal the
  // close.
  for (auto [p, k] : {std::pair{20, 2}, std::pair{5, 3}, std::pair{1, 1}})
    out.push_back({"Bollinger " + std::to_string(p), 0x10005,
                   Param("Period", std::to_string(p)) + Param("Multiplier", std::to_string(k)), 3,
                   [=](const std::vector<Bar>& b) { return Bollinger(b, p, k); }});
  for (auto [p, s] : {std::pair{9, 25}, std::pair{3, 4}, std::pair{1, 1}})
    out.push_back({"mass index " + std::to_string(p), 0x1000F,
                   Param("Period", std::to_string(p)) + Param("SumPeriod", std::to_string(s)), 3,
                   [=](const std::vector<Bar>& b) { return Mass(b, p, s); }});
  for (int p : {20, 4, 1})
    out.push_back({"price channel " + std::to_string(p), 0x10019, Param("Period", std::to_string(p)), 3,
                   [=](const std::vector<Bar>& b) { return Channel(b, p); }});
  out.push_back({"median price", 0x10010, "", 1, Median});
  return out;
}

// GoogleTest builds a new fixture for each TEST_F, so tests don't share an engine, while all
// computations inside one test do.
class KveFlowAndBands : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveFlowAndBands, EveryLineFollowsItsFormula) {
  ExpectOracles(engine, FlowClasses());
  ExpectOracles(engine, BandClasses());
}

TEST_F(KveFlowAndBands, IncrementalUpdatesEqualAFullReload) {
  ExpectIncrementalOracles(engine, FlowClasses());
  ExpectIncrementalOracles(engine, BandClasses());
}

TEST_F(KveFlowAndBands, WorkedValuesAndFirstBars) {
  // AD: high 110, low 100, close 108, volume 500 adds 3 to the point before;
  // a bar without a range adds 0 and is still drawn.
  Computed ad(engine, 0x10001, "", 1, {{0, 10, 0, 10, 100, 0}, {0, 110, 100, 108, 500, 0}, {0, 5, 5, 5, 900, 0}});
  // This bar closes on its high: (20 - 10) / 10 * 100 / 100 = 1, using the default divisor of 100.
  EXPECT_DOUBLE_EQ(ad.At(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(ad.At(0, 1), 4.0);
  ASSERT_TRUE(ad.Has(0, 2));
  EXPECT_DOUBLE_EQ(ad.At(0, 2), 4.0);

  const auto walk = OracleSeries()[0].bars;
  Computed chaikin(engine, 0x10006, Param("LongPeriod", "10") + Param("ShortPeriod", "3") + Param("Method", "EXP", "_KEYVAL"), 4, walk);
  // The exponential averages first appear at bar 3 and bar 10, a full period after bar 0; simple
  // ones would begin one bar sooner. The difference has to wait for the later of the two.
  EXPECT_EQ(chaikin.First(2), 3);
  EXPECT_EQ(chaikin.First(1), 10);
  EXPECT_EQ(chaikin.First(3), 10);
  // LongPeriod 0 takes the parameter's default.
  Computed reset(engine, 0x10006, "<VALUE name=\"LongPeriod\" default=\"6\" value=\"0\"/>" + Param("ShortPeriod", "3"), 4, walk);
  EXPECT_EQ(reset.First(1), 6);

  auto late = walk;
  // Clearing five flags moves the first valid bar to 5, so the first full window of 21 ends at 5 +
  // 21 - 1 = 25.
  for (int i = 0; i < 5; ++i) late[static_cast<size_t>(i)].flag = 0;
  Computed cmf(engine, 0x10007, Param("Period", "21"), 3, late);
  EXPECT_EQ(cmf.First(2), 25);

  Computed atr(engine, 0x10004, Param("Period", "14") + Param("Method", "SIMPLE", "_KEYVAL"), 2, walk);
  // Bar 0 has no previous close and so no true range. The simple average then needs bars 1 to 14,
  // and the exponential one begins a bar later.
  EXPECT_FALSE(atr.Has(0, 0));
  EXPECT_EQ(atr.First(1), 14);
  Computed atrExp(engine, 0x10004, Param("Period", "14") + Param("Method", "EXP", "_KEYVAL"), 2, walk);
  EXPECT_EQ(atrExp.First(1), 15);
  // The weight of the new value is 2 / (14 + 1). The value before the first exponential point is
  // the simple average at bar 14, which is why the simple line appears in this check.
  EXPECT_NEAR(atrExp.At(1, 15), (13 * atr.At(1, 14) + 2 * atrExp.At(0, 15)) / 15, 1e-9);

  Computed mass(engine, 0x1000F, Param("Period", "9") + Param("SumPeriod", "25"), 3, walk);
  EXPECT_EQ(mass.First(0), 9);
  EXPECT_EQ(mass.First(1), 18);
  EXPECT_EQ(mass.First(2), 42);
  // "Multiplier" 0 takes the default; the bands are 3 deviations out here.
  Computed bands(engine, 0x10005, Param("Period", "20") + "<VALUE name=\"Multiplier\" default=\"3\" value=\"0\"/>", 3, walk);
  // The upper band is compared because the middle line doesn't depend on the multiplier and would
  // match with a wrong one.
  const Lines want = Bollinger(walk, 20, 3);
  ExpectLine(bands.made->Line(1), want[1], 200, "bands with the default multiplier");
}

// Inputs that would divide by zero: each class's rule exactly.
TEST_F(KveFlowAndBands, ZeroDivisorRules) {
  const std::vector<Bar> flat(30, Bar{5, 5, 5, 5, 100, 0});
  // Bands on flat prices sit on the average; no NaN from rounding.
  const std::vector<Bar> tenths(30, Bar{0.1, 0.1, 0.1, 0.1, 1, 0});
  // 0.1 has no exact binary form. A variance found by subtracting running sums can end slightly
  // below zero, and its square root would be NaN, which fails the comparisons below.
  Computed bands(engine, 0x10005, Param("Period", "20"), 3, tenths);
  for (int line = 0; line < 3; ++line) {
    ASSERT_TRUE(bands.Has(line, 25));
    EXPECT_DOUBLE_EQ(bands.At(line, 25), bands.At(0, 25)) << line;
    EXPECT_NEAR(bands.At(line, 25), 0.1, 1e-12) << line;
  }
  // Constant ranges: every ratio is 100 and the mass index 2500.
  const std::vector<Bar> ranges(60, Bar{5, 6, 4, 5, 1, 0});
  // Every range is 6 - 4 = 2, so both averages stay at 2 and 25 ratios of 100 are summed. Bar 50
  // lies past the first index at 42.
  Computed mass(engine, 0x1000F, Param("Period", "9") + Param("SumPeriod", "25"), 3, ranges);
  EXPECT_NEAR(mass.At(2, 50), 2500.0, 1e-9);
  // No range: the ratio is 0, present.
  Computed massFlat(engine, 0x1000F, Param("Period", "2") + Param("SumPeriod", "3"), 3, flat);
  ASSERT_TRUE(massFlat.Has(2, 10));
  EXPECT_EQ(massFlat.At(2, 10), 0.0);
  // Chaikin: a bar without a range has a present 0 money-flow volume.
  Computed chaikin(engine, 0x10006, "", 4, flat);
  ASSERT_TRUE(chaikin.Has(0, 0));
  EXPECT_EQ(chaikin.At(0, 0), 0.0);
  // CMF: no volume and no flow is a present 0; volumes that cancel under a
  // flow leave the point empty.
  const std::vector<Bar> noVolume(10, Bar{5, 6, 4, 5.5, 0, 0});
  Computed cmfZero(engine, 0x10007, Param("Period", "3"), 3, noVolume);
  ASSERT_TRUE(cmfZero.Has(2, 5));
  EXPECT_EQ(cmfZero.At(2, 5), 0.0);
  // The flows are 10, -5 and 10 and the volumes 10, -10 and 10. Either window of two has volume 0
  // and flow 5, so neither bar 1 nor bar 2 may have a ratio.
  Computed cmfCancel(engine, 0x10007, Param("Period", "2"), 3, {{4, 6, 4, 6, 10, 0}, {4, 6, 4, 5, -10, 0}, {4, 6, 4, 6, 10, 0}});
  EXPECT_FALSE(cmfCancel.Has(2, 1));
  EXPECT_FALSE(cmfCancel.Has(2, 2));
  // MFI: prices that only rise have no negative flow: 0.
  std::vector<Bar> rising;
  for (int i = 0; i < 20; ++i) rising.push_back({1.0 + i, 2.0 + i, 0.5 + i, 1.5 + i, 10, 0});
  Computed mfi(engine, 0x10012, Param("Period", "5"), 3, rising);
  ASSERT_TRUE(mfi.Has(2, 10));
  EXPECT_EQ(mfi.At(2, 10), 0.0);
  // An unchanged price keeps both flows: the index stays where it was.
  Computed mfiFlat(engine, 0x10012, Param("Period", "2"), 3,
                   {{0, 3, 1, 2, 1, 0}, {0, 4, 2, 3, 1, 0}, {0, 3, 1, 2, 1, 0}, {0, 4, 2, 3, 1, 0}, {0, 4, 2, 3, 5, 0}});
  // Typical prices are 2, 3, 2, 3, 3. The fall at bar 2 sets the negative flow to 3 + 2 = 5 and
  // the rise at bar 3 the positive flow to 2 + 3 = 5, so the index is 50. Bar 4 has a window sum
  // of 18 but no change, so that sum is not used.
  ASSERT_TRUE(mfiFlat.Has(2, 4));
  EXPECT_DOUBLE_EQ(mfiFlat.At(2, 4), mfiFlat.At(2, 3));
  // A channel window without a bar with data shows nothing.
  std::vector<Bar> hole = rising;
  for (size_t i = 8; i < 12; ++i) hole[i].flag = 0;
  Computed channel(engine, 0x10019, Param("Period", "3"), 3, hole);
  // Bars 8 to 11 have no data. The window of bar 9 still reaches bar 7, those of bars 10 and 11
  // hold nothing, and bar 12 counts by itself.
  EXPECT_TRUE(channel.Has(0, 9));
  EXPECT_FALSE(channel.Has(0, 10));
  EXPECT_FALSE(channel.Has(0, 11));
  EXPECT_FALSE(channel.Has(2, 11));
  EXPECT_TRUE(channel.Has(0, 12));
}

}  // namespace
}  // namespace kvetest
