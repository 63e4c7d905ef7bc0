// The calculators over sliding windows (RSI's up and down averages, the
// stochastic and Williams %R ranges, the directional indexes and ADX, the
// Bollinger bands' deviation, moving highest and lowest, bars since the
// highest, CCI, the linear-regression slope and the mass index, then every
// other calculator with a period) over 10,000,000 bars for the periods 14,
// 200 and 1000, each beside a plain rescan of every window (for 14 and
// 200): the calculator's time should not grow with the period, the
// rescan's does. RSI, stochastics and the directional ones also stand
// beside a plain O(n) loop of their definition, the way a C indicator
// library runs them; the Bollinger bands beside such a loop of plain
// running sums over the close alone and over the typical price, and
// beside the floor memory sets: three prices read and three lines written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "OHLCData.h"
#include "QN2Func.h"
#include "RandomWalkBars.h"
#include "ReferenceLoops.h"

namespace {

using QN2::QN2Func::Series;

constexpr int kBars = 10000000;

const QN2::OHLCData& Bars() { return funcbench::RandomWalkBars(kBars); }

const Series& Closes() { return Bars().PriceVec(QN2::OHLCData::CLOSE); }

void Finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kBars); }

// One calculator of the engine: `calc(period, out)` fills out.
// One call before the timing sizes the output and the calculator's work
// series, as a chart keeps its lines from run to run (and as the rescans
// make their outputs before the timing): the first run's page faults are
// not timed.
template <typename Calc>
void Builtin(benchmark::State& state, Calc calc) {
  Bars();  // made before the timing starts
  Series out;
  calc(static_cast<int>(state.range(0)), out);
  for (auto _ : state) {
    calc(static_cast<int>(state.range(0)), out);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}


void RescanRSI(benchmark::State& state) {
  Bars();  // made before the timing starts
  const Series& in = Closes();
  const int n = static_cast<int>(state.range(0));
  Series out(kBars, 0.0);
  for (auto _ : state) {
    for (int i = n; i < kBars; ++i) {
      double rise = 0.0, fall = 0.0;
      for (int j = i - n + 1; j <= i; ++j) {
        rise += std::max(in[j] - in[j - 1], 0.0);
        fall += std::max(in[j - 1] - in[j], 0.0);
      }
      const double up = rise / n, down = fall / n;
      out[i] = up + down == 0.0 ? 0.0 : up * 100 / (up + down);
    }
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}



// The ADX alone, from both indexes made before the timing starts.
void BuiltinADXOfTheIndexes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Series plus, minus, adx;
  QN2::QN2Func::PlusDI().Calc(Bars(), plus, n);
  QN2::QN2Func::MinusDI().Calc(Bars(), minus, n);
  QN2::QN2Func::ADX average;
  for (auto _ : state) {
    average.Calc(plus, minus, adx, n);
    benchmark::DoNotOptimize(adx.data());
  }
  Finish(state);
}

// The same definition as a plain O(n) loop: `loop(period, out)` fills out.
template <typename Loop>
void Plain(benchmark::State& state, Loop loop) {
  Builtin(state, loop);
}

const Series& Highs() { return Bars().PriceVec(QN2::OHLCData::HIGH); }
const Series& Lows() { return Bars().PriceVec(QN2::OHLCData::LOW); }

// The reference loop's lines of the bars (ReferenceLoops.h): RSI from
// running sums of the rises and falls, stochastic %K from two queues of
// the window's extremes, both directional indexes and the ADX in one pass.
template <typename Reference>
auto Referenced(Reference reference) {
  return [reference](int n, Series&) {
    static funcbench::Lines lines;
    reference(funcbench::PricesOf(Bars()), n, lines);
    benchmark::DoNotOptimize(lines.front().data());
  };
}

void RescanStochastic(benchmark::State& state) {
  Bars();  // made before the timing starts
  const Series& high = Bars().PriceVec(QN2::OHLCData::HIGH);
  const Series& low = Bars().PriceVec(QN2::OHLCData::LOW);
  const Series& close = Closes();
  const int n = static_cast<int>(state.range(0));
  Series out(kBars, 0.0);
  for (auto _ : state) {
    for (int i = n - 1; i < kBars; ++i) {
      double hh = close[i], ll = close[i];
      for (int j = i - n + 1; j <= i; ++j) {
        hh = std::max(hh, high[j]);
        ll = std::min(ll, low[j]);
      }
      out[i] = hh == ll ? 0.0 : (close[i] - ll) / (hh - ll) * 100;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}


void RescanBollinger(benchmark::State& state) {
  Bars();  // made before the timing starts
  const QN2::OHLCData& b = Bars();
  const int n = static_cast<int>(state.range(0));
  Series typical(kBars), mid, upper(kBars), lower(kBars);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      typical[i] = (b.GetPrice(QN2::OHLCData::CLOSE, i) + b.GetPrice(QN2::OHLCData::HIGH, i) +
                    b.GetPrice(QN2::OHLCData::LOW, i)) / 3;
    }
    QN2::QN2Func::SMA().Calc(typical, mid, n, 0);
    for (int i = n - 1; i < kBars; ++i) {
      double sum = 0.0;
      for (int j = i - n + 1; j <= i; ++j) sum += (mid[i] - typical[j]) * (mid[i] - typical[j]);
      const double sd = std::sqrt(sum / n);
      upper[i] = mid[i] + 2 * sd;
      lower[i] = mid[i] - 2 * sd;
    }
    benchmark::DoNotOptimize(upper.data());
  }
  Finish(state);
}



// The bands as a C indicator library runs them: plain running sums of the
// price and of its square (which lose digits on a long series; the engine
// keeps exact or compensated sums), the three lines written. `typical`
// reads the three prices of the engine's typical price, else the close
// alone, as such a library's call takes one series.
void PlainBollinger(benchmark::State& state, bool typical) {
  Bars();  // made before the timing starts
  const Series& close = Closes();
  const Series& high = Highs();
  const Series& low = Lows();
  const int n = static_cast<int>(state.range(0));
  Series mid(kBars), upper(kBars), lower(kBars), x(kBars);
  for (auto _ : state) {
    double s = 0.0, q = 0.0;
    for (int i = 0; i < kBars; ++i) {
      x[i] = typical ? (close[i] + high[i] + low[i]) / 3 : close[i];
      s += x[i];
      q += x[i] * x[i];
      if (i < n - 1) continue;
      const double m = s / n;
      const double v = q / n - m * m;
      const double sd = v > 0 ? std::sqrt(v) : 0.0;
      mid[i] = m;
      upper[i] = m + 2 * sd;
      lower[i] = m - 2 * sd;
      const double gone = x[i - n + 1];
      s -= gone;
      q -= gone * gone;
    }
    benchmark::DoNotOptimize(upper.data());
  }
  Finish(state);
}

// The floor of what memory allows: the three prices read and three lines
// written, with no work between.
void CopyThreePricesToThreeLines(benchmark::State& state) {
  Bars();  // made before the timing starts
  const double* close = Closes().data();
  const double* high = Highs().data();
  const double* low = Lows().data();
  Series a(kBars), b(kBars), c(kBars);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      a[i] = close[i];
      b[i] = high[i];
      c[i] = low[i];
    }
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    benchmark::DoNotOptimize(c.data());
  }
  Finish(state);
}

