// The settlement screen 2120: the positions handed over by the position
// screens (pair, side, quantity and ids in its export message) closed by
// one single, OCO or streaming order through the order object. The pair and
// the side are fixed by the positions; the quantity cannot exceed theirs.
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/Screen2110.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderRates.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2120.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrorder::Checked;
using scrorder::Ctl;
using scrorder::SetText;
using scrorder::TextOf;

constexpr char kSettleSource[] = "ZSX2120";
constexpr char kSettleError[] = "\x83G\x83\x89\x81[";

void PutValueOf(IUXControl* scope, const char* name, const std::string& text) {
  Ctl control(scope, name);
  if (control) SetText(control.p, &IUXControl::put_Value, text);
}

void Hide(IUXControl* scope, const char* name) {
  Ctl control(scope, name);
  if (control) control->ShowControl(VARIANT_FALSE);
}

IZBFXOrder* SettleOrderOf(IUXControl* host) {
  void* data = nullptr;
  host->get_UsrData(&data);
  return static_cast<IZBFXOrder*>(data);
}

// The screen's fields every settlement sends.
struct SettleScreen {
  std::string market, symbol, quantity, count, ids;
  IZBFXOrder* order = nullptr;
};

// The screen's market, pair, quantity and positions, and its order object;
// false (logged when the object is missing) when one is not there.
bool ReadSettleScreen(IUXControl* screen, const char* handler, SettleScreen* out) {
  Ctl market(screen, "cmbMarket"), symbol(screen, "ctlCde"), quantity(screen, "edtQty"), ids(screen, "idList"),
      count(screen, "idCnt"), host(screen, "ZBFXOrder");
  if (!market || !symbol || !quantity || !ids || !count || !host) return false;
  out->order = SettleOrderOf(host.p);
  if (!out->order) {
    WriteLog(3, kSettleSource, handler, 0, "not found IZBFXOrder.");
    return false;
  }
  out->market = market.Value();
  out->symbol = symbol.Value();
  out->quantity = quantity.Value();
  out->ids = ids.Value();
  out->count = count.Value();
  // A settlement closes a positive quantity of at most the positions' own
  // (kept in the quantity's extra data when the positions came in).
  const long qty = std::atol(out->quantity.c_str());
  const std::string most = TextOf(quantity.p, &IUXControl::get_ExtraData);
  if (qty <= 0 || out->quantity.find_first_not_of("0123456789") != std::string::npos ||
      (!most.empty() && qty > std::atol(most.c_str())) || out->ids.empty() || std::atol(out->count.c_str()) <= 0) {
    MsgBox(screen, static_cast<const char*>(GetString("ERR_1011")), kSettleError, 16);
    return false;
  }
  return true;
}

}  // namespace

SCRORDER_EXPORT int OnRcvExpIn2120(IUXControl* screen, intptr_t, intptr_t message, intptr_t) {
  Ctl tabs(screen, "tabMain");
  if (!tabs) return 1;
  const auto* msg = reinterpret_cast<const ExportMsg*>(message);
  if (!msg) return 0;
  if (msg->key == "METHOD") {
    zb_ctl::Held<IUXCtlTab> tab;
    if (tabs->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) == S_OK && tab)
      tab->put_Selected(std::atoi(msg->value.c_str()) - 1);
  }
  for (const auto& [name, value] : msg->pairs) {
    if (name == "MK") {
      zb_ctl::Held<IUXCtlCombo> combo;
      if (GetControl(screen, "cmbMarket", &combo) && combo) CB_SelectByValue(combo.p, value.c_str());
    } else if (name == "CODE") {
      Ctl symbol(screen, "ctlCde");
      if (!symbol) continue;
      Ctl button(symbol.p, value.c_str());
      if (button) OnCodeCtrlClick(button.p);
      symbol->EnableControl(VARIANT_FALSE);
      scrorder::GivePriceFormats(screen);
    } else if (name == "QTY") {
      Ctl quantity(screen, "edtQty");
      if (!quantity) continue;
      SetText(quantity.p, &IUXControl::put_Value, value);
      SetText(quantity.p, &IUXControl::put_ExtraData, value);
      OnChangeSpinEditMaxValue(quantity.p);
    }
  }
  return 0;
}

