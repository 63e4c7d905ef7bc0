// The selected-object states: dragging a line study or marker with its
// moving copy, and the keys (Delete removes a selected line study; an
// order is left to the host, a position files its request; Escape gives
// up a drag).
#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "Markers.h"
#include "MouseState.h"
#include "SFService.h"
#include "Series.h"
#include "platform/loader.h"
#include "platform/window.h"

namespace {

constexpr int kDeleteKey = 46;
constexpr int kEscapeKey = 27;

// The high half of the type word is the kind, the low half the sub type: 0x00030005 gives kind 3,
// sub type 5. The unsigned cast keeps a set top bit from turning the kind negative, which would
// slip past the "kind > 3" test.
int ObjKindOf(const CDrawObj* obj) { return static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16); }

// The selected object of a layout, or null.
CDrawObj* SelectedObj(const CCtrlLayout* layout) {
  return layout && layout->m_sel.pSubUnit ? layout->m_sel.pSubUnit->GetObj() : nullptr;
}

// The series, order and position states ask this before acting on Delete; CSOLS does not.
bool DelObjOn(const CGateWnd* gate) { return gate && gate->GetCtrlCfg() && gate->GetCtrlCfg()->m_bDelObj; }

}  // namespace

namespace {

// The top-level unit above `unit` in its chart (the unit itself at the top).
CCLChartUnit* TopUnitOf(CCLChartUnit* unit, CCLChartUnit* root) {
  while (unit && unit->m_pParent && unit->m_pParent != root) unit = unit->m_pParent;
  // A unit without a parent comes back as it is, and null stays null.
  return unit;
}

}  // namespace

// Sorts the request by kind: 0 and anything above 3 are refused with a message, 1 and 2 end in
// DeleteSeriesOf, 3 in DeleteSelLS. It returns 1 only when something was removed, and the key
// handlers keep their state on 0.
int CCtrlLayout::DeleteSelObj(CSelParam* sel) {
  CCLChartUnit* unit = sel ? sel->pSubUnit : nullptr;
  CDrawObj* obj = unit ? unit->GetObj() : nullptr;
  if (!obj) return 0;
  const int kind = ObjKindOf(obj);
  if (kind > 3) {
    LayoutRefuse(m_pWnd, "W-00000", "You select wrong unit.");
    return 0;
  }
  if (kind == 0) {
    LayoutRefuse(m_pWnd, "W-00003", "Don't delete Price Data!.");
    return 0;
  }
  if (kind == 3) return DeleteSelLS(sel);
  // A plot goes with the series it belongs to.
  CDrawObj* series = kind == 1 ? obj : sel->pUnit ? sel->pUnit->GetObj() : nullptr;
  // For a plot the top unit need not be a series; if it is of another kind, nothing is deleted and
  // no message appears.
  if (!series || ObjKindOf(series) != 1) return 0;
  return DeleteSeriesOf(series);
}

// The sub unit and its object must be set; DeleteSelObj has checked both before it calls.
int CCtrlLayout::DeleteSelLS(CSelParam* sel) {
  CCLChartUnit* unit = sel->pSubUnit;
  CDrawObj* study = unit->GetObj();
  // 0x901 is 2305, far above the limit of 32 tested below.
  const int sub = study->GetType() & 0xFFFF;
  // Only the drawn line studies go; order and position lines (0x901, 0x902)
  // live with their markers.
  if (sub > 32) return 0;
  // The study must be one of the selected price data's or series' own; one
  // of the groups the system keeps is refused.
  CDrawObj* owner = sel->pUnit ? sel->pUnit->GetObj() : nullptr;
  if (!owner || ObjKindOf(owner) > 1) return 0;
  int group = 0;
  if (!owner->BeLSObj(study, group)) return 0;
  // Group 0 is the one RemLS is given further down, so a study from another group must not get
  // that far.
  if (group != 0) {
    LayoutRefuse(m_pWnd, "W-00011", "This line-study is reserved at system.");
    return 0;
  }
  study->SetSelRawData(nullptr, 0.0);
  // The layout's own selection is cleared even when the caller passed another record, because it
  // may point at the same unit. The locals above were read first, so this loses nothing still
  // needed.
  m_sel.pSubUnit = nullptr;
  m_sel.pUnit = nullptr;
  m_sel.pHoverUnit = nullptr;
  if (sel != &m_sel) sel->Reset();
  // The unit goes before the study it shows, and the study leaves its owner's list before it is
  // freed. RemLS must therefore only unlink it: the delete happens here.
  unit->Detach();
  delete unit;
  owner->RemLS(0, study);
  delete study;
  return 1;
}

