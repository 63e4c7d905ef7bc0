// Single sign-on (sites 4, 6, 8) and the hash logon (site 7) against
// tradepeer's sign-on web service over HTTPS and its TR 105/106.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SessionTestScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_cim/Manager.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using sessiontest::PumpUntil;
using zb_cim::CManager;

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))).string();
}

class SignOn : public sessiontest::PeerSession {
 protected:
  void SetUp() override {
    InitLog(LogPath().c_str(), 0);
    StartPeer({"--seed", "7", "--tls-ca-out", CaPath()});
    const std::string proxyLine = peer_->NextLine();
    const std::string httpsLine = peer_->NextLine(), badLine = peer_->NextLine();
    ASSERT_EQ(httpsLine.rfind("HTTPSPORT ", 0), 0u) << httpsLine;
    ASSERT_EQ(badLine.rfind("HTTPSBADPORT ", 0), 0u) << badLine;
    proxyPort_ = std::atoi(proxyLine.c_str() + 10);
    httpsPort_ = std::atoi(httpsLine.c_str() + 10);
    badPort_ = std::atoi(badLine.c_str() + 13);
    ::setenv("QN_EXTRA_CA_FILE", CaPath().c_str(), 1);
    SetCfgValue("HTTPS", "HTTPS_SVR", "127.0.0.1");
    SetCfgValue("HTTPS", "HTTPS_OBJ", "/sso/login");
    SetCfgInt("HTTPS", "HTTPS_PORT", httpsPort_);
    SetCfgValue("HTTPS", "CFDID", "FALSE");
    SetCfgValue("PRODUCT", "SSO-Login", "");
  }

  void TearDown() override {
    EndSession();
    SetCfgValue("PRODUCT", "Site-Code", "");
    ::unsetenv("QN_EXTRA_CA_FILE");
    std::filesystem::remove(CaPath());
    const std::string log = sessiontest::WrittenLog(LogPath());
    for (const char* secret : {"w&b=p%1", "w%26b%3Dp%251", "ssopass1", "fxdemo01", "userPassword=", "hash=", "password="})
      EXPECT_EQ(log.find(secret), std::string::npos) << secret << " reached the log";
    std::filesystem::remove(LogPath());
  }

  static std::string LogPath() { return TempPath("zb_cim_signon_log_"); }
  static std::string CaPath() { return TempPath("zb_cim_signon_ca_"); }

  // True when the login completed; else the boxes tell why.
  bool LoggedIn() { return Attempt() == 1; }

  int proxyPort_ = 0, httpsPort_ = 0, badPort_ = 0;
};

struct SignOnRow {
  const char* name;
  const char* site;
  const char* ssoLogin;
  const char* cfdid;
  std::vector<std::string> peer, undo;
  std::string id, password;
  std::string loggedInAs;  // empty: the sign-on fails
  std::string boxKey, boxText;
  std::string peerLine;    // what the service saw, "" for nothing to check
};

