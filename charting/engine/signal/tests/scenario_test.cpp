// A hand-computed four-bar run driven stage by stage: two pyramided
// entries, a partial exit per entry along the path, a reversal at the close,
// an exit on the opening gap through its limit, with commission per contract
// and slippage per trade; every per-bar vector and every detailed-equity
// point is checked.
#include <array>

#include "SignalFixture.h"

namespace signal_test {
namespace {

using namespace QN2;

class ScenarioTest : public SignalTest {
 protected:
  // The stages of one bar of a full run past the look-back; `place` puts
  // the formula's orders after the per-bar call.
  template <typename Place>
  void RunBarStages(const Bar& bar, bool first, Place place) {
    if (!first) {
      env_->NextBar(0);
      env_->ProcessPendingOrders(1, bar.open);
      env_->ProcessBarPath();
    }
    env_->RunBar();
    place();
    env_->ProcessPendingOrders(0, bar.close);
    env_->RecordBarEquity();
  }
};

TEST_F(ScenarioTest, PyramidPartialExitReversalAndGap) {
  props_.allowPyramiding = 1;
  props_.commission = 1;
  props_.commissionUnit = 1;  // per contract
  props_.slippageAmount = 0.5;
  props_.slippageUnit = 0;  // per trade
  props_.maxBarsBack = 0;
  const std::vector<Bar> bars = {
      {100, 101, 99, 100},
      {101, 103, 100.5, 102},    // low nearer: 101, 100.5, 103, 102
      {102, 104, 101.5, 103},    // low nearer: 102, 101.5, 104, 103
      {102, 103.5, 100, 101},    // high nearer: 102, 103.5, 100, 101
  };
  Start(bars);
  RunBarStages(bars[0], true, [&] {
    Order(Q2_ORDER_BUYLONG, "A", 2, 1);
    Order(Q2_ORDER_BUYLONG, "B", 3, 1);
  });
  RunBarStages(bars[1], false, [&] {
    Order(Q2_ORDER_EXITLONG, "X", 1, 2, 103.5, 1);  // one contract of each entry
  });
  RunBarStages(bars[2], false, [&] {
    Order(Q2_ORDER_SELLSHORT, "S", 1, 0);          // reverses at the close
    Order(Q2_ORDER_EXITSHORT, "C", -1, 2, 102.5, -1);  // buy limit for the next bar
  });
  RunBarStages(bars[3], false, [] {});

  struct Trade {
    const char* entry;
    int shares;
    double exitPrice;
    int exitType, exitPoint;
    double gross, net;
  };
  // net = gross - 2 x (1 x shares + 0.5)
  const Trade trades[] = {
      {"A", 1, 103.5, Q2_ORDER_EXITLONG, 5, 2.5, -0.5},
      {"B", 1, 103.5, Q2_ORDER_EXITLONG, 5, 2.5, -0.5},
      {"A", 1, 103, Q2_ORDER_EXITLONG, 7, 2, -1},
      {"B", 2, 103, Q2_ORDER_EXITLONG, 7, 4, -1},
      {"S", 1, 102, Q2_ORDER_EXITSHORT, 0, 1, -2},
  };
  const auto& records = env_->GetTradeRecords();
  ASSERT_EQ(records.size(), std::size(trades));
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    const Trade& t = trades[i];
    EXPECT_EQ(records[i].entry.orderName, t.entry);
    EXPECT_EQ(records[i].entry.shares, t.shares);
    EXPECT_EQ(records[i].exit.shares, t.shares);
    EXPECT_DOUBLE_EQ(records[i].exit.price, t.exitPrice);
    EXPECT_EQ(records[i].exit.orderType, t.exitType);
    EXPECT_EQ(records[i].exit.fillPosition, t.exitPoint);
    EXPECT_DOUBLE_EQ(records[i].grossProfit, t.gross);
    EXPECT_DOUBLE_EQ(records[i].profit, t.net);
  }