int CCtrlLayout::DeleteSeriesOf(CDrawObj* series) {
  // Removing a series needs the gate's engine and store, so a layout in any other window answers
  // 0.
  auto* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  if (!gate) return 0;
  // Stays null when no visible panel shows the series. The series is then still removed, but the
  // panel and axis steps are skipped.
  CCLPanel* panel = nullptr;
  for (CCLPanel* p : m_arrPanel)
    if (p->GetChart() && p->GetChart()->FindUnit(series)) panel = p;
  // Nothing may point at the units and the object that go.
  ResetSel(0);
  m_sel.Reset();
  // A panel the series had to itself goes with it; its share goes to the
  // first other visible panel.
  if (panel && panel->GetChart()->CountTop() < 2 && m_arrPanel.GetSize() > 1) {
    for (CCLPanel* p : m_arrPanel)
      if (p != panel) {
        // The sum of the shares stays the same: with 0.5, 0.3 and 0.2, dropping the last panel
        // leaves 0.7 and 0.3.
        p->m_dRatio += panel->m_dRatio;
        break;
      }
    // Counting down keeps RemoveAt from shifting entries not yet looked at.
    for (INT_PTR i = m_arrPanel.GetUpperBound(); i >= 0; --i)
      if (m_arrPanel[i] == panel) m_arrPanel.RemoveAt(i);
    delete panel;
    // Null also tells the axis step below that there is no panel left to mend.
    panel = nullptr;
    m_bChanged = 1;
  }
  // Takes the series out of the data engine, the layouts and the store. The pointer is not used
  // again after this call.
  gate->RemoveSeries(series);
  // A side left showing an axis with no object shows the axis of the
  // panel's first object instead; the empty axis then goes.
  if (panel) {
    // Looked up after the removal, so the series just taken out cannot be picked as the source of
    // the axis.
    CCLChartUnit* first = panel->GetChart() && !panel->GetChart()->IsEmpty() ? panel->GetChart()->Root()->m_pChild : nullptr;
    CAxisUnit* other = first && first->GetObj() ? first->GetObj()->GetAxisY() : nullptr;
    // Both sides can link to one axis, as a panel gets when PlaceInPanel makes a new one. Mending
    // the left link leaves the right one on the empty axis, so the sides are handled separately.
    for (int side = 0; side < 2; ++side) {
      CCLAxis* link = panel->GetAxis(side);
      if (!link || !link->m_pAxis || link->m_pAxis->GetDOCount() != 0) continue;
      if (other)
        link->m_pAxis = other;
      else
        panel->SetAxis(side, nullptr);
    }
    PurgeAll();
  }
  RecalcLayout();
  RecalcScale();
  return 1;
}

// Deletes an object that need not be selected, under the same rules as the selected one. Only
// visible panels are searched; an object found in none of them gives 0.
int CCtrlLayout::DeleteObj(CDrawObj* obj) {
  if (!obj) return 0;
  for (CCLPanel* panel : m_arrPanel) {
    CCLChart* chart = panel->GetChart();
    CCLChartUnit* unit = chart ? chart->FindUnit(obj) : nullptr;
    if (!unit) continue;
    // The selected unit goes through the layout's own record, which the delete methods then clear.
    if (unit == m_sel.pSubUnit) return DeleteSelObj(&m_sel);
    CSelParam sel;
    sel.pPanel = panel;
    sel.pSubUnit = unit;
    // The delete methods read the owner from pUnit. For a study below a series, pSubUnit is the
    // study's unit and pUnit the series' unit.
    sel.pUnit = TopUnitOf(unit, chart->Root());
    return DeleteSelObj(&sel);
  }
  return 0;
}

