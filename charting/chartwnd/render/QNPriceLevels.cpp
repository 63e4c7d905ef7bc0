// Price levels over the chart: the intraday reference lines of the
// previous day (close, price limits, pivots, DeMark targets), the column of
// value labels at the pane's bottom right, and the bar marks of the main
// property's list.
#include <algorithm>
#include <cstdio>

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

// The classic pivot levels and the DeMark targets of one bar.
struct Levels {
  double pivot, r1, r2, s1, s2, demarkLow, demarkHigh;
};

// The sums take their inputs as real prices, so a missing-value marker has to be filtered out
// before the call. With open 10, high 14, low 8 and close 11 the pivot is 33 / 3 = 11, which gives
// r1 = 14, r2 = 17, s1 = 8 and s2 = 5.
Levels LevelsOf(double open, double high, double low, double close) {
  Levels l{};
  l.pivot = (high + low + close) / 3;
  l.r1 = 2 * l.pivot - low;
  l.r2 = l.pivot + (high - low);
  l.s1 = 2 * l.pivot - high;
  l.s2 = l.pivot - (high - low);
  // The bar's direction picks which price counts twice: the low after a fall, the high after a
  // rise, the close when open and close are equal. For the bar 10, 14, 8, 11 the sum is 14 + 8 +
  // 11 + 14 = 47, so the targets are 23.5 - 14 = 9.5 and 23.5 - 8 = 15.5, as far apart as high and
  // low.
  const double x = high + low + close + (open > close ? low : open < close ? high : close);
  l.demarkLow = x / 2 - high;
  l.demarkHigh = x / 2 - low;
  return l;
}

std::string LevelLabel(UINT name, double value, int decimals) {
  const std::string text = LoadResString(name) + " : " + FormatLargeNumber(value, decimals, TRUE);
  return text;
}

}  // namespace

// ---- intraday reference lines ----

void CQNChart::DrawPriceReferenceLines(CDC* dc) {
  if (!dc || !m_pMainProp || !m_pobjChartArea || m_rectChart.Height() < 1) return;
  CQNOhlcProp* series = GetOhlcProp();
  // Twelve entries are required because the two limits are read from indexes 10 and 11 further
  // down.
  if (!series || !series->m_pOHLCData || series->m_vdRefValue.size() < 12) return;
  const std::vector<double>& ref = series->m_vdRefValue;
  // The first four values feed all the pivot and DeMark levels, so one missing price drops the
  // whole set of lines, the previous close included.
  for (int i = 0; i < 4; ++i)
    if (ref[static_cast<size_t>(i)] == QN_NOVALUE) return;
  if (series->m_pOHLCData->GetLength() == 0) return;
  CQNMainProp& main = *m_pMainProp;
  // The order here is open, high, low, close. It differs from PriceVec in the methods below, where
  // 0 is the close and 1 to 3 are open, high and low.
  const double op = ref[0], hi = ref[1], lo = ref[2], cl = ref[3];
  const int decimals = series->m_pOHLCData->GetSymbolInfo().decimals;
  const CRect& plot = m_pobjChartArea->m_rcPlot;

  CPen* oldPen = dc->GetCurrentPen();
  const COLORREF oldText = dc->GetTextColor();
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);
  // Draws one dotted line over the full chart width and puts its label at the left or right edge
  // of the plot. It relies on the label font already being selected, since the box is measured
  // with it.
  auto line = [&](double value, UINT name, COLORREF colour, bool left) {
    const int y = GetYPosWithValue(value, m_dPercentBaseValue);
    CPen pen(PS_DOT, 1, main.GetPrintColor(dc, colour));
    dc->SelectObject(&pen);
    dc->MoveTo(m_rectChart.left, y);
    dc->LineTo(m_rectChart.right, y);
    dc->SetTextColor(colour);
    const std::string label = LevelLabel(name, value, decimals);
    const CSize size = dc->GetTextExtent(label.c_str(), static_cast<int>(label.size()));
    // The box ends at y, so the text stands on its line instead of being crossed by it.
    CRect box = left ? CRect(plot.left, y - size.cy, plot.left + size.cx, y)
                     : CRect(plot.right - size.cx, y - size.cy, plot.right, y);
    dc->DrawText(label.c_str(), static_cast<int>(label.size()), &box, DT_SINGLELINE | DT_RIGHT);
    // The pen is local to the lambda and must be out of the DC before it is destroyed, because GDI
    // does not delete a selected pen.
    dc->SelectObject(oldPen);
  };
  if (main.Option(206)) line(cl, 61347, OnGround(GetFirstStyleColor()), true);
  if (series->m_bUseUpDownLimit) {
    // A limit of zero or less counts as not set and gets no line.
    if (ref[10] > 0) line(ref[10], 61359, OnGround(GetFirstStyleColor()), true);
    if (ref[11] > 0) line(ref[11], 61360, OnGround(GetSecondStyleColor()), true);
  }
  const Levels levels = LevelsOf(op, hi, lo, cl);
  if (main.Option(204)) {
    line(levels.s2, 61326, RGB(222, 150, 8), false);
    line(levels.s1, 61325, RGB(108, 26, 0), false);
    line(levels.pivot, 61324, RGB(255, 0, 0), false);
    line(levels.r1, 61322, RGB(24, 130, 57), false);
    line(levels.r2, 61323, RGB(160, 207, 63), false);
  }
  if (main.Option(205)) {
    line(levels.demarkLow, 61328, RGB(62, 195, 209), false);
    line(levels.demarkHigh, 61327, RGB(255, 0, 0), false);
  }
  dc->SetTextColor(oldText);
  // The font is a local object, so the old one has to be back in the DC before the method returns.
  dc->SelectObject(oldFont);
}

