// Directional movement, ADX and the parabolic stop-and-reverse.
#include <algorithm>
#include <cmath>

#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

// Wilder-smoothed directional index of one side; the first value lies at
// p + 1 because bar 1 is not summed. One pass: each bar's true range and
// directional movement go straight into the sums.
void DirectionalIndex(const OHLCData& series, Series& out, int p, bool plusSide) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(out, n);
  if (p <= 0 || n < static_cast<long long>(p) + 2) return;
  const double* high = b.high.data();
  const double* low = b.low.data();
  const double* close = b.close.data();
  double* result = out.data();
  auto movement = [&](int i, double& range) {
    range = std::max(high[i], close[i - 1]) - std::min(low[i], close[i - 1]);
    const double rise = high[i] - high[i - 1];
    const double fall = low[i - 1] - low[i];
    const double up = rise >= 0 ? rise : 0.0;
    const double down = fall >= 0 ? fall : 0.0;
    if (plusSide) return down >= up ? 0.0 : up;
    return up >= down ? 0.0 : down;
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
  for (int i = p + 2; i < n; ++i) {
    double range;
    const double move = movement(i, range);
    sumDm = sumDm - sumDm / p + move;
    sumTr = sumTr - sumTr / p + range;
    result[i] = sumTr == 0.0 ? 0.0 : sumDm * 100 / sumTr;
  }
}

}  // namespace

void PlusDI::Calc(const OHLCData& series, Series& out, int p) { DirectionalIndex(series, out, p, true); }

void MinusDI::Calc(const OHLCData& series, Series& out, int p) { DirectionalIndex(series, out, p, false); }

void ADX::Calc(const Series& plusDI, const Series& minusDI, Series& out, int p) {
  const int n = Size(plusDI);
  SizeTo(out, n);
  // The two sides come from one series; a shorter minus side is not read past its end.
  if (n < p || p <= 1 || Size(minusDI) < n) return;
  SizeTo(dx, n);
  for (int i = p; i < n; ++i) {
    const double sum = plusDI[i] + minusDI[i];
    dx[i] = sum == 0.0 ? 0.0 : std::fabs(plusDI[i] - minusDI[i]) * 100 / sum;
  }
  if (n <= p) return;
  double s = 0.0;
  const int averaged = static_cast<int>(std::min(2LL * p, static_cast<long long>(n)));
  for (int i = p + 1; i < averaged; ++i) {
    s += dx[i];
    out[i] = s / (i - p);
  }
  for (long long i = 2LL * p; i < n; ++i) out[i] = ((p - 1) * out[i - 1] + dx[i]) / p;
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
