// Starting a program with one argument, extra environment and a secret on
// an inherited pipe; the report of its end (see platform/process.h).
#include "platform/process.h"
#include "platform/spawnstdin.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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

// The one thread that waits for the ends of the watched programs: each
// watched program's process descriptor is polled together with a wake-up
// descriptor that a new watch rings. It is started by the first program
// start (or watch) and lives as long as the process, so that a watch
// never needs a thread of its own.
class Watcher {
 public:
  void Add(pid_t pid, std::function<void(pid_t, int)> ended) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    {
      std::lock_guard<std::mutex> guard(lock_);
      watches_.push_back({pid, fd, std::move(ended)});
    }
    Wake();
  }
  // Starts the thread unless it runs; false when no thread could be made.
  bool Start() {
    std::lock_guard<std::mutex> guard(lock_);
    if (running_) return true;
    if (wake_ < 0) wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return false;
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    running_ = true;
    return true;
  }

 private:
  struct Watch {
    pid_t pid;
    int fd;  // the process descriptor; -1 when none could be had
    std::function<void(pid_t, int)> ended;
  };

  void Wake() {
    std::lock_guard<std::mutex> guard(lock_);
    if (wake_ >= 0) (void)::eventfd_write(wake_, 1);
  }

  static int ExitCode(pid_t pid, bool wait) {
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return kRunning;
    if (got != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }

  // Waits for a ring of the wake-up descriptor or kRecheckMs, whichever
  // comes first, without a table of descriptors.
  void Pause() {
    pollfd wake{wake_, POLLIN, 0};
    if (::poll(&wake, 1, kRecheckMs) >= 0 || errno == EINTR) return;
    timespec pause{0, kRecheckMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }

  [[noreturn]] void Run() {
    ::pthread_setname_np(::pthread_self(), kThreadName);
    for (;;) {
      std::vector<pollfd> fds;
      {
        std::lock_guard<std::mutex> guard(lock_);
        fds.push_back({wake_, POLLIN, 0});
        for (const Watch& w : watches_) fds.push_back({w.fd, POLLIN, 0});
      }
      // A watch without a descriptor is looked at again now and then.
      bool undescribed = false;
      for (const pollfd& f : fds) undescribed = undescribed || f.fd < 0;
      // A poll that fails for its table (no memory for it, more descriptors
      // than the process may hold now) fails again at once: every watch is
      // then looked at now and then, as one without a descriptor, so that
      // the loop neither spins nor misses an end.
      const bool failed = ::poll(fds.data(), fds.size(), undescribed ? kRecheckMs : -1) < 0 && errno != EINTR;
      if (failed) Pause();
      eventfd_t rung = 0;
      (void)::eventfd_read(wake_, &rung);
      std::vector<std::pair<Watch, int>> done;
      {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto w = watches_.begin(); w != watches_.end();) {
          // A descriptor that became readable, or none: reap it if it ended.
          bool ready = failed || w->fd < 0;
          for (const pollfd& f : fds) ready = ready || (f.fd == w->fd && (f.revents & (POLLIN | POLLHUP | POLLERR)));
          const int code = ready ? ExitCode(w->pid, false) : kRunning;
          if (code == kRunning) {
            ++w;
            continue;
          }
          if (w->fd >= 0) ::close(w->fd);
          done.emplace_back(std::move(*w), code);
          w = watches_.erase(w);
        }
      }
      for (auto& [w, code] : done)
        if (w.ended) w.ended(w.pid, code);
    }
  }

  static constexpr int kRunning = -1000;
  static constexpr int kRecheckMs = 200;
  static constexpr const char* kThreadName = "process watch";
  std::mutex lock_;
  std::vector<Watch> watches_;
  int wake_ = -1;
  bool running_ = false;
};

Watcher& TheWatcher() {
  static Watcher* watcher = new Watcher;  // never destroyed: its thread outlives main
  return *watcher;
}

}  // namespace

pid_t StartProgram(const ProgramStart& start, StartFault* fault) {
  auto fail = [&](StartFault why) {
    if (fault) *fault = why;
    return static_cast<pid_t>(-1);
  };
  if (fault) *fault = StartFault::kNone;
  // The watcher runs before any program whose end may be watched.
  TheWatcher().Start();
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
  Watcher& watcher = TheWatcher();
  // A watcher that is there already takes the watch without a thread of its
  // own, so that the end is told even when no more thread can be made; a
  // watch made while it cannot start waits for its start.
  watcher.Add(pid, std::move(ended));
  watcher.Start();
}

}  // namespace platform
