#include <cstring>
#include <string>

#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "zb_utl/ZBNumber.h"

namespace {

using Convert = std::string (*)(std::string_view);

int ConvertText(Convert convert, const char* text, char* out, int& size) {
  const std::string converted = convert(text ? text : "");
  if (!out) {
    size = static_cast<int>(converted.size()) + 1;
    return 1;
  }
  const int n = std::min(static_cast<int>(converted.size()), std::max(size, 0));
  std::memcpy(out, converted.data(), static_cast<size_t>(n));
  size = n;
  return 1;
}

// The longest head of `text` of at most `room` bytes that ends on a whole
// character of its code page.
size_t WholeCharacters(const std::string& text, size_t room, bool utf8) {
  if (!utf8) return platform::WholeSjisLength(text, room);
  if (text.size() <= room) return text.size();
  size_t cut = 0;
  for (size_t at = 0; at < room;) {
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t width = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (at + width > room) break;
    at += width;
    cut = at;
  }
  return cut;
}

// Converts every NUL-separated run of `buffer` into the same offset of
// `out`. A converted field never reaches past the byte before the next
// field (nor past `length`), so a text that grows cannot overwrite its
// neighbour or the caller's memory.
int ConvertFields(Convert convert, bool toUtf8, const char* buffer, int length, char* out) {
  if (!out || length <= 0) return 1;
  std::memset(out, 0, static_cast<size_t>(length));
  if (!buffer) return 1;
  int at = 0;
  while (at < length) {
    if (buffer[at] == '\0') {
      ++at;
      continue;
    }
    int end = at;
    while (end < length && buffer[end] != '\0') ++end;
    int next = end;
    while (next < length && buffer[next] == '\0') ++next;
    const size_t room = static_cast<size_t>(next < length ? next - 1 - at : length - at);
    const std::string converted = convert(std::string_view(buffer + at, static_cast<size_t>(end - at)));
    std::memcpy(out + at, converted.data(), WholeCharacters(converted, room, toUtf8));
    at = end;
  }
  return 1;
}

}  // namespace

int ConvSJistoUtf8(const char* text, char* out, int& size) { return ConvertText(platform::SjisToUtf8, text, out, size); }

int ConvUtf8toSJis(const char* text, char* out, int& size) { return ConvertText(platform::Utf8ToSjis, text, out, size); }

int FullCnvSJIS2UTF8(const char* buffer, int length, char* out) {
  return ConvertFields(platform::SjisToUtf8, true, buffer, length, out);
}

int FullCnvUTF82SJIS(const char* buffer, int length, char* out) {
  return ConvertFields(platform::Utf8ToSjis, false, buffer, length, out);
}