// ---- CStateObject

void CStateObject::BorderCursor(CCtrlLayout* layout, int x, int y) {
  CSelParam hit;
  // The border is tested only when panels may be resized.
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

int CStateObject::MovePress(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  if (!layout) return result;
  // The drag measures its first movement from here.
  m_ptLast = CPoint(x, y);
  // A copy left from an earlier drag goes first.
  layout->EndTempObj(1);
  CSelParam hit;
  if (BorderDown(layout, x, y, &hit, &result)) return result;
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  const int word = layout->HitTestMove(CPoint(x, y), &hit, m_nState, cfg ? cfg->m_sys.useHittestReset : 0);
  // The hit test packs two answers into one word: 0x00030007 means code 3 with next state 7.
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
      // Read after the hit test, so the press goes to whatever is selected by then.
      if (CDrawObj* obj = SelectedObj(layout)) {
        _ST_OBJ_EVENT event;
        // The third argument tells the object which mouse event this is: 0 for a press, 1 for a
        // release, 2 for a move and 4 for a double click.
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

int CSOComment::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CStateObject::OnMouseMove(layout, flags, x, y);
  if (!layout || !(flags & MK_LBUTTON)) return result;
  // Only a press this state saw moves the comment.
  if (!m_hCapture || ::GetCapture() != m_hCapture) return result;
  if (CDrawObj* obj = SelectedObj(layout)) {
    _ST_OBJ_EVENT event;
    FillEvent(event, obj, 2, flags, x, y);
    // The comment moves itself in its event handler; unlike a line study it does not go through
    // MoveSelLS.
    obj->EventMouseMove(m_pGate, &event);
  }
  m_ptLast = CPoint(x, y);
  return MakeResult(m_nState, 2);
}

int CSOLS::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  // Calls CState and not CStateObject, so the cursor is chosen below, once the layout is known to
  // exist.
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
  // The drag flag above is read before EndTempObj is called, since the return value at the end
  // still depends on it.
  CDrawObj* obj = SelectedObj(layout);
  if (!obj) {
    // The selection can be gone by the time the button comes up; the moving copy must still be
    // ended.
    layout->EndTempObj(1);
    return MakeResult(0, 0);
  }
  obj->SetDrawStatus(4);
  _ST_OBJ_EVENT event;
  FillEvent(event, obj, 1, flags, x, y);
  // An answer of 1 means the object is finished with: the selection is cleared and the state
  // returns to 0. With any other answer the object stays selected.
  const bool done = obj->EventLBtnUp(m_pGate, &event) == 1;
  layout->EndTempObj(1);
  if (done) {
    layout->ClearSel(0);
    return MakeResult(0, 0);
  }
  return dragged ? MakeResult(m_nState, 0) : result;
}

// Leaving in the middle of a drag gives it up the way Escape does, through CancelTempObj and not
// the EndTempObj of a normal release.
int CSOLS::Leave(int nextState) {
  if (CCtrlLayout* layout = m_pGate ? m_pGate->GetLayout() : nullptr; layout && layout->IsDragging())
    layout->CancelTempObj();
  return CState::Leave(nextState);
}

// Returns 1 and fills in result only when it used the key. Otherwise result is untouched and the
// caller goes on with its own keys. The selection and the state survive a cancelled drag.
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
  // The moving copy must end before the study it belongs to is deleted.
  if (key == kDeleteKey && layout) layout->EndTempObj(1);
  if (key != kDeleteKey || !layout || !SelectedObj(layout)) return result;
  // On a refusal, such as a study the system reserves, the study stays selected and the state is
  // kept.
  if (!layout->DeleteSelObj()) return result;
  layout->ClearSel(0);
  Release();
  return MakeResult(0, 0);
}

