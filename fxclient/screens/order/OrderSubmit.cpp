// The new order screen's order button and streaming buttons: the order's
// attributes read from the tab's controls and handed to the order object
// as the check request of a two-phase order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

// A text of a control, or absent.
struct Arg {
  std::string text;
  bool present = false;
  Arg() = default;
  Arg(const char* t) : text(t ? t : ""), present(t != nullptr) {}
  Arg(std::string t) : text(std::move(t)), present(true) {}
  char* get() { return present ? text.data() : nullptr; }
};


using scrorder::AsControl;
using scrorder::Checked;
using scrorder::Ctl;

int Send(IZBFXOrder* order, Arg (&a)[14]) {
  return SendNormalOrder(order, a[0].get(), a[1].get(), a[2].get(), a[3].get(), a[4].get(), a[5].get(), a[6].get(),
                         a[7].get(), a[8].get(), a[9].get(), a[10].get(), a[11].get(), a[12].get(), a[13].get());
}

// The order object of the host control, or null.
IZBFXOrder* OrderOf(IUXControl* host) {
  void* data = nullptr;
  host->get_UsrData(&data);
  return static_cast<IZBFXOrder*>(data);
}

constexpr char kSource[] = "ZSX2110";

// The message cell emptied at the next order: a refusal it shows is of the
// order before.
void ClearMessage(IUXControl* screen) {
  Ctl cell(screen, "cell_MSG");
  if (cell) scrorder::SetText(cell.p, &IUXControl::put_Value, "");
}

}  // namespace

SCRORDER_EXPORT int SendNormalOrder(IZBFXOrder* order, ZBX_LEG()) {
  if (!order) return 0;
  return order->SendNormalOrder(orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose, price,
                                timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice) == S_OK
             ? 1
             : 0;
}

namespace {

// The fields of a single order from the tab's controls, a[0] to a[6]
// given; false when a control the order type needs is missing or the type
// is unknown. A settlement sends its fill-and-kill and fill-or-kill market
// orders as type "0" and takes an expiry date only for time in force "3".
bool SingleFields(IUXControl* tab, Arg (&a)[14], bool settle) {
  const char kind = a[4].text.empty() ? '\0' : a[4].text[0];
  auto expiry = [&]() -> bool {
    Ctl tif(tab, "expTp");
    if (!tif) return false;
    a[8] = tif.Extra();
    if (a[8].text == "3" || (!settle && a[8].text == "8")) {
      Ctl date(tab, "cmbExp");
      if (!date) return false;
      a[9] = date.Value();
    }
    return true;
  };
  auto value = [&](int index, const char* name) -> bool {
    Ctl control(tab, name);
    if (!control) return false;
    a[index] = control.Value();
    return true;
  };
  switch (kind) {
    case '1':
      a[8] = Arg("1");
      return true;
    case '2':
    case '3':
      return value(7, "edtPrc") && expiry();
    case '4':
      return value(7, "edtLmtPrc") && value(13, "edtStpPrc") && expiry();
    case '5':
    case '8':
      return expiry();
    case '6':
      a[8] = Arg("1");
      return value(7, "edtPrc");
    case '7':
      a[8] = Arg("1");
      return value(7, "edtPrc") && value(10, "expTime") && value(11, "expMin");
    case '9':
      return value(7, "edtPrc") && value(12, "edtTrsPrc") && expiry();
    case 'A':
    case 'O':
      a[4] = Arg(settle ? "0" : "1");
      a[8] = Arg(kind == 'A' ? "4" : "5");
      return true;
    default:
      return false;
  }
}

// The two legs' prices of an OCO order from the tab's controls.
bool OcoFields(IUXControl* tab, Arg (&a)[14]) {
  Ctl side(tab, "odrSide"), openClose(tab, "opnClose"), tif(tab, "ExpTp"), limit(tab, "edtPrcLmt"),
      stop(tab, "edtPrcStp");
  if (!side || !openClose || !tif || !limit || !stop) return false;
  a[4] = Arg("2");
  a[5] = side.Extra();
  a[6] = openClose.Extra();
  a[7] = limit.Value();
  a[8] = tif.Extra();
  a[13] = stop.Value();
  if (a[8].text == "3") {
    Ctl date(tab, "cmbExp");
    if (!date) return false;
    a[9] = date.Value();
  }
  return true;
}

// The tab behind a gate, released when the scope ends.
struct Tab {
  IUXControl* p;
  explicit Tab(IUXGateWay* gate) : p(AsControl(gate)) {}
  Tab(const Tab&) = delete;
  Tab& operator=(const Tab&) = delete;
  ~Tab() {
    if (p) p->Release();
  }
};

int SendSettle(IZBFXOrder* order, Arg (&a)[14], const char* count, const char* ids) {
  Arg n(count), list(ids);
  return SendSettleOrder(order, a[0].get(), a[1].get(), a[2].get(), a[3].get(), a[4].get(), a[5].get(), a[6].get(),
                         a[7].get(), a[8].get(), a[9].get(), a[10].get(), a[11].get(), a[12].get(), a[13].get(),
                         n.get(), list.get());
}

}  // namespace

