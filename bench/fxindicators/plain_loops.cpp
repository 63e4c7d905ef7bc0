#include "plain_loops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

namespace kvebench {

namespace {

// A line of values read and written through its plain pointer: the
// loops index their arrays with no bounds check, as a C loop does (the
// build may check the standard containers' indexing).
struct V {
  double* p = nullptr;
  size_t n = 0;
  V() = default;
  explicit V(const std::vector<double>& v) : p(const_cast<double*>(v.data())), n(v.size()) {}
  double& operator[](size_t i) const { return p[i]; }
  size_t size() const { return n; }
  double* begin() const { return p; }
  double* end() const { return p + n; }
};

// The bars and the result lines as such lines.
struct Bars {
  V open, high, low, close, volume, amount, credit1, credit2;
  explicit Bars(const PlainBars& b)
      : open(b.open), high(b.high), low(b.low), close(b.close), volume(b.volume), amount(b.amount),
        credit1(b.credit1), credit2(b.credit2) {}
};
struct Lines {
  std::vector<V> lines;
  explicit Lines(PlainLines& l) {
    for (auto& line : l) lines.emplace_back(line);
  }
  const V& operator[](size_t i) const { return lines.data()[i]; }
};

size_t U(int i) { return static_cast<size_t>(i); }
int Count(const V& v) { return static_cast<int>(v.size()); }

// ---- the shared procedures

// The simple average of the p values ending at each bar, from bar first on.
void Sma(const V& v, int p, const V& out, int first = 0) {
  double sum = 0;
  for (int i = first; i < Count(v); ++i) {
    sum += v[U(i)];
    if (i - first >= p) sum -= v[U(i - p)];
    out[U(i)] = i - first >= p - 1 ? sum / p : 0;
  }
}
// The window sum of p values.
void Sum(const V& v, int p, const V& out, int first = 0) {
  double sum = 0;
  for (int i = first; i < Count(v); ++i) {
    sum += v[U(i)];
    if (i - first >= p) sum -= v[U(i - p)];
    out[U(i)] = sum;
  }
}
// The exponential average seeded with the simple average of the first p
// values; its first bar is first + p.
void Ema(const V& v, int p, const V& out, int first = 0) {
  const double k = 2.0 / (p + 1);
  double e = 0;
  for (int i = first; i < first + p && i < Count(v); ++i) e += v[U(i)];
  e /= p;
  for (int i = first + p; i < Count(v); ++i) out[U(i)] = e = (1 - k) * e + k * v[U(i)];
}
// Wilder's average: (previous x (p - 1) + value) / p after a simple seed.
void Wilder(const V& v, int p, const V& out, int first = 0) {
  double e = 0;
  for (int i = first; i < first + p && i < Count(v); ++i) e += v[U(i)];
  e /= p;
  if (first + p - 1 < Count(v)) out[U(first + p - 1)] = e;
  for (int i = first + p; i < Count(v); ++i) out[U(i)] = e = (e * (p - 1) + v[U(i)]) / p;
}
void Wma(const V& v, int p, const V& out, int first = 0) {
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
// Highest high and lowest low of the p bars ending at each bar (monotonic
// queues, the latest of equal values kept, or the earliest); their bars
// when asked.
void HighLow(const V& high, const V& low, int p, const V& hh, const V& ll, const V* hiBar = nullptr, const V* loBar = nullptr,
             bool earliest = false) {
  std::vector<int> hiQueue(high.size()), loQueue(high.size());
  int *hi = hiQueue.data(), *lo = loQueue.data();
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

double TrueRange(const Bars& b, int i) {
  const double pc = b.close[U(i - 1)], h = b.high[U(i)], l = b.low[U(i)];
  return std::max({std::fabs(pc - l), std::fabs(h - pc), std::fabs(h - l)});
}

double MoneyFlowVolume(const Bars& b, int i) {
  const double h = b.high[U(i)], l = b.low[U(i)], c = b.close[U(i)];
  return h - l == 0 ? 0 : ((c - l) - (h - c)) / (h - l) * b.volume[U(i)];
}

double SwingIndex(const Bars& b, int t, double limit) {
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

// The window kept ordered by price, each bar one insertion and one removal.
void Rci(const V& close, int p, const V& out) {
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

// Every close with its mark: 1 a swing point confirmed by a reversal of
// minPercent from it, 2 a bar the line steps over.
void Zigzag(const V& close, double minPercent, const V& out, const V& mark) {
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

void Ichimoku(const Bars& b, int p, const Lines& l) {
  const V &conv = l[0], &base = l[1], &spanB = l[2], &lag = l[3], &spanA = l[4], &cloud = l[5], &hh = l[6], &ll = l[7];
  for (const V* line : {&conv, &base, &spanB}) {
    HighLow(b.high, b.low, p, hh, ll);
    for (int i = p - 1; i < Count(b.close); ++i) (*line)[U(i)] = (hh[U(i)] + ll[U(i)]) * 0.5;
  }
  // The lagging line is the close, drawn shifted back.
  for (int i = 0; i < Count(b.close); ++i) lag[U(i)] = b.close[U(i)];
  for (int i = p - 1; i < Count(b.close); ++i) spanA[U(i)] = (conv[U(i)] + base[U(i)]) * 0.5, cloud[U(i)] = spanB[U(i)];
}

// ---- the direct loops: each indicator's lines in one pass over the bars

// The highest (lowest) value of the p values ending at bar t, as a C loop
// keeps it: the bar of the window's extreme is kept and a new value
// compared with it; the window is scanned again only when that bar leaves
// it. Bars must come in ascending order.
template <bool kHighest>
struct Trailing {
  const double* v;
  int p;
  int at = -1;
  static bool Beats(double x, double y) { return kHighest ? x >= y : x <= y; }
  double At(int t) {
    const int from = t - p + 1 > 0 ? t - p + 1 : 0;
    if (at < from) {
      at = from;
      for (int k = from + 1; k <= t; ++k)
        if (Beats(v[k], v[at])) at = k;
    } else if (Beats(v[t], v[at])) {
      at = t;
    }
    return v[at];
  }
};
using Highest = Trailing<true>;
using Lowest = Trailing<false>;

bool Zero(double x) { return std::fabs(x) < 1e-9; }

// CCI: the typical price, its simple average over p bars and the mean
// deviation from that average over the same p bars (the window summed
// again at each bar: the deviation is about the current mean).
void DirectCci(const Bars& b, int p, const Lines& l) {
  const int n = Count(b.close);
  const double *h = b.high.p, *lo = b.low.p, *c = b.close.p;
  double *avg = l[0].p, *cci = l[1].p, *tp = l[2].p;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double x = tp[i] = (h[i] + lo[i] + c[i]) / 3;
    sum += x;
    if (i >= p) sum -= tp[i - p];
    if (i < p - 1) continue;
    const double m = avg[i] = sum / p;
    double deviation = 0;
    for (int k = i - p + 1; k <= i; ++k) deviation += std::fabs(tp[k] - m);
    const double md = deviation / p;
    cci[i] = Zero(md) ? 0 : (x - m) / (md * 0.015);
  }
}

// Stochastics: %K over kp bars, %D its simple average over dp bars, the
// slow line %D's over sp bars.
void DirectStochastic(const Bars& b, int kp, int dp, int sp, const Lines& l) {
  const int n = Count(b.close), k0 = kp - 1, d0 = k0 + dp - 1, s0 = d0 + sp - 1;
  const double* c = b.close.p;
  double *pk = l[0].p, *pd = l[1].p, *slow = l[2].p;
  Highest hi{b.high.p, kp};
  Lowest lw{b.low.p, kp};
  double sk = 0, sd = 0;
  for (int t = 0; t < n; ++t) {
    const double hh = hi.At(t), ll = lw.At(t);
    if (t < k0) continue;
    const double r = hh - ll;
    sk += pk[t] = Zero(r) ? 0 : 100 * (c[t] - ll) / r;
    if (t - dp >= k0) sk -= pk[t - dp];
    if (t < d0) continue;
    sd += pd[t] = sk / dp;
    if (t - sp >= d0) sd -= pd[t - sp];
    if (t >= s0) slow[t] = sd / sp;
  }
}

// Stochastics by sums: %K, its numerator and range, %D as the ratio of
// their sums over s bars, the slow line %D's average over s bars.
void DirectStochasticSums(const Bars& b, int kp, int s, const Lines& l) {
  const int n = Count(b.close), k0 = kp - 1, d0 = k0 + s - 1, s0 = k0 + 2 * s - 2;
  const double* c = b.close.p;
  double *pk = l[0].p, *num = l[1].p, *range = l[2].p, *pd = l[3].p, *slow = l[4].p;
  Highest hi{b.high.p, kp};
  Lowest lw{b.low.p, kp};
  double sn = 0, sr = 0, sd = 0;
  for (int t = 0; t < n; ++t) {
    const double hh = hi.At(t), ll = lw.At(t);
    if (t < k0) continue;
    const double x = num[t] = c[t] - ll, r = range[t] = hh - ll;
    pk[t] = Zero(r) ? 0 : 100 * x / r;
    sn += x, sr += r;
    if (t - s >= k0) sn -= num[t - s], sr -= range[t - s];
    if (t < d0) continue;
    sd += pd[t] = Zero(sr) ? 0 : 100 * sn / sr;
    if (t - s >= d0) sd -= pd[t - s];
    if (t >= s0) slow[t] = sd / s;
  }
}

void DirectWilliams(const Bars& b, int p, const Lines& l) {
  const int n = Count(b.close);
  const double* c = b.close.p;
  double* r = l[0].p;
  Highest hi{b.high.p, p};
  Lowest lw{b.low.p, p};
  for (int t = 0; t < n; ++t) {
    const double hh = hi.At(t), ll = lw.At(t);
    if (t >= p - 1) r[t] = Zero(hh - ll) ? 0 : -100 * (hh - c[t]) / (hh - ll);
  }
}

// Bollinger bands: the mean and the standard deviation of the p closes
// from running sums of the closes and their squares, both less the first
// full window's last close (so a flat window sums to exactly 0).
void DirectBollinger(const Bars& b, int p, const Lines& l) {
  const int n = Count(b.close);
  if (n < p) return;
  const double* c = b.close.p;
  double *mid = l[0].p, *up = l[1].p, *dn = l[2].p;
  const double k = c[p - 1];
  double s = 0, q = 0;
  for (int i = 0; i < n; ++i) {
    const double x = c[i] - k;
    s += x, q += x * x;
    if (i >= p) {
      const double o = c[i - p] - k;
      s -= o, q -= o * o;
    }
    if (i < p - 1) continue;
    const double m = k + s / p, sd = std::sqrt(std::max(0.0, (q - s * s / p) / p));
    mid[i] = m, up[i] = m + 2 * sd, dn[i] = m - 2 * sd;
  }
}

// The parabolic SAR (step 0.02, at most 0.2): the first move decides the
// first trend; the stop is written, then moved toward the extreme point,
// kept beyond the last two bars' range and turned when a bar reaches it.
void DirectSar(const Bars& b, const Lines& l) {
  const int n = Count(b.close);
  if (n < 2) return;
  const double *h = b.high.p, *lo = b.low.p;
  double* out = l[0].p;
  const double step = 0.02, most = 0.2;
  bool up = !(h[1] - h[0] < lo[0] - lo[1] && lo[0] - lo[1] > 0);
  double ep = up ? h[1] : lo[1], sar = up ? lo[0] : h[0], af = step;
  double highPrev = h[1], high = h[1], lowPrev = lo[1], low = lo[1];
  for (int a = 1; a < n; ++a) {
    if (a > 1) highPrev = high, high = h[a], lowPrev = low, low = lo[a];
    if (up) {
      if (sar >= low) {
        up = false;
        sar = std::max({ep, highPrev, high});
        out[a] = sar;
        af = step, ep = low;
        sar = std::max({sar + af * (ep - sar), highPrev, high});
      } else {
        out[a] = sar;
        if (ep < high) ep = high, af = std::min(af + step, most);
        sar = std::min({sar + (ep - sar) * af, lowPrev, low});
      }
    } else {
      if (sar <= high) {
        up = true;
        sar = std::min({ep, lowPrev, low});
        out[a] = sar;
        af = step, ep = high;
        sar = std::min({sar + af * (ep - sar), lowPrev, low});
      } else {
        out[a] = sar;
        if (ep > low) ep = low, af = std::min(af + step, most);
        sar = std::max({sar + (ep - sar) * af, highPrev, high});
      }
    }
  }
}

// A bar's directional movements against the bar before and its true range
// (with `plain`, the largest of the bar's range and its high and low
// against the close before, unsigned).
struct Move {
  double plus, minus, range;
};
Move MoveAt(const double* h, const double* lo, const double* c, int t, bool plain) {
  const double up = h[t] - h[t - 1], down = lo[t - 1] - lo[t];
  const bool none = (up < 0 && down < 0) || up == down;
  const double pc = c[t - 1];
  const double range = plain ? std::max({h[t] - lo[t], h[t] - pc, pc - lo[t]})
                             : std::max({std::fabs(h[t] - lo[t]), std::fabs(h[t] - pc), std::fabs(pc - lo[t])});
  return {!none && up > down ? up : 0, !none && up <= down ? down : 0, range};
}

// The directional movement system by exponential averages (2 / (p + 1),
// each seeded with the simple average of its first p values): the
// movements and range, +DI, -DI, DX, ADX and ADXR.
void DirectDms(const Bars& b, int p, const Lines& l) {
  const int n = Count(b.close), fDi = 1 + p, fAdx = fDi + p, fAdxr = fAdx + p;
  const double *h = b.high.p, *lo = b.low.p, *c = b.close.p;
  double *pdm = l[0].p, *mdm = l[1].p, *tr = l[2].p, *pdi = l[3].p, *mdi = l[4].p, *dx = l[5].p, *adx = l[6].p,
         *adxr = l[7].p;
  const double k = 2.0 / (p + 1);
  double a0 = 0, a1 = 0, a2 = 0, sdx = 0, x = 0;
  for (int t = 1; t < n; ++t) {
    const Move m = MoveAt(h, lo, c, t, false);
    pdm[t] = m.plus, mdm[t] = m.minus, tr[t] = m.range;
    if (t < fDi) {
      a0 += m.plus, a1 += m.minus, a2 += m.range;
      continue;
    }
    if (t == fDi) a0 /= p, a1 /= p, a2 /= p;
    a0 = (1 - k) * a0 + k * m.plus, a1 = (1 - k) * a1 + k * m.minus, a2 = (1 - k) * a2 + k * m.range;
    const double plus = pdi[t] = Zero(a2) ? 0 : a0 / a2 * 100, minus = mdi[t] = Zero(a2) ? 0 : a1 / a2 * 100;
    const double d = dx[t] = Zero(plus + minus) ? 0 : std::fabs(plus - minus) / (plus + minus) * 100;
    if (t < fAdx) {
      sdx += d;
      continue;
    }
    x = adx[t] = (1 - k) * (t == fAdx ? sdx / p : x) + k * d;
    if (t >= fAdxr) adxr[t] = (adx[t - p] + x) / 2;
  }
}

// Wilder's system: the running totals (each bar's value plus the last
// total less its p-th part, the first the sum of the p values before),
// +DI, -DI and DX of them, ADX by Wilder's average seeded with the simple
// average of the first p DX values, ADXR.
void DirectDmsWilder(const Bars& b, int p, const Lines& l) {
  const int n = Count(b.close), s = 1 + p, fAdx = s + p, fAdxr = fAdx + p;
  const double *h = b.high.p, *lo = b.low.p, *c = b.close.p;
  double *pdm = l[0].p, *mdm = l[1].p, *tr = l[2].p, *t0 = l[3].p, *t1 = l[4].p, *t2 = l[5].p, *pdi = l[6].p,
         *mdi = l[7].p, *dx = l[8].p, *adx = l[9].p, *adxr = l[10].p;
  double a0 = 0, a1 = 0, a2 = 0, sdx = 0, x = 0;
  for (int t = 1; t < n; ++t) {
    const Move m = MoveAt(h, lo, c, t, false);
    pdm[t] = m.plus, mdm[t] = m.minus, tr[t] = m.range;
    if (t < s) {
      a0 += m.plus, a1 += m.minus, a2 += m.range;
      continue;
    }
    t0[t] = a0 = m.plus + a0 - a0 / p, t1[t] = a1 = m.minus + a1 - a1 / p, t2[t] = a2 = m.range + a2 - a2 / p;
    const double plus = pdi[t] = Zero(a2) ? 0 : a0 / a2 * 100, minus = mdi[t] = Zero(a2) ? 0 : a1 / a2 * 100;
    const double d = dx[t] = Zero(plus + minus) ? 0 : std::fabs(plus - minus) / (plus + minus) * 100;
    if (t < fAdx) {
      sdx += d;
      continue;
    }
    x = adx[t] = ((t == fAdx ? sdx / p : x) * (p - 1) + d) / p;
    if (t >= fAdxr) adxr[t] = (adx[t - p] + x) / 2;
  }
}

// The system by window sums: +DI, -DI and DX of the movements' and the
// range's sums over p bars; ADX the mean of the p DX values of the window
// and the next `ahead` values of their least-squares line; ADXR over g.
void DirectDmsSums(const Bars& b, int p, int ahead, int g, const Lines& l) {
  const int n = Count(b.close), fDi = p, fAdx = fDi + p - 1, fAdxr = fAdx + g;
  const double *h = b.high.p, *lo = b.low.p, *c = b.close.p;
  double *pdm = l[0].p, *mdm = l[1].p, *tr = l[2].p, *pdi = l[3].p, *mdi = l[4].p, *dx = l[5].p, *adx = l[6].p,
         *adxr = l[7].p;
  const double sx = p * (p - 1.0) / 2, sxx = (p - 1.0) * p * (2.0 * p - 1) / 6.0, den = p * sxx - sx * sx;
  double s0 = 0, s1 = 0, s2 = 0, sy = 0, sxy = 0;
  for (int t = 1; t < n; ++t) {
    const Move m = MoveAt(h, lo, c, t, true);
    pdm[t] = m.plus, mdm[t] = m.minus, tr[t] = m.range;
    s0 += m.plus, s1 += m.minus, s2 += m.range;
    if (t > p) s0 -= pdm[t - p], s1 -= mdm[t - p], s2 -= tr[t - p];
    if (t < fDi) continue;
    const double plus = pdi[t] = Zero(s2) ? 0 : s0 / s2 * 100, minus = mdi[t] = Zero(s2) ? 0 : s1 / s2 * 100;
    const double y = dx[t] = Zero(plus + minus) ? 0 : std::fabs((plus - minus) / (plus + minus)) * 100;
    // The fit's sums over positions 0 .. p - 1 of the window.
    if (t - fDi < p) {
      sxy += (t - fDi) * y, sy += y;
    } else {
      sxy += (p - 1) * y - (sy - dx[t - p]);
      sy += y - dx[t - p];
    }
    if (t < fAdx) continue;
    const double slope = Zero(den) ? 0 : (p * sxy - sx * sy) / den, a = (sy - slope * sx) / p;
    const double projected = ahead * a + slope * (static_cast<double>(ahead) * (p - 1) + ahead * (ahead + 1.0) / 2);
    adx[t] = (projected + sy) / (ahead + p);
    if (t >= fAdxr) adxr[t] = (adx[t - g] + adx[t]) / 2;
  }
}

}  // namespace

bool SameToTheBit(int code) { return code == 0x10013 || code == 0x10014; }

bool PlainLoop(int code, int p, const PlainBars& bars, PlainLines& lines) {
  const Bars b(bars);
  const Lines l(lines);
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
    case 0x10005: DirectBollinger(b, p, l); return true;
    case 0x10006:  // Chaikin oscillator: two averages of each bar's money flow
      each([&](int i) {
        const double r = b.high[U(i)] - b.low[U(i)];
        l[0][U(i)] = r == 0 ? 0 : (b.close[U(i)] - b.open[U(i)]) / r * b.volume[U(i)];
      });
      Ema(l[0], p, l[1]);
      Ema(l[0], half, l[2]);
      each([&](int i) { l[3][U(i)] = l[2][U(i)] - l[1][U(i)]; });
      return true;
    case 0x10007:  // Chaikin money flow: each bar's flow and volume, the ratio of their window sums
    {
      double flow = 0, volume = 0;
      for (int i = 0; i < n; ++i) {
        flow += l[0][U(i)] = MoneyFlowVolume(b, i);
        volume += l[1][U(i)] = b.volume[U(i)];
        if (i >= p) flow -= l[0][U(i - p)], volume -= l[1][U(i - p)];
        if (i >= p - 1) l[2][U(i)] = Zero(volume) ? 0 : flow / volume;
      }
      return true;
    }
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
    case 0x10009: DirectCci(b, p, l); return true;
    case 0x1000A:  // detrended price oscillator
      Sma(b.close, p, l[0]);
      for (int i = p - 1 + p / 2 + 1; i < n; ++i) l[1][U(i)] = b.close[U(i)] - l[0][U(i - p / 2 - 1)];
      return true;
    case 0x1000B: DirectDms(b, p, l); return true;
    case 0x1003A: DirectDmsSums(b, p, p, half, l); return true;
    case 0x1002B: DirectDmsWilder(b, p, l); return true;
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
      for (int i = 2 * p; i < n; ++i) l[4][U(i)] = l[1][U(i)] == 0 ? 0 : l[0][U(i)] * 100 / l[1][U(i)];
      Sum(l[4], p, l[2], 2 * p);
      return true;
    case 0x10010: each([&](int i) { l[0][U(i)] = (b.high[U(i)] + b.low[U(i)]) / 2; }); return true;
    case 0x10011:
      for (int i = p; i < n; ++i) l[0][U(i)] = b.close[U(i)] - b.close[U(i - p)];
      return true;
    case 0x10012:  // money flow index: the window's money flow taken as the positive
                   // flow on a rising bar, as the negative on a falling one
    {
      double sum = 0, pos = 0, neg = 0;
      for (int i = 0; i < n; ++i) {
        const double tp = l[0][U(i)] = (b.high[U(i)] + b.low[U(i)] + b.close[U(i)]) / 3;
        sum += l[1][U(i)] = tp * b.volume[U(i)];
        if (i >= p) sum -= l[1][U(i - p)];
        if (i < p) continue;
        if (tp > l[0][U(i - 1)]) pos = sum;
        else if (tp < l[0][U(i - 1)]) neg = sum;
        l[2][U(i)] = 100 - 100 / (1 + (Zero(neg) ? 0 : pos / neg));
      }
      return true;
    }
    case 0x10013:
    case 0x10014:  // negative and positive volume index
    {
      // The index's formula as it stands, x + (close - close before) x x /
      // close before, whose values the series keeps to the bit. (x times
      // close / close before is the same in exact arithmetic, a multiply
      // cheaper, but rounds otherwise: over the walk it differs from the
      // formula in the last bits at nearly every bar.)
      double x = 100;
      for (int i = 1; i < n; ++i) {
        const bool take = code == 0x10013 ? b.volume[U(i)] < b.volume[U(i - 1)] : b.volume[U(i)] > b.volume[U(i - 1)];
        const double before = b.close[U(i - 1)];
        if (take && before != 0) x = x + (b.close[U(i)] - before) * x / before;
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
    case 0x10017: DirectSar(b, l); return true;
    case 0x10019:  // price channel: the window's highest high, lowest low and their middle
    {
      Highest hi{b.high.p, p};
      Lowest lw{b.low.p, p};
      for (int i = 0; i < n; ++i) {
        const double hh = hi.At(i), ll = lw.At(i);
        if (i < p - 1) continue;
        l[0][U(i)] = hh, l[1][U(i)] = ll, l[2][U(i)] = (hh + ll) / 2;
      }
      return true;
    }
    case 0x1001A:  // price oscillator
      Sma(b.close, p, l[0]);
      Sma(b.close, half, l[1]);
      for (int i = p - 1; i < n; ++i) {
        l[2][U(i)] = l[1][U(i)] - l[0][U(i)];
        l[3][U(i)] = Zero(l[1][U(i)]) ? 0 : l[2][U(i)] / l[1][U(i)];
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
    case 0x1001D: DirectStochastic(b, p, half, half, l); return true;
    case 0x1003B: DirectStochasticSums(b, p, half, l); return true;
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
    case 0x1002D: DirectWilliams(b, p, l); return true;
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
    case 0x10033:  // A ratio (highs and lows against the open) and B ratio (against the close before)
    {
      double ha = 0, al = 0, hb = 0, bl = 0;
      const double *o = b.open.p, *h = b.high.p, *lo = b.low.p, *c = b.close.p;
      for (int i = 0; i < n; ++i) {
        ha += h[i] - o[i], al += o[i] - lo[i];
        if (i >= p) ha -= h[i - p] - o[i - p], al -= o[i - p] - lo[i - p];
        if (i >= p - 1) l[0][U(i)] = Zero(al) ? 0 : ha / al * 100;
        if (i < 1) continue;
        hb += h[i] - c[i - 1], bl += c[i - 1] - lo[i];
        if (i > p) hb -= h[i - p] - c[i - p - 1], bl -= c[i - p - 1] - lo[i - p];
        if (i >= p) l[1][U(i)] = Zero(bl) ? 0 : hb / bl * 100;
      }
      return true;
    }
    case 0x10034: Rci(b.close, p, l[0]); return true;
    case 0x10035:  // Sonar: the mean of the window's least-squares line over the window and
                   // the next p bars (the window's sums taken at each bar), its rate of
                   // change and the rate's average over p bars
    {
      const double r = p, sx = r * (r - 1) / 2, sxx = (r - 1) * r * (2 * r - 1) / 6, den = r * sxx - sx * sx;
      const double* c = b.close.p;
      double *line = l[0].p, *rate = l[1].p, *avg = l[2].p;
      double sum = 0;
      for (int i = p - 1; i < n; ++i) {
        double sy = 0, t = 0;
        for (int k = 0; k < p; ++k) sy += c[i - p + 1 + k], t += k * c[i - p + 1 + k];
        const double slope = Zero(den) ? 0 : (r * t - sx * sy) / den;
        line[i] = (slope * r * (r + r) / 2 + r * sy / r + sy) / (r + r);
        if (i < p) continue;
        sum += rate[i] = Zero(line[i - 1]) ? 0 : 100 * (line[i] / line[i - 1] - 1);
        if (i >= 2 * p) sum -= rate[i - p];
        if (i >= 2 * p - 1) avg[i] = sum / p;
      }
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

bool PlainNonTime(int code, int p, double reversal, double box, const PlainBars& bars, PlainRecords& out) {
  const Bars b(bars);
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

bool PlainVolumeByPrice(int bands, int slices, const PlainBars& bars, std::vector<std::vector<double>>& profile) {
  const Bars b(bars);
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
