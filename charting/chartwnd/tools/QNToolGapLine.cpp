// The price change line: a bracket from the start bar to the level of the
// end point, an arrow to the end bar, the bar count and the price change.
#include <cstdlib>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolLine.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

constexpr double kNoValue = QN_NOVALUE;
const char* const kSection = "SECTION_TRENDLINE_GAPLINE";

// The fields start as kNoValue, so ValuesAt can return early and callers still see which values
// are missing.
struct BarValues {
  double high = kNoValue, low = kNoValue, close = kNoValue;
};

// An index outside the vector, negative ones included, gives kNoValue, so result lines shorter
// than the data need no check by the caller.
double At(const std::vector<double>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : kNoValue;
}

// High, low and close at a slot: the derived record's in the derived-chart
// mode, else lines 1, 2 and 3 of a price chart, or the last result line
// (when it is plotted) of an indicator.
BarValues ValuesAt(CQNToolBase& t, int slot) {
  BarValues b;
  if (t.m_pMainProp->m_bMainChartOnly) {
    b.high = t.m_pMainProp->GetDerivedHighAt(slot);
    b.low = t.m_pMainProp->GetDerivedLowAt(slot);
    b.close = slot < 0 ? kNoValue : t.m_pMainProp->GetPriceAt(slot);
    return b;
  }
  CQNOhlcProp* series = Series(t);
  QN2::Indicator* indicator = t.m_pchartBase->m_pIndicator;
  if (!series || !indicator) return b;
  const int d = series->GetDataIndex(slot);
  // The slot has no bar in this series, as can happen past the last bar, so the values stay
  // missing.
  if (d < 0) return b;
  std::vector<QN2::LineData>& lines = indicator->ResultLines();
  if (t.m_pchartBase->m_bPriceChart) {
    if (lines.size() < 4) return b;
    b.high = At(lines[1].ResultVector(), d);
    b.low = At(lines[2].ResultVector(), d);
    b.close = At(lines[3].ResultVector(), d);
  } else if (!lines.empty()) {
    const int plot = lines.back().Property().style;
    if (plot == 0 || plot == 11) return b;
    // An indicator has one value per bar, so high, low and close coincide and the bar acts as a
    // single point for the bracket.
    b.high = b.low = b.close = At(lines.back().ResultVector(), d);
  }
  return b;
}

// The arrow between the times follows forward, which the caller sets when the start slot is left
// of the end slot. A time that is missing leaves its side of the arrow blank, and with neither
// there is just the count and its unit.
CString CountText(int n, const CString& ts, const CString& te, bool forward) {
  const CString u = LoadResString(61336).c_str();
  CString s;
  const bool a = !ts.IsEmpty(), b = !te.IsEmpty();
  if (a && b)
    s.Format(forward ? " %d%s(%s --> %s)" : " %d%s(%s <-- %s)", n, u.GetString(), ts.GetString(), te.GetString());
  else if (a)
    s.Format(forward ? " %d%s(%s --> )" : " %d%s(%s <-- )", n, u.GetString(), ts.GetString());
  else if (b)
    s.Format(forward ? " %d%s(--> %s)" : " %d%s( <-- %s)", n, u.GetString(), te.GetString());
  else
    s.Format(" %d%s", n, u.GetString());
  return s;
}

}  // namespace

// Builds the signed difference with its percentage of the start close and reports the direction
// through rise. From 100 to 110 gives +10 and +10.00%; from 200 to 150 gives -50 and -25.00%.
CString CQNToolGapLine::ChangeText(double cs, double ce, int d, bool& rise) {
  CString change;
  // Equal closes count as a rise, so no change is shown with a plus sign.
  rise = !(cs > ce);
  // A start close of 0 has no percentage.
  if (!rise) {
    if (cs != 0)
      change.Format(" -%s(%.2f%%)", FormatDecimal(cs - ce, d).c_str(), (cs - ce) / cs * 100);
    else
      change.Format(" -%s", FormatDecimal(cs - ce, d).c_str());
  } else if (cs != 0) {
    change.Format(" +%s(+%.2f%%)", FormatDecimal(ce - cs, d).c_str(), (ce - cs) / cs * 100);
  } else {
    change.Format(" +%s", FormatDecimal(ce - cs, d).c_str());
  }
  return change;
}

