// The volume family (volume, volume oscillator, volume ratio, up/down
// ratio, A/B ratio, swing index), the running volume indices (OBV, NVI,
// PVI, price-volume trend), the credit chart and the spread chart against
// their formulas written out plainly, their zero-divisor rules and their
// incremental updates against a full reload.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "Family.h"

namespace kvetest {
namespace {

// Compares the two closes exactly, with no tolerance. j must be at least 1, so the callers begin
// no earlier than the second bar.
int Dir(const std::vector<Bar>& bars, int j) {
  const double a = bars[At(j - 1)].close, b = bars[At(j)].close;
  return a < b ? 1 : a > b ? -1 : 0;
}

// Only bars carrying PB_DATA get a point, so gaps inside the series stay gaps. The window sums
// below do not look at this flag.
Lines Vol(const std::vector<Bar>& bars) {
  Expected e(bars.size());
  for (int t = FirstValid(bars); t < ValidEnd(bars); ++t)
    if (bars[At(t)].flag & PB_DATA) e.Set(At(t), bars[At(t)].volume);
  return {e};
}

Lines VolOsc(const std::vector<Bar>& bars, int l, int s, int method) {
  const auto v = Field(bars, &Bar::volume);
  const int fv = FirstValid(bars), n = ValidEnd(bars), m = method == 1 || method == 4 ? method : 5;
  Expected a = ByMethod(v, fv, l, n, m), b = ByMethod(v, fv, s, n, m), d(bars.size());
  for (size_t t = 0; t < bars.size(); ++t)
    if (a.present[t] && b.present[t]) d.Set(t, b.value[t] - a.value[t]);
  return {a, b, d};
}

// Volume on bars with an unchanged close is split evenly between the two sides. Rising volume 30,
// falling 10 and unchanged 20 give (30 + 10) / (10 + 10) * 100 = 200.
Lines VolRatio(const std::vector<Bar>& bars, int p) {
  Expected e(bars.size());
  for (int t = FirstValid(bars) + p; t < ValidEnd(bars); ++t) {
    double u = 0, d = 0, same = 0;
    for (int j = t - p + 1; j <= t; ++j) (Dir(bars, j) > 0 ? u : Dir(bars, j) < 0 ? d : same) += bars[At(j)].volume;
    // A zero divisor leaves the point absent whatever the numerator is; zero over zero does not
    // become a present 0 as in Percent.
    if (!Zero(d + same / 2)) e.Set(At(t), (u + same / 2) / (d + same / 2) * 100);
  }
  return {e};
}

// Volume of the rising bars over that of the falling bars, followed by an average of the ratio
// over r bars. Bars with an unchanged close count on neither side.
Lines UpDown(const std::vector<Bar>& bars, int p, int r, int method) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected ratio(bars.size());
  for (int t = fv + p; t < n; ++t) {
    double u = 0, d = 0;
    for (int j = t - p + 1; j <= t; ++j) {
      if (Dir(bars, j) > 0) u += bars[At(j)].volume;
      if (Dir(bars, j) < 0) d += bars[At(j)].volume;
    }
    // A window without falling volume is a present 0, however much volume rose, so the average
    // below meets no holes.
    ratio.Set(At(t), Zero(d) ? 0.0 : u / d);
  }
  // Unknown methods fall back to 4 here, not to 5 as in VolOsc.
  return {ratio, ByMethod(ratio.value, fv + p, r, n, method == 1 || method == 5 ? method : 4)};
}

void Percent(Expected& e, size_t t, double a, double b) {
  if (!Zero(b)) e.Set(t, a / b * 100);
  else if (Zero(a)) e.Set(t, 0.0);
}

// Two ratios of upward to downward reach, the first measured from each bar's own open, the second
// from the close before it. One bar with high 6, open 5 and low 4.5 gives 1 / 0.5 * 100 = 200 for
// the first.
Lines AbRatio(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected a(bars.size()), b(bars.size());
  for (int t = fv + p - 1; t < n; ++t) {
    double up = 0, down = 0;
    for (int j = t - p + 1; j <= t; ++j) up += bars[At(j)].high - bars[At(j)].open, down += bars[At(j)].open - bars[At(j)].low;
    Percent(a, At(t), up, down);
  }
  // The oldest bar of the window needs the close before it too, so this ratio starts one bar after
  // the first.
  for (int t = fv + p; t < n; ++t) {
    double up = 0, down = 0;
    for (int j = t - p + 1; j <= t; ++j)
      up += bars[At(j)].high - bars[At(j - 1)].close, down += bars[At(j - 1)].close - bars[At(j)].low;
    Percent(b, At(t), up, down);
  }
  return {a, b};
}

Lines Swing(const std::vector<Bar>& bars, double limit) {
  Expected e(bars.size());
  for (int t = FirstValid(bars) + 1; t < ValidEnd(bars); ++t) {
    const Bar &b = bars[At(t)], &q = bars[At(t - 1)];
    const double A = std::fabs(b.high - q.close), B = std::fabs(b.low - q.close), C = std::fabs(b.high - b.low),
                 E = std::fabs(q.close - q.open), K = std::max(A, B);
    // C is used only when it is strictly the largest of the three. In the other branches at most
    // half of the larger distance is taken off, so R does not go below 0.
    const double R = A >= std::max(B, C) ? A - B / 2 + E / 4 : B >= std::max(A, C) ? B - A / 2 + E / 4 : C + E / 4;
    const double N = 50 * K * ((b.close - q.close) + (b.close - b.open) / 2 + (q.close - q.open) / 4);
    // A close of 5 followed by a bar opening at 5 and closing at its high of 205 gives R = 200 and
    // N = 50 * 200 * 300 = 3000000. With a limit of 100 the quotient is 150 and is cut to 100.
    if (!Zero(R)) e.Set(At(t), std::min(100.0, std::max(-100.0, N / (R * limit))));
    else if (Zero(N)) e.Set(At(t), 0.0);
  }
  return {e};
}

// The total starts at bar 1 whatever FirstValid gives, so leading absent bars after bar 0 have
// points too.
Lines Obv(const std::vector<Bar>& bars) {
  Expected e(bars.size());
  double t = 0;
  for (int i = 1; i < ValidEnd(bars); ++i) e.Set(At(i), t += Dir(bars, i) * bars[At(i)].volume);
  return {e};
}

// One routine for both indices: with negative set it moves only on bars whose volume fell,
// otherwise only on bars whose volume rose. Equal volume moves neither, but the bar still gets a
// point with the unchanged index.
Lines VolumeIndex(const std::vector<Bar>& bars, bool negative) {
  const int fv = FirstValid(bars);
  Expected e(bars.size());
  double t = 100;
  for (int i = fv + 1; i < ValidEnd(bars); ++i) {
    const double before = bars[At(i - 1)].close, v = bars[At(i)].volume, pv = bars[At(i - 1)].volume;
    // Keep the order of the operations, change times t and then divided by before: another
    // grouping can round differently, and the test to the bit compares with this result. An index
    // that has reached 0 stays there, since each step is a multiple of t.
    if (!Zero(before) && (negative ? v < pv : v > pv)) t += (bars[At(i)].close - before) * t / before;
    e.Set(At(i), t);
  }
  return {e};
}

// Adds the relative change of the close times the volume: from 50 to 51 with a volume of 200 adds
// 0.02 * 200 = 4.
Lines PriceVolume(const std::vector<Bar>& bars) {
  Expected e(bars.size());
  double t = 0;
  for (int i = FirstValid(bars) + 1; i < ValidEnd(bars); ++i) {
    const double before = bars[At(i - 1)].close;
    t += Zero(before) ? 0.0 : (bars[At(i)].close - before) / before * bars[At(i)].volume;
    e.Set(At(i), t);
  }
  return {e};
}

std::vector<FamilyCase> VolumeClasses() {
  std::vector<FamilyCase> out;
  out.push_back({"volume", 0x10028, "", 1, Vol});
  for (int m : {5, 1, 4, 6, 99})
    out.push_back({"volume oscillator m" + std::to_string(m), 0x10023,
                   Param("LongPeriod", "9") + Param("ShortPeriod", "4") + Param("Method", std::to_string(m)), 3,
                   [=](const std::vector<Bar>& b) { return VolOsc(b, 9, 4, m); }});
  for (int p : {7, 1})
    out.push_back({"volume ratio " + std::to_string(p), 0x10031, Param("Period", std::to_string(p)), 1,
                   [=](const std::vector<Bar>& b) { return VolRatio(b, p); }});
  for (int m : {4, 1, 5, 6})
    out.push_back({"up/down ratio m" + std::to_string(m), 0x10030,
                   Param("Period", "7") + Param("RPeriod", "4") + Param("Method", std::to_string(m)), 2,
                   [=](const std::vector<Bar>& b) { return UpDown(b, 7, 4, m); }});
  for (int p : {26, 3, 1})
    out.push_back({"A/B ratio " + std::to_string(p), 0x10033, Param("Period", std::to_string(p)), 2,
                   [=](const std::vector<Bar>& b) { return AbRatio(b, p); }});
  out.push_back({"swing index", 0x1001E, "", 1, [](const std::vector<Bar>& b) { return Swing(b, 100); }});
  // This limit makes the quotient 200 times as large as the default does, so much smaller swings
  // reach the cut at 100.
  out.push_back({"swing index limit 0.5", 0x1001E, Param("Limit", "0.5", "_SDBL"), 1,
                 [](const std::vector<Bar>& b) { return Swing(b, 0.5); }});
  out.push_back({"OBV", 0x10016, "", 1, Obv});
  out.push_back({"NVI", 0x10013, "", 1, [](const std::vector<Bar>& b) { return VolumeIndex(b, true); }});
  out.push_back({"PVI", 0x10014, "", 1, [](const std::vector<Bar>& b) { return VolumeIndex(b, false); }});
  out.push_back({"price-volume trend", 0x10015, "", 1, PriceVolume});
  return out;
}

class KveVolume : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveVolume, EveryLineFollowsItsFormula) { ExpectOracles(engine, VolumeClasses()); }

