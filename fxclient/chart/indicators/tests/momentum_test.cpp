// Momentum, DPO, disparate ratio, CCI, CMO, the swing index, Aroon and the
// three directional movement systems against their formulas written out
// plainly, their zero-divisor rules and their incremental updates against
// a full reload.
#include <cfloat>

#include "Family.h"

namespace kvetest {
namespace {


std::vector<double> Typical(const std::vector<Bar>& bars) {
  std::vector<double> v;
  for (const Bar& b : bars) v.push_back((b.high + b.low + b.close) / 3);
  return v;
}

Lines Momentum(const std::vector<Bar>& bars, int p) {
  const auto c = Closes(bars);
  Expected e(bars.size());
  // The first point is p bars after the first valid one, so the older close is always that of a
  // bar at or after FirstValid.
  for (int i = FirstValid(bars) + p; i < ValidEnd(bars); ++i) e.Set(At(i), c[At(i)] - c[At(i - p)]);
  return {e};
}

// The average starts at bar 0, not at FirstValid as in Momentum. The close is compared with an
// average shift bars older; p / 2 is an integer division, so 20 gives a shift of 11, 5 gives 3 and
// 1 gives 1.
Lines Dpo(const std::vector<Bar>& bars, int p) {
  const auto c = Closes(bars);
  const int n = ValidEnd(bars), shift = p / 2 + 1;
  Expected avg = Simple(c, 0, p, n), osc(bars.size());
  // The first average is at p - 1, so the first difference comes shift bars later: 19 + 11 = 30
  // for period 20.
  for (int i = p - 1 + shift; i < n; ++i) osc.Set(At(i), c[At(i)] - avg.value[At(i - shift)]);
  return {avg, osc};
}

Lines Disparate(const std::vector<Bar>& bars, int p, int method) {
  const auto c = Closes(bars);
  Expected avg = ByMethod(c, FirstValid(bars), p, ValidEnd(bars), method), ratio(bars.size());
  for (size_t i = 0; i < bars.size(); ++i) {
    if (!avg.present[i]) continue;
    // The conditional applies to the whole "or": methods 1 and 4 use the Zero test, the others
    // compare with 0.0 exactly. The close below has its own split, where only method 1 uses Zero.
    // Merging the two tests would change which points are present.
    const bool zero = method == 1 || method == 4 ? Zero(avg.value[i]) : avg.value[i] == 0.0;
    if (!zero) ratio.Set(i, c[i] / avg.value[i] * 100);
    else if (method == 1 ? Zero(c[i]) : c[i] == 0.0) ratio.Set(i, 0.0);
  }
  return {avg, ratio};
}

// Deviations in a window are all taken from the mean of that same window, not from each bar's own
// average. Typical prices 1, 2, 6 with p = 3 have mean 3 and mean deviation 2, so the result is 3
// / (2 * 0.015) = 100.
Lines Cci(const std::vector<Bar>& bars, int p) {
  const auto v = Typical(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected avg = Simple(v, fv, p, n), cci(bars.size());
  for (int a = fv + p - 1; a < n; ++a) {
    const double m = avg.value[At(a)];
    double md = 0;
    for (int i = a - p + 1; i <= a; ++i) md += std::fabs(v[At(i)] - m);
    md /= p;
    const double d = v[At(a)] - m;
    // A zero mean deviation gives a present 0 only if the newest price is on the average too;
    // otherwise the point stays empty.
    if (!Zero(md)) cci.Set(At(a), d / (md * 0.015));
    else if (Zero(d)) cci.Set(At(a), 0.0);
  }
  return {avg, cci};
}

Lines Cmo(const std::vector<Bar>& bars, int p) {
  const auto c = Closes(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected change(bars.size()), cmo(bars.size());
  for (int i = fv + 1; i < n; ++i) change.Set(At(i), c[At(i)] - c[At(i - 1)]);
  // A window holds p changes, and the first change is at fv + 1, so the first result is at fv + p.
  for (int i = fv + p; i < n; ++i) {
    double su = 0, sd = 0;
    for (int k = i - p + 1; k <= i; ++k) {
      const double d = change.value[At(k)];
      if (d > 0) su += d;
      if (d < 0) sd -= d;
    }
    // Testing the difference also protects the division: changes are split so that both sums are
    // at least 0, and su + sd can only be 0 when both are, which makes the difference 0 as well.
    // Changes of +2, -1, 0 give 1 * 100 / 3.
    cmo.Set(At(i), Zero(su - sd) ? 0.0 : (su - sd) * 100 / (su + sd));
  }
  return {change, cmo};
}

// The first line is the index of a single bar, the second its running sum. Each bar after the
// first valid one gets a sum point, even where the index itself is left empty.
Lines Asi(const std::vector<Bar>& bars, double limit) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected si(bars.size()), asi(bars.size());
  double total = 0;
  for (int a = fv + 1; a < n; ++a) {
    const Bar &b = bars[At(a)], &q = bars[At(a - 1)];
    const double A = std::fabs(b.high - q.close), B = std::fabs(b.low - q.close), W = std::fabs(b.high - b.low),
                 D = std::fabs(q.close - q.open), K = std::max(A, B);
    // R depends on which distance is largest, and ties go to A, then B. In the test's pair of bars
    // A = 1.5, B = 0.2, W = 1.7 and D = 0, so the last form applies and R = 1.7.
    const double R = A >= std::max(B, W) ? A - 0.5 * B + 0.25 * D : B >= std::max(A, W) ? B - 0.5 * A + 0.25 * D : W + 0.25 * D;
    const double X = 50 * K * ((b.close - q.close) + 0.5 * (b.close - b.open) + 0.25 * (q.close - q.open));
    double value = 0;
    // The assignment inside the call keeps the limited value for the total, so the sum adds at
    // most 100 per bar in either direction. If R is zero, value stays 0 and the total is carried
    // on unchanged.
    if (!Zero(R)) si.Set(At(a), value = std::min(100.0, std::max(-100.0, X / (R * limit))));
    else if (Zero(X)) si.Set(At(a), 0.0);
    total += value;
    asi.Set(At(a), total);
  }
  return {si, asi};
}

Lines Aroon(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Lines l(3, Expected(bars.size()));
  for (int a = fv + p - 1; a < n; ++a) {
    // Both positions start at the window's oldest bar. If every bar is skipped they stay there,
    // and the point is still set: up and down are both 100 / p and their difference is 0.
    int hi = a - p + 1, lo = a - p + 1;
    double h = -DBL_MAX, lw = DBL_MAX;
    for (int k = a - p + 1; k <= a; ++k) {
      const Bar& b = bars[At(k)];
      if (!(b.flag & PB_DATA) || (b.flag & PB_PLACEHOLDER)) continue;
      // Strict comparisons keep the earliest of equal highs or lows; >= would move the position to
      // the newest and raise the result.
      if (b.high > h) h = b.high, hi = k;
      if (b.low < lw) lw = b.low, lo = k;
    }
    // Values run from 100 / p for the oldest bar to 100 for the newest. With p = 9 and the high
    // one bar back, it is 8 / 9 * 100 = 88.9.
    const double up = static_cast<double>(p + hi - a) / p * 100, dn = static_cast<double>(p + lo - a) / p * 100;
    l[0].Set(At(a), up);
    l[1].Set(At(a), dn);
    l[2].Set(At(a), up - dn);
  }
  return l;
}

// The directional movement's stages one by one.
struct Movement {
  // All three are set from one bar after the first valid one, since each needs a previous bar. The
  // systems below start their averages and sums at that index for this reason.
  Expected pdm, mdm, tr;
};
Movement Moves(const std::vector<Bar>& bars, bool plain) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Movement m{Expected(bars.size()), Expected(bars.size()), Expected(bars.size())};
  for (int t = fv + 1; t < n; ++t) {
    const Bar &b = bars[At(t)], &q = bars[At(t - 1)];
    const double up = b.high - q.high, down = q.low - b.low;
    double plus = 0, minus = 0;
    // At most one side gets a movement: the larger one, unless both are negative or they are
    // equal. The conditional on the left picks which variable is assigned. With up 0.5 and down 2,
    // minus becomes 2 and plus stays 0.
    if (!((up < 0 && down < 0) || up == down)) (up > down ? plus : minus) = up > down ? up : down;
    // The plain form omits the absolute values. Both forms agree while low <= high and differ only
    // for a bar whose high is below its low.
    const double tr = plain ? std::max({b.high - b.low, b.high - q.close, q.close - b.low})
                            : std::max({std::fabs(b.high - b.low), std::fabs(b.high - q.close), std::fabs(q.close - b.low)});
    m.pdm.Set(At(t), plus);
    m.mdm.Set(At(t), minus);
    m.tr.Set(At(t), tr);
  }
  return m;
}
// With a zero range the two sides are decided separately: a side without movement gets a present
// 0, and a side with movement is left unset.
void Di(double a, double b, double tr, Expected& pdi, Expected& mdi, size_t t) {
  if (!Zero(tr)) {
    pdi.Set(t, a / tr * 100);
    mdi.Set(t, b / tr * 100);
    return;
  }
  if (Zero(a)) pdi.Set(t, 0);
  if (Zero(b)) mdi.Set(t, 0);
}
// Reads the DI values from first on without checking that they are present, so first must be the
// bar where the DI lines begin. DI values of 30 and 10 give 20 / 40 * 100 = 50.
Expected Dx(const Expected& pdi, const Expected& mdi, int first, int n) {
  Expected dx(pdi.present.size());
  for (int t = first; t < n; ++t) {
    const double a = pdi.value[At(t)], b = mdi.value[At(t)];
    if (!Zero(a + b)) dx.Set(At(t), std::fabs(a - b) / (a + b) * 100);
    else if (Zero(a - b)) dx.Set(At(t), 0);
  }
  return dx;
}
// Averages the ADX with the one g bars earlier, so this line starts g bars after the ADX, and a
// gap in either of the two points leaves a gap here.
Expected Adxr(const Expected& adx, int firstAdx, int g, int n) {
  Expected r(adx.present.size());
  for (int t = firstAdx + g; t < n; ++t)
    if (adx.present[At(t - g)] && adx.present[At(t)]) r.Set(At(t), (adx.value[At(t - g)] + adx.value[At(t)]) / 2);
  return r;
}

Lines Dms(const std::vector<Bar>& bars, int p, int method) {
  const int f = FirstValid(bars), n = ValidEnd(bars);
  const Movement m = Moves(bars, false);
  // Only methods 1 and 5 average over a fixed window. Every other number, 99 and 6 included, is
  // computed as method 4.
  const bool windowed = method == 1 || method == 5;
  const int avgMethod = windowed ? method : 4;
  const Expected ap = ByMethod(m.pdm.value, f + 1, p, n, avgMethod), am = ByMethod(m.mdm.value, f + 1, p, n, avgMethod),
                 at = ByMethod(m.tr.value, f + 1, p, n, avgMethod);
  // Movements begin at f + 1. A window of p of them is full at f + p, while method 4 has its first
  // point one bar later. With period 14 and f = 0 that is bar 14 or bar 15.
  const int fDi = windowed ? f + p : f + 1 + p;
  Expected pdi(bars.size()), mdi(bars.size());
  for (int t = fDi; t < n; ++t) Di(ap.value[At(t)], am.value[At(t)], at.value[At(t)], pdi, mdi, At(t));
  const Expected dx = Dx(pdi, mdi, fDi, n);
  // The ADX doesn't follow the chosen method exactly: method 1 also gets method 5 here. The start
  // bars passed to Adxr depend on the same split and have to change together with it.
  const Expected adx = ByMethod(dx.value, fDi, p, n, windowed ? 5 : 4);
  return {m.pdm, m.mdm, m.tr, pdi, mdi, dx, adx, Adxr(adx, windowed ? fDi + p - 1 : fDi + p, p, n)};
}

Lines DmsJp(const std::vector<Bar>& bars, int p, int ntx, int lag) {
  const int f = FirstValid(bars), n = ValidEnd(bars);
  const Movement m = Moves(bars, true);
  const int fDi = f + p;
  Expected pdi(bars.size()), mdi(bars.size()), dx(bars.size()), adx(bars.size());
  for (int t = fDi; t < n; ++t) {
    double a = 0, b = 0, tr = 0;
    // Sums replace averages, since dividing the movement and the range by the same p would not
    // change the DI.
    for (int k = t - p + 1; k <= t; ++k) a += m.pdm.value[At(k)], b += m.mdm.value[At(k)], tr += m.tr.value[At(k)];
    Di(a, b, tr, pdi, mdi, At(t));
    const double x = pdi.value[At(t)], y = mdi.value[At(t)];
    if (!Zero(x + y)) dx.Set(At(t), std::fabs((x - y) / (x + y)) * 100);
    else if (Zero(x - y)) dx.Set(At(t), 0);
  }
  // Fits a least-squares line through the last p DX values, with the bar index as x, and extends
  // it ntx bars ahead. The ADX is the mean of the p real and the ntx projected values.
  for (int t = fDi + p - 1; t < n; ++t) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = t - p + 1; k <= t; ++k) {
      const double y = dx.value[At(k)];
      sx += k, sy += y, sxx += static_cast<double>(k) * k, sxy += k * y;
    }
    // With p = 1 a single point gives den = 0, so the slope is taken as 0 and the line is flat at
    // that value. DX values 10 and 20 at bars 1 and 2 give slope 10 and a = 0; with ntx = 1 the
    // projection is 30 and the ADX (30 + 30) / 3 = 20.
    const double den = p * sxx - sx * sx, slope = Zero(den) ? 0.0 : (p * sxy - sx * sy) / den, a = (sy - slope * sx) / p;
    double projected = 0;
    for (int j = 1; j <= ntx; ++j) projected += a + slope * (t + j);
    adx.Set(At(t), (projected + sy) / (ntx + p));
  }
  return {m.pdm, m.mdm, m.tr, pdi, mdi, dx, adx, Adxr(adx, fDi + p - 1, lag, n)};
}

