// The mouse states' shared behaviour and the default state.
#include "MouseState.h"

#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DataWnd.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "Markers.h"
#include "SFService.h"
#include "platform/window.h"

namespace {

// Null when there is no gate or no settings. Callers test for it and treat the feature they ask
// about as switched off.
const _ST_CFG_SYSTEM* SysOf(const CGateWnd* gate) {
  return gate && gate->GetCtrlCfg() ? &gate->GetCtrlCfg()->m_sys : nullptr;
}


}  // namespace

// ---- CState

int CState::DrawLayout(CCtrlLayout* layout, CDC* dc, int a, int) {
  if (!layout) return 0;
  layout->Draw(dc, a);
  return 1;
}

int CState::Leave(int) {
  // A drag this state owns ends with it.
  Release();
  if (m_pGate) {
    m_pGate->SetStateByEdit(reinterpret_cast<void*>(1), 0);
    m_pGate->RequestRedraw(0);
  }
  return 0;
}

int CState::OnHitDown(CCtrlLayout* layout, const CPoint* point) {
  if (!point) return m_nState;
  // Down and last point start out equal, so the first move is measured from the press.
  m_ptLast = m_ptDown = *point;
  if (!layout) return m_nState;
  // A selected study of another panel drawn across the pressed one keeps
  // the panel that holds it: its moves are mapped there.
  const CSelParam& sel = layout->m_sel;
  CDrawObj* selected = sel.pSubUnit ? sel.pSubUnit->GetObj() : nullptr;
  CCLChart* holder = sel.pPanel ? sel.pPanel->GetChart() : nullptr;
  // FindUnit confirms that the selected object still belongs to the chart of the stored panel. If
  // it does, the panel is left alone; if not, the panel under the point replaces it, and a miss
  // leaves the old one.
  if (selected && holder && !holder->IsEmpty() && holder->FindUnit(selected) == sel.pSubUnit) return m_nState;
  CSelParam hit;
  if (layout->HitTestPanel(point->x, point->y, &hit, m_nState) == 1) {
    layout->m_sel.pPanel = hit.pPanel;
    layout->m_sel.nPanel = hit.nPanel;
  }
  return m_nState;
}

int CState::OnMouseLeave(CCtrlLayout*, WPARAM, LPARAM) {
  if (m_pGate) m_pGate->CancelTip(m_nState);
  return m_nState;
}

int CState::OnLBtnDown(CCtrlLayout*, UINT, int x, int y) {
  m_ptLast = m_ptDown = CPoint(x, y);
  if (m_pGate) m_pGate->CancelTip(m_nState);
  return m_nState;
}

int CState::OnMouseMove(CCtrlLayout*, UINT, int x, int y) {
  m_ptMove = CPoint(x, y);
  return MakeResult(m_nState, 2);
}

// The order sets the layering: what PreDraw paints lies under the layout, what PostDraw paints
// lies over it.
int CState::OnPaint(CCtrlLayout* layout, CDC* dc, int a, int b) {
  PreDraw(layout, dc, a, b);
  DrawLayout(layout, dc, a, b);
  PostDraw(layout, dc, a, b);
  return m_nState;
}

int CState::OnDataChanged(CCtrlLayout* layout, void*) {
  if (!layout) return m_nState;
  layout->RecalcLayout();
  return MakeResult(m_nState, 0);
}

int CState::OnHScroll(CCtrlLayout* layout, int code, int pos, HWND) {
  if (!layout) return m_nState;
  // The second value depends on the outcome: 0 if the layout scrolled, -1 if it did not move.
  // OnMouseWheel follows the same rule.
  return MakeResult(m_nState, layout->ScrollCmd(code, pos) ? 0 : -1);
}

int CState::OnMouseWheel(CCtrlLayout* layout, UINT flags, int notches, HWND) {
  if (!layout) return m_nState;
  return MakeResult(m_nState, layout->ScrollBy(static_cast<int>(flags), notches) ? 0 : -1);
}