// The single panel's rows follow its order type, whose combo comes before
// them in the file.
SCRORDER_EXPORT int OnCreateSingleSettle(IUXControl* panel) {
  if (!panel) return 0;
  scrorder::GivePriceFormats(panel);
  scrorder::SelectTypeAgain(panel, "cmbOdrTp");
  return 1;
}

SCRORDER_EXPORT int OnRcvExpInSinSettle(IUXControl* panel, intptr_t, intptr_t message, intptr_t) {
  if (!panel) return 0;
  {
    Ctl openClose(panel, "opnClose");
    if (openClose) SetText(openClose.p, &IUXControl::put_ExtraData, "2");
  }
  if (const auto* msg = reinterpret_cast<const ExportMsg*>(message)) {
    for (const auto& [name, value] : msg->pairs) {
      if (name == "BS") {
        Ctl side(panel, "odrSide");
        if (side) SetText(side.p, &IUXControl::put_ExtraData, value);
        const bool buy = value == "1";
        static constexpr const char* kOther[2][3] = {{"cll_sell", "btn_Sell", "ctlSell_"},
                                                      {"cll_buy", "btn_Buy", "ctlBuy_"}};
        for (const char* name : kOther[buy ? 0 : 1]) Hide(panel, name);
        PutValueOf(panel, "cellBS", buy ? "1" : "2");
        SetORDBTNColor(panel, SysAllocStringSjis(buy ? "1" : "2"), "btnOrder");
      } else if (name == "PRC") {
        if (!value.empty()) PutValueOf(panel, "edtPrc", value);
      } else if (name == "TYPE") {
        zb_ctl::Held<IUXCtlCombo> combo;
        if (GetControl(panel, "cmbOdrTp", &combo) && combo) CB_SelectByValue(combo.p, value.c_str());
      } else if (name == "CODE") {
        PutValueOf(panel, "ctlCde", value);
      }
    }
  }
  _TRADE_OPT* options = nullptr;
  get_TradeOpt(panel, &options);
  Ctl order(panel, "btnOrder");
  if (!order) return 0;
  if (options && options->szCFM[0] == '1') SetText(order.p, &IUXControl::put_Text, "\x8Am\x94""F");
  Ctl a(panel, "rbA"), b(panel, "rbB"), c(panel, "rbC");
  if (!a || !b || !c) return 0;
  const char pattern = options ? options->szPattern[0] : '\0';
  if (pattern == '1') scrorder::SetChecked(a.p);
  if (pattern == '2') scrorder::SetChecked(b.p);
  if (pattern == '3') scrorder::SetChecked(c.p);
  const char patternText[2] = {pattern, '\0'};
  SetVisiblePricePattern(panel, patternText);
  PutValueOf(panel, "edtTrsPrc", "50");
  Ctl expiry(panel, "cmbExp");
  if (expiry) {
    if (options && options->szExpire[0] == '1') {
      Ctl day(panel, "rbDay");
      scrorder::SetChecked(day.p);
      expiry->ShowControl(VARIANT_FALSE);
    } else {
      Ctl gtd(panel, "rbGtd");
      scrorder::SetChecked(gtd.p);
    }
  }
  return 1;
}

