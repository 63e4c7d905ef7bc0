// tradepeer: the loopback trading server of the FX client's tests and of
// scripts/run. Transactions on one TCP port (127.0.0.1, chosen at run
// time), a CONNECT proxy on another; both announced on stdout as
// "PORT <n>" and "PROXYPORT <n>". Every packet is told as one line:
//   RECV <code> <key> <length> [<order>] a request (length: its body bytes;
//                                       the order an amendment names)
//   SEND <code> <errno> <page>/<pages>  a reply or push
// and "CLOSED" when a client connection ends. No secret is ever written.
//
// Options: --seed <n> (generated master, accounts and rates),
// --key-tail <8 chars> (the shared tail of the session key),
// --client-config <file> (writes the "DataSvr" and "HTTPS" sections naming
// this server into that configuration file, keeping its other sections),
// --book <orders>,<positions>[,<market>] (a book of the demo user drawn from
// the seed, its positions in that market division, "3" when not given, its
// orders on market "3", on "2" with an OTC book),
// --tls-ca-out <file> (the sign-on service's test authority, PEM),
// --update-dir <folder> (the files of the version update; see Update.cpp). The
// sign-on service's ports follow as "HTTPSPORT <n>" and "HTTPSBADPORT <n>".
//
// The rates service's quote queries and registrations, "push rate" and the
// switches quote_stream, quote_short, quote_key, quote_unknown (DdeQuotes.h).
// Rates: 2704/2904 snapshots and 7451/7452 registrations (7951 and 7952
// release them)
// of the master's symbols, from a random walk of the seed; "push rates"
// steps the walk and sends each registered symbol's 7451/7452 record with
// the code and key of its registration and the peer clock's date and time
// after the rate fields; "set rate_stream <ms>" does so every ms
// milliseconds (0 stops). The rate list 2720 of the boards (RateBoard.h).
// The available quantity 8200 (Market.h). The month list 6048 and the swap
// lists 6068/6088/6108/6118 of the swap list screen (RateBoard.h), and its
// switch swap_rows_beyond <n>. The news, notice and customer-information
// lists 5110/5120/5130/5140 and their bodies 5111/5121/5131 in pages
// (News.h), its switches info_result <n> and info_short 1, and the pushed
// notices and alarms of "push notice ..." to the clients registered for them.
//
// Stdin: "release" (the held order replies), "push keepalive|logout|eos <text>|timereset <kind> <start> <end>|rates|
// rate <market> <code> <bid> <ask>",
// "drop", "set <switch> <value>", "quit"; each is answered "OK <command>"
// (or "UNKNOWN <command>") once done. Switches (see SetSwitch):
// drop_after, slow_ms, error <code> <n> [text], refuse <text|-|off>,
// shortkey, garble prefix|body|long|off, late <ms> (the next enciphered reply,
// an order's, sent that late; 0 off), split <n>, notice, pages301 <n>
// (the issue-code list 301 answers the rows of the market class its byte
// asks for, see MasterOf),
// longissue, emptypages, pages <n>, proxy_user <u> <p>, proxy_refuse,
// proxy_silent; the order desk's order_twice <code>, order_drop_before
// <code>, order_drop_after <code>, order_short <code> <n>, order_count
// <code> <n> (the count at 138 of a reply said as n), book_price <number>
// <price> (a working order or open position of the book moved there), soft_limit
// <account|*> <n> (Orders.h); rate_stream <ms> (Market.h); the
// message cell's error forms, error_form <code|*> <form> ... (ErrorForms.h);
// the OTC market's market2 otc|vmotc|off and order_flag <code> <char|off>
// (MarketTwo.h); the chart history's history_bad, history_error,
// history_drop and history_clock (History.h), which "dump history" tells;
// the chart's real-time registrations (ChartRealTime.h).
// The automatic-trading screen's login 8610 and logout 8611, the ORDERREQ
// line of each 8171 and 8071, and the switches at_login and order_hold,
// whose held reply the "release" command sends (AutoTrade.h).
// "dump orders|positions" prints the order desk's book (an order's time in
// force and expiry date, then "trail <width>" for a trailing stop; a
// position's opening execution number last),
// "dump rates" the rates; "push fill <order>" fills a working order. The desk deals as a
// broker (Orders.h, Book.h): market orders fill at the streamed rate,
// limits and stops (settlements too) rest until a step of the walk
// reaches them, the closing legs of IFD and IFD-OCO orders settle what
// their first leg opened, and streaming orders fill at their shown rate
// within their slippage or are refused; a resting settlement holds the
// quantity it would close, good-till-date orders expire ("EXPIRED <order>")
// when their date has ended, and refusals say in Japanese what is wrong.
// The peer's clock is Japan time (history_clock sets it), and every record
// is stamped with it, each order with the moment it was taken. The list queries are
// answered from the book (Lists.h; an execution list of a period tells
// "EXECUTIONS <first day>-<last day> <count>"), the account inquiry and the transfers
// by the account desk (Account.h: account_balance, "dump account"). A
// request of any other code is answered with its own body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AutoTrade.h"
#include "Book.h"
#include "ChartRealTime.h"
#include "DdeQuotes.h"
#include "ErrorForms.h"
#include "History.h"
#include "Account.h"
#include "BrokerLists.h"
#include "Lists.h"
#include "MarketTwo.h"
#include "Market.h"
#include "Orders.h"
#include "PeerParts.h"
#include "News.h"
#include "RateBoard.h"
#include "SignOn.h"
#include "Update.h"
#include "peerproxy/PeerProxy.h"
#include "peerrates/PeerRates.h"
#include "platform/sjis.h"
#include "zb_enc/ZBEnc.h"

