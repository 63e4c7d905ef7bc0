// The confirmation dialog of new orders: the order as the server's check
// reply describes it, one leg or two, shown modally; the order goes on
// only when the user confirms. A dialog that cannot be shown whole
// confirms nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "scrorder/Screen2510.h"
#include "scrorder/OrderControls.h"
#include "scrorder/OrderPrices.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2111.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The dialog files are named relative to GetCurrentPath(), and RunDialog joins the two without
// adding a separator.
constexpr char kDialogFile[] = "scr\\lib\\FXL_OCD.zsx";
constexpr char kSettleDialogFile[] = "scr\\lib\\FXL_OCD_Settle.zsx";
constexpr char kClearDialogFile[] = "scr\\lib\\FXL_OCD_Clear.zsx";
// Shift-JIS bytes. The literal is broken wherever a letter from A to F follows an escape, because
// a hex escape would otherwise swallow that letter as a further digit.
constexpr char kNotShown[] =
    "\x8Am\x94""F\x89\xE6\x96\xCA\x82\xF0\x8AJ\x82\xAF\x82\xC8\x82\xA9\x82\xC1\x82\xBD\x82\xBD\x82\xDF\x81""A\x92\x8D"
    "\x95\xB6\x82\xCD\x91\x97\x90M\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81""B";
constexpr char kLots[] = "\x96\x87";

// The leg arguments may be null, and a null passed to "%s" or to std::string is undefined, so they
// go through here first.
const char* Or(const char* text) { return text ? text : ""; }

// The method as the one character the order-kind patterns compare.
char MethodKind(const char* method) {
  // Methods 1 to 9 become their digit, so number 4 gives '4'. Anything else gives the first
  // character of its own text, and a null method gives the terminator, which matches no method.
  const int number = scrorder::MethodNumber(method);
  return number >= 1 && number <= 9 ? static_cast<char>('0' + number) : Or(method)[0];
}

// The leg's expiry: the time in force, and for a dated order its date and time.
void PutExpiry(IUXCtlTable* table, int row, const char* tif, const char* date, const char* hour, const char* minute) {
  // The dated line is always built, then used only if it contains "GTD". The test is on the
  // displayed text and not on the code in `tif`, so a change to the wording of the expiry texts
  // also decides whether a date is shown.
  BSTR shown = GetOrdText(ORD_EXPIRE, Or(tif));
  const std::string tifText = SjisFromBSTR(shown);
  SysFreeString(shown);
  const std::string d = Or(date);
  char text[32];
  // A date of "20250131" with hour "15" and minute "00" ends as "2025/01/31 1500". The size checks
  // keep the month and day pointers inside a date that is shorter than eight characters; the
  // missing parts are then empty.
  std::snprintf(text, sizeof text, "%s %.4s/%.2s/%.2s %s%s", tifText.c_str(), d.c_str(), d.size() > 4 ? d.c_str() + 4 : "",
                d.size() > 6 ? d.c_str() + 6 : "", Or(hour), Or(minute));
  if (std::strstr(text, "GTD"))
    PutTblCellValueData(table, row, 1, text);
  else
    PutTblCellValue(ORD_EXPIRE, table, row, 1, Or(tif));
}

// Sets the state of all `count` rows, so nothing remains from an earlier fill. The letters run
// from 'a' for row 0, which makes 'u' row 20, the last of the 21 rows of a single order.
void Rows(IUXCtlTable* table, int count, const char* shown) {
  for (int row = 0; row < count; ++row) {
    const bool show = std::strchr(shown, 'a' + row) != nullptr;
    table->RowHide(row, show ? VARIANT_FALSE : VARIANT_TRUE);
  }
}

// Rows named by letters: 'a' row 0, 'b' row 1 ...
void ShowOnly(IUXCtlTable* table, int count, const char* rows) { Rows(table, count, rows); }

// Touches only the rows named in the two lists; a row in neither keeps the state it had. A new
// layout must therefore name the rows that another layout may have changed.
void SetRows(IUXCtlTable* table, const char* shown, const char* hidden) {
  for (const char* r = shown; *r; ++r) table->RowHide(*r - 'a', VARIANT_FALSE);
  for (const char* r = hidden; *r; ++r) table->RowHide(*r - 'a', VARIANT_TRUE);
}

