// The Ichimoku tools: base line (interval points, base point, bar counts,
// equal-value spans and the count marks), numbered point markers, target
// prices and time zones.
#include "QNToolIchimoku.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Indicator.h"
#include "LineData.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolThreeClick.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

int Trunc(double v) { return static_cast<int>(v); }

// The base price series: the chart's first series record and its data.
const QN2::OHLCData* BaseData(const CQNToolBase& t) {
  // Record 0 is the main series, which may differ from the series this tool's chart shows. A
  // missing record gives null, and callers must test for it.
  const CQNOhlcProp* base = t.m_pMainProp ? t.m_pMainProp->GetOhlcProp(0) : nullptr;
  return base ? base->m_pOHLCData : nullptr;
}

// Index errors turn into QN_NOVALUE, so slots past the data can be passed in directly.
double At(const std::vector<double>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : QN_NOVALUE;
}

}  // namespace

// ---- base line ----

const int CQNToolIchimokuBaseLine::kMarkCounts[8] = {9, 17, 26, 33, 42, 129, 172, 200};

CQNToolIchimokuBaseLine::CQNToolIchimokuBaseLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61289).c_str();
  m_bIsUseStartTime = m_bIsUseMidTime = m_bIsUseEndTime = TRUE;
  m_bIsUseStartValue = m_bIsUseMidValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseLeftExtend = m_bIsUseAllExtend = TRUE;
}

CQNToolIchimokuBaseLine::~CQNToolIchimokuBaseLine() { m_mapDrawPoint.clear(); }

// The general hit test finds nothing here; the points are found through HitTestIntervalPoint,
// which returns a slot and not a hit code.
int CQNToolIchimokuBaseLine::HitTest(CPoint) { return 0; }

// Counts both end bars, so the label is the distance plus one: base 10 and k 18 give 9. Mode 0
// counts on both sides of the base, 1 after it, 3 before it, and 2 back from the latest bar. A
// result of 0 means no label.
int CQNToolIchimokuBaseLine::CountLabel(int mode, int k, int base, int latest) {
  int d = -1;
  switch (mode) {
    case 0: d = std::abs(k - base); break;
    case 1: d = k - base; break;
    case 2: d = latest - k; break;
    case 3: d = base - k; break;
    default: return 0;
  }
  if (mode != 2 && d == 0) d = -1;
  return d > 0 ? d + 1 : 0;
}

// Turns a click into an interval point keyed by its slot, so a second click on the same bar
// replaces the value. Clicks outside the chart's slots or values are ignored.
void CQNToolIchimokuBaseLine::AddPoint(CPoint pt) {
  if (!m_pchartBase || !m_pMainProp || !m_pchartBase->m_pobjChartArea) return;
  const int slot = m_pchartBase->m_pobjChartArea->GetXIndexWithPointForTool(pt.x, pt.y, FALSE);
  const double value = m_pchartBase->GetValueWithYPos(pt.y);
  if (slot < 0 || value == QN_NOVALUE) return;
  // The chosen line of the chart's indicator must have a value at the bar.
  CQNOhlcProp* series = Series(*this);
  QN2::Indicator* indicator = m_pchartBase->m_pIndicator;
  if (!series || !indicator || m_nValueIndex < 0) return;
  std::vector<QN2::LineData>& lines = indicator->ResultLines();
  if (m_nValueIndex >= static_cast<int>(lines.size())) return;
  const int i = series->GetDataIndex(slot);
  if (At(lines[static_cast<size_t>(m_nValueIndex)].ResultVector(), i) == QN_NOVALUE) return;
  char text[512];
  // The trip through text rounds the value to six decimals: 0.12345678 is stored as 0.123457.
  std::snprintf(text, sizeof text, "%f", value);
  m_mapInterval[slot] = std::atof(text);
  // SpanSlot passes this period on when it turns stored span times back into slots.
  m_nStartPosPeriodType = CurrentPeriod(*this);
}

// The selected base point stays, because the counts and marks are measured from it.
void CQNToolIchimokuBaseLine::DeletePoint(int nKey) {
  if (nKey != m_nSelectedInterval) m_mapInterval.erase(nKey);
}