int CState::CanResizePanel() const {
  const _ST_CFG_SYSTEM* s = SysOf(m_pGate);
  // interactionLock overrides panelResize, and missing settings count as not allowed.
  return s && !s->interactionLock && s->panelResize ? 1 : 0;
}

int CState::BorderHover(CCtrlLayout* layout, int x, int y, CSelParam* hit) const {
  return layout && layout->HitTestBorder(x, y, hit) == 1 ? 1 : 0;
}

// Returns 1 for any press on a border, even when resizing is not allowed, so such a press does not
// go on to the objects beneath. If it is allowed, the next state is 1, CStateBorder; otherwise it
// is 0.
int CState::BorderDown(CCtrlLayout* layout, int x, int y, CSelParam* hit, int* result) {
  if (!layout || layout->HitTestBorder(x, y, hit) != 1) return 0;
  if (CanResizePanel()) {
    Capture();
    // The hit belongs to the caller and ends with the press, so the two panels are copied into the
    // selection, where they outlast it.
    layout->m_sel.pPanelA = hit->pPanelA;
    layout->m_sel.pPanelB = hit->pPanelB;
    Cursor(9);
    if (result) *result = MakeResult(1, -1);
  } else if (result) {
    *result = MakeResult(0, -1);
  }
  return 1;
}

int CState::CaptureFor(CDrawObj* obj) {
  if (!obj) return 0;
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  // The mouse is captured only for an object that can be moved or when m_bShare is set. The return
  // value merely says that there was an object, not that the capture took place.
  if (obj->CanIMovable() || (cfg && cfg->m_bShare)) Capture();
  return 1;
}

int CState::BeginDrag(CCtrlLayout* layout, UINT flags) { return layout ? layout->BeginTempObj(flags) : 0; }

void CState::Capture() {
  if (m_hCapture) ::SetCapture(m_hCapture);
}

void CState::Release() {
  // Gives the capture back only if this window holds it. Calling this without a drag, or twice,
  // does nothing, and a capture held by another window stays.
  if (m_hCapture && ::GetCapture() == m_hCapture) ::ReleaseCapture();
}

void CState::Cursor(int number) {
  if (m_pGate) m_pGate->SetCursorKind(3, number);
}

void CState::FillEvent(_ST_OBJ_EVENT& event, CDrawObj* obj, int kind, UINT flags, int x, int y) const {
  event.pWnd = m_pGate;
  event.pObj = obj;
  event.nKind = kind;
  event.x = x;
  event.y = y;
  event.nKeyFlags = static_cast<int>(flags);
}

