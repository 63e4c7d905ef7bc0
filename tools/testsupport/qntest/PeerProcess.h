#pragma once
// Drives a peer program by lines: starts it (SpawnPeer), reads the lines it
// prints with a time-out, sends it commands, and at the end asks it to quit,
// killing it when it does not end in time. Shared by the tests that talk to
// the window peers.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "qntest/SpawnPeer.h"

namespace qntest {

class PeerProcess {
 public:
  using Clock = std::chrono::steady_clock;
  // Waits until `fd` is readable or the deadline passes; a test that must go
  // on serving its own windows meanwhile passes one that pumps them.
  using Waiter = std::function<bool(int fd, Clock::time_point deadline)>;

  explicit PeerProcess(const std::string& program, Clock::duration wait, Waiter waiter = {},
                       std::vector<std::string> args = {})
      : wait_(wait), waiter_(waiter ? std::move(waiter) : Waiter(PollReadable)) {
    SpawnedPeer peer = SpawnPeer(program, std::move(args));
    pid_ = peer.pid;
    toPeer_ = peer.toPeer;
    fromPeer_ = peer.fromPeer;
  }
  ~PeerProcess() {
    if (pid_ <= 0) return;
    Command("quit");
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || ::poll(&p, 1, 30000) != 1) ::kill(pid_, SIGKILL);
    if (fd >= 0) ::close(fd);
    Reap();
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The next line the peer printed, or "" after the time-out.
  std::string NextLine() {
    Clock::time_point deadline = Clock::now() + wait_;
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      if (fromPeer_ < 0 || !waiter_(fromPeer_, deadline)) return "";
      char chunk[4096];
      ssize_t n = ::read(fromPeer_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Reads lines up to the expected one; false when it never comes.
  bool Expect(const std::string& line) {
    for (std::string got = NextLine(); !got.empty(); got = NextLine())
      if (got == line) return true;
    return false;
  }
  // False when the peer is gone (also after it quit as asked).
  bool Command(const std::string& line) { return WriteToPeer(toPeer_, line + "\n"); }
  // Ends the peer at once, as a crash would.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Reap();
  }
  pid_t pid() const { return pid_; }

 private:
  static int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }
  static bool PollReadable(int fd, Clock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
    int left = RemainingMs(deadline);
    return left > 0 && ::poll(&p, 1, left) == 1;
  }
  void Reap() {
    ::waitpid(pid_, nullptr, 0);
    ::close(toPeer_);
    ::close(fromPeer_);
    pid_ = -1;
    toPeer_ = fromPeer_ = -1;
  }

  Clock::duration wait_;
  Waiter waiter_;
  pid_t pid_ = -1;
  int toPeer_ = -1;
  int fromPeer_ = -1;
  std::string buffer_;
};

}  // namespace qntest
