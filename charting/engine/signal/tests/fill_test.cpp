// The fill engine: the bar's path, fill prices and points, and orders that
// meet at one point.
#include "SignalFixture.h"

namespace signal_test {
namespace {

using QN2::Q2_ORDER_BUYLONG;
using QN2::Q2_ORDER_EXITLONG;
using QN2::Q2_ORDER_SELLSHORT;

// Drives the fill engine by hand, bar by bar, over short made-up series. An order is placed while
// its bar is current; after NextBar, ProcessPendingOrders(1, open) deals with the open and
// ProcessBarPath then takes the price along the legs to the high, the low and the close.
// ProcessPendingOrders(0, close) settles orders meant for the close of the current bar. Start
// builds a new host and environment from the fixture's fields, so properties, point value and tick
// must be set before it, and no position carries over from one table row to the next.
class FillTest : public SignalTest {};

// One order placed on bar 0 and filled on bar 1.
TEST_F(FillTest, PathAndFillTable) {
  struct Case {
    const char* name;
    Bar bar1;
    // stopLimit is 1 for a price or higher and -1 for a price or lower. Together with the side
    // this makes a buy at 1 or a sell at -1 a stop, and a buy at -1 or a sell at 1 a limit.
    int type, exeTime, stopLimit;
    double price;
    double fillPrice;
    // Where on the path the fill happens: 0 is the open. With the high first, 1 is the leg up to
    // it and 2 the leg down to the low; with the low first, 4 is the leg down and 5 the leg up. -1
    // marks a row without a fill.
    int fillPoint;
  };
  // The nearer extreme is visited first. With open 100, high 105 and low 98 the distances are 5
  // and 2, so the low comes first and a buy stop at 104 is met on the second leg, point 5.
  // Off-grid prices move to the 0.05 grid in the direction of the condition: 100.123 or higher
  // becomes 100.15, 99.87 or lower becomes 99.85.
  const Case cases[] = {
      {"market order fills at the open", {100, 105, 98, 101}, Q2_ORDER_BUYLONG, 1, 0, 0, 100, 0},
      {"buy stop crossed by the opening gap fills at the open", {103, 105, 102, 104}, Q2_ORDER_BUYLONG, 2, 1, 101,
       103, 0},
      {"low nearer: path open, low, high, close; stop on the way up", {100, 105, 98, 101}, Q2_ORDER_BUYLONG, 2, 1,
       104, 104, 5},
      {"equal distances: high first", {100, 102, 98, 101}, Q2_ORDER_BUYLONG, 2, 1, 101.5, 101.5, 1},
      {"low nearer by less than the tolerance: high first", {100, 102, 98.000000001, 101}, Q2_ORDER_BUYLONG, 2, 1,
       101.5, 101.5, 1},
      {"low nearer, sell stop on the way down to it", {100, 103, 98, 101}, Q2_ORDER_SELLSHORT, 2, -1, 98.5, 98.5, 4},
      {"sell limit or higher on the first leg", {100, 103, 96, 101}, Q2_ORDER_SELLSHORT, 2, 1, 102.5, 102.5, 1},
      {"or-higher stop off the tick grid rounds up", {100, 100.5, 99, 100.2}, Q2_ORDER_BUYLONG, 2, 1, 100.123,
       100.15, 1},
      {"or-lower stop off the tick grid rounds down", {100, 100.5, 99, 99.5}, Q2_ORDER_SELLSHORT, 2, -1, 99.87,
       99.85, 2},
      {"price equal to the stop fills at it", {100, 102, 99, 101}, Q2_ORDER_BUYLONG, 2, 1, 102, 102, 5},
      {"a stop the bar never reaches stays unfilled", {100, 101, 99, 100}, Q2_ORDER_BUYLONG, 2, 1, 110, 0, -1},
      {"sell stop crossed by a gap down fills at the open", {97, 98, 96, 97.5}, Q2_ORDER_SELLSHORT, 2, -1, 99, 97,
       0},
      {"sell limit crossed by a gap up fills at the open", {104, 105, 103, 104}, Q2_ORDER_SELLSHORT, 2, 1, 102, 104,
       0},
      {"buy limit off the tick grid rounds down", {100, 100.5, 99, 99.5}, Q2_ORDER_BUYLONG, 2, -1, 99.87, 99.85, 2},
      {"sell limit off the tick grid rounds up", {100, 100.5, 99, 100.2}, Q2_ORDER_SELLSHORT, 2, 1, 100.123, 100.15,
       1},
      {"a price within the tolerance of an off-grid stop fills at that price, not above the high",
       {100, 100.123000001, 99.5, 100.1}, Q2_ORDER_BUYLONG, 2, 1, 100.123, 100.123000001, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({{100, 101, 99, 100}, c.bar1});
    // Execution times 1 and 2 are for the next bar, so the order has to be placed while bar 0 is
    // still current.
    Order(c.type, "E", 1, c.exeTime, c.price, c.stopLimit);
    env_->NextBar(0);
    // The open must be handled before the path: an order whose price the gap has already crossed
    // fills here at the open, not at its own price.
    env_->ProcessPendingOrders(1, c.bar1.open);
    env_->ProcessBarPath();
    const auto& entries = env_->CurrentPosition().entries;
    if (c.fillPoint < 0) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    // Ends the test on a wrong count, as the lines below index the first entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(entries[0].price, c.fillPrice, 1e-9);
    EXPECT_EQ(entries[0].fillPoint, c.fillPoint);
    EXPECT_EQ(entries[0].barIndex, 1);
  }
}

// Stops met at one point fill in the order the price reaches them: the
// nearer one first; the other entry is then refused (no pyramiding).
TEST_F(FillTest, StopsMetAtOnePointFillNearestFirst) {
  struct Case {
    const char* name;
    Bar bar1;
    int type, stopLimit;
    double far, near;
    int fillPoint;
  };
  // The rising bar goes to 99.5 first, as the low is nearer, and then up through 101 and 102. The
  // falling bar goes to 100.5 first and then down through 99 and 98. Both stops thus lie on one
  // leg.
  const Case cases[] = {
      {"rising: the lower buy stop first", {100, 103, 99.5, 102}, Q2_ORDER_BUYLONG, 1, 102, 101, 5},
      {"falling: the higher sell stop first", {100, 100.5, 97, 98}, Q2_ORDER_SELLSHORT, -1, 98, 99, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({{100, 101, 99, 100}, c.bar1});
    // The far stop is placed first, so filling in the order of placing would give the wrong entry.
    Order(c.type, "Far", 1, 2, c.far, c.stopLimit);
    Order(c.type, "Near", 1, 2, c.near, c.stopLimit);
    env_->NextBar(0);
    env_->ProcessPendingOrders(1, c.bar1.open);
    env_->ProcessBarPath();
    const auto& entries = env_->CurrentPosition().entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Near");
    EXPECT_DOUBLE_EQ(entries[0].price, c.near);
    EXPECT_EQ(entries[0].fillPoint, c.fillPoint);
    // The refused entry is gone as well; it does not stay pending for the rest of the bar.
    EXPECT_TRUE(env_->PendingOrders().empty());
  }
}

TEST_F(FillTest, OnCloseOrderFillsAtTheCloseOfItsBar) {
  Start({{100, 101, 99, 100.5}});
  Order(Q2_ORDER_BUYLONG, "E", 2, 0);
  // No NextBar in between: an order with execution time 0 belongs to the close of the bar it was
  // placed on, which is point 7.
  env_->ProcessPendingOrders(0, 100.5);
  ASSERT_EQ(env_->CurrentContracts(), 2);
  EXPECT_EQ(env_->CurrentPosition().entries[0].fillPoint, 7);
  EXPECT_DOUBLE_EQ(env_->CurrentPosition().entries[0].price, 100.5);
}

TEST_F(FillTest, FlatBuyAndSellAtOnePointReverse) {
  Start({{100, 101, 99, 100}, {100, 103, 97, 100}});
  Order(Q2_ORDER_BUYLONG, "B", 1, 1);
  Order(Q2_ORDER_SELLSHORT, "S", 1, 1);
  env_->NextBar(0);
  env_->ProcessPendingOrders(1, 100);
  // Both market orders fill at the open in the order they were placed: B opens a long, then S
  // closes it and opens a short.
  EXPECT_EQ(env_->MarketPosition(0), -1);
  ASSERT_EQ(env_->GetTradeRecords().size(), 1u);
  const auto& t = env_->GetTradeRecords()[0];
  EXPECT_EQ(t.entry.orderName, "B");
  EXPECT_EQ(t.exit.orderName, "S");
  // The record keeps the name of the order that caused the exit, but its type says what happened
  // to the long. The new short is still open and so has no record here.
  EXPECT_EQ(t.exit.orderType, QN2::Q2_ORDER_EXITLONG);
  EXPECT_EQ(t.exit.shares, 1);
}

TEST_F(FillTest, PyramidingDecidesWhetherAnEntryJoinsTheExitAtOnePoint) {
  for (int pyramiding : {1, 0}) {
    SCOPED_TRACE(pyramiding ? "pyramiding on" : "pyramiding off");
    // Set before Start, which passes the properties to the new environment.
    props_.allowPyramiding = pyramiding;
    Start({{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 103, 99.5, 102}});
    Order(Q2_ORDER_BUYLONG, "A", 1, 0);
    env_->ProcessPendingOrders(0, 100);
    env_->NextBar(0);
    // Bar 2 visits its low of 99.5 first and then rises to 103, so the buy stop and the sell limit
    // at 102 are met at the same point. With pyramiding B joins A and X closes both, giving two
    // trades; without it B is refused and X closes A alone.
    Order(Q2_ORDER_BUYLONG, "B", 1, 2, 102, 1);
    Order(Q2_ORDER_EXITLONG, "X", -1, 2, 102, 1);
    env_->NextBar(0);
    env_->ProcessPendingOrders(1, 100);
    env_->ProcessBarPath();
    // Flat in both runs. Were the refused B kept, it could open a new long once X had emptied the
    // position.
    EXPECT_EQ(env_->MarketPosition(0), 0);
    EXPECT_EQ(env_->GetTradeRecords().size(), pyramiding ? 2u : 1u);
    EXPECT_TRUE(env_->PendingOrders().empty()) << "a refused entry does not wait for a later point";
  }
}

TEST_F(FillTest, ExitWhileFlatWaitsForALaterPointOfTheBar) {
  Start({{100, 101, 99, 100}, {100, 100.5, 97, 100}});
  Order(Q2_ORDER_EXITLONG, "X", -1, 2, 99, 1);  // sell limit: triggered at the open while flat
  Order(Q2_ORDER_BUYLONG, "B", 1, 2, 99, -1);   // buy limit below the open
  env_->NextBar(0);
  env_->ProcessPendingOrders(1, 100);
  env_->ProcessBarPath();
  // High first: the buy fills on the way down to the low, the exit on the
  // way up to the close.
  ASSERT_EQ(env_->GetTradeRecords().size(), 1u);
  const auto& t = env_->GetTradeRecords()[0];
  // Both fills are at 99, so the price cannot tell them apart; the positions 2 and 3 prove that
  // the entry came before the exit.
  EXPECT_EQ(t.entry.fillPosition, 2);
  EXPECT_EQ(t.exit.fillPosition, 3);
  EXPECT_DOUBLE_EQ(t.exit.price, 99);
}

TEST_F(FillTest, UniqueNamesWithinABar) {
  Start({{100, 101, 99, 100}, {100, 101, 99, 100}});
  // Starts the bar's formula stage, from which the names are counted.
  env_->RunBar();
  Order(Q2_ORDER_BUYLONG, "Buy", 1, 1);
  Order(Q2_ORDER_BUYLONG, "Buy", 1, 1);
  Order(Q2_ORDER_BUYLONG, "Buy", 1, 1);
  Order(Q2_ORDER_BUYLONG, nullptr, 1, 1);
  ASSERT_EQ(env_->PendingOrders().size(), 4u);
  EXPECT_EQ(env_->PendingOrders()[1].name, "Buy#1");
  EXPECT_EQ(env_->PendingOrders()[2].name, "Buy#2");
  // An order without a name gets a default one.
  EXPECT_EQ(env_->PendingOrders()[3].name, "MSBU_LE");
  env_->NextBar(0);
  env_->RunBar();
  // The orders were never processed on bar 1, yet they do not live on: a next-bar order is good
  // for one bar. The name count starts again too, so "Buy" is free once more.
  EXPECT_TRUE(env_->PendingOrders().empty());
  Order(Q2_ORDER_BUYLONG, "Buy", 1, 1);
  EXPECT_EQ(env_->PendingOrders()[0].name, "Buy");
}

TEST_F(FillTest, PlacingRules) {
  props_.quantity = 2;
  props_.tradeUnit = 1;
  Start({{100, 101, 99, 100}});
  // Has to follow Start, which replaces the host and with it the blocked set.
  host_->blocked.insert({"", Q2_ORDER_SELLSHORT});
  Order(Q2_ORDER_SELLSHORT, "S", 1, 1);
  Order(Q2_ORDER_BUYLONG, "Z", 0, 1);
  Order(Q2_ORDER_BUYLONG, "D", -1, 1);
  Order(Q2_ORDER_EXITLONG, "X", -1, 1);
  ASSERT_EQ(env_->PendingOrders().size(), 2u) << "switched-off type and 0 shares are dropped";
  // For an entry, -1 asks for the default size and is replaced by the quantity of 2 at once. For
  // an exit it stays -1, as the next check shows.
  EXPECT_EQ(env_->PendingOrders()[0].shares, 2);
  EXPECT_EQ(env_->PendingOrders()[1].shares, -1);
}

TEST_F(FillTest, TickSizeFromMinimumMoveAndDecimals) {
  struct Case {
    int minMove, decimals;
    double tick;
  };
  // The tick is the minimum move divided by ten to the power of the decimals: 5 / 100 = 0.05. A
  // minimum move of 0 counts as 1, so three decimals give 0.001 and not a tick of zero.
  for (const Case& c : {Case{5, 2, 0.05}, Case{0, 3, 0.001}, Case{1, 0, 1}}) {
    minMove_ = c.minMove;
    decimals_ = c.decimals;
    Start({{100, 101, 99, 100}});
    EXPECT_NEAR(env_->TickSize(), c.tick, 1e-12) << c.minMove << "/" << c.decimals;
  }
}

TEST_F(FillTest, FixedAmountSizesTheEntryAtTheFill) {
  props_.sizeMode = 1;
  props_.amount = 1000;
  pointValue_ = 2;
  Start({{100, 101, 99, 100}, {100, 101, 99, 100}});
  Order(Q2_ORDER_BUYLONG, "B", -1, 1);
  // The size depends on the fill price, which is not known yet, so the order keeps -1 until it is
  // filled.
  EXPECT_EQ(env_->PendingOrders()[0].shares, -1);
  env_->NextBar(0);
  env_->ProcessPendingOrders(1, 100);
  EXPECT_EQ(env_->CurrentContracts(), 5);  // 1000 / (2 x 100)
}

// 50 / (1 x 100) is no whole contract: the entry is refused and the
// position stays flat, so a later entry of 1 contract can open it.
TEST_F(FillTest, AnEntrySizedBelowOneContractOpensNothing) {
  props_.sizeMode = 1;
  props_.amount = 50;
  Start({{100, 101, 99, 100}, {100, 101, 99, 100}, {100, 101, 99, 100}});
  Order(Q2_ORDER_BUYLONG, "B", -1, 1);
  env_->NextBar(0);
  env_->ProcessPendingOrders(1, 100);
  EXPECT_EQ(env_->MarketPosition(0), 0);
  EXPECT_TRUE(env_->CurrentPosition().entries.empty());
  env_->RunBar();
  // A count given outright is not sized by the amount; otherwise 50 / 100 would refuse this entry
  // too.
  Order(Q2_ORDER_BUYLONG, "B", 1, 1);
  env_->NextBar(0);
  env_->ProcessPendingOrders(1, 100);
  EXPECT_EQ(env_->MarketPosition(0), 1);
  EXPECT_EQ(env_->CurrentContracts(), 1);
}

// A market order of the other side at the open closes the only entry and
// opens its own, whatever way the engine takes to it: an open record of
// the entry in the trade-log view, an entry an exit met before, an entry
// refused after the exit.
TEST_F(FillTest, AMarketReversalClosesTheOnlyEntryAndOpensTheOtherSide) {
  struct Case {
    const char* name;
    bool viewBuilt;   // the trade-log view was built while the entry was open
    bool partExited;  // one of the entry's two contracts went at bar 1's close
    double amount;    // entries of the default size sized by this amount (0: by their count)
    std::size_t trades;
    // Shares closed by the reversal, and the serial number of that exit. L is number 0, so the
    // exit is 1, or 2 when X has already used 1.
    int exitShares, exitSerial;
    int direction, contracts;
    double net;
  };
  // L buys 2 at 100 and S sells at 103, a profit of 2 x 3 = 6. In the third row X first takes one
  // contract out at 101 for 1, leaving 3 for the other. In the last row 50 / 103 is no whole
  // contract, so the long is still closed but no short follows.
  const Case cases[] = {
      {"the only entry", false, false, 0, 1, 2, 1, -1, 3, 6},
      {"an open record in the trade-log view", true, false, 0, 1, 2, 1, -1, 3, 6},
      {"an entry an exit met before", false, true, 0, 2, 1, 2, -1, 3, 1 + 3},
      {"the new entry sized below one contract", false, false, 50, 1, 2, 1, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    props_.sizeMode = c.amount > 0 ? 1 : 0;
    props_.amount = c.amount;
    Start({{100, 101, 99, 100}, {100, 102, 99, 101}, {103, 104, 102, 103}});
    Order(Q2_ORDER_BUYLONG, "L", 2, 1);
    env_->NextBar(0);
    env_->ProcessPendingOrders(1, 100);
    env_->RunBar();
    if (c.partExited) {
      // Placed after RunBar and settled at the same bar's close, so the position is down to one
      // contract before the reversal order is placed.
      Order(Q2_ORDER_EXITLONG, "X", 1, 0);
      env_->ProcessPendingOrders(0, 101);
    }
    if (c.viewBuilt) {
      // The view lists the open entry although no trade has closed. Building it is the point of
      // this row: the reversal must still come out the same.
      ASSERT_EQ(env_->BuildTradeLogView().size(), 1u);
    }
    Order(Q2_ORDER_SELLSHORT, "S", c.amount > 0 ? -1 : 3, 1);
    env_->NextBar(0);
    env_->ProcessPendingOrders(1, 103);

    const auto trades = env_->GetTradeRecords();
    ASSERT_EQ(trades.size(), c.trades);
    // The reversal's exit is the newest record; in the part-exited row the one before it belongs
    // to X.
    const QN2::TradeLog& t = trades.back();
    EXPECT_EQ(t.entry.orderName, "L");
    EXPECT_EQ(t.entry.seqNo, 0);
    // The entry side of a record counts the contracts this trade closed, not those first bought: 1
    // in the part-exited row, though L bought 2.
    EXPECT_EQ(t.entry.shares, c.exitShares);
    EXPECT_EQ(t.exit.orderName, "S");
    EXPECT_EQ(t.exit.orderType, Q2_ORDER_EXITLONG);
    EXPECT_EQ(t.exit.bar, 2);
    EXPECT_EQ(t.exit.barTime, static_cast<int32_t>(data_.GetTime(2)));
    EXPECT_DOUBLE_EQ(t.exit.price, 103);
    EXPECT_EQ(t.exit.shares, c.exitShares);
    EXPECT_EQ(t.exit.seqNo, c.exitSerial);
    EXPECT_EQ(t.exit.fillPosition, QN2::Q2_FILL_OPEN);
    EXPECT_FALSE(t.exit.isEntry);
    EXPECT_DOUBLE_EQ(t.profit, 3.0 * c.exitShares);
    EXPECT_DOUBLE_EQ(env_->NetProfit(), c.net);
    EXPECT_EQ(env_->MarketPosition(0), c.direction);
    EXPECT_EQ(env_->CurrentContracts(), c.contracts);
    // A part exit makes a trade record but does not end the position, so two trades still belong
    // to one closed position.
    ASSERT_EQ(env_->ClosedPositions().size(), 1u);
    const QN2::Q2_PositionSummary closed = env_->ClosedPositions()[0].Summary();
    EXPECT_EQ(closed.direction, 1);
    EXPECT_TRUE(closed.hasExit);
    EXPECT_EQ(closed.lastExitBar, 2);
    EXPECT_DOUBLE_EQ(closed.lastExitPrice, 103);
    if (c.direction != 0) {
      ASSERT_EQ(env_->CurrentPosition().entries.size(), 1u);
      // The exit and the new entry of a reversal take serial numbers one after the other, the exit
      // first.
      EXPECT_EQ(env_->CurrentPosition().entries[0].serial, c.exitSerial + 1);
      EXPECT_DOUBLE_EQ(env_->CurrentPosition().entries[0].price, 103);
    }
    EXPECT_TRUE(env_->PendingOrders().empty());
  }
}

}  // namespace
}  // namespace signal_test
