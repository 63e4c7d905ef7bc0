// The login session's outcomes against marketpeer: refused logins and
// their retries, the server information replaced, failing HTTP servers,
// the reconnection countdown, notices and lost connections.
#include "FeedFixture.h"

using namespace feedtest;

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(FeedTest, NewerServerInformationReplacesTheFileBeforeTheVersionCheck) {
  const std::string path = home + "/data/ServerInfo.ini";
  const std::string before = ReadFile(path);
  ASSERT_TRUE(peer->Set("ini-version", "2.0"));  // the feed holds 1.0: "RST,NG" with the file
  LogIn();
  EXPECT_EQ(ReadFile(path + ".bak"), before) << "the old file is kept";
  const std::string now = ReadFile(path);
  EXPECT_NE(now.find("[RSDETAIL]\r\nREALPORT="), std::string::npos) << "written with CR LF";
  EXPECT_EQ(now.find("\n["), now.find("\r\n[") + 1) << "no bare line feed";
}

TEST_F(FeedTest, AnUnexpectedServerInformationAnswerEndsTheLoginWithTheIdPasswordError) {
  ASSERT_TRUE(peer->Set("data", home + "/peerdata"));
  fs::create_directories(home + "/peerdata");
  std::ofstream(home + "/peerdata/CSI.txt") << "CNR,E1,20261227,000000";
  SaveDemoLogin();
  StartAgent();
  Connect();
  ASSERT_TRUE(Submit());
  ASSERT_TRUE(Run([&] { return Contains(StatusTexts(), "<MCMI_LOGONSTAT_0>"); })) << ConnLog();
  EXPECT_EQ(boxes, (std::vector<std::string>{"|<MCME_IDPW_ERROR>"}));
  EXPECT_FALSE(HasNotice(QN2::QNM_CONNECTED));
  // Idle again: Reconnect starts a new session.
  master->Reconnect(false);
  ASSERT_NE(WaitPeer("POST /version.php?gkey=CSI"), "");
  ASSERT_NE(WaitPeer("POST /version.php?gkey=CSI"), "") << "a second session from the idle state";
}

TEST_F(FeedTest, AVersionServerThatFailsIsPassedOver) {
  ASSERT_TRUE(peer->Set("data", home + "/peerdata"));
  fs::create_directories(home + "/peerdata");
  std::ofstream(home + "/peerdata/CSI.txt") << "";  // an empty answer: the query failed
  LogIn();
  EXPECT_TRUE(LogHas("<MCMI_LOGONSTAT_CONN>"));
  EXPECT_FALSE(Contains(StatusTexts(), "<MCMI_LOGONSTAT_CHKVER>")) << "no version check";
}

// A refused login: the box it shows and whether the countdown runs, which
// it does when the user did not choose to retry and the setting asks for it.
class RefusalTest : public FeedTest {
 protected:
  void Refuse(const char* code, int answer) {
    SaveDemoLogin();
    platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", "30");
    ASSERT_TRUE(peer->Set("refuse-login", code));
    StartAgent();
    boxAnswer = answer;
    Connect();
    ASSERT_TRUE(Submit());
    ASSERT_TRUE(Run([&] { return !boxes.empty(); })) << ConnLog();
    EXPECT_FALSE(HasNotice(QN2::QNM_CONNECTED));
  }
};

TEST_F(RefusalTest, E9ShowsItsMessageAndEndsTheSession) {
  Refuse("E9", IDOK);
  EXPECT_EQ(boxes[0], "Pelmorin|<MCME_SVRMSG_E9>");
  EXPECT_TRUE(Contains(StatusTexts(), "<MCMI_LOGONSTAT_0>"));
  EXPECT_EQ(timers.Find(2, 1000), nullptr);
}

TEST_F(RefusalTest, E3AnsweredNoWaitsForTheUserAndCountsDown) {
  Refuse("E3", IDNO);
  EXPECT_EQ(boxes[0], "<MCMT_HVFEED_ERROR>|E3: ");
  EXPECT_NE(timers.Find(2, 1000), nullptr);
}

TEST_F(FeedTest, E3AnsweredYesLogsInAgainAtOnce) {
  SaveDemoLogin();
  ASSERT_TRUE(peer->Set("refuse-login", "E3"));
  StartAgent();
  boxAnswer = IDYES;
  Connect();
  ASSERT_TRUE(Submit());
  ASSERT_TRUE(Run([&] { return !boxes.empty(); })) << ConnLog();
  // The question is asked inside the refusal; the next login is already
  // on its way, and this time the server lets it in.
  ASSERT_TRUE(peer->Set("refuse-login", "-"));
  ASSERT_TRUE(WaitNotice(QN2::QNM_CONNECTED)) << ConnLog();
  EXPECT_EQ(timers.Find(2, 1000), nullptr);
}

