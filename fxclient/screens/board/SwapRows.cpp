// The grid records of the swap list's replies (scrboard/SwapList.h): the
// dates and the amounts and prices of the four column groups as text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scrboard/SwapList.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBNumber.h"

namespace {

// Turns a swap reply's bytes into fixed-width text records. SwapRows checks the length, takes one
// decimals digit per group and limits the announced count to the rows received, then reads each
// row through Int64At, formats its numbers and lays them down with PutField. Int64At copies
// because a row's offsets, such as 4, need not suit an aligned eight-byte read.
int64_t Int64At(const unsigned char* data, size_t at) {
  int64_t value = 0;
  std::memcpy(&value, data + at, sizeof value);
  return value;
}

// Text longer than the field is cut, and text of exactly `width` bytes has no zero after it;
// shorter text relies on the record being zeroed beforehand.
void PutField(unsigned char* record, size_t at, size_t width, const std::string& text) {
  std::memcpy(record + at, text.data(), std::min(width, text.size()));
}

}  // namespace

namespace scrboard {

std::string SwapAmountText(int64_t scaled) {
  char text[64] = {};
  _DoubleToStr(static_cast<double>(scaled) / 10000.0, text, 20, 2);
  // Zeros go before commas are put in: 15000 becomes 1.5, first "1.50", then "1.5".
  RemoveZerosInDecimal(text);
  ApplyComma(text);
  return text;
}

std::string SwapPriceText(int64_t price, int decimals) {
  char text[256] = {};
  SetDotPoint(text, price, decimals);
  RemoveZerosInDecimal(text);
  ApplyComma(text);
  return text;
}

size_t SwapRows(const unsigned char* data, size_t length, std::vector<SwapRow>* rows) {
  rows->clear();
  if (!data || length < kSwapHeader) return 0;
  int decimals[kSwapGroups];
  for (size_t j = 0; j < kSwapGroups; ++j) {
    const unsigned char d = data[29 + 20 * j];
    decimals[j] = d >= '0' && d <= '9' ? d - '0' : 0;
  }
  int32_t count = 0;
  std::memcpy(&count, data + 92, sizeof count);
  // A negative count has to stop here, since the cast to size_t below would make it huge.
  if (count < 1) return 0;
  // Only the rows inside the reply: a count past them is cut and logged.
  const size_t present = (length - kSwapHeader) / kSwapRow;
  size_t n = static_cast<size_t>(count);
  if (n > present) {
    WriteLog(1, __FILE__, __func__, __LINE__, "swap list: %d rows announced, %zu received", count, present);
    n = present;
  }
  for (size_t i = 0; i < n; ++i) {
    const unsigned char* row = data + kSwapHeader + kSwapRow * i;
    SwapRow out{};
    int32_t date = 0;
    std::memcpy(&date, row, sizeof date);
    char day[16] = {};
    _IntToDate(date, day);
    std::memcpy(out.bytes, day, std::min<size_t>(12, std::strlen(day)));
    for (size_t j = 0; j < kSwapGroups; ++j) {
      // Group 3 ends at 52 + 180 + 20 = 252, exactly the record's size.
      PutField(out.bytes, 12 + 60 * j, 20, SwapAmountText(Int64At(row, 4 + 24 * j)));
      PutField(out.bytes, 32 + 60 * j, 20, SwapAmountText(Int64At(row, 12 + 24 * j)));
      PutField(out.bytes, 52 + 60 * j, 20, SwapPriceText(Int64At(row, 20 + 24 * j), decimals[j]));
    }
    rows->push_back(out);
  }
  return n;
}

}  // namespace scrboard
