// The line-study creation states: a press creates the study on the base
// object of the pressed panel, moves with the button held place its point,
// the release (or, for a text, the end of its editor) attaches it.
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLSTextEdit.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "LineStudy.h"
#include "MouseState.h"
#include "platform/window.h"

// ---- CStateLS

_ST_LS_TEMP* CStateLS::Record() const {
  // The record is the single m_temp of the gate's buffer, so what a press writes there is what the
  // later move and release read back. It is null without a gate or a buffer, and the handlers
  // check for that.
  CCtrlBuffer* store = m_pGate ? m_pGate->GetBuffer() : nullptr;
  return store ? &store->m_temp : nullptr;
}

// With contLS on, or with no configuration, the caller's result passes through and the tool stays
// active. Otherwise the tool ends and the result is replaced by MakeResult(0, 0).
int CStateLS::EndLSMode(int result) {
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  if (!cfg || cfg->m_bContLS) return result;
  m_pGate->EndTool();
  return MakeResult(0, 0);
}

// Serves both the abandoned study and the finished one. OnLBtnUp calls it after the study is
// attached and pNewUnit is cleared, so then only the selection and the leftover record are tidied
// up.
int CStateLS::DiscardLS(CCtrlLayout* layout, int result, _ST_LS_TEMP*) {
  if (layout) layout->ClearSel(0);
  if (CCtrlBuffer* store = m_pGate ? m_pGate->GetBuffer() : nullptr) store->DropTempLS();
  Release();
  return EndLSMode(result);
}

// Returns 1 with the record and the layout's selection filled in, or 0 when no study was made; the
// caller then returns result, which is rewritten here if the mode ended. After a 1, pNewUnit and
// its GetObj() are non-null and need no check, but pOwnerUnit can still be null, so each caller
// tests it.
int CStateLS::StartStudy(CCtrlLayout* layout, int x, int y, int& result, bool dropPending) {
  _ST_LS_TEMP* record = Record();
  CCtrlBuffer* store = m_pGate ? m_pGate->GetBuffer() : nullptr;
  if (!layout || !record || !store) return 0;
  if (!m_pGate->HasData(layout->GetToolType())) {
    result = EndLSMode(result);
    return 0;
  }
  layout->ClearSel(0);
  CSelParam hit;
  // A press outside the panels or in the time-axis strip makes nothing
  // and ends the mode.
  if (layout->HitTestPanel(x, y, &hit, m_nState) != 1 || !hit.pPanel || hit.pPanel->GetType() == 0) {
    layout->SetCurPanel(hit.pPanel);
    result = EndLSMode(result);
    return 0;
  }
  // A study left over from an earlier press is dropped and this press makes no new one. The
  // selection was already cleared above, so dropPending only skips the Release() that DiscardLS
  // would add.
  if (record->pNewUnit) {
    if (dropPending) {
      store->DropTempLS();
      result = EndLSMode(result);
    } else {
      result = DiscardLS(layout, result, record);
    }
    return 0;
  }
  CCLChartUnit* unit = store->CreateTempLS(layout->GetToolType());
  if (!unit) return 0;
  CDrawObj* study = unit->GetObj();
  if (!study) {
    result = DiscardLS(layout, result, record);
    return 0;
  }
  // Draw status 1 holds while the study is being made; the code that attaches it sets it back to
  // 0.
  study->SetDrawStatus(1);
  record->pPanel = hit.pPanel;
  record->pChart = hit.pPanel->GetChart();
  record->pOwnerUnit = record->pChart ? record->pChart->FindBaseUnit() : nullptr;
  // The drag handlers call MoveSelLS with two points and no study, so the new unit has to be the
  // selected sub-unit before the first move arrives.
  layout->m_sel.pPanel = hit.pPanel;
  layout->m_sel.nPanel = hit.nPanel;
  layout->m_sel.pUnit = record->pOwnerUnit;
  layout->m_sel.pSubUnit = unit;
  return 1;
}

// ---- CStateLSDef

int CStateLSDef::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  _ST_LS_TEMP* record = Record();
  // Pending means CanNextProc asked for another point. If it returns 1 on the first press, that
  // release attaches nothing; the second press lands here, and if CanNextProc now returns 0, the
  // second release finishes the study.
  if (GetPending()) {
    if (!record || !record->pNewUnit) return DiscardLS(layout, result, record);
    SetPending(layout ? layout->CanNextProc(record, CPoint(x, y)) : 0);
    return result;
  }
  if (!StartStudy(layout, x, y, result, false)) return result;
  CDrawObj* study = record->pNewUnit->GetObj();
  CDrawObj* owner = record->pOwnerUnit ? record->pOwnerUnit->GetObj() : nullptr;
  // The study can refuse the type of the base object, and then it is discarded before it is ever
  // linked to it.
  if (!owner || !study->CanAdjustType(owner->GetType())) return DiscardLS(layout, result, record);
  study->SetDORef(owner);
  SetPending(layout->CanNextProc(record, CPoint(x, y)));
  Capture();
  return result;
}

