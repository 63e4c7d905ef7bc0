// The new order screen's tabs while the user edits them: side changes
// recompute the automatic prices, order types show the rows they need, the
// IFD second leg follows the first leg; and the presets of each tab from
// the user's trade options when the tab is created.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "scrorder/OrderPrices.h"
#include "scrorder/Screen2110.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXKeywords.h"
#include "zb_utl/ZBConfig.h"
#include "zb_shm/ZBShm.h"

namespace {


using scrorder::Ctl;
using scrorder::Checked;

// Keeps the order tabs consistent by finding controls by name, reading their values and writing
// prices, visibility and radio states back. The create handlers load the trade options, check the
// matching radios and call the side handlers directly, which compute the prices. GivePriceFormats
// sets the number formats of the price fields and records in the pair control what they were made
// for, so that FollowPairFormats can skip repeated work. A tab's file is loaded by OnOdrTabChange,
// and OnRcvExpIn2110 takes a symbol, and possibly a side and price, from another screen.
LONG SelectedIndex(IUXControl* control) {
  zb_ctl::Held<IUXCtlCombo> combo;
  LONG index = -1;
  if (control && control->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)) == S_OK && combo)
    combo->get_Selected(&index);
  return index;
}

// A fixed text field of the trade options as a text.
template <size_t N>
std::string OptionText(const char (&field)[N]) {
  // The length is bounded by the array, since a full field may have no terminator.
  return std::string(field, strnlen(field, N));
}

// The screen's options; a screen without them confirms every order and
// uses no price pattern.
_TRADE_OPT Options(IUXControl* control) {
  // The caller gets a copy, so changing it leaves the screen's own options alone.
  _TRADE_OPT* found = nullptr;
  if (get_TradeOpt(control, &found) && found) return *found;
  // The other fields stay empty, and the presets read that as the sell side, the rbDFIFO button
  // and an expiry other than the day.
  _TRADE_OPT fallback{};
  fallback.szPattern[0] = '0';
  fallback.szCFM[0] = '1';
  return fallback;
}

// Each character stands for one row: 'h' hides it and anything else shows it, so "shhhsh" shows
// rows 0 and 4. Rows past the end of the string keep their state.
void RowSet(IUXCtlTable* table, const char* rows) {
  for (LONG row = 0; rows[row]; ++row) table->RowHide(row, rows[row] == 'h' ? VARIANT_TRUE : VARIANT_FALSE);
}

// The caller must release the table it gets; null means it was not found.
IUXCtlTable* TableOf(IUXControl* from, const char* name) {
  IUXCtlTable* table = nullptr;
  return GetControl(from, name, &table) && table ? table : nullptr;
}


// Gives 0 when the screen has no pattern, so callers needn't test a pointer.
char PatternOf(IUXControl* control) {
  const char* pattern = GetPricePattern(control);
  return pattern ? pattern[0] : 0;
}

// Every code other than "1", "2" and "3", the empty one included, falls to rbDFIFO, so the result
// is never null.
const char* OpenCloseButton(const std::string& code) {
  if (code == "1") return "rbNew";
  if (code == "2") return "rbSettle";
  if (code == "3") return "rbFIFO";
  return "rbDFIFO";
}

// Null means that no pattern button applies, and the presets then leave the pattern radios as they
// are.
const char* PatternButton(const std::string& code) {
  if (code == "1") return "rbA";
  if (code == "2") return "rbB";
  if (code == "3") return "rbC";
  return nullptr;
}

// The literal is split before the F because F is a hex digit and would otherwise be read as part
// of the escape.
constexpr char kConfirmButtonText[] = "\x8Am\x94""F";  // the order button under a confirming mode
// The position is the tab's index: OnOdrTabChange picks the gate by it, and TakeSideAndPrice
// relies on the single tab being first.
constexpr const char* kTabGates[] = {"odrSingle", "odrIFD", "odrOCO", "odrStrm"};

}  // namespace

