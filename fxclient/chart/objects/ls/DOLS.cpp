// The line-study base: points by bar and price, the mouse mapping, hit
// tests, drags, snapping, the tip text, the property dialog and the save
// text every study shares.
#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "AxisUnit.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "LineStudy.h"
#include "ObjKinds.h"
#include "PriceBar.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

// A null pointer reads as 0, so a reference object that offers no such flag is plotted with the
// option off.
int LsFlagOf(int* flag) { return flag ? *flag : 0; }
// Ignores case, unlike the exact match of CXmlNode::FindKeyNode; a null node matches no tag.
bool LsTagIs(const CXmlNode* node, const char* tag) {
  return node && strcasecmp(node->GetTagName().c_str(), tag) == 0;
}
CIWnd* LsGateOf(_ST_DRAW_PARAM* param) { return param ? dynamic_cast<CIWnd*>(param->pWnd) : nullptr; }

}  // namespace

CDOLS::CDOLS() { SetHover(1); }

CDOLS::~CDOLS() = default;

// When the source is a line study, the call goes on to the overload that also copies points and
// properties. Any other draw object hands over only the base part, and the points here stay as
// they are.
CDrawObj& CDOLS::operator=(const CDrawObj& other) {
  if (const auto* ls = dynamic_cast<const CDOLS*>(&other)) return operator=(*ls);
  return CDrawObj::operator=(other);
}

// The property object is copied by value into the one this study already holds, so the two never
// share one. If either side has none, the properties are left alone.
CDOLS& CDOLS::operator=(const CDOLS& other) {
  if (this == &other) return *this;
  CDrawObj::operator=(other);
  m_arrPoint = other.m_arrPoint;
  m_nAnchorIdx = other.m_nAnchorIdx;
  m_dAnchorPrice = other.m_dAnchorPrice;
  m_nOrigin = other.m_nOrigin;
  if (Prop() && other.Prop()) *Prop() = *other.Prop();
  return *this;
}

// ---- the mapping between the mouse, bars and points

CDOPriceBar* CDOLS::PriceOf(_ST_DRAW_PARAM* param) const {
  // The reference object wins when it is itself a price bar. Otherwise the price object comes from
  // the window, which is that of the draw parameters when they are given and the study's own gate
  // only when they are null.
  if (auto* price = dynamic_cast<CDOPriceBar*>(m_pRef)) return price;
  CWnd* wnd = param ? param->pWnd : static_cast<CWnd*>(m_pGate);
  auto* gate = dynamic_cast<CGateWnd*>(wnd);
  return gate ? dynamic_cast<CDOPriceBar*>(gate->GetPriceObj()) : nullptr;
}

// Converts a pixel to a screen position and then to a data index, taking the scroll offset and the
// study's shift into account. An axis passed in x overrides the one in the parameters. On failure
// index is not written, which SetAnchor relies on to keep its old bar.
bool CDOLS::MouseToIndex(_ST_DRAW_PARAM* param, CAxisUnit* x, int px, int& index) const {
  auto* axis = dynamic_cast<CAxisUnitX*>(x ? x : (param ? param->pAxisX : nullptr));
  if (!axis || !param || !param->pRect) return false;
  int pos = 0;
  if (!axis->GetPos2Index(param->pWnd, param->nStart, param->pRect->left, px, pos, 0, 0)) return false;
  index = EC_GetDataZScr(pos, param->nIdxOffset, m_nShift, 0);
  return true;
}

// Gives 0 when there is no price axis or no rectangle to measure in.
double CDOLS::MouseToPrice(_ST_DRAW_PARAM* param, CAxisUnit* y, int py) const {
  auto* axis = dynamic_cast<CAxisUnitY*>(y ? y : (param ? param->pAxisY : nullptr));
  if (!axis || !param || !param->pRect) return 0;
  return axis->GetPos2Data(param, CPoint(0, py), m_pRef);
}

// Points store date, time and sequence instead of a bar index, so the index is looked up again at
// each use. It fails when there is no price object or the bar cannot be found; callers then skip
// the point.
bool CDOLS::PointIndex(_ST_DRAW_PARAM* param, const _ST_DODLS& pt, int& index) const {
  CDOPriceBar* price = PriceOf(param);
  return price && price->ConvertT2I(LsGateOf(param), pt.date, pt.time, pt.seq, index) != 0;
}

