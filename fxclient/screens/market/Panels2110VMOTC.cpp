// The single, IFD and OCO panels of the VMOTC new order screen: preset
// from the user's trade options when the engine creates them, and laid out
// by their order types and expiry radios.
#include <cstring>
#include <string>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "scrmarket/MarketScreens.h"
#include "scrorder/Screen2110.h"

namespace {

using scrmarket::Show;
using scrorder::Ctl;

// Presets the three kinds of order panel when they are created, then calls the exported type and
// expiry handlers to lay them out. Each Create function reads the trade options, checks radios and
// writes texts in turn, and stops with 0 when a control is missing, what was set before staying
// set. The single and OCO panels share PresetSingleLike; the IFD panel sets both of its legs
// itself. The layout follows the order type for rows and captions, and the expiry radio for the
// date field.
#define OPTION(options, field) scrmarket::OptionText((options).field, sizeof (options).field)


// The two captions of a label cell's Param ("first|second"), each kept to
// 31 characters.
struct Captions {
  std::string first, second;
  zb_ctl::Held<IUXControl> cell;
  Captions(IUXCtlTable* table, int row) {
    IUnknown* object = nullptr;
    if (table->GetCell(row, 0, &object) == S_OK && object) {
      // The pointer from GetCell is a reference of its own and is released once the control
      // interface has been taken from it; `cell` keeps the control for Put.
      object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell.p));
      object->Release();
    }
    const std::string param = scrorder::TextOf(cell.p, &IUXControl::get_Param);
    const size_t bar = param.find('|');
    // Without a bar the whole Param is the first caption and the second stays empty.
    first = param.substr(0, bar).substr(0, 31);
    // Ends at the next bar or at the end of the text: Price|Stop|x gives Price and Stop.
    if (bar != std::string::npos) second = param.substr(bar + 1, param.find('|', bar + 1) - bar - 1).substr(0, 31);
  }
  void Put(const std::string& text) {
    if (cell) scrorder::SetText(cell.p, &IUXControl::put_Text, text);
  }
};

// Missing options hide the pattern as well, and type 1 hides it whatever the options say.
bool PatternHidden(const _TRADE_OPT* options, char type) {
  const char p = options ? options->szPattern[0] : '\0';
  return p == '\0' || p == '0' || p == '4' || type == '1';
}

int QwtSingleType(IUXControl* sender) {
  zb_ctl::Held<IUXCtlTable> table;
  if (!GetControl(sender, "tblLft", &table.p) || !table) return 0;
  const std::string value = scrorder::TextOf(sender, &IUXControl::get_Value);
  const char code = value.empty() ? '\0' : value[0];
  Captions price(table.p, 0), stop(table.p, 1);
  // Put back on each change, as type 9 replaces it with the first caption below; without this the
  // text of type 9 would remain.
  if (!price.second.empty()) price.Put(price.second);
  // One letter per table row, H to hide and S to show: SHHHSH leaves rows 0 and 4 visible. The
  // last row is hidden in each of the five cases.
  const char* rows = nullptr;
  switch (code) {
    case '1': rows = "HHHHHH"; break;
    case '2': rows = "SHHHSH"; break;
    case '3': rows = "HSHHSH", stop.Put(stop.first); break;
    case '4': rows = "HSSHSH", stop.Put(stop.second); break;
    case '9':
      rows = "SHHSSH";
      if (!price.first.empty()) price.Put(price.first);
      break;
    default: break;
  }
  // An unknown type keeps the rows as they were, while the pattern below is still brought up to
  // date.
  if (rows)
    for (int row = 0; row < 6; ++row) table->RowHide(row, rows[row] == 'H' ? VARIANT_TRUE : VARIANT_FALSE);
  Ctl pattern(sender, "prcPtn");
  if (!pattern) return 0;
  // Starts as null, which PatternHidden takes as hidden, so the lookup needs no test of its own.
  _TRADE_OPT* options = nullptr;
  get_TradeOpt(sender, &options);
  Show(pattern.p, !PatternHidden(options, code));
  OnEventPricePattern(sender, 0);
  return 1;
}

int FirstLegType(IUXControl* sender, intptr_t index) {
  Ctl label(sender, "cellPrice"), price(sender, "edtPrc1"), expiry(sender, "ctlExp");
  if (!label || !price || !expiry) return 0;
  // Index 0 hides the label, the price and the expiry, 1 and 2 show them; another index leaves
  // them as they are.
  if (index == 0 || index == 1 || index == 2)
    for (IUXControl* c : {label.p, price.p, expiry.p}) Show(c, index != 0);
  OnEventPricePattern(sender, 1);
  return 1;
}

