#pragma once
// What the tests that drive the running FX client from outside share: its
// installation made from the build's, the wait for a condition, the
// program's top-level windows (each has its file "w<handle>" naming its
// class in the window runtime folder this test and the program share), and
// a click of the left button and typed characters as a user's.
#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/win.h"
#include "platform/window.h"
#include "qntest/SpawnInGroup.h"

namespace fxtest {

// The installation `fx` laid out from the build's by scripts/fxinstall, as
// scripts/run lays it out: the build's fxhome with the program and its
// updater copied in (the program takes its folder from its own file) and
// the libraries linked beside them, but for the test programs' stand-ins.
// What the client wrote there in an earlier run (its "usr" and "logs")
// stays, unless `fresh` removes the installation first (RUN_FRESH=1 of the
// script, as of scripts/run). "" when laid out, else what failed.
inline std::string InstallClient(const std::filesystem::path& fx, bool fresh = false) {
  namespace fs = std::filesystem;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "RUN_FRESH=", 10) != 0) env.emplace_back(*e);
  if (fresh) env.emplace_back("RUN_FRESH=1");
  std::error_code ignored;
  fs::create_directories(fx.parent_path(), ignored);
  const fs::path output = fx.parent_path() / "fxinstall.txt";
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0) return "no output file " + output.string();
  pid_t pid = -1;
  const bool started = qntest::SpawnInGroup(
      {QN_SOURCE_DIR "/scripts/fxinstall", fs::path(QN_BIN_DIR).parent_path().string(), fx.string()}, env, -1, out,
      &pid);
  ::close(out);
  if (!started) return "scripts/fxinstall did not start";
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::ifstream in(output, std::ios::binary);
  return "scripts/fxinstall failed: " + std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's configuration home (its registry, with the classes each
// run registers from its own installation, and its other settings) in
// `home`, as scripts/run gives it one of its own: runs at the same time,
// of this build or another, never read or write each other's, nor the
// user's own.
inline void OwnConfigHome(std::vector<std::string>& env, const std::filesystem::path& home) {
  std::erase_if(env, [](const std::string& e) {
    return e.rfind("QN_REGISTRY_FILE=", 0) == 0 || e.rfind("XDG_CONFIG_HOME=", 0) == 0;
  });
  env.push_back("XDG_CONFIG_HOME=" + home.string());
}

// Starts the program (`args`) as scripts/run starts it, in a process group
// of its own: the password on its standard input, its standard output and
// error to the file `output`. "" when it started, else what failed.
inline std::string StartWithPassword(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                     const std::filesystem::path& output, const std::string& password, pid_t* pid) {
  int input[2];
  if (::pipe(input) != 0) return "no pipe";
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0) {
    ::close(input[0]);
    ::close(input[1]);
    return "no output file " + output.string();
  }
  ::fcntl(input[1], F_SETFD, FD_CLOEXEC);
  const bool started = qntest::SpawnInGroup(args, env, input[0], out, pid);
  ::close(input[0]);
  ::close(out);
  const ssize_t written = started ? ::write(input[1], password.data(), password.size()) : -1;
  ::close(input[1]);
  if (!started) return "not started: " + args[0];
  return written == static_cast<ssize_t>(password.size()) ? "" : "the password was not written";
}

// Waits for the condition within the wait; false when it did not come.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::steady_clock::duration wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(20000);
  }
  return true;
}

// The program's top-level windows and the screens inside its main window,
// of the class (every class for nullptr).
inline std::set<uintptr_t> TopWindows(const char* only = nullptr) {
  std::set<uintptr_t> windows;
  for (const auto& entry : std::filesystem::directory_iterator(platform::WinRuntimeFolder())) {
    const std::string file = entry.path().filename().string();
    if (file.size() < 2 || file[0] != 'w' || file.find('.') != std::string::npos) continue;
    if (only) {
      // The class is the listing's first line (a screen inside a main
      // window has a mark on the next).
      std::ifstream in(entry.path(), std::ios::binary);
      std::string cls;
      if (!std::getline(in, cls) || cls != only) continue;
    }
    const uintptr_t handle = std::stoull(file.substr(1));
    if (IsWindow(reinterpret_cast<HWND>(handle))) windows.insert(handle);
  }
  return windows;
}

// A click of the left button at the window's client point, as a user's:
// the pointer comes there, the button goes down (1: the left button held)
// and up.
inline bool Click(uintptr_t window, int x, int y) {
  const HWND target = reinterpret_cast<HWND>(window);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  return PostMessage(target, WM_MOUSEMOVE, 0, at) && PostMessage(target, WM_LBUTTONDOWN, 1, at) &&
         PostMessage(target, WM_LBUTTONUP, 0, at);
}

// Characters typed at the window's focus, as a user's keys make them.
inline bool Type(uintptr_t window, const std::string& text) {
  for (char c : text)
    if (!PostMessage(reinterpret_cast<HWND>(window), WM_CHAR, static_cast<unsigned char>(c), 0)) return false;
  return true;
}

}  // namespace fxtest
