// The drawing record and its dispatcher, and the price styles' pixels on
// three-bar charts: body colours, a placeholder gap, a flat bar, the close
// line's gap, day boundaries, and the decorations a hit test leaves out.
#include <gtest/gtest.h>

#include <set>

#include "ChartFixture.h"
#include "qntest/QtApplication.h"

namespace {

// Tests the step from a draw record to pixels. ThreeBars loads bars with known colours and lays
// out the chart; Draw then paints one style on white through GDF_Draw, and X and Y turn a bar
// index and a price into the pixel to probe. X, Y and Draw depend on the layout, so ThreeBars has
// to come first. The dispatcher's table is checked apart, and kinds or styles without a function
// must leave the canvas white.
QNTEST_QT_APPLICATION();

using kvctest::Bar;
using kvctest::ChartCanvas;

// The colours differ from each other, so a single pixel tells which part was drawn there. A
// COLORREF has red in its low byte: the up colours are reds, the down colours blues.
constexpr COLORREF kWhite = 0xFFFFFF, kUpLine = 0x0000C0, kUpFill = 0x8080FF, kDnLine = 0xC00000,
                   kDnFill = 0xFF8080, kBorder = 0x00A000;

TEST(DrawRecord, Defaults) {
  _ST_DRAW_PARAM p;
  // As an int this is -2147483647, far off a canvas, so a fresh record has its mouse over no
  // pixel.
  EXPECT_EQ(p.ptMouse, CPoint(static_cast<int>(0x80000001u), static_cast<int>(0x80000001u)));
  EXPECT_EQ(p.bCollectDW, 1);
  EXPECT_EQ(p.nKind, -1);
  EXPECT_EQ(p.nStyle, -1);
  EXPECT_EQ(p.nStart, -1);
  EXPECT_EQ(p.nCount, -1);
  EXPECT_EQ(p.nDataSize, -1);
  EXPECT_EQ(p.pAxisY, nullptr);
  EXPECT_EQ(p.nFlags, 0u);
  EXPECT_EQ(p.ptIcon, CPoint(0, 0));
}

TEST(DrawRecord, FamilyFunctionsByKind) {
  const GDF_DrawFunc expected[] = {GDF_DrawPrice, GDF_DrawSeries, GDF_DrawSingle, GDF_DrawLS,
                                   GDF_DrawSpec,  GDF_DrawOrder,  GDF_DrawPosit};
  // The position in the table is the kind. Below, 0x10000 must fail too: its low 16 bits are 0,
  // and cutting it down to them would wrongly select the price function.
  for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(GDF_GetDrawFunc(kind), expected[kind]) << kind;
  for (int kind : {-1, 7, 8, 0x10000}) EXPECT_EQ(GDF_GetDrawFunc(kind), nullptr) << kind;
}

class PriceStyleTest : public kvctest::ChartTest {
 protected:
  // The base set-up runs first because the settings changed here are its own. The grids are off
  // since many checks expect plain white between the bars.
  void SetUp() override {
    ChartTest::SetUp();
    cfg->m_clrBackground = kWhite;
    cfg->m_bHGridShow = cfg->m_bVGridShow = 0;
    cfg->m_penTimeBorder = {PS_SOLID, 1, kBorder};
  }
  // Three bars: up, down, flat; wide bars so that each has a body.
  CDOPriceBar* ThreeBars(std::vector<Bar> bars = {{100, 110, 95, 108}, {108, 109, 98, 100}, {104, 106, 102, 104}}) {
    CDOPriceBar* price = SetBars(bars);
    _ST_BARSTYLE* bs = price->GetBarStyle();
    *bs = {kUpLine, kUpFill, kDnLine, kDnFill, 1, 1, PS_SOLID, 1, 0};
    // The object's pen gets the up colour as well; the tests look for the close line and the
    // previous day's line in kUpLine.
    price->GetPenStyle()->clr = kUpLine;
    cfg->m_nSBEndDiff = 0;
    // Comes after the bars, as the axes are fitted to them.
    Layout(6, 4, 10);
    return price;
  }
  // The position counts from the first bar of the data, not from the first visible one, so a
  // change of start moves the pixel of the same bar. The two edge values are not needed.
  int X(int pos) {
    int l = 0, r = 0;
    return axisX->GetIndex2Pixel(&gate, start, area.left, pos, l, r);
  }
  // Valid only for the current layout, whose lowest drawn value and height it uses.
  int Y(double v) { return axisY->GetData2PixelEx(&gate, area, axisY->m_dDrawMin, v, area.Height(), 0, 0); }
  // Draws the record as the chart unit does and returns the picture.
  void Draw(ChartCanvas& c, int style, int hitTest = 0) {
    // Wipes the canvas, so a test can draw twice on the same one without finding the first
    // picture.
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), kWhite);
    _ST_DRAW_PARAM p;
    Fill(p, &c.dc);
    p.nStyle = style;
    p.bHitTest = hitTest;
    GDF_Draw(&p);
  }
  // The colours present in the picture.
  std::set<COLORREF> Colours(ChartCanvas& c) {
    std::set<COLORREF> seen;
    for (int y = 0; y < kHeight; y += 1)
      for (int x = 0; x < kWidth; x += 1) seen.insert(c.At(x, y));
    return seen;
  }
};

