// Cross-process tests of the window layer against win_test_peer.
#include "platform/win.h"
// Every case's peer is a "QnWinPeer" window, and CTest runs the cases as
// processes of their own at once: in the program's shared runtime folder a
// look-up of the first window of the class (or a broadcast) met the peers of
// the other cases as they came and went. Each process of the program keeps
// its windows in a folder of its own.
#include "platform/window.h"
#include "qntest/OwnRuntimeFolder.h"
#include "qntest/SpawnPeer.h"
#include "raw_wire.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <map>
#include <thread>
#include <vector>

namespace {

using rawwire::RawIsWindow;

// Starts the peer and reads the window handle it prints.
class Peer {
 public:
  Peer() {
    title_ = "peer-" + std::to_string(::getpid()) + "-" + std::to_string(++count_);
    qntest::SpawnedPeer peer = qntest::SpawnPeer("win_test_peer", {title_}, false);
    pid_ = peer.pid;
    if (peer.fromPeer < 0) return;
    const int out = peer.fromPeer;
    std::string line;
    char c;
    pollfd p{out, POLLIN, 0};
    while (pid_ > 0 && ::poll(&p, 1, 30000) == 1 && ::read(out, &c, 1) == 1 && c != '\n') line += c;
    ::close(out);
    hwnd_ = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(line.c_str(), nullptr, 10)));
  }
  // Asks the peer to quit, so that it removes its files; kills it when it
  // does not end in time.
  ~Peer() {
    if (pid_ <= 0) return;
    PostMessage(hwnd_, WM_QUIT, 0, 0);
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || ::poll(&p, 1, 30000) != 1) ::kill(pid_, SIGKILL);
    if (fd >= 0) ::close(fd);
    ::waitpid(pid_, nullptr, 0);
  }
  HWND hwnd() const { return hwnd_; }
  const std::string& title() const { return title_; }
  pid_t pid() const { return pid_; }
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static inline int count_ = 0;
  std::string title_;
  pid_t pid_ = -1;
  HWND hwnd_ = nullptr;
};

// Pumps the calling thread until the window's procedure sets done.
void PumpUntil(const bool& done) {
  HWND guard = CreateMessageWindow("QnWinRemoteGuard", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetTimer(guard, 1, 60000, nullptr);  // a lost message fails the test instead of hanging it
  MSG m;
  while (!done && GetMessage(&m, nullptr, 0, 0)) {
    if (m.hwnd == guard && m.message == WM_TIMER) {
      ADD_FAILURE() << "no message from the peer";
      break;
    }
    DispatchMessage(&m);
  }
  DestroyWindow(guard);
}

TEST(RemoteWindow, SendCarriesTheAnswerBack) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  EXPECT_TRUE(IsWindow(peer.hwnd()));
  EXPECT_EQ(FindWindowA("QnWinPeer", peer.title().c_str()), peer.hwnd());
  EXPECT_EQ(SendMessage(peer.hwnd(), WM_USER + 1, 20, 2), 42);
  uintptr_t result = 0;
  EXPECT_EQ(SendMessageTimeout(peer.hwnd(), WM_USER + 1, 1, -3, SMTO_NORMAL, 60000, &result), 1);
  EXPECT_EQ(static_cast<LRESULT>(result), -1);
  HWND unknown = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(peer.hwnd()) + 1000);
  EXPECT_FALSE(IsWindow(unknown));
  EXPECT_FALSE(PostMessage(unknown, WM_USER, 0, 0));
}

TEST(RemoteWindow, FindsThePeerByItsTitleOfNow) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  const std::string renamed = peer.title() + "-renamed";
  EXPECT_EQ(FindWindowA(nullptr, peer.title().c_str()), peer.hwnd());
  EXPECT_EQ(FindWindowA("QnWinPeer", renamed.c_str()), nullptr);
  ASSERT_NE(SendMessage(peer.hwnd(), WM_USER + 9, 0, 0), 0);
  EXPECT_EQ(FindWindowA("QnWinPeer", renamed.c_str()), peer.hwnd()) << "found by the title it has now";
  EXPECT_EQ(FindWindowA(nullptr, renamed.c_str()), peer.hwnd());
  EXPECT_EQ(FindWindowA("QnWinPeer", peer.title().c_str()), nullptr) << "not by the one it had";
  EXPECT_EQ(FindWindowA("OtherClass", renamed.c_str()), nullptr);
  EXPECT_EQ(FindWindowA("QnWinPeer", nullptr), FindWindowA("QnWinPeer", ""));
}