// Returns 1 only if a border took the press; otherwise result carries the outcome. The layout must
// not be null here, which the callers check. With moving set, an object hit also gets the press
// event and a drag is begun; CStateObject passes false and does without both.
int CState::PressHit(CCtrlLayout* layout, UINT flags, int x, int y, int& result, bool moving) {
  CSelParam hit;
  if (BorderDown(layout, x, y, &hit, &result)) return 1;
  const int sys = SysOf(m_pGate) ? SysOf(m_pGate)->useHittestReset : 0;
  const int word = layout->HitTestMove(CPoint(x, y), &hit, m_nState, sys);
  // The upper 16 bits are the hit class, the lower 16 the next state. A series hit gives 0x40003:
  // class 4, state 3, which is CSOSeries. An empty spot with nothing selected before gives
  // 0x20000: class 2, state 0.
  const int code = (word >> 16) & 0xFFFF, next = word & 0xFFFF;
  switch (code) {
    case 0:
    case 2:
      result = MakeResult(next, -1);
      break;
    case 1:
    case 5:
      result = MakeResult(next, 0);
      break;
    case 3:
    case 4: {
      CDrawObj* obj = hit.pSubUnit ? hit.pSubUnit->GetObj() : nullptr;
      if (moving && obj) {
        _ST_OBJ_EVENT event;
        FillEvent(event, obj, 0, flags, x, y);
        obj->EventLBtnDn(m_pGate, &event);
      }
      CaptureFor(obj);
      if (moving) BeginDrag(layout, flags);
      result = MakeResult(next, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Returns -1 if no object was hit, 0 if the object is gone or no longer selected after the menu,
// and 1 if it is still there. The callers choose the next state from this.
int CState::RightPressMenu(CCtrlLayout* layout, CSelParam& hit, UINT flags, int x, int y) {
  CDrawObj* obj = hit.pSubUnit ? hit.pSubUnit->GetObj() : nullptr;
  const _ST_CFG_SYSTEM* sys = SysOf(m_pGate);
  if (!obj) {
    // On a value axis its choices; elsewhere the chart menu.
    if (hit.pAxis) layout->ShowAxisMenu(x, y, &hit);
    else if (sys && sys->useSoli) layout->ShowPanelMenu(x, y, &hit);
    return -1;
  }
  if (m_pGate) m_pGate->RequestRedraw(0);
  _ST_OBJ_EVENT event;
  FillEvent(event, obj, 3, flags, x, y);
  // The object is asked first; the object menu appears only if it did not take the press by
  // returning 1.
  const int taken = obj->EventRBtnDn(m_pGate, &event);
  if (taken != 1 && sys && sys->useObjmenu) layout->ShowObjMenu(x, y, &hit);
  // The menu may have deleted the object: only the selection tells.
  CCLChartUnit* still = layout->m_sel.pSubUnit;
  // obj may already be deleted, so its address is only compared here. It is used again only after
  // the selection and the gate's panel index both show that it still exists.
  if (!still || still != hit.pSubUnit || still->GetObj() != obj) return 0;
  if (!m_pGate || m_pGate->GetPanelIndex(obj) < 0) return 0;
  obj->SetDrawStatus(0);
  return 1;
}

int CStateNormal::OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnRBtnDown(layout, flags, x, y);
  if (!layout) return result;
  CSelParam hit;
  // HitTestMove takes a non-negative nHandle as its tolerance and uses 2 for a negative one, so a
  // right press reaches a little further here.
  hit.nHandle = 3;
  const _ST_CFG_SYSTEM* sys = SysOf(m_pGate);
  const int word = layout->HitTestMove(CPoint(x, y), &hit, m_nState, sys ? sys->useHittestReset : 0);
  const int code = (word >> 16) & 0xFFFF, next = word & 0xFFFF;
  // Class 0 shows no menu, while classes 1 to 5 all go on to RightPressMenu. Empty ground and the
  // axes therefore get their menus too.
  if (code == 0) return MakeResult(m_nState, -1);
  if (code > 5) return result;
  if (code == 2) result = MakeResult(m_nState, -1);
  if (code == 5) result = MakeResult(next, 0);
  const int shown = RightPressMenu(layout, hit, flags, x, y);
  if (shown == 1) return MakeResult(next, 0);
  if (shown == 0) return MakeResult(0, 0);
  return result;
}

int CStateNormal::OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnLBtnDblClk(layout, flags, x, y);
  CSelParam hit;
  // A double click on a panel border ends here, before the hit test can change the selection.
  if (!layout || !m_pGate || BorderHover(layout, x, y, &hit)) return base;
  const _ST_CFG_SYSTEM* sys = SysOf(m_pGate);
  CCtrlCfg* cfg = m_pGate->GetCtrlCfg();
  const int word = layout->HitTestMove(CPoint(x, y), &hit, m_nState, sys ? sys->useHittestReset : 0);
  const int code = (word >> 16) & 0xFFFF, next = word & 0xFFFF;
  CDrawObj* obj = hit.pSubUnit ? hit.pSubUnit->GetObj() : nullptr;
  int result = base;
  switch (code) {
    case 0:
      return MakeResult(m_nState, -1);
    case 1:
      result = MakeResult(next, 0);
      break;
    case 2:
      result = MakeResult(m_nState, -1);
      break;
    case 3:
    case 4:
      if (!obj || !cfg) return base;
      // With the property dialog not allowed, the double click only marks the object and moves on
      // to the object's own state.
      if (!cfg->m_bObjProp) {
        obj->SetDrawStatus(4);
        return MakeResult(next, 0);
      }
      {
        _ST_OBJ_EVENT event;
        FillEvent(event, obj, 0, flags, x, y);
        // Draw status is cleared only when the handler returns 0.
        if (obj->EventDblClk(m_pGate, &event) == 0) obj->SetDrawStatus(0);
      }
      layout->ClearSelEx(0);
      return base;
    default:
      return base;
  }
  // Only classes 1 and 2 get this far; class 5, the right axis, has already returned. Ctrl with
  // Shift opens the data window if showData is on, and other double clicks lead to the settings if
  // m_bChartProp permits.
  if (obj || !cfg) return result;
  // No object under the point: the chart's own settings.
  if ((flags & MK_CONTROL) && (flags & MK_SHIFT) && sys && sys->showData)
    kvc::ShowDataWnd(m_pGate, sys->selfPopupDraw);
  else if (cfg->m_bChartProp && SF_ShowConfig(m_pGate, cfg) == 0)
    m_pGate->SettingsChanged(1);
  return result;
}

// ---- CStateObject

int CStateObject::OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnRBtnDown(layout, flags, x, y);
  // A right press while the left button drags does nothing.
  if (!layout || (flags & MK_LBUTTON)) return result;
  CSelParam hit;
  hit.nHandle = 3;
  const _ST_CFG_SYSTEM* sys = SysOf(m_pGate);
  const int word = layout->HitTestMove(CPoint(x, y), &hit, m_nState, sys ? sys->useHittestReset : 0);
  const int code = (word >> 16) & 0xFFFF, next = word & 0xFFFF;
  switch (code) {
    // Classes 0 and 5 return without a menu, whereas 1 and 2 set their result and go on, so the
    // chart menu can still appear for them.
    case 0:
      return MakeResult(next, -1);
    case 1:
      result = MakeResult(0, 0);
      break;
    case 2:
      result = MakeResult(next, 0);
      break;
    case 5:
      return MakeResult(next, 0);
    case 3:
    case 4:
      break;
    default:
      return result;
  }
  const int shown = RightPressMenu(layout, hit, flags, x, y);
  // Both outcomes for an object lead back to state 0. CStateNormal differs: there an object that
  // survived its menu leads on to the object's state.
  if (shown >= 0) return MakeResult(0, 0);
  return result;
}

int CStateObject::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  if (!layout) return result;
  PressHit(layout, flags, x, y, result, false);
  return result;
}

