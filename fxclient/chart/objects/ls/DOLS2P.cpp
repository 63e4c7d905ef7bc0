// The two-point line studies: lines, shapes, channels, the angle line,
// the Fibonacci and speed-resistance studies and the two calculators.
#include <cmath>

#include "AxisUnit.h"
#include "DrawParam.h"
#include "LSClone.h"
#include "LineStudy.h"
#include "Markers.h"
#include "NumHelpers.h"
#include "ObjKinds.h"
#include "SaveText.h"
#include "XmlPack.h"

namespace {

// The fields are set through the pointer that AddExtend hands back, but the record stays owned by
// prop, whose destructor deletes it. The result is typed CPropLS so that callers can go on to add
// a fill or set further fields.
CPropLS* PropWithExtend(int lext, int rext, int snap) {
  auto* prop = new CPropLS;
  _ST_EXTEND_STYLE* ext = prop->AddExtend();
  ext->lextValid = lext;
  ext->rextValid = rext;
  ext->snapValid = snap;
  return prop;
}

}  // namespace

// An empty study with a limit of 2 gets the same press position twice, so it starts with zero
// length. Both paths return 0, so the result does not tell whether points were added.
int CDOLS2P::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  // Both points start on the press; a study that has its points already
  // takes none.
  if (GetDataSize() >= m_nLimit) return 0;
  while (GetDataSize() < m_nLimit) AddMousePoint(param, x, y, point, 1, false);
  ReprocData();
  return 0;
}

// ---- plain lines and shapes

CDrawObj* CDOLS2PTL::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PTL::CreatePropObj() { return PropWithExtend(1, 1, 1); }

CDrawObj* CDOLS2PRECT::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PRECT::CreatePropObj() {
  // Neither side extends, yet the extend record exists, because it also carries the snap setting.
  CPropLS* prop = PropWithExtend(0, 0, 1);
  prop->AddFill();
  return prop;
}

CDrawObj* CDOLS2PEllipse::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PEllipse::CreatePropObj() {
  // AddExtend is not called, so unlike the rectangle the ellipse gets no extend record here.
  auto* prop = new CPropLS;
  prop->AddFill();
  return prop;
}

CDrawObj* CDOLS2PFR::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PFR::CreatePropObj() {
  auto* prop = new CPropLS;
  _ST_SEQ_STYLE* seq = prop->AddSequence();
  seq->name = "Retracement";
  seq->exp = "%";
  seq->interval = 0;
  for (double level : {0.0, 23.6, 38.2, 50.0, 61.8, 100.0, 161.8, 261.8, 423.2}) seq->values.Add(level);
  // Assigned after the loop so that the defaults hold all nine levels; any earlier they would miss
  // some.
  seq->defaults = seq->values;
  prop->AddFont();
  return prop;
}

// ---- channels and the studies of the price object

CPropObj* CDOLS2PChannel::CreatePropObj() {
  CPropLS* prop = PropWithExtend(1, 1, 0);
  prop->m_nCalcValPos = 8;
  return prop;
}

CDrawObj* CDOLS2PLRL::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PRRC::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PSEC::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PSDC::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PSEC::CreatePropObj() {
  // The qualified call runs the channel's own version, so both extensions and m_nCalcValPos come
  // from there. The cast holds because that version builds a CPropLS; change what it creates and
  // this line must change too.
  auto* prop = static_cast<CPropLS*>(CDOLS2PChannel::CreatePropObj());
  prop->m_nPowerUnit = 1;
  return prop;
}

CDrawObj* CDOLS2PQL::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PQL::CreatePropObj() { return PropWithExtend(1, 1, 0); }

CDrawObj* CDOLS2PTrL::Clone() { return kvcls::CloneAs(this); }

// CloneAs assigns through CDOLS references, so the source's real class is tested at run time. A
// source of another class still passes on the common CDOLS part and leaves m_nMethod as it was.
CDOLS& CDOLS2PTrL::operator=(const CDOLS& other) {
  CDOLS::operator=(other);
  if (const auto* trl = dynamic_cast<const CDOLS2PTrL*>(&other)) m_nMethod = trl->m_nMethod;
  return *this;
}

std::string CDOLS2PTrL::GetSaveExtra(void*, int indent) {
  kvcls::ExtraWriter extra(indent);
  // The key must match the one LoadUserExtra reads, or the method is lost between saving and
  // loading.
  extra.Int("trl_method", m_nMethod);
  return extra.End();
}

