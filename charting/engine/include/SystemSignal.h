#pragma once
// Run records of a strategy: one filled order (_QN_SYSTEM_SIGNAL) and one
// trade pairing an entry fill with the exit fill that closes it (TradeLog).
#include <cstdint>
#include <string>

namespace QN2 {

struct _QN_SYSTEM_SIGNAL {
  int32_t bar = -1;  // bar number of the fill; -1 when the record holds none
  std::string orderName;
  double price = 0;
  int32_t orderType = 0;  // Q2_BUYLONG 0, Q2_EXITLONG 1, Q2_SELLSHORT 2, Q2_EXITSHORT 3
  int32_t barTime = 0;
  int32_t shares = 0;
  std::string signalName;
  int32_t execType = 0;      // 0 this close, 1 next bar market, 2 higher, 3 lower
  int32_t fillPosition = 0;  // 0 open, 1-6 legs of the bar's path, 7 close, 8 stated price
  int32_t seqNo = 0;
  bool isEntry = false;
};

struct TradeLog {
  _QN_SYSTEM_SIGNAL entry;  // its shares is the quantity this trade closes
  _QN_SYSTEM_SIGNAL exit;   // bar -1 while the position is still open
  double profit = 0;        // gross profit less twice commission and slippage
  double grossProfit = 0;
};

}  // namespace QN2
