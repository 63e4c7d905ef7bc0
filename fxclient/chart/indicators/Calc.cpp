/*
 * Implements the shared averaging, running-sum, extreme and line-fit arithmetic as stateless
 * functions. Whatever must last from bar to bar, such as a running sum, belongs to the caller and
 * is passed in by pointer. CalcMAEx chooses between a full pass by CalcMA and the running sum of
 * CalcSum.
 */
#include "Calc.h"

#include <cfloat>

double CalcMA(const KVEWindow* window, int period, int method) {
  if (!window || period < 1) return 0.0;
  const INT_PTR n = window->GetSize();
  switch (method) {
    case 1: {
      double sum = 0, weights = 0;
      // Weights follow the elements present, not the period: 10, 20, 30 give (10 + 40 + 90) / 6 =
      // 23.33.
      for (INT_PTR i = 0; i < n; ++i) {
        sum += static_cast<double>(i + 1) * (*window)[i];
        weights += static_cast<double>(i + 1);
      }
      return weights > 0 ? sum / weights : 0.0;
    }
    case 4: {
      if (n < 2) return 0.0;
      // With period 9, k is 0.2, so a previous average of 100 and a new value of 110 give 102.
      const double k = 2.0 / (period + 1);
      return (1 - k) * (*window)[0] + k * (*window)[1];
    }
    case 5: {
      double sum = 0;
      for (INT_PTR i = 0; i < n; ++i) sum += (*window)[i];
      return n > 0 ? sum / period : 0.0;
    }
    case 6:
      if (n < 2) return 0.0;
      return ((*window)[0] * (period - 1) + (*window)[1]) / period;
    default:
      return 0.0;
  }
}

double CalcSum(const void* window, double* sum, int first) {
  if (!window || !sum) return 0.0;
  // The first call adds to the sum, so the caller starts it at 0. Window 1, 2, 3 returns 6 and
  // leaves 5; the caller adds 4, passes the address of the 2, gets 9, and 7 remains.
  if (first) {
    const auto* values = static_cast<const KVEWindow*>(window);
    for (INT_PTR i = 0; i < values->GetSize(); ++i) *sum += (*values)[i];
    const double result = *sum;
    if (values->GetSize() > 0) *sum -= (*values)[0];
    return result;
  }
  const double result = *sum;
  *sum -= *static_cast<const double*>(window);
  return result;
}

double CalcMAEx(const void* window, double* sum, int period, int method, int first, int running) {
  if (!running || method == 1 || method == 4) return CalcMA(static_cast<const KVEWindow*>(window), period, method);
  if (method != 5 || period < 1) return 0.0;
  return CalcSum(window, sum, first) / period;
}

int CalcLimit(const KVEWindow* window, int wantMax, double* limit) {
  if (!window || !limit || window->GetSize() < 1) return 0;
  *limit = wantMax ? -DBL_MAX : DBL_MAX;
  for (INT_PTR i = 0; i < window->GetSize(); ++i) {
    const double v = (*window)[i];
    if (wantMax ? v >= *limit : v <= *limit) *limit = v;
  }
  return 1;
}

void CalcSonarCoeff(int x0, int n, const KVEWindow* window, double* intercept, double* slope, double* sumY) {
  if (!window || !intercept || !slope || !sumY) return;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (INT_PTR i = 0; i < window->GetSize(); ++i) {
    const double x = static_cast<double>(x0) + static_cast<double>(i), y = (*window)[i];
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  // Values 1, 3, 5 with x0 = 0 and n = 3 give den = 6, slope 2 and intercept 1. A single point
  // makes den 0, hence a flat line.
  const double den = n * sxx - sx * sx;
  *slope = kve::IsZero(den) ? 0.0 : (n * sxy - sx * sy) / den;
  *intercept = n != 0 ? (sy - *slope * sx) / n : 0.0;
  *sumY = sy;
}
