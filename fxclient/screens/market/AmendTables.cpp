// Which rows of an amendment's two tables show, by the order's method and
// type: the left table for the order (or its first leg), the right one for
// the second leg, used by the amend screens and the amend confirmations.
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrmarket/MarketReplies.h"

namespace {

// Chooses which rows of an order's left and right amendment tables are visible, once for each
// broker variant. Both layouts first decide whether the right table appears at all, then pick the
// left table's rows by market, method and first type, and last arrange the second leg's rows. The
// row lists are literals that have to agree with the rows the amend screens and confirmations
// write to. The exported functions at the end only wrap the two layouts.
char First(const char* text) { return text ? text[0] : '\0'; }

// Rows named as "0,1,4-17,26" hidden or shown.
void Rows(IUXCtlTable* table, const char* rows, bool hide) {
  if (!table || !rows) return;
  // The list may hold only numbers, '-' and ',', since the loop advances just past what strtol and
  // the comma test consume. "4-7,12" handles rows 4, 5, 6, 7 and then 12.
  const char* p = rows;
  while (*p) {
    char* end = nullptr;
    const long from = std::strtol(p, &end, 10);
    long to = from;
    // Without a '-' the range is the single row already read.
    if (*end == '-') to = std::strtol(end + 1, &end, 10);
    for (long row = from; row <= to; ++row) table->RowHide(row, hide ? VARIANT_TRUE : VARIANT_FALSE);
    p = *end == ',' ? end + 1 : end;
  }
}
void Hide(IUXCtlTable* table, const char* rows) { Rows(table, rows, true); }
void Show(IUXCtlTable* table, const char* rows) { Rows(table, rows, false); }

void ShowControl(IUXCtlTable* table, bool show) {
  if (table) table->ShowControl(show ? VARIANT_TRUE : VARIANT_FALSE);
}

// The label of trailing orders: the first alternative of the label cell's
// Param at row 4, column 0.
void TrailingLabel(IUXCtlTable* table) {
  if (!table) return;
  IUnknown* object = nullptr;
  if (table->GetCell(4, 0, &object) != S_OK || !object) return;
  zb_ctl::Held<IUXControl> cell;
  object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
  // GetCell handed over a reference of its own; it is released here because `cell` now holds a
  // separate one.
  object->Release();
  if (!cell) return;
  std::string param = scrorder::TextOf(cell.p, &IUXControl::get_Param);
  // "A|B" gives "A". Without a '|' find returns npos and the whole text is kept; an empty result
  // leaves the label alone.
  param = param.substr(0, param.find('|'));
  if (!param.empty()) scrorder::SetText(cell.p, &IUXControl::put_Text, param);
}

// The texts are pointed to, not copied, so they must outlive this object.
struct OrderCodes {
  const char *market, *method, *type;
  bool Is(const char* code) const {
    // A two-character code compares the method alone.
    return VerifyOrdType(market, method, std::strlen(code) == 2 ? nullptr : type, code) == 1;
  }
  template <class... Codes>
  bool Any(Codes... codes) const {
    // Testing stops at the first code that matches.
    return (Is(codes) || ...);
  }
};

// Shared by both variants: the right table as a whole, and the control to hide.
int SecondStatus(const char* status) { return status ? std::atoi(status) : 0; }

void RightAsWhole(IUXCtlTable* right, const char* method, int status, bool otc) {
  // A missing or empty status reads as 0, so an absent second leg hides the table just as a
  // cancelled one (8) does.
  if ((method ? std::atoi(method) : 0) < 4 || status == 8 || status < 1) {
    ShowControl(right, false);
    return;
  }
  // Row 22 takes the second leg's expiry text in the confirmations and on the OTC amend screen.
  Show(right, "22");
  Hide(right, otc ? "23,24" : "23");
}

// The right table's rows for an IFD or IFD-OCO second leg.
bool RightRows(IUXCtlTable* right, const OrderCodes& o, char openClose1, int status, char type2) {
  // The result is true only for an IFD second leg, whose row 4 may need the trailing label. An
  // IFD-OCO returns false even though its rows were arranged.
  if (openClose1 == '2' || status == 0 || status == 8) return false;
  if (o.Any("14", "24")) {
    Hide(right, "6-9,12-15");
    Show(right, "0-5,16-21");
    // Rows 10 and 11 carry the adjustment, which only a trailing second leg (type '9') has.
    Rows(right, "10,11", type2 != '9');
    return true;
  }
  if (o.Any("15", "25")) {
    Hide(right, "2-11,18,19");
    Show(right, "0,1,12-17,20,21");
  }
  return false;
}

// The first-leg price rows of an IFD or IFD-OCO whose first leg is new.
void FirstLegPriceRows(IUXCtlTable* left, char type1, const char* marketRows, const char* stopRows) {
  // A first leg of type '1' has no price, so its whole block is hidden; any other type keeps rows
  // 4 and 5 and loses only the rest of the block.
  if (type1 == '1') {
    Hide(left, marketRows);
  } else {
    Hide(left, stopRows);
    Show(left, "4,5");
  }
}

int OTCLayout(IUXControl* hide, const char* market, const char* method, const char* type1, const char* openClose1,
              const char* type2, const char* status2, IUXCtlTable* left, IUXCtlTable* right) {
  const int s = SecondStatus(status2);
  // The whole-table decision depends on the method and second status alone, so it is made before
  // any code is matched.
  RightAsWhole(right, method, s, true);
  if (hide) hide->ShowControl(VARIANT_FALSE);
  const OrderCodes o{market, method, type1};
  const char t1 = First(type1);
  const char oc1 = First(openClose1);
  // Each matching branch settles all rows from 0 to 26, so nothing is left over from an order
  // shown before. A combination that matches no branch leaves the left rows as they were.
  if (o.Any("111", "211")) {
    Hide(left, "0,1,4-17,26"), Show(left, "2,3,18-25");
  } else if (o.Any("112", "113", "212", "213")) {
    Hide(left, "0,1,6-17,26"), Show(left, "2-5,18-25");
  } else if (o.Any("114", "214")) {
    Hide(left, "0,1,4-7,12-17,26"), Show(left, "2,3,8-11,18-25");
  } else if (o.Any("116", "216")) {
    Hide(left, "0,1,6-17,26"), Show(left, "2-5,18-25");
  } else if (o.Any("115", "118", "215", "218")) {
    Hide(left, "0,1,4-17,26"), Show(left, "2,3,18-25");
  } else if (o.Any("117", "217")) {
    // This is the only branch that shows row 26.
    Hide(left, "0,1,6-17"), Show(left, "2-5,18-26");
  } else if (o.Any("119", "219")) {
    Hide(left, "0,1,6-11,14-17,26"), Show(left, "2-5,12,13,18-25");
  } else if (o.Any("13", "23")) {
    Hide(left, "0,1,4-13,26"), Show(left, "2,3,18-25");
    // A first leg of type '1' has no pair of prices to show, so rows 14 to 17 are hidden.
    Rows(left, "14-17", t1 == '1');
  } else if (o.Any("14", "24") && t1 == '9') {
    // The trailing first leg must be tested before the general IFD branch, which would match it
    // too and hide the adjustment rows 12 and 13.
    Hide(left, "0,1,6-11,14-17,26"), Show(left, "2-5,12,13,18-25");
  } else if (o.Any("14", "24")) {
    Hide(left, "8-17,26"), Show(left, "0-3,18-25");
    FirstLegPriceRows(left, t1, "4-7", "6,7");
  } else if (o.Any("15", "25") && oc1 == '2') {
    // The closing case comes before the general IFD-OCO branch; it shows the pair in rows 14 to 17
    // of the left table instead of a single price in row 4.
    Hide(left, "4-13,20,21,26"), Show(left, "0-3,18,19,22-25");
    Rows(left, "14-17", t1 == '1');
  } else if (o.Any("15", "25")) {
    Hide(left, "8-17,20,21,26"), Show(left, "0-3,18,19,22-25");
    FirstLegPriceRows(left, t1, "4-7", "6,7");
  }
  // The result is ignored because this variant sets no trailing label.
  RightRows(right, o, oc1, s, First(type2));
  return 1;
}

int VMOTCLayout(const char* type1, const char* status2, IUXCtlTable* left, int dialog, IUXCtlTable* right,
                IUXControl* hide, const char* market, const char* method, const char* openClose1, const char* type2,
                const char* expire1, const char* expire2) {
  // `dialog` is 1 for a confirmation and 0 for the amend screen; it affects the OCO type row, the
  // date rows and rows 23 and 24.
  const int s = SecondStatus(status2);
  RightAsWhole(right, method, s, false);
  if (hide) hide->ShowControl(VARIANT_FALSE);
  const OrderCodes o{market, method, type1};
  const char t1 = First(type1);
  const char oc1 = First(openClose1);
  if (o.Any("111", "211", "271", "281")) {
    Hide(left, "0,1,4-17"), Show(left, "2,3,18-25");
  } else if (o.Any("112", "113", "212", "213", "272", "273")) {
    Hide(left, "0,1,6-17"), Show(left, "2-5,18-25");
  } else if (o.Any("114", "214")) {
    Hide(left, "0,1,4-7,12-17"), Show(left, "2,3,8-11,18-25");
  } else if (o.Any("116", "216")) {
    Hide(left, "0,1,6-17"), Show(left, "2-5,18-25");
  } else if (o.Any("115", "118", "215", "218")) {
    Hide(left, "0,1,4-17"), Show(left, "2,3,18-25");
  } else if (o.Any("117", "217")) {
    Hide(left, "0,1,6-17"), Show(left, "2-5,18-25");
  } else if (o.Any("119", "219", "279") || (o.Any("14", "24") && t1 == '9')) {
    // A trailing first leg of an IFD shares the rows of a single trailing order, and both get the
    // label from the cell's Param.
    Hide(left, "0,1,6-11,14-17"), Show(left, "2-5,12,13,18-25");
    TrailingLabel(left);
  } else if (o.Any("13", "23", "28")) {
    // Row 2 is missing from both lists because it is decided separately below.
    Hide(left, "0,1,4-13"), Show(left, "3,18-25");
    Rows(left, "14-17", t1 == '1');
    // The confirmation of an OCO with a priced first leg has no type row.
    Rows(left, "2", dialog == 1 && t1 != '1');
  } else if (o.Any("14", "24")) {
    Hide(left, "8-17"), Show(left, "0-3,18-25");
    FirstLegPriceRows(left, t1, "4-7", "6,7");
  } else if (o.Any("15", "25") && oc1 == '2') {
    Hide(left, "4-13,20,21"), Show(left, "0-3,18,19,22-25");
    Rows(left, "14-17", t1 == '1');
  } else if (o.Any("15", "25")) {
    Hide(left, "7-17,20,21"), Show(left, "0-3,18,19,22-25");
    FirstLegPriceRows(left, t1, "4-6", "6");
  }
  // RightRows has to stand first in the condition: it arranges the rows as a side effect, whatever
  // the second type is.
  if (RightRows(right, o, oc1, s, First(type2)) && First(type2) == '9') TrailingLabel(right);
  // The expiry date rows are the tables' last ones.
  LONG leftRows = 0, rightRows = 0;
  // The counts stay 0 for a missing table, and the tests below then keep row -1 from being passed.
  if (left) left->get_Rows(&leftRows);
  if (right) right->get_Rows(&rightRows);
  // This runs after the branches because their lists can include the last row. Expiry code '8' is
  // the one that carries a date.
  if (left && leftRows > 0)
    left->RowHide(leftRows - 1, dialog == 0 && First(expire1) == '8' ? VARIANT_FALSE : VARIANT_TRUE);
  // A confirmation ends here, so the changes to rows 23 and 24 below apply to the amend screen
  // alone.
  if (dialog == 1) {
    if (right && rightRows > 0) right->RowHide(rightRows - 1, VARIANT_TRUE);
    return 1;
  }
  if (right && rightRows > 0) right->RowHide(rightRows - 1, First(expire2) == '8' ? VARIANT_FALSE : VARIANT_TRUE);
  // Type '1' swaps row 24 for row 23; other types hide 23 and keep row 24 as the branch left it.
  if (t1 == '1') {
    Show(left, "23");
    Hide(left, "24");
  } else {
    Hide(left, "23");
  }
  return 1;
}

}  // namespace

extern "C" {

// Either table and the control to hide may be null; the steps for a null one are skipped.
SCRMARKET_EXPORT int SetAmdTableByOrdType(IUXControl* hide, const char* market, const char* method, const char* type1,
                                          const char* openClose1, const char* type2, const char* status2,
                                          IUXCtlTable* left, IUXCtlTable* right) {
  return scrmarket::Guarded("SetAmdTableByOrdType", [&] {
    return OTCLayout(hide, market, method, type1, openClose1, type2, status2, left, right);
  });
}

// The arguments are ordered differently from the function above, starting with type1 and status2.
// As most are plain text pointers, a swapped pair would still compile and only show the wrong
// rows.
SCRMARKET_EXPORT int SetAmdTableByOrdType_QWT(const char* type1, const char* status2, IUXCtlTable* left, int dialog,
                                              IUXCtlTable* right, IUXControl* hide, const char* market,
                                              const char* method, const char* openClose1, const char* type2,
                                              const char* expire1, const char* expire2) {
  return scrmarket::Guarded("SetAmdTableByOrdType_QWT", [&] {
    return VMOTCLayout(type1, status2, left, dialog, right, hide, market, method, openClose1, type2, expire1, expire2);
  });
}

}  // extern "C"
