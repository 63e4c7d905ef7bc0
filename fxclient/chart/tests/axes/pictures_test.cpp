// Pictures of every drawn price style with both axis strips, of a log and
// reversed value axis, and of the cross-hair boxes with last-value labels.
// They go to QN_KVC_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <cmath>

#include "ChartFixture.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

using kvctest::ChartCanvas;

class PricePictures : public kvctest::ChartTest, public ::testing::WithParamInterface<int> {};

TEST_P(PricePictures, SixtyBarsWithBothStrips) {
  SetBars(kvctest::SixtyBars(), 2);
  cfg->m_bLastVal = 1;
  cfg->m_bPHLShow = 1;
  Layout(2, 1, 24);
  ChartCanvas c(kWidth, kHeight);
  Paint(c, GetParam());
  c.Keep("price-style-" + std::to_string(GetParam()) + ".png");
  EXPECT_GT(count, 60) << "all sixty bars fit";
}

INSTANTIATE_TEST_SUITE_P(Styles, PricePictures, ::testing::Values(0, 1, 2, 3, 8, 10));

// A price object that uses the log mapping of its value axis.
class LogPrice : public CDOPriceBar {
 public:
  int* GetUseLogFlag() override { return &log; }
  int log = 1;
};

class AxisPictures : public kvctest::ChartTest {};

// Two panels of one growing price: above on a log axis, below on a
// reversed linear one.
TEST_F(AxisPictures, LogAndReversed) {
  std::vector<kvctest::Bar> bars;
  for (int i = 0; i < 60; ++i) {
    const double close = 2 * std::pow(1.09, i) * (1 + 0.04 * ((i * 7) % 5 - 2));
    const double open = i ? bars.back().close : close * 0.97;
    bars.push_back({open, std::max(open, close) * 1.03, std::min(open, close) * 0.97, close, PB_DATA,
                    1241202 + i / 12, (9 + i % 12) * 10000});
  }
  CDOPriceBar* price = SetBars(bars, 2);
  Layout(2, 1, 10);
  LogPrice logPrice;
  logPrice.InitDrawObj(0);
  *logPrice.GetBarStyle() = *price->GetBarStyle();
  PriceBars *from = nullptr, *to = nullptr;
  price->GetPriceDatas(-1, &from);
  logPrice.ClearData(60, 0);
  logPrice.GetPriceDatas(-1, &to);
  to->Copy(*from);
  logPrice.SetPointVal(2);
  logPrice.CalcMinMaxEx(start, count, 0, 1);

  const int middle = (area.top + area.bottom) / 2;
  CRect upper(area.left, area.top, area.right, middle - 4), lower(area.left, middle + 4, area.right, area.bottom);
  CRect upperStrip(yStrip.left, upper.top, yStrip.right, upper.bottom);
  CRect lowerStrip(yStrip.left, lower.top, yStrip.right, lower.bottom);
  CAxisUnitY logAxis, revAxis;
  for (CAxisUnitY* axis : {&logAxis, &revAxis}) axis->m_nDiffSize = 8;
  logAxis.SetLog(1);
  logAxis.AddDO(&logPrice);
  logAxis.ResetAxis();
  logAxis.SetMinMax(&logPrice);
  logAxis.CalcAxisInfo(&gate, upper.Height(), 0, 0, 0);
  revAxis.SetReverse(1);
  revAxis.AddDO(price);
  revAxis.ResetAxis();
  revAxis.SetMinMax(price);
  revAxis.CalcAxisInfo(&gate, lower.Height(), 0, 0, 0);

  ChartCanvas c(kWidth, kHeight);
  c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), cfg->m_clrBackground);
  logAxis.Draw(&gate, &c.dc, upperStrip, 1, 1, 0, 0);
  revAxis.Draw(&gate, &c.dc, lowerStrip, 1, 1, 0, 0);
  axisX->Draw(&gate, &c.dc, xStrip, start, count, 0, 0);
  CPen frame(PS_SOLID, 1, cfg->m_penBorder.clr);
  CPen* old = c.dc.SelectObject(&frame);
  for (const CRect& r : {upper, lower}) {
    c.dc.MoveTo(r.left, r.bottom);
    c.dc.LineTo(r.right, r.bottom);
    c.dc.LineTo(r.right, r.top - 1);
  }
  c.dc.SelectObject(old);
  const struct {
    CDrawObj* obj;
    CRect* rect;
    CAxisUnitY* axis;
  } panels[] = {{&logPrice, &upper, &logAxis}, {price, &lower, &revAxis}};
  for (const auto& panel : panels) {
    _ST_DRAW_PARAM p;
    Fill(p, &c.dc);
    p.pObj = panel.obj;
    p.pRect = panel.rect;
    p.pAxisY = panel.axis;
    p.nStyle = 0;
    GDF_Draw(&p);
  }
  c.Keep("axes-log-reversed.png");
  // Prices growing by a fixed ratio climb in a straight line on the log
  // panel; the reversed panel puts the highest close at its bottom.
  const int midLog = logAxis.GetData2PixelEx(&gate, upper, logAxis.m_dDrawMin, bars[30].close, upper.Height(), 1, 1);
  EXPECT_LT(std::abs(midLog - (upper.top + upper.bottom) / 2), upper.Height() / 6);
  const int lastRev = revAxis.GetData2PixelEx(&gate, lower, revAxis.m_dDrawMin, bars[59].close, lower.Height(), 1, 1);
  EXPECT_GT(lastRev, lower.bottom - lower.Height() / 5);
}

