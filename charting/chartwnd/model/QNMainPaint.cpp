// Painting of everything inside the chart rectangle: backgrounds and axis
// strips, the background picture, the strategy's position bands, the panes,
// the tools that reach into other panes, the pane separators, the watermark
// and the last-value labels.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNColor.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPicture.h"
#include "QNToolBase.h"
#include "Strategy.h"

// The order of calls is the stacking order: background, position bands, panes, tools reaching into
// other panes, separators. Without base series 0 just the background and the separators are
// painted. The watermark and the last-value labels are not part of it and need DrawWatermark. The
// result is the region code of the final clip reset, or RGN_ERROR without a device context.
int CQNMainProp::DrawAll(CDC* dc, BOOL outline) {
  if (!dc) return RGN_ERROR;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // A clip region left from earlier drawing would cut off the background, so it is dropped first.
  dc->SelectClipRgn(nullptr);
  DrawBackground(dc, outline);
  if (m_pStrategy && Option(13) && !m_bMainChartOnly) DrawPositionBackground(dc);
  if (GetOhlcProp(0)) {
    // Main-chart-only mode bypasses the panes' own Draw, so both value axes, the title and the x
    // axis have to be drawn here before the chart.
    if (m_bMainChartOnly) {
      if (CQNChart* main = GetMainChart()) {
        main->DrawYAxisScale(dc, TRUE);
        main->DrawYAxisScale(dc, FALSE);
        CRect title = main->m_rectChart;
        main->DrawDerivedStyleTitle(dc, title);
        if (CQNChartArea* area = main->m_pobjChartArea)
          area->DrawXAxis(dc, area->m_rcInner.left, area->m_rcInner.bottom + 1, area->m_rcInner.right,
                          area->m_rcArea.bottom);
        main->Draw(dc, -1);
      }
    } else {
      // All panes finish the TRUE pass before one starts the FALSE pass, so nothing from the first
      // pass can cover a neighbour's second. Walking backwards leaves the first pane on top.
      for (auto it = m_aptrArea.rbegin(); it != m_aptrArea.rend(); ++it)
        if ((*it)->m_bVisible) (*it)->Draw(dc, TRUE);
      for (auto it = m_aptrArea.rbegin(); it != m_aptrArea.rend(); ++it)
        if ((*it)->m_bVisible) (*it)->Draw(dc, FALSE);
      // Has to come after all panes; a pane painted later would cover the copies.
      for (CQNChartArea* area : m_aptrArea)
        for (CQNChart* chart : area->m_aptrChart)
          for (CQNToolBase* tool : chart->m_aptrTool)
            if (tool->m_nDrawType == 0 && tool->m_bIsApplyAllArea) DrawToolInOtherAreas(dc, tool);
    }
  }
  if (!m_bMainChartOnly && m_nAreaArrange != 3 && Option(10)) DrawAreaSeparators(dc);
  dc->SetBkMode(oldMode);
  return dc->SelectClipRgn(nullptr);
}