namespace {

using peerproxy::SendAll;

constexpr int kHeader = 76;

struct ErrorSwitch {
  int errNo = 0;
  std::string text;
};

struct Switches {
  int dropAfter = -1;  // close a connection after n more packets sent
  int slowMs = 0;
  std::map<int, ErrorSwitch> errors;
  int refuse = 0;  // 0 no, 1 with text, 2 without
  std::string refuseText;
  bool shortKey = false;
  std::string garble;  // "prefix", "body": the next reply
  int lateMs = 0;      // the next enciphered reply (an order's) is sent this late
  int split = 0;       // each packet in pieces of this many bytes
  bool notice = false;
  int pages301 = 2;
  bool longIssue = false;
  bool emptyPages = false;
  int pages = 1;  // pages of the replies echoing a request
  peerproxy::Settings proxy;
};

struct Client {
  int fd = -1;
  std::mutex sendLock;
  char sessionKey[16] = {};
  bool keyed = false;
  bool loggedIn = false;
  std::string user, session;  // of the login, for the order desk
  std::map<std::string, int> rates;  // symbols registered for real-time rates (7452), with their keys
  std::map<std::string, int> ticks;  // and for last prices (7451)
};

std::mutex g_lock;
Switches g_sw;
std::set<std::shared_ptr<Client>> g_clients;
std::string g_keyTail = "KKfxTail";
std::mt19937 g_random(1);
std::mutex g_randomLock;
thread_local std::string g_sendNote;
// Order replies held by order_hold until "release": connection and packet.
std::vector<std::pair<std::shared_ptr<Client>, std::string>> g_held;  // appended to the next SEND line (an order number)

// The seeded generator, shared by the connection threads.
unsigned Random() {
  std::lock_guard<std::mutex> guard(g_randomLock);
  return static_cast<unsigned>(g_random());
}
std::string g_master;
std::map<std::string, std::string> g_accounts = {{"demo0001", "fxdemo01"}};

void Say(const std::string& line) {
  static std::mutex out;
  std::lock_guard<std::mutex> guard(out);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

template <class T>
void Put(std::string& packet, size_t at, T value) {
  std::memcpy(&packet[at], &value, sizeof value);
}
template <class T>
T Get(const char* packet, size_t at) {
  T value;
  std::memcpy(&value, packet + at, sizeof value);
  return value;
}

// One packet: header (code, class, pages, errno, key) and body, enciphered
// with the client's key when `encipher` (order and login classes).
std::string MakePacket(int code, char cClass, int page, int pages, int errNo, int key, const std::string& body,
                       const Client* client, bool encipher) {
  std::string packet(kHeader, '\0');
  Put<int32_t>(packet, 8, code);
  packet[13] = cClass;
  packet[14] = 2;
  Put<int16_t>(packet, 16, static_cast<int16_t>(page));
  Put<int16_t>(packet, 18, static_cast<int16_t>(pages));
  Put<int32_t>(packet, 20, errNo);
  Put<int32_t>(packet, 24, static_cast<int32_t>(body.size()));
  Put<int32_t>(packet, 36, key);
  std::string data = body;
  if (encipher && client && !body.empty()) {
    data.resize((body.size() + 15) / 16 * 16, '\0');
    AES_Encrypt(client->sessionKey, 16, data.data(), static_cast<int>(body.size()));
    packet[12] = 2;
    Put<int32_t>(packet, 32, static_cast<int32_t>(data.size()));
  }
  char length[16];
  std::snprintf(length, sizeof length, "%08d", static_cast<int>(68 + data.size()));
  std::memcpy(&packet[0], length, 8);
  return packet + data;
}

void Drop(const std::shared_ptr<Client>& client) {
  std::lock_guard<std::mutex> guard(client->sendLock);
  if (client->fd >= 0) ::shutdown(client->fd, SHUT_RDWR);
}

// Sends one packet as the switches say; false when the connection is to end.
bool Send(const std::shared_ptr<Client>& client, std::string packet) {
  Switches sw;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    sw = g_sw;
    if (!g_sw.garble.empty()) g_sw.garble.clear();
    if (g_sw.dropAfter > 0) --g_sw.dropAfter;
    if (packet.size() > kHeader && packet[12] == 2) g_sw.lateMs = 0;
    else sw.lateMs = 0;
  }
  const int code = Get<int32_t>(packet.data(), 8);
  Say("SEND " + std::to_string(code) + " " + std::to_string(Get<int32_t>(packet.data(), 20)) + " " +
      std::to_string(Get<int16_t>(packet.data(), 16)) + "/" + std::to_string(Get<int16_t>(packet.data(), 18)) +
      (g_sendNote.empty() ? "" : " " + g_sendNote));
  if (sw.garble == "prefix") std::memcpy(&packet[0], "0000X068", 8);
  if (sw.garble == "long") std::memcpy(&packet[0], "00060000", 8);  // beyond any client's buffer
  if (sw.garble == "body" && packet.size() > kHeader) {
    packet[12] = 2;  // claims a cipher the body does not have
    Put<int32_t>(packet, 32, static_cast<int32_t>(packet.size() - kHeader) | 1);
  }
  if (sw.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sw.slowMs));
  if (sw.lateMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sw.lateMs));
  std::lock_guard<std::mutex> guard(client->sendLock);
  bool ok = true;
  if (sw.split > 0) {
    for (size_t at = 0; ok && at < packet.size(); at += static_cast<size_t>(sw.split))
      ok = SendAll(client->fd, packet.data() + at, std::min(packet.size() - at, static_cast<size_t>(sw.split)));
  } else {
    ok = SendAll(client->fd, packet.data(), packet.size());
  }
  if (sw.dropAfter == 1) ::shutdown(client->fd, SHUT_RDWR), ok = false;
  return ok;
}

