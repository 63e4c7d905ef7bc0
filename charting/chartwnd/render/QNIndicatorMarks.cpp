// Result lines that are not plain lines: markers (dots, crosses, triangles,
// squares) with their label balloons, histogram bars from the zero line and
// colour bands of kind-4 lines. Markers and histogram bars record the
// rectangle drawn for each bar for the hit tests.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

using qnpaint::BarColour;
using qnpaint::BarWidth;
using qnpaint::BrushSwap;
using qnpaint::PenSwap;

}  // namespace

// Hands the painter a copy to fill and move back into m_avrcBar, so the slot for `index` is made
// here; callers rule out a negative index first. In mouse mode 4 the copy keeps the rectangles of
// earlier paints and is only lengthened, so bars outside the painted span keep their entries. In
// other modes it starts as one empty rectangle per bar.
std::vector<CRect> CQNChart::StartLineRects(int index, const CQNOhlcProp* series) {
  const int length = series && series->m_pOHLCData ? series->m_pOHLCData->GetLength() : 0;
  if (static_cast<int>(m_avrcBar.size()) <= index) m_avrcBar.resize(static_cast<size_t>(index) + 1);
  std::vector<CRect> rects;
  if (m_pMainProp && m_pMainProp->m_nMouseMode == 4) rects = m_avrcBar[static_cast<size_t>(index)];
  if (static_cast<int>(rects.size()) < length) rects.resize(static_cast<size_t>(length));
  if (!m_pMainProp || m_pMainProp->m_nMouseMode != 4) rects.assign(static_cast<size_t>(length), CRect());
  return rects;
}

// ---- markers ----

