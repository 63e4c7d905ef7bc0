/*
 * Draws, hit-tests and, for two of them, checks alerts of the line tools: trend line, line
 * extension, horizontal and vertical lines, crosshair and freehand line. ReDraw turns the stored
 * anchors (time, indexes, value) into slots and then pixels, and keeps the pixels and label boxes
 * in the tool. The HitTest methods of the anchored tools and RestoreBackground read that kept
 * state, so they depend on an earlier ReDraw, which m_bIsDrawn records. The alert checks work on
 * slots and values instead. The freehand line stores a list of points and computes its pixels anew
 * for drawing and hit testing.
 */
#include "QNToolLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolAlert.h"
#include "QNToolUtil.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

using namespace qntool;

namespace {

constexpr double kNoValue = QN_NOVALUE;

// Time, tick index, right-hand offset and value together locate an anchor, so the four pairs must
// be swapped as one. The pixel points are not touched, so the callers set them after the swap.
void SwapAnchors(CQNToolBase& t) {
  std::swap(t.m_timetXStart, t.m_timetXEnd);
  std::swap(t.m_nTickIndexStart, t.m_nTickIndexEnd);
  std::swap(t.m_nBTRightIndexStart, t.m_nBTRightIndexEnd);
  std::swap(t.m_dYStart, t.m_dYEnd);
}

// Extends the segment (x1 <= x2) to the plot edges.
void Extend(CPoint& a, CPoint& b, const CRect& plot, BOOL left, BOOL right, bool pointLine) {
  if (a.x != b.x) {
    // Pixel y grows downwards, so m is the climb per pixel to the right. For a = (10, 50), b =
    // (20, 40) and plot.left 0, m is 1 and the left end moves to y = 50 + 10 * 1 = 60. It is
    // computed once, before either end is moved, so both extensions follow the original slope.
    const double m = static_cast<double>(a.y - b.y) / (b.x - a.x);
    if (left) {
      a.y = static_cast<int>(a.y + (a.x - plot.left) * m);
      a.x = plot.left;
    }
    if (right) {
      b.y = static_cast<int>(b.y + (b.x - plot.right) * m);
      b.x = plot.right;
    }
  } else if (pointLine) {
    // With equal x there is no slope. Such a segment is widened to a horizontal line if the caller
    // says the anchors have equal values; otherwise it stays vertical.
    if (left) a.x = plot.left;
    if (right) b.x = plot.right;
  }
}

// The drawn segment: the anchor with the smaller x first, the end anchor
// first on equal x.
void OrderSegment(const CPoint& start, const CPoint& end, CPoint& a, CPoint& b) {
  if (start.x < end.x) {
    a = start, b = end;
  } else {
    a = end, b = start;
  }
}

// The degree sign after an angle label.
void DrawDegree(CDC* dc, const CRect& label) {
  // A label 15 pixels high gives radius 3, with the centre 7 pixels right of the label and 3 below
  // its top.
  const int r = label.Height() / 5;
  DrawCircleOutline(dc, label.right + r + 4, label.top + r, r);
}

// A label rectangle 4 pixels above or below its anchor.
CRect LabelRect(CDC* dc, const CString& text, CPoint at, bool above) {
  // The size is measured with the font selected in the DC, so the tool font must be selected
  // before. For an anchor at y 100 and text 12 high, the box spans 84 to 96 above or 104 to 116
  // below.
  const CSize size = dc->GetTextExtent(text);
  if (above) return CRect(at.x + 4, at.y - size.cy - 4, at.x + 4 + size.cx, at.y - 4);
  return CRect(at.x + 4, at.y + 4, at.x + 4 + size.cx, at.y + 4 + size.cy);
}

// An end's label, its angle after it (" - " between them) where it has one,
// drawn above or below the end and kept in `rect`; the degree sign with
// `anglePen`, `pen` selected again after it.
void DrawEndLabel(CDC* dc, CString label, const CString& angle, CPoint at, bool above, CRect* rect, CPen& pen,
                  CPen& anglePen) {
  // An empty `angle` means this end shows none, so neither the separator nor the degree sign
  // appears.
  if (!angle.IsEmpty()) {
    if (!label.IsEmpty()) label += " - ";
    label += angle;
  }
  *rect = LabelRect(dc, label, at, above);
  dc->DrawText(label, rect, DT_SINGLELINE);
  if (!angle.IsEmpty()) {
    dc->SelectObject(&anglePen);
    DrawDegree(dc, *rect);
    dc->SelectObject(&pen);
  }
}

// Hit test of a two-anchor line: its grips, then the drawn segment.
int HitTestTwoPointLine(const CQNToolBase& tool, CPoint drawStart, CPoint drawEnd, CPoint pt) {
  if (!tool.m_bIsDrawn || !InPlot(tool, pt)) return 0;
  // The grips are tested before the segment because the anchors lie on it; the other way round a
  // click on an end would count as the body and the end could not be dragged alone.
  if (IsPointNear(pt.x, pt.y, tool.m_ptStart.x, tool.m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, tool.m_ptEnd.x, tool.m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  if (HitTestSegment(drawStart.x, drawStart.y, drawEnd.x, drawEnd.y, 2, pt)) return C_TOOL_HIT_BODY;
  return 0;
}

}  // namespace

// ---- trend line with alert ----

CQNToolLine::CQNToolLine() : CQNToolBase() { Setup(); }
CQNToolLine::CQNToolLine(int nToolType) : CQNToolBase(nToolType) { Setup(); }

// Shared by both constructors, so that a line made with or without a tool type starts with the
// same title and flags.
void CQNToolLine::Setup() {
  m_strTitle = LoadResString(61257).c_str();
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseLeftExtend = m_bIsUseRightExtend = m_bIsUseDegree = m_bIsUseAlert = TRUE;
  m_bIsShowDegree = FALSE;
}

// Returns 1 when the line was drawn and 0 when something it needs is missing. The base method runs
// first even for a nonzero nFlag, which then ends the drawing here.
BOOL CQNToolLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  m_rcStartLabel = m_rcEndLabel = CRect(0, 0, 0, 0);
  const bool noTime = HasNoTimeAxis(*this);
  CString startTime, endTime;
  int xs = INT_MIN, xe = INT_MIN;
  if (noTime) {
    // Without a time axis the two time fields hold plain x values, so they are converted to pixels
    // directly and no slot is looked up.
    xs = PixelXValue(*this, static_cast<double>(m_timetXStart));
    xe = PixelXValue(*this, static_cast<double>(m_timetXEnd));
  } else {
    int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
    const int count = m_pMainProp->GetDataCount();
    // Drawing may reorder the stored anchors so that the start is the earlier one: slots 8 and 3
    // become 3 and 8. This is done just for draw type 0 and when both slots lie inside the data.
    // The local slots are swapped too, or the pixels and time texts below would belong to the
    // wrong anchor.
    if (s >= 0 && s < count && e >= 0 && e < count && e < s && m_nDrawType == 0) {
      SwapAnchors(*this);
      std::swap(s, e);
    }
    xs = PixelX(*this, s), xe = PixelX(*this, e);
    startTime = TimeText(*this, s), endTime = TimeText(*this, e);
  }
  const int ys = PixelY(*this, m_dYStart), ye = PixelY(*this, m_dYEnd);
  m_ptStart = CPoint(xs, ys), m_ptEnd = CPoint(xe, ye);
  // INT_MIN marks a position that could not be converted. Leaving before m_bIsDrawn is set keeps
  // this method from marking an unplaced line as drawn.
  if (xs == INT_MIN || xe == INT_MIN || ys == INT_MIN || ye == INT_MIN) return 0;
  m_bIsDrawn = TRUE;

  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen, anglePen;
  MakeToolPen(pen, *this, pDC, c);
  anglePen.CreatePen(PS_SOLID, m_pMainProp->GetPrintScaledValue(1, pDC), m_pMainProp->GetPrintColor(pDC, c));
  // The pens are declared after `state` and so are destroyed before it. The previous pen must
  // therefore be selected again at the end of the method, while both pens still exist.
  CPen* previous = pDC->SelectObject(&pen);

  CPoint a, b;
  OrderSegment(m_ptStart, m_ptEnd, a, b);
  // The last argument lets a line whose anchors share a pixel column and a value still extend
  // sideways as a horizontal line.
  Extend(a, b, PlotRect(*this), m_bIsLeftExtend, m_bIsRightExtend, m_dYStart == m_dYEnd);
  // The extended ends are kept apart from the anchors: HitTest uses m_ptStart and m_ptEnd for the
  // grips and these two points for the body.
  m_ptDrawStart = a, m_ptDrawEnd = b;
  pDC->MoveTo(a.x, a.y);
  pDC->LineTo(b.x, b.y);

  if (m_bIsShowPointData || m_bIsShowDegree) {
    const int d = m_pchartBase->GetDisplayDecimal();
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, c, true);
    const double range = m_pchartBase->m_dMaxValue - m_pchartBase->m_dMinValue;
    struct End {
      CPoint px, other;
      double value, otherValue, xValue;
      CString time;
      CRect* rect;
    } ends[2] = {{m_ptStart, m_ptEnd, m_dYStart, m_dYEnd, static_cast<double>(m_timetXStart), startTime, &m_rcStartLabel},
                 {m_ptEnd, m_ptStart, m_dYEnd, m_dYStart, static_cast<double>(m_timetXEnd), endTime, &m_rcEndLabel}};
    for (End& end : ends) {
      CString angle;
      // The angle belongs to the left end, so at most one of the two labels carries it. The strict
      // comparison also keeps `run` above zero.
      if (m_bIsShowDegree && end.px.x < end.other.x) {
        // The rise is scaled from values to pixels without rounding. Values 100 and 110 in a range
        // of 50 on a height of 400 give 10 * 400 / 50 = 80 pixels; with a run of 80 the angle is
        // 45 degrees. If the range is zero, the rounded pixel positions are used. fabs drops the
        // direction, so rising and falling lines show the same figure.
        const double rise = range != 0 ? (end.otherValue - end.value) * m_pchartBase->m_rectChart.Height() / range
                                       : static_cast<double>(end.other.y - end.px.y);
        const double run = end.other.x - end.px.x;
        angle = FormatTruncated(std::fabs(std::atan(rise / run) / 3.14159 * 180), 2).c_str();
      }
      CString label;
      if (m_bIsShowPointData) {
        if (noTime) {
          label.Format("%s(%s)", FormatDecimal(end.value, d).c_str(), FormatDecimal(end.xValue, 0).c_str());
        } else {
          label = ValueTimeText(end.value, d, end.time);
        }
      }
      // Both labels go above their ends when the line falls to the right (y grows downwards) and
      // below them otherwise, which keeps the left label off the line.
      DrawEndLabel(pDC, label, angle, end.px, a.y < b.y, end.rect, pen, anglePen);
    }
  }
  DrawAlertMarkers(pDC, *this);
  DrawGrip(pDC, *this, m_ptStart.x, m_ptStart.y);
  DrawGrip(pDC, *this, m_ptEnd.x, m_ptEnd.y);
  pDC->SelectObject(previous);
  return 1;
}

