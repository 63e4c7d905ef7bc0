// The arcs: the line between the two anchors and circles centred on the
// end anchor with fixed shares of the line's on-screen length as radii;
// and the Fibonacci time zones.
#include <climits>
#include <cmath>
#include <cstdio>

#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolFan.h"
#include "QNToolFibo.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

// Draws and hit-tests two arc figures and the Fibonacci time zones. Both arc tools share DrawArcs
// and HitTestArcs and differ in the ratio table they pass; drawing and testing must use the same
// table, or clicks would miss the visible rings. ReDraw has to succeed before HitTest can answer,
// since HitTest returns 0 until m_bIsDrawn is set. The plain arc and the zones test against pixels
// kept from the last drawing, while the Fibonacci arc works its pixels out again from the anchors.
const double kThirds[] = {0.333, 0.666};
// These texts are used as format strings for CString::Format, so the doubled sign prints as a
// single one.
const char* const kThirdTexts[] = {"33.3%%", "66.6%%"};
const FigureRatios kThirdArc = {2, kThirds, kThirds, kThirdTexts};
const FigureRatios kFiboArc = {3, kFiboRatios, kFiboRatios, kFiboRatioTexts};

bool Bad(int v) { return v == INT_MIN || v == INT_MAX; }

// The on-screen length of the line; -1 when its square (taken in 64 bits)
// does not fit a 32-bit integer.
double Length(int x0, int y0, int x1, int y1) {
  // Widened before subtracting, so that two far-apart int coordinates cannot overflow the
  // difference.
  const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  const long long d2 = dx * dx + dy * dy;
  // A line of 30 by 40 pixels gives 2500 and so 50. The limit is reached just above 46340 pixels.
  return d2 > INT_MAX ? -1 : std::sqrt(static_cast<double>(d2));
}

// The arc figure from the start (x0, y0) to the centre (x1, y1).
BOOL DrawArcs(CQNToolBase& t, CDC* dc, const FigureRatios& r) {
  if (Visible(t) == 0) return 0;
  const COLORREF c = LineColor(dc, t.m_crOutline);
  const int x0 = AnchorX(t, kStart), x1 = AnchorX(t, kEnd);
  const int y0 = PixelY(t, t.m_dYStart), y1 = PixelY(t, t.m_dYEnd);
  CString tS, tE;
  if (!HasNoTimeAxis(t)) {
    tS = TimeText(t, AnchorSlot(t, kStart));
    tE = TimeText(t, AnchorSlot(t, kEnd));
  }
  if (Bad(x0) || Bad(y0) || Bad(x1) || Bad(y1)) return 0;
  const double length = Length(x0, y0, x1, y1);
  if (length < 0) return 0;  // drawn nothing: not hittable either
  t.m_bIsDrawn = TRUE;
  ScopedDCState state(dc);
  CPen pen;
  MakeToolPen(pen, t, dc, c);
  dc->SelectObject(&pen);
  t.m_ptStart = CPoint(x0, y0);
  t.m_ptEnd = CPoint(x1, y1);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  // Screen y grows downwards, so this is true when the start lies above the centre; the arcs are
  // drawn on the start's side.
  const bool upper = y0 < y1;
  // GDI draws an arc counterclockwise from its first end point by default. Going from the right
  // point to the left one therefore gives the top half, and swapping the two gives the bottom
  // half.
  auto half = [&](int rad, bool top) {
    if (top)
      dc->Arc(x1 - rad, y1 - rad, x1 + rad, y1 + rad, x1 + rad, y1, x1 - rad, y1);
    else
      dc->Arc(x1 - rad, y1 - rad, x1 + rad, y1 + rad, x1 - rad, y1, x1 + rad, y1);
  };
  for (int pass = 0; pass < 2; ++pass) {
    // With m_bIsLeftExtend set, two passes draw the top and then the bottom half; otherwise one
    // pass draws the start's side.
    const bool top = t.m_bIsLeftExtend ? pass == 0 : upper;
    if (pass == 1 && !t.m_bIsLeftExtend) break;
    // Radii are cut to whole pixels: a length of 200 with ratio 0.333 gives 66. HitTestArcs cuts
    // them the same way, so both agree on the ring.
    for (int i = 0; i < r.count; ++i) half(static_cast<int>(length * r.lines[i]), top);
  }
  if (t.m_bIsShowPointData && t.m_pchartBase) {
    const int d = t.m_pchartBase->GetDisplayDecimal();
    ScopedToolFont font(dc, t.m_font);
    ScopedText text(dc, c, true);
    // Above or below a point: the text's top at y + 4, or its bottom at y - 4.
    auto label = [&](const CString& s, int left, int y, bool below) {
      const CSize size = dc->GetTextExtent(s);
      CRect rc(left, below ? y + 4 : y - 4 - size.cy, left + size.cx, below ? y + 4 + size.cy : y - 4);
      dc->DrawText(s, &rc, DT_SINGLELINE | DT_VCENTER);
      t.m_vBackRect.push_back(rc);
    };
    // The two value labels go on opposite sides, each away from the line: with the start above the
    // centre, its label is above it and the centre's label is below.
    label(ValueTimeText(t.m_dYStart, d, tS), x0 + 4, y0, !upper);
    label(ValueTimeText(t.m_dYEnd, d, tE), x1 + 4, y1, upper);
    for (int i = 0; i < r.count; ++i) {
      CString s;
      s.Format(r.labels[i]);
      // A ring's label begins 4 pixels right of where the ring crosses the centre's height on the
      // left.
      label(s, x1 - static_cast<int>(length * r.labelsAt[i]) + 4, y1, upper);
    }
  }
  DrawGrip(dc, t, x0, y0);
  DrawGrip(dc, t, x1, y1);
  return 1;
}