// The first text of the label cell's Param (texts separated by '|').
void LabelFromParam(IUXCtlTable* table, int row) {
  IUnknown* object = nullptr;
  if (table->GetCell(row, 0, &object) != S_OK || !object) return;
  IUXControl* cell = nullptr;
  object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
  // The query has taken its own reference on the cell by now, so the first one can go whether or
  // not the query succeeded.
  object->Release();
  if (!cell) return;
  BSTR param = nullptr;
  cell->get_Param(&param);
  std::string text = SjisFromBSTR(param);
  SysFreeString(param);
  // Without a '|' the find gives npos and the whole text is kept. An empty first text leaves the
  // label as it is.
  text = text.substr(0, text.find('|'));
  if (!text.empty()) PutTblCellValue(ORD_FREE, table, row, 0, text.c_str());
  cell->Release();
}


using scrorder::ConfirmMode;
using scrorder::Named;

// Only the question mode ("2") and no confirmation ("3") go without the
// dialog: any other mode, an empty one included, confirms by the dialog.
bool DialogDue(IUXControl* control) {
  const std::string mode = ConfirmMode(control);
  return mode != "2" && mode != "3";
}

void ColourOrderButton(IUXControl* scope, const char* side) {
  SetORDBTNColor(scope, SysAllocStringSjis(Or(side)), "btnOrder");
}

// The reason no dialog could be shown, where the screen shows messages.
void TellNotShown(IUXControl* control) {
  IUXControl* cell = scrorder::FindNear(control, "cell_MSG");
  if (cell) {
    BSTR wide = SysAllocStringSjis(kNotShown);
    cell->put_Value(wide);
    SysFreeString(wide);
    cell->Release();
  } else {
    MsgBox(control, kNotShown, "\x83G\x83\x89\x81[", 16);
  }
}

// The dialog, filled by `fill`, run modally: 1 confirmed, 0 not (also when
// it cannot be created or lacks its controls).
template <class Fill>
int RunDialog(IUXControl* control, Fill fill, const char* file = kDialogFile) {
  // The dialog is opened and filled before it is run, so the user never faces a half-filled
  // confirmation. `fill` gets the dialog's root and returns false when a control it needs is
  // missing.
  zb_ctl::Held<IUXWndDialog> dialog;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + file;
  if (!OpenScreen(path.c_str(), &dialog, control) || !dialog) {
    TellNotShown(control);
    return 0;
  }
  zb_ctl::Held<IUXControl> root;
  dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  if (!root || !fill(root.p)) {
    // The dialog exists already but has not run, so it is ended here before the message is put on
    // the order screen.
    dialog->EndDialogEx(0);
    TellNotShown(control);
    return 0;
  }
  // Starts at 0, so a modal run that sets no result counts as not confirmed. Any result other than
  // exactly 1 also stops the order.
  LONG result = 0;
  dialog->DoModal(&result);
  return result == 1 ? 1 : 0;
}

// The summary header of both dialogs.
void PutSummary(IUXControl* root, const char* method, const char* symbol, const char* quantity) {
  // Both parts are optional: a dialog without tbl_top as a table, or without cell_Method, is still
  // shown, with that part left out.
  zb_ctl::Held<IUXCtlTable> top;
  if (GetControl(root, "tbl_top", &top) && top) {
    PutTblCellValue(ORD_METHOD, top.p, 0, 1, Or(method));
    PutTblCellValue(ORD_FREE, top.p, 1, 1, Or(symbol));
    char amount[30];
    std::snprintf(amount, sizeof amount, "%s %s", Or(quantity), kLots);
    PutTblCellValue(ORD_FREE, top.p, 1, 3, amount);
  }
  if (IUXControl* cell = Named(root, "cell_Method")) {
    BSTR shown = GetOrdText(ORD_METHOD, Or(method));
    cell->put_Value(shown);
    SysFreeString(shown);
    cell->Release();
  }
}