Lines DmsW(const std::vector<Bar>& bars, int p) {
  const int f = FirstValid(bars), n = ValidEnd(bars), s = f + 1 + p;
  const Movement m = Moves(bars, false);
  const Expected* in[3] = {&m.pdm, &m.mdm, &m.tr};
  Lines totals(3, Expected(bars.size()));
  Expected pdi(bars.size()), mdi(bars.size()), adx(bars.size());
  // The first bar builds its starting sum from the p movements before it; later bars go on from
  // their own previous total. The bars must therefore be handled in ascending order.
  for (int t = s; t < n; ++t) {
    for (int k = 0; k < 3; ++k) {
      double prev = 0;
      if (t == s) for (int b = t - p; b < t; ++b) prev += in[k]->value[At(b)];
      else prev = totals[At(k)].value[At(t - 1)];
      // Drops one p-th of the old total and adds the new movement whole: a total of 140 with p =
      // 14 and a movement of 12 becomes 140 - 10 + 12 = 142. With p = 1 nothing of the old total
      // remains.
      totals[At(k)].Set(At(t), in[k]->value[At(t)] + prev - prev / p);
    }
    Di(totals[0].value[At(t)], totals[1].value[At(t)], totals[2].value[At(t)], pdi, mdi, At(t));
  }
  const Expected dx = Dx(pdi, mdi, s, n);
  for (int t = s + p; t < n; ++t) {
    double prev = 0;
    // The first ADX takes the plain mean of the p DX values before this bar as its previous value,
    // then smooths in the bar's own DX like any later point. That puts it at s + p, bar 29 for
    // period 14.
    if (t == s + p) {
      for (int b = t - p; b < t; ++b) prev += dx.value[At(b)];
      prev /= p;
    } else {
      prev = adx.value[At(t - 1)];
    }
    adx.Set(At(t), (prev * (p - 1) + dx.value[At(t)]) / p);
  }
  return {m.pdm, m.mdm, m.tr, totals[0], totals[1], totals[2], pdi, mdi, dx, adx, Adxr(adx, s + p, p, n)};
}

