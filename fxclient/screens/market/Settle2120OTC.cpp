// The OTC broker's settlement screen 2120: filled from the message of the
// position screen that opened it (tab, market, symbol, and the quantity in
// order units, which becomes the spin edit's maximum), the single or OCO
// settlement of the chosen tab, the streaming settlement at the shown
// rate, and the 2807 rate notifications of its symbol. Also the detail
// dialog of a position chosen in a grid.
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "PositionParts.h"
#include "MarketTexts.h"
#include "SettleParts.h"
#include "scrmarket/MarketScreens.h"
#include "scrmarket/MarketSettle.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2110.h"
#include "scrorder/Screen2120.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrorder::Ctl;
using scrorder::SetText;
using scrorder::TextOf;

// The pairs are handled in the order they arrive, and QTY needs the trading unit of the symbol
// that CODE selected. A QTY that comes before CODE is therefore skipped.
int Received(IUXControl* sender, intptr_t message) {
  Ctl tabs(sender, "tabMain");
  if (!tabs) return 1;
  const auto* msg = reinterpret_cast<const ExportMsg*>(message);
  if (!msg) return 0;
  // The value counts tabs from one and the control from zero: "2" selects tab 1, the OCO
  // settlement.
  if (msg->key == "METHOD") {
    zb_ctl::Held<IUXCtlTab> tab;
    if (tabs->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab.p)) == S_OK && tab)
      tab->put_Selected(std::atoi(msg->value.c_str()) - 1);
  }
  // Filled only when the symbol's button was found, so an unknown symbol also leaves the quantity
  // alone.
  std::string code;
  for (const auto& [name, value] : msg->pairs) {
    if (name == "MK") {
      zb_ctl::Held<IUXCtlCombo> combo;
      if (GetControl(sender, "cmbMarket", &combo.p) && combo) CB_SelectByValue(combo.p, value.c_str());
    } else if (name == "CODE") {
      Ctl symbol(sender, "ctlCde");
      if (!symbol) continue;
      // The symbol control has a child button named after each code it offers. Passing that button
      // to the click handler selects the symbol as a press would, and the price formats follow
      // once it is selected.
      Ctl button(symbol.p, value.c_str());
      if (button) {
        OnCodeCtrlClick(button.p);
        code = value;
        scrorder::GivePriceFormats(sender);
      }
      // The symbol of a settlement stays as the positions have it.
      symbol->EnableControl(VARIANT_FALSE);
    } else if (name == "QTY") {
      Ctl quantity(sender, "edtQty");
      // Zero counts as unknown, which also keeps the division below from dividing by zero.
      int unit = 0;
      if (!code.empty()) Get_TradeUnitByCode('2', code.c_str(), &unit);
      // Without a known symbol's unit the quantity is left as it is.
      if (!quantity || unit <= 0) continue;
      char units[50] = {};
      // Turns the position's quantity into order units by whole division: 50000 with a unit of
      // 10000 gives 5, and a remainder is dropped.
      _Int2QtyString(_StrToInt(value.c_str(), static_cast<int>(value.size())) / unit, units, sizeof units);
      SetText(quantity.p, &IUXControl::put_Value, units);
      // The same figure is kept as ExtraData, where ReadSettlement later finds the most that may
      // be settled. It has to be in place before the spin edit is told of its new maximum.
      SetText(quantity.p, &IUXControl::put_ExtraData, units);
      OnChangeSpinEditMaxValue(quantity.p);
    }
  }
  return 0;
}

}  // namespace

