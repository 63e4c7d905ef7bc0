// Rounding, number texts, rulers, statistics, angles and cell names.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "NumHelpers.h"

namespace {

CArray<double, double> Values(std::initializer_list<double> list) {
  CArray<double, double> a;
  for (double v : list) a.Add(v);
  return a;
}

TEST(NumHelpers, RoundingAndTexts) {
  // RoundDouble cuts towards zero and does not round to the nearest: -1.999 gives -1.99, not -2.
  // Negative digits count as 0.
  EXPECT_DOUBLE_EQ(RoundDouble(1.999, 2), 1.99);
  EXPECT_DOUBLE_EQ(RoundDouble(-1.999, 2), -1.99);
  EXPECT_DOUBLE_EQ(RoundDouble(1.5, -3), 1);
  // Scaled by 100 the value is about 12345678999, too large for a 32-bit integer.
  EXPECT_DOUBLE_EQ(RoundDouble(123456789.987, 2), 123456789.98) << "beyond 2^31 after scaling";
  // A negative value that rounds to zero loses its sign.
  EXPECT_EQ(Double2String(-0.004, 2), "0.00");
  // 0.125 is exact in binary, so this is a true half. Halves go away from zero; rounding half to
  // even would give 0.12.
  EXPECT_EQ(Double2String(0.125, 2), "0.13");
  EXPECT_EQ(Double2String(-2.5, 0), "-3");
  EXPECT_EQ(Double2String(1.2, -1), "1");
  struct Round {
    double x;
    int want;
  };
  // Halves go away from zero, values beyond the int range stop at its ends and NaN gives 0. The
  // smallest int is written as a difference because 2147483648 does not fit an int literal.
  for (const Round& c : {Round{0.5, 1}, Round{-0.5, -1}, Round{2.5, 3}, Round{-2.5, -3}, Round{1.49, 1},
                         Round{1e20, 2147483647}, Round{-1e20, -2147483647 - 1}, Round{NAN, 0}})
    EXPECT_EQ(NumRoundInt(c.x), c.want) << c.x;
  EXPECT_DOUBLE_EQ(GetPow(10, 3), 1000);
  EXPECT_DOUBLE_EQ(GetPow(10, -2), 0.01);
  EXPECT_DOUBLE_EQ(GetPow(7, 0), 1);
}

TEST(NumHelpers, AtodTakesOnlyPlainNumbers) {
  struct Case {
    const char* text;
    double want;
  };
  // The whole text must be an optional sign, digits and at most one point. Exponents, spaces and
  // trailing letters give 0, the same result as a real zero, so a caller cannot tell them apart.
  const Case cases[] = {{"12.5", 12.5}, {"-3", -3}, {"+4.", 4}, {"", 0},     {".5", 0.5},
                        {"1e5", 0},     {"12a", 0}, {"1.2.3", 0}, {" 1", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Atod(c.text), c.want) << (c.text ? c.text : "(null)");
  // Keeps one decimal more than asked for, and rounds: 2 digits give -1.235. Negative digits count
  // as 0, so one decimal remains.
  EXPECT_DOUBLE_EQ(GetValidDouble(-1.23456, 2), -1.235);
  EXPECT_DOUBLE_EQ(GetValidDouble(1.26, -1), 1.3);
}

TEST(NumHelpers, Fibonacci) {
  EXPECT_EQ(Fibonacci(0), 0);
  EXPECT_EQ(Fibonacci(1), 1);
  EXPECT_EQ(Fibonacci(10), 55);
  // A negative index is returned as it is.
  EXPECT_EQ(Fibonacci(-3), -3);
  Fibonacci(100000);  // wraps, and returns at once
  // The 9 shows that old contents are dropped. The list holds the terms up to 10, with the leading
  // 1 only once.
  CArray<double, double> out = Values({9});
  GetFibonacci(&out, 10);
  ASSERT_EQ(out.GetSize(), 5);
  const double want[] = {1, 2, 3, 5, 8};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], want[i]);
  GetFibonacci(&out, 0);
  EXPECT_EQ(out.GetSize(), 0);
  // The largest term that fits an int is 1836311903. The next one would overflow, so the loop must
  // end without relying on passing the limit.
  GetFibonacci(&out, 2147483647);
  EXPECT_GT(out.GetSize(), 40);
}

