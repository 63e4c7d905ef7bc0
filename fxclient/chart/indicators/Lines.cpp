/*
 * Reads and checks floating-point parameters, does arithmetic on whole result lines and sets up
 * the sliding window of extremes. The positive check falls back on the reset, which in turn goes
 * through the reader. The line functions hand the work on single points to shared helpers.
 */
#include "Lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Averages.h"

namespace kve {

bool ReadDoubleParam(CDOSeries& series, const char* name, double& value) {
  CParamObj* param = series.GetParam(name);
  if (!param) return false;
  // The default is stored in the parameter itself, so later reads find it as the value.
  if (param->m_strValue.empty()) param->m_strValue = param->m_strDefault;
  value = std::atof(param->m_strValue.c_str());
  return true;
}

void ResetDoubleParam(CDOSeries& series, const char* name, double& value) {
  series.SetParamDef(name, "");
  ReadDoubleParam(series, name, value);
}

void CheckPositiveDouble(CDOSeries& series, const char* name, double& value, double fallback) {
  // NaN fails the comparison and infinity the second test, so both are replaced like zero or a
  // negative.
  const auto good = [](double v) { return v > 0 && std::isfinite(v); };
  if (good(value)) return;
  ResetDoubleParam(series, name, value);
  if (!good(value)) value = fallback;
}

void ClearPoints(CDOPlotLine* line, int from, int to) { line->m_arrData.Clear(from, to); }

int AverageLine(CDOPlotLine* src, int f, CDOPlotLine* dst, int p, int method, int start, int end) {
  end = std::min({end, src->GetDataSize(), dst->GetDataSize()});
  const AverageInput in{Values::OfLine(src), f, start, end};
  Average(in, p, method, dst);
  return AverageStart(f, p, method == 1 || method == 4 ? method : 5);
}

void DiffPoints(CDOPlotLine* a, CDOPlotLine* b, CDOPlotLine* out, int from, int end) {
  // A gap clears only bit 0 of the flag; the point's value and other bits stay.
  CombinePoints(
      a, b, out, from, end, [](double x, double y) { return x - y; }, [&](int i) { PointAt(out, i).nFlag &= ~1; });
}

WindowExtremes::WindowExtremes(const BarColumns& bars, int period, bool earliest, bool everyBar)
    : m_pHigh(bars.Column(PRICE_HIGH)),
      m_pLow(bars.Column(PRICE_LOW)),
      m_pFlags(bars.Flags()),
      m_nCount(bars.Count()),
      m_nPeriod(period),
      m_bEarliest(earliest),
      m_bEveryBar(everyBar) {
  // A window holds at most min(period, bars) bars, and the queue one more.
  const size_t most = static_cast<size_t>(std::clamp(period, 0, m_nCount)) + 2;
  // Slots are found by mask, which needs a power of two: over 1000 bars, period 14 takes 16 slots,
  // period 15 needs 17 and takes 32.
  size_t size = 2;
  while (size < most) size *= 2;
  m_hi.resize(size);
  m_lo.resize(size);
  m_nMask = size - 1;
}

}  // namespace kve
