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

int CDOSDmsBase::Movement(int start, int end, bool plainRange) {
  PriceBars* bars = Bars();
  CDOPlotLine *pdm = Line(0), *mdm = Line(1), *tr = Line(2);
  const int first = m_nFirstValid + 1;
  for (CDOPlotLine* l : {pdm, mdm, tr}) kve::ClearPoints(l, start, std::min(first, end));
  const kve::BarColumns b(*bars);
  for (int t = std::max(start, first); t < end; ++t) {
    const double h = b.High(t), l = b.Low(t), ph = b.High(t - 1), pl = b.Low(t - 1), pc = b.Close(t - 1);
    const double up = h - ph, down = pl - l;
    double plus = 0, minus = 0;
    if ((up < 0 && down < 0) || up == down) {
    } else if (up > down) {
      plus = up;
    } else {
      minus = down;
    }
    const double range = plainRange ? std::max({h - l, h - pc, pc - l})
                                    : std::max({std::fabs(h - l), std::fabs(h - pc), std::fabs(pc - l)});
    kve::PutPoint(pdm, t, plus);
    kve::PutPoint(mdm, t, minus);
    kve::PutPoint(tr, t, range);
  }
  return first;
}

void CDOSDmsBase::Directional(double plus, double minus, double range, CDOPlotLine* pdi, CDOPlotLine* mdi, int t) {
  if (!kve::IsZero(range)) {
    kve::PutPoint(pdi, t, plus / range * 100);
    kve::PutPoint(mdi, t, minus / range * 100);
    return;
  }
  if (kve::IsZero(plus)) kve::PutPoint(pdi, t, 0.0);
  else kve::ClearPoint(pdi, t);
  if (kve::IsZero(minus)) kve::PutPoint(mdi, t, 0.0);
  else kve::ClearPoint(mdi, t);
}

int CDOSDmsBase::Index(CDOPlotLine* pdi, CDOPlotLine* mdi, CDOPlotLine* dx, int start, int first, int end, bool ofRatio) {
  kve::ClearPoints(dx, start, std::min(first, end));
  for (int t = std::max(start, first); t < end; ++t) {
    const double a = kve::PointOf(pdi, t), b = kve::PointOf(mdi, t);
    if (!kve::IsZero(a + b)) kve::PutPoint(dx, t, ofRatio ? std::fabs((a - b) / (a + b)) * 100 : std::fabs(a - b) / (a + b) * 100);
    else if (kve::IsZero(a - b)) kve::PutPoint(dx, t, 0.0);
    else kve::ClearPoint(dx, t);
  }
  return first;
}

