/*
 * Computes five studies of price range from the bars, each writing its results as points of the
 * object's own lines. Reload sets any parameters and then runs CalculateAll. Calculate handles the
 * bars [start, end): it clips end to the bars and the lines, clears the points before the first
 * bar that can have a value, and fills the rest, so a refresh can redo just the tail. Where one
 * line feeds another, as in the true range and the mass index, the source line is written first.
 * Calculate returns 0 without bars and 1 otherwise.
 */
#include "Bands.h"

#include <algorithm>
#include <cmath>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"
#include "Macd.h"

// ---- average true range

CDOSATR::CDOSATR() {
  m_nPeriod = 14;
  m_nMethod = 5;
  m_nMinLines = 2;
  m_nParamLists = kListMethod;
}

int CDOSATR::Reload() {
  LoadBaseParams(5, 14, 5);
  CalculateAll();
  return 1;
}

int CDOSATR::Calculate(int, int start, int end, int) {
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *range = Line(0), *avg = Line(1);
  end = kve::ClipEnd(end, *bars, {range, avg});
  // Bar 0 has no previous close, so the range starts at bar 1, and AverageLine below is given that
  // same first bar.
  kve::ClearPoints(range, start, std::min(1, end));
  const kve::BarColumns b(*bars);
  for (int i = std::max(start, 1); i < end; ++i) {
    const double high = b.High(i), low = b.Low(i), prev = b.Close(i - 1);
    // The previous close widens the range across a gap: with a close of 100, then a high of 98 and
    // a low of 95, the result is 5, not the bar's own 3.
    kve::PutPoint(range, i, std::max({std::fabs(prev - low), std::fabs(high - prev), std::fabs(high - low)}));
  }
  kve::AverageLine(range, 1, avg, m_nPeriod, m_nMethod, start, end);
  return 1;
}

// ---- Bollinger bands

CDOSBolBand::CDOSBolBand() {
  m_nPrice = 5;
  m_nPeriod = 20;
  m_nMinLines = 3;
  m_nParamLists = kListPrice;
}

void CDOSBolBand::LoadBaseParams(int price, int period, int method) {
  m_nMultiplier = 2;
  ReadInt("Multiplier", m_nMultiplier);
  // A multiplier of 0 would lay both bands on the middle line and a negative one would swap them,
  // so neither is kept.
  if (m_nMultiplier <= 0) ResetParam("Multiplier", m_nMultiplier);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSBolBand::Reload() {
  LoadBaseParams(5, 20, 5);
  CalculateAll();
  return 1;
}

int CDOSBolBand::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *mid = Line(0), *up = Line(1), *dn = Line(2);
  end = kve::ClipEnd(end, *bars, {mid, up, dn});
  // The first full window ends p - 1 bars after the first valid bar: with data from bar 0 and a
  // period of 20, that is bar 19.
  const int p = m_nPeriod, first = m_nFirstValid + p - 1;
  for (CDOPlotLine* l : {mid, up, dn}) kve::ClearPoints(l, start, std::min(first, end));
  const int from = std::max(start, first);
  // The sums run over the values less the first one of this call, so a
  // flat window sums to exactly 0 and long runs lose less to rounding.
  // Each bar's price is read once; the leaving one comes from the packed copy.
  const kve::BarValues values(*bars, from - p, end, m_nPrice);
  // With p = 3 and prices 10, 11, 12 at the first bar, k is 12 and the shifted values are -2, -1,
  // 0. Then s = -3 and q = 5, the mean is 12 - 1 = 11 and the variance (5 - 9 / 3) / 3 = 0.667. A
  // constant shift leaves the variance unchanged, so only the mean adds k back.
  const double k = from < end ? values[from] : 0.0;
  const auto v = [&](int b) { return values[b] - k; };
  double s = 0, q = 0;
  for (int i = from; i < end; ++i) {
    // The first bar of a call sums its whole window, so nothing has to survive from an earlier
    // call; each later bar swaps one value in and one out.
    if (i == from) {
      for (int b = i - p + 1; b <= i; ++b) {
        const double x = v(b);
        s += x;
        q += x * x;
      }
    } else {
      const double in = v(i), out = v(i - p);
      s += in - out;
      q += in * in - out * out;
    }
    const double m = k + s / p;
    // Rounding can take a flat window's variance just below 0.
    const double variance = std::max(0.0, (q - s * s / p) / p);
    const double sd = std::sqrt(variance);
    kve::PutPoint(mid, i, m);
    kve::PutPoint(up, i, m + m_nMultiplier * sd);
    kve::PutPoint(dn, i, m - m_nMultiplier * sd);
  }
  return 1;
}

// ---- mass index

CDOSMassIndex::CDOSMassIndex() {
  m_nPeriod = 9;
  m_nMinLines = 3;
}

