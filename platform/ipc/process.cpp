// Starting a program with one argument, extra environment and a secret on
// an inherited pipe; the report of its end (see platform/process.h).
#include "platform/process.h"
#include "platform/spawnstdin.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr size_t kMaxSecret = 4096;  // what a pipe surely holds before its reader reads

// This process's environment with the given variables added or replaced.
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> all;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [n, v] : extra) replaced = replaced || n == name;
    if (!replaced) all.push_back(entry);
  }
  for (const auto& [name, value] : extra) all.push_back(name + "=" + value);
  return all;
}

// A pipe holding the secret, its write end closed; its read end at a
// descriptor above the standard ones, closed on exec (the child's copy is
// made by the spawn's own dup). -1 on failure.
int SecretPipe(const std::string& secret) {
  SpawnFault fault = SpawnFault::kNone;
  const int readEnd = PipeHolding(secret, &fault);
  if (readEnd < 0) return -1;
  // Above the number the child takes it at, so that the spawn's dup2 makes
  // a new descriptor there (one without close-on-exec).
  const int high = ::fcntl(readEnd, F_DUPFD_CLOEXEC, kInheritedSecretFd + 1);
  ::close(readEnd);
  return high;
}

}  // namespace

pid_t StartProgram(const ProgramStart& start, StartFault* fault) {
  auto fail = [&](StartFault why) {
    if (fault) *fault = why;
    return static_cast<pid_t>(-1);
  };
  if (fault) *fault = StartFault::kNone;
  const bool withSecret = !start.secretVariable.empty();
  if (withSecret && start.secret.size() > kMaxSecret) return fail(StartFault::kSecretTooLong);
  const int secretFd = withSecret ? SecretPipe(start.secret) : -1;
  if (withSecret && secretFd < 0) return fail(StartFault::kPipe);

  auto extra = start.environment;
  if (withSecret) extra.emplace_back(start.secretVariable, std::to_string(kInheritedSecretFd));
  std::vector<std::string> environment = Environment(extra);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = start.program, argument = start.argument;
  std::vector<char*> argv{program.data()};
  if (!argument.empty()) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (withSecret) posix_spawn_file_actions_adddup2(&actions, secretFd, kInheritedSecretFd);
  if (!start.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());
  pid_t child = -1;
  const int rc = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (secretFd >= 0) ::close(secretFd);
  if (rc != 0) return fail(StartFault::kStart);
  return child;
}

void NotifyProcessEnd(pid_t pid, std::function<void(pid_t, int)> ended) {
  auto wait = [pid, ended = std::move(ended)] {
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    int code = -1;
    if (got == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    if (ended) ended(pid, code);
  };
  try {
    std::thread(std::move(wait)).detach();
  } catch (const std::system_error&) {
    // No thread to spare: nobody will be told; the child is reaped when
    // this process ends.
  }
}

}  // namespace platform