void CDOLS2PTrL::LoadUserExtra(void* node) {
  if (auto* element = static_cast<CXmlNode*>(node)) GetTransData(m_nMethod, element->GetParam("trl_method"));
}

// ---- trend line by angle: an anchor and a handle kept in screen space

CDrawObj* CDOLS2PTLBA::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2PTLBA::CreatePropObj() { return PropWithExtend(1, 1, 0); }

// Angle, radius and handle index belong together: CalcSpecData needs the first two to find the end
// point and the third to know which point to write it to.
CDOLS& CDOLS2PTLBA::operator=(const CDOLS& other) {
  CDOLS::operator=(other);
  if (const auto* tlba = dynamic_cast<const CDOLS2PTLBA*>(&other)) {
    m_dAngle = tlba->m_dAngle;
    m_dRadius = tlba->m_dRadius;
    m_nHandle = tlba->m_nHandle;
  }
  return *this;
}

int CDOLS2PTLBA::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  if (GetDataSize() >= m_nLimit) return 0;
  while (GetDataSize() < m_nLimit) AddMousePoint(param, x, y, point, 1, false);
  // The early return guarantees that m_nLimit is at least 1 here, so the index is valid. The last
  // point serves as the handle.
  _ST_DODLS& handle = m_arrPoint[static_cast<size_t>(m_nLimit - 1)];
  handle.flag = 5;
  // The handle's seq holds a screen x in pixels, while the anchor is turned into a position
  // through PointIndex and IndexToX. Code that treats both points alike would misplace the handle.
  handle.seq = point.x;
  // Zero angle and radius put the end point exactly on the anchor until a drag gives the line a
  // direction.
  m_dAngle = m_dRadius = 0;
  ReprocData();
  return 0;
}

// Takes off whole turns and keeps the sign: 750 becomes 390, then 30, and -400 becomes -40.
// Exactly 360 stays, which is why CalcSpecData treats 360 like 0.
int CDOLS2PTLBA::CalcExtraData(_ST_DRAW_PARAM*) {
  while (std::fabs(m_dAngle) > 360) m_dAngle += m_dAngle > 0 ? -360 : 360;
  return 1;
}

// Finds the line's end point from the anchor, m_dAngle and m_dRadius. With write set it also
// stores that point in the handle, turning the pixel back into an axis value. With anchor (200,
// 300), angle 60 and radius 100 the end is (250, 213), or (250, 386) on a mirrored axis.
CPoint CDOLS2PTLBA::CalcSpecData(void* gate, CPoint anchor, const CRect& rect, CAxisUnit* y, int log, int rev,
                                 int write, int offsetY) {
  auto* ay = dynamic_cast<CAxisUnitY*>(y);
  const bool mirrored = rev && ay && ay->GetReverse();
  const double a = m_dAngle, r = m_dRadius;
  double ex = anchor.x, ey = anchor.y;
  // Quarter turns bypass sine and cosine, whose results there are not exactly 0; the cut to whole
  // pixels below could otherwise shift a level or upright line by one pixel.
  if (a == 0 || a == 360) {
    ex += r;
  } else if (a == 90) {
    ey += mirrored ? r : -r;
  } else if (a == 180) {
    ex -= r;
  } else if (a == 270) {
    ey += mirrored ? -r : r;
  } else {
    const double rad = TransD2R(a);
    ex += std::cos(rad) * r;
    ey += mirrored ? std::sin(rad) * r : -std::sin(rad) * r;
  }
  const CPoint end(static_cast<int>(ex), static_cast<int>(ey));
  // Without an axis or a valid handle index the end point is still returned, but nothing is
  // stored.
  if (write && ay && m_nHandle >= 0 && m_nHandle < GetDataSize()) {
    const bool reversed = rev && ay->GetReverse();
    const bool logged = log && ay->GetLog();
    auto* wnd = static_cast<CWnd*>(gate);
    // The distance runs from the edge where the axis begins. With rect from 0 to 400, no offset
    // and end.y at 100, it is 300 on an upright axis and 100 on a reversed one.
    const int distance = reversed ? end.y - offsetY - rect.top : offsetY + rect.bottom - end.y;
    const double v = ay->GetPixel2DataEx(wnd, distance, 1, logged ? 1 : 0);
    _ST_DODLS& handle = m_arrPoint[static_cast<size_t>(m_nHandle)];
    // The pixel conversion gives a value relative to the axis minimum, so the minimum is added
    // back. On a log axis that sum is still a logarithm, and GetRawDataEx turns it into the raw
    // value.
    handle.value = logged ? ay->GetRawDataEx(v + ay->m_dLogMin, 1) : v + ay->m_dDrawMin;
    handle.seq = end.x;
  }
  return end;
}

