// How cell values show under their cell type.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/activex/grid.h"

namespace platform::activex {

namespace {

// Turns the stored value of a cell into the text it shows, and typed text back into a number.
// FormatCellValue picks the rule by the cell type and falls back to the value itself whenever it
// does not fit, so odd input stays visible instead of vanishing. ParseCellNumber goes the other
// way: it strips the decoration that the type may add and reads what remains. Both rely on one
// strict number reader that takes the whole text or nothing.
bool ReadDouble(const std::string& s, double* out) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  if (b == e) return false;
  const std::string t = s.substr(b, e - b);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The number must use up all of the text, so "12abc" fails, and so do infinities and NaN. On
  // failure *out keeps its old value.
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Fixed decimals, the integer part grouped by threes with `sep` when asked.
std::string Fixed(double v, int decimals, bool group, const std::string& sep) {
  decimals = std::clamp(decimals, 0, 15);
  // Halves round away from zero, as a sheet shows them.
  double a = std::fabs(v);
  const double scale = std::pow(10.0, decimals);
  // Rounding here makes 2.5 show as 3 with no decimals, where printf alone would give 2. From 1e15
  // on the scaled value nears the limit of a double's whole digits, so it is left as it is.
  if (a * scale < 1e15) a = std::round(a * scale) / scale;
  // Room for the largest double: 309 digits before the point and at most 15 after it.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
  std::string digits(buf);
  // The sign goes when nothing but zeros is left: -0.004 with two decimals shows as 0.00.
  const bool negative = v < 0 && digits.find_first_not_of("0.") != std::string::npos;
  const size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot), frac = dot == std::string::npos ? "" : digits.substr(dot);
  if (group && whole.size() > 3) {
    std::string grouped;
    const size_t lead = whole.size() % 3;
    for (size_t i = 0; i < whole.size(); ++i) {
      // For 1234567 lead is 1, so separators go before positions 1 and 4. The test i >= lead
      // matters for 12345: at position 1 the unsigned 1 - 2 wraps to a multiple of three.
      if (i && (i - lead) % 3 == 0 && i >= lead) grouped += sep;
      grouped += whole[i];
    }
    whole = grouped;
  }
  return (negative ? "-" : "") + whole + frac;
}

std::string Digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month indexes the table, so it must be 1 to 12; FormatDate checks it before it asks for
  // the days.
  return m == 2 && leap ? 29 : days[m - 1];
}

std::string Two(int v) {
  char buf[16];
  // The remainder cuts a four-digit year to its last two digits.
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string FormatDate(const CellFormat& f, const std::string& value) {
  const std::string d = Digits(value);
  // Only digits count, whatever stands between them, and they are taken as four of year, two of
  // month and two of day.
  if (d.size() != 8) return value;
  const int y = std::atoi(d.substr(0, 4).c_str()), m = std::atoi(d.substr(4, 2).c_str()),
            day = std::atoi(d.substr(6, 2).c_str());
  if (m < 1 || m > 12 || day < 1 || day > DaysIn(y, m)) return value;
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string s(1, f.dateSeparator ? f.dateSeparator : '/');
  // Format numbers other than 0, 1 and 2 put the full four-digit year first.
  switch (f.dateFormat) {
    case 0: return Two(day) + s + Two(m) + s + Two(y);
    case 1: return Two(day) + s + months[m - 1] + s + Two(y);
    case 2: return Two(m) + s + Two(day) + s + Two(y);
    default: return d.substr(0, 4) + s + Two(m) + s + Two(day);
  }
}

std::string FormatTime(const CellFormat& f, const std::string& value) {
  const std::string d = Digits(value);
  if (d.size() != 6 && d.size() != 4) return value;
  const int h = std::atoi(d.substr(0, 2).c_str()), m = std::atoi(d.substr(2, 2).c_str()),
            s = d.size() == 6 ? std::atoi(d.substr(4, 2).c_str()) : 0;
  if (h > 23 || m > 59 || s > 59) return value;
  const std::string sep(1, f.timeSeparator ? f.timeSeparator : ':');
  std::string out;
  if (f.time24 == 1) {
    out = Two(h) + sep + Two(m);
  } else {
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM, without a leading zero.
    out = std::to_string(h % 12 == 0 ? 12 : h % 12) + sep + Two(m);
  }
  if (f.timeSeconds) out += sep + Two(s);
  if (f.time24 != 1) out += h < 12 ? " AM" : " PM";
  return out;
}

}  // namespace

std::string FormatCellValue(const CellFormat& f, const std::string& value) {
  double v = 0;
  switch (f.type) {
    case kTypeNumber:
      if (!ReadDouble(value, &v)) return value;
      return Fixed(v, f.numberDecimals, f.numberShowSep, f.numberSeparator);
    case kTypeCurrency: {
      if (!ReadDouble(value, &v)) return value;
      std::string n = Fixed(v, f.currencyDecimals, f.currencyShowSep, f.currencySeparator);
      if (!f.currencyShowSymbol || f.currencySymbol.empty()) return n;
      // The minus goes in front of the symbol: -5.00 with "$" becomes -$5.00.
      return n[0] == '-' ? "-" + f.currencySymbol + n.substr(1) : f.currencySymbol + n;
    }
    case kTypePercent:
      if (!ReadDouble(value, &v)) return value;
      // In mode 2 the value already is a percentage; otherwise it is a fraction, and 0.25 shows as
      // 25%.
      return Fixed(f.percentMode == 2 ? v : v * 100.0, f.percentDecimals, false, "") + "%";
    case kTypeDate: return FormatDate(f, value);
    case kTypeTime: return FormatTime(f, value);
    case kTypeButton: return f.buttonText.empty() ? value : f.buttonText;
    default: return value;
  }
}

bool ParseCellNumber(const CellFormat& f, const std::string& text, double* out) {
  std::string t = text;
  auto drop = [&t](const std::string& what) {
    // An empty string is found at once everywhere, so the loop below would never end.
    if (what.empty()) return;
    for (size_t p; (p = t.find(what)) != std::string::npos;) t.erase(p, what.size());
  };
  bool percent = false;
  if (f.type == kTypeCurrency) {
    drop(f.currencySymbol);
    drop(f.currencySeparator);
  } else if (f.type == kTypeNumber) {
    drop(f.numberSeparator);
  } else if (f.type == kTypePercent) {
    // Must be noted before the sign is dropped: "25%" becomes 0.25, but a bare "0.25" stays as it
    // is.
    percent = t.find('%') != std::string::npos;
    drop("%");
  }
  double v = 0;
  if (!ReadDouble(t, &v)) return false;
  if (percent && f.percentMode != 2) v /= 100.0;
  *out = v;
  return true;
}

}  // namespace platform::activex
