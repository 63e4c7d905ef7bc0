// The engine's calculators against reference loops over the same
// 1,000,000 bars (ReferenceLoops.h: each one scalar pass over plain arrays
// of the prices, written from the calculator's definition the way a C
// indicator library writes it). The combined calls stand beside
// one pass of all their lines: the MACD with its signal line, the ADX
// with both directional indexes.
//
// Before the timing every reference loop is checked against values
// worked out by hand on a few bars, and the engine's lines against the
// reference's on the whole series (within 1e-9 of the larger magnitude,
// 1e-9 absolute under 1);
// a case that disagrees fails. Each iteration then runs both, in turns
// (the one run first changes from iteration to iteration, so that neither
// always finds the prices in the cache); the case prints both medians and
// their ratio. Goal: every ratio at or under 1.0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "OHLCData.h"
#include "QN2Func.h"
#include "RandomWalkBars.h"
#include "ReferenceLoops.h"

// Named, as the other files of this program share its unity batches.
namespace referenceloops {

using QN2::QN2Func::Series;

constexpr int kBars = 1000000;

using namespace funcbench;

// ---- the cases: the engine's call and the reference of the same lines

struct Case {
  std::function<void(const QN2::OHLCData&, Lines&)> engine;
  std::function<void(const Prices&, Lines&)> reference;
};

// The engine's lines are its outputs, made once and kept.
Case MakeCase(const std::string& name, int period) {
  using namespace QN2::QN2Func;
  if (name == "SMA")
    return {[period](const QN2::OHLCData& b, Lines& l) {
              SizeLines(l, 1, b.GetLength());
              SMA().Calc(b.PriceVec(QN2::OHLCData::CLOSE), l[0], period, 0);
            },
            [period](const Prices& p, Lines& l) { ReferenceSMA(p, period, l); }};
  if (name == "EMA")
    return {[period](const QN2::OHLCData& b, Lines& l) {
              SizeLines(l, 1, b.GetLength());
              EMA().Calc(b.PriceVec(QN2::OHLCData::CLOSE), l[0], period, 0);
            },
            [period](const Prices& p, Lines& l) { ReferenceEMA(p, period, l); }};
  if (name == "RSI")
    return {[period](const QN2::OHLCData& b, Lines& l) {
              static RSI rsi;
              SizeLines(l, 1, b.GetLength());
              rsi.Calc(b, l[0], period);
            },
            [period](const Prices& p, Lines& l) { ReferenceRSI(p, period, l); }};
  if (name == "MACD")
    return {[](const QN2::OHLCData& b, Lines& l) {
              static MACD macd;
              SizeLines(l, 1, b.GetLength());
              macd.Calc(b, l[0], 12, 26);
            },
            [](const Prices& p, Lines& l) { ReferenceMACD(p, 12, 26, 0, l); }};
  if (name == "MACDWithSignal")
    return {[](const QN2::OHLCData& b, Lines& l) {
              static MACD macd;
              SizeLines(l, 2, b.GetLength());
              macd.Calc(b, l[0], l[1], 12, 26, 9);
            },
            [](const Prices& p, Lines& l) { ReferenceMACD(p, 12, 26, 9, l); }};
  if (name == "Bollinger")
    return {[period](const QN2::OHLCData& b, Lines& l) {
              static BollingerBands bands;
              SizeLines(l, 3, b.GetLength());
              bands.Calc(b, l[0], l[1], l[2], period, 2);
            },
            [period](const Prices& p, Lines& l) { ReferenceBollinger(p, period, 2, l); }};
  if (name == "Stochastic")
    return {[period](const QN2::OHLCData& b, Lines& l) {
              SizeLines(l, 1, b.GetLength());
              StochasticK().Calc(b, l[0], period);
            },
            [period](const Prices& p, Lines& l) { ReferenceStochastic(p, period, l); }};
  if (name == "SAR")
    return {[](const QN2::OHLCData& b, Lines& l) {
              SizeLines(l, 1, b.GetLength());
              ParabolicSAR().Calc(b, l[0], 0.02, 0.2);
            },
            [](const Prices& p, Lines& l) { ReferenceSAR(p, 0.02, 0.2, l); }};
  if (name == "DI")
    return {[period](const QN2::OHLCData& b, Lines& l) {
              SizeLines(l, 2, b.GetLength());
              PlusDI().Calc(b, l[0], period);
              MinusDI().Calc(b, l[1], period);
            },
            [period](const Prices& p, Lines& l) { ReferenceDirectional(p, period, false, l); }};
  // "ADX": the ADX with both indexes, the engine's one pass of the three.
  return {[period](const QN2::OHLCData& b, Lines& l) {
            static ADX adx;
            SizeLines(l, 3, b.GetLength());
            adx.Calc(b, l[0], l[1], l[2], period);
          },
          [period](const Prices& p, Lines& l) { ReferenceDirectional(p, period, true, l); }};
}

// Where two sets of lines differ by more than 1e-9 of the larger
// magnitude ("" when they agree everywhere). The walk's prices cross 0
// (so do its averages and bands), where running sums keep their absolute
// error only: a value under 1 in magnitude is held to 1e-9 absolute.
std::string Disagreement(const Lines& want, const Lines& got) {
  if (want.size() != got.size()) return "a different count of lines";
  for (std::size_t k = 0; k < want.size(); ++k) {
    if (want[k].size() != got[k].size()) return "line " + std::to_string(k) + " of another length";
    for (std::size_t i = 0; i < want[k].size(); ++i) {
      const double a = want[k][i], b = got[k][i];
      if (std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1.0})) continue;
      char text[160];
      std::snprintf(text, sizeof text, "line %zu bar %zu: %.17g, not %.17g", k, i, b, a);
      return text;
    }
  }
  return "";
}

