// HVComm against marketpeer: URLs, the query key, the worker, the
// real-time connection and its outcomes, on a clock and timers driven by
// the tests.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "EventLoop.h"
#include "HVComm.h"
#include "hvcomm/Clock.h"
#include "hvcomm/Packets.h"
#include "hvcomm/QueryKeyRows.h"
#include "hvcomm/Transport.h"

namespace {

namespace pk = hvcomm::packets;

struct Event {
  int code;
  std::string payload;  // a copy of what the payload showed
};

class Receiver : public QlcNotifier {
 public:
  void Notify(int code, void* payload) override {
    Event e{code, {}};
    if (payload) {
      switch (code) {
        case 4: case 5: case 6: case 14: case 15: case 22: e.payload = *static_cast<std::string*>(payload); break;
        case 8: case 11: e.payload = static_cast<const char*>(payload); break;
        case 0: case 12: case 13: case 19: e.payload.assign(static_cast<char*>(payload), 64); break;
        case 2: e.payload.assign(static_cast<char*>(payload), 76); break;
        case 9: e.payload = std::to_string(reinterpret_cast<intptr_t>(payload)); break;
        default: break;
      }
    }
    events.push_back(e);
    if (onEvent) onEvent(code);
  }
  bool Has(int code) const {
    for (const Event& e : events)
      if (e.code == code) return true;
    return false;
  }
  const Event* Find(int code) const {
    for (const Event& e : events)
      if (e.code == code) return &e;
    return nullptr;
  }
  std::vector<Event> events;
  std::function<void(int)> onEvent;
};

struct Lines : QLLog {
  void Log(const char* text) override { lines.push_back(text); }
  bool Has(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// The clock and timers of the library, driven by the test.
struct DrivenClock {
  DrivenClock() {
    hooks.now = [this] { return now; };
    hooks.setTimer = [this](HWND h, uintptr_t id, UINT ms) { timers[id] = {h, ms}; };
    hooks.killTimer = [this](HWND, uintptr_t id) { timers.erase(id); };
    hooks.sleep = [this](int ms) { slept += ms; };
    hvcomm::set_clock_hooks(&hooks);
  }
  ~DrivenClock() { hvcomm::set_clock_hooks(nullptr); }
  // Delivers a timer tick as the window would get it.
  bool Fire(uintptr_t id) {
    auto it = timers.find(id);
    if (it == timers.end()) return false;
    SendMessage(it->second.first, WM_TIMER, id, 0);
    return true;
  }
  hvcomm::ClockHooks hooks;
  std::time_t now = 1704067200;  // 2024-01-01 00:00:00 UTC
  std::map<uintptr_t, std::pair<HWND, UINT>> timers;
  std::atomic<int> slept{0};
};

std::string Hex(const std::string& bytes) {
  static const char d[] = "0123456789abcdef";
  std::string h;
  for (unsigned char ch : bytes) h += {d[ch >> 4], d[ch & 15]};
  return h;
}

class HVCommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ASSERT_TRUE(peer.started());
    comm = std::make_unique<HVComm>(&receiver);
    comm->set_logger(&log);
    info["httpsvrurl"] = peer.BaseUrl() + "/query.php";
    info["verchkurl"] = peer.BaseUrl() + "/version.php";
    info["realserver"] = "127.0.0.1";
    info["realport"] = std::to_string(peer.rtPort);
    info["appver"] = "1.0.0.1";
    comm->set_login_info(info);
    comm->set_id_pw("user0001", "pass0001");
  }
  void TearDown() override { hvcomm::set_comm_logger(nullptr); }
  // The path of the next query the peer saw.
  std::string NextQuery() { return loop.WaitLine(peer, "POST "); }
  std::string Key() { return comm->get_login_result("usercode"); }
  bool Wait(int code) { return loop.RunUntil([&] { return receiver.Has(code); }, &peer); }
  void LogIn() {
    comm->login(false, 0);
    ASSERT_TRUE(Wait(6));
    ASSERT_NE(peer.WaitFor("RT< CON"), "");
  }