std::string Field(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, '\0');
  return out;
}

// The session id's field of the 250-byte login record.
constexpr size_t kSessionAt = 53, kSessionWidth = 85;

std::string LoginRecord(const std::string& id, bool notice) {
  std::string r(250, '\0');
  auto put = [&](size_t at, size_t width, const std::string& v) { r.replace(at, width, Field(v, width)); };
  put(0, 9, id);
  put(9, 16, "127.0.0.1");
  put(41, 2, "3");
  put(43, 10, "OP" + id.substr(0, 8));
  char session[32];
  std::snprintf(session, sizeof session, "S%08X", Random());
  put(kSessionAt, kSessionWidth, session);
  put(kSessionAt + kSessionWidth, 12, "AC" + id.substr(0, 10));
  put(195, 31, "2026/12/29 21:00:00");
  if (notice) r[227] = '1';
  return r;
}

// The connection logged in as `id` with its login record: the order desk
// and the lists serve it from now on.
void LogIn(Client* client, const std::string& id, const std::string& record) {
  client->loggedIn = true;
  client->user = id;
  const char* session = record.size() > kSessionAt ? record.c_str() + kSessionAt : "";
  client->session = std::string(session, strnlen(session, kSessionWidth));
}

// The current rate of each symbol: a random walk from the seed, in units
// of the symbol's last decimal.
struct Rate {
  int decimals = 3;
  int64_t bid = 0;
  int spread = 3;
};
std::map<std::string, Rate> g_rates;

void MakeMaster(unsigned seed) {
  std::mt19937 random(seed);
  g_master.clear();
  g_rates.clear();
  for (const peerrates::BaseRate& base : peerrates::kBaseRates) {
    Rate rate;
    rate.decimals = base.decimals;
    rate.bid = base.bid + static_cast<int64_t>(random() % 200) - 100;
    rate.spread = 2 + static_cast<int>(random() % 4);
    g_rates[std::string(base.pair)] = rate;
  }
  int number = 1;
  for (const peerrates::BaseRate& base : peerrates::kBaseRates) g_master += tradepeer::MasterRow('3', std::string(base.pair), number++);
}

// The traded pairs, and one pair's rate for the OTC market.
std::vector<std::string> Pairs() {
  std::vector<std::string> pairs;
  for (const auto& [symbol, rate] : g_rates) pairs.push_back(symbol);
  return pairs;
}

// The traded pairs in the order of the master (USD/JPY first), which the
// OTC market's rows keep too.
std::vector<std::string> MasterPairs() {
  std::vector<std::string> pairs;
  for (const peerrates::BaseRate& base : peerrates::kBaseRates) pairs.emplace_back(base.pair);
  return pairs;
}

bool MarketRate(const std::string& symbol, int* decimals, int64_t* bid, int* spread) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_rates.find(symbol);
  if (it == g_rates.end()) return false;
  *decimals = it->second.decimals;
  *bid = it->second.bid;
  *spread = it->second.spread;
  return true;
}

// One step of every symbol's walk.
void StepRates() {
  for (auto& [symbol, rate] : g_rates) rate.bid += static_cast<int64_t>(Random() % 7) - 3;
}

std::string Symbol(const std::string& body) {
  std::string symbol = body.size() > 1 ? body.substr(1, std::min<size_t>(7, body.size() - 1)) : "";
  symbol = symbol.substr(0, symbol.find('\0'));
  while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
  return symbol;
}

// The rate records of a symbol (an unknown symbol gives an empty body).
std::string RateRecord(int code, const std::string& symbol) {
  auto it = g_rates.find(symbol);
  if (it == g_rates.end()) return "";
  const Rate& r = it->second;
  const int64_t bid = r.bid, ask = r.bid + r.spread;
  auto put64 = [](std::string& b, size_t at, int64_t v) { std::memcpy(&b[at], &v, 8); };
  std::string b;
  if (code == 7452 || code == 7462) {
    b.assign(140, '\0');
    b[0] = '3';
    b.replace(1, symbol.size(), symbol);
    b[17] = static_cast<char>('0' + r.decimals);
    put64(b, 32, ask);
    b[40] = ' ';
    b[61] = '0';
    put64(b, 98, bid);
    b[106] = ' ';
    b[127] = '0';
  } else if (code == 7451 || code == 7461) {
    b.assign(40, '\0');
    b.replace(1, symbol.size(), symbol);
    put64(b, 20, bid);
    b[28] = '0';
  } else {  // 2704, 2904
    b.assign(240, '\0');
    b[0] = '3';
    b.replace(1, symbol.size(), symbol);
    put64(b, 20, bid);
    b[28] = '0';
    put64(b, 45, ask);
    put64(b, 136, ask);
    b[165] = '0';
    put64(b, 202, bid);
    b[231] = '0';
  }
  return b;
}

// The record of a real-time registration (7451, 7452) as it is answered
// and pushed: the rate record with the peer clock's date and time after it
// (int32 YYYYMMDD, int32 HHMMSS), so that a chart of the pair places the
// rate on its time line; the screens that read only the rate fields read
// the same bytes as before.
std::string RegisteredRecord(int code, const std::string& symbol) {
  std::string record = RateRecord(code, symbol);
  if (record.empty()) return record;
  int32_t date = 0, time = 0;
  tradepeer::history::NowDateTime(&date, &time);
  record.append(reinterpret_cast<const char*>(&date), 4);
  record.append(reinterpret_cast<const char*>(&time), 4);
  return record;
}

// A rate record for the chart's real-time feed, under the rates' lock.
std::string ChartRecord(int layout, const std::string& symbol) {
  std::lock_guard<std::mutex> guard(g_lock);
  return RateRecord(layout, symbol);
}