// The reverse of MouseToIndex: the last argument 1 turns a data index into a screen position,
// where 0 does the opposite. The result is kNoPos without an axis or rectangle.
int CDOLS::IndexToX(_ST_DRAW_PARAM* param, CAxisUnit* x, int index) const {
  auto* axis = dynamic_cast<CAxisUnitX*>(x ? x : (param ? param->pAxisX : nullptr));
  if (!axis || !param || !param->pRect) return kNoPos;
  int l = 0, r = 0;
  const int screen = EC_GetDataZScr(index, param->nIdxOffset, m_nShift, 1);
  return axis->GetIndex2Pixel(param->pWnd, param->nStart, param->pRect->left, screen, l, r);
}

// The log and reverse flags come from the reference object, so the study follows the scale of the
// series it is drawn on; without one both are 0.
int CDOLS::PriceToY(_ST_DRAW_PARAM* param, CAxisUnit* y, double price) const {
  auto* axis = dynamic_cast<CAxisUnitY*>(y ? y : (param ? param->pAxisY : nullptr));
  if (!axis || !param || !param->pRect) return kNoPos;
  const int log = m_pRef ? LsFlagOf(m_pRef->GetUseLogFlag()) : 0;
  const int rev = m_pRef ? LsFlagOf(m_pRef->GetUseRevFlag()) : 0;
  return axis->GetData2PosEx(param->pWnd, *param->pRect, axis->m_dDrawMin, price, log, rev) + param->nOffsetY;
}

// Converts into locals first, so a point keeps its old bar as a whole when the index has no
// matching time.
bool CDOLS::SetPointBar(_ST_DRAW_PARAM* param, _ST_DODLS& pt, int index) const {
  CDOPriceBar* price = PriceOf(param);
  double date = 0, time = 0;
  int seq = 0;
  if (!price || !price->ConvertI2T(LsGateOf(param), date, time, seq, index)) return false;
  pt.date = date;
  pt.time = time;
  pt.seq = seq;
  return true;
}

// Snapping needs another object under the study, the snap option both valid and switched on, and a
// bar that object knows. The test against this keeps a study from snapping to its own values.
int CDOLS::CanSnap(_ST_DRAW_PARAM* param, int index) const {
  CDrawObj* target = param ? param->pObj : nullptr;
  const _ST_EXTEND_STYLE* ext = GetExtendStyle();
  return target && target != this && ext && ext->snapValid && ext->snap && target->IsValidIndex(index) ? 1 : 0;
}

// Keeps the decimals between 2 and 10: a series with 0 saves with 2, one with 5 keeps 5, one with
// 12 saves with 10. Without a reference object it is 2.
int CDOLS::SaveDecimals() const {
  const int decimals = m_pRef ? m_pRef->GetPointVal() : 2;
  return std::clamp(decimals, 2, 10);
}

bool CDOLS::AddMousePoint(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int flag,
                          bool alwaysSnap) {
  int index = 0;
  MouseToIndex(param, x, point.x, index);
  double price = MouseToPrice(param, y, point.y);
  CDrawObj* target = param ? param->pObj : nullptr;
  // alwaysSnap bypasses only the study's snap option; the target must still be another object that
  // has this bar.
  const bool snap = alwaysSnap ? target && target != this && target->IsValidIndex(index) : CanSnap(param, index);
  if (snap) price = target->GetIndexValue(index, PRICE_CLOSE, price);
  _ST_DODLS pt;
  pt.flag = flag;
  pt.value = price;
  // The bar's own tick sequence, so that on a tick chart the point keeps
  // the tick it was placed on.
  SetPointBar(param, pt, index);
  m_arrPoint.push_back(pt);
  // The new point becomes the selected one and its bar and price the drag anchor, so a drag that
  // follows at once moves this point from where it was placed.
  m_nSel = GetDataSize() - 1;
  m_nAnchorIdx = index;
  m_dAnchorPrice = price;
  return true;
}

// Starts from the old bar so that a mouse position outside the time axis leaves the anchor bar
// unchanged, while the price is replaced either way.
void CDOLS::SetAnchor(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  int index = m_nAnchorIdx;
  MouseToIndex(param, x, point.x, index);
  m_nAnchorIdx = index;
  m_dAnchorPrice = MouseToPrice(param, y, point.y);
}