// Passing the drawn ends rather than the anchors makes the extended parts clickable as well.
int CQNToolLine::HitTest(CPoint pt) { return HitTestTwoPointLine(*this, m_ptDrawStart, m_ptDrawEnd, pt); }

void CQNToolLine::RestoreBackground(CDC* pDC, CBitmap* pBack) {
  // ReDraw empties both boxes before it draws, so a label that is switched off leaves an empty
  // rectangle here.
  const CRect rects[] = {m_rcStartLabel, m_rcEndLabel};
  CopyFromBack(pDC, pBack, rects, 2);
}

// A line is rejected when both anchors share the same horizontal position and the same value. Two
// values in one slot still make a valid vertical segment.
BOOL CQNToolLine::IsValidSize() {
  if (HasNoTimeAxis(*this)) {
    if (m_timetXStart != m_timetXEnd) return TRUE;
  } else if (AnchorSlot(*this, kStart) != AnchorSlot(*this, kEnd)) {
    return TRUE;
  }
  return m_dYStart != m_dYEnd;
}

BOOL CQNToolLine::CorrectForMoveDrawPoint() { return TRUE; }

// Reads the line's value at a slot from the pixels of the last drawing, extensions included. For
// drawn ends (100, 200) and (200, 100) and x = 150, y is 200 - 100 * 50 / 100 = 150, which is then
// converted back to a value. The result is thus as coarse as one pixel. Positions outside the
// drawn ends and vertical lines give kNoValue.
double CQNToolLine::GetValueWithXPos(int nXIndex) {
  if (Visible(*this) == 0 || !m_pchartBase) return kNoValue;
  const int x = PixelX(*this, nXIndex);
  const CPoint a = m_ptDrawStart, b = m_ptDrawEnd;
  if (x == INT_MIN || x < a.x || x > b.x || a.x == b.x) return kNoValue;
  const int y = static_cast<int>(a.y + static_cast<double>(b.y - a.y) * (x - a.x) / (b.x - a.x));
  return m_pchartBase->GetValueWithYPos(y);
}

