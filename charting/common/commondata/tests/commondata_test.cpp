/*
 * Checks the common-data store, the account records in it and the free text helpers. Store
 * contents outlive a single test, so KeepsValuesByExactKey and the Accounts fixture clear what
 * they use first, and a test that changes the account mask puts it back. The account tests reach
 * the store as an object through FnGetCommonPtr; the formatting tests mostly run tables of got and
 * want pairs, many of them edge cases that callers could come to rely on.
 */
#include "QnCommonData.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CommonStore, KeepsValuesByExactKey) {
  FnClearCommonData();
  // An empty key stores nothing that can be read back; it answers like an absent key.
  FnSetCommonData("", "ignored");
  EXPECT_EQ(FnGetCommonData(""), "");
  FnSetCommonData(OVPATH_HOME, "  /home/qn \t");
  EXPECT_EQ(FnGetCommonData(OVPATH_HOME), "/home/qn") << "read back without surrounding blanks";
  EXPECT_EQ(FnGetCommonData("ovpath_home"), "") << "keys are case-sensitive";
  FnSetCommonData(OVPATH_HOME, "/other");
  EXPECT_EQ(FnGetCommonData(OVPATH_HOME), "/other");
  FnSetCommonData(OV_PGM_NAME, "OskavinPRO");
  FnClearCommonData(OVPATH_HOME);
  EXPECT_EQ(FnGetCommonData(OVPATH_HOME), "");
  EXPECT_EQ(FnGetCommonData(OV_PGM_NAME), "OskavinPRO");
  FnClearCommonData();
  EXPECT_EQ(FnGetCommonData(OV_PGM_NAME), "");
  EXPECT_EQ(FnGetCommonData("absent"), "");
}

TEST(CommonStore, IsSafeAcrossThreads) {
  std::thread writer([] {
    // The values run from 1700000000 to 1700001999, all ten digits long, so any other length the
    // reader sees is a value caught half written.
    for (int i = 0; i < 2000; ++i) FnSetCommonData(OV_SYSTIME, std::to_string(1700000000 + i));
  });
  for (int i = 0; i < 2000; ++i) {
    std::string v = FnGetCommonData(OV_SYSTIME);
    // Empty is allowed because the reader may get here before the first write.
    ASSERT_TRUE(v.empty() || v.size() == 10) << v;
  }
  writer.join();
  EXPECT_EQ(FnGetCommonData(OV_SYSTIME), "1700001999");
}

class Accounts : public ::testing::Test {
 protected:
  // Accounts left by an earlier test would shift the counts and indexes that the next one expects.
  void SetUp() override { store.ClearAccount(); }
  CCommonData& store = *static_cast<CCommonData*>(FnGetCommonPtr());
};

TEST_F(Accounts, AddReadChangeAndDelete) {
  EXPECT_EQ(store.AddAccount("12345678901 ", "name ", "pw", "st", "fund", "fpw "), 1);
  EXPECT_EQ(store.GetAccountCount(), 1);
  EXPECT_EQ(store.GetAccount(0), "12345678901") << "trailing blanks removed";
  EXPECT_EQ(store.GetAccountName("12345678901"), "name");
  EXPECT_EQ(store.GetAccountFundPass("12345678901"), "fpw");
  struct Case { int field; const char* text; };
  // Fields 0 to 5 follow the argument order of AddAccount. Field 6 gives the number's fourth and
  // fifth digits, 7 the number through the mask, and 8 the empty text.
  const Case cases[] = {{0, "12345678901"}, {1, "name"}, {2, "pw"}, {3, "st"}, {4, "fund"},
                        {5, "fpw"},         {6, "45"},   {7, "123-45-678901"}, {8, ""}};
  for (const Case& c : cases) EXPECT_EQ(store.GetAccountData("12345678901", c.field), c.text) << "field " << c.field;
  EXPECT_EQ(store.GetAccountData("absent", 6), "");
  EXPECT_EQ(store.SetAccountData("12345678901", 3, "  open "), 1);
  EXPECT_EQ(store.GetAccountStatus("12345678901"), "open");
  EXPECT_EQ(store.SetAccountData("absent", 3, "x"), 0);
  ACCOUNT_DATA out;
  EXPECT_EQ(store.GetAccountData("12345678901", out), 1);
  EXPECT_EQ(out.fund, "fund");
  EXPECT_EQ(store.GetAccountData("absent", out), 0);
  // Deleting an unknown account also gives 1, so the result does not tell whether a record was
  // removed.
  EXPECT_EQ(store.DeleteAccount("absent"), 1);
  EXPECT_EQ(store.DeleteAccount("12345678901"), 1);
  EXPECT_EQ(store.GetAccountCount(), 0);
  EXPECT_EQ(store.GetAccount(0), "");
}

