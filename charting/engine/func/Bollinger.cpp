// The Bollinger bands in one pass over the bars: the typical price, its
// moving average and the deviation about it are worked out a stretch of
// bars at a time in small buffers, so that a long series is read once and
// only the three bands are written. Each value is the one the separate
// calculators give: the typical price and the average bit for bit, the
// deviation within the bound of SquaredDistances.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Branchless.h"
#include "FuncCommon.h"
#include "SquaredDistances.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace QN2 {
namespace QN2Func {

bool HasFourWide() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx");
  return has;
#else
  return false;
#endif
}

namespace {

// The passes over a stretch that have no chain from bar to bar go four
// bars at a time where the processor has the instructions (the same bits
// as a bar at a time: each operation rounds once either way). Each of the
// Four functions returns how far it got; the rest is done a bar at a time.
#if defined(__x86_64__)
[[gnu::target("avx")]] int TypicalFour(const double* close, const double* high, const double* low, double* t,
                                       int count) {
  const __m256d three = _mm256_set1_pd(3.0);
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    const __m256d sum =
        _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(close + j), _mm256_loadu_pd(high + j)), _mm256_loadu_pd(low + j));
    _mm256_storeu_pd(t + j, _mm256_div_pd(sum, three));
  }
  return j;
}

[[gnu::target("avx")]] int StepsFour(const double* t, int p, int from, int count, double* step) {
  const __m256d period = _mm256_set1_pd(p);
  int j = from;
  for (; j + 4 <= count; j += 4) {
    _mm256_storeu_pd(step + j, _mm256_div_pd(_mm256_sub_pd(_mm256_loadu_pd(t + j), _mm256_loadu_pd(t + j - p)), period));
  }
  return j;
}

[[gnu::target("avx")]] int BandsFour(const double* averages, const double* squares, double perValue, double width,
                                     double* mid, double* upper, double* lower, int count) {
  const __m256d scale = _mm256_set1_pd(perValue);
  const __m256d w = _mm256_set1_pd(width);
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    const __m256d m = _mm256_loadu_pd(averages + j);
    const __m256d band = _mm256_mul_pd(w, _mm256_sqrt_pd(_mm256_mul_pd(_mm256_loadu_pd(squares + j), scale)));
    _mm256_storeu_pd(mid + j, m);
    _mm256_storeu_pd(upper + j, _mm256_add_pd(m, band));
    _mm256_storeu_pd(lower + j, _mm256_sub_pd(m, band));
  }
  return j;
}
#else
int TypicalFour(const double*, const double*, const double*, double*, int) { return 0; }
int StepsFour(const double*, int, int from, int, double*) { return from; }
int BandsFour(const double*, const double*, double, double, double*, double*, double*, int) { return 0; }
#endif

// t[j] = (close[j] + high[j] + low[j]) / 3 for j in [0, count), then
// step[j] = SmaMove(t[j], t[j - p], p), the average's move, for j in [from,
// count).
void TypicalPrices(const double* close, const double* high, const double* low, double* t, int count, int p,
                   int from, double* step) {
  const bool wide = HasFourWide();
  for (int j = wide ? TypicalFour(close, high, low, t, count) : 0; j < count; ++j) {
    t[j] = (close[j] + high[j] + low[j]) / 3;
  }
  for (int j = wide ? StepsFour(t, p, from, count, step) : from; j < count; ++j) step[j] = SmaMove(t[j], t[j - p], p);
}

// The middle band (the averages) and the bands mid -+ width * sd, sd the
// square root of squares[j] / n (taken as a product with 1 / n, within a
// unit of the quotient).
void Bands(const double* averages, const double* squares, int n, double width, double* mid, double* upper,
           double* lower, int count) {
  const double perValue = 1.0 / n;
  const int wide = HasFourWide() ? BandsFour(averages, squares, perValue, width, mid, upper, lower, count) : 0;
  for (int j = wide; j < count; ++j) {
    const double band = width * std::sqrt(squares[j] * perValue);
    mid[j] = averages[j];
    upper[j] = averages[j] + band;
    lower[j] = averages[j] - band;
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
    // steps[k]: the average's move at bar from + k, then the average.
    TypicalPrices(close + from, high + from, low + from, t + kept, to - from, p, std::max(0, p - from), steps);
    int first = from;
    if (first < p) {
      // The first window's average, as SMA starts it.
      average = SmaStart(typical, p);
      first = p - 1;
    }
    if (p <= SquaredDistances::kScanned) {
      for (int i = first; i < to; ++i) {
        if (i >= p) average = average + steps[i - from];
        steps[i - from] = average;
        const double* x = t + (i - base);
        squares[i - first] = IsValid(average) ? SquaredDistances::Scan(x, average, p) : 0.0;
      }
    } else {
      const auto mean = [&](int i) {
        if (i >= p) average = average + steps[i - from];
        return steps[i - from] = average;
      };
      sums.Run(t + (first - base), first, to - 1, mean, [squares, first](int i, double r) { squares[i - first] = r; });
    }
    // The middle band is written beside the others, from the averages the
    // steps' buffer took over, so the pass over the bars writes no series.
    Bands(steps + (first - from), squares, p, width, mid.data() + first, upper.data() + first, lower.data() + first,
          to - first);
    from = to;
  }
}

}  // namespace QN2Func
}  // namespace QN2
