// Line studies on a chart window of 10,000 one-minute bars, all in view on
// a 10,200-pixel-wide image, on Qt's offscreen platform:
// - BM_LsTrendAndRetracement: a trend line and a Fibonacci retracement
//   with its labels drawn over the chart area.
// - BM_LsRegressionChannel: a standard deviation channel fitted over
//   8,000 of the bars and drawn.
// - BM_LsHitTest: the trend line hit-tested at a point of the chart.
// Goal: each well under the 16 ms of one repaint.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DateHelpers.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "KvcTestFiles.h"
#include "LineStudy.h"
#include "PriceBar.h"
#include "SFService.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/styles.h"

namespace kvc_ls {
namespace {

// Times the drawing and hit-testing of line studies on one chart that all three benchmarks share.
// The chart owns the windows, the price bars, the two axes, the image drawn into and the studies
// made so far. A benchmark gets it from TheLsChart, adds its studies with Study before the timed
// loop, and then has Fill join the study to the axes, area and bar count for the call under test.
// The bars come from a fixed formula, so every run works on the same prices.
constexpr int kBars = 10000, kWidth = 10200, kHeight = 400;

class Chart {
 public:
  // The order matters here: the ini file is written before gate.Init gets its path, and host
  // exists before gate takes its handle as parent. The axes come last because they are worked out
  // from the filled bars and the chart area.
  Chart() : image(kWidth, kHeight, QImage::Format_RGB32) {
    base.Write("chart.ini", "[DIR]\nSYSTEM=sys/\n[FILE]\nMESSAGE=Message.crt\n[PROP]\nMODULE=\nRUNFUNC=\n[AXIS]\nDLL=\n");
    host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    gate.Init(0, base.Path().c_str(), (base.Path() + "chart.ini").c_str(), "", "", "");
    gate.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, host.m_hWnd, nullptr);
    CCtrlCfg* cfg = gate.GetCtrlCfg();
    cfg->Resize(CRect(0, 0, kWidth, kHeight));
    price = static_cast<CDOPriceBar*>(gate.GetBuffer()->GetOrAddPrice(0, kBars));
    _ST_DODPRICE* info = nullptr;
    price->GetPriceInfo(&info);
    info->nTimeType = 1;
    info->nTimeGap = 1;
    info->nDecimals = 3;
    double close = 150;
    for (int i = 0; i < kBars; ++i) {
      _ST_DODPB& b = info->arrBars[i];
      const double open = close;
      // Each step lies between -0.05 and +0.05: bar 0 gives -0.05, bar 1 (37 % 11 = 4) gives
      // -0.01. Any 11 bars in a row go through all remainders 0 to 10, whose steps add up to zero,
      // so the price keeps close to 150.
      close = open + ((i * 37) % 11 - 5) * 0.01;
      b.dwFlag = PB_DATA;
      b.dValue[PRICE_DATE] = Julian2Date(Date2Julian(1250106) + i / 1440);
      // The time is packed as hours, minutes and seconds: bar 125 gives 2 * 10000 + 5 * 100 =
      // 20500. It starts again at 0 every 1440 bars, where the date above moves on a day.
      b.dValue[PRICE_TIME] = (i % 1440) / 60 * 10000 + (i % 60) * 100;
      b.dValue[PRICE_OPEN] = open;
      b.dValue[PRICE_HIGH] = std::max(open, close) + 0.02;
      b.dValue[PRICE_LOW] = std::min(open, close) - 0.02;
      b.dValue[PRICE_CLOSE] = close;
    }
    info->nLastIndex = kBars - 1;
    area = cfg->GetFCArea();
    axisX.reset(static_cast<CAxisUnitX*>(SF_CreateAxisX(0)));
    axisY.reset(static_cast<CAxisUnitY*>(SF_CreateAxisY(0)));
    // The X axis goes first, since its count sets the range of bars for CalcMinMaxEx, and the Y
    // axis is then scaled from the price's minimum and maximum.
    count = axisX->CalcAxisInfoEx(&gate, area.Width(), 0, 0, kBars, 0);
    axisY->AddDO(price);
    price->CalcMinMaxEx(0, count, 0, 1);
    axisY->ResetAxis();
    axisY->SetMinMax(price);
    axisY->CalcAxisInfo(&gate, area.Height(), 0, 0, 0);
    dc.AttachImage(&image);
  }
  // Members are destroyed only after this body, so without the two resets the axes would outlive
  // both windows. The child window goes before its host.
  ~Chart() {
    dc.AttachImage(nullptr);
    axisX.reset();
    axisY.reset();
    gate.DestroyWindow();
    host.DestroyWindow();
  }
  CDOLS* Study(int code, int bar1, int bar2) {
    auto* s = dynamic_cast<CDOLS*>(EC_CreateLineStudy(code));
    s->SetDORef(price);
    for (int bar : {bar1, bar2}) {
      _ST_DODLS pt;
      pt.value = price->GetIndexValue(bar, PRICE_CLOSE, 0);
      s->SetPointBar(nullptr, pt, bar);
      s->Points().push_back(pt);
    }
    // The chart keeps every study until it is destroyed itself, so the returned pointer stays good
    // for the caller, who must not delete it. Repeated calls of a benchmark add further studies,
    // but Draw passes on just the one it is given.
    studies.emplace_back(s);
    return s;
  }
  // The parameters point into the chart and own nothing. The style comes from obj, and the range
  // covers all the bars the X axis counted.
  void Fill(_ST_DRAW_PARAM& p, CDrawObj* obj) {
    p.pWnd = &gate;
    p.pDC = &dc;
    p.pRect = &area;
    p.pAxisX = axisX.get();
    p.pAxisY = axisY.get();
    p.pObj = obj;
    p.nKind = 3;
    p.nStyle = obj->GetDrawStyle();
    p.nStart = 0;
    p.nCount = count;
  }
  void Draw(CDOLS* s) {
    _ST_DRAW_PARAM p;
    Fill(p, s);
    GDF_Draw(&p);
  }

