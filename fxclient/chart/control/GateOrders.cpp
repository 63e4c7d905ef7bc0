// The chart window's order and position markers: adding them from the
// host's records, the pending requests the markers file, and removal.
#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "Markers.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "PriceBar.h"

// ---- pending requests

_ST_OEP_ORDER_REQ* CCtrlBuffer::GetOrderCmd(int create) {
  // With create 0 the result can be null. Once made, the slot is reused, so a later command
  // overwrites the earlier one.
  if (!m_pOrderCmd && create) m_pOrderCmd = new _ST_OEP_ORDER_REQ;
  return m_pOrderCmd;
}

_ST_OEP_POSIT_REQ* CCtrlBuffer::GetPositCmd(int create) {
  if (!m_pPositCmd && create) m_pPositCmd = new _ST_OEP_POSIT_REQ;
  return m_pPositCmd;
}

// Files an order marker's request and then tells the host. Codes outside 82 to 84, and objects
// that are not order markers, return 0 and leave the slot untouched.
int CGateWnd::SendOrderCommand(CDrawObj* marker, int code, int leg) {
  auto* order = dynamic_cast<CDOOrderFX1*>(marker);
  if (!order || code < 82 || code > 84 || !m_pBuffer) return 0;
  _ST_OEP_ORDER_REQ* slot = m_pBuffer->GetOrderCmd(1);
  slot->nCode = code;
  slot->nLeg = leg;
  // The record is copied before NotifyHost, so a host that reads the request with RunOrderCmd(80)
  // during that call already finds it complete.
  OEP_CopyRecord(slot->order, order->Record());
  NotifyHost(7, code, 0);
  return 1;
}

int CGateWnd::SendPositCommand(CDrawObj* marker) {
  auto* posit = dynamic_cast<CDOPositFX1*>(marker);
  if (!posit || !m_pBuffer) return 0;
  _ST_OEP_POSIT_REQ* slot = m_pBuffer->GetPositCmd(1);
  slot->nCode = 91;
  OEP_CopyRecord(slot->posit, posit->Record());
  NotifyHost(7, 91, 0);
  return 1;
}

// Looks only in the current layout, m_pLayout, panel by panel; a panel without a chart is passed
// over.
int CGateWnd::HoldsObj(CDrawObj* obj) {
  if (!obj || !m_pLayout) return 0;
  for (INT_PTR i = 0; i < m_pLayout->m_arrPanel.GetSize(); ++i) {
    CCLChart* chart = m_pLayout->m_arrPanel[i]->GetChart();
    if (chart && chart->FindUnit(obj)) return 1;
  }
  return 0;
}

namespace {

bool IsMarker(CDrawObj* obj) {
  // The kind is the high half of the type: 0x30902 gives 3. The unsigned cast keeps the shift from
  // spreading a sign bit, and null gives -1, which matches neither marker kind.
  const int kind = obj ? static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16) : -1;
  return kind == KIND_ORDER || kind == KIND_POSIT;
}

// The marker a selected unit belongs to: the unit's object, its reference
// (a marker's line) or its comment's owner.
bool SelectsMarker(CCLChartUnit* unit) {
  CDrawObj* obj = unit ? unit->GetObj() : nullptr;
  return obj && (IsMarker(obj) || IsMarker(obj->GetDORef()));
}

// Takes the markers' lines and comments out of the layout, then the marker itself, and deletes it
// last, because both are reached through the marker. Without a layout the markers are only
// deleted. The list ends empty, so no freed pointer stays in it.
void DropMarkers(CCtrlLayout* layout, CArray<CDrawObj*, CDrawObj*>& list) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    CDrawObj* marker = list[i];
    if (!marker) continue;
    if (layout) {
      if (auto* pack = dynamic_cast<CDOBLPack*>(marker))
        for (INT_PTR u = 0; u < pack->Units().GetSize(); ++u) layout->RemoveObj(pack->Units()[u]);
      if (marker->GetDOComment()) layout->RemoveObj(marker->GetDOComment());
      layout->RemoveObj(marker);
    }
    delete marker;
  }
  list.RemoveAll();
}

}  // namespace

