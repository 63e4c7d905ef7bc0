// Price painters and the drawing passes, checked by pixels at known places:
// candle bodies filled and hollow, doji, one-pixel bodies, wicks, bars and
// their segments, the close line, dots, the flow chart, the histogram base
// on log and reversed scales, price lines, limit bands, selection marks,
// the pass order and the GDI helpers.
#include <gtest/gtest.h>

#include "Indicator.h"
#include "OHLCData.h"
#include "PaintFixture.h"
#include "QNToolBase.h"

namespace {

using charttest::kBlack;
using charttest::kBlue;
using charttest::kGrey;
using charttest::kGround;
using charttest::kRed;
using charttest::kWhite;
using charttest::PaintFixture;

// A row given to Build is open, high, low, close. {100, 170, 80, 150} is thus a rising bar with
// its body from 100 to 150, and the often probed row of 125 is the middle of that body.
class Painters : public PaintFixture {};

TEST_F(Painters, CandlesFilledHollowDojiAndWicks) {
  // rising, falling, doji, rising again (hollow after the switch)
  Build({{100, 170, 80, 150}, {150, 160, 90, 100}, {120, 140, 110, 120}, {100, 170, 80, 150}});
  Layout();
  // Width key 1 switches the fill of rising bodies: with 1 they are filled white, with 0 the
  // ground shows through, as the end of the test checks.
  price_->SetOhlcWidth(1, 1);
  PaintPane();
  const int inset = prop_->GetBarHalfWidth(prop_->m_dOneBarWidth);
  // The body reaches this far to both sides of the bar's centre. Any less and the probes at the
  // centre and at the edge would nearly fall together.
  ASSERT_GT(inset, 2);
  const int x0 = X(0), x1 = X(1), x2 = X(2);
  // Rising: red outline, white fill from y(close) to y(open), grey wicks.
  EXPECT_EQ(At(x0, Y(125)), kWhite);
  EXPECT_EQ(At(x0 - inset, Y(125)), kRed);
  EXPECT_EQ(At(x0 + inset, Y(125)), kRed);
  EXPECT_EQ(At(x0 + inset + 1, Y(125)), kGround);
  EXPECT_EQ(At(x0, Y(150)), kRed) << "top edge";
  EXPECT_EQ(At(x0, Y(100)), kRed) << "bottom edge";
  EXPECT_EQ(At(x0, Y(160)), kGrey) << "upper wick";
  EXPECT_EQ(At(x0, Y(170)), kGrey);
  EXPECT_EQ(At(x0, Y(171)), kGround);
  EXPECT_EQ(At(x0, Y(80)), kGrey) << "lower wick reaches the low";
  EXPECT_EQ(At(x0, Y(79)), kGround);
  // Falling: blue outline and blue fill.
  EXPECT_EQ(At(x1, Y(125)), kBlue);
  EXPECT_EQ(At(x1 - inset, Y(125)), kBlue);
  // Doji: one pixel high, in the colour of the rising flag's direction.
  const COLORREF doji = prop_->GetOhlcProp(0)->m_vnUpDown[2] ? kRed : kBlue;
  EXPECT_EQ(At(x2, Y(120)), doji);
  EXPECT_EQ(At(x2 - inset, Y(120)), doji);
  EXPECT_EQ(At(x2, Y(121)), kGrey) << "upper wick above a doji";
  EXPECT_EQ(At(x2, Y(119)), kGrey);
  // The recorded bodies.
  ASSERT_EQ(price_->m_avrcBar.size(), 1u);
  ASSERT_EQ(price_->m_avrcBar[0].size(), 4u);
  // The right and bottom of a CRect lie outside it, so both get one more than the last painted
  // pixel. The doji, whose open and close fall on the same row, comes out with a height of 1.
  EXPECT_EQ(price_->m_avrcBar[0][0], CRect(x0 - inset, Y(150), x0 + inset + 1, Y(100) + 1));
  EXPECT_EQ(price_->m_avrcBar[0][2].Height(), 1);

  price_->SetOhlcWidth(1, 0);
  PaintPane();
  // Bar 3 has the same prices as bar 0, so nothing but the switch can account for the missing
  // fill.
  EXPECT_EQ(At(X(3), Y(125)), kGround) << "hollow rising body";
  EXPECT_EQ(At(X(3) - inset, Y(125)), kRed);
}

TEST_F(Painters, NarrowCandlesAreOnePixelLines) {
  std::vector<std::vector<double>> bars;
  // So many bars leave less than two pixels for each one. Odd bars close at 150 and rise, even
  // ones close at 90 and fall.
  for (int i = 0; i < 400; ++i) bars.push_back({100, 170, 80, i % 2 ? 150.0 : 90.0});
  Build(bars);
  Layout();
  ASSERT_LT(prop_->m_dOneBarWidth, 2);
  // A half width of 0 gives a body of 2 x 0 + 1 = 1 pixel, drawn as a line over the wick.
  ASSERT_EQ(prop_->GetBarHalfWidth(prop_->m_dOneBarWidth), 0);
  PaintPane();
  const int x = X(1);
  EXPECT_EQ(At(x, Y(125)), kRed) << "rising body as a line";
  EXPECT_EQ(At(x, Y(160)), kGrey);
  EXPECT_EQ(price_->m_avrcBar[0][1].Width(), 1);
  EXPECT_EQ(price_->m_avrcBar[0][1].top, Y(150));
}

TEST_F(Painters, GradientBodiesRunLightToDark) {
  Build({{100, 170, 80, 150}, {150, 160, 90, 100}});
  Layout();
  price_->m_bGradient = TRUE;
  price_->SetOhlcColor(1, RGB(0, 0, 200));
  PaintPane();
  const int inset = prop_->GetBarHalfWidth(prop_->m_dOneBarWidth);
  // Both probes are on the same row at the outer columns of the body. The colour set is pure blue,
  // so its blue channel shows the change in lightness.
  const COLORREF left = At(X(0) - inset, Y(125)), right = At(X(0) + inset, Y(125));
  EXPECT_GT(GetBValue(left), GetBValue(right)) << "lighter at the left";
  EXPECT_NE(left, kRed) << "no outline";
}

TEST_F(Painters, BarsDrawTicksAndRecordSegments) {
  // Style 2 draws open tick, close tick and vertical line, style 3 leaves out the open tick, and
  // style 4 draws the vertical line alone. That gives the 3, 2 and 1 segments expected below.
  struct Case {
    int style;
    bool openTick;
  } cases[] = {{2, true}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // The style goes into Build, so each case needs a fresh fixture.
    TearDown();
    SetUp();
    Build({{100, 170, 80, 150}, {150, 160, 90, 100}}, c.style);
    Layout();
    PaintPane();
    const int x = X(0);
    EXPECT_EQ(At(x, Y(170)), c.style == 4 ? kRed : kBlack) << "vertical line includes both ends";
    EXPECT_EQ(At(x, Y(80)), c.style == 4 ? kRed : kBlack);
    // The open tick lies left of the line at 100 and the close tick right of it at 150, so each
    // probe meets one tick.
    EXPECT_EQ(At(x - 2, Y(100)) == kBlack, c.openTick);
    EXPECT_EQ(At(x + 2, Y(150)) == kBlack, c.style != 4);
    ASSERT_EQ(price_->m_aBarSegments.size(), 2u);
    EXPECT_EQ(price_->m_aBarSegments[0].size(), c.style == 2 ? 3u : c.style == 3 ? 2u : 1u);
    // The vertical line is recorded after the ticks and is therefore the last entry in every
    // style.
    const QNBarSegment& v = price_->m_aBarSegments[0].back();
    EXPECT_EQ(v.x1, x);
    EXPECT_EQ(v.y1, Y(170));
    EXPECT_EQ(v.y2, Y(80));
  }
}

// Under a dark style (black background, white foreground) the bar keys
// keep their black defaults: the bars are drawn in the foreground colour,
// not black on black; a key set to a colour of its own keeps it.
TEST_F(Painters, BarsInTheBackgroundColourTakeTheForeground) {
  struct Case {
    int style;
    // Zero is also the value of black, so this table cannot ask for black as a colour of its own.
    COLORREF own;  // a colour set on the rising vertical line's key, 0 for none
    COLORREF expected;
  } cases[] = {{2, 0, kWhite}, {3, 0, kWhite}, {2, kBlue, kBlue}, {3, kBlue, kBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " own " << c.own);
    TearDown();
    SetUp();
    // Element 0 is the background and element 1 the foreground.
    prop_->m_vnColor[0] = kBlack;
    prop_->m_vnColor[1] = kWhite;
    Build({{100, 170, 80, 150}, {150, 160, 90, 100}}, c.style);
    // The two styles keep the colour of the rising vertical line under different keys, 12 for
    // style 2 and 21 for style 3.
    if (c.own) price_->SetOhlcColor(c.style == 2 ? 12 : 21, static_cast<int>(c.own));
    Layout();
    PaintPane();
    const int x = X(0);
    EXPECT_EQ(At(x, Y(170)), c.expected) << "vertical line";
    // The close tick has a key of its own that stays at its default, so it is drawn in the
    // foreground colour even when the vertical line is blue.
    EXPECT_EQ(At(x + 2, Y(150)), kWhite) << "close tick";
  }
}

TEST_F(Painters, CloseLineDotsAndFlowChart) {
  Build({{100, 170, 80, 100}, {100, 170, 80, 150}, {100, 170, 80, 50}}, 5);
  Layout();
  PaintPane();
  EXPECT_EQ(At(X(0), Y(100)), kRed);
  // A GDI line stops one pixel short of its end point, so the last close stays unpainted.
  EXPECT_EQ(At(X(2), Y(50)), kGround) << "end pixel left out";

  // The type is changed on the same series, and the next paint picks it up without a new build.
  prop_->GetOhlcProp(0)->m_nOHLCChartType = 6;
  price_->SetOhlcWidth(190, 3);
  PaintPane();
  EXPECT_EQ(At(X(1), Y(150)), kRed);
  // Two pixels from the centre are inside the radius and five are outside; the edge itself is not
  // probed.
  EXPECT_EQ(At(X(1) + 2, Y(150)), kRed) << "radius 3";
  EXPECT_EQ(At(X(1) + 5, Y(150)), kGround);

  prop_->GetOhlcProp(0)->m_nOHLCChartType = 7;
  price_->SetOhlcWidth(70, 1);
  PaintPane();
  // Halfway between two bars, so separate shapes at the bars would not pass. The band runs from 80
  // to 170, which leaves 175 free.
  EXPECT_EQ(At((X(0) + X(1)) / 2, Y(125)), kRed) << "band between lows and highs";
  EXPECT_EQ(At(X(1), Y(175)), kGround);
  // Painting also leaves the shape of the band in this region.
  EXPECT_TRUE(price_->m_rgnFlow.PtInRegion(CPoint(X(1), Y(125))));
}

TEST_F(Painters, HistogramBaseStaysAtLinearZero) {
  // Variant 0 is the plain scale, 1 the reversed one and 2 the logarithmic one.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    TearDown();
    SetUp();
    Build({{100, 170, 80, 100}, {100, 170, 80, 150}}, 20);
    Layout();
    // A range from -50 to the plot height less 50 keeps one pixel per value and lifts zero off the
    // bottom edge, so base and edge cannot be confused.
    price_->m_dMinValue = -50;
    price_->m_dMaxValue = area_->m_rcPlot.Height() - 50;
    if (variant == 1) price_->m_bReverseYAxis = TRUE;
    if (variant == 2) price_->m_bLogScale = TRUE;
    PaintPane();
    const double ppv = price_->GetPixelsPerValue();
    // On the plain scale this is bottom + 1 x (-50), 50 rows above the bottom. The same formula
    // holds for all three variants, because the base does not follow the reversed or logarithmic
    // scale.
    const int base = static_cast<int>(price_->m_rectChart.bottom + ppv * price_->m_dMinValue);
    const int x = X(1);
    EXPECT_EQ(At(x, base), kRed) << "base pixel drawn";
    // The other end does go through the function of the current scale, so it moves with the
    // variant.
    const int top = price_->GetYPosFunction()(price_, 150, ppv, base);
    EXPECT_EQ(At(x, top), kGround) << "end pixel left out";
    // The middle lies on the bar whether it runs up or down from the base.
    EXPECT_EQ(At(x, (base + top) / 2), kRed);
  }
}