// Serves two sets of fields: ExtraData "0" selects the single tab's three prices, anything else
// the stop and limit pair of the OCO tab. The presets also call it directly after checking a
// radio, so it must work from the radio's own values and not from an event's arguments.
SCRORDER_EXPORT int OnSingleSide(IUXControl* radio) {
  if (!radio) return 0;
  const std::string value = scrorder::TextOf(radio, &IUXControl::get_Value);
  const std::string param = scrorder::TextOf(radio, &IUXControl::get_Param);
  const std::string extra = scrorder::TextOf(radio, &IUXControl::get_ExtraData);
  // Any value but "2" counts as side '1'.
  const char side = value == "2" ? '2' : '1';
  SetORDBTNColor(radio, SysAllocStringSjis(value), param.c_str());
  _ST_PRC_INFO* info = scrorder::ScreenPriceInfo(radio);
  const char pattern = PatternOf(radio);
  // Both buffers start empty, so a computation that writes nothing leads to an empty field and not
  // to stray text.
  char limit[64] = "";
  char stop[64] = "";
  ComputeLmtPrice(radio, info, pattern, side, limit);
  ComputeRvsLmtPrice(radio, info, pattern, side, stop);
  if (extra == "0") {
    Ctl price(radio, "edtPrc"), stopPrice(radio, "edtStpPrc"), limitPrice(radio, "edtLmtPrc");
    if (!price || !stopPrice || !limitPrice) return 0;
    const int type = SingleGetPriceType(radio);
    // Order types 3 and 9 take the reverse price as their main price; the others take the limit
    // price.
    scrorder::SetText(price.p, &IUXControl::put_Value, type == 3 || type == 9 ? stop : limit);
    scrorder::SetText(stopPrice.p, &IUXControl::put_Value, stop);
    scrorder::SetText(limitPrice.p, &IUXControl::put_Value, stop);
  } else {
    Ctl stopPrice(radio, "edtPrcStp"), limitPrice(radio, "edtPrcLmt");
    if (!stopPrice || !limitPrice) return 0;
    scrorder::SetText(stopPrice.p, &IUXControl::put_Value, stop);
    scrorder::SetText(limitPrice.p, &IUXControl::put_Value, limit);
  }
  return 1;
}

// Shows the rows the chosen order type needs, then the price pattern panel if it applies. Only the
// first character of the combo's value counts. A type found in no entry leaves the rows as they
// were, but the panel is still updated.
SCRORDER_EXPORT int OnCmbChgSingleOdr(IUXControl* combo) {
  IUXCtlTable* table = TableOf(combo, "tblLft");
  if (!table) return 0;
  const std::string value = scrorder::TextOf(combo, &IUXControl::get_Value);
  const char type = value.empty() ? '\0' : value[0];
  // One layout shared by several types: each character of `types` is a type of its own, so "58"
  // serves both '5' and '8'. `rows` is in RowSet's form, and a null label leaves the first cell's
  // text alone.
  struct Rows {
    const char* types;
    const char* rows;
    const char* label;
  };
  static const Rows kRows[] = {{"1AO", "hhhhhh", nullptr}, {"2", "shhhsh", "\x89\xBF\x8Ai"},
                               {"3", "shhhsh", "\x83X\x83g\x83""b\x83v\x89\xBF\x8Ai"},
                               {"4", "hsshsh", nullptr}, {"58", "hhhhsh", nullptr},
                               {"6", "shhhhh", nullptr}, {"7", "shhhhs", nullptr}, {"9", "shhssh", nullptr}};
  for (const Rows& set : kRows) {
    // The test for an empty type is needed because strchr also finds the terminator, so '\0' would
    // match the first entry.
    if (!type || !std::strchr(set.types, type)) continue;
    RowSet(table, set.rows);
    if (set.label) PutTblCellValue(0, table, 0, 0, set.label);
    break;
  }
  table->Release();
  const _TRADE_OPT options = Options(combo);
  Ctl panel(combo, "prcPtn");
  if (!panel) return 0;
  const std::string pattern = OptionText(options.szPattern);
  // The panel is hidden for an empty pattern, for "0" and "4", and for order type '1' whatever the
  // pattern.
  const bool hide = pattern.empty() || pattern == "0" || pattern == "4" || type == '1';
  panel->ShowControl(hide ? VARIANT_FALSE : VARIANT_TRUE);
  OnEventPricePattern(combo, 0);
  return 1;
}

