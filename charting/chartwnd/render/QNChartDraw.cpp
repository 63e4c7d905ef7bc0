// The drawing entry of a chart: its passes, the price-style dispatch, the
// price lines, the daily limit bands and the selection marks.
#include <algorithm>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolBase.h"

namespace {

// Picks the line from which pass 1 starts its fill. A line of style 0 or 11 is passed over, and so
// is one whose bandRole is neither 1 nor 2.
bool ShownPairLine(const QN2::LineProperty& p) {
  return p.style != 0 && p.style != 11 && (p.bandRole == 1 || p.bandRole == 2);
}

// The trend style of a series: read only under a time-based price style.
int TrendStyle(const CQNOhlcProp* series) {
  // The -1 matches no overlay case and no style test, so a trend type left in a series whose price
  // style is not time-based has no effect on drawing.
  return IsTimeSeriesChartType(series->m_nOHLCChartType) ? series->m_nTrendType : -1;
}

}  // namespace

// One call handles one pass: -1 draws prices or indicator lines with tools and marks on top, 0 the
// volume at price, 1 the pair fill and lines, 3 indicator lines and 4 the auto tool. Any other
// number returns before the device context or the tool list is touched.
void CQNChart::Draw(CDC* dc, int pass) {
  if (!dc || m_nVisibleDataCount == 0 || !m_pMainProp || !m_pobjChartArea) return;
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || m_rectChart.Width() == 0) return;
  if (pass != -1 && pass != 0 && pass != 1 && pass != 3 && pass != 4) return;

  // Tools placed while another symbol was shown are dropped.
  const std::string symbol = series->m_pOHLCData ? series->m_pOHLCData->GetSymbolCode() : std::string();
  // Walks from the back because erase moves the later elements down by one. The chart owns its
  // tools, so the pointer leaves the list before the object is deleted. A tool with an empty code
  // is tied to no symbol and stays.
  for (size_t i = m_aptrTool.size(); i-- > 0;) {
    CQNToolBase* tool = m_aptrTool[i];
    const std::string code(tool->m_strSymbolCode.GetString(), static_cast<size_t>(tool->m_strSymbolCode.GetLength()));
    if (!code.empty() && code != symbol) {
      m_aptrTool.erase(m_aptrTool.begin() + static_cast<long>(i));
      delete tool;
    }
  }

  // Every path from here has to reach RestoreDC at the end; a return added in between would leave
  // the plot clip set on the caller's device context.
  const int saved = dc->SaveDC();
  CRect clip = m_pobjChartArea->m_rcPlot;
  clip.left += 1;
  dc->IntersectClipRect(&clip);
  // The cast truncates: at 96 dots per inch, 96 / 25.4 = 3.78 is stored as 3.
  m_nPixelsPerMM = static_cast<int>(dc->GetDeviceCaps(LOGPIXELSX) / 25.4);

  std::vector<QN2::LineData>* lines = m_pIndicator ? &m_pIndicator->ResultLines() : nullptr;
  const bool hasLines = lines && !lines->empty();
  switch (pass) {
    // The order sets what lies on top: prices or lines first, then tools, then formula drawings.
    // Selection marks come last because they invert the pixels already there, and anything drawn
    // later would cover them.
    case -1: {
      if (m_bPriceChart) {
        DrawPriceChart(dc, series);
      } else if (hasLines) {
        DrawIndicatorLines(dc, series, -1);
        if (IsIchimokuChart()) DrawIchimokuTurns(dc);
      }
      const CQNOhlcProp* base = m_pMainProp->GetOhlcProp(0);
      const int baseStyle = base ? base->m_nOHLCChartType : -1;
      // Tools carry no hidden flag (m_bIsDrawn is the result of a tool's last drawing).
      for (CQNToolBase* tool : m_aptrTool) {
        // On the main chart under m_bMainChartOnly a tool shows only with the price style it was
        // placed on; otherwise tools of derived mode are held back. Other charts draw all their
        // tools.
        if (m_bMainChart && m_pMainProp->m_bMainChartOnly && tool->m_nPriceStyle != baseStyle) continue;
        if (m_bMainChart && !m_pMainProp->m_bMainChartOnly && tool->m_bIsDerivedMode) continue;
        tool->ReDraw(dc, 0);
      }
      DrawFormulaDrawings(m_pIndicator, dc);
      DrawSelectionMarks(dc, series);
      break;
    }
    case 0:
      if (m_bPriceChart) {
        // Style 19 can be the price style itself or the trend shown with a time-based style, so
        // both fields are tested.
        if (TrendStyle(series) == 19 || series->m_nOHLCChartType == 19) DrawVolumeAtPrice(dc);
      }
      break;
    case 1:
      if (hasLines) {
        for (size_t j = 0; j < lines->size(); ++j)
          if (ShownPairLine((*lines)[j].Property())) {
            // The break limits the pass to one fill, started from the first matching line. It runs
            // before the lines of this pass so that they stay visible over the filled area.
            FillLinePair(dc, static_cast<int>(j), -1);
            break;
          }
      }
      if (!m_bPriceChart && hasLines) DrawIndicatorLines(dc, series, 1);
      break;
    case 3:
      if (hasLines) DrawIndicatorLines(dc, series, 3);
      break;
    case 4:
      if (m_ptoolAuto && !m_pMainProp->m_bMainChartOnly) m_ptoolAuto->ReDraw(dc, 0);
      break;
  }
  dc->RestoreDC(saved);
}

