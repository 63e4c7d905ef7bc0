/*
 * Implements the order and position markers of the chart: their records, the price lines they
 * hold, their comment texts, their icons and the mouse and menu events that become commands.
 * CDOBLPack owns the price lines and copies them by cloning. When a line is released, CDOOrderFX1
 * reads its price, stores it in the record's dNewPrice and only then calls the chart window,
 * handing over itself as the order. Message texts come from the message file with built-in texts
 * as a start, and are filled in by FormatOf, which understands nothing but "%s" and "%%".
 */
#include "Markers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "CtrlCfg.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "GateWnd.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "SFService.h"
#include "platform/mfc/dc.h"

// ---- records

void OEP_CopyRecord(_ST_OEP_ORDER& to, const _ST_OEP_ORDER& from) {
  if (&to == &from) return;
  // The record is copied member by member, so a field added to it has to be added here too.
  for (int i = 0; i < 27; ++i) to.strText[i] = from.strText[i];
  to.nWord0 = from.nWord0;
  to.nWord1 = from.nWord1;
  to.nQty = from.nQty;
  to.nSide = from.nSide;
  to.nDate = from.nDate;
  to.nTime = from.nTime;
  for (int i = 0; i < 3; ++i) {
    to.dPrice[i] = from.dPrice[i];
    to.dNewPrice[i] = from.dNewPrice[i];
  }
  to.nLeg = from.nLeg;
  to.nWord2 = from.nWord2;
}

void OEP_CopyRecord(_ST_OEP_POSIT& to, const _ST_OEP_POSIT& from) {
  if (&to == &from) return;
  for (int i = 0; i < 20; ++i) to.strText[i] = from.strText[i];
  to.nWord0 = from.nWord0;
  to.nWord1 = from.nWord1;
  to.nQty = from.nQty;
  to.nSide = from.nSide;
  to.nDate = from.nDate;
  to.nTime = from.nTime;
  to.dPrice = from.dPrice;
  for (int i = 0; i < 4; ++i) to.nWord2[i] = from.nWord2[i];
}

long OEP_QuantityOf(const std::string& text) {
  std::string digits;
  // Thousands separators are dropped first, so "12,000" gives 12000. Empty text, a number too
  // large for long, or anything left after the digits, as in "1.5", gives 0.
  for (char c : text)
    if (c != ',') digits += c;
  if (digits.empty()) return 0;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would make a good number
  // look bad.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, 10);
  if (errno == ERANGE || !end || *end != '\0' || end == digits.c_str()) return 0;
  return value;
}

// ---- the pack

CDOBLPack::~CDOBLPack() {
  Release();
  ReleaseDrawObj();
}

void CDOBLPack::Release() {
  // The pack owns its units, so a unit must not be in two packs at once.
  for (INT_PTR i = 0; i < m_arrUnit.GetSize(); ++i) delete m_arrUnit[i];
  m_arrUnit.RemoveAll();
}

CPropObj* CDOBLPack::CreatePropObj() { return new CPropEmpty; }

CDrawObj* CDOBLPack::Clone() {
  auto* copy = new CDOBLPack;
  copy->InitDrawObj(1);
  *copy = *this;
  return copy;
}

int CDOBLPack::GetDefaultData(double* out) {
  // The first unit speaks for the pack; without one, out is left untouched and 0 is returned.
  if (m_arrUnit.IsEmpty() || !m_arrUnit[0]) return 0;
  return m_arrUnit[0]->GetDefaultData(out);
}

CDOBLPack& CDOBLPack::operator=(const CDOBLPack& other) {
  if (this == &other) return *this;
  CDrawObj::operator=(other);
  // The old units go before the clones come in. The test for self-assignment above is what keeps
  // this from deleting the units about to be cloned.
  Release();
  for (INT_PTR i = 0; i < other.m_arrUnit.GetSize(); ++i)
    if (CDrawObj* unit = other.m_arrUnit[i] ? other.m_arrUnit[i]->Clone() : nullptr) m_arrUnit.Add(unit);
  return *this;
}

// ---- plain markers

CDrawObj* CDOOrder::Clone() {
  auto* copy = new CDOOrder;
  copy->InitDrawObj(1);
  *copy = *this;
  return copy;
}

CDrawObj* CDOPosit::Clone() {
  auto* copy = new CDOPosit;
  copy->InitDrawObj(1);
  *copy = *this;
  return copy;
}

