// End to end: the crossover strategy compiled by the real compiler and
// back-tested over daily bars; the model and the statistics of its run
// against figures summed here from the engine's own trade log.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CompiledData.h"
#include "ReportCompare.h"
#include "ReportFixture.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "ReportStatistics.h"

namespace {

using rpttest::ReportTest;

// Sums the strategy's trade log by hand first, then lets the input, model and statistics work on
// the same run and compares. The order matters: the script must have run over the filled series
// before the report input is made.
TEST_F(ReportTest, CrossoverRunMatchesHandSummedFigures) {
  QN2::IndiManager manager;
  QN2::Strategy* strategy = CompiledStrategy(manager, "Crossover", compiledtest::kCrossoverFormula, 5);
  QN2::OHLCData* series = manager.NewOHLCData();
  std::vector<rpttest::TimedBar> bars;
  const std::vector<compiledtest::Bar> walk = compiledtest::RandomWalk(800, 20261227);
  std::vector<std::string> dates;
  // The bars fall on weekdays: day 1 is Sunday and day 7 Saturday, and both are skipped. 800 bars
  // from Monday 2021-01-04 fill 160 weeks and end on Friday 2024-01-26, which gives the 37 months
  // and 4 years expected below.
  COleDateTime day(2021, 1, 4, 0, 0, 0);
  for (std::size_t i = 0; i < walk.size(); ++i) {
    while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7) day += COleDateTimeSpan(1, 0, 0, 0);
    dates.push_back(std::string(day.Format("%Y%m%d")));
    day += COleDateTimeSpan(1, 0, 0, 0);
  }
  // A second loop is needed because each bar keeps a c_str() pointer into dates. Had the pointers
  // been taken while dates was still growing, a reallocation could have left them dangling; dates
  // must also outlive their use.
  for (std::size_t i = 0; i < walk.size(); ++i) {
    bars.push_back({dates[i].c_str(), "000000", walk[i].open, walk[i].high, walk[i].low, walk[i].close});
  }
  FillBars(*series, bars);
  // Moves the market time three days of 86400 seconds past the last bar before the script runs, so
  // the whole series lies in the past by then.
  series->UpdateMarketTime(series->GetTime(series->GetALength() - 1) + 3 * 86400);
  strategy->ExecScript(*series);

  const auto& logs = strategy->GetTradeLogsForReport();
  ASSERT_GT(logs.size(), 50u) << "the walk crosses often";
  double gross = 0, loss = 0, largest = 0, smallest = 0;
  int wins = 0, losses = 0, open = 0;
  // An exit bar of -1 marks a trade still open. It is counted apart and enters no sum here; its
  // result comes in later through m_dOpenProfit.
  for (const QN2::TradeLog& t : logs) {
    if (t.exit.bar == -1) {
      ++open;
      continue;
    }
    if (t.profit > 0) gross += t.profit;
    if (t.profit < 0) loss += t.profit;
    // A profit of exactly 0 counts as a win but adds to neither gross sum.
    if (t.profit >= 0) ++wins;
    else ++losses;
    largest = std::max(largest, t.profit);
    smallest = std::min(smallest, t.profit);
  }

  CReportInput input(nullptr, strategy, series);
  ASSERT_TRUE(input.IsValid());
  ASSERT_FALSE(IsEmptyRun(strategy, series));
  CReportModel model(nullptr, &input);
  ASSERT_EQ(model.GetTrades().size(), logs.size());
  EXPECT_EQ(model.GetLongList().size() + model.GetShortList().size(), logs.size());
  CReportStatistics stats(&input, &model);
  stats.Compute();
  const CTradeStats& all = stats.m_stats[StatsAll];
  EXPECT_EQ(all.m_nWinCount, wins);
  EXPECT_EQ(all.m_nLossCount, losses);
  EXPECT_DOUBLE_EQ(all.m_dGrossProfit, gross);
  EXPECT_DOUBLE_EQ(all.m_dGrossLoss, loss);
  // The extremes are single log values and not sums, so they are compared exactly, unlike the two
  // totals above.
  EXPECT_EQ(all.m_dLargestWin, largest);
  EXPECT_EQ(all.m_dLargestLoss, smallest);
  EXPECT_EQ(all.m_nMaxSharesHeld, strategy->GetMaxSharesHeld());
  // The long and short counts cover closed trades, while the model's lists above also hold the
  // open one.
  EXPECT_EQ(stats.m_stats[StatsLong].m_nTradeCount + stats.m_stats[StatsShort].m_nTradeCount, wins + losses);
  EXPECT_LE(open, 1);

  // Every period walk covers the same run: the periods' net P/L adds up to
  // the closed trades' profits and the open position at the last close.
  const double total = gross + loss + all.m_dOpenProfit;
  for (int kind : {kPeriodDaily, kPeriodWeekly, kPeriodMonthly, kPeriodAnnual}) {
    double sum = 0;
    for (const auto& row : model.GetSummaryList(kind)) sum += row->net;
    EXPECT_NEAR(sum, total, 1e-6) << CReportModel::GetPeriodName(kind);
    ASSERT_FALSE(model.GetCumulativeList(kind).empty());
    EXPECT_NEAR(model.GetCumulativeList(kind).back()->net, total, 1e-6) << CReportModel::GetPeriodName(kind);
  }
  EXPECT_EQ(model.GetSummaryList(kPeriodMonthly).size(), 37u) << "January 2021 to January 2024";
  EXPECT_EQ(model.GetSummaryList(kPeriodAnnual).size(), 4u);
  EXPECT_EQ(model.GetLastYearRows().size(), 1u);

  // The ratios of a run of three years exist and are finite.
  for (auto [valid, value] : {std::pair{stats.m_bSharpeRatioValid, stats.m_dSharpeRatio},
                              std::pair{stats.m_bReturnToDrawdownRatioValid, stats.m_dReturnToDrawdownRatio},
                              std::pair{stats.m_bEquityRegressionRatioValid, stats.m_dEquityRegressionRatio}}) {
    EXPECT_TRUE(valid);
    EXPECT_TRUE(std::isfinite(value));
  }
}

}  // namespace
