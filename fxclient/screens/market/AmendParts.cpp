// What the two amend screens share (see AmendParts.h).
#include "AmendParts.h"

#include <cstring>
#include <vector>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "scrorder/Screen2110.h"
#include "scrmarket/OrderLists.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_utl/ZBNumber.h"

namespace scrmarket {

// Turns the comma-separated setting value into the codes of one order and uses them to route an
// export message into the amend screen's controls and tables. The method, first type and
// open/close code come from those codes and not from the message, so the routing of a price does
// not depend on the order of the pairs. The codes must therefore describe the same order as the
// message. Named controls that the screen lacks are skipped silently.
AmendCodes AmendCodes::FromSetting(const std::string& value, std::initializer_list<int> at) {
  AmendCodes c;
  // The order of these slots gives each position in `at` its meaning. A shorter list leaves the
  // remaining codes empty.
  std::string* slots[] = {&c.mk, &c.method, &c.type, &c.oct, &c.stat, &c.type2, &c.stat2, &c.expire, &c.expire2,
                          &c.stat3};
  // Split keeping empty tokens: a single order's value has no second-leg
  // codes, and skipping their empty places would shift every later code.
  std::vector<std::string> tokens(1);
  // A value "1,4,,2" gives the four tokens "1", "4", "" and "2"; an empty value gives one empty
  // token.
  for (char ch : value) {
    if (ch == ',') tokens.emplace_back();
    else tokens.back() += ch;
  }
  size_t slot = 0;
  for (int index : at) {
    if (slot >= sizeof slots / sizeof slots[0]) break;
    // A negative index, or one past the last token, yields an empty code instead of an error.
    std::string token = index >= 0 && static_cast<size_t>(index) < tokens.size() ? tokens[index] : std::string();
    const size_t first = token.find_first_not_of(' ');
    token = first == std::string::npos ? std::string() : token.substr(first);
    // For an empty token find_last_not_of returns npos, and adding 1 wraps it to 0, so the erase
    // is valid and changes nothing.
    token.erase(token.find_last_not_of(' ') + 1);
    *slots[slot++] = token.substr(0, 9);
  }
  return c;
}

void MoveMarketBox(IUXControl* box) {
  if (!box) return;
  RECT r{};
  box->GetCtrlRect(&r);
  // The left edge is relative to the current position, so every call shifts the box by another 10
  // pixels; the top is absolute.
  box->Move(r.left - 10, 21, r.right - r.left, r.bottom - r.top, nullptr);
}

void PutKindText(IUXControl* control, int kind, const std::string& code) {
  if (!control) return;
  BSTR text = GetOrdText(kind, code.c_str());
  control->put_Value(text);
  SysFreeString(text);
}

void PutNamedValue(IUXControl* scope, const char* name, const std::string& text) {
  scrorder::Ctl control(scope, name);
  if (control) scrorder::SetText(control.p, &IUXControl::put_Value, text);
}

void PutNamedExtra(IUXControl* scope, const char* name, const std::string& text) {
  scrorder::Ctl control(scope, name);
  if (control) scrorder::SetText(control.p, &IUXControl::put_ExtraData, text);
}

void EnableNamed(IUXControl* scope, const char* name, bool enable) {
  scrorder::Ctl control(scope, name);
  if (control) control->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE);
}

void LockByTriggerTime(IUXControl* scope, char type) {
  // Only first-leg edits are locked, and nothing is enabled again here. For type '4' the stop is
  // locked while edtLimit1 stays as it was.
  if (type == '3' || type == '9') EnableNamed(scope, "edtPrice1", false);
  if (type == '9') EnableNamed(scope, "edtAdjustment1", false);
  if (type == '4') EnableNamed(scope, "edtStop1", false);
}

}  // namespace scrmarket

