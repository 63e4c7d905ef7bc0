#pragma once
// The auto line: swing highs and lows found from the series' highs and
// lows, drawn as a zigzag with its extremes and tangent trend lines (line
// mode) or as price labels at the swings (label mode, the price chart's
// own auto line).
#include <cstdint>
#include <vector>

#include "QNToolBase.h"

class CQNToolAutoLine : public CQNToolBase {
 public:
  explicit CQNToolAutoLine(int nToolType = 140);
  ~CQNToolAutoLine() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL ShowProperty() override;
  void Recalculate() override;

  // A swing point: time, data index, kind (1 high, 0 low), price, 0.
  enum { kTime = 0, kIndex = 1, kKind = 2, kPrice = 3 };
  // The swings of high and low vectors with N bars before and M after.
  // A negative count counts as 0.
  static std::vector<std::vector<double>> FindSwings(const std::vector<double>& high, const std::vector<double>& low,
                                                     const std::vector<int32_t>& time, int prev, int next);

  std::vector<CRect> m_vSegment;  // (x1, y1, x2, y2) of each line drawn last
  int m_nHighestX = -1;
  int m_nLowestX = -1;
  BOOL m_bIsLabelMode = FALSE;

 private:
  BOOL DrawLines(CDC* pDC, COLORREF c, int period, int interval);
  BOOL DrawLabels(CDC* pDC, int period, int interval, int decimals);
};
