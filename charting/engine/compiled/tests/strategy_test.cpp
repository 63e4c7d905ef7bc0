// Compiled strategies back-tested through Strategy over small daily
// series, then followed in real time tick by tick: the signals are stored
// formulas compiled by the real compiler; orders are placed by inline C.
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "LineData.h"
#include "QL2Formula.h"
#include "QN2Error.h"
#include "Strategy.h"

namespace compiledtest {
namespace {

using QN2::NO_VALUE;
using Positions = std::vector<int32_t>;

// Six daily bars; opens and closes rise by the half point.
const std::vector<Bar> kBars = {{10, 11, 9, 10.5},     {10.5, 12, 10, 11},     {11, 12.5, 10.5, 12},
                                {12, 13, 11.5, 12.5},  {12.5, 13, 12, 12.8},   {12.8, 14, 12.5, 13.5}};

// A stored signal formula.
StoredFormula Signal(const std::string& id, const std::string& expr, const std::string& parameter = "") {
  StoredFormula f;
  f.id = id;
  f.cls = "lsi";
  f.expr = expr;
  f.parameter = parameter;
  return f;
}

// Buys one contract on every bar (KIND 0 on this bar's close, 1 at the
// next bar's open) and leaves on the close of the series' last bar.
StoredFormula Stage(int kind) {
  return Signal("Stage",
                "var KIND = $KIND$;\r\n"
                "#q2_order(env, Q2_BUYLONG, \"B\", 0, 1, Q2_TOTAL_DEFAULT, (int)v.kind, 0, Q2_STOPLIMIT_EXACT);\r\n"
                "#if (q2_lastbar(env, 0)) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, "
                "Q2_THISBAR_ON_CLOSE, 0, 0);\r\n",
                "KIND=" + std::to_string(kind) + "\r\n");
}

// Sells short at the next bar's open once the formula runs on bar 5; with
// READBACK above 0 it then reads a price that far back.
StoredFormula Live(int readBack) {
  return Signal("Live",
                "var READBACK = $READBACK$, seen = 0;\r\n"
                "#if (q2_bar_idx(env, 0) == 5) q2_order(env, Q2_SELLSHORT, \"S\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);"
                "\r\n#if (v.readback > 0) v.seen = q2_close(env, 0, (int)v.readback);\r\n",
                "READBACK=" + std::to_string(readBack) + "\r\n");
}

class CompiledStrategyTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
  }
  // Stores the signals and sets the strategy up on them.
  void Make(const std::vector<StoredFormula>& signals, int barsToSkip) { Make(*strategy_, signals, barsToSkip); }
  void Make(QN2::Strategy& strategy, const std::vector<StoredFormula>& signals, int barsToSkip) {
    std::vector<std::string> ids;
    for (const StoredFormula& f : signals) {
      Store(f);
      ids.push_back(f.id);
    }
    strategy.Setup(ids, "lsi");
    QN2::TradeProp prop = strategy.GetTradeProp();
    prop.maxBarsBack = barsToSkip;
    strategy.SetTradeProp(prop);
  }
  // One real-time trade on the bar's trading day.
  void Tick(int bar, int hour, double price) {
    QN2::QnTickData tick;
    tick.tradeDate = static_cast<int32_t>(1421193600 + 86400L * bar);
    tick.time = tick.tradeDate + 3600 * hour;
    tick.price = price;
    tick.volume = 1;
    data_->AddRealTick(tick, 0);
  }
  QN2::IndiManager manager_;
  QN2::Strategy* strategy_ = nullptr;
  QN2::OHLCData* data_ = nullptr;
};

