// Orders, positions and trade records.
#include <algorithm>
#include <cmath>

#include "Q2_Position.h"
#include "TradeProp.h"
#include "QNHot.h"

namespace QN2 {

namespace {

// The library is built position-independent, so a call to one of its own
// exported functions goes through the symbol table and is never inlined:
// the steps of a trade record, made for every trade, live here once and
// the exported functions call them.

// What the fill record of an exit copy takes from the copy, where it
// differs from the order it was made of: its bar and time, its type (the
// exit of the entry's side), its contracts and serial number.
struct CopyFill {
  int32_t bar;
  int32_t barTime;
  int32_t type;
  int32_t shares;
  int32_t serial;
};

CopyFill FillOf(const Q2_Order& o) { return {o.barIndex, o.barTime, o.type, o.shares, o.serial}; }

// The fill record of order `o` as filled with `f`.
QN_HOT void WriteFillAs(const Q2_Order& o, const CopyFill& f, _QN_SYSTEM_SIGNAL& s) {
  s.bar = f.bar;
  s.orderName = o.name;
  s.price = o.price;
  // Order types, execution kinds and fill points are small codes.
  s.orderType = static_cast<int16_t>(f.type);
  s.barTime = f.barTime;
  s.shares = f.shares;
  s.signalName = o.signalName;
  s.execType = static_cast<int16_t>(o.execKind);
  s.fillPosition = static_cast<int16_t>(o.fillPoint);
  s.seqNo = f.serial;
  s.isEntry = f.type == Q2_ORDER_BUYLONG || f.type == Q2_ORDER_SELLSHORT;
}

QN_HOT void WriteFill(const Q2_Order& o, _QN_SYSTEM_SIGNAL& s) { WriteFillAs(o, FillOf(o), s); }

QN_HOT double Profit(const TradeProp& props, double pointValue, double entryPrice, double exitPrice,
                           int32_t shares, int direction, double& grossProfit) {
  grossProfit = direction * (exitPrice - entryPrice) * shares * pointValue;
  double commission = props.commissionUnit == 1 ? props.commission * shares : props.commission;
  double slippage = props.slippageUnit == 1 ? props.slippageAmount * shares : props.slippageAmount;
  return grossProfit - (commission + slippage) * 2;
}

// The trade record of an entry and the exit copy of order `exit` filled
// with `f`.
QN_HOT void WriteTrade(const Q2_Position& position, const Q2_Order& entry, const Q2_Order& exit, const CopyFill& f,
                       TradeLog& t) {
  WriteFill(entry, t.entry);
  t.entry.shares = f.shares;
  WriteFillAs(exit, f, t.exit);
  t.profit = Profit(position.Props(), position.pointValue, t.entry.price, t.exit.price, f.shares,
                    entry.type == Q2_ORDER_BUYLONG ? 1 : -1, t.grossProfit);
}

// The exit of the entry's side.
int32_t ExitTypeOf(const Q2_Order& e) { return e.type == Q2_ORDER_BUYLONG ? Q2_ORDER_EXITLONG : Q2_ORDER_EXITSHORT; }

// An exit copy meeting an entry becomes an exit of the entry's side: a
// built-in exit's, and an entry order's, which reverses the position and so
// closes all of it.
inline void TakeExitSide(const Q2_Order& e, Q2_Order& x) {
  const int32_t exitType = ExitTypeOf(e);
  if (x.type == Q2_ORDER_BUILTIN) x.type = exitType;
  if (x.type == Q2_ORDER_BUYLONG || x.type == Q2_ORDER_SELLSHORT) {
    x.shares = -1;
    x.type = exitType;
  }
}

}  // namespace

_QN_SYSTEM_SIGNAL Q2_Order::ToSignal() const {
  _QN_SYSTEM_SIGNAL s;
  WriteFill(*this, s);
  return s;
}

void Q2_Order::WriteSignal(_QN_SYSTEM_SIGNAL& s) const { WriteFill(*this, s); }

inline int ExitMarks::Get(const RecordName& name) const {
  if (firstMark_ < 0) return 0;
  if (firstName_ == name) return firstMark_;
  for (const auto& [other, mark] : more_) {
    if (other == name) return mark;
  }
  return 0;
}

inline void ExitMarks::Set(const RecordName& name, int mark) {
  if (firstMark_ < 0 || firstName_ == name) {
    firstName_ = name;
    firstMark_ = mark;
    return;
  }
  SetFurther(name, mark);
}

void ExitMarks::SetFurther(const RecordName& name, int mark) {
  for (auto& [other, value] : more_) {
    if (other == name) {
      value = mark;
      return;
    }
  }
  more_.emplace_back(name, mark);
}

Q2_Position::Q2_Position(const TradeProp& props, int32_t& serialCounter, double pointValue)
    : pointValue(pointValue), props_(&props), serialCounter_(&serialCounter) {}

inline void Q2_Position::ExitEntryPart(Q2_Order& e, Q2_Order& x, int32_t q, TradeLog& t) {
  e.openContracts -= q;
  x.serial = (*serialCounter_)++;
  // The exit copy differs from the order only in its contracts.
  CopyFill f = FillOf(x);
  f.shares = q;
  WriteTrade(*this, e, x, f, t);
  hasExit = true;
  lastExitBar = x.barIndex;
  lastExitPrice = x.price;
}

bool Q2_Position::ApplyExit(Q2_Order& x, std::vector<TradeLog>& trades) {
  // A share total of "all" exits every matching entry in full.
  const bool total = x.shareTotal && x.shares >= 0;
  int32_t remaining = x.shares;
  int32_t exited = 0;
  bool result = false;
  for (Q2_Order& e : entries) {
    if (!x.entryName.empty() && e.name != x.entryName) continue;
    if (e.openContracts == 0) continue;
    if (e.exitedBy.Get(x.name) == 1) continue;
    e.exitedBy.Set(x.name, 1);
    TakeExitSide(e, x);
    int32_t q;
    if (!total) {
      q = x.shares < 0 ? e.openContracts : std::min(x.shares, e.openContracts);
    } else {
      if (remaining == 0) {
        e.exitedBy.Set(x.name, 0);
        break;
      }
      q = std::min(remaining, e.openContracts);
      remaining -= q;
    }
    ExitEntryPart(e, x, q, trades.emplace_back());
    exited += q;
    result = true;
  }
  // The order tells what it did: the contracts it took out of the position.
  if (result) x.shares = exited;
  return result;
}

void Q2_Position::ExitOnlyEntry(const Q2_Order& order, int32_t bar, int32_t time, TradeLog& t) {
  // ApplyExit's steps for the one entry, on the order's exit copy as the
  // fill engine makes it: filled on this bar at this time, a reversal that
  // closes all (the exit of the entry's side for all its contracts). The
  // record is written straight from the order, without the copy itself,
  // which nothing keeps; nor is the entry's mark of this exit kept: the
  // entry leaves the position with its last contracts.
  Q2_Order& e = entries.front();
  const int32_t q = e.openContracts;
  e.openContracts = 0;
  WriteTrade(*this, e, order, CopyFill{bar, time, ExitTypeOf(e), q, (*serialCounter_)++}, t);
  hasExit = true;
  lastExitBar = bar;
  lastExitPrice = order.price;
}

void Q2_Position::WriteTradeRecord(const Q2_Order& entry, const Q2_Order& exitCopy, TradeLog& t) const {
  WriteTrade(*this, entry, exitCopy, FillOf(exitCopy), t);
}

double Q2_Position::ComputeProfit(double entryPrice, double exitPrice, int32_t shares, int direction,
                                  double& grossProfit) const {
  return Profit(*props_, pointValue, entryPrice, exitPrice, shares, direction, grossProfit);
}

bool Q2_Position::HasOpenEntryNamed(const Q2_Order& order) const {
  for (const Q2_Order& e : entries) {
    if (e.openContracts != 0 && e.name == order.name) return true;
  }
  return false;
}

std::vector<const Q2_Order*> Q2_Position::OpenEntries() const {
  std::vector<const Q2_Order*> open;
  for (const Q2_Order& e : entries) {
    if (e.openContracts != 0) open.push_back(&e);
  }
  return open;
}

}  // namespace QN2
