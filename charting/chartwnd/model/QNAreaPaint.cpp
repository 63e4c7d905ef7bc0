// Painting of one pane: the x-axis strip, the y scales, the close button,
// the percent base line, the charts in their passes, the title and the
// focus frame; the strip painters beside the time-axis labeller.
#include <algorithm>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace {

// A chart that can draw a scale: its series has bars and a visible span.
bool Qualifies(const CQNChart* c) {
  // The pointer tests come first because the span is read through the same pointers. A start equal
  // to the end still counts as one visible bar.
  const CQNOhlcProp* s = c->GetOhlcProp();
  return s && s->m_pOHLCData && s->m_pOHLCData->GetLength() > 0 && s->m_nVisibleEnd >= s->m_nVisibleStart;
}

// Picks the charts for the DrawValueLabels pass in Draw. One result line with role 1 or 2 is
// enough, provided its style is neither 0 nor 11. A chart without an indicator is left out of that
// pass.
bool HasShownPairLine(const CQNChart* c) {
  if (!c->m_pIndicator) return false;
  for (QN2::LineData& line : c->m_pIndicator->ResultLines()) {
    const QN2::LineProperty& p = line.Property();
    if (p.style != 0 && p.style != 11 && (p.bandRole == 1 || p.bandRole == 2)) return true;
  }
  return false;
}

}  // namespace

// Side 1 is the left scale and side 0 the right, as Draw asks for them. A chart tied to the wanted
// side wins over one of type 2, which serves both sides. Within a type, the chart added last wins.
CQNChart* CQNChartArea::GetScaleDrawingChart(int side) const {
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it)
    if ((*it)->m_nYScaleType == side && Qualifies(*it)) return *it;
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it)
    if ((*it)->m_nYScaleType == 2 && Qualifies(*it)) return *it;
  // With no qualifying chart the first one is returned all the same, so the caller may get a chart
  // without bars. Null comes back just for an empty pane.
  return m_aptrChart.empty() ? nullptr : m_aptrChart.front();
}