TEST_F(KveVolume, IncrementalUpdatesEqualAFullReload) { ExpectIncrementalOracles(engine, VolumeClasses()); }

TEST_F(KveVolume, WorkedValuesAndFirstBars) {
  // OBV over closes 10, 11, 11, 9 with volumes 5, 7, 8, 4.
  Computed obv(engine, 0x10016, "", 1, {{0, 0, 0, 10, 5, 0}, {0, 0, 0, 11, 7, 0}, {0, 0, 0, 11, 8, 0}, {0, 0, 0, 9, 4, 0}});
  EXPECT_FALSE(obv.Has(0, 0));
  // Bar 1 adds 7, the equal close at bar 2 adds nothing and the fall at bar 3 takes 4 away. The
  // volume of bar 0 is not counted.
  EXPECT_EQ(obv.At(0, 1), 7.0);
  EXPECT_EQ(obv.At(0, 2), 7.0);
  EXPECT_EQ(obv.At(0, 3), 3.0);
  EXPECT_EQ(obv.made->Line(0)->m_arrData[1].nFlag, 1);
  // NVI: a falling volume and a close from 50 to 51 is 102; PVI keeps 100.
  const std::vector<Bar> two = {{0, 0, 0, 50, 10, 0}, {0, 0, 0, 51, 5, 0}};
  Computed nvi(engine, 0x10013, "", 1, two), pvi(engine, 0x10014, "", 1, two);
  EXPECT_FALSE(nvi.Has(0, 0));
  EXPECT_DOUBLE_EQ(nvi.At(0, 1), 102.0);
  EXPECT_DOUBLE_EQ(pvi.At(0, 1), 100.0);
  // A previous close of 0 leaves the indices and adds 0 to the trend.
  const std::vector<Bar> zero = {{0, 0, 0, 50, 10, 0}, {0, 0, 0, 0, 5, 0}, {0, 0, 0, 7, 1, 0}};
  // The fall to 0 at bar 1 takes the index to 100 - 50 * 100 / 50 = 0, and bar 2 is skipped for
  // the zero close before it.
  EXPECT_DOUBLE_EQ(Computed(engine, 0x10013, "", 1, zero).At(0, 2), 0.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x10015, "", 1, zero).At(0, 2), Computed(engine, 0x10015, "", 1, zero).At(0, 1));
  // Volume oscillator defaults.
  const auto walk = OracleSeries()[0].bars;
  Computed vo(engine, 0x10023, "", 3, walk);
  EXPECT_EQ(vo.First(0), 19);
  EXPECT_EQ(vo.First(1), 4);
  EXPECT_EQ(vo.First(2), 19);
  // Volume with missing bars: no points there.
  auto gaps = walk;
  gaps[0].flag = 0;
  gaps[5].flag = 0;
  Computed vol(engine, 0x10028, "", 1, gaps);
  EXPECT_EQ(vol.First(0), 1);
  EXPECT_FALSE(vol.Has(0, 5));
  EXPECT_DOUBLE_EQ(vol.At(0, 6), walk[6].volume);
  // A swing far beyond the limit is exactly 100 or -100.
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001E, "", 1, {{5, 5.1, 4.9, 5, 1, 0}, {5, 205, 5, 205, 1, 0}}).At(0, 1), 100.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001E, "", 1, {{205, 205.1, 204.9, 205, 1, 0}, {205, 205, 5, 5, 1, 0}}).At(0, 1), -100.0);
}