// Paints from back to front: inner areas, picture, axis strips, axis lines, then the outline if
// asked for. The strips come after the picture, so they cover whatever part of it reaches under an
// axis.
void CQNMainProp::DrawBackground(CDC* dc, BOOL outline) {
  CBrush back(m_vnColor[0]), leftBrush(m_vnColor[20]), rightBrush(m_vnColor[23]), xBrush(m_vnColor[26]);
  // One line style and width serve all three axis pens; they differ in colour alone.
  const int style = m_vnLineType[40];
  const int width = GetPrintLineWidth(m_vnWidth[43], dc, style);
  CPen xPen(style, width, GetPrintColor(dc, m_vnColor[28])), leftPen(style, width, GetPrintColor(dc, m_vnColor[22])),
      rightPen(style, width, GetPrintColor(dc, m_vnColor[25]));
  // Remembered so that the pens local to this call are no longer selected when they are destroyed.
  CPen* oldPen = dc->GetCurrentPen();

  // The picture is read on every call; one that cannot be read is not drawn.
  CQNPicture picture;
  CRect target = m_rcChart;
  bool havePicture = false;
  if (m_bBackPictureShow && !m_strBackPictureFile.empty()) {
    // A name with a colon is taken as a full path with a drive; \"back.bmp\" becomes the base path
    // plus \\data\\back.bmp.
    const std::string path = m_strBackPictureFile.find(':') != std::string::npos
                                 ? m_strBackPictureFile
                                 : GetChartBasePath() + "\\data\\" + m_strBackPictureFile;
    if (picture.LoadPictureFile(path)) {
      havePicture = true;
      const SIZE size = picture.GetSizeInPixels(dc);
      // Takes the axis strips out of the target, using the main pane's margins, so the picture is
      // centred on the plot and not on the whole chart.
      if (CQNChart* main = GetMainChart())
        if (CQNChartArea* area = main->m_pobjChartArea) {
          if (m_bLeftYAxisShow) target.left += area->m_rcInner.left - area->m_rcArea.left;
          if (m_bRightYAxisShow) target.right -= area->m_rcArea.right - area->m_rcInner.right;
        }
      // A smaller picture keeps about its own size and is centred: height 300 in a target of 400
      // moves top and bottom in by 50. A larger one is scaled down to the target, each direction
      // on its own, so its proportions can change.
      if (size.cy < target.Height()) {
        const int d = (target.Height() - size.cy) / 2;
        target.top += d;
        target.bottom -= d;
      }
      if (size.cx < target.Width()) {
        const int d = (target.Width() - size.cx) / 2;
        target.left += d;
        target.right -= d;
      }
    }
  }
  auto drawPicture = [&] {
    if (havePicture) picture.DrawPicture(dc, target.left, target.top, target.Width(), target.Height());
  };
  // The x strip is filled last and over the full pane width, so it owns both lower corners.
  auto strips = [&](CQNChartArea* a) {
    const CRect& o = a->m_rcArea;
    const CRect& i = a->m_rcInner;
    CRect r(o.left, o.top, i.left, o.bottom);
    dc->FillRect(&r, &leftBrush);
    r = CRect(i.right, o.top, o.right, o.bottom);
    dc->FillRect(&r, &rightBrush);
    r = CRect(o.left, i.bottom, o.right, o.bottom);
    dc->FillRect(&r, &xBrush);
  };
  // The value axis lines lie just outside the inner area. FillRect leaves out the right column, so
  // i.right is already the first free one, while the left side needs i.left - 1. LineTo leaves out
  // its end point, hence the extra 1 at the bottom.
  auto lines = [&](CQNChartArea* a) {
    const CRect& o = a->m_rcArea;
    const CRect& i = a->m_rcInner;
    if (a->m_bDrawXAxis) {
      dc->SelectObject(&xPen);
      dc->MoveTo(o.left, i.bottom + 1);
      dc->LineTo(o.right, i.bottom + 1);
    }
    if (m_bLeftYAxisShow) {
      dc->SelectObject(&leftPen);
      dc->MoveTo(i.left - 1, i.top);
      dc->LineTo(i.left - 1, i.bottom + 1);
    }
    if (m_bRightYAxisShow) {
      dc->SelectObject(&rightPen);
      dc->MoveTo(i.right, i.top);
      dc->LineTo(i.right, i.bottom + 1);
    }
  };
  if (!m_aptrArea.empty()) {
    CQNChartArea* only = nullptr;
    bool single = false;
    if (m_bMainChartOnly) {
      single = true;
      int index = -1;
      only = GetMainArea(index);
    } else if (m_nAreaArrange == 3) {
      single = true;
      // An active index out of range leaves only at null, and then no background is painted.
      if (m_nActiveAreaIndex >= 0 && m_nActiveAreaIndex < static_cast<int>(m_aptrArea.size()))
        only = m_aptrArea[static_cast<size_t>(m_nActiveAreaIndex)];
    }
    if (single) {
      if (only) {
        dc->FillRect(&only->m_rcInner, &back);
        drawPicture();
        strips(only);
        lines(only);
      }
    } else {
      // All inner areas are filled before the picture, which is drawn once across the whole chart;
      // filling pane by pane afterwards would wipe it out.
      for (CQNChartArea* a : m_aptrArea)
        if (a->m_bVisible) dc->FillRect(&a->m_rcInner, &back);
      drawPicture();
      for (CQNChartArea* a : m_aptrArea)
        if (a->m_bVisible) {
          strips(a);
          lines(a);
        }
    }
  } else {
    dc->FillRect(&m_rcChart, &back);
    drawPicture();
  }
  if (outline) {
    dc->SelectObject(&xPen);
    dc->MoveTo(m_rcChart.left, m_rcChart.top);
    // Right and bottom lie outside a rectangle, so the outline is drawn 1 pixel in to stay
    // visible.
    dc->LineTo(m_rcChart.left, m_rcChart.bottom - 1);
    dc->LineTo(m_rcChart.right - 1, m_rcChart.bottom - 1);
    dc->LineTo(m_rcChart.right - 1, m_rcChart.top);
    dc->LineTo(m_rcChart.left, m_rcChart.top);
  }
  dc->SelectObject(oldPen);
}

