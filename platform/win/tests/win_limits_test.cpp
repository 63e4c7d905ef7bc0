// The cross-process listener under exhausted process limits: no thread to
// spare, no descriptor to spare. Each case runs in a child process of its
// own (as another user when this one is root, since root is not held to a
// process limit), which lowers the limit, makes a connection to its own
// listener, waits for the listener's report of the shortage, lifts the
// limit again and expects the waiting request to be answered. How the
// listener waits meanwhile is seen in its thread's waits and processor
// time, not against the clock.
#include "platform/win.h"
#include "qntest/ThreadUse.h"
#include "raw_wire.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* ChildMode() { return std::getenv("QNWIN_LIMITS_CHILD"); }

// Reads lines from fd until one holds `word`; false after 60 s of silence
// or at the end of the stream.
bool AwaitLine(int fd, const std::string& word, std::string& seen) {
  char c;
  std::string line;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1 || ::read(fd, &c, 1) != 1) return false;
    if (c != '\n') {
      line += c;
      continue;
    }
    seen += line + "\n";
    if (line.find(word) != std::string::npos) return true;
    line.clear();
  }
}

// Reads fd until the other end closes it; false after 60 s of silence.
bool AwaitHangUp(int fd) {
  char c;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1) return false;
    ssize_t n = ::read(fd, &c, 1);
    if (n == 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

void SetSoftLimit(int resource, rlim_t soft) {
  rlimit r{};
  ASSERT_EQ(::getrlimit(resource, &r), 0);
  r.rlim_cur = soft;
  ASSERT_EQ(::setrlimit(resource, &r), 0) << std::strerror(errno);
}

rlim_t HardLimit(int resource) {
  rlimit r{};
  ::getrlimit(resource, &r);
  return r.rlim_max;
}

// Runs in the child: see the file's comment.
TEST(ListenerLimits, Child) {
  if (!ChildMode()) GTEST_SKIP() << "run by the other ListenerLimits tests";
  const std::string mode = ChildMode();
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::dup2(report[1], 2), 2);
  HWND me = CreateMessageWindow("QnWinLimits", "", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  ASSERT_NE(me, nullptr);
  const std::string path = rawwire::SocketOf(::getpid());
  {
    // The serving thread closes its end of a connection after it has sent
    // the reply. Waiting for that hang-up makes sure that no descriptor of
    // the listener comes free after the fillers below have taken them all.
    int first = rawwire::Connect(path);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(rawwire::SendIsWindow(first, me));
    ASSERT_EQ(rawwire::ReadReply(first, 60000), 1) << "the listener serves before the limit";
    ASSERT_TRUE(AwaitHangUp(first)) << "the listener ends the connection it answered";
    ::close(first);
  }
  // The accept loop's thread, its files opened before the limit.
  const qntest::ThreadUse listener("win listener");
  ASSERT_TRUE(listener.found()) << "the listener's thread by its name";
  std::string seen;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0), holder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  ASSERT_GE(holder, 0);
  std::vector<int> fillers;
  if (mode == "threads") {
    SetSoftLimit(RLIMIT_NPROC, 1);
  } else {
    SetSoftLimit(RLIMIT_NOFILE, 64);
    for (int f; (f = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(f);
    ASSERT_EQ(errno, EMFILE);
  }
  // A connection needs no new descriptor on this side; the listener's
  // accept or its serving thread is what runs short.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (mode == "descriptors") {
    // The listener's accept takes the descriptor of its next connection
    // before it waits for one, so one is still its own: a first connection
    // takes it and keeps it, its send waiting for this thread's window,
    // which reads no message until the end. The next one is the connection
    // that waits for a descriptor.
    ASSERT_EQ(::connect(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(rawwire::SendHeader(
        holder, rawwire::Header{rawwire::kMagic, rawwire::kSend, reinterpret_cast<uintptr_t>(me), WM_USER, 0, 0, 0, 0}));
  }
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_TRUE(rawwire::SendIsWindow(fd, me));
  ASSERT_TRUE(AwaitLine(report[0], mode == "threads" ? "no thread" : "no descriptor", seen)) << seen;
  if (mode == "descriptors") {
    // Waiting for a descriptor is not a busy loop: the listener waits
    // between its tries, and five of them take next to no processor time.
    const long ticks = listener.Ticks();
    EXPECT_TRUE(listener.WaitsMore(5)) << "the listener waits between its tries";
    EXPECT_LT(listener.Ticks() - ticks, 10) << "clock ticks of processor time for five tries";
    for (int f : fillers) ::close(f);
  } else {
    SetSoftLimit(RLIMIT_NPROC, HardLimit(RLIMIT_NPROC));
  }
  EXPECT_EQ(rawwire::ReadReply(fd, 60000), 1) << "the waiting request is answered once the limit lifts";
  ::close(fd);
  if (mode == "descriptors") {
    // The first connection's send is served as this thread reads its
    // messages.
    bool answered = false;
    for (int i = 0; i < 6000 && !answered; ++i) {
      MSG m{};
      PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
      pollfd p{holder, POLLIN, 0};
      answered = ::poll(&p, 1, 10) == 1;
    }
    EXPECT_TRUE(answered && rawwire::ReadReply(holder, 60000) == 1) << "the first connection's send";
  }
  ::close(holder);
  SetSoftLimit(RLIMIT_NOFILE, HardLimit(RLIMIT_NOFILE));
  EXPECT_EQ(rawwire::RawIsWindow(path, me), 1) << "and so are later ones";
  DestroyWindow(me);
}

// Starts this program again as the child of `mode`; its exit status.
int RunChild(const char* mode) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // The child's own runtime folder, under its own user.
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("QNWIN_LIMITS_CHILD", mode, 1);
    ::execl("/proc/self/exe", "platform_win_tests", "--gtest_filter=ListenerLimits.Child", nullptr);
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ListenerLimits, NoThreadToSpareIsWaitedOut) {
  if (ChildMode()) GTEST_SKIP();
  EXPECT_EQ(RunChild("threads"), 0) << "134: aborted on a failed thread creation";
}

TEST(ListenerLimits, NoDescriptorToSpareIsWaitedOutWithoutSpinning) {
  if (ChildMode()) GTEST_SKIP();
  EXPECT_EQ(RunChild("descriptors"), 0);
}

}  // namespace
