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
//
// With a window manager (OwnXScreen(file, true)) the screen is a desktop's:
// openbox runs on it in the same group, with Debian's own configuration,
// and the program starts once openbox has taken the screen over, so that
// its windows are framed, stacked and focused as on a user's desktop
// (qntest/XWindows.h asks what the window manager made of them).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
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
  explicit OwnXScreen(std::filesystem::path displayFile, bool windowManager = false)
      : displayFile_(std::move(displayFile)), windowManager_(windowManager) {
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
  // Whether a screen with a window manager can be started.
  static bool WindowManagerAvailable() {
    return Available() && ::access(kWindowManager, X_OK) == 0 && ::access(kWindowManagerConfig, R_OK) == 0;
  }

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
  // display, which the program then gets (with a window manager, once it
  // runs there). "" when it did, else what failed (the group is killed
  // then).
  std::string Start(pid_t group, std::chrono::milliseconds wait) {
    // Only the program's shell holds its end of the pipe now.
    if (go_ >= 0) ::close(go_);
    go_ = -1;
    std::string failed = StartServer(group, wait);
    if (failed.empty() && windowManager_) failed = StartWindowManager(group, wait);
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
  bool windowManager() const { return windowManager_; }

 private:
  static constexpr const char* kServer = "/usr/bin/Xvfb";
  static constexpr const char* kWindowManager = "/usr/bin/openbox";
  // Debian's configuration, not the user's own (~/.config/openbox).
  static constexpr const char* kWindowManagerConfig = "/etc/xdg/openbox/rc.xml";

  // openbox on the display, in the group: it runs its start-up command
  // once it manages the screen, which writes into a named pipe read here.
  std::string StartWindowManager(pid_t group, std::chrono::milliseconds wait) {
    const std::string ready = displayFile_.string() + ".wm";
    if (ready.find('\'') != std::string::npos) return "a folder whose name has a quote: " + ready;
    ::unlink(ready.c_str());
    if (::mkfifo(ready.c_str(), 0600) != 0) return "no named pipe " + ready;
    // Opened before openbox starts: the pipe has a reader when openbox's
    // command writes, and no writer until then.
    const int readEnd = ::open(ready.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (readEnd < 0 || nothing < 0) {
      for (int fd : {readEnd, nothing})
        if (fd >= 0) ::close(fd);
      return "no named pipe " + ready;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + display_);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = displayFile_.string() + ".wm.log";
    const bool spawned =
        StartDetachedInGroup(group, nothing, log,
                             {"/bin/sh", "-c", "\"$@\" & exit 0", "wm", kWindowManager, "--sm-disable", "--config-file",
                              kWindowManagerConfig, "--startup", "/bin/sh -c 'echo up >" + ready + "'"},
                             envp.data());
    ::close(nothing);
    std::string failed = spawned ? "" : std::string("not started: ") + kWindowManager;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (failed.empty()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{readEnd, POLLIN, 0};
      const int got = left <= 0 ? 0 : ::poll(&p, 1, static_cast<int>(left));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) failed = "the window manager did not take the screen in time; its output: " + ServerOutput(log);
      if (got > 0) break;
    }
    ::close(readEnd);
    ::unlink(ready.c_str());
    return failed;
  }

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
  bool windowManager_ = false;
  int go_ = -1, goWrite_ = -1, displayRead_ = -1;
  std::string display_;
};

}  // namespace qntest
