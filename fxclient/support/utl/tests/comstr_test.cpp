#include <gtest/gtest.h>

#include <string>

#include "zb_utl/ComArray.h"
#include "zb_utl/ComStr.h"

namespace {

TEST(ComStr, EmptyStringStillHasABuffer) {
  CComStr s;
  ASSERT_NE(s.getData(), nullptr);
  EXPECT_TRUE(s.isEmpty());
  CComStr fromNull(static_cast<const char*>(nullptr));
  ASSERT_NE(fromNull.getData(), nullptr);
  EXPECT_EQ(fromNull.getStrLen(), 0);
  EXPECT_EQ(CComStr::isSafeStr(nullptr), 0);
}

TEST(ComStr, TrimsSpacesOnly) {
  struct Case {
    const char* text;
    int which;  // 0 left, 1 right, 2 both
    const char* want;
  } cases[] = {
      {"  ab  ", 2, "ab"}, {"a ", 1, "a"}, {"   ", 1, ""}, {"  ab", 0, "ab"}, {"\tab ", 2, "\tab"}, {"", 2, ""},
  };
  for (const auto& c : cases) {
    CComStr s(c.text);
    if (c.which == 0) s.trimleft();
    if (c.which == 1) s.trimright();
    if (c.which == 2) s.trim();
    EXPECT_STREQ(s(), c.want) << "'" << c.text << "' trim " << c.which;
  }
}

TEST(ComStr, SubstringsCountToTheEnd) {
  CComStr s("abcdef");
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {s.midStr(3, 10), "def"}, {s.midStr(3, 0), "def"},  {s.midStr(6, 1), ""},     {s.midStr(-2, 2), "ab"},
      {s.leftStr(0), "abcdef"}, {s.leftStr(2), "ab"},     {s.leftStr(9), "abcdef"}, {s.rightStr(0), "abcdef"},
      {s.rightStr(2), "ef"},    {s.rightStr(9), "abcdef"},
  };
  int i = 0;
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << "case " << i++;
}

TEST(ComStr, FindsFromAStartAndFallsBackToZero) {
  CComStr s("abcabc");
  struct Case {
    const char* pattern;
    int start;
    int want;
  } cases[] = {
      {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 99, 1}, {"bc", -1, 1}, {"x", 0, -1}, {"", 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(s.findStr(c.pattern, c.start), c.want) << c.pattern << " from " << c.start;
  EXPECT_EQ(CComStr().findStr("a", 0), -1);
}

TEST(ComStr, ReplacesWithoutOverlap) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int count;
    const char* want;
  } cases[] = {
      {"abab", "ab", "xyz", 2, "xyzxyz"}, {"qqab", "ab", "xyz", 1, "qqxyz"}, {"aaa", "aa", "b", 1, "ba"},
      {"abc", "", "x", 0, "abc"},         {"abc", "b", "", 0, "abc"},        {"", "a", "b", 0, ""},
      {"abc", "z", "y", 0, "abc"},
  };
  for (const auto& c : cases) {
    CComStr s(c.text);
    EXPECT_EQ(s.replace(c.from, c.to), c.count) << c.text << ": " << c.from << " -> " << c.to;
    EXPECT_STREQ(s(), c.want) << c.text << ": " << c.from << " -> " << c.to;
  }
  CComStr chars("a.b.c");
  EXPECT_EQ(chars.replace('.', '/'), 2);
  EXPECT_STREQ(chars(), "a/b/c");
}

TEST(ComStr, ComparesBytesAndAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    int comp;
    int noCase;
  } cases[] = {
      {"abc", "abc", 0, 0}, {"abc", "ABC", 1, 0},       {"ab", "abc", -1, -1},
      {"\x90", "a", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CComStr(c.a).comp(CComStr(c.b)), c.comp) << c.a << " vs " << c.b;
    EXPECT_EQ(CComStr(c.a).compNoCase(CComStr(c.b)), c.noCase) << c.a << " vs " << c.b;
  }
}

TEST(ComStr, OperatorsCopyAndJoin) {
  CComStr s("ab");
  CComStr t = s + "c" + 'd' + std::string("e");
  EXPECT_STREQ(t(), "abcde");
  EXPECT_STREQ(s(), "ab");
  t += t;
  EXPECT_STREQ(t(), "abcdeabcde");
  t = t;
  EXPECT_STREQ(t(), "abcdeabcde");
  EXPECT_TRUE(s == "ab");
  EXPECT_FALSE(s == "AB");
  EXPECT_TRUE(CComStr('x') == 'x');
  EXPECT_EQ(s[1], 'b');
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[-1], 0);
  s.makeUpper();
  EXPECT_STREQ(s(), "AB");
  s.makeLower();
  EXPECT_STREQ(s(), "ab");
}

TEST(ComArray, GrowsShrinksAndSurvivesBadIndexes) {
  CComArray<CComStr> a;
  a.add(CComStr("one"));
  a.add(CComStr("two"));
  a.add(a[0]);  // an element of the array itself
  ASSERT_EQ(a.getSize(), 3);
  EXPECT_STREQ(a[2](), "one");
  a.setSize(1);
  EXPECT_EQ(a.getSize(), 1);
  EXPECT_STREQ(a[0](), "one");
  a.setSize(-1);
  EXPECT_EQ(a.getSize(), 1);
  testing::internal::CaptureStdout();
  CComStr& outside = a[5];
  EXPECT_TRUE(outside.isEmpty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "critical error.\n");
  EXPECT_EQ(a.getSize(), 1);
  a.setSize(0);
  EXPECT_EQ(a.getSize(), 0);
  // A long run of appends moves the elements into larger storage several
  // times and keeps each of them.
  CComArray<int, int> many;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(many.add(i), i);
  ASSERT_EQ(many.getSize(), 1000);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(many[i], i);
  many.setSize(2);
  many.add(7);
  EXPECT_EQ(many.getSize(), 3);
  EXPECT_EQ(many[2], 7);
}

}  // namespace