TEST_F(Accounts, AddAccountDataOverwritesOrStoresUnderTheRecordsNumber) {
  ACCOUNT_DATA a{"111", "A", "", "", "", ""}, b{"222", "B", "", "", "", ""};
  EXPECT_EQ(store.AddAccountData("", a), 0);
  EXPECT_EQ(store.AddAccountData("any", a), 1);
  EXPECT_EQ(store.GetAccountIndex("111"), 0) << "stored under the record's number";
  EXPECT_EQ(store.GetAccountIndex("any"), -1);
  // Key and record can part ways here: the entry is still found as "111", while its field 0 now
  // reads "222".
  EXPECT_EQ(store.AddAccountData("111", b), 1);
  EXPECT_EQ(store.GetAccountName("111"), "B") << "an existing key is overwritten in place";
  EXPECT_EQ(store.GetAccountData("111", 0), "222");
  // The first argument plays no part. The record's own number finds the entry "111" and overwrites
  // it, so the count stays 1.
  EXPECT_EQ(store.AddAccount("ignored", a), 1);
  EXPECT_EQ(store.GetAccountName("111"), "A");
  EXPECT_EQ(store.GetAccountCount(), 1);
}

TEST_F(Accounts, OrderOfTheListAndTheMask) {
  for (const char* n : {"30000000003", "10000000001", "20000000002"}) store.AddAccount(n, "", "", "", "", "");
  // Only the round trip from index to number and back is checked, not a particular order; the
  // numbers are added unsorted.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store.GetAccountIndex(store.GetAccount(i)), i);
  EXPECT_EQ(store.GetAccount(3), "");
  EXPECT_EQ(store.GetAccount(-1), "");
  EXPECT_EQ(store.GetMaskAccount(0), store.GetMaskedAccount(store.GetAccount(0)));
  EXPECT_EQ(store.GetMaskedAccount("12345678901234"), "123-45-678901") << "extra digits dropped";
  // With "###-##-######" the four digits fill the first four places, the empty places give
  // nothing, and both dashes are still written.
  EXPECT_EQ(store.GetMaskedAccount("1234"), "123-4-") << "a short number leaves the mask's other characters";
  EXPECT_EQ(store.IsMaskChar(3), 1);
  EXPECT_EQ(store.IsMaskChar(0), 0);
  store.SetAccountMask("##/##");
  EXPECT_EQ(store.GetMaskedAccount("1234"), "12/34");
  // The store is shared, and AddReadChangeAndDelete expects the 3-2-6 grouping.
  store.SetAccountMask("###-##-######");
  store.SetAutoPassword(1);
  EXPECT_EQ(store.IsAutoPassword(), 1);
  store.SetAutoPassword(0);
}