TEST_F(CompiledStrategyTest, BackTestStagesAndWarmUpBars) {
  struct Case {
    const char* name;
    int kind;
    bool complete;  // the series' last bar is complete
    int entryBar;
    double entryPrice;
    int exitBar;  // -1: still open at the end
    Positions market;
  };
  const Case cases[] = {
      {"on close", 0, true, 2, 12, 5, {0, 0, 1, 1, 1, 0}},
      {"next bar at market", 1, true, 3, 12, 5, {0, 0, 0, 1, 1, 0}},
      // The open last bar fills at its open, then the run stops: the
      // formula does not run on it, so nothing leaves.
      {"open last bar", 1, false, 3, 12, -1, {0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
    Make({Stage(c.kind)}, 2);
    FillSeries(*data_, kBars);
    if (c.complete) CompleteLastBar(*data_);
    strategy_->ExecScript(*data_);

    const auto& trades = strategy_->GetTradeLogs();
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].entry.bar, c.entryBar);
    EXPECT_EQ(trades[0].entry.price, c.entryPrice);
    EXPECT_EQ(trades[0].entry.signalName, "Stage");
    EXPECT_EQ(trades[0].exit.bar, c.exitBar);
    EXPECT_EQ(trades[0].profit, c.exitBar < 0 ? 0 : 13.5 - c.entryPrice);
    EXPECT_EQ(strategy_->GetTradeLogsForReport().size(), 1u);
    EXPECT_EQ(strategy_->MarketPosition(), c.market);
    EXPECT_EQ(strategy_->GetSignals().size(), c.exitBar < 0 ? 1u : 2u);
    // Position sizes count the positions that were closed.
    EXPECT_EQ(strategy_->GetMaxSharesHeld(), c.exitBar < 0 ? 0 : 1);
    EXPECT_EQ(strategy_->GetMaxSharesHeldBuy(), c.exitBar < 0 ? 0 : 1);
    EXPECT_EQ(strategy_->GetMaxSharesHeldSell(), 0);
  }
}