  struct Row {
    double avg, closed, open;
    int contracts, market;
    std::array<double, 4> all, buy, sell;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {101, 0, 5, 5, 1, {0, -2.5, 10, 5}, {0, -2.5, 10, 5}, {0, 0, 0, 0}},
      {103, -3, -3, 1, -1, {5, 2.5, 8, -3}, {5, 2.5, 8, -3}, {0, 0, 0, 0}},
      {0, -5, -5, 0, 0, {-5, -5, -5, -5}, {-3, -3, -3, -3}, {-2, -2, -2, -2}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE("bar " + std::to_string(i));
    const Row& r = rows[i];
    EXPECT_DOUBLE_EQ(host_->avg[i], r.avg);
    EXPECT_DOUBLE_EQ(host_->closedEq[i], r.closed);
    EXPECT_DOUBLE_EQ(host_->openEq[i], r.open);
    EXPECT_EQ(host_->contracts[i], r.contracts);
    EXPECT_EQ(host_->market[i], r.market);
    for (int s = 0; s < 4; ++s) {
      EXPECT_DOUBLE_EQ(host_->all[i].equity[s], r.all[s]) << "stage " << s;
      EXPECT_DOUBLE_EQ(host_->buy[i].equity[s], r.buy[s]) << "stage " << s;
      EXPECT_DOUBLE_EQ(host_->sell[i].equity[s], r.sell[s]) << "stage " << s;
    }
  }

