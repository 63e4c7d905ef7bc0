#include "Overlays.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"
#include "NonTime.h"

namespace {

// Reads a double parameter; a missing one keeps the value.
bool ReadDouble(CDOSeries& series, const char* name, double& value) { return kve::ReadDoubleParam(series, name, value); }
void ResetDouble(CDOSeries& series, const char* name, double& value) { kve::ResetDoubleParam(series, name, value); }


// A bar's pivot p and its resistance and support lines, from the bar
// before: r1 = 2p - low, s1 = 2p - high, r2 and s2 the pivot plus and
// minus r1 - s1.
// T is a double or a pair of them, one bar a lane.
template <class T>
struct Pivots {
  T p, r1, s1, r2, s2;
};
template <class T>
Pivots<T> PivotsOf(T p, T high, T low) {
  const T r1 = 2 * p - low, s1 = 2 * p - high, d = r1 - s1;
  return {p, r1, s1, p + d, p - d};
}
using kve::Pair;
// The values at `at`, as many as T holds, read unaligned.
template <class T>
T Lanes(const double* at) {
  T x;
  __builtin_memcpy(&x, at, sizeof x);
  return x;
}
}  // namespace

// ---- pivots

CDOSPivot::CDOSPivot() {
  m_nPrice = 0;
  m_nPeriod = 2;
  m_nMinLines = 5;
}

int CDOSPivot::Reload() {
  CalculateAll();
  return 1;
}

int CDOSPivot::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* l[5] = {Line(0), Line(1), Line(2), Line(3), Line(4)};
  end = std::min(end, static_cast<int>(bars->GetSize()));
  for (CDOPlotLine* line : l) end = std::min(end, line->GetDataSize());
  const int first = m_nFirstValid + m_nPeriod - 1;
  for (CDOPlotLine* line : l) kve::ClearPoints(line, start, std::min(first, end));
  const kve::BarColumns b(*bars);
  // A block of bars whose previous bars all hold data is written in one
  // plain pass over the five lines, its pivots computed once into a small
  // buffer that stays in the cache; a block with a gap, bar by bar.
  double pivot[kve::kBlock];
  const auto plain = [&](int from, int to) { return b.AllHaveData(from - 1, to - 1); };
  const double* high = b.Column(PRICE_HIGH);
  const double* low = b.Column(PRICE_LOW);
  const double* close = b.Column(PRICE_CLOSE);
  // The five lines of bars [from, to) in one plain loop, pivot(k) giving
  // the price of bar from - 1 + k; each bar's values read before its
  // points are written.
  // Bars two at a time in a register pair (each lane rounds as its own
  // scalar operation would), from an even bar, so that the pairs of the
  // lines' values are aligned; an odd first and a last bar alone.
  const bool stream = end - start >= kve::kStreamBars;
  const auto write = [&](int from, int to, auto pivotOf) {
    double* v[5];
    for (int j = 0; j < 5; ++j) v[j] = l[j]->m_arrData.PutRunValues(from, to);
    const auto step = [&](auto lanes, int i) __attribute__((always_inline)) {
      using T = decltype(lanes);
      const Pivots<T> q = PivotsOf(pivotOf(lanes, i - from), Lanes<T>(high + i - 1), Lanes<T>(low + i - 1));
      kve::Store(v[0] + i, q.p, stream);
      kve::Store(v[1] + i, q.r1, stream);
      kve::Store(v[2] + i, q.s1, stream);
      kve::Store(v[3] + i, q.r2, stream);
      kve::Store(v[4] + i, q.s2, stream);
    };
    int i = from;
    if (i & 1) step(0.0, i++);
    for (; i + 2 <= to; i += 2) step(Pair{}, i);
    if (i < to) step(0.0, i);
  };
  const auto whole = [&](int from, int to) {
    // Bars from - 1 .. to - 2 lie inside the columns (checked above). The
    // typical price, the default, is taken in the loop itself.
    if (m_nPrice == 0) {
      write(from, to, [&](auto lanes, int k) {
        using T = decltype(lanes);
        const int at = from - 1 + k;
        return (Lanes<T>(high + at) + Lanes<T>(low + at) + Lanes<T>(close + at)) / 3;
      });
      return;
    }
    b.ValuesOf(m_nPrice, from - 1, to - 1, pivot);
    write(from, to, [&](auto lanes, int k) { return Lanes<decltype(lanes)>(pivot + k); });
  };
  const auto each = [&](int i) {
    if (!b.HasData(i - 1)) {
      for (CDOPlotLine* line : l) kve::ClearPoint(line, i);
      return;
    }
    const Pivots<double> q = PivotsOf(b.Value(i - 1, m_nPrice), b.High(i - 1), b.Low(i - 1));
    kve::PutPoint(l[0], i, q.p);
    kve::PutPoint(l[1], i, q.r1);
    kve::PutPoint(l[2], i, q.s1);
    kve::PutPoint(l[3], i, q.r2);
    kve::PutPoint(l[4], i, q.s2);
  };
  kve::InBlocks(std::max({start, first, 1}), end, plain, whole, each);
  kve::EndStream(stream);
  return 1;
}