void CQNChart::DrawMarkers(int index, CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series,
                           BOOL highlight) {
  if (!dc || !series || !series->m_pOHLCData || !m_pIndicator || !m_pMainProp || !m_pobjChartArea || index < 0)
    return;
  CQNMainProp& main = *m_pMainProp;
  std::vector<CRect> rects = StartLineRects(index, series);
  // With this bit set, marks other than crosses stand clear of their value, above or below it;
  // without it they are centred on the value.
  const bool beside = (m_pIndicator->GetAttrSet() & 0x200) != 0;
  const std::vector<double>& lows = series->m_pOHLCData->PriceVec(3);
  const QN2::LineProperty& p = line.Property();
  const std::vector<double>& values = line.ResultVector();
  const std::vector<int32_t>& colours = line.ColorVector();
  const std::vector<uint8_t>& widths = line.WidthVector();
  const int type = p.style;

  CQNFont font;
  font.SetFaceName(main.m_fontStatus.m_strFaceName.c_str());
  font.SetBold(main.m_fontStatus.m_bBold);
  font.SetItalic(main.m_fontStatus.m_bItalic);
  font.CreateFont(dc);
  CFont* oldFont = dc->SelectObject(&font);
  // Both helpers remember the DC's pen and brush when they are made, so they must come before the
  // first Set and before NULL_PEN is selected. Their destructors then restore the originals on
  // return.
  PenSwap pen(dc);
  BrushSwap brush(dc);
  COLORREF fill = static_cast<COLORREF>(p.color);
  brush.Set(std::make_unique<CBrush>(fill));
  COLORREF crossColour = static_cast<COLORREF>(p.color);
  int previousWidth = -1;
  if (type == 13)
    pen.Set(std::make_unique<CPen>(PS_SOLID, main.GetPrintScaledValue(p.width, dc),
                                   main.GetPrintColor(dc, static_cast<COLORREF>(p.color))));
  else
    dc->SelectStockObject(NULL_PEN);

  const bool balloons = beside && main.Option(22);
  CPen balloonPen(PS_SOLID, main.GetPrintScaledValue(1, dc), main.GetPrintColor(dc, RGB(177, 198, 176)));
  CBrush balloonBrush(RGB(252, 255, 251));
  const std::string& label = p.name;
  // LineTo leaves out its end point, so with a one-pixel pen each arm of a cross is drawn one
  // pixel further to make both sides equal.
  const int e = p.width == 1 ? 1 : 0;
  int markX = qnpaint::kNoMark;
  int size = -1, half = 0, sizeWidth = -1;
  last = std::min(last, static_cast<int>(values.size()) - 1);
  for (int i = std::max(first, 0); i <= last; ++i) {
    const double v = values[static_cast<size_t>(i)];
    // The entry is cleared, not just skipped, because in mouse mode 4 it may still hold the
    // rectangle of an earlier paint.
    if (v == QN_NOVALUE) {
      if (i < static_cast<int>(rects.size())) rects[static_cast<size_t>(i)] = CRect();
      continue;
    }
    const int w = BarWidth(widths, i, p.width);
    // The size is worked out again only when the width changes. With 4 pixels per millimetre and
    // width 1, size is 8 and half is 4.
    if (w != sizeWidth) {
      sizeWidth = w;
      size = m_nPixelsPerMM * (w + 1);
      half = size / 2;
    }
    const int c = BarColour(colours, i);
    if (c >= 0 && static_cast<COLORREF>(c) != fill) {
      fill = static_cast<COLORREF>(c);
      brush.Set(std::make_unique<CBrush>(fill));
    }
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount));
    const int y = GetYPosWithValue(v, m_dPercentBaseValue);
    const bool square = type == 24 || type == 25;
    CRect mark;
    // For x = 100, size 8 and half 4, a square spans 96 to 104, while the other shapes reach one
    // pixel further, to 105.
    mark.left = x - half;
    mark.right = type == 13 ? x + half + 1 : square ? x + size - half : x + size - half + 1;
    const double low = qnpaint::ValueAt(lows, i);
    // A value at or under the bar's low puts the mark beneath it: with a low of 100, a value of 99
    // goes below and 101 goes above. A bar with no low counts as above.
    const bool below = low != QN_NOVALUE && low >= v;
    if (type == 13) {
      mark.top = y - half;
      mark.bottom = y + size - half + 1;
    } else if (!beside) {
      mark.top = y - half;
      mark.bottom = mark.top + size + (square ? 0 : 1);
    } else if (below) {
      // The mark ends one and a half sizes from the value, which leaves about half a size of air.
      // With size 8 it runs from y + 3 to y + 12, a square from y + 4; the branch for marks above
      // mirrors this.
      mark.bottom = y + static_cast<int>(1.5 * size);
      mark.top = mark.bottom - size - (square ? 0 : 1);
    } else {
      mark.top = y - static_cast<int>(1.5 * size);
      mark.bottom = mark.top + size + (square ? 0 : 1);
    }
    switch (type) {
      case 20: DrawArrowMarker(dc, mark.left, mark.top, mark.right, mark.bottom, 0); break;
      case 21: DrawArrowMarker(dc, mark.left, mark.top, mark.right, mark.bottom, 1); break;
      case 24:
      case 25: dc->FillRect(&mark, brush.Get()); break;
      case 13: {
        if ((c >= 0 && static_cast<COLORREF>(c) != crossColour) || (previousWidth >= 0 && w != previousWidth)) {
          if (c >= 0) crossColour = static_cast<COLORREF>(c);
          pen.Set(std::make_unique<CPen>(PS_SOLID, p.width, crossColour));
        }
        dc->MoveTo(x - half, y);
        dc->LineTo(x + half + e, y);
        dc->MoveTo(x, y - half);
        dc->LineTo(x, y + half + e);
        break;
      }
      default: dc->Ellipse(&mark); break;
    }
    previousWidth = w;
    if (i < static_cast<int>(rects.size())) rects[static_cast<size_t>(i)] = mark;

    if (balloons) {
      // The balloon is a box whose pointer touches the mark. For text 12 high, k is 18 and d is 6:
      // below a mark that ends at 112 the pointer runs from 112 to 118 and the box from 118 to
      // 136. Above a mark the same distances are subtracted, so `far` is then the smaller y and
      // the text box needs min and max.
      const CSize extent = dc->GetTextExtent(label.c_str(), static_cast<int>(label.size()));
      const int h = extent.cy, k = static_cast<int>(1.5 * h), d = k / 3;
      const int left = mark.left - h / 3, right = mark.left + extent.cx + h / 3;
      int tip, base, far;
      if (below) {
        tip = mark.bottom, base = tip + d, far = tip + k + d;
      } else {
        tip = type == 13 ? mark.bottom - h : mark.top;
        base = tip - d, far = tip - k - d;
      }
      const POINT outline[8] = {{x, tip},     {x + d, base}, {right, base}, {right, far},
                                {left, far}, {left, base},  {x - d, base}, {x, tip}};
      CPen* oldPen = dc->SelectObject(&balloonPen);
      CBrush* oldBrush = dc->SelectObject(&balloonBrush);
      dc->Polygon(outline, 8);
      CRect box(left, std::min(base, far), right, std::max(base, far));
      dc->DrawText(label.c_str(), static_cast<int>(label.size()), &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
      // The mark's own pen and brush must be back before the next bar, since they are selected
      // again only when a colour or width changes.
      dc->SelectObject(oldPen);
      dc->SelectObject(oldBrush);
    }
    // The handle sits on the value itself, not on the shifted mark, and markX carries the spacing
    // from bar to bar.
    if (highlight) qnpaint::SelectionMark(dc, x, y, markX);
  }
  // `font` is a local object, so it must leave the DC before it is destroyed.
  dc->SelectObject(oldFont);
  m_avrcBar[static_cast<size_t>(index)] = std::move(rects);
}

