#pragma once
// Starts a program whose standard input is an anonymous pipe that already
// holds the given bytes and whose write end is closed, so the program reads
// exactly those bytes and then the end of input. This is how a password
// reaches a started program without standing on its command line.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace platform {

// Why SpawnWithStdin started nothing.
enum class SpawnFault { kNone, kPipe, kWrite, kStart };

// The read end (close-on-exec) of a new pipe that holds `bytes` and whose
// write end is closed; -1 with `fault` kPipe or kWrite on failure. The
// bytes must fit in the pipe (4096 surely do).
inline int PipeHolding(const std::string& bytes, SpawnFault* fault) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return (*fault = SpawnFault::kPipe), -1;
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return (*fault = SpawnFault::kWrite), -1;
    }
    at += static_cast<size_t>(n);
  }
  ::close(fds[1]);
  return fds[0];
}

// `args` are the program's arguments after its name. Returns the child's
// id, or -1 with `fault` telling why (then nothing was started). The pipe
// holds at least 4096 bytes, more than any password.
inline pid_t SpawnWithStdin(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, SpawnFault* fault = nullptr) {
  auto fail = [&](SpawnFault why) {
    if (fault) *fault = why;
    return static_cast<pid_t>(-1);
  };
  if (fault) *fault = SpawnFault::kNone;
  if (input.size() > 4096) return fail(SpawnFault::kWrite);
  SpawnFault why = SpawnFault::kNone;
  const int readEnd = PipeHolding(input, &why);
  if (readEnd < 0) return fail(why);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int rc = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(readEnd);
  if (rc != 0) return fail(SpawnFault::kStart);
  return child;
}

}  // namespace platform
