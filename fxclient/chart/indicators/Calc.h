#pragma once
// The averaging, running-sum, extreme and regression arithmetic the
// indicator classes share. Exported plainly, as the chart library's
// neighbours read them by name.
#include <cmath>

#include "platform/mfc/coll.h"

using KVEWindow = CArray<double, double>;

#define KVE_EXPORT extern "C" __attribute__((visibility("default")))

// Average of the window by method: 1 weight (by element position, newest
// last), 4 exponential and 6 Wilder (element 0 the previous average,
// element 1 the new value), 5 simple (divided by the period). Other
// methods and periods below 1 give 0.
KVE_EXPORT double CalcMA(const KVEWindow* window, int period, int method);
// The simple average with a running sum: with `first`, `window` is a
// KVEWindow holding the whole first window; without it, `window` points to
// the one double that leaves the window after this bar (the caller has
// already added the new value to `sum`). Weight and exponential go to
// CalcMA; other methods give 0 and leave the sum.
KVE_EXPORT double CalcMAEx(const void* window, double* sum, int period, int method, int first, int running);
// The window sum in the same two forms.
KVE_EXPORT double CalcSum(const void* window, double* sum, int first);
// The largest (wantMax) or smallest element; 0 for an empty window.
KVE_EXPORT int CalcLimit(const KVEWindow* window, int wantMax, double* limit);
// Least-squares line through the window values at abscissas x0, x0+1, ...
KVE_EXPORT void CalcSonarCoeff(int x0, int n, const KVEWindow* window, double* intercept, double* slope,
                               double* sumY);

namespace kve {
// The engine's zero rule: |x| below 1e-9 counts as zero. It is stated as
// |x / 1e-9| < 1; a correctly rounded division keeps order and 1e-9 / 1e-9
// is 1, so that holds for exactly the x with |x| < 1e-9 (NaN for neither):
// the same answer on every value, with no division.
inline bool IsZero(double x) { return std::fabs(x) < 1e-9; }
}  // namespace kve
