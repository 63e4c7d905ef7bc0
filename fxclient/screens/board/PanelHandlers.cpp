// The handlers of one price panel of the board 4110 (and of the rate
// screens like it): its prices shown with the pair's decimals from the
// scaled integer texts its linkers write, the issue code of the rate
// snapshot, the spread of its raw buy and sell cells, and the streaming
// order screen opened for its pair.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "BoardControls.h"
#include "scrboard/RatePanel.h"
#include "scrorder/OrderControls.h"
#include "scrorder/OrderExports.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/EditionFiles.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrboard::PutText;
using scrboard::TextOf;
using zb_ctl::Held;

constexpr size_t kIssueCode = 16;  // data bytes 1-16 of the snapshot

// The pair's number of decimals: the first character of "ctlExp"'s Value;
// false without the control or a digit there.
bool PanelDecimals(IUXControl* control, int* decimals) {
  Held<IUXControl> exp;
  if (!GetControl(control, "ctlExp", &exp) || !exp) return false;
  const std::string value = TextOf(exp.p, &IUXControl::get_Value);
  if (value.empty() || value[0] < '0' || value[0] > '9') return false;
  *decimals = value[0] - '0';
  return true;
}

// The control's Text set without firing its change events.
void PutTextQuietly(IUXControl* control, const std::string& text) {
  control->LockEvent(VARIANT_TRUE);
  PutText(control, &IUXControl::put_Text, text);
  control->LockEvent(VARIANT_FALSE);
}

// The price text of the event formatted for the control; false when the
// event text is empty or no number, or the panel has no decimals.
bool FormatPrice(IUXControl* control, BSTR* text, bool plusMark, bool extraPlace, std::string* shown) {
  if (!control || !text || !*text || !**text) return false;
  int decimals = 0;
  if (!PanelDecimals(control, &decimals)) return false;
  if (extraPlace && TextOf(control, &IUXControl::get_Param) == "MMPrice") ++decimals;
  const std::string integer = SjisFromBSTR(*text);
  if (!scrboard::PanelPriceText(integer, decimals, plusMark, shown)) {
    WriteLog(1, __FILE__, __func__, __LINE__, "rates panel: price text %s is not a whole number", integer.c_str());
    return false;
  }
  return true;
}

}  // namespace

SCRBOARD_EXPORT int SCR4110_SetDotPoint(IUXControl* control, BSTR* text) {
  std::string shown;
  if (FormatPrice(control, text, false, true, &shown)) PutTextQuietly(control, shown);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_SetDotPointPrice(IUXControl* control, BSTR* text) {
  std::string shown;
  if (!FormatPrice(control, text, false, false, &shown)) return 1;
  // A zero price is no price: the control shows a blank and is disabled.
  const bool priced = StrToDouble(shown.c_str(), static_cast<int>(shown.size())) != 0.0;
  PutTextQuietly(control, priced ? shown : std::string(" "));
  control->EnableControl(priced ? VARIANT_TRUE : VARIANT_FALSE);
  return 1;
}

SCRBOARD_EXPORT int SetDotPoint_PlusMark(IUXControl* control, BSTR* text) {
  std::string shown;
  if (FormatPrice(control, text, true, true, &shown)) PutTextQuietly(control, shown);
  return 1;
}

SCRBOARD_EXPORT int OnRecv2704In4110(IUXControl* control, intptr_t header, intptr_t data, intptr_t length) {
  if (length <= 0 || !header || !data) return 1;
  int32_t code = 0;
  std::memcpy(&code, reinterpret_cast<const unsigned char*>(header) + 8, sizeof code);
  if (!IsSameTR(2704, code)) return 1;
  Held<IUXControl> issue;
  if (!GetControl(control, "ctl_issuecode", &issue) || !issue) return 1;
  // Only the bytes the reply holds: a short one gives a short code.
  char text[kIssueCode + 1] = {};
  const size_t n = length > 1 ? std::min<size_t>(kIssueCode, static_cast<size_t>(length) - 1) : 0;
  std::memcpy(text, reinterpret_cast<const char*>(data) + 1, n);
  PutText(issue.p, &IUXControl::put_Value, text);
  return 1;
}

SCRBOARD_EXPORT int OnCalcSpread(IUXControl* control) {
  Held<IUXControl> buy, sell, spread;
  if (!GetControl(control, "ctlBuyVal", &buy) || !GetControl(control, "ctlSellVal", &sell) ||
      !GetControl(control, "ctlSpd", &spread) || !buy || !sell || !spread)
    return 1;
  PutText(spread.p, &IUXControl::put_Value,
          scrboard::SpreadText(TextOf(buy.p, &IUXControl::get_Value), TextOf(sell.p, &IUXControl::get_Value)));
  return 1;
}

SCRBOARD_EXPORT int PopupStmOdr(IUXControl* button) {
  if (!button) return 1;
  const std::string path = EditionScreenPath(TextOf(button, &IUXControl::get_Param));
  Held<IUXControl> division, pair;
  if (!GetControl(button, "mcode", &division) || !GetControl(button, "ctlCde", &pair) || !division || !pair)
    return 1;
  Held<IUXGateWay> opened;
  if (!OpenScreen(path.c_str(), &opened, nullptr) || !opened) {
    WriteLog(1, __FILE__, __func__, __LINE__, "rates panel: the order screen %s did not open", path.c_str());
    return 1;
  }
  ExportMsg message;
  message.key = "scode";
  message.value = TextOf(pair.p, &IUXControl::get_Value);
  message.pairs = {{"exchange", TextOf(division.p, &IUXControl::get_Value)}};
  // A price button opens the order on its own side at its price: its
  // ExtraData is the side ("2" the bid's, "1" the ask's), its Text the rate.
  scrorder::AddOrderSide(message.pairs, TextOf(button, &IUXControl::get_ExtraData), TextOf(button, &IUXControl::get_Text));
  opened->SendExportMsg(0, &message, nullptr);
  return 1;
}
