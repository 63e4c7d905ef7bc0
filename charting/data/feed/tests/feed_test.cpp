// The feed through the real agent against marketpeer: the login session,
// the master refresh and real-time records reaching the agent's ports.
#include "FeedFixture.h"
#include "platform/loader.h"

using namespace feedtest;

namespace {

TEST_F(FeedTest, SavedLoginRunsTheSessionToConnected) {
  SaveDemoLogin();
  StartAgent();
  Connect();
  ASSERT_NE(LoginWindow(), nullptr) << "the login window shows";
  EXPECT_TRUE(LoginWindow()->isVisible());
  ASSERT_TRUE(Submit());
  ASSERT_TRUE(WaitNotice(QN2::QNM_CONNECTED)) << ConnLog();
  const std::vector<std::string> expected = {
      "",  // Connect clears the status line
      "<MCMI_LOGONSTAT_CHKSVRI>", "<MCMI_LOGONSTAT_CHKVER>", "<MCMI_LOGONSTAT_CONN>",
      "<UPDMASTER exchange>",     "<UPDMASTER refcode>",     "<UPDMASTER session>",
      "<UPDMASTER delmonth>",     "<UPDMASTER category>",    "<UPDMASTER cmtype>",
      "<UPDMASTER daylighttime>", "<MCMI_LOGONSTAT_IDXMASTER>"};
  EXPECT_EQ(StatusTexts(), expected);
  EXPECT_TRUE(LogHas("hvconn Initialized"));
  EXPECT_TRUE(LogHas("id[user0001]"));
  EXPECT_TRUE(LogHas("readserverinfo"));
  EXPECT_TRUE(LogHas("logindialog show"));
  EXPECT_TRUE(fs::exists(home + "/master/zurerore.db")) << "the seed was copied";
  EXPECT_FALSE(LoginWindow()->isVisible()) << "hidden once connected";
  EXPECT_TRUE(master->IsConnected());
  // The peer saw the session's queries in order and the real-time login;
  // the notice query goes out once connected.
  ASSERT_TRUE(Run([&] {
    for (const std::string& line : peer->pending())
      if (line.find("gkey=COI,") != std::string::npos) return true;
    return false;
  }));
  std::vector<std::string> order;
  for (const std::string& line : peer->pending()) {
    for (const char* cmd : {"CSI", "CPV", "GEL", "GRL", "GTL", "GDI", "GGL", "GMT", "GDS", "COI"})
      if (line.find(std::string("gkey=") + cmd + ",") != std::string::npos) order.push_back(cmd);
    if (line.rfind("RT< CON", 0) == 0) order.push_back("CON");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CSI", "CPV", "CON", "GEL", "GRL", "GTL", "GDI", "GGL", "GMT", "GDS",
                                             "COI"}));
}

TEST_F(FeedTest, TradesReachTheAgentsPorts) {
  LogIn();
  HWND window = CreateMessageWindow("HvfeedTestClient", "port", [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == QN2::QN_NOTICE_MESSAGE) portNotices.push_back({static_cast<int>(wp), lp});
    return 0;
  });
  QN2::QnPortWin port(window, 0);
  ASSERT_TRUE(port.Attach(""));
  const int handle = port.AddInterest("EURJPY");
  ASSERT_GE(handle, 0);
  ASSERT_TRUE(SendBatched());
  ASSERT_NE(WaitPeer("RT< ADS"), "") << [&] {
    std::string all;
    for (auto& l : peer->pending()) all += l + "\n";
    return all + ConnLog();
  }();
  peer->Command("push RTT EURJPY 145123");
  ASSERT_TRUE(Run([&] {
    for (const auto& n : portNotices)
      if (n.first == QN2::QNM_TRADE) return true;
    return false;
  }));
  EXPECT_DOUBLE_EQ(port.GetSFNum(handle, 3), 145.123);
  EXPECT_DOUBLE_EQ(port.GetSFNum(handle, 6), 145.124);
  EXPECT_DOUBLE_EQ(port.GetSFNum(handle, 7), 145.122);
  EXPECT_STREQ(port.GetSFStr(handle, 0), "T");
  port.Detach();
  DestroyWindow(window);
}

}  // namespace

