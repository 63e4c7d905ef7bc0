// tradepeer as a client sees it: raw packets on its port, its proxy, its
// commands and switches, and the configuration file it writes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "qntest/PeerProcess.h"
#include "zb_enc/ZBEnc.h"

namespace {

constexpr int kHeader = 76;

template <class T>
T Get(const std::string& p, size_t at) {
  T v;
  std::memcpy(&v, p.data() + at, sizeof v);
  return v;
}
template <class T>
void Put(std::string& p, size_t at, T v) {
  std::memcpy(&p[at], &v, sizeof v);
}

struct Packet {
  std::string bytes;
  int code() const { return Get<int32_t>(bytes, 8); }
  int page() const { return Get<int16_t>(bytes, 16); }
  int pages() const { return Get<int16_t>(bytes, 18); }
  int errNo() const { return Get<int32_t>(bytes, 20); }
  int dataLen() const { return Get<int32_t>(bytes, 24); }
  int encLen() const { return Get<int32_t>(bytes, 32); }
  int key() const { return Get<int32_t>(bytes, 36); }
  std::string body() const { return bytes.substr(kHeader); }
};

class Client {
 public:
  explicit Client(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { ::close(fd_); }
  bool connected() const { return connected_; }
  void SendRaw(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void Send(int code, int key, const std::string& body, bool encipher = false, char cClass = 1) {
    std::string p(kHeader, '\0');
    Put<int32_t>(p, 8, code);
    p[13] = cClass;
    p[14] = 2;
    Put<int16_t>(p, 16, 1);
    Put<int16_t>(p, 18, 1);
    Put<int32_t>(p, 24, static_cast<int32_t>(body.size()));
    Put<int32_t>(p, 36, key);
    std::string data = body;
    if (encipher && !body.empty()) {
      data.resize((body.size() + 15) / 16 * 16, '\0');
      AES_Encrypt(key_, 16, data.data(), static_cast<int>(body.size()));
      p[12] = 2;
      Put<int32_t>(p, 32, static_cast<int32_t>(data.size()));
    }
    char length[16];
    std::snprintf(length, sizeof length, "%08d", static_cast<int>(68 + data.size()));
    std::memcpy(&p[0], length, 8);
    SendRaw(p + data);
  }
  // Bytes as they come, up to n (fewer when the peer closes or is silent for 10 s).
  std::string Read(size_t n) {
    std::string out;
    while (out.size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10000) != 1) break;
      char chunk[8192];
      const ssize_t k = ::recv(fd_, chunk, std::min(sizeof chunk, n - out.size()), 0);
      if (k <= 0) break;
      out.append(chunk, static_cast<size_t>(k));
    }
    return out;
  }
  Packet Next(bool decipher = false) {
    Packet packet{Read(8)};
    if (packet.bytes.size() < 8) return {};
    packet.bytes += Read(static_cast<size_t>(std::atoi(packet.bytes.substr(0, 8).c_str())));
    if (decipher && packet.bytes.size() > static_cast<size_t>(kHeader) && packet.bytes[12] == 2) {
      AES_Decrypt(key_, 16, &packet.bytes[kHeader], packet.encLen());
      packet.bytes.resize(static_cast<size_t>(kHeader + packet.dataLen()));
    }
    return packet;
  }
  bool Closed() {
    pollfd p{fd_, POLLIN, 0};
    char c;
    return ::poll(&p, 1, 10000) == 1 && ::recv(fd_, &c, 1, 0) == 0;
  }
  // The session key: the first 8 characters of the 199 reply and the tail.
  void TakeKey(const Packet& reply, const std::string& tail) {
    std::memcpy(key_, reply.body().data(), 8);
    std::memcpy(key_ + 8, tail.data(), 8);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  char key_[16] = {};
};

std::string LoginBody(const std::string& id, const std::string& password) {
  std::string b(62, '\0');
  b.replace(0, id.size(), id);
  b.replace(9, password.size(), password);
  b.replace(42, 9, "127.0.0.1");
  b[58] = '1';
  b[60] = '1';
  return b;
}

class TradePeer : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args = {"--seed", "5", "--key-tail", "TAILtail"}) {
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60), qntest::PeerProcess::Waiter{},
                                                  std::move(args));
    const std::string a = peer_->NextLine(), b = peer_->NextLine();
    ASSERT_EQ(a.rfind("PORT ", 0), 0u) << a;
    ASSERT_EQ(b.rfind("PROXYPORT ", 0), 0u) << b;
    port_ = std::atoi(a.c_str() + 5);
    proxyPort_ = std::atoi(b.c_str() + 10);
  }
  void Set(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }
  // Key and login of the demo account.
  void LogIn(Client& c) {
    c.Send(199, 0, "");
    const Packet key = c.Next();
    ASSERT_EQ(key.code(), 199);
    c.TakeKey(key, "TAILtail");
    c.Send(100, 0, LoginBody("demo0001", "fxdemo01"), true, 32);
    const Packet reply = c.Next(true);
    ASSERT_EQ(reply.errNo(), 0);
  }
  std::unique_ptr<qntest::PeerProcess> peer_;
  int port_ = 0, proxyPort_ = 0;
};