void RescanMovingHighest(benchmark::State& state) {
  Bars();  // made before the timing starts
  const Series& in = Closes();
  const int n = static_cast<int>(state.range(0));
  Series out(kBars, 0.0);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      double best = in[i];
      for (int j = std::max(0, i - n + 1); j <= i; ++j) best = std::max(best, in[j]);
      out[i] = best;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}


void RescanBarsSinceHighest(benchmark::State& state) {
  Bars();  // made before the timing starts
  const Series& in = Closes();
  const int n = static_cast<int>(state.range(0));
  Series out(kBars, 0.0);
  for (auto _ : state) {
    for (int i = 1; i < kBars; ++i) {
      double best = in[i];
      int at = i;
      for (int j = i; j >= std::max(0, i - n + 1); --j) {
        if (in[j] > best) {
          best = in[j];
          at = j;
        }
      }
      out[i] = i - at;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}


// The slope of the last n values as a rescan: the weighted distances of
// every window from its average.
void RescanLinearRegressionSlope(benchmark::State& state) {
  Bars();  // made before the timing starts
  const Series& in = Closes();
  const int n = static_cast<int>(state.range(0));
  Series avg(kBars, 0.0), out(kBars, 0.0);
  const double xm = (n + 1) / 2.0;
  for (auto _ : state) {
    QN2::QN2Func::SMA().Calc(in, avg, n, 0);
    for (int i = n - 1; i < kBars; ++i) {
      double sxx = 0.0;
      double sxy = 0.0;
      for (int j = 1; j <= n; ++j) {
        sxx += (j - xm) * (j - xm);
        sxy += (j - xm) * (in[i + j - n] - avg[i]);
      }
      out[i] = sxy / sxx;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}

// The mass index's sum of the last n ratios as a rescan.
void RescanMassIndex(benchmark::State& state) {
  Bars();  // made before the timing starts
  const QN2::OHLCData& b = Bars();
  const int n = static_cast<int>(state.range(0));
  Series range(kBars), e1, e2, ratio(kBars, 0.0), out(kBars, 0.0);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) range[i] = b.GetPrice(QN2::OHLCData::HIGH, i) - b.GetPrice(QN2::OHLCData::LOW, i);
    QN2::QN2Func::EMA().Calc(range, e1, 9, 0);
    QN2::QN2Func::EMA().Calc(e1, e2, 9, 0);
    for (int i = 16; i < kBars; ++i) ratio[i] = e2[i] == 0.0 ? 0.0 : e1[i] / e2[i];
    for (int i = n + 15; i < kBars; ++i) out[i] = QN2::QN2Func::RangeSum(ratio, i - n + 1, i);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}

}  // namespace

// The calculators and their plain loops over windows of 14, 200 and 1000
// bars (for the Bollinger bands 1000 is where a whole-unit window's sums and
// the halving of a stretch meet their limits); the rescans over 14 and 200
// only, as at 1000 one would take seconds a run.
#define QN_RESCAN_PERIODS(bench) bench->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond)
#define QN_PERIODS(bench) QN_RESCAN_PERIODS(bench)->Arg(1000)
// Work series of a calculator object are kept from run to run, as a chart
// keeps its indicator's.
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, RSI, [](int n, Series& out) {
  static QN2::QN2Func::RSI rsi;
  rsi.Calc(Bars(), out, n);
}));
QN_RESCAN_PERIODS(BENCHMARK(RescanRSI));
QN_PERIODS(BENCHMARK_CAPTURE(Plain, RSI, Referenced(funcbench::ReferenceRSI)));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, Stochastic,
                             [](int n, Series& out) { QN2::QN2Func::StochasticK().Calc(Bars(), out, n); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, WilliamsR,
                             [](int n, Series& out) { QN2::QN2Func::WilliamsR().Calc(Bars(), out, n); }));
