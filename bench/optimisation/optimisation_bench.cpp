// Speed of the optimisation run: 1,000 combinations (LEN1 1..20 by LEN2
// 11..60) of a crossover of two averages compiled from the formula
// language, over 100,000 one-minute bars, on 1, 2, 4 and 8 worker threads
// and on one per core (argument 0). The counter "combinations_per_second"
// of the runs gives the speed-up; "workers" says how many ran. The
// speed-up case measures one worker and N in the same case and prints
// their ratio.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "strevo2.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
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

// The seconds of one whole optimisation run on `workers` threads; `results`
// counts the combinations that gave a result.
double TimedRun(QN2::Strategy& strategy, QN2::OHLCData& series, int workers, int64_t& results) {
  const sysopt::RowLayout layout{{2}, {"LEN1", "LEN2"}};
  const auto start = std::chrono::steady_clock::now();
  sysopt::ParallelRun run(strategy, series, layout, Lists(), workers);
  run.Start();
  while (!run.Finished()) {
    run.Serve();
    for (const sysopt::Outcome& o : run.TakeInOrder()) results += o.ok ? 1 : 0;
    run.WaitForChange(50);
  }
  run.Join();
  for (const sysopt::Outcome& o : run.TakeInOrder()) results += o.ok ? 1 : 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int WorkersOf(const benchmark::State& state) {
  return state.range(0) > 0 ? static_cast<int>(state.range(0))
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The processor time the process has used so far, in seconds.
double ProcessSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The machine's load over the last minute, as the case starts.
double LoadAverage() {
  double load[1] = {0};
  return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The engine with the stored crossover, its strategy and the bars.
struct Crossover {
  Crossover() {
    strategy->Setup({"Cross"}, "lsi");
    compiledtest::FillMinuteSeries(*series, kBars, 7);
  }
  BenchEngine engine;
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  QN2::OHLCData* series = manager.NewOHLCData();
};

void BM_OptimisationRun(benchmark::State& state) {
  Crossover cross;
  QN2::Strategy* strategy = cross.strategy;
  QN2::OHLCData* series = cross.series;
  const int workers = WorkersOf(state);
  int64_t combinations = 0, results = 0;
  for (auto _ : state) {
    TimedRun(*strategy, *series, workers, results);
    combinations += static_cast<int64_t>(Lists()[0].size() * Lists()[1].size());
  }
  state.counters["combinations_per_second"] =
      benchmark::Counter(static_cast<double>(combinations), benchmark::Counter::kIsRate);
  state.counters["workers"] = workers;
  state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_OptimisationRun)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The speed-up in one case: the whole run on one worker, then on N (one
// per core for 0), one after the other on the same strategy and bars; the
// time shown is the N workers' run. "load" is the machine's load average
// as the case starts: other programs running take cores from the workers;
// "cores_used" is the processor time of the N workers' run over its time,
// the cores the workers had on average (N when nothing else ran).
// Goal: at least 12x on 15 workers of a quiet machine.
void BM_OptimisationSpeedUp(benchmark::State& state) {
  Crossover cross;
  QN2::Strategy* strategy = cross.strategy;
  QN2::OHLCData* series = cross.series;
  const int workers = WorkersOf(state);
  const double load = LoadAverage();
  int64_t oneResults = 0, manyResults = 0;
  double one = 0, many = 0, busy = 0;
  for (auto _ : state) {
    one = TimedRun(*strategy, *series, 1, oneResults);
    const double before = ProcessSeconds();
    many = TimedRun(*strategy, *series, workers, manyResults);
    busy = ProcessSeconds() - before;
    state.SetIterationTime(many);
  }
  if (oneResults != manyResults) {
    state.SkipWithError("the runs on one and on several workers gave results for different combinations");
    return;
  }
  state.counters["one_worker_s"] = one;
  state.counters["workers_s"] = many;
  state.counters["workers"] = workers;
  state.counters["speed_up"] = many > 0 ? one / many : 0;
  state.counters["load"] = load;
  state.counters["cores_used"] = many > 0 ? busy / many : 0;
  state.counters["results"] = static_cast<double>(manyResults);
}
BENCHMARK(BM_OptimisationSpeedUp)->Arg(4)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
