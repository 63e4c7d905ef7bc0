#pragma once
// Runs ipc_test_peer: one-shot commands give their output; holding commands
// keep the peer alive until Release (closes its stdin) or Kill.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qntest/OwnIpcScope.h"
#include "qntest/SpawnPeer.h"

namespace ipctest {

class Peer {
 public:
  explicit Peer(std::vector<std::string> args) {
    qntest::SpawnedPeer peer = qntest::SpawnPeer("ipc_test_peer", std::move(args));
    pid_ = peer.pid;
    stdin_ = peer.toPeer;
    stdout_ = peer.fromPeer;
  }
  ~Peer() {
    Release();
    Wait();
    if (stdout_ >= 0) ::close(stdout_);
  }

  // The next line the peer writes ("" when it ends first).
  std::string Line() {
    std::string line;
    char c;
    pollfd p{stdout_, POLLIN, 0};
    while (pid_ > 0 && ::poll(&p, 1, 30000) == 1 && ::read(stdout_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void Release() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }
  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int status_ = -1;
};

}  // namespace ipctest
