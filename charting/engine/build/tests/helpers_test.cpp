// Build helpers: parameter positions, text offsets, module-type words,
// message formatting and the column helpers over the store.
#include <gtest/gtest.h>

#include <stdexcept>

#include "BuildFixture.h"

namespace {

using QN2::CParamPosition;

TEST(ParamPosition, PositionTextIsStoredZeroBased) {
  CParamPosition p;
  p.SetPosition("Len", "14", "3,10-3,12");
  EXPECT_EQ(p.m_strName, "Len");
  EXPECT_EQ(p.m_strValue, "14");
  EXPECT_EQ(p.m_nStartLine, 2);
  EXPECT_EQ(p.m_nStartCol, 9);
  EXPECT_EQ(p.m_nEndLine, 2);
  EXPECT_EQ(p.m_nEndCol, 11);
}

TEST(ParamPosition, ApplyToReplacesTheDefaultValue) {
  // Third line starts at offset 40: two lines of 19 characters and their ends.
  std::string source = std::string(19, 'a') + "\n" + std::string(19, 'b') + "\n" + "012345678XYZ9rest";
  CParamPosition p;
  p.SetPosition("Len", "XYZ", "3,10-3,12");
  // Offset 40 plus stored column 9 gives 49. The end is inclusive, so the cut stops before 52 and
  // exactly XYZ gives way to the name between dollar signs.
  EXPECT_EQ(p.ApplyTo(source), source.substr(0, 49) + "$Len$" + source.substr(52));
}

TEST(ParamPosition, EdgePositions) {
  struct Case {
    const char* name;
    const char* position;
    std::string source;
    std::string expected;
  } cases[] = {
      {"column 0 on the first line lies before the text", "1,0-1,2", "abcdef", "abcdef"},
      {"end past the text replaces the rest", "1,4-1,40", "abcdef", "abc$P$"},
      {"carriage return counts as a character", "2,1-2,1", "ab\r\nxy", "ab\r\n$P$y"},
      {"missing separators", "1", "abcdef", "abcdef"},
  };
  // Column 0 is stored as -1, and that position, like one without separators, leaves the text
  // untouched. An end past the text is cut back to it.
  for (const auto& c : cases) {
    CParamPosition p;
    p.SetPosition("P", "v", c.position);
    EXPECT_EQ(p.ApplyTo(c.source), c.expected) << c.name;
  }
  CParamPosition beyond;
  beyond.SetPosition("P", "v", "1,20-1,21");
  // Only the end may lie past the text. A start at stored column 19 of a five-character text
  // throws.
  EXPECT_THROW(beyond.ApplyTo("short"), std::out_of_range);
}

TEST(TextOffset, CountsLinesUpToTheLastLineFeed) {
  // A line number past the last line counts from the start of the last line, and the column is
  // added without a limit: 2 + 3 gives 5 in a text of three characters.
  EXPECT_EQ(QN2::TextOffset("a\nb", 5, 3), 5);
  EXPECT_EQ(QN2::TextOffset("abc\ndef\nghi", 3, 1), 9);
  EXPECT_EQ(QN2::TextOffset("", 1, 0), 0);
}

TEST(ModuleCode, WordsGiveCodes) {
  struct Case {
    const char* word;
    const char* code;
  } cases[] = {{"LSI", "lsi"}, {"lid", "lid"}, {"Lfn", "lfn"}, {"lrf", "lfn"},
               {"msi", "msi"}, {"abc", "msi"}, {"", "lid"}};
  // Case is ignored and lrf folds into lfn. An unknown word falls back to msi, but an empty one to
  // lid.
  for (const auto& c : cases) EXPECT_EQ(QN2::NormalizeModuleCode(c.word), c.code) << c.word;
  EXPECT_EQ(QN2::ModuleDisplayName("lid"), "");
}

TEST(MessageText, OnlyStringFieldsTakeArguments) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"%s of %s", {"A", "lid"}, "A of lid"},
      {"100%% %s", {"x"}, "100% x"},
      {"%d stays, %s", {"a"}, "%d stays, a"},
      {"%s %s", {"one"}, "one "},
      {"tail %", {}, "tail %"},
  };
  // A %d is copied and uses up no argument, so the "a" is still there for the %s after it. A %s
  // with no argument left gives nothing.
  for (const auto& c : cases) EXPECT_EQ(QN2::FormatMessageText(c.format, c.args), c.expected) << c.format;
}

class FieldTest : public buildtest::BuildTest {};

TEST_F(FieldTest, IntFieldOfTextWithoutDigitsIsZero) {
  AddFormula("F", "lfn", "x", "1", "no digits");
  EXPECT_EQ(QN2::GetFormulaIntField("F", "lfn", QN2::FD_PROTOTYPE), 0);
  EXPECT_EQ(QN2::GetFormulaIntField("F", "lfn", QN2::FD_VERIFIED), 1);
  EXPECT_EQ(QN2::GetFormulaField("missing", "lfn", QN2::FD_EXPR), "");
}

TEST_F(FieldTest, PasswordIsNeverHandedOut) {
  AddFormula("Secret", "lid", "plot1(c);", "1", "", "", "0", "0", "pw'1");
  EXPECT_EQ(QN2::GetFormulaField("Secret", "lid", QN2::FD_PASSWORD), "");
  QN2::FormulaRow row = QN2::ReadFormulaRow("Secret", "lid");
  // The row keeps all its columns with the password blanked, so the FD_ values still work as
  // indexes.
  ASSERT_EQ(row.size(), 15u);
  EXPECT_EQ(row[QN2::FD_PASSWORD], "");
  EXPECT_EQ(row[QN2::FD_EXPR], "plot1(c);");
}

TEST_F(FieldTest, StoreErrorIsShownAndTurnedIntoAResult) {
  AddFormula("F", "lfn", "x");
  // 99 is no known field. The error ends in one message box and -1, not in an exception for the
  // caller.
  EXPECT_EQ(QN2::UpdateFormulaField("F", "lfn", static_cast<QN2::PropFieldType>(99), "v"), -1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "INVARG at GetFdTypeStr");
  // The quote must come back unchanged, and the failed update before must not hinder this one.
  EXPECT_EQ(QN2::UpdateFormulaField("F", "lfn", QN2::FD_TITLE, "it's"), 1);
  EXPECT_EQ(Stored("F", "lfn")[QN2::FD_TITLE], "it's");
  QN2::FileManager::GetInstance()->Close();
  EXPECT_EQ(QN2::GetFormulaField("F", "lfn", QN2::FD_TITLE), "");
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1], "db was not inited");
}

}  // namespace
