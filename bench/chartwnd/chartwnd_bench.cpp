// The chart model's full recalculation (axis, visible spans, y ranges, x
// layout) of a 100,000-bar series with an overlay and two indicator panes,
// a million slot lookups of a time, and the derived records of renko, kagi
// and point and figure over the whole series. Goal: the full pass under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "ChartStore.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"

namespace {

constexpr int kBars = 100000;

struct Chart {
  std::unique_ptr<charttest::ChartStore> store;
  std::unique_ptr<CQNMainProp> prop;
  std::vector<time_t> times;

  Chart() {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    store = std::make_unique<charttest::ChartStore>(std::filesystem::temp_directory_path() /
                                                    ("chartwnd_bench_" + std::to_string(getpid())));
    prop = std::make_unique<CQNMainProp>();
    QN2::OHLCData* data = prop->m_objIndiManager.NewOHLCData();
    data->SetPeriodProperty(QN2::Minute, 1);
    std::vector<QN2::QnCandleData> candles(kBars);
    const int32_t first = 1262304000;  // 2010-01-01 09:00 local
    std::vector<double> close(kBars), ma(kBars), rsi(kBars), volume(kBars);
    for (int i = 0; i < kBars; ++i) {
      const double c = 100 + 10 * std::sin(i / 500.0) + (i % 13) * 0.1;
      candles[static_cast<size_t>(i)].time = first + 60 * i;
      candles[static_cast<size_t>(i)].open = c - 0.2;
      candles[static_cast<size_t>(i)].high = c + 0.5;
      candles[static_cast<size_t>(i)].low = c - 0.5;
      candles[static_cast<size_t>(i)].close = c;
      candles[static_cast<size_t>(i)].volume = 1000 + i % 97;
      close[static_cast<size_t>(i)] = c;
      ma[static_cast<size_t>(i)] = c + 1;
      rsi[static_cast<size_t>(i)] = 50 + 40 * std::sin(i / 50.0);
      volume[static_cast<size_t>(i)] = 1000 + i % 97;
      times.push_back(first + 60 * i);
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
    auto pane = [&](int top, int bottom) {
      auto* area = new CQNChartArea;
      area->m_pMainProp = prop.get();
      prop->m_aptrArea.push_back(area);
      area->SetAreaRect(CRect(0, top, 1200, bottom));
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
    CQNChartArea* main = pane(0, 500);
    CQNChart* price = chart(main, indicator("OHLC", {data->PriceVec(1), data->PriceVec(2), data->PriceVec(3), close}, 1), 2, nullptr);
    chart(main, indicator("MA", {ma}, 1), 4, price);
    chart(pane(500, 650), indicator("RSI", {rsi}, 0), 2, nullptr);
    chart(pane(650, 800), indicator("VOL", {volume}, 3), 2, nullptr);
    prop->m_nYAxisLabelWidth = 60;
    prop->m_nTitleLineHeight = 14;
    prop->m_nAxisTextHeight = 12;
  }

  // The window's order after new data.
  void Recalculate() {
    prop->RecalcuAllData(0);
    const int slots = prop->GetDataCount();
    prop->m_fZoomRate = slots / 1000.0;
    prop->m_nStartXIndex = slots - 1000;
    prop->m_dOneBarWidth = 1;
    prop->CalcuVisibleSpan();
    prop->RecalcuAllMinMax();
    prop->RecalcuXAxis(0);
  }
};

Chart& TheChart() {
  static Chart chart;
  return chart;
}

void BM_FullRecalculation(benchmark::State& state) {
  Chart& chart = TheChart();
  for (auto _ : state) {
    chart.Recalculate();
    benchmark::DoNotOptimize(chart.prop->m_vnXPos.data());
  }
}
BENCHMARK(BM_FullRecalculation)->Unit(benchmark::kMillisecond);

void BM_MillionTimeLookups(benchmark::State& state) {
  Chart& chart = TheChart();
  chart.Recalculate();
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < 1000000; ++i) sum += chart.prop->GetXIndexWithTime(chart.times[static_cast<size_t>(static_cast<long>(i) * 7919 % kBars)], 4, 0, 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MillionTimeLookups)->Unit(benchmark::kMillisecond);

// The derived records of the whole 100,000-bar base series in one style,
// with the box size worked out automatically.
void DerivedData(benchmark::State& state, int style) {
  Chart& chart = TheChart();
  CQNChart* price = chart.prop->GetMainChart();
  CQNOhlcProp* base = chart.prop->GetOhlcProp(0);
  base->m_nOHLCChartType = style;
  for (auto _ : state) {
    base->m_mapCalcuParam.clear();
    price->GenerateChartData();
    benchmark::DoNotOptimize(chart.prop->m_vvDerivedData.data());
  }
  state.counters["records"] = static_cast<double>(chart.prop->m_vvDerivedData.size());
  base->m_nOHLCChartType = 0;
  chart.prop->m_vvDerivedData.clear();
}

void BM_RenkoData(benchmark::State& state) { DerivedData(state, 11); }
BENCHMARK(BM_RenkoData)->Unit(benchmark::kMillisecond);

void BM_KagiData(benchmark::State& state) { DerivedData(state, 10); }
BENCHMARK(BM_KagiData)->Unit(benchmark::kMillisecond);

void BM_PointAndFigureData(benchmark::State& state) { DerivedData(state, 14); }
BENCHMARK(BM_PointAndFigureData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
