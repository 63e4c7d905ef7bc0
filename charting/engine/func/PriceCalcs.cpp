// Calculators that fill a result series from a price series.
#include <algorithm>
#include <cmath>
#include <limits>

#include "FuncCommon.h"
#include "SlidingWindow.h"

namespace QN2 {
namespace QN2Func {

namespace {

// (high + low + close) / 3 per bar.
void TypicalPrice(const Bars& b, Series& typical) {
  SizeTo(typical, b.length);
  for (int i = 0; i < b.length; ++i) typical[i] = (b.close[i] + b.high[i] + b.low[i]) / 3;
}

// The columns of the MACD's pass; signal is null where no signal is asked.
struct MacdColumns {
  const double* close;
  double* fastLine;
  double* slowLine;
  double* out;
  double* signal;
};

// The running averages of the MACD's pass, each stepped two bars at a
// time as EMA steps them (EmaRun), so that the pairs of every chain fall
// on the bars EMA's would: (1, 2), (3, 4) and on.
template <bool WithSignal>
struct MacdChains {
  const MacdColumns& c;
  const EmaWeights& fastWeights;
  const EmaWeights& slowWeights;
  const EmaWeights* signalWeights;
  double fast;
  double slow;
  double signal;

  // Bars i and i + 1; the difference is written at the first with
  // WriteFirst and at the second with WriteSecond, and where it is not,
  // the signal averages what out holds there.
  template <bool WriteFirst, bool WriteSecond>
  void Pair(int i) {
    // Read first: a store to an average may not be moved before a read of
    // a price the compiler cannot tell apart from it.
    const double x0 = c.close[i], x1 = c.close[i + 1];
    const double fast0 = fastWeights.Step(x0, fast), slow0 = slowWeights.Step(x0, slow);
    fast = fastWeights.SecondStep(x0, x1, fast);
    slow = slowWeights.SecondStep(x0, x1, slow);
    c.fastLine[i] = fast0;
    c.fastLine[i + 1] = fast;
    c.slowLine[i] = slow0;
    c.slowLine[i + 1] = slow;
    double d0, d1;
    if constexpr (WriteFirst) d0 = c.out[i] = fast0 - slow0;
    else d0 = c.out[i];
    if constexpr (WriteSecond) d1 = c.out[i + 1] = fast - slow;
    else d1 = c.out[i + 1];
    if constexpr (WithSignal) {
      c.signal[i] = signalWeights->Step(d0, signal);
      c.signal[i + 1] = signal = signalWeights->SecondStep(d0, d1, signal);
    }
  }

