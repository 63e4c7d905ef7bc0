// The trade statistics: side passes, the all-trades pass with its runs,
// the spreads, holding times and the once-only computation.
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportStatistics.h"

namespace {

using rpttest::Fill;
using rpttest::kWeek;
using rpttest::HandRun;
using rpttest::ReportTest;
using rpttest::Trade;
using rpttest::TimedBar;


TEST_F(ReportTest, StatisticsOfClosedAndOpenTrades) {
  HandRun h(kWeek);
  h.run.tradeLogs = {Trade(0, 2, 100, "20240108", 0, 105, "20240110", 0, 10, 1),
                     Trade(2, 1, 105, "20240110", 0, 0, nullptr, 0, 0, 3),
                     Trade(0, 1, 101, "20240111", 0, 99, "20240112", 0, -2, 5)};
  // The run is put together by hand, so the largest holdings are set here as input. The statistics
  // are expected to pass them on per side.
  h.run.maxSharesHeld[kSideAll] = 2;
  h.run.maxSharesHeld[kSideLong] = 2;
  h.run.maxSharesHeld[kSideShort] = 1;
  auto model = h.Build();
  CReportStatistics s(&h.Input(), model.get());
  ASSERT_EQ(s.Compute(), 1);
  const CTradeStats& lo = s.m_stats[StatsLong];
  EXPECT_EQ(lo.m_dGrossProfit, 10);
  EXPECT_EQ(lo.m_nWinCount, 1);
  // Bars are counted with both ends: 8 to 10 January makes 3, and the losing trade from 11 to 12
  // January makes 2.
  EXPECT_EQ(lo.m_nWinBars, 3);
  EXPECT_EQ(lo.m_dGrossLoss, -2);
  EXPECT_EQ(lo.m_nLossBars, 2);
  EXPECT_EQ(lo.m_nMaxAdverseTrade, 0) << "equal draw-downs: the first trade keeps the record";
  EXPECT_STREQ(lo.m_szMaxAdverseDate, "20240108");
  EXPECT_EQ(lo.m_nMaxSharesHeld, 2);
  const CTradeStats& sh = s.m_stats[StatsShort];
  EXPECT_EQ(sh.m_dOpenProfit, -3) << "short 1 from 105, last close 108";
  EXPECT_EQ(sh.m_nTradeCount, 0);
  EXPECT_EQ(sh.m_nMaxAdverseTrade, -1) << "open trades set no adverse record";
  const CTradeStats& a = s.m_stats[StatsAll];
  EXPECT_EQ(a.m_nTradeCount, 2);
  EXPECT_EQ(a.m_dOpenProfit, -3);
  EXPECT_EQ(a.m_dLargestWin, 10);
  EXPECT_EQ(a.m_dLargestLoss, -2);
  EXPECT_EQ(a.m_nMaxConsecutiveWins, 1) << "only closed trades count";
  EXPECT_EQ(a.m_nMaxAdverseTrade, 0);
  EXPECT_EQ(a.m_dMaxAdverseExcursion, -4);
  EXPECT_EQ(a.m_nMaxSharesHeld, 2);
  EXPECT_EQ(s.m_dAverageProfit, 4);
  // The profits 10 and -2 lie 6 above and 6 below their mean of 4. The squares add up to 72 and
  // are divided by n - 1, which is 1 for two trades.
  EXPECT_DOUBLE_EQ(s.m_dProfitStdDev, std::sqrt(72.0));
  EXPECT_EQ(s.m_dWinStdDev, 0) << "one win keeps its plain sum of squares";
  EXPECT_EQ(s.m_nMaxRunUpTrade, 0);
  EXPECT_STREQ(s.m_szMaxRunUpDate, "20240109");
  EXPECT_EQ(s.m_dRunUpSum, 23) << "open trades included";
  EXPECT_EQ(s.m_dDrawDownSum, -12);
  const double meanRunUp = 23.0 / 3;
  // The mean is taken over all three trades, the open one included. The squares are those of the
  // two closed trades, with run-ups of 12 and 2.
  EXPECT_DOUBLE_EQ(s.m_dRunUpStdDev, std::sqrt((12 - meanRunUp) * (12 - meanRunUp) + (2 - meanRunUp) * (2 - meanRunUp)));
  // Efficiency is the price gained over the price range of the trade. The first trade ran 12 up
  // and 4 down on 2 shares, a range of 8 per share, and gained 5: 0.625. The second lost 2 in a
  // range of 2 + 4: -1/3. The open trade adds nothing.
  EXPECT_DOUBLE_EQ(s.m_dTotalEfficiencySum, 0.625 - 1.0 / 3);
  EXPECT_EQ(s.m_dTotalHoldMinutes, 2880 + 1440);
  EXPECT_EQ(s.m_dOpenHoldMinutes, 0) << "the last trade is closed";
  EXPECT_EQ(s.m_dTestMinutes, 7 * 1440 + 390) << "09:00 of the first bar to 15:30 of the last";
  EXPECT_EQ(s.m_dTestBars, 6);
  ASSERT_EQ(s.m_winRuns.size(), 2u);
  // The slot number is the length of the run, so slot 1 holds runs of one trade. The ending profit
  // is that of the trade that broke the run, here the loss of 2.
  EXPECT_EQ(s.m_winRuns[1].m_dTotal, 10);
  EXPECT_EQ(s.m_winRuns[1].m_dEndingProfit, -2);
  ASSERT_EQ(s.m_lossRuns.size(), 2u);
  // The losing run counts as completed although no trade comes after it.
  EXPECT_EQ(s.m_lossRuns[1].m_nCompletedCount, 1);
  EXPECT_EQ(s.m_dLargestWinRun, 10);
  EXPECT_EQ(s.m_dLargestLossRun, -2);
  EXPECT_FALSE(s.m_bSharpeRatioValid);
  EXPECT_EQ(s.m_dSharpeRatio, 0);

  // A second Compute changes nothing.
  s.m_dAverageProfit = 99;
  // The values 99 and 77 are planted by hand. A repeated calculation would bring back 4 and 2, so
  // their survival shows that the second call returns without working through the trades.
  s.m_stats[StatsAll].m_nTradeCount = 77;
  EXPECT_EQ(s.Compute(), 1);
  EXPECT_EQ(s.m_dAverageProfit, 99);
  EXPECT_EQ(s.m_stats[StatsAll].m_nTradeCount, 77);
}

// The profits stand in trade order. The outer index of wins and losses is the length of a run, so
// each table is as long as its longest run plus one, and it is empty if there was no such run.
struct RunCase {
  const char* name;
  std::vector<double> profits;  // NAN: an open trade
  // Per table slot: runs, completed runs, total, ending profit.
  std::vector<std::vector<double>> wins, losses;
  double largestWin, largestLoss;
};

TEST_F(ReportTest, RunTablesWithEvenAndOpenTrades) {
  // In the first case 5 and the even trade form a winning run of length 1, since an even trade
  // adds no length. Then -3 and -2 form a losing run of length 2 with total -5. The even trade
  // after them starts a winning run of length 0, which 4 raises to 1. Slot 1 thus holds two runs
  // with total 5 + 4 = 9, and only the first is completed, because an open trade follows the
  // second.
  const RunCase cases[] = {
      {"an even trade continues a winning run; a run ended by an even trade takes the next profit",
       {5, 0.0, -3, -2, 0.0, 4, NAN},
       {{0, 0, 0, 0}, {2, 1, 9, -3}},
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, -5, 4}},
       5,
       -5},
      {"after a losing run an even trade starts a winning run of length 0",
       {-3, 0.0, -1},
       {{1, 1, 0, -1}},
       {{0, 0, 0, 0}, {2, 1, -4, 0}},
       0,
       -3},
      {"a tiny profit lengthens a run but does not start one with a length",
       {1e-12, 1e-12},
       {{0, 0, 0, 0}, {1, 1, 1e-12, 0}},
       {},
       1e-12,
       0},
      {"only open trades add no run", {NAN, NAN}, {}, {}, 0, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandRun h(kWeek);
    int seq = 1;
    for (double p : c.profits) {
      // A NaN compares unequal even to itself, so the mark for an open trade has to be found with
      // isnan. The other trades get an exit price that matches their profit.
      if (std::isnan(p)) h.run.tradeLogs.push_back(Trade(0, 1, 100, "20240111", 0, 0, nullptr, 0, 0, seq));
      else h.run.tradeLogs.push_back(Trade(0, 1, 100, "20240108", 0, 100 + p, "20240109", 8, p, seq));
      seq += 2;
    }
    auto model = h.Build();
    CReportStatistics s(&h.Input(), model.get());
    s.Compute();
    for (const auto& [table, want] : {std::pair{&s.m_winRuns, &c.wins}, std::pair{&s.m_lossRuns, &c.losses}}) {
      // The sizes are asserted first because the loop below indexes the table by the expected
      // length.
      ASSERT_EQ(table->size(), want->size());
      for (std::size_t l = 0; l < want->size(); ++l) {
        SCOPED_TRACE("slot " + std::to_string(l));
        EXPECT_EQ((*table)[l].m_nRunCount, (*want)[l][0]);
        EXPECT_EQ((*table)[l].m_nCompletedCount, (*want)[l][1]);
        EXPECT_DOUBLE_EQ((*table)[l].m_dTotal, (*want)[l][2]);
        EXPECT_DOUBLE_EQ((*table)[l].m_dEndingProfit, (*want)[l][3]);
      }
    }
    // This is the largest total of a single run: 5 in the first case, not the 9 that the slot adds
    // up over two runs.
    EXPECT_DOUBLE_EQ(s.m_dLargestWinRun, c.largestWin);
    EXPECT_DOUBLE_EQ(s.m_dLargestLossRun, c.largestLoss);
  }
}