// The cross-hair boxes on both strips and the last-value label of the
// close.
TEST_F(AxisPictures, CrossBoxesAndLastValue) {
  CDOPriceBar* price = SetBars(kvctest::SixtyBars(), 2);
  cfg->m_penRuller = {PS_SOLID, 1, 0x606060};
  cfg->m_clrText = 0x000000;
  Layout(2, 1, 24);
  ChartCanvas c(kWidth, kHeight);
  Paint(c, 0);
  const int pos = start + 31;
  int l = 0, r = 0;
  const int x = axisX->GetIndex2Pixel(&gate, start, area.left, pos, l, r);
  const int y = (area.top + area.bottom) / 2 - 60;
  CPen cross(PS_DOT, 1, 0x808080);
  CPen* old = c.dc.SelectObject(&cross);
  c.dc.MoveTo(area.left, y);
  c.dc.LineTo(area.right, y);
  c.dc.MoveTo(x, area.top);
  c.dc.LineTo(x, area.bottom);
  c.dc.SelectObject(old);
  cfg->m_penRuller.clr = 0xF0E0D0;
  _ST_DRAW_PARAM p;
  Fill(p, &c.dc);
  p.nCrossX = x;
  p.nCrossIdx = pos;
  p.ptMouse = CPoint(x, y);
  p.pRect = &xStrip;
  EXPECT_EQ(axisX->DrawCross(&p), 1);
  CRect chart = area;
  p.pRect = &chart;
  p.nCrossOpt = 1;
  // The value box sits on the value strip's side of the chart.
  CRect strip = yStrip;
  p.pRect = &strip;
  EXPECT_EQ(axisY->DrawCross(&p), 1);
  const double last = gate.GetPriceObj()->GetLastData(0, 1);
  axisY->DrawLastVal(&c.dc, last, 2, gate.GetSysFont(), 0x3030D0, 1, yStrip, &gate, 0);
  c.Keep("axes-cross.png");
  p.pRect = &chart;
  const double atMouse = axisY->GetPos2Data(&p);
  EXPECT_NEAR(atMouse, axisY->m_dDrawMin + (area.bottom - 24 - y) / axisY->m_dPxPerUnit, 1e-6);
  (void)price;
}

}  // namespace
