/*
 * Checks how downloaded history is joined with what is already there. Three table tests cover the
 * helper functions: MergeByTime for two lists of ticks, QueuedTicksToKeep and
 * QueuedTradesInMinutes for trades that came in during a download. QueuedTradeTest then runs the
 * same rules through a port: Load leaves a request open, trades played meanwhile are queued, and
 * the "history last" reply decides which of them are applied. A trade played after that reply goes
 * straight into the live series.
 */
#include "AgentFixture.h"
#include "AgentInternal.h"
#include "HistMerge.h"

using namespace agenttest;

namespace {

constexpr long kDay = 86400;
const long kT0 = QN2::LocalMidnight(1766275200);

QN2::QnTickData Tick(long time, double price) {
  QN2::QnTickData t;
  t.time = static_cast<int32_t>(time);
  t.price = price;
  t.volume = 1;
  return t;
}

// Without a total the trade counts as having come with no running volume, which makes the minute
// rules fall back to its time.
QN2::QnTickDataEx Queued(long time, double price, double total = QN2::NO_VALUE) {
  return QN2::QnTickDataEx{Tick(time, price), total};
}

std::vector<long> Times(const std::vector<QN2::QnTickData>& ticks) {
  std::vector<long> times;
  for (const auto& t : ticks) times.push_back(t.time);
  return times;
}

TEST(HistoryMergeByTime, TargetWinsWhereBothHaveData) {
  struct Case {
    const char* name;
    std::vector<long> source, target, expected;
  };
  // Source records are added only before the first or after the last target time. With {1, 5, 6,
  // 9} against {5, 6}, 1 and 9 are added; with {5, 6} inside {4, 7}, nothing is, even though the
  // target has no record at 5 or 6.
  const std::vector<Case> cases = {
      {"empty source", {}, {5, 6}, {5, 6}},
      {"empty target", {1, 2}, {}, {1, 2}},
      {"source before", {1, 2, 5}, {5, 6}, {1, 2, 5, 6}},
      {"source after", {6, 7, 8}, {5, 6}, {5, 6, 7, 8}},
      {"source around", {1, 5, 6, 9}, {5, 6}, {1, 5, 6, 9}},
      {"source inside", {5, 6}, {4, 7}, {4, 7}},
      {"source starts later, ends later", {5, 9}, {4, 7}, {4, 7, 9}},
  };
  for (const Case& c : cases) {
    std::vector<QN2::QnTickData> source, target;
    // Price 1 marks source records and price 2 target records, so the check below can see which
    // one survived at a shared time.
    for (long t : c.source) source.push_back(Tick(t, 1));
    for (long t : c.target) target.push_back(Tick(t, 2));
    QN2::MergeByTime(source, target);
    EXPECT_EQ(Times(target), c.expected) << c.name;
    for (const auto& t : target) {
      const bool inTarget = std::find(c.target.begin(), c.target.end(), t.time) != c.target.end();
      if (inTarget) {
        EXPECT_EQ(t.price, 2) << c.name << ": target record kept at " << t.time;
      }
    }
  }
}

TEST(HistoryQueuedTicks, TradesAlreadyInTheHistoryAreLeftOut) {
  struct Case {
    const char* name;
    std::vector<QN2::QnTickData> history;
    std::vector<QN2::QnTickDataEx> queue;
    std::vector<double> keptPrices;
  };
  // The last second of the history is the border. Older trades are dropped and later ones kept;
  // within that second the price decides. With 5 and 6 held at second 10, a queued 6 is taken as
  // known and a queued 7 is kept.
  const std::vector<Case> cases = {
      {"no history keeps nothing", {}, {Queued(10, 1)}, {}},
      {"older trades skipped", {Tick(10, 5)}, {Queued(8, 1), Queued(9, 2), Queued(11, 3)}, {3}},
      {"same second, same price", {Tick(9, 4), Tick(10, 5), Tick(10, 6)}, {Queued(10, 6), Queued(10, 7), Queued(12, 8)}, {7, 8}},
      {"same price at a later second kept", {Tick(10, 5)}, {Queued(10, 5), Queued(11, 5)}, {5}},
  };
  for (const Case& c : cases) {
    std::vector<double> prices;
    for (const auto& t : QN2::QueuedTicksToKeep(c.history, c.queue)) prices.push_back(t.price);
    EXPECT_EQ(prices, c.keptPrices) << c.name;
  }
}

TEST(HistoryQueuedMinutes, RunningTotalsOrTimesTellWhatTheBarsHold) {
  std::vector<QN2::QnCandleData> bars(2);
  bars[0].time = 600;
  bars[1].time = 660;
  const std::vector<double> totals = {400, 500};
  const std::vector<double> noTotal = {QN2::NO_VALUE};
  struct Case {
    const char* name;
    const std::vector<QN2::QnCandleData>* bars;
    std::vector<QN2::QnTickDataEx> queue;
    const std::vector<double>* totals;
    size_t skipped;
  };
  const std::vector<QN2::QnCandleData> none;
  // The result counts entries from the front of the queue and stops at the first one the bars do
  // not hold. With a last total of 500, the trades at 450 and 500 are skipped and 501 ends the
  // count, so the 300 behind it is not looked at. By time, 500 and 599 are skipped and 600 ends
  // the count.
  const std::vector<Case> cases = {
      {"no bars", &none, {Queued(100, 1)}, &totals, 0},
      {"by totals", &bars, {Queued(700, 1, 450), Queued(700, 1, 500), Queued(10, 1, 501), Queued(10, 1, 300)}, &totals, 2},
      {"by time without totals", &bars, {Queued(500, 1), Queued(599, 1), Queued(600, 1), Queued(10, 1)}, nullptr, 2},
      {"no-value totals fall back to time", &bars, {Queued(590, 1, 450), Queued(650, 1)}, &noTotal, 1},
      {"trade without total uses time", &bars, {Queued(590, 1), Queued(700, 1, 450)}, &totals, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QN2::QueuedTradesInMinutes(*c.bars, c.queue, c.totals), c.skipped) << c.name;
  }
}

class QueuedTradeTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    Connect();
    Play("symbol ABC 1");
    port = &AddPort();
  }
  // Returns while the request is still open, so the series is empty and trades are queued until
  // the test plays a reply. The port was given the raw pointer, which stays valid when the
  // unique_ptr is moved out to the caller.
  std::unique_ptr<QN2::OHLCData> Load(QN2::PeriodType period) {
    auto series = std::make_unique<QN2::OHLCData>();
    series->SetSymbolCode("ABC");
    series->SetPeriodProperty(period, 1);
    port->QueryHistoryData(series.get(), kT0, 0, 0, true);
    return series;
  }
  // The total is the optional last field of the line; the default leaves it out.
  void Trade(long t, double price, const char* total = "") {
    Play("trade ABC " + std::to_string(t) + " " + std::to_string(price) + " 1 " + total);
  }
  QN2::QnPortWin* port = nullptr;
};