void CQNToolLine::CheckAlert(double, time_t tNow) {
  AlertTarget target;
  if (!BeginAlertCheck(*this, target)) return;
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  // Equal slots would make the slope below divide by zero.
  if (s < 0 || e < 0 || s == e) return;
  const int t = target.bar;
  // With right extension every bar from the start slot on is checked, otherwise just those from
  // start to end. Both tests expect the start in the earlier slot, the order ReDraw sets up.
  if (m_bIsRightExtend ? t < s : (t < s || t > e)) return;
  const double k = (m_dYEnd - m_dYStart) / (e - s);
  // The line's value at the checked bar and one bar before. From slot 10 at 100 to slot 20 at 120
  // the slope is 2, so bar 15 gives 110 now and 108 before. At the start slot, `before` lies on
  // the line's backward continuation.
  const double now = m_dYStart + (t - s) * k, before = m_dYStart + (t - 1 - s) * k;
  for (size_t i = target.firstLine; i < target.lines->size(); ++i) {
    double v = 0, p = 0;
    const int plot = (*target.lines)[i].Property().style;
    // A series line without values at this bar is passed over and the next one is still checked.
    if (plot == 0 || plot == 11 || !AlertValues((*target.lines)[i], t, v, p)) continue;
    RaiseAlertOnCross(*this, t, tNow, v, p, now, before);
  }
}

