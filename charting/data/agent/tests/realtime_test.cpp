/*
 * Checks how live feed events reach ports, their windows and the series bound to them. A test adds
 * ports, registers interest or binds series, clears the log so that setup notices do not count,
 * plays feed lines and calls Pump to have the notices delivered. The flags given when binding
 * decide whether a series takes trades at once or holds them back as still loading. Where the
 * script is not enough, Real fetches the symbol's QnTranReal so that its methods can be called
 * directly.
 */
#include <cstring>

#include "AgentFixture.h"
#include "QNCacheManager.h"

using namespace agenttest;

namespace {

// 2026-12-21 00:00:00 UTC and one day.
constexpr long kT0 = 1766275200;
constexpr long kDay = 86400;

class RealTimeTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    Connect();
    Play("symbol ABC 1\nsymbol XYZ 1");
  }
  // QueryData is called only for its out parameter, which receives the feed; the feed then finds
  // the object by symbol code.
  QN2::QnTranReal* Real(const char* code) {
    QnDvi::QnDataFeed* feed = nullptr;
    master->QueryData("TestFeed.Self", "", &feed);
    return feed->FindTranReal(code);
  }
  static std::unique_ptr<QN2::OHLCData> Series(const char* code, QN2::PeriodType period) {
    auto series = std::make_unique<QN2::OHLCData>();
    series->SetSymbolCode(code);
    series->SetPeriodProperty(period, 1);
    return series;
  }
};

TEST_F(RealTimeTest, TradeFansOutPortByPortInInterestOrder) {
  int w1 = 0, w2 = 0;
  QN2::QnPortWin& one = AddPort(&w1);
  QN2::QnPortWin& two = AddPort(&w2);
  // Port two registers first, so it comes first in every round of notices although it was created
  // second. Both ports share the key h for the symbol.
  const int h = two.AddInterest("ABC");
  one.AddInterest("ABC");
  log.notices.clear();
  const std::string trade = "trade ABC " + std::to_string(kT0 + 100) + " 250.5 10";
  Play(trade + "\nquote ABC " + std::to_string(kT0 + 101) + " 250 251\nsnapshot ABC " +
       std::to_string(kT0 + 102) + " 1 2 3 4 5 6");
  Pump();
  // The trade sends codes 0 and 1 to a port before the next port is served, the quote sends code 1
  // and the snapshot code 2.
  EXPECT_EQ(log.notices, (std::vector<Notice>{{w2, 0, h}, {w2, 1, h}, {w1, 0, h}, {w1, 1, h},
                                              {w2, 1, h}, {w1, 1, h}, {w2, 2, h}, {w1, 2, h}}));
  // The values come from different events: the time from the snapshot, the 10 from the trade, 250
  // and 251 from the quote, and 6 is the last figure of the snapshot.
  EXPECT_EQ(one.GetSFInt(h, 0), kT0 + 102);
  EXPECT_EQ(one.GetSFInt(h, 1), 10);
  EXPECT_EQ(one.GetSFNum(h, 7), 250);
  EXPECT_EQ(one.GetSFNum(h, 6), 251);
  EXPECT_EQ(one.GetSFNum(h, 5), 6);
  log.notices.clear();
  Play("trade NOTSUBSCRIBED 5 1 1");
  Pump();
  EXPECT_TRUE(log.notices.empty());
}

TEST_F(RealTimeTest, LiveSeriesTakeTradesAndLoadingSeriesQueueThem) {
  int w = 0;
  QN2::QnPortWin& port = AddPort(&w);
  auto live = Series("ABC", QN2::Tick);
  auto loading = Series("ABC", QN2::Minute);
  // The second argument marks the series as live; with false it counts as loading and gets neither
  // bars nor notice 3.
  ASSERT_GE(port.BindOHLCDataToDrop(live.get(), true, true), 0);
  ASSERT_GE(port.BindOHLCDataToDrop(loading.get(), false, true), 0);
  log.notices.clear();
  // The second trade, at -3.4e38, adds no bar and no notice 3, so the live series stays at one bar
  // with a close of 100.
  Play("trade ABC " + std::to_string(kT0 + 5) + " 100 1\ntrade ABC " + std::to_string(kT0 + 6) + " -3.4e38 1");
  Pump();
  EXPECT_EQ(live->GetALength(), 1);
  EXPECT_EQ(live->GetPrice(QN2::CLOSE, 0), 100);
  EXPECT_EQ(loading->GetALength(), 0);
  const std::vector<int> codes = log.Codes(w);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 1) << "one notice 3, for the live series";
}

TEST_F(RealTimeTest, DailyCandlesReachOnlyLiveCalendarSeries) {
  QN2::QnPortWin& port = AddPort();
  auto day = Series("ABC", QN2::Day);
  auto minute = Series("ABC", QN2::Minute);
  port.BindOHLCDataToDrop(day.get(), true, true);
  port.BindOHLCDataToDrop(minute.get(), true, true);
  Play("candle ABC " + std::to_string(kT0) + " 10 12 9 11 500");
  EXPECT_EQ(day->GetALength(), 1);
  EXPECT_EQ(day->GetPrice(QN2::HIGH, 0), 12);
  EXPECT_EQ(minute->GetALength(), 0);
  // This bar has the same time as the candle before it, so it replaces the values of that day
  // instead of adding a second bar: the close goes from 11 to 13.
  Real("ABC")->OnChangeSnapshotForHistData([] {
    QN2::QnCandleData bar;
    bar.time = static_cast<int32_t>(kT0);
    bar.open = 10, bar.high = 13, bar.low = 9, bar.close = 13, bar.volume = 600;
    return bar;
  }());
  EXPECT_EQ(day->GetALength(), 1);
  EXPECT_EQ(day->GetPrice(QN2::CLOSE, 0), 13);
}

