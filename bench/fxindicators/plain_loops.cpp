#include "plain_loops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

namespace kvebench {

namespace {

using V = std::vector<double>;

size_t U(int i) { return static_cast<size_t>(i); }
int Count(const V& v) { return static_cast<int>(v.size()); }

// ---- the shared procedures

// The simple average of the p values ending at each bar, from bar first on.
void Sma(const V& v, int p, V& out, int first = 0) {
  double sum = 0;
  for (int i = first; i < Count(v); ++i) {
    sum += v[U(i)];
    if (i - first >= p) sum -= v[U(i - p)];
    out[U(i)] = i - first >= p - 1 ? sum / p : 0;
  }
}
// The window sum of p values.
void Sum(const V& v, int p, V& out, int first = 0) {
  double sum = 0;
  for (int i = first; i < Count(v); ++i) {
    sum += v[U(i)];
    if (i - first >= p) sum -= v[U(i - p)];
    out[U(i)] = sum;
  }
}
// The exponential average seeded with the simple average of the first p
// values; its first bar is first + p.
void Ema(const V& v, int p, V& out, int first = 0) {
  const double k = 2.0 / (p + 1);
  double e = 0;
  for (int i = first; i < first + p && i < Count(v); ++i) e += v[U(i)];
  e /= p;
  for (int i = first + p; i < Count(v); ++i) out[U(i)] = e = (1 - k) * e + k * v[U(i)];
}
// Wilder's average: (previous x (p - 1) + value) / p after a simple seed.
void Wilder(const V& v, int p, V& out, int first = 0) {
  double e = 0;
  for (int i = first; i < first + p && i < Count(v); ++i) e += v[U(i)];
  e /= p;
  if (first + p - 1 < Count(v)) out[U(first + p - 1)] = e;
  for (int i = first + p; i < Count(v); ++i) out[U(i)] = e = (e * (p - 1) + v[U(i)]) / p;
}
void Wma(const V& v, int p, V& out, int first = 0) {
  double weighted = 0, plain = 0;
  const double w = p * (p + 1) / 2.0;
  for (int i = first; i < Count(v); ++i) {
    const double x = v[U(i)];
    if (i - first < p) {
      weighted += (i - first + 1) * x;
      plain += x;
    } else {
      weighted += p * x - plain;
      plain += x - v[U(i - p)];
    }
    out[U(i)] = i - first >= p - 1 ? weighted / w : 0;
  }
}
// By the series' method codes: 1 weighted, 4 exponential, 6 Wilder, any
// other simple.
void Average(const V& v, int p, int method, V& out, int first = 0) {
  if (method == 1) Wma(v, p, out, first);
  else if (method == 4) Ema(v, p, out, first);
  else if (method == 6) Wilder(v, p, out, first);
  else Sma(v, p, out, first);
}

// Highest high and lowest low of the p bars ending at each bar (monotonic
// queues, the latest of equal values kept, or the earliest); their bars
// when asked.
void HighLow(const V& high, const V& low, int p, V& hh, V& ll, V* hiBar = nullptr, V* loBar = nullptr,
             bool earliest = false) {
  std::vector<int> hi(high.size()), lo(high.size());
  size_t hiHead = 0, hiTail = 0, loHead = 0, loTail = 0;
  for (int i = 0; i < Count(high); ++i) {
    while (hiTail > hiHead && (earliest ? high[U(hi[hiTail - 1])] < high[U(i)] : high[U(hi[hiTail - 1])] <= high[U(i)]))
      --hiTail;
    hi[hiTail++] = i;
    while (loTail > loHead && (earliest ? low[U(lo[loTail - 1])] > low[U(i)] : low[U(lo[loTail - 1])] >= low[U(i)]))
      --loTail;
    lo[loTail++] = i;
    while (hi[hiHead] <= i - p) ++hiHead;
    while (lo[loHead] <= i - p) ++loHead;
    hh[U(i)] = high[U(hi[hiHead])];
    ll[U(i)] = low[U(lo[loHead])];
    if (hiBar) (*hiBar)[U(i)] = hi[hiHead];
    if (loBar) (*loBar)[U(i)] = lo[loHead];
  }
}

double TrueRange(const PlainBars& b, int i) {
  const double pc = b.close[U(i - 1)], h = b.high[U(i)], l = b.low[U(i)];
  return std::max({std::fabs(pc - l), std::fabs(h - pc), std::fabs(h - l)});
}

double MoneyFlowVolume(const PlainBars& b, int i) {
  const double h = b.high[U(i)], l = b.low[U(i)], c = b.close[U(i)];
  return h - l == 0 ? 0 : ((c - l) - (h - c)) / (h - l) * b.volume[U(i)];
}

double SwingIndex(const PlainBars& b, int t, double limit) {
  const double o = b.open[U(t)], h = b.high[U(t)], l = b.low[U(t)], c = b.close[U(t)];
  const double po = b.open[U(t - 1)], pc = b.close[U(t - 1)];
  const double ah = std::fabs(h - pc), bl = std::fabs(l - pc), w = std::fabs(h - l), d = std::fabs(pc - po);
  double r = 0;
  if (ah >= std::max(bl, w)) r = ah - 0.5 * bl + 0.25 * d;
  else if (bl >= std::max(ah, w)) r = bl - 0.5 * ah + 0.25 * d;
  else r = w + 0.25 * d;
  const double k = std::max(ah, bl);
  return r == 0 ? 0 : 50 * ((c - pc) + 0.5 * (c - o) + 0.25 * (pc - po)) / r * k / limit;
}

// The directional movement of each bar, its true range, their averages,
// the indicators, DX, ADX and ADXR.
void Directional(const PlainBars& b, int p, int method, PlainLines& l) {
  V &pdm = l[0], &mdm = l[1], &tr = l[2], &pdi = l[3], &mdi = l[4], &dx = l[5], &adx = l[6], &adxr = l[7];
  for (int i = 1; i < Count(b.close); ++i) {
    const double up = b.high[U(i)] - b.high[U(i - 1)], dn = b.low[U(i - 1)] - b.low[U(i)];
    pdm[U(i)] = up > dn && up > 0 ? up : 0;
    mdm[U(i)] = dn > up && dn > 0 ? dn : 0;
    tr[U(i)] = TrueRange(b, i);
  }
  V &ap = l[8], &am = l[9], &at = l[10];
  Average(pdm, p, method, ap, 1);
  Average(mdm, p, method, am, 1);
  Average(tr, p, method, at, 1);
  for (int i = p; i < Count(b.close); ++i) {
    pdi[U(i)] = at[U(i)] == 0 ? 0 : 100 * ap[U(i)] / at[U(i)];
    mdi[U(i)] = at[U(i)] == 0 ? 0 : 100 * am[U(i)] / at[U(i)];
    const double s = pdi[U(i)] + mdi[U(i)];
    dx[U(i)] = s == 0 ? 0 : 100 * std::fabs(pdi[U(i)] - mdi[U(i)]) / s;
  }
  Average(dx, p, method, adx, p);
  for (int i = 3 * p; i < Count(b.close); ++i) adxr[U(i)] = (adx[U(i)] + adx[U(i - p)]) / 2;
}

// The least-squares line through the p closes ending at each bar, from
// running sums (x counted from the window's first bar).
void Regression(const V& v, int p, V& forecast) {
  double sy = 0, sxy = 0;
  const double sx = p * (p - 1) / 2.0, sxx = (p - 1.0) * p * (2 * p - 1) / 6.0, den = p * sxx - sx * sx;
  for (int i = 0; i < Count(v); ++i) {
    const double y = v[U(i)];
    if (i < p) {
      sxy += i * y;
      sy += y;
    } else {
      sxy += (p - 1) * y - (sy - v[U(i - p)]);
      sy += y - v[U(i - p)];
    }
    if (i < p - 1) continue;
    const double slope = den == 0 ? 0 : (p * sxy - sx * sy) / den;
    forecast[U(i)] = (sy - slope * sx) / p + slope * (p - 1);
  }
}

void Stochastic(const PlainBars& b, int k, int d, PlainLines& l) {
  V &pk = l[0], &pd = l[1], &slow = l[2], &hh = l[3], &ll = l[4];
  HighLow(b.high, b.low, k, hh, ll);
  for (int t = k - 1; t < Count(b.close); ++t) {
    const double r = hh[U(t)] - ll[U(t)];
    pk[U(t)] = r == 0 ? 0 : 100 * (b.close[U(t)] - ll[U(t)]) / r;
  }
  Sma(pk, d, pd, k - 1);
  Sma(pd, d, slow, k + d - 2);
}

// The window kept ordered by price, each bar one insertion and one removal.
void Rci(const V& close, int p, V& out) {
  std::vector<std::pair<double, int>> window;
  const auto higher = [](const std::pair<double, int>& x, double v) { return x.first > v; };
  for (int t = 0; t < Count(close); ++t) {
    const double v = close[U(t)];
    window.insert(std::lower_bound(window.begin(), window.end(), v, higher), {v, t});
    if (t >= p) {
      const double old = close[U(t - p)];
      auto it = std::lower_bound(window.begin(), window.end(), old, higher);
      while (it->second != t - p) ++it;
      window.erase(it);
    }
    if (t < p - 1) continue;
    double s = 0;
    for (size_t k = 0; k < window.size();) {
      size_t last = k;
      while (last + 1 < window.size() && window[last + 1].first == window[k].first) ++last;
      const double rank = (k + 1 + last + 1) / 2.0;
      for (size_t j = k; j <= last; ++j) s += (t - window[j].second + 1 - rank) * (t - window[j].second + 1 - rank);
      k = last + 1;
    }
    out[U(t)] = (1 - 6 * s / (static_cast<double>(p) * (static_cast<double>(p) * p - 1))) * 100;
  }
}

// The mean deviation through counts and sums over the values' ranks (a
// Fenwick tree).
void Cci(const PlainBars& b, int p, V& typical, V& avg, V& out) {
  for (int i = 0; i < Count(b.close); ++i) typical[U(i)] = (b.high[U(i)] + b.low[U(i)] + b.close[U(i)]) / 3;
  Sma(typical, p, avg);
  std::vector<double> sorted(typical);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<long> count(sorted.size() + 1, 0);
  std::vector<double> sum(sorted.size() + 1, 0.0);
  double total = 0;
  const auto add = [&](double v, int sign) {
    for (size_t r = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()) + 1;
         r < count.size(); r += r & (~r + 1))
      count[r] += sign, sum[r] += sign * v;
    total += sign * v;
  };
  for (int a = 0; a < Count(b.close); ++a) {
    add(typical[U(a)], 1);
    if (a >= p) add(typical[U(a - p)], -1);
    if (a < p - 1) continue;
    const double m = avg[U(a)];
    long below = 0;
    double sumBelow = 0;
    for (size_t r = static_cast<size_t>(std::upper_bound(sorted.begin(), sorted.end(), m) - sorted.begin()); r > 0;
         r -= r & (~r + 1))
      below += count[r], sumBelow += sum[r];
    const double md = ((m * below - sumBelow) + (total - sumBelow - m * (p - below))) / p;
    out[U(a)] = md == 0 ? 0 : (typical[U(a)] - m) / (md * 0.015);
  }
}

void ParabolicSar(const PlainBars& b, double step, double most, V& out) {
  if (b.close.size() < 2) return;
  bool rising = b.close[1] >= b.close[0];
  double sar = rising ? b.low[0] : b.high[0], extreme = rising ? b.high[1] : b.low[1], af = step;
  for (int i = 1; i < Count(b.close); ++i) {
    sar += af * (extreme - sar);
    if (rising) {
      sar = std::min({sar, b.low[U(i - 1)], i > 1 ? b.low[U(i - 2)] : b.low[U(i - 1)]});
      if (b.low[U(i)] < sar) {
        rising = false, sar = extreme, extreme = b.low[U(i)], af = step;
      } else if (b.high[U(i)] > extreme) {
        extreme = b.high[U(i)], af = std::min(most, af + step);
      }
    } else {
      sar = std::max({sar, b.high[U(i - 1)], i > 1 ? b.high[U(i - 2)] : b.high[U(i - 1)]});
      if (b.high[U(i)] > sar) {
        rising = true, sar = extreme, extreme = b.high[U(i)], af = step;
      } else if (b.low[U(i)] < extreme) {
        extreme = b.low[U(i)], af = std::min(most, af + step);
      }
    }
    out[U(i)] = sar;
  }
}

// Every close with its mark: 1 a swing point confirmed by a reversal of
// minPercent from it, 2 a bar the line steps over.
void Zigzag(const V& close, double minPercent, V& out, V& mark) {
  int dir = 0, pivot = 0;
  for (int i = 0; i < Count(close); ++i) {
    const double c = out[U(i)] = close[U(i)];
    if (i == 0) {
      mark[0] = 1;
      continue;
    }
    mark[U(i)] = 2;
    const double o = close[U(pivot)];
    const bool confirms = o != 0 && std::fabs(c - o) / o * 100 >= minPercent;
    if (dir == 0) {
      dir = c < o ? -1 : 1, pivot = i;
    } else if (dir > 0 ? c >= o : c <= o) {
      pivot = i;
    } else if (confirms) {
      mark[U(pivot)] = 1, dir = -dir, pivot = i;
    }
  }
}

void Ichimoku(const PlainBars& b, int p, PlainLines& l) {
  V &conv = l[0], &base = l[1], &spanB = l[2], &lag = l[3], &spanA = l[4], &cloud = l[5], &hh = l[6], &ll = l[7];
  for (V* line : {&conv, &base, &spanB}) {
    HighLow(b.high, b.low, p, hh, ll);
    for (int i = p - 1; i < Count(b.close); ++i) (*line)[U(i)] = (hh[U(i)] + ll[U(i)]) * 0.5;
  }
  for (int i = 0; i + p < Count(b.close); ++i) lag[U(i)] = b.close[U(i + p)];
  for (int i = p - 1; i < Count(b.close); ++i) spanA[U(i)] = (conv[U(i)] + base[U(i)]) * 0.5, cloud[U(i)] = spanB[U(i)];
}

}  // namespace

