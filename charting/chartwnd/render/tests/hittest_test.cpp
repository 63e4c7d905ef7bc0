// Chart hit tests per price style and line kind, against the shapes of the
// last paint.
#include <gtest/gtest.h>

#include "Indicator.h"
#include "OHLCData.h"
#include "PaintFixture.h"

namespace {

using charttest::PaintFixture;

// Runs price_->HitTest and its indicator counterpart on points computed with X() and Y() from bar
// slots and values. The order is Build, Layout, then Paint, because a hit is judged against shapes
// the last paint left behind. Results are read from the return value and from m_nHitDataIndex,
// which is -1 after a miss.
class HitTests : public PaintFixture {
 protected:
  void Paint(int style) {
    prop_->GetOhlcProp(0)->m_nOHLCChartType = style;
    PaintPane();
  }
  bool Hit(int slot, int x, int y) {
    int line = -1;
    return price_->HitTest(slot, x, y, line) != FALSE;
  }
  // Each row is open, high, low, close; bar 0 has its body at 100 to 150 and wicks down to 80 and
  // up to 170.
  void Bars() { Build({{100, 170, 80, 150}, {150, 160, 90, 100}, {100, 140, 60, 120}, {120, 200, 110, 180}}); }
};

TEST_F(HitTests, CandlesBodiesWicksAndTheRowAbove) {
  Bars();
  Layout();
  Paint(0);
  struct Case {
    int slot, x, y;
    bool hit;
    int index;
  } cases[] = {
      {0, X(0), Y(125), true, 0},       // inside the body
      {0, X(0), Y(150) - 1, true, 0},   // the row just above the body
      {0, X(0), Y(165), true, 0},       // on the wick
      {0, X(0), Y(190), false, -1},     // above the high
      {3, X(0) - 20, Y(125), false, -1},
      {1, X(0), Y(125), false, -1},  // the next bar's wick is far: the search stops
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hit(c.slot, c.x, c.y), c.hit) << c.slot << " " << c.x << "," << c.y;
    // The misses follow hits on bar 0, so -1 also shows that a failed test clears the earlier
    // index.
    EXPECT_EQ(price_->m_nHitDataIndex, c.index) << c.slot << " " << c.x << "," << c.y;
  }
}

TEST_F(HitTests, NarrowCandlesAreFoundOutward) {
  std::vector<std::vector<double>> bars;
  // Odd bars reach higher, even bars lower.
  for (int i = 0; i < 200; ++i) bars.push_back({120, i % 2 ? 250.0 : 190.0, i % 2 ? 110.0 : 60.0, 150});
  Build(bars);
  Layout();
  Paint(0);
  ASSERT_EQ(X(1) - X(0), 2);
  // Bar 0 tops out at 190 and bar 1 at 250, so only a search that moves on from slot 0 can find
  // 220.
  EXPECT_TRUE(Hit(0, X(1), Y(220))) << "from bar 0 rightwards when the left side has run out";
  EXPECT_EQ(price_->m_nHitDataIndex, 1);
  EXPECT_TRUE(Hit(11, X(10), Y(80)));
  EXPECT_EQ(price_->m_nHitDataIndex, 10);
  EXPECT_FALSE(Hit(11, X(10), Y(270)));
}

TEST_F(HitTests, BarsTestTheirSegments) {
  Bars();
  Layout();
  Paint(2);
  EXPECT_TRUE(Hit(0, X(0), Y(120)));
  EXPECT_TRUE(Hit(0, X(0) + 3, Y(150))) << "close tick";
  // Three pixels right of the range line, only the close tick at 150 can be hit, so 125 misses.
  EXPECT_FALSE(Hit(0, X(0) + 3, Y(125)));
}

TEST_F(HitTests, CloseLineReportsTheNearerBar) {
  Bars();
  Layout();
  Paint(5);
  const int x0 = X(0), x1 = X(1);
  const int quarter = x0 + (x1 - x0) / 4;
  // The close line falls from 150 to 100 between the bars, so a quarter of the way along it is
  // near 137.5, and at three quarters near 112.5.
  const int yq = Y(150 - 50.0 * (quarter - x0) / (x1 - x0));
  ASSERT_TRUE(Hit(0, quarter, yq));
  EXPECT_EQ(price_->m_nHitDataIndex, 0);
  const int three = x0 + 3 * (x1 - x0) / 4;
  ASSERT_TRUE(Hit(0, three, Y(150 - 50.0 * (three - x0) / (x1 - x0))));
  EXPECT_EQ(price_->m_nHitDataIndex, 1);
  EXPECT_FALSE(Hit(0, quarter, Y(300)));
}

TEST_F(HitTests, DotsAndBodyRectsOfVolumeAtPrice) {
  Bars();
  Layout();
  price_->SetOhlcWidth(190, 3);
  price_->SetOhlcWidth(191, 3);
  Paint(6);
  EXPECT_TRUE(Hit(1, X(1) + 2, Y(100)));
  EXPECT_FALSE(Hit(1, X(1) + 6, Y(100)));
  prop_->m_nVolumeAtPriceBaseStyle = 1;
  Paint(19);
  EXPECT_TRUE(Hit(0, X(0), Y(125))) << "open-close bodies";
  EXPECT_FALSE(Hit(0, X(0), Y(165))) << "no wicks";
  // Replaces the painted rectangles, so the edge checks use known numbers: x = 10 misses and x =
  // 50 hits.
  price_->m_aVolumeAtPriceRects = {CRect(10, 10, 50, 100)};
  EXPECT_FALSE(price_->HitTestVolumeAtPrice(10, 55)) << "the left edge is not tested";
  EXPECT_TRUE(price_->HitTestVolumeAtPrice(50, 55));
}

TEST_F(HitTests, FailedIndicatorAndMissingShapes) {
  Bars();
  Layout();
  EXPECT_FALSE(Hit(0, X(0), Y(125))) << "nothing painted yet";
  EXPECT_EQ(price_->m_nHitDataIndex, -1);
}

TEST_F(HitTests, IndicatorLinesReportTheLineHit) {
  Bars();
  CQNChart* ind = AddChart(area_, MakeIndicator("TWO", 0, {{10, 20, 30, 40}, {100, 100, 100, 100}}));
  ind->m_pIndicator->ResultLines()[0].Property().style = 11;
  Layout();
  ind->m_dMinValue = 0;
  ind->m_dMaxValue = area_->m_rcPlot.Height();
  // The indicator is not painted here, so its rectangles are sized by hand: two lines of four
  // bars.
  ind->m_avrcBar.assign(2, std::vector<CRect>(4));
  int line = -1;
  ASSERT_TRUE(ind->HitTest(1, (X(1) + X(2)) / 2, ind->GetYPosWithValue(100, 0), line));
  EXPECT_EQ(line, 1) << "the type-11 line is never hit";
  EXPECT_FALSE(ind->HitTest(1, (X(1) + X(2)) / 2, ind->GetYPosWithValue(25, 0), line));
}

}  // namespace
