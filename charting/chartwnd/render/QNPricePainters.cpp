// The painters of the time-based price styles: candles, open-close
// candles, OHLC/HLC/HL bars, the close line, close dots, the flow chart and
// the histogram. Each walks the visible bars once and records what the hit
// tests need (body rectangles, bar segments, the flow region).
#include <algorithm>
#include <memory>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

using qnpaint::Frame;
using qnpaint::MakeFrame;
using qnpaint::StartRects;
using qnpaint::Tools;

// The body of a candle: a gradient, a rectangle with outline and fill, or a
// line when the bar has no half width.
void DrawBody(CDC* dc, const CRect& body, int x, int inset, CPen* outline, CBrush* fill, bool gradient,
              COLORREF gradientColour, int lineBottom) {
  // The caller has already drawn the wick, so whatever is drawn here lies over it. The gradient
  // branch returns early and needs neither pen nor brush.
  if (inset > 0) {
    if (gradient) {
      DrawGradientRect(dc, body.left, body.top, body.right, body.bottom, gradientColour);
      return;
    }
    dc->SelectObject(outline);
    dc->SelectObject(fill);
    // Rectangle leaves out the right and bottom edge, which is why callers add 1 to both. With x =
    // 100 and an inset of 2 the rectangle runs from 98 to 103 and fills the five columns 98 to
    // 102.
    dc->Rectangle(body.left, body.top, body.right, body.bottom);
    return;
  }
  dc->SelectObject(outline);
  // LineTo stops before its end point, so lineBottom has to be one past the last row to be drawn.
  dc->MoveTo(x, body.top);
  dc->LineTo(x, lineBottom);
}

}  // namespace

void CQNChart::DrawCandleChart(CDC* dc, CQNOhlcProp* series) {
  Frame f;
  if (!MakeFrame(*this, series, false, f)) return;
  const int length = series->m_pOHLCData->GetLength();
  std::vector<CRect> rects = StartRects(*this, length);
  // Leaves one empty entry, so that front() is valid when the finished rectangles are moved in at
  // the end. That move also happens when no bar was drawn.
  m_avrcBar.assign(1, std::vector<CRect>());
  const bool gradUp = GetOhlcWidth(1) != 0 && m_bGradient;
  const bool gradDown = GetOhlcWidth(3) != 0 && m_bGradient;
  const COLORREF upColour = GetOhlcColor(1), downColour = GetOhlcColor(3);
  const bool reverse = m_bReverseYAxis;
  const int inset = m_pMainProp->GetBarHalfWidth(f.barWidth);
  // The loop indexes the open prices directly, so it runs only if the last visible bar lies inside
  // that vector.
  if (f.last < static_cast<int>(f.open->size())) {
    Tools tools(dc, *this);
    CPen* outlineUp = tools.Pen(0);
    CBrush* fillUp = tools.Brush(1, true);
    CPen* outlineDown = tools.Pen(2);
    CBrush* fillDown = tools.Brush(3, true);
    CPen* wickUp = tools.Pen(4);
    CPen* wickDown = tools.Pen(5);
    for (int i = f.first; i <= f.last; ++i) {
      const double o = (*f.open)[i], h = Frame::At(*f.high, i), l = Frame::At(*f.low, i), c = Frame::At(*f.close, i);
      // A candle needs all four prices. A skipped bar keeps the rectangle that StartRects gave it.
      if (o == QN_NOVALUE || h == QN_NOVALUE || l == QN_NOVALUE || c == QN_NOVALUE) continue;
      const int x = f.X(i);
      const bool up = f.Rising(i);
      const int yo = f.Y(o), yc = f.Y(c);
      // Named by price, not by screen: upperY belongs to the close of a rising bar and to the open
      // of a falling one. On a reversed axis it is the larger y.
      const int upperY = up ? yc : yo, lowerY = up ? yo : yc;
      // Swapping the two edges on a reversed axis keeps top above bottom. A rising bar with open
      // at y 300 and close at 280 gives 280 to 301; reversed, with open at 280 and close at 300,
      // it gives 280 to 301 again.
      CRect body = reverse ? CRect(x - inset, lowerY, x + inset + 1, upperY + 1)
                           : CRect(x - inset, upperY, x + inset + 1, lowerY + 1);
      const int T = body.top, B = body.bottom;
      const double bodyHigh = up ? c : o, bodyLow = up ? o : c;
      dc->SelectObject(up ? wickUp : wickDown);
      // The upper wick runs from the high to the near edge of the body and is left out when the
      // high does not pass the body. On a reversed axis that edge is the bottom one, and B - 1
      // takes back the extra row of the rectangle.
      if (h > bodyHigh) {
        dc->MoveTo(x, f.Y(h));
        dc->LineTo(x, reverse ? B - 1 : T);
      }
      // The lower wick meets the opposite edge. With a body from 280 to 301 and the low at y 310
      // it runs from 310 towards 300.
      if (l < bodyLow) {
        dc->MoveTo(x, f.Y(l));
        dc->LineTo(x, reverse ? T : B - 1);
      }
      DrawBody(dc, body, x, inset, up ? outlineUp : outlineDown, up ? fillUp : fillDown, up ? gradUp : gradDown,
               up ? upColour : downColour, B);
      // The stored rectangle is put in order for the hit tests, as PtInRect finds nothing in one
      // whose edges are swapped.
      if (inset > 0) body.NormalizeRect();
      rects[static_cast<size_t>(i)] = body;
    }
  }
  m_avrcBar.front() = std::move(rects);
}

