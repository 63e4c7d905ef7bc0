// The amend screen 2111: one working order handed over by the "SETTING"
// message (from the order list's amend inquiry reply, or from the opener
// that other screens call with a new price), its leg tables filled and the
// rows that do not apply hidden, the trigger edits of a triggered order
// locked, and one amendment sent through the order object.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/Screen2110.h"
#include "scrorder/Screen2111.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrorder::Ctl;
using scrorder::SetText;
using scrorder::TextOf;

constexpr char kAmendSource[] = "ZSX2111";
constexpr size_t kPriceMost = 30;
// 2次注文（決済）, 執行条件, 確認, 買, 新規, 決済
constexpr char kSecondSettleLabel[] = "2\x8E\x9F\x92\x8D\x95\xB6\x81i\x8C\x88\x8D\xCF\x81j";
constexpr char kConditionLabel[] = "\x8E\xB7\x8Ds\x8F\xF0\x8C\x8F";
constexpr char kConfirmText[] = "\x8Am\x94""F";
constexpr char kBuyText[] = "\x94\x83";
constexpr char kNewText[] = "\x90V\x8BK";
constexpr char kSettleText[] = "\x8C\x88\x8D\xCF";

// The fields of an order record, each a zero-terminated text at its offset
// and at most as wide as the gap to the next field.
struct AmendField {
  size_t at, width;
};
constexpr AmendField kMarket{138, 10}, kSymbolNo{148, 10}, kMethod{158, 20}, kQty{178, 10}, kAdjust{188, 20},
    kExpType{208, 3}, kExpDate{211, 23}, kSide{234, 5}, kOpenClose{239, 20}, kNumber{259, 20}, kPrice{279, 20},
    kStatus{299, 20}, kType{319, 30}, kTrigger{349, 20}, kSide2{369, 5}, kOpenClose2{374, 20}, kNumber2{394, 20},
    kPrice2{414, 20}, kStatus2{434, 20}, kType2{454, 30}, kTrigger2{484, 20}, kTrgTime{504, 20}, kExpType2{524, 20};

std::string FieldOf(const unsigned char* record, size_t length, AmendField f) {
  if (!record || f.at >= length) return {};
  const char* text = reinterpret_cast<const char*>(record + f.at);
  return std::string(text, strnlen(text, std::min(f.width, length - f.at)));
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A price text without its thousands separators, at most 30 characters.
std::string PriceText(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ',') out += c;
  if (out.size() > kPriceMost) out.resize(kPriceMost);
  return out;
}

bool Above0(const std::string& text) { return !text.empty() && std::atof(text.c_str()) > 0; }
bool StopType(const std::string& type) { return type == "3" || type == "9"; }
int MethodOf(const std::string& method) { return scrorder::MethodNumber(method.c_str()); }

// The new price of the opener and the leg it belongs to.
struct AmendTarget {
  std::string price;
  bool leg1 = false, leg2 = false;
  bool trigger = false;  // the new price is a trigger price
  bool listRules = true;  // no opener: the record's prices as they stand
};

