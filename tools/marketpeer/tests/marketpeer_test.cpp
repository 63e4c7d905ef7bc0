// marketpeer against libcurl and plain sockets: the login, every query
// family, the real-time packets, the proxy and the fault switches.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hvcomm/Packets.h"
#include "hvcomm/QueryKeyRows.h"
#include "peerrates/PeerRates.h"
#include "qntest/MarketPeer.h"

namespace {

namespace pk = hvcomm::packets;

struct Reply {
  long status = 0;
  std::string body;
};

size_t Append(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

Reply Fetch(const std::string& url, const std::string& proxy = "", const std::string& proxyAuth = "",
            bool post = false) {
  Reply r;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(c, CURLOPT_NOPROXY, proxy.empty() ? "*" : "");
  if (!proxyAuth.empty()) curl_easy_setopt(c, CURLOPT_PROXYUSERPWD, proxyAuth.c_str());
  if (post) curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(c);
  return r;
}

std::string Today() {
  char b[32];
  std::time_t t = std::time(nullptr);
  std::strftime(b, sizeof b, "%Y%m%d,%H%M%S", std::gmtime(&t));
  return b;
}

const std::string kGoodCode = hvcomm::querykey::MakeUserCode(1, "user0001", "pass0001");
const std::string kBadCode = hvcomm::querykey::MakeUserCode(1, "user0001", "wrongpw1");

std::string Query(const std::string& command, const std::string& code, const std::string& rest) {
  return "/query.php?gkey=" + command + "," + Today() + "," + code + (rest.empty() ? "" : "," + rest);
}

std::vector<std::string> Lines(const std::string& body) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = body.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(body.substr(start, nl - start));
  if (start < body.size()) out.push_back(body.substr(start));
  return out;
}

size_t Fields(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1; }

class MarketPeerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(peer.started()); }
  qntest::MarketPeer peer;
};

TEST_F(MarketPeerTest, LoginAnswersTheShortTextAndPrintsThePath) {
  Reply r = Fetch(peer.BaseUrl() + "/login.php?gkey=QN1,U1&ssid=S1&flag=1");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "OK000001");
  EXPECT_EQ(peer.WaitFor("GET "), "GET /login.php?gkey=QN1,U1&ssid=S1&flag=1");
}

TEST_F(MarketPeerTest, LoginRepliesOnRequest) {
  struct Case {
    const char* name;
    const char* value;
    long status;
    const char* body;
  } cases[] = {
      {"login-reply", "error", 200, "error"},
      {"login-reply", "TOOLONGREPLY", 200, "TOOLONGREPLY"},
      {"login-status", "500", 500, "TOOLONGREPLY"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(peer.Set(c.name, c.value)) << c.name;
    Reply r = Fetch(peer.BaseUrl() + "/login.php?gkey=QN1,U1&ssid=S1&flag=0");
    EXPECT_EQ(r.status, c.status) << c.name << " " << c.value;
    EXPECT_EQ(r.body, c.body) << c.name << " " << c.value;
  }
}

TEST_F(MarketPeerTest, EachQueryFamilyAnswersItsReplyCodeWithRowsOfItsWidth) {
  struct Case {
    const char* command;
    const char* rest;
    const char* reply;
    size_t fields;  // per data row; 0: not checked
  } cases[] = {
      {"GEL", "", "EXL", 12},        {"GRL", "ALL,", "RCL", 27},   {"GTL", "", "STL", 6},
      {"GDI", "ALL,", "DMI", 9},     {"GGL", "", "RGL", 4},        {"GMT", "", "RMT", 3},
      {"GDS", "000,0000,", "RDS", 5}, {"GSD", "ALL", "RSD", 2},    {"GCI", "NK225F,0000,2024", "CLI", 5},
      {"GSI", "USDJPY,X,0", "SPI", 8}, {"CPV", "1.0.0.0", "RPV", 0}, {"COI", "1.0", "ROI", 5},
  };
  for (const Case& c : cases) {
    Reply r = Fetch(peer.BaseUrl() + Query(c.command, kGoodCode, c.rest), "", "", true);
    ASSERT_EQ(r.status, 200) << c.command;
    std::vector<std::string> lines = Lines(r.body);
    ASSERT_FALSE(lines.empty()) << c.command;
    EXPECT_EQ(lines[0].substr(0, 3), c.reply) << c.command;
    if (c.fields == 0) continue;
    if (std::string(c.reply) == "ROI") {
      EXPECT_EQ(Fields(lines[0]), c.fields);
      continue;
    }
    ASSERT_GE(lines.size(), 2u) << c.command;
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(Fields(lines[i]), c.fields) << c.command << ": " << lines[i];
  }
}

TEST_F(MarketPeerTest, RefCodesSinceAStampAreOnlyTheNewerRowsWithoutTheReplacementMark) {
  std::vector<std::string> all = Lines(Fetch(peer.BaseUrl() + Query("GRL", kGoodCode, "ALL,")).body);
  std::vector<std::string> newer = Lines(Fetch(peer.BaseUrl() + Query("GRL", kGoodCode, "ALL,20240120090000")).body);
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0].substr(all[0].size() - 2), ",C");
  EXPECT_EQ(Fields(all[0]), 5u);
  EXPECT_EQ(newer[0].substr(newer[0].size() - 2), ",U");
  EXPECT_LT(newer.size(), all.size());
  for (size_t i = 1; i < newer.size(); ++i) {
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t k = 0; k <= 24; ++k) {
      size_t comma = newer[i].find(',', start);
      f.push_back(newer[i].substr(start, comma - start));
      start = comma + 1;
    }
    EXPECT_GT(f[24], "20240120090000") << newer[i];
  }
}

