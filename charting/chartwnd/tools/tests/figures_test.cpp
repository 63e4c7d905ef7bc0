// The fans, the arcs and the Fibonacci time zones through the window's
// calling protocol: what they draw, what they answer to clicks, their size
// rule and their moves.
#include <gtest/gtest.h>

#include <climits>

#include "QNChartUtil.h"
#include "QNToolFan.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"

namespace {

using tooltest::ToolFixture;

class Figures : public ToolFixture {};

TEST_F(Figures, FanRaysThroughTheirShares) {
  struct Case {
    int type;
    std::vector<double> k;
  } cases[] = {{107, {0.3333, 0.6666}}, {109, {0.382, 0.5, 0.618}}, {127, {0.382, 0.5, 0.618}}};
  for (const Case& c : cases) {
    // The end anchor left of the start: the fan opens from the left point.
    CQNToolBase* t = Drawn(c.type, 16, 190, 6, 130);
    ASSERT_TRUE(t) << c.type;
    const CPoint p1 = Pt(6, 130), p2 = Pt(16, 190);
    const CRect plot = qntool::PlotRect(*t);
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    ASSERT_LT(p2.y, p1.y) << "the line rises on screen: time rays to the top";
    for (double k : c.k) {
      // A price ray at the end anchor's x lies at the share of the rise.
      const int y = static_cast<int>(p1.y + dy * k);
      EXPECT_EQ(t->HitTest(CPoint(p2.x, y)), 4) << c.type << " price ray " << k;
      const int x = static_cast<int>(p1.x + (plot.top + 1 - p1.y) * dx * k / dy);
      if (x < plot.right) {
        EXPECT_EQ(t->HitTest(CPoint(x, plot.top + 1)), 4) << c.type << " time ray " << k;
      }
    }
    EXPECT_EQ(t->HitTest(Pt(16, 190)), 1) << "the start anchor, on the right";
    EXPECT_EQ(t->HitTest(Pt(6, 130)), 3);
    EXPECT_EQ(t->HitTest(CPoint(p1.x + 2, p1.y + 30)), 0) << "below the left end";
    Delete(t);
  }
}

TEST_F(Figures, FanDegenerateLinesAndSize) {
  for (int type : {107, 109, 127}) {
    // Same slot, other values: a valid vertical line without rays.
    CQNToolBase* v = Drawn(type, 8, 130, 8, 170);
    ASSERT_TRUE(v) << type;
    const size_t lines = type == 127 ? 5u : 1u;
    const std::vector<CRect>& segments =
        static_cast<CQNToolFans*>(v)->m_vSegment;
    EXPECT_EQ(segments.size(), lines) << type << " no rays on a vertical line";
    Delete(v);
    // A flat line: price rays, no time rays.
    CQNToolBase* h = Drawn(type, 4, 150, 12, 150);
    ASSERT_TRUE(h);
    const std::vector<CRect>& flat =
        static_cast<CQNToolFans*>(h)->m_vSegment;
    const size_t rays = type == 107 ? 2u : 3u;
    EXPECT_EQ(flat.size(), 1 + rays + (type == 127 ? 4 + rays : 0)) << type;
    Delete(h);
    // One slot and one value: rejected after placing.
    EXPECT_EQ(Drawn(type, 8, 150, 8, 150), nullptr) << type;
  }
}

TEST_F(Figures, FanBodyMoves) {
  // The speed-line fan keeps the bar distance, the Fibonacci fan the value distance.
  CQNToolBase* t = Drawn(107, 4, 140, 10, 170);
  ASSERT_TRUE(t);
  const CPoint on((Pt(4, 140).x + Pt(10, 170).x) / 2, (Pt(4, 140).y + Pt(10, 170).y) / 2);
  ASSERT_EQ(HitAt(on), t);
  t->m_nHitPart = t->HitTest(on);
  ASSERT_EQ(t->m_nHitPart, 4);
  Drag(on, {CPoint(on.x + SlotX(3) - SlotX(0), on.y - 10)});
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 7);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 13);
  CQNToolBase* f = Drawn(109, 14, 130, 20, 150);
  ASSERT_TRUE(f);
  const double gap = f->m_dYEnd - f->m_dYStart;
  f->m_nHitPart = 4;
  Select(f);
  Drag(Pt(14, 130), {Pt(15, 120)});
  EXPECT_NEAR(f->m_dYEnd - f->m_dYStart, gap, 1e-9);
}

