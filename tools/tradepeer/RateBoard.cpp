// The rate list of the rates boards (RateBoard.h).
#include "RateBoard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tradepeer::board {

namespace {

void Put64(std::string& row, size_t at, int64_t value) { std::memcpy(&row[at], &value, sizeof value); }
void Put32(std::string& row, size_t at, int32_t value) { std::memcpy(&row[at], &value, sizeof value); }

}  // namespace

bool Answer(int code, const std::vector<std::string>& pairs, const tradepeer::history::RateOf& rateOf,
            std::vector<PartReply>& replies) {
  if (code != kRateList) return false;
  std::string rows;
  int count = 0;
  for (const std::string& pair : pairs) {
    int decimals = 0, spread = 0;
    int64_t bid = 0;
    if (!rateOf(pair, &decimals, &bid, &spread)) continue;
    std::string row(kRateRow, '\0');
    row[0] = '3';
    row.replace(1, std::min<size_t>(pair.size(), 10), pair.substr(0, 10));
    row[11] = static_cast<char>('0' + decimals);
    // The day's figures around the current bid: the previous close a little
    // below, so that the change is visible and signed.
    const int64_t previous = bid - 25, open = bid - 10;
    Put64(row, 12, bid);
    Put64(row, 20, bid - previous);
    Put64(row, 28, open);
    Put64(row, 36, bid + 40);
    Put64(row, 44, bid - 60);
    Put64(row, 52, bid);
    Put64(row, 60, bid + spread);
    Put64(row, 68, previous);
    Put32(row, 76, 100 + count);
    Put32(row, 80, count % 2 ? 0 : 7);
    rows += row;
    ++count;
  }
  char head[16];
  std::snprintf(head, sizeof head, "%04d", std::min(count, 9999));
  PartReply reply;
  reply.code = code;
  reply.body = std::string(head, 4) + rows;
  replies.push_back(reply);
  return true;
}

}  // namespace tradepeer::board
