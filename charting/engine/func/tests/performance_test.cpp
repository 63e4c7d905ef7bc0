// The performance summary: figures of a run and the adverse excursion of
// every trade along the assumed price path of its bars.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SeriesFixture.h"
#include "SysPerformance.h"
#include "TradeProp.h"

namespace QN2 {
namespace {

using test::FillSeries;

// Order types come in pairs: 0 opens a long and 1 closes it, 2 opens a short and 3 closes it.
// Positions 0 and 7 are the bar's open and close. On a low-first bar 4, 5 and 6 are the legs open
// to low, low to high and high to close; on a high-first bar 1, 2 and 3 are open to high, high to
// low and low to close. With 8 the leg has to be found from the price.
_QN_SYSTEM_SIGNAL Fill(int bar, double price, int orderType, int fillPosition, int shares = 1) {
  _QN_SYSTEM_SIGNAL s;
  s.bar = bar;
  s.price = price;
  s.orderType = orderType;
  s.fillPosition = fillPosition;
  s.shares = shares;
  s.isEntry = orderType == 0 || orderType == 2;
  return s;
}

// The profit is handed in and not worked out from the two fills, so a test can give a trade a win
// or a loss even when it enters and leaves at one price.
TradeLog Trade(const _QN_SYSTEM_SIGNAL& entry, const _QN_SYSTEM_SIGNAL& exit, double profit) {
  TradeLog t;
  t.entry = entry;
  t.exit = exit;
  t.profit = profit;
  return t;
}

// The exit stays default-made and the profit 0; the report is expected to put its own figure
// there, valued at the last close.
TradeLog OpenTrade(const _QN_SYSTEM_SIGNAL& entry) { return Trade(entry, _QN_SYSTEM_SIGNAL{}, 0); }

// Bars 0, 1, 4 and 5 have their open nearer the low; 2 and 3 nearer the high.
class Performance : public ::testing::Test {
 protected:
  // Bar 0 opens 1 above its low and 2 below its high, so it goes to the low first; bar 2 opens 0.5
  // below its high and 2 above its low, so it goes to the high first. A changed price can turn a
  // bar's path round, and the leg codes used in the tests would then name legs the bar does not
  // have.
  void SetUp() override {
    FillSeries(series_, {{10, 12, 9, 11},
                         {11, 13, 10, 12},
                         {12, 12.5, 10, 10.5},
                         {10.5, 11, 9, 9.5},
                         {9.5, 12, 9, 11.5},
                         {11.5, 13, 11, 12.5}});
    // Excursions and the open trade's profit are multiplied by this, while a closed trade's profit
    // is taken as given: the first trade keeps its 4, though (12 - 10) * 2 * 2 would be 8.
    props_.bigPointValue = 2;
  }
  OHLCData series_;
  TradeProp props_;
  SysPerformance perf_;
};

TEST_F(Performance, RunWithOpenTradeInTheMiddle) {
  const std::vector<TradeLog> log = {
      // Long from the open of bar 0 to the close of bar 1: lowest is bar 0's low 9.
      Trade(Fill(0, 10, 0, 0, 2), Fill(1, 12, 1, 7, 2), 4),
      // Short at 12.2 on the way up of high-first bar 2, out at bar 3's open: highest 12.5.
      Trade(Fill(2, 12.2, 2, 8), Fill(3, 10.5, 3, 0), -1),
      // Still open: long at bar 4's close, judged up to the last close 12.5.
      OpenTrade(Fill(4, 11.5, 0, 7, 3)),
      // Long and out inside low-first bar 4, on its way down and its way up.
      Trade(Fill(4, 9.2, 0, 4), Fill(4, 11, 1, 5), 1e-9),
  };
  perf_.MakePerformanceReport(series_, props_, log);

  struct Want {
    int entryType, exitType;
    double profit, cumProfit, excursion;
    int shares;
  };
  // The running profit goes 4, 3, 9, 9 + 1e-9: the open trade adds its 6 here, so the row after it
  // builds on 9.
  const std::vector<Want> want = {
      {0, 1, 4, 4, (9 - 10) * 2 * 2.0, 2},
      {2, 3, -1, 3, (12.2 - 12.5) * 2.0, 1},
      {0, 208, (12.5 - 11.5) * 3 * 2.0, 9, (11 - 11.5) * 3 * 2.0, 3},
      {0, 1, 1e-9, 9 + 1e-9, (9 - 9.2) * 2.0, 1},
  };
  // This has to stop the test on a mismatch, since the loop below indexes perf_.trades by the
  // length of want.
  ASSERT_EQ(want.size(), perf_.trades.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const PerformanceTrade& t = perf_.trades[i];
    const std::string what = "trade " + std::to_string(i);
    EXPECT_EQ(want[i].entryType, t.entryType) << what;
    EXPECT_EQ(want[i].exitType, t.exitType) << what;
    EXPECT_DOUBLE_EQ(want[i].profit, t.profit) << what;
    EXPECT_DOUBLE_EQ(want[i].cumProfit, t.cumProfit) << what;
    EXPECT_NEAR(want[i].excursion, t.adverseExcursion, 1e-12) << what;
    EXPECT_EQ(want[i].shares, t.shares) << what;
  }
  // The trade list has four rows but the summary counts the three closed ones, which makes two
  // wins of three, or 200 / 3 percent.
  EXPECT_EQ(3, perf_.totalTrades);
  EXPECT_DOUBLE_EQ(3 + 1e-9, perf_.netProfit) << "the open trade stays out";
  EXPECT_EQ(2, perf_.numWinTrades);
  EXPECT_EQ(1, perf_.numLosTrades);
  EXPECT_DOUBLE_EQ(200.0 / 3, perf_.percentProfit);
  EXPECT_DOUBLE_EQ(4 + 1e-9, perf_.grossProfit);
  EXPECT_DOUBLE_EQ((4 + 1e-9) / 2, perf_.avgProfit);
  EXPECT_DOUBLE_EQ(4, perf_.largestWinTrade);
  EXPECT_DOUBLE_EQ(-1, perf_.grossLoss);
  EXPECT_DOUBLE_EQ(-1, perf_.avgLoss);
  EXPECT_DOUBLE_EQ(-1, perf_.largestLosTrade);
  // With the open trade left out the closed results run win, loss, win, so neither side has a run
  // longer than 1.
  EXPECT_EQ(1, perf_.maxConsecWinners);
  EXPECT_EQ(1, perf_.maxConsecLosers);
  EXPECT_DOUBLE_EQ(4 + 1e-9, perf_.profitFactor);
  EXPECT_DOUBLE_EQ(-4, perf_.maxAdverseExcursion) << "the open trade's -6 does not count";
  EXPECT_DOUBLE_EQ(2, perf_.bigPointValue);
}

TEST_F(Performance, Figures) {
  // Trades in and out at one bar's close: no excursion.
  auto closed = [](double profit) { return Trade(Fill(5, 12.5, 0, 7), Fill(5, 12.5, 1, 7), profit); };
  struct Case {
    const char* name;
    std::vector<double> profits;
    int wins, losses, winRun, lossRun;
    double percent, avgWin, avgLoss, factor;
  };
  // For -1, -2, 4, -1 the longest losing run is the first two, the average loss is -4 / 3 and the
  // factor is 4 won over 4 lost, 1. Where there is nothing to divide by, the figure is 0: the
  // factor of a log without losses, the average loss of wins only, the percentage of an empty log.
  const std::vector<Case> cases = {
      {"empty log", {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"break-even is a win", {1e-9}, 1, 0, 1, 0, 100, 1e-9, 0, 0},
      {"win win loss", {2, 3, -1}, 2, 1, 2, 1, 200.0 / 3, 2.5, -1, 5},
      {"loss win", {-1, 2}, 1, 1, 1, 1, 50, 2, -1, 2},
      {"loss loss win loss", {-1, -2, 4, -1}, 1, 3, 1, 2, 25, 4, -4.0 / 3, 1},
      {"wins only", {1, 2}, 2, 0, 2, 0, 100, 1.5, 0, 0},
      {"losses only", {-1, -2}, 0, 2, 0, 2, 0, 0, -1.5, 0},
  };
  for (const Case& c : cases) {
    std::vector<TradeLog> log;
    for (double p : c.profits) log.push_back(closed(p));
    // One perf_ takes the logs in turn, so a report must start afresh: after "wins only", the wins
    // of "losses only" have to be back at 0.
    perf_.MakePerformanceReport(series_, props_, log);
    EXPECT_EQ(int(c.profits.size()), perf_.totalTrades) << c.name;
    EXPECT_EQ(c.wins, perf_.numWinTrades) << c.name;
    EXPECT_EQ(c.losses, perf_.numLosTrades) << c.name;
    EXPECT_EQ(c.winRun, perf_.maxConsecWinners) << c.name;
    EXPECT_EQ(c.lossRun, perf_.maxConsecLosers) << c.name;
    EXPECT_DOUBLE_EQ(c.percent, perf_.percentProfit) << c.name;
    EXPECT_DOUBLE_EQ(c.avgWin, perf_.avgProfit) << c.name;
    EXPECT_DOUBLE_EQ(c.avgLoss, perf_.avgLoss) << c.name;
    EXPECT_DOUBLE_EQ(c.factor, perf_.profitFactor) << c.name;
    EXPECT_EQ(0.0, perf_.maxAdverseExcursion) << c.name << ": no trade went against its position";
    EXPECT_EQ(c.profits.size(), perf_.trades.size()) << c.name;
  }
}

TEST_F(Performance, CopyKeepsFiguresAndTrades) {
  // One share bought at 10 sees the low 9 of bar 0, so the excursion is (9 - 10) * 1 * 2 = -2,
  // which both copies must carry in the summary and in the trade's row.
  perf_.MakePerformanceReport(series_, props_, {Trade(Fill(0, 10, 0, 0), Fill(1, 12, 1, 7), 4)});
  SysPerformance copy(perf_);
  SysPerformance assigned;
  assigned = perf_;
  // Assigning the object to itself must keep its trades; an operator that emptied its own list
  // before copying would fail in the loop below.
  assigned = assigned;
  for (const SysPerformance* p : {&copy, &assigned}) {
    EXPECT_EQ(1, p->totalTrades);
    EXPECT_DOUBLE_EQ(4, p->netProfit);
    EXPECT_DOUBLE_EQ(-2, p->maxAdverseExcursion);
    ASSERT_EQ(1u, p->trades.size());
    EXPECT_DOUBLE_EQ(-2, p->trades[0].adverseExcursion);
  }
  EXPECT_DOUBLE_EQ(1.0, SysPerformance().bigPointValue);
}

// Low-first bar L: open 10, high 14, low 9, close 12. High-first bar H:
// open 13, high 14, low 9, close 11. Fill price 11.5 (12.5 for the exit of a
// same-bar trade).
TEST(PerformancePath, BarParts) {
  SysPerformance perf;
  const double L[] = {10, 14, 9, 12};
  const double H[] = {13, 14, 9, 11};
  // Start asks for the part of the path from the fill to the bar's close, End for the part from
  // the open to the fill.
  enum Kind { StartL, StartH, EndL, EndH };
  struct Case {
    Kind kind;
    int code;
    double lo, hi;  // -1.0: not on the bar's path
  };
  // The one fill price 11.5 is used for each leg, even a leg that does not reach it, so lo can lie
  // above hi. StartL with code 6 falls from the fill to the close: its low is the close 12, its
  // high the fill 11.5. StartH with code 2 runs from 11.5 down to 9 and back to 11, giving 9 and
  // 11.5. A fill at the close gives the same as one on the last leg when the path starts there.
  const std::vector<Case> cases = {
      {StartL, 0, 9, 14},     {StartL, 1, -1, -1},    {StartL, 3, -1, -1},   {StartL, 4, 9, 14},
      {StartL, 5, 11.5, 14},  {StartL, 6, 12, 11.5},  {StartL, 7, 12, 11.5}, {StartH, 0, 9, 14},
      {StartH, 1, 9, 14},     {StartH, 2, 9, 11.5},   {StartH, 3, 11.5, 11}, {StartH, 4, -1, -1},
      {StartH, 6, -1, -1},    {StartH, 7, 11.5, 11},  {EndL, 0, 11.5, 10},   {EndL, 2, -1, -1},
      {EndL, 4, 11.5, 10},    {EndL, 5, 9, 11.5},     {EndL, 6, 9, 14},      {EndL, 7, 9, 14},
      {EndH, 0, 13, 11.5},    {EndH, 1, 13, 11.5},    {EndH, 2, 11.5, 14},   {EndH, 3, 9, 14},
      {EndH, 5, -1, -1},      {EndH, 7, 9, 14},
  };
  for (const Case& c : cases) {
    const _QN_SYSTEM_SIGNAL s = Fill(0, 11.5, 0, c.code);
    const std::string what = "kind " + std::to_string(c.kind) + " code " + std::to_string(c.code);
    for (bool wantLow : {true, false}) {
      double got = 0;
      switch (c.kind) {
        case StartL: got = perf.GetLowHighDiffSignal_PlusBar_Start(L[0], L[1], L[2], L[3], s, wantLow); break;
        case StartH: got = perf.GetLowHighDiffSignal_MinusBar_Start(H[0], H[1], H[2], H[3], s, wantLow); break;
        case EndL: got = perf.GetLowHighDiffSignal_PlusBar_End(L[0], L[1], L[2], L[3], s, wantLow); break;
        case EndH: got = perf.GetLowHighDiffSignal_MinusBar_End(H[0], H[1], H[2], H[3], s, wantLow); break;
      }
      // Exact comparison works because the expected values are prices passed in, or the mark -1,
      // with no arithmetic on them.
      EXPECT_EQ(wantLow ? c.lo : c.hi, got) << what << (wantLow ? " low" : " high");
    }
  }
}

TEST(PerformancePath, SameBar) {
  SysPerformance perf;
  struct Case {
    bool lowFirst;
    int entryCode, exitCode;
    double lo, hi;
  };
  // Only the path between the two fills counts. From the open to an exit on leg 5 a low-first bar
  // goes 10, 9, 12.5, so its high 14 comes too late to matter. An exit on a leg before the entry's
  // gives -1, as 5 then 4 does. An entry at the close leaves just the close, 12 or 11, even when
  // the exit's code is off the path or unresolved.
  const std::vector<Case> cases = {
      {true, 0, 5, 9, 12.5},       {true, 5, 5, 11.5, 12.5}, {true, 6, 7, 12.5, 11.5}, {true, 0, 4, 12.5, 11.5},
      {true, 5, 4, -1, -1},        {true, 7, 2, 12, 12},     {false, 0, 2, 12.5, 14},  {false, 2, 3, 9, 12.5},
      {false, 3, 3, 11.5, 12.5},   {false, 2, 1, -1, -1},    {false, 7, 8, 11, 11},    {false, 1, 2, 11.5, 14},
  };
  for (const Case& c : cases) {
    const _QN_SYSTEM_SIGNAL e = Fill(0, 11.5, 0, c.entryCode);
    _QN_SYSTEM_SIGNAL x = Fill(0, 12.5, 1, c.exitCode);
    if (c.exitCode == 8) x.price = 99;  // outside the bar: stays unresolved
    const std::string what = std::string(c.lowFirst ? "low-first " : "high-first ") + std::to_string(c.entryCode) +
                             "/" + std::to_string(c.exitCode);
    for (bool wantLow : {true, false}) {
      const double got = c.lowFirst ? perf.GetLowHighSameSignal_PlusBar(10, 14, 9, 12, e, x, wantLow)
                                    : perf.GetLowHighSameSignal_MinusBar(13, 14, 9, 11, e, x, wantLow);
      EXPECT_EQ(wantLow ? c.lo : c.hi, got) << what << (wantLow ? " low" : " high");
    }
  }
}

TEST(PerformancePath, PriceFillsFindTheirLeg) {
  SysPerformance perf;
  struct Case {
    const char* name;
    bool lowFirst;
    double price;
    double lo, hi;
  };
  // A price the path crosses more than once belongs to the first leg that reaches it. On the
  // low-first bar 9.5 is met on the way down, so the low 9 is still to come, while 11 lies above
  // the open and is first met on the way up. On the high-first bar 10 is met on the way down from
  // 14, so the highest price afterwards is the close 11.
  const std::vector<Case> cases = {
      {"low-first at the open", true, 10, 9, 14},
      {"low-first on the way down", true, 9.5, 9, 14},
      {"low-first on the way up", true, 11, 11, 14},
      {"low-first above the high", true, 14.5, -1, -1},
      {"high-first at the open", false, 13, 9, 14},
      {"high-first on the way up", false, 13.5, 9, 14},
      {"high-first on the way down", false, 10, 9, 11},
      {"high-first below the low", false, 8, -1, -1},
  };
  for (const Case& c : cases) {
    const _QN_SYSTEM_SIGNAL s = Fill(0, c.price, 0, 8);
    for (bool wantLow : {true, false}) {
      const double got = c.lowFirst ? perf.GetLowHighDiffSignal_PlusBar_Start(10, 14, 9, 12, s, wantLow)
                                    : perf.GetLowHighDiffSignal_MinusBar_Start(13, 14, 9, 11, s, wantLow);
      EXPECT_EQ(wantLow ? c.lo : c.hi, got) << c.name << (wantLow ? " low" : " high");
    }
  }
}

TEST(PerformancePath, MinMaxOverBars) {
  OHLCData s;
  // Bar 0 exactly midway (high-first), bar 1 low-first, bar 2 high-first.
  FillSeries(s, {{10, 12, 8, 11}, {11, 15, 10, 14}, {14, 14.5, 7, 13}});
  SysPerformance perf;
  struct Case {
    const char* name;
    _QN_SYSTEM_SIGNAL entry, exit;
    bool wantLow;
    double want;
  };
  // The first bar counts from the entry on, bars between count whole, and the last counts up to
  // the exit. The long sold at 14.2 on bar 2's way up has bar 0's 8 as its low, as the fall to 7
  // comes after the exit. The short over two bars sees 11 at bar 0's close and 12 at its exit, not
  // bar 1's later high 15.
  const std::vector<Case> cases = {
      {"midway bar is high-first", Fill(0, 11, 0, 1), Fill(0, 11.5, 1, 1), true, 11},
      {"long over three bars", Fill(0, 10, 0, 0), Fill(2, 13, 1, 7), true, 7},
      {"long out on the way up", Fill(0, 10, 0, 0), Fill(2, 14.2, 1, 1), true, 8},
      {"short over two bars", Fill(0, 9, 2, 3), Fill(1, 12, 3, 5), false, 12},
      {"short with middle high", Fill(0, 11, 2, 7), Fill(2, 14, 3, 0), false, 15},
      // Leg 4 does not exist on a high-first bar: the whole bar stands in, not -1.0.
      {"fill off the path", Fill(0, 9, 0, 4), Fill(0, 11, 1, 7), true, 8},
      {"exit before entry", Fill(2, 13, 0, 0), Fill(1, 12, 1, 0), true, 13},
      // Bars past the last one read as 0, as their prices do.
      {"long past the last bar", Fill(1, 11, 0, 0), Fill(4, 12, 1, 7), true, 0},
      {"short past the last bar", Fill(1, 11, 2, 0), Fill(4, 12, 3, 7), false, 15},
  };
  // The flag picks the side that goes against the position: the lowest price for the longs here,
  // the highest for the shorts.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.want, perf.GetMinMax(s, c.entry, c.exit, c.wantLow)) << c.name;
}

}  // namespace
}  // namespace QN2
