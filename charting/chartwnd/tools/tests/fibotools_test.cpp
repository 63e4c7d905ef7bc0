// The level-line tools drawn, hit, moved and configured through the
// window's calling protocol: the level-line set and its keys, and the
// Fibonacci retracement.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QNChartUtil.h"
#include "QNToolFibo.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"

namespace {

using tooltest::ToolFixture;

class FiboTools : public ToolFixture {
 protected:
  CQNToolFiboRetrace* Retrace(int s0, double v0, int s1, double v1) {
    return static_cast<CQNToolFiboRetrace*>(Drawn(111, s0, v0, s1, v1));
  }
  // TRUE when a level colour pixel lies at (x, y) or one pixel above/below.
  bool LevelAt(int x, int y, COLORREF c = RGB(255, 104, 32)) {
    return At(x, y) == c || At(x, y - 1) == c || At(x, y + 1) == c;
  }
};

TEST_F(FiboTools, DefaultLevelsAndKeys) {
  CQNToolFiboRetrace t;
  ASSERT_EQ(t.m_vRateLine.size(), 10u);
  const double rates[] = {0.0, 100.0, 38.2, 50.0, 61.8, 123.8, 138.2, 150.0, 161.8, 223.8};
  for (int i = 0; i < 10; ++i) {
    EXPECT_DOUBLE_EQ(t.m_vRateLine[i].m_dRate, rates[i]);
    EXPECT_EQ(t.m_vRateLine[i].m_bShow, i < 8 ? 1 : 0);
    EXPECT_EQ(t.m_vRateLine[i].m_crColor, RGB(255, 104, 32));
  }
  EXPECT_EQ(t.m_anRateParam[4], 2124031);
  EXPECT_EQ(t.m_nLevelParam2, 1);
  EXPECT_EQ(t.m_strTitle, LoadResString(61352).c_str());
  EXPECT_FALSE(t.m_strTitle.IsEmpty());
  const std::vector<std::string> keys = qntool::LevelKeys(10);
  ASSERT_EQ(keys.size(), 50u);
  struct Key {
    size_t index;
    const char* name;
  } table[] = {{0, "TRENDLINE_ISSHOWLINE1"}, {9, "TRENDLINE_ISSHOWLINE10"}, {10, "TRENDLINE_RATELINE1"},
               {20, "TRENDLINE_COLORLINE1"}, {30, "TRENDLINE_WIDTHLINE1"},  {49, "TRENDLINE_STYLELINE10"}};
  for (const Key& k : table) EXPECT_EQ(keys[k.index], k.name);
  // Map texts: rates with six decimals, a short vector is never read past.
  std::map<std::string, std::string> map;
  qntool::WriteLevels(t.m_vRateLine, 10, map);
  EXPECT_EQ(map["TRENDLINE_RATELINE3"], "38.200000");
  EXPECT_EQ(map["TRENDLINE_COLORLINE1"], "2124031");
  std::vector<QNRateLine> few(2);
  qntool::WriteLevels(few, 10, map);
  qntool::ReadLevels(few, 10, map);
  EXPECT_EQ(few.size(), 2u);
}

TEST_F(FiboTools, RetraceDrawsShownLevelsAndHits) {
  CQNToolFiboRetrace* t = Retrace(5, 120, 15, 180);
  ASSERT_TRUE(t);
  t->m_bIsSelected = FALSE;
  Repaint();
  const int xm = (SlotX(5) + SlotX(15)) / 2;
  // 0 % at the end value, 100 % at the start, 150 % half the range beyond it.
  struct Level {
    double value;
    bool drawn;
  } levels[] = {{180, true}, {120, true}, {180 - 60 * 0.382, true}, {150, true}, {180 - 60 * 0.618, true},
                {180 - 60 * 1.238, true}, {180 - 60 * 1.382, true}, {90, true}, {180 - 60 * 1.618, false},
                {180 - 60 * 2.238, false}};
  for (const Level& l : levels) {
    const int y = PriceY(l.value);
    EXPECT_EQ(LevelAt(xm, y), l.drawn) << l.value;
    EXPECT_EQ(t->HitTest(CPoint(xm, y)), l.drawn ? 4 : 0) << l.value;
  }
  EXPECT_EQ(t->m_vSegment.size(), 8u) << "no base line while unselected and off";
  // Not beyond the anchors without extension; unselected: anchors not grabbable.
  EXPECT_FALSE(LevelAt(SlotX(20), PriceY(150)));
  EXPECT_EQ(t->HitTest(Pt(5, 120)), 4);
  // Selected: base line and anchor grips.
  t->m_bIsSelected = TRUE;
  Repaint();
  EXPECT_EQ(t->HitTest(Pt(5, 120)), 1);
  EXPECT_EQ(t->HitTest(Pt(15, 180)), 3);
  EXPECT_EQ(t->m_vSegment.size(), 9u);
  // Extensions widen to the plot edges.
  t->m_bIsRightExtend = TRUE;
  Repaint();
  EXPECT_TRUE(LevelAt(SlotX(28), PriceY(150)));
}

TEST_F(FiboTools, ForcedRangeEndsTextsAndReversedAnchors) {
  // Start right of the end: lines still from left to right.
  CQNToolFiboRetrace* t = Retrace(18, 110, 6, 170);
  ASSERT_TRUE(t);
  t->m_vRateLine[0].m_dRate = 10;
  t->m_vRateLine[1].m_dRate = 90;
  t->m_bIsShowDegree = TRUE;
  t->m_nLevelParam1 = 1;
  Repaint();
  EXPECT_DOUBLE_EQ(t->m_vRateLine[0].m_dRate, 0.0);
  EXPECT_DOUBLE_EQ(t->m_vRateLine[1].m_dRate, 100.0);
  EXPECT_TRUE(LevelAt(SlotX(10), PriceY(170)));
  EXPECT_TRUE(LevelAt(SlotX(10), PriceY(110)));
  t->SetParamForProperty();
  EXPECT_EQ(prop_->m_mapParam["TRENDLINE_RATELINE1"], "0.000000");
  EXPECT_EQ(prop_->m_mapParam["TRENDLINE_RATELINE2"], "100.000000");
  // Level texts only while idle: some text pixels under the 50 % line (the
  // levels next to it hidden).
  for (int i : {2, 4, 5, 6, 7}) t->m_vRateLine[i].m_bShow = FALSE;
  t->m_bIsSelected = FALSE;  // no base line through the text band
  Repaint();
  auto textInk = [&](int y) {
    int n = 0;
    for (int x = SlotX(6); x < SlotX(18); ++x)
      for (int dy = 5; dy < 16; ++dy)
        if (At(x, y + dy) == RGB(255, 104, 32)) ++n;
    return n;
  };
  EXPECT_GT(textInk(PriceY(140)), 0);
  t->m_nDrawType = C_TOOL_DRAW_MOVE;
  Repaint();
  EXPECT_EQ(textInk(PriceY(140)), 0);
  // Equal values: every level on one y; INT_MIN anchors: nothing, not hittable.
  t->m_nDrawType = 0;
  t->m_dYStart = t->m_dYEnd = 150;
  Repaint();
  EXPECT_TRUE(LevelAt(SlotX(10), PriceY(150)));
  t->m_dYStart = QN_NOVALUE;
  Repaint();
  EXPECT_EQ(t->HitTest(Pt(10, 150)), 0);
}

TEST_F(FiboTools, BodyDragKeepsValueDistanceOnBothAxes) {
  for (bool reversed : {false, true}) {
    price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", reversed ? "1" : "0");
    Layout();
    CQNToolFiboRetrace* t = Retrace(5, 130, 15, 170);
    ASSERT_TRUE(t);
    Repaint();
    const CPoint grab((SlotX(5) + SlotX(15)) / 2, PriceY(150));
    ASSERT_EQ(HitAt(grab), t);
    t->m_nHitPart = t->HitTest(grab);
    ASSERT_EQ(t->m_nHitPart, 4);
    Drag(grab, {CPoint(grab.x + 2 * (SlotX(1) - SlotX(0)), grab.y + 20)});
    EXPECT_NEAR(t->m_dYEnd - t->m_dYStart, 40.0, 1e-9) << reversed;
    EXPECT_EQ(t->m_dYStart < 130, !reversed) << "down lowers the values, raises them on a reversed axis";
    EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 7);
    Delete(t);
  }
  price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "0");
}

