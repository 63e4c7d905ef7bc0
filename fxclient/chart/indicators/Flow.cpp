#include "Flow.h"

#include <algorithm>
#include <cmath>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"

namespace {
// A move within the bar over the bar's range, or 0 for a bar
// without a range.
double RangeShare(double numerator, double high, double low) {
  const double range = high - low;
  return kve::IsZero(range) ? 0.0 : numerator / range;
}
}  // namespace

// ---- accumulation / distribution

CDOSAD::CDOSAD() { m_nMinLines = 1; }

void CDOSAD::LoadBaseParams(int, int, int) {
  m_dVolDivisor = 100.0;
  if (kve::ReadDoubleParam(*this, "Volume Divisor", m_dVolDivisor))
    kve::CheckPositiveDouble(*this, "Volume Divisor", m_dVolDivisor, 100.0);
}

int CDOSAD::Reload() {
  // The divisor is read on every reload, so a changed one takes effect.
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSAD::Calculate(int, int start, int end, int) {
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const kve::BarColumns b(*bars);
  kve::Carry carry(line);
  for (int i = std::max(start, 0); i < end; ++i) {
    const bool data = b.HasData(i);
    const double before = i > 0 ? carry.Before(i) : 0.0;
    if (!data) {
      // An absent bar shows nothing and carries the total on.
      kve::PointAt(line, i).nFlag = 0;
      kve::PointAt(line, i).dValue = carry.Keep(i, before);
      continue;
    }
    const double high = b.High(i), low = b.Low(i);
    const double t = RangeShare(2 * b.Close(i) - (high + low), high, low) * b.Volume(i) / m_dVolDivisor;
    kve::PutPoint(line, i, carry.Keep(i, t + before));
  }
  return 1;
}

// ---- Chaikin oscillator

CDOSCAnDO::CDOSCAnDO() : LongShortIndicator(10, 3) {
  m_nMethod = 4;
  m_nMinLines = 4;
  m_nParamLists = kListMethod;
}

int CDOSCAnDO::Reload() {
  LoadBaseParams(5, 1, 4);
  CalculateAll();
  return 1;
}

int CDOSCAnDO::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *flow = Line(0), *lng = Line(1), *shrt = Line(2), *osc = Line(3);
  end = kve::ClipEnd(end, *bars, {flow, lng, shrt, osc});
  const int f = m_nFirstValid;
  kve::ClearPoints(flow, start, std::min(f, end));
  const kve::BarColumns b(*bars);
  // Each line in one plain pass: the bars [f, end) lie inside the columns
  // (end is clipped to the bars), the averages are read as packed values.
  if (const int from = std::max(start, f); from < end) {
    const double *o = b.Column(PRICE_OPEN), *h = b.Column(PRICE_HIGH), *l = b.Column(PRICE_LOW);
    const double *c = b.Column(PRICE_CLOSE), *v = b.Column(PRICE_VOLUME);
    kve::PutPoints(flow, from, end, [&](int i) { return RangeShare(c[i] - o[i], h[i], l[i]) * v[i]; });
  }
  const int fS = kve::AverageLine(flow, f, shrt, m_nShortPeriod, m_nMethod, start, end);
  const int fL = kve::AverageLine(flow, f, lng, m_nLongPeriod, m_nMethod, start, end);
  const int g = std::max(fS, fL);
  kve::ClearPoints(osc, start, std::min(g, end));
  if (const int from = std::max(start, g); from < end) {
    const double *x = shrt->m_arrData.Values(), *y = lng->m_arrData.Values();
    kve::PutPoints(osc, from, end, [&](int i) { return x[i] - y[i]; });
  }
  return 1;
}

// ---- Chaikin money flow

CDOSCMF::CDOSCMF() {
  m_nPeriod = 21;
  m_nMinLines = 3;
}

int CDOSCMF::Reload() {
  LoadBaseParams(5, 21, 5);
  CalculateAll();
  return 1;
}

