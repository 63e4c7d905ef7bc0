#include "ReportStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportModel.h"
#include "ReportRecordPool.h"

namespace {

// What the spread pass reads of a closed trade, kept together while the
// first pass reads the trade: the second pass then reads a compact list
// instead of every record again.
struct SpreadRow {
  double profit, totalEfficiency, entryEfficiency, exitEfficiency, runUp, drawDown;
};

// The rows' room, kept for the next statistics of the thread (a fresh
// block this large would be new pages from the kernel each time). It only
// grows, so the rows of a build are written without a check per trade.
SpreadRow* SpreadRows(std::size_t count) {
  static thread_local std::vector<SpreadRow> rows;
  if (rows.size() < count) rows.resize(count);
  return rows.data();
}

double Spread(double sumOfSquares, int count) {
  return count == 1 ? 0 : count > 1 ? std::sqrt(sumOfSquares / (count - 1)) : 0;
}

// How a closed trade's profit counts: a win is 0 or more within the
// tolerance (DblGreaterEqual(p, 0)), a loss below 0 beyond it
// (DblIsNegative), a gain, what the gross profit sums, above 0 beyond it
// (DblIsPositive). Each is one compare with a bound of the tolerance band
// around 0; a NaN profit is none of them.
struct ProfitKind {
  explicit ProfitKind(double p) : gain(p >= g_dblTolerance), win(p > -g_dblTolerance), loss(p <= -g_dblTolerance) {}
  bool gain, win, loss;
};

// The figures that a closed trade adds alike to its side's figures and to
// the all-trades figures: the largest win, the longest runs (as the list
// counts them) and the bars held. A largest win starts at 0 and only
// grows, so the +0.0 of a trade that is no gain leaves it.
[[gnu::always_inline]] inline void AddClosedShape(CTradeStats& s, double p, ProfitKind k, int32_t wins, int32_t losses,
                                                  int32_t barsHeld) {
  s.m_dLargestWin = std::max(s.m_dLargestWin, OnlyIf(k.gain, p));
  s.m_nMaxConsecutiveWins = std::max(s.m_nMaxConsecutiveWins, wins);
  s.m_nMaxConsecutiveLosses = std::max(s.m_nMaxConsecutiveLosses, losses);
  // Bars held of a trade whose entry or exit bar was not found (-1) stay
  // out of the bar sums.
  const bool found = barsHeld >= 0;
  const bool winBars = found && k.win, lossBars = found && k.loss;
  s.m_nWinBars += winBars ? barsHeld : 0;
  s.m_nWinBarsTrades += winBars;
  s.m_nLossBars += lossBars ? barsHeld : 0;
  s.m_nLossBarsTrades += lossBars;
}

// One trade of a side's list, of the given profit kind, into the side's
// figures.
[[gnu::always_inline]] inline void AddSideTrade(CTradeStats& s, const CTradeSideStats& e, const CTradeRecord& t,
                                                ProfitKind k, const CPositionLedger* ledger) {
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
  s.m_dGrossProfit += OnlyIf(k.gain, p);
  s.m_nWinCount += k.win;
  // A largest loss starts at 0 and only falls: the +0.0 of a trade that
  // is no loss leaves it, as it leaves the gross loss.
  s.m_dGrossLoss += OnlyIf(k.loss, p);
  s.m_nLossCount += k.loss;
  s.m_dLargestLoss = std::min(s.m_dLargestLoss, OnlyIf(k.loss, p));
  AddClosedShape(s, p, k, e.consecutiveWins, e.consecutiveLosses, t.barsHeld);
}

// A run started by a closed trade of the given direction and profit; an
// even profit starts it with no length.
void StartRun(CTradeRun& run, int direction, double p) {
  run.m_nDirection = direction;
  if (DblIsZero(p)) {
    run.m_nLength = 0;
    run.m_dTotal = 0;
  } else {
    run.m_nLength = 1;
    run.m_dTotal = p;
  }
  run.m_nRunCount = 1;
  run.m_dEndingProfit = 0;
  run.m_nCompletedCount = 1;
}

void GrowRun(CTradeRun& run, double p) {
  // Exact: only a profit of exactly 0.0 leaves the run unchanged.
  if (p == 0.0) return;
  ++run.m_nLength;
  run.m_dTotal += p;
}

int DirectionOf(ProfitKind k) { return k.win ? 1 : -1; }

}  // namespace

