// MACD, the comparison chart, pivots, envelope, Sonar, parabolic SAR,
// zigzag and Ichimoku against their formulas written out plainly, and their
// incremental updates against a full reload.
#include <cfloat>
#include <functional>

#include "NonTime.h"
#include "Oracle.h"

namespace kvetest {
namespace {

using Lines = std::vector<Expected>;

// Subtracts b from a where both have a value. Bars before `from` stay without a value even if both
// inputs are present there, which lets the caller fix where a line starts.
Expected Diff(const Expected& a, const Expected& b, size_t from) {
  Expected o(a.present.size());
  for (size_t i = from; i < a.present.size(); ++i)
    if (a.present[i] && b.present[i]) o.Set(i, a.value[i] - b.value[i]);
  return o;
}

Lines Macd(const std::vector<Bar>& bars, int lng, int shrt, int sig) {
  const auto c = Closes(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected l0 = Exponential(c, fv, lng, n), l1 = Exponential(c, fv, shrt, n);
  const int fM = fv + std::max(lng, shrt);
  // The start is held at 0 or above because a negative value converted to size_t would become a
  // huge index and leave the line empty.
  Expected l2 = Diff(l1, l0, static_cast<size_t>(std::max(fM, 0)));
  Expected l3 = Exponential(l2.value, fM, sig, n);
  Expected l4 = Diff(l2, l3, static_cast<size_t>(fM + sig));
  return {l0, l1, l2, l3, l4};
}

// The levels of a bar come from the bar before it, so the loop starts one bar after the first
// valid one and never below 1.
Lines Pivot(const std::vector<Bar>& bars) {
  const int n = ValidEnd(bars), first = std::max(FirstValid(bars) + 1, 1);
  Lines l(5, Expected(bars.size()));
  for (int i = first; i < n; ++i) {
    const Bar& p = bars[static_cast<size_t>(i - 1)];
    // The check is on the previous bar: a bar without data costs its successor the point, not
    // itself.
    if (!(p.flag & PB_DATA)) continue;
    // For high 12, low 8 and close 10 this gives pv 10, r1 12 and s1 8. The outer levels add and
    // subtract r1 - s1 = 4, giving 14 and 6.
    const double pv = (p.high + p.low + p.close) / 3, r1 = 2 * pv - p.low, s1 = 2 * pv - p.high;
    const size_t k = static_cast<size_t>(i);
    l[0].Set(k, pv);
    l[1].Set(k, r1);
    l[2].Set(k, s1);
    l[3].Set(k, pv + (r1 - s1));
    l[4].Set(k, pv - (r1 - s1));
  }
  return l;
}

// The bands lie `rate` percent above and below the average. With a rate of 2.5 an average of 100
// gives 102.5 and 97.5.
Lines Envelope(const std::vector<Bar>& bars, int p, int method, double rate) {
  Expected a = ByMethod(Closes(bars), FirstValid(bars), p, ValidEnd(bars), method);
  Expected up(bars.size()), dn(bars.size());
  for (size_t i = 0; i < bars.size(); ++i)
    if (a.present[i]) {
      up.Set(i, a.value[i] * (1 + rate / 100));
      dn.Set(i, a.value[i] * (1 - rate / 100));
    }
  return {a, up, dn};
}

// Fits a straight line to the last r closes, extends it e bars ahead and averages those e
// forecasts together with the r real closes. The second line is the percentage change of that
// value from bar to bar, the third a simple average of the change over p bars. Every window is
// summed anew, so no rounding carries over from one bar to the next.
Lines Sonar(const std::vector<Bar>& bars, int r, int e, int p) {
  const auto c = Closes(bars);
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  Expected f(bars.size()), rate(bars.size());
  for (int i = fv + r - 1; i < n; ++i) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int b = i - r + 1; b <= i; ++b) {
      sx += b;
      sy += c[static_cast<size_t>(b)];
      sxx += static_cast<double>(b) * b;
      sxy += b * c[static_cast<size_t>(b)];
    }
    const double den = r * sxx - sx * sx;
    // With r = 1 there is one point and den is 0. The slope is then taken as 0 and a is the close
    // itself, so the forecast average equals the close.
    const double slope = std::fabs(den) < 1e-9 ? 0.0 : (r * sxy - sx * sy) / den;
    const double a = (sy - slope * sx) / r;
    double fsum = 0;
    for (int j = 1; j <= e; ++j) fsum += slope * (i + j) + a;
    f.Set(static_cast<size_t>(i), (fsum + sy) / (r + e));
  }
  // The change needs the value of the bar before, so it starts one bar after the first forecast.
  for (int i = fv + r; i < n; ++i) {
    const double prev = f.value[static_cast<size_t>(i - 1)], cur = f.value[static_cast<size_t>(i)];
    // No percentage can be formed from a previous value near zero. If the current value is near
    // zero too the change counts as 0, otherwise the bar gets no point.
    if (std::fabs(prev) >= 1e-9) rate.Set(static_cast<size_t>(i), 100 * (cur / prev - 1));
    else if (std::fabs(cur) < 1e-9) rate.Set(static_cast<size_t>(i), 0.0);
  }
  Expected avg = Simple(rate.value, fv + r, p, n);
  return {f, rate, avg};
}

// Walks the bars once, carrying direction, extreme price, acceleration and the stop for the next
// bar. The stop shown at a bar was worked out on the bar before, except on a reversal, where it
// jumps to the extreme of the finished trend.
Lines Sar(const std::vector<Bar>& bars, double step, double maxAf) {
  const int f = FirstValid(bars), n = ValidEnd(bars), first = f + 1;
  Expected s(bars.size());
  // The starting direction needs two valid bars. With fewer, the line stays empty.
  if (first >= n) return {s};
  auto H = [&](int b) { return bars[static_cast<size_t>(b)].high; };
  auto L = [&](int b) { return bars[static_cast<size_t>(b)].low; };
  const double upMove = H(f + 1) - H(f), downMove = L(f) - L(f + 1);
  // The first trend is down only if the low fell, and fell by more than the high rose. A tie
  // counts as up.
  bool up = !(upMove < downMove && downMove > 0);
  double ep = up ? H(first) : L(first), sar = up ? L(first - 1) : H(first - 1), af = step;
  double hiPrev = H(first), hi = H(first), loPrev = L(first), lo = L(first);
  for (int a = first; a < n; ++a) {
    // On the first bar current and previous extremes are both that bar's own, as set above, so
    // there is nothing to shift.
    if (a > first) {
      hiPrev = hi;
      hi = H(a);
      loPrev = lo;
      lo = L(a);
    }
    if (up) {
      // Merely touching the low is enough to reverse. The new stop is the highest of the old
      // trend's extreme and the last two highs, and the acceleration falls back to its first step.
      if (sar >= lo) {
        up = false;
        sar = std::max({ep, hiPrev, hi});
        s.Set(static_cast<size_t>(a), sar);
        af = step;
        ep = lo;
        sar = std::max({sar + af * (ep - sar), hiPrev, hi});
      } else {
        // The stop is stored before the extreme and acceleration are updated, since this bar's
        // high may affect only the next bar's stop.
        s.Set(static_cast<size_t>(a), sar);
        // The acceleration grows only on a new extreme. With a step of 0.02 and a limit of 0.2 it
        // reaches the limit after nine of them.
        if (ep < hi) ep = hi, af = std::min(af + step, maxAf);
        // The next stop may not rise above the last two lows, or it would lie inside prices
        // already traded.
        sar = std::min({sar + (ep - sar) * af, loPrev, lo});
      }
    } else {
      if (sar <= hi) {
        up = true;
        sar = std::min({ep, loPrev, lo});
        s.Set(static_cast<size_t>(a), sar);
        af = step;
        ep = hi;
        sar = std::min({sar + af * (ep - sar), loPrev, lo});
      } else {
        s.Set(static_cast<size_t>(a), sar);
        if (ep > lo) ep = lo, af = std::min(af + step, maxAf);
        sar = std::max({sar + (ep - sar) * af, hiPrev, hi});
      }
    }
  }
  return {s};
}

// The zigzag's flags per bar (0 none, 1 vertex, 2 other) for a full run.
std::vector<int> ZigZagFlags(const std::vector<Bar>& bars, double percent) {
  const int fv = FirstValid(bars), n = ValidEnd(bars);
  std::vector<int> flags(bars.size(), 0);
  // `pivot` is the candidate for the next vertex, the extreme of the running swing. It keeps flag
  // 2 until an opposite move of at least `percent` confirms it.
  int pivot = fv, dir = 0;
  for (int i = fv; i < n; ++i) {
    const double c = bars[static_cast<size_t>(i)].close;
    if (i == fv) {
      flags[static_cast<size_t>(i)] = 1;
      continue;
    }
    flags[static_cast<size_t>(i)] = 2;
    const double o = bars[static_cast<size_t>(pivot)].close;
    // The move is measured against the candidate's close. From 105 down to 95 is 9.52 percent, so
    // at 10 percent the high is not confirmed. A candidate near zero confirms nothing, as no
    // percentage can be formed from it.
    const bool confirms = std::fabs(o) >= 1e-9 && std::fabs(c - o) / o * 100 >= percent;
    if (dir == -1) {
      if (c <= o) pivot = i;
      else if (confirms) flags[static_cast<size_t>(pivot)] = 1, dir = 1, pivot = i;
    } else if (dir == 0) {
      // The second valid bar sets the direction whatever the size of its move, and an unchanged
      // close counts as up.
      dir = c < o ? -1 : 1;
      pivot = i;
    } else {
      if (c >= o) pivot = i;
      else if (confirms) flags[static_cast<size_t>(pivot)] = 1, dir = -1, pivot = i;
    }
  }
  // The last valid bar is a vertex in any case, so the open swing is drawn to its end. The check
  // keeps a series without valid bars from writing a flag.
  if (n > fv) flags[static_cast<size_t>(n - 1)] = 1;
  return flags;
}

// Middle between the highest high and the lowest low of p bars, starting with the first full
// window.
Expected Mid(const std::vector<Bar>& bars, int p, int n) {
  Expected e(bars.size());
  for (int i = FirstValid(bars) + p - 1; i < n; ++i) {
    double hi = -DBL_MAX, lo = DBL_MAX;
    for (int b = i - p + 1; b <= i; ++b) {
      const Bar& bar = bars[static_cast<size_t>(b)];
      // A bar without data or a placeholder still takes up a place in the window but adds no
      // price, so the window is not extended to make up for it.
      if (!(bar.flag & PB_DATA) || (bar.flag & PB_PLACEHOLDER)) continue;
      hi = std::max(hi, bar.high);
      lo = std::min(lo, bar.low);
    }
    e.Set(static_cast<size_t>(i), (hi + lo) * 0.5);
  }
  return e;
}

Lines Ichimoku(const std::vector<Bar>& bars, int p1, int p2, int p3) {
  const int n = ValidEnd(bars), fv = FirstValid(bars);
  Expected l0 = Mid(bars, p1, n), l1 = Mid(bars, p2, n), l2 = Mid(bars, p3, n), l3(bars.size()), l4(bars.size());
  for (int i = fv; i < n; ++i) l3.Set(static_cast<size_t>(i), bars[static_cast<size_t>(i)].close);
  for (size_t i = 0; i < bars.size(); ++i)
    if (l0.present[i] && l1.present[i]) l4.Set(i, (l0.value[i] + l1.value[i]) * 0.5);
  return {l0, l1, l2, l3, l4, l2};
}

// Ties a class code and its parameters to the function that computes the expected lines. `lines`
// is the number of line objects in the definition and has to cover all the lines the oracle
// returns.
struct OverlayCase {
  std::string name;
  int code;
  std::string params;
  int lines;
  std::string extra;  // further children of the definition
  std::function<Lines(const std::vector<Bar>&)> oracle;
};

// Each oracle captures its parameters by copy, because it is called long after the loop variables
// are gone. The numbers in the parameter text and those in the lambda must stay the same.
std::vector<OverlayCase> OverlayClasses() {
  std::vector<OverlayCase> out;
  for (auto [l, s, g] : {std::tuple{26, 12, 9}, std::tuple{5, 3, 2}, std::tuple{3, 1, 1}, std::tuple{300, 12, 9}}) {
    out.push_back({"MACD " + std::to_string(l), 0x1000D,
                   Param("LongPeriod", std::to_string(l)) + Param("ShortPeriod", std::to_string(s)) +
                       Param("Period", std::to_string(g)) + Param("Method", "SIMPLE", "_KEYVAL"),
                   5, "", [=](const std::vector<Bar>& b) { return Macd(b, l, s, g); }});
  }
  // The pivot formula takes no period. One is passed all the same, and the expected lines do not
  // depend on it.
  out.push_back({"pivot", 0x10020, Param("Period", "7"), 5, "", Pivot});
  for (int method : {1, 4, 5, 6})
    out.push_back({"envelope " + std::to_string(method), 0x1002F,
                   Param("Period", "6") + Param("NRate", "2.5") + Param("Method", std::to_string(method), "_SINT"), 3, "",
                   [=](const std::vector<Bar>& b) { return Envelope(b, 6, method, 2.5); }});
  for (auto [r, e, p] : {std::tuple{12, 12, 12}, std::tuple{4, 2, 3}, std::tuple{1, 1, 1}})
    out.push_back({"sonar " + std::to_string(r), 0x10035,
                   Param("RegPeriod", std::to_string(r)) + Param("ExpPeriod", std::to_string(e)) +
                       Param("Period", std::to_string(p)),
                   3, "", [=](const std::vector<Bar>& b) { return Sonar(b, r, e, p); }});
  // std::to_string writes six decimals, so 0.02 reaches the series as "0.020000". A step finer
  // than that would be rounded in the definition but not in the oracle.
  for (auto [step, maxAf] : {std::pair{0.02, 0.2}, std::pair{0.05, 0.2}})
    out.push_back({"sar " + std::to_string(step), 0x10017,
                   "<VALUE name=\"Increment\" value=\"" + std::to_string(step) + "\"/><VALUE name=\"Max-AF\" value=\"" +
                       std::to_string(maxAf) + "\"/>",
                   1, "", [=](const std::vector<Bar>& b) { return Sar(b, step, maxAf); }});
  for (auto [a, b, c] : {std::tuple{9, 26, 52}, std::tuple{2, 3, 5}, std::tuple{1, 1, 1}})
    out.push_back({"ichimoku " + std::to_string(a), 0x10036,
                   Param("Period1", std::to_string(a)) + Param("Period2", std::to_string(b)) +
                       Param("Period3", std::to_string(c)),
                   6, "<SINGLE type=\"_SIMPLEBAR\" name=\"cloud\"/>",
                   [=](const std::vector<Bar>& bars) { return Ichimoku(bars, a, b, c); }});
  return out;
}

// Cuts off the closing tag, which is 9 characters long, to insert further children, then adds it
// again. This relies on Definition ending in exactly that tag.
std::string DefinitionOf(const OverlayCase& c) {
  std::string xml = Definition(c.params, c.lines);
  return xml.substr(0, xml.size() - 9) + c.extra + "</SERIES>";
}

class KveOverlays : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveOverlays, EveryLineFollowsItsFormula) {
  for (const OverlayCase& c : OverlayClasses()) {
    for (const BarSeries& s : OracleSeries()) {
      CDOPriceBar price;
      FillBars(price, s.bars);
      auto made = MakeSeries(engine, 0, c.code, DefinitionOf(c), &price);
      ASSERT_NE(made->series, nullptr) << c.name;
      ASSERT_EQ(made->proc()->ProcInit(), 1) << c.name << " on " << s.name;
      // The expected lines come from the plain bars, not from the price object, so the two
      // calculations share just their input.
      const Lines want = c.oracle(s.bars);
      for (size_t line = 0; line < want.size(); ++line)
        ExpectLine(made->Line(static_cast<int>(line)), want[line], Largest(s.bars),
                   c.name + " line " + std::to_string(line) + " on " + s.name);
    }
  }
}

