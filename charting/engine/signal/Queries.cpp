// Position and performance queries of formula code; they change nothing.
#include <cmath>

#include "CapiCommon.h"
#include "OHLCData.h"
#include "Q2_SigEnv.h"
#include "TradeProp.h"

namespace QN2 {
namespace {

bool Winning(const TradeLog& t) { return t.profit > kPriceTolerance; }
bool Losing(const TradeLog& t) { return t.profit < -kPriceTolerance; }
int Length(const TradeLog& t) { return t.exit.bar - t.entry.bar + 1; }

}  // namespace

// A position further back than the run's closed positions, or a negative
// count, reads as an empty position.
Q2_PositionSummary Q2_SigEnv::PositionAgo(int n) const {
  if (n == 0) return position_.Summary();
  if (n < 0 || static_cast<std::size_t>(n) > closed_.size()) return Q2_PositionSummary();
  return closed_[closed_.size() - static_cast<std::size_t>(n)].Summary();
}

int Q2_SigEnv::BarsFromEntry(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.entryCount == 0 ? 0 : currentBar_ - p.firstEntryBar;
}

int Q2_SigEnv::BarsFromExit(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.hasExit ? currentBar_ - p.lastExitBar : 0;
}

double Q2_SigEnv::EntryPrice(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.entryCount == 0 ? 0.0 : p.firstEntryPrice;
}

double Q2_SigEnv::ExitPrice(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.hasExit ? p.lastExitPrice : 0.0;
}

int Q2_SigEnv::EntryDate(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.entryCount == 0 ? 0 : LocalDateValue(Data0().GetTime(p.firstEntryBar));
}

int Q2_SigEnv::EntryTime(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.entryCount == 0 ? 0 : LocalTimeValue(Data0().GetTime(p.firstEntryBar));
}

int Q2_SigEnv::ExitDate(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.hasExit ? LocalDateValue(Data0().GetTime(p.lastExitBar)) : 0;
}

int Q2_SigEnv::ExitTime(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  return p.hasExit ? LocalTimeValue(Data0().GetTime(p.lastExitBar)) : 0;
}

template <typename Pred>
std::vector<const TradeLog*> Q2_SigEnv::TradesWhere(Pred pred) const {
  std::vector<const TradeLog*> out;
  for (const TradeLog& t : GetTradeRecords()) {
    if (pred(t)) out.push_back(&t);
  }
  return out;
}

double Q2_SigEnv::AvgBarsLosTrade() const {
  auto losers = TradesWhere(Losing);
  return losers.empty() ? 0.0 : static_cast<double>(TotalBarsLosTrades()) / losers.size();
}

double Q2_SigEnv::AvgBarsWinTrade() const {
  auto others = TradesWhere([](const TradeLog& t) { return !Losing(t); });
  double bars = 0;
  for (const TradeLog* t : others) bars += Length(*t);
  return others.empty() ? 0.0 : bars / others.size();
}

double Q2_SigEnv::GrossLoss() const {
  double sum = 0;
  for (const TradeLog* t : TradesWhere(Losing)) sum += t->profit;
  return sum;
}

double Q2_SigEnv::GrossProfit() const {
  double sum = 0;
  for (const TradeLog* t : TradesWhere(Winning)) sum += t->profit;
  return sum;
}

double Q2_SigEnv::LargestLosTrade() const {
  double lowest = 0;
  for (const TradeLog* t : TradesWhere(Losing)) lowest = std::min(lowest, t->profit);
  return lowest;
}

double Q2_SigEnv::LargestWinTrade() const {
  double highest = 0;
  for (const TradeLog* t : TradesWhere(Winning)) highest = std::max(highest, t->profit);
  return highest;
}

int Q2_SigEnv::MaxConsecLosers() const {
  int run = 0, longest = 0;
  for (const TradeLog& t : GetTradeRecords()) {
    run = Losing(t) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

int Q2_SigEnv::MaxConsecWinners() const {
  int run = 0, longest = 0;
  for (const TradeLog& t : GetTradeRecords()) {
    run = Losing(t) ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

int Q2_SigEnv::GetMaxSharesHeld(int type) const {
  int largest = 0;
  for (const ClosedPosition& p : closed_) {
    if (type == 1 && p.Direction() < 0) continue;
    if (type == 2 && p.Direction() > 0) continue;
    largest = std::max(largest, p.MaxContracts());
  }
  return largest;
}

double Q2_SigEnv::MaxIntradayDrawdown() const {
  if (currentBar_ < 0) return 0.0;
  if (currentBar_ == drawdownBar_) return drawdown_;
  return currentBar_ == drawdownBar_ - 1 ? drawdownBefore_ : 0.0;
}

double Q2_SigEnv::NetProfit() const { return closedNet_; }

int Q2_SigEnv::NumLosTrades() const { return static_cast<int>(TradesWhere(Losing).size()); }
int Q2_SigEnv::NumWinTrades() const { return static_cast<int>(TradesWhere(Winning).size()); }

int Q2_SigEnv::TotalBarsLosTrades() const {
  int bars = 0;
  for (const TradeLog* t : TradesWhere(Losing)) bars += Length(*t);
  return bars;
}

int Q2_SigEnv::TotalBarsWinTrades() const {
  int bars = 0;
  for (const TradeLog* t : TradesWhere(Winning)) bars += Length(*t);
  return bars;
}

double Q2_SigEnv::PercentProfit() const {
  return closedTrades_ == 0 ? 0.0 : static_cast<double>(NumWinTrades()) / TotalTrades() * 100;
}

}  // namespace QN2