TEST_F(FeedTest, OtherRefusalsAreRetriedRetryCountTimesThenCountedDown) {
  SaveDemoLogin();
  platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", "2");
  ASSERT_TRUE(peer->Set("refuse-login", "E1"));
  StartAgent();
  Connect();
  std::srand(11);
  const int jitter = std::rand() % 5;
  std::srand(11);
  ASSERT_TRUE(Submit());
  // RETRYCOUNT=3, RETRYDELAY=5 in the peer's server information.
  for (int retry = 1; retry <= 3; ++retry) {
    ASSERT_TRUE(Run([&] { return timers.Find(1, 5000) != nullptr; })) << retry << ConnLog();
    ASSERT_TRUE(timers.Fire(1, 5000));
    ASSERT_TRUE(Run([&] { return Contains(StatusTexts(), "<MCMI_LOGONSTAT_CONN>(" + std::to_string(retry) + ")"); }));
  }
  ASSERT_TRUE(Run([&] { return timers.Find(2, 1000) != nullptr; })) << ConnLog();
  EXPECT_EQ(timers.Find(1, 5000), nullptr);
  // The countdown shows each second left; its last tick logs in anew.
  const int seconds = 2 + jitter;
  for (int left = seconds - 1; left >= 0; --left) {
    ASSERT_TRUE(timers.Fire(2, 1000)) << left;
    EXPECT_EQ(StatusTexts().back(), "<RECONNECT " + std::to_string(left) + ">");
  }
  EXPECT_EQ(timers.Find(2, 1000), nullptr) << "the countdown ended";
  EXPECT_TRUE(LogHas("<MCMI_LOGONSTAT_CHKSVRI>"));
}

TEST_F(FeedTest, DoubleLoginNoticeThenDropAnnouncesItAndDoesNotReconnect) {
  platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", "30");
  LogIn();
  peer->Command("notice E203 logged in elsewhere");
  ASSERT_TRUE(WaitLog("E203 logged in elsewhere"));
  peer->Command("drop");
  ASSERT_TRUE(WaitNotice(QN2::QNM_DISCONNECTED)) << ConnLog();
  ASSERT_TRUE(Run([&] { return Contains(boxes, "|<MCMI_DOUBLELOGIN>"); })) << ConnLog() << [&] {
    std::string all;
    for (auto& b : boxes) all += b + "\n";
    return all;
  }();
  EXPECT_EQ(timers.Find(2, 1000), nullptr) << "no automatic reconnection after E203";
}

TEST_F(FeedTest, ALostConnectionStartsTheCountdown) {
  platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", "30");
  LogIn();
  peer->Command("drop");
  ASSERT_TRUE(WaitNotice(QN2::QNM_DISCONNECTED)) << ConnLog();
  ASSERT_TRUE(Run([&] { return Contains(boxes, "|<MCMI_DISCONNECTED>"); }));
  EXPECT_NE(timers.Find(2, 1000), nullptr);
  EXPECT_FALSE(master->IsConnected());
}

// A disconnection the program asks for (going offline, the program's end)
// is no lost connection: the service's close shows no box that would wait
// for a user and starts no reconnection; a connection made again and then
// lost announces its loss as before.
TEST_F(FeedTest, ADisconnectionAskedForShowsNothingAndDoesNotReconnect) {
  platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", "30");
  LogIn();
  master->Disconnect();
  ASSERT_NE(WaitPeer("RT< DSC"), "");
  ASSERT_TRUE(WaitNotice(QN2::QNM_DISCONNECTED)) << ConnLog();
  ASSERT_TRUE(Run([&] { return !master->IsConnected(); }));
  EXPECT_FALSE(Contains(boxes, "|<MCMI_DISCONNECTED>"));
  EXPECT_EQ(timers.Find(2, 1000), nullptr) << "no reconnection countdown";

  notices.clear();
  master->Reconnect(false);
  ASSERT_TRUE(WaitNotice(QN2::QNM_CONNECTED)) << ConnLog();
  peer->Command("drop");
  ASSERT_TRUE(WaitNotice(QN2::QNM_DISCONNECTED)) << ConnLog();
  ASSERT_TRUE(Run([&] { return Contains(boxes, "|<MCMI_DISCONNECTED>"); })) << "a loss after the reconnection";
  EXPECT_NE(timers.Find(2, 1000), nullptr);
}

// While the program asks whether it may end, a lost connection shows no
// box and starts no reconnection: the program may be gone before anyone
// could answer. An exit called off tells the loss then, as it would have.
TEST_F(FeedTest, ALossWhileTheProgramAsksToEndIsToldOnlyWhenTheEndIsCalledOff) {
  platform::WriteApplicationProfileString("hvfeed", "autoReconnInterval", "30");
  LogIn();
  master->QueryData("ExitPending", "1");
  peer->Command("drop");
  ASSERT_TRUE(WaitNotice(QN2::QNM_DISCONNECTED)) << ConnLog();
  ASSERT_TRUE(Run([&] { return !master->IsConnected(); }));
  EXPECT_FALSE(Contains(boxes, "|<MCMI_DISCONNECTED>"));
  EXPECT_EQ(timers.Find(2, 1000), nullptr) << "no reconnection countdown";

  master->QueryData("ExitPending", "0");
  EXPECT_TRUE(Contains(boxes, "|<MCMI_DISCONNECTED>"));
  EXPECT_NE(timers.Find(2, 1000), nullptr);
  boxes.clear();
  master->QueryData("ExitPending", "0");
  EXPECT_TRUE(boxes.empty()) << "told once";
}

