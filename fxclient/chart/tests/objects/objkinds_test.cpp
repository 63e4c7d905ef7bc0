// Object codes, their names, the price words and the small EC_ functions.
#include <gtest/gtest.h>

#include <string>

#include "ObjKinds.h"

namespace {

// The codes fall into three runs, small numbers, those from 0x900 and those from 0x1003, with gaps
// between them. A code in a gap, such as 3 or 16, must give a null pointer and not an empty
// string.
TEST(ObjKinds, LineStudyCodesHaveTheirNames) {
  struct Case {
    int code;
    const char* name;  // null: no study
  };
  const Case cases[] = {
      {2, "Horizontal Line"},     {4, "Trend Line"},          {12, "Andrews's Pitchfork"},
      {13, "Fibonacci Arcs"},     {14, "Fibonacci Fan"},      {22, "Trione Line"},
      {28, "Return Rate Calculator"}, {0x900, "Base Line"},   {0x901, "Order Unit"},
      {0x902, "Position Unit"},   {0x1003, "Vertical Line"},  {0x1010, "Fibonacci Time Zone"},
      {0, nullptr},               {1, nullptr},               {3, nullptr},
      {16, nullptr},              {29, nullptr},              {-1, nullptr},
  };
  for (const Case& c : cases) {
    const char* name = EC_GetLSName(c.code);
    if (!c.name) {
      EXPECT_EQ(name, nullptr) << c.code;
    } else {
      ASSERT_NE(name, nullptr) << c.code;
      EXPECT_STREQ(name, c.name) << c.code;
    }
  }
}

TEST(ObjKinds, OnePointStudies) {
  // 2304 to 2306 are 0x900 to 0x902 of the name table, and 4099 and 4112 are 0x1003 and 0x1010.
  for (int code : {2, 17, 18, 19, 2304, 2305, 2306, 4099, 4112}) EXPECT_EQ(EC_Check1PLS(code), 1) << code;
  for (int code : {0, 4, 8, 9, 16, 28, 4098}) EXPECT_EQ(EC_Check1PLS(code), 0) << code;
}

TEST(ObjKinds, PriceWordsIgnoringCase) {
  struct Case {
    const char* word;
    int type;
    int position;
  };
  // In these rows a bar field's position is its type plus 3 ("close" 5 and 8), while a method word
  // has position -1. The type alone does not tell them apart: "Volume" and "Welles" are both 6.
  const Case cases[] = {
      {"close", 5, 8},   {"Exp", 4, -1},       {"#", 1, -1},      {"Volume", 6, 9},   {"vol", 6, 9},
      {"typical", 0, -1}, {"weight", 1, -1},   {"OPEN", 2, 5},    {"amount", 7, 10},  {"Welles", 6, -1},
      {"def", 99, -1},   {"%", 2, -1},         {"percent", 2, -1}, {"median", -1, -1}, {"", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EC_GetPriceType(c.word), c.type) << c.word;
    EXPECT_EQ(EC_GetPricePosition(c.word), c.position) << c.word;
  }
}

TEST(ObjKinds, PriceValuesByTypeAndWord) {
  // Type 0 averages high, low and close, (4 + 1 + 4) / 3 = 3, and type 1 averages all four prices,
  // 10 / 4 = 2.5.
  EXPECT_DOUBLE_EQ(EC_GetPriceVal(0, 1, 4, 1, 4, 0, 0), 3);
  EXPECT_DOUBLE_EQ(EC_GetPriceVal(1, 1, 4, 1, 4, 0, 0), 2.5);
  const double bar[] = {1, 5, 0.5, 3, 100, 300};
  const double want[] = {(5 + 0.5 + 3) / 3.0, (1 + 5 + 0.5 + 3) * 0.25, 1, 5, 0.5, 3, 100, 300};
  for (int type = 0; type < 8; ++type)
    EXPECT_DOUBLE_EQ(EC_GetPriceVal(type, bar[0], bar[1], bar[2], bar[3], bar[4], bar[5]), want[type]) << type;
  EXPECT_EQ(EC_GetPriceVal(8, 1, 2, 3, 4, 5, 6), 0);
  // With these arguments only type 5, the close, gives 4.
  EXPECT_EQ(EC_GetPriceVal("SIMPLE", 1, 2, 3, 4, 5, 6), 4) << "a method word gives the price of its number";
  EXPECT_EQ(EC_GetPriceVal("DEFAULT", 1, 2, 3, 4, 5, 6), 0);
  EXPECT_EQ(EC_GetPriceVal("nothing", 1, 2, 3, 4, 5, 6), 0);
}

TEST(ObjKinds, UserStyleKeys) {
  std::string key = "kept";
  EXPECT_EQ(EC_GetUSFInfo(1, 0x10005, &key), 1);
  // The type takes two decimal digits and the code eight lower-case hex digits, so -1 becomes
  // ffffffff.
  EXPECT_EQ(key, "T01E0x00010005");
  EXPECT_EQ(EC_GetUSFInfo(6, -1, &key), 1);
  EXPECT_EQ(key, "T06E0xffffffff");
  // A refused type must leave the caller's string untouched.
  key = "kept";
  EXPECT_EQ(EC_GetUSFInfo(7, 1, &key), 0);
  EXPECT_EQ(EC_GetUSFInfo(-1, 1, &key), 0);
  EXPECT_EQ(key, "kept");
  EXPECT_EQ(EC_GetUSFInfo(0, 1, nullptr), 0);
}

TEST(ObjKinds, ThousandsSeparators) {
  // Digits are grouped leftwards from the decimal point and the sign is not counted, so "-123456"
  // gets no comma after its minus. Digits of the fraction stay ungrouped.
  const std::pair<const char*, const char*> cases[] = {
      {"12", "12"},         {"999", "999"},      {"1234567", "1,234,567"}, {"-1234.50", "-1,234.50"},
      {"-123456", "-123,456"}, {"1000", "1,000"}, {"", ""},                {"-", "-"},
      {".5", ".5"},         {"123456.7890", "123,456.7890"},
  };
  for (const auto& [in, want] : cases) {
    // The old text shows that the result replaces the string, even for empty input.
    std::string out = "old";
    EXPECT_EQ(EC_GetCommaStr(in, out), 1);
    EXPECT_EQ(out, want) << in;
  }
}

TEST(ObjKinds, MessagesKeepTheirDefaults) {
  // An id without a message returns 0 and keeps the text the caller put in beforehand.
  std::string text = "Error";
  EXPECT_EQ(EC_GetMsg("W-99000", &text), 0);
  EXPECT_EQ(text, "Error");
  EXPECT_EQ(EC_GetMsg("W-99000", nullptr), 0);
}

}  // namespace
