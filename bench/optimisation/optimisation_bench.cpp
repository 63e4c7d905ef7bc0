// Speed of the optimisation run: 1,000 combinations (LEN1 1..20 by LEN2
// 11..60) of a crossover of two averages compiled from the formula
// language, over 100,000 one-minute bars, on 1, 2, 4 and 8 worker threads
// and on one per core (argument 0). The counter "combinations_per_second"
// of the runs gives the speed-up; "workers" says how many ran.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "strevo2.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "CompiledData.h"
#include "CrossoverFormula.h"
#include "OptimizeRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBars = 100000;

class BenchEngine {
 public:
  BenchEngine() : dir_(fs::temp_directory_path() / ("qsysopt_bench_" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    compiledtest::BuildFormulaDatabases(dir_);
    init_qn2_strevo2(dir_.string().c_str());
    compiledtest::StoredFormula f;
    f.id = "Cross";
    f.cls = "lsi";
    f.expr = sysopttest::CrossoverFormula(false);
    f.parameter = "LEN1=2\r\nLEN2=4\r\n";
    compiledtest::StoreFormula(f);
  }
  ~BenchEngine() {
    shutdown_qn2_strevo2();
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

sysopt::ValueLists Lists() {
  sysopt::ValueLists lists(2);
  for (int i = 1; i <= 20; ++i) lists[0].push_back(sysopt::Format2(i));
  for (int i = 11; i <= 60; ++i) lists[1].push_back(sysopt::Format2(i));
  return lists;
}

void BM_OptimisationRun(benchmark::State& state) {
  BenchEngine engine;
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({"Cross"}, "lsi");
  QN2::OHLCData* series = manager.NewOHLCData();
  compiledtest::FillMinuteSeries(*series, kBars, 7);
  const int workers = state.range(0) > 0 ? static_cast<int>(state.range(0))
                                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const sysopt::RowLayout layout{{2}, {"LEN1", "LEN2"}};
  int64_t combinations = 0, results = 0;
  for (auto _ : state) {
    sysopt::ParallelRun run(*strategy, *series, layout, Lists(), workers);
    run.Start();
    while (!run.Finished()) {
      run.Serve();
      for (const sysopt::Outcome& o : run.TakeInOrder()) results += o.ok ? 1 : 0;
      run.WaitForChange(50);
    }
    run.Join();
    for (const sysopt::Outcome& o : run.TakeInOrder()) results += o.ok ? 1 : 0;
    combinations += run.Total();
  }
  state.counters["combinations_per_second"] =
      benchmark::Counter(static_cast<double>(combinations), benchmark::Counter::kIsRate);
  state.counters["workers"] = workers;
  state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_OptimisationRun)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

