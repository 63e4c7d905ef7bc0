// The report model over hand-made runs: trade completion, side records and
// streaks, equity draw-downs, the period walk and its lists, the list views
// and the model's ratios.
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ReportCompare.h"
#include "ReportException.h"
#include "ReportMessages.h"
#include "platform/mfc/object.h"

namespace {

using rpttest::Fill;
using rpttest::kWeek;
using rpttest::HandRun;
using rpttest::ReportTest;
using rpttest::Trade;
using rpttest::TimedBar;
using rpttest::Weekdays;

// A closed long, an open short between it and a closed long loss.
void ThreeTrades(HandRun& h) {
  // The null exit date is what leaves the second trade open. The profits fit the prices, 2 * (105
  // - 100) = 10 and 99 - 101 = -2, and the expectations of the next test are computed from them,
  // so prices, quantities and profits must be changed together.
  h.run.tradeLogs = {Trade(0, 2, 100, "20240108", 0, 105, "20240110", 0, 10, 1),
                     Trade(2, 1, 105, "20240110", 0, 0, nullptr, 0, 0, 3),
                     Trade(0, 1, 101, "20240111", 0, 99, "20240112", 0, -2, 5)};
  h.run.systemSignals = {Fill(0, 2, 100, "20240108", 0, 1), Fill(1, 2, 105, "20240110", 0, 2)};
}

// The three trades are chosen so that the open one stands between two closed ones, which shows
// what it passes on: the net profit and the winning streak run through it, while the compounded
// return starts again after it.
TEST_F(ReportTest, TradesAreCompletedWithExcursionsEfficienciesAndStreaks) {
  HandRun h(kWeek);
  ThreeTrades(h);
  auto model = h.Build();
  const auto& trades = model->GetTrades();
  ASSERT_EQ(trades.size(), 3u);
  const CTradeRecord& t1 = *trades[0];
  EXPECT_TRUE(t1.closed);
  EXPECT_EQ(t1.side, 1);
  EXPECT_STREQ(t1.entryDate, "20240108");
  EXPECT_STREQ(t1.exitDate, "20240110");
  EXPECT_EQ(std::string(t1.entryName), "o1");
  EXPECT_EQ(std::string(t1.exitName), "o2");
  // The profit is divided by what the entry cost: 10 / (2 * 100).
  EXPECT_DOUBLE_EQ(t1.returnRatio, 0.05);
  EXPECT_DOUBLE_EQ(t1.cumReturn, 0.05);
  EXPECT_DOUBLE_EQ(t1.peakCumReturn, 0.05);
  EXPECT_DOUBLE_EQ(t1.returnDrawdown, 0);
  // Run-up and draw-down are amounts for the whole position, not per unit: 12 and -4 at a quantity
  // of 2 mean a best price of 106 and a worst of 98.
  EXPECT_EQ(t1.runUp, 12);
  EXPECT_STREQ(t1.runUpDate, "20240109");
  EXPECT_EQ(t1.drawDown, -4);
  EXPECT_STREQ(t1.drawDownDate, "20240108");
  // The efficiencies measure against the range of 98 to 106, which is 8 wide: the entry left 106 -
  // 100 = 6 of it (0.75), the exit took 105 - 98 = 7 (0.875), and the trade as a whole caught 5
  // (0.625).
  EXPECT_DOUBLE_EQ(t1.entryEfficiency, 0.75);
  EXPECT_DOUBLE_EQ(t1.exitEfficiency, 0.875);
  EXPECT_DOUBLE_EQ(t1.totalEfficiency, 0.625);
  // Entry and exit bar both count: 8, 9 and 10 January make 3. An open trade has no exit bar and
  // reports 0.
  EXPECT_EQ(t1.barsHeld, 3);
  EXPECT_EQ(t1.consecutiveWins, 1);
  EXPECT_EQ(t1.equity, 1010);
  EXPECT_EQ(t1.depthBelowPeak, 4) << "a single first trade: -draw-down";
  EXPECT_EQ(t1.runningQuantity, 2);

  const CTradeRecord& t2 = *trades[1];
  EXPECT_FALSE(t2.closed);
  EXPECT_EQ(t2.side, 2);
  EXPECT_EQ(t2.exitOrderNumber, -1);
  EXPECT_EQ(t2.runUp, 9) << "short: entry 105 less the low 96 up to the report end";
  EXPECT_EQ(t2.drawDown, -4) << "entry 105 less the high 109 of the last bar";
  EXPECT_EQ(t2.returnRatio, 0);
  EXPECT_EQ(t2.cumReturn, 0);
  EXPECT_EQ(t2.barsHeld, 0);
  EXPECT_EQ(t2.cumNetProfit, 10);
  EXPECT_EQ(t2.consecutiveWins, 2) << "an open trade extends a winning streak";
  EXPECT_EQ(t2.runningQuantity, 1);

  const CTradeRecord& t3 = *trades[2];
  // The loss of 2 is set against the entry price of 101. Had the return of the first trade been
  // carried on, the cumulative value would differ from this trade's own return.
  EXPECT_DOUBLE_EQ(t3.returnRatio, -2.0 / 101);
  EXPECT_NEAR(t3.cumReturn, -2.0 / 101, 1e-15) << "the open trade restarts the compounding";
  EXPECT_DOUBLE_EQ(t3.peakCumReturn, 0);
  EXPECT_EQ(t3.runUp, 2);
  EXPECT_EQ(t3.drawDown, -4);
  // The range is 97 to 103, so a loss of 2 over a width of 6 gives a negative efficiency of a
  // third.
  EXPECT_DOUBLE_EQ(t3.totalEfficiency, -1.0 / 3);
  EXPECT_EQ(t3.barsHeld, 2);
  EXPECT_EQ(t3.consecutiveWins, 0);
  EXPECT_EQ(t3.consecutiveLosses, 1);
  EXPECT_EQ(t3.equity, 1008);
  EXPECT_EQ(t3.depthBelowPeak, 4);

  // The side lists hold records of their own with running figures counted within that side. The
  // open short has a streak of 2 wins among all trades but 1 in the short list, and the last trade
  // takes position 2 among the longs though it is third overall.
  ASSERT_EQ(model->GetLongList().size(), 2u);
  ASSERT_EQ(model->GetShortList().size(), 1u);
  EXPECT_EQ(model->GetLongList()[1]->position, 2);
  EXPECT_EQ(model->GetLongList()[1]->consecutiveLosses, 1);
  EXPECT_EQ(model->GetShortList()[0]->consecutiveWins, 1);
  EXPECT_EQ(model->GetShortList()[0]->depthBelowPeak, 4);
  EXPECT_EQ(model->GetLedger()->firstTradeIndex, 0);
}

TEST_F(ReportTest, BreakEvenWithinTheToleranceIsAWin) {
  // The tolerance lies between the two small losses: -0.000000001 still counts as a win and
  // -0.0000001 as a loss. It keeps rounding noise in a profit from breaking a streak.
  struct Case {
    double profit;
    int wins, losses;
  } cases[] = {{-1e-9, 1, 0}, {-1e-7, 0, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    HandRun h(kWeek);
    h.run.tradeLogs = {Trade(0, 1, 100, "20240108", 0, 100, "20240109", 8, c.profit, 1)};
    auto model = h.Build();
    EXPECT_EQ(model->GetTrades()[0]->consecutiveWins, c.wins) << c.profit;
    EXPECT_EQ(model->GetTrades()[0]->consecutiveLosses, c.losses) << c.profit;
  }
}

// Both trades would divide by zero if computed plainly. Bars whose high equals their low give a
// range of 0, for which the efficiencies are set to 1; a quantity and an entry price of 0 give no
// base for a return, which is then 0 so that the compounding stays finite.
TEST_F(ReportTest, TradesWithoutMovementOrPriceBaseStayFinite) {
  HandRun h({{"20240108", "000000", 100, 100, 100, 100}, {"20240109", "000000", 100, 100, 100, 100}});
  h.run.tradeLogs = {Trade(0, 1, 100, "20240108", 0, 100, "20240109", 0, 0, 1),
                     Trade(0, 0, 0, "20240108", 0, 100, "20240109", 0, 5, 3)};
  auto model = h.Build();
  const CTradeRecord& still = *model->GetTrades()[0];
  EXPECT_EQ(still.entryEfficiency, 1.0);
  EXPECT_EQ(still.exitEfficiency, 1.0);
  EXPECT_EQ(still.totalEfficiency, 1.0);
  EXPECT_EQ(model->GetTrades()[1]->returnRatio, 0) << "no quantity and no entry price: no return";
  EXPECT_TRUE(std::isfinite(model->GetTrades()[1]->cumReturn));
}

TEST_F(ReportTest, EquityDrawdownsOfTheThreeCurves) {
  HandRun h(kWeek);
  ThreeTrades(h);
  // The records of one side are read as one continuous curve. For all trades that is 10, 4, 12, 7,
  // 0, 1, 2, 3, so the deepest fall is from 12 to 0; the first record alone would give just 4 - 10
  // = -6. The peak starts at 0, which is why the falling curve yields its lowest value of -5.
  QN2::QnDetailedEquity rising{0, {0, 1, 2, 3}}, falling{0, {-1, -5, -2, -3}}, dip{0, {10, 4, 12, 7}};
  h.run.equities[kSideAll] = {dip, rising};
  h.run.equities[kSideLong] = {rising};
  h.run.equities[kSideShort] = {falling};
  auto model = h.Build();
  EXPECT_EQ(model->GetEquityDrawdown(kSideAll), -12) << "the record after the peak of 12 starts at 0";
  EXPECT_EQ(model->GetEquityDrawdown(kSideLong), 0);
  EXPECT_EQ(model->GetEquityDrawdown(kSideShort), -5) << "a curve that never rises above 0: its lowest value";
}

// Having no trades is a normal result and not an error: the model is built, its lists are empty
// and no box appears. Figures that need a trade return FALSE, while the time of the last bar is
// still known from the series.
TEST_F(ReportTest, AnEmptyTradeLogBuildsAnEmptyModel) {
  HandRun h(kWeek);
  auto model = h.Build();
  EXPECT_TRUE(model->GetTrades().empty());
  EXPECT_TRUE(model->GetSummaryList(kPeriodDaily).empty());
  EXPECT_TRUE(model->GetCalendarMonthRows().empty());
  EXPECT_TRUE(boxes_.empty());
  double ratio = 1;
  EXPECT_FALSE(model->GetBuyAndHoldReturn(ratio));
  EXPECT_EQ(ratio, 1) << "untouched";
  EXPECT_FALSE(model->GetFirstTradeValue(ratio));
  COleDateTime t;
  EXPECT_FALSE(model->GetFirstEntryTime(t));
  EXPECT_FALSE(model->GetOpenRunEntryTime(t));
  EXPECT_TRUE(model->GetLastBarTime(t));
}

TEST_F(ReportTest, ModelWithoutBarsFailsWithBothTexts) {
  HandRun h({});
  h.run.tradeLogs = {Trade(0, 1, 100, "20240108", 0, 100, "20240109", 0, 0, 1)};
  try {
    h.Build();
    FAIL() << "built without bars";
  } catch (CCreateException* e) {
    EXPECT_EQ(std::string(e->GetText()), rpttest::Text(rptmsg::kBuildFailed));
    e->Delete();
  }
  // The failure is reported at two levels: the box carries the cause, no bars, and the exception
  // that reaches the caller carries the general text that the build failed.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(rpttest::Text(rptmsg::kNoBars)), std::string::npos) << boxes_[0];
}

TEST_F(ReportTest, BadTradesNeverReadOutsideTheSeries) {
  HandRun h(kWeek);
  // Each of these trades breaks a different assumption: both dates before the first bar, an exit
  // before the entry, prices that are the NO_VALUE mark, and an open entry after the last bar. The
  // last two have no figures checked below; for them the test is that the build completes and
  // keeps the record.
  QN2::TradeLog before = Trade(0, 1, 100, "20230101", 0, 100, "20230102", 0, 1, 1);
  QN2::TradeLog backwards = Trade(2, 1, 100, "20240112", 0, 100, "20240109", 0, -1, 3);
  QN2::TradeLog noValue = Trade(0, 1, QN2::NO_VALUE, "20240109", 8, QN2::NO_VALUE, "20240110", 8, 0, 5);
  QN2::TradeLog late = Trade(0, 1, 100, "20240301", 0, 0, nullptr, 0, 0, 7);
  // The time is set by hand to the largest 32-bit value, where adding even one second would
  // overflow.
  late.entry.barTime = INT32_MAX;
  h.run.tradeLogs = {before, backwards, noValue, late};
  // The signals are bad as well: an unknown kind with no quantity, and a purchase whose price is
  // the NO_VALUE mark.
  h.run.systemSignals = {Fill(77, 0, 100, "20240109", 8, 1), Fill(0, 1, QN2::NO_VALUE, "20240110", 8, 2)};
  auto model = h.Build();
  ASSERT_EQ(model->GetTrades().size(), 4u);
  EXPECT_EQ(model->GetTrades()[0]->barsHeld, -1) << "bars before the series are not found";
  EXPECT_EQ(model->GetTrades()[0]->runUp, 0) << "the range falls back to the exit price";
  // Entry on 12 January and exit on the 9th lie three bars apart, and the inclusive count gives -3
  // + 1 = -2. Code that uses barsHeld has to expect negative numbers.
  EXPECT_EQ(model->GetTrades()[1]->barsHeld, -2) << "an exit before the entry counts backwards";
}

// Monday 2024-01-01 to Friday 2024-03-29, 65 weekday bars at 100 but for
// Friday 2024-01-05, which closes at 110. A long 1 bought on the first
// Monday is reversed to a short 2 on 10 January and covered at its average
// on 16 January; one unit of commission per execution.
class PeriodTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    h = std::make_unique<HandRun>(Weekdays("20240101", 65, {{"20240105", 110}}));
    h->run.prop.commission = 1;
    // The sale of 3 against a long of 1 is the reversal: one share closes the long and the other
    // two open the short.
    h->run.systemSignals = {Fill(0, 1, 100, "20240101", 8, 1), Fill(2, 3, 100, "20240110", 8, 2),
                      Fill(3, 2, 100, "20240116", 8, 3)};
    // These profits add up to -6, but the period figures below come to -3, which is the commission
    // of the three signals with no gain in price. The period walk thus values the signals and does
    // not sum the trade log; SumTradesBeyond, in contrast, uses the profits given here.
    h->run.tradeLogs = {Trade(0, 1, 100, "20240101", 0, 100, "20240110", 0, -2, 1),
                        Trade(2, 2, 100, "20240110", 0, 100, "20240116", 0, -4, 3)};
    model = h->Build();
  }
  // The model is declared after the run, so it is destroyed first and the run it was built from is
  // still there at that moment.
  std::unique_ptr<HandRun> h;
  std::unique_ptr<CReportModel> model;
};

