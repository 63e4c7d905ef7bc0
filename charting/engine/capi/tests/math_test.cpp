// Math, list and cross callbacks.
#include <cmath>
#include <functional>

#include "CapiFixture.h"

namespace capi_test {
namespace {

// Closes the value lists below. A variable argument list carries neither a count nor types, so the
// end needs a marker, and the listed values are written as doubles: 3.0, not 3.
constexpr double kEnd = Q2_VA_NUM_END;

TEST(MathTest, Results) {
  Q2_IndEnv* e = nullptr;  // the pure functions ignore the environment
  // Rows worth knowing before changing a function: intportion lifts 2.999995 to 3 but cuts
  // -2.999995 to -2. A half rounds upward, so 2.5 gives 3 and -2.5 gives -2. An nth list function
  // asked for a place the list doesn't have gives 0.
  struct Case {
    const char* name;
    // The lambdas capture e by reference, which a plain function pointer couldn't hold; e lives
    // until the end of the test.
    std::function<double()> call;
    double expected;
    // Left out, it stays 0 and asks for an exact match. Rows with angles, logarithms or decimal
    // rounding set their own, as their results carry small floating-point errors.
    double tolerance = 0;
  } cases[] = {
      {"sin 90", [&] { return q2_sin(e, 90); }, 1, 1e-9},
      {"cos 60", [&] { return q2_cos(e, 60); }, 0.5, 1e-8},
      {"tan 45", [&] { return q2_tan(e, 45); }, 1, 1e-8},
      {"cotan 45", [&] { return q2_cotan(e, 45); }, 1, 1e-8},
      {"arctan 1", [&] { return q2_arctan(e, 1); }, 45, 1e-6},
      {"absvalue -2", [&] { return q2_absvalue(e, -2); }, 2},
      {"pos -2", [&] { return q2_pos(e, -2); }, 2},
      {"neg 3", [&] { return q2_neg(e, 3); }, -3},
      {"neg -3", [&] { return q2_neg(e, -3); }, -3},
      {"sign -0.5", [&] { return q2_sign(e, -0.5); }, -1},
      {"sign 0", [&] { return q2_sign(e, 0); }, 0},
      {"square", [&] { return q2_square(e, -3); }, 9},
      {"squareroot", [&] { return q2_squareroot(e, 16); }, 4},
      {"power", [&] { return q2_power(e, 2, 10); }, 1024},
      {"log e", [&] { return q2_log(e, std::exp(1.0)); }, 1, 1e-12},
      {"expvalue 0", [&] { return q2_expvalue(e, 0); }, 1},
      {"ceil -1.5", [&] { return q2_ceil(e, -1.5); }, -1},
      {"floor -1.5", [&] { return q2_floor(e, -1.5); }, -2},
      {"intportion 2.999995", [&] { return q2_intportion(e, 2.999995); }, 3},
      {"intportion -1.5", [&] { return q2_intportion(e, -1.5); }, -1},
      {"fracportion -1.25", [&] { return q2_fracportion(e, -1.25); }, -0.25},
      {"mod -7 3", [&] { return q2_mod(e, -7, 3); }, -1},
      {"round 2.5", [&] { return q2_round(e, 2.5, 0); }, 3},
      {"round 1.26 to 1", [&] { return q2_round(e, 1.26, 1); }, 1.3, 1e-12},
      {"round -2.4", [&] { return q2_round(e, -2.4, 0); }, -2},
      {"round -2.5 (a negative half rounds up)", [&] { return q2_round(e, -2.5, 0); }, -2},
      {"round -1.25 to 1", [&] { return q2_round(e, -1.25, 1); }, -1.2, 1e-12},
      {"round -0.6", [&] { return q2_round(e, -0.6, 0); }, -1},
      {"round -2.6", [&] { return q2_round(e, -2.6, 0); }, -3},
      {"round -1.26 to 1", [&] { return q2_round(e, -1.26, 1); }, -1.3, 1e-12},
      {"round 1250 to -2", [&] { return q2_round(e, 1250, -2); }, 1300, 1e-9},
      {"round 0.125 to 2", [&] { return q2_round(e, 0.125, 2); }, 0.13, 1e-12},
      {"round to 400 digits", [&] { return q2_round(e, 1.26, 400); }, 1.26},
      {"round 1e300 to 2", [&] { return q2_round(e, 1e300, 2); }, 1e300},
      {"round -1e300 to 2", [&] { return q2_round(e, -1e300, 2); }, -1e300},
      {"round to 10^400", [&] { return q2_round(e, 123.0, -400); }, 0},
      {"round -0.4", [&] { return q2_round(e, -0.4, 0); }, 0},
      {"intportion -2.999995", [&] { return q2_intportion(e, -2.999995); }, -2},
      {"fracportion 2.75", [&] { return q2_fracportion(e, 2.75); }, 0.75},
      {"sumlist", [&] { return q2_sumlist(e, 1.5, 2.5, 3.0, kEnd); }, 7},
      {"sumlist empty", [&] { return q2_sumlist(e, kEnd); }, 0},
      {"avglist", [&] { return q2_avglist(e, 1.0, 2.0, 6.0, kEnd); }, 3},
      {"avglist one", [&] { return q2_avglist(e, 4.5, kEnd); }, 4.5},
      {"avglist empty", [&] { return q2_avglist(e, kEnd); }, 0},
      {"maxlist", [&] { return q2_maxlist(e, 1.0, 9.0, 3.0, kEnd); }, 9},
      {"minlist", [&] { return q2_minlist(e, 4.0, -9.0, 3.0, kEnd); }, -9},
      {"maxlist2 equal", [&] { return q2_maxlist2(e, 5.0, 5.0, 1.0, kEnd); }, 5},
      {"maxlist2 short", [&] { return q2_maxlist2(e, 7.0, kEnd); }, 0},
      {"minlist2", [&] { return q2_minlist2(e, 4.0, 2.0, 9.0, kEnd); }, 4},
      {"nthminlist 3", [&] { return q2_nthminlist(e, 3, 4.0, 2.0, 9.0, kEnd); }, 9},
      {"nthmaxlist 4 of 3", [&] { return q2_nthmaxlist(e, 4, 4.0, 2.0, 9.0, kEnd); }, 0},
      {"nthmaxlist 0", [&] { return q2_nthmaxlist(e, 0, 4.0, 2.0, kEnd); }, 0},
      {"comparex within", [&] { return q2_comparex(e, 1.0004, 1.0, 3); }, 0},
      {"comparex above", [&] { return q2_comparex(e, 1.002, 1.0, 3); }, 1},
      {"comparex below", [&] { return q2_comparex(e, 0.99, 1.0, 3); }, -1},
      {"comparex equal", [&] { return q2_comparex(e, 2.5, 2.5, 12); }, 0},
      {"comparex nth 0", [&] { return q2_comparex(e, 1.5, 1.0, 0); }, 0},
      {"comparex at the tolerance", [&] { return q2_comparex(e, 1.5, 1.0, 0) + q2_comparex(e, 2.0, 1.0, 0); }, 1},
  };
  for (const Case& c : cases) {
    double got = c.call();
    // An exact comparison still takes -0.0 for 0, so the sign of a zero result doesn't matter, as
    // for -0.4 rounded to 0.
    if (c.tolerance == 0) {
      EXPECT_EQ(got, c.expected) << c.name;
    } else {
      EXPECT_NEAR(got, c.expected, c.tolerance) << c.name;
    }
  }
  // 90 * 3.14159265 / 180 falls short of a right angle by about 1.79e-9, and near there the cosine
  // equals that gap. With the full constant the result would be about 6e-17, outside the 1e-11
  // allowed here.
  EXPECT_NEAR(q2_cos(e, 90), 1.79e-9, 1e-11) << "pi is 3.14159265, not the full constant";
}

// The numbers can't be predicted, so the test checks the range alone, with both 0 and 10 allowed.
TEST(MathTest, RandomStaysInRange) {
  for (int i = 0; i < 100; ++i) {
    double r = q2_random(nullptr, 10);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 10);
  }
}

// x1 and y1 are the earlier pair, x2 and y2 the current one. Crossing over means x1 <= y1 and then
// x2 > y2: from 1 against 2 to 3 against 2. A touch before counts, but ending equal doesn't.
TEST_F(CapiTest, CrossTestsNeedASecondBar) {
  struct Case {
    const char* name;
    int bar;
    double x1, y1, x2, y2;
    int over, under;
    // With 3 bars of look-back, counting starts at bar 3. That bar answers 0 although the values
    // cross, and bar 4 is the first that can answer 1.
    int maxBarsBack = 0;
  } cases[] = {
      {"first bar", 0, 1, 2, 3, 2, 0, 0},
      {"crosses over", 1, 1, 2, 3, 2, 1, 0},
      {"touches then over", 1, 2, 2, 3, 2, 1, 0},
      {"crosses under", 1, 3, 2, 1, 2, 0, 1},
      {"touches then under", 1, 2, 2, 1, 2, 0, 1},
      {"stays above", 1, 3, 2, 3, 2, 0, 0},
      {"ends equal", 1, 1, 2, 2, 2, 0, 0},
      {"first counted bar after the look-back", 3, 1, 2, 3, 2, 0, 0, 3},
      {"second counted bar", 4, 1, 2, 3, 2, 1, 0, 3},
  };
  for (const Case& c : cases) {
    // Built anew for each row because the look-back differs; six bars reach past bar 4, the
    // furthest one used.
    Build(6, 1, c.maxBarsBack);
    StepTo(c.bar);
    EXPECT_EQ(q2_crossover(E(), c.x1, c.y1, c.x2, c.y2), c.over) << c.name;
    EXPECT_EQ(q2_crossunder(E(), c.x1, c.y1, c.x2, c.y2), c.under) << c.name;
  }
}

}  // namespace
}  // namespace capi_test
