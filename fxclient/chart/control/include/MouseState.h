#pragma once
// The mouse-interaction states of a chart window. The window hands every
// mouse and key event to its current state; the state answers with a
// result word: the low 16 bits name the state for the next event, the high
// 16 bits the redraw kind the window is to request (above 5: none).
#include <string>

#include "platform/mfc/dc.h"
#include "platform/mfc/geometry.h"
#include "platform/win.h"

class CGateWnd;
class CCtrlLayout;
class CCLAxis;
class CDrawObj;
struct CSelParam;

class CState {
 public:
  CState(CGateWnd* gate, HWND capture, int id) : m_hCapture(capture), m_pGate(gate), m_nState(id) {}
  virtual ~CState() = default;
  CState(const CState&) = delete;
  CState& operator=(const CState&) = delete;

  virtual int PreDraw(CCtrlLayout*, CDC*, int, int) { return 1; }
  virtual int DrawLayout(CCtrlLayout* layout, CDC* dc, int a, int b);
  virtual int PostDraw(CCtrlLayout*, CDC*, int, int) { return 1; }
  virtual int Leave(int nextState);
  virtual int OnHitDown(CCtrlLayout* layout, const CPoint* point);
  virtual int EndEdit(CCtrlLayout*, void*) { return m_nState; }
  virtual int OnMouseLeave(CCtrlLayout* layout, WPARAM wParam, LPARAM lParam);
  virtual int OnMouseHover(CCtrlLayout*, WPARAM, LPARAM) { return m_nState; }
  virtual int OnTimer(CCtrlLayout*, UINT_PTR) { return MakeResult(m_nState, -1); }
  virtual int OnLBtnDblClk(CCtrlLayout*, UINT, int, int) { return m_nState; }
  virtual int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y);
  virtual int OnLBtnUp(CCtrlLayout*, UINT, int, int) { return MakeResult(m_nState, -1); }
  virtual int OnRBtnDown(CCtrlLayout*, UINT, int, int) { return m_nState; }
  virtual int OnRBtnUp(CCtrlLayout*, UINT, int, int) { return m_nState; }
  virtual int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y);
  virtual int OnPaint(CCtrlLayout* layout, CDC* dc, int a, int b);
  virtual int OnDataChanged(CCtrlLayout* layout, void* data);
  virtual int OnHScroll(CCtrlLayout* layout, int code, int pos, HWND bar);
  virtual int OnKeyDown(CCtrlLayout*, int, int, int) { return MakeResult(m_nState, -1); }
  virtual int OnMouseWheel(CCtrlLayout* layout, UINT flags, int notches, HWND scroll);

  void Enter(int prevState) { m_nPrevState = prevState; }
  static int MakeResult(int id, int kind) {
    return static_cast<int>((static_cast<unsigned>(id) & 0xFFFFu) | (static_cast<unsigned>(kind) << 16));
  }
  int GetId() const { return m_nState; }
  int GetPrevState() const { return m_nPrevState; }
  int CanResizePanel() const;
  int BorderHover(CCtrlLayout* layout, int x, int y, CSelParam* hit) const;
  int BorderDown(CCtrlLayout* layout, int x, int y, CSelParam* hit, int* result);
  int CaptureFor(CDrawObj* obj);
  int BeginDrag(CCtrlLayout* layout, UINT flags);
  // The press tests of the default and selected states: 1 when a border
  // took the press; `result` names the state of what was hit.
  int PressHit(CCtrlLayout* layout, UINT flags, int x, int y, int& result, bool moving);
  // After a right press found `hit`: the object's own answer and, unless
  // it took the press, its menu (use-objmenu); without an object the
  // chart menu (use-soli). 1 when the object is still shown afterwards,
  // 0 when it is gone, -1 without an object.
  int RightPressMenu(CCtrlLayout* layout, CSelParam& hit, UINT flags, int x, int y);

  CPoint m_ptDown;
  CPoint m_ptLast;
  CPoint m_ptMove;
  CPoint m_ptHover;
  std::string m_strText;
  HWND m_hCapture = nullptr;
  CGateWnd* m_pGate = nullptr;
  int m_nState = 0;
  int m_nPrevState = 0;

 protected:
  // The record handed to the object's own event operations.
  void FillEvent(struct _ST_OBJ_EVENT& event, CDrawObj* obj, int kind, UINT flags, int x, int y) const;
  void Capture();
  void Release();
  // SetCursorKind (3, number) of the window.
  void Cursor(int number);
};

