// Automatic limit and stop prices of the order screens: the symbol's rate
// moved by the offset of the user's price pattern, rounded to the symbol's
// decimals (and to half of the last decimal for symbols priced in halves),
// the pattern buttons that choose it, and the side colour of the order
// button.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/OrderPrices.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBNumber.h"

namespace {

// Prepare refuses a record with more decimals than this, which bounds both the power of ten and
// the precision handed to snprintf.
constexpr int kMaxDecimals = 10;

enum class Direction { Limit, Stop };

// The pattern's offset in units of the last decimal; 0 for no pattern.
int PatternOffset(const _TRADE_OPT& options, char pattern, Direction direction) {
  // Limit and stop distances are stored separately for the patterns '1', '2' and '3'. Any other
  // character, '0' included, leaves here with an offset of 0, so the price becomes the plain rate.
  const char* field = nullptr;
  switch (pattern) {
    case '1':
      field = direction == Direction::Limit ? options.szSLimit : options.szSStop;
      break;
    case '2':
      field = direction == Direction::Limit ? options.szMLimit : options.szMStop;
      break;
    case '3':
      field = direction == Direction::Limit ? options.szLLimit : options.szLStop;
      break;
    default:
      return 0;
  }
  // At most four characters are read, so a field that fills its four bytes without a terminator is
  // not read past its end.
  const int offset = _StrToInt(field, static_cast<int>(strnlen(field, 4)));
  return GetPipp(options.szMarket[0], offset);
}

// Writes the price as text to `out`, which must have room for it; the callers in these files pass
// 64 bytes. With a price unit other than 1 the last digit is cut down to 0 or 5 after the normal
// rounding: at four decimals 1.2347 becomes 1.2345 and 1.2343 becomes 1.2340.
void Format(const _ST_PRC_INFO& info, double price, char* out) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", info.nDecimals, price);
  const size_t length = std::strlen(text);
  // The digit test keeps text that does not end in a number, such as "inf" or "nan", from being
  // altered.
  if (info.nPrcUnit != 1 && length > 0 && text[length - 1] >= '0' && text[length - 1] <= '9')
    text[length - 1] = text[length - 1] >= '5' ? '5' : '0';
  std::strcpy(out, text);
}

// The common preconditions; 1 with the offset and scale, 0 to fail, -1
// when the output was set to empty for no pattern.
int Prepare(IUXControl* control, const _ST_PRC_INFO* info, char pattern, Direction direction, char* out,
            int* offset, double* scale) {
  _TRADE_OPT* options = nullptr;
  if (!get_TradeOpt(control, &options) || !options || !info || !out) return 0;
  // This test must stay before the scale is computed and before Format uses the decimals as a
  // precision.
  if (info->nDecimals > kMaxDecimals || info->nDecimals < 0) return 0;
  // '4' is GetPricePattern's answer when no button is checked, and 0 stands for a null pattern in
  // UpdatePriceInOrder. This is the one path here that writes to the output; a failure leaves it
  // as it was.
  if (pattern == 0 || pattern == '4') {
    out[0] = '\0';
    return -1;
  }
  *offset = PatternOffset(*options, pattern, direction);
  *scale = std::pow(10.0, info->nDecimals);
  return 1;
}

// Prices a leg from the current rate, the ask for side '1' and the bid for anything else. With 3
// decimals, an ask of 150123 and an offset of 20, a buy limit is 150.123 - 0.020 = 150.103 and a
// buy stop 150.143.
int SingleLeg(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side, char* out, Direction direction) {
  int offset = 0;
  double f = 1;
  const int ready = Prepare(control, info, pattern, direction, out, &offset, &f);
  // An output emptied for lack of a pattern counts as success, so -1 becomes 1. `info` may be null
  // until this line has passed.
  if (ready <= 0) return ready < 0 ? 1 : 0;
  const bool buy = side == '1';
  const int64_t rate = buy ? info->nAsk : info->nBid;
  // Without a rate the call still succeeds but leaves `out` untouched, so callers must start with
  // an empty buffer.
  if (rate == 0) return 1;
  // Buying: the limit lies below the rate and the stop above; selling the other way.
  const bool down = (direction == Direction::Limit) == buy;
  const double price = static_cast<double>(rate) / f + (down ? -offset : offset) / f;
  Format(*info, price, out);
  return 1;
}

