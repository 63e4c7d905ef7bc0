// Sockets with window-message events and HTTP on libcurl, against local
// sockets of the test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.h"
#include "platform/win_qt.h"
#include "platform/wsk.h"

namespace {

// ConnectTo and the tests register this number with WSAAsyncSelect, and EventWindow records no
// other message.
constexpr UINT kSocketMessage = WM_USER + 342;

// Gives a test the event loop that socket notifiers and posted messages depend on. Nothing is
// delivered while the test body runs straight on, so events reach a window only inside RunUntil or
// Settle.
class Loop {
 public:
  Loop() {
    // Qt allows one application object per process, so an existing one is used and left alone.
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    pump_ = std::make_unique<platform::QtMessagePump>();
  }
  // Asks the condition before the clock, so a condition that already holds succeeds without
  // serving any event. The deadline is looked at between rounds, and false tells the caller that
  // the condition never came true.
  bool RunUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
  }
  // Serves what is due, a few rounds: for "nothing more came".
  void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

 private:
  // QCoreApplication keeps references to argc and argv, so these three members stand before app_
  // and outlive it. pump_ comes last and is therefore destroyed while the application still
  // exists.
  int argc_ = 1;
  char name_[8] = "nettest";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
  std::unique_ptr<platform::QtMessagePump> pump_;
};

struct Seen {
  WORD event;
  WORD error;
};

// A window that records every socket event it gets.
class EventWindow {
 public:
  EventWindow() {
    // The callback holds this, so the object must stay where it was built. The destructor ends the
    // window while the vector still exists. The event code and the error both come out of the
    // LPARAM.
    hwnd = CreateMessageWindow("NetTestWindow", "events", [this](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
      if (m == kSocketMessage) events.push_back({WSAGETSELECTEVENT(l), WSAGETSELECTERROR(l)});
      return 0;
    });
  }
  ~EventWindow() { DestroyWindow(hwnd); }
  int Count(WORD event) const {
    int n = 0;
    for (const Seen& s : events) n += s.event == event;
    return n;
  }
  HWND hwnd;
  std::vector<Seen> events;
};

// The zeroed address asks for port 0, so the kernel picks a free port and getsockname reads it
// back for the caller. Once listen has run, the kernel completes connects by itself, which lets a
// test connect first and accept later. The caller closes the descriptor.
int Listener(int* port) {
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

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Selects before it connects, so that even a failure known at once has a window to go to. The
// results are dropped because the tests that use this read the outcome from the events.
SOCKET ConnectTo(int port, HWND window, long events) {
  SOCKET s = wsk::Socket(AF_INET, SOCK_STREAM, 0);
  WSAAsyncSelect(s, window, kSocketMessage, events);
  sockaddr_in a = Loopback(port);
  wsk::Connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return s;
}

constexpr long kStream = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;

TEST(AsyncSelect, ConnectWriteReadAndCloseComeAsWinsockOrdersThem) {
  Loop loop;
  EventWindow w;
  int port = 0;
  int listener = Listener(&port);
  SOCKET s = wsk::Socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, w.hwnd, kSocketMessage, kStream), 0);
  sockaddr_in a = Loopback(port);
  // The connect is only started here: success or failure comes later as FD_CONNECT, even if the
  // kernel finished at once.
  EXPECT_EQ(wsk::Connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  int peer = ::accept(listener, nullptr, nullptr);
  // FD_WRITE is posted right after FD_CONNECT, so waiting for the second event guarantees that
  // both are recorded before their order is checked.
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_WRITE) == 1; }));
  ASSERT_GE(w.events.size(), 2u);
  EXPECT_EQ(w.events[0].event, FD_CONNECT);
  EXPECT_EQ(w.events[0].error, 0);
  EXPECT_EQ(w.events[1].event, FD_WRITE);

  ::send(peer, "abcdef", 6, 0);
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_READ) == 1; }));
  loop.Settle();
  EXPECT_EQ(w.Count(FD_READ), 1);  // again only after a receive
  char buffer[4];
  EXPECT_EQ(wsk::Recv(s, buffer, 4, 0), 4);
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_READ) == 2; }));  // two bytes are left
  // This takes the last two of the six bytes and arms reading once more, so the next thing the
  // socket can report is the peer's close.
  EXPECT_EQ(wsk::Recv(s, buffer, 4, 0), 2);
  ::close(peer);
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_CLOSE) == 1; }));
  EXPECT_EQ(w.events.back().error, 0);
  loop.Settle();
  EXPECT_EQ(w.Count(FD_CLOSE), 1);
  wsk::CloseSocket(s);
  ::close(listener);
}

