// Drops onto the chart window. Plain text goes to the host through the
// main property. The formats that carry pointers (symbols and charts) are
// refused here: their blocks are trusted only from a drag this process
// started and still runs, which the window does not start yet.
#include "IndiManager.h"
#include "QNChartMessages.h"
#include "QNDropTarget.h"
#include "QuorvChartWnd.h"

BOOL CQNDropTarget::Register(CWnd* window) {
  if (m_bRegistered) return FALSE;
  if (!window) {
    ::MessageBoxA(nullptr, "CQNDropTarget::Register Error", nullptr, MB_OK);
    return FALSE;
  }
  if (!window->IsKindOf(RUNTIME_CLASS(CQuorvChartWnd))) {
    ::MessageBoxA(nullptr, "CQNDropTarget::Register Error - not CQuorvChartWnd", nullptr, MB_OK);
    return FALSE;
  }
  m_pChartWnd = static_cast<CQuorvChartWnd*>(window);
  m_bRegistered = COleDropTarget::Register(window);
  return m_bRegistered;
}

void CQNDropTarget::Revoke() {
  m_bRegistered = FALSE;
  COleDropTarget::Revoke();
}

BOOL CQNDropTarget::Mine(CWnd* window) const {
  return m_pChartWnd && window && window->GetSafeHwnd() == m_pChartWnd->GetSafeHwnd();
}

DROPEFFECT CQNDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD, CPoint point) {
  return Mine(window) ? m_pChartWnd->OnChartDragOver(data, point) : DROPEFFECT_NONE;
}

DROPEFFECT CQNDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD, CPoint point) {
  return Mine(window) ? m_pChartWnd->OnChartDragOver(data, point) : DROPEFFECT_NONE;
}

BOOL CQNDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT, CPoint point) {
  return Mine(window) ? m_pChartWnd->OnChartDrop(data, point) : FALSE;
}

void CQNDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT CQNDropTarget::OnDragScroll(CWnd* window, DWORD keyState, CPoint) {
  if (!Mine(window)) return DROPEFFECT_NONE;
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT CQuorvChartWnd::OnChartDragOver(COleDataObject* data, CPoint) {
  return data && data->GetGlobalData(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CQuorvChartWnd::OnChartDrop(COleDataObject* data, CPoint) {
  if (!data || !data->GetGlobalData(CF_TEXT)) return FALSE;
  return m_objProp.OnDropText(data);
}

int CQuorvChartWnd::AddDraggedIndicator(QN2::Indicator* indicator) {
  // Only a chart drop of this window sets the drag record the indicator is
  // made for, and the window takes no chart drops yet: the request is
  // refused and the indicator the host made for it is deleted, so that none
  // stays in the manager without a chart.
  m_pDropRecord = nullptr;
  if (indicator) m_objProp.m_objIndiManager.DelIndicator(indicator);
  return -1;
}
