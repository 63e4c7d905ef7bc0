// The steps the three-click tools share: completing the clicks into three
// anchors, the numbered crosses while the clicks are collected, the drag of
// one anchor or the whole tool and the value distances of a whole-tool move.
#include <cstdio>

#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNMainProp.h"
#include "QNToolThreeClick.h"
#include "QNToolUtil.h"

namespace qntool {

// Clicks become anchors in the order start, mid, end, so the second click sets the mid anchor.
// With fewer than three points nothing changes.
BOOL CompleteThreeClicks(CQNToolBase& t) {
  if (t.m_vPoint.size() < 3) return FALSE;
  int period = 7, interval = 1;
  if (t.m_pMainProp) t.m_pMainProp->GetMaxPeriodOhlcProp(period, interval);
  const int order[3] = {kStart, kMid, kEnd};
  for (int i = 0; i < 3; ++i) {
    AnchorRef a = Anchor(t, order[i]);
    const QNToolPoint& p = t.m_vPoint[static_cast<size_t>(i)];
    a.period = period;
    a.time = p.m_tTime;
    a.tick = p.m_nTickIndex;
    a.right = p.m_nBTRightIndex;
    a.value = p.m_dValue;
  }
  t.m_vPoint.clear();
  return TRUE;
}

// Mid and end are rebuilt from the start value, which must already have been moved. Old values
// 100, 110 and 120 with the start now at 105 give mid 115 and end 125.
BOOL KeepThreeValueDistances(CQNToolBase& t) {
  if (t.m_nHitPart == C_TOOL_HIT_BODY) {
    t.m_dYEnd = t.m_dYStart + (t.m_dOldYEnd - t.m_dOldYStart);
    t.m_dYMid = t.m_dYStart + (t.m_dOldYMid - t.m_dOldYStart);
  }
  return TRUE;
}

void DrawClicks(CQNToolBase& t, CDC* dc, COLORREF color, int arm, bool polyline) {
  ScopedText text(dc, color, true);
  bool first = true;
  std::vector<CPoint> points;
  for (size_t i = 0; i < t.m_vPoint.size(); ++i) {
    const QNToolPoint& p = t.m_vPoint[i];
    const int slot = Slot(t, p.m_tTime, t.m_nStartPosPeriodType, p.m_nTickIndex, p.m_nBTRightIndex);
    // Without a polyline a click at slot -1 still gets its cross; with one, slot 0 is the lowest.
    if (slot == INT_MIN || slot < (polyline ? 0 : -1)) continue;
    const int x = PixelX(t, slot), y = PixelY(t, p.m_dValue);
    if (x == INT_MIN || y == INT_MIN) continue;
    dc->MoveTo(x - 3, y);
    dc->LineTo(x + arm, y);
    dc->MoveTo(x, y - 3);
    dc->LineTo(x, y + arm);
    char number[16];
    // The number is the click's index plus one, so a skipped click leaves a gap.
    std::snprintf(number, sizeof number, "%d", static_cast<int>(i + 1));
    dc->TextOut(x + 3, y + 3, number);
    points.emplace_back(x, y);
  }
  if (!polyline) return;
  // The polyline needs its own pass because drawing the crosses moves the same current position.
  for (const CPoint& p : points) {
    if (first)
      dc->MoveTo(p.x, p.y);
    else
      dc->LineTo(p.x, p.y);
    first = false;
  }
}

int MoveThreeAnchors(CQNToolBase& t, CPoint pt) {
  if (!t.m_pchartBase || !t.m_pMainProp || Visible(t) == 0 || t.m_nHitPart == 0) return 0;
  if (t.m_nHitPart >= C_TOOL_HIT_START && t.m_nHitPart <= C_TOOL_HIT_END) {
    const int order[3] = {kStart, kMid, kEnd};
    using Set = void (CQNToolBase::*)(CPoint, BOOL);
    const Set setters[3] = {&CQNToolBase::SetStartPoint, &CQNToolBase::SetMidPoint, &CQNToolBase::SetEndPoint};
    // Indexing by the hit part less one needs C_TOOL_HIT_START to be 1.
    const int which = order[t.m_nHitPart - 1];
    // Each step adds the whole pointer travel to the old anchor, so rounding in one step does not
    // carry into the next. An old x of 200 with the pointer gone from 210 to 250 gives 240.
    const int s = OldSlot(t, which), oy = PixelY(t, Old(t, which).value);
    const int px = s == INT_MIN ? INT_MIN : PixelX(t, s);
    const int x = px == INT_MIN ? INT_MIN : px + (pt.x - t.m_ptMoveStart.x);
    if (x == INT_MIN || oy == INT_MIN || x < 0) return 0;
    (t.*setters[t.m_nHitPart - 1])(CPoint(x, oy + (pt.y - t.m_ptMoveStart.y)), FALSE);
  } else if (t.m_nHitPart == C_TOOL_HIT_BODY) {
    MoveBody(t, pt, {{kStart, TRUE}, {kMid, TRUE}, {kEnd, TRUE}});
  }
  return 0;
}

}  // namespace qntool
