// Price levels by pixel: the intraday reference lines with pivots and
// DeMark targets, the value labels, the bar marks and the Ichimoku turns;
// and the vertex lookup of the value-axis curves.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SeriesPaintFixture.h"
#include "QNFont.h"

namespace {

using namespace charttest;

// Stands for a bar or level without a value, in the indicator rows as well as in the reference
// values.
constexpr double N = QN_NOVALUE;

// The bars stay between 104 and 106 at one pixel per unit, so the candles keep clear of the rows
// from 60 to 260 where the levels are looked for. A coloured pixel on such a row therefore comes
// from the level and not from a bar.
class Levels : public SeriesPaintFixture {
 protected:
  // Flat bars at 105 of the given period in one pane, one pixel per unit.
  void BuildFlat(QN2::PeriodType period) {
    std::vector<Bar> bars;
    // The bars are stamped a minute apart from 9:00 to 9:19 whatever the period is; the period
    // argument alone makes the series daily or intraday.
    for (int i = 0; i < 20; ++i) bars.push_back({Local(2010, 3, 1, 9, i), 105, 106, 104, 105, 100});
    data_ = AddSeries(bars, period, 1, 0);
    area_ = AddArea(CRect(0, 0, 400, 300));
    price_ = AddChart(area_, MakePriceIndicator(data_));
    Layout();
    Canvas();
  }

  // Pixels of a colour on one row of the plot.
  int Row(int y, COLORREF colour) {
    int n = 0;
    // Adds up exact colour matches, so a caller can ask for a minimum such as 50 pixels and accept
    // a dotted line, while a few stray pixels do not pass.
    for (int x = area_->m_rcPlot.left; x < area_->m_rcPlot.right; ++x) n += At(x, y) == colour;
    return n;
  }
  int Column(int x, COLORREF colour) {
    int n = 0;
    for (int y = area_->m_rcPlot.top; y < area_->m_rcPlot.bottom; ++y) n += At(x, y) == colour;
    return n;
  }
  // The first row from the top with a pixel of the colour in a column range.
  int FirstRow(int left, int right, COLORREF colour) {
    // Rows run in the outer loop, so the first match is the topmost one in the whole picture, not
    // just in the plot. The left bound is included and the right one is not; a colour that is
    // absent gives -1.
    for (int y = 0; y < image_.height(); ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) == colour) return y;
    return -1;
  }
};

TEST_F(Levels, ReferenceLinesOfAnIntradayChart) {
  BuildFlat(QN2::Minute);
  CQNOhlcProp& series = *prop_->GetOhlcProp(0);
  // Previous open 150, high 200, low 100, close 180: pivot 160, R1 220,
  // R2 260, S1 120, S2 60; DeMark (open below close) 140 and 240.
  series.m_vdRefValue[0] = 150, series.m_vdRefValue[1] = 200, series.m_vdRefValue[2] = 100;
  // Pivot (200 + 100 + 180) / 3 = 160; R1 = 2 x 160 - 100 = 220 and S1 = 2 x 160 - 200 = 120; R2
  // and S2 lie the range of 100 above and below the pivot. For DeMark the high counts twice when
  // the open is below the close: (2 x 200 + 100 + 180) / 2 = 340, less the high gives 140, less
  // the low gives 240. Element 10 is the upper limit.
  series.m_vdRefValue[3] = 180, series.m_vdRefValue[10] = 250, series.m_vdRefValue[11] = 0;
  price_->Draw(&dc_, -1);
  const COLORREF first = price_->GetFirstStyleColor();
  EXPECT_GT(Row(Y(250), first), 50) << "the upper limit is on by default";
  EXPECT_EQ(Row(Y(180), first), 0) << "options 204 to 206 are off";

  prop_->SetChartOption(204, 1);
  prop_->SetChartOption(205, 1);
  prop_->SetChartOption(206, 1);
  // A fresh picture, so that the counts below see the second drawing alone.
  Canvas();
  price_->Draw(&dc_, -1);
  Picture("reference_lines.png");
  struct Level {
    double value;
    COLORREF colour;
  };
  // The last close and the upper limit share the first style colour, and the pivot and the upper
  // DeMark target share red, so the row is what tells them apart.
  for (const Level& l : {Level{180, first}, Level{160, RGB(255, 0, 0)}, Level{220, RGB(24, 130, 57)},
                         Level{260, RGB(160, 207, 63)}, Level{120, RGB(108, 26, 0)}, Level{60, RGB(222, 150, 8)},
                         Level{140, RGB(62, 195, 209)}, Level{240, RGB(255, 0, 0)}}) {
    SCOPED_TRACE(l.value);
    EXPECT_GT(Row(Y(l.value), l.colour), 50) << "a dotted line across the chart";
    // The label sits above its line, at the right for the pivots.
    if (l.colour != RGB(255, 0, 0) && l.colour != first) {
      // Shared colours are skipped because FirstRow finds the higher line of the pair: the topmost
      // red belongs to 240, which is 80 rows above the pivot at 160. For the other colours nothing
      // may appear 20 rows or more above the line.
      EXPECT_GT(FirstRow(area_->m_rcPlot.right - 60, area_->m_rcPlot.right, l.colour), Y(l.value) - 20);
    }
  }
  EXPECT_GT(FirstRow(area_->m_rcPlot.left, area_->m_rcPlot.left + 60, first), Y(250) - 20) << "left label";
}

