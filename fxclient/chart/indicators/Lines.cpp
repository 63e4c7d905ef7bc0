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

void WindowExtremes::Add(int b) {
  if (!m_bEveryBar && !m_bars.Usable(b)) return;
  const double h = m_bars.At(m_nHigh, b), l = m_bars.At(m_nLow, b);
  const auto higher = [&](double older) { return m_bEarliest ? older < h : older <= h; };
  const auto lower = [&](double older) { return m_bEarliest ? older > l : older >= l; };
  while (m_hi.size() > m_nHiHead && higher(m_bars.At(m_nHigh, m_hi.back()))) m_hi.pop_back();
  m_hi.push_back(b);
  while (m_lo.size() > m_nLoHead && lower(m_bars.At(m_nLow, m_lo.back()))) m_lo.pop_back();
  m_lo.push_back(b);
}

bool WindowExtremes::HighLow(int b, double& high, double& low, int* highBar, int* lowBar) {
  while (m_nHiHead < m_hi.size() && m_hi[m_nHiHead] <= b - m_nPeriod) ++m_nHiHead;
  while (m_nLoHead < m_lo.size() && m_lo[m_nLoHead] <= b - m_nPeriod) ++m_nLoHead;
  if (m_nHiHead >= m_hi.size()) return false;
  high = m_bars.At(m_nHigh, m_hi[m_nHiHead]);
  low = m_bars.At(m_nLow, m_lo[m_nLoHead]);
  if (highBar) *highBar = m_hi[m_nHiHead];
  if (lowBar) *lowBar = m_lo[m_nLoHead];
  return true;
}

}  // namespace kve
