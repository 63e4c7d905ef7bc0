// The three-click tools through the window's calling protocol: collecting
// the clicks with numbered crosses, completing them into anchors, and the
// Andrews pitchfork drawn, hit and moved.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QNChartUtil.h"
#include "QNToolThreeClick.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"

namespace {

using tooltest::ToolFixture;

class ThreeClick : public ToolFixture {
 protected:
  // The window's placing: clicks collected and redrawn, then completed.
  CQNToolBase* Clicks(int type, const std::vector<CPoint>& clicks) {
    CQNToolBase* t = Make(type);
    for (CPoint p : clicks) {
      t->AddPoint(p);
      Repaint(t);
    }
    if (!t->CompleteDrawPoints()) {
      delete t;
      return nullptr;
    }
    price_->AddTool(t);
    Select(t);
    t->m_nDrawType = C_TOOL_DRAW_NORMAL;
    Repaint();
    return t;
  }
};

TEST_F(ThreeClick, CollectsNumberedClicksAndCompletesInAnyOrder) {
  CQNToolBase* t = Make(130);
  t->AddPoint(Pt(5, 150));
  t->AddPoint(Pt(10, 170));
  Repaint(t);
  // Numbered crosses while collecting: the cross arms are inverted ink.
  EXPECT_NE(At(SlotX(5) + 2, PriceY(150)), RGB(255, 255, 255));
  EXPECT_NE(At(SlotX(5), PriceY(150) - 2), RGB(255, 255, 255));
  EXPECT_FALSE(t->CompleteDrawPoints()) << "two clicks";
  EXPECT_EQ(t->m_vPoint.size(), 2u);
  t->AddPoint(Pt(12, 130));
  ASSERT_TRUE(t->CompleteDrawPoints());
  EXPECT_TRUE(t->m_vPoint.empty());
  struct A {
    int which, slot;
    double value;
  } anchors[] = {{qntool::kStart, 5, 150}, {qntool::kMid, 10, 170}, {qntool::kEnd, 12, 130}};
  for (const A& a : anchors) {
    EXPECT_EQ(qntool::AnchorSlot(*t, a.which), a.slot);
    EXPECT_NEAR(qntool::Anchor(*t, a.which).value, a.value, 1.0);
  }
  delete t;
}

TEST_F(ThreeClick, PitchforkPivotIsLeftmostWhateverTheClickOrder) {
  // Pivot clicked last: the median runs from it through the middle of the others.
  CQNToolAndrewsPitchfork* t =
      static_cast<CQNToolAndrewsPitchfork*>(Clicks(130, {Pt(14, 170), Pt(14, 130), Pt(6, 150)}));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->m_ptDraw[0], Pt(6, 150));
  EXPECT_TRUE(InkNear(SlotX(20), PriceY(150))) << "median";
  EXPECT_TRUE(InkNear(SlotX(20), PriceY(170))) << "upper tine";
  EXPECT_TRUE(InkNear(SlotX(20), PriceY(130))) << "lower tine";
  EXPECT_TRUE(InkNear(qntool::PlotRect(*t).right - 1, PriceY(150))) << "to the right edge";
  // Hit codes follow the click order.
  struct Hit {
    CPoint p;
    int part;
  } hits[] = {{Pt(14, 170), 1}, {Pt(14, 130), 2}, {Pt(6, 150), 3}, {Pt(20, 150), 4}, {Pt(20, 160), 0}};
  for (const Hit& h : hits) EXPECT_EQ(t->HitTest(h.p), h.part) << h.p.x << "," << h.p.y;
  // A body drag keeps the spread of the three values.
  t->m_nHitPart = 4;
  Drag(Pt(20, 150), {CPoint(Pt(20, 150).x, Pt(20, 150).y + 10)});
  EXPECT_NEAR(t->m_dYMid - t->m_dYStart, -40, 1e-9);
  EXPECT_NEAR(t->m_dYEnd - t->m_dYStart, -20, 1e-9);
  // Left extension starts every line at the left edge.
  t->m_bIsLeftExtend = TRUE;
  Repaint();
  for (const CPoint& s : t->m_ptLineStart) EXPECT_EQ(s.x, qntool::PlotRect(*t).left);
}

TEST_F(ThreeClick, PitchforkDegenerateShapes) {
  // Three clicks on one x: nothing drawn, nothing hit.
  CQNToolBase* t = Clicks(130, {Pt(8, 150), Pt(8, 170), Pt(8, 130)});
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->ReDraw(&dc_, 0));
  EXPECT_EQ(t->HitTest(Pt(20, 150)), 0);
  EXPECT_EQ(t->HitTest(Pt(8, 150)), 0) << "not even its anchors";
  Delete(t);
  // Pivot on the right edge: the median only, no division by zero.
  CQNToolAndrewsPitchfork* edge =
      static_cast<CQNToolAndrewsPitchfork*>(Clicks(130, {Pt(20, 150), Pt(24, 170), Pt(26, 130)}));
  ASSERT_TRUE(edge);
  price_->m_pobjChartArea->m_rcPlot.right = SlotX(20);
  Repaint();
  EXPECT_EQ(edge->m_nLines, 1);
}

TEST_F(ThreeClick, Picture) {
  Background(true);
  CQNToolBase* t = Clicks(130, {Pt(3, 150), Pt(12, 185), Pt(16, 118)});
  ASSERT_TRUE(t);
  t->m_bIsShowPointData = TRUE;
  Repaint();
  SavePicture("pitchfork.png");
  EXPECT_FALSE(image_.isNull());
}

}  // namespace
