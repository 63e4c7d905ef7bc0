#pragma once
// Starting another program the way the FX client starts the charting
// application: one argument string (what a Windows program gets as its
// parameters), the environment of this process with some variables added
// or replaced, a working folder, and a secret handed over on a pipe that
// the program inherits, so that it never stands on the command line or in
// the environment. The end of a started program is reported once.
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ProgramStart {
  std::string program;   // path of the executable
  std::string argument;  // its one argument; none when empty
  std::vector<std::pair<std::string, std::string>> environment;  // added or replacing
  std::string workingFolder;  // empty: this process's current folder
  // When secretVariable is not empty: the program inherits the read end of
  // a pipe that holds `secret` (at most 4096 bytes) and whose write end is
  // closed, so it reads the secret and then the end; the variable names
  // the descriptor's number.
  std::string secretVariable;
  std::string secret;
};

// Why StartProgram started nothing.
enum class StartFault { kNone, kSecretTooLong, kPipe, kStart };

// The started program's process id, or -1 with the reason in *fault.
pid_t StartProgram(const ProgramStart& start, StartFault* fault = nullptr);

// The descriptor number the started program finds its secret on.
constexpr int kInheritedSecretFd = 3;

// Watches the child `pid`: when it ends it is reaped and `ended` is called
// with its exit code (128 + the signal for a program that was killed; -1
// when it could not be waited for). One watcher thread of the process,
// started by the first StartProgram, serves every watch, so that the end
// is told even when no further thread can be made. The callback runs on
// that thread (named "process watch"): it posts to the thread that is to
// see the end. It must not refer to anything that may be gone by then.
void NotifyProcessEnd(pid_t pid, std::function<void(pid_t pid, int exitCode)> ended);

}  // namespace platform