SCRORDER_EXPORT int OnOrder2120(IUXControl* button) {
  if (!button) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  zb_ctl::Held<IUXGateWay> main;
  if (button->GetGateCtrl(&gate) != S_OK || !gate || gate->GetParentGate(&main) != S_OK || !main) return 0;
  Ctl tabs(main.p, "tabMain");
  if (!tabs) return 0;
  SettleScreen s;
  if (!ReadSettleScreen(main.p, "OnOrder2120", &s)) return 0;
  LONG selected = -1;
  zb_ctl::Held<IUXCtlTab> tab;
  if (tabs->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) == S_OK && tab) tab->get_Selected(&selected);
  static constexpr const char* kPanels[] = {"SinSettle", "OCOSettle"};
  int sent = 0;
  if (selected == 0 || selected == 1) {
    zb_ctl::Held<IUXGateWay> panel;
    const bool found = GetControl(main.p, kPanels[selected], &panel) && panel;
    const Ctl chosen(main.p, kPanels[selected]);
    if (found && !scrorder::SettleInputSound(button, chosen.p, selected == 1, scrorder::ScreenPriceInfo(button)))
      return 0;
    if (found) {
      using Routine = int (*)(IZBFXOrder*, IUXGateWay*, const char*, const char*, const char*, const char*,
                              const char*);
      static constexpr Routine kRoutines[] = {SingleSettleOrder, OCOSettleOrder};
      sent = kRoutines[selected](s.order, panel.p, s.market.c_str(), s.symbol.c_str(), s.quantity.c_str(),
                                 s.count.c_str(), s.ids.c_str());
    }
  }
  // Nothing went out: no reply will bring the button back.
  if (!sent) return 1;
  button->EnableControl(VARIANT_FALSE);
  s.order->SetOrderBtn(button);
  return 1;
}

SCRORDER_EXPORT int OnStreamOrder2120(IUXControl* button) {
  if (!button) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  zb_ctl::Held<IUXGateWay> main;
  if (button->GetGateCtrl(&gate) != S_OK || !gate || gate->GetParentGate(&main) != S_OK || !main) return 0;
  SettleScreen s;
  if (!ReadSettleScreen(main.p, "OnStreamOrder2120", &s)) return 0;
  std::string side = TextOf(button, &IUXControl::get_Param);
  std::string price = TextOf(button, &IUXControl::get_Text);
  std::string method = "2", type = "2", openClose = "2", tif = "7";
  const int sent =
      SendSettleOrder(s.order, method.data(), s.market.data(), s.symbol.data(), s.quantity.data(), type.data(),
                      side.data(), openClose.data(), price.data(), tif.data(), nullptr, nullptr, nullptr, nullptr,
                      nullptr, s.count.data(), s.ids.data());
  if (!sent) return 0;
  button->EnableControl(VARIANT_FALSE);
  s.order->SetOrderBtn(button);
  return 1;
}