TEST_F(TradePeer, KeyAndLoginWithTheDemoAccount) {
  Start();
  Client c(port_);
  ASSERT_TRUE(c.connected());
  c.Send(199, 0, "");
  const Packet key = c.Next();
  ASSERT_EQ(key.code(), 199);
  EXPECT_GE(key.dataLen(), 8);
  EXPECT_EQ(std::strlen(key.body().c_str()), 8u);
  EXPECT_TRUE(peer_->Expect("RECV 199 0 0"));
  EXPECT_TRUE(peer_->Expect("SEND 199 0 1/1"));
  c.TakeKey(key, "TAILtail");
  c.Send(100, 7, LoginBody("demo0001", "fxdemo01"), true, 32);
  const Packet reply = c.Next(true);
  EXPECT_EQ(reply.code(), 100);
  EXPECT_EQ(reply.errNo(), 0);
  EXPECT_EQ(reply.key(), 7);
  ASSERT_EQ(reply.dataLen(), 250);
  EXPECT_EQ(reply.encLen(), 256);
  const std::string record = reply.body();
  EXPECT_STREQ(record.c_str(), "demo0001");
  EXPECT_NE(record[53], '\0') << "a session id";
  EXPECT_LT(std::strlen(record.c_str() + 195), 32u) << "the previous login time ends before the notice flag";
  EXPECT_NE(record[227], '1');
  EXPECT_TRUE(peer_->Expect("RECV 100 7 62")) << "the length of the plain body; no secret in the line";
}

TEST_F(TradePeer, LoginRefusals) {
  struct Case {
    std::string command, password;
    int errNo;
    std::string text;
  } cases[] = {
      {"set refuse off", "wrong", 150, ""},
      {"set refuse -", "fxdemo01", 150, ""},
      {"set refuse Try later", "fxdemo01", 2001, "<MESSAGE>Try later</MESSAGE>"},
  };
  Start();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    Set(k.command);
    Client c(port_);
    c.Send(199, 0, "");
    c.TakeKey(c.Next(), "TAILtail");
    c.Send(100, 0, LoginBody("demo0001", k.password), true, 32);
    const Packet reply = c.Next(true);
    EXPECT_EQ(reply.errNo(), k.errNo);
    if (k.text.empty()) {
      EXPECT_EQ(reply.dataLen(), 0);
    } else {
      EXPECT_EQ(std::string(reply.body().c_str() + 9), k.text);
    }
  }
}

