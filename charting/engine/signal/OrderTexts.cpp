// Order-type, code and execution texts.
#include "OrderTexts.h"

#include <mutex>
#include <vector>

#include "BuiltInStop.h"
#include "Q2_Position.h"
#include "QNLog.h"

namespace QN2 {
namespace {

MessageLookup& Lookup() {
  static MessageLookup lookup = [](const std::string& key) { return FGetIdMsg2(key); };
  return lookup;
}

// Refilled on every use while its first text is empty (a key without text).
// A refill keeps the strings it already holds when their text is the same,
// so a text handed out earlier stays valid across the lookups of a later
// call (an alert reads two order-type texts at once).
//
// Back-tests may run at once on several threads: the refills, and the
// message lookups behind them, take turns.
std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}

struct TextCache {
  std::vector<const char*> keys;
  std::vector<std::string> texts;
  const std::string& Get(size_t i) {
    std::lock_guard<std::mutex> lock(TextLock());
    if (texts.empty() || texts[0].empty()) {
      texts.resize(keys.size());
      for (size_t k = 0; k < keys.size(); ++k) {
        std::string text = MessageText(keys[k]);
        if (text != texts[k]) texts[k] = std::move(text);
      }
    }
    return texts[i];
  }
};

TextCache& OrderTypeTexts() {
  static TextCache cache{{"MSBU_LE", "MSBU_LX", "MSBU_SE", "MSBU_SX", "MSBU_BUILTINSTOP"}, {}};
  return cache;
}

TextCache& ExecutionTexts() {
  static TextCache cache{{"MSBU_OR_HIGHER", "MSBU_OR_LOWER", "MSBU_ON_CLOSE", "MSBU_AT_MARKET"}, {}};
  return cache;
}

// One cache per name: a missing text is looked up again alone.
TextCache* StopTexts() {
  static TextCache caches[] = {{{"MSBU_DOLLARTRAILING"}, {}}, {{"MSBU_PERCENTTRAILING"}, {}},
                               {{"MSBU_PROFITTARGET"}, {}},   {{"MSBU_STOPLOSS"}, {}},
                               {{"MSBU_BREAKEVEN"}, {}}};
  return caches;
}
constexpr int kStopTexts = 5;

}  // namespace

// Texts of the previous lookup are looked up again at their next use.
void SetMessageLookup(MessageLookup lookup) {
  std::lock_guard<std::mutex> lock(TextLock());
  Lookup() = std::move(lookup);
  std::vector<TextCache*> caches = {&OrderTypeTexts(), &ExecutionTexts()};
  for (int k = 0; k < kStopTexts; ++k) caches.push_back(&StopTexts()[k]);
  for (TextCache* cache : caches) {
    if (!cache->texts.empty()) cache->texts[0].clear();
  }
}

std::string MessageText(const std::string& key) { return Lookup() ? Lookup()(key) : std::string(); }

const std::string& BuiltInStopText(int kind) {
  switch (kind) {
    case STOP_DOLLAR_TRAILING: return StopTexts()[0].Get(0);
    case STOP_PERCENT_TRAILING: return StopTexts()[1].Get(0);
    case STOP_PROFIT_TARGET: return StopTexts()[2].Get(0);
    case STOP_LOSS: return StopTexts()[3].Get(0);
    default: return StopTexts()[4].Get(0);
  }
}

const char* GetOrderTypeText(int orderType) {
  int index = -1;
  if (orderType >= Q2_ORDER_BUYLONG && orderType <= Q2_ORDER_EXITSHORT) index = orderType;
  if (orderType == Q2_ORDER_BUILTIN) index = 4;
  const std::string& text = OrderTypeTexts().Get(index < 0 ? 0 : static_cast<size_t>(index));
  return index < 0 ? "" : text.c_str();
}

const char* GetOrderTypeCode(int orderType) {
  switch (orderType) {
    case Q2_ORDER_BUYLONG: return "LE";
    case Q2_ORDER_EXITLONG: return "LX";
    case Q2_ORDER_SELLSHORT: return "SE";
    case Q2_ORDER_EXITSHORT: return "SX";
    default: return "";
  }
}

std::string GetExecutionText(const Q2_Order& order) {
  switch (order.execKind) {
    case Q2_EXEC_OR_HIGHER: return ExecutionTexts().Get(0);
    case Q2_EXEC_OR_LOWER: return ExecutionTexts().Get(1);
    case Q2_EXEC_ON_CLOSE: return ExecutionTexts().Get(2);
    case Q2_EXEC_AT_MARKET: return ExecutionTexts().Get(3);
    default: return {};
  }
}

}  // namespace QN2
