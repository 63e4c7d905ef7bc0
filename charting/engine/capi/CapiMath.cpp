// Math, list and cross callbacks: elementary functions with angles in
// degrees, rounding, lists of numbers and the two cross tests.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "Q2_IndEnv.h"
#include "q2_capi.h"

namespace {

// The formula language's pi: degree results of formulas written against
// earlier versions depend on exactly this value.
constexpr double kPi = 3.14159265;

double Radians(double degrees) { return degrees * kPi / 180; }

bool IsListEnd(double value) {
  const double end = Q2_VA_NUM_END;
  return std::memcmp(&value, &end, sizeof value) == 0;
}

// The list from the named first element up to the end mark.
std::vector<double> ReadList(double first, va_list args) {
  std::vector<double> list;
  for (double x = first; !IsListEnd(x); x = va_arg(args, double)) list.push_back(x);
  return list;
}

// The n-th element (1-based) of the sorted list; 0 when it has fewer.
template <typename Order>
double NthOf(std::vector<double> list, int n, Order order) {
  if (n < 1 || static_cast<std::size_t>(n) > list.size()) return 0;
  std::sort(list.begin(), list.end(), order);
  return list[n - 1];
}

// The generator is seeded once when the engine library is loaded.
const bool kSeeded = [] {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return true;
}();

}  // namespace

#define Q2_LIST(first)     \
  va_list args;            \
  va_start(args, first);   \
  std::vector<double> list = ReadList(first, args); \
  va_end(args)

Number q2_sumlist(Q2_IndEnv*, Number x, ...) {
  Q2_LIST(x);
  double sum = 0;
  for (double v : list) sum += v;
  return sum;
}

Number q2_avglist(Q2_IndEnv*, Number x, ...) {
  Q2_LIST(x);
  // An empty list averages to 0, as it sums to 0 (not 0 / 0).
  if (list.empty()) return 0;
  double sum = 0;
  for (double v : list) sum += v;
  return sum / static_cast<double>(list.size());
}

Number q2_maxlist(Q2_IndEnv*, Number x, ...) {
  Q2_LIST(x);
  if (list.empty()) return 0;
  return *std::max_element(list.begin(), list.end());
}

Number q2_minlist(Q2_IndEnv*, Number x, ...) {
  Q2_LIST(x);
  if (list.empty()) return 0;
  return *std::min_element(list.begin(), list.end());
}

Number q2_maxlist2(Q2_IndEnv*, Number x, ...) {
  Q2_LIST(x);
  return NthOf(std::move(list), 2, std::greater<double>());
}

Number q2_minlist2(Q2_IndEnv*, Number x, ...) {
  Q2_LIST(x);
  return NthOf(std::move(list), 2, std::less<double>());
}

Number q2_nthmaxlist(Q2_IndEnv*, int n, Number x, ...) {
  Q2_LIST(x);
  return NthOf(std::move(list), n, std::greater<double>());
}

Number q2_nthminlist(Q2_IndEnv*, int n, Number x, ...) {
  Q2_LIST(x);
  return NthOf(std::move(list), n, std::less<double>());
}

#undef Q2_LIST

Number q2_absvalue(Q2_IndEnv*, Number x) { return x >= 0 ? x : -x; }
Number q2_pos(Q2_IndEnv* e, Number x) { return q2_absvalue(e, x); }
Number q2_neg(Q2_IndEnv*, Number x) { return x > 0 ? -x : x; }
Number q2_sign(Q2_IndEnv*, Number x) { return x > 0 ? 1 : (x == 0 ? 0 : -1); }
Number q2_square(Q2_IndEnv*, Number x) { return x * x; }
Number q2_squareroot(Q2_IndEnv*, Number x) { return std::sqrt(x); }
Number q2_power(Q2_IndEnv*, Number base, Number exponent) { return std::pow(base, exponent); }
Number q2_expvalue(Q2_IndEnv*, Number x) { return std::exp(x); }
Number q2_log(Q2_IndEnv*, Number x) { return std::log(x); }
Number q2_ceil(Q2_IndEnv*, Number x) { return std::ceil(x); }
Number q2_floor(Q2_IndEnv*, Number x) { return std::floor(x); }
Number q2_fracportion(Q2_IndEnv*, Number x) { return x - std::trunc(x); }
// The small offset keeps values such as 2.999995 that stand for whole
// numbers from losing one.
Number q2_intportion(Q2_IndEnv*, Number x) { return std::trunc(x + 0.00001); }
Number q2_mod(Q2_IndEnv*, Number a, Number b) { return std::fmod(a, b); }

Number q2_round(Q2_IndEnv*, Number x, int n) {
  // Halves round up: 2.5 gives 3 and -2.5 gives -2, as the strategies of
  // the users were written against. Every other value goes to its nearest
  // (-2.4 gives -2, -2.6 gives -3); truncating toward zero after adding the
  // half would put negative values one off.
  double factor = std::pow(10.0, n);
  if (factor == 0) return 0;  // a step beyond every finite value
  double scaled = x * factor;
  // From 2^52 on a double holds no fraction at this scale: x is already
  // rounded (and infinities or not-a-number pass as they are).
  if (!(std::fabs(scaled) < 4503599627370496.0)) return x;
  return std::floor(scaled + 0.5) / factor;
}

Number q2_random(Q2_IndEnv*, Number x) {
  (void)kSeeded;
  return (std::rand() & 0x7FFF) * x / 32767;
}

Number q2_sin(Q2_IndEnv*, Number x) { return std::sin(Radians(x)); }
Number q2_cos(Q2_IndEnv*, Number x) { return std::cos(Radians(x)); }
Number q2_tan(Q2_IndEnv*, Number x) { return std::tan(Radians(x)); }
Number q2_cotan(Q2_IndEnv*, Number x) { return 1 / std::tan(Radians(x)); }
Number q2_arctan(Q2_IndEnv*, Number x) { return std::atan(x) * 180 / kPi; }

int q2_comparex(Q2_IndEnv*, Number a, Number b, int nth) {
  double tolerance = std::pow(10.0, -nth);
  double diff = a - b;
  if (tolerance > std::fabs(diff)) return 0;
  return diff > 0 ? 1 : -1;
}

int q2_crossover(Q2_IndEnv* e, Number x1, Number y1, Number x2, Number y2) {
  return e->GetCurrentBarNumber() > 1 && x1 <= y1 && x2 > y2 ? 1 : 0;
}

int q2_crossunder(Q2_IndEnv* e, Number x1, Number y1, Number x2, Number y2) {
  return e->GetCurrentBarNumber() > 1 && x1 >= y1 && x2 < y2 ? 1 : 0;
}
