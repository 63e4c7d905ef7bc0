// The three-click tools through the window's calling protocol: collecting
// the clicks with numbered crosses, completing them into anchors, and the
// Andrews pitchfork drawn, hit and moved.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QNChartUtil.h"
#include "QNToolFibo.h"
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

// ---- the Fibonacci target ----

class FiboTarget : public ThreeClick {
 protected:
  CQNToolFiboTarget* Target(const std::vector<CPoint>& clicks) {
    return static_cast<CQNToolFiboTarget*>(Clicks(122, clicks));
  }
  // The level lines of the last drawing (no base lines: not selected, off).
  std::vector<int> LevelYs(CQNToolFiboTarget* t) {
    t->m_bIsSelected = FALSE;
    t->m_anRateParam[0] = 0;
    Repaint();
    std::vector<int> ys;
    for (const CRect& s : t->m_vSegment) ys.push_back(s.top);
    return ys;
  }
};

TEST_F(FiboTarget, ProjectsTheSwingBeyondTheThirdPointTowardsTheSecond) {
  const double shown[] = {0.0, 100.0, 38.2, 50.0, 61.8, 123.8, 138.2, 150.0};
  struct Case {
    double v1, v2, v3;
    bool reversed;
    int sign;  // +1: levels above P3 in value
    const char* what;
  } cases[] = {{100, 150, 120, false, +1, "P2 above P3: up"},
               {180, 130, 160, false, -1, "P2 below P3: down"},
               {100, 150, 120, true, +1, "reversed axis: P2 drawn below P3, down on screen, up in value"},
               {180, 130, 160, true, -1, "reversed axis: P2 drawn above P3, up on screen, down in value"},
               {150, 150, 140, false, -1, "zero swing: every level at P3"}};
  for (const Case& c : cases) {
    price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", c.reversed ? "1" : "0");
    Layout();
    CQNToolFiboTarget* t = Target({Pt(4, c.v1), Pt(10, c.v2), Pt(14, c.v3)});
    ASSERT_TRUE(t) << c.what;
    t->m_dYStart = c.v1;  // the exact values, not those of the click pixels
    t->m_dYMid = c.v2;
    t->m_dYEnd = c.v3;
    t->m_vRateLine[0].m_dRate = 7;  // forced back to 0 % by every drawing
    t->m_vRateLine[1].m_dRate = 90;
    const std::vector<int> ys = LevelYs(t);
    ASSERT_EQ(ys.size(), 8u) << c.what;
    for (int i = 0; i < 8; ++i) {
      const double v = c.v3 + c.sign * std::abs(c.v2 - c.v1) * shown[i] / 100;
      EXPECT_EQ(ys[i], PriceY(v)) << c.what << " level " << shown[i];
    }
    EXPECT_DOUBLE_EQ(t->m_vRateLine[1].m_dRate, 100.0);
    EXPECT_EQ(t->HitTest(CPoint(SlotX(8), ys[2])), 4) << c.what;
    Delete(t);
  }
  price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "0");
}

TEST_F(FiboTarget, ClicksInAnyTimeOrderAndThePlacingState) {
  CQNToolBase* placing = Make(122);
  placing->AddPoint(Pt(6, 140));
  placing->AddPoint(Pt(3, 120));
  EXPECT_FALSE(placing->CompleteDrawPoints()) << "two clicks";
  EXPECT_EQ(placing->m_vPoint.size(), 2u);
  Repaint(placing);
  // The polyline joins the clicks while they are collected.
  EXPECT_NE(At((SlotX(6) + SlotX(3)) / 2, (PriceY(140) + PriceY(120)) / 2), RGB(255, 255, 255));
  delete placing;
  // The latest click first: the idle drawing stores the anchors by time and
  // projects from the latest point.
  CQNToolFiboTarget* t = Target({Pt(14, 130), Pt(4, 100), Pt(9, 150)});
  ASSERT_TRUE(t);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 4);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kMid), 9);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 14);
  const std::vector<int> ys = LevelYs(t);
  ASSERT_FALSE(ys.empty());
  EXPECT_NEAR(ys[0], PriceY(130), 1) << "level 0 at the latest point";
  // Hidden levels leave no segment; the base lines and grips come with the selection.
  t->m_vRateLine[2].m_bShow = FALSE;
  EXPECT_EQ(LevelYs(t).size(), 7u);
  t->m_bIsSelected = TRUE;
  Repaint();
  struct Hit {
    CPoint p;
    int part;
  } hits[] = {{Pt(4, 100), 1}, {Pt(9, 150), 2}, {Pt(14, 130), 3}, {Pt(12, 130), 4}, {Pt(12, 124), 0}};
  for (const Hit& h : hits) EXPECT_EQ(t->HitTest(h.p), h.part) << h.p.x << "," << h.p.y;
  // A body drag keeps the three values' distances.
  const double mid = t->m_dYMid - t->m_dYStart, end = t->m_dYEnd - t->m_dYStart, start = t->m_dYStart;
  t->m_nHitPart = 4;
  Drag(Pt(12, 130), {Pt(13, 110)});
  EXPECT_NEAR(t->m_dYStart, start - 20, 1.0) << "dragged down by 20 pixels";
  EXPECT_NEAR(t->m_dYMid - t->m_dYStart, mid, 1e-9);
  EXPECT_NEAR(t->m_dYEnd - t->m_dYStart, end, 1e-9);
}

