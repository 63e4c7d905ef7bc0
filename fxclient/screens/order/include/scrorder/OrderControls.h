#pragma once
// The control lookups every handler of the order screens makes, here and
// in the broker variants' module: a named control held for one scope, its
// texts as Shift-JIS, whether a radio or check box is set, the lookup that
// widens from a control to its tab and screen, and the screen's
// confirmation mode. The two functions that are not inline are exported.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scrorder/OrderExports.h"
#include "scrorder/OrderPrices.h"
#include "zb_ctl/ScreenLookup.h"

namespace scrorder {

using zb_ctl::TextGetter;
using zb_ctl::TextSetter;

inline constexpr auto& TextOf = zb_ctl::ControlText;
inline constexpr auto& SetText = zb_ctl::SetControlText;

// The number of an order method as the method table names it: 11 is an
// OCO as 3 is, and 13 an IFD-OCO as 5 is. The new order screen sends 11 and
// 13, so the confirmation and amend screens classify a method by this
// number and not by its first character, which would take an OCO for a
// plain order and lose the stop price of its pair.
inline int MethodNumber(const char* method) {
  const int number = method ? std::atoi(method) : 0;
  return number == 11 ? 3 : number == 13 ? 5 : number;
}

// The named control of the screen that holds `from`, held by the caller.
inline IUXControl* Named(IUXControl* from, const char* name) {
  IUXControl* found = nullptr;
  return GetControl(from, name, &found) && found ? found : nullptr;
}

// A named control, released when the scope ends.
// Part `index` (from 0) of `text` split at `delimiter`; "" past the last.
inline std::string SplitPart(const std::string& text, int index, char delimiter) {
  size_t from = 0;
  for (int i = 0; i < index; ++i) {
    from = text.find(delimiter, from);
    if (from == std::string::npos) return "";
    ++from;
  }
  return text.substr(from, text.find(delimiter, from) - from);
}

struct Ctl {
  IUXControl* p;
  Ctl(IUXControl* from, const char* name) : p(Named(from, name)) {}
  Ctl(const Ctl&) = delete;
  Ctl& operator=(const Ctl&) = delete;
  ~Ctl() {
    if (p) p->Release();
  }
  explicit operator bool() const { return p != nullptr; }
  IUXControl* operator->() const { return p; }
  std::string Value() const { return TextOf(p, &IUXControl::get_Value); }
  std::string Extra() const { return TextOf(p, &IUXControl::get_ExtraData); }
};

// A radio button or check box that is set.
inline bool Checked(IUXControl* control) {
  if (!control) return false;
  VARIANT_BOOL on = VARIANT_FALSE;
  zb_ctl::Held<IUXCtlRadio> radio;
  zb_ctl::Held<IUXCtlCheck> box;
  if (control->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio)
    radio->get_Checked(&on);
  else if (control->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&box)) == S_OK && box)
    box->get_Checked(&on);
  return on != VARIANT_FALSE;
}

inline void SetChecked(IUXControl* control) {
  zb_ctl::Held<IUXCtlRadio> radio;
  if (control && control->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) == S_OK && radio)
    radio->put_Checked(VARIANT_TRUE);
}

// An order type combo stands before the rows it lays out, so that Tab
// reaches it before the prices; its selection at load time came before
// those rows were created. Selecting the same item once more runs its
// selection handler again, now that the rows are there.
inline void SelectTypeAgain(IUXControl* from, const char* name) {
  IUXControl* found = Named(from, name);
  zb_ctl::Held<IUXCtlCombo> combo;
  if (found && found->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)) == S_OK && combo) {
    LONG index = -1;
    combo->get_Selected(&index);
    combo->put_Selected(index);
  }
  if (found) found->Release();
}

inline IUXControl* AsControl(IUnknown* object) {
  IUXControl* control = nullptr;
  if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  return control;
}

// The named control in the control's own scope, its gate, or the gate's
// parent gate; held by the caller.
inline IUXControl* FindNear(IUXControl* control, const char* name) {
  if (!control) return nullptr;
  if (IUXControl* own = Named(control, name)) return own;
  zb_ctl::Held<IUXGateWay> gate;
  if (control->GetGateCtrl(&gate) != S_OK || !gate) return nullptr;
  if (IUXControl* inGate = Named(gate.p, name)) return inGate;
  zb_ctl::Held<IUXGateWay> parent;
  if (gate->GetParentGate(&parent) != S_OK || !parent) return nullptr;
  return Named(parent.p, name);
}

// A record set's column as text / as a 64-bit value, and writes.
struct Column {
  unsigned char* data = nullptr;
  LONG width = 0;
  Column(IUXDataRecordset* rows, LONG row, LONG column) {
    if (!rows || rows->GetData(row, column, &data, &width) != S_OK || !data || width < 0) data = nullptr, width = 0;
  }
  std::string Text() const {
    return data ? std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width)) : "";
  }
  int64_t Value() const {
    int64_t v = 0;
    if (data && width >= 8) std::memcpy(&v, data, 8);
    return v;
  }
  void Put(const unsigned char* bytes, size_t n) const {
    if (!data) return;
    std::memset(data, 0, static_cast<size_t>(width));
    std::memcpy(data, bytes, std::min(n, static_cast<size_t>(width)));
  }
};

