#pragma once
// Exact sums of a sliding window's values and of their squares, kept as
// whole numbers of a unit: a power of two no larger than the last place of
// the window's smallest value, so that every value is a whole number of
// units and each step adds and takes out exactly. The values are kept as
// distances d = X - K from a shift K (a value of the window, in units).
// With |d| below 2^52, at most kLongest values and n |d| below 2^62, the
// sum of d fits 63 bits and the sum of d^2 116 bits, so neither ever rounds
// nor overflows. Every value is at least 2^52 units, so an average among
// the window's values is whole or half-whole in units, and the centre c
// below, its distance from K, is exact; an average far from the values (one
// carried past a missing value) may round, and kSure counts that.
//
// The sum of squared distances about a centre M (in units, c = M - K) is
//   R = S2 - c (2 S1 - n c).
// In doubles from the exact sums it is within 5e-13 of R wherever
//   (S2 + 1.5 n c^2) * kSure <= R
// (see kSure); elsewhere it is worked out in whole numbers where M is whole
// (Exactly), and summed as written otherwise.
//
// Values that are not all whole numbers of one unit within the spread the
// sums take (values of both signs, values near zero beside larger ones)
// can still be summed on a grid (Rounds): each value is rounded to the
// nearest whole unit of a unit set by the largest magnitude. A window's
// deviation then moves by at most half a unit, which is within kGrid of
// the deviation wherever R is at least Floor(); the sums stay exact.
#include <algorithm>
#include <cmath>
#include <limits>

namespace QN2 {
namespace QN2Func {

class WholeSquares {
 public:
  explicit WholeSquares(int n) : n_(n) {}

  // Windows longer than this are not summed in units.
  static constexpr int kLongest = 2048;
  // The sum of d is kept with this added, so that it is never negative
  // (its halves then convert without a sign).
  static constexpr long long kBias = 1LL << 62;
  // What rounds in R from the sums as doubles, in units of half an ulp:
  // 2 S2 for S2 (two additions of its three parts) and 4 (2 |c S1|) + 5 n c^2
  // for the product, with 2 |c S1| <= n c^2 + S2; S2 + 3 n c^2 for the
  // rounding of c itself (R about c moves by 2 |dc| |n c - S1| + n dc^2);
  // 7 S2 + 12 n c^2 <= 8 (S2 + 1.5 n c^2) in all, with 2% for the rounding
  // of the test itself.
  static constexpr double kSure = 8 * 1.02 * (std::numeric_limits<double>::epsilon() / 2) / 5e-13;

  // The unit for a stretch whose values lie in [least, most]: true, with
  // the factor that turns a value into units, where every value of the
  // stretch is a whole number of units within Spread() units of any other; false
  // where one is not (a zero or a missing value among them, values of both
  // signs, a spread too wide for the sums, a window too long). Values of
  // both signs are never close enough: the unit is set by the smallest
  // magnitude, and two values of opposite signs lie at least twice that
  // apart, 2^53 units or more.
  // The spread allowed is just under 2^52 units, so that every distance
  // from the middle of the values is below 2^51 and converts exactly
  // through the bits of a double; less for windows longer than 1024, so
  // that the sum of n distances keeps below 2^62.
  bool Fits(double least, double most, double& scale) const {
    // The magnitudes of the values, where all have one sign.
    const double lo = least > 0 ? least : -most;
    const double hi = least > 0 ? most : -least;
    if (!(lo > 0 && hi < 1e38) || n_ > kLongest) return false;
    const int e = std::ilogb(lo);
    if (e < -400 || e > 400) return false;
    scale = std::ldexp(1.0, 52 - e);
    return (hi - lo) * scale < Spread();
  }

  // The unit of a grid for values in [least, most] that Fits refuses: true,
  // with the factor that turns a value into units, where all are values
  // and the window is not too long. Every value is below 2^51 units, so
  // that it rounds to a whole unit exactly through the bits of
  // value + 1.5 * 2^52, and within Spread() units of any other.
  bool Rounds(double least, double most, double& scale) const {
    const double hi = std::max(std::fabs(least), std::fabs(most));
    if (!(hi > 0 && hi < 1e38) || n_ > kLongest) return false;
    const int e = std::ilogb(hi);
    if (e < -400 || e > 400) return false;
    scale = std::ldexp(1.0, 50 - e);
    if ((most - least) * scale >= Spread()) scale *= 0.5;
    return (most - least) * scale < Spread();
  }

  // The deviation of a window on a grid is within this, relative, of that
  // of its values where R is at least Floor(): half a unit is that part of
  // a deviation of at least 0.5 / kGrid units.
  static constexpr double kGrid = 0x1p-44;
  double Floor() const { return n_ * (0.25 / (kGrid * kGrid)); }

  // The widest spread of a window's values, in units, that the sums take.
  double Spread() const { return std::min(kSpread, kBiasSum / n_); }

  bool Live() const { return live_; }
  void Stop() { live_ = false; }
  double Scale() const { return scale_; }
  // The square of the unit: R times this is the sum in the values' terms.
  double UnitSquared() const { return unit2_; }

  // Sums the n values of the window that ends at x[0] in the units of
  // scale, about the shift k (a value's units).
  void Gather(const double* x, double scale, long long k) {
    scale_ = scale;
    unit2_ = 1 / (scale * scale);
    live_ = true;
    k_ = k;
    long long s1 = 0;
    __int128 s2 = 0;
    for (int j = 1 - n_; j <= 0; ++j) {
      const long long d = Units(x[j]) - k;
      s1 += d;
      s2 += static_cast<__int128>(d) * d;
    }
    s1_ = s1 + kBias;
    s2_ = s2;
  }

  // The sums about another shift, exactly.
  void MoveTo(long long k) {
    const long long delta = k - k_;
    const long long s1 = s1_ - kBias;
    s2_ += static_cast<__int128>(delta) * (static_cast<__int128>(n_) * delta - 2 * static_cast<__int128>(s1));
    s1_ = s1 - static_cast<long long>(n_) * delta + kBias;
    k_ = k;
  }

  // A value in whole units, rounded to the nearest where it is not whole
  // (on a grid), as the distances of a stretch round it.
  long long Units(double x) const { return static_cast<long long>(std::nearbyint(x * scale_)); }
  long long Shift() const { return k_; }

  // The running sums, moved by the caller bar by bar (see Bollinger.cpp).
  long long& BiasedSum() { return s1_; }
  __int128& SquareSum() { return s2_; }

  // R about the centre c (units from the shift) from the sums s1 (biased)
  // and s2, worked out in whole numbers: true where c is whole and near
  // enough for R to fit.
  bool Exactly(double c, long long s1, __int128 s2, double& r) const {
    if (!(std::fabs(c) < kWhole) || c != std::trunc(c)) return false;
    const __int128 whole = static_cast<long long>(c);
    const __int128 sum = static_cast<__int128>(s1) - kBias;
    r = static_cast<double>(s2 - whole * (2 * sum - n_ * whole));
    return true;
  }

 private:
  static constexpr double kSpread = 4503599627370496.0 - 16;  // 2^52 - 16
  static constexpr double kBiasSum = 4611686018427387904.0;   // 2^62
  static constexpr double kWhole = 4503599627370496.0;        // 2^52

  int n_;
  bool live_ = false;
  double scale_ = 0.0;
  double unit2_ = 0.0;
  long long k_ = 0;
  long long s1_ = kBias;
  __int128 s2_ = 0;
};

}  // namespace QN2Func
}  // namespace QN2
