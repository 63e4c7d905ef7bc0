// The VMOTC amend screen 2111: filled from the list's "SETTING" message
// with the order's method folded to the layout it shares (IFD, OCO,
// IFD-OCO), the expiry radios and good-till dates per leg, the market
// switch, and the amendment of up to three legs; the cancel screen 2112's
// rows with the symbols' names and its one cancellation of every row.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>

#include "AmendParts.h"
#include "ListParts.h"
#include "MarketTexts.h"
#include "ReplyParts.h"
#include "scrmarket/MarketReplies.h"
#include "scrmarket/OrderLists.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::AmendCodes;
using scrmarket::Part;
using scrorder::Ctl;
using Text = std::optional<std::string>;

constexpr size_t kCancelRecord = 368;

// IFD-OCO (13 to 15) lays out as 5 with its third leg's status in the
// second table, OCO (11, and 12 which is sent as the OCO pair) as 3, IFD
// (10) as 4.
void FoldMethod(AmendCodes& c) {
  const int method = _ATOI(c.method.c_str());
  if (method >= 13 && method <= 15) {
    c.method = "5";
    c.stat2 = c.stat3;
  } else if (method == 11 || method == 12) {
    c.method = "3";
  } else if (method == 10) {
    c.method = "4";
  }
}

bool AnyOf(char c, const char* set) { return c && std::strchr(set, c); }

int FillVMOTC(IUXControl* sender, const ExportMsg* msg) {
  Part<IUXCtlTable> main(sender, "tblMain"), left(sender, "tblLeft"), right(sender, "tblRight");
  if (!main || !left || !right) return 1;
  Ctl mk(sender, "ctlMK"), code(sender, "ctlCde"), unit(sender, "ctlQty"), methodCell(sender, "cellMT"),
      codeCell(sender, "cellCde"), qty(sender, "edtQty"), market(sender, "chkMarket");
  if (!mk || !code || !unit || !methodCell || !codeCell || !qty || !market) return 1;
  if (!msg) return 0;
  AmendCodes c;
  if (msg->key == "SETTING") {
    c = AmendCodes::FromSetting(msg->value, {0, 1, 2, 3, 4, 6, 7, 5, 8, 9});
    FoldMethod(c);
    SetAmdTableByOrdType_QWT(c.type.c_str(), c.stat2.c_str(), left.p(), 0, right.p(), market.p, c.mk.c_str(),
                             c.method.c_str(), c.oct.c_str(), c.type2.c_str(), c.expire.c_str(), c.expire2.c_str());
    const char m = c.M(), t = c.T(), o = c.O();
    if (AnyOf(m, "4578") && o == '2') {
      PutTblCellValue(ORD_FREE, left.p(), 0, 0, kSecondSettleLabel);
      PutTblCellValue(ORD_FREE, left.p(), 2, 0, kOrderTypeLabel);
    }
    const bool priced = AnyOf(t, "239");
    if (m == '1' && AnyOf(t, "2349")) {
      scrmarket::Show(market.p, true);
      if (t == '4' && c.S() == '3') {
        // A stop-limit whose stop has triggered keeps its stop.
        Ctl stop(sender, "edtStop1");
        if (stop) {
          stop->EnableControl(VARIANT_FALSE);
          scrorder::SetText(stop.p, &IUXControl::put_ExtraData, "43");
        }
      }
    } else if (AnyOf(m, "378")) {
      scrmarket::Show(market.p, true);
    } else if (m == '4' || m == '5') {
      if (o == '2') {
        if (m == '5' || priced) scrmarket::Show(market.p, true);
      } else if (priced) {
        scrmarket::MoveMarketBox(market.p);
        scrmarket::Show(market.p, true);
      }
    }
  }
  scrmarket::ApplyAmendPairs(sender, *msg, c, left.p(), right.p(), true);
  return 0;
}

// The radios of a leg's expiry: day, good till cancelled, good till date.
int ExpireType(int leg, IUXCtlTable* table, const char* code) {
  if (!table) return 0;
  const std::string suffix = leg == 1 ? "" : std::to_string(leg);
  const std::string names[3] = {"rbDay" + suffix, "rbGTC" + suffix, "rbGTD" + suffix};
  zb_ctl::Held<IUXControl> radios[3];
  for (int i = 0; i < 3; ++i)
    if (!GetControl(table, names[i].c_str(), &radios[i].p) || !radios[i]) return 0;
  const std::string given = code ? code : "";
  const int chosen = given == "1" ? 0 : given == "3" ? 1 : given == "8" ? 2 : -1;
  if (chosen < 0) return 1;
  scrorder::SetChecked(radios[chosen].p);
  OnClickGTD_AMD(radios[chosen].p);
  return 1;
}