int CSOSeries::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  const int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !SelectedObj(layout)) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CCtrlBuffer* store = m_pGate ? m_pGate->GetBuffer() : nullptr;
  // A protected series is kept without a message. The test covers kind 1 only; price data passes
  // it and is refused by DeleteSelObj.
  if (series && ObjKindOf(series) == 1 && store && store->IsDeleteProtected(series)) return result;
  if (!layout->DeleteSelObj()) return result;
  layout->ClearSelEx(0);
  Release();
  return MakeResult(0, 0);
}

int CSOOrder::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (CancelDrag(layout, key, result)) return result;
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !layout->m_sel.pSubUnit) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = SelectedObj(layout);
  // Kind 5 may sit on the top unit or on the sub unit, so both are looked at. Nothing is removed
  // here; only the state goes back to 0.
  if ((series && ObjKindOf(series) == 5) || (obj && ObjKindOf(obj) == 5)) return MakeResult(0, 0);
  return result;
}

int CSOPosition::OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) {
  int result = CState::OnKeyDown(layout, key, repeat, flags);
  if (CancelDrag(layout, key, result)) return result;
  if (key != kDeleteKey || !DelObjOn(m_pGate) || !layout || !layout->m_sel.pSubUnit) return result;
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  CDrawObj* obj = SelectedObj(layout);
  // The top unit is preferred; the sub unit's object counts only when the top one is not of kind
  // 6.
  CDrawObj* marker = series && ObjKindOf(series) == 6 ? series : obj && ObjKindOf(obj) == 6 ? obj : nullptr;
  if (!marker) return result;
  // The gate cannot be null here, because DelObjOn has already answered true for it. The marker
  // itself is not removed.
  m_pGate->SendPositCommand(marker);
  return MakeResult(0, 1);
}

// ---- double clicks

bool CStateObject::DblClkIgnored(CCtrlLayout* layout, int x, int y) {
  CSelParam hit;
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  // The null test on the layout comes first, so the callers may use the layout freely once this
  // has returned false.
  return !layout || !cfg || !cfg->m_bObjProp || BorderHover(layout, x, y, &hit) || !layout->m_sel.pSubUnit;
}

int CStateObject::StillHeld(CCtrlLayout* layout, CDrawObj* obj) {
  // Only kinds 0, 1 and 3 are looked up. Other kinds, and price data when there is no store, count
  // as held.
  bool held = true;
  if (m_pGate && obj) {
    const int kind = ObjKindOf(obj);
    CCtrlBuffer* store = m_pGate->GetBuffer();
    if (kind == 3) {
      held = m_pGate->HoldsLS(obj) != 0;
    } else if (kind == 1) {
      held = m_pGate->HoldsSeries(obj);
    } else if (kind == 0 && store) {
      held = false;
      // Price data is matched by pointer against the whole list of the store.
      for (int i = 0; i < store->GetPriceCount(); ++i) held = held || store->GetPrice(i) == obj;
    }
  }
  // The dialog took the object away: forget it without touching it.
  if (!held && layout) layout->m_sel.Reset();
  return held ? 1 : 0;
}

int CSOLS::OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnLBtnDblClk(layout, flags, x, y);
  CDrawObj* obj = SelectedObj(layout);
  if (DblClkIgnored(layout, x, y) || !obj) return base;
  // The copy and the mouse capture are given up before the object's handler runs, so a dialog it
  // opens does not start in the middle of a drag.
  layout->EndTempObj(1);
  Release();
  _ST_OBJ_EVENT event;
  FillEvent(event, obj, 4, flags, x, y);
  // Taken before the handler runs, since the layout's selection may be different when it returns.
  const CSelParam kept = layout->m_sel;
  const int answer = obj->EventDblClk(m_pGate, &event);
  if (!StillHeld(layout, obj)) return MakeResult(0, 0);
  if (answer == 0) {
    // A second copy, because CalcExtraData takes a pointer it may write through and "kept" is
    // const.
    CSelParam record = kept;
    layout->CalcExtraData(&record);
    obj->SetDrawStatus(0);
  }
  layout->ClearSelEx(0);
  return MakeResult(0, 0);
}