TEST(RemoteWindow, RegisteredNumbersAgree) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  UINT mine = RegisterWindowMessageA("QnWinTest.Registered");
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(static_cast<UINT>(SendMessage(peer.hwnd(), WM_USER + 5, 0, 0)), mine);
}

TEST(RemoteWindow, CopyDataAndPostsArriveByValue) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  std::string echoed;
  uintptr_t echoCode = 0;
  LPARAM postedBack = 0;
  bool gotEcho = false, gotPost = false;
  HWND me = CreateMessageWindow("QnWinRemoteTest", "", [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == WM_COPYDATA) {
      auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
      echoed.assign(static_cast<const char*>(cds->lpData), cds->cbData);
      echoCode = cds->dwData;
      gotEcho = true;
    } else if (m == WM_USER + 3) {
      postedBack = l;
      gotPost = true;
    }
    return 0;
  });
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"text with NUL", std::string("A|B\0", 4)},
      {"empty with NUL", std::string("\0", 1)},
      {"Shift-JIS", "\x83\x65\x83\x58\x83\x67"},
      {"large", std::string(300000, 'x')},
  };
  for (const Case& c : cases) {
    gotEcho = false;
    COPYDATASTRUCT cds{405, static_cast<DWORD>(c.bytes.size()), const_cast<char*>(c.bytes.data())};
    // The peer echoes the record to us inside its procedure: our send must
    // serve that incoming send while it waits for the answer.
    EXPECT_EQ(SendMessage(peer.hwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(me), reinterpret_cast<LPARAM>(&cds)),
              static_cast<LRESULT>(405 + c.bytes.size()))
        << c.name;
    EXPECT_TRUE(gotEcho) << c.name;
    EXPECT_EQ(echoed, c.bytes) << c.name;
    EXPECT_EQ(echoCode, 405u) << c.name;
  }
  EXPECT_TRUE(PostMessage(peer.hwnd(), WM_USER + 2, reinterpret_cast<WPARAM>(me), 1234));
  PumpUntil(gotPost);
  EXPECT_EQ(postedBack, 1234);
  DestroyWindow(me);
}

// A copy-data send for a reply brings back the bytes the peer's procedure
// answered, in the same exchange; one that answered none says so.
TEST(RemoteWindow, CopyDataSentForAReplyBringsBackTheAnsweredBytes) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  struct Case {
    const char* name;
    uintptr_t code;
    std::string bytes;
    bool replied;
  };
  const Case cases[] = {
      {"text with NUL", 406, std::string("A|B\0", 4), true},
      {"nothing sent", 406, "", true},
      {"large", 406, std::string(200000, 'x') + "yz", true},
      {"no reply", 407, "abc", false},
  };
  for (const Case& c : cases) {
    COPYDATASTRUCT cds{c.code, static_cast<DWORD>(c.bytes.size()), const_cast<char*>(c.bytes.data())};
    LRESULT result = 0;
    bool replied = !c.replied;
    std::vector<unsigned char> reply{'?'};
    ASSERT_TRUE(platform::SendCopyDataForReply(peer.hwnd(), 0, cds, 60000, &result, &replied, &reply)) << c.name;
    EXPECT_EQ(result, static_cast<LRESULT>(c.code + c.bytes.size())) << c.name;
    EXPECT_EQ(replied, c.replied) << c.name;
    EXPECT_EQ(std::string(reply.begin(), reply.end()), c.replied ? std::string(c.bytes.rbegin(), c.bytes.rend()) : "")
        << c.name;
  }
  COPYDATASTRUCT cds{406, 0, nullptr};
  LRESULT result = 0;
  bool replied = true;
  std::vector<unsigned char> reply;
  HWND gone = peer.hwnd();
  peer.Kill();
  EXPECT_FALSE(platform::SendCopyDataForReply(gone, 0, cds, 60000, &result, &replied, &reply));
  EXPECT_FALSE(replied);
}