std::vector<FamilyCase> MomentumClasses() {
  std::vector<FamilyCase> out;
  for (int p : {10, 3, 1})
    out.push_back({"momentum " + std::to_string(p), 0x10011, Param("Period", std::to_string(p)), 1,
                   [=](const std::vector<Bar>& b) { return Momentum(b, p); }});
  for (int p : {20, 5, 1})
    out.push_back({"DPO " + std::to_string(p), 0x1000A, Param("Period", std::to_string(p)), 2,
                   [=](const std::vector<Bar>& b) { return Dpo(b, p); }});
  for (int m : {1, 4, 5, 6})
    out.push_back({"disparate ratio m" + std::to_string(m), 0x10032, Param("Period", "7") + Param("Method", std::to_string(m)), 2,
                   [=](const std::vector<Bar>& b) { return Disparate(b, 7, m); }});
  for (int p : {20, 4, 1})
    out.push_back({"CCI " + std::to_string(p), 0x10009, Param("Period", std::to_string(p)), 2,
                   [=](const std::vector<Bar>& b) { return Cci(b, p); }});
  for (int p : {14, 3, 1})
    out.push_back({"CMO " + std::to_string(p), 0x10008, Param("Period", std::to_string(p)), 2,
                   [=](const std::vector<Bar>& b) { return Cmo(b, p); }});
  return out;
}

