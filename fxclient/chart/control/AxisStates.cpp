// The value-axis and border states: area tracking over the axes, the
// ruler drag that zooms a value axis, the order-entry click on the price
// axis, and the border drag between two panels.
#include <algorithm>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "Markers.h"
#include "MouseState.h"
#include "PriceBar.h"
#include "platform/window.h"

// ---- the axis link's tests

int CCLAxis::HitTest(CIWnd* wnd, const CPoint& point) {
  // An axis link without an axis answers 0, the same as a miss, so callers need no separate check.
  return m_pAxis ? m_pAxis->PtInRullerArea(wnd, m_nSide, m_rcAxis, point) : 0;
}

// Answers in codes: 0 without price data, 3 on the ruler part, 1 elsewhere. A null result asks
// just that question, as the hover and right-press code does, and skips the label tests. The
// result is filled on the way to the last return, so read it after a 1 and not after a 0 or 3.
int CCLAxis::HitTestLastVal(CWnd* wnd, const CPoint& point, LastValHit* result) {
  CGateWnd* gate = GateOf(wnd);
  CDrawObj* price = gate ? gate->GetPriceObj() : nullptr;
  _ST_DODPRICE* info = nullptr;
  if (!price || !price->GetPriceInfo(&info) || !info || price->GetDataSize() <= 0) return 0;
  if (HitTest(gate, point)) return 3;
  if (!result) return 1;
  auto* axis = dynamic_cast<CAxisUnitY*>(m_pAxis);
  CCtrlLayout* layout = gate->GetLayout();
  // The panel of this link gives the labels' vertical offset.
  int offsetY = 0;
  if (layout)
    for (CCLPanel* panel : layout->m_arrPanel)
      if (panel->GetAxis(m_nSide) == this) offsetY = panel->m_nOffsetY;
  const int flags = info->nPriceSet;
  // Starting number: 1 when flag 2 or 4 is set, otherwise 2. Each test below overwrites it even on
  // a miss, so with flags 1 and 2 both set and no hit it ends as 1. The order click later turns 1
  // into side 1 and 2 into side 0.
  int label = (flags & 2) || (flags & 4) ? 1 : 2;
  bool onLabel = false;
  const CCtrlCfg* cfg = gate->GetCtrlCfg();
  if (axis && cfg && cfg->m_bLVYAxis) {
    CClientDC client(gate);
    CFont* font = gate->GetSysFont();
    CFont* oldFont = font ? client.SelectObject(font) : nullptr;
    // A hit is found by drawing: DrawLastVal runs on a CHitTestDC that holds the point, so the
    // label's geometry is not worked out a second time here.
    auto test = [&](double value, int number) {
      CHitTestDC dc(&client, point, 3);
      axis->DrawLastVal(&dc, value, info->nDecimals, font, 255, m_nSide, m_rcAxis, gate, offsetY);
      label = number;
      return dc.IsHit() != 0;
    };
    if (flags & 4) {
      onLabel = test(price->GetLastData(4, 1), 1);
    } else {
      // The second label is tried after a miss on the first, so where the two overlap the one
      // numbered 2 wins.
      if (flags & 1) onLabel = test(price->GetLastData(2, 1), 2);
      if (!onLabel && (flags & 2)) onLabel = test(price->GetLastData(2, 1), 1);
    }
    if (oldFont) client.SelectObject(oldFont);
  }
  result->valid = 1;
  result->label = label;
  result->onLabel = onLabel ? 1 : 0;
  result->value = 0.0;
  // On a label the value stays 0.0; a value is read from the mouse position for the free part of
  // the axis alone.
  if (onLabel) return 1;
  if (axis && layout) {
    _ST_DRAW_PARAM p;
    layout->FillParam(p, nullptr);
    CRect rect = m_rcAxis;
    p.pRect = &rect;
    p.pAxisY = axis;
    p.pObj = price;
    result->value = axis->GetPos2Data(&p, point, price);
  }
  return 1;
}

// ---- the border drag