SCRORDER_EXPORT int OnRdoExpGTD(IUXControl* radio) {
  const std::string target = scrorder::TextOf(radio, &IUXControl::get_Param);
  Ctl found(radio, target.c_str());
  return found ? 1 : 0;
}

SCRORDER_EXPORT int OnRdoStream(IUXControl* radio) {
  Ctl panel(radio, "prcPtn");
  if (!panel) return 0;
  // The value "0" hides the pattern panel and every other value shows it.
  panel->ShowControl(scrorder::TextOf(radio, &IUXControl::get_Value) == "0" ? VARIANT_FALSE : VARIANT_TRUE);
  return 1;
}

SCRORDER_EXPORT int OnCmbIFD1Odr(IUXControl* combo, intptr_t, intptr_t index) {
  Ctl label(combo, "cellPrice"), price(combo, "edtPrc1"), expire(combo, "expTp");
  if (!label || !price || !expire) return 0;
  // Index 0 hides the first leg's price, its label and the expiry control; 1 and 2 show them.
  // Another index changes nothing here, yet the pattern event below still runs for leg 1.
  if (index == 0 || index == 1 || index == 2) {
    const VARIANT_BOOL show = index == 0 ? VARIANT_FALSE : VARIANT_TRUE;
    label->ShowControl(show);
    price->ShowControl(show);
    expire->ShowControl(show);
  }
  OnEventPricePattern(combo, 1);
  return 1;
}

namespace {

// The second leg's rows by its type index, or the OCO pair's.
int Leg2Rows(IUXControl* from, long index, bool oco) {
  IUXCtlTable* table = TableOf(from, "tblIFD2");
  if (!table) return 0;
  IUnknown* cellObject = nullptr;
  IUXControl* cell = nullptr;
  // GetCell and QueryInterface each hand over a reference. The first is released at once, while
  // the cell's is kept until the end of the function because its caption may change below.
  if (table->GetCell(2, 0, &cellObject) == S_OK && cellObject) {
    cellObject->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
    cellObject->Release();
  }
  // The cell's Param holds two captions split by '|'. Without a bar the whole text is the first
  // caption and the second is empty.
  const std::string labels = scrorder::TextOf(cell, &IUXControl::get_Param);
  const size_t bar = labels.find('|');
  const std::string first = labels.substr(0, bar);
  const std::string second = bar == std::string::npos ? std::string() : labels.substr(bar + 1);
  if (oco) {
    RowSet(table, "hshhss");
  } else {
    // The second caption is set for every type and index 2 then replaces it: with "A|B", index 0
    // shows B and index 2 ends on A. An empty caption never overwrites the cell.
    if (!second.empty()) scrorder::SetText(cell, &IUXControl::put_Text, second);
    // An index outside 0 to 2, such as the -1 SelectedIndex gives when nothing could be read,
    // leaves the rows as they are.
    if (index == 0 || index == 1) {
      RowSet(table, "ssshhh");
    } else if (index == 2) {
      RowSet(table, "sssshh");
      if (!first.empty()) scrorder::SetText(cell, &IUXControl::put_Text, first);
    }
  }
  if (cell) cell->Release();
  table->Release();
  return 1;
}

}  // namespace

SCRORDER_EXPORT int OnCmbIFD2Odr(IUXControl* combo, intptr_t, intptr_t index) {
  Leg2Rows(combo, static_cast<long>(index), false);
  OnEventPricePattern(combo, 2);
  return 1;
}

SCRORDER_EXPORT int OnChkIFD2OCO(IUXControl* box) {
  if (!box) return 0;
  int result = 0;
  if (Checked(box)) {
    // The index is ignored for the OCO layout. Clearing the box goes back to the layout of the
    // type still selected in OdrTp2.
    result = Leg2Rows(box, 0, true);
  } else {
    Ctl type2(box, "OdrTp2");
    result = Leg2Rows(box, SelectedIndex(type2.p), false);
  }
  OnEventPricePattern(box, 2);
  return result;
}

