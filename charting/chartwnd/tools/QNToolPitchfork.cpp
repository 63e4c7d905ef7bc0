// The Andrews pitchfork: a median line from the leftmost of three clicked
// points through the middle of the other two, and two parallel tines
// through them, all to the right edge of the plot.
#include <algorithm>

#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolThreeClick.h"
#include "QNToolUtil.h"

using namespace qntool;

CQNToolAndrewsPitchfork::CQNToolAndrewsPitchfork(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61381).c_str();
  m_bIsUseStartTime = m_bIsUseMidTime = m_bIsUseEndTime = TRUE;
  m_bIsUseStartValue = m_bIsUseMidValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseAllExtend = TRUE;
  // InitProperty therefore takes no left extension from the profile, but LoadPropertyFromParam and
  // SetPropertyText can still set m_bIsLeftExtend, and ReDraw follows it.
  m_bIsUseLeftExtend = FALSE;
}

BOOL CQNToolAndrewsPitchfork::CompleteDrawPoints() { return CompleteThreeClicks(*this); }

BOOL CQNToolAndrewsPitchfork::CorrectForMoveDrawPoint() { return KeepThreeValueDistances(*this); }

// Sorts the three anchor pixels by x, takes the first as pivot and gives all lines the slope from
// the pivot to the middle of the other two. The line ends are stored for HitTest.
BOOL CQNToolAndrewsPitchfork::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  const COLORREF color = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, color);
  pDC->SelectObject(&pen);
  // While the points are still being clicked, just the clicks are shown; the geometry below needs
  // all three.
  if (m_nDrawType == C_TOOL_DRAW_CREATE) {
    DrawClicks(*this, pDC, color);
    return 1;
  }
  const int order[3] = {kStart, kMid, kEnd};
  CPoint unsorted[3];
  // m_ptDraw gets sorted, while unsorted keeps the anchor order that the labels need.
  for (int i = 0; i < 3; ++i) unsorted[i] = m_ptDraw[i] = AnchorPixel(*this, order[i]);
  for (const CPoint& p : unsorted)
    if (p.x == INT_MIN || p.y == INT_MIN) return 0;
  // Equal x falls back to y, so the order does not depend on the order of the clicks.
  auto later = [](const CPoint& a, const CPoint& b) { return b.x < a.x || (b.x == a.x && b.y < a.y); };
  // Three exchanges sort three points: x of 30, 10, 20 becomes 10, 30, 20 after the first pair and
  // 10, 20, 30 after the last.
  for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
    if (later(m_ptDraw[i], m_ptDraw[j])) std::swap(m_ptDraw[i], m_ptDraw[j]);
  const CPoint p0 = m_ptDraw[0], p1 = m_ptDraw[1], p2 = m_ptDraw[2];
  if (p0.x == p1.x && p1.x == p2.x) return 0;
  const int mx = TruncPixel(p1.x + (p2.x - p1.x) / 2.0), my = TruncPixel(p1.y + (p2.y - p1.y) / 2.0);
  const double dx = static_cast<double>(mx) - p0.x;
  // Whole pixels can put the middle on the pivot's x, as with x of 10, 10 and 11, and dx is a
  // divisor below.
  if (dx == 0) return 0;
  m_bIsDrawn = TRUE;
  const double slope = (my - p0.y) / dx;
  const CRect plot = PlotRect(*this);
  const int R = plot.right;
  // Example: pivot (100, 200), others (180, 140) and (220, 220), so the middle is (200, 180) and
  // the slope -0.2. With R = 600 dyR is -100: the median ends at y = 100, the tines at 56 and 144.
  const double dyR = (my - p0.y) * (static_cast<double>(R) - p0.x) / dx;
  m_ptLineEnd[0] = CPoint(R, TruncPixel(p0.y + dyR));
  // A right edge on the pivot's x leaves the tines without a direction:
  // only the median is drawn.
  m_nLines = R == p0.x ? 1 : 3;
  if (m_nLines == 3) {
    const double k = dyR / (static_cast<double>(R) - p0.x);
    m_ptLineEnd[1] = CPoint(R, TruncPixel(p1.y + k * (R - p1.x)));
    m_ptLineEnd[2] = CPoint(R, TruncPixel(p2.y + k * (R - p2.x)));
  }
  for (int i = 0; i < 3; ++i) {
    m_ptLineStart[i] = m_ptDraw[i];
    // Follows the same slope back to the left edge; the pivot of the example starts at y = 220 for
    // plot.left = 0.
    if (m_bIsLeftExtend) m_ptLineStart[i] = CPoint(plot.left, TruncPixel(m_ptDraw[i].y - (m_ptDraw[i].x - plot.left) * slope));
  }
  for (int i = 0; i < m_nLines; ++i) {
    pDC->MoveTo(m_ptLineStart[i].x, m_ptLineStart[i].y);
    pDC->LineTo(m_ptLineEnd[i].x, m_ptLineEnd[i].y);
  }
  if (m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, color, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    for (int i = 0; i < 3; ++i) {
      const int s = AnchorSlot(*this, order[i]);
      // Text and position both go by the anchor order, so each label stays with its own point.
      const CString label = ValueTimeText(Anchor(*this, order[i]).value, d, s == INT_MIN ? CString() : TimeText(*this, s));
      const CSize size = pDC->GetTextExtent(label);
      CRect rc(unsorted[i].x + 4, unsorted[i].y + 4, unsorted[i].x + 4 + size.cx, unsorted[i].y + 4 + size.cy);
      pDC->DrawText(label, &rc, DT_SINGLELINE | DT_VCENTER);
      m_vBackRect.push_back(rc);
    }
  }
  for (const CPoint& p : m_ptDraw) DrawGrip(pDC, *this, p.x, p.y);
  return 1;
}

int CQNToolAndrewsPitchfork::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || Visible(*this) == 0) return 0;
  const int order[3] = {kStart, kMid, kEnd};
  for (int i = 0; i < 3; ++i) {
    // Computed anew in anchor order, because m_ptDraw is sorted by x; the result 1, 2 or 3 has to
    // name the start, mid or end anchor.
    const CPoint p = AnchorPixel(*this, order[i]);
    if (p.x != INT_MIN && p.y != INT_MIN && IsPointNear(pt.x, pt.y, p.x, p.y, 2)) return i + 1;
  }
  // Only the lines of the last drawing count; with m_nLines at 1 the tine ends were not set.
  for (int i = 0; i < m_nLines; ++i)
    if (HitTestSegment(m_ptLineStart[i].x, m_ptLineStart[i].y, m_ptLineEnd[i].x, m_ptLineEnd[i].y, 2, pt))
      return C_TOOL_HIT_BODY;
  return 0;
}

int CQNToolAndrewsPitchfork::MoveDrawPoint(CPoint pt) { return MoveThreeAnchors(*this, pt); }
