/*
 * Drives the agent library through client ports and checks what comes back, with a scripted test
 * feed behind it. In the fixture tests a script goes through the master port to the feed, whose
 * events are posted as window messages, and they appear in the shared notice list only once the
 * queue is pumped. That list keeps delivery order across windows, so whole-list comparisons check
 * the recipients and their order together. Tests that need a process without a registered agent
 * skip the fixture and shut the library down themselves.
 */
#include <fstream>
#include <regex>
#include <sstream>

#include "AgentFixture.h"
#include "AgentInternal.h"
#include "QNCacheManager.h"

using namespace agenttest;

namespace {

// Reads the whole file in one go; a file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(AgentTest, RegistrationRejectsMissingModulesAndEntries) {
  struct Case {
    const char* module;
    const char* box;  // null: no message box
  };
  const Case cases[] = {
      {"nosuchfeed.dll", "QnAgent: Error: cannot load [nosuchfeed.dll]"},
      {"NoFeedEntry.dll", "QnAgent: Error: cannot find function [GetDataFeed]"},
      {"NullFeed.dll", nullptr},
  };
  // A null box means the registration must fail silently, so the box count is checked before the
  // first box is read.
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_FALSE(master->RegisterDataFeed(c.module, 0)) << c.module;
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.module;
    if (c.box) {
      EXPECT_EQ(boxes[0], c.box) << c.module;
    }
    // Attaching by the module's own name shows that a failed registration left nothing behind
    // under it.
    QN2::QnPortWin other(nullptr, 0);
    EXPECT_FALSE(other.Attach(c.module)) << c.module << ": no agent filed";
  }
  QN2::QnPortWin normal(nullptr, 0);
  EXPECT_FALSE(normal.RegisterDataFeed("testfeed.dll", 1)) << "a normal port registers nothing";
}

// Runs without the fixture, whose SetUp would already have registered a default agent.
TEST(AgentRegistry, EmptyNameFindsTheDefaultAgentOnlyOnceRegistered) {
  QN2::QnPortWin master(nullptr, 1);
  EXPECT_FALSE(master.Attach(""));
  ASSERT_TRUE(master.RegisterDataFeed("testfeed.dll", 0));
  EXPECT_FALSE(master.Attach("")) << "registered without the default flag";
  EXPECT_TRUE(master.Attach("testfeed.dll"));
  master.Detach();
  ASSERT_TRUE(master.RegisterDataFeed("testfeed.dll", 1));
  EXPECT_TRUE(master.Attach(""));
  QN2::QnPortWin other(nullptr, 0);
  EXPECT_TRUE(other.Attach(""));
  EXPECT_EQ(other.GetAgent(), master.GetAgent());
  other.Detach();
  master.Detach();
  shutdown_qn2_qnagent();
}

TEST_F(AgentTest, RegisteringANameAgainReplacesItsAgentAfterTheNewFeedStarts) {
  const std::string before = master->GetFeedInfo("TestFeed.ModuleJournal");
  // "Initialize " is 11 characters long, so the substring starts at the number of the latest feed,
  // and stoi stops at the line end.
  const int first = std::stoi(before.substr(before.rfind("Initialize ") + 11));
  ASSERT_TRUE(master->RegisterDataFeed("testfeed.dll", 1));
  EXPECT_EQ(master->GetAgent(), nullptr) << "the old agent let its ports go";
  ASSERT_TRUE(master->Attach(""));
  const std::string after = master->GetFeedInfo("TestFeed.ModuleJournal");
  const std::string expected =
      "Initialize " + std::to_string(first + 1) + "\nShutdown " + std::to_string(first) + "\n";
  // The journal outlives the replaced feed, so the text past the old length is just what the
  // replacement added: the new feed starts first, then the old one shuts down.
  EXPECT_EQ(after.substr(before.size()), expected);
}