// ---- histogram ----

void CQNChart::DrawHistogram(int index, CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series) {
  if (!dc || !series || !m_pMainProp || !m_pobjChartArea || index < 0 || !m_pMainProp->GetOhlcProp(0)) return;
  CQNMainProp& main = *m_pMainProp;
  const QNYPosFunction yfn = GetYPosFunction();
  const CQNChartArea::XPosFunction xfn = m_pobjChartArea->GetXPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!yfn || !xfn || !(ppv > 0) || !(main.m_dOneBarWidth > 0)) return;
  const double offset = m_rectChart.bottom + ppv * m_dMinValue;
  std::vector<CRect> rects = StartLineRects(index, series);
  // Bars start at zero if the scale shows it, otherwise at the edge nearest zero. A range of -5 to
  // 10 gives base 0, 20 to 50 gives 20, and -30 to -10 gives -10, so bars then hang from the top.
  const double floor = std::max(m_dMinValue, 0.0);
  const double base = m_dMaxValue <= floor ? m_dMaxValue : floor;
  const int yBase = yfn(this, base, ppv, offset);
  const QN2::LineProperty& p = line.Property();
  // The odd pixel goes to the right: width 3 covers x - 1 up to x + 2, width 4 covers x - 2 up to
  // x + 2.
  const int half = p.width / 2, odd = p.width % 2;
  const std::vector<double>& values = line.ResultVector();
  const std::vector<int32_t>& colours = line.ColorVector();
  const bool gradient = m_bGradient != 0;
  BrushSwap brush(dc);
  COLORREF current = static_cast<COLORREF>(p.color);
  brush.Set(std::make_unique<CBrush>(main.GetPrintColor(dc, current)));
  last = std::min(last, static_cast<int>(values.size()) - 1);
  for (int i = std::max(first, 0); i <= last; ++i) {
    const double v = values[static_cast<size_t>(i)];
    CRect bar;
    if (v != QN_NOVALUE) {
      const int x = static_cast<int>(xfn(m_pobjChartArea, series->GetXIndex(i), main.m_dOneBarWidth, m_nVisibleDataCount));
      bar = CRect(x - half, yfn(this, v, ppv, offset), x + half + odd, yBase);
      // A value on the other side of the base gives a top below the bottom, so the edges are put
      // in order first. The extra pixel then keeps a bar visible when its value equals the base.
      bar.NormalizeRect();
      bar.bottom += 1;
      const int c = BarColour(colours, i);
      const COLORREF colour = c >= 0 ? static_cast<COLORREF>(c) : static_cast<COLORREF>(p.color);
      if (gradient) {
        DrawGradientRect(dc, bar.left, bar.top, bar.right, bar.bottom, colour);
      } else {
        // A bar without a colour of its own is drawn in the line's colour,
        // also after a coloured bar.
        if (colour != current) {
          // `current` holds the colour before GetPrintColor, the same form as the per-bar colours
          // it is compared with.
          current = colour;
          brush.Set(std::make_unique<CBrush>(main.GetPrintColor(dc, current)));
        }
        dc->FillRect(&bar, brush.Get());
      }
    }
    // Bars without a value store the empty rectangle, which also wipes an entry kept from an
    // earlier paint in mouse mode 4.
    if (i < static_cast<int>(rects.size())) rects[static_cast<size_t>(i)] = bar;
  }
  m_avrcBar[static_cast<size_t>(index)] = std::move(rects);
}