// The grips, the line (size 1) and the rings of the drawn side, the start at
// (x0, y0) and the centre at (x1, y1).
int HitTestArcs(const CQNToolBase& t, CPoint pt, int x0, int y0, int x1, int y1, const FigureRatios& r) {
  const double length = Length(x0, y0, x1, y1);
  const double l = length < 0 ? 0 : length;
  // The grips come before the line because the line runs through both of them; tested later, they
  // could never be caught.
  if (IsPointNear(pt.x, pt.y, x0, y0, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, x1, y1, 2)) return C_TOOL_HIT_END;
  if (HitTestSegment(x0, y0, x1, y1, 1, pt)) return C_TOOL_HIT_BODY;
  // Only the drawn half can be hit, by the same rule DrawArcs uses to choose its side; with both
  // halves drawn every y passes.
  const bool side = t.m_bIsLeftExtend || (y0 < y1 ? pt.y <= y1 : pt.y >= y1);
  for (int i = 0; i < r.count && side; ++i) {
    const int rad = static_cast<int>(l * r.lines[i]);
    // The ring is caught in a band around its radius: for 66, inside the ellipse of 67 and outside
    // that of 64.
    const CRect outer(x1 - rad - 1, y1 - rad - 1, x1 + rad + 1, y1 + rad + 1);
    const CRect inner(x1 - rad + 2, y1 - rad + 2, x1 + rad - 2, y1 + rad - 2);
    if (IsPointInEllipse(outer, pt) && !IsPointInEllipse(inner, pt)) return C_TOOL_HIT_BODY;
  }
  return 0;
}

}  // namespace

CQNToolArc::CQNToolArc(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61250).c_str();
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseAllExtend = TRUE;
}

CQNToolArc::~CQNToolArc() = default;

BOOL CQNToolArc::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  return DrawArcs(*this, pDC, kThirdArc);
}

int CQNToolArc::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  // Uses the end points stored by the last DrawArcs, so it matches what is on screen.
  return HitTestArcs(*this, pt, m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y, kThirdArc);
}

// Called at the end of MoveBody, after the anchors of a dragged body have been set.
BOOL CQNToolArc::CorrectForMoveDrawPoint() { return KeepValueDistance(*this); }
BOOL CQNToolArc::IsValidSize() { return SpansSlotsOrValues(*this); }

CQNToolFiboArc::CQNToolFiboArc(int nToolType) : CQNToolArc(nToolType) { m_strTitle = LoadResString(61253).c_str(); }