// Long walks whose index moves thousands of times: every point of NVI and
// PVI is bit for bit the step t + (close - before) x t / before from the
// point before (the engine carries a quicker form of the step and must take
// the exact one wherever the two differ in the last bit).
TEST_F(KveVolume, VolumeIndicesAreTheExactStepToTheBit) {
  // step is the full width of the random change, so a close moves by at most half of it; floor is
  // the lowest close the walk may take.
  struct Walk {
    const char* name;
    unsigned seed;
    double start, step, floor;
  };
  const Walk walks[] = {
      {"around 150, steps up to 0.2", 17, 150, 0.4, 1},
      {"pennies, large relative moves", 5, 0.5, 0.2, 0.001},
      {"millions", 99, 2e6, 5e3, 1},
      {"closes falling to the zero rule and 0", 7, 0.3, 0.3, 0},
  };
  int differing = 0;  // steps where the quick form misses the exact bits
  for (const Walk& w : walks) {
    std::vector<Bar> bars;
    unsigned s = w.seed;
    double c = w.start;
    for (int i = 0; i < 20000; ++i) {
      // Unsigned arithmetic wraps around by definition, so a seed gives the same bars on each run;
      // a signed type could overflow here.
      s = s * 1103515245u + 12345u;
      const double o = c;
      c = std::max(w.floor, c + (static_cast<double>((s >> 16) & 0x7FFF) / 32767.0 - 0.5) * w.step);
      // Only the last walk has a floor of 0. The condition holds at i = 500, 1497, 2494 and so on,
      // alternately even and odd, so closes of 1e-10 and true zeros take turns.
      if (w.floor == 0 && i % 997 == 500) c = i % 2 ? 0.0 : 1e-10;
      bars.push_back({o, std::max(o, c), std::min(o, c), c, 1000 + static_cast<double>((s >> 4) & 0x1FF), 0});
    }
    for (bool negative : {true, false}) {
      SCOPED_TRACE(std::string(w.name) + (negative ? ", NVI" : ", PVI"));
      const Expected e = VolumeIndex(bars, negative)[0];
      // Starts at 2 because the index has its first point at bar 1, and each step is checked from
      // the point before.
      for (size_t i = 2; i < bars.size(); ++i) {
        const double t = e.value[i - 1], before = bars[i - 1].close, change = bars[i].close - before;
        // Counts only steps that moved the index. After a close of 0 it has not moved, so the &&
        // stops before the division.
        differing += e.value[i] != t && t + t * (change / before) != e.value[i];
      }
      Computed got(engine, negative ? 0x10013 : 0x10014, "", 1, bars);
      for (size_t i = 0; i < bars.size(); ++i) {
        const int at = static_cast<int>(i);
        ASSERT_EQ(got.Has(0, at), e.present[i] != 0) << "bar " << i;
        // Bit patterns tell 0.0 from -0.0, which a plain comparison takes as equal. Bars without a
        // point are compared as well, so their stored values must also agree.
        ASSERT_EQ(std::bit_cast<uint64_t>(got.At(0, at)), std::bit_cast<uint64_t>(e.value[i]))
            << "bar " << i << ": " << got.At(0, at) << " against " << e.value[i];
      }
    }
  }
  // The walks reach the mended steps at all.
  EXPECT_GT(differing, 0);
}

