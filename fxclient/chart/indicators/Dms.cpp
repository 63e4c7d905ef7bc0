#include "Dms.h"

#include <algorithm>
#include <cmath>

#include "Calc.h"
#include "Lines.h"

CDOSDmsBase::CDOSDmsBase() { m_nPeriod = 14; }

int CDOSDmsBase::Reload() {
  LoadBaseParams(5, 14, 99);
  CalculateAll();
  return 1;
}

int CDOSDmsBase::End(int end) {
  PriceBars* bars = Bars();
  if (!bars) return 0;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  for (int i = 0; i < LineCount(); ++i) end = std::min(end, Line(i)->GetDataSize());
  return end;
}

namespace {

// A directional indicator from an average (or sum) of movement and of the
// range: in percent of the range; with no range 0 when the movement is
// none too, else no point (keep cleared).
double Indicator1(double movement, double range, bool& keep) {
  return kve::HasDivisor(movement, range, keep) ? movement / range * 100 : 0.0;
}

// +DI and -DI over [from, end) from the averages of the movements and the
// range, which averages(t, a) gives bar by bar in order (a[0] plus, a[1]
// minus, a[2] range). A block at a time: its averages first, then each
// line in one plain pass.
template <class Averages>
void DirectionalLines(CDOPlotLine* pdi, CDOPlotLine* mdi, int from, int end, Averages&& averages) {
  double plus[kve::kBlock], minus[kve::kBlock], range[kve::kBlock];
  for (int f = from; f < end; f += kve::kBlock) {
    const int to = std::min(end, f + kve::kBlock);
    for (int t = f; t < to; ++t) {
      double a[3];
      averages(t, a);
      plus[t - f] = a[0], minus[t - f] = a[1], range[t - f] = a[2];
    }
    kve::PutOrClearPoints(pdi, f, to, [&](int t, bool& keep) { return Indicator1(plus[t - f], range[t - f], keep); });
    kve::PutOrClearPoints(mdi, f, to, [&](int t, bool& keep) { return Indicator1(minus[t - f], range[t - f], keep); });
  }
}
}  // namespace