TEST_F(FeedTest, MasterReloadNoticeRefreshesTheTablesInTheStatusWindow) {
  LogIn();
  ASSERT_TRUE(Run([&] {
    for (const std::string& l : peer->pending())
      if (l.find("gkey=COI,") != std::string::npos) return true;
    return false;
  }));
  peer->pending().clear();
  peer->Command("notice M003");
  ASSERT_TRUE(Run([&] {
    std::vector<std::string> t = StatusTexts();
    return std::count(t.begin(), t.end(), "<MCMI_LOGONSTAT_IDXMASTER>") == 2;
  })) << ConnLog();
  EXPECT_FALSE(master->GetStatusDlgPointer()) << "the status window is gone";
  EXPECT_TRUE(master->IsConnected());
  // The reload asked every table again and not the notice information.
  for (const char* cmd : {"GEL,", "GRL,", "GDS,"}) {
    bool asked = false;
    for (const std::string& l : peer->pending()) asked = asked || l.find(std::string("gkey=") + cmd) != std::string::npos;
    EXPECT_TRUE(asked) << cmd;
  }
  for (const std::string& l : peer->pending()) EXPECT_EQ(l.find("gkey=COI,"), std::string::npos) << l;
}

}  // namespace

namespace {

TEST_F(FeedTest, AFailingHistoryServerDuringTheMasterRefreshLogsInAgainThenGivesUp) {
  ASSERT_TRUE(peer->Set("data", home + "/peerdata"));
  fs::create_directories(home + "/peerdata");
  std::ofstream(home + "/peerdata/GEL.txt") << "";  // the first master table fails
  SaveDemoLogin();
  StartAgent();
  Connect();
  ASSERT_TRUE(Submit());
  // RETRYCOUNT=3: two more logins on the (only) history server, then the end.
  ASSERT_TRUE(Run([&] { return Contains(StatusTexts(), "<MCMI_DISCONNECTED>"); })) << ConnLog();
  const std::vector<std::string> texts = StatusTexts();
  EXPECT_TRUE(Contains(texts, "<MCMI_LOGONSTAT_CONN>(1)"));
  EXPECT_TRUE(Contains(texts, "<MCMI_LOGONSTAT_CONN>(2)"));
  EXPECT_FALSE(Contains(texts, "<MCMI_LOGONSTAT_CONN>(3)"));
  EXPECT_FALSE(HasNotice(QN2::QNM_CONNECTED));
  EXPECT_TRUE(Contains(boxes, "|<MCMI_DISCONNECTED>"));
}

}  // namespace

namespace {

TEST_F(FeedTest, MaintenanceNoticeM001LogsInAgainAfterTheRetryDelay) {
  LogIn();
  peer->Command("notice M001Server Maintenance Soon");
  ASSERT_TRUE(Run([&] { return timers.Find(1, 5000) != nullptr; })) << ConnLog();  // RETRYDELAY=5
  EXPECT_TRUE(LogHas("M001Server Maintenance Soon"));
  ASSERT_TRUE(timers.Fire(1, 5000));
  EXPECT_TRUE(Contains(StatusTexts(), "<MCMI_LOGONSTAT_CONN>(1)")) << "the login of retry 1";
  EXPECT_EQ(timers.Find(1, 5000), nullptr) << "one shot";
}

TEST_F(FeedTest, MaintenanceNoticeM001WithoutRetriesEndsTheSession) {
  // The server information allows no retries.
  const std::string info = home + "/data/ServerInfo.ini";
  std::string text = ReadFile(info);
  const size_t at = text.find("RETRYCOUNT=3");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "RETRYCOUNT=0");
  std::ofstream(info, std::ios::binary | std::ios::trunc) << text;
  LogIn();
  peer->Command("notice M001Server Maintenance Soon");
  ASSERT_TRUE(Run([&] { return Contains(StatusTexts(), "Retry to connect server #1"); })) << ConnLog();
  EXPECT_EQ(timers.Find(1, 5000), nullptr) << "no retry timer";
  EXPECT_FALSE(Contains(StatusTexts(), "<MCMI_LOGONSTAT_CONN>(1)"));
  EXPECT_TRUE(Run([&] { return PeerSaw("RT CLOSED"); })) << "the old connection is dropped with its protocol object";
}

}  // namespace