// The process behind a message: the peer's for what it sends or posts,
// ours for what our own threads do, whatever came before; and the process
// owning a window, for ours, the peer's and none.
TEST(RemoteWindow, SenderAndOwnerAreTheProcessesBehindThem) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  const DWORD self = static_cast<DWORD>(::getpid());
  std::map<UINT, DWORD> seen;  // sends are served before posts: no order between the two
  bool gotPost = false, gotLocal = false, gotLocalSend = false, otherDone = false;
  HWND me = CreateMessageWindow("QnWinSenderTest", "", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 22) {
      otherDone = true;
      return 0;
    }
    seen[m] = GetMessageSenderProcessId();
    if (m == WM_USER + 3) gotPost = true;
    if (m == WM_USER + 20) gotLocal = true;
    if (m == WM_USER + 21) gotLocalSend = true;
    return 0;
  });
  EXPECT_EQ(GetMessageSenderProcessId(), self) << "outside any message";

  const std::string bytes("record", 6);
  COPYDATASTRUCT cds{403, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
  SendMessage(peer.hwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(me), reinterpret_cast<LPARAM>(&cds));
  ASSERT_TRUE(PostMessage(peer.hwnd(), WM_USER + 2, reinterpret_cast<WPARAM>(me), 1));
  PumpUntil(gotPost);
  std::thread other([me] {
    PostMessage(me, WM_USER + 20, 0, 0);
    SendMessage(me, WM_USER + 21, 0, 0);
    // The send is served inside the loop's GetMessage, which goes on
    // waiting for a posted message when the post came first: this one,
    // posted once the send is answered, ends that wait.
    PostMessage(me, WM_USER + 22, 0, 0);
  });
  HWND guard = CreateMessageWindow("QnWinSenderGuard", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetTimer(guard, 1, 60000, nullptr);
  MSG m;
  // The other thread's send waits for this thread to serve it: the loop
  // runs until its post, its send and its last post are in.
  while (!otherDone && GetMessage(&m, nullptr, 0, 0) && !(m.hwnd == guard && m.message == WM_TIMER))
    DispatchMessage(&m);
  EXPECT_TRUE(gotLocal && gotLocalSend) << "the other thread's post and send";
  other.join();
  DestroyWindow(guard);
  const std::map<UINT, DWORD> expected = {{WM_COPYDATA, static_cast<DWORD>(peer.pid())},
                                                        {WM_USER + 3, static_cast<DWORD>(peer.pid())},
                                                        {WM_USER + 20, self},
                                                        {WM_USER + 21, self}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(GetMessageSenderProcessId(), self) << "the peer's mark does not outlive its messages";

  struct Case {
    const char* name;
    HWND window;
    DWORD thread, pid;
  } cases[] = {
      {"ours", me, GetCurrentThreadId(), self},
      {"the peer's", peer.hwnd(), 0, static_cast<DWORD>(peer.pid())},
      {"none", nullptr, 0, 0},
      {"unknown", reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(peer.hwnd()) + 1000), 0, 0},
  };
  for (const Case& c : cases) {
    DWORD pid = 77;
    EXPECT_EQ(GetWindowThreadProcessId(c.window, &pid), c.thread) << c.name;
    EXPECT_EQ(pid, c.pid) << c.name;
  }
  const HWND gone = peer.hwnd();
  peer.Kill();
  DWORD pid = 77;
  GetWindowThreadProcessId(gone, &pid);
  EXPECT_EQ(pid, 0u) << "a window of a process that ended";
  DestroyWindow(me);
  GetWindowThreadProcessId(me, &pid);
  EXPECT_EQ(pid, 0u) << "a destroyed window of ours";
}

// A top-level window of the peer is asked whether it is shown; a message
// window, an unknown handle and a window of a peer that died answer no.
TEST(RemoteWindow, VisibilityIsAskedOfTheOwningProcess) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  HWND top = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 10, 0, 0));
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(IsWindow(top));
  EXPECT_FALSE(IsWindowVisible(top)) << "made hidden";
  EXPECT_EQ(SendMessage(peer.hwnd(), WM_USER + 10, 1, 0), reinterpret_cast<LRESULT>(top));
  EXPECT_TRUE(IsWindowVisible(top)) << "shown";
  EXPECT_EQ(SendMessage(peer.hwnd(), WM_USER + 10, 0, 0), reinterpret_cast<LRESULT>(top));
  EXPECT_FALSE(IsWindowVisible(top)) << "hidden again";
  EXPECT_FALSE(IsWindowVisible(peer.hwnd())) << "a message window is never shown";
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(top) + 1000)));
  SendMessage(peer.hwnd(), WM_USER + 10, 1, 0);
  peer.Kill();
  EXPECT_FALSE(IsWindowVisible(top)) << "its process is gone";
}