// Gives the second leg the side opposite to the first and refills the prices of both. The first
// leg's price has to be computed before the second's, because it is handed on as their base.
// OnCreateIFDoneOrder calls this directly, so checking the first leg's radio there is enough to
// set both sides.
SCRORDER_EXPORT int OnRdoIFDSide(IUXControl* radio) {
  Ctl sell2(radio, "rbSell2"), buy2(radio, "rbBuy2"), button(radio, "btnOrder");
  if (!sell2 || !buy2 || !button) return 0;
  const std::string value = scrorder::TextOf(radio, &IUXControl::get_Value);
  char side = '1';
  // With "2" on the first leg the second leg buys; with any other value the second leg sells and
  // the side is '1'.
  if (value == "2") {
    scrorder::SetChecked(buy2.p);
    side = '2';
  } else {
    scrorder::SetChecked(sell2.p);
  }
  SetORDBTNColor(radio, SysAllocStringSjis(value), "btnOrder");
  _ST_PRC_INFO* info = scrorder::ScreenPriceInfo(radio);
  Ctl price1(radio, "edtPrc1"), price2(radio, "edtPrc2"), limit2(radio, "edtLmt2"), stop2(radio, "edtStp2");
  if (!price1 || !price2 || !limit2 || !stop2) return 0;
  const char pattern = PatternOf(radio);
  char base[64] = "";
  const int type1 = IFDGetPriceType(1, radio);
  // Type 1 has no price of its own: edtPrc1 is left alone and the second leg's computations
  // receive an empty base. Type 3 uses the reverse price, the rest the limit price.
  if (type1 != 1) {
    if (type1 == 3)
      ComputeRvsLmtPrice(radio, info, pattern, side, base);
    else
      ComputeLmtPrice(radio, info, pattern, side, base);
    scrorder::SetText(price1.p, &IUXControl::put_Value, base);
  }
  char limit[64] = "";
  char stop[64] = "";
  ComputeLmtPrice_Multi(radio, info, pattern, side, base, limit);
  ComputeRvsLmtPrice_Multi(radio, info, pattern, side, base, stop);
  const int type2 = IFDGetPriceType(2, radio);
  // The same rule as in OnSingleSide: types 3 and 9 take the reverse price as their main one.
  scrorder::SetText(price2.p, &IUXControl::put_Value, type2 == 3 || type2 == 9 ? stop : limit);
  scrorder::SetText(limit2.p, &IUXControl::put_Value, limit);
  scrorder::SetText(stop2.p, &IUXControl::put_Value, stop);
  return 1;
}

// ---- Tab presets ----

namespace scrorder {

namespace {

// The screen's market division and pair, as its price fields take their
// format from, and the pair's control; false while either is still unknown.
bool ScreenPair(IUXControl* from, std::string* division, std::string* code, zb_ctl::Held<IUXControl>& symbol) {
  zb_ctl::Held<IUXControl> market;
  // The order screens choose the market in a list; the amend screen holds
  // the order's in a hidden cell.
  market.p = FindNear(from, "cmbMarket");
  if (!market) market.p = FindNear(from, "ctlMK");
  symbol.p = FindNear(from, "ctlCde");
  if (!market || !symbol) return false;
  *division = TextOf(market.p, &IUXControl::get_Value);
  *code = TextOf(symbol.p, &IUXControl::get_Value);
  // An empty division or code counts as unknown, so callers can rely on division[0] being a real
  // character.
  return !division->empty() && !code->empty();
}

// What the screen's price fields were last formatted for, kept by its pair
// control: the market division and the pair's first seven bytes in two
// slots, the master's generation in the third.
struct FormattedFor {
  // These slot numbers belong to the pair control's hash data, so no other use of that control may
  // write to them.
  static constexpr LONG kPairSlots[2] = {21100, 21101};
  static constexpr LONG kMasterSlot = 21102;
  LONG pair[2] = {};
  LONG master = 0;
  bool whole = false;  // the pair fits the slots

