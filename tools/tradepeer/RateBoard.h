#pragma once
// tradepeer's rate list 2720 of the rates boards: every traded pair with
// its current rate from the walk, in the master's order.
//
// Reply: the row count as 4 digits, then one 100-byte row per pair: market
// division (1), pair code (10, zero-padded), decimals (1 digit), then the
// 64-bit scaled integers last, change, open, high, low, bid, ask and the
// previous close, and two 32-bit counters (deals and quotes of the day).
//
// The swap list: the month list 6048 (a 4-digit count, then each month's
// first day as a 32-bit yyyymmdd, the current month first) and the four
// swap and price lists 6068, 6088, 6108 and 6118, asked for with one
// 20-byte entry per pair (division, pair code): the decimals of the first
// four pairs at byte 29 + 20 j, the row count at 92 and from byte 96 one
// 100-byte row per day of the current month so far: the date, and per pair
// the day's swap of a bought and of a sold position of 10,000 units in yen
// scaled by 10,000 (the figures the OTC rate list gives for today,
// MarketTwo.h SwapPoints) and its price. The switch
// "swap_rows_beyond <n>" announces n rows more than are sent.
#include <functional>
#include <string>
#include <vector>

#include "History.h"
#include "PeerParts.h"

namespace tradepeer::board {

inline constexpr int kRateList = 2720;
inline constexpr size_t kRateRow = 100;
inline constexpr int kSwapMonths = 6048;

// The switches of the lists; false for another name.
bool SetSwitch(const std::vector<std::string>& words);

// Answers the rate list, the month list and the swap lists (`body` the
// request); false for another code.
bool Answer(int code, const std::string& body, const std::vector<std::string>& pairs,
            const tradepeer::history::RateOf& rateOf, std::vector<PartReply>& replies);

}  // namespace tradepeer::board
