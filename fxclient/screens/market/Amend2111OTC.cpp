// The OTC amend screen 2111 filled from the order list's "SETTING" message
// and sent through the order object's exchange amendment, the market-order
// switch, the cancel screen 2112's rows, and screen 211001's reply.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "AmendParts.h"
#include "ListParts.h"
#include "ReplyParts.h"
#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "scrmarket/MarketReplies.h"
#include "scrmarket/OrderLists.h"
#include "scrorder/ListHelpers.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::AmendCodes;
using scrmarket::Part;
using scrorder::Ctl;
using Text = std::optional<std::string>;

constexpr size_t kCancelledRecord = 318;

int FillOTC(IUXControl* sender, const ExportMsg* msg) {
  Part<IUXCtlTable> main(sender, "tblMain"), left(sender, "tblLeft"), right(sender, "tblRight");
  if (!main || !left || !right) return 1;
  Ctl mk(sender, "ctlMK"), code(sender, "ctlCde"), unit(sender, "ctlQty"), methodCell(sender, "cellMT"),
      codeCell(sender, "cellCde"), qty(sender, "edtQty"), market(sender, "chkMarket");
  if (!mk || !code || !unit || !methodCell || !codeCell || !qty || !market) return 1;
  if (!msg) return 0;
  AmendCodes c;
  if (msg->key == "SETTING") {
    c = AmendCodes::FromSetting(msg->value, {0, 1, 2, 3, 4, 5, 7});
    SetAmdTableByOrdType(market.p, c.mk.c_str(), c.method.c_str(), c.type.c_str(), c.oct.c_str(), c.type2.c_str(),
                         c.stat2.c_str(), left.p(), right.p());
    const char m = c.M(), t = c.T(), o = c.O();
    if ((m == '4' || m == '5') && o == '2') {
      PutTblCellValue(ORD_FREE, left.p(), 0, 0, kSecondSettleLabel);
      PutTblCellValue(ORD_FREE, left.p(), 2, 0, kConditionLabel);
    }
    if (m == '1') {
      const char s = c.S();
      if (t == '2' || (t == '4' && (s == '3' || s == '4'))) scrmarket::Show(market.p, true);
    } else if (m == '3') {
      scrmarket::Show(market.p, true);
    } else if (m == '4' || m == '5') {
      scrmarket::MoveMarketBox(market.p);
      if (t == '2' || (m == '5' && o == '2')) scrmarket::Show(market.p, true);
    }
  }
  scrmarket::ApplyAmendPairs(sender, *msg, c, left.p(), right.p(), false);
  return 0;
}

int MarketSwitchOTC(IUXControl* sender) {
  const bool on = scrorder::Checked(sender);
  for (const char* name : {"edtPrice1", "edtLimit1", "edtSpecified1", "edtReverse1"}) {
    Ctl edit(sender, name);
    if (edit) edit->EnableControl(on ? VARIANT_FALSE : VARIANT_TRUE);
  }
  return 0;
}

char* Arg(Text& t) { return t ? t->data() : nullptr; }

// The order object's exchange amendment with the 28 texts in the order it
// reads them (leg 1, then leg 2); unset texts go as null.
struct Amend28 {
  Text t[28];
};

bool DoSendAmdOrder_ose(IZBFXOrder* order, Amend28& a) {
  // The object reads its 28 texts by place: leg 1's method, market,
  // symbol, quantity, type, side, open/close, order number, price,
  // adjustment, status, second price, expiry kind and expiry time, then
  // leg 2's in the same order.
  char* t[28];
  for (int i = 0; i < 28; ++i) t[i] = Arg(a.t[i]);
  return order->SendAmdOrder_ose(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], t[12],
                                 t[13], t[14], t[15], t[16], t[17], t[18], t[19], t[20], t[21], t[22], t[23], t[24],
                                 t[25], t[26], t[27]) == S_OK;
}