BOOL CQNToolFiboArc::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  return DrawArcs(*this, pDC, kFiboArc);
}

int CQNToolFiboArc::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || Visible(*this) == 0) return 0;
  const CPoint s = AnchorPixel(*this, kStart), e = AnchorPixel(*this, kEnd);
  // The pixels are computed afresh here, so the checks that DrawArcs makes before drawing have to
  // be repeated.
  if (s.x == INT_MIN || e.x == INT_MIN || s.y == INT_MIN || e.y == INT_MIN || Length(s.x, s.y, e.x, e.y) < 0) return 0;
  return HitTestArcs(*this, pt, s.x, s.y, e.x, e.y, kFiboArc);
}

// ---- Fibonacci time zones ----

CQNToolFiboTimeZone::CQNToolFiboTimeZone(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61264).c_str();
  m_bIsUseEndTime = m_bIsUsePointData = TRUE;
}

CQNToolFiboTimeZone::~CQNToolFiboTimeZone() { m_vZoneLine.clear(); }

BOOL CQNToolFiboTimeZone::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  // Cleared before the exits below, so a drawing that stops early leaves no old lines for HitTest
  // to find.
  m_vZoneLine.clear();
  const COLORREF c = LineColor(pDC, m_crOutline);
  if (HasNoTimeAxis(*this)) return 0;
  const int n = AnchorSlot(*this, kEnd);
  if (n == INT_MIN) return 0;
  m_bIsDrawn = TRUE;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  pDC->SelectObject(&pen);
  ScopedToolFont font(pDC, m_font);
  ScopedText text(pDC, c, true);
  const CRect plot = PlotRect(*this);
  auto zone = [&](int x) {
    pDC->MoveTo(x, plot.top);
    pDC->LineTo(x, plot.bottom);
    m_vZoneLine.push_back(x);
    DrawGrip(pDC, *this, x, plot.top + (plot.bottom - plot.top) / 2);
  };
  // The first three lines stand at the anchor's slot and the two slots after it; the growing steps
  // begin after them.
  for (long long k = 0; k < 3; ++k) {
    const long long slot = n + k;
    if (slot > INT_MAX) break;
    const int x = PixelX(*this, static_cast<int>(slot));
    if (x != INT_MIN) zone(x);
  }
  const int top = m_pchartBase->m_rectChart.top;
  int lastRight = 0;
  long long a = 1, b = 1, offset = 2;
  for (;;) {
    const long long f = a + b;
    a = b;
    b = f;
    offset += f;
    // The sequence ends before the slot leaves the 32-bit range.
    if (n + offset > INT_MAX) break;
    const int slot = static_cast<int>(n + offset);
    const int x = PixelX(*this, slot);
    // Offsets only grow, so the first line past the right edge ends the loop. One left of the plot
    // is merely skipped, as later ones may still come into view.
    if (x == INT_MIN || x > plot.right) break;
    if (x < plot.left) continue;
    zone(x);
    if (!m_bIsShowPointData || slot < 0) continue;
    char number[32];
    std::snprintf(number, sizeof number, "%lld", offset);
    const CString first(number), second = TimeText(*this, slot);
    const CSize s1 = pDC->GetTextExtent(first), s2 = pDC->GetTextExtent(second);
    CRect r1(x - s1.cx / 2, top, x - s1.cx / 2 + s1.cx, top + s1.cy);
    CRect r2(x - s2.cx / 2, top + s2.cy, x - s2.cx / 2 + s2.cx, top + 2 * s2.cy);
    // A text is drawn only if it starts to the right of the last time text drawn. Crowded zones so
    // keep their lines and lose their labels.
    if (r1.left > lastRight) {
      pDC->DrawText(first, &r1, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      m_vBackRect.push_back(r1);
    }
    if (r2.left > lastRight) {
      pDC->DrawText(second, &r2, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      m_vBackRect.push_back(r2);
      lastRight = r2.right;
    }
  }
  return 1;
}

int CQNToolFiboTimeZone::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || m_vZoneLine.empty()) return 0;
  for (int x : m_vZoneLine)
    if (pt.x >= x - 2 && pt.x <= x + 2) return C_TOOL_HIT_BODY;
  return 0;
}