TEST_F(MarketPeerTest, ServerInformationCheckAnswersOkOrTheNewFile) {
  std::string same = Fetch(peer.BaseUrl() + Query("CSI", kGoodCode, "1.0")).body;
  EXPECT_EQ(same.substr(0, 7), "RST,OK,");
  std::string older = Fetch(peer.BaseUrl() + Query("CSI", kGoodCode, "0.9")).body;
  EXPECT_EQ(older.substr(0, 7), "RST,NG,");
  EXPECT_NE(older.find("[RSDETAIL]\nREALPORT=" + std::to_string(peer.rtPort)), std::string::npos);
}

TEST_F(MarketPeerTest, ABadUserCodeIsRefusedByEveryFamily) {
  struct Case {
    const char* command;
    const char* rest;
    const char* prefix;
  } cases[] = {
      {"CSI", "1.0", "RST,ER,"},
      {"GEL", "", "CNR,"},
      {"GHD", "0,USDJPY,000000,0,0,D,20240101,000000,ZZZZZZZZ,ZZZZZZ,A,ZZZZZ,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ", "HER,"},
  };
  for (const Case& c : cases) {
    for (const std::string& code : {kBadCode, std::string("garbage")}) {
      std::string body = Fetch(peer.BaseUrl() + Query(c.command, code, c.rest)).body;
      EXPECT_EQ(body.substr(0, std::strlen(c.prefix)), c.prefix) << c.command << " " << code;
    }
  }
}

TEST_F(MarketPeerTest, HistoryInRangeAndCountMode) {
  std::string range = "7,USDJPY,000000,0,0,D,20240101,000000,20240131,ZZZZZZ,A,ZZZZZ,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ";
  std::vector<std::string> bars = Lines(Fetch(peer.BaseUrl() + Query("GHD", kGoodCode, range)).body);
  ASSERT_GE(bars.size(), 2u);
  EXPECT_EQ(bars[0].substr(0, 4), "HBD,");
  EXPECT_EQ(bars[0].substr(bars[0].size() - 4), ",D,A");
  EXPECT_EQ(bars.size() - 1, 31u);
  for (size_t i = 1; i < bars.size(); ++i) EXPECT_EQ(Fields(bars[i]), 13u) << bars[i];
  EXPECT_LT(bars[1], bars[2]);  // order A: oldest first

  std::string count = "7,USDJPY,000000,0,0,T,20240101,ZZZZZZ,00000000,000000,D,300,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ";
  std::vector<std::string> ticks = Lines(Fetch(peer.BaseUrl() + Query("GHD", kGoodCode, count)).body);
  ASSERT_EQ(ticks.size(), 301u);
  EXPECT_EQ(ticks[0].substr(0, 4), "HTD,");
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(Fields(ticks[i]), 5u);
  EXPECT_GT(ticks[1], ticks[2]);  // order D: newest first

  std::string unknown = "7,XXXXXX,000000,0,0,D,20240101,000000,20240131,ZZZZZZ,A,ZZZZZ,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ";
  std::string none = Fetch(peer.BaseUrl() + Query("GHD", kGoodCode, unknown)).body;
  EXPECT_EQ(none.substr(0, 4), "HNF,");
  EXPECT_EQ(Fields(Lines(none)[0]), 5u);
}

