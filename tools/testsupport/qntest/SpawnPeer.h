#pragma once
// Starts one of the peer programs the tests talk to, with a pipe on its
// standard output and, when asked, one on its standard input, so that a
// test can drive the peer by lines. Shared by every test program that runs
// a second process.
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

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
  if (posix_spawn(&peer.pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) peer.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (withInput) {
    ::close(in[0]);
    peer.toPeer = in[1];
  }
  ::close(out[1]);
  peer.fromPeer = out[0];
  return peer;
}

}  // namespace qntest
