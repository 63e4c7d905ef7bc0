/*
 * Checks how a history request gets from the cache lookup through the download to a filled series.
 * The first two tests call CheckCache directly against entries stored by hand. The HistoryTest
 * cases send requests through a port, read the journal to see what reached the feed, answer with
 * scripted "history last" lines and call Pump so that the completion notice, code 4, reaches the
 * log. The usual order is request, journal check, reply, Pump, then checks on notices and bars.
 * The cache is one shared instance, so it is shut down after use to keep bars from passing into
 * the next test.
 */
#include <algorithm>

#include "AgentFixture.h"
#include "AgentInternal.h"
#include "HistMerge.h"
#include "QNCacheManager.h"
#include "QNDataManager.h"
#include "QnAppProfile.h"
#include "platform/registry.h"

using namespace agenttest;

namespace {

constexpr long kDay = 86400;
const long kT0 = QN2::LocalMidnight(1766275200);  // a local midnight in December 2026

std::string Num(long v) { return std::to_string(v); }

// Builds a flat bar: one price serves as open, high, low and close, so a single close is enough to
// tell later which bar ended up in a series.
QN2::QnCandleData Bar(long time, double close, double volume = 100) {
  QN2::QnCandleData bar;
  bar.time = static_cast<int32_t>(time);
  bar.open = bar.high = bar.low = bar.close = close;
  bar.volume = volume;
  bar.openInterest = 0;
  return bar;
}

// "t:o:h:l:c:v" records of the test feed.
std::string Bars(const std::vector<std::pair<long, double>>& bars) {
  std::string text;
  for (const auto& [t, c] : bars) {
    // Each record starts with a space, so the result can be appended straight to "history last
    // day". The close 1 at time t becomes " t:1.000000:1.000000:1.000000:1.000000:100".
    const std::string p = std::to_string(c);
    text += " " + Num(t) + ":" + p + ":" + p + ":" + p + ":" + p + ":100";
  }
  return text;
}

// Runs requests against the scripted feed with one port that is made on demand. Tests that need no
// window notices, or need their own kind of port, leave Client uncalled.
class HistoryTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    Connect();
    // The number after each code is its symbol type, which decides how a request is handled: ABC
    // and ABCM are type 1, FX and UD type 2, OFF type 3.
    Play("symbol ABC 1\nsymbol FX 2\nsymbol UD 2\nsymbol OFF 3\nsymbol ABCM 1");
  }
  void TearDown() override {
    // The port goes first, while the base fixture is still up. The cache is shut down last, so
    // bars stored by this test are not found by the next one.
    client.reset();
    AgentTest::TearDown();
    CacheManager::Shutdown();
  }
  std::unique_ptr<QN2::OHLCData> Series(const char* code, QN2::PeriodType period) {
    auto series = std::make_unique<QN2::OHLCData>();
    series->SetSymbolCode(code);
    series->SetPeriodProperty(period, 1);
    return series;
  }
  // Makes the port on the first call and hands out the same one afterwards, so a test may call it
  // in a loop. The window number given back is the constant 1, for use with log.Codes and
  // DoneCount; it suits tests where this is the only window taken from the log.
  QN2::QnPortWin& Client(int* window) {
    if (!client) {
      clientWindow = log.NewWindow();
      client = std::make_unique<QN2::QnPortWin>(clientWindow, 0);
      EXPECT_TRUE(client->Attach(""));
      clientIndex = static_cast<int>(log.notices.size());
    }
    *window = 1;
    return *client;
  }
  // The list grows until ClearJournal is called, so tests compare its size with the number of
  // queries sent so far, not with those of the last step.
  std::vector<std::string> Queries() { return JournalLines("QueryHistory"); }
  // Counts code 4 over everything logged for the window. Unless the log is cleared, a second
  // completion gives 2, not 1.
  int DoneCount(int window) {
    const std::vector<int> codes = log.Codes(window);
    return static_cast<int>(std::count(codes.begin(), codes.end(), 4));
  }

  HWND clientWindow = nullptr;
  std::unique_ptr<QN2::QnPortWin> client;
  int clientIndex = 0;
};

