// tradepeer's book (see Book.h).
#include "Book.h"

#include "History.h"
#include "MarketTwo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace tradepeer_book {

namespace {

std::mutex g_bookLock;
std::vector<Order> g_bookOrders;
std::vector<Position> g_bookPositions;
std::vector<Execution> g_bookExecutions;
RateOf g_rates;
int g_nextOrderNo = 1;
int g_nextPositionNo = 1;
int g_nextExecutionNo = 1;
// When each order and position was booked, by number: the stamp and the
// trading day.
struct Booked {
  std::string at;
  int32_t tradingDay = 0;
};
std::map<std::string, Booked> g_booked;

std::string Numbered(char prefix, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%08d", prefix, n);
  g_booked[text] = {Stamp(), tradepeer::history::TradingDay()};
  return text;
}

// A date YYYYMMDD as a day of the calendar, and back.
std::chrono::sys_days DayOf(int32_t date) {
  using namespace std::chrono;
  return year_month_day{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                        day{static_cast<unsigned>(date % 100)}};
}

int32_t DateNumber(std::chrono::sys_days day) {
  const std::chrono::year_month_day d{day};
  return static_cast<int32_t>(static_cast<int>(d.year()) * 10000 + static_cast<unsigned>(d.month()) * 100 +
                              static_cast<unsigned>(d.day()));
}

}  // namespace

std::mutex& Lock() { return g_bookLock; }
std::vector<Order>& Orders() { return g_bookOrders; }
std::vector<Position>& Positions() { return g_bookPositions; }
std::vector<Execution>& Executions() { return g_bookExecutions; }

void SetRates(RateOf rates) { g_rates = std::move(rates); }

bool StreamedUnits(const std::string& pair, const std::string& side, int64_t* units, int* decimals) {
  int64_t bid = 0, ask = 0;
  if (!g_rates || !g_rates(pair, &bid, &ask, decimals)) return false;
  *units = side == "1" ? ask : bid;
  return *units >= 0 && *decimals >= 0 && *decimals <= 9;
}

std::string MarketPrice(const std::string& pair, const std::string& side) {
  int64_t units = 0;
  int decimals = 0;
  if (!StreamedUnits(pair, side, &units, &decimals)) return {};
  std::string digits = std::to_string(units);
  const size_t places = static_cast<size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, ".");
  return digits;
}

std::string Open(const Order& o, long qty, const std::string& price) {
  const std::string number = NextPositionNumber();
  g_bookPositions.push_back({number, o.account, o.market, o.symbol, o.side, qty, price, 0,
                             tradepeer::history::TradingDay(), 0});
  g_bookExecutions.push_back(
      {NextExecutionNumber(), o.account, o.market, o.symbol, o.side, false, qty, price, "", Stamp(), o.number, number});
  return number;
}

void Settled(const Order& o, long qty, const std::string& price, const std::string& ids) {
  g_bookExecutions.push_back(
      {NextExecutionNumber(), o.account, o.market, o.symbol, o.side, true, qty, price, ids, Stamp(), o.number, ""});
}

std::string Stamp() {
  int32_t date = 0, time = 0;
  tradepeer::history::NowDateTime(&date, &time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", date / 10000, date / 100 % 100, date % 100,
                time / 10000, time / 100 % 100, time % 100);
  return text;
}

int32_t TodayNumber() {
  int32_t date = 0, time = 0;
  tradepeer::history::NowDateTime(&date, &time);
  return date;
}

std::string BookedAt(const std::string& number) {
  const auto it = g_booked.find(number);
  return it == g_booked.end() ? Stamp() : it->second.at;
}

std::string NextOrderNumber() { return Numbered('O', g_nextOrderNo++); }
std::string NextPositionNumber() { return Numbered('P', g_nextPositionNo++); }
std::string NextExecutionNumber() { return Numbered('E', g_nextExecutionNo++); }

bool Owns(const std::string& user, const std::string& account) {
  return !user.empty() && (account == user || account == "AC" + user.substr(0, 10));
}

Position* OpenPosition(const std::string& user, const std::string& number) {
  for (Position& p : g_bookPositions)
    if (p.number == number && p.qty > 0 && Owns(user, p.account)) return &p;
  return nullptr;
}