TEST_F(KveVolume, ZeroDivisorRules) {
  // Only rising bars: the volume ratio has nothing to divide by, the
  // up/down ratio is a present 0.
  std::vector<double> up;
  for (int i = 0; i < 20; ++i) up.push_back(10 + i);
  EXPECT_EQ(Computed(engine, 0x10031, Param("Period", "5"), 1, OfCloses(up)).First(0), -1);
  Computed ud(engine, 0x10030, Param("Period", "5"), 2, OfCloses(up));
  EXPECT_EQ(ud.made->Line(0)->m_arrData[10].nFlag, 1);
  EXPECT_EQ(ud.At(0, 10), 0.0);
  // A ratio with open equal to low: empty, unless high equals open too.
  const std::vector<Bar> openLow(10, Bar{5, 6, 5, 5.5, 1, 0}), flat(10, Bar{5, 5, 5, 5, 1, 0});
  // Each bar reaches 1 above its open and 0 below it, so a window is 3 over 0 and has no ratio.
  EXPECT_EQ(Computed(engine, 0x10033, Param("Period", "3"), 2, openLow).First(0), -1);
  Computed ab(engine, 0x10033, Param("Period", "3"), 2, flat);
  ASSERT_TRUE(ab.Has(0, 5));
  EXPECT_EQ(ab.At(0, 5), 0.0);
  ASSERT_TRUE(ab.Has(1, 5));
  EXPECT_EQ(ab.At(1, 5), 0.0);
}

