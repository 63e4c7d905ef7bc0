#pragma once
// A chart window made as a child of a host window, from an environment
// file in a temporary base folder, with bars written into its main price
// record as a host writes them, and the chart area, time strip and value
// strip laid out as the layout lays them out.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "KvcTestFiles.h"
#include "PriceBar.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/styles.h"

namespace kvctest {

struct Bar {
  double open, high, low, close;
  uint32_t flag = PB_DATA;
  int date = 1241202;
  int time = 90000;
};

// A picture with the chart's regions: area (the plot), the time strip
// below it and the value strip on its right.
struct ChartCanvas {
  ChartCanvas(int w, int h) : image(w, h, QImage::Format_RGB32) {
    image.fill(Qt::white);
    dc.AttachImage(&image);
  }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
  void Keep(const std::string& name) {
    if (const char* folder = std::getenv("QN_KVC_PICTURES"))
      image.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  QImage image;
  CDC dc;
};

class ChartTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 360;

  void SetUp() override {
    base.Write("chart.ini",
               "[DIR]\nSYSTEM=sys/\n[FILE]\nMESSAGE=Message.crt\n[PROP]\nMODULE=\nRUNFUNC=\n[AXIS]\nDLL=\n");
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                              nullptr));
    ASSERT_EQ(gate.Init(0, base.Path().c_str(), (base.Path() + "chart.ini").c_str(), "", "", ""), 1);
    ASSERT_TRUE(gate.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, host.m_hWnd, nullptr));
    cfg = gate.GetCtrlCfg();
    cfg->m_axisUserLY.nshow = 0;
    cfg->Resize(CRect(0, 0, kWidth, kHeight));
  }
  void TearDown() override {
    axisX.reset();
    axisY.reset();
    if (gate.m_hWnd) gate.DestroyWindow();
    if (host.m_hWnd) host.DestroyWindow();
  }

  // The main price object with these bars, as the host writes them.
  CDOPriceBar* SetBars(const std::vector<Bar>& bars, int period = 3) {
    auto* price = static_cast<CDOPriceBar*>(gate.GetBuffer()->GetOrAddPrice(0, static_cast<int>(bars.size())));
    _ST_DODPRICE* info = nullptr;
    price->GetPriceInfo(&info);
    info->nTimeType = period;
    info->nTimeGap = 1;
    info->nDecimals = 2;
    price->SetPointVal(2);
    for (size_t i = 0; i < bars.size(); ++i) {
      _ST_DODPB& b = info->arrBars[static_cast<INT_PTR>(i)];
      b.dwFlag = bars[i].flag;
      b.dValue[PRICE_DATE] = bars[i].date;
      b.dValue[PRICE_TIME] = bars[i].time;
      b.dValue[PRICE_OPEN] = bars[i].open;
      b.dValue[PRICE_HIGH] = bars[i].high;
      b.dValue[PRICE_LOW] = bars[i].low;
      b.dValue[PRICE_CLOSE] = bars[i].close;
      b.dValue[PRICE_VOLUME] = 100.0 * (static_cast<double>(i) + 1);
      b.dwAvgFlag = 1;
      b.dValue[PRICE_AVG_OPEN] = (bars[i].open + bars[i].close) / 2;
      b.dValue[PRICE_AVG_CLOSE] = (bars[i].open + bars[i].high + bars[i].low + bars[i].close) / 4;
      b.dValue[PRICE_AVG_HIGH] = bars[i].high;
      b.dValue[PRICE_AVG_LOW] = bars[i].low;
    }
    info->nLastIndex = static_cast<int>(bars.size()) - 1;
    return price;
  }

  // Lays the chart out: the plot, the two strips, the time axis pitch
  // (half width, gap) and the value axis range over the visible bars.
  void Layout(int halfWidth = 2, int gap = 1, int margin = 8) {
    area = cfg->GetFCArea();
    xStrip = CRect(area.left, area.bottom, area.right, kHeight);
    yStrip = CRect(area.right, area.top, kWidth, area.bottom);
    CDrawObj* price = gate.GetPriceObj();
    const int size = price ? price->GetDataSize() : 0;
    axisX.reset(static_cast<CAxisUnitX*>(SF_CreateAxisX(0)));
    axisY.reset(static_cast<CAxisUnitY*>(SF_CreateAxisY(0)));
    count = axisX->CalcAxisInfoEx(&gate, area.Width(), halfWidth, gap, size, 0);
    start = std::max(0, size + cfg->GetSBDiff() - count);
    if (!price) return;
    axisY->m_nDiffSize = margin;
    axisY->AddDO(price);
    price->CalcMinMaxEx(start, count, 0, 1);
    axisY->ResetAxis();
    axisY->SetMinMax(price);
    axisY->CalcAxisInfo(&gate, area.Height(), 0, 0, 0);
  }

  // The record the chart unit fills for the price object.
  void Fill(_ST_DRAW_PARAM& p, CDC* dc) {
    p.pWnd = &gate;
    p.pDC = dc;
    p.pRect = &area;
    p.pAxisX = axisX.get();
    p.pAxisY = axisY.get();
    p.pObj = gate.GetPriceObj();
    p.nKind = 0;
    p.nStyle = p.pObj ? p.pObj->GetDrawStyle() : -1;
    p.nStart = start;
    p.nCount = count;
    p.nDataSize = p.pObj ? p.pObj->GetDataSize() : 0;
  }

  // Both strips with their grid, then the price object in its style.
  void Paint(ChartCanvas& c, int style) {
    c.dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), cfg->m_clrBackground);
    axisY->Draw(&gate, &c.dc, yStrip, 1, 1, 0, 0);
    axisX->Draw(&gate, &c.dc, xStrip, start, count, 0, 0);
    CPen frame(PS_SOLID, 1, cfg->m_penBorder.clr);
    CPen* old = c.dc.SelectObject(&frame);
    c.dc.MoveTo(area.right, area.top);
    c.dc.LineTo(area.right, area.bottom);
    c.dc.LineTo(area.left - 1, area.bottom);
    c.dc.SelectObject(old);
    gate.GetPriceObj()->SetDrawStyle(style);
    _ST_DRAW_PARAM p;
    Fill(p, &c.dc);
    GDF_Draw(&p);
  }

  TempFolder base;
  CWnd host;
  CGateWnd gate;
  CCtrlCfg* cfg = nullptr;
  std::unique_ptr<CAxisUnitX> axisX;
  std::unique_ptr<CAxisUnitY> axisY;
  CRect area, xStrip, yStrip;
  int start = 0, count = 0;
};

// Sixty hourly bars over five trading days, a deterministic walk.
inline std::vector<Bar> SixtyBars() {
  std::vector<Bar> bars;
  double close = 152.40;
  for (int i = 0; i < 60; ++i) {
    const double open = close;
    const double move = ((i * 37) % 11 - 5) * 0.11 + ((i % 7) == 3 ? 0.6 : 0) - ((i % 9) == 5 ? 0.7 : 0);
    close = open + move;
    const double high = std::max(open, close) + 0.05 + (i % 4) * 0.06;
    const double low = std::min(open, close) - 0.05 - (i % 3) * 0.07;
    bars.push_back({open, high, low, close, PB_DATA, 1241202 + i / 12, (9 + i % 12) * 10000});
  }
  return bars;
}

}  // namespace kvctest