TEST(Formatting, CurrencyDatesTimesAndAccounts) {
  struct Case { std::string got, want; };
  // The sign does not count as a digit, so -123 gets no comma. Dates are cut by length: eight
  // digits give a four-digit year, six a two-digit one, and five stay as they are. An empty time
  // still gets its two colons.
  const Case cases[] = {
      {FnFormatCurrency(1234567L), "1,234,567"},
      {FnFormatCurrency(-1234L), "-1,234"},
      {FnFormatCurrency(-123L), "-123"},
      {FnFormatCurrency(999L), "999"},
      {FnFormatCurrency(std::string("1234")), "1,234"},
      {FnFormatCurrency(std::string("")), ""},
      {FnUnFormatCurrency("12,345,678"), "12345678"},
      {FnUnFormatCurrency(" -1,234 "), "-1234"},
      {FnUnFormatCurrency("999"), "999"},
      {FnFormatDate(20261226L), "2026/12/26"},
      {FnFormatDate(261226L), "26/12/26"},
      {FnFormatDate(12345L), "12345"},
      {FnFormatDate(std::string(" 20261226 ")), "2026/12/26"},
      {FnUnFormatDate("2026/12/26"), "20261226"},
      {FnUnFormatDate("26/12/26"), "261226"},
      {FnUnFormatDate("2026-1"), "2026-1"},
      {FnFormatTime(123456L), "12:34:56"},
      {FnFormatTime(std::string("")), "::"},
      {FnUnFormatTime("12:34:56"), "123456"},
      {FnFormatAccountNo("12345678901", 0), "123-45-678901"},
      {FnFormatAccountNo("1234567890", 0), ""},
      {FnFormatAccountNo("12345678901", 1), ""},
      {FnUnFormatAccountNo("123-45-678901", 0), "12345678901"},
      {FnUnFormatAccountNo("123-45-678901", 2), ""},
      {FnFormatFOPrice("123456"), "1234.56"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Formatting, DerivativeSymbolCodes) {
  struct Case { std::string got, want; };
  // The two digits after the "3" shrink to one character going in, 07 to "7", 10 to "A" and 12 to
  // "C", and widen again coming back. The directions are not exact inverses: "2x307123" becomes
  // "20137123", which returns as "20307123". The nonzero second arguments tried here give the
  // empty text.
  const Case cases[] = {
      {FnChangeToQuorvSymbol("1x312", 0), "1013C"},
      {FnChangeToQuorvSymbol("1x3105", 0), "1013A"},
      {FnChangeToQuorvSymbol("2x307123", 0), "20137123"},
      {FnChangeToQuorvSymbol("2x307123", 1), ""},
      {FnChangeFromQuorvSymbol("2013A", 0), "20310000"},
      {FnChangeFromQuorvSymbol("20137123", 0), "20307123"},
      {FnChangeFromQuorvSymbol("20137123", 3), ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Formatting, NumberTexts) {
  struct Case { std::string got, want; };
  // The hex width includes the "0x" and never cuts digits: 255 at width 6 is "0x00FF", at width 2
  // still "0xFF". PadLeft does cut, keeping the first characters. DblToStr leaves a bare point on
  // whole values, FloatToStr drops it.
  const Case cases[] = {
      {HexUIntToStr(255u, 6), "0x00FF"},
      {HexUIntToStr(255u, 2), "0xFF"},
      {HexUIntToStr(0xABCDEFUL, 0), "0xABCDEF"},
      {IntToStr(-5), "-5"},
      {UIntToStr(4000000000u), ULongToStr(4000000000ul)},
      {PadLeft("7", 3, '0'), "007"},
      {PadLeft("12345", 3, '0'), "123"},
      {PadRight("ab", 4, '.'), "ab.."},
      {DblToStr(5.0, 10), "5."},
      {DblToStr(1.25, 10), "1.25"},
      {DblToStr(1.0f), "1."},
      {FloatToStr(5.0, 10), "5"},
      {FloatToStr(2.5f, 10), "2.5"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Formatting, IsNumericAndWhiteSpace) {
  struct Case { const char* text; int want; };
  // "0x1A" and "inf" are refused although strtod reads both, and "-0" is refused although "0"
  // passes.
  const Case cases[] = {{"", 0},   {"-0", 0},       {"12x", 0}, {" 12.5 \t", 1}, {"0", 1},
                        {"-3", 1}, {"1e3", 1},      {"0x1A", 0}, {"inf", 0},     {".", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsNumeric(c.text, nullptr), c.want) << c.text;
  double v = 0;
  EXPECT_EQ(IsNumeric(" 12.5 ", &v), 1);
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(IsNumeric(nullptr, &v), 0);
  // The answer is a byte offset: two blanks and one two-byte character put the "x" at 4.
  EXPECT_EQ(FindNoneWhiteSpace("  \x81\x40x", 0), 4) << "the full-width blank is white space";
  EXPECT_EQ(FindNoneWhiteSpace("\x82\xa0", 0), 0);
  EXPECT_EQ(FindNoneWhiteSpace("   ", 0), -1);
  EXPECT_EQ(FindNoneWhiteSpace(nullptr, 0), -1);
}

TEST(Formatting, Split) {
  struct Case { const char* text; const char* separator; std::vector<std::string> parts; };
  // A separator at the very end adds no empty part, but an empty text still gives one. In "a::b::"
  // the match at 1 resumes the scan at 2, the match at 4 yields ":b", and the scan from 5 leaves
  // ":".
  const Case cases[] = {
      {"a,b,", ",", {"a", "b"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {""}},
      {"abc", ",", {"abc"}},
      {",", ",", {""}},
      // A longer separator: the scan goes on one character after each
      // occurrence, and the end test never matches it.
      {"a::b::", "::", {"a", ":b", ":"}},
      {"a,b", "", {"a,b"}},  // an empty separator leaves the text whole
  };
  for (const Case& c : cases) {
    // The old element must vanish, which shows that FSplit replaces the contents rather than
    // appending.
    std::vector<std::string> parts{"old"};
    EXPECT_EQ(FSplit(c.text, c.separator, &parts), static_cast<int>(c.parts.size())) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text << " at " << c.separator;
  }
  EXPECT_EQ(FSplit("a", ",", nullptr), 0);
  std::string s = "1.";
  StripPeriod(s);
  EXPECT_EQ(s, "1");
}

}  // namespace