SCRORDER_EXPORT int UpdatePriceIn2120(int panel, IDispatch* screen, BSTR sideText) {
  const std::string sideValue = SjisFromBSTR(sideText);
  SysFreeString(sideText);
  IUXControl* root = scrorder::AsControl(screen);
  if (!root) return 0;
  struct Release {
    IUXControl* p;
    ~Release() { p->Release(); }
  } hold{root};
  Ctl host(root, "ctlPrice");
  if (!host) return 0;
  void* data = nullptr;
  host->get_UsrData(&data);
  auto* info = static_cast<_ST_PRC_INFO*>(data);
  if (!info) return 0;
  char ask[64] = "";
  char bid[64] = "";
  SetDotPoint(ask, info->nAsk, info->nDecimals);
  SetDotPoint(bid, info->nBid, info->nDecimals);
  const char side = sideValue == "1" ? '1' : '2';
  static constexpr const char* kPanels[] = {"SinSettle", "OCOSettle", "StreamSettle"};
  if (panel < 0 || panel > 2) return 0;
  Ctl gate(root, kPanels[panel]);
  if (!gate) return 0;
  char limit[64] = "";
  char stop[64] = "";
  const char* pattern = GetPricePattern(gate.p);
  const char p = pattern ? pattern[0] : 0;
  if (panel == 0) {
    Ctl price(gate.p, "edtPrc"), stopEdit(gate.p, "edtStpPrc"), limitEdit(gate.p, "edtLmtPrc");
    if (!price || !stopEdit || !limitEdit) return 0;
    ComputeLmtPrice(gate.p, info, p, side, limit);
    ComputeRvsLmtPrice(gate.p, info, p, side, stop);
    SetText(price.p, &IUXControl::put_Value, limit);
    SetText(limitEdit.p, &IUXControl::put_Value, limit);
    SetText(stopEdit.p, &IUXControl::put_Value, stop);
    return 1;
  }
  if (panel == 1) {
    Ctl limitEdit(gate.p, "edtPrcLmt"), stopEdit(gate.p, "edtPrcStp");
    if (!limitEdit || !stopEdit) return 0;
    ComputeLmtPrice(gate.p, info, p, side, limit);
    ComputeRvsLmtPrice(gate.p, info, p, side, stop);
    SetText(limitEdit.p, &IUXControl::put_Value, limit);
    SetText(stopEdit.p, &IUXControl::put_Value, stop);
    return 1;
  }
  Ctl buy(gate.p, "btn_Buy"), sell(gate.p, "btn_Sell");
  if (!buy || !sell) return 0;
  UpdateStreamPrice(buy.p, ask, static_cast<int>(std::strlen(ask)));
  UpdateStreamPrice(sell.p, bid, static_cast<int>(std::strlen(bid)));
  // The side the positions are not closed on is never usable here.
  IUXControl* other = side == '1' ? sell.p : buy.p;
  other->EnableControl(VARIANT_FALSE);
  SetText(other, &IUXControl::put_ExtraData, "1");
  if (ask[0] && bid[0]) {
    Ctl spread(gate.p, "ctlSpd");
    if (spread) {
      char text[32] = "";
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(info->nAsk - info->nBid) / 10.0);
      SetText(spread.p, &IUXControl::put_Value, text);
    }
  }
  return 1;
}

SCRORDER_EXPORT int OnRecvUserMSGIn2120(IUXControl* screen, HWND, UINT, intptr_t code, intptr_t lParam) {
  // The posted copy is this handler's whatever it does with it.
  auto* record = reinterpret_cast<unsigned char*>(lParam);
  struct Free {
    unsigned char* p;
    ~Free() { FreeReplyCopy(p); }
  } owned{record};
  if (!screen || (code != 2704 && code != 2904) || !record) return 1;
  Ctl side(screen, "cllSide");
  if (!side) return 0;
  Ctl host(screen, "ctlPrice");
  if (!host) return 1;
  void* data = nullptr;
  host->get_UsrData(&data);
  auto* info = static_cast<_ST_PRC_INFO*>(data);
  if (!info || !scrorder::FillPriceInfo(info, record)) return 1;
  const std::string sideValue = side.Value();
  for (int panel = 0; panel < 3; ++panel) UpdatePriceIn2120(panel, screen, SysAllocStringSjis(sideValue));
  return 1;
}

SCRORDER_EXPORT int OnPricePattern2(IUXControl* radio) {
  if (!radio) return 0;
  _ST_PRC_INFO* info = scrorder::ScreenPriceInfo(radio);
  Ctl sideCell(radio, "cellBS");
  const char side = sideCell && sideCell.Value() == "2" ? '2' : '1';
  char pattern = '0';
  if (Checked(radio)) {
    const std::string value = TextOf(radio, &IUXControl::get_Value);
    if (!value.empty()) pattern = value[0];
  }
  Ctl limitEdit(radio, "edtPrcLmt"), stopEdit(radio, "edtPrcStp");
  if (!limitEdit || !stopEdit || !info) return 0;
  char limit[64] = "";
  char stop[64] = "";
  ComputeLmtPrice(radio, info, pattern, side, limit);
  ComputeRvsLmtPrice(radio, info, pattern, side, stop);
  SetText(limitEdit.p, &IUXControl::put_Value, limit);
  SetText(stopEdit.p, &IUXControl::put_Value, stop);
  return 1;
}