int GetTradeDirection(const CTradeRecord& trade) { return DirectionOf(ProfitKind(trade.netProfit)); }

void CTradeRun::Start(const CTradeRecord& trade) { StartRun(*this, GetTradeDirection(trade), trade.netProfit); }

void CTradeRun::AddTrade(const CTradeRecord& trade) { GrowRun(*this, trade.netProfit); }

namespace {

// A finished run into its direction's run-length table and largest run;
// inlined into the trade loop, where about every second closed trade ends
// a run.
[[gnu::always_inline]] inline void AddRunTo(CReportStatistics& stats, const CTradeRun& run, bool isLast) {
  std::vector<CTradeRun>* table = nullptr;
  if (run.m_nDirection == 1) {
    table = &stats.m_winRuns;
    if (!(run.m_dTotal < stats.m_dLargestWinRun)) stats.m_dLargestWinRun = run.m_dTotal;
  } else if (run.m_nDirection == -1) {
    table = &stats.m_lossRuns;
    if (!(run.m_dTotal > stats.m_dLargestLossRun)) stats.m_dLargestLossRun = run.m_dTotal;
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

}  // namespace

void CReportStatistics::AddRun(const CTradeRun& run, bool isLast) { AddRunTo(*this, run, isLast); }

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
  m_winRuns.clear();
  m_lossRuns.clear();
  CTradeRun current;
  m_dTestBars = m_pInput->GetBarsAfterWarmUp();
  m_nMaxRunUpTrade = -1;
  m_szMaxRunUpDate[0] = m_szMaxRunUpTime[0] = 0;
  double largestRunUp = 0;
  // The sums are kept in locals (in registers: a member could be any of
  // the doubles written in the loop) and each takes its trades in order.
  double runUpSum = 0, drawDownSum = 0, totalEfficiencySum = 0, entryEfficiencySum = 0, exitEfficiencySum = 0;
  double holdMinutes = 0;
  SpreadRow* const rows = SpreadRows(trades.size());
  std::size_t closedRows = 0;
  // The side lists hold their side's trades in trade order: each side record
  // is taken with its trade, so one pass reads every trade for all three.
  // A trade is looked for only in the list of its side (a long trade, side
  // 1, in the long list, any other in the short list); a list that is then
  // not read to its end is read again on its own below.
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
    const double p = t.netProfit;
    const ProfitKind k(p);
    SidePass& pass = passes[t.side == 1 ? 0 : 1];
    const COwnedList<CTradeSideStats>& list = *pass.list;
    if (pass.next < list.size() && list[pass.next]->trade == &t) {
      if (pass.next + kRecordsAhead < list.size()) {
        PrefetchRecord(*list[pass.next + kRecordsAhead], &CTradeSideStats::consecutiveLosses);
      }
      AddSideTrade(m_stats[pass.index], *list[pass.next++], t, k, ledger);
    }
    if (DblGreater(t.runUp, largestRunUp) && t.closed) {
      m_nMaxRunUpTrade = i;
      CopyText(m_szMaxRunUpDate, sizeof m_szMaxRunUpDate, t.runUpDate);
      CopyText(m_szMaxRunUpTime, sizeof m_szMaxRunUpTime, t.runUpTime);
      largestRunUp = t.runUp;
    }
    runUpSum += t.runUp;
    drawDownSum += t.drawDown;
    if (t.closed) {
      rows[closedRows++] = {p, t.totalEfficiency, t.entryEfficiency, t.exitEfficiency, t.runUp, t.drawDown};
      AddClosedShape(a, p, k, t.consecutiveWins, t.consecutiveLosses, t.barsHeld);
      totalEfficiencySum += t.totalEfficiency;
      entryEfficiencySum += t.entryEfficiency;
      exitEfficiencySum += t.exitEfficiency;
      // A trade whose hold could not be read adds +0.0, which leaves the
      // sum (never -0.0) as it is.
      holdMinutes += t.holdMinutes;
      const int d = DirectionOf(k);
      if (current.m_nDirection == d) {
        GrowRun(current, p);
      } else {
        // The trade ends the current run, if any, and starts the next.
        if (current.m_nDirection != 0) {
          current.m_dEndingProfit = p;
          // A run ended by an even trade takes the first profit after it of
          // the same direction.
          for (int j = i + 1; DblIsZero(current.m_dEndingProfit) && j < n; ++j) {
            const CTradeRecord& u = *trades[static_cast<std::size_t>(j)];
            if (DblIsZero(u.exitPrice) || GetTradeDirection(u) != d) break;
            current.m_dEndingProfit = u.netProfit;
          }
          AddRunTo(*this, current, false);
        }
        StartRun(current, d, p);
      }
    }
    if (i + 1 >= n) {
      current.m_dEndingProfit = 0;
      AddRun(current, true);
    }
  }
  m_dRunUpSum = runUpSum;
  m_dDrawDownSum = drawDownSum;
  m_dTotalEfficiencySum = totalEfficiencySum;
  m_dEntryEfficiencySum = entryEfficiencySum;
  m_dExitEfficiencySum = exitEfficiencySum;
  m_dTotalHoldMinutes = holdMinutes;

