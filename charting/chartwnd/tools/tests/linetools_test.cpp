// The line tools drawn, hit, sized and moved through the window's calling
// protocol: trend line with its alert, line extension, horizontal line,
// vertical lines and crosshair, freehand line and price change line.
#include <gtest/gtest.h>

#include "QNToolUtil.h"
#include "ToolDriver.h"

namespace {

using charttest::kBlue;
using charttest::kRed;
using charttest::kWhite;
using tooltest::ToolFixture;

class LineTools : public ToolFixture {
 protected:
  // Sets the close of bar i of the price chart (result line 3).
  void Close(int i, double v) { price_->m_pIndicator->ResultLines()[3].ResultVector()[static_cast<size_t>(i)] = v; }
};

TEST_F(LineTools, TrendLineDrawsHitsAndGrips) {
  CQNToolBase* t = Drawn(104, 5, 150, 15, 190);
  ASSERT_TRUE(t);
  const CPoint a = Pt(5, 150), b = Pt(15, 190);
  const CPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
  const int onLine = a.y + (b.y - a.y) * (mid.x - a.x) / (b.x - a.x);
  EXPECT_TRUE(Ink(mid.x, onLine) || Ink(mid.x, onLine - 1) || Ink(mid.x, onLine + 1));
  // The selected line shows its grips inverted from white.
  EXPECT_EQ(At(a.x + 2, a.y + 2), RGB(0, 0, 0));
  struct Hit {
    CPoint p;
    int part;
  } hits[] = {{a, 1}, {CPoint(a.x + 2, a.y - 2), 1}, {b, 3}, {mid, 4}, {CPoint(mid.x, mid.y - 12), 0},
              {CPoint(b.x + 30, b.y), 0}};
  for (const Hit& h : hits) EXPECT_EQ(t->HitTest(h.p), h.part) << h.p.x << "," << h.p.y;
  // Not drawn: never hit.
  t->m_pchartBase = nullptr;
  t->ReDraw(&dc_, 0);
  EXPECT_EQ(t->HitTest(mid), 0);
  t->m_pchartBase = price_;
  Repaint();
  EXPECT_EQ(t->HitTest(mid), 4);
  // The value of the line at a slot, as the data window asks it.
  EXPECT_NEAR(t->GetValueWithXPos(10), 170, 2.0);
  EXPECT_EQ(t->GetValueWithXPos(20), QN_NOVALUE);
}

TEST_F(LineTools, TrendLineOrderExtensionAndSize) {
  // Placed right to left: stored left to right after the first drawing.
  CQNToolBase* t = Drawn(104, 15, 190, 5, 150);
  ASSERT_TRUE(t);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 5);
  EXPECT_DOUBLE_EQ(t->m_dYStart, 150);
  // A point line with both extensions is a horizontal line across the plot.
  CQNToolBase* point = Make(104);
  point->m_bIsLeftExtend = point->m_bIsRightExtend = TRUE;
  EXPECT_EQ(Place(point, Pt(10, 120), Pt(10, 120)), nullptr) << "a zero-size line is discarded";
  point = Make(104);
  point->SetStartValue(10, 120);
  point->SetEndValue(10, 120);
  point->m_bIsLeftExtend = point->m_bIsRightExtend = TRUE;
  point->m_nDrawType = 0;
  price_->AddTool(point);
  Repaint();
  EXPECT_TRUE(Ink(3, PriceY(120)));
  EXPECT_TRUE(Ink(390, PriceY(120)));
  // A vertical line is never extended and has no value at any slot.
  CQNToolBase* vertical = Make(104);
  vertical->SetStartValue(20, 100);
  vertical->SetEndValue(20, 140);
  vertical->m_bIsLeftExtend = vertical->m_bIsRightExtend = TRUE;
  vertical->m_nDrawType = 0;
  price_->AddTool(vertical);
  Repaint();
  EXPECT_TRUE(Ink(SlotX(20), PriceY(120)));
  EXPECT_FALSE(Ink(SlotX(20), PriceY(160)));
  EXPECT_EQ(vertical->GetValueWithXPos(20), QN_NOVALUE);
  EXPECT_TRUE(vertical->IsValidSize());
}