// n bars of a random walk from `start` (seed `seed`), each close at most
// step / 2 from the one before, high and low `spread` beyond open and close.
std::vector<Bar> RandomWalk(int n, unsigned seed, double start, double step, double spread) {
  std::vector<Bar> bars;
  double c = start;
  for (int i = 0; i < n; ++i) {
    // Unsigned overflow wraps by definition, so the same seed gives the same bars on each run.
    seed = seed * 1103515245u + 12345u;
    const double o = c;
    // The 15 bits taken give 0 to 32767, scaled to between -0.5 and 0.5. With a step of 40 the
    // close moves by at most 20, and the floor of 1 keeps prices positive.
    c = std::max(1.0, c + (static_cast<double>((seed >> 16) & 0x7FFF) / 32767.0 - 0.5) * step);
    bars.push_back({o, std::max(o, c) + spread, std::min(o, c) - spread, c, 1000.0, 1e6});
  }
  return bars;
}

// Sonar's regression sums run with the bars over a long history of high
// prices, summed afresh now and then: each line stays the plain formula's.
TEST_F(KveOverlays, SonarOverALongHistoryFollowsItsFormula) {
  // At prices near 25000 and bar numbers near 3000, the sum of products over 200 bars is around
  // 1.5e10. Rounding errors that build up in a running sum have the best chance of showing here.
  const std::vector<Bar> bars = RandomWalk(3000, 21, 25000.0, 40.0, 5);
  for (auto [r, e, p] : {std::tuple{200, 30, 10}, std::tuple{257, 1, 3}, std::tuple{2, 5, 2}}) {
    SCOPED_TRACE(testing::Message() << "R " << r << ", E " << e << ", P " << p);
    const std::string params = Param("RegPeriod", std::to_string(r)) + Param("ExpPeriod", std::to_string(e)) +
                               Param("Period", std::to_string(p));
    CDOPriceBar price;
    FillBars(price, bars);
    auto made = MakeSeries(engine, 0, 0x10035, Definition(params, 3), &price);
    ASSERT_NE(made->series, nullptr);
    ASSERT_EQ(made->proc()->ProcInit(), 1);
    const Lines want = Sonar(bars, r, e, p);
    for (size_t line = 0; line < want.size(); ++line)
      ExpectLine(made->Line(static_cast<int>(line)), want[line], Largest(bars), "line " + std::to_string(line));
  }
}

