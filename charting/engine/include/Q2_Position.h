#pragma once
// Orders and positions of a strategy run.
//
// A Q2_Order is placed by formula code for one bar; when it fills, a copy
// becomes an entry of the Q2_Position or, matched against the entries, one
// exit copy per entry it exits (of which the position keeps the last one's
// bar and price). Every fill takes the next number of the
// run's serial counter. A trade record (TradeLog) pairs an entry with one
// exit copy and carries the profit of that pair.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "DoublePair.h"
#include "StoreAlone.h"
#include "SystemSignal.h"
#include "QNHot.h"

namespace QN2 {

class TradeProp;

// Order types (Q2_OrderType).
enum : int32_t {
  Q2_ORDER_BUYLONG = 0,
  Q2_ORDER_EXITLONG = 1,
  Q2_ORDER_SELLSHORT = 2,
  Q2_ORDER_EXITSHORT = 3,
  Q2_ORDER_BUILTIN = 207,  // made by a built-in exit setting
  Q2_ORDER_NONE = 208,
};

// Execution kinds (Q2_ExecKind).
enum : int32_t {
  Q2_EXEC_ON_CLOSE = 0,
  Q2_EXEC_AT_MARKET = 1,
  Q2_EXEC_OR_HIGHER = 2,
  Q2_EXEC_OR_LOWER = 3,
  Q2_EXEC_NONE = 4,
};

// Fill points (Q2_FillPoint): 0 open, 1-3 legs of a high-first bar, 4-6 of
// a low-first bar, 7 close, 8 a live price.
enum : int32_t { Q2_FILL_OPEN = 0, Q2_FILL_CLOSE = 7, Q2_FILL_LIVE = 8 };

// Prices and money amounts closer than this are equal.
constexpr double kPriceTolerance = 1.4901161193847656e-08;

// Both lanes set when the low of a bar comes first on its path: unless
// the low is nearer to the open by more than the tolerance, the high does.
inline LaneMask LowFirst(double open, double high, double low) {
  const double toLow = open - low, toHigh = high - open;
  // Lane 0: the low nearer; lane 1: by more than the tolerance.
  const LaneMask tests = DoublePair{toLow, kPriceTolerance} < DoublePair{toHigh, std::fabs(toLow - toHigh)};
  return tests & __builtin_shuffle(tests, LaneMask{1, 0});
}

// The exit orders that have met an entry, by name, with their marks (1:
// this exit has exited the entry; 0: it was released again). An entry
// meets one exit in most runs, so the first name lives in the record and
// only further names need room of their own.
class ExitMarks {
 public:
  // The mark of the name; absent counts as 0.
  // Asked and set once for every entry an exit meets; defined where the
  // exits are applied.
  inline int Get(const RecordName& name) const;
  inline void Set(const RecordName& name, int mark);
  bool empty() const { return firstMark_ < 0; }

 private:
  RecordName firstName_;
  int firstMark_ = -1;  // -1: no name yet
  std::vector<std::pair<RecordName, int>> more_;

  // Set for a name past the first.
  void SetFurther(const RecordName& name, int mark);
};

// Its names are RecordNames, given when the order is placed: an order is
// copied and moved several times on its way to a fill, and each copy of a
// name is a pointer copy; the trade records take the same names.
//
// Its default constructor is user-provided for the reason the records'
// are (SystemSignal.h): an order placed in the pending list takes only its
// members' defaults.
struct Q2_Order {
  Q2_Order() {}
  int32_t barIndex = -1;
  int32_t barTime = -1;
  RecordName name;
  RecordName entryName;  // for an exit: the entry it is meant for; "" every entry
  int32_t type = Q2_ORDER_NONE;
  int32_t execKind = Q2_EXEC_NONE;
  int32_t fillPoint = Q2_FILL_LIVE;
  double price = -1.0;
  int32_t shares = -1;  // -1: all contracts (exit), default size (entry)
  int32_t openContracts = -1;
  bool shareTotal = false;
  ExitMarks exitedBy;  // names of the exits that met this entry
  RecordName signalName;
  int32_t serial = 0;
  bool reversal = false;

