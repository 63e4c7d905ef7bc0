// The chart model's full recalculation (axis, visible spans, y ranges, x
// layout) of a 100,000-bar series with an overlay and two indicator panes,
// a million slot lookups of a time, and the derived records of renko, kagi
// and point and figure over the whole series. Goal: the full pass under 50 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchChartModel.h"

namespace {

constexpr int kBars = 100000;

struct LongChart : benchchart::Model {
  std::vector<time_t> times;

  LongChart() : Model("chartwnd_bench", kBars) {
    std::vector<double> ma(kBars), rsi(kBars), volume(kBars);
    for (int i = 0; i < kBars; ++i) {
      ma[static_cast<size_t>(i)] = benchchart::Close(i) + 1;
      rsi[static_cast<size_t>(i)] = 50 + 40 * std::sin(i / 50.0);
      volume[static_cast<size_t>(i)] = 1000 + i % 97;
      times.push_back(benchchart::kFirstTime + 60 * i);
    }
    CQNChartArea* main = Pane(0, 500, 1200, FALSE);
    CQNChart* price = Chart(main, PriceIndicator(), 2, nullptr);
    Chart(main, Indicator("MA", {ma}, 1), 4, price);
    Chart(Pane(500, 650, 1200, FALSE), Indicator("RSI", {rsi}, 0), 2, nullptr);
    Chart(Pane(650, 800, 1200, FALSE), Indicator("VOL", {volume}, 3), 2, nullptr);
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

LongChart& TheChart() {
  static LongChart chart;
  return chart;
}

void BM_FullRecalculation(benchmark::State& state) {
  LongChart& chart = TheChart();
  for (auto _ : state) {
    chart.Recalculate();
    benchmark::DoNotOptimize(chart.prop->m_vnXPos.data());
  }
}
BENCHMARK(BM_FullRecalculation)->Unit(benchmark::kMillisecond);

void BM_MillionTimeLookups(benchmark::State& state) {
  LongChart& chart = TheChart();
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
  LongChart& chart = TheChart();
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

