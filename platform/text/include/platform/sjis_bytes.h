#pragma once
// Byte rules of the Windows Japanese code page (CP932), header only, so that
// layers without Qt (paths, registry, profiles) test bytes the same way as
// the conversion helper of platform/sjis.h.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace platform {

// A lead byte of a double-byte character: the byte after it is the second
// half of that character and may be 0x5C ('\\') or an ASCII letter, which
// then is neither a separator nor a letter to fold.
constexpr bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The byte length of the longest head of `text` of at most `limit` bytes
// that holds whole characters only: a double-byte character across the
// limit is left out, and so is a lead byte that ends the text without its
// second byte (whatever reads the cut text would take the byte after it as
// that second half). Half-width katakana (0xA1-0xDF) are single bytes.
constexpr size_t WholeSjisLength(std::string_view text, size_t limit) {
  const size_t end = std::min(text.size(), limit);
  size_t at = 0;
  while (at < end) {
    const size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    if (at + width > end) break;
    at += width;
  }
  return at;
}

// That head itself.
constexpr std::string_view WholeSjisHead(std::string_view text, size_t limit) {
  return text.substr(0, WholeSjisLength(text, limit));
}

// Names equal but for the case of ASCII letters, as Windows compares
// profile sections, registry keys and formula ids; both bytes of a
// double-byte character must match exactly.
inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    if (IsSjisLeadByte(x) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (lower(x) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace platform
