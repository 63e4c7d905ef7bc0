// The chart window's side of the mouse states: switching, the result
// word's redraw and the state timers.
#include "CtrlCfg.h"
#include "GateWnd.h"
#include "MouseState.h"
#include "TooltipEx.h"
#include "platform/window.h"

// Capture is given back before the states go, so a drag one of them had begun cannot keep the
// mouse. m_pState points into m_pStates and must be cleared with it; the handlers test it for
// null.
void CGateWnd::DeleteStates() {
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  for (CState*& state : m_pStates) {
    delete state;
    state = nullptr;
  }
  m_pState = nullptr;
}

// Calls Enter on the new state but not Leave on the old one, and does so even when id is already
// current. SetState calls Leave first and skips an unchanged id.
void CGateWnd::SwitchTo(int id) {
  // Id 16 has no state; unknown ids change nothing.
  if (id < 0 || id >= 18 || id == 16) return;
  const int old = m_nState;
  m_nState = id;
  m_pState = m_pStates[id];
  if (m_pState) m_pState->Enter(old);
}

void CGateWnd::SetState(int id) {
  if (id == m_nState || id < 0 || id >= 18 || id == 16) return;
  const int old = m_pState ? m_pState->m_nState : m_nState;
  if (m_pState) m_pState->Leave(id);
  m_nState = id;
  m_pState = m_pStates[id];
  if (m_pState) m_pState->Enter(old);
}

void CGateWnd::SetStateByEdit(void* commit, int doSwitch) {
  if (!m_pState) return;
  const int next = m_pState->EndEdit(m_pLayout, commit) & 0xFFFF;
  if (doSwitch && next != m_nState) SwitchTo(next);
}

// The low 16 bits name the next state and the high 16 the redraw kind: 0x00020007 switches to
// state 7 and asks for redraw 2. A high word above 5 is refused by RequestRedraw and so draws
// nothing.
void CGateWnd::ApplyResult(int result) {
  const int next = result & 0xFFFF;
  if (next != m_nState) SwitchTo(next);
  RequestRedraw(static_cast<int>(static_cast<unsigned>(result) >> 16));
}

void CGateWnd::StartTipTimer(CCtrlLayout*, int state, int x, int y) {
  if (!m_pCfg || !m_hWnd || m_pCfg->m_sys.interactionLock || !m_pCfg->m_bShowTip) return;
  // A repeated point must not restart the 500 ms wait, or a resting pointer would never get its
  // tip.
  if (m_ptTip == CPoint(x, y)) return;
  DestroyTip();
  if (m_nTipTimer) KillTimer(m_nTipTimer);
  m_nTipTimer = SetTimer(kvc::TipTimerId(state), 500);
  m_ptTip = CPoint(x, y);
}

void CGateWnd::DestroyTip() {
  m_strTip.clear();
  delete m_pTooltip;
  m_pTooltip = nullptr;
}

void CGateWnd::StartHoverTimer(CCtrlLayout*, int state, int x, int y) {
  if (!m_pCfg || !m_hWnd || m_pCfg->m_sys.interactionLock || !m_pCfg->m_sys.useHoverDraw) return;
  // Unlike the tip timer, a hover timer already running is left to finish, even when the pointer
  // has moved on.
  if (m_ptHover == CPoint(x, y) || m_nHoverTimer) return;
  const int period = m_pCfg->m_sys.hoverCheckSpeed < 10 ? 10 : m_pCfg->m_sys.hoverCheckSpeed;
  m_nHoverTimer = SetTimer(kvc::HoverTimerId(state), static_cast<UINT>(period));
  m_ptHover = CPoint(x, y);
}

int CGateWnd::StartDragTimer(CCtrlLayout*, int state, int x, int y) {
  // The speed serves as a switch here: below 10 the answer is 0, otherwise 1, and the period stays
  // 500 ms.
  if (!m_pCfg || m_pCfg->m_sys.mouseScreenMovingCheckSpeed < 10) return 0;
  if (!m_hWnd || m_nDragTimer || m_ptDrag == CPoint(x, y)) return 1;
  m_nDragTimer = SetTimer(kvc::DragTimerId(state), 500);
  m_ptDrag = CPoint(x, y);
  return 1;
}

void CGateWnd::CancelTip(int state) {
  if (state < 0 || state > 17) return;
  if (m_nTipTimer && m_hWnd) KillTimer(kvc::TipTimerId(state));
  m_nTipTimer = 0;
  m_ptTip = CPoint();
  DestroyTip();
}

int CGateWnd::ShowTip(const std::string& text, CPoint point) {
  if (text.empty() || !m_hWnd) {
    DestroyTip();
    return 0;
  }
  // A tip window shows one text once: another text gets a new window.
  if (m_pTooltip && m_strTip != text) DestroyTip();
  if (!m_pTooltip) {
    m_pTooltip = new CTooltipEx;
    if (!m_pTooltip->CreateTip(this, nullptr)) {
      DestroyTip();
      return 0;
    }
  }
  m_strTip = text;
  m_pTooltip->SetText(text.c_str());
  return m_pTooltip->Show(point);
}

void CGateWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  try {
    if (m_pState) ApplyResult(m_pState->OnLBtnDblClk(m_pLayout, flags, point.x, point.y));
  } catch (...) {
  }
}