  // The last bar where a pair does not fit.
  void Single(int i, bool write) {
    const double x = c.close[i];
    c.fastLine[i] = fast = fastWeights.Step(x, fast);
    c.slowLine[i] = slow = slowWeights.Step(x, slow);
    const double d = write ? (c.out[i] = fast - slow) : c.out[i];
    if constexpr (WithSignal) c.signal[i] = signal = signalWeights->Step(d, signal);
  }
};

// Both averages, each as EMA takes it, and their difference from bar
// p2 - 1 on (bars before it keep their values), in one pass, so that
// their chains of dependent steps overlap. With a signal, its average of
// the difference is a third chain of the pass, each step as EMA takes it
// over the finished difference: before bar p2 - 1 it averages what the
// difference holds there. signalWeights is given with a signal only.
template <bool WithSignal>
void MacdPass(const MacdColumns& c, const EmaWeights& fastWeights, const EmaWeights& slowWeights, int p2, int n,
              const EmaWeights* signalWeights = nullptr) {
  MacdChains<WithSignal> chains{c, fastWeights, slowWeights, signalWeights, c.close[0], c.close[0], 0.0};
  c.fastLine[0] = c.slowLine[0] = c.close[0];
  if (p2 == 1) c.out[0] = chains.fast - chains.slow;
  if constexpr (WithSignal) chains.signal = c.signal[0] = c.out[0];
  const int first = p2 - 1;  // the difference's first bar
  int i = 1;
  for (; i + 1 < std::min(first, n); i += 2) chains.template Pair<false, false>(i);
  if (i + 1 == first && i + 1 < n) {
    chains.template Pair<false, true>(i);
    i += 2;
  }
  for (; i + 1 < n; i += 2) chains.template Pair<true, true>(i);
  if (i < n) chains.Single(i, i >= first);
}

// Whether the MACD of the periods p1 and p2 takes its pass over the n bars:
// the pass needs every close and at least one whole slow window, and
// leaves periods below 0 (fast) or 1 (slow) to the separate averages.
bool TakesPass(const Bars& b, int n, int p1, int p2) {
  return n > 0 && Size(b.close) == n && p1 >= 0 && p2 >= 1 && n >= std::max(p1, p2);
}

}  // namespace

void EaseOfMovement::Calc(const OHLCData& series, Series& out) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (n <= 1) return;
  SizeTo(range, n);
  SizeTo(mid, n);
  out[0] = 0;
  for (int i = 0; i < n; ++i) range[i] = b.high[i] - b.low[i];
  for (int i = 1; i < n; ++i) mid[i] = (b.high[i] + b.low[i]) / 2 - (b.high[i - 1] + b.low[i - 1]) / 2;
  for (int i = 2; i < n; ++i) {
    if (range[i] == 0.0) {
      out[i] = 0.0;
      continue;
    }
    const double box = b.volume[i] / range[i];
    out[i] = box != 0.0 ? mid[i] / box * 10000 : 0.0;
  }
}

void Envelope::Calc(const OHLCData& series, Series& mid, Series& upper, Series& lower, int p, double pct,
                    int priceId) {
  const int n = series.GetLength();
  SizeTo(mid, n);
  SizeTo(upper, n);
  SizeTo(lower, n);
  if (n < p - 1) return;
  const Series& price = series.PriceVec(priceId);
  if (p < 1) return;
  SMA().Calc(price, mid, p, 0);
  for (int i = p - 1; i < n; ++i) {
    upper[i] = mid[i] + pct * mid[i] / 100;
    lower[i] = mid[i] - pct * mid[i] / 100;
  }
}

void AverageTrueRange::Calc(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = series.GetALength();
  SizeTo(tr, n);
  if (n <= 0) return;
  tr[0] = 0;
  for (int i = 1; i < n; ++i) tr[i] = std::max(b.high[i], b.close[i - 1]) - std::min(b.low[i], b.close[i - 1]);
  SMA().Calc(tr, out, p, 0);
}

void CCI::Calc(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (n < p || n <= 0 || p <= 0) return;
  TypicalPrice(b, typical);
  SizeTo(avg, n);
  SMA().Calc(typical, avg, p, 0);
  WindowMeanDeviation(typical, avg, p, deviation);
  for (int i = p - 1; i < n; ++i) {
    const double c = deviation[i] * 0.015;
    out[i] = c == 0.0 ? 0.0 : (typical[i] - avg[i]) / c;
  }
}

void AccumulationDistribution::Calc(const OHLCData& series, Series& out) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  for (int i = 0; i < n; ++i) {
    const double span = b.high[i] - b.low[i];
    const double prev = i == 0 ? 0.0 : out[i - 1];
    if (span == 0.0) {
      out[i] = prev;
      continue;
    }
    const double clv = ((b.close[i] - b.low[i]) - (b.high[i] - b.close[i])) / span;
    out[i] = prev + clv * b.volume[i];
  }
}

void Disparity::Calc(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = Size(b.close);
  SizeTo(out, n);
  if (n == 0) return;
  SizeTo(avg, n);
  SMA().Calc(b.close, avg, p, 0);
  if (p < 1) return;
  for (int i = p - 1; i < n; ++i) out[i] = avg[i] == 0.0 ? 0.0 : b.close[i] / avg[i] * 100;
}

void MACD::Calc(const OHLCData& series, Series& out, int p1, int p2) {
  const Bars b(series);
  const int n = b.length;
  if (TakesPass(b, n, p1, p2)) {
    SizeTo(e1, n);
    SizeTo(e2, n);
    SizeTo(out, n);
    MacdPass<false>({b.close.data(), e1.data(), e2.data(), out.data(), nullptr}, EmaWeights(p1), EmaWeights(p2), p2, n);
    return;
  }
  EMA().Calc(b.close, e1, p1, 0);
  EMA().Calc(b.close, e2, p2, 0);
  SizeTo(out, n);
  if (n < p2 || p2 < 1) return;
  for (int i = p2 - 1; i < n; ++i) out[i] = e1[i] - e2[i];
}

void MACD::Calc(const OHLCData& series, Series& out, Series& signal, int p1, int p2, int p3) {
  const Bars b(series);
  const int n = b.length;
  // Where the MACD takes its pass and the signal's average writes past
  // its first bar, the signal joins the pass; everything else, and series
  // passed twice, take the two calls this pass must equal.
  const bool apart = &signal != &out && &signal != &e1 && &signal != &e2 && &out != &e1 && &out != &e2;
  if (!apart || !TakesPass(b, n, p1, p2) || p3 < 0 || n < p3) {
    Calc(series, out, p1, p2);
    EMA().Calc(out, signal, p3, 0);
    return;
  }
  SizeTo(e1, n);
  SizeTo(e2, n);
  SizeTo(out, n);
  SizeTo(signal, n);
  const EmaWeights signalWeights(p3);
  MacdPass<true>({b.close.data(), e1.data(), e2.data(), out.data(), signal.data()}, EmaWeights(p1), EmaWeights(p2), p2,
                 n, &signalWeights);
}