  hvtest::EventLoop loop;
  DrivenClock clock;
  qntest::MarketPeer peer;
  Receiver receiver;
  Lines log;
  std::map<std::string, std::string> info;
  std::unique_ptr<HVComm> comm;
};

TEST_F(HVCommTest, UrlsOfEveryQueryOperation) {
  int requester = 0;
  struct Case {
    const char* name;
    std::function<void()> send;
    std::string fields;  // after the four common fields
    const char* base;
  } cases[] = {
      {"syminfo GDS", [&] { comm->query_syminfo(&requester, "GDS", "P"); }, "000,0000,P", "/query.php"},
      {"syminfo GSI", [&] { comm->query_syminfo(&requester, "GSI", "P"); }, ",,P", "/query.php"},
      {"syminfo GEL", [&] { comm->query_syminfo(&requester, "GEL", "P"); }, "P", "/query.php"},
      {"syminfo GCI", [&] { comm->query_syminfo(&requester, "GCI", "P"); }, "ALL,0000,P", "/query.php"},
      {"syminfo GGL empty", [&] { comm->query_syminfo(&requester, "GGL", ""); }, "", "/query.php"},
      {"master GCI", [&] { comm->query_master("GCI", {"NK225F", "2024"}, &requester); }, "NK225F,0000,2024",
       "/query.php"},
      {"stkprice", [&] { comm->query_stkprice(&requester, "USDJPY", "A B"); }, "USDJPY,A%20B,0", "/query.php"},
      {"version CSI", [&] { comm->query_versionInfo("CSI", "1.0"); }, "1.0", "/version.php"},
      {"version CPV empty", [&] { comm->query_versionInfo("CPV", ""); }, "", "/version.php"},
      {"ONC", [&] { comm->query_ONCInformation("COI", "1.0.0.1"); }, "1.0.0.1", "/query.php"},
      {"history range", [&] {
         std::vector<int> pts = {1704067200, 0, 0};
         comm->query_histdata(&requester, "ABC123", "D", pts, false, 0);
       }, "1,ABC123,000000,0,0,D,20240101,000000,ZZZZZZZZ,ZZZZZZ,A,ZZZZZ,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ", "/query.php"},
      {"history range with end", [&] {
         std::vector<int> pts = {1704067200, 1706659200, 0};
         comm->query_histdata(&requester, "USDJPY000000009999", "F", pts, false, 0);
       }, "1,USDJPY,000000,0,0,F,20240101,000000,20240131,ZZZZZZ,A,ZZZZZ,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ", "/query.php"},
      {"history count", [&] {
         std::vector<int> pts = {0, 0, 300};
         comm->query_histdata(&requester, "USDJPY", "T", pts, false, 0);
       }, "1,USDJPY,000000,0,0,T,19700101,ZZZZZZ,00000000,000000,D,300,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ", "/query.php"},
  };
  hvcomm_requester_number(&requester);
  for (const Case& c : cases) {
    c.send();
    std::string line = NextQuery();
    std::string prefix = "POST " + std::string(c.base) + "?gkey=";
    ASSERT_EQ(line.substr(0, prefix.size()), prefix) << c.name;
    std::string gkey = line.substr(prefix.size());
    EXPECT_EQ(gkey.substr(4, 16 + Key().size()), "20240101,000000," + Key()) << c.name;
    std::string rest = gkey.size() > 4 + 16 + Key().size() ? gkey.substr(4 + 16 + Key().size() + 1) : "";
    EXPECT_EQ(rest, c.fields) << c.name << ": " << line;
  }
}

TEST_F(HVCommTest, MissingBaseUrlsAndUnsafeValuesThrowBeforeAnythingIsSent) {
  HVComm empty(&receiver);
  std::vector<int> pts = {0, 0, 0};
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { empty.query_syminfo(nullptr, "GEL", ""); }), "Not yet logined");
  EXPECT_EQ(message([&] { empty.query_histdata(nullptr, "USDJPY", "D", pts, false, 0); }), "Not yet logined");
  EXPECT_EQ(message([&] { empty.query_versionInfo("XXX", ""); }), "Invalid configuration file [ServerInfo.ini]");
  EXPECT_EQ(message([&] { empty.query_ONCInformation("COI", ""); }), "Invalid configuration file [ServerInfo.ini]");
  for (const char* bad : {"A,B", "A&B", "A#B", "A\nB"})
    EXPECT_THROW(comm->query_syminfo(nullptr, "GEL", bad), std::invalid_argument) << bad;
  comm->query_versionInfo("XXX", "1.0");  // another command sends nothing
  comm->query_master("GCI", {"one"}, nullptr);
  EXPECT_TRUE(log.Has("Error: GCI request need parameter 2 (1)"));
  comm->query_syminfo(nullptr, "GGL", "");
  EXPECT_EQ(NextQuery().substr(0, 21), "POST /query.php?gkey=");
  EXPECT_TRUE(peer.pending().empty());
  EXPECT_EQ(empty.get_max_symbol_num(), 0);
  EXPECT_STREQ(empty.get_login_result("never"), "");
  EXPECT_STREQ(empty.getErrorMsg(QLCOMM_LOGINERR_SERVERADDR_INVALID), "QC2M_LOGINERR_SERVERADDR_INVALID");
  EXPECT_STREQ(empty.getErrorMsg(QLCOMM_SVRERR_EE), "QC2M_SVRERR_EE");
  EXPECT_STREQ(empty.getErrorMsg(static_cast<QLCOMM_ERRORCODE>(14)), "");
}