CQNToolGapLine::CQNToolGapLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61335).c_str();
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
}

// Collects the bar values at both anchors, decides from which side the arrow meets the end bar,
// and then places the texts, the bracket and the arrow. The corners stay in m_ptGap for HitTest
// and the text rectangles for RestoreBackground.
BOOL CQNToolGapLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0 || !m_pchartBase->m_pIndicator || m_pchartBase->m_pIndicator->ResultLines().empty()) return 0;
  // Cleared before the anchors are checked, so a redraw that stops early leaves no old text or
  // rectangle behind.
  m_rcCountText = m_rcChangeText = CRect(0, 0, 0, 0);
  m_strCountText.Empty(), m_strChangeText.Empty();
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  m_bIsDrawn = TRUE;
  // An anchor without a slot has no bar to measure from.
  if (s < 0 || e < 0) return 0;
  const int xs = PixelX(*this, s), xe = PixelX(*this, e), ye = PixelY(*this, m_dYEnd);
  if (xs == INT_MIN || xe == INT_MIN || ye == INT_MIN) return 0;
  const CString ts = TimeText(*this, s), te = TimeText(*this, e);

  ScopedDCState state(pDC);
  const COLORREF c = LineColor(pDC, m_crOutline);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CBrush brush(c);
  pDC->SelectObject(&pen);
  pDC->SelectObject(&brush);
  pDC->SetBkMode(TRANSPARENT);
  ScopedToolFont font(pDC, m_font);

  const CString count = CountText(std::abs(s - e), ts, te, s < e);
  const BarValues start = ValuesAt(*this, s), end = ValuesAt(*this, e);
  CString change;
  bool rise = false;
  // Without both closes there is no change text, and rise stays false, which gives the count the
  // blue colour.
  if (start.close != kNoValue && end.close != kNoValue) {
    const CQNOhlcProp* series = Series(*this);
    change = ChangeText(start.close, end.close, series ? series->m_pOHLCData->GetSymbolInfo().decimals : 0, rise);
  }
  m_strCountText = count, m_strChangeText = change;
  pDC->SetTextColor(rise ? RGB(255, 0, 0) : RGB(0, 0, 255));

  // The start leg begins at the edge of the bar that faces the level. For a bar from 100 to 110, a
  // level of 120 starts it at 110 and a level of 95 at 100; a level of 105 lies inside the bar and
  // the leg has no length.
  int k = ye;
  if (start.high != kNoValue && start.low != kNoValue) {
    if (m_dYEnd >= start.high)
      k = PixelY(*this, start.high);
    else if (m_dYEnd <= start.low)
      k = PixelY(*this, start.low);
  }
  // j is the height of the arrow tip and q its direction: 1 comes down from above onto the high, 0
  // comes up from below, and 2 and 3 come in sideways from the right and left when the end bar has
  // no range.
  int j = ye, q = 0;
  if (end.high == kNoValue || end.low == kNoValue) {
    q = s <= e ? 3 : 2;
  } else if (m_dYEnd >= end.high) {
    j = PixelY(*this, end.high), q = 1;
  } else if (m_dYEnd <= end.low) {
    j = PixelY(*this, end.low), q = 0;
  } else {
    // The level crosses the end bar, so the arrow sits just at the level instead of at an edge of
    // the bar.
    j = ye - m_nWidth, q = 0;
  }
  // On a reversed scale a higher value lies lower on the screen, so up and down change places. A
  // sideways arrow, or one at a level inside the bar, stays as it is.
  if (IsReversed(*this) && end.high != kNoValue && end.low != kNoValue && (m_dYEnd >= end.high || m_dYEnd <= end.low))
    q = q == 1 ? 0 : 1;
  if (k == INT_MIN) k = ye;
  if (j == INT_MIN) j = ye;

  const CSize size = pDC->GetTextExtent(count);
  const int x0 = xs < xe ? xs : xe;
  // The texts go on the side of the level away from an upright arrow. With text 12 pixels high and
  // the level at 200, the count takes 183 to 195 and the change 168 to 180.
  if (q != 0) {
    m_rcCountText = CRect(x0, ye - 5 - size.cy, x0 + size.cx, ye - 5);
    m_rcChangeText = m_rcCountText;
    m_rcChangeText.OffsetRect(0, -(size.cy + 3));
  } else {
    m_rcCountText = CRect(x0, ye + 5, x0 + size.cx, ye + 5 + size.cy);
    m_rcChangeText = m_rcCountText;
    m_rcChangeText.OffsetRect(0, size.cy + 3);
  }
  pDC->DrawText(count, &m_rcCountText, DT_SINGLELINE | DT_VCENTER);
  if (!change.IsEmpty()) pDC->DrawText(change, &m_rcChangeText, DT_SINGLELINE | DT_VCENTER);

  const int w = m_nWidth;
  // The four points are in drawing order: the start bar, the corner on the start bar, the corner
  // near the end bar and the arrow tip. HitTest walks the three segments between them, so the
  // order matters.
  m_ptGap[0] = CPoint(xs, k);
  m_ptGap[1] = CPoint(xs, ye);
  m_ptGap[3] = CPoint(xe, j);
  pDC->MoveTo(m_ptGap[0].x, m_ptGap[0].y);
  pDC->LineTo(m_ptGap[1].x, m_ptGap[1].y);
  CRect arrow;
  int direction = q;
  switch (q) {
    case 1:
      m_ptGap[2] = CPoint(xe, ye);
      pDC->LineTo(xe, ye);
      // The shaft stops at the base of the arrowhead. With both anchors on one bar, neither shaft
      // nor head is drawn.
      if (s != e) pDC->LineTo(xe, j - w - 4);
      arrow = CRect(xe - w - 4, j - w - 4, xe + w + 4, j);
      direction = 1;
      break;
    case 0:
      m_ptGap[2] = CPoint(xe, ye);
      pDC->LineTo(xe, ye);
      if (s != e) pDC->LineTo(xe, j + w + 3);
      arrow = CRect(xe - w - 4, j, xe + w + 4, j + w + 4);
      direction = 0;
      break;
    case 2:
      // A sideways arrow needs room beside the bar, so the corner lies w + 8 pixels away, the
      // width of the arrow's rectangle.
      m_ptGap[2] = CPoint(xe + w + 8, ye);
      if (s != e) pDC->LineTo(m_ptGap[2].x, m_ptGap[2].y);
      arrow = CRect(xe, j - w - 4, xe + w + 8, j + w + 4);
      break;
    default:
      m_ptGap[2] = CPoint(xe - w - 8, ye);
      if (s != e) pDC->LineTo(m_ptGap[2].x, m_ptGap[2].y);
      arrow = CRect(xe - w - 8, j - w - 4, xe, j + w + 4);
      break;
  }
  if (s != e) DrawArrowMarker(pDC, arrow.left, arrow.top, arrow.right, arrow.bottom, direction);
  m_ptStart = CPoint(xs, ye);
  m_ptEnd = CPoint(xe, ye);
  DrawGrip(pDC, *this, xs, ye);
  if (s != e) DrawGrip(pDC, *this, xe, ye);
  return 1;
}

