// The module's tokenizer, export messages and small utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scrchart/ChartUtil.h"
#include "scrchart/StrTok.h"

namespace {

using scrchart::CStrTok;

// The tokenizer gets a writable copy, so the literal itself is not touched. The copy is compared
// with the literal only after the loop has run to its end, so the check covers the state once all
// tokens are delivered, not the state between two calls.
std::vector<std::string> Tokens(const char* text, const char* separators) {
  std::string copy = text;
  CStrTok tok(copy.data(), separators);
  std::vector<std::string> out;
  std::string token;
  while (tok.GetNextToken(token)) out.push_back(token);
  EXPECT_EQ(copy, text) << "the tokenizer puts every byte back";
  return out;
}

// The token count is the number of separators plus one: "ab|" has one separator and gives "ab" and
// an empty token, and an empty text still gives one empty token. Blanks around a token stay.
TEST(StrTok, DeliversEmptyTokensAndNeverASeparator) {
  struct Case {
    const char* text;
    const char* separators;
    std::vector<std::string> tokens;
  } cases[] = {
      {"ab||cd", "|", {"ab", "", "cd"}},
      {"ab|", "|", {"ab", ""}},
      {"", "|", {""}},
      {"a;b|c", "|;", {"a", "b", "c"}},
      {" x | y ", "|", {" x ", " y "}},
      // The second byte of a double-byte character equals '|'.
      {"\x83\x7C|z", "|", {"\x83\x7C", "z"}},
      {"a\x81\x7C\x81\x7C|b", "|", {"a\x81\x7C\x81\x7C", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text, c.separators), c.tokens) << c.text;
}

TEST(StrTok, CountsTokensThatEndedAtASeparator) {
  std::string text = "1|2|3";
  CStrTok tok(text.data(), "|");
  std::string token;
  while (tok.GetNextToken(token)) {
  }
  // "1|2|3" delivers three tokens, but the last one ends at the end of the text, so the count
  // stays at 2.
  EXPECT_EQ(tok.Count(), 2);
}

// Null text is not the same as empty text: it gives no token at all, where "" gives one. A call
// that returns 0 leaves the caller's string as it was.
TEST(StrTok, NullTextAndEmptyTokenizerAreUsedUp) {
  CStrTok none(nullptr, "|");
  std::string out = "kept";
  EXPECT_EQ(none.GetNextToken(out), 0);
  EXPECT_EQ(out, "kept");
  CStrTok empty;
  EXPECT_EQ(empty.GetNextToken(out), 0);
}

TEST(StrTok, NumbersAreReadAsAtoiReadsThem) {
  std::string text = "12ab|ab| -7|";
  CStrTok tok(text.data(), "|");
  // The odd start value shows that the call wrote its output. "ab" has no digits and must store 0
  // while still counting as a delivered token.
  int value = 99;
  ASSERT_EQ(tok.GetNextInt(value), 1);
  EXPECT_EQ(value, 12);
  ASSERT_EQ(tok.GetNextInt(value), 1);
  EXPECT_EQ(value, 0);
  long wide = 5;
  ASSERT_EQ(tok.GetNextLong(wide), 1);
  EXPECT_EQ(wide, -7);
  ASSERT_EQ(tok.GetNextInt(value), 1);  // the final empty token
  EXPECT_EQ(value, 0);
  // The value is 0 from the empty token, so it is set to 42 to tell an untouched output from a
  // written 0.
  value = 42;
  EXPECT_EQ(tok.GetNextInt(value), 0);
  EXPECT_EQ(value, 42);
}

TEST(StrTok, TrimmedTokensLoseTheirBlanks) {
  std::string text = "  name \t| value";
  CStrTok tok(text.data(), "|");
  std::string out;
  ASSERT_EQ(tok.GetNextTrimmed(out), 1);
  EXPECT_EQ(out, "name");
  ASSERT_EQ(tok.GetNextTrimmed(out), 1);
  EXPECT_EQ(out, "value");
  EXPECT_EQ(tok.GetNextTrimmed(out), 0);
}

TEST(ExportMessage, PairsKeepTheirOrderAndFreeingEmptiesAll) {
  ExportMsg message;
  message.key = "old";
  scrchart::InitExportMsg(&message);
  EXPECT_TRUE(message.key.empty() && message.value.empty() && message.pairs.empty());
  message.key = "scode";
  // The result is the index of the new pair, so the first call returns 0 and the second 1.
  EXPECT_EQ(scrchart::AddExportMsgParam(&message, "sdate", "20261201"), 0);
  EXPECT_EQ(scrchart::AddExportMsgParam(&message, "edate", "20261230"), 1);
  ASSERT_EQ(message.pairs.size(), 2u);
  EXPECT_EQ(message.pairs[1].first, "edate");
  EXPECT_EQ(message.pairs[1].second, "20261230");
  scrchart::FreeExportMsg(&message);
  EXPECT_TRUE(message.key.empty() && message.pairs.empty());
}

// An empty text keeps the caller's value (7 stays 7), while a text without a leading number
// overwrites it (5 becomes 0). The prefix 0x or 0X switches to hexadecimal, so "0x1F" gives 31.
TEST(ModuleUtilities, NumbersOfSettingsTexts) {
  struct Case {
    const char* text;
    long before, after;
  } cases[] = {{"0x1F", 0, 31}, {"", 7, 7}, {"12ab", 0, 12}, {"-3", 0, -3}, {"0X10", 0, 16}, {"abc", 5, 0}};
  for (const Case& c : cases) {
    long value = c.before;
    scrchart::ParseLongText(c.text, &value);
    EXPECT_EQ(value, c.after) << c.text;
    int narrow = static_cast<int>(c.before);
    scrchart::ParseIntText(c.text, &narrow);
    EXPECT_EQ(narrow, c.after) << c.text;
  }
}

// Dates are the number yyyymmdd and are changed in place. The Saturday case steps back over the
// year's end, from 20270102 to 20261228, so plain subtraction on the number would not do. A
// refused date returns 0 and is left unchanged.
TEST(ModuleUtilities, CalendarSteps) {
  struct Case {
    int date;
    int result, after;
  } weeks[] = {
      {20261227, 1, 20261228},  // Sunday: the following Monday
      {20270102, 1, 20261228},  // Saturday: five days back
      {20261230, 1, 20261228},  // Wednesday
      {20261228, 1, 20261228},  // Monday stays
      {20261249, 0, 20261249},  // day 49 is no date
      {20260015, 0, 20260015},  // month 0 is none
      {19000049, 0, 19000049},
  };
  for (const Case& c : weeks) {
    int date = c.date;
    EXPECT_EQ(scrchart::StartOfWeek(&date), c.result) << c.date;
    EXPECT_EQ(date, c.after) << c.date;
  }
  int date = 20261231;
  EXPECT_EQ(scrchart::StartOfMonth(&date), 1);
  EXPECT_EQ(date, 20261201);
  int today = 0;
  EXPECT_EQ(scrchart::TodayDate(&today), 1);
  // The result depends on the clock, so only a lower bound is checked; it lies below every date of
  // 2026.
  EXPECT_GT(today, 20260000);
}

// The folder carries the running test's name, so two tests of this fixture do not meet in one
// folder.
class ModuleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("scrchart_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An aborted run may have left its folder behind, and old files in it could make a check pass
    // wrongly.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Reads in binary mode, so line ends are compared as they were written. A file that cannot be
  // opened reads as an empty string.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path root_;
};

TEST_F(ModuleFiles, FolderPathsWithSlashesMakeEveryLevel) {
  scrchart::MakeDirectoryPath(root_.string() + "/user/cef/deep");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "user" / "cef" / "deep"));
  // The second path uses backslashes, ends in one and starts at "user", which already exists from
  // the first call.
  scrchart::MakeDirectoryPath(root_.string() + "\\user\\other\\");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "user" / "other"));
}

