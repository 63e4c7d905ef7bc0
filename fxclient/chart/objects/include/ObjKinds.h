#pragma once
// Numbering of the chart objects: the kind in the high 16 bits of an
// object's type word, the code in the low 16 bits; the words indicator
// definitions use for prices, averaging methods and units.
#include <string>

// Object kinds.
enum : int {
  KIND_PRICE = 0,
  KIND_SERIES = 1,
  KIND_PLOT = 2,
  KIND_LS = 3,
  KIND_ORDER = 5,
  KIND_POSIT = 6,
  KIND_COMMENT = 7,
};

// Plot codes (kind 2); a series' plot arrays are indexed by them.
enum : int {
  PLOT_LINE = 0,
  PLOT_SIMPLEBAR = 1,
  PLOT_CANDLEBAR = 2,
  PLOT_NEWS = 3,
  PLOT_ORDER = 4,
  PLOT_KAGI = 5,
  PLOT_PNF = 7,
  PLOT_TLB = 8,
  PLOT_REVC = 9,
  PLOT_ACCUMVOL = 10,
  PLOT_BASELINE = 11,
  PLOT_POSITUNIT = 13,
};

// Line-study codes (kind 3). The low 12 bits select a study's list in a
// line-study group; the base, order and position units lie outside them.
enum : int {
  LS_HORZ = 2,
  LS_TL = 4,
  LS_ELLIPSE = 5,
  LS_RECT = 6,
  LS_TRIANGLE = 7,
  LS_SYMBOL = 8,
  LS_TEXT = 9,
  LS_SRF = 10,
  LS_SRA = 11,
  LS_ANDREWSPF = 12,
  LS_FA = 13,
  LS_FF = 14,
  LS_FR = 15,
  LS_GL = 17,
  LS_GF = 18,
  LS_GG = 19,
  LS_TLBA = 20,
  LS_QL = 21,
  LS_TRL = 22,
  LS_LRL = 23,
  LS_RRC = 24,
  LS_SEC = 25,
  LS_SDC = 26,
  LS_DAYCALC = 27,
  LS_RETRCALC = 28,
  LS_BASELINE = 0x900,
  LS_ORDERUNIT = 0x901,
  LS_POSITUNIT = 0x902,
  LS_VERT = 0x1003,
  LS_FTZ = 0x1010,
};

// The display name a line study of `code` takes as its name; null for a
// code without a study.
const char* EC_GetLSName(int code);

// 1 for the studies placed with a single point.
int EC_Check1PLS(int code);
// The typical (type 0) and the average (type 1) price of a bar.
inline double EC_TypicalPrice(double high, double low, double close) { return (high + low + close) / 3; }
inline double EC_AveragePrice(double open, double high, double low, double close) {
  return (open + high + low + close) * 0.25;
}
// Price types 0-7: typical, weighted, open, high, low, close, volume,
// amount; 0 for any other.
double EC_GetPriceVal(int type, double open, double high, double low, double close, double volume, double amount);
double EC_GetPriceVal(const std::string& word, double open, double high, double low, double close, double volume,
                      double amount);
// Price, method and unit words ignoring case; -1 for an unknown word.
int EC_GetPriceType(std::string word);
// The bar record's price field of a price word (5 open ... 10 amount), -1.
int EC_GetPricePosition(std::string word);
// "T%02dE0x%08x" for a series kind 0-6: 1, else 0 and key unchanged.
int EC_GetUSFInfo(int type, int extraId, std::string* key);
// Stores the text as the user default style under the key.
void EC_SetUSFData(const std::string& text, const std::string& key);
// Thousands separators in the integer part; always 1.
// Keeps the text as the user's default properties of a line-study code.
void EC_SetULFData(int index, const std::string& text);
int EC_GetCommaStr(const char* number, std::string& out);
// SF_GetMsg: `text` points at the caller's std::string default.
int EC_GetMsg(const char* id, void* text);