QN_RESCAN_PERIODS(BENCHMARK(RescanStochastic));
QN_PERIODS(BENCHMARK_CAPTURE(Plain, Stochastic, Referenced(funcbench::ReferenceStochastic)));
// All three lines are kept from run to run, as the plain loop's are made
// before its timing.
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, Bollinger, [](int n, Series&) {
  static Series mid, upper, lower;
  static QN2::QN2Func::BollingerBands bands;
  bands.Calc(Bars(), mid, upper, lower, n, 2);
  benchmark::DoNotOptimize(upper.data());
}));
QN_RESCAN_PERIODS(BENCHMARK(RescanBollinger));
QN_PERIODS(BENCHMARK_CAPTURE(PlainBollinger, Close, false));
QN_PERIODS(BENCHMARK_CAPTURE(PlainBollinger, Typical, true));
BENCHMARK(CopyThreePricesToThreeLines)->Unit(benchmark::kMillisecond);
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, MovingHighest,
                             [](int n, Series& out) { QN2::QN2Func::MovingHighest().Calc(Closes(), out, n); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, MovingLowest,
                             [](int n, Series& out) { QN2::QN2Func::MovingLowest().Calc(Closes(), out, n); }));
QN_RESCAN_PERIODS(BENCHMARK(RescanMovingHighest));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, BarsSinceHighest,
                             [](int n, Series& out) { QN2::QN2Func::BarsSinceHighest().Calc(Closes(), out, n); }));
