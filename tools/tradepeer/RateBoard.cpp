// The rate list of the rates boards (RateBoard.h).
#include "RateBoard.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Book.h"
#include "MarketTwo.h"

namespace tradepeer::board {

namespace {

void Put64(std::string& row, size_t at, int64_t value) { std::memcpy(&row[at], &value, sizeof value); }
void Put32(std::string& row, size_t at, int32_t value) { std::memcpy(&row[at], &value, sizeof value); }

std::atomic<int> g_rowsBeyond{0};  // swap_rows_beyond, set from the command thread

// The board and its swaps are dated on the peer's clock, as its orders are.
int32_t Today() { return tradepeer_book::TodayNumber(); }

// The month list: this month and the two before it.
std::string Months() {
  const int32_t today = Today();
  int year = today / 10000, month = today / 100 % 100;
  std::string body = "0003";
  for (int i = 0; i < 3; ++i) {
    std::string date(4, '\0');
    Put32(date, 0, year * 10000 + month * 100 + 1);
    body += date;
    if (--month == 0) month = 12, --year;
  }
  return body;
}

// A swap list of the pairs the request names (20 bytes each).
std::string Swaps(const std::string& request, const tradepeer::history::RateOf& rateOf) {
  std::string body(96, '\0');
  struct Group {
    std::string pair;  // empty: no pair of the request in this group
    int decimals = 0, spread = 0;
    int64_t bid = 0;
  } groups[4];
  for (size_t j = 0; j < 4 && 20 * (j + 1) <= request.size(); ++j) {
    std::string pair = request.substr(20 * j + 1, 7);
    pair = pair.substr(0, pair.find('\0'));
    if (!rateOf(pair, &groups[j].decimals, &groups[j].bid, &groups[j].spread)) continue;
    groups[j].pair = pair;
    body[29 + 20 * j] = static_cast<char>('0' + groups[j].decimals);
  }
  const int32_t today = Today();
  const int days = today % 100;
  Put32(body, 92, days + g_rowsBeyond);
  for (int day = 1; day <= days; ++day) {
    std::string row(100, '\0');
    const int32_t date = today / 100 * 100 + day;
    Put32(row, 0, date);
    for (size_t j = 0; j < 4; ++j) {
      // The pair's swap of that day, as the rate lists give it for today,
      // from thousandths of a yen to the list's ten-thousandths.
      int64_t buy = 0, sell = 0;
      if (!groups[j].pair.empty()) tradepeer_market2::SwapPoints(groups[j].pair, date, &buy, &sell);
      Put64(row, 4 + 24 * j, buy * 10);
      Put64(row, 12 + 24 * j, sell * 10);
      Put64(row, 20 + 24 * j, groups[j].bid + day);
    }
    body += row;
  }
  return body;
}

}  // namespace

bool SetSwitch(const std::vector<std::string>& words) {
  if (words.size() < 3 || words[1] != "swap_rows_beyond") return false;
  g_rowsBeyond = std::atoi(words[2].c_str());
  return true;
}

bool Answer(int code, const std::string& body, const std::vector<std::string>& pairs,
            const tradepeer::history::RateOf& rateOf, std::vector<PartReply>& replies) {
  if (code == kSwapMonths || code == 6068 || code == 6088 || code == 6108 || code == 6118) {
    PartReply reply;
    reply.code = code;
    reply.body = code == kSwapMonths ? Months() : Swaps(body, rateOf);
    replies.push_back(reply);
    return true;
  }
  if (code != kRateList) return false;
  // The OTC market's list (division "2") also gives each pair's swap of
  // the day (MarketTwo.h), where the other market's rows keep zeros.
  const bool otc = !body.empty() && body[0] == '2';
  std::string rows;
  int count = 0;
  for (const std::string& pair : pairs) {
    int decimals = 0, spread = 0;
    int64_t bid = 0;
    if (!rateOf(pair, &decimals, &bid, &spread)) continue;
    std::string row(kRateRow, '\0');
    row[0] = otc ? '2' : '3';
    row.replace(1, std::min<size_t>(pair.size(), 10), pair.substr(0, 10));
    row[11] = static_cast<char>('0' + decimals);
    const DayFigures day = DayAround(bid);
    Put64(row, 12, bid);
    Put64(row, 20, bid - day.previous);
    Put64(row, 28, day.open);
    Put64(row, 36, day.high);
    Put64(row, 44, day.low);
    Put64(row, 52, bid);
    Put64(row, 60, bid + spread);
    Put64(row, 68, day.previous);
    Put32(row, 76, 100 + count);
    Put32(row, 80, count % 2 ? 0 : 7);
    if (otc) {
      int64_t buySwap = 0, sellSwap = 0;
      tradepeer_market2::SwapPoints(pair, Today(), &buySwap, &sellSwap);
      Put64(row, 84, buySwap);
      Put64(row, 92, sellSwap);
    }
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