int CGateWnd::RemoveMarkers(CDrawObj* obj, int flags) {
  auto* price = dynamic_cast<CDOPriceBar*>(obj);
  if (!price) return 0;
  // Worked out before anything is deleted, since it reads objects through the selection. It
  // ignores flags: a selected position marker loses its selection even when only orders are
  // removed.
  const bool selected = m_pLayout && (SelectsMarker(m_pLayout->m_sel.pUnit) || SelectsMarker(m_pLayout->m_sel.pSubUnit));
  if (selected) {
    // A drag of a marker line ends with the marker: its moving copy and
    // the mouse go first.
    m_pLayout->EndTempObj(0);
    if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_pLayout->ResetSel(0);
  }
  // A hovered marker unit goes with its marker.
  for (CCtrlLayout* layout : {m_pLayout, m_pNormalLayout})
    if (layout && SelectsMarker(layout->m_sel.pHoverUnit)) layout->m_sel.pHoverUnit = nullptr;
  CCtrlLayout* normal = m_pNormalLayout ? m_pNormalLayout : m_pLayout;
  // Bit 1 removes orders and bit 2 positions, so 3 removes both. The request slots are reset in
  // place, not freed, which keeps pointers from GetOrderCmd and GetPositCmd valid.
  if (flags & 1) {
    DropMarkers(normal, price->OrderList());
    m_mapOrders.clear();
    // A request whose marker is gone answers as the empty slot.
    if (m_pBuffer && m_pBuffer->m_pOrderCmd) *m_pBuffer->m_pOrderCmd = _ST_OEP_ORDER_REQ();
  }
  if (flags & 2) {
    DropMarkers(normal, price->PositList());
    m_mapPositions.clear();
    if (m_pBuffer && m_pBuffer->m_pPositCmd) *m_pBuffer->m_pPositCmd = _ST_OEP_POSIT_REQ();
  }
  if (normal) normal->PurgeAll();
  if (selected) {
    if (m_nState != 0) EndTool();
    // The state object goes with its id: a selected-object state left
    // current would go on handling the mouse for the removed marker.
    SwitchTo(0);
    RequestRedraw(0);
  }
  return 0;
}

int CGateWnd::RunOrderCmd(int command, void* record) {
  switch (command) {
    case 0:
    case 20:
    case 99: {
      CDrawObj* price = GetPriceObj();
      if (!price) return -1;
      // Command 0 means flags 1 and command 20 means flags 2, while 99 reads the flags from the
      // record. A null record gives 0: no list is emptied, though a selected marker is still
      // deselected.
      const int flags = command == 0 ? 1 : command == 20 ? 2 : (record ? *static_cast<int*>(record) : 0);
      RemoveMarkers(price, flags);
      if (command == 99) RequestRedraw(0);
      return 0;
    }
    case 1:
    case 21:
      if (record && m_pLayout) {
        CDrawObj* marker = nullptr;
        if (command == 1)
          m_pLayout->AddOrder(record, &marker);
        else
          m_pLayout->AddPosit(record, &marker);
      }
      if (m_pCfg && m_pCfg->m_sys.oepAutoDraw) RequestRedraw(0);
      return 0;
    case 9:
    case 29:
      RequestRedraw(0);
      return 0;
    case 80:
      if (record) {
        auto* out = static_cast<_ST_OEP_ORDER_REQ*>(record);
        // Stands in when no request was ever filed, so the host gets default values instead of
        // keeping whatever its record held. Reading does not clear the slot; a second read gives
        // the same request.
        const _ST_OEP_ORDER_REQ empty;
        const _ST_OEP_ORDER_REQ* slot = m_pBuffer && m_pBuffer->m_pOrderCmd ? m_pBuffer->m_pOrderCmd : &empty;
        out->nCode = slot->nCode;
        out->nSide = slot->nSide;
        out->nValue = slot->nValue;
        out->nLeg = slot->nLeg;
        out->dPrice = slot->dPrice;
        out->strSymbol = slot->strSymbol;
        OEP_CopyRecord(out->order, slot->order);
      }
      return 0;
    case 90:
      if (record) {
        auto* out = static_cast<_ST_OEP_POSIT_REQ*>(record);
        const _ST_OEP_POSIT_REQ empty;
        const _ST_OEP_POSIT_REQ* slot = m_pBuffer && m_pBuffer->m_pPositCmd ? m_pBuffer->m_pPositCmd : &empty;
        out->nCode = slot->nCode;
        OEP_CopyRecord(out->posit, slot->posit);
      }
      return 0;
    default:
      return 0;
  }
}

// ---- the layout's side

int CCtrlLayout::AddCommentUnit(CCLPanel* panel, CCLChartUnit* parent, CDrawObj* comment) {
  if (!panel || !parent || !comment) return 0;
  auto* unit = new CCLChartUnit(m_pWnd);
  unit->SetObj(comment);
  // Linked before SelfAdjust runs, so the comment already has its place in the unit tree when it
  // is adjusted to the chart rectangle and the parent's Y axis.
  parent->AddChild(unit);
  if (auto* box = dynamic_cast<CDOComment*>(comment)) {
    _ST_DRAW_PARAM p;
    FillParam(p, nullptr);
    CRect chart = panel->GetChart() ? panel->GetChart()->m_rcChart : CRect(0, 0, 0, 0);
    p.pRect = &chart;
    p.pAxisY = parent->GetObj() ? parent->GetObj()->GetAxisY() : nullptr;
    p.nOffsetY = panel->m_nOffsetY;
    box->SelfAdjust(&p);
  }
  return 1;
}

