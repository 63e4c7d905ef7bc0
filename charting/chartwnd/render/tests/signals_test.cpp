// Strategy signal marks and their bitmaps.
#include <gtest/gtest.h>

// Before any Qt header: the engine's headers name parameters "signals".
#include "Strategy.h"
// Then the painting fixture.
#include "PaintFixture.h"
#include "QNMarkBitmap.h"

namespace {

using charttest::PaintFixture;

// Each test paints on a small canvas and checks single pixels, because the marks are 32 by 32
// pixels and one wrong row or column would show there.
class Marks : public PaintFixture {};

TEST_F(Marks, BitmapsLoadRecolourAndDraw) {
  CQNMarkBitmap mark;
  ASSERT_TRUE(mark.LoadBitmap("QuorvChartWnd", QNArrowMarkId(3, TRUE)));
  EXPECT_EQ(mark.GetWidth(), 32);
  // Pixels are stored row by row from the top, 32 to a row, so index 16 is row 0, column 16, and
  // index 15 is its white neighbour.
  EXPECT_EQ(mark.m_pPixels[16], 0u) << "the up arrow's tip on the top row, column 16";
  EXPECT_EQ(mark.m_pPixels[15], 0xFFFFFFu);
  EXPECT_TRUE(mark.SetColor(RGB(255, 0, 0)));
  EXPECT_EQ(mark.m_pPixels[16], 0xFF0000u) << "pixel order: red in the third byte";
  EXPECT_TRUE(mark.SetColor(RGB(255, 0, 0)));
  EXPECT_TRUE(mark.SetColor(RGB(0, 0, 255)));
  EXPECT_EQ(mark.m_pPixels[16], 0x0000FFu) << "recoloured from the key colour";
  // Drawn on white the mark shows its colour; on black nothing of it.
  Canvas(64, 64);
  image_.fill(Qt::white);
  // The two grounds pin down how a mark is combined with what lies under it: blue over white stays
  // blue, white leaves the ground as it is, and blue over black gives 0, as a bitwise AND would.
  mark.Draw(&dc_, 0, 0, 32, 32, 0xFFFFFF);
  EXPECT_EQ(At(16, 0), RGB(0, 0, 255));
  EXPECT_EQ(At(2, 2), RGB(255, 255, 255));
  image_.fill(Qt::black);
  mark.Draw(&dc_, 0, 0, 32, 32, 0xFFFFFF);
  EXPECT_EQ(At(16, 0), 0u);
  CQNMarkBitmap missing;
  // After a failed load the object can still be called: SetColor answers FALSE.
  EXPECT_FALSE(missing.LoadBitmap("QuorvChartWnd", 1));
  EXPECT_FALSE(missing.SetColor(RGB(1, 2, 3)));
  // All 28 marks exist; the down arrows are the mirrored up arrows.
  int found = 0;
  for (UINT id = 14065; id <= 14092; ++id) found += CQNMarkBitmap().LoadBitmap("QuorvChartWnd", id);
  EXPECT_EQ(found, 28);
  CQNMarkBitmap down;
  ASSERT_TRUE(down.LoadBitmap("QuorvChartWnd", QNArrowMarkId(3, FALSE)));
  // 31 * 32 + 16 is the last row, column 16, the up arrow's tip mirrored from top to bottom.
  EXPECT_EQ(down.m_pPixels[31 * 32 + 16], 0u) << "tip on the bottom row";
  CQNMarkBitmap entry;
  ASSERT_TRUE(entry.LoadBitmap("QuorvChartWnd", QNTickMarkId(101, TRUE)));
  EXPECT_EQ(entry.m_pPixels[15 * 32 + 31], 0u) << "entry ticks touch the right edge on row 15";
  // A number without a mark gives id 0.
  EXPECT_EQ(QNTickMarkId(107, TRUE), 0u);
  EXPECT_EQ(QNArrowMarkId(9, TRUE), 0u);
}

TEST_F(Marks, NoStrategyKeepsThePreviousHits) {
  Build({{100, 170, 80, 150}});
  Layout();
  // The rectangle is planted by hand. Painting without a strategy must leave it in place, or the
  // first hit test below would give -1.
  price_->m_aSignalMarkRect = {{3, CRect(10, 10, 20, 20)}};
  PaintPane();
  EXPECT_EQ(price_->HitTestSignalMark(10, 10), 3) << "left and top edges inside";
  EXPECT_EQ(price_->HitTestSignalMark(20, 15), -1) << "right edge outside";
  EXPECT_EQ(prop_->HitTestSignal(10, 10), -1) << "no strategy applied";
}

TEST_F(Marks, PreviewSignalsOfFurtherExitKindsAreCircledWithoutHits) {
  std::vector<std::vector<double>> bars;
  for (int i = 0; i < 20; ++i) bars.push_back({100, 170, 80, 150});
  Build(bars);
  Layout();
  QN2::Strategy* strategy = prop_->m_objIndiManager.NewStrategy();
  prop_->m_pStrategy = strategy;
  QN2::_QN_SYSTEM_SIGNAL exit;
  exit.bar = 5, exit.orderType = 5, exit.price = 120, exit.orderName = "STOP";
  strategy->SetSignalsPreview({exit});
  prop_->SetChartOption(502, 1);
  PaintPane();
  EXPECT_TRUE(price_->m_aSignalMarkRect.empty()) << "no hit rectangle for a circled S";
  const int x = X(5);
  int dark = 0;
  // Y(170) is the bar's high, so this scans only the part of the pixel column above bar 5.
  for (int y = 0; y < Y(170); ++y) dark += At(x, y) == 0;
  EXPECT_GT(dark, 0) << "the circle drawn above the bar in black";
  // The model no longer refers to the strategy when the fixture tears it down.
  prop_->m_pStrategy = nullptr;
}

}  // namespace