// A code other than 1, 2 or 3 checks none of them.
void CheckOne(IUXControl* a, IUXControl* b, IUXControl* c, char which) {
  if (which == '1') scrorder::SetChecked(a);
  if (which == '2') scrorder::SetChecked(b);
  if (which == '3') scrorder::SetChecked(c);
}

// Steps shared by the single and OCO panels: the order button's caption,
// the side and its colour, open/close, expiry and pattern.
int PresetSingleLike(IUXControl* sender, const _TRADE_OPT& options) {
  Ctl button(sender, "btnOrder");
  if (!button) return 0;
  if (options.szCFM[0] == '1') scrorder::SetText(button.p, &IUXControl::put_Text, kConfirmButton);
  Ctl sell(sender, "rbSell"), buy(sender, "rbBuy");
  if (!sell || !buy) return 0;
  // Only 1 means buy; an unset or unknown side becomes sell.
  IUXControl* side = options.szSide[0] == '1' ? buy.p : sell.p;
  scrorder::SetChecked(side);
  OnSingleSide(side);
  SetORDBTNColor(sender, SysAllocStringSjis(OPTION(options, szSide)), "btnOrder");
  Ctl isNew(sender, "rbNew"), settle(sender, "rbSettle"), fifo(sender, "rbFIFO");
  if (!isNew || !settle || !fifo) return 0;
  CheckOne(isNew.p, settle.p, fifo.p, options.szOpenClose[0]);
  Ctl day(sender, "rbDay"), gtc(sender, "rbGTC"), gtd(sender, "rbGtd");
  if (!day || !gtc || !gtd) return 0;
  scrmarket::CheckExpiry(day.p, gtc.p, gtd.p, options.szExpire[0]);
  Ctl a(sender, "rbA"), b(sender, "rbB"), c(sender, "rbC");
  if (!a || !b || !c) return 0;
  CheckOne(a.p, b.p, c.p, options.szPattern[0]);
  return 1;
}

const _TRADE_OPT* Options(IUXControl* sender) {
  _TRADE_OPT* options = nullptr;
  return get_TradeOpt(sender, &options) ? options : nullptr;
}

int CreateSingle(IUXControl* sender) {
  scrorder::GivePriceFormats(sender);
  const _TRADE_OPT* options = Options(sender);
  if (!options || !PresetSingleLike(sender, *options)) return 0;
  Ctl trail(sender, "edtTrsPrc");
  if (!trail) return 0;
  scrorder::SetText(trail.p, &IUXControl::put_Value, "50");
  Ctl type(sender, "cmbOdrTp");
  if (!type) return 0;
  // Last, with the type combo itself as sender: the handler reads the type from its value and fits
  // rows, captions and pattern to it.
  return OnCmbChgSingleOdr_VMOTC(type.p, 0, 0);
}

int CreateOCO(IUXControl* sender) {
  scrorder::GivePriceFormats(sender);
  const _TRADE_OPT* options = Options(sender);
  if (!options) return 0;
  SetVisiblePricePattern(sender, OPTION(*options, szPattern).c_str());
  return PresetSingleLike(sender, *options);
}

