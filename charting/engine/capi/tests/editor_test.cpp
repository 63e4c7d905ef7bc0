// Print output reaching a stand-in formula editor in another process.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include "CapiFixture.h"
#include "EditorLink.h"
#include "qntest/SpawnPeer.h"

namespace capi_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(20);

// tools/editorpeer, driven through its standard input and output.
class EditorPeer {
 public:
  EditorPeer() {
    qntest::SpawnedPeer peer = qntest::SpawnPeer("editorpeer");
    pid_ = peer.pid;
    toPeer_ = peer.toPeer;
    fromPeer_ = peer.fromPeer;
    started_ = NextLine().rfind("HWND ", 0) == 0;
  }
  // Asks the peer to quit so that it removes its window; kills it when it
  // does not end in time.
  ~EditorPeer() {
    if (pid_ <= 0) return;
    Command("quit");
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || ::poll(&p, 1, 30000) != 1) ::kill(pid_, SIGKILL);
    if (fd >= 0) ::close(fd);
    ::waitpid(pid_, nullptr, 0);
    ::close(toPeer_);
    ::close(fromPeer_);
  }
  bool Started() const { return started_; }

  // The next line the peer printed, or "" after the time-out.
  std::string NextLine() {
    Clock::time_point deadline = Clock::now() + kWait;
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      pollfd p{fromPeer_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) != 1) return "";
      char chunk[4096];
      ssize_t n = ::read(fromPeer_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Reads lines up to the expected one (other test processes of the same
  // user may print to the editor too); false when it never comes.
  bool Expect(const std::string& line) {
    for (std::string got = NextLine(); !got.empty(); got = NextLine()) {
      if (got == line) return true;
    }
    return false;
  }
  void Command(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(::write(toPeer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  pid_t pid_ = -1;
  int toPeer_ = -1;
  int fromPeer_ = -1;
  bool started_ = false;
  std::string buffer_;
};

std::string Hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text + std::string(1, '\0')) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Block(const std::string& text) {
  return "COPYDATA 0 " + std::to_string(text.size() + 1) + " " + Hex(text);
}

// One test for everything that needs the editor window: the window class is
// one per user, so two peers at a time would receive each other's prints.
TEST_F(CapiTest, PrintReachesTheEditor) {
  Build(2);
  StepTo(0);
  EditorPeer peer;
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(QN2::EditorLink().IsConnected());

  q2_print(E(), Q2_STR_TYPE, q2_str_new(E(), "hello \x82\xa0"), Q2_NUM_TYPE, 1.5, Q2_PRINT_END);
  EXPECT_TRUE(peer.Expect(Block("hello \x82\xa0      1.500"))) << "Shift-JIS bytes pass unchanged";
  q2_printf(E(), "");
  EXPECT_TRUE(peer.Expect("COPYDATA 0 1 00")) << "an empty text is its terminating zero";
  std::string hundred(100, 'p');
  q2_printf(E(), "%s", hundred.c_str());
  EXPECT_TRUE(peer.Expect(Block(hundred)));
  std::string huge(12000, 'h');
  q2_printf(E(), "%s", huge.c_str());
  EXPECT_TRUE(peer.Expect(Block(std::string(10239, 'h')))) << "cut to the print buffer";

  // A hung editor: the send gives up after its time-out and the formula
  // goes on; the editor still gets the text once it serves its window.
  peer.Command("block");
  ASSERT_TRUE(peer.Expect("BLOCKED"));
  q2_printf(E(), "while hung");
  EXPECT_EQ(QN2::EditorLink().Send("direct"), 0) << "no answer in time";
  peer.Command("unblock");
  EXPECT_TRUE(peer.Expect(Block("while hung")));
  EXPECT_EQ(QN2::EditorLink().Send("answered"), 1);
}

}  // namespace
}  // namespace capi_test