TEST(NumHelpers, Statistics) {
  EXPECT_EQ(GetSum(Values({})), 0);
  EXPECT_EQ(GetSum(Values({1, 2, 3.5})), 6.5);
  EXPECT_EQ(GetSqrtSum(Values({1, 2, 3})), 14);
  // The mean is 5 and the squared deviations add up to 32: 32 / 8 = 4 gives 2, while the sample
  // form divides by 7.
  EXPECT_DOUBLE_EQ(GetStandardDev(Values({2, 4, 4, 4, 5, 5, 7, 9}), 0), 2);
  EXPECT_DOUBLE_EQ(GetStandardDev(Values({2, 4, 4, 4, 5, 5, 7, 9}), 1), std::sqrt(32.0 / 7));
  EXPECT_EQ(GetStandardDev(Values({}), 1), 0);
  EXPECT_EQ(GetStandardDev(Values({5}), 0), 0) << "one value has no spread";
  EXPECT_EQ(GetStandardDev(Values({5}), 1), 0) << "and no division by zero with sample";
  EXPECT_EQ(GetStandardErr(Values({})), 0);
  // The sample deviation of 1 and 3 is the root of 2, divided by the root of the count 2, which
  // gives 1.
  EXPECT_DOUBLE_EQ(GetStandardErr(Values({1, 3})), std::sqrt(2.0) / std::sqrt(2.0));

  // Starting at 9 shows that the fitted intercept of 0 was really written.
  double intercept = 9, slope = 9;
  EXPECT_EQ(GetLeastSqrt1D(Values({1, 2, 3}), Values({2, 4, 6}), intercept, slope), 1);
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(intercept, 0);
  EXPECT_EQ(GetLeastSqrt1D(Values({1, 2, 3}), Values({3, 5, 7}), intercept, slope), 1);
  EXPECT_DOUBLE_EQ(intercept, 1);
  // Equal x values leave no slope to compute, so the fit reports 0, as it does for empty lists and
  // lists of different length.
  EXPECT_EQ(GetLeastSqrt1D(Values({1, 1, 1}), Values({1, 2, 3}), intercept, slope), 0);
  EXPECT_EQ(GetLeastSqrt1D(Values({}), Values({}), intercept, slope), 0);
  EXPECT_EQ(GetLeastSqrt1D(Values({1, 2}), Values({1}), intercept, slope), 0);
}

TEST(NumHelpers, RulerSteps) {
  double out = 0;
  EXPECT_DOUBLE_EQ(CalcRullerValEx(17, 0, 5, out, 0, 0), 15);
  EXPECT_DOUBLE_EQ(CalcRullerValEx(17, 0, 0, out, 0, 0), 17);
  // Goes to the multiple nearer zero, so -17 gives -15 and not -20.
  EXPECT_DOUBLE_EQ(CalcRullerBase(-17, 0, 5), -15);
  EXPECT_DOUBLE_EQ(CalcRullerBase(17, 0, 5), 15);
  // The quotient is about 5e11, beyond 32 bits; cut to a whole number and doubled it gives 1e12 +
  // 2.
  EXPECT_DOUBLE_EQ(CalcRullerBase(1e12 + 3, 0, 2), 1e12 + 2) << "64-bit quotient";
  EXPECT_DOUBLE_EQ(CalcRullerVal(0, 2, out, 10, 0, 0, 0, 0), 0.01);
  EXPECT_DOUBLE_EQ(GetRullerVal(0, 2, out, 10, 0, 0, 0, 0), 0);

  struct Case {
    const char* name;
    double value;
    int digits;
    double max, min;
    int isSigned, free;
    double want;
  };
  // The step lands between 0.6 and 1 times a third of the range (or of
  // 1.5 times the value when that is larger).
  const Case calc[] = {
      {"third of the range", 5, 0, 100, 0, 0, 0, 20},
      {"large value", 80, 0, 100, 0, 0, 0, 100},
      {"signed negative", -80, 0, 100, 0, 1, 0, -100},
      {"two decimals", 0.02, 2, 1.1, 1.0, 0, 0, 0.03},
  };
  // For the first case a third of 100 is 33.3 and 0.6 of that is 20. For the second, 1.5 * 80 =
  // 120 is larger than 33.3, so the step lies between 72 and 120.
  for (const Case& c : calc) {
    out = 0;
    EXPECT_NEAR(CalcRullerVal(c.value, c.digits, out, c.max, c.min, c.isSigned, 0, c.free), c.want, 1e-9)
        << c.name;
    EXPECT_EQ(out, 1) << c.name;
  }
  const Case ruller[] = {
      {"up to five", 12, 0, 1000, 0, 0, 0, 15},
      {"tens", 37, 0, 1000, 0, 0, 0, 40},
      {"hundreds", 320, 0, 1000, 0, 0, 0, 350},
      {"below one with decimals", 0.0123, 2, 1, 0, 0, 0, 0.0125},
      {"range too small", 320, 0, 100, 0, 0, 0, 320},
      {"range too small below two", 1.2, 0, 0, 0, 0, 0, 1},
      {"signed", -12, 0, 1000, 0, 1, 0, -15},
  };
  // Values grow in size to the next round mark, so 320 gives 350 and -12 gives -15. When the range
  // is too small, 320 stays as it is and 1.2 becomes 1.
  for (const Case& c : ruller) {
    out = 0;
    EXPECT_NEAR(GetRullerVal(c.value, c.digits, out, c.max, c.min, c.isSigned, 0, c.free), c.want, 1e-9) << c.name;
  }
}