// ---- value labels ----

void CQNChart::DrawValueLabels(CDC* dc) {
  // Builds a column of labels from the bottom of the pane upwards: indicator values first, then
  // the pivots, then the DeMark targets. Whatever is drawn first therefore ends up lowest.
  if (!dc || !m_pMainProp || !m_pobjChartArea || !m_pIndicator || m_rectChart.Height() < 1) return;
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData) return;
  CQNMainProp& main = *m_pMainProp;
  const QN2::OHLCData& data = *series->m_pOHLCData;
  const int decimals = data.GetSymbolInfo().decimals;
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);
  const COLORREF oldText = dc->GetTextColor();
  const int right = m_pobjChartArea->m_rcInner.right;
  int y = m_rectChart.bottom;
  int height = 0;
  // Draws one label above the previous one by moving the shared y. With a bottom of 400 and text
  // 14 high, the first box spans 386 to 400 and the next one ends at 384. The text height is kept
  // for the gaps between the groups.
  auto label = [&](const std::string& name, double value, COLORREF colour) {
    const std::string text = name + " : " + FormatLargeNumber(value, decimals, TRUE);
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    height = size.cy;
    dc->SetTextColor(colour);
    CRect box(right - size.cx, y - size.cy, right, y);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_RIGHT);
    y -= size.cy + 2;
  };
  if (main.Option(200)) {
    std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
    // Counts down so that the first result line lands on top of its group. The test runs before
    // the decrement, so an empty list ends at once and three lines give k = 2, 1, 0.
    for (size_t k = lines.size(); k-- > 0;) {
      QN2::LineData& line = lines[k];
      const QN2::LineProperty& p = line.Property();
      const std::vector<double>& values = line.ResultVector();
      const int at = FindValidIndexBackward(values, static_cast<int>(values.size()) - 1, TRUE);
      // A line without a valid value, without a name or with style 0 takes no row, so the column
      // closes up over it.
      if (at < 0 || p.name.empty() || p.style == 0) continue;
      label(p.legend, values[static_cast<size_t>(at)], static_cast<COLORREF>(p.color));
    }
  }
  const std::vector<double>& close = data.PriceVec(0);
  const int bars = static_cast<int>(close.size());
  // The levels come from the last bar with a valid close and need at least two bars in the series.
  const int p = bars > 1 ? FindValidIndexBackward(close, bars - 1, FALSE) : -1;
  if (p >= 0 && (main.Option(201) || main.Option(202))) {
    // No label has set the height if the first group was empty or switched off, so a digit is
    // measured to keep the group gap from being zero.
    if (height == 0) height = dc->GetTextExtent("0", 1).cy;
    const Levels levels = LevelsOf(data.PriceVec(1)[static_cast<size_t>(p)], data.PriceVec(2)[static_cast<size_t>(p)],
                                   data.PriceVec(3)[static_cast<size_t>(p)], close[static_cast<size_t>(p)]);
    const COLORREF foreground = main.m_vnColor.size() > 1 ? main.m_vnColor[1] : 0;
    if (main.Option(201)) {
      y -= height / 2;
      // Passing s2 first and r2 last makes the column read r2, r1, pivot, s1, s2 from top to
      // bottom, in the order of the prices.
      label(LoadResString(61326), levels.s2, OnGround(GetSecondStyleColor()));
      label(LoadResString(61325), levels.s1, OnGround(GetSecondStyleColor()));
      label(LoadResString(61324), levels.pivot, foreground);
      label(LoadResString(61322), levels.r1, OnGround(GetFirstStyleColor()));
      label(LoadResString(61323), levels.r2, OnGround(GetFirstStyleColor()));
    }
    if (main.Option(202)) {
      y -= height / 2;
      label(LoadResString(61328), levels.demarkLow, OnGround(GetSecondStyleColor()));
      label(LoadResString(61327), levels.demarkHigh, OnGround(GetFirstStyleColor()));
    }
  }
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
}