TEST_F(TradePeer, SwitchesShapeTheLoginReplies) {
  Start();
  Set("set notice 1");
  Set("set pages301 3");
  Client c(port_);
  c.Send(199, 0, "");
  c.TakeKey(c.Next(), "TAILtail");
  c.Send(100, 0, LoginBody("demo0001", "fxdemo01"), true, 32);
  EXPECT_EQ(c.Next(true).body()[227], '1');
  c.Send(301, 0, std::string(1, '\0'));
  std::string master;
  for (int page = 1; page <= 3; ++page) {
    const Packet p = c.Next();
    EXPECT_EQ(p.page(), page);
    EXPECT_EQ(p.pages(), 3);
    master += p.body();
  }
  ASSERT_EQ(master.size() % 109, 0u) << "108-byte records, each ended by a line feed";
  EXPECT_EQ(master.substr(0, 8), "3USD/JPY");
  for (int code : {2611, 2711, 2815, 2913}) {
    c.Send(code, 0, "");
    const Packet p = c.Next();
    EXPECT_EQ(p.code(), code);
    EXPECT_EQ(p.dataLen(), code == 2913 ? 28 : 40);
  }
  Set("set shortkey 1");
  c.Send(199, 0, "");
  EXPECT_LT(std::strlen(c.Next().body().c_str()), 8u);
}

TEST_F(TradePeer, EchoesOtherRequestsWithErrorsAndPages) {
  Start();
  Client c(port_);
  LogIn(c);
  c.Send(7100, 3, "abc");
  Packet p = c.Next();
  EXPECT_EQ(p.body(), "abc");
  EXPECT_EQ(p.key(), 3);
  c.Send(8100, 4, std::string(200, 'r'), true, 16);
  p = c.Next(true);
  EXPECT_EQ(p.body(), std::string(200, 'r'));
  Set("set error 7100 2500 Not now");
  c.Send(7100, 5, "abc");
  p = c.Next();
  EXPECT_EQ(p.errNo(), 2500);
  EXPECT_EQ(std::string(p.body().c_str() + 9), "<MESSAGE>Not now</MESSAGE>");
  Set("set error 7100 0");
  Set("set pages 3");
  c.Send(7100, 6, "x");
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(c.Next().page(), page);
}

// The request lines name the order an amendment and its execution are
// for; a new order's check names none.
TEST_F(TradePeer, RequestLinesNameTheOrderAnAmendmentIsFor) {
  Start();
  Client c(port_);
  LogIn(c);
  std::string amend(410, '\0');
  amend.replace(184, 9, "O00000007");
  c.Send(8164, 11, amend, true, 16);
  EXPECT_TRUE(peer_->Expect("RECV 8164 11 410 O00000007"));
  c.Send(8064, 12, amend, true, 16);
  EXPECT_TRUE(peer_->Expect("RECV 8064 12 410 O00000007"));
  c.Send(8161, 13, std::string(268, '\0'), true, 16);
  EXPECT_TRUE(peer_->Expect("RECV 8161 13 268"));
}

