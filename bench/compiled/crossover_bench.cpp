// Back-test speed of a compiled strategy over 1,000,000 one-minute bars
// through Strategy, compiled from the formula language by the real
// compiler:
// - the crossover of the two- and four-bar averages, about 260,000 trades;
// - the same averages trading once every 10,000 bars (few trades);
// - the release of a run's environment and the build of the next one, as
//   an optimisation does it before each parameter set;
// - the crossover written as a plain loop over the same bars, for scale.
// Bars per second count the full run; the module is rebuilt outside the
// timing before each run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CompiledData.h"
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "strevo2.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBars = 1000000;

const char* const kFewTradesFormula =
    "var fast = 0, slow = 0;\r\n"
    "fast = (close + close[1]) / 2;\r\n"
    "slow = (close + close[1] + close[2] + close[3]) / 4;\r\n"
    "#if (q2_bar_idx(env, 0) % 10000 == 0) {\r\n"
    "#  if (v.fast > v.slow) q2_order(env, Q2_BUYLONG, \"Up\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#  else q2_order(env, Q2_SELLSHORT, \"Dn\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#}\r\n";

// The engine started on a data folder of its own with one stored strategy.
class BenchEngine {
 public:
  BenchEngine(const std::string& id, const char* expr)
      : dir_(fs::temp_directory_path() / ("strevo2_compiled_bench_" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    compiledtest::BuildFormulaDatabases(dir_);
    init_qn2_strevo2(dir_.string().c_str());
    compiledtest::StoredFormula formula;
    formula.id = id;
    formula.cls = "lsi";
    formula.expr = expr;
    compiledtest::StoreFormula(formula);
  }
  ~BenchEngine() {
    shutdown_qn2_strevo2();
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

void BackTest(benchmark::State& state, const std::string& id, const char* expr) {
  BenchEngine engine(id, expr);
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({id}, "lsi");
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

void BM_CompiledCrossoverBackTest(benchmark::State& state) {
  BackTest(state, "Crossover", compiledtest::kCrossoverFormula);
}
BENCHMARK(BM_CompiledCrossoverBackTest)->Unit(benchmark::kMillisecond);

void BM_CompiledFewTradesBackTest(benchmark::State& state) { BackTest(state, "FewTrades", kFewTradesFormula); }
BENCHMARK(BM_CompiledFewTradesBackTest)->Unit(benchmark::kMillisecond);

// Only the release of the last run's environment and the build of the next
// (without the compiler), after a full crossover run each time.
void BM_ReleaseAndRebuildEnvironment(benchmark::State& state) {
  BenchEngine engine("Crossover", compiledtest::kCrossoverFormula);
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({"Crossover"}, "lsi");
  QN2::OHLCData* data = manager.NewOHLCData();
  compiledtest::FillMinuteSeries(*data, kBars, 7);
  strategy->ExecScript(*data);
  for (auto _ : state) {
    strategy->SetupParams({});
    state.PauseTiming();
    strategy->ExecScript(*data);
    state.ResumeTiming();
  }
}
// A fixed count of iterations: each one runs a whole back-test outside the
// timed part, which the library's own choice (by timed time alone) would
// repeat thousands of times now that the timed part takes a few milliseconds.
BENCHMARK(BM_ReleaseAndRebuildEnvironment)->Unit(benchmark::kMillisecond)->Iterations(20);

// The crossover as a plain loop: the same trades, entered and reversed at
// the next bar's open.
void BM_PlainLoopCrossover(benchmark::State& state) {
  const std::vector<compiledtest::Bar> bars = compiledtest::RandomWalk(kBars, 7);
  struct Trade {
    int entryBar;
    double entryPrice;
    int exitBar;
    double exitPrice;
    int direction;
  };
  std::vector<Trade> trades;
  for (auto _ : state) {
    trades.clear();
    int direction = 0;
    double f1 = 0, s1 = 0;
    for (int i = 3; i + 1 < kBars; ++i) {
      const double fast = (bars[i].close + bars[i - 1].close) / 2;
      const double slow = (bars[i].close + bars[i - 1].close + bars[i - 2].close + bars[i - 3].close) / 4;
      int wanted = 0;
      if (i > 50 && fast > slow && f1 <= s1) wanted = 1;
      if (i > 50 && fast < slow && f1 >= s1) wanted = -1;
      f1 = fast;
      s1 = slow;
      if (wanted == 0 || wanted == direction) continue;
      const double price = bars[i + 1].open;
      if (direction != 0) {
        trades.back().exitBar = i + 1;
        trades.back().exitPrice = price;
      }
      trades.push_back({i + 1, price, -1, 0, wanted});
      direction = wanted;
    }
    benchmark::DoNotOptimize(trades.data());
  }
  state.counters["bars_per_second"] =
      benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["trades"] = static_cast<double>(trades.size());
}
BENCHMARK(BM_PlainLoopCrossover)->Unit(benchmark::kMillisecond);

}  // namespace