int GTDDate(IUXCtlTable* table, const char* name, const char* date) {
  if (!table || !name || !date || !*date) return 0;
  Ctl control(table, name);
  if (!control) return 0;
  std::string digits(date);
  digits.resize(std::max<size_t>(digits.size(), 8), '\0');
  char shown[16] = {};
  std::snprintf(shown, sizeof shown, "%.4s/%.2s/%.2s", digits.c_str(), digits.c_str() + 4, digits.c_str() + 6);
  scrorder::SetText(control.p, &IUXControl::put_Value, shown);
  Ctl inner(control.p, "cell_date");
  if (inner) scrorder::SetText(inner.p, &IUXControl::put_Value, shown);
  return 1;
}

int RadioClick(IUXControl* radio) {
  const std::string shows = scrorder::TextOf(radio, &IUXControl::get_Param);
  const std::string tableName = scrorder::TextOf(radio, &IUXControl::get_ExtraData);
  Ctl date(radio, shows.c_str());
  Part<IUXCtlTable> table(radio, tableName.c_str());
  if (!date || !table) return 0;
  const std::string code = scrorder::TextOf(radio, &IUXControl::get_Value);
  const bool gtd = code == "8";
  scrmarket::Show(date.p, gtd);
  LONG rows = 0;
  table.p()->get_Rows(&rows);
  if (rows > 0) table.p()->RowHide(rows - 1, gtd ? VARIANT_FALSE : VARIANT_TRUE);
  // The leg's expiry code goes with the send: the second leg's radios sit
  // in the right table.
  scrmarket::PutNamedExtra(radio, tableName == "tblRight" ? "ctlExp2" : "ctlExp", code);
  return 1;
}

int MarketSwitchVMOTC(IUXControl* sender) {
  const bool on = scrorder::Checked(sender);
  for (const char* name :
       {"edtPrice1", "edtStop1", "edtAdjustment1", "edtLimit1", "edtSpecified1", "edtReverse1", "ctlExp", "ctlGTD"}) {
    Ctl edit(sender, name);
    if (!edit) continue;
    if (!on && std::strcmp(name, "edtStop1") == 0 && edit.Extra() == "43") continue;
    edit->EnableControl(on ? VARIANT_FALSE : VARIANT_TRUE);
  }
  return 0;
}

// A leg of the three-leg amendment: method, market, symbol, quantity,
// type, side, open/close, order number, price, adjustment, status,
// trigger, expiry kind, expiry date (the expiry time is never given).
struct AmendLeg {
  Text f[14];
  char* at(int i) { return f[i] ? f[i]->data() : nullptr; }
};
enum { kMethod, kMarket, kCode, kQty, kType, kSide, kOC, kNum, kPrice, kAdj, kStat, kTrigger, kExp, kDate };

int DoSendAmd_QWT(IZBFXOrder* order, AmendLeg& a, AmendLeg& b, AmendLeg& c) {
  return order->SendAmd_QWT(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7), a.at(8), a.at(9),
                            a.at(10), a.at(11), a.at(12), a.at(13), nullptr, b.at(0), b.at(1), b.at(2), b.at(3),
                            b.at(4), b.at(5), b.at(6), b.at(7), b.at(8), b.at(9), b.at(10), b.at(11), b.at(12),
                            b.at(13), nullptr, c.at(0), nullptr, nullptr, c.at(3), c.at(4), c.at(5), c.at(6), c.at(7),
                            nullptr, nullptr, c.at(10), c.at(11), nullptr, nullptr, nullptr) == S_OK
             ? 1
             : 0;
}

bool Cancelled(const Text& status) { return !status || status->empty() || (*status)[0] == '8'; }