// ---- cache check -------------------------------------------------------------

TEST(HistoryCacheCheck, BarRulesPickTheRangeToDownload) {
  StoreHomes homes;
  // The application names its profile key as the shell does.
  platform::SetApplicationProfile("Dravelle", "OskavinPRO");
  // The setting starts out empty, and the cases below still find the cache in use, so an unset
  // value counts as switched on.
  EXPECT_EQ(QnAppProfile::GetProfileString("hvfeed", "cache", ""), "");
  CacheManager* cache = CacheManager::GetInstance();
  // The entry spans 1000 to 5000; the requests below are placed inside, beside and across that
  // span.
  cache->StoreBars("ABC", QN2::Day, 1000, 5000, std::vector<QN2::QnCandleData>{Bar(1000, 1), Bar(5000, 2)});
  // S and E are the requested range, and an E of 0 leaves the end open. The dl pair is what still
  // has to be downloaded and the read pair is what comes from the cache; a read pair of 0, 0 means
  // nothing is read.
  struct Case {
    const char* name;
    const char* code;
    long S, E;
    int count;
    QN2::CacheState state;
    long dlStart, dlEnd, readStart, readEnd;
  };
  // The two ranges of a split request share the border time. Asking for 500 to 3000 downloads 500
  // to 1000 and reads 1000 to 3000. When the request sticks out on both sides, 500 to 9000, the
  // cached middle is not used and the whole range is downloaded, since a result has room for one
  // download range only.
  const Case cases[] = {
      {"inside", "ABC", 2000, 4000, 0, QN2::CACHE_ALL, 2000, 4000, 2000, 4000},
      {"after the cache", "ABC", 6000, 9000, 0, QN2::CACHE_NONE, 6000, 9000, 0, 0},
      {"before the cache", "ABC", 100, 500, 0, QN2::CACHE_NONE, 100, 500, 0, 0},
      {"cache holds the end", "ABC", 500, 3000, 0, QN2::CACHE_END, 500, 1000, 1000, 3000},
      {"open end", "ABC", 2000, 0, 0, QN2::CACHE_BEGIN, 5000, 0, 2000, 5000},
      {"cache holds the start", "ABC", 2000, 9000, 0, QN2::CACHE_BEGIN, 5000, 9000, 2000, 5000},
      {"cache inside the range", "ABC", 500, 9000, 0, QN2::CACHE_NONE, 500, 9000, 0, 0},
      {"bar count", "ABC", 2000, 4000, 10, QN2::CACHE_UNUSED, 2000, 4000, 0, 0},
      {"no entry", "XYZ", 2000, 4000, 0, QN2::CACHE_NONE, 2000, 4000, 0, 0},
      {"no entry from 0", "XYZ", 0, 4000, 0, QN2::CACHE_BEGIN, 0, 4000, 0, 0},
  };
  for (const Case& c : cases) {
    QN2::HistQueryRecord q;
    q.code = c.code;
    q.period = QN2::Day;
    q.count = c.count;
    const QN2::CacheCheckResult r = QN2::CheckCache(q, c.S, c.E);
    EXPECT_EQ(r.state, c.state) << c.name;
    EXPECT_EQ(r.downloadStart, c.dlStart) << c.name;
    EXPECT_EQ(r.downloadEnd, c.dlEnd) << c.name;
    EXPECT_EQ(r.readStart, c.readStart) << c.name;
    EXPECT_EQ(r.readEnd, c.readEnd) << c.name;
  }
  ASSERT_TRUE(QnAppProfile::WriteProfileString("hvfeed", "cache", "off"));
  // The setting is looked at on each check: the same record turns from CACHE_UNUSED to CACHE_ALL
  // between two calls, with the cache instance left running.
  QN2::HistQueryRecord q;
  q.code = "ABC";
  q.period = QN2::Day;
  EXPECT_EQ(QN2::CheckCache(q, 2000, 4000).state, QN2::CACHE_UNUSED) << "switched off";
  ASSERT_TRUE(QnAppProfile::WriteProfileString("hvfeed", "cache", "on"));
  EXPECT_EQ(QN2::CheckCache(q, 2000, 4000).state, QN2::CACHE_ALL) << "any other value keeps the cache";
  // There is no fixture TearDown here, so the test drops the cache instance itself.
  CacheManager::Shutdown();
}

