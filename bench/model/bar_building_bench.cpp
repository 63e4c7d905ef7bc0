// Ticks per second of bar building: one million one-minute bars made from
// ticks, then converted to five-minute bars and to a daily series.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "BenchMain.h"
#include "OHLCData.h"

namespace {

using QN2::OHLCData;
using QN2::QnCandleData;
using QN2::QnTickData;

// Times how OHLCData builds bars from ticks and from finished minute candles. Ticks makes the
// input once and keeps it for the whole process; MinuteCandles runs it through a one-minute series
// and copies the bars out as input for the five-minute case. Each timed iteration fills a new
// series, so none starts with bars already in it.
constexpr int kBars = 1000000;
constexpr int kTicksPerBar = 4;
constexpr long kStart = 1767225600;  // 2026-01-01 00:00 UTC

const std::vector<QnTickData>& Ticks() {
  static const std::vector<QnTickData> ticks = [] {
    std::vector<QnTickData> v;
    v.reserve(static_cast<size_t>(kBars) * kTicksPerBar);
    for (int bar = 0; bar < kBars; ++bar)
      for (int k = 0; k < kTicksPerBar; ++k) {
        QnTickData t;
        // Four ticks 15 seconds apart fill each minute without a gap. The last falls just under
        // 60,000,000 seconds after kStart, which still fits in 32 bits.
        t.time = static_cast<int32_t>(kStart + bar * 60L + k * 15);
        // The price rises by 1 from tick to tick within a bar: bar 1 runs 100.25, 101.25, 102.25,
        // 103.25, so its open is its low and its close its high.
        t.price = 100 + (bar % 97) * 0.25 + k;
        t.volume = 1;
        v.push_back(t);
      }
    return v;
  }();
  return ticks;
}

std::vector<QnCandleData> MinuteCandles() {
  OHLCData minutes;
  minutes.SetPeriodProperty(QN2::Minute, 1);
  minutes.AddHistTick(Ticks());
  std::vector<QnCandleData> candles(minutes.GetALength());
  for (int i = 0; i < minutes.GetALength(); ++i) {
    QnCandleData& c = candles[i];
    c.time = static_cast<int32_t>(minutes.GetTime(i));
    c.open = minutes.GetPrice(QN2::OPEN, i);
    c.high = minutes.GetPrice(QN2::HIGH, i);
    c.low = minutes.GetPrice(QN2::LOW, i);
    c.close = minutes.GetPrice(QN2::CLOSE, i);
    c.volume = minutes.GetPrice(QN2::VOL, i);
  }
  return candles;
}

void BM_TicksToMinuteBars(benchmark::State& state) {
  const auto& ticks = Ticks();
  for (auto _ : state) {
    OHLCData s;
    s.SetPeriodProperty(QN2::Minute, 1);
    s.AddHistTick(ticks);
    benchmark::DoNotOptimize(s.GetALength());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ticks.size()));
}

void BM_MinuteBarsToFiveMinutes(benchmark::State& state) {
  // Made before the loop, so the time spent turning ticks into minutes is not measured.
  const std::vector<QnCandleData> candles = MinuteCandles();
  for (auto _ : state) {
    OHLCData s;
    s.SetPeriodProperty(QN2::Minute, 5);
    s.AddHistCandle(candles, QN2::Minute, 1);
    benchmark::DoNotOptimize(s.GetALength());
  }
  // Items are minute candles here, but ticks in the other two cases, so the rates do not compare
  // directly.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(candles.size()));
}

// Minute bars do not convert to days; a daily series takes the ticks.
void BM_TicksToDailyBars(benchmark::State& state) {
  const auto& ticks = Ticks();
  for (auto _ : state) {
    OHLCData s;
    s.SetPeriodProperty(QN2::Day, 1);
    s.AddHistTick(ticks);
    benchmark::DoNotOptimize(s.GetALength());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ticks.size()));
}

BENCHMARK(BM_TicksToMinuteBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinuteBarsToFiveMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicksToDailyBars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // POSIX counts offsets west of Greenwich, so JST-9 means UTC+9 and kStart is 09:00 local time.
  // It is set before any bar is built, which keeps local days the same on every machine.
  setenv("TZ", "JST-9", 1);
  tzset();
  const int result = qnbench::RunBenchmarks(argc, argv);
  return result;
}