TEST_F(HVCommTest, TheUserCodeNeverReachesTheLog) {
  comm->query_syminfo(nullptr, "GEL", "");
  comm->query_stkprice(nullptr, "USDJPY", "X");
  ASSERT_TRUE(loop.RunUntil([&] { return receiver.events.size() == 2; }, &peer));
  for (const std::string& l : log.lines) EXPECT_EQ(l.find(Key()), std::string::npos) << l;
  EXPECT_TRUE(log.Has(",****,"));
}

TEST(QueryKey, SeventeenCharactersByTheSecondAndDecodable) {
  DrivenClock clock;
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  for (int second = 0; second < 3; ++second) {
    clock.now = 1704067200 + second;
    std::string key = make_query_key("user0001", "pass0001");
    ASSERT_EQ(key.size(), 17u);
    EXPECT_EQ(key[0], '0' + second);
    char id[9] = {}, pw[9] = {};
    ASSERT_EQ(hvcomm::querykey::UnscrambleUserCode(key, id, pw), 0);
    EXPECT_STREQ(id, "user0001");
    EXPECT_STREQ(pw, "pass0001");
    EXPECT_EQ(key[1], hvcomm::querykey::kRows[second][hvcomm::querykey::PositionIn(hvcomm::querykey::kAlphabet, '1')]);
  }
  EXPECT_EQ(make_query_key("user001", "pass0001"), "");
  EXPECT_EQ(make_query_key("user0001", "pass00012"), "");
  std::string odd = make_query_key("user-001", "pass0001");
  ASSERT_EQ(odd.size(), 17u);
  EXPECT_EQ(odd[7], '\0');  // "-" is outside the alphabet
  char id[9] = {}, pw[9] = {};
  EXPECT_EQ(hvcomm::querykey::UnscrambleUserCode("3" + std::string(16, 'a'), id, pw), -2);
  EXPECT_EQ(hvcomm::querykey::UnscrambleUserCode(std::string(16, '0'), id, pw), -1);
}

