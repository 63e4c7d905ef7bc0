#include "Momentum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"
#include "ObjKinds.h"

namespace kve {

int PriceAverage(const BarValues& values, CDOPlotLine* line, int period, int start, int end, int base) {
  if (period < 1) {
    ClearPoints(line, start, end);
    return base + period - 1;
  }
  SimpleAverage(AverageInput{values.View(), base, start, end}, period, 5, line);
  return base + period - 1;
}

void SwingIndexPoints(const BarColumns& bars, int from, int end, double limit, CDOPlotLine* line) {
  if (from >= end) return;
  if (from < 1 || end > bars.Count()) AfxThrowInvalidArgException();
  const double *open = bars.Column(PRICE_OPEN), *high = bars.Column(PRICE_HIGH), *low = bars.Column(PRICE_LOW);
  const double* close = bars.Column(PRICE_CLOSE);
  // One plain loop through the line's packed values; a point without a
  // range and with a move is marked in a byte (the loop calls nothing) and
  // emptied after it.
  std::vector<uint8_t> drop(static_cast<size_t>(end - from));
  uint8_t any = 0;
  double* out = line->m_arrData.PutRunValues(from, end);
  for (int t = from; t < end; ++t) {
    const double o = open[t], h = high[t], l = low[t], c = close[t], po = open[t - 1], pc = close[t - 1];
    const double ah = std::fabs(h - pc), bl = std::fabs(l - pc), w = std::fabs(h - l), d = std::fabs(pc - po);
    const double k = std::max(ah, bl);
    double r = 0;
    if (ah >= std::max(bl, w)) r = ah - 0.5 * bl + 0.25 * d;
    else if (bl >= std::max(ah, w)) r = bl - 0.5 * ah + 0.25 * d;
    else r = w + 0.25 * d;
    const double x = 50 * k * ((c - pc) + 0.5 * (c - o) + 0.25 * (pc - po));
    bool keep = true;
    out[t] = HasDivisor(x, r, keep) ? std::clamp(x / (r * limit), -100.0, 100.0) : 0.0;
    const uint8_t dropIt = keep ? 0 : 1;
    drop[static_cast<size_t>(t - from)] = dropIt;
    any |= dropIt;
  }
  if (any)
    for (int t = from; t < end; ++t)
      if (drop[static_cast<size_t>(t - from)]) ClearPoint(line, t);
}

namespace {

// The sum of |v - m| over the p values from w: four sums at a time, so
// the additions do not wait on each other.
double Deviation(const double* w, int p, double m) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int k = 0;
  for (; k + 4 <= p; k += 4) {
    s0 += std::fabs(w[k] - m);
    s1 += std::fabs(w[k + 1] - m);
    s2 += std::fabs(w[k + 2] - m);
    s3 += std::fabs(w[k + 3] - m);
  }
  for (; k < p; ++k) s0 += std::fabs(w[k] - m);
  return (s0 + s1) + (s2 + s3);
}

}  // namespace
}  // namespace kve

// ---- momentum

CDOSMomentum::CDOSMomentum() {
  m_nPeriod = 10;
  m_nMinLines = 1;
}

int CDOSMomentum::Reload() {
  LoadBaseParams(5, 10, 5);
  CalculateAll();
  return 1;
}

int CDOSMomentum::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const int p = m_nPeriod, first = m_nFirstValid + p;
  kve::ClearPoints(line, start, std::min(first, end));
  // Each bar's price is read once; the one p bars back comes from the
  // packed copy, whatever p is.
  const kve::BarValues values(*bars, std::max(start, first) - p, end, m_nPrice);
  const int from = std::max(start, first);
  // The pass reads bars [from - p, end) for a positive period, [from, end - p)
  // for any other.
  kve::OverValues(values.View(), from - std::max(p, 0), end + std::max(-p, 0), [&](const auto& at, auto write) {
    write.Put(line, from, end, [&](int i) { return at(i) - at(i - p); });
  });
  return 1;
}

// ---- detrended price oscillator

CDOSDPO::CDOSDPO() {
  m_nPeriod = 20;
  m_nMinLines = 2;
}

void CDOSDPO::CheckPeriod() {
  CDOSIndicator::CheckPeriod();
  // The average is taken from half the period back.
  m_nShift = m_nPeriod / 2 + 1;
}

int CDOSDPO::Reload() {
  LoadBaseParams(5, 20, 5);
  CalculateAll();
  return 1;
}

