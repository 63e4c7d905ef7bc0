// The Bollinger bands in one pass over the bars: the typical price, its
// moving average and the deviation about it are worked out a stretch of
// bars at a time in small buffers, so that a long series is read once and
// only the three bands are written. Each value is the one the separate
// calculators give: the typical price and the average bit for bit, the
// deviation within the bound of SquaredDistances.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "FuncCommon.h"
#include "SquaredDistances.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QN2 {
namespace QN2Func {

namespace {

// t[j] = (close[j] + high[j] + low[j]) / 3 for j in [0, count), then
// step[j] = (t[j] - t[j - p]) / p, the average's move, for j in [from,
// count); two bars at a time where the machine has the instructions (the
// same bits either way).
void TypicalPrices(const double* close, const double* high, const double* low, double* t, int count, int p,
                   int from, double* step) {
  int j = 0;
#if defined(__SSE2__)
  const __m128d three = _mm_set1_pd(3.0);
  for (; j + 2 <= count; j += 2) {
    const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(close + j), _mm_loadu_pd(high + j)), _mm_loadu_pd(low + j));
    _mm_storeu_pd(t + j, _mm_div_pd(sum, three));
  }
#endif
  for (; j < count; ++j) t[j] = (close[j] + high[j] + low[j]) / 3;
  j = from;
#if defined(__SSE2__)
  const __m128d period = _mm_set1_pd(p);
  for (; j + 2 <= count; j += 2) {
    _mm_storeu_pd(step + j, _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(t + j), _mm_loadu_pd(t + j - p)), period));
  }
#endif
  for (; j < count; ++j) step[j] = (t[j] - t[j - p]) / p;
}

// The bands mid -+ width * sd, sd the square root of squares[j] / n (taken
// as a product with 1 / n, within a unit of the quotient).
void Bands(const double* mid, const double* squares, int n, double width, double* upper, double* lower, int count) {
  const double perValue = 1.0 / n;
  int j = 0;
#if defined(__SSE2__)
  const __m128d scale = _mm_set1_pd(perValue);
  const __m128d w = _mm_set1_pd(width);
  for (; j + 2 <= count; j += 2) {
    const __m128d m = _mm_loadu_pd(mid + j);
    const __m128d band = _mm_mul_pd(w, _mm_sqrt_pd(_mm_mul_pd(_mm_loadu_pd(squares + j), scale)));
    _mm_storeu_pd(upper + j, _mm_add_pd(m, band));
    _mm_storeu_pd(lower + j, _mm_sub_pd(m, band));
  }
#endif
  for (; j < count; ++j) {
    const double band = width * std::sqrt(squares[j] * perValue);
    upper[j] = mid[j] + band;
    lower[j] = mid[j] - band;
  }
}

}  // namespace

void BollingerBands::Calc(const OHLCData& series, Series& mid, Series& upper, Series& lower, int p, double width) {
  const Bars b(series);
  const int n = b.length;
  SizeTo(mid, n);
  SizeTo(upper, n);
  SizeTo(lower, n);
  // Bars before the first full window keep their values, as the average
  // and the bands leave them.
  if (n <= 0 || p < 1 || n < p) return;
  // The buffers hold a stretch of bars and the window before it.
  const int stretch = std::max(1024, p);
  typical.resize(static_cast<std::size_t>(p) + static_cast<std::size_t>(stretch));
  sd.resize(2 * static_cast<std::size_t>(stretch));
  double* t = typical.data();  // t[k]: the typical price of bar base + k
  double* squares = sd.data();
  double* steps = squares + stretch;
  const double* close = b.close.data();
  const double* high = b.high.data();
  const double* low = b.low.data();
  double* mids = mid.data();
  constexpr int kShortWindow = 3;  // summed faster as written
  SquaredDistances sums(p);
  int base = 0;
  double average = 0.0;
  for (int from = 0; from < n;) {
    // Bars [from, to) this time, with the p bars before them kept in front.
    const int kept = std::min(from, p);
    if (from - kept != base) {
      std::memmove(t, t + (from - kept - base), static_cast<std::size_t>(kept) * sizeof(double));
      base = from - kept;
    }
    const int to = std::min(n, from + stretch);
    // steps[k]: the average's move at bar from + k.
    TypicalPrices(close + from, high + from, low + from, t + kept, to - from, p, std::max(0, p - from), steps);
    int first = from;
    if (first < p) {
      // The first window's average is its sum, as SMA starts it.
      const double s = RangeSum(typical, 0, p - 1);
      average = IsValid(s) ? s / p : 0.0;
      first = p - 1;
    }
    if (p <= kShortWindow) {
      for (int i = first; i < to; ++i) {
        if (i >= p) average = average + steps[i - from];
        mids[i] = average;
        const double* x = t + (i - base);
        squares[i - first] = IsValid(average) ? SquaredDistances::Scan(x, average, p) : 0.0;
      }
    } else {
      const auto mean = [&](int i) {
        if (i >= p) average = average + steps[i - from];
        return mids[i] = average;
      };
      sums.Run(t + (first - base), first, to - 1, mean, [squares, first](int i, double r) { squares[i - first] = r; });
    }
    Bands(mids + first, squares, p, width, upper.data() + first, lower.data() + first, to - first);
    from = to;
  }
}

}  // namespace QN2Func
}  // namespace QN2