// Each signal colours the stretch up to the next signal, and the last one runs to the right edge
// of the plot. Signals at bars 10, 25 and 40 give bands 10 to 25, 25 to 40, and 40 to the edge.
void CQNMainProp::DrawPositionBackground(CDC* dc) {
  const CQNOhlcProp* base = GetOhlcProp(0);
  const int n = GetVisibleDataCount();
  if (!base || !m_pStrategy || n <= 0 || m_aptrArea.empty()) return;
  const auto& signals = m_pStrategy->GetSignals();
  const int firstVisible = base->m_nVisibleStart, lastVisible = base->m_nVisibleEnd;
  // Sorts order types into two groups with colours 42 and 43. A type in neither group returns
  // false, which leaves its stretch without a band; the band before it still ends at its bar.
  auto colourOf = [](int kind, COLORREF& c, const std::vector<COLORREF>& table) {
    if (kind == 0 || kind == 3 || (kind >= 200 && kind <= 206)) c = table[42];
    else if (kind == 1 || kind == 2 || (kind >= 4 && kind <= 10)) c = table[43];
    else return false;
    return true;
  };
  auto band = [&](CQNChartArea* a, int fromBar, int toBar, bool toEnd, int top, int bottom, COLORREF colour) {
    // A bar number is first turned into a slot and then into x, because GetXPosWithIndex counts
    // slots and not bars of the series.
    const int x1 = static_cast<int>(a->GetXPosWithIndex(base->GetXIndex(fromBar), n));
    const int x2 = toEnd ? a->m_rcPlot.right : static_cast<int>(a->GetXPosWithIndex(base->GetXIndex(toBar), n));
    // Clamped to the plot, so a position opened before the visible range starts at the left edge
    // instead of running over the axis.
    CRect r(std::max(x1, static_cast<int>(a->m_rcPlot.left)), top, std::min(x2, static_cast<int>(a->m_rcPlot.right)),
            bottom);
    if (r.IsRectEmpty()) return;
    CRgn region;
    region.CreateRectRgnIndirect(&r);
    CBrush brush(colour);
    dc->FillRgn(&region, &brush);
  };
  for (size_t k = 0; k < signals.size(); ++k) {
    COLORREF colour = 0;
    if (!colourOf(signals[k].orderType, colour, m_vnColor)) continue;
    const int from = signals[k].bar;
    const bool isLast = k + 1 == signals.size();
    const int to = isLast ? lastVisible : signals[k + 1].bar;
    // A last signal beyond the view has no visible stretch, although its end is set to
    // lastVisible.
    if (isLast && from > lastVisible) continue;
    // Skips a stretch only if both ends lie on the same side of the view. With bars 20 to 60
    // visible, 5 to 90 is kept and fills the whole plot.
    if ((from < firstVisible && to < firstVisible) || (from > lastVisible && to > lastVisible)) continue;
    if (m_nAreaArrange == 1 || m_nAreaArrange == 2) {
      for (CQNChartArea* a : m_aptrArea) band(a, from, to, isLast, a->m_rcInner.top, a->m_rcInner.bottom, colour);
    } else if (m_nAreaArrange == 3) {
      // One pane is shown at a time here, so the first visible one gets the band, starting at the
      // top of the chart.
      CQNChartArea* visible = nullptr;
      for (CQNChartArea* a : m_aptrArea)
        if (a->m_bVisible) {
          visible = a;
          break;
        }
      if (visible) band(visible, from, to, isLast, m_rcChart.top, visible->m_rcInner.bottom, colour);
    } else {
      // Stacked panes share their x positions, so one band measured on the first pane runs through
      // to the bottom of the last.
      band(m_aptrArea.front(), from, to, isLast, m_rcChart.top, m_aptrArea.back()->m_rcInner.bottom, colour);
    }
  }
}