std::string TimeInfo(int code) {
  const int32_t date = tradepeer::history::TradingDay();
  std::string body;
  auto add = [&](int32_t v) { body.append(reinterpret_cast<const char*>(&v), 4); };
  if (code == 2913 || code == 2713) {
    add(1), add(date), add(1);
    add(70000), add(235959), add(70000), add(295959);
    return body;
  }
  add(1), add(date);
  for (int i = 0; i < 2; ++i) add(70000), add(235959), add(70000), add(295959);
  return body;
}

// A record of Shift-JIS text fields as the order classes carry it: each
// run of bytes between zero bytes in UTF-8 at its own offset, cut where
// the zero bytes after it end, so that every field keeps its place; a cut
// falls between two characters, never inside one.
std::string SjisFieldsToUtf8(const std::string& record) {
  std::string out(record.size(), '\0');
  for (size_t at = 0; at < record.size();) {
    if (record[at] == '\0') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < record.size() && record[end] != '\0') ++end;
    size_t next = end;
    while (next < record.size() && record[next] == '\0') ++next;
    const size_t room = next < record.size() ? next - 1 - at : record.size() - at;
    const std::string text = platform::SjisToUtf8(std::string_view(record).substr(at, end - at));
    size_t kept = std::min(room, text.size());
    while (kept > 0 && kept < text.size() && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
    out.replace(at, kept, text.substr(0, kept));
    at = end;
  }
  return out;
}

// The master rows a login's issue-code request gets: those of the market
// division of its market class (32 the exchange "1", 128 the OTC market
// "2", 64 "3", 16 "4"), so that each pair is listed once; the VMOTC
// edition's class 128 gets its exchange rows too, which its chart draws.
// Without a class (0), or for a market the peer has no rows of (the OTC
// market while it is off), every market's rows, so that such a login still
// gets a master.
std::string MasterOf(int marketClass) {
  const std::string all = g_master + tradepeer_market2::MasterRows(MasterPairs());
  const char division = marketClass == 32 ? '1' : marketClass == 128 ? '2' : marketClass == 64 ? '3'
                        : marketClass == 16 ? '4' : '\0';
  if (division == '\0') return all;
  const bool exchangeToo = division == '2' && tradepeer_market2::ChartsOnTheExchange();
  std::string rows;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && (line[0] == division || (exchangeToo && line[0] == '1'))) rows += line + '\n';
  return rows.empty() ? all : rows;
}

// The master and the rates as the list queries see them.
tradepeer_lists::Market ListMarket() {
  tradepeer_lists::Market m;
  m.symbolNumber = [](const std::string& market, const std::string& pair) {
    // A master line: market, pair (7), kind (5), number (4), ...; the OTC
    // market's rows follow the exchange's.
    std::istringstream lines(g_master + tradepeer_market2::MasterRows(MasterPairs()));
    for (std::string line; std::getline(lines, line);) {
      if (line.size() < 17 || (!market.empty() && line[0] != market[0])) continue;
      std::string name = line.substr(1, 7);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (name == pair) return std::atoi(line.substr(13, 4).c_str());
    }
    return 0;
  };
  m.rate = [](const std::string& pair, int64_t* bid, int64_t* ask, int* decimals) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_rates.find(pair);
    if (it == g_rates.end()) return false;
    *bid = it->second.bid, *ask = it->second.bid + it->second.spread, *decimals = it->second.decimals;
    return true;
  };
  return m;
}