TEST_F(Levels, NoReferenceLinesOnDailyChartsOrWithoutThePreviousBar) {
  // Each pass has one reason of its own for the missing lines: the daily chart has complete
  // reference values, the tick chart lacks the previous open.
  for (bool daily : {true, false}) {
    SCOPED_TRACE(daily);
    // The test body runs twice within one test, so the fixture is rebuilt by hand; otherwise the
    // second pass would add its series and area to those of the first.
    TearDown();
    SetUp();
    BuildFlat(daily ? QN2::Day : QN2::Tick);
    CQNOhlcProp& series = *prop_->GetOhlcProp(0);
    series.m_vdRefValue[0] = daily ? 150 : N;
    series.m_vdRefValue[1] = 200, series.m_vdRefValue[2] = 100, series.m_vdRefValue[3] = 180;
    series.m_vdRefValue[10] = 250;
    prop_->SetChartOption(204, 1);
    price_->Draw(&dc_, -1);
    // The upper limit needs no option on an intraday chart, so its absence here shows that the
    // whole group of lines is suppressed, not just the pivots switched on by option 204.
    EXPECT_EQ(Row(Y(250), price_->GetFirstStyleColor()), 0);
    EXPECT_EQ(Row(Y(160), RGB(255, 0, 0)), 0);
  }
}

TEST_F(Levels, ValueLabelsStackUpFromTheBottomRight) {
  BuildFlat(QN2::Day);
  const COLORREF colours[3] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
  // The second line has no value on its last bar and still gets a label, as the search for blue
  // below requires; the third has no value at all and gets none.
  QN2::Indicator* ind = MakeIndicator("IND", 0, {{1, 2, 3}, {4, 5, N}, {N, N, N}, {7, 8, 9}});
  for (int i = 0; i < 4; ++i) {
    QN2::LineProperty& p = ind->ResultLines()[static_cast<size_t>(i)].Property();
    p.name = i == 3 ? "" : "line";
    p.legend = "L";
    // The fourth line takes the first colour again (3 % 3 = 0), so a search by colour cannot tell
    // those two apart. The check on the distance from the bottom covers it instead.
    p.color = static_cast<int32_t>(colours[i % 3]);
  }
  CQNChart* chart = AddChart(area_, ind);
  prop_->SetChartOption(200, 1);
  // This chart joined the pane after BuildFlat had done the layout and DrawValueLabels is called
  // directly, so it borrows the rectangle that the labels are stacked in.
  chart->m_rectChart = price_->m_rectChart;
  chart->DrawValueLabels(&dc_);
  Picture("value_labels.png");
  const int right = area_->m_rcInner.right, left = right - 120;
  const int red = FirstRow(left, right, colours[0]), blue = FirstRow(left, right, colours[1]);
  ASSERT_GT(red, 0);
  ASSERT_GT(blue, 0);
  EXPECT_LT(red, blue) << "the first result line on top";
  EXPECT_EQ(FirstRow(left, right, colours[2]), -1) << "no value, and no name: no label";
  EXPECT_GT(blue, chart->m_rectChart.bottom - 40) << "no gap for the lines left out";
}