// ---- price envelope

CDOSPriceEnvelope::CDOSPriceEnvelope() {
  m_nPeriod = 20;
  m_nMinLines = 3;
  m_nParamLists = kListMethod;
}

void CDOSPriceEnvelope::CheckParams() {
  if (m_dRate <= 0.0) ResetDouble(*this, "NRate", m_dRate);
  CDOSIndicator::CheckParams();
}

void CDOSPriceEnvelope::LoadBaseParams(int price, int period, int method) {
  m_dRate = 5.0;
  ReadDouble(*this, "NRate", m_dRate);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSPriceEnvelope::Reload() {
  LoadBaseParams(5, 20, 5);
  CalculateAll();
  return 1;
}

int CDOSPriceEnvelope::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *avg = Line(0), *up = Line(1), *dn = Line(2);
  end = std::min({end, static_cast<int>(bars->GetSize()), avg->GetDataSize(), up->GetDataSize(), dn->GetDataSize()});
  const kve::BarValues values(*bars, start - m_nPeriod - 1, end, m_nPrice);
  kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  kve::Average(in, m_nPeriod, m_nMethod == 1 || m_nMethod == 4 ? m_nMethod : 5, avg);
  // A block where every average is present is written in one plain pass
  // over both bands from the average's packed points; a block with a gap,
  // point by point. The band's distance a x rate / 100 serves both bands.
  const double rate = m_dRate;
  const double* average = end > 0 ? avg->m_arrData.Values() : nullptr;
  const uint8_t* present = end > 0 ? avg->m_arrData.Flags() : nullptr;
  kve::InBlocks(
      std::max(start, 0), end, [&](int from, int to) { return kve::AllPresent(present, from, to); },
      [&](int from, int to) {
        double* upper = up->m_arrData.PutRunValues(from, to);
        double* lower = dn->m_arrData.PutRunValues(from, to);
        for (int i = from; i < to; ++i) {
          const double a = average[i], d = a * rate / 100;
          upper[i] = a + d;
          lower[i] = a - d;
        }
      },
      [&](int i) {
        if (!kve::HasPoint(avg, i)) {
          kve::ClearPoint(up, i);
          kve::ClearPoint(dn, i);
          return;
        }
        const double a = kve::PointOf(avg, i), d = a * rate / 100;
        kve::PutPoint(up, i, a + d);
        kve::PutPoint(dn, i, a - d);
      });
  return 1;
}

// ---- Sonar

CDOSSonar::CDOSSonar() {
  m_nPeriod = 12;
  m_nMinLines = 3;
}

void CDOSSonar::CheckParams() {
  if (m_nRegPeriod < m_nMinPeriod) ResetParam("RegPeriod", m_nRegPeriod);
  if (m_nExpPeriod < m_nMinPeriod) ResetParam("ExpPeriod", m_nExpPeriod);
  CDOSIndicator::CheckParams();
}