bool PlainLoop(int code, int p, const PlainBars& b, PlainLines& l) {
  const int n = Count(b.close), half = std::max(1, p / 2);
  const auto each = [n](auto f) {
    for (int i = 0; i < n; ++i) f(i);
  };
  switch (code) {
    case 0x10001:  // accumulation/distribution
    {
      double ad = 0;
      each([&](int i) { l[0][U(i)] = ad += MoneyFlowVolume(b, i) / 100; });
      return true;
    }
    case 0x10002:  // swing index and its sum
    {
      double asi = 0;
      for (int i = 1; i < n; ++i) l[0][U(i)] = SwingIndex(b, i, 100), l[1][U(i)] = asi += l[0][U(i)];
      return true;
    }
    case 0x10003:  // Aroon: bars since the window's high and low (the earliest of equal ones)
      HighLow(b.high, b.low, p, l[3], l[4], &l[5], &l[6], true);
      for (int i = p - 1; i < n; ++i) {
        l[0][U(i)] = 100.0 * (p + l[5][U(i)] - i) / p;
        l[1][U(i)] = 100.0 * (p + l[6][U(i)] - i) / p;
        l[2][U(i)] = l[0][U(i)] - l[1][U(i)];
      }
      return true;
    case 0x10004:  // average true range
      for (int i = 1; i < n; ++i) l[0][U(i)] = TrueRange(b, i);
      Sma(l[0], p, l[1], 1);
      return true;
    case 0x10005:  // Bollinger bands
    {
      double s = 0, q = 0;
      const double k = b.close[0];
      for (int i = 0; i < n; ++i) {
        const double x = b.close[U(i)] - k;
        s += x, q += x * x;
        if (i >= p) {
          const double o = b.close[U(i - p)] - k;
          s -= o, q -= o * o;
        }
        if (i < p - 1) continue;
        const double sd = std::sqrt(std::max(0.0, (q - s * s / p) / p));
        l[0][U(i)] = k + s / p, l[1][U(i)] = l[0][U(i)] + 2 * sd, l[2][U(i)] = l[0][U(i)] - 2 * sd;
      }
      return true;
    }
    case 0x10006:  // Chaikin oscillator: two averages of each bar's money flow
      each([&](int i) {
        const double r = b.high[U(i)] - b.low[U(i)];
        l[0][U(i)] = r == 0 ? 0 : (b.close[U(i)] - b.open[U(i)]) / r * b.volume[U(i)];
      });
      Ema(l[0], p, l[1]);
      Ema(l[0], half, l[2]);
      each([&](int i) { l[3][U(i)] = l[2][U(i)] - l[1][U(i)]; });
      return true;
    case 0x10007:  // Chaikin money flow
      each([&](int i) { l[0][U(i)] = MoneyFlowVolume(b, i); });
      Sum(l[0], p, l[3]);
      Sum(b.volume, p, l[1]);
      each([&](int i) { l[2][U(i)] = l[1][U(i)] == 0 ? 0 : l[3][U(i)] / l[1][U(i)]; });
      return true;
    case 0x10008:  // Chande momentum oscillator
    {
      double up = 0, dn = 0;
      for (int i = 1; i < n; ++i) {
        const double m = l[0][U(i)] = b.close[U(i)] - b.close[U(i - 1)];
        up += std::max(m, 0.0), dn += std::max(-m, 0.0);
        if (i > p) {
          const double o = l[0][U(i - p)];
          up -= std::max(o, 0.0), dn -= std::max(-o, 0.0);
        }
        if (i >= p) l[1][U(i)] = up + dn == 0 ? 0 : 100 * (up - dn) / (up + dn);
      }
      return true;
    }
    case 0x10009: Cci(b, p, l[2], l[0], l[1]); return true;
    case 0x1000A:  // detrended price oscillator
      Sma(b.close, p, l[0]);
      for (int i = p - 1 + p / 2 + 1; i < n; ++i) l[1][U(i)] = b.close[U(i)] - l[0][U(i - p / 2 - 1)];
      return true;
    case 0x1000B: Directional(b, p, 6, l); return true;
    case 0x1003A:  // the regression ADX: DX's least-squares line
      Directional(b, p, 5, l);
      Regression(l[5], p, l[6]);
      Ema(l[6], half, l[7], p);
      return true;
    case 0x1002B:  // Wilder's totals in their own lines
      Directional(b, p, 6, l);
      Sum(l[0], p, l[8], 1);
      Sum(l[1], p, l[9], 1);
      Sum(l[2], p, l[10], 1);
      return true;
    case 0x1000D:
    case 0x1000E:  // MACD
      Ema(b.close, p, l[0]);
      Ema(b.close, half, l[1]);
      for (int i = p; i < n; ++i) l[2][U(i)] = l[1][U(i)] - l[0][U(i)];
      Ema(l[2], p, l[3], p);
      for (int i = 2 * p; i < n; ++i) l[4][U(i)] = l[2][U(i)] - l[3][U(i)];
      return true;
    case 0x1000F:  // mass index
      each([&](int i) { l[3][U(i)] = b.high[U(i)] - b.low[U(i)]; });
      Ema(l[3], p, l[0]);
      Ema(l[0], p, l[1], p);
      for (int i = 2 * p; i < n; ++i) l[4][U(i)] = l[1][U(i)] == 0 ? 0 : l[0][U(i)] / l[1][U(i)];
      Sum(l[4], p, l[2], 2 * p);
      return true;
    case 0x10010: each([&](int i) { l[0][U(i)] = (b.high[U(i)] + b.low[U(i)]) / 2; }); return true;
    case 0x10011:
      for (int i = p; i < n; ++i) l[0][U(i)] = b.close[U(i)] - b.close[U(i - p)];
      return true;
    case 0x10012:  // money flow index
    {
      double pos = 0, neg = 0;
      each([&](int i) { l[0][U(i)] = (b.high[U(i)] + b.low[U(i)] + b.close[U(i)]) / 3; });
      for (int i = 1; i < n; ++i) {
        const double mf = l[1][U(i)] = l[0][U(i)] * b.volume[U(i)];
        const double d = l[0][U(i)] - l[0][U(i - 1)];
        (d > 0 ? pos : neg) += d != 0 ? mf : 0;
        if (i > p) {
          const double od = l[0][U(i - p)] - l[0][U(i - p - 1)];
          (od > 0 ? pos : neg) -= od != 0 ? l[1][U(i - p)] : 0;
        }
        if (i >= p) l[2][U(i)] = pos + neg == 0 ? 0 : 100 * pos / (pos + neg);
      }
      return true;
    }
    case 0x10013:
    case 0x10014:  // negative and positive volume index
    {
      double x = 100;
      for (int i = 1; i < n; ++i) {
        const bool take = code == 0x10013 ? b.volume[U(i)] < b.volume[U(i - 1)] : b.volume[U(i)] > b.volume[U(i - 1)];
        if (take && b.close[U(i - 1)] != 0) x *= b.close[U(i)] / b.close[U(i - 1)];
        l[0][U(i)] = x;
      }
      return true;
    }
    case 0x10015:  // price-volume trend
    {
      double x = 0;
      for (int i = 1; i < n; ++i)
        l[0][U(i)] = x += b.close[U(i - 1)] == 0 ? 0 : (b.close[U(i)] / b.close[U(i - 1)] - 1) * b.volume[U(i)];
      return true;
    }
    case 0x10016:  // on-balance volume
    {
      double x = 0;
      for (int i = 1; i < n; ++i) {
        const double d = b.close[U(i)] - b.close[U(i - 1)];
        l[0][U(i)] = x += d > 0 ? b.volume[U(i)] : d < 0 ? -b.volume[U(i)] : 0;
      }
      return true;
    }
    case 0x10017: ParabolicSar(b, 0.02, 0.2, l[0]); return true;
    case 0x10019:  // price channel
      HighLow(b.high, b.low, p, l[0], l[1]);
      each([&](int i) { l[2][U(i)] = (l[0][U(i)] + l[1][U(i)]) / 2; });
      return true;
    case 0x1001A:  // price oscillator
      Sma(b.close, p, l[0]);
      Sma(b.close, half, l[1]);
      for (int i = p - 1; i < n; ++i) {
        l[2][U(i)] = l[1][U(i)] - l[0][U(i)];
        l[3][U(i)] = l[0][U(i)] == 0 ? 0 : 100 * l[2][U(i)] / l[0][U(i)];
      }
      return true;
    case 0x1001B:  // rate of change against the window's first close
      for (int i = p; i < n; ++i) {
        const double r = b.close[U(i - p + 1)];
        l[0][U(i)] = r == 0 ? 0 : 100 * (b.close[U(i)] - r) / r;
      }
      return true;
    case 0x1001C:
    case 0x1002C:  // RSI: Wilder averages, or window sums
    {
      for (int t = 1; t < n; ++t) {
        const double m = b.close[U(t)] - b.close[U(t - 1)];
        l[0][U(t)] = m > 0 ? m : 0, l[1][U(t)] = m < 0 ? -m : 0;
      }
      if (code == 0x1001C) {
        Wilder(l[0], p, l[3], 1);
        Wilder(l[1], p, l[4], 1);
      } else {
        Sum(l[0], p, l[3], 1);
        Sum(l[1], p, l[4], 1);
      }
      for (int t = p; t < n; ++t) {
        const double u = l[3][U(t)], d = l[4][U(t)];
        l[2][U(t)] = u + d == 0 ? 0 : 100 * u / (u + d);
      }
      return true;
    }
    case 0x1001D: Stochastic(b, p, half, l); return true;
    case 0x1003B:  // stochastics by sums
    {
      HighLow(b.high, b.low, p, l[5], l[6]);
      for (int t = p - 1; t < n; ++t) {
        l[1][U(t)] = b.close[U(t)] - l[6][U(t)];
        l[2][U(t)] = l[5][U(t)] - l[6][U(t)];
        l[0][U(t)] = l[2][U(t)] == 0 ? 0 : 100 * l[1][U(t)] / l[2][U(t)];
      }
      Sum(l[1], half, l[7], p - 1);
      Sum(l[2], half, l[8], p - 1);
      for (int t = p + half - 2; t < n; ++t) l[3][U(t)] = l[8][U(t)] == 0 ? 0 : 100 * l[7][U(t)] / l[8][U(t)];
      Sma(l[3], half, l[4], p + half - 2);
      return true;
    }
    case 0x1001E:
      for (int i = 1; i < n; ++i) l[0][U(i)] = SwingIndex(b, i, 100);
      return true;
    case 0x1001F:  // TRIX
      Ema(b.close, p, l[0]);
      Ema(l[0], p, l[1], p);
      Ema(l[1], p, l[2], 2 * p);
      for (int i = 3 * p + 1; i < n; ++i)
        l[3][U(i)] = l[2][U(i - 1)] == 0 ? 0 : 100 * (l[2][U(i)] - l[2][U(i - 1)]) / l[2][U(i - 1)];
      Ema(l[3], half, l[4], 3 * p + 1);
      return true;
    case 0x10020:  // pivot points from the bar before
      for (int i = 1; i < n; ++i) {
        const double h = b.high[U(i - 1)], lo = b.low[U(i - 1)], c = b.close[U(i - 1)], pv = (h + lo + c) / 3;
        l[0][U(i)] = pv, l[1][U(i)] = 2 * pv - lo, l[2][U(i)] = 2 * pv - h;
        l[3][U(i)] = pv + (h - lo), l[4][U(i)] = pv - (h - lo);
      }
      return true;
    case 0x10023:  // volume oscillator
      Sma(b.volume, p, l[0]);
      Sma(b.volume, half, l[1]);
      for (int i = p - 1; i < n; ++i) l[2][U(i)] = l[1][U(i)] - l[0][U(i)];
      return true;
    case 0x10027: Zigzag(b.close, 10, l[0], l[1]); return true;
    case 0x10028: each([&](int i) { l[0][U(i)] = b.volume[U(i)]; }); return true;
    case 0x10029:  // averages at Period, Period + 5, Period + 10
      for (int k = 0; k < 3; ++k) Ema(b.close, p + 5 * k, l[U(k)]);
      return true;
    case 0x1002A:
    case 0x1003D:
      for (int k = 0; k < 3; ++k) Ema(b.close, p, l[U(k)]);
      return true;
    case 0x1003C:
      for (int k = 0; k < 3; ++k) Sma(b.close, p, l[U(k)]);
      return true;
    case 0x1003E:
      for (int k = 0; k < 3; ++k) Wma(b.close, p, l[U(k)]);
      return true;
    case 0x10037:
    case 0x10038:
    case 0x10039:  // a data line and its three averages
    {
      const V& data = code == 0x10037 ? b.volume : code == 0x10038 ? b.amount : b.close;
      each([&](int i) { l[0][U(i)] = data[U(i)]; });
      for (int k = 1; k < 4; ++k) Sma(data, p, l[U(k)]);
      return true;
    }
    case 0x1002D:  // Williams %R
      HighLow(b.high, b.low, p, l[1], l[2]);
      for (int t = p - 1; t < n; ++t) {
        const double r = l[1][U(t)] - l[2][U(t)];
        l[0][U(t)] = r == 0 ? 0 : -100 * (l[1][U(t)] - b.close[U(t)]) / r;
      }
      return true;
    case 0x1002E:  // psychological line: rising closes in the window
    {
      int ups = 0;
      for (int i = 1; i < n; ++i) {
        ups += b.close[U(i)] > b.close[U(i - 1)];
        if (i > p) ups -= b.close[U(i - p)] > b.close[U(i - p - 1)];
        if (i >= p) l[0][U(i)] = 100.0 * ups / p;
      }
      return true;
    }
    case 0x1002F:  // price envelope
      Sma(b.close, p, l[0]);
      each([&](int i) { l[1][U(i)] = l[0][U(i)] * 1.05, l[2][U(i)] = l[0][U(i)] * 0.95; });
      return true;
    case 0x10030:  // up/down volume ratio and its average
    {
      double up = 0, dn = 0;
      for (int i = 1; i < n; ++i) {
        const double d = b.close[U(i)] - b.close[U(i - 1)], v = b.volume[U(i)];
        (d > 0 ? up : dn) += d != 0 ? v : 0;
        if (i > p) {
          const double od = b.close[U(i - p)] - b.close[U(i - p - 1)];
          (od > 0 ? up : dn) -= od != 0 ? b.volume[U(i - p)] : 0;
        }
        if (i >= p) l[0][U(i)] = dn == 0 ? 0 : up / dn;
      }
      Ema(l[0], p, l[1], p);
      return true;
    }
    case 0x10031:  // volume ratio
    {
      double up = 0, dn = 0, flat = 0;
      for (int i = 1; i < n; ++i) {
        const auto add = [&](int j, double sign) {
          const double d = b.close[U(j)] - b.close[U(j - 1)], v = sign * b.volume[U(j)];
          (d > 0 ? up : d < 0 ? dn : flat) += v;
        };
        add(i, 1);
        if (i > p) add(i - p, -1);
        if (i >= p) l[0][U(i)] = dn + flat / 2 == 0 ? 0 : 100 * (up + flat / 2) / (dn + flat / 2);
      }
      return true;
    }
    case 0x10032:  // disparate ratio
      Sma(b.close, p, l[0]);
      for (int i = p - 1; i < n; ++i) l[1][U(i)] = l[0][U(i)] == 0 ? 0 : 100 * b.close[U(i)] / l[0][U(i)];
      return true;
    case 0x10033:  // A and B ratios
    {
      double ha = 0, al = 0, hb = 0, bl = 0;
      for (int i = 1; i < n; ++i) {
        const auto add = [&](int j, double sign) {
          ha += sign * (b.high[U(j)] - b.open[U(j)]), al += sign * (b.open[U(j)] - b.low[U(j)]);
          hb += sign * std::max(0.0, b.high[U(j)] - b.close[U(j - 1)]);
          bl += sign * std::max(0.0, b.close[U(j - 1)] - b.low[U(j)]);
        };
        add(i, 1);
        if (i > p) add(i - p, -1);
        if (i < p) continue;
        l[0][U(i)] = al == 0 ? 0 : 100 * ha / al;
        l[1][U(i)] = bl == 0 ? 0 : 100 * hb / bl;
      }
      return true;
    }
    case 0x10034: Rci(b.close, p, l[0]); return true;
    case 0x10035:  // Sonar: the regression line's mean over the window and the next p bars,
                   // its rate of change and the rate's average
    {
      const double r = p, sx = r * (r - 1) / 2, sxx = (r - 1) * r * (2 * r - 1) / 6, den = r * sxx - sx * sx;
      double sy = 0, t = 0;
      for (int i = 0; i < n; ++i) {
        const double y = b.close[U(i)];
        if (i < p) {
          t += i * y, sy += y;
        } else {
          sy += y - b.close[U(i - p)];
          t += r * y - sy;
        }
        if (i < p - 1) continue;
        const double slope = den == 0 ? 0 : (r * t - sx * sy) / den;
        l[0][U(i)] = (slope * r * (r + r) / 2 + r * sy / r + sy) / (r + r);
      }
      for (int i = p; i < n; ++i) l[1][U(i)] = l[0][U(i - 1)] == 0 ? 0 : 100 * (l[0][U(i)] / l[0][U(i - 1)] - 1);
      Sma(l[1], p, l[2], p);
      return true;
    }
    case 0x10036: Ichimoku(b, p, l); return true;
    case 0x1003F:  // comparison chart: two series against their first close
      for (int k = 0; k < 2; ++k) each([&](int i) { l[U(k)][U(i)] = b.close[U(i)] / b.close[0] * 100; });
      return true;
    case 0x10040: each([&](int i) { l[0][U(i)] = b.close[U(i)] - b.close[U(i)]; }); return true;
    case 0x10041:
      each([&](int i) {
        l[0][U(i)] = b.credit1[U(i)], l[1][U(i)] = b.credit2[U(i)], l[2][U(i)] = b.volume[U(i)];
      });
      return true;
    default: return false;
  }
}

