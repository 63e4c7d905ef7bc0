#pragma once
// What the session tells the open trading screen about its orders whose
// reply did not come in time. The screen logs such an order as unconfirmed
// when its stand-in reply (kUnconfirmedOrderError) comes; the session then
// names the order's data key (kUnconfirmedOrderNotice), and when the real
// reply comes after all it hands that on (kLateOrderReplyNotice), so that
// the trading log tells the order's result. Both are the screen's message
// 9145 with the notice as lParam.
#include <cstdint>

// The error number of the reply that stands in for one that came
// unreadable or not in time.
constexpr int kUnconfirmedOrderError = 9013;
// wParam: the data key of the order whose stand-in reply was just handed.
constexpr intptr_t kUnconfirmedOrderNotice = 9996;
// wParam: a LateOrderReply made with new, which the receiver deletes.
constexpr intptr_t kLateOrderReplyNotice = 9997;

struct LateOrderReply {
  int32_t key = 0;
  int32_t code = 0;   // the transaction code of the reply
  int32_t errNo = 0;  // its error number (100 or above: refused)
  char text[512] = {};  // the reply's text: the server's own for a refusal
};
