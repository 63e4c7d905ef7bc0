#include <gtest/gtest.h>

#include <string>

#include "QNUtility.h"

using namespace std::string_literals;

TEST(ColorCode, ParsesRedFirstTexts) {
  struct Case {
    std::string text;
    uint32_t expected;
  };
  const Case cases[] = {
      {"#FF8000", 0x80FF},     {"#ff8000", 0x80FF},     {"#000000", 0},
      {"#ffffff", 0xFFFFFF},   {"#12zz56", 0x56},       {"#0000ff", 0xFF0000},
      {"#\0\0\0\0\0\0"s, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorCode(c.text), c.expected) << c.text;
  for (const std::string bad : {"FF8000", "#FF80", "", "#FF80000", "xFF8000"}) {
    try {
      ParseColorCode(bad);
      ADD_FAILURE() << bad << ": no exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid color code[" + bad + "]");
    }
  }
}

TEST(ColorCode, FormatsRedFirst) {
  struct Case {
    uint32_t color;
    std::string expected;
  };
  const Case cases[] = {
      {0x80FF, "#ff8000"}, {0, "#000000"}, {0xFFFFFF, "#ffffff"}, {0xFF0000, "#0000ff"},
      {0x1234567, "#563412"},  // wider values: pairs from the same places
  };
  for (const Case& c : cases) EXPECT_EQ(FormatColorCode(c.color), c.expected) << c.color;
  for (uint32_t c : {0x000001u, 0x123456u, 0xABCDEFu}) EXPECT_EQ(ParseColorCode(FormatColorCode(c)), c);
}

TEST(PriceIdFromName, NamesInAnyCase) {
  struct Case {
    std::string name;
    int id;
  };
  const Case cases[] = {
      {"C", 0},        {"close", 0}, {"\xC1\xBE\xB0\xA1", 0}, {"o", 1},    {"Open", 1},
      {"\xBD\xC3\xB0\xA1", 1},       {"High", 2},             {"h", 2},    {"\xB0\xED\xB0\xA1", 2},
      {"LOW", 3},      {"l", 3},     {"\xC0\xFA\xB0\xA1", 3}, {"VOLUME", 0}, {"", 0},
      {"H\0"s, 0},     {" H", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceIdFromName(c.name), c.id) << c.name;
}

TEST(ModuleType, CodesBothWays) {
  const char* const codes[] = {"bid", "fun", "uid", "usi", "ufn", "lid", "lsi", "lfn"};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(ModuleTypeFromCode(codes[i - 1]), i) << codes[i - 1];
    EXPECT_EQ(ModuleTypeCode(i), codes[i - 1]);
  }
  for (const char* other : {"msi", "LID", "", "bidx", "bi"}) EXPECT_EQ(ModuleTypeFromCode(other), 0) << other;
  EXPECT_EQ(ModuleTypeFromCode(nullptr), 0);
  for (int other : {0, 9, -1}) EXPECT_EQ(ModuleTypeCode(other), "") << other;
  EXPECT_EQ(ModuleTypeCode(QN2::MT_LSI), "lsi");
}