TEST_F(AgentTest, OnlyTheMasterPortConnects) {
  int w = 0;
  QN2::QnPortWin& other = AddPort(&w);
  other.Connect("p", "v", "l", "", "", "", "");
  EXPECT_TRUE(JournalLines("Connect").empty());
  EXPECT_FALSE(other.IsConnected());
  master->Connect("OskavinPRO", "1.0", "login", "proxy", "8080", "user", "pw");
  EXPECT_EQ(JournalLines("Connect"), std::vector<std::string>{"Connect OskavinPRO 1.0 login proxy 8080 user pw 0"});
  Pump();
  EXPECT_TRUE(other.IsConnected());
  // Window 0 belongs to the master port, and AddPort numbers its windows from 1.
  EXPECT_EQ(log.notices, (std::vector<Notice>{{0, 6, 0}, {w, 6, 0}}));
}

TEST_F(AgentTest, FeedEventsReachThePortsTheyAreFor) {
  int w = 0;
  AddPort(&w);
  Connect();
  struct Case {
    const char* script;
    std::vector<Notice> expected;
  };
  // The login events reach the master port alone, while time and reload reach both ports. A
  // disconnect reaches the master twice and the other port once.
  const std::vector<Case> cases = {
      {"authorized", {{0, 10, 0}}},
      {"login-cancelled", {{0, 7, 0}}},
      {"offline", {{0, 8, 0}}},
      {"time 1700000000", {{0, 5, 1700000000}, {w, 5, 1700000000}}},
      {"reload", {{0, 14, -1}, {w, 14, -1}}},
      {"disconnect", {{0, 9, 0}, {0, 9, 0}, {w, 9, 0}}},
  };
  for (const Case& c : cases) {
    log.notices.clear();
    Play(c.script);
    Pump();
    EXPECT_EQ(log.notices, c.expected) << c.script;
  }
  // Relies on the order of the cases: disconnect was played last, and the server time set by the
  // earlier case survives it.
  EXPECT_FALSE(master->IsConnected());
  EXPECT_EQ(master->GetServerTime(), 1700000000);
}

TEST_F(AgentTest, PortAttachedTwiceIsListedOnce) {
  int w = 0;
  QN2::QnPortWin& other = AddPort(&w);
  EXPECT_TRUE(other.Attach(""));
  EXPECT_TRUE(master->Attach(""));
  Connect();
  Play("time 5");
  Pump();
  // A port listed twice would receive the time notice twice.
  EXPECT_EQ(log.notices, (std::vector<Notice>{{0, 5, 5}, {w, 5, 5}}));
}

TEST_F(AgentTest, LaterMasterPortTakesOverAndNoticesIgnoreTheEnableFlag) {
  int w = 0;
  AddPort(&w);
  QN2::QnPortWin second(log.NewWindow(), 1);
  ASSERT_TRUE(second.Attach(""));
  EXPECT_TRUE(master->Attach("")) << "already listed: stays a plain member";
  master->Connect("p", "v", "l", "", "", "", "");
  EXPECT_TRUE(JournalLines("Connect").empty()) << "the first master port lost the role";
  second.Connect("p", "v", "l", "", "", "", "");
  EXPECT_EQ(JournalLines("Connect").size(), 1u);
  Pump();
  log.notices.clear();
  master->EnableNotice(false);
  Play("authorized\ntime 7");
  Pump();
  // The second master's window was created directly after the one AddPort made, so its index is w
  // + 1, here 2.
  const int secondWindow = w + 1;
  // Authorization goes to the new master only; the time still reaches window 0 although its
  // notices were switched off.
  EXPECT_EQ(log.notices, (std::vector<Notice>{{secondWindow, 10, 0}, {0, 5, 7}, {w, 5, 7}, {secondWindow, 5, 7}}));
  second.Detach();
}

TEST_F(AgentTest, QueryResultsGoToAttachedTargetsOnly) {
  int w = 0;
  QN2::QnPortWin& other = AddPort(&w);
  Connect();
  other.QueryData("OptionStrikePrice", "1,2");
  Play("queryresult 1500");
  Pump();
  ASSERT_EQ(log.notices.size(), 1u);
  EXPECT_EQ(log.notices[0].code, 13);
  // The notice carries a pointer to a heap string that the receiver owns, hence the delete below.
  auto* text = reinterpret_cast<std::string*>(log.notices[0].data);
  EXPECT_EQ(*text, "1500");
  delete text;

  log.notices.clear();
  // This port never attaches, so a result addressed to it must not be delivered.
  QN2::QnPortWin stranger(nullptr, 0);
  other.QueryData("OptionStrikePrice", "1,2", &stranger);
  Play("queryresult 99");  // the agent deletes it
  Pump();
  EXPECT_TRUE(log.notices.empty());
}

