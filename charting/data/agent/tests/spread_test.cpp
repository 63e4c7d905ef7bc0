/*
 * Checks spread symbols, whose prices and history are worked out from their component symbols. The
 * scripts feed only the components A and B and then look at the spread: a live value appears once
 * both components have a price, and a history request turns into one download per component, run
 * one after the other. Pump is needed between replies because the next component's query and the
 * completion notice follow from it. Spread queries also queue among themselves, so a second one
 * waits until the first is finished or its port is gone.
 */
#include "AgentFixture.h"
#include "AgentInternal.h"
#include "QNCacheManager.h"

using namespace agenttest;

namespace {

constexpr long kDay = 86400;
const long kT0 = QN2::LocalMidnight(1766275200);

std::string Num(long v) { return std::to_string(v); }

class SpreadTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    Connect();
    // Type 4 marks a spread. No symbol NOPE is set up, so A-NOPE has a component that cannot be
    // found.
    Play("symbol A 1\nsymbol B 1\nsymbol A-B 4\nsymbol A/B 4\nsymbol A-NOPE 4\n"
         "session A SPOT 2 5\nsession B SPOT 3 2");
  }
  std::unique_ptr<QN2::OHLCData> Series(const char* code, QN2::PeriodType period) {
    auto series = std::make_unique<QN2::OHLCData>();
    series->SetSymbolCode(code);
    series->SetPeriodProperty(period, 1);
    return series;
  }
};

TEST_F(SpreadTest, LiveSpreadFollowsItsComponents) {
  int w = 0;
  QN2::QnPortWin& port = AddPort(&w);
  // The lower-case code is accepted and registered as A-B.
  const int s = port.AddInterest("a-b");
  ASSERT_GE(s, 0);
  Play("field A int 5 2\nfield B int 5 3");
  EXPECT_STREQ(port.GetSymbolStr(s), "A-B");
  EXPECT_EQ(JournalLines("AddSymbol"), (std::vector<std::string>{"AddSymbol A", "AddSymbol B"}))
      << "components subscribed; the spread itself is not";
  Play("trade A " + Num(kT0 + 10) + " 105 1");
  Pump();
  EXPECT_EQ(port.GetSFNum(s, 3), QN2::SF_NUM_NONE) << "B unknown yet";
  EXPECT_TRUE(log.Codes(w).empty());
  // B at 100 completes the pair and gives 105 - 100 = 5; A at 107 then gives 7. Each change sends
  // codes 0 and 1, hence the four notices, and the time is that of the latest component trade.
  Play("trade B " + Num(kT0 + 20) + " 100 1\ntrade A " + Num(kT0 + 30) + " 107 1");
  Pump();
  EXPECT_EQ(port.GetSFNum(s, 3), 7);
  EXPECT_EQ(port.GetSFInt(s, 0), kT0 + 30);
  EXPECT_EQ(port.GetSFInt(s, 5), 3) << "the largest component decimals";
  EXPECT_EQ(log.notices, (std::vector<Notice>{{w, 0, s}, {w, 1, s}, {w, 0, s}, {w, 1, s}}));
  // This was the only interest in the spread, so letting go of it removes the symbol and also ends
  // both component subscriptions.
  port.DecInterest(s);
  EXPECT_EQ(port.GetSymbolKey("A-B"), -1);
  EXPECT_EQ(JournalLines("DelSymbol"), (std::vector<std::string>{"DelSymbol A", "DelSymbol B"}));
}

TEST_F(SpreadTest, SpreadWithAnUnknownComponentHasNoValue) {
  QN2::QnPortWin& port = AddPort();
  const int s = port.AddInterest("A-NOPE");
  ASSERT_GE(s, 0) << "registered without a value";
  Play("trade A " + Num(kT0) + " 1 1");
  EXPECT_EQ(port.GetSFNum(s, 3), QN2::SF_NUM_NONE);
}

TEST_F(SpreadTest, ZeroDivisorGivesTheNoValueMark) {
  QN2::QnPortWin& port = AddPort();
  const int s = port.AddInterest("A/B");
  Play("trade A " + Num(kT0) + " 4 1\ntrade B " + Num(kT0) + " 2 1");
  EXPECT_EQ(port.GetSFNum(s, 3), 2);
  // The value was 4 / 2 = 2. A divisor of 0 has to take it away again, not leave the old 2
  // standing.
  Play("trade B " + Num(kT0 + 1) + " 0 1");
  EXPECT_EQ(port.GetSFNum(s, 3), QN2::SF_NUM_NONE);
}

