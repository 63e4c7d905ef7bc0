#pragma once
// Starts a program as a user's tests start the programs under test: in a
// process group of its own (so that a program left running by a failed
// test goes with everything it started, by killing the group), with the
// given environment, and the descriptors as its standard input and its
// standard output and error (none for -1). The group ends with this
// process too, however this process ends (EndWithThisProcess).
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qntest {

// The read end of a pipe whose write end only this process holds, open to
// its end: both ends are closed on exec, so no program started from here
// keeps it, and a read of it returns when this process has ended. -1 when
// there is no pipe.
inline int EndOfThisProcess() {
  static const int readEnd = [] {
    int ends[2];
    return ::pipe2(ends, O_CLOEXEC) == 0 ? ends[0] : -1;
  }();
  return readEnd;
}

// Starts `words` ("/bin/sh", "-c", a script, then its $0 and arguments)
// in the process group `group`, with `fd3` as its descriptor 3, no input,
// its output (standard output and error) to the file `output`, with the
// environment `envp`, and nothing else of this process's open: a pipe to a
// peer held open there would keep the peer from ever reading its end. The
// script is to start what it runs in the background and end at once, so
// that what it started is no child of this process and leaves nothing to
// wait for. False when it could not be started or did not end well.
inline bool StartDetachedInGroup(pid_t group, int fd3, const std::string& output, std::vector<std::string> words,
                                 char* const envp[]) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, group);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t starter = -1;
  bool ok = posix_spawn(&starter, argv[0], &actions, &attributes, argv.data(), envp) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (ok) {
    int status = 0;
    while (::waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

// Makes the process group `group` end when this process ends: a watcher in
// the group waits on EndOfThisProcess and then kills the group, itself
// with it. A test killed by its time limit (SIGKILL, no teardown) would
// otherwise leave its programs running, and they would hold what the next
// run of the test needs (the client's single-instance lock, an X display).
// Killing the group ends the watcher as well. False when no watcher could
// be started.
inline bool EndWithThisProcess(pid_t group) {
  const int watched = EndOfThisProcess();
  if (watched < 0 || group <= 0) return false;
  char* envp[] = {nullptr};
  return StartDetachedInGroup(group, watched, "/dev/null",
                              {"/bin/sh", "-c", "{ read line; kill -9 0; } <&3 3<&- & exit 0"}, envp);
}

// posix_spawn with the program leading a process group of its own, which
// ends with this process.
inline bool SpawnGroupLeader(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                             char* const argv[], char* const envp[]) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const bool ok = posix_spawn(pid, path, actions, &attributes, argv, envp) == 0;
  posix_spawnattr_destroy(&attributes);
  if (ok) EndWithThisProcess(*pid);
  return ok;
}

inline bool SpawnInGroup(std::vector<std::string> args, std::vector<std::string> env, int input, int output,
                         pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const bool ok = SpawnGroupLeader(pid, args[0].c_str(), &actions, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

}  // namespace qntest