// Prices the second leg from the first leg's price text, or from the current rate when that text
// is empty. `side` is the side of the first leg: after a buy at 150.103 with an offset of 20 and 3
// decimals, the limit is 150.123 and the stop 150.083.
int FollowingLeg(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side, const char* base, char* out,
                 Direction direction) {
  int offset = 0;
  double f = 1;
  const int ready = Prepare(control, info, pattern, direction, out, &offset, &f);
  if (ready <= 0) return ready < 0 ? 1 : 0;
  double from = 0;
  if (base && base[0]) {
    from = StrToDouble(base, static_cast<int>(std::strlen(base)));
  } else {
    int64_t rate = 0;
    if (side == '1')
      rate = info->nAsk;
    else if (side == '2')
      rate = info->nBid;
    // A side other than '1' or '2' also ends here, whereas SingleLeg takes it as a sell.
    if (rate == 0) return 1;
    from = static_cast<double>(rate) / f;
  }
  // The following leg closes the first: it moves the other way.
  const bool up = (direction == Direction::Limit) == (side == '1');
  Format(*info, from + (up ? offset : -offset) / f, out);
  return 1;
}


using scrorder::Checked;
using scrorder::Named;

// Value := text for the named control, when it exists.
void PutValue(IUXControl* from, const char* name, const char* text) {
  scrorder::Ctl control(from, name);
  if (control) scrorder::SetText(control.p, &IUXControl::put_Value, text);
}

// A missing control and a value that does not start with a number both read as 0, so callers can't
// tell them apart.
int IntValue(IUXControl* from, const char* name) {
  IUXControl* control = Named(from, name);
  if (!control) return 0;
  const int value = std::atoi(scrorder::TextOf(control, &IUXControl::get_Value).c_str());
  control->Release();
  return value;
}

}  // namespace

// A return of 1 does not promise a price: `out` is empty without a pattern and unchanged without a
// rate.
SCRORDER_EXPORT int ComputeLmtPrice(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side, char* out) {
  return SingleLeg(control, info, pattern, side, out, Direction::Limit);
}

SCRORDER_EXPORT int ComputeRvsLmtPrice(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side, char* out) {
  return SingleLeg(control, info, pattern, side, out, Direction::Stop);
}

SCRORDER_EXPORT int ComputeLmtPrice_Multi(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side,
                                          const char* base, char* out) {
  return FollowingLeg(control, info, pattern, side, base, out, Direction::Limit);
}

SCRORDER_EXPORT int ComputeRvsLmtPrice_Multi(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side,
                                             const char* base, char* out) {
  return FollowingLeg(control, info, pattern, side, base, out, Direction::Stop);
}

// Returns a string literal the caller must not free: "1" to "3" for the checked button, "4" for
// none. Null means that the object is no control or that one of the three buttons is absent.
SCRORDER_EXPORT const char* GetPricePattern(IDispatch* object) {
  IUXControl* control = nullptr;
  if (!object || object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) != S_OK || !control)
    return nullptr;
  static constexpr const char* kButtons[][2] = {{"rbA", "1"}, {"rbB", "2"}, {"rbC", "3"}};
  const char* chosen = "4";
  bool missing = false;
  for (const auto& button : kButtons) {
    IUXControl* radio = Named(control, button[0]);
    if (!radio) {
      missing = true;
      break;
    }
    // The loop goes on after a hit because a button missing further on still voids the answer; the
    // comparison keeps the first checked one.
    if (Checked(radio) && std::strcmp(chosen, "4") == 0) chosen = button[1];
    radio->Release();
  }
  control->Release();
  return missing ? nullptr : chosen;
}

SCRORDER_EXPORT int SetVisiblePricePattern(IUXControl* control, const char* pattern) {
  IUXControl* panel = Named(control, "prcPtn");
  if (!panel) return 0;
  // The panel is hidden for a null or "0" pattern and otherwise left as it is; nothing here shows
  // it again.
  if (!pattern || std::strcmp(pattern, "0") == 0) panel->ShowControl(VARIANT_FALSE);
  panel->Release();
  return 1;
}

SCRORDER_EXPORT int SingleGetPriceType(IUXControl* control) { return IntValue(control, "cmbOdrTp"); }

SCRORDER_EXPORT int IFDGetPriceType(int leg, IUXControl* control) {
  return IntValue(control, leg == 1 ? "OdrTp1" : "OdrTp2");
}

SCRORDER_EXPORT int SetORDBTNColor(IUXControl* control, BSTR side, const char* name) {
  const bool buy = SjisFromBSTR(side) == "1";
  // The function takes over `side` and frees it before the first return, so the caller must not
  // use or free it afterwards.
  SysFreeString(side);
  IUXControl* button = Named(control, name);
  if (!button) return 0;
  BSTR style = SysAllocStringSjis(buy ? "btn_buy" : "btn_sell");
  button->put_GDI(style);
  SysFreeString(style);
  button->Release();
  return 1;
}

