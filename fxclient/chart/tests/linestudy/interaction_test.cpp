// Line studies under the mouse: placing, hit tolerance, snapping, point
// and whole-study drags, the studies' own hit rules.
#include <gtest/gtest.h>

#include "LsFixture.h"
#include "qntest/QtApplication.h"

namespace {

// Feeds pixel positions to the studies' own handlers and reads the points back. Place adds points
// while a study is being built, Hit selects a point or the whole study and records the anchor, and
// Drag moves whatever is selected from that anchor. A Drag therefore depends on the Place or Hit
// before it. Results are compared as bars and prices, with a small tolerance where a price has
// passed through a pixel row.
QNTEST_QT_APPLICATION();

class LsMouse : public kvctest::LsTest {
 protected:
  void* Hit(CDOLS* s, CPoint pt) {
    _ST_DRAW_PARAM p;
    Interact(p);
    return s->SetSelRawData(&p, axisX.get(), axisY.get(), pt, 3);
  }
  void Drag(CDOLS* s, CPoint pt) {
    _ST_DRAW_PARAM p;
    Interact(p);
    s->ChangeRawData(&p, axisX.get(), axisY.get(), pt);
  }
  int Place(CDOLS* s, CPoint pt) {
    _ST_DRAW_PARAM p;
    Interact(p);
    return s->CanNextProc(&p, axisX.get(), axisY.get(), pt);
  }
  CPoint At(int bar, double value) { return CPoint(XOf(bar), YOf(value)); }
};

TEST_F(LsMouse, PointToleranceExcludesTheRightAndBottomEdges) {
  CDOLS* s = Make(4, {{40, 150.5}, {80, 151.5}});
  const CPoint p = At(40, 150.5);
  const struct {
    int dx, dy;
    bool hit;
  } cases[] = {{0, 0, true},  {-3, 0, true},  {0, -3, true},  {2, 2, true},  {3, 0, false},
               {0, 3, false}, {-4, 0, false}, {0, -4, false}, {-3, -3, true}};
  for (const auto& c : cases) {
    void* sel = Hit(s, CPoint(p.x + c.dx, p.y + c.dy));
    EXPECT_EQ(sel != nullptr, c.hit) << c.dx << "," << c.dy;
    if (c.hit) {
      EXPECT_EQ(sel, &s->Points()[0]);
      EXPECT_EQ(s->GetSelStatus(), 3);
    }
  }
}

TEST_F(LsMouse, TheFirstPointWinsATieAndTheAnchorAlwaysFollows) {
  CDOLS* s = Make(4, {{50, 151}, {50, 151}});
  // Both points share one pixel, and the search keeps the first match.
  EXPECT_EQ(Hit(s, At(50, 151)), &s->Points()[0]);
  Hit(s, At(90, 149));
  EXPECT_EQ(s->GetAnchorIndex(), 90) << "a miss updates the anchor too";
  CDOLS* empty = Make(4);
  const int before = empty->GetAnchorIndex();
  EXPECT_EQ(Hit(empty, At(30, 150)), nullptr);
  EXPECT_EQ(empty->GetAnchorIndex(), before) << "a study without points keeps its anchor";
}

TEST_F(LsMouse, PressPlacesBothPointsOfATwoPointStudyAndTheDragMovesTheSecond) {
  CDOLS* s = Make(4);
  // A return of 0 means that no further click is needed. The single press stores the point twice
  // and selects the second, ready for the drag.
  EXPECT_EQ(Place(s, At(30, 150.7)), 0);
  ASSERT_EQ(s->GetDataSize(), 2);
  EXPECT_EQ(s->Points()[0].date, s->Points()[1].date);
  EXPECT_EQ(s->SelIndex(), 1);
  Drag(s, At(60, 152));
  EXPECT_EQ(BarOf(s, 0), 30);
  EXPECT_EQ(BarOf(s, 1), 60);
  EXPECT_NEAR(s->Points()[1].value, 152, 0.05);
  EXPECT_EQ(Place(s, At(70, 150)), 0);
  EXPECT_EQ(s->GetDataSize(), 2) << "a placed study takes no more points";
}

TEST_F(LsMouse, SnapPutsPointsOnClosesOnlyWhenTheStudyAsksForIt) {
  CDOLS* off = Make(4);
  Place(off, At(30, 152.3));
  EXPECT_NEAR(off->Points()[0].value, 152.3, 0.05);
  CDOLS* on = Make(4);
  on->GetExtendStyle()->snap = 1;
  Place(on, At(30, 152.3));
  EXPECT_DOUBLE_EQ(on->Points()[0].value, CloseOf(30));
  Drag(on, At(45, 149));
  EXPECT_DOUBLE_EQ(on->Points()[1].value, CloseOf(45));
  // The calculators are always on closes.
  for (int code : {27, 28}) {
    CDOLS* calc = Make(code);
    // The click is at 160, yet the calculators take the close of the bar although their snap flag
    // was never set.
    Place(calc, At(33, 160));
    EXPECT_DOUBLE_EQ(calc->Points()[0].value, CloseOf(33)) << code;
    Drag(calc, At(50, 140));
    EXPECT_DOUBLE_EQ(calc->Points()[1].value, CloseOf(50)) << code;
  }
}

TEST_F(LsMouse, AWholeDragKeepsTheShapeInBarsAndPrice) {
  CDOLS* s = Make(6, {{20, 150}, {35, 152}});
  // Bar 28 at 151 is inside the figure but away from both corners, so the whole study is held.
  Hit(s, At(28, 151));
  ASSERT_EQ(s->SelPoint(), nullptr);
  const double anchor = s->GetAnchorPrice();
  Drag(s, At(38, 151.5));
  // The pointer moves from bar 28 to bar 38, so both points advance ten bars: 20 to 30 and 35 to
  // 45.
  EXPECT_EQ(BarOf(s, 0), 30);
  EXPECT_EQ(BarOf(s, 1), 45);
  // The price shift is taken from the anchor and not assumed to be 0.5, because the pointer's
  // price is rounded to a pixel row.
  const double moved = s->GetAnchorPrice() - anchor;
  EXPECT_NEAR(s->Points()[0].value, 150 + moved, 1e-9);
  EXPECT_NEAR(s->Points()[1].value, 152 + moved, 1e-9);
  EXPECT_NEAR(moved, 0.5, 0.05);
  // Snapped, every point lands on the close of its new bar.
  s->GetExtendStyle()->snap = 1;
  Hit(s, At(40, 151));
  Drag(s, At(42, 151));
  // The second drag moves two bars on, from 30 to 32 and from 45 to 47, and each point then takes
  // the close of its own new bar.
  EXPECT_EQ(BarOf(s, 0), 32);
  EXPECT_DOUBLE_EQ(s->Points()[0].value, CloseOf(32));
  EXPECT_DOUBLE_EQ(s->Points()[1].value, CloseOf(47));
}

TEST_F(LsMouse, PointsWithoutABarKeepTheirBarButTheirPriceMoves) {
  CDOLS* s = Make(4, {{20, 150}, {35, 152}});
  const _ST_DODLS before = s->Points()[1];
  CDOPriceBar empty;  // no bars: no point maps to one
  s->SetDORef(&empty);
  Hit(s, At(60, 151));
  Drag(s, At(62, 152));
  EXPECT_EQ(s->Points()[1].date, before.date);
  // The dates cannot shift without bars, but the price still follows the pointer by about one
  // unit, from 151 to 152.
  EXPECT_NEAR(s->Points()[1].value - before.value, s->GetAnchorPrice() - 151, 0.06);
  EXPECT_GT(s->Points()[1].value, before.value);
  // The study stays in the fixture's list after this test body ends, so it must stop pointing at
  // the local price object.
  s->SetDORef(price);
}

TEST_F(LsMouse, HorizontalAndVerticalLinesAreHitAlongTheirWholeLength) {
  CDOLS* horz = Make(2, {{30, 151}});
  const int y = YOf(151);
  for (int x : {area.left + 2, area.right - 5}) {
    // Unlike the box around a point, the band along a line includes both edges: 3 pixels away hits
    // and 4 misses.
    EXPECT_NE(Hit(horz, CPoint(x, y + 3)), nullptr) << "both ends of the band count";
    EXPECT_EQ(Hit(horz, CPoint(x, y + 4)), nullptr);
  }
  CDOLS* vert = Make(4099, {{30, 151}});
  const int x = XOf(30);
  for (int yy : {area.top + 2, area.bottom - 3}) {
    EXPECT_NE(Hit(vert, CPoint(x - 3, yy)), nullptr);
    EXPECT_EQ(Hit(vert, CPoint(x + 4, yy)), nullptr);
  }
  _ST_DODLS record = horz->Points()[0];
  record.date = 0;
  EXPECT_NE(horz->SetSelRawData(&record, 0.01), nullptr) << "the horizontal line ignores the date";
  record = vert->Points()[0];
  record.value = 1;
  EXPECT_NE(vert->SetSelRawData(&record, 0.0), nullptr) << "the vertical line ignores the price";
}

TEST_F(LsMouse, ChannelsAreHitByBarAndMatchedByBar) {
  for (int code : {21, 22, 23, 24, 25, 26, 27, 28}) {
    CDOLS* s = Make(code, {{30, 150}, {60, 152}});
    // The pointer is near the top of the plot, far from the price of 152, so the match is by bar
    // alone.
    EXPECT_EQ(Hit(s, CPoint(XOf(60) + 3, area.top + 5)), &s->Points()[1]) << code;
    EXPECT_EQ(Hit(s, CPoint(XOf(60) + 4, area.top + 5)), nullptr) << code;
    _ST_DODLS record = s->Points()[0];
    record.value = 0;
    // With the price cleared and the tick changed to 7, code 23 still finds its point by bar,
    // while the others also compare the tick.
    record.seq = 7;
    EXPECT_EQ(s->SetSelRawData(&record, 0.0) != nullptr, code == 23) << code << ": only the regression line ignores ticks";
  }
}

TEST_F(LsMouse, TextPinnedToTheScreenTakesTheBarUnderItsPixel) {
  auto* text = static_cast<CDOLS1PText*>(Make(9));
  Place(text, At(40, 151));
  EXPECT_EQ(text->m_nAnchorX, XOf(40));
  // With the anchor flag at 0 the pixel position is the master value, and bar and price are
  // derived from it.
  text->GetFlagStyle()->anchor = 0;
  text->m_nAnchorX = XOf(70);
  text->m_nAnchorY = YOf(149);
  // The hit at (0, 0) is there to make the study refresh its point from the stored pixel, not to
  // select anything.
  Hit(text, CPoint(0, 0));
  EXPECT_EQ(BarOf(text, 0), 70);
  EXPECT_NEAR(text->Points()[0].value, 149, 0.05);
  // Index 1 leaves the text alone; index 0 sets it.
  text->SetStringData(1, "none");
  text->SetStringData(0, "kept");
  EXPECT_EQ(text->Points()[0].text, "kept");
}

TEST_F(LsMouse, GannStudiesPlaceASlopePointAndDragItIntoRiseAndRun) {
  auto* gann = static_cast<CDOLS1PGann*>(Make(17));
  Place(gann, At(30, 150));
  ASSERT_EQ(gann->GetDataSize(), 2);
  EXPECT_EQ(gann->Points()[1].flag, 2);
  // The slope point is placed 40 bars after the anchor, on bar 70.
  EXPECT_EQ(BarOf(gann, 1), 70);
  const int width = axisX->GetOffset2Pixel(&gate, 40);
  // The rise is the price covered by as many pixels as 40 bars are wide, so run and rise are equal
  // on the screen.
  EXPECT_NEAR(gann->m_dRise, axisY->GetPixel2DataEx(&gate, width, 0, 0), 1e-9) << "45 degrees on the screen";
  Hit(gann, At(70, gann->Points()[1].value));
  ASSERT_EQ(gann->SelIndex(), 1);
  Drag(gann, At(20, 149));
  // Run counts bars from the anchor and can be negative: 20 - 30 = -10.
  EXPECT_EQ(gann->m_nRun, -10);
  EXPECT_NEAR(gann->m_dRise, 149 - gann->Points()[0].value, 0.05);
  EXPECT_NE(gann->GetSaveExtra(&gate, 0).find("gann_run\t=\"-10\""), std::string::npos);
}

TEST_F(LsMouse, ThreePointStudiesTakeThreeClicksAndTheForkFindsItsOrigin) {
  CDOLS* tri = Make(7);
  // A return of 1 asks for another click; the third click returns 0, and until then the tip text
  // is empty.
  EXPECT_EQ(Place(tri, At(30, 150)), 1);
  EXPECT_EQ(Place(tri, At(50, 152)), 1);
  EXPECT_EQ(tri->GetTipText(nullptr, nullptr, CPoint()), "");
  EXPECT_EQ(Place(tri, At(70, 149)), 0);
  EXPECT_EQ(tri->GetTipText(nullptr, nullptr, CPoint()), "[ Triangle ]");
  EXPECT_EQ(Place(tri, At(90, 149)), 0);
  EXPECT_EQ(tri->GetDataSize(), 3) << "a fourth click adds nothing";
  CDOLS* fork = Make(12);
  Place(fork, At(50, 150));
  Place(fork, At(30, 152));
  Place(fork, At(70, 149));
  // The origin is the index of the leftmost point. Bars 50, 30 and 70 give index 1, and equal
  // bars, as in the last case below, give index 0.
  EXPECT_EQ(fork->GetOrigin(), 1);
  CDOLS* fan = Make(10, {{60, 150}, {40, 152}});
  EXPECT_EQ(fan->GetOrigin(), 1);
  CDOLS* same = Make(10, {{60, 150}, {60, 152}});
  EXPECT_EQ(same->GetOrigin(), 0);
}

TEST_F(LsMouse, PriceObjectOnlyStudiesRefuseIndicatorPanels) {
  for (int code : {21, 22, 27, 28}) {
    std::unique_ptr<CDrawObj> s(EC_CreateLineStudy(code));
    // The four studies accept type 0 and refuse 0x00010005, which the trend line takes.
    EXPECT_EQ(s->CanAdjustType(0x00000000), 1) << code;
    EXPECT_EQ(s->CanAdjustType(0x00010005), 0) << code;
  }
  std::unique_ptr<CDrawObj> tl(EC_CreateLineStudy(4));
  EXPECT_EQ(tl->CanAdjustType(0x00010005), 1);
}

TEST_F(LsMouse, AngleLineEndsFollowTheAngleAndRadius) {
  auto* t = static_cast<CDOLS2PTLBA*>(Make(20));
  Place(t, At(40, 150));
  ASSERT_EQ(t->GetDataSize(), 2);
  EXPECT_EQ(t->Points()[1].flag, 5);
  const CPoint a(100, 100);
  const struct {
    double angle;
    // Angles run anticlockwise on a screen whose y grows downwards, so 90 degrees from (100, 100)
    // with radius 50 ends at (100, 50). A negative angle wraps, and -90 matches 270.
    CPoint end;
  } cases[] = {{0, {150, 100}}, {90, {100, 50}}, {180, {50, 100}}, {270, {100, 150}}, {-90, {100, 150}}};
  t->m_dRadius = 50;
  for (const auto& c : cases) {
    t->m_dAngle = c.angle;
    EXPECT_EQ(t->CalcSpecData(&gate, a, area, axisY.get(), 0, 0, 0), c.end) << c.angle;
  }
  // With no radius the end falls back on the anchor itself.
  t->m_dRadius = 0;
  EXPECT_EQ(t->CalcSpecData(&gate, a, area, axisY.get(), 0, 0, 0), a);
}

}  // namespace

namespace {

TEST_F(LsMouse, OnATickChartAPlacedPointKeepsItsTick) {
  std::vector<kvctest::Bar> bars;
  for (int i = 0; i < 60; ++i)
    bars.push_back({150, 151, 149, 150 + (i % 5) * 0.1, PB_DATA | (static_cast<uint32_t>(i % 3) << 8), 1240105,
                    90000 + i / 3});
  price = SetBars(bars, 0);
  Layout(2, 1, 16);
  for (int bar : {6, 7, 8}) {
    CDOLS* s = Make(4);
    Place(s, At(bar, 150.2));
    // Date and time are the same for these three bars, so a point that lost its tick could not be
    // traced back to the right one.
    EXPECT_EQ(s->Points()[0].seq, bar % 3) << bar;
    EXPECT_EQ(BarOf(s, 0), bar);
  }
}

}  // namespace