namespace {

// The border y kept minH inside the two panels.
int ClampBorder(const CCtrlLayout* layout, int y) {
  const CSelParam& sel = layout->m_sel;
  const CCtrlCfg* cfg = layout->m_pCfg;
  const int minH = cfg ? cfg->m_sys.lcthick * cfg->m_sys.lcmin : 0;
  // Without a selected pair of panels there is nothing to clamp against, and y goes back
  // unchanged.
  if (!sel.pPanelA || !sel.pPanelB) return y;
  // With lcthick 10 and lcmin 3 the margin is 30; for an upper panel starting at 100 and a lower
  // one ending at 500, y is held between 130 and 470.
  if (y < sel.pPanelA->m_rcPanel.top + minH) return sel.pPanelA->m_rcPanel.top + minH;
  return std::min(y, sel.pPanelB->m_rcPanel.bottom - minH);
}

}  // namespace

// Erases the line at oldPoint and draws one at moving; either may be null, for the first and the
// last step of a drag. The clamped y is written back into moving, because the caller must pass
// exactly that y as oldPoint next time to erase the line.
int CCtrlLayout::DrawSplitter(CDC* dc, CPoint* moving, const CPoint* oldPoint) {
  if (!dc || !m_pCfg) return 0;
  const CRect area = m_pCfg->GetFCArea();
  // XOR with the inverted background turns background pixels white: 0x202020 ^ 0xDFDFDF is
  // 0xFFFFFF. Drawing the same line again restores the pixels, which is how the old line is
  // erased. The mask keeps the value within the 24 colour bits.
  CPen pen(PS_SOLID, 3, (~m_pCfg->m_clrBackground) & 0xFFFFFF);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  // The line runs 100 pixels past both sides; the clip region cuts it at the chart area.
  CRgn clip;
  clip.CreateRectRgnIndirect(&area);
  dc->SelectClipRgn(&clip);
  auto line = [&](int y) {
    dc->MoveTo(area.left - 100, y);
    dc->LineTo(area.right + 100, y);
  };
  if (oldPoint) line(oldPoint->y);
  if (moving) {
    moving->y = ClampBorder(this, moving->y);
    line(moving->y);
  }
  dc->SelectClipRgn(nullptr);
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
  return 1;
}

// Moves the border between the two panels in m_sel to y by shifting height ratio from one to the
// other. Their sum stays the same, so the other panels keep their ratios. Returns 0, without
// layout or redraw, when the pair is incomplete or y is already the border.
int CCtrlLayout::ResizePanels(int, int y) {
  CCLPanel* upper = m_sel.pPanelA;
  CCLPanel* lower = m_sel.pPanelB;
  if (!upper || !lower || !m_pCfg || y == upper->m_rcPanel.bottom) return 0;
  y = ClampBorder(this, y);
  // Two panels too low for the minimum can push the clamped y outside them: from 100 to 120 with a
  // margin of 30, y 110 becomes 130. The border then goes to the middle, 110.
  if (y < upper->m_rcPanel.top || y > lower->m_rcPanel.bottom)
    y = (upper->m_rcPanel.top + lower->m_rcPanel.bottom) / 2;
  const CRect area = m_pCfg->GetFCArea();
  // An empty area counts as height 1, so the divisions below stay defined.
  const double h = area.Height() > 0 ? area.Height() : 1;
  const double minH = m_pCfg->m_sys.lcthick * m_pCfg->m_sys.lcmin / h;
  const double total = upper->m_dRatio + lower->m_dRatio;
  // With an area of 400, a minimum of 40 pixels (0.1) and ratios 0.3 and 0.2, a border 160 pixels
  // below the top gives 0.4 and leaves 0.1 below. The inner min keeps the lower bound from passing
  // the upper one, which std::clamp does not allow: a total of 0.15 gives 0.05 for both bounds.
  const double ratio = std::clamp((y - upper->m_rcPanel.top) / h, std::min(minH, total - minH), total - minH);
  upper->m_dRatio = ratio;
  lower->m_dRatio = total - ratio;
  RecalcLayout();
  RecalcScale();
  if (m_pWnd) m_pWnd->RequestRedraw(0);
  return 1;
}

// Exchanges the slots of two panels. The type test applies to b alone, and both slots are looked
// up before anything is written, so a panel that is not in the array leaves the order as it was.
int CCtrlLayout::SwapPanel(CCLPanel* a, CCLPanel* b) {
  if (!a || !b || a == b || b->GetType() != 1) return 0;
  INT_PTR ia = -1, ib = -1;
  for (INT_PTR i = 0; i < m_arrPanel.GetSize(); ++i) {
    if (m_arrPanel[i] == a) ia = i;
    if (m_arrPanel[i] == b) ib = i;
  }
  if (ia < 0 || ib < 0) return 0;
  m_arrPanel[ia] = b;
  m_arrPanel[ib] = a;
  RecalcLayout();
  RecalcScale();
  if (m_pWnd) m_pWnd->RequestRedraw(0);
  return 1;
}