// Finds the earliest of the first m_nLimit points by date, then time, then sequence. The search
// starts from the current origin and replaces it only by a strictly earlier point, so with two
// points on the same bar and origin 1 the origin stays 1. Nothing changes until all points are
// placed.
int CDOLS::CalcOrigin() {
  if (GetDataSize() < m_nLimit) return 0;
  // A stored origin may lie outside the current list; it is reset to 0 before it is used as an
  // index.
  int best = m_nOrigin < 0 || m_nOrigin >= GetDataSize() ? 0 : m_nOrigin;
  for (int i = 0; i < m_nLimit; ++i) {
    const _ST_DODLS& a = m_arrPoint[i];
    const _ST_DODLS& b = m_arrPoint[best];
    if (a.date < b.date || (a.date == b.date && (a.time < b.time || (a.time == b.time && a.seq < b.seq)))) best = i;
  }
  m_nOrigin = best;
  return 0;
}

// ---- tip, data

std::string CDOLS::GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) {
  if (GetDataSize() < m_nLimit) return {};
  std::string format = "[ %s ]";
  SF_GetMsg("D-10302", format);
  // The message text is a template, not a printf format: only its first
  // "%s" takes the name.
  const size_t at = format.find("%s");
  // A message without the placeholder is shown as it is. With "[ %s ]" and the name "Trend", at is
  // 2, and the parts "[ ", "Trend" and " ]" are joined.
  if (at == std::string::npos) return format;
  return format.substr(0, at) + m_strName + format.substr(at + 2);
}

// Hands out the value of the first point; with no points it returns 0 and leaves out untouched.
int CDOLS::GetDefaultData(double* out) {
  if (m_arrPoint.empty() || !out) return 0;
  *out = m_arrPoint.front().value;
  return 1;
}

// ---- hit tests and drags

void* CDOLS::SetSelRawData(void* record, double tolerance) {
  // Clearing the selection first means a miss leaves no point selected. The record must point to a
  // _ST_DODLS, since the cast from void* checks nothing. The bar must match exactly, the value
  // within the tolerance on both sides: 100 with 0.5 accepts 99.5 to 100.5.
  m_nSel = -1;
  const auto* data = static_cast<const _ST_DODLS*>(record);
  if (!data || m_arrPoint.empty()) return nullptr;
  for (size_t i = 0; i < m_arrPoint.size(); ++i) {
    const _ST_DODLS& pt = m_arrPoint[i];
    if (pt.date == data->date && pt.time == data->time && pt.seq == data->seq && data->value >= pt.value - tolerance &&
        data->value <= pt.value + tolerance) {
      m_nSel = static_cast<int>(i);
      SetSelStatus(3);
      return SelPoint();
    }
  }
  return nullptr;
}

void* CDOLS::SetSelRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance) {
  m_nSel = -1;
  if (m_arrPoint.empty()) return nullptr;
  for (size_t i = 0; i < m_arrPoint.size(); ++i) {
    int index = 0;
    // A point whose bar cannot be found has no position on the screen and cannot be hit.
    if (!PointIndex(param, m_arrPoint[i], index)) continue;
    const int px = IndexToX(param, x, index), py = PriceToY(param, y, m_arrPoint[i].value);
    // The box includes its left and top edge but not its right and bottom one: with px 200 and
    // tolerance 3, x from 197 to 202 hits. The first point that fits wins.
    if (point.x >= px - tolerance && point.x < px + tolerance && point.y >= py - tolerance &&
        point.y < py + tolerance) {
      m_nSel = static_cast<int>(i);
      SetSelStatus(3);
      break;
    }
  }
  // The anchor is set on a miss too, because a drag with no selected point moves the whole study
  // by its distance from here.
  SetAnchor(param, x, y, point);
  ReprocData();
  return SelPoint();
}