void CQNChartArea::Draw(CDC* dc, BOOL background) {
  if (!dc || !m_pMainProp) return;
  CQNMainProp& prop = *m_pMainProp;
  if (m_bDrawXAxis) DrawXAxis(dc, m_rcArea.left, m_rcInner.bottom + 1, m_rcArea.right, m_rcArea.bottom);
  // Mouse mode 2 leaves out the y scales here and the title and focus frame further down. The x
  // strip, the percent line and the chart passes still run.
  if (prop.m_nMouseMode != 2) {
    if (prop.m_bLeftYAxisShow)
      if (CQNChart* c = GetScaleDrawingChart(1)) c->DrawYAxisScale(dc, TRUE);
    if (prop.m_bRightYAxisShow) {
      if (prop.Option(104) && prop.m_nMouseMode != 4 && !HasMainChart() && !dc->IsPrinting()) {
        // HitTestCornerButton repeats this rectangle, so the two must change together or clicks
        // will miss the drawn button.
        const CRect button(m_rcArea.right - 15, m_rcArea.top + 5, m_rcArea.right - 5, m_rcArea.top + 15);
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CBrush black(RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&white);
        CBrush* oldBrush = dc->SelectObject(&black);
        dc->Rectangle(&button);
        dc->MoveTo(button.left + 3, button.top + 3);
        dc->LineTo(button.right - 3, button.bottom - 3);
        // LineTo leaves out its end pixel, so this stroke starts at right - 4 and aims at left +
        // 2. With left 0 and right 10, both strokes cover columns 3 to 6 and the cross is
        // symmetrical.
        dc->MoveTo(button.right - 4, button.top + 3);
        dc->LineTo(button.left + 2, button.bottom - 3);
        // The old pen and brush go back before the local ones are destroyed, because a GDI object
        // must not be deleted while a device context has it selected.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
      }
      if (CQNChart* c = GetScaleDrawingChart(0)) c->DrawYAxisScale(dc, FALSE);
    }
  }
  if (!prop.m_bMainChartOnly && prop.m_bPercentChart && HasOhlcChart()) {
    // The index is either a slot or a code: -1 stands for slot 0, -2 for the last slot and -4 for
    // the slot looked up from the base time text. On an empty time axis, -2 gives slot -1.
    int slot = prop.m_nPercentChartIndex;
    if (slot == -1) slot = 0;
    else if (slot == -2) slot = static_cast<int>(prop.m_vtXAxisTime.size()) - 1;
    else if (slot == -4) slot = prop.GetXIndexWithDateText(prop.m_strPercentBaseTime);
    const int n = prop.GetVisibleDataCount();
    // The line is drawn just when its slot is in view. With a start index of 20 and 50 visible
    // slots, that means slots 20 to 69.
    if (slot >= prop.m_nStartXIndex && slot <= prop.m_nStartXIndex + n - 1) {
      CPen pen(PS_DASHDOTDOT, 1, prop.m_vnColor[24]);
      CPen* old = dc->SelectObject(&pen);
      const int x = static_cast<int>(GetXPosWithIndex(slot, n));
      dc->MoveTo(x, m_rcInner.top);
      dc->LineTo(x, m_rcInner.bottom);
      dc->SelectObject(old);
    }
  }
  if (m_rcPlot.Width() > 0 && m_rcPlot.Height() > 0) {
    if (background) {
      for (CQNChart* c : m_aptrChart) c->Draw(dc, 3);
    } else {
      // One pass runs over all charts before the next begins, so what a later pass paints lies
      // over the earlier passes of the whole pane, not just of its own chart.
      for (CQNChart* c : m_aptrChart) c->Draw(dc, 0);
      for (CQNChart* c : m_aptrChart) c->Draw(dc, 1);
      for (CQNChart* c : m_aptrChart)
        if (!c->m_bSelected) c->Draw(dc, -1);
      // Selected charts follow the unselected ones so that they stay on top where charts cross.
      for (CQNChart* c : m_aptrChart)
        if (c->m_bSelected) c->Draw(dc, -1);
      for (CQNChart* c : m_aptrChart)
        if (HasShownPairLine(c)) c->DrawValueLabels(dc);
      for (CQNChart* c : m_aptrChart) c->Draw(dc, 4);
    }
  }
  if (prop.m_nMouseMode == 2) return;
  DrawTitle(dc);
  if (m_bFocused) {
    CRect edge = m_rcArea;
    dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    CRect focus = m_rcArea;
    // The two focus rectangles are one pixel apart. DrawFocusRect works by XOR, so a second call
    // on the same rectangle would erase the first.
    focus.DeflateRect(1, 1);
    dc->DrawFocusRect(&focus);
    focus.DeflateRect(1, 1);
    dc->DrawFocusRect(&focus);
  }
}

void CQNChartArea::DrawXAxis(CDC* dc, int left, int top, int right, int bottom) {
  if (!dc || !m_pMainProp) return;
  CQNMainProp& prop = *m_pMainProp;
  const CQNOhlcProp* base = prop.GetOhlcProp(0);
  if (!base) return;
  CQNFont font;
  font.SetFont(prop.m_fontAxis);
  font.CreateFont(dc);
  CFont* oldFont = dc->SelectObject(&font);
  const int style = base->m_nOHLCChartType;
  // Styles 16 to 18 put values instead of times on the axis, but just while the main chart is
  // shown alone. In mouse mode 4 the strip gets grid lines without labels.
  if (prop.m_bMainChartOnly && style >= 16 && style <= 18) {
    DrawValueXAxis(dc, left, top, right, bottom);
  } else if (prop.m_nMouseMode == 4) {
    DrawVerGridKept(dc);
  } else {
    if (dc->IsPrinting()) DrawVerGridForPrint(dc);
    DrawTimeXAxis(dc, left, top, right, bottom);
  }
  // Painted after the strip, so the filled box hides a label beneath it. It is 6 pixels wider than
  // the text: with right at 500 and text 50 wide, it runs from 443 to 499.
  if (const std::string text = LastTimeBoxText(); !text.empty()) {
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    CRect box(right - size.cx - 7, top + 1, right - 1, bottom - 1);
    dc->FillSolidRect(&box, prop.m_vnColor[26]);
    CPen pen(PS_SOLID, prop.GetPrintScaledValue(1, dc), prop.GetPrintColor(dc, prop.m_vnColor[27]));
    CPen* oldPen = dc->SelectObject(&pen);
    DrawRectOutline(dc, box.left, box.top, box.right, box.bottom);
    dc->SelectObject(oldPen);
    const COLORREF oldText = dc->SetTextColor(prop.m_vnColor[27]);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldText);
  }
  dc->SelectObject(oldFont);
}