// One step of a border drag: a new point alone starts it, both points move it, an old point alone
// ends it. Option 1 draws a tracking line and resizes at the end, option 2 resizes at each step,
// and other values resize at the end without a line.
void CGateWnd::BorderStep(CCtrlLayout* layout, CPoint* newPoint, const CPoint* oldPoint) {
  if (!layout || !m_pCfg) return;
  switch (m_pCfg->m_sys.movingBorderOption) {
    case 1: {
      {
        CClientDC dc(this);
        layout->DrawSplitter(&dc, newPoint, oldPoint);
      }
      // The final move repaints the window, so it waits for the DC of the
      // tracking line to go.
      if (!newPoint && oldPoint) layout->ResizePanels(oldPoint->x, oldPoint->y);
      break;
    }
    case 2:
      if (newPoint)
        layout->ResizePanels(newPoint->x, newPoint->y);
      else if (oldPoint)
        layout->ResizePanels(oldPoint->x, oldPoint->y);
      break;
    default:
      if (!newPoint && oldPoint) layout->ResizePanels(oldPoint->x, oldPoint->y);
      break;
  }
}

// Does nothing unless yDirMoveMode is set, so callers read the flag again afterwards instead of
// assuming the new value. A change of mode also resets the panel offsets before the scale is
// recalculated.
void CGateWnd::SetYDirMove(int value, int notify) {
  if (!m_pCfg || !m_pCfg->m_sys.yDirMoveMode) return;
  m_pCfg->m_bYDirMove = value;
  if (m_pLayout) {
    m_pLayout->ResetPanelOffset(1);
    m_pLayout->RecalcScale();
  }
  if (notify) NotifyHost(10, value, 0);
}

int CGateWnd::RequestNewOrder(int onLabel, int side, int index, double price) {
  if (!m_pBuffer) return 0;
  _ST_OEP_ORDER_REQ* slot = m_pBuffer->GetOrderCmd(1);
  // The notification below carries just the codes 7 and 81, so the order's details have to be in
  // the slot before it goes out.
  slot->nCode = 81;
  slot->nValue = onLabel;
  slot->nSide = side;
  slot->nLeg = index;
  slot->dPrice = price;
  CDrawObj* first = m_pBuffer->GetPrice(0);
  slot->strSymbol = first ? first->GetName() : std::string();
  NotifyHost(7, 81, 0);
  return 1;
}

int CStateBorder::OnHitDown(CCtrlLayout* layout, const CPoint* point) {
  if (point && m_pGate) {
    // BorderStep may clamp the point it gets, so it works on a copy of the caller's const point.
    CPoint at = *point;
    m_pGate->BorderStep(layout, &at, nullptr);
  }
  return CState::OnHitDown(layout, point);
}

int CStateBorder::OnMouseMove(CCtrlLayout* layout, UINT, int x, int y) {
  Cursor(9);
  CPoint at(x, y);
  if (m_pGate) m_pGate->BorderStep(layout, &at, &m_ptLast);
  // Keeps the point as BorderStep left it. With the tracking line a mouse y of 520 may have been
  // drawn at 470, and the next step must erase it at 470.
  m_ptLast = at;
  return MakeResult(1, -1);
}

int CStateBorder::OnLBtnUp(CCtrlLayout* layout, UINT, int, int) {
  const int result = MakeResult(m_nPrevState, 0);
  // Ends at the last tracked point rather than at the release coordinates, since that is where the
  // line stands. The reset of m_sel comes after, as ResizePanels still reads the panel pair from
  // it.
  if (m_pGate) m_pGate->BorderStep(layout, nullptr, &m_ptLast);
  if (layout) layout->m_sel.ResetUPDN();
  Release();
  return result;
}

// ---- area tracking