// Page 0 holds the single order and page 1 the two legs. A dialog without the tab keeps the page
// it opened with.
void SelectPage(IUXControl* root, LONG page) {
  zb_ctl::Held<IUXControl> tab;
  zb_ctl::Held<IUXCtlTab> tabs;
  if (GetControl(root, "tab_Ord", &tab) && tab &&
      tab->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tabs)) == S_OK && tabs)
    tabs->put_Selected(page);
}

}  // namespace

// Writes the values into fixed rows and then shows just the rows that the kind of order uses. The
// branches are tried in order and the first match wins. If none matches, no cell is written and no
// row changes, yet the result is still 1.
SCRORDER_EXPORT int SetSingleOrder(IUXCtlTable* table, ZBX_LEG()) {
  (void)symbolCode;
  (void)orderQty;
  if (!table) return 1;
  const char type = orderType ? orderType[0] : '\0';
  // Types '3' and '9' show their trigger where other types show the price. The test is for null
  // only, so an empty trigger text replaces the price as well.
  const char* shownPrice = price;
  if ((type == '3' || type == '9') && triggerPrice) shownPrice = triggerPrice;
  zb_ctl::Held<IUXControl> scope;
  table->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&scope));
  ColourOrderButton(scope.p, side);
  auto common = [&] {
    PutTblCellValue(ORD_TYPE, table, 0, 1, Or(orderType));
    PutTblCellValue(ORD_SIDE, table, 14, 1, Or(side));
    PutTblCellValue(ORD_OPENCLOSE, table, 16, 1, Or(openClose));
  };
  auto expiry = [&] { PutExpiry(table, 18, timeInForce, expireDate, expireHour, expireMinute); };
  const char method[] = {MethodKind(orderMethod), '\0'};
  auto is = [&](const char* pattern) { return VerifyOrdType(marketDivision, method, orderType, pattern) == 1; };
  // Rows 0, 1 and 14 to 17 remain: type, side and new/settlement, with neither a price nor an
  // expiry. Method '2' comes here whatever its type.
  if (is("111") || is("110") || method[0] == '2') {
    common();
    ShowOnly(table, 21, "abopqr");
  } else if (is("112") || is("113")) {
    common();
    PutTblCellValue(ORD_PRICE, table, 2, 1, Or(shownPrice));
    expiry();
    ShowOnly(table, 21, "abcdopqrs");
  } else if (is("118") || is("115")) {
    common();
    expiry();
    ShowOnly(table, 21, "abopqrs");
  } else if (is("116")) {
    common();
    PutTblCellValue(ORD_PRICE, table, 2, 1, Or(shownPrice));
    expiry();
    ShowOnly(table, 21, "abcdopqr");
  } else if (is("114")) {
    // This kind has two prices, the trigger in row 4 and the order's own price in row 6, so both
    // are passed as they came and shownPrice is not used.
    common();
    PutTblCellValue(ORD_PRICE, table, 4, 1, Or(triggerPrice));
    PutTblCellValue(ORD_PRICE, table, 6, 1, Or(price));
    expiry();
    ShowOnly(table, 21, "abefghopqrst");
  } else if (is("117")) {
    common();
    PutTblCellValue(ORD_PRICE, table, 2, 1, Or(shownPrice));
    // Only the time matters here: hour "15" and minute "10" become "1510" in row 20, and row 20 is
    // shown in place of the expiry in row 18.
    char time[16];
    std::snprintf(time, sizeof time, "%s%s", Or(expireHour), Or(expireMinute));
    PutTblCellValue(ORD_FREE, table, 20, 1, time);
    ShowOnly(table, 21, "abcdopqru");
  } else if (is("119")) {
    common();
    PutTblCellValue(ORD_PRICE, table, 2, 1, Or(shownPrice));
    PutTblCellValue(ORD_FREE, table, 8, 1, Or(adjPrice));
    expiry();
    // Row 2 holds the trigger for this kind, so its label is replaced by the first text in the
    // label cell's Param.
    LabelFromParam(table, 2);
    ShowOnly(table, 21, "abcdijopqrs");
  } else if (method[0] == '3') {
    // Method '3' puts its two prices in rows 10 and 12. The type row is neither written nor shown.
    PutTblCellValue(ORD_PRICE, table, 10, 1, Or(price));
    PutTblCellValue(ORD_PRICE, table, 12, 1, Or(triggerPrice));
    PutTblCellValue(ORD_SIDE, table, 14, 1, Or(side));
    PutTblCellValue(ORD_OPENCLOSE, table, 16, 1, Or(openClose));
    expiry();
    ShowOnly(table, 21, "klmnopqrs");
  }
  return 1;
}