int CStateLSDef::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CState::OnMouseMove(layout, flags, x, y);
  if (m_pGate) m_pGate->SetCursorKind(2, 0);
  _ST_LS_TEMP* record = Record();
  // Only the study being made moves, and only with the button held.
  if ((flags & MK_LBUTTON) && layout && record && record->pNewUnit) layout->MoveSelLS(m_ptLast, CPoint(x, y));
  m_ptLast.y = y;
  return result;
}

int CStateLSDef::OnLBtnUp(CCtrlLayout* layout, UINT, int, int) {
  const int result = MakeResult(m_nState, -1);
  // A study still waiting for a point must survive the release, so the record is left untouched
  // for the next press.
  if (GetPending()) return result;
  _ST_LS_TEMP* record = Record();
  CDrawObj* study = record && record->pNewUnit ? record->pNewUnit->GetObj() : nullptr;
  CDrawObj* owner = record && record->pOwnerUnit ? record->pOwnerUnit->GetObj() : nullptr;
  // The finished study: the mode goes on in this state with contLS, else
  // it ends in state 0.
  const int finished = MakeResult(m_nState, 0);
  if (!study || !owner) return DiscardLS(layout, finished, record);
  study->SetDrawStatus(0);
  owner->AddLS(0, study);
  record->pOwnerUnit->AddGroupChild(record->pNewUnit);
  // The owner's unit now holds the new unit. Clearing the pointer before DiscardLS keeps
  // DropTempLS from finding, and dropping, a study that is already attached.
  record->pNewUnit = nullptr;
  return DiscardLS(layout, finished, record);
}

// ---- CStateLSSymbol

int CStateLSSymbol::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  if (!StartStudy(layout, x, y, result, true)) return result;
  _ST_LS_TEMP* record = Record();
  CDrawObj* study = record->pNewUnit->GetObj();
  // Only a symbol study takes these two strings: the image directory, built from base plus image
  // folder, and the chosen m_strText. Another study type goes on without them.
  if (auto* symbol = dynamic_cast<CDOLS1PSymbol*>(study)) {
    const CCtrlCfg* cfg = m_pGate->GetCtrlCfg();
    symbol->m_strSymbol2 = cfg ? cfg->m_strBaseDir + cfg->m_strImageDir : std::string();
    symbol->m_strSymbol = m_strText;
  }
  CDrawObj* owner = record->pOwnerUnit ? record->pOwnerUnit->GetObj() : nullptr;
  if (!owner) {
    m_pGate->GetBuffer()->DropTempLS();
    return EndLSMode(result);
  }
  study->SetDORef(owner);
  // The return value is not kept, as this state tracks no pending point: one press places the
  // study.
  layout->CanNextProc(record, CPoint(x, y));
  Capture();
  return result;
}

// ---- CStateLSText

CStateLSText::CStateLSText(CGateWnd* gate, HWND capture, int id) : CStateLS(gate, capture, id) {
  // The editor is created once, hidden and with an empty rectangle; ShowEdit places it. Without a
  // gate window the object exists but has no m_hWnd, which is why the other methods test the
  // handle as well as the pointer.
  m_pEdit = new CCtrlLSTextEdit;
  if (gate && gate->m_hWnd)
    m_pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_MULTILINE, CRect(0, 0, 0, 0), gate, 16);
}

CStateLSText::~CStateLSText() {
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->DestroyWindow();
  delete m_pEdit;
  delete m_pFont;
}

int CStateLSText::EndLSMode(int result) {
  const CCtrlCfg* cfg = m_pGate ? m_pGate->GetCtrlCfg() : nullptr;
  // The text is kept for the next study while contLS holds, and is cleared only when the mode
  // really ends.
  if (cfg && !cfg->m_bContLS) m_strText.clear();
  return CStateLS::EndLSMode(result);
}

