// The regression line and channels, the Tirone levels and the quadrant
// lines: fits against a plain least-squares reference, channel widths,
// levels per method, the empty-range and bad-input answers, and a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "QNChartUtil.h"
#include "QNToolRegression.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"
#include "qntest/PicturePath.h"

namespace {

using tooltest::ToolFixture;
// Marks a bar without a value. It is compared with ==, so it has to be stored as it is and not be
// the result of a calculation.
constexpr double kNo = QN_NOVALUE;

// A plain least-squares fit over the present (k, y) pairs, k = 1 .. N.
struct Reference {
  double a = 0, b = 0, sd = 0, se = 0, raff = 0;
  int n = 0;
  bool valid = false;
};
// Missing bars are dropped but the others keep their position: {kNo, 12, 9} gives the points (2,
// 12) and (3, 9). For {3, 9}, det = 2 * 5 - 3 * 3 = 1, b = (2 * 21 - 3 * 12) / 1 = 6 and a = (12 -
// 6 * 3) / 2 = -3, so the line passes through 3 and 9. With fewer than two points, n is set and
// valid stays false.
Reference Plain(const std::vector<double>& y) {
  std::vector<std::pair<double, double>> pts;
  for (size_t i = 0; i < y.size(); ++i)
    if (y[i] != kNo) pts.emplace_back(static_cast<double>(i + 1), y[i]);
  Reference r;
  r.n = static_cast<int>(pts.size());
  if (pts.size() < 2) return r;
  double sk = 0, sy = 0, skk = 0, sky = 0;
  for (auto [k, v] : pts) sk += k, sy += v, skk += k * k, sky += k * v;
  const double n = static_cast<double>(pts.size());
  const double det = n * skk - sk * sk;
  if (det == 0) return r;
  r.valid = true;
  r.b = (n * sky - sk * sy) / det;
  r.a = (sy - r.b * sk) / n;
  const double mean = sy / n;
  double dd = 0, ee = 0;
  for (auto [k, v] : pts) {
    // dd sums the squares around the mean and ee those around the line. Both are divided by n
    // further down, not by n - 1 or n - 2, and the code under test must use the same divisor.
    dd += (v - mean) * (v - mean);
    const double res = v - (r.a + r.b * k);
    ee += res * res;
    r.raff = std::max(r.raff, std::fabs(res));
  }
  r.sd = std::sqrt(dd / n);
  r.se = std::sqrt(ee / n);
  return r;
}

TEST(RegressionFit, MatchesPlainLeastSquares) {
  struct Case {
    const char* name;
    std::vector<double> y;
  } cases[] = {
      {"exact line", {5, 8, 11, 14, 17}},
      {"noisy", {10, 12, 9, 15, 14, 18, 16, 21}},
      {"missing first", {kNo, 12, 9, 15, 14, 18}},
      {"missing middle", {10, 12, kNo, kNo, 14, 18, 16}},
      {"missing last", {10, 12, 9, 15, kNo}},
      {"flat", {7, 7, 7, 7}},
      {"two bars", {3, 9}},
      {"one value among missing", {kNo, 4, kNo}},
      {"one bar", {4}},
      {"all missing", {kNo, kNo, kNo}},
      {"falling", {30, 25, 27, 20, 18, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qntool::LinearFit f = qntool::FitValues(c.y);
    const Reference r = Plain(c.y);
    // count includes the missing bars and present does not: {10, 12, kNo, kNo, 14, 18, 16} has 7
    // and 5.
    EXPECT_EQ(f.count, static_cast<int>(c.y.size()));
    EXPECT_EQ(f.present, r.n);
    ASSERT_EQ(f.valid, r.valid);
    // Without a valid fit, the numbers below have no reference to be compared with.
    if (!r.valid) continue;
    EXPECT_NEAR(f.a, r.a, 1e-9);
    EXPECT_NEAR(f.b, r.b, 1e-9);
    EXPECT_NEAR(f.stdDev, r.sd, 1e-9);
    EXPECT_NEAR(f.stdErr, r.se, 1e-9);
    // The Raff width starts from the first bar only when it has a value.
    const double start = c.y[0] == kNo ? 0.0 : std::fabs(r.a + r.b - c.y[0]);
    // When bar 1 has a value, start is its residual and already part of r.raff; when it is
    // missing, start is 0. Either way the largest residual decides.
    EXPECT_NEAR(f.raff, std::max(start, r.raff), 1e-9);
    // The last position is counted with the gaps: in "missing last" the line is still evaluated at
    // 5, although bar 5 has no value.
    EXPECT_NEAR(f.Last(), r.a + r.b * static_cast<double>(c.y.size()), 1e-9) << "the right end at position N";
  }
}

TEST(RegressionFit, RaffWidthCoversHighsAndLows) {
  // These closes lie exactly on 9 + k, so the line is 13 at bar 4, where the low is 4, and 12 at
  // bar 3, where the high is 20.
  const std::vector<double> close = {10, 11, 12, 13, 14};
  const std::vector<double> high = {12, 13, 20, 15, kNo}, low = {8, 9, 10, 4, 12};
  const qntool::LinearFit f = qntool::FitValues(close);
  const double w = qntool::RaffWidthHighLow(f, high, low, 0);
  EXPECT_NEAR(w, 9.0, 1e-9) << "the low of bar 4 lies 9 below the line (the high of bar 3: 8 above)";
  for (size_t i = 0; i < high.size(); ++i) {
    // The missing high of bar 5 is no price and must stay out of the comparison.
    if (high[i] != kNo) {
      EXPECT_LE(high[i], f.At(static_cast<int>(i) + 1) + w + 1e-9);
    }
    EXPECT_GE(low[i], f.At(static_cast<int>(i) + 1) - w - 1e-9);
  }
}

class RegressionTools : public ToolFixture {
 protected:
  std::vector<double>& Line(int i) { return price_->m_pIndicator->ResultLines()[static_cast<size_t>(i)].ResultVector(); }
  // Copies the bars from and to inclusive, so 5 to 20 gives 16 values. Despite the name, line can
  // pick another series.
  std::vector<double> Closes(int from, int to, int line = 3) {
    return std::vector<double>(Line(line).begin() + from, Line(line).begin() + to + 1);
  }
};

TEST_F(RegressionTools, LineFollowsTheCloseFitAndAnchorOrder) {
  // The value 100 just places the clicks: the line drawn takes its heights from the fit, not from
  // the anchors.
  auto* t = static_cast<CQNToolLinearRegression*>(Drawn(131, 5, 100, 20, 100));
  ASSERT_TRUE(t);
  const Reference r = Plain(Closes(5, 20));
  EXPECT_EQ(t->m_nValidCount, 16);
  // Bar 5 is position 1 of the fit and bar 20 position 16, hence a + b on the left and a + b * 16
  // on the right.
  EXPECT_EQ(t->m_ptStart, CPoint(SlotX(5), PriceY(r.a + r.b)));
  EXPECT_EQ(t->m_ptEnd, CPoint(SlotX(20), PriceY(r.a + r.b * 16)));
  EXPECT_EQ(t->HitTest(t->m_ptStart), 1);
  EXPECT_EQ(t->HitTest(t->m_ptEnd), 3);
  const CPoint mid((t->m_ptStart.x + t->m_ptEnd.x) / 2, (t->m_ptStart.y + t->m_ptEnd.y) / 2);
  EXPECT_EQ(t->HitTest(mid), 4);
  EXPECT_EQ(t->HitTest(CPoint(mid.x, mid.y + 20)), 0);
  // Kept for comparison with the tool drawn from right to left below.
  const CPoint left = t->m_ptDrawLeft, right = t->m_ptDrawRight;
  // Swapped anchors: the same line; the start end takes the rightmost fit.
  auto* u = static_cast<CQNToolLinearRegression*>(Drawn(131, 20, 100, 5, 100));
  ASSERT_TRUE(u);
  EXPECT_EQ(u->m_ptDrawLeft, left);
  EXPECT_EQ(u->m_ptDrawRight, right);
  // This start anchor is at bar 20, so it gets the height of position 16 although it is the first
  // click.
  EXPECT_EQ(u->m_ptStart.y, PriceY(r.a + r.b * 16));
  // The first entry of the value list fits the opens.
  t->m_nValueIndex = 0;
  Repaint();
  const Reference o = Plain(Closes(5, 20, 0));
  EXPECT_EQ(t->m_ptStart.y, PriceY(o.a + o.b));
  // Extensions reach the plot edges.
  t->m_bIsLeftExtend = t->m_bIsRightExtend = TRUE;
  Repaint();
  EXPECT_EQ(t->m_ptDrawLeft.x, area_->m_rcPlot.left);
  EXPECT_EQ(t->m_ptDrawRight.x, area_->m_rcPlot.right);
}

TEST_F(RegressionTools, MissingValuesStayOutOfTheSums) {
  // Three of the 16 bars lose their close, which leaves 13. Bar 5 is one of them, yet the line
  // still begins there, because positions are counted from the anchor and not from the first
  // value.
  for (int i : {5, 6, 11}) Line(3)[static_cast<size_t>(i)] = kNo;
  auto* t = static_cast<CQNToolLinearRegression*>(Drawn(131, 5, 100, 20, 100));
  ASSERT_TRUE(t);
  const Reference r = Plain(Closes(5, 20));
  EXPECT_EQ(t->m_nValidCount, 13);
  EXPECT_EQ(t->m_ptStart.y, PriceY(r.a + r.b));
  EXPECT_EQ(t->m_ptEnd.y, PriceY(r.a + r.b * 16));
  auto* c = static_cast<CQNToolRegressionChannel*>(Drawn(134, 5, 100, 20, 100));
  ASSERT_TRUE(c);
  // The lines lie two standard errors from the fit, measured at the first and at the sixteenth
  // position.
  EXPECT_EQ(c->m_ptUpperLeft.y, PriceY(r.a + r.b + 2 * r.se));
  EXPECT_EQ(c->m_ptLowerRight.y, PriceY(r.a + r.b * 16 - 2 * r.se));
}

TEST_F(RegressionTools, ChannelWidths) {
  const Reference r = Plain(Closes(8, 18));
  // Heights of the fit at both ends: bars 8 to 18 are 11 positions.
  const double p = r.a + r.b, q = r.a + r.b * 11;
  std::vector<double> high = Closes(8, 18, 1), low = Closes(8, 18, 2);
  qntool::LinearFit f = qntool::FitValues(Closes(8, 18));
  // The width starts from the distance of the first close to the line and is then widened by the
  // highs and lows.
  const double raff = qntool::RaffWidthHighLow(f, high, low, std::fabs(f.First() - Closes(8, 18)[0]));
  // 132 uses the Raff width, 133 twice the standard deviation, 134 twice the standard error. The
  // test sets no factor, so the 2 is what the tools start with.
  struct Case {
    int type;
    double width;
  } cases[] = {{132, raff}, {133, 2 * r.sd}, {134, 2 * r.se}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    auto* c = static_cast<CQNToolRegressionChannel*>(Drawn(k.type, 8, 100, 18, 100));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->m_ptCenterLeft, CPoint(SlotX(8), PriceY(p)));
    EXPECT_EQ(c->m_ptUpperLeft, CPoint(SlotX(8), PriceY(p + k.width)));
    EXPECT_EQ(c->m_ptUpperRight, CPoint(SlotX(18), PriceY(q + k.width)));
    EXPECT_EQ(c->m_ptLowerRight, CPoint(SlotX(18), PriceY(q - k.width)));
    EXPECT_EQ(c->HitTest(CPoint((c->m_ptUpperLeft.x + c->m_ptUpperRight.x) / 2, (c->m_ptUpperLeft.y + c->m_ptUpperRight.y) / 2)), 4);
    Delete(c);
  }
  // The Raff channel encloses every high and low of the range.
  for (int k = 0; k < 11; ++k) {
    EXPECT_LE(high[static_cast<size_t>(k)], f.At(k + 1) + raff + 1e-9);
    EXPECT_GE(low[static_cast<size_t>(k)], f.At(k + 1) - raff - 1e-9);
  }
}

TEST_F(RegressionTools, StdDevWiderThanStdErrOnARisingSeries) {
  // A steep trend with a ripple of 0 to 2. The deviation from the mean contains the whole trend,
  // the error around the line just the ripple, so channel 133 has to be the wider one.
  for (int i = 0; i < 30; ++i) Line(3)[static_cast<size_t>(i)] = 100 + 3 * i + (i % 3);
  auto* d = static_cast<CQNToolRegressionChannel*>(Drawn(133, 2, 100, 25, 100));
  auto* e = static_cast<CQNToolRegressionChannel*>(Drawn(134, 2, 100, 25, 100));
  ASSERT_TRUE(d && e);
  // Screen y grows downwards, so lower minus upper is the positive width.
  EXPECT_GT(d->m_ptLowerLeft.y - d->m_ptUpperLeft.y, e->m_ptLowerLeft.y - e->m_ptUpperLeft.y);
}

TEST_F(RegressionTools, EmptyOneBarAndBadRanges) {
  // Every close of the range missing: guide lines, hit 1 and 3 on them.
  for (int i = 10; i <= 14; ++i) Line(3)[static_cast<size_t>(i)] = kNo;
  auto* t = static_cast<CQNToolLinearRegression*>(Drawn(131, 10, 100, 14, 100));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->m_nValidCount, 0);
  EXPECT_TRUE(Ink(SlotX(10), area_->m_rcPlot.top + 5));
  EXPECT_EQ(t->HitTest(CPoint(SlotX(10), area_->m_rcPlot.top + 5)), 1);
  // One pixel beside the guide line still answers as the end anchor.
  EXPECT_EQ(t->HitTest(CPoint(SlotX(14) + 1, area_->m_rcPlot.bottom - 5)), 3);
  // One bar with two values: kept, but nothing drawn.
  CQNToolBase* one = Drawn(133, 3, 100, 3, 150);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->ReDraw(&dc_, 0), 0);
  EXPECT_FALSE(Drawn(131, 3, 100, 3, 100)) << "one bar and one value: discarded";
  // Anchors beyond the last bar: the fit of the bars that exist.
  auto* far = static_cast<CQNToolLinearRegression*>(Drawn(131, 20, 100, 33, 100));
  ASSERT_TRUE(far);
  const Reference r = Plain(Closes(20, 29));
  EXPECT_EQ(far->m_ptEnd, CPoint(SlotX(33), PriceY(r.a + r.b * 10)));
  // A value line outside the indicator's lines draws nothing.
  far->m_nValueIndex = 7;
  EXPECT_EQ(far->ReDraw(&dc_, 0), 0);
  far->m_nValueIndex = -1;
  EXPECT_EQ(far->ReDraw(&dc_, 0), 0);
  // Clicks left of the data and a chart without series: no crash.
  for (int type : {131, 132, 133, 134, 135, 136}) {
    CQNToolBase* left = Place(Make(type), CPoint(area_->m_rcPlot.left - 30, 100), CPoint(area_->m_rcPlot.left - 5, 150));
    if (left) left->ReDraw(&dc_, 0);
  }
}

