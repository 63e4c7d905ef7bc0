// The available-quantity inquiry opened for the order screen's symbol, the
// inquiry screen's check of the codes it is handed, and the counter of
// pending notices that asks its screen to reload while notices remain.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "scrorder/OrderControls.h"
#include "scrorder/QuantityInquiry.h"
#include "zb_eng/UXExport.h"
#include "zb_utl/ZBConfig.h"

namespace {

// Opens an inquiry screen with the order screen's symbol and keeps a count of notices. Both
// openers go through OpenWithSymbol, which sends the symbol as an "scode" message, the key
// onInQuantityCode looks for. The two counter handlers share their state through the value of the
// "notic_count" control.
constexpr char kInquiryScreen[] = "scr\\lib\\FXL211001.zsx";
constexpr size_t kShortestCode = 7;

// Opens the screen below the module folder and hands it the symbol.
void OpenWithSymbol(const std::string& screen, const std::string& symbol) {
  // The two parts are joined as they are, so any separator must come from one of them.
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + screen;
  zb_ctl::Held<IUXGateWay> gate;
  if (!OpenScreen(path.c_str(), &gate, nullptr) || !gate) return;
  ExportMsg message;
  message.key = "scode";
  message.value = symbol;
  gate->SendExportMsg(0, &message, nullptr);
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

long long CountOf(IUXControl* counter) {
  // Empty or non-numeric text counts as 0.
  return std::atoll(scrorder::TextOf(counter, &IUXControl::get_Value).substr(0, 19).c_str());
}

}  // namespace

SCRORDER_EXPORT int OnCheckQty(IUXControl* control) {
  scrorder::Ctl symbol(control, "ctlCde");
  if (!symbol) return 0;
  OpenWithSymbol(kInquiryScreen, symbol.Value());
  return 1;
}

SCRORDER_EXPORT int CheckAvailableQuantity(IUXControl* control) {
  scrorder::Ctl symbol(control, "ctlCde");
  if (!symbol) return 0;
  const std::string screens = scrorder::TextOf(control, &IUXControl::get_ExtraData);
  // The screen is the ExtraData up to its first '|', or all of it when there is none.
  OpenWithSymbol(screens.substr(0, screens.find('|')), symbol.Value());
  return 1;
}

// Returns 1 for a code under seven characters once trimmed, else 0: "USDJPY" gives 1, "USD/JPY"
// gives 0. A message keyed "scode" is judged by its value alone; otherwise one short pair is
// enough.
SCRORDER_EXPORT int onInQuantityCode(IUXControl*, intptr_t, intptr_t message) {
  const auto* msg = reinterpret_cast<const ExportMsg*>(message);
  if (!msg) return 0;
  if (strcasecmp(msg->key.c_str(), "scode") == 0) return Trimmed(msg->value).size() < kShortestCode ? 1 : 0;
  for (const auto& [name, value] : msg->pairs)
    if (strcasecmp(name.c_str(), "scode") == 0 && Trimmed(value).size() < kShortestCode) return 1;
  return 0;
}

SCRORDER_EXPORT int SetNoticCount(IUXControl* control) {
  scrorder::Ctl counter(control, "notic_count");
  if (!counter) return 0;
  scrorder::SetText(counter.p, &IUXControl::put_Value, std::to_string(CountOf(counter.p) + 1));
  return 0;
}

SCRORDER_EXPORT int CheckNoticCount(IUXControl* control, intptr_t, intptr_t, intptr_t length) {
  if (length <= 0) return 0;
  scrorder::Ctl counter(control, "notic_count"), reload(control, "reload_notic");
  if (!counter || !reload) return 0;
  long long count = CountOf(counter.p);
  // A count of 3 becomes 2 and is also written to the reload control; a count of 1 becomes 0 and
  // asks for no reload.
  if (count > 0) --count;
  const std::string text = std::to_string(count);
  scrorder::SetText(counter.p, &IUXControl::put_Value, text);
  if (count > 0) scrorder::SetText(reload.p, &IUXControl::put_Value, text);
  return 0;
}