TEST_F(Painters, PriceLinesLimitBandsAndSelectionMarks) {
  std::vector<std::vector<double>> bars;
  for (int i = 0; i < 100; ++i) bars.push_back({100, 110, 90, 100});
  Build(bars);
  Layout();
  QNPriceLine line;
  line.m_dPrice = 200;
  line.m_crColor = RGB(255, 255, 0);
  prop_->m_mapPriceLine[1] = line;
  // The map holds copies, so the same variable can serve for the second line without changing the
  // first.
  line.m_dPrice = 5000;  // outside the plot
  prop_->m_mapPriceLine[2] = line;
  // Taken as a share of the previous close: 0.5 x 100 = 50, so the band of each bar runs from 50
  // to 150.
  prop_->GetOhlcProp(0)->m_vdRefValue[12] = 0.5;
  price_->m_bSelected = TRUE;
  PaintPane();
  EXPECT_EQ(At(area_->m_rcPlot.left + 1, Y(200)), RGB(255, 255, 0));
  EXPECT_EQ(At(area_->m_rcPlot.right - 1, Y(200)), RGB(255, 255, 0));
  // The limit band of bar 1 spans 100 +- 50 around the previous close.
  const int inset = prop_->GetBarHalfWidth(prop_->m_dOneBarWidth);
  EXPECT_EQ(At(X(1) - inset, Y(150)), prop_->m_vnColor[1]);
  // Bar 0 has no previous close to measure from.
  EXPECT_EQ(At(X(0) - inset, Y(150)), kGround) << "bands start at the second bar";
  // 100 bars on a 400-pixel plot: a mark on every 40th bar (inverted high).
  prop_->GetOhlcProp(0)->m_bUseUpDownLimit = FALSE;
  PaintPane();
  ASSERT_EQ(price_->m_rectChart.Width(), 400);
  const int step = 40;
  EXPECT_EQ(At(X(step) - 3, Y(110) - 3), RGB(255, 127, 255)) << "inverted ground";
  // The mark covers offsets from -3 to +2 in both directions, six pixels each way, so +3 is the
  // first one outside.
  EXPECT_EQ(At(X(step) + 2, Y(110) + 2), RGB(255, 127, 255));
  EXPECT_EQ(At(X(step) + 3, Y(110) + 3), kGround) << "6 x 6";
  EXPECT_EQ(At(X(step) - 3, Y(110) + 3), kGround);
  // Bars are 4 pixels apart, so this probe is 7 pixels left of bar 40 and clear of its mark, which
  // starts 3 pixels left.
  EXPECT_EQ(At(X(step - 1) - 3, Y(110) - 3), kGround) << "no mark on the bar before";
}