// ---- levels ----

TEST_F(RegressionTools, TironeLevelsPerMethod) {
  const int lo = 6, hi = 17;
  double high = -1e9, low = 1e9;
  // In the starting method, the range runs over all four lines of the bars, so opens and closes
  // count as well.
  for (int i = lo; i <= hi; ++i)
    for (int l = 0; l < 4; ++l) high = std::max(high, Line(l)[static_cast<size_t>(i)]), low = std::min(low, Line(l)[static_cast<size_t>(i)]);
  // The right bar is clicked first; the left and right edges must come out in order all the same.
  auto* t = static_cast<CQNToolTironeLevels*>(Drawn(135, hi, 100, lo, 100));
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->m_bNoLevels);
  EXPECT_EQ(t->m_nLeftX, SlotX(lo));
  EXPECT_EQ(t->m_nRightX, SlotX(hi));
  // With a high of 120 and a low of 90, m is 10 and the levels are 110, 105 and 100.
  const double m = (high - low) / 3;
  EXPECT_EQ(t->m_rcLevel[0].top, PriceY(high - m));
  EXPECT_EQ(t->m_rcLevel[1].top, PriceY(high - (high - low) / 2));
  EXPECT_EQ(t->m_rcLevel[2].top, PriceY(low + m));
  EXPECT_EQ(t->m_nMiddleY, t->m_rcLevel[1].top);
  EXPECT_EQ(t->HitTest(CPoint(t->m_nLeftX, t->m_nMiddleY)), 1);
  EXPECT_EQ(t->HitTest(CPoint(t->m_nRightX, t->m_nMiddleY)), 3);
  EXPECT_EQ(t->HitTest(CPoint((t->m_nLeftX + t->m_nRightX) / 2, t->m_rcLevel[0].top)), 4);
  // Mean method: high and low lines, the last close; a missing last close
  // takes the one before.
  Line(3)[hi] = kNo;
  t->m_nCalcuIndex = 1;
  Repaint();
  double h = -1e9, l = 1e9;
  for (int i = lo; i <= hi; ++i) h = std::max(h, Line(1)[static_cast<size_t>(i)]), l = std::min(l, Line(2)[static_cast<size_t>(i)]);
  // With h = 120, l = 90 and a last close of 105, am is 105 and range 30, so the five levels are
  // 135, 120, 105, 90 and 75. The close comes from bar hi - 1, as that of hi has just been
  // removed.
  const double am = (h + l + Line(3)[hi - 1]) / 3, range = h - l;
  const double want[5] = {am + range, 2 * am - l, am, 2 * am - h, am - range};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t->m_rcLevel[i].top, PriceY(want[i])) << i;
  EXPECT_EQ(t->m_nMiddleY, PriceY(am));
  EXPECT_EQ(t->HitTest(CPoint((t->m_nLeftX + t->m_nRightX) / 2, t->m_rcLevel[4].top)), 4);
  t->m_nCalcuIndex = 0;
  // There is no repaint after the switch, so the rectangles are still those of the mean method;
  // HitTest has to go by the method and leave out the fifth level.
  EXPECT_EQ(t->HitTest(CPoint((t->m_nLeftX + t->m_nRightX) / 2, t->m_rcLevel[4].top)), 0) << "the hit follows the method";
}