// m_nShow is 5 while the editor is open and 0 otherwise, so a second call does not wipe text being
// typed.
void CStateLSText::ShowEdit(const CPoint& point, CFont* font) {
  if (!m_pEdit || !m_pEdit->m_hWnd || m_nShow == 5) return;
  CSize ch;
  if (font) {
    CClientDC dc(m_pGate);
    CFont* old = dc.SelectObject(font);
    ch = dc.GetTextExtent("H", 1);
    // The old font goes back before the device context is destroyed, as GDI requires.
    dc.SelectObject(old);
  } else {
    ch = m_pGate->GetCharSize();
  }
  m_nShow = 5;
  m_pEdit->SetWindowText("");
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetPlacement(point, ch);
  // Fifteen characters wide and one and a half lines high: a character cell of 8 by 16 gives 120
  // by 24, and a fraction is cut off.
  m_pEdit->SetWindowPos(nullptr, point.x, point.y, ch.cx * 15, static_cast<int>(3 * ch.cy * 0.5),
                        SWP_NOZORDER);
  if (font) m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
  m_pEdit->SetFocus();
}

// The text is read before the window hides, and text may be null when the caller does not want it.
// m_nShow returns to 0 even if there is no editor window.
void CStateLSText::HideEdit(CString* text) {
  if (m_pEdit && m_pEdit->m_hWnd) {
    if (text) m_pEdit->GetWindowText(*text);
    // The keys go back to the chart, not to whatever the screen would
    // give them when the focused editor hides.
    const bool focused = ::GetFocus() == m_pEdit->m_hWnd;
    m_pEdit->ShowWindow(SW_HIDE);
    if (focused && m_pGate && m_pGate->m_hWnd) m_pGate->SetFocus();
  }
  m_nShow = 0;
}

int CStateLSText::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  // A press while the editor is open commits it.
  if (m_nShow == 5) return EndEdit(layout, reinterpret_cast<void*>(1));
  if (!StartStudy(layout, x, y, result, true)) return result;
  _ST_LS_TEMP* record = Record();
  CDrawObj* study = record->pNewUnit->GetObj();
  CDrawObj* owner = record->pOwnerUnit ? record->pOwnerUnit->GetObj() : nullptr;
  if (!owner) {
    m_pGate->GetBuffer()->DropTempLS();
    // StartStudy put the unit just dropped into the selection, so both pointers are reset.
    layout->m_sel.pUnit = layout->m_sel.pSubUnit = nullptr;
    return EndLSMode(result);
  }
  _ST_FONTSTYLE* style = study->GetFontStyle();
  if (style && !style->font) style->SetFont(nullptr);
  study->SetDORef(owner);
  layout->CanNextProc(record, CPoint(x, y));
  ShowEdit(CPoint(x, y), style ? style->font : nullptr);
  return result;
}

int CStateLSText::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  CState::OnMouseMove(layout, flags, x, y);
  int result = MakeResult(m_nState, -1);
  if (m_pGate) m_pGate->SetCursorKind(3, -1);
  _ST_LS_TEMP* record = Record();
  if ((flags & MK_LBUTTON) && layout && record && record->pNewUnit) {
    layout->MoveSelLS(m_ptLast, CPoint(x, y));
    result = MakeResult(m_nState, 2);
  }
  m_ptLast.y = y;
  return result;
}

// commit is only a flag and is never dereferenced. The editor is hidden first on every path, so
// m_nShow is 0 before the study is attached or dropped.
int CStateLSText::EndEdit(CCtrlLayout* layout, void* commit) {
  if (!layout && m_pGate) layout = m_pGate->GetLayout();
  CString text;
  HideEdit(&text);
  _ST_LS_TEMP* record = Record();
  const std::string typed(static_cast<const char*>(text));
  // Only a zero-length text counts as empty; a single space is committed.
  if (commit && !typed.empty()) {
    if (!record || !record->pNewUnit) return m_nState;
    CDrawObj* study = record->pNewUnit->GetObj();
    CDrawObj* owner = record->pOwnerUnit ? record->pOwnerUnit->GetObj() : nullptr;
    if (study && owner) {
      study->SetStringData(0, typed);
      study->SetDrawStatus(0);
      owner->AddLS(0, study);
      record->pOwnerUnit->AddGroupChild(record->pNewUnit);
      record->pNewUnit = nullptr;
    }
    if (CCtrlBuffer* store = m_pGate->GetBuffer()) store->DropTempLS();
    if (layout) layout->ClearSel(0);
    return EndLSMode(m_nState);
  }
  // Escape, an empty text or a discarded edit: the text study goes.
  if (CCtrlBuffer* store = m_pGate ? m_pGate->GetBuffer() : nullptr) store->DropTempLS();
  if (layout) {
    // The pointers are reset before ClearSel so that it does not reach the study that was just
    // dropped.
    layout->m_sel.pUnit = layout->m_sel.pSubUnit = nullptr;
    layout->ClearSel(0);
  }
  return EndLSMode(m_nState);
}
