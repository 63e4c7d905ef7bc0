// The rules the numeric edits share: the typing filter, the written value,
// the reading of a text, the integer of a value, the step weight and the
// tolerance of the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QNNumEditRules.h"

namespace {

TEST(NumEditRules, TypingFilter) {
  struct Case {
    const char* what;
    UINT ch;
    const char* text;
    int start;
    bool allowNegative;
    double decimals;
    bool accepted;
  } cases[] = {
      {"a digit into an empty text", '7', "", 0, true, 6, true},
      {"a letter", 'a', "", 0, true, 6, false},
      {"a blank", ' ', "12", 2, true, 6, false},
      {"a control character", 3, "12", 1, true, 0, true},
      {"a first point", '.', "", 0, true, 2, true},
      {"a point with no decimals", '.', "", 0, true, 0, false},
      {"a point at the front of a number", '.', "12", 0, true, 2, false},
      {"a point after the digits", '.', "12", 2, true, 2, true},
      {"a second point", '.', "1.2", 3, true, 2, false},
      {"a minus in front", '-', "12", 0, true, 2, true},
      {"a minus when negatives are not allowed", '-', "", 0, false, 2, false},
      {"a minus after a digit", '-', "12", 1, true, 2, false},
      {"a second minus", '-', "-12", 0, true, 2, false},
      {"a second decimal", '5', "12.3", 4, true, 2, true},
      {"a third decimal", '5', "12.34", 5, true, 2, false},
      {"backspace after the decimals", 8, "12.34", 5, true, 2, true},
      {"a digit before the point of a full fraction", '9', "12.34", 1, true, 2, true},
      {"a digit as far after the point as fractional decimals allow", '1', "1.2", 3, true, 2.5, true},
      {"a digit beyond fractional decimals", '1', "1.23", 4, true, 2.5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FNumEditAcceptsChar(c.ch, c.text, c.start, c.allowNegative, c.decimals), c.accepted) << c.what;
}

TEST(NumEditRules, WrittenValues) {
  struct Case {
    double value;
    double decimals;
    const char* shown;
  } cases[] = {{2.5, 2, "2.5"},
               {3, 2, "3"},
               {1.6, 0, "2"},
               {1.6, 7, "1.6"},
               {1.25, 4, "1.25"},
               {1.25, 0, "1"},
               {0, 6, "0"},
               {-0.5, 6, "-0.5"},
               {100, 0, "100"},
               {0.05, 1.9, "0.1"},
               {-3.4028234663852886e38, 6, "-340282346638528859811704183484516925440"}};
  for (const Case& c : cases)
    EXPECT_EQ(FNumEditWriteValue(c.value, c.decimals), c.shown) << c.value << " with " << c.decimals << " decimals";
  EXPECT_EQ(FNumEditWriteValue(1, 600).size(), 1u) << "no fixed buffer cuts a long text";
}

TEST(NumEditRules, TrimmedZeros) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {{"", ""},         {"0", "0"},     {"000", "0"},   {"007", "7"},   {"100", "100"},
               {"1.500", "1.5"}, {"2.000", "2"}, {"0.000", "0"}, {"10.0", "10"}, {"-0.50", "-0.5"}};
  for (const Case& c : cases) {
    std::string text = c.text;
    FNumEditTrimZeros(text);
    EXPECT_EQ(text, c.trimmed) << '"' << c.text << '"';
  }
}

TEST(NumEditRules, TextsReadAsOneNumber) {
  struct Case {
    const char* text;
    const char* blanks;
    bool number;
    double value;
  } cases[] = {{"12", " ", true, 12},        {" 12", " ", true, 12},      {"12 ", " ", true, 12},
               {"12\t", " ", false, 0},      {"12\t", " \t", true, 12},   {"12\r\n", " \t\r\n", true, 12},
               {"12x", " \t\r\n", false, 0}, {"", " ", false, 0},         {"-", " ", false, 0},
               {".", " ", false, 0},         {"-1.5e2", " ", true, -150}, {"abc", " ", false, 0}};
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(FNumEditReadNumber(c.text, c.blanks, &value), c.number) << '"' << c.text << '"';
    EXPECT_EQ(value, c.number ? c.value : -1) << '"' << c.text << "\" (a text that is no number leaves it alone)";
  }
  EXPECT_TRUE(FNumEditReadNumber("5", " ")) << "the value may be left out";
}

TEST(NumEditRules, IntegersOfValues) {
  struct Case {
    double value;
    int integer;
  } cases[] = {{3e9, 2147483646},
               {2147483647.0, 2147483646},
               {2147483646.5, 2147483646},
               {-3e9, -2147483647},
               {-2147483648.0, -2147483647},
               {-2.7, -2},
               {2.7, 2},
               {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(FNumEditToInt(c.value), c.integer) << c.value;
}

TEST(NumEditRules, LeadingDigitWeights) {
  struct Case {
    double value;
    double weight;
  } cases[] = {{250, 100}, {9.5, 1}, {0.05, 0.01}, {0, 1}, {-250, 100}, {9999999999.9, 1e10}, {1, 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FNumEditLeadingWeight(c.value), c.weight) << c.value;
}

TEST(NumEditRules, BoundsAreComparedWithATolerance) {
  EXPECT_EQ(kNumEditTolerance, std::sqrt(std::numeric_limits<double>::epsilon()));
  struct Case {
    double value;
    double bound;
    bool below;
    bool above;
  } cases[] = {{10, 10, false, false},       {10 - 1e-9, 10, false, false}, {10 + 1e-9, 10, false, false},
               {10 - 1e-7, 10, true, false}, {10 + 1e-7, 10, false, true},  {5, 10, true, false},
               {15, 10, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(FNumEditBelow(c.value, c.bound), c.below) << c.value << " against " << c.bound;
    EXPECT_EQ(FNumEditAbove(c.value, c.bound), c.above) << c.value << " against " << c.bound;
  }
}

TEST(NumEditRules, BlankTexts) {
  struct Case {
    const char* text;
    const char* blanks;
    bool blank;
  } cases[] = {
      {"", " ", true}, {"   ", " ", true}, {" \t", " ", false}, {" \t\r\n", " \t\r\n", true}, {" 0 ", " ", false}};
  for (const Case& c : cases) EXPECT_EQ(FNumEditIsBlank(CString(c.text), c.blanks), c.blank) << '"' << c.text << '"';
}

}  // namespace