// Pivots over a history long enough that its lines are written past the
// cache, with a bar without data among them: every point is the formula's.
TEST_F(KveOverlays, PivotsOverALongHistoryFollowTheirFormula) {
  std::vector<Bar> bars = RandomWalk(70001, 5, 150.0, 0.4, 0.05);
  // The formula reads the bar before, so the missing point belongs to bar 40002. Bar 40001 still
  // gets its point from bar 40000.
  bars[40001].flag = 0;
  CDOPriceBar price;
  FillBars(price, bars);
  auto made = MakeSeries(engine, 0, 0x10020, Definition(Param("Period", "7"), 5), &price);
  ASSERT_NE(made->series, nullptr);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  const Lines want = Pivot(bars);
  for (size_t line = 0; line < want.size(); ++line)
    ExpectLine(made->Line(static_cast<int>(line)), want[line], Largest(bars), "line " + std::to_string(line));
}

TEST_F(KveOverlays, IncrementalUpdatesEqualAFullReload) {
  for (const OverlayCase& c : OverlayClasses())
    for (const BarSeries& s : OracleSeries())
      if (s.bars.size() >= 4) ExpectIncrementalEqualsReload(engine, c.code, DefinitionOf(c), s.bars, c.name + " on " + s.name);
}

TEST_F(KveOverlays, IchimokuCloudHoldsItsTwoLines) {
  CDOPriceBar price;
  const auto bars = OracleSeries()[0].bars;
  FillBars(price, bars);
  // No parameters are given, so the class uses its defaults. The last check of this test compares
  // them with 9, 26 and 52.
  const std::string def = Definition("", 6) ;
  auto made = MakeSeries(engine, 0, 0x10036, def.substr(0, def.size() - 9) + "<SINGLE type=\"_SIMPLEBAR\"/></SERIES>", &price);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  auto* cloud = dynamic_cast<CDOSimpleBar*>(made->series->m_arrPlot[1][0]);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->m_arrData[50].nFlag & 1, 0);
  ASSERT_EQ(cloud->m_arrData[51].nFlag & 1, 1);
  EXPECT_DOUBLE_EQ(cloud->m_arrData[51].dValue1, made->Line(4)->m_arrData[51].dValue);
  EXPECT_DOUBLE_EQ(cloud->m_arrData[51].dValue2, made->Line(5)->m_arrData[51].dValue);
  // Without the cloud object the lines are still drawn.
  auto bare = MakeSeries(engine, 0, 0x10036, def, &price);
  ASSERT_EQ(bare->proc()->ProcInit(), 1);
  ExpectLine(bare->Line(4), Ichimoku(bars, 9, 26, 52)[4], Largest(bars), "no cloud line 4");
}

