// The session against tradepeer: the login walk and its failure rows,
// direct and through the proxy, requests and replies, pushes and the loss
// of the connection.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "zb_enc/ZBEnc.h"
#include "SessionTestScreen.h"
#include "UtlEngine.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "qntest/QtApplication.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "zb_cim/Manager.h"
#include "zb_cim/ZBCim.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_cim::CManager;

// The two globals exist for the calls in their initializers, which run before main and in this
// order: the Qt application comes first, the engine environment second.
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();
// GoogleTest takes ownership of the environment and sets it up before the first test. The strings
// given here come back in the checks of the announced ends: STR_1000 as the box caption "Session"
// and ERR_0006 as the text of a lost connection.
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}) +
    utltest::Section("STR_CODE", {{"STR_1000", "Session"}, {"ERR_0006", "The connection was lost."}}),
    QN_FX_HOME));

// The process id keeps test processes running side by side from writing to one file. Calls within
// one process give the same path, so the suite set-up, the removal and the log test all mean the
// same file.
std::string LogPath() { return (std::filesystem::temp_directory_path() / ("zb_cim_test_" + std::to_string(::getpid()) + ".log")).string(); }

using sessiontest::PumpUntil;
using sessiontest::TestScreen;

class Session : public ::testing::Test {
 protected:
  // One log serves the whole suite. The test that reads it has to open it again for the tests
  // after it.
  static void SetUpTestSuite() { InitLog(LogPath().c_str(), 0); }
  static void TearDownTestSuite() { std::filesystem::remove(LogPath()); }

  void SetUp() override {
    // Each test gets a peer process of its own, so switches given with "set" end with the test.
    // The client's settings live in this process instead and carry over from test to test unless
    // they are set again.
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60),
                                                  qntest::PumpUntilReadable, std::vector<std::string>{"--seed", "7"});
    // Declarators are initialized from left to right, so the first line read is the server's port
    // and the second the proxy's. The order has to match the peer's output.
    const std::string portLine = peer_->NextLine(), proxyLine = peer_->NextLine();
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;
    ASSERT_EQ(proxyLine.rfind("PROXYPORT ", 0), 0u) << proxyLine;
    // The offsets skip the prefixes checked above: "PORT " has 5 characters and "PROXYPORT " has
    // 10, so "PORT 4001" gives 4001.
    port_ = std::atoi(portLine.c_str() + 5);
    proxyPort_ = std::atoi(proxyLine.c_str() + 10);
    SetCfgValue("DataSvr", "IP", "127.0.0.1");
    SetCfgInt("DataSvr", "Port", port_);
    SetCfgValue("Proxy", "UseProxy", "FALSE");
    Set_bRestart(0);
    CManager& m = CManager::Get();
    m.SetLoginScreenForTest(&screen_);
    // Boxes are gathered in the order they come, which lets tests check both the first one and the
    // count. The hook holds this fixture, so TearDown has to take it away.
    m.SetBoxHook([this](const zb_cim::BoxRequest& box) { boxes_.push_back(box); });
    // This lies far above what the login's disk check asks for; the "disk full" row uses 1 << 20
    // to fall below it.
    m.SetFreeSpaceForTest(int64_t{1} << 40);
    screen_.id = "demo0001";
    screen_.password = "fxdemo01";
  }

  void TearDown() override {
    CManager& m = CManager::Get();
    // Disconnect does not remove the socket on the spot. Its close notice has to be pumped first,
    // while the hooks and the peer are still there.
    m.Disconnect();
    EXPECT_TRUE(PumpUntil([&] { return !m.HasSocket(); })) << "the socket goes with its close notice";
    // The client holds a plain pointer to a member of this fixture, which is destroyed right after
    // TearDown.
    m.SetLoginScreenForTest(nullptr);
    m.SetBoxHook(nullptr);
    m.SetCloseMessageFlag(1);
    Set_hSTWnd(nullptr);
    peer_.reset();
  }

  // Sends a command and waits for the peer's "OK" with the same words, so a switch is in force
  // before the next request goes out. A failed ASSERT returns from this helper, not from the test
  // that called it.
  void Peer(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }

  // Logs in and keeps the session as the client does after the login screen.
  void LogIn() {
    // The click returns 1 once the attempt is under way; its outcome arrives later through the
    // message loop.
    ASSERT_EQ(CManager::Get().OnLogInClick(), 1);
    // Waiting for a box as well ends the wait early on a failed login, and the check below then
    // prints that box's key. A caller logging in again must first set ended to -1, clear any boxes
    // and give the client the screen again, or the wait is met by the earlier result.
    ASSERT_TRUE(PumpUntil([&] { return screen_.ended >= 0 || !boxes_.empty(); }));
    ASSERT_EQ(screen_.ended, 1) << (boxes_.empty() ? "" : boxes_[0].key);
    CManager::Get().SetLoginScreenForTest(nullptr);
    // The body is copied by its length and not up to a zero byte, because order records are padded
    // with zeros. The copies stay valid after the callback returns.
    CManager::Get().SetResponseSink([this](const zb_cim::Response& r) {
      replies_.push_back({r.code, std::string(reinterpret_cast<const char*>(r.body), static_cast<size_t>(r.length)),
                          r.key, r.lastPage, r.errNo, r.message, r.header[14]});
    });
  }

  // The sink fills this by position, so the order of the members must match the braces in LogIn.
  struct Reply {
    std::string code, body;
    int key, last, errNo;
    std::string message;
    int session;  // cSession of the reply, which tradepeer copies from the request
  };

  std::unique_ptr<qntest::PeerProcess> peer_;
  int port_ = 0, proxyPort_ = 0;
  TestScreen screen_;
  std::vector<zb_cim::BoxRequest> boxes_;
  std::vector<Reply> replies_;
};