namespace {

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

// A price as the user typed it: digits with at most one decimal point,
// above 0, no more decimals than the pair has and on its price unit (a
// unit other than 1 halves the last decimal: it ends in 0 or 5).
bool SoundPrice(const std::string& typed, const _ST_PRC_INFO* info, double* value) {
  const std::string text = Trimmed(typed);
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string places = point == std::string::npos ? std::string() : text.substr(point + 1);
  auto digits = [](const std::string& part) { return part.find_first_not_of("0123456789") == std::string::npos; };
  if (whole.empty() || !digits(whole) || !digits(places) || (point != std::string::npos && places.empty())) return false;
  *value = std::strtod(text.c_str(), nullptr);
  if (*value <= 0) return false;
  if (!info || info->nAsk <= 0 || info->nBid <= 0) return true;  // no rate yet: the pair's form is not known
  // The record is packed: its fields are read by value, never bound to a
  // reference (std::max takes one).
  const int decimals = info->nDecimals, unit = info->nPrcUnit;
  if (places.size() > static_cast<size_t>(std::max(0, decimals))) return false;
  if (unit != 1 && unit > 0 && places.size() == static_cast<size_t>(decimals) &&
      !places.empty() && places.back() != '0' && places.back() != '5')
    return false;
  return true;
}

// A number typed into a plain edit: digits with at most one decimal point
// between digits (with `whole`, none), at least `least` ("1.5x", "x1",
// "1." and "" are none).
bool PlainNumber(const std::string& typed, bool whole, double least) {
  const std::string text = Trimmed(typed);
  const size_t point = text.find('.');
  if (whole && point != std::string::npos) return false;
  const std::string before = text.substr(0, point);
  const std::string after = point == std::string::npos ? std::string() : text.substr(point + 1);
  auto digits = [](const std::string& part) { return part.find_first_not_of("0123456789") == std::string::npos; };
  if (before.empty() || !digits(before) || !digits(after) || (point != std::string::npos && after.empty())) return false;
  return text.size() <= 15 && std::strtod(text.c_str(), nullptr) >= least;
}

// An hour of the day (0 to 23) or a minute (0 to 59): one or two digits.
bool ClockField(const std::string& typed, int most) {
  const std::string text = Trimmed(typed);
  return !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos &&
         std::atoi(text.c_str()) <= most;
}

double Scaled(int64_t units, const _ST_PRC_INFO& info) {
  double f = 1;
  for (int i = 0; i < info.nDecimals; ++i) f *= 10;
  return static_cast<double>(units) / f;
}

}  // namespace