// No tool active: hover, select, scroll by dragging, swap panels, wheel.
class CStateNormal : public CState {
 public:
  using CState::CState;
  int OnHitDown(CCtrlLayout* layout, const CPoint* point) override;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnTimer(CCtrlLayout* layout, UINT_PTR id) override;
  // The object's own event and menu, the axis or the chart menu.
  int OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // On an object its properties (or its highlight); elsewhere the chart's
  // configuration, or with Ctrl and Shift held the data window.
  int OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int CanSwapPanel() const;
  // One drag-scroll step to (x, y) against the anchor.
  void DragStep(CCtrlLayout* layout, int x, int y);

  int m_bDragScroll = 0;
  int m_bSwapPanel = 0;
  CPoint m_ptAnchor;
};

// The Y-axis area states: the move handler tracks which area of the axes
// lies under the mouse and returns to state 0 when it leaves them.
class CStateAxisY : public CState {
 public:
  using CState::CState;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
};

// The price axis outside its ruler: a click asks for an order there.
class CStateAYOep : public CState {
 public:
  using CState::CState;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
};

// The ruler area of a value axis: a drag (with y-dir-move) zooms it.
class CStateAYRuller : public CState {
 public:
  using CState::CState;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;

  int m_bActive = 0;
  int m_nStartY = 0;
  int m_nLastY = 0;
  CCLAxis* m_pAxis = nullptr;
};

// Dragging the border between two panels.
class CStateBorder : public CState {
 public:
  using CState::CState;
  int OnHitDown(CCtrlLayout* layout, const CPoint* point) override;
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
};
class CStateAxisX : public CState {
 public:
  using CState::CState;
};
class CStateAXRuller : public CState {
 public:
  using CState::CState;
  int m_bActive = 0;
  int m_nStartY = 0;
  int m_nLastY = 0;
  void* m_pAxis = nullptr;
};
// An object is selected: a press selects another one, a border or
// nothing (state 0).
class CStateObject : public CState {
 public:
  using CState::CState;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // The point is kept; the arrow, or the border cursor without a button.
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // The object's menu; a press elsewhere the axis or chart menu.
  int OnRBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;

 protected:
  // The border cursor when panels may be resized and the point is on a
  // border, else the arrow.
  void BorderCursor(CCtrlLayout* layout, int x, int y);
  // The press of the states that move their object: the object's own
  // press answer, the capture and the moving copy.
  int MovePress(CCtrlLayout* layout, UINT flags, int x, int y);
  // The double click goes nowhere: on a border, without a selection or
  // with object properties off.
  bool DblClkIgnored(CCtrlLayout* layout, int x, int y);
  // The selection after a dialog that may have removed the object: 1 when
  // the chart still holds it, else the selection is emptied without
  // touching it.
  int StillHeld(CCtrlLayout* layout, CDrawObj* obj);
};
class CSOComment : public CStateObject {
 public:
  using CStateObject::CStateObject;
  // A press on the comment starts its move, as for a line study.
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override { return MovePress(layout, flags, x, y); }
  // With the button held the comment's box follows the mouse.
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) override;
};
class CSOIconMode : public CStateObject {
 public:
  using CStateObject::CStateObject;
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) override;
};
class CSOLS : public CStateObject {
 public:
  using CStateObject::CStateObject;
  // A press on the selection starts its drag with the moving copy.
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override { return MovePress(layout, flags, x, y); }
  // With the button held the selected study follows the mouse.
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // The drag ends; the study stays selected unless it answers 1.
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // Delete (46) deletes the selected line study; Escape gives up a drag.
  int OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) override;
  // A drag in progress is given up with the state.
  int Leave(int nextState) override;
  // The study's own properties; the selection is released.
  int OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) override;

 protected:
  // Escape during a drag: the object goes back to where the press found it
  // and stays selected; 1 with `result` set.
  int CancelDrag(CCtrlLayout* layout, int key, int& result);
};
class CSOSeries : public CStateObject {
 public:
  using CStateObject::CStateObject;
  // With share on the drop cursor while the button is held.
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // A series or the price data dropped on another panel goes to the
  // property module; the refusals are shown as messages.
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnDblClk(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // Delete (with del-obj) removes the selected series unless it is fixed
  // or forced.
  int OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) override;

