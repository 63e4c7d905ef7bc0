// Plot callbacks of the formula C API for builds whose runtime does not
// serve them yet. They are weak and linked ahead of the runtime's own
// stand-ins, so the runtime's definitions take over as soon as it has
// them; they write the result lines the way the runtime does: plot numbers
// map onto lines by their rank among the formula's plot numbers, nothing is
// drawn during the look-back bars.
#include <algorithm>
#include <cstdarg>
#include <vector>

#include "Indicator.h"
#include "LineData.h"
#include "Q2_IndEnv.h"
#include "q2_capi.h"

namespace {

// The line index of a plot number, or -1.
int LineOf(Q2_IndEnv* e, int plotn) {
  QN2::Indicator* indicator = e->GetIndicator();
  if (!indicator) return -1;
  const std::vector<int>& numbers = e->PlotNumbers();
  auto at = std::find(numbers.begin(), numbers.end(), plotn);
  if (at == numbers.end()) return -1;
  const int line = static_cast<int>(at - numbers.begin());
  return line < indicator->Dimension() ? line : -1;
}

}  // namespace

#pragma GCC diagnostic ignored "-Wunused-parameter"

__attribute__((weak)) void q2_set_plot_list(Q2_IndEnv* e, int first, ...) {
  std::vector<int>& numbers = e->PlotNumbers();
  va_list args;
  va_start(args, first);
  for (int n = first; n != -1; n = va_arg(args, int)) numbers.push_back(n);
  va_end(args);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

__attribute__((weak)) void q2_set_plot_size(Q2_IndEnv* e, int siz) {}

__attribute__((weak)) void q2_plot(Q2_IndEnv* e, int plotn, int displace, Number value, const char* name,
                                   int color, int width, int bgcolor) {
  const int line = LineOf(e, plotn);
  if (line < 0) return;
  const int bar = e->GetCurrentBar() - displace;
  std::vector<double>& values = e->GetIndicator()->Line(line).ResultVector();
  if (bar < e->GetMaxBarsBack() || bar >= static_cast<int>(values.size())) return;
  values[static_cast<std::size_t>(bar)] = value;
}

__attribute__((weak)) Number q2_get_plot(Q2_IndEnv* e, int plotn, int agoN) {
  const int line = LineOf(e, plotn);
  if (line < 0) return 0;
  if (agoN < 0) agoN = 0;
  if (agoN > e->GetMaxBarsBack()) {
    e->RequestMaxBarsBack(agoN);
    return 0;
  }
  const int bar = e->GetCurrentBar() - agoN;
  const std::vector<double>& values = e->GetIndicator()->Line(line).ResultVector();
  return bar >= 0 && bar < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(bar)] : 0;
}