TEST_F(RegressionTools, TironeMeanLineOutsideTheIndicatorDrawsNothing) {
  QN2::Indicator* osc = MakeIndicator("Osc", data_->GetId(), {std::vector<double>(30, 50.0)});
  CQNChart* chart = AddChart(area_, osc);
  // A fixed scale of 0 to 100 gives the constant 50 a definite height on the new chart.
  chart->m_dMinValue = 0, chart->m_dMaxValue = 100;
  CQNToolBase* t = Create(135, chart);
  t->m_bIsMagnet = FALSE;
  t->m_nCalcuIndex = 1;  // the second line of a one-line indicator
  ASSERT_TRUE(Place(t, Pt(4, 100), Pt(12, 100)));
  auto* tl = static_cast<CQNToolTironeLevels*>(t);
  // ReDraw still answers 1 here; it is the left edges of -1 that mark the levels as not placed.
  EXPECT_EQ(tl->ReDraw(&dc_, 0), 1);
  for (const CRect& r : tl->m_rcLevel) EXPECT_EQ(r.left, -1);
  t->m_nCalcuIndex = 0;
  tl->ReDraw(&dc_, 0);
  EXPECT_EQ(tl->m_rcLevel[1].top, chart->GetYPosWithValue(50, 0)) << "midpoint of a flat line";
  // High and low are both 50, so a third of the range is 0 and the outer levels meet.
  EXPECT_EQ(tl->m_rcLevel[0].top, tl->m_rcLevel[2].top) << "a flat range: the levels coincide";
}