int OrderVMOTC(IUXControl* sender) {
  Part<IUXCtlTable> main(sender, "tblMain"), left(sender, "tblLeft"), right(sender, "tblRight");
  Ctl box(sender, "chkMarket");
  IZBFXOrder* order = scrmarket::ScreenOrder(sender, scrmarket::kSourceVMOTC, "OnOrder2111_VMOTC", __LINE__);
  if (!order || !main || !left || !right || !box) return 0;
  auto value = [&](const char* name) -> Text {
    Ctl c(sender, name);
    if (!c) return std::nullopt;
    return c.Value();
  };
  Ctl exp1(sender, "ctlExp"), exp2(sender, "ctlExp2");
  if (!exp1 || !exp2) return 0;
  Text e1 = exp1.Extra(), e2 = exp2.Extra(), d1, d2;
  for (auto [exp, date, name] : {std::tuple{&e1, &d1, "gtdDate"}, std::tuple{&e2, &d2, "gtdDate2"}}) {
    if (**exp != "8") continue;
    Ctl control(sender, name);
    if (!control) return 0;
    char digits[11] = {};
    GetGTDDate(digits, control.p);
    *date = std::string(digits);
  }
  Text methodText = value("ctlMethod"), method2 = value("ctlMethod2"), method3 = value("ctlMethod3");
  Text mk = value("ctlMK"), units = value("edtQty"), name = value("cellCde");
  Text type1 = value("ctlType1"), stat1 = value("ctlStat1"), oct1 = value("ctlOCT1"), num1 = value("ctlNum1"),
       bs1 = value("ctlBS1");
  Text type2, stat2, oct2, num2, bs2, type3, stat3, oct3, num3, bs3;
  const int method = methodText ? _ATOI(methodText->c_str()) : 0;
  const bool market = scrorder::Checked(box.p);
  // Limit side, stop side and adjustment of each leg.
  Text lim1, stop1, adj1, lim2, stop2, adj2;
  auto byType = [&](int type, const char* leg, Text* lim, Text* stop, Text* adj) {
    const std::string n(leg);
    if (type == 2) *lim = value(("edtPrice" + n).c_str());
    else if (type == 3) *stop = value(("edtPrice" + n).c_str());
    else if (type == 4) *lim = value(("edtLimit" + n).c_str()), *stop = value(("edtStop" + n).c_str());
    else if (type == 9) *stop = value(("edtPrice" + n).c_str()), *adj = value(("edtAdjustment" + n).c_str());
  };
  auto ocoPair = [&](const char* leg, Text* lim, Text* stop) {
    const std::string n(leg);
    *lim = value(("edtSpecified" + n).c_str());
    *stop = value(("edtReverse" + n).c_str());
  };
  auto marketMode = [&] {
    type1 = "1";
    e1 = "1";
    lim1.reset();
  };
  auto number = [](const Text& t) { return t ? _ATOI(t->c_str()) : 0; };
  const bool ifdoco = method == 5 || (method >= 13 && method <= 15);
  const bool settling = oct1 && *oct1 == "2";
  if (method == 1 || method == 7) {
    if (market) marketMode();
    else byType(number(type1), "1", &lim1, &stop1, &adj1);
  } else if (method == 3 || method == 8 || method == 11 || method == 12) {
    type2 = value("ctlType2"), num2 = value("ctlNum2");
    if (market) marketMode();
    else ocoPair("1", &lim1, &stop1);
  } else if (method == 4 || method == 10 || ifdoco) {
    type2 = value("ctlType2"), stat2 = value("ctlStat2"), oct2 = value("ctlOCT2"), num2 = value("ctlNum2");
    bs2 = value("ctlBS2"), type3 = value("ctlType3"), stat3 = value("ctlStat3"), oct3 = value("ctlOCT3");
    num3 = value("ctlNum3"), bs3 = value("ctlBS3");
    if (ifdoco && settling) {
      if (market) marketMode();
      else ocoPair("1", &lim1, &stop1);
    } else {
      byType(number(type1), "1", &lim1, &stop1, &adj1);
      if (ifdoco) {
        if (market) marketMode();
        ocoPair("2", &lim2, &stop2);
      } else {
        byType(number(type2), "2", &lim2, &stop2, &adj2);
        if (market) marketMode();
      }
    }
  }
  // Methods the amendment does not carry: nothing goes out.
  const bool sent = method == 1 || method == 2 || method == 4 || (method >= 7 && method <= 8) || method >= 10;
  if (!sent || method > 15) return 0;
  char code[11] = {};
  if (name) Get_SymbolCodeByName('2', name->c_str(), code);
  char quantity[11] = {};
  ConvUnitsToQty(code, units ? units->c_str() : nullptr, quantity, sizeof quantity);
  sender->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(sender);
  const Text symbol = std::string(code), qty = std::string(quantity);
  AmendLeg a{{methodText, mk, symbol, qty, type1, bs1, oct1, num1, lim1, adj1, stat1, stop1, e1, d1}}, b, c;
  const AmendLeg secondOfIfd{{method2, mk, symbol, qty, type2, bs2, oct2, num2, lim2, adj2, stat2, stop2, e2, d2}};
  const AmendLeg ocoStop{{method2, mk, symbol, qty, std::string("3"), bs1, oct1, num2, std::nullopt, std::nullopt,
                          stat1, stop1, e2, d2}};
  auto asOco = [&] {
    a.f[kTrigger].reset();
    if (!(type1 && !type1->empty() && (*type1)[0] == '1')) b = ocoStop;
  };
  if (method == 2) {
    a.f[kSide].reset();
  } else if (method == 4 || method == 10) {
    if (!Cancelled(stat2)) b = secondOfIfd;
  } else if (method == 11 || method == 12) {
    asOco();
  } else if (method >= 13) {
    if (settling) {
      asOco();
    } else if (!Cancelled(stat2)) {
      a.f[kAdj].reset();
      b = secondOfIfd;
      b.f[kTrigger].reset();
      c = AmendLeg{{method3, std::nullopt, std::nullopt, qty, type3, bs3, oct3, num3, std::nullopt, std::nullopt, stat3,
                    stop2, std::nullopt, std::nullopt}};
    }
  }
  if (DoSendAmd_QWT(order, a, b, c)) return 1;
  sender->EnableControl(VARIANT_TRUE);
  return 0;
}

