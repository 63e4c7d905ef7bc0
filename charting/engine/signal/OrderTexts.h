#pragma once
// Texts of orders: the name of an order type (the default order name, and
// the text of alerts and forwarded records), its two-letter code, and the
// text of an execution kind. The texts are message texts looked up by key
// on first use and kept for the process.
#include <functional>
#include <string>

#include "Q2_Position.h"

namespace QN2 {

const char* GetOrderTypeText(int orderType);
const char* GetOrderTypeCode(int orderType);
// An order at a price with neither "or higher" nor "or lower" has no kind
// the fill engine knows; it gets the kind of a record without one and so
// never fills. Inline: every order placed takes it.
inline int ToExecutionKind(int exeTime, int stopLimit) {
  if (exeTime == 0) return Q2_EXEC_ON_CLOSE;
  if (exeTime == 1) return Q2_EXEC_AT_MARKET;
  if (stopLimit == 1) return Q2_EXEC_OR_HIGHER;
  if (stopLimit == -1) return Q2_EXEC_OR_LOWER;
  return Q2_EXEC_NONE;
}
std::string GetExecutionText(const Q2_Order& order);

// The message text of a key. The engine's default asks the message
// database; tests install their own table. Installing a lookup has the
// cached texts looked up again at their next use.
using MessageLookup = std::function<std::string(const std::string& key)>;
void SetMessageLookup(MessageLookup lookup);
std::string MessageText(const std::string& key);
// The order name of a built-in exit of the kind (STOP_*; break-even for
// any other), kept like the texts above.
const std::string& BuiltInStopText(int kind);

}  // namespace QN2
