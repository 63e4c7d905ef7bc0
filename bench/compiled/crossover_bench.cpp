// Back-test speed of a compiled strategy: the crossover of the formula
// language, compiled by the real compiler, over 1,000,000 one-minute bars
// through Strategy. Reports bars per second of the full run; the module is
// rebuilt outside the timing before each run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "CompiledData.h"
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "strevo2.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBars = 1000000;

void BM_CompiledCrossoverBackTest(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("strevo2_compiled_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  compiledtest::BuildFormulaDatabases(dir);
  init_qn2_strevo2(dir.string().c_str());
  compiledtest::StoredFormula formula;
  formula.id = "Crossover";
  formula.cls = "lsi";
  formula.expr = compiledtest::kCrossoverFormula;
  compiledtest::StoreFormula(formula);
  {
    QN2::IndiManager manager;
    QN2::Strategy* strategy = manager.NewStrategy();
    strategy->Setup({"Crossover"}, "lsi");
    QN2::OHLCData* data = manager.NewOHLCData();
    compiledtest::FillMinuteSeries(*data, kBars, 7);
    strategy->ExecScript(*data);  // compiles and builds the module once
    for (auto _ : state) {
      state.PauseTiming();
      strategy->SetupParams({});  // the same module, built afresh: the next run is a full run
      state.ResumeTiming();
      strategy->ExecScript(*data);
      benchmark::DoNotOptimize(strategy->GetTradeLogs().size());
    }
    state.counters["bars_per_second"] =
        benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["trades"] = static_cast<double>(strategy->GetTradeLogs().size());
  }
  shutdown_qn2_strevo2();
  fs::remove_all(dir);
}
BENCHMARK(BM_CompiledCrossoverBackTest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