void MassIndex::Calc(const OHLCData& series, Series& out, int n) {
  constexpr int kPeriod = 9;
  constexpr int kWarmup = 2 * kPeriod - 2;
  const Bars b(series);
  const int size = b.length;
  SizeTo(out, size);
  if (n <= 0 || size < static_cast<long long>(n) + kWarmup) return;
  SizeTo(r, size);
  for (int i = 0; i < size; ++i) r[i] = b.high[i] - b.low[i];
  EMA().Calc(r, e1, kPeriod, 0);
  EMA().Calc(e1, e2, kPeriod, 0);
  SizeTo(ratio, size);
  for (int i = kWarmup; i < size; ++i) ratio[i] = e2[i] == 0.0 ? 0.0 : e1[i] / e2[i];
  // The sum of the last n ratios. A block sum rounds apart from the scan's
  // left-to-right sum by at most 2 (n - 1) units of the sum of magnitudes;
  // where that could reach 5e-13 of the sum (ratios of both signs, an exact
  // zero, values beyond any price) the bar is summed as the scan does. A
  // no-value mark in the window is the window's value, as in the scan.
  constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;
  SlidingWindow<SumMagnitudeRule> window(n);
  int marks = 0;
  for (int i = kWarmup; i < size; ++i) {
    const SumMagnitudeRule::Value w = window.Push(ratio[i], i);
    if (ratio[i] == NO_VALUE) ++marks;
    if (i - n >= kWarmup && ratio[i - n] == NO_VALUE) --marks;
    if (i < n + kWarmup - 1) continue;
    if (marks > 0) {
      out[i] = NO_VALUE;
    } else if (std::isfinite(w.magnitude) && (2.0 * n + 2) * kUnit * w.magnitude < 5e-13 * std::fabs(w.sum)) {
      out[i] = w.sum;
    } else {
      out[i] = RangeSum(ratio, i - n + 1, i);
    }
  }
}

void OnBalanceVolume::Calc(const OHLCData& series, Series& out) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (n <= 1) return;
  for (int i = 1; i < n; ++i) {
    double change = 0.0;
    if (b.close[i] > b.close[i - 1]) change = b.volume[i];
    if (b.close[i] < b.close[i - 1]) change = -b.volume[i];
    out[i] = out[i - 1] + change;
  }
}

void PriceOscillator::Calc(const OHLCData& series, Series& out, int p1, int p2, int priceId) {
  const int n = series.GetLength();
  SizeTo(out, n);
  if (n <= 0) return;
  const Series& price = series.PriceVec(priceId);
  SizeTo(s1, n);
  SizeTo(s2, n);
  SMA().Calc(price, s1, p1, 0);
  SMA().Calc(price, s2, p2, 0);
  if (p2 < 1) return;
  for (int i = p2 - 1; i < n; ++i) out[i] = s2[i] == 0.0 ? 0.0 : (s1[i] - s2[i]) / s2[i] * 100;
}

void PriceVolumeTrend::Calc(const OHLCData& series, Series& out) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (n < 2) return;
  out[0] = 0;
  for (int i = 1; i < n; ++i) {
    const double prev = b.close[i - 1];
    const double change = prev == 0.0 ? 0.0 : (b.close[i] - prev) / prev * b.volume[i];
    out[i] = out[i - 1] + change;
  }
}

void EMAMomentum::Calc(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (p < 1 || n < 2LL * p) return;
  EMA().Calc(b.close, e, p, 0);
  for (int i = 2 * p - 1; i < n; ++i) out[i] = e[i] - e[i - p];
}

void TRIX::Calc(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (p <= 0 || n < 3LL * p - 1) return;
  EMA().Calc(b.close, e1, p, 0);
  EMA().Calc(e1, e2, p, 0);
  EMA().Calc(e2, e3, p, 0);
  for (int i = 3 * p - 2; i < n; ++i) out[i] = e3[i - 1] == 0.0 ? 0.0 : (e3[i] - e3[i - 1]) / e3[i - 1] * 100;
}

}  // namespace QN2Func
}  // namespace QN2