// Returns the slot of the point under the mouse, or -1. The reach is 2 mm, which is 7 pixels at 96
// dots per inch. Both the scale and the positions come from the last ReDraw.
int CQNToolIchimokuBaseLine::HitTestIntervalPoint(CPoint pt) {
  const int t = Trunc(m_dPixelPerMMY * 2);
  for (const auto& [slot, p] : m_mapDrawPoint)
    if (IsPointNear(pt.x, pt.y, p.x, p.y, t)) return slot;
  return -1;
}

// Spans are stored as times with tick data, not as slots, so they have to be resolved before use.
// Callers take INT_MIN to mean that the time has no slot.
int CQNToolIchimokuBaseLine::SpanSlot(time_t t, int tick, int right) {
  return Slot(*this, t, m_nStartPosPeriodType, tick, right);
}

// The span counts both end bars, so slots 10 and 18 match a span of 9. The search ends at the
// first match, and later records with the same span keep their setting.
void CQNToolIchimokuBaseLine::SetIntervalValueBySpan(int nSpan, int nValue) {
  for (QNIntervalRecord& r : m_vIntervalRecord) {
    const int a = SpanSlot(r.m_tTimeA, r.m_nTickIndexA, r.m_nBTRightIndexA);
    const int b = SpanSlot(r.m_tTimeB, r.m_nTickIndexB, r.m_nBTRightIndexB);
    if (a == INT_MIN || b == INT_MIN) continue;
    if (std::abs(a - b) + 1 == nSpan) {
      r.m_bShow = nValue;
      return;
    }
  }
}

void CQNToolIchimokuBaseLine::SetIntervalValue(int nIndex, int nValue) {
  if (nIndex >= 0 && nIndex < static_cast<int>(m_vIntervalRecord.size()))
    m_vIntervalRecord[static_cast<size_t>(nIndex)].m_bShow = nValue;
}

// Records behind the removed one move down by one, so an index held by a caller no longer fits
// them.
void CQNToolIchimokuBaseLine::RemoveInterval(int nIndex) {
  if (nIndex >= 0 && nIndex < static_cast<int>(m_vIntervalRecord.size()))
    m_vIntervalRecord.erase(m_vIntervalRecord.begin() + nIndex);
}

// Snaps the points to highs and lows so that the polyline zigzags. Neighbours are compared by
// their highs: on a rise the earlier point takes its low and the later its high, otherwise the
// reverse. With highs 10, 12, 11 and lows 8, 9, 7 the values become 8, 12, 7.
void CQNToolIchimokuBaseLine::RecalcuIntervalPoints() {
  const QN2::OHLCData* data = BaseData(*this);
  if (!data || m_mapInterval.size() < 2) return;
  const std::vector<double>& H = data->PriceVec(2);
  const std::vector<double>& L = data->PriceVec(3);
  const int n = static_cast<int>(H.size());
  // A point past the end of the data has no bar, so its own value stands in for both the high and
  // the low.
  auto high = [&](const std::pair<const int, double>& p) { return p.first < n ? At(H, p.first) : p.second; };
  auto low = [&](const std::pair<const int, double>& p) { return p.first < n ? At(L, p.first) : p.second; };
  // Each middle point is visited twice, first as the later and then as the earlier of a pair. The
  // second visit decides its value.
  for (auto q = std::next(m_mapInterval.begin()); q != m_mapInterval.end(); ++q) {
    auto p = std::prev(q);
    if (high(*p) <= high(*q)) {
      p->second = low(*p);
      q->second = high(*q);
    } else {
      p->second = high(*p);
      q->second = low(*q);
    }
  }
}