 private:
  int PropertyDrop(CCtrlLayout* layout, CDrawObj* series, const CSelParam& at, int result);
  void Refuse(const char* id, const char* text);
};
// Delete (with del-obj) leaves an order to the host: back to state 0.
class CSOOrder : public CSOLS {
 public:
  using CSOLS::CSOLS;
  int OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) override;
};
// Delete (with del-obj) files the position request for the host.
class CSOPosition : public CSOLS {
 public:
  using CSOLS::CSOLS;
  // A position line is not moved by the mouse.
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override {
    return CStateObject::OnMouseMove(layout, flags, x, y);
  }
  int OnKeyDown(CCtrlLayout* layout, int key, int repeat, int flags) override;
};
// The line-study creation states.
struct _ST_LS_TEMP;
class CCtrlLSTextEdit;

class CStateLS : public CState {
 public:
  using CState::CState;
  // Ends the line-study mode unless contLS keeps it: result (0, 0) then.
  virtual int EndLSMode(int result);
  // Clears the selection, deletes the half-made study, ends the mode.
  virtual int DiscardLS(CCtrlLayout* layout, int result, _ST_LS_TEMP* record);
  virtual int GetPending() { return 0; }
  virtual void SetPending(int) {}

 protected:
  _ST_LS_TEMP* Record() const;
  // Steps shared by every first press: 0 when the press ends here with
  // `result` set; 1 with the new study's unit in the record.
  int StartStudy(CCtrlLayout* layout, int x, int y, int& result, bool dropPending);
};

class CStateLSDef : public CStateLS {
 public:
  using CStateLS::CStateLS;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnLBtnUp(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
};

class CStateLS1P : public CStateLSDef {
 public:
  using CStateLSDef::CStateLSDef;
};

class CStateLSRest : public CStateLSDef {
 public:
  using CStateLSDef::CStateLSDef;
  int GetPending() override { return m_bPending; }
  void SetPending(int pending) override { m_bPending = pending; }

  int m_bPending = 0;
};

class CStateLSSymbol : public CStateLS1P {
 public:
  using CStateLS1P::CStateLS1P;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
};

class CStateLSText : public CStateLS {
 public:
  CStateLSText(CGateWnd* gate, HWND capture, int id);
  ~CStateLSText() override;
  int EndLSMode(int result) override;
  int EndEdit(CCtrlLayout* layout, void* commit) override;
  int OnLBtnDown(CCtrlLayout* layout, UINT flags, int x, int y) override;
  int OnMouseMove(CCtrlLayout* layout, UINT flags, int x, int y) override;
  // Shows the empty editor at the point in the font (null: the window's).
  void ShowEdit(const CPoint& point, CFont* font);
  // Hides the editor; its text, as typed, in `text`.
  void HideEdit(CString* text);

  CCtrlLSTextEdit* m_pEdit = nullptr;
  int m_nShow = 0;
  CGdiObject* m_pFont = nullptr;
};

namespace kvc {
// The timer ids of a state: tooltip, hover drawing, drag throttle.
constexpr UINT_PTR TipTimerId(int state) { return (static_cast<UINT_PTR>(state) << 16) + 0xF00; }
constexpr UINT_PTR HoverTimerId(int state) { return (static_cast<UINT_PTR>(state) << 16) + 0xF01; }
constexpr UINT_PTR DragTimerId(int state) { return (static_cast<UINT_PTR>(state) << 16) + 0xF02; }
// The state objects of a window, by id (16 stays empty).
void CreateStates(CGateWnd* gate, HWND capture, CState* states[18]);
}  // namespace kvc
