#include <gtest/gtest.h>

#include "QLCompiler.h"
#include "QLSjis.h"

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

TEST(SjisBytes, HasSjisPair) {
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
                        {"\xF0\x40", false}};    // 0xF0 is no lead byte
  for (const auto& c : cases) EXPECT_EQ(HasSjisPair(c.text), c.expected) << "text of " << c.text.size();
}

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
  };
  for (const auto& c : cases) EXPECT_EQ(ReindentSource(c.in), c.out) << c.name;
}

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
