// The moving copy of a dragged object, the handle test of a selected line
// study and the drawing of the selection over the cached chart image.
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "DrawParam.h"
#include "GateWnd.h"

namespace {

int KindOfSel(const CDrawObj* obj) { return static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16); }

// A drawing record of the selection's panel: its chart rectangle, its
// vertical offset and the Y axis of the selection's series object.
bool FillSelParam(CCtrlLayout* layout, _ST_DRAW_PARAM& p, CDC* dc, CRect& rect) {
  CCLPanel* panel = layout->m_sel.pPanel;
  CDrawObj* owner = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  if (!panel || !panel->GetChart() || !owner) return false;
  layout->FillParam(p, dc);
  rect = panel->GetChart()->m_rcChart;
  p.pRect = &rect;
  p.nOffsetY = panel->m_nOffsetY;
  p.pAxisY = owner->GetAxisY();
  return true;
}

void DrawOne(_ST_DRAW_PARAM& p, CDrawObj* obj, CAxisUnit* axis) {
  p.pObj = obj;
  p.nKind = KindOfSel(obj);
  p.nStyle = obj->GetDrawStyle();
  p.pAxisY = axis ? axis : obj->GetAxisY();
  p.nDataSize = obj->GetDataSize();
  if (!obj->Draw(&p)) GDF_Draw(&p);
}

bool InTree(const CCLChartUnit* at, const CCLChartUnit* unit) {
  for (; at; at = at->m_pNext)
    if (at == unit || InTree(at->m_pChild, unit)) return true;
  return false;
}

// The unit right below the chart's root that holds `unit`.
CCLChartUnit* TopOf(CCLChartUnit* unit) {
  while (unit->m_pParent && unit->m_pParent->m_pParent) unit = unit->m_pParent;
  return unit;
}

// Deletes a unit that is linked nowhere together with its object.
void DropLooseUnit(CCLChartUnit*& unit) {
  if (!unit) return;
  CDrawObj* obj = unit->GetObj();
  unit->m_pObj = nullptr;
  delete unit;
  delete obj;
  unit = nullptr;
}

}  // namespace

int CCtrlLayout::BeginTempObj(unsigned flags) {
  CDrawObj* series = m_sel.pUnit ? m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = m_sel.pSubUnit ? m_sel.pSubUnit->GetObj() : nullptr;
  if (!series || !obj) return 0;
  EndTempObj(0);
  if (!obj->CanICreateDummy(flags)) return 0;
  CDrawObj* copy = obj->Clone();
  if (!copy) return 0;
  m_bDragOn = 1;
  if ((flags & MK_CONTROL) && obj->GetCopyable() && m_pCfg && m_pCfg->m_sys.copyls && KindOfSel(obj) == 3) {
    // Ctrl leaves the original where it was: the copy is a new study of
    // the series and is the one moved.
    copy->SetDrawOnlyFlag(1);
    series->AddLS(0, copy);
    auto* unit = new CCLChartUnit(m_pWnd);
    unit->SetObj(copy);
    m_sel.pUnit->AddGroupChild(unit);
    obj->SetDrawStatus(0);
    copy->SetDrawStatus(6);
    m_pCopySource = m_sel.pSubUnit;
    m_sel.pSubUnit = unit;
    m_bTempIsCopy = 1;
    return 1;
  }
  // The original moves; the copy keeps showing where it came from.
  obj->SetDrawOnlyFlag(1);
  m_pTempUnit = new CCLChartUnit(m_pWnd);
  m_pTempUnit->SetObj(copy);
  copy->SetDrawStatus(5);
  m_bTempIsCopy = 0;
  return 1;
}

void CCtrlLayout::EndTempObj(int restore) {
  DropLooseUnit(m_pTempUnit);
  if (restore && m_sel.pSubUnit && m_sel.pSubUnit->GetObj()) m_sel.pSubUnit->GetObj()->SetDrawOnlyFlag(0);
  m_bTempIsCopy = 0;
  m_bDragOn = 0;
  m_pCopySource = nullptr;
}

int CCtrlLayout::CancelTempObj() {
  CDrawObj* obj = m_sel.pSubUnit ? m_sel.pSubUnit->GetObj() : nullptr;
  if (!obj) {
    EndTempObj(0);
    return 0;
  }
  if (m_bTempIsCopy) {
    // The duplicate made for a Ctrl drag goes; the original is selected.
    CCLChartUnit* unit = m_sel.pSubUnit;
    CDrawObj* owner = m_sel.pUnit ? m_sel.pUnit->GetObj() : nullptr;
    m_sel.pSubUnit = m_pCopySource;
    if (m_pCopySource && m_pCopySource->GetObj()) m_pCopySource->GetObj()->SetDrawStatus(4);
    m_pCopySource = nullptr;
    unit->Detach();
    unit->m_pObj = nullptr;
    delete unit;
    if (owner) owner->RemLS(0, obj);
    delete obj;
    EndTempObj(0);
    return 1;
  }
  if (!m_pTempUnit || !m_pTempUnit->GetObj()) {
    EndTempObj(1);
    return 0;
  }
  // The copy still holds the points of the press: the original takes them
  // back, keeping its own unit and status.
  obj->TakeDataOf(*m_pTempUnit->GetObj());
  EndTempObj(1);
  return 1;
}

