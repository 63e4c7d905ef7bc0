/*
 * Paints and hit-tests the box-like shapes, the three-section lines and the time cycle that a user
 * draws on a chart. ReDraw turns the stored anchors into axis slots and then pixels, paints them,
 * and caches the resulting geometry in members. HitTest compares the mouse point mainly with that
 * cache, so it depends on an earlier paint and answers 0 until m_bIsDrawn is set. INT_MIN marks a
 * slot or pixel that could not be found and has to be filtered out before drawing.
 */
#include "QNToolShape.h"

#include <algorithm>
#include <cstdlib>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

constexpr double kNoValue = QN_NOVALUE;

// The circle passes false for pointData because its ReDraw writes no value or time labels; the
// rectangle and triangle pass true.
void SetBoxFlags(CQNToolBase& t, bool pointData) {
  t.m_bIsUseStartTime = t.m_bIsUseEndTime = t.m_bIsUseStartValue = t.m_bIsUseEndValue = TRUE;
  t.m_bIsUsePointData = pointData ? TRUE : FALSE;
  t.m_bIsUseBackground = TRUE;
}

// The band along the border of the box spanned by the cached corners.
int HitBox(CQNToolBase& t, CPoint pt) {
  if (!t.m_bIsDrawn || !InPlot(t, pt)) return 0;
  // Both corners also lie inside the border band, so they are tested before it; otherwise a corner
  // would report a body hit. Where the two corners coincide, the start wins.
  if (IsPointNear(pt.x, pt.y, t.m_ptStart.x, t.m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, t.m_ptEnd.x, t.m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  CRect box(t.m_ptStart, t.m_ptEnd);
  // The end anchor may lie left of or above the start, and PtInRect finds nothing in a rectangle
  // with swapped edges.
  box.NormalizeRect();
  CRect outer = box, inner = box;
  outer.InflateRect(2, 2);
  inner.DeflateRect(2, 2);
  // PtInRect excludes the right and bottom edges. For a box from x = 10 to 50, outer is 8 to 52
  // and inner 12 to 48, so halfway down the box x hits at 8 to 11 and 48 to 51. In a box under 4
  // pixels wide or high inner holds no point, and all of outer counts.
  return outer.PtInRect(pt) && !inner.PtInRect(pt) ? C_TOOL_HIT_BODY : 0;
}

// The pixel corners of a tool on a time axis; FALSE when one has none.
bool Corners(CQNToolBase& t, int& x1, int& y1, int& x2, int& y2, int& s, int& e) {
  // The slots are handed back along with the pixels because callers format the time labels from
  // them. Any negative slot fails here, INT_MIN included.
  s = AnchorSlot(t, kStart), e = AnchorSlot(t, kEnd);
  if (s < 0 || e < 0) return false;
  x1 = PixelX(t, s), x2 = PixelX(t, e);
  y1 = PixelY(t, t.m_dYStart), y2 = PixelY(t, t.m_dYEnd);
  return x1 != INT_MIN && x2 != INT_MIN && y1 != INT_MIN && y2 != INT_MIN;
}

// The corners of a shape about to be drawn: a shape with both anchors on
// the axis counts as drawn even when it lies out of view; FALSE when there
// is nothing to paint.
bool PlaceShape(CQNToolBase& t, int& x1, int& y1, int& x2, int& y2, int& s, int& e) {
  if (AnchorSlot(t, kStart) < 0 || AnchorSlot(t, kEnd) < 0) return false;
  t.m_bIsDrawn = TRUE;
  if (Visible(t) == 0) return false;
  return Corners(t, x1, y1, x2, y2, s, e);
}

void VerticalAt(CDC* dc, int x, const CRect& plot) {
  dc->MoveTo(x, plot.top);
  dc->LineTo(x, plot.bottom);
}

}  // namespace

// ---- rectangle ----

CQNToolRectangle::CQNToolRectangle(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61230).c_str();
  SetBoxFlags(*this, true);
}

