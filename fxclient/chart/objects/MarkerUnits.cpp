// The price lines of the order and position markers.
#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "Markers.h"
#include "PriceBar.h"
#include "ls/LSClone.h"

namespace {

// What both units do alike.
template <class Unit>
CDrawObj* CloneUnit(Unit* source) {
  // The saved point is copied separately, so the clone measures a drag from the same place as its
  // source.
  auto* copy = static_cast<Unit*>(kvcls::CloneAs(source));
  copy->m_ptSaved = source->m_ptSaved;
  return copy;
}

template <class Unit>
int PlaceUnit(Unit* unit, _ST_DRAW_PARAM* param, int date, int time, double value) {
  auto& points = unit->Points();
  // Both units set a limit of 1, so a new point replaces the old one instead of joining it.
  if (static_cast<int>(points.size()) >= unit->GetLimitCount()) points.clear();
  _ST_DODLS pt;
  pt.flag = 1;
  pt.date = date;
  pt.time = time;
  pt.value = value;
  points.push_back(pt);
  // Stays -1 when no price object is found to turn date and time into a bar index.
  int index = -1;
  if (CDOPriceBar* price = unit->PriceOf(param)) {
    CWnd* wnd = param ? param->pWnd : nullptr;
    price->ConvertT2I(dynamic_cast<CIWnd*>(wnd), pt.date, pt.time, pt.seq, index);
  }
  unit->SetDataIndex(index);
  // Remembers where the line belongs; the order line compares with this point during a drag and
  // returns to it afterwards.
  unit->m_ptSaved = pt;
  return 0;
}

// The mouse's price goes to the line's point.
template <class Unit>
void DragUnit(Unit* unit, _ST_DRAW_PARAM* param, CAxisUnit* y, CPoint point) {
  auto& points = unit->Points();
  if (points.empty()) return;
  points.front().value = unit->MouseToPrice(param, y, point.y);
  unit->ReprocData();
}

void DrawUnitLastValue(CDOLS* unit, _ST_DRAW_PARAM* param) {
  if (!param || !param->pDC || !param->pRect || unit->Points().empty() || !unit->GetDORef()) return;
  // The axis of the paint goes first, and the unit's own is the substitute.
  auto* axis = dynamic_cast<CAxisUnitY*>(param->pAxisY ? param->pAxisY : unit->GetAxisY());
  if (!axis) return;
  _ST_PENSTYLE* pen = unit->GetPenStyle();
  DWORD colour = pen ? pen->clr : 0;
  LDUF_GetSelColor(unit->GetDrawStatus(), colour);
  CGateWnd* gate = GateOf(param->pWnd);
  _ST_FONTSTYLE* fs = unit->GetFontStyle();
  // The unit's font style only decides whether a font is passed; the font itself is the window's
  // system font.
  CFont* font = fs && fs->font && gate ? gate->GetSysFont() : nullptr;
  double value = unit->Points().front().value;
  // Moves the value a hair away from zero, so 1.25 becomes 1.250000000001 and -1.25 becomes
  // -1.250000000001. A price held just under its decimal form is thereby lifted over it before it
  // becomes text. Zero stays zero.
  value += value > 0 ? 1e-12 : value < 0 ? -1e-12 : 0;
  axis->DrawLastVal(param->pDC, value, unit->GetPointVal(), font, colour, 1, *param->pRect, param->pWnd,
                    param->nOffsetY);
}

}  // namespace

// ---- order line

CDOOrderUnit::CDOOrderUnit() {
  m_nLimit = 1;
  m_nExtraId = 0;
}

CDrawObj* CDOOrderUnit::Clone() { return CloneUnit(this); }

int CDOOrderUnit::AddNextData(_ST_DRAW_PARAM* param, int date, int time, double value) {
  return PlaceUnit(this, param, date, time, value);
}

void CDOOrderUnit::ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit*, CAxisUnit* y, CPoint point) {
  DragUnit(this, param, y, point);
  // Back on the order's own row the line takes the order's price again, so
  // a drag returned to where it began asks for no amendment.
  if (!m_arrPoint.empty() && PriceToY(param, y, m_ptSaved.value) == point.y) {
    // The exact saved value is stored, not one computed from the pixel, because EventLBtnUp tests
    // for an unmoved line with ==.
    m_arrPoint.front().value = m_ptSaved.value;
    ReprocData();
  }
}

void* CDOOrderUnit::SetSelRawData(void* record, double value) {
  // The selection ends: a line left away from the order's price goes back.
  if (!record && !m_arrPoint.empty() && m_arrPoint.front().value != m_ptSaved.value) m_arrPoint.front() = m_ptSaved;
  return CDOLS1PHorz::SetSelRawData(record, value);
}

int CDOOrderUnit::EventLBtnUp(void* gate, void* event) {
  if (m_arrPoint.empty() || !m_pRef) return 0;
  // An unmoved line is a plain click: it counts as handled and the owner is not told.
  if (m_arrPoint.front().value == m_ptSaved.value) return 1;
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  _ST_OBJ_EVENT mine;
  if (record) {
    mine = *record;
    // The owner looks up the released unit by this pointer, so a copy of the event names this line
    // and the caller's record stays unchanged.
    mine.pObj = this;
  }
  const int result = m_pRef->EventLBtnUp(gate, record ? &mine : nullptr);
  // Put back only after the owner's call, since the owner asks the unit for its dragged price
  // during it. A line dragged from 150.20 to 150.35 reports 150.35 and then shows 150.20 again.
  m_arrPoint.front() = m_ptSaved;
  return result;
}

void CDOOrderUnit::DrawLastData(_ST_DRAW_PARAM* param, int) { DrawUnitLastValue(this, param); }

void CDOOrderUnit::SetShowState(int state) {
  CDrawObj::SetShowState(state);
  // The owning marker is shown and hidden together with its line.
  if (m_pRef) m_pRef->SetShowState(state);
}

void CDOOrderUnit::SetDrawOnlyFlag(int flag) {
  CDrawObj::SetDrawOnlyFlag(flag);
  if (m_pRef) m_pRef->SetDrawOnlyFlag(flag);
}

// ---- position line

CDOPositUnit::CDOPositUnit() {
  m_nLimit = 1;
  m_nExtraId = 0;
}

CDrawObj* CDOPositUnit::Clone() { return CloneUnit(this); }

int CDOPositUnit::AddNextData(_ST_DRAW_PARAM* param, int date, int time, double value) {
  return PlaceUnit(this, param, date, time, value);
}

void CDOPositUnit::ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit*, CAxisUnit* y, CPoint point) {
  DragUnit(this, param, y, point);
}

int CDOPositUnit::EventLBtnUp(void*, void*) {
  // The position line drops its selection on press and on release alike, and returns 0 for both.
  SetSelStatus(0);
  return 0;
}

int CDOPositUnit::EventLBtnDn(void*, void*) {
  SetSelStatus(0);
  return 0;
}

void CDOPositUnit::DrawLastData(_ST_DRAW_PARAM* param, int) { DrawUnitLastValue(this, param); }

void CDOPositUnit::SetShowState(int state) {
  CDrawObj::SetShowState(state);
  if (m_pRef) m_pRef->SetShowState(state);
}

void CDOPositUnit::SetDrawOnlyFlag(int flag) {
  CDrawObj::SetDrawOnlyFlag(flag);
  if (m_pRef) m_pRef->SetDrawOnlyFlag(flag);
}