// Works like the candle painter with its own set of style keys, but draws no wicks, so a bar
// without high or low still appears.
void CQNChart::DrawOpenCloseChart(CDC* dc, CQNOhlcProp* series) {
  Frame f;
  if (!MakeFrame(*this, series, false, f)) return;
  const int length = series->m_pOHLCData->GetLength();
  std::vector<CRect> rects = StartRects(*this, length);
  m_avrcBar.assign(1, std::vector<CRect>());
  const bool gradUp = GetOhlcWidth(41) != 0 && m_bGradient;
  const bool gradDown = GetOhlcWidth(43) != 0 && m_bGradient;
  const COLORREF upColour = GetOhlcColor(41), downColour = GetOhlcColor(43);
  const int inset = m_pMainProp->GetBarHalfWidth(f.barWidth);
  if (f.last < static_cast<int>(f.open->size())) {
    Tools tools(dc, *this);
    CPen* outlineUp = tools.Pen(40);
    CBrush* fillUp = tools.Brush(41, true);
    CPen* outlineDown = tools.Pen(42);
    CBrush* fillDown = tools.Brush(43, true);
    for (int i = f.first; i <= f.last; ++i) {
      const double o = (*f.open)[i], c = Frame::At(*f.close, i);
      if (o == QN_NOVALUE || c == QN_NOVALUE) continue;
      const int x = f.X(i);
      const bool up = f.Rising(i);
      // The edges are taken in open, close order and sorted afterwards, so neither the bar's
      // direction nor a reversed axis needs a case of its own.
      CRect body(x - inset, f.Y(o), x + inset + 1, f.Y(c));
      body.NormalizeRect();
      // The extra row must come after the sorting, when bottom is known to be the lower edge. With
      // open and close both at y 280 the body is 280 to 281, one visible row.
      body.bottom += 1;
      DrawBody(dc, body, x, inset, up ? outlineUp : outlineDown, up ? fillUp : fillDown, up ? gradUp : gradDown,
               up ? upColour : downColour, body.bottom);
      rects[static_cast<size_t>(i)] = body;
    }
  }
  m_avrcBar.front() = std::move(rects);
}

