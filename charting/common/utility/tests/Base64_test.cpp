#include <gtest/gtest.h>

#include <string>

#include "Base64.h"
#include "QN2Error.h"

namespace {

std::string DecodeError(const std::string& text) {
  try {
    Base64Decode(text);
  } catch (const QN2::QN2Error& e) {
    return e.what();
  }
  return "(no error)";
}

std::string Bytes(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(i * 37 + 11);
  return s;
}

}  // namespace

TEST(Base64Encode, FramesLinesOf76Characters) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"abc", "YWJj\n"},
      {"a", "YQ==\n"},
      {"ab", "YWI=\n"},
      {"", ""},
      {std::string("\0\x93\xfa\xff", 4), "AJP6/w==\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64Encode(c.bytes), c.text) << "'" << c.bytes << "'";

  std::string one = Base64Encode(Bytes(57));
  EXPECT_EQ(one.size(), 77u);
  EXPECT_EQ(one.find('\n'), 76u);

  std::string two = Base64Encode(Bytes(58));
  ASSERT_EQ(two.size(), 77u + 5u);
  EXPECT_EQ(two.substr(0, 77), one);
  EXPECT_EQ(two.substr(77).size(), 5u);
  EXPECT_EQ(two.substr(79), "==\n");
}

TEST(Base64Encode, LineRefusesMoreThan57Bytes) {
  EXPECT_EQ(Base64EncodeLine(Bytes(57)).size(), 77u);
  try {
    Base64EncodeLine(Bytes(58));
    FAIL() << "58 bytes accepted";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "Too much data for base64 line");
  }
}

TEST(Base64Decode, LenientReading) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"plain", "YWJj", "abc"},
      {"line feeds", "YW\nJj\n", "abc"},
      {"CR LF and blanks", "Y W\r\nJ j", "abc"},
      {"high bytes and other noise", "Y\x93W*J\xffj", "abc"},
      {"one pad ends", "YQ==", "a"},
      {"data after padding ignored", "YQ==YWJj", "a"},
      {"early pad ignored", "Y=WJj", "abc"},
      {"lone pad after two is noise", "YW=Jj", "abc"},
      {"pad after three", "YWI=", "ab"},
      {"empty", "", ""},
      {"only noise", "\r\n  \x80", ""},
      {"NUL bytes skipped", std::string("YW\0Jj", 5), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.name;
}

TEST(Base64Decode, BitsLeftOverFail) {
  for (const char* text : {"YWJ", "Y", "YQ=", "YQ", "YWJjY"})
    EXPECT_EQ(DecodeError(text), "Incorrect padding") << text;
}

TEST(Base64Decode, InvertsEncodingOfEveryLength) {
  for (size_t n = 0; n <= 200; ++n) EXPECT_EQ(Base64Decode(Base64Encode(Bytes(n))), Bytes(n)) << n << " bytes";
}

TEST(FindBase64Char, CountsOnlyAlphabetAndPad) {
  const std::string text = " A\n=\x80+";
  EXPECT_EQ(FindBase64Char(text.data(), text.size(), 0), 'A');
  EXPECT_EQ(FindBase64Char(text.data(), text.size(), 1), '=');
  EXPECT_EQ(FindBase64Char(text.data(), text.size(), 2), '+');
  EXPECT_EQ(FindBase64Char(text.data(), text.size(), 3), -1);
  EXPECT_EQ(FindBase64Char(text.data(), 0, 0), -1);
}