TEST_F(RegressionTools, QuadrantLevelsAndGrips) {
  const int lo = 3, hi = 22;
  double high = -1e9, low = 1e9;
  for (int i = lo; i <= hi; ++i)
    for (int l = 0; l < 4; ++l) high = std::max(high, Line(l)[static_cast<size_t>(i)]), low = std::min(low, Line(l)[static_cast<size_t>(i)]);
  auto* t = static_cast<CQNToolQuadrantLines*>(Drawn(136, hi, 100, lo, 100));
  ASSERT_TRUE(t);
  // With a high of 120 and a low of 80, q is 10. The array order is upper quarter 110, high 120,
  // lower quarter 90, low 80; the middle line at 100 is not in it but carries the two grips.
  const double q = (high - low) / 4;
  EXPECT_EQ(t->m_nLevelY[0], PriceY(high - q));
  EXPECT_EQ(t->m_nLevelY[1], PriceY(high));
  EXPECT_EQ(t->m_nLevelY[2], PriceY(low + q));
  EXPECT_EQ(t->m_nLevelY[3], PriceY(low));
  EXPECT_EQ(t->m_ptStart, CPoint(SlotX(lo), PriceY(high - 2 * q))) << "left grip on the middle line";
  EXPECT_EQ(t->m_ptEnd, CPoint(SlotX(hi), PriceY(high - 2 * q)));
  EXPECT_EQ(t->HitTest(t->m_ptStart), 1);
  EXPECT_EQ(t->HitTest(t->m_ptEnd), 3);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(10), t->m_nLevelY[3])), 4);
  // Ten pixels right of the last bar is a miss until the right extension takes the lines to the
  // plot edge.
  EXPECT_EQ(t->HitTest(CPoint(SlotX(hi) + 10, t->m_nLevelY[3])), 0);
  t->m_bIsRightExtend = TRUE;
  Repaint();
  EXPECT_EQ(t->m_nLineRight, area_->m_rcPlot.right);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(hi) + 10, t->m_nLevelY[3])), 4);
  // A range beyond the data: guide lines only.
  auto* empty = static_cast<CQNToolQuadrantLines*>(Drawn(136, 31, 100, 34, 100));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->m_bNoLevels);
  EXPECT_EQ(empty->HitTest(CPoint(SlotX(31), area_->m_rcPlot.top + 10)), 1);
}