// The slots are checked again because ReDraw sets m_bIsDrawn before it finds out whether both
// anchors have one.
int CQNToolGapLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || Visible(*this) == 0) return 0;
  if (AnchorSlot(*this, kStart) < 0 || AnchorSlot(*this, kEnd) < 0) return 0;
  if (IsPointNear(pt.x, pt.y, m_ptGap[1].x, m_ptGap[1].y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  for (int i = 0; i < 3; ++i)
    if (HitTestSegment(m_ptGap[i].x, m_ptGap[i].y, m_ptGap[i + 1].x, m_ptGap[i + 1].y, 2, pt)) return C_TOOL_HIT_BODY;
  return 0;
}

// Puts back the area under the two texts. Empty rectangles stand for texts that were not drawn.
void CQNToolGapLine::RestoreBackground(CDC* pDC, CBitmap* pBack) {
  const CRect rects[] = {m_rcCountText, m_rcChangeText};
  CopyFromBack(pDC, pBack, rects, 2);
}

// Both anchors on one bar measure nothing, whatever the difference in height.
BOOL CQNToolGapLine::IsValidSize() { return AnchorSlot(*this, kStart) != AnchorSlot(*this, kEnd); }

// Works from the positions saved when the drag began plus the whole mouse offset, so repeated
// calls during one drag do not add up.
int CQNToolGapLine::MoveDrawPoint(CPoint pt) {
  if (!m_pchartBase || !m_pMainProp || Visible(*this) == 0 || m_nHitPart == 0) return 0;
  const int dx = pt.x - m_ptMoveStart.x, dy = pt.y - m_ptMoveStart.y;
  const int os = OldSlot(*this, kStart), oe = OldSlot(*this, kEnd);
  const int xs = os < 0 ? INT_MIN : PixelX(*this, os), xe = oe < 0 ? INT_MIN : PixelX(*this, oe);
  switch (m_nHitPart) {
    case C_TOOL_HIT_START: {
      // The level belongs to the end point. Dragging the start grip therefore moves the start
      // sideways at its own value, while the vertical part of the drag goes into the end point,
      // which keeps its old bar.
      if (xs == INT_MIN || xs + dx < 0) break;
      const int y = PixelY(*this, m_dYStart);
      if (y != INT_MIN) SetStartPoint(CPoint(xs + dx, y), FALSE);
      if (xe != INT_MIN) SetEndPoint(CPoint(xe, pt.y), FALSE);
      break;
    }
    case C_TOOL_HIT_END: {
      const int y = PixelY(*this, m_dOldYEnd);
      if (xe == INT_MIN || xe + dx < 0 || y == INT_MIN) break;
      SetEndPoint(CPoint(xe + dx, y + dy), FALSE);
      break;
    }
    case C_TOOL_HIT_BODY: {
      const int ys = PixelY(*this, m_dOldYStart), ye = PixelY(*this, m_dOldYEnd);
      if (xs != INT_MIN && ys != INT_MIN) SetStartPoint(CPoint(xs + dx, ys + dy), TRUE);
      if (xe != INT_MIN && ye != INT_MIN) SetEndPoint(CPoint(xe + dx, ye + dy), TRUE);
      break;
    }
    default: break;
  }
  return 0;
}

// The base saves first; the line's colour, style and width then go to this tool's own section,
// taken from the parameter map.
void CQNToolGapLine::SaveProperty() {
  CQNToolBase::SaveProperty();
  if (!m_pMainProp) return;
  for (const char* key : {"TRENDLINE_OUTLINECOLOR", "TRENDLINE_STYLE", "TRENDLINE_WIDTH"})
    WriteChartProfileString(kSection, key, m_pMainProp->m_mapParam[key]);
}

void CQNToolGapLine::InitProperty() {
  CQNToolBase::InitProperty();
  const std::string colour = GetChartProfileString(kSection, "TRENDLINE_OUTLINECOLOR");
  const std::string style = GetChartProfileString(kSection, "TRENDLINE_STYLE");
  const std::string width = GetChartProfileString(kSection, "TRENDLINE_WIDTH");
  // A setting missing from the section leaves the value that the base has just set.
  if (!colour.empty()) m_crOutline = static_cast<COLORREF>(std::atoi(colour.c_str()));
  if (!style.empty()) m_nStyle = std::atoi(style.c_str());
  if (!width.empty()) m_nWidth = std::atoi(width.c_str());
}