SCRORDER_EXPORT int SetMultiOrder(IUXCtlTable* first, IUXCtlTable* second, IUXCtlTable*, IUXControl* oco, ZBX_LEG(),
                                  ZBX_LEG(_2)) {
  // The legs' market, symbol, quantity and new/settlement are the summary's.
  (void)orderMethod, (void)marketDivision, (void)symbolCode, (void)orderQty, (void)openClose, (void)adjPrice;
  (void)marketDivision_2, (void)symbolCode_2, (void)orderQty_2, (void)openClose_2;
  if (!first || !second) return 1;
  // Hidden first and shown again only for a second leg of method '5', so the OCO mark can't remain
  // from another kind of order.
  if (oco) oco->ShowControl(VARIANT_FALSE);
  // The expiry is in row 7 of the first table and row 12 of the second. It is written for any
  // type, and a type '1' first leg then hides row 7 ('h') again.
  PutExpiry(first, 7, timeInForce, expireDate, expireHour, expireMinute);
  PutExpiry(second, 12, timeInForce_2, expireDate_2, expireHour_2, expireMinute_2);
  zb_ctl::Held<IUXControl> scope;
  first->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&scope));
  ColourOrderButton(scope.p, side);
  const char t1 = orderType ? orderType[0] : '\0';
  const char t2 = orderType_2 ? orderType_2[0] : '\0';
  const char* price1 = (t1 == '3' || t1 == '9') && triggerPrice ? triggerPrice : price;
  const char* price2 = (t2 == '3' || t2 == '9') && triggerPrice_2 ? triggerPrice_2 : price_2;
  if (t1 == '1') {
    PutTblCellValue(ORD_TYPE, first, 0, 1, Or(orderType));
    PutTblCellValue(ORD_SIDE, first, 6, 1, Or(side));
    SetRows(first, "abefg", "cdh");
  } else if (t1 == '2' || t1 == '3') {
    PutTblCellValue(ORD_TYPE, first, 0, 1, Or(orderType));
    PutTblCellValue(ORD_PRICE, first, 2, 1, Or(price1));
    PutTblCellValue(ORD_SIDE, first, 6, 1, Or(side));
    SetRows(first, "abcdgh", "ef");
  }
  // The method is tested before the type: with method '5' the second leg shows price and trigger
  // together in rows 4 and 6, and its type rows 0 and 1 are hidden.
  if (MethodKind(orderMethod_2) == '5') {
    PutTblCellValue(ORD_PRICE, second, 4, 1, Or(price_2));
    PutTblCellValue(ORD_PRICE, second, 6, 1, Or(triggerPrice_2));
    PutTblCellValue(ORD_SIDE, second, 10, 1, Or(side_2));
    if (oco) oco->ShowControl(VARIANT_TRUE);
    SetRows(second, "efghkl", "abcdij");
  } else if (t2 == '2' || t2 == '3') {
    PutTblCellValue(ORD_TYPE, second, 0, 1, Or(orderType_2));
    PutTblCellValue(ORD_PRICE, second, 2, 1, Or(price2));
    PutTblCellValue(ORD_SIDE, second, 10, 1, Or(side_2));
    SetRows(second, "abcdkl", "efghij");
  } else if (t2 == '9') {
    // Type '9' adds the adjustment in row 8 to the trigger in row 2, and relabels row 2 as
    // SetSingleOrder does.
    PutTblCellValue(ORD_TYPE, second, 0, 1, Or(orderType_2));
    PutTblCellValue(ORD_PRICE, second, 2, 1, Or(price2));
    PutTblCellValue(ORD_PRICE, second, 8, 1, Or(adjPrice_2));
    PutTblCellValue(ORD_SIDE, second, 10, 1, Or(side_2));
    LabelFromParam(second, 2);
    SetRows(second, "abcdijkl", "efgh");
  }
  return 1;
}

