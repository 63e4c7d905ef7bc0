#include "Strength.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"

namespace {
// The range rule: a scaled ratio over a range, a present 0 when both are
// zero, nothing (keep cleared) when only the range is.
double RangeValue(double numerator, double range, double scale, bool& keep) {
  return kve::HasDivisor(numerator, range, keep) ? scale * numerator / range : 0.0;
}

// The stochastic numerators (close less the lowest low; with kFromHigh,
// as Williams %R takes it, the highest high less the close) and ranges (the
// highest high less the lowest low) of bars [from, end), over windows of
// kp bars, every bar counted; block(f, to, n, r) takes those of bars
// [f, to) a block at a time, n[t - f] and r[t - f], so that the lines made
// of them are written in plain passes.
template <bool kFromHigh = false, class Block>
void StochasticWindows(const PriceBars& bars, int kp, int from, int end, Block&& block) {
  if (from >= end) return;
  const kve::BarColumns columns(bars);
  // Every window lies inside the bars (the first starts at the first valid
  // bar); one that would not is the array error every operation reports.
  if (kp < 1 || from - kp + 1 < 0 || end > columns.Count()) AfxThrowInvalidArgException();
  const double* close = columns.Column(PRICE_CLOSE);
  std::vector<double> n, r;
  kve::WindowRuns(columns.Column(PRICE_HIGH), columns.Column(PRICE_LOW), kp, from, end,
                  [&](int f, int to, const double* hh, const double* ll) {
                    n.resize(static_cast<size_t>(to - f));
                    r.resize(n.size());
                    for (int t = f; t < to; ++t) {
                      const size_t k = static_cast<size_t>(t - f);
                      n[k] = kFromHigh ? hh[k] - close[t] : close[t] - ll[k];
                      r[k] = hh[k] - ll[k];
                    }
                    block(f, to, n.data(), r.data());
                  });
}
}  // namespace

// ---- RSI

CDOSRSI::CDOSRSI() {
  m_nPeriod = 14;
  m_nMethod = 6;
  m_nMinLines = 3;
  m_nParamLists = kListMethod;
}

void CDOSRSI::Clean() {
  CDOSIndicator::Clean();
  m_vUp.clear();
  m_vDown.clear();
}

int CDOSRSI::Reload() {
  LoadBaseParams(5, 14, 6);
  CalculateAll();
  return 1;
}