// Repeats the tool in each visible pane except its own, which has already drawn it.
void CQNMainProp::DrawToolInOtherAreas(CDC* dc, CQNToolBase* tool) {
  if (!tool || !tool->m_pchartBase) return;
  for (CQNChartArea* area : m_aptrArea) {
    if (!area->m_bVisible || area == tool->m_pchartBase->m_pobjChartArea) continue;
    // Derived-mode tools belong to main-chart-only mode and the others to the normal view; a tool
    // of the other mode is skipped.
    if ((tool->m_bIsDerivedMode != 0) == (m_bMainChartOnly != 0)) tool->ReDrawInArea(dc, area);
  }
}

void CQNMainProp::DrawAreaSeparators(CDC* dc) {
  CPen pen;
  // With a separator width below 1 the panes still get a thin solid line, in the colour of the x
  // axis line.
  if (m_vnWidth[1] < 1)
    pen.CreatePen(PS_SOLID, GetPrintScaledValue(1, dc), GetPrintColor(dc, m_vnColor[28]));
  else
    pen.CreatePen(m_vnLineType[3], GetPrintLineWidth(m_vnWidth[1], dc, m_vnLineType[3]), GetPrintColor(dc, m_vnColor[5]));
  CPen* old = dc->SelectObject(&pen);
  // The last pane has no neighbour after it and therefore no separator.
  for (size_t k = 0; k + 1 < m_aptrArea.size(); ++k) {
    const CQNChartArea* a = m_aptrArea[k];
    const CRect& o = a->m_rcArea;
    if (m_nAreaArrange == 0) {
      // DrawBackground has already drawn the x axis line at the foot of this pane.
      if (a->m_bDrawXAxis) continue;
      dc->MoveTo(o.left, a->m_rcInner.bottom);
      dc->LineTo(o.right, a->m_rcInner.bottom);
    } else if (m_nAreaArrange == 1) {
      dc->MoveTo(o.right, o.top);
      dc->LineTo(o.right, o.bottom);
    } else if (m_nAreaArrange == 2) {
      // In arrangement 2 a pane with an x axis gets a vertical line on its right over the full
      // chart height; one without gets a horizontal line below it.
      if (a->m_bDrawXAxis) {
        dc->MoveTo(o.right, m_rcChart.top);
        dc->LineTo(o.right, m_rcChart.bottom);
      } else {
        dc->MoveTo(o.left, a->m_rcInner.bottom);
        dc->LineTo(o.right, a->m_rcInner.bottom);
      }
    }
  }
  dc->SelectObject(old);
}

// Uses the pen the caller has selected. Stacked panes each get their own piece, limited to the
// plot height, so the line does not cross the axis strips.
void CQNMainProp::DrawVerticalLineInAreas(CDC* dc, int x) {
  for (CQNChartArea* a : m_aptrArea) {
    if (x < a->m_rcInner.left || x > a->m_rcInner.right) continue;
    dc->MoveTo(x, a->m_rcPlot.top);
    dc->LineTo(x, a->m_rcPlot.bottom);
  }
}

