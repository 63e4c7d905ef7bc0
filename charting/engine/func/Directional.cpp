// Directional movement, ADX and the parabolic stop-and-reverse.
#include <algorithm>
#include <cmath>

#include "Branchless.h"
#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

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
  // A rise or fall below 0 counts as 0, a NaN one too. (A rise of -0.0
  // counts as +0.0; either adds nothing to a sum that starts at +0.0.)
  // Neither side is ever NaN, so "0 when the other side is at least as
  // large" is "this side when it is strictly larger".
  auto movement = [high, low, close](int i, double& range) {
    range = std::max(high[i], close[i - 1]) - std::min(low[i], close[i - 1]);
    const double up = PositivePart(high[i] - high[i - 1]);
    const double down = PositivePart(low[i - 1] - low[i]);
    if constexpr (PlusSide) return IfGreater(up, down);
    return IfGreater(down, up);
  };
  double sumTr = 0.0;
  double sumDm = 0.0;
  for (int k = 2; k <= p + 1; ++k) {
    double range;
    const double move = movement(k, range);
    sumTr += range;
    sumDm += move;
  }
  result[p + 1] = sumTr == 0.0 ? 0.0 : sumDm * 100 / sumTr;
  const double period = p;
  for (int i = p + 2; i < n; ++i) {
    double range;
    const double move = movement(i, range);
    sumDm = sumDm - sumDm / period + move;
    sumTr = sumTr - sumTr / period + range;
    result[i] = sumTr == 0.0 ? 0.0 : sumDm * 100 / sumTr;
  }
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
  const double* plus = plusDI.data();
  const double* minus = minusDI.data();
  double* index = dx.data();
  double* average = out.data();
  auto directional = [plus, minus, index](int i) {
    const double sum = plus[i] + minus[i];
    return index[i] = sum == 0.0 ? 0.0 : std::fabs(plus[i] - minus[i]) * 100 / sum;
  };
  if (n <= p) return;
  directional(p);
  // The plain average of the first p - 1 values, then Wilder's smoothing
  // in one pass with the index itself: the smoothing is a chain of one
  // division a bar, and the index's own division runs beside it.
  double s = 0.0;
  const int averaged = static_cast<int>(std::min(2LL * p, static_cast<long long>(n)));
  for (int i = p + 1; i < averaged; ++i) {
    s += directional(i);
    average[i] = s / (i - p);
  }
  if (averaged < 2 * p) return;
  const double period = p;
  const double keep = p - 1;
  double last = average[2 * p - 1];
  for (int i = 2 * p; i < n; ++i) average[i] = last = (keep * last + directional(i)) / period;
}

void ParabolicSAR::Calc(const OHLCData& series, Series& out, double step, double maxFactor) {
  const Bars b(series);
  const int n = b.length;
  out.assign(n > 0 ? n : 0, NO_VALUE);
  if (n < 2) return;
  out[0] = b.close[0];
  // The prices and the stop are read through plain pointers and the stop
  // carried in a register: a store to the result then does not make the
  // compiler read the prices again.
  const double* high = b.high.data();
  const double* low = b.low.data();
  double* stop = out.data();
  double factor = 0.0;
  double hh = high[0];
  double ll = low[0];
  bool isLong = !(high[0] > high[1]);
  // Until the first new extreme the factor is 0 and the stop stays put; the
  // extreme starts at the first stop so that a capped factor is harmless.
  double extreme = stop[0];
  double sar = stop[0];
  for (int i = 1; i < n; ++i) {
    const double h = high[i];
    const double l = low[i];
    if (isLong && h > hh) {
      extreme = h;
      factor += step;
    } else if (!isLong && l < ll) {
      extreme = l;
      factor += step;
    }
    hh = std::max(hh, h);
    ll = std::min(ll, l);
    factor = std::min(factor, maxFactor);
    sar = sar + factor * (extreme - sar);
    // Stop hit: reverse, restarting from the extreme of the finished trend.
    if (isLong ? l < sar : h > sar) {
      sar = isLong ? hh : ll;
      extreme = isLong ? ll : hh;
      isLong = !isLong;
      factor = step;
      hh = h;
      ll = l;
    }
    stop[i] = sar;
  }
}

}  // namespace QN2Func
}  // namespace QN2