  void Reset() { *this = Q2_Order(); }
  _QN_SYSTEM_SIGNAL ToSignal() const;
  // The same into a record that may hold an earlier signal.
  void WriteSignal(_QN_SYSTEM_SIGNAL& s) const;
};

// What the position queries of formula code read of a position: a closed
// position is kept as this record alone, without its orders.
struct Q2_PositionSummary {
  int32_t direction = 0;
  int32_t maxContracts = 0;
  int32_t entryCount = 0;
  int32_t firstEntryBar = -1;  // of the first entry; meaningful when entryCount > 0
  double firstEntryPrice = 0;
  bool hasExit = false;
  int32_t lastExitBar = -1;  // of the last exit; meaningful when hasExit
  double lastExitPrice = 0;
  double maxPositionProfit = 0;
  double maxPositionLoss = 0;
  double positionProfit = 0;
};

// A closed position as a run keeps it, one per position it closed: the
// summary in 56 bytes instead of 64, made back the same to the bit. The
// direction (-1, 0, 1) and the exit mark share one word with the entry
// count, which stays far below 2^29 (every entry is an order held in memory).
class ClosedPosition {
 public:
  explicit ClosedPosition(const Q2_PositionSummary& s)
      : maxContracts_(s.maxContracts),
        firstEntryBar_(s.firstEntryBar),
        lastExitBar_(s.lastExitBar),
        code_(static_cast<uint32_t>(s.entryCount) << 3 | (s.hasExit ? 4u : 0u) |
              static_cast<uint32_t>(s.direction + 1)),
        firstEntryPrice_(s.firstEntryPrice),
        lastExitPrice_(s.lastExitPrice),
        maxPositionProfit_(s.maxPositionProfit),
        maxPositionLoss_(s.maxPositionLoss),
        positionProfit_(s.positionProfit) {}
  Q2_PositionSummary Summary() const {
    Q2_PositionSummary s;
    s.direction = Direction();
    s.maxContracts = maxContracts_;
    s.entryCount = static_cast<int32_t>(code_ >> 3);
    s.firstEntryBar = firstEntryBar_;
    s.firstEntryPrice = firstEntryPrice_;
    s.hasExit = (code_ & 4u) != 0;
    s.lastExitBar = lastExitBar_;
    s.lastExitPrice = lastExitPrice_;
    s.maxPositionProfit = maxPositionProfit_;
    s.maxPositionLoss = maxPositionLoss_;
    s.positionProfit = positionProfit_;
    return s;
  }
  int32_t Direction() const { return static_cast<int32_t>(code_ & 3u) - 1; }
  int32_t MaxContracts() const { return maxContracts_; }

 private:
  int32_t maxContracts_;
  int32_t firstEntryBar_;
  int32_t lastExitBar_;
  uint32_t code_;  // entry count << 3 | exit mark << 2 | direction + 1
  double firstEntryPrice_;
  double lastExitPrice_;
  double maxPositionProfit_;
  double maxPositionLoss_;
  double positionProfit_;
};
static_assert(sizeof(ClosedPosition) == 56, "compact closed position");

class Q2_Position {
 public:
  // The trade properties and the serial counter belong to the environment.
  Q2_Position(const TradeProp& props, int32_t& serialCounter, double pointValue = 1.0);

