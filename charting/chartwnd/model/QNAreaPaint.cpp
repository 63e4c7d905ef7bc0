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
  const CQNOhlcProp* s = c->GetOhlcProp();
  return s && s->m_pOHLCData && s->m_pOHLCData->GetLength() > 0 && s->m_nVisibleEnd >= s->m_nVisibleStart;
}

bool HasShownPairLine(const CQNChart* c) {
  if (!c->m_pIndicator) return false;
  for (QN2::LineData& line : c->m_pIndicator->ResultLines()) {
    const QN2::LineProperty& p = line.Property();
    if (p.style != 0 && p.style != 11 && (p.bandRole == 1 || p.bandRole == 2)) return true;
  }
  return false;
}

}  // namespace

CQNChart* CQNChartArea::GetScaleDrawingChart(int side) const {
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it)
    if ((*it)->m_nYScaleType == side && Qualifies(*it)) return *it;
  for (auto it = m_aptrChart.rbegin(); it != m_aptrChart.rend(); ++it)
    if ((*it)->m_nYScaleType == 2 && Qualifies(*it)) return *it;
  return m_aptrChart.empty() ? nullptr : m_aptrChart.front();
}

void CQNChartArea::Draw(CDC* dc, BOOL background) {
  if (!dc || !m_pMainProp) return;
  CQNMainProp& prop = *m_pMainProp;
  if (m_bDrawXAxis) DrawXAxis(dc, m_rcArea.left, m_rcInner.bottom + 1, m_rcArea.right, m_rcArea.bottom);
  if (prop.m_nMouseMode != 2) {
    if (prop.m_bLeftYAxisShow)
      if (CQNChart* c = GetScaleDrawingChart(1)) c->DrawYAxisScale(dc, TRUE);
    if (prop.m_bRightYAxisShow) {
      if (prop.Option(104) && prop.m_nMouseMode != 4 && !HasMainChart() && !dc->IsPrinting()) {
        const CRect button(m_rcArea.right - 15, m_rcArea.top + 5, m_rcArea.right - 5, m_rcArea.top + 15);
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CBrush black(RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&white);
        CBrush* oldBrush = dc->SelectObject(&black);
        dc->Rectangle(&button);
        dc->MoveTo(button.left + 3, button.top + 3);
        dc->LineTo(button.right - 3, button.bottom - 3);
        dc->MoveTo(button.right - 4, button.top + 3);
        dc->LineTo(button.left + 2, button.bottom - 3);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
      }
      if (CQNChart* c = GetScaleDrawingChart(0)) c->DrawYAxisScale(dc, FALSE);
    }
  }
  if (!prop.m_bMainChartOnly && prop.m_bPercentChart && HasOhlcChart()) {
    int slot = prop.m_nPercentChartIndex;
    if (slot == -1) slot = 0;
    else if (slot == -2) slot = static_cast<int>(prop.m_vtXAxisTime.size()) - 1;
    else if (slot == -4) slot = prop.GetXIndexWithDateText(prop.m_strPercentBaseTime);
    const int n = prop.GetVisibleDataCount();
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
      for (CQNChart* c : m_aptrChart) c->Draw(dc, 0);
      for (CQNChart* c : m_aptrChart) c->Draw(dc, 1);
      for (CQNChart* c : m_aptrChart)
        if (!c->m_bSelected) c->Draw(dc, -1);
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
    focus.DeflateRect(1, 1);
    dc->DrawFocusRect(&focus);
    focus.DeflateRect(1, 1);
    dc->DrawFocusRect(&focus);
  }
}

// ---- filled in with the axis labels and the title ----
void CQNChartArea::DrawXAxis(CDC*, int, int, int, int) {}
void CQNChartArea::DrawTitle(CDC*) {}