namespace scrorder {

SCRORDER_EXPORT bool WholeUnits(const std::string& typed) {
  const std::string text = Trimmed(typed);
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::atol(text.c_str()) > 0;
}

constexpr const char* kBadWidth = "ERR_1074";
constexpr const char* kBadTime = "ERR_1075";
constexpr const char* kBadSlippage = "ERR_1076";
constexpr const char* kBadDistance = "ERR_1077";

SCRORDER_EXPORT std::string PriceRefusal(IUXControl* tab, int index, const _ST_PRC_INFO* info) {
  if (!tab) return {};
  constexpr const char* kBadPrice = "ERR_1071";
  // The named price edit's value; false when it is no sound price.
  auto price = [&](const char* name, double* value) {
    Ctl edit(tab, name);
    return !edit || SoundPrice(edit.Value(), info, value);
  };
  const bool rated = info && info->nAsk > 0 && info->nBid > 0;
  // A pair on the two sides of `base`: a closing or OCO limit lies on the
  // better side of it for `side`, its stop on the worse.
  auto pairSound = [](bool buy, double base, double limit, double stop) {
    return buy ? limit < base && stop > base : limit > base && stop < base;
  };
  double first = 0, second = 0;
  if (index == 0) {
    Ctl type(tab, "cmbOdrTp");
    const std::string t = type ? type.Value() : std::string();
    const char kind = t.empty() ? '\0' : t[0];
    if (kind == '4') return price("edtLmtPrc", &first) && price("edtStpPrc", &second) ? "" : kBadPrice;
    if (std::strchr("23679", kind) && kind) return price("edtPrc", &first) ? "" : kBadPrice;
    return {};
  }
  if (index == 2) {
    if (!price("edtPrcLmt", &first) || !price("edtPrcStp", &second)) return kBadPrice;
    Ctl side(tab, "odrSide");
    const bool buy = side && side.Extra() == "1";
    if (rated && !pairSound(buy, Scaled(buy ? info->nAsk : info->nBid, *info), first, second)) return "ERR_1072";
    return {};
  }
  if (index != 1) return {};
  Ctl type1(tab, "OdrTp1"), type2(tab, "OdrTp2"), side1(tab, "OdrSde1"), ocoBox(tab, "chkOCO");
  if (!type1 || !type2 || !side1 || !ocoBox) return {};
  const std::string t1 = type1.Value();
  const bool buy = side1.Extra() == "1";
  double base = 0;
  if (!t1.empty() && (t1[0] == '2' || t1[0] == '3')) {
    if (!price("edtPrc1", &base)) return kBadPrice;
  } else if (rated) {
    base = Scaled(buy ? info->nAsk : info->nBid, *info);
  }
  // The closing leg trades the other way: its limit is better than the
  // first leg's price for the closing side.
  if (Checked(ocoBox.p)) {
    if (!price("edtLmt2", &first) || !price("edtStp2", &second)) return kBadPrice;
    if (base > 0 && !pairSound(!buy, base, first, second)) return "ERR_1073";
    return {};
  }
  const std::string t2 = type2.Value();
  const char k2 = t2.empty() ? '\0' : t2[0];
  if (k2 != '2' && k2 != '3' && k2 != '9') return {};
  if (!price("edtPrc2", &first)) return kBadPrice;
  if (base > 0 && k2 == '2' && !(buy ? first > base : first < base)) return "ERR_1073";
  if (base > 0 && k2 == '3' && !(buy ? first < base : first > base)) return "ERR_1073";
  return {};
}

SCRORDER_EXPORT std::string FieldRefusal(IUXControl* tab, int index) {
  if (!tab || (index != 0 && index != 1)) return {};
  // A trail width of the named edit, a positive number.
  auto width = [&](std::initializer_list<const char*> names) -> std::string {
    for (const char* name : names) {
      Ctl edit(tab, name);
      if (edit) return PlainNumber(edit.Value(), false, 1e-9) ? "" : kBadWidth;
    }
    return {};
  };
  if (index == 0) {
    Ctl type(tab, "cmbOdrTp");
    const std::string t = type ? type.Value() : std::string();
    if (t.empty()) return {};
    if (t[0] == '9') return width({"edtTrsPrc"});
    if (t[0] == '7') {
      Ctl hour(tab, "expTime"), minute(tab, "expMin");
      if ((hour && !ClockField(hour.Value(), 23)) || (minute && !ClockField(minute.Value(), 59))) return kBadTime;
    }
    return {};
  }
  Ctl type2(tab, "OdrTp2"), ocoBox(tab, "chkOCO");
  if (!type2 || (ocoBox && Checked(ocoBox.p))) return {};
  const std::string t2 = type2.Value();
  return !t2.empty() && t2[0] == '9' ? width({"edtTrs2", "edtAdj2"}) : std::string();
}

SCRORDER_EXPORT std::string StreamRefusal(IUXControl* panel) {
  if (!panel) return {};
  Ctl slippage(panel, "edtSlippage");
  // No slippage leaves it to the server; a given one is a number of pips.
  if (slippage && !Trimmed(slippage.Value()).empty() && !PlainNumber(slippage.Value(), false, 0)) return kBadSlippage;
  Ctl ifd(panel, "chkIFD");
  if (!ifd || !Checked(ifd.p)) return {};
  // The closing orders' distances are whole pips from the shown rate.
  auto distance = [&](const char* name) {
    Ctl edit(panel, name);
    return !edit || PlainNumber(edit.Value(), true, 1);
  };
  Ctl oco(panel, "chkOCO"), type(panel, "OdrTp");
  if (oco && Checked(oco.p)) return distance("edtLmt") && distance("edtStp") ? "" : kBadDistance;
  const std::string t = type ? type.Value() : std::string();
  const char kind = t.empty() ? '\0' : t[0];
  if (kind == '2') return distance("edtLmt") ? "" : kBadDistance;
  if (kind != '3' && kind != '9') return {};
  if (!distance("edtStp")) return kBadDistance;
  Ctl width(panel, "edtAdj");
  return kind == '9' && width && !PlainNumber(width.Value(), false, 1e-9) ? kBadWidth : "";
}

SCRORDER_EXPORT bool Refused(IUXControl* button, const std::string& key) {
  if (key.empty()) return false;
  static constexpr char kError[] = "\x83G\x83\x89\x81[";
  MsgBox(button, static_cast<const char*>(GetString(key.c_str())), kError, 16);
  return true;
}

SCRORDER_EXPORT bool OrderInputSound(IUXControl* button, const std::string& quantity, IUXControl* tab, int index,
                                     const _ST_PRC_INFO* info) {
  if (Refused(button, WholeUnits(quantity) ? "" : "ERR_1011")) return false;
  return !Refused(button, PriceRefusal(tab, index, info)) && !Refused(button, FieldRefusal(tab, index));
}

SCRORDER_EXPORT bool SettleInputSound(IUXControl* button, IUXControl* panel, bool oco, const _ST_PRC_INFO* info) {
  const int index = oco ? 2 : 0;
  return !Refused(button, PriceRefusal(panel, index, info)) && !Refused(button, FieldRefusal(panel, index));
}

}  // namespace scrorder