// A history request is answered whole, however many rows it asks for (the
// feed pages only by contract month): a range of more than a week of
// minute bars up to the server's clock, a count of ticks beyond any page
// size. A contract month's answer ends at its last session day (the
// month's 8th), so that each page of a continuous series, one contract
// each, lies before the one after it.
TEST_F(MarketPeerTest, HistoryAnswersEveryRowAskedAndAContractEndsAtItsLastDay) {
  ASSERT_TRUE(peer.Set("clock", "20270101235630"));
  struct Case {
    const char* what;
    const char* request;
    size_t rows;
    const char* newest;  // date and time of the newest row
  } cases[] = {
      {"minute bars since 25 December", "EURJPY,000000,0,0,F,20261225,000000,ZZZZZZZZ,ZZZZZZ,A,ZZZZZ", 7 * 1440 + 1437,
       "20270101,235600"},
      {"12000 ticks", "USDJPY,000000,0,0,T,20270101,ZZZZZZ,00000000,000000,D,12000", 12000, "20270101,235630"},
      {"the December contract's last 100 minutes", "NK225F,202612,0,0,F,20270101,ZZZZZZ,00000000,000000,D,100", 100,
       "20261208,235900"},
      {"the March contract's last 100 minutes", "NK225F,202703,0,0,F,20270101,ZZZZZZ,00000000,000000,D,100", 100,
       "20270101,235600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rest = std::string("7,") + c.request + ",ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ";
    const std::vector<std::string> lines = Lines(Fetch(peer.BaseUrl() + Query("GHD", kGoodCode, rest)).body);
    ASSERT_EQ(lines.size(), c.rows + 1) << (lines.empty() ? "" : lines[0]);
    const bool oldestFirst = lines[0].ends_with(",A");
    const std::string& newest = oldestFirst ? lines.back() : lines[1];
    EXPECT_EQ(newest.substr(0, 15), c.newest) << newest;
  }
}

// The FX pairs tradepeer streams too end their histories at its base
// rates, whatever the bar length: the charts and the FX client's rates
// list show the same market.
TEST_F(MarketPeerTest, FxHistoriesEndAtTheRatesTradepeerStreams) {
  struct Case {
    const char* root;
    const char* type;  // D daily, F minute bars
  } cases[] = {{"USDJPY", "D"}, {"EURJPY", "D"}, {"EURUSD", "D"}, {"USDJPY", "F"}, {"EURJPY", "F"}, {"EURUSD", "F"}};
  for (const Case& c : cases) {
    const peerrates::BaseRate* base = peerrates::BaseRateOf(c.root);
    ASSERT_NE(base, nullptr) << c.root;
    const std::string newest = std::string("7,") + c.root + ",000000,0,0," + c.type +
                               ",20240101,ZZZZZZ,00000000,000000,D,5,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ";
    const std::vector<std::string> bars = Lines(Fetch(peer.BaseUrl() + Query("GHD", kGoodCode, newest)).body);
    ASSERT_EQ(bars.size(), 6u) << c.root << " " << c.type;
    std::vector<std::string> fields;
    std::stringstream row(bars[1]);
    for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
    ASSERT_GE(fields.size(), 10u) << bars[1];
    EXPECT_EQ(fields[9], std::to_string(base->bid)) << c.root << " " << c.type << ": the newest close";
  }
}

TEST_F(MarketPeerTest, SignUpRequestsMakeAnAccountThatCanQuery) {
  struct Step {
    std::string path;
    const char* answer;
  } steps[] = {
      {"/quorv.php?gkey=QN0,CID,newuser1", "1"},
      {"/quorv.php?gkey=QN0,CID,user0001", "0"},  // taken
      {"/RegisterUser.php?gkey=ADD,newuser1,Taro%2C%20Yamada,0312345678,t%40example.jp,Tokyo", "1"},
      {"/quorv.php?gkey=QN0,CID,newuser1", "0"},
      {"/quorv.php?gkey=QN0,RID,newuser1,newpass1,2FX,OSE", "1"},
      {"/quorv.php?gkey=QN0,RID,nobody01,newpass1,1FX", "0"},
  };
  for (const Step& s : steps) EXPECT_EQ(Fetch(peer.BaseUrl() + s.path).body, s.answer) << s.path;
  std::string code = hvcomm::querykey::MakeUserCode(2, "newuser1", "newpass1");
  EXPECT_EQ(Fetch(peer.BaseUrl() + Query("GGL", code, "")).body.substr(0, 3), "RGL");
  EXPECT_EQ(Fetch(peer.BaseUrl() + "/RegisterUser.php?gkey=DEL,newuser1").body, "1");
  EXPECT_EQ(Fetch(peer.BaseUrl() + Query("GGL", code, "")).body.substr(0, 3), "CNR");
  ASSERT_TRUE(peer.Set("signup-fail", "ADD"));
  EXPECT_EQ(Fetch(peer.BaseUrl() + "/RegisterUser.php?gkey=ADD,newuser2,N,P,E,A").body, "0");
}

TEST_F(MarketPeerTest, HttpFaultSwitches) {
  ASSERT_TRUE(peer.Set("http-status", "503"));
  EXPECT_EQ(Fetch(peer.BaseUrl() + Query("GEL", kGoodCode, "")).status, 503);
  ASSERT_TRUE(peer.Set("http-status", "0"));
  ASSERT_TRUE(peer.Set("empty-body", "1"));
  Reply empty = Fetch(peer.BaseUrl() + Query("GEL", kGoodCode, ""));
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "");
}

