#include "ParamSlots.h"

#include <cmath>
#include <cstdlib>

namespace QN2 {
namespace {

constexpr std::string_view kMarker = "/*PARAM:";
// Longer literals keep their text (the compiler limits a number's length).
constexpr std::size_t kLongestLiteral = 64;
// An int constant of up to 15 digits is exact as a double.
constexpr std::size_t kLongestWhole = 15;
constexpr double kIntLimit = 2147483648.0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

enum class Kind { kOther, kNumber, kBoolean };

// How the source declares `name`: "Number name;" or "Boolean name;" as the
// compiler writes a parameter's variable. Boolean wins where both are
// found (its values are the narrower ones).
Kind DeclaredKind(const std::string& source, std::string_view name) {
  auto declared = [&](const char* type) {
    const std::string text = std::string(type) + " " + std::string(name) + ";";
    for (std::size_t at = source.find(text); at != std::string::npos; at = source.find(text, at + 1)) {
      if (at == 0 || !IsNameChar(source[at - 1])) return true;
    }
    return false;
  };
  if (declared("Boolean")) return Kind::kBoolean;
  if (declared("Number")) return Kind::kNumber;
  return Kind::kOther;
}

// True when the marker at `at` begins a statement: only blanks before it on
// its line, and the line before does not run on into this one.
bool StartsItsLine(const std::string& source, std::size_t at) {
  std::size_t p = at;
  while (p > 0 && IsBlank(source[p - 1])) --p;
  if (p == 0) return true;
  if (source[p - 1] != '\n') return false;
  --p;
  if (p > 0 && source[p - 1] == '\r') --p;
  return p == 0 || source[p - 1] != '\\';
}

// The digits from `i` on; returns their count.
std::size_t SkipDigits(std::string_view text, std::size_t& i) {
  const std::size_t from = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i - from;
}

}  // namespace

bool SlotValueOf(std::string_view literal, double* value) {
  bool negative = false;
  if (!literal.empty() && (literal[0] == '-' || literal[0] == '+')) {
    negative = literal[0] == '-';
    literal.remove_prefix(1);
  }
  if (literal.empty() || literal.size() > kLongestLiteral) return false;
  std::size_t i = 0;
  std::size_t mantissa = SkipDigits(literal, i);
  bool floating = false;
  if (i < literal.size() && literal[i] == '.') {
    floating = true;
    ++i;
    mantissa += SkipDigits(literal, i);
  }
  if (mantissa == 0) return false;
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    floating = true;
    ++i;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) ++i;
    if (SkipDigits(literal, i) == 0) return false;
  }
  // Suffixes, hexadecimal and anything else keep their text.
  if (i != literal.size()) return false;
  double v = 0;
  if (floating) {
    const std::string text(literal);
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  } else {
    // A leading 0 makes an octal constant.
    if ((literal.size() > 1 && literal[0] == '0') || literal.size() > kLongestWhole) return false;
    long long whole = 0;
    for (char c : literal) whole = whole * 10 + (c - '0');
    v = static_cast<double>(whole);
  }
  if (negative) {
    // Whether a negated zero keeps its sign depends on the constant's type.
    if (v == 0) return false;
    v = -v;
  }
  *value = v;
  return true;
}

ParamSlots TakeParamSlots(const std::string& source) {
  ParamSlots slots;
  std::size_t copied = 0;
  for (std::size_t at = source.find(kMarker); at != std::string::npos; at = source.find(kMarker, at + 1)) {
    const std::size_t close = source.find("*/", at + kMarker.size());
    if (close == std::string::npos) break;
    if (!StartsItsLine(source, at)) continue;
    std::size_t p = close + 2;
    while (p < source.size() && IsBlank(source[p])) ++p;
    const std::size_t nameAt = p;
    if (p >= source.size() || !IsNameStart(source[p])) continue;
    while (p < source.size() && IsNameChar(source[p])) ++p;
    const std::string_view name(source.data() + nameAt, p - nameAt);
    while (p < source.size() && IsBlank(source[p])) ++p;
    if (p >= source.size() || source[p] != '=' || (p + 1 < source.size() && source[p + 1] == '=')) continue;
    ++p;
    while (p < source.size() && IsBlank(source[p])) ++p;
    const std::size_t valueAt = p;
    const std::size_t semicolon = source.find(';', p);
    if (semicolon == std::string::npos) continue;
    std::size_t valueEnd = semicolon;
    while (valueEnd > valueAt && IsBlank(source[valueEnd - 1])) --valueEnd;
    double value = 0;
    if (!SlotValueOf(std::string_view(source.data() + valueAt, valueEnd - valueAt), &value)) continue;
    const Kind kind = DeclaredKind(source, name);
    if (kind == Kind::kOther || (kind == Kind::kBoolean && !(std::fabs(value) < kIntLimit))) continue;
    // The blanks behind the value go with it: the compiler writes some, a
    // new parameter set none.
    slots.shape.append(source, copied, valueAt - copied);
    slots.shape += kSlotName;
    slots.shape += '[' + std::to_string(slots.values.size()) + ']';
    copied = semicolon;
    slots.values.push_back(value);
  }
  if (slots.values.empty()) return {};
  slots.shape.append(source, copied, std::string::npos);
  return slots;
}

}  // namespace QN2
