/*
 * Checks and shifts eight-digit date texts, reads digit-only date and time texts into fields, and
 * offers rounding and variance helpers. DaysInMonth carries the calendar: the range checks and the
 * day shift rest on it, and it rests on IsLeapYear. ReadPlainDateTime judges form alone and
 * IsValidDateTime judges ranges, so a full check takes both. Nothing here keeps state between
 * calls.
 */
#include "ReportCompare.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/mfc/object.h"

// The square root of the double epsilon, about 1.5e-8, which is far coarser than a single rounding
// error near 1.
const double g_dblTolerance = std::sqrt(std::numeric_limits<double>::epsilon());

// Accepts digits, spaces and minus signs; null or another character throws. An empty text passes
// and gives 0, and strtol stops where the number ends, so "12-3" gives 12.
int32_t ParseIntegerText(const char* text) {
  if (!text) AfxThrowInvalidArgException();
  for (const char* p = text; *p; ++p) {
    if (!(*p >= '0' && *p <= '9') && *p != ' ' && *p != '-') AfxThrowInvalidArgException();
  }
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Century years need division by 400: 1900 is no leap year, 2000 is one.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// A month outside 1 to 12 has 0 days, so a range check against the result fails for it instead of
// reading past the table.
int DaysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

namespace {

// Tests form alone: eight digits, with month and day ranges left to the caller. On false the
// outputs are not written, so callers must not read them then.
bool SplitDateText(const char* text, int& y, int& m, int& d) {
  if (!text || std::strlen(text) != 8) return false;
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  auto number = [&](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  y = number(0, 4);
  m = number(4, 2);
  d = number(6, 2);
  return true;
}

}  // namespace

namespace {

// Two digits at the text into the value; false at a non-digit, which the
// text's end is, so nothing after it is read.
bool TwoDigits(const char* text, int& value) {
  // Unsigned arithmetic makes a character below '0' wrap to a huge number, so one comparison
  // refuses characters on both sides of the digits.
  const unsigned high = static_cast<unsigned char>(text[0]) - '0';
  if (high > 9) return false;
  const unsigned low = static_cast<unsigned char>(text[1]) - '0';
  if (low > 9) return false;
  value = static_cast<int>(high * 10 + low);
  return true;
}

}  // namespace

// Fills year, month, day, hour, minute, second without a range check, so "20241399" passes. On
// false some fields may already be written. The chained tests stop at the first non-digit, which
// keeps a short text from being read past its end.
bool ReadPlainDateTime(const char* date, const char* time, int fields[6]) {
  int century = 0, year = 0;
  if (!date || !TwoDigits(date, century) || !TwoDigits(date + 2, year) || !TwoDigits(date + 4, fields[1]) ||
      !TwoDigits(date + 6, fields[2]) || date[8] != 0) {
    return false;
  }
  fields[0] = century * 100 + year;
  if (!time) {
    fields[3] = fields[4] = fields[5] = 0;
    return true;
  }
  return TwoDigits(time, fields[3]) && TwoDigits(time + 2, fields[4]) && TwoDigits(time + 4, fields[5]) &&
         time[6] == 0;
}

// The month test stands before DaysInMonth, and years below 100 are refused. Seconds end at 59, so
// a leap second is not valid.
bool IsValidDateTime(const int f[6]) {
  return f[0] >= 100 && f[0] <= 9999 && f[1] >= 1 && f[1] <= 12 && f[2] >= 1 && f[2] <= DaysInMonth(f[1], f[0]) &&
         f[3] >= 0 && f[3] <= 23 && f[4] >= 0 && f[4] <= 59 && f[5] >= 0 && f[5] <= 59;
}

bool IsValidDateText(const char* text) {
  int y, m, d;
  if (!SplitDateText(text, y, m, d)) return false;
  return y > 0 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(m, y);
}

// The out buffer needs 9 bytes and stays untouched on failure. The text is read completely before
// out is written. For example 20240131 plus 30 starts as day 61 of January, becomes day 30 of
// February, then day 1 of March: 20240301.
bool AddDaysToDateText(const char* text, int days, char* out) {
  if (!IsValidDateText(text)) return false;
  int y0 = 0, m = 0, d = 0;
  SplitDateText(text, y0, m, d);
  // 64-bit counts; the calendar repeats every 400 years (146097 days), so
  // whole cycles move the year at once and a shift near the 32-bit limits
  // stays quick.
  long long day = static_cast<long long>(d) + days;
  long long y = y0;
  // Division truncates toward zero, so a negative count leaves a negative remainder, which the
  // loop below settles by stepping months backward.
  const long long cycles = day / 146097;
  day -= cycles * 146097;
  y += cycles * 400;
  // Leap years depend on the year modulo 400, so the reduced year has the same month lengths.
  // Adding 400 keeps it positive: year -1 becomes 399.
  auto monthDays = [&](int month, long long year) { return DaysInMonth(month, static_cast<int>(year % 400 + 400)); };
  for (bool changed = true; changed;) {
    changed = false;
    // One month is settled per pass, until the day lies within its month.
    if (day > 0 && day > monthDays(m, y)) {
      day -= monthDays(m, y);
      ++m;
      changed = true;
    } else if (day <= 0) {
      if (--m < 1) {
        m += 12;
        --y;
      }
      day += monthDays(m, y);
      changed = true;
    }
    // Wraps before the next pass, since DaysInMonth gives 0 for month 13.
    if (m > 12) {
      m -= 12;
      ++y;
      changed = true;
    }
  }
  // A year that does not fit four digits has no date text.
  if (y < 0 || y > 9999) return false;
  char written[40];
  std::snprintf(written, sizeof written, "%04d%02d%02d", static_cast<int>(y), m, static_cast<int>(day));
  std::memcpy(out, written, 8);
  out[8] = 0;
  return true;
}

// Finds how many decimals x needs, up to 15, and returns x itself when p covers them. Otherwise it
// picks the nearer of the two neighbours at p decimals, the higher one on a tie. With x = 2.5 and
// p = 0, one decimal is needed, the neighbours are 2 and 3, both 0.5 away, and 3 is returned.
double RoundHalfUp(double x, int p) {
  int decimals = 15;
  for (int i = 0; i <= 15; ++i) {
    const double scaled = x * std::pow(10.0, i);
    if (!(scaled - std::trunc(scaled) > 0)) {
      decimals = i;
      break;
    }
  }
  if (p >= decimals) return x;
  const long long k = static_cast<long long>(x * std::pow(10.0, p));
  const double low = static_cast<double>(k) * std::pow(10.0, -p);
  const double high = static_cast<double>(k + 1) * std::pow(10.0, -p);
  return std::fabs(high - x) <= std::fabs(low - x) ? high : low;
}

// Uses sums in one pass: for 1, 2, 3 it is (3 * 14 - 36) / 6 = 1. With n of 0 or 1 the divisor is
// 0, and the result is 0 rather than a division by zero.
double SampleVariance(const double* values, int n) {
  const double divisor = static_cast<double>(n) * (n - 1);
  if (divisor == 0 || !values) return 0;
  double sum = 0, squares = 0;
  for (int i = 0; i < n; ++i) {
    sum += values[i];
    squares += values[i] * values[i];
  }
  return (n * squares - sum * sum) / divisor;
}

// Spread around the given mean, or around the values' own mean when the pointer is null. The
// divisor is n - 1 in both cases, and fewer than two values give 0.
double VarianceAround(const std::vector<double>& values, const double* mean) {
  const std::size_t n = values.size();
  if (n < 2) return 0;
  double m = 0;
  if (mean) {
    m = *mean;
  } else {
    for (double v : values) m += v;
    m /= static_cast<double>(n);
  }
  double sum = 0;
  for (double v : values) sum += (v - m) * (v - m);
  return sum / static_cast<double>(n - 1);
}
