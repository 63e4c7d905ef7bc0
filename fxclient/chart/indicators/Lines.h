#pragma once
// Arithmetic over result lines that several indicator families share: one
// line averaged into another, and the highest and lowest of a sliding
// window of bars.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Plot.h"
#include "PriceBar.h"
#include "Series.h"
#include "Calc.h"
#include "Indicator.h"

namespace kve {

// The first bar of an average of period p by method over a line whose
// first value is at bar f: exponential averages start one bar later.
inline int AverageStart(int f, int p, int method) { return method == 4 ? f + p : f + p - 1; }

// Averages the values of `src` (first value at bar f) into `dst` over
// [start, end) with period p: method 1 weighted, 4 exponential, any other
// simple. Points of `dst` before its first bar are empty; returns that bar.
int AverageLine(CDOPlotLine* src, int f, CDOPlotLine* dst, int p, int method, int start, int end);

// A line's point i, checked once against the line's size (an index
// outside it is the array error every operation reports).
// The whole point: its record, or a reference to it for writing.
inline _ST_DODPL PointAt(const CDOPlotLine* line, int i) { return line->m_arrData.GetAt(i); }
inline PlotPoints::Ref PointAt(CDOPlotLine* line, int i) { return line->m_arrData.ElementAt(i); }
// Its flag and value, read and written where the line keeps them.
inline bool HasPoint(const CDOPlotLine* line, int i) { return line->m_arrData.Has(i); }
inline double PointOf(const CDOPlotLine* line, int i) { return line->m_arrData.Value(i); }
inline void PutPoint(CDOPlotLine* line, int i, double v) { line->m_arrData.Put(i, v); }
// PutPoint(line, i, value(i)) for i in [from, to), in one plain pass; value
// must not touch this line.
template <class F>
inline void PutPoints(CDOPlotLine* line, int from, int to, F&& value) {
  line->m_arrData.PutRun(from, to, [&](INT_PTR i) { return value(static_cast<int>(i)); });
}
// SetPointOnly(line, i, value(i)) for i in [from, to), as PutPoints.
template <class F>
inline void SetPoints(CDOPlotLine* line, int from, int to, F&& value) {
  line->m_arrData.SetRun(from, to, [&](INT_PTR i) { return value(static_cast<int>(i)); });
}
// v when c holds, else 0.0, chosen by a mask rather than a branch (for
// choices a random walk makes unforeseeable bar by bar).
inline double OrZero(bool c, double v) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & (0 - static_cast<uint64_t>(c)));
}
// Points [from, to) in one plain pass: value(i, keep) gives point i's
// value, or clears `keep` for a point that is to be empty instead (emptied
// after the pass; as rare as a divisor of zero). The line ends as if each
// point had been put or emptied in turn.
template <class F>
inline void PutOrClearPoints(CDOPlotLine* line, int from, int to, F&& value) {
  std::vector<int> empty;
  PutPoints(line, from, to, [&](int i) {
    bool keep = true;
    const double v = value(i, keep);
    if (!keep) empty.push_back(i);
    return v;
  });
  for (int i : empty) line->m_arrData.Clear(i);
}
// No value of [from, to) is zero by the test zero(value), the zero rule by
// default: a pass with no branch on a value, which the compiler keeps
// straight.
template <class Zero>
inline bool NoneZero(const double* values, int from, int to, Zero&& zero) {
  bool none = true;
  for (int i = from; i < to; ++i) none &= !zero(values[i]);
  return none;
}
inline bool NoneZero(const double* values, int from, int to) {
  return NoneZero(values, from, to, [](double x) { return IsZero(x); });
}
// Every point [from, to) of a line's packed flags is present.
inline bool AllPresent(const uint8_t* flags, int from, int to) { return AllHave(flags, from, to, uint8_t{1}); }
// Stores of a pass that writes a line longer than the cache (a reload of
// a long history) may go past the cache: they then do not first read the
// memory they overwrite. A shorter run stays in the cache for its drawing.
// A pass that streams ends with EndStream.
constexpr int kStreamBars = 1 << 16;
using Pair = double __attribute__((vector_size(16)));
inline void Store(double* at, double x, bool stream) {
#if defined(__SSE2__) && defined(__x86_64__)
  if (stream) {
    __builtin_ia32_movnti64(reinterpret_cast<long long*>(at), std::bit_cast<long long>(x));
    return;
  }
#endif
  (void)stream;
  *at = x;
}
// A pair to a 16-byte aligned place.
inline void Store(double* at, Pair x, bool stream) {
#if defined(__SSE2__)
  if (stream) {
    __builtin_ia32_movntpd(at, x);
    return;
  }
#endif
  (void)stream;
  *reinterpret_cast<Pair*>(at) = x;
}
// The streamed stores ordered before what follows them.
inline void EndStream(bool stream) {
#if defined(__SSE2__)
  if (stream) __builtin_ia32_sfence();
#else
  (void)stream;
#endif
}
// A pass over bars [from, end) in blocks of kBlock bars: a block for which
// plain(from, to) holds is written by whole(from, to), one plain pass per
// line with no test per bar; any other block bar by bar through each(i).
// A block is short enough that what its passes read stays in the cache.
constexpr int kBlock = 1024;
template <class Plain, class Whole, class Each>
inline void InBlocks(int from, int end, Plain&& plain, Whole&& whole, Each&& each) {
  for (; from < end; from += kBlock) {
    const int to = std::min(end, from + kBlock);
    if (plain(from, to)) {
      whole(from, to);
      continue;
    }
    for (int i = from; i < to; ++i) each(i);
  }
}
// Point i of `out` over [from, end): A - B where both are present, else
// its valid bit cleared.
void DiffPoints(CDOPlotLine* a, CDOPlotLine* b, CDOPlotLine* out, int from, int end);
// Point i of out for i in [from, end) is value(a's point, b's point) where
// both are present, else onGap(i) is called. A block where both are present
// (and inside both lines) is written in one plain pass from their packed
// points; a block with a gap, point by point.
template <class Value, class Gap>
inline void CombinePoints(CDOPlotLine* a, CDOPlotLine* b, CDOPlotLine* out, int from, int end, Value&& value, Gap&& onGap) {
  if (from >= end) return;
  const int known = std::min(a->GetDataSize(), b->GetDataSize());
  const double *x = a->m_arrData.Values(), *y = b->m_arrData.Values();
  const uint8_t *xHas = a->m_arrData.Flags(), *yHas = b->m_arrData.Flags();
  InBlocks(
      from, end,
      [&](int f, int t) { return t <= known && AllPresent(xHas, f, t) && (a == b || AllPresent(yHas, f, t)); },
      [&](int f, int t) { PutPoints(out, f, t, [&](int i) { return value(x[i], y[i]); }); },
      [&](int i) {
        if (HasPoint(a, i) && HasPoint(b, i)) PutPoint(out, i, value(PointOf(a, i), PointOf(b, i)));
        else onGap(i);
      });
}
// Valid with the value and no other flag bit.
inline void SetPointOnly(CDOPlotLine* line, int i, double v) { line->m_arrData.Set(i, v); }
inline void ClearPoint(CDOPlotLine* line, int i) { line->m_arrData.Clear(i); }
// The rule of a ratio num / den, however its caller scales the quotient:
// true where den is not zero; where it is, false, and the point is a
// present 0 when num is zero too or empty (keep cleared) when it is not.
inline bool HasDivisor(double num, double den, bool& keep) {
  if (!IsZero(den)) return true;
  keep = IsZero(num);
  return false;
}
// Point i alone as PutOrClearPoints writes a run: value(keep) gives its
// value, or clears `keep` for a point that is to be empty instead.
template <class F>
inline void PutOrClearPoint(CDOPlotLine* line, int i, F&& value) {
  bool keep = true;
  const double v = value(keep);
  if (keep) PutPoint(line, i, v);
  else ClearPoint(line, i);
}
// The value of point i - 1 of a line that a pass writes in order: what the
// pass wrote there, kept in a register, or the line's own point where the
// pass starts. A running line (a total, an exponential average) then costs
// no read back of the point just written at each bar.
class Carry {
 public:
  explicit Carry(const CDOPlotLine* line) : m_line(line) {}
  double Before(int i) const { return i == m_nNext ? m_dLast : PointOf(m_line, i - 1); }
  // Point i's value as written; returns it.
  double Keep(int i, double v) {
    m_nNext = i + 1;
    m_dLast = v;
    return v;
  }

