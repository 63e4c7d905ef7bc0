#pragma once
// Runs ipc_test_peer: one-shot commands give their output; holding commands
// keep the peer alive until Release (closes its stdin) or Kill.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace ipctest {

class Peer {
 public:
  explicit Peer(std::vector<std::string> args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = std::string(QN_BIN_DIR) + "/ipc_test_peer";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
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

// A scope of its own for this test process, so parallel runs never meet.
inline void UseProcessScope() {
  std::string scope = "t" + std::to_string(::getpid());
  ::setenv("QN_IPC_SCOPE", scope.c_str(), 1);
}

}  // namespace ipctest