TEST_F(PriceStyleTest, CandleBodiesInTheUpAndDownColours) {
  ThreeBars();
  ChartCanvas c(kWidth, kHeight);
  Draw(c, 0);
  c.Keep("candles-three.png");
  // Bar 0 runs from 100 to 108 with a high of 110: 104 lies inside the body and 109 on the wick
  // above it. Bar 1 falls from 108 to 100 with a high of 109, so 108.7 is wick again.
  EXPECT_EQ(c.At(X(0), Y(104)), kUpFill) << "inside the up body";
  EXPECT_EQ(c.At(X(0) - 6, Y(104)), kUpLine) << "the up body's left edge";
  EXPECT_EQ(c.At(X(0), Y(109)), kUpLine) << "the up wick";
  EXPECT_EQ(c.At(X(1), Y(104)), kDnFill) << "inside the down body";
  EXPECT_EQ(c.At(X(1), Y(108.7)), kDnLine) << "the down wick";
  // The flat bar: up, a one-pixel body across its width.
  EXPECT_EQ(c.At(X(2) - 5, Y(104)), kUpLine);
  EXPECT_EQ(c.At(X(2) - 5, Y(104) - 2), kWhite);
  EXPECT_EQ(c.At(X(2) - 5, Y(104) + 2), kWhite);
}

TEST_F(PriceStyleTest, PlaceholderAndEmptyBarsLeaveAGap) {
  // Two separate reasons for a gap: the placeholder flag wins even when PB_DATA is set, and a bar
  // with no flags is skipped as well.
  for (uint32_t flag : {PB_PLACEHOLDER | PB_DATA, 0u}) {
    ThreeBars({{100, 110, 95, 108}, {108, 109, 98, 100, flag}, {104, 106, 102, 104}});
    for (int style : {0, 2, 3}) {
      ChartCanvas c(kWidth, kHeight);
      Draw(c, style);
      // The column runs through the bar's centre, where a wick or a high-low line would be.
      for (int y = area.top; y < area.bottom; ++y) ASSERT_EQ(c.At(X(1), y), kWhite) << style << " row " << y;
      EXPECT_NE(c.At(X(0), Y(109)), kWhite) << "the bar before is drawn";
    }
  }
}

TEST_F(PriceStyleTest, CloseLineBreaksAtBarsWithoutData) {
  ThreeBars({{100, 110, 95, 108}, {108, 109, 98, 100}, {104, 106, 102, 104, 0}, {104, 106, 102, 103}});
  ChartCanvas c(kWidth, kHeight);
  Draw(c, 1);
  // Probing midway between two bars avoids the bars themselves. The line's height there depends on
  // its slope, so the whole column is searched.
  const int middle01 = (X(0) + X(1)) / 2, middle23 = (X(2) + X(3)) / 2;
  bool joined = false, bridged = false;
  for (int y = area.top; y < area.bottom; ++y) {
    joined = joined || c.At(middle01, y) == kUpLine;
    bridged = bridged || c.At(middle23, y) == kUpLine;
  }
  EXPECT_TRUE(joined) << "bars 0 and 1 are joined";
  EXPECT_FALSE(bridged) << "no line across the bar without data";
}

TEST_F(PriceStyleTest, HlcAndOhlcTicks) {
  ThreeBars();
  ChartCanvas hlc(kWidth, kHeight), ohlc(kWidth, kHeight);
  Draw(hlc, 2);
  Draw(ohlc, 3);
  // Bar 0 opens at 100 and closes at 108, so a tick on the left at 100 can only be the open and
  // one on the right at 108 the close.
  EXPECT_EQ(hlc.At(X(0) + 4, Y(108)), kUpLine) << "close tick to the right";
  EXPECT_EQ(hlc.At(X(0) - 4, Y(100)), kWhite) << "no open tick";
  EXPECT_EQ(ohlc.At(X(0) - 4, Y(100)), kUpLine) << "open tick to the left";
  EXPECT_EQ(ohlc.At(X(1) - 4, Y(108)), kDnLine);
}

TEST_F(PriceStyleTest, StylesWithoutADrawingLeaveTheDCUntouched) {
  ThreeBars();
  // Style 8 is left out because it draws day boundaries, and 10 because it draws average bars.
  for (int style : {4, 5, 6, 7, 9, 11, -1}) {
    ChartCanvas c(kWidth, kHeight);
    Draw(c, style);
    EXPECT_EQ(Colours(c), std::set<COLORREF>{kWhite}) << style;
  }
  for (int kind : {-1, 7, 8}) {
    ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), kWhite);
    _ST_DRAW_PARAM p;
    Fill(p, &c.dc);
    p.nKind = kind;
    GDF_Draw(&p);
    EXPECT_EQ(Colours(c), std::set<COLORREF>{kWhite}) << "kind " << kind;
  }
}