  // Two LONGs hold eight bytes, one for the division and seven for the code: "1" with "USD/JPY"
  // just fits, and a code of eight characters does not.
  FormattedFor(const std::string& division, const std::string& code) : master(zb_shm::MasterGeneration()) {
    const std::string key = division.substr(0, 1) + code;
    whole = key.size() <= sizeof pair;
    // The slots start as zeros, so a shorter key leaves its unused bytes at 0 and compares the
    // same each time.
    std::memcpy(pair, key.data(), std::min(key.size(), sizeof pair));
  }
  bool HeldBy(IUXControl* symbol) const {
    // A slot that can't be read counts as a difference, and so does a changed master generation,
    // even when the pair is the same.
    LONG held[3] = {};
    return whole && symbol->get_HashData(kPairSlots[0], &held[0]) == S_OK &&
           symbol->get_HashData(kPairSlots[1], &held[1]) == S_OK && symbol->get_HashData(kMasterSlot, &held[2]) == S_OK &&
           held[0] == pair[0] && held[1] == pair[1] && held[2] == master;
  }
  // A pair longer than the slots is marked as none, so that it is
  // formatted at every rate.
  void KeepIn(IUXControl* symbol) const {
    // Zero can't match a fitting pair, since the first byte of its key comes from a division that
    // is not empty.
    symbol->put_HashData(kPairSlots[0], whole ? pair[0] : 0);
    symbol->put_HashData(kPairSlots[1], whole ? pair[1] : 0);
    symbol->put_HashData(kMasterSlot, master);
  }
};

}  // namespace

// Returns false when the pair is unknown or no decimals are found. No record is written then, so
// an unmatched pair is tried again the next time FollowPairFormats runs.
SCRORDER_EXPORT bool GivePriceFormats(IUXControl* from) {
  static constexpr const char* kPriceFields[] = {
      "edtPrc",    "edtLmtPrc",     "edtStpPrc",   "edtPrc1",   "edtPrc2",   "edtLmt2",      "edtStp2",
      "edtPrcLmt", "edtPrcStp",     "edtPrice1",   "edtStop1",  "edtLimit1", "edtSpecified1", "edtReverse1",
      "edtPrice2", "edtStop2",      "edtLimit2",   "edtSpecified2", "edtReverse2"};
  std::string division, code;
  zb_ctl::Held<IUXControl> symbol;
  if (!ScreenPair(from, &division, &code, symbol)) return false;
  // The starting values tell a missing answer from a real one: decimals still at -1 end the
  // function, while 0 integer digits lead to the wide fallback. With 3 decimals that gives 15
  // digits, and 15 + 1 for the point + 3 makes 19 characters.
  int digits = 0, decimals = -1, unit = 0;
  Get_IntPointByCode(division[0], code.c_str(), &digits);
  Get_DecPointByCode(division[0], code.c_str(), &decimals);
  Get_PrcUnitByCode(division[0], code.c_str(), &unit);
  if (decimals < 0) return false;
  // A master that gives no integer digits (its digits field holds the
  // decimals alone) would hold the fields' steps below 10: they may then
  // reach as far as a price of the field's 19 characters.
  if (digits <= 0) digits = std::max(1, 18 - decimals);
  // Names missing from a scope are skipped, which lets one list serve the different tabs and the
  // amend screen.
  auto give = [&](IUXControl* scope) {
    for (const char* name : kPriceFields) {
      Ctl field(scope, name);
      if (field) zb_ctl::GiveNumberFormat(field.p, digits, decimals, unit);
    }
  };
  give(from);
  // The fields inside a tab are looked up from its gate, so each gate that is found gets its own
  // pass after the screen itself.
  static constexpr const char* kGates[] = {"odrSingle", "odrIFD", "odrOCO", "SinSettle", "OCOSettle"};
  for (const char* name : kGates) {
    zb_ctl::Held<IUXControl> gate;
    gate.p = FindNear(from, name);
    if (gate) give(gate.p);
  }
  // Recorded only after the fields have their formats; an earlier record would make
  // FollowPairFormats skip fields not yet done.
  FormattedFor(division, code).KeepIn(symbol.p);
  return true;
}

// Meant for frequent calls: while the pair, division and master generation match the record, it
// only compares and touches no price field.
SCRORDER_EXPORT void FollowPairFormats(IUXControl* screen) {
  std::string division, code;
  zb_ctl::Held<IUXControl> symbol;
  if (!screen || !ScreenPair(screen, &division, &code, symbol)) return;
  if (!FormattedFor(division, code).HeldBy(symbol.p)) GivePriceFormats(screen);
}

// The market and code must be in their cells before the formats are given, because ScreenPair
// reads them from there. Pairs with other names are ignored.
SCRORDER_EXPORT void GiveAmendPriceFormats(IUXControl* screen, const ExportMsg& message) {
  for (const auto& [name, value] : message.pairs) {
    const char* holder = name == "MK" ? "ctlMK" : name == "CODE" ? "ctlCde" : nullptr;
    if (!holder) continue;
    Ctl cell(screen, holder);
    if (cell) SetText(cell.p, &IUXControl::put_Value, value);
  }
  GivePriceFormats(screen);
}

}  // namespace scrorder