TEST_F(Painters, PassOrderPutsTheSelectedChartOnTop) {
  Build({{100, 170, 80, 150}, {150, 160, 90, 100}});
  // A second chart of the same series over the first, its falling bodies
  // in another colour (the indicator's own colour keys win over the
  // series record's).
  CQNChart* overlay = AddChart(area_, MakePriceIndicator(data_));
  Layout();
  // Both charts get the same range, so their bodies cover the same pixels and the colour tells
  // which one was drawn last.
  for (CQNChart* c : area_->m_aptrChart) {
    c->m_dMinValue = 0;
    c->m_dMaxValue = area_->m_rcPlot.Height();
  }
  // Key 3 is the body of a falling bar, and the probes go to bar 1, which falls from 150 to 100.
  price_->SetOhlcColor(3, RGB(255, 0, 255));
  overlay->SetOhlcColor(3, RGB(0, 255, 255));
  PaintPane();
  EXPECT_EQ(At(X(1), Y(125)), RGB(0, 255, 255)) << "list order: the later chart on top";
  // This chart is first in the list, so selection has to override the list order for it to end up
  // on top.
  price_->m_bSelected = TRUE;
  PaintPane();
  EXPECT_EQ(At(X(1), Y(125)), RGB(255, 0, 255)) << "the selected chart is drawn last";
}

