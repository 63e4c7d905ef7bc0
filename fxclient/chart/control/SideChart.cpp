// Side charts: the accumulated-volume series drawn beside the chart of its
// price data, in the right half of the panel, on its own X axis and the
// price's value axis.
#include "AxisUnit.h"
#include "AxisUnitXSpecial.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "Series.h"
#include "platform/mfc/dc.h"

// Puts obj in a new chart at the far end of the m_pSubChart chain, recursing until a chart has no
// side chart yet. A series also gets a child unit for each plot in m_arrPlot, under the unit
// AddObj returned.
CCLChartUnit* CCLChart::AddSideChart(CDrawObj* obj) {
  if (!obj) return nullptr;
  if (m_pSubChart) return m_pSubChart->AddSideChart(obj);
  auto* side = new CCLChart(m_pWnd);
  side->m_pAxisX = SF_CreateAxisX(9);
  side->m_pParentChart = this;
  m_pSubChart = side;
  CCLChartUnit* unit = side->AddObj(obj, 0);
  if (auto* series = dynamic_cast<CDOSeries*>(obj))
    for (auto& list : series->m_arrPlot)
      for (CDrawObj* plot : list) {
        auto* child = new CCLChartUnit(m_pWnd);
        child->SetObj(plot);
        if (unit) unit->AddChild(child);
      }
  return unit;
}

// Without a side chart, or with overlay set, the charts share the whole rectangle. Otherwise this
// chart keeps the left half and the rest goes down the chain, which halves it again. From 0 to 800
// with two side charts, the parts are 0-400, 400-600 and 600-800.
void CCLChart::SetRect(const CRect& rect, int overlay) {
  if (!m_pSubChart || overlay) {
    m_rcChart = rect;
    if (m_pSubChart) m_pSubChart->SetRect(rect, overlay);
    return;
  }
  const int middle = rect.left + static_cast<int>(0.5 * rect.Width());
  m_rcChart = CRect(rect.left, rect.top, middle, rect.bottom);
  m_pSubChart->SetRect(CRect(middle, rect.top, rect.right, rect.bottom), overlay);
}

void CCLChart::DrawSideChart(_ST_DRAW_PARAM* param, int pass) {
  if (!m_pSubChart || !param || !param->pDC) return;
  CRect* oldRect = param->pRect;
  CAxisUnit* oldAxis = param->pAxisX;
  CRect side = m_pSubChart->m_rcChart;
  // Points at a local copy, so both param fields must be put back before this method returns.
  param->pRect = &side;
  param->pAxisX = m_pSubChart->m_pAxisX;
  CRgn clip;
  clip.CreateRectRgnIndirect(&side);
  param->pDC->SelectClipRgn(&clip);
  m_pSubChart->Draw(param, pass);
  param->pDC->SelectClipRgn(nullptr);
  param->pRect = oldRect;
  param->pAxisX = oldAxis;
  // Clipping returns to the caller's rectangle, not to whatever region was selected before. With
  // no rectangle it stays off.
  if (oldRect) {
    CRgn back;
    back.CreateRectRgnIndirect(oldRect);
    param->pDC->SelectClipRgn(&back);
  }
}

int CCtrlLayout::PlaceObjWithTarget(CDrawObj* series) {
  CDrawObj* price = series ? series->GetDORef() : nullptr;
  if (!price && m_pWnd) price = m_pWnd->GetPriceObj();
  CCLPanel* panel = price ? GetPanel(GetPanelIndex(price)) : nullptr;
  CCLChart* chart = panel ? panel->GetChart() : nullptr;
  if (!chart || !chart->AddSideChart(series)) return 0;
  // Sharing the price's value axis keeps both charts on the same vertical scale.
  series->SetAxisY(price->GetAxisY());
  m_bChanged = 1;
  return 1;
}

void CCtrlLayout::ScaleSideCharts() {
  for (CCLPanel* panel : m_arrPanel) {
    for (CCLChart* side = panel && panel->GetChart() ? panel->GetChart()->m_pSubChart : nullptr; side;
         side = side->m_pSubChart) {
      CAxisUnit* axis = side->m_pAxisX;
      if (!axis) continue;
      CCLChartUnit* top = side->IsEmpty() ? nullptr : side->Root()->m_pChild;
      CDrawObj* obj = top ? top->GetObj() : nullptr;
      const int width = side->m_rcChart.Width();
      if (!obj) {
        axis->ResetAxis();
        axis->CalcAxisInfo(m_pWnd, width, 0, 0, 0);
        continue;
      }
      obj->CalcMinMaxEx(m_nStart, m_nCount, 0, 1);
      axis->SetMinMax(obj);
      // Leaves headroom at the end of the axis: a width of 400 with a ratio of 0.1 is scaled over
      // 360.
      const double* up = obj->GetHDiffUp();
      axis->CalcAxisInfo(m_pWnd, width - static_cast<int>((up ? *up : 0) * width), 0, 0, 0);
    }
  }
}
