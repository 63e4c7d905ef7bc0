#pragma once
// tradepeer's rate list 2720 of the rates boards: every traded pair with
// its current rate from the walk, in the master's order.
//
// Reply: the row count as 4 digits, then one 100-byte row per pair: market
// division (1), pair code (10, zero-padded), decimals (1 digit), then the
// 64-bit scaled integers last, change, open, high, low, bid, ask and the
// previous close, and two 32-bit counters (deals and quotes of the day).
#include <functional>
#include <string>
#include <vector>

#include "History.h"
#include "PeerParts.h"

namespace tradepeer::board {

inline constexpr int kRateList = 2720;
inline constexpr size_t kRateRow = 100;

// Answers the rate list; false for another code.
bool Answer(int code, const std::vector<std::string>& pairs, const tradepeer::history::RateOf& rateOf,
            std::vector<PartReply>& replies);

}  // namespace tradepeer::board