// ---- line extension ----

CQNToolLineExtension::CQNToolLineExtension(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61333).c_str();
  m_bIsRightExtend = TRUE;
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseLeftExtend = m_bIsUseDegree = TRUE;
  m_bIsUseRightExtend = m_bIsShowDegree = FALSE;
}

BOOL CQNToolLineExtension::ReDraw(CDC* pDC, int nFlag) {
  // nFlag goes to the base method alone; a nonzero value does not stop the drawing as it does for
  // the trend line.
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  m_rcStartLabel = m_rcEndLabel = CRect(0, 0, 0, 0);
  // Swapping comes before the slots are looked up, so `s` and `e` match the anchors afterwards. It
  // compares times, so anchors with equal times keep their order even if their slots differ; the
  // labels below therefore compare slots.
  if (m_nDrawType == 0 && m_timetXEnd < m_timetXStart) SwapAnchors(*this);
  if (HasNoTimeAxis(*this)) return 0;
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  if (s < 0 || e < 0) return 0;
  m_bIsDrawn = TRUE;
  const int xs = PixelX(*this, s), xe = PixelX(*this, e);
  const int ys = PixelY(*this, m_dYStart), ye = PixelY(*this, m_dYEnd);
  m_ptStart = CPoint(xs, ys), m_ptEnd = CPoint(xe, ye);
  if (xs == INT_MIN || xe == INT_MIN || ys == INT_MIN || ye == INT_MIN) return 0;

  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen, anglePen;
  pen.CreatePen(m_nStyle, m_pMainProp->GetPrintScaledValue(m_nWidth, pDC), m_pMainProp->GetPrintColor(pDC, c));
  anglePen.CreatePen(PS_SOLID, m_pMainProp->GetPrintScaledValue(1, pDC), m_pMainProp->GetPrintColor(pDC, c));
  CPen* previous = pDC->SelectObject(&pen);
  CPoint a, b;
  OrderSegment(m_ptStart, m_ptEnd, a, b);
  // Passing false leaves a segment with equal x vertical, even if both values are the same.
  Extend(a, b, PlotRect(*this), m_bIsLeftExtend, m_bIsRightExtend, false);
  m_ptDrawStart = a, m_ptDrawEnd = b;
  pDC->MoveTo(a.x, a.y);
  pDC->LineTo(b.x, b.y);

  if (m_bIsShowPointData || m_bIsShowDegree) {
    const int d = m_pchartBase->GetDisplayDecimal();
    ScopedToolFont font(pDC, m_font);
    const COLORREF oldColor = pDC->SetTextColor(c);
    CString angle;
    // Here the angle comes from the drawn pixel ends, not from values as in the trend line. Ends
    // (0, 100) and (100, 0) give 45.0. Equal x has to be handled apart, as it would divide by
    // zero.
    if (a.x == b.x)
      angle = "90.0";
    else
      angle.Format("%.1f", std::fabs(std::atan(static_cast<double>(b.y - a.y) / (b.x - a.x))) / 3.14159 * 180);
    const bool above = m_ptStart.y < m_ptEnd.y;
    // The `angle` member marks the end in the smaller slot, so the degree text appears at one end
    // at most.
    struct End {
      CPoint px;
      double value;
      int slot;
      bool angle;
      CRect* rect;
    } ends[2] = {{m_ptStart, m_dYStart, s, s < e, &m_rcStartLabel}, {m_ptEnd, m_dYEnd, e, e < s, &m_rcEndLabel}};
    for (End& end : ends) {
      CString label;
      if (m_bIsShowPointData)
        label.Format("%s(%s)", FormatDecimal(end.value, d).c_str(), TimeText(*this, end.slot).GetString());
      DrawEndLabel(pDC, label, m_bIsShowDegree && end.angle ? angle : CString(), end.px, above, end.rect, pen,
                   anglePen);
    }
    pDC->SetTextColor(oldColor);
  }
  DrawGrip(pDC, *this, m_ptStart.x, m_ptStart.y);
  DrawGrip(pDC, *this, m_ptEnd.x, m_ptEnd.y);
  pDC->SelectObject(previous);
  return 1;
}