TEST_F(KveOverlays, ZigZagMarksConfirmedSwingsAndTheOpenEnd) {
  for (const BarSeries& s : OracleSeries()) {
    CDOPriceBar price;
    FillBars(price, s.bars);
    const std::string def = Definition("<VALUE name=\"MinimumPercent\" value=\"1.5\"/>", 1);
    auto made = MakeSeries(engine, 0, 0x10027, def, &price);
    ASSERT_EQ(made->proc()->ProcInit(), 1) << s.name;
    const auto want = ZigZagFlags(s.bars, 1.5);
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(made->Line(0)->m_arrData[static_cast<INT_PTR>(i)].nFlag, want[i]) << s.name << " bar " << i;
    if (s.bars.size() < 4) continue;
    // Bar by bar, each bar changed once more: the same flags.
    CDOPriceBar live;
    std::vector<Bar> bars(s.bars.begin(), s.bars.begin() + 2);
    FillBars(live, bars);
    auto inc = MakeSeries(engine, 0, 0x10027, def, &live);
    inc->proc()->ProcInit();
    for (size_t i = 2; i < s.bars.size(); ++i) {
      Bar provisional = s.bars[i];
      // A close 20 percent too high is far beyond the 1.5 percent needed, so it can confirm a
      // swing or move the candidate. The correction has to undo both.
      provisional.close *= 1.2;
      bars.push_back(provisional);
      FillBars(live, bars);
      inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
      bars.back() = s.bars[i];
      FillBars(live, bars);
      // ProcNextData is called again with an unchanged bar count, which here means that the last
      // bar changed.
      inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
    }
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(inc->Line(0)->m_arrData[static_cast<INT_PTR>(i)].nFlag, want[i]) << s.name << " appended, bar " << i;
  }
}