  // These run at every point of every bar of a back-test: inline.
  inline double MarkToMarket(double price);
  // The open profit at the price, without marking the position.
  inline double OpenProfitAt(double price) const;
  // MarkToMarket at the four points of bar `bar`'s path in turn, with one
  // pass over the entries. The points and their open profits go in pairs:
  // the first and third in `first` and `a`, the second and fourth in
  // `second` and `b`. The bar only tells how young the position is, which
  // chooses how its extremes are found (both ways find the same).
  [[gnu::always_inline]] inline void MarkToMarketPath(int32_t bar, DoublePair first, DoublePair second,
                                                      DoublePair& a, DoublePair& b);
  // What MarkToMarketPath reads of a position of one entry or none, taken
  // once for as many bars as the position stays as it is.
  struct PathTerms {
    bool open = false;  // an entry that holds contracts
    // Each in both lanes.
    DoublePair price = {0, 0}, contracts = {0, 0}, point = {0, 0}, side = {0, 0};
    // The bars before this one are the position's first (kYoungBars).
    int32_t youngUntil = 0;
  };
  inline PathTerms OneEntryTerms() const;
  // The same written over every field of `t` in place: a record built
  // apart and copied in would be zeroed by a block store first and copied
  // by wide loads of its fields just stored one by one, which wait until
  // those stores reach the cache. Hidden, as EnterWholeBar (DetailedEquity.h):
  // the engine calls its own copy once in every trade.
  [[gnu::visibility("hidden")]] inline void WriteOneEntryTerms(PathTerms& t) const;
  // The open profits MarkToMarketPath below takes at the points, without
  // marking the position.
  [[gnu::always_inline]] static inline void PathProfits(const PathTerms& terms, DoublePair first,
                                                        DoublePair second, DoublePair& a, DoublePair& b);
  // The open profits of one entry that holds contracts at two prices, from
  // its terms in both lanes.
  [[gnu::always_inline]] static inline DoublePair EntryProfits(DoublePair price, DoublePair contracts,
                                                               DoublePair point, DoublePair side, DoublePair at);
  // PathProfits of one entry that holds contracts, from its terms in both lanes.
  [[gnu::always_inline]] static inline void EntryPathProfits(DoublePair price, DoublePair contracts, DoublePair point,
                                                             DoublePair side, DoublePair first, DoublePair second,
                                                             DoublePair& a, DoublePair& b);
  // MarkToMarketPath of such a position, through its terms.
  [[gnu::always_inline]] inline void MarkToMarketPath(const PathTerms& terms, int32_t bar, DoublePair first,
                                                      DoublePair second, DoublePair& a, DoublePair& b);
  // Runs for every entry filled: inline.
  inline void AddEntry(const Q2_Order& order);
  // Exits the matching entries, appends one trade record per entry exited
  // and leaves in `exit` the contracts it exited in all.
  bool ApplyExit(Q2_Order& exit, std::vector<TradeLog>& trades);
  // ApplyExit of an entry order that reverses a position of one entry
  // holding contracts, with no entry name, no share total and no exit
  // met yet (mostly a reversal at the open): the order's exit copy, filled
  // on that bar at that time with the next serial number, exits the whole
  // entry; the trade record goes into `record`. The order itself is left
  // as it is, for its entry.
  QN_HOT void ExitOnlyEntry(const Q2_Order& order, int32_t bar, int32_t time, TradeLog& record);
  // Whether ExitOnlyEntry serves the order on this position.
  inline bool ExitsOnlyEntry(const Q2_Order& order) const;
  // The trade record of an entry and one exit copy, written over every
  // field of `record`.
  void WriteTradeRecord(const Q2_Order& entry, const Q2_Order& exitCopy, TradeLog& record) const;
  double ComputeProfit(double entryPrice, double exitPrice, int32_t shares, int direction,
                       double& grossProfit) const;
  inline int32_t CurrentContracts() const;
  inline double AvgEntryPrice() const;
  bool HasOpenEntryNamed(const Q2_Order& order) const;
  // Entries that still hold contracts.
  std::vector<const Q2_Order*> OpenEntries() const;
  // Both run once for every position a run closes: inline.
  inline Q2_PositionSummary Summary() const;
  // Flat again with the point value, no orders; the lists keep their room,
  // so the next position of the run allocates nothing.
  inline void Clear(double newPointValue);

  const TradeProp& Props() const { return *props_; }

