// The Ichimoku tools through the window's calling protocol: base line
// counts per mode, interval points and equal-value spans; numbered point
// markers; V, N and E targets with their column drag; time zones on both
// sides.
#include <gtest/gtest.h>

#include <cmath>

#include "OHLCData.h"
#include "QNChartUtil.h"
#include "QNToolIchimoku.h"
#include "QNToolUtil.h"
#include "ToolDriver.h"

namespace {

using tooltest::ToolFixture;

class IchimokuTools : public ToolFixture {
 protected:
  double High(int i) const { return data_->PriceVec(2)[static_cast<size_t>(i)]; }
  double Low(int i) const { return data_->PriceVec(3)[static_cast<size_t>(i)]; }
  double Close(int i) const { return data_->PriceVec(4)[static_cast<size_t>(i)]; }
  // Test ink inside a rectangle.
  int InkIn(const CRect& r) {
    int n = 0;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (Ink(x, y)) ++n;
    return n;
  }
  static CPoint Off(CPoint p, int dx, int dy) { return CPoint(p.x + dx, p.y + dy); }
  CQNToolIchimokuBaseLine* BaseLine() {
    auto* t = static_cast<CQNToolIchimokuBaseLine*>(Make(302));
    t->m_nDrawType = C_TOOL_DRAW_NORMAL;
    price_->AddTool(t);
    return t;
  }
  // A span record between two slots at a value.
  QNIntervalRecord Span(int a, int b, double value) {
    QNIntervalRecord r;
    r.m_tTimeA = prop_->m_vtXAxisTime[static_cast<size_t>(a)];
    r.m_tTimeB = prop_->m_vtXAxisTime[static_cast<size_t>(b)];
    r.m_dValueA = r.m_dValueB = value;
    return r;
  }
};

TEST(IchimokuCounts, LabelPerMode) {
  struct Case {
    int mode, k, base, latest, label;
  } cases[] = {
      {0, 91, 100, 150, 10}, {0, 126, 100, 150, 27}, {0, 100, 100, 150, 0},  // the base point itself: none
      {1, 91, 100, 150, 0},  {1, 126, 100, 150, 27}, {1, 100, 100, 150, 0},
      {3, 91, 100, 150, 10}, {3, 126, 100, 150, 0},  {3, 100, 100, 150, 0},
      {2, 100, 100, 150, 51}, {2, 149, 0, 150, 2},   {2, 150, 0, 150, 0},    {2, 160, 0, 150, 0},
      {7, 91, 100, 150, 0},  {-1, 91, 100, 150, 0},  // unknown modes from an edited setting: no label
  };
  for (const Case& c : cases)
    EXPECT_EQ(CQNToolIchimokuBaseLine::CountLabel(c.mode, c.k, c.base, c.latest), c.label)
        << c.mode << " " << c.k << " " << c.base;
}

TEST(IchimokuCounts, Targets) {
  struct Case {
    double v1, v2, v3, v, n, e;
  } cases[] = {{100, 150, 120, 180, 170, 200}, {150, 100, 130, 70, 80, 50}, {100, 100, 100, 100, 100, 100}};
  for (const Case& c : cases) {
    double v = 0, n = 0, e = 0;
    CQNToolTargetPrice::Targets(c.v1, c.v2, c.v3, v, n, e);
    EXPECT_DOUBLE_EQ(v, c.v);
    EXPECT_DOUBLE_EQ(n, c.n);
    EXPECT_DOUBLE_EQ(e, c.e);
  }
}

TEST_F(IchimokuTools, BaseLinePointsAndSnapping) {
  CQNToolIchimokuBaseLine* t = BaseLine();
  EXPECT_EQ(t->m_strTitle, LoadResString(61289).c_str());
  EXPECT_EQ(t->HitTest(Pt(5, 150)), 0);
  EXPECT_EQ(t->HitTestIntervalPoint(Pt(5, 150)), -1) << "nothing before the first drawing";
  t->AddPoint(Pt(2, 150.25));
  t->AddPoint(Pt(6, 170));
  t->AddPoint(Pt(12, 150));
  ASSERT_EQ(t->m_mapInterval.size(), 3u);
  EXPECT_NEAR(t->m_mapInterval[2], 150.25, 1.0);
  EXPECT_EQ(t->m_mapInterval[2], std::atof(std::to_string(t->m_mapInterval[2]).c_str())) << "six decimals";
  // Refused: left of the data, a line the indicator does not have.
  t->AddPoint(CPoint(area_->m_rcPlot.left - 5, 100));
  t->m_nValueIndex = 9;
  t->AddPoint(Pt(20, 150));
  t->m_nValueIndex = 3;
  EXPECT_EQ(t->m_mapInterval.size(), 3u);
  // Rising then falling highs: low, high, low.
  t->RecalcuIntervalPoints();
  EXPECT_DOUBLE_EQ(t->m_mapInterval[2], Low(2));
  EXPECT_DOUBLE_EQ(t->m_mapInterval[6], High(6));
  EXPECT_DOUBLE_EQ(t->m_mapInterval[12], Low(12));
  // A point beyond the data keeps its value as its high and low.
  t->m_mapInterval[33] = 175;
  t->RecalcuIntervalPoints();
  EXPECT_DOUBLE_EQ(t->m_mapInterval[33], 175);
  t->m_mapInterval.erase(33);
  // The base point cannot be removed; others can.
  t->m_nSelectedInterval = 6;
  t->DeletePoint(6);
  t->DeletePoint(99);
  EXPECT_EQ(t->m_mapInterval.count(6), 1u);
  Repaint();
  EXPECT_GT(t->m_dPixelPerMMY, 0.0);
  EXPECT_EQ(t->m_mapDrawPoint.size(), 3u);
  EXPECT_EQ(t->HitTestIntervalPoint(Off(Pt(12, Low(12)), 1, -1)), 12);
  EXPECT_EQ(t->HitTestIntervalPoint(Off(Pt(12, Low(12)), 0, 40)), -1);
  t->DeletePoint(12);
  EXPECT_EQ(t->m_mapInterval.count(12), 0u);
}

TEST_F(IchimokuTools, BaseLineDrawsCountsLinesAndMarks) {
  CQNToolIchimokuBaseLine* t = BaseLine();
  t->m_mapInterval = {{2, Low(2)}, {6, High(6)}, {12, Low(12)}};
  // Without a base point: circles only, no polyline between them.
  Repaint();
  const CPoint a = Pt(2, Low(2)), b = Pt(6, High(6));
  const CPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
  auto nearInk = [&](CPoint p) { return InkIn(CRect(p.x - 1, p.y - 1, p.x + 2, p.y + 2)) > 0; };
  EXPECT_FALSE(nearInk(mid));
  EXPECT_TRUE(nearInk(Off(a, static_cast<int>(t->m_dPixelPerMMY + 1), 0))) << "the circle";
  // With a base point: the polyline, labels and the base line down to the bottom.
  t->m_nSelectedInterval = 2;
  t->m_nIntervalParam = 1;
  Repaint();
  EXPECT_TRUE(nearInk(mid));
  const CRect plot = area_->m_rcPlot;
  EXPECT_TRUE(Ink(a.x, plot.bottom - 2) || Ink(a.x, plot.bottom - 3)) << "dotted base line";
  const int mm = static_cast<int>(t->m_dPixelPerMMY);
  // Marks after the base in mode 1: the 9th bar (slot 10) gets one above its high.
  auto markAt = [&](int slot) {
    const int x = SlotX(slot), yt = static_cast<int>(PriceY(High(slot)) - t->m_dPixelPerMMY);
    return InkIn(CRect(x - 2 * mm, yt - 4 * mm, x + 2 * mm + 1, yt + 1));
  };
  EXPECT_GT(markAt(10), 0);
  EXPECT_GT(markAt(18), 0);
  EXPECT_EQ(markAt(14), 0);
  // Mode 3 counts before the base: no marks after it.
  t->m_nSelectedInterval = 12;
  t->m_nIntervalParam = 3;
  Repaint();
  EXPECT_GT(markAt(4), 0) << "12 - 8";
  EXPECT_EQ(markAt(20), 0);
  // An edited unknown mode draws no marks and no labels, and does not crash.
  t->m_nIntervalParam = 9;
  Repaint();
  EXPECT_EQ(markAt(4), 0);
}

TEST_F(IchimokuTools, EqualValueSpans) {
  CQNToolIchimokuBaseLine* t = BaseLine();
  t->m_mapInterval = {{3, Low(3)}, {8, High(8)}};
  t->m_vIntervalRecord = {Span(3, 8, 60), Span(10, 15, 40), Span(20, 14, 20)};
  // The first span six bars long (inclusive) is switched, the later one is not.
  t->SetIntervalValueBySpan(6, 1);
  EXPECT_TRUE(t->m_vIntervalRecord[0].m_bShow);
  EXPECT_FALSE(t->m_vIntervalRecord[1].m_bShow);
  t->SetIntervalValueBySpan(7, 1);
  EXPECT_TRUE(t->m_vIntervalRecord[2].m_bShow) << "|20 - 14| + 1";
  t->SetIntervalValue(2, 0);
  EXPECT_FALSE(t->m_vIntervalRecord[2].m_bShow);
  for (int bad : {3, 99, -1}) {
    t->SetIntervalValue(bad, 1);
    t->RemoveInterval(bad);
  }
  EXPECT_EQ(t->m_vIntervalRecord.size(), 3u);
  t->RemoveInterval(1);
  ASSERT_EQ(t->m_vIntervalRecord.size(), 2u);
  EXPECT_EQ(t->m_vIntervalRecord[1].m_tTimeA, prop_->m_vtXAxisTime[20]);
  // Drawn at its place; projected from the base point only when shown.
  auto lineAt = [&](int s0, int s1, double v) {
    int n = 0;
    for (int x = SlotX(s0) + 4; x < SlotX(s1) - 4; ++x) n += Ink(x, PriceY(v)) ? 1 : 0;
    return n;
  };
  Repaint();
  EXPECT_GT(lineAt(3, 8, 60), 0);
  EXPECT_EQ(lineAt(20, 25, 60), 0) << "no base point: never projected";
  t->m_nSelectedInterval = 20 - 0;  // a base point without an interval point there
  t->m_mapInterval[20] = Close(20);
  Repaint();
  EXPECT_GT(lineAt(20, 25, 60), 0) << "projected from the base point";
  t->m_vIntervalRecord[0].m_bShow = FALSE;
  Repaint();
  EXPECT_EQ(lineAt(20, 25, 60), 0);
  // A projection that would end beyond the x axis is left out.
  t->m_vIntervalRecord[0].m_bShow = TRUE;
  t->m_vIntervalRecord[0].m_tTimeA = prop_->m_vtXAxisTime[0];
  t->m_vIntervalRecord[0].m_tTimeB = prop_->m_vtXAxisTime[25];
  Repaint();
  EXPECT_EQ(lineAt(26, 34, 60), 0);
  EXPECT_GT(lineAt(1, 24, 60), 0);
}

TEST_F(IchimokuTools, NumberedPointMarkers) {
  auto* t = static_cast<CQNToolNumberedPoints*>(Make(305));
  EXPECT_TRUE(t->m_strTitle.IsEmpty());
  t->m_nDrawType = C_TOOL_DRAW_CREATE;
  EXPECT_EQ(t->ReDraw(&dc_, 0), 1) << "no clicks yet";
  t->AddPoint(Pt(5, 120));
  t->AddPoint(CPoint(area_->m_rcPlot.left - 10, 100));  // left of the data: not collected
  t->AddPoint(Pt(15, 170));
  ASSERT_EQ(t->m_vPoint.size(), 2u);
  EXPECT_EQ(t->ReDraw(&dc_, 0), 1);
  const CPoint p = Pt(5, 120);
  EXPECT_TRUE(Ink(p.x + 3, p.y) && Ink(p.x - 3, p.y) && Ink(p.x, p.y + 3)) << "arms reach 3 pixels";
  EXPECT_FALSE(Ink(p.x + 4, p.y));
  EXPECT_GT(InkIn(CRect(p.x + 3, p.y + 3, p.x + 12, p.y + 18)), 0) << "number 1";
  EXPECT_EQ(t->HitTest(p), 0);
  delete t;
}

TEST_F(IchimokuTools, TargetPricePlacedSnappedAndDragged) {
  CQNToolBase* base = Make(301);
  auto* t = static_cast<CQNToolTargetPrice*>(base);
  EXPECT_EQ(t->m_nToolParam, 9);
  EXPECT_FALSE(t->m_bIsUseStartValue);
  t->m_nDrawType = C_TOOL_DRAW_CREATE;
  // Clicked right to left; two clicks show crosses 1 and 2 only.
  t->AddPoint(Pt(20, 150));
  t->AddPoint(Pt(12, 150));
  EXPECT_FALSE(t->CompleteDrawPoints());
  EXPECT_EQ(t->ReDraw(&dc_, 0), 1);
  EXPECT_TRUE(Ink(SlotX(20) + 2, PriceY(150)));
  t->AddPoint(Pt(4, 150));
  ASSERT_TRUE(t->CompleteDrawPoints());
  EXPECT_TRUE(t->m_vPoint.empty());
  price_->AddTool(t);
  t->m_nDrawType = C_TOOL_DRAW_NORMAL;
  t->m_bIsShowPointData = TRUE;
  Repaint();
  ASSERT_TRUE(t->m_bIsDrawn);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 4) << "put in slot order";
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 20);
  // A falling first leg: P1 on its bar's high, P2 on its low; P3 below P2: its low.
  EXPECT_DOUBLE_EQ(t->m_dYStart, High(4));
  EXPECT_DOUBLE_EQ(t->m_dYMid, Low(12));
  EXPECT_DOUBLE_EQ(t->m_dYEnd, Low(20));
  double v, n, e;
  CQNToolTargetPrice::Targets(High(4), Low(12), Low(20), v, n, e);
  const double targets[3] = {v, n, e};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t->m_ptPoint[3 + i], Pt(29, targets[i])) << i;
  // Hits: the six points, then the lines.
  const int codes[6] = {1, 2, 3, 5, 6, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t->HitTest(t->m_ptPoint[i]), codes[i]) << i;
  const CPoint p1 = t->m_ptPoint[0], p2 = t->m_ptPoint[1];
  EXPECT_EQ(t->HitTest(CPoint((p1.x + p2.x) / 2, (p1.y + p2.y) / 2)), 4);
  // Dragging a target moves the column: its distance from P3, either side.
  for (auto [to, span] : {std::pair{25, 5}, std::pair{16, 4}, std::pair{29, 9}}) {
    t->m_nHitPart = 6;
    t->SetMoveStartPoint(t->m_ptPoint[4]);
    t->MoveDrawPoint(CPoint(SlotX(to), t->m_ptPoint[4].y + 7));
    EXPECT_EQ(t->m_nToolParam, span) << to;
  }
  // A column beyond the x axis: extrapolated from the swing's pixels.
  t->m_nToolParam = 40;
  Repaint();
  const CPoint q1 = t->m_ptPoint[0], q2 = t->m_ptPoint[1], q3 = t->m_ptPoint[2];
  EXPECT_EQ(t->m_ptPoint[3].x, q3.x + 2 * (q3.x - q2.x));
  EXPECT_EQ(t->m_ptPoint[4].x, q3.x + (q2.x - q1.x));
  EXPECT_EQ(t->m_ptPoint[5].x, q3.x + (q3.x - q1.x));
  // The property window does not save the style as the kind's default.
  owner_->answer = 1;
  owner_->onProperty = [&] {
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PROPTYPE"], "0");
    prop_->m_mapParam["TRENDLINE_WIDTH"] = "3";
  };
  EXPECT_TRUE(t->ShowProperty());
  EXPECT_EQ(t->m_nWidth, 3);
  CQNToolBase* fresh = Create(301);
  EXPECT_NE(fresh->m_nWidth, 3);
  delete fresh;
  owner_->answer = 0;
  EXPECT_FALSE(t->ShowProperty());
}