TEST_F(SpreadTest, HistoryHasABarWhereEveryComponentHasOne) {
  int w = 0;
  QN2::QnPortWin& port = AddPort(&w);
  auto series = Series("A-B", QN2::Day);
  // A spread binds even for a past end.
  ASSERT_GE(port.QueryHistoryData(series.get(), kT0, kT0 + 2 * kDay, 0, true), 0);
  Pump();
  const std::vector<std::string> queries = JournalLines("QueryHistory");
  ASSERT_EQ(queries.size(), 1u) << "component histories run one at a time";
  EXPECT_NE(queries[0].find(" A 3 "), std::string::npos) << queries[0];
  // These trades must not show up in the loading series, but B's price of 20 is remembered and
  // matters for the live trade at the end.
  Play("trade A " + Num(kT0 + 2 * kDay + 100) + " 50 1\ntrade B " + Num(kT0 + 2 * kDay + 100) + " 20 1");
  EXPECT_EQ(series->GetALength(), 0) << "loading: no tick";
  // A has bars on days 1, 2 and 3, B on days 0 and 2. A missing component bar is filled from the
  // one before it.
  const std::string a = " " + Num(kT0 + kDay) + ":10:10:10:10:1 " + Num(kT0 + 2 * kDay) + ":12:12:12:12:1 " +
                        Num(kT0 + 3 * kDay) + ":13:13:13:13:1";
  const std::string b = " " + Num(kT0) + ":1:1:1:1:1 " + Num(kT0 + 2 * kDay) + ":2:2:2:2:1";
  Play("history last day" + a);
  Pump();
  ASSERT_EQ(JournalLines("QueryHistory").size(), 2u);
  EXPECT_EQ(series->GetALength(), 0);
  Play("history last day" + b);
  Pump();
  ASSERT_EQ(series->GetALength(), 3) << "no bar before A's first";
  // Day 1 uses B's bar from day 0 and day 3 uses B's bar from day 2. Day 0 has no bar in the
  // spread, because A has nothing yet to subtract from.
  const double expected[] = {10 - 1, 12 - 2, 13 - 2};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(series->GetPrice(QN2::CLOSE, i), expected[i]) << i;
  // The spread takes the larger number of decimals, 3, and its price scale follows from that as 10
  // to the power of 3.
  EXPECT_EQ(series->GetSymbolInfo().decimals, 3);
  EXPECT_EQ(series->GetSymbolInfo().priceScale, 1000.0);
  EXPECT_EQ(series->GetSymbolInfo().minMove, 1);
  const std::vector<int> codes = log.Codes(w);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 4), 1);
  EXPECT_TRUE(port.IsBindedOHLCData(series.get()));
  Play("trade A " + Num(kT0 + 3 * kDay + 100) + " 15 1");
  ASSERT_EQ(series->GetALength(), 3) << "live after its history: the trade updates the last day";
  // A's new 15 is set against B's last live price of 20, not against the 2 of its last history
  // bar.
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 2), 15 - 20);
}

TEST_F(SpreadTest, SpreadCacheInvalidationReachesItsComponents) {
  CacheManager* cache = CacheManager::GetInstance();
  QN2::QnCandleData bar;
  bar.time = static_cast<int32_t>(kT0);
  for (const char* code : {"A", "B"}) cache->StoreBars(code, QN2::Day, kT0, kT0, std::vector<QN2::QnCandleData>{bar});
  // The bars are stored under the component codes, so clearing the spread has to clear those
  // entries.
  master->InvalidateCache("A-B", QN2::Day);
  CacheInfo info;
  EXPECT_FALSE(cache->GetCacheInfo("A", QN2::Day, info));
  EXPECT_FALSE(cache->GetCacheInfo("B", QN2::Day, info));
}

TEST_F(SpreadTest, SecondSpreadQueryWaitsForTheFirst) {
  int w = 0;
  QN2::QnPortWin& port = AddPort(&w);
  auto first = Series("A-B", QN2::Day);
  auto second = Series("A-B", QN2::Day);
  port.QueryHistoryData(first.get(), kT0, 0, 0, true);
  port.QueryHistoryData(second.get(), kT0, 0, 0, true);
  Pump();
  ASSERT_EQ(JournalLines("QueryHistory").size(), 1u);
  Play("history last day " + Num(kT0) + ":5:5:5:5:1");
  Pump();
  Play("history last day " + Num(kT0) + ":3:3:3:3:1");
  Pump();
  EXPECT_EQ(first->GetALength(), 1);
  EXPECT_EQ(second->GetALength(), 0);
  EXPECT_EQ(log.Codes(w), std::vector<int>{4});
  // Two queries belong to the first spread and one to the second; the second's query for B is not
  // sent until its query for A is answered.
  ASSERT_EQ(JournalLines("QueryHistory").size(), 3u) << "the second query's components start now";
  Play("history last day " + Num(kT0) + ":7:7:7:7:1");
  Pump();
  Play("history last day " + Num(kT0) + ":1:1:1:1:1");
  Pump();
  ASSERT_EQ(second->GetALength(), 1);
  EXPECT_EQ(second->GetPrice(QN2::CLOSE, 0), 6);
  EXPECT_EQ(log.Codes(w), std::vector<int>({4, 4}));
}

TEST_F(SpreadTest, PortLeavingDuringItsSpreadQueryStartsTheNext) {
  int w = 0;
  QN2::QnPortWin& stay = AddPort(&w);
  // This port has no window, so the codes logged for w can only come from the port that stays.
  auto leaving = std::make_unique<QN2::QnPortWin>(nullptr, 0);
  ASSERT_TRUE(leaving->Attach(""));
  auto first = Series("A-B", QN2::Day);
  auto second = Series("A-B", QN2::Day);
  leaving->QueryHistoryData(first.get(), kT0, 0, 0, true);
  stay.QueryHistoryData(second.get(), kT0, 0, 0, true);
  Pump();
  ASSERT_EQ(JournalLines("QueryHistory").size(), 1u);
  // From here on the journal shows only what the departure of the port sets off.
  ClearJournal();
  leaving.reset();
  EXPECT_EQ(JournalLines("StopQuery").size(), 1u) << "the component download is stopped";
  Pump();
  // These replies, 5 and then 3, now answer the components of the second query, which gives 5 - 3
  // = 2 and a single completion for the remaining port.
  Play("history last day " + Num(kT0) + ":5:5:5:5:1");
  Pump();
  Play("history last day " + Num(kT0) + ":3:3:3:3:1");
  Pump();
  ASSERT_EQ(second->GetALength(), 1);
  EXPECT_EQ(second->GetPrice(QN2::CLOSE, 0), 2);
  EXPECT_EQ(log.Codes(w), std::vector<int>{4});
}

}  // namespace
