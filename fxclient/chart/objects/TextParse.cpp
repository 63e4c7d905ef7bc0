#include "TextParse.h"

namespace kvc {

bool StrToIntEx(const char* text, int64_t& out) {
  out = 0;
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint32_t value = 0;
  bool digits = false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2;; ++p) {
      int d;
      if (*p >= '0' && *p <= '9')
        d = *p - '0';
      else if (*p >= 'a' && *p <= 'f')
        d = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'F')
        d = *p - 'A' + 10;
      else
        break;
      value = value * 16u + static_cast<uint32_t>(d);
      digits = true;
    }
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10u + static_cast<uint32_t>(*p - '0');
      digits = true;
    }
  }
  if (!digits) return false;
  if (negative) value = 0u - value;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace kvc
