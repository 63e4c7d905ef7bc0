// What lies under a point of the price chart in derived-chart mode: the
// scatter point of the volume/price correlation graph, the derived row
// nearest to a pixel x and the vertex of a value-axis curve.
#include <algorithm>
#include <cmath>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

// Returns the index of the first point whose hit circle holds the pixel, or -1, so where dots
// overlap the lower index wins. The loop walks both vectors by one index, hence the equal-length
// check.
int CQNChart::HitTestScatterPoint(int x, int y) {
  if (!m_pMainProp || m_pMainProp->GetVisibleDataCount() == 0) return -1;
  const CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData) return -1;
  const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
  const std::vector<double>& volume = series->m_pOHLCData->PriceVec(4);
  if (close.size() != volume.size()) return -1;
  const int w = GetOhlcWidth(150);
  // The dot's box reaches w + 3 from its centre; the hit ellipse one pixel further.
  const double a = w + 3 + 1;
  if (!(a > 0)) return -1;
  for (size_t i = 0; i < close.size(); ++i) {
    if (close[i] == QN_NOVALUE || volume[i] == QN_NOVALUE) continue;
    const int cx = GetXPosWithXValue(volume[i]), cy = GetYPosWithValue(close[i], m_dPercentBaseValue);
    if (cx == INT_MIN || cy == INT_MIN) continue;
    // Offsets are divided by the radius, so the test compares against 1. With w = 2 the radius is
    // 6, and a pixel exactly 6 to the right of the centre still hits.
    const double dx = (static_cast<double>(x) - cx) / a, dy = (static_cast<double>(y) - cy) / a;
    if (dx * dx + dy * dy <= 1.0) return static_cast<int>(i);
  }
  return -1;
}

int CQNChart::GetDerivedRowAtX(int x, int) {
  if (!m_pMainProp || !m_pobjChartArea) return -1;
  const int visible = m_pMainProp->GetVisibleDataCount();
  if (visible == 0 || !m_pMainProp->GetOhlcProp(0)) return -1;
  const int first = m_pMainProp->m_nStartXIndex;
  const int rows = static_cast<int>(m_pMainProp->m_vvDerivedData.size());
  int n = visible;
  if (first + n > rows) n = rows - first;
  if (n <= 0) return -1;
  int answer = -1;
  // Each gap between neighbouring centres is split at its midpoint. With centres 100 and 110, x =
  // 105 goes to the left row and x = 106 to the right one. An x outside the first and last centres
  // leaves -1.
  for (int i = first + 1; i <= first + n - 1; ++i) {
    const int p = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(i - 1, visible));
    const int c = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(i, visible));
    const int mid = p + (c - p) / 2;
    if (p <= x && x <= mid)
      answer = i - 1;
    else if (mid <= x && x <= c)
      answer = i;
  }
  return answer;
}

int CQNChart::HitTestCurveVertex(int style, int x, int y) {
  if (!m_pMainProp || m_pMainProp->m_dXValueMin == m_pMainProp->m_dXValueMax) return -1;
  const CQNOhlcProp* base = m_pMainProp->GetOhlcProp(0);
  if (!base) return -1;
  const std::vector<std::vector<double>>& rows = m_pMainProp->m_vvDerivedData;
  auto end = [&](size_t i, POINT& p) {
    // Columns 2 and 3 are read below, so a shorter row has no end point and both segments touching
    // it are skipped.
    if (rows[i].size() < 4) return false;
    p = {GetXPosWithXValue(rows[i][3]), GetYPosWithValue(rows[i][2], m_dPercentBaseValue)};
    return true;
  };
  // Segment i runs from row i - 1 to row i, so i must start at 1 or above. A step count of 5 makes
  // rows 4 to 5 the first segment tested. The result is the row at the segment's later end.
  for (size_t i = static_cast<size_t>(std::max(base->GetStepCount(style), 1)); i < rows.size(); ++i) {
    POINT a{}, b{};
    if (!end(i - 1, a) || !end(i, b)) continue;
    if (HitTestSegment(a.x, a.y, b.x, b.y, 2, CPoint(x, y))) return static_cast<int>(i);
  }
  return -1;
}

BOOL CQNChart::HitTestRegion(int slot, POINT pt) {
  const CQNOhlcProp* series = GetOhlcProp();
  if (!series || !m_rgnFlow.GetSafeHandle() || !m_rgnFlow.PtInRegion(pt)) return FALSE;
  // Written on a hit alone; a miss leaves the previous index in place.
  m_nHitDataIndex = series->GetDataIndex(slot);
  return TRUE;
}