QN_RESCAN_PERIODS(BENCHMARK(RescanBarsSinceHighest));
// The engine's ADX of the bars: both directional indexes and their
// average in the ADX's one pass, the figure that stands beside a C
// indicator library's ADX. Beside it the same three series by three calls
// (each index, then the average of the two), each index alone and the
// average alone.
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, ADX, [](int n, Series& adx) {
  static Series plus, minus;
  static QN2::QN2Func::ADX average;
  average.Calc(Bars(), plus, minus, adx, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, ADXInThreeCalls, [](int n, Series& adx) {
  static Series plus, minus;
  static QN2::QN2Func::ADX average;
  QN2::QN2Func::PlusDI().Calc(Bars(), plus, n);
  QN2::QN2Func::MinusDI().Calc(Bars(), minus, n);
  average.Calc(plus, minus, adx, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, PlusDI,
                             [](int n, Series& out) { QN2::QN2Func::PlusDI().Calc(Bars(), out, n); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, MinusDI,
                             [](int n, Series& out) { QN2::QN2Func::MinusDI().Calc(Bars(), out, n); }));
QN_PERIODS(BENCHMARK(BuiltinADXOfTheIndexes));
QN_PERIODS(BENCHMARK_CAPTURE(Plain, ADX, Referenced([](const funcbench::Prices& p, int n, funcbench::Lines& l) {
  funcbench::ReferenceDirectional(p, n, true, l);
})));
QN_PERIODS(BENCHMARK_CAPTURE(Plain, DI, Referenced([](const funcbench::Prices& p, int n, funcbench::Lines& l) {
  funcbench::ReferenceDirectional(p, n, false, l);
})));

// CCI also over the periods beside the switch from a direct sum of each
// window to the sorted blocks (224, 225).
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, CCI, [](int n, Series& out) {
  static QN2::QN2Func::CCI cci;
  cci.Calc(Bars(), out, n);
})->Arg(224)->Arg(225));
// The slope also beside the switch from a scan of each window to running
// sums (16, 17) and over a long window.
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, LinearRegressionSlope, [](int n, Series& out) {
  QN2::QN2Func::LinearRegressionSlope().Calc(Closes(), out, n);
})->Arg(16)->Arg(17));
QN_RESCAN_PERIODS(BENCHMARK(RescanLinearRegressionSlope));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, MassIndex, [](int n, Series& out) {
  static QN2::QN2Func::MassIndex mass;
  mass.Calc(Bars(), out, n);
}));
QN_RESCAN_PERIODS(BENCHMARK(RescanMassIndex));

