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

void WindowExtremes::Compact(std::vector<int>& queue, size_t& head) {
  if (head < 4096 || head * 2 < queue.size()) return;
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
  head = 0;
}

void WindowExtremes::Add(int b) {
  if (!m_bEveryBar && (m_pFlags[Checked(b)] & (PB_DATA | PB_PLACEHOLDER)) != PB_DATA) return;
  const double h = High(b), l = Low(b);
  const auto higher = [&](double older) { return m_bEarliest ? older < h : older <= h; };
  const auto lower = [&](double older) { return m_bEarliest ? older > l : older >= l; };
  while (m_hi.size() > m_nHiHead && higher(High(m_hi.back()))) m_hi.pop_back();
  m_hi.push_back(b);
  while (m_lo.size() > m_nLoHead && lower(Low(m_lo.back()))) m_lo.pop_back();
  m_lo.push_back(b);
}

bool WindowExtremes::HighLow(int b, double& high, double& low, int* highBar, int* lowBar) {
  while (m_nHiHead < m_hi.size() && m_hi[m_nHiHead] <= b - m_nPeriod) ++m_nHiHead;
  while (m_nLoHead < m_lo.size() && m_lo[m_nLoHead] <= b - m_nPeriod) ++m_nLoHead;
  Compact(m_hi, m_nHiHead);
  Compact(m_lo, m_nLoHead);
  if (m_nHiHead >= m_hi.size()) return false;
  high = High(m_hi[m_nHiHead]);
  low = Low(m_lo[m_nLoHead]);
  if (highBar) *highBar = m_hi[m_nHiHead];
  if (lowBar) *lowBar = m_lo[m_nLoHead];
  return true;
}

}  // namespace kve