TEST_F(ReportTest, StatisticsOfARunWithoutTrades) {
  HandRun h(kWeek);
  auto model = h.Build();
  CReportStatistics s(&h.Input(), model.get());
  s.Compute();
  // Without trades the record holders keep their starting values, -1 for the trade and an empty
  // date, so that a reader cannot take them for trade 0.
  for (const CTradeStats& side : s.m_stats) {
    EXPECT_EQ(side.m_nTradeCount, 0);
    EXPECT_EQ(side.m_nMaxAdverseTrade, -1);
    EXPECT_STREQ(side.m_szMaxAdverseDate, "");
  }
  EXPECT_EQ(s.m_nMaxRunUpTrade, -1);
  EXPECT_TRUE(s.m_winRuns.empty());
  EXPECT_EQ(s.m_dOpenHoldMinutes, 0);
  EXPECT_EQ(s.m_dProfitStdDev, 0);
  // The length of the test comes from the bars and does not need a trade.
  EXPECT_EQ(s.m_dTestMinutes, 7 * 1440 + 390);
}

// Profits at and just inside the bounds of the tolerance, zeros of either
// sign and NaN count as the compares of ReportCompare.h say: a win is 0 or
// more within the tolerance, a loss and a gain lie beyond it.
TEST_F(ReportTest, ProfitsAtTheToleranceCountAsTheComparesSay) {
  const double tol = g_dblTolerance;
  const struct {
    const char* name;
    std::vector<double> profits;
  } cases[] = {
      {"exactly the tolerance is a gain, minus it a loss", {tol, -tol, 4, -tol, tol}},
      {"just inside the tolerance is even", {std::nextafter(tol, 0.0), std::nextafter(-tol, 0.0), -2, 1e-12}},
      {"zeros of either sign are even", {-0.0, 0.0, -0.0, 3}},
      {"a NaN profit is neither a win nor a loss", {3, NAN, -1, NAN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandRun h(kWeek);
    int seq = 1;
    for (double p : c.profits) {
      // Entry and exit price are both 100, so the result can come only from the profit given in
      // the log.
      h.run.tradeLogs.push_back(Trade(0, 1, 100, "20240108", 0, 100, "20240109", 8, p, seq));
      seq += 2;
    }
    auto model = h.Build();
    CReportStatistics s(&h.Input(), model.get());
    s.Compute();
    int wins = 0, losses = 0;
    double gain = 0, loss = 0, largestWin = 0, largestLoss = 0;
    // A plain loop works out the expected values. For tol, -tol, 4, -tol, tol it finds three wins
    // and two losses. A NaN fails each compare and so adds to no count and no sum.
    for (double p : c.profits) {
      wins += DblGreaterEqual(p, 0);
      losses += DblIsNegative(p);
      if (DblIsPositive(p)) gain += p, largestWin = std::max(largestWin, p);
      if (DblIsNegative(p)) loss += p, largestLoss = std::min(largestLoss, p);
    }
    // All the trades are long, so the side pass and the pass over all trades must come to the same
    // numbers.
    for (StatsSide side : {StatsAll, StatsLong}) {
      const CTradeStats& st = s.m_stats[side];
      SCOPED_TRACE(side == StatsAll ? "all trades" : "long trades");
      EXPECT_EQ(st.m_nWinCount, wins);
      EXPECT_EQ(st.m_nLossCount, losses);
      EXPECT_EQ(st.m_nWinBarsTrades, wins);
      EXPECT_EQ(st.m_nLossBarsTrades, losses);
      EXPECT_EQ(st.m_dGrossProfit, gain);
      // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check. It matters where
      // no profit lies beyond the tolerance and the sum stays at zero.
      EXPECT_FALSE(std::signbit(st.m_dGrossProfit));
      EXPECT_EQ(st.m_dGrossLoss, loss);
      EXPECT_EQ(st.m_dLargestWin, largestWin);
      EXPECT_EQ(st.m_dLargestLoss, largestLoss);
    }
  }
}

TEST_F(ReportTest, TradesWithoutBarsStayOutOfTheBarSums) {
  HandRun h(kWeek);
  // The first trade lies in 2023, before the first bar. It still counts as a win, but it adds
  // neither bars nor a trade to the bar sums, so an average over the bars is not diluted.
  h.run.tradeLogs = {Trade(0, 1, 100, "20230101", 0, 101, "20230102", 0, 1, 1),
                     Trade(0, 1, 100, "20240108", 0, 101, "20240110", 0, 1, 3)};
  auto model = h.Build();
  CReportStatistics s(&h.Input(), model.get());
  s.Compute();
  EXPECT_EQ(s.m_stats[StatsAll].m_nWinBars, 3);
  EXPECT_EQ(s.m_stats[StatsAll].m_nWinBarsTrades, 1);
  EXPECT_EQ(s.m_stats[StatsLong].m_nWinBars, 3);
  EXPECT_EQ(s.m_stats[StatsAll].m_nWinCount, 2);
}

TEST_F(ReportTest, OpenHoldingRunsFromTheOldestTrailingOpenTrade) {
  HandRun h(kWeek);
  h.run.tradeLogs = {Trade(0, 1, 100, "20240108", 0, 101, "20240109", 0, 1, 1),
                     Trade(0, 1, 101, "20240111", 0, 0, nullptr, 0, 0, 3),
                     Trade(2, 1, 100, "20240112", 0, 0, nullptr, 0, 0, 5)};
  auto model = h.Build();
  CReportStatistics s(&h.Input(), model.get());
  s.Compute();
  // 2024-01-11 00:00 to 2024-01-15 15:30.
  EXPECT_EQ(s.m_dOpenHoldMinutes, 4 * 1440 + 930);
  // Both sides are valued at the last close of 108: the long from 101 gains 7, the short from 100
  // loses 8.
  EXPECT_EQ(s.m_stats[StatsLong].m_dOpenProfit, 7);
  EXPECT_EQ(s.m_stats[StatsShort].m_dOpenProfit, -8);
}

// Holding times come from the date-times the trade records keep; they must
// be what the records' texts read as, over minute trades of every length,
// across days, on both sides and with open trades among them.
TEST_F(ReportTest, HoldingMinutesAreThoseOfTheTradesTexts) {
  // The bars hold bare pointers into these strings. A deque leaves its elements in place when it
  // grows at the end; a vector would move them, and the pointers to short texts would dangle.
  std::deque<std::string> texts;
  std::vector<TimedBar> bars;
  for (int day = 0; day < 3; ++day) {
    for (int minute = 0; minute < 24 * 60; minute += 7) {
      char date[9], time[7];
      std::snprintf(date, sizeof date, "202403%02d", 11 + day);
      std::snprintf(time, sizeof time, "%02d%02d%02d", minute / 60, minute % 60, 0);
      texts.emplace_back(date);
      const char* d = texts.back().c_str();
      texts.emplace_back(time);
      bars.push_back({d, texts.back().c_str(), 100, 101, 99, 100.5});
    }
  }
  HandRun h(bars, QN2::Minute);
  // A fixed seed gives the same trades on each run, so a failure can be repeated.
  std::mt19937 random(47);
  const std::vector<int32_t>& times = h.series->TimeVec();
  int seq = 0;
  for (std::size_t i = 0; i + 1 < times.size(); i += 1 + random() % 5) {
    // The exit lies 0 to 299 bars after the entry, capped at the last bar. At 7 minutes a bar that
    // is up to almost 35 hours, so there are trades within one bar as well as trades across
    // midnight.
    const std::size_t exit = std::min(times.size() - 1, i + random() % 300);
    QN2::TradeLog t;
    t.entry = Fill(i % 3 == 0 ? 2 : 0, 1 + static_cast<int>(random() % 3), 100, "20240311", 8, seq++);
    // The date given to Fill is the same for all trades. The bar time set here carries the real
    // moment, and the entry and exit texts compared below have to follow from it.
    t.entry.barTime = times[i];
    // About one trade in nine stays open, marked by an exit bar of -1. It takes no exit number, so
    // the sequence numbers stay without gaps.
    if (random() % 9 == 0) {
      t.exit.bar = -1;
    } else {
      t.exit = Fill(t.entry.orderType == 0 ? 1 : 3, t.entry.shares, 100.5, "20240311", 7, seq++);
      t.exit.barTime = times[exit];
      t.profit = static_cast<double>(random() % 21) - 10;
    }
    h.run.tradeLogs.push_back(t);
  }
  h.run.systemSignals = rpttest::SignalsOf(h.run.tradeLogs);
  auto model = h.Build();
  CReportStatistics s(&h.Input(), model.get());
  s.Compute();
  double want = 0;
  int closed = 0;
  for (const auto& t : model->GetTrades()) {
    if (!t->closed) continue;
    ++closed;
    COleDateTime entry, exit;
    ASSERT_TRUE(GetReportEnv()->ParseDateTime(entry, t->entryDate, t->entryTime));
    ASSERT_TRUE(GetReportEnv()->ParseDateTime(exit, t->exitDate, t->exitTime));
    // A difference in days is a double and rarely an exact number of minutes. Each trade is
    // rounded by itself before it is added, which allows the exact comparison at the end.
    want += ToWholeMinutes((exit - entry).GetTotalDays());
  }
  // This guards against an empty test: with few or no closed trades the sums could agree without
  // showing anything.
  ASSERT_GT(closed, 100);
  EXPECT_GT(want, 0);
  EXPECT_EQ(s.m_dTotalHoldMinutes, want);
}

}  // namespace
