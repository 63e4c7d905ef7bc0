// User-interface threads and the asynchronous socket on them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/asyncsocket.h"
#include "platform/mfc/uithread.h"
#include "qntest/QtApplication.h"

namespace {

// Built at namespace scope so that the Qt application is there before a test body runs. The
// pointer itself goes unused; only the initialiser's effect is wanted.
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

// What the socket thread saw, for the test thread to wait on.
struct Journal {
  // Guards events, which the socket thread writes while the test thread searches it.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> events;
  void Add(const std::string& e) {
    {
      std::lock_guard<std::mutex> guard(lock);
      events.push_back(e);
    }
    // Notified after the guard is gone, so a woken waiter does not run straight into a held mutex.
    changed.notify_all();
  }
  // Searches the whole history, so an event journalled before the call counts too and cannot be
  // missed. For the same reason it cannot tell a second occurrence from the first. Returns false
  // after 15 seconds without the event.
  bool WaitFor(const std::string& e) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(15), [&] {
      for (const std::string& x : events)
        if (x == e) return true;
      return false;
    });
  }
};

class Socket : public CAsyncSocket {
 public:
  explicit Socket(Journal& j) : journal(j) {}
  // Held by reference and written from the other thread, so the journal must outlive the thread.
  // The tests declare it before the SocketThread.
  Journal& journal;
  void OnConnect(int error) override { journal.Add("connect " + std::to_string(error)); }
  void OnReceive(int) override {
    char buffer[64] = {};
    const int n = Receive(buffer, sizeof buffer - 1);
    if (n > 0) journal.Add("receive " + std::string(buffer, static_cast<size_t>(n)));
  }
  void OnClose(int) override { journal.Add("close"); }
};

class SocketThread : public CWinThread {
 public:
  SocketThread(Journal& j, int port) : journal(j), port_(port) {}
  Journal& journal;
  // The socket is made here and not in the constructor, because the constructor runs on the test's
  // thread and the socket's events belong to the thread that creates it.
  BOOL InitInstance() override {
    journal.Add("init");
    socket_ = std::make_unique<Socket>(journal);
    if (!socket_->Create()) return FALSE;
    // A connect still in progress fails with WSAEWOULDBLOCK, and its outcome comes later through
    // OnConnect. Only another error is journalled here.
    if (!socket_->Connect("127.0.0.1", static_cast<UINT>(port_)) && CAsyncSocket::GetLastError() != WSAEWOULDBLOCK)
      journal.Add("connect failed at once");
    return TRUE;
  }
  int ExitInstance() override {
    // Destroyed on its own thread and before "exit" is journalled, so no socket event can follow
    // that entry.
    socket_.reset();
    journal.Add("exit");
    return 0;
  }

 private:
  int port_;
  std::unique_ptr<Socket> socket_;
};

// Opens a loopback listener. The port in the zeroed address is 0, so the system picks a free one,
// which getsockname reads back into *port. The caller closes the descriptor.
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

TEST(UiThread, SocketEventsArriveOnTheThreadThatMadeTheSocket) {
  int port = 0;
  const int listener = Listen(&port);
  Journal journal;
  SocketThread thread(journal, port);
  ASSERT_TRUE(AfxStartUIThread(&thread));
  EXPECT_FALSE(AfxStartUIThread(&thread)) << "already running";
  EXPECT_NE(AfxUIThreadId(&thread), 0u);
  // Can arrive before accept is called below: the system completes the handshake for a connection
  // waiting in the listen queue.
  ASSERT_TRUE(journal.WaitFor("connect 0"));
  const int server = ::accept(listener, nullptr, nullptr);
  ASSERT_EQ(::send(server, "ping", 4, 0), 4);
  ASSERT_TRUE(journal.WaitFor("receive ping"));
  ::close(server);
  ASSERT_TRUE(journal.WaitFor("close"));
  EXPECT_TRUE(AfxQuitUIThread(&thread));
  EXPECT_TRUE(AfxWaitUIThread(&thread, 15000));
  EXPECT_EQ(AfxUIThreadId(&thread), 0u);
  // Read without the lock, which is sound only because the wait above saw the thread end.
  EXPECT_EQ(journal.events.back(), "exit");
  EXPECT_FALSE(AfxQuitUIThread(&thread)) << "no longer running";
  ::close(listener);
}

// A thread told to quit before its loop runs ends all the same.
class IdleThread : public CWinThread {
 public:
  std::atomic<int> exits{0};
  BOOL InitInstance() override {
    PostQuitMessage(0);
    return TRUE;
  }
  // Counts over all runs of the same object; the start-again test relies on reaching 2.
  int ExitInstance() override { return ++exits; }
};

TEST(UiThread, AQuitQueuedBeforeTheLoopEndsTheThread) {
  IdleThread thread;
  ASSERT_TRUE(AfxStartUIThread(&thread));
  EXPECT_TRUE(AfxWaitUIThread(&thread, 15000));
  EXPECT_EQ(thread.exits.load(), 1);
}

TEST(UiThread, ARefusedConnectIsReported) {
  int port = 0;
  ::close(Listen(&port));
  Journal journal;
  SocketThread thread(journal, port);
  ASSERT_TRUE(AfxStartUIThread(&thread));
  // The refusal comes through OnConnect with its error code, as a success comes with 0.
  ASSERT_TRUE(journal.WaitFor("connect " + std::to_string(WSAECONNREFUSED)));
  AfxQuitUIThread(&thread);
  EXPECT_TRUE(AfxWaitUIThread(&thread, 15000));
}

// A thread's own clean-up after ExitInstance (its thread-local objects, the
// event loop's data) is over when the wait for it returns: nothing of it
// runs on while the program goes on to end.
std::atomic<int> g_witnessesGone{0};
struct ThreadWitness {
  ~ThreadWitness() {
    // Slow on purpose: a wait that returned at ExitInstance would see the
    // count before this adds to it.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    ++g_witnessesGone;
  }
};

class WitnessedThread : public CWinThread {
 public:
  BOOL InitInstance() override {
    // Constructed anew in each run's thread and destroyed as that thread ends, after ExitInstance.
    thread_local ThreadWitness witness;
    (void)witness;
    PostQuitMessage(0);
    return TRUE;
  }
};

TEST(UiThread, TheWaitReturnsWhenTheThreadIsGoneAndTheObjectStartsAgain) {
  WitnessedThread thread;
  g_witnessesGone = 0;
  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(AfxStartUIThread(&thread)) << "run " << run;
    ASSERT_TRUE(AfxWaitUIThread(&thread, 15000)) << "run " << run;
    EXPECT_EQ(g_witnessesGone.load(), run) << "run " << run << ": the thread's clean-up is over";
    EXPECT_TRUE(AfxWaitUIThread(&thread, 0)) << "run " << run << ": waited again";
  }
  // A run that ended without a wait makes way for the next start.
  IdleThread idle;
  // Nobody waits for this run; the loop below only watches for the thread id to become 0.
  ASSERT_TRUE(AfxStartUIThread(&idle));
  while (AfxUIThreadId(&idle) != 0) std::this_thread::yield();
  EXPECT_TRUE(AfxStartUIThread(&idle)) << "started again after an end nobody waited for";
  EXPECT_TRUE(AfxWaitUIThread(&idle, 15000));
  EXPECT_EQ(idle.exits.load(), 2);
}

}  // namespace
