// The branch-free choices and the masked divide give the bits of the plain
// expressions they stand for, lane by lane, signed zeros and NaN included.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "Branchless.h"
#include "DoublePair.h"

namespace {

using QN2::DoublePair;
using QN2::LaneMask;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

const std::vector<double>& Values() {
  static const std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 3.0, 1e-310, -2.5e300, kInf, -kInf, kNaN};
  return values;
}

TEST(Branchless, QuotientOrZeroIsTheGuardedQuotientInEachLane) {
  for (double a : Values()) {
    for (double b : Values()) {
      // The pair's lanes hold the case and its mirror, so each lane is
      // checked with a different partner beside it.
      const DoublePair q = QN2::QN2Func::QuotientOrZero(DoublePair{a, b}, DoublePair{b, a});
      EXPECT_EQ(Bits(q[0]), Bits(b == 0.0 ? 0.0 : a / b)) << a << " / " << b;
      EXPECT_EQ(Bits(q[1]), Bits(a == 0.0 ? 0.0 : b / a)) << b << " / " << a;
    }
  }
}

TEST(Branchless, ChoicesAreThoseOfTheirExpressions) {
  for (double a : Values()) {
    for (double b : Values()) {
      EXPECT_EQ(Bits(QN2::QN2Func::Larger(a, b)), Bits(a > b ? a : b)) << a << ", " << b;
      EXPECT_EQ(Bits(QN2::QN2Func::Smaller(a, b)), Bits(a < b ? a : b)) << a << ", " << b;
      EXPECT_EQ(Bits(QN2::QN2Func::IfGreater(a, b)), Bits(a > b ? a : 0.0)) << a << ", " << b;
      // The chosen values are kept apart from the compared ones.
      EXPECT_EQ(Bits(QN2::QN2Func::WhenGreater(a, b, -0.0, kNaN)), Bits(a > b ? -0.0 : kNaN)) << a << ", " << b;
      EXPECT_EQ(Bits(QN2::QN2Func::WhenGreater(a, b, b, a)), Bits(a > b ? b : a)) << a << ", " << b;
    }
  }
}

TEST(Branchless, SelectTakesEachLaneByItsMask) {
  const DoublePair x = {-0.0, kNaN}, y = {0.0, 7.0};
  struct Case {
    LaneMask mask;
    double first, second;
  };
  const Case cases[] = {
      {LaneMask{-1, -1}, -0.0, kNaN},
      {LaneMask{0, 0}, 0.0, 7.0},
      {LaneMask{-1, 0}, -0.0, 7.0},
      {LaneMask{0, -1}, 0.0, kNaN},
  };
  for (const Case& c : cases) {
    const DoublePair s = QN2::Select(c.mask, x, y);
    EXPECT_EQ(Bits(s[0]), Bits(c.first));
    EXPECT_EQ(Bits(s[1]), Bits(c.second));
  }
  // A comparison's mask chooses as the comparison would, NaN never passing.
  const DoublePair a = {1.0, kNaN}, b = {2.0, 1.0};
  const DoublePair larger = QN2::Select(a > b, a, b);
  EXPECT_EQ(larger[0], 2.0);
  EXPECT_EQ(larger[1], 1.0);
}

}  // namespace