// Besides the text this draws the last-value labels, so both need a base series and a main chart
// that sits in a pane.
void CQNMainProp::DrawWatermark(CDC* dc) {
  const CQNOhlcProp* base = GetOhlcProp(0);
  CQNChart* main = GetMainChart();
  if (!dc || !base || !main || !main->m_pobjChartArea) return;
  std::string text = m_strWatermark;
  if (Option(21) && base->m_pOHLCData)
    text += GetPeriodText(base->m_pOHLCData->GetPeriodType(), base->m_pOHLCData->GetInterval());
  // An empty text skips just the watermark; the labels below are still drawn.
  if (!text.empty()) {
    CQNFont font;
    font.SetFaceName(m_fontStatus.m_strFaceName.c_str());
    font.SetPointSize(13);
    font.SetItalic(TRUE);
    font.SetBold(TRUE);
    font.CreateFont(dc);
    CFont* old = dc->SelectObject(&font);
    const COLORREF oldText = dc->SetTextColor(0xC0C0C0);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect r = main->m_pobjChartArea->m_rcInner;
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_RIGHT);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(old);
  }
  DrawLastValueLabels(dc);
}

namespace {

// The font of the labels on the value axis.
void MakeLabelFont(CQNFont& font, const CQNMainProp& main, CDC* dc) {
  // Drawing and KeepOffPriceLabels both take the font from here, so boxes measured in one match
  // those painted in the other.
  font.SetFaceName(main.m_fontAxis.m_strFaceName.c_str());
  font.SetPointSize(main.m_fontAxis.m_nPointSize);
  font.CreateFont(dc);
}

}  // namespace

// Expects final scales and positions, since each label is placed by the value's y on its chart.
// Colour, mode and font are put back once at the end, because the helpers change the text colour
// freely.
void CQNMainProp::DrawLastValueLabels(CDC* dc) {
  CQNFont font;
  MakeLabelFont(font, *this, dc);
  CFont* old = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  // Each pass covers all panes before the next begins: ordinary indicators, then region 3 charts,
  // then prices. Price labels thus end on top where labels overlap.
  for (int pass = 0; pass < 3; ++pass)
    for (CQNChartArea* area : m_aptrArea) {
      if (!area->m_bVisible) continue;
      for (CQNChart* chart : area->m_aptrChart) {
        if (!chart->m_pIndicator) continue;
        const auto& misc = chart->m_pIndicator->GetMiscMap();
        const auto it = misc.find("INDI_ISHIDELASTVALUE");
        const bool present = it != misc.end();
        // Indicators need the entry present and reading 0 to get a label. Price charts also show
        // one when the entry is absent, as ShowsPriceLastValue decides.
        const bool zero = present && std::atoi(it->second.c_str()) == 0;
        if (pass == 0 && !chart->m_bPriceChart && !chart->m_bRegion3Chart && zero)
          DrawIndicatorLastValue(dc, chart, FALSE);
        else if (pass == 1 && chart->m_bRegion3Chart && !chart->m_bPriceChart && zero)
          DrawIndicatorLastValue(dc, chart, TRUE);
        else if (pass == 2 && ShowsPriceLastValue(chart))
          DrawPriceLastValue(dc, chart);
      }
    }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SelectObject(old);
}

namespace {

// Black on light fills and white on dark ones, so the text stays readable on any line colour.
COLORREF LabelTextColour(COLORREF fill) { return CQNColor(fill).GetLuminance() > 0.5f ? RGB(0, 0, 0) : RGB(255, 255, 255); }

void FillLabel(CDC* dc, CRect box, const std::string& text, COLORREF fill, COLORREF textColour, UINT format) {
  dc->FillSolidRect(&box, fill);
  dc->SetTextColor(textColour);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format);
}

