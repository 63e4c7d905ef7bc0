// The VMOTC variant of the new order screen 2110 (tabs: 0 streaming,
// 1 single, 2 IFD, 3 OCO): the order button's single, IFD, IFD-OCO and OCO
// orders through the order object's VMOTC methods, with expiry dates for
// good-till-date legs. An order is sent once or not at all: a missing
// control, date or type sends nothing and leaves the buttons usable.
#include <cstring>
#include <string>

#include "MarketTexts.h"
#include "QwtLegs.h"
#include "scrorder/OrderControls.h"
#include "scrmarket/MarketScreens.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_utl/ZBConfig.h"

namespace {

using scrmarket::Screen2110;
using scrorder::Ctl;

// The sends pass pointers into these texts, so a ticket must live until the send returns; the
// button handler keeps it on its stack. The order object is borrowed from ScreenOrder.
struct Ticket {
  IZBFXOrder* order;
  std::string market, code, quantity;
};

// Keeps a field that the leg does not have (null) apart from one that the user left empty ("").
// The result points into `text`, which must outlive the send.
const char* OrNull(const std::string& text, bool given) { return given ? text.c_str() : nullptr; }
using scrmarket::ExpiryDate;

// A leg that cannot be read in full returns 0 before the order object is touched, and the button
// stays enabled.
int SendSingle(const Ticket& o, IUXControl* panel) {
  scrmarket::SingleLeg leg;
  if (!scrmarket::ReadSingleLeg(panel, &leg)) return 0;
  return scrmarket::DoSendNormal_QWT(o.order, "1", o.market.c_str(), o.code.c_str(), o.quantity.c_str(),
                                     leg.type.c_str(), leg.side.c_str(), leg.openClose.c_str(), leg.Price(),
                                     leg.tif.c_str(), leg.Adjust(), leg.Trigger(), nullptr, leg.Date());
}

// The first leg opens and the second closes, on the opposite side. The OCO check box decides
// whether the closing part is one order of type OdrTp2 or a limit and stop pair. Every missing
// control returns 0 ahead of the send, so no half of the order goes out alone.
int SendIFD(const Ticket& o, IUXControl* panel) {
  Ctl type1(panel, "OdrTp1"), type2(panel, "OdrTp2"), side(panel, "OdrSde1"), oco(panel, "chkOCO"),
      price1(panel, "edtPrc1"), expiry1(panel, "ctlExp"), expiry2(panel, "ctlExp2");
  if (!type1 || !type2 || !side || !oco || !price1 || !expiry1 || !expiry2) return 0;
  const std::string kind1 = type1.Value(), kind2 = type2.Value();
  const std::string side1 = side.Extra();
  // Side "2" is closed by "1", and any other value by "2".
  const std::string side2 = side1 == "2" ? "1" : "2";
  std::string tif1, date1, firstPrice, firstTrigger;
  // The flags record which fields the first leg's type uses; OrNull turns the unused ones into
  // null.
  bool hasTif1 = false, hasPrice1 = false, hasTrigger1 = false;
  if (scrmarket::FirstOf(kind1) == '1') {
    tif1 = "1", hasTif1 = true;
  } else if (scrmarket::FirstOf(kind1) == '2' || scrmarket::FirstOf(kind1) == '3') {
    // One input, edtPrc1, serves both types. For type 2 its text goes out as the price with a null
    // trigger, for type 3 as the trigger with a null price.
    tif1 = expiry1.Extra(), hasTif1 = true;
    if (!ExpiryDate(panel, tif1, "gtdDate", &date1)) return 0;
    (scrmarket::FirstOf(kind1) == '2' ? firstPrice : firstTrigger) = price1.Value();
    (scrmarket::FirstOf(kind1) == '2' ? hasPrice1 : hasTrigger1) = true;
  }
  // Read before the branch because both forms of the closing part use the same expiry control.
  const std::string tif2 = expiry2.Extra();
  std::string date2;
  if (scrorder::Checked(oco.p)) {
    // IFD-OCO: a limit and a stop close the first leg.
    Ctl limit(panel, "edtLmt2"), stop(panel, "edtStp2");
    // The two price inputs are required only in this branch, so a panel without them can still
    // send a plain IFD.
    if (!limit || !stop) return 0;
    if (!ExpiryDate(panel, tif2, "gtdDate2", &date2)) return 0;
    // The limit's text goes out as the price of the second leg and the stop's as the trigger of
    // the third. Both legs take side2, and the type chosen in OdrTp2 plays no part.
    const std::string limitPrice = limit.Value(), stopPrice = stop.Value();
    return scrmarket::DoSendIFDOCO_QWT(
        o.order, "13", o.market.c_str(), o.code.c_str(), o.quantity.c_str(), kind1.c_str(), side1.c_str(), "1",
        OrNull(firstPrice, hasPrice1), OrNull(tif1, hasTif1), nullptr, OrNull(firstTrigger, hasTrigger1), nullptr,
        date1.c_str(), "14", o.market.c_str(), o.code.c_str(), nullptr, "2", side2.c_str(), "2", limitPrice.c_str(),
        tif2.c_str(), nullptr, nullptr, nullptr, date2.c_str(), "15", o.market.c_str(), o.code.c_str(),
        o.quantity.c_str(), "3", side2.c_str(), "2", nullptr, tif2.c_str(), nullptr, stopPrice.c_str(), nullptr,
        nullptr);
  }
  // Looked up only now, since the IFD-OCO form above does not use edtPrc2.
  Ctl price2(panel, "edtPrc2");
  if (!price2) return 0;
  std::string secondPrice, secondTrigger, secondAdjust;
  bool hasPrice2 = false, hasTrigger2 = false, hasAdjust2 = false;
  switch (scrmarket::FirstOf(kind2)) {
    case '2':
      secondPrice = price2.Value(), hasPrice2 = true;
      break;
    case '3':
      secondTrigger = price2.Value(), hasTrigger2 = true;
      break;
    // Type 9 needs two inputs: edtPrc2 becomes the trigger and edtAdj2 the adjustment, while the
    // price stays null. The width control is required for this type alone.
    case '9': {
      Ctl width(panel, "edtAdj2");
      if (!width) return 0;
      secondTrigger = price2.Value(), hasTrigger2 = true;
      secondAdjust = width.Value(), hasAdjust2 = true;
      break;
    }
    default:
      break;
  }
  // The last check before the send: a good-till-date closing leg without its date control stops
  // the whole order, first leg included.
  if (!ExpiryDate(panel, tif2, "gtdDate2", &date2)) return 0;
  return scrmarket::DoSendIFD_QWT(o.order, "4", o.market.c_str(), o.code.c_str(), o.quantity.c_str(), kind1.c_str(),
                                  side1.c_str(), "1", OrNull(firstPrice, hasPrice1), OrNull(tif1, hasTif1), nullptr,
                                  OrNull(firstTrigger, hasTrigger1), nullptr, date1.c_str(), "10", o.market.c_str(),
                                  o.code.c_str(), nullptr, kind2.c_str(), side2.c_str(), "2",
                                  OrNull(secondPrice, hasPrice2), tif2.c_str(), OrNull(secondAdjust, hasAdjust2),
                                  OrNull(secondTrigger, hasTrigger2), nullptr, date2.c_str());
}

// Both legs share side and open/close from the pair. The limit goes out as the price of the type 2
// leg, the stop as the trigger of the type 3 leg.
int SendOCO(const Ticket& o, IUXControl* panel) {
  scrmarket::OCOPair pair;
  if (!scrmarket::ReadOCOPair(panel, &pair)) return 0;
  return scrmarket::DoSendOCO_QWT(o.order, "11", o.market.c_str(), o.code.c_str(), o.quantity.c_str(), "2",
                                  pair.side.c_str(), pair.openClose.c_str(), pair.limit.c_str(), pair.tif.c_str(),
                                  nullptr, nullptr, nullptr, pair.date.c_str(), "12", o.market.c_str(), o.code.c_str(),
                                  nullptr, "3", pair.side.c_str(), pair.openClose.c_str(), nullptr, nullptr, nullptr,
                                  pair.stop.c_str(), nullptr, nullptr);
}

// The screen's order object, market, symbol and quantity for a button in
// one of its panels; false when a control or the object is missing.
bool ScreenOrder(const Screen2110& screen, const char* function, int line, Ticket* o, std::string* units) {
  // Collects only and does not judge the units: callers must pass `units` and the quantity to
  // UnitsGiven before sending. A null screen, the result of a failed climb in Screen2110, ends it
  // here.
  if (!screen.screen) return false;
  for (const char* name : {"cmbMarket", "ctlCde", "edtQty"}) {
    IUXControl* control = screen.Find(name);
    if (!control) return false;
    control->Release();
  }
  // The qualifier matters, as this function has the same name as the one in scrmarket that it
  // calls.
  o->order = scrmarket::ScreenOrder(screen.screen.p, scrmarket::kSourceVMOTC, function, line);
  if (!o->order) return false;
  o->market = screen.ValueOf("cmbMarket");
  o->code = screen.ValueOf("ctlCde");
  *units = screen.ValueOf("edtQty");
  // Zeroed so that a conversion which writes nothing gives an empty quantity, which UnitsGiven
  // refuses.
  char quantity[11] = {};
  ConvUnitsToQty(o->code.c_str(), units->c_str(), quantity, sizeof quantity);
  o->quantity = quantity;
  return true;
}

// Checks in the order controls, units, prices, other fields, then sends. A refusal returns 0; once
// past the checks the result is 1 whether or not an order went out, and only a successful send
// disables buttons.
int QwtOrderButton(IUXControl* sender) {
  const Screen2110 screen(sender);
  zb_ctl::Held<IUXCtlTab> tab;
  if (!screen.screen || !GetControl(screen.screen.p, "tabMain", &tab.p) || !tab) return 0;
  Ticket o{};
  std::string units;
  if (!ScreenOrder(screen, "OnOrder2110_VMOTC", 857, &o, &units)) return 0;
  LONG selected = -1;
  tab->get_Selected(&selected);
  if (!scrmarket::UnitsGiven(sender, units, o.quantity.c_str())) return 0;
  // Indexed by tab number, with an empty slot for the streaming tab 0. The checks below count from
  // the single tab instead, so the IFD tab is 2 here and 1 there.
  static constexpr const char* kPanels[] = {nullptr, "odrSingle", "odrIFD", "odrOCO"};
  int sent = 0;
  if (selected >= 1 && selected <= 3) {
    Ctl panel(screen.screen.p, kPanels[selected]);
    // Prices, widths and times are checked before anything goes out.
    const int index = static_cast<int>(selected) - 1;
    // The first refusal ends the evaluation, so the field check runs only when the prices have
    // passed.
    if (panel && (scrorder::Refused(sender, scrorder::PriceRefusal(panel.p, index, scrorder::ScreenPriceInfo(sender))) ||
                  scrorder::Refused(sender, scrorder::FieldRefusal(panel.p, index))))
      return 0;
    if (panel) sent = (selected == 1 ? SendSingle : selected == 2 ? SendIFD : SendOCO)(o, panel.p);
  }
  // Leaves before anything is disabled, because no reply would enable the buttons again.
  if (!sent) return 1;
  // The streaming buttons wait with the order button for the reply.
  zb_ctl::Held<IUXGateWay> gate;
  // The streaming buttons lie outside the pressed button's panel, so they are reached through the
  // parent control of its gate. If that cannot be found, the order button is still marked below.
  zb_ctl::Held<IUXControl> parent;
  if (sender->GetGateCtrl(&gate.p) == S_OK && gate && gate->GetParentCtrl(&parent.p) == S_OK && parent)
    OnEnableStreamBtns(parent.p, 0, "1");
  scrmarket::MarkSent(o.order, sender);
  return 1;
}

}  // namespace

