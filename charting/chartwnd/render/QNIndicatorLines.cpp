// Indicator charts: the per-pass entry with its dispatch on the line type,
// the line painter (per-bar colour and width, bridged gaps), the zone fills
// beyond the base lines, the base lines with their labels, the paint bars
// and the cloud, and the fill between the two lines of a pair.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

using qnpaint::BarColour;
using qnpaint::BarWidth;
using qnpaint::BrushSwap;
using qnpaint::PenSwap;
using qnpaint::ValueAt;

// These types are drawn as connected lines by DrawIndicatorLine; the types in IsMarkerType go to
// DrawMarkers.
bool IsLineType(int type) { return type == 1 || type == 2 || type == 3 || type == 4 || type == 27; }
bool IsMarkerType(int type) {
  return type == 9 || type == 12 || type == 13 || type == 20 || type == 21 || type == 24 || type == 25;
}

// A line takes part in a pass when it has values up to its own first bar.
bool LineUsable(QN2::LineData& line, int first, int last, int& own) {
  // `own` is set even when the result is false: with first 10 and beginBar 26 it is 26, with first
  // 100 it stays 100. Painters start from it, so they do not read bars before the line begins.
  const QN2::LineProperty& p = line.Property();
  own = std::max(first, p.beginBar);
  const int count = static_cast<int>(line.ResultVector().size());
  return last >= own && count > 0 && p.beginBar < count;
}

// The fill of a closed polygon intersected with a region.
void FillIntersection(CDC* dc, const std::vector<POINT>& polygon, CRgn& region, COLORREF colour) {
  // Fewer than three points enclose no area.
  if (polygon.size() < 3) return;
  CRgn shape;
  shape.CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), ALTERNATE);
  CRgn both;
  // CombineRgn needs an existing region as its target, hence the empty rectangle first.
  both.CreateRectRgn(0, 0, 0, 0);
  both.CombineRgn(&shape, &region, RGN_AND);
  CBrush brush(colour);
  dc->FillRgn(&both, &brush);
}

// The two closed paths of a band between two lines: the first closed to
// one edge, the second to the other, each with its return point.
void CloseToEdges(std::vector<POINT>& a, int edgeA, std::vector<POINT>& b, int edgeB, bool returnPoint) {
  // The loop runs over pointers, so the points are appended to the caller's own lists. A path from
  // x 10 to x 50 with edge 300 gets (50, 300) and (10, 300).
  for (auto [list, edge] : {std::pair{&a, edgeA}, std::pair{&b, edgeB}}) {
    if (list->empty()) continue;
    // Copied before the pushes, which may reallocate the list and would leave references dangling.
    const POINT first = list->front(), last = list->back();
    list->push_back({last.x, edge});
    list->push_back({first.x, edge});
    // The return point is optional because a polygon region closes itself.
    if (returnPoint) list->push_back(first);
  }
}

// Fills where the two closed paths overlap. With `a` closed to the bottom and `b` to the top, that
// is the area below `a` and above `b`, so stretches where the lines lie the other way round stay
// empty. CloseToEdges has to run on both lists first.
void FillBand(CDC* dc, const std::vector<POINT>& a, const std::vector<POINT>& b, COLORREF colour) {
  if (a.size() < 3 || b.size() < 3) return;
  CRgn ra, rb, both;
  ra.CreatePolygonRgn(a.data(), static_cast<int>(a.size()), ALTERNATE);
  rb.CreatePolygonRgn(b.data(), static_cast<int>(b.size()), ALTERNATE);
  both.CreateRectRgn(0, 0, 0, 0);
  both.CombineRgn(&ra, &rb, RGN_AND);
  CBrush brush(colour);
  dc->FillRgn(&both, &brush);
}

}  // namespace

// Both limits count as inside.
BOOL CQNChart::IsValueInRange(double value) const { return m_dMinValue <= value && value <= m_dMaxValue; }

// ---- entry ----