// Unlike the circle and triangle, the rectangle also works on a chart without a time axis; there
// the two time members are read as plain x values.
BOOL CQNToolRectangle::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  if (Visible(*this) == 0) return 0;
  // Emptied before the positions are known, so a paint that stops early or writes no labels leaves
  // no old label areas for RestoreBackground.
  m_rcStartLabel = m_rcEndLabel = CRect(0, 0, 0, 0);
  const bool noTime = HasNoTimeAxis(*this);
  // Without a time axis the slots keep INT_MIN. That does no harm, since the label code reads them
  // only when there is a time axis.
  int x1, y1, x2, y2, s = INT_MIN, e = INT_MIN;
  if (noTime) {
    x1 = PixelXValue(*this, static_cast<double>(m_timetXStart));
    x2 = PixelXValue(*this, static_cast<double>(m_timetXEnd));
    y1 = PixelY(*this, m_dYStart), y2 = PixelY(*this, m_dYEnd);
  } else {
    s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
    x1 = s == INT_MIN ? INT_MIN : PixelX(*this, s), x2 = e == INT_MIN ? INT_MIN : PixelX(*this, e);
    y1 = PixelY(*this, m_dYStart), y2 = PixelY(*this, m_dYEnd);
  }
  if (x1 == INT_MIN || x2 == INT_MIN || y1 == INT_MIN || y2 == INT_MIN) return 0;
  m_bIsDrawn = TRUE;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CBrush brush(c);
  pDC->SelectObject(&pen);
  pDC->SelectObject(&brush);
  // Rectangle fills with the selected brush, while the four separate lines leave the inside
  // untouched and the chart visible through it.
  if (m_bIsBackground) {
    pDC->Rectangle(x1, y1, x2, y2);
  } else {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x1, y2);
    pDC->LineTo(x2, y2);
    pDC->LineTo(x2, y1);
    pDC->LineTo(x1, y1);
  }
  // Stored in anchor order, not sorted, so that HitBox can tell the start corner from the end
  // corner.
  m_ptStart = CPoint(x1, y1), m_ptEnd = CPoint(x2, y2);
  if (nFlag == 0 && m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, c, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    auto label = [&](double value, time_t xValue, int slot) {
      CString t;
      if (noTime)
        t.Format("%s(%s)", FormatDecimal(value, d).c_str(), FormatDecimal(static_cast<double>(xValue), 0).c_str());
      else
        t = ValueTimeText(value, d, TimeText(*this, slot));
      return t;
    };
    const CString a = label(m_dYStart, m_timetXStart, s), b = label(m_dYEnd, m_timetXEnd, e);
    const CSize sa = pDC->GetTextExtent(a), sb = pDC->GetTextExtent(b);
    // With the end to the right and below, a label under the start corner would fall inside the
    // box, so it goes above instead. For corners (100,50) and (200,120) and a text of 60 by 12,
    // the start label spans 104 to 164 by 34 to 46 and the end label 204 to 264 by 124 to 136.
    m_rcStartLabel = x1 < x2 && y1 < y2 ? CRect(x1 + 4, y1 - 4 - sa.cy, x1 + 4 + sa.cx, y1 - 4)
                                        : CRect(x1 + 4, y1 + 4, x1 + 4 + sa.cx, y1 + 4 + sa.cy);
    m_rcEndLabel = x2 < x1 && y2 < y1 ? CRect(x2 + 4, y2 - 4 - sb.cy, x2 + 4 + sb.cx, y2 - 4)
                                      : CRect(x2 + 4, y2 + 4, x2 + 4 + sb.cx, y2 + 4 + sb.cy);
    pDC->DrawText(a, &m_rcStartLabel, DT_SINGLELINE);
    pDC->DrawText(b, &m_rcEndLabel, DT_SINGLELINE);
  }
  if (nFlag == 0) {
    DrawGrip(pDC, *this, x1, y1);
    DrawGrip(pDC, *this, x2, y2);
  }
  return 1;
}

int CQNToolRectangle::HitTest(CPoint pt) { return HitBox(*this, pt); }

BOOL CQNToolRectangle::IsValidSize() {
  // A difference on one axis is enough here; only two identical anchors make the size invalid.
  if (HasNoTimeAxis(*this)) return m_timetXStart != m_timetXEnd || m_dYStart != m_dYEnd;
  return SpansSlotsOrValues(*this);
}

void CQNToolRectangle::RestoreBackground(CDC* pDC, CBitmap* pBack) {
  // The count passed below must match this array. Only the label areas are listed, not the box
  // itself.
  const CRect rects[] = {m_rcStartLabel, m_rcEndLabel};
  CopyFromBack(pDC, pBack, rects, 2);
}

// ---- circle ----

CQNToolCircle::CQNToolCircle(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61229).c_str();
  SetBoxFlags(*this, false);
}

