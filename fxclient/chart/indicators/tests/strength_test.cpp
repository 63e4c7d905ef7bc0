// RSI (each Method and the sums form), stochastics (each Method and the
// sums form), Williams %R, the rank correlation index with its three
// ranking methods, rate of change, psychological line, price oscillator
// and TRIX against their formulas written out plainly, their zero-divisor
// rules and their incremental updates against a full reload.
#include <cfloat>

#include "Family.h"

namespace kvetest {
namespace {

struct UpDown {
  Expected up, down;
};
// Splits each close-to-close change into a rise and a fall, both stored as positive sizes: closes
// 10, 12, 11 give rises 2, 0 and falls 0, 1. The first valid bar has nothing before it, so what is
// built on these moves starts one bar later than on prices.
UpDown UpDownOf(const std::vector<double>& v, int fv, int n) {
  UpDown m{Expected(v.size()), Expected(v.size())};
  for (int t = fv + 1; t < n; ++t) {
    const double d = v[At(t)] - v[At(t - 1)];
    m.up.Set(At(t), d > 0 ? d : 0.0);
    m.down.Set(At(t), d < 0 ? -d : 0.0);
  }
  return m;
}

// RSI from two averages. With u = 3 and d = 1, x is 4 and the RSI 100 - 25 = 75. A zero average
// fall leaves the point absent even when there were rises, while Rsi's own recursion gives a
// present value there.
void RuleA(Expected& rsi, size_t t, double u, double d) {
  if (Zero(d)) return;
  const double x = u / d + 1;
  if (!Zero(x)) rsi.Set(t, 100 - 100 / x);
}

// Methods 1, 4 and 5 average the moves through ByMethod; any other number, 6 and 99 in the cases
// below, takes Wilder's recursion. Both paths return the rises, the falls and the RSI in that
// order.
Lines Rsi(const std::vector<Bar>& bars, int p, int method) {
  const auto c = Closes(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  const UpDown m = UpDownOf(c, fv, n);
  Expected rsi(bars.size());
  if (method == 1 || method == 4 || method == 5) {
    // The averages start at fv + 1, where the first move is; from fv they would count a move that
    // does not exist.
    const Expected u = ByMethod(m.up.value, fv + 1, p, n, method), d = ByMethod(m.down.value, fv + 1, p, n, method);
    for (size_t t = 0; t < bars.size(); ++t)
      if (u.present[t]) RuleA(rsi, t, u.value[t], d.value[t]);
    return {m.up, m.down, rsi};
  }
  double u = 0, d = 0;
  for (int t = fv + p; t < n; ++t) {
    double tu = 0, td = 0;
    // The seed is the plain mean of the first p moves, which fill bars fv + 1 to fv + p. Each
    // later bar builds on the one before it.
    if (t == fv + p) {
      for (int b = t - p + 1; b <= t; ++b) tu += m.up.value[At(b)], td += m.down.value[At(b)];
      tu /= p, td /= p;
      u = tu, d = td;
    } else {
      // tu and td stay undivided by p, which leaves their ratio unchanged. With p = 3, an average
      // of 2 and a new rise of 5, tu = 5 + 2 * 2 = 9 and the new average is 3.
      tu = m.up.value[At(t)] + u * (p - 1), td = m.down.value[At(t)] + d * (p - 1);
      u = tu / p, d = td / p;
    }
    // Without falls the RSI is 100, or 0 if there were no rises either; the point is present both
    // times.
    if (Zero(td)) rsi.Set(At(t), Zero(tu) ? 0.0 : 100.0);
    else if (!Zero(tu / td + 1)) rsi.Set(At(t), 100 - 100 / (tu / td + 1));
  }
  return {m.up, m.down, rsi};
}

// Share of the rises in the total movement of the last p bars, summed afresh at each bar. Rises of
// 6 against falls of 2 give 6 / 8 * 100 = 75; a window without movement is a present 0.
Lines RsiJp(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  const UpDown m = UpDownOf(Closes(bars), fv, n);
  Expected rsi(bars.size());
  for (int t = fv + p; t < n; ++t) {
    double u = 0, d = 0;
    for (int b = t - p + 1; b <= t; ++b) u += m.up.value[At(b)], d += m.down.value[At(b)];
    rsi.Set(At(t), Zero(u + d) ? 0.0 : u / (u + d) * 100);
  }
  return {m.up, m.down, rsi};
}

// Highest high and lowest low of the w bars ending at t, as stored.
std::pair<double, double> HighLow(const std::vector<Bar>& bars, int t, int w) {
  // Any ordinary price replaces these start values. The callers begin at fv + w - 1, so the window
  // does not reach back before the first valid bar.
  double hh = -DBL_MAX, ll = DBL_MAX;
  for (int b = t - w + 1; b <= t; ++b) hh = std::max(hh, bars[At(b)].high), ll = std::min(ll, bars[At(b)].low);
  return {hh, ll};
}
// Zero-divisor rule shared by the stochastics and Williams %R: zero over zero is a present 0,
// while a zero range under a nonzero numerator sets nothing. The sign of the result comes from
// scale.
void RangeRule(Expected& e, size_t t, double num, double range, double scale) {
  if (!Zero(range)) e.Set(t, scale * num / range);
  else if (Zero(num)) e.Set(t, 0.0);
}

Lines Stochastics(const std::vector<Bar>& bars, int k, int d, int s, int method) {
  const int fv = FirstValid(bars), n = ValidEnd(bars), k0 = fv + k - 1;
  Expected pk(bars.size());
  for (int t = k0; t < n; ++t) {
    const auto [hh, ll] = HighLow(bars, t, k);
    RangeRule(pk, At(t), bars[At(t)].close - ll, hh - ll, 100);
  }
  const int m = method == 1 || method == 4 ? method : 5;
  // Only the values are handed over, not the present flags, so an absent %K still takes up its
  // place in the averaging window.
  const Expected pd = ByMethod(pk.value, k0, d, n, m);
  // Method 4 gives its first value one bar later than the others. With k = 15 and d = 5, %K starts
  // at bar 14 and %D at 18, or at 19 for method 4.
  const int d0 = m == 4 ? k0 + d : k0 + d - 1;
  return {pk, pd, ByMethod(pd.value, d0, s, n, m)};
}

// Returns %K, its numerator, its range, %D and the mean of %D. %D is a ratio of sums, not a mean
// of %K: numerators 1 and 3 over ranges 2 and 10 give 4 / 12, about 33.3, where the %K values 50
// and 30 would average 40.
Lines StochasticsJp(const std::vector<Bar>& bars, int k, int s) {
  const int fv = FirstValid(bars), n = ValidEnd(bars), k0 = fv + k - 1;
  Lines l(5, Expected(bars.size()));
  for (int t = k0; t < n; ++t) {
    const auto [hh, ll] = HighLow(bars, t, k);
    l[1].Set(At(t), bars[At(t)].close - ll);
    l[2].Set(At(t), hh - ll);
    RangeRule(l[0], At(t), bars[At(t)].close - ll, hh - ll, 100);
  }
  for (int t = k0 + s - 1; t < n; ++t) {
    double sn = 0, sr = 0;
    for (int b = t - s + 1; b <= t; ++b) sn += l[1].value[At(b)], sr += l[2].value[At(b)];
    RangeRule(l[3], At(t), sn, sr, 100);
  }
  // The mean needs s values of %D, which itself starts s - 1 bars after %K. With k = 5 and s = 3
  // the first bars are 4, 6 and 8.
  for (int t = k0 + 2 * s - 2; t < n; ++t) {
    double sum = 0;
    for (int b = t - s + 1; b <= t; ++b) sum += l[3].value[At(b)];
    l[4].Set(At(t), sum / s);
  }
  return l;
}

Lines Williams(const std::vector<Bar>& bars, int p) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected r(bars.size());
  for (int t = fv + p - 1; t < n; ++t) {
    const auto [hh, ll] = HighLow(bars, t, p);
    RangeRule(r, At(t), hh - bars[At(t)].close, hh - ll, -100);
  }
  return {r};
}

// The ranking as the engine's developer wrote it: an exchange sort from
// highest to lowest carrying the time ranks, then groups of equal values.
double Rci(const std::vector<double>& window, int method) {
  const int p = static_cast<int>(window.size());
  std::vector<double> v = window;
  std::vector<int> time(window.size());
  // The newest bar, last in the window, gets time rank 1 and the oldest p, so in a steady rise
  // price and time ranks agree and the sum is 0.
  for (int i = 0; i < p; ++i) time[At(i)] = p - i;
  for (int i = 0; i < p; ++i)
    for (int j = i + 1; j < p; ++j)
      if (v[At(j)] > v[At(i)]) std::swap(v[At(i)], v[At(j)]), std::swap(time[At(i)], time[At(j)]);
  double s = 0;
  int group = 0;
  for (int k = 0; k < p;) {
    int last = k;
    while (last + 1 < p && v[At(last + 1)] == v[At(k)]) ++last;
    ++group;
    // For sorted prices 5, 4, 2, 2, 1, method 1 ranks the two 2s 3 and the 1 behind them 4; method
    // 2 ranks them 3 and the 1 gets 5; any other method gives both 3.5, the mean of places 3 and
    // 4, and the 1 gets 5.
    const double rank = method == 1 ? group : method == 2 ? k + 1 : (k + 1 + last + 1) / 2.0;
    // One rank serves the whole group, so the order in which the sort left equal prices does not
    // change the sum.
    for (int j = k; j <= last; ++j) s += (time[At(j)] - rank) * (time[At(j)] - rank);
    k = last + 1;
  }
  // For p = 5 the divisor is 5 * 24 = 120, so a sum of 10 gives 50 and one of 30 gives -50. It is
  // 0 for p = 1, so a window needs at least two closes.
  return (1 - 6 * s / (static_cast<double>(p) * (static_cast<double>(p) * p - 1))) * 100;
}

Lines RciLine(const std::vector<Bar>& bars, int p, int method) {
  const auto c = Closes(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected e(bars.size());
  for (int t = fv + p - 1; t < n; ++t) e.Set(At(t), Rci(std::vector<double>(c.begin() + t - p + 1, c.begin() + t + 1), method));
  return {e};
}

Lines Roc(const std::vector<Bar>& bars, int p) {
  const auto c = Closes(bars);
  Expected e(bars.size());
  // The first point is at fv + p although the reference lies only p - 1 bars back, so bar fv + p -
  // 1 gets none.
  for (int t = FirstValid(bars) + p; t < ValidEnd(bars); ++t) {
    const double r = c[At(t - p + 1)];
    e.Set(At(t), Zero(r) ? 0.0 : (c[At(t)] - r) / r * 100);
  }
  return {e};
}

Lines Psychological(const std::vector<Bar>& bars, int p) {
  const auto c = Closes(bars);
  Expected e(bars.size());
  for (int t = FirstValid(bars) + p; t < ValidEnd(bars); ++t) {
    int rises = 0;
    // Adds 1 for a strict rise; an unchanged close adds nothing but still belongs to the p
    // comparisons.
    for (int j = t - p + 1; j <= t; ++j) rises += c[At(j - 1)] < c[At(j)];
    e.Set(At(t), static_cast<double>(rises) / p * 100);
  }
  return {e};
}

Lines Po(const std::vector<Bar>& bars, int lng, int shrt, int method) {
  const auto c = Closes(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected l0 = ByMethod(c, fv, lng, n, method), l1 = ByMethod(c, fv, shrt, n, method), l2(bars.size()), l3(bars.size());
  // With a longer period of 26 this is bar 26, one after a plain average of that length is full.
  for (int t = fv + std::max(lng, shrt); t < n; ++t) {
    if (!l0.present[At(t)] || !l1.present[At(t)]) continue;
    const double s = l1.value[At(t)], d = s - l0.value[At(t)];
    l2.Set(At(t), d);
    if (!Zero(s)) l3.Set(At(t), d / s);
    else if (Zero(d)) l3.Set(At(t), 0.0);
  }
  return {l0, l1, l2, l3};
}

Lines Trix(const std::vector<Bar>& bars, int t, int g) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  // Exponential gives its first value t bars after its start, so each pass begins t bars later:
  // with t = 12 the first values are at bars 12, 24 and 36.
  Expected e1 = Exponential(Closes(bars), fv, t, n), e2 = Exponential(e1.value, fv + t, t, n),
           e3 = Exponential(e2.value, fv + 2 * t, t, n), trix(bars.size());
  for (int i = fv + 3 * t + 1; i < n; ++i) {
    const double e = e3.value[At(i - 1)], d = e3.value[At(i)] - e;
    if (!Zero(e)) trix.Set(At(i), d / e * 100);
    else if (Zero(d)) trix.Set(At(i), 0.0);
  }
  return {e1, e2, e3, trix, Exponential(trix.value, fv + 3 * t + 1, g, n)};
}

// Each case holds a name, the engine's class number, the parameter text, the number of lines and
// the formula. The lambdas copy the loop variables because they are called after the loop has
// ended.
std::vector<FamilyCase> StrengthClasses() {
  std::vector<FamilyCase> out;
  for (int m : {6, 99, 1, 4, 5})
    for (int p : {14, 3})
      out.push_back({"RSI " + std::to_string(p) + " m" + std::to_string(m), 0x1001C,
                     Param("Period", std::to_string(p)) + Param("Method", std::to_string(m)), 3,
                     [=](const std::vector<Bar>& b) { return Rsi(b, p, m); }});
  for (int p : {14, 1})
    out.push_back({"RSIJp " + std::to_string(p), 0x1002C, Param("Period", std::to_string(p)), 3,
                   [=](const std::vector<Bar>& b) { return RsiJp(b, p); }});
  for (int m : {5, 1, 4, 6, 99})
    out.push_back({"stochastics m" + std::to_string(m), 0x1001D,
                   Param("KPeriod", "9") + Param("DPeriod", "4") + Param("SPeriod", "3") + Param("Method", std::to_string(m)), 3,
                   [=](const std::vector<Bar>& b) { return Stochastics(b, 9, 4, 3, m); }});
  out.push_back({"stochastics defaults", 0x1001D, "", 3, [](const std::vector<Bar>& b) { return Stochastics(b, 15, 5, 3, 5); }});
  for (auto [k, s] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{12, 4}})
    out.push_back({"stochasticsJp " + std::to_string(k), 0x1003B, Param("KPeriod", std::to_string(k)) + Param("SPeriod", std::to_string(s)),
                   5, [=](const std::vector<Bar>& b) { return StochasticsJp(b, k, s); }});
  for (int p : {14, 1})
    out.push_back({"Williams " + std::to_string(p), 0x1002D, Param("Period", std::to_string(p)), 1,
                   [=](const std::vector<Bar>& b) { return Williams(b, p); }});
  return out;
}

std::vector<FamilyCase> RateClasses() {
  std::vector<FamilyCase> out;
  for (int m : {0, 1, 2})
    for (int p : {9, 2, 26})
      out.push_back({"RCI " + std::to_string(p) + " rank " + std::to_string(m), 0x10034,
                     Param("Period", std::to_string(p)) + Param("RankMethod", std::to_string(m)), 1,
                     [=](const std::vector<Bar>& b) { return RciLine(b, p, m); }});
  // Rci would divide by zero for a single close; the engine is expected to draw period 1 just as
  // period 2.
  out.push_back({"RCI period 1 is 2", 0x10034, Param("Period", "1"), 1, [](const std::vector<Bar>& b) { return RciLine(b, 2, 0); }});
  for (int p : {10, 2})
    out.push_back({"ROC " + std::to_string(p), 0x1001B, Param("Period", std::to_string(p)), 1,
                   [=](const std::vector<Bar>& b) { return Roc(b, p); }});
  for (int p : {10, 1})
    out.push_back({"psychological " + std::to_string(p), 0x1002E, Param("Period", std::to_string(p)), 1,
                   [=](const std::vector<Bar>& b) { return Psychological(b, p); }});
  for (int m : {5, 1, 4, 6})
    out.push_back({"PO m" + std::to_string(m), 0x1001A,
                   Param("LongPeriod", "10") + Param("ShortPeriod", "4") + Param("Method", std::to_string(m)), 4,
                   [=](const std::vector<Bar>& b) { return Po(b, 10, 4, m); }});
  for (auto [t, g] : {std::pair{12, 9}, std::pair{3, 2}, std::pair{1, 1}})
    out.push_back({"TRIX " + std::to_string(t), 0x1001F, Param("TrixPeriod", std::to_string(t)) + Param("TrixSignal", std::to_string(g)),
                   5, [=](const std::vector<Bar>& b) { return Trix(b, t, g); }});
  return out;
}

class KveStrength : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveStrength, EveryLineFollowsItsFormula) {
  ExpectOracles(engine, StrengthClasses());
  ExpectOracles(engine, RateClasses());
}

TEST_F(KveStrength, IncrementalUpdatesEqualAFullReload) {
  ExpectIncrementalOracles(engine, StrengthClasses());
  ExpectIncrementalOracles(engine, RateClasses());
}

// Five closes with Period 5 leave bar 4 as the only one with a full window. The rows that call Rci
// for their expected value come to 97.5 for method 0, 90 for method 1 and 95 for method 2.
TEST_F(KveStrength, RankCorrelationTiesByRankingMethod) {
  // Equal prices in the window: each ranking method its own ranks.
  const struct {
    std::vector<double> closes;
    int method;
    double want;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 0, 100.0},
      {{5, 4, 3, 2, 1}, 0, -100.0},
      {{3, 3, 3, 3, 3}, 0, 50.0},   // every price rank 3: S = 4+1+0+1+4
      {{3, 3, 3, 3, 3}, 1, -50.0},  // every price rank 1: S = 0+1+4+9+16
      {{3, 3, 3, 3, 3}, 2, -50.0},
      {{1, 2, 2, 4, 5}, 0, Rci({1, 2, 2, 4, 5}, 0)},
      {{1, 2, 2, 4, 5}, 1, Rci({1, 2, 2, 4, 5}, 1)},
      {{1, 2, 2, 4, 5}, 2, Rci({1, 2, 2, 4, 5}, 2)},
  };
  for (const auto& c : cases) {
    Computed rci(engine, 0x10034, Param("Period", "5") + Param("RankMethod", std::to_string(c.method)), 1, OfCloses(c.closes));
    ASSERT_TRUE(rci.Has(0, 4));
    EXPECT_NEAR(rci.At(0, 4), c.want, 1e-12) << "method " << c.method << " first " << c.closes[0];
  }
  // The three methods differ on ties.
  EXPECT_NE(Rci({1, 2, 2, 4, 5}, 0), Rci({1, 2, 2, 4, 5}, 1));
  EXPECT_NE(Rci({1, 2, 2, 4, 5}, 1), Rci({1, 2, 2, 4, 5}, 2));
}