// Draws the points first, then the spans, then the base line and the marks. The later parts need
// the positions and the scale found earlier, so the order matters.
BOOL CQNToolIchimokuBaseLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const int nv = Visible(*this);
  if (nv == 0) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  const COLORREF pc = m_pMainProp->GetPrintColor(pDC, c);
  ScopedDCState state(pDC);
  CPen linePen, circlePen, dotPen, markPen;
  linePen.CreatePen(m_nStyle, m_pMainProp->GetPrintLineWidth(m_nWidth, pDC, m_nStyle), pc);
  circlePen.CreatePen(PS_SOLID, m_pMainProp->GetPrintScaledValue(2, pDC), pc);
  dotPen.CreatePen(PS_DOT, 1, pc);
  markPen.CreatePen(PS_SOLID, m_pMainProp->GetPrintScaledValue(1, pDC), pc);
  ScopedToolFont font(pDC, m_font);
  CBrush brush;
  brush.CreateSolidBrush(c);
  pDC->SelectObject(&brush);
  pDC->SetTextColor(c);

  // First and last visible slot. They limit where the count to the latest bar and the projected
  // spans appear.
  const int f = m_pMainProp->m_nStartXIndex, l = f + nv - 1;
  // Sizes below are in millimetres, so that they look alike on screen and paper; an inch has 25.4
  // mm. HitTestIntervalPoint reuses the stored scale.
  m_dPixelPerMMX = pDC->GetDeviceCaps(LOGPIXELSX) / 25.4;
  m_dPixelPerMMY = pDC->GetDeviceCaps(LOGPIXELSY) / 25.4;
  const double mmX = m_dPixelPerMMX, mmY = m_dPixelPerMMY;
  // Refilled below with the points that have a pixel position, so a point that could not be placed
  // this time cannot be hit.
  m_mapDrawPoint.clear();
  const CQNOhlcProp* baseProp = m_pMainProp->GetOhlcProp(0);
  const QN2::OHLCData* data = baseProp ? baseProp->m_pOHLCData : nullptr;
  const int period = data ? data->GetPeriodType() : 7, interval = data ? data->GetInterval() : 1;
  // One past the slot of the latest real bar, because the empty bars at the right are taken off
  // the length. A length of 300 with 20 bars to the right gives 280, and the latest bar is slot
  // 279.
  const int r = data ? baseProp->GetLength() - data->GetBarToRight() : 0;
  const int decimals = data ? data->GetSymbolInfo().decimals : 0;
  const int base = m_nSelectedInterval;
  // Without a selected base point the tool shows bare circles and the spans, but no polyline,
  // counts or marks.
  const bool hasBase = base >= 0;

  // Interval points: circles, the polyline and the bar counts.
  const int radius = Trunc(mmY + 1);
  // Stays true until a point has been placed. Points without a position are skipped, and the
  // polyline then joins the ones around them.
  bool first = true;
  for (auto it = m_mapInterval.begin(); it != m_mapInterval.end(); ++it) {
    const int k = it->first;
    const double v = it->second;
    const int x = PixelX(*this, k), y = PixelY(*this, v);
    if (x == INT_MIN || y == INT_MIN) continue;
    pDC->SelectObject(&circlePen);
    if (k == base)
      FillCircle(pDC, x, y, radius);
    else
      DrawCircleOutline(pDC, x, y, radius);
    if (hasBase) {
      pDC->SelectObject(&linePen);
      if (first)
        pDC->MoveTo(x, y);
      else
        pDC->LineTo(x, y);
      const int count = CountLabel(m_nIntervalParam, k, base, r - 1);
      if (count > 0) {
        CString text;
        // With this option set the label is the bare count; otherwise the value follows in
        // brackets.
        if (m_pMainProp->Option(203))
          text.Format("%d", count);
        else
          text.Format("%d(%s)", count, FormatDecimal(v, decimals).c_str());
        const CSize size = pDC->GetTextExtent(text);
        // The label goes on the outer side of the zigzag: below a point that is lower than its
        // neighbour, else above. The neighbour is the previous point, or the next one for the
        // first point; a single point gets its label above.
        double neighbour = v;
        if (it == m_mapInterval.begin()) {
          if (std::next(it) != m_mapInterval.end()) neighbour = std::next(it)->second;
        } else {
          neighbour = std::prev(it)->second;
        }
        const int gap = Trunc(2 * mmY);
        CRect rc = v < neighbour ? CRect(x - size.cx, y + gap, x + size.cx, y + gap + size.cy)
                                 : CRect(x - size.cx, y - gap - size.cy, x + size.cx, y - gap);
        pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      first = false;
    }
    m_mapDrawPoint[k] = CPoint(x, y);
  }

  // Equal-value spans at their place and, switched on, from the base point.
  const int axis = static_cast<int>(m_pMainProp->m_vtXAxisTime.size());
  const int head = Trunc(2 * mmY);
  // Draws a level line with a head at both ends and the text centred on top. The ends may come in
  // either order, since the heads and the text rectangle sort out left and right themselves.
  auto span = [&](int xa, int xb, int y, const CString& text) {
    pDC->MoveTo(xa, y);
    pDC->LineTo(xb, y);
    FillArrowHead(pDC, xa, y, head, xa < xb);
    FillArrowHead(pDC, xb, y, head, xb < xa);
    const CSize size = pDC->GetTextExtent(text);
    CRect rc(std::min(xa, xb), y - size.cy, std::max(xa, xb), y);
    pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  for (const QNIntervalRecord& rec : m_vIntervalRecord) {
    const int a = SpanSlot(rec.m_tTimeA, rec.m_nTickIndexA, rec.m_nBTRightIndexA);
    const int b = SpanSlot(rec.m_tTimeB, rec.m_nTickIndexB, rec.m_nBTRightIndexB);
    // A span is drawn when both of its ends have a slot; otherwise its length in bars is unknown.
    if (a < 0 || b < 0) continue;
    const int n = std::abs(a - b);
    CString text;
    text.Format("%d", n + 1);
    const int xa = PixelX(*this, a), xb = PixelX(*this, b), y = PixelY(*this, rec.m_dValueA);
    if (xa == INT_MIN || xb == INT_MIN || y == INT_MIN) continue;
    pDC->SelectObject(&linePen);
    span(xa, xb, y, text);
    // Repeats the span forward from the base point at the same height. With base 100 and a
    // distance of 25 it ends at slot 125 and is labelled 26. The end must lie on the time axis,
    // because its time is printed there.
    if (rec.m_bShow && hasBase && base < l && base + n >= 0 && base + n < axis) {
      pDC->SelectObject(&dotPen);
      const int xs = PixelX(*this, base), xe = PixelX(*this, base + n);
      if (xs == INT_MIN || xe == INT_MIN) continue;
      span(xs, xe, y, text);
      const CString end = m_pMainProp->GetXAxisTimeText(base + n, period, interval).c_str();
      const CSize size = pDC->GetTextExtent(end);
      CRect rc(xe, y - size.cy / 2, xe + size.cx, y + size.cy / 2);
      pDC->DrawText(end, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }

  // The base line, the count to the latest bar and the count marks.
  if (hasBase && data) {
    const std::vector<double>& H = data->PriceVec(2);
    // The base point is found here if the loop above placed it, so this has to come after that
    // loop.
    const auto at = m_mapDrawPoint.find(base);
    if (at != m_mapDrawPoint.end()) {
      pDC->SelectObject(&dotPen);
      pDC->MoveTo(at->second.x, at->second.y);
      pDC->LineTo(at->second.x, PlotRect(*this).bottom);
    }
    const int latest = r - 1;
    if (latest >= f && latest <= l && latest != base && At(H, latest) != QN_NOVALUE) {
      CString text;
      // r is one past the latest bar, so the difference already counts both ends: base 271 and r
      // 280 give 9 bars, 271 to 279.
      text.Format("%d", std::abs(base - r));
      const CSize size = pDC->GetTextExtent(text);
      const int x = PixelX(*this, latest), y = PixelY(*this, At(H, latest));
      const int gap = Trunc(2 * mmY);
      CRect rc(x - size.cx, y - gap - size.cy, x + size.cx, y - gap);
      pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    pDC->SelectObject(&markPen);
    const int length = baseProp->GetLength();
    // Draws the symbol of one count just above the high of its bar. Slots outside the series and
    // bars without a high are passed over, so callers need not check the range.
    auto mark = [&](int slot, int count) {
      if (slot < 0 || slot >= length || At(H, slot) == QN_NOVALUE) return;
      const int x = PixelX(*this, slot);
      const int y = PixelY(*this, At(H, slot));
      if (x == INT_MIN || y == INT_MIN) return;
      const int yt = Trunc(y - mmY);
      CRect box(Trunc(x - 1.5 * mmX), Trunc(yt - 3 * mmY), Trunc(x + 1.5 * mmX), yt);
      const POINT centre{x, Trunc(yt - 2 * mmX)};
      switch (count) {
        case 9: {
          const CRect cross(Trunc(x - 1.2 * mmX), Trunc(yt - 2.4 * mmY), Trunc(x + 1.2 * mmX), yt);
          DrawRectDiagonals(pDC, cross);
          break;
        }
        case 17: DrawTriangleOutline(pDC, box.left, box.top, box.right, box.bottom, TRUE); break;
        case 26: DrawCircleOutline(pDC, centre.x, centre.y, Trunc(2 * mmX)); break;
        case 33: DrawCircleCross(pDC, centre, 2 * mmX); break;
        case 42: DrawCircleTriangle(pDC, centre, 2 * mmX); break;
        case 129: DrawDoubleRect(pDC, box, 3); break;
        case 172: DrawRectTriangle(pDC, box, 3); break;
        // Of the values in kMarkCounts, 200 is the one without a case of its own. A new count
        // would get this symbol too until it has a case.
        default: DrawDoubleRectCross(pDC, box, 3); break;
      }
    };
    // The counts include the bar they start from, hence the distance of count - 1. For 9 and base
    // 100 the marks fall on slots 108 and 92; in mode 2 with r 280 the mark falls on 271, nine
    // bars up to 279.
    for (int count : kMarkCounts) {
      const int d = count - 1;
      if (m_nIntervalParam == 0 || m_nIntervalParam == 1) mark(base + d, count);
      if (m_nIntervalParam == 0 || m_nIntervalParam == 3) mark(base - d, count);
      if (m_nIntervalParam == 2) mark(r - count, count);
    }
  }
  return 1;
}

// ---- numbered point markers ----

CQNToolNumberedPoints::CQNToolNumberedPoints(int nToolType) : CQNToolBase(nToolType) {}

// Has no geometry of its own: DrawClicks draws the clicked points with the pen and font selected
// here.
BOOL CQNToolNumberedPoints::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  pen.CreatePen(m_nStyle, m_pMainProp->GetPrintLineWidth(m_nWidth, pDC, m_nStyle), m_pMainProp->GetPrintColor(pDC, c));
  pDC->SelectObject(&pen);
  ScopedToolFont font(pDC, m_font);
  DrawClicks(*this, pDC, c, 4);
  return 1;
}

// ---- target prices ----

CQNToolTargetPrice::CQNToolTargetPrice(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61290).c_str();
  m_nAlliotWaveType = 1;
  m_nAlliot5UpType = 0;
  // Distance in slots from the last anchor to the bar of the targets. Dragging a target point
  // changes it.
  m_nToolParam = 9;
  m_bIsUseStartTime = m_bIsUseMidTime = m_bIsUseEndTime = m_bIsUsePointData = TRUE;
  m_bIsUseStartValue = m_bIsUseMidValue = m_bIsUseEndValue = FALSE;
}

// Projects three prices from a move and its pullback. For 100, 120 and 105, v is 240 - 105 = 135,
// n is 105 + 120 - 100 = 125 and e is 240 - 100 = 140. In a falling pattern the same sums point
// downwards.
void CQNToolTargetPrice::Targets(double val1, double val2, double val3, double& v, double& n, double& e) {
  v = 2 * val2 - val3;
  n = val3 + val2 - val1;
  e = 2 * val2 - val1;
}

BOOL CQNToolTargetPrice::CompleteDrawPoints() { return CompleteThreeClicks(*this); }

// Sorts the anchors by bar, snaps them to bar highs and lows, and then works out the targets. The
// sorting and the snapping change the tool's stored anchors, not just the picture, so the order of
// the steps matters.
BOOL CQNToolTargetPrice::ReDraw(CDC* pDC, int nFlag) {
  // Reset first, so a redraw that stops early leaves nothing for HitTest to find.
  m_bIsDrawn = FALSE;
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const int nv = Visible(*this);
  if (nv == 0) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  pen.CreatePen(m_nStyle, m_pMainProp->GetPrintLineWidth(m_nWidth, pDC, m_nStyle), m_pMainProp->GetPrintColor(pDC, c));
  pDC->SelectObject(&pen);
  // While the tool is being placed there may be fewer than three anchors, so just the clicks are
  // shown.
  if (m_nDrawType == C_TOOL_DRAW_CREATE) {
    DrawClicks(*this, pDC, c);
    m_bIsDrawn = TRUE;
    return 1;
  }

  // The anchors in slot order; only their x parts change places.
  int slot[3] = {AnchorSlot(*this, kStart), AnchorSlot(*this, kMid), AnchorSlot(*this, kEnd)};
  const int ids[3] = {kStart, kMid, kEnd};
  // The stored time parts are swapped along with the slots, so the anchors remain sorted after the
  // redraw.
  auto swapX = [&](int i, int j) {
    AnchorRef a = Anchor(*this, ids[i]), b = Anchor(*this, ids[j]);
    std::swap(a.time, b.time);
    std::swap(a.tick, b.tick);
    std::swap(a.right, b.right);
    std::swap(slot[i], slot[j]);
  };
  // Three comparisons are enough to sort three slots: 30, 10, 20 becomes 10, 30, 20 and then 10,
  // 20, 30.
  if (slot[1] < slot[0]) swapX(0, 1);
  if (slot[2] < slot[1]) swapX(1, 2);
  if (slot[1] < slot[0]) swapX(0, 1);
  for (int i = 0; i < 3; ++i) slot[i] = AnchorSlot(*this, ids[i]);
  const int s = slot[0], m = slot[1], e = slot[2];

  // The anchors snap to the lows and highs of their bars.
  if (const QN2::OHLCData* data = BaseData(*this)) {
    const std::vector<double>& H = data->PriceVec(2);
    const std::vector<double>& L = data->PriceVec(3);
    const int n = static_cast<int>(std::min(H.size(), L.size()));
    auto in = [&](int k) { return k >= 0 && k < n && L[static_cast<size_t>(k)] != QN_NOVALUE; };
    // With a bar missing for one of the anchors, none of them snaps and the placed values stay.
    if (in(s) && in(m) && in(e)) {
      // A higher low in the middle bar means a rise: the start takes its low and the middle its
      // high. A start low of 100 against a middle low of 115 with a high of 120 gives 100 and 120.
      // Otherwise the start takes its high and the middle its low.
      if (L[s] < L[m]) {
        m_dYStart = L[s];
        m_dYMid = H[m];
      } else {
        m_dYStart = H[s];
        m_dYMid = L[m];
      }
      // The end takes its low when that lies under the low of the middle bar, else its high.
      m_dYEnd = L[e] < L[m] ? L[e] : H[e];
    }
  }
  const double values[3] = {m_dYStart, m_dYMid, m_dYEnd};
  for (int i = 0; i < 3; ++i) {
    const int x = slot[i] == INT_MIN ? INT_MIN : PixelX(*this, slot[i]);
    // Entries 0 to 2 hold the anchors and 3 to 5 the targets in the order V, N, E. HitTest relies
    // on this order.
    m_ptPoint[i] = CPoint(x, PixelY(*this, values[i]));
    if (m_ptPoint[i].x == INT_MIN || m_ptPoint[i].y == INT_MIN) return 0;
  }
  double target[3];
  Targets(m_dYStart, m_dYMid, m_dYEnd, target[0], target[1], target[2]);
  const int t = e + m_nToolParam;
  const CPoint p1 = m_ptPoint[0], p2 = m_ptPoint[1], p3 = m_ptPoint[2];
  // Used when the target bar lies past the data and has no slot: each target gets its own x from
  // the widths of the pattern. With points at 100, 200 and 260 these are 380, 360 and 420.
  const int beyond[3] = {p3.x + 2 * (p3.x - p2.x), p3.x + (p2.x - p1.x), p3.x + (p3.x - p1.x)};
  const int tx = t < m_pMainProp->GetDataCount() ? PixelX(*this, t) : INT_MIN;
  for (int i = 0; i < 3; ++i) {
    m_ptPoint[3 + i] = CPoint(t < m_pMainProp->GetDataCount() ? tx : beyond[i], PixelY(*this, target[i]));
    if (m_ptPoint[3 + i].x == INT_MIN || m_ptPoint[3 + i].y == INT_MIN) return 0;
  }
  pDC->MoveTo(p1.x, p1.y);
  pDC->LineTo(p2.x, p2.y);
  pDC->LineTo(p3.x, p3.y);
  for (int i = 3; i < 6; ++i) {
    pDC->MoveTo(p3.x, p3.y);
    pDC->LineTo(m_ptPoint[i].x, m_ptPoint[i].y);
  }

  if (m_nDrawType == C_TOOL_DRAW_NORMAL && m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    const COLORREF old = pDC->SetTextColor(c);
    const int d = m_pchartBase->GetDisplayDecimal();
    // A target past the time axis has no time to print, so its brackets stay empty.
    const CString time = t >= 0 && t < static_cast<int>(m_pMainProp->m_vtXAxisTime.size()) ? TimeText(*this, t) : CString();
    for (int i = 0; i < 3; ++i) {
      CString text;
      text.Format("%s(%s)", FormatDecimal(values[i], d).c_str(), TimeText(*this, slot[i]).GetString());
      pDC->TextOut(m_ptPoint[i].x + 4, m_ptPoint[i].y + 4, text);
    }
    const char* prefix[3] = {"V:", "N:", "E:"};
    for (int i = 0; i < 3; ++i) {
      CString text;
      text.Format("%s%s(%s)", prefix[i], FormatDecimal(target[i], d).c_str(), time.GetString());
      pDC->TextOut(m_ptPoint[3 + i].x + 4, m_ptPoint[3 + i].y + 4, text);
    }
    pDC->SetTextColor(old);
  }
  for (const CPoint& p : m_ptPoint) DrawGrip(pDC, *this, p.x, p.y);
  m_bIsDrawn = TRUE;
  return 1;
}

int CQNToolTargetPrice::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  // MoveDrawPoint switches on the same codes: 1 to 3 for the anchors and 5 to 7 for the targets.
  // The two must stay in step.
  const int codes[6] = {1, 2, 3, 5, 6, 7};
  for (int i = 0; i < 6; ++i)
    if (IsPointNear(pt.x, pt.y, m_ptPoint[i].x, m_ptPoint[i].y, 2)) return codes[i];
  const CPoint* p = m_ptPoint;
  // The rectangles serve as pairs of points: the two legs of the pattern, then a line from the
  // last anchor to each target.
  const std::vector<CRect> lines = {{p[0].x, p[0].y, p[1].x, p[1].y}, {p[1].x, p[1].y, p[2].x, p[2].y},
                                    {p[2].x, p[2].y, p[3].x, p[3].y}, {p[2].x, p[2].y, p[4].x, p[4].y},
                                    {p[2].x, p[2].y, p[5].x, p[5].y}};
  return HitsSegment(lines, pt) ? C_TOOL_HIT_BODY : 0;
}

int CQNToolTargetPrice::MoveDrawPoint(CPoint pt) {
  if (!m_pchartBase || !m_pMainProp || Visible(*this) == 0 || m_nHitPart == 0) return 0;
  const int dx = pt.x - m_ptMoveStart.x, dy = pt.y - m_ptMoveStart.y;
  // Moves one anchor by the full mouse offset from where it was when the drag began. A position
  // that cannot be worked out, or one left of pixel 0, leaves the anchor alone.
  auto grip = [&](int which, void (CQNToolBase::*set)(CPoint, BOOL)) {
    const int old = OldSlot(*this, which);
    const int px = old == INT_MIN ? INT_MIN : PixelX(*this, old);
    const int oy = PixelY(*this, Old(*this, which).value);
    if (px == INT_MIN || oy == INT_MIN || px + dx < 0) return;
    (this->*set)(CPoint(px + dx, oy + dy), FALSE);
  };
  switch (m_nHitPart) {
    case 1: grip(kStart, &CQNToolBase::SetStartPoint); break;
    case 2: grip(kMid, &CQNToolBase::SetMidPoint); break;
    case 3: grip(kEnd, &CQNToolBase::SetEndPoint); break;
    // Dragging any target sets the common distance in bars; the heights follow from the anchors
    // and ignore the mouse. With the last anchor at slot 50 and the mouse at slot 62 the distance
    // becomes 12, and 12 as well at slot 38.
    case 5: case 6: case 7: {
      CQNChartArea* area = m_pchartBase->m_pobjChartArea;
      const int slot = area ? area->GetXIndexWithPointForTool(pt.x, pt.y, TRUE) : -1;
      if (slot < 0) break;
      const int e = Slot(*this, m_timetXEnd, m_nOldEndPosPeriodType, m_nTickIndexEnd, m_nBTRightIndexEnd);
      if (e != INT_MIN) m_nToolParam = std::abs(slot - e);
      break;
    }
    case C_TOOL_HIT_BODY: MoveBody(*this, pt, {{kStart, TRUE}, {kMid, TRUE}, {kEnd, TRUE}}); break;
    default: break;
  }
  return 0;
}

BOOL CQNToolTargetPrice::ShowProperty() {
  // Confirmed settings are not saved as the kind's default.
  if (!AskPropertyWindow("0")) return FALSE;
  // Runs once the window is confirmed, so a cancelled window leaves the tool as it was.
  LoadPropertyFromParam();
  return TRUE;
}

// ---- time zones ----

CQNToolIchimokuTimeZone::CQNToolIchimokuTimeZone(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61291).c_str();
  m_bIsUseEndTime = m_bIsUsePointData = TRUE;
  // Distances from the anchor bar, one less than the number shown, because the count includes the
  // anchor: 8 is labelled 9. Entry 0 is the anchor itself, and ReDraw relies on the rising order.
  m_vnIntervalPoint = {0, 8, 16, 25, 32, 41, 64, 75, 128, 171, 199};
}