int CQNToolLineExtension::HitTest(CPoint pt) { return HitTestTwoPointLine(*this, m_ptDrawStart, m_ptDrawEnd, pt); }

void CQNToolLineExtension::RestoreBackground(CDC* pDC, CBitmap* pBack) {
  const CRect rects[] = {m_rcStartLabel, m_rcEndLabel};
  CopyFromBack(pDC, pBack, rects, 2);
}

BOOL CQNToolLineExtension::IsValidSize() { return SpansSlotsOrValues(*this); }

// ---- horizontal line ----

CQNToolHorzLine::CQNToolHorzLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61256).c_str();
  m_bIsUseEndValue = m_bIsUsePointData = m_bIsUseAlert = TRUE;
}

BOOL CQNToolHorzLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0 || !Series(*this)) return 0;
  m_rcLabel = CRect(0, 0, 0, 0);
  const int y = PixelY(*this, m_dYEnd);
  // An unplaceable value leaves before m_bIsDrawn is set and before m_ptEnd.y is overwritten.
  if (y == INT_MIN) return 0;
  m_bIsDrawn = TRUE;
  // The y alone is stored, which is enough for HitTest because the line crosses the whole plot.
  m_ptEnd.y = y;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CPen* previous = pDC->SelectObject(&pen);
  const CRect plot = PlotRect(*this);
  // When the value lies outside the plot, nothing is painted, yet the tool counts as drawn and the
  // method returns 1.
  if (plot.top < y && y < plot.bottom) {
    pDC->MoveTo(plot.left, y);
    pDC->LineTo(plot.right, y);
    if (m_bIsShowPointData) {
      ScopedToolFont font(pDC, m_font);
      ScopedText text(pDC, c, true);
      const CString label = FormatDecimal(m_dYEnd, m_pchartBase->GetDisplayDecimal()).c_str();
      const CSize size = pDC->GetTextExtent(label);
      // The label is placed from the right edge: with plot.right 500 and a text 40 wide it spans x
      // 456 to 496.
      m_rcLabel = CRect(plot.right - size.cx - 4, y + 4, plot.right - 4, y + 4 + size.cy);
      pDC->DrawText(label, &m_rcLabel, DT_SINGLELINE);
    }
    DrawAlertMarkers(pDC, *this);
    DrawGrip(pDC, *this, plot.left + (plot.right - plot.left) / 2, y);
  }
  pDC->SelectObject(previous);
  return 1;
}

int CQNToolHorzLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  return std::abs(pt.y - m_ptEnd.y) <= 2 ? C_TOOL_HIT_BODY : 0;
}

void CQNToolHorzLine::RestoreBackground(CDC* pDC, CBitmap* pBack) { CopyFromBack(pDC, pBack, &m_rcLabel, 1); }

// Compares the series lines with one fixed value. The level is the same for this bar and the one
// before, so a crossing can come only from the movement of the series.
void CQNToolHorzLine::CheckAlert(double, time_t tNow) {
  AlertTarget target;
  if (!BeginAlertCheck(*this, target)) return;
  const int t = target.bar;
  const double level = m_dYEnd;
  for (size_t i = target.firstLine; i < target.lines->size(); ++i) {
    double v = 0, p = 0;
    const int plot = (*target.lines)[i].Property().style;
    if (plot == 0 || plot == 11) continue;
    // A line without a value here ends the whole check.
    if (!AlertValues((*target.lines)[i], t, v, p)) return;
    RaiseAlertOnCross(*this, t, tNow, v, p, level, level);
  }
}

// ---- vertical lines and crosshair ----

CQNToolVertLine::CQNToolVertLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61259).c_str();
  m_bIsApplyAllArea = TRUE;
}

BOOL CQNToolVertLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  const int e = AnchorSlot(*this, kEnd);
  if (e < 0) return 0;
  m_bIsDrawn = TRUE;
  const int x = PixelX(*this, e);
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CPen* previous = pDC->SelectObject(&pen);
  const CRect plot = PlotRect(*this);
  const int mid = plot.top + (plot.bottom - plot.top) / 2;
  // The comparison is strict, so a line exactly on a plot edge is not painted.
  if (plot.left < x && x < plot.right) {
    pDC->MoveTo(x, plot.top);
    pDC->LineTo(x, plot.bottom);
    if (m_nDrawType == 0 && m_bIsShowPointData) {
      ScopedToolFont font(pDC, m_font);
      const COLORREF old = pDC->SetTextColor(c);
      pDC->TextOut(x + 4, mid + 4, TimeText(*this, e));
      pDC->SetTextColor(old);
    }
    DrawGrip(pDC, *this, x, mid);
  }
  // The x is stored even if the line fell outside the plot, so HitTest does not go on using an
  // older position.
  m_ptEnd.x = x;
  pDC->SelectObject(previous);
  return 1;
}

int CQNToolVertLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  return std::abs(pt.x - m_ptEnd.x) <= 2 ? C_TOOL_HIT_BODY : 0;
}

// The area is ignored and x comes from the tool's own chart. CQNToolVertLine2 has its own version,
// which asks the given area.
int CQNToolVertLine::XInArea(CQNChartArea*) {
  const int e = AnchorSlot(*this, kEnd);
  return e < 0 ? INT_MIN : PixelX(*this, e);
}

int CQNToolVertLine2::XInArea(CQNChartArea* pArea) {
  if (HasNoTimeAxis(*this)) return PixelXValue(*this, static_cast<double>(m_timetXEnd));
  const int e = AnchorSlot(*this, kEnd);
  if (e < 0 || e >= m_pMainProp->GetDataCount()) return INT_MIN;
  const double x = pArea->GetXPosWithIndex(e, Visible(*this));
  // Converting a double outside the int range is undefined, so the range is tested before the
  // cast. NaN fails both comparisons and also ends as INT_MIN.
  return x > INT_MIN && x < INT_MAX ? static_cast<int>(x) : INT_MIN;
}

// Draws the line into the given area, without label or grip. m_ptEnd is left alone, because it
// belongs to the tool's own chart and is what HitTest reads.
void CQNToolVertLine::ReDrawInArea(CDC* pDC, CQNChartArea* pArea) {
  if (!pDC || !pArea || !m_pchartBase || !m_pMainProp || Visible(*this) == 0) return;
  const int x = XInArea(pArea);
  if (x == INT_MIN) return;
  m_bIsDrawn = TRUE;
  const CRect& plot = pArea->m_rcPlot;
  if (!(plot.left < x && x < plot.right)) return;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, LineColor(pDC, m_crOutline));
  CPen* previous = pDC->SelectObject(&pen);
  pDC->MoveTo(x, plot.top);
  pDC->LineTo(x, plot.bottom);
  pDC->SelectObject(previous);
}

BOOL CQNToolVertLine::HitTestInArea(CQNChartArea* pArea, CPoint pt) {
  if (!m_bIsDrawn || !pArea || !m_pMainProp) return FALSE;
  // The x is computed for this area again instead of read from m_ptEnd, which may hold the
  // position in another area. The y of the point plays no part.
  const int x = XInArea(pArea);
  return x != INT_MIN && std::abs(pt.x - x) <= 2;
}

CQNToolVertLine2::CQNToolVertLine2(int nToolType) : CQNToolVertLine(nToolType) {
  m_strTitle = LoadResString(61259).c_str();
  m_bIsUseEndTime = m_bIsUsePointData = TRUE;
}

BOOL CQNToolVertLine2::EndDrawPoint() { return TRUE; }

namespace {
// The x of the end anchor of a vertical line or crosshair and its label
// text (the x value on a chart without a time axis, else the time text).
int EndX(CQNToolBase& t, CString& label) {
  if (HasNoTimeAxis(t)) {
    label = FormatDecimal(static_cast<double>(t.m_timetXEnd), 0).c_str();
    return PixelXValue(t, static_cast<double>(t.m_timetXEnd));
  }
  const int e = AnchorSlot(t, kEnd);
  label = TimeText(t, e);
  // A missing slot is handed on as INT_MIN, on which both callers stop.
  return e == INT_MIN ? INT_MIN : PixelX(t, e);
}
}  // namespace

BOOL CQNToolVertLine2::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  CString label;
  const int x = EndX(*this, label);
  if (x == INT_MIN) return 0;
  m_bIsDrawn = TRUE;
  // Stored before the plot test, so that the hit position follows the line even when it is not
  // painted.
  m_ptEnd.x = x;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CPen* previous = pDC->SelectObject(&pen);
  const CRect plot = PlotRect(*this);
  const int mid = plot.top + (plot.bottom - plot.top) / 2;
  if (plot.left < x && x < plot.right) {
    pDC->MoveTo(x, plot.top);
    pDC->LineTo(x, plot.bottom);
    if (m_bIsShowPointData) {
      ScopedToolFont font(pDC, m_font);
      ScopedText text(pDC, c, true);
      const CSize size = pDC->GetTextExtent(label);
      CRect r(x + 4, mid + 4, x + 4 + size.cx, mid + 4 + size.cy);
      pDC->DrawText(label, &r, DT_SINGLELINE);
      m_vBackRect.push_back(r);
    }
    DrawGrip(pDC, *this, x, mid);
  }
  pDC->SelectObject(previous);
  return 1;
}