SCRORDER_EXPORT int OrderSingle(IZBFXOrder* order, IUXGateWay* gate, const char* market, const char* symbol,
                                const char* quantity) {
  Tab tab(gate);
  if (!tab.p) return 0;
  Ctl type(tab.p, "cmbOdrTp"), side(tab.p, "odrSide"), openClose(tab.p, "opnClose");
  if (!type || !side || !openClose) return 0;
  Arg a[14] = {"1", market, symbol, quantity, type.Value(), side.Extra(), openClose.Extra(), {}, {}, {}, {}, {}, {}, {}};
  if (!SingleFields(tab.p, a, false)) return 0;
  return Send(order, a);
}

SCRORDER_EXPORT int SendSettleOrder(IZBFXOrder* order, ZBX_LEG(), char* sizepositionIds, char* data) {
  if (!order) return 0;
  return order->SendSettleOrder(orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose, price,
                                timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice,
                                sizepositionIds, data) == S_OK
             ? 1
             : 0;
}

SCRORDER_EXPORT int SingleSettleOrder(IZBFXOrder* order, IUXGateWay* gate, const char* market, const char* symbol,
                                      const char* quantity, const char* count, const char* ids) {
  Tab tab(gate);
  if (!tab.p) return 0;
  Ctl type(tab.p, "cmbOdrTp"), side(tab.p, "odrSide"), openClose(tab.p, "opnClose");
  if (!type || !side || !openClose) return 0;
  Arg a[14] = {"1", market, symbol, quantity, type.Value(), side.Extra(), openClose.Extra(), {}, {}, {}, {}, {}, {}, {}};
  if (!SingleFields(tab.p, a, true)) return 0;
  // The order was passed on; a refusal of the order object is told by its own notice.
  SendSettle(order, a, count, ids);
  return 1;
}

