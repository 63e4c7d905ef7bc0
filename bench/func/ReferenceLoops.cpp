#include "ReferenceLoops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace funcbench {

Prices PricesOf(const QN2::OHLCData& bars) {
  return {bars.PriceVec(QN2::OHLCData::HIGH).data(), bars.PriceVec(QN2::OHLCData::LOW).data(),
          bars.PriceVec(QN2::OHLCData::CLOSE).data(), bars.GetLength()};
}

void SizeLines(Lines& lines, std::size_t count, int n) {
  lines.resize(count);
  for (QN2::QN2Func::Series& line : lines) line.resize(static_cast<std::size_t>(n), 0.0);
}

// Simple average: the first window's sum, then each bar the value come in
// less the one gone, over the period.
void ReferenceSMA(const Prices& p, int period, Lines& out) {
  SizeLines(out, 1, p.n);
  double* avg = out[0].data();
  if (period < 1 || p.n < period) return;
  double sum = 0.0;
  for (int i = 0; i < period; ++i) sum += p.close[i];
  double last = avg[period - 1] = sum / period;
  for (int i = period; i < p.n; ++i) avg[i] = last = last + (p.close[i] - p.close[i - period]) / period;
}

// Exponential average from the first close, k = 2 / (period + 1).
void ReferenceEMA(const Prices& p, int period, Lines& out) {
  SizeLines(out, 1, p.n);
  double* avg = out[0].data();
  if (p.n == 0) return;
  const double k = 2.0 / (period + 1), keep = 1 - k;
  double last = avg[0] = p.close[0];
  for (int i = 1; i < p.n; ++i) avg[i] = last = k * p.close[i] + keep * last;
}

// RSI from running sums of the window's rises and falls: the move come in
// added, the one leaving taken out. The window's averages share their
// divisor, so the index is the rises' share of both sums (one division).
void ReferenceRSI(const Prices& p, int period, Lines& out) {
  SizeLines(out, 1, p.n);
  double* rsi = out[0].data();
  if (period < 1 || p.n < period + 1) return;
  const double* c = p.close;
  double rise = 0.0, fall = 0.0;
  for (int j = 1; j <= period; ++j) {
    rise += std::max(c[j] - c[j - 1], 0.0);
    fall += std::max(c[j - 1] - c[j], 0.0);
  }
  for (int i = period; i < p.n; ++i) {
    if (i > period) {
      rise += std::max(c[i] - c[i - 1], 0.0) - std::max(c[i - period] - c[i - period - 1], 0.0);
      fall += std::max(c[i - 1] - c[i], 0.0) - std::max(c[i - period - 1] - c[i - period], 0.0);
    }
    rsi[i] = rise + fall == 0.0 ? 0.0 : rise * 100 / (rise + fall);
  }
}

// The MACD line (from bar slow - 1 on) and, with a signal period, the
// signal's average of the line (from bar 0, over what the line holds
// there) in the same pass.
void ReferenceMACD(const Prices& p, int fast, int slow, int signal, Lines& out) {
  SizeLines(out, signal > 0 ? 2 : 1, p.n);
  double* macd = out[0].data();
  if (p.n < slow || p.n == 0) return;
  const double k1 = 2.0 / (fast + 1), k2 = 2.0 / (slow + 1);
  double e1 = p.close[0], e2 = p.close[0];
  if (slow == 1) macd[0] = 0.0;
  if (signal <= 0) {
    for (int i = 1; i < p.n; ++i) {
      e1 = k1 * p.close[i] + (1 - k1) * e1;
      e2 = k2 * p.close[i] + (1 - k2) * e2;
      if (i >= slow - 1) macd[i] = e1 - e2;
    }
    return;
  }
  double* line = out[1].data();
  const double k3 = 2.0 / (signal + 1);
  double s = line[0] = macd[0];
  for (int i = 1; i < p.n; ++i) {
    e1 = k1 * p.close[i] + (1 - k1) * e1;
    e2 = k2 * p.close[i] + (1 - k2) * e2;
    if (i >= slow - 1) macd[i] = e1 - e2;
    line[i] = s = k3 * macd[i] + (1 - k3) * s;
  }
}

// Bollinger bands of the typical price from the window's running mean and
// running sum of squared distances from it (each bar's update takes the
// value come in and the one gone together, which keeps the digits plain
// sums of the price and of its square lose, and both are taken afresh
// from the window now and then): the middle line, the upper and the lower
// band.
void ReferenceBollinger(const Prices& p, int period, double width, Lines& out) {
  SizeLines(out, 3, p.n);
  double* mid = out[0].data();
  double* upper = out[1].data();
  double* lower = out[2].data();
  if (period < 1 || p.n < period) return;
  static std::vector<double> typical;
  typical.resize(static_cast<std::size_t>(p.n));
  double m = 0.0, squares = 0.0;
  for (int i = 0; i < p.n; ++i) {
    const double x = typical[i] = (p.close[i] + p.high[i] + p.low[i]) / 3;
    if (i < period) {
      const double d = x - m;
      m += d / (i + 1);
      squares += d * (x - m);
    } else {
      const double gone = typical[i - period];
      const double before = m;
      m += (x - gone) / period;
      squares += (x - gone) * (x - m + gone - before);
    }
    if (i < period - 1) continue;
    if (i % 1024 == 0) {
      // Every 1,024 bars both sums are taken afresh from the window, so
      // that their rounding does not pile up over a long series.
      double sum = 0.0;
      for (int j = i - period + 1; j <= i; ++j) sum += typical[j];
      m = sum / period;
      squares = 0.0;
      for (int j = i - period + 1; j <= i; ++j) squares += (typical[j] - m) * (typical[j] - m);
    }
    const double sd = squares > 0 ? std::sqrt(squares / period) : 0.0;
    mid[i] = m;
    upper[i] = m + width * sd;
    lower[i] = m - width * sd;
  }
}