namespace scrmarket {

void ApplyAmendPairs(IUXControl* sender, const ExportMsg& msg, const AmendCodes& c, IUXCtlTable* left,
                     IUXCtlTable* right, bool vmotc) {
  scrorder::Ctl mk(sender, "ctlMK"), code(sender, "ctlCde"), unit(sender, "ctlQty"), methodCell(sender, "cellMT"),
      codeCell(sender, "cellCde"), qty(sender, "edtQty");
  const char m = c.M(), t = c.T(), o = c.O();
  // Tells whether the first leg's prices are an OCO pair. Method 5 counts only when closing ('2');
  // when opening, its left leg is a single order.
  const bool ocoLeft = m == '3' || (vmotc && m == '8') || (m == '5' && o == '2');
  // An opening method 5 has its pair on the second leg: PRC goes to edtPrice1 or edtLimit1, but
  // PRC_2 to edtSpecified2.
  const bool ocoRight = m == '3' || m == '5';
  auto cell = [](int kind, IUXCtlTable* table, int row, const std::string& value) {
    PutTblCellValue(kind, table, row, 1, value.c_str());
  };
  scrorder::GiveAmendPriceFormats(sender, msg);
  for (const auto& [name, value] : msg.pairs) {
    if (name == "MK") {
      scrorder::SetText(mk.p, &IUXControl::put_Value, value);
    } else if (name == "METHOD") {
      PutKindText(methodCell.p, ORD_METHOD, value);
    } else if (name == "CODE") {
      char shown[128] = {};
      if (vmotc) Get_SymbolNameByCode('2', value.c_str(), shown);
      // The name is cut at 50 bytes, and strnlen keeps the scan bounded. The control ctlCde gets
      // the plain code in both variants.
      scrorder::SetText(codeCell.p, &IUXControl::put_Value, vmotc ? std::string(shown, strnlen(shown, 50)) : value);
      scrorder::SetText(code.p, &IUXControl::put_Value, value);
      int tradeUnit = 0;
      Get_TradeUnitByCode('2', value.c_str(), &tradeUnit);
      // The buffer has one byte more than the length passed, so its last byte stays zero.
      char text[51] = {};
      _Int2QtyString(tradeUnit, text, 50);
      scrorder::SetText(unit.p, &IUXControl::put_Value, text);
    } else if (name == "QTY") {
      scrorder::SetText(qty.p, &IUXControl::put_Value, value);
      if (!vmotc) {
        // The ordered quantity is the most an amendment may ask.
        scrorder::SetText(qty.p, &IUXControl::put_ExtraData, value);
        // The handler runs after ExtraData has received the new quantity.
        if (qty) OnChangeSpinEditMaxValue(qty.p);
      }
    } else if (name == "BS" || name == "BS_2") {
      // The right table's rows lie two above the left's: side at 16 against 18, open/close at 18
      // against 20, status at 20 against 22.
      cell(ORD_SIDE, name == "BS" ? left : right, name == "BS" ? 18 : 16, value);
    } else if (name == "STAT" || name == "STAT_2") {
      cell(ORD_STATUS, name == "STAT" ? left : right, name == "STAT" ? 22 : 20, value);
    } else if (name == "OCT" || name == "OCT_2") {
      cell(ORD_OPENCLOSE, name == "OCT" ? left : right, name == "OCT" ? 20 : 18, value);
    } else if (name == "TYPE") {
      // A closing pair shows "OCO" in place of its type, and method 3 leaves the cell untouched.
      if ((m == '5' || (vmotc && m == '8')) && o == '2') PutTblCellValue(ORD_FREE, left, 2, 1, "OCO");
      else if (m != '3') cell(ORD_TYPE, left, 2, value);
    } else if (name == "TYPE_2") {
      cell(ORD_TYPE, right, 2, value);
    } else if (name == "EXP_TYPE" || name == "EXP_TYPE2") {
      const bool first = name == "EXP_TYPE";
      if (vmotc) SetAmdExpireType(first ? 1 : 2, first ? left : right, value.c_str());
      else cell(ORD_EXPIRE, first ? left : right, first ? 24 : 22, value);
    } else if (vmotc && (name == "EXP_DATE" || name == "EXP_DATE2")) {
      const bool first = name == "EXP_DATE";
      SetAmdGTDDate(first ? left : right, first ? "gtdDate" : "gtdDate2", value.c_str());
    } else if (name == "ADJ_PRC") {
      // One pair name serves both legs, so the codes pick the edit: method '1' or a closing '4' or
      // '5' means the first. Method '4' with open/close '1' goes to edtAdjustment2.
      const bool first = m == '1' || ((m == '4' || m == '5') && o == '2');
      PutNamedValue(sender, first ? "edtAdjustment1" : "edtAdjustment2", value);
    } else if (name == "PRC") {
      PutNamedValue(sender, ocoLeft ? "edtSpecified1" : t == '4' ? "edtLimit1" : "edtPrice1", value);
    } else if (name == "TRGP2") {
      // The trigger is dropped when the first leg is neither an OCO pair nor of type '4'.
      if (ocoLeft) PutNamedValue(sender, "edtReverse1", value);
      else if (t == '4') PutNamedValue(sender, "edtStop1", value);
    } else if (name == "PRC_2") {
      PutNamedValue(sender, ocoRight ? "edtSpecified2" : t == '4' ? "edtLimit2" : "edtPrice2", value);
    } else if (name == "TRGP_2") {
      if (ocoRight) PutNamedValue(sender, "edtReverse2", value);
      else if (t == '4') PutNamedValue(sender, "edtStop2", value);
    } else if (name == "TRG_TIME") {
      // Only the exact text "0" leaves the edits unlocked.
      if (value != "0") LockByTriggerTime(sender, t);
    }
  }
  scrorder::Ctl order(sender, "btnOrder");
  if (order && FirstOf(scrorder::ConfirmMode(sender)) == '1')
    scrorder::SetText(order.p, &IUXControl::put_Text, kConfirmButton);
}

}  // namespace scrmarket
