// Position and performance queries over a run's trades and positions.
#include "CapiCommon.h"
#include "QN2Error.h"
#include "SignalFixture.h"
#include "q2_capi.h"

namespace signal_test {
namespace {

using namespace QN2;

// Runs small price series through the strategy environment and checks what the position and
// performance queries answer afterwards, partly through the environment's methods and partly
// through the q2_ C functions. A test starts a run with its bars, places orders and fills them by
// calling ProcessPendingOrders with a chosen price, stepping with NextBar in between. Results
// therefore depend on the order of these calls: an order has to be placed before the call that
// fills it, and bars only move forward.
class QueriesTest : public SignalTest {
 protected:
  // Round trips at the closes: each pair (entry bar, exit bar, exit close)
  // buys 1 at the entry bar's close 100 and sells at the exit close.
  void Trade(int entryBar, int exitBar) {
    while (env_->GetCurrentBar() < entryBar) env_->NextBar(0);
    Order(Q2_ORDER_BUYLONG, "B", 1, 0);
    // The buy has to be filled before the exit is placed, or there would be nothing to exit. Since
    // the loops only step forward, successive trades need rising bars; equal bars buy and sell on
    // one close.
    env_->ProcessPendingOrders(0, data_.GetPrice(0, entryBar));
    while (env_->GetCurrentBar() < exitBar) env_->NextBar(0);
    Order(Q2_ORDER_EXITLONG, "X", -1, 0);
    env_->ProcessPendingOrders(0, data_.GetPrice(0, exitBar));
  }
};

// A break-even trade is treated differently by each query. It is neither a win nor a loss in the
// counts, and it stays in the total, so the percentage is 2 of 4 = 50. It does enter the average
// bars of winners, (2 + 1 + 1) / 3, and it extends a winning streak: win, break-even makes 2. Bars
// are counted with both ends, so bars 0-1 are 2 and bars 3-5 are 3.
TEST_F(QueriesTest, PerformanceOverTheTrades) {
  // Closes: win +2 (bars 0-1), break-even (2-2), loss -3 (3-5), win +1 (6-6).
  Start({{100, 101, 99, 100},
         {100, 103, 99, 102},
         {100, 101, 99, 100},
         {100, 101, 99, 100},
         {100, 101, 96, 99},
         {100, 101, 96, 97},
         {100, 101, 99, 100}},
        0);
  Trade(0, 1);
  Trade(2, 2);
  Trade(3, 5);
  // Placed on bar 5 but filled after the step to bar 6, so the trade's entry and exit both fall on
  // bar 6.
  Order(Q2_ORDER_BUYLONG, "B", 1, 0);
  env_->NextBar(0);
  env_->ProcessPendingOrders(0, 100);
  Order(Q2_ORDER_EXITLONG, "X", -1, 0, 0, 0);
  env_->ProcessPendingOrders(0, 101);

  EXPECT_EQ(env_->TotalTrades(), 4);
  EXPECT_EQ(env_->NumWinTrades(), 2);
  EXPECT_EQ(env_->NumLosTrades(), 1);
  EXPECT_DOUBLE_EQ(env_->GrossProfit(), 3);
  EXPECT_DOUBLE_EQ(env_->GrossLoss(), -3);
  EXPECT_DOUBLE_EQ(env_->NetProfit(), 0);
  EXPECT_DOUBLE_EQ(env_->LargestWinTrade(), 2);
  EXPECT_DOUBLE_EQ(env_->LargestLosTrade(), -3);
  EXPECT_EQ(env_->TotalBarsWinTrades(), 2 + 1) << "break-even trades are not counted";
  EXPECT_EQ(env_->TotalBarsLosTrades(), 3);
  EXPECT_DOUBLE_EQ(env_->AvgBarsWinTrade(), (2 + 1 + 1) / 3.0) << "break-even trades are";
  EXPECT_DOUBLE_EQ(env_->AvgBarsLosTrade(), 3);
  EXPECT_EQ(env_->MaxConsecWinners(), 2);
  EXPECT_EQ(env_->MaxConsecLosers(), 1);
  EXPECT_DOUBLE_EQ(env_->PercentProfit(), 50);
  EXPECT_EQ(q2_totaltrades(env_.get()), 4);
  EXPECT_DOUBLE_EQ(q2_percentprofit(env_.get()), 50);
}

// The figures are of the run's own trades: a run started again (as the
// next parameter set of an optimisation does) counts from nothing.
TEST_F(QueriesTest, PerformanceStartsAgainWithTheRun) {
  Start({{100, 101, 99, 100}, {100, 103, 99, 102}, {100, 101, 99, 100}, {100, 101, 96, 97}, {100, 101, 99, 100}},
        0);
  Trade(0, 1);  // win +2
  Trade(2, 3);  // loss -3
  // Without this the queries would see 3 trades and keep the +2 and -3 of the first two.
  env_->ResetRunState();
  Trade(4, 4);  // break-even: not a winner, not a loser

  // The one trade left is a break-even of a single bar. It gives an average winner length of 1 and
  // a winning streak of 1 while the number of winners is 0, and averages without a trade to count
  // come out as 0.
  struct Case {
    const char* query;
    double value, expected;
  };
  for (const Case& c : {Case{"TotalTrades", double(env_->TotalTrades()), 1},
                        Case{"NumWinTrades", double(env_->NumWinTrades()), 0},
                        Case{"NumLosTrades", double(env_->NumLosTrades()), 0},
                        Case{"GrossProfit", env_->GrossProfit(), 0},
                        Case{"GrossLoss", env_->GrossLoss(), 0},
                        Case{"NetProfit", env_->NetProfit(), 0},
                        Case{"LargestWinTrade", env_->LargestWinTrade(), 0},
                        Case{"LargestLosTrade", env_->LargestLosTrade(), 0},
                        Case{"TotalBarsWinTrades", double(env_->TotalBarsWinTrades()), 0},
                        Case{"TotalBarsLosTrades", double(env_->TotalBarsLosTrades()), 0},
                        Case{"AvgBarsWinTrade", env_->AvgBarsWinTrade(), 1},
                        Case{"AvgBarsLosTrade", env_->AvgBarsLosTrade(), 0},
                        Case{"MaxConsecWinners", double(env_->MaxConsecWinners()), 1},
                        Case{"MaxConsecLosers", double(env_->MaxConsecLosers()), 0},
                        Case{"PercentProfit", env_->PercentProfit(), 0}}) {
    EXPECT_DOUBLE_EQ(c.value, c.expected) << c.query;
  }
}

TEST_F(QueriesTest, PositionsAgo) {
  Start({{100, 101, 99, 100}, {100, 103, 99, 102}, {100, 101, 99, 101}, {100, 101, 99, 100}}, 0);
  Trade(0, 1);
  // The long is closed on bar 1 at 102, then 3 contracts are sold short on bar 2 at 101. Valued at
  // 100 on bar 3 they show 3 * 1 = 3 of open profit.
  Order(Q2_ORDER_SELLSHORT, "S", 3, 0);
  env_->NextBar(0);
  env_->ProcessPendingOrders(0, 101);
  env_->NextBar(0);
  env_->ProcessPendingOrders(0, 100);  // values the short position at 100

  // 0 is the current position and 1 the closed one before it. Going back further than the run's
  // positions, or asking for a negative n, gives zeros.
  struct Case {
    int n;
    int direction, maxContracts, entries;
    double entryPrice, exitPrice;
  };
  for (const Case& c : {Case{0, -1, 3, 1, 101, 0}, Case{1, 1, 1, 1, 100, 102}, Case{2, 0, 0, 0, 0, 0},
                        Case{-1, 0, 0, 0, 0, 0}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(q2_marketposition(env_.get(), c.n), c.direction);
    EXPECT_EQ(q2_mp(env_.get(), c.n), c.direction);
    EXPECT_EQ(env_->MaxContracts(c.n), c.maxContracts);
    EXPECT_EQ(env_->MaxEntries(c.n), c.entries);
    EXPECT_DOUBLE_EQ(env_->EntryPrice(c.n), c.entryPrice);
    EXPECT_DOUBLE_EQ(env_->ExitPrice(c.n), c.exitPrice);
  }
  EXPECT_EQ(env_->BarsFromEntry(0), 1);
  EXPECT_EQ(env_->BarsFromExit(1), 2);
  EXPECT_EQ(env_->EntryDate(1), LocalDateValue(data_.GetTime(0)));
  EXPECT_EQ(env_->ExitTime(1), LocalTimeValue(data_.GetTime(1)));
  EXPECT_DOUBLE_EQ(env_->OpenPositionProfit(), 3);
  EXPECT_EQ(env_->CurrentContracts(), 3);
  EXPECT_EQ(env_->GetMaxSharesHeld(1), 1);
  EXPECT_EQ(env_->GetMaxSharesHeld(2), 0) << "the current position is not included";
}

// The drawdown is measured from the entry price, not from the best profit: on bar 3 the path
// reaches 103 before 94 and the answer is 94 - 100 = -6, not -9. It keeps its worst value, so bar
// 6 with a low of 99 still answers -2 from bar 5.
TEST_F(QueriesTest, IntradayDrawdownGrowsOverTheBarsOfAPositionAndStartsAgainWithTheNext) {
  // Bought at the close of bar 0 and sold at the close of bar 3 (100 each
  // time), bought again at the close of bar 4. Paths are high first.
  Start({{100, 101, 99, 100},
         {100, 101, 96, 98},
         {98, 99, 95, 99},
         {99, 103, 94, 100},
         {100, 101, 99, 100},
         {100, 101, 98, 100},
         {100, 102, 99, 101}},
        0);
  struct Step {
    int order;  // placed on the close, Q2_ORDER_NONE for none
    double drawdown;
  };
  const Step steps[] = {{Q2_ORDER_BUYLONG, 0},  {Q2_ORDER_NONE, -4}, {Q2_ORDER_NONE, -5},
                        {Q2_ORDER_EXITLONG, -6}, {Q2_ORDER_BUYLONG, 0}, {Q2_ORDER_NONE, -2},
                        {Q2_ORDER_NONE, -2}};
  for (int bar = 0; bar < 7; ++bar) {
    SCOPED_TRACE(bar);
    if (bar > 0) env_->NextBar(0);
    env_->ProcessPendingOrders(Q2_EXEC_AT_MARKET, data_.GetPrice(OHLCData::OPEN, bar), false);
    env_->ProcessBarPath();
    env_->RunBar();
    // Read before this bar's order is placed and filled on the close. Bar 3 thus still reports the
    // position it is about to exit, and bar 4 reports 0 because its purchase comes later.
    EXPECT_DOUBLE_EQ(env_->MaxIntradayDrawdown(), steps[bar].drawdown);
    EXPECT_DOUBLE_EQ(q2_maxintradaydd(env_.get()), steps[bar].drawdown);
    env_->RunBar();  // the same bar again, as a live update runs it
    EXPECT_DOUBLE_EQ(env_->MaxIntradayDrawdown(), steps[bar].drawdown);
    if (steps[bar].order != Q2_ORDER_NONE) Order(steps[bar].order, "O", steps[bar].order == Q2_ORDER_BUYLONG ? 1 : -1, 0);
    env_->ProcessPendingOrders(Q2_EXEC_ON_CLOSE, data_.GetPrice(OHLCData::CLOSE, bar));
  }
  EXPECT_EQ(env_->TotalTrades(), 1);
}

TEST_F(QueriesTest, BarsBackToTheBarOfANamedOpenEntry) {
  Start({{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}}, 1);
  Order(Q2_ORDER_BUYLONG, "A", 1, 0);
  env_->ProcessPendingOrders(0, 100);
  EXPECT_EQ(q2_barindex_at(env_.get(), "A"), 0) << "on the entry's own bar";
  while (env_->GetCurrentBar() < 4) env_->NextBar(0);

  struct Case {
    const char* name;
    int back;
  };
  // At bar 4 an answer of 3 puts the entry on bar 1. Names are matched with regard to case, and an
  // unknown, empty or null name gives 0, the same answer as an entry on the current bar.
  for (const Case& c : {Case{"A", 3}, Case{"a", 0}, Case{"B", 0}, Case{"", 0}, Case{nullptr, 0}}) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(q2_barindex_at(env_.get(), c.name), c.back);
  }
  Order(Q2_ORDER_EXITLONG, "X", -1, 0);
  env_->ProcessPendingOrders(0, 100);
  EXPECT_EQ(q2_barindex_at(env_.get(), "A"), 0) << "an exited entry is no longer open";
}

// The flag is read before and after the two q2_i_ calls, since asking for strategy values is what
// sets it, even when the answer is only 0.
TEST_F(QueriesTest, StrategyValuesWithoutAChartAreZeroAndMarkTheIndicator) {
  Start({{100, 101, 99, 100}});
  EXPECT_EQ(env_->GetStrategyValuesFlag(), 0);
  EXPECT_DOUBLE_EQ(q2_i_closedequity(env_.get()), 0);
  EXPECT_EQ(q2_i_marketposition(env_.get()), 0);
  EXPECT_EQ(env_->GetStrategyValuesFlag(), 1);
}

TEST_F(QueriesTest, PropertiesAndName) {
  props_.commission = 5;
  props_.slippageAmount = 0.5;
  props_.marginAmount = 1000;
  Start({{100, 101, 99, 100}});
  EXPECT_DOUBLE_EQ(q2_commission(env_.get()), 5);
  EXPECT_DOUBLE_EQ(q2_slippage(env_.get()), 0.5);
  EXPECT_DOUBLE_EQ(q2_margin(env_.get()), 1000);
  // The name comes back as a Str handle, and its text is read through the environment that issued
  // it.
  Str name = q2_getstrategyname(env_.get());
  EXPECT_EQ(env_->str_get(name).text, "");
}

// An indicator's environment has no strategy run to report on, so these queries throw rather than
// answer with a zero that could pass for a result.
TEST(QueriesOutsideAStrategy, EndTheRunWithAnError) {
  Q2_IndEnv env(nullptr);
  EXPECT_THROW(q2_netprofit(&env), QN2Error);
  EXPECT_THROW(q2_barindex_at(&env, "A"), QN2Error);
}

}  // namespace
}  // namespace signal_test