// Presets what the tabs have in common, the quantity and the symbol. If either control is missing,
// neither is set.
SCRORDER_EXPORT int OnCreateOrderMain(IUXControl* control) {
  const _TRADE_OPT options = Options(control);
  Ctl symbol(control, "ctlCde"), quantity(control, "edtQty");
  if (!symbol || !quantity) return 0;
  scrorder::SetText(quantity.p, &IUXControl::put_Value, OptionText(options.szAmount));
  put_CodeCtlValue(symbol.p, OptionText(options.szSymbol).c_str());
  return 1;
}

namespace {

// The order button's text, the side, the open/close and expiry radios and
// the pattern button of a single or OCO tab.
int PresetSingleLike(IUXControl* control, const _TRADE_OPT& options) {
  // Each missing control ends the preset with 0, and the steps already done stay in place.
  const std::string side = OptionText(options.szSide);
  Ctl button(control, "btnOrder");
  if (!button) return 0;
  // The button keeps its existing text unless the option is "1", which is also what the fallback
  // options hold.
  if (OptionText(options.szCFM) == "1") scrorder::SetText(button.p, &IUXControl::put_Text, kConfirmButtonText);
  Ctl buy(control, "rbBuy"), sell(control, "rbSell");
  if (!buy || !sell) return 0;
  // Only "1" chooses buy; every other value, an empty one included, chooses sell.
  IUXControl* chosen = side == "1" ? buy.p : sell.p;
  scrorder::SetChecked(chosen);
  // The handler is called directly to fill in the prices for the side just checked.
  OnSingleSide(chosen);
  SetORDBTNColor(control, SysAllocStringSjis(side), "btnOrder");
  Ctl openClose(control, OpenCloseButton(OptionText(options.szOpenClose)));
  if (!openClose) return 0;
  scrorder::SetChecked(openClose.p);
  Ctl expiry(control, "cmbExp");
  if (!expiry) return 0;
  // An order for the day needs no expiry list, so the list is hidden; otherwise it is left as it
  // is.
  if (OptionText(options.szExpire) == "1") {
    Ctl day(control, "rbDay");
    if (!day) return 0;
    scrorder::SetChecked(day.p);
    expiry->ShowControl(VARIANT_FALSE);
  } else {
    Ctl gtd(control, "rbGtd");
    if (!gtd) return 0;
    scrorder::SetChecked(gtd.p);
  }
  if (const char* name = PatternButton(OptionText(options.szPattern))) {
    Ctl pattern(control, name);
    if (!pattern) return 0;
    scrorder::SetChecked(pattern.p);
  }
  return 1;
}

}  // namespace

SCRORDER_EXPORT int OnCreateSingleOrder(IUXControl* control) {
  // A tab created later must ask for its formats itself: the pair control may already record this
  // pair, and FollowPairFormats would then skip the new fields.
  scrorder::GivePriceFormats(control);
  // Done before the preset, whose call to OnSingleSide reads the order type to choose the main
  // price.
  scrorder::SelectTypeAgain(control, "cmbOdrTp");
  const _TRADE_OPT options = Options(control);
  if (!PresetSingleLike(control, options)) return 0;
  Ctl trail(control, "edtTrsPrc");
  if (!trail) return 0;
  scrorder::SetText(trail.p, &IUXControl::put_Value, "50");
  return 1;
}

SCRORDER_EXPORT int OnCreateOCOOrder(IUXControl* control) {
  scrorder::GivePriceFormats(control);
  const _TRADE_OPT options = Options(control);
  SetVisiblePricePattern(control, OptionText(options.szPattern).c_str());
  return PresetSingleLike(control, options);
}

