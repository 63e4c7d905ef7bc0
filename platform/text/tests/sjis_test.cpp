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

// Texts of bytes below 0x80 (taken without conversion) read as the
// converter reads them, alone and next to a Japanese character.
TEST(Sjis, SevenBitBytesReadAsTheConverterReadsThem) {
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  for (const std::string& text : {all, std::string("09:30"), std::string("a\\b~c"), all + "\x83\x8D"}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(platform::FromSjis(text), QString::fromUtf8(platform::SjisToUtf8(text)));
  }
  EXPECT_EQ(platform::FromSjis("a\\b~c"), QString::fromUtf8("a\\b~c"));
}

// Texts of characters below 0x80 (given out without conversion) come out
// as the converter gives them, alone and next to a Japanese character.
TEST(Sjis, SevenBitCharactersWriteAsTheConverterWritesThem) {
  QString all;
  for (char16_t c = 0; c < 0x80; ++c) all += QChar(c);
  for (const QString& text : {all, QStringLiteral("09:30"), QStringLiteral("a\\b~c"), QString(), all + QString::fromUtf8("ロ")}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(platform::ToSjis(text), platform::Utf8ToSjis(text.toStdString()));
  }
  EXPECT_EQ(platform::ToSjis(QStringLiteral("a\\b~c")), "a\\b~c");
  EXPECT_EQ(platform::ToSjis(QString::fromUtf8("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Sjis, UnmappableCharacterBecomesQuestionMark) {
  EXPECT_EQ(platform::ToSjis(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "a?b");
}

TEST(Cp949, KoreanTextCountsTwoBytesAChar) {
  struct Case {
    const char* utf8;
    size_t bytes;
  } cases[] = {{"홍길동", 6}, {"abc", 3}, {"아이디가 8자", 12}, {"", 0}};
  for (const Case& c : cases) {
    std::string cp949 = platform::Utf8ToCp949(c.utf8);
    EXPECT_EQ(cp949.size(), c.bytes) << c.utf8;
    EXPECT_EQ(platform::Cp949ToUtf8(cp949), c.utf8);
    EXPECT_EQ(platform::FromCodePage(platform::CodePage::Korean, cp949), QString::fromUtf8(c.utf8));
    EXPECT_EQ(platform::ToCodePage(platform::CodePage::Korean, QString::fromUtf8(c.utf8)), cp949);
  }
  EXPECT_EQ(platform::Utf8ToCp949("a\xF0\x9F\x98\x80" "b"), "a?b");
  EXPECT_EQ(platform::FromCodePage(platform::CodePage::ShiftJis, "\x83\x8D"), QString::fromUtf8("ロ"));
}