TEST_F(PeriodTest, WeeksRunFromSundayToSaturdayAndValueTheOpenPosition) {
  const auto& weeks = model->GetPeriodStatsList(kPeriodWeekly);
  // 65 weekday bars make 13 weeks. A week carries the date of its Sunday even where the series has
  // no bar on it, so the first label, 31 December 2023, lies before the first bar.
  ASSERT_EQ(weeks.size(), 13u) << "the walk ends with the series";
  EXPECT_STREQ(weeks[0]->label, "20231231");
  EXPECT_STREQ(weeks[1]->label, "20240107");
  EXPECT_STREQ(weeks[12]->label, "20240324");
  // Week 1: long 1 from 100, valued at Friday's close of 110.
  EXPECT_EQ(weeks[0]->openGain, 10);
  // The gain of 10 less the commission of 1 for the purchase.
  EXPECT_EQ(weeks[0]->openAfterCosts, 9);
  // Week 2: the sell of 3 closes the long 1 against Friday's mark (a loss of
  // 10) and opens a short 2 at 100.
  EXPECT_EQ(weeks[1]->closed, -10);
  EXPECT_EQ(weeks[1]->losses, 1);
  EXPECT_EQ(weeks[1]->lossTotal, -10);
  EXPECT_EQ(weeks[1]->openAfterCosts, -1);
  // Week 3: covered at the average price: an even closing.
  EXPECT_EQ(weeks[2]->evens, 1);
  EXPECT_EQ(weeks[2]->wins + weeks[2]->losses, 0);
  EXPECT_EQ(weeks[2]->openAfterCosts, -1);
  for (std::size_t i = 3; i < weeks.size(); ++i) EXPECT_EQ(weeks[i]->openAfterCosts + weeks[i]->closed, 0) << i;
}