// Style 2 draws open tick, close tick and vertical line, style 3 leaves out the open tick, and
// style 4 keeps just the vertical line. The lines are also stored per bar in m_aBarSegments.
void CQNChart::DrawBarChart(CDC* dc, CQNOhlcProp* series, int style) {
  Frame f;
  if (!MakeFrame(*this, series, false, f) || f.open->empty()) return;
  const int length = series->m_pOHLCData->GetLength();
  const int tick = m_pMainProp->GetBarTickLength(f.barWidth);
  // In mouse mode 4 the segments already stored survive, and bars redrawn below replace theirs. In
  // the other modes the list starts empty.
  if (m_pMainProp->m_nMouseMode == 4)
    m_aBarSegments.resize(static_cast<size_t>(std::max(length, 0)));
  else
    m_aBarSegments.assign(static_cast<size_t>(std::max(length, 0)), {});
  // The bar number indexes m_aBarSegments, which has one entry per bar of the series, so the loop
  // must not pass its end.
  const int last = std::min(f.last, length - 1);
  Tools tools(dc, *this);
  // Keys by style: open tick, close tick and vertical line, rising then falling.
  int keys[2][3] = {{10, 11, 12}, {13, 14, 15}};
  if (style == 3) keys[0][1] = 20, keys[0][2] = 21, keys[1][1] = 22, keys[1][2] = 23;
  if (style == 4) keys[0][2] = 170, keys[1][2] = 171;
  // The open tick's pens stay null outside style 2, and the loop uses them in that style alone.
  CPen* pens[2][3] = {};
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < 3; ++k)
      if (style == 2 || k > 0) pens[d][k] = tools.LinePen(keys[d][k]);
  // A bar one pixel wide has no room for ticks, so it is reduced to its vertical line in all
  // styles.
  const bool thin = static_cast<int>(f.barWidth) == 1;
  auto vertical = [&](CPen* pen, int x, int yh, int yl) {
    dc->SelectObject(pen);
    // Sorting the two ends copes with a reversed axis, and the added row makes up for LineTo
    // leaving out its end. A bar whose high equals its low still shows one pixel.
    const int top = std::min(yh, yl), bottom = std::max(yh, yl);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom + 1);
  };
  for (int i = f.first; i <= last; ++i) {
    const double h = Frame::At(*f.high, i), l = Frame::At(*f.low, i);
    if (h == QN_NOVALUE || l == QN_NOVALUE) continue;
    const double o = Frame::At(*f.open, i), c = Frame::At(*f.close, i);
    const bool all = o != QN_NOVALUE && c != QN_NOVALUE;
    const int d = f.Rising(i) ? 0 : 1;
    const int x = f.X(i), yh = f.Y(h), yl = f.Y(l);
    std::vector<QNBarSegment>& segs = m_aBarSegments[static_cast<size_t>(i)];
    // This case comes before the test for open and close, so these bars need just a high and a
    // low.
    if (style == 4 || thin) {
      vertical(pens[d][2], x, yh, yl);
      segs = {{x, yh, x, yl}};
      continue;
    }
    if (!all) continue;
    const int yo = f.Y(o), yc = f.Y(c);
    segs.clear();
    if (style == 2) {
      // When just one or two pixels are left beside the vertical line, the open tick is drawn one
      // pixel shorter. With a bar width of 7 and a line width of 5 the gap is 2 and k is 1; a tick
      // length of 3 then covers x - 2 to x instead of x - 3 to x.
      const int gap = static_cast<int>(f.barWidth) - GetOhlcWidth(keys[d][2]);
      const int k = gap == 1 || gap == 2 ? 1 : 0;
      dc->SelectObject(pens[d][0]);
      dc->MoveTo(x, yo);
      dc->LineTo(x + k - tick - 1, yo);
      segs.push_back({x - tick, yo, x, yo});
    }
    dc->SelectObject(pens[d][1]);
    dc->MoveTo(x, yc);
    dc->LineTo(x + tick + 1, yc);
    segs.push_back({x, yc, x + tick + 1, yc});
    vertical(pens[d][2], x, yh, yl);
    segs.push_back({x, yh, x, yl});
  }
}

