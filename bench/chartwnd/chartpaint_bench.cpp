// A full paint of the chart into the back buffer (DrawAll and the
// watermark) with 10,000 candles in view: price pane with a moving-average
// overlay and an indicator pane, both y axes, titles and time labels.
// Goal: under 16 ms on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "ChartStore.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"

namespace {

constexpr int kBars = 10000;
// One pixel per bar, the narrowest zoom step: a back buffer 10,000 bars wide.
constexpr int kWidth = 10200, kHeight = 700;

struct PaintedChart {
  std::unique_ptr<charttest::ChartStore> store;
  std::unique_ptr<CQNMainProp> prop;
  QImage back{kWidth, kHeight, QImage::Format_RGB32};

  PaintedChart() {
    AfxWinInit();
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    store = std::make_unique<charttest::ChartStore>(std::filesystem::temp_directory_path() /
                                                    ("chartpaint_bench_" + std::to_string(getpid())));
    prop = std::make_unique<CQNMainProp>();
    QN2::OHLCData* data = prop->m_objIndiManager.NewOHLCData();
    data->SetPeriodProperty(QN2::Minute, 1);
    std::vector<QN2::QnCandleData> candles(kBars);
    std::vector<double> ma(kBars, -3.4e38), rsi(kBars);
    const int32_t first = 1262304000;
    for (int i = 0; i < kBars; ++i) {
      const double c = 100 + 10 * std::sin(i / 500.0) + (i % 13) * 0.1;
      auto& k = candles[static_cast<size_t>(i)];
      k.time = first + 60 * i, k.open = c - 0.2 + (i % 3) * 0.2, k.high = c + 0.5, k.low = c - 0.5, k.close = c;
      k.volume = 1000 + i % 97;
      if (i >= 4) ma[static_cast<size_t>(i)] = c + 0.3;
      rsi[static_cast<size_t>(i)] = 50 + 40 * std::sin(i / 50.0);
    }
    data->SetData(candles.data(), kBars);
    auto* record = new CQNOhlcProp;
    record->m_pOHLCData = data;
    prop->m_mapOhlcProp[data->GetId()] = record;
    auto indicator = [&](const std::string& title, std::vector<std::vector<double>> lines, int region) {
      QN2::Indicator* ind = prop->m_objIndiManager.NewIndicator();
      store->SetUp(*ind, title);
      ind->SetOhlcId(0);
      ind->SetDrawRegion(region);
      ind->ResultLines().resize(lines.size());
      for (size_t i = 0; i < lines.size(); ++i) ind->ResultLines()[i].ResultVector() = std::move(lines[i]);
      return ind;
    };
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
    auto pane = [&](int top, int bottom, BOOL xAxis) {
      auto* area = new CQNChartArea;
      area->m_pMainProp = prop.get();
      area->m_bDrawXAxis = xAxis;
      prop->m_aptrArea.push_back(area);
      area->SetAreaRect(CRect(0, top, kWidth, bottom));
      return area;
    };
    auto chart = [&](CQNChartArea* area, QN2::Indicator* ind, int side, CQNChart* base) {
      auto* c = new CQNChart;
      c->SetIndicator(ind);
      c->m_nYScaleType = side;
      c->m_pchartScaleBase = base;
      area->AddChart(c, FALSE);
      return c;
    };
    CQNChartArea* main = pane(0, 500, FALSE);
    CQNChart* price = chart(main, indicator("OHLC", {data->PriceVec(1), data->PriceVec(2), data->PriceVec(3), data->PriceVec(0)}, 1), 2, nullptr);
    chart(main, indicator("MA", {ma}, 1), 4, price);
    CQNChartArea* lower = pane(500, kHeight, TRUE);
    chart(lower, indicator("RSI", {rsi}, 0), 2, nullptr);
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

BENCHMARK_MAIN();