TEST_F(PeriodTest, SummaryAndCumulativeListsInTheirOrders) {
  const auto& weekly = model->GetSummaryList(kPeriodWeekly);
  ASSERT_EQ(weekly.size(), 13u);
  EXPECT_STREQ(weekly[0]->label, "20240324") << "newest first";
  EXPECT_STREQ(weekly[12]->label, "20231231");
  EXPECT_DOUBLE_EQ(weekly[12]->net, 9);
  // Going from the newest period to the oldest, the base starts at the capital of 1000 and takes
  // in the net of the periods already passed: the third week has -1 / 1000, the second -11 / 999
  // and the first 9 / 988. The ratios therefore depend on the order of the list.
  EXPECT_DOUBLE_EQ(weekly[10]->returnRatio, -1.0 / 1000) << "divided by the capital plus the newer periods";
  EXPECT_DOUBLE_EQ(weekly[11]->returnRatio, -11.0 / 999);
  EXPECT_DOUBLE_EQ(weekly[12]->returnRatio, 9.0 / 988);
  EXPECT_EQ(weekly[11]->tradeCount, 1);
  EXPECT_EQ(weekly[11]->winRatio, 0);
  EXPECT_EQ(weekly[12]->profitFactor, 0) << "no losses: no factor";
  const auto& weeklyCum = model->GetCumulativeList(kPeriodWeekly);
  EXPECT_STREQ(weeklyCum[0]->label, "20240324");
  EXPECT_STREQ(weeklyCum[12]->label, "20231231");
  // The cumulative rows also begin with the newest period, and the last one covers the whole run:
  // 9 - 11 - 1 = -3.
  EXPECT_DOUBLE_EQ(weeklyCum[12]->net, -3);

  const auto& daily = model->GetSummaryList(kPeriodDaily);
  ASSERT_EQ(daily.size(), 65u) << "one row per bar date";
  EXPECT_STREQ(daily[0]->label, "20240329");
  EXPECT_STREQ(daily[64]->label, "20240101");
  double dailyNet = 0;
  for (const auto& row : daily) dailyNet += row->net;
  // Daily and weekly figures split the same result differently, but their sums have to agree on
  // -3.
  EXPECT_DOUBLE_EQ(dailyNet, -3);

  const auto& monthly = model->GetSummaryList(kPeriodMonthly);
  ASSERT_EQ(monthly.size(), 3u);
  // Summary and cumulative lists run in opposite directions for months, so equal indexes in the
  // two do not mean the same month. Here January comes first and is divided by the plain capital.
  EXPECT_STREQ(monthly[0]->label, "20240101") << "the monthly list runs oldest first";
  EXPECT_STREQ(monthly[2]->label, "20240301");
  EXPECT_DOUBLE_EQ(monthly[0]->net, -3);
  EXPECT_DOUBLE_EQ(monthly[0]->returnRatio, -3.0 / 1000);
  const auto& monthlyCum = model->GetCumulativeList(kPeriodMonthly);
  EXPECT_STREQ(monthlyCum[0]->label, "20240301") << "March alone, then February to March, then all";
  EXPECT_STREQ(monthlyCum[2]->label, "20240101");
  EXPECT_DOUBLE_EQ(monthlyCum[2]->net, -3);

  const auto& months = model->GetCalendarMonthRows();
  // The rows are found by month, index 0 for January, and carry an empty label. Months without a
  // result are present with zeros, so the count does not depend on the length of the series.
  ASSERT_EQ(months.size(), 12u) << "every calendar month has a row";
  EXPECT_DOUBLE_EQ(months[0]->net, -3);
  EXPECT_DOUBLE_EQ(months[0]->returnRatio, -0.003);
  EXPECT_EQ(months[1]->returnRatio, 0);
  EXPECT_EQ(months[11]->net, 0);
  EXPECT_STREQ(months[0]->label, "");

  ASSERT_EQ(model->GetLogEquity().size(), 1u) << "months without P/L add no entry";
  // January ends at 1000 - 3 = 997; February and March change nothing and are left out, which
  // leaves a single value for the regression that is refused further down.
  EXPECT_DOUBLE_EQ(model->GetLogEquity()[0], std::log10(997.0));

  const auto& annual = model->GetSummaryList(kPeriodAnnual);
  ASSERT_EQ(annual.size(), 1u);
  EXPECT_STREQ(annual[0]->label, "20240101");
  EXPECT_DOUBLE_EQ(annual[0]->net, -3);
  const auto& lastYear = model->GetLastYearRows();
  ASSERT_EQ(lastYear.size(), 1u);
  // There is one row for the whole span, not one for each month, and it holds the full -3.
  EXPECT_STREQ(lastYear[0]->label, "20240301") << "the first day of the last month walked";
  EXPECT_DOUBLE_EQ(lastYear[0]->net, -3);
  EXPECT_DOUBLE_EQ(lastYear[0]->returnRatio, -0.003);
}

