#pragma once
// Runs a piece of a test in a forked child process under lowered resource
// limits (address space, CPU time, descriptors, processes), so that a
// fault that would exhaust the limit ends the child, not the test program.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

namespace qntest {

struct Limit {
  int resource;  // RLIMIT_AS, RLIMIT_CPU, ...
  rlim_t soft;   // the hard limit is left as it is
};

// What became of the child: its exit code, or the signal that ended it.
struct ChildEnd {
  bool exited = false;
  int code = -1;    // exit code when exited
  int signal = 0;   // ending signal otherwise
  bool ok() const { return exited && code == 0; }
  std::string text() const {
    if (exited) return "exit code " + std::to_string(code);
    return std::string("signal ") + (signal ? ::strsignal(signal) : "?");
  }
};

// `body` runs in the child and gives its exit code (0 for success); the
// child ends with _exit, so nothing of the parent's state is torn down.
inline ChildEnd RunLimited(std::initializer_list<Limit> limits, const std::function<int()>& body) {
  ChildEnd end;
  pid_t pid = ::fork();
  if (pid < 0) return end;
  if (pid == 0) {
    for (const Limit& l : limits) {
      rlimit r{};
      if (::getrlimit(l.resource, &r) != 0) ::_exit(120);
      r.rlim_cur = l.soft;
      if (r.rlim_max != RLIM_INFINITY && r.rlim_cur > r.rlim_max) r.rlim_cur = r.rlim_max;
      if (::setrlimit(l.resource, &r) != 0) ::_exit(121);
    }
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// True when the program runs under AddressSanitizer, whose shadow memory
// does not fit under a lowered RLIMIT_AS.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace qntest