namespace {

CCtrlCfg* MarkerCfg(_ST_DRAW_PARAM* param) {
  CGateWnd* gate = param ? GateOf(param->pWnd) : nullptr;
  return gate ? gate->GetCtrlCfg() : nullptr;
}

// The owner draws its comment's guide line when the chart asks it to.
int DrawMarkerGuide(CDrawObj* marker, _ST_DRAW_PARAM* param) {
  CCtrlCfg* cfg = MarkerCfg(param);
  auto* comment = dynamic_cast<CDOComment*>(marker->GetDOComment());
  // A null param gives a null cfg, and cfg is tested first, so param is not read when it is null.
  if (!cfg || !comment || !param->pDC || param->bHitTest || !cfg->m_sys.useDrawWithParent) return 1;
  if (param->pEditObj == comment) return 1;
  int y = 0;
  if (!comment->PriceY(param, y)) return 1;
  comment->DrawGuideLineEx(param->pDC, CPoint(0, y), cfg->m_clrCommentGuide, param->bHover, 1);
  return 1;
}

}  // namespace

int CDOOrder::Draw(_ST_DRAW_PARAM* param) { return param ? DrawMarkerGuide(this, param) : 0; }
int CDOPosit::Draw(_ST_DRAW_PARAM* param) { return param ? DrawMarkerGuide(this, param) : 0; }

// ---- FX order marker

namespace {

std::string MsgFormat(const char* id, const char* fallback) {
  std::string text = fallback;
  SF_GetMsg(id, text);
  return text;
}

// The message's "%s" take the texts in order and "%%" is a percent sign;
// any other conversion is copied as it stands, so a message file can never
// make the formatting read what was not given.
std::string FormatOf(const std::string& format, std::initializer_list<const std::string*> texts) {
  // With the texts "A", "150.25" and "6,000", the format "[ Order (%s) ] %s : %s" becomes "[ Order
  // (A) ] 150.25 : 6,000". A "%s" beyond the last text adds nothing, surplus texts are ignored,
  // and a "%" at the very end is copied.
  std::string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's') {
        if (next != texts.end()) out += **next++;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

// Empty or non-numeric text reads as 0, so a flag that was not filled in counts as off.
int AsInt(const std::string& text) { return std::atoi(text.c_str()); }

CDOComment* NewComment() { return dynamic_cast<CDOComment*>(EC_CreateDrawObj(KIND_COMMENT, 0)); }

}  // namespace

std::string CDOOrderFX1::GetCommentData() {
  const std::string format = MsgFormat("O-00000", "[ Order (%s) ] %s : %s");
  // The quantity shown is the difference of two texts: "10,000" and "4,000" give 6000, which is
  // then grouped again for display. A text that cannot be read counts as 0.
  const long quantity = OEP_QuantityOf(m_rec.strText[3]) - OEP_QuantityOf(m_rec.strText[4]);
  std::string grouped;
  EC_GetCommaStr(std::to_string(quantity).c_str(), grouped);
  const std::string& price = m_rec.nLeg == 1 ? m_rec.strText[2] : m_rec.strText[1];
  return FormatOf(format, {&m_rec.strText[0], &price, &grouped});
}

std::string CDOOrderFX1::GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) {
  // The tip repeats the comment's text, and only while the show state is 0.
  return GetShowState() == 0 ? GetCommentData() : std::string();
}

int CDOOrderFX1::GetDefaultData(double* out) {
  // Leg() serves directly as index into three prices, so it has to lie between 0 and 2.
  if (out) *out = m_rec.dPrice[Leg()];
  return 1;
}

CDrawObj* CDOOrderFX1::CreateComment() { return NewComment(); }

int CDOOrderFX1::IsCancelable() { return AsInt(m_rec.strText[7]); }
int CDOOrderFX1::IsCorrectable() { return AsInt(m_rec.strText[8]); }

int CDOOrderFX1::SetAbleMask(int* mask) {
  if (!mask) return 0;
  // A set bit forbids: 2 for cancelling, 1 for correcting. With strText[7] "1" and strText[8] "0"
  // the mask gains 1. Bits already set by the caller are kept.
  if (!IsCancelable()) *mask |= 2;
  if (!IsCorrectable()) *mask |= 1;
  return 1;
}

int CDOOrderFX1::EventLBtnUp(void* gate, void* event) {
  auto* chart = static_cast<CGateWnd*>(gate);
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  if (!chart || !record) return 0;
  // The unit released is the one the event names, else the first.
  CDrawObj* unit = nullptr;
  for (INT_PTR i = 0; i < m_arrUnit.GetSize(); ++i)
    if (m_arrUnit[i] == record->pObj) unit = m_arrUnit[i];
  if (!unit && !m_arrUnit.IsEmpty()) unit = m_arrUnit[0];
  if (!unit) return 0;
  // The unit's extra id names the price it moves; an id outside 0 to 2 would run past dNewPrice,
  // so the order's own leg replaces it.
  int leg = unit->GetExtraID();
  if (leg < 0 || leg > 2) leg = Leg();
  double price = 0;
  unit->GetDefaultData(&price);
  // The other entries are cleared, so a price from an earlier drag does not go out with this one.
  for (double& p : m_rec.dNewPrice) p = 0;
  m_rec.dNewPrice[leg] = price;
  chart->SendOrderCommand(this, 82, leg);
  return 1;
}

