#pragma once
// Compact performance summary of one strategy run, read field by field by
// the parameter optimisation: trade counts, net profit, wins and losses,
// their longest runs, the profit factor and the largest adverse excursion,
// plus one record per trade. The adverse excursion of a trade is the worst
// price reached while the position was held, with the entry and exit bars
// cut to the part of their assumed price path in which it was held: a bar
// whose open lies nearer its low goes open, low, high, close; every other
// bar open, high, low, close.
#include <cstdint>
#include <vector>

#include "SystemSignal.h"

namespace QN2 {

class OHLCData;
class TradeProp;

// One trade of the summary.
struct PerformanceTrade {
  int32_t entryType = 0;  // 0 buy long, 2 sell short
  int32_t exitType = 0;   // 1 exit long, 3 exit short, 208 still open at the last bar
  double profit = 0;      // net profit; an open trade's profit at the last close
  double cumProfit = 0;   // running total over this and all earlier trades
  double adverseExcursion = 0;  // zero or negative, in account money
  int32_t shares = 0;
};

// Exit type of a trade still open at the last bar.
constexpr int32_t kOpenTradeExitType = 208;

class SysPerformance {
 public:
  SysPerformance();
  SysPerformance(const SysPerformance& other);
  SysPerformance& operator=(const SysPerformance& other);
  virtual ~SysPerformance();

  // Recomputes every figure from the trade log of one run.
  void MakePerformanceReport(const OHLCData& series, const TradeProp& properties, const std::vector<TradeLog>& log);

  // Lowest (wantLow) or highest price reached from the entry fill to the exit fill.
  double GetMinMax(const OHLCData& series, const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit,
                   bool wantLow);

  // Extremes of the held part of one bar; -1.0 for fill positions that the
  // bar's path does not allow. PlusBar: open nearer the low; MinusBar: the others.
  double GetLowHighSameSignal_PlusBar(double open, double high, double low, double close,
                                      const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit, bool wantLow);
  double GetLowHighSameSignal_MinusBar(double open, double high, double low, double close,
                                       const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit, bool wantLow);
  double GetLowHighDiffSignal_PlusBar_Start(double open, double high, double low, double close,
                                            const _QN_SYSTEM_SIGNAL& entry, bool wantLow);
  double GetLowHighDiffSignal_MinusBar_Start(double open, double high, double low, double close,
                                             const _QN_SYSTEM_SIGNAL& entry, bool wantLow);
  double GetLowHighDiffSignal_PlusBar_End(double open, double high, double low, double close,
                                          const _QN_SYSTEM_SIGNAL& exit, bool wantLow);
  double GetLowHighDiffSignal_MinusBar_End(double open, double high, double low, double close,
                                           const _QN_SYSTEM_SIGNAL& exit, bool wantLow);

  int32_t totalTrades = 0;      // closed trades
  double netProfit = 0;         // sum of the closed trades' profits
  double percentProfit = 0;     // winning share of the closed trades, in percent
  int32_t numWinTrades = 0;     // profit zero or above
  double grossProfit = 0;
  double avgProfit = 0;
  double largestWinTrade = 0;
  int32_t maxConsecWinners = 0;
  int32_t numLosTrades = 0;     // profit below zero
  double grossLoss = 0;         // zero or negative
  double avgLoss = 0;
  double largestLosTrade = 0;
  int32_t maxConsecLosers = 0;
  double maxAdverseExcursion = 0;  // most negative excursion of a closed trade, 0 when none went against it
  double bigPointValue = 1.0;
  double profitFactor = 0;      // grossProfit / |grossLoss|, 0 without losses
  std::vector<PerformanceTrade> trades;

 private:
  void initialize(const TradeProp& properties);
  double GetLowest(const OHLCData& series, int from, int to);
  double GetHighest(const OHLCData& series, int from, int to);
};

}  // namespace QN2