TEST_F(HVCommTest, WorkerReportsInSubmissionOrderAndByTheStopMark) {
  int a = 0, b = 0, c = 0;
  comm->query_syminfo(&a, "GEL", "");
  comm->query_syminfo(&b, "GGL", "");
  comm->query_syminfo(&c, "GMT", "");
  ASSERT_TRUE(loop.RunUntil([&] { return receiver.events.size() == 3; }, &peer));
  const char* codes[] = {"EXL", "RGL", "RMT"};
  void* who[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const Event& e = receiver.events[static_cast<size_t>(i)];
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(e.payload.substr(11, 3), codes[i]);
    EXPECT_EQ(e.payload[10], '\n');
    EXPECT_EQ(hvcomm_requester_of(std::atol(e.payload.substr(0, 10).c_str())), who[i]);
  }
  receiver.events.clear();
  comm->query_versionInfo("CSI", "1.0");
  comm->query_versionInfo("CPV", "1.0");
  comm->query_ONCInformation("COI", "1.0");
  ASSERT_TRUE(loop.RunUntil([&] { return receiver.events.size() == 3; }, &peer));
  EXPECT_EQ(receiver.events[0].code, 14);
  EXPECT_EQ(receiver.events[0].payload, std::string(10, ' ') + "\nRST,OK," + receiver.events[0].payload.substr(18));
  EXPECT_EQ(receiver.events[1].code, 15);
  EXPECT_EQ(receiver.events[2].code, 22);

  receiver.events.clear();
  ASSERT_TRUE(peer.Set("http-status", "404"));
  comm->request("StopQuery", {});
  comm->query_syminfo(nullptr, "GEL", "");
  comm->query_syminfo(nullptr, "GEL", "");
  ASSERT_TRUE(loop.RunUntil([&] { return receiver.events.size() == 2; }, &peer));
  ASSERT_TRUE(peer.Set("http-status", "0"));
  EXPECT_EQ(receiver.events[0].code, 20);
  EXPECT_EQ(receiver.events[1].code, 16);
  EXPECT_TRUE(log.Has("Warning: Historical Data Query Timeout or Canceled"));
  receiver.events.clear();
  ASSERT_TRUE(peer.Set("empty-body", "1"));
  comm->query_syminfo(nullptr, "GEL", "");
  ASSERT_TRUE(Wait(16));
}

TEST_F(HVCommTest, AnHttpsUrlIsFetchedOverTlsNeverAsPlainHttp) {
  info["httpsvrurl"] = "https://127.0.0.1:" + std::to_string(peer.httpPort) + "/query.php";
  comm->set_login_info(info);
  comm->query_syminfo(nullptr, "GEL", "");
  ASSERT_TRUE(Wait(16));
  EXPECT_FALSE(receiver.Has(5));
  peer.Poll(0);
  for (const std::string& line : peer.pending()) EXPECT_NE(line.substr(0, 5), "POST ") << line;
}

TEST_F(HVCommTest, HistoryWaitsASecondOnlyWhenTheBoundTimeIsNow) {
  std::vector<int> pts = {1704067200, 0, 0};
  comm->query_histdata(nullptr, "USDJPY", "D", pts, true, static_cast<long>(clock.now));
  comm->query_histdata(nullptr, "USDJPY", "D", pts, true, static_cast<long>(clock.now - 1));
  comm->query_histdata(nullptr, "USDJPY", "D", pts, true, 0);
  ASSERT_TRUE(loop.RunUntil([&] { return receiver.events.size() == 3; }, &peer));
  EXPECT_EQ(clock.slept, 1000);
  EXPECT_EQ(receiver.events[0].code, 4);
  EXPECT_EQ(receiver.events[0].payload.substr(11, 4), "HBD,");
}

TEST_F(HVCommTest, DestroyingTheObjectDuringATransferEndsIt) {
  ASSERT_TRUE(peer.Set("slow-ms", "300"));
  comm->query_syminfo(nullptr, "GEL", "");
  ASSERT_NE(loop.WaitLine(peer, "POST "), "");
  comm.reset();
  EXPECT_TRUE(receiver.events.empty() || receiver.events[0].code == 5);
}

// A server that reads a query and answers only when the test lets it (or
// after 20 s): the object destroyed meanwhile must not wait for it.
class SilentServer {
 public:
  SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 8);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept(listener_, nullptr, nullptr);
      ::close(listener_);  // one query only: later ones are refused
      std::string request;
      char chunk[4096];
      while (c >= 0 && request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
      }
      std::unique_lock lock(mutex_);
      asked_ = true;
      changed_.notify_all();
      answeredUnreleased = !changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
      const std::string answer = "HTTP/1.0 200 OK\r\n\r\nRGL,OK";
      if (c >= 0) ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      if (c >= 0) ::close(c);
    });
  }
  ~SilentServer() {
    Release();
    thread_.join();
  }
  bool WaitAsked() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return asked_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int port = 0;
  std::atomic<bool> answeredUnreleased{false};

 private:
  int listener_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false, released_ = false;
  std::thread thread_;
};