BOOL CQNToolCircle::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  // Without a time axis there are no slots to place the shape by, so it stops before PlaceShape
  // marks it drawn.
  if (HasNoTimeAxis(*this)) return 0;
  int x1, y1, x2, y2, s, e;
  if (!PlaceShape(*this, x1, y1, x2, y2, s, e)) return 0;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CBrush brush(c);
  pDC->SelectObject(&pen);
  pDC->SelectObject(&brush);
  // Ellipse would fill the inside. Arc draws only the curve, and with equal start and end points
  // it runs the whole way round.
  if (m_bIsBackground)
    pDC->Ellipse(x1, y1, x2, y2);
  else
    pDC->Arc(x1, y1, x2, y2, x1, y1, x1, y1);
  m_ptStart = CPoint(x1, y1), m_ptEnd = CPoint(x2, y2);
  if (nFlag == 0) {
    DrawGrip(pDC, *this, x1, y1);
    DrawGrip(pDC, *this, x2, y2);
  }
  return 1;
}

// Picks the circle by the border of its bounding box, corners included, not by the curve.
int CQNToolCircle::HitTest(CPoint pt) { return HitBox(*this, pt); }
BOOL CQNToolCircle::IsValidSize() { return SpansSlotsOrValues(*this); }

// ---- triangle ----

CQNToolTriangle::CQNToolTriangle(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61356).c_str();
  SetBoxFlags(*this, true);
}

// Builds a right-angled triangle from two anchors: the third corner takes its x from the end and
// its y from the start. Anchors at (10,80) and (50,20) put the right angle at (50,80).
BOOL CQNToolTriangle::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  // Every pass with a non-zero nFlag stops here, which is why the labels and grips below need no
  // test of it.
  if (HasNoTimeAxis(*this) || nFlag != 0) return 0;
  int x1, y1, x2, y2, s, e;
  if (!PlaceShape(*this, x1, y1, x2, y2, s, e)) return 0;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CBrush brush(c);
  pDC->SelectObject(&pen);
  pDC->SelectObject(&brush);
  if (m_bIsBackground) {
    // The filled form has no outline.
    const POINT corners[] = {{x1, y1}, {x2, y2}, {x2, y1}, {x1, y1}};
    pDC->SelectStockObject(NULL_PEN);
    pDC->Polygon(corners, 4);
    // Puts the tool pen back so that later drawing does not inherit the null pen.
    pDC->SelectObject(&pen);
  } else {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    pDC->LineTo(x2, y1);
    pDC->LineTo(x1, y1);
  }
  m_ptStart = CPoint(x1, y1), m_ptEnd = CPoint(x2, y2);
  if (m_bIsShowPointData && m_nDrawType == 0) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, c, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    CString a, b;
    a.Format("%s(%s)", FormatDecimal(m_dYStart, d).c_str(), TimeText(*this, s).GetString());
    b.Format("%s(%s)", FormatDecimal(m_dYEnd, d).c_str(), TimeText(*this, e).GetString());
    pDC->TextOut(x1 + 4, y1 + 4, a);
    pDC->TextOut(x2 + 4, y2 + 4, b);
  }
  DrawGrip(pDC, *this, x1, y1);
  DrawGrip(pDC, *this, x2, y2);
  return 1;
}

int CQNToolTriangle::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  const CPoint a = m_ptStart, b = m_ptEnd;
  if (IsPointNear(pt.x, pt.y, a.x, a.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, b.x, b.y, 2)) return C_TOOL_HIT_END;
  // Rebuilds the slanted side and the two legs from the cached anchors. Only the sides count, so a
  // point well inside misses even when the triangle is filled.
  if (HitTestSegment(a.x, a.y, b.x, b.y, 2, pt) || HitTestSegment(a.x, a.y, b.x, a.y, 2, pt) ||
      HitTestSegment(b.x, a.y, b.x, b.y, 2, pt))
    return C_TOOL_HIT_BODY;
  return 0;
}

BOOL CQNToolTriangle::IsValidSize() { return SpansSlotsOrValues(*this); }

// ---- three-section lines ----

CQNToolTriSection::CQNToolTriSection(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = "TriSection";
  // No value flags are set, because the heights come from the chart's data and not from the
  // anchors.
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUsePointData = m_bIsUseLeftExtend = m_bIsUseRightExtend = TRUE;
}

