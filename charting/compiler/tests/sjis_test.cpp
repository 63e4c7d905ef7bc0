/*
 * Checks the byte and text helpers that work without a parser: double-byte character tests, the
 * two reindenting functions and the conversion of names to C names. Each test walks a table of
 * inputs and expected results, and the tables state the rules, including odd ones that a rewrite
 * would easily change. The tests are independent of each other; the last one alone uses the
 * compiler singleton and destroys it when done.
 */
#include <gtest/gtest.h>

#include "QLCompiler.h"
#include "QLSjis.h"

// The rows sit on both sides of the range limits: lead bytes are 0x81 to 0x9F and 0xE0 to 0xEF,
// trail bytes 0x40 to 0x7E and 0x80 to 0xFC. Every lead byte in the table is also a valid trail
// byte, so a byte can be classified only by knowing what precedes it.
TEST(SjisBytes, LeadAndTrailRanges) {
  struct Case {
    int byte;
    bool lead;
    bool trail;
  };
  const Case cases[] = {{0x00, false, false}, {0x3F, false, false}, {0x40, false, true},  {0x7E, false, true},
                        {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},
                        {0xA0, false, true},  {0xDF, false, true},  {0xE0, true, true},   {0xEF, true, true},
                        {0xF0, false, true},  {0xFC, false, true},  {0xFD, false, false}, {0xFF, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSjisLeadByte(static_cast<unsigned char>(c.byte)), c.lead) << "byte " << c.byte;
    EXPECT_EQ(IsSjisTrailByte(static_cast<unsigned char>(c.byte)), c.trail) << "byte " << c.byte;
  }
}

// A match needs a lead byte directly followed by a trail byte; either one alone is not enough.
TEST(SjisBytes, ContainsSjisChar) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {{"", false},
                        {"\x88", false},
                        {"abc", false},
                        {"\x88\x9A", true},
                        {"ab\x88", false},       // a pair cut at the end
                        {"a\x88\x9A", true},
                        {"\x88\x7F", false},     // 0x7F is no trail byte
                        {"\xF0\x40", false},    // 0xF0 is no lead byte
                        {"x\x82\xA0y", true}};
  // Prints the length instead of the text, which may hold bytes that are not printable.
  for (const auto& c : cases) EXPECT_EQ(ContainsSjisChar(c.text), c.expected) << "text of " << c.text.size();
}

// Leading blanks are replaced by four spaces per open level. A brace opens a level as the first
// character of a line or as the last byte before LF, so "f() {" followed by CR does not. The depth
// may fall below zero and is not reset: after two closing braces it is -2, the next opening brace
// makes it -1, and "b;" stays at the margin.
TEST(ReindentSource, BraceDepth) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"flat", "a;\nb;\n", "a;\nb;\n"},
      {"block", "f()\n{\nx;\n}\n", "f()\n{\n    x;\n}\n"},
      {"open at end", "if (a) {\n  x;\n}\n", "if (a) {\n    x;\n}\n"},
      {"leading blanks dropped", "\t  a;\n", "a;\n"},
      {"empty line keeps indentation", "{\n\n  \nx;\n}\n", "{\n    \n    \n    x;\n}\n"},
      {"CR kept, last char CR", "{\r\nx;\r\n}\r\n", "{\r\n    x;\r\n}\r\n"},
      {"brace before CR does not count", "f() {\r\nx;\r\n", "f() {\r\nx;\r\n"},
      {"last line without LF", "{\nx;", "{\n    x;\n"},
      {"negative depth writes nothing", "}\n}\na;\n{\nb;\n", "}\n}\na;\n{\nb;\n"},
      {"nested", "{\n{\nx;\n}\n}\n", "{\n    {\n        x;\n    }\n}\n"},
      {"open at the end of a line", "x {\ny;\n}\n", "x {\n    y;\n}\n"},
      {"lone braces", "{\n}\nz;\n", "{\n}\nz;\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReindentSource(c.in), c.out) << c.name;
}

// Translated formula text: "then" in the last six bytes, "do" in the last
// three or "else" in the last six open a level; a line beginning "end;" or
// "else" closes one first; lines shorter than two bytes vanish.
TEST(ReindentFormula, BlockWords) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"if block", "if x then \r\ny = 1\r\nend;\r\n", "if x then \r\n    y = 1\r\nend;\r\n"},
      {"else closes and reopens", "if x then \r\na\r\nelse \r\nb\r\nend;\r\n",
       "if x then \r\n    a\r\nelse \r\n    b\r\nend;\r\n"},
      {"for loop ending in do", "for i = 1, 2 do\r\nx = i\r\nend;\r\n", "for i = 1, 2 do\r\n    x = i\r\nend;\r\n"},
      {"nested", "if a then \r\nwhile b do\r\nc = 1\r\nend;\r\nend;\r\n",
       "if a then \r\n    while b do\r\n        c = 1\r\n    end;\r\nend;\r\n"},
      {"empty and short lines dropped", "\r\n\r\nx = 1\r\n  \t\r\nq\ny = 2\r\n", "x = 1\r\ny = 2\r\n"},
      {"one letter without CR dropped", "a\nbb\n", "bb\n"},
      {"leading blanks and tabs removed", "  \t x = 1\r\n", "x = 1\r\n"},
      {"last line without LF", "if x then \r\ny", "if x then \r\n"},
      {"last line kept when long enough", "if x then \r\nyy", "if x then \r\n    yy\n"},
      {"undo ends like do", "x = undo\r\ny = 1\r\n", "x = undo\r\n    y = 1\r\n"},
      {"else among the last bytes", "x = else1\r\ny = 1\r\n", "x = else1\r\n    y = 1\r\n"},
      {"then too far from the end", "if then xxxx\r\ny = 1\r\n", "if then xxxx\r\ny = 1\r\n"},
      {"do too far from the end", "do x\r\ny = 1\r\n", "do x\r\ny = 1\r\n"},
      {"then at the line start does not open", "then \r\ny = 1\r\n", "then \r\ny = 1\r\n"},
      {"negative depth writes nothing", "end;\r\nend;\r\nx = 1\r\n", "end;\r\nend;\r\nx = 1\r\n"},
      {"else met at depth 1", "if a then \r\nelse \r\nb\r\n", "if a then \r\nelse \r\n    b\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReindentFormula(c.in), c.out) << c.name;
}

// Some punctuation maps to a letter, and double-byte characters become upper-case hex digits. The
// letter a stays as it is on its own but turns into 61 after a lead byte. That literal is split in
// two because the a would otherwise be read as part of the hex escape, and the last row passes its
// length because a zero byte would end the text early.
TEST(CompilerNames, GetCName) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {{"a b", "a_b"},
                        {"x%<y>", "xPLyG"},
                        {"$=&()/", "DEALRS"},
                        {"\x88\x9A", "889A"},
                        {"MyFunc2", "MyFunc2"},
                        {"\x88", "88"},                // lone lead byte at the end
                        {"\x88" "a", "8861"},          // 0x61 is a trail byte after a lead
                        {std::string("a\0b", 3), std::string("a\0b", 3)}};
  for (const auto& c : cases) EXPECT_EQ(CQLCompiler::GetInstance()->GetCName(c.in), c.out) << c.out;
  CQLCompiler::GetInstance()->Destroy();
}