TEST(HistoryCacheCheck, TickRulesLookAtTheDayAndWhenItWasCached) {
  StoreHomes homes;
  int32_t now = 0;
  // The cache asks this clock for the present time, so setting now before a StoreBars call decides
  // when that entry counts as cached.
  CacheManager::SetClock([&now] { return now; });
  CacheManager* cache = CacheManager::GetInstance();
  const long day = kT0;
  std::vector<QN2::QnTickData> ticks(2);
  ticks[0].time = static_cast<int32_t>(day + 3600);
  ticks[1].time = static_cast<int32_t>(day + 7200);
  ticks[0].price = ticks[1].price = 1;
  // Two days later the day is over, so what OLD holds for it counts as complete.
  now = static_cast<int32_t>(day + 2 * kDay);
  cache->StoreBars("OLD", QN2::Tick, day, day + 7200, ticks);
  // 8000 seconds into the day is after the last tick at 7200 but still the same day, so more ticks
  // may follow and TODAY is good only up to 7200.
  now = static_cast<int32_t>(day + 8000);
  cache->StoreBars("TODAY", QN2::Tick, day, day + 7200, ticks);
  cache->StoreBars("LATE", QN2::Tick, day + 3600, day + 7200, ticks);
  struct Case {
    const char* name;
    const char* code;
    long S, E;
    QN2::CacheState state;
    long dlStart, readStart, readEnd;
  };
  // For TODAY the part from midnight to day + 7200 is read and the download goes on from day +
  // 7200. LATE starts at day + 3600, an hour after the requested start, so its ticks are not used
  // and the download begins at midnight.
  const Case cases[] = {
      {"never cached", "NONE", day, day, QN2::CACHE_NONE, day, day, 0},
      {"cached after the day ended", "OLD", day, day + 100, QN2::CACHE_ALL, day, day, day + 100},
      {"cached during the day", "TODAY", day, 0, QN2::CACHE_BEGIN, day + 7200, day, day + 7200},
      {"cache starts later", "LATE", day, 0, QN2::CACHE_NONE, day, day, 0},
  };
  for (const Case& c : cases) {
    QN2::HistQueryRecord q;
    q.code = c.code;
    q.period = QN2::Tick;
    const QN2::CacheCheckResult r = QN2::CheckCache(q, c.S, c.E);
    EXPECT_EQ(r.state, c.state) << c.name;
    EXPECT_EQ(r.downloadStart, c.dlStart) << c.name;
    EXPECT_EQ(r.readStart, c.readStart) << c.name;
    EXPECT_EQ(r.readEnd, c.readEnd) << c.name;
  }
  CacheManager::Shutdown();
}

// ---- requests ----------------------------------------------------------------

TEST_F(HistoryTest, DailyRangeInsideTheCacheIsNotDownloaded) {
  std::vector<QN2::QnCandleData> cached;
  // Closes run from 100 to 109, one per day, so days 2 to 5 must come back as exactly four bars,
  // 102 to 105.
  for (int i = 0; i < 10; ++i) cached.push_back(Bar(kT0 + i * kDay, 100 + i));
  CacheManager::GetInstance()->StoreBars("ABC", QN2::Day, kT0, kT0 + 9 * kDay, cached);
  int w = 0;
  QN2::QnPortWin& port = Client(&w);
  auto series = Series("ABC", QN2::Day);
  // Clearing first makes the empty query list below speak for this request alone.
  ClearJournal();
  EXPECT_EQ(port.QueryHistoryData(series.get(), kT0 + 2 * kDay, kT0 + 5 * kDay, 0, true), 0);
  EXPECT_TRUE(Queries().empty());
  EXPECT_EQ(series->GetALength(), 0) << "completion is never inside the call";
  Pump();
  EXPECT_EQ(DoneCount(w), 1);
  ASSERT_EQ(series->GetALength(), 4);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 0), 102);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 3), 105);
  // The request object is gone once the completion has been delivered, so a later lookup by series
  // finds nothing.
  EXPECT_EQ(QN2::QnTranHist::Find(series.get()), nullptr);
}