// The anchor is tested before the handle, so it wins when both lie on the same spot, as they do
// with radius 0. The handle is tested at its computed end point, not at its stored value.
void* CDOLS2PTLBA::SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) {
  m_nSel = -1;
  int index = 0;
  if (m_arrPoint.empty() || !PointIndex(param, m_arrPoint[0], index)) return nullptr;
  const CPoint anchor(IndexToX(param, x, index), PriceToY(param, y, m_arrPoint[0].value));
  const auto inside = [&](CPoint c) {
    // The box includes its left and top edges but not the right and bottom ones: with tolerance 3
    // around x 100, it accepts 97 to 102.
    return point.x >= c.x - tolerance && point.x < c.x + tolerance && point.y >= c.y - tolerance &&
           point.y < c.y + tolerance;
  };
  // The flags come as pointers; a missing reference object or a null pointer counts as off.
  const int log = m_pRef && m_pRef->GetUseLogFlag() ? *m_pRef->GetUseLogFlag() : 0;
  const int rev = m_pRef && m_pRef->GetUseRevFlag() ? *m_pRef->GetUseRevFlag() : 0;
  if (inside(anchor)) {
    m_nSel = 0;
  } else if (m_nHandle < GetDataSize() && param && param->pRect &&
             inside(CalcSpecData(param->pWnd, anchor, *param->pRect, y ? y : param->pAxisY, log, rev, 0))) {
    m_nSel = m_nHandle;
  }
  if (m_nSel >= 0) SetSelStatus(3);
  SetAnchor(param, x, y, point);
  return SelPoint();
}

// Dragging the handle derives a new angle and radius from the two screen positions. Any other drag
// keeps both and recomputes the handle from the moved anchor, so the line keeps its direction and
// length on screen.
void CDOLS2PTLBA::ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  int g = 0;
  if (m_arrPoint.empty() || !MouseToIndex(param, x, point.x, g)) return;
  // The test for m_nSel >= 0 keeps "nothing selected", which is -1, from matching a handle index
  // of -1.
  const bool handleDragged = m_nSel >= 0 && m_nSel == m_nHandle;
  DragPoints(param, x, y, point, false);
  // Whatever DragPoints left in seq is replaced by the mouse x, because the handle's seq must stay
  // in pixels.
  if (handleDragged && m_nHandle < GetDataSize()) m_arrPoint[static_cast<size_t>(m_nHandle)].seq = point.x;
  int index = 0;
  const bool anchorKnown = PointIndex(param, m_arrPoint[0], index) && param && param->pRect;
  // Index 0 is the anchor, so a handle must lie above it.
  const bool handleKnown = m_nHandle > 0 && m_nHandle < GetDataSize();
  if (!anchorKnown || !handleKnown) {
    m_dAngle = 0;
    return;
  }
  const CPoint anchor(IndexToX(param, x, index), PriceToY(param, y, m_arrPoint[0].value));
  const int rev = m_pRef && m_pRef->GetUseRevFlag() ? *m_pRef->GetUseRevFlag() : 0;
  auto* ay = dynamic_cast<CAxisUnitY*>(y ? y : param->pAxisY);
  const bool reversed = rev && ay && ay->GetReverse();
  if (handleDragged) {
    const _ST_DODLS& h = m_arrPoint[static_cast<size_t>(m_nHandle)];
    const CPoint handle(h.seq, PriceToY(param, y, h.value));
    // Screen y grows downwards: an upright axis measures angles upwards.
    GetAngle2Point(anchor, handle, reversed ? 1 : -1, m_dAngle, m_dRadius);
  } else {
    const int log = m_pRef && m_pRef->GetUseLogFlag() ? *m_pRef->GetUseLogFlag() : 0;
    // The write argument is 1 here, in contrast to the hit test, which passes 0 so that selecting
    // never alters the study.
    CalcSpecData(param->pWnd, anchor, *param->pRect, ay, log, rev, 1, param->nOffsetY);
  }
}