TEST_F(PeriodTest, DailyPeriodsStartAtTheBarAfterAWeekend) {
  CPeriodBucketBuilder walk;
  // The walk begins on a Saturday, and neither that day nor Sunday has a bar, so the first bucket
  // is Monday 1 January. The 3 returned equals the number of signals in the run and here also the
  // number of buckets; do not take it for the latter, since the test with five signals gets 5 back
  // for four buckets.
  ASSERT_EQ(walk.Walk(kPeriodDaily, "20231230", "20240103", FALSE, *model->GetLedger(), h->Input()), 3);
  const auto& days = walk.GetBucketList(kPeriodDaily);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_STREQ(days[0]->label, "20240101");
  EXPECT_STREQ(days[2]->label, "20240103");
  EXPECT_EQ(walk.Walk(kPeriodDaily, "20240101", "20240329", FALSE, *model->GetLedger(), h->Input()), 3)
      << "a built kind is not walked again";
  EXPECT_EQ(walk.GetBucketList(kPeriodDaily).size(), 3u);
}

TEST_F(PeriodTest, RatiosGiveTheirFalseCases) {
  double r = 5;
  // On failure this ratio sets the caller's variable to 0, whereas GetBuyAndHoldReturn leaves it
  // untouched when there are no trades.
  EXPECT_FALSE(model->GetSharpeRatio(r)) << "three months of which one has P/L: no returns";
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(model->GetReturnToDrawdownRatio(r)) << "fewer than twelve months: zero years";
  EXPECT_FALSE(model->GetEquityRegressionRatio(r)) << "one log value";
  int count = 0;
  double sum = 0;
  // FALSE looks at losses, and the limit is compared by size: of -2 and -4 just the second goes
  // beyond 3. With TRUE and a limit of 0 there is no profit to find.
  model->SumTradesBeyond(FALSE, 3, count, sum);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(sum, -4);
  model->SumTradesBeyond(TRUE, 0, count, sum);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(model->GetBuyAndHoldReturn(r));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(model->GetFirstTradeValue(r));
  EXPECT_EQ(r, 100);
  CString label;
  model->GetSymbolLabel(label, " / ");
  EXPECT_EQ(std::string(label), "TEST / Test " + rpttest::Text(rptmsg::kAsk));
}

