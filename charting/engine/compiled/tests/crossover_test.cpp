// End to end: a moving-average crossover written in the formula language,
// compiled by the real compiler, back-tested over 10,000 daily bars through
// Strategy, against a reference computed here from the same series.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "Strategy.h"
#include "SysPerformance.h"

namespace compiledtest {
namespace {

struct Trade {
  int entryBar;
  double entryPrice;
  int direction;
  int exitBar;  // -1 while open
  double exitPrice;
  double profit;
};

// The crossover by hand: a cross on bar i (from the bar after the warm-up
// on) fills at the open of bar i + 1 and reverses the position; a cross on
// the last bar has no bar to fill on.
std::vector<Trade> Reference(const std::vector<Bar>& bars, int barsToSkip) {
  auto fast = [&](int i) { return (bars[i].close + bars[i - 1].close) / 2; };
  auto slow = [&](int i) { return (bars[i].close + bars[i - 1].close + bars[i - 2].close + bars[i - 3].close) / 4; };
  std::vector<Trade> trades;
  int direction = 0;
  for (int i = barsToSkip; i + 1 < static_cast<int>(bars.size()); ++i) {
    int wanted = 0;
    if (fast(i) > slow(i) && fast(i - 1) <= slow(i - 1)) wanted = 1;
    if (fast(i) < slow(i) && fast(i - 1) >= slow(i - 1)) wanted = -1;
    if (wanted == 0 || wanted == direction) continue;
    const double price = bars[i + 1].open;
    if (direction != 0) {
      Trade& open = trades.back();
      open.exitBar = i + 1;
      open.exitPrice = price;
      open.profit = open.direction * (price - open.entryPrice);
    }
    trades.push_back({i + 1, price, wanted, -1, 0, 0});
    direction = wanted;
  }
  return trades;
}

TEST_F(CompiledTest, CrossoverBackTestMatchesTheReference) {
  constexpr int kBarsToSkip = 5;
  StoredFormula f;
  f.id = "Crossover";
  f.cls = "lsi";
  f.expr = kCrossoverFormula;
  Store(f);
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({"Crossover"}, "lsi");
  QN2::TradeProp prop = strategy->GetTradeProp();
  prop.maxBarsBack = kBarsToSkip;
  strategy->SetTradeProp(prop);
  QN2::OHLCData* data = manager.NewOHLCData();
  const std::vector<Bar> bars = RandomWalk(10000, 20261226);
  FillSeries(*data, bars, 631152000);  // 1990-01-01: the last bar stays within 32-bit times
  CompleteLastBar(*data);
  strategy->ExecScript(*data);

  const std::vector<Trade> expected = Reference(bars, kBarsToSkip);
  ASSERT_GT(expected.size(), 100u) << "the walk crosses often";
  const auto& trades = strategy->GetTradeLogs();
  ASSERT_EQ(trades.size(), expected.size());
  double net = 0;
  int wins = 0, losses = 0;
  for (std::size_t i = 0; i < trades.size(); ++i) {
    const Trade& e = expected[i];
    SCOPED_TRACE("trade " + std::to_string(i) + " entered on bar " + std::to_string(e.entryBar));
    EXPECT_EQ(trades[i].entry.bar, e.entryBar);
    EXPECT_EQ(trades[i].entry.price, e.entryPrice);
    EXPECT_EQ(trades[i].entry.orderType, e.direction > 0 ? 0 : 2);
    EXPECT_EQ(trades[i].entry.orderName, e.direction > 0 ? "Up" : "Dn");
    EXPECT_EQ(trades[i].exit.bar, e.exitBar);
    if (e.exitBar < 0) continue;
    EXPECT_EQ(trades[i].exit.price, e.exitPrice);
    EXPECT_EQ(trades[i].profit, e.profit);
    net += e.profit;
    ++(e.profit >= 0 ? wins : losses);
    if (HasFailure()) return;
  }
  EXPECT_EQ(strategy->ClosedEquity().back(), net);

  QN2::SysPerformance summary;
  summary.MakePerformanceReport(*data, strategy->GetTradeProp(), trades);
  const int closed = expected.back().exitBar < 0 ? static_cast<int>(expected.size()) - 1
                                                 : static_cast<int>(expected.size());
  EXPECT_EQ(summary.totalTrades, closed);
  EXPECT_EQ(summary.netProfit, net);
  EXPECT_EQ(summary.numWinTrades, wins);
  EXPECT_EQ(summary.numLosTrades, losses);
}

}  // namespace
}  // namespace compiledtest