int CStateObject::OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CState::OnLBtnUp(layout, flags, x, y);
  Release();
  return result;
}

// ---- CStateNormal

int CStateNormal::CanSwapPanel() const {
  const _ST_CFG_SYSTEM* s = SysOf(m_pGate);
  return s && !s->interactionLock && s->panelSwap ? 1 : 0;
}

int CStateNormal::OnHitDown(CCtrlLayout* layout, const CPoint* point) {
  CState::OnHitDown(layout, point);
  // Arms drag scrolling from the press point, but not during a panel swap, since both would claim
  // the same mouse moves.
  if (point && layout && m_pGate && m_pGate->CanDragScroll() && !m_bSwapPanel) {
    m_ptAnchor = *point;
    m_bDragScroll = 1;
    layout->SetTrack(1);
  }
  return m_nState;
}

int CStateNormal::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  if (!layout) return result;
  if (PressHit(layout, flags, x, y, result, true)) return result;
  // The low word is the next state. Anything but 0 means that an object took the press, so neither
  // scrolling nor swapping may start.
  if ((result & 0xFFFF) != 0) return result;
  if ((flags & MK_SHIFT) && (flags & MK_CONTROL)) return result;
  // Drag scrolling comes first: a Shift press starts a panel swap only while the gate does not
  // allow dragging.
  if (m_pGate && m_pGate->CanDragScroll()) {
    m_ptAnchor = CPoint(x, y);
    m_bDragScroll = 1;
    layout->SetTrack(1);
    Capture();
    Cursor(1);
  } else if (CanSwapPanel() && (flags & MK_SHIFT)) {
    m_bSwapPanel = 1;
    Capture();
    Cursor(2);
  }
  return result;
}