TEST_F(HVCommTest, DestroyingTheObjectNeverWaitsForAServerThatHoldsItsAnswer) {
  SilentServer server;
  info["httpsvrurl"] = "http://127.0.0.1:" + std::to_string(server.port) + "/query.php";
  comm->set_login_info(info);
  comm->query_syminfo(nullptr, "GGL", "");
  comm->query_syminfo(nullptr, "GEL", "");  // still queued: dropped unsent
  ASSERT_TRUE(server.WaitAsked());
  comm.reset();
  server.Release();
  EXPECT_FALSE(server.answeredUnreleased) << "the destructor waited for the server's answer";
  EXPECT_TRUE(receiver.events.empty()) << "a cancelled query reports nothing to a receiver being torn down";
}

TEST_F(HVCommTest, LoginAcceptedStoresTheResultsOnlyWhereAbsent) {
  info["max_contsym_num"] = "7";
  comm->set_login_info(info);
  comm->set_id_pw("user0001", "pass0001");
  LogIn();
  const Event* accepted = receiver.Find(6);
  EXPECT_EQ(accepted->payload.size(), 18u + 10u * 7) << "marketpeer tells seven roots' dates";
  EXPECT_EQ(comm->get_max_symbol_num(), 100);
  EXPECT_STREQ(comm->get_login_result("max_contsym_num"), "7");
  EXPECT_STREQ(comm->get_login_result("connserver"), "127.0.0.1");
}

TEST_F(HVCommTest, LoginFailures) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string text;
  } cases[] = {
      {"refused code", [&] { peer.Set("refuse-login", "E3"); }, "E3: "},
      {"server down", [&] {
         peer.Set("refuse-login", "-");
         info["realport"] = "1";
         comm->set_login_info(info);
       }, "Connection Refused"},
      {"empty server list", [&] {
         info["realserver"] = "";
         comm->set_login_info(info);
       }, ""},
      {"comma-led server list", [&] {
         info["realserver"] = ",127.0.0.1";
         comm->set_login_info(info);
       }, ""},
  };
  for (const Case& c : cases) {
    receiver.events.clear();
    c.arrange();
    comm->login(false, 0);
    ASSERT_TRUE(Wait(11)) << c.name;
    EXPECT_EQ(receiver.Find(11)->payload, c.text) << c.name;
    EXPECT_FALSE(receiver.Has(6)) << c.name;
  }
}

TEST_F(HVCommTest, ConnectTimeOutAndServerRotation) {
  info["realserver"] = "10.255.255.1,127.0.0.1,10.255.255.3";
  info["login_timeout"] = "5";
  comm->set_login_info(info);
  comm->set_id_pw("user0001", "pass0001");
  comm->login(true, 4);  // index 4 of three servers: the second
  EXPECT_STREQ(comm->get_login_result("connserver"), "127.0.0.1");
  EXPECT_EQ(clock.timers[2].second, 10000u);
  EXPECT_EQ(clock.timers[3].second, 200u);
  ASSERT_TRUE(Wait(6));
  EXPECT_NE(peer.WaitFor("RT< CNF"), "");
  receiver.events.clear();
  comm->login(false, 0);  // the first: nothing answers there
  ASSERT_TRUE(clock.Fire(2));
  ASSERT_TRUE(receiver.Has(11));
}