AmendTarget TargetOf(const char* params, const std::string& number1, const std::string& number2) {
  AmendTarget t;
  if (!params) return t;
  t.listRules = false;
  std::vector<std::string> entries;
  std::string text = params;
  for (size_t start = 0; entries.size() < 8;) {
    const size_t bar = text.find('|', start);
    entries.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  entries.resize(8);
  t.price = PriceText(Trimmed(entries[3]));
  const std::string leg = Trimmed(entries[4]);
  t.leg1 = !leg.empty() && leg == Trimmed(number1);
  t.leg2 = !leg.empty() && leg == Trimmed(number2);
  t.trigger = std::atoi(entries[7].c_str()) != 0;
  return t;
}

enum class PriceCase { Stop, Plain, TwoPrice };

// A leg's price pairs: `priceKey` and `triggerKey` from its order price P
// and trigger T, the new price N taking their place when it is the leg's.
void PutLegPrices(ExportMsg& m, PriceCase which, const AmendTarget& t, bool target, const std::string& p,
                  const std::string& trigger, const char* priceKey, const char* triggerKey) {
  const std::string x = target ? t.price : p, y = target ? t.price : trigger;
  auto put = [&](const char* key, const std::string& value) { m.pairs.emplace_back(key, value); };
  switch (which) {
    case PriceCase::Stop:
      // A stop's price is its trigger: the list hands over the trigger.
      if (!t.listRules && Above0(x)) put(priceKey, x);
      else if (!trigger.empty()) put(priceKey, trigger);
      return;
    case PriceCase::Plain:
      if (!x.empty()) put(priceKey, Above0(x) ? x : p);
      if (!trigger.empty()) put(triggerKey, trigger);
      return;
    case PriceCase::TwoPrice:
      if (!t.trigger) {
        if (!trigger.empty()) put(triggerKey, trigger);
        if (!x.empty()) put(priceKey, Above0(x) ? x : p);
      } else {
        if (!p.empty()) put(priceKey, p);
        if (!y.empty()) put(triggerKey, Above0(y) ? y : trigger);
      }
      return;
  }
}

// The table of `name` in the screen of `from`, held for one scope.
struct TableOf {
  zb_ctl::Held<IUXCtlTable> t;
  TableOf(IUXControl* from, const char* name) { GetControl(from, name, &t); }
  explicit operator bool() const { return t.p != nullptr; }
  IUXCtlTable* get() const { return t.p; }
};

void PutValue(IUXControl* scope, const char* name, const std::string& text) {
  Ctl control(scope, name);
  if (control) SetText(control.p, &IUXControl::put_Value, text);
}

void ShowRows(IUXCtlTable* table, int count, std::initializer_list<std::pair<int, int>> shown) {
  for (int row = 0; row < count; ++row) {
    bool show = false;
    for (const auto& [first, last] : shown) show = show || (row >= first && row <= last);
    table->RowHide(row, show ? VARIANT_FALSE : VARIANT_TRUE);
  }
}

// The order's second leg goes with the amendment: a method above 3 whose
// second leg is neither missing nor cancelled.
bool SecondLegShown(const char* method, const char* status2) {
  const int s = status2 ? std::atoi(status2) : 0;
  return method && MethodOf(method) >= 4 && s >= 1 && s != 8;
}

std::string Text(const char* text) { return text ? text : ""; }

// The dialog at `path` (below the module folder when relative) under
// `parent`, sent `message` and run modally; its result, 0 when it could
// not be made.
LONG RunAmendScreen(IUXControl* parent, const char* path, const ExportMsg& message) {
  std::string file = path ? path : "scr\\FXF2111.zsx";
  if (file.empty() || (file[0] != '/' && file[0] != '\\')) file = std::string(static_cast<const char*>(GetCurrentPath())) + file;
  zb_ctl::Held<IUXWndDialog> dialog;
  if (!OpenScreen(file.c_str(), &dialog.p, parent) || !dialog) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate.p)) == S_OK && gate) {
    ExportMsg copy = message;
    gate->SendExportMsg(0, &copy, nullptr);
  }
  LONG result = 0;
  dialog->DoModal(&result);
  return result;
}

}  // namespace

