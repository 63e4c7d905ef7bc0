/*
 * Pins down how the text helpers split strings and how CTextLineFile reads, edits and writes line
 * files. The splitting tests run on plain strings; the file tests write raw bytes through the
 * fixture and compare the resulting lines, so line endings and comment handling are checked
 * exactly.
 */
#include <gtest/gtest.h>

#include "KestrinFixture.h"
#include "KestrinText.h"

namespace {

using kestrintest::KestrinTest;

// Empty tokens at the start or in the middle are kept, one after the last delimiter is dropped,
// and empty text gives no tokens.
TEST(SplitTokens, Table) {
  struct Case {
    const char* text;
    const char* delimiters;
    KTexts tokens;
  };
  const Case cases[] = {
      {"a~~b", "~", {"a", "", "b"}},
      {"a~", "~", {"a"}},
      {"~a", "~", {"", "a"}},
      {"", "~", {}},
      {"a,b~c", ",~", {"a", "b", "c"}},
      {"abc", "~", {"abc"}},
      // "~" is 0x7E: a Shift-JIS character whose second byte is 0x7E is split there.
      {"x\x83\x7Ey", "~", {"x\x83", "y"}},
  };
  for (const Case& c : cases) {
    // The old content must be gone after the call: SplitTokens replaces the list and does not
    // append.
    KTexts tokens{"left over"};
    SplitTokens(c.text, c.delimiters, tokens);
    EXPECT_EQ(tokens, c.tokens) << "text \"" << c.text << "\"";
    CStringArray array;
    SplitTokens(c.text, c.delimiters, array);
    ASSERT_EQ(array.GetSize(), static_cast<INT_PTR>(c.tokens.size())) << c.text;
    for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_EQ(array[static_cast<INT_PTR>(i)].str(), c.tokens[i]);
  }
}

TEST(SplitTokens, LongTokensStayWhole) {
  const std::string big(100000, 'x');
  KTexts tokens;
  SplitTokens(big + "~" + big, "~", tokens);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], big);
  EXPECT_EQ(NextToken(big + ",", ","), big);
}

// Unlike SplitTokens, the field after the last delimiter counts, so empty text is one empty field.
TEST(SplitFields, KeepsTrailingEmptyField) {
  EXPECT_EQ(SplitFields("a~~", '~'), (KTexts{"a", "", ""}));
  EXPECT_EQ(SplitFields("", '~'), (KTexts{""}));
}

TEST_F(KestrinTest, LineFileSkipsCommentsAndKeepsEmptyLines) {
  WriteRaw("f.txt", "# comment\r\nx=1\r\n\r\n");
  CTextLineFile file(Path("f.txt"));
  EXPECT_EQ(file.Lines(), (KTexts{"x=1", ""}));
}

// The 0 keeps the constructor from reading, so Read alone supplies the lines. Text between a bare
// CR and the next LF is dropped: "a\rjunk\nb" gives a and b.
TEST_F(KestrinTest, LineFileReadTable) {
  struct Case {
    const char* name;
    std::string bytes;
    KTexts lines;
  };
  const Case cases[] = {
      {"lf only", "a\nb", {"a", "b"}},
      {"cr inside ends the line", "a\rjunk\nb\r\n", {"a", "b"}},
      {"comment anywhere", "a\n#b\nc\n", {"a", "c"}},
      {"empty file", "", {}},
      {"long line whole", std::string(30000, 'q') + "\r\n", {std::string(30000, 'q')}},
  };
  for (const Case& c : cases) {
    WriteRaw("f.txt", c.bytes);
    CTextLineFile file(Path("f.txt"), 0);
    EXPECT_EQ(file.Read(), static_cast<int>(c.lines.size())) << c.name;
    EXPECT_EQ(file.Lines(), c.lines) << c.name;
  }
}

// The constructor has read the file once, so Read adds a second copy; it returns the lines of this
// call, 1, not the total of 2.
TEST_F(KestrinTest, LineFileReadAppendsAndMissingFileReadsNothing) {
  WriteRaw("f.txt", "a\n");
  CTextLineFile file(Path("f.txt"));
  EXPECT_EQ(file.Read(), 1);
  EXPECT_EQ(file.Lines(), (KTexts{"a", "a"}));
  CTextLineFile missing(Path("none.txt"));
  EXPECT_EQ(missing.GetCount(), 0);
  CTextLineFile nameless("");
  EXPECT_EQ(nameless.Read(), 0);
}

// Write stores "#x" like any line, but reading takes it for a comment. A path that cannot be
// opened writes 0 lines.
TEST_F(KestrinTest, LineFileWritesCrLfAndLosesCommentLines) {
  CTextLineFile file(Path("w.txt"), 0);
  file.AddLine("#x");
  file.AddLine("y");
  EXPECT_EQ(file.Write(), 2);
  EXPECT_EQ(ReadRaw("w.txt"), "#x\r\ny\r\n");
  CTextLineFile back(Path("w.txt"));
  EXPECT_EQ(back.Lines(), (KTexts{"y"}));
  CTextLineFile unwritable(Path("no/such/folder/w.txt"), 0);
  unwritable.AddLine("z");
  EXPECT_EQ(unwritable.Write(), 0);
}

// Indexes past the end are tolerated: SetLine appends, GetLine returns the last line and
// RemoveLine does nothing.
TEST(LineFile, LineAccess) {
  CTextLineFile file("", 0);
  EXPECT_EQ(file.GetLine(0), "");
  file.SetLine(5, "a");
  file.SetLine(9, "b");
  EXPECT_EQ(file.Lines(), (KTexts{"a", "b"}));
  EXPECT_EQ(file.GetLine(7), "b");
  file.SetLine(0, "c");
  file.RemoveLine(4);
  EXPECT_EQ(file.Lines(), (KTexts{"c", "b"}));
  file.RemoveLine(0);
  EXPECT_EQ(file.Lines(), (KTexts{"b"}));
}

}  // namespace
