#include "platform/sjis.h"

#include <gtest/gtest.h>

TEST(Sjis, RoundTripsJapaneseText) {
  const std::string sjis = "\x83\x8D\x83\x93\x83\x78\x83\x8B";  // katakana "ronberu"
  QString q = platform::FromSjis(sjis);
  EXPECT_EQ(q, QString::fromUtf8("ロンベル"));
  EXPECT_EQ(platform::ToSjis(q), sjis);
}

TEST(Sjis, BadBytesNeverFail) {
  struct Case { std::string in; QString out; };
  const Case cases[] = {
      {"", QString()},
      {"abc", "abc"},
      {std::string("a\0b", 3), QString::fromUtf8("a\0b", 3)},
      {"\x83", QString::fromUtf8("\xEF\xBF\xBD")},  // lead byte cut off at the end
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FromSjis(c.in), c.out);
}

TEST(Sjis, UnmappableCharacterBecomesQuestionMark) {
  EXPECT_EQ(platform::ToSjis(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "a?b");
}