namespace {

bool OepAllowed(const CGateWnd* gate) {
  const CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  // A true answer also means that the gate and its settings exist; the order click relies on that
  // when it dereferences both.
  return cfg && cfg->m_sys.useOepmode && !cfg->m_sys.interactionLock;
}

bool YDirMove(const CGateWnd* gate) { return gate && gate->GetCtrlCfg() && gate->GetCtrlCfg()->m_bYDirMove; }

// The state of the area under the mouse for the axis states; `own` stays
// when the area is the state's own.
int TrackAxisArea(CState* state, CCtrlLayout* layout, int x, int y, int base) {
  // Tests run in a fixed order and the first match decides: panel border, ruler (state 14), a
  // strip without an axis (11), the axis itself (13), the wider axis area (15), and state 0 for
  // the rest. Returning base means no change of state.
  if (!layout) return base;
  CGateWnd* gate = state->m_pGate;
  auto cursor = [gate](int n) {
    if (gate) gate->SetCursorKind(3, n);
  };
  const int own = state->m_nState;
  CSelParam hit;
  // Hovering over a border changes the cursor and not the state; the drag starts from BorderDown
  // in the press handlers.
  if (state->CanResizePanel() && state->BorderHover(layout, x, y, &hit)) {
    cursor(9);
    return base;
  }
  if (layout->HitTestAxisY(x, y, &hit) == 1) {
    const CPoint at(x, y);
    if (hit.pAxis && hit.pAxis->HitTest(gate, at)) {
      if (own == 14) {
        if (YDirMove(gate) && hit.pAxis->HitTestLastVal(gate, at, nullptr) == 3) cursor(9);
        return base;
      }
      cursor(YDirMove(gate) ? 9 : -2);
      return CState::MakeResult(14, -1);
    }
    if (!hit.bAxis) {
      if (own == 11) return base;
      cursor(-1);
      return CState::MakeResult(11, -1);
    }
    // Within state 13 the cursor shows what a click would order: kind 0 with 1 on a last-value
    // label and 0 beside it. Without order entry or price data it falls back to the plain cursor.
    if (own == 13) {
      CCLAxis::LastValHit answer;
      if (OepAllowed(gate) && hit.pAxis && hit.pAxis->HitTestLastVal(gate, at, &answer) == 1 && gate)
        gate->SetCursorKind(0, answer.onLabel ? 1 : 0);
      else
        cursor(-1);
      return base;
    }
    cursor(-1);
    // Without order entry, state 11 already covers the axis, so it is kept instead of moving on to
    // 13.
    if (own == 11 && !OepAllowed(gate)) return base;
    return CState::MakeResult(13, -1);
  }
  if (layout->HitTestAxisYArea(x, y, &hit) == 1) {
    cursor(-2);
    return CState::MakeResult(15, -1);
  }
  cursor(-1);
  return CState::MakeResult(0, -1);
}

// The right press over an axis: the ruler toggles y-dir-move; elsewhere
// the menu of the object, the axis or the panel under the point.
int AxisRightPress(CState* state, CCtrlLayout* layout, int x, int y, int base, bool toggle) {
  if (!layout) return base;
  CSelParam hit;
  hit.nHandle = 3;
  int result = base;
  if (state->BorderDown(layout, x, y, &hit, &result)) return result;
  if (layout->HitTestAxisY(x, y, &hit) != 1) return base;
  CGateWnd* gate = state->m_pGate;
  if (!gate || !gate->GetCtrlCfg()) return base;
  // The order-entry state passes toggle as false, so there a press on the ruler goes on to the
  // menus.
  if (toggle && hit.pAxis && hit.pAxis->HitTestLastVal(gate, CPoint(x, y), nullptr) == 3) {
    gate->SetYDirMove(YDirMove(gate) ? 0 : 1, 0);
    // The cursor follows the flag as read back, because SetYDirMove may have refused the change.
    if (state->m_nState == 14) gate->SetCursorKind(3, YDirMove(gate) ? 9 : -2);
    return base;
  }
  CSelParam menuHit;
  menuHit.nHandle = 3;
  const _ST_CFG_SYSTEM& sys = gate->GetCtrlCfg()->m_sys;
  const int word = layout->HitTestMove(CPoint(x, y), &menuHit, state->m_nState, sys.useHittestReset);
  // High word is the hit code, low word the next state: 0x0005000D gives code 5 and state 13. The
  // mask removes the sign bits that the shift brings in, so a negative word becomes a large code
  // and leaves through the test below.
  const int code = (word >> 16) & 0xFFFF, next = word & 0xFFFF;
  if (code > 5) return base;
  if (code == 0 || code == 2 || code == 3) return CState::MakeResult(next, -1);
  // The state changes for an object even when its menu is switched off; the axis and panel menus
  // leave the state as it is.
  if (CDrawObj* obj = menuHit.pSubUnit ? menuHit.pSubUnit->GetObj() : nullptr) {
    obj->SetDrawStatus(0);
    if (sys.useObjmenu) layout->ShowObjMenu(x, y, &menuHit);
    return CState::MakeResult(next, 0);
  }
  if (menuHit.pAxis) layout->ShowAxisMenu(x, y, &menuHit);
  else if (sys.useSoli) layout->ShowPanelMenu(x, y, &menuHit);
  return base;
}

}  // namespace

