#pragma once
// Choices between two values made without a branch. A calculator whose
// choice hangs on the prices (is this bar's rise larger than its fall, is
// this high above the window's highest) mispredicts about every other bar
// on real data when the compiler makes the choice a jump; these keep it in
// the floating-point unit. Each gives exactly what the expression in its
// comment gives, NaN and signed zeros included.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QN2 {
namespace QN2Func {

#if defined(__SSE2__)

// a > b ? a : b
inline double Larger(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }

// a < b ? a : b
inline double Smaller(double a, double b) { return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b))); }

// a > b ? a : +0.0
inline double IfGreater(double a, double b) {
  const __m128d x = _mm_set_sd(a);
  return _mm_cvtsd_f64(_mm_and_pd(_mm_cmpgt_sd(x, _mm_set_sd(b)), x));
}

// Two doubles worked on side by side. Each lane is rounded as a double of
// its own (IEEE per lane), so a lane's bits are those of the same scalar
// expression; two independent divisions then take one divider slot.
struct Lanes {
  __m128d v;
  static Lanes Of(double first, double second) { return {_mm_set_pd(second, first)}; }
  static Lanes Both(double x) { return {_mm_set1_pd(x)}; }
  double First() const { return _mm_cvtsd_f64(v); }
  double Second() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_pd(a.v, b.v)}; }
inline Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Lanes operator/(Lanes a, Lanes b) { return {_mm_div_pd(a.v, b.v)}; }

// Per lane: b == 0.0 ? +0.0 : a / b
inline Lanes QuotientOrZero(Lanes a, Lanes b) {
  return {_mm_andnot_pd(_mm_cmpeq_pd(b.v, _mm_setzero_pd()), _mm_div_pd(a.v, b.v))};
}

#else

struct Lanes {
  double first, second;
  static Lanes Of(double a, double b) { return {a, b}; }
  static Lanes Both(double x) { return {x, x}; }
  double First() const { return first; }
  double Second() const { return second; }
};
inline Lanes operator+(Lanes a, Lanes b) { return {a.first + b.first, a.second + b.second}; }
inline Lanes operator-(Lanes a, Lanes b) { return {a.first - b.first, a.second - b.second}; }
inline Lanes operator*(Lanes a, Lanes b) { return {a.first * b.first, a.second * b.second}; }
inline Lanes operator/(Lanes a, Lanes b) { return {a.first / b.first, a.second / b.second}; }
inline Lanes QuotientOrZero(Lanes a, Lanes b) {
  return {b.first == 0.0 ? 0.0 : a.first / b.first, b.second == 0.0 ? 0.0 : a.second / b.second};
}

inline double Larger(double a, double b) { return a > b ? a : b; }
inline double Smaller(double a, double b) { return a < b ? a : b; }
inline double IfGreater(double a, double b) { return a > b ? a : 0.0; }

#endif

// x > 0 ? x : +0.0 (a NaN counts as no move).
inline double PositivePart(double x) { return Larger(x, 0.0); }

}  // namespace QN2Func
}  // namespace QN2