int CreateIFD(IUXControl* sender) {
  scrorder::GivePriceFormats(sender);
  const _TRADE_OPT* options = Options(sender);
  if (!options) return 0;
  SetVisiblePricePattern(sender, OPTION(*options, szPattern).c_str());
  Ctl button(sender, "btnOrder");
  if (!button) return 0;
  if (options->szCFM[0] == '1') scrorder::SetText(button.p, &IUXControl::put_Text, kConfirmButton);
  Ctl sell(sender, "rbSell"), buy(sender, "rbBuy"), sell2(sender, "rbSell2"), buy2(sender, "rbBuy2");
  if (!sell || !buy) return 0;
  IUXControl* side = options->szSide[0] == '1' ? buy.p : sell.p;
  scrorder::SetChecked(side);
  OnRdoIFDSide(side);
  // The second leg's radios are not written here but must exist.
  if (!sell2 || !buy2) return 0;
  SetORDBTNColor(sender, SysAllocStringSjis(OPTION(*options, szSide)), "btnOrder");
  Ctl day(sender, "rbDay"), gtc(sender, "rbGTC"), gtd(sender, "rbGtd"), day2(sender, "rbDay2"),
      gtc2(sender, "rbGTC2"), gtd2(sender, "rbGtd2");
  if (!day || !gtc || !gtd || !day2 || !gtc2 || !gtd2) return 0;
  // Both legs take the same expiry. Only the last branch has a date to show, so it runs OnClickGTD
  // for each leg.
  if (options->szExpire[0] == '1') {
    scrorder::SetChecked(day.p), scrorder::SetChecked(day2.p);
  } else if (options->szExpire[0] == '3') {
    scrorder::SetChecked(gtc.p), scrorder::SetChecked(gtc2.p);
  } else {
    scrorder::SetChecked(gtd.p), scrorder::SetChecked(gtd2.p);
    OnClickGTD(gtd.p);
    OnClickGTD(gtd2.p);
  }
  Ctl a(sender, "rbA"), b(sender, "rbB"), c(sender, "rbC");
  if (!a || !b || !c) return 0;
  CheckOne(a.p, b.p, c.p, options->szPattern[0]);
  Ctl width(sender, "edtAdj2");
  if (!width) return 0;
  scrorder::SetText(width.p, &IUXControl::put_Value, "50");
  zb_ctl::Held<IUXCtlCombo> first;
  if (!GetControl(sender, "OdrTp1", &first.p) || !first) return 0;
  LONG index = 0;
  first->get_Selected(&index);
  // The handler uses its last argument; the selected index is passed for both.
  if (!OnCmbIFD1Odr_VMOTC(first.p, index, index)) return 0;
  // The closing orders show the rows of their type and of the OCO box.
  Ctl oco(sender, "chkOCO");
  return oco ? OnChkIFD2OCO(oco.p) : 0;
}

// The radio's own Param names the date control it governs, and the date shows while the radio's
// value is 8. The presets call this after they have checked the radio.
int ClickGTD(IUXControl* sender) {
  const std::string name = scrorder::TextOf(sender, &IUXControl::get_Param);
  Ctl date(sender, name.c_str());
  if (!date) return 0;
  Show(date.p, scrorder::TextOf(sender, &IUXControl::get_Value) == "8");
  return 1;
}

}  // namespace

// 1 is day, 3 is GTC, and whatever else falls to GTD with its date.
void scrmarket::CheckExpiry(IUXControl* day, IUXControl* gtc, IUXControl* gtd, char expire) {
  if (expire == '1') {
    scrorder::SetChecked(day);
  } else if (expire == '3') {
    scrorder::SetChecked(gtc);
  } else {
    scrorder::SetChecked(gtd);
    OnClickGTD(gtd);
  }
}

// Returns false without touching anything when the panel has no slippage field.
bool scrmarket::ShowSlippage(IUXControl* panel, const _TRADE_OPT& options) {
  Ctl slippage(panel, "edtSlippage");
  if (!slippage) return false;
  scrorder::SetText(slippage.p, &IUXControl::put_Value, OptionText(options.szSlippage, sizeof options.szSlippage));
  return true;
}

extern "C" {

SCRMARKET_EXPORT int OnClickGTD(IUXControl* sender) {
  return scrmarket::Guarded("OnClickGTD", [&] { return sender ? ClickGTD(sender) : 0; });
}

SCRMARKET_EXPORT int OnCmbChgSingleOdr_VMOTC(IUXControl* sender, intptr_t, intptr_t) {
  return scrmarket::Guarded("OnCmbChgSingleOdr_VMOTC", [&] { return sender ? QwtSingleType(sender) : 0; });
}

SCRMARKET_EXPORT int OnCmbIFD1Odr_VMOTC(IUXControl* sender, intptr_t, intptr_t index) {
  return scrmarket::Guarded("OnCmbIFD1Odr_VMOTC", [&] { return sender ? FirstLegType(sender, index) : 0; });
}

SCRMARKET_EXPORT int OnCreateSingleOrder_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateSingleOrder_VMOTC", [&] { return sender ? CreateSingle(sender) : 0; });
}

SCRMARKET_EXPORT int OnCreateIFDoneOrder_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateIFDoneOrder_VMOTC", [&] { return sender ? CreateIFD(sender) : 0; });
}

SCRMARKET_EXPORT int OnCreateOCOOrder_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateOCOOrder_VMOTC", [&] { return sender ? CreateOCO(sender) : 0; });
}

}  // extern "C"