namespace {

using GetDataFeedFn = QnDvi::QnDataFeed* (*)();
using DestroyDataFeedFn = void (*)();

TEST(FeedModuleTest, OneFeedObjectUntilDestroyed) {
  platform::SetModuleFolder(QN_BIN_DIR);
  platform::ModuleHandle module = platform::LoadModule("hvfeed.dll");
  ASSERT_NE(module, nullptr) << platform::LastLoadError();
  auto get = reinterpret_cast<GetDataFeedFn>(platform::FindExport(module, "GetDataFeed"));
  auto destroy = reinterpret_cast<DestroyDataFeedFn>(platform::FindExport(module, "DestroyDataFeed"));
  ASSERT_TRUE(get && destroy);
  QnDvi::QnDataFeed* first = get();
  EXPECT_EQ(get(), first);
  EXPECT_STREQ(first->GetFeedName(), "HVFEED");
  EXPECT_FALSE(first->IsStatusDialogShown());
  EXPECT_EQ(first->GetMaxSymbolCount(), 0) << "no protocol object before Initialize";
  EXPECT_FALSE(first->AddSymbol("EURJPY"));
  destroy();
  QnDvi::QnDataFeed* second = get();
  EXPECT_STREQ(second->GetFeedName(), "HVFEED");
  destroy();
  platform::FreeModule(module);
}

TEST_F(FeedTest, EachStartBeginsANewLogAndKeepsAnExistingMaster) {
  std::ofstream(home + "/master/zurerore.db") << "";  // an existing database is not replaced
  StartAgent();
  EXPECT_TRUE(fs::is_directory(home + "/data/log"));
  EXPECT_TRUE(LogHas("hvconn Initialized"));
  EXPECT_EQ(fs::file_size(home + "/master/zurerore.db"), 0u);
  master.reset();
  shutdown_qn2_qnagent();
  EXPECT_TRUE(LogHas("hvconn Shutdowned"));
  agentStarted = false;
  StartAgent();
  EXPECT_EQ(ConnLog().find("hvconn Shutdowned"), std::string::npos) << "truncated at the start";
}

// The service's clock from the feed's start: a program that starts in
// another zone sends every query of the session with the date and time of
// Japan time and writes every line of its connection log on that clock,
// the ones before the first server time included. The switch of the zone
// is once per process: the check runs in a fresh child.
TEST_F(FeedTest, EveryQueryAndLogLineOfTheSessionIsOnJapanTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto session = [this]() -> int {
    ::setenv("TZ", "America/New_York", 1);
    ::tzset();
    const std::time_t start = std::time(nullptr);
    SaveDemoLogin();
    StartAgent();
    Connect();
    if (!Submit() || !WaitNotice(QN2::QNM_CONNECTED)) return 1;
    const std::time_t end = std::time(nullptr);
    // The driven clock's 2024-01-01 00:00 UTC is 09:00 in Japan.
    int queries = 0;
    for (const std::string& line : peer->pending()) {
      const size_t at = line.find("?gkey=");
      if (line.rfind("POST ", 0) != 0 || at == std::string::npos) continue;
      ++queries;
      if (line.substr(at + 10, 15) != "20240101,090000") {
        std::fprintf(stderr, "query off Japan time: %s\n", line.c_str());
        return 2;
      }
    }
    if (queries == 0) return 3;
    // Log stamps "yy-mm-dd HH:MM:SS" of Japan time between start and end.
    const auto japan = [](std::time_t t) {
      const std::time_t shifted = t + 9 * 3600;
      std::tm utc{};
      ::gmtime_r(&shifted, &utc);
      char text[32];
      std::strftime(text, sizeof text, "%y-%m-%d %H:%M:%S", &utc);
      return std::string(text);
    };
    const std::string first = japan(start), last = japan(end);
    std::istringstream log(ConnLog());
    int lines = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.size() < 17) continue;
      ++lines;
      const std::string stamp = line.substr(0, 17);
      if (stamp < first || stamp > last) {
        std::fprintf(stderr, "log line off Japan time (%s to %s): %s\n", first.c_str(), last.c_str(), line.c_str());
        return 4;
      }
    }
    return lines > 0 ? 0 : 5;
  };
  // The child ends at once, without its fixture's end or its static
  // objects': it removes its home and message folder itself first.
  const auto inChild = [&] {
    const int result = session();
    std::error_code ignored;
    fs::remove_all(home, ignored);
    qntest::RemoveProcessFolders();
    return result;
  };
  EXPECT_EXIT(std::_Exit(inChild()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
