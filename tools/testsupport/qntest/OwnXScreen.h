#pragma once
// Runs a program under test on an X screen of its own, as a user's tests
// show it: an Xvfb server that picks a free display itself (-displayfd),
// in the program's process group, so that killing the group or ending this
// process ends both; the server ends when the program does.
//
//   qntest::OwnXScreen screen(root / "x.display");
//   args = screen.Command(args);           // spawned as a group leader
//   ... spawn args, the program's pid is `pid` ...
//   ASSERT_EQ(screen.Start(pid, wait), "");
//
// The program is started by a shell that waits for the display, runs the
// program with DISPLAY set for it alone, then ends the group (the server and
// whatever the program left) and exits with the program's status. The
// server takes local clients without an authority file.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qntest/SpawnInGroup.h"

namespace qntest {

class OwnXScreen {
 public:
  // The display's name (":N") is written to `displayFile` once known; the
  // server's own output goes beside it ("<displayFile>.log").
  explicit OwnXScreen(std::filesystem::path displayFile) : displayFile_(std::move(displayFile)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      go_ = ends[0];
      goWrite_ = ends[1];
    }
  }
  ~OwnXScreen() {
    // A program never handed its display reads the end of the pipe and
    // exits without running.
    for (int fd : {go_, goWrite_, displayRead_})
      if (fd >= 0) ::close(fd);
  }
  OwnXScreen(const OwnXScreen&) = delete;
  OwnXScreen& operator=(const OwnXScreen&) = delete;

  static bool Available() { return ::access(kServer, X_OK) == 0; }

  // The words that run `args` on this screen. The shell they start reads
  // the display from a pipe it inherits: spawn them next, before any other
  // program (Start closes this process's copy of the pipe's end).
  std::vector<std::string> Command(const std::vector<std::string>& args) {
    if (go_ >= 0) ::fcntl(go_, F_SETFD, 0);
    const std::string fd = std::to_string(go_);
    // bash, not sh: the pipe's descriptor may be 10 or above (a test run by
    // ctest holds more open), which sh's redirections cannot name.
    std::vector<std::string> words{
        "/bin/bash", "-c",
        "IFS= read -r d <&" + fd + " && [ -n \"$d\" ] || exit 125; exec " + fd +
            "<&-; DISPLAY=\"$d\" \"$@\"; s=$?; trap '' TERM; kill -TERM 0; exit $s",
        "xscreen"};
    words.insert(words.end(), args.begin(), args.end());
    return words;
  }

  // Starts the server in the process group `group` (the program's, started
  // with Command's words) and waits up to `wait` for it to name its
  // display, which the program then gets. "" when it did, else what failed
  // (the group is killed then).
  std::string Start(pid_t group, std::chrono::milliseconds wait) {
    // Only the program's shell holds its end of the pipe now.
    if (go_ >= 0) ::close(go_);
    go_ = -1;
    std::string failed = StartServer(group, wait);
    if (failed.empty()) {
      const std::string line = display_ + "\n";
      if (::write(goWrite_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        failed = "the display was not handed to the program";
    }
    ::close(goWrite_);
    goWrite_ = -1;
    if (!failed.empty() && group > 0) ::kill(-group, SIGKILL);
    return failed;
  }

  // ":N" once started, else "".
  const std::string& display() const { return display_; }

 private:
  static constexpr const char* kServer = "/usr/bin/Xvfb";

  std::string StartServer(pid_t group, std::chrono::milliseconds wait) {
    if (goWrite_ < 0) return "no pipe for the display";
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return "no pipe for the server's display";
    displayRead_ = ends[0];
    const std::string log = displayFile_.string() + ".log";
    // Started by a shell that ends at once, the server is no child of this
    // process and leaves nothing to wait for when it ends.
    const bool spawned = StartDetachedInGroup(group, ends[1], log,
                                              {"/bin/sh", "-c", "\"$@\" & exit 0", "xserver", kServer, "-displayfd",
                                               "3", "-screen", "0", "1280x900x24", "-nolisten", "tcp"},
                                              environ);
    ::close(ends[1]);
    if (!spawned) return std::string("not started: ") + kServer;
    // The server writes its display's number and a new line once it takes
    // clients; the end of the pipe without them means it stopped.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{displayRead_, POLLIN, 0};
      const int ready = left <= 0 ? 0 : ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0)
        return "the X server named no display in time; its output: " + ServerOutput(log);
      char c = 0;
      const ssize_t n = ::read(displayRead_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "the X server stopped before it took clients; its output: " + ServerOutput(log);
      if (c == '\n') break;
      if (c < '0' || c > '9') return "the X server named no display number";
      number += c;
    }
    if (number.empty()) return "the X server named no display number";
    display_ = ":" + number;
    std::ofstream(displayFile_, std::ios::binary | std::ios::trunc) << display_;
    return "";
  }

  static std::string ServerOutput(const std::string& log) {
    std::ifstream in(log, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path displayFile_;
  int go_ = -1, goWrite_ = -1, displayRead_ = -1;
  std::string display_;
};

}  // namespace qntest
