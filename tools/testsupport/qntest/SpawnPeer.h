#pragma once
// Starts one of the peer programs the tests talk to, with a pipe on its
// standard output and, when asked, one on its standard input, so that a
// test can drive the peer by lines. Shared by every test program that runs
// a second process. The peer leads a process group of its own that ends
// with this process (SpawnGroupLeader), so that a test killed by its
// time limit leaves no peer serving.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qntest/SpawnInGroup.h"

extern char** environ;

namespace qntest {

struct SpawnedPeer {
  pid_t pid = -1;     // -1 when the peer could not be started
  int toPeer = -1;    // the peer's standard input, when asked for
  int fromPeer = -1;  // the peer's standard output
};

// `program` is the file name of a built program (in QN_BIN_DIR).
inline SpawnedPeer SpawnPeer(const std::string& program, std::vector<std::string> args = {},
                             bool withInput = true) {
  SpawnedPeer peer;
  int in[2] = {-1, -1};
  int out[2];
  if (::pipe(out) != 0) return peer;
  if (withInput && ::pipe(in) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return peer;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (withInput) {
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string path = std::string(QN_BIN_DIR) + "/" + program;
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (!SpawnGroupLeader(&peer.pid, path.c_str(), &actions, argv.data(), environ)) peer.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (withInput) {
    ::close(in[0]);
    peer.toPeer = in[1];
  }
  ::close(out[1]);
  peer.fromPeer = out[0];
  return peer;
}

// Writes the whole text to a peer's input; false when the peer is gone.
// A peer that has ended (asked to quit, or crashed) leaves a pipe without a
// reader, and a write to it would end this process by SIGPIPE: the signal is
// held back for the write and a raised one taken away, so the caller sees a
// failed write instead.
inline bool WriteToPeer(int fd, const std::string& text) {
  if (fd < 0) return false;
  sigset_t sigpipe, before;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &sigpipe, &before);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else ok = false;
  }
  if (!ok && errno == EPIPE && !wasPending) {
    const timespec none{0, 0};
    while (sigtimedwait(&sigpipe, nullptr, &none) == -1 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ok;
}

}  // namespace qntest