int OrderOTC(IUXControl* sender) {
  Part<IUXCtlTable> main(sender, "tblMain"), left(sender, "tblLeft"), right(sender, "tblRight");
  Ctl box(sender, "chkMarket");
  IZBFXOrder* order = scrmarket::ScreenOrder(sender, scrmarket::kSourceOTC, "OnOrder2111_OTC", __LINE__);
  if (!order || !main || !left || !right || !box) return 0;
  auto value = [&](const char* name) -> Text {
    Ctl c(sender, name);
    if (!c) return std::nullopt;
    return c.Value();
  };
  auto number = [](const Text& t) { return t ? _ATOI(t->c_str()) : 0; };
  Text methodText = value("ctlMethod"), mk = value("ctlMK"), units = value("edtQty"), code = value("cellCde");
  Text type1 = value("ctlType1"), stat1 = value("ctlStat1"), oct1 = value("ctlOCT1"), num1 = value("ctlNum1");
  Text bs1 = value("ctlBS1"), etype = value("ctlEType"), etime = value("ctlETime");
  Text etype2 = value("ctlEType2"), etime2 = value("ctlETime2");
  Text type2, stat2, oct2, num2, bs2;
  const int method = number(methodText), t1 = number(type1);
  const bool market = scrorder::Checked(box.p);
  Text p1, adj1, sp1, p2, adj2, sp2;
  auto marketMode = [&](bool emptyPrice) {
    type1 = "1";
    etype = "1";
    if (emptyPrice) p1.reset();
  };
  auto oco = [&] {
    if (market) {
      marketMode(false);
      return;
    }
    p1 = value("edtSpecified1");
    sp1 = value("edtReverse1");
  };
  const bool ordinary = t1 == 2 || t1 == 3 || t1 == 6 || t1 == 7;
  if (method == 1) {
    if (market) {
      marketMode(false);
    } else if (ordinary) {
      p1 = value("edtPrice1");
    } else if (t1 == 4) {
      p1 = value("edtStop1");
      sp1 = value("edtLimit1");
    } else if (t1 == 9) {
      p1 = value("edtPrice1");
      adj1 = value("edtAdjustment1");
    }
  } else if (method == 3) {
    oco();
  } else if (method == 4 || method == 5) {
    type2 = value("ctlType2"), stat2 = value("ctlStat2"), oct2 = value("ctlOCT2"), num2 = value("ctlNum2");
    bs2 = value("ctlBS2");
    const bool settling = oct1 && *oct1 == "2";
    if (method == 5 && settling) {
      oco();
    } else {
      if (ordinary) p1 = value("edtPrice1");
      if (method == 5) {
        if (market) marketMode(true);
        p2 = value("edtSpecified2");
        sp2 = value("edtReverse2");
      } else if (settling && t1 == 9) {
        p1 = value("edtPrice1");
        adj1 = value("edtAdjustment1");
      } else {
        const int t2 = number(type2);
        if (t2 == 4) {
          p2 = value("edtStop2");
          sp2 = value("edtLimit2");
        } else if (t2 == 2 || t2 == 3 || t2 == 6 || t2 == 7 || t2 == 9) {
          p2 = value("edtPrice2");
          if (t2 == 9) adj2 = value("edtAdjustment2");
        }
        if (market) marketMode(true);
      }
    }
  }
  char quantity[11] = {};
  ConvUnitsToQty(code ? code->c_str() : nullptr, units ? units->c_str() : nullptr, quantity, sizeof quantity);
  sender->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(sender);
  Amend28 a;
  const Text one[14] = {methodText, mk, code, std::string(quantity), type1, bs1, oct1, num1, p1, adj1, stat1, sp1,
                        etype, etime};
  for (int i = 0; i < 14; ++i) a.t[i] = one[i];
  if (method >= 4) {
    const Text two[14] = {methodText, mk, code, units, type2, bs2, oct2, num2, p2, adj2, stat2, sp2, etype2, etime2};
    for (int i = 0; i < 14; ++i) a.t[14 + i] = two[i];
  }
  if (DoSendAmdOrder_ose(order, a)) return 1;
  // Nothing went out: the button is the user's again.
  sender->EnableControl(VARIANT_TRUE);
  return 0;
}

int CancelRowsOTC(IUXControl* sender, intptr_t code, intptr_t block) {
  // Each row: the record and its number (5 bytes).
  return scrmarket::FillCancelGrid(sender, code, block, 8761, kCancelledRecord, 0);
}

int Reply211001(IUXControl* sender, intptr_t header) {
  if (!scrmarket::GoodReply(header) || scrmarket::ReplyCode(header) != 8201) return 1;
  if (std::string(static_cast<const char*>(GetCfgValue("PRODUCT", "Site-Code", ""))) != "5") return 1;
  Part<IUXCtlTable> table(sender, "tbl2");
  if (!table) return 1;
  for (int row = 1; row <= 2; ++row)
    for (int column = 2; column <= 4; ++column) {
      char text[50] = {};
      GetTblCellValue(table.p(), row, column, text, sizeof text);
      if (!text[0]) PutTblCellValue(ORD_FREE, table.p(), row, column, "-");
    }
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OnRcvExpIn2111_OTC(IUXControl* sender, intptr_t, intptr_t message, intptr_t) {
  return scrmarket::Guarded("OnRcvExpIn2111_OTC",
                            [&] { return FillOTC(sender, reinterpret_cast<const ExportMsg*>(message)); });
}

SCRMARKET_EXPORT int OnCheckMarketPIn2111_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCheckMarketPIn2111_OTC", [&] { return MarketSwitchOTC(sender); });
}

SCRMARKET_EXPORT int OnOrder2111_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2111_OTC", [&] { return sender ? OrderOTC(sender) : 0; });
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2112_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2112_OTC", [&] { return CancelRowsOTC(sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnRcv8200In211001_OTC(IUXControl* sender, intptr_t header, intptr_t, intptr_t) {
  scrmarket::Guarded("OnRcv8200In211001_OTC", [&] { return Reply211001(sender, header); });
  return 1;
}

}  // extern "C"