TEST_F(PeriodTest, ViewsReadAndRefuseChanges) {
  // The view and the iterators below are created for the caller, who has to delete them, hence the
  // owning pointers.
  std::unique_ptr<CModelCollection> trades(model->CreateListIterator());
  ASSERT_EQ(trades->GetCount(), 2);
  EXPECT_TRUE(trades->IsReadOnly());
  void* second = trades->GetAt(1);
  EXPECT_EQ(trades->IndexOf(second), 1);
  EXPECT_TRUE(trades->Contains(second));
  EXPECT_EQ(trades->IndexOf(nullptr), -1);
  std::unique_ptr<CModelListIterator> back(trades->CreateReverseIterator());
  ASSERT_TRUE(back->MovePrevious());
  EXPECT_EQ(back->Current(), second);
  ASSERT_TRUE(back->MovePrevious());
  // The reset puts the iterator back before its starting point, so the next step yields the last
  // element again. A loop that goes on after FALSE would therefore start over and not stay at the
  // end.
  EXPECT_FALSE(back->MovePrevious()) << "past the first element the iterator resets";
  ASSERT_TRUE(back->MovePrevious());
  EXPECT_EQ(back->Current(), second);
  // Runs one change and tells whether it was refused with CNotSupportedException, which is
  // released here. An exception of another type is not caught and fails the test.
  auto refuses = [](auto&& change) {
    try {
      change();
    } catch (CNotSupportedException* e) {
      e->Delete();
      return true;
    }
    return false;
  };
  EXPECT_TRUE(refuses([&] { trades->Add(nullptr); }));
  EXPECT_TRUE(refuses([&] { trades->RemoveAll(); }));
  EXPECT_TRUE(refuses([&] { trades->SetAt(0, nullptr); }));
  EXPECT_TRUE(refuses([&] { trades->InsertAt(0, nullptr); }));
  EXPECT_TRUE(refuses([&] { trades->RemoveAt(0); }));
  std::unique_ptr<CModelListView> months(model->GetMonthlySummaries());
  EXPECT_TRUE(refuses([&] { months->Remove(nullptr); }));
  std::unique_ptr<CModelListIterator> forward(months->CreateIterator());
  int n = 0;
  while (forward->MoveNext()) ++n;
  EXPECT_EQ(n, 3);
  HandRun other(kWeek);
  auto emptyModel = other.Build();
  std::unique_ptr<CModelListView> none(emptyModel->GetDailySummaries());
  std::unique_ptr<CModelListIterator> nothing(none->CreateIterator());
  // An empty list gives a usable view and iterator, and the first step already answers FALSE.
  EXPECT_FALSE(nothing->MoveNext());
}

