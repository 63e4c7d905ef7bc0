#include "ReportStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportModel.h"
#include "ReportRecordPool.h"

namespace {

// Bars held of a trade whose entry or exit bar was not found (-1) stay out
// of the bar sums.
void AddBars(int& sum, int& trades, int barsHeld) {
  if (barsHeld < 0) return;
  sum += barsHeld;
  ++trades;
}

// What the spread pass reads of a closed trade, kept together while the
// first pass reads the trade: the second pass then reads a compact list
// instead of every record again.
struct SpreadRow {
  double profit, totalEfficiency, entryEfficiency, exitEfficiency, runUp, drawDown, holdMinutes;
};

// The rows' room, kept for the next statistics of the thread (a fresh
// block this large would be new pages from the kernel each time).
std::vector<SpreadRow>& SpreadRows() {
  static thread_local std::vector<SpreadRow> rows;
  return rows;
}

double Spread(double sumOfSquares, int count) {
  return count == 1 ? 0 : count > 1 ? std::sqrt(sumOfSquares / (count - 1)) : 0;
}

// One trade of a side's list into the side's figures.
void AddSideTrade(CTradeStats& s, const CTradeSideStats& e, const CPositionLedger* ledger) {
  const CTradeRecord& t = *e.trade;
  if (DblLess(t.drawDown, s.m_dMaxAdverseExcursion) && t.closed) {
    s.m_nMaxAdverseTrade = e.position;
    CopyText(s.m_szMaxAdverseDate, sizeof s.m_szMaxAdverseDate, t.drawDownDate);
    CopyText(s.m_szMaxAdverseTime, sizeof s.m_szMaxAdverseTime, t.drawDownTime);
    s.m_dMaxAdverseExcursion = t.drawDown;
  }
  if (!t.closed) {
    if (ledger) {
      const double sign = t.side == 2 ? -1 : 1;
      s.m_dOpenProfit += sign * (ledger->lastClose - t.entryPrice) * t.quantity * ledger->pointValue;
    }
    return;
  }
  const double p = t.netProfit;
  if (DblIsPositive(p)) s.m_dGrossProfit += p;
  if (DblGreaterEqual(p, 0)) s.m_nWinCount += 1;
  if (DblIsPositive(p)) s.m_dLargestWin = std::max(s.m_dLargestWin, p);
  s.m_nMaxConsecutiveWins = std::max(s.m_nMaxConsecutiveWins, e.consecutiveWins);
  if (DblGreaterEqual(p, 0)) AddBars(s.m_nWinBars, s.m_nWinBarsTrades, t.barsHeld);
  if (DblIsNegative(p)) {
    s.m_dGrossLoss += p;
    s.m_nLossCount += 1;
    s.m_dLargestLoss = std::min(s.m_dLargestLoss, p);
  }
  s.m_nMaxConsecutiveLosses = std::max(s.m_nMaxConsecutiveLosses, e.consecutiveLosses);
  if (DblIsNegative(p)) AddBars(s.m_nLossBars, s.m_nLossBarsTrades, t.barsHeld);
}

}  // namespace

int GetTradeDirection(const CTradeRecord& trade) { return DblGreaterEqual(trade.netProfit, 0) ? 1 : -1; }

void CTradeRun::Start(const CTradeRecord& trade) {
  m_nDirection = GetTradeDirection(trade);
  if (DblIsZero(trade.netProfit)) {
    m_nLength = 0;
    m_dTotal = 0;
  } else {
    m_nLength = 1;
    m_dTotal = trade.netProfit;
  }
  m_nRunCount = 1;
  m_dEndingProfit = 0;
  m_nCompletedCount = 1;
}

void CTradeRun::AddTrade(const CTradeRecord& trade) {
  // Exact: only a profit of exactly 0.0 leaves the run unchanged.
  if (trade.netProfit == 0.0) return;
  ++m_nLength;
  m_dTotal += trade.netProfit;
}