TEST(AsyncSelect, ARefusedConnectCarriesItsErrorAndAResetClosesWithOne) {
  Loop loop;
  EventWindow w;
  int port = 0;
  ::close(Listener(&port));
  // The listener was opened and closed just to learn a port on which nobody listens now, so the
  // kernel refuses this connect.
  SOCKET s = ConnectTo(port, w.hwnd, kStream);
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_CONNECT) == 1; }));
  EXPECT_EQ(w.events[0].error, WSAECONNREFUSED);
  // A failed connect ends the socket's events: neither FD_WRITE nor FD_CLOSE may follow the one
  // FD_CONNECT.
  loop.Settle();
  EXPECT_EQ(w.events.size(), 1u);
  wsk::CloseSocket(s);

  EventWindow r;
  int listener = Listener(&port);
  SOCKET c = ConnectTo(port, r.hwnd, FD_READ | FD_CONNECT | FD_CLOSE);
  int peer = ::accept(listener, nullptr, nullptr);
  // Waiting for FD_CONNECT first keeps the reset below from turning up as the error of the connect
  // itself.
  ASSERT_TRUE(loop.RunUntil([&] { return r.Count(FD_CONNECT) == 1; }));
  // Linger switched on with zero seconds makes close send a reset instead of an orderly end, so
  // FD_CLOSE has to carry an error.
  linger abort{1, 0};
  ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(peer);
  ASSERT_TRUE(loop.RunUntil([&] { return r.Count(FD_CLOSE) == 1; }));
  EXPECT_EQ(r.events.back().error, WSAECONNRESET);
  wsk::CloseSocket(c);
  ::close(listener);
}

