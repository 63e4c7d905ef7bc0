#include "QNFormat.h"

#include <cstdio>
#include <stdexcept>

#include "QN2Error.h"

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
