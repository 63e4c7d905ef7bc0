#pragma once
// The swap and price list 4130 of the rates boards: its symbol bars, the
// month combo of the date query and the grid rows of the swap replies.
// Exports of the module scrboard, bound by name in the screen file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scrboard/RateList.h"

namespace scrboard {

// The swap reply: the decimals of column group j at byte 29 + 20 j, the row
// count at 92, then 100-byte rows of a date and per group two amounts
// (scaled by 10,000) and a price (scaled by 10^d).
inline constexpr size_t kSwapHeader = 96;
inline constexpr size_t kSwapRow = 100;
inline constexpr size_t kSwapGroups = 4;

// A grid record: the date text (12 bytes), then per group three 20-byte
// texts: the two amounts and the price; zero filled.
struct SwapRow {
  unsigned char bytes[252];
};
static_assert(sizeof(SwapRow) == 252, "the grid record of the swap list");

// An amount scaled by 10,000 as the list shows it: two decimals at most,
// no trailing zeros, thousands separated.
std::string SwapAmountText(int64_t scaled);
// A price with its decimals, trailing zeros dropped, thousands separated.
std::string SwapPriceText(int64_t price, int decimals);
// The grid records of the rows that lie inside the reply's `length` bytes
// (a row count past them is cut); their number.
size_t SwapRows(const unsigned char* data, size_t length, std::vector<SwapRow>* rows);

}  // namespace scrboard

SCRBOARD_EXPORT int OnCreateIn4130(IUXControl* control);
SCRBOARD_EXPORT int QueryPriceList(IUXControl* control, intptr_t code, intptr_t buffer, intptr_t length);
SCRBOARD_EXPORT int OnRcvSwapDate(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRBOARD_EXPORT int OnRecvUserMSGIn4130(IUXControl* control, intptr_t window, intptr_t message, intptr_t code,
                                        intptr_t payload);