// A screen inside a main window of another process (an MDI child) is found,
// named and asked whether it is shown as a top-level window is; it shows
// while its main window does. A plain child is not listed.
TEST(RemoteWindow, AnMdiChildIsFoundLikeATopLevelWindowAPlainChildIsNot) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  HWND screen = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 13, 0, 0));
  HWND button = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 13, 1, 0));
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "peer-screen"), screen);
  EXPECT_EQ(FindWindowA("QnWinPeerTop", "peer-screen"), screen);
  EXPECT_EQ(FindWindowA(nullptr, "peer-button"), nullptr) << "a plain child is not listed";
  char text[64] = {};
  EXPECT_EQ(GetWindowTextA(screen, text, sizeof text), 11);
  EXPECT_STREQ(text, "peer-screen");
  EXPECT_FALSE(IsWindowVisible(screen)) << "its main window is hidden";
  SendMessage(peer.hwnd(), WM_USER + 10, 1, 0);
  EXPECT_TRUE(IsWindowVisible(screen)) << "its main window shows";
  EXPECT_FALSE(IsWindowVisible(button)) << "a plain child's visibility is not told";
  EXPECT_TRUE(IsWindow(button)) << "it is a window all the same";
}

// Keys and buttons posted to a window of another process come in the order
// of the posts, among the window's other posted messages: to the window's
// procedure as posted, or to the input handler of that process instead.
TEST(RemoteWindow, PostedInputReachesTheHandlerOrTheProcedureInItsTurn) {
  struct Case {
    const char* name;
    WPARAM mode;     // the peer's WM_USER+10 flags
    UINT reportedAs;  // what the peer posts back for each input
  };
  const Case cases[] = {{"window procedure", 1, WM_USER + 11}, {"input handler", 3, WM_USER + 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer;
    ASSERT_NE(peer.hwnd(), nullptr);
    std::vector<MSG> came;
    bool done = false;
    HWND me = CreateMessageWindow("QnWinInputTest", "", [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_USER + 11 || m == WM_USER + 12) came.push_back(MSG{nullptr, m, w, l});
      if (m == WM_USER + 3) done = true;
      return 0;
    });
    HWND top = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 10, c.mode, reinterpret_cast<LPARAM>(me)));
    ASSERT_NE(top, nullptr);
    const LPARAM point = (40 << 16) | 25;
    EXPECT_TRUE(PostMessage(top, WM_KEYDOWN, 0x28, 0));
    EXPECT_TRUE(PostMessage(top, WM_CHAR, 0x3042, 0));
    EXPECT_TRUE(PostMessage(top, WM_LBUTTONDOWN, 1, point));
    EXPECT_TRUE(PostMessage(top, WM_LBUTTONUP, 0, point));
    // The peer's answer to this post comes after every input before it.
    EXPECT_TRUE(PostMessage(peer.hwnd(), WM_USER + 2, reinterpret_cast<WPARAM>(me), 0));
    PumpUntil(done);
    const MSG expected[] = {{nullptr, c.reportedAs, WM_KEYDOWN | (0x28 << 16), 0},
                            {nullptr, c.reportedAs, WM_CHAR | (0x3042 << 16), 0},
                            {nullptr, c.reportedAs, WM_LBUTTONDOWN | (1 << 16), point},
                            {nullptr, c.reportedAs, WM_LBUTTONUP, point}};
    ASSERT_EQ(came.size(), std::size(expected));
    for (size_t i = 0; i < came.size(); ++i) {
      EXPECT_EQ(came[i].message, expected[i].message) << i;
      EXPECT_EQ(came[i].wParam, expected[i].wParam) << i;
      EXPECT_EQ(came[i].lParam, expected[i].lParam) << i;
    }
    // The layer's own wrapping of input is not taken from outside.
    EXPECT_FALSE(PostMessage(top, 0x03FE, WM_KEYDOWN, 0));
    DestroyWindow(me);
  }
}

