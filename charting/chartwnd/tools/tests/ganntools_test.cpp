// The Gann fan and the Gann line through the window's calling protocol:
// slopes per quadrant, labels, placement, angle texts, hits and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "QNChartUtil.h"
#include "QNToolFibo.h"
#include "QNToolGann.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"
#include "platform/profile.h"
#include "qntest/KillWhileSaving.h"

namespace {

using tooltest::ToolFixture;

class GannTools : public ToolFixture {
 protected:
  // A fan placed by one click at (slot, value) with the given scale.
  CQNToolGannFans* Fan(int slot, double value, int quadrant, double perBar) {
    CQNToolBase* t = Make(114);
    t->m_nCalcuIndex = quadrant;
    t->m_dCalcuParam = perBar;
    auto* fan = static_cast<CQNToolGannFans*>(Place(t, Pt(slot, value), Pt(slot, value)));
    if (fan) fan->m_bIsSelected = FALSE;
    Repaint();
    return fan;
  }
  CQNToolGannLine* Line(CPoint at) {
    CQNToolBase* t = Make(113);
    auto* line = static_cast<CQNToolGannLine*>(Place(t, at, at));
    Repaint();
    return line;
  }
  bool NearInk(int x, int y, int d = 1) {
    for (int dy = -d; dy <= d; ++dy)
      for (int dx = -d; dx <= d; ++dx)
        if (At(x + dx, y + dy) == RGB(255, 104, 32)) return true;
    return false;
  }
};

TEST_F(GannTools, FanLevelsAndKeysWithoutRates) {
  CQNToolGannFans t;
  ASSERT_EQ(t.m_vRateLine.size(), 9u);
  const double rates[] = {0.125, 0.25, 1.0 / 3.0, 0.5, 1, 2, 3, 4, 8};
  const char* labels[] = {"8 x 1", "4 x 1", "3 x 1", "2 x 1", "1 x 1", "1 x 2", "1 x 3", "1 x 4", "1 x 8"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(t.m_vRateLine[i].m_dRate, rates[i]);
    EXPECT_EQ(t.m_vRateLine[i].m_crColor, 0x002068FFu);
    EXPECT_STREQ(CQNToolGannFans::LevelLabel(i), labels[i]);
  }
  EXPECT_STREQ(CQNToolGannFans::LevelLabel(9), "");
  EXPECT_DOUBLE_EQ(t.m_dCalcuParam, 0.05);
  EXPECT_EQ(t.m_nCalcuIndex, 1);
  EXPECT_TRUE(t.m_bIsShowDegree);
  EXPECT_FALSE(t.m_bIsUseStartTime);
  EXPECT_EQ(t.m_strTitle, LoadResString(61255).c_str());
  const std::vector<std::string> keys = qntool::LevelKeys(9, false);
  ASSERT_EQ(keys.size(), 36u);
  EXPECT_EQ(keys[0], "TRENDLINE_ISSHOWLINE1");
  EXPECT_EQ(keys[9], "TRENDLINE_COLORLINE1");
  EXPECT_EQ(keys[35], "TRENDLINE_STYLELINE9");
  // The property round carries no rate; edited rates in the map are ignored.
  t.m_pMainProp = prop_.get();
  t.m_vRateLine[2].m_bShow = FALSE;
  t.SetParamForProperty();
  EXPECT_EQ(prop_->m_mapParam.count("TRENDLINE_RATELINE1"), 0u);
  EXPECT_EQ(prop_->m_mapParam["TRENDLINE_ISSHOWLINE3"], "0");
  EXPECT_EQ(prop_->m_mapParam["TRENDLINE_TOOLTYPE"], "114");
  prop_->m_mapParam["TRENDLINE_RATELINE1"] = "50";
  prop_->m_mapParam["TRENDLINE_WIDTHLINE9"] = "3";
  t.LoadPropertyFromParam();
  EXPECT_DOUBLE_EQ(t.m_vRateLine[0].m_dRate, 0.125);
  EXPECT_EQ(t.m_vRateLine[8].m_nWidth, 3);
  EXPECT_FALSE(t.m_vRateLine[2].m_bShow);
  // Its own profile section: saved from the map, read back by a new fan.
  t.SaveProperty();
  CQNToolGannFans next;
  next.InitProperty();
  EXPECT_EQ(next.m_vRateLine[8].m_nWidth, 3);
  EXPECT_FALSE(next.m_vRateLine[2].m_bShow);
  EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE_GANNFAN", "TRENDLINE_RATELINE1"), "");
}

TEST_F(GannTools, FanSlopesPerQuadrant) {
  // Origin at slot 15, 150; 2 price units per bar. The 1 x 1 line passes
  // 6 bars away at 150 +- 12; the others by their multiple.
  struct Case {
    int quadrant;
    int dir;   // +1 right, -1 left
    int sign;  // +1 up, -1 down
  } cases[] = {{0, -1, 1}, {1, 1, 1}, {2, -1, -1}, {3, 1, -1}, {7, 1, -1}, {-2, 1, -1}};
  for (const Case& c : cases) {
    CQNToolGannFans* fan = Fan(15, 150, c.quadrant, 2);
    ASSERT_TRUE(fan) << c.quadrant;
    ASSERT_TRUE(fan->m_bIsDrawn) << c.quadrant;
    ASSERT_EQ(fan->m_vSegment.size(), 9u);
    const CRect chart = price_->m_rectChart;
    const int x0 = SlotX(15), y0 = PriceY(150);
    for (const CRect& g : fan->m_vSegment) {
      EXPECT_EQ(CPoint(g.left, g.top), CPoint(x0, y0));
      EXPECT_EQ(g.right, c.dir > 0 ? chart.right : chart.left) << c.quadrant;
    }
    EXPECT_TRUE(NearInk(SlotX(15 + 6 * c.dir), PriceY(150 + 12 * c.sign))) << c.quadrant << " 1 x 1";
    EXPECT_TRUE(NearInk(SlotX(15 + 6 * c.dir), PriceY(150 + 6 * c.sign))) << c.quadrant << " 2 x 1";
    EXPECT_TRUE(NearInk(SlotX(15 + 3 * c.dir), PriceY(150 + 12 * c.sign))) << c.quadrant << " 1 x 2";
    EXPECT_FALSE(NearInk(SlotX(15 - 6 * c.dir), PriceY(150 + 12 * c.sign), 0)) << c.quadrant << " other side";
    // The rise at the far edge of each line is its multiple of the 1 x 1's.
    const double unit = fan->m_vSegment[4].bottom - y0;
    for (size_t i = 0; i < 9; ++i)
      EXPECT_NEAR(fan->m_vSegment[i].bottom - y0, unit * fan->m_vRateLine[i].m_dRate, fan->m_vRateLine[i].m_dRate + 1)
          << c.quadrant << " " << i;
    EXPECT_EQ(fan->HitTest(CPoint(x0, y0)), 3);
    const CRect& g = fan->m_vSegment[4];
    EXPECT_EQ(fan->HitTest(CPoint((g.left + g.right) / 2, (g.top + g.bottom) / 2)), 4);
    EXPECT_EQ(fan->HitTest(CPoint(x0 - 40 * c.dir, y0 + 60 * c.sign)), 0);
    Delete(fan);
  }
}

TEST_F(GannTools, FanPlacementSideAndHiddenLevels) {
  CQNToolGannFans* fan = Fan(15, 150, 1, 2);
  ASSERT_TRUE(fan);
  // One click: the origin is the end anchor, the unused start 200 px right and up.
  EXPECT_EQ(qntool::AnchorSlot(*fan, qntool::kEnd), 15);
  EXPECT_DOUBLE_EQ(fan->m_dYEnd, 150);
  EXPECT_GT(qntool::AnchorSlot(*fan, qntool::kStart), 15);
  EXPECT_NEAR(fan->m_dYStart, 350, 1.0);
  // A hidden level draws nothing and is not hit; the others keep their labels.
  fan->m_vRateLine[4].m_bShow = FALSE;
  Repaint();
  EXPECT_EQ(fan->m_vSegment.size(), 8u);
  EXPECT_FALSE(NearInk(SlotX(21), PriceY(162), 0));
  EXPECT_EQ(fan->HitTest(CPoint(SlotX(21), PriceY(162))), 0);
  // The origin beyond the chart rectangle on its own side: nothing drawn, 1.
  const CRect saved = price_->m_rectChart;
  price_->m_rectChart.right = SlotX(15) - 1;
  EXPECT_EQ(fan->ReDraw(&dc_, 0), 1);
  EXPECT_FALSE(fan->m_bIsDrawn);
  EXPECT_EQ(fan->HitTest(CPoint(SlotX(15), PriceY(150))), 0);
  fan->m_nCalcuIndex = 0;  // the other side is drawn across the rectangle
  EXPECT_EQ(fan->ReDraw(&dc_, 0), 1);
  EXPECT_TRUE(fan->m_bIsDrawn);
  price_->m_rectChart = saved;
  EXPECT_EQ(fan->ReDraw(&dc_, 1), 0) << "a flag draws nothing";
  // Edited slopes: huge, negative, zero; every line still starts at the origin.
  for (double perBar : {1e30, -1e30, -2.0, 1e-300}) {
    fan->m_dCalcuParam = perBar;
    fan->m_nCalcuIndex = 1;
    Repaint();
    ASSERT_EQ(fan->m_vSegment.size(), 8u) << perBar;
    for (const CRect& g : fan->m_vSegment) EXPECT_EQ(g.TopLeft(), CPoint(SlotX(15), PriceY(150))) << perBar;
  }
  fan->m_dCalcuParam = 2;
  fan->m_dYEnd = QN_NOVALUE;
  EXPECT_EQ(fan->ReDraw(&dc_, 0), 0);
  EXPECT_FALSE(fan->m_bIsDrawn);
}

TEST_F(GannTools, FanLabelPlacement) {
  const CRect chart = price_->m_rectChart;
  // Flat: every label at the far edge at the origin's height.
  CQNToolGannFans* flat = Fan(10, 150, 1, 0);
  ASSERT_TRUE(flat);
  ASSERT_EQ(flat->m_vBackRect.size(), 9u);
  const int y0 = PriceY(150);
  for (const CRect& r : flat->m_vBackRect) {
    EXPECT_EQ(r.right, chart.right + 2);
    EXPECT_NEAR((r.top + r.bottom) / 2, y0, 1);
  }
  Delete(flat);
  // Steep lines leave through the top edge: their labels sit just inside it,
  // centred on the crossing; flat ones end at the right edge.
  CQNToolGannFans* steep = Fan(5, 120, 1, 6);
  ASSERT_TRUE(steep);
  ASSERT_EQ(steep->m_vBackRect.size(), 9u);
  int top = 0, side = 0;
  for (size_t j = 0; j < 9; ++j) {
    const CRect& g = steep->m_vSegment[j];
    const CRect& r = steep->m_vBackRect[j];
    if (g.bottom <= chart.top) {
      ++top;
      EXPECT_EQ(r.top, chart.top - 2) << j;
      const int cross = g.left - (g.left - g.right) * (g.top - chart.top) / (g.top - g.bottom);
      EXPECT_NEAR((r.left + r.right) / 2, cross, 1) << j;
    } else if (g.bottom < chart.bottom) {
      ++side;
      EXPECT_EQ(r.right, chart.right + 2) << j;
    }
  }
  EXPECT_GT(top, 2);
  EXPECT_GT(side, 0);
  EXPECT_GE(steep->m_vSegment[8].top - steep->m_vSegment[8].bottom, steep->m_vSegment[0].top - steep->m_vSegment[0].bottom);
  // Point data: the origin label comes first; without degrees only it.
  steep->m_bIsShowPointData = TRUE;
  steep->m_bIsShowDegree = FALSE;
  Repaint();
  ASSERT_EQ(steep->m_vBackRect.size(), 1u);
  EXPECT_EQ(steep->m_vBackRect[0].TopLeft(), CPoint(SlotX(5) + 4, PriceY(120) + 4));
}

TEST_F(GannTools, LinePlacementAndAngles) {
  const CRect plot = area_->m_rcPlot;
  const CPoint click = Pt(10, 140);
  CQNToolGannLine* line = Line(click);
  ASSERT_TRUE(line);
  EXPECT_EQ(qntool::AnchorSlot(*line, qntool::kEnd), 10);
  EXPECT_DOUBLE_EQ(line->m_dYEnd, 140);
  EXPECT_NEAR(line->m_dYStart, 190, 1.0) << "50 pixels above";
  const int s = qntool::AnchorSlot(*line, qntool::kStart);
  EXPECT_NEAR(SlotX(s), click.x + 50, SlotX(1) - SlotX(0)) << "the start snaps to a slot near 50 px right";
  // The ray from the end anchor through the start to the right edge.
  EXPECT_EQ(CPoint(line->m_nX1, line->m_nY1), click);
  EXPECT_EQ(line->m_nX2, plot.right);
  EXPECT_LT(line->m_nY2, click.y);
  const double angle = std::atof(CQNToolGannLine::AngleText(line->m_nX1, line->m_nY1, line->m_nX2, line->m_nY2));
  EXPECT_NEAR(angle, -45.0, 6.0);
  EXPECT_EQ(line->HitTest(line->m_ptStart), 1);
  EXPECT_EQ(line->HitTest(click), 3);
  const CPoint along(click.x + 20, click.y + (line->m_nY2 - click.y) * 20 / (line->m_nX2 - click.x));
  EXPECT_EQ(line->HitTest(along), 4);
  EXPECT_EQ(line->HitTest(CPoint(click.x - 20, click.y)), 0) << "no extension: nothing left of the origin";

  struct Angle {
    int x1, y1, x2, y2;
    const char* text;
  } angles[] = {{0, 0, 10, -10, "-45.0"}, {0, 0, 10, 10, "45.0"}, {5, 0, 5, 100, "90.0"}, {0, 0, 10, 0, "0.0"},
                {0, 0, 100, -173, "-60.0"}};
  for (const Angle& a : angles) EXPECT_STREQ(CQNToolGannLine::AngleText(a.x1, a.y1, a.x2, a.y2), a.text);

  struct Case {
    int startSlot;
    double startValue;
    bool extend;
    int x1, x2;  // expected segment ends (INT_MIN: the end anchor)
    const char* angle;
  } cases[] = {
      {5, 170, false, plot.left, INT_MIN, nullptr},   // start left of the end: to the left edge
      {5, 170, true, plot.left, plot.right, nullptr},  // extended: edge to edge
      {10, 170, false, INT_MIN, INT_MIN, "90.0"},     // one slot, start above: up to the top
      {10, 120, false, INT_MIN, INT_MIN, "90.0"},     // start below: down to the bottom
      {10, 170, true, INT_MIN, INT_MIN, "90.0"},      // extended vertical: the full height
  };
  for (const Case& c : cases) {
    qntool::SetAnchorSlot(*line, qntool::kStart, c.startSlot);
    line->m_dYStart = c.startValue;
    line->m_bIsLeftExtend = c.extend;
    Repaint();
    ASSERT_TRUE(line->m_bIsDrawn);
    EXPECT_EQ(line->m_nX1, c.x1 == INT_MIN ? click.x : c.x1) << c.startSlot << c.extend;
    EXPECT_EQ(line->m_nX2, c.x2 == INT_MIN ? click.x : c.x2) << c.startSlot << c.extend;
    if (c.startSlot == 10) {
      EXPECT_EQ(std::min(line->m_nY1, line->m_nY2), c.extend || c.startValue > 140 ? plot.top : click.y);
      EXPECT_EQ(std::max(line->m_nY1, line->m_nY2), c.extend || c.startValue < 140 ? plot.bottom : click.y);
    }
    if (c.angle) {
      EXPECT_STREQ(CQNToolGannLine::AngleText(line->m_nX1, line->m_nY1, line->m_nX2, line->m_nY2), c.angle);
    }
  }
  // An anchor without a slot: nothing drawn, not hit.
  line->m_timetXStart = 1;
  EXPECT_EQ(line->ReDraw(&dc_, 0), 0);
  EXPECT_EQ(line->HitTest(click), 0);
}

TEST_F(GannTools, LineTextsOnlyWhileIdle) {
  // The texts at the end anchor: value(date) - angle, the angle alone, or none.
  const CPoint click = Pt(8, 130);
  CQNToolGannLine* line = Line(click);
  ASSERT_TRUE(line);
  line->m_bIsSelected = FALSE;
  auto inkRight = [&](CPoint p) {
    int n = 0;
    for (int x = p.x + 4; x < p.x + 60; ++x)
      for (int y = p.y + 4; y < p.y + 18; ++y)
        if (At(x, y) == kInk) ++n;
    return n;
  };
  struct Case {
    BOOL pointData, degree;
    int drawType;
    bool endText, startText;
  } cases[] = {{FALSE, TRUE, 0, true, false}, {TRUE, TRUE, 0, true, true}, {FALSE, FALSE, 0, false, false},
               {TRUE, TRUE, 2, false, false}};
  const int baseline = [&] {
    line->m_bIsShowPointData = line->m_bIsShowDegree = FALSE;
    Repaint();
    return inkRight(click);
  }();
  for (const Case& c : cases) {
    line->m_bIsShowPointData = c.pointData;
    line->m_bIsShowDegree = c.degree;
    line->m_nDrawType = c.drawType;
    Repaint();
    EXPECT_EQ(inkRight(click) > baseline + 5, c.endText) << c.pointData << c.degree << c.drawType;
    EXPECT_EQ(inkRight(line->m_ptStart) > 5, c.startText) << c.pointData << c.degree << c.drawType;
  }
}

// A program killed at random moments while it saves a fan's settings as
// the defaults of its kind leaves the last whole defaults or the new ones:
// the 36 level keys all of one save.
TEST_F(GannTools, AKilledDefaultsSaveLeavesTheOldDefaultsOrTheNewOnes) {
  CQNToolGannFans t;
  t.m_pMainProp = prop_.get();
  const std::vector<std::string> keys = qntool::LevelKeys(9, false);
  auto save = [&](int version) {
    for (const std::string& key : keys) prop_->m_mapParam[key] = std::to_string(version);
    t.SaveDefaultProperty();
    return true;
  };
  save(0);
  qntest::KillWhileSaving({}, save, [&] {
    std::string first;
    for (const std::string& key : keys) {
      char value[32] = "";
      GetPrivateProfileStringA("SECTION_TRENDLINE_GANNFAN", key.c_str(), "-1", value, sizeof value,
                               GetChartUserIniPath().c_str());
      if (first.empty()) first = value;
      if (first != value) return -1;
    }
    return std::atoi(first.c_str());
  });
}

}  // namespace
