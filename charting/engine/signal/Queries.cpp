// Position and performance queries of formula code; they change nothing.
#include <algorithm>
#include <cmath>

#include "CapiCommon.h"
#include "OHLCData.h"
#include "Q2_SigEnv.h"
#include "TradeProp.h"

namespace QN2 {
namespace {

// Answers formula queries along two paths. The position queries fetch one summary through
// PositionAgo and read a bar, price, date or time from it, giving zero where there is no entry or
// exit. Most trade figures read a running tally that Tally first brings up to date with the closed
// trades. A profit within the price tolerance of zero is neither winning nor losing, and a trade's
// length counts both its entry and exit bars.
bool Winning(const TradeLog& t) { return t.profit > kPriceTolerance; }
bool Losing(const TradeLog& t) { return t.profit < -kPriceTolerance; }
int Length(const TradeLog& t) { return t.exit.bar - t.entry.bar + 1; }

}  // namespace

// A position further back than the run's closed positions, or a negative
// count, reads as an empty position.
Q2_PositionSummary Q2_SigEnv::PositionAgo(int n) const {
  if (n == 0) return position_.Summary();
  if (n < 0 || static_cast<std::size_t>(n) > closed_.size()) return Q2_PositionSummary();
  // The newest closed position is last in the list: with 5 closed, n = 1 reads index 4 and n = 5
  // reads index 0.
  return closed_[closed_.size() - static_cast<std::size_t>(n)].Summary();
}

int Q2_SigEnv::BarsFromEntry(int n) const {
  const Q2_PositionSummary p = PositionAgo(n);
  // Zero also results on the entry bar itself, so it does not prove that there is no position.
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

// Each sum takes the trades' terms in the order of the trades, as a scan
// of the list would, so every figure is the same to the bit.
void Q2_SigEnv::TradeTally::Add(const TradeLog& t) {
  // The losing test alone splits the runs, so a flat trade extends a winning run. Profits of 5, 0
  // and -3, with a tolerance below 3, give one win, two not losing, one loss and a longest winning
  // run of 2.
  const bool losing = Losing(t);
  if (Winning(t)) {
    ++wins;
    grossProfit += t.profit;
    largestWin = std::max(largestWin, t.profit);
    winBars += Length(t);
  }
  if (losing) {
    ++losses;
    grossLoss += t.profit;
    // Losses keep their sign, so the largest one is the lowest profit.
    largestLoss = std::min(largestLoss, t.profit);
    lossBars += Length(t);
  } else {
    ++notLosing;
    notLosingBars += Length(t);
  }
  winRun = losing ? 0 : winRun + 1;
  lossRun = losing ? lossRun + 1 : 0;
  longestWinRun = std::max(longestWinRun, winRun);
  longestLossRun = std::max(longestLossRun, lossRun);
}

const Q2_SigEnv::TradeTally& Q2_SigEnv::Tally() const {
  // Each closed trade is added once, resuming where the last call stopped. The bound is
  // closedTrades_, not the list's size, because BuildTradeLogView appends records of open entries
  // behind the closed ones. ClearTrades must reset the tally and tallied_ together.
  for (; tallied_ < closedTrades_; ++tallied_) tally_.Add(trades_[tallied_]);
  return tally_;
}

double Q2_SigEnv::AvgBarsLosTrade() const {
  const TradeTally& t = Tally();
  return t.losses == 0 ? 0.0 : static_cast<double>(TotalBarsLosTrades()) / t.losses;
}

double Q2_SigEnv::AvgBarsWinTrade() const {
  const TradeTally& t = Tally();
  // The average covers flat trades too, while TotalBarsWinTrades counts winning trades only.
  return t.notLosing == 0 ? 0.0 : t.notLosingBars / t.notLosing;
}

double Q2_SigEnv::GrossLoss() const { return Tally().grossLoss; }
double Q2_SigEnv::GrossProfit() const { return Tally().grossProfit; }
double Q2_SigEnv::LargestLosTrade() const { return Tally().largestLoss; }
double Q2_SigEnv::LargestWinTrade() const { return Tally().largestWin; }
int Q2_SigEnv::MaxConsecLosers() const { return static_cast<int>(Tally().longestLossRun); }
int Q2_SigEnv::MaxConsecWinners() const { return static_cast<int>(Tally().longestWinRun); }

int Q2_SigEnv::GetMaxSharesHeld(int type) const {
  int largest = 0;
  for (const ClosedPosition& p : closed_) {
    // Type 1 skips short positions and type 2 long ones; other values take both. Only closed
    // positions are scanned.
    if (type == 1 && p.Direction() < 0) continue;
    if (type == 2 && p.Direction() > 0) continue;
    largest = std::max(largest, p.MaxContracts());
  }
  return largest;
}

double Q2_SigEnv::MaxIntradayDrawdown() const {
  if (currentBar_ < 0) return 0.0;
  if (currentBar_ == drawdownBar_) return drawdown_;
  // Two bars are remembered: with drawdownBar_ at 20, bar 19 reads the earlier value and bar 18
  // reads zero.
  return currentBar_ == drawdownBar_ - 1 ? drawdownBefore_ : 0.0;
}

double Q2_SigEnv::NetProfit() const { return closedNet_; }

int Q2_SigEnv::NumLosTrades() const { return static_cast<int>(Tally().losses); }
int Q2_SigEnv::NumWinTrades() const { return static_cast<int>(Tally().wins); }
// Bar counts wrap as an int would.
int Q2_SigEnv::TotalBarsLosTrades() const { return static_cast<int>(Tally().lossBars); }
int Q2_SigEnv::TotalBarsWinTrades() const { return static_cast<int>(Tally().winBars); }

double Q2_SigEnv::PercentProfit() const {
  return closedTrades_ == 0 ? 0.0 : static_cast<double>(NumWinTrades()) / TotalTrades() * 100;
}

}  // namespace QN2