TEST_F(HVCommTest, RequestsArePacedOnePacketPerTickInFlushOrder) {
  LogIn();
  comm->add_interest("X");
  comm->del_interest("X");
  comm->add_interest("X");
  comm->get_snapshot("S", true);
  for (int i = 0; i < 33; ++i) comm->add_interest("M" + std::to_string(i));
  std::vector<std::string> expected = {"RT< ADS 1 X", "RT< DLS 1 X", "RT< GPS 1 S", "RT< GPI 1 S", "RT< ADS 33 X,M0"};
  std::vector<std::string> seen;
  for (int tick = 0; tick < 6; ++tick) {
    ASSERT_TRUE(clock.Fire(3));
    std::string line = loop.WaitLine(peer, "RT< ");
    seen.push_back(line);
  }
  EXPECT_EQ(seen[0], "RT< ADS 1 X");
  EXPECT_EQ(seen[1], "RT< DLS 1 X");
  EXPECT_EQ(seen[2], "RT< GPS 1 S");
  EXPECT_EQ(seen[3], "RT< GPI 1 S");
  EXPECT_EQ(seen[4].substr(0, 11), "RT< ADS 32 ");
  EXPECT_EQ(seen[5], "RT< ADS 2 M31,M32");
  ASSERT_TRUE(loop.RunUntil([&] { return receiver.Has(2) && receiver.Has(12); }, &peer));
  comm->add_interest("Y");
  comm->del_all_interest();  // flushes the add first
  ASSERT_TRUE(clock.Fire(3));
  EXPECT_EQ(loop.WaitLine(peer, "RT< "), "RT< ADS 1 Y");
  ASSERT_TRUE(clock.Fire(3));
  EXPECT_EQ(loop.WaitLine(peer, "RT< "), "RT< DAS");
}

TEST_F(HVCommTest, PingEverySixtySecondsAndTheFourthLostPingLogsOut) {
  ASSERT_TRUE(peer.Set("pong", "0"));
  LogIn();
  for (int ping = 1; ping <= 3; ++ping) {
    clock.now += 60;
    ASSERT_TRUE(clock.Fire(1));
    EXPECT_EQ(loop.WaitLine(peer, "RT< "), "RT< PIG") << ping;
  }
  clock.now += 30;
  clock.Fire(1);  // too early: nothing
  clock.now += 30;
  clock.Fire(1);
  EXPECT_EQ(loop.WaitLine(peer, "RT< "), "RT< DSC");
  ASSERT_TRUE(Wait(7));
}

TEST_F(HVCommTest, ServerTimeNoticesAndEachRecordType) {
  LogIn();
  clock.now += 60;
  ASSERT_TRUE(clock.Fire(1));
  ASSERT_TRUE(Wait(9));
  comm->add_interest("USDJPY");
  ASSERT_TRUE(clock.Fire(3));
  ASSERT_NE(loop.WaitLine(peer, "RT< ADS"), "");
  struct Case {
    const char* push;
    int event;
  } cases[] = {{"push RTT USDJPY 145001", 0}, {"push RTS USDJPY 145002", 2}, {"push RTI USDJPY 145003", 13},
               {"push PTD USDJPY 145004", 19}};
  for (const Case& c : cases) {
    peer.Command(c.push);
    ASSERT_TRUE(Wait(c.event)) << c.push;
    EXPECT_EQ(receiver.Find(c.event)->payload.substr(0, 6), "USDJPY");
  }
  peer.Command("notice hello traders");
  ASSERT_TRUE(Wait(8));
  EXPECT_EQ(receiver.Find(8)->payload, "hello traders");
  // A tick of 90 bytes: logged, no event.
  std::string wrong = hvcomm::build_packet('R', "RTT", std::string(66, 'x'));
  peer.Command("raw " + Hex(wrong));
  ASSERT_TRUE(loop.RunUntil([&] { return log.Has("Error:realtick packet size wrong (90)"); }, &peer));
}

TEST_F(HVCommTest, WrongSizedRecordsAreLoggedAndUnknownCodesDropped) {
  LogIn();
  struct Case {
    const char* code;
    size_t body;
    const char* line;
  } cases[] = {
      {"PTD", 60, "Error:pasttime packet size wrong (84)"},
      {"CPI", 70, "Error:itayose packet size wrong (94!=88)"},
      {"RTI", 0, "Error:itayose packet size wrong (24!=88)"},
      {"CPS", 64, "Error:snapshot packet size wrong (88!=100)"},
      {"RTS", 80, "Error:snapshot packet size wrong (104!=100)"},
  };
  size_t before = receiver.events.size();
  for (const Case& c : cases) {
    peer.Command("raw " + Hex(hvcomm::build_packet('R', c.code, std::string(c.body, 'x'))));
    ASSERT_TRUE(loop.RunUntil([&] { return log.Has(c.line); }, &peer)) << c.code;
  }
  peer.Command("raw " + Hex(hvcomm::build_packet('R', "XYZ", "ignored")));
  peer.Command("notice after");  // arrives after the unknown packet
  ASSERT_TRUE(Wait(8));
  EXPECT_EQ(receiver.events.size(), before + 1);
}