TEST_F(FiboTarget, OwnProfileSectionOnTopOfTheBase) {
  const char* section = "SECTION_TRENDLINE_FIBOTARGET";
  WriteChartProfileString("SECTION_TRENDLINE122", "TRENDLINE_ISMAGNET", "0");
  WriteChartProfileString(section, "TRENDLINE_SHOWBASELINE", "1");
  WriteChartProfileString(section, "TRENDLINE_RATELINE3", "33.5");
  WriteChartProfileString(section, "TRENDLINE_WIDTH", "");
  WriteChartProfileString(section, "TRENDLINE_COLORLINE4", "-5");
  CQNToolBase* t = Create(122);
  EXPECT_EQ(t->m_bIsMagnet, 0) << "the base section is read first";
  EXPECT_EQ(t->m_anRateParam[0], 1);
  EXPECT_EQ(t->m_anRateParam[5], 1) << "an empty text keeps the default";
  EXPECT_DOUBLE_EQ(t->m_vRateLine[2].m_dRate, 33.5);
  t->SetParamForProperty();
  auto& map = prop_->m_mapParam;
  EXPECT_EQ(map["TRENDLINE_RATELINE3"], "33.500000");
  map["TRENDLINE_ALLIGNRIGHT"] = "0";
  map["TRENDLINE_ISSHOWLINE10"] = "1";
  t->LoadPropertyFromParam();
  t->SaveProperty();
  CQNToolBase* next = Create(122);
  EXPECT_EQ(next->m_nLevelParam2, 0);
  EXPECT_EQ(next->m_vRateLine[9].m_bShow, 1);
  EXPECT_EQ(GetChartProfileString(section, "TRENDLINE_ALLIGNRIGHT"), "0");
  delete t;
  delete next;
}

// ---- the Elliott wave ----

class Elliott : public ThreeClick {};

TEST_F(Elliott, ProjectionsPerWaveAndExtensionType) {
  const double k = CQNToolElliottAutoLine::kStretch;
  EXPECT_DOUBLE_EQ(k, 1.681);
  // Clicks at slots 2, 6, 9 (given out of order): wave 1 lasts 4 bars and
  // rises 40, wave 2 lasts 3 bars and falls 20.
  struct Case {
    int wave, stretch, points;
    double v3, v4, v5;
  } cases[] = {{0, 0, 4, 180, 0, 0},           {0, 1, 4, 180, 0, 0},
               {1, 0, 6, 180, 160, 200},       {1, 1, 6, 140 + 40 * k, 120 + 40 * k, 160 + 40 * k},
               {1, 2, 6, 180, 160, 160 + 40 * k}, {7, 0, 3, 0, 0, 0}};
  for (const Case& c : cases) {
    CQNToolElliottAutoLine* t =
        static_cast<CQNToolElliottAutoLine*>(Clicks(141, {Pt(9, 140), Pt(2, 120), Pt(6, 160)}));
    ASSERT_TRUE(t);
    t->m_dYStart = 120;  // sorted by the first drawing; the exact values
    t->m_dYMid = 160;
    t->m_dYEnd = 140;
    t->m_nAlliotWaveType = c.wave;
    t->m_nAlliot5UpType = c.stretch;
    Repaint();
    ASSERT_EQ(t->m_nWavePoints, c.points) << c.wave << "/" << c.stretch;
    EXPECT_EQ(t->m_ptWave[0], Pt(2, 120));
    EXPECT_EQ(t->m_ptWave[2], Pt(9, 140));
    EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 2) << "anchors stored sorted";
    if (c.points > 3) {
      EXPECT_EQ(t->m_ptWave[3], Pt(13, c.v3));
    }
    if (c.points > 4) {
      EXPECT_EQ(t->m_ptWave[4], Pt(16, c.v4));
      EXPECT_EQ(t->m_ptWave[5], Pt(20, c.v5));
    }
    // Legs 3-4 and 4-5 are hit only for the five waves; no leg past the clicks otherwise.
    const CPoint leg45((Pt(16, c.v4).x + Pt(20, c.v5).x) / 2, (Pt(16, c.v4).y + Pt(20, c.v5).y) / 2);
    if (c.points == 6) {
      EXPECT_EQ(t->HitTest(leg45), 4);
    }
    if (c.points == 3) {
      EXPECT_EQ(t->HitTest(Pt(11, 150)), 0);
    }
    EXPECT_EQ(t->HitTest(Pt(2, 120)), 1);
    Delete(t);
  }
}