TEST_F(TradePeer, ErrorRepliesInTheFormsOfTheMessageCell) {
  Start();
  Client c(port_);
  LogIn(c);
  struct Case {
    const char* command;
    int code;
    std::string text;
  } cases[] = {
      {"set error_form 7100 errors Not now", 7100, "<ERRORS><MESSAGE>Not now</MESSAGE></ERRORS>"},
      {"set error_form 7100 messages First one|Second", 7100,
       "<ERRORS><MESSAGE>First one</MESSAGE><MESSAGE>Second</MESSAGE></ERRORS>"},
      {"set error_form 7100 coded E12 Quantity|Again", 7100,
       "<ERRORS><ERROR><CODE>E12</CODE><MESSAGE>Quantity</MESSAGE><MESSAGE>Again</MESSAGE></ERROR></ERRORS>"},
      {"set error_form * fatal", 8100,
       "<ERRORS><ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR></ERRORS>"},
      {"set error_form * errors \xE6\xAE\x8B\xE9\xAB\x98", 8200, "<ERRORS><MESSAGE>\x8E\x63\x8D\x82</MESSAGE></ERRORS>"},
  };
  int key = 10;
  for (const Case& k : cases) {
    Set(k.command);
    c.Send(k.code, ++key, "abc");
    const Packet p = c.Next();
    EXPECT_EQ(p.code(), k.code) << k.command;
    EXPECT_EQ(p.key(), key) << k.command;
    EXPECT_EQ(p.errNo(), 2001) << k.command;
    ASSERT_GE(p.body().size(), 9u) << k.command;
    EXPECT_EQ(p.body().substr(0, 9), std::string(9, '\0')) << k.command;
    EXPECT_EQ(p.body().substr(9), k.text) << k.command << ": texts in Shift-JIS";
  }
  // A code of its own before the one for every request; off gives the echo back.
  Set("set error_form 7100 off");
  Set("set error_form * off");
  c.Send(7100, 40, "abc");
  EXPECT_EQ(c.Next().body(), "abc");
  // The session's own requests are never answered with a form.
  Set("set error_form * fatal");
  Client second(port_);
  LogIn(second);
  ASSERT_TRUE(peer_->Command("set error_form 7100 nosuch"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN set error_form 7100 nosuch"));
}

TEST_F(TradePeer, PushesAndDrops) {
  Start();
  Client c(port_);
  LogIn(c);
  Set("push keepalive");
  Packet p = c.Next();
  EXPECT_EQ(p.code(), 900);
  EXPECT_EQ(p.bytes.size(), 76u);
  c.SendRaw(p.bytes);
  EXPECT_TRUE(peer_->Expect("RECV 900 0 0"));
  Set("push eos Closing at five");
  p = c.Next();
  EXPECT_EQ(p.code(), 503);
  EXPECT_EQ(std::string(p.body().c_str() + 26), "Closing at five");
  Set("push timereset 8 900 2530");
  p = c.Next();
  EXPECT_EQ(p.code(), 511);
  EXPECT_EQ(Get<int32_t>(p.body(), 0), 8);
  EXPECT_EQ(Get<int16_t>(p.body(), 24), 900);
  EXPECT_EQ(Get<int16_t>(p.body(), 26), 2530);
  Set("push logout");
  EXPECT_EQ(c.Next().code(), 102);
  // "CLOSED" may come before the command's "OK": only it is awaited.
  ASSERT_TRUE(peer_->Command("drop"));
  EXPECT_TRUE(c.Closed());
  EXPECT_TRUE(peer_->Expect("CLOSED"));
}

TEST_F(TradePeer, FaultsOnTheWire) {
  Start();
  {
    Client c(port_);
    LogIn(c);
    Set("set garble prefix");
    c.Send(7100, 1, "abc");
    const std::string head = c.Read(8);
    EXPECT_EQ(head, "0000X068");
  }
  {
    Client c(port_);
    Set("set split 3");
    c.Send(199, 0, "");
    EXPECT_EQ(c.Next().code(), 199) << "the same packet in pieces";
    Set("set split 0");
    Set("set drop_after 1");
    c.Send(199, 0, "");
    EXPECT_EQ(c.Next().code(), 199);
    EXPECT_TRUE(c.Closed());
    Set("set drop_after 0");
  }
  {
    Client c(port_);
    c.SendRaw("HELLO!!!" + std::string(68, '\0'));
    EXPECT_TRUE(c.Closed()) << "a request that is no packet ends the connection";
  }
}

TEST_F(TradePeer, TheProxyTunnelsWithBasicAuthentication) {
  Start();
  Set("set proxy_user pu pw");
  struct Case {
    std::string credentials;  // "user:password" in Base64
    std::string status;
  } cases[] = {{"cHU6cHc=", "200"}, {"cHU6eHg=", "407"}, {"", "407"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.credentials);
    Client c(proxyPort_);
    std::string request = "CONNECT 127.0.0.1:" + std::to_string(port_) + " HTTP/1.0\r\n";
    if (!k.credentials.empty()) request += "Proxy-Authorization: Basic " + k.credentials + "\r\n";
    c.SendRaw(request + "\r\n");
    const std::string reply = c.Read(12);
    EXPECT_EQ(reply.substr(9, 3), k.status) << reply;
    if (k.status != "200") continue;
    c.Read(std::string(" Connection established\r\n\r\n").size());
    c.Send(199, 0, "");
    EXPECT_EQ(c.Next().code(), 199) << "through the tunnel";
  }
}

TEST_F(TradePeer, WritesTheClientsServerSectionKeepingTheRest) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tradepeer_cfg_" + std::to_string(::getpid()) + ".cfg");
  std::ofstream(file, std::ios::binary) << "<section name=\"PRODUCT\">\n  <item key=\"MARKET\" value=\"3\"/>\n</section>\n"
                                           "<section name=\"DataSvr\">\n  <item key=\"Port\" value=\"1\"/>\n</section>\n"
                                           "<section name=\"FILE\">\n  <item key=\"LOGIN\" value=\"scr\\login.zsx\"/>\n</section>\n";
  Start({"--client-config", file.string(), "--key-tail", "Tail0001"});
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("<item key=\"MARKET\" value=\"3\"/>"), std::string::npos);
  EXPECT_NE(text.find("<item key=\"LOGIN\" value=\"scr\\login.zsx\"/>"), std::string::npos);
  EXPECT_NE(text.find("<item key=\"Port\" value=\"" + std::to_string(port_) + "\"/>"), std::string::npos);
  EXPECT_EQ(text.find("value=\"1\""), std::string::npos) << "the old section is replaced";
  EXPECT_NE(text.find("<item key=\"KeyTail\" value=\"Tail0001\"/>"), std::string::npos);
  EXPECT_EQ(text.find("<section name=\"DataSvr\">"), text.rfind("<section name=\"DataSvr\">"));
  std::filesystem::remove(file);
}

}  // namespace