// Period 3 has to show the credit lines and the volume; period 1 keeps only the volume, with the
// credit lines empty and marked ignore.
TEST_F(KveVolume, CreditChartShowsItsValuesOnDailyBars) {
  std::vector<Bar> bars = OracleSeries()[3].bars;  // leading absent bars
  for (int period : {3, 1}) {
    CDOPriceBar price;
    FillBars(price, bars);
    _ST_DODPRICE* info = nullptr;
    price.GetPriceInfo(&info);
    info->nTimeType = period;
    for (INT_PTR i = 0; i < info->arrBars.GetSize(); ++i) {
      // The two fields run in opposite directions, so a mix-up of the fields or a shift by one bar
      // shows up in the values.
      info->arrBars[i].dValue[25] = 1000.0 + static_cast<double>(i);
      info->arrBars[i].dValue[26] = 500.0 - static_cast<double>(i);
    }
    auto made = MakeSeries(engine, 0, 0x10041, Definition("", 3), &price);
    ASSERT_EQ(made->proc()->ProcInit(), 1);
    const bool shown = period == 3;
    const int fv = FirstValid(bars);
    Expected buy(bars.size()), sell(bars.size()), volume(bars.size());
    for (int t = fv; t < ValidEnd(bars); ++t) {
      if (!(bars[At(t)].flag & PB_DATA)) continue;
      if (shown) buy.Set(At(t), 1000.0 + t), sell.Set(At(t), 500.0 - t);
      volume.Set(At(t), bars[At(t)].volume);
    }
    ExpectLine(made->Line(0), buy, 1e6, "credit buy, period " + std::to_string(period));
    ExpectLine(made->Line(1), sell, 1e6, "credit sell, period " + std::to_string(period));
    ExpectLine(made->Line(2), volume, 1e6, "volume, period " + std::to_string(period));
    EXPECT_EQ(made->Line(0)->GetFlagStyle()->ignore, shown ? 0 : 1);
    EXPECT_EQ(made->Line(1)->GetFlagStyle()->ignore, shown ? 0 : 1);
  }
}