std::string CDOLS2PTLBA::GetSaveExtra(void*, int indent) {
  kvcls::ExtraWriter extra(indent);
  // Two decimals are kept, so a finer angle or radius does not survive saving.
  extra.Real("tlba_angle", m_dAngle, 2).Real("tlba_radius", m_dRadius, 2);
  return extra.End();
}

void CDOLS2PTLBA::LoadUserExtra(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!element) return;
  GetTransData(m_dAngle, element->GetParam("tlba_angle"));
  GetTransData(m_dRadius, element->GetParam("tlba_radius"));
}

// ---- fans, arcs, Fibonacci

CDrawObj* CDOLS2PSRF::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PSRA::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PFF::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PFA::Clone() { return kvcls::CloneAs(this); }

// ---- calculators

int CDOLS2PDay::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  // Works like CDOLS2P::CanNextProc, except that AddMousePoint gets true as its last argument.
  if (GetDataSize() >= m_nLimit) return 0;
  while (GetDataSize() < m_nLimit) AddMousePoint(param, x, y, point, 1, true);
  ReprocData();
  return 0;
}

CDrawObj* CDOLS2PDayCalc::Clone() { return kvcls::CloneAs(this); }
CDrawObj* CDOLS2PRetRCalc::Clone() { return kvcls::CloneAs(this); }

// ---- three-point studies

CDrawObj* CDOLS2POTA::Clone() { return kvcls::CloneAs(this); }
CPropObj* CDOLS2POTA::CreatePropObj() {
  CPropLS* prop = PropWithExtend(0, 0, 1);
  prop->AddFill();
  return prop;
}
int CDOLS2POTA::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  // Point placement is shared with CDOLS2POAP; the two differ only in the last argument, false
  // here and true there.
  return PlaceNextPoint(param, x, y, point, false);
}

CDrawObj* CDOLS2POAP::Clone() { return kvcls::CloneAs(this); }
int CDOLS2POAP::CanNextProc(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  return PlaceNextPoint(param, x, y, point, true);
}

// ---- the factory rows

namespace {

// Some codes share a class: 13 and 14 both give CDOLS2PFF, 2 and 0x900 both give CDOLS1PHorz. Only
// the code that EC_CreateLineStudy stores afterwards tells them apart. Gaps such as 3 and 16 give
// null.
CDOLS* NewStudy(int code) {
  switch (code) {
    case 2: return new CDOLS1PHorz;
    case 4: return new CDOLS2PTL;
    case 5: return new CDOLS2PEllipse;
    case 6: return new CDOLS2PRECT;
    case 7: return new CDOLS2POTA;
    case 8: return new CDOLS1PSymbol;
    case 9: return new CDOLS1PText;
    case 10: return new CDOLS2PSRF;
    case 11: return new CDOLS2PSRA;
    case 12: return new CDOLS2POAP;
    case 13: return new CDOLS2PFF;
    case 14: return new CDOLS2PFF;
    case 15: return new CDOLS2PFR;
    case 17: return new CDOLS1PGL;
    case 18: return new CDOLS1PGF;
    case 19: return new CDOLS1PGG;
    case 20: return new CDOLS2PTLBA;
    case 21: return new CDOLS2PQL;
    case 22: return new CDOLS2PTrL;
    case 23: return new CDOLS2PLRL;
    case 24: return new CDOLS2PRRC;
    case 25: return new CDOLS2PSEC;
    case 26: return new CDOLS2PSDC;
    case 27: return new CDOLS2PDayCalc;
    case 28: return new CDOLS2PRetRCalc;
    case 0x900: return new CDOLS1PHorz;
    case 0x901: return new CDOOrderUnit;
    case 0x902: return new CDOPositUnit;
    case 0x1003: return new CDOLS1PVert;
    case 0x1010: return new CDOLS1PFTZ;
    default: return nullptr;
  }
}

}  // namespace

// The caller must check for null, the answer to an unknown code, and otherwise receives a new
// object. Type and draw style are set before InitDrawObj, the same order CloneAs uses, so keep the
// two in step.
CDrawObj* EC_CreateLineStudy(int code) {
  CDOLS* study = NewStudy(code);
  if (!study) return nullptr;
  // CloneAs later splits the type into a high part and a low 16 bits, so codes must fit in 16
  // bits.
  study->SetType(3, code);
  study->SetDrawStyle(code);
  study->InitDrawObj(1);
  if (const char* name = EC_GetLSName(code)) study->SetName(name);
  return study;
}