void CReportStatistics::AddRun(const CTradeRun& run, bool isLast) {
  std::vector<CTradeRun>* table = nullptr;
  if (run.m_nDirection == 1) {
    table = &m_winRuns;
    if (!(run.m_dTotal < m_dLargestWinRun)) m_dLargestWinRun = run.m_dTotal;
  } else if (run.m_nDirection == -1) {
    table = &m_lossRuns;
    if (!(run.m_dTotal > m_dLargestLossRun)) m_dLargestLossRun = run.m_dTotal;
  } else {
    return;
  }
  const int length = std::max(0, run.m_nLength);
  if (static_cast<int>(table->size()) <= length) {
    table->resize(static_cast<std::size_t>(length) + 1);
    CTradeRun& slot = (*table)[static_cast<std::size_t>(length)];
    slot = run;
    slot.m_nLength = length;
    slot.m_nRunCount = 1;
    slot.m_nCompletedCount = 1;
    return;
  }
  CTradeRun& slot = (*table)[static_cast<std::size_t>(length)];
  slot.m_nLength = length;
  slot.m_nRunCount += 1;
  slot.m_dTotal += run.m_dTotal;
  slot.m_dEndingProfit += run.m_dEndingProfit;
  slot.m_nCompletedCount = isLast ? slot.m_nRunCount - 1 : slot.m_nRunCount;
}

