// The x layout: recalculation order, slot positions and widths, up/down
// flags, bar widths and zoom steps, and the pane's x mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "ChartFixture.h"

namespace {

using charttest::Bar;
using charttest::ChartFixture;
using charttest::Local;

class XLayout : public ChartFixture {
 protected:
  // Fills a daily series with closes that cycle 10 to 16, puts one price chart on a 1000 by 400
  // pane and recalculates everything. Tests that need their own bars skip it and set the three
  // pointers themselves.
  void Build(int bars, int style = 0) {
    std::vector<double> closes;
    for (int i = 0; i < bars; ++i) closes.push_back(10 + i % 7);
    data_ = AddSeries(Days(Local(2005, 1, 3), closes), QN2::Day, 1, style);
    area_ = AddArea(CRect(0, 0, 1000, 400));
    price_ = AddChart(area_, MakePriceIndicator(data_));
    prop_->RecalcuAllData(0);
  }

  void View(int start, int visible) {
    prop_->m_nStartXIndex = start;
    // The zoom rate is the data count over the slots in view, so 100 bars with 20 visible give 5.
    // It needs data, so the series must be added first. The span is worked out before the minimum
    // and maximum, which are taken over the visible bars.
    prop_->m_fZoomRate = static_cast<double>(prop_->GetDataCount()) / visible;
    prop_->CalcuVisibleSpan();
    prop_->RecalcuAllMinMax();
    prop_->RecalcuXAxis(0);
  }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* area_ = nullptr;
  CQNChart* price_ = nullptr;
};

TEST_F(XLayout, UniformLayoutAndExpandedLastSlots) {
  Build(100);
  View(80, 20);
  ASSERT_EQ(prop_->GetVisibleDataCount(), 20);
  // With 20 slots in view each is 1/20 of the plot wide, and its position is its centre: 1/40 for
  // the first, 3/40 for the second. Slot 79 lies before the view and holds 0.
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[80], 1.0 / 20);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[80], 1.0 / 40);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[81], 3.0 / 40);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[79], 0);
  prop_->SetChartOption(108, 5);
  prop_->SetChartOption(109, 3);
  prop_->RecalcuXAxis(0);
  // Option 108 widens the last 5 slots and option 109 makes each 3 units wide, so the plot holds
  // 15 + 5 * 3 = 30 units. Slot 96 starts 18 units in, after 15 narrow slots and one wide one, and
  // its position is half a narrow unit further, at 18.5 units rather than at the centre of its
  // wide slot.
  const double u = 1.0 / (5 * 3 + 15);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[80], u);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[95], 3 * u);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[80], u / 2);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[96], u / 2 + 15 * u + 3 * u);
  // A view that starts inside the expanded slots is uniform again.
  View(96, 4);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[96], 1.0 / 4);
  EXPECT_EQ(area_->GetXPosFunction(), &GetXPosCumulative);
}

TEST_F(XLayout, VolumeWidthsFallBackToUniformWithoutVolume) {
  std::vector<Bar> bars = Days(Local(2005, 1, 3), {1, 2, 3, 4});
  for (Bar& b : bars) b.volume = 0;
  // Style 8 sizes the slots by volume. With no volume at all there is no share to compute, so four
  // bars get a quarter each.
  data_ = AddSeries(bars, QN2::Day, 1, 8);
  area_ = AddArea();
  price_ = AddChart(area_, MakePriceIndicator(data_));
  prop_->RecalcuAllData(0);
  View(0, 4);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[static_cast<size_t>(i)], 0.25) << i;
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[3], 0.875);
  // Volumes 1, 1, 2, 0: widths by share, the empty bar one unit.
  std::vector<Bar> weighted = Days(Local(2005, 1, 3), {1, 2, 3, 4});
  weighted[0].volume = 1, weighted[1].volume = 1, weighted[2].volume = 2, weighted[3].volume = 0;
  std::vector<QN2::QnCandleData> candles;
  for (const Bar& b : weighted) {
    QN2::QnCandleData c;
    c.time = static_cast<int32_t>(b.time), c.open = b.open, c.high = b.high, c.low = b.low, c.close = b.close;
    c.volume = b.volume;
    candles.push_back(c);
  }
  data_->SetData(candles.data(), 4);
  // The bar count is still 4, so the span stays valid and only the x axis needs recalculating
  // after the new data.
  prop_->RecalcuXAxis(0);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[0], 0.25 * 4 / 4 * 1);  // 1/4 of the volume x (4 valid / 4 visible)
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[2], 0.5);
  EXPECT_DOUBLE_EQ(prop_->m_vnXPosEx[3], 0.25);
  // Here the position is the centre of the slot's own width: 0.25 + 0.25 before it plus half of
  // 0.5. The four widths add up to 1.25, so a sum of 1 cannot be assumed for this style.
  EXPECT_DOUBLE_EQ(prop_->m_vnXPos[2], 0.5 + 0.25);
}