// A strategy's per-bar results after a run are those of a strategy that
// never ran before, whatever its earlier run wrote: the run clears the bars
// it leaves out (warm-up bars, bars past a shorter series) and those it
// wrote before a restart on a longer look-back.
TEST_F(CompiledStrategyTest, ARunLeavesNothingOfAnEarlierRun) {
  struct Case {
    const char* name;
    int barsToSkip;
    int readBack;  // bars back read from bar 4 on; past the look-back the run restarts there
    std::size_t bars;
    bool complete;
  };
  const Case cases[] = {
      {"the same run again", 0, 0, 6, true},
      {"a longer warm-up", 3, 0, 6, true},
      {"a restart on a longer look-back", 1, 3, 6, true},
      {"the open last bar", 2, 0, 6, false},
      {"a shorter series", 2, 0, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
    // The earlier run holds a position from the first bar's close on.
    Make({Stage(0)}, 0);
    FillSeries(*data_, kBars);
    CompleteLastBar(*data_);
    strategy_->ExecScript(*data_);
    ASSERT_EQ(strategy_->MarketPosition(), (Positions{1, 1, 1, 1, 1, 0}));

    const StoredFormula back = Signal("Back",
                                      "var READBACK = $READBACK$, seen = 0;\r\n"
                                      "#if (q2_bar_idx(env, 0) >= 4 && v.readback > 0) "
                                      "v.seen = q2_close(env, 0, (int)v.readback);\r\n",
                                      "READBACK=" + std::to_string(c.readBack) + "\r\n");
    const std::vector<Bar> bars(kBars.begin(), kBars.begin() + static_cast<std::ptrdiff_t>(c.bars));
    auto runOn = [&](QN2::IndiManager& manager, QN2::Strategy& strategy) {
      Make(strategy, {Stage(1), back}, c.barsToSkip);
      QN2::OHLCData& data = *manager.NewOHLCData();
      FillSeries(data, bars);
      if (c.complete) CompleteLastBar(data);
      strategy.ExecScript(data);
    };
    runOn(manager_, *strategy_);
    QN2::IndiManager freshManager;
    QN2::Strategy& fresh = *freshManager.NewStrategy();
    runOn(freshManager, fresh);
    EXPECT_EQ(strategy_->AvgEntryPrice(), fresh.AvgEntryPrice()) << Text(strategy_->AvgEntryPrice());
    EXPECT_EQ(strategy_->ClosedEquity(), fresh.ClosedEquity()) << Text(strategy_->ClosedEquity());
    EXPECT_EQ(strategy_->OpenEquity(), fresh.OpenEquity()) << Text(strategy_->OpenEquity());
    EXPECT_EQ(strategy_->CurrentContracts(), fresh.CurrentContracts());
    EXPECT_EQ(strategy_->MarketPosition(), fresh.MarketPosition());
    EXPECT_EQ(fresh.MarketPosition().size(), c.bars);
  }
}

// Bars on which the position is only valued again (nothing pending, no
// built-in exit, nothing filling) go a short way through a full run. A
// second signal's buy stop far above every price, placed on every bar,
// never fills but sends each bar the long way: the results must be the
// same either way, whatever makes a bar leave the short way.
TEST_F(CompiledStrategyTest, BarsThatOnlyValueThePositionGiveTheResultsOfTheLongWay) {
  const std::string reverse =
      "#if (bar % 40 == 0 && (bar / 40) % 2) q2_order(env, Q2_BUYLONG, \"L\", 0, Q2_SHARES_DEFAULT, 0, "
      "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
      "#if (bar % 40 == 0 && !((bar / 40) % 2)) q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, "
      "0, 0);\r\n";
  struct Case {
    const char* name;
    std::string lines;  // C lines after `bar` is set
    bool pyramiding;
    std::vector<int> missing;  // bars whose open and close are missing
  };
  const Case cases[] = {
      {"long and short stretches", reverse, false, {}},
      {"flat stretches between trades",
       "#if (bar % 60 == 0) q2_order(env, Q2_BUYLONG, \"L\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
       "#if (bar % 60 == 25) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);"
       "\r\n",
       false,
       {}},
      {"a built-in exit that never fires, set on some bars",
       reverse + "#if (bar % 7 == 3) q2_setstoploss(env, 1e6, 0);\r\n",
       false,
       {}},
      {"two entries held",
       "#if (bar % 50 == 0 || bar % 50 == 10) q2_order(env, Q2_BUYLONG, bar % 50 ? \"B\" : \"A\", 0, 1, 0, "
       "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
       "#if (bar % 50 == 40) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);"
       "\r\n",
       true,
       {}},
      {"missing prices within a stretch", reverse, false, {95, 96, 130, 171, 172, 173, 600}},
      {"a longer look-back asked within a stretch", reverse + "#if (bar == 700) v.seen = q2_close(env, 0, 60);\r\n",
       false, {}},
      {"orders on the position's figures read on each bar",
       reverse +
           "#if (q2_marketposition(env, 0) > 0 && (q2_maxintradaydd(env) < -15 || q2_openpositionprofit(env) > 12 "
           "|| q2_maxpositionloss(env, 0) < -9)) q2_order(env, Q2_EXITLONG, \"XL\", 0, Q2_SHARES_DEFAULT, 0, "
           "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
           "#if (q2_marketposition(env, 0) < 0 && q2_maxpositionprofit(env, 0) > 10) q2_order(env, Q2_EXITSHORT, "
           "\"XS\", 0, Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n",
       false,
       {}},
  };
  const std::vector<Bar> walk = RandomWalk(1500, 11);
  const StoredFormula never = Signal(
      "Never", "#q2_order(env, Q2_BUYLONG, \"N\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, 1e9, Q2_STOPLIMIT_HIGHER);\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bar> bars = walk;
    for (int bar : c.missing) {
      Bar& b = bars[static_cast<std::size_t>(bar)];
      b.open = b.close = NO_VALUE;
    }
    const StoredFormula held = Signal("Held", "var seen = 0;\r\n#int bar = q2_bar_idx(env, 0);\r\n" + c.lines);
    auto run = [&](bool longWay) {
      QN2::IndiManager manager;
      QN2::Strategy& strategy = *manager.NewStrategy();
      if (longWay) {
        Make(strategy, {held, never}, 10);
      } else {
        Make(strategy, {held}, 10);
      }
      return BackTestResults(manager, strategy, bars, c.pyramiding);
    };
    const std::vector<std::string> shortWay = run(false), longWay = run(true);
    ASSERT_EQ(shortWay.size(), longWay.size());
    EXPECT_NE(shortWay[0], "pairs") << "no trade";
    for (std::size_t i = 0; i < shortWay.size(); ++i) EXPECT_EQ(shortWay[i], longWay[i]) << "line " << i + 1;
  }
}

TEST_F(CompiledStrategyTest, TwoSignalsTradeTogether) {
  const StoredFormula buy = Signal(
      "Buy", "#if (q2_bar_idx(env, 0) == 1) q2_order(env, Q2_BUYLONG, \"In\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n");
  const StoredFormula exit = Signal("Exit",
                                    "#if (q2_bar_idx(env, 0) == 3) q2_order(env, Q2_EXITLONG, \"Out\", 0, "
                                    "Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n");
  Make({buy, exit}, 0);
  FillSeries(*data_, kBars);
  CompleteLastBar(*data_);
  strategy_->ExecScript(*data_);

  const auto& trades = strategy_->GetTradeLogs();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].entry.signalName, "Buy");
  EXPECT_EQ(trades[0].entry.bar, 2);
  EXPECT_EQ(trades[0].entry.price, 11);
  EXPECT_EQ(trades[0].entry.shares, 2);
  EXPECT_EQ(trades[0].exit.signalName, "Exit");
  EXPECT_EQ(trades[0].exit.bar, 3);
  EXPECT_EQ(trades[0].exit.price, 12.5);
  EXPECT_EQ(trades[0].profit, 3);
  const auto& signals = strategy_->GetSignals();
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0].orderName, "In");
  EXPECT_EQ(signals[1].orderName, "Out");
  EXPECT_EQ(strategy_->ClosedEquity().back(), 3);
  EXPECT_EQ(strategy_->GetMaxSharesHeld(), 2);
}

