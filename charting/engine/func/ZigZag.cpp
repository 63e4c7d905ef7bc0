// ZigZag lines and their peaks and troughs.
#include <algorithm>

#include "FuncCommon.h"
#include "SlidingWindow.h"

namespace QN2 {
namespace QN2Func {

namespace {

// The highest (peaks) or lowest inner value of a window and its bar, ties
// to the later bar; the marks, NO_VALUE and NaN take no part. `at` is -1
// while no value counts.
template <bool Peaks>
struct InnerExtremeRule {
  using Input = double;
  struct Value {
    double v = 0;
    int at = -1;
  };
  static bool Skipped(double x) { return x == kHighMark || x == kNoMark || x == NO_VALUE || x != x; }
  static bool AtLeast(double x, double y) { return Peaks ? x >= y : x <= y; }
  static bool Beyond(double x, double y) { return Peaks ? x > y : x < y; }
  static Value Empty() { return {}; }
  static Value Left(Value acc, double x, int at) {
    return !Skipped(x) && (acc.at < 0 || AtLeast(x, acc.v)) ? Value{x, at} : acc;
  }
  static Value Right(Value acc, double x, int at) {
    return !Skipped(x) && (acc.at < 0 || Beyond(x, acc.v)) ? Value{x, at} : acc;
  }
  static Value Join(Value tail, Value head) {
    if (head.at < 0) return tail;
    if (tail.at < 0) return head;
    return AtLeast(head.v, tail.v) ? head : tail;
  }
};

// Windows of up to this many values are scanned: faster there than the
// sliding window (measured: the zigzag's 3 in half its time, 8 about the
// same, 10 a tenth slower).
constexpr int kScannedMarkWindow = 8;

// Marks the extreme inside every window of w values that lies between its
// two ends; among equal values the later bar wins. A NO_VALUE (the zigzag's
// empty tail) takes no part: being below every price it would otherwise hide
// the last trough while the last peak still counts. The scan of a window's
// inner values from the ends' better one on, taking every value at least
// as far out, ends at the last bar of the inner extreme where that reaches
// the ends: for longer windows the inner extreme comes from a sliding
// window.
template <bool Peaks>
void MarkExtremes(const Series& in, Series& out, int w) {
  const int n = Size(in);
  // Marks are sparse: a reused vector must not keep earlier marks.
  out.assign(n, kNoMark);
  if (n < 3 || w < 3 || n < w) return;
  using Rule = InnerExtremeRule<Peaks>;
  // The better of the two ends of the window ending at bar i.
  auto ends = [&in, w](int i) {
    const double a = in[i - w + 1];
    return a == NO_VALUE || (in[i] != NO_VALUE && Rule::Beyond(in[i], a)) ? in[i] : a;
  };
  if (w <= kScannedMarkWindow) {
    for (int i = w; i < n; ++i) {
      double a = ends(i);
      int candidate = -1;
      for (int j = i - w + 2; j <= i - 1; ++j) {
        if (Rule::AtLeast(in[j], a) && !Rule::Skipped(in[j])) {
          a = in[j];
          candidate = j;
        }
      }
      if (candidate >= 0) out[candidate] = a;
    }
    return;
  }
  SlidingWindow<Rule> inner(w - 2);
  for (int j = 2; j < w - 1; ++j) inner.Push(in[j], j);
  for (int i = w; i < n; ++i) {
    const typename Rule::Value extreme = inner.Push(in[i - 1], i - 1);
    if (extreme.at >= 0 && Rule::AtLeast(extreme.v, ends(i))) out[extreme.at] = extreme.v;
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

void PeakMarks::Calc(const Series& in, Series& out, int w) { MarkExtremes<true>(in, out, w); }

void TroughMarks::Calc(const Series& in, Series& out, int w) { MarkExtremes<false>(in, out, w); }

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
