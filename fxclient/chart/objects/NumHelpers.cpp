/*
 * Provides the numeric base of the chart objects: rounding and number text, Fibonacci numbers,
 * simple statistics, ruler steps, angles and spreadsheet cell names. The functions keep no state
 * between calls. The ruler functions share the small helpers at the top, which bring a number to a
 * last digit of 0 or 5 and find its decimal exponent. Bad input is mostly answered with 0 or with
 * the value itself, so callers of functions that return a success flag must test it before using
 * the outputs.
 */
#include "NumHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Truncation toward zero through 64 bits; values beyond its range stay
// as they are (they have no fraction left to cut).
double Trunc64(double x) {
  // Converting a double outside the int64_t range is undefined, and 9.2e18 lies just below that
  // limit of about 9.22e18. NaN and infinity also come back unchanged.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return x;
  return static_cast<double>(static_cast<int64_t>(x));
}

// Rounds a non-negative number up to the next five of its last digit.
double RoundUpToFive(double u) {
  // 12 becomes 15, 17 becomes 20, and 15 or 20 stay. The fraction survives (12.3 gives 15.3) and
  // pushes a last digit of 5 onward (15.4 gives 20.4), so callers truncate the result afterwards.
  const double v = std::floor(u);
  const int w = static_cast<int>(std::fmod(v, 10.0));
  if (w >= 6) return u + 10 - w;
  if (w == 5) return u != v ? u + 5 : u;
  if (w >= 1) return u - w + 5;
  return u;
}

// x = mantissa * 10^exponent with the mantissa in [1, 10).
int DecimalExponent(double x) {
  // x must be positive and finite. log10 can land just beside a whole number near a power of ten,
  // and the two loops correct the exponent by testing the mantissa itself.
  int e = static_cast<int>(std::floor(std::log10(x)));
  while (x / std::pow(10.0, e) >= 10) ++e;
  while (x / std::pow(10.0, e) < 1) --e;
  return e;
}

// The last two rules of the ruler values: a unit count that is not a
// multiple of ten grows by ten.
double TenUp(double u) {
  // Adds ten without clearing the last digit: 15 gives 25, while 20.7 is returned as it is.
  const double v = std::floor(u);
  return std::fmod(v, 10.0) != 0 ? v + 10 : u;
}

}  // namespace

double GetPow(int base, int n) {
  double r = 1;
  for (int i = 0, k = n < 0 ? -n : n; i < k; ++i) r *= base;
  return n < 0 ? 1 / r : r;
}

int NumRoundInt(double x) {
  if (std::isnan(x)) return 0;
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Results outside int are held at its
  // limits, because the cast would be undefined there.
  const double r = std::round(x);
  if (r >= 2147483647.0) return std::numeric_limits<int>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

double RoundDouble(double x, int decimals) {
  const double scale = GetPow(10, decimals < 0 ? 0 : decimals);
  // The surplus decimals are cut, not rounded: 1.239 with 2 decimals gives 1.23, and -1.239 gives
  // -1.23.
  return Trunc64(x * scale) / scale;
}

std::string Double2String(double x, int decimals) {
  const int d = decimals < 0 ? 0 : decimals;
  // Decimal halves are often stored slightly too low. 1.005 would print as 1.00; moved outward by
  // 1e-12 it prints as 1.01. For large values the nudge is below the precision of a double and has
  // no effect.
  const double nudged = x + (x < 0 ? -1e-12 : 1e-12);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", d, nudged);
  double back = std::atof(buf);
  // -0.001 with 2 decimals reads back as negative zero, which compares equal to 0 and is replaced
  // by plain zero.
  if (back == 0) back = 0;  // no "-0.00"
  std::snprintf(buf, sizeof buf, "%.*lf", d, back);
  return buf;
}

double Atod(const char* text) {
  if (!text) return 0;
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  bool dot = false;
  // The whole text is checked first, because strtod alone would accept a valid beginning. Only a
  // sign, digits and one dot may pass, so "1,234", "1e5" and text with spaces give 0.
  for (const char* q = p; *q; ++q) {
    if (*q == '.' && !dot) {
      dot = true;
      continue;
    }
    if (*q < '0' || *q > '9') return 0;
  }
  return std::strtod(text, nullptr);
}

double GetValidDouble(double x, int decimals) {
  char buf[400];
  // Keeps one decimal more than asked: 12.3456 with 2 decimals gives 12.346. Infinity and NaN
  // print as words, which Atod turns into 0.
  std::snprintf(buf, sizeof buf, "%.*lf", decimals < 0 ? 1 : decimals + 1, std::fabs(x));
  const double v = Atod(buf);
  return x < 0 ? -v : v;
}

int Fibonacci(int n) {
  // Numbers up to 1, negative ones included, come back unchanged. For n = 5 the pair runs (0,1),
  // (1,1), (1,2), (2,3), (3,5) and the result is 5.
  if (n <= 1) return n;
  uint32_t a = 0, b = 1;  // wraps as the int sums would
  for (int i = 1; i < n; ++i) {
    const uint32_t c = a + b;
    a = b;
    b = c;
  }
  return static_cast<int>(b);
}

void GetFibonacci(CArray<double, double>* out, int limit) {
  if (!out) return;
  out->RemoveAll();
  if (limit < 1) return;
  // Lists each number once: limit 10 gives 1, 2, 3, 5, 8. The 64-bit pair lets a pass a limit near
  // the largest int without overflow, which the loop needs to end.
  for (int64_t a = 1, b = 2; a <= limit; b += a, a = b - a) out->Add(static_cast<double>(a));
}

double GetSum(const CArray<double, double>& values) {
  double sum = 0;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) sum += values[i];
  return sum;
}