TEST_F(PriceStyleTest, EachDrawnStyleReachesItsFunction) {
  ThreeBars();
  std::set<std::set<COLORREF>> pictures;
  for (int style : {0, 1, 2, 3, 10}) {
    ChartCanvas c(kWidth, kHeight);
    Draw(c, style);
    EXPECT_GT(Colours(c).size(), 1u) << style;
  }
  ChartCanvas candles(kWidth, kHeight), average(kWidth, kHeight);
  Draw(candles, 0);
  Draw(average, 10);
  // Both pictures show the same bars on the same layout, so a difference must come from the style.
  EXPECT_NE(candles.image, average.image) << "average bars come from the average values";
}

// A price object whose own value axis is the one drawn with.
class OwnAxisPrice : public CDOPriceBar {
 public:
  CAxisUnit* GetAxisY() override { return own; }
  CAxisUnit* own = nullptr;
};

TEST_F(PriceStyleTest, WithoutAValueAxisNothingIsDrawn) {
  ThreeBars();
  OwnAxisPrice price;
  price.InitDrawObj(0);
  price.ClearData(3, 0);
  *price.GetBarStyle() = *gate.GetPriceObj()->GetBarStyle();
  PriceBars* from = nullptr;
  PriceBars* to = nullptr;
  gate.GetPriceObj()->GetPriceDatas(-1, &from);
  price.GetPriceDatas(-1, &to);
  // Gives the new object the fixture's bars, so the axis remains the only thing under test.
  to->Copy(*from);
  // The index axis is not a value axis, so with it the drawing must give up; the value axis serves
  // as the counter-check.
  for (CAxisUnit* own : {static_cast<CAxisUnit*>(axisX.get()), static_cast<CAxisUnit*>(axisY.get())}) {
    price.own = own;
    ChartCanvas c(kWidth, kHeight);
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), kWhite);
    _ST_DRAW_PARAM p;
    Fill(p, &c.dc);
    // Without an axis in the record, the drawing has to ask the object for its own.
    p.pAxisY = nullptr;
    p.pObj = &price;
    p.nStyle = 0;
    GDF_Draw(&p);
    // Compares two truth values: something is drawn exactly when the object's own axis is the
    // value axis.
    EXPECT_EQ(Colours(c).size() > 1, own == axisY.get());
  }
}

TEST_F(PriceStyleTest, DayBoundariesAtNewTradingDays) {
  ThreeBars({{100, 110, 95, 108, PB_DATA, 1241202}, {108, 109, 98, 100, PB_DATA, 1241203},
             {104, 106, 102, 104, PB_DATA, 1241203}, {104, 106, 102, 104, PB_DATA, 1241204}});
  ChartCanvas c(kWidth, kHeight);
  Draw(c, 8);
  // Five pixels below the top edge, where a boundary running down the chart has to show.
  EXPECT_EQ(c.At(X(0), area.top + 5), kWhite) << "none at the first visible bar";
  EXPECT_EQ(c.At(X(1), area.top + 5), kBorder);
  EXPECT_EQ(c.At(X(2), area.top + 5), kWhite) << "same day";
  EXPECT_EQ(c.At(X(3), area.top + 5), kBorder);
  // Scrolled by one: bar 1 is first and still gets none (start below 2).
  start = 1;
  // The earlier borders are wiped by Draw, and X now counts from the new start, so bar 1 stands
  // where bar 0 was.
  Draw(c, 8);
  EXPECT_EQ(c.At(X(1), area.top + 5), kWhite);
  EXPECT_EQ(c.At(X(3), area.top + 5), kBorder);
}

TEST_F(PriceStyleTest, PreviousDayLineAndLabelsOnlyOutsideHitTests) {
  ThreeBars({{100, 110, 95, 108, PB_DATA, 1241202}, {108, 109, 98, 100, PB_DATA, 1241203},
             {104, 106, 102, 104, PB_DATA, 1241203}});
  cfg->m_bLastVal = 1;
  // Bar 0 is the last one of the earlier day, and its close is 108.
  const int lineY = Y(108);
  // Close to the right edge, beyond the last bar, so only a line across the whole chart can colour
  // this pixel.
  const int free = area.right - 3;
  for (int style : {0, 1, 2, 3}) {
    ChartCanvas shown(kWidth, kHeight), hit(kWidth, kHeight);
    Draw(shown, style);
    Draw(hit, style, 1);
    EXPECT_EQ(shown.At(free, lineY), kUpLine) << "previous day's close across the chart, style " << style;
    EXPECT_EQ(hit.At(free, lineY), kWhite) << style;
  }
  cfg->m_bLastVal = 0;
  ChartCanvas none(kWidth, kHeight);
  Draw(none, 0);
  EXPECT_EQ(none.At(free, lineY), kWhite);
}

TEST_F(PriceStyleTest, NoPreviousDayLineWithinOneDay) {
  ThreeBars();
  cfg->m_bLastVal = 1;
  ChartCanvas c(kWidth, kHeight);
  Draw(c, 0);
  // The whole column is checked, since without an earlier day there is no price at which to expect
  // a line.
  for (int y = area.top; y < area.bottom; ++y) EXPECT_EQ(c.At(area.right - 3, y), kWhite) << y;
}

}  // namespace