TEST(RemoteWindow, SendFromAnotherThreadReachesTheUiThread) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  // The peer sends back to a window of this (UI) thread while a worker
  // thread waits for its answer; this thread is in its message loop.
  bool done = false;
  HWND me = CreateMessageWindow("QnWinRemoteTest", "", [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == WM_USER + 8) return 9;
    if (m == WM_USER + 9) done = true, (void)l;
    return 0;
  });
  LRESULT answer = 0;
  std::thread worker([&] {
    answer = SendMessage(peer.hwnd(), WM_USER + 7, reinterpret_cast<WPARAM>(me), 0);
    PostMessage(me, WM_USER + 9, 0, 0);
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(answer, 10);
  DestroyWindow(me);
}

TEST(RemoteWindow, DeadOrStoppedPeerFailsWithinItsTimeOut) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  HWND h = peer.hwnd();
  ::kill(peer.pid(), SIGSTOP);
  uintptr_t result = 0;
  EXPECT_EQ(SendMessageTimeout(h, WM_USER + 1, 1, 1, SMTO_NORMAL, 100, &result), 0) << "a stopped peer times out";
  peer.Kill();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessageTimeout(h, WM_USER + 1, 1, 1, SMTO_NORMAL, 60000, &result), 0);
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 1, 1), 0);
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  EXPECT_EQ(FindWindowA("QnWinPeer", peer.title().c_str()), nullptr);
}

TEST(RemoteWindow, BroadcastReachesThePeer) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  bool got = false;
  LPARAM value = 0;
  HWND me = CreateMessageWindow("QnWinRemoteTest", "", [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == WM_USER + 3 && l == 4321) value = l, got = true;
    return 0;
  });
  // Every window of the user gets it; only the peer knows the message.
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, RegisterWindowMessageA("QnWinTest.Broadcast"),
                          reinterpret_cast<WPARAM>(me), 4321));
  PumpUntil(got);
  EXPECT_EQ(value, 4321);
  DestroyWindow(me);
}

// A broadcast reaches the top-level windows of another process, not the
// screens inside its main window (MDI children), though they are listed,
// nor its plain children.
TEST(RemoteWindow, BroadcastReachesTopLevelWindowsOnly) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  HWND screen = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 13, 0, 0));
  HWND button = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 13, 1, 0));
  HWND top = reinterpret_cast<HWND>(SendMessage(peer.hwnd(), WM_USER + 10, 1, 0));
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(FindWindowA(nullptr, "peer-screen"), screen) << "the screen is listed";
  constexpr LPARAM kBroadcast = 4322, kAfter = 4323;
  std::vector<HWND> reached;
  bool after = false;
  HWND me = CreateMessageWindow("QnWinRemoteTest", "", [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == WM_USER + 14) reached.push_back(reinterpret_cast<HWND>(l));
    if (m == WM_USER + 3 && l == kAfter) after = true;
    return 0;
  });
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, RegisterWindowMessageA("QnWinTest.Broadcast"),
                          reinterpret_cast<WPARAM>(me), kBroadcast));
  // Posted after the broadcast, handled by the peer after every window of
  // it that the broadcast reached: its answer comes after their reports.
  EXPECT_TRUE(PostMessage(peer.hwnd(), WM_USER + 2, reinterpret_cast<WPARAM>(me), kAfter));
  PumpUntil(after);
  // Windows of other tests' peers may answer too; only this peer's count.
  auto got = [&](HWND h) { return std::count(reached.begin(), reached.end(), h); };
  EXPECT_EQ(got(top), 1) << "the top-level window";
  EXPECT_EQ(got(screen), 0) << "the screen inside it";
  EXPECT_EQ(got(button), 0) << "the plain child";
  DestroyWindow(me);
}