int CSOComment::OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnLBtnDblClk(layout, flags, x, y);
  CDrawObj* obj = SelectedObj(layout);
  if (DblClkIgnored(layout, x, y) || !obj) return base;
  _ST_OBJ_EVENT event;
  FillEvent(event, obj, 4, flags, x, y);
  obj->EventDblClk(m_pGate, &event);
  // If the comment is gone, StillHeld has already reset the selection and there is nothing left to
  // clear.
  if (StillHeld(layout, obj)) layout->ClearSelEx(0);
  return MakeResult(0, 0);
}

int CSOSeries::OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnLBtnDblClk(layout, flags, x, y);
  CDrawObj* obj = SelectedObj(layout);
  CDrawObj* series = layout && layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  if (DblClkIgnored(layout, x, y) || !obj || !series) return base;
  Release();
  _ST_OBJ_EVENT event;
  FillEvent(event, series, 4, flags, x, y);
  // The event goes to the series even when the click hit one of its plots.
  series->EventDblClk(m_pGate, &event);
  if (!StillHeld(layout, series)) return MakeResult(0, 0);
  series->SetDrawStatus(0);
  // The clicked object is touched only after the series is known to be held, since a plot goes
  // with its series.
  obj->SetDrawStatus(0);
  layout->ClearSelEx(0);
  return MakeResult(0, 0);
}

int CSOIconMode::OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnLBtnDblClk(layout, flags, x, y);
  CDrawObj* obj = SelectedObj(layout);
  CDrawObj* series = layout && layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  if (DblClkIgnored(layout, x, y) || !obj || !series) return base;
  Release();
  _ST_OBJ_EVENT event;
  FillEvent(event, series, 4, flags, x, y);
  const int answer = series->EventDblClk(m_pGate, &event);
  if (!StillHeld(layout, series)) return MakeResult(0, 0);
  // Here the status is reset only on an answer of 0, and only on the clicked object; CSOSeries
  // resets both whatever the answer.
  if (answer == 0) obj->SetDrawStatus(0);
  layout->ClearSelEx(0);
  return MakeResult(0, 0);
}

// In this state a selection lasts no longer than the press: the release drops it and returns to
// state 0.
int CSOIconMode::OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) {
  CStateObject::OnLBtnUp(layout, flags, x, y);
  if (CDrawObj* obj = SelectedObj(layout)) obj->SetDrawStatus(0);
  if (layout) layout->ClearSelEx(0);
  return MakeResult(0, 0);
}

// ---- series drops

int CSOSeries::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CStateObject::OnMouseMove(layout, flags, x, y);
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  // Must follow the base call, which sets the cursor to -1 while the button is held.
  if ((flags & MK_LBUTTON) && cfg && cfg->m_bShare) Cursor(7);
  return result;
}

void CSOSeries::Refuse(const char* id, const char* text) {
  _ST_MSG_EX msg;
  msg.textId = id;
  msg.text = text;
  msg.captionId = "W-99000";
  msg.caption = "Error";
  msg.type = 48;
  msg.owner = m_pGate ? m_pGate->m_hWnd : nullptr;
  SF_CallErrorMsg2(&msg);
}