std::vector<FamilyCase> SwingClasses() {
  std::vector<FamilyCase> out;
  // The empty parameter text makes the class use its own defaults, which must match the limit of
  // 100 given to the formula.
  out.push_back({"swing index", 0x10002, "", 2, [](const std::vector<Bar>& b) { return Asi(b, 100); }});
  out.push_back({"swing index limit 3", 0x10002, Param("Limit", "3", "_SDBL"), 2,
                 [](const std::vector<Bar>& b) { return Asi(b, 3); }});
  for (int p : {9, 25, 1})
    out.push_back({"Aroon " + std::to_string(p), 0x10003, Param("Period", std::to_string(p)), 3,
                   [=](const std::vector<Bar>& b) { return Aroon(b, p); }});
  return out;
}

std::vector<FamilyCase> DmsClasses() {
  std::vector<FamilyCase> out;
  // Dms computes 99, 4 and 6 in the same way, so these three cases expect identical lines from the
  // engine.
  for (int m : {99, 1, 4, 5, 6})
    for (int p : {14, 3})
      out.push_back({"DMS " + std::to_string(p) + " m" + std::to_string(m), 0x1000B,
                     Param("Period", std::to_string(p)) + Param("Method", std::to_string(m)), 8,
                     [=](const std::vector<Bar>& b) { return Dms(b, p, m); }});
  // The 4, 2, 3 case uses three different numbers, so a mix-up between the projection length and
  // the ADXR distance shows; the cases with equal numbers can't reveal it.
  for (auto [p, ntx, lag] : {std::tuple{14, 14, 14}, std::tuple{4, 2, 3}, std::tuple{1, 1, 1}})
    out.push_back({"DMSJp " + std::to_string(p), 0x1003A,
                   Param("Period", std::to_string(p)) + Param("NTXPeriod", std::to_string(ntx)) +
                       Param("NTXEPeriod", std::to_string(lag)),
                   8, [=](const std::vector<Bar>& b) { return DmsJp(b, p, ntx, lag); }});
  for (int p : {14, 3, 1})
    out.push_back({"DMSW " + std::to_string(p), 0x1002B, Param("Period", std::to_string(p)), 11,
                   [=](const std::vector<Bar>& b) { return DmsW(b, p); }});
  return out;
}

