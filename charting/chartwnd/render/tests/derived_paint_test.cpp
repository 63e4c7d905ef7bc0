// Derived-style painters by pixel, in both forms: point and figure marks
// and rectangles, kagi thick and thin parts, renko bricks side by side and
// as trend-chart strips, new-price lines with the turn tag, swing legs and
// the line chart's colour change at a broken turning point.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SeriesPaintFixture.h"

namespace {

using namespace charttest;

class DerivedPaint : public SeriesPaintFixture {
 protected:
  // Bars whose open, high, low and close are all the given closes.
  void BuildCloses(const std::vector<double>& closes, int style, bool derivedMode) {
    std::vector<std::vector<double>> bars;
    for (double c : closes) bars.push_back({c, c, c, c});
    Build(bars, style);
    series_ = prop_->GetOhlcProp(0);
    prop_->m_bMainChartOnly = derivedMode;
  }

  void Ready() {
    Layout();
    Canvas();
    dc_.SetBkMode(TRANSPARENT);
  }

  // A y scale of `pixels` per price unit from `low` at the plot's bottom.
  void Zoom(double low, double pixels) {
    price_->m_dMinValue = low;
    price_->m_dMaxValue = low + area_->m_rcPlot.Height() / pixels;
  }
  const std::vector<double>& Row(size_t j) const { return prop_->m_vvDerivedData[j]; }
  int RecordX(size_t j) const {
    return static_cast<int>(area_->GetXPosWithIndex(static_cast<int>(j), prop_->GetVisibleDataCount()));
  }

  // New-price lines of two-line reversals with the right axis shown,
  // falling down to the last price 50; the turn price is 70, the top of the
  // line two back.
  void FallingNewPrice() {
    prop_->m_bRightYAxisShow = TRUE;
    prop_->m_nYAxisLabelWidth = 60;
    BuildCloses({100, 90, 110, 105, 80, 70, 60, 50}, 12, true);
    series_->m_mapStepCount[12] = 2;
    Ready();
    ASSERT_GE(price_->m_nTurnIndex, 0);
    ASSERT_NE(price_->m_dTurnPrice, QN_NOVALUE);
  }

  CQNOhlcProp* series_ = nullptr;
};

TEST_F(DerivedPaint, PointAndFigureMarksAndRectangles) {
  BuildCloses({110, 113, 116, 112, 109, 113}, 14, true);
  series_->m_mapCalcuParam[14] = 1;
  series_->m_mapStepCount[14] = 3;
  Ready();
  Zoom(100, 10);
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 3u);
  price_->Draw(&dc_, -1);
  Picture("derived_pnf.png");
  ASSERT_EQ(price_->m_avrcBar.size(), 1u);
  ASSERT_EQ(price_->m_avrcBar[0].size(), 3u);
  // Column 0: six X boxes from 110 to 116; column 1: seven O boxes from the
  // low 109, drawn one box lower, 108 to 115.
  const CRect& rising = price_->m_avrcBar[0][0];
  EXPECT_EQ(rising.top, Y(116));
  EXPECT_EQ(rising.bottom, Y(110));
  const CRect& falling = price_->m_avrcBar[0][1];
  EXPECT_EQ(falling.top, Y(115));
  EXPECT_EQ(falling.bottom, Y(108));
  const int half = static_cast<int>(prop_->m_dOneBarWidth / 2);
  EXPECT_EQ(rising.left, RecordX(0) - half);
  EXPECT_EQ(At(RecordX(0), Y(112.5)), price_->GetOhlcColor(90)) << "the crossing of an X";
  EXPECT_GT(Count(falling, price_->GetOhlcColor(91)), 20) << "O marks";
}

TEST_F(DerivedPaint, KagiTurnsThinBelowThePreviousLow) {
  // Lines: up 100-110, down 104-110, up 104-112, down 95-112; the last one
  // breaks the low 104 of the line before: thick above it, thin below.
  BuildCloses({100, 110, 107, 104, 112, 95}, 10, true);
  series_->m_mapCalcuParam[10] = 2;
  Ready();
  Zoom(90, 10);
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 4u);
  price_->Draw(&dc_, -1);
  Picture("derived_kagi.png");
  const COLORREF thick = price_->GetOhlcColor(110), thin = price_->GetOhlcColor(111);
  ASSERT_NE(thick, thin);
  const int x = RecordX(3);
  EXPECT_EQ(At(x, Y(108)), thick);
  EXPECT_EQ(At(x, Y(100)), thin);
  EXPECT_EQ(At(RecordX(1), Y(106)), thick) << "a fall above the previous low stays thick";
  EXPECT_EQ(At((RecordX(2) + RecordX(3)) / 2, Y(112)), thick) << "the shoulder to the line before";
}