// ---- real-time -------------------------------------------------------------

class RtClient {
 public:
  explicit RtClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RtClient() { ::close(fd_); }
  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  void Send(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), 0), (ssize_t)bytes.size()); }
  // The next whole packet; "" when the connection ended or nothing came.
  std::string Next() {
    for (;;) {
      if (buffer_.size() >= 4) {
        int32_t len = pk::ReadInt32(buffer_.data());
        if (len > 0 && buffer_.size() >= static_cast<size_t>(len)) {
          std::string p = buffer_.substr(0, static_cast<size_t>(len));
          buffer_.erase(0, static_cast<size_t>(len));
          return p;
        }
      }
      if (!Read()) return "";
    }
  }
  // Raw bytes up to and including the blank line of an HTTP answer.
  std::string Head() {
    while (buffer_.find("\r\n\r\n") == std::string::npos)
      if (!Read()) return buffer_;
    size_t end = buffer_.find("\r\n\r\n") + 4;
    std::string head = buffer_.substr(0, end);
    buffer_.erase(0, end);
    return head;
  }
  std::string Raw(size_t n) {
    while (buffer_.size() < n)
      if (!Read()) break;
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, out.size());
    return out;
  }
  // True when the server closed the connection (within the wait).
  bool Closed() {
    while (Read()) {
    }
    return eof_;
  }

 private:
  bool Read() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 30000) != 1) return false;
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  int fd_ = -1;
  bool connected_ = false;
  bool eof_ = false;
  std::string buffer_;
};

std::string Packet(char cls, const char* code, const std::string& body) {
  std::string p(24, ' ');
  pk::WriteInt32(p.data(), static_cast<int32_t>(24 + body.size()));
  p[4] = cls;
  std::memcpy(p.data() + 5, code, 3);
  std::memcpy(p.data() + 8, "20240101120000", 14);
  return p + body;
}

std::string LoginBody(const std::string& code) {
  pk::LoginBody b{};
  pk::PutField(b.userCode, sizeof b.userCode, code, '\0');
  std::memset(b.spaces, ' ', 3);
  pk::PutField(b.appVersion, sizeof b.appVersion, "1.2.3.4", '\0');
  return std::string(reinterpret_cast<char*>(&b), sizeof b);
}

std::string SymbolBody(const std::vector<std::string>& symbols, size_t width) {
  std::string body(4, '\0');
  pk::WriteInt32(body.data(), static_cast<int32_t>(symbols.size()));
  for (const std::string& s : symbols) {
    std::string f(width, ' ');
    pk::PutField(f.data(), width, s, ' ');
    body += f;
  }
  return body;
}