void CQNChart::DrawIndicatorLines(CDC* dc, CQNOhlcProp* series, int pass) {
  // A call first fills the zones beyond the base lines, then goes by `pass`: 3 draws the lines of
  // kind 4 and ends, 1 draws only the clouds, other values draw paint bars, lines, histograms,
  // markers and finally the base lines.
  if (!dc || !series || !m_pIndicator || !m_pMainProp) return;
  CQNMainProp& main = *m_pMainProp;
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  if (lines.empty()) return;
  int first = series->m_nVisibleStart;
  const int last = series->m_nVisibleEnd;
  // In this mode the range starts a given number of bars back from the mode's index: index 120 and
  // count 20 give 100. The end stays that of the visible range.
  if (main.m_nMouseMode == 4 && main.m_nModeIndex > 0) first = main.m_nModeIndex - main.m_nModeCount;
  if (main.m_nMouseMode != 4) m_avrcBar.resize(lines.size());

  // The zone fills come ahead of the dispatch, so whatever else this call draws lies on top of
  // them. Style 9 is drawn as a marker further down but can have zone fills as well.
  for (QN2::LineData& line : lines) {
    const QN2::LineProperty& p = line.Property();
    int own = 0;
    if (p.bandRole == 3 || !(IsLineType(p.style) || p.style == 9) || !LineUsable(line, first, last, own)) continue;
    DrawIndicatorLine(dc, line, own, last, series, TRUE);
  }
  // The paint bars start no earlier than the last result line. If that line begins after the
  // visible range, the call ends here and draws neither lines nor base lines.
  const int groupFirst = std::max(first, lines.back().Property().beginBar);
  if (last < groupFirst) return;

  // Selection marks belong to the screen, so they are left out when printing.
  const bool highlightable = m_bSelected && !dc->IsPrinting() && !main.m_bNoSelectMark;
  if (pass == 3) {
    for (size_t i = 0; i < lines.size(); ++i) {
      int own = 0;
      if (lines[i].Property().kind != 4 || !LineUsable(lines[i], first, last, own)) continue;
      DrawColorBands(dc, lines[i], own, last, series, highlightable && static_cast<int>(i) == m_nSelectedLine);
    }
    return;
  }
  // The last argument picks either the clouds or the bars and boxes, so no group is drawn in both
  // passes.
  DrawPaintBars(dc, groupFirst, last, series, pass == 1);
  // Pass 1 lays the clouds and zone fills under everything; the lines, their
  // marks and the base lines are drawn once, in the main pass (drawn twice,
  // the inverted selection marks would cancel each other).
  if (pass == 1) return;

  for (size_t i = 0; i < lines.size(); ++i) {
    QN2::LineData& line = lines[i];
    const QN2::LineProperty& p = line.Property();
    int own = 0;
    // Kind 4 is left to pass 3, and kind 3 is not drawn by this loop.
    if (p.kind == 3 || p.kind == 4 || !LineUsable(line, first, last, own)) continue;
    const bool isLine = IsLineType(p.style);
    const bool histogram = p.style == 8 || p.style == 10;
    // Other styles, such as 28, 29 and 37, have no painter in this loop; DrawPaintBars handles
    // those three.
    if (!isLine && !histogram && !IsMarkerType(p.style)) continue;
    const int style = isLine ? ToPenStyle(p.style) : PS_SOLID;
    PenSwap pen(dc);
    pen.Set(std::make_unique<CPen>(style, main.GetPrintLineWidth(p.width, dc, style),
                                   main.GetPrintColor(dc, static_cast<COLORREF>(p.color))));
    const int index = static_cast<int>(i);
    if (isLine)
      DrawIndicatorLine(dc, line, own, last, series, FALSE);
    else if (histogram)
      DrawHistogram(index, dc, line, own, last, series);
    else
      DrawMarkers(index, dc, line, own, last, series, highlightable && index == m_nSelectedLine);
  }

  // Base lines with their values just above their left ends.
  std::vector<QN2::LineData>& bases = m_pIndicator->BaseLines();
  if (bases.empty()) return;
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);
  const int decimals = GetDisplayDecimal();
  for (QN2::LineData& base : bases) {
    const double value = base.GetBaseLineValue();
    // A value off the scale would put the line and its label outside the chart.
    if (!IsValueInRange(value)) continue;
    const QN2::LineProperty& p = base.Property();
    const int style = ToPenStyle(p.style);
    CPen pen(style, main.GetPrintLineWidth(p.width, dc, style), main.GetPrintColor(dc, static_cast<COLORREF>(p.color)));
    CPen* oldPen = dc->SelectObject(&pen);
    const COLORREF oldText = dc->SetTextColor(static_cast<COLORREF>(p.color));
    const int y = GetYPosWithValue(value, m_dPercentBaseValue);
    dc->MoveTo(m_rectChart.left + 1, y);
    dc->LineTo(m_rectChart.right, y);
    const std::string label = FormatLargeNumber(value, decimals, TRUE);
    const CSize size = dc->GetTextExtent(label.c_str(), static_cast<int>(label.size()));
    // The box is exactly as large as the text and ends at the line: y 200 and a text height of 14
    // give 186 to 200.
    CRect box(m_rectChart.left, y - size.cy, m_rectChart.left + size.cx, y);
    dc->DrawText(label.c_str(), static_cast<int>(label.size()), &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc->SetTextColor(oldText);
    // The pen is local to the iteration and has to be deselected before it is destroyed.
    dc->SelectObject(oldPen);
  }
  dc->SelectObject(oldFont);
}