namespace scrmarket {

// Only the time in force "8" needs a date. Any other value succeeds with an empty date and does
// not look for the control, so a panel may lack it until "8" is chosen. False means "8" without
// its date control, and callers then send nothing.
bool ExpiryDate(IUXControl* panel, const std::string& tif, const char* dateName, std::string* date) {
  date->clear();
  if (tif != "8") return true;
  Ctl control(panel, dateName);
  if (!control) return false;
  // Room for ten characters and the terminator.
  char digits[11] = {};
  GetGTDDate(digits, control.p);
  *date = digits;
  return true;
}

// All seven inputs must exist, even those the chosen type does not use. The type then decides
// which texts become price, trigger and adjustment. On false the leg may be partly filled and must
// not be used.
bool ReadSingleLeg(IUXControl* panel, SingleLeg* leg) {
  Ctl type(panel, "cmbOdrTp"), side(panel, "odrSide"), openClose(panel, "opnClose"), price(panel, "edtPrc"),
      stop(panel, "edtStpPrc"), limit(panel, "edtLmtPrc"), trail(panel, "edtTrsPrc");
  if (!type || !side || !openClose || !price || !stop || !limit || !trail) return false;
  leg->type = type.Value();
  // Only the first character selects the case; the full text in leg->type is what goes out with
  // the order.
  switch (FirstOf(leg->type)) {
    case '1':
      break;
    case '2':
      leg->price = price.Value(), leg->hasPrice = true;
      break;
    case '3':
      leg->trigger = stop.Value(), leg->hasTrigger = true;
      break;
    // Type 4 has both: the stop input is the trigger and the limit input the price.
    case '4':
      leg->trigger = stop.Value(), leg->hasTrigger = true;
      leg->price = limit.Value(), leg->hasPrice = true;
      break;
    // Type 9 takes its trigger from edtPrc, the input that is the price for type 2, and its
    // adjustment from edtTrsPrc.
    case '9':
      leg->adjust = trail.Value(), leg->hasAdjust = true;
      leg->trigger = price.Value(), leg->hasTrigger = true;
      break;
    // An empty or unlisted type refuses the leg, so it cannot go out without its prices.
    default:
      return false;
  }
  leg->side = side.Extra();
  leg->openClose = openClose.Extra();
  // A market order keeps this "1" and returns before the expiry control is looked up; the other
  // types overwrite it.
  leg->tif = "1";
  leg->market = FirstOf(leg->type) == '1';
  if (leg->market) return true;
  Ctl expiry(panel, "ctlExp");
  if (!expiry) return false;
  leg->tif = expiry.Extra();
  return ExpiryDate(panel, leg->tif, "gtdDate", &leg->date);
}

// One expiry control and one date serve both orders of the pair. As with ReadSingleLeg, a false
// result can leave the pair partly filled.
bool ReadOCOPair(IUXControl* panel, OCOPair* pair) {
  Ctl side(panel, "odrSide"), openClose(panel, "opnClose"), limit(panel, "edtPrcLmt"), stop(panel, "edtPrcStp"),
      expiry(panel, "ctlExp");
  if (!side || !openClose || !limit || !stop || !expiry) return false;
  pair->side = side.Extra();
  pair->openClose = openClose.Extra();
  pair->limit = limit.Value();
  pair->stop = stop.Value();
  pair->tif = expiry.Extra();
  return ExpiryDate(panel, pair->tif, "gtdDate", &pair->date);
}

// The outputs are written only once every check has passed, so on false the caller's variables are
// unchanged. A null sender ends in ScreenOrder, before UnitsGiven could use it for a message.
bool StreamOrder(IUXControl* sender, const char* function, int line, IZBFXOrder** order, std::string* market,
                 std::string* code, std::string* quantity) {
  const Screen2110 screen(sender);
  Ticket o{};
  std::string units;
  // The leading colons pick the function of this file; without them the one in scrmarket would be
  // found.
  if (!::ScreenOrder(screen, function, line, &o, &units)) return false;
  if (!UnitsGiven(sender, units, o.quantity.c_str())) return false;
  *order = o.order, *market = o.market, *code = o.code, *quantity = o.quantity;
  return true;
}

}  // namespace scrmarket

extern "C" {

// No test of the sender is needed here: the Screen2110 constructor turns a null one into a null
// screen, and the handler returns 0.
SCRMARKET_EXPORT int OnOrder2110_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2110_VMOTC", [&] { return QwtOrderButton(sender); });
}

}  // extern "C"