namespace {

TEST_F(TradePeer, RatesWalkFromTheSeedAndReachTheRegisteredSymbols) {
  Start();
  Client c(port_);
  LogIn(c);
  std::string request(20, '\0');
  request[0] = '3';
  request.replace(1, 7, "USD/JPY");
  c.Send(2704, 1, request);
  Packet snapshot = c.Next();
  ASSERT_EQ(snapshot.errNo(), 0);
  ASSERT_EQ(snapshot.dataLen(), 240);
  const int64_t bid = Get<int64_t>(snapshot.body(), 202), ask = Get<int64_t>(snapshot.body(), 136);
  EXPECT_GT(bid, 150000) << "yen pairs in thousandths";
  EXPECT_GT(ask, bid);
  c.Send(7452, 2, request);
  Packet registered = c.Next();
  EXPECT_EQ(registered.code(), 7452);
  EXPECT_EQ(registered.body()[17], '3');
  EXPECT_EQ(Get<int64_t>(registered.body(), 98), bid);
  Set("push rates");
  Packet tick = c.Next();
  EXPECT_EQ(tick.code(), 7462);
  EXPECT_EQ(tick.body().substr(1, 7), "USD/JPY");
  EXPECT_LE(std::llabs(Get<int64_t>(tick.body(), 98) - bid), 3) << "a step of the walk";
  c.Send(7952, 3, request);
  EXPECT_EQ(c.Next().code(), 7952);
  Set("push rates");
  c.Send(7452, 4, std::string(20, '\0'));
  Packet unknown = c.Next();
  EXPECT_EQ(unknown.code(), 7452) << "no real-time record after the release";
  EXPECT_EQ(unknown.errNo(), 150) << "an unknown symbol";
}

}  // namespace