TEST_F(HistoryTest, BarCountBypassesTheCache) {
  std::vector<QN2::QnCandleData> cached = {Bar(kT0, 1), Bar(kT0 + kDay, 2)};
  CacheManager::GetInstance()->StoreBars("ABC", QN2::Day, kT0, kT0 + kDay, cached);
  int w = 0;
  auto series = Series("ABC", QN2::Day);
  // The count of 8 makes the difference: the range itself lies wholly in the cache and would need
  // no download with a count of 0.
  Client(&w).QueryHistoryData(series.get(), kT0, kT0 + kDay, 8, true);
  ASSERT_EQ(Queries().size(), 1u);
  std::vector<std::pair<long, double>> bars;
  // Downloaded closes start at 50 while the cached ones are 1 and 2, so the first close tells
  // where the bars came from.
  for (int i = 0; i < 8; ++i) bars.push_back({kT0 + i * kDay, 50.0 + i});
  Play("history last day" + Bars(bars));
  Pump();
  EXPECT_EQ(DoneCount(w), 1);
  EXPECT_EQ(series->GetALength(), 8);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 0), 50) << "cached bars not read";
  CacheInfo info;
  ASSERT_TRUE(CacheManager::GetInstance()->GetCacheInfo("ABC", QN2::Day, info));
  EXPECT_EQ(info.count, 2) << "downloaded bars not stored";
}

TEST_F(HistoryTest, SecondRequestOfASeriesGoesWithTheFirst) {
  int w = 0;
  QN2::QnPortWin& port = Client(&w);
  auto series = Series("ABC", QN2::Day);
  auto other = Series("ABC", QN2::Day);
  port.QueryHistoryData(series.get(), kT0, 0, 0, true);
  // This is the same series object, so the call adds no query and no completion of its own; one
  // code 4 answers both calls. The next request has the same code and range but another series, so
  // it waits for its turn.
  port.QueryHistoryData(series.get(), kT0, 0, 0, true);
  port.QueryHistoryData(other.get(), kT0, 0, 0, true);
  ASSERT_EQ(Queries().size(), 1u) << "one request at a time";
  Play("history last day" + Bars({{kT0, 1}, {kT0 + kDay, 2}}));
  Pump();
  EXPECT_EQ(DoneCount(w), 1);
  EXPECT_EQ(series->GetALength(), 2);
  ASSERT_EQ(Queries().size(), 2u) << "the other series' request runs next";
  Play("history last day" + Bars({{kT0, 3}}));
  Pump();
  EXPECT_EQ(DoneCount(w), 2);
  EXPECT_EQ(other->GetALength(), 1);
}

TEST_F(HistoryTest, RemovingAWaitingRequestLeavesTheHeadRunning) {
  int w = 0;
  QN2::QnPortWin& port = Client(&w);
  auto head = Series("ABC", QN2::Day);
  auto waiting = Series("ABCM", QN2::Day);
  port.QueryHistoryData(head.get(), kT0, 0, 0, true);
  port.QueryHistoryData(waiting.get(), kT0, 0, 0, true);
  // The waiting request had not been sent to the feed yet, so dropping it must not produce a
  // StopQuery, which could only hit the download of the head.
  port.UnbindOHLCData(waiting.get(), -1, false);
  EXPECT_EQ(QN2::QnTranHist::Find(waiting.get()), nullptr);
  EXPECT_TRUE(JournalLines("StopQuery").empty());
  Play("history last day" + Bars({{kT0, 1}}));
  Pump();
  EXPECT_EQ(head->GetALength(), 1);
  // The count stays at 1 after the head is done, which shows that the removed request was not
  // started in its place.
  EXPECT_EQ(Queries().size(), 1u);
  EXPECT_EQ(DoneCount(w), 1);
}