// With a selected point only that point follows the mouse; without one all points move together.
// Each call handles one step since the last anchor, and does nothing when the mouse is outside the
// time axis.
void CDOLS::DragPoints(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, bool alwaysSnap) {
  int g = 0;
  if (m_arrPoint.empty() || !MouseToIndex(param, x, point.x, g)) return;
  CDrawObj* target = param ? param->pObj : nullptr;
  const bool snap = alwaysSnap ? target && target != this && target->IsValidIndex(g) : CanSnap(param, g) != 0;
  _ST_DODLS* sel = SelPoint();
  if (snap) {
    const double price = target->GetIndexValue(g, PRICE_CLOSE, m_dAnchorPrice);
    if (sel) {
      sel->value = price;
      SetPointBar(param, *sel, g);
    } else {
      for (_ST_DODLS& pt : m_arrPoint) {
        int b = 0;
        if (!PointIndex(param, pt, b)) continue;
        // The new bar is worked out from the mouse's bar, the point's own bar and the anchor bar,
        // so m_nAnchorIdx must still hold the previous step here.
        const int moved = ShiftedBar(g, b, m_nAnchorIdx);
        SetPointBar(param, pt, moved);
        // Each point takes the value of the target at its own new bar, so a snapped study follows
        // the series and does not keep its shape.
        pt.value = target->GetIndexValue(moved, PRICE_CLOSE, pt.value);
      }
    }
    m_dAnchorPrice = price;
  } else {
    const double price = MouseToPrice(param, y, point.y);
    if (sel) {
      sel->value = price;
      SetPointBar(param, *sel, g);
    } else {
      for (_ST_DODLS& pt : m_arrPoint) {
        // Adds only the change since the last step. With the anchor at 100 and the mouse at 103
        // and then 105, the points rise by 3 and then 2; if the anchor were not updated below, the
        // second step would add 5. The value moves even when the point's bar cannot be found.
        pt.value += price - m_dAnchorPrice;
        int b = 0;
        if (PointIndex(param, pt, b)) SetPointBar(param, pt, ShiftedBar(g, b, m_nAnchorIdx));
      }
    }
    m_dAnchorPrice = price;
  }
  m_nAnchorIdx = g;
  ReprocData();
}

void CDOLS::ChangeRawData(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point) {
  DragPoints(param, x, y, point, false);
}

// Compares only the horizontal position, with both edges included, for studies that are caught
// anywhere along a bar. Passing reproc as false leaves the recalculation to the caller.
void* CDOLS::BarHit(_ST_DRAW_PARAM* param, CAxisUnit* x, CAxisUnit* y, CPoint point, int tolerance, bool reproc) {
  m_nSel = -1;
  if (m_arrPoint.empty()) return nullptr;
  for (size_t i = 0; i < m_arrPoint.size(); ++i) {
    int index = 0;
    if (!PointIndex(param, m_arrPoint[i], index)) continue;
    const int px = IndexToX(param, x, index);
    if (point.x >= px - tolerance && point.x <= px + tolerance) {
      m_nSel = static_cast<int>(i);
      SetSelStatus(3);
      break;
    }
  }
  SetAnchor(param, x, y, point);
  if (reproc) ReprocData();
  return SelPoint();
}

// Matches by bar without looking at the value. With withSeq false the sequence is ignored too, so
// the first point of that date and time is taken.
void* CDOLS::BarMatch(void* record, bool withSeq) {
  m_nSel = -1;
  const auto* data = static_cast<const _ST_DODLS*>(record);
  if (!data) return nullptr;
  for (size_t i = 0; i < m_arrPoint.size(); ++i) {
    const _ST_DODLS& pt = m_arrPoint[i];
    if (pt.date == data->date && pt.time == data->time && (!withSeq || pt.seq == data->seq)) {
      m_nSel = static_cast<int>(i);
      SetSelStatus(3);
      return SelPoint();
    }
  }
  return nullptr;
}

// ---- editing

void* CDOLS::EndLSProp(void* gate) {
  // Once the properties have been edited, the snap option may be on, so each point that can snap
  // takes the target's close at its bar. Bars do not move, and an unfinished study is left alone.
  SetDrawStatus(0);
  // The void pointer must have been made from a CIWnd*: a static_cast from void* adjusts no
  // address, so another type would give a wrong object.
  auto* g = dynamic_cast<CGateWnd*>(static_cast<CWnd*>(static_cast<CIWnd*>(gate)));
  _ST_DRAW_PARAM param;
  if (!g || !g->GetObjDrawParam(this, param) || GetDataSize() < m_nLimit) return nullptr;
  for (_ST_DODLS& pt : m_arrPoint) {
    int b = 0;
    if (PointIndex(&param, pt, b) && CanSnap(&param, b)) pt.value = param.pObj->GetIndexValue(b, PRICE_CLOSE, pt.value);
  }
  return nullptr;
}

int CDOLS::EventDblClk(void* gate, void*) {
  void* module = SF_GetPropModule();
  using RunFn = int (*)(void*, int, CDrawObj*, int*);
  // The entry is found by name only, so RunFn must agree with the signature of the exported
  // function; the compiler cannot check it.
  auto run = module ? reinterpret_cast<RunFn>(platform::FindExport(module, "Run")) : nullptr;
  if (!run) return -1;
  int result = -1;
  // An exception from the dialog ends here as -1, without touching the study again.
  try {
    result = run(gate, GetType(), this, nullptr);
  } catch (...) {
    return -1;
  }
  // The dialog may have deleted the study: ask the window before touching it.
  auto* g = dynamic_cast<CGateWnd*>(static_cast<CWnd*>(static_cast<CIWnd*>(gate)));
  if (g && !g->HoldsLS(this)) return -1;
  if (result == 0) EndLSProp(gate);
  return result;
}

