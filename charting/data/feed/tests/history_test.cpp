// History through the agent and the feed against marketpeer: data-type
// letters, the merge rules, server errors, paging of continuous intraday
// requests; and the feed's information keys and query commands.
#include "FeedFixture.h"
#include "OHLCData.h"
#include "ZuReroreDb.h"

using namespace feedtest;

namespace {

class HistoryTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    fs::create_directories(home + "/replies");
  }
  // The peer answers the history query with this body.
  void Reply(const std::string& body) {
    std::ofstream(home + "/replies/GHD.txt", std::ios::binary) << body;
    ASSERT_TRUE(peer->Set("data", home + "/replies"));
  }
  std::unique_ptr<QN2::OHLCData> Series(const char* code, QN2::PeriodType period) {
    auto s = std::make_unique<QN2::OHLCData>();
    s->SetSymbolCode(code);
    s->SetPeriodProperty(period, 1);
    return s;
  }
  // Asks for the series' history and waits until the agent reports it done.
  bool Ask(QN2::OHLCData& series, long start, long end, int count) {
    size_t before = notices.size();
    master->QueryHistoryData(&series, start, end, count, false);
    return Run([&] {
      for (size_t i = before; i < notices.size(); ++i)
        if (notices[i].first == QN2::QNM_HISTORY_DONE) return true;
      return false;
    });
  }
  // The history queries the peer saw (their gkey fields).
  std::vector<std::vector<std::string>> HistoryQueries() {
    std::vector<std::vector<std::string>> out;
    Run([] { return true; });
    while (peer->Poll(100)) {
    }
    for (const std::string& line : peer->pending()) {
      size_t at = line.find("gkey=GHD,");
      if (at == std::string::npos) continue;
      out.push_back(hvfeed_test_split(line.substr(at + 5)));
    }
    return out;
  }
  static std::vector<std::string> hvfeed_test_split(const std::string& text) {
    std::vector<std::string> f;
    std::istringstream in(text);
    for (std::string x; std::getline(in, x, ',');) f.push_back(x);
    return f;
  }
};

const long kJan5 = 1704412800;  // 2024-01-05 09:00 JST

}  // namespace

TEST_F(HistoryTest, DailyBarsArriveScaledThroughTheAgent) {
  LogIn();
  peer->pending().clear();
  auto series = Series("NK225F", QN2::Day);
  ASSERT_TRUE(Ask(*series, kJan5, kJan5 + 10 * 86400, 0));
  std::vector<std::vector<std::string>> q = HistoryQueries();
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0][9], "D");
  ASSERT_GT(series->GetALength(), 0);
  EXPECT_GT(series->GetPrice(QN2::CLOSE, 0), 20000);
  EXPECT_LT(series->GetPrice(QN2::CLOSE, 0), 50000);
}

TEST_F(HistoryTest, AnswersAreMergedByTheirRules) {
  LogIn();
  const std::string head = "HBD,20240105,100000,NK225F,000000,000000,0,D,";
  struct Case {
    const char* name;
    std::string body;
    std::vector<double> closes;  // delivered, oldest first
  } cases[] = {
      {"order D comes oldest first",
       head + "D\n20240108,090000,0,0,0,0,3,3,3,3,1,1,1\n20240107,090000,0,0,0,0,2,2,2,2,1,1,1\n"
              "20240106,090000,0,0,0,0,1,1,1,1,1,1,1\n",
       {1, 2, 3}},
      {"a bar of the last held time is dropped",
       head + "A\n20240106,090000,0,0,0,0,1,1,1,1,1,1,1\n20240106,090000,0,0,0,0,9,9,9,9,1,1,1\n"
              "20240107,090000,0,0,0,0,2,2,2,2,1,1,1\n",
       {1, 2}},
      {"rows out of order are dropped",
       head + "A\n20240106,090000,0,0,0,0,1,1,1,1,1,1,1\n20240105,090000,0,0,0,0,9,9,9,9,1,1,1\n"
              "20240107,090000,0,0,0,0,2,2,2,2,1,1,1\n",
       {1, 2}},
      {"skipped rows and -1 values",
       head + "A\n20240106,090000,0,0,0,0,1,1,1,-1,1,1,1\n20240106,090000,0,0,0,0,1,1,1\n"
              "20240107,090000,0,0,0,0,-1,-1,-1,4,-1,-1,-1\n",
       {4}},
  };
  for (const Case& c : cases) {
    Reply(c.body);
    auto series = Series("NK225F", QN2::Day);
    ASSERT_TRUE(Ask(*series, kJan5, kJan5 + 10 * 86400, 0)) << c.name;
    ASSERT_EQ(series->GetALength(), static_cast<int>(c.closes.size())) << c.name;
    for (size_t i = 0; i < c.closes.size(); ++i)
      EXPECT_DOUBLE_EQ(series->GetPrice(QN2::CLOSE, static_cast<int>(i)), c.closes[i]) << c.name << " bar " << i;
  }
}

TEST_F(HistoryTest, ServerErrorsFailTheRequest) {
  LogIn();
  struct Case {
    const char* body;
    bool logged;
  } cases[] = {{"HER,20240105,100000,E505,denied\n", true}, {"HNF,20240105,100000,M001,nothing\n", true},
               {"HER,20240105,100000,E505\n", false}};
  for (const Case& c : cases) {
    Reply(c.body);
    auto series = Series("NK225F", QN2::Day);
    ASSERT_TRUE(Ask(*series, kJan5, kJan5 + 10 * 86400, 0)) << c.body;
    EXPECT_EQ(series->GetALength(), 0) << c.body;
  }
}