// A result of 1 lets the order go on, 0 stops it. It is 1 without asking when the confirmation
// mode needs no dialog, when the method is '2' or when there is no control.
SCRORDER_EXPORT int ShowOCD_Single(ZBX_LEG(), IUXControl* control) {
  if (!control || !DialogDue(control)) return 1;
  if (orderMethod && orderMethod[0] == '2') return 1;
  return RunDialog(control, [&](IUXControl* root) {
    zb_ctl::Held<IUXCtlTable> table;
    if (!GetControl(root, "tbl_single", &table) || !table) return false;
    SelectPage(root, 0);
    SetSingleOrder(table.p, orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose, price,
                   timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice);
    PutSummary(root, orderMethod, symbolCode, orderQty);
    return true;
  });
}

SCRORDER_EXPORT int ShowOCD_Multi(ZBX_LEG(), ZBX_LEG(_2), IUXControl* control) {
  if (!control || !DialogDue(control)) return 1;
  return RunDialog(control, [&](IUXControl* root) {
    zb_ctl::Held<IUXCtlTable> first;
    zb_ctl::Held<IUXCtlTable> second;
    if (!GetControl(root, "tbl_multi1", &first) || !first || !GetControl(root, "tbl_multi2", &second) || !second)
      return false;
    // May be null, which SetMultiOrder accepts. The reference is ours, so it is released once the
    // legs are filled.
    IUXControl* oco = Named(root, "chkOCO");
    SelectPage(root, 1);
    SetMultiOrder(first.p, second.p, nullptr, oco, orderMethod, marketDivision, symbolCode, orderQty, orderType, side,
                  openClose, price, timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice,
                  orderMethod_2, marketDivision_2, symbolCode_2, orderQty_2, orderType_2, side_2, openClose_2,
                  price_2, timeInForce_2, expireDate_2, expireHour_2, expireMinute_2, adjPrice_2, triggerPrice_2);
    if (oco) oco->Release();
    PutSummary(root, orderMethod, symbolCode, orderQty);
    return true;
  });
}

SCRORDER_EXPORT int SetSettleOrder(IUXCtlTable* table, ZBX_LEG()) {
  // A settlement's rows are those of a single order; a streaming settlement
  // is executed without a table.
  if (orderMethod && orderMethod[0] == '2') return 1;
  return SetSingleOrder(table, orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose, price,
                        timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice);
}

SCRORDER_EXPORT int ShowOCD_Settle(ZBX_LEG(), IUXControl* control) {
  if (!control || !DialogDue(control)) return 1;
  if (orderMethod && orderMethod[0] == '2') return 1;
  return RunDialog(
      control,
      [&](IUXControl* root) {
        zb_ctl::Held<IUXControl> top;
        zb_ctl::Held<IUXCtlTable> table;
        if (!GetControl(root, "tbl_top", &top) || !top) return false;
        // The table is looked for inside tbl_top first and then in the whole dialog, so either
        // nesting works. If neither has it, the false return makes RunDialog refuse the order.
        if (!GetControl(top.p, "tbl_settle", &table) && !GetControl(root, "tbl_settle", &table)) return false;
        if (!table) return false;
        SetSettleOrder(table.p, orderMethod, marketDivision, symbolCode, orderQty, orderType, side, openClose, price,
                       timeInForce, expireDate, expireHour, expireMinute, adjPrice, triggerPrice);
        PutSummary(root, orderMethod, symbolCode, orderQty);
        return true;
      },
      kSettleDialogFile);
}