void CDOSMassIndex::LoadBaseParams(int price, int period, int method) {
  m_nSumPeriod = 25;
  ReadInt("SumPeriod", m_nSumPeriod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSMassIndex::CheckParams() {
  // A summing period that is too small is reset here, whereas CheckPeriod raises it to the
  // minimum.
  if (m_nSumPeriod < m_nMinPeriod) ResetParam("SumPeriod", m_nSumPeriod);
  CDOSIndicator::CheckParams();
}

void CDOSMassIndex::CheckPeriod() {
  m_nSumPeriod = std::max(m_nSumPeriod, m_nMinPeriod);
  CDOSIndicator::CheckPeriod();
}

int CDOSMassIndex::Reload() {
  LoadBaseParams(5, 9, 4);
  CalculateAll();
  return 1;
}

int CDOSMassIndex::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *range = Line(0), *avg = Line(1), *mass = Line(2);
  end = kve::ClipEnd(end, *bars, {range, avg, mass});
  const int p = m_nPeriod, n = m_nSumPeriod, f = m_nFirstValid;
  const kve::BarColumns bar(*bars);
  // The lines form a chain: the smoothed high-low range, the average of that line, then the sum of
  // their ratios. Each step starts from the first bar returned by the one before, so the order
  // cannot change.
  const int f0 = kve::EmaLine(range, f, start, end, p, [&](int b) { return bar.High(b) - bar.Low(b); });
  const int f1 = kve::AverageLine(range, f0, avg, p, 4, start, end);
  const int first = f1 + n - 1;
  kve::ClearPoints(mass, start, std::min(first, end));
  const auto r = [&](int j) {
    const double a = kve::PointOf(avg, j);
    // An average of practically zero would blow up the ratio, so such a bar adds 0. Where both
    // averages are equal a bar adds 100, so 25 such bars total 2500.
    return kve::IsZero(a) ? 0.0 : kve::PointOf(range, j) * 100 / a;
  };
  const int from = std::max(start, first);
  kve::RunningSum sum;
  for (int i = from; i < end; ++i) {
    const double total = sum.At(i, n, r);
    kve::PutPoint(mass, i, total);
  }
  return 1;
}

// ---- price channel

CDOSPCI::CDOSPCI() {
  m_nPeriod = 20;
  m_nMinLines = 3;
}

int CDOSPCI::Reload() {
  LoadBaseParams(5, 20, 5);
  CalculateAll();
  return 1;
}

int CDOSPCI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *hi = Line(0), *lo = Line(1), *mid = Line(2);
  end = kve::ClipEnd(end, *bars, {hi, lo, mid});
  const int p = m_nPeriod, first = m_nFirstValid + p - 1;
  for (CDOPlotLine* l : {hi, lo, mid}) kve::ClearPoints(l, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return 1;
  // Where every bar of the windows holds data and none is a placeholder, a
  // window is the p bars ending at its bar: its extremes come from runs of
  // the period and the three lines are written in plain passes.
  const kve::BarColumns columns(*bars);
  const int base = from - p + 1;
  if (p >= 1 && base >= 0 && end <= columns.Count()) {
    const uint32_t* flags = columns.Flags();
    bool usable = true;
    // A single bar without data, or one marked as a placeholder, sends the whole call to the
    // bar-by-bar path below.
    for (int b = base; b < end; ++b) usable &= (flags[b] & (PB_DATA | PB_PLACEHOLDER)) == PB_DATA;
    if (usable) {
      // The extremes arrive in runs [f, to) whose arrays start at bar f, hence the index t - f.
      kve::WindowRuns(columns.Column(PRICE_HIGH), columns.Column(PRICE_LOW), p, from, end,
                      [&](int f, int to, const double* hh, const double* ll) {
                        kve::PutPoints(hi, f, to, [&](int t) { return hh[t - f]; });
                        kve::PutPoints(lo, f, to, [&](int t) { return ll[t - f]; });
                        kve::PutPoints(mid, f, to, [&](int t) { return (hh[t - f] + ll[t - f]) * 0.5; });
                      });
      return 1;
    }
  }
  kve::WindowExtremes window(*bars, p);
  // Bars before from are only fed to the window, so the first bar written already sees its full
  // period: with from = 19 and p = 20, feeding begins at bar 0.
  for (int b = std::max(from - p + 1, 0); b < end; ++b) {
    window.Add(b);
    if (b < from) continue;
    double high = 0, low = 0;
    if (!window.HighLow(b, high, low)) {
      // A window of absent bars has no channel: no point at the
      // extremes of the number range.
      for (CDOPlotLine* l : {hi, lo, mid}) kve::ClearPoint(l, b);
      continue;
    }
    kve::PutPoint(hi, b, high);
    kve::PutPoint(lo, b, low);
    kve::PutPoint(mid, b, (high + low) * 0.5);
  }
  return 1;
}

// ---- median price

CDOSMP::CDOSMP() { m_nMinLines = 1; }

int CDOSMP::Reload() {
  CalculateAll();
  return 1;
}

int CDOSMP::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  kve::ClearPoints(line, start, std::min(m_nFirstValid, end));
  const kve::BarColumns b(*bars);
  const int from = std::max(start, m_nFirstValid);
  // The plain pass indexes the raw columns, so from must not be negative. An empty range also
  // skips it, and the loop below then does nothing.
  if (from >= 0 && from < end) {
    // One plain pass over the columns (inside them: end is clipped to the bars).
    const double *high = b.Column(PRICE_HIGH), *low = b.Column(PRICE_LOW);
    kve::PutPoints(line, from, end, [high, low](int i) { return (high[i] + low[i]) * 0.5; });
    return 1;
  }
  for (int i = from; i < end; ++i) kve::PutPoint(line, i, (b.High(i) + b.Low(i)) * 0.5);
  return 1;
}