int CDOSDmsBase::Rating(CDOPlotLine* adx, CDOPlotLine* adxr, int start, int firstAdx, int end, int g) {
  const int first = firstAdx + g;
  kve::ClearPoints(adxr, start, std::min(first, end));
  for (int t = std::max(start, first); t < end; ++t) {
    if (kve::HasPoint(adx, t - g) && kve::HasPoint(adx, t))
      kve::PutPoint(adxr, t, (kve::PointOf(adx, t - g) + kve::PointOf(adx, t)) / 2);
    else kve::ClearPoint(adxr, t);
  }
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
  for (auto& v : m_vAverage) v.clear();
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
  if (m_nMethod == 1) {
    kve::RunningWeighted w[3];
    for (int t = from; t < end; ++t) {
      double a[3];
      for (int k = 0; k < 3; ++k) a[k] = w[k].At(t, p, [&](int b) { return kve::PointOf(in[k], b); });
      Directional(a[0], a[1], a[2], pdi, mdi, t);
    }
  } else if (m_nMethod == 5) {
    kve::RunningSum s[3];
    for (int t = from; t < end; ++t) {
      double a[3];
      for (int k = 0; k < 3; ++k) a[k] = s[k].At(t, p, [&](int b) { return kve::PointOf(in[k], b); }) / p;
      Directional(a[0], a[1], a[2], pdi, mdi, t);
    }
  } else if (from < end) {
    for (auto& v : m_vAverage)
      if (static_cast<int>(v.size()) < end) v.resize(static_cast<size_t>(end), 0.0);
    const double k = 2.0 / (p + 1);
    for (int t = from; t < end; ++t) {
      double a[3];
      for (int j = 0; j < 3; ++j) {
        double prev = 0;
        if (t == fDi) {
          for (int b = t - p; b < t; ++b) prev += kve::PointOf(in[j], b);
          prev /= p;
        } else {
          prev = m_vAverage[j][static_cast<size_t>(t - 1)];
        }
        a[j] = (1 - k) * prev + k * kve::PointOf(in[j], t);
        m_vAverage[j][static_cast<size_t>(t)] = a[j];
      }
      Directional(a[0], a[1], a[2], pdi, mdi, t);
    }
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
  kve::RunningSum s[3];
  for (int t = std::max(start, fDi); t < end; ++t) {
    double a[3];
    for (int k = 0; k < 3; ++k) a[k] = s[k].At(t, p, [&](int b) { return kve::PointOf(in[k], b); });
    Directional(a[0], a[1], a[2], pdi, mdi, t);
  }
  const int fDx = Index(pdi, mdi, dx, start, fDi, end, true);
  // ADX: the window's DX values and the next N values of their
  // least-squares line, averaged together. The fit runs on positions
  // 0..P-1 within the window, its sums carried from bar to bar, so a bar
  // costs the same for any period.
  const int fAdx = fDx + p - 1, n = m_nNTXPeriod;
  kve::ClearPoints(adx, start, std::min(fAdx, end));
  const double sx = p * (p - 1.0) / 2, sxx = (p - 1.0) * p * (2.0 * p - 1) / 6.0, den = p * sxx - sx * sx;
  double sy = 0, sxy = 0;
  for (int t = std::max(start, fAdx); t < end; ++t) {
    if (t == std::max(start, fAdx)) {
      for (int k = 0; k < p; ++k) {
        const double y = kve::PointOf(dx, t - p + 1 + k);
        sy += y;
        sxy += k * y;
      }
    } else {
      const double leaving = kve::PointOf(dx, t - p), y = kve::PointOf(dx, t);
      sxy += (p - 1) * y - (sy - leaving);
      sy += y - leaving;
    }
    const double b = kve::IsZero(den) ? 0.0 : (p * sxy - sx * sy) / den;
    const double a = (sy - b * sx) / p;
    // The N projected values at positions P .. P + N - 1.
    const double projected = n * a + b * (static_cast<double>(n) * (p - 1) + n * (n + 1.0) / 2);
    kve::PutPoint(adx, t, (projected + sy) / (n + p));
  }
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
  kve::Carry carries[3] = {kve::Carry(total[0]), kve::Carry(total[1]), kve::Carry(total[2])};
  for (int t = std::max(start, s); t < end; ++t) {
    double a[3];
    for (int k = 0; k < 3; ++k) {
      double prev = 0;
      if (t == s) {
        for (int b = t - p; b < t; ++b) prev += kve::PointOf(in[k], b);
      } else {
        prev = carries[k].Before(t);
      }
      a[k] = carries[k].Keep(t, kve::PointOf(in[k], t) + prev - prev / p);
      kve::PutPoint(total[k], t, a[k]);
    }
    Directional(a[0], a[1], a[2], pdi, mdi, t);
  }
  const int fDx = Index(pdi, mdi, dx, start, s, end, false);
  const int fAdx = fDx + p;
  kve::ClearPoints(adx, start, std::min(fAdx, end));
  kve::Carry carry(adx);
  for (int t = std::max(start, fAdx); t < end; ++t) {
    double prev = 0;
    if (t == fAdx) {
      for (int b = t - p; b < t; ++b) prev += kve::PointOf(dx, b);
      prev /= p;
    } else {
      prev = carry.Before(t);
    }
    kve::PutPoint(adx, t, carry.Keep(t, (prev * (p - 1) + kve::PointOf(dx, t)) / p));
  }
  return Rating(adx, adxr, start, fAdx, end, p);
}