TEST_F(XLayout, UpDownFlagsAndExtremes) {
  // Closes 12, 10, 10, 10 with equal opens from bar 1: a doji after a higher
  // close is down; the highest high and lowest low are found.
  std::vector<Bar> bars = Days(Local(2005, 1, 3), {11, 10, 10, 10, 12});
  bars[0].open = 9;  // up
  bars[0].close = 12, bars[0].high = 13;
  bars[4].open = 13, bars[4].close = 12, bars[4].low = 5;  // down
  data_ = AddSeries(bars);
  area_ = AddArea();
  price_ = AddChart(area_, MakePriceIndicator(data_));
  prop_->RecalcuAllData(0);
  View(0, 5);
  const CQNOhlcProp* base = prop_->GetOhlcProp(0);
  EXPECT_EQ(base->m_vnUpDown, (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(base->m_nHighestIndex, 0);
  EXPECT_EQ(base->m_nLowestIndex, 4);
  // Option 101 selects how a bar with equal open and close is flagged. Bar 2 also closes level
  // with bar 1: it is down by default and up under 1. Under 2, bar 1 takes the flag of the bar
  // before it, although its close is lower.
  prop_->SetChartOption(101, 1);
  prop_->RecalcuXAxis(0);
  EXPECT_EQ(base->m_vnUpDown[2], 1);
  prop_->SetChartOption(101, 2);
  prop_->RecalcuXAxis(0);
  EXPECT_EQ(base->m_vnUpDown[1], 1) << "copies bar 0";
}

TEST_F(XLayout, BarWidthTables) {
  CQNMainProp& p = *prop_;
  struct Case {
    const char* name;
    int option116;
    double got, want;
  };
  for (int fixed : {0, 1}) {
    p.SetChartOption(116, fixed);
    // The widths are computed while this array is built, so option 116 has to be set before it. A
    // valid width is the next lower table entry (11.5 becomes 10), held between 1 and 56. Stepping
    // up from 56 gives 71 with the option off and 58 with it on.
    const Case cases[] = {
        {"valid 11.5", fixed, p.GetValidBarWidth(11.5), 10},
        {"valid 0.3", fixed, p.GetValidBarWidth(0.3), 1},
        {"valid 80", fixed, p.GetValidBarWidth(80), 56},
        {"next 56", fixed, static_cast<double>(p.GetNextBarWidth(56)), fixed ? 58.0 : 71.0},
        {"prev 60", fixed, static_cast<double>(p.GetPrevBarWidth(60)), fixed ? 58.0 : 56.0},
        {"next 0", fixed, static_cast<double>(p.GetNextBarWidth(0)), 1},
        {"prev 1", fixed, static_cast<double>(p.GetPrevBarWidth(1)), 1},
        {"next 10", fixed, static_cast<double>(p.GetNextBarWidth(10)), fixed ? 12.0 : 12.0},
        {"prev 4", fixed, static_cast<double>(p.GetPrevBarWidth(4)), fixed ? 1.0 : 3.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.name << " option 116=" << c.option116;
  }
}

TEST_F(XLayout, HalfWidthsAndTicks) {
  CQNMainProp& p = *prop_;
  const double widths[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 21, 56};
  const int none[] = {0, 0, 1, 1, 1, 2, 2, 3, 4, 7, 18};
  const int eight[] = {0, 1, 1, 1, 1, 2, 2, 3, 4, 7, 18};
  const int fixed[] = {0, 0, 0, 1, 1, 2, 3, 4, 5, 9, 27};
  for (size_t i = 0; i < 11; ++i) {
    p.SetChartOption(8, 0);
    // The previous pass leaves option 116 at 1, so it has to be cleared again before the first two
    // tables are checked.
    p.SetChartOption(116, 0);
    EXPECT_EQ(p.GetBarHalfWidth(widths[i]), none[i]) << widths[i];
    p.SetChartOption(8, 1);
    EXPECT_EQ(p.GetBarHalfWidth(widths[i]), eight[i]) << widths[i];
    p.SetChartOption(116, 1);
    EXPECT_EQ(p.GetBarHalfWidth(widths[i]), fixed[i]) << widths[i];
  }
  // Option 116 is still 1 from the loop. With option 8 on, a width of 16 gives a tick of 3 and 17
  // gives 4; with it off, widths up to 3, negative ones included, give no tick.
  p.SetChartOption(8, 1);
  EXPECT_EQ(p.GetBarTickLength(1), 0);
  EXPECT_EQ(p.GetBarTickLength(5), 1);
  EXPECT_EQ(p.GetBarTickLength(16), 3);
  EXPECT_EQ(p.GetBarTickLength(17), 4);
  p.SetChartOption(8, 0);
  EXPECT_EQ(p.GetBarTickLength(3), 0);
  EXPECT_EQ(p.GetBarTickLength(-2), 0);
  EXPECT_EQ(p.GetBarTickLength(5), 1);
  EXPECT_EQ(p.GetBarTickLength(6), 2);
  EXPECT_EQ(p.GetBarTickLength(12), 5);
}

TEST_F(XLayout, ZoomSteps) {
  int index = -7;
  // Without data there are no steps, and the caller's index is left as it was.
  EXPECT_EQ(prop_->BuildZoomWidthSteps(index), 0);
  EXPECT_EQ(index, -7);
  Build(50);
  area_->SetAreaRect(CRect(0, 0, 130, 100));  // plot 125 wide with the right axis of 5
  prop_->m_dOneBarWidth = 10;
  const int steps = prop_->BuildZoomWidthSteps(index);
  ASSERT_GT(steps, 0);
  EXPECT_EQ(prop_->m_vdZoomStep.front(), 56);
  EXPECT_EQ(prop_->m_vdZoomStep.back(), 1);
  EXPECT_EQ(prop_->m_vdZoomStep[static_cast<size_t>(index)], 10);
  // Steps run from widest to narrowest, and each must leave room for at least two bars. In a plot
  // 125 wide, 125 / 56 is 2 and passes, while the next width, 71, would leave only one.
  for (double w : prop_->m_vdZoomStep) EXPECT_GT(area_->m_rcPlot.Width() / static_cast<int>(w), 1) << w;
}

TEST_F(XLayout, BaseAndMainAreas) {
  Build(10);
  CQNChartArea* second = AddArea();
  int index = -5;
  EXPECT_EQ(prop_->GetMainArea(index), area_);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(prop_->GetBaseArea(), area_);
  // Arrangement 3 makes the active pane the base in place of the first one. An active index past
  // the last pane gives null, so callers have to check.
  prop_->m_nAreaArrange = 3;
  prop_->m_nActiveAreaIndex = 1;
  EXPECT_EQ(prop_->GetBaseArea(), second);
  prop_->m_nActiveAreaIndex = 2;
  EXPECT_EQ(prop_->GetBaseArea(), nullptr);
  EXPECT_TRUE(prop_->IsValidDataIndex(9));
  EXPECT_FALSE(prop_->IsValidDataIndex(10));
}

TEST_F(XLayout, PixelToSlotAndBack) {
  Build(100);
  View(0, 100);
  prop_->m_dOneBarWidth = 10;
  area_->SetAreaRect(CRect(0, 0, 1010, 400));
  const int left = area_->m_rcPlot.left;
  EXPECT_DOUBLE_EQ(area_->GetXPosWithIndex(0, 100), left + 5);
  EXPECT_DOUBLE_EQ(area_->GetXPosWithIndex(3, 100), left + 35);
  EXPECT_EQ(area_->GetXIndexWithPoint(left + 36, 50, TRUE), 3);
  // With TRUE, a point outside the slots returns a code: -2 on the left, -3 on the right. With
  // FALSE the index is extrapolated, so it can be negative or beyond the last bar.
  EXPECT_EQ(area_->GetXIndexWithPoint(left - 5, 50, TRUE), -2);
  EXPECT_LT(area_->GetXIndexWithPoint(left - 25, 50, FALSE), 0);
  const int lastX = static_cast<int>(area_->GetXPosWithIndex(99, 100));
  EXPECT_EQ(area_->GetXIndexWithPoint(lastX, 50, TRUE), 99);
  EXPECT_EQ(area_->GetXIndexWithPoint(lastX + 15, 50, TRUE), -3);
  EXPECT_GT(area_->GetXIndexWithPoint(lastX + 15, 50, FALSE), 99);
  // Scrolled: slots before the view sit left of the plot.
  View(10, 50);
  // Slot 10 is now the first in view, and slot 9 sits one bar width of 10 to its left.
  EXPECT_DOUBLE_EQ(area_->GetXPosWithIndex(9, 50), std::trunc(left + 5.0) - 10);
  // No width, no slot.
  prop_->m_dOneBarWidth = 0;
  EXPECT_EQ(area_->GetXIndexWithPoint(left + 5, 50, FALSE), -1);
  EXPECT_EQ(area_->GetValueWithXPos(left), -1);
  prop_->m_dXValueMin = 0, prop_->m_dXValueMax = 100;
  // Once a value range is set, -2 and -3 again mean left and right of the plot. The middle pixel
  // gives 50 to within 1, as pixels are whole numbers.
  EXPECT_EQ(area_->GetValueWithXPos(left - 1), -2);
  EXPECT_EQ(area_->GetValueWithXPos(area_->m_rcPlot.right + 1), -3);
  EXPECT_NEAR(area_->GetValueWithXPos(left + area_->m_rcPlot.Width() / 2), 50, 1);
}

TEST_F(XLayout, ZeroSizePaneAndEmptyView) {
  Build(10);
  area_->SetAreaRect(CRect(0, 0, 0, 0));
  prop_->m_dOneBarWidth = 10;
  EXPECT_EQ(area_->GetXIndexWithPoint(3, 3, FALSE), -1);
  prop_->m_fZoomRate = 0.5;  // zoom below 1: nothing in view
  // Two dummy positions are planted so that any rebuild of the ten-bar layout would show in the
  // size.
  prop_->m_vnXPos = {1, 2};
  prop_->RecalcuXAxis(0);
  EXPECT_EQ(prop_->m_vnXPos.size(), 2u) << "nothing changes";
}

TEST_F(XLayout, RecalculationOrderSetsResetsAndMargins) {
  Build(30);
  View(5, 10);
  EXPECT_NE(price_->m_dMaxValue, 0);
  price_->SetYShift(4);
  area_->m_dAreaVerMargin = 0.3;
  prop_->ResetAllMinMax();
  EXPECT_DOUBLE_EQ(price_->GetYShift(), 0);
  EXPECT_DOUBLE_EQ(area_->m_dAreaVerMargin, QN_MARGIN_UNSET);
  // A view of 10 bars from index 5 ends at 14, inclusive.
  EXPECT_TRUE(prop_->IsVisibleIndex(14));
  EXPECT_FALSE(prop_->IsVisibleIndex(15));
}

}  // namespace