// A long 3 bought on Monday 2024-01-01 (closing at 110) is sold 1 at 104
// and 2 at 101 on Tuesday; a long 1 bought at 100 on Wednesday is sold at
// 105 on Thursday. A day's walk values Tuesday's sales against Monday's
// close, a week's against the price paid; a walk that starts on Tuesday
// sells short instead.
TEST_F(ReportTest, PeriodFiguresFollowThePositionEachWalkHolds) {
  HandRun h(Weekdays("20240101", 5, {{"20240101", 110}}));
  h.run.systemSignals = {Fill(0, 3, 100, "20240101", 8, 1), Fill(1, 1, 104, "20240102", 8, 2),
                         Fill(1, 2, 101, "20240102", 8, 3), Fill(0, 1, 100, "20240103", 8, 4),
                         Fill(1, 1, 105, "20240104", 8, 5)};
  h.run.tradeLogs = {Trade(0, 3, 100, "20240101", 0, 102, "20240102", 0, 6, 1),
                     Trade(0, 1, 100, "20240103", 0, 105, "20240104", 0, 5, 4)};
  auto model = h.Build();
  CPeriodBucketBuilder later;
  // The result is the 5 signals of the run, including Monday's, which lies before the start; the
  // buckets made are the 4 days from Tuesday to Friday.
  ASSERT_EQ(later.Walk(kPeriodDaily, "20240102", "20240105", TRUE, *model->GetLedger(), h.Input()), 5);
  struct Row {
    const char* label;
    double closed, openGain;
    int wins, losses, evens;
  };
  struct Case {
    const char* name;
    std::vector<const CPeriodBucket*> got;
    std::vector<Row> want;
  };
  // Borrows the buckets as plain pointers so that lists from different owners fit one table. The
  // model and the later walk keep the ownership and must live as long as the cases.
  const auto bucketsOf = [](const COwnedList<CPeriodBucket>& list) {
    std::vector<const CPeriodBucket*> out;
    for (const auto& b : list) out.push_back(b.get());
    return out;
  };
  // By day, Monday marks 3 * (110 - 100) = 30 and Tuesday books (104 - 110) + 2 * (101 - 110) =
  // -24. The week books against the purchase prices, 4 + 2 + 5 = 11. From Tuesday the sales open a
  // short of 3 worth 4 + 2 = 6 at the close of 100, Wednesday's purchase at that mark is even, and
  // Thursday's sale at 105 adds a short gain of 5.
  const Case cases[] = {
      {"daily",
       bucketsOf(model->GetLedger()->buckets->GetBucketList(kPeriodDaily)),
       {{"20240101", 0, 30, 0, 0, 0},
        {"20240102", -24, 0, 0, 2, 0},
        {"20240103", 0, 0, 0, 0, 0},
        {"20240104", 5, 0, 1, 0, 0},
        {"20240105", 0, 0, 0, 0, 0}}},
      {"weekly", bucketsOf(model->GetLedger()->buckets->GetBucketList(kPeriodWeekly)), {{"20231231", 11, 0, 3, 0, 0}}},
      {"from Tuesday",
       bucketsOf(later.GetBucketList(kPeriodDaily)),
       {{"20240102", 0, 6, 0, 0, 0},
        {"20240103", 0, 0, 0, 0, 1},
        {"20240104", 0, 5, 0, 0, 0},
        {"20240105", 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    // The sizes must agree before the loop, which indexes both lists by the same number.
    ASSERT_EQ(c.got.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      const CPeriodBucket& b = *c.got[i];
      const Row& w = c.want[i];
      EXPECT_STREQ(b.label, w.label) << c.name << " " << i;
      EXPECT_EQ(b.closed, w.closed) << c.name << " " << w.label;
      EXPECT_EQ(b.openGain, w.openGain) << c.name << " " << w.label;
      EXPECT_EQ(b.wins, w.wins) << c.name << " " << w.label;
      EXPECT_EQ(b.losses, w.losses) << c.name << " " << w.label;
      EXPECT_EQ(b.evens, w.evens) << c.name << " " << w.label;
    }
  }
}

TEST_F(ReportTest, LastTwelveMonthsStayEmptyWhenEveryExecutionIsOlder) {
  // 400 weekdays run from January 2022 to July 2023, so the one purchase lies well over a year
  // before the end. The position is still open then, but holding it does not fill the last twelve
  // months; an execution within them is needed. The annual list has a row for both years, newest
  // first.
  HandRun h(Weekdays("20220103", 400));
  h.run.systemSignals = {Fill(0, 1, 100, "20220104", 8, 1)};  // still open at the end
  h.run.tradeLogs = {Trade(0, 1, 100, "20220104", 0, 0, nullptr, 0, 0, 1)};
  auto model = h.Build();
  EXPECT_TRUE(model->GetLastYearRows().empty());
  EXPECT_TRUE(model->GetPeriodStatsList(kPeriodLastYear).empty());
  ASSERT_EQ(model->GetSummaryList(kPeriodAnnual).size(), 2u);
  EXPECT_STREQ(model->GetSummaryList(kPeriodAnnual)[0]->label, "20230101");
}

}  // namespace
