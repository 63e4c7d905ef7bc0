// A full paint of the chart into the back buffer (DrawAll and the
// watermark) with 10,000 candles in view: price pane with a moving-average
// overlay and an indicator pane, both y axes, titles and time labels.
// Goal: under 16 ms on one core.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "BenchChartModel.h"
#include "QNFont.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"

namespace {

constexpr int kBars = 10000;
// One pixel per bar, the narrowest zoom step: a back buffer 10,000 bars wide.
constexpr int kWidth = 10200, kHeight = 700;

struct PaintedChart : benchchart::Model {
  QImage back{kWidth, kHeight, QImage::Format_RGB32};

  PaintedChart() : Model("chartpaint_bench", (AfxWinInit(), kBars)) {
    std::vector<double> ma(kBars, -3.4e38), rsi(kBars);
    for (int i = 0; i < kBars; ++i) {
      if (i >= 4) ma[static_cast<size_t>(i)] = benchchart::Close(i) + 0.3;
      rsi[static_cast<size_t>(i)] = 50 + 40 * std::sin(i / 50.0);
    }
    prop->m_bLeftYAxisShow = TRUE;
    prop->m_bRightYAxisShow = TRUE;
    prop->m_rcChart = CRect(0, 0, kWidth, kHeight);
    CDC probe;
    CQNFont axis;
    axis.SetFont(prop->m_fontAxis);
    axis.CreateFont(&probe);
    probe.SelectObject(&axis);
    prop->m_nYAxisLabelWidth = probe.GetTextExtent("-999,999.", 9).cx;
    prop->m_nAxisTextHeight = probe.GetTextExtent("0", 1).cy;
    prop->m_nTitleLineHeight = prop->m_nAxisTextHeight;
    probe.SelectStockObject(SYSTEM_FONT);
    CQNChartArea* main = Pane(0, 500, kWidth, FALSE);
    CQNChart* price = Chart(main, PriceIndicator(), 2, nullptr);
    Chart(main, Indicator("MA", {ma}, 1), 4, price);
    Chart(Pane(500, kHeight, kWidth, TRUE), Indicator("RSI", {rsi}, 0), 2, nullptr);
    prop->RecalcuAllData(0);
    prop->m_nStartXIndex = 0;
    prop->m_fZoomRate = 1;
    prop->CalcuVisibleSpan();
    prop->RecalcuAllMinMax();
    prop->m_dOneBarWidth = static_cast<double>(main->m_rcPlot.Width()) / prop->GetVisibleDataCount();
    prop->RecalcuXAxis(0);
    for (CQNChartArea* a : prop->m_aptrArea)
      for (CQNChart* c : a->m_aptrChart) c->LoadDisplayOptions();
  }

  void Paint() {
    CDC dc;
    dc.AttachImage(&back);
    prop->DrawAll(&dc, FALSE);
    prop->DrawWatermark(&dc);
  }
};

void BM_DrawAllTenThousandCandles(benchmark::State& state) {
  static PaintedChart chart;
  for (auto _ : state) {
    chart.Paint();
    benchmark::DoNotOptimize(chart.back.constBits());
  }
}
BENCHMARK(BM_DrawAllTenThousandCandles)->Unit(benchmark::kMillisecond);

// The parts: the background alone, and the price pane's candles alone.
void BM_BackgroundOnly(benchmark::State& state) {
  static PaintedChart chart;
  CDC dc;
  dc.AttachImage(&chart.back);
  for (auto _ : state) chart.prop->DrawBackground(&dc, FALSE);
}
BENCHMARK(BM_BackgroundOnly)->Unit(benchmark::kMillisecond);

void BM_CandlesOnly(benchmark::State& state) {
  static PaintedChart chart;
  CDC dc;
  dc.AttachImage(&chart.back);
  CQNChart* price = chart.prop->GetMainChart();
  for (auto _ : state) price->DrawCandleChart(&dc, price->GetOhlcProp());
}
BENCHMARK(BM_CandlesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

