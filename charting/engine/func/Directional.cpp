// Directional movement, ADX and the parabolic stop-and-reverse.
#include <algorithm>
#include <cmath>

#include "Branchless.h"
#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

// One bar's true range and the positive parts of its rise and fall. A rise
// or fall below 0 counts as 0, a NaN one too. (A rise of -0.0 counts as
// +0.0; either adds nothing to a sum that starts at +0.0.)
struct Movement {
  double range, up, down;
};

inline Movement MovementAt(const double* high, const double* low, const double* close, int i) {
  return {std::max(high[i], close[i - 1]) - std::min(low[i], close[i - 1]), PositivePart(high[i] - high[i - 1]),
          PositivePart(low[i - 1] - low[i])};
}

// Neither side is ever NaN, so "0 when the other side is at least as
// large" is "this side when it is strictly larger".
template <bool PlusSide>
inline double SideOf(const Movement& m) {
  if constexpr (PlusSide) return IfGreater(m.up, m.down);
  return IfGreater(m.down, m.up);
}

// The index from its two running sums: 0 when the range's sum is 0.
inline double IndexOf(double sumDm, double sumTr) { return sumTr == 0.0 ? 0.0 : sumDm * 100 / sumTr; }

// One step of Wilder's smoothing of a running sum.
inline double Smoothed(double sum, double period, double value) { return sum - sum / period + value; }

// The distance of the two indexes over their sum: 0 when the sum is 0.
inline double DistanceOf(double plus, double minus) {
  const double sum = plus + minus;
  return sum == 0.0 ? 0.0 : std::fabs(plus - minus) * 100 / sum;
}

// The first sums of the range and of both sides' movements, over bars
// 2 .. p + 1 (bar 1 is not summed).
struct StartSums {
  double range = 0.0, plus = 0.0, minus = 0.0;
};

StartSums SumsOfTheStart(const double* high, const double* low, const double* close, int p) {
  StartSums sums;
  for (int k = 2; k <= p + 1; ++k) {
    const Movement m = MovementAt(high, low, close, k);
    sums.range += m.range;
    sums.plus += SideOf<true>(m);
    sums.minus += SideOf<false>(m);
  }
  return sums;
}

// Wilder-smoothed directional index of one side; the first value lies at
// p + 1 because bar 1 is not summed. One pass: each bar's true range and
// directional movement go straight into the sums. The two sums are chains
// of one division each per bar, so the pass costs about one division's
// latency a bar; the rest is kept free of branches that hang on the
// prices (the side's movement is chosen by a mask), so that nothing
// stalls the chains.
template <bool PlusSide>
void DirectionalIndex(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (p <= 0 || n < static_cast<long long>(p) + 2) return;
  const double* high = b.high.data();
  const double* low = b.low.data();
  const double* close = b.close.data();
  double* result = out.data();
  const StartSums start = SumsOfTheStart(high, low, close, p);
  double sumTr = start.range;
  double sumDm = PlusSide ? start.plus : start.minus;
  result[p + 1] = IndexOf(sumDm, sumTr);
  const double period = p;
  for (int i = p + 2; i < n; ++i) {
    const Movement m = MovementAt(high, low, close, i);
    sumDm = Smoothed(sumDm, period, SideOf<PlusSide>(m));
    sumTr = Smoothed(sumTr, period, m.range);
    result[i] = IndexOf(sumDm, sumTr);
  }
}

// The ADX's start: the distance from bar p on, and its plain average of
// bars p + 1 .. end - 1 (bar p is not averaged). The average's division
// runs beside the distance's.
void StartAverage(const double* plus, const double* minus, double* index, double* average, int p, int end) {
  index[p] = DistanceOf(plus[p], minus[p]);
  double s = 0.0;
  for (int i = p + 1; i < end; ++i) {
    s += index[i] = DistanceOf(plus[i], minus[i]);
    average[i] = s / (i - p);
  }
}

// Wilder's smoothing of the ADX: ((p - 1) * previous + distance) / p.
inline double SmoothedAverage(double last, double keep, double period, double distance) {
  return (keep * last + distance) / period;
}

// The ADX's pass pairs a bar's indexes with the ADX of the bar this many
// back, whose distance is long known by then.
constexpr int kLag = 4;

// The columns of the ADX's pass.
struct PassColumns {
  const double* high;
  const double* low;
  const double* close;
  double* plus;
  double* minus;
  double* index;
  double* average;
};

// Four doubles side by side: where the processor has four-wide divisions
// they take one, elsewhere two two-wide ones. Each lane rounds as a double
// of its own, so a lane's bits are those of the scalar expression.
using Four = double __attribute__((vector_size(32)));