void Reply(const std::shared_ptr<Client>& client, const char* packet, const std::string& body) {
  const int code = Get<int32_t>(packet, 8);
  const int key = Get<int32_t>(packet, 36);
  const char cClass = packet[13];
  ErrorSwitch error;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_sw.errors.find(code);
    if (it != g_sw.errors.end()) error = it->second;
  }
  if (error.errNo != 0) {
    std::string text;
    if (!error.text.empty()) text = std::string(9, '\0') + "<MESSAGE>" + error.text + "</MESSAGE>";
    Send(client, MakePacket(code, cClass, 1, 1, error.errNo, key, text, client.get(), packet[12] == 2));
    return;
  }
  if (std::string form; tradepeer_errors::ReplyFor(code, &form)) {
    Send(client, MakePacket(code, cClass, 1, 1, tradepeer_errors::kFormErrNo, key, form, client.get(), packet[12] == 2));
    return;
  }
  Switches sw;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    sw = g_sw;
  }
  tradepeer_orders::Io io;
  io.reply = [&](int c, int errNo, int k, const std::string& b, const std::string& note) {
    if (tradepeer::autotrade::HoldsReply(c)) {
      {
        std::lock_guard<std::mutex> guard(g_lock);
        g_held.emplace_back(client, MakePacket(c, cClass, 1, 1, errNo, k, b, client.get(), true));
      }
      Say("HELD " + std::to_string(c));
      return true;
    }
    g_sendNote = note;
    const bool sent = Send(client, MakePacket(c, cClass, 1, 1, errNo, k, b, client.get(), true));
    g_sendNote.clear();
    return sent;
  };
  io.drop = [&] { Drop(client); };
  io.say = Say;
  const Client* self = client.get();
  // The pairs the peer streams rates of: those its desk deals.
  const auto streamed = [](const std::string& symbol) {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_rates.count(symbol) > 0;
  };
  const tradepeer_orders::Login orderLogin{
      client->user, client->session,
      [self](const std::string& id) { return tradepeer::autotrade::IsSession(self, id); },
      streamed};
  // The desk's replies echo the client's own record, which the order
  // classes carry as UTF-8 already; its refusals carry Shift-JIS text as
  // the lists' do.
  tradepeer_orders::Io deskIo = io;
  deskIo.reply = [&](int c, int errNo, int k, const std::string& b, const std::string& note) {
    return io.reply(c, errNo, k, errNo != 0 && tradepeer::TravelsAsUtf8(cClass) ? SjisFieldsToUtf8(b) : b, note);
  };
  if (tradepeer_orders::Handle(code, key, packet[14], body, orderLogin, deskIo)) return;
  // The lists' texts are Shift-JIS; the order classes travel as UTF-8,
  // which the client turns back into these very bytes.
  tradepeer_orders::Io listIo = io;
  listIo.reply = [&](int c, int errNo, int k, const std::string& b, const std::string& note) {
    return io.reply(c, errNo, k, tradepeer::TravelsAsUtf8(cClass) ? SjisFieldsToUtf8(b) : b, note);
  };
  if (tradepeer_lists::Handle(code, key, body, orderLogin, ListMarket(), listIo)) return;
  if (tradepeer_account::Handle(code, key, body, orderLogin, listIo)) return;
  if (tradepeer_brokerlists::Handle(code, key, body, orderLogin, ListMarket(), listIo)) return;
  {
    // The areas of their own files: sign-on and hash logon, the update.
    std::vector<tradepeer::PartReply> parts;
    if (tradepeer::news::Register(client.get(), code, key)) return;
    const auto account = [](const std::string& id, const std::string& password) {
      auto it = g_accounts.find(id);
      return it != g_accounts.end() && it->second == password;
    };
    if (tradepeer::autotrade::Answer(client.get(), code, cClass, body, client->user, account, Say, parts) ||
        tradepeer::dde::Answer(client.get(), code, key, body, MarketRate, parts) ||
        tradepeer::signon::Answer(code, body, parts) || tradepeer::update::Answer(code, body, parts) ||
        tradepeer_market2::Answer(client.get(), code, body, MarketRate, parts) ||
        tradepeer::history::Answer(code, body, MarketRate, parts) ||
        tradepeer::board::Answer(code, body, Pairs(), MarketRate, parts) || tradepeer::news::Answer(code, body, parts) ||
        tradepeer::chartrt::Answer(client.get(), code, body, ChartRecord, parts) ||
        tradepeer::market::Answer(code, body, orderLogin, streamed, parts)) {
      for (const tradepeer::PartReply& r : parts) {
        if (r.drop) {
          Drop(client);
          return;
        }
        // A reply that logs in (the certified hash logon) does it as the
        // login (TR 100) does, before its record goes out.
        if (!r.logsIn.empty()) LogIn(client.get(), r.logsIn, r.body);
        if (!Send(client, MakePacket(r.code, r.cClass, r.page, r.pages, r.errNo, key, r.body, client.get(), r.encipher)))
          return;
      }
      return;
    }
  }
  switch (code) {
    case 199: {
      std::string k;
      static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
      for (int i = 0; i < 8; ++i) k += kChars[Random() % (sizeof kChars - 1)];
      if (sw.shortKey) k = k.substr(0, 5);
      std::memcpy(client->sessionKey, k.data(), std::min<size_t>(8, k.size()));
      std::memcpy(client->sessionKey + 8, g_keyTail.data(), std::min<size_t>(8, g_keyTail.size()));
      client->keyed = true;
      Send(client, MakePacket(199, 1, 1, 1, 0, key, k + std::string(8, '\0'), client.get(), false));
      return;
    }
    case 100: {
      const std::string id = body.substr(0, body.find('\0')).substr(0, 9);
      const std::string password = body.size() > 9 ? std::string(body.c_str() + 9, strnlen(body.c_str() + 9, 33)) : "";
      auto account = g_accounts.find(id);
      const bool known = account != g_accounts.end() && account->second == password;
      if (sw.refuse == 2 || (!known && sw.refuse != 1)) {
        Send(client, MakePacket(100, 32, 1, 1, 150, key, "", client.get(), true));
        return;
      }
      if (sw.refuse == 1) {
        std::string text = std::string(9, '\0') + "<MESSAGE>" + sw.refuseText + "</MESSAGE>";
        Send(client, MakePacket(100, 32, 1, 1, 2001, key, text, client.get(), true));
        return;
      }
      const std::string record = LoginRecord(id, sw.notice);
      LogIn(client.get(), id, record);
      Send(client, MakePacket(100, 32, 1, 1, 0, key, record, client.get(), true));
      return;
    }
    case 301: {
      std::string list = MasterOf(body.empty() ? 0 : static_cast<unsigned char>(body[0]));
      if (sw.longIssue) while (list.size() <= 49152) list += g_master;
      const int pages = std::max(1, sw.pages301);
      const size_t step = (list.size() + static_cast<size_t>(pages) - 1) / static_cast<size_t>(pages);
      for (int p = 1; p <= pages; ++p) {
        std::string part = sw.emptyPages ? "" : list.substr(std::min(list.size(), step * (p - 1)), step);
        if (!Send(client, MakePacket(301, 1, p, pages, 0, key, part, client.get(), false))) return;
      }
      return;
    }
    case 2611: case 2711: case 2815: case 2913:
      Send(client, MakePacket(code, 1, 1, 1, 0, key, TimeInfo(code), client.get(), false));
      return;
    case 2704: case 2904: case 7451: case 7452: {
      // A snapshot, or a registration answered with the current record.
      const std::string symbol = Symbol(body);
      {
        std::lock_guard<std::mutex> guard(g_lock);
        if (code == 7452) client->rates[symbol] = key;
        if (code == 7451) client->ticks[symbol] = key;
      }
      std::string record;
      {
        std::lock_guard<std::mutex> guard(g_lock);
        record = code == 7451 || code == 7452 ? RegisteredRecord(code, symbol) : RateRecord(code, symbol);
      }
      Send(client, MakePacket(code, cClass, 1, 1, record.empty() ? 150 : 0, key, record, client.get(), false));
      return;
    }
    case 7951: case 7952: {
      {
        // Each release ends its own registration of the symbol it names,
        // 7951 the last prices' (7451) and 7952 the rates' (7452): a screen
        // renewing its last-price registration leaves the rates that
        // another screen registered streaming.
        std::lock_guard<std::mutex> guard(g_lock);
        (code == 7951 ? client->ticks : client->rates).erase(Symbol(body));
      }
      Send(client, MakePacket(code, cClass, 1, 1, 0, key, "", client.get(), false));
      return;
    }
    case 8390: case 8608: {
      std::string r(code == 8390 ? 190 : 250, '\0');
      r.replace(code == 8390 ? 156 : 216, 5, "00000");
      Send(client, MakePacket(code, cClass, 1, 1, 0, key, r, client.get(), true));
      return;
    }
    default: break;
  }
  // Any other request: its body comes back on each of `pages` pages, with
  // the request's session flag.
  const int pages = std::max(1, sw.pages);
  for (int p = 1; p <= pages; ++p) {
    std::string reply = MakePacket(code, cClass, p, pages, 0, key, body, client.get(), packet[12] == 2);
    reply[14] = packet[14];
    if (!Send(client, reply)) return;
  }
}

