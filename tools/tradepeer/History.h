#pragma once
// tradepeer's chart history: the history codes of the FX chart (6061-6066,
// 6071-6076, 6081-6086, 6091-6096, 6111-6116, 6121-6126 by exchange, price
// side and period; 5003-5007 for CFD units) answer the 46-byte request
// (symbol key, date mode, start and end dates, price type, interval, bar
// count) with seeded bars, newest first, in packets of at most
// `kBarsPerPacket` bars. Each packet repeats the header:
//   0 int32 bars in this packet, 4 int32 tick remainder ("TREM"),
//   8 int32 next list position ("NLSP")
// followed by 48-byte bars:
//   0 int32 date YYYYMMDD, 4 int32 time HHMMSS, 8 int8 side mark (1 the
//   requested side), 12/20/28/36 int64 open/high/low/close in units of the
//   symbol's last decimal, 44 int32 volume.
// The codes of the second price type (+10) carry the other side's prices
// (the spread added). Switches: "set history_bad <fault>|off" (length: the
// last packet is not header + n × bar; count: the header counts more bars
// than it holds; endless: a page total that never ends; close0: every
// fifth bar has close 0; olddate: the oldest bar is dated 19000050;
// side: the bars carry the other side's mark), "set history_error <n>"
// (result code of every history reply, 0 off), "set history_drop <n>"
// (the connection ends after n bars, 0 off), "set history_clock <YYYYMMDD>
// <HHMMSS>|off" (the peer's "now" in place of Japan time; the order desk's
// stamps and the expiry of good-till-date orders follow it too), "dump history <code> <key> <count>
// <end date> [<interval>]" tells the bars a request would get as
// "BAR <date> <time> <mark> <open> <high> <low> <close> <volume>".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::history {

// A history code also answers the chart's multi-symbol request of this
// length: the bars of its own symbol, then those of each compared symbol,
// one symbol after the other in the same packets.
constexpr int kMultiRequestLength = 155;
constexpr int kHeaderLength = 12;
constexpr int kBarLength = 48;
constexpr int kBarsPerPacket = 100;
constexpr int kMaxBars = 5000;

struct Bar {
  int32_t date = 0, time = 0;
  int8_t mark = 1;
  int64_t open = 0, high = 0, low = 0, close = 0;
  int32_t volume = 0;
};

// A symbol's current rate in units of its last decimal; false when unknown.
using RateOf = std::function<bool(const std::string& symbol, int* decimals, int64_t* bid, int* spread)>;

// The peer's seed (the bars of one seed are always the same).
void Seed(unsigned seed);

// The peer's now (the history clock, or Japan time): the date and time
// every record of the peer is stamped with.
void NowDateTime(int32_t* date, int32_t* time);

// The trading day (YYYYMMDD) of the peer's now: the sessions start at
// 07:00, so the hours before belong to the day before. Day orders work to
// the end of their trading day and good-till-date orders to the end of
// the trading day of their date.
int32_t TradingDay();

// True for a history code of the chart; its period type (0 tick, 1 minute,
// 2 hour, 3 day, 4 week, 5 month) in `period`.
bool IsHistoryCode(int code, int* period = nullptr);

// The bars of a request as they are sent, newest first (with the bar
// faults of the switches); an unknown symbol or a short request gives none.
std::vector<Bar> Bars(int code, const std::string& request, const RateOf& rateOf);

// Answers a history request; false for another code.
bool Answer(int code, const std::string& body, const RateOf& rateOf, std::vector<PartReply>& replies);

bool SetSwitch(const std::vector<std::string>& words);
bool Dump(const std::vector<std::string>& words, const RateOf& rateOf, const std::function<void(const std::string&)>& say);

}  // namespace tradepeer::history