TEST_F(KveStrength, WorkedValuesAndFirstBars) {
  const auto walk = OracleSeries()[0].bars;
  // Moves begin at bar 1, so an average of 14 is full at bar 14; method 4 needs one bar more.
  for (auto [m, first] : {std::pair{1, 14}, std::pair{5, 14}, std::pair{6, 14}, std::pair{99, 14}, std::pair{4, 15}})
    EXPECT_EQ(Computed(engine, 0x1001C, Param("Method", std::to_string(m)), 3, walk).First(2), first) << m;
  EXPECT_EQ(Computed(engine, 0x1002C, "", 3, walk).First(2), 14);
  // Only rises: Wilder and the sums 100; the averaged methods nothing.
  std::vector<double> up;
  for (int i = 0; i < 30; ++i) up.push_back(10 + i);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001C, "", 3, OfCloses(up)).At(2, 20), 100.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1002C, "", 3, OfCloses(up)).At(2, 20), 100.0);
  const std::vector<double> flat(30, 7.0);
  for (int m : {1, 4, 5}) {
    // First gives -1 for a line without points. The average fall is 0 in both series, the case
    // RuleA leaves absent.
    EXPECT_EQ(Computed(engine, 0x1001C, Param("Method", std::to_string(m)), 3, OfCloses(up)).First(2), -1) << m;
    EXPECT_EQ(Computed(engine, 0x1001C, Param("Method", std::to_string(m)), 3, OfCloses(flat)).First(2), -1) << m;
  }
  Computed wilderFlat(engine, 0x1001C, "", 3, OfCloses(flat)), jpFlat(engine, 0x1002C, "", 3, OfCloses(flat));
  ASSERT_TRUE(wilderFlat.Has(2, 20));
  EXPECT_EQ(wilderFlat.At(2, 20), 0.0);
  EXPECT_EQ(jpFlat.made->Line(2)->m_arrData[20].nFlag, 1);
  EXPECT_EQ(jpFlat.At(2, 20), 0.0);
  // The RSI of the volume.
  std::vector<Bar> volume = OfCloses(flat);
  // The closes stay flat while the volume rises, so 100 can only come from the volume; the closes
  // would give 0.
  for (size_t i = 0; i < volume.size(); ++i) volume[i].volume = 100.0 + static_cast<double>(i);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001C, Param("Price", "VOLUME", "_KEYVAL"), 3, volume).At(2, 20), 100.0);

  // Stochastics first bars.
  Computed st(engine, 0x1001D, "", 3, walk), st4(engine, 0x1001D, Param("Method", "4"), 3, walk);
  EXPECT_EQ(st.First(0), 14);
  EXPECT_EQ(st.First(1), 18);
  EXPECT_EQ(st.First(2), 20);
  EXPECT_EQ(st4.First(1), 19);
  EXPECT_EQ(st4.First(2), 22);
  Computed jp(engine, 0x1003B, "", 5, walk);
  EXPECT_EQ(jp.First(0), 4);
  EXPECT_EQ(jp.First(3), 6);
  EXPECT_EQ(jp.First(4), 8);
  EXPECT_EQ(Computed(engine, 0x1002D, "", 1, walk).First(0), 13);
  // A close at the window's high and at its low.
  const std::vector<Bar> atHigh = {{1, 3, 1, 2, 1, 0}, {1, 4, 2, 4, 1, 0}}, atLow = {{1, 3, 1, 2, 1, 0}, {1, 2, 0.5, 0.5, 1, 0}};
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001D, Param("KPeriod", "2"), 3, atHigh).At(0, 1), 100.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1002D, Param("Period", "2"), 1, atHigh).At(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1001D, Param("KPeriod", "2"), 3, atLow).At(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(Computed(engine, 0x1002D, Param("Period", "2"), 1, atLow).At(0, 1), -100.0);
  // Flat bars: present zeros.
  Computed stFlat(engine, 0x1001D, Param("KPeriod", "3"), 3, OfCloses(flat)), wrFlat(engine, 0x1002D, "", 1, OfCloses(flat));
  ASSERT_TRUE(stFlat.Has(0, 10));
  EXPECT_EQ(stFlat.At(0, 10), 0.0);
  ASSERT_TRUE(wrFlat.Has(0, 20));
  EXPECT_EQ(wrFlat.At(0, 20), 0.0);

  // ROC looks back Period - 1 bars; a zero reference close gives 0.
  std::vector<double> closes(12, 1.0);
  // The reference for bar 11 is bar 11 - 10 + 1 = 2, so (3 - 2) / 2 is 50. A reference one bar off
  // would be a close of 1 and give 200.
  closes[2] = 2;
  closes[11] = 3;
  Computed roc(engine, 0x1001B, Param("Period", "10"), 1, OfCloses(closes));
  EXPECT_DOUBLE_EQ(roc.At(0, 11), 50.0);
  closes[2] = 0;
  EXPECT_EQ(Computed(engine, 0x1001B, Param("Period", "10"), 1, OfCloses(closes)).At(0, 11), 0.0);
  // Six rising closes out of ten: 60, flag word exactly 1.
  Computed psy(engine, 0x1002E, Param("Period", "10"), 1, OfCloses({5, 6, 7, 6, 7, 8, 7, 8, 9, 8, 8}));
  EXPECT_DOUBLE_EQ(psy.At(0, 10), 60.0);
  EXPECT_EQ(psy.made->Line(0)->m_arrData[10].nFlag, 1);
  // PO and TRIX first bars.
  Computed po(engine, 0x1001A, "", 4, walk);
  EXPECT_EQ(po.First(0), 25);
  EXPECT_EQ(po.First(1), 11);
  EXPECT_EQ(po.First(2), 26);
  EXPECT_EQ(po.First(3), 26);
  Computed trix(engine, 0x1001F, "", 5, walk);
  // Twelve bars for each pass, one more for the change from bar to bar and nine for the signal.
  const int firsts[] = {12, 24, 36, 37, 46};
  for (int l = 0; l < 5; ++l) EXPECT_EQ(trix.First(l), firsts[l]) << l;
}