void Serve(std::shared_ptr<Client> client) {
  std::string buffer;
  char chunk[8192];
  for (;;) {
    ssize_t n = ::recv(client->fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    bool bad = false;
    while (buffer.size() >= 8) {
      int length = 0;
      for (int i = 0; i < 8; ++i) {
        if (buffer[i] < '0' || buffer[i] > '9') bad = true;
        length = length * 10 + (buffer[i] - '0');
      }
      if (bad || length < 68 || length > 60000) {
        bad = true;
        break;
      }
      if (buffer.size() < static_cast<size_t>(length) + 8) break;
      std::string packet = buffer.substr(0, static_cast<size_t>(length) + 8);
      buffer.erase(0, static_cast<size_t>(length) + 8);
      const int code = Get<int32_t>(packet.data(), 8);
      const int key = Get<int32_t>(packet.data(), 36);
      int dataLength = Get<int32_t>(packet.data(), 24);
      std::string body = packet.substr(kHeader);
      if (packet[12] == 2 && !body.empty()) {
        if (!client->keyed || AES_Decrypt(client->sessionKey, 16, body.data(), static_cast<int>(body.size())) <= 0) {
          bad = true;
          break;
        }
      }
      if (dataLength < 0 || static_cast<size_t>(dataLength) > body.size()) dataLength = static_cast<int>(body.size());
      body.resize(static_cast<size_t>(dataLength));
      const std::string order = tradepeer_orders::OrderNumberOf(code, body);
      Say("RECV " + std::to_string(code) + " " + std::to_string(key) + " " + std::to_string(dataLength) +
          (order.empty() ? "" : " " + order));
      if (const std::string line = tradepeer::autotrade::OrderLine(client.get(), code, body, client->session); !line.empty())
        Say(line);
      if (code == 900) continue;  // the client's echo of a keep-alive
      Reply(client, packet.data(), body);
    }
    if (bad) {
      Say("BAD packet; closing");
      break;
    }
  }
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_clients.erase(client);
  }
  {
    std::lock_guard<std::mutex> guard(client->sendLock);
    ::close(client->fd);
    client->fd = -1;
  }
  tradepeer_market2::Forget(client.get());
  tradepeer::chartrt::Forget(client.get());
  tradepeer::dde::Forget(client.get());
  tradepeer::news::Forget(client.get());
  tradepeer::autotrade::Forget(client.get());
  Say("CLOSED");
}

int Listen(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return -1;
  *port = ntohs(a.sin_port);
  return fd;
}

std::vector<std::shared_ptr<Client>> Clients() {
  std::lock_guard<std::mutex> guard(g_lock);
  return {g_clients.begin(), g_clients.end()};
}

// The rates service's records of a topic ("" for all) to every connection
// that registered it.
void PushQuotes(const std::string& topic) {
  for (const auto& client : Clients()) {
    std::vector<int> keys;
    const std::vector<tradepeer::PartReply> records = tradepeer::dde::Pushes(client.get(), topic, MarketRate, &keys);
    for (size_t i = 0; i < records.size(); ++i)
      Send(client, MakePacket(records[i].code, 1, 1, 1, 0, keys[i], records[i].body, client.get(), false));
  }
}

