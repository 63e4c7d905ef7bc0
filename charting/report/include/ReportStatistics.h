#pragma once
// The figures of the summary, analysis and win/loss pages, computed once
// per page object from the report model's trade list and its long and short
// side lists: profits and losses, counts, largest trades, averages,
// consecutive runs, bars held, draw-downs, holding times, spreads, ratios
// and the run-length tables of winning and losing runs.
#include <cstdint>
#include <vector>

class CReportInput;
class CReportModel;
class CTradeRecord;

// Position of a side's figures in CReportStatistics::m_stats.
enum StatsSide { StatsAll = 0, StatsShort = 1, StatsLong = 2 };

struct CTradeStats {
  double m_dGrossProfit = 0;
  int m_nWinCount = 0;
  double m_dLargestWin = 0;
  int m_nMaxConsecutiveWins = 0;
  int m_nWinBars = 0;
  int m_nWinBarsTrades = 0;  // trades summed in m_nWinBars: those whose bars were found
  double m_dMaxEquityDrawdown = 0;
  double m_dOpenProfit = 0;
  double m_dGrossLoss = 0;
  int m_nLossCount = 0;
  double m_dLargestLoss = 0;
  int m_nMaxConsecutiveLosses = 0;
  int m_nLossBars = 0;
  int m_nLossBarsTrades = 0;  // trades summed in m_nLossBars
  int m_nTradeCount = 0;
  double m_dAverageWin = 0;
  double m_dAverageLoss = 0;
  int m_nMaxAdverseTrade = -1;
  char m_szMaxAdverseDate[9] = {};
  char m_szMaxAdverseTime[7] = {};
  double m_dMaxAdverseExcursion = 0;
  int m_nMaxSharesHeld = 0;
};

// One run of consecutive winning or losing closed trades, or one slot of a
// run-length table.
struct CTradeRun {
  int m_nDirection = 0;  // 1 winning, -1 losing, 0 no run yet
  int m_nLength = 0;
  int m_nRunCount = 0;
  double m_dTotal = 0;
  double m_dEndingProfit = 0;
  int m_nCompletedCount = 0;

  void Reset() { *this = CTradeRun(); }
  void Start(const CTradeRecord& trade);
  void AddTrade(const CTradeRecord& trade);
};

// +1 when the trade's profit is 0 or more within the tolerance, else -1.
int GetTradeDirection(const CTradeRecord& trade);

class CReportStatistics {
 public:
  CReportStatistics(const CReportInput* input, const CReportModel* model) : m_pInput(input), m_pModel(model) {}
  // Fills every figure on the first call; later calls change nothing.
  // Always 1.
  int Compute();
  void AddRun(const CTradeRun& run, bool isLast);

  CTradeStats m_stats[3];
  double m_dTotalHoldMinutes = 0;
  double m_dOpenHoldMinutes = 0;
  double m_dTestMinutes = 0;
  double m_dAverageProfit = 0;
  double m_dProfitStdDev = 0;
  double m_dWinStdDev = 0;
  double m_dLossStdDev = 0;
  int m_nMaxRunUpTrade = -1;
  char m_szMaxRunUpDate[9] = {};
  char m_szMaxRunUpTime[7] = {};
  double m_dRunUpSum = 0;
  double m_dRunUpStdDev = 0;
  double m_dDrawDownSum = 0;
  double m_dDrawDownStdDev = 0;
  double m_dTotalEfficiencySum = 0;
  double m_dTotalEfficiencyStdDev = 0;
  double m_dEntryEfficiencySum = 0;
  double m_dEntryEfficiencyStdDev = 0;
  double m_dExitEfficiencySum = 0;
  double m_dExitEfficiencyStdDev = 0;
  std::vector<CTradeRun> m_winRuns;
  std::vector<CTradeRun> m_lossRuns;
  double m_dLargestWinRun = 0;
  double m_dLargestLossRun = 0;
  double m_dTestBars = 0;
  double m_dSharpeRatio = 0;
  bool m_bSharpeRatioValid = false;
  double m_dReturnToDrawdownRatio = 0;
  bool m_bReturnToDrawdownRatioValid = false;
  double m_dEquityRegressionRatio = 0;
  bool m_bEquityRegressionRatioValid = false;
  int m_bComputed = 0;

 private:
  const CReportInput* m_pInput;
  const CReportModel* m_pModel;
};