TEST_F(KveStrength, ZeroDivisorRules) {
  const std::vector<Bar> zero(60, Bar{0, 0, 0, 0, 0, 0});
  // PO over zero prices: the ratio is a present 0.
  Computed po(engine, 0x1001A, Param("LongPeriod", "5") + Param("ShortPeriod", "2"), 4, zero);
  ASSERT_TRUE(po.Has(3, 10));
  EXPECT_EQ(po.At(3, 10), 0.0);
  // A short average of 0 under a difference: the ratio is empty.
  Computed cancel(engine, 0x1001A, Param("LongPeriod", "3") + Param("ShortPeriod", "2"), 4, OfCloses({4, 1, -1, 1}));
  // At bar 3 the short average is (-1 + 1) / 2 = 0 and the long one 1 / 3, so the difference of -1
  // / 3 is drawn and the ratio is not.
  EXPECT_TRUE(cancel.Has(2, 3));
  EXPECT_FALSE(cancel.Has(3, 3));
  // TRIX over zero prices: present zeros.
  Computed trix(engine, 0x1001F, Param("TrixPeriod", "2") + Param("TrixSignal", "2"), 5, zero);
  ASSERT_TRUE(trix.Has(3, 20));
  EXPECT_EQ(trix.At(3, 20), 0.0);
  // Stochastics sums over a flat window: %D a present 0.
  Computed jp(engine, 0x1003B, "", 5, zero);
  ASSERT_TRUE(jp.Has(3, 20));
  EXPECT_EQ(jp.At(3, 20), 0.0);
}

}  // namespace
}  // namespace kvetest
