/*
 * Turns numbers and dates into the fixed-width texts of screens and records, and back again.
 * Output goes through a shared padded copy or straight into the caller's buffer, so whether a
 * terminator is written differs from function to function and matters to callers. Parsing first
 * filters out foreign characters and then leaves the rest to atoi or atof. The date functions work
 * on integers of the form yyyymmdd and build on one weekday lookup, whose -1 for a bad date they
 * pass on.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

constexpr int kKeptBytes = 99;    // kept characters of a number text
constexpr int kBstrBytes = 49;    // ANSI text of a BSTR number
constexpr int kFormatCap = 99;    // length and decimals of the double texts

// Copies at most `length` bytes of `text` into `out`, padding with zeros;
// no terminator when the text fills `length` (the callers' field copy).
void CopyPadded(char* out, const std::string& text, int length) {
  if (!out || length <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(length));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, static_cast<size_t>(length) - n);
}

// The characters of the first `length` bytes that `keep` accepts, at most 99.
template <class Keep>
std::string Kept(const char* text, int length, Keep keep) {
  // The limit counts kept characters, not scanned ones. A zero byte does not stop the scan, so the
  // field must really be `length` bytes long.
  std::string kept;
  for (int i = 0; i < length && kept.size() < kKeptBytes; ++i)
    if (keep(text[i])) kept += text[i];
  return kept;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithCommas(std::string text) {
  // Room for one comma per three digits plus the terminator: "1234567" grows to 11 bytes, and
  // "1,234,567" needs 10.
  text.resize(text.size() + text.size() / 3 + 2);
  ApplyComma(text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

// The decimal digits of the scaled integer with the point put in among
// them, so that every digit of a large value is kept (a double holds only
// about 16 of the up to 19 digits).
void SetDotPoint(char* out, int64_t value, int decimals) {
  if (!out) return;
  // The magnitude as unsigned, so that the lowest value has one too.
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    const size_t places = static_cast<size_t>(decimals);
    // Zeros are put in front so that one digit stands before the point: 5 with 2 decimals becomes
    // "005", then "0.05".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
  }
  if (value < 0) digits.insert(0, 1, '-');
  // The size of `out` is not known here; it must hold the sign, the digits, the point and the
  // terminator.
  std::memcpy(out, digits.c_str(), digits.size() + 1);
}

void SetZeroPrice(char* out, int64_t value, int decimals, int size) {
  if (!out || size <= 0) return;
  // Clearing the whole field first leaves its last byte zero, so the strncpy below always ends in
  // a terminator.
  std::memset(out, 0, static_cast<size_t>(size));
  char text[512];
  if (value == 0)
    std::strcpy(text, "--");
  else
    SetDotPoint(text, value, std::min(decimals, 300));
  std::strncpy(out, text, static_cast<size_t>(size - 1));
}

// Groups the whole part in place, dropping leading blanks: " -1234567.89" becomes "-1,234,567.89".
// The buffer must have room for the added commas.
void ApplyComma(char* text) {
  if (!text) return;
  size_t blanks = 0;
  while (text[blanks] == ' ') ++blanks;
  if (blanks) std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
  char* digits = text;
  if (char* sign = std::strchr(text, '-'))
    digits = sign + 1;
  else if (char* plus = std::strchr(text, '+'))
    digits = plus + 1;
  char* point = std::strchr(digits, '.');
  const size_t count = point ? static_cast<size_t>(point - digits) : std::strlen(digits);
  if (count < 4) return;
  std::string grouped;
  // The first group takes what is left over from threes: 7 digits start with 1, while 6 digits
  // start with a full 3, so no comma comes first.
  const size_t head = count % 3 == 0 ? 3 : count % 3;
  for (size_t i = 0; i < count; ++i) {
    if (i >= head && (i - head) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  grouped += digits + count;
  std::memcpy(digits, grouped.c_str(), grouped.size() + 1);
}

void RemoveComma(char* text) {
  if (!text) return;
  char* to = text;
  for (const char* from = text; *from; ++from)
    if (*from != ',') *to++ = *from;
  *to = '\0';
}

void _DoubleToStr(double x, char* out, int length, int decimals) {
  length = std::min(length, kFormatCap);
  decimals = std::min(decimals, kFormatCap);
  char text[512];
  // Without decimals the value is cut towards zero, so 2.9 gives "2" and -2.9 gives "-2"; with
  // decimals printf rounds it.
  if (decimals <= 0)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::trunc(x)));
  else
    std::snprintf(text, sizeof text, "%.*f", decimals, x);
  CopyPadded(out, text, length);
}

void _DoubleToStrComma(double x, char* out, int length, int decimals) {
  if (!out || length <= 0) return;
  length = std::min(length, kFormatCap);
  // One byte more than the longest length, so the text is terminated even when _DoubleToStr fills
  // all of `length`.
  char text[kFormatCap + 1] = {};
  _DoubleToStr(x, text, length, decimals);
  const std::string separated = WithCommas(std::string(text, strnlen(text, sizeof text)));
  // The result is terminated here, unlike the padded copies, so at most `length` - 1 characters
  // are kept.
  std::snprintf(out, static_cast<size_t>(length), "%s", separated.c_str());
}

// A text that fills `length` exactly is left without a terminator.
void _Int2QtyString(int value, char* out, int length) { CopyPadded(out, WithCommas(std::to_string(value)), length); }

void _Int642QtyString(int64_t value, char* out, int length) {
  CopyPadded(out, WithCommas(std::to_string(value)), length);
}

void RemoveZerosInDecimal(char* text) {
  // Without a point the zeros belong to the number, so "100" stays as it is, while "1.500" becomes
  // "1.5" and "2.00" becomes "2".
  if (!text || !std::strchr(text, '.')) return;
  size_t n = std::strlen(text);
  while (n && text[n - 1] == '0') text[--n] = '\0';
  if (n && text[n - 1] == '.') text[n - 1] = '\0';
}

int FindNoOfDecimals(const char* text) {
  if (!text) return 0;
  const char* point = std::strchr(text, '.');
  return point ? static_cast<int>(std::strlen(point + 1)) : 0;
}

// The point is dropped but the digits after it stay: "12.50" gives 1250.
double ConvertStringToDouble(const char* text) {
  if (!text) return 0;
  std::string digits;
  for (const char* c = text; *c; ++c)
    if (*c != '.') digits += *c;
  return std::atof(digits.c_str());
}

int _StrToInt(const char* text, int length) {
  if (!text || length <= 0 || !*text) return 0;
  // Separators fall out before atoi, so "1,234" gives 1234; a sign in the middle ends the number,
  // so "12-34" gives 12.
  return std::atoi(Kept(text, length, [](char c) { return IsDigit(c) || c == '+' || c == '-'; }).c_str());
}

int _StrToInt(const unsigned char* text, int length) { return _StrToInt(reinterpret_cast<const char*>(text), length); }

double StrToDouble(const char* text, int length) {
  if (!text || length <= 0) return 0;
  return std::atof(
      Kept(text, length, [](char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }).c_str());
}

int _ATOI(const char* text) { return text ? std::atoi(text) : 0; }

// Takes ownership of `text`: it is freed on both paths, and the caller must not use it afterwards.
int _BSTR2Int(BSTR text) {
  if (!text || SysStringLen(text) == 0) {
    SysFreeString(text);
    return 0;
  }
  std::string ansi = SjisFromBSTR(text).substr(0, kBstrBytes);
  SysFreeString(text);
  return _StrToInt(ansi.c_str(), static_cast<int>(ansi.size()));
}

BSTR _IntToBSTR(int value) { return SysAllocStringSjis(std::to_string(value)); }

// Pieces count from 0 and a run of delimiters separates once, as with strtok: piece 1 of "a,,b" is
// "b". Without delimiters the whole text is piece 0. On 0 `out` is untouched; on 1 it holds the
// piece without a terminator.
int StrTokByIdx(char* out, const char* text, const char* delimiters, int index) {
  if (!text || !out || index < 0) return 0;
  const std::string copy = text;
  const char* delims = delimiters ? delimiters : "";
  int piece = 0;
  size_t at = 0;
  while (at < copy.size()) {
    at = copy.find_first_not_of(delims, at);
    if (at == std::string::npos) break;
    size_t end = copy.find_first_of(delims, at);
    if (end == std::string::npos) end = copy.size();
    if (piece++ == index) {
      std::memcpy(out, copy.data() + at, end - at);
      return 1;
    }
    at = end;
  }
  return 0;
}

// Copies up to the terminator but does not write one; `out` must be prepared by the caller.
void ReplaceChar(char* out, char from, char to, const char* text) {
  if (!out || !text) return;
  for (; *text; ++text) *out++ = *text == from ? to : *text;
}

// ---- dates ----

namespace {

bool ValidDate(int year, int month, int day) {
  return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

char DateSeparator() {
  const CString value = GetCfgValue("SystemValue", "DateSeperator", "-");
  // An empty setting falls back to '-', as value[0] would have no character to give.
  return value.IsEmpty() ? '-' : value[0];
}

}  // namespace

bool isLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int GetMonthCount(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return -1;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::tm TradingTime(std::time_t moment) {
  // Shifting by nine hours and reading the result as UTC gives Japan's clock whatever the
  // machine's time zone: 15:30 UTC becomes 00:30 of the next day. Japan keeps no summer time.
  const std::time_t japan = moment + 9 * 3600;
  std::tm out{};
  gmtime_r(&japan, &out);
  out.tm_isdst = 0;
  return out;
}

int GetDayOfWeek(int year, int month, int day) {
  if (!ValidDate(year, month, day)) return -1;
  std::tm at{};
  at.tm_year = year - 1900;
  at.tm_mon = month - 1;
  at.tm_mday = day;
  // A time in mid-morning keeps an hour's summer time shift from moving the date.
  at.tm_hour = 10;
  at.tm_min = 10;
  at.tm_sec = 10;
  at.tm_isdst = -1;
  if (std::mktime(&at) == static_cast<std::time_t>(-1)) return -1;
  return at.tm_wday;
}

int GetDate_LastDayOfWeek(int year, int month, int weekday) {
  const int last = GetMonthCount(year, month);
  const int lastWeekday = last < 0 ? -1 : GetDayOfWeek(year, month, last);
  if (lastWeekday < 0) return -1;
  // In May 2024 the 31st is a Friday (5), so the last Monday (1) is 31 - 5 + 1 = 27. Saturday (6)
  // gives 32, past the month's end, and goes back a week to 25.
  int day = last - lastWeekday + weekday;
  if (day > last) day -= 7;
  return year * 10000 + month * 100 + day;
}

int GetDate_DayOfWeek(int year, int month, int weekday, int n) {
  if (n <= 0) return GetDate_LastDayOfWeek(year, month, weekday);
  const int first = GetDayOfWeek(year, month, 1);
  if (first < 0) return -1;
  // In May 2024 the 1st is a Wednesday (3): the first Friday (5) is 1 + 2 = 3 and the first Monday
  // (1) is 8 - 2 = 6. The second Friday is then the 10th.
  int day = first == weekday ? 1 : weekday > first ? 1 + (weekday - first) : 8 + (weekday - first);
  day += 7 * (n - 1);
  return year * 10000 + month * 100 + day;
}

void _IntToDate(int value, char* out) {
  if (!out) return;
  const char sep = DateSeparator();
  char text[64];
  std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", value / 10000, sep, value / 100 % 100, sep, value % 100);
  // Exactly the ten characters are copied, without a terminator: 20240510 gives "2024-05-10".
  std::memcpy(out, text, 10);
}

void _IntToDate_OSE(int value, char* out) { _IntToDate(value, out); }

void _ConvertDateStr(char* text, int length) {
  if (!text) return;
  const char sep = DateSeparator();
  int i = 0;
  for (; i < length; ++i)
    if (text[i] == '-' || text[i] == '/') text[i] = sep;
  // The first `length` characters are converted whatever they are; from there on the terminator
  // ends the work.
  for (; text[i]; ++i)
    if (text[i] == '-' || text[i] == '/') text[i] = sep;
}