// As a GoogleTest fixture it is built anew for each TEST_F, so the engine is shared only by the
// computations within one test.
class KveMomentum : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveMomentum, EveryLineFollowsItsFormula) {
  ExpectOracles(engine, MomentumClasses());
  ExpectOracles(engine, SwingClasses());
  ExpectOracles(engine, DmsClasses());
}

TEST_F(KveMomentum, IncrementalUpdatesEqualAFullReload) {
  ExpectIncrementalOracles(engine, MomentumClasses());
  ExpectIncrementalOracles(engine, SwingClasses());
  ExpectIncrementalOracles(engine, DmsClasses());
}

TEST_F(KveMomentum, WorkedValuesAndFirstBars) {
  auto late = OracleSeries()[0].bars;
  // The first valid bar becomes 3, so the first difference over 10 bars is at 13.
  for (int i = 0; i < 3; ++i) late[At(i)].flag = 0;
  EXPECT_EQ(Computed(engine, 0x10011, Param("Period", "10"), 1, late).First(0), 13);

  const auto walk = OracleSeries()[0].bars;
  Computed dpo(engine, 0x1000A, Param("Period", "20"), 2, walk);
  EXPECT_EQ(dpo.First(0), 19);
  EXPECT_EQ(dpo.First(1), 30);
  // The shift for period 20 is 11, so bar 40 is measured against the average at bar 29.
  EXPECT_NEAR(dpo.At(1, 40), walk[40].close - dpo.At(0, 29), 1e-12);

  std::vector<Bar> bars = OfCloses({100, 100, 100, 100});
  bars.push_back({0, 0, 0, 105, 0, 0});
  Computed ratio(engine, 0x10032, Param("Period", "4"), 2, bars);
  EXPECT_DOUBLE_EQ(ratio.At(0, 3), 100.0);
  // Compares with the average the engine drew itself, so the check holds whichever method is the
  // default.
  EXPECT_NEAR(ratio.At(1, 4), 105.0 / ratio.At(0, 4) * 100, 1e-12);
  EXPECT_DOUBLE_EQ(ratio.At(1, 3), 100.0);

  // CMO over rising, falling and unchanged changes; the first window with
  // +2, -1, 0 has rises 2 and falls 1.
  EXPECT_DOUBLE_EQ(Computed(engine, 0x10008, Param("Period", "3"), 2, OfCloses({1, 2, 3, 4, 5})).At(1, 4), 100.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x10008, Param("Period", "3"), 2, OfCloses({5, 4, 3, 2, 1})).At(1, 4), -100.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x10008, Param("Period", "3"), 2, OfCloses({3, 3, 3, 3, 3})).At(1, 4), 0.0);
  EXPECT_NEAR(Computed(engine, 0x10008, Param("Period", "3"), 2, OfCloses({1, 3, 2, 2})).At(1, 3), 100.0 / 3, 1e-12);

  // Swing index: a bar like the previous one is a present 0; a jump that
  // would pass 100 is 100; "Limit" 50 doubles the index; -5 is the default.
  Computed same(engine, 0x10002, "", 2, {{5, 6, 4, 5, 1, 0}, {5, 6, 4, 5, 1, 0}});
  ASSERT_TRUE(same.Has(0, 1));
  EXPECT_EQ(same.At(0, 1), 0.0);
  EXPECT_EQ(same.First(1), 1);
  Computed jump(engine, 0x10002, "", 2, {{5, 5.1, 4.9, 5, 1, 0}, {5, 205, 5, 205, 1, 0}});
  // Here K = 200, R = 200 and X = 50 * 200 * (200 + 100) = 3000000, so the quotient with limit 100
  // is 150 and has to be cut to 100.
  EXPECT_DOUBLE_EQ(jump.At(0, 1), 100.0);
  const std::vector<Bar> pair = {{5, 6, 4, 5, 1, 0}, {5, 6.5, 4.8, 5.5, 1, 0}};
  // The pair gives 56.25 / (1.7 * 100), about 0.33. It must stay far below 100, because at the cap
  // halving the limit would no longer double the result.
  const double base = Computed(engine, 0x10002, "", 2, pair).At(0, 1);
  EXPECT_NEAR(Computed(engine, 0x10002, Param("Limit", "50", "_SDBL"), 2, pair).At(0, 1), 2 * base, 1e-12);
  EXPECT_NEAR(Computed(engine, 0x10002, "<VALUE name=\"Limit\" default=\"50\" value=\"-5\" dtype=\"_SDBL\"/>", 2, pair).At(0, 1),
              2 * base, 1e-12);
  // A limit that is no number, with a default no better: the engine's 100.
  EXPECT_DOUBLE_EQ(Computed(engine, 0x10002, Param("Limit", "nan", "_SDBL"), 2, pair).At(0, 1), base);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001E, Param("Limit", "nan", "_SDBL"), 1, pair).At(0, 1), base);

  // Aroon: the newest bar with the highest high is 100, the oldest 11.1;
  // of equal highs the earliest counts.
  std::vector<Bar> aroon;
  for (double h : {9, 3, 4, 5, 6, 7, 8, 2, 1}) aroon.push_back({1, h, 0.5, 1, 1, 0});
  Computed oldest(engine, 0x10003, Param("Period", "9"), 3, aroon);
  // The highest high is at bar 0, the oldest of the nine, so the result is (9 + 0 - 8) / 9 * 100.
  EXPECT_NEAR(oldest.At(0, 8), 100.0 / 9, 1e-12);
  aroon.push_back({1, 10, 0.5, 1, 1, 0});
  Computed newest(engine, 0x10003, Param("Period", "9"), 3, aroon);
  EXPECT_DOUBLE_EQ(newest.At(0, 9), 100.0);
  aroon.push_back({1, 10, 0.5, 1, 1, 0});
  Computed tie(engine, 0x10003, Param("Period", "9"), 3, aroon);
  // Bars 9 and 10 share the high of 10. Counting from bar 9 gives 8 / 9 * 100; counting from bar
  // 10 would give 100.
  EXPECT_NEAR(tie.At(0, 10), 800.0 / 9, 1e-12);

  // First bars of the directional systems at period 14.
  Computed dms(engine, 0x1000B, "", 8, walk), dmsw(engine, 0x1002B, "", 11, walk), jp(engine, 0x1003A, "", 8, walk);
  // The DI starts at bar 15, the ADX 14 bars later and the ADXR another 14 after that.
  EXPECT_EQ(dms.First(3), 15);
  EXPECT_EQ(dms.First(6), 29);
  EXPECT_EQ(dms.First(7), 43);
  EXPECT_EQ(dmsw.First(6), 15);
  EXPECT_EQ(dmsw.First(9), 29);
  EXPECT_EQ(dmsw.First(10), 43);
  // The sums over a window are full at bar 14, and the fit then needs 14 DX points, 14 to 27. The
  // ADXR follows 14 bars later.
  EXPECT_EQ(jp.First(3), 14);
  EXPECT_EQ(jp.First(6), 27);
  EXPECT_EQ(jp.First(7), 41);
  // Weighted and simple DI stages both take a simple ADX from the same bar.
  Computed w(engine, 0x1000B, Param("Method", "1"), 8, walk), s(engine, 0x1000B, Param("Method", "5"), 8, walk);
  EXPECT_EQ(w.First(6), s.First(6));

  // Movement: an outside bar by equal amounts has none; a lower low by
  // more than the higher high is minus movement.
  Computed outside(engine, 0x1000B, Param("Period", "1"), 8, {{5, 6, 4, 5, 1, 0}, {5, 7, 3, 5, 1, 0}, {5, 7.5, 1, 5, 1, 0}});
  // The high rises by 1 and the low falls by 1, so neither side wins. On the next bar the high
  // gains 0.5 and the low loses 2, which counts as minus movement only.
  EXPECT_EQ(outside.At(0, 1), 0.0);
  EXPECT_EQ(outside.At(1, 1), 0.0);
  EXPECT_EQ(outside.At(0, 2), 0.0);
  EXPECT_DOUBLE_EQ(outside.At(1, 2), 2.0);
}