bool PlainNonTime(int code, int p, double reversal, double box, const PlainBars& b, PlainRecords& out) {
  using Line = PlainRecords::Line;
  out.lines.clear();
  const int n = Count(b.close);
  switch (code) {
    case 0x10001:  // Kagi: a line grows while the price goes its way and turns at the reversal amount
    {
      Line start;
      Line* cur = nullptr;
      int dir = 0;
      for (int d = 0; d < n; ++d) {
        const double x = b.close[U(d)];
        if (!cur) {
          start.top = start.bottom = x;
          cur = &start;
          continue;
        }
        const double r = dir < 0 ? cur->bottom : cur->top;
        const int t = std::fabs(x - r) >= reversal ? (x - r >= 0 ? 1 : -1) : 0;
        if (t == 0) {
          if (dir > 0 && x >= r) cur->top = x, cur->bar = d;
          if (dir < 0 && x < r) cur->bottom = x, cur->bar = d;
          continue;
        }
        if (t == dir) {
          cur->prices.push_back(x);
          (dir > 0 ? cur->top : cur->bottom) = x;
          cur->bar = d;
          continue;
        }
        Line next;
        next.top = t > 0 ? x : cur->top;
        next.bottom = t > 0 ? cur->bottom : x;
        next.dir = t, next.bar = d;
        next.prices.push_back(x);
        out.lines.push_back(std::move(next));
        cur = &out.lines.back();
        dir = t;
      }
      return true;
    }
    case 0x10003:  // point and figure
    {
      int dir = 0;
      double last = 0;
      const auto add = [&](Line& c, double x) {
        if (c.dir > 0)
          for (double top = c.boxes.back() + box; x >= top; top += box) c.boxes.push_back(top);
        else
          for (double bottom = c.boxes.back(); x < bottom; bottom -= box) c.boxes.push_back(bottom - box);
      };
      for (int d = 0; d < n; ++d) {
        const double x = b.close[U(d)];
        if (out.lines.empty()) {
          Line c;
          c.boxes.push_back(x);
          c.prices.push_back(x);
          c.bar = d;
          out.lines.push_back(std::move(c));
          last = x;
          continue;
        }
        Line& cur = out.lines.back();
        cur.prices.push_back(x);
        const double diff = x - last;
        if (std::fabs(diff) < 1e-9) continue;
        const int s = diff > 0 ? 1 : -1;
        if (dir == 0 || s == dir) {
          cur.dir = dir = s;
          last = x, cur.bar = d;
          add(cur, x);
          continue;
        }
        if (std::fabs(diff) < 3 * box) continue;
        Line c;
        c.dir = dir = s;
        c.boxes.push_back(cur.boxes.size() > 1 ? cur.boxes[cur.boxes.size() - 2] : cur.boxes[0]);
        c.prices.push_back(x);
        c.bar = d;
        last = x;
        out.lines.push_back(std::move(c));
        add(out.lines.back(), x);
      }
      return true;
    }
    case 0x10004:  // three-line break: a new line past the last p lines' range
    {
      int dir = 0;
      std::deque<std::pair<double, double>> window;  // the last p lines' tops and bottoms
      const auto push = [&](const Line& l) {
        window.emplace_back(l.top, l.bottom);
        if (static_cast<int>(window.size()) > p) window.pop_front();
      };
      Line first;
      first.top = first.bottom = b.close[0];
      push(first);
      for (int d = 1; d < n; ++d) {
        const double x = b.close[U(d)];
        const auto [hTop, hBottom] = window.back();
        double g = -1e300, f = 1e300;
        for (const auto& [top, bottom] : window) g = std::max(g, top), f = std::min(f, bottom);
        Line next;
        if ((dir >= 0 && x > (dir == 0 ? hTop : g)) || (dir < 0 && x > g)) {
          next.dir = 1, next.bottom = hTop, next.top = x, dir = 1;
        } else if ((dir <= 0 && x < (dir == 0 ? hBottom : f)) || (dir > 0 && x < f)) {
          next.dir = -1, next.top = dir == 0 ? hTop : hBottom, next.bottom = x, dir = -1;
        } else {
          continue;
        }
        next.bar = d;
        push(next);
        out.lines.push_back(next);
      }
      return true;
    }
    case 0x10005:  // reversal cycle: the running averages of close and volume
    {
      const int m = n - p + 1;
      out.closeAvg.resize(U(std::max(m, 0)));
      out.volumeAvg.resize(U(std::max(m, 0)));
      double c = 0, v = 0;
      for (int k = 0; k < p && k < n; ++k) c += b.close[U(k)], v += b.volume[U(k)];
      for (int a = 0; a < m; ++a) {
        if (a > 0) {
          c += b.close[U(a + p - 1)] - b.close[U(a - 1)];
          v += b.volume[U(a + p - 1)] - b.volume[U(a - 1)];
        }
        out.closeAvg[U(a)] = c / p, out.volumeAvg[U(a)] = v / p;
      }
      return true;
    }
    default: return false;
  }
}