CQNToolCrossLine::CQNToolCrossLine(int nToolType) : CQNToolVertLine2(nToolType) {
  m_strTitle = LoadResString(61251).c_str();
  m_bIsUseEndValue = TRUE;
}

BOOL CQNToolCrossLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  m_rcLabel = CRect(0, 0, 0, 0);
  CString time;
  const int x = EndX(*this, time);
  const int y = PixelY(*this, m_dYEnd);
  // The crosshair needs both coordinates; if one cannot be placed, neither line is drawn.
  if (x == INT_MIN || y == INT_MIN) return 0;
  m_bIsDrawn = TRUE;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CPen* previous = pDC->SelectObject(&pen);
  const CRect plot = PlotRect(*this);
  pDC->MoveTo(plot.left, y);
  pDC->LineTo(plot.right, y);
  pDC->MoveTo(x, plot.top);
  pDC->LineTo(x, plot.bottom);
  m_ptEnd = CPoint(x, y);
  if (m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, c, true);
    // Without a time axis the label is just the x value; otherwise it joins the value and the
    // time.
    const CString label = HasNoTimeAxis(*this) ? time : ValueTimeText(m_dYEnd, m_pchartBase->GetDisplayDecimal(), time);
    const CSize size = pDC->GetTextExtent(label);
    m_rcLabel = CRect(x + 4, y + 4, x + 4 + size.cx, y + 4 + size.cy);
    pDC->DrawText(label, &m_rcLabel, DT_SINGLELINE);
  }
  DrawGrip(pDC, *this, x, y);
  pDC->SelectObject(previous);
  return 1;
}

int CQNToolCrossLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  // The crossing point lies on both lines, so it has to be tested before them to be reported as
  // the end anchor.
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  if (std::abs(pt.x - m_ptEnd.x) <= 2 || std::abs(pt.y - m_ptEnd.y) <= 2) return C_TOOL_HIT_BODY;
  return 0;
}

void CQNToolCrossLine::RestoreBackground(CDC* pDC, CBitmap* pBack) { CopyFromBack(pDC, pBack, &m_rcLabel, 1); }

// ---- freehand line ----

CQNToolFreehandLine::CQNToolFreehandLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61257).c_str();
}

namespace {
// A point record for a slot, kept at the distance of the right margin: the
// time of slot - b with offset b; left of the first slot the time of slot 0
// with the slot as offset.
bool PointAt(CQNToolBase& t, int slot, int b, double value, QNToolPoint& p) {
  const int n = SlotCount(t);
  if (n == 0) return false;
  // In each of the three cases below, `at` + `offset` equals `slot`, so the slot can be found
  // again. With 100 slots: slot 95 and b 10 give 85 and 10; slot 3 and b 10 give 0 and 3; slot 120
  // and b 5 would give 115, which is cut to 99 with offset 21.
  int at = slot - b, offset = b;
  if (at < 0) at = 0, offset = slot;
  if (at >= n) at = n - 1, offset = slot - at;
  p = {t.m_pMainProp->m_vtXAxisTime[static_cast<size_t>(at)], offset, t.m_pMainProp->GetSameTimeCount(at), value};
  return true;
}
}  // namespace

// Each call appends one point to the line. A position without a value or a chart without a series
// adds nothing.
void CQNToolFreehandLine::SetStartPoint(CPoint pt, double, BOOL) {
  if (!m_pchartBase || !m_pchartBase->m_pobjChartArea || !m_pMainProp) return;
  const int slot = m_pchartBase->m_pobjChartArea->GetXIndexWithPointForTool(pt.x, pt.y, FALSE);
  const double value = m_pchartBase->GetValueWithYPos(pt.y);
  CQNOhlcProp* series = Series(*this);
  if (!series || value == kNoValue) return;
  // The right margin counts the bars right of the data plus the extra slots, and is never
  // negative.
  const int b = std::max(0, series->m_pOHLCData->GetBarToRight() + m_pMainProp->m_nRightExtraDataCount);
  QNToolPoint p;
  if (!PointAt(*this, slot, b, value, p)) return;
  m_vLinePoint.push_back(p);
  // One period type serves the whole list and the latest point sets it; Pixels needs it to turn
  // the stored times back into slots.
  m_nStartPosPeriodType = CurrentPeriod(*this);
}

