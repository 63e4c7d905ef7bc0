/*
 * Expands printf-style message texts with arguments that each hold both a text and a number.
 * FormatMessage walks the format, conversionEnd finds where a conversion stops, and fillOne
 * renders it from the next argument in order. The type letter decides which of the two values is
 * used.
 */
#include "MessageFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QLC {

namespace {

// One conversion "%[flags][width][.precision][length]type"; returns its end.
size_t conversionEnd(const std::string& f, size_t pos) {
  // The three loops follow the fixed printf order of flags, width with precision, then length. For
  // "%-5ld" they stop at the d and the result is the position after it; a text that ends before a
  // type letter gives npos.
  size_t i = pos + 1;
  while (i < f.size() && strchr("-+ #0", f[i])) ++i;
  while (i < f.size() && (isdigit(static_cast<unsigned char>(f[i])) || f[i] == '.')) ++i;
  while (i < f.size() && strchr("hlLqjzt", f[i])) ++i;
  return i < f.size() ? i + 1 : std::string::npos;
}

std::string fillOne(const std::string& spec, const MessageArg* arg) {
  char type = spec.back();
  std::string flags = spec.substr(0, spec.size() - 1);
  // Length modifiers are dropped: the value is always an int or a text.
  while (!flags.empty() && strchr("hlLqjzt", flags.back())) flags.pop_back();
  char buf[64];
  // Only letters listed here and in the next test reach snprintf, each with an argument of the
  // matching C type. Others, such as p or n, just put out the argument's text.
  if (strchr("diouxXc", type)) {
    std::string f = flags + type;
    snprintf(buf, sizeof buf, f.c_str(), arg ? arg->number : 0);
    return buf;
  }
  if (strchr("eEfFgGaA", type)) {
    std::string f = flags + type;
    snprintf(buf, sizeof buf, f.c_str(), static_cast<double>(arg ? arg->number : 0));
    return buf;
  }
  if (type == 's') {
    std::string text = arg ? arg->text : std::string();
    size_t p = 1;
    bool left = false;
    while (p < flags.size() && strchr("-+ #0", flags[p])) left |= flags[p++] == '-';
    // atoi stops at the first non-digit. "%-8s" with "abc" gives width 8 and five trailing spaces.
    size_t width = static_cast<size_t>(atoi(flags.c_str() + p));
    if (text.size() >= width) return text;
    return left ? text + std::string(width - text.size(), ' ') : std::string(width - text.size(), ' ') + text;
  }
  return arg ? arg->text : std::string();
}

}  // namespace

std::string FormatMessage(const std::string& format, const std::vector<MessageArg>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t end = conversionEnd(format, i);
    if (end == std::string::npos) {
      out += format.substr(i);
      break;
    }
    const MessageArg* arg = next < args.size() ? &args[next] : nullptr;
    ++next;
    out += fillOne(format.substr(i, end - i), arg);
    // The loop's own step then lands on the first character after the conversion.
    i = end - 1;
  }
  return out;
}

void ShowMessage(const std::string& text) { fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace QLC
