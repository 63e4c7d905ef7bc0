#pragma once
// tradepeer's book: the orders it took, the positions they opened and what
// settlements, clearings and cancels left of them. The order desk
// (Orders.cpp) changes it; the list queries (Lists.cpp) read it. Every
// access holds Lock().
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tradepeer_book {

struct Order {
  std::string number;
  int code = 0;  // the execution code that booked it
  std::string account, market, method, symbol, side, openClose, type, qty, price, trigger, timeInForce, status;
  std::string expireDate;  // the date a good-till-date order works to, as the request carried it
  std::string parent;      // the first leg's number for the further legs of an IFD or OCO order
  std::string pairedWith;  // the other order of an OCO pair: it is cancelled when this one fills
  std::string ids;         // settlements: the positions named, each followed by ","
  std::string adjust;      // a trailing stop's trail width (the adjustment price), where its record carries one
};

struct Position {
  std::string number;
  std::string account, market, symbol, side;  // side "1" buy, "2" sell
  long qty = 0;
  std::string price;  // the contract price
  long swap = 0;      // accumulated swap in whole yen
  // The trading day (YYYYMMDD) whose 07:00 roll adds the next day swap,
  // and the thousandths of a yen the rolls added beyond `swap`.
  int32_t swapDay = 0;
  long swapRest = 0;
};

// One fill, under an execution number of its own ("E" and eight digits):
// an order that opened a position or a settlement that closed positions,
// at the price and quantity it filled.
struct Execution {
  std::string number;
  std::string account, market, symbol, side;
  bool settles = false;
  long qty = 0;
  std::string price;
  std::string ids;       // settlements: the positions closed, each followed by ","
  std::string at;        // when it filled, as Stamp() gives it
  std::string order;     // the order that filled; empty for a position opened before the session
  std::string position;  // an opening fill: the position it opened
};

std::mutex& Lock();
std::vector<Order>& Orders();
std::vector<Position>& Positions();    // quantity 0: settled, not listed
std::vector<Execution>& Executions();  // every fill, oldest first

// The pair's price a market order of the side fills at now: the ask for a
// buy ("1"), the bid for a sell; empty when the pair has no rate. Set by
// the core once, before any connection is served.
using RateOf = std::function<bool(const std::string& pair, int64_t* bid, int64_t* ask, int* decimals)>;
void SetRates(RateOf rates);
std::string MarketPrice(const std::string& pair, const std::string& side);
// The same as a count of the pair's last decimal; false when it has no rate.
bool StreamedUnits(const std::string& pair, const std::string& side, int64_t* units, int* decimals);

// The peer's clock (Japan time, as a Japanese broker stamps its records,
// unless a test set the clock) as "YYYY/MM/DD HH:MM:SS", and its date as
// YYYYMMDD.
std::string Stamp();
int32_t TodayNumber();

// A new order's, position's or fill's number; the moment it was taken is
// kept.
std::string NextOrderNumber();
std::string NextPositionNumber();
std::string NextExecutionNumber();
// When the order or position of that number was booked, as Stamp()
// gives it; now for a number the book never gave.
std::string BookedAt(const std::string& number);

// True when the account belongs to the login's user id.
bool Owns(const std::string& user, const std::string& account);

// The open position of that number owned by the user; null when none.
Position* OpenPosition(const std::string& user, const std::string& number);

// Why settling `qty` from the positions named in `ids` (20-byte slots)
// cannot be done (in Japanese, UTF-8); empty when it can. Only what the
// resting settlements leave free may be settled. Settles them, oldest
// named first, when `apply`.
std::string Settle(const std::string& user, const std::vector<std::string>& ids, long qty, bool apply);

// The quantity of a position that no resting settlement holds: its open
// quantity less what the working (and waiting) limit and stop settlements
// naming it reserve, each taking from its positions oldest named first;
// the two orders of an OCO settlement reserve once.
long Free(const Position& p);

// The user's open positions of the pair that an order of `side` closes
// (those of the other side), oldest first.
std::vector<std::string> PositionsClosedBy(const std::string& user, const std::string& pair, const std::string& side);
// Opens a position of the order's account, pair, side and quantity at the
// price and journals its fill; answers the position's number.
std::string Open(const Order& o, long qty, const std::string& price);

// Journals the fill of a settlement that closed `ids`.
void Settled(const Order& o, long qty, const std::string& price, const std::string& ids);

// The price an order works at: the trigger of a stop or trailing stop
// (type "3" or "9", whose price travels in the trigger slot) and of an
// order without a price, else its price. The lists that show one price
// per order show this one.
std::string WorkingPrice(const Order& o);

// Fills a working order at its price: opens a position, or settles the
// ones it names (a settlement whose positions are gone by then is
// cancelled). The further legs of an IFD order start working when its
// first leg opens its position, and settle that position; the other order
// of an OCO pair is cancelled. False when no working order has that number.
bool Fill(const std::string& number);
// Fills a working order as a market order, at the rate the pair streams
// now (the ask for a buy, the bid for a sell), as an amendment that makes
// it a market order does; false when no working order has that number.
bool FillAtMarket(const std::string& number);

// True when `b` is the other order of `a`'s OCO pair: the two orders of
// one OCO (the second names the first in `pairedWith`), or the two legs of
// an OCO order of method "3" (the second names the first as its parent).
bool OcoPair(const Order& a, const Order& b);

// Cancels a working or waiting order together with the other order of its
// OCO pair, as one cancel ends an OCO; what a settlement held is free once
// both are gone. Answers the numbers cancelled (none when it was not live).
std::vector<std::string> Cancel(Order& o);

// A good-till-date order: time in force "3" (the order screens' "期限")
// or "8" (GTD) with a full expiry date, "YYYYMMDD".
bool GoodTillDate(const Order& o);
// A day order: time in force "1" (当日).
bool DayOrder(const Order& o);
// A week order: time in force "2" (WEEK).
bool WeekOrder(const Order& o);

// The last trading day of the week of `tradingDay` (YYYYMMDD): its
// Friday. The FX week runs from Monday's 07:00 roll to Saturday's, so a
// Saturday or Sunday belongs to the week that follows.
int32_t WeekEnd(int32_t tradingDay);

// The last trading day (YYYYMMDD) an order works through: a
// good-till-date order's date, a day order's trading day when it was
// booked, a week order's last trading day of that week; 0 for an order
// that does not expire.
int32_t LastTradingDay(const Order& o);

// Expires the working and waiting orders whose last trading day has ended
// by `tradingDay` (the peer's, History.h TradingDay), and the legs that
// wait for them: status "EXPIRED". Answers the numbers expired.
std::vector<std::string> Expire(int32_t tradingDay);

// Adds each open position's day swap for every roll its trading day has
// passed by `tradingDay`: the pair's figure of the day held
// (tradepeer_market2::SwapPoints, per 10,000 currency units; a position of
// market "3" counts 10,000 to a unit), bought or sold, to its swap in whole
// yen, the fraction kept for the rolls after. A clock set back adds nothing.
void Roll(int32_t tradingDay);

// An OCO order carried in one record (methods "11" and "13"): a limit
// order with its stop price in the trigger.
bool OneRecordOco(const Order& o);

// Fills the working limit and stop orders that the rates reached: a buy
// limit at an ask at or below its price, a sell limit at a bid at or above
// it, a buy stop at an ask at or above its trigger, a sell stop at a bid at
// or below it. An OCO order that carries its limit and its stop in one
// record (methods "11" and "13") fills at whichever the rate reaches.
// `rate` gives a pair's bid and ask (false: no rate). Answers the numbers
// filled.
std::vector<std::string> FillAtRates(const std::function<bool(const std::string& pair, double* bid, double* ask)>& rate);

// A quote the seeded book is priced from.
struct Quote {
  std::string pair;
  double bid = 0;
  int decimals = 3;
};

// Puts `orders` working limit and stop orders and `positions` open
// positions of the account into the book (the positions in the market
// `positionMarket`, the orders on "3", or on "2" with an OTC book;
// quantities in currency on the OTC market "2"), drawn from `seed` around the
// quotes: limits and stops far enough from the rates that the walk leaves
// them working, without a date (time in force "3"), so that they never
// expire.
void Seed(unsigned seed, const std::string& account, int orders, int positions, const std::vector<Quote>& quotes,
          const std::string& positionMarket = "3");

// Forgets everything (a new session of the tests).
void Clear();

}  // namespace tradepeer_book
