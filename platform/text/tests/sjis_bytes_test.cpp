/*
 * Checks where WholeSjisLength cuts CP932 text, first by a table of single cuts, then by cutting
 * one long text piece by piece to its end.
 */
#include "platform/sjis_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "あい" (two double-byte characters) and half-width "ｱｲ" (two single bytes).
const std::string kWide = "\x82\xA0\x82\xA2";
const std::string kHalfWidth = "\xB1\xB2";

TEST(SjisBytes, ACutKeepsWholeCharactersOnly) {
  struct Case {
    const char* label;
    std::string text;
    size_t limit;
    // Counts bytes, not characters: in 88 9F 61 the scan steps over 9F together with 88, so limit
    // 2 gives 2.
    size_t want;
  } cases[] = {
      {"ASCII cut at the limit", "abcdef", 4, 4},
      {"ASCII that fits", "abc", 3, 3},
      {"half-width kana are single bytes", kHalfWidth + kHalfWidth, 3, 3},
      {"double-byte character ending on the limit", "a" + kWide, 3, 3},
      {"double-byte character across the limit", "a" + kWide, 2, 1},
      {"second character across the limit", kWide, 3, 2},
      {"a trail byte that looks like a lead byte", "\x88\x9F" "a", 2, 2},
      {"a trail byte in ASCII's range", "\x83\x5C" "b", 1, 0},
      {"a lone lead byte ending the input", "ab\x82", 10, 2},
      {"a lone lead byte ending the input at the limit", "ab\x82", 3, 2},
      {"a lead byte from the upper range", "\xE0\x40" "\xFC\x40", 3, 2},
      {"limit 0", "abc", 0, 0},
      {"limit 0 before a double-byte character", kWide, 0, 0},
      {"limit past the end", "a" + kWide + "b", 100, 6},
      {"empty text", "", 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WholeSjisLength(c.text, c.limit), c.want) << c.label;
  }
}

// Cutting what is left again and again walks the text in whole
// characters: every piece reads alone, and the pieces make the text.
TEST(SjisBytes, PiecesOfALongTextEachHoldWholeCharacters) {
  std::string text;
  // Runs of 3 and 4 bytes shift the cuts against the characters: the first two pieces take 7
  // bytes, the third only 6, as its limit falls inside a double-byte character.
  for (int i = 0; i < 50; ++i) text += (i % 3 ? kWide : "x" + kHalfWidth);
  std::string joined;
  for (size_t at = 0; at < text.size();) {
    const size_t n = platform::WholeSjisLength(std::string_view(text).substr(at), 7);
    // A length of 0 would leave `at` standing and the loop endless, so this must end the test.
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, 7u);
    const std::string piece = text.substr(at, n);
    // A piece ending in half a character would measure one byte short here.
    EXPECT_EQ(platform::WholeSjisLength(piece, piece.size()), piece.size()) << "piece at " << at;
    joined += piece;
    at += n;
  }
  EXPECT_EQ(joined, text);
}

}  // namespace