int CDOSRSI::Moves(int start, int end) {
  PriceBars* bars = Bars();
  CDOPlotLine *up = Line(0), *down = Line(1);
  const int first = m_nFirstValid + 1;
  kve::ClearPoints(up, start, std::min(first, end));
  kve::ClearPoints(down, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  const kve::BarValues prices(*bars, from - 1, end, m_nPrice);
  // Each line in one pass.
  kve::OverValues(prices.View(), from - 1, end, [&](const auto& at, auto write) {
    write.Put(up, from, end, [&](int t) {
      const double now = at(t), before = at(t - 1);
      return kve::OrZero(now > before, now - before);
    });
    write.Put(down, from, end, [&](int t) {
      const double now = at(t), before = at(t - 1);
      return kve::OrZero(now < before, before - now);
    });
  });
  return first;
}

namespace {
// 100 - 100 / (1 + u / d); nothing (keep cleared) without falls.
double RuleA(double u, double d, bool& keep) {
  keep = !kve::IsZero(d);
  if (!keep) return 0.0;
  const double x = u / d + 1;
  keep = !kve::IsZero(x);
  return keep ? 100 - 100 / x : 0.0;
}
}  // namespace

int CDOSRSI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *up = Line(0), *down = Line(1), *rsi = Line(2);
  end = kve::ClipEnd(end, *bars, {up, down, rsi});
  const int f1 = Moves(start, end), p = m_nPeriod;
  const int first = m_nMethod == 4 ? f1 + p : f1 + p - 1;
  kve::ClearPoints(rsi, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // The rises and falls as plain arrays (every bar read lies in
  // [f1, end), inside both lines); the RSI line in one plain pass.
  const double *rises = up->m_arrData.Values(), *falls = down->m_arrData.Values();
  const auto U = [rises](int b) { return rises[b]; };
  const auto D = [falls](int b) { return falls[b]; };
  if (m_nMethod == 1) {
    kve::RunningWeighted wu, wd;
    kve::PutOrClearPoints(rsi, from, end, [&](int t, bool& keep) {
      const double u = wu.At(t, p, U);
      return RuleA(u, wd.At(t, p, D), keep);
    });
    return first;
  }
  if (m_nMethod == 5) {
    kve::RunningSum su, sd;
    kve::PutOrClearPoints(rsi, from, end, [&](int t, bool& keep) {
      const double u = su.At(t, p, U) / p;
      return RuleA(u, sd.At(t, p, D) / p, keep);
    });
    return first;
  }
  if (static_cast<int>(m_vUp.size()) < end) {
    m_vUp.resize(static_cast<size_t>(end), 0.0);
    m_vDown.resize(static_cast<size_t>(end), 0.0);
  }
  const auto store = [&](int t, double u, double d) {
    m_vUp[static_cast<size_t>(t)] = u;
    m_vDown[static_cast<size_t>(t)] = d;
  };
  // The averages after the bar before are carried in registers from the
  // first bar on.
  double pu = from > first ? m_vUp[static_cast<size_t>(from - 1)] : 0.0;
  double pd = from > first ? m_vDown[static_cast<size_t>(from - 1)] : 0.0;
  if (m_nMethod == 4) {
    const double k = 2.0 / (p + 1);
    kve::PutOrClearPoints(rsi, from, end, [&](int t, bool& keep) {
      // Seeded with the simple averages of the P moves before the seed bar.
      double u = pu, d = pd;
      if (t == first) {
        u = d = 0;
        for (int b = t - p; b < t; ++b) u += U(b), d += D(b);
        u /= p, d /= p;
      }
      u = (1 - k) * u + k * U(t);
      d = (1 - k) * d + k * D(t);
      store(t, u, d);
      pu = u, pd = d;
      return RuleA(u, d, keep);
    });
    return first;
  }
  kve::PutOrClearPoints(rsi, from, end, [&](int t, bool& keep) {
    // Wilder: the first bar averages its window; later bars weigh the new
    // move in, with the zero tests on the totals before the division.
    double tu = 0, td = 0;
    if (t == first) {
      for (int b = t - p + 1; b <= t; ++b) tu += U(b), td += D(b);
      tu /= p, td /= p;
      store(t, tu, td);
      pu = tu, pd = td;
    } else {
      tu = U(t) + pu * (p - 1);
      td = D(t) + pd * (p - 1);
      pu = tu / p, pd = td / p;
      store(t, pu, pd);
    }
    if (kve::IsZero(td)) return kve::IsZero(tu) ? 0.0 : 100.0;
    const double x = tu / td + 1;
    keep = !kve::IsZero(x);
    return keep ? 100 - 100 / x : 0.0;
  });
  return first;
}

CDOSRSIJp::CDOSRSIJp() {
  m_nMethod = 5;
  m_nParamLists = 0;
}

int CDOSRSIJp::Reload() {
  LoadBaseParams(5, 14, 5);
  CalculateAll();
  return 1;
}

int CDOSRSIJp::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *up = Line(0), *down = Line(1), *rsi = Line(2);
  end = kve::ClipEnd(end, *bars, {up, down, rsi});
  const int f1 = Moves(start, end), p = m_nPeriod, first = f1 + p - 1;
  kve::ClearPoints(rsi, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // As the RSI's simple averages: plain arrays, one plain pass.
  const double *rises = up->m_arrData.Values(), *falls = down->m_arrData.Values();
  kve::RunningSum su, sd;
  kve::SetPoints(rsi, from, end, [&](int t) {
    const double u = su.At(t, p, [rises](int b) { return rises[b]; });
    const double d = sd.At(t, p, [falls](int b) { return falls[b]; });
    return kve::IsZero(u + d) ? 0.0 : u / (u + d) * 100;
  });
  return first;
}

// ---- stochastics

CDOSStochastics::CDOSStochastics() {
  m_nMethod = 5;
  m_nMinLines = 3;
  m_nParamLists = kListMethod;
}

void CDOSStochastics::LoadBaseParams(int price, int period, int method) {
  m_nKPeriod = m_nKFallback;
  m_nDPeriod = m_nDFallback;
  m_nSPeriod = 3;
  ReadInt("KPeriod", m_nKPeriod);
  if (m_nDFallback) ReadInt("DPeriod", m_nDPeriod);
  ReadInt("SPeriod", m_nSPeriod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSStochastics::CheckParams() {
  if (m_nKPeriod < m_nMinPeriod) ResetParam("KPeriod", m_nKPeriod);
  if (m_nDFallback && m_nDPeriod < m_nMinPeriod) ResetParam("DPeriod", m_nDPeriod);
  if (m_nSPeriod < m_nMinPeriod) ResetParam("SPeriod", m_nSPeriod);
  CDOSIndicator::CheckParams();
}

void CDOSStochastics::CheckPeriod() {
  m_nKPeriod = std::max(m_nKPeriod, m_nMinPeriod);
  m_nDPeriod = std::max(m_nDPeriod, m_nMinPeriod);
  m_nSPeriod = std::max(m_nSPeriod, m_nMinPeriod);
  CDOSIndicator::CheckPeriod();
}

int CDOSStochastics::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSStochastics::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *k = Line(0), *d = Line(1), *slow = Line(2);
  end = kve::ClipEnd(end, *bars, {k, d, slow});
  const int kp = m_nKPeriod, k0 = m_nFirstValid + kp - 1;
  kve::ClearPoints(k, start, std::min(k0, end));
  const int from = std::max(start, k0);
  StochasticWindows(*bars, kp, from, end, [&](int f, int to, const double* n, const double* r) {
    kve::PutOrClearPoints(k, f, to, [&](int t, bool& keep) { return RangeValue(n[t - f], r[t - f], 100, keep); });
  });
  // Wilder and Default average as Simple: the family offers only Simple,
  // Exponential and Weight.
  const int d0 = kve::AverageLine(k, k0, d, m_nDPeriod, m_nMethod, start, end);
  return kve::AverageLine(d, d0, slow, m_nSPeriod, m_nMethod, start, end);
}

CDOSStochasticsJp::CDOSStochasticsJp() {
  m_nMinLines = 5;
  m_nKFallback = 5;
  m_nDFallback = 0;
  m_nKPeriod = 5;
  m_nParamLists = 0;
}

int CDOSStochasticsJp::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *k = Line(0), *num = Line(1), *range = Line(2), *d = Line(3), *slow = Line(4);
  end = kve::ClipEnd(end, *bars, {k, num, range, d, slow});
  const int kp = m_nKPeriod, s = m_nSPeriod, k0 = m_nFirstValid + kp - 1;
  for (CDOPlotLine* l : {k, num, range}) kve::ClearPoints(l, start, std::min(k0, end));
  const int from = std::max(start, k0);
  StochasticWindows(*bars, kp, from, end, [&](int f, int to, const double* n, const double* r) {
    kve::PutPoints(num, f, to, [&](int t) { return n[t - f]; });
    kve::PutPoints(range, f, to, [&](int t) { return r[t - f]; });
    kve::PutOrClearPoints(k, f, to, [&](int t, bool& keep) { return RangeValue(n[t - f], r[t - f], 100, keep); });
  });
  // The sums read the lines below as plain arrays: every bar they read lies
  // in [k0, end), inside the lines.
  const int d0 = k0 + s - 1;
  kve::ClearPoints(d, start, std::min(d0, end));
  if (std::max(start, d0) < end) {
    const double *nv = num->m_arrData.Values(), *rv = range->m_arrData.Values();
    kve::RunningSum sn, sr;
    kve::PutOrClearPoints(d, std::max(start, d0), end, [&](int t, bool& keep) {
      const double n = sn.At(t, s, [nv](int b) { return nv[b]; });
      const double r = sr.At(t, s, [rv](int b) { return rv[b]; });
      return RangeValue(n, r, 100, keep);
    });
  }
  const int s0 = k0 + 2 * s - 2;
  kve::ClearPoints(slow, start, std::min(s0, end));
  if (std::max(start, s0) < end) {
    const double* dv = d->m_arrData.Values();
    kve::RunningSum ss;
    kve::PutPoints(slow, std::max(start, s0), end, [&](int t) { return ss.At(t, s, [dv](int b) { return dv[b]; }) / s; });
  }
  return s0;
}

// ---- Williams %R

CDOSWilliamsR::CDOSWilliamsR() {
  m_nPeriod = 14;
  m_nMinLines = 1;
}

int CDOSWilliamsR::Reload() {
  LoadBaseParams(5, 14, 5);
  CalculateAll();
  return 1;
}

int CDOSWilliamsR::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* r = Line(0);
  end = kve::ClipEnd(end, *bars, {r});
  const int p = m_nPeriod, first = m_nFirstValid + p - 1;
  kve::ClearPoints(r, start, std::min(first, end));
  StochasticWindows<true>(*bars, p, std::max(start, first), end,
                          [&](int f, int to, const double* n, const double* range) {
                            kve::PutOrClearPoints(r, f, to, [&](int t, bool& keep) {
                              return RangeValue(n[t - f], range[t - f], -100, keep);
                            });
                          });
  return first;
}
