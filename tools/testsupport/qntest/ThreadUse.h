#pragma once
// How often a thread of this process waited and how much processor time it
// used, from its files under /proc: a loop that waits between its tries
// waits once a try and uses next to nothing, a busy loop waits never and
// uses all it gets. Counting its waits, not the time that passed, keeps a
// check of it true on a machine of any speed or load.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qntest {

class ThreadUse {
 public:
  // The thread that named itself `name` (which it does as it starts: it is
  // looked for up to a minute), the oldest of that name (a thread it makes
  // takes its name until it names itself). Its files are opened at once,
  // so that they can be read while the process has no descriptor to spare.
  explicit ThreadUse(const std::string& name) {
    for (int i = 0; i < 6000 && stat_ < 0; ++i) {
      if (i) ::poll(nullptr, 0, 10);
      std::error_code ignored;
      long oldest = -1;
      for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        const long id = std::atol(task.path().filename().c_str());
        if (std::getline(comm, line) && line == name && (oldest < 0 || id < oldest)) oldest = id;
      }
      if (oldest < 0) continue;
      const std::string task = "/proc/self/task/" + std::to_string(oldest);
      status_ = ::open((task + "/status").c_str(), O_RDONLY | O_CLOEXEC);
      stat_ = ::open((task + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    }
  }
  ~ThreadUse() {
    for (int fd : {status_, stat_})
      if (fd >= 0) ::close(fd);
  }
  ThreadUse(const ThreadUse&) = delete;
  ThreadUse& operator=(const ThreadUse&) = delete;

  bool found() const { return status_ >= 0 && stat_ >= 0; }
  // The times the thread waited (its voluntary context switches).
  long Waits() const {
    const std::string text = Read(status_);
    const std::string key = "\nvoluntary_ctxt_switches:";
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + key.size());
  }
  // The processor time it used, in clock ticks (user and system).
  long Ticks() const {
    const std::string text = Read(stat_);
    const size_t name = text.rfind(')');
    if (name == std::string::npos) return -1;
    // The fields after the name, from the third (the state) on: the 14th
    // and 15th are the user and system times.
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::atol(field.c_str());
    return ticks;
  }
  // Waits, up to a minute, until the thread has waited `more` times more
  // than now; false when it did not.
  bool WaitsMore(long more) const {
    const long from = Waits();
    if (from < 0) return false;
    for (int i = 0; i < 6000; ++i) {
      if (Waits() >= from + more) return true;
      ::poll(nullptr, 0, 10);
    }
    return false;
  }

 private:
  // The file read again from its start: /proc writes it anew each time.
  static std::string Read(int fd) {
    char text[4096];
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
  }

  int status_ = -1;
  int stat_ = -1;
};

}  // namespace qntest
