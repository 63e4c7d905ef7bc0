// A moving-average crossover (5 over 20 closes) with a stop loss and a
// profit target, compiled in memory and back-tested over 1,000,000
// one-minute bars, then its trade log and summary figures, and in a second
// case also the performance report's summary. Reports bars per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "OHLCData.h"
#include "OrderTexts.h"
#include "Q2_SigEnv.h"
#include "SysPerformance.h"
#include "TradeProp.h"

namespace {

using namespace QN2;

constexpr int kBars = 1000000;

// mac_avg sums the n closes from ago back to ago + n - 1, so a bar costs 5 + 20 + 5 + 20 = 50
// reads of the close. A cross needs a strict difference now and allows equality one bar earlier:
// f1 = s1 = 100, then f0 = 100.02 over s0 = 100.01, buys. The stop and target calls stand outside
// both conditions and so run on every call.
const char* kCrossover =
    "typedef struct st_sVar_mac\r\n{\r\n    int dummy;\r\n} SVar_mac;\r\n"
    "typedef struct st_lsi_mac\r\n{\r\n    SVar_mac v, v1;\r\n} Lsi_mac;\r\n"
    "static Number mac_avg(Q2_IndEnv* env, int n, int ago)\r\n{\r\n    Number s = 0;\r\n    int i;\r\n"
    "    for (i = 0; i < n; i++) s += q2_close(env, 0, ago + i);\r\n    return s / n;\r\n}\r\n"
    "Lsi_mac* lsi_mac_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LSI(mac);\r\n    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
    "void lsi_mac_call(Q2_IndEnv* env, Lsi_mac* self)\r\n{\r\n    Number f0, s0, f1, s1;\r\n    LSI_ENTRY(mac);\r\n"
    "    f0 = mac_avg(env, 5, 0); s0 = mac_avg(env, 20, 0);\r\n"
    "    f1 = mac_avg(env, 5, 1); s1 = mac_avg(env, 20, 1);\r\n"
    "    if (f0 > s0 && f1 <= s1)\r\n"
    "        q2_order(env, Q2_BUYLONG, \"MacLE\", \"\", Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "    if (f0 < s0 && f1 >= s1)\r\n"
    "        q2_order(env, Q2_SELLSHORT, \"MacSE\", \"\", Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "    q2_setstoploss(env, 0.3, 0);\r\n    q2_setprofittarget(env, 0.6, 0);\r\n"
    "    LSI_EXIT(mac);\r\n}\r\n";

// Owns the equity and position series and hands them out by reference, so what the engine writes
// stays here for as long as the host lives.
class BenchHost : public StrategyHost {
 public:
  Indicator* TextIndicator() override { return nullptr; }
  // The names must fit the module text, whose functions are lsi_mac_init and lsi_mac_call.
  std::vector<SignalSource> Signals() override { return {{"mac", "lsi", "", true, false}}; }
  bool SignalMayPlace(const std::string&, int) override { return true; }
  void SetAlert(const std::string&, const std::string&) override {}
  void CollectTexts() override {}
  std::vector<double>& AvgEntryPrice() override { return avg; }
  std::vector<double>& ClosedEquity() override { return closedEq; }
  std::vector<double>& OpenEquity() override { return openEq; }
  std::vector<int32_t>& CurrentContracts() override { return contracts; }
  std::vector<int32_t>& MarketPosition() override { return market; }
  DetailedEquityStore& DetailedEquities() override { return equities; }
  std::vector<double> avg, closedEq, openEq;
  std::vector<int32_t> contracts, market;
  DetailedEquityStore equities;
};

// A random walk of one-minute bars around 100 with tick 0.01.
OHLCData& Series() {
  // Built on the first call only and shared by both cases, so they run over the same bars. The
  // fixed seed repeats the walk from one run of the program to the next.
  static OHLCData data = [] {
    OHLCData d;
    SymbolInfo info;
    info.code = "USDJPY";
    info.decimals = 2;
    info.minMove = 1;
    d.SetSymbolInfo(info);
    d.SetPeriodProperty(Minute, 1);
    std::mt19937 random(7);
    std::normal_distribution<double> step(0, 0.05);
    std::vector<QnCandleData> candles(kBars);
    double price = 100;
    for (int i = 0; i < kBars; ++i) {
      QnCandleData& c = candles[static_cast<std::size_t>(i)];
      c.time = 1420070400 + 60 * i;
      // Each bar opens at the previous close, so the walk has no gaps between bars.
      c.open = price;
      c.close = price + step(random);
      // The absolute values keep open and close within low and high: open 100, close 100.04 and a
      // draw of -0.02 give a high of 100.06.
      c.high = std::max(c.open, c.close) + std::abs(step(random));
      c.low = std::min(c.open, c.close) - std::abs(step(random));
      c.volume = 1;
      price = c.close;
    }
    d.SetData(candles.data(), kBars);
    return d;
  }();
  return data;
}

// Argument 1: also the performance report's summary of the trade log.
void BM_CrossoverBackTest(benchmark::State& state) {
  const bool withReport = state.range(0) != 0;
  // Fetched before the timed loop, so making the million bars is not measured.
  OHLCData& data = Series();
  auto dir = std::filesystem::temp_directory_path() / ("signal_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  FormulaTranslator translator;
  translator.compile = [](const std::string&, const std::string&, const std::string&) {
    return std::string(kCrossover);
  };
  translator.cname = [](const std::string& name) { return name; };
  SetFormulaTranslator(translator);
  SetMessageLookup([](const std::string& key) { return key; });  // no message database here
  TradeProp props;
  // Covers the deepest read of the module: mac_avg(env, 20, 1) reaches the close 20 bars ago.
  props.maxBarsBack = 20;
  props.commission = 0.01;
  Q2_SigEnv env(std::make_unique<BenchHost>(), props);
  env.SetWorkDir(dir.string());
  // Comes after the translator and the work folder are set, and outside the loop, so that building
  // the signals is not timed.
  env.BuildSignals(true);
  std::size_t trades = 0;
  double net = 0;
  for (auto _ : state) {
    env.RunFullCalculation(data);
    // Taken again in each iteration, after the run whose trades it lists; the report below reads
    // this same log.
    const auto& log = env.BuildReportTradeLogView();
    trades = log.size();
    // The sum mixes unlike figures and means nothing itself; it makes the loop ask for each of
    // them and gives DoNotOptimize one value to hold.
    net = env.NetProfit() + env.PercentProfit() + env.MaxConsecLosers() + env.LargestLosTrade() +
          env.GetMaxSharesHeld(0);
    if (withReport) {
      SysPerformance summary;
      summary.MakePerformanceReport(data, props, log);
      benchmark::DoNotOptimize(summary);
    }
    benchmark::DoNotOptimize(net);
  }
  // This flag multiplies by the iteration count itself, so the bars of a single pass are given: 4
  // passes in 2 seconds report 2,000,000.
  state.counters["bars_per_second"] =
      benchmark::Counter(static_cast<double>(kBars), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["trades"] = static_cast<double>(trades);
  // With an error code, a folder that cannot be removed does not throw and end the run.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
// Case 0 stops at the summary figures and case 1 adds the performance report, so the difference
// between their times is the cost of the report.
BENCHMARK(BM_CrossoverBackTest)->ArgName("report")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