// ---- colour bands ----

void CQNChart::DrawColorBands(CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series, BOOL highlight) {
  if (!dc || !series || !m_pMainProp || !m_pobjChartArea) return;
  CQNMainProp& main = *m_pMainProp;
  int top = m_rectChart.top, bottom = m_rectChart.bottom;
  // Style 30 fills the chart's full height, 31 a strip of 20 pixels at the top and 32 one at the
  // bottom; other styles draw nothing.
  switch (line.Property().style) {
    case 30: break;
    case 31: bottom = top + 20; break;
    case 32: top = bottom - 20; break;
    default: return;
  }
  if (!m_pobjChartArea->GetXPosFunction() || !(main.m_dOneBarWidth > 0)) return;
  const double half = main.m_dOneBarWidth / 2;
  const std::vector<int32_t>& colours = line.ColorVector();
  const std::vector<uint8_t>& widths = line.WidthVector();
  auto X = [&](int i) { return m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount); };
  int markX = qnpaint::kNoMark;
  // Keeps the 160-pixel spacing of SelectionMark, but centres the handle on the band's height, as
  // a band has no value to sit on.
  auto mark = [&](double x) {
    if (!highlight || !(static_cast<int>(x) > markX + 160)) return;
    markX = static_cast<int>(x);
    dc->PatBlt(static_cast<int>(x + half - 3), top + (bottom - top) / 2 - 3, 6, 6, DSTINVERT);
  };
  auto fill = [&](int left, int right, int colour) {
    CBrush brush(static_cast<COLORREF>(colour));
    const CRect band(left, top, right, bottom);
    dc->FillRect(&band, &brush);
  };
  // The width entry of the run's last bar serves as a code here, while the line is drawn at the
  // run's first bar. Code 36 draws it over this chart's height, 35 through the areas; 255 stands
  // for no entry and draws nothing.
  auto runMarker = [&](int runFirst, int runLast) {
    const int code = BarWidth(widths, runLast, 255);
    if (code != 36 && code != 35) return;
    CPen pen(PS_SOLID, main.GetPrintScaledValue(1, dc),
             main.GetPrintColor(dc, static_cast<COLORREF>(BarColour(colours, runLast))));
    CPen* old = dc->SelectObject(&pen);
    const int x = static_cast<int>(X(runFirst));
    if (code == 36) {
      dc->MoveTo(x, m_rectChart.top);
      dc->LineTo(x, m_rectChart.bottom);
    } else {
      // The line has to leave this plot, so clipping is lifted for it and then set to the plot
      // rectangle again before further bands are drawn.
      dc->SelectClipRgn(nullptr);
      main.DrawVerticalLineInAreas(dc, x);
      dc->IntersectClipRect(&m_pobjChartArea->m_rcPlot);
    }
    dc->SelectObject(old);
  };
  bool open = false;
  int runLeft = 0, runFirst = 0, runLast = 0;
  // Neighbouring bars of one colour are joined into a run that is filled when it ends. While
  // `open` is true, runLast is the bar before i and has a colour. For colours 5, 5, 7, none, 7,
  // bar 2 closes the first run at its own left edge, where the next begins, bar 3 closes the
  // second, and the last is left to the code after the loop.
  for (int i = std::max(first, 0); i <= last; ++i) {
    const int c = BarColour(colours, i);
    if (c < 0) {
      if (!open) continue;
      fill(runLeft, static_cast<int>(X(runLast) + half), BarColour(colours, runLast));
      runMarker(runFirst, runLast);
      mark(X(runLast));
      open = false;
    } else if (open && c == BarColour(colours, i - 1)) {
      runLast = i;
    } else if (open) {
      const double x = X(i);
      fill(runLeft, static_cast<int>(x - half), BarColour(colours, i - 1));
      runMarker(runFirst, runLast);
      runLeft = static_cast<int>(x - half), runFirst = runLast = i;
      mark(x);
    } else {
      open = true;
      runLeft = static_cast<int>(X(i) - half), runFirst = runLast = i;
    }
  }
  // A run that reaches the end of the span has met no bar to close it. Its last bar is then
  // `last`.
  if (open) {
    fill(runLeft, static_cast<int>(X(runLast) + half), BarColour(colours, last));
    runMarker(runFirst, runLast);
    mark(X(runLast));
  }
}