// This tab presets only the open/close radio and the pattern button; it needs no price formats,
// side or order button.
SCRORDER_EXPORT int OnCreateStrmOrder(IUXControl* control) {
  const _TRADE_OPT options = Options(control);
  Ctl openClose(control, OpenCloseButton(OptionText(options.szOpenClose)));
  if (!openClose) return 0;
  scrorder::SetChecked(openClose.p);
  if (const char* name = PatternButton(OptionText(options.szPattern))) {
    Ctl pattern(control, name);
    if (!pattern) return 0;
    scrorder::SetChecked(pattern.p);
  }
  return 1;
}

// Follows the steps of PresetSingleLike, but for two legs: both expiry lists and both sets of
// expiry radios get the same option. The formats and the order type come first, since OnRdoIFDSide
// writes prices and reads the types.
SCRORDER_EXPORT int OnCreateIFDoneOrder(IUXControl* control) {
  scrorder::GivePriceFormats(control);
  scrorder::SelectTypeAgain(control, "OdrTp2");
  const _TRADE_OPT options = Options(control);
  SetVisiblePricePattern(control, OptionText(options.szPattern).c_str());
  Ctl button(control, "btnOrder");
  if (!button) return 0;
  if (OptionText(options.szCFM) == "1") scrorder::SetText(button.p, &IUXControl::put_Text, kConfirmButtonText);
  const std::string side = OptionText(options.szSide);
  Ctl buy(control, "rbBuy"), sell(control, "rbSell"), buy2(control, "rbBuy2"), sell2(control, "rbSell2");
  // The second leg's radios are only checked for presence here; OnRdoIFDSide decides which of them
  // to set.
  if (!buy || !sell || !buy2 || !sell2) return 0;
  IUXControl* chosen = side == "1" ? buy.p : sell.p;
  scrorder::SetChecked(chosen);
  OnRdoIFDSide(chosen);
  SetORDBTNColor(control, SysAllocStringSjis(side), "btnOrder");
  Ctl expiry(control, "cmbExp"), expiry2(control, "cmbExp2");
  if (!expiry || !expiry2) return 0;
  if (OptionText(options.szExpire) == "1") {
    Ctl day(control, "rbDay"), day2(control, "rbDay2");
    if (!day || !day2) return 0;
    scrorder::SetChecked(day.p);
    scrorder::SetChecked(day2.p);
    expiry->ShowControl(VARIANT_FALSE);
    expiry2->ShowControl(VARIANT_FALSE);
  } else {
    Ctl gtd(control, "rbGTD"), gtd2(control, "rbGTD2");
    if (!gtd || !gtd2) return 0;
    scrorder::SetChecked(gtd.p);
    scrorder::SetChecked(gtd2.p);
  }
  if (const char* name = PatternButton(OptionText(options.szPattern))) {
    Ctl pattern(control, name);
    if (!pattern) return 0;
    scrorder::SetChecked(pattern.p);
  }
  Ctl trail(control, "edtTrs2");
  if (!trail) return 0;
  scrorder::SetText(trail.p, &IUXControl::put_Value, "50");
  return 1;
}