bool PlainVolumeByPrice(int bands, int slices, const PlainBars& b, std::vector<std::vector<double>>& profile) {
  const int n = Count(b.close);
  profile.assign(U(bands), std::vector<double>(U(slices) + 1, 0.0));
  if (n == 0 || bands < 1 || slices < 1) return true;
  const double high = *std::max_element(b.high.begin(), b.high.end());
  const double low = *std::min_element(b.low.begin(), b.low.end());
  const double step = (high - low) / bands, width = static_cast<double>(n) / slices;
  std::vector<double> tops(U(bands)), ends(U(slices));
  for (int i = 0; i < bands; ++i) tops[U(i)] = i + 1 == bands ? high : low + (i + 1) * step;
  for (int j = 0; j < slices; ++j) ends[U(j)] = j + 1 == slices ? n - 1 + 0.1 : (j + 1) * width;
  for (int g = 0; g < n; ++g) {
    const double p = b.close[U(g)];
    const auto i = U(std::lower_bound(tops.begin(), tops.end(), p) - tops.begin());
    const auto j = U(std::upper_bound(ends.begin(), ends.end(), g) - ends.begin());
    if (i >= U(bands)) continue;
    profile[i][0] += b.volume[U(g)];
    if (j < U(slices)) profile[i][1 + j] += b.volume[U(g)];
  }
  return true;
}

}  // namespace kvebench