// Bars from .. n - 1 of the ADX's pass with its four chains in one
// vector: both sides' sums, the range's sum and the numerator of the ADX
// of bar i - kLag. The chains come in and go out through sums, sumTr and
// last; the indexes and the distance of each bar are written as it goes.
[[gnu::always_inline]] inline void ChainedBars(const PassColumns& c, DoublePair& sums, double& sumTr, double& last,
                                               double period, double keep, int from, int n) {
  const Four periods = {period, period, period, period};
  const Four keeps = {keep, keep, keep, keep};
  const DoublePair hundred = {100.0, 100.0};
  Four chains = {sums[0], sums[1], sumTr, keep * last + c.index[from - kLag]};
  Four shares = {0.0, 0.0, 0.0, last};
  for (int i = from; i < n; ++i) {
    const Movement m = MovementAt(c.high, c.low, c.close, i);
    shares = chains / periods;
    const Four moves = {SideOf<true>(m), SideOf<false>(m), m.range, 0.0};
    const double distance = c.index[i - kLag + 1];
    // Lanes 0 to 2 smoothed, lane 3 the next numerator: taken whole from
    // two vectors, so that no lane waits for another's move.
    const Four distances = {distance, distance, distance, distance};
    chains = __builtin_shufflevector(chains - shares + moves, keeps * shares + distances, 0, 1, 2, 7);
    c.average[i - kLag] = shares[3];
    const DoublePair sides = __builtin_shufflevector(chains, chains, 0, 1);
    const DoublePair indexes = QuotientOrZero(sides * hundred, DoublePair{chains[2], chains[2]});
    const double up = c.plus[i] = indexes[0];
    const double down = c.minus[i] = indexes[1];
    c.index[i] = DistanceOf(up, down);
  }
  sums = __builtin_shufflevector(chains, chains, 0, 1);
  sumTr = chains[2];
  last = shares[3];
}

#if defined(__x86_64__)
[[gnu::target("avx")]] void ChainedBarsFourWide(const PassColumns& c, DoublePair& sums, double& sumTr, double& last,
                                                double period, double keep, int from, int n) {
  ChainedBars(c, sums, sumTr, last, period, keep, from, n);
}
#endif

void ChainedBarsAnyWidth(const PassColumns& c, DoublePair& sums, double& sumTr, double& last, double period,
                         double keep, int from, int n) {
#if defined(__x86_64__)
  if (HasFourWide()) {
    ChainedBarsFourWide(c, sums, sumTr, last, period, keep, from, n);
    return;
  }
#endif
  ChainedBars(c, sums, sumTr, last, period, keep, from, n);
}


// The parabolic stop's state between bars: the stop, the trend's extreme
// point and factor, and the highest high and lowest low since the trend
// began.
struct SarState {
  double sar, extreme, factor, hh, ll;
};

struct SarColumns {
  const double* high;
  const double* low;
  double* stop;
  double step, maxFactor;
};

// Bars from i on while one trend lasts (long or short); returns the bar
// after the one where the stop was hit and the trend reversed, or n. The
// direction is fixed inside, so the only branch is the rare reversal; a
// new extreme is taken by a mask, since on real prices it comes about
// every other bar and a jump on it would mispredict as often. Until the
// trend's first new extreme the factor is 0 and the stop stays put; the
// extreme starts at the first stop so that a capped factor is harmless.
template <bool Long>
int SarTrend(const SarColumns& c, SarState& s, int i, int n) {
  double sar = s.sar, extreme = s.extreme, factor = s.factor, hh = s.hh, ll = s.ll;
  for (; i < n; ++i) {
    const double h = c.high[i];
    const double l = c.low[i];
    // Long: a high above the highest; short: a low below the lowest.
    const double beyond = Long ? h : ll;
    const double mark = Long ? hh : l;
    extreme = WhenGreater(beyond, mark, Long ? h : l, extreme);
    factor = WhenGreater(beyond, mark, factor + c.step, factor);
    hh = std::max(hh, h);
    ll = std::min(ll, l);
    factor = std::min(factor, c.maxFactor);
    sar = sar + factor * (extreme - sar);
    // Stop hit: reverse, restarting from the extreme of the finished trend.
    if (Long ? l < sar : h > sar) {
      c.stop[i] = Long ? hh : ll;
      s = {c.stop[i], Long ? ll : hh, c.step, h, l};
      return i + 1;
    }
    c.stop[i] = sar;
  }
  s = {sar, extreme, factor, hh, ll};
  return n;
}

}  // namespace

void PlusDI::Calc(const OHLCData& series, Series& out, int p) { DirectionalIndex<true>(series, out, p); }

void MinusDI::Calc(const OHLCData& series, Series& out, int p) { DirectionalIndex<false>(series, out, p); }

void ADX::Calc(const Series& plusDI, const Series& minusDI, Series& out, int p) {
  const int n = Size(plusDI);
  SizeTo(out, n);
  // The two sides come from one series; a shorter minus side is not read past its end.
  if (n < p || p <= 1 || Size(minusDI) < n) return;
  SizeTo(dx, n);
  if (n <= p) return;
  const double* plus = plusDI.data();
  const double* minus = minusDI.data();
  double* index = dx.data();
  double* average = out.data();
  // The plain average of the first p - 1 values, then Wilder's smoothing
  // in one pass with the index itself: the smoothing is a chain of one
  // division a bar, and the index's own division runs beside it.
  const int averaged = static_cast<int>(std::min(2LL * p, static_cast<long long>(n)));
  StartAverage(plus, minus, index, average, p, averaged);
  if (averaged < 2 * p) return;
  const double period = p;
  const double keep = p - 1;
  double last = average[2 * p - 1];
  for (int i = 2 * p; i < n; ++i) {
    average[i] = last = SmoothedAverage(last, keep, period, index[i] = DistanceOf(plus[i], minus[i]));
  }
}