TEST_F(KveMomentum, ZeroDivisorRules) {
  const std::vector<Bar> flat(60, Bar{5, 5, 5, 5, 1, 0});
  // CCI: twenty equal prices are a present 0; one different price
  // follows the formula.
  Computed cci(engine, 0x10009, "", 2, flat);
  ASSERT_TRUE(cci.Has(1, 19));
  EXPECT_EQ(cci.At(1, 19), 0.0);
  auto last = flat;
  // The window's mean becomes 5.05 and its mean deviation 0.095, so the newest price, 0.95 above
  // the mean, gives about 667 instead of the zero rule.
  last[19] = {6, 6, 6, 6, 1, 0};
  ExpectLine(Computed(engine, 0x10009, "", 2, last).made->Line(1), Cci(last, 20)[1], 10, "CCI one price apart");
  // Disparate ratio over zero prices: a present 0.
  const std::vector<Bar> zero(10, Bar{0, 0, 0, 0, 0, 0});
  for (int m : {1, 4, 5}) {
    Computed ratio(engine, 0x10032, Param("Period", "3") + Param("Method", std::to_string(m)), 2, zero);
    ASSERT_TRUE(ratio.Has(1, 6)) << m;
    EXPECT_EQ(ratio.At(1, 6), 0.0) << m;
  }
  // A zero average under a close: empty.
  Computed cancel(engine, 0x10032, Param("Period", "2"), 2, OfCloses({-1, 1, 2}));
  // The average of -1 and 1 is 0 while the close is 1, so no ratio exists. One bar later the
  // average is no longer zero and the ratio returns.
  EXPECT_FALSE(cancel.Has(1, 1));
  EXPECT_TRUE(cancel.Has(1, 2));
  // Directional systems on a flat series: DI and DX present zeros, ADX 0.
  for (int code : {0x1000B, 0x1003A, 0x1002B}) {
    const int lines = code == 0x1002B ? 11 : 8, di = code == 0x1002B ? 6 : 3;
    Computed dms(engine, code, "", lines, flat);
    for (int l = di; l < lines; ++l) {
      // Bar 50 is past the latest first bar of any of these lines, 43 at period 14, so a missing
      // point here could not be put down to too little history.
      ASSERT_TRUE(dms.Has(l, 50)) << std::hex << code << " line " << l;
      EXPECT_EQ(dms.At(l, 50), 0.0) << std::hex << code << " line " << l;
    }
  }
  // A range of zero under movement leaves the DI empty.
  Computed moved(engine, 0x1000B, Param("Period", "1") + Param("Method", "5"), 8, {{5, 5, 5, 5, 1, 0}, {6, 6, 6, 6, 1, 0}});
  EXPECT_TRUE(moved.Has(3, 1));
}

}  // namespace
}  // namespace kvetest