TEST_F(LineTools, TrendLineLabelsWithAngle) {
  CQNToolBase* t = Make(104);
  t->m_bIsShowPointData = TRUE;
  t->m_bIsShowDegree = TRUE;
  ASSERT_TRUE(Place(t, Pt(5, 100), Pt(15, 150)));
  auto* line = static_cast<CQNToolLine*>(t);
  EXPECT_GT(line->m_rcStartLabel.Width(), line->m_rcEndLabel.Width()) << "the left end carries the angle";
  EXPECT_EQ(line->m_rcStartLabel.left, line->m_ptStart.x + 4);
  // Labels are erased from the back buffer during a drag.
  const CRect r = line->m_rcStartLabel;
  bool inked = false;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y) inked = inked || At(x, y) != kWhite;
  EXPECT_TRUE(inked);
  t->RestoreBackground(&dc_, &backBitmap_);
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y) ASSERT_EQ(At(x, y), kWhite) << x << "," << y;
}

TEST_F(LineTools, TrendLineAlerts) {
  // The close crosses 150 upward on the last bar.
  Close(28, 100);
  Close(29, 200);
  CQNToolBase* t = Drawn(104, 20, 150, 28, 150);
  ASSERT_TRUE(t);
  t->m_bAlertEnable = TRUE;
  t->CheckAlert(0.0, 1234);
  EXPECT_TRUE(t->m_vAlertLine.empty()) << "without right extension only between the anchors";
  t->m_bIsRightExtend = TRUE;
  t->CheckAlert(0.0, 1234);
  ASSERT_EQ(t->m_vAlertLine.size(), 1u);
  const QNToolLine& r = t->m_vAlertLine[0];
  EXPECT_EQ(r.m_nDataIndex, 29);
  EXPECT_EQ(r.m_tTime, 1234);
  EXPECT_DOUBLE_EQ(r.m_dPrice, 200);
  EXPECT_DOUBLE_EQ(r.m_dLineValue, 150);
  EXPECT_EQ(r.m_nDirection, 1);
  EXPECT_EQ(r.m_strMessage, LoadResString(61396).c_str());
  EXPECT_EQ(r.m_nSeqId, price_->m_pIndicator->GetSeqId());
  ASSERT_EQ(owner_->alerts.size(), 1u);
  EXPECT_EQ(owner_->alerts[0], std::make_pair(t->m_nToolID, 0));
  // No memory of earlier hits: the next check records the bar again.
  t->CheckAlert(0.0, 1235);
  EXPECT_EQ(t->m_vAlertLine.size(), 2u);
  EXPECT_EQ(owner_->alerts.back().second, 1);
  // One hit only.
  t->m_bAlertHitInvalid = TRUE;
  t->CheckAlert(0.0, 1236);
  EXPECT_EQ(t->m_vAlertLine.size(), 3u);
  EXPECT_FALSE(t->m_bAlertEnable);
  t->CheckAlert(0.0, 1237);
  EXPECT_EQ(t->m_vAlertLine.size(), 3u);
  // The last completed bar only: 28 lies below and 27 above: downward.
  t->m_vAlertLine.clear();
  t->m_bAlertEnable = TRUE, t->m_bAlertHitInvalid = FALSE, t->m_bAlertEveryTick = FALSE;
  Close(27, 160);
  t->CheckAlert(0.0, 1);
  ASSERT_EQ(t->m_vAlertLine.size(), 1u);
  EXPECT_EQ(t->m_vAlertLine[0].m_nDataIndex, 28);
  EXPECT_EQ(t->m_vAlertLine[0].m_nDirection, 0);
  EXPECT_EQ(t->m_vAlertLine[0].m_strMessage, LoadResString(61397).c_str());
  // Being dragged, switched off, or without an owner window: no notice.
  t->m_nDrawType = 2;
  t->CheckAlert(0.0, 1);
  t->m_nDrawType = 0;
  t->m_bIsAlertOn = FALSE;
  t->CheckAlert(0.0, 1);
  EXPECT_EQ(t->m_vAlertLine.size(), 1u);
  t->m_bIsAlertOn = TRUE;
  prop_->m_pNotifyWnd = nullptr;
  const size_t notices = owner_->alerts.size();
  t->CheckAlert(0.0, 1);
  EXPECT_EQ(t->m_vAlertLine.size(), 2u);
  EXPECT_EQ(owner_->alerts.size(), notices);
  // The markers of the records are drawn at their bars.
  Repaint();
  const int s = 3 * prop_->m_vnWidth[21] + t->m_nMarkSize;
  EXPECT_EQ(At(SlotX(28), PriceY(150) - s / 3 - s / 2), prop_->m_vnColor[46]);
}

