// The environment over a Strategy of the indicator model, strategy values
// read by indicators past the end of the strategy's vectors, and the
// texts of compile errors.
#include "IndiManager.h"
#include "Indicator.h"
#include "Q2CompileErrorText.h"
#include "QLCompileError.h"
#include "SignalFixture.h"
#include "Strategy.h"
#include "q2_capi.h"

namespace signal_test {
namespace {

using namespace QN2;

class HostTest : public SignalTest {};

// The first NextBar reaches bar 0 and the second bar 1, hence the reads at index 1. The order's
// fifth argument, 0, makes it wait for the close, so ProcessPendingOrders(0, 100) fills it at 100.
// RecordBarEquity comes after the fill so that it records the new position.
TEST_F(HostTest, ResultsAndAlertsLandInTheStrategy) {
  IndiManager manager;
  Strategy* strategy = manager.NewStrategy();
  props_.alertOrder = 1;
  FillSeries(data_, {{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}});
  Q2_SigEnv env(*strategy, props_);
  env.set_data(0, &data_);
  env.ResetRunState();
  ASSERT_EQ(strategy->MarketPosition().size(), 3u);
  env.NextBar(0);
  env.NextBar(0);
  env.SetLiveUpdate(true);
  env.PlaceOrder(Q2_ORDER_BUYLONG, "B", nullptr, 2, 0, 0, 0, 0);
  env.ProcessPendingOrders(0, 100);
  env.RecordBarEquity();
  EXPECT_EQ(strategy->MarketPosition()[1], 1);
  EXPECT_EQ(strategy->CurrentContracts()[1], 2);
  ASSERT_EQ(strategy->GetAlertMessages().size(), 2u);
  EXPECT_EQ(strategy->GetAlertMessages()[1].second, "@100.00 #2");
}

// At bar 150 the vectors end at index 99, and a read past the end gives their last element. Only
// element 99 of the market position is -1, so a result of -1 cannot come from an earlier bar.
TEST_F(HostTest, IndicatorsReadTheStrategyAlsoPastItsVectors) {
  IndiManager manager;
  Strategy* strategy = manager.NewStrategy();
  Indicator* indicator = manager.NewIndicator();
  std::vector<Bar> bars(151, Bar{100, 101, 99, 100});
  FillSeries(data_, bars);
  strategy->MarketPosition().assign(100, 0);
  strategy->MarketPosition()[99] = -1;
  strategy->ClosedEquity().assign(100, 5.0);
  Q2_IndEnv env(indicator);
  env.set_data(0, &data_);
  for (int i = 0; i <= 150; ++i) env.NextBar(0);
  ASSERT_EQ(env.GetCurrentBar(), 150);
  EXPECT_EQ(q2_i_marketposition(&env), -1);
  EXPECT_DOUBLE_EQ(q2_i_closedequity(&env), 5.0);
  EXPECT_DOUBLE_EQ(q2_i_openequity(&env), 0) << "an empty vector reads 0";
  EXPECT_EQ(env.GetStrategyValuesFlag(), 1);
}

TEST(CompileErrorTextTest, FormatsOneEntry) {
  _ErrorData entry;
  entry.sModuleName = "MyStrat";
  entry.sModuleType = "lsi";
  entry.sToken = "Buy";
  entry.nLine = 3;
  entry.nColumn = 7;
  entry.sErrorMsg = "syntax";
  ErrorData_vec list{&entry};
  Q2CompileException error(1, "failed", &list);
  EXPECT_EQ(GetErrorText(error, 0), "MyStrat(lsi) Line:3(7) Buy - syntax");
  EXPECT_EQ(GetErrorText(error, -1), "");
  EXPECT_EQ(GetErrorText(error, 1), "");
  // The limit covers the whole text, not just the message: the 29 characters before it count
  // toward the 255 as well.
  error.vecErrorData[0]->sErrorMsg = std::string(400, 'x');
  EXPECT_EQ(GetErrorText(error, 0).size(), 255u);
}

}  // namespace
}  // namespace signal_test