TEST_F(DerivedPaint, RenkoBricksTouchAndStartAtPixelOne) {
  BuildCloses({100, 103, 101, 100}, 11, true);
  series_->m_mapCalcuParam[11] = 1;
  Ready();
  Zoom(95, 10);
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 5u) << "three up bricks, two down";
  price_->Draw(&dc_, -1);
  Picture("derived_renko.png");
  const std::vector<CRect>& rects = price_->m_avrcBar[0];
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(rects[0].left, 1);
  for (size_t j = 1; j < rects.size(); ++j) EXPECT_EQ(rects[j].left, rects[j - 1].right + 1) << j;
  EXPECT_EQ(rects[1].top, Y(102));
  EXPECT_EQ(rects[1].bottom, Y(101));
  const CRect& up = rects[2];
  EXPECT_EQ(At(up.left + up.Width() / 2, up.top + 1), price_->GetOhlcColor(121)) << "up fill";
  EXPECT_EQ(At(up.left + up.Width() / 2, up.top), price_->GetOhlcColor(120)) << "up outline";
  const CRect& down = rects[3];
  EXPECT_EQ(At(down.left + down.Width() / 2, down.top + 1), price_->GetOhlcColor(123)) << "down fill";
}

TEST_F(DerivedPaint, RenkoTrendChartStripsAndBand) {
  // A time-based chart with renko as its trend style: three up bricks made
  // by bar 1 share its x.
  BuildCloses({100, 103, 103, 103, 103}, 0, false);
  series_->m_nTrendType = 11;
  series_->m_mapCalcuParam[11] = 1;
  Ready();
  Zoom(95, 10);
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 3u);
  price_->Draw(&dc_, -1);
  Picture("derived_renko_trend.png");
  // The candles drawn after the overlay keep their own rectangles; the
  // overlay's are those of its own paint.
  price_->DrawRenkoOverlay(&dc_, series_);
  const std::vector<CRect>& rects = price_->m_avrcBar[0];
  ASSERT_EQ(rects.size(), 3u);
  const int right = static_cast<int>(std::floor(X(1) + prop_->m_dOneBarWidth / 2));
  EXPECT_EQ(rects[0], CRect(1, Y(101), right, Y(100)));
  EXPECT_EQ(rects[1].Width(), 1) << "a one-pixel strip at the first brick's right edge";
  EXPECT_EQ(rects[1].left, right);
  // The direction band at the foot of the chart: up bricks fill 121.
  const int band = price_->m_rectChart.bottom - 5;
  EXPECT_EQ(At(right / 2, band), price_->GetOhlcColor(121));
  Canvas();
  price_->m_pIndicator->SetMiscProp("INDI_TRENDCHARTUPDOWNPAINT", "0");
  price_->Draw(&dc_, -1);
  EXPECT_NE(At(right / 2, band), price_->GetOhlcColor(121));
}

TEST_F(DerivedPaint, NewPriceLinesAndTurnTag) {
  ASSERT_NO_FATAL_FAILURE(FallingNewPrice());
  ASSERT_GE(prop_->m_vvDerivedData.size(), 4u);
  price_->SetOhlcColor(132, static_cast<int>(RGB(0, 0, 100)));  // dark tag colour of a falling last line
  price_->SetOhlcColor(130, static_cast<int>(RGB(255, 255, 160)));
  price_->Draw(&dc_, -1);
  Picture("derived_newprice.png");
  EXPECT_EQ(price_->m_avrcBar[0].size(), prop_->m_vvDerivedData.size());
  // The last line falls: the tag takes colour 130 (light), black text.
  const int y = Y(price_->m_dTurnPrice), left = area_->m_rcPlot.right + 7;
  EXPECT_EQ(At(left + 1, y), RGB(255, 255, 160));
  int black = 0;
  for (int x = left; x < left + 40; ++x)
    for (int yy = y - 6; yy <= y + 6; ++yy) black += At(x, yy) == RGB(0, 0, 0);
  EXPECT_GT(black, 3);
}