 private:
  const CDOPlotLine* m_line;
  int m_nNext = -1;
  double m_dLast = 0;
};

// The end of a computation: no further than the bars and every line.
inline int ClipEnd(int end, const PriceBars& bars, std::initializer_list<CDOPlotLine*> lines) {
  end = std::min(end, static_cast<int>(bars.GetSize()));
  for (CDOPlotLine* l : lines) end = std::min(end, l->GetDataSize());
  return end;
}

// Empties [from, to) clipped to the line.
void ClearPoints(CDOPlotLine* line, int from, int to);

// A window sum in the engine's two steps: the first bar of a computation
// sums its whole window (CalcSum's first form), every later bar adds the
// newest value and drops the oldest (its running form), so a bar costs the
// same for any period. v(b) is the value of bar b.
class RunningSum {
 public:
  template <class Value>
  double At(int i, int period, Value v) {
    if (!m_bStarted) {
      m_bStarted = true;
      const Start first = First(i, period, v, m_dSum);
      m_dSum = first.sum;
      return first.result;
    }
    m_dSum += v(i);
    // CalcSum's running form written out (no call per bar): the sum as it
    // stands, then the leaving value taken off.
    const double result = m_dSum;
    m_dSum -= v(i - period + 1);
    return result;
  }


 private:
  // The first bar, out of the pass: neither the object nor its sum has its
  // address taken, so a pass keeps the sum in a register.
  struct Start {
    double result, sum;
  };
  template <class Value>
  [[gnu::noinline]] static Start First(int i, int period, Value& v, double sum) {
    KVEWindow window;
    for (int k = i - period + 1; k <= i; ++k) window.Add(v(k));
    const double result = CalcSum(&window, &sum, 1);
    return {result, sum};
  }