void CQNChart::DrawFlowChart(CDC* dc, CQNOhlcProp* series) {
  Frame f;
  if (!MakeFrame(*this, series, true, f)) return;
  const int alength = series->m_pOHLCData->GetALength();
  int last = f.last;
  if (last >= alength) last = alength - 1;
  std::vector<POINT> lower, upper;
  for (int i = f.first; i <= last; ++i) {
    const double h = Frame::At(*f.high, i), l = Frame::At(*f.low, i);
    if (h == QN_NOVALUE || l == QN_NOVALUE) continue;
    const int x = f.X(i);
    // One pixel is added on either side so that a bar with equal high and low still has some
    // height: at y 200 the points are 201 and 199.
    lower.push_back({x, f.Y(l) + 1});
    upper.push_back({x, f.Y(h) - 1});
  }
  std::vector<POINT> polygon = lower;
  // The highs are appended from right to left, so the outline runs along the lows and back along
  // the highs without crossing itself. Bars with a missing price add no point, and the shape spans
  // them with straight edges.
  polygon.insert(polygon.end(), upper.rbegin(), upper.rend());
  // The member may still hold the region of the previous drawing, which has to be released before
  // a new handle is attached to it.
  m_rgnFlow.DeleteObject();
  m_rgnFlow.CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), ALTERNATE);
  Tools tools(dc, *this);
  CBrush* brush = tools.Brush(70, false);
  // A width of zero or less asks for an outline one pixel thick; a positive width fills the
  // region.
  if (GetOhlcWidth(70) <= 0)
    dc->FrameRgn(&m_rgnFlow, brush, 1, 1);
  else
    dc->FillRgn(&m_rgnFlow, brush);
}

void CQNChart::DrawCloseLineChart(CDC* dc, CQNOhlcProp* series) {
  Frame f;
  if (!MakeFrame(*this, series, true, f)) return;
  Tools tools(dc, *this);
  CPen* up = tools.Pen(30);
  CPen* down = tools.Pen(31);
  const int last = std::min(f.last, static_cast<int>(f.close->size()) - 1);
  bool started = false;
  for (int i = f.first; i <= last; ++i) {
    const double c = (*f.close)[i];
    if (c == QN_NOVALUE) continue;
    // The first valid close just sets the starting point, so a series with a single valid close
    // draws nothing.
    if (!started) {
      started = true;
      dc->MoveTo(static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount)),
                 f.Y(c));
      continue;
    }
    // Each piece takes the colour of the bar it ends at. Changing the pen leaves the current
    // position alone, and a missing close is bridged by a straight piece from the last valid one.
    dc->SelectObject(f.Rising(i) ? up : down);
    dc->LineTo(f.X(i), f.Y(c));
  }
}

void CQNChart::DrawHistogramChart(CDC* dc, CQNOhlcProp* series) {
  Frame f;
  if (!MakeFrame(*this, series, true, f)) return;
  Tools tools(dc, *this);
  dc->SelectObject(tools.Pen(200));
  // The base stays at the linear zero position, also on log and reversed scales.
  const int base = static_cast<int>(f.offset);
  const int last = std::min(f.last, static_cast<int>(f.close->size()) - 1);
  for (int i = f.first; i <= last; ++i) {
    const double c = (*f.close)[i];
    if (c == QN_NOVALUE) continue;
    // One vertical line per bar, from the base towards the close; it points down where the close
    // lies below the base on screen.
    const int x = f.X(i);
    dc->MoveTo(x, base);
    dc->LineTo(x, f.Y(c));
  }
}

void CQNChart::DrawCloseDotChart(CDC* dc, CQNOhlcProp* series) {
  Frame f;
  if (!MakeFrame(*this, series, true, f)) return;
  Tools tools(dc, *this);
  CBrush* brushUp = tools.Brush(190, false);
  CBrush* brushDown = tools.Brush(191, false);
  CPen* penUp = tools.PlainPen(GetOhlcColor(190));
  CPen* penDown = tools.PlainPen(GetOhlcColor(191));
  // The style's width serves as the dot's radius and grows with the print scale, so dots keep
  // their proportion on paper.
  const int radiusUp = GetOhlcWidth(190) * m_pMainProp->m_nPrintScale;
  const int radiusDown = GetOhlcWidth(191) * m_pMainProp->m_nPrintScale;
  const int last = std::min(f.last, static_cast<int>(f.close->size()) - 1);
  for (int i = f.first; i <= last; ++i) {
    const double c = (*f.close)[i];
    if (c == QN_NOVALUE) continue;
    const bool up = f.Rising(i);
    dc->SelectObject(up ? penUp : penDown);
    dc->SelectObject(up ? brushUp : brushDown);
    FillCircle(dc, f.X(i), f.Y(c), up ? radiusUp : radiusDown);
  }
}