int CDOSDPO::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *avg = Line(0), *osc = Line(1);
  end = kve::ClipEnd(end, *bars, {avg, osc});
  // Each bar's price is read once, for the average and the oscillator.
  const kve::BarValues values(*bars, start - m_nPeriod - 1, end, m_nPrice);
  const int f = kve::PriceAverage(values, avg, m_nPeriod, start, end, 0);
  const int first = f + m_nShift;
  kve::ClearPoints(osc, start, std::min(first, end));
  const int from = std::max(start, first), shift = m_nShift;
  const double* v = from - shift >= 0 ? values.View().Span(from, end) : nullptr;
  if (v && from < end) {
    // One plain pass over the prices and the average's packed values.
    const double* average = avg->m_arrData.Values();
    kve::PutPoints(osc, from, end, [&](int i) { return v[i - from] - average[i - shift]; });
  } else {
    for (int i = from; i < end; ++i) kve::PutPoint(osc, i, values[i] - kve::PointOf(avg, i - shift));
  }
  return 1;
}

// ---- disparate ratio

CDOSDisparateRatio::CDOSDisparateRatio() {
  m_nPrice = 5;
  m_nPeriod = 25;
  m_nMethod = 5;
  m_nMinLines = 2;
  m_nParamLists = kListMethod;
}

int CDOSDisparateRatio::Reload() {
  LoadBaseParams(5, 25, 5);
  CalculateAll();
  return 1;
}

int CDOSDisparateRatio::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *avg = Line(0), *ratio = Line(1);
  end = kve::ClipEnd(end, *bars, {avg, ratio});
  const int method = m_nMethod == 1 || m_nMethod == 4 ? m_nMethod : 5;
  const kve::BarValues values(*bars, start - m_nPeriod - 1, end, m_nPrice);
  const kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  kve::Average(in, m_nPeriod, method, avg);
  const int first = kve::AverageStart(m_nFirstValid, m_nPeriod, method);
  kve::ClearPoints(ratio, start, std::min(first, end));
  const kve::BarColumns b(*bars);
  // The simple average counts as zero only when it is exactly 0; the
  // weighted one tests the close the same loose way.
  const auto exact = [](double a) { return a == 0.0; };
  const auto zero = [method, exact](double a) { return method == 5 ? exact(a) : kve::IsZero(a); };
  // A block where every average is present and none is zero is written in
  // one plain pass; any other block point by point.
  const int from0 = std::max(start, first);
  const double* average = from0 < end ? avg->m_arrData.Values() : nullptr;
  const uint8_t* present = from0 < end ? avg->m_arrData.Flags() : nullptr;
  const double* closes = from0 < end ? b.Column(PRICE_CLOSE) : nullptr;
  const auto plain = [&](int from, int to) {
    if (!closes || to > b.Count() || !kve::AllPresent(present, from, to)) return false;
    // The method chosen once for the block, so its pass tests one rule.
    return method == 5 ? kve::NoneZero(average, from, to, exact) : kve::NoneZero(average, from, to);
  };
  const auto whole = [&](int from, int to) {
    kve::PutPoints(ratio, from, to, [&](int i) { return closes[i] / average[i] * 100; });
  };
  const auto each = [&](int i) {
    if (!kve::HasPoint(avg, i)) {
      kve::ClearPoint(ratio, i);
      return;
    }
    const double a = kve::PointOf(avg, i), close = b.Close(i);
    if (!zero(a)) kve::PutPoint(ratio, i, close / a * 100);
    else if (method == 1 ? kve::IsZero(close) : close == 0.0) kve::PutPoint(ratio, i, 0.0);
    else kve::ClearPoint(ratio, i);
  };
  kve::InBlocks(from0, end, plain, whole, each);
  return 1;
}

// ---- commodity channel index

CDOSCCI::CDOSCCI() {
  m_nPrice = 0;
  m_nPeriod = 20;
  m_nMethod = 5;
  m_nMinLines = 2;
}

int CDOSCCI::Reload() {
  LoadBaseParams(0, 20, 5);
  CalculateAll();
  return 1;
}

int CDOSCCI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *avg = Line(0), *cci = Line(1);
  end = kve::ClipEnd(end, *bars, {avg, cci});
  const int p = m_nPeriod;
  const kve::BarValues prices(*bars, start - p - 1, end, m_nPrice);
  const int first = kve::PriceAverage(prices, avg, p, start, end, m_nFirstValid);
  kve::ClearPoints(cci, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return 1;
  // The prices of the windows of bars [from, end) as one plain array. The
  // mean deviation is about each window's own mean, so each bar sums its
  // window again: a bar costs the period, as the formula does.
  const int base = from - p + 1;
  std::vector<double> copy;
  const double* w = prices.View().Span(base, end);
  if (!w) {
    copy.reserve(static_cast<size_t>(end - base));
    for (int b = base; b < end; ++b) copy.push_back(prices[b]);
    w = copy.data();
  }
  const double* mean = avg->m_arrData.Values();
  const double factor = m_dFactor;
  kve::PutOrClearPoints(cci, from, end, [&](int a, bool& keep) {
    const double m = mean[a], md = kve::Deviation(w + (a - from), p, m) / p, d = w[a - base] - m;
    return kve::HasDivisor(d, md, keep) ? d / (md * factor) : 0.0;
  });
  return 1;
}

