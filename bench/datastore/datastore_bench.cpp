// Goals: at least 2,500,000 candles a second from one archive into an
// OHLCData series; a cache store merging into a 100,000-bar day entry in
// under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "OHLCData.h"
#include "QNCacheManager.h"
#include "QNDataManager.h"
#include "QnCommonData.h"

namespace fs = std::filesystem;
using QuorvNet::QNDataManager::CDataManager;

namespace {

constexpr int32_t kStart = 1000000000;

std::vector<QN2::QnCandleData> Candles(int n, int32_t first, int32_t step) {
  std::vector<QN2::QnCandleData> out(static_cast<size_t>(n));
  double price = 1000;
  uint32_t seed = 7;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    price += static_cast<double>(static_cast<int>(seed >> 16) % 21 - 10) * 0.25;
    QN2::QnCandleData& c = out[static_cast<size_t>(i)];
    c.time = first + i * step;
    c.open = price;
    c.high = price + 1;
    c.low = price - 1;
    c.close = price + 0.25;
    c.volume = static_cast<double>(seed % 5000);
    c.openInterest = 0;
  }
  return out;
}

struct Home {
  Home() {
    folder = fs::temp_directory_path() / ("qn_datastore_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "User");
    fs::create_directories(folder / "data" / "chart");
    ::setenv("QN_HOME", folder.c_str(), 1);
    FnSetCommonData(OVPATH_HOME, folder.string());
  }
  ~Home() {
    CDataManager::Finalize();
    CacheManager::Shutdown();
    fs::remove_all(folder);
  }
  fs::path folder;
};

// A one-minute series built from the candles.
void BuildSeries(benchmark::State& state, const std::vector<QN2::QnCandleData>& bars) {
  QN2::OHLCData series;
  series.SetPeriodProperty(QN2::Minute, 1);
  series.AddHistCandle(bars, QN2::Minute, 1);
  if (series.GetALength() != static_cast<int>(bars.size())) state.SkipWithError("not every candle arrived");
  benchmark::DoNotOptimize(series.GetALength());
}

void BM_ArchiveIntoSeries(benchmark::State& state) {
  Home home;
  const int n = static_cast<int>(state.range(0));
  CDataManager::Instance()->StoreBars("BENCH", "ROOT", QN2::Minute, Candles(n, kStart, 60));
  for (auto _ : state) {
    std::vector<QN2::QnCandleData> bars;
    CDataManager::Instance()->RetrieveBars("BENCH", QN2::Minute, 0, 0, 0, bars);
    BuildSeries(state, bars);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArchiveIntoSeries)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The archive read alone, to tell it from the series' own bar building.
void BM_ArchiveRead(benchmark::State& state) {
  Home home;
  const int n = static_cast<int>(state.range(0));
  CDataManager::Instance()->StoreBars("BENCH", "ROOT", QN2::Minute, Candles(n, kStart, 60));
  for (auto _ : state) {
    std::vector<QN2::QnCandleData> bars;
    CDataManager::Instance()->RetrieveBars("BENCH", QN2::Minute, 0, 0, 0, bars);
    benchmark::DoNotOptimize(bars.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArchiveRead)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The series' own bar building alone, from candles already in memory.
void BM_CandlesIntoSeries(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<QN2::QnCandleData> bars = Candles(n, kStart, 60);
  for (auto _ : state) BuildSeries(state, bars);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CandlesIntoSeries)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CacheMergeIntoDayEntry(benchmark::State& state) {
  Home home;
  const int n = static_cast<int>(state.range(0));
  constexpr int32_t kStep = 3600;  // spaced closely so that 100,000 bars fit 32-bit times
  CacheManager* cache = CacheManager::GetInstance();
  std::vector<QN2::QnCandleData> cached = Candles(n, kStart, kStep);
  cache->StoreBars("BENCH", QN2::Day, cached.front().time, cached.back().time, cached);
  int32_t last = cached.back().time;
  for (auto _ : state) {
    // Ten bars over the back of the entry: the last five cached ones are
    // replaced and five are appended.
    const auto incoming = Candles(10, last - 4 * kStep, kStep);
    cache->StoreBars("BENCH", QN2::Day, incoming.front().time, incoming.back().time, incoming);
    last = incoming.back().time;
  }
  CacheInfo info;
  if (!cache->GetCacheInfo("BENCH", QN2::Day, info) || info.count < n) state.SkipWithError("entry was not merged");
}
BENCHMARK(BM_CacheMergeIntoDayEntry)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