TEST_F(Session, LogsInThroughKeyLoginIssueCodesAndTimeInformation) {
  LogIn();
  // A line reads code, key and body length, in the order the login sends them: the key request
  // without a body, the login with 62 bytes, the issue codes with 1, the time information with
  // none.
  for (const char* line : {"RECV 199 0 0", "RECV 100 0 62", "RECV 301 0 1", "RECV 2711 0 0"})
    EXPECT_TRUE(peer_->Expect(line)) << line;
  char user[16] = {};
  Get_szUserId(user);
  EXPECT_STREQ(user, "demo0001");
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->size(), 6u) << "the issue codes of two pages stored once";
  EXPECT_EQ(CManager::Get().NoticeFlag(), 0);
  EXPECT_TRUE(CManager::Get().HasSocket());
}

// A second login in the same process (a reconnect) gives the same symbol
// master and the same shown pairs as the first: its issue codes take the
// place of the earlier login's instead of being added to them.
TEST_F(Session, ASecondLoginGivesTheSameMasterAndShownPairs) {
  // Copies the list into "division|code" strings, from the shown pairs or from the whole master.
  // Being copies, the first login's names stay as they were when the second login refills the
  // lists, and comparing them checks order as well as content.
  auto codes = [](bool shown) {
    std::vector<_ST_FXCODE>* list = nullptr;
    shown ? Get_VxCodePtrEx(&list) : Get_VxCodePtr(&list);
    std::vector<std::string> names;
    for (const _ST_FXCODE& c : *list) names.push_back(std::string(c.szMarketDivision) + "|" + c.szCode);
    return names;
  };
  LogIn();
  const std::vector<std::string> master = codes(false), shown = codes(true);
  // Without these two checks, a pair of empty lists would pass as equal.
  ASSERT_FALSE(master.empty());
  ASSERT_FALSE(shown.empty());
  CManager& m = CManager::Get();
  m.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  // LogIn took the screen away and left ended at 1; both are put back, or the second LogIn would
  // take the first one's result for its own.
  m.SetLoginScreenForTest(&screen_);
  screen_.ended = -1;
  LogIn();
  EXPECT_EQ(codes(false), master);
  EXPECT_EQ(codes(true), shown);
}

TEST_F(Session, LongEntriesAreCutAndTheNoticeFlagIsRead) {
  // The switch is set before the login because the flag is read during it; a login without the
  // switch gives 0.
  Peer("set notice 1");
  // Ten characters are typed where the account has eight: the login goes through once "XY" is cut
  // off.
  screen_.id = "demo0001XY";
  screen_.password = "fxdemo01";
  LogIn();
  EXPECT_EQ(CManager::Get().NoticeFlag(), 1);
}

// One failing login: the peer switches that cause it, what the user typed, and the box expected. A
// switch set in peer needs its counterpart in undo, since all rows share one peer process.
struct FailureRow {
  const char* name;
  std::vector<std::string> peer, undo;  // switches set before and after
  std::string id, password;
  int64_t freeSpace;
  std::string key;    // the box's text key ("" for the server's text)
  std::string text;   // the box's text when the key is ""
  unsigned icon;
  // Checked in one direction: a row with false must leave no socket behind, while a row with true
  // is not tested for having had one.
  bool connects;      // the attempt reached the server
};

