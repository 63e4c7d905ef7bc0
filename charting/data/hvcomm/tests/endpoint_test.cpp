// The asynchronous endpoint against marketpeer and local sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "hvcomm/Packets.h"
#include "hvcomm/QueryKeyRows.h"
#include "hvcomm/Transport.h"

namespace {

using namespace NEndpoint;
namespace pk = hvcomm::packets;

// The owner window: every notification the endpoint posts, in order.
class Owner {
 public:
  Owner() {
    hwnd = CreateMessageWindow("HvTestOwner", "owner", [this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m == kNotifyMessage) codes.push_back(static_cast<int>(w));
      return 0;
    });
  }
  ~Owner() { DestroyWindow(hwnd); }
  bool Has(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
  int Count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  HWND hwnd;
  std::vector<int> codes;
};

std::string LoginPacket() {
  pk::LoginBody b{};
  pk::PutField(b.userCode, 17, hvcomm::querykey::MakeUserCode(0, "user0001", "pass0001"), '\0');
  std::memset(b.spaces, ' ', 3);
  pk::PutField(b.appVersion, 16, "9.9", '\0');
  return hvcomm::build_packet('C', "CON", std::string(reinterpret_cast<char*>(&b), sizeof b));
}

std::string ErrorText(Endpoint& e, int size, bool* result) {
  std::vector<char> buffer(static_cast<size_t>(size), 'X');
  *result = e.GetErrorText(buffer.data(), size);
  return buffer.data();
}

int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

class EndpointTest : public ::testing::Test {
 protected:
  hvtest::EventLoop loop;
  Owner owner;
  std::unique_ptr<AsyncWskEndpoint> endpoint{hvcomm::create_real_endpoint(owner.hwnd)};
};

TEST_F(EndpointTest, ConnectsWritesInOrderReadsPacketsAndSeesTheLostConnection) {
  qntest::MarketPeer peer;
  ASSERT_TRUE(peer.started());
  ASSERT_TRUE(endpoint->Connect(peer.rtPort, "127.0.0.1"));
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(CONNECTED); }));
  EXPECT_TRUE(endpoint->IsConnected());
  hvcomm::send_packet(endpoint.get(), LoginPacket());
  hvcomm::send_packet(endpoint.get(), hvcomm::build_packet('A', "PIG", "120000  "));
  EXPECT_NE(loop.WaitLine(peer, "RT< CON"), "");
  EXPECT_EQ(loop.WaitLine(peer, "RT< "), "RT< PIG");
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Count(DATAREADY) == 2; }));
  EXPECT_GE(owner.Count(DATASENT), 2);
  std::unique_ptr<FixedDataBlock> first(endpoint->Read()), second(endpoint->Read());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(pk::PacketCode(first->data), "CNR");
  EXPECT_EQ(pk::PacketCode(second->data), "POG");
  EXPECT_EQ(endpoint->Read(), nullptr);
  EXPECT_EQ(endpoint->GetLastError(), 13);
  peer.Command("drop");
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(LOSTCONN); }, &peer));
  EXPECT_FALSE(endpoint->IsConnected());
  EXPECT_EQ(endpoint->GetSocket(), INVALID_SOCKET);
}

TEST_F(EndpointTest, ARefusedConnectArrivesAsAnAsyncErrorWithItsCode) {
  ASSERT_TRUE(endpoint->Connect(ClosedPort(), "127.0.0.1"));
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(ASYNCERROR); }));
  EXPECT_EQ(endpoint->GetLastError(), 10061);
  bool ok = false;
  EXPECT_EQ(ErrorText(*endpoint, 500, &ok),
            "The connection to the server was refused, possibly because the server is down.  Please contact your "
            "system administrator.");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(owner.Has(CONNECTED));
}

TEST_F(EndpointTest, AnUnresolvableHostFailsAtOnceWithCodeFive) {
  EXPECT_FALSE(endpoint->Connect(80, "no-such-host.invalid"));
  EXPECT_EQ(endpoint->GetLastError(), 5);
  loop.RunUntil([] { return true; });
  EXPECT_TRUE(owner.codes.empty());
}

TEST_F(EndpointTest, NotificationMessageMustBeAboveUserPlusNinetyNine) {
  EXPECT_FALSE(endpoint->SetNotifyMessage(1123));
  EXPECT_EQ(endpoint->GetLastError(), 14);
  EXPECT_TRUE(endpoint->SetNotifyMessage(1124));
  EXPECT_EQ(endpoint->notifyMessage, 1124u);
}