TEST_F(HVCommTest, PacketsSplitOnTheWireAreJoinedAgain) {
  for (const char* at : {"1", "3", "4", "23", "24", "39", "67"}) {
    receiver.events.clear();
    ASSERT_TRUE(peer.Set("split-at", at));
    comm->set_id_pw("user0001", "pass0001");
    LogIn();
    EXPECT_EQ(receiver.Find(6)->payload.size(), 18u + 10u * 7) << at;
    comm->logout();
    ASSERT_TRUE(Wait(7)) << at;
  }
}

TEST_F(HVCommTest, LostConnectionsBeforeAndAfterTheLogin) {
  ASSERT_TRUE(peer.Set("drop-after", "0"));  // closes instead of answering the login
  comm->login(false, 0);
  ASSERT_TRUE(Wait(7));
  EXPECT_FALSE(receiver.Has(6));
  ASSERT_TRUE(peer.Set("drop-after", "-1"));
  receiver.events.clear();
  LogIn();
  std::string garbled(8, 'x');
  pk::WriteInt32(garbled.data(), 0);
  peer.Command("raw " + Hex(garbled));  // a socket error after the login
  ASSERT_TRUE(Wait(7));
  EXPECT_FALSE(receiver.Has(11));
  EXPECT_TRUE(log.Has("*******asyncWsk Error:[The network connection was aborted.]"));
}

TEST_F(HVCommTest, ThroughTheProxyWithAndWithoutCredentials) {
  struct Case {
    const char* user;
    const char* password;
    bool accepted;
  } cases[] = {{"", "", true}, {"pu", "pp", true}, {"pu", "bad", false}};
  for (const Case& c : cases) {
    if (c.user[0]) {  // from the second case on the proxy demands credentials
      ASSERT_TRUE(peer.Set("proxy-user", "pu"));
      ASSERT_TRUE(peer.Set("proxy-password", "pp"));
    }
    receiver.events.clear();
    info["proxyIP"] = "127.0.0.1";
    info["proxyPort"] = std::to_string(peer.proxyPort);
    info["proxyID"] = c.user;
    info["proxyPW"] = c.password;
    comm->set_login_info(info);
    comm->set_id_pw("user0001", "pass0001");
    comm->login(false, 0);
    ASSERT_TRUE(loop.RunUntil([&] { return receiver.Has(6) || receiver.Has(11); }, &peer)) << c.user;
    EXPECT_EQ(receiver.Has(6), c.accepted) << c.password;
    EXPECT_NE(peer.WaitFor("PROXY CONNECT 127.0.0.1:" + std::to_string(peer.rtPort)), "");
  }
  for (const std::string& l : log.lines) EXPECT_EQ(l.find("pp"), std::string::npos) << l;
}

TEST_F(HVCommTest, TheReceiverMayDeleteTheObjectInsideEventsSevenAndEleven) {
  receiver.onEvent = [&](int code) {
    if (code == 7 || code == 11) comm.reset();
  };
  info["realport"] = "1";
  comm->set_login_info(info);
  comm->login(false, 0);
  ASSERT_TRUE(loop.RunUntil([&] { return comm == nullptr; }, &peer));
  comm = std::make_unique<HVComm>(&receiver);
  info["realport"] = std::to_string(peer.rtPort);
  comm->set_login_info(info);
  comm->set_id_pw("user0001", "pass0001");
  LogIn();
  peer.Command("drop");
  ASSERT_TRUE(loop.RunUntil([&] { return comm == nullptr; }, &peer));
  EXPECT_TRUE(receiver.Has(7));
}

}  // namespace