namespace scrorder {

ExportMsg AmendSetting(const unsigned char* r, size_t length, const char* params) {
  auto f = [&](AmendField field) { return FieldOf(r, length, field); };
  const std::string market = f(kMarket), method = f(kMethod), type = f(kType), openClose = f(kOpenClose);
  const std::string type2 = f(kType2);
  const AmendTarget t = TargetOf(params, f(kNumber), f(kNumber2));
  ExportMsg m;
  m.key = "SETTING";
  m.value = market + "," + method + "," + type + "," + openClose + "," + f(kStatus) + "," + type2 + "," + f(kExpType) +
            "," + f(kStatus2);
  char code[32] = {};
  Get_SymbolCodeByNum(market.empty() ? '\0' : market[0], std::atoi(f(kSymbolNo).c_str()), code);
  m.pairs = {{"METHOD", method}, {"MK", market}, {"CODE", code}, {"QTY", std::to_string(std::atol(f(kQty).c_str()))},
             {"BS", f(kSide)},   {"OCT", openClose}, {"STAT", f(kStatus)}, {"ID", f(kNumber)}, {"TYPE", type},
             {"EXP_TYPE", f(kExpType)}, {"EXP_DATE", f(kExpDate)}, {"EXP_TYPE2", f(kExpType2)}};
  const int mt = MethodOf(method);
  const bool twoPrice = mt == 3 || (mt == 5 && openClose == "2") || (mt == 1 && type == "4");
  const PriceCase first = twoPrice ? PriceCase::TwoPrice : StopType(type) ? PriceCase::Stop : PriceCase::Plain;
  PutLegPrices(m, first, t, t.leg1, PriceText(f(kPrice)), PriceText(f(kTrigger)), "PRC", "TRGP2");
  if (const std::string adjust = PriceText(f(kAdjust)); !adjust.empty()) m.pairs.emplace_back("ADJ_PRC", adjust);
  if (mt > 3) {
    m.pairs.insert(m.pairs.end(), {{"BS_2", f(kSide2)}, {"OCT_2", f(kOpenClose2)}, {"STAT_2", f(kStatus2)},
                                   {"ID_2", f(kNumber2)}, {"TYPE_2", type2}});
    const PriceCase second = StopType(type2)                     ? PriceCase::Stop
                             : (mt == 5 && openClose != "2") ? PriceCase::TwoPrice
                                                             : PriceCase::Plain;
    PutLegPrices(m, second, t, t.leg2, PriceText(f(kPrice2)), PriceText(f(kTrigger2)), "PRC_2", "TRGP_2");
  }
  const std::string trgTime = f(kTrgTime);
  m.pairs.emplace_back("TRG_TIME", trgTime.empty() ? "0" : trgTime);
  return m;
}

}  // namespace scrorder

SCRORDER_EXPORT int OpenDlgOnRecvMsg4CheckAmend(IUXControl* control, const char* path, const char* params,
                                                unsigned char** record) {
  if (!record || !*record) return 0;
  // A posted reply copy knows its length; another record is taken whole.
  size_t length = PostedReplyLength(*record);
  if (length == 0) length = kExpType2.at + kExpType2.width;
  const ExportMsg message = scrorder::AmendSetting(*record, length, params);
  const LONG result = RunAmendScreen(control, path, message);
  FreeReplyCopy(*record);
  *record = nullptr;
  return result == 1 ? 1 : 0;
}

SCRORDER_EXPORT int SetAmdTable(IUXCtlTable* left, IUXCtlTable* right, IUXControl* market, const char*,
                                const char* method, const char* type, const char* openClose, const char* status2,
                                const char* type2) {
  const bool rightShown = SecondLegShown(method, status2);
  if (right) {
    if (!rightShown) {
      right->ShowControl(VARIANT_FALSE);
    } else {
      right->RowHide(22, VARIANT_FALSE);
      right->RowHide(23, VARIANT_TRUE);
      right->RowHide(24, VARIANT_TRUE);
    }
  }
  if (market) market->ShowControl(VARIANT_FALSE);
  const int m = method ? MethodOf(method) : 0;
  const std::string t = Text(type);
  const int n = std::atoi(t.c_str());
  const bool settles = Text(openClose) == "2";
  constexpr int kLeft = 27, kRight = 25;
  if (left) {
    if (m == 1) {
      if (t == "1" || t == "5" || t == "8") ShowRows(left, kLeft, {{2, 3}, {18, 25}});
      else if (t == "2" || t == "3" || t == "6") ShowRows(left, kLeft, {{2, 5}, {18, 25}});
      else if (t == "4") ShowRows(left, kLeft, {{2, 3}, {8, 11}, {18, 25}});
      else if (t == "7") ShowRows(left, kLeft, {{2, 5}, {18, 26}});
      else if (t == "9") ShowRows(left, kLeft, {{2, 5}, {12, 13}, {18, 25}});
    } else if (m == 3) {
      ShowRows(left, kLeft, {{14, 25}});
    } else if (m == 5 && settles) {
      ShowRows(left, kLeft, {{0, 3}, {14, 19}, {22, 25}});
    } else if (m == 4 || m == 5) {
      if (n == 1) ShowRows(left, kLeft, {{0, 3}, {6, 7}, {18, 19}, {22, 25}});
      else if (m == 4 && n == 9) ShowRows(left, kLeft, {{2, 5}, {12, 13}, {18, 19}, {22, 25}});
      else if (n >= 2 && n <= 9) ShowRows(left, kLeft, {{0, 5}, {18, 19}, {22, 25}});
    }
  }
  if (right && rightShown && !settles) {
    if (m == 4 && Text(type2) == "9") ShowRows(right, kRight, {{0, 5}, {10, 11}, {16, 17}, {20, 22}});
    else if (m == 4) ShowRows(right, kRight, {{0, 5}, {16, 17}, {20, 22}});
    else if (m == 5) ShowRows(right, kRight, {{0, 1}, {12, 17}, {20, 22}});
  }
  return 1;
}