namespace {

bool Live(const Order& o) { return o.status == "WORKING" || o.status == "WAITING"; }

// A settlement that rests on the book and holds what it names.
bool Reserving(const Order& o) {
  if (!Live(o) || o.openClose != "2" || o.ids.empty()) return false;
  // The second order of an OCO pair closes what the first holds already.
  for (const Order& other : g_bookOrders)
    if (!o.pairedWith.empty() && other.number == o.pairedWith && Live(other) && other.ids == o.ids) return false;
  return true;
}

// What the resting settlements hold, by position number.
std::map<std::string, long> Reservations() {
  std::map<std::string, long> held;
  for (const Order& o : g_bookOrders) {
    if (!Reserving(o)) continue;
    long left = std::atol(o.qty.c_str());
    for (size_t from = 0, comma; left > 0 && (comma = o.ids.find(',', from)) != std::string::npos; from = comma + 1) {
      const std::string id = o.ids.substr(from, comma - from);
      for (const Position& p : g_bookPositions) {
        if (p.number != id || p.qty <= 0 || p.account != o.account || p.symbol != o.symbol) continue;
        const long take = std::min(left, std::max(0L, p.qty - held[id]));
        held[id] += take;
        left -= take;
      }
    }
  }
  return held;
}

}  // namespace

long Free(const Position& p) {
  const std::map<std::string, long> held = Reservations();
  const auto it = held.find(p.number);
  return std::max(0L, p.qty - (it == held.end() ? 0 : it->second));
}

std::vector<std::string> PositionsClosedBy(const std::string& user, const std::string& pair, const std::string& side) {
  std::vector<std::string> ids;
  for (const Position& p : g_bookPositions)
    if (p.qty > 0 && p.symbol == pair && p.side != side && Owns(user, p.account)) ids.push_back(p.number);
  return ids;
}

std::string Settle(const std::string& user, const std::vector<std::string>& ids, long qty, bool apply) {
  if (qty <= 0) return "決済数量が正しくありません";
  if (ids.empty()) return "決済する建玉が指定されていません";
  long open = 0, free = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const Position* p = OpenPosition(user, ids[i]);
    if (!p) return "建玉（" + ids[i] + "）はありません";
    for (size_t k = 0; k < i; ++k)
      if (ids[k] == ids[i]) return "建玉（" + ids[i] + "）が重ねて指定されています";
    if (p->symbol != OpenPosition(user, ids[0])->symbol || p->side != OpenPosition(user, ids[0])->side)
      return "通貨ペアか売買の異なる建玉は一度に決済できません";
    open += p->qty;
    free += Free(*p);
  }
  if (qty > free) {
    if (free == open) return "決済数量が建玉数量（" + std::to_string(open) + "）を超えています";
    return "決済数量が決済可能数量（" + std::to_string(free) + "）を超えています（建玉数量" + std::to_string(open) +
           "のうち" + std::to_string(open - free) + "は決済注文中）";
  }
  if (!apply) return {};
  for (const std::string& id : ids) {
    Position* p = OpenPosition(user, id);
    const long take = std::min(qty, Free(*p));
    p->qty -= take;
    qty -= take;
    if (qty == 0) break;
  }
  return {};
}

namespace {

// The open quantity of the positions a settlement names (those of its own
// account, pair and opposite side), settled oldest named first up to `qty`
// when `apply`. Answers the quantity that is (or would be) settled.
long SettleNamed(const Order& o, long qty, bool apply) {
  long settled = 0;
  for (size_t from = 0, comma; qty > settled && (comma = o.ids.find(',', from)) != std::string::npos; from = comma + 1) {
    const std::string id = o.ids.substr(from, comma - from);
    for (Position& p : g_bookPositions) {
      if (p.number != id || p.qty <= 0 || p.account != o.account || p.symbol != o.symbol) continue;
      const long take = std::min(qty - settled, p.qty);
      if (apply) p.qty -= take;
      settled += take;
    }
  }
  return settled;
}


bool FillAt(Order& o, const std::string& price) {
  const long qty = std::atol(o.qty.c_str());
  const bool settles = o.openClose == "2" && !o.ids.empty();
  if (settles) {
    const long settled = SettleNamed(o, qty, false);
    if (settled <= 0) {
      // What it was to close is gone: nothing is left to settle.
      o.status = "CANCELLED";
      return false;
    }
    SettleNamed(o, settled, true);
    o.status = "FILLED";
    o.price = price;
    Settled(o, settled, price, o.ids);
  } else {
    o.status = "FILLED";
    o.price = price;
    std::string opened;
    if (qty > 0 && !o.symbol.empty()) opened = Open(o, qty, price);
    // The further legs of an IFD order work from now on and close the
    // position this leg opened.
    for (Order& later : g_bookOrders) {
      if (later.parent != o.number || later.status != "WAITING") continue;
      later.status = "WORKING";
      if (later.openClose == "2" && !opened.empty()) {
        later.ids = opened + ",";
        if (later.qty.empty() || std::atol(later.qty.c_str()) <= 0) later.qty = o.qty;
      }
    }
  }
  // The other order of an OCO pair goes when one of them fills.
  for (Order& other : g_bookOrders)
    if (Live(other) && OcoPair(o, other)) other.status = "CANCELLED";
  return true;
}

}  // namespace

