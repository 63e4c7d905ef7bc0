// Built-in exits: firing, stop prices, execution kinds, sides and the
// per-contract flag.
#include <ctime>

#include "BuiltInStop.h"
#include "SignalFixture.h"
#include "q2_capi.h"

namespace signal_test {
namespace {

using namespace QN2;

// Tests the built-in exits at two levels. Some cases load a Q2_Position by hand with an entry and
// its profits, then ask a BuiltInStopSet directly whether an exit fires and what order it writes.
// The others go through the environment, where a setting made for the current bar turns into an
// exit while that bar's orders are processed. There the calls follow the life of a bar: NextBar,
// RunBar, which drops the settings made before it, then the settings, then the processing of the
// open or the close.
TEST(BuiltInStopTest, ExitTable) {
  struct Case {
    const char* name;
    int direction, contracts;
    double entry, pointValue;
    double maxProfit, profit;
    // When set, amounts and floors count per contract: 500 with 2 contracts asks for a give-back
    // of 1000, which 3000 - 2500 does not reach but 3000 - 2000 does.
    int perContract;
    BuiltInStop stop;
    bool fires;
    double price;
    int execKind;
  };
  // The price is the level at which the stop is met, not the current one. In the last row the best
  // profit of 1000 passes the floor of 600, and 30 percent of it allows 300 to be given back; 400
  // is gone, so the exit fires at 100 + (1000 - 300) / 2 contracts / 1000 = 100.35, though the
  // profit of 600 stands for 100.30.
  const Case cases[] = {
      {"dollar trailing gives back 500", 1, 2, 100, 1000, 3000, 2500, 0, {0, 0, 1, 0, 500, ""}, true, 101.25, 3},
      {"dollar trailing per contract", 1, 2, 100, 1000, 3000, 2000, 1, {0, 0, 1, 0, 500, ""}, true, 101.0, 3},
      {"dollar trailing per contract, give-back too small", 1, 2, 100, 1000, 3000, 2500, 1, {0, 0, 1, 0, 500, ""},
       false, 0, 0},
      {"give-back equal within the tolerance fires", 1, 2, 100, 1000, 3000, 2500 + 1e-9, 0, {0, 0, 1, 0, 500, ""},
       true, 101.25, 3},
      {"give-back smaller by more does not", 1, 2, 100, 1000, 3000, 2500.01, 0, {0, 0, 1, 0, 500, ""}, false, 0, 0},
      {"percent trailing below its floor", 1, 1, 100, 1000, 900, 0, 0, {1, 0, 1, 1000, 30, ""}, false, 0, 0},
      {"percent trailing above its floor", 1, 1, 100, 1000, 2000, 1400, 0, {1, 0, 1, 1000, 30, ""}, true, 101.4, 3},
      {"profit target in percent", 1, 1, 100, 1000, 2000, 2000, 0, {2, 3, 1, 0, 2, ""}, true, 102.0, 2},
      {"profit target short", -1, 1, 100, 100, 500, 500, 0, {2, 0, 1, 0, 500, ""}, true, 95.0, 3},
      {"stop loss short", -1, 3, 50, 100, 0, -1500, 0, {3, 0, 1, 0, 1500, ""}, true, 55.0, 2},
      {"stop loss not yet", -1, 3, 50, 100, 0, -1400, 0, {3, 0, 1, 0, 1500, ""}, false, 0, 0},
      {"break-even with floor 0", 1, 1, 100, 1, 0, -5, 0, {4, 0, 1, 0, 0, ""}, true, 100, 3},
      {"stop loss in percent per contract: 2 x (100 x 2 / 100) x 1000", 1, 2, 100, 1000, 0, -4000, 1,
       {3, 3, 1, 0, 1, ""}, true, 98.0, 3},
      {"stop loss in percent per contract, loss short of 4000", 1, 2, 100, 1000, 0, -3999, 1, {3, 3, 1, 0, 1, ""},
       false, 0, 0},
      {"dollar trailing short", -1, 1, 50, 100, 300, 100, 0, {0, 0, 1, 0, 200, ""}, true, 49.0, 2},
      {"break-even short", -1, 2, 50, 100, 100, 20, 0, {4, 0, 1, 100, 0, ""}, true, 50.0, 2},
      {"percent trailing: the floor of 600 per contract is 1200", 1, 2, 100, 1000, 1000, 600, 1,
       {1, 0, 1, 600, 30, ""}, false, 0, 0},
      {"percent trailing: floor 600 for the position", 1, 2, 100, 1000, 1000, 600, 0, {1, 0, 1, 600, 30, ""}, true,
       100.35, 3},
  };
  TradeProp props;
  int32_t serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Q2_Position p(props, serial, c.pointValue);
    Q2_Order e;
    e.type = c.direction > 0 ? Q2_ORDER_BUYLONG : Q2_ORDER_SELLSHORT;
    e.shares = c.contracts;
    e.price = c.entry;
    p.AddEntry(e);
    // No bar moves the price here, so the best and the current profit are written straight into
    // the position and each row can sit exactly on a threshold.
    p.maxPositionProfit = c.maxProfit;
    p.positionProfit = c.profit;
    BuiltInStopSet set(&p);
    set.SetPerContract(c.perContract);
    Q2_Order order;
    bool fired = false;
    // The row's kind picks the evaluator. Exit on close is not among them because it also needs a
    // price series and a bar.
    switch (c.stop.kind) {
      case 0: fired = set.EvalDollarTrailing(c.stop, order); break;
      case 1: fired = set.EvalPercentTrailing(c.stop, order); break;
      case 2: fired = set.EvalProfitTarget(c.stop, order); break;
      case 3: fired = set.EvalStopLoss(c.stop, order); break;
      case 4: fired = set.EvalBreakEven(c.stop, order); break;
    }
    ASSERT_EQ(fired, c.fires);
    if (!fired) {
      EXPECT_EQ(order.type, Q2_ORDER_NONE) << "an exit that does not fire leaves the order alone";
      continue;
    }
    EXPECT_NEAR(order.price, c.price, 1e-9);
    // The kind follows the way the price must move: 3 for a long's stops and a short's profit
    // target, met from above, and 2 for the mirrored cases, met from below.
    EXPECT_EQ(order.execKind, c.execKind);
    EXPECT_EQ(order.type, Q2_ORDER_BUILTIN);
    // The exit names no entry and no count; in StopLossFillsAlongThePath such a stop closes both
    // contracts.
    EXPECT_EQ(order.shares, -1);
    EXPECT_TRUE(order.entryName.empty());
  }
}

TEST(BuiltInStopTest, SettingsAndTheirDefaults) {
  TradeProp props;
  int32_t serial = 0;
  Q2_Position p(props, serial);
  BuiltInStopSet set(&p);
  EXPECT_EQ(set.PerContract(), 0) << "amounts are for the whole position until set otherwise";
  set.Add(6, 0, "S", 0, 1);
  set.Add(5, 1, "S", 0, 0);
  ASSERT_EQ(set.Settings().size(), 1u);
  EXPECT_EQ(set.Settings()[0].active, 1);
  EXPECT_EQ(set.Settings()[0].signalName, "S");
}

class BuiltInRunTest : public SignalTest {};

// Through the environment: sides, the per-bar reset, names and the close.
TEST_F(BuiltInRunTest, StopLossFillsAlongThePath) {
  // Set before Start, which hands it to the series; the distance of the stop depends on it.
  pointValue_ = 10;
  Start({{100, 101, 99, 100}, {100, 100.5, 96, 97}});
  Order(Q2_ORDER_BUYLONG, "B", 2, 0);
  env_->ProcessPendingOrders(0, 100);
  env_->NextBar(0);
  env_->SetStopLoss(2, 40);  // short side only: never applies
  env_->SetStopLoss(0, 40);  // 40 / 2 / 10 = 2 below the entry
  // The open comes first, then the path. The high is 0.5 from the open and the low 4, so the price
  // goes to 100.5 and then down to 96, passing the stop at 98 on the way.
  env_->ProcessPendingOrders(1, 100);
  env_->ProcessBarPath();
  ASSERT_EQ(env_->GetTradeRecords().size(), 1u);
  const auto& t = env_->GetTradeRecords()[0];
  EXPECT_DOUBLE_EQ(t.exit.price, 98);
  EXPECT_EQ(t.exit.orderName, "MSBU_STOPLOSS");
  // The evaluators write the type Q2_ORDER_BUILTIN; the trade record carries the real exit type
  // for the side that was held.
  EXPECT_EQ(t.exit.orderType, Q2_ORDER_EXITLONG);
  EXPECT_EQ(t.exit.shares, 2);
}

TEST_F(BuiltInRunTest, SettingsLastOneBarAndExitOnCloseFiresOnTheDaysLastBar) {
  Start({{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}});
  env_->SetExitOnClose(0);
  env_->RunBar();
  EXPECT_TRUE(env_->BuiltInStops().Settings().empty());
  Order(Q2_ORDER_BUYLONG, "B", 1, 0);
  env_->SetExitOnClose(1);  // long side: not while flat
  // The buy fills at this very close, yet the exit for the long side does not take it out again on
  // the same bar.
  env_->ProcessPendingOrders(0, 100);
  EXPECT_TRUE(env_->GetTradeRecords().empty());
  env_->NextBar(0);
  env_->RunBar();
  env_->SetExitOnClose(0);
  env_->ProcessPendingOrders(0, 100);
  // Daily bars: every bar is the last of its day.
  ASSERT_EQ(env_->GetTradeRecords().size(), 1u);
  EXPECT_EQ(env_->GetTradeRecords()[0].exit.orderName, "ExitOnClose");
  EXPECT_EQ(env_->GetTradeRecords()[0].exit.fillPosition, 7);
}

// Hourly bars across midnight in the local calendar: only the bar before
// the date changes is the last of its day; it exits at market at its close.
TEST_F(BuiltInRunTest, ExitOnCloseOfIntradayBarsFiresBeforeTheDateChanges) {
  // 22:00 in local time, with mktime left to find out about daylight saving. The bars then start
  // at 22, 23, 0 and 1 o'clock whatever time zone the machine is in.
  std::tm start{};
  start.tm_year = 115;
  start.tm_mon = 0;
  start.tm_mday = 14;
  start.tm_hour = 22;
  start.tm_isdst = -1;
  const std::vector<Bar> bars = {{100, 101, 99, 100}, {100, 101, 99, 100.5}, {100, 101, 99, 100}, {100, 101, 99, 100}};
  FillSeries(data_, bars, 2, 5, 1.0, static_cast<long>(std::mktime(&start)), 3600);
  TradeProp props;
  int32_t serial = 0;
  Q2_Position p(props, serial);
  BuiltInStopSet set(&p);
  const BuiltInStop stop{STOP_EXIT_ON_CLOSE, 0, 1, 0, 0, "S"};
  // Bar 3 is there so that bar 2 has a successor of the same date and must not fire.
  for (int bar : {0, 1, 2}) {
    SCOPED_TRACE(bar);
    Q2_Order order;
    ASSERT_EQ(set.EvalExitOnClose(stop, order, data_, bar), bar == 1);
    if (bar != 1) continue;
    EXPECT_EQ(order.name, "ExitOnClose");
    // The close of bar 1 differs from that of its neighbours, so a price taken from the wrong bar
    // would show.
    EXPECT_DOUBLE_EQ(order.price, 100.5);
    EXPECT_EQ(order.execKind, Q2_EXEC_AT_MARKET);
    EXPECT_EQ(order.type, Q2_ORDER_BUILTIN);
  }
}

// The C callbacks take the amount first and the side second, the reverse of SetStopLoss on the
// environment. A percent amount is stored as the side plus 3, so side 1 becomes 4, while the
// unknown side 7 becomes -1. The sx callback has no side argument and stores 2. The per-contract
// call sets a flag and adds no setting, hence three settings after four calls.
TEST_F(BuiltInRunTest, CallbacksMapTheirSides) {
  Start({{100, 101, 99, 100}});
  q2_setprofittargetpercent(env_.get(), 2, 7);
  q2_setstoplosspct(env_.get(), 2, 1);
  q2_setdollartrailingsx(env_.get(), 5);
  q2_setstopcontract(env_.get());
  const auto& s = env_->BuiltInStops().Settings();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].side, -1);
  EXPECT_EQ(s[1].side, 4);
  EXPECT_EQ(s[2].side, 2);
  EXPECT_EQ(s[2].secondAmount, 5);
  EXPECT_EQ(env_->BuiltInStops().PerContract(), 1);
}

}  // namespace
}  // namespace signal_test