void CStateNormal::DragStep(CCtrlLayout* layout, int x, int y) {
  if (!layout) return;
  // Only the vertical anchor moves on, and only after an accepted step. From anchor (100, 50),
  // accepted moves to (110, 60) and (130, 65) pass (10, 10) and then (30, 5): x is the distance
  // since the press, y the distance since the last accepted step.
  if (layout->OnDragMove(x - m_ptAnchor.x, y - m_ptAnchor.y) == 1) {
    m_ptAnchor.y = y;
    if (m_pGate) m_pGate->UpdateRange(4, 1);
    layout->RecalcScale();
  }
}

int CStateNormal::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnMouseMove(layout, flags, x, y);
  if (!layout || !m_pGate) return base;
  if (flags & MK_LBUTTON) {
    if (!m_bDragScroll) {
      Cursor(-1);
      return base;
    }
    Cursor(1);
    // If the drag timer takes the move, the step is left to OnTimer, which uses the point in
    // m_ptDrag; stepping here as well would apply the move twice.
    if (m_pGate->StartDragTimer(layout, m_nState, x, y)) return base;
    DragStep(layout, x, y);
    return MakeResult(0, 0);
  }
  CSelParam hit;
  // Borders are tested before the axes, so where the two meet the resize cursor wins. If resizing
  // is not allowed, the move goes straight on to the axis test.
  if (CanResizePanel() && BorderHover(layout, x, y, &hit)) {
    Cursor(9);
    layout->ClearHover(1);
    return base;
  }
  CSelParam axis;
  if (layout->HitTestAxisY(x, y, &axis) == 1) {
    Cursor(-1);
    layout->ClearHover(1);
    // A hit on the axis's own target leads to state 14. Otherwise bAxis decides: 13 if the axis
    // carries the window's price object, 11 if not.
    if (axis.pAxis && axis.pAxis->HitTest(m_pGate, CPoint(x, y))) {
      const CCtrlCfg* cfg = m_pGate->GetCtrlCfg();
      Cursor(cfg && cfg->m_bYDirMove ? 9 : -2);
      return MakeResult(14, 0);
    }
    return MakeResult(axis.bAxis ? 13 : 11, 0);
  }
  if (layout->HitTestAxisYArea(x, y, &axis) == 1) {
    Cursor(-2);
    return MakeResult(15, -1);
  }
  Cursor(-1);
  // The tip and hover timers are started only over the plain chart; the border and axis branches
  // have returned before this.
  m_pGate->StartTipTimer(layout, m_nState, x, y);
  m_pGate->StartHoverTimer(layout, m_nState, x, y);
  if (!(flags & (MK_LBUTTON | MK_SHIFT | MK_CONTROL))) kvc::FeedDataWnd(m_pGate, CPoint(x, y));
  m_ptHover = CPoint(x, y);
  return base;
}

int CStateNormal::OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnUp(layout, flags, x, y);
  // The flag is read before it is cleared below; the other way round, the end of a scroll would be
  // lost from the result.
  if (m_bDragScroll) result = MakeResult(0, 0);
  m_bDragScroll = 0;
  m_ptAnchor = CPoint();
  if (layout) layout->SetTrack(0);
  if (m_bSwapPanel && layout) {
    CSelParam hit;
    // A swap needs a release inside a different panel and away from any border; a release
    // elsewhere just ends the gesture. The selection still holds the panel that was pressed.
    if (!layout->HitTestBorder(x, y, &hit)) {
      CSelParam at;
      if (layout->HitTestPanel(x, y, &at, m_nState) == 1 && at.pPanel != layout->m_sel.pPanel)
        layout->SwapPanel(layout->m_sel.pPanel, at.pPanel);
    }
  }
  m_bSwapPanel = 0;
  Release();
  return result;
}

