#pragma once
// Comparisons of money and ratio values with one fixed tolerance, the strict
// digit check and calendar arithmetic of "%04d%02d%02d" date texts, rounding
// of shown values and two variance formulas: what every computation of the
// performance report shares. Wins, losses, zeros and extremes are decided
// with these compares; code that compares exactly says so.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The square root of the double epsilon, 2^-26: two values nearer than this
// are equal.
extern const double g_dblTolerance;

// The distance as |a - b| (b - a is exactly -(a - b)), found without a
// branch: a sign that follows no pattern costs a mispredicted jump.
inline bool DblNear(double a, double b, double tolerance = g_dblTolerance) {
  return std::fabs(a - b) < tolerance;
}
inline bool DblLess(double a, double b, double tolerance = g_dblTolerance) { return !DblNear(a, b, tolerance) && a < b; }
inline bool DblLessEqual(double a, double b, double tolerance = g_dblTolerance) {
  return DblNear(a, b, tolerance) || a < b;
}
inline bool DblGreater(double a, double b, double tolerance = g_dblTolerance) {
  return !DblNear(a, b, tolerance) && a > b;
}
inline bool DblGreaterEqual(double a, double b, double tolerance = g_dblTolerance) {
  return DblNear(a, b, tolerance) || a > b;
}
inline bool DblIsZero(double a, double tolerance = g_dblTolerance) { return DblNear(a, 0.0, tolerance); }
inline bool DblIsPositive(double a, double tolerance = g_dblTolerance) { return DblGreater(a, 0.0, tolerance); }
inline bool DblIsNegative(double a, double tolerance = g_dblTolerance) { return DblLess(a, 0.0, tolerance); }

// The value when the condition holds, else +0.0, without a branch: the
// signs of profits follow no pattern, so a jump on them is mispredicted
// half the time. Adding +0.0 leaves a sum that never holds -0.0 as it is.
inline double OnlyIf(bool condition, double value) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(value) & (uint64_t{0} - static_cast<uint64_t>(condition)));
}

// The decimal value of the text; throws CInvalidArgException (as a pointer)
// unless every character is a digit, a blank or '-'.
int32_t ParseIntegerText(const char* text);

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);
// Exactly eight characters of a real date (year above 0).
bool IsValidDateText(const char* text);
// The fields (year, month, day, hour, minute, second) of an all-digit date
// text of 8 characters and time text of 6 (a null time is 00:00:00); false
// for any other texts. A date-time of such texts is valid when its year is
// 100 to 9999 and every field is in its calendar range.
bool ReadPlainDateTime(const char* date, const char* time, int fields[6]);
bool IsValidDateTime(const int fields[6]);
// Writes the date `days` later (earlier when negative) into out (9 bytes);
// FALSE, with out untouched, unless the text is a valid date.
bool AddDaysToDateText(const char* text, int days, char* out);

// x rounded half up to p decimals when it has more; values that are not
// positive are never rounded.
double RoundHalfUp(double x, int p);
// (n sum x^2 - (sum x)^2) / (n (n - 1)); 0 for fewer than two values.
double SampleVariance(const double* values, int n);
// Sum of (x - mean)^2 / (n - 1) around the given mean (the average when
// none); 0 for fewer than two values.
double VarianceAround(const std::vector<double>& values, const double* mean = nullptr);

// Copies a text into a fixed field of `size` bytes, cut to fit, always
// terminated; null copies as empty.
inline void CopyText(char* out, std::size_t size, const char* text) {
  if (size == 0) return;
  const std::size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}
