// tradepeer's OTC market (see MarketTwo.h).
#include "MarketTwo.h"

#include "Book.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace tradepeer_market2 {

namespace {

enum class Edition { kOff, kOTC, kVMOTC };

std::mutex g_lock;
Edition g_edition = Edition::kOff;
std::map<int, char> g_flags;                                      // check code -> flag
std::map<const void*, std::set<std::pair<int, std::string>>> g_registered;  // (code, symbol)

constexpr int kUnknownSymbol = 150;

std::string KeySymbol(const std::string& body) {
  std::string symbol = body.size() > 1 ? body.substr(1, std::min<size_t>(7, body.size() - 1)) : "";
  symbol = symbol.substr(0, symbol.find('\0'));
  while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
  return symbol;
}

// The rate record of 2807, 2809 and the real-time codes: division at 0,
// symbol at 1, the decimals' digit at 17, buy at 32 with its mark at 40
// and flag at 61, sell at 98 with its mark at 106 and flag at 127; the
// day's change at 44, open at 64, high at 72, low at 80, previous close
// at 88 (of the sell rate) and the swap points bought at 108, sold at 116.
std::string Record(const std::string& symbol, const RateOf& rateOf) {
  int decimals = 0, spread = 0;
  int64_t bid = 0;
  if (!rateOf(symbol, &decimals, &bid, &spread)) return "";
  const int64_t ask = bid + spread;
  std::string b(140, '\0');
  b[0] = '2';
  b.replace(1, std::min<size_t>(symbol.size(), 7), symbol.substr(0, 7));
  b[17] = static_cast<char>('0' + decimals);
  std::memcpy(&b[32], &ask, 8);
  b[40] = ' ';
  b[61] = '0';
  std::memcpy(&b[98], &bid, 8);
  b[106] = ' ';
  b[127] = '0';
  const tradepeer::DayFigures day = tradepeer::DayAround(bid);
  const int64_t change = bid - day.previous;
  int64_t buySwap = 0, sellSwap = 0;
  SwapPoints(symbol, tradepeer_book::TodayNumber(), &buySwap, &sellSwap);
  std::memcpy(&b[44], &change, 8);
  std::memcpy(&b[64], &day.open, 8);
  std::memcpy(&b[72], &day.high, 8);
  std::memcpy(&b[80], &day.low, 8);
  std::memcpy(&b[88], &day.previous, 8);
  std::memcpy(&b[108], &buySwap, 8);
  std::memcpy(&b[116], &sellSwap, 8);
  return b;
}

// 2809: a 32-bit count, then from offset 5 one 161-byte record per known
// symbol of the request's 20-byte entries (division, symbol): the symbol
// at 0, the decimals' digit at 16, buy at 110 with its mark at 118, sell
// at 127 with its mark at 135. Empty when the request names no known one.
std::string Snapshot(const std::string& body, const RateOf& rateOf) {
  constexpr size_t kEntry = 20, kFirst = 5, kWidth = 161;
  std::string records;
  int32_t count = 0;
  for (size_t at = 0; at + 8 <= body.size(); at += kEntry) {
    const std::string record = Record(KeySymbol(body.substr(at, kEntry)), rateOf);
    if (record.empty()) continue;
    std::string r(kWidth, '\0');
    r.replace(0, 7, record.substr(1, 7));
    r[16] = record[17];
    r.replace(110, 9, record.substr(32, 9));
    r.replace(127, 9, record.substr(98, 9));
    records += r;
    ++count;
  }
  if (count == 0) return "";
  std::string reply(kFirst, '\0');
  std::memcpy(&reply[0], &count, 4);
  return reply + records;
}

bool RealTime(int code) { return code == 7432 || code == 7434 || code == 7436; }
bool Release(int code) { return code == 7932 || code == 7934 || code == 7936; }

}  // namespace

void SwapPoints(const std::string& symbol, int32_t date, int64_t* buy, int64_t* sell) {
  uint32_t hash = 0;
  for (unsigned char c : symbol) hash = hash * 31 + c;
  // Each pair its level, from 80 to 230 yen (the traded pairs each their
  // own), moved by up to a yen from day to day.
  const int64_t level = 80000 + static_cast<int64_t>(hash % 11) * 15000;
  *buy = level + static_cast<int64_t>(date % 5) * 500 - 1000;
  *sell = -(*buy + 3000);
}

std::string MasterRows(const std::vector<std::string>& symbols) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_edition == Edition::kOff) return "";
  std::string rows;
  auto add = [&rows](char division, const std::string& pair, int number) {
    rows += tradepeer::MasterRow(division, pair, number);
  };
  int number = 101;
  for (const std::string& pair : symbols) add('2', pair, number++);
  // The VMOTC edition charts the pairs on the exchange (division "1"), whose
  // history and rates the peer serves: their rows give the chart the pairs'
  // decimals.
  if (g_edition == Edition::kVMOTC)
    for (const std::string& pair : symbols) add('1', pair, number++);
  return rows;
}

bool ChartsOnTheExchange() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_edition == Edition::kVMOTC;
}

bool Answer(const void* client, int code, const std::string& body, const RateOf& rateOf,
            std::vector<tradepeer::PartReply>& replies) {
  if (code != 2809 && code != 2807 && !RealTime(code) && !Release(code)) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_edition == Edition::kOff) return false;
  const std::string symbol = KeySymbol(body);
  tradepeer::PartReply r;
  r.code = code;
  if (Release(code)) {
    auto it = g_registered.find(client);
    if (it != g_registered.end()) it->second.erase({code - 500, symbol});
    replies.push_back(r);
    return true;
  }
  r.body = code == 2809 ? Snapshot(body, rateOf) : Record(symbol, rateOf);
  if (r.body.empty()) {
    r.errNo = kUnknownSymbol;
  } else if (RealTime(code)) {
    g_registered[client].insert({code, symbol});
  }
  replies.push_back(r);
  return true;
}

std::vector<tradepeer::PartReply> Pushes(const void* client, const RateOf& rateOf) {
  std::vector<tradepeer::PartReply> out;
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_registered.find(client);
  if (it == g_registered.end()) return out;
  for (const auto& [code, symbol] : it->second) {
    tradepeer::PartReply r;
    r.code = code;
    r.body = Record(symbol, rateOf);
    if (!r.body.empty()) out.push_back(r);
  }
  return out;
}

void Forget(const void* client) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_registered.erase(client);
}

bool Offered(int code) {
  const bool otc = code >= 8161 && code <= 8164;
  const bool vmotc = code == 8171 || (code >= 8179 && code <= 8183);
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_edition == Edition::kOTC) return !vmotc;
  if (g_edition == Edition::kVMOTC) return !otc;
  return true;
}

bool FlagFor(int code, char* flag) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_flags.find(code);
  if (it == g_flags.end()) return false;
  *flag = it->second;
  return true;
}

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 3) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  if (w[1] == "market2") {
    if (w[2] == "otc") g_edition = Edition::kOTC;
    else if (w[2] == "vmotc") g_edition = Edition::kVMOTC;
    else if (w[2] == "off") g_edition = Edition::kOff;
    else return false;
    return true;
  }
  if (w[1] == "order_flag" && w.size() >= 4) {
    const int code = std::atoi(w[2].c_str());
    if (w[3] == "off") g_flags.erase(code);
    else g_flags[code] = w[3][0];
    return true;
  }
  return false;
}

}  // namespace tradepeer_market2
