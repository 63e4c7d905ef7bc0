// Volume painters by pixel: the volume-at-price histogram in count and size
// mode with its labels, volume-width candles, the volume/price curves on
// the value axis and the correlation graph's dots.
#include <gtest/gtest.h>

#include "SeriesPaintFixture.h"

namespace {

using namespace charttest;

class VolumePaint : public SeriesPaintFixture {
 protected:
  // Daily bars from 2010-03-01 with the given closes (open, high and low
  // around them) and volumes.
  void BuildVolumes(const std::vector<double>& closes, const std::vector<double>& volumes, int style,
                    bool derivedMode = false) {
    std::vector<Bar> bars;
    time_t t = Local(2010, 3, 1);
    for (size_t i = 0; i < closes.size(); ++i) {
      const double c = closes[i];
      // A shorter volume list repeats: {100} gives every bar 100, and five volumes over twenty
      // closes run through four times. The list must not be empty, because the index is taken
      // modulo its size.
      bars.push_back({t, c - 1, c + 2, c - 2, c, volumes[i % volumes.size()]});
      // Steps by calendar day, weekends included. Tokyo has no daylight saving time, so each bar
      // stays at local midnight.
      t += 86400;
    }
    data_ = AddSeries(bars, QN2::Day, 1, style);
    area_ = AddArea(CRect(0, 0, 400, 300));
    price_ = AddChart(area_, MakePriceIndicator(data_));
    series_ = prop_->GetOhlcProp(0);
    prop_->m_bMainChartOnly = derivedMode;
    Layout();
    Canvas();
    dc_.SetBkMode(TRANSPARENT);
  }