// The order types switched off for a signal drop its orders of those types
// on every bar of a run, and the next run follows the switches as they are
// then; each signal has its own.
TEST_F(CompiledStrategyTest, OrderTypesSwitchedOffPerSignalHoldForTheirSignalOverTheRun) {
  const StoredFormula a = Signal("A",
                                 "#int bar = q2_bar_idx(env, 0);\r\n"
                                 "#if (bar == 1) q2_order(env, Q2_BUYLONG, \"A1\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                                 "#if (bar == 3 || bar == 4) q2_order(env, Q2_SELLSHORT, bar == 3 ? \"A3\" : \"A4\", 0, "
                                 "1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n");
  const StoredFormula b = Signal("B",
                                 "#int bar = q2_bar_idx(env, 0);\r\n"
                                 "#if (bar == 2) q2_order(env, Q2_SELLSHORT, \"B2\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                                 "#if (bar == 6) q2_order(env, Q2_BUYLONG, \"B6\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n");
  Make({a, b}, 0);
  FillCloses(*data_, {10, 11, 12, 13, 14, 15, 16, 17});
  CompleteLastBar(*data_);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const auto pairs = [this] {
    Pairs out;
    for (const QN2::TradeLog& t : strategy_->GetTradeLogs()) {
      out.emplace_back(t.entry.orderName.str(), t.exit.bar == -1 ? "" : t.exit.orderName.str());
    }
    return out;
  };
  struct Run {
    const char* name;
    bool aSells, bBuys, bSells;
    Pairs trades;
  };
  const Run runs[] = {
      {"A's sells and B's buys off", false, false, true, {{"A1", "B2"}, {"B2", ""}}},
      {"B's sells off", true, true, false, {{"A1", "A3"}, {"A3", "B6"}, {"B6", ""}}},
      {"all on", true, true, true, {{"A1", "B2"}, {"B2", "B6"}, {"B6", ""}}},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    strategy_->GetSySignal("A")->SetSigCheck(QN2::SIG_SELLSHORT, r.aSells);
    strategy_->GetSySignal("B")->SetSigCheck(QN2::SIG_BUYLONG, r.bBuys);
    strategy_->GetSySignal("B")->SetSigCheck(QN2::SIG_SELLSHORT, r.bSells);
    strategy_->SetupParams({});
    strategy_->ExecScript(*data_);
    EXPECT_EQ(pairs(), r.trades);
  }
}

TEST_F(CompiledStrategyTest, RealTimeFollowsTicksAndNewBars) {
  // With a read before the first bar, the formula's run on bar 5 ends after
  // placing the order, in real time as in the full run.
  for (int readBack : {0, 10}) {
    SCOPED_TRACE(readBack);
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
    Make({Live(readBack)}, 1);
    FillSeries(*data_, kBars);
    ASSERT_FALSE(data_->IsLastBarCompleted());
    strategy_->ExecScript(*data_);
    EXPECT_TRUE(strategy_->GetTradeLogs().empty()) << "bar 5 is still open";

    // A trade on bar 5's day only matches pending orders.
    Tick(5, 2, 13.8);
    strategy_->ExecScript(*data_);
    EXPECT_TRUE(strategy_->GetTradeLogs().empty());
    EXPECT_EQ(strategy_->MarketPosition().size(), 6u);

    // The first trade of a new day ends bar 5: the formula runs on it and
    // its order fills at the new bar's open.
    Tick(6, 1, 14.2);
    ASSERT_NO_THROW(strategy_->ExecScript(*data_));
    const auto& trades = strategy_->GetTradeLogs();
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].entry.orderType, 2 /* sell short */);
    EXPECT_EQ(trades[0].entry.bar, 6);
    EXPECT_EQ(trades[0].entry.price, 14.2);
    EXPECT_EQ(trades[0].exit.bar, -1);
    EXPECT_EQ(strategy_->MarketPosition(), (Positions{0, 0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(strategy_->GetSignals().size(), 1u);
  }
}

// A trade's entry: its bar, order type and price.
struct Fill {
  int bar, orderType;
  double price;
  bool operator==(const Fill&) const = default;
};
void PrintTo(const Fill& f, std::ostream* out) { *out << "bar " << f.bar << " type " << f.orderType << " at " << f.price; }

// Trades of several new bars taken in one update (the chart runs the
// strategy once for a burst of them) fill as an update per trade does:
// each bar behind the last runs, its order fills at the next bar's open,
// and the strategy stands on the series' last bar, where the next trade
// goes on from.
TEST_F(CompiledStrategyTest, NewBarsOfOneUpdateEachRunAsTheirOwnUpdateWould) {
  const StoredFormula flip = Signal(
      "Flip",
      "#if (q2_bar_idx(env, 0) % 2) q2_order(env, Q2_BUYLONG, \"B\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
      "#if (q2_bar_idx(env, 0) % 2 == 0) q2_order(env, Q2_SELLSHORT, \"S\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n");
  const auto run = [&](bool burst) {
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
    Make({flip}, 1);
    FillSeries(*data_, kBars);
    strategy_->ExecScript(*data_);
    for (int bar = 6; bar < 10; ++bar) {
      Tick(bar, 1, 14.0 + bar);
      if (!burst) strategy_->ExecScript(*data_);
    }
    if (burst) strategy_->ExecScript(*data_);
    Tick(10, 1, 30.0);  // the first trade after the burst
    strategy_->ExecScript(*data_);
    std::vector<Fill> fills;
    for (const auto& trade : strategy_->GetTradeLogs())
      fills.push_back({trade.entry.bar, trade.entry.orderType, trade.entry.price});
    return std::make_pair(fills, strategy_->MarketPosition());
  };
  const auto [perTrade, perTradePositions] = run(false);
  const auto [burst, burstPositions] = run(true);
  ASSERT_FALSE(perTrade.empty());
  EXPECT_EQ(perTrade.back().bar, 10) << "the last bar's open filled";
  EXPECT_EQ(burst, perTrade);
  EXPECT_EQ(burstPositions, perTradePositions);
}

TEST_F(CompiledStrategyTest, TicksOfAnOpenBarFillPendingOrders) {
  Make({Signal("Stop",
               "#if (q2_bar_idx(env, 0) == 5) q2_order(env, Q2_BUYLONG, \"Up\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, 14.5, "
               "Q2_STOPLIMIT_HIGHER);\r\n")},
       1);
  FillSeries(*data_, kBars);
  CompleteLastBar(*data_);
  strategy_->ExecScript(*data_);
  Tick(6, 1, 14.0);  // the new bar opens below the stop
  strategy_->ExecScript(*data_);
  ASSERT_EQ(data_->GetMarketTime(), QN2::InSession);
  Tick(6, 2, 14.3);
  strategy_->ExecScript(*data_);
  EXPECT_TRUE(strategy_->GetTradeLogs().empty()) << "below the stop";
  Tick(6, 3, 14.7);
  strategy_->ExecScript(*data_);
  const auto& trades = strategy_->GetTradeLogs();
  ASSERT_EQ(trades.size(), 1u) << "the stop is reached on a tick of the open bar";
  EXPECT_EQ(trades[0].entry.bar, 6);
  EXPECT_GE(trades[0].entry.price, 14.5);
  EXPECT_EQ(strategy_->MarketPosition().back(), 1);
}

TEST_F(CompiledStrategyTest, DailyBarsWaitOutASessionBreak) {
  struct Case {
    const char* name;
    int hour;  // of the first trade of the new day
    std::size_t bars;
  };
  for (const Case& c : {Case{"in session", 10, 7}, Case{"in the break", 12, 6}}) {
    SCOPED_TRACE(c.name);
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
    Make({Live(0)}, 1);
    FillSeries(*data_, kBars);
    QN2::SymbolInfo info = data_->GetSymbolInfo();
    info.sessions = {{90000, 113000}, {123000, 150000}};
    data_->SetSymbolInfo(info);
    strategy_->ExecScript(*data_);

    Tick(6, c.hour, 14.2);
    data_->UpdateMarketTime(data_->GetLastTime());
    strategy_->ExecScript(*data_);
    EXPECT_EQ(strategy_->MarketPosition().size(), c.bars);

    // The end of the day's sessions completes the bar in any case.
    data_->UpdateMarketTime(data_->GetTime(6) + 16 * 3600);
    ASSERT_EQ(data_->GetMarketTime(), QN2::OutOfSession);
    strategy_->ExecScript(*data_);
    EXPECT_EQ(strategy_->MarketPosition().size(), 7u);
  }
}

TEST_F(CompiledStrategyTest, NextBarFormulasCloseTheLastBarOnce) {
  // The series ends in a complete bar that the full run closes. When the
  // next bar starts, the formula runs on that bar again; one that uses
  // next-bar values does not have its close stage a second time.
  struct Case {
    const char* name;
    const char* flag;
    std::size_t entries;
  };
  for (const Case& c : {Case{"plain", "", 2}, Case{"next-bar values", "#q2_set_nextbar_flag(env);\r\n", 1}}) {
    SCOPED_TRACE(c.name);
    strategy_ = manager_.NewStrategy();
    data_ = manager_.NewOHLCData();
    Make({Signal("Adds", std::string(c.flag) +
                             "#if (q2_bar_idx(env, 0) == 5) q2_order(env, Q2_BUYLONG, \"B\", 0, 1, 0, "
                             "Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")},
         1);
    QN2::TradeProp prop = strategy_->GetTradeProp();
    prop.allowPyramiding = 1;
    prop.pyramidMode = 1;  // entries of the same name add up
    strategy_->SetTradeProp(prop);
    FillSeries(*data_, kBars);
    CompleteLastBar(*data_);
    strategy_->ExecScript(*data_);
    ASSERT_EQ(strategy_->GetTradeLogs().size(), 1u);

    Tick(6, 1, 14.2);
    strategy_->ExecScript(*data_);
    const auto& trades = strategy_->GetTradeLogs();
    ASSERT_EQ(trades.size(), c.entries);
    for (const auto& t : trades) EXPECT_EQ(t.entry.bar, 5);
  }
}

TEST_F(CompiledStrategyTest, EndOfDayDataRunsOncePerNewBar) {
  Make({Signal("Eod",
                "#if (q2_bar_idx(env, 0) >= 6) q2_order(env, Q2_BUYLONG, \"B\", 0, 1, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")},
       1);
  FillSeries(*data_, kBars);
  data_->SetDataAttributeFlag("E");
  strategy_->ExecScript(*data_);
  EXPECT_TRUE(strategy_->GetTradeLogs().empty());

  // The new daily bar is run at once: its order fills at its close.
  AppendBar(*data_, {13.5, 14.5, 13, 14});
  strategy_->ExecScript(*data_);
  const auto& trades = strategy_->GetTradeLogs();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].entry.bar, 6);
  EXPECT_EQ(trades[0].entry.price, 14);
  EXPECT_EQ(strategy_->MarketPosition().back(), 1);
}