TEST_F(Painters, ToolsOfAnotherSymbolAreDropped) {
  Build({{100, 170, 80, 150}});
  Layout();
  auto* mine = new CQNToolBase(104);
  auto* other = new CQNToolBase(104);
  // The tools are alike in all but the symbol code, and the paint itself removes the one that does
  // not match the series. The pointer must not be used after that.
  other->m_strSymbolCode = "OTHER";
  mine->m_strSymbolCode = CString(data_->GetSymbolCode().c_str());
  price_->AddTool(mine);
  price_->AddTool(other);
  PaintPane();
  ASSERT_EQ(price_->m_aptrTool.size(), 1u);
  EXPECT_EQ(price_->m_aptrTool[0], mine);
}

TEST_F(Painters, FewerThanFourLinesDrawNoSeries) {
  Build({{100, 170, 80, 150}});
  // The price indicator needs its four lines for open, high, low and close. With one gone the
  // paint draws no candle where the body would be.
  price_->m_pIndicator->ResultLines().resize(3);
  Layout();
  PaintPane();
  EXPECT_EQ(At(X(0), Y(125)), kGround);
}

// ---- the GDI helpers ----

class Helpers : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    image_ = QImage(60, 60, QImage::Format_RGB32);
    image_.fill(Qt::white);
    dc_.AttachImage(&image_);
    dc_.SelectObject(&pen_);
    // Outlines come out black and fills red on a white picture, so each probe can tell the two
    // apart.
    dc_.SelectObject(&brush_);
  }
  COLORREF At(int x, int y) { return dc_.GetPixel(x, y); }
  QImage image_;
  CDC dc_;
  CPen pen_{PS_SOLID, 1, kBlack};
  CBrush brush_{kRed};
};