// Builds the marker's branch under the price unit: the marker, then its lines and its comment as
// children of the marker's unit. The marker shares the price's Y axis.
int CCtrlLayout::AddOrderUnit(CCLPanel* panel, CCLChartUnit* priceUnit, CDrawObj* marker) {
  if (!priceUnit || !marker) return 0;
  auto* unit = new CCLChartUnit(m_pWnd);
  unit->SetObj(marker);
  CDrawObj* price = priceUnit->GetObj();
  if (price) marker->SetAxisY(price->GetAxisY());
  priceUnit->AddChild(unit);
  if (auto* pack = dynamic_cast<CDOBLPack*>(marker))
    for (INT_PTR i = 0; i < pack->Units().GetSize(); ++i) {
      // This back reference is how SelectsMarker recognises a selected line as part of a marker.
      pack->Units()[i]->SetDORef(marker);
      AddLSUnit(panel, unit, pack->Units()[i]);
    }
  if (CDrawObj* comment = marker->GetDOComment()) {
    comment->SetDORef(marker);
    AddCommentUnit(panel, unit, comment);
  }
  return 1;
}

namespace {

// The price data and its unit in the layout; false without them.
bool FindPriceUnit(CCtrlLayout* layout, CDOPriceBar*& price, CCLPanel*& panel, CCLChartUnit*& unit) {
  price = layout->m_pWnd ? dynamic_cast<CDOPriceBar*>(layout->m_pWnd->GetPriceObj()) : nullptr;
  if (!price) return false;
  panel = layout->GetPanel(layout->GetPanelIndex(price));
  unit = panel && panel->GetChart() ? panel->GetChart()->FindUnit(price) : nullptr;
  return unit != nullptr;
}

// The marker's line: the line-study unit of `code` at the record's time
// and price, when the factory makes one.
void AddMarkerLine(_ST_DRAW_PARAM* param, CDOBLPack* marker, int code, int leg, int date, int time, double value) {
  CDrawObj* line = EC_CreateDrawObj(KIND_LS, code);
  // A marker without a line is still valid; the callers add it all the same.
  if (!line) return;
  line->SetExtraID(leg);
  line->SetDORef(marker);
  line->AddNextData(param, date, time, value);
  marker->AddUnit(line);
}

}  // namespace

int CCtrlLayout::AddOrder(const void* record, CDrawObj** out) {
  CDOPriceBar* price = nullptr;
  CCLPanel* panel = nullptr;
  CCLChartUnit* priceUnit = nullptr;
  if (!record || !FindPriceUnit(this, price, panel, priceUnit)) return 0;
  const auto& rec = *static_cast<const _ST_OEP_ORDER*>(record);
  auto* marker = new CDOOrderFX1(rec);
  marker->SetType(KIND_ORDER, 0);
  marker->InitDrawObj(1);
  marker->SetDORef(price);
  _ST_DRAW_PARAM p;
  FillParam(p, nullptr);
  // The line must join the marker before AddOrderUnit, which walks the marker's units once to link
  // them. The marker's leg picks the price: leg 1 uses dPrice[1].
  AddMarkerLine(&p, marker, LS_ORDERUNIT, marker->Leg(), rec.nDate, rec.nTime, rec.dPrice[marker->Leg()]);
  // From here the price object's list holds the marker, and DropMarkers later deletes it through
  // that list.
  price->OrderList().Add(marker);
  AddOrderUnit(panel, priceUnit, marker);
  if (out) *out = marker;
  return 1;
}

// Follows the same order of steps as AddOrder, with one price and leg 0. On failure `out` is not
// written, so the caller should set it to null first.
int CCtrlLayout::AddPosit(const void* record, CDrawObj** out) {
  CDOPriceBar* price = nullptr;
  CCLPanel* panel = nullptr;
  CCLChartUnit* priceUnit = nullptr;
  if (!record || !FindPriceUnit(this, price, panel, priceUnit)) return 0;
  const auto& rec = *static_cast<const _ST_OEP_POSIT*>(record);
  auto* marker = new CDOPositFX1(rec);
  marker->SetType(KIND_POSIT, 0);
  marker->InitDrawObj(1);
  marker->SetDORef(price);
  _ST_DRAW_PARAM p;
  FillParam(p, nullptr);
  AddMarkerLine(&p, marker, LS_POSITUNIT, 0, rec.nDate, rec.nTime, rec.dPrice);
  price->PositList().Add(marker);
  AddPositUnit(panel, priceUnit, marker);
  if (out) *out = marker;
  return 1;
}