namespace {

constexpr size_t kClearRecord = 274;
// The six bytes before this offset are the count as text. The limit below works out as (49152 -
// 692) / 274 = 176 whole entries, the last of which ends at byte 48916.
constexpr size_t kClearFirst = 692;
constexpr size_t kClearCount = 686;
// The order object keeps at most 49152 bytes of a record: a count beyond
// the entries that fit there is not read.
constexpr long kClearMost = static_cast<long>((49152 - kClearFirst) / kClearRecord);

// A site above 3 shows a conversion rate of exactly "1.0" as "-".
void MaskUnitRate(unsigned char* record, int site) {
  char* rate = reinterpret_cast<char*>(record + 149);
  // The length is compared as well as the bytes, so only "1.0" itself matches and "1.00" stays.
  // The field is cleared before the dash goes in, otherwise it would read "-.0".
  if (site > 3 && strnlen(rate, 20) == 3 && std::memcmp(rate, "1.0", 3) == 0) {
    std::memset(rate, 0, 20);
    rate[0] = '-';
  }
}

// A field may fill its width without a terminator, so the search for the end stops at `width`.
std::string BlockText(const unsigned char* block, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(block + at);
  return std::string(text, strnlen(text, width));
}

}  // namespace

namespace scrorder {

// The controls and recordsets are all obtained before a record is added, so a false return leaves
// the grids untouched. `dress` edits the records inside `block` itself: the block must be
// writable, and filling from it a second time would dress it twice.
bool FillClearing(IUXControl* root, unsigned char* block, long most,
                  const std::function<void(unsigned char*, bool)>& dress) {
  zb_ctl::Held<IUXCtlGrid> counters, position;
  zb_ctl::Held<IUXCtlTable> totals;
  if (!GetControl(root, "grid02", &counters) || !counters || !GetControl(root, "grid01", &position) || !position ||
      !GetControl(root, "tbl2", &totals) || !totals)
    return false;
  zb_ctl::Held<IUXDataRecordset> first, rest;
  position->GetRecordsetPtr(&first);
  counters->GetRecordsetPtr(&rest);
  if (!first || !rest) return false;
  // Dressing comes before AddRecord, so the record is handed over in the form it is to be shown.
  // The flag is false for the position itself and true for the counter positions.
  dress(block + 138, false);
  first->AddRecord(block + 138, static_cast<LONG>(kClearRecord));
  static constexpr size_t kTotals[5] = {467, 477, 651, 596, 611};
  for (int column = 1; column <= 5; ++column)
    PutTblCellValue(ORD_FREE, totals.p, 1, column, BlockText(block, kTotals[column - 1], 20).c_str());
  // The count is text from the reply and is held between 0 and `most`: a count of 200 with a limit
  // of 176 reads 176 entries, and text that is no number reads none. The caller must pass a limit
  // that its block really holds.
  const long n = std::clamp(std::atol(BlockText(block, kClearCount, 6).c_str()), 0L, most);
  for (long i = 0; i < n; ++i) {
    unsigned char* entry = block + kClearFirst + kClearRecord * static_cast<size_t>(i);
    dress(entry, true);
    rest->AddRecord(entry, static_cast<LONG>(kClearRecord));
  }
  // The records were added straight to the recordsets, so the grids are told of them here, after
  // the last one is in.
  for (auto [grid, rows] : {std::pair{counters.p, rest.p}, std::pair{position.p, first.p}}) {
    zb_ctl::Held<IUXDataConsumer> consumer;
    if (grid->QueryInterface(IID_IUXDataConsumer, reinterpret_cast<void**>(&consumer)) == S_OK && consumer)
      consumer->OnRecordsetData(rows, 0, nullptr, 1);
  }
  return true;
}

bool FillClearingScreen(IUXControl* root, unsigned char* block, long most) {
  // The empty `dress` leaves the block as received, so the handler called next reads the original
  // values.
  if (!FillClearing(root, block, most, [](unsigned char*, bool) {})) return false;
  // The totals under the counter positions, and no quantity box on the
  // rows that have no position.
  OnRcvTr8381In2510(root, 0, reinterpret_cast<intptr_t>(block), static_cast<intptr_t>(kClearFirst));
  zb_ctl::Held<IUXControl> grid;
  if (GetControl(root, "grid02", &grid) && grid) OnScrollEventIn2510(grid.p, 2, 0);
  return true;
}

}  // namespace scrorder