TEST_F(IchimokuTools, TimeZonesBothSides) {
  CQNToolBase* t = Make(115);
  EXPECT_EQ(t->m_strTitle, LoadResString(61291).c_str());
  EXPECT_FALSE(t->m_bIsShowPointData);
  t->SetEndPoint(Pt(12, 150), QN_NOVALUE, FALSE);
  t->m_nDrawType = C_TOOL_DRAW_NORMAL;
  price_->AddTool(t);
  t->m_bIsSelected = FALSE;
  Repaint();
  auto* z = static_cast<CQNToolIchimokuTimeZone*>(t);
  ASSERT_TRUE(z->m_bIsDrawn);
  const CRect plot = area_->m_rcPlot;
  std::vector<int> expected;
  for (int k : {0, 8, 16, 25, 32, 41, 64, 75, 128, 171, 199})
    for (int n : {12 + k, 12 - k}) {
      const int x = SlotX(n);
      if (x >= plot.left && x <= plot.right) expected.push_back(x);
    }
  EXPECT_EQ(z->m_vnZoneLine, expected);
  ASSERT_GE(expected.size(), 5u);
  EXPECT_EQ(expected[0], SlotX(12));
  EXPECT_EQ(expected[1], SlotX(12)) << "the anchor stands in the list twice";
  EXPECT_EQ(expected[2], SlotX(20));
  EXPECT_EQ(expected[3], SlotX(4));
  const int ym = (plot.top + plot.bottom) / 2 + 17;
  EXPECT_TRUE(Ink(SlotX(20), ym) && Ink(SlotX(4), ym)) << "solid zone lines";
  int dots = 0;
  for (int y = plot.top; y < plot.bottom; ++y) dots += Ink(SlotX(12), y) ? 1 : 0;
  EXPECT_GT(dots, 10);
  EXPECT_LT(dots, plot.Height() - 10) << "the anchor's line is dotted";
  for (int dx : {-2, 0, 2}) EXPECT_EQ(t->HitTest(CPoint(SlotX(20) + dx, plot.top + 5)), 4);
  EXPECT_EQ(t->HitTest(CPoint((SlotX(12) + SlotX(20)) / 2, ym)), 0);
  // Labels only with point data while idle, never at the anchor.
  const int T = price_->m_rectChart.top;
  // Painted pixels beside the zone line, under the top of the chart
  // rectangle (text edges are smoothed, so any colour counts).
  auto labelInk = [&](int slot) {
    int count = 0;
    const int x = SlotX(slot);
    for (int px = x - 12; px < x + 13; ++px)
      for (int y = T; y < T + 30; ++y)
        if ((px < x - 1 || px > x + 1) && At(px, y) != RGB(255, 255, 255)) ++count;
    return count;
  };
  const int bare = labelInk(20);
  t->m_bIsShowPointData = TRUE;
  Repaint();
  EXPECT_GT(labelInk(20), bare + 5);
  EXPECT_GT(labelInk(4), bare + 5);
  t->m_nDrawType = C_TOOL_DRAW_MOVE;
  Repaint();
  EXPECT_LE(labelInk(20), bare);
  t->m_nDrawType = C_TOOL_DRAW_NORMAL;
  // An anchor without a slot: nothing drawn, never hit.
  t->m_timetXEnd = 5;
  EXPECT_EQ(t->ReDraw(&dc_, 0), 0);
  EXPECT_EQ(t->HitTest(CPoint(SlotX(20), ym)), 0);
}

}  // namespace
