#pragma once
// Choices between two values made without a branch. A calculator whose
// choice hangs on the prices (is this bar's rise larger than its fall, is
// this high above the window's highest) mispredicts about every other bar
// on real data when the compiler makes the choice a jump; these keep it in
// the floating-point unit. Each gives exactly what the expression in its
// comment gives, NaN and signed zeros included. Beside them sit the two
// pieces the calculators' wide passes share: the masked divide of a pair
// and the check for four-wide operations.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "DoublePair.h"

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

// a > b ? then : otherwise
inline double WhenGreater(double a, double b, double then, double otherwise) {
  const __m128d mask = _mm_cmpgt_sd(_mm_set_sd(a), _mm_set_sd(b));
  return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(mask, _mm_set_sd(then)), _mm_andnot_pd(mask, _mm_set_sd(otherwise))));
}

#else

inline double WhenGreater(double a, double b, double then, double otherwise) { return a > b ? then : otherwise; }
inline double Larger(double a, double b) { return a > b ? a : b; }
inline double Smaller(double a, double b) { return a < b ? a : b; }
inline double IfGreater(double a, double b) { return a > b ? a : 0.0; }

#endif

// Per lane: b == 0.0 ? +0.0 : a / b. Each lane of a pair rounds as a
// double of its own, so a lane's bits are those of the scalar expression;
// two independent divisions then take one divider slot.
inline DoublePair QuotientOrZero(DoublePair a, DoublePair b) {
  return (DoublePair)((LaneMask)(a / b) & ~(b == DoublePair{}));
}

// True where the processor has four-wide (AVX) operations on doubles, for
// the passes that take four bars or four chains at a time there. Asked
// once, and out of line: the passes ask it once a stretch of bars.
bool HasFourWide();

// x > 0 ? x : +0.0 (a NaN counts as no move).
inline double PositivePart(double x) { return Larger(x, 0.0); }

}  // namespace QN2Func
}  // namespace QN2