// The confirmation mode is not consulted here, so the dialog is shown in any mode. Unlike the
// other confirmations, a missing control gives 0. The block is changed by the dressing, and a
// caller that needs the original must keep a copy.
SCRORDER_EXPORT int ShowOCD_ClearOrd(unsigned char* block, LONG, IUXControl* control) {
  if (!block || !control) return 0;
  const int site = GetCfgInt("PRODUCT", "Site-Code", 0);
  return RunDialog(
      control,
      [&](IUXControl* root) {
        return scrorder::FillClearing(root, block, kClearMost, [site](unsigned char* record, bool counter) {
          if (counter) {
            BSTR shown = GetOrdText(ORD_SIDE, BlockText(record, 10, 5).c_str());
            const std::string side = SjisFromBSTR(shown);
            SysFreeString(shown);
            // The side code is replaced by its display text within the same five bytes. Copying at
            // most four keeps the last one zero, so the text stays terminated and the next field
            // is not touched. Four bytes hold two double-byte characters.
            std::memset(record + 10, 0, 5);
            std::memcpy(record + 10, side.data(), std::min<size_t>(side.size(), 4));
          }
          MaskUnitRate(record, site);
        });
      },
      kClearDialogFile);
}

namespace {

constexpr char kAmendDialogFile[] = "scr\\lib\\FXL_OCD_Amend.zsx";
constexpr char kSecondSettle[] = "2\x8E\x9F\x92\x8D\x95\xB6\x81i\x8C\x88\x8D\xCF\x81j";  // 2次注文（決済）
constexpr char kCondition[] = "\x8E\xB7\x8Ds\x8F\xF0\x8C\x8F";                       // 執行条件

void PutCell(IUXControl* root, const char* name, int kind, const char* text) {
  IUXControl* cell = Named(root, name);
  if (!cell) return;
  BSTR shown = GetOrdText(kind, Or(text));
  cell->put_Value(shown);
  SysFreeString(shown);
  cell->Release();
}

// A stop's or a trail's price is its trigger: the trigger text (at most
// the 20 characters of a price field) is copied over the price text, whose
// buffer holds a whole price field and its terminator.
void TriggerAsPrice(const char* type, char* price, const char* trigger) {
  // This changes the caller's own price buffer, and the change remains after the dialog closes,
  // even if the user declines. Other types leave the price alone.
  if (!type || !price || !trigger || (type[0] != '3' && type[0] != '9')) return;
  const size_t n = strnlen(trigger, 20);
  std::memmove(price, trigger, n);
  price[n] = '\0';
}

}  // namespace