// Converts the stored points to pixels in their order. Points that cannot be placed are dropped,
// so the result may be shorter than m_vLinePoint and its indexes need not match. `values`, if
// given, replaces the stored values by index as far as it reaches; ReDraw and HitTest pass null.
std::vector<CPoint> CQNToolFreehandLine::Pixels(int periodType, const std::vector<QNToolPoint>* values) {
  std::vector<CPoint> pixels;
  for (size_t i = 0; i < m_vLinePoint.size(); ++i) {
    const QNToolPoint& p = m_vLinePoint[i];
    const int slot = Slot(*this, p.m_tTime, periodType, p.m_nTickIndex, p.m_nBTRightIndex);
    if (slot < 0) continue;
    const double value = values && i < values->size() ? (*values)[i].m_dValue : p.m_dValue;
    const int x = PixelX(*this, slot), y = PixelY(*this, value);
    if (x == INT_MIN || y == INT_MIN) continue;
    pixels.emplace_back(x, y);
  }
  return pixels;
}

BOOL CQNToolFreehandLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0 || m_vLinePoint.size() < 2) return 0;
  const std::vector<CPoint> pixels = Pixels(m_nStartPosPeriodType, nullptr);
  // A single remaining pixel point is accepted: no segment is drawn, and both grips land on that
  // point.
  if (pixels.empty()) return 0;
  m_bIsDrawn = TRUE;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, LineColor(pDC, m_crOutline));
  CPen* previous = pDC->SelectObject(&pen);
  pDC->MoveTo(pixels.front().x, pixels.front().y);
  for (size_t i = 1; i < pixels.size(); ++i) pDC->LineTo(pixels[i].x, pixels[i].y);
  DrawGrip(pDC, *this, pixels.front().x, pixels.front().y);
  DrawGrip(pDC, *this, pixels.back().x, pixels.back().y);
  pDC->SelectObject(previous);
  return 1;
}

// Reports the body or nothing, never an end, so the freehand line is moved as a whole.
int CQNToolFreehandLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || Visible(*this) == 0 || m_vLinePoint.size() < 2 || !InPlot(*this, pt)) return 0;
  const std::vector<CPoint> pixels = Pixels(m_nStartPosPeriodType, nullptr);
  for (size_t i = 1; i < pixels.size(); ++i)
    if (HitTestSegment(pixels[i - 1].x, pixels[i - 1].y, pixels[i].x, pixels[i].y, 2, pt)) return C_TOOL_HIT_BODY;
  return 0;
}

void CQNToolFreehandLine::SetMoveStartPoint(CPoint pt) {
  CQNToolBase::SetMoveStartPoint(pt);
  // MoveDrawPoint calculates from this copy, not from the points it has already moved, so rounding
  // to pixels and slots does not add up during a drag.
  m_vOldLinePoint = m_vLinePoint;
}

int CQNToolFreehandLine::MoveDrawPoint(CPoint pt) {
  if (m_nHitPart != C_TOOL_HIT_BODY || Visible(*this) == 0 || !Series(*this) || !m_pchartBase->m_pobjChartArea) return 0;
  // The shift is measured from where the drag began, which fits the copied points it is added to.
  const int dx = pt.x - m_ptMoveStart.x, dy = pt.y - m_ptMoveStart.y;
  const int last = LastRealSlot(*this);
  for (size_t i = 0; i < m_vLinePoint.size() && i < m_vOldLinePoint.size(); ++i) {
    const QNToolPoint& o = m_vOldLinePoint[i];
    const int slot = Slot(*this, o.m_tTime, m_nOldStartPosPeriodType, o.m_nTickIndex, o.m_nBTRightIndex);
    if (slot < 0) continue;
    const int px = PixelX(*this, slot), py = PixelY(*this, o.m_dValue);
    if (px == INT_MIN || py == INT_MIN) continue;
    const int x = px + dx, y = py + dy;
    const int n = m_pchartBase->m_pobjChartArea->GetXIndexWithPointForTool(x, 0, FALSE);
    // Slots past the last real one are kept as a distance from it: with last 99 and n 104, b is 5,
    // and PointAt stores the time of slot 99 with offset 5. Slots up to the last real one get
    // offset 0.
    const int b = std::max(0, n - last);
    QNToolPoint p;
    const double value = m_pchartBase->GetValueWithYPos(y);
    // A point that cannot be placed at its new position keeps the one from the previous call,
    // while the others move on.
    if (value == kNoValue || !PointAt(*this, n, b, value, p)) continue;
    m_vLinePoint[i] = p;
  }
  return 0;
}