TEST_F(RegressionTools, PropertyWindows) {
  CQNToolBase* t = Drawn(133, 5, 100, 20, 100);
  ASSERT_TRUE(t);
  // The callback plays the user: it checks what the tool offers, then writes new choices into the
  // same map, which the tool must take over as numbers once ShowProperty returns.
  owner_->onProperty = [&] {
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PROPTYPE"], "2");
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PARAMTYPE"], "1");
    std::string list;  // open, high, low, close in the resource's Shift-JIS
    // Each name is followed by a comma, the last one too, and the order is that of the value
    // index.
    for (UINT id : {61116u, 61117u, 61118u, 61119u}) list += LoadResString(id) + ",";
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_VALUELIST"], list);
    prop_->m_mapParam["TRENDLINE_VALUEINDEX"] = "1";
    prop_->m_mapParam["TRENDLINE_CALCUPARAM"] = "3";
  };
  EXPECT_TRUE(t->ShowProperty());
  EXPECT_EQ(t->m_nValueIndex, 1);
  EXPECT_DOUBLE_EQ(t->m_dCalcuParam, 3.0);
  CQNToolBase* tl = Drawn(135, 5, 100, 20, 100);
  owner_->onProperty = [&] {
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PARAMTYPE"], "2");
    prop_->m_mapParam["TRENDLINE_CALCUINDEX"] = "1";
  };
  EXPECT_TRUE(tl->ShowProperty());
  EXPECT_EQ(tl->m_nCalcuIndex, 1);
  // An answer of 0 from the owner must come back as FALSE from ShowProperty.
  owner_->answer = 0;
  EXPECT_FALSE(tl->ShowProperty());
}

TEST_F(RegressionTools, Picture) {
  Background(true);
  CQNToolBase* line = Drawn(131, 1, 100, 9, 100);
  CQNToolBase* raff = Drawn(132, 10, 100, 19, 100);
  CQNToolBase* sd = Drawn(133, 20, 100, 29, 100);
  CQNToolBase* tl = Drawn(135, 2, 100, 12, 100);
  CQNToolBase* qd = Drawn(136, 16, 100, 26, 100);
  // The checks end here; the saved picture is for the eye.
  ASSERT_TRUE(line && raff && sd && tl && qd);
  tl->m_nCalcuIndex = 1;
  line->m_bIsShowPointData = TRUE;
  Select(raff);
  Repaint();
  Save(qntest::PicturePath("chartwnd_regression_tools.png").toUtf8().constData());
}

}  // namespace