// false for words that are no push.
bool Push(const std::vector<std::string>& words) {
  const std::string what = words.size() > 1 ? words[1] : "";
  if (what == "notice") {
    bool known = false;
    for (const auto& client : Clients()) {
      std::vector<tradepeer::news::NoticePush> records;
      known = tradepeer::news::Pushes(words, client.get(), records) || known;
      for (const auto& r : records) Send(client, MakePacket(r.code, 1, 1, 1, 0, r.key, r.body, client.get(), false));
    }
    std::vector<tradepeer::news::NoticePush> none;
    return known || tradepeer::news::Pushes(words, nullptr, none);
  }
  if (what == "rate") {
    std::string topic;
    if (!tradepeer::dde::SetRate(words, MarketRate, &topic)) return false;
    PushQuotes(topic);
    return true;
  }
  if (what == "fill") {
    tradepeer_orders::Command(words, Say);
    return true;
  }
  if (what == "rates") {
    std::map<std::string, std::pair<double, double>> quotes;  // bid, ask
    {
      std::lock_guard<std::mutex> guard(g_lock);
      StepRates();
      for (const auto& [symbol, r] : g_rates) {
        const double scale = std::pow(10.0, r.decimals);
        quotes[symbol] = {static_cast<double>(r.bid) / scale, static_cast<double>(r.bid + r.spread) / scale};
      }
    }
    // Working orders the walk reached fill.
    tradepeer_orders::FillAtRates(
        [&](const std::string& pair, double* bid, double* ask) {
          auto it = quotes.find(pair);
          if (it == quotes.end()) return false;
          *bid = it->second.first, *ask = it->second.second;
          return true;
        },
        Say);
  }
  for (const auto& client : Clients()) {
    if (what == "keepalive") {
      Send(client, MakePacket(900, static_cast<char>(128), 1, 1, 0, 0, "", client.get(), false));
    } else if (what == "logout") {
      Send(client, MakePacket(102, 1, 1, 1, 0, 0, "", client.get(), false));
    } else if (what == "eos") {
      std::string text;
      for (size_t i = 2; i < words.size(); ++i) text += (i > 2 ? " " : "") + words[i];
      // The server's texts travel in Shift-JIS; the command's are UTF-8.
      Send(client, MakePacket(503, 1, 1, 1, 0, 0, std::string(26, '\0') + platform::Utf8ToSjis(text), client.get(),
                              false));
    } else if (what == "rates") {
      // One step of the walk; each registered symbol's real-time records.
      struct Record {
        int code, key;
        std::string body;
      };
      std::vector<Record> records;
      {
        std::lock_guard<std::mutex> guard(g_lock);
        // Each under its registration's own code: a chart's linker takes
        // only packets of the code it registered, and the order screens
        // and boards take 7451 and 7452 as well as their twins.
        for (const auto& [symbol, key] : client->rates) records.push_back({7452, key, RegisteredRecord(7452, symbol)});
        for (const auto& [symbol, key] : client->ticks) records.push_back({7451, key, RegisteredRecord(7451, symbol)});
      }
      for (const Record& r : records)
        if (!r.body.empty()) Send(client, MakePacket(r.code, 1, 1, 1, 0, r.key, r.body, client.get(), false));
      for (const tradepeer::PartReply& r : tradepeer_market2::Pushes(client.get(), MarketRate))
        Send(client, MakePacket(r.code, 1, 1, 1, 0, 0, r.body, client.get(), false));
      for (const tradepeer::PartReply& r : tradepeer::chartrt::Pushes(client.get(), ChartRecord))
        Send(client, MakePacket(r.code, 1, 1, 1, 0, 0, r.body, client.get(), false));
    } else if (what == "timereset" && words.size() >= 5) {
      std::string body(28, '\0');
      const int32_t today = tradepeer::history::TradingDay();
      Put<int32_t>(body, 0, std::atoi(words[2].c_str()));
      Put<int32_t>(body, 8, today);
      Put<int32_t>(body, 12, today);
      Put<int16_t>(body, 24, static_cast<int16_t>(std::atoi(words[3].c_str())));
      Put<int16_t>(body, 26, static_cast<int16_t>(std::atoi(words[4].c_str())));
      Send(client, MakePacket(511, 1, 1, 1, 0, 0, body, client.get(), false));
    }
  }
  return true;
}

// "dump rates": one line per symbol, "RATE <symbol> <decimals> <bid> <ask>"
// in units of the last decimal.
bool DumpRates(const std::vector<std::string>& words) {
  if (words.size() < 2 || words[1] != "rates") return false;
  std::lock_guard<std::mutex> guard(g_lock);
  for (const auto& [symbol, r] : g_rates)
    Say("RATE " + symbol + " " + std::to_string(r.decimals) + " " + std::to_string(r.bid) + " " +
        std::to_string(r.bid + r.spread));
  return true;
}

// "set <name> <value...>"; false for an unknown switch.
bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 2) return false;
  if (tradepeer_orders::SetSwitch(w) || tradepeer_errors::SetSwitch(w) || tradepeer_market2::SetSwitch(w) ||
      tradepeer_account::SetSwitch(w) || tradepeer::history::SetSwitch(w) || tradepeer::board::SetSwitch(w) ||
      tradepeer::news::SetSwitch(w))
    return true;
  if (tradepeer::market::SetSwitch(w, [] { Push({"push", "rates"}); })) return true;
  if (tradepeer::dde::SetSwitch(w, PushQuotes)) return true;
  if (tradepeer_brokerlists::SetSwitch(w) || tradepeer::autotrade::SetSwitch(w)) return true;
  const std::string& name = w[1];
  const std::string value = w.size() > 2 ? w[2] : "";
  const int n = std::atoi(value.c_str());
  std::lock_guard<std::mutex> guard(g_lock);
  if (name == "drop_after") g_sw.dropAfter = n > 0 ? n : -1;
  else if (name == "slow_ms") g_sw.slowMs = n;
  else if (name == "error" && w.size() >= 4) {
    ErrorSwitch e{std::atoi(w[3].c_str()), ""};
    for (size_t i = 4; i < w.size(); ++i) e.text += (i > 4 ? " " : "") + w[i];
    if (e.errNo == 0) g_sw.errors.erase(n);
    else g_sw.errors[n] = e;
  } else if (name == "refuse") {
    g_sw.refuse = value == "off" || value.empty() ? 0 : value == "-" ? 2 : 1;
    g_sw.refuseText.clear();
    for (size_t i = 2; i < w.size(); ++i) g_sw.refuseText += (i > 2 ? " " : "") + w[i];
  } else if (name == "shortkey") g_sw.shortKey = n != 0;
  else if (name == "garble") g_sw.garble = value == "off" ? "" : value;
  else if (name == "late") g_sw.lateMs = n > 0 ? n : 0;
  else if (name == "split") g_sw.split = n;
  else if (name == "notice") g_sw.notice = n != 0;
  else if (name == "pages301") g_sw.pages301 = n;
  else if (name == "longissue") g_sw.longIssue = n != 0;
  else if (name == "emptypages") g_sw.emptyPages = n != 0;
  else if (name == "pages") g_sw.pages = n;
  else if (name == "proxy_user") g_sw.proxy.user = value, g_sw.proxy.password = w.size() > 3 ? w[3] : "";
  else if (name == "proxy_refuse") g_sw.proxy.refuse = n != 0;
  else if (name == "proxy_silent") g_sw.proxy.silent = n != 0;
  else if (tradepeer::signon::SetSwitch(w)) {}
  else if (tradepeer::update::SetSwitch(w)) {}
  else return false;
  return true;
}

