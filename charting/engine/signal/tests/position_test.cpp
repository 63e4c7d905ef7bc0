// Positions: exits matched to entries, share totals, reversals, profits.
#include <bit>
#include <cstdint>
#include <utility>

#include "SignalFixture.h"

namespace signal_test {
namespace {

using namespace QN2;

class PositionTest : public ::testing::Test {
 protected:
  PositionTest() : position_(props_, serial_) {}

  void Enter(const char* name, int shares, double price, int type = Q2_ORDER_BUYLONG) {
    Q2_Order o;
    o.name = name;
    o.type = type;
    o.shares = shares;
    o.price = price;
    position_.AddEntry(o);
  }

  TradeProp props_;
  int32_t serial_ = 0;
  Q2_Position position_;
};

TEST_F(PositionTest, ExitTable) {
  struct Case {
    const char* name;
    int type;
    int shares;
    bool total;
    const char* entryName;
    std::vector<int> taken;  // contracts taken from A (2) and B (3)
    int carried;             // the exit's share count afterwards
  };
  const Case cases[] = {
      {"one contract from each entry", Q2_ORDER_EXITLONG, 1, false, "", {1, 1}, 2},
      {"share total of 4 across the entries", Q2_ORDER_EXITLONG, 4, true, "", {2, 2}, 4},
      {"share total of 1 stops after the first", Q2_ORDER_EXITLONG, 1, true, "", {1}, 1},
      {"all contracts", Q2_ORDER_EXITLONG, -1, false, "", {2, 3}, 5},
      {"share total of all", Q2_ORDER_EXITLONG, -1, true, "", {2, 3}, 5},
      {"entry name A leaves B", Q2_ORDER_EXITLONG, -1, false, "A", {2}, 2},
      {"entry name without a match", Q2_ORDER_EXITLONG, -1, false, "C", {}, -1},
      {"built-in exit of all", Q2_ORDER_BUILTIN, -1, false, "", {2, 3}, 5},
      {"reversal closes all", Q2_ORDER_SELLSHORT, 1, false, "", {2, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    position_ = Q2_Position(props_, serial_);
    Enter("A", 2, 100);
    Enter("B", 3, 101);
    Q2_Order x;
    x.name = "X";
    x.type = c.type;
    x.shares = c.shares;
    x.shareTotal = c.total;
    x.entryName = c.entryName;
    std::vector<TradeLog> trades;
    bool exited = position_.ApplyExit(x, trades);
    EXPECT_EQ(exited, !c.taken.empty());
    ASSERT_EQ(trades.size(), c.taken.size());
    for (std::size_t i = 0; i < trades.size(); ++i) {
      EXPECT_EQ(trades[i].entry.shares, c.taken[i]);
      EXPECT_EQ(trades[i].exit.shares, c.taken[i]);
      EXPECT_EQ(trades[i].exit.orderType, Q2_ORDER_EXITLONG);
    }
    EXPECT_EQ(x.shares, c.carried);
    int taken = 0;
    for (int q : c.taken) taken += q;
    EXPECT_EQ(position_.CurrentContracts(), 5 - taken);
  }
}

TEST_F(PositionTest, AnExitNameMeetsAnEntryOnce) {
  Enter("A", 3, 100);
  Q2_Order x;
  x.name = "X";
  x.type = Q2_ORDER_EXITLONG;
  x.shares = 1;
  std::vector<TradeLog> trades;
  EXPECT_TRUE(position_.ApplyExit(x, trades));
  x.shares = 1;
  EXPECT_FALSE(position_.ApplyExit(x, trades));
  EXPECT_EQ(position_.CurrentContracts(), 2);
  x.name = "Y";
  EXPECT_TRUE(position_.ApplyExit(x, trades));
}

TEST_F(PositionTest, ReversalOfAShortPositionByABuy) {
  Enter("S", 2, 100, Q2_ORDER_SELLSHORT);
  Q2_Order buy;
  buy.name = "B";
  buy.type = Q2_ORDER_BUYLONG;
  buy.shares = 1;
  std::vector<TradeLog> trades;
  ASSERT_TRUE(position_.ApplyExit(buy, trades));
  EXPECT_EQ(buy.type, Q2_ORDER_EXITSHORT);
  EXPECT_EQ(buy.shares, 2) << "the reversal tells the contracts it closed";
  EXPECT_EQ(position_.CurrentContracts(), 0);
}

TEST_F(PositionTest, Profits) {
  struct Case {
    const char* name;
    int direction;
    double commission;
    int commissionUnit;
    double slippage;
    int slippageUnit;
    int shares;
    double pointValue;
    double entry, exit;
    double gross, net;
  };
  const Case cases[] = {
      {"long", 1, 0, 0, 0, 0, 3, 1000, 100, 110, 30000, 30000},
      {"short at the same prices", -1, 0, 0, 0, 0, 3, 1000, 100, 110, -30000, -30000},
      {"per trade commission, per contract slippage", 1, 500, 0, 0.5, 1, 2, 1, 100, 110, 20, 20 - (500 + 1.0) * 2},
      {"both per contract", 1, 10, 1, 1, 1, 3, 1, 100, 110, 30, 30 - (30 + 3) * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    props_.commission = c.commission;
    props_.commissionUnit = c.commissionUnit;
    props_.slippageAmount = c.slippage;
    props_.slippageUnit = c.slippageUnit;
    Q2_Position p(props_, serial_, c.pointValue);
    double gross = 0;
    double net = p.ComputeProfit(c.entry, c.exit, c.shares, c.direction, gross);
    EXPECT_DOUBLE_EQ(gross, c.gross);
    EXPECT_DOUBLE_EQ(net, c.net);
  }
}

TEST_F(PositionTest, AverageEntryPriceAndValuation) {
  Enter("A", 1, 100);
  Enter("B", 3, 104);
  EXPECT_DOUBLE_EQ(position_.AvgEntryPrice(), 103);
  EXPECT_DOUBLE_EQ(position_.MarkToMarket(105), 5 + 3);
  EXPECT_DOUBLE_EQ(position_.maxPositionProfit, 8);
  EXPECT_DOUBLE_EQ(position_.MarkToMarket(100), -12);
  EXPECT_DOUBLE_EQ(position_.maxPositionLoss, -12);
  EXPECT_EQ(position_.maxContracts, 4);
  EXPECT_EQ(position_.entries[1].serial, 1);
}

TEST_F(PositionTest, AFullyExitedSingleEntryKeepsItsPrice) {
  Enter("A", 2, 100.5);
  Q2_Order x;
  x.name = "X";
  x.type = Q2_ORDER_EXITLONG;
  std::vector<TradeLog> trades;
  position_.ApplyExit(x, trades);
  EXPECT_DOUBLE_EQ(position_.AvgEntryPrice(), 100.5);
}

// A closed position kept by the run reads back as the summary it was made
// from, to the bit.
TEST(ClosedPositionTest, KeepsTheSummaryAsItWas) {
  struct Case {
    const char* label;
    int32_t direction, entryCount;
    bool hasExit;
  };
  const Case cases[] = {
      {"long, one entry", 1, 1, true},
      {"short, pyramided", -1, 7, true},
      {"flat, nothing", 0, 0, false},
      {"many entries", 1, (1 << 28) + 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Q2_PositionSummary s;
    s.direction = c.direction;
    s.maxContracts = 123456;
    s.entryCount = c.entryCount;
    s.firstEntryBar = 999999;
    s.firstEntryPrice = 101.25;
    s.hasExit = c.hasExit;
    s.lastExitBar = c.hasExit ? 1000001 : -1;
    s.lastExitPrice = 0.1 + 0.2;
    s.maxPositionProfit = 1e300;
    s.maxPositionLoss = -0.0;
    s.positionProfit = -12.5;
    const ClosedPosition kept(s);
    const Q2_PositionSummary back = kept.Summary();
    EXPECT_EQ(kept.Direction(), c.direction);
    EXPECT_EQ(kept.MaxContracts(), s.maxContracts);
    EXPECT_EQ(back.direction, s.direction);
    EXPECT_EQ(back.maxContracts, s.maxContracts);
    EXPECT_EQ(back.entryCount, s.entryCount);
    EXPECT_EQ(back.firstEntryBar, s.firstEntryBar);
    EXPECT_EQ(back.hasExit, s.hasExit);
    EXPECT_EQ(back.lastExitBar, s.lastExitBar);
    for (auto [got, want] : {std::pair{back.firstEntryPrice, s.firstEntryPrice},
                             std::pair{back.lastExitPrice, s.lastExitPrice},
                             std::pair{back.maxPositionProfit, s.maxPositionProfit},
                             std::pair{back.maxPositionLoss, s.maxPositionLoss},
                             std::pair{back.positionProfit, s.positionProfit}}) {
      EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want));
    }
  }
}

}  // namespace
}  // namespace signal_test
