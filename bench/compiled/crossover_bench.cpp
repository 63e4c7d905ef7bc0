// Back-test speed of a compiled strategy over 100,000 to 10,000,000
// one-minute bars through Strategy, compiled from the formula language by
// the real compiler:
// - the crossover of the two- and four-bar averages, about 260,000 trades
//   over 1,000,000 bars;
// - the same averages trading once every 10,000 bars (few trades);
// - the release of a run's environment and the build of the next one, as
//   an optimisation does it before each parameter set.
// Each back-test case runs beside it, in the same iteration, the plain loop
// of its strategy over the same bars, which makes the same trade list
// (checked before the timing); the case prints both medians and their
// ratio; beside them the same loop keeping also the engine's results of
// every bar (equity along the bar's path, closed equity, position) and the
// ratio to it. Goals: few trades within 3x of the plain loop, many within
// 8x.
// Bars per second count the full run; the module is rebuilt outside the
// timing before each run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CompiledData.h"
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "Q2_Position.h"
#include "SystemSignal.h"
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

// A trade of the plain loops: entered at a bar's open, reversed at a later
// one's (exit bar -1 while open).
struct PlainTrade {
  int entryBar;
  double entryPrice;
  int exitBar;
  double exitPrice;
  int direction;
};

// The strategy's two averages of every bar, kept as the engine keeps a
// formula's variables (each bar's value can be read back). With `results`
// the loop also keeps what the engine keeps of every bar for its report:
// the equity at the four points of the bar's path (open, the extreme
// nearer the open, the other, close), the closed equity, the position and
// the worst open profit along the path.
struct PlainSeries {
  std::vector<double> fast, slow;
  bool results = false;
  std::vector<double> equity, closed, drawdown;
  std::vector<int> position;
};

// `wanted(i, fast, slow, fastBefore, slowBefore)` gives the direction the
// formula asks for on bar i (0 for none); an order goes in at the next
// bar's open when the direction changes, as "next bar market" does.
template <typename Wanted>
void PlainBackTest(const std::vector<compiledtest::Bar>& bars, PlainSeries& series, std::vector<PlainTrade>& trades,
                   Wanted wanted) {
  const int count = static_cast<int>(bars.size());
  trades.clear();
  // Sized once, as the engine keeps its stores from run to run.
  series.fast.resize(static_cast<std::size_t>(count));
  series.slow.resize(static_cast<std::size_t>(count));
  double* const fasts = series.fast.data();
  double* const slows = series.slow.data();
  if (series.results) {
    series.equity.resize(4 * static_cast<std::size_t>(count));
    series.closed.resize(static_cast<std::size_t>(count));
    series.drawdown.resize(static_cast<std::size_t>(count));
    series.position.resize(static_cast<std::size_t>(count));
  }
  int direction = 0;
  double entry = 0, closed = 0;
  for (int i = 3; i + 1 < count; ++i) {
    if (series.results) {
      const compiledtest::Bar& bar = bars[i];
      const bool highFirst = bar.high - bar.open < bar.open - bar.low;
      const double path[4] = {bar.open, highFirst ? bar.high : bar.low, highFirst ? bar.low : bar.high, bar.close};
      double worst = 0;
      for (int k = 0; k < 4; ++k) {
        const double open = direction * (path[k] - entry);
        series.equity[4 * static_cast<std::size_t>(i) + k] = closed + open;
        worst = std::min(worst, open);
      }
      series.closed[i] = closed;
      series.drawdown[i] = worst;
      series.position[i] = direction;
    }
    const double fast = fasts[i] = (bars[i].close + bars[i - 1].close) / 2;
    const double slow = slows[i] = (bars[i].close + bars[i - 1].close + bars[i - 2].close + bars[i - 3].close) / 4;
    const int want = wanted(i, fast, slow, fasts[i - 1], slows[i - 1]);
    if (want == 0 || want == direction) continue;
    const double price = bars[i + 1].open;
    if (direction != 0) {
      trades.back().exitBar = i + 1;
      trades.back().exitPrice = price;
      closed += direction * (price - entry);
    }
    trades.push_back({i + 1, price, -1, 0, want});
    direction = want;
    entry = price;
  }
}

// The crossover's direction: a cross above or below after the first 50
// bars (the strategy's look-back). Each rule is a type of its own, so that
// the loop has it inline, as a plain loop written for the strategy would:
// through a pointer to a function it would make a call on every bar.
struct CrossoverWanted {
  int operator()(int i, double fast, double slow, double fastBefore, double slowBefore) const {
    if (i <= 50) return 0;
    if (fast > slow && fastBefore <= slowBefore) return 1;
    if (fast < slow && fastBefore >= slowBefore) return -1;
    return 0;
  }
};

// The few trades' direction: on every 10,000th bar, long above, short
// below.
struct FewTradesWanted {
  int operator()(int i, double fast, double slow, double, double) const {
    if (i % 10000 != 0) return 0;
    return fast > slow ? 1 : -1;
  }
};

