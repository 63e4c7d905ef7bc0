#pragma once
// Texts of the chart library formatted from the message file (private).
#include <cstdio>
#include <string>
#include <string_view>

#include "SFService.h"

namespace kvc {

// The conversions of a format, in order ("d", "02d" -> 'd','d'): a message
// file's format is used only when it asks for the same values as the
// built-in one, so a damaged file cannot make the formatting read
// arguments that are not there.
inline std::string Conversions(std::string_view format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string_view("-+ #0123456789.lh").find(format[i]) != std::string_view::npos) ++i;
    out += i < format.size() ? format[i] : '?';
  }
  return out;
}

// The message file's text of the id, else the built-in one.
inline std::string Message(const char* id, const char* fallback) {
  std::string text = fallback;
  SF_GetMsg(id, text);
  return text;
}

// The id's format (or the built-in one) filled with the values.
template <class... Args>
std::string FormatMessage(const char* id, const char* fallback, Args... args) {
  std::string format = Message(id, fallback);
  if (Conversions(format) != Conversions(fallback)) format = fallback;
  const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), args...);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace kvc