// Gives the time of the slot at the right end of the view. An empty result tells DrawXAxis to
// leave the box out.
std::string CQNChartArea::LastTimeBoxText() const {
  if (!m_pMainProp) return {};
  const CQNMainProp& prop = *m_pMainProp;
  const CQNOhlcProp* base = prop.GetOhlcProp(0);
  int slot = prop.m_nStartXIndex + prop.GetVisibleDataCount() - 1;
  if (!base || !base->m_pOHLCData || prop.m_bMainChartOnly || !prop.m_bXAxisShowLastTime || slot < 0 ||
      slot >= static_cast<int>(prop.m_vtXAxisTime.size()))
    return {};
  const QN2::OHLCData& data = *base->m_pOHLCData;
  const int lastBar = data.GetALength() - 1;
  // A view that runs past the data is pulled back to the last bar. With start 90 and 20 visible
  // slots, slot 109 becomes 104 if the last bar sits there.
  if (const int lastSlot = base->GetXIndex(lastBar); lastSlot >= 0 && slot > lastSlot) slot = lastSlot;
  // For period type 3 the newest bar shows the series' own last time, if one is set, instead of
  // the axis time of its slot.
  if (data.GetPeriodType() == 3 && data.GetLastTime() > 0 && base->GetDataIndex(slot) == lastBar)
    return prop.FormatTimeLabel(static_cast<time_t>(data.GetLastTime()), 5, 1);
  return prop.FormatTimeLabel(prop.m_vtXAxisTime[static_cast<size_t>(slot)], -1, -1);
}

// Leaves one of the two pens selected, so the caller must save the current pen beforehand and
// restore it before these pens are destroyed.
void CQNChartArea::VerticalGridLine(CDC* dc, int x, CPen& grid, CPen& shade) {
  dc->SelectObject(&grid);
  dc->MoveTo(x, m_pMainProp->m_rcChart.top + 1);
  dc->LineTo(x, m_rcInner.bottom + 1);
  if (m_pMainProp->m_bGridIs3D) {
    dc->SelectObject(&shade);
    dc->MoveTo(x + 1, m_pMainProp->m_rcChart.top + 1);
    dc->LineTo(x + 1, m_rcInner.bottom + 1);
  }
}

void CQNChartArea::DrawVerGridForPrint(CDC* dc) {
  // The mapping is chosen once and then called for each slot. Null means there is no base series
  // to place slots by.
  const XPosFunction xfn = GetXPosFunction();
  if (!xfn) return;
  CQNMainProp& prop = *m_pMainProp;
  CPen grid, shade;
  prop.MakeGridPens(dc, grid, shade);
  CPen* old = dc->GetCurrentPen();
  const int n = prop.GetVisibleDataCount();
  for (int slot : m_vnGridSlot) {
    VerticalGridLine(dc, static_cast<int>(xfn(this, slot, prop.m_dOneBarWidth, n)), grid, shade);
  }
  dc->SelectObject(old);
}