  bool m_bStarted = false;
  double m_dSum = 0;
};

// A weighted window average (weights 1..p, newest heaviest) in the same
// two steps: a running weighted sum adds p x the newest value and takes the
// plain window sum off.
class RunningWeighted {
 public:
  template <class Value>
  double At(int i, int period, Value v) {
    if (!m_bStarted) {
      m_bStarted = true;
      for (int k = 1; k <= period; ++k) {
        const double x = v(i - period + k);
        m_dWeighted += k * x;
        m_dPlain += x;
      }
    } else {
      const double x = v(i);
      m_dWeighted += period * x - m_dPlain;
      m_dPlain += x - v(i - period);
    }
    return m_dWeighted / (period * (period + 1.0) / 2);
  }

 private:
  bool m_bStarted = false;
  double m_dWeighted = 0, m_dPlain = 0;
};

// The highest high and lowest low of the last p bars that hold data (not
// placeholders), through monotonic queues of bar indices, so a scan costs
// the same for any period. Of equal highs (lows) the latest is kept, or
// the earliest with `earliest`; with `everyBar` the bars count as stored,
// with data or not.
class WindowExtremes {
 public:
  WindowExtremes(const PriceBars& bars, int period, bool earliest = false, bool everyBar = false)
      : WindowExtremes(BarColumns(bars), period, earliest, everyBar) {}
  WindowExtremes(const BarColumns& bars, int period, bool earliest = false, bool everyBar = false);
  // Takes bar b in; bars must come in ascending order.
  void Add(int b) {
    if (!m_bEveryBar && (m_pFlags[Checked(b)] & (PB_DATA | PB_PLACEHOLDER)) != PB_DATA) return;
    // A full queue first drops the bars that have left the window.
    if (m_nHiTail - m_nHiHead > m_nMask || m_nLoTail - m_nLoHead > m_nMask) Leave(b);
    const double h = High(b), l = Low(b);
    const auto higher = [&](double older) { return m_bEarliest ? older < h : older <= h; };
    const auto lower = [&](double older) { return m_bEarliest ? older > l : older >= l; };
    while (m_nHiTail > m_nHiHead && higher(High(m_hi[(m_nHiTail - 1) & m_nMask]))) --m_nHiTail;
    m_hi[m_nHiTail++ & m_nMask] = b;
    while (m_nLoTail > m_nLoHead && lower(Low(m_lo[(m_nLoTail - 1) & m_nMask]))) --m_nLoTail;
    m_lo[m_nLoTail++ & m_nMask] = b;
  }
  // The window ending at bar b (the last added): false when no bar of it
  // holds data.
  bool HighLow(int b, double& high, double& low, int* highBar = nullptr, int* lowBar = nullptr) {
    Leave(b);
    if (m_nHiHead == m_nHiTail) return false;
    const int hb = m_hi[m_nHiHead & m_nMask], lb = m_lo[m_nLoHead & m_nMask];
    high = High(hb);
    low = Low(lb);
    if (highBar) *highBar = hb;
    if (lowBar) *lowBar = lb;
    return true;
  }