// The other calculators of the engine with a period, each as a chart
// calls it, over the same bars: the moving averages and sums, the
// deviation about the average, the momentum and rate of change, the
// triple average's rate, the true range's average, the bands of the
// envelope, the disparity, the oscillator of two averages (p against 2p),
// the up and down averages, the share of rising bars, the bars since the
// lowest (Aroon's parts) and the marks of peaks and troughs.
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, SMA, [](int n, Series& out) { QN2::QN2Func::SMA().Calc(Closes(), out, n, 0); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, EMA, [](int n, Series& out) { QN2::QN2Func::EMA().Calc(Closes(), out, n, 0); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, MovingSum,
                             [](int n, Series& out) { QN2::QN2Func::MovingSum().Calc(Closes(), out, n); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, StdDeviation, [](int n, Series& out) {
  static Series mean;
  QN2::QN2Func::SMA().Calc(Closes(), mean, n, 0);
  QN2::QN2Func::StdDeviation().Calc(Closes(), mean, out, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, EMAMomentum, [](int n, Series& out) {
  static QN2::QN2Func::EMAMomentum momentum;
  momentum.Calc(Bars(), out, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, RateOfChange,
                             [](int n, Series& out) { QN2::QN2Func::RateOfChange().Calc(Closes(), out, n); }));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, TRIX, [](int n, Series& out) {
  static QN2::QN2Func::TRIX trix;
  trix.Calc(Bars(), out, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, AverageTrueRange, [](int n, Series& out) {
  static QN2::QN2Func::AverageTrueRange atr;
  atr.Calc(Bars(), out, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, Envelope, [](int n, Series& out) {
  static Series upper, lower;
  QN2::QN2Func::Envelope().Calc(Bars(), out, upper, lower, n, 2.5, QN2::OHLCData::CLOSE);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, Disparity, [](int n, Series& out) {
  static QN2::QN2Func::Disparity disparity;
  disparity.Calc(Bars(), out, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, PriceOscillator, [](int n, Series& out) {
  static QN2::QN2Func::PriceOscillator oscillator;
  oscillator.Calc(Bars(), out, n, 2 * n, QN2::OHLCData::CLOSE);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, UpDownAverage, [](int n, Series& out) {
  static Series down;
  QN2::QN2Func::UpDownAverage().Calc(Closes(), out, down, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, PercentPositive, [](int n, Series& out) {
  static Series changes;
  QN2::QN2Func::Difference().Calc(Closes(), changes);
  QN2::QN2Func::PercentPositive().Calc(Closes(), changes, out, n);
}));
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, BarsSinceLowest,
                             [](int n, Series& out) { QN2::QN2Func::BarsSinceLowest().Calc(Closes(), out, n); }));
// The marks also over the windows of the zigzag (3) and beside the switch
// from a scan of each window to the sliding window.
QN_PERIODS(BENCHMARK_CAPTURE(Builtin, PeakMarks, [](int n, Series& out) {
  QN2::QN2Func::PeakMarks().Calc(Highs(), out, n);
})->Arg(3)->Arg(8)->Arg(9));

// The calculators without a window: MACD (12, 26) alone, with its
// nine-bar signal average in the MACD's pass (the figure beside a C
// indicator library's MACD, which gives the signal too) and with the
// signal as an EMA of it in a second call; and the parabolic SAR
// (0.02, 0.2).
void BuiltinMACD(benchmark::State& state) {
  Bars();  // made before the timing starts
  static QN2::QN2Func::MACD macd;
  // Both outputs sized before the timing, as for the other calculators.
  Series out(kBars), signal(kBars);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        macd.Calc(Bars(), out, 12, 26);
        break;
      case 1:
        macd.Calc(Bars(), out, signal, 12, 26, 9);
        break;
      default:
        macd.Calc(Bars(), out, 12, 26);
        QN2::QN2Func::EMA().Calc(out, signal, 9, 0);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(signal.data());
  }
  Finish(state);
}
// signal 0: none; 1: in the MACD's pass; 2: a second call.
BENCHMARK(BuiltinMACD)->ArgName("signal")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BuiltinParabolicSAR(benchmark::State& state) {
  Bars();  // made before the timing starts
  Series out(kBars);
  for (auto _ : state) {
    QN2::QN2Func::ParabolicSAR().Calc(Bars(), out, 0.02, 0.2);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state);
}
BENCHMARK(BuiltinParabolicSAR)->Unit(benchmark::kMillisecond);