TEST_F(Session, EachFailedStepShowsItsMessageAndReEnablesTheButton) {
  // Icon 16 goes with the client's own texts and 64 with a text from the server. The double-byte
  // id is written as two literals because the "d" of "demo" is a hex digit and would otherwise be
  // read as part of the \xA0 escape.
  const FailureRow rows[] = {
      {"disk full", {}, {}, "demo0001", "fxdemo01", 1 << 20, "ERR_0007", "", 16, false},
      {"double-byte id", {}, {}, "\x82\xA0" "demo", "fxdemo01", int64_t{1} << 40, "ERR_0001", "", 16, false},
      {"key reply error", {"set error 199 150"}, {"set error 199 0"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "", 16, true},
      {"short key", {"set shortkey 1"}, {"set shortkey 0"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "", 16, true},
      {"wrong password", {}, {}, "demo0001", "wrong", int64_t{1} << 40, "ERR_0008", "", 16, true},
      {"refused without text", {"set refuse -"}, {"set refuse off"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0008", "", 16, true},
      {"refused with text", {"set refuse Closed today"}, {"set refuse off"}, "demo0001", "fxdemo01", int64_t{1} << 40, "", "Closed today",
       64, true},
      {"issue code error", {"set error 301 150"}, {"set error 301 0"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "", 16, true},
      {"empty issue pages", {"set emptypages 1"}, {"set emptypages 0"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "", 16, true},
      {"issue codes beyond the buffer", {"set longissue 1"}, {"set longissue 0"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "",
       16, true},
      {"agreement screen not available", {}, {}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "", 16, true},
      {"time information error", {"set error 2711 150"}, {"set error 2711 0"}, "demo0001", "fxdemo01", int64_t{1} << 40, "ERR_0011", "", 16,
       true},
  };
  CManager& m = CManager::Get();
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& c : row.peer) Peer(c);
    // The row is recognized by the start of its name, so a new name must still begin with
    // "agreement".
    const bool agreement = std::string(row.name).rfind("agreement", 0) == 0;
    // Site code 7 brings the agreement step into the login; the other rows run with an empty code
    // and go past it.
    SetCfgValue("PRODUCT", "Site-Code", agreement ? "7" : "");
    // The installation's agreement screen is taken away for its row.
    const std::filesystem::path terms = utltest::LoadedEngine::Folder() / "scr" / "FXVMT02DLicense.zsx";
    const std::filesystem::path aside = terms.string() + ".aside";
    if (agreement) std::filesystem::rename(terms, aside);
    // Boxes and ended are cleared for each row, so that the wait below is met by this attempt and
    // not by the one before.
    boxes_.clear();
    screen_.ended = -1;
    screen_.id = row.id;
    screen_.password = row.password;
    m.SetFreeSpaceForTest(row.freeSpace);
    // The result is not checked here because it differs between rows: some fail on local checks,
    // others after the connection is made.
    m.OnLogInClick();
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
    EXPECT_EQ(boxes_[0].key, row.key);
    if (row.key.empty()) {
      EXPECT_EQ(boxes_[0].text, row.text);
    }
    EXPECT_EQ(boxes_[0].icon, row.icon);
    // Pumped for, since the button may be enabled after the box has been shown.
    EXPECT_TRUE(PumpUntil([&] { return screen_.ok; })) << "the OK button is enabled again";
    EXPECT_EQ(screen_.ended, -1) << "the screen stays open";
    // The disk and the id are checked before connecting, so these rows have no socket even ahead
    // of the wait that follows.
    if (!row.connects) {
      EXPECT_FALSE(m.HasSocket());
    }
    // The failed attempt's connection goes by itself: the next attempt
    // starts on a new one.
    ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
    for (const std::string& c : row.undo) Peer(c);
    if (agreement) std::filesystem::rename(aside, terms);
    // Counted after the socket has gone, so a second box raised by the closing connection would be
    // caught too.
    EXPECT_EQ(boxes_.size(), 1u) << "one message per failure";
  }
  // With the settings back to normal, a last login shows that none of the failures left the client
  // unable to log in.
  SetCfgValue("PRODUCT", "Site-Code", "");
  m.SetFreeSpaceForTest(int64_t{1} << 40);
  screen_.id = "demo0001";
  screen_.password = "fxdemo01";
  screen_.ended = -1;
  boxes_.clear();
  LogIn();
}

TEST_F(Session, TheMarketPicksTheTimeInformation) {
  // The market setting decides the last request of the login: 1 gives 2611, 2 gives 2815, 4 gives
  // 2913 and an empty setting 2711.
  struct Case {
    const char* market;
    const char* request;
  } cases[] = {{"1", "RECV 2611 0 0"}, {"2", "RECV 2815 0 0"}, {"4", "RECV 2913 0 0"}, {"", "RECV 2711 0 0"}};
  CManager& m = CManager::Get();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.market);
    SetCfgValue("PRODUCT", "MARKET", k.market);
    screen_.ended = -1;
    m.SetLoginScreenForTest(&screen_);
    LogIn();
    EXPECT_TRUE(peer_->Expect(k.request));
    m.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
    // Sets the flag to the value TearDown also leaves, so each round starts alike.
    m.SetCloseMessageFlag(1);
  }
  // The setting outlives this test, and the proxy tests further down expect request 2711, which
  // market 3 has to give as well.
  SetCfgValue("PRODUCT", "MARKET", "3");
}

TEST_F(Session, TheSessionKeysTailIsASetting) {
  // Changes the client's part of the key alone; the peer keeps its own, so the login arrives but
  // cannot be read and is refused like a wrong password.
  SetCfgValue("DataSvr", "KeyTail", "Other123");
  EXPECT_EQ(CManager::Get().OnLogInClick(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
  EXPECT_EQ(boxes_[0].key, "ERR_0008") << "the server cannot read a login under another key";
  // Puts back the tail the peer works with. The refused connection must be gone before the new
  // login, which has to succeed with nothing else changed.
  SetCfgValue("DataSvr", "KeyTail", "KKfxTail");
  ASSERT_TRUE(PumpUntil([&] { return !CManager::Get().HasSocket(); }));
  boxes_.clear();
  LogIn();
}

TEST_F(Session, AClosedPortFailsTheConnectionAndTheNextAttemptConnectsAnew) {
  // Finds a port nobody listens on: binding to port 0 lets the system pick a free one, getsockname
  // tells which, and closing the socket leaves it without a listener.
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(probe);
  // The address holds the port in network byte order, while the setting takes it in host order.
  SetCfgInt("DataSvr", "Port", ntohs(a.sin_port));
  CManager& m = CManager::Get();
  // The refused connection is reported within the click: it returns 0 and the box is already there
  // without any pumping.
  EXPECT_EQ(m.OnLogInClick(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0005");
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  bool failedShown = false;
  // The text may stand anywhere among the screen's messages, so all of them are searched.
  for (const std::string& text : screen_.messages) failedShown |= text == "<MESSAGE>Connection is failed.</MESSAGE>";
  EXPECT_TRUE(failedShown);
  EXPECT_TRUE(screen_.ok);
  // Through a proxy that is not there: the proxy's own message.
  SetCfgInt("DataSvr", "Port", port_);
  // The server's port is right again, so the missing proxy is the one thing that can fail. Its key
  // is ERR_0010, against ERR_0005 for a server that cannot be reached directly.
  SetCfgValue("Proxy", "UseProxy", "TRUE");
  SetCfgValue("Proxy", "IP", "127.0.0.1");
  SetCfgInt("Proxy", "Port", ntohs(a.sin_port));
  boxes_.clear();
  EXPECT_EQ(m.OnLogInClick(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0010");
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  SetCfgValue("Proxy", "UseProxy", "FALSE");
  boxes_.clear();
  LogIn();
}

TEST_F(Session, ThroughTheProxyTheTunnelNamesTheServerAsConfigured) {
  // The peer's proxy asks for this user and password, and the settings below must match them to
  // get "auth=ok".
  Peer("set proxy_user puser ppass");
  // The odd spelling checks that the setting is read without regard to case; other tests use
  // "TRUE" and "True".
  SetCfgValue("Proxy", "UseProxy", "tRuE");
  SetCfgValue("Proxy", "IP", "127.0.0.1");
  SetCfgInt("Proxy", "Port", proxyPort_);
  SetCfgValue("Proxy", "UserID", "puser");
  SetCfgValue("Proxy", "PassWD", "ppass");
  LogIn();
  // The tunnel is asked for the server's address and port, not the proxy's own; the request after
  // it shows the login reaching its last step through the tunnel.
  EXPECT_TRUE(peer_->Expect("PROXY CONNECT 127.0.0.1:" + std::to_string(port_) + " auth=ok 200"));
  EXPECT_TRUE(peer_->Expect("RECV 2711 0 0"));
  SetCfgValue("Proxy", "UseProxy", "FALSE");
}

TEST_F(Session, AProxyRefusalShowsItsMessage) {
  // The proxy expects the password "other" while the client is set to send "ppass", which leads to
  // the 407.
  Peer("set proxy_user puser other");
  SetCfgValue("Proxy", "UseProxy", "TRUE");
  SetCfgValue("Proxy", "IP", "127.0.0.1");
  SetCfgInt("Proxy", "Port", proxyPort_);
  SetCfgValue("Proxy", "UserID", "puser");
  SetCfgValue("Proxy", "PassWD", "ppass");
  CManager& m = CManager::Get();
  // The proxy accepts the connection, so the click returns 1 and the refusal comes later through
  // the message loop. A proxy that is not there makes the click return 0 and shows ERR_0010
  // instead.
  EXPECT_EQ(m.OnLogInClick(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
  EXPECT_EQ(boxes_[0].key, "ERR_0005");
  EXPECT_TRUE(peer_->Expect("PROXY CONNECT 127.0.0.1:" + std::to_string(port_) + " auth=bad 407"));
  EXPECT_TRUE(screen_.ok);
  bool shown = false;
  for (const std::string& text : screen_.messages) shown |= text == "<MESSAGE>Proxy connection fail !!!</MESSAGE>";
  EXPECT_TRUE(shown);
  SetCfgValue("Proxy", "UseProxy", "FALSE");
}

TEST_F(Session, TheConnectRequestNamesTheServerAsConfiguredWithBasicCredentials) {
  // The first two rows expect the same header whether the password is stored clear or protected,
  // so it must be opened before it is encoded. The third has neither user nor password, and the
  // header is sent all the same.
  struct Case {
    const char* host;
    const char* user;
    std::string password;  // as stored: clear, or protected under the user's key
    const char* encoded;
  } cases[] = {{"localhost", "puser", "ppass", "cHVdXSX8xEBqt0H="},
               {"localhost", "puser", zb_enc::ProtectSecret("ppass"), "cHVdXSX8xEBqt0H="},
               {"127.0.0.1", "", "", "Og=="}};
  CManager& m = CManager::Get();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.host);
    // A proxy played here: the request's bytes as they come.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is left at 0 for the system to choose, then read back and given to the client as
    // its proxy.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    SetCfgValue("DataSvr", "IP", k.host);
    SetCfgValue("Proxy", "UseProxy", "True");
    SetCfgValue("Proxy", "IP", "127.0.0.1");
    SetCfgInt("Proxy", "Port", ntohs(a.sin_port));
    SetCfgValue("Proxy", "UserID", k.user);
    SetCfgValue("Proxy", "PassWD", k.password.c_str());
    boxes_.clear();
    EXPECT_EQ(m.OnLogInClick(), 1);
    // The system completes the connection from the listen queue, which is why the click above
    // could return before this accept on the same thread.
    const int proxy = ::accept(listener, nullptr, nullptr);
    std::string request;
    // The request may arrive in several pieces, so bytes are added up to the blank line that ends
    // it. The poll limit of 15 seconds turns a missing request into a failure instead of a hang.
    while (request.find("\r\n\r\n") == std::string::npos) {
      char chunk[512];
      pollfd p{proxy, POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 15000), 1);
      const ssize_t n = ::recv(proxy, chunk, sizeof chunk, 0);
      ASSERT_GT(n, 0);
      request.append(chunk, static_cast<size_t>(n));
    }
    // The whole request is compared, so an extra header would fail. With "localhost" the name
    // itself must appear, not the address it resolves to.
    EXPECT_EQ(request, std::string("CONNECT ") + k.host + ":" + std::to_string(port_) +
                           " HTTP/1.0\r\nProxy-Authorization: Basic " + k.encoded + "\r\n\r\n");
    const std::string refusal = "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n";
    ::send(proxy, refusal.data(), refusal.size(), 0);
    // Waits for the socket as well as the box, so the next row starts on a new connection.
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty() && !m.HasSocket(); }));
    EXPECT_EQ(boxes_[0].key, "ERR_0005");
    ::close(proxy);
    ::close(listener);
  }
  SetCfgValue("DataSvr", "IP", "127.0.0.1");
  SetCfgValue("Proxy", "UseProxy", "FALSE");
}

TEST_F(Session, ASilentProxyIsGivenUpWhenTheTunnelTimerFires) {
  // The proxy takes the connection but never answers the tunnel request, so the client is left
  // waiting.
  Peer("set proxy_silent 1");
  SetCfgValue("Proxy", "UseProxy", "TRUE");
  SetCfgValue("Proxy", "IP", "127.0.0.1");
  SetCfgInt("Proxy", "Port", proxyPort_);
  CManager& m = CManager::Get();
  EXPECT_EQ(m.OnLogInClick(), 1);
  EXPECT_FALSE(screen_.ok) << "waiting for the tunnel";
  // The wait's timer, driven here instead of waited for.
  PostMessage(m.Window(), WM_TIMER, CManager::kTunnelTimer, 0);
  // The posted timer message takes the way a real one would: the attempt is given up, the box
  // shown and the button enabled again.
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
  EXPECT_EQ(boxes_[0].key, "ERR_0005");
  EXPECT_TRUE(screen_.ok);
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  // Checked after the socket has gone: giving up closes the connection, and that close must not
  // bring a second box.
  EXPECT_EQ(boxes_.size(), 1u);
  SetCfgValue("Proxy", "UseProxy", "FALSE");
}

TEST_F(Session, RequestsAreFramedAndRepliesDelivered) {
  LogIn();
  CManager& m = CManager::Get();
  // Codes 501 and -999 are answered locally. They return 1, but the peer does not see them and the
  // sink gets nothing for them, as the single reply below shows.
  EXPECT_EQ(m.RequestData("501", 1, nullptr, 0), 1);
  EXPECT_EQ(m.RequestData("-999", 1, nullptr, 0), 1);
  EXPECT_EQ(m.RequestData("7100", 5, reinterpret_cast<const unsigned char*>("abc"), 3), 1);
  EXPECT_TRUE(peer_->Expect("RECV 7100 5 3")) << "the local codes were never sent";
  ASSERT_TRUE(PumpUntil([&] { return replies_.size() == 1; }));
  EXPECT_EQ(replies_[0].code, "7100");
  EXPECT_EQ(replies_[0].body, "abc");
  EXPECT_EQ(replies_[0].key, 5);
  EXPECT_EQ(replies_[0].last, 1);
  // Position 0 means the message starts with the tag; its text is left open.
  EXPECT_EQ(replies_[0].message.find("<MESSAGE>"), 0u);

  // An order-class record: stamped with the login, enciphered both ways.
  std::vector<unsigned char> record(200, 0);
  // A mark in a part of the record that stamping must leave alone; it is looked for again in the
  // reply.
  std::memcpy(record.data() + 150, "tail", 4);
  EXPECT_EQ(m.RequestData("8100", 9, record.data(), 200), 1);
  EXPECT_TRUE(peer_->Expect("RECV 8100 9 200"));
  ASSERT_TRUE(PumpUntil([&] { return replies_.size() == 2; }));
  // This refers into replies_, so it must not be used after the clear in the loop further down.
  const std::string& body = replies_[1].body;
  ASSERT_EQ(body.size(), 200u);
  // The client's stamp comes back in the echoed record: the login at offset 0 and the session id
  // at offset 53, each ended by a zero byte.
  EXPECT_STREQ(body.c_str(), "demo0001");
  char session[128] = {};
  Get_szSessionID(session);
  // An empty id would match the zeros the record was filled with, and the comparison below would
  // prove nothing.
  EXPECT_NE(session[0], 0);
  EXPECT_EQ(std::string(body.c_str() + 53), session);
  EXPECT_EQ(body.substr(150, 4), "tail");

  // Three kinds of error reply: 150 without a text gets a message containing its number, 2500
  // carries the server's text inside the tags, and 6 is not handed to the sink at all.
  struct ErrorCase {
    const char* command;
    int errNo;
    std::string message;
    bool delivered;
  } cases[] = {
      {"set error 7100 150", 150, "", true},
      {"set error 7100 2500 Server says", 2500, "<MESSAGE>Server says</MESSAGE>", true},
      {"set error 7100 6", 6, "", false},
  };
  for (const ErrorCase& k : cases) {
    SCOPED_TRACE(k.command);
    Peer(k.command);
    replies_.clear();
    m.RequestData("7100", 3, reinterpret_cast<const unsigned char*>("abc"), 3);
    // The error switch may be turned off only after the reply has gone out, or the first request
    // could be answered normally.
    ASSERT_TRUE(peer_->Expect("SEND 7100 " + std::to_string(k.errNo) + " 1/1"));
    Peer("set error 7100 0");
    // The second request serves as a marker. Once its reply with key 4 is in, the first one's fate
    // is settled: two replies if it was delivered, one if it was swallowed, with no need to wait
    // for something that never comes.
    m.RequestData("7100", 4, reinterpret_cast<const unsigned char*>("xyz"), 3);
    ASSERT_TRUE(PumpUntil([&] { return !replies_.empty() && replies_.back().key == 4; }));
    ASSERT_EQ(replies_.size(), k.delivered ? 2u : 1u);
    if (!k.delivered) continue;
    EXPECT_EQ(replies_[0].errNo, k.errNo);
    EXPECT_EQ(replies_[0].body, "") << "error replies carry no body";
    if (k.message.empty()) {
      EXPECT_NE(replies_[0].message.find("(150)"), std::string::npos);
    } else {
      EXPECT_EQ(replies_[0].message, k.message);
    }
  }
}

// A refusal of the automatic trading screen's login reaches the screen
// without a length, its text still where the screen reads it (from offset
// 10), in Shift-JIS: the wrong password and the server's own text.
TEST_F(Session, ATradingLoginRefusalKeepsItsTextInTheBody) {
  LogIn();
  // The two refusals have different causes: in the first row the typed password is wrong, in the
  // second it is right and the switch makes the peer refuse with its own text.
  struct Case {
    const char* command;
    const char* password;
    std::string text;
  } cases[] = {
      {"set at_login ok", "wrong", "ログインできません"},
      {"set at_login refuse 本日の取引は終了しました", "fxdemo01", "本日の取引は終了しました"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    Peer(k.command);
    Set_InputPass(k.password);
    const sessiontest::TradingLogin refused = sessiontest::LogInTradingSession();
    EXPECT_EQ(refused.errNo, 2001);
    EXPECT_EQ(refused.length, 0) << "a refusal goes on without a length";
    // The expected text is written in UTF-8 here and turned into Shift-JIS, the form in which the
    // screen gets it.
    EXPECT_EQ(refused.text, "<MESSAGE>" + platform::Utf8ToSjis(k.text) + "</MESSAGE>");
    EXPECT_TRUE(peer_->Expect("ATLOGIN demo0001 refused"));
  }
  Peer("set at_login ok");
}

TEST_F(Session, OrderRecordsKeepTheirTextsAndAnOlderSessionId) {
  LogIn();
  CManager& m = CManager::Get();
  // A record without a session id goes out with session 2 in its header. One that already names an
  // id goes out with 7, and that id must come back instead of being stamped over.
  struct Case {
    std::string sessionId;
    int session;
  } cases[] = {{"", 2}, {"OLDSESSION1", 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sessionId);
    replies_.clear();
    std::vector<unsigned char> record(200, 0);
    // With an empty id nothing is copied, and the field stays zero for the client to fill.
    std::memcpy(record.data() + 53, k.sessionId.data(), k.sessionId.size());
    std::memcpy(record.data() + 160, "\x82\xA0\x82\xA2", 4);  // two kana, Shift-JIS
    ASSERT_EQ(m.RequestData("8100", 1, record.data(), 200), 1);
    ASSERT_TRUE(PumpUntil([&] { return !replies_.empty(); }));
    EXPECT_EQ(replies_[0].session, k.session);
    // The two kana take four bytes in Shift-JIS and six in UTF-8, so the conversion on the way
    // must not change the length of the delivered record or shift its fields.
    ASSERT_EQ(replies_[0].body.size(), 200u) << "the length as sent";
    EXPECT_EQ(replies_[0].body.substr(160, 4), "\x82\xA0\x82\xA2") << "UTF-8 on the wire, Shift-JIS delivered";
    if (!k.sessionId.empty()) {
      EXPECT_EQ(std::string(replies_[0].body.c_str() + 53), k.sessionId);
    }
  }
  // A paged reply: one delivery per page, the last one marked.
  Peer("set pages 3");
  replies_.clear();
  m.RequestData("7100", 8, reinterpret_cast<const unsigned char*>("p"), 1);
  ASSERT_TRUE(PumpUntil([&] { return replies_.size() == 3; }));
  // A sum of 0 means that neither of the first two pages is marked as the last.
  EXPECT_EQ(replies_[0].last + replies_[1].last, 0);
  EXPECT_EQ(replies_[2].last, 1);
  // The time-information broadcast is the session's own.
  Peer("set pages 1");
  Peer("push timereset 7 900 2530");
  m.RequestData("7100", 9, reinterpret_cast<const unsigned char*>("q"), 1);
  // The broadcast was pushed before this request. Had it been handed to the sink, it would be the
  // fourth reply in place of the 7100.
  ASSERT_TRUE(PumpUntil([&] { return replies_.size() == 4; }));
  EXPECT_EQ(replies_[3].code, "7100");
}

TEST_F(Session, ALossDuringTheLoginResetsTheScreenAndTheClientGoesOn) {
  Peer("set drop_after 2");
  CManager& m = CManager::Get();
  m.SetResponseSink([](const zb_cim::Response&) {});
  EXPECT_EQ(m.OnLogInClick(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0006");
  EXPECT_TRUE(screen_.ok);
  EXPECT_EQ(screen_.ended, -1);
  // The last message is an empty one, so the login's progress text does not stay on the screen.
  EXPECT_EQ(screen_.messages.back(), "<MESSAGE></MESSAGE>");
  m.SetResponseSink(nullptr);
  Peer("set drop_after 0");
  boxes_.clear();
  LogIn();
  // Silent after Disconnect_DataSvr.
  EXPECT_EQ(Disconnect_DataSvr(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  // The boxes were cleared before the login, so an empty list covers both the login and this
  // deliberate close.
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Disconnect_DataSvr(), 1) << "also without a socket";
}

// An order reply that cannot be deciphered is not taken as it stands: its
// request is answered as unconfirmed, once, and the session goes on.
TEST_F(Session, KeepAliveIsEchoedAndAnUndecipherableReplyFailsItsRequest) {
  LogIn();
  // The echo may be told before the command's "OK": only the echo is awaited.
  ASSERT_TRUE(peer_->Command("push keepalive"));
  EXPECT_TRUE(peer_->Expect("RECV 900 0 0"));
  Peer("set garble body");
  CManager& m = CManager::Get();
  std::vector<unsigned char> record(200, 0);
  // Key 1 is the order request whose reply gets garbled; key 2 follows it to show that later
  // replies still come through.
  m.RequestData("8100", 1, record.data(), 200);
  m.RequestData("7100", 2, reinterpret_cast<const unsigned char*>("ok"), 2);
  // The wait accepts more than two replies so that a surplus one is reported by the exact check
  // below.
  ASSERT_TRUE(PumpUntil([&] { return replies_.size() >= 2; }));
  ASSERT_EQ(replies_.size(), 2u);
  EXPECT_EQ(replies_[0].key, 1);
  EXPECT_EQ(replies_[0].errNo, zb_cim::kUnconfirmedReplyError);
  EXPECT_EQ(replies_[1].key, 2);
  EXPECT_EQ(replies_[1].errNo, 0);
  EXPECT_TRUE(m.HasSocket());
}

// The window of the strategy-charting application, which hears of the end.
struct ChartWindow {
  // Declared before the window, and so built first: the list exists before the window's callback
  // can add to it.
  std::vector<std::pair<UINT, WPARAM>> heard;
  // The callback holds this object's address, so a ChartWindow must stay where it was made.
  HWND hwnd = CreateMessageWindow("STWnd", "", [this](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
    if (msg == CManager::kShutdownMessage) heard.emplace_back(msg, w);
    return 0;
  });
  ~ChartWindow() { DestroyWindow(hwnd); }
};

// The open automatic-trading screen, told (9999, 9999) before the client closes.
struct TradingWindow {
  // A count and not a flag, so that a second notice would be noticed.
  int told = 0;
  HWND hwnd = CreateMessageWindow("ATWnd", "", [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == CManager::kUserMessage && w == 9999 && l == 9999) ++told;
    return 0;
  });
  // The window already exists when this body runs, since member initializers come first.
  // Registering it makes the client see an open, operating trading screen.
  TradingWindow() {
    Set_OpenATWnd(hwnd);
    Set_ATOperation(1);
  }
  ~TradingWindow() {
    // Taken out of the client's settings before the window is destroyed, so that no handle to a
    // dead window stays there.
    Set_OpenATWnd(nullptr);
    Set_ATOperation(0);
    DestroyWindow(hwnd);
  }
};

TEST_F(Session, TheServersEndsAndALostConnectionAreAnnounced) {
  struct Case {
    const char* command;
    std::string key, text;
    // The value the chart window is told with the shutdown message: 1 when the server logs the
    // user out, 0 for the end of service and for a lost connection.
    WPARAM shutdown;
  } cases[] = {
      {"push logout", "ERR_0012", "", 1},
      {"push eos Service ends now", "", "Service ends now", 0},
      {"drop", "ERR_0006", "The connection was lost.", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    // Both windows live for one round, so notices from an earlier case cannot be counted in the
    // next.
    ChartWindow chart;
    TradingWindow trading;
    Set_hSTWnd(chart.hwnd);
    boxes_.clear();
    screen_.ended = -1;
    CManager::Get().SetLoginScreenForTest(&screen_);
    LogIn();
    // The peer's "OK" is not waited for; the box and the vanished socket show that the command
    // took effect.
    ASSERT_TRUE(peer_->Command(k.command));
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty() && !CManager::Get().HasSocket(); }));
    EXPECT_EQ(boxes_[0].key, k.key);
    if (!k.text.empty()) {
      EXPECT_EQ(boxes_[0].text, k.text);
    }
    // The caption and the text of the lost connection come from the strings loaded at the top of
    // the file.
    EXPECT_EQ(boxes_[0].caption, "Session");
    ASSERT_TRUE(PumpUntil([&] { return !chart.heard.empty(); }));
    EXPECT_EQ(chart.heard[0].second, k.shutdown);
    EXPECT_TRUE(PumpUntil([&] { return trading.told == 1; }));
    // The end of the connection follows the server's own notice, yet the user sees one box.
    EXPECT_EQ(boxes_.size(), 1u);
    // Must come before the chart window goes at the end of the round.
    Set_hSTWnd(nullptr);
    CManager::Get().SetCloseMessageFlag(1);
  }
}

TEST_F(Session, AGarbledLengthPrefixEndsTheConnection) {
  LogIn();
  Peer("set garble prefix");
  CManager::Get().RequestData("7100", 2, reinterpret_cast<const unsigned char*>("ok"), 2);
  // Without a readable length the start of the next packet cannot be found, so the connection is
  // given up. No reply is delivered, and the user sees the same key as for a loss.
  ASSERT_TRUE(PumpUntil([&] { return !CManager::Get().HasSocket(); }));
  EXPECT_TRUE(replies_.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0006");
}

TEST_F(Session, APacketBeyondTheBuffersIsRefusedAsOverLong) {
  LogIn();
  Peer("set garble long");
  CManager::Get().RequestData("7100", 2, reinterpret_cast<const unsigned char*>("ok"), 2);
  ASSERT_TRUE(PumpUntil([&] { return !CManager::Get().HasSocket(); }));
  ASSERT_EQ(boxes_.size(), 1u) << "refused once, the close not announced again";
  // Not ERR_0006: an over-long packet has its own key, apart from that of a lost connection.
  EXPECT_EQ(boxes_[0].key, "ERR_0011");
  // A request beyond the packet buffer is refused before it is sent.
  boxes_.clear();
  std::vector<unsigned char> huge(60000, 'h');
  CManager::Get().SetResponseSink([](const zb_cim::Response&) {});
  // The refusal comes from the call itself: it returns 0 and the box is there without any pumping.
  EXPECT_EQ(CManager::Get().RequestData("7100", 3, huge.data(), static_cast<int>(huge.size())), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0011");
}

TEST_F(Session, ARestartLogsInWithTheHandedOverLogin) {
  CManager& m = CManager::Get();
  // Too little space for a normal login, which shows that a restart skips the disk check.
  m.SetFreeSpaceForTest(1);
  Set_bRestart(1);
  Set_InputID("demo0001");
  Set_InputPass("fxdemo01");
  // Emptied so that the id found on the screen afterwards can have come only from the handed-over
  // login.
  screen_.id.clear();
  screen_.password.clear();
  EXPECT_TRUE(m.RunLoginScreen()) << "no click, and the disk check passes on a restart";
  EXPECT_EQ(screen_.id, "demo0001");
  Set_bRestart(0);
}

TEST(Exports, AreFoundByTheirPlainNames) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the names are
  // looked up in the very copy these tests use.
  void* library = dlopen(QN_BIN_DIR "/libzb_cim.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  // dlsym needs the exact symbol, so a name that lost its C linkage would not be found.
  for (const char* name : {"Connect_DataSvr", "Disconnect_DataSvr", "Request_DataSvr", "GetUserDir", "ConvertByte2Str",
                           "ConvertData", "ConvertStr2Byte", "TraceLog", "OnStartFrame", "ShowSockCloseMSG"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  dlclose(library);
  // The call returns the flag it has just set. It is turned back to 1 below, because the flag is
  // shared by the whole process.
  EXPECT_EQ(ShowSockCloseMSG(0), 0);
  EXPECT_EQ(CManager::Get().CloseMessageFlag(), 0);
  EXPECT_EQ(ShowSockCloseMSG(1), 1);
  // Without a data manager a request for the server fails, while 501 needs none and still returns
  // 1.
  EXPECT_EQ(Request_DataSvr(1, nullptr, "7100", nullptr, 0), 0) << "no data manager";
  EXPECT_EQ(Request_DataSvr(1, nullptr, "501", nullptr, 0), 1) << "answered locally";
}

// A login through the proxy with its credentials leaves the steps in the
// log and none of the secrets: the password, the proxy password or the
// proxy's Basic credentials.
TEST_F(Session, TheLogHoldsNoSecret) {
  Peer("set proxy_user puser ppass");
  SetCfgValue("Proxy", "UseProxy", "TRUE");
  SetCfgValue("Proxy", "IP", "127.0.0.1");
  SetCfgInt("Proxy", "Port", proxyPort_);
  SetCfgValue("Proxy", "UserID", "puser");
  SetCfgValue("Proxy", "PassWD", "ppass");
  LogIn();
  EXPECT_TRUE(peer_->Expect("RECV 2711 0 0"));
  SetCfgValue("Proxy", "UseProxy", "FALSE");
  // The log has to be opened again after this read, which the next line does and checks.
  const std::string log = sessiontest::WrittenLog(LogPath());
  EXPECT_EQ(InitLog(LogPath().c_str(), 0), 1) << "the log goes on for the tests after this one";
  // Shows that the log does hold the login's steps; an empty log would pass the search for secrets
  // below without proving anything.
  EXPECT_NE(log.find("send login tr(100)"), std::string::npos);
  for (const char* secret : {"fxdemo01", "ppass", "cHVdXSX8xEBqt0H="}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

}  // namespace
