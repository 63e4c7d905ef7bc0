// The price panels of the OTC rates board (scrmarket/OtcBoard.h): the
// issue code after the snapshot, the spread of the raw buy and sell
// values, the prices painted with their pips apart and the signed change.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrmarket/OtcBoard.h"
#include "scrorder/ListRates.h"
#include "scrorder/OrderControls.h"
#include "scrorder/OrderExports.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBConfig.h"

namespace {

using scrorder::SetText;
using scrorder::TextOf;
using zb_ctl::Held;

// Serves the cells of a rates panel through five independent handlers that share no state. The two
// paint handlers differ in one flag and meet in WritePrice, which cuts the price text by counting
// characters from its end, not by finding the decimal point. The others copy the issue code, write
// the spread and put a sign before the change.
constexpr size_t kTailChars = 1, kPipChars = 2;  // 110.123: head 110., pips 12, tail 3
constexpr size_t kCodeAt = 8;                    // the transaction code in a reply's header

// Takes blanks off both ends; a null text and one of blanks alone both come back empty.
std::string Trimmed(BSTR* text) {
  const std::string s = text && *text ? SjisFromBSTR(*text) : std::string();
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int WritePrice(HDC dc, RECT* rect, st_gdi_state* style, BSTR* text, bool bigPips) {
  const std::string price = Trimmed(text);
  if (price.empty()) return 1;
  // Fewer than three characters cannot be cut into pips and tail. With exactly three, as in 123,
  // the head is empty.
  if (price.size() < kPipChars + kTailChars) return 0;
  if (!dc || !rect) return 1;
  const size_t headChars = price.size() - kPipChars - kTailChars;
  scrorder::DrawPriceParts(dc, *rect, style, price.substr(0, headChars), price.substr(headChars, kPipChars),
                           price.substr(headChars + kPipChars), bigPips);
  return 1;
}

// Reads up to the first character that is not a digit, after a sign if there is one; a text
// without digits gives 0.
int64_t Whole(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OTC4110_OnRecv2809(IUXControl* sender, intptr_t header, intptr_t, intptr_t length) {
  return scrmarket::Guarded("OTC4110_OnRecv2809", [&] {
    if (length <= 0 || !header) return 1;
    int32_t code = 0;
    std::memcpy(&code, reinterpret_cast<const unsigned char*>(header) + kCodeAt, sizeof code);
    if (!IsSameTR(2809, code)) return 1;
    Held<IUXControl> from, to;
    if (GetControl(sender, "ctlCde", &from) && from && GetControl(sender, "ctl_issuecode", &to) && to)
      SetText(to.p, &IUXControl::put_Value, TextOf(from.p, &IUXControl::get_Value));
    return 1;
  });
}

SCRMARKET_EXPORT int OnCalcSpread_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCalcSpread_OTC", [&] {
    Held<IUXControl> buy, sell, spread;
    if (!GetControl(sender, "ctlBuyVal", &buy) || !buy || !GetControl(sender, "ctlSellVal", &sell) || !sell ||
        !GetControl(sender, "ctlSpd", &spread) || !spread)
      return 1;
    const std::string b = TextOf(buy.p, &IUXControl::get_Value), s = TextOf(sell.p, &IUXControl::get_Value);
    // An empty side or a plain "0" means there is no spread to show, so an old one is wiped
    // instead of a difference being taken from zero.
    if (b.empty() || s.empty() || b == "0" || s == "0") {
      SetText(spread.p, &IUXControl::put_Value, "");
      return 1;
    }
    return PutSpreadValue(spread.p, Whole(b), Whole(s));
  });
}

SCRMARKET_EXPORT int OnWritePrice_OTC(IUXControl*, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text) {
  return scrmarket::Guarded("OnWritePrice_OTC", [&] { return WritePrice(dc, rect, style, text, true); });
}

SCRMARKET_EXPORT int OnWritePrice2_OTC(IUXControl*, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text) {
  return scrmarket::Guarded("OnWritePrice2_OTC", [&] { return WritePrice(dc, rect, style, text, false); });
}

SCRMARKET_EXPORT int SetPlusMark(IUXControl* sender, BSTR* value) {
  return scrmarket::Guarded("SetPlusMark", [&] {
    const std::string text = value && *value ? SjisFromBSTR(*value) : std::string();
    if (!sender || text.empty()) return 1;
    sender->LockEvent(VARIANT_TRUE);
    // 12 becomes +12, 0 becomes +0 and -3 stays. The early return comes before LockEvent, so the
    // lock is not left without its release there.
    SetText(sender, &IUXControl::put_Text, text[0] == '-' ? text : "+" + text);
    sender->LockEvent(VARIANT_FALSE);
    return 1;
  });
}

}  // extern "C"
