// String callbacks: thin forwarders to the string store and the text
// functions of the formula language. Texts are bytes; every result is a new
// string whose reference the generated code balances.
#include <cstdio>
#include <cstdlib>

#include "CapiCommon.h"
#include "Q2_IndEnv.h"

namespace {

const std::string& Text(Q2_IndEnv* e, Str s) { return e->str_get(s).text; }

// Shift-JIS lead bytes: the byte after one belongs to the same character and
// may look like an ASCII letter, so case changes skip it.
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

Str ChangeCase(Q2_IndEnv* e, Str s, char from, char to) {
  std::string text = Text(e, s);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsSjisLead(c)) {
      ++i;
      continue;
    }
    if (c >= static_cast<unsigned char>(from) && c <= static_cast<unsigned char>(from + 25)) {
      text[i] = static_cast<char>(c - from + to);
    }
  }
  return QN2::NewString(e, text);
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

Number q2_strtonum(Q2_IndEnv* e, Str s) { return std::strtod(Text(e, s).c_str(), nullptr); }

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