TEST_F(Elliott, BeyondTheDataInPixelsAndEqualSlotsByValue) {
  // Wave 1 from slot 20 to 26, wave 2 to 28: point 3 (slot 34) lies past the
  // 30 bars and continues in pixels with the spacing of the anchors.
  CQNToolElliottAutoLine* t = static_cast<CQNToolElliottAutoLine*>(Clicks(141, {Pt(20, 120), Pt(26, 150), Pt(28, 140)}));
  ASSERT_TRUE(t);
  t->m_dYStart = 120;
  t->m_dYMid = 150;
  t->m_dYEnd = 140;
  t->m_nAlliotWaveType = 0;
  t->m_bIsShowPointData = TRUE;
  Repaint();
  EXPECT_EQ(t->m_ptWave[3].x, SlotX(28) + (SlotX(26) - SlotX(20)));
  EXPECT_EQ(t->m_ptWave[3].y, PriceY(170));
  // Equal slots sort by value, lower first.
  CQNToolElliottAutoLine* u = static_cast<CQNToolElliottAutoLine*>(Clicks(141, {Pt(5, 160), Pt(5, 130), Pt(9, 150)}));
  ASSERT_TRUE(u);
  EXPECT_NEAR(u->m_dYStart, 130, 1.0);
  EXPECT_NEAR(u->m_dYMid, 160, 1.0);
}

TEST_F(Elliott, OwnProfileSectionAndPropertyPage) {
  const char* section = "SECTION_TRENDLINE_ELLIOTT";
  WriteChartProfileString(section, "TRENDLINE_ALLIOTWAVETYPE", "0");
  WriteChartProfileString(section, "TRENDLINE_ALLIOT5UPTYPE", "");
  WriteChartProfileString(section, "TRENDLINE_WIDTH", "3");
  CQNToolBase* t = Create(141);
  EXPECT_EQ(t->m_nAlliotWaveType, 0);
  EXPECT_EQ(t->m_nAlliot5UpType, 0);
  EXPECT_EQ(t->m_nWidth, 3);
  owner_->answer = 1;
  owner_->onProperty = [&] {
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PROPTYPE"], "3");
    prop_->m_mapParam["TRENDLINE_ALLIOT5UPTYPE"] = "2";
  };
  EXPECT_TRUE(t->ShowProperty());
  owner_->onProperty = nullptr;
  EXPECT_EQ(t->m_nAlliot5UpType, 2);
  EXPECT_EQ(GetChartProfileString(section, "TRENDLINE_ALLIOT5UPTYPE"), "2");
  delete t;
}

TEST_F(Elliott, Picture) {
  Background(true);
  CQNToolBase* e = Clicks(141, {Pt(2, 120), Pt(6, 165), Pt(9, 140)});
  CQNToolBase* f = Clicks(122, {Pt(14, 125), Pt(20, 170), Pt(24, 145)});
  ASSERT_TRUE(e && f);
  e->m_bIsShowPointData = TRUE;
  f->m_bIsShowDegree = TRUE;
  f->m_bIsShowPointData = TRUE;
  Repaint();
  SavePicture("elliott_target.png");
  EXPECT_FALSE(image_.isNull());
}

}  // namespace