TEST_F(Figures, ArcRingsOnTheDrawnSide) {
  struct Case {
    int type;
    std::vector<double> k;
  } cases[] = {{108, {0.333, 0.666}}, {110, {0.382, 0.5, 0.618}}};
  for (const Case& c : cases) {
    for (BOOL full : {FALSE, TRUE}) {
      // The start above the end: upper halves, or full circles.
      CQNToolBase* t = Make(c.type);
      t->m_bIsLeftExtend = full;
      t = Place(t, Pt(6, 200), Pt(14, 140));
      ASSERT_TRUE(t);
      const CPoint s = Pt(6, 200), e = Pt(14, 140);
      const double l = std::sqrt(double(e.x - s.x) * (e.x - s.x) + double(e.y - s.y) * (e.y - s.y));
      for (double k : c.k) {
        const int r = static_cast<int>(l * k);
        EXPECT_EQ(t->HitTest(CPoint(e.x + r, e.y - 1)), 4) << c.type << " ring " << k;
        EXPECT_EQ(t->HitTest(CPoint(e.x, e.y - r)), 4) << c.type << " top of ring " << k;
        EXPECT_EQ(t->HitTest(CPoint(e.x, e.y + r)), full ? 4 : 0) << c.type << " bottom of ring " << k;
      }
      EXPECT_EQ(t->HitTest(s), 1);
      EXPECT_EQ(t->HitTest(e), 3);
      EXPECT_EQ(t->HitTest(CPoint((s.x + e.x) / 2, (s.y + e.y) / 2)), 4) << "the line";
      Delete(t);
    }
  }
}

TEST_F(Figures, ArcTooLongForThirtyTwoBitsIsNotDrawnNorHit) {
  for (int type : {108, 110}) {
    CQNToolBase* t = Drawn(type, 6, 150, 14, 140);
    ASSERT_TRUE(t);
    t->m_dYStart = 1e7;  // some ten million pixels away
    Repaint();
    EXPECT_FALSE(t->m_bIsDrawn) << type;
    EXPECT_EQ(t->HitTest(Pt(14, 140)), 0) << type;
    Delete(t);
  }
  EXPECT_EQ(Drawn(110, 5, 150, 5, 150), nullptr);
}

TEST_F(Figures, TimeZonesFollowTheFibonacciOffsets) {
  // 36 slots: from slot 0 the lines fall on 0, 1, 2, 4, 7, 12, 20 and 33.
  CQNToolFiboTimeZone* t = static_cast<CQNToolFiboTimeZone*>(Drawn(112, 0, 150, 0, 150));
  if (!t) {  // one slot and one value: placed as a click
    t = static_cast<CQNToolFiboTimeZone*>(Click(Make(112), Pt(0, 150)));
    Repaint();
  }
  ASSERT_TRUE(t);
  std::vector<int> expected;
  for (int s : {0, 1, 2, 4, 7, 12, 20, 33})
    if (SlotX(s) <= qntool::PlotRect(*t).right) expected.push_back(SlotX(s));
  EXPECT_EQ(t->m_vZoneLine, expected);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(7) + 2, PriceY(100))), 4);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(9), PriceY(150))), 0);
  // Labels from the fourth line on; a pair that would run into the previous
  // date label is left out, the line stays.
  t->m_bIsShowPointData = TRUE;
  Repaint();
  EXPECT_EQ(t->m_vZoneLine, expected);
  ASSERT_FALSE(t->m_vBackRect.empty());
  const int top = price_->m_rectChart.top;
  int lastRight = 0;
  size_t dates = 0;
  for (const CRect& r : t->m_vBackRect) {
    EXPECT_GT(r.left, lastRight) << "no label runs into the previous date";
    EXPECT_TRUE(r.top == top || r.top > top) << "under the top edge";
    if (r.top > top) {
      lastRight = r.right;
      ++dates;
    }
  }
  EXPECT_GT(dates, 0u);
  EXPECT_LT(dates, expected.size() - 3) << "closely spaced dates are dropped";
  // Right of the data the first three lines remain; the loop stops at the edge.
  t->SetEndValue(34, 150);
  Repaint();
  ASSERT_GE(t->m_vZoneLine.size(), 2u);
  EXPECT_EQ(t->m_vZoneLine[0], SlotX(34));
}

TEST_F(Figures, Picture) {
  Background(true);
  CQNToolBase* fan = Drawn(109, 2, 110, 10, 175);
  CQNToolBase* arc = Drawn(110, 14, 190, 22, 140);
  CQNToolBase* zone = Drawn(112, 3, 150, 4, 150);
  ASSERT_TRUE(fan && arc && zone);
  for (CQNToolBase* t : {fan, arc, zone}) t->m_bIsShowPointData = TRUE;
  arc->m_crOutline = RGB(0, 128, 0);
  zone->m_crOutline = RGB(160, 160, 160);
  Select(nullptr);
  Repaint();
  SavePicture("figures.png");
  EXPECT_FALSE(image_.isNull());
}

}  // namespace
