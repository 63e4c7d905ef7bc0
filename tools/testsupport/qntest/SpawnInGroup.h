#pragma once
// Starts a program as a user's tests start the programs under test: in a
// process group of its own (so that a program left running by a failed
// test goes with everything it started, by killing the group), with the
// given environment, and the descriptors as its standard input and its
// standard output and error (none for -1).
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace qntest {

inline bool SpawnInGroup(std::vector<std::string> args, std::vector<std::string> env, int input, int output,
                         pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const bool ok = posix_spawn(pid, args[0].c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

}  // namespace qntest