int CStateNormal::OnTimer(CCtrlLayout* layout, UINT_PTR id) {
  const int base = CState::OnTimer(layout, id);
  // The upper 16 bits of a timer id are the number of the state that started it, so a timer left
  // over from another state is ignored here.
  if (static_cast<int>(id >> 16) != m_nState || !m_pGate) return base;
  if (id == kvc::TipTimerId(m_nState)) {
    m_pGate->KillTimer(id);
    m_pGate->m_nTipTimer = 0;
    if (!layout) return base;
    CCLPanel* panel = nullptr;
    CCLChartUnit* unit = layout->HitTestHover(m_pGate->m_ptTip, &panel);
    // With no unit under the point an empty text is passed on.
    m_pGate->ShowTip(unit ? layout->GetTipText(unit, panel, m_pGate->m_ptTip) : std::string(), m_pGate->m_ptTip);
    return base;
  }
  if (id == kvc::HoverTimerId(m_nState)) {
    m_pGate->KillTimer(id);
    m_pGate->m_nHoverTimer = 0;
    if (!layout) return base;
    // The object under the resting mouse is drawn emphasised; the one
    // hovered before loses it.
    CCLChartUnit* before = layout->m_sel.pHoverUnit;
    CCLPanel* panel = nullptr;
    CCLChartUnit* unit = layout->HitTestHover(m_pGate->m_ptHover, &panel);
    // The same unit as before, or still none, needs no redraw.
    if (unit == before) return base;
    // The old hover has to go first, because ClearHover also empties the fields that are filled
    // below.
    layout->ClearHover(1);
    if (unit) {
      unit->GetObj()->SetHover(1);
      layout->m_sel.pHoverUnit = unit;
      layout->m_sel.pHoverAux = panel;
    }
    return MakeResult(m_nState, 0);
  }
  if (id == kvc::DragTimerId(m_nState)) {
    m_pGate->KillTimer(id);
    const CPoint at = m_pGate->m_ptDrag;
    m_pGate->m_nDragTimer = 0;
    // Releasing the button clears m_bDragScroll, so a timer that fires late no longer moves the
    // layout.
    if (m_bDragScroll) DragStep(layout, at.x, at.y);
    return MakeResult(m_nState, 0);
  }
  return base;
}

// ---- the set of states

void kvc::CreateStates(CGateWnd* gate, HWND capture, CState* states[18]) {
  // Each index equals the number given to the state, and hit words, results and timer ids all
  // refer to states by it, so the two must be changed together. Index 16 stays null, so anyone
  // walking the array has to allow for that. The objects are created with new and handed over
  // through the array.
  for (int i = 0; i < 18; ++i) states[i] = nullptr;
  states[0] = new CStateNormal(gate, capture, 0);
  states[1] = new CStateBorder(gate, capture, 1);
  states[2] = new CSOLS(gate, capture, 2);
  states[3] = new CSOSeries(gate, capture, 3);
  states[4] = new CSOOrder(gate, capture, 4);
  states[5] = new CSOPosition(gate, capture, 5);
  states[6] = new CSOComment(gate, capture, 6);
  states[7] = new CStateLSRest(gate, capture, 7);
  states[8] = new CStateLS1P(gate, capture, 8);
  states[9] = new CStateLSText(gate, capture, 9);
  states[10] = new CStateLSSymbol(gate, capture, 10);
  states[11] = new CStateAxisY(gate, capture, 11);
  states[12] = new CSOIconMode(gate, capture, 12);
  states[13] = new CStateAYOep(gate, capture, 13);
  states[14] = new CStateAYRuller(gate, capture, 14);
  states[15] = new CStateAxisX(gate, capture, 15);
  states[17] = new CStateAXRuller(gate, capture, 17);
}
