/*
 * Checks the string helpers for splitting, joining, trimming, case, hex, prefixes, suffixes, paths
 * and numbers. Nearly every test is a table of inputs and expected results walked by one loop, so
 * a new edge case is usually one more row. Many rows hold NUL bytes or bytes above 0x7F, because
 * the helpers must work on the full length of a string and leave non-ASCII bytes alone. Literals
 * with an embedded NUL need the s suffix, or they would be cut there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QNUtility.h"

using List = std::vector<std::string>;
using namespace std::string_literals;

TEST(SplitString, PiecesBetweenSeparators) {
  struct Case {
    std::string text, separator;
    int max;
    List expected;
  };
  // A max of 0 means no limit, and a positive max caps the number of pieces, the last one keeping
  // the rest: "a=b=c" with 2 gives "a" and "b=c". A negative max acts like 1. Matching runs from
  // the left, so "a:::b" splits at the first two colons.
  const Case cases[] = {
      {"a,,b", ",", 0, {"a", "", "b"}},
      {",a,", ",", 0, {"", "a", ""}},
      {"", ",", 0, {""}},
      {"a=b=c", "=", 2, {"a", "b=c"}},
      {"a=b=c", "=", 1, {"a=b=c"}},
      {"a=b=c", "=", -3, {"a=b=c"}},
      {"a=b=c", "=", 9, {"a", "b", "c"}},
      {"a:::b", "::", 0, {"a", ":b"}},
      {"abc", "", 0, {"abc"}},
      {"x\0y\0z"s, "\0"s, 0, {"x", "y", "z"}},
      {"\x82\xa0,\x8c\x8e", ",", 0, {"\x82\xa0", "\x8c\x8e"}},
      {std::string(100000, 'x') + ",", ",", 0, {std::string(100000, 'x'), ""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitString(c.text, c.separator, c.max), c.expected) << "'" << c.text << "' max " << c.max;
}

TEST(JoinStrings, SeparatorBetweenNeighbours) {
  struct Case {
    List items;
    std::string separator, expected;
  };
  const Case cases[] = {
      {{}, ",", ""},
      {{"a"}, ",", "a"},
      {{"a", "", "b"}, "::", "a::::b"},
      {{"", ""}, ",", ","},
      {{"a", "b"}, "", "ab"},
      {{"x\0"s, "\x93\xfa"}, "\0"s, "x\0\0\x93\xfa"s},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinStrings(c.items, c.separator), c.expected) << c.expected;
  EXPECT_EQ(JoinStrings(SplitString("a,,b,", ","), ","), "a,,b,") << "split and join round trip";
}

TEST(TrimString, BlanksAtBothEndsNulAtTheEnd) {
  struct Case {
    std::string in, out;
  };
  // A NUL counts as blank only at the end: "\0x" stays whole, while " \0 " loses its first blank
  // at the front and everything else from the back.
  const Case cases[] = {
      {" \t x y \r\n", "x y"},
      {"   ", ""},
      {"", ""},
      {"x\0\0"s, "x"},
      {"\0x"s, "\0x"s},
      {"\0"s, ""},
      {" \0 "s, ""},
      {"\x81\x40", "\x81\x40"},  // full-width blank is not ASCII blank
  };
  for (const Case& c : cases) EXPECT_EQ(TrimString(c.in), c.out) << "'" << c.in << "'";
  List items{" a ", "\tb", "c"};
  TrimStrings(items);
  EXPECT_EQ(items, (List{"a", "b", "c"}));
}

TEST(CaseAndBytes, AsciiOnly) {
  EXPECT_EQ(ToUpper("aZ1\xc1\xbe\xe0"), "AZ1\xc1\xbe\xe0");
  EXPECT_EQ(ToLower("Az1\x82\x60"), "az1\x82\x60");
  EXPECT_EQ(ToUpper("a\0b"s), "A\0B"s);
  EXPECT_EQ(BytesToHex(""), "");
  EXPECT_EQ(BytesToHex("\x00\x0f\xa5\xff"s), "000fa5ff");
}

TEST(EndsWith, SuffixRules) {
  struct Case {
    std::string text, suffix;
    bool expected;
  };
  // An empty suffix never matches, not even an empty text, whereas the prefix filters below let an
  // empty prefix match every item.
  const Case cases[] = {
      {"xyz", "", false}, {"xyz", "yz", true}, {"yz", "xyz", false}, {"", "", false},
      {"xyz", "xyz", true}, {"yzyz", "yz", true}, {"yzx", "yz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsWith(c.text, c.suffix), c.expected) << c.text << " / " << c.suffix;
}

TEST(ListFilters, EmptyAndPrefix) {
  const List items{"ab1", "", "a", "abc", "b", "\x82\xa0x"};
  EXPECT_EQ(RemoveEmptyStrings(items), (List{"ab1", "a", "abc", "b", "\x82\xa0x"}));
  EXPECT_EQ(RemoveEmptyStrings({}), List{});
  struct Case {
    const char* prefix;
    List selected, stripped, removed;
  };
  // The selected and removed lists together hold each item once, both in input order. The stripped
  // list is the selected one without the prefix: "ab1" and "abc" become "1" and "c".
  const Case cases[] = {
      {"ab", {"ab1", "abc"}, {"1", "c"}, {"", "a", "b", "\x82\xa0x"}},
      {"", items, items, {}},  // every item begins with the empty prefix
      {"abcd", {}, {}, items},  // items shorter than the prefix never begin with it
      {"\x82\xa0", {"\x82\xa0x"}, {"x"}, {"ab1", "", "a", "abc", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectByPrefix(items, c.prefix, false), c.selected) << c.prefix;
    EXPECT_EQ(SelectByPrefix(items, c.prefix, true), c.stripped) << c.prefix;
    EXPECT_EQ(RemoveByPrefix(items, c.prefix), c.removed) << c.prefix;
  }
  EXPECT_EQ(SelectByPrefix({}, "a", false), List{});
}

TEST(SplitDirAndName, FolderAndLastPart) {
  struct Case {
    std::string path, folder, name;
  };
  // The split is at the last '/', which is dropped unless it is the root: "/c" gives the folder
  // "/". A backslash is an ordinary character.
  const Case cases[] = {
      {"a/b/c", "a/b", "c"}, {"/c", "/", "c"}, {"/a/c", "/a", "c"}, {"c", "", "c"},
      {"a/", "a", ""},       {"", "", ""},     {"a\\b", "", "a\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDirAndName(c.path), (List{c.folder, c.name})) << c.path;
}

TEST(SplitTrailingDigits, TextAndDigitRun) {
  struct Case {
    std::string text, head, digits;
  };
  // Only the digit run at the very end is cut off, so "A1B2" keeps its inner 1 in the head.
  const Case cases[] = {
      {"XY123", "XY", "123"}, {"A1B2", "A1B", "2"}, {"123", "", "123"}, {"XY", "XY", ""}, {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTrailingDigits(c.text), (List{c.head, c.digits})) << c.text;
}

TEST(ParseInt, AtoiRules) {
  struct Case {
    std::string text;
    int expected;
  };
  // Leading blanks and a sign are accepted, parsing stops at the first other character, and values
  // too large for int are clamped to its limits. The literal "1\0" "2" is split because "\02"
  // would be read as one octal escape.
  const Case cases[] = {
      {"42", 42},   {"  -7x", -7},  {"+3", 3},  {"", 0}, {"abc", 0}, {"1\0" "2"s, 1},
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << c.text;
  // With a signed char, a condition of c <= 127 would never become false, so the loop stops before
  // 127.
  for (char c = 0; c < 127; ++c) EXPECT_EQ(IsDigit(c), c >= '0' && c <= '9') << int(c);
  EXPECT_FALSE(IsDigit('\xb2'));
}