int CReportStatistics::Compute() {
  if (m_bComputed) return 1;
  for (CTradeStats& s : m_stats) s = CTradeStats();
  CReportEnv* env = GetReportEnv();
  COleDateTimeSpan sessionStart, sessionEnd;
  env->GetSessionStart(sessionStart);
  env->GetSessionEnd(sessionEnd);
  const COleDateTime reportEnd = m_pInput->GetLastDateTime() + sessionEnd;
  const CPositionLedger* ledger = m_pModel->GetLedger();

  // All trades, with the winning and losing runs.
  const COwnedList<CTradeRecord>& trades = m_pModel->GetTrades();
  const int n = static_cast<int>(trades.size());
  CTradeStats& a = m_stats[StatsAll];
  m_dLargestWinRun = m_dLargestLossRun = 0;
  m_dRunUpSum = m_dDrawDownSum = m_dTotalEfficiencySum = m_dEntryEfficiencySum = m_dExitEfficiencySum = 0;
  m_winRuns.clear();
  m_lossRuns.clear();
  CTradeRun current;
  m_dTestBars = m_pInput->GetBarsAfterWarmUp();
  m_nMaxRunUpTrade = -1;
  m_szMaxRunUpDate[0] = m_szMaxRunUpTime[0] = 0;
  double largestRunUp = 0;
  std::vector<SpreadRow>& rows = SpreadRows();
  rows.clear();
  rows.reserve(trades.size());
  // The side lists hold their side's trades in trade order: each side record
  // is taken with its trade, so one pass reads every trade for all three.
  struct SidePass {
    StatsSide index;
    const COwnedList<CTradeSideStats>* list;
    ReportSide side;
    std::size_t next = 0;
  } passes[] = {{StatsLong, &m_pModel->GetLongList(), kSideLong}, {StatsShort, &m_pModel->GetShortList(), kSideShort}};
  for (int i = 0; i < n; ++i) {
    if (static_cast<std::size_t>(i) + kRecordsAhead < trades.size()) {
      PrefetchRecord(*trades[static_cast<std::size_t>(i) + kRecordsAhead], &CTradeRecord::holdMinutes);
    }
    const CTradeRecord& t = *trades[static_cast<std::size_t>(i)];
    for (SidePass& pass : passes) {
      const COwnedList<CTradeSideStats>& list = *pass.list;
      if (pass.next < list.size() && list[pass.next]->trade == &t) {
        AddSideTrade(m_stats[pass.index], *list[pass.next++], ledger);
      }
    }
    if (DblGreater(t.runUp, largestRunUp) && t.closed) {
      m_nMaxRunUpTrade = i;
      CopyText(m_szMaxRunUpDate, sizeof m_szMaxRunUpDate, t.runUpDate);
      CopyText(m_szMaxRunUpTime, sizeof m_szMaxRunUpTime, t.runUpTime);
      largestRunUp = t.runUp;
    }
    m_dRunUpSum += t.runUp;
    m_dDrawDownSum += t.drawDown;
    if (t.closed) {
      const double p = t.netProfit;
      rows.push_back({p, t.totalEfficiency, t.entryEfficiency, t.exitEfficiency, t.runUp, t.drawDown, t.holdMinutes});
      if (DblIsPositive(p)) a.m_dLargestWin = std::max(a.m_dLargestWin, p);
      a.m_nMaxConsecutiveWins = std::max(a.m_nMaxConsecutiveWins, t.consecutiveWins);
      if (DblGreaterEqual(p, 0)) AddBars(a.m_nWinBars, a.m_nWinBarsTrades, t.barsHeld);
      a.m_nMaxConsecutiveLosses = std::max(a.m_nMaxConsecutiveLosses, t.consecutiveLosses);
      if (DblIsNegative(p)) AddBars(a.m_nLossBars, a.m_nLossBarsTrades, t.barsHeld);
      m_dTotalEfficiencySum += t.totalEfficiency;
      m_dEntryEfficiencySum += t.entryEfficiency;
      m_dExitEfficiencySum += t.exitEfficiency;
      const int d = GetTradeDirection(t);
      if (current.m_nDirection == 0) {
        current.Start(t);
      } else if (current.m_nDirection == d) {
        current.AddTrade(t);
      } else {
        current.m_dEndingProfit = p;
        // A run ended by an even trade takes the first profit after it of
        // the same direction.
        for (int j = i + 1; DblIsZero(current.m_dEndingProfit) && j < n; ++j) {
          const CTradeRecord& u = *trades[static_cast<std::size_t>(j)];
          if (DblIsZero(u.exitPrice) || GetTradeDirection(u) != d) break;
          current.m_dEndingProfit = u.netProfit;
        }
        AddRun(current, false);
        current.Start(t);
      }
    }
    if (i + 1 >= n) {
      current.m_dEndingProfit = 0;
      AddRun(current, true);
    }
  }

  for (SidePass& pass : passes) {
    CTradeStats& s = m_stats[pass.index];
    // A list out of the trades' order: its side read on its own.
    if (pass.next != pass.list->size()) {
      s = CTradeStats();
      for (const auto& e : *pass.list) AddSideTrade(s, *e, ledger);
    }
    s.m_nTradeCount = s.m_nWinCount + s.m_nLossCount;
    if (s.m_nWinCount != 0) s.m_dAverageWin = s.m_dGrossProfit / s.m_nWinCount;
    if (s.m_nLossCount != 0) s.m_dAverageLoss = s.m_dGrossLoss / s.m_nLossCount;
    s.m_dMaxEquityDrawdown = m_pModel->GetEquityDrawdown(pass.side);
    s.m_nMaxSharesHeld = m_pInput->GetMaxSharesHeld(pass.side);
  }

  // All-trades figures from the sides.
  const CTradeStats& sh = m_stats[StatsShort];
  const CTradeStats& lo = m_stats[StatsLong];
  const CTradeStats& deeper = DblLess(sh.m_dMaxAdverseExcursion, lo.m_dMaxAdverseExcursion) ? sh : lo;
  a.m_nMaxAdverseTrade = deeper.m_nMaxAdverseTrade;
  CopyText(a.m_szMaxAdverseDate, sizeof a.m_szMaxAdverseDate, deeper.m_szMaxAdverseDate);
  CopyText(a.m_szMaxAdverseTime, sizeof a.m_szMaxAdverseTime, deeper.m_szMaxAdverseTime);
  a.m_dMaxAdverseExcursion = deeper.m_dMaxAdverseExcursion;
  a.m_nMaxSharesHeld = m_pInput->GetMaxSharesHeld(kSideAll);
  a.m_dGrossProfit = sh.m_dGrossProfit + lo.m_dGrossProfit;
  a.m_nWinCount = sh.m_nWinCount + lo.m_nWinCount;
  a.m_dOpenProfit = sh.m_dOpenProfit + lo.m_dOpenProfit;
  a.m_dGrossLoss = sh.m_dGrossLoss + lo.m_dGrossLoss;
  a.m_nLossCount = sh.m_nLossCount + lo.m_nLossCount;
  a.m_dLargestLoss = std::min(sh.m_dLargestLoss, lo.m_dLargestLoss);
  a.m_nTradeCount = a.m_nWinCount + a.m_nLossCount;
  if (a.m_nWinCount != 0) a.m_dAverageWin = a.m_dGrossProfit / a.m_nWinCount;
  if (a.m_nLossCount != 0) a.m_dAverageLoss = a.m_dGrossLoss / a.m_nLossCount;
  m_dAverageProfit = a.m_nTradeCount != 0 ? (a.m_dGrossProfit + a.m_dGrossLoss) / a.m_nTradeCount : 0;
  a.m_dMaxEquityDrawdown = m_pModel->GetEquityDrawdown(kSideAll);

  // Spreads.
  const int closedCount = a.m_nTradeCount;
  const double meanTotal = closedCount > 0 ? m_dTotalEfficiencySum / closedCount : 0;
  const double meanEntry = closedCount > 0 ? m_dEntryEfficiencySum / closedCount : 0;
  const double meanExit = closedCount > 0 ? m_dExitEfficiencySum / closedCount : 0;
  const double meanRunUp = n > 0 ? m_dRunUpSum / n : 0;
  const double meanDrawDown = n > 0 ? m_dDrawDownSum / n : 0;
  m_dProfitStdDev = m_dWinStdDev = m_dLossStdDev = 0;
  m_dTotalEfficiencyStdDev = m_dEntryEfficiencyStdDev = m_dExitEfficiencyStdDev = 0;
  m_dRunUpStdDev = m_dDrawDownStdDev = 0;
  m_dTotalHoldMinutes = m_dOpenHoldMinutes = 0;
  auto square = [](double x) { return x * x; };
  for (const SpreadRow& t : rows) {
    const double p = t.profit;
    m_dProfitStdDev += square(p - m_dAverageProfit);
    if (DblGreaterEqual(p, 0)) m_dWinStdDev += square(p - a.m_dAverageWin);
    else m_dLossStdDev += square(p - a.m_dAverageLoss);
    m_dTotalEfficiencyStdDev += square(t.totalEfficiency - meanTotal);
    m_dEntryEfficiencyStdDev += square(t.entryEfficiency - meanEntry);
    m_dExitEfficiencyStdDev += square(t.exitEfficiency - meanExit);
    m_dRunUpStdDev += square(t.runUp - meanRunUp);
    m_dDrawDownStdDev += square(t.drawDown - meanDrawDown);
    // A trade whose hold could not be read adds +0.0, which leaves the sum
    // (never -0.0) as it is.
    m_dTotalHoldMinutes += t.holdMinutes;
  }
  COleDateTime openEntry;
  if (m_pModel->GetOpenRunEntryTime(openEntry)) m_dOpenHoldMinutes = ToWholeMinutes((reportEnd - openEntry).GetTotalDays());
  for (double* spread : {&m_dProfitStdDev, &m_dTotalEfficiencyStdDev, &m_dEntryEfficiencyStdDev,
                         &m_dExitEfficiencyStdDev, &m_dRunUpStdDev, &m_dDrawDownStdDev}) {
    *spread = Spread(*spread, closedCount);
  }
  const COleDateTime reportStart = m_pInput->GetFirstDateTime() + sessionStart;
  m_dTestMinutes = ToWholeMinutes((reportEnd - reportStart).GetTotalDays());
  // With one trade of the kind the spread keeps its plain sum of squares.
  if (a.m_nWinCount != 1) m_dWinStdDev = a.m_nWinCount > 1 ? std::sqrt(m_dWinStdDev / (a.m_nWinCount - 1)) : 0;
  if (a.m_nLossCount != 1) m_dLossStdDev = a.m_nLossCount > 1 ? std::sqrt(m_dLossStdDev / (a.m_nLossCount - 1)) : 0;

  m_bSharpeRatioValid = m_pModel->GetSharpeRatio(m_dSharpeRatio) != FALSE;
  m_bReturnToDrawdownRatioValid = m_pModel->GetReturnToDrawdownRatio(m_dReturnToDrawdownRatio) != FALSE;
  m_bEquityRegressionRatioValid = m_pModel->GetEquityRegressionRatio(m_dEquityRegressionRatio) != FALSE;
  m_bComputed = 1;
  return 1;
}