TEST_F(LineTools, HorizontalLine) {
  CQNToolBase* t = Drawn(101, 3, 170, 12, 160);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->m_bIsShowPointData);
  const int y = PriceY(160);
  EXPECT_TRUE(Ink(2, y));
  EXPECT_TRUE(Ink(395, y));
  auto* h = static_cast<CQNToolHorzLine*>(t);
  EXPECT_EQ(h->m_rcLabel.right, area_->m_rcPlot.right - 4);
  EXPECT_EQ(h->m_rcLabel.top, y + 4);
  EXPECT_EQ(t->HitTest(CPoint(50, y + 2)), 4);
  EXPECT_EQ(t->HitTest(CPoint(50, y + 3)), 0);
  // A level above the visible range draws nothing, is not hit, and answers 1.
  t->m_dYEnd = 1000;
  EXPECT_EQ(t->ReDraw(&dc_, 0), 1);
  EXPECT_EQ(t->HitTest(CPoint(50, PriceY(1000))), 0);
}

TEST_F(LineTools, HorizontalLineAlerts) {
  CQNToolBase* t = Drawn(101, 3, 150, 12, 150);
  ASSERT_TRUE(t);
  t->m_bAlertEnable = TRUE;
  Close(28, 140);
  Close(29, 150);
  t->CheckAlert(0.0, 9);
  ASSERT_EQ(t->m_vAlertLine.size(), 1u) << "reaching the level from below is a crossing";
  EXPECT_EQ(t->m_vAlertLine[0].m_nDirection, 1);
  Close(28, 150);
  t->CheckAlert(0.0, 9);
  EXPECT_EQ(t->m_vAlertLine.size(), 1u) << "staying at the level is none";
  // A missing value on the first line ends the whole check; the trend line
  // goes on with the next line.
  price_->m_pIndicator->ResultLines().push_back(price_->m_pIndicator->ResultLines()[3]);
  Close(28, 140);
  std::vector<double>& extra = price_->m_pIndicator->ResultLines()[4].ResultVector();
  extra[28] = 140, extra[29] = 160;
  Close(29, QN_NOVALUE);
  t->CheckAlert(0.0, 9);
  EXPECT_EQ(t->m_vAlertLine.size(), 1u);
  CQNToolBase* line = Drawn(104, 20, 150, 28, 150);
  line->m_bAlertEnable = line->m_bIsRightExtend = TRUE;
  line->CheckAlert(0.0, 9);
  EXPECT_EQ(line->m_vAlertLine.size(), 1u);
}