// ---- spread

Expected Spread(const std::vector<Bar>& a, const std::vector<Bar>& b, bool percent) {
  // Bars of the two series are paired by index, not by time, and the spread starts at the later of
  // the two first valid bars.
  const int fa = FirstValid(a), fb = FirstValid(b), n = ValidEnd(a), nb = static_cast<int>(b.size());
  Expected e(a.size());
  const double ba = a[At(fa)].close, bb = fb < nb ? b[At(fb)].close : 0.0;
  for (int t = std::max(fa, fb); t < std::min(n, nb); ++t) {
    if (!percent) {
      e.Set(At(t), a[At(t)].close - b[At(t)].close);
      continue;
    }
    bool empty = false;
    // A base of 0 allows no percentage: a close of 0 then counts as 0, and any other close leaves
    // the whole bar empty through the captured flag. Otherwise closes of 4 over bases 4 and 2 give
    // 100 - 200 = -100.
    const auto gain = [&](double c, double base) {
      if (!Zero(base)) return 100 * c / base;
      if (c != 0.0) empty = true;
      return 0.0;
    };
    const double v = gain(a[At(t)].close, ba) - gain(b[At(t)].close, bb);
    if (!empty) e.Set(At(t), v);
  }
  return e;
}

struct SpreadCase {
  std::string name;
  std::vector<Bar> second;
};

// The first series needs at least 40 bars, and each second series must keep at least 30, because
// the incremental test begins with its first 30.
std::vector<SpreadCase> SecondSeries(const std::vector<Bar>& first) {
  std::vector<SpreadCase> out;
  out.push_back({"same", first});
  out.push_back({"shorter", std::vector<Bar>(first.begin(), first.begin() + 40)});
  auto longer = first;
  for (int i = 0; i < 30; ++i) longer.push_back(Bar{1, 2, 0.5, 1.5 + i, 10, 0});
  out.push_back({"longer", longer});
  auto offset = OracleSeries()[5].bars;  // another walk with gaps
  // Moves the first valid bar to 12 or later, and with it both the start of the spread and the
  // base of the percentages.
  for (size_t i = 0; i < 12; ++i) offset[i].flag = 0;
  out.push_back({"offset", offset});
  auto zeroBase = first;
  zeroBase[0].close = 0;
  out.push_back({"zero first close", zeroBase});
  return out;
}

// Reference is an index into the list of price series, where 0 is the series' own price bar and 1
// the first one added through refs.
std::string SpreadDefinition(bool percent, const std::string& reference = "1") {
  return Definition("<VALUE name=\"CalcMethod\" default=\"Number\" value=\"" + std::string(percent ? "Percent" : "Number") +
                        "\" dtype=\"_KEYVAL\"/>" + Param("Reference", reference),
                    1);
}

TEST_F(KveVolume, SpreadAgainstItsFormula) {
  const auto first = OracleSeries()[0].bars;
  for (bool percent : {false, true}) {
    for (const SpreadCase& c : SecondSeries(first)) {
      // Declared before the series that is given their addresses, so they are destroyed after it.
      CDOPriceBar a, b;
      FillBars(a, first);
      FillBars(b, c.second);
      auto made = MakeSeries(engine, 0, 0x10040, SpreadDefinition(percent), &a);
      // Has to come before ProcInit, which returns 0 when there is no second series to compare
      // with.
      made->refs.Add(&b);
      ASSERT_EQ(made->proc()->ProcInit(), 1) << c.name;
      ExpectLine(made->Line(0), Spread(first, c.second, percent), 1e6, c.name + (percent ? " percent" : " number"));
      EXPECT_TRUE(made->series->DoYouLinkMe(&b));
    }
  }
  // Twice the second series' first close while the first stays: -100.
  CDOPriceBar a, b;
  FillBars(a, OfCloses({4, 4, 4}));
  FillBars(b, OfCloses({2, 3, 4}));
  auto made = MakeSeries(engine, 0, 0x10040, SpreadDefinition(true), &a);
  made->refs.Add(&b);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  EXPECT_DOUBLE_EQ(made->Line(0)->m_arrData[2].dValue, -100.0);
}