int CDOOrderFX1::EventRBtnDn(void* gate, void* event) {
  auto* chart = static_cast<CGateWnd*>(gate);
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  if (!chart || !record || !record->pObj) return 0;
  _ST_OBJ_MENU menu;
  menu.pObj = this;
  menu.x = record->x;
  menu.y = record->y;
  SetAbleMask(&menu.nMask);
  chart->ShowUserMenu(&menu);
  // A choice made in the menu may have taken this marker off the chart, so no member is read after
  // it; the window is asked whether it still holds the object.
  return chart->HoldsObj(this);
}

int CDOOrderFX1::EventCommand(void* gate, void* event) {
  auto* chart = static_cast<CGateWnd*>(gate);
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  if (!chart || !record) return 0;
  switch (record->nValue) {
    // Command 83 concerns the whole order and so passes -1 instead of a leg.
    case 10: return chart->SendOrderCommand(this, 83, -1);
    case 12: {
      for (double& p : m_rec.dNewPrice) p = 0;
      double price = 0;
      GetDefaultData(&price);
      // Unlike a drag, this sends the order's present price as the new one, for its own leg.
      m_rec.dNewPrice[Leg()] = price;
      return chart->SendOrderCommand(this, 82, Leg());
    }
    default: return 0;
  }
}

// ---- FX position marker

std::string CDOPositFX1::GetCommentData() {
  const std::string format = MsgFormat("O-00001", "[ Position (%s) ] %s : %s( %s )");
  return FormatOf(format, {&m_rec.strText[0], &m_rec.strText[1], &m_rec.strText[2], &m_rec.strText[3]});
}

std::string CDOPositFX1::GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) {
  return GetShowState() == 0 ? GetCommentData() : std::string();
}

int CDOPositFX1::GetDefaultData(double* out) {
  if (out) *out = m_rec.dPrice;
  return 1;
}

CDrawObj* CDOPositFX1::CreateComment() { return NewComment(); }

int CDOPositFX1::EventRBtnDn(void* gate, void* event) {
  auto* chart = static_cast<CGateWnd*>(gate);
  auto* record = static_cast<_ST_OBJ_EVENT*>(event);
  if (!chart || !record || !record->pObj) return 0;
  // The window gets the marker itself; unlike the order marker, no menu record is filled in here.
  chart->SendPositCommand(this);
  return 1;
}

// ---- icons

namespace {

void DrawMarkerIcon(_ST_DRAW_PARAM* param, int kind) {
  if (!param || !param->pDC || !param->pObj || !param->pRect) return;
  CCtrlCfg* cfg = MarkerCfg(param);
  if (!cfg) return;
  CDrawObj* marker = param->pObj;
  // These stay 0 for a marker of another class, which then gets the left-hand pen at index 0. Only
  // orders have a leg that picks a further pen.
  int side = 0, leg = 0;
  if (kind == KIND_ORDER) {
    if (auto* order = dynamic_cast<CDOOrderFX1*>(marker)) {
      side = order->Record().nSide;
      leg = order->Leg();
    }
  } else if (auto* posit = dynamic_cast<CDOPositFX1*>(marker)) {
    side = posit->Record().nSide;
  }
  // Bit 2 of the side decides: sides 2 and 3 use the right-hand pens, 0 and 1 the left-hand ones.
  const bool right = (side & 2) != 0;
  const _ST_PENSTYLE* pens = kind == KIND_ORDER ? (right ? cfg->m_penOrderRight : cfg->m_penOrderLeft)
                                                : (right ? cfg->m_penPositRight : cfg->m_penPositLeft);
  DWORD colour = pens[leg].clr;
  LDUF_GetSelColor(marker->GetSelStatus(), colour);
  const int oldMode = param->pDC->SetBkMode(TRANSPARENT);
  // The icon is drawn in the icon pass and for hit tests; in an ordinary paint nothing appears.
  if (param->bIconPass || param->bHitTest) {
    // A configured size under 5 is raised to 5, so the icon cannot shrink to nothing.
    const int size = cfg->m_sys.oepIconSize < 5 ? 5 : cfg->m_sys.oepIconSize;
    LDUF_DrawOepIconEx(param->pDC, *param->pRect, colour, size, kind,
                       kind == KIND_ORDER ? cfg->m_hOrderIcon : cfg->m_hPositIcon, param->ptIcon);
  }
  param->pDC->SetBkMode(oldMode);
}

}  // namespace

void LDOF_DrawOrder(_ST_DRAW_PARAM* param) { DrawMarkerIcon(param, KIND_ORDER); }
void LDOF_DrawPosit(_ST_DRAW_PARAM* param) { DrawMarkerIcon(param, KIND_POSIT); }