TEST_F(FiboTools, PropertyWindowAndProfileRoundTrip) {
  CQNToolFiboRetrace* t = Retrace(5, 120, 15, 180);
  ASSERT_TRUE(t);
  auto& map = prop_->m_mapParam;
  owner_->answer = 1;
  owner_->onProperty = [&] {
    EXPECT_EQ(map["TRENDLINE_OUTLINECOLOR_FIBORET"], "2124031");
    EXPECT_EQ(map["TRENDLINE_ALLIGNRIGHT"], "1");
    map["TRENDLINE_SHOWBASELINE"] = "1";
    map["TRENDLINE_WIDTH"] = "3";
    map["TRENDLINE_RATELINE3"] = "40";
    map["TRENDLINE_ISSHOWLINE9"] = "1";
    map["TRENDLINE_STYLELINE4"] = "2";
    map["TRENDLINE_COLORLINE5"] = "abc";
  };
  EXPECT_TRUE(t->ShowProperty());
  owner_->onProperty = nullptr;
  EXPECT_EQ(t->m_anRateParam[0], 1);
  EXPECT_EQ(t->m_anRateParam[5], 3);
  EXPECT_DOUBLE_EQ(t->m_vRateLine[2].m_dRate, 40);
  EXPECT_EQ(t->m_vRateLine[3].m_nStyle, 2);
  EXPECT_EQ(t->m_vRateLine[4].m_crColor, 0u) << "a non-numeric text parses as 0";
  const char* section = "SECTION_TRENDLINE_FIBORETRACE";
  EXPECT_EQ(GetChartProfileString(section, "TRENDLINE_RATELINE3"), "40");
  EXPECT_EQ(GetChartProfileString(section, "TRENDLINE_SHOWBASELINE"), "1");
  EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE111", "TRENDLINE_WIDTH"), "");
  // The next retracement starts from the saved style; an empty text keeps the default.
  WriteChartProfileString(section, "TRENDLINE_RATELINE6", "");
  CQNToolBase* next = Create(111);
  EXPECT_DOUBLE_EQ(next->m_vRateLine[2].m_dRate, 40);
  EXPECT_DOUBLE_EQ(next->m_vRateLine[5].m_dRate, 123.8);
  EXPECT_EQ(next->m_vRateLine[8].m_bShow, 1);
  EXPECT_EQ(next->m_anRateParam[0], 1);
  EXPECT_EQ(next->m_anRateParam[5], 3);
  // The settings text carries the levels.
  CQNToolFiboRetrace copy;
  copy.SetPropertyText(next->GetPropertyText());
  EXPECT_DOUBLE_EQ(copy.m_vRateLine[2].m_dRate, 40);
  EXPECT_EQ(copy.m_vRateLine[8].m_bShow, 1);
  delete next;
}

TEST_F(FiboTools, Picture) {
  Background(true);
  CQNToolFiboRetrace* t = Retrace(4, 115, 20, 185);
  ASSERT_TRUE(t);
  t->m_bIsShowDegree = TRUE;
  t->m_nLevelParam1 = 1;
  t->m_bIsShowPointData = TRUE;
  t->m_anRateParam[0] = 1;
  t->m_bIsSelected = FALSE;
  Repaint();
  SavePicture("fibo.png");
  EXPECT_FALSE(image_.isNull());
}

}  // namespace
