// Tolerance compares, date-text arithmetic, rounding and variances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ReportCompare.h"
#include "platform/mfc/object.h"

namespace {

// The value is about 1.49e-8, so in the compares below a difference of 1e-9 counts as none and one
// of 1e-7 counts. A power of two is exact in a double, hence the plain equality.
TEST(ReportCompare, ToleranceIsTwoToTheMinus26) {
  EXPECT_EQ(g_dblTolerance, std::ldexp(1.0, -26));
}

// The compares run while the table is built; the loop only checks the stored answers and names the
// failing row. The bound itself is outside: values exactly one tolerance apart are not near.
// Infinity minus infinity is not a number, so an infinity is not even near itself.
TEST(ReportCompare, ComparesDecideWithinTheTolerance) {
  struct Case {
    const char* name;
    bool got, want;
  } cases[] = {
      {"zero 1e-9", DblIsZero(1e-9), true},
      {"zero 1e-7", DblIsZero(1e-7), false},
      {"greater-equal -1e-9, 0", DblGreaterEqual(-1e-9, 0), true},
      {"less -1e-9, 0", DblLess(-1e-9, 0), false},
      {"less -1e-7, 0", DblLess(-1e-7, 0), true},
      {"less-equal 1e-9, 0", DblLessEqual(1e-9, 0), true},
      {"greater 1e-9, 0", DblGreater(1e-9, 0), false},
      {"positive 1e-7", DblIsPositive(1e-7), true},
      {"negative -1e-9", DblIsNegative(-1e-9), false},
      {"near exactly the tolerance apart", DblNear(0, g_dblTolerance), false},
      {"near either way round", DblNear(-3e-9, 2e-9) && DblNear(2e-9, -3e-9), true},
      {"near far apart either way round", DblNear(-1, 1) || DblNear(1, -1), false},
      {"zero -0.0", DblIsZero(-0.0), true},
      {"not a number is near nothing", DblNear(std::nan(""), 0) || DblNear(0, std::nan("")), false},
      {"not a number is neither sign", DblIsPositive(std::nan("")) || DblIsNegative(std::nan("")), false},
      {"infinities are not near themselves", DblNear(INFINITY, INFINITY), false},
      {"minus infinity is negative", DblIsNegative(-INFINITY), true},
      {"infinity is positive", DblIsPositive(INFINITY), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// A leading nought does not make the text octal: "0930" is 930, which a time text such as half
// past nine needs.
TEST(ReportCompare, IntegerTextsTakeDigitsBlanksAndMinusOnly) {
  EXPECT_EQ(ParseIntegerText(" 12"), 12);
  EXPECT_EQ(ParseIntegerText("-5"), -5);
  EXPECT_EQ(ParseIntegerText("0930"), 930);
  for (const char* bad : {"1a", "12.5", "+3", "x"}) {
    try {
      ParseIntegerText(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (CInvalidArgException* e) {
      // The exception comes as a pointer, in the MFC way, so its message is read first and Delete
      // is called last.
      char text[128];
      e->GetErrorMessage(text, sizeof text);
      EXPECT_STREQ(text, "An invalid argument was encountered.");
      e->Delete();
    }
  }
}

// The rows cover both century rules (1900 has no 29 February, 2000 has one) and whole years: 365
// days back from 20040101 is 20030101, and the 366th gives 20021231.
TEST(ReportCompare, DateTextsShiftAcrossMonthsYearsAndLeapDays) {
  struct Case {
    const char* from;
    int days;
    const char* to;
  } cases[] = {
      {"20040301", -1, "20040229"},   {"20031231", 1, "20040101"},   {"19000301", -1, "19000228"},
      {"20000301", -1, "20000229"},   {"20040101", -366, "20021231"}, {"20240131", 30, "20240301"},
      {"20241231", 366, "20260101"},  {"20240229", 0, "20240229"},    {"20240115", -400000, "09281116"},
  };
  for (const Case& c : cases) {
    // Eight digits and the terminator need nine bytes.
    char out[9] = {};
    ASSERT_TRUE(AddDaysToDateText(c.from, c.days, out)) << c.from << " " << c.days;
    EXPECT_STREQ(out, c.to) << c.from << " " << c.days;
  }
}

TEST(ReportCompare, ImpossibleDateTextsAreRefusedAndWriteNothing) {
  for (const char* bad : {"20241301", "20230230", "20240230", "20240431", "2024011", "202401011", "2024O101",
                          "00000101", "20240100"}) {
    // The known content shows that a refused text leaves the caller's buffer as it was.
    char out[9] = "unset";
    EXPECT_FALSE(AddDaysToDateText(bad, 1, out)) << bad;
    EXPECT_STREQ(out, "unset") << bad;
  }
  char out[9] = "unset";
  EXPECT_FALSE(AddDaysToDateText("99991231", 1, out)) << "a year of five digits has no text";
  // The smallest int cannot be negated in 32 bits, so this shift must be refused without such a
  // step. The next one, some 5475 years forward, still ends in a year of four digits.
  EXPECT_FALSE(AddDaysToDateText("20240101", INT32_MIN, out));
  EXPECT_TRUE(AddDaysToDateText("20240101", 2000000, out));
  EXPECT_STREQ(out, "74991025");
}

// 0.125 is exact in binary, so it is a true half and shows the upward rounding; half-to-even would
// give 0.12. The negative value comes back unrounded.
TEST(ReportCompare, RoundingIsHalfUpOnPositiveValuesOnly) {
  struct Case {
    double x;
    int p;
    double want;
  } cases[] = {{2.346, 2, 2.35}, {2.344, 2, 2.34}, {2.5, 3, 2.5},     {-2.346, 2, -2.346},
               {0.125, 2, 0.13}, {7.0, 0, 7.0},    {0, 2, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundHalfUp(c.x, c.p), c.want) << c.x << " to " << c.p;
}

// The divisor is the count less one, also around a given mean: around 0 the squares 1 + 4 + 9 make
// 14, and 14 / 2 is 7. A single value gives 0 instead of dividing by zero.
TEST(ReportCompare, Variances) {
  const double one[] = {4};
  const double three[] = {1, 2, 3};
  EXPECT_EQ(SampleVariance(one, 1), 0);
  EXPECT_DOUBLE_EQ(SampleVariance(three, 3), 1);
  EXPECT_EQ(VarianceAround({5}), 0);
  EXPECT_DOUBLE_EQ(VarianceAround({1, 2, 3}), 1);
  const double mean = 0;
  EXPECT_DOUBLE_EQ(VarianceAround({1, 2, 3}, &mean), 7);
}

// The size includes the terminator, so 9 keeps eight characters and 1 leaves only the empty text.
// A null text counts as empty.
TEST(ReportCompare, TextsAreCopiedIntoFieldsCutToFitAndTerminated) {
  struct Case {
    const char* text;
    std::size_t size;
    const char* want;
  } cases[] = {{"20240311", 9, "20240311"}, {"2024", 9, "2024"},    {"202403111", 9, "20240311"},
               {"", 9, ""},                 {nullptr, 9, ""},        {"120000", 1, ""},
               {"120000", 7, "120000"},     {"1200001", 7, "120000"}};
  for (const Case& c : cases) {
    // The array is longer than the largest size in the table, so the byte just past the field can
    // be read and must still hold its 'x'.
    char field[12];
    std::memset(field, 'x', sizeof field);
    CopyText(field, c.size, c.text);
    EXPECT_STREQ(field, c.want) << (c.text ? c.text : "null") << " into " << c.size;
    EXPECT_EQ(field[c.size], 'x') << "nothing written past the field";
  }
  char untouched[2] = {'a', 0};
  CopyText(untouched, 0, "b");
  EXPECT_STREQ(untouched, "a") << "a field of no bytes is left alone";
}

}  // namespace
