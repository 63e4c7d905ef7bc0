// The pieces the line-study creation states use: the creation record of
// the store, a chart's base unit, and the layout's point placement and
// point moves of the study being made.
#include "CtrlBuffer.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "SFService.h"

// The previous temporary study goes first, even if no new one can be made. The store keeps the
// unit in m_temp, so the caller must not delete it.
CCLChartUnit* CCtrlBuffer::CreateTempLS(int type) {
  DropTempLS();
  CDrawObj* study = SF_CreateLS(type);
  if (!study) return nullptr;
  auto* unit = new CCLChartUnit(m_pWnd);
  unit->SetObj(study);
  m_temp.pNewUnit = unit;
  return unit;
}

void CCtrlBuffer::DropTempLS() {
  if (CCLChartUnit* unit = m_temp.pNewUnit) {
    CDrawObj* study = unit->GetObj();
    // The unit lets go of the study before it is destroyed; the study is then deleted separately,
    // exactly once.
    unit->m_pObj = nullptr;
    delete unit;
    delete study;
  }
  m_temp.Reset();
}

// A unit showing one of the store's price objects wins at once. Otherwise the lowest upper half of
// the type decides: 0x10005 beats 0x20001, and on a tie the earlier unit stays.
CCLChartUnit* CCLChart::FindBaseUnit() {
  if (IsEmpty()) return nullptr;
  auto* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  CCLChartUnit* lowest = nullptr;
  for (CCLChartUnit* u = m_pRoot->m_pChild; u; u = u->m_pNext) {
    CDrawObj* obj = u->GetObj();
    if (!obj) continue;
    if (store)
      for (int i = 0; i < store->GetPriceCount(); ++i)
        if (store->GetPrice(i) == obj) return u;
    if (!lowest || (obj->GetType() >> 16) < (lowest->GetObj()->GetType() >> 16)) lowest = u;
  }
  return lowest;
}

void CCtrlLayout::SetCurPanel(CCLPanel* panel) {
  if (m_sel.pSubUnit && m_sel.pSubUnit->GetObj()) {
    CDrawObj* obj = m_sel.pSubUnit->GetObj();
    // Must run before the reset below, which loses the old selection. Only line studies, type 3 in
    // the upper half, have their selected raw data cleared.
    if ((obj->GetType() >> 16) == 3) obj->SetSelRawData(nullptr, 0.0);
    obj->SetDrawStatus(0);
  }
  if (m_sel.pPanel) m_sel.pPanel->m_nOffsetY = 0;
  m_sel.Reset();
  m_sel.pPanel = panel;
}

namespace {

// The drawing record of an object drawn on `owner` in a chart rectangle.
void FillStudyParam(CCtrlLayout* layout, _ST_DRAW_PARAM& p, CDrawObj* owner, CCLChart* chart, CCLPanel* panel) {
  // The general fill comes first, because the assignments after it replace its fields with the
  // owner's values.
  layout->FillParam(p, nullptr);
  p.pRect = &chart->m_rcChart;
  p.pObj = owner;
  p.pAxisY = owner ? owner->GetAxisY() : nullptr;
  p.nOffsetY = panel ? panel->m_nOffsetY : 0;
}

}  // namespace

int CCtrlLayout::CanNextProc(_ST_LS_TEMP* record, const CPoint& point) {
  if (!record || !record->pNewUnit || !record->pOwnerUnit || !record->pChart) return 0;
  CDrawObj* study = record->pNewUnit->GetObj();
  CDrawObj* owner = record->pOwnerUnit->GetObj();
  if (!study || !owner) return 0;
  _ST_DRAW_PARAM p;
  FillStudyParam(this, p, owner, record->pChart, record->pPanel);
  // The point is judged on the owner's Y axis, since the new study is drawn in its owner's scale.
  return study->CanNextProc(&p, m_pAxisX, owner->GetAxisY(), point);
}

// The first point is ignored; the study gets just the current one.
void CCtrlLayout::MoveSelLS(const CPoint&, const CPoint& point) {
  CDrawObj* study = m_sel.pSubUnit ? m_sel.pSubUnit->GetObj() : nullptr;
  CDrawObj* owner = m_sel.pUnit ? m_sel.pUnit->GetObj() : nullptr;
  CCLPanel* panel = m_sel.pPanel;
  if (!study || !owner || !panel || !panel->GetChart() || (study->GetType() >> 16) != 3) return;
  _ST_DRAW_PARAM p;
  FillStudyParam(this, p, owner, panel->GetChart(), panel);
  study->ChangeRawData(&p, m_pAxisX, owner->GetAxisY(), point);
}