// ---- save text

std::string CDOLS::GetSaveData(void* gate, int indent) {
  // Writes one LSOBJ element with the points, the properties and the extra data nested one level
  // deeper. LoadUserData reads these back by tag name.
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  const std::string prefix = "\r\n" + tabs + '\t';
  std::string text = tabs + GetSecStartStr("LSOBJ");
  text += GetPropHex(prefix, "type", static_cast<int>(m_dwType));
  // The key is the low 16 bits of the type: 0x00120034 gives 0x34.
  text += GetPropHex(prefix, "key", static_cast<int>(m_dwType & 0xFFFF));
  text += GetPropStr(prefix, "global", GlobalField());
  text += GetPropStr(prefix, "name", m_strName);
  text += ">\n";
  text += GetSaveLSData(gate, indent + 1);
  if (m_pProp) text += m_pProp->GetSaveData(gate, indent + 1);
  text += GetSaveExtra(gate, indent + 1);
  return text + tabs + GetSecEndStr("LSOBJ");
}

std::string CDOLS::GetSaveLSData(void*, int indent) {
  const std::string tabs(indent > 0 ? indent : 0, '\t');
  const std::string inner = tabs + '\t';
  const std::string prefix = "\r\n" + inner + '\t';
  const int decimals = SaveDecimals();
  std::string text = tabs + GetSecStartStr("LSDATA") + ">\n";
  for (size_t i = 0; i < m_arrPoint.size(); ++i) {
    const _ST_DODLS& pt = m_arrPoint[i];
    char key[32];
    // Keys count from zero, so the third point is "data002". LoadUserLSData ignores them and takes
    // the points in the order of the elements, which therefore must match the list.
    std::snprintf(key, sizeof key, "data%03d", static_cast<int>(i));
    text += inner + GetSecStartStr("VALUE");
    text += GetPropStr(prefix, "key", std::string(key));
    text += GetPropStr(prefix, "flag", pt.flag);
    text += GetPropStr(prefix, "date", static_cast<int>(pt.date));
    text += GetPropStr(prefix, "time", static_cast<int>(pt.time));
    text += GetPropStr(prefix, "value#", pt.value, decimals);
    text += GetPropStr(prefix, "valueS", pt.text);
    text += GetSecEndStr();
  }
  return text + tabs + GetSecEndStr("LSDATA");
}

// Saves the properties without any points, under the full type, so they serve for the kind of
// study and not for this one drawing.
void CDOLS::SaveDefault(void* gate) {
  std::string text = GetSecStartStr("LSOBJ") + GetPropHex("", "id", static_cast<int>(m_dwType & 0xFFFF)) + ">\n";
  if (m_pProp) text += m_pProp->GetSaveData(gate, 1);
  text += GetSecEndStr("LSOBJ");
  EC_SetULFData(static_cast<int>(m_dwType), text);
}

void CDOLS::LoadUserData(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!element) return;
  // The sections may come in any order, and unknown tags are passed over. A PROP section is
  // dropped when the study has no property object.
  for (CXmlNode* child = element->GetChildNode(); child; child = child->GetNextNode()) {
    if (LsTagIs(child, "LSDATA"))
      LoadUserLSData(child);
    else if (LsTagIs(child, "PROP")) {
      if (m_pProp) m_pProp->LoadUserData(child);
    } else if (LsTagIs(child, "EXTRA"))
      LoadUserExtra(child);
  }
}

void CDOLS::LoadUserLSData(void* node) {
  auto* element = static_cast<CXmlNode*>(node);
  if (!element) return;
  // Loading replaces the points, and the selection goes with them because it is an index into the
  // old list.
  m_arrPoint.clear();
  m_nSel = -1;
  for (CXmlNode* child = element->GetChildNode(); child; child = child->GetNextNode()) {
    if (!LsTagIs(child, "VALUE")) continue;
    _ST_DODLS pt;
    GetTransData(pt.date, child->GetParam("date"));
    GetTransData(pt.time, child->GetParam("time"));
    GetTransData(pt.value, child->GetParam("value#"));
    GetTransData(pt.flag, child->GetParam("flag"));
    pt.text = child->GetParam("valueS");
    m_arrPoint.push_back(pt);
  }
}
