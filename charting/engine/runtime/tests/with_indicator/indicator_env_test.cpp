// The environment on a real indicator: strategy values of its chart, the
// result lines cleared by a restart and the plot count.
#include "IndiManager.h"
#include "Indicator.h"
#include "RuntimeFixture.h"
#include "Strategy.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

// The price data has 151 bars but the strategy's filled lists only 100 values, so the test covers
// bars with a value of their own and bars past the end, where the last value holds.
TEST_F(RuntimeTest, StrategyValuesOfTheChart) {
  QN2::IndiManager manager;
  QN2::Indicator* indicator = manager.NewIndicator();
  QN2::OHLCData data;
  FillSeries(data, std::vector<double>(151, 1.0));
  {
    QN2::Q2_IndEnv env(indicator);
    env.set_data(0, &data);
    ASSERT_TRUE(env.NextBar(0));
    EXPECT_EQ(env.GetStrategyClosedEquity(), 0) << "no strategy on the chart";
    EXPECT_EQ(env.GetStrategyMarketPosition(), 0);
  }
  QN2::Strategy* strategy = manager.NewStrategy();
  for (int bar = 0; bar < 100; ++bar) {
    // Even bars are short and odd bars long, and the equity is ten times the bar number, so bar 4
    // must read -1 and 40, and bar 99 must read 1 and 990.
    strategy->MarketPosition().push_back(bar % 2 ? 1 : -1);
    strategy->ClosedEquity().push_back(10.0 * bar);
  }
  QN2::Q2_IndEnv env(indicator);
  EXPECT_EQ(env.GetStrategyClosedEquity(), 0) << "before the first bar";
  env.set_data(0, &data);
  while (env.NextBar(0)) {
    int bar = env.GetCurrentBar();
    if (bar == 4) {
      EXPECT_EQ(env.GetStrategyMarketPosition(), -1);
      EXPECT_EQ(env.GetStrategyClosedEquity(), 40);
    }
  }
  EXPECT_EQ(env.GetCurrentBar(), 150);
  EXPECT_EQ(env.GetStrategyMarketPosition(), 1) << "the last element, bar 99";
  EXPECT_EQ(env.GetStrategyClosedEquity(), 990);
  EXPECT_EQ(env.GetStrategyOpenEquity(), 0) << "an empty vector";
  EXPECT_EQ(env.GetStrategyCurrentContracts(), 0);
  EXPECT_EQ(env.GetStrategyAvgEntryPrice(), 0);
}

// Restart overwrites each value with NO_VALUE but keeps the length of the lines: five values stay
// five, although the restart is given 3.
TEST_F(RuntimeTest, RestartClearsTheResultLines) {
  QN2::Indicator indicator;
  indicator.SetPlotSize(2);
  indicator.Line(0).ResultVector().assign(5, 1.5);
  indicator.Line(1).ResultVector().assign(5, 2.5);
  QN2::Q2_IndEnv env(&indicator);
  EXPECT_EQ(q2_plot_size(&env), 2);
  env.Restart(3);
  for (int line = 0; line < 2; ++line) {
    EXPECT_EQ(indicator.Line(line).ResultVector(), std::vector<double>(5, QN2::NO_VALUE)) << line;
  }
}

}  // namespace
}  // namespace runtime_test

#include "QLCompileError.h"

namespace runtime_test {
namespace {

// The adapter has to tell the compiler's own exception from an ordinary runtime_error, since the
// guard around the compiler treats the two differently.
TEST(CompileAdapterTest, CompilerExceptionsAreKnownByType) {
  QN2::FormulaTranslator adapter = QN2::CompileAdapterTranslator();
  ASSERT_NE(adapter.isCompileError, nullptr);
  EXPECT_TRUE(adapter.isCompileError(Q2CompileException(1, "bad", nullptr)));
  EXPECT_FALSE(adapter.isCompileError(std::runtime_error("other")));
  EXPECT_NE(adapter.compile, nullptr) << "the engine carries the formula store's compile adapter";
}

}  // namespace
}  // namespace runtime_test