// ---- line painter and zone fills ----

void CQNChart::DrawIndicatorLine(CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series,
                                 BOOL fillOnly) {
  // Two jobs share this setup: with fillOnly the areas beyond the base lines are filled and no
  // line is drawn, otherwise only the line is drawn. `first` must not be negative, since the
  // values are indexed without a check; the entry passes the start found by LineUsable.
  if (!dc || !series || !m_pIndicator || !m_pMainProp || !m_pobjChartArea) return;
  CQNMainProp& main = *m_pMainProp;
  const QN2::LineProperty& p = line.Property();
  double upper = 0, lower = 0;
  bool hasUpper = false, hasLower = false;
  if (p.fillToBaseLines == 1)
    for (QN2::LineData& base : m_pIndicator->BaseLines()) {
      // With several base lines on one side the last one counts.
      if (base.Property().baseSide == 1) upper = base.GetBaseLineValue(), hasUpper = true;
      if (base.Property().baseSide == -1) lower = base.GetBaseLineValue(), hasLower = true;
    }
  // Written as a negated test, so that a NaN limit is rejected along with an empty range.
  if (!(m_dMaxValue > m_dMinValue)) return;
  const QNYPosFunction yfn = GetYPosFunction();
  const CQNChartArea::XPosFunction xfn = m_pobjChartArea->GetXPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!yfn || !xfn || !(ppv > 0) || !(main.m_dOneBarWidth > 0)) return;
  // Worked out once for all bars. With bottom 400, 2 pixels per value and a minimum of 50 it is
  // 500: 100 pixels below the row of the minimum, which is where value 0 would lie.
  const double offset = m_rectChart.bottom + ppv * m_dMinValue;
  const std::vector<double>& values = line.ResultVector();
  // The result vector may end before the visible range does.
  last = std::min(last, static_cast<int>(values.size()) - 1);
  auto X = [&](int i) {
    return static_cast<int>(xfn(m_pobjChartArea, series->GetXIndex(i), main.m_dOneBarWidth, m_nVisibleDataCount));
  };
  auto Y = [&](double v) { return yfn(this, v, ppv, offset); };

  if (fillOnly) {
    if (!main.Option(2) || !(hasUpper || hasLower)) return;
    main.EnsurePointBuffer();
    const int top = m_rectChart.top, bottom = m_rectChart.bottom, right = m_rectChart.right;
    CRgn upperZone, lowerZone;
    // A zone reaches from the base line to the edge of the chart. On a reversed axis larger values
    // lie lower, so the upper zone then runs down to the bottom.
    if (hasUpper) {
      const int y = Y(upper);
      m_bReverseYAxis ? upperZone.CreateRectRgn(0, y, right, bottom) : upperZone.CreateRectRgn(0, top, right, y);
    }
    if (hasLower) {
      const int y = Y(lower);
      m_bReverseYAxis ? lowerZone.CreateRectRgn(0, top, right, y) : lowerZone.CreateRectRgn(0, y, right, bottom);
    }
    // With base lines at 70 and 30, 75 gives 1, 20 gives -1, and 70 itself gives 0.
    auto stateOf = [&](double v) { return v > upper ? 1 : v < lower ? -1 : 0; };
    // Polygons may reach past the base line into the neutral area; the intersection with the zone
    // cuts them off exactly at the line, so no crossing point has to be calculated.
    auto fill = [&](std::vector<POINT>& polygon, int state) {
      if (state > 0 && hasUpper) FillIntersection(dc, polygon, upperZone, static_cast<COLORREF>(p.upperFillColor));
      if (state < 0 && hasLower) FillIntersection(dc, polygon, lowerZone, static_cast<COLORREF>(p.lowerFillColor));
    };
    std::vector<POINT> polygon;
    // After `last` was clamped it can lie well before `first`; without the lower limit a negative
    // size would turn into a huge one.
    polygon.reserve(static_cast<size_t>(std::max(last - first + 3, 0)));
    int state = 0;
    bool started = false;
    POINT previous{};
    int lastX = 0;
    for (int i = first; i <= last; ++i) {
      const double v = values[static_cast<size_t>(i)];
      // A bar without a value neither ends a polygon nor moves `previous`, so the fill spans the
      // gap.
      if (v == QN_NOVALUE) continue;
      const POINT point{X(i), Y(v)};
      const int now = stateOf(v);
      if (!started) {
        started = true;
        // A range that begins outside has no earlier point, so the polygon starts on the base line
        // straight above or below the first one.
        if (now != 0) polygon = {{point.x, Y(now > 0 ? upper : lower)}, point};
      } else if (state != 0) {
        // The point that leaves the zone still belongs to the polygon. With the upper line at 70
        // the values 65, 75, 80, 68 give one polygon of four points; its closing edge from 68 back
        // to 65 lies below 70 and is cut away.
        polygon.push_back(point);
        if (now != state) {
          fill(polygon, state);
          polygon.clear();
          // A jump from one zone straight into the other, such as 75 to 20, uses the same segment
          // in both polygons, and each zone keeps its own part of it.
          if (now == -state) polygon = {previous, point};
        }
      } else if (now != 0) {
        polygon = {previous, point};
      }
      state = now;
      previous = point;
      lastX = point.x;
    }
    // The range ended outside, so the open polygon is brought back to the base line at the last x
    // and filled here.
    if (started && state != 0) {
      polygon.push_back({lastX, Y(state > 0 ? upper : lower)});
      fill(polygon, state);
    }
    return;
  }

  int i = first;
  while (i <= last && values[static_cast<size_t>(i)] == QN_NOVALUE) ++i;
  // No value in the range, so no pen is created or selected.
  if (i > last) return;
  const int style = ToPenStyle(p.style);
  PenSwap pen(dc);
  COLORREF colour = main.GetPrintColor(dc, static_cast<COLORREF>(p.color));
  int width = main.GetPrintLineWidth(p.width, dc, style);
  pen.Set(std::make_unique<CPen>(style, width, colour));
  dc->MoveTo(X(i), Y(values[static_cast<size_t>(i)]));
  const std::vector<int32_t>& colours = line.ColorVector();
  const std::vector<uint8_t>& widths = line.WidthVector();
  for (++i; i <= last; ++i) {
    const double v = values[static_cast<size_t>(i)];
    if (v == QN_NOVALUE) continue;
    const int barWidth = BarWidth(widths, i, p.width);
    // A bar's colour and width apply to the segment that ends at it. The index i - 1 is valid
    // because the loop starts after the first bar that has a value.
    if (values[static_cast<size_t>(i - 1)] != QN_NOVALUE) {
      const int c = BarColour(colours, i);
      // A new pen is made only on a change. A negative colour means the bar has none of its own,
      // and the pen in use stays as it is.
      if (c >= 0 && (static_cast<COLORREF>(c) != colour || barWidth != width)) {
        colour = static_cast<COLORREF>(c), width = barWidth;
        pen.Set(std::make_unique<CPen>(style, width, colour));
      }
    } else if (colour != static_cast<COLORREF>(p.color) || width != p.width) {
      // A gap is bridged in the line's own colour and width.
      colour = static_cast<COLORREF>(p.color), width = p.width;
      pen.Set(std::make_unique<CPen>(style, width, colour));
    }
    dc->LineTo(X(i), Y(v));
  }
}

