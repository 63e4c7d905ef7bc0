// The amendment confirmations of the two broker variants: the pending
// amend record shown in the dialog's left (order, first leg) and right
// (second leg) tables, laid out by the order's method and type.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ReplyParts.h"
#include "scrmarket/MarketReplies.h"
#include "zb_shm/ZBShm.h"

namespace {

using scrmarket::Field;
using scrmarket::Part;
using scrmarket::PutCell;

// Fills the amendment confirmation dialogs of the two broker variants from a fixed-offset text
// record. Each entry point first asks whether a dialog is due, cuts the record into legs and hands
// a fill function to the confirmation runner; a result of 1 becomes true. The fill function has
// the shared table layout choose the visible rows and then writes texts into them, so the row
// numbers used here must agree with the row lists in AmendTables.cpp. Status 8 counts as a
// cancelled leg, and an empty second status as a missing one.
bool IsCancelled(const std::string& status) { return !status.empty() && std::atoi(status.c_str()) == 8; }

// One leg of an amend record.
struct AmendLeg {
  // The date and time are filled for VMOTC records only and stay empty otherwise.
  std::string type, side, openClose, price, adj, status, trigger, expire, date, time;
};

// Of the third leg only the status and trigger are kept; both stay empty for an OTC record.
struct Amend {
  std::string method, market, symbol, qty;
  AmendLeg one, two;
  std::string thirdStatus, thirdTrigger;
};

// The order's common fields and its two legs (at `second` for leg 2); the
// VMOTC record also carries the legs' expiry dates and a third leg.
Amend Read(const char* r, int second, bool vmotc) {
  Amend a;
  a.method = Field(r, 152, 3), a.market = Field(r, 155, 2), a.symbol = Field(r, 157, 10), a.qty = Field(r, 167, 10);
  // Leg fields sit at fixed distances from a base, and the common fields share the first leg's
  // base 152. The type is at base + 25: 177 for leg 1, 306 for an OTC second leg (base 281), 320
  // for a VMOTC one (base 295).
  const int legs[2] = {152, second};
  AmendLeg* out[2] = {&a.one, &a.two};
  for (int i = 0; i < 2; ++i) {
    const int b = legs[i];
    AmendLeg& l = *out[i];
    l.type = Field(r, b + 25, 3), l.side = Field(r, b + 28, 2), l.openClose = Field(r, b + 30, 2);
    l.price = Field(r, b + 52, 20), l.adj = Field(r, b + 72, 20), l.status = Field(r, b + 92, 4);
    l.trigger = Field(r, b + 96, 20), l.expire = Field(r, b + 116, 1);
    // The date ends at b + 136 and the time starts at b + 138; the byte between them is skipped.
    if (vmotc) l.date = Field(r, b + 129, 8), l.time = Field(r, b + 138, 4);
  }
  // These offsets are absolute, not relative to a leg base. They make 553 the last offset read
  // from a VMOTC record.
  if (vmotc) a.thirdStatus = Field(r, 530, 4), a.thirdTrigger = Field(r, 534, 20);
  return a;
}

// The method text of "cellMT": a settling or market-led combination shows
// as a normal order.
std::string ShownMethod(const std::string& m, char type1, const std::string& status1, const std::string& status2,
                        const std::string& openClose1, const std::string& openClose2) {
  // Method 5 is settled here first when its second leg is cancelled or absent. With type '1',
  // status1 "2" and status2 "8" the answer is "5", although the test further down would have given
  // "1".
  if (m == "5") {
    if (type1 == '1' && (IsCancelled(status1) || status2.empty())) return "1";
    if (IsCancelled(status2) || status2.empty()) return m;
  }
  if ((m == "3" || m == "5") && type1 == '1' && openClose2 != "2") return "1";
  if (m == "4" && type1 == '1' && openClose1 == "2") return "1";
  return m;
}

std::string KindText(int kind, const std::string& code) {
  // The BSTR is owned here, so it is converted to a std::string before it is freed.
  BSTR shown = GetOrdText(kind, code.c_str());
  std::string text = SjisFromBSTR(shown);
  SysFreeString(shown);
  return text;
}

struct Tables {
  Part<IUXCtlTable> main, left, right;
  explicit Tables(IUXControl* root) : main(root, "tblMain"), left(root, "tblLeft"), right(root, "tblRight") {}
  // The fill functions test this before touching a cell and return false when a table is missing
  // from the dialog.
  bool Whole() const { return main && left && right; }
};

// The symbol and method come as arguments because they may differ from the record: VMOTC passes
// the symbol's name, and both variants pass the result of ShownMethod.
void PutMain(IUXControl* root, const Amend& a, const std::string& symbol, const std::string& method) {
  scrmarket::PutNamed(root, "cellMK", KindText(ORD_MARKET, a.market));
  scrmarket::PutNamed(root, "cellCde", symbol);
  scrmarket::PutNamed(root, "cellMT", KindText(ORD_METHOD, method));
  scrmarket::PutNamed(root, "cellQty", scrmarket::WithCommas(a.qty));
}

// Side, open/close and status lie two rows apart. Starting at 18 on the left gives rows 18, 20 and
// 22; starting at 16 on the right gives 16, 18 and 20, with the expiry two rows further on.
void PutLegState(IUXCtlTable* table, int row, const AmendLeg& leg, const std::string& status, bool side = true) {
  if (side) PutCell(ORD_SIDE, table, row, 1, leg.side);
  PutCell(ORD_OPENCLOSE, table, row + 2, 1, leg.openClose);
  PutCell(ORD_STATUS, table, row + 4, 1, status);
}

int Run(IUXControl* sender, const std::string& path, bool (*fill)(IUXControl*, const char*, const Amend&),
        const char* record, const Amend& amend) {
  // The lambda refers to this call's arguments, among them the temporary Amend built by the
  // caller, so it must not be kept after the call returns.
  return scrmarket::RunConfirmation(sender, path, [&](IUXControl* root) { return fill(root, record, amend); });
}

bool FillOTC(IUXControl* root, const char*, const Amend& given) {
  Tables t(root);
  if (!t.Whole()) return false;
  // A copy is taken because the prices of stop and trailing legs are overwritten below, while the
  // given record is const.
  Amend a = given;
  // Stop and trailing legs show their trigger as the price.
  if (scrmarket::FirstOf(a.one.type) == '3' || scrmarket::FirstOf(a.one.type) == '9') a.one.price = a.one.trigger;
  if (scrmarket::FirstOf(a.two.type) == '3' || scrmarket::FirstOf(a.two.type) == '9') a.two.price = a.two.trigger;
  IUXCtlTable* left = t.left.p();
  IUXCtlTable* right = t.right.p();
  const char t1 = scrmarket::FirstOf(a.one.type);
  // No extra control has to be hidden here, hence the null first argument.
  SetAmdTableByOrdType(nullptr, a.market.c_str(), a.method.c_str(), a.one.type.c_str(), a.one.openClose.c_str(),
                       a.two.type.c_str(), a.two.status.c_str(), left, right);
  if ((a.method == "4" || a.method == "5") && a.one.openClose == "2") {
    PutCell(ORD_FREE, left, 0, 0, kSecondSettleLabel);
    PutCell(ORD_FREE, left, 2, 0, kConditionLabel);
  }
  PutMain(root, a, a.symbol,
          ShownMethod(a.method, t1, a.one.status, a.two.status, a.one.openClose, a.two.openClose));
  if (a.method == "5" && a.one.openClose == "2" && t1 != '1')
    PutCell(ORD_FREE, left, 2, 1, "OCO");
  else
    PutCell(ORD_TYPE, left, 2, 1, a.one.type);
  PutLegState(left, 18, a.one, a.one.status);
  PutCell(ORD_EXPIRE, left, 24, 1, a.one.expire);
  // Methods below 4 have no second leg; the layout hides the right table for them by the same
  // limit.
  if (std::atoi(a.method.c_str()) > 3) {
    PutLegState(right, 16, a.two, a.two.status);
    PutCell(ORD_EXPIRE, right, 22, 1, a.two.expire);
  }
  const char *m = a.method.c_str(), *mk = a.market.c_str(), *ty = a.one.type.c_str();
  // A two-character code passes no type, so "14" matches whatever the first leg's type is, while
  // "114" also needs the type to fit.
  auto is = [&](const char* code) {
    return VerifyOrdType(mk, m, std::strlen(code) == 2 ? nullptr : ty, code) == 1;
  };
  if (is("112") || is("212") || is("113") || is("213")) {
    PutCell(ORD_PRICE, left, 4, 1, a.one.price);
  } else if (is("114") || is("214")) {
    // The layout shows rows 8 to 11 for these codes in place of 4 and 5, so trigger and limit
    // price go there.
    PutCell(ORD_PRICE, left, 8, 1, a.one.trigger);
    PutCell(ORD_PRICE, left, 10, 1, a.one.price);
  } else if (is("116") || is("216")) {
    PutCell(ORD_PRICE, left, 4, 1, a.one.price);
  } else if (is("117") || is("217")) {
    PutCell(ORD_PRICE, left, 4, 1, a.one.price);
    PutCell(ORD_FREE, left, 26, 1, "");
  } else if (is("118") || is("218")) {
  } else if (is("119") || is("219")) {
    PutCell(ORD_PRICE, left, 4, 1, a.one.price);
    PutCell(ORD_FREE, left, 12, 1, a.one.adj);
  } else if (is("13") || is("23")) {
    PutCell(ORD_PRICE, left, 14, 1, a.one.price);
    PutCell(ORD_PRICE, left, 16, 1, a.one.trigger);
  } else if (is("14") || is("24")) {
    // A first leg of type '1' has its price rows hidden by the layout, so no price is written for
    // it.
    if (t1 != '1') PutCell(ORD_PRICE, left, 4, 1, a.one.price);
    if (t1 == '9') PutCell(ORD_FREE, left, 12, 1, a.one.adj);
    PutCell(ORD_TYPE, right, 2, 1, a.two.type);
    PutCell(ORD_PRICE, right, 4, 1, a.two.price);
    if (scrmarket::FirstOf(a.two.type) == '9') PutCell(ORD_FREE, right, 10, 1, a.two.adj);
  } else if ((is("15") || is("25")) && a.one.openClose == "2") {
    // The closing case has to be tested before the plain method 5 branch below, which would also
    // match it.
    PutCell(ORD_PRICE, left, 14, 1, a.one.price);
    PutCell(ORD_PRICE, left, 16, 1, a.one.trigger);
  } else if (is("15") || is("25")) {
    PutCell(ORD_TYPE, left, 2, 1, a.one.type);
    PutCell(ORD_PRICE, left, 4, 1, a.one.price);
    PutCell(ORD_PRICE, right, 12, 1, a.two.price);
    PutCell(ORD_PRICE, right, 14, 1, a.two.trigger);
  }
  return true;
}

std::string DisplayMethod(const std::string& method) {
  // VMOTC method numbers are folded into the ones the layout and ShownMethod know: "10" becomes
  // "4", "11" becomes "3", "13" to "15" become "5". Other values pass unchanged.
  const int n = std::atoi(method.c_str());
  if (n == 10) return "4";
  if (n == 11) return "3";
  if (n >= 13 && n <= 15) return "5";
  return method;
}

std::string ExpiryText(const AmendLeg& leg) {
  if (leg.expire != "8") return KindText(ORD_EXPIRE, leg.expire);
  std::string date = leg.date, time = leg.time;
  // Padding to full width keeps the offsets 4, 6 and 2 used below inside the strings even when a
  // field is short or empty. Date "20240315" with time "1700" gives "GTD 2024/03/15 17 00".
  date.resize(8, ' ');
  time.resize(4, ' ');
  char text[64];
  std::snprintf(text, sizeof text, "%s %.4s/%.2s/%.2s %.2s %.2s", "GTD", date.c_str(), date.c_str() + 4,
                date.c_str() + 6, time.c_str(), time.c_str() + 2);
  return text;
}

// The priced rows of a leg at row 4 (limit, stop, trailing with the stop
// label and its width at `adjRow`).
void LegPrices(IUXCtlTable* table, const AmendLeg& leg, int adjRow) {
  // Types not listed, such as '1', write nothing. Stop and trailing legs show their trigger in the
  // price row.
  switch (scrmarket::FirstOf(leg.type)) {
    case '2':
      PutCell(ORD_PRICE, table, 4, 1, leg.price);
      break;
    case '3':
      PutCell(ORD_PRICE, table, 4, 1, leg.trigger);
      break;
    case '9':
      PutCell(ORD_PRICE, table, 4, 1, leg.trigger);
      // This replaces the label the layout may have put in the same cell, so the layout call has
      // to come first.
      PutCell(ORD_FREE, table, 4, 0, kStopLabel);
      PutCell(ORD_FREE, table, adjRow, 1, leg.adj);
      break;
    default:
      break;
  }
}

bool FillVMOTC(IUXControl* root, const char*, const Amend& a) {
  Tables t(root);
  if (!t.Whole()) return false;
  IUXCtlTable* left = t.left.p();
  IUXCtlTable* right = t.right.p();
  const std::string dm = DisplayMethod(a.method);
  const int n = std::atoi(a.method.c_str());
  // For methods 13 to 15 the third leg's status decides whether the second side is displayed.
  const std::string status2 = n >= 13 && n <= 15 ? a.thirdStatus : a.two.status;
  const char t1 = scrmarket::FirstOf(a.one.type);
  // The argument 1 selects the confirmation form of the layout, which hides the last row of both
  // tables. It gets the folded method, not the record's own.
  SetAmdTableByOrdType_QWT(a.one.type.c_str(), status2.c_str(), left, 1, right, nullptr, a.market.c_str(), dm.c_str(),
                           a.one.openClose.c_str(), a.two.type.c_str(), a.one.expire.c_str(), a.two.expire.c_str());
  const bool settling = a.one.openClose == "2";
  if ((dm == "4" || dm == "5" || dm == "7" || dm == "8") && settling) {
    PutCell(ORD_FREE, left, 0, 0, kSecondSettleLabel);
    PutCell(ORD_FREE, left, 2, 0, kOrderTypeLabel);
  }
  char name[64] = {};
  Get_SymbolNameByCode('2', a.symbol.c_str(), name);
  PutMain(root, a, name, ShownMethod(dm, t1, a.one.status, status2, a.one.openClose, a.two.openClose));
  if ((dm == "5" || dm == "8") && settling && t1 != '1')
    PutCell(ORD_FREE, left, 2, 1, "OCO");
  else
    PutCell(ORD_TYPE, left, 2, 1, a.one.type);
  PutLegState(left, 18, a.one, a.one.status);
  PutCell(ORD_FREE, left, 24, 1, ExpiryText(a.one));
  // A closing order leaves the right table unfilled, as the layout arranges no second-leg rows for
  // it.
  if ((dm == "4" || dm == "5") && !settling) {
    PutLegState(right, 16, a.two, status2);
    PutCell(ORD_FREE, right, 22, 1, ExpiryText(a.two));
  }
  if (dm == "1" || dm == "7") {
    if (t1 == '4') {
      PutCell(ORD_PRICE, left, 8, 1, a.one.trigger);
      PutCell(ORD_PRICE, left, 10, 1, a.one.price);
    } else {
      LegPrices(left, a.one, 12);
    }
  } else if (dm == "3" || dm == "8" || (dm == "5" && settling)) {
    // The two prices of an OCO come from different legs here: the limit from leg one, the trigger
    // from leg two.
    PutCell(ORD_PRICE, left, 14, 1, a.one.price);
    PutCell(ORD_PRICE, left, 16, 1, a.two.trigger);
  } else if (dm == "4") {
    LegPrices(left, a.one, 12);
    // With an empty or cancelled second status the layout hides the right table, so its price rows
    // are left alone.
    if (!status2.empty() && !IsCancelled(status2)) {
      PutCell(ORD_TYPE, right, 2, 1, a.two.type);
      LegPrices(right, a.two, 10);
    }
  } else if (dm == "5") {
    LegPrices(left, a.one, 12);
    // The first leg is on the left, so the OCO pair on the right takes its limit from leg two and
    // its trigger from the third leg.
    PutCell(ORD_PRICE, right, 12, 1, a.two.price);
    PutCell(ORD_PRICE, right, 14, 1, a.thirdTrigger);
  }
  return true;
}

}  // namespace

namespace scrmarket {

bool ShowAmendOTC(IUXControl* sender, const char* record) {
  // When no dialog is due the answer is true, the same as for a dialog that returned 1.
  if (!DialogDue(sender)) return true;
  const std::string path = DialogPath(sender, "\\scr\\lib\\FXOTCL_OCD_Amend.zsx", false);
  return Run(sender, path, &FillOTC, record, Read(record, 281, false)) == 1;
}

bool ShowAmendVMOTC(IUXControl* sender, const char* record) {
  if (!DialogDue(sender)) return true;
  const std::string path = DialogPath(sender, "\\scr\\lib\\FXVMT02L_OCD_Amend.zsx", false);
  return Run(sender, path, &FillVMOTC, record, Read(record, 295, true)) == 1;
}

}  // namespace scrmarket