TEST_F(SignOn, EachSiteSignsOnBeforeTheKeyAndLogsInWithTheServicesLogin) {
  const std::string seen = "HTTPS POST /sso/login sign-on user webuser1 password ok";
  const SignOnRow rows[] = {
      {"site 4", "4", "", "FALSE", {}, {}, "webuser1", "w&b=p%1", "s0000001", "", "", seen},
      {"site 6 with CFDID", "6", "", "TRUE", {}, {}, "webuser1", "w&b=p%1", "90000001", "", "", seen},
      {"site 6, CFDID in lower case", "6", "", "true", {}, {}, "webuser1", "w&b=p%1", "s0000001", "", "", seen},
      {"site 8 with SSO-Login", "8", "TRUE", "FALSE", {}, {}, "webuser1", "w&b=p%1", "s0000001", "", "", seen},
      {"site 8 without SSO-Login", "8", "false", "FALSE", {}, {}, "demo0001", "fxdemo01", "demo0001", "", "", ""},
      {"a blank first line", "4", "", "FALSE", {"set sso_blank 1"}, {"set sso_blank 0"}, "webuser1", "w&b=p%1",
       "s0000001", "", "", seen},
      {"refused with a text", "4", "", "FALSE", {"set sso_refuse 9100 Service closed tonight"}, {"set sso_refuse off"},
       "webuser1", "w&b=p%1", "", "", "Service closed tonight", seen},
      {"a wrong password", "4", "", "FALSE", {}, {}, "webuser1", "w&b=p", "", "",
       "Sign-on refused: unknown user or wrong password.", "HTTPS POST /sso/login sign-on user webuser1 password bad"},
      {"an empty reply", "4", "", "FALSE", {"set sso_empty 1"}, {"set sso_empty 0"}, "webuser1", "w&b=p%1", "", "", "",
       seen},
      {"over-long id and password lines", "6", "", "FALSE", {"set sso_long 1"}, {"set sso_long 0"}, "webuser1",
       "w&b=p%1", "", "ERR_0008", "", seen},
  };
  CManager& m = CManager::Get();
  for (const SignOnRow& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& c : row.peer) Peer(c);
    SetCfgValue("PRODUCT", "Site-Code", row.site);
    SetCfgValue("PRODUCT", "SSO-Login", row.ssoLogin);
    SetCfgValue("HTTPS", "CFDID", row.cfdid);
    screen_.id = row.id;
    screen_.password = row.password;
    const bool in = LoggedIn();
    if (!row.peerLine.empty()) {
      EXPECT_TRUE(peer_->Expect(row.peerLine));
    }
    if (!row.loggedInAs.empty()) {
      ASSERT_TRUE(in) << (boxes_.empty() ? "" : boxes_[0].key + boxes_[0].text);
      char user[16] = {};
      Get_szUserId(user);
      EXPECT_EQ(std::string(user), row.loggedInAs);
      EXPECT_TRUE(boxes_.empty());
    } else {
      EXPECT_FALSE(in);
      ASSERT_EQ(boxes_.size(), 1u) << "one message, the sign-on's own";
      EXPECT_EQ(boxes_[0].key, row.boxKey);
      if (row.boxKey.empty()) {
        EXPECT_EQ(boxes_[0].text, row.boxText);
      }
      EXPECT_EQ(boxes_[0].icon, 16u);
      EXPECT_TRUE(screen_.ok) << "the OK button is enabled again";
      EXPECT_TRUE(PumpUntil([&] { return !m.HasSocket(); })) << "the failed sign-on closes the connection";
      EXPECT_EQ(screen_.ended, -1);
    }
    NewAttempt();
    for (const std::string& c : row.undo) Peer(c);
  }
}

TEST_F(SignOn, AnUntrustedOrUnreachableServiceFailsWithTheConnectionMessage) {
  SetCfgValue("PRODUCT", "Site-Code", "4");
  screen_.id = "webuser1";
  screen_.password = "w&b=p%1";
  for (int port : {badPort_, 1}) {
    SCOPED_TRACE(port);
    SetCfgInt("HTTPS", "HTTPS_PORT", port);
    EXPECT_FALSE(LoggedIn());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].key, "ERR_0005");
    EXPECT_TRUE(screen_.ok);
    NewAttempt();
  }
  // Without the extra authority the service's own certificate is untrusted too.
  ::unsetenv("QN_EXTRA_CA_FILE");
  SetCfgInt("HTTPS", "HTTPS_PORT", httpsPort_);
  EXPECT_FALSE(LoggedIn());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0005");
}

TEST_F(SignOn, ThroughTheProxyTheWebRequestIsTunnelledToo) {
  SetCfgValue("PRODUCT", "Site-Code", "4");
  SetCfgValue("Proxy", "UseProxy", "TRUE");
  SetCfgValue("Proxy", "IP", "127.0.0.1");
  SetCfgInt("Proxy", "Port", proxyPort_);
  screen_.id = "webuser1";
  screen_.password = "w&b=p%1";
  EXPECT_TRUE(LoggedIn()) << (boxes_.empty() ? "" : boxes_[0].key + boxes_[0].text);
  EXPECT_TRUE(peer_->Expect("PROXY CONNECT 127.0.0.1:" + std::to_string(httpsPort_) + " auth=none 200"));
  SetCfgValue("Proxy", "UseProxy", "FALSE");
}