TEST_F(AgentTest, FeedQueriesWithoutFeedAnswerNeutrally) {
  QN2::QnPortWin loose(nullptr, 0);
  EXPECT_STREQ(loose.GetFeedInfo("level"), "");
  EXPECT_EQ(loose.AddInterest("A"), -1);
  // Without a feed this call answers true, while the attached master below gets false.
  EXPECT_TRUE(loose.GetStatusDlgPointer());
  EXPECT_EQ(loose.GetSymbolCount(), 0);
  EXPECT_EQ(loose.QueryMasterField("A", QNMASTERDEF::MI_NAME), "");
  Play("info level 3");
  EXPECT_STREQ(master->GetFeedInfo("level"), "3");
  EXPECT_FALSE(master->GetStatusDlgPointer());
}

TEST_F(AgentTest, ServerGmtTakesTheFirstThreeCharacters) {
  struct Case {
    const char* text;
    int hours;
  };
  // Minutes are dropped: "+0930" is cut to "+09" and gives 9, "-05:00" to "-05" and gives -5. A
  // shorter text such as "12" is used whole.
  const Case cases[] = {{"+09", 9}, {"-05:00", -5}, {"+0930", 9}, {"12", 12}};
  for (const Case& c : cases) {
    Play(std::string("gmt ") + c.text);
    EXPECT_EQ(master->GetAgent()->GetServerGmt(), c.hours) << c.text;
  }
}

TEST_F(AgentTest, LogRecordsDecInterestAndStartsEmpty) {
  Connect();
  Play("symbol ABC 1");
  const int h = master->AddInterest("ABC");
  master->DecInterest(h);
  const std::string text = ReadFile(folder + "/log/qnagent.log");
  // The match must span the whole file, so it also proves that AddInterest logged nothing. The
  // hexadecimal part is left open.
  const std::regex line(R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d: \nDecInterest:\[ABC [0-9a-f]+\]\n)");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
  // Starting the library again on the same folder empties the log.
  init_qn2_qnagent(folder.c_str());
  EXPECT_EQ(ReadFile(folder + "/log/qnagent.log"), "");
}

TEST(AgentLibrary, StartWithoutPathLeavesTheDataPathEmpty) {
  init_qn2_qnagent("");
  QN2::QnPortWin master(nullptr, 1);
  ASSERT_TRUE(master.RegisterDataFeed("testfeed.dll", 1));
  ASSERT_TRUE(master.Attach(""));
  EXPECT_STREQ(master.GetAgent()->GetFeed()->GetDataPath(), "");
  master.Detach();
  shutdown_qn2_qnagent();
}

TEST(AgentLibrary, ShutdownWithoutAgentsStillMaintainsTheCache) {
  agenttest::StoreHomes homes;
  int32_t now = 1700000000;
  // The clock reads the local variable by reference, so advancing it later ages the stored entry.
  CacheManager::SetClock([&now] { return now; });
  std::vector<QN2::QnCandleData> bars(1);
  bars[0].time = 100;
  CacheManager::GetInstance()->StoreBars("A", QN2::Day, 100, 200, bars);
  // The entry is now 518400 seconds old, past the limit of 432000.
  now += 6 * 86400;  // past the five days a day entry is kept
  shutdown_qn2_qnagent();
  CacheInfo info;
  EXPECT_FALSE(CacheManager::GetInstance()->GetCacheInfo("A", QN2::Day, info)) << "the expiry pass ran";
  // The count shows that the entry was really removed and not merely passed over by the lookup.
  EXPECT_EQ(CacheManager::GetInstance()->GetCacheCount(), 0);
}

}  // namespace