TEST_F(HistoryTest, CacheInvalidationFollowsTheSymbolType) {
  CacheManager* cache = CacheManager::GetInstance();
  const std::vector<QN2::QnCandleData> bars = {Bar(kT0, 1)};
  // Both periods are stored for both codes, so the checks can tell which entry was dropped and
  // which one was left alone.
  for (const char* code : {"FX", "ABC"}) {
    cache->StoreBars(code, QN2::Day, kT0, kT0, bars);
    cache->StoreBars(code, QN2::Week, kT0, kT0, bars);
  }
  // Spaces and lower case still reach the entry stored as FX, so the code is normalised before it
  // is looked up.
  master->InvalidateCache(" fx ", QN2::Week);
  master->InvalidateCache("ABC", QN2::Week);
  // An unknown code has to pass without touching the entries of other symbols.
  master->InvalidateCache("NOSUCH", QN2::Day);
  CacheInfo info;
  EXPECT_FALSE(cache->GetCacheInfo("FX", QN2::Day, info)) << "type 2: weeks are cached as days";
  EXPECT_TRUE(cache->GetCacheInfo("FX", QN2::Week, info));
  EXPECT_TRUE(cache->GetCacheInfo("ABC", QN2::Day, info));
  EXPECT_FALSE(cache->GetCacheInfo("ABC", QN2::Week, info));
}

TEST_F(HistoryTest, MinuteRequestRunsInThirtyDayWindows) {
  // With the server 70 days past the start, an open-ended request needs three windows: days 0 to
  // 30, 30 to 60, and 60 onwards.
  Play("time " + Num(kT0 + 70 * kDay));
  int w = 0;
  auto series = Series("ABC", QN2::Minute);
  Client(&w).QueryHistoryData(series.get(), kT0, 0, 0, true);
  // A full window ends one second before the next one starts, so no bar is asked for twice. The
  // last window keeps the open end, 0.
  const long windows[3][2] = {{kT0, kT0 + 30 * kDay - 1}, {kT0 + 30 * kDay, kT0 + 60 * kDay - 1}, {kT0 + 60 * kDay, 0}};
  for (int i = 0; i < 3; ++i) {
    const std::vector<std::string> queries = Queries();
    ASSERT_EQ(queries.size(), static_cast<size_t>(i + 1));
    // The id is not known in advance, so it is cut out of the journal line: "QueryHistory " is 13
    // characters long and the id runs to the next space.
    const std::string id = queries[i].substr(13, queries[i].find(' ', 13) - 13);
    EXPECT_EQ(queries[i], "QueryHistory " + id + " ABC 4 " + Num(windows[i][0]) + " " + Num(windows[i][1]) + " 0 0")
        << "window " << i;
    EXPECT_EQ(series->GetALength(), 0) << "bars arrive all at once";
    // Two bars per window, placed nine hours in and a minute apart, add up to the six bars
    // expected after the third reply.
    const long base = windows[i][0] + 9 * 3600;
    Play("history last min" + Bars({{base, 1.0 + i}, {base + 60, 1.5 + i}}));
  }
  Pump();
  EXPECT_EQ(DoneCount(w), 1);
  EXPECT_EQ(series->GetALength(), 6);
}

