/*
 * Formats printf-style text in a fixed stack buffer and shortens outside text to fit it. QN2Error
 * builds its message with the same formatter, so an overlong one surfaces as std::length_error
 * instead; callers avoid that by passing their arguments through MessageHead first.
 */
#include "QNFormat.h"

#include <cstdio>
#include <stdexcept>

#include "QN2Error.h"
#include "platform/sjis_bytes.h"

namespace {
constexpr int kFormatLimit = 10240;
}

std::string FormatStringV(const char* format, va_list args) {
  char buf[kFormatLimit + 1];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buf, sizeof buf, format ? format : "", copy);
  va_end(copy);
  if (n < 0) return std::string();
  // vsnprintf returns the full length needed, even when it cut the text: 10,240 fits beside the
  // terminating NUL, 10,241 throws.
  if (n > kFormatLimit) throw std::length_error("FormatStringV: result longer than 10240 characters");
  return std::string(buf, n);
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    std::string s = FormatStringV(format, args);
    va_end(args);
    return s;
  } catch (...) {
    va_end(args);
    throw;
  }
}

std::string MessageHead(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  constexpr std::string_view kMark = "...";
  const size_t room = limit >= kMark.size() ? limit - kMark.size() : limit;
  size_t cut = 0;
  while (cut < room) {
    size_t step = platform::IsSjisLeadByte(static_cast<unsigned char>(text[cut])) ? 2 : 1;
    // With limit 10 the room is 7: three double-byte characters fill 6, a fourth would end at 8,
    // so the result is 6 bytes plus "...".
    if (cut + step > room) break;
    cut += step;
  }
  std::string head(text.substr(0, cut));
  if (limit >= kMark.size()) head += kMark;
  return head;
}

namespace QN2 {

QN2Error::QN2Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    message_ = FormatStringV(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

QN2Error::QN2Error(const char* format, va_list args) : message_(FormatStringV(format, args)) {}

}  // namespace QN2