int CDOSCMF::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *flow = Line(0), *volume = Line(1), *ratio = Line(2);
  end = kve::ClipEnd(end, *bars, {flow, volume, ratio});
  const int f = m_nFirstValid, p = m_nPeriod;
  kve::ClearPoints(flow, start, std::min(f, end));
  kve::ClearPoints(volume, start, std::min(f, end));
  const kve::BarColumns b(*bars);
  const int from = std::max(start, f), first = f + p - 1, at = std::max(start, first);
  kve::ClearPoints(ratio, start, std::min(first, end));
  if (from >= end) return 1;
  if (p < 1) {
    // No window: the means are 0, and so is the ratio.
    kve::PutPoints(ratio, at, end, [](int) { return 0.0; });
    return 1;
  }
  // The three lines in one plain loop over the price columns (bars [from,
  // end) lie inside them: end is at most the bars) and the lines' packed
  // values, so each bar's flow is summed while it is in the cache. The
  // ratio's sums start at its first bar with the window's values added in
  // order, then move on by the newest less the leaving value; the ratio of
  // the means is that of the sums (the means, by a product with 1 / p,
  // serve the zero rule). A point whose divisor is zero is emptied after
  // the loop.
  const double *o = b.Column(PRICE_OPEN), *h = b.Column(PRICE_HIGH), *l = b.Column(PRICE_LOW);
  const double *c = b.Column(PRICE_CLOSE), *v = b.Column(PRICE_VOLUME);
  double *fl = flow->m_arrData.PutRunValues(from, end), *vo = volume->m_arrData.PutRunValues(from, end);
  double* out = at < end ? ratio->m_arrData.PutRunValues(at, end) : nullptr;
  const double part = 1.0 / p;
  double sumA = 0, sumB = 0;
  // The points to empty are marked in bytes, so the loop calls nothing.
  std::vector<uint8_t> drop(static_cast<size_t>(end - from));
  uint8_t any = 0;
  for (int i = from; i < end; ++i) {
    const double x = v[i], share = RangeShare(c[i] - o[i], h[i], l[i]);
    vo[i] = x;
    fl[i] = x * share;
    if (i < at) continue;
    if (i == at) {
      for (int k = at - p + 1; k <= at; ++k) sumA += fl[k], sumB += vo[k];
    } else {
      sumA += fl[i] - fl[i - p];
      sumB += vo[i] - vo[i - p];
    }
    bool keep = true;
    out[i] = kve::HasDivisor(sumA * part, sumB * part, keep) ? sumA / sumB : 0.0;
    const uint8_t d = keep ? 0 : 1;
    drop[static_cast<size_t>(i - from)] = d;
    any |= d;
  }
  if (any)
    for (int i = at; i < end; ++i)
      if (drop[static_cast<size_t>(i - from)]) kve::ClearPoint(ratio, i);
  return 1;
}

// ---- money flow index

CDOSMFI::CDOSMFI() {
  m_nPeriod = 14;
  m_nMinLines = 3;
}

void CDOSMFI::Clean() {
  CDOSIndicator::Clean();
  m_vPositive.clear();
  m_vNegative.clear();
}

int CDOSMFI::Reload() {
  LoadBaseParams(0, 14, 5);
  CalculateAll();
  return 1;
}

int CDOSMFI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *price = Line(0), *money = Line(1), *index = Line(2);
  end = kve::ClipEnd(end, *bars, {price, money, index});
  const int f = m_nFirstValid, p = m_nPeriod;
  kve::ClearPoints(price, start, std::min(f, end));
  kve::ClearPoints(money, start, std::min(f, end));
  const kve::BarColumns b(*bars);
  const kve::BarValues prices(*bars, std::max(start, f), end, m_nPrice);
  for (int i = std::max(start, f); i < end; ++i) {
    const double v = prices[i];
    kve::PutPoint(price, i, v);
    kve::PutPoint(money, i, v * b.Volume(i));
  }
  const int first = f + p;
  kve::ClearPoints(index, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return 1;
  if (end > static_cast<int>(m_vPositive.size())) {
    m_vPositive.resize(static_cast<size_t>(end), 0.0);
    m_vNegative.resize(static_cast<size_t>(end), 0.0);
  }
  // The flows go on from the bar before: 0 at the first bar of the line.
  double positive = from > first ? m_vPositive[static_cast<size_t>(from - 1)] : 0.0;
  double negative = from > first ? m_vNegative[static_cast<size_t>(from - 1)] : 0.0;
  kve::RunningSum sum;
  for (int i = from; i < end; ++i) {
    const double s = sum.At(i, p, [&](int k) { return kve::PointOf(money, k); });
    const double now = kve::PointOf(price, i), before = kve::PointOf(price, i - 1);
    if (now > before) positive = s;
    else if (now < before) negative = s;
    const double r = kve::IsZero(negative) ? 0.0 : positive / negative;
    kve::PutPoint(index, i, 100 - 100 / (1 + r));
    m_vPositive[static_cast<size_t>(i)] = positive;
    m_vNegative[static_cast<size_t>(i)] = negative;
  }
  return 1;
}