void CDOSSonar::LoadBaseParams(int price, int period, int method) {
  m_nRegPeriod = 12;
  m_nExpPeriod = 12;
  ReadInt("RegPeriod", m_nRegPeriod);
  ReadInt("ExpPeriod", m_nExpPeriod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSSonar::Reload() {
  LoadBaseParams(5, 12, 5);
  CalculateAll();
  return 1;
}

int CDOSSonar::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *fc = Line(0), *rate = Line(1), *avg = Line(2);
  end = std::min({end, static_cast<int>(bars->GetSize()), fc->GetDataSize(), rate->GetDataSize(), avg->GetDataSize()});
  const int r = m_nRegPeriod, e = m_nExpPeriod;
  const int first0 = m_nFirstValid + r - 1;
  kve::ClearPoints(fc, start, std::min(first0, end));
  if (r >= 1) {
    // The least-squares line through the window, with the abscissas counted
    // from the window's first bar: its x sums are fixed by R, and the sums
    // of the closes run with the bars, the window sum S and T, the sum of
    // k x close over k = 0 .. R-1. A step adds R x the new close to T and
    // takes the new S off. Both are summed afresh every few hundred bars,
    // so that rounding cannot build up over a long history.
    const double n = r, sx = n * (n - 1) / 2, sxx = (n - 1) * n * (2 * n - 1) / 6;
    const double den = n * sxx - sx * sx;
    // Each close is read once from the bars; the window's leaving close and
    // the sums taken afresh read the packed copy.
    const kve::BarValues closes(*bars, std::max(start, first0) - r, end, 5);
    const auto close = [&](int b) { return closes[b]; };
    constexpr int kResum = 256;
    double sy = 0, t = 0;
    int sinceSum = 0;
    for (int i = std::max(start, first0); i < end; ++i, --sinceSum) {
      if (sinceSum <= 0) {
        sy = t = 0;
        for (int k = 0; k < r; ++k) {
          const double y = close(i - r + 1 + k);
          sy += y;
          t += k * y;
        }
        sinceSum = kResum;
      } else {
        const double y = close(i);
        sy += y - close(i - r);
        t += n * y - sy;
      }
      const double slope = kve::IsZero(den) ? 0.0 : (n * t - sx * sy) / den;
      // The line summed over the E bars after i (i is the window's last
      // abscissa, R - 1 from its first), in closed form.
      const double f = slope * e * (n + e) / 2 + e * sy / n;
      kve::PutPoint(fc, i, (f + sy) / (r + e));
    }
  }
  const int first1 = first0 + 1;
  kve::ClearPoints(rate, start, std::min(first1, end));
  for (int i = std::max(start, first1); i < end; ++i) {
    const double prev = kve::PointOf(fc, i - 1), cur = kve::PointOf(fc, i);
    kve::PutOrClearPoint(rate, i, [&](bool& keep) { return kve::HasDivisor(cur, prev, keep) ? 100 * (cur / prev - 1) : 0.0; });
  }
  kve::AverageInput in{kve::Values::OfLine(rate), first1, start, end};
  kve::SimpleAverage(in, m_nPeriod, 5, avg);
  return 1;
}

// ---- parabolic SAR

CDOSPSar::CDOSPSar() { m_nPeriod = 1; }

void CDOSPSar::Clean() {
  CDOSIndicator::Clean();
  m_dStep = 0.02;
  m_dMaxAF = 0.2;
  m_dAF = 0.02;
  m_bStarted = 0;
  m_dInitMove = 0;
  m_bUp = 0;
  m_dEP = m_dSAR = m_dLowPrev = m_dHighPrev = m_dLow = m_dHigh = 0;
  m_bSaved = 0;
  m_saved = State{};
}

void CDOSPSar::CheckParams() {
  if (m_dStep <= 0.0) {
    ResetDouble(*this, "Increment", m_dStep);
    m_dAF = m_dStep;
  }
  if (m_dMaxAF <= 0.0) ResetDouble(*this, "Max-AF", m_dMaxAF);
  CDOSIndicator::CheckParams();
}

void CDOSPSar::LoadBaseParams(int price, int period, int method) {
  m_dStep = 0.02;
  m_dMaxAF = 0.2;
  ReadDouble(*this, "Increment", m_dStep);
  ReadDouble(*this, "Max-AF", m_dMaxAF);
  m_dAF = m_dStep;
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSPSar::Reload() {
  LoadBaseParams(5, 1, 4);
  CalculateAll();
  return 1;
}

void CDOSPSar::PrepareLastBar(int) {
  if (!m_bSaved) return;
  m_dLowPrev = m_saved.lowPrev;
  m_dHighPrev = m_saved.highPrev;
  m_dLow = m_saved.low;
  m_dHigh = m_saved.high;
  m_dEP = m_saved.ep;
  m_dSAR = m_saved.sar;
  m_dAF = m_saved.af;
  m_bUp = m_saved.up;
}

int CDOSPSar::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* sar = Line(0);
  end = std::min({end, static_cast<int>(bars->GetSize()), sar->GetDataSize()});
  const int f = m_nFirstValid, first = f + 1;
  if (first >= end) {
    kve::ClearPoints(sar, start, end);
    return 1;
  }
  const kve::BarColumns columns(*bars);
  const auto H = [&](int b) { return columns.High(b); };
  const auto L = [&](int b) { return columns.Low(b); };
  if (!m_bStarted) {
    const double up = H(f + 1) - H(f), down = L(f) - L(f + 1);
    m_dInitMove = up < down ? down : 0.0;
    m_bUp = m_dInitMove <= 0.0 ? 1 : 0;
    m_bStarted = 1;
  }
  kve::ClearPoints(sar, start, first);
  const int from = std::max(start, first);
  if (from >= end) return 1;
  // The state in locals through the pass (the members are written back at
  // its end), the bars as plain columns: bars [from - 1, end) lie inside
  // them, from being at least 1 and end at most the bars.
  const double *hv = columns.Column(PRICE_HIGH), *lv = columns.Column(PRICE_LOW);
  double lowPrev = m_dLowPrev, highPrev = m_dHighPrev, low = m_dLow, high = m_dHigh, ep = m_dEP, stop = m_dSAR;
  double af = m_dAF;
  int up = m_bUp;
  const double step = m_dStep, most = m_dMaxAF;
  // Each bar's point is the stop as it stands (after a turn, the turned
  // one); then the stop moves for the next bar. The points are written
  // through the line's packed values (indexed by bar) in one plain loop,
  // the state in registers (no lambda takes it, so none needs its address).
  double* out = sar->m_arrData.PutRunValues(from, end);
  const auto save = [&]() __attribute__((always_inline)) {
    m_saved = {lowPrev, highPrev, low, high, ep, stop, af, up};
    m_bSaved = 1;
  };
  const auto next = [&](int a) __attribute__((always_inline)) {
    highPrev = high;
    high = hv[a];
    lowPrev = low;
    low = lv[a];
  };
  const auto turn = [&](int a) __attribute__((always_inline)) {
    double shown = 0;
    if (up) {
      if (stop >= low) {
        up = 0;
        stop = std::max({ep, highPrev, high});
        shown = stop;
        af = step;
        ep = low;
        stop = std::max({stop + af * (ep - stop), highPrev, high});
      } else {
        shown = stop;
        if (ep < high) {
          ep = high;
          af = std::min(af + step, most);
        }
        stop = std::min({stop + (ep - stop) * af, lowPrev, low});
      }
    } else {
      if (stop <= high) {
        up = 1;
        stop = std::min({ep, lowPrev, low});
        shown = stop;
        af = step;
        ep = high;
        stop = std::min({stop + af * (ep - stop), lowPrev, low});
      } else {
        shown = stop;
        if (ep > low) {
          ep = low;
          af = std::min(af + step, most);
        }
        stop = std::max({stop + (ep - stop) * af, highPrev, high});
      }
    }
    out[a] = shown;
  };
  int a = from;
  if (a == first) {
    // The first bar: the trend's first extreme and stop from the first two
    // bars; the state it starts from is kept for a refresh.
    if (up) {
      ep = hv[a];
      stop = lv[a - 1];
    } else {
      ep = lv[a];
      stop = hv[a - 1];
    }
    highPrev = high = hv[a];
    lowPrev = low = lv[a];
    save();
    turn(a++);
  }
  for (; a < end - 1; ++a) {
    next(a);
    turn(a);
  }
  if (a == end - 1) {
    // The state before the last bar, for a refresh that computes it again.
    save();
    next(a);
    turn(a);
  }
  m_dLowPrev = lowPrev;
  m_dHighPrev = highPrev;
  m_dLow = low;
  m_dHigh = high;
  m_dEP = ep;
  m_dSAR = stop;
  m_dAF = af;
  m_bUp = up;
  return 1;
}

// ---- zigzag

CDOSZigZag::CDOSZigZag() = default;

void CDOSZigZag::Clean() {
  CDOSIndicator::Clean();
  m_nPivot = m_nDir = m_bSaved = m_nSavedDir = m_nSavedPivot = m_nSavedPivotFlag = 0;
  m_nOpenEnd = -1;
}

void CDOSZigZag::CheckParams() {
  if (m_dMinPercent <= 0.0) ResetDouble(*this, "MinimumPercent", m_dMinPercent);
  CDOSIndicator::CheckParams();
}

void CDOSZigZag::LoadBaseParams(int price, int period, int method) {
  m_dMinPercent = 10.0;
  ReadDouble(*this, "MinimumPercent", m_dMinPercent);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSZigZag::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

void CDOSZigZag::Save(CDOPlotLine* line) {
  m_nSavedPivot = m_nPivot;
  m_nSavedDir = m_nDir;
  m_nSavedPivotFlag = m_nPivot < line->GetDataSize() ? kve::PointAt(line, m_nPivot).nFlag : 0;
  m_bSaved = 1;
}

void CDOSZigZag::PrepareLastBar(int) {
  if (!m_bSaved) return;
  m_nPivot = m_nSavedPivot;
  m_nDir = m_nSavedDir;
  if (LineCount() > 0) {
    CDOPlotLine* line = Line(0);
    if (m_nPivot < line->GetDataSize()) kve::PointAt(line, m_nPivot).nFlag = m_nSavedPivotFlag;
  }
}

int CDOSZigZag::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  if (full) {
    // A full computation starts the legs again over a fresh line.
    const int size = Line(0)->GetDataSize();
    Clean();
    SetSize(std::max(size, end));
  }
  CDOPlotLine* line = Line(0);
  end = std::min({end, static_cast<int>(bars->GetSize()), line->GetDataSize()});
  // The previous open end is no vertex once later bars follow it.
  if (m_nOpenEnd >= 0 && m_nOpenEnd < start && m_nOpenEnd != m_nFirstValid &&
      m_nOpenEnd < line->GetDataSize())
    kve::PointAt(line, m_nOpenEnd).nFlag = 2;
  kve::ClearPoints(line, start, std::min(m_nFirstValid, end));
  const int from = std::max(start, m_nFirstValid);
  if (from >= end) return 1;
  // A pivot carried from before must be a point of the line (the array
  // error otherwise, as reading it would be).
  if (from != m_nFirstValid && static_cast<unsigned>(m_nPivot) >= static_cast<unsigned>(line->GetDataSize()))
    AfxThrowInvalidArgException();
  // Every point's value is its close, written in one plain pass first; the
  // walk then sets each point's flag and reads the pivots' values through
  // the line's packed arrays (a pivot is at most the bar walked).
  const kve::BarColumns columns(*bars);
  const double* close = columns.Column(PRICE_CLOSE);
  kve::PutPoints(line, from, end, [close](int i) { return close[i]; });
  const double* value = line->m_arrData.Values();
  uint8_t* flag = line->m_arrData.Flags();
  for (int i = from; i < end; ++i) {
    const double c = value[i];
    if (i == m_nFirstValid) {
      m_nPivot = i;
      flag[i] = 1;
      Save(line);
      if (i == end - 1) m_nOpenEnd = i;
      continue;
    }
    if (i == end - 1) Save(line);
    flag[i] = 2;
    const double o = value[m_nPivot];
    const bool confirms = !kve::IsZero(o) && std::fabs(c - o) / o * 100 >= m_dMinPercent;
    if (m_nDir == -1) {
      if (c <= o) {
        m_nPivot = i;
      } else if (confirms) {
        flag[m_nPivot] = 1;
        m_nDir = 1;
        m_nPivot = i;
      }
    } else if (m_nDir == 0) {
      m_nDir = c < o ? -1 : 1;
      m_nPivot = i;
    } else {
      if (c >= o) {
        m_nPivot = i;
      } else if (confirms) {
        flag[m_nPivot] = 1;
        m_nDir = -1;
        m_nPivot = i;
      }
    }
    if (i == end - 1) {
      flag[i] = 1;
      m_nOpenEnd = i;
    }
  }
  return 1;
}

// ---- Ichimoku

CDOS1MokCen::CDOS1MokCen() { m_nMinLines = 6; }

void CDOS1MokCen::CheckParams() {
  if (m_nPeriod1 < m_nMinPeriod) ResetParam("Period1", m_nPeriod1);
  if (m_nPeriod2 < m_nMinPeriod) ResetParam("Period2", m_nPeriod2);
  if (m_nPeriod3 < m_nMinPeriod) ResetParam("Period3", m_nPeriod3);
  CDOSIndicator::CheckParams();
}

void CDOS1MokCen::CheckPeriod() {
  m_nPeriod1 = std::max(m_nPeriod1, m_nMinPeriod);
  m_nPeriod2 = std::max(m_nPeriod2, m_nMinPeriod);
  m_nPeriod3 = std::max(m_nPeriod3, m_nMinPeriod);
  CDOSIndicator::CheckPeriod();
}

void CDOS1MokCen::LoadBaseParams(int price, int period, int method) {
  m_nPeriod1 = 9;
  m_nPeriod2 = 26;
  m_nPeriod3 = 52;
  ReadInt("Period1", m_nPeriod1);
  ReadInt("Period2", m_nPeriod2);
  ReadInt("Period3", m_nPeriod3);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOS1MokCen::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOS1MokCen::MidLine(CDOPlotLine* line, int p, int start, int end, const kve::BarColumns& bars) {
  const int first = m_nFirstValid + p - 1;
  kve::ClearPoints(line, start, std::min(first, end));
  // The window's highest high and lowest low of the bars with data (not
  // placeholders), the latest of equal ones; a window without such a bar
  // gives (-DBL_MAX + DBL_MAX) / 2.
  const int from = std::max(start, first);
  if (from < end) {
    // The bars before the run enter the window first: a bar the columns do
    // not hold throws there, before any point of the run is marked present.
    // Then every point of [from, end) is written, in one pass over the
    // window: one walk serves both, each bar entering the window and then
    // put(b) called with it.
    kve::WindowExtremes window(bars, p);
    const auto walk = [&](int b0, int b1, auto put) {
      for (int b = b0; b < b1; ++b) {
        window.Add(b);
        put(b);
      }
    };
    walk(from - p + 1, from, [](int) {});
    double* mid = line->m_arrData.PutRunValues(from, end);
    walk(from, end, [&](int b) {
      double h = -DBL_MAX, l = DBL_MAX;
      window.HighLow(b, h, l);
      mid[b] = (h + l) * 0.5;
    });
  }
  kve::ClearPoints(line, end, line->GetDataSize());
  return first;
}

int CDOS1MokCen::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* l[6] = {Line(0), Line(1), Line(2), Line(3), Line(4), Line(5)};
  end = std::min(end, static_cast<int>(bars->GetSize()));
  for (CDOPlotLine* line : l) end = std::min(end, line->GetDataSize());
  kve::ClearPoints(l[3], start, std::min(m_nFirstValid, end));
  const kve::BarColumns columns(*bars);
  if (const int from = std::max(start, m_nFirstValid); from < end) {
    const double* close = columns.Column(PRICE_CLOSE);
    kve::PutPoints(l[3], from, end, [&](int i) { return close[i]; });
  }
  const int f2 = MidLine(l[2], m_nPeriod3, start, end, columns);
  const int f0 = MidLine(l[0], m_nPeriod1, start, end, columns);
  const int f1 = MidLine(l[1], m_nPeriod2, start, end, columns);
  // The leading spans to the lines' ends, empty where a line they come from
  // is not present.
  const auto span = [&](CDOPlotLine* out, int from, CDOPlotLine* a, CDOPlotLine* b, auto value) {
    kve::CombinePoints(a, b, out, std::max(from, 0), out->GetDataSize(), value, [&](int i) { kve::ClearPoint(out, i); });
  };
  kve::ClearPoints(l[5], start, f2);
  span(l[5], std::max(start, f2), l[2], l[2], [](double x, double) { return x; });
  const int first4 = std::max(f0, f1);
  kve::ClearPoints(l[4], start, first4);
  span(l[4], std::max(start, first4), l[0], l[1], [](double x, double y) { return (x + y) * 0.5; });
  // Without a cloud object the lines are drawn and no cloud.
  auto* cloud = m_arrPlot[1].IsEmpty() ? nullptr : dynamic_cast<CDOSimpleBar*>(m_arrPlot[1][0]);
  if (!cloud) return 1;
  const int firstC = std::max(f2, first4);
  const int cloudEnd = std::min(end, cloud->GetDataSize());
  for (int i = std::max(start, 0); i < cloudEnd; ++i) {
    _ST_DODSB& p = cloud->m_arrData[i];
    if (i >= firstC && kve::HasPoint(l[4], i) && kve::HasPoint(l[5], i))
      p = {1, kve::PointOf(l[4], i), kve::PointOf(l[5], i)};
    else p = {0, 0.0, 0.0};
  }
  return 1;
}