TEST_F(KveOverlays, WorkedValues) {
  // Pivots from a bar of high 12, low 8, close 10.
  CDOPriceBar price;
  FillBars(price, {{9, 12, 8, 10, 1, 1}, {10, 11, 9, 10, 1, 1}});
  auto pivot = MakeSeries(engine, 0, 0x10020, Definition("", 5), &price);
  ASSERT_EQ(pivot->proc()->ProcInit(), 1);
  const double want[] = {10, 12, 8, 14, 6};
  for (int l = 0; l < 5; ++l) EXPECT_DOUBLE_EQ(pivot->Line(l)->m_arrData[1].dValue, want[l]) << "pivot line " << l;
  // Zigzag over 100, 105, 95, 97 at 10 percent.
  FillBars(price, {{0, 0, 0, 100, 0, 0}, {0, 0, 0, 105, 0, 0}, {0, 0, 0, 95, 0, 0}, {0, 0, 0, 97, 0, 0}});
  auto zz = MakeSeries(engine, 0, 0x10027, Definition("", 1), &price);
  ASSERT_EQ(zz->proc()->ProcInit(), 1);
  // 105 stays unconfirmed because the fall to 95 is under 10 percent. Only the first bar and the
  // open end are vertices.
  const int flags[] = {1, 2, 2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(zz->Line(0)->m_arrData[i].nFlag, flags[i]) << "zigzag bar " << i;
  // Default MACD first bars.
  FillBars(price, OracleSeries()[0].bars);
  auto macd = MakeSeries(engine, 0, 0x1000E, Definition("", 5), &price);
  ASSERT_EQ(macd->proc()->ProcInit(), 1);
  EXPECT_EQ(macd->obj->GetExtraID(), 0x1000E);
  // First bar of each line with the default periods, counted from 0: 26 and 12 for the averages,
  // 26 for their difference, and 26 + 9 = 35 for the signal and the last line. The bar before each
  // must still be empty.
  const int firsts[] = {26, 12, 26, 35, 35};
  for (int l = 0; l < 5; ++l) {
    EXPECT_EQ(macd->Line(l)->m_arrData[firsts[l] - 1].nFlag & 1, 0) << "macd line " << l;
    EXPECT_EQ(macd->Line(l)->m_arrData[firsts[l]].nFlag & 1, 1) << "macd line " << l;
  }
}

TEST_F(KveOverlays, ComparisonChartAsPercentOfTheFirstClose) {
  CDOPriceBar a, b;
  // The first bar differs from the others in its seventh value, and the expected line starts at
  // bar 1. The close there, 50, is the base of 100, so 75 gives 150 and 25 gives 50.
  FillBars(a, {{0, 0, 0, 50, 0, 0, 0}, {0, 0, 0, 50, 0, 0}, {0, 0, 0, 75, 0, 0}, {0, 0, 0, 25, 0, 0}});
  FillBars(b, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 3, 0, 0}});
  auto made = MakeSeries(engine, 0, 0x1003F, Definition("", 3), &a);
  // The second series has to be added before ProcInit, which calculates all compared series at
  // once.
  made->refs.Add(&b);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  Expected first(4);
  first.Set(1, 100);
  first.Set(2, 150);
  first.Set(3, 50);
  ExpectLine(made->Line(0), first, 100, "first series");
  // With a first close of 0 no percentage exists. Bars that also close at 0 are drawn at 0, and
  // the close of 3 gets no point.
  Expected second(3);
  second.Set(0, 0);
  second.Set(1, 0);
  ExpectLine(made->Line(1), second, 100, "zero first close");
  // The second series has three bars against four in the first, so its line must be empty at bar
  // 3.
  EXPECT_EQ(made->Line(1)->m_arrData[3].nFlag & 1, 0);
  // No third series was added, so its line is marked to be ignored, while the line in use is not.
  EXPECT_EQ(made->Line(2)->GetFlagStyle()->ignore, 1);
  EXPECT_EQ(made->Line(0)->GetFlagStyle()->ignore, 0);
}

}  // namespace
}  // namespace kvetest