// ---- bar marks ----

void CQNChart::DrawBarMarks(CDC* dc) {
  if (!dc || !m_pMainProp || !m_pobjChartArea || !m_pIndicator) return;
  CQNMainProp& main = *m_pMainProp;
  // Marks belong to the main series, so a chart whose indicator has another OHLC id draws none.
  if (main.m_vBarMark.empty() || main.GetVisibleDataCount() == 0 || m_pIndicator->GetOhlcId() != 0) return;
  CQNOhlcProp* base = main.GetOhlcProp(0);
  if (!base || !base->m_pOHLCData) return;
  const QNYPosFunction yfn = GetYPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!yfn || !(ppv > 0)) return;
  // This is the y of value zero on a linear scale. With a bottom of 400, 2 pixels per unit and a
  // minimum of 50 it is 500, and value 50 lands on 500 - 100 = 400.
  const double offset = m_rectChart.bottom + ppv * m_dMinValue;
  auto Y = [&](double v) { return yfn(this, v, ppv, offset); };
  const std::vector<double>& high = base->m_pOHLCData->PriceVec(2);
  const std::vector<double>& low = base->m_pOHLCData->PriceVec(3);
  const int bars = static_cast<int>(std::min(high.size(), low.size()));
  // Pixels already taken over and under each bar, so that several marks on one bar stack instead
  // of covering each other.
  std::vector<int> above(static_cast<size_t>(bars), 0), below(static_cast<size_t>(bars), 0);
  CPen* oldPen = dc->GetCurrentPen();
  CBrush* oldBrush = dc->GetCurrentBrush();
  const int top = m_rectChart.top, bottom = m_rectChart.bottom;
  for (const QNBarMark& mark : main.m_vBarMark) {
    const int i = mark.m_nDataIndex;
    if (i < 0 || i >= bars) continue;
    const double h0 = high[static_cast<size_t>(i)], l0 = low[static_cast<size_t>(i)];
    if (h0 == QN_NOVALUE || l0 == QN_NOVALUE) continue;
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(base->GetXIndex(i), main.GetVisibleDataCount()));
    const int h = mark.m_nHalfSize;
    int centre = 0;
    if (mark.m_nPosition == 1) {
      // The mark is centred one half size above the high, beyond the marks already stacked there.
      // With the high at y 200 and h = 5 the first centre is 195; that adds 15 to the stack, so
      // the second centre is 180. A mark pushed back inside the pane adds nothing to the stack.
      const int g = Y(h0) - (h + above[static_cast<size_t>(i)]);
      if (g - 2 * h > bottom)
        centre = bottom - 2 * h;
      else if (g - 2 * h < top)
        centre = top + 2 * h;
      else
        centre = g, above[static_cast<size_t>(i)] += 3 * h;
    } else if (mark.m_nPosition == 2) {
      // Mirrors the case above, growing downwards from the low: with the low at y 260 and h = 5
      // the centres are 265 and 280.
      const int g = Y(l0) + h + below[static_cast<size_t>(i)];
      if (g + 2 * h > bottom)
        centre = bottom - 2 * h;
      else if (g + 2 * h < top)
        centre = top + 2 * h + 4;
      else
        centre = g, below[static_cast<size_t>(i)] += 3 * h;
    } else {
      // Any other position places the mark at its own value, without stacking and without being
      // held inside the pane.
      centre = Y(mark.m_dValue);
    }
    CBrush brush(mark.m_crColor);
    CPen pen(PS_SOLID, main.GetPrintScaledValue(mark.m_nWidth, dc), main.GetPrintColor(dc, mark.m_crColor));
    dc->SelectObject(&brush);
    dc->SelectObject(&pen);
    const int l = x - h, t = centre - h, r = x + h, b = centre + h;
    // Shape numbers not listed draw nothing, but a stacked mark has already reserved its room by
    // then.
    switch (mark.m_nShape) {
      case 1: DrawTriangleOutline(dc, l, t, r, b, TRUE); break;
      case 2: DrawCircleOutline(dc, x, centre, h); break;
      case 3: DrawRectOutline(dc, l, t, r, b); break;
      case 6: DrawArrowBox(dc, l, t, r, b, 0); break;
      case 7: DrawArrowBox(dc, l, t, r, b, 1); break;
      case 8: DrawArrowToBar(dc, l, t, r, b, 0); break;
      case 9: DrawArrowToBar(dc, l, t, r, b, 1); break;
      default: break;
    }
    // Brush and pen live for one pass of the loop, so both must leave the DC before the pass ends.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}
