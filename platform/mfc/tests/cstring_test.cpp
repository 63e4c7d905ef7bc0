/*
 * Checks a byte-string class over Shift-JIS text, where the second byte of a two-byte character
 * can equal an ASCII letter or symbol. Positions and lengths count bytes, yet searching, case
 * changes, trimming, replacing and reversing must treat a lead and trail byte as one unit. The
 * later tests cover clamping of bounds, formatting, raw buffer access and use as a container key.
 * Each test builds its own strings, so they run in any order.
 */
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>

namespace {

// Shift-JIS characters whose second byte looks like ASCII.
const char kHyo[] = "\x95\x5C";   // a kanji; trail byte '\\'
const char kPo[] = "\x83\x7C";    // katakana; trail byte '|'
const char kA[] = "\x83\x41";     // katakana; trail byte 'A'
const char kSmallA[] = "\x83\x61";  // what a wrongly lower-cased kA would become

TEST(CString, SearchesSkipTrailBytes) {
  struct Case {
    CString text;
    char c;
    int find, reverse;
  };
  // Expected positions are byte offsets. The first text is 95 5C 5C 78: offset 1 is a trail byte,
  // so the backslash is found at 2 from either end.
  const Case cases[] = {
      {CString(kHyo) + "\\x", '\\', 2, 2},
      {CString("a\\") + kHyo, '\\', 1, 1},
      {CString(kPo) + kPo, '|', -1, -1},
      {CString("|") + kPo + "|", '|', 0, 3},
      {CString(kA), 'A', -1, -1},
      {"", 'x', -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.Find(c.c), c.find) << c.text.GetLength() << " bytes, char " << c.c;
    EXPECT_EQ(c.text.ReverseFind(c.c), c.reverse) << c.text.GetLength() << " bytes, char " << c.c;
  }
  // Bytes 3 and 4 are the kanji, so the real separators sit at 2 and 5, and "file" begins at 6.
  CString path = CString("C:\\") + kHyo + "\\file.txt";
  EXPECT_EQ(path.ReverseFind('\\'), 5);
  EXPECT_EQ(path.FindOneOf("|\\"), 2);
  EXPECT_EQ(path.Find("\\f"), 5) << "a sub-string starting at a trail byte is not a match";
  // The start offset is inclusive: a search from 6 still matches at 6, one from 7 has passed it.
  EXPECT_EQ(path.Find("file", 6), 6);
  EXPECT_EQ(path.Find("file", 7), -1);
  EXPECT_EQ(CString("abc").Find(""), 0);
}

TEST(CString, CaseChangesLeaveDoubleByteCharactersAlone) {
  CString s = CString("ab") + kA + "Cd";
  s.MakeLower();
  EXPECT_EQ(s, CString("ab") + kA + "cd");
  EXPECT_NE(s, CString("ab") + kSmallA + "cd");
  s.MakeUpper();
  EXPECT_EQ(s, CString("AB") + kA + "CD");
  EXPECT_EQ(CString(kA).CompareNoCase(kSmallA), -1) << "trail bytes are compared as they are";
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  EXPECT_EQ(CString("abc").CompareNoCase("ABD"), -1);
  EXPECT_EQ(CString("abcd").CompareNoCase("ABC"), 1);
  EXPECT_EQ(CString("abc").Compare("abd"), -1);
  EXPECT_EQ(CString("b").Compare("a"), 1);
  // 0x81 is 129 and 'a' is 97. Compared as signed chars, 0x81 would be negative and the order
  // would flip.
  EXPECT_EQ(CString("\x81").Compare("a"), 1) << "byte-wise, unsigned";
}

TEST(CString, TrimsAndReplacementsKeepCharactersWhole) {
  struct Case {
    const char* name;
    CString in, out;
    // The operand is taken by value, so an operation that edits in place works on a copy and the
    // table's input stays intact.
    CString (*op)(CString);
  };
  const Case cases[] = {
      {"trim", " \t a b \r\n", "a b", [](CString s) { return s.Trim(); }},
      {"trim left", "  x ", "x ", [](CString s) { return s.TrimLeft(); }},
      {"trim right", "  x ", "  x", [](CString s) { return s.TrimRight(); }},
      {"trim right backslash", CString("a\\") + kHyo, CString("a\\") + kHyo,
       [](CString s) { return s.TrimRight('\\'); }},
      {"trim right backslashes", CString(kHyo) + "\\\\", kHyo, [](CString s) { return s.TrimRight('\\'); }},
      {"trim set", "--x++", "x", [](CString s) { return s.Trim("+-"); }},
      {"trim double-byte set", CString(kPo) + "x" + kPo, "x", [](CString s) { return s.Trim(kPo); }},
      {"replace char", CString(kHyo) + "\\", CString(kHyo) + "/", [](CString s) {
         s.Replace('\\', '/');
         return s;
       }},
      {"replace text", CString(kPo) + "|a|", CString(kPo) + "::a::", [](CString s) {
         s.Replace("|", "::");
         return s;
       }},
      {"remove", CString("|") + kPo + "|", kPo, [](CString s) {
         s.Remove('|');
         return s;
       }},
      {"reverse", CString("a") + kHyo + "b", CString("b") + kHyo + "a", [](CString s) { return s.MakeReverse(); }},
      {"insert", "ac", "abc", [](CString s) {
         s.Insert(1, 'b');
         return s;
       }},
      {"insert past end", "ab", "abcd", [](CString s) {
         s.Insert(9, "cd");
         return s;
       }},
      {"delete", "abcdef", "aef", [](CString s) {
         s.Delete(1, 3);
         return s;
       }},
      {"delete past end", "ab", "a", [](CString s) {
         s.Delete(1, 9);
         return s;
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(c.in), c.out) << c.name;
  CString s = "a,b,,c";
  // The return value counts replacements; the two adjacent commas count separately.
  EXPECT_EQ(s.Replace(",", ""), 3);
  EXPECT_EQ(s, "abc");
}

TEST(CString, PiecesClampTheirBounds) {
  CString s = "Hello";
  EXPECT_EQ(s.Mid(1, 3), "ell");
  EXPECT_EQ(s.Mid(3), "lo");
  EXPECT_EQ(s.Mid(9), "");
  // A negative start is moved to 0 without shortening the count, so two characters come back, not
  // one.
  EXPECT_EQ(s.Mid(-1, 2), "He");
  EXPECT_EQ(s.Left(9), "Hello");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(2), "lo");
  EXPECT_EQ(s.Right(9), "Hello");
  EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
  EXPECT_EQ(CString("abc;def").SpanExcluding(";"), "abc");
  CString list = "a, b,,c";
  std::vector<CString> tokens;
  int pos = 0;
  // The position goes negative only on the call that finds no further token, so testing it after
  // each call still keeps the last one, "c". Runs of separators yield no empty tokens.
  for (CString t = list.Tokenize(", ", pos); pos >= 0; t = list.Tokenize(", ", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{"a", "b", "c"}));
}

TEST(CString, FormatTakesTextsAndNumbers) {
  CString name = "USDJPY";
  std::string side = "Buy";
  CString s;
  s.Format("%s %s %d %.2f %c", name, side, 42, 1.5, 'x');
  EXPECT_EQ(s, "USDJPY Buy 42 1.50 x");
  s.AppendFormat("|%05d", 7);
  EXPECT_EQ(s, "USDJPY Buy 42 1.50 x|00007");
  CString big;
  big.Format("%s", std::string(1000, 'z'));
  EXPECT_EQ(big.GetLength(), 1000);
}

TEST(CString, BuffersAndConversions) {
  CString s;
  char* p = s.GetBuffer(10);
  // Asking for 10 characters leaves room for the terminator as well, hence the limit of 11.
  std::snprintf(p, 11, "abc");
  // Without an argument the length is taken from the terminator just written.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  // The old contents survive the new request: "abc" becomes "aXc", and releasing with 2 cuts it to
  // "aX".
  s.GetBuffer(5)[1] = 'X';
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "aX");
  const char* c = s;
  EXPECT_STREQ(c, "aX");
  std::string std = s.str();
  EXPECT_EQ(std, "aX");
  EXPECT_EQ(s[1], 'X');
  EXPECT_EQ(s[size_t{0}], 'a');
  s.SetAt(0, 'b');
  EXPECT_EQ(s.GetAt(0), 'b');
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE("a" == CString("a"));
  // The ordered map needs a less-than on the strings, the unordered one below a hash and equality.
  std::map<CString, int> ordered{{"b", 2}, {"a", 1}};
  EXPECT_EQ(ordered.begin()->first, "a");
  std::unordered_map<CString, int> hashed{{"k", 1}};
  EXPECT_EQ(hashed["k"], 1);
  EXPECT_EQ(CString("a") + 'b' + "c" + CString("d") + std::string("e"), "abcde");
}

}  // namespace
