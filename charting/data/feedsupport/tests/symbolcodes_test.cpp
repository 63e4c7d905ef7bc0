// Futures and option codes, month letters and the service's Japan time.
#include <gtest/gtest.h>

#include "FeedSupport.h"

TEST(SymbolCodes, FuturesCodes) {
  struct Case {
    const char* code;
    bool ok;
    const char* root;
    const char* year;
    const char* letter;
  } cases[] = {
      {"NK22506M", true, "NK225", "06", "M"}, {"06M", true, "", "06", "M"},     {"NK22506I", false, "", "", ""},
      {"NKX6M", false, "", "", ""},          {"06m", false, "", "", ""},       {"NK06MX", false, "", "", ""},
      {"NK06M\n", true, "NK", "06", "M"},     {"A06F\nB07G", true, "A06F\nB", "07", "G"},
      {"", false, "", "", ""},               {"NK24Z", true, "NK", "24", "Z"},
  };
  for (const Case& c : cases) {
    std::string root = "r", year = "y", letter = "l";
    EXPECT_EQ(ParseFuturesCode(c.code, root, year, letter), c.ok) << c.code;
    if (c.ok) {
      EXPECT_EQ(root, c.root) << c.code;
      EXPECT_EQ(year, c.year) << c.code;
      EXPECT_EQ(letter, c.letter) << c.code;
    } else {
      EXPECT_EQ(root + year + letter, "ryl") << c.code;
    }
  }
}

TEST(SymbolCodes, OptionCodes) {
  struct Case {
    const char* code;
    bool ok;
    const char* parts;  // call/put|root|year|letter|strike
  } cases[] = {
      {"CNK22512Z18000", true, "C|NK225|12|Z|18000"}, {"CNK22512Z18000ABC", true, "C|NK225|12|Z|18000"},
      {"P12Z5", true, "P||12|Z|5"},                  {"CNK22512Z", false, ""},
      {"XNK22512Z18000", false, ""},                 {"C12Z", false, ""},
      {"CA12Z1B34F5", true, "C|A12Z1B|34|F|5"},
  };
  for (const Case& c : cases) {
    std::string cp = "-", root = "-", year = "-", letter = "-", strike = "-";
    EXPECT_EQ(ParseOptionCode(c.code, cp, root, year, letter, strike), c.ok) << c.code;
    if (c.ok) EXPECT_EQ(cp + "|" + root + "|" + year + "|" + letter + "|" + strike, c.parts) << c.code;
    else EXPECT_EQ(cp + root + year + letter + strike, "-----") << c.code;
  }
}

TEST(SymbolCodes, MonthLetters) {
  const char letters[] = "FGHJKMNQUVXZ";
  for (int m = 1; m <= 12; ++m) {
    char month[3] = {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), 0};
    EXPECT_EQ(MonthToFuturesLetter(month), letters[m - 1]) << m;
    EXPECT_EQ(FuturesLetterToMonth(letters[m - 1]), month) << m;
  }
  for (const char* other : {"13", "", "0", "x"}) EXPECT_EQ(MonthToFuturesLetter(other), 'A') << other;
  EXPECT_EQ(MonthToFuturesLetter("7"), 'N');
  for (char other : {'A', 'f', 'I', '\0'}) EXPECT_EQ(FuturesLetterToMonth(other), "00") << other;
}

TEST(SymbolCodes, JapanTime) {
  struct Case {
    const char* date;
    const char* time;
    int32_t seconds;
  } cases[] = {
      {"20000101", "000000", 946652400},  // 1999-12-31 15:00 UTC
      {"19700101", "090000", 0},
      {"20240301", "123456", 1709264096},
      {"20240001", "000000", 1701356400},  // month 0: December of the year before
      {"2024030", "120000", 1709175600},   // short date: day 0 of March, the last of February
  };
  for (const Case& c : cases) EXPECT_EQ(JstDateTimeToTime(c.date, c.time), c.seconds) << c.date << " " << c.time;
}
