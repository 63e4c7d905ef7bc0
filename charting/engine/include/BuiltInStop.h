#pragma once
// Built-in exits of a strategy: ready-made stops that formula code switches
// on for the open position, bar by bar. A setting that fires yields one
// exit order of type 207 for all contracts, which the fill engine matches
// against prices like any other order.
#include <cstdint>
#include <string>
#include <vector>

#include "Q2_Position.h"

namespace QN2 {

class OHLCData;

enum BuiltInStopKind : int32_t {
  STOP_DOLLAR_TRAILING = 0,
  STOP_PERCENT_TRAILING = 1,
  STOP_PROFIT_TARGET = 2,
  STOP_LOSS = 3,
  STOP_BREAK_EVEN = 4,
  STOP_EXIT_ON_CLOSE = 5,
};

// Side: 0 both, 1 long, 2 short; 3, 4, 5 the same with the amount given as
// a percentage of the entry price. Anything else applies to no position.
struct BuiltInStop {
  int32_t kind = 0;
  int32_t side = 0;
  int32_t active = 1;
  double firstAmount = 0;   // floor of percent trailing and break-even
  double secondAmount = 0;  // amount, or the percentage of percent trailing
  RecordName signalName;
};

class BuiltInStopSet {
 public:
  explicit BuiltInStopSet(const Q2_Position* position) : position_(position) {}

  // A kind of 6 or more is ignored.
  void Add(int32_t kind, int32_t side, const RecordName& signalName, double firstAmount,
           double secondAmount);
  void Clear() { settings_.clear(); }
  const std::vector<BuiltInStop>& Settings() const { return settings_; }

  // 0: amounts are for the whole position (also before the first set);
  // 1: amounts are per contract.
  void SetPerContract(int32_t flag) { perContract_ = flag; }
  int32_t PerContract() const { return perContract_; }

  // Each fills `order` and returns true when the setting fires against the
  // position; otherwise the order is left untouched.
  bool EvalDollarTrailing(const BuiltInStop& stop, Q2_Order& order) const;
  bool EvalPercentTrailing(const BuiltInStop& stop, Q2_Order& order) const;
  bool EvalProfitTarget(const BuiltInStop& stop, Q2_Order& order) const;
  bool EvalStopLoss(const BuiltInStop& stop, Q2_Order& order) const;
  bool EvalBreakEven(const BuiltInStop& stop, Q2_Order& order) const;
  bool EvalExitOnClose(const BuiltInStop& stop, Q2_Order& order, const OHLCData& data, int bar) const;
  void FillStopOrder(Q2_Order& order, const std::string& name, double price, int32_t execKind) const;

 private:
  double Scaled(double amount) const;
  double PercentMoney(const BuiltInStop& stop, double amount) const;
  int32_t ExitKind(bool stopSide) const;

  const Q2_Position* position_;
  int32_t perContract_ = 0;
  std::vector<BuiltInStop> settings_;
  // The names of the orders a fired setting fills, without the process-wide lock.
  mutable RecordNameCache names_;
};

}  // namespace QN2