  int32_t direction = 0;  // 1 long, -1 short, 0 flat
  double maxPositionProfit = 0;
  double maxPositionLoss = 0;
  double positionProfit = 0;
  int32_t maxContracts = 0;
  std::vector<Q2_Order> entries;
  // Whether an exit has met the position, and the last exit copy's bar and
  // price.
  bool hasExit = false;
  int32_t lastExitBar = -1;
  double lastExitPrice = 0;
  double pointValue = 1.0;

 private:
  // The path's open profits taken in turn, in the pairs of MarkToMarketPath:
  // the last one's as the position's, the extremes of them all. `young`
  // on the first bars of the position.
  [[gnu::always_inline]] inline void TakePathProfits(DoublePair a, DoublePair b, bool young);
  // The extremes moved by the four points in turn, without a jump.
  [[gnu::always_inline]] inline void SelectPathExtremes(DoublePair a, DoublePair b);
  // The first bars of a position: its points pass its extremes often, and
  // at random.
  static constexpr int32_t kYoungBars = 16;
  // One entry's part of an exit: `q` of the entry's contracts leave it
  // with the exit copy `x`, which takes the next serial number, and the
  // trade record of the two goes into `record`.
  inline void ExitEntryPart(Q2_Order& entry, Q2_Order& x, int32_t q, TradeLog& record);