TEST(NumHelpers, RulerValuesAgainstAStep) {
  struct Case {
    const char* name;
    double value;
    int digits;
    double step, limit, alternative;
    double want;
  };
  const Case cases[] = {
      {"no step", 17, 0, 0, 100, 0, 17},
      {"no value", 0, 0, 5, 100, 0, 0},
      {"up to five", 17, 0, 5, 100, 0, 20},
      {"within the step's decade", 3, 0, 5, 100, 0, 15},
      {"above the limit", 170, 0, 5, 10, 3, 5},
      {"below the step's decade", 0.3, 1, 5, 100, 0, 0},
      {"signed", -17, 0, 5, 100, 0, -20},
  };
  for (const Case& c : cases) {
    double out = 0;
    const double got = GetRullerValEx(c.value, c.digits, c.step, out, c.limit, c.alternative);
    // Dividing by the step of 0 in the first case would give infinity or NaN; this check names
    // that directly.
    EXPECT_TRUE(std::isfinite(got)) << c.name;
    EXPECT_NEAR(got, c.want, 1e-9) << c.name;
  }
}

TEST(NumHelpers, AnglesAndLengths) {
  struct Case {
    CPoint to;
    int yFactor;
    double angle, length;
  };
  // Angles run from 0 to below 360, with positive y at 90. The factor multiplies y first: (10, 5)
  // with -2 becomes (10, -10), hence 315 degrees and a length of root 200.
  const Case cases[] = {
      {CPoint(10, 10), 1, 45, std::sqrt(200.0)}, {CPoint(-10, 0), 1, 180, 10}, {CPoint(0, -5), 1, 270, 5},
      {CPoint(0, 5), 1, 90, 5},                  {CPoint(0, 0), 1, 0, 0},      {CPoint(10, -10), 1, 315, std::sqrt(200.0)},
      {CPoint(-10, 10), 1, 135, std::sqrt(200.0)}, {CPoint(10, 5), -2, 315, std::sqrt(200.0)},
  };
  for (const Case& c : cases) {
    // 0 is a valid angle and length, so -1 marks an output that was not written.
    double angle = -1, length = -1;
    GetAngle2Point(CPoint(0, 0), c.to, c.yFactor, angle, length);
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(length, c.length, 1e-9) << c.to.x << "," << c.to.y;
  }
  // The helper's pi ends after ten decimals. The full value differs by about 9e-11 and would miss
  // this tolerance.
  EXPECT_NEAR(TransD2R(180), 3.1415926535, 1e-12);
  EXPECT_NEAR(TransR2D(TransD2R(33)), 33, 1e-12);
}

TEST(NumHelpers, SpreadsheetNames) {
  struct Case {
    int column, row;
    int ok;
    const char* name;
  };
  // The letters have no zero digit: 26 is Z, 27 is AA, and IV is 9 * 26 + 22 = 256. Anything
  // outside 256 columns or 65536 rows returns 0 and adds no text.
  const Case cases[] = {{1, 1, 1, "A1"},     {26, 1, 1, "Z1"},      {27, 3, 1, "AA3"}, {52, 9, 1, "AZ9"},
                        {53, 10, 1, "BA10"}, {256, 65536, 1, "IV65536"}, {257, 1, 0, ""}, {0, 1, 0, ""},
                        {1, 0, 0, ""},       {1, 65537, 0, ""}};
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(GetCellName4Excel(c.column, c.row, out), c.ok) << c.column << "," << c.row;
    EXPECT_EQ(out, c.name) << c.column << "," << c.row;
  }
  // The cell name is appended to the text already there, while the number format below replaces
  // it, as the second call on the same string shows.
  std::string appended = "Sheet!";
  GetCellName4Excel(2, 2, appended);
  EXPECT_EQ(appended, "Sheet!B2");
  std::string format;
  EXPECT_EQ(GetNumFormat4Excel(0, format), 1);
  EXPECT_EQ(format, "0_ ");
  GetNumFormat4Excel(2, format);
  EXPECT_EQ(format, "0.00_ ");
}

}  // namespace