TEST_F(Levels, BarMarksStackAboveTheHigh) {
  BuildFlat(QN2::Day);
  const COLORREF colours[3] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(200, 0, 200)};
  // All three marks want the same place on bar 5. Their order in the list decides the stacking,
  // with the first one closest to the high.
  for (int k = 0; k < 3; ++k) {
    QNBarMark mark;
    mark.m_nShape = 3;
    mark.m_crColor = colours[k];
    mark.m_nHalfSize = 4;
    mark.m_nPosition = 1;
    mark.m_nDataIndex = 5;
    prop_->m_vBarMark.push_back(mark);
  }
  // A copy of a mark that does get drawn, changed in shape, bar and colour, so the shape code is
  // what keeps it off the chart.
  QNBarMark nothing = prop_->m_vBarMark[0];
  nothing.m_nShape = 4;
  nothing.m_nDataIndex = 8;
  nothing.m_crColor = RGB(1, 2, 3);
  prop_->m_vBarMark.push_back(nothing);
  price_->Draw(&dc_, -1);
  Picture("bar_marks.png");
  const int x = X(5);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // The centres lie 4, 16 and 28 rows above the high of 106, and with a half size of 4 the top
    // edges lie 8, 20 and 32 rows above it.
    const int centre = Y(106) - 4 - 12 * k;
    EXPECT_EQ(At(x - 4, centre), colours[k]) << "left edge of the box";
    EXPECT_EQ(At(x, centre - 4), colours[k]) << "top edge";
  }
  EXPECT_EQ(Column(X(8), RGB(1, 2, 3)), 0) << "shape code 4 draws nothing";
}

TEST_F(Levels, IchimokuTurnsWithDimensionLines) {
  BuildFlat(QN2::Day);
  std::vector<double> base(20, 150), x(20, 140);
  for (int i = 10; i < 20; ++i) x[static_cast<size_t>(i)] = 160;
  x[2] = 160;  // above at bar 2, below again at 3, above from bar 10
  // The varying line goes second. The map checked below gets -1 where it rises above the first
  // line at 150 and 1 where it falls back under it.
  CQNChart* chart = AddChart(area_, MakeIndicator(LoadResString(61293), 0, {base, x, base, base, base}));
  chart->m_rectChart = price_->m_rectChart;
  chart->LoadDisplayOptions();
  prop_->m_nProperty82 = 1;
  prop_->m_bProperty85 = TRUE;
  // The turns are computed before they are drawn, and the map is asserted in between, so a wrong
  // picture can be told from a wrong calculation.
  chart->CalcIchimokuTurns();
  ASSERT_EQ(chart->m_mapTurn2, (std::map<int, int>{{2, -1}, {3, 1}, {10, -1}}));
  chart->DrawIchimokuTurns(&dc_);
  Picture("ichimoku_turns.png");
  const COLORREF mark = RGB(128, 128, 255);
  for (int bar : {2, 3, 10}) EXPECT_GT(Column(X(bar), mark), 40) << "dotted vertical line at bar " << bar;
  // From bar 3 to bar 10 (140 pixels, direction -1): a dimension line at
  // the bottom level with arrowheads and the count "7" in blue.
  CQNFont font;
  // The dimension lines are placed in multiples of the status font's height, so the test measures
  // that same font instead of assuming a pixel size.
  font.SetFaceName(prop_->m_fontStatus.m_strFaceName.c_str());
  font.SetPointSize(prop_->m_fontStatus.m_nPointSize);
  font.CreateFont(&dc_);
  CFont* old = dc_.SelectObject(&font);
  TEXTMETRIC tm{};
  dc_.GetTextMetrics(&tm);
  // The local font must be out of the device context before it is destroyed at the end of the
  // test.
  dc_.SelectObject(old);
  // The later turn of a pair picks the level: bars 3 to 10 end in -1 and use the bottom, bars 2 to
  // 3 end in 1 and use the top.
  const int level = chart->m_rectChart.bottom - 3 * tm.tmHeight;
  auto run = [&](int from, int to, int y) {
    int n = 0;
    for (int xx = from; xx < to; ++xx) n += At(xx, y) == mark;
    return n;
  };
  // Twelve pixels are left out at both ends to keep the vertical lines and arrowheads out of the
  // count. With bars 20 pixels apart, 140 - 24 = 116 columns remain, of which a dotted line fills
  // a part.
  EXPECT_GT(run(X(3) + 12, X(10) - 12, level), 20) << "dotted dimension line";
  // The probe is two rows off the line, so the dimension line itself cannot satisfy it.
  EXPECT_EQ(At(X(3) + 7, level - 2), mark) << "left arrowhead";
  EXPECT_EQ(At(X(10) - 7, level + 2), mark) << "right arrowhead";
  int blue = 0;
  // The count is searched in the 30 columns left of bar 10, within one text height above the line.
  for (int yy = level - tm.tmHeight; yy < level; ++yy)
    for (int xx = X(10) - 30; xx < X(10); ++xx) blue += At(xx, yy) == RGB(0, 0, 255);
  EXPECT_GT(blue, 3);
  // Bars 2 and 3 are 20 pixels apart: a line but no arrowheads or count.
  const int topLevel = chart->m_rectChart.top + 3 * tm.tmHeight;
  EXPECT_GT(run(X(2) + 2, X(3) - 1, topLevel), 3);
  EXPECT_NE(At(X(3) - 7, topLevel + 2), mark);
  // Property 85 off: nothing.
  Canvas();
  // The turns are still in the map; the property alone stops the drawing.
  prop_->m_bProperty85 = FALSE;
  chart->DrawIchimokuTurns(&dc_);
  EXPECT_EQ(Column(X(10), mark), 0);
}