  const TradeProp* props_;
  int32_t* serialCounter_;
};

inline double Q2_Position::OpenProfitAt(double price) const {
  double sum = 0;
  bool open = false;
  for (const Q2_Order& e : entries) {
    if (e.openContracts == 0) continue;
    open = true;
    sum += (price - e.price) * e.openContracts * pointValue;
  }
  return open ? sum * direction : 0;
}

inline double Q2_Position::MarkToMarket(double price) {
  double profit = OpenProfitAt(price);
  if (profit - maxPositionProfit > kPriceTolerance) {
    maxPositionProfit = profit;
  } else if (maxPositionLoss - profit > kPriceTolerance) {
    maxPositionLoss = profit;
  }
  positionProfit = profit;
  return profit;
}

inline Q2_Position::PathTerms Q2_Position::OneEntryTerms() const {
  PathTerms t;
  WriteOneEntryTerms(t);
  return t;
}

inline void Q2_Position::WriteOneEntryTerms(PathTerms& t) const {
  if (entries.size() != 1 || entries.front().openContracts == 0) {
    t.open = false;
    t.price = t.contracts = t.point = t.side = DoublePair{0, 0};
    t.youngUntil = 0;
    return;
  }
  const Q2_Order& e = entries.front();
  const double contracts = e.openContracts, side = direction;
  t.open = true;
  t.price = DoublePair{e.price, e.price};
  t.contracts = DoublePair{contracts, contracts};
  t.point = DoublePair{pointValue, pointValue};
  t.side = DoublePair{side, side};
  t.youngUntil = e.barIndex + kYoungBars;
}

inline void Q2_Position::EntryPathProfits(DoublePair price, DoublePair contracts, DoublePair point, DoublePair side,
                                          DoublePair first, DoublePair second, DoublePair& a, DoublePair& b) {
  a = EntryProfits(price, contracts, point, side, first);
  b = EntryProfits(price, contracts, point, side, second);
}

inline DoublePair Q2_Position::EntryProfits(DoublePair price, DoublePair contracts, DoublePair point, DoublePair side,
                                            DoublePair at) {
  // The operations of the one entry's term and the side in MarkToMarketPath
  // below, on the sums it starts from.
  DoublePair sums = {0, 0};
  sums += (at - price) * contracts * point;
  return sums * side;
}

inline void Q2_Position::PathProfits(const PathTerms& t, DoublePair first, DoublePair second, DoublePair& a,
                                     DoublePair& b) {
  a = b = DoublePair{0, 0};
  if (t.open) EntryPathProfits(t.price, t.contracts, t.point, t.side, first, second, a, b);
}

inline void Q2_Position::MarkToMarketPath(const PathTerms& t, int32_t bar, DoublePair first, DoublePair second,
                                          DoublePair& a, DoublePair& b) {
  PathProfits(t, first, second, a, b);
  TakePathProfits(a, b, bar < t.youngUntil);
}

inline void Q2_Position::MarkToMarketPath(int32_t bar, DoublePair first, DoublePair second, DoublePair& a,
                                          DoublePair& b) {
  // Each price's sum takes the entries' terms in the same order as
  // OpenProfitAt, so every profit is the same to the bit. The points go in
  // pairs, the first and third and the second and fourth, two lanes of one
  // register each: every lane does the very operations of one point.
  // Mostly a position of one entry: valued as through its terms
  // (OneEntryTerms), read straight from the entry (a record of them built
  // first would be zeroed and written on every bar that fills).
  if (entries.size() <= 1) {
    a = b = DoublePair{0, 0};
    if (entries.empty() || entries.front().openContracts == 0) {
      TakePathProfits(a, b, bar < 0);  // young before the terms' first bar, 0
      return;
    }
    const Q2_Order& e = entries.front();
    const double price = e.price, contracts = e.openContracts, side = direction;
    EntryPathProfits(DoublePair{price, price}, DoublePair{contracts, contracts}, DoublePair{pointValue, pointValue},
                     DoublePair{side, side}, first, second, a, b);
    TakePathProfits(a, b, bar < e.barIndex + kYoungBars);
    return;
  }
  DoublePair sumsFirst = {0, 0}, sumsSecond = {0, 0};
  bool open = false;
  for (const Q2_Order& e : entries) {
    if (e.openContracts == 0) continue;
    open = true;
    const double price = e.price, contracts = e.openContracts, point = pointValue;
    sumsFirst += (first - price) * contracts * point;
    sumsSecond += (second - price) * contracts * point;
  }
  a = b = DoublePair{0, 0};
  if (open) {
    const double side = direction;
    a = sumsFirst * side;
    b = sumsSecond * side;
  }
  TakePathProfits(a, b, bar < entries.front().barIndex + kYoungBars);
}

inline void Q2_Position::TakePathProfits(DoublePair a, DoublePair b, bool young) {
  positionProfit = b[1];
  // On the first bars of a position its points often pass its extremes,
  // and at random: whether they do is not asked (a jump the processor
  // would guess wrong), the extremes are moved by selection. Later mostly
  // no point passes an extreme by more than the tolerance, and that is
  // asked first: on a long position the selection in turn of every bar
  // would be a chain of steps from bar to bar. The highest and lowest of
  // the four tell so at once (a subtraction keeps the order of what it
  // subtracts from); a missing value sends them the long way. Lane by lane,
  // std::max(v0, v1) and std::max(v2, v3) (as std::max takes it), each
  // against the extreme; the same for the lowest.
  if (!young) {
    const double highest = maxPositionProfit, lowest = maxPositionLoss;
    const DoublePair higher = a < b ? b : a, lower = b < a ? b : a;
    const DoublePair highests = {highest, highest}, lowests = {lowest, lowest};
    const DoublePair tolerance = {kPriceTolerance, kPriceTolerance};
    const auto within = (higher - highests <= tolerance) & (lowests - lower <= tolerance);
    if (within[0] && within[1]) return;
  }
  SelectPathExtremes(a, b);
}

inline void Q2_Position::SelectPathExtremes(DoublePair a, DoublePair b) {
  // Each point in turn raises the highest or else lowers the lowest, as
  // MarkToMarket takes it. The highest never falls below 0 and the lowest
  // never rises above it (both start at 0 and only move apart), so a point
  // that raises the highest cannot also lower the lowest: the two tests
  // need no order, and go in the two lanes of one pair, the lowest and the
  // points negated in the second (L - v is -v - -L to the bit). The points
  // stay in registers (see StoreAlone.h).
  const DoublePair tolerance = {kPriceTolerance, kPriceTolerance};
  const DoublePair negA = -a, negB = -b;
  const DoublePair p0 = __builtin_shuffle(a, negA, LaneMask{0, 2}), p1 = __builtin_shuffle(b, negB, LaneMask{0, 2});
  const DoublePair p2 = __builtin_shuffle(a, negA, LaneMask{1, 3}), p3 = __builtin_shuffle(b, negB, LaneMask{1, 3});
  //
  // Taken in turn, the extremes would wait on four tests one after the
  // other, and each bar on the one before. The first two go side by side
  // instead: where the first point passes the extremes the bar began with,
  // the second is tested against the first alone (worked out beforehand,
  // `fromFirst`); else the second against those extremes. These are the
  // very tests the turn makes, so the values are the same to the bit. The
  // other two are taken in turn after them: more tests side by side cost
  // more steps than they save in waiting.
  const auto take = [tolerance](DoublePair extremes, DoublePair point) {
    return Select(point - extremes > tolerance, point, extremes);
  };
  const DoublePair fromFirst = take(p0, p1);
  const DoublePair start = {maxPositionProfit, -maxPositionLoss};
  DoublePair extremes = Select(p1 - start > tolerance, p1, start);
  extremes = Select(p0 - start > tolerance, fromFirst, extremes);
  extremes = take(take(extremes, p2), p3);
  StoreAlone(maxPositionProfit, extremes[0]);
  StoreAlone(maxPositionLoss, -extremes[1]);
}

inline bool Q2_Position::ExitsOnlyEntry(const Q2_Order& order) const {
  if (entries.size() != 1 || order.shareTotal || !order.entryName.empty()) return false;
  const Q2_Order& e = entries.front();
  return e.openContracts != 0 && e.exitedBy.empty() &&
         (order.type == Q2_ORDER_BUYLONG ? direction < 0 : order.type == Q2_ORDER_SELLSHORT && direction > 0);
}

inline int32_t Q2_Position::CurrentContracts() const {
  // Mostly a position of one entry, or none.
  if (entries.size() == 1) return entries.front().openContracts;
  int32_t n = 0;
  for (const Q2_Order& e : entries) n += e.openContracts;
  return n;
}

inline double Q2_Position::AvgEntryPrice() const {
  if (entries.empty()) return 0;
  if (entries.size() == 1) return entries.front().price;
  double sum = 0;
  int32_t contracts = 0;
  for (const Q2_Order& e : entries) {
    sum += e.openContracts * e.price;
    contracts += e.openContracts;
  }
  return contracts == 0 ? 0 : sum / contracts;
}

inline void Q2_Position::AddEntry(const Q2_Order& order) {
  direction = order.type == Q2_ORDER_BUYLONG ? 1 : -1;
  entries.push_back(order);
  Q2_Order& e = entries.back();
  e.openContracts = e.shares;
  e.serial = (*serialCounter_)++;
  maxContracts = std::max(maxContracts, CurrentContracts());
}

inline Q2_PositionSummary Q2_Position::Summary() const {
  Q2_PositionSummary s;
  s.direction = direction;
  s.maxContracts = maxContracts;
  s.entryCount = static_cast<int32_t>(entries.size());
  if (!entries.empty()) {
    s.firstEntryBar = entries.front().barIndex;
    s.firstEntryPrice = entries.front().price;
  }
  s.hasExit = hasExit;
  s.lastExitBar = lastExitBar;
  s.lastExitPrice = lastExitPrice;
  s.maxPositionProfit = maxPositionProfit;
  s.maxPositionLoss = maxPositionLoss;
  s.positionProfit = positionProfit;
  return s;
}

inline void Q2_Position::Clear(double newPointValue) {
  direction = 0;
  maxPositionProfit = maxPositionLoss = positionProfit = 0;
  maxContracts = 0;
  entries.clear();
  hasExit = false;
  lastExitBar = -1;
  lastExitPrice = 0;
  pointValue = newPointValue;
}

// The symbol's point value when it is positive, else 1.0.
inline double UsablePointValue(double symbolPointValue) {
  if (std::fabs(symbolPointValue) <= kPriceTolerance || symbolPointValue < 0) return 1.0;
  return symbolPointValue;
}

}  // namespace QN2