TEST_F(HistoryTest, TickRequestRunsDayByDay) {
  Play("time " + Num(kT0 + 2 * kDay + 7200));
  int w = 0;
  auto series = Series("ABC", QN2::Tick);
  Client(&w).QueryHistoryData(series.get(), kT0, kT0 + 2 * kDay + 3600, 0, true);
  for (int day = 0; day < 3; ++day) {
    const std::vector<std::string> queries = Queries();
    ASSERT_EQ(queries.size(), static_cast<size_t>(day + 1));
    const long start = kT0 + day * kDay;
    // A full day is asked for with start and end equal; only the last day carries the real end of
    // the request, one hour after midnight.
    const long end = day < 2 ? start : kT0 + 2 * kDay + 3600;
    EXPECT_NE(queries[day].find(" ABC 5 " + Num(start) + " " + Num(end) + " "), std::string::npos) << queries[day];
    // Two ticks for each of the three days give the six bars at the end. No Pump is needed in
    // between: the next day's query is in the journal when the loop comes round.
    Play("history last tick " + Num(start + 600) + ":10:1 " + Num(start + 601) + ":11:1");
  }
  Pump();
  EXPECT_EQ(DoneCount(w), 1);
  EXPECT_EQ(series->GetALength(), 6);
}

TEST_F(HistoryTest, WeeksOfTypeTwoSymbolsAreDownloadedAsDays) {
  int w = 0;
  auto series = Series("FX", QN2::Week);
  Client(&w).QueryHistoryData(series.get(), kT0, 0, 0, true);
  const std::vector<std::string> queries = Queries();
  ASSERT_EQ(queries.size(), 1u);
  // 3 is the day period in the query line, although the series itself asks for weeks.
  EXPECT_NE(queries[0].find(" FX 3 "), std::string::npos) << queries[0];
  EXPECT_EQ(queries[0].back(), '1') << "symbol type 2 flagged";
}

TEST_F(HistoryTest, IncompleteDailyBarsAreLeftOutOfTheCache) {
  struct Case {
    const char* session;
    long expectedEnd;
  };
  // The bars of days 6 and 7 come without a volume. With ZARABA the cached range ends at day 6,
  // the first of them; with SPOT it runs on to day 7, the last bar received.
  const Case cases[] = {{"ZARABA", kT0 + 6 * kDay}, {"SPOT", kT0 + 7 * kDay}};
  for (const Case& c : cases) {
    // Without this the second case would start from the bars the first one stored.
    CacheManager::Shutdown();
    Play(std::string("session ABC ") + c.session);
    int w = 0;
    auto series = Series("ABC", QN2::Day);
    Client(&w).QueryHistoryData(series.get(), kT0, 0, 0, true);
    std::string records;
    for (int i = 0; i < 8; ++i) {
      const long t = kT0 + i * kDay;
      records += " " + Num(t) + ":1:1:1:1:" + (i >= 6 ? "-" : "100");
    }
    Play("history last day" + records);
    Pump();
    CacheInfo info;
    ASSERT_TRUE(CacheManager::GetInstance()->GetCacheInfo("ABC", QN2::Day, info)) << c.session;
    EXPECT_EQ(info.endtime, c.expectedEnd) << c.session;
    EXPECT_EQ(info.starttime, kT0) << c.session;
    // The series is destroyed at the end of this round while the port lives on, so its binding is
    // removed first.
    master->UnbindOHLCData(series.get(), -1, false);
  }
}

TEST_F(HistoryTest, DisconnectDropsEveryRequest) {
  int w = 0;
  QN2::QnPortWin& port = Client(&w);
  auto one = Series("ABC", QN2::Day);
  auto two = Series("ABCM", QN2::Day);
  port.QueryHistoryData(one.get(), kT0, 0, 0, true);
  port.QueryHistoryData(two.get(), kT0, 0, 0, true);
  // The id has to be fetched now, because the request can no longer be found after the disconnect.
  const int id = QN2::QnTranHist::Find(one.get())->GetId();
  ClearJournal();
  Play("disconnect");
  Pump();
  // Of the two requests only the head had reached the feed, so there is only one query to stop.
  EXPECT_EQ(JournalLines("StopQuery").size(), 1u);
  EXPECT_EQ(DoneCount(w), 0);
  EXPECT_EQ(QN2::QnTranHist::Find(id), nullptr);
  EXPECT_EQ(QN2::QnTranHist::Find(two.get()), nullptr);
  EXPECT_FALSE(port.IsBindedOHLCData(one.get()));
  Play("history " + std::to_string(id) + " day" + Bars({{kT0, 1}}));  // a late reply finds nothing
  EXPECT_EQ(one->GetALength(), 0);
}