void CQNChart::DrawPriceChart(CDC* dc, CQNOhlcProp* series) {
  // Draws from back to front: price lines, reference lines, the trend overlay, the price style
  // itself, then signals and marks. Fewer than four result lines or no data means nothing is
  // drawn, not even the price lines.
  if (!m_pIndicator || m_pIndicator->ResultLines().size() < 4 || !series->m_pOHLCData) return;
  CQNMainProp& prop = *m_pMainProp;
  const int trend = TrendStyle(series);
  const CRect& plot = m_pobjChartArea->m_rcPlot;

  for (const auto& [key, line] : prop.m_mapPriceLine) {
    if (!line.m_bVisible) continue;
    CPen pen(line.m_nLineType, prop.GetPrintLineWidth(line.m_nWidth, dc, line.m_nLineType),
             prop.GetPrintColor(dc, line.m_crColor));
    CPen* old = dc->SelectObject(&pen);
    const int y = GetYPosWithValue(line.m_dPrice, m_dPercentBaseValue);
    // A price outside the plot is skipped, not moved to the edge, where it would read as a wrong
    // price.
    if (y >= plot.top && y <= plot.bottom) {
      dc->MoveTo(plot.left, y);
      dc->LineTo(plot.right, y);
    }
    // The pen is local to the loop, so the old one must be selected back before it is destroyed;
    // GDI does not delete a pen that is still selected.
    dc->SelectObject(old);
  }

  const int period = series->m_pOHLCData->GetPeriodType();
  if (m_bMainChart && (period == 4 || period == 5 || period == 6)) DrawPriceReferenceLines(dc);

  switch (trend) {
    case 10: DrawKagiOverlay(dc, series); break;
    case 11: DrawRenkoOverlay(dc, series); break;
    case 14: DrawPnfOverlay(dc, series); break;
    case 12: DrawNewPriceOverlay(dc, series); break;
    case 13: DrawSwingOverlay(dc, series); break;
    case 15: DrawLineChartOverlay(dc, series); break;
    default: break;
  }

  // With this flag set, styles 5, 6 and 20 draw nothing in the switch below, and the signals,
  // limit bands and bar marks are left out as well.
  const bool derived = prop.m_bMainChartOnly;
  switch (series->m_nOHLCChartType) {
    case 19:
      // Volume at price needs a price drawing of its own on top, chosen by a second setting that
      // uses the same numbers as the candle, open-close and bar styles; any other value gives the
      // close line.
      switch (prop.m_nVolumeAtPriceBaseStyle) {
        case 0: DrawCandleChart(dc, series); break;
        case 1: DrawOpenCloseChart(dc, series); break;
        case 2:
        case 3:
        case 4: DrawBarChart(dc, series, prop.m_nVolumeAtPriceBaseStyle); break;
        default: DrawCloseLineChart(dc, series); break;
      }
      break;
    case 5:
      if (!derived) DrawCloseLineChart(dc, series);
      break;
    case 20:
      if (!derived) DrawHistogramChart(dc, series);
      break;
    case 6:
      if (!derived) DrawCloseDotChart(dc, series);
      break;
    case 0: DrawCandleChart(dc, series); break;
    case 1: DrawOpenCloseChart(dc, series); break;
    case 2:
    case 3:
    case 4: DrawBarChart(dc, series, series->m_nOHLCChartType); break;
    case 8: DrawVolumeCandleChart(dc, series); break;
    case 9: DrawVolumeBoxChart(dc, series); break;
    case 7: DrawFlowChart(dc, series); break;
    case 14: DrawPnf(dc, series); break;
    case 13: DrawSwing(dc, series); break;
    case 10: DrawKagi(dc, series); break;
    case 11: DrawRenko(dc, series); break;
    case 12: DrawNewPrice(dc, series); break;
    case 18: DrawCounterClockwise(dc); break;
    case 17: DrawCumulativeVolume(dc); break;
    case 16: DrawCorrelationGraph(dc); break;
    case 15: DrawLineChart(dc, series); break;
    default: break;
  }

  // What follows belongs to the base series only, so the chart of an added series stops here.
  if (derived || m_pIndicator->GetOhlcId() != 0) return;
  DrawStrategySignals(dc);
  // Slot 12 holds the limit as a fraction. A shorter vector reads as 0, which switches the bands
  // off.
  const double ratio = series->m_vdRefValue.size() > 12 ? series->m_vdRefValue[12] : 0.0;
  if (series->m_bUseUpDownLimit && period == 3 && ratio > 0) DrawDailyLimitBands(dc, series);
  DrawBarMarks(dc);
}

