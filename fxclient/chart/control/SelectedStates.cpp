// The selected-object states: dragging a line study or marker with its
// moving copy, and the keys (Delete removes a selected line study; an
// order is left to the host, a position files its request; Escape gives
// up a drag).
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "Markers.h"
#include "MouseState.h"
#include "platform/window.h"

namespace {

constexpr int kDeleteKey = 46;
constexpr int kEscapeKey = 27;

int ObjKindOf(const CDrawObj* obj) { return static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16); }

// The selected object of a layout, or null.
CDrawObj* SelectedObj(const CCtrlLayout* layout) {
  return layout && layout->m_sel.pSubUnit ? layout->m_sel.pSubUnit->GetObj() : nullptr;
}

bool DelObjOn(const CGateWnd* gate) { return gate && gate->GetCtrlCfg() && gate->GetCtrlCfg()->m_bDelObj; }

}  // namespace

int CCtrlLayout::DeleteSelObj() {
  CCLChartUnit* unit = m_sel.pSubUnit;
  CDrawObj* study = unit ? unit->GetObj() : nullptr;
  if (!study || ObjKindOf(study) != 3) return 0;
  const int sub = study->GetType() & 0xFFFF;
  // Order and position lines live with their markers.
  if (sub == 0x901 || sub == 0x902) return 0;
  CDrawObj* owner = study->GetDORef();
  study->SetSelRawData(nullptr, 0.0);
  m_sel.pSubUnit = nullptr;
  m_sel.pUnit = nullptr;
  m_sel.pHoverUnit = nullptr;
  unit->Detach();
  delete unit;
  if (owner) owner->RemLS(0, study);
  delete study;
  return 1;
}

// ---- CStateObject

void CStateObject::FillEvent(_ST_OBJ_EVENT& event, CDrawObj* obj, int kind, UINT flags, int x, int y) const {
  event.pWnd = m_pGate;
  event.pObj = obj;
  event.nKind = kind;
  event.x = x;
  event.y = y;
  event.nKeyFlags = static_cast<int>(flags);
}

void CStateObject::BorderCursor(CCtrlLayout* layout, int x, int y) {
  CSelParam hit;
  Cursor(CanResizePanel() && BorderHover(layout, x, y, &hit) ? 9 : -1);
}

int CStateObject::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  m_ptMove = CPoint(x, y);
  if (flags & MK_LBUTTON)
    Cursor(-1);
  else
    BorderCursor(layout, x, y);
  return MakeResult(m_nState, -1);
}

// ---- CSOLS

int CSOLS::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  if (!layout) return result;
  m_ptLast = CPoint(x, y);
  // A copy left from an earlier drag goes first.
  layout->EndTempObj(1);
  CSelParam hit;
  if (BorderDown(layout, x, y, &hit, &result)) return result;
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  const int word = layout->HitTestMove(CPoint(x, y), &hit, m_nState, cfg ? cfg->m_sys.useHittestReset : 0);
  const int code = (word >> 16) & 0xFFFF, next = word & 0xFFFF;
  switch (code) {
    case 0:
    case 2:
      return MakeResult(next, -1);
    case 1:
      layout->ClearSelEx(0);
      return MakeResult(0, 0);
    case 5:
      return MakeResult(11, 0);
    case 3:
    case 4: {
      if (CDrawObj* obj = SelectedObj(layout)) {
        _ST_OBJ_EVENT event;
        FillEvent(event, obj, 0, flags, x, y);
        obj->EventLBtnDn(m_pGate, &event);
      }
      Capture();
      BeginDrag(layout, flags);
      return MakeResult(next, 0);
    }
    default:
      return result;
  }
}

int CSOLS::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CState::OnMouseMove(layout, flags, x, y);
  if (!layout) return result;
  if (!(flags & MK_LBUTTON)) {
    BorderCursor(layout, x, y);
    return result;
  }
  Cursor(-1);
  // A button this state did not see pressed moves nothing.
  if (!layout->IsDragging()) return MakeResult(m_nState, -1);
  layout->MoveSelLS(m_ptLast, CPoint(x, y));
  m_ptLast.y = y;
  return MakeResult(m_nState, 2);
}

int CSOLS::OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CStateObject::OnLBtnUp(layout, flags, x, y);
  if (!layout) return result;
  // The chart image was painted without the dragged object: a finished
  // drag repaints it whole, so the copy left at the start disappears.
  const bool dragged = layout->IsDragging() != 0;
  CDrawObj* obj = SelectedObj(layout);
  if (!obj) {
    layout->EndTempObj(1);
    return MakeResult(0, 0);
  }
  obj->SetDrawStatus(4);
  _ST_OBJ_EVENT event;
  FillEvent(event, obj, 1, flags, x, y);
  const bool done = obj->EventLBtnUp(m_pGate, &event) == 1;
  layout->EndTempObj(1);
  if (done) {
    layout->ClearSel(0);
    return MakeResult(0, 0);
  }
  return dragged ? MakeResult(m_nState, 0) : result;
}

int CSOLS::Leave(int nextState) {
  if (CCtrlLayout* layout = m_pGate ? m_pGate->GetLayout() : nullptr; layout && layout->IsDragging())
    layout->CancelTempObj();
  return CState::Leave(nextState);
}

int CSOLS::CancelDrag(CCtrlLayout* layout, int key, int& result) {
  if (key != kEscapeKey || !layout || !layout->IsDragging()) return 0;
  layout->CancelTempObj();
  Release();
  result = MakeResult(m_nState, 0);
  return 1;
}

int CSOLS::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (CancelDrag(layout, key, result)) return result;
  if (key == kDeleteKey && layout) layout->EndTempObj(1);
  if (key != kDeleteKey || !layout || !SelectedObj(layout)) return result;
  if (!layout->DeleteSelObj()) return result;
  layout->ClearSel(0);
  Release();
  return MakeResult(0, 0);
}

int CSOOrder::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (CancelDrag(layout, key, result)) return result;
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !layout->m_sel.pSubUnit) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = SelectedObj(layout);
  if ((series && ObjKindOf(series) == 5) || (obj && ObjKindOf(obj) == 5)) return MakeResult(0, 0);
  return result;
}

int CSOPosition::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (CancelDrag(layout, key, result)) return result;
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !layout->m_sel.pSubUnit) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = SelectedObj(layout);
  CDrawObj* marker = series && ObjKindOf(series) == 6 ? series : obj && ObjKindOf(obj) == 6 ? obj : nullptr;
  if (!marker) return result;
  m_pGate->SendPositCommand(marker);
  return MakeResult(0, 1);
}