bool OcoPair(const Order& a, const Order& b) {
  if (a.number == b.number) return false;
  if ((!a.pairedWith.empty() && b.number == a.pairedWith) || (!b.pairedWith.empty() && a.number == b.pairedWith)) return true;
  return a.method == "3" && ((!a.parent.empty() && b.number == a.parent) || (!b.parent.empty() && a.number == b.parent));
}

std::vector<std::string> Cancel(Order& o) {
  if (!Live(o)) return {};
  o.status = "CANCELLED";
  std::vector<std::string> cancelled = {o.number};
  for (Order& other : g_bookOrders) {
    if (!Live(other) || !OcoPair(o, other)) continue;
    other.status = "CANCELLED";
    cancelled.push_back(other.number);
  }
  return cancelled;
}

bool GoodTillDate(const Order& o) {
  const std::string& d = o.expireDate;
  return (o.timeInForce == "3" || o.timeInForce == "8") && d.size() == 8 &&
         std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool DayOrder(const Order& o) { return o.timeInForce == "1"; }

bool WeekOrder(const Order& o) { return o.timeInForce == "2"; }

int32_t WeekEnd(int32_t tradingDay) {
  const std::chrono::sys_days date = DayOf(tradingDay);
  const int toFriday = (5 - static_cast<int>(std::chrono::weekday{date}.c_encoding()) + 7) % 7;
  return DateNumber(date + std::chrono::days{toFriday});
}

int32_t LastTradingDay(const Order& o) {
  if (GoodTillDate(o)) return static_cast<int32_t>(std::atol(o.expireDate.c_str()));
  if (!DayOrder(o) && !WeekOrder(o)) return 0;
  // A leg that waited for its first leg works through the trading day (or
  // week) on which it was booked with it.
  const auto it = g_booked.find(o.number);
  if (it == g_booked.end()) return 0;
  return DayOrder(o) ? it->second.tradingDay : WeekEnd(it->second.tradingDay);
}

std::vector<std::string> Expire(int32_t tradingDay) {
  std::vector<std::string> expired;
  for (Order& o : g_bookOrders) {
    const int32_t last = LastTradingDay(o);
    if (!Live(o) || last == 0 || last >= tradingDay) continue;
    o.status = "EXPIRED";
    expired.push_back(o.number);
  }
  // The legs waiting for an expired first leg go with it.
  for (Order& later : g_bookOrders) {
    if (later.status != "WAITING") continue;
    for (const Order& first : g_bookOrders)
      if (first.number == later.parent && first.status == "EXPIRED") {
        later.status = "EXPIRED";
        expired.push_back(later.number);
      }
  }
  return expired;
}

void Roll(int32_t tradingDay) {
  for (Position& p : g_bookPositions) {
    if (p.qty <= 0 || p.swapDay == 0) continue;
    const int64_t units = p.market == "2" ? p.qty : p.qty * int64_t{10000};
    while (p.swapDay < tradingDay) {
      int64_t buy = 0, sell = 0;
      tradepeer_market2::SwapPoints(p.symbol, p.swapDay, &buy, &sell);
      const int64_t thousandths = (p.side == "1" ? buy : sell) * units / 10000 + p.swapRest;
      p.swap += static_cast<long>(thousandths / 1000);
      p.swapRest = static_cast<long>(thousandths % 1000);
      p.swapDay = DateNumber(DayOf(p.swapDay) + std::chrono::days{1});
    }
  }
}

bool OneRecordOco(const Order& o) {
  return (o.method == "11" || o.method == "13") && !o.type.empty() && o.type[0] == '2' && !o.trigger.empty() &&
         !o.price.empty();
}

std::string WorkingPrice(const Order& o) {
  const bool stop = !o.type.empty() && (o.type[0] == '3' || o.type[0] == '9');
  return (o.price.empty() || stop) && !o.trigger.empty() ? o.trigger : o.price;
}

bool Fill(const std::string& number) {
  for (Order& o : g_bookOrders) {
    if (o.number != number || o.status != "WORKING") continue;
    FillAt(o, WorkingPrice(o));
    return true;
  }
  return false;
}

bool FillAtMarket(const std::string& number) {
  for (Order& o : g_bookOrders) {
    if (o.number != number || o.status != "WORKING") continue;
    const std::string now = MarketPrice(o.symbol, o.side);
    o.type = "1";
    o.trigger.clear();
    FillAt(o, now.empty() ? WorkingPrice(o) : now);
    return true;
  }
  return false;
}

std::vector<std::string> FillAtRates(const std::function<bool(const std::string&, double*, double*)>& rate) {
  std::vector<std::pair<std::string, std::string>> due;  // number, fill price
  for (const Order& o : g_bookOrders) {
    if (o.status != "WORKING" || o.type.empty() || (o.type[0] != '2' && o.type[0] != '3')) continue;
    double bid = 0, ask = 0;
    if (!rate(o.symbol, &bid, &ask)) continue;
    const bool buy = o.side == "1";
    auto limitReached = [&](const std::string& at) {
      return !at.empty() && (buy ? ask <= std::strtod(at.c_str(), nullptr) : bid >= std::strtod(at.c_str(), nullptr));
    };
    auto stopReached = [&](const std::string& at) {
      return !at.empty() && (buy ? ask >= std::strtod(at.c_str(), nullptr) : bid <= std::strtod(at.c_str(), nullptr));
    };
    // A limit fills at its price or the better rate the walk jumped to; a
    // stop the rate has reached becomes a market order and fills at the
    // rate, as a trading server fills them (never at a price the market
    // did not offer).
    const std::string now = MarketPrice(o.symbol, o.side);
    auto atLimit = [&](const std::string& limit) {
      const double market = buy ? ask : bid, price = std::strtod(limit.c_str(), nullptr);
      return !now.empty() && (buy ? market < price : market > price) ? now : limit;
    };
    auto atStop = [&](const std::string& stop) { return now.empty() ? stop : now; };
    if (OneRecordOco(o)) {
      if (limitReached(o.price)) due.emplace_back(o.number, atLimit(o.price));
      else if (stopReached(o.trigger)) due.emplace_back(o.number, atStop(o.trigger));
    } else if (o.type[0] == '3') {
      const std::string at = WorkingPrice(o);
      if (stopReached(at)) due.emplace_back(o.number, atStop(at));
    } else if (limitReached(o.price)) {
      due.emplace_back(o.number, atLimit(o.price));
    }
  }
  std::vector<std::string> filled;
  for (const auto& [number, price] : due) {
    for (Order& o : g_bookOrders) {
      // An earlier fill of this step may have cancelled it (its OCO pair).
      if (o.number != number || o.status != "WORKING") continue;
      if (FillAt(o, price)) filled.push_back(number);
    }
  }
  return filled;
}

void Seed(unsigned seed, const std::string& account, int orders, int positions, const std::vector<Quote>& quotes,
          const std::string& positionMarket) {
  if (quotes.empty()) return;
  std::mt19937 random(seed * 2654435761u + 17);
  auto price = [](double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text);
  };
  // The OTC market counts its quantities in currency, 10000 to a unit.
  const long unit = positionMarket == "2" ? 10000 : 1;
  // A book of the OTC market keeps its orders there too, where the broker
  // editions' lists ask for them; other books keep their orders on the
  // plain edition's market "3".
  const std::string orderMarket = positionMarket == "2" ? "2" : "3";
  for (int i = 0; i < orders; ++i) {
    const Quote& q = quotes[random() % quotes.size()];
    Order o;
    o.number = NextOrderNumber();
    o.code = 8061;
    o.account = account, o.market = orderMarket, o.method = "1", o.symbol = q.pair;
    o.side = random() % 2 ? "1" : "2";
    o.openClose = "1";
    o.type = random() % 2 ? "2" : "3";
    o.qty = std::to_string((1 + static_cast<long>(random() % 20)) * unit);
    // A buy limit and a sell stop lie below the rate, the others above it.
    const bool below = (o.side == "1") == (o.type == "2");
    const double away = q.bid * (0.01 + 0.001 * static_cast<double>(random() % 30));
    const std::string at = price(below ? q.bid - away : q.bid + away, q.decimals);
    (o.type == "2" ? o.price : o.trigger) = at;
    if (o.type == "3") o.price = at;
    // Without a date: the seeded book rests until it fills or is
    // cancelled, whenever its session runs.
    o.timeInForce = "3";
    o.status = "WORKING";
    g_bookOrders.push_back(o);
  }
  for (int i = 0; i < positions; ++i) {
    const Quote& q = quotes[random() % quotes.size()];
    const double off = q.bid * 0.002 * (static_cast<double>(random() % 21) - 10.0) / 10.0;
    // Opened before this session: each is listed with the fill that opened it.
    Order opening;
    opening.account = account, opening.market = positionMarket, opening.symbol = q.pair;
    opening.side = random() % 2 ? "1" : "2";
    const long qty = (1 + static_cast<long>(random() % 10)) * unit;
    const std::string at = price(q.bid + off, q.decimals);
    Open(opening, qty, at);
    g_bookPositions.back().swap = static_cast<long>(random() % 2001) - 1000;
  }
}

void Clear() {
  g_bookOrders.clear();
  g_bookPositions.clear();
  g_bookExecutions.clear();
  g_booked.clear();
  g_nextOrderNo = g_nextPositionNo = g_nextExecutionNo = 1;
}

}  // namespace tradepeer_book