TEST_F(HistoryTest, FailedQueryCompletesAndLeavesTheSeriesLive) {
  int w = 0;
  QN2::QnPortWin& port = Client(&w);
  auto series = Series("ABC", QN2::Tick);
  port.QueryHistoryData(series.get(), kT0, 0, 0, true);
  // This trade arrives while the series is loading, so it is queued. The failed query then brings
  // no history to merge it with, and the series stays empty.
  Play("trade ABC " + Num(kT0 + 10) + " 5 1");
  Play("fail last");
  Pump();
  EXPECT_EQ(DoneCount(w), 1);
  EXPECT_EQ(series->GetALength(), 0) << "nothing merged";
  // Dropping the earlier notices, code 4 among them, leaves only those of the next trade for the
  // comparison below.
  log.notices.clear();
  Play("trade ABC " + Num(kT0 + 20) + " 6 1");
  Pump();
  EXPECT_EQ(series->GetALength(), 1) << "live: the trade is applied, not queued";
  EXPECT_EQ(log.Codes(w), std::vector<int>({0, 1, 3}));
}

TEST_F(HistoryTest, RequestsCanGoWhileTheirNoticeIsDelivered) {
  RecordingPort port;
  ASSERT_TRUE(port.Attach(""));
  auto series = Series("ABC", QN2::Day);
  auto waiting = Series("ABCM", QN2::Day);
  auto afterwards = Series("ABC", QN2::Day);
  // The callback runs in the middle of the completion of series and takes away both that request
  // and the one next in line, so the queue has to cope with losing entries while it is being
  // worked on.
  port.onNotice = [&](int code, void* data) {
    if (code != 4 || data != series.get()) return;
    port.UnbindOHLCData(series.get(), -1, false);
    port.UnbindOHLCData(waiting.get(), -1, false);
  };
  port.QueryHistoryData(series.get(), kT0, 0, 0, true);
  port.QueryHistoryData(waiting.get(), kT0, 0, 0, true);
  // This request goes through master, so the unbinding done on port does not touch it. It must
  // still get its turn after the other two are gone.
  master->QueryHistoryData(afterwards.get(), kT0, 0, 0, true);
  Play("history last day" + Bars({{kT0, 1}}));
  EXPECT_EQ(series->GetALength(), 1);
  EXPECT_EQ(QN2::QnTranHist::Find(waiting.get()), nullptr);
  // The waiting request became head and was stopped again at once.
  ASSERT_EQ(Queries().size(), 3u);
  EXPECT_EQ(JournalLines("StopQuery").size(), 1u);
  // The third query has to belong to the surviving request; stoi stops at the space that follows
  // the id.
  EXPECT_EQ(QN2::QnTranHist::Find(afterwards.get())->GetId(), std::stoi(Queries()[2].substr(13)));

  // The second round goes further: the port detaches altogether inside its own completion notice.
  port.onNotice = [&](int code, void*) {
    if (code == 4) port.Detach();
  };
  auto last = Series("ABCM", QN2::Day);
  ASSERT_TRUE(port.Attach(""));
  port.QueryHistoryData(last.get(), kT0, 0, 0, true);
  // The first reply goes to afterwards, which is still at the head of the line. The second one
  // completes last and sets off the detach.
  Play("history last day" + Bars({{kT0, 2}}));
  Play("history last day" + Bars({{kT0, 3}}));
  EXPECT_EQ(last->GetALength(), 1);
  EXPECT_EQ(QN2::QnTranHist::Find(last.get()), nullptr);
  // Its binding was made on master, which outlives this local series, so it is removed before the
  // series is destroyed.
  master->UnbindOHLCData(afterwards.get(), -1, false);
}