int CCtrlLayout::HitTestLSHandle(const CPoint& point, CSelParam* record) {
  CSelParam* sel = record ? record : &m_sel;
  CDrawObj* obj = sel->pSubUnit ? sel->pSubUnit->GetObj() : nullptr;
  CDrawObj* owner = sel->pUnit ? sel->pUnit->GetObj() : nullptr;
  CCLPanel* panel = sel->pPanel;
  if (!obj || !owner || !panel || !panel->GetChart() || KindOfSel(obj) != 3) return 0;
  _ST_DRAW_PARAM p;
  FillParam(p, nullptr);
  CRect rect = panel->GetChart()->m_rcChart;
  p.pRect = &rect;
  p.nOffsetY = panel->m_nOffsetY;
  p.pObj = owner;
  p.pAxisY = owner->GetAxisY();
  return obj->SetSelRawData(&p, m_pAxisX, owner->GetAxisY(), point, 3) ? 1 : 0;
}

int CCtrlLayout::CalcExtraData(CSelParam* record) {
  CDrawObj* obj = record && record->pSubUnit ? record->pSubUnit->GetObj() : nullptr;
  CDrawObj* owner = record && record->pUnit ? record->pUnit->GetObj() : nullptr;
  if (!obj) return 1;
  _ST_DRAW_PARAM p;
  FillParam(p, nullptr);
  CRect rect;
  if (record->pPanel && record->pPanel->GetChart()) rect = record->pPanel->GetChart()->m_rcChart;
  p.pRect = &rect;
  p.pAxisY = owner ? owner->GetAxisY() : nullptr;
  p.pObj = owner;
  obj->CalcExtraData(&p);
  return 1;
}

int CCtrlLayout::ClearSelEx(int redraw) {
  if (m_sel.pSubUnit && m_sel.pSubUnit->GetObj()) {
    CDrawObj* obj = m_sel.pSubUnit->GetObj();
    obj->SetSelRawData(nullptr, 0.0);
    obj->SetDrawStatus(0);
  }
  ClearHover(1);
  m_sel.Reset();
  if (!redraw) return -1;
  if (m_pWnd) m_pWnd->RequestRedraw(0);
  return 0;
}

void CCtrlLayout::DrawSelObj(CDC* dc, int parts) {
  if (!dc) return;
  _ST_DRAW_PARAM p;
  CRect rect;
  if (!FillSelParam(this, p, dc, rect)) return;
  CAxisUnit* axis = p.pAxisY;
  CRgn clip;
  clip.CreateRectRgnIndirect(&rect);
  dc->SelectClipRgn(&clip);
  // The copy left where the drag began, then the selected object.
  if ((parts & 0xFFFF) && m_pTempUnit && m_pTempUnit->GetObj() && KindOfSel(m_pTempUnit->GetObj()) == 3)
    DrawOne(p, m_pTempUnit->GetObj(), axis);
  CDrawObj* obj = m_sel.pSubUnit ? m_sel.pSubUnit->GetObj() : nullptr;
  if (parts >= 0x10000 && obj) DrawOne(p, obj, axis);
  dc->SelectClipRgn(nullptr);
}

bool CCtrlLayout::HoldsUnit(const CCLChartUnit* unit) const {
  if (!unit) return false;
  for (CCLPanel* panel : m_arrPanel)
    if (CCLChart* chart = panel->GetChart(); chart && chart->m_pRoot && InTree(chart->m_pRoot->m_pChild, unit))
      return true;
  return false;
}

CCLChartUnit* CCtrlLayout::HitTestHover(const CPoint& point, CCLPanel** panel) {
  CSelParam at;
  if (HitTestPanel(point.x, point.y, &at, 0) != 1 || !at.pPanel || at.pPanel == &m_panelX) return nullptr;
  for (int side = 0; side < 2; ++side)
    if (CCLAxis* axis = at.pPanel->GetAxis(side); axis && axis->m_rcAxis.PtInRect(point)) return nullptr;
  CCLPanel* owner = at.pPanel;
  CCLChartUnit* unit = HitTestObjects(at.pPanel, point, 2, &owner);
  if (!unit || !unit->GetObj()) return nullptr;
  if (panel) *panel = owner;
  return unit;
}

std::string CCtrlLayout::GetTipText(CCLChartUnit* unit, CCLPanel* panel, const CPoint& point) {
  CDrawObj* obj = unit ? unit->GetObj() : nullptr;
  if (!obj || !panel || !panel->GetChart()) return {};
  CDrawObj* top = TopOf(unit)->GetObj();
  _ST_DRAW_PARAM p;
  FillParam(p, nullptr);
  CRect rect = panel->GetChart()->m_rcChart;
  p.pRect = &rect;
  p.nOffsetY = panel->m_nOffsetY;
  p.pObj = top;
  p.pAxisY = top ? top->GetAxisY() : nullptr;
  return obj->GetTipText(&p, top, point);
}

void CCtrlLayout::DrawHoverObj(CDC* dc) {
  CCLChartUnit* unit = m_sel.pHoverUnit;
  CCLPanel* panel = m_sel.pHoverAux;
  if (!dc || m_sel.pSubUnit || !unit || !panel || !panel->GetChart() || !HoldsUnit(unit)) return;
  CDrawObj* obj = unit->GetObj();
  if (!obj) return;
  // Price data, series and position lines are not emphasised.
  const int kind = KindOfSel(obj);
  if (kind == 0 || kind == 1 || (kind == 3 && (obj->GetType() & 0xFFFF) == 0x902)) return;
  CDrawObj* top = TopOf(unit)->GetObj();
  _ST_DRAW_PARAM p;
  FillParam(p, dc);
  p.pEditNode = nullptr;
  p.pEditObj = nullptr;
  CRect rect = panel->GetChart()->m_rcChart;
  p.pRect = &rect;
  p.nOffsetY = panel->m_nOffsetY;
  p.bHover = 1;
  CRgn clip;
  clip.CreateRectRgnIndirect(&rect);
  dc->SelectClipRgn(&clip);
  DrawOne(p, obj, top ? top->GetAxisY() : nullptr);
  dc->SelectClipRgn(nullptr);
}