// The peer's resident memory in KiB.
long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Waits until the receiver has read everything sent on fd.
bool Drained(int fd) {
  for (int i = 0; i < 30000; ++i) {
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0) return false;
    if (queued == 0) return true;
    ::usleep(1000);
  }
  return false;
}

// Headers with random payload lengths (up to 4 GiB) and a few bytes of
// payload each: the receiver's memory grows by what arrived, not by what
// the headers announce.
TEST(RemoteWindow, FrameLengthsCostOnlyWhatArrives) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  ASSERT_EQ(SendMessage(peer.hwnd(), WM_USER + 1, 1, 1), 3);
  const long before = ResidentKiB(peer.pid());
  ASSERT_GT(before, 0);
  std::mt19937 random(62);
  std::vector<int> connections;
  for (int i = 0; i < 16; ++i) {
    uint32_t length = i < 12 ? (32u << 20) + static_cast<uint32_t>(random() % (32u << 20))
                             : static_cast<uint32_t>(random() | 0x80000000u);
    int fd = rawwire::Connect(rawwire::SocketOf(peer.pid()));
    ASSERT_GE(fd, 0);
    rawwire::Header h{rawwire::kMagic, rawwire::kSend, reinterpret_cast<uintptr_t>(peer.hwnd()), WM_COPYDATA,
                      length, 0, 0, 405};
    // Header and payload bytes in one piece: the receiver may hang up on a
    // length past its limit right after the header.
    std::string frame(reinterpret_cast<const char*>(&h), sizeof h);
    frame.append(1000, 'p');
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    connections.push_back(fd);
  }
  for (int fd : connections) EXPECT_TRUE(Drained(fd)) << "the peer reads every connection";
  const long after = ResidentKiB(peer.pid());
  EXPECT_LT(after - before, 32 * 1024) << "KiB grown for 16 headers announcing about 48 MiB each";
  for (int fd : connections) ::close(fd);
  EXPECT_EQ(SendMessage(peer.hwnd(), WM_USER + 1, 20, 2), 42) << "the peer still serves";
}

// Connections that never send their request hold no serving slot: with more
// of them open than the process serves at once, a send still gets its
// answer, and the peer hangs every one of them up.
TEST(RemoteWindow, SilentConnectionsNeitherHoldSendsNorStay) {
  Peer peer;
  ASSERT_NE(peer.hwnd(), nullptr);
  std::vector<int> silent;
  for (int i = 0; i < 48; ++i) {
    const int fd = rawwire::Connect(rawwire::SocketOf(peer.pid()));
    ASSERT_GE(fd, 0);
    silent.push_back(fd);
  }
  EXPECT_EQ(SendMessage(peer.hwnd(), WM_USER + 1, 20, 2), 42);
  for (size_t i = 0; i < silent.size(); ++i) {
    pollfd p{silent[i], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30000), 1) << "connection " << i << " is still open";
    char byte;
    EXPECT_LE(::recv(silent[i], &byte, 1, 0), 0) << "connection " << i;
    ::close(silent[i]);
  }
  EXPECT_EQ(SendMessage(peer.hwnd(), WM_USER + 1, 20, 2), 42) << "the peer still serves";
}

TEST(RemoteWindow, RefusesPeersOfOtherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  HWND me = CreateMessageWindow("QnWinRemoteTest", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  // Another user cannot enter the private folder; a second name of our
  // socket in an open folder lets it reach the listener itself.
  std::string folder = platform::WinRuntimeFolder();
  // Beside the process's runtime folder (whose own folders are private too).
  std::string open = folder.substr(0, folder.rfind('/')) + "-peercheck-" + std::to_string(::getpid());
  std::string alias = open + "/s";
  ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(::link((folder + "/p" + std::to_string(::getpid()) + ".sock").c_str(), alias.c_str()), 0);
  ::chmod(alias.c_str(), 0777);
  EXPECT_EQ(RawIsWindow(alias, me), 1) << "the same user is answered";
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    ::_exit(RawIsWindow(alias, me) + 10);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 10) << "another user is hung up on (11: answered, 9: no connection)";
  ::unlink(alias.c_str());
  ::rmdir(open.c_str());
  DestroyWindow(me);
}

}  // namespace