// Divides by base, so callers check for 0 first. With v = 105 and base = 100 the change is 5: a
// percentScale of 100 shows 105, one of 0 shows 5 with a percent sign.
std::string PercentText(double v, double base, double percentScale) {
  const double change = (v - base) / base * 100;
  return percentScale != 0 ? FormatLargeNumber(percentScale + change, 2, TRUE) : FormatLargeNumber(change, 2, TRUE) + "%";
}

}  // namespace

// Labels each line of the indicator with its value at the last visible bar. It measures text with
// the font selected in dc, so the label font has to be in place.
void CQNMainProp::DrawIndicatorLastValue(CDC* dc, CQNChart* chart, BOOL whiteText) {
  const CQNOhlcProp* series = chart->GetOhlcProp();
  if (!series || !chart->m_pIndicator || !chart->m_pobjChartArea) return;
  const int L = series->m_nVisibleEnd;
  if (L < 1) return;
  const int decimals = chart->GetDisplayDecimal();
  const double b = chart->m_dPercentBaseValue;
  std::vector<QN2::LineData>& lines = chart->m_pIndicator->ResultLines();
  // Runs from the last line to the first, so the first line's label is on top. Testing before the
  // decrement keeps the unsigned index from wrapping below 0.
  for (size_t j = lines.size(); j-- > 0;) {
    const QN2::LineProperty& p = lines[j].Property();
    const std::vector<double>& values = lines[j].ResultVector();
    if (p.style == 0 || p.style == 11) continue;
    // Skips a line whose values end before the last visible bar or which begins after it.
    if (L >= static_cast<int>(values.size()) || L < p.beginBar) continue;
    // Searches back from the last visible bar, so a gap there shows the latest earlier value.
    const double v = FindValidValueBackward(values, L, TRUE);
    // A value outside the scale has no place on the axis and gets no label.
    if (v == QN_NOVALUE || !(chart->m_dMinValue <= v && v <= chart->m_dMaxValue)) continue;
    // Style 10 has a second colour for values below 0.
    const COLORREF colour = p.style == 10 && v < 0 ? static_cast<COLORREF>(p.bandFillColor) : static_cast<COLORREF>(p.color);
    const std::string text = chart->m_bPercentScale && m_bShowLastValue && b != 0 ? PercentText(v, b, m_dPercentScale)
                                                                                 : FormatLargeNumber(v, decimals, TRUE);
    if (text.empty()) continue;
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    const int y = chart->GetYPosWithValue(v, b);
    const int left = chart->m_pobjChartArea->m_rcInner.right + 7;
    // The box is centred on the value's y with 2 pixels of room: text 12 high gives y - 8 to y +
    // 8.
    const CRect box(left, y - size.cy / 2 - 2, left + size.cx + 4, y + size.cy / 2 + 2);
    FillLabel(dc, box, text, colour, whiteText ? RGB(255, 255, 255) : LabelTextColour(colour),
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

// Works out text, boxes and fill without drawing, so that DrawPriceLastValue and
// KeepOffPriceLabels agree on the place. The text is set last; an empty one on return means that
// there is no label. The axis label font must be selected in dc, as the box sizes are measured
// with it.
CQNMainProp::PriceLabel CQNMainProp::PriceLastValueLabel(CDC* dc, CQNChart* chart) const {
  PriceLabel label;
  CQNOhlcProp* series = chart->GetOhlcProp();
  if (!series || !series->m_pOHLCData || !chart->m_pobjChartArea) return label;
  const int decimals = series->m_pOHLCData->GetSymbolInfo().decimals;
  const COLORREF up = chart->OnGround(chart->GetFirstStyleColor()), down = chart->OnGround(chart->GetSecondStyleColor());
  COLORREF colour = up;
  double m = QN_NOVALUE, o = QN_NOVALUE;
  const double b = chart->m_dPercentBaseValue;
  std::string text;
  if (!m_bMainChartOnly) {
    const int L = series->m_nVisibleEnd;
    if (L >= 1) {
      const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
      // The start is limited to the last close, since the visible end may lie beyond the data.
      const int at = FindValidIndexBackward(close, std::min(L, static_cast<int>(close.size()) - 1), TRUE);
      if (at >= 0) {
        m = close[static_cast<size_t>(at)];
        // The previous valid close decides the colour and is the base of the net change. With no
        // earlier close, or an equal one, the up colour stays.
        o = FindValidValueBackward(close, at - 1, TRUE);
        if (o != QN_NOVALUE) colour = m < o ? down : up;
        text = chart->m_bPercentScale && m_bShowLastValue && b != 0 ? PercentText(m, b, m_dPercentScale)
                                                                    : FormatLargeNumber(m, decimals, TRUE);
      }
    }
  } else {
    const int records = static_cast<int>(m_vvDerivedData.size());
    // The last record in view: start 100 with 50 slots gives 149, or the last record if there are
    // fewer. Without records B is -1 and no label results.
    const int B = std::min(m_nStartXIndex + GetVisibleDataCount() - 1, records - 1);
    if (B >= 0) {
      const int style = series->m_nOHLCChartType;
      const double P = series->GetCalcuParam(style);
      auto at = [](const std::vector<double>& r, size_t k) { return k < r.size() ? r[k] : QN_NOVALUE; };
      // Reads a record's closing price by chart style. For style 14 with P = 2, value 3 at 100 and
      // value 5 at 4, a rising record gives 2 * 4 + 100 = 108 and a falling one 100 - 2 = 98.
      auto valueOf = [&](const std::vector<double>& r) {
        const bool rising = at(r, 2) != 0;
        switch (style) {
          case 10:
          case 12:
          case 13: return rising ? at(r, 4) : at(r, 3);
          case 11: return rising ? P + at(r, 3) : at(r, 3);
          case 14: return rising ? P * at(r, 5) + at(r, 3) : at(r, 3) - P;
          case 15: return at(r, 3);
          case 17:
          case 18: return at(r, 2);
          default: return QN_NOVALUE;
        }
      };
      const std::vector<double>& r = m_vvDerivedData[static_cast<size_t>(B)];
      m = valueOf(r);
      if (B >= 1) o = valueOf(m_vvDerivedData[static_cast<size_t>(B - 1)]);
      // These styles take their colour from the record's own direction, not from a comparison with
      // the record before.
      if (style >= 10 && style <= 14 && at(r, 2) == 0) colour = down;
      if (m != QN_NOVALUE) text = FormatLargeNumber(m, decimals, TRUE);
    }
  }
  if (text.empty()) return label;
  const bool netChange = chart->GetMiscInt("INDI_ISSHOWNETPCHANGE") != 0;
  const CRect& inner = chart->m_pobjChartArea->m_rcInner;
  // A price scrolled off the scale returns here with the text still empty, so callers see no
  // label.
  if (!(chart->m_dMinValue <= m && m <= chart->m_dMaxValue)) return label;
  const int y = chart->GetYPosWithValue(m, b);
  if (o != QN_NOVALUE && netChange) {
    char change[64];
    std::snprintf(change, sizeof change, "%+.2f%%", (m - o) / o * 100);
    const CSize a = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    const CSize c = dc->GetTextExtent(change, static_cast<int>(std::strlen(change)));
    // Both boxes take the width of the wider text and its height, so they line up as one block.
    const int D = std::max(a.cx, c.cx), E = a.cx >= c.cx ? a.cy : c.cy;
    label.box = CRect(inner.right + 7, y - E / 2 - 2, inner.right + 7 + D + 4, y + E / 2 + 2);
    label.changeBox = label.box;
    // Moves by E + 2 while the box is about E + 4 high, so the second box covers the lower edge of
    // the first.
    label.changeBox.OffsetRect(0, E + 2);
    // Goes by the printed sign, so colour and text agree even for a small loss that prints as
    // -0.00%.
    label.fill = std::strchr(change, '-') ? down : up;
    label.change = change;
  } else {
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    // With scale type 1 the box goes to the left of the inner area, ending 4 pixels before it;
    // otherwise it stands on the right.
    if (chart->m_nYScaleType == 1)
      label.box = CRect(inner.left - 4 - size.cx - 4, y - size.cy / 2 - 2, inner.left - 4, y + size.cy / 2 + 2);
    else
      label.box = CRect(inner.right + 7, y - size.cy / 2 - 2, inner.right + 7 + size.cx + 4, y + size.cy / 2 + 2);
    label.fill = colour;
  }
  label.text = text;
  return label;
}

// A missing entry means that the label is shown; just an entry reading other than 0 hides it.
bool CQNMainProp::ShowsPriceLastValue(const CQNChart* chart) {
  if (!chart->m_bPriceChart || !chart->m_pIndicator) return false;
  const auto& misc = chart->m_pIndicator->GetMiscMap();
  const auto it = misc.find("INDI_ISHIDELASTVALUE");
  return it == misc.end() || std::atoi(it->second.c_str()) == 0;
}

// Shifts tag up or down until it is clear of the price labels in this pane. Only its vertical
// position changes, and it is left alone if nothing overlaps.
void CQNMainProp::KeepOffPriceLabels(CDC* dc, const CQNChartArea* area, CRect& tag) {
  if (!dc || !area) return;
  std::vector<CRect> labels;
  {
    CQNFont font;
    MakeLabelFont(font, *this, dc);
    // The old font is selected again before the block ends and destroys this one.
    CFont* old = dc->SelectObject(&font);
    for (CQNChart* chart : area->m_aptrChart) {
      if (!ShowsPriceLastValue(chart)) continue;
      const PriceLabel label = PriceLastValueLabel(dc, chart);
      if (label.text.empty()) continue;
      labels.push_back(label.box);
      // The change box is a separate obstacle, because it reaches below the price box.
      if (!label.change.empty()) labels.push_back(label.changeBox);
    }
    dc->SelectObject(old);
  }
  // Each move clears one label; a tag between two close labels goes on
  // past the second.
  for (size_t moves = 0; moves <= labels.size(); ++moves) {
    // IntersectRect finds no overlap when edges merely touch, so a tag moved flush against a label
    // counts as clear.
    const auto hit = std::find_if(labels.begin(), labels.end(), [&](const CRect& label) {
      CRect both;
      return both.IntersectRect(&tag, &label) != FALSE;
    });
    if (hit == labels.end()) return;
    // Offsets that put the tag flush above or below the label. A tag at 100 to 116 and a label at
    // 108 to 124 give -8 and 24; the tag's centre is higher, so it moves up to 92 to 108 if the
    // pane has room.
    const int above = hit->top - tag.bottom, below = hit->bottom - tag.top;
    const bool up = tag.CenterPoint().y <= hit->CenterPoint().y;
    const bool fitsAbove = tag.top + above >= area->m_rcArea.top;
    const bool fitsBelow = tag.bottom + below <= area->m_rcArea.bottom;
    // Up if that is the nearer side and fits, or whenever there is no room below. If neither side
    // fits, the tag goes up past the pane's top. The limit on moves ends the loop when two labels
    // keep sending the tag back and forth.
    tag.OffsetRect(0, (up && fitsAbove) || !fitsBelow ? above : below);
  }
}

// Paints what PriceLastValueLabel worked out. Price and change share one fill, so a single text
// colour serves both boxes.
void CQNMainProp::DrawPriceLastValue(CDC* dc, CQNChart* chart) {
  const PriceLabel label = PriceLastValueLabel(dc, chart);
  if (label.text.empty()) return;
  const COLORREF textColour = LabelTextColour(label.fill);
  if (label.change.empty()) {
    FillLabel(dc, label.box, label.text, label.fill, textColour, DT_CENTER);
    return;
  }
  FillLabel(dc, label.box, label.text, label.fill, textColour, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  FillLabel(dc, label.changeBox, label.change, label.fill, textColour, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
