// What lies under a point of the layout: panels, panel borders, value
// axes and the time-axis strip, for the mouse states.
#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"

namespace {

constexpr int kHitPanel = 0x10000, kHitNone = 0x20000, kHitRightAxis = 0x50000;

// The settings ask for the time-axis strip to be shown.
bool TimeAxisShown(const CCtrlCfg* cfg) { return cfg && cfg->m_axisSysX.nvalid == 1 && cfg->m_axisSysX.nshow == 1; }

}  // namespace

int CCtrlLayout::HitTestPanel(int x, int y, CSelParam* out, int) {
  if (!out || m_arrPanel.IsEmpty()) return 0;
  out->nPanelCount = static_cast<int>(m_arrPanel.GetSize());
  const CPoint point(x, y);
  if (TimeAxisShown(m_pCfg) && m_panelX.m_rcPanel.PtInRect(point)) {
    out->pPanel = &m_panelX;
    return 1;
  }
  for (INT_PTR i = 0; i < m_arrPanel.GetSize(); ++i) {
    if (m_arrPanel[i]->m_rcPanel.PtInRect(point)) {
      out->nPanel = static_cast<int>(i);
      out->pPanel = m_arrPanel[i];
      return 1;
    }
  }
  return 0;
}

int CCtrlLayout::HitTestBorder(int, int y, CSelParam* out) {
  const int t = m_pCfg ? m_pCfg->m_sys.lcthick : 0;
  for (INT_PTR i = 0; i + 1 < m_arrPanel.GetSize(); ++i) {
    const int bottom = m_arrPanel[i]->m_rcPanel.bottom;
    if (y >= bottom - t && y <= bottom + t) {
      if (out) {
        out->pPanelA = m_arrPanel[i];
        out->pPanelB = m_arrPanel[i + 1];
      }
      return 1;
    }
  }
  return 0;
}

int CCtrlLayout::HitTestAxisY(int x, int y, CSelParam* out) {
  const CPoint point(x, y);
  CDrawObj* price = m_pWnd ? m_pWnd->GetPriceObj() : nullptr;
  for (CCLPanel* panel : m_arrPanel) {
    for (int side = 0; side < 2; ++side) {
      CCLAxis* axis = panel->GetAxis(side);
      if (!axis || !axis->m_rcAxis.PtInRect(point)) continue;
      if (out) {
        out->pAxis = axis;
        out->bAxis = axis->m_pAxis && price && axis->m_pAxis->IsDrawObj(price) ? 1 : 0;
      }
      return 1;
    }
  }
  return 0;
}

int CCtrlLayout::HitTestMove(const CPoint& point, CSelParam* out, int event, int afterClear) {
  if (!out) return kHitNone | event;
  if (m_pCfg && m_pCfg->m_bFixStyle == 1) return kHitNone;
  const bool hadSel = afterClear ? m_sel.pSubUnit != nullptr : false;
  if (afterClear) ClearSel(0);
  CSelParam local;
  local.nHandle = out->nHandle;
  if (!HitTestPanel(point.x, point.y, &local, event)) {
    *out = local;
    return kHitNone | event;
  }
  if (local.pPanel == &m_panelX) {
    *out = local;
    m_sel = *out;
    return (hadSel ? kHitPanel : kHitNone) | event;
  }
  for (int side = 0; side < 2; ++side) {
    CCLAxis* axis = local.pPanel->GetAxis(side);
    if (!axis || !axis->m_rcAxis.PtInRect(point)) continue;
    local.pAxis = axis;
    *out = local;
    m_sel = *out;
    if (side == 1) return kHitRightAxis | event;
    return (hadSel ? kHitPanel : kHitNone) | event;
  }
  // A chart panel without an object under the point (the objects' pixel
  // tests come with the selection states).
  m_sel.pPanel = local.pPanel;
  m_sel.nPanel = local.nPanel;
  *out = m_sel;
  return kHitPanel | event;
}

int CCtrlLayout::ClearSel(int redraw) {
  if (m_sel.pSubUnit && m_sel.pSubUnit->GetObj()) {
    CDrawObj* obj = m_sel.pSubUnit->GetObj();
    if ((obj->GetType() >> 16) == 3) obj->SetSelRawData(nullptr, 0.0);
    obj->SetDrawStatus(0);
  }
  ClearHover(1);
  m_sel.Reset();
  if (redraw && m_pWnd) m_pWnd->RequestRedraw(0);
  return 1;
}

int CCtrlLayout::ClearHover(int flag) {
  if (flag) {
    m_sel.pHoverUnit = nullptr;
    m_sel.pHoverAux = nullptr;
  }
  return 1;
}
