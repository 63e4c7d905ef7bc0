#pragma once
// What the reply handlers and their confirmation dialogs share: fields of
// the pending record, the dialog file, and the dialog run modally.
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrmarket/MarketShared.h"

namespace scrmarket {

// A zero-padded field of the pending record as a text.
inline std::string Field(const char* record, int offset, int width) {
  const char* at = record + offset;
  return std::string(at, strnlen(at, static_cast<size_t>(width)));
}

// The fourteen fields of a leg as the dialogs take them (method, market,
// symbol, quantity, order type, side, open/close, price, time in force,
// expiry date, hour, minute, adjustment, trigger), writable.
struct Leg14 {
  std::string f[14];
  char* at(int i) { return f[i].data(); }
  // Field i from offset/width pairs; a width 0 leaves it empty.
  void Read(const char* record, const int (&at)[14][2]) {
    for (int i = 0; i < 14; ++i)
      if (at[i][1] > 0) f[i] = Field(record, at[i][0], at[i][1]);
  }
};
enum LegField { kMethod, kMarket, kSymbol, kQty, kType, kSide, kOpenClose, kPrice, kTif, kDate, kHour, kMinute, kAdj,
                kTrigger };

// Only the question ("2") and no confirmation ("3") go without a dialog:
// any other mode, an empty one included, confirms by the dialog.
inline bool DialogDue(IUXControl* control) {
  const std::string mode = scrorder::ConfirmMode(control);
  return mode.empty() || (mode[0] != '2' && mode[0] != '3');
}
inline char Mode(IUXControl* control) {
  const std::string mode = scrorder::ConfirmMode(control);
  return mode.empty() ? '1' : mode[0];
}

// The dialog file: the client's folder and the sender's ExtraData when it
// names one (and `replaceable`), else the default ("\\scr\\lib\\...").
std::string DialogPath(IUXControl* sender, const char* file, bool replaceable);

// Why an order was not sent, in the screen's message cell or a box.
void TellNotSent(IUXControl* sender, const char* text);

// Opens the dialog over the sender; `fill` (IUXControl* root) -> false
// when the dialog lacks what it must show. 1 only when the user confirmed;
// a dialog that does not open or cannot be filled confirms nothing.
template <class Fill>
int RunConfirmation(IUXControl* sender, const std::string& path, Fill&& fill);

// The tables of a dialog: its named controls as the interface asked for.
template <class I>
struct Part {
  zb_ctl::Held<I> held;
  Part(IUXControl* scope, const char* name) { GetControl(scope, name, &held.p); }
  I* p() const { return held.p; }
  explicit operator bool() const { return held.p != nullptr; }
};

// Puts a text of `kind` (GetOrdText) into a cell of a table; a text with
// thousands separators into a named control.
void PutCell(int kind, IUXCtlTable* table, int row, int column, const std::string& text);
void PutNamed(IUXControl* scope, const char* name, const std::string& text);
std::string WithCommas(const std::string& digits);

// The amendment confirmations, from the pending amend record: 1 to send.
bool ShowAmendOTC(IUXControl* sender, const char* record);
bool ShowAmendVMOTC(IUXControl* sender, const char* record);

}  // namespace scrmarket

#include "MarketTexts.h"
#include "zb_ctl/ScreenLookup.h"

template <class Fill>
int scrmarket::RunConfirmation(IUXControl* sender, const std::string& path, Fill&& fill) {
  zb_ctl::Held<IUXWndDialog> dialog;
  if (!OpenScreen(path.c_str(), &dialog.p, sender) || !dialog) {
    TellNotSent(sender, kNotShown);
    return 0;
  }
  zb_ctl::Held<IUXControl> root;
  dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root.p));
  if (!root || !fill(root.p)) {
    dialog->EndDialogEx(0);
    TellNotSent(sender, kNotShown);
    return 0;
  }
  LONG result = 0;
  dialog->DoModal(&result);
  return result == 1 ? 1 : 0;
}