// The "DataSvr" section of a configuration file, the rest of it kept.
bool WriteClientConfig(const std::string& path, int port) {
  return tradepeer::WriteConfigSection(path, "DataSvr",
                                       {{"IP", "127.0.0.1"}, {"Port", std::to_string(port)}, {"KeyTail", g_keyTail}}) &&
         tradepeer::signon::WriteClientConfig(path);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 1;
  std::string clientConfig, book;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (name == "--key-tail") g_keyTail = argv[i + 1];
    else if (name == "--client-config") clientConfig = argv[i + 1];
    else if (name == "--book") book = argv[i + 1];
    else if (tradepeer::signon::TakeOption(name, argv[i + 1])) {}
    else if (tradepeer::update::TakeOption(name, argv[i + 1])) {}
    else {
      std::fprintf(stderr, "tradepeer: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  g_keyTail.resize(8, '0');
  g_random.seed(seed);
  tradepeer::history::Seed(seed);
  MakeMaster(seed);
  // Market orders and settlements fill at the rates the walk streams.
  tradepeer_book::SetRates(ListMarket().rate);
  if (!book.empty()) {
    // The demo user's book: working orders and open positions of the seed.
    std::vector<tradepeer_book::Quote> quotes;
    for (const auto& [pair, r] : g_rates)
      quotes.push_back({pair, static_cast<double>(r.bid) / std::pow(10.0, r.decimals), r.decimals});
    std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
    const size_t comma = book.find(','), second = comma == std::string::npos ? comma : book.find(',', comma + 1);
    tradepeer_book::Seed(seed, "ACdemo0001", std::atoi(book.c_str()),
                         comma == std::string::npos ? 0 : std::atoi(book.c_str() + comma + 1), quotes,
                         second == std::string::npos ? "3" : book.substr(second + 1, 2));
  }
  for (unsigned i = 1; i <= 2; ++i) {
    char id[16], password[16];
    std::snprintf(id, sizeof id, "user%04u", seed % 1000 + i);
    std::snprintf(password, sizeof password, "pw%06u", (seed * 7919 + i) % 1000000);
    g_accounts[id] = password;
  }
  for (const auto& [id, password] : tradepeer::signon::Accounts()) g_accounts[id] = password;
  int port = 0;
  const int listener = Listen(&port);
  const int proxyPort = peerproxy::Start(
      [] {
        std::lock_guard<std::mutex> guard(g_lock);
        return g_sw.proxy;
      },
      Say);
  if (listener < 0 || proxyPort <= 0) {
    std::fprintf(stderr, "tradepeer: cannot listen\n");
    return 1;
  }
  const tradepeer::CoreServices core{
      Say, [](const std::string& id, const std::string& password) {
        auto it = g_accounts.find(id);
        return it != g_accounts.end() && it->second == password;
      },
      [](const std::string& id) {
        std::lock_guard<std::mutex> guard(g_lock);
        return LoginRecord(id, g_sw.notice);
      }};
  if (!tradepeer::signon::Start(core)) {
    std::fprintf(stderr, "tradepeer: cannot start the sign-on service\n");
    return 1;
  }
  if (!clientConfig.empty() && !WriteClientConfig(clientConfig, port)) {
    std::fprintf(stderr, "tradepeer: cannot write %s\n", clientConfig.c_str());
    return 1;
  }
  // After the client configuration: an update folder holding it lists it as written.
  tradepeer::update::Start(seed, core);
  std::thread([listener] {
    for (;;) {
      int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      auto client = std::make_shared<Client>();
      client->fd = fd;
      {
        std::lock_guard<std::mutex> guard(g_lock);
        g_clients.insert(client);
      }
      std::thread(Serve, client).detach();
    }
  }).detach();
  Say("PORT " + std::to_string(port));
  Say("PROXYPORT " + std::to_string(proxyPort));
  tradepeer::signon::Announce();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (words[0] == "quit") break;
    if (words[0] == "push") {
      if (!Push(words)) {
        Say("UNKNOWN " + line);
        continue;
      }
    } else if (words[0] == "release") {
      std::vector<std::pair<std::shared_ptr<Client>, std::string>> held;
      {
        std::lock_guard<std::mutex> guard(g_lock);
        held.swap(g_held);
      }
      for (auto& [client, packet] : held) Send(client, packet);
    } else if (words[0] == "drop") {
      for (const auto& client : Clients()) Drop(client);
    } else if (words[0] == "dump") {
      Say((DumpRates(words) || tradepeer_orders::Command(words, Say) || tradepeer_account::Dump(words, Say) ||
                   tradepeer::history::Dump(words, MarketRate, Say)
               ? "OK " : "UNKNOWN ") + line);
      continue;
    } else if (words[0] == "set") {
      Say((SetSwitch(words) ? "OK " : "UNKNOWN ") + line);
      continue;
    } else {
      Say("UNKNOWN " + line);
      continue;
    }
    Say("OK " + line);
  }
  std::fflush(stdout);
  std::_Exit(0);
}
