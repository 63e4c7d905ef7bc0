// The built-in moving averages over 10,000,000 values against the same
// average written as a plain loop; compare the times of each pair.
#include <benchmark/benchmark.h>

#include <vector>

#include "QN2Func.h"

namespace {

constexpr int kValues = 10000000;
constexpr int kPeriod = 25;

const std::vector<double>& Input() {
  static const std::vector<double> in = [] {
    std::vector<double> v(kValues);
    for (int i = 0; i < kValues; ++i) v[i] = 100 + (i % 997) * 0.01;
    return v;
  }();
  return in;
}

// The built-ins write into an output made before the timing starts, as
// the plain loops do: the first run's page faults are then in neither.
void BuiltinSMA(benchmark::State& state) {
  std::vector<double> out(kValues);
  const QN2::QN2Func::MA& ma = QN2::QN2Func::SMA();
  for (auto _ : state) {
    ma.Calc(Input(), out, kPeriod, 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void PlainSMA(benchmark::State& state) {
  std::vector<double> out(kValues);
  const std::vector<double>& in = Input();
  for (auto _ : state) {
    double s = 0;
    for (int i = 0; i < kPeriod; ++i) s += in[i];
    out[kPeriod - 1] = s / kPeriod;
    for (int i = kPeriod; i < kValues; ++i) out[i] = out[i - 1] + (in[i] - in[i - kPeriod]) / kPeriod;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BuiltinEMA(benchmark::State& state) {
  std::vector<double> out(kValues);
  const QN2::QN2Func::MA& ma = QN2::QN2Func::EMA();
  for (auto _ : state) {
    ma.Calc(Input(), out, kPeriod, 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void PlainEMA(benchmark::State& state) {
  std::vector<double> out(kValues);
  const std::vector<double>& in = Input();
  const double k = 2.0 / (kPeriod + 1);
  for (auto _ : state) {
    out[0] = in[0];
    for (int i = 1; i < kValues; ++i) out[i] = k * in[i] + (1 - k) * out[i - 1];
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BuiltinSMA)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSMA)->Unit(benchmark::kMillisecond);
BENCHMARK(BuiltinEMA)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainEMA)->Unit(benchmark::kMillisecond);
