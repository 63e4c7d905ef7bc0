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

namespace QN2 {
namespace QN2Func {

class SquaredDistances {
 public:
  explicit SquaredDistances(int n)
      : n_(n),
        nd_(n),
        kc_(2 * nd_ + 2 * std::sqrt(nd_)),
        kw_(2 + 2 / std::sqrt(nd_)) {}

  // Sum of (m - x[j])^2 over the window x[1 - n] .. x[0], the window of
  // bar `bar`. The sums are moved on when the call before was for the bar
  // before.
  double Sum(const double* x, double m, int bar) {
    if (bar == last_ + 1) {
      Step(x);
    } else {
      Gather(x, m);
    }
    last_ = bar;
    double r = 0.0;
    if (Bounded(m, r)) return r;
    if (steps_ >= kMinSteps) {
      Gather(x, m);
      if (Bounded(m, r)) return r;
    }
    return Scan(x, m);
  }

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

  double Scan(const double* x, double m) const { return Scan(x, m, n_); }

  void Step(const double* x) {
    const double d = x[0] - k_;
    const double e = x[-n_] - k_;
    s1_ = s1_ + d - e;
    s2_ = s2_ + d * d - e * e;
    drift_ += s2_;
    ++steps_;
    stepsd_ += 1.0;
  }

  void Gather(const double* x, double m) {
    k_ = m > -1e38 && m < 1e38 ? m : x[0];
    double s1 = 0.0, s2 = 0.0, g1 = 0.0;
    for (int j = 1 - n_; j <= 0; ++j) {
      const double d = x[j] - k_;
      s1 += d;
      s2 += d * d;
      g1 += std::fabs(d);
    }
    s1_ = s1;
    s2_ = s2;
    // The gather rounds S2 by n units of itself and S1 by n - 1 of the
    // distances' magnitudes; the S1 drift of the steps is bounded through
    // S2 and c, with the gathered S2 as part of it.
    gathered_ = (nd_ + 3 + kw_) * s2;
    gatheredMagnitude_ = 2 * (nd_ - 1) * g1;
    drift_ = 0.0;
    steps_ = 0;
    stepsd_ = 0.0;
  }

  // r = the window's sum about m, true where its rounding bound allows.
  //   The steps round S2 by at most 3 S2' + 2 S2 units each, S1 by
  //   2 |S1'| + |d| + |e| (bounded through S2 and c: T c^2 (2n + 2 sqrt n)
  //   and the sums S2 took times 2 + 2 / sqrt n), and the distances, the
  //   centre and the formula by 12 units of its terms' magnitudes.
  bool Bounded(double m, double& r) const {
    const double c = m - k_;
    const double cc = c * c;
    r = s2_ - c * (2 * s1_ - nd_ * c);
    const double bound = gathered_ + (6 + kw_) * drift_ + stepsd_ * kc_ * cc +
                         std::fabs(c) * (gatheredMagnitude_ + 24 * std::fabs(s1_)) + 12 * (s2_ + nd_ * cc);
    return r > 0 && bound <= kLimit * r;
  }

  int n_;
  double nd_;
  double kc_;  // 2n + 2 sqrt(n)
  double kw_;  // 2 + 2 / sqrt(n)
  int last_ = -2;  // the bar of the call before
  double k_ = 0.0;   // the shift
  double s1_ = 0.0;  // sum of d
  double s2_ = 0.0;  // sum of d^2
  double gathered_ = 0.0;           // bound the gather left, in units
  double gatheredMagnitude_ = 0.0;  // 2 (n - 1) times the sum of |d|
  double drift_ = 0.0;              // S2 summed over the steps
  int steps_ = 0;
  double stepsd_ = 0.0;
};

}  // namespace QN2Func
}  // namespace QN2