SCRORDER_EXPORT int ShowOCD_AMDOrd(char* method, char* market, char* symbol, char* qty, char* type, char* side,
                                   char* openClose, char*, char* price, char* adjustment, char* status,
                                   char* trigger, char*, char*, char*, char*, char* type2, char* side2,
                                   char* openClose2, char*, char* price2, char* adjustment2, char* status2,
                                   char* trigger2, char* expType, char*, char* time, char* expType2, char*, char*,
                                   IUXControl* control) {
  if (!control || !DialogDue(control)) return 1;
  // Done before the dialog is filled, because the cells below read the price texts. When no dialog
  // is due the function has already returned and the prices are untouched.
  TriggerAsPrice(type, price, trigger);
  TriggerAsPrice(type2, price2, trigger2);
  return RunDialog(
      control,
      [&](IUXControl* root) {
        zb_ctl::Held<IUXCtlTable> left, right;
        if (!GetControl(root, "tblLeft", &left) || !left || !GetControl(root, "tblRight", &right) || !right)
          return false;
        IUXCtlTable* l = left.p;
        IUXCtlTable* r = right.p;
        SetAmdTable(l, r, nullptr, market, method, type, openClose, status2, type2);
        const char m = MethodKind(method);
        const char kind[] = {m, '\0'};
        PutCell(root, "cellMK", ORD_MARKET, market);
        PutCell(root, "cellMT", ORD_METHOD, method);
        PutCell(root, "cellCde", ORD_FREE, symbol);
        PutCell(root, "cellQty", ORD_FREE, qty);
        // A settling order of method '5' shows "OCO" in place of its type and has its two prices
        // in the left table. The same method without settlement uses the right table for the
        // second leg's prices.
        const bool settles = openClose && openClose[0] == '2';
        const bool ocoSettle = m == '5' && settles;
        if (ocoSettle) PutTblCellValue(ORD_FREE, l, 2, 1, "OCO");
        else PutTblCellValue(ORD_TYPE, l, 2, 1, Or(type));
        PutTblCellValue(ORD_SIDE, l, 18, 1, Or(side));
        PutTblCellValue(ORD_OPENCLOSE, l, 20, 1, Or(openClose));
        PutTblCellValue(ORD_STATUS, l, 22, 1, Or(status));
        PutTblCellValue(ORD_EXPIRE, l, 24, 1, Or(expType));
        // Methods above 3 have a second leg, which goes into the right table. For the others these
        // cells are not written.
        if (method && std::atoi(method) > 3) {
          PutTblCellValue(ORD_SIDE, r, 16, 1, Or(side2));
          PutTblCellValue(ORD_OPENCLOSE, r, 18, 1, Or(openClose2));
          PutTblCellValue(ORD_STATUS, r, 20, 1, Or(status2));
          PutTblCellValue(ORD_EXPIRE, r, 22, 1, Or(expType2));
        }
        // A pattern of two characters names the method alone, any type.
        auto is = [&](const char* pattern) {
          return pattern[2] ? VerifyOrdType(market, kind, type, pattern) == 1 : m == pattern[1];
        };
        const char t1 = type ? type[0] : '\0', t2 = type2 ? type2[0] : '\0';
        // Row 4 is for kinds with one price. A first leg of method '4' has it unless its type is
        // '1'; for types '3' and '9' the text is already the trigger, put there by TriggerAsPrice.
        if (is("112") || is("113") || is("116") || is("117") || is("119") || (is("14") && t1 != '1'))
          PutTblCellValue(ORD_PRICE, l, 4, 1, Or(price));
        if (is("114")) {
          PutTblCellValue(ORD_PRICE, l, 8, 1, Or(trigger));
          PutTblCellValue(ORD_PRICE, l, 10, 1, Or(price));
        }
        if (is("117")) PutTblCellValue(ORD_FREE, l, 26, 1, time);
        if (is("119") || (is("14") && t1 == '9')) PutTblCellValue(12, l, 12, 1, Or(adjustment));
        // Method '3' and the OCO settlement share this layout: price in row 14 and trigger in row
        // 16 of the left table.
        if (is("13") || (is("15") && ocoSettle)) {
          PutTblCellValue(ORD_PRICE, l, 14, 1, Or(price));
          PutTblCellValue(ORD_PRICE, l, 16, 1, Or(trigger));
        }
        // The second leg of method '4' has one price, so it takes rows 2 and 4 on the right. Its
        // price text is the trigger when its type is '3' or '9', and type '9' adds the adjustment
        // in row 10.
        if (is("14")) {
          PutTblCellValue(ORD_TYPE, r, 2, 1, Or(type2));
          PutTblCellValue(ORD_PRICE, r, 4, 1, Or(price2));
          if (t2 == '9') PutTblCellValue(12, r, 10, 1, Or(adjustment2));
        }
        // Here the left table holds an ordinary first leg, and the second leg's price and trigger
        // go to rows 12 and 14 on the right.
        if (is("15") && !ocoSettle) {
          PutTblCellValue(ORD_TYPE, l, 2, 1, Or(type));
          PutTblCellValue(ORD_PRICE, l, 4, 1, Or(price));
          PutTblCellValue(ORD_PRICE, r, 12, 1, Or(price2));
          PutTblCellValue(ORD_PRICE, r, 14, 1, Or(trigger2));
        }
        // Column 0 holds the labels: for these settling orders the captions of rows 0 and 2 are
        // replaced, while the values in column 1 stay.
        if ((m == '4' || m == '5') && settles) {
          PutTblCellValue(ORD_FREE, l, 0, 0, kSecondSettle);
          PutTblCellValue(ORD_FREE, l, 2, 0, kCondition);
        }
        return true;
      },
      kAmendDialogFile);
}