// ---- paint bars and cloud ----

void CQNChart::DrawPaintBars(CDC* dc, int first, int last, CQNOhlcProp* series, BOOL cloud) {
  // Draws the groups of result lines that belong together: two lines as a cloud, as vertical
  // ranges or as boxes, four lines as bars with ticks or as candles. The style of the group's
  // first line decides. `first` must be neither negative nor beyond `last`.
  if (!dc || !series || !m_pIndicator || !m_pMainProp || !m_pobjChartArea) return;
  CQNMainProp& main = *m_pMainProp;
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  const int count = static_cast<int>(lines.size());
  const int inset = main.GetBarHalfWidth(main.m_dOneBarWidth);
  auto X = [&](int i) {
    return static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount));
  };
  auto Y = [&](double v) { return GetYPosWithValue(v, m_dPercentBaseValue); };
  const bool highlightable = m_bSelected && !dc->IsPrinting() && !main.m_bNoSelectMark;
  int markX = qnpaint::kNoMark;
  PenSwap pen(dc);
  BrushSwap brush(dc);

  for (const std::vector<int>& group : m_pIndicator->GetPaintBarVec()) {
    if (group.size() != 2 && group.size() != 4) continue;
    bool valid = true;
    // The indices are checked before they are used, because the result lines are accessed without
    // a range check below.
    for (int index : group) valid = valid && index >= 0 && index < count;
    if (!valid) continue;
    bool longEnough = true;
    for (int index : group)
      longEnough = longEnough && static_cast<int>(lines[static_cast<size_t>(index)].ResultVector().size()) > last;
    // The loops below read up to `last` without a size check, so each line of the group must reach
    // it: last 99 needs 100 values.
    if (!longEnough) continue;
    QN2::LineData& l1 = lines[static_cast<size_t>(group[0])];
    const QN2::LineProperty& p1 = l1.Property();
    const std::vector<double>& v1 = l1.ResultVector();
    const std::vector<double>& v2 = lines[static_cast<size_t>(group[1])].ResultVector();
    const std::vector<int32_t>& c1 = l1.ColorVector();
    const std::vector<uint8_t>& w1 = l1.WidthVector();
    bool marked = false;
    // Selecting one line of a group marks the whole group.
    for (int index : group) marked = marked || index == m_nSelectedLine;
    const bool highlight = highlightable && marked;
    auto mark = [&](int x, int y) {
      if (highlight) qnpaint::SelectionMark(dc, x, y, markX);
    };
    // The range pen follows L1's per-bar colour and width.
    COLORREF rangeColour = static_cast<COLORREF>(p1.color);
    int rangeWidth = p1.width;
    // Must be called before the bar's range is drawn. A bar without a colour keeps the previous
    // one, while the width is determined anew for each bar; the pen is replaced only if either
    // differs.
    auto followRange = [&](int i) {
      const int c = BarColour(c1, i), w = BarWidth(w1, i, p1.width);
      if ((c >= 0 && static_cast<COLORREF>(c) != rangeColour) || w != rangeWidth) {
        if (c >= 0) rangeColour = static_cast<COLORREF>(c);
        rangeWidth = w;
        pen.Set(std::make_unique<CPen>(PS_SOLID, rangeWidth, rangeColour));
      }
    };

    if (group.size() == 2) {
      if (cloud && p1.style == 37) {
        // The cloud: runs of one colour, each the band between the lines
        // for the order that holds on most of its bars.
        std::vector<POINT> P, Q;
        P.reserve(static_cast<size_t>(last - first + 3));
        Q.reserve(static_cast<size_t>(last - first + 3));
        int balance = 0;
        COLORREF runColour = static_cast<COLORREF>(p1.color);
        POINT prevP{}, prevQ{};
        const int top = m_rectChart.top, bottom = m_rectChart.bottom;
        for (int i = first; i <= last; ++i) {
          const double a = v1[static_cast<size_t>(i)], b = v2[static_cast<size_t>(i)];
          if (a == QN_NOVALUE || b == QN_NOVALUE) continue;
          const int x = X(i);
          const POINT pp{x, Y(a)}, qq{x, Y(b)};
          // Counts the order of the lines: five bars with the first line higher and two with it
          // lower give 3, so the band is closed for the first line on top.
          balance += a > b ? 1 : a < b ? -1 : 0;
          const int c = BarColour(c1, i);
          // Only the first usable bar finds P empty, because each later run starts with two
          // points.
          if (P.empty() && c >= 0) runColour = static_cast<COLORREF>(c);
          P.push_back(pp);
          Q.push_back(qq);
          // The bar with the new colour ends the old run and is part of it.
          if (c >= 0 && static_cast<COLORREF>(c) != runColour && P.size() > 1) {
            balance > 0 ? CloseToEdges(P, bottom, Q, top, true) : CloseToEdges(P, top, Q, bottom, true);
            FillBand(dc, P, Q, runColour);
            // The new run starts one bar back and so repeats the last segment. It is filled later
            // and covers it, which gives the segment the colour of the bar it ends at.
            P = {prevP, pp};
            Q = {prevQ, qq};
            balance = 0;
            runColour = static_cast<COLORREF>(c);
          }
          prevP = pp, prevQ = qq;
        }
        // The last run has no colour change to close it, so it is filled after the loop.
        if (!P.empty()) {
          balance > 0 ? CloseToEdges(P, bottom, Q, top, false) : CloseToEdges(P, top, Q, bottom, false);
          FillBand(dc, P, Q, runColour);
        }
      } else if (!cloud && p1.style == 28) {
        pen.Set(std::make_unique<CPen>(PS_SOLID, main.GetPrintScaledValue(p1.width, dc),
                                       main.GetPrintColor(dc, static_cast<COLORREF>(p1.color))));
        for (int i = first; i <= last; ++i) {
          const double a = v1[static_cast<size_t>(i)], b = v2[static_cast<size_t>(i)];
          if (a == QN_NOVALUE || b == QN_NOVALUE) continue;
          followRange(i);
          const int x = X(i), y1 = Y(a);
          dc->MoveTo(x, y1);
          dc->LineTo(x, Y(b));
          mark(x, y1);
        }
      } else if (!cloud && p1.style == 29) {
        COLORREF fill = static_cast<COLORREF>(p1.color);
        brush.Set(std::make_unique<CBrush>(fill));
        for (int i = first; i <= last; ++i) {
          const double a = v1[static_cast<size_t>(i)], b = v2[static_cast<size_t>(i)];
          if (a == QN_NOVALUE || b == QN_NOVALUE) continue;
          const int c = BarColour(c1, i);
          if (c >= 0 && static_cast<COLORREF>(c) != fill) {
            fill = static_cast<COLORREF>(c);
            brush.Set(std::make_unique<CBrush>(fill));
          }
          const int x = X(i), y1 = Y(a);
          // FillRect leaves out the right edge, so the extra 1 centres the box on x: with x 100
          // and inset 3 it covers 97 to 103.
          CRect box(x - inset, y1, x + inset + 1, Y(b));
          // The second value may lie above the first, and FillRect needs top and bottom in order.
          box.NormalizeRect();
          dc->FillRect(&box, brush.Get());
          mark(x, y1);
        }
      }
      continue;
    }

    // Four lines: high, low, open, close.
    if (cloud || (p1.style != 28 && p1.style != 29)) continue;
    QN2::LineData& l3 = lines[static_cast<size_t>(group[2])];
    const std::vector<double>& v3 = l3.ResultVector();
    const std::vector<double>& v4 = lines[static_cast<size_t>(group[3])].ResultVector();
    const std::vector<int32_t>& c3 = l3.ColorVector();
    const std::vector<uint8_t>& w3 = l3.WidthVector();
    const QN2::LineProperty& p3 = l3.Property();
    auto rangePen = std::make_unique<CPen>(PS_SOLID, main.GetPrintScaledValue(p1.width, dc),
                                           main.GetPrintColor(dc, static_cast<COLORREF>(p1.color)));
    pen.Set(std::move(rangePen));
    if (p1.style == 28) {
      COLORREF tickColour = static_cast<COLORREF>(p3.color);
      int tickWidth = p1.width;
      auto tickPen = std::make_unique<CPen>(PS_SOLID, main.GetPrintScaledValue(p1.width, dc),
                                            main.GetPrintColor(dc, static_cast<COLORREF>(p3.color)));
      auto range = std::make_unique<CPen>(PS_SOLID, main.GetPrintScaledValue(p1.width, dc),
                                          main.GetPrintColor(dc, static_cast<COLORREF>(p1.color)));
      for (int i = first; i <= last; ++i) {
        const double h = v1[static_cast<size_t>(i)], l = v2[static_cast<size_t>(i)];
        const double o = v3[static_cast<size_t>(i)], c = v4[static_cast<size_t>(i)];
        // A bar is drawn only if all four values are present.
        if (h == QN_NOVALUE || l == QN_NOVALUE || o == QN_NOVALUE || c == QN_NOVALUE) continue;
        const int tc = BarColour(c3, i), tw = BarWidth(w3, i, p1.width);
        if ((tc >= 0 && static_cast<COLORREF>(tc) != tickColour) || tw != tickWidth) {
          if (tc >= 0) tickColour = static_cast<COLORREF>(tc);
          tickWidth = tw;
          tickPen = std::make_unique<CPen>(PS_SOLID, tickWidth, tickColour);
        }
        const int rc = BarColour(c1, i), rw = BarWidth(w1, i, p1.width);
        if ((rc >= 0 && static_cast<COLORREF>(rc) != rangeColour) || rw != rangeWidth) {
          if (rc >= 0) rangeColour = static_cast<COLORREF>(rc);
          rangeWidth = rw;
          range = std::make_unique<CPen>(PS_SOLID, rangeWidth, rangeColour);
        }
        const int x = X(i), y1 = Y(h), y3 = Y(o), y4 = Y(c);
        // Ticks and range have their own pens, which alternate within each bar, so they are
        // selected by hand here and not through the swap.
        dc->SelectObject(tickPen.get());
        // The open is the tick on the left, the close the one on the right. LineTo leaves out its
        // end pixel, so the right tick goes one further: with inset 3 both reach 3 pixels from x.
        dc->MoveTo(x - inset, y3);
        dc->LineTo(x, y3);
        dc->MoveTo(x, y4);
        dc->LineTo(x + inset + 1, y4);
        dc->SelectObject(range.get());
        dc->MoveTo(x, y1);
        dc->LineTo(x, Y(l));
        mark(x, y1);
      }
      // The swap's own pen is selected again before these are deleted.
      dc->SelectObject(pen.Get());
    } else {
      // The body takes its colour from the third line and its bars, the vertical range from the
      // first.
      COLORREF fill = static_cast<COLORREF>(p3.color);
      brush.Set(std::make_unique<CBrush>(fill));
      for (int i = first; i <= last; ++i) {
        const double h = v1[static_cast<size_t>(i)], l = v2[static_cast<size_t>(i)];
        const double o = v3[static_cast<size_t>(i)], c = v4[static_cast<size_t>(i)];
        if (h == QN_NOVALUE || l == QN_NOVALUE || o == QN_NOVALUE || c == QN_NOVALUE) continue;
        followRange(i);
        const int fc = BarColour(c3, i);
        if (fc >= 0 && static_cast<COLORREF>(fc) != fill) {
          fill = static_cast<COLORREF>(fc);
          brush.Set(std::make_unique<CBrush>(fill));
        }
        const int x = X(i), y1 = Y(h);
        // The range goes first, so that the body then covers its middle part.
        dc->MoveTo(x, y1);
        dc->LineTo(x, Y(l));
        CRect body(x - inset, Y(o), x + inset + 1, Y(c));
        body.NormalizeRect();
        dc->FillRect(&body, brush.Get());
        mark(x, y1);
      }
    }
  }
}