// Shared by the order and the streaming button. `main` is handed back because callers look up
// their panel in it. Each failure returns false before a send, and `s` may then be partly filled.
bool scrmarket::ReadSettlement(IUXControl* sender, const char* source, const char* function, int line,
                               zb_ctl::Held<IUXGateWay>& main, Settlement* s) {
  zb_ctl::Held<IUXGateWay> gate;
  if (!sender || sender->GetGateCtrl(&gate.p) != S_OK || !gate || gate->GetParentGate(&main.p) != S_OK || !main)
    return false;
  Ctl market(main.p, "cmbMarket"), code(main.p, "ctlCde"), units(main.p, "edtQty"), ids(main.p, "idList"),
      count(main.p, "idCnt");
  // The position list and its count are as necessary as the order fields, since they name what is
  // being settled.
  if (!market || !code || !units || !ids || !count) return false;
  s->order = scrmarket::ScreenOrder(main.p, source, function, line);
  if (!s->order) return false;
  s->market = market.Value();
  s->code = code.Value();
  s->ids = ids.Value();
  s->count = count.Value();
  std::string entered = units.Value();
  // Works inside the string's own buffer, so "1,000" becomes "1000" while the string's length
  // stays the same. The next line cuts it at the new terminator; otherwise the leftover characters
  // would fail the digit check.
  RemoveComma(entered.data());
  entered = entered.c_str();
  const std::string most = TextOf(units.p, &IUXControl::get_ExtraData);
  char quantity[32] = {};
  // Digits only: a sign, a decimal point or a blank is refused, so the number conversion below
  // sees nothing else.
  const bool digits = !entered.empty() && entered.find_first_not_of("0123456789") == std::string::npos;
  // An empty ExtraData means no maximum was set, and any number passes. With "5" there, 5 passes
  // and 6 does not.
  const bool within = most.empty() || std::atol(entered.c_str()) <= std::atol(most.c_str());
  if (digits && within) ConvUnitsToQty(s->code.c_str(), entered.c_str(), quantity, sizeof quantity);
  // An amount that is malformed or above the maximum is passed on as an empty text, so that
  // UnitsGiven refuses it with its usual message.
  if (!scrmarket::UnitsGiven(sender, digits && within ? entered : std::string(), quantity)) return false;
  s->quantity = quantity;
  return true;
}

namespace {

using scrmarket::Settlement;

// Returns 0 when input is refused and 1 from then on, sent or not. The button is marked only after
// a successful send.
int Order(IUXControl* sender) {
  zb_ctl::Held<IUXGateWay> main;
  Settlement s;
  if (!scrmarket::ReadSettlement(sender, scrmarket::kSourceOTC, "OnOrder2120_OTC", __LINE__, main, &s)) return 0;
  Ctl tabs(main.p, "tabMain");
  if (!tabs) return 0;
  // Remains -1 when the tab interface or its selection cannot be had, and then no panel is chosen
  // and nothing is sent.
  LONG selected = -1;
  zb_ctl::Held<IUXCtlTab> tab;
  if (tabs->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab.p)) == S_OK && tab) tab->get_Selected(&selected);
  static constexpr const char* kPanels[] = {"SinSettle", "OCOSettle"};
  int sent = 0;
  if (selected == 0 || selected == 1) {
    zb_ctl::Held<IUXGateWay> panel;
    const bool found = GetControl(main.p, kPanels[selected], &panel.p) && panel;
    // The panel is fetched a second time as a control because the input check takes that
    // interface, while the send takes the gate.
    const Ctl chosen(main.p, kPanels[selected]);
    if (found && !scrorder::SettleInputSound(sender, chosen.p, selected == 1, scrorder::ScreenPriceInfo(sender)))
      return 0;
    // Both settlement functions take the same arguments, so the tab number only picks which one is
    // called.
    if (found)
      sent = (selected == 0 ? SingleSettleOrder : OCOSettleOrder)(s.order, panel.p, s.market.c_str(), s.code.c_str(),
                                                                  s.quantity.c_str(), s.count.c_str(), s.ids.c_str());
  }
  // Nothing went out: no reply would give the button back.
  if (!sent) return 1;
  scrmarket::MarkSent(s.order, sender);
  return 1;
}

