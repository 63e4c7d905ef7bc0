// The selected-object states' keys: Delete removes a selected line study;
// an order is left to the host, a position files its request.
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "MouseState.h"

namespace {

constexpr int kDeleteKey = 46;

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

int CSOLS::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  const int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (key != kDeleteKey || !layout || !SelectedObj(layout)) return result;
  if (!layout->DeleteSelObj()) return result;
  layout->ClearSel(0);
  Release();
  return MakeResult(0, 0);
}

int CSOOrder::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  const int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !layout->m_sel.pSubUnit) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = SelectedObj(layout);
  if ((series && ObjKindOf(series) == 5) || (obj && ObjKindOf(obj) == 5)) return MakeResult(0, 0);
  return result;
}

int CSOPosition::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  const int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !layout->m_sel.pSubUnit) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = SelectedObj(layout);
  CDrawObj* marker = series && ObjKindOf(series) == 6 ? series : obj && ObjKindOf(obj) == 6 ? obj : nullptr;
  if (!marker) return result;
  m_pGate->SendPositCommand(marker);
  return MakeResult(0, 1);
}