TEST(AsyncSelect, WriteComesAgainAfterAWouldBlockAndAcceptAfterAccept) {
  Loop loop;
  EventWindow w;
  SOCKET listener = wsk::Socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  ASSERT_EQ(wsk::Bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  wsk::GetSockName(listener, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin_port);
  // Selected before Listen on purpose: Listen has to arm the accept event for a selection that
  // already exists.
  WSAAsyncSelect(listener, w.hwnd, kSocketMessage, FD_ACCEPT);
  ASSERT_EQ(wsk::Listen(listener, 5), 0);
  int c1 = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to = Loopback(port);
  ::connect(c1, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_ACCEPT) == 1; }));
  int c2 = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(c2, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // The second client is already queued, but the first FD_ACCEPT has not been answered by an
  // Accept, so the count must stay at 1. The Accept below arms the event again and the waiting
  // client raises the second one.
  loop.Settle();
  EXPECT_EQ(w.Count(FD_ACCEPT), 1);
  SOCKET accepted = wsk::Accept(listener, nullptr, nullptr);
  ASSERT_NE(accepted, INVALID_SOCKET);
  ASSERT_TRUE(loop.RunUntil([&] { return w.Count(FD_ACCEPT) == 2; }));

  EventWindow sender;
  WSAAsyncSelect(accepted, sender.hwnd, kSocketMessage, FD_WRITE);
  ASSERT_TRUE(loop.RunUntil([&] { return sender.Count(FD_WRITE) == 1; }));  // connected: writable at once
  std::string block(1 << 16, 'x');
  // Nobody reads on c1, so 64 KiB blocks fill both sockets' buffers until a send would block. The
  // limit of 10000 rounds, about 655 MB, only keeps the loop finite.
  for (int i = 0; i < 10000 && wsk::Send(accepted, block.data(), static_cast<int>(block.size()), 0) > 0; ++i) {
  }
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  loop.Settle();
  EXPECT_EQ(sender.Count(FD_WRITE), 1);
  char chunk[1 << 16];
  // c1 is a blocking socket, so MSG_DONTWAIT is what ends this loop once the buffer is empty.
  while (::recv(c1, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
  }
  // Draining goes on inside the condition, because bytes still held on the sending side move over
  // as room appears, and the sender becomes writable only when enough of its own buffer is free.
  ASSERT_TRUE(loop.RunUntil([&] {
    ::recv(c1, chunk, sizeof chunk, MSG_DONTWAIT);
    return sender.Count(FD_WRITE) == 2;
  }));
  wsk::CloseSocket(accepted);
  wsk::CloseSocket(listener);
  ::close(c1);
  ::close(c2);
}

TEST(WinsockErrors, ErrnoValuesMapOntoWinsockNumbers) {
  struct Case {
    int err;
    int wsa;
  } cases[] = {{0, 0},
               {ECONNREFUSED, WSAECONNREFUSED},
               {ECONNRESET, WSAECONNRESET},
               {EPIPE, WSAECONNRESET},
               {ETIMEDOUT, WSAETIMEDOUT},
               {EHOSTUNREACH, WSAEHOSTUNREACH},
               {ENETDOWN, WSAENETDOWN},
               {EAGAIN, WSAEWOULDBLOCK},
               {EINPROGRESS, WSAEWOULDBLOCK},
               {ENOTCONN, WSAENOTCONN},
               {ECONNABORTED, WSAECONNABORTED},
               {ENOBUFS, WSAENOBUFS},
               {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
               {EINVAL, WSAEINVAL}};
  // Several errno values may share one Winsock number: EPIPE and ECONNRESET both give
  // WSAECONNRESET, EAGAIN and EINPROGRESS both give WSAEWOULDBLOCK. The errno is printed to show
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(WsaErrorFromErrno(c.err), c.wsa) << c.err;
  std::vector<in_addr> none;
  // The .invalid top-level domain is reserved and never resolves. The null pointer shows that the
  // official name is optional.
  EXPECT_FALSE(wsk::GetHostByName("no-such-host.invalid", nullptr, &none));
  EXPECT_NE(WSAGetLastError(), 0);
  EXPECT_EQ(wsk::GetServByName("no-such-service-name"), 0);
}

TEST(Url, SyntaxCheckAndValueEncoding) {
  struct Case {
    const char* url;
    bool valid;
  } cases[] = {{"http://127.0.0.1:80/q?gkey=A,B", true}, {"https://host/x", true}, {"http:/host", false},
               {"://host", false},  {"http://", false},   {"http://host/a b", false},
               {"http://host/\n", false}, {"1http://host", false}};
  for (const Case& c : cases) EXPECT_EQ(platform::net::IsValidURL(c.url), c.valid) << c.url;
  // Encoding works byte by byte: the two UTF-8 bytes C3 A9 become %C3%A9, a space becomes %20 and
  // not a plus sign, and the tilde stays as it is.
  EXPECT_EQ(platform::net::UrlEncodeValue("a b&c=d/\xC3\xA9~"), "a%20b%26c%3Dd%2F%C3%A9~");
}

// One HTTP answer from a socket of the test's own; the request it read.
class OneAnswer {
 public:
  // With `held`, the answer waits until Release (or 20 s).
  explicit OneAnswer(std::string answer, bool held = false) {
    // The socket listens before the thread starts, so port is valid when the constructor returns
    // and a client may connect before accept is reached. The thread serves one client and waits
    // for it without limit, so each object needs one transfer.
    listener_ = Listener(&port);
    thread_ = std::thread([this, answer, held] {
      int c = ::accept(listener_, nullptr, nullptr);
      char chunk[4096];
      // Reads to the blank line that ends the headers; a request body is not waited for.
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
      }
      {
        std::unique_lock lock(mutex_);
        asked_ = true;
        changed_.notify_all();
        // wait_for gives the mutex up while it waits, so WaitAsked and Release can take it. The
        // predicate also covers a Release that came before the wait.
        if (held) changed_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
      }
      ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  ~OneAnswer() {
    // Join may have been called already, and joining a thread twice is an error. The listener is
    // closed only after the thread that uses it has ended.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  // Call this before reading request, which the thread fills without a lock.
  void Join() { thread_.join(); }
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
  std::string request;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false, released_ = false;
  int listener_ = -1;
  std::thread thread_;
};

TEST(HttpTransfer, PostsKeepsTheWholeBodyAndReportsTheStatus) {
  // The length is given because the text holds a zero byte: taken as a plain C string it would end
  // after ABC, 3 bytes instead of 7.
  std::string body("ABC\0DEF", 7);
  OneAnswer server("HTTP/1.0 404 Not Found\r\nContent-Length: 7\r\n\r\n" + body);
  platform::net::HttpRequest r;
  r.method = "POST";
  r.url = "http://127.0.0.1:" + std::to_string(server.port) + "/q?gkey=X";
  r.headers = {"Content-Type: application/x-www-form-urlencoded"};
  platform::net::HttpResponse a = platform::net::HttpTransfer(r);
  server.Join();
  // sent speaks of the transfer and not of the status, so a 404 that arrived whole still counts as
  // sent.
  EXPECT_TRUE(a.sent);
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body, body);
  EXPECT_EQ(server.request.substr(0, 20), "POST /q?gkey=X HTTP/");
  EXPECT_NE(server.request.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  // A POST with an empty body must still state its length.
  EXPECT_NE(server.request.find("Content-Length: 0"), std::string::npos);
}

TEST(HttpTransfer, ThroughAProxyWithUserAndPasswordAndRefusedSchemes) {
  OneAnswer proxy("HTTP/1.0 200 OK\r\n\r\nvia proxy");
  platform::net::HttpRequest r;
  r.url = "http://127.0.0.1:1/login.php";
  r.proxy = {"127.0.0.1", std::to_string(proxy.port), "puser", "ppass"};
  platform::net::HttpResponse a = platform::net::HttpTransfer(r);
  proxy.Join();
  EXPECT_EQ(a.body, "via proxy");
  // A proxy gets the whole URL in the request line, where a server would get only the path. The
  // target on port 1 is never contacted by the test's proxy, which answers by itself.
  EXPECT_EQ(proxy.request.substr(0, 38), "GET http://127.0.0.1:1/login.php HTTP/");
  EXPECT_NE(proxy.request.find("Proxy-Authorization: Basic cHVzZXI6cHBhc3M="), std::string::npos);
  platform::net::HttpRequest file;
  file.url = "file:///etc/passwd";
  platform::net::HttpResponse refused = platform::net::HttpTransfer(file);
  EXPECT_FALSE(refused.sent);
  EXPECT_TRUE(refused.body.empty());
  EXPECT_FALSE(refused.error.empty());
}

// A transfer that may be cancelled answers as any other while nobody
// cancels it; cancelled, it ends while the server still holds its answer.
TEST(HttpTransfer, ACancelledTransferEndsWithoutWaitingForTheServer) {
  std::atomic<bool> cancel{false};
  {
    OneAnswer server("HTTP/1.0 200 OK\r\n\r\nanswer");
    platform::net::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(server.port) + "/q";
    r.cancel = &cancel;
    platform::net::HttpResponse a = platform::net::HttpTransfer(r);
    EXPECT_TRUE(a.sent);
    EXPECT_EQ(a.body, "answer");
  }
  OneAnswer server("HTTP/1.0 200 OK\r\n\r\nlate answer", true);
  platform::net::HttpResponse cancelled;
  // HttpTransfer blocks until it ends, so it runs on its own thread while this one sets the flag.
  std::thread transfer([&] {
    platform::net::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(server.port) + "/q";
    r.cancel = &cancel;
    cancelled = platform::net::HttpTransfer(r);
  });
  // The request has arrived and the answer is held back, so the cancel hits a transfer that is
  // waiting for the server.
  ASSERT_TRUE(server.WaitAsked());
  cancel = true;
  transfer.join();
  // Released only after the join, which shows that the transfer ended without the answer. It also
  // spares the server's destructor the rest of the 20 s hold.
  server.Release();
  EXPECT_FALSE(cancelled.sent);
  EXPECT_EQ(cancelled.body, "");
}

}  // namespace