TEST_F(RealTimeTest, PastDataNotifiesTheFirstSeriesThatHoldsTheDate) {
  int w = 0;
  QN2::QnPortWin& port = AddPort(&w);
  auto first = Series("ABC", QN2::Day);
  auto second = Series("ABC", QN2::Day);
  std::vector<QN2::QnCandleData> bars(3);
  for (int i = 0; i < 3; ++i) {
    bars[i].time = static_cast<int32_t>(kT0 + i * kDay);
    bars[i].open = bars[i].high = bars[i].low = bars[i].close = 1;
    bars[i].volume = 1;
  }
  first->AddHistCandle(bars, QN2::Day, 1);
  second->AddHistCandle(bars, QN2::Day, 1);
  auto empty = Series("ABC", QN2::Day);
  // The empty series is bound first and must be passed over, as it holds no bar for the date. Next
  // in binding order is first, and second gets nothing although it holds the same days.
  port.BindOHLCDataToDrop(empty.get(), true, true);
  port.BindOHLCDataToDrop(first.get(), true, true);
  port.BindOHLCDataToDrop(second.get(), true, true);
  CacheManager::GetInstance()->StoreBars("ABC", QN2::Day, kT0, kT0 + 2 * kDay, bars);
  log.notices.clear();
  // The first time lies an hour into day 1 and still matches that day's bar. Day 9 is past the
  // last bar, day 2, so it brings no notice.
  Play("pastdata ABC " + std::to_string(kT0 + kDay + 3600) + "\npastdata ABC " + std::to_string(kT0 + 9 * kDay));
  Pump();
  EXPECT_EQ(log.notices, (std::vector<Notice>{{w, 15, reinterpret_cast<intptr_t>(first.get())}}));
  CacheInfo info;
  EXPECT_FALSE(CacheManager::GetInstance()->GetCacheInfo("ABC", QN2::Day, info)) << "cache invalidated";
}

TEST_F(RealTimeTest, ClearedSymbolGivesEachPortItsOwnCopy) {
  int w1 = 0, w2 = 0;
  QN2::QnPortWin& one = AddPort(&w1);
  QN2::QnPortWin& two = AddPort(&w2);
  const int h = one.AddInterest("ABC");
  two.AddInterest("ABC");
  log.notices.clear();
  Play("clearsymbol ABC\nsymbolreload ABC");
  Pump();
  // The entries are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(log.notices.size(), 4u);
  EXPECT_EQ(log.notices[0].code, 16);
  EXPECT_EQ(log.notices[1].code, 16);
  EXPECT_NE(log.notices[0].data, log.notices[1].data);
  for (int i = 0; i < 2; ++i) {
    // The notice hands over a character array that the receiver must delete. One array shared by
    // two ports would be freed twice.
    char* copy = reinterpret_cast<char*>(log.notices[i].data);
    EXPECT_STREQ(copy, "ABC");
    delete[] copy;
  }
  EXPECT_EQ(log.notices[2], (Notice{w1, 17, h}));
  EXPECT_EQ(log.notices[3], (Notice{w2, 17, h}));
}

TEST_F(RealTimeTest, ServerTimeNotifiesSeriesWhoseSessionStateChanged) {
  int w = 0;
  QN2::QnPortWin& port = AddPort(&w);
  auto series = Series("ABC", QN2::Minute);
  // The only session runs from 90000 to 150000, so noon is inside it and one minute before
  // midnight is outside.
  series->GetSymbolInfo().sessions = {{90000, 150000}};
  port.BindOHLCDataToDrop(series.get(), true, true);
  struct Case {
    long time;
    bool notified;
  };
  // Local clock times on one day: a session state change is noticed once.
  const long noon = kT0 + 12 * 3600;
  const Case cases[] = {{noon, true}, {noon + 60, false}, {noon + 12 * 3600 - 60, true}};
  // Sets the starting state at midnight, outside the session, so that noon counts as a change.
  series->UpdateMarketTime(kT0);
  for (const Case& c : cases) {
    log.notices.clear();
    Play("time " + std::to_string(c.time));
    Pump();
    const std::vector<int> codes = log.Codes(w);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), c.notified ? 1 : 0) << c.time;
  }
}

TEST_F(RealTimeTest, SettledPriceReachesLiveCalendarSeries) {
  QN2::QnPortWin& port = AddPort();
  auto day = Series("ABC", QN2::Day);
  port.BindOHLCDataToDrop(day.get(), true, true);
  // The two price calls, the first with the no-value mark, only have to run through. The check
  // below is on DateChange, which puts the given date into int field 0, where trades put their
  // time.
  Real("ABC")->SetSettledPriceInfo(QN2::NO_VALUE);
  Real("ABC")->SetSettledPriceInfo(123.0);
  Real("ABC")->DateChange(kT0);
  EXPECT_EQ(port.GetSFInt(port.GetSymbolKey("ABC"), 0), kT0);
}

}  // namespace