TEST_F(ModuleFiles, WritingReplacesTheWholeFileAndAFailureKeepsIt) {
  const std::filesystem::path file = root_ / "unit.psf";
  ASSERT_EQ(scrchart::WriteTextFile(file.string(), "a much longer first content"), 1);
  // The second text is shorter on purpose: if the old content were not cut off, its tail would
  // still follow "short".
  ASSERT_EQ(scrchart::WriteTextFile(file.string(), "short"), 1);
  EXPECT_EQ(Read(file), "short");
  // The parent folder does not exist, and writing fails instead of creating it.
  EXPECT_EQ(scrchart::WriteTextFile((root_ / "missing" / "x.psf").string(), "x"), 0);
  EXPECT_EQ(scrchart::WriteTextFile("", "x"), 0);
  EXPECT_EQ(Read(file), "short");
}

// The bytes are copied without a terminator, which comes from the zeroed record. Each text must
// therefore be shorter than its field.
_ST_FXCODE Symbol(const char* division, const char* code) {
  _ST_FXCODE record{};
  std::memcpy(record.szMarketDivision, division, std::strlen(division));
  std::memcpy(record.szCode, code, std::strlen(code));
  return record;
}

// The list belongs to the library and outlives a test; the fixture only borrows the pointer. It is
// cleared after each test because the next one starts by expecting no symbols.
class SymbolList : public ::testing::Test {
 protected:
  void SetUp() override { Get_VxCodePtrEx(&list_); }
  void TearDown() override { list_->clear(); }
  std::vector<_ST_FXCODE>* list_ = nullptr;
};

TEST_F(SymbolList, FindsTheCodeUnderItsDivisionElseTheFirst) {
  _ST_FXCODE first{};
  EXPECT_EQ(scrchart::GetFirstSymbol(&first), 0);
  EXPECT_EQ(scrchart::FindSymbolCode("2", "USD/JPY"), "");
  list_->push_back(Symbol("2", "EUR/USD"));
  list_->push_back(Symbol("2", "USD/JPY"));
  list_->push_back(Symbol("3", "GBP/JPY"));
  EXPECT_EQ(scrchart::FindSymbolCode("2", "USD/JPY"), "USD/JPY");
  // GBP/JPY is in the list, but under division 3, so the search in division 2 falls back to the
  // first record, EUR/USD.
  EXPECT_EQ(scrchart::FindSymbolCode("2", "GBP/JPY"), "EUR/USD");
  EXPECT_EQ(scrchart::FindSymbolCode("3", "GBP/JPY"), "GBP/JPY");
  EXPECT_EQ(scrchart::FindSymbolCode("", "USD/JPY"), "EUR/USD");
  // The list is filled by now, so the 0 comes from the null pointer and not from an empty list.
  EXPECT_EQ(scrchart::GetFirstSymbol(nullptr), 0);
  ASSERT_EQ(scrchart::GetFirstSymbol(&first), 1);
  EXPECT_EQ(std::string(first.szCode), "EUR/USD");
}

TEST(ModuleUtilities, EngineTextsBecomeShiftJis) {
  EXPECT_EQ(scrchart::TextOf(nullptr), "");
  BSTR text = SysAllocStringSjis("chart\\env.xml");
  EXPECT_EQ(scrchart::TextOf(text), "chart\\env.xml");
  // The text is still the caller's to free after the conversion.
  SysFreeString(text);
  EXPECT_EQ(scrchart::Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(scrchart::Trim("   "), "");
}

}  // namespace
