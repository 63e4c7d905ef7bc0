// The OTC variant of the new order screen 2110: the order button of the
// single, IFD and OCO tabs and the streaming buttons hand the order to the
// order screens' order helpers; the single tab's rows follow its order
// type; the 7432 rates and the 2807 notifications keep the screen's rate
// record, the streaming buttons and the tabs' default prices current.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "scrmarket/MarketScreens.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderRates.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2110.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrmarket {

// Climbs two steps from the pressed control: its gate is the panel it sits in, and that gate's
// parent is the screen. Either step failing, or a null sender, leaves `screen` null, so callers
// test it before they look up a control.
Screen2110::Screen2110(IUXControl* sender) {
  zb_ctl::Held<IUXGateWay> gate;
  if (!sender || sender->GetGateCtrl(&gate.p) != S_OK || !gate) return;
  if (gate->GetParentGate(&screen.p) != S_OK) screen.p = nullptr;
}

// A control found here comes with a reference that the caller must release, as ValueOf and the
// presence loops do.
IUXControl* Screen2110::Find(const char* name) const { return screen ? scrorder::Named(screen.p, name) : nullptr; }

// Gives only the text, so callers that need the control itself to exist, such as the order
// buttons, test that with Find beforehand.
std::string Screen2110::ValueOf(const char* name) const {
  IUXControl* control = Find(name);
  const std::string value = scrorder::TextOf(control, &IUXControl::get_Value);
  if (control) control->Release();
  return value;
}

// Two conditions must hold: the units as typed pass WholeUnits, and their conversion left
// something in `quantity`. Callers zero that buffer first, so a conversion that writes nothing
// shows up here as an empty text. The message is raised here, and a caller only has to return on
// false.
bool UnitsGiven(IUXControl* sender, const std::string& units, const char* quantity) {
  if (scrorder::WholeUnits(units) && quantity && *quantity) return true;
  MsgBox(sender, static_cast<const char*>(GetString("ERR_1011")), kErrorCaption, 16);
  return false;
}

// Call it only after a send that reported success. The button is disabled here and handed to the
// order object, and without a reply to come it would stay disabled.
void MarkSent(IZBFXOrder* order, IUXControl* button) {
  button->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(button);
}

}  // namespace scrmarket