double GetSqrtSum(const CArray<double, double>& values) {
  double sum = 0;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) sum += values[i] * values[i];
  return sum;
}

int GetLeastSqrt1D(const CArray<double, double>& x, const CArray<double, double>& y, double& intercept,
                   double& slope) {
  const INT_PTR n = x.GetSize();
  if (n == 0 || n != y.GetSize()) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (INT_PTR i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const double denominator = n * sxx - sx * sx;
  // The denominator is 0 when all x are equal, as with a single point, and the outputs stay unset.
  // For (1,3), (2,5), (3,7) it is 3 * 14 - 6 * 6 = 6, giving slope (3 * 34 - 6 * 15) / 6 = 2 and
  // intercept (15 - 12) / 3 = 1.
  if (denominator == 0) return 0;
  slope = (n * sxy - sx * sy) / denominator;
  intercept = (sy - sx * slope) / n;
  return 1;
}

double GetStandardDev(const CArray<double, double>& values, int sample) {
  const INT_PTR n = values.GetSize();
  // One value has no spread, with or without the sample correction.
  if (n < 2) return 0;
  const double mean = GetSum(values) / n;
  double squares = 0;
  for (INT_PTR i = 0; i < n; ++i) squares += (values[i] - mean) * (values[i] - mean);
  // A nonzero sample divides by n - 1: 2, 4, 6 have squares of 8, so the result is 2; without it,
  // it is about 1.63.
  return std::sqrt(squares / (sample ? n - 1 : n));
}

double GetStandardErr(const CArray<double, double>& values) {
  const INT_PTR n = values.GetSize();
  return n == 0 ? 0 : GetStandardDev(values, 1) / std::sqrt(static_cast<double>(n));
}

double CalcRullerBase(double value, int, double step) {
  if (step == 0) return value;
  const double sign = value < 0 ? -1 : 1;
  // Goes to the multiple of step nearer zero: 23.7 with step 5 gives 20, and -23.7 gives -20.
  return sign * step * Trunc64(std::fabs(value) / step);
}

double CalcRullerValEx(double value, int, double step, double&, double, double) {
  if (step == 0 || value == 0) return value;
  return step * Trunc64(value / step);
}

double CalcRullerVal(double value, int digits, double& out, double max, double min, int isSigned, int, int free) {
  const double smallest = GetPow(10, -digits);
  if (value == 0) return smallest;
  const double sg = value >= 0 ? 1 : -1;
  // The result is sought between t and m, with t at 60 percent of m. Value 3 in a range of 0 to
  // 100 with 2 digits has m = 33 and t = 19.8, and r is raised to 19.8 unless free is set.
  double m = (max - min) * 0.33;
  double r = std::fabs(value);
  if (m < r) m = r * 1.5;
  const double t = m * 0.6;
  if (!free && r <= t) r = t;
  out = 1;
  if (!std::isfinite(r) || !std::isfinite(m) || r <= 0) return smallest;

  int n;
  double u = 1;
  if (r < 1) {
    n = 1;
    while (r < 0.1) r *= 10, u /= 10, ++n;
  } else {
    n = 0;
    while (r > 1) r /= 10, u *= 10, ++n;
  }
  n += digits;
  double v = 0;
  for (; n >= 0; --n, u /= 10) {
    // Each turn brings one more leading digit into r and tries the next multiple of five above it,
    // then the one below. With r = 19.8 the first turn tries 50 and 0, the second 20, which lies
    // within 19.8 to 33.
    r *= 10;
    const double w = std::floor(r);
    v = w - std::fmod(w, 5.0) + 5;
    if (u * v / 10 >= t && u * v / 10 <= m) {
      // Does the division that the loop step would have done, so v * u is right whether the loop
      // breaks or runs out.
      u /= 10;
      break;
    }
    v -= 5;
    if (u * v / 10 >= t && u * v / 10 <= m) {
      u /= 10;
      break;
    }
  }
  double q = v * u;
  const int k = digits + 1;
  double d = Trunc64(q * GetPow(10, k));
  if (std::fmod(d, 10.0) != 0) {
    // Raises the result until the decimal after the allowed digits is 0: with 2 digits, 0.125
    // becomes 125, then 130, then 0.13.
    d = d - std::fmod(d, 10.0) + 10;
    q = d * GetPow(10, -k);
  }
  return isSigned ? q * sg : q;
}

double GetRullerVal(double value, int digits, double& out, double max, double min, int isSigned, int, int free) {
  if (value == 0) return 0;
  const double sg = value >= 0 ? 1 : -1;
  const double smallest = GetPow(10, -digits);
  double r = std::fabs(value);
  if (!free && r <= smallest) r = smallest;
  out = 1;
  if (!std::isfinite(r)) return value;

  int n;
  double mantissa;
  if (r >= 1 && r < 10) {
    // Values from 1 to below 10 use a mantissa below 1, so with 0 digits 3 is rounded to 5. Other
    // values keep a mantissa from 1 to 10: 230 becomes 23, then 25, then 250.
    mantissa = r / 10;
    n = 1;
  } else {
    n = DecimalExponent(r);
    mantissa = r / std::pow(10.0, n);
  }
  const double h = std::pow(10.0, n);
  const double div = digits > 0 ? 100 : 10;
  double u = RoundUpToFive(mantissa * div);
  if ((n < 0 && digits < -n + 1 && digits < 1) || (n == 0 && digits < 1)) u = TenUp(u);
  double x = Trunc64(u) * h / div;
  // A step wider than half the range is dropped for the truncated value: 3 in a range of 8 stays 3
  // instead of 5, and 0 becomes 1.
  if ((max - min) / 2 < x && digits == 0) {
    x = Trunc64(value);
    if (x == 0 || x == 1) x = 1;
  }
  return isSigned ? x * sg : x;
}

double GetRullerValEx(double value, int digits, double step, double&, double limit, double alternative) {
  if (step == 0 || value == 0) return value;
  const double sg = value >= 0 ? 1 : -1;
  const double r = std::fabs(value);
  if (!std::isfinite(r) || !std::isfinite(step)) return value;
  const int g = DecimalExponent(std::fabs(step));
  const int n = DecimalExponent(r);
  const double h = std::pow(10.0, n);
  const double mantissa = r / h;
  // A real power, so that a value below the step's decade (n < g) still
  // has a defined result.
  const double p = std::pow(10.0, n - g);
  // Only the decade of step matters here. Value 37 with step 5 counts 37 units and becomes 40; if
  // that exceeds limit, the rounded alternative takes its place.
  double u = RoundUpToFive(p * mantissa);
  if (u > limit) u = RoundUpToFive(alternative);
  if ((n == 0 || (n < 0 && digits < -n + 1)) && digits < 1) u = TenUp(u);
  return Trunc64(u) * h / p * sg;
}

// Both directions use the same shortened constant, so one undoes the other up to rounding.
double TransD2R(double degrees) { return degrees * 3.1415926535 / 180; }
double TransR2D(double radians) { return radians * 180 / 3.1415926535; }

void GetAngle2Point(const CPoint& from, const CPoint& to, int yFactor, double& angle, double& length) {
  const double dy = static_cast<double>(to.y - from.y) * yFactor;
  const double dx = static_cast<double>(to.x - from.x);
  length = std::sqrt(dx * dx + dy * dy);
  constexpr double kDegrees = 57.29577951471995;
  // A vertical line has no finite slope and is handled apart; two equal points give angle 0 and
  // length 0. Elsewhere atan covers only half the circle, so the sign of dx decides the rest: dx =
  // -1, dy = 1 gives -45 + 180 = 135.
  if (dx == 0) {
    angle = dy > 0 ? 90 : (dy < 0 ? 270 : 0);
  } else if (dx > 0) {
    angle = dy == 0 ? 0 : std::atan(dy / dx) * kDegrees;
    if (angle < 0) angle += 360;
  } else {
    angle = dy == 0 ? 180 : std::atan(dy / dx) * kDegrees + 180;
  }
}

int GetNumFormat4Excel(int decimals, std::string& out) {
  out = "0";
  if (decimals > 0) out += "." + std::string(decimals, '0');
  // In a spreadsheet number format an underscore leaves the width of the character after it, here
  // a space.
  out += "_ ";
  return 1;
}

int GetCellName4Excel(int column, int row, std::string& out) {
  if (column < 1 || column > 256 || row < 1 || row > 65536) return 0;
  std::string letters;
  // Column letters have no zero digit, hence the c - 1: 28 gives B, then 27 / 26 = 1 gives A in
  // front, so AB. The name is appended to out, not assigned.
  for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  out += letters + std::to_string(row);
  return 1;
}