CQNToolIchimokuTimeZone::~CQNToolIchimokuTimeZone() {
  m_vnIntervalPoint.clear();
  m_vnZoneLine.clear();
}

// Draws the zones outwards from the anchor on both sides and keeps their x positions for HitTest.
BOOL CQNToolIchimokuTimeZone::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  const int s0 = HasNoTimeAxis(*this) ? -1 : AnchorSlot(*this, kEnd);
  // Without a time axis or a slot for the anchor there is nothing to count from.
  if (s0 < 0) return 0;
  m_bIsDrawn = TRUE;
  ScopedDCState state(pDC);
  CPen zonePen, anchorPen;
  zonePen.CreatePen(m_nStyle, m_pMainProp->GetPrintLineWidth(m_nWidth, pDC, m_nStyle), m_pMainProp->GetPrintColor(pDC, c));
  anchorPen.CreatePen(PS_DOT, 1, m_pMainProp->GetPrintColor(pDC, c));
  pDC->SetTextColor(c);
  ScopedToolFont font(pDC, m_font);
  const CRect plot = PlotRect(*this);
  const int T = m_pchartBase->m_rectChart.top;
  const int axis = static_cast<int>(m_pMainProp->m_vtXAxisTime.size());
  const bool labels = m_nDrawType == C_TOOL_DRAW_NORMAL && m_bIsShowPointData;
  m_vnZoneLine.clear();
  // Starting values for the last label on each side: far left for the zones ahead and far right
  // for those behind, so that the first label finds room.
  CRect forward(0, 0, 0, 0), backward(INT_MAX, INT_MAX, INT_MAX, INT_MAX);

  // One zone: the line, its grip and its labels; the tracker keeps labels
  // of one side from overlapping.
  auto zone = [&](int n, int k, bool line, bool ahead) {
    const int x = PixelX(*this, n);
    // Zones outside the plot are not recorded either, so HitTest cannot find a line that was not
    // drawn.
    if (x == INT_MIN || x < plot.left || x > plot.right) return;
    if (line) {
      pDC->MoveTo(x, plot.top);
      pDC->LineTo(x, plot.bottom);
      DrawGrip(pDC, *this, x, plot.top + (plot.bottom - plot.top) / 2);
    }
    // The anchor, at distance 0, gets no label.
    if (labels && k > 0) {
      CString count;
      count.Format("%d", k + 1);
      CSize size = pDC->GetTextExtent(count);
      CRect rc(x - size.cx / 2, T, x - size.cx / 2 + size.cx, T + size.cy);
      if (ahead ? forward.right < rc.left : backward.left > rc.right)
        pDC->DrawText(count, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      // A zone past the time axis still has its line and count, but there is no time to show.
      if (n >= 0 && n < axis) {
        const CString date = TimeText(*this, n);
        size = pDC->GetTextExtent(date);
        CRect dr(x - size.cx / 2, T + size.cy, x - size.cx / 2 + size.cx, T + 2 * size.cy);
        // A drawn date moves the tracker, and later labels on that side must start beyond it:
        // after a date ending at 240, the next one ahead has to begin at 241 or later.
        if (ahead ? forward.right < dr.left : backward.left > dr.right) {
          pDC->DrawText(date, &dr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
          (ahead ? forward : backward) = dr;
        }
      }
    }
    m_vnZoneLine.push_back(x);
  };
  for (size_t i = 0; i < m_vnIntervalPoint.size(); ++i) {
    const int k = m_vnIntervalPoint[i];
    // The anchor line is dotted to set it apart from the zones.
    pDC->SelectObject(i == 0 ? &anchorPen : &zonePen);
    zone(s0 + k, k, true, true);
    // At distance 0 both calls reach the same slot, so the line is turned off here to avoid
    // drawing the anchor twice.
    zone(s0 - k, k, k > 0, false);
  }
  return 1;
}

// Just the x position counts, since the lines span the full height of the plot; 2 pixels to either
// side still hit. There are no separate grip codes, so a hit stands for the whole tool.
int CQNToolIchimokuTimeZone::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || AnchorSlot(*this, kEnd) < 0) return 0;
  for (int x : m_vnZoneLine)
    if (pt.x >= x - 2 && pt.x <= x + 2) return C_TOOL_HIT_BODY;
  return 0;
}
