/*
 * Pins down the integer type codes shared by the type helpers: their names, conversions,
 * acceptance rules and C tags. Array codes are computed from element type and dimension count, in
 * blocks that start at 16 for numbers, 26 for strings and 36 for Booleans and end at 45. Changing
 * a code therefore affects several tables at once.
 */
#include <gtest/gtest.h>

#include "QLDataType.h"

// The display name of an array shows its dimension count, the distance from the start of its
// block: 18 is 16 + 2, so "Num Array(2)". The C name drops the count and gives the element type.
TEST(DataTypes, Names) {
  struct Case {
    int type;
    const char* display;
    const char* cname;
  };
  const Case cases[] = {{0, "Undefined", "Undefined"}, {1, "Num", "Number"},         {2, "NumSeries", "NumSeries"},
                        {3, "Str", "String"},          {5, "Bool", "Boolean"},       {7, "int", "int"},
                        {8, "Num...", "Number"},       {9, "void", "void"},          {10, "NumRef", "Number"},
                        {11, "NumSeries", "NumSeries"}, {13, "StrSeries", "StrSeries"}, {15, "BoolSeries", "BoolSeries"},
                        {16, "Num Array", "Number"},   {18, "Num Array(2)", "Number"}, {26, "Str Array", "String"},
                        {35, "Str Array(9)", "String"}, {37, "Bool Array(1)", "Boolean"}, {46, "Unknown", "Unknown"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(QLC::typeDisplayName(c.type), c.display) << c.type;
    EXPECT_STREQ(QLC::typeCName(c.type), c.cname) << c.type;
  }
}

// Only 1, 3 and 5 have a series type of their own kind beside the series codes 4 and 6; other
// codes, even 0 and the arrays, fall back to 2. The way back exists for 2, 4 and 6, and the rest
// give 0.
TEST(DataTypes, Conversions) {
  struct Case {
    int t;
    int series;
    int scalar;
    bool ref;
    bool array;
  };
  const Case cases[] = {{0, 2, 0, false, false},  {1, 2, 0, false, false},  {2, 2, 1, false, false},
                        {3, 4, 0, false, false},  {4, 4, 3, false, false},  {5, 6, 0, false, false},
                        {6, 6, 5, false, false},  {10, 2, 0, true, false},  {12, 2, 0, true, false},
                        {14, 2, 0, true, false},  {15, 2, 0, false, false}, {16, 2, 0, false, true},
                        {45, 2, 0, false, true},  {46, 2, 0, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(QLC::seriesTypeOf(c.t), c.series) << c.t;
    EXPECT_EQ(QLC::scalarTypeOf(c.t), c.scalar) << c.t;
    EXPECT_EQ(QLC::isRefType(c.t), c.ref) << c.t;
    EXPECT_EQ(QLC::isArrayType(c.t), c.array) << c.t;
  }
  // Columns are element type, dimension count and result. Three dimensions of int (7) give 16 + 3
  // = 19, the same code as for numbers, and a count of 0 gives 0, not the start of the block.
  const int arrays[][3] = {{1, 0, 0}, {1, 1, 17}, {3, 2, 28}, {5, 9, 45}, {7, 3, 19}};
  for (auto& a : arrays) EXPECT_EQ(QLC::arrayTypeOf(a[0], a[1]), a[2]) << a[0] << "," << a[1];
}

TEST(DataTypes, Acceptance) {
  struct Case {
    int declared;
    std::vector<int> accepted;
  };
  const Case cases[] = {{1, {1, 2, 7, 10}}, {7, {1, 2, 7, 10}}, {10, {1, 2, 7, 10}}, {3, {3, 4, 12}},
                        {12, {3, 4, 12}},   {5, {5, 6, 14}},    {14, {5, 6, 14}},    {2, {}},
                        {0, {}},            {18, {}}};
  for (const auto& c : cases) {
    // Tries every code from 0 to 46, so a code missing from the accepted list must be refused.
    // Declared types 0, 2 and 18 accept nothing, not even themselves.
    for (int v = 0; v <= 46; ++v) {
      bool expected = std::find(c.accepted.begin(), c.accepted.end(), v) != c.accepted.end();
      EXPECT_EQ(QLC::isAcceptedType(c.declared, v), expected) << c.declared << " <- " << v;
    }
  }
}

// Array tags need at least one dimension: 17 is tagged as a number array, while 16, 26 and 36 get
// the plain number tag. The string series 4 also gets the number tag.
TEST(DataTypes, TagsAndMacros) {
  const std::pair<int, const char*> tags[] = {{1, "Q2_NUM_TYPE"},       {2, "Q2_NUM_TYPE"},      {3, "Q2_STR_TYPE"},
                                              {4, "Q2_NUM_TYPE"},       {5, "Q2_BOOL_TYPE"},     {16, "Q2_NUM_TYPE"},
                                              {17, "Q2_NUMARRAY_TYPE"}, {26, "Q2_NUM_TYPE"},     {28, "Q2_STRARRAY_TYPE"},
                                              {36, "Q2_NUM_TYPE"},      {45, "Q2_BOOLARRAY_TYPE"}};
  for (auto [type, tag] : tags) EXPECT_STREQ(QLC::typeTagText(type), tag) << type;
  EXPECT_STREQ(QLC::arrayMacroName(2), "ARRAY_VAL");
  EXPECT_STREQ(QLC::arrayMacroName(3), "ARRAY_REF");
  EXPECT_STREQ(QLC::arrayMacroName(5), "VAR_ARRAY_INIT");
  EXPECT_STREQ(QLC::arrayMacroName(1), "");
}