TEST_F(LineTools, VerticalLinesAndCrosshair) {
  // A second pane: the lines are drawn and hit there too.
  CQNChartArea* lower = AddArea(CRect(0, 300, 400, 400));
  CQNChart* volume = AddChart(lower, MakeIndicator("VOL", 0, {std::vector<double>(30, 5.0)}));
  volume->m_dMinValue = 0, volume->m_dMaxValue = 10;
  Canvas(400, 400);
  Background();
  for (int type : {118, 102, 103}) {
    CQNToolBase* t = Drawn(type, 8, 150, 8, 150);
    ASSERT_TRUE(t) << type;
    const int x = SlotX(8);
    EXPECT_TRUE(Ink(x, 20)) << type;
    EXPECT_TRUE(Ink(x, 350)) << type << " in the other pane";
    EXPECT_EQ(t->HitTest(CPoint(x + 2, 40)), 4) << type;
    EXPECT_EQ(t->HitTest(CPoint(x + 3, 40)), 0) << type;
    EXPECT_TRUE(t->HitTestInArea(lower, CPoint(x - 1, 0))) << type;
    EXPECT_FALSE(t->HitTestInArea(lower, CPoint(x + 5, 350))) << type;
    if (type == 103) {
      EXPECT_TRUE(Ink(20, PriceY(150)));
      EXPECT_EQ(t->HitTest(Pt(8, 150)), 3);
      EXPECT_EQ(t->HitTest(CPoint(30, PriceY(150) + 1)), 4);
    }
    Delete(t);
  }
  // Scrolled out of view: drawn flag set, no line, no hit.
  CQNToolBase* t = Drawn(118, 2, 150, 2, 150);
  prop_->m_nStartXIndex = 6;
  Repaint();
  EXPECT_TRUE(t->m_bIsDrawn);
  EXPECT_EQ(t->HitTest(CPoint(t->m_ptEnd.x, 40)), 0);
}

TEST_F(LineTools, LineExtension) {
  CQNToolBase* t = Make(119);
  t->m_bIsShowDegree = TRUE;
  ASSERT_TRUE(Place(t, Pt(15, 170), Pt(5, 150)));
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 5) << "stored left to right";
  // Extended to the right edge by default.
  auto* e = static_cast<CQNToolLineExtension*>(t);
  EXPECT_EQ(e->m_ptDrawEnd.x, area_->m_rcPlot.right);
  EXPECT_EQ(t->HitTest(CPoint(e->m_ptDrawEnd.x - 10, e->m_ptDrawEnd.y)), 4);
  // With the angle only, the start label is the angle and the end label is empty.
  EXPECT_GT(e->m_rcStartLabel.Width(), 0);
  EXPECT_EQ(e->m_rcEndLabel.Width(), 0);
  // Both anchors beyond the last bar are not exchanged.
  t->SetStartValue(35, 150);
  t->SetEndValue(33, 150);
  EXPECT_EQ(t->m_timetXStart, t->m_timetXEnd);
  Repaint();
  EXPECT_EQ(t->m_nBTRightIndexStart, 6);
}

TEST_F(LineTools, FreehandLine) {
  CQNToolBase* t = Make(123);
  std::vector<CPoint> moves;
  for (int s = 4; s <= 12; ++s) moves.push_back(Pt(s, 150 + 3 * (s - 4)));
  ASSERT_TRUE(Place(t, Pt(3, 150), Pt(13, 180), moves));
  auto* f = static_cast<CQNToolFreehandLine*>(t);
  EXPECT_EQ(f->m_vLinePoint.size(), moves.size() + 2);
  EXPECT_EQ(f->m_vLinePoint[4].m_nBTRightIndex, 6) << "points keep the right margin's distance";
  EXPECT_EQ(f->m_vLinePoint[4].m_tTime, prop_->m_vtXAxisTime[1]) << "slot 7 is slot 1 plus the margin";
  EXPECT_EQ(f->m_vLinePoint[0].m_nBTRightIndex, 3) << "left of the margin: slot 0's time, the slot as offset";
  EXPECT_TRUE(Ink(SlotX(8), PriceY(162)) || Ink(SlotX(8), PriceY(162) + 1) || Ink(SlotX(8), PriceY(162) - 1));
  EXPECT_EQ(t->HitTest(Pt(8, 162)), 4);
  EXPECT_EQ(t->HitTest(Pt(8, 200)), 0);
  // The whole polyline follows a drag.
  ASSERT_EQ(HitAt(Pt(8, 162)), t);
  const int dx = SlotX(10) - SlotX(8);
  Drag(Pt(8, 162), {CPoint(SlotX(8) + dx, PriceY(162) - 10)});
  EXPECT_EQ(t->HitTest(CPoint(SlotX(10), PriceY(172))), 4);
  EXPECT_NEAR(f->m_vLinePoint[0].m_dValue, 160, 1.0);
  // A single point draws nothing and cannot be hit.
  CQNToolBase* dot = Make(123);
  dot->SetStartPoint(Pt(5, 150), FALSE);
  price_->AddTool(dot);
  dot->m_nDrawType = 0;
  Repaint();
  EXPECT_EQ(dot->HitTest(Pt(5, 150)), 0);
}

