#pragma once
// What the two amend screens share: the order's codes from the "SETTING"
// value, the market box's place beside a second leg, the edits locked by
// a trigger time, and the named controls' texts.
#include <initializer_list>
#include <string>

#include "scrmarket/MarketShared.h"
#include "zb_eng/UXExport.h"

namespace scrmarket {

// The codes of the "SETTING" value; each token trimmed and kept in 10
// bytes. The tests compare first characters.
struct AmendCodes {
  std::string mk, method, type, oct, stat, type2, stat2, expire, expire2, stat3;
  // The tokens in the order `at` names them: mk, method, type, oct, stat,
  // type2, stat2 (and for the VMOTC value expire, expire2, stat3).
  static AmendCodes FromSetting(const std::string& value, std::initializer_list<int> at);
  char M() const { return FirstOf(method); }
  char T() const { return FirstOf(type); }
  char O() const { return FirstOf(oct); }
  char S() const { return FirstOf(stat); }
};

// The market box 10 pixels to the left and at y 21, its size kept.
void MoveMarketBox(IUXControl* box);
// A code's shown text of `kind` (GetOrdText) as the control's Value.
void PutKindText(IUXControl* control, int kind, const std::string& code);
// The Value of a named control of the screen.
void PutNamedValue(IUXControl* scope, const char* name, const std::string& text);
// The ExtraData of a named control of the screen.
void PutNamedExtra(IUXControl* scope, const char* name, const std::string& text);
// A trigger time locks what the order's type fixes: the price of a stop
// ('3'), the price and adjustment of a trailing stop ('9'), the stop of a
// stop-limit ('4').
void LockByTriggerTime(IUXControl* scope, char type);
// The message's pairs into the amend screen's controls and tables (the
// VMOTC screen shows the symbol's name, the expiry radios and dates, and
// treats method 8 as an OCO pair); the order button reads "確認" when the
// user confirms by a dialog.
void ApplyAmendPairs(IUXControl* sender, const ExportMsg& msg, const AmendCodes& c, IUXCtlTable* left,
                     IUXCtlTable* right, bool vmotc);
// Enables or disables a named control.
void EnableNamed(IUXControl* scope, const char* name, bool enable);

}  // namespace scrmarket