// The turn tag close to the last price: the last price's label, drawn
// after the tag, would hide it; the tag moves to the side of the label its
// price lies on, so both are read whole, and the dotted line still marks
// the turn price.
TEST_F(DerivedPaint, TheTurnTagKeepsClearOfTheLastPriceLabel) {
  // The last price 50 and the turn price 70: at half a pixel a unit, 10
  // pixels apart, closer than a label's height.
  ASSERT_NO_FATAL_FAILURE(FallingNewPrice());
  Zoom(0, 0.5);
  // The last line falls: the tag takes colour 130, the last price's label
  // the falling colour 132.
  const COLORREF tag = RGB(255, 255, 160), label = RGB(0, 200, 255);
  price_->SetOhlcColor(130, static_cast<int>(tag));
  price_->SetOhlcColor(132, static_cast<int>(label));
  const CQNMainProp::PriceLabel last = [&] {
    CDC probe;
    QImage scratch(10, 10, QImage::Format_RGB32);
    probe.AttachImage(&scratch);
    CQNMainProp::PriceLabel l = prop_->PriceLastValueLabel(&probe, price_);
    probe.AttachImage(nullptr);
    return l;
  }();
  ASSERT_FALSE(last.text.empty()) << "the last price's label";
  const int turnY = Y(price_->m_dTurnPrice), lastY = (last.box.top + last.box.bottom) / 2;
  ASSERT_LT(std::abs(turnY - lastY), last.box.Height()) << "the two would overlap where they stand";
  price_->Draw(&dc_, -1);
  prop_->DrawLastValueLabels(&dc_);
  Picture("derived_turn_tag_clear.png");
  const int column = area_->m_rcPlot.right + 8;
  int tagRows = 0, labelRows = 0, firstTag = 0, firstLabel = 0;
  for (int y = 0; y < image_.height(); ++y) {
    if (At(column, y) == tag && tagRows++ == 0) firstTag = y;
    if (At(column, y) == label && labelRows++ == 0) firstLabel = y;
  }
  EXPECT_GE(tagRows, last.box.Height() - 2) << "the tag is whole";
  EXPECT_GE(labelRows, last.box.Height() - 2) << "the label is whole";
  EXPECT_LT(firstTag, firstLabel) << "the higher turn price keeps its tag above the label";
  int dots = 0;
  for (int x = area_->m_rcPlot.right - 10; x < area_->m_rcPlot.right; ++x) dots += At(x, turnY) == tag;
  EXPECT_GT(dots, 0) << "the dotted line at the turn price";
}

TEST_F(DerivedPaint, SwingLegRunsToTheLeftEdge) {
  std::vector<std::vector<double>> bars = {{9, 10, 8, 9}, {10, 11, 9, 10}, {11, 12, 10, 11}, {10, 11, 9, 10},
                                           {9, 10, 8, 9}, {10, 11, 9, 10}};
  for (auto& b : bars)
    for (double& v : b) v += 100;
  Build(bars, 13);
  series_ = prop_->GetOhlcProp(0);
  prop_->m_bMainChartOnly = TRUE;
  Ready();
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 3u);
  price_->Draw(&dc_, -1);
  Picture("derived_swing.png");
  const COLORREF pen = price_->GetOhlcColor(100);
  EXPECT_EQ(At(price_->m_rectChart.left + 2, Y(109)), pen) << "the first leg's low joins the left edge";
  EXPECT_EQ(At(RecordX(0), Y(110)), pen);
}

TEST_F(DerivedPaint, LineChartChangesColourAtTheBrokenTurn) {
  // Turning points 100 (low), 120 (high), 105 (low), 115 (high), 95 (low:
  // breaks 105, two records back), so the trend falls from there.
  BuildCloses({110, 100, 120, 105, 115, 95}, 15, true);
  series_->m_mapCalcuParam[15] = 1;
  Ready();
  Zoom(90, 4);
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 5u);
  price_->Draw(&dc_, -1);
  Picture("derived_linechart.png");
  const COLORREF rising = price_->GetOhlcColor(160), falling = price_->GetOhlcColor(161);
  auto xy = [&](size_t j) {
    return std::pair{RecordX(j), price_->GetYPosWithValue(Row(j)[3], 0)};
  };
  auto [x0, y0] = xy(0);
  auto [x1, y1] = xy(1);
  EXPECT_EQ(At((x0 + x1) / 2, (y0 + y1) / 2), rising) << "a low first: rising";
  // The last segment from 115 down to 95 crosses 105 and changes colour there.
  auto [x3, y3] = xy(3);
  auto [x4, y4] = xy(4);
  const int xm = static_cast<int>((x4 - x3) / 20.0 * 10) + x3;
  bool before = false, after = false;
  for (int dy = -2; dy <= 2; ++dy) {
    before = before || At(x3 + (xm - x3) / 2, y3 + (Y(105) - y3) / 2 + dy) == rising;
    after = after || At(xm + (x4 - xm) / 2, Y(105) + (y4 - Y(105)) / 2 + dy) == falling;
  }
  EXPECT_TRUE(before);
  EXPECT_TRUE(after);
}

}  // namespace