  kvctest::TempFolder base;
  CWnd host;
  CGateWnd gate;
  CDOPriceBar* price = nullptr;
  std::unique_ptr<CAxisUnitX> axisX;
  std::unique_ptr<CAxisUnitY> axisY;
  CRect area;
  int count = 0;
  QImage image;
  CDC dc;
  std::vector<std::unique_ptr<CDOLS>> studies;
};

// Made on first use, after the application the program's main makes;
// lives until the process ends.
Chart* TheLsChart() {
  static Chart* chart = new Chart;
  return chart;
}

void BM_LsTrendAndRetracement(benchmark::State& state) {
  CDOLS* tl = TheLsChart()->Study(4, 1000, 9000);
  CDOLS* fr = TheLsChart()->Study(15, 2000, 8000);
  fr->GetSequence()->showValid = fr->GetSequence()->show = 1;
  for (auto _ : state) {
    TheLsChart()->Draw(tl);
    TheLsChart()->Draw(fr);
  }
  // Reports the count from the axis, which shows whether the 10,000 bars really were in view.
  state.counters["visible_bars"] = TheLsChart()->count;
}
BENCHMARK(BM_LsTrendAndRetracement)->Unit(benchmark::kMillisecond);

void BM_LsRegressionChannel(benchmark::State& state) {
  CDOLS* sdc = TheLsChart()->Study(26, 1000, 9000);
  for (auto _ : state) TheLsChart()->Draw(sdc);
}
BENCHMARK(BM_LsRegressionChannel)->Unit(benchmark::kMillisecond);

void BM_LsHitTest(benchmark::State& state) {
  CDOLS* tl = TheLsChart()->Study(4, 1000, 9000);
  _ST_DRAW_PARAM p;
  TheLsChart()->Fill(p, TheLsChart()->price);
  for (auto _ : state)
    benchmark::DoNotOptimize(tl->SetSelRawData(&p, TheLsChart()->axisX.get(), TheLsChart()->axisY.get(), CPoint(5000, 200), 3));
}
BENCHMARK(BM_LsHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvc_ls