 private:
  double High(int b) const { return m_pHigh[Checked(b)]; }
  double Low(int b) const { return m_pLow[Checked(b)]; }
  int Checked(int b) const {
    if (static_cast<unsigned>(b) >= static_cast<unsigned>(m_nCount)) AfxThrowInvalidArgException();
    return b;
  }
  // Drops the queues' fronts that lie before the window ending at bar b.
  void Leave(int b) {
    while (m_nHiHead < m_nHiTail && m_hi[m_nHiHead & m_nMask] <= b - m_nPeriod) ++m_nHiHead;
    while (m_nLoHead < m_nLoTail && m_lo[m_nLoHead & m_nMask] <= b - m_nPeriod) ++m_nLoHead;
  }

  const double *m_pHigh, *m_pLow;
  const uint32_t* m_pFlags;
  int m_nCount;
  int m_nPeriod;
  bool m_bEarliest, m_bEveryBar;
  // The queues of bar indices, in rings of a power of two above the most
  // bars a window holds (after its passed fronts are dropped, a queue holds
  // the bars of one window and the one added): positions count on, a
  // position's slot is position & mask.
  std::vector<int> m_hi, m_lo;
  size_t m_nMask = 0;
  size_t m_nHiHead = 0, m_nHiTail = 0, m_nLoHead = 0, m_nLoTail = 0;
};

// The highest of `high` and the lowest of `low` over the p values ending
// at each index of [from, end), every index counted (from - p + 1 at least
// 0): block(f, to, hh, ll) takes those of [f, to) a block at a time,
// hh[t - f] and ll[t - f]. A block's extremes come from runs of p values
// laid from its first window's first value: each run's running highest
// (lowest) from its start and from its end; the window ending at t spans
// the end of one run and the start of the next, so its extreme is the
// larger (smaller) of the two. Three comparisons a value and extreme,
// whatever the period and the values, with no branch on a value.
template <class Block>
void WindowRuns(const double* high, const double* low, int p, int from, int end, Block&& block) {
  if (from >= end || p < 1) return;
  // A block several times the period, so the runs before its first window
  // cost little against its bars.
  const int length = std::max(kBlock, 4 * p);
  std::vector<double> hh(static_cast<size_t>(length)), ll(hh.size());
  std::vector<double> upH(static_cast<size_t>(length + p)), upL(upH.size()), downH(upH.size()), downL(upH.size());
  double *preH = upH.data(), *preL = upL.data(), *sufH = downH.data(), *sufL = downL.data();
  for (int f = from; f < end; f += length) {
    const int to = std::min(end, f + length), base = f - p + 1, count = to - base;
    const double *h = high + base, *l = low + base;
    for (int s0 = 0; s0 < count; s0 += p) {
      const int s1 = std::min(count, s0 + p);
      double mh = h[s0], ml = l[s0];
      preH[s0] = mh, preL[s0] = ml;
      for (int j = s0 + 1; j < s1; ++j) {
        mh = std::max(mh, h[j]), ml = std::min(ml, l[j]);
        preH[j] = mh, preL[j] = ml;
      }
      mh = h[s1 - 1], ml = l[s1 - 1];
      sufH[s1 - 1] = mh, sufL[s1 - 1] = ml;
      for (int j = s1 - 2; j >= s0; --j) {
        mh = std::max(mh, h[j]), ml = std::min(ml, l[j]);
        sufH[j] = mh, sufL[j] = ml;
      }
    }
    for (int t = f; t < to; ++t) {
      const int last = t - base, first = t - f;
      hh[static_cast<size_t>(first)] = std::max(sufH[first], preH[last]);
      ll[static_cast<size_t>(first)] = std::min(sufL[first], preL[last]);
    }
    block(f, to, hh.data(), ll.data());
  }
}

// Reads a double parameter (its default when it has no value); false when
// the parameter is missing.
bool ReadDoubleParam(CDOSeries& series, const char* name, double& value);
// Resets a parameter to its default text and reads it again.
void ResetDoubleParam(CDOSeries& series, const char* name, double& value);

// A parameter that must be a positive number (a divisor, a limit): a value
// that is not is reset to the parameter's default and read again; a default
// that is not either leaves the fallback.
void CheckPositiveDouble(CDOSeries& series, const char* name, double& value, double fallback);

// True for a bar that holds data and is not a placeholder.
inline bool Usable(const _ST_DODPB& bar) { return (bar.dwFlag & PB_DATA) && !(bar.dwFlag & PB_PLACEHOLDER); }

}  // namespace kve