// ---- the references against values worked out by hand

// Bars of the hand-worked values: (high, low, close) each.
struct HandBars {
  std::vector<double> high, low, close;
  Prices prices() const { return {high.data(), low.data(), close.data(), static_cast<int>(close.size())}; }
};

HandBars Flat(const std::vector<double>& closes) { return {closes, closes, closes}; }

struct KnownValues {
  const char* what;
  HandBars bars;
  std::function<void(const Prices&, Lines&)> reference;
  Lines want;
};

// The reference loop the known values show wrong, "" when all agree.
std::string KnownValuesFault() {
  // Five bars for the directional ones: +DM 1, 2, 0, then a tie (0 to
  // both); true ranges 1.5, 2.5, 1, 3. With period 2: Str = 3.5 and
  // +DM's sum 2 at bar 3 (+DI 200 / 3.5), then 2 - 1 + 0 = 1 and
  // 3.5 - 1.75 + 3 = 4.75 at bar 4 (+DI 100 / 4.75); -DI stays 0, so the
  // distance is 100 from bar 3 on and so is the ADX.
  const HandBars directional{{10, 11, 13, 12, 13}, {9, 10, 11, 11, 10}, {9.5, 10.5, 12, 11.5, 12}};
  // SAR on rising bars: long (the first high is not above the second);
  // bar 1: extreme 11, factor 0.02, 9.5 + 0.02 * 1.5 = 9.53; bar 2:
  // extreme 12, factor 0.04, 9.53 + 0.04 * 2.47 = 9.6288.
  const HandBars rising{{10, 11, 12}, {9, 10, 11}, {9.5, 10.5, 11.5}};
  const std::vector<KnownValues> known = {
      {"SMA", Flat({1, 2, 3, 4, 5}), [](const Prices& p, Lines& l) { ReferenceSMA(p, 3, l); }, {{0, 0, 2, 3, 4}}},
      {"EMA", Flat({2, 4, 8}), [](const Prices& p, Lines& l) { ReferenceEMA(p, 3, l); }, {{2, 3, 5.5}}},
      // Moves +1, +1, -1: all rises at bar 2, half of each at bar 3.
      {"RSI", Flat({1, 2, 3, 2}), [](const Prices& p, Lines& l) { ReferenceRSI(p, 2, l); }, {{0, 0, 100, 50}}},
      // Fast period 1 follows the close, slow 3 (k 0.5): 2, 3, 5.5; the
      // line from bar 2, its signal (period 3) over 0, 0, 2.5.
      {"MACD", Flat({2, 4, 8}), [](const Prices& p, Lines& l) { ReferenceMACD(p, 1, 3, 3, l); },
       {{0, 0, 2.5}, {0, 0, 1.25}}},
      // Closes 1 and 3: the middle 2, the deviation 1, bands at +-2.
      {"Bollinger", Flat({1, 3}), [](const Prices& p, Lines& l) { ReferenceBollinger(p, 2, 2, l); },
       {{0, 2}, {0, 4}, {0, 0}}},
      {"Stochastic", HandBars{{10, 12}, {0, 2}, {5, 8}}, [](const Prices& p, Lines& l) { ReferenceStochastic(p, 2, l); },
       {{0, 8.0 / 12 * 100}}},
      {"SAR", rising, [](const Prices& p, Lines& l) { ReferenceSAR(p, 0.02, 0.2, l); },
       {{9.5, 9.5 + 0.02 * 1.5, 9.53 + 0.04 * 2.47}}},
      {"ADX", directional, [](const Prices& p, Lines& l) { ReferenceDirectional(p, 2, true, l); },
       {{0, 0, 0, 200 / 3.5, 100 / 4.75}, {0, 0, 0, 0, 0}, {0, 0, 0, 100, 100}}},
  };
  for (const KnownValues& k : known) {
    Lines got;
    k.reference(k.bars.prices(), got);
    if (const std::string wrong = Disagreement(k.want, got); !wrong.empty())
      return std::string("the reference ") + k.what + " gives wrong known values: " + wrong;
  }
  return "";
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Compare(benchmark::State& state, const std::string& name) {
  static const std::string knownFault = KnownValuesFault();
  if (!knownFault.empty()) {
    state.SkipWithError(knownFault.c_str());
    return;
  }
  const int period = static_cast<int>(state.range(0));
  const QN2::OHLCData& bars = funcbench::RandomWalkBars(kBars);
  const Prices prices = PricesOf(bars);
  const Case c = MakeCase(name, period);
  Lines engineLines, referenceLines;
  c.engine(bars, engineLines);
  c.reference(prices, referenceLines);
  if (const std::string wrong = Disagreement(referenceLines, engineLines); !wrong.empty()) {
    state.SkipWithError(("the engine and the reference disagree: " + wrong).c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> engineTimes, referenceTimes;
  bool engineFirst = true;
  for (auto _ : state) {
    const auto runEngine = [&] {
      const auto t0 = Clock::now();
      c.engine(bars, engineLines);
      benchmark::DoNotOptimize(engineLines.front().data());
      engineTimes.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    const auto runReference = [&] {
      const auto t0 = Clock::now();
      c.reference(prices, referenceLines);
      benchmark::DoNotOptimize(referenceLines.front().data());
      referenceTimes.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    };
    if (engineFirst) {
      runEngine();
      runReference();
    } else {
      runReference();
      runEngine();
    }
    engineFirst = !engineFirst;
    state.SetIterationTime(engineTimes.back());
  }
  const double e = Median(engineTimes), r = Median(referenceTimes);
  state.counters["engine_ms"] = e * 1e3;
  state.counters["reference_ms"] = r * 1e3;
  state.counters["ratio"] = r > 0 ? e / r : 0;
}

#define QN_COMPARE(name, ...) \
  BENCHMARK_CAPTURE(Compare, name, #name)->ArgName("period")->__VA_ARGS__->UseManualTime()->Unit(benchmark::kMillisecond)

QN_COMPARE(SMA, Arg(14)->Arg(200));
QN_COMPARE(EMA, Arg(14)->Arg(200));
QN_COMPARE(RSI, Arg(14)->Arg(200));
QN_COMPARE(MACD, Arg(0));
QN_COMPARE(MACDWithSignal, Arg(0));
QN_COMPARE(Bollinger, Arg(20)->Arg(200));
QN_COMPARE(Stochastic, Arg(14)->Arg(200));
QN_COMPARE(SAR, Arg(0));
QN_COMPARE(DI, Arg(14)->Arg(200));
QN_COMPARE(ADX, Arg(14)->Arg(200));

}  // namespace referenceloops