// ---- fill between the two lines of a pair ----

void CQNChart::FillLinePair(CDC* dc, int, int) {
  // The two int parameters are not used; the bars come from the visible range of the series. The
  // lines are found by their bandRole, 1 and 2, and the area between them takes the fill colour of
  // the one with the larger value.
  if (!dc || !m_pIndicator || !m_pMainProp || !m_pobjChartArea) return;
  CQNMainProp& main = *m_pMainProp;
  CQNOhlcProp* series = GetOhlcProp();
  const QNYPosFunction yfn = GetYPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!series || !yfn || !(ppv > 0)) return;
  const double offset = m_rectChart.bottom + ppv * m_dMinValue;
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  QN2::LineData *F = nullptr, *S = nullptr;
  for (QN2::LineData& line : lines) {
    if (line.Property().bandRole == 1) F = &line;
    if (line.Property().bandRole == 2) S = &line;
  }
  const int dataCount = main.GetDataCount();
  if (!F || !S || F->Property().beginBar >= dataCount || S->Property().beginBar >= dataCount) return;
  const std::vector<double>& fv = F->ResultVector();
  const std::vector<double>& sv = S->ResultVector();
  // Both lines must have begun: with starts at 26 and 52 and the visible range from bar 40, the
  // fill starts at 52.
  const int m = std::max({F->Property().beginBar, S->Property().beginBar, series->m_nVisibleStart});
  // The second line is indexed directly in the loop, so the end has to stay within its vector.
  const int e = std::min(series->m_nVisibleEnd, static_cast<int>(sv.size()) - 1);
  // A band needs at least two bars.
  if (!(m < e)) return;
  const COLORREF fColour = static_cast<COLORREF>(F->Property().bandFillColor);
  const COLORREF sColour = static_cast<COLORREF>(S->Property().bandFillColor);
  CPen fPen(PS_SOLID, main.GetPrintScaledValue(1, dc), main.GetPrintColor(dc, fColour));
  CPen sPen(PS_SOLID, main.GetPrintScaledValue(1, dc), main.GetPrintColor(dc, sColour));
  const int visible = main.GetVisibleDataCount();
  if (visible == 0) return;
  const bool vertical = GetMiscInt("INDI_ISVERSPECIALISLINE") != 0;
  CPen* oldPen = dc->GetCurrentPen();
  std::vector<POINT> first, second;
  first.reserve(static_cast<size_t>(e - m + 3));
  second.reserve(static_cast<size_t>(e - m + 3));
  for (int i = m; i <= e; ++i) {
    const double a = ValueAt(fv, i), b = sv[static_cast<size_t>(i)];
    if (a == QN_NOVALUE || b == QN_NOVALUE) continue;
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), visible));
    const int ya = yfn(this, a, ppv, offset), yb = yfn(this, b, ppv, offset);
    // A bar is dropped if either point lies outside the chart, and the band then runs straight
    // between its neighbours. PtInRect does not count the right and bottom edges as inside.
    if (!m_rectChart.PtInRect(CPoint(x, ya)) || !m_rectChart.PtInRect(CPoint(x, yb))) continue;
    if (vertical) {
      // Equal values use the second line's pen, though the line then has no length.
      dc->SelectObject(a > b ? &fPen : &sPen);
      dc->MoveTo(x, ya);
      dc->LineTo(x, yb);
    } else {
      first.push_back({x, ya});
      second.push_back({x, yb});
    }
  }
  if (first.size() >= 2) {
    const int top = m_rectChart.top, bottom = m_rectChart.bottom;
    // CloseToEdges changes its lists, and both fills need the plain paths, so copies are closed.
    std::vector<POINT> a = first, b = second;
    // This fills the stretches where the second line is higher on the screen, the next call the
    // others. With F at y 120 and S at y 150, above F and below S is empty here, while below F and
    // above S gives the band from 120 to 150.
    CloseToEdges(a, top, b, bottom, false);
    FillBand(dc, a, b, sColour);
    a = first, b = second;
    CloseToEdges(a, bottom, b, top, false);
    FillBand(dc, a, b, fColour);
  }
  // Both pens are local and are destroyed on return, so the old one is selected again.
  dc->SelectObject(oldPen);
}
