// Calculators over a series of values.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FuncCommon.h"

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
  for (int i = 1; i < size; ++i) {
    const int at = highest ? WindowHighestIndex(in, i, n, in[i]) : WindowLowestIndex(in, i, n, in[i]);
    out[i] = i - at;
  }
}

void MovingExtreme(const Series& in, Series& out, int n, bool highest) {
  const int size = Size(in);
  SizeTo(out, size);
  if (size == 0) return;
  if (n <= 0) n = size;
  const int w = std::min(size, n);
  out[0] = in[0];
  for (int i = 1; i < size; ++i) out[i] = highest ? WindowHighest(in, i, w, in[i]) : WindowLowest(in, i, w, in[i]);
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
  out.assign(size, 0.0);
  if (p <= 1 || size < p - 1) return;
  Series avg(size, 0.0);
  SMA().Calc(in, avg, p, 0);
  // The mean of 1 ... p, kept in double precision so the slope is exact.
  const double xm = static_cast<double>(p) * (p + 1) / 2 / p;
  for (int i = p - 1; i < size; ++i) {
    double sxx = 0.0;
    double sxy = 0.0;
    for (int j = 1; j <= p; ++j) {
      sxx += (j - xm) * (j - xm);
      sxy += (j - xm) * (in[i + j - p] - avg[i]);
    }
    out[i] = sxx == 0.0 ? 0.0 : sxy / sxx;
  }
}

void UpDownAverage::Calc(const Series& in, Series& up, Series& down, int n) {
  const int size = Size(in);
  up.assign(size, NO_VALUE);
  down.assign(size, NO_VALUE);
  if (n <= 0 || size < n + 1) return;
  for (int i = n; i < size; ++i) {
    double rise = 0.0;
    double fall = 0.0;
    for (int j = i - n + 1; j <= i; ++j) {
      rise += std::max(in[j] - in[j - 1], 0.0);
      fall += std::max(in[j - 1] - in[j], 0.0);
    }
    up[i] = rise / n;
    down[i] = fall / n;
  }
}

void PercentPositive::Calc(const Series& ref, const Series& v, Series& out, int n) {
  const int size = Size(ref);
  SizeTo(out, size);
  if (n <= 0 || size < n) return;
  for (int i = n; i < size; ++i) {
    int count = 0;
    for (int j = std::max(1, i - n + 1); j <= i && j < Size(v); ++j) {
      if (v[j] > 0) ++count;
    }
    out[i] = static_cast<double>(count) / n * 100;
  }
}

void StdDeviation::Calc(const Series& in, const Series& mean, Series& out, int n) {
  const int size = Size(in);
  SizeTo(out, size);
  if (n <= 0 || size < n || Size(mean) != size) return;
  for (int i = n - 1; i < size; ++i) {
    const double m = mean[i];
    if (!IsValid(m)) {
      out[i] = 0.0;
      continue;
    }
    double sum = 0.0;
    for (int j = i - n + 1; j <= i; ++j) sum += (m - in[j]) * (m - in[j]);
    out[i] = std::sqrt(sum / n);
  }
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