TEST_F(CompiledStrategyTest, EndOfDayWeeksMoveOnToANewBar) {
  // Four weeks of 2030: the trading day of the symbol lies after them, so
  // the last week stays open whatever today's date.
  constexpr long kWeek = 7 * 86400;
  constexpr long kFirstMonday = 1893974400;  // 2030-01-07
  QN2::SymbolInfo info;
  info.decimals = 2;
  info.tradeDate = static_cast<int32_t>(kFirstMonday + 6 * kWeek);
  data_->SetSymbolInfo(info);
  data_->SetPeriodProperty(QN2::Week, 1);
  data_->SetDataAttributeFlag("E");
  std::vector<QN2::QnCandleData> candles;
  for (int i = 0; i < 4; ++i) {
    QN2::QnCandleData c;
    c.time = static_cast<int32_t>(kFirstMonday + i * kWeek);
    c.open = c.high = c.low = c.close = 10 + i;
    candles.push_back(c);
  }
  data_->SetData(candles.data(), 4);
  Make({Signal("Weekly", "var seen = 0;\r\nseen = close;\r\n")}, 0);
  strategy_->ExecScript(*data_);
  ASSERT_FALSE(data_->IsLastBarCompleted());
  ASSERT_EQ(strategy_->MarketPosition().size(), 4u);

  // A record of the fifth week opens a new bar: the run moves on to it.
  QN2::QnTickData tick;
  tick.tradeDate = static_cast<int32_t>(kFirstMonday + 4 * kWeek);
  tick.time = tick.tradeDate + 3600;
  tick.price = 15;
  data_->AddRealTick(tick, 0);
  ASSERT_EQ(data_->GetALength(), 5);
  ASSERT_FALSE(data_->IsLastBarCompleted());
  strategy_->ExecScript(*data_);
  EXPECT_EQ(strategy_->MarketPosition().size(), 5u) << "the results follow the new bar";
}

