#pragma once
// Shared pieces of the technical-analysis routines.
#include <cmath>
#include <cstddef>
#include <vector>

#include "../model/LargePages.h"
#include "OHLCData.h"
#include "QN2Func.h"

namespace QN2 {
namespace QN2Func {

// Marker values of the peak and trough functions.
constexpr double kNoMark = -1e38;
constexpr double kHighMark = 1e38;

// A value counts only when it lies strictly between -1e38 and 1e38.
inline bool IsValid(double v) { return v > -1e38 && v < 1e38; }

inline int Size(const Series& v) { return static_cast<int>(v.size()); }

// Sizes an output to n elements: present elements keep their values. A
// long line is kept in large pages (see LargePages.h).
inline void SizeTo(Series& out, int n, double fill = 0.0) {
  ResizeInLargePages(out, n > 0 ? static_cast<size_t>(n) : 0, fill);
}

// Grows an output to at least n elements, keeping a longer one whole.
inline void GrowTo(Series& out, int n) {
  if (n > Size(out)) ResizeInLargePages(out, static_cast<size_t>(n), 0.0);
}

// The price vectors of a series, read once per calculation.
struct Bars {
  explicit Bars(const OHLCData& s)
      : close(s.PriceVec(CLOSE)),
        open(s.PriceVec(OPEN)),
        high(s.PriceVec(HIGH)),
        low(s.PriceVec(LOW)),
        volume(s.PriceVec(VOL)),
        length(s.GetLength()) {}
  const Series& close;
  const Series& open;
  const Series& high;
  const Series& low;
  const Series& volume;
  int length;
};

// A sum with its rounding error carried beside it (double-double): sums
// moved over millions of values keep the rounding of a single addition,
// and a difference of two large ones cancels without losing its digits.
struct Wide {
  double hi = 0;
  double lo = 0;
};

inline void AddTo(Wide& acc, double x) {
  const double s = acc.hi + x;
  const double back = s - acc.hi;
  acc.lo += (acc.hi - (s - back)) + (x - back);
  acc.hi = s;
}

inline void AddTo(Wide& acc, const Wide& x) {
  AddTo(acc, x.hi);
  acc.lo += x.lo;
}

// Folds the error into the value as far as it goes, so that the error
// stays within a unit of the value and later additions round by units
// squared of the sum's magnitude.
inline void Normalize(Wide& acc) {
  const double s = acc.hi + acc.lo;
  acc.lo -= s - acc.hi;
  acc.hi = s;
}

// The factors Product takes exactly: below 1e150 in magnitude, so that
// neither the product nor the halves of a split factor overflow (and so
// finite).
inline bool ProductFits(double x) { return std::fabs(x) < 1e150; }

// a * b exactly, as a value and its rounding error, where both factors
// fit (ProductFits). Without a fused multiply-add instruction (std::fma would be a
// library call) each factor is split into halves of 26 bits whose
// products are exact.
inline Wide Product(double a, double b) {
  const double ab = a * b;
#if defined(__FMA__)
  return {ab, std::fma(a, b, -ab)};
#else
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a;
  const double aHigh = ca - (ca - a);
  const double aLow = a - aHigh;
  const double cb = kSplit * b;
  const double bHigh = cb - (cb - b);
  const double bLow = b - bHigh;
  return {ab, ((aHigh * bHigh - ab) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
#endif
}

// a * b exactly where a is a whole number of bars or half of one, below
// 2^25: a needs no splitting, only b does (with a fused multiply-add the
// same as Product).
inline Wide ProductBySmall(double a, double b) {
#if defined(__FMA__)
  return Product(a, b);
#else
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ab = a * b;
  const double cb = kSplit * b;
  const double bHigh = cb - (cb - b);
  const double bLow = b - bHigh;
  return {ab, (a * bHigh - ab) + a * bLow};
#endif
}

// a times a double-double: the high part's product exactly, the low
// part's rounded.
inline Wide Product(double a, const Wide& b) {
  Wide p = Product(a, b.hi);
  p.lo += a * b.lo;
  return p;
}

inline Wide Negated(const Wide& w) { return {-w.hi, -w.lo}; }

// w times s, exactly where s is a power of two.
inline Wide Scaled(const Wide& w, double s) { return {s * w.hi, s * w.lo}; }

// The weights of an exponential average of a period: the new value's and
// the average's before it.
//
// Each step hangs on the one before it (a multiply and an add), which sets
// the pace of a long series. Steps over two values at once take the second
// average straight from the average before the pair, so that the chain
// moves two bars a step: the first of the pair as Step rounds it, the
// second as k x1 + k keep x0 + keep^2 before (the same value in exact
// arithmetic; the rounding apart from two Steps dies away with the
// average's memory, a few units of the last place times the period).
struct EmaWeights {
  explicit EmaWeights(int period) : k(2.0 / (period + 1)), keep(1 - k), kKeep(k * keep), keep2(keep * keep) {}
  // The average after value x, from the one before.
  double Step(double x, double before) const { return k * x + keep * before; }
  // The average after x1, from the one before x0 (the one after x0 is
  // Step(x0, before)).
  double SecondStep(double x0, double x1, double before) const { return (k * x1 + kKeep * x0) + keep2 * before; }
  double k;
  double keep;
  double kKeep;
  double keep2;
};

// dst[i] = the exponential average of src from dst[from - 1] on, for
// every i in [from, to), two bars a step (EmaWeights). src may be dst:
// each pair is read before it is written.
inline void EmaRun(const EmaWeights& w, const double* src, double* dst, int from, int to) {
  double before = dst[from - 1];
  int i = from;
  for (; i + 1 < to; i += 2) {
    const double x0 = src[i], x1 = src[i + 1];
    dst[i] = w.Step(x0, before);
    dst[i + 1] = before = w.SecondStep(x0, x1, before);
  }
  if (i < to) dst[i] = w.Step(src[i], before);
}

// The simple moving average of a period, as SMA takes it: the first
// window's sum over the period (0.0 where a value is missing), then each
// bar the value come in less the one gone, over the period. The first
// window may begin at `from` in `in`.
inline double SmaStart(const Series& in, int period, int from = 0) {
  const double s = RangeSum(in, from, from + period - 1);
  return IsValid(s) ? s / period : 0.0;
}
// The average's move at a bar: x come in, gone left the window.
inline double SmaMove(double x, double gone, int period) { return (x - gone) / period; }
// The average after x came in and gone left, from the one before.
inline double SmaStep(double before, double x, double gone, int period) {
  return before + SmaMove(x, gone, period);
}

// md[i] = the mean of |v[k] - centre[i]| over the window of p values
// ending at bar i, for every i >= p - 1; other bars keep their values.
// Time per bar grows with log p only.
void WindowMeanDeviation(const Series& v, const Series& centre, int p, Series& md);

// True for the intraday periods the day helpers work on.
inline bool IsMinuteOrSecond(const OHLCData& s) {
  return s.GetPeriodType() == Minute || s.GetPeriodType() == Second;
}

}  // namespace QN2Func
}  // namespace QN2