TEST_F(HistoryTest, UserDataWinsOverDownloadedBars) {
  Play("userdata UD ABC My data");
  // The user's own bars cover days 1 and 2 and the download covers days 0 and 1. Only day 1 is in
  // both, and there the stored 900 wins over the downloaded 2.
  QuorvNet::QNDataManager::CDataManager::Instance()->StoreBars(
      "UD", "", QN2::Day, std::vector<QN2::QnCandleData>{Bar(kT0 + kDay, 900), Bar(kT0 + 2 * kDay, 901)});
  int w = 0;
  auto series = Series("UD", QN2::Day);
  Client(&w).QueryHistoryData(series.get(), kT0, 0, 0, true);
  const std::vector<std::string> queries = Queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_NE(queries[0].find(" ABC 3 "), std::string::npos) << "downloads the market code: " << queries[0];
  EXPECT_EQ(series->GetSymbolName(), "My data");
  Play("history last day" + Bars({{kT0, 1}, {kT0 + kDay, 2}}));
  Pump();
  ASSERT_EQ(series->GetALength(), 3);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 0), 1);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 1), 900);
  EXPECT_EQ(series->GetPrice(QN2::CLOSE, 2), 901);
}

TEST_F(HistoryTest, AnotherAgentGoingAwayLeavesThisAgentsRequests) {
  int w = 0;
  auto series = Series("ABC", QN2::Day);
  Client(&w).QueryHistoryData(series.get(), kT0, 0, 0, true);
  ASSERT_EQ(Queries().size(), 1u);
  QN2::QnTranHist* request = QN2::QnTranHist::Find(series.get());
  ASSERT_NE(request, nullptr);
  const int id = request->GetId();
  // A second module name on the same plug-in, registered twice: its first
  // agent is destroyed.
  ASSERT_TRUE(master->RegisterDataFeed("testfeed.DLL", 0));
  ASSERT_TRUE(master->RegisterDataFeed("testfeed.DLL", 0));
  // The request is looked up by number and compared with the old pointer, so both its registration
  // and its identity must have survived.
  EXPECT_EQ(QN2::QnTranHist::Find(id), request);
  EXPECT_TRUE(JournalLines("StopQuery").empty());
}

TEST_F(HistoryTest, UnreachableTypeDownloadsNothing) {
  int w = 0;
  auto series = Series("OFF", QN2::Day);
  EXPECT_EQ(Client(&w).QueryHistoryData(series.get(), kT0, 0, 0, true), -1) << "type 3 is never bound";
  Pump();
  EXPECT_TRUE(Queries().empty());
  // The completion notice comes even though the call returned -1, so a caller waiting for code 4
  // is not left hanging.
  EXPECT_EQ(DoneCount(w), 1);
}

TEST_F(HistoryTest, PastEndsBindOnlyWhenTheServerDateAllows) {
  Play("time " + Num(kT0 + 5 * kDay));
  int w = 0;
  QN2::QnPortWin& port = Client(&w);
  struct Case {
    const char* name;
    long end;
    bool bound;
  };
  // The server date is day 5. An end of 0 or one within that day binds the series for live data;
  // -1 or an end on day 4 fetches history without binding, and the handle is then negative.
  const Case cases[] = {{"history only", -1, false}, {"up to now", 0, true}, {"yesterday", kT0 + 4 * kDay, false},
                        {"today", kT0 + 5 * kDay + 60, true}};
  for (const Case& c : cases) {
    auto series = Series("ABC", QN2::Day);
    const int h = port.QueryHistoryData(series.get(), kT0, c.end, 0, true);
    EXPECT_EQ(h >= 0, c.bound) << c.name;
    EXPECT_EQ(port.IsBindedOHLCData(series.get()), c.bound) << c.name;
    port.UnbindOHLCData(series.get(), -1, false);
    // No reply is played here, so the query is taken out by series id before the series itself
    // goes away.
    QN2::QnTranHist::RemoveQuery(series->UniqueId());
  }
}

}  // namespace
