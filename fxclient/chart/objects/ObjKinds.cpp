/*
 * Translates between codes, words and text for the chart objects: line study names, price words,
 * storage keys and numbers with thousands separators. The lookups search small constant tables
 * from the front and keep no state, while settings and messages are passed on to the SF_ service
 * functions. Price words go through one shared table, so a word is first turned into a type and
 * then, where wanted, into a value.
 */
#include "ObjKinds.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "SFService.h"

namespace {

struct LSName {
  int code;
  const char* name;
};

constexpr LSName kLSNames[] = {
    {LS_HORZ, "Horizontal Line"},
    {LS_TL, "Trend Line"},
    {LS_ELLIPSE, "Ellipse"},
    {LS_RECT, "Rectangle"},
    {LS_TRIANGLE, "Triangle"},
    {LS_SYMBOL, "Symbol"},
    {LS_TEXT, "Text"},
    {LS_SRF, "Speed Resistance Fan"},
    {LS_SRA, "Speed Resistance Arcs"},
    {LS_ANDREWSPF, "Andrews's Pitchfork"},
    {LS_FA, "Fibonacci Arcs"},
    {LS_FF, "Fibonacci Fan"},
    {LS_FR, "Fibonacci Retracement"},
    {LS_GL, "Gann Line"},
    {LS_GF, "Gann Fan"},
    {LS_GG, "Gann Grid"},
    {LS_TLBA, "Trend Line By Angle"},
    {LS_QL, "Quadrant Line"},
    {LS_TRL, "Trione Line"},
    {LS_LRL, "Linear Regression Line"},
    {LS_RRC, "Raff Regression Channel"},
    {LS_SEC, "Standard Error Channel"},
    {LS_SDC, "Standard Deviation Channel"},
    {LS_DAYCALC, "Day Calculator"},
    {LS_RETRCALC, "Return Rate Calculator"},
    {LS_BASELINE, "Base Line"},
    {LS_ORDERUNIT, "Order Unit"},
    {LS_POSITUNIT, "Position Unit"},
    {LS_VERT, "Vertical Line"},
    {LS_FTZ, "Fibonacci Time Zone"},
};

// One table for the three vocabularies: price types, averaging methods and
// unit kinds; the caller knows which it asked for.
struct PriceWord {
  const char* word;
  int type;
  int position;
};

// The vocabularies reuse the same numbers: CLOSE and SIMPLE are both 5, LOW and EXP both 4. A type
// therefore has meaning only together with the question asked. Position is -1 where a word has
// none; for OPEN to AMOUNT it is the type plus 3.
constexpr PriceWord kPriceWords[] = {
    {"TYPICAL", 0, -1}, {"WEIGHT", 1, -1},  {"OPEN", 2, 5},     {"HIGH", 3, 6},        {"LOW", 4, 7},
    {"CLOSE", 5, 8},    {"VOL", 6, 9},      {"VOLUME", 6, 9},   {"AMT", 7, 10},        {"AMOUNT", 7, 10},
    {"SIMPLE", 5, -1},  {"EXP", 4, -1},     {"EXPONENTIAL", 4, -1}, {"WILDER", 6, -1}, {"WELLES", 6, -1},
    {"DEFAULT", 99, -1}, {"DEF", 99, -1},   {"BASE", 99, -1},   {"MONEY", 1, -1},      {"NUMBER", 1, -1},
    {"NUM", 1, -1},     {"#", 1, -1},       {"PERCENT", 2, -1}, {"PER", 2, -1},        {"%", 2, -1},
};

const PriceWord* FindPriceWord(const std::string& word) {
  // Upper and lower case are equal. The result points into the constant table, so it stays valid
  // and must not be freed.
  for (const PriceWord& w : kPriceWords)
    if (::strcasecmp(w.word, word.c_str()) == 0) return &w;
  return nullptr;
}

}  // namespace

const char* EC_GetLSName(int code) {
  for (const LSName& n : kLSNames)
    if (n.code == code) return n.name;
  // Callers must expect null for a code without a name.
  return nullptr;
}

int EC_Check1PLS(int code) {
  switch (code) {
    case LS_HORZ:
    case LS_GL:
    case LS_GF:
    case LS_GG:
    case LS_BASELINE:
    case LS_ORDERUNIT:
    case LS_POSITUNIT:
    case LS_VERT:
    case LS_FTZ:
      return 1;
    default:
      return 0;
  }
}

double EC_GetPriceVal(int type, double open, double high, double low, double close, double volume, double amount) {
  switch (type) {
    case 0:
      return EC_TypicalPrice(high, low, close);
    case 1:
      return EC_AveragePrice(open, high, low, close);
    case 2:
      return open;
    case 3:
      return high;
    case 4:
      return low;
    case 5:
      return close;
    case 6:
      return volume;
    case 7:
      return amount;
    default:
      return 0;
  }
}

double EC_GetPriceVal(const std::string& word, double open, double high, double low, double close, double volume,
                      double amount) {
  // An unknown word becomes type -1, which falls to the default case and gives 0, the same as a
  // real price of 0.
  return EC_GetPriceVal(EC_GetPriceType(word), open, high, low, close, volume, amount);
}

int EC_GetPriceType(std::string word) {
  const PriceWord* w = FindPriceWord(word);
  return w ? w->type : -1;
}

int EC_GetPricePosition(std::string word) {
  const PriceWord* w = FindPriceWord(word);
  return w ? w->position : -1;
}

int EC_GetUSFInfo(int type, int extraId, std::string* key) {
  // On failure key keeps its old text.
  if (!key || type < 0 || type > 6) return 0;
  char buf[32];
  // Fixed widths keep the keys equally long: type 3 with extraId 26 gives T03E0x0000001a. The
  // unsigned cast makes a negative id eight hex digits too.
  std::snprintf(buf, sizeof buf, "T%02dE0x%08x", type, static_cast<unsigned>(extraId));
  *key = buf;
  return 1;
}

void EC_SetUSFData(const std::string& text, const std::string& key) { SF_SetUSFData(key.c_str(), text.c_str()); }
void EC_SetULFData(int index, const std::string& text) { SF_SetULFData(index, text.c_str()); }

int EC_GetCommaStr(const char* number, std::string& out) {
  // The input is copied before out is cleared, so number may point into out itself. Null counts as
  // empty text and gives an empty result.
  const std::string text = number ? number : "";
  size_t pos = 0;
  out.clear();
  if (!text.empty() && text[0] == '-') {
    out += '-';
    pos = 1;
  }
  const size_t dot = text.find('.', pos);
  const std::string digits = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the number of digits left is a multiple of three: in 1234567 before
    // the 2 (6 left) and the 5 (3 left), giving 1,234,567. The test on i keeps 123 from starting
    // with a comma. Sign and decimals are set aside, so they do not disturb the count.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  if (dot != std::string::npos) out += text.substr(dot);
  return 1;
}

int EC_GetMsg(const char* id, void* text) {
  // text must point to a std::string, as the cast cannot check it; null returns 0 without asking
  // the service.
  return text ? SF_GetMsg(id, *static_cast<std::string*>(text)) : 0;
}