// Takes the high and low of the bars between the anchors and draws four levels: both extremes and
// the two thirds between them.
BOOL CQNToolTriSection::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const int visible = m_pchartBase->m_nVisibleDataCount;
  if (visible == 0) return 0;
  // -1 means that a level has not been painted. The reset comes before the early returns so that
  // HitTest skips levels left from an earlier paint.
  m_nUpperThirdY = m_nHighY = m_nLowerThirdY = m_nLowY = -1;
  const COLORREF c = LineColor(pDC, m_crOutline);
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  if (s < 0 || e < 0) return 0;
  m_bIsDrawn = TRUE;
  // The anchors may be in either order. The data lookup needs a sorted range, while s and e stay
  // as they are for the labels and grips.
  int lo = std::min(s, e), hi = std::max(s, e);
  if (lo < 0 || hi >= m_pMainProp->GetDataCount()) return 0;
  // The span's high and low: of the derived records in the derived-chart
  // mode, else of the chart's indicator over the span's bars.
  double high = QN_NOVALUE, low = QN_NOVALUE;
  if (m_pMainProp->m_bMainChartOnly) {
    const int records = static_cast<int>(m_pMainProp->m_vvDerivedData.size());
    if (lo >= records) return 0;
    // A span that runs past the records is cut, not rejected: slots 5 to 12 with 10 records become
    // 5 to 9.
    hi = std::min(hi, records - 1);
    low = m_pMainProp->GetLowestBetween(lo, hi);
    high = m_pMainProp->GetHighestBetween(lo, hi);
  } else {
    QN2::Indicator* indicator = m_pchartBase->m_pIndicator;
    CQNOhlcProp* series = indicator ? m_pMainProp->GetOhlcProp(indicator->GetOhlcId()) : nullptr;
    if (!series || indicator->ResultLines().empty()) return 0;
    const int n = static_cast<int>(indicator->ResultLines()[0].ResultVector().size());
    if (lo >= n) return 0;
    hi = std::min(hi, n - 1);
    int first = -1, last = -1;
    // A slot may have no data index, so the search moves inward from each end to the first slot
    // that has one. If slots 3 and 8 of a span 3 to 8 have none, the range may run from slot 4 to
    // slot 7.
    for (int i = lo; i <= hi && first < 0; ++i) first = series->GetDataIndex(i);
    for (int i = hi; i >= lo && last < 0; --i) last = series->GetDataIndex(i);
    if (first < 0 || last < 0 || last < first) return 0;
    high = indicator->GetMaximum(first, last), low = indicator->GetMinimum(first, last);
  }
  m_bNoRange = FALSE;
  CQNChartArea* area = m_pchartBase->m_pobjChartArea;
  auto slotX = [&](int slot) {
    const double x = area ? area->GetXPosWithIndex(slot, visible) : INT_MIN;
    // Converting a double outside the int range is undefined, so such a position becomes INT_MIN,
    // as does a missing chart area.
    return x > INT_MIN && x < INT_MAX ? static_cast<int>(x) : INT_MIN;
  };
  const int x1 = slotX(s), x2 = slotX(e);
  const CRect plot = PlotRect(*this);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  // Without a usable high and low there are no levels to draw, only a vertical line per anchor.
  // The result is 0, yet m_bNoRange lets HitTest still find those lines.
  if (high == kNoValue || low == kNoValue || high == QN_MAXVALUE || low == QN_MAXVALUE) {
    pDC->SelectObject(&pen);
    VerticalAt(pDC, x1, plot);
    VerticalAt(pDC, x2, plot);
    m_nLeftX = x1, m_nRightX = x2;
    m_bNoRange = TRUE;
    return 0;
  }
  if (x1 == INT_MIN || x2 == INT_MIN) return 0;
  pDC->SelectObject(&pen);
  // The verticals show the span only while the tool is being created or moved.
  if (m_nDrawType == C_TOOL_DRAW_CREATE || m_nDrawType == C_TOOL_DRAW_MOVE) {
    VerticalAt(pDC, x1, plot);
    VerticalAt(pDC, x2, plot);
  }
  // Sorted first, then widened to the plot edges where an extension is on. HitTest uses the same
  // limits, so the extended parts can be picked too.
  m_nLeftX = std::min(x1, x2), m_nRightX = std::max(x1, x2);
  if (m_bIsLeftExtend) m_nLeftX = plot.left;
  if (m_bIsRightExtend) m_nRightX = plot.right;
  // With a high of 130 and a low of 100 the third is 10, which gives lines at 100, 110, 120 and
  // 130.
  const double third = (high - low) / 3;
  auto level = [&](double value, int& member) {
    member = PixelY(*this, value);
    pDC->MoveTo(m_nLeftX, member);
    pDC->LineTo(m_nRightX, member);
  };
  level(low, m_nLowY);
  level(high, m_nHighY);
  level(low + third, m_nLowerThirdY);
  level(high - third, m_nUpperThirdY);
  // The grips sit on the upper third line at each anchor's x; these points let HitTest recognise
  // them.
  m_ptStart = CPoint(x1, m_nUpperThirdY), m_ptEnd = CPoint(x2, m_nUpperThirdY);
  if (m_nDrawType == 0 && m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, c, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    auto value = [&](double v) { return CString(FormatDecimal(v, d).c_str()); };
    CString highText;
    highText.Format("%s(%s)", value(high).GetString(), TimeText(*this, e).GetString());
    pDC->TextOut(x2 + 4, m_nLowY + 4, value(low));
    pDC->TextOut(x1 + 4, m_nHighY + 4, TimeText(*this, s));
    pDC->TextOut(x2 + 4, m_nHighY + 4, highText);
    pDC->TextOut(x2 + 4, m_nLowerThirdY + 4, value(low + third));
    pDC->TextOut(x2 + 4, m_nUpperThirdY + 4, value(high - third));
  }
  DrawGrip(pDC, *this, x1, m_nUpperThirdY);
  DrawGrip(pDC, *this, x2, m_nUpperThirdY);
  return 1;
}