SCRORDER_EXPORT int OnPricePattern(IUXControl* button) {
  if (!button) return 0;
  _ST_PRC_INFO* info = scrorder::ScreenPriceInfo(button);
  char side = '1';
  if (IUXControl* sell = Named(button, "rbSell")) {
    side = Checked(sell) ? '2' : '1';
    sell->Release();
  } else if (IUXControl* sides = Named(button, "odrSide")) {
    side = scrorder::TextOf(sides, &IUXControl::get_ExtraData) == "2" ? '2' : '1';
    sides->Release();
  } else {
    return 0;
  }
  // A button that is not checked changes no field, so a notice from the one being switched off has
  // no effect.
  if (!Checked(button)) return 0;
  const std::string value = scrorder::TextOf(button, &IUXControl::get_Value);
  const char pattern = value.empty() ? '0' : value[0];
  const std::string kind = scrorder::TextOf(button, &IUXControl::get_Param);
  char limit[64] = "";
  char stop[64] = "";
  // The button's Param tells which tab's fields to fill: "0" for one order, "1" for a first and a
  // following leg, anything else for a stop and limit pair. UpdatePriceInOrder fills the same
  // fields when a rate arrives, so the two must be changed together.
  if (kind == "0") {
    ComputeLmtPrice(button, info, pattern, side, limit);
    ComputeRvsLmtPrice(button, info, pattern, side, stop);
    const int type = SingleGetPriceType(button);
    PutValue(button, "edtPrc", type == 3 || type == 9 ? stop : limit);
    PutValue(button, "edtStpPrc", stop);
    PutValue(button, "edtLmtPrc", stop);
  } else if (kind == "1") {
    char first[64] = "";
    const int type1 = IFDGetPriceType(1, button);
    // Type 1 leaves the first price empty, and the following leg is then reckoned from the current
    // rate.
    if (type1 != 1) {
      char l1[64] = "";
      char s1[64] = "";
      ComputeLmtPrice(button, info, pattern, side, l1);
      ComputeRvsLmtPrice(button, info, pattern, side, s1);
      std::strcpy(first, type1 == 3 ? s1 : l1);
    }
    PutValue(button, "edtPrc1", first);
    ComputeLmtPrice_Multi(button, info, pattern, side, first, limit);
    ComputeRvsLmtPrice_Multi(button, info, pattern, side, first, stop);
    const int type2 = IFDGetPriceType(2, button);
    PutValue(button, "edtPrc2", type2 == 3 || type2 == 9 ? stop : limit);
    PutValue(button, "edtLmt2", limit);
    PutValue(button, "edtStp2", stop);
  } else {
    ComputeLmtPrice(button, info, pattern, side, limit);
    ComputeRvsLmtPrice(button, info, pattern, side, stop);
    PutValue(button, "edtPrcStp", stop);
    PutValue(button, "edtPrcLmt", limit);
  }
  return 1;
}

SCRORDER_EXPORT int OnEventPricePattern(IUXControl* tab, intptr_t group) {
  IUXControl* buttons[3] = {Named(tab, "rbA"), Named(tab, "rbB"), Named(tab, "rbC")};
  const bool complete = buttons[0] && buttons[1] && buttons[2];
  IUXControl* chosen = nullptr;
  for (IUXControl* button : buttons)
    if (complete && !chosen && Checked(button)) chosen = button;
  int result = complete ? 1 : 0;
  if (chosen) {
    // The chosen button does the work itself, so its own Value and Param decide the pattern and
    // the fields, not `group`.
    OnPricePattern(chosen);
  } else if (complete) {
    static constexpr const char* kGroups[][3] = {{"edtPrc", "edtStpPrc", "edtLmtPrc"},
                                                 {"edtPrc1", nullptr, nullptr},
                                                 {"edtPrc2", "edtLmt2", "edtStp2"}};
    // Only 0 and 1 are told apart; any other group clears the second leg's fields.
    const auto& names = kGroups[group == 0 ? 0 : group == 1 ? 1 : 2];
    for (const char* name : names)
      if (name) PutValue(tab, name, "");
  }
  // `chosen` borrows one of these references, so they are released after its last use.
  for (IUXControl* button : buttons)
    if (button) button->Release();
  return result;
}