TEST_F(MarketPeerTest, RealTimeLoginOutcomes) {
  struct Case {
    const char* refuse;
    std::string code;
    const char* result;
  } cases[] = {{"-", kGoodCode, "OK"}, {"-", kBadCode, "E1"}, {"E3", kGoodCode, "E3"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(peer.Set("refuse-login", c.refuse));
    RtClient rt(peer.rtPort);
    ASSERT_TRUE(rt.connected());
    rt.Send(Packet('C', "CON", LoginBody(c.code)));
    std::string reply = rt.Next();
    ASSERT_GE(reply.size(), 40u) << c.result;
    EXPECT_EQ(pk::PacketCode(reply.data()), "CNR");
    EXPECT_EQ(reply.substr(24, 2), c.result);
    int32_t count = pk::ReadInt32(reply.data() + 36);
    EXPECT_EQ(reply.size(), 40u + 10u * static_cast<size_t>(count));
    EXPECT_NE(peer.WaitFor("RT< CON"), "");
  }
}

TEST_F(MarketPeerTest, PingsSnapshotsInterestAndPushedRecords) {
  RtClient rt(peer.rtPort);
  rt.Send(Packet('C', "CNF", LoginBody(kGoodCode)));
  ASSERT_EQ(pk::PacketCode(rt.Next().data()), "CNR");
  rt.Send(Packet('A', "PIG", "120000  "));
  EXPECT_EQ(pk::PacketCode(rt.Next().data()), "POG");
  rt.Send(Packet('R', "GPS", SymbolBody({"USDJPY", "EURJPY"}, 20)));
  std::string s1 = rt.Next(), s2 = rt.Next();
  EXPECT_EQ(s1.size(), 100u);
  EXPECT_EQ(pk::PacketCode(s1.data()), "CPS");
  EXPECT_EQ(std::string(s2.data() + 24, 6), "EURJPY");
  rt.Send(Packet('R', "GPI", SymbolBody({"NK225F202403"}, 12)));
  std::string itayose = rt.Next();
  EXPECT_EQ(itayose.size(), 88u);
  EXPECT_EQ(pk::PacketCode(itayose.data()), "CPI");
  rt.Send(Packet('R', "ADS", SymbolBody({"USDJPY"}, 20)));
  ASSERT_NE(peer.WaitFor("RT< ADS 1 USDJPY"), "");
  peer.Command("push RTT USDJPY 145123");
  EXPECT_EQ(peer.WaitFor("PUSHED"), "PUSHED 1");
  std::string tick = rt.Next();
  ASSERT_EQ(tick.size(), 88u);
  EXPECT_EQ(pk::PacketCode(tick.data()), "RTT");
  EXPECT_EQ(pk::ReadInt32(tick.data() + 24 + 36), 145123);
  // Without a price the symbol's own; "+n" and "-n" that many units from it.
  int32_t own = 0;
  for (const auto& [price, offset] : {std::pair{"", 0}, {"+25", 25}, {"-25", -25}}) {
    peer.Command(std::string("push RTT USDJPY ") + price);
    EXPECT_EQ(peer.WaitFor("PUSHED"), "PUSHED 1") << price;
    const std::string moved = rt.Next();
    ASSERT_EQ(moved.size(), 88u) << price;
    if (offset == 0) own = pk::ReadInt32(moved.data() + 24 + 36);
    EXPECT_EQ(pk::ReadInt32(moved.data() + 24 + 36), own + offset) << price;
  }
  EXPECT_GT(own, 100000) << "near the history's prices";
  peer.Command("push RTS EURJPY");  // not watched
  EXPECT_EQ(peer.WaitFor("PUSHED"), "PUSHED 0");
  peer.Command("notice server maintenance");
  std::string notice = rt.Next();
  EXPECT_EQ(pk::PacketCode(notice.data()), "NTF");
  EXPECT_EQ(notice.substr(24), "server maintenance");
  rt.Send(Packet('C', "DSC", std::string(36, ' ')));
  EXPECT_TRUE(rt.Closed());
  EXPECT_NE(peer.WaitFor("RT< DSC"), "");
}

// The day's roll: once the server's clock passes midnight Japan time, a
// logged-in client gets one record of kind 'M' per root its login dated,
// naming the new trading date, before anything of the new day; a clock
// moved within a day rolls nothing.
TEST_F(MarketPeerTest, TheClockPassingMidnightRollsTheTradingDayOfEveryDatedRoot) {
  ASSERT_TRUE(peer.Set("clock", "20270101235950"));
  RtClient rt(peer.rtPort);
  rt.Send(Packet('C', "CON", LoginBody(kGoodCode)));
  const std::string login = rt.Next();
  ASSERT_EQ(pk::PacketCode(login.data()), "CNR");
  const int32_t roots = pk::ReadInt32(login.data() + 36);
  ASSERT_GT(roots, 0);
  ASSERT_EQ(login.size(), 40u + 10u * static_cast<size_t>(roots));
  EXPECT_EQ(pk::ReadInt32(login.data() + 40 + 6), 20270101);
  rt.Send(Packet('R', "ADS", SymbolBody({"USDJPY"}, 20)));
  ASSERT_NE(peer.WaitFor("RT< ADS 1 USDJPY"), "");

  ASSERT_TRUE(peer.Set("clock", "20270101235959"));  // the same day: no roll
  ASSERT_TRUE(peer.Set("clock", "20270102000005"));
  for (int32_t i = 0; i < roots; ++i) {
    SCOPED_TRACE(i);
    const std::string roll = rt.Next();
    ASSERT_EQ(roll.size(), 88u);
    EXPECT_EQ(pk::PacketCode(roll.data()), "RTT");
    const char* record = roll.data() + 24;
    EXPECT_EQ(std::string(record, 12), std::string(login.data() + 40 + 10 * i, 6) + std::string(6, ' '));
    EXPECT_EQ(record[27], 'M');
    EXPECT_EQ(pk::ReadInt32(record + 32), 20270102);
    EXPECT_EQ(pk::ReadInt32(record + 36), -1) << "no price";
    EXPECT_EQ(std::string(record + 12, 14), "20270102000005");
  }
  // Nothing more of the roll: the next record is the new day's trade.
  peer.Command("push RTT USDJPY 145123");
  EXPECT_EQ(peer.WaitFor("PUSHED"), "PUSHED 1");
  const std::string tick = rt.Next();
  ASSERT_EQ(tick.size(), 88u);
  EXPECT_EQ(tick[24 + 27], 'T');
  EXPECT_EQ(pk::ReadInt32(tick.data() + 24 + 32), 20270102);
  // A client that logs in on the new day is told it by its login and
  // rolls at the next midnight only.
  RtClient later(peer.rtPort);
  later.Send(Packet('C', "CON", LoginBody(kGoodCode)));
  const std::string laterLogin = later.Next();
  ASSERT_EQ(pk::PacketCode(laterLogin.data()), "CNR");
  EXPECT_EQ(pk::ReadInt32(laterLogin.data() + 40 + 6), 20270102);
  ASSERT_TRUE(peer.Set("clock", "20270103000000"));
  EXPECT_EQ(pk::ReadInt32(later.Next().data() + 24 + 32), 20270103);
  EXPECT_EQ(pk::ReadInt32(rt.Next().data() + 24 + 32), 20270103);
}

// The client logs in and watches EUR/JPY.
void WatchEurJpy(RtClient& rt, qntest::MarketPeer& peer) {
  rt.Send(Packet('C', "CON", LoginBody(kGoodCode)));
  ASSERT_EQ(pk::PacketCode(rt.Next().data()), "CNR");
  rt.Send(Packet('R', "ADS", SymbolBody({"EURJPY"}, 20)));
  ASSERT_NE(peer.WaitFor("RT< ADS 1 EURJPY"), "");
}

TEST_F(MarketPeerTest, TheTickSwitchSendsUnaskedTradesForWatchedSymbols) {
  RtClient rt(peer.rtPort);
  ASSERT_NO_FATAL_FAILURE(WatchEurJpy(rt, peer));
  ASSERT_TRUE(peer.Set("tick-ms", "10"));
  for (int i = 0; i < 3; ++i) {
    std::string tick = rt.Next();
    ASSERT_EQ(tick.size(), 88u);
    EXPECT_EQ(pk::PacketCode(tick.data()), "RTT");
    EXPECT_EQ(std::string(tick.data() + 24, 6), "EURJPY");
  }
}

// A market moves once a trade for everyone: two clients watching the same
// pair (the FX client and OskavinPRO) are told the very same trades, each
// of them, not every other one.
TEST_F(MarketPeerTest, TwoClientsWatchingAPairAreToldTheSameTrades) {
  RtClient first(peer.rtPort), second(peer.rtPort);
  ASSERT_NO_FATAL_FAILURE(WatchEurJpy(first, peer));
  ASSERT_NO_FATAL_FAILURE(WatchEurJpy(second, peer));
  ASSERT_TRUE(peer.Set("tick-ms", "5"));
  std::vector<std::string> told[2];
  for (int i = 0; i < 50; ++i) {
    told[0].push_back(first.Next());
    told[1].push_back(second.Next());
    ASSERT_EQ(told[0].back().size(), 88u);
    ASSERT_EQ(told[1].back().size(), 88u);
  }
  ASSERT_TRUE(peer.Set("tick-ms", "0"));
  EXPECT_EQ(told[0], told[1]);
}

// The tick history is the unasked trades' own walk: it moves as they do,
// and its newest tick stands where they go on, at the start and after they
// moved, so a tick chart taken again after a reconnect joins its live
// ticks without a jump.
TEST_F(MarketPeerTest, TheTickHistoryEndsWhereTheLiveTradesGoOnAndMovesAsThey) {
  constexpr int32_t kTickMove = 2;  // units of the root's scale a live trade moves at most
  const auto history = [&] {
    const std::string rest = "7,EURJPY,000000,0,0,T,20240101,ZZZZZZ,00000000,000000,D,300,ZZZZZZZZ,ZZZZZZ,ZZZZZZZZZZZZZZ";
    std::vector<int32_t> prices;  // newest first
    const std::vector<std::string> lines = Lines(Fetch(peer.BaseUrl() + Query("GHD", kGoodCode, rest)).body);
    for (size_t i = 1; i < lines.size(); ++i) {
      const size_t at = lines[i].find(',', lines[i].find(',') + 1) + 1;
      prices.push_back(static_cast<int32_t>(std::atol(lines[i].c_str() + at)));
    }
    EXPECT_EQ(prices.size(), 300u);
    for (size_t i = 1; i < prices.size(); ++i)
      EXPECT_LE(std::abs(prices[i] - prices[i - 1]), kTickMove) << "tick " << i;
    return prices;
  };
  const auto price = [](const std::string& tick) { return pk::ReadInt32(tick.data() + 24 + 36); };
  const std::vector<int32_t> started = history();
  ASSERT_FALSE(started.empty());
  RtClient rt(peer.rtPort);
  ASSERT_NO_FATAL_FAILURE(WatchEurJpy(rt, peer));
  ASSERT_TRUE(peer.Set("tick-ms", "5"));
  std::vector<int32_t> live;
  for (int i = 0; i < 400; ++i) {
    const std::string tick = rt.Next();
    ASSERT_EQ(tick.size(), 88u);
    live.push_back(price(tick));
  }
  EXPECT_LE(std::abs(live[0] - started[0]), kTickMove) << "the first live trade goes on from the history";
  for (size_t i = 1; i < live.size(); ++i) ASSERT_LE(std::abs(live[i] - live[i - 1]), kTickMove);
  ASSERT_TRUE(peer.Set("tick-ms", "0"));
  // Rounds begun before the switch may still send trades, the history
  // being taken meanwhile; a pushed trade after the history marks the end
  // of what came before it.
  const std::vector<int32_t> again = history();
  ASSERT_FALSE(again.empty());
  peer.Command("push RTT EURJPY 1");
  for (std::string tick = rt.Next(); price(tick) != 1; tick = rt.Next()) {
    ASSERT_EQ(tick.size(), 88u);
    live.push_back(price(tick));
  }
  // Its newest tick is a live trade told after the last one read before
  // the switch (or that one).
  EXPECT_NE(std::find(live.begin() + 399, live.end(), again[0]), live.end())
      << "the history taken again ends at a live trade after the switch, not at " << again[0];
}

TEST_F(MarketPeerTest, RealTimeFaultSwitches) {
  ASSERT_TRUE(peer.Set("pong", "0"));
  ASSERT_TRUE(peer.Set("drop-after", "1"));
  RtClient rt(peer.rtPort);
  rt.Send(Packet('C', "CON", LoginBody(kGoodCode)));
  EXPECT_EQ(pk::PacketCode(rt.Next().data()), "CNR");
  rt.Send(Packet('A', "PIG", "120000  "));
  ASSERT_NE(peer.WaitFor("RT< PIG"), "");
  rt.Send(Packet('R', "GPS", SymbolBody({"USDJPY"}, 20)));  // second packet: dropped instead
  EXPECT_EQ(rt.Next(), "");
  EXPECT_NE(peer.WaitFor("RT DROP"), "");

  ASSERT_TRUE(peer.Set("drop-after", "-1"));
  RtClient raw(peer.rtPort);
  ASSERT_NE(peer.WaitFor("RT ACCEPTED"), "");
  peer.Command("raw 00000000415a");  // a length field of 0: bytes as they are
  ASSERT_EQ(peer.WaitFor("RAWSENT"), "RAWSENT");
  EXPECT_EQ(raw.Raw(6), std::string("\0\0\0\0AZ", 6));
  peer.Command("drop");
  EXPECT_EQ(peer.WaitFor("DROPPED"), "DROPPED");
  EXPECT_TRUE(raw.Closed());

  RtClient bad(peer.rtPort);
  std::string header = Packet('R', "ADS", "");
  pk::WriteInt32(header.data(), 9000);
  bad.Send(header);
  EXPECT_NE(peer.WaitFor("RT< BADLEN 9000"), "");
  EXPECT_TRUE(bad.Closed());
}

TEST_F(MarketPeerTest, ProxyTunnelsWithCredentialsAndRefusesWithout) {
  ASSERT_TRUE(peer.Set("proxy-user", "puser"));
  ASSERT_TRUE(peer.Set("proxy-password", "ppass"));
  struct Case {
    const char* user;
    const char* password;
    const char* status;
  } cases[] = {{"puser", "ppass", "200"}, {"puser", "wrong", "407"}, {"", "", "407"}};
  for (const Case& c : cases) {
    RtClient tunnel(peer.proxyPort);
    tunnel.Send(pk::BuildProxyConnect("127.0.0.1", peer.rtPort, c.user, c.password));
    std::string head = tunnel.Head();
    EXPECT_EQ(head.substr(9, 3), c.status) << c.user << ":" << c.password << " " << head;
    if (std::string(c.status) != "200") continue;
    tunnel.Send(Packet('C', "CON", LoginBody(kGoodCode)));
    EXPECT_EQ(pk::PacketCode(tunnel.Next().data()), "CNR");
  }
  // A plain HTTP proxy request with user and password.
  Reply through = Fetch(peer.BaseUrl() + Query("GGL", kGoodCode, ""), "127.0.0.1:" + std::to_string(peer.proxyPort),
                        "puser:ppass", true);
  EXPECT_EQ(through.status, 200);
  EXPECT_EQ(through.body.substr(0, 3), "RGL");
  EXPECT_NE(peer.WaitFor("PROXY POST http://127.0.0.1"), "");
  Reply refused = Fetch(peer.BaseUrl() + Query("GGL", kGoodCode, ""), "127.0.0.1:" + std::to_string(peer.proxyPort),
                        "puser:nope", true);
  EXPECT_EQ(refused.status, 407);
}

TEST_F(MarketPeerTest, ProxyRefusesOnRequestAndAnswersInPieces) {
  ASSERT_TRUE(peer.Set("proxy-pieces", "1"));
  RtClient tunnel(peer.proxyPort);
  tunnel.Send(pk::BuildProxyConnect("127.0.0.1", peer.rtPort, "", ""));
  EXPECT_EQ(tunnel.Head(), "HTTP/1.0 200 Connection established\r\n\r\n");
  ASSERT_TRUE(peer.Set("proxy-refuse", "1"));
  RtClient refused(peer.proxyPort);
  refused.Send(pk::BuildProxyConnect("127.0.0.1", peer.rtPort, "", ""));
  EXPECT_EQ(refused.Head().substr(0, 12), "HTTP/1.0 407");
}

TEST(MarketPeerData, AFileOfTheDataFolderReplacesTheGeneratedAnswer) {
  std::string dir = ::testing::TempDir() + "/marketpeer_data_" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  std::string file = dir + "/GEL.txt";
  FILE* f = std::fopen(file.c_str(), "wb");
  std::fputs("EXL,20240101,000000\nXX,from file\n", f);
  std::fclose(f);
  qntest::MarketPeer peer({"--data", dir});
  ASSERT_TRUE(peer.started());
  EXPECT_EQ(Fetch(peer.BaseUrl() + Query("GEL", kGoodCode, "")).body, "EXL,20240101,000000\nXX,from file\n");
  EXPECT_EQ(Fetch(peer.BaseUrl() + Query("GMT", kGoodCode, "")).body.substr(0, 3), "RMT");  // no file: generated
  std::remove(file.c_str());
  ::rmdir(dir.c_str());
}

TEST(MarketPeerServerInfo, WritesTheFileNamingItsPorts) {
  std::string file = ::testing::TempDir() + "/serverinfo_" + std::to_string(::getpid()) + ".ini";
  qntest::MarketPeer peer({"--serverinfo", file});
  ASSERT_TRUE(peer.started());
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char text[4096] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  std::string s(text, n);
  EXPECT_NE(s.find("REALPORT=" + std::to_string(peer.rtPort) + "\r\n"), std::string::npos);
  EXPECT_NE(s.find("UPGRSV=127.0.0.1:" + std::to_string(peer.httpPort) + "\r\n"), std::string::npos);
  EXPECT_NE(s.find("HISTREQ=/query.php"), std::string::npos);
  // The forms server (a host and port, reached over HTTP) serves the forum
  // page at the forum path: a web page, as a browser opens it.
  const auto value = [&](const std::string& key) {
    const size_t at = s.find("\n" + key + "=");
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 2;
    return s.substr(from, s.find('\r', from) - from);
  };
  EXPECT_EQ(value("FORMSV"), "127.0.0.1:" + std::to_string(peer.httpPort));
  const Reply forum = Fetch("http://" + value("FORMSV") + value("USERFORUM"));
  EXPECT_EQ(forum.status, 200) << value("USERFORUM");
  EXPECT_NE(forum.body.find("<html>"), std::string::npos) << forum.body;
  std::remove(file.c_str());
}

}  // namespace