  for (SidePass& pass : passes) {
    CTradeStats& s = m_stats[pass.index];
    // A list out of the trades' order: its side read on its own.
    if (pass.next != pass.list->size()) {
      s = CTradeStats();
      for (const auto& e : *pass.list) AddSideTrade(s, *e, *e->trade, ProfitKind(e->trade->netProfit), ledger);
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
  enum { kProfit, kTotalEfficiency, kEntryEfficiency, kExitEfficiency, kRunUp, kDrawDown, kSpreads };
  double squares[kSpreads] = {};
  double winSquares = 0, lossSquares = 0;
  m_dOpenHoldMinutes = 0;
  auto square = [](double x) { return x * x; };
  for (const SpreadRow* t = rows; t != rows + closedRows; ++t) {
    const double p = t->profit;
    squares[kProfit] += square(p - m_dAverageProfit);
    // Squares are never -0.0; a NaN profit is no win and goes to the
    // losses' sum.
    const bool win = ProfitKind(p).win;
    winSquares += OnlyIf(win, square(p - a.m_dAverageWin));
    lossSquares += OnlyIf(!win, square(p - a.m_dAverageLoss));
    squares[kTotalEfficiency] += square(t->totalEfficiency - meanTotal);
    squares[kEntryEfficiency] += square(t->entryEfficiency - meanEntry);
    squares[kExitEfficiency] += square(t->exitEfficiency - meanExit);
    squares[kRunUp] += square(t->runUp - meanRunUp);
    squares[kDrawDown] += square(t->drawDown - meanDrawDown);
  }
  m_dWinStdDev = winSquares;
  m_dLossStdDev = lossSquares;
  COleDateTime openEntry;
  if (m_pModel->GetOpenRunEntryTime(openEntry)) m_dOpenHoldMinutes = ToWholeMinutes((reportEnd - openEntry).GetTotalDays());
  double* const spreads[kSpreads] = {&m_dProfitStdDev,         &m_dTotalEfficiencyStdDev, &m_dEntryEfficiencyStdDev,
                                     &m_dExitEfficiencyStdDev, &m_dRunUpStdDev,           &m_dDrawDownStdDev};
  for (int i = 0; i < kSpreads; ++i) *spreads[i] = Spread(squares[i], closedCount);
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
