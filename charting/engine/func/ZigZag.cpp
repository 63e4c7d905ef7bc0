// ZigZag lines and their peaks and troughs.
#include <algorithm>

#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

// Marks the extreme inside every window of w values that lies between its
// two ends; among equal values the later bar wins. A NO_VALUE (the zigzag's
// empty tail) takes no part: being below every price it would otherwise hide
// the last trough while the last peak still counts.
void MarkExtremes(const Series& in, Series& out, int w, bool peaks) {
  const int n = Size(in);
  // Marks are sparse: a reused vector must not keep earlier marks.
  out.assign(n, kNoMark);
  if (n < 3 || w < 3 || n < w) return;
  for (int i = w; i < n; ++i) {
    double a = in[i - w + 1];
    if (a == NO_VALUE || (in[i] != NO_VALUE && (peaks ? in[i] > a : in[i] < a))) a = in[i];
    int candidate = -1;
    for (int j = i - w + 2; j <= i - 1; ++j) {
      const bool better = peaks ? in[j] >= a : in[j] <= a;
      if (better && in[j] != kHighMark && in[j] != kNoMark && in[j] != NO_VALUE) {
        a = in[j];
        candidate = j;
      }
    }
    if (candidate >= 0) out[candidate] = a;
  }
}

enum class Leg { None, Up, Down };

// Turning-point value or bar count, the n-th turning point counted back
// from the last bar and every earlier one after it.
void TurningPoints(const Series& high, const Series& low, Series& out, int n, double pct, bool peaks,
                   bool countBars, Series& z, Series& marks) {
  const int size = Size(high);
  out.assign(size, NO_VALUE);
  if (size <= 2) return;
  ZigZag().Calc(high, low, z, pct);
  if (peaks) {
    PeakMarks().Calc(z, marks, 3);
  } else {
    TroughMarks().Calc(z, marks, 3);
  }
  if (Size(marks) < size) return;
  int counter = 0;
  int met = 0;
  for (int k = size - 1; k >= 0; --k) {
    ++counter;
    const double m = marks[k];
    // The zigzag's tail holds NO_VALUE: it is no turning point.
    if (!IsValid(m) || m == -1.0) continue;
    if (++met < n) continue;
    for (int j = 0; j < counter; ++j) out[k + j] = countBars ? j : m;
    counter = 0;
  }
}

}  // namespace

void ZigZagLine(Series& out, int a, double va, int b, double vb) {
  const double e = a == b ? 0.0 : (vb - va) / (b - a);
  const int first = std::max(a, 0);
  const int last = std::min(b, Size(out) - 1);
  for (int k = first; k <= last; ++k) out[k] = vb + (k - b) * e;
}

void PeakMarks::Calc(const Series& in, Series& out, int w) { MarkExtremes(in, out, w, true); }

void TroughMarks::Calc(const Series& in, Series& out, int w) { MarkExtremes(in, out, w, false); }

void ZigZag::Calc(const Series& high, const Series& low, Series& out, double pct) {
  const int n = Size(high);
  out.assign(n, kNoMark);
  if (n <= 2 || Size(low) < n) return;
  PeakMarks().Calc(high, peaks, 3);
  TroughMarks().Calc(low, troughs, 3);
  const double th = pct * 0.01;
  double c = (high[0] + low[0]) / 2;
  out[0] = c;
  int f = 0;
  double vf = c;
  int g = 0;
  Leg leg = Leg::None;
  for (int i = 0; i <= n - 2; ++i) {
    // A mark extends the current leg, or starts the opposite leg once it
    // lies the threshold beyond the last pivot.
    auto turn = [&](double mark, Leg side) {
      if (mark == kNoMark) return;
      const bool up = side == Leg::Up;
      const bool extends = up ? mark >= c : mark <= c;
      const bool reverses = up ? mark >= c * (1 + th) : mark <= c * (1 - th);
      if (leg == side && extends && f != i) {
        ZigZagLine(out, f, vf, i, mark);
      } else if (leg != side && reverses && g != i) {
        f = g;
        vf = c;
        ZigZagLine(out, g, c, i, mark);
        leg = side;
      } else {
        return;
      }
      c = mark;
      g = i;
    };
    turn(peaks[i], Leg::Up);
    turn(troughs[i], Leg::Down);
  }
  if (leg == Leg::None) {
    ZigZagLine(out, 0, (high[0] + low[0]) / 2, n - 1, (high[n - 1] + low[n - 1]) / 2);
    return;
  }
  for (int k = g + 1; k < n; ++k) out[k] = NO_VALUE;
}

void PeakValue::Calc(const Series& high, const Series& low, Series& out, int n, double pct) {
  TurningPoints(high, low, out, n, pct, true, false, z, marks);
}

void TroughValue::Calc(const Series& high, const Series& low, Series& out, int n, double pct) {
  TurningPoints(high, low, out, n, pct, false, false, z, marks);
}

void PeakBars::Calc(const Series& high, const Series& low, Series& out, int n, double pct) {
  TurningPoints(high, low, out, n, pct, true, true, z, marks);
}

void TroughBars::Calc(const Series& high, const Series& low, Series& out, int n, double pct) {
  TurningPoints(high, low, out, n, pct, false, true, z, marks);
}

}  // namespace QN2Func
}  // namespace QN2