SCRORDER_EXPORT int OCOSettleOrder(IZBFXOrder* order, IUXGateWay* gate, const char* market, const char* symbol,
                                   const char* quantity, const char* count, const char* ids) {
  Tab tab(gate);
  if (!tab.p) return 0;
  Arg a[14] = {"11", market, symbol, quantity, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  if (!OcoFields(tab.p, a)) return 0;
  return SendSettle(order, a, count, ids);
}

SCRORDER_EXPORT int OrderStream(IZBFXOrder* order, IUXGateWay* gate, const char* market, const char* symbol,
                                const char* quantity, const char* side, const char* price) {
  IUXControl* tab = AsControl(gate);
  if (!tab) return 0;
  Ctl openClose(tab, "opnClose");
  tab->Release();
  if (!openClose) return 0;
  Arg a[14] = {"2", market, symbol, quantity, "2", side, openClose.Extra(), price, "7", {}, {}, {}, {}, {}};
  return Send(order, a);
}

SCRORDER_EXPORT int OrderOCO(IZBFXOrder* order, IUXGateWay* gate, const char* market, const char* symbol,
                             const char* quantity) {
  Tab tab(gate);
  if (!tab.p) return 0;
  Arg a[14] = {"11", market, symbol, quantity, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  if (!OcoFields(tab.p, a)) return 0;
  return Send(order, a);
}

SCRORDER_EXPORT int OrderIFD(IZBFXOrder* order, IUXGateWay* gate, const char* market, const char* symbol,
                             const char* quantity) {
  IUXControl* tab = AsControl(gate);
  if (!tab || !order) {
    if (tab) tab->Release();
    return 0;
  }
  struct Release {
    IUXControl* p;
    ~Release() { p->Release(); }
  } hold{tab};
  Ctl type1(tab, "OdrTp1"), type2(tab, "OdrTp2"), side1(tab, "OdrSde1"), ocoBox(tab, "chkOCO");
  if (!type1 || !type2 || !side1 || !ocoBox) return 0;
  const bool oco = Checked(ocoBox.p);
  const std::string t1 = type1.Value();
  const std::string s1 = side1.Extra();
  const char k1 = t1.empty() ? '\0' : t1[0];
  Arg first[14] = {oco ? "13" : "4", market, symbol, quantity, t1, s1, "1", {}, {}, {}, {}, {}, {}, {}};
  if (k1 == '1') {
    first[8] = Arg("1");
  } else if (k1 == '2' || k1 == '3') {
    Ctl tif(tab, "expTp"), price(tab, "edtPrc1");
    if (!tif || !price) return 0;
    first[7] = price.Value();
    first[8] = tif.Extra();
    if (first[8].text == "3") {
      Ctl date(tab, "cmbExp");
      if (!date) return 0;
      first[9] = date.Value();
    }
  }
  const std::string t2 = oco ? std::string("2") : type2.Value();
  const char k2 = t2.empty() ? '\0' : t2[0];
  Arg second[14] = {first[0].text, market, symbol, quantity, t2, s1 == "2" ? "1" : "2", "2", {}, {}, first[9],
                    {}, {}, {}, {}};
  if (oco) {
    Ctl limit(tab, "edtLmt2"), stop(tab, "edtStp2");
    if (!limit || !stop) return 0;
    second[7] = limit.Value();
    second[13] = stop.Value();
  } else if (k2 == '2' || k2 == '3' || k2 == '9') {
    Ctl price(tab, "edtPrc2");
    if (!price) return 0;
    second[7] = price.Value();
    if (k2 == '9') {
      Ctl trail(tab, "edtTrs2");
      if (!trail) return 0;
      second[12] = trail.Value();
    }
  }
  Ctl tif2(tab, "expTp2");
  if (!tif2) return 0;
  second[8] = tif2.Extra();
  return order->SendIFOOrder(first[0].get(), first[1].get(), first[2].get(), first[3].get(), first[4].get(),
                             first[5].get(), first[6].get(), first[7].get(), first[8].get(), first[9].get(), nullptr,
                             nullptr, nullptr, nullptr, second[0].get(), second[1].get(), second[2].get(),
                             second[3].get(), second[4].get(), second[5].get(), second[6].get(), second[7].get(),
                             second[8].get(), second[9].get(), nullptr, nullptr, second[12].get(),
                             second[13].get()) == S_OK
             ? 1
             : 0;
}

SCRORDER_EXPORT int OnOrder2110(IUXControl* button) {
  if (!button) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  zb_ctl::Held<IUXGateWay> main;
  if (button->GetGateCtrl(&gate) != S_OK || !gate || gate->GetParentGate(&main) != S_OK || !main) return 0;
  Ctl tabs(main.p, "tabMain"), market(main.p, "cmbMarket"), symbol(main.p, "ctlCde"), quantity(main.p, "edtQty"),
      host(main.p, "ZBFXOrder");
  if (!tabs || !market || !symbol || !quantity || !host) return 0;
  IZBFXOrder* order = OrderOf(host.p);
  if (!order) {
    WriteLog(3, kSource, "OnOrder2110", 638, "not found IZBFXOrder.");
    return 0;
  }
  const std::string marketCode = market.Value();
  const std::string symbolCode = symbol.Value();
  const std::string qty = quantity.Value();
  LONG selected = -1;
  zb_ctl::Held<IUXCtlTab> tab;
  if (tabs.p->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) == S_OK && tab) tab->get_Selected(&selected);
  ClearMessage(main.p);
  static constexpr const char* kGates[] = {"odrSingle", "odrIFD", "odrOCO"};
  zb_ctl::Held<IUXGateWay> orderGate;
  if (selected >= 0 && selected < 3) GetControl(main.p, kGates[selected], &orderGate);
  if (!scrorder::OrderInputSound(button, qty, orderGate.p, static_cast<int>(selected), scrorder::ScreenPriceInfo(button)))
    return 0;
  int sent = 0;
  if (selected >= 0 && selected < 3) {
    if (orderGate) {
      using Routine = int (*)(IZBFXOrder*, IUXGateWay*, const char*, const char*, const char*);
      static constexpr Routine kRoutines[] = {OrderSingle, OrderIFD, OrderOCO};
      sent = kRoutines[selected](order, orderGate.p, marketCode.c_str(), symbolCode.c_str(), qty.c_str());
    }
  }
  // Nothing went out: no reply will bring the button back, so it stays usable.
  if (!sent) return 1;
  button->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(button);
  return 1;
}

SCRORDER_EXPORT int OnStreamOdr(IUXControl* button) {
  if (!button) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  zb_ctl::Held<IUXGateWay> main;
  if (button->GetGateCtrl(&gate) != S_OK || !gate || gate->GetParentGate(&main) != S_OK || !main) return 0;
  Ctl market(main.p, "cmbMarket"), symbol(main.p, "ctlCde"), quantity(main.p, "edtQty"), host(main.p, "ZBFXOrder");
  if (!market || !symbol || !quantity || !host) return 0;
  IZBFXOrder* order = OrderOf(host.p);
  if (!order) {
    WriteLog(3, kSource, "OnStreamOdr", 601, "not found IZBFXOrder.");
    return 0;
  }
  const std::string qty = quantity.Value();
  ClearMessage(main.p);
  if (!scrorder::OrderInputSound(button, qty, nullptr, -1, nullptr)) return 0;
  BSTR side = nullptr;
  BSTR price = nullptr;
  button->get_Param(&side);
  button->get_Text(&price);
  const std::string sideCode = SjisFromBSTR(side);
  const std::string priceText = SjisFromBSTR(price);
  SysFreeString(side);
  SysFreeString(price);
  const int sent = OrderStream(order, gate.p, market.Value().c_str(), symbol.Value().c_str(), qty.c_str(),
                               sideCode.c_str(), priceText.c_str());
  if (!sent) return 0;
  OnStreamBtnEnable(button, 0);
  order->SetOrderBtn(button);
  return 0;
}