TEST_F(CompiledStrategyTest, FailedBuildMakesTheStrategyInvalid) {
  Make({Signal("NoLink", "var worth = 0;\r\n#v.worth = no_such_function(1);\r\n")}, 0);
  FillSeries(*data_, kBars);
  EXPECT_ANY_THROW(strategy_->ExecScript(*data_));
  try {
    strategy_->ExecScript(*data_);
    ADD_FAILURE() << "ran";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "Signal invalid");
  }
  EXPECT_TRUE(strategy_->GetTradeLogs().empty());
  EXPECT_EQ(strategy_->GetMaxSharesHeld(), 0);
}

TEST_F(CompiledStrategyTest, PositionIndicatorsRecomputeAfterTheBackTest) {
  StoredFormula pos;
  pos.id = "Pos";
  pos.expr = "var pos = 0;\r\n#v.pos = q2_i_marketposition(env);\r\nplot1(pos);\r\n";
  pos.property = "LINE_01=Pos,1,1,1,#ff0000";
  Store(pos);
  QN2::Indicator* indicator = manager_.NewIndicator();
  indicator->Setup("Pos", "lid", false);
  Make({Stage(1)}, 2);
  FillSeries(*data_, kBars);
  CompleteLastBar(*data_);
  indicator->ExecScript(*data_);
  EXPECT_EQ(indicator->Line(0).ResultVector(), std::vector<double>(6, 0)) << "before the strategy ran";
  ASSERT_TRUE(indicator->GetUsingIunderscorefxn());

  strategy_->ExecScript(*data_);
  EXPECT_EQ(indicator->Line(0).ResultVector(), (std::vector<double>{0, 0, 0, 1, 1, 0}))
      << Text(indicator->Line(0).ResultVector());
}

