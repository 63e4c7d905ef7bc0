// The whole chart painted as the window paints it: strips, scales, grid,
// time labels, titles, last-value labels, watermark; the print path.
#include <gtest/gtest.h>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNOhlcProp.h"
#include "ScreenFixture.h"

namespace {

using charttest::ScreenFixture;

class Screen : public ScreenFixture {};

TEST_F(Screen, DailyChartPaintsStripsScalesLabelsAndTitles) {
  BuildChart(160);
  prop_->m_strWatermark = "7203";
  View(-1, 120);
  PaintAll();
  Keep("daily.png");
  EXPECT_FALSE(price_->m_aYScaleValue.empty());
  EXPECT_FALSE(price_->m_aGridYPos.empty());
  EXPECT_FALSE(indicator_area_->m_vnGridSlot.empty()) << "the x-axis pane records its vertical lines";
  ASSERT_FALSE(price_area_->m_vTitleItem.empty());
  EXPECT_EQ(price_area_->m_vTitleItem[0].m_nChartIndex, 0);
  ASSERT_FALSE(indicator_area_->m_vTitleItem.empty());
}

}  // namespace
