#pragma once
// The sum of squared distances of a sliding window's values from a centre
// (the variance of a window times its length), in constant time per bar
// and as close to the exact sum as a scan of the window is.
//
// The window's values are kept as distances d = x - K from a shift K
// taken from the window, with running sums of d and d^2 moved one bar at
// a time. About the centre m, with c = m - K, the sum is
//   S2 - 2 c S1 + n c^2.
// Since K lies among the values, the sums are of the window's own spread
// and the difference cancels few digits. What every step rounds is
// bounded as it goes (in units of half an ulp): a bar whose sum could be
// off by 5e-13 of itself is gathered afresh about a new K, and summed as
// written where even that is not enough (a flat window, a window with a
// missing value that swamps its spread, a value beyond any price). A
// missing value or a large jump thus re-centres the sums when it leaves
// the window, and a scan stays as exact as it was.
#include <cmath>
#include <limits>

#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

class SquaredDistances {
 public:
  explicit SquaredDistances(int n)
      : n_(n), nd_(n), kw_(2 + 2 / std::sqrt(nd_)), kc_(2 * nd_ + 2 * std::sqrt(nd_)), kA_(1 + kw_) {}

  // For the bars first .. last in order, x pointing at bar first's value
  // with the n - 1 values before each bar's in place: m = mean(i), then
  // emit(i, sum of (m - x)^2 over the bar's window), or emit(i, 0) where m
  // is no value. The sums carry on from the bar of the call before. They
  // are kept in locals through the loop, so that the steps' chains of
  // dependent additions stay in registers.
  template <typename Mean, typename Emit>
  void Run(const double* x, int first, int last, Mean mean, Emit emit) {
    State s = state_;
    for (int i = first; i <= last; ++i, ++x) {
      const double m = mean(i);
      if (!IsValid(m)) {
        emit(i, 0.0);  // the sums are not moved: the next bar gathers them
        continue;
      }
      const bool next = i == s.last + 1;
      s.last = i;
      if (next) {
        Step(s, x);
        double r;
        if (Bounded(s, m, r)) {
          emit(i, r);
          continue;
        }
      }
      const Retry retry = Afresh(s, x, m, next);
      s = retry.state;
      emit(i, retry.sum);
    }
    state_ = s;
  }

  // Windows up to this long are summed faster as written (by Scan): the
  // sums of shorter ones would be gathered afresh every few bars.
  static constexpr int kScanned = 12;

  // The sum as a scan of the window adds it, oldest value first.
  static double Scan(const double* x, double m, int n) {
    double sum = 0.0;
    for (int j = 1 - n; j <= 0; ++j) sum += (m - x[j]) * (m - x[j]);
    return sum;
  }

 private:
  static constexpr double kUnit = std::numeric_limits<double>::epsilon() / 2;
  // A sum is taken when its bound, with a hundredth for the bound's own
  // rounding, stays within 5e-13 of it.
  static constexpr double kLimit = 5e-13 / (1.01 * kUnit);
  // A bar that fails soon after a gather fails for its values, not for
  // the sums' drift: it is scanned, without gathering again.
  static constexpr int kMinSteps = 8;

  struct State {
    int last = -2;        // the bar summed last
    double k = 0.0;       // the shift
    double s1 = 0.0;      // sum of d
    double s2 = 0.0;      // sum of d^2
    double drift = 0.0;   // the bound's terms in G, A, Q and S2
    double centred = 0.0; // the bound's factor of c^2
    int steps = 0;
  };
  struct Retry {
    State state;
    double sum;
  };

  void Step(State& s, const double* x) const {
    const double d = x[0] - s.k;
    const double e = x[-n_] - s.k;
    // One addition to each sum per bar, so each chain of dependent
    // additions is one long.
    const double dd = d * d;
    const double ee = e * e;
    s.s1 = s.s1 + (d - e);
    s.s2 = s.s2 + (dd - ee);
    s.drift += kA_ * std::fabs(s.s2) + (27 * dd - 23 * ee);
    s.centred += kc_;
    ++s.steps;
  }

  // The bound on the rounding, in units (see Gather for its terms).
  bool Bounded(const State& s, double m, double& r) const {
    const double c = m - s.k;
    const double cc = c * c;
    r = s.s2 - c * (2 * s.s1 - nd_ * c);
    const double bound = s.drift + cc * s.centred;
    return r > 0 && bound <= kLimit * r;
  }

  // Where the sums were not moved to this bar, or their bound fails.
  [[gnu::noinline]] Retry Afresh(State s, const double* x, double m, bool moved) const {
    double r;
    if (!moved || s.steps >= kMinSteps) {
      Gather(s, x, m);
      if (Bounded(s, m, r)) return {s, r};
    }
    return {s, Scan(x, m, n_)};
  }

  // What the sums can be off by, in units of half an ulp, with G the
  // gathered sum of d^2, A the sums of d^2 the steps had, Q the squares
  // they added and took out, and T the steps:
  //   the gather: n G for S2 and 2 (n - 1) |c| sum|d| <= (n - 1) (n c^2 + G)
  //     for S1's share;
  //   each step: S2' + 2 (d^2 + e^2) for S2 (its two sums and two squares),
  //     and 2 |S1'| + |d| + |e| for S1, whose share 2 |c| times that is at
  //     most T c^2 (2n + 2 sqrt n) plus (A + G) (2 + 2 / sqrt n);
  //   the distances, the centre and the formula: 12 units of S2, n c^2 and
  //     2 |c S1| <= n c^2 + S2 (taken as 13 S2 for the sums' own error).
  // Hence (2n + 2 + kw) G + (1 + kw) A + 2 Q + 25 S2
  //   + c^2 (T kc + n^2 + 23 n). The drift holds all but the last term,
  // 25 S2 moved with S2 by 25 (d^2 - e^2) a step.
  void Gather(State& s, const double* x, double m) const {
    s.k = m;
    // Four sums side by side, so the additions do not wait on each other
    // (any order of adding rounds within the bound).
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;  // of d
    double q0 = 0.0, q1 = 0.0, q2 = 0.0, q3 = 0.0;  // of d^2
    int j = 1 - n_;
    for (; j + 3 <= 0; j += 4) {
      const double d0 = x[j] - m, d1 = x[j + 1] - m, d2 = x[j + 2] - m, d3 = x[j + 3] - m;
      a0 += d0;
      a1 += d1;
      a2 += d2;
      a3 += d3;
      q0 += d0 * d0;
      q1 += d1 * d1;
      q2 += d2 * d2;
      q3 += d3 * d3;
    }
    for (; j <= 0; ++j) {
      const double d = x[j] - m;
      a0 += d;
      q0 += d * d;
    }
    s.s1 = (a0 + a1) + (a2 + a3);
    s.s2 = (q0 + q1) + (q2 + q3);
    s.drift = (2 * nd_ + 27 + kw_) * s.s2;
    s.centred = nd_ * nd_ + 23 * nd_;
    s.steps = 0;
  }

  int n_;
  double nd_;
  double kw_;  // 2 + 2 / sqrt(n)
  double kc_;  // 2n + 2 sqrt(n)
  double kA_;  // 1 + kw
  State state_;
};

}  // namespace QN2Func
}  // namespace QN2