TEST_F(CompiledStrategyTest, ParameterSetsRebuildWithoutTheCompiler) {
  StoredFormula f = Stage(0);
  f.expr =
      "param KIND = $KIND$;\r\n"
      "#q2_order(env, Q2_BUYLONG, \"B\", 0, 1, Q2_TOTAL_DEFAULT, (int)kind, 0, Q2_STOPLIMIT_EXACT);\r\n";
  // Without an environment the sets wait for the next compilation.
  Make({f}, 2);
  strategy_->SetupParams({{{"KIND", "1"}}});
  FillSeries(*data_, kBars);
  CompleteLastBar(*data_);
  strategy_->ExecScript(*data_);
  ASSERT_EQ(strategy_->GetTradeLogs().size(), 1u);
  EXPECT_EQ(strategy_->GetTradeLogs()[0].entry.bar, 2) << "the stored KIND 0: on this bar's close";

  // The source is gone from the store: the sets edit the kept module text.
  RunSql("usrdata2.db", "update files set expr='broken ;'");
  strategy_->SetupParams({{{"KIND", "1"}}});
  strategy_->ExecScript(*data_);
  ASSERT_EQ(strategy_->GetTradeLogs().size(), 1u);
  EXPECT_EQ(strategy_->GetTradeLogs()[0].entry.bar, 3) << "KIND 1: at the next bar's open";
  EXPECT_EQ(strategy_->GetTradeLogs()[0].entry.price, 12);

  // A value the C compiler refuses leaves the strategy without a module.
  EXPECT_ANY_THROW(strategy_->SetupParams({{{"KIND", "no_such_name"}}}));
  EXPECT_TRUE(strategy_->GetTradeLogs().empty());
  try {
    strategy_->ExecScript(*data_);
    ADD_FAILURE() << "ran";
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "Signal invalid");
  }
}