// Loads the file of the tab just chosen. It returns 1 on every path, so the result doesn't tell
// whether a file was loaded.
SCRORDER_EXPORT int OnOdrTabChange(IUXControl* tab, intptr_t, intptr_t index) {
  if (!tab || tab->IsState(NST_CREATED) != S_OK || index < 0) return 1;
  const std::string files = scrorder::TextOf(tab, &IUXControl::get_Param);
  std::vector<std::string> entries;
  // Empty entries are kept so that positions still match the tab indexes: "a||c" gives three
  // entries, and tab 1 then loads nothing.
  for (size_t start = 0;;) {
    const size_t bar = files.find('|', start);
    entries.push_back(files.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (static_cast<size_t>(index) >= entries.size() || entries[index].empty()) return 1;
  // Each tab's gate loads its file once, when the tab is first shown.
  zb_ctl::Held<IUXGateWay> gate;
  // An index past the known gates leaves the gate null, and the next line ends the handler.
  if (static_cast<size_t>(index) < std::size(kTabGates)) GetControl(tab, kTabGates[index], &gate);
  if (!gate) return 1;
  BSTR loaded = nullptr;
  gate->get_FilePath(&loaded);
  const bool empty = SjisFromBSTR(loaded).empty();
  SysFreeString(loaded);
  // A path already set means that the tab was loaded before, so coming back to it does not import
  // the file again.
  if (!empty) return 1;
  // The gate gets the full path in FilePath and the entry as listed in Import. Each BSTR is freed
  // here after its call.
  BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + entries[index]);
  gate->put_FilePath(path);
  SysFreeString(path);
  BSTR entry = SysAllocStringSjis(entries[index]);
  gate->put_Import(entry);
  SysFreeString(entry);
  return 1;
}

namespace {

// The side and price a rates screen's click handed over: the single tab
// takes that side, and a priced order type that price, which the tab's
// hold marker keeps through the pair's coming rate (it would put the
// automatic price there).
void TakeSideAndPrice(IUXControl* screen, const ExportMsg& msg) {
  // If a name occurs twice the last pair counts. Without a side of exactly "1" or "2" nothing is
  // taken, not even the price.
  std::string side, price;
  for (const auto& [name, value] : msg.pairs) {
    if (name == scrorder::kSidePair) side = value;
    if (name == scrorder::kPricePair) price = value;
  }
  if (side != "1" && side != "2") return;
  zb_ctl::Held<IUXGateWay> gate;
  if (!GetControl(screen, kTabGates[0], &gate) || !gate) return;
  Ctl radio(gate.p, side == "1" ? "rbBuy" : "rbSell");
  if (!radio) return;
  scrorder::SetChecked(radio.p);
  // This writes the automatic price to edtPrc, so the price handed over has to be written
  // afterwards or it would be lost.
  OnSingleSide(radio.p);
  const int type = SingleGetPriceType(radio.p);
  // Type 1 takes the side but no price.
  if (price.empty() || type == 1) return;
  scrorder::GivePriceFormats(screen);
  Ctl edit(gate.p, "edtPrc");
  if (!edit) return;
  scrorder::SetText(edit.p, &IUXControl::put_Value, price);
  // The marker's name is the first '|' entry of the screen's Param. Without a name or a matching
  // control the price still stands, but no hold is set.
  const std::string markers = scrorder::TextOf(screen, &IUXControl::get_Param);
  const std::string hold = markers.substr(0, markers.find('|'));
  if (hold.empty()) return;
  Ctl mark(screen, hold.c_str());
  if (!mark) return;
  // The marker's events are locked only while its value is written and unlocked straight after.
  mark->LockEvent(VARIANT_TRUE);
  scrorder::SetText(mark.p, &IUXControl::put_Value, "1");
  mark->LockEvent(VARIANT_FALSE);
}

}  // namespace

// Accepts two forms of message. One keyed "scode" carries the code as its value and may bring a
// side and price; any other is searched for an "scode" pair and gives the symbol alone. Codes
// under seven characters are not used.
SCRORDER_EXPORT int OnRcvExpIn2110(IUXControl* control, intptr_t, intptr_t message) {
  Ctl bar(control, "ctlCde");
  if (!bar) return 1;
  const auto* msg = reinterpret_cast<const ExportMsg*>(message);
  if (!msg) return 0;
  // A symbol that already has a button in the bar is selected as if clicked, and any other is
  // inserted. The button is a separate reference from `found`, so each is released on its own.
  auto take = [&](const std::string& code) {
    BSTR wide = SysAllocStringSjis(code);
    IUnknown* found = nullptr;
    bar->GetCtrl(wide, &found);
    SysFreeString(wide);
    IUXControl* button = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&button));
    if (found) found->Release();
    if (button) {
      OnCodeCtrlClick(button);
      button->Release();
    } else {
      InsertCodeCtrl(bar.p, code.c_str());
    }
  };
  if (msg->key == "scode") {
    if (msg->value.size() < 7) return 1;
    // The symbol goes first, because TakeSideAndPrice computes prices and gives formats for the
    // pair the screen holds at that moment.
    take(msg->value);
    TakeSideAndPrice(control, *msg);
    return 0;
  }
  for (const auto& [name, value] : msg->pairs) {
    // Short codes are passed over, and the first one long enough ends the search.
    if (name != "scode" || value.size() < 7) continue;
    take(value);
    break;
  }
  return 0;
}