TEST_F(HistoryTest, TradeTypeOneMinutesGoAsBAndAreNotPaged) {
  LogIn();
  peer->pending().clear();
  auto series = Series("NK225A", QN2::Minute);
  ASSERT_TRUE(Ask(*series, 0, 0, 50));
  std::vector<std::vector<std::string>> q = HistoryQueries();
  ASSERT_EQ(q.size(), 1u) << "not paged";
  EXPECT_EQ(q[0][9], "B");
  EXPECT_EQ(q[0][14], "D") << "a count request";
  EXPECT_EQ(q[0][15], "50");
  EXPECT_GT(series->GetALength(), 0);
}

TEST_F(HistoryTest, ContinuousMinutePagesStepBackAndEnd) {
  LogIn();
  // Fewer bars than asked for: the next page steps back for the contract
  // before the current one; the peer's master knows none within the
  // bound, so the paging ends and what is held is delivered.
  Reply("HBD,20240105,100000,NK225F,000000,000000,0,F,D\n20240105,100200,0,0,0,0,3,3,3,3,1,1,1\n"
        "20240105,100100,0,0,0,0,2,2,2,2,1,1,1\n20240105,100000,0,0,0,0,1,1,1,1,1,1,1\n");
  peer->pending().clear();
  auto series = Series("NK225F", QN2::Minute);
  ASSERT_TRUE(Ask(*series, 0, 0, 100));
  std::vector<std::vector<std::string>> q = HistoryQueries();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0][9], "F");
  EXPECT_NE(q[0][6], "000000") << "a page asks for a contract";
  EXPECT_EQ(q[0][15], "100");
  EXPECT_EQ(series->GetALength(), 3) << "what is held is delivered";
  EXPECT_DOUBLE_EQ(series->GetPrice(QN2::CLOSE, 0), 1) << "oldest first";
}

// The service sends Japan time and names Japan time as its own (SERVERGMT
// 9) and as each exchange's (DiffGMT "900", hours and minutes): an intraday
// bar keeps the instant the service sent, on every exchange, instead of
// being moved by the difference of the two.
TEST_F(HistoryTest, IntradayBarsKeepTheServicesJapanTimes) {
  LogIn();
  struct Case {
    const char* code;  // its exchange: FX, OSE
    const char* letter;
  } cases[] = {{"USDJPY", "F"}, {"NK225A", "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string head = std::string("HBD,20240105,100300,") + c.code + ",000000,000000,0," + c.letter + ",A\n";
    Reply(head + "20240105,100000,0,0,0,0,1,1,1,1,1,1,1\n20240105,100100,0,0,0,0,2,2,2,2,1,1,1\n"
                 "20240105,100200,0,0,0,0,3,3,3,3,1,1,1\n");
    auto series = Series(c.code, QN2::Minute);
    ASSERT_TRUE(Ask(*series, 0, 0, 3));
    ASSERT_EQ(series->GetALength(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(series->GetTime(i) - kJan5, 3600 + 60 * i) << "bar " << i << ": seconds after 09:00 JST";
  }
}

TEST_F(HistoryTest, FeedInformationKeysAndQueryCommands) {
  LogIn();
  master->QueryData("NoSuchCommand", "", nullptr);  // unknown names do nothing
  struct Case {
    const char* key;
    std::string value;
  } cases[] = {
      {"uid", "user0001"},
      {"pw", "pass0001"},
      {"connserver", "127.0.0.1"},
      {"no-such-key", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(master->GetFeedInfo(c.key)), c.value) << c.key;
  EXPECT_FALSE(std::string(master->GetFeedInfo("usercode")).empty());
  EXPECT_FALSE(LogHas("pass0001")) << "the password is never logged";

  // The current date and the delivery months of a symbol.
  EXPECT_NE(master->GetSymbolCurrDate("NK225F"), 0);
  std::vector<std::string> months;
  master->QueryData("dlvm", "NK225F", &months);
  EXPECT_FALSE(months.empty());
  QN2::SymbolInfo info;
  master->QueryData("SetOhlcSymbolInfo", "NK225F", &info);
  EXPECT_EQ(info.customerId, "user0001");
  // An option strike query needs exactly two parts.
  peer->pending().clear();
  master->QueryData("OptionStrikePrice", "NK225C", nullptr);
  master->QueryData("OptionStrikePrice", "NK225C,202403,1", nullptr);
  Run([] { return true; });
  EXPECT_TRUE(HistoryQueries().empty());
  EXPECT_FALSE(PeerSaw("POST /query.php?gkey=GSI"));
}

TEST_F(HistoryTest, RefreshMasterWhileDisconnectedOnlyEmptiesTheTables) {
  SaveDemoLogin();
  StartAgent();
  {
    ZuReroreDb db;
    db.Open((home + "/master/zurerore.db").c_str());
    std::vector<std::vector<std::string>> rows = {{"NK225F", "084500", "151500", "163000", "055500", "20240101090000"}};
    db.LoadTable("session", rows, false);
    db.Close();
  }
  master->QueryData("RefreshMaster", "", nullptr);
  EXPECT_FALSE(PeerSaw("POST /query.php?gkey=GEL"));
  ZuReroreDb db;
  db.Open((home + "/master/zurerore.db").c_str());
  EXPECT_EQ(db.GetLastUpdatedTime("session"), "") << "the control records are gone";
  EXPECT_TRUE(db.GetSessionTimes("NK225F").empty()) << "the tables are empty";
  db.Close();
}