// The system signals are made from the trade log as last published,
// whenever they are first asked for: asked or not after one update, they
// are those of the trades of the latest; without an environment there are
// none, as there is no trade log.
TEST_F(CompiledStrategyTest, SystemSignalsAreThoseOfTheLatestTradeLog) {
  Make({Live(0)}, 1);
  FillSeries(*data_, kBars);
  for (bool askEachTime : {true, false}) {
    SCOPED_TRACE(askEachTime);
    strategy_->ClearResult();
    data_ = manager_.NewOHLCData();
    FillSeries(*data_, kBars);
    strategy_->ExecScript(*data_);
    if (askEachTime) {
      EXPECT_TRUE(strategy_->GetSignals().empty());
    }
    Tick(5, 2, 13.8);
    strategy_->ExecScript(*data_);
    if (askEachTime) {
      EXPECT_TRUE(strategy_->GetSignals().empty());
    }
    Tick(6, 1, 14.2);
    strategy_->ExecScript(*data_);
    const auto& signals = strategy_->GetSignals();
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0].orderName, "S");
    EXPECT_EQ(signals[0].bar, 6);
    EXPECT_EQ(signals[0].price, 14.2);
    EXPECT_EQ(&strategy_->GetSignals(), &signals) << "asked again: the same list";
    Tick(6, 3, 14.4);
    strategy_->ExecScript(*data_);
    EXPECT_EQ(strategy_->GetSignals().size(), 1u) << "a tick without a fill";
  }
  strategy_->SetupParams({});
  EXPECT_TRUE(strategy_->GetTradeLogs().empty());
  EXPECT_TRUE(strategy_->GetSignals().empty());
  strategy_->ExecScript(*data_);
  ASSERT_EQ(strategy_->GetTradeLogs().size(), 1u);
  ASSERT_EQ(strategy_->GetSignals().size(), 1u);
  EXPECT_EQ(strategy_->GetSignals()[0].seqNo, strategy_->GetTradeLogs()[0].entry.seqNo);
  strategy_->ClearResult();
  EXPECT_TRUE(strategy_->GetSignals().empty());
}

TEST(CompiledSignalFormula, WithoutAnEnvironmentThereAreNoResults) {
  QN2::QL2SiFormula formula;
  formula.SetupSignal(nullptr, "Any", "lsi");
  formula.SetupParams(nullptr, {{{"KIND", "1"}}});
  EXPECT_FALSE(formula.HasEnvironment());
  EXPECT_TRUE(formula.GetTradeLogs().empty());
  EXPECT_TRUE(formula.GetTradeLogsForReport().empty());
  EXPECT_TRUE(formula.GetSystemSignals().empty());
  EXPECT_EQ(formula.GetMaxSharesHeld(0), 0);
  EXPECT_EQ(formula.GetMaxSharesHeldBuy(), 0);
  EXPECT_EQ(formula.GetMaxSharesHeldSell(), 0);
  QN2::TradeProp prop;
  prop.commission = 5;
  formula.SetTradeProp(prop);
  EXPECT_EQ(formula.GetTradeProp().commission, 5) << "the formula keeps its own trade properties";
  EXPECT_EQ(QN2::Formula().GetTradeProp().commission, 0);
}

}  // namespace
}  // namespace compiledtest