TEST_F(SignOn, AnUnreachableServiceFailsTheHashLogon) {
  const std::string agreement = static_cast<const char*>(GetCurrentPath()) + std::string("scr\\FXVMT02DLicense.zsx");
  SetCfgValue("License", "LicenseKey", zb_cim::steps::GetFileDigest(agreement).c_str());
  SetCfgValue("PRODUCT", "Site-Code", "7");
  SetCfgInt("HTTPS", "HTTPS_PORT", badPort_);
  screen_.id = "demo0001";
  screen_.password = "fxdemo01";
  EXPECT_FALSE(LoggedIn());
  EXPECT_TRUE(peer_->Expect("TR105 layout ok"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_0008");
  EXPECT_TRUE(screen_.ok);
  EXPECT_TRUE(PumpUntil([&] { return !CManager::Get().HasSocket(); }));
}

// The certified hash logon logs the peer's connection in as the login
// does: the login's own lists are served on it, not refused.
TEST_F(SignOn, AfterTheHashLogonTheConnectionIsServedAsTheLogins) {
  const std::string agreement = static_cast<const char*>(GetCurrentPath()) + std::string("scr\\FXVMT02DLicense.zsx");
  SetCfgValue("License", "LicenseKey", zb_cim::steps::GetFileDigest(agreement).c_str());
  SetCfgValue("PRODUCT", "Site-Code", "7");
  screen_.id = "demo0001";
  screen_.password = "fxdemo01";
  ASSERT_TRUE(LoggedIn()) << (boxes_.empty() ? "" : boxes_[0].key + boxes_[0].text);
  CManager& m = CManager::Get();
  m.SetLoginScreenForTest(nullptr);
  auto replies = std::make_shared<std::vector<std::pair<std::string, int>>>();
  m.SetResponseSink([replies](const zb_cim::Response& r) { replies->push_back({r.code, r.errNo}); });
  const std::vector<unsigned char> request(148, 0);  // the order list's head, its first page
  ASSERT_EQ(m.RequestData("8361", 3, request.data(), static_cast<int>(request.size())), 1);
  EXPECT_TRUE(PumpUntil([&] { return !replies->empty(); }));
  m.SetResponseSink(nullptr);
  ASSERT_EQ(replies->size(), 1u);
  EXPECT_EQ((*replies)[0].first, "8361");
  EXPECT_EQ((*replies)[0].second, 0) << "served as the login's, not refused as a connection not logged in";
}

// The automatic trading screen logs its own trading session in on the
// login's connection with the login's user and the password entered at
// login, whichever way the site logs in: the plain login, the sign-on
// (whose service gives the trading id and password) and the hash logon.
TEST_F(SignOn, EachSitesTradingSessionLogsInWithThePasswordOfTheLogin) {
  const std::string agreement = static_cast<const char*>(GetCurrentPath()) + std::string("scr\\FXVMT02DLicense.zsx");
  SetCfgValue("License", "LicenseKey", zb_cim::steps::GetFileDigest(agreement).c_str());
  struct Row {
    const char* name;
    const char* site;
    std::string id, password, user;
  } rows[] = {
      {"the plain login", "", "demo0001", "fxdemo01", "demo0001"},
      {"site 4's sign-on", "4", "webuser1", "w&b=p%1", "s0000001"},
      {"site 7's hash logon", "7", "demo0001", "fxdemo01", "demo0001"},
  };
  CManager& m = CManager::Get();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetCfgValue("PRODUCT", "Site-Code", row.site);
    screen_.id = row.id;
    screen_.password = row.password;
    ASSERT_TRUE(LoggedIn()) << (boxes_.empty() ? "" : boxes_[0].key + boxes_[0].text);
    m.SetLoginScreenForTest(nullptr);
    const sessiontest::TradingLogin in = sessiontest::LogInTradingSession();
    EXPECT_EQ(in.errNo, 0) << in.text;
    EXPECT_FALSE(in.session.empty());
    EXPECT_TRUE(peer_->Expect("ATLOGIN " + row.user + " ok"));
    NewAttempt();
  }
}

struct HashRow {
  const char* name;
  std::vector<std::string> peer, undo;
  std::string password;
  bool loggedIn;
  std::string boxKey, boxText;  // the one box (on success: ERR_1042 or none)
  unsigned icon;
  std::vector<std::string> peerLines;
};

TEST_F(SignOn, TheHashLogonCertifiesTheHashAndLogsInWithTr106) {
  const std::string agreement = static_cast<const char*>(GetCurrentPath()) + std::string("scr\\FXVMT02DLicense.zsx");
  const std::string digest = zb_cim::steps::GetFileDigest(agreement);
  ASSERT_FALSE(digest.empty()) << "the installation's agreement screen";
  SetCfgValue("License", "LicenseKey", digest.c_str());
  SetCfgValue("PRODUCT", "Site-Code", "7");
  const std::vector<std::string> all = {"TR105 layout ok", "HTTPS POST /sso/login hash ok", "TR106 layout ok"};
  const HashRow rows[] = {
      {"certified", {}, {}, "fxdemo01", true, "", "", 0, all},
      {"a code the server is told of", {"set sso_errorcode 00200", "set sso_errormessage Branch moved"},
       {"set sso_errorcode off", "set sso_errormessage"}, "fxdemo01", true, "", "", 0, all},
      {"a code of 100 stays at the client", {"set sso_errorcode 100"}, {"set sso_errorcode off"}, "fxdemo01", true, "",
       "", 0, all},
      {"no errorcode pair", {"set sso_errorcode none"}, {"set sso_errorcode off"}, "fxdemo01", false, "ERR_0008", "",
       16, {"TR105 layout ok", "HTTPS POST /sso/login hash ok"}},
      {"an empty certification", {"set sso_empty 1"}, {"set sso_empty 0"}, "fxdemo01", false, "ERR_0008", "", 16,
       {"TR105 layout ok"}},
      {"a wrong password", {}, {}, "wrong", false, "ERR_0008", "", 16, {"TR105 layout ok"}},
      {"the hash refused with a text", {"set error 105 2001 Closed today"}, {"set error 105 0"}, "fxdemo01", false, "",
       "Closed today", 64, {}},
      // Last: once set, the notice flag stays for the life of the process.
      {"certified with the notice code", {"set sso_errorcode 00100"}, {"set sso_errorcode off"}, "fxdemo01", true,
       "ERR_1042", "", 64, all},
  };
  CManager& m = CManager::Get();
  for (const HashRow& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& c : row.peer) Peer(c);
    screen_.id = "demo0001";
    screen_.password = row.password;
    const bool in = LoggedIn();
    for (const std::string& line : row.peerLines) EXPECT_TRUE(peer_->Expect(line)) << line;
    EXPECT_EQ(in, row.loggedIn) << (boxes_.empty() ? "" : boxes_[0].key + boxes_[0].text);
    if (row.boxKey.empty() && row.boxText.empty()) {
      EXPECT_TRUE(boxes_.empty());
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].key, row.boxKey);
      if (row.boxKey.empty()) {
        EXPECT_EQ(boxes_[0].text, row.boxText);
      }
      EXPECT_EQ(boxes_[0].icon, row.icon);
      EXPECT_EQ(boxes_[0].ownedByLogin, !row.loggedIn) << "ERR_1042 has no owner";
    }
    if (in) {
      char user[16] = {};
      Get_szUserId(user);
      EXPECT_STREQ(user, "demo0001");
    } else {
      EXPECT_TRUE(screen_.ok);
    }
    if (!in) m.SetCloseMessageFlag(0);
    NewAttempt();
    for (const std::string& c : row.undo) Peer(c);
  }
}

}  // namespace