void CQNChart::DrawDailyLimitBands(CDC* dc, CQNOhlcProp* series) {
  const int first = series->m_nVisibleStart, last = series->m_nVisibleEnd;
  if (first < 0 || last < first || !series->m_pOHLCData) return;
  CQNMainProp& prop = *m_pMainProp;
  const double ratio = series->m_vdRefValue.size() > 12 ? series->m_vdRefValue[12] : 0.0;
  CPen pen(PS_DOT, 1, prop.GetPrintColor(dc, prop.m_vnColor[1]));
  CPen* old = dc->SelectObject(&pen);
  const int inset = prop.GetBarHalfWidth(prop.m_dOneBarWidth);
  const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
  // Starts at bar 1 at the earliest because each band is built on an earlier close. With a
  // previous close of 100 and a ratio of 0.3 the box runs from 130 down to 70.
  for (int i = std::max(first, 1); i <= last && i < static_cast<int>(close.size()); ++i) {
    if (close[i] == QN_NOVALUE) continue;
    // Looks back past bars without a close, so the bar after a gap still gets its band.
    const double prev = FindValidValueBackward(close, i - 1, TRUE);
    if (prev == QN_NOVALUE) continue;
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount));
    DrawRectOutline(dc, x - inset, GetYPosWithValue(prev + prev * ratio, m_dPercentBaseValue), x + inset + 1,
                    GetYPosWithValue(prev - prev * ratio, m_dPercentBaseValue));
  }
  dc->SelectObject(old);
}

void CQNChart::DrawSelectionMarks(CDC* dc, CQNOhlcProp* series) {
  CQNMainProp& prop = *m_pMainProp;
  if (!m_bSelected || dc->IsPrinting() || prop.m_bNoSelectMark || m_rectChart.Width() <= 0) return;
  // Spaces the marks about 160 pixels apart: 200 visible bars on a width of 800 give 200 * 0.2 =
  // 40, a mark on every 40th bar. With so few bars that the step is 0, no marks are drawn, which
  // also keeps the divisions by step below valid.
  const int step = static_cast<int>(m_nVisibleDataCount * (160.0 / m_rectChart.Width()));
  if (step <= 0) return;
  const int first = series->m_nVisibleStart, last = series->m_nVisibleEnd;
  auto mark = [&](int index, double value) {
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(index), m_nVisibleDataCount));
    const int y = GetYPosWithValue(value, m_dPercentBaseValue);
    if (x == INT_MIN || y == INT_MIN) return;
    // DSTINVERT flips the pixels below, so the mark shows on any background without a colour of
    // its own.
    dc->PatBlt(x - 3, y - 3, 6, 6, DSTINVERT);
  };
  if (m_bPriceChart) {
    if (!series->m_pOHLCData) return;
    const int style = series->m_nOHLCChartType;
    const int base = prop.m_nVolumeAtPriceBaseStyle;
    int priceId = -1;
    // Styles that show a bar's range are marked at its high (price 2), line-like ones at the close
    // (price 0). The remaining styles keep -1 and get no marks, as their shapes do not follow the
    // bars one by one.
    if (style == 0 || style == 2 || style == 3 || style == 4 || style == 7 || style == 8 || style == 9 ||
        (style == 19 && (base == 0 || base == 2 || base == 3 || base == 4)))
      priceId = 2;
    else if (style == 1 || ((style == 5 || style == 6) && !prop.m_bMainChartOnly) || style == 19)
      priceId = 0;
    if (priceId < 0) return;
    const std::vector<double>& values = series->m_pOHLCData->PriceVec(static_cast<unsigned>(priceId));
    if (values.empty() || last < first || first < 0) return;
    // Marks sit on multiples of step in the data, not in the window, so they stay on the same bars
    // while scrolling. With first = 100 and step = 40 the first mark is at k = 3, bar 120.
    for (int k = first / step + 1; k * step <= last; ++k) {
      const int i = k * step;
      if (i < static_cast<int>(values.size()) && values[i] != QN_NOVALUE) mark(i, values[i]);
    }
    return;
  }
  if (!m_pIndicator || m_nSelectedLine < 0 || m_nSelectedLine >= static_cast<int>(m_pIndicator->ResultLines().size()))
    return;
  QN2::LineData& line = m_pIndicator->ResultLines()[m_nSelectedLine];
  const QN2::LineProperty& p = line.Property();
  if (p.kind == 2 || p.kind == 3 || p.kind == 4 || p.bandRole == 3) return;
  const std::vector<double>& values = line.ResultVector();
  if (values.empty() || first < 0 || last < first) return;
  // Bars before beginBar are not marked, even when they are in view.
  const int from = std::max(first, p.beginBar);
  for (int k = from / step + 1; k * step <= last; ++k) {
    const int i = k * step;
    if (i < static_cast<int>(values.size()) && values[i] != QN_NOVALUE) mark(i, values[i]);
  }
}