SCRORDER_EXPORT int SetAmdTableByTrgTime(IUXCtlTable* left, const char* type) {
  zb_ctl::Held<IUXControl> scope;
  if (!left || left->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&scope)) != S_OK || !scope) return 0;
  const std::string t = Text(type);
  std::vector<const char*> locked;
  if (t == "3") locked = {"edtPrice1"};
  else if (t == "9") locked = {"edtPrice1", "edtAdjustment1"};
  else if (t == "4") locked = {"edtStop1"};
  for (const char* name : locked) {
    Ctl edit(scope.p, name);
    if (!edit) return 0;
    edit->EnableControl(VARIANT_FALSE);
  }
  return 1;
}

SCRORDER_EXPORT int OnRcvExpIn2111(IUXControl* screen, intptr_t, intptr_t message, intptr_t) {
  TableOf main(screen, "tblMain"), left(screen, "tblLeft"), right(screen, "tblRight");
  Ctl mk(screen, "ctlMK"), mt(screen, "cellMT"), cde(screen, "cellCde"), code(screen, "ctlCde");
  Ctl qty(screen, "edtQty"), market(screen, "chkMarket");
  if (!main || !left || !right || !mk || !mt || !cde || !code || !qty || !market) return 1;
  const auto* msg = reinterpret_cast<const ExportMsg*>(message);
  if (!msg) return 0;
  std::string method, type, openClose, type2;
  auto kind = [&] { return MethodOf(method); };
  if (msg->key == "SETTING") {
    std::vector<std::string> v;
    for (size_t start = 0; v.size() < 8;) {
      const size_t comma = msg->value.find(',', start);
      v.push_back(Trimmed(msg->value.substr(start, comma == std::string::npos ? std::string::npos : comma - start))
                      .substr(0, 9));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    v.resize(8);
    method = v[1], type = v[2], openClose = v[3], type2 = v[5];
    SetAmdTable(left.get(), right.get(), market.p, v[0].c_str(), method.c_str(), type.c_str(), openClose.c_str(),
                v[7].c_str(), type2.c_str());
    if ((kind() == 4 || kind() == 5) && openClose == "2") {
      PutTblCellValue(ORD_FREE, left.get(), 0, 0, kSecondSettleLabel);
      PutTblCellValue(ORD_FREE, left.get(), 2, 0, kConditionLabel);
    }
  }
  const bool oco = kind() == 3 || (kind() == 5 && openClose == "2");
  scrorder::GiveAmendPriceFormats(screen, *msg);
  for (const auto& [name, value] : msg->pairs) {
    const char* text = value.c_str();
    if (name == "MK") {
      SetText(mk.p, &IUXControl::put_Value, value);
    } else if (name == "METHOD") {
      BSTR shown = GetOrdText(ORD_METHOD, text);
      mt->put_Value(shown);
      SysFreeString(shown);
    } else if (name == "CODE") {
      SetText(cde.p, &IUXControl::put_Value, value);
      SetText(code.p, &IUXControl::put_Value, value);
    } else if (name == "QTY") {
      SetText(qty.p, &IUXControl::put_Value, value);
      SetText(qty.p, &IUXControl::put_ExtraData, value);
      OnChangeSpinEditMaxValue(qty.p);
    } else if (name == "BS" || name == "BS_2") {
      PutTblCellValue(ORD_SIDE, name == "BS" ? left.get() : right.get(), name == "BS" ? 18 : 16, 1, text);
    } else if (name == "OCT" || name == "OCT_2") {
      PutTblCellValue(ORD_OPENCLOSE, name == "OCT" ? left.get() : right.get(), name == "OCT" ? 20 : 18, 1, text);
    } else if (name == "STAT" || name == "STAT_2") {
      PutTblCellValue(ORD_STATUS, name == "STAT" ? left.get() : right.get(), name == "STAT" ? 22 : 20, 1, text);
    } else if (name == "TYPE") {
      if (kind() == 5 && openClose == "2") PutTblCellValue(ORD_FREE, left.get(), 2, 1, "OCO");
      else PutTblCellValue(ORD_TYPE, left.get(), 2, 1, text);
    } else if (name == "TYPE_2") {
      PutTblCellValue(ORD_TYPE, right.get(), 2, 1, text);
    } else if (name == "EXP_TYPE" || name == "EXP_TYPE2") {
      PutTblCellValue(ORD_EXPIRE, name == "EXP_TYPE" ? left.get() : right.get(), name == "EXP_TYPE" ? 24 : 22, 1, text);
    } else if (name == "ADJ_PRC") {
      const bool first = kind() == 1 || ((kind() == 4 || kind() == 5) && openClose == "2");
      PutValue(screen, first ? "edtAdjustment1" : "edtAdjustment2", value);
    } else if (name == "PRC") {
      PutValue(screen, oco ? "edtSpecified1" : type == "4" ? "edtLimit1" : "edtPrice1", value);
    } else if (name == "TRGP2") {
      if (oco) PutValue(screen, "edtReverse1", value);
      else if (type == "4") PutValue(screen, "edtStop1", value);
    } else if (name == "PRC_2") {
      const bool pair = kind() == 3 || kind() == 5;
      PutValue(screen, pair ? "edtSpecified2" : type2 == "4" ? "edtLimit2" : "edtPrice2", value);
    } else if (name == "TRGP_2") {
      if (kind() == 3 || kind() == 5) PutValue(screen, "edtReverse2", value);
      else if (type2 == "4") PutValue(screen, "edtStop2", value);
    } else if (name == "TRG_TIME") {
      if (value != "0") SetAmdTableByTrgTime(left.get(), type.c_str());
    }
  }
  _TRADE_OPT* options = nullptr;
  if (get_TradeOpt(screen, &options) && options &&
      std::string(options->szCFM, strnlen(options->szCFM, sizeof options->szCFM)) == "1") {
    Ctl order(screen, "btnOrder");
    SetText(order.p, &IUXControl::put_Text, kConfirmText);
  }
  return 0;
}

SCRORDER_EXPORT int OnCheckMarketPIn2111(IUXControl* box) {
  Ctl price(box, "edtPrice1");
  if (!price) return 1;
  price->EnableControl(scrorder::Checked(box) ? VARIANT_FALSE : VARIANT_TRUE);
  return 0;
}

namespace {

// The twelve texts of one leg in the order SendAmdOrder takes them.
struct AmendLegTexts {
  std::string method, market, symbol, qty, type, side, openClose, number, status;
  std::optional<std::string> price, adjustment, second;
};

char* Slot(std::string& text) { return text.data(); }
char* Slot(std::optional<std::string>& text) { return text ? text->data() : nullptr; }

}  // namespace

SCRORDER_EXPORT int OnOrder2111(IUXControl* button) {
  TableOf main(button, "tblMain"), left(button, "tblLeft"), right(button, "tblRight");
  Ctl market(button, "chkMarket"), host(button, "ZBFXOrder");
  if (!main || !left || !right || !market || !host) return 0;
  void* data = nullptr;
  host->get_UsrData(&data);
  auto* order = static_cast<IZBFXOrder*>(data);
  if (!order) {
    WriteLog(3, kAmendSource, "OnOrder2111", __LINE__, "not found IZBFXOrder.");
    return 0;
  }
  auto value = [&](const char* name) { return Ctl(button, name).Value(); };
  AmendLegTexts one, two;
  one.method = value("ctlMethod"), one.market = value("ctlMK"), one.qty = value("edtQty");
  one.symbol = value("cellCde");
  one.type = value("ctlType1"), one.status = value("ctlStat1"), one.openClose = value("ctlOCT1");
  one.number = value("ctlNum1"), one.side = value("ctlBS1");
  std::string expType = value("ctlEType"), expDate = value("ctlEDate");
  std::string expType2 = value("ctlEType2"), expDate2 = value("ctlEDate2");
  const int m = MethodOf(one.method);
  const std::string& t = one.type;
  const bool plain = t == "2" || t == "3" || t == "6" || t == "7";
  auto readSecond = [&] {
    two.method = one.method, two.market = one.market, two.symbol = one.symbol, two.qty = one.qty;
    two.type = value("ctlType2"), two.status = value("ctlStat2"), two.openClose = value("ctlOCT2");
    two.number = value("ctlNum2"), two.side = value("ctlBS2");
  };
  if (m == 1) {
    if (plain) one.price = value("edtPrice1");
    else if (t == "4") one.price = value("edtStop1"), one.second = value("edtLimit1");
    else if (t == "9") one.price = value("edtPrice1"), one.adjustment = value("edtAdjustment1");
  } else if (m == 3 || (m == 5 && one.openClose == "2")) {
    one.price = value("edtSpecified1"), one.second = value("edtReverse1");
    if (m == 5) readSecond();
  } else if (m == 4 || m == 5) {
    if (plain) one.price = value("edtPrice1");
    readSecond();
    const std::string& t2 = two.type;
    if (m == 5) {
      two.price = value("edtSpecified2"), two.second = value("edtReverse2");
    } else if (one.openClose == "2" && t == "9") {
      one.price = value("edtPrice1"), one.adjustment = value("edtAdjustment1");
    } else if (t2 == "2" || t2 == "3" || t2 == "6" || t2 == "7" || t2 == "9") {
      two.price = value("edtPrice2");
      if (t2 == "9") two.adjustment = value("edtAdjustment2");
    } else if (t2 == "4") {
      two.price = value("edtStop2"), two.second = value("edtLimit2");
    }
  }
  button->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(button);
  const bool legs = m > 3;
  auto leg2 = [&](auto& field) { return legs ? Slot(field) : nullptr; };
  return SendAmdOrder(order, Slot(one.method), Slot(one.market), Slot(one.symbol), Slot(one.qty), Slot(one.type),
                      Slot(one.side), Slot(one.openClose), Slot(one.number), Slot(one.price), Slot(one.adjustment),
                      Slot(one.status), Slot(one.second), leg2(two.method), leg2(two.market), leg2(two.symbol),
                      leg2(two.qty), leg2(two.type), leg2(two.side), leg2(two.openClose), leg2(two.number),
                      leg2(two.price), leg2(two.adjustment), leg2(two.status), leg2(two.second), expType.data(),
                      expDate.data(), nullptr, legs ? expType2.data() : nullptr, legs ? expDate2.data() : nullptr,
                      nullptr);
}

SCRORDER_EXPORT int SendAmdOrder(IZBFXOrder* order, char* t1, char* t2, char* t3, char* t4, char* t5, char* t6,
                                 char* t7, char* t8, char* t9, char* t10, char* t11, char* t12, char* t13, char* t14,
                                 char* t15, char* t16, char* t17, char* t18, char* t19, char* t20, char* t21,
                                 char* t22, char* t23, char* t24, char* t25, char*, char*, char* t28, char*, char*) {
  if (!order) return 0;
  // The expiry dates are not amended: only the legs and their expiry types go.
  return order->SendAmdOrder(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t25, t13, t14, t15, t16, t17, t18,
                             t19, t20, t21, t22, t23, t24, t28) == S_OK
             ? 1
             : 0;
}

namespace {

// A control's GDI by its value: `styles` pairs a value with a style; an
// unlisted value takes `otherwise` (null: unchanged).
int StyleByValue(IUXControl* control, std::initializer_list<std::pair<const char*, const char*>> styles,
                 const char* otherwise) {
  if (!control) return 1;
  const std::string value = TextOf(control, &IUXControl::get_Value);
  const char* style = otherwise;
  for (const auto& [shown, gdi] : styles)
    if (value == shown) style = gdi;
  if (style) SetText(control, &IUXControl::put_GDI, style);
  return 1;
}

}  // namespace

SCRORDER_EXPORT int OnBuySellFGColor2111_VMOTC(IUXControl* control) {
  return StyleByValue(control, {{kBuyText, "labelBuy"}}, "labelSell");
}

SCRORDER_EXPORT int OnNewSettleFGColor2111_VMOTC(IUXControl* control) {
  return StyleByValue(control, {{kNewText, "labelNew"}, {kSettleText, "labelSettle"}}, nullptr);
}