int CDOSDmsBase::Movement(int start, int end, bool plainRange) {
  PriceBars* bars = Bars();
  CDOPlotLine *pdm = Line(0), *mdm = Line(1), *tr = Line(2);
  const int first = m_nFirstValid + 1;
  for (CDOPlotLine* l : {pdm, mdm, tr}) kve::ClearPoints(l, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // Bars t - 1 and t of every t in [from, end) lie inside the bars (from is
  // at least 1, end at most the bars): plain columns, each line a block at
  // a time in one plain pass.
  const kve::BarColumns b(*bars);
  const double *h = b.Column(PRICE_HIGH), *l = b.Column(PRICE_LOW), *c = b.Column(PRICE_CLOSE);
  // The three lines in one plain loop through their packed values (indexed
  // by bar), each bar's prices read once.
  double *plus = pdm->m_arrData.PutRunValues(from, end), *minus = mdm->m_arrData.PutRunValues(from, end);
  double* range = tr->m_arrData.PutRunValues(from, end);
  // The bar's prices are read before any point is written (a written point
  // could otherwise be taken to change them).
  for (int t = from; t < end; ++t) {
    const double ht = h[t], lt = l[t], hp = h[t - 1], lp = l[t - 1], pc = c[t - 1];
    // The plus (minus) movement: the larger of the rise of the high and the
    // fall of the low, none when both are below zero or they are equal;
    // chosen by masks, not branches.
    const double up = ht - hp, down = lp - lt;
    const bool none = ((up < 0) & (down < 0)) | (up == down), rises = up > down;
    const double r = plainRange ? std::max({ht - lt, ht - pc, pc - lt})
                                : std::max({std::fabs(ht - lt), std::fabs(ht - pc), std::fabs(pc - lt)});
    plus[t] = kve::OrZero(!none & rises, up);
    minus[t] = kve::OrZero(!none & !rises, down);
    range[t] = r;
  }
  return first;
}

int CDOSDmsBase::Index(CDOPlotLine* pdi, CDOPlotLine* mdi, CDOPlotLine* dx, int start, int first, int end, bool ofRatio) {
  kve::ClearPoints(dx, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  const double *pv = pdi->m_arrData.Values(), *mv = mdi->m_arrData.Values();
  kve::PutOrClearPoints(dx, from, end, [&](int t, bool& keep) {
    const double sum = pv[t] + mv[t], gap = pv[t] - mv[t];
    if (!kve::HasDivisor(gap, sum, keep)) return 0.0;
    return ofRatio ? std::fabs(gap / sum) * 100 : std::fabs(gap) / sum * 100;
  });
  return first;
}

int CDOSDmsBase::Rating(CDOPlotLine* adx, CDOPlotLine* adxr, int start, int firstAdx, int end, int g) {
  const int first = firstAdx + g;
  kve::ClearPoints(adxr, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // A block where the ADX is present at every bar and g bars before: one
  // plain pass over its packed values.
  const double* v = adx->m_arrData.Values();
  const uint8_t* has = adx->m_arrData.Flags();
  kve::InBlocks(
      from, end, [&](int f, int to) { return f - g >= 0 && kve::AllPresent(has, f - g, to); },
      [&](int f, int to) { kve::PutPoints(adxr, f, to, [&](int t) { return (v[t - g] + v[t]) / 2; }); },
      [&](int t) {
        if (kve::HasPoint(adx, t - g) && kve::HasPoint(adx, t))
          kve::PutPoint(adxr, t, (kve::PointOf(adx, t - g) + kve::PointOf(adx, t)) / 2);
        else kve::ClearPoint(adxr, t);
      });
  return first;
}

// ---- by Method

CDOSDMS::CDOSDMS() {
  m_nMethod = 99;
  m_nMinLines = 8;
  m_nParamLists = kListMethod;
}

void CDOSDMS::Clean() {
  CDOSDmsBase::Clean();
  m_nKeptFrom = m_nKeptEnd = 0;
}

int CDOSDMS::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  if (!Bars()) return 0;
  end = End(end);
  const int p = m_nPeriod;
  const int f1 = Movement(start, end, false);
  CDOPlotLine* in[3] = {Line(0), Line(1), Line(2)};
  CDOPlotLine *pdi = Line(3), *mdi = Line(4), *dx = Line(5), *adx = Line(6), *adxr = Line(7);
  const bool windowed = m_nMethod == 1 || m_nMethod == 5;
  const int fDi = windowed ? f1 + p - 1 : f1 + p;
  kve::ClearPoints(pdi, start, std::min(fDi, end));
  kve::ClearPoints(mdi, start, std::min(fDi, end));
  const int from = std::max(start, fDi);
  // The movements and the range as plain arrays (their points from f1 on
  // are written above).
  const double* v[3] = {in[0]->m_arrData.Values(), in[1]->m_arrData.Values(), in[2]->m_arrData.Values()};
  if (m_nMethod == 1) {
    kve::RunningWeighted w[3];
    DirectionalLines(pdi, mdi, from, end, [&](int t, double* a) {
      for (int k = 0; k < 3; ++k) a[k] = w[k].At(t, p, [&](int b) { return v[k][b]; });
    });
  } else if (m_nMethod == 5) {
    kve::RunningSum s[3];
    DirectionalLines(pdi, mdi, from, end, [&](int t, double* a) {
      for (int k = 0; k < 3; ++k) a[k] = s[k].At(t, p, [&](int b) { return v[k][b]; }) / p;
    });
  } else if (from < end) {
    const double k = 2.0 / (p + 1);
    // Each average goes on from the one before the first bar, carried in a
    // register: at the line's first bar from the simple average of the p
    // values before it, at a later bar from the kept one. A refresh from
    // further back than the kept bars starts again at the line's first bar,
    // which gives the bars before it their same values.
    const bool kept = from > fDi && from - 1 >= m_nKeptFrom && from - 1 < m_nKeptEnd;
    const int run = from > fDi && !kept ? fDi : from;
    double last[3];
    for (int j = 0; j < 3; ++j) {
      if (run == fDi) {
        double sum = 0;
        for (int b = run - p; b < run; ++b) sum += v[j][b];
        last[j] = sum / p;
      } else {
        last[j] = m_vAverage[j][static_cast<size_t>(run - 1 - m_nKeptFrom)];
      }
    }
    // The averages of the last bars are kept for the next refresh.
    const int keepFrom = std::max(run, end - kKept);
    for (auto& av : m_vAverage) av.resize(static_cast<size_t>(end - keepFrom));
    double* keep[3] = {m_vAverage[0].data(), m_vAverage[1].data(), m_vAverage[2].data()};
    DirectionalLines(pdi, mdi, run, end, [&](int t, double* a) {
      for (int j = 0; j < 3; ++j) a[j] = last[j] = (1 - k) * last[j] + k * v[j][t];
      if (t >= keepFrom)
        for (int j = 0; j < 3; ++j) keep[j][t - keepFrom] = a[j];
    });
    m_nKeptFrom = keepFrom;
    m_nKeptEnd = end;
  }
  const int fDx = Index(pdi, mdi, dx, start, fDi, end, false);
  const int fAdx = kve::AverageLine(dx, fDx, adx, p, windowed ? 5 : 4, start, end);
  return Rating(adx, adxr, start, fAdx, end, p);
}

// ---- sums and a regression ADX

CDOSDMSJp::CDOSDMSJp() {
  m_nMinLines = 8;
  m_nParamLists = kListMethod;
}

void CDOSDMSJp::LoadBaseParams(int price, int period, int method) {
  m_nNTXPeriod = 14;
  m_nNTXEPeriod = 14;
  ReadInt("NTXPeriod", m_nNTXPeriod);
  ReadInt("NTXEPeriod", m_nNTXEPeriod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSDMSJp::CheckParams() {
  if (m_nNTXPeriod < m_nMinPeriod) ResetParam("NTXPeriod", m_nNTXPeriod);
  if (m_nNTXEPeriod < m_nMinPeriod) ResetParam("NTXEPeriod", m_nNTXEPeriod);
  CDOSIndicator::CheckParams();
}

void CDOSDMSJp::CheckPeriod() {
  m_nNTXPeriod = std::max(m_nNTXPeriod, m_nMinPeriod);
  m_nNTXEPeriod = std::max(m_nNTXEPeriod, m_nMinPeriod);
  CDOSIndicator::CheckPeriod();
}

int CDOSDMSJp::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  if (!Bars()) return 0;
  end = End(end);
  const int p = m_nPeriod;
  const int f1 = Movement(start, end, true);
  CDOPlotLine* in[3] = {Line(0), Line(1), Line(2)};
  CDOPlotLine *pdi = Line(3), *mdi = Line(4), *dx = Line(5), *adx = Line(6), *adxr = Line(7);
  const int fDi = f1 + p - 1;
  kve::ClearPoints(pdi, start, std::min(fDi, end));
  kve::ClearPoints(mdi, start, std::min(fDi, end));
  const double* v[3] = {in[0]->m_arrData.Values(), in[1]->m_arrData.Values(), in[2]->m_arrData.Values()};
  kve::RunningSum s[3];
  DirectionalLines(pdi, mdi, std::max(start, fDi), end, [&](int t, double* a) {
    for (int k = 0; k < 3; ++k) a[k] = s[k].At(t, p, [&](int b) { return v[k][b]; });
  });
  const int fDx = Index(pdi, mdi, dx, start, fDi, end, true);
  // ADX: the window's DX values and the next N values of their
  // least-squares line, averaged together. The fit runs on positions
  // 0..P-1 within the window, its sums carried from bar to bar, so a bar
  // costs the same for any period.
  const int fAdx = fDx + p - 1, n = m_nNTXPeriod;
  kve::ClearPoints(adx, start, std::min(fAdx, end));
  const double sx = p * (p - 1.0) / 2, sxx = (p - 1.0) * p * (2.0 * p - 1) / 6.0, den = p * sxx - sx * sx;
  double sy = 0, sxy = 0;
  const int from = std::max(start, fAdx);
  // The DX values of bars [fDx, end), inside the line, as a plain array;
  // the ADX in one plain pass.
  const double* y = from < end ? dx->m_arrData.Values() : nullptr;
  kve::PutPoints(adx, from, end, [&](int t) {
    if (t == from) {
      for (int k = 0; k < p; ++k) {
        const double yk = y[t - p + 1 + k];
        sy += yk;
        sxy += k * yk;
      }
    } else {
      const double leaving = y[t - p], yt = y[t];
      sxy += (p - 1) * yt - (sy - leaving);
      sy += yt - leaving;
    }
    const double b = kve::IsZero(den) ? 0.0 : (p * sxy - sx * sy) / den;
    const double a = (sy - b * sx) / p;
    // The N projected values at positions P .. P + N - 1.
    const double projected = n * a + b * (static_cast<double>(n) * (p - 1) + n * (n + 1.0) / 2);
    return (projected + sy) / (n + p);
  });
  return Rating(adx, adxr, start, fAdx, end, m_nNTXEPeriod);
}

// ---- Wilder's totals

CDOSDMSW::CDOSDMSW() { m_nMinLines = 11; }

int CDOSDMSW::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  if (!Bars()) return 0;
  end = End(end);
  const int p = m_nPeriod;
  const int f1 = Movement(start, end, false);
  CDOPlotLine* in[3] = {Line(0), Line(1), Line(2)};
  CDOPlotLine* total[3] = {Line(3), Line(4), Line(5)};
  CDOPlotLine *pdi = Line(6), *mdi = Line(7), *dx = Line(8), *adx = Line(9), *adxr = Line(10);
  const int s = f1 + p;
  for (CDOPlotLine* l : {total[0], total[1], total[2], pdi, mdi}) kve::ClearPoints(l, start, std::min(s, end));
  const double* v[3] = {in[0]->m_arrData.Values(), in[1]->m_arrData.Values(), in[2]->m_arrData.Values()};
  const int from = std::max(start, s);
  if (from < end) {
    // Each total goes on from the one before the first bar (at the line's
    // first bar, from the sum of the p values before it), carried in a
    // register and written through the line's packed values.
    double* kept[3];
    double last[3];
    for (int k = 0; k < 3; ++k) {
      if (from == s) {
        last[k] = 0;
        for (int b = from - p; b < from; ++b) last[k] += v[k][b];
      } else {
        last[k] = kve::PointOf(total[k], from - 1);
      }
      kept[k] = total[k]->m_arrData.PutRunValues(from, end);
    }
    // The p-th part taken by a product with 1 / p: no division waits in
    // the chain from bar to bar.
    const double part = 1.0 / p;
    DirectionalLines(pdi, mdi, from, end, [&](int t, double* a) {
      for (int k = 0; k < 3; ++k) a[k] = kept[k][t] = last[k] = v[k][t] + last[k] - last[k] * part;
    });
  }
  const int fDx = Index(pdi, mdi, dx, start, s, end, false);
  const int fAdx = fDx + p;
  kve::ClearPoints(adx, start, std::min(fAdx, end));
  const int first = std::max(start, fAdx);
  if (first < end) {
    // Wilder's average of DX in one plain loop, seeded at its first bar
    // with the simple average of the p values before it.
    const double* y = dx->m_arrData.Values();
    double last = 0;
    if (first == fAdx) {
      for (int b = first - p; b < first; ++b) last += y[b];
      last /= p;
    } else {
      last = kve::PointOf(adx, first - 1);
    }
    double* out = adx->m_arrData.PutRunValues(first, end);
    const double part = 1.0 / p;
    for (int t = first; t < end; ++t) out[t] = last = (last * (p - 1) + y[t]) * part;
  }
  return Rating(adx, adxr, start, fAdx, end, p);
}