// Stochastic %K: the window's highest high and lowest low (each taken
// with the bar's close) from two queues of bars whose values only fall
// (highs) or only rise (lows) from the front.
void ReferenceStochastic(const Prices& p, int period, Lines& out) {
  SizeLines(out, 1, p.n);
  double* k = out[0].data();
  static std::vector<int> highs, lows;
  highs.resize(static_cast<std::size_t>(p.n));
  lows.resize(static_cast<std::size_t>(p.n));
  int hFront = 0, hBack = 0, lFront = 0, lBack = 0;
  for (int i = 0; i < p.n; ++i) {
    while (hBack > hFront && p.high[highs[hBack - 1]] <= p.high[i]) --hBack;
    highs[hBack++] = i;
    while (lBack > lFront && p.low[lows[lBack - 1]] >= p.low[i]) --lBack;
    lows[lBack++] = i;
    if (highs[hFront] <= i - period) ++hFront;
    if (lows[lFront] <= i - period) ++lFront;
    if (i < period - 1) continue;
    const double hh = std::max(p.high[highs[hFront]], p.close[i]);
    const double ll = std::min(p.low[lows[lFront]], p.close[i]);
    k[i] = hh == ll ? 0.0 : (p.close[i] - ll) / (hh - ll) * 100;
  }
}

// The parabolic stop and reverse, step by step as defined.
void ReferenceSAR(const Prices& p, double step, double maxFactor, Lines& out) {
  SizeLines(out, 1, p.n);
  double* sar = out[0].data();
  if (p.n < 2) return;
  sar[0] = p.close[0];
  double factor = 0.0, hh = p.high[0], ll = p.low[0], extreme = p.close[0];
  bool isLong = !(p.high[0] > p.high[1]);
  for (int i = 1; i < p.n; ++i) {
    const double h = p.high[i], l = p.low[i];
    if (isLong ? h > hh : l < ll) {
      extreme = isLong ? h : l;
      factor += step;
    }
    hh = std::max(hh, h);
    ll = std::min(ll, l);
    factor = std::min(factor, maxFactor);
    double s = sar[i - 1] + factor * (extreme - sar[i - 1]);
    if (isLong ? l < s : h > s) {
      s = isLong ? hh : ll;
      extreme = isLong ? ll : hh;
      isLong = !isLong;
      factor = step;
      hh = h;
      ll = l;
    }
    sar[i] = s;
  }
}

// Both directional indexes and, with `adx`, their ADX, in one pass:
// Wilder's sums of the true range and of each side's movement (bars 2 to
// period + 1 summed, then smoothed), the distance of the two indexes, its
// plain average up to bar 2 period - 1 and Wilder's average after.
// Lines: +DI, -DI, then the ADX.
void ReferenceDirectional(const Prices& p, int period, bool adx, Lines& out) {
  SizeLines(out, adx ? 3 : 2, p.n);
  double* plus = out[0].data();
  double* minus = out[1].data();
  double* average = adx ? out[2].data() : nullptr;
  if (period <= 0 || p.n < period + 2) return;
  double sumTr = 0.0, sumPlus = 0.0, sumMinus = 0.0, s = 0.0, last = 0.0;
  for (int i = 1; i < p.n; ++i) {
    const double range = std::max(p.high[i], p.close[i - 1]) - std::min(p.low[i], p.close[i - 1]);
    const double up = std::max(p.high[i] - p.high[i - 1], 0.0);
    const double down = std::max(p.low[i - 1] - p.low[i], 0.0);
    const double plusMove = down >= up ? 0.0 : up;
    const double minusMove = up >= down ? 0.0 : down;
    if (i < 2) continue;
    if (i <= period + 1) {
      sumTr += range;
      sumPlus += plusMove;
      sumMinus += minusMove;
    } else {
      sumPlus = sumPlus - sumPlus / period + plusMove;
      sumMinus = sumMinus - sumMinus / period + minusMove;
      sumTr = sumTr - sumTr / period + range;
    }
    if (i >= period + 1) {
      plus[i] = sumTr == 0.0 ? 0.0 : sumPlus * 100 / sumTr;
      minus[i] = sumTr == 0.0 ? 0.0 : sumMinus * 100 / sumTr;
    }
    if (!average || period <= 1 || i <= period) continue;
    const double sides = plus[i] + minus[i];
    const double dx = sides == 0.0 ? 0.0 : std::fabs(plus[i] - minus[i]) * 100 / sides;
    if (i < 2 * period) {
      s += dx;
      average[i] = last = s / (i - period);
    } else {
      average[i] = last = ((period - 1) * last + dx) / period;
    }
  }
}

}  // namespace funcbench