// A list grid and its record set, held for one scope.
struct Grid {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  Grid(IUXControl* from, const char* name) {
    if (GetControl(from, name, &grid.p) && grid) grid->GetRecordsetPtr(&rows.p);
  }
  explicit operator bool() const { return grid && rows; }
  LONG Count() const {
    LONG n = 0;
    if (rows) rows->get_RecordCount(&n);
    return n;
  }
  LONG Columns() const {
    LONG n = 0;
    if (rows) rows->get_ColumnCount(&n);
    return n;
  }
  void Redraw() const { Changed(nullptr); }
  // Only the rows that show these records, changed in place: a refresh of
  // the whole list would draw every row again where a rate changed a few
  // of those on show (a yen pair's rate revalues its crosses' positions
  // all down the list). Past a thousand records one refresh costs less
  // than finding each record's row.
  void Redraw(const std::vector<unsigned char*>& records) const {
    if (records.size() > kRowsRedrawnOneByOne) return Redraw();
    for (unsigned char* record : records) Changed(record);
  }

 private:
  static constexpr size_t kRowsRedrawnOneByOne = 1000;
  void Changed(unsigned char* record) const {
    zb_ctl::Held<IUXDataConsumer> consumer;
    if (grid && grid->QueryInterface(IID_IUXDataConsumer, reinterpret_cast<void**>(&consumer)) == S_OK && consumer)
      consumer->OnRecordsetData(rows.p, 0, record, record ? 0 : 1);
  }
};

// The screen's confirmation mode; a screen without its trade options
// confirms every order.
inline std::string ConfirmMode(IUXControl* control) {
  _TRADE_OPT* options = nullptr;
  if (!get_TradeOpt(control, &options) || !options) return "1";
  return std::string(options->szCFM, strnlen(options->szCFM, sizeof options->szCFM));
}

// The screen's current price: the record of ctlPrice in the parent gate of
// the control's tab, or in the control's own scope.
inline _ST_PRC_INFO* ScreenPriceInfo(IUXControl* control) {
  if (!control) return nullptr;
  IUXControl* host = nullptr;
  zb_ctl::Held<IUXGateWay> gate;
  if (control->GetGateCtrl(&gate) == S_OK && gate) {
    zb_ctl::Held<IUXGateWay> parent;
    if (gate->GetParentGate(&parent) == S_OK && parent) host = Named(parent.p, "ctlPrice");
  }
  if (!host) host = Named(control, "ctlPrice");
  if (!host) return nullptr;
  void* data = nullptr;
  host->get_UsrData(&data);
  host->Release();
  return static_cast<_ST_PRC_INFO*>(data);
}

// The spread of an ask and a bid in pips, as every rates and order
// screen shows it: the difference in the last decimal place divided by
// ten, with one decimal ("0.5" for five units); empty while either price
// is missing (0 or below).
SCRORDER_EXPORT std::string SpreadText(int64_t ask, int64_t bid);

// The single tab's view of the market from the screen's price record: its
// "cellBid", "cellAsk" and spread "ctlSpd", where the tab has them.
SCRORDER_EXPORT void ShowSingleTabRates(IUXControl* from, const _ST_PRC_INFO& info);

// What a click on a rates screen's price hands the order screen beside the
// pair: "BS" the side ("1" buy at the ask, "2" sell at the bid) and
// "PRICE" the price as the screen showed it.
inline constexpr char kSidePair[] = "BS";
inline constexpr char kPricePair[] = "PRICE";
inline void AddOrderSide(std::vector<std::pair<std::string, std::string>>& pairs, const std::string& side,
                         const std::string& price) {
  if (side != "1" && side != "2") return;
  pairs.emplace_back(kSidePair, side);
  std::string shown = price;
  shown.erase(0, shown.find_first_not_of(' '));
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (!shown.empty()) pairs.emplace_back(kPricePair, shown);
}

// The rate record of a 2704/2904 copy into the screen's price record with
// the symbol's decimals and price unit; false (record untouched) for a
// symbol the master does not know.
SCRORDER_EXPORT bool FillPriceInfo(_ST_PRC_INFO* info, const unsigned char* record);

// A clearing block (the position at 138, the totals, the count at 686 and
// at most `most` counter positions from 692) into grid01, tbl2 and grid02
// of `root`, each record first given to `dress` (true for a counter
// position); false when a grid or the table is missing.
SCRORDER_EXPORT bool FillClearing(IUXControl* root, unsigned char* block, long most,
                  const std::function<void(unsigned char*, bool)>& dress);
// The clearing screen 2510 filled from the clearing inquiry's reply: the
// records as FillClearing adds them, the totals row under the counter
// positions, and no quantity box on the rows without a position.
SCRORDER_EXPORT bool FillClearingScreen(IUXControl* root, unsigned char* block, long most);

}  // namespace scrorder