  // Points at the record held in prop_; null until BuildVolumes has run.
  CQNOhlcProp* series_ = nullptr;
};

TEST_F(VolumePaint, VolumeAtPriceInCountMode) {
  std::vector<double> closes;
  for (int i = 0; i < 20; ++i) closes.push_back(100 + (i % 5) * 20);
  // Closes and volumes both repeat every five bars, so each close keeps its own volume. Four
  // rounds give the bands of 100, 120, 160 and 180 a total of 400 each and the band of 140 a total
  // of 1200, hence the widths of one to three below.
  BuildVolumes(closes, {100, 100, 300, 100, 100}, 19);
  price_->Draw(&dc_, 0);
  Picture("volume_at_price.png");
  EXPECT_EQ(series_->GetStepCount(19), 20) << "a count of 0 becomes 20";
  const std::vector<CRect>& boxes = price_->m_aVolumeAtPriceRects;
  ASSERT_EQ(boxes.size(), 5u) << "one box per band that holds closes";
  int widest = 0;
  for (const CRect& b : boxes) widest = std::max(widest, b.Width());
  EXPECT_EQ(widest, price_->m_rectChart.Width() - 2) << "the largest band spans the chart";
  EXPECT_EQ(boxes[2].Width(), widest) << "the band of 140 holds three times the volume";
  EXPECT_NEAR(boxes[0].Width(), widest / 3, 1);
  const COLORREF fill = price_->GetOhlcColor(80);
  EXPECT_EQ(At(boxes[0].left + 3, boxes[0].top + (boxes[0].Height()) / 2 + 3), fill);
  // Nothing in the main pass, and not without volume.
  Canvas();
  // A sixth, false rectangle is added first. Finding five again shows that drawing rebuilds the
  // list instead of appending to it.
  price_->m_aVolumeAtPriceRects.push_back(CRect(1, 1, 2, 2));
  price_->DrawVolumeAtPrice(&dc_);
  EXPECT_EQ(price_->m_aVolumeAtPriceRects.size(), 5u);
}

TEST_F(VolumePaint, VolumeAtPriceBandsInSizeMode) {
  std::vector<double> closes;
  for (int i = 0; i < 20; ++i) closes.push_back(100 + i);
  closes[0] = 100.2, closes[1] = 100.4;  // the same band once rounded to the symbol's decimals
  BuildVolumes(closes, {100}, 19);
  // Parameter type 1 takes the band's size from m_mapCalcuParam instead of a count of bands. The
  // closes alone span 18.8, a fiftieth of which is 0.376, so a size of 0.01 is far too small to be
  // kept.
  series_->m_nParamType = 1;
  series_->m_mapCalcuParam[19] = 0.01;
  price_->Draw(&dc_, 0);
  const double range = price_->m_dMaxValue - price_->m_dMinValue;
  EXPECT_DOUBLE_EQ(series_->GetCalcuParam(19), RoundToNiceStep(range / 50)) << "a size below 1/50 is replaced";
  prop_->SetChartOption(502, 1);
  series_->m_mapCalcuParam[19] = 2;
  price_->Draw(&dc_, 0);
  EXPECT_EQ(series_->GetCalcuParam(19), 2) << "kept in preview mode";
  ASSERT_FALSE(price_->m_aVolumeAtPriceRects.empty());
  EXPECT_EQ(price_->m_aVolumeAtPriceRects.size(), 10u) << "bands of 2 over 100..119";
  EXPECT_EQ(price_->m_aVolumeAtPriceRects[0].Width(), price_->m_rectChart.Width() - 2)
      << "100.2, 100.4 and 101 fall into the first band";
}

TEST_F(VolumePaint, VolumeWidthCandles) {
  std::vector<double> closes(10, 150), volumes = {100, 400, 0, 100, 100, 100, 100, 100, 100, 100};
  BuildVolumes(closes, volumes, 8);
  // Changed after BuildVolumes has laid the chart out, so that the draw meets a slot of width 0.
  // Bar 2 is also the bar with volume 0.
  prop_->m_vnXPosEx[2] = 0;  // a slot without width in the relative vector
  price_->Draw(&dc_, -1);
  Picture("volume_candles.png");
  ASSERT_EQ(price_->m_avrcBar.size(), 1u);
  const std::vector<CRect>& bodies = price_->m_avrcBar[0];
  ASSERT_EQ(bodies.size(), 10u);
  // The volumes stand at four to one, but the test asks only for more than three times the width,
  // which leaves room for rounding to whole pixels.
  EXPECT_GT(bodies[1].Width(), bodies[0].Width() * 3) << "four times the volume";
  EXPECT_EQ(bodies[2].Width(), 1) << "no width: a one-pixel body";
  EXPECT_EQ(bodies[3].Width(), bodies[0].Width());
}

TEST_F(VolumePaint, CounterClockwiseCurveChangesColourByMonth) {
  // Three months of daily bars: the line changes colour twice.
  std::vector<double> closes, volumes;
  // Ninety days from 1 March are 31 in March, 30 in April and 29 in May, so the series ends on 29
  // May and touches exactly three months.
  for (int i = 0; i < 90; ++i) closes.push_back(120 + 20 * std::sin(i / 9.0)), volumes.push_back(1000 + 10 * i);
  BuildVolumes(closes, volumes, 18, true);
  series_->m_mapStepCount[18] = 5;
  // Five colours are set, one per step: k = 0 gives (0, 200, 255), k = 1 gives (50, 200, 205) and
  // so on. Three months use up the first three, so the fourth, (150, 200, 105), must not appear in
  // the picture.
  for (int k = 0; k < 5; ++k) price_->SetOhlcColor(140 + k, static_cast<int>(RGB(50 * k, 200, 255 - 50 * k)));
  // The derived points are recalculated after the step count has changed, and the value ranges
  // after the points. The canvas is then renewed for the draw.
  prop_->RecalcuAllData(0);
  prop_->RecalcuAllMinMax();
  Canvas();
  ASSERT_GT(prop_->m_vvDerivedData.size(), 10u);
  ASSERT_NE(prop_->m_dXValueMin, prop_->m_dXValueMax);
  price_->Draw(&dc_, -1);
  Picture("volume_ccw.png");
  const CRect all(0, 0, 400, 300);
  EXPECT_GT(Count(all, RGB(0, 200, 255)), 20) << "March";
  EXPECT_GT(Count(all, RGB(50, 200, 205)), 20) << "April";
  EXPECT_GT(Count(all, RGB(100, 200, 155)), 20) << "May";
  EXPECT_EQ(Count(all, RGB(150, 200, 105)), 0);
  // An empty x-value range draws nothing.
  Canvas();
  prop_->m_dXValueMax = prop_->m_dXValueMin;
  price_->DrawCounterClockwise(&dc_);
  EXPECT_EQ(Count(all, RGB(0, 200, 255)), 0);
}

TEST_F(VolumePaint, CorrelationDotsHollowWithoutFill) {
  std::vector<double> closes = {100, 120, 140, 130, 110}, volumes = {100, 200, 300, 400, 500};
  BuildVolumes(closes, volumes, 16, true);
  prop_->RecalcuAllMinMax();
  Canvas();
  // A width of 0 in entry 151 turns the fill of the dots off.
  price_->SetOhlcWidth(151, 0);
  price_->Draw(&dc_, -1);
  Picture("volume_correlation.png");
  // A dot stands at its bar's volume across and its close upwards. The third bar, with volume 300
  // and close 140, is the one examined.
  const int x = price_->GetXPosWithXValue(300), y = price_->GetYPosWithValue(140, 0);
  EXPECT_EQ(At(x, y), kGround) << "hollow: the centre keeps the ground";
  EXPECT_NE(At(x - 4, y), kGround) << "the outline in the current pen";
}

}  // namespace