int CQNToolTriSection::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  const CRect plot = PlotRect(*this);
  // The level cache holds nothing in this state, so the two verticals are worked out again from
  // the anchors. There is no body to hit.
  if (m_bNoRange) {
    const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
    const int x1 = s < 0 ? INT_MIN : PixelX(*this, s), x2 = e < 0 ? INT_MIN : PixelX(*this, e);
    if (x1 != INT_MIN && HitTestSegment(x1, plot.top, x1, plot.bottom, 2, pt)) return C_TOOL_HIT_START;
    if (x2 != INT_MIN && HitTestSegment(x2, plot.top, x2, plot.bottom, 2, pt)) return C_TOOL_HIT_END;
    return 0;
  }
  if (IsPointNear(pt.x, pt.y, m_ptStart.x, m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  for (int y : {m_nUpperThirdY, m_nHighY, m_nLowerThirdY, m_nLowY})
    if (y != -1 && HitTestSegment(m_nLeftX, y, m_nRightX, y, 2, pt)) return C_TOOL_HIT_BODY;
  return 0;
}

BOOL CQNToolTriSection::IsValidSize() { return SpansSlotsOrValues(*this); }

// ---- time cycle ----

CQNToolTimeCycle::CQNToolTimeCycle(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61376).c_str();
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUsePointData = TRUE;
}