TEST_F(QueuedTradeTest, TickHistoryTakesQueuedTradesItDoesNotHold) {
  const long t = kT0 + 3600;
  auto series = Load(QN2::Tick);
  // The reply ends at second t with price 11. The trade at t - 5 is older and is dropped, 11 at t
  // is already held, 12 at t has a new price and 13 is later, so 10 and 11 are followed by 12 and
  // 13.
  Trade(t - 5, 1);
  Trade(t, 11);
  Trade(t, 12);
  Trade(t + 1, 13);
  EXPECT_EQ(series->GetALength(), 0);
  Play("history last tick " + std::to_string(t - 1) + ":10:1 " + std::to_string(t) + ":11:1");
  ASSERT_EQ(series->GetALength(), 4);
  const double expected[] = {10, 11, 12, 13};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(series->GetPrice(QN2::CLOSE, i), expected[i]) << i;
  Trade(t + 2, 14);
  EXPECT_EQ(series->GetALength(), 5) << "live afterwards";
}

TEST_F(QueuedTradeTest, DailyHistoryDiscardsQueuedTrades) {
  auto series = Load(QN2::Day);
  // This trade is three days newer than the only bar in the reply and is still thrown away, so
  // daily queues are not judged by time.
  Trade(kT0 + 3 * kDay + 100, 99);
  Play("history last day " + std::to_string(kT0) + ":1:1:1:1:100");
  ASSERT_EQ(series->GetALength(), 1);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 0), 1);
  // The completion notice is delivered and cleared first, so the codes compared below come from
  // the second trade alone.
  Pump();
  log.notices.clear();
  Trade(kT0 + 3 * kDay + 200, 98);
  Pump();
  EXPECT_EQ(log.Codes(1), std::vector<int>({0, 1, 3})) << "live afterwards";
}

TEST_F(QueuedTradeTest, MinuteHistoryAppliesTradesAfterItsTotal) {
  const long m = kT0 + 9 * 3600;
  auto series = Load(QN2::Minute);
  // The reply carries total=200, so the trades at 100 and 200 count as part of its two bars. Only
  // the one at 300 is applied, and its time, m + 130, falls in a third minute.
  Trade(m + 30, 5, "100");
  Trade(m + 70, 6, "200");
  Trade(m + 130, 7, "300");
  Play("history last min " + std::to_string(m) + ":5:5:5:5:1 " + std::to_string(m + 60) + ":6:6:6:6:1 total=200");
  ASSERT_EQ(series->GetALength(), 3) << "the trade after the history's total opens a bar";
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 1), 6);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 2), 7);
}

}  // namespace