TEST_F(Levels, CurveVertexLookup) {
  BuildFlat(QN2::Day);
  // An x range as wide as the plot gives one pixel per unit across as well, so distances in the
  // lookups are the same in values and in pixels.
  prop_->m_dXValueMin = 0, prop_->m_dXValueMax = area_->m_rcPlot.Width();
  price_->m_rectChart = area_->m_rcPlot;
  // Rows at x = volume, y = price (one pixel per unit).
  prop_->m_vvDerivedData = {{0, 0, 100, 10}, {0, 1, 110, 50}, {0, 2, 120, 90}, {0, 3, 130, 130}, {0, 4, 140, 170},
                            {0, 5, 150, 210}, {0, 6, 160, 250}};
  CQNOhlcProp& series = *prop_->GetOhlcProp(0);
  // Row 5 still answers below with a count of 5, so the count is the index of the first row that
  // can be hit.
  series.m_mapStepCount[18] = 5;
  auto px = [&](double v) { return price_->GetXPosWithXValue(v); };
  auto py = [&](double v) { return price_->GetYPosWithValue(v, 0); };
  // Row 5 is at (210, 150) and row 6 at (250, 160), so the point is the middle of the segment
  // between them. A segment is reported by the row it ends in.
  EXPECT_EQ(price_->HitTestCurveVertex(18, px(230), py(155)), 6) << "on the segment into row 6";
  EXPECT_EQ(price_->HitTestCurveVertex(18, px(210), py(150)), 5) << "on the end grip of row 5";
  // This is the middle between row 1 at (50, 110) and row 2 at (90, 120). It would answer 2, as it
  // does once the count is 0.
  EXPECT_EQ(price_->HitTestCurveVertex(18, px(70), py(115)), -1) << "rows below the step count never answer";
  series.m_mapStepCount[18] = 0;
  EXPECT_EQ(price_->HitTestCurveVertex(18, px(70), py(115)), 2);
  // An empty x range leaves no scale to place the rows by, so the point that gave 6 before finds
  // nothing.
  prop_->m_dXValueMax = prop_->m_dXValueMin;
  EXPECT_EQ(price_->HitTestCurveVertex(18, px(230), py(155)), -1);
}

}  // namespace
