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

// Lines and fills written straight into the back buffer's pixels paint
// the same picture, bit for bit, as the painter does: every price style,
// one-pixel and wider bars, each grid line type (solid, dotted, every other
// pixel, in 3D), a selected price chart with its inverted marks, and a
// moving average solid, dashed, dotted and two pixels wide.
TEST_F(Screen, DirectPixelsPaintWhatThePainterPaints) {
  BuildChart(600, 900, 560, 5);
  prop_->m_strWatermark = "7203";
  prop_->m_vnColor[4] = RGB(0, 160, 0);    // grid lines
  prop_->m_vnColor[3] = RGB(120, 120, 120);  // their 3D shade
  struct Look {
    int visible, gridType;
    bool grid3d, selected;
    int averageType, averageWidth;
  } looks[] = {{600, 0, false, false, 1, 1}, {120, 2, true, true, 3, 1}, {200, 8, false, false, 1, 2},
               {45, 1, true, false, 27, 1}};
  const int styles[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20};
  for (const Look& look : looks) {
    for (int style : styles) {
      SCOPED_TRACE(testing::Message() << "style " << style << ", " << look.visible << " bars, grid " << look.gridType);
      price_->GetOhlcProp()->m_nOHLCChartType = style;
      prop_->m_vnLineType[2] = look.gridType;
      prop_->m_bGridIs3D = look.grid3d;
      price_->m_bSelected = look.selected;
      QN2::LineProperty& average = ma_->m_pIndicator->ResultLines()[0].Property();
      average.style = look.averageType;
      average.width = look.averageWidth;
      View(-1, look.visible);
      QImage pictures[2];
      for (int direct = 0; direct < 2; ++direct) {
        dc_.SetDirectPixels(direct == 1);
        PaintAll();
        pictures[direct] = image_.copy();
      }
      dc_.SetDirectPixels(TRUE);
      ASSERT_EQ(pictures[1].size(), pictures[0].size());
      QPoint first(-1, -1);
      for (int y = 0; y < pictures[0].height() && first.x() < 0; ++y)
        for (int x = 0; x < pictures[0].width(); ++x)
          if (pictures[1].pixel(x, y) != pictures[0].pixel(x, y)) {
            first = QPoint(x, y);
            break;
          }
      EXPECT_EQ(first, QPoint(-1, -1)) << "first pixel that differs";
    }
  }
  Keep("direct_pixels.png");
}

}  // namespace