TEST_F(Helpers, RectanglesAndInsets) {
  CRect r(10, 10, 30, 30);
  DrawDoubleRect(&dc_, r, 3);
  // The rectangle is changed in place: 10 + 3 = 13 and 30 - 3 = 27 on each axis. The second
  // outline follows that smaller rectangle.
  EXPECT_EQ(r, CRect(13, 13, 27, 27)) << "the rectangle keeps the smaller size";
  EXPECT_EQ(At(10, 20), kBlack);
  EXPECT_EQ(At(30, 20), kBlack) << "the outline runs through right and bottom";
  EXPECT_EQ(At(13, 20), kBlack);
  EXPECT_EQ(At(20, 20), kWhite);
}

TEST_F(Helpers, ArrowMarkersPointTheirWay) {
  struct Case {
    // 0 points up, 1 down, 2 left and 3 right. The filled probe lies near the broad side of the
    // triangle and the empty one in a corner beside its tip.
    int direction;
    POINT filled, empty;
  } cases[] = {{0, {20, 35}, {12, 12}}, {1, {20, 12}, {12, 35}}, {2, {35, 20}, {12, 12}}, {3, {12, 20}, {35, 12}}};
  for (const Case& c : cases) {
    image_.fill(Qt::white);
    DrawArrowMarker(&dc_, 10, 10, 40, 40, c.direction);
    EXPECT_EQ(At(c.filled.x, c.filled.y), kRed) << c.direction;
    EXPECT_EQ(At(c.empty.x, c.empty.y), kWhite) << c.direction;
  }
  image_.fill(Qt::white);
  // An unknown direction returns false and draws nothing, which also leaves the picture white for
  // the arrow box.
  EXPECT_FALSE(DrawArrowMarker(&dc_, 10, 10, 40, 40, 7));
  EXPECT_EQ(At(25, 30), kWhite);
  DrawArrowBox(&dc_, 10, 10, 40, 40, 0);
  // The lower end of an upward arrow box is just a narrow shaft. The plain triangle would be broad
  // here, so the white pixel at 12 tells the two shapes apart.
  EXPECT_EQ(At(25, 38), kRed) << "shaft";
  EXPECT_EQ(At(12, 38), kWhite);
}

TEST_F(Helpers, SegmentHitsAndCircles) {
  const POINT inside{20, 10 + 2 * 3}, outside{20, 10 + 2 * 3 + 1};
  // With a size of 3 the limit is 6 pixels: row 16 still hits the segment on row 10, row 17 does
  // not.
  EXPECT_TRUE(HitTestSegment(0, 10, 40, 10, 3, inside)) << "2 x size away counts";
  EXPECT_FALSE(HitTestSegment(0, 10, 40, 10, 3, outside));
  // Without a length there is no segment to measure from, and the grip reaches just one pixel for
  // size 3.
  EXPECT_TRUE(HitTestSegment(5, 5, 5, 5, 3, POINT{5, 6}));
  EXPECT_FALSE(HitTestSegment(5, 5, 5, 5, 3, POINT{5, 7})) << "equal ends test the grip only";
  // Half the side of the square inside the circle: 10 / 1.414 is 7.07, cut to 7.
  EXPECT_EQ(InscribedHalfSide(10), 7);
  FillCircle(&dc_, 30, 30, 5);
  EXPECT_EQ(At(30, 30), kRed);
  // The outline lies exactly on the radius and is drawn with the pen, while the inside takes the
  // brush.
  EXPECT_EQ(At(35, 30), kBlack);
  EXPECT_EQ(At(37, 30), kWhite);
}

}  // namespace
