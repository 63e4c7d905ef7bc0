// String callbacks: thin forwarders to the string store and the text
// functions of the formula language. Texts are bytes; every result is a new
// string whose reference the generated code balances.
#include <locale.h>

#include <cstdio>
#include <cstdlib>

#include "CapiCommon.h"
#include "Q2_IndEnv.h"
#include "platform/sjis_bytes.h"

namespace {

const std::string& Text(Q2_IndEnv* e, Str s) { return e->str_get(s).text; }

Str ChangeCase(Q2_IndEnv* e, Str s, char from, char to) {
  std::string text = Text(e, s);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::IsSjisLeadByte(c)) {  // the trail byte may look like a letter
      ++i;
      continue;
    }
    if (c >= static_cast<unsigned char>(from) && c <= static_cast<unsigned char>(from + 25)) {
      text[i] = static_cast<char>(c - from + to);
    }
  }
  return QN2::NewString(e, text);
}

// Numbers are written and read with a full stop as the decimal point,
// whatever locale the application runs under: for the length of its life
// the guard switches this thread to the C locale.
class CNumberLocale {
 public:
  CNumberLocale() : previous_(uselocale(CLocale())) {}
  ~CNumberLocale() { uselocale(previous_); }
  CNumberLocale(const CNumberLocale&) = delete;
  CNumberLocale& operator=(const CNumberLocale&) = delete;

 private:
  // (locale_t) 0 when it cannot be made: uselocale then changes nothing.
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
  }
  locale_t previous_;
};

bool IsDigit(const std::string& text, std::size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::size_t SkipDigits(const std::string& text, std::size_t i) {
  while (IsDigit(text, i)) ++i;
  return i;
}

// The end of the decimal number that starts at `from`: a sign, digits with
// an optional fraction, an optional exponent. `from` when none starts there
// (hexadecimal numbers, "inf" and "nan" are no decimal numbers).
std::size_t DecimalNumberEnd(const std::string& text, std::size_t from) {
  std::size_t i = from;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t whole = SkipDigits(text, i);
  std::size_t end = whole;
  if (end < text.size() && text[end] == '.') end = SkipDigits(text, end + 1);
  if (whole == i && end <= whole + 1) return from;  // no digit at all
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (IsDigit(text, exponent)) end = SkipDigits(text, exponent);
  }
  return end;
}

}  // namespace

Str q2_str_new(Q2_IndEnv* e, const char* text) { return e->str_new(text); }
void q2_str_assign(Q2_IndEnv* e, Str x, Str y) { e->str_assign(x, y); }
Str q2_str_concat(Q2_IndEnv* e, Str x, Str y) { return e->str_concat(x, y); }
void q2_str_append(Q2_IndEnv* e, Str x, Str y) { e->str_append(x, y); }
void q2_str_addref(Q2_IndEnv* e, Str s) { e->str_addref(s); }
void q2_str_decref(Q2_IndEnv* e, Str s) { e->str_decref(s); }
int q2_str_compare(Q2_IndEnv* e, int op, Str x, Str y) { return e->str_compare(op, x, y) ? 1 : 0; }
const char* q2_str_get(Q2_IndEnv* e, Str x) { return Text(e, x).c_str(); }
int q2_strlen(Q2_IndEnv* e, Str s) { return static_cast<int>(Text(e, s).size()); }

Str q2_numtostr(Q2_IndEnv* e, Number v, int fraclen) {
  CNumberLocale numbers;
  char buffer[256];
  int length = std::snprintf(buffer, sizeof buffer, "%.*f", fraclen, v);
  if (length < 0) return e->str_new("");
  if (static_cast<std::size_t>(length) < sizeof buffer) return e->str_new(buffer);
  // Large values with many decimals: format again into a buffer that fits.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", fraclen, v);
  text.resize(static_cast<std::size_t>(length));
  return QN2::NewString(e, text);
}

Number q2_strtonum(Q2_IndEnv* e, Str s) {
  const std::string& text = Text(e, s);
  std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string::npos) return 0;
  std::size_t end = DecimalNumberEnd(text, start);
  if (end == start) return 0;
  CNumberLocale numbers;
  return std::strtod(text.substr(start, end - start).c_str(), nullptr);
}

int q2_instr(Q2_IndEnv* e, Str x, Str y) {
  const std::string& text = Text(e, x);
  const std::string& part = Text(e, y);
  if (part.size() > text.size() || text.empty()) return 0;
  if (part.empty()) return 1;
  std::size_t at = text.find(part);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

Str q2_leftstr(Q2_IndEnv* e, Str s, int n) {
  const std::string& text = Text(e, s);
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return QN2::NewString(e, text);
  return QN2::NewString(e, text.substr(0, static_cast<std::size_t>(n)));
}

Str q2_rightstr(Q2_IndEnv* e, Str s, int n) {
  const std::string& text = Text(e, s);
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return QN2::NewString(e, text);
  return QN2::NewString(e, text.substr(text.size() - static_cast<std::size_t>(n)));
}

Str q2_midstr(Q2_IndEnv* e, Str s, int pos, int siz) {
  const std::string& text = Text(e, s);
  std::size_t start = pos <= 0 ? 0 : static_cast<std::size_t>(pos) - 1;
  if (start >= text.size()) return e->str_new("");
  std::size_t count = siz < 0 ? std::string::npos : static_cast<std::size_t>(siz);
  return QN2::NewString(e, text.substr(start, count));
}

Str q2_upperstr(Q2_IndEnv* e, Str s) { return ChangeCase(e, s, 'a', 'A'); }
Str q2_lowerstr(Q2_IndEnv* e, Str s) { return ChangeCase(e, s, 'A', 'a'); }
Str q2_newline(Q2_IndEnv* e) { return e->str_new("\n"); }

Str q2_spaces(Q2_IndEnv* e, int n) {
  return QN2::NewString(e, std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '));
}