// ---- Chande momentum oscillator

CDOSCMO::CDOSCMO() {
  m_nPrice = 5;
  m_nPeriod = 14;
  m_nMinLines = 2;
  m_nParamLists = kListPrice;
}

int CDOSCMO::Reload() {
  LoadBaseParams(5, 14, 5);
  CalculateAll();
  return 1;
}

int CDOSCMO::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *change = Line(0), *cmo = Line(1);
  end = kve::ClipEnd(end, *bars, {change, cmo});
  const int f = m_nFirstValid, p = m_nPeriod;
  kve::ClearPoints(change, start, std::min(f + 1, end));
  const int from = std::max(start, f + 1);
  const kve::BarValues prices(*bars, from - 1, end, m_nPrice);
  // The changes in one pass.
  if (from < end)
    kve::OverValues(prices.View(), from - 1, end, [&](const auto& at, auto write) {
      write.Put(change, from, end, [&](int i) { return at(i) - at(i - 1); });
    });
  const int first = f + p;
  kve::ClearPoints(cmo, start, std::min(first, end));
  if (std::max(start, first) >= end) return 1;
  // The changes of bars [f + 1, end), inside the line, as a plain array;
  // the oscillator in one plain pass.
  const double* c = change->m_arrData.Values();
  kve::RunningSum rises, falls;
  kve::PutPoints(cmo, std::max(start, first), end, [&](int i) {
    const double su = rises.At(i, p, [c](int k) { return std::max(c[k], 0.0); });
    const double sd = falls.At(i, p, [c](int k) { return std::max(-c[k], 0.0); });
    return kve::IsZero(su - sd) ? 0.0 : (su - sd) * 100 / (su + sd);
  });
  return 1;
}

// ---- swing index

CDOSASI::CDOSASI() { m_nMinLines = 2; }

void CDOSASI::LoadBaseParams(int, int, int) {
  m_dLimit = 100.0;
  if (kve::ReadDoubleParam(*this, "Limit", m_dLimit)) kve::CheckPositiveDouble(*this, "Limit", m_dLimit, 100.0);
}

int CDOSASI::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSASI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *si = Line(0), *asi = Line(1);
  end = kve::ClipEnd(end, *bars, {si, asi});
  const int f = m_nFirstValid;
  kve::ClearPoints(si, start, std::min(f + 1, end));
  kve::ClearPoints(asi, start, std::min(f + 1, end));
  const kve::BarColumns cols(*bars);
  const int from = std::max(start, f + 1);
  if (from >= end) return 1;
  kve::SwingIndexPoints(cols, from, end, m_dLimit, si);
  // The running total in one plain loop over the index's packed values (an
  // empty point's value is 0).
  const double* v = si->m_arrData.Values();
  double total = from == f + 1 ? 0.0 : kve::PointOf(asi, from - 1);
  kve::PutPoints(asi, from, end, [&](int a) { return total += v[a]; });
  return 1;
}

// ---- Aroon

CDOSAI::CDOSAI() {
  m_nPrice = 5;
  m_nPeriod = 9;
  m_nMinLines = 3;
  m_nParamLists = kListPrice;
}

int CDOSAI::Reload() {
  LoadBaseParams(5, 9, 5);
  CalculateAll();
  return 1;
}

int CDOSAI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *up = Line(0), *dn = Line(1), *osc = Line(2);
  end = kve::ClipEnd(end, *bars, {up, dn, osc});
  const int p = m_nPeriod, first = m_nFirstValid + p - 1;
  for (CDOPlotLine* l : {up, dn, osc}) kve::ClearPoints(l, start, std::min(first, end));
  const int from = std::max(start, first);
  // Of equal highs (lows) the earliest counts.
  kve::WindowExtremes window(*bars, p, true);
  for (int b = std::max(from - p + 1, 0); b < end; ++b) {
    window.Add(b);
    if (b < from) continue;
    double high = 0, low = 0;
    int hi = b - p + 1, lo = b - p + 1;
    window.HighLow(b, high, low, &hi, &lo);
    const double u = static_cast<double>(p + hi - b) / p * 100, d = static_cast<double>(p + lo - b) / p * 100;
    kve::PutPoint(up, b, u);
    kve::PutPoint(dn, b, d);
    kve::PutPoint(osc, b, u - d);
  }
  return 1;
}