void ADX::Calc(const OHLCData& series, Series& plusDI, Series& minusDI, Series& out, int p) {
  const Bars b(series);
  const int n = b.length;
  // Short series, periods below 2 (the ADX writes nothing) and series
  // passed twice take the three calls themselves: that is what this
  // pass must equal.
  const bool apart = &plusDI != &minusDI && &plusDI != &out && &minusDI != &out && &out != &dx &&
                     &plusDI != &dx && &minusDI != &dx;
  if (p < 2 || n <= 2LL * p || !apart) {
    PlusDI().Calc(series, plusDI, p);
    MinusDI().Calc(series, minusDI, p);
    Calc(plusDI, minusDI, out, p);
    return;
  }
  SizeTo(plusDI, n);
  SizeTo(minusDI, n);
  SizeTo(out, n);
  SizeTo(dx, n);
  const double* high = b.high.data();
  const double* low = b.low.data();
  const double* close = b.close.data();
  double* plus = plusDI.data();
  double* minus = minusDI.data();
  double* index = dx.data();
  double* average = out.data();
  // Both sides' sums; the range's sum is the same for both.
  const StartSums start = SumsOfTheStart(high, low, close, p);
  double sumTr = start.range;
  plus[p + 1] = IndexOf(start.plus, sumTr);
  minus[p + 1] = IndexOf(start.minus, sumTr);
  const double period = p;
  // The two sides' sums and their indexes go two at a time (the same
  // operations lane by lane). From bar 2p + kLag the range's sum and the
  // ADX of the bar kLag back join the sides' sums in one vector: three
  // divisions a bar, not seven, where four-wide divisions exist.
  DoublePair sums = {start.plus, start.minus};
  const DoublePair periods = {period, period};
  const DoublePair hundred = {100.0, 100.0};
  // One bar of both sides' sums; the range's sum is smoothed by the caller.
  auto smoothSides = [&](int i) {
    const Movement m = MovementAt(high, low, close, i);
    sums = sums - sums / periods + DoublePair{SideOf<true>(m), SideOf<false>(m)};
    return m.range;
  };
  // Both indexes of bar i from the sums, and their distance.
  auto writeIndexes = [&](int i) {
    const DoublePair indexes = QuotientOrZero(sums * hundred, DoublePair{sumTr, sumTr});
    const double up = plus[i] = indexes[0];
    const double down = minus[i] = indexes[1];
    index[i] = DistanceOf(up, down);
  };
  // Up to bar 2p - 1 the indexes alone, then the ADX's start from them.
  for (int i = p + 2; i < 2 * p; ++i) {
    sumTr = Smoothed(sumTr, period, smoothSides(i));
    writeIndexes(i);
  }
  StartAverage(plus, minus, index, average, p, 2 * p);
  const double keep = p - 1;
  double last = average[2 * p - 1];
  const int paired = static_cast<int>(std::min(2LL * p + kLag, static_cast<long long>(n)));
  for (int i = 2 * p; i < paired; ++i) {
    sumTr = Smoothed(sumTr, period, smoothSides(i));
    writeIndexes(i);
  }
  // Bar i's indexes and bar i - kLag's ADX: three chains of one division
  // a bar each, none waiting for another's, and all in one vector.
  if (paired < n) {
    ChainedBarsAnyWidth({high, low, close, plus, minus, index, average}, sums, sumTr, last, period, keep, paired, n);
  }
  for (int j = std::max(2 * p, n - kLag); j < n; ++j) average[j] = last = SmoothedAverage(last, keep, period, index[j]);
}

void ParabolicSAR::Calc(const OHLCData& series, Series& out, double step, double maxFactor) {
  const Bars b(series);
  const int n = b.length;
  if (n < 2) {
    out.assign(n > 0 ? n : 0, NO_VALUE);
    return;
  }
  // Every bar gets its stop below, so the outputs need no filling first.
  out.resize(n);
  SarState s{b.close[0], b.close[0], 0.0, b.high[0], b.low[0]};
  out[0] = s.sar;
  // The prices and the stop are read through plain pointers: a store to
  // the result then does not make the compiler read the prices again.
  const SarColumns c{b.high.data(), b.low.data(), out.data(), step, maxFactor};
  int i = 1;
  bool isLong = !(c.high[0] > c.high[1]);
  while (i < n) {
    i = isLong ? SarTrend<true>(c, s, i, n) : SarTrend<false>(c, s, i, n);
    isLong = !isLong;
  }
}

}  // namespace QN2Func
}  // namespace QN2
