#include "Lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Averages.h"

namespace kve {

bool ReadDoubleParam(CDOSeries& series, const char* name, double& value) {
  CParamObj* param = series.GetParam(name);
  if (!param) return false;
  if (param->m_strValue.empty()) param->m_strValue = param->m_strDefault;
  value = std::atof(param->m_strValue.c_str());
  return true;
}

void ResetDoubleParam(CDOSeries& series, const char* name, double& value) {
  series.SetParamDef(name, "");
  ReadDoubleParam(series, name, value);
}

void CheckPositiveDouble(CDOSeries& series, const char* name, double& value, double fallback) {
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
  if (from >= end) return;
  // A block where both are present is written in one plain pass from their
  // packed points; a block with a gap, point by point.
  const double *x = a->m_arrData.Values(), *y = b->m_arrData.Values();
  const uint8_t *xHas = a->m_arrData.Flags(), *yHas = b->m_arrData.Flags();
  InBlocks(
      from, end, [&](int f, int t) { return AllPresent(xHas, f, t) && AllPresent(yHas, f, t); },
      [&](int f, int t) { PutPoints(out, f, t, [&](int i) { return x[i] - y[i]; }); },
      [&](int i) {
        if (HasPoint(a, i) && HasPoint(b, i)) PutPoint(out, i, PointOf(a, i) - PointOf(b, i));
        else PointAt(out, i).nFlag &= ~1;
      });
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
  size_t size = 2;
  while (size < most) size *= 2;
  m_hi.resize(size);
  m_lo.resize(size);
  m_nMask = size - 1;
}

}  // namespace kve