using PlainLoop = void (*)(const std::vector<compiledtest::Bar>&, PlainSeries&, std::vector<PlainTrade>&);

void PlainCrossover(const std::vector<compiledtest::Bar>& bars, PlainSeries& series, std::vector<PlainTrade>& trades) {
  PlainBackTest(bars, series, trades, CrossoverWanted{});
}

void PlainFewTrades(const std::vector<compiledtest::Bar>& bars, PlainSeries& series, std::vector<PlainTrade>& trades) {
  PlainBackTest(bars, series, trades, FewTradesWanted{});
}

// Where the engine's trades differ from the plain loop's ("" when they
// are the same list: each trade's entry bar, price and side, and its exit).
std::string TradeListDifference(const std::vector<QN2::TradeLog>& logs, const std::vector<PlainTrade>& trades) {
  if (logs.size() != trades.size())
    return std::to_string(logs.size()) + " trades, the plain loop " + std::to_string(trades.size());
  for (std::size_t k = 0; k < logs.size(); ++k) {
    const QN2::TradeLog& log = logs[k];
    const PlainTrade& t = trades[k];
    const int side = log.entry.orderType == QN2::Q2_ORDER_BUYLONG ? 1 : -1;
    const bool open = log.exit.bar < 0;
    if (log.entry.bar != t.entryBar || log.entry.price != t.entryPrice || side != t.direction ||
        open != (t.exitBar < 0) || (!open && (log.exit.bar != t.exitBar || log.exit.price != t.exitPrice)))
      return "trade " + std::to_string(k) + " differs (entry bar " + std::to_string(log.entry.bar) + ", the plain loop's " +
             std::to_string(t.entryBar) + ")";
  }
  return "";
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The back-test of `bars` bars, and beside it in each iteration the plain
// loop of the same strategy over the same bars: the time shown is the
// back-test's, with the medians of both and their ratio. Before the clock
// runs, the engine's trade list is checked against the plain loop's.
void BackTest(benchmark::State& state, const std::string& id, const char* expr, PlainLoop plain) {
  const int bars = static_cast<int>(state.range(0));
  BenchEngine engine(id, expr);
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({id}, "lsi");
  QN2::OHLCData* data = manager.NewOHLCData();
  compiledtest::FillMinuteSeries(*data, bars, 7);
  const std::vector<compiledtest::Bar> walk = compiledtest::RandomWalk(bars, 7);
  PlainSeries series, kept;
  kept.results = true;
  std::vector<PlainTrade> trades, keptTrades;
  strategy->ExecScript(*data);  // compiles and builds the module once
  plain(walk, series, trades);
  plain(walk, kept, keptTrades);
  std::string wrong = TradeListDifference(strategy->GetTradeLogs(), trades);
  if (wrong.empty()) wrong = TradeListDifference(strategy->GetTradeLogs(), keptTrades);
  if (!wrong.empty()) {
    state.SkipWithError(("the back-test and its plain loop disagree: " + wrong).c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> engineTimes, loopTimes, keptTimes;
  for (auto _ : state) {
    strategy->SetupParams({});  // the same module, built afresh: the next run is a full run
    const auto t0 = Clock::now();
    strategy->ExecScript(*data);
    const auto t1 = Clock::now();
    plain(walk, series, trades);
    const auto t2 = Clock::now();
    plain(walk, kept, keptTrades);
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(kept.equity.data());
    benchmark::DoNotOptimize(strategy->GetTradeLogs().size());
    benchmark::DoNotOptimize(series.fast.data());
    benchmark::DoNotOptimize(trades.data());
    engineTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
    loopTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
    keptTimes.push_back(std::chrono::duration<double>(t3 - t2).count());
    state.SetIterationTime(engineTimes.back());
  }
  const double e = Median(engineTimes), l = Median(loopTimes), k = Median(keptTimes);
  state.counters["bars_per_second"] = e > 0 ? bars / e : 0;
  state.counters["back_test_ms"] = e * 1e3;
  state.counters["plain_ms"] = l * 1e3;
  state.counters["ratio"] = l > 0 ? e / l : 0;
  state.counters["with_bar_results_ms"] = k * 1e3;
  state.counters["ratio_with_bar_results"] = k > 0 ? e / k : 0;
  state.counters["trades"] = static_cast<double>(strategy->GetTradeLogs().size());
}

void BM_CompiledCrossoverBackTest(benchmark::State& state) {
  BackTest(state, "Crossover", compiledtest::kCrossoverFormula, PlainCrossover);
}

void BM_CompiledFewTradesBackTest(benchmark::State& state) {
  BackTest(state, "FewTrades", kFewTradesFormula, PlainFewTrades);
}

// 100,000 to 10,000,000 bars: bars per second should not fall with the
// length.
#define QN_BAR_COUNTS(bench) \
  bench->ArgName("bars")->Arg(100000)->Arg(kBars)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond)
QN_BAR_COUNTS(BENCHMARK(BM_CompiledCrossoverBackTest));
QN_BAR_COUNTS(BENCHMARK(BM_CompiledFewTradesBackTest));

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


}  // namespace

