// Linked into every test program: before anything of the program runs, it
// gets a runtime folder of its own for windows, sockets and named-object
// guards (XDG_RUNTIME_DIR) and a scope of its own for shared-memory names
// (QN_IPC_SCOPE). Two suites running at once, of this build or of another,
// and the user's real programs then never capture each other's windows or
// objects. Message boxes that no test answers through its hook are written
// to stderr and answered with their first button instead of waiting for a
// click (QN_UNATTENDED_MESSAGE_BOXES). The peers a test starts inherit all
// three.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Others may pass through (not list) the folders, as through /tmp: a test
// of the peer check reaches a socket from another user's process. What the
// layers make inside them is private (0700) as always.
bool MakeFolder(const char* path) {
  return (::mkdir(path, 0711) == 0 || errno == EEXIST) && ::chmod(path, 0711) == 0;
}

// A test that runs part of itself as another user leaves that part the
// other user's own runtime folder.
bool OwnsBuildFolder() {
  struct stat st {};
  return ::stat(QN_TEST_RUNTIME_ROOT, &st) != 0 ? errno == ENOENT : st.st_uid == ::geteuid();
}

bool HasEntry(char** envp, const char* entry) {
  for (char** e = envp; *e; ++e)
    if (std::strcmp(*e, entry) == 0) return true;
  return false;
}

// Runs before the C library and every other library initialise, so the
// environment can only be changed by starting the program again with it:
// the libraries read these variables in their own static initialisers.
void IsolateTestProgram(int, char** argv, char** envp) {
  char exe[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const char* slash = n > 0 ? std::strrchr(exe, '/') : nullptr;
  const char* name = slash ? slash + 1 : "tests";
  char folder[PATH_MAX];
  std::snprintf(folder, sizeof folder, "%s/%s", QN_TEST_RUNTIME_ROOT, name);
  unsigned long hash = 5381;
  for (const char* p = folder; *p; ++p) hash = hash * 33 + static_cast<unsigned char>(*p);
  static char runtime[PATH_MAX + 32], scope[PATH_MAX + 32];
  std::snprintf(runtime, sizeof runtime, "XDG_RUNTIME_DIR=%s", folder);
  std::snprintf(scope, sizeof scope, "QN_IPC_SCOPE=%s-%08lx", name, hash & 0xFFFFFFFFul);
  static char unattended[] = "QN_UNATTENDED_MESSAGE_BOXES=1";
  if ((HasEntry(envp, runtime) && HasEntry(envp, scope) && HasEntry(envp, unattended)) || !OwnsBuildFolder()) return;

  if (!MakeFolder(QN_TEST_RUNTIME_ROOT) || !MakeFolder(folder)) {
    std::fprintf(stderr, "cannot make the test runtime folder %s\n", folder);
    std::_Exit(2);
  }
  size_t count = 0;
  while (envp[count]) ++count;
  char** env = static_cast<char**>(std::calloc(count + 4, sizeof(char*)));
  if (!env) std::_Exit(2);
  size_t used = 0;
  for (size_t i = 0; i < count; ++i)
    if (std::strncmp(envp[i], "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(envp[i], "QN_IPC_SCOPE=", 13) != 0 &&
        std::strncmp(envp[i], "QN_UNATTENDED_MESSAGE_BOXES=", 28) != 0)
      env[used++] = envp[i];
  env[used++] = runtime;
  env[used++] = scope;
  env[used++] = unattended;
  ::execve("/proc/self/exe", argv, env);
  std::fprintf(stderr, "cannot start the test program again: %s\n", std::strerror(errno));
  std::_Exit(2);
}

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const kIsolateTestProgram)(int, char**, char**) =
    IsolateTestProgram;
