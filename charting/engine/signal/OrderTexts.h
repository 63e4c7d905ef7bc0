#pragma once
// Texts of orders: the name of an order type (the default order name, and
// the text of alerts and forwarded records), its two-letter code, and the
// text of an execution kind. The texts are message texts looked up by key
// on first use and kept for the process.
#include <functional>
#include <string>

namespace QN2 {

struct Q2_Order;

const char* GetOrderTypeText(int orderType);
const char* GetOrderTypeCode(int orderType);
int ToExecutionKind(int exeTime, int stopLimit);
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