// A release in another panel moves the series there by way of the property module. Without the
// share setting, or in the series' own panel, it is an ordinary release.
int CSOSeries::OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CStateObject::OnLBtnUp(layout, flags, x, y);
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  if (!layout || !cfg || !cfg->m_bShare) return result;
  CSelParam at;
  if (layout->HitTestPanel(x, y, &at, 3) != 1) {
    Refuse("W-00010", "Out of chart AREA.");
    return result;
  }
  CDrawObj* series = layout->m_sel.pUnit ? layout->m_sel.pUnit->GetObj() : nullptr;
  if (!series || at.pPanel == layout->m_sel.pPanel) return result;
  const int kind = ObjKindOf(series), sub = series->GetType() & 0xFFFF;
  // A type word of 0x00010006 is kind 1, sub type 6, and stops here.
  if (kind == 1 && sub == 6) {
    Refuse("W-00007", "Accumulate Volume cannot be moving.");
    return result;
  }
  if (kind == 1 && sub == 4) {
    Refuse("W-00009", "Non-time object cannot be moving.");
    return result;
  }
  if (kind != 0 && kind != 1) return result;
  return PropertyDrop(layout, series, at, result);
}

// Lets the property module decide on the drop, then brings layout and data into line with its
// answer. The gate is used without a test because OnLBtnUp only gets here with a configuration
// read from it.
int CSOSeries::PropertyDrop(CCtrlLayout* layout, CDrawObj* series, const CSelParam& at, int result) {
  void* module = SF_GetPropModule();
  Cursor(-1);
  if (!module) return result;
  const bool price = ObjKindOf(series) == 0;
  void* entry = platform::FindExport(module, price ? "RunPrice" : "Run");
  if (!entry) return result;
  // A drop on panel 2 of 3 passes {0, 1, 2, 3}; with no panel index, say -1, it passes {0, 0, -1,
  // 3}.
  int target[4] = {0, at.nPanel >= 0 ? 1 : 0, at.nPanel, m_pGate->CountPanels()};
  // Kept so that a change made by the module can be seen afterwards.
  const uint32_t placeBefore = series->GetPlaceWord();
  int answer = -1;
  try {
    if (price) {
      using RunPriceFn = int (*)(void*, void*, CDrawObj*, int*);
      // RunPrice takes the configuration where Run takes the type word, so the two exports cannot
      // share one cast.
      answer = reinterpret_cast<RunPriceFn>(entry)(m_pGate, m_pGate->GetCtrlCfg(), series, target);
    } else {
      using RunFn = int (*)(void*, int, CDrawObj*, int*);
      answer = reinterpret_cast<RunFn>(entry)(m_pGate, static_cast<int>(series->GetType()), series, target);
    }
  } catch (...) {
    answer = -1;
  }
  // Only 0 accepts the drop. Any other answer, or an exception, leaves the layout as it was.
  if (answer != 0) return result;
  if (!StillHeld(layout, series)) return MakeResult(0, 0);
  const uint32_t place = series->GetPlaceWord();
  const int mode = static_cast<int>(place & 0xFFFF);
  // If the place word goes from 2 to 5, the change alone is enough to lay the series out again. An
  // unchanged 2 does so only when the series carries a panel number of 0 or more.
  if ((mode >= 1 && mode <= 4 && series->GetUserData() >= 0) || place != placeBefore) {
    // RelayoutSeries removes the units the selection points at, so the selection is cleared first.
    layout->ClearSelEx(0);
    m_pGate->RelayoutSeries(series);
  }
  if (!price)
    if (auto* proc = dynamic_cast<IDataProc*>(series)) {
      // The series is computed again over the gate's current range, as its settings may have
      // changed; price data skips this.
      int first = 0, size = 0, count = 0;
      m_pGate->GetDataRange(first, size, count);
      proc->ProcData(first, size, count);
    }
  m_pGate->UpdateRange(2, 1);
  if (m_pGate->GetLayout()) m_pGate->GetLayout()->RecalcScale();
  // Repeated here because the clearing above happens only when the series was laid out again.
  if (m_pGate->GetLayout()) m_pGate->GetLayout()->ClearSelEx(0);
  return MakeResult(0, 0);
}
