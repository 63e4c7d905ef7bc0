// Calculators over a series of values.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "FuncCommon.h"
#include "SlidingWindow.h"
#include "SquaredDistances.h"

namespace QN2 {
namespace QN2Func {

namespace {

// Runs of consecutive bars whose condition lies in [lo, hi].
struct Run {
  int first;
  int last;
};

std::vector<Run> FindRuns(const Series& cond, int n, double lo, double hi) {
  std::vector<Run> runs;
  const int limit = std::min(n, Size(cond));
  for (int i = 0; i < limit; ++i) {
    if (!(lo <= cond[i] && cond[i] <= hi)) continue;
    if (!runs.empty() && runs.back().last == i - 1) {
      runs.back().last = i;
    } else {
      runs.push_back({i, i});
    }
  }
  return runs;
}

enum class RunValue { Highest, Lowest, First };

// Each run's value holds from the run's first bar up to the next run's first bar.
void FillFromRunStarts(const Series& in, Series& out, const Series& cond, double lo, double hi, RunValue kind) {
  const int n = Size(in);
  SizeTo(out, n);
  const std::vector<Run> runs = FindRuns(cond, n, lo, hi);
  const double before = kind == RunValue::Lowest ? 1e38 : NO_VALUE;
  const int firstRun = runs.empty() ? n : runs.front().first;
  std::fill(out.begin(), out.begin() + firstRun, before);
  for (size_t r = 0; r < runs.size(); ++r) {
    double value = in[runs[r].first];
    for (int i = runs[r].first + 1; i <= runs[r].last; ++i) {
      if (kind == RunValue::Highest && in[i] > value) value = in[i];
      if (kind == RunValue::Lowest && in[i] < value) value = in[i];
    }
    const int end = r + 1 < runs.size() ? runs[r + 1].first : n;
    std::fill(out.begin() + runs[r].first, out.begin() + end, value);
  }
}

// Highest (bars since the highest) or lowest of a window of n values.
void BarsSinceExtreme(const Series& in, Series& out, int n, bool highest) {
  const int size = Size(in);
  SizeTo(out, size);
  if (size < 1) return;
  if (n <= 0 || n > size) n = size;
  out[0] = 0;
  SlidingWindow<HighestRule> highs(highest ? n : 1);
  SlidingWindow<LowestRule<true>> lows(highest ? 1 : n);
  for (int i = 0; i < size; ++i) {
    // The bar itself is the seed: a bar before it counts only when beyond it.
    int at = i;
    if (highest) {
      const HighestRule::Value w = highs.Push(in[i], i);
      if (w.v > in[i]) at = w.at;
    } else {
      const LowestRule<true>::Value w = lows.Push(in[i], i);
      if (w.v < in[i]) at = w.at;
    }
    if (i > 0) out[i] = i - at;
  }
}

void MovingExtreme(const Series& in, Series& out, int n, bool highest) {
  const int size = Size(in);
  SizeTo(out, size);
  if (size == 0) return;
  if (n <= 0) n = size;
  const int w = std::min(size, n);
  out[0] = in[0];
  if (highest) {
    SlidingWindow<HighestRule> window(w);
    window.Push(in[0], 0);
    for (int i = 1; i < size; ++i) out[i] = HighestFrom(window.Push(in[i], i).v, in[i]);
    return;
  }
  SlidingWindow<LowestRule<false>> window(w);
  window.Push(in[0], 0);
  for (int i = 1; i < size; ++i) out[i] = LowestFrom(window.Push(in[i], i).v, in[i], in, i, w);
}

}  // namespace

void MovingSum::Calc(const Series& in, Series& out, int n) {
  const int size = Size(in);
  SizeTo(out, size);
  if (size == 0) return;
  if (n < 1 || n > size) n = size;
  out[0] = in[0];
  for (int i = 1; i < size; ++i) out[i] = i < n ? out[i - 1] + in[i] : out[i - 1] + in[i] - in[i - n];
}

void MovingHighest::Calc(const Series& in, Series& out, int n) { MovingExtreme(in, out, n, true); }

void MovingLowest::Calc(const Series& in, Series& out, int n) { MovingExtreme(in, out, n, false); }

void BarsSinceHighest::Calc(const Series& in, Series& out, int n) { BarsSinceExtreme(in, out, n, true); }

void BarsSinceLowest::Calc(const Series& in, Series& out, int n) { BarsSinceExtreme(in, out, n, false); }

void Difference::Calc(const Series& in, Series& out) {
  const int size = Size(in);
  SizeTo(out, size);
  for (int i = 1; i < size; ++i) out[i] = in[i] - in[i - 1];
}

void RateOfChange::Calc(const Series& in, Series& out, int n) {
  const int size = Size(in);
  SizeTo(out, size);
  if (n < 0 || n >= size) return;
  for (int i = n; i < size; ++i) out[i] = in[i - n] == 0.0 ? 0.0 : in[i] / in[i - n] * 100;
}

void LinearRegressionSlope::Calc(const Series& in, Series& out, int p) {
  const int size = Size(in);
  if (p <= 1 || size < p - 1) {
    out.assign(size, 0.0);
    return;
  }
  // Every bar from p - 1 on is written below.
  out.resize(static_cast<std::size_t>(size));
  std::fill(out.begin(), out.begin() + (p - 1), 0.0);
  // The mean of 1 ... p, kept in double precision so the slope is exact.
  const double xm = static_cast<double>(p) * (p + 1) / 2 / p;
  double sxx = 0.0;
  double weights = 0.0;  // of |j - xm|
  double partials = 0.0;  // of the weights' magnitudes up to each j, over j
  for (int j = 1; j <= p; ++j) {
    sxx += (j - xm) * (j - xm);
    weights += std::fabs(j - xm);
    partials += weights;
  }
  const double* v = in.data();
  // The window's weighted distances from its average m (the moving
  // average's value at its last bar), summed as written.
  auto scan = [v, p, xm, sxx](int i, double m) {
    double sxy = 0.0;
    for (int j = 1; j <= p; ++j) sxy += (j - xm) * (v[i + j - p] - m);
    return sxy / sxx;
  };
  // The average of the window ending at bar i, step by step as SMA takes
  // it: called for bars p - 1, p, p + 1 ... in turn.
  double m = 0.0;
  auto average = [&](int i) { return m = i == p - 1 ? SmaStart(in, p) : SmaStep(m, v[i], v[i - p], p); };
  // A short window is summed faster as written.
  constexpr int kShortWindow = 16;
  if (p <= kShortWindow) {
    for (int i = p - 1; i < size; ++i) out[i] = scan(i, average(i));
    return;
  }
  // The weights j - xm add up to exactly 0, so the sum is that of j * x
  // less xm times that of x: two running sums moved one bar at a time,
  // each kept with its rounding error, so they neither drift nor need
  // gathering afresh but after a missing value, and their difference
  // cancels without losing digits. That is closer to the exact slope than
  // the scan, whose own rounding is D units of twice the weights'
  // magnitudes plus their partial ones (D the largest distance from the
  // average: a partial sum up to j is at most D times the weights'
  // magnitudes up to j), wherever the sums' few units of their magnitudes
  // squared stay below that. Where they do not (a window all but flat, or
  // one with a missing value) the bar is summed as written; a flat window's
  // slope is exactly 0.
  constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;
  // The weights' factors j, p and xm need no splitting but in windows too
  // long for any chart.
  const bool smallFactors = p < (1 << 25);
  auto product = [smallFactors](double a, double b) { return smallFactors ? ProductBySmall(a, b) : Product(a, b); };
  const double scanRounding = kUnit * (2 * weights + partials);
  Wide sum;       // of x
  Wide weighted;  // of j * x, j = 1 at the window's first bar
  double drift = 0.0;  // magnitudes the sums have taken since gathered
  int invalid = 0;
  int changes = 0;  // bars of the window whose value differs from the bar before
  bool gather = true;
  // An error left unfolded for k bars is at most 2k + 1 units of its sum,
  // and every addition to it rounds by a unit of that.
  constexpr int kFoldEvery = 32;
  constexpr double kErrorUnits = 8 * (2 * kFoldEvery + 2);
  int unfolded = 0;
  for (int i = 0; i < size; ++i) {
    const double x = v[i];
    if (!IsValid(x)) ++invalid;
    if (i >= p && !IsValid(v[i - p])) --invalid;
    if (i > 0 && !(x == v[i - 1])) ++changes;
    if (i >= p && !(v[i - p + 1] == v[i - p])) --changes;
    if (i < p - 1) continue;
    const double mean = average(i);
    if (invalid > 0) {
      gather = true;
      out[i] = scan(i, mean);
      continue;
    }
    if (gather) {
      sum = weighted = Wide{};
      for (int j = 1; j <= p; ++j) {
        AddTo(sum, v[i + j - p]);
        AddTo(weighted, product(j, v[i + j - p]));
      }
      Normalize(sum);
      Normalize(weighted);
      drift = p * (std::fabs(weighted.hi) + p * std::fabs(sum.hi));
      gather = false;
      unfolded = 0;
    } else {
      AddTo(weighted, Negated(sum));
      AddTo(weighted, product(p, x));
      AddTo(sum, x);
      AddTo(sum, -v[i - p]);
      // Folding the errors into the values sits on the sums' chain of
      // dependent steps, so it is done every few bars only; meanwhile an
      // error grows by at most a unit of its sum per addition.
      if (++unfolded == kFoldEvery) {
        Normalize(weighted);
        Normalize(sum);
        unfolded = 0;
      }
    }
    drift += std::fabs(weighted.hi) + p * std::fabs(x) + std::fabs(sum.hi);
    if (changes == 0) {
      out[i] = 0.0;
      continue;
    }
    Wide r = weighted;
    Wide centre = product(-xm, sum.hi);
    centre.lo += -xm * sum.lo;
    AddTo(r, centre);
    const double rs = r.hi + r.lo;
    const double slack = 1.01 * (kUnit * std::fabs(rs) + kErrorUnits * kUnit * kUnit * (drift + p * std::fabs(weighted.hi)));
    // The window's first and last distances tell D's size but near flat.
    double distance = std::max(std::fabs(x - mean), std::fabs(v[i - p + 1] - mean));
    if (slack > scanRounding * distance) {
      for (int k = i - p + 1; k <= i; ++k) distance = std::max(distance, std::fabs(v[k] - mean));
    }
    out[i] = slack <= scanRounding * distance ? rs / sxx : scan(i, mean);
  }
}

void PercentPositive::Calc(const Series& ref, const Series& v, Series& out, int n) {
  const int size = Size(ref);
  SizeTo(out, size);
  if (n <= 0 || size < n) return;
  // positive[k]: the positive values among v[1] .. v[k - 1].
  const int values = Size(v);
  std::vector<int> positive(static_cast<std::size_t>(std::max(values, 1)) + 1, 0);
  for (int j = 1; j < values; ++j) positive[j + 1] = positive[j] + (v[j] > 0 ? 1 : 0);
  for (int i = n; i < size; ++i) {
    const int first = std::max(1, i - n + 1);
    const int last = std::min(i, values - 1);
    const int count = last >= first ? positive[last + 1] - positive[first] : 0;
    out[i] = static_cast<double>(count) / n * 100;
  }
}

void StdDeviation::Calc(const Series& in, const Series& mean, Series& out, int n) {
  const int size = Size(in);
  SizeTo(out, size);
  if (n <= 0 || size < n || Size(mean) != size) return;
  const double* x = in.data();
  if (n <= SquaredDistances::kScanned) {
    for (int i = n - 1; i < size; ++i) {
      out[i] = IsValid(mean[i]) ? std::sqrt(SquaredDistances::Scan(x + i, mean[i], n) / n) : 0.0;
    }
    return;
  }
  SquaredDistances sums(n);
  sums.Run(
      x + n - 1, n - 1, size - 1, [&mean](int i) { return mean[i]; },
      [&out, n](int i, double r) { out[i] = std::sqrt(r / n); });
}

void RunHighest::Calc(const Series& in, Series& out, const Series& cond, double lo, double hi) {
  FillFromRunStarts(in, out, cond, lo, hi, RunValue::Highest);
}

void RunLowest::Calc(const Series& in, Series& out, const Series& cond, double lo, double hi) {
  FillFromRunStarts(in, out, cond, lo, hi, RunValue::Lowest);
}

void RunFirst::Calc(const Series& in, Series& out, const Series& cond, double lo, double hi) {
  FillFromRunStarts(in, out, cond, lo, hi, RunValue::First);
}

void RunLast::Calc(const Series& in, Series& out, const Series& cond, double lo, double hi) {
  const int n = Size(in);
  SizeTo(out, n);
  // A run counts once a bar outside it follows; its last value then holds
  // from its last bar until the next ended run's last bar.
  double value = NO_VALUE;
  int from = 0;
  for (const Run& run : FindRuns(cond, n, lo, hi)) {
    if (run.last + 1 >= n) break;
    std::fill(out.begin() + from, out.begin() + run.last, value);
    value = in[run.last];
    from = run.last;
  }
  std::fill(out.begin() + from, out.end(), value);
}

void ConstantFill::Calc(const Series& in, Series& out, int n) {
  const int size = Size(in);
  out.assign(size, NO_VALUE);
  if (n == 0 || std::abs(n) >= size) return;
  std::fill(out.begin(), out.end(), n > 0 ? in[n - 1] : in[size + n]);
}

}  // namespace QN2Func
}  // namespace QN2
