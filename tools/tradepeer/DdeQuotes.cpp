// tradepeer's quotes of the client's rates service (see DdeQuotes.h).
#include "DdeQuotes.h"

#include "Book.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tradepeer::dde {

namespace {

// Answers quote queries and real-time registrations from one table of quotes per symbol, and
// pushes later changes to the registered connections. Answer starts a quote from the market's rate
// on first use; SetRate and the stream then move it, and Pushes renders it for the registrations
// of one client. Layout tables drive the rendering: Record asks ValueOf for each field by name and
// fits the text to the field's width. Quotes, registrations and switches are shared by all
// connections and the stream thread under g_lock, which is not recursive, so helpers that expect
// it held must not take it again.
constexpr size_t kTopicBytes = 32;
constexpr int kUnknownSymbol = 150;

// One column of a record: ValueOf picks the text by name, and width is the column's exact size in
// bytes, so order and widths alone fix each offset.
struct Field {
  const char* name;
  size_t width;
};
using Layout = std::vector<Field>;

// The record layouts, field for field as the client's data specs declare them.
const Layout& QuoteLayout() {
  static const Layout layout = {
      {"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"DECIMAL", 1}, {"OPEN", 12}, {"HIGH", 12}, {"LOW", 12},
      {"PREV_CLOSE", 12}, {"OPEN_TIME", 8}, {"HIGH_TIME", 8}, {"LOW_TIME", 8}, {"VOLUME", 10}, {"DEALS", 6},
      {"LAST", 12}, {"LAST_TIME", 8}, {"BID_HIGH", 12}, {"BID_LOW", 12}, {"ASK_HIGH", 12}, {"ASK_LOW", 12},
      {"SETTLE", 12}, {"SWAP", 10}, {"CHANGE", 12}, {"CHANGE_RATE", 8}, {"STATUS", 1}, {"UPDATE_TIME", 8},
      {"ASK_QTY", 10}, {"ASK_TIME", 8}, {"ASK", 12}, {"BID_QTY", 10}, {"BID_TIME", 8}, {"BID", 12}, {"SPREAD", 6}};
  return layout;
}
// Besides the leading RSV this layout has SESSION before DECIMAL and lacks OPEN_TIME and
// HIGH_TIME, which makes it 294 bytes against 305 for the other quote queries.
const Layout& Quote2809Layout() {
  static const Layout layout = {
      {"RSV", 4}, {"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"SESSION", 1}, {"DECIMAL", 1}, {"OPEN", 12},
      {"HIGH", 12}, {"LOW", 12}, {"PREV_CLOSE", 12}, {"LOW_TIME", 8}, {"VOLUME", 10}, {"DEALS", 6}, {"LAST", 12},
      {"LAST_TIME", 8}, {"BID_HIGH", 12}, {"BID_LOW", 12}, {"ASK_HIGH", 12}, {"ASK_LOW", 12}, {"SETTLE", 12},
      {"SWAP", 10}, {"CHANGE", 12}, {"CHANGE_RATE", 8}, {"STATUS", 1}, {"UPDATE_TIME", 8}, {"ASK_QTY", 10},
      {"ASK_TIME", 8}, {"ASK", 12}, {"BID_QTY", 10}, {"BID_TIME", 8}, {"BID", 12}, {"SPREAD", 6}};
  return layout;
}
// The real-time roles: last price, bid and ask, highs and lows, the day's
// prices, the trading state.
const Layout& RealLayout(char role) {
  static const std::map<char, Layout> layouts = {
      {'A', {{"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"DECIMAL", 1}, {"LAST", 12}, {"LAST_TIME", 8},
             {"CHANGE", 12}, {"CHANGE_RATE", 8}, {"VOLUME", 10}, {"DEALS", 6}}},
      {'B', {{"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"DECIMAL", 1}, {"BID", 12}, {"ASK", 12},
             {"BID_TIME", 8}, {"ASK_TIME", 8}, {"BID_QTY", 10}, {"ASK_QTY", 10}, {"SPREAD", 6}, {"UPDATE_TIME", 8}}},
      {'C', {{"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"DECIMAL", 1}, {"HIGH", 12}, {"LOW", 12},
             {"BID_HIGH", 12}, {"BID_LOW", 12}, {"ASK_HIGH", 12}, {"ASK_LOW", 12}, {"HIGH_TIME", 8}, {"LOW_TIME", 8}}},
      {'D', {{"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"DECIMAL", 1}, {"OPEN", 12}, {"PREV_CLOSE", 12},
             {"SETTLE", 12}, {"SWAP", 10}, {"OPEN_TIME", 8}}},
      {'E', {{"MKT", 1}, {"SYMBOL", 15}, {"CURRENCY_CODE", 15}, {"DECIMAL", 1}, {"STATUS", 1}, {"UPDATE_TIME", 8}}}};
  // at() throws for a role without a layout, so callers must come with a code for which RoleOf is
  // not 0.
  return layouts.at(role);
}

bool IsQuote(int code) { return code == 2612 || code == 2704 || code == 2809 || code == 2904; }

// The role of a real-time code, 0 for another code.
char RoleOf(int code) {
  switch (code) {
    case 7401: case 7451: case 7461: return 'A';
    case 7402: case 7432: case 7452: case 7462: return 'B';
    case 7406: case 7436: case 7456: case 7466: return 'C';
    case 7404: case 7434: return 'D';
    case 7405: return 'E';
    default: return 0;
  }
}

// A symbol's quote in units of its last decimal.
struct Quote {
  // With 3 decimals a price of 150.123 is held as 150123; integers keep sums and differences
  // exact.
  int decimals = 3;
  int64_t bid = 0, ask = 0, open = 0, high = 0, low = 0, previous = 0;
  int64_t deals = 0;
};

// The defaults mean no fault. shortCode applies to real-time records as well as queries, while
// otherKey and unknownCode touch queries only.
struct Switches {
  int shortCode = 0;
  std::string otherKey;
  bool unknownCode = false;
};

std::mutex g_lock;
// Registrations of each connection: (code, topic) -> the request's key.
std::map<const void*, std::map<std::pair<int, std::string>, int>> g_registered;
std::map<std::string, Quote> g_quotes;  // by symbol, once asked for or pushed
Switches g_sw;
// Counts streamed records and is never reset, so the rotation goes on where it was after a stop.
size_t g_streamTurn = 0;
int g_streamRate = 0;
// True from just before a stream thread is started until its loop has ended, which keeps a second
// one from starting.
bool g_streaming = false;
// Signals both ways: SetSwitch wakes the thread out of its pause, and the thread reports its end
// to a waiting SetSwitch.
std::condition_variable g_streamChanged;

std::string TopicOf(const std::string& body) {
  std::string topic = body.substr(0, std::min(kTopicBytes, body.size()));
  return topic.substr(0, topic.find('\0'));
}

// Under g_lock: the symbol's quote, started from the market's rate.
Quote* QuoteOf(const std::string& symbol, const RateOf& rateOf) {
  auto it = g_quotes.find(symbol);
  // Once a quote exists rateOf is no longer asked, so pushed and streamed changes last. The
  // pointer stays valid when other symbols are added, as map entries do not move.
  if (it != g_quotes.end()) return &it->second;
  int decimals = 0, spread = 0;
  int64_t bid = 0;
  if (!rateOf(symbol, &decimals, &bid, &spread)) return nullptr;
  Quote q;
  q.decimals = decimals;
  q.bid = bid, q.ask = bid + spread;
  // The day's prices are fixed offsets from the first bid: 150123 gives open 150103, high 150158,
  // low 150082 and previous close 150111.
  q.open = bid - 20, q.high = bid + 35, q.low = bid - 41, q.previous = bid - 12;
  return &g_quotes.emplace(symbol, q).first->second;
}

// The quotes' time of the peer's clock, as its orders are stamped.
std::string ClockText() { return tradepeer_book::Stamp().substr(11); }

std::string ValueOf(const std::string& name, const std::string& topic, const Quote& q) {
  // The topic must not be empty: its first character is the division, the rest the symbol.
  const std::string symbol = topic.substr(1);
  const auto number = [](int64_t v) { return std::to_string(v); };
  if (name == "MKT") return topic.substr(0, 1);
  if (name == "SYMBOL" || name == "CURRENCY_CODE") return symbol;
  if (name == "DECIMAL") return std::to_string(q.decimals);
  if (name == "OPEN") return number(q.open);
  // The stream moves the bid without touching high and low, so the current bid is taken in here to
  // keep the range around it.
  if (name == "HIGH" || name == "BID_HIGH") return number(std::max(q.high, q.bid));
  if (name == "LOW" || name == "BID_LOW") return number(std::min(q.low, q.bid));
  if (name == "ASK_HIGH") return number(std::max(q.high, q.bid) + (q.ask - q.bid));
  if (name == "ASK_LOW") return number(std::min(q.low, q.bid) + (q.ask - q.bid));
  if (name == "PREV_CLOSE" || name == "SETTLE") return number(q.previous);
  if (name == "LAST" || name == "BID") return number(q.bid);
  if (name == "ASK") return number(q.ask);
  if (name == "CHANGE") return number(q.bid - q.previous);
  if (name == "CHANGE_RATE") {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f",
                  q.previous ? 100.0 * static_cast<double>(q.bid - q.previous) / static_cast<double>(q.previous) : 0.0);
    return text;
  }
  if (name == "SPREAD") return number(q.ask - q.bid);
  if (name == "VOLUME") return number(q.deals * 10000);
  if (name == "DEALS") return number(q.deals);
  if (name == "BID_QTY" || name == "ASK_QTY") return "1000000";
  if (name == "SWAP") return "12";
  if (name == "STATUS") return "1";
  if (name == "SESSION") return "0";
  if (name == "RSV") return "";
  // Any name not matched above ends here, so a new field that is not a time needs its own line
  // before this one.
  return ClockText();  // the times
}

std::string Record(const Layout& layout, const std::string& topic, const Quote& q, int code) {
  std::string record;
  for (const Field& f : layout) {
    std::string value = ValueOf(f.name, topic, q).substr(0, f.width);
    // Short texts are filled with NULs and long ones were cut above, so later fields keep their
    // offsets.
    value.resize(f.width, '\0');
    record += value;
  }
  if (code == g_sw.shortCode) record.resize(record.size() / 2);
  return record;
}

const Layout& LayoutOf(int code) {
  // 2809 also passes IsQuote, so it has to be tested first.
  if (code == 2809) return Quote2809Layout();
  if (IsQuote(code)) return QuoteLayout();
  return RealLayout(RoleOf(code));
}

void Stream(std::function<void(const std::string&)> push) {
  std::unique_lock<std::mutex> lock(g_lock);
  while (g_streamRate > 0) {
    const auto pause = std::chrono::microseconds(1000000 / g_streamRate);
    // A rate of 4 pauses 250000 microseconds. Only a rate of 0 ends the pause early; another new
    // rate counts from the next round.
    g_streamChanged.wait_for(lock, pause, [] { return g_streamRate == 0; });
    if (g_streamRate == 0) break;
    // NextStreamSymbol takes g_lock itself, and push may call back into functions that do, so the
    // lock is let go for both.
    lock.unlock();
    const std::string symbol = NextStreamSymbol();
    if (!symbol.empty()) push(symbol);
    lock.lock();
  }
  g_streaming = false;
  g_streamChanged.notify_all();
}

}  // namespace

bool Answer(const void* client, int code, int key, const std::string& body, const RateOf& rateOf,
            std::vector<PartReply>& replies) {
  const bool release = RoleOf(code - 500) != 0;
  // A body of another length is refused even under a known code, which leaves the request to other
  // handlers.
  if (body.size() != kTopicBytes || (!IsQuote(code) && !RoleOf(code) && !release)) return false;
  const std::string topic = TopicOf(body);
  PartReply r;
  r.code = code;
  std::lock_guard<std::mutex> guard(g_lock);
  if (release) {
    auto& mine = g_registered[client];
    mine.erase({code - 500, topic});
    replies.push_back(r);
    return true;
  }
  // A topic of only the division digit has no symbol and is answered as unknown.
  Quote* q = topic.size() > 1 ? QuoteOf(topic.substr(1), rateOf) : nullptr;
  if (!q) {
    r.errNo = kUnknownSymbol;
    replies.push_back(r);
    return true;
  }
  std::string answered = topic;
  if (IsQuote(code)) {
    if (!g_sw.otherKey.empty()) answered = g_sw.otherKey;
    if (g_sw.unknownCode) r.code = 2999;
  } else {
    // Registering the same code and topic again replaces the request key, so pushes carry the
    // latest one.
    g_registered[client][{code, topic}] = key;
  }
  // Layout and cut follow the requested code, even when the answer goes out under 2999.
  r.body = Record(LayoutOf(code), answered, *q, code);
  // ValueOf leaves RSV empty, so the four NULs are overwritten with digits here.
  if (code == 2809) r.body.replace(0, 4, "0000");
  replies.push_back(r);
  return true;
}

bool SetRate(const std::vector<std::string>& w, const RateOf& rateOf, std::string* symbol) {
  if (w.size() < 6 || w[1] != "rate") return false;
  *symbol = w[3];
  std::lock_guard<std::mutex> guard(g_lock);
  Quote* q = QuoteOf(*symbol, rateOf);
  // An untraded symbol also returns false, with *symbol already set but lacking its division
  // digit.
  if (!q) return false;
  const double scale = std::pow(10.0, q->decimals);
  // Rounding matters because a decimal such as 150.123 times 1000 may land just below the whole
  // number.
  q->bid = std::llround(std::atof(w[4].c_str()) * scale);
  q->ask = std::llround(std::atof(w[5].c_str()) * scale);
  q->high = std::max(q->high, q->bid);
  q->low = std::min(q->low, q->bid);
  ++q->deals;
  // The market's digit names the division the registrations were made in.
  *symbol = w[2].substr(0, 1) + *symbol;
  return true;
}

std::vector<PartReply> Pushes(const void* client, const std::string& topic, const RateOf& rateOf,
                              std::vector<int>* keys) {
  std::vector<PartReply> out;
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_registered.find(client);
  if (it == g_registered.end()) return out;
  for (const auto& [registration, key] : it->second) {
    const auto& [code, registered] = registration;
    // The whole topic is compared, so the same symbol registered under another division is passed
    // over.
    if (!topic.empty() && registered != topic) continue;
    Quote* q = QuoteOf(registered.substr(1), rateOf);
    if (!q) continue;
    PartReply r;
    r.code = code;
    r.body = Record(LayoutOf(code), registered, *q, code);
    out.push_back(r);
    // Appended together with its reply, so both lists stay in step when a registration is skipped;
    // keys is not cleared first.
    keys->push_back(key);
  }
  return out;
}

std::string NextStreamSymbol() {
  std::lock_guard<std::mutex> guard(g_lock);
  std::vector<std::string> topics;
  // The list is gathered afresh on each call, so new and ended registrations count at once; a
  // topic held by several clients gets one turn.
  for (const auto& [client, registrations] : g_registered)
    for (const auto& [registration, key] : registrations)
      if (std::find(topics.begin(), topics.end(), registration.second) == topics.end())
        topics.push_back(registration.second);
  if (topics.empty()) return "";
  const std::string topic = topics[g_streamTurn++ % topics.size()];
  // Each streamed record moves the rate by one step.
  auto q = g_quotes.find(topic.substr(1));
  if (q != g_quotes.end()) {
    const int64_t step = (g_streamTurn % 3) - 1;
    // Bid and ask move by the same step, which leaves the spread unchanged.
    q->second.bid += step, q->second.ask += step, ++q->second.deals;
  }
  return topic;
}

bool SetSwitch(const std::vector<std::string>& w, const std::function<void(const std::string&)>& push) {
  if (w.size() < 3) return false;
  std::unique_lock<std::mutex> lock(g_lock);
  if (w[1] == "quote_short") {
    g_sw.shortCode = w[2] == "off" ? 0 : std::atoi(w[2].c_str());
  } else if (w[1] == "quote_key") {
    g_sw.otherKey = w[2] == "off" ? "" : w[2];
  } else if (w[1] == "quote_unknown") {
    g_sw.unknownCode = w[2] == "on";
  } else if (w[1] == "quote_stream") {
    // Negative numbers and text that is not a number give 0 and stop the stream.
    g_streamRate = std::max(0, std::atoi(w[2].c_str()));
    g_streamChanged.notify_all();
    if (g_streamRate > 0 && !g_streaming) {
      g_streaming = true;
      // A running thread keeps the push it was started with; a later call with another rate
      // changes only the rate.
      std::thread(Stream, push).detach();
    }
    // Stopped means stopped: no record is under way once the switch is answered.
    if (g_streamRate == 0) g_streamChanged.wait(lock, [] { return !g_streaming; });
  } else {
    return false;
  }
  return true;
}

void Forget(const void* client) {
  std::lock_guard<std::mutex> guard(g_lock);
  // Only the registrations go; the symbols' quotes stay for the other connections.
  g_registered.erase(client);
}

}  // namespace tradepeer::dde
