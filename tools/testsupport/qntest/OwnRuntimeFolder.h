#pragma once
// A runtime folder of the test process's own, for programs whose cases
// serve one fixed DDE service name (the DDE server's "KTDDE") or look up
// windows by a class all their peers share: CTest runs each case as a
// process of its own at once, and in the program's shared runtime folder a
// case's connection or look-up could reach another case's window.
// Include it in one source file of the program; g_ownRuntime is the folder
// ("" when the program runs outside the test isolation).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Every case serves the one fixed service name, and CTest runs the cases as
// processes of their own at once: in the program's shared runtime folder a
// case's connection reached another case's server once its own server had
// ended, and that server's topic then held a foreign conversation. Each
// process therefore links windows in a runtime folder of its own, below the
// program's. Libraries register window messages while they load, which fixes
// the folder, so it is set before any library initialises. The entry is
// replaced in place (the C library takes this very array as the
// environment), and only after the program's own isolation has checked it:
// run before that check, the change would make it start the program again.
extern "C" void (*__preinit_array_start[])(int, char**, char**);
char g_ownRuntime[4096];  // set before static construction, so plain storage

void UseOwnRuntimeFolder(int, char**, char** envp);
__attribute__((section(".preinit_array"), used)) void (*const kUseOwnRuntimeFolder)(int, char**, char**) =
    UseOwnRuntimeFolder;

void UseOwnRuntimeFolder(int, char**, char** envp) {
  if (&__preinit_array_start[0] == &kUseOwnRuntimeFolder) return;  // nothing has checked the folder yet
  char** entry = nullptr;
  bool isolated = false;
  for (char** e = envp; *e; ++e) {
    if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) == 0) entry = e;
    if (std::strncmp(*e, "QN_IPC_SCOPE=", 13) == 0) isolated = true;
  }
  if (!entry || !isolated) return;
  char folder[sizeof g_ownRuntime];
  std::snprintf(folder, sizeof folder, "%s/%d", *entry + 16, static_cast<int>(::getpid()));
  if (::mkdir(folder, 0700) != 0 && errno != EEXIST) return;
  static char replaced[sizeof folder + 16];
  std::snprintf(replaced, sizeof replaced, "XDG_RUNTIME_DIR=%s", folder);
  *entry = replaced;
  std::memcpy(g_ownRuntime, folder, sizeof folder);
}

// The folder goes with the process, also when it only lists its tests.
struct RemoveOwnRuntimeFolder {
  ~RemoveOwnRuntimeFolder() {
    std::error_code ignored;
    if (*g_ownRuntime) std::filesystem::remove_all(g_ownRuntime, ignored);
  }
} g_removeOwnRuntime;

}  // namespace
