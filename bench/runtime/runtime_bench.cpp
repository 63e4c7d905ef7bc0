// Bars per second of one compiled indicator module that reads the close and
// a 10-bar average of it on every bar, over 1,000,000 one-minute bars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "OHLCData.h"
#include "Q2_IndEnv.h"

namespace {

constexpr int kBars = 1000000;

// The current close goes into the series before the loop because the k = 0 term reads it back;
// terms 0 to 9 then make the average. The names lid_avg_init and lid_avg_call match the "lid" and
// "avg" given to AddModule below.
const char* kAverage =
    "typedef struct st_iVar_avg\r\n{\r\n    Number c;\r\n    Number avg;\r\n} IVar_avg;\r\n"
    "typedef struct st_lid_avg\r\n{\r\n    IVar_avg v, v1;\r\n    NumSeries\ts_c;\r\n} Lid_avg;\r\n"
    "Lid_avg* lid_avg_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(avg);\r\n"
    "    ALLOC_NUM_SER(s_c);\r\n    _bar_idx = 1;\r\n    VAR_INIT(c, 0);\r\n"
    "    VAR_INIT(avg, 0);\r\n    return self;\r\n}\r\n"
    "void lid_avg_call(Q2_IndEnv* env, Lid_avg* self)\r\n{\r\n    int k;\r\n    Number sum = 0;\r\n"
    "    LID_ENTRY(avg);\r\n    v.c = q2_c(env, 0, 0);\r\n    V(s_c) = v.c;\r\n"
    "    for (k = 0; k < 10; ++k) sum += q2_get_ser(env, self->s_c, k);\r\n"
    "    v.avg = sum / 10;\r\n    LID_EXIT(avg);\r\n}\r\n";

// Ignores its arguments, so any formula asked for yields the same module text.
std::string Source(const std::string&, const std::string&, const std::string&) { return kAverage; }
std::string SameName(const std::string& name) { return name; }

void BM_CompiledModuleBars(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("strevo2_runtime_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  QN2::FormulaTranslator translator;
  translator.compile = Source;
  translator.cname = SameName;
  QN2::SetFormulaTranslator(translator);

  std::vector<QN2::QnCandleData> candles(kBars);
  for (int i = 0; i < kBars; ++i) {
    // The last time is 1767225600 + 60 * 999,999 = 1,827,225,540, which still fits a signed 32-bit
    // integer.
    candles[i].time = 1767225600 + 60 * i;
    // Prices climb from 100 in steps of 0.25 and start over every 97 bars: i = 96 gives 124, i =
    // 97 gives 100.
    candles[i].open = candles[i].high = candles[i].low = candles[i].close = 100 + (i % 97) * 0.25;
    candles[i].volume = 1;
  }
  // Declared before env, which holds its address, so that it is destroyed after env.
  QN2::OHLCData data;
  data.SetPeriodProperty(QN2::Minute, 1);
  data.SetData(candles.data(), kBars);

  QN2::Q2_IndEnv env(nullptr);
  env.SetWorkDir(dir.string());
  env.AddModule("avg", "lid", "");
  env.set_data(0, &data);
  for (auto _ : state) {
    // The previous iteration ran until NextBar returned false, so each one must restart to cover
    // the bars again.
    env.Restart(9);
    while (env.NextBar(0)) env.RunBar();
    benchmark::DoNotOptimize(env.GetCurrentBar());
  }
  state.counters["bars_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBars, benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_CompiledModuleBars)->Unit(benchmark::kMillisecond);