// The base handler runs first, as an argument, and its result is what comes back when the area
// does not change the state.
int CStateAxisY::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  return TrackAxisArea(this, layout, x, y, CState::OnMouseMove(layout, flags, x, y));
}

int CStateAxisY::OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  return AxisRightPress(this, layout, x, y, CState::OnRBtnDown(layout, flags, x, y), true);
}

int CStateAYOep::OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  return AxisRightPress(this, layout, x, y, CState::OnRBtnDown(layout, flags, x, y), false);
}

int CStateAYOep::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  return TrackAxisArea(this, layout, x, y, CState::OnMouseMove(layout, flags, x, y));
}

// Places an order request from a left press on the price axis. Each condition that fails returns
// the result so far, so a press on a border, on the ruler or without order entry requests nothing.
int CStateAYOep::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  if (!layout) return result;
  CSelParam hit;
  if (BorderDown(layout, x, y, &hit, &result)) return result;
  if (layout->HitTestAxisY(x, y, &hit) != 1 || !OepAllowed(m_pGate)) return result;
  CSelParam click;
  const int reset = m_pGate->GetCtrlCfg()->m_sys.useHittestReset;
  if (((layout->HitTestMove(CPoint(x, y), &click, m_nState, reset) >> 16) & 0xFFFF) != 5 || !click.pAxis) return result;
  CCLAxis::LastValHit answer;
  if (click.pAxis->HitTestLastVal(m_pGate, CPoint(x, y), &answer) != 1) return result;
  if (answer.onLabel != 0 && answer.onLabel != 1) return result;
  const int side = (answer.label & 1) || (answer.label & 4) ? 1 : 0;
  // An order on a label carries price 0.0 and is told apart by onLabel; beside the labels it
  // carries the value under the mouse.
  m_pGate->RequestNewOrder(answer.onLabel, side, 0, answer.onLabel ? 0.0 : answer.value);
  return result;
}

int CStateAYRuller::OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int base = CState::OnMouseMove(layout, flags, x, y);
  // During a drag the area is not tracked, so the mouse may leave the ruler without ending the
  // zoom. The distance is measured from the press, not from the last move.
  if (m_bActive && (flags & MK_LBUTTON)) {
    if (layout && m_pAxis && layout->ZoomAxisY(m_pAxis, y - m_nStartY, 0)) m_nLastY = y;
    return base;
  }
  return TrackAxisArea(this, layout, x, y, base);
}

int CStateAYRuller::OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  int result = CState::OnLBtnDown(layout, flags, x, y);
  // Cleared at each press, so an axis from an earlier drag cannot be zoomed when this press misses
  // the ruler.
  m_pAxis = nullptr;
  if (!layout) return result;
  CSelParam hit;
  if (BorderDown(layout, x, y, &hit, &result)) return result;
  if (layout->HitTestAxisY(x, y, &hit) == 1 && hit.pAxis && YDirMove(m_pGate) &&
      hit.pAxis->HitTestLastVal(m_pGate, CPoint(x, y), nullptr) == 3) {
    m_bActive = 1;
    m_nStartY = m_nLastY = y;
    Capture();
    Cursor(9);
    m_pAxis = hit.pAxis;
  }
  return result;
}

int CStateAYRuller::OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) {
  const int result = CState::OnLBtnUp(layout, flags, x, y);
  if (m_bActive) {
    // The closing call has distance 0 and a last argument of 1, where the moves pass 0. Release
    // belongs to the Capture of the press and therefore runs just for a drag that had started.
    if (layout && m_pAxis) layout->ZoomAxisY(m_pAxis, 0, 1);
    m_bActive = m_nStartY = m_nLastY = 0;
    m_pAxis = nullptr;
    Release();
  }
  return result;
}

int CStateAYRuller::OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) {
  return AxisRightPress(this, layout, x, y, CState::OnRBtnDown(layout, flags, x, y), true);
}