// Settles at the rate on the pressed button: Param gives the side and Text the price. Unlike
// Order, a failed send returns 0.
int Stream(IUXControl* sender) {
  zb_ctl::Held<IUXGateWay> main;
  Settlement s;
  if (!scrmarket::ReadSettlement(sender, scrmarket::kSourceOTC, "OnStreamOrder2120_OTC", __LINE__, main, &s)) return 0;
  std::string side = TextOf(sender, &IUXControl::get_Param), price = TextOf(sender, &IUXControl::get_Text);
  // Held in strings rather than passed as literals, because data() then yields writable,
  // terminated text.
  std::string method = "2", type = "2", openClose = "2", tif = "7";
  if (!SendSettleOrder(s.order, method.data(), s.market.data(), s.code.data(), s.quantity.data(), type.data(),
                       side.data(), openClose.data(), price.data(), tif.data(), nullptr, nullptr, nullptr, nullptr,
                       nullptr, s.count.data(), s.ids.data()))
    return 0;
  scrmarket::MarkSent(s.order, sender);
  return 1;
}

// The copy is taken over before the first check, so it is held on each return path. A notification
// that TakeRateNotification refuses, such as one for another symbol, updates no panel.
int Notified(IUXControl* sender, intptr_t wParam, intptr_t lParam) {
  const scrmarket::OwnedCopy copy(lParam);
  const unsigned char* record = copy.p;
  if (wParam != 2807 || !record) return 1;
  Ctl side(sender, "cllSide");
  // The price updates need the side of the settlement, so without this control the rate record is
  // not touched either.
  if (!side) return 0;
  if (!scrmarket::TakeRateNotification(sender, record)) return 1;
  // Each call takes its side text over.
  for (int panel = 0; panel < 3; ++panel) UpdatePriceIn2120(panel, sender, SysAllocStringSjis(side.Value()));
  return 1;
}

// Passes the first field of the selected row to the dialog as "execId". The sender's Param may
// name another dialog file; the default serves when it is empty.
int SettleTarget(IUXControl* sender) {
  std::string file = TextOf(sender, &IUXControl::get_Param);
  if (file.empty()) file = "scr\\FXOTCD2160.zsx";
  zb_ctl::Held<IUXCtlGrid> grid;
  if (!GetControl(sender, "grid01", &grid.p) || !grid) return 1;
  // Starts at 0, which counts as no selection, so a grid that reports none ends in the message
  // below.
  LONG row = 0, column = 0;
  grid->GetSelectPos(&row, &column);
  zb_ctl::Held<IUXDataRecordset> rows;
  grid->GetRecordsetPtr(&rows.p);
  unsigned char* data = nullptr;
  LONG width = 0;
  // Grid rows count from one and records from zero: row 3 reads record 2. The row test comes
  // before GetData, so the index cannot go negative.
  if (!rows || row < 1 || rows->GetData(row - 1, 1, &data, &width) != S_OK || !data) {
    // No position chosen: the button says so rather than doing nothing.
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1079")), kErrorCaption, 16);
    return 1;
  }
  ExportMsg message;
  message.key = "execId";
  // The field's width bounds the search for the terminator, since a value that fills the field may
  // have none.
  message.value = std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  scrmarket::RunSettlement(sender, file.c_str(), message);
  return 1;
}

}  // namespace

extern "C" {

// Only the message pointer is used; a null one is handled inside Received.
SCRMARKET_EXPORT int OnRcvExpIn2120_OTC(IUXControl* sender, intptr_t, intptr_t message, intptr_t) {
  return scrmarket::Guarded("OnRcvExpIn2120_OTC", [&] { return Received(sender, message); });
}

SCRMARKET_EXPORT int OnOrder2120_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2120_OTC", [&] { return Order(sender); });
}

SCRMARKET_EXPORT int OnStreamOrder2120_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnStreamOrder2120_OTC", [&] { return Stream(sender); });
}

// Passes wParam and lParam on; the copy behind lParam belongs to Notified from here.
SCRMARKET_EXPORT int OnRecvUserMSGIn2120_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2120_OTC", [&] { return Notified(sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnDlgSettleTarget(IUXControl* sender) {
  return scrmarket::Guarded("OnDlgSettleTarget", [&] { return SettleTarget(sender); });
}

}  // extern "C"
