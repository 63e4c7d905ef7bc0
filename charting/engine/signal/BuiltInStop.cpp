// Built-in exits: firing conditions and stop prices.
#include <cmath>
#include <ctime>

#include "BuiltInStop.h"
#include "OHLCData.h"
#include "OrderTexts.h"

namespace QN2 {
namespace {

// x reaches y: above it, or equal within the tolerance.
bool Reaches(double x, double y) { return x > y || std::fabs(x - y) <= kPriceTolerance; }

// Sides 3, 4 and 5 select positions as 0, 1 and 2 do, with the amount read as a percentage.
bool IsPercentSide(int32_t side) { return side >= 3 && side <= 5; }

// The day of the month and the month of a time value in the local calendar.
std::pair<int, int> DayAndMonth(long time) {
  std::time_t value = static_cast<std::time_t>(time);
  std::tm t{};
  // No calendar day is 0, so a time that fails to convert differs from each one that converts.
  if (!localtime_r(&value, &t)) return {0, 0};
  return {t.tm_mday, t.tm_mon};
}

}  // namespace

void BuiltInStopSet::Add(int32_t kind, int32_t side, const RecordName& signalName, double firstAmount,
                         double secondAmount) {
  // The side is not checked here: one outside 0 to 5 is stored, but RuleApplies matches it to no
  // position.
  if (kind < 0 || kind > STOP_EXIT_ON_CLOSE) return;
  settings_.push_back(BuiltInStop{kind, side, 1, firstAmount, secondAmount, signalName});
}

// Uses the contracts held at evaluation, so a per-contract amount of 300 becomes 600 once two are
// open.
double BuiltInStopSet::Scaled(double amount) const {
  return perContract_ ? amount * position_->CurrentContracts() : amount;
}

double BuiltInStopSet::PercentMoney(const BuiltInStop& stop, double amount) const {
  if (!IsPercentSide(stop.side)) return amount;
  // Two contracts entered at 100 with a point value of 50 turn 5 percent into 2 * 5 * 50 = 500.
  return position_->CurrentContracts() * (position_->AvgEntryPrice() * amount / 100) * position_->pointValue;
}

// A stop below a long position (or above a short one) is reached falling
// (or rising); a target the other way round.
int32_t BuiltInStopSet::ExitKind(bool stopSide) const {
  bool longPosition = position_->direction > 0;
  return stopSide == longPosition ? Q2_EXEC_OR_LOWER : Q2_EXEC_OR_HIGHER;
}

// The caller adds signalName and barIndex. FillOrders drops an unfilled order of this type instead
// of returning it to pending_, so the rule is evaluated afresh at the next price.
void BuiltInStopSet::FillStopOrder(Q2_Order& order, const std::string& name, double price,
                                   int32_t execKind) const {
  order.name = names_.Get(name);
  order.execKind = execKind;
  order.price = price;
  order.type = Q2_ORDER_BUILTIN;
  order.entryName.clear();
  order.shares = -1;
  order.shareTotal = false;
}

bool BuiltInStopSet::EvalDollarTrailing(const BuiltInStop& stop, Q2_Order& order) const {
  const Q2_Position& p = *position_;
  double a = Scaled(stop.secondAmount);
  double mx = p.maxPositionProfit;
  if (!Reaches(mx - p.positionProfit, a)) return false;
  int n = p.CurrentContracts();
  // Turns the profit left after the giveback into a price: long 2 from 100, point value 50, peak
  // 1000 and amount 400 give 100 + 600 / 2 / 50 = 106. BuiltinExitOrders returns early without
  // contracts, which keeps n from being zero.
  double price = p.AvgEntryPrice() + p.direction * (mx - a) / n / p.pointValue;
  FillStopOrder(order, BuiltInStopText(STOP_DOLLAR_TRAILING), price, ExitKind(true));
  return true;
}

bool BuiltInStopSet::EvalPercentTrailing(const BuiltInStop& stop, Q2_Order& order) const {
  const Q2_Position& p = *position_;
  double f = Scaled(stop.firstAmount);
  double mx = p.maxPositionProfit;
  double r = mx * stop.secondAmount / 100;
  // The peak, not the current profit, must reach the floor, so the stop stays armed while profit
  // falls back. Only the floor is scaled per contract; the giveback is a share of the peak.
  if (!Reaches(mx, f) || !Reaches(mx - p.positionProfit, r)) return false;
  int n = p.CurrentContracts();
  double price = p.AvgEntryPrice() + p.direction * (mx - r) / n / p.pointValue;
  FillStopOrder(order, BuiltInStopText(STOP_PERCENT_TRAILING), price, ExitKind(true));
  return true;
}

bool BuiltInStopSet::EvalProfitTarget(const BuiltInStop& stop, Q2_Order& order) const {
  const Q2_Position& p = *position_;
  double t = PercentMoney(stop, Scaled(stop.secondAmount));
  if (!Reaches(p.positionProfit, t)) return false;
  int n = p.CurrentContracts();
  double price = p.AvgEntryPrice() + p.direction * t / n / p.pointValue;
  FillStopOrder(order, BuiltInStopText(STOP_PROFIT_TARGET), price, ExitKind(false));
  return true;
}

bool BuiltInStopSet::EvalStopLoss(const BuiltInStop& stop, Q2_Order& order) const {
  const Q2_Position& p = *position_;
  double l = PercentMoney(stop, Scaled(stop.secondAmount));
  // A loss is a negative profit, hence the sign change before comparing with the positive limit.
  if (!Reaches(-p.positionProfit, l)) return false;
  int n = p.CurrentContracts();
  double price = p.AvgEntryPrice() - p.direction * l / n / p.pointValue;
  FillStopOrder(order, BuiltInStopText(STOP_LOSS), price, ExitKind(true));
  return true;
}

bool BuiltInStopSet::EvalBreakEven(const BuiltInStop& stop, Q2_Order& order) const {
  const Q2_Position& p = *position_;
  // Only the peak profit is tested; whether price has come back to the entry is decided by
  // Triggered in ProcessOrdersAtPrice.
  if (!Reaches(p.maxPositionProfit, Scaled(stop.firstAmount))) return false;
  FillStopOrder(order, BuiltInStopText(STOP_BREAK_EVEN), p.AvgEntryPrice(), ExitKind(true));
  return true;
}

bool BuiltInStopSet::EvalExitOnClose(const BuiltInStop&, Q2_Order& order, const OHLCData& data, int bar) const {
  bool lastOfDay;
  if (bar + 1 < data.GetALength()) {
    lastOfDay = DayAndMonth(data.GetDate(bar)) != DayAndMonth(data.GetDate(bar + 1));
  } else {
    // With no following bar to compare dates with, the market state decides.
    lastOfDay = data.GetMarketTime() == OutOfSession;
  }
  if (!lastOfDay) return false;
  FillStopOrder(order, "ExitOnClose", data.GetPrice(OHLCData::CLOSE, bar), Q2_EXEC_AT_MARKET);
  return true;
}

}  // namespace QN2