TEST_F(EndpointTest, ErrorTextsByCodeAndIntoSmallBuffers) {
  struct Case {
    int code;
    const char* text;
    bool specific;
    int codeAfter;
  } cases[] = {
      {0, "No error.", true, 0},
      {2, "Out of memory.", true, 2},
      {3, "Error #3 has occurred.", false, 4},  // placeholder replaced below
      {7, "A bad IP address was given.", true, 7},
      {11, "Internal WinsockStreamEndpoint error #11 has occurred. Please call technical support.", false, 4},
      {12, "A spurious Winsock event was triggered.  Please call technical support.", true, 12},
      {15, "Internal AsyncWskEndpoint error #15 has occurred.  Please call technical support.", false, 4},
      {10054,
       "The connection to the server has unexpectedly been closed.  Please contact your system administrator.", true,
       10054},
      {10092, "Version 1.1 of Winsock required, but version 1.1was found.", true, 10092},
      {10999, "Winsock error #10999 has occurred. Please call technical support.", false, 4},
  };
  for (const Case& c : cases) {
    if (c.code == 3) continue;
    endpoint->errorCode = c.code;
    bool ok = false;
    EXPECT_EQ(ErrorText(*endpoint, 500, &ok), c.text) << c.code;
    EXPECT_EQ(ok, c.specific) << c.code;
    EXPECT_EQ(endpoint->GetLastError(), c.codeAfter) << c.code;
  }
  endpoint->errorCode = 3;
  bool ok = true;
  EXPECT_EQ(ErrorText(*endpoint, 500, &ok), "A buffer was too small to hold all the data it needed to hold.");
  endpoint->errorCode = 7;
  EXPECT_EQ(ErrorText(*endpoint, 6, &ok), "A bad");
  EXPECT_FALSE(ok);
  EXPECT_EQ(endpoint->GetLastError(), 3);
  endpoint->errorCode = 5;
  EXPECT_EQ(ErrorText(*endpoint, 1, &ok), "");
  EXPECT_EQ(endpoint->GetLastError(), 3);
}

// A server of the test's own that writes scripted bytes once connected.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<std::string> pieces) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this, pieces] {
      client_ = ::accept(listener_, nullptr, nullptr);
      for (const std::string& p : pieces) ::send(client_, p.data(), p.size(), MSG_NOSIGNAL);
    });
  }
  ~ScriptedServer() {
    thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  int port = 0;

 private:
  int listener_ = -1, client_ = -1;
  std::thread thread_;
};

TEST_F(EndpointTest, ProxyAnswersAreCollectedToTheirBlankLineAndJudgedByTheStatus) {
  std::string pog = hvcomm::build_packet('A', "POG", "");
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int expected;
    int packetsAfter;
  } cases[] = {
      {"200 in one read", {"HTTP/1.0 200 Connection established\r\n\r\n"}, PROXYOK, 0},
      {"407", {"HTTP/1.0 407 Proxy Authentication Required\r\nX: 200\r\n\r\n"}, PROXYFAIL, 0},
      {"200 in pieces", {"H", "TTP/1.0 2", "00 OK\r\n", "\r", "\n"}, PROXYOK, 0},
      {"packet right after the blank line", {"HTTP/1.1 200 OK\r\n\r\n" + pog}, PROXYOK, 1},
      {"2000 is no 200", {"HTTP/1.0 2000 Odd\r\n\r\n"}, PROXYFAIL, 0},
  };
  for (const Case& c : cases) {
    Owner o;
    std::unique_ptr<AsyncWskEndpoint> e(hvcomm::create_real_endpoint(o.hwnd));
    ScriptedServer server(c.pieces);
    ASSERT_TRUE(e->Connect(server.port, "127.0.0.1")) << c.name;
    ASSERT_TRUE(loop.RunUntil([&] { return o.Has(c.expected); })) << c.name;
    loop.RunUntil([&] { return o.Count(DATAREADY) >= c.packetsAfter; });
    EXPECT_EQ(o.Count(PROXYOK) + o.Count(PROXYFAIL), 1) << c.name;
    EXPECT_EQ(o.Count(DATAREADY), c.packetsAfter) << c.name;
    EXPECT_FALSE(o.Has(ASYNCERROR)) << c.name;
  }
}

TEST_F(EndpointTest, ProxyTunnelThroughMarketpeer) {
  qntest::MarketPeer peer;
  ASSERT_TRUE(peer.Set("proxy-user", "pu"));
  ASSERT_TRUE(peer.Set("proxy-password", "pp"));
  ASSERT_TRUE(endpoint->Connect(peer.proxyPort, "127.0.0.1"));
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(CONNECTED); }));
  std::string connect = pk::BuildProxyConnect("127.0.0.1", peer.rtPort, "pu", "pp");
  NEndpoint::FixedDataBlock block(connect.data(), static_cast<int32_t>(connect.size()));
  endpoint->Write(block);
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(PROXYOK); }, &peer));
  hvcomm::send_packet(endpoint.get(), LoginPacket());
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(DATAREADY); }, &peer));
  std::unique_ptr<FixedDataBlock> reply(endpoint->Read());
  EXPECT_EQ(pk::PacketCode(reply->data), "CNR");
}

TEST_F(EndpointTest, GarbledLengthEndsTheConnectionWithAnAsyncError) {
  std::string bad(8, 'x');
  pk::WriteInt32(bad.data(), 9000);
  ScriptedServer server({hvcomm::build_packet('A', "POG", ""), bad});
  ASSERT_TRUE(endpoint->Connect(server.port, "127.0.0.1"));
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(ASYNCERROR); }));
  EXPECT_EQ(endpoint->GetLastError(), 10053);
  EXPECT_EQ(owner.Count(DATAREADY), 1);
}

TEST_F(EndpointTest, DestroyingAConnectedEndpointClosesItsSocketAtOnce) {
  qntest::MarketPeer peer;
  ASSERT_TRUE(endpoint->Connect(peer.rtPort, "127.0.0.1"));
  ASSERT_TRUE(loop.RunUntil([&] { return owner.Has(CONNECTED); }));
  endpoint.reset();
  EXPECT_NE(loop.WaitLine(peer, "RT CLOSED"), "");
}

}  // namespace