  ASSERT_EQ(env_->ClosedPositions().size(), 2u);
  EXPECT_EQ(env_->MaxContracts(2), 5);
  EXPECT_EQ(env_->GetMaxSharesHeld(1), 5);
  EXPECT_EQ(env_->GetMaxSharesHeld(2), 1);
  EXPECT_DOUBLE_EQ(env_->NetProfit(), -5);
  EXPECT_DOUBLE_EQ(env_->ExitPrice(1), 102);
  EXPECT_DOUBLE_EQ(env_->EntryPrice(2), 101);
}

// An entry of 24 contracts taken out one contract per bar, with a second
// entry still open: the view lists the trades of the first entry in the
// order of their exits, then the open entry with its contracts.
TEST_F(ScenarioTest, TradeLogViewKeepsTheExitOrderOfOneEntry) {
  props_.allowPyramiding = 1;
  const int kExits = 24;
  Start(std::vector<Bar>(kExits + 2, Bar{100, 101, 99, 100}));
  Order(Q2_ORDER_BUYLONG, "A", kExits, 0);
  Order(Q2_ORDER_BUYLONG, "B", 2, 0);
  env_->ProcessPendingOrders(0, 100);
  for (int i = 1; i <= kExits; ++i) {
    env_->NextBar(0);
    env_->RunBar();
    const std::string name = "X" + std::to_string(i);
    Order(Q2_ORDER_EXITLONG, name.c_str(), 1, 0, 0, 0, "A");
    env_->ProcessPendingOrders(0, 100);
  }
  const auto& view = env_->BuildTradeLogView();
  ASSERT_EQ(view.size(), static_cast<std::size_t>(kExits + 1));
  for (int i = 0; i < kExits; ++i) {
    EXPECT_EQ(view[i].exit.orderName, "X" + std::to_string(i + 1)) << i;
    EXPECT_EQ(view[i].exit.bar, i + 1) << i;
  }
  EXPECT_EQ(view[kExits].entry.orderName, "B");
  EXPECT_EQ(view[kExits].entry.shares, 2);
  EXPECT_EQ(view[kExits].exit.bar, -1);
}

// Views built between fills, as the live updates build them: an exit that
// closes nothing leaves the view as it was; one that closes a trade lists
// it before the entries still open, and the closed trades never hold the
// open entries' records.
TEST_F(ScenarioTest, TradeLogViewsBetweenFills) {
  props_.allowPyramiding = 1;
  Start(std::vector<Bar>(4, Bar{100, 101, 99, 100}));
  Order(Q2_ORDER_BUYLONG, "A", 3, 0);
  Order(Q2_ORDER_BUYLONG, "B", 2, 0);
  env_->ProcessPendingOrders(0, 100);
  struct Step {
    const char* exit;
    const char* entry;  // the entry the exit names
    int shares;
    std::size_t trades;
    std::vector<std::pair<const char*, int>> view;  // entry name, shares; open records last
  };
  const Step steps[] = {
      {nullptr, nullptr, 0, 0, {{"A", 3}, {"B", 2}}},
      {"X", "Z", -1, 0, {{"A", 3}, {"B", 2}}},           // no entry "Z": nothing closes
      {"Y", "A", -1, 1, {{"A", 3}, {"B", 2}}},           // A closes in full
      {"W", "B", 1, 2, {{"A", 3}, {"B", 1}, {"B", 1}}},  // B in part: a trade, then B's open rest
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.exit ? step.exit : "no exit");
    if (step.exit) {
      env_->NextBar(0);
      env_->RunBar();
      Order(Q2_ORDER_EXITLONG, step.exit, step.shares, 0, 0, 0, step.entry);
      env_->ProcessPendingOrders(0, 100);
    }
    ASSERT_EQ(env_->GetTradeRecords().size(), step.trades);
    EXPECT_EQ(env_->TotalTrades(), static_cast<int>(step.trades));
    for (const TradeLog& t : env_->GetTradeRecords()) EXPECT_NE(t.exit.bar, -1);
    const auto& view = env_->BuildTradeLogView();
    ASSERT_EQ(view.size(), step.view.size());
    for (std::size_t i = 0; i < view.size(); ++i) {
      EXPECT_EQ(view[i].entry.orderName, step.view[i].first) << i;
      EXPECT_EQ(view[i].entry.shares, step.view[i].second) << i;
      EXPECT_EQ(view[i].exit.bar == -1, i >= step.trades) << i;
    }
    EXPECT_EQ(&env_->BuildTradeLogView(), &view) << "built again: the same list";
    EXPECT_EQ(env_->BuildTradeLogView().size(), view.size()) << "built again: nothing added twice";
  }
}

// A pyramided entry exited before the one entered ahead of it: the view
// lists the trades by entry however many trades in entry order close after
// them, and a run after a reset lists its own trades in their order.
TEST_F(ScenarioTest, TradeLogViewOrdersTradesExitedOutOfTurnByEntry) {
  props_.allowPyramiding = 1;
  Start(std::vector<Bar>(8, Bar{100, 101, 99, 100}));
  const auto exitOnNextBar = [this](const char* name, const char* entry) {
    env_->NextBar(0);
    env_->RunBar();
    Order(Q2_ORDER_EXITLONG, name, -1, 0, 0, 0, entry);
    env_->ProcessPendingOrders(0, 100);
  };
  Order(Q2_ORDER_BUYLONG, "A", 1, 0);
  Order(Q2_ORDER_BUYLONG, "B", 1, 0);
  env_->ProcessPendingOrders(0, 100);
  exitOnNextBar("XB", "B");
  exitOnNextBar("XA", "A");
  for (const char* entry : {"C", "D"}) {
    env_->NextBar(0);
    env_->RunBar();
    Order(Q2_ORDER_BUYLONG, entry, 1, 0);
    env_->ProcessPendingOrders(0, 100);
    exitOnNextBar((std::string("X") + entry).c_str(), entry);
  }
  const auto names = [this] {
    std::vector<std::string> out;
    for (const TradeLog& t : env_->BuildTradeLogView()) out.push_back(t.entry.orderName.str() + t.exit.orderName.str());
    return out;
  };
  ASSERT_EQ(env_->GetTradeRecords().size(), 4u);
  EXPECT_EQ(env_->GetTradeRecords()[0].entry.orderName, "B") << "the closed trades keep the order of their exits";
  EXPECT_EQ(names(), (std::vector<std::string>{"AXA", "BXB", "CXC", "DXD"}));

  env_->ResetRunState();
  env_->Restart(0);
  env_->NextBar(0);
  Order(Q2_ORDER_BUYLONG, "E", 1, 0);
  env_->ProcessPendingOrders(0, 100);
  exitOnNextBar("XE", "E");
  EXPECT_EQ(names(), (std::vector<std::string>{"EXE"}));
}

}  // namespace
}  // namespace signal_test