int CancelRowsVMOTC(IUXControl* sender, intptr_t code, intptr_t block) {
  // Each row: the record, its symbol's name (100 bytes) and its number.
  return scrmarket::FillCancelGrid(sender, code, block, 8817, kCancelRecord, 338);
}

int CancelOrders(IUXControl* sender) {
  scrmarket::ListGrid list(sender, "grid01");
  IZBFXOrder* order = scrmarket::ScreenOrder(sender, scrmarket::kSourceVMOTC, "OnOrder2112_VMOTC", __LINE__);
  if (!list || !order) return 0;
  const LONG n = std::min<LONG>(list.Count(), 9999);
  if (n <= 0) return 0;
  std::string market = list.Text(0, 4), ids, count = std::to_string(n);
  for (LONG r = 0; r < n; ++r) ids += list.Text(r, 8) + ",";
  sender->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(sender);
  return order->SendCancel_QWT(market.data(), count.data(), ids.data()) == S_OK ? 1 : 0;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OnRcvExpIn2111_VMOTC(IUXControl* sender, intptr_t, intptr_t message, intptr_t) {
  return scrmarket::Guarded("OnRcvExpIn2111_VMOTC",
                            [&] { return FillVMOTC(sender, reinterpret_cast<const ExportMsg*>(message)); });
}

SCRMARKET_EXPORT int SetAmdExpireType(int leg, IUXCtlTable* table, const char* code) {
  return scrmarket::Guarded("SetAmdExpireType", [&] { return ExpireType(leg, table, code); });
}

SCRMARKET_EXPORT int SetAmdGTDDate(IUXCtlTable* table, const char* name, const char* date) {
  return scrmarket::Guarded("SetAmdGTDDate", [&] { return GTDDate(table, name, date); });
}

SCRMARKET_EXPORT int OnClickGTD_AMD(IUXControl* sender) {
  return scrmarket::Guarded("OnClickGTD_AMD", [&] { return sender ? RadioClick(sender) : 0; });
}

SCRMARKET_EXPORT int OnCheckMarketPIn2111_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCheckMarketPIn2111_VMOTC", [&] { return MarketSwitchVMOTC(sender); });
}

SCRMARKET_EXPORT int OnOrder2111_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2111_VMOTC", [&] { return sender ? OrderVMOTC(sender) : 0; });
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2112_VMOTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2112_VMOTC", [&] { return CancelRowsVMOTC(sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnOrder2112_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2112_VMOTC", [&] { return sender ? CancelOrders(sender) : 0; });
}

}  // extern "C"