// Repeats a vertical line to both sides of the start anchor at the distance between the anchors,
// until the lines leave the chart.
BOOL CQNToolTimeCycle::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  m_vCycleLine.clear();
  const COLORREF c = LineColor(pDC, m_crOutline);
  // Without a time axis both slots stay -1, so the cycle is 0 and no line is repeated.
  int s = -1, e = -1;
  if (!HasNoTimeAxis(*this)) s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  m_bIsDrawn = TRUE;
  const int x0 = s == INT_MIN ? INT_MIN : PixelX(*this, s);
  if (x0 == INT_MIN || e == INT_MIN) return 0;
  ScopedDCState state(pDC);
  CPen pen, dotted;
  MakeToolPen(pen, *this, pDC, c);
  dotted.CreatePen(PS_DOT, m_nWidth, m_pMainProp->GetPrintColor(pDC, c));
  ScopedToolFont font(pDC, m_font);
  ScopedText text(pDC, c, true);
  const CRect plot = PlotRect(*this), chart = m_pchartBase->m_rectChart;
  const int middle = plot.top + plot.Height() / 2;
  const int top = chart.top;
  const int slots = SlotCount(*this);
  const bool labels = m_bIsShowPointData != 0;
  pDC->SelectObject(&dotted);
  VerticalAt(pDC, x0, plot);
  DrawGrip(pDC, *this, x0, middle);
  // A label centred on x in a row; its rectangle is kept for the back buffer.
  auto centred = [&](const CString& label, int x, int rowTop) {
    const CSize size = pDC->GetTextExtent(label);
    // The right edge is the left edge plus the full width, so an odd width loses no pixel: 15 wide
    // at x = 100 gives 93 to 108.
    return CRect(x - size.cx / 2, rowTop, x - size.cx / 2 + size.cx, rowTop + size.cy);
  };
  auto put = [&](const CString& label, CRect r) {
    pDC->DrawText(label, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    m_vBackRect.push_back(r);
  };
  const int rowHeight = pDC->GetTextExtent("0").cy;
  int lastTimeRight = x0;
  if (labels && s >= 0 && s < slots) {
    const CString t = TimeText(*this, s);
    const CRect r = centred(t, x0, top + rowHeight);
    put(t, r);
    lastTimeRight = r.right;
  }
  const int xe = PixelX(*this, e);
  if (xe != INT_MIN) DrawGrip(pDC, *this, xe, middle);
  const int cycle = std::abs(e - s);
  // Anchors in the same slot give a step of 0, with which the loops below would never advance.
  if (cycle < 1) return 0;
  pDC->SelectObject(&pen);
  int lastNumberRight = x0;
  // The number counts bars with the start as 1. Anchors at slots 10 and 15 give lines at 15, 20
  // and 25, numbered 6, 11 and 16.
  for (int i = s + cycle;; i += cycle) {
    const int x = PixelX(*this, i);
    if (x == INT_MIN || x > chart.right) break;
    // A start left of the view is no reason to stop, since later repeats may still come into it.
    if (x < chart.left) continue;
    VerticalAt(pDC, x, plot);
    m_vCycleLine.push_back(x);
    if (!labels) continue;
    CString number;
    number.Format("%d", i - s + 1);
    const CRect nr = centred(number, x, top);
    // A label is written only if it clears the last one written, and a skipped label does not move
    // the limit. After a right edge of 140, a label from 130 to 150 is dropped and one from 160 is
    // written.
    if (nr.left > lastNumberRight) put(number, nr), lastNumberRight = nr.right;
    // Lines may fall on slots outside the axis; they keep their number but have no time to show.
    if (i >= 0 && i < slots) {
      const CString t = TimeText(*this, i);
      const CRect tr = centred(t, x, top + rowHeight);
      if (tr.left > lastTimeRight) put(t, tr), lastTimeRight = tr.right;
    }
  }
  int lastNumberLeft = x0, lastTimeLeft = x0;
  // Mirrors the loop above towards the left. From slot 10 with a cycle of 5, slots 5 and 0 are
  // labelled -6 and -11; the minus sign comes from the format text.
  for (int i = s - cycle;; i -= cycle) {
    const int x = PixelX(*this, i);
    if (x == INT_MIN || x < chart.left) break;
    if (x > chart.right) continue;
    VerticalAt(pDC, x, plot);
    m_vCycleLine.push_back(x);
    if (!labels) continue;
    CString number;
    number.Format("-%d", s - i + 1);
    const CRect nr = centred(number, x, top);
    if (nr.right < lastNumberLeft) put(number, nr), lastNumberLeft = nr.left;
    if (i >= 0 && i < slots) {
      const CString t = TimeText(*this, i);
      const CRect tr = centred(t, x, top + rowHeight);
      if (tr.right < lastTimeLeft) put(t, tr), lastTimeLeft = tr.left;
    }
  }
  return 1;
}

int CQNToolTimeCycle::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || Visible(*this) == 0) return 0;
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  const int xs = s == INT_MIN ? INT_MIN : PixelX(*this, s), xe = e == INT_MIN ? INT_MIN : PixelX(*this, e);
  // Only x is compared because the lines span the plot's full height. The anchors go first: the
  // end anchor also lies on a repeated line and would otherwise count as body.
  if (xs != INT_MIN && std::abs(pt.x - xs) <= 2) return C_TOOL_HIT_START;
  if (xe != INT_MIN && std::abs(pt.x - xe) <= 2) return C_TOOL_HIT_END;
  for (int x : m_vCycleLine)
    if (std::abs(pt.x - x) <= 2) return C_TOOL_HIT_BODY;
  return 0;
}

BOOL CQNToolTimeCycle::IsValidSize() { return SpansSlotsOrValues(*this); }