TEST_F(KveVolume, SpreadReferenceOutsideTheList) {
  CDOPriceBar a, b;
  FillBars(a, OfCloses({4, 5, 6}));
  FillBars(b, OfCloses({1, 1, 1}));
  // Only the reference itself: no second series, nothing drawn.
  auto alone = MakeSeries(engine, 0, 0x10040, SpreadDefinition(false), &a);
  EXPECT_EQ(alone->proc()->ProcInit(), 0);
  EXPECT_EQ(alone->Line(0)->m_arrData[2].nFlag & 1, 0);
  // A Reference at 0 or beyond the list takes the parameter default.
  for (const char* bad : {"0", "-3", "7"}) {
    auto made = MakeSeries(engine, 0, 0x10040,
                           Definition("<VALUE name=\"Reference\" default=\"1\" value=\"" + std::string(bad) + "\"/>", 1), &a);
    made->refs.Add(&b);
    ASSERT_EQ(made->proc()->ProcInit(), 1) << bad;
    // 6 - 1 = 5 shows that the default of 1 picked the second series; entry 0 would give 0.
    EXPECT_DOUBLE_EQ(made->Line(0)->m_arrData[2].dValue, 5.0) << bad;
  }
  // A default of 0 selects the first entry: the reference against itself.
  auto self = MakeSeries(engine, 0, 0x10040, Definition("<VALUE name=\"Reference\" default=\"0\" value=\"9\"/>", 1), &a);
  self->refs.Add(&b);
  ASSERT_EQ(self->proc()->ProcInit(), 1);
  // 6 - 6 = 0, although the second series is in the list and would give 5.
  EXPECT_EQ(self->Line(0)->m_arrData[2].dValue, 0.0);
}

TEST_F(KveVolume, SpreadIncrementalUpdatesEqualAFullReload) {
  const auto all = OracleSeries()[0].bars;
  for (bool percent : {false, true}) {
    for (const SpreadCase& c : SecondSeries(all)) {
      CDOPriceBar liveA, liveB;
      std::vector<Bar> a(all.begin(), all.begin() + 30), b(c.second.begin(), c.second.begin() + 30);
      FillBars(liveA, a);
      FillBars(liveB, b);
      auto inc = MakeSeries(engine, 0, 0x10040, SpreadDefinition(percent), &liveA);
      inc->refs.Add(&liveB);
      inc->proc()->ProcInit();
      for (size_t i = a.size(); i < all.size(); ++i) {
        a.push_back(all[i]);
        // The shorter series stops at 40 bars while the first one grows on. The longer one does
        // not get its bars past the end of the first here, yet the line must equal the full run,
        // which has them.
        if (i < c.second.size()) b.push_back(c.second[i]);
        // Both price bars are refilled in place before the update call, since the series works
        // through their addresses and a spread needs bar i of each.
        FillBars(liveA, a);
        FillBars(liveB, b);
        // Every third bar goes through ProcDataTo and the others through ProcNextData, so either
        // call must be able to carry on from the other.
        if (i % 3 == 0) inc->proc()->ProcDataTo(static_cast<int>(a.size()));
        else inc->proc()->ProcNextData(0, static_cast<int>(a.size()), 0);
      }
      CDOPriceBar wholeA, wholeB;
      FillBars(wholeA, all);
      FillBars(wholeB, c.second);
      auto full = MakeSeries(engine, 0, 0x10040, SpreadDefinition(percent), &wholeA);
      full->refs.Add(&wholeB);
      full->proc()->ProcInit();
      ExpectSameLine(inc->Line(0), full->Line(0), 1e6, c.name + (percent ? " percent" : " number"));
    }
  }
}

}  // namespace
}  // namespace kvetest