TEST_F(LineTools, PriceChangeTexts) {
  struct Case {
    double from, to;
    int decimals;
    const char* text;
    bool rise;
  } cases[] = {{1000, 950, 0, " -50(5.00%)", false},
               {950, 1000, 0, " +50(+5.26%)", true},
               {1000, 1000, 0, " +0(+0.00%)", true},
               {0, 10, 1, " +10.0", true},
               {10, 0, 0, " -10(100.00%)", false}};
  for (const Case& c : cases) {
    bool rise = false;
    EXPECT_EQ(CQNToolGapLine::ChangeText(c.from, c.to, c.decimals, rise), c.text);
    EXPECT_EQ(rise, c.rise);
  }
}

TEST_F(LineTools, PriceChangeLine) {
  const std::vector<double>& high = data_->PriceVec(2);
  // A level above the end bar's high: texts above, arrow pointing down.
  CQNToolBase* t = Drawn(121, 4, 150, 12, high[12] + 20);
  ASSERT_TRUE(t);
  auto* g = static_cast<CQNToolGapLine*>(t);
  EXPECT_EQ(std::string(g->m_strCountText).rfind(" 8", 0), 0u) << g->m_strCountText;
  EXPECT_NE(std::string(g->m_strCountText).find("-->"), std::string::npos);
  EXPECT_LT(g->m_rcCountText.bottom, PriceY(high[12] + 20));
  EXPECT_EQ(g->m_ptGap[1], Pt(4, high[12] + 20));
  EXPECT_EQ(t->HitTest(g->m_ptGap[1]), 1);
  EXPECT_EQ(t->HitTest(Pt(12, high[12] + 20)), 3);
  EXPECT_EQ(t->HitTest(CPoint((SlotX(4) + SlotX(12)) / 2, PriceY(high[12] + 20))), 4);
  const bool rise = data_->PriceVec(0)[12] >= data_->PriceVec(0)[4];
  bool red = false, blue = false;
  for (int x = g->m_rcChangeText.left; x < g->m_rcChangeText.right; ++x)
    for (int y = g->m_rcChangeText.top; y < g->m_rcChangeText.bottom; ++y) {
      red = red || At(x, y) == kRed;
      blue = blue || At(x, y) == kBlue;
    }
  EXPECT_EQ(red, rise);
  EXPECT_EQ(blue, !rise);
  // Same bar: count 0, no arrow, valid size FALSE.
  CQNToolBase* same = Make(121);
  EXPECT_EQ(Place(same, Pt(6, 150), Pt(6, 160)), nullptr);
  // The end grip moves the end bar and the level.
  ASSERT_EQ(HitAt(Pt(12, high[12] + 20)), t);
  Drag(Pt(12, high[12] + 20), {CPoint(SlotX(14), PriceY(high[12] + 30))});
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 14);
  EXPECT_NEAR(t->m_dYEnd, high[12] + 30, 1.0);
}

}  // namespace
