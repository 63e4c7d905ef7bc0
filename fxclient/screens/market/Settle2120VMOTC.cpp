// The VMOTC broker's settlement screen 2120 (tabs: 0 streaming, 1 single,
// 2 OCO): the same legs as the new order screen's single and OCO panels,
// sent as settlements of the positions the position screen handed over,
// the streaming settlement at the shown rate with its slippage once the
// user has ticked the confirmation, and the single panel preset from the
// position screen's message (side, price, type) and the trade options.
#include <string>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "QwtLegs.h"
#include "SettleParts.h"
#include "scrmarket/MarketScreens.h"
#include "scrmarket/MarketSettle.h"
#include "scrorder/OrderExports.h"
#include "scrorder/OrderPrices.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2110.h"
#include "zb_utl/ZBConfig.h"

namespace {

using scrmarket::Settlement;
using scrmarket::Show;
using scrorder::Ctl;
using scrorder::SetText;

LONG SelectedTab(IUXGateWay* screen) {
  zb_ctl::Held<IUXCtlTab> tab;
  LONG selected = -1;
  if (GetControl(screen, "tabMain", &tab.p) && tab) tab->get_Selected(&selected);
  return selected;
}

int SendSingleSettle(const Settlement& s, IUXControl* panel) {
  scrmarket::SingleLeg leg;
  if (!scrmarket::ReadSingleLeg(panel, &leg)) return 0;
  return scrmarket::DoSendSettle_QWT(s.order, "1", s.market.c_str(), s.code.c_str(), s.quantity.c_str(),
                                     leg.type.c_str(), leg.side.c_str(), leg.openClose.c_str(), leg.Price(),
                                     leg.tif.c_str(), leg.Adjust(), leg.Trigger(), nullptr, leg.Date(),
                                     s.count.c_str(), s.ids.c_str(), nullptr, nullptr, nullptr);
}

int SendOCOSettle(const Settlement& s, IUXControl* panel) {
  Ctl kind(panel, "ExpTp");
  if (!kind) return 0;
  scrmarket::OCOPair pair;
  if (!scrmarket::ReadOCOPair(panel, &pair)) return 0;
  return scrmarket::DoSendSettle_QWT(s.order, "11", s.market.c_str(), s.code.c_str(), s.quantity.c_str(), "2",
                                     pair.side.c_str(), pair.openClose.c_str(), pair.limit.c_str(), pair.tif.c_str(),
                                     nullptr, nullptr, nullptr, pair.date.c_str(), s.count.c_str(), s.ids.c_str(),
                                     "12", "3", pair.stop.c_str());
}

int QwtSettleOrder(IUXControl* sender) {
  zb_ctl::Held<IUXGateWay> main;
  Settlement s;
  if (!scrmarket::ReadSettlement(sender, scrmarket::kSourceVMOTC, "OnOrder2120_VMOTC", 1306, main, &s)) return 0;
  Ctl tabs(main.p, "tabMain");
  if (!tabs) return 0;
  const LONG selected = SelectedTab(main.p);
  int sent = 0;
  if (selected == 1 || selected == 2) {
    Ctl panel(main.p, selected == 1 ? "SinSettle" : "OCOSettle");
    if (panel && !scrorder::SettleInputSound(sender, panel.p, selected == 2, scrorder::ScreenPriceInfo(sender)))
      return 0;
    if (panel) sent = (selected == 1 ? SendSingleSettle : SendOCOSettle)(s, panel.p);
  }
  // Nothing went out: no reply would give the button back.
  if (!sent) return 1;
  scrmarket::MarkSent(s.order, sender);
  return 1;
}

int QwtSettleStream(IUXControl* sender) {
  const std::string side = scrorder::TextOf(sender, &IUXControl::get_Param);
  Ctl confirm(sender, "chkConfirm");
  if (!confirm) return 0;
  if (!scrorder::Checked(confirm.p)) {
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1036")), kErrorCaption, 16);
    return 0;
  }
  zb_ctl::Held<IUXGateWay> main;
  Settlement s;
  if (!scrmarket::ReadSettlement(sender, scrmarket::kSourceVMOTC, "OnStreamOrder2120_VMOTC", 1056, main, &s))
    return 0;
  Ctl slippage(sender, "edtSlippage");
  if (!slippage || scrorder::Refused(sender, scrorder::StreamRefusal(sender))) return 0;
  const std::string price = scrorder::TextOf(sender, &IUXControl::get_Text);
  if (!scrmarket::DoSendSettle_QWT(s.order, "2", s.market.c_str(), s.code.c_str(), s.quantity.c_str(), "2",
                                   side.c_str(), "2", price.c_str(), "7", nullptr, nullptr, slippage.Value().c_str(),
                                   nullptr, s.count.c_str(), s.ids.c_str(), nullptr, nullptr, nullptr))
    return 0;
  // Rate updates leave a button that waits for its reply disabled.
  SetText(sender, &IUXControl::put_ExtraData, "1");
  scrmarket::MarkSent(s.order, sender);
  return 1;
}

// The side of the positions' settlement: only its half of the panel can
// be used, and the order button takes its colour.
void FixSide(IUXControl* panel, const std::string& side) {
  Ctl odrSide(panel, "odrSide");
  if (odrSide) SetText(odrSide.p, &IUXControl::put_ExtraData, side);
  const bool buy = side == "1";
  Ctl half(panel, buy ? "cll_sell" : "cll_buy"), button(panel, buy ? "btn_Sell" : "btn_Buy"),
      caption(panel, buy ? "ctlSell_" : "ctlBuy_"), shown(panel, "cellBS"), spread(panel, "ctlSpd");
  Show(half.p, false);
  if (button) button->EnableControl(VARIANT_FALSE);
  if (caption) caption->EnableControl(VARIANT_FALSE);
  if (shown) SetText(shown.p, &IUXControl::put_Value, buy ? "1" : "2");
  SetORDBTNColor(panel, SysAllocStringSjis(side), "btnOrder");
  if (spread) SetText(spread.p, &IUXControl::put_Value, "");
}

int SingleReceived(IUXControl* sender, intptr_t message) {
  Ctl button(sender, "btnOrder"), a(sender, "rbA"), b(sender, "rbB"), c(sender, "rbC");
  zb_ctl::Held<IUXCtlCombo> types;
  if (!button || !a || !b || !c || !GetControl(sender, "cmbOdrTp", &types.p) || !types) return 0;
  Ctl day(sender, "rbDay"), gtc(sender, "rbGTC"), gtd(sender, "rbGtd");
  if (day && (!gtc || !gtd)) return 0;
  if (const auto* msg = reinterpret_cast<const ExportMsg*>(message)) {
    Ctl openClose(sender, "opnClose");
    if (openClose) SetText(openClose.p, &IUXControl::put_ExtraData, "2");
    const std::string* given = nullptr;
    for (const auto& [name, value] : msg->pairs) {
      if (name == "BS") {
        FixSide(sender, value);
      } else if (name == "PRC") {
        given = &value;
      } else if (name == "TYPE") {
        CB_SelectByValue(types.p, value.c_str());
      } else if (name == "CODE") {
        Ctl code(sender, "ctlCde");
        if (code) SetText(code.p, &IUXControl::put_Value, value);
      }
    }
    // The price goes in once the price field has the pair's format, so
    // that it is taken with the pair's decimals.
    scrorder::GivePriceFormats(sender);
    Ctl price(sender, "edtPrc");
    if (price && given) SetText(price.p, &IUXControl::put_Value, *given);
  }
  _TRADE_OPT* options = nullptr;
  if (get_TradeOpt(sender, &options) && options) {
    scrmarket::ShowSlippage(sender, *options);
    if (options->szCFM[0] == '1') SetText(button.p, &IUXControl::put_Text, kConfirmButton);
    const std::string pattern = scrmarket::OptionText(options->szPattern, sizeof options->szPattern);
    const char p = scrmarket::FirstOf(pattern);
    if (p >= '1' && p <= '3') scrorder::SetChecked((p == '1' ? a : p == '2' ? b : c).p);
    SetVisiblePricePattern(sender, pattern.c_str());
    Ctl trail(sender, "edtTrsPrc");
    if (trail) SetText(trail.p, &IUXControl::put_Value, "50");
    if (day) scrmarket::CheckExpiry(day.p, gtc.p, gtd.p, options->szExpire[0]);
  }
  OnCmbChgSingleOdr_VMOTC(types.p, 0, 0);
  return 1;
}

// The streaming panel starts with the user's slippage, as the new order
// screen's streaming panel does.
int StreamPanelCreated(IUXControl* sender) {
  _TRADE_OPT* options = nullptr;
  if (!get_TradeOpt(sender, &options) || !options) return 0;
  return scrmarket::ShowSlippage(sender, *options) ? 1 : 0;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OnOrder2120_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2120_VMOTC", [&] { return QwtSettleOrder(sender); });
}

SCRMARKET_EXPORT int OnStreamOrder2120_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnStreamOrder2120_VMOTC", [&] { return sender ? QwtSettleStream(sender) : 0; });
}

SCRMARKET_EXPORT int OnCreateStrmSettle_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateStrmSettle_VMOTC", [&] { return sender ? StreamPanelCreated(sender) : 0; });
}

SCRMARKET_EXPORT int OnRcvExpInSinSettle_VMOTC(IUXControl* sender, intptr_t, intptr_t message, intptr_t) {
  return scrmarket::Guarded("OnRcvExpInSinSettle_VMOTC", [&] { return sender ? SingleReceived(sender, message) : 0; });
}

}  // extern "C"