namespace {

using scrmarket::Screen2110;

constexpr int kRateLength = 128;  // the 7432 and 2807 fields end with the sell flag at 127
constexpr int kCodeLength = 7;

// Copies the bytes because the offsets need not be multiples of eight: the bid at 98 is not, and
// reading it through an int64_t pointer would be misaligned.
int64_t Int64At(const unsigned char* record, int offset) {
  int64_t value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Reads up to byte 127, so the record must hold at least 128 bytes. Symbol, decimals and price
// unit are left alone: Rates7432 relies on them staying, while TakeRateNotification sets them
// itself.
void CopyRates(_ST_PRC_INFO* info, const unsigned char* record) {
  info->nAsk = Int64At(record, 32);
  info->cAskFlag = static_cast<char>(record[61]);
  info->nBid = Int64At(record, 98);
  info->cBidFlag = static_cast<char>(record[127]);
}

// The rate record hangs on the ctlPrice control as its user data. Null means no control or nothing
// attached. The pointer is borrowed: callers here write through it but do not free it.
_ST_PRC_INFO* RateRecord(IUXControl* host) {
  void* data = nullptr;
  if (host) host->get_UsrData(&data);
  return static_cast<_ST_PRC_INFO*>(data);
}

// Stops at the first null or after seven characters, so a code that fills all seven needs no
// terminator.
std::string CodeOf(const _ST_PRC_INFO* info) { return std::string(info->szCode, strnlen(info->szCode, kCodeLength)); }

// A single-tab row layout: 'H' hide, 'S' show for rows 0 to 5.
struct Layout {
  // The order types that share this layout, one character each; only the first character of the
  // combo's value is matched against them.
  const char* codes;
  // Six marks and the terminator. "HSSHSH" for type 4 shows rows 1, 2 and 4 and hides 0, 3 and 5.
  const char rows[7];
};
// No type character stands in two entries, so the order of the entries does not matter. Keep that
// when adding a type, because SingleType stops at the first match.
constexpr Layout kSingleLayouts[] = {
    {"1AO", "HHHHHH"}, {"23", "SHHHSH"}, {"4", "HSSHSH"}, {"58", "HHHHSH"},
    {"6", "SHHHHH"},   {"7", "SHHHHS"},  {"9", "SHHSSH"},
};

// "price" as the label of the price row of the limit and stop types.
constexpr char kPriceLabel[] = "\x89\xBF\x8Ai";

// Returns 0 when the order is refused before a send is tried and 1 afterwards, even if the send
// failed. Whether something went out shows only in `sent`, which decides the button's state.
int OrderButton(IUXControl* sender) {
  const Screen2110 screen(sender);
  zb_ctl::Held<IUXCtlTab> tab;
  if (!screen.screen || !GetControl(screen.screen.p, "tabMain", &tab.p) || !tab) return 0;
  for (const char* name : {"cmbMarket", "ctlCde", "edtQty"}) {
    IUXControl* control = screen.Find(name);
    if (!control) return 0;
    control->Release();
  }
  IZBFXOrder* order = scrmarket::ScreenOrder(screen.screen.p, scrmarket::kSourceOTC, "OnOrder2110_OTC", 3682);
  if (!order) return 0;
  const std::string market = screen.ValueOf("cmbMarket");
  const std::string code = screen.ValueOf("ctlCde");
  const std::string units = screen.ValueOf("edtQty");
  char quantity[11] = {};
  ConvUnitsToQty(code.c_str(), units.c_str(), quantity, sizeof quantity);
  // Stays -1 if the tab control gives no selection, which falls outside 0 to 2 and so sends
  // nothing.
  LONG selected = -1;
  tab->get_Selected(&selected);
  if (!scrmarket::UnitsGiven(sender, units, quantity)) return 0;
  // Removes the text of an earlier attempt before the checks below can put up a new one.
  if (scrorder::Ctl cell(screen.screen.p, "cell_MSG"); cell) scrorder::SetText(cell.p, &IUXControl::put_Value, "");
  static constexpr const char* kPanels[] = {"odrSingle", "odrIFD", "odrOCO"};
  zb_ctl::Held<IUXGateWay> panel;
  if (selected >= 0 && selected <= 2) GetControl(screen.screen.p, kPanels[selected], &panel.p);
  // Must come before the send: a refusal here returns with the order unsent and the button still
  // enabled.
  if (!scrorder::OrderInputSound(sender, units, panel.p, static_cast<int>(selected), scrorder::ScreenPriceInfo(sender)))
    return 0;
  int sent = 0;
  if (selected >= 0 && selected <= 2) {
    if (panel) {
      // The three helpers share one signature, so the tab number picks the function and the call
      // is written once. The numbers follow kPanels: 0 single, 1 IFD, 2 OCO.
      auto send = selected == 0 ? &OrderSingle : selected == 1 ? &OrderIFD : &OrderOCO;
      sent = send(order, panel.p, market.c_str(), code.c_str(), quantity);
    }
  }
  // Nothing sent (the streaming tab, a missing panel or control, a failed
  // send): the button stays usable, since no reply will bring it back.
  if (sent) scrmarket::MarkSent(order, sender);
  return 1;
}

// The pressed button carries half of the order itself: its Param is the side and its Text the
// price on show at that moment. Market, symbol and units come from the screen. The result is 0 on
// each path, sent or not.
int StreamButton(IUXControl* sender) {
  const Screen2110 screen(sender);
  if (!screen.screen) return 0;
  for (const char* name : {"cmbMarket", "ctlCde", "edtQty"}) {
    IUXControl* control = screen.Find(name);
    if (!control) return 0;
    control->Release();
  }
  IZBFXOrder* order = scrmarket::ScreenOrder(screen.screen.p, scrmarket::kSourceOTC, "OnStreamOdr_OTC", 3782);
  if (!order) return 0;
  const std::string code = screen.ValueOf("ctlCde");
  const std::string units = screen.ValueOf("edtQty");
  char quantity[11] = {};
  ConvUnitsToQty(code.c_str(), units.c_str(), quantity, sizeof quantity);
  if (!scrmarket::UnitsGiven(sender, units, quantity)) return 0;
  zb_ctl::Held<IUXGateWay> panel;
  // The panel is the button's own gate here, not one looked up by the selected tab.
  if (sender->GetGateCtrl(&panel.p) != S_OK || !panel) return 0;
  const std::string side = scrorder::TextOf(sender, &IUXControl::get_Param);
  const std::string price = scrorder::TextOf(sender, &IUXControl::get_Text);
  if (OrderStream(order, panel.p, screen.ValueOf("cmbMarket").c_str(), code.c_str(), quantity, side.c_str(),
                  price.c_str())) {
    // Reached only after a successful send. The order object gets the pressed button, as in
    // MarkSent, but the disabling goes through OnStreamBtnEnable.
    OnStreamBtnEnable(sender, 0);
    order->SetOrderBtn(sender);
  }
  return 0;
}

// Fits the single tab to the chosen order type: first the rows, then the price pattern control. A
// type without a layout leaves the rows as they are, but the pattern is still decided.
int SingleType(IUXControl* sender) {
  zb_ctl::Held<IUXCtlTable> table;
  if (!GetControl(sender, "tblLft", &table.p) || !table) return 0;
  const std::string value = scrorder::TextOf(sender, &IUXControl::get_Value);
  const char code = value.empty() ? '\0' : value[0];
  for (const Layout& layout : kSingleLayouts) {
    // The test for a null code is needed because strchr also finds the terminator: an empty value
    // would otherwise match the first layout.
    if (!code || !std::strchr(layout.codes, code)) continue;
    for (int row = 0; row < 6; ++row) table->RowHide(row, layout.rows[row] == 'H' ? VARIANT_TRUE : VARIANT_FALSE);
    if (code == '2' || code == '3') PutTblCellValue(ORD_FREE, table.p, 0, 0, kPriceLabel);
    break;
  }
  _TRADE_OPT* options = nullptr;
  get_TradeOpt(sender, &options);
  scrorder::Ctl pattern(sender, "prcPtn");
  if (!pattern) return 0;
  const char chosen = options ? options->szPattern[0] : '\0';
  // The pattern shows only for a setting other than none, '0' or '4', and not for type 1. With
  // setting '2', type 2 shows it and type 1 hides it.
  const bool hide = chosen == '\0' || chosen == '0' || chosen == '4' || code == '1';
  pattern->ShowControl(hide ? VARIANT_FALSE : VARIANT_TRUE);
  OnEventPricePattern(sender, 0);
  return 1;
}

// Refreshes the rates of the symbol the record already holds; unlike TakeRateNotification it does
// not switch symbols. The comparison covers all seven code bytes, padding included, and starts at
// byte 1 because byte 0 is the market.
int Rates7432(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  if (!header || !data || length <= 0) return 0;
  int32_t code = 0;
  // The message code is a 32-bit number at offset 8 of the header, copied out so that alignment
  // does not matter.
  std::memcpy(&code, reinterpret_cast<const unsigned char*>(header) + 8, sizeof code);
  if (code != 7432) return 0;
  scrorder::Ctl host(sender, "ctlPrice");
  if (!host) return 1;
  _ST_PRC_INFO* info = RateRecord(host.p);
  const auto* record = reinterpret_cast<const unsigned char*>(data);
  // Only the screen's own symbol, and only a record long enough to hold
  // both rates.
  if (!info || length < kRateLength || !info->szCode[0] ||
      std::memcmp(record + 1, info->szCode, kCodeLength) != 0)
    return 0;
  CopyRates(info, record);
  // The text written is just the symbol. The rates travel in the record, which is why it is
  // updated first.
  scrorder::SetText(host.p, &IUXControl::put_Value, CodeOf(info));
  return 0;
}

// The hold markers of the four tabs, from the screen's Param.
// Each name is kept to 19 characters.
std::string Marker(const std::string& markers, int index) {
  // With "A|B||D", index 1 gives "B", index 2 an empty text, index 3 "D", and index 4 an empty
  // text because the separators run out.
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = markers.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // For the last name find returns npos, the largest value, and min turns that into the end of the
  // text.
  return markers.substr(start, std::min(markers.find('|', start), markers.size()) - start).substr(0, 19);
}

}  // namespace

// All checks come before the record is cleared, so a refused notification leaves the previous
// symbol and rates intact. A screen whose ctlCde is missing or empty takes any symbol the master
// knows. The 2120 settlement screen uses this too.
bool scrmarket::TakeRateNotification(IUXControl* sender, const unsigned char* record) {
  scrorder::Ctl host(sender, "ctlPrice");
  _ST_PRC_INFO* info = RateRecord(host.p);
  if (!info) return false;
  const char market = static_cast<char>(record[0]);
  const std::string code(reinterpret_cast<const char*>(record) + 1,
                         strnlen(reinterpret_cast<const char*>(record) + 1, kCodeLength));
  scrorder::Ctl symbol(sender, "ctlCde");
  // Compares up to seven characters of the screen's symbol with the whole code, lengths included:
  // "ABC" does not match "ABCDEF".
  if (symbol && !symbol.Value().empty() && symbol.Value().compare(0, kCodeLength, code) != 0) return false;
  // Start below zero so that a lookup which leaves them untouched fails the check that follows.
  int decimals = -1, unit = -1;
  Get_DecPointByCode(market, code.c_str(), &decimals);
  Get_PrcUnitByCode(market, code.c_str(), &unit);
  // A symbol the master lacks, or one it gives over ten decimals, is not taken.
  if (decimals < 0 || decimals > 10 || unit < 0) return false;
  std::memset(info, 0, sizeof *info);
  // At most seven characters go into the zeroed record. The zeros behind a shorter code matter to
  // the seven-byte comparison in Rates7432.
  std::memcpy(info->szCode, code.data(), code.size());
  CopyRates(info, record);
  info->nDecimals = decimals;
  info->nPrcUnit = unit;
  return true;
}

namespace {

int Notification(IUXControl* sender, intptr_t wParam, intptr_t lParam) {
  auto* record = reinterpret_cast<unsigned char*>(lParam);
  // Declared ahead of the checks so that the copy is freed on each way out, a refused message
  // included.
  struct Free {
    unsigned char* p;
    ~Free() { FreeReplyCopy(p); }
  } owned{record};
  if (!sender || wParam != 2807 || !record) return 1;
  if (!scrmarket::TakeRateNotification(sender, record)) return 1;
  // Comes after the record was taken, since a new symbol may bring other decimals and another
  // price unit.
  scrorder::FollowPairFormats(sender);
  const std::string markers = scrorder::TextOf(sender, &IUXControl::get_Param);
  for (int index = 0; index < 4; ++index) {
    const std::string name = Marker(markers, index);
    if (!name.empty()) {
      scrorder::Ctl mark(sender, name.c_str());
      // A filled marker holds its tab's price back for one notification: it is emptied here and
      // the update skipped, so the next notification updates the tab again. The lock is lifted
      // straight after the write, or the control would stay locked.
      if (mark && !mark.Value().empty()) {
        mark->LockEvent(VARIANT_TRUE);
        scrorder::SetText(mark.p, &IUXControl::put_Value, "");
        mark->LockEvent(VARIANT_FALSE);
        continue;
      }
    }
    // Reached when the tab has no marker name, the control is missing or the marker is empty.
    UpdatePriceInOrder(index, sender);
  }
  scrorder::Ctl host(sender, "ctlPrice");
  if (const _ST_PRC_INFO* info = RateRecord(host.p)) scrorder::ShowSingleTabRates(sender, *info);
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OnOrder2110_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnOrder2110_OTC", [&] { return OrderButton(sender); });
}

SCRMARKET_EXPORT int OnStreamOdr_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnStreamOdr_OTC", [&] { return StreamButton(sender); });
}

// The sender is tested here because SingleType passes it straight on; the two order buttons leave
// that test to the Screen2110 constructor.
SCRMARKET_EXPORT int OnCmbChgSingleOdr_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCmbChgSingleOdr_OTC", [&] { return sender ? SingleType(sender) : 0; });
}

SCRMARKET_EXPORT int OnRcv7432In2110(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv7432In2110", [&] { return sender ? Rates7432(sender, header, data, length) : 0; });
}

SCRMARKET_EXPORT int OnUpdateCtlPrice_OTC(IUXControl* sender) {
  // The streaming panel's buttons and spread, as on every order screen.
  return scrmarket::Guarded("OnUpdateCtlPrice_OTC", [&] { return OnUpdateCtlPrice(sender); });
}

// The window and message arguments are not used. The copy behind lParam passes to Notification,
// which frees it.
SCRMARKET_EXPORT int OnRecvUserMSGIn2110_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2110_OTC", [&] { return Notification(sender, wParam, lParam); });
}

}  // extern "C"
