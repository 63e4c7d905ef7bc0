// Window functions and the moving averages.
#include <algorithm>

#include "DoublePair.h"
#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

// Indices of the window ending at i with n values, clipped to v.
struct Window {
  Window(const Series& v, int i, int n) : first(std::max(0, i - n + 1)), last(std::min(i, Size(v) - 1)) {}
  int first;
  int last;
};

}  // namespace

double WindowHighest(const Series& v, int i, int n, double seed) {
  if (v.empty() || n < 0 || i < 0) return 0.0;
  double best = seed;
  Window w(v, i, n);
  for (int j = w.last; j >= w.first; --j) {
    if (v[j] > best) best = v[j];
  }
  return best;
}

double WindowLowest(const Series& v, int i, int n, double seed) {
  if (v.empty() || n < 0 || i < 0) return 0.0;
  double best = seed;
  Window w(v, i, n);
  for (int j = w.last; j >= w.first; --j) {
    if (v[j] < best && best != NO_VALUE) best = v[j];
  }
  return best;
}

double RangeSum(const Series& v, int from, int to) {
  if (from < 0 || from > to || to > Size(v) - 1) return 0.0;
  double sum = 0.0;
  for (int j = from; j <= to; ++j) {
    if (v[j] == NO_VALUE) return NO_VALUE;
    sum += v[j];
  }
  return sum;
}

int WindowHighestIndex(const Series& v, int i, int n, double seed) {
  if (v.empty() || n <= 0 || i < 0) return 0;
  double best = seed;
  int at = i;
  Window w(v, i, n);
  for (int j = w.last; j >= w.first; --j) {
    if (v[j] > best) {
      best = v[j];
      at = j;
    }
  }
  return at;
}

int WindowLowestIndex(const Series& v, int i, int n, double seed) {
  if (v.empty() || n <= 0 || i < 0) return 0;
  double best = seed;
  int at = i;
  Window w(v, i, n);
  for (int j = w.last; j >= w.first; --j) {
    if (v[j] != NO_VALUE && v[j] < best) {
      best = v[j];
      at = j;
    }
  }
  return at;
}

void SMA::Calc(const Series& in, Series& out, int period, int /*warmup*/) const {
  const int n = Size(in);
  // A caller may have sized out longer (future slots); keep that length.
  GrowTo(out, n);
  if (period < 1 || n < period) return;
  const double* src = in.data();
  double* dst = out.data();
  double prev = dst[period - 1] = SmaStart(in, period);
  int i = period;
  // The moves of two bars take one two-wide division, which costs what one
  // takes alone; the division, not the running sum, sets the pace. Each
  // lane rounds as SmaMove does. An output that is the input itself is
  // read only behind the bars written, as one bar at a time reads it.
  if (&in != &out) {
    const DoublePair periods = {static_cast<double>(period), static_cast<double>(period)};
    for (; i + 1 < n; i += 2) {
      const DoublePair moves =
          (DoublePair{src[i], src[i + 1]} - DoublePair{src[i - period], src[i + 1 - period]}) / periods;
      dst[i] = prev = prev + moves[0];
      dst[i + 1] = prev = prev + moves[1];
    }
  }
  for (; i < n; ++i) dst[i] = prev = SmaStep(prev, src[i], src[i - period], period);
}

void EMA::Calc(const Series& in, Series& out, int period, int warmup) const {
  const int n = Size(in);
  SizeTo(out, n);
  if (n == 0 || period < 0 || n < period) return;
  const EmaWeights weights(period);
  const double* src = in.data();
  double* dst = out.data();
  dst[0] = src[0];
  const int copied = std::clamp(warmup, 1, n);
  for (int i = 1; i < copied; ++i) dst[i] = src[i];
  EmaRun(weights, src, dst, copied, n);
}

}  // namespace QN2Func
}  // namespace QN2
