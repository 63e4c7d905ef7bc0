// The socket thread's connection without the session: connect results,
// the send queue behind a server that does not read, the close.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "Socket.h"
#include "qntest/QtApplication.h"

namespace {

[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

class Recording : public zb_cim::CTSocket {
 public:
  std::mutex lock;
  std::string received;
  std::atomic<int> exits{0};
  bool PushDataQue(const char* bytes, int length) override {
    std::lock_guard<std::mutex> guard(lock);
    received.append(bytes, static_cast<size_t>(length));
    return true;
  }
  void OnThreadExit() override { ++exits; }
};

int Listen(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 4);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

TEST(SocketThread, ARefusedConnectEndsInClosedStateAndEndsTheThread) {
  int port = 0;
  ::close(Listen(&port));
  auto socket = std::make_unique<Recording>();
  socket->ConnectHost("127.0.0.1", port);
  const int state = socket->State();
  EXPECT_TRUE(state == zb_cim::CTSocket::kConnectFailed || state == zb_cim::CTSocket::kClosed) << state;
  EXPECT_TRUE(socket->CloseConnection());
  EXPECT_EQ(socket->exits.load(), 1);
}

TEST(SocketThread, BytesTheSocketCannotTakeQueueAndLeaveInOrder) {
  int port = 0;
  const int listener = Listen(&port);
  auto socket = std::make_unique<Recording>();
  socket->ConnectHost("127.0.0.1", port);
  ASSERT_EQ(socket->State(), zb_cim::CTSocket::kConnected);
  const int server = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(server, 0);
  // Keep-alive probes after 5 s, then every second; a close resets at once.
  struct Option {
    int level, name, value;
  } options[] = {{SOL_SOCKET, SO_KEEPALIVE, 1}, {IPPROTO_TCP, TCP_KEEPIDLE, 5}, {IPPROTO_TCP, TCP_KEEPINTVL, 1}};
  for (const Option& o : options) {
    int value = -1;
    socklen_t size = sizeof value;
    ASSERT_EQ(::getsockopt(socket->m_hSocket, o.level, o.name, &value, &size), 0);
    EXPECT_EQ(value, o.value) << o.name;
  }
  linger l{};
  socklen_t size = sizeof l;
  ASSERT_EQ(::getsockopt(socket->m_hSocket, SOL_SOCKET, SO_LINGER, &l, &size), 0);
  EXPECT_EQ(l.l_onoff, 1);
  EXPECT_EQ(l.l_linger, 0);
  // Far more than the socket buffers hold, while the server reads nothing.
  std::string sent;
  bool queued = false;
  for (int i = 0; i < 400 && !queued; ++i) {
    std::string block(65536, static_cast<char>('a' + i % 26));
    block[0] = static_cast<char>(i);
    const int taken = socket->Send(block.data(), static_cast<int>(block.size()));
    queued = taken < static_cast<int>(block.size());
    EXPECT_FALSE(socket->LastSendFailed());
    sent += block;
  }
  ASSERT_TRUE(queued) << "the socket took everything at once";
  const std::string behind(1000, 'z');
  EXPECT_EQ(socket->Send(behind.data(), 1000), -1) << "queued behind the earlier bytes";
  sent += behind;
  std::string got;
  char chunk[65536];
  while (got.size() < sent.size()) {
    pollfd p{server, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 15000), 1);
    const ssize_t n = ::recv(server, chunk, sizeof chunk, 0);
    ASSERT_GT(n, 0);
    got.append(chunk, static_cast<size_t>(n));
  }
  EXPECT_TRUE(got == sent) << "every byte, in order";
  // What the server sends reaches the cutter on the socket thread.
  ASSERT_EQ(::send(server, "hello", 5, 0), 5);
  EXPECT_TRUE(socket->CloseConnection()) << "closed within its wait";
  EXPECT_EQ(socket->exits.load(), 1);
  ::close(server);
  ::close(listener);
}

TEST(SocketThread, TheServersCloseEndsTheThread) {
  int port = 0;
  const int listener = Listen(&port);
  auto socket = std::make_unique<Recording>();
  socket->ConnectHost("127.0.0.1", port);
  const int server = ::accept(listener, nullptr, nullptr);
  ASSERT_EQ(::send(server, "abcdef", 6, 0), 6);
  ::close(server);
  EXPECT_TRUE(socket->WaitThreadEnd(15000)) << "the thread ends by itself";
  EXPECT_EQ(socket->State(), zb_cim::CTSocket::kClosed);
  EXPECT_EQ(socket->exits.load(), 1);
  std::lock_guard<std::mutex> guard(socket->lock);
  EXPECT_EQ(socket->received, "abcdef") << "the bytes before the close were read";
  ::close(listener);
}

}  // namespace