void CQNChartArea::DrawVerGridKept(CDC* dc) {
  CQNMainProp& prop = *m_pMainProp;
  const int n = prop.GetVisibleDataCount();
  const XPosFunction xfn = GetXPosFunction();
  const int from = prop.m_nModeIndex - prop.m_nModeCount;
  if (n == 0 || m_mapGridSlot.empty() || !prop.m_bVerGridShow || from < 0 || !(prop.m_dOneBarWidth > 0) ||
      m_rcPlot.Width() == 0 || !xfn)
    return;
  CPen grid, shade;
  prop.MakeGridPens(dc, grid, shade);
  CPen* old = dc->GetCurrentPen();
  const int lastVisible = prop.m_nStartXIndex + n - 1;
  for (const auto& [slot, kind] : m_mapGridSlot) {
    if (!(slot >= from || slot <= lastVisible)) continue;
    // The mapping gives the centre of a slot, so half its width is taken off to put the line on
    // the left edge. With 50 slots of 10 pixels and a share of 0.04, the shift is 500 * 0.04 / 2 =
    // 10 pixels. A slot outside the table is not shifted.
    const double share = slot >= 0 && slot < static_cast<int>(prop.m_vnXPosEx.size())
                             ? prop.m_vnXPosEx[static_cast<size_t>(slot)]
                             : 0.0;
    const int x = static_cast<int>(xfn(this, slot, prop.m_dOneBarWidth, n)) -
                  static_cast<int>(n * prop.m_dOneBarWidth * share / 2);
    VerticalGridLine(dc, x, grid, shade);
  }
  dc->SelectObject(old);
}

void CQNChartArea::DrawValueXAxis(CDC* dc, int left, int top, int right, int bottom) {
  CQNMainProp& prop = *m_pMainProp;
  // One sample width serves for all the labels, so the overlap test below does not depend on how
  // many digits a value has.
  const int labelWidth = dc->GetTextExtent("999,999,999", 11).cx;
  const double lo = prop.m_dXValueMin, hi = prop.m_dXValueMax;
  // Equal limits would make the x calculation below divide by zero.
  if (m_rcPlot.Width() <= 0 || lo == hi) return;
  const std::vector<double> values =
      GenerateScaleValues(m_rcPlot.Width(), labelWidth, lo, hi, 0, 0, 0, -1, 0, FALSE);
  CPen grid, shade;
  prop.MakeGridPens(dc, grid, shade);
  CPen tick(prop.m_vnLineType[40], prop.GetPrintLineWidth(prop.m_vnWidth[43], dc, prop.m_vnLineType[40]),
            prop.GetPrintColor(dc, prop.m_vnColor[28]));
  CPen* old = dc->GetCurrentPen();
  const COLORREF oldText = dc->SetTextColor(prop.m_vnColor[27]);
  int lastRight = left;
  for (double v : values) {
    // Linear mapping from value to pixel: with limits 0 and 200, a plot starting at 50 and 400
    // wide, the value 50 lands on 50 + 50 * 400 / 200 = 150.
    const int x = static_cast<int>(m_rcPlot.left + (v - lo) * m_rcPlot.Width() / (hi - lo));
    const std::string text = FormatLargeNumber(v, 0, TRUE);
    CRect box(x - labelWidth / 2, top + 6, x + labelWidth / 2, bottom);
    // A label that would overlap the last one drawn is dropped together with its tick and grid
    // line.
    if (box.left < lastRight) continue;
    // Leaving the loop instead of skipping relies on the values coming in ascending order.
    if (x > m_rcPlot.right || box.right > right) break;
    dc->SelectObject(&tick);
    dc->MoveTo(x, top);
    dc->LineTo(x, top + 5);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_BOTTOM);
    if (prop.m_bVerGridShow) {
      dc->SelectObject(&grid);
      dc->MoveTo(x, m_rcInner.top + 1);
      dc->LineTo(x, m_rcInner.bottom + 1);
      if (prop.m_bGridIs3D) {
        dc->SelectObject(&shade);
        dc->MoveTo(x + 1, prop.m_rcChart.top + 1);
        dc->LineTo(x + 1, m_rcInner.bottom + 1);
      }
    }
    lastRight = box.right;
  }
  dc->SetTextColor(oldText);
  dc->SelectObject(old);
}
