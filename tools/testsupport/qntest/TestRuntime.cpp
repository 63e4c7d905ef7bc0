// Linked into every test program: before anything of the program runs, it
// gets a runtime folder of its own for windows, sockets and named-object
// guards (XDG_RUNTIME_DIR) and a scope of its own for shared-memory names
// (QN_IPC_SCOPE). CTest runs each test of a program as a process of its own
// (--gtest_filter naming it), many at once: each such test gets a folder
// and scope of its own below its program's, so that two tests, two suites of
// this build or of another, and the user's real programs never capture each
// other's windows, broadcasts or objects. Message boxes that no test answers through its hook are written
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

bool HasPrefix(char** envp, const char* prefix) {
  for (char** e = envp; *e; ++e)
    if (std::strncmp(*e, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// Whether the runtime folder of the environment lies in this build's.
bool InRuntimeRoot(char** envp) {
  const char* root = "XDG_RUNTIME_DIR=" QN_TEST_RUNTIME_ROOT "/";
  return HasPrefix(envp, root);
}

unsigned long Hash(const char* text) {
  unsigned long hash = 5381;
  for (const char* p = text; *p; ++p) hash = hash * 33 + static_cast<unsigned char>(*p);
  return hash & 0xFFFFFFFFul;
}

// Runs before the C library and every other library initialise, so the
// environment can only be changed by starting the program again with it:
// the libraries read these variables in their own static initialisers.
void IsolateTestProgram(int, char** argv, char** envp) {
  char exe[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const char* slash = n > 0 ? std::strrchr(exe, '/') : nullptr;
  const char* name = slash ? slash + 1 : "tests";
  static char unattended[] = "QN_UNATTENDED_MESSAGE_BOXES=1";
  // A test program started by a test (or started again below) keeps the
  // folder and scope it was given.
  if ((InRuntimeRoot(envp) && HasPrefix(envp, "QN_IPC_SCOPE=") && HasEntry(envp, unattended)) || !OwnsBuildFolder())
    return;
  char program[PATH_MAX], folder[PATH_MAX + 16];
  std::snprintf(program, sizeof program, "%s/%s", QN_TEST_RUNTIME_ROOT, name);
  // One test: a short name of its filter keeps socket paths short.
  const char* filter = nullptr;
  for (char** a = argv + 1; *a; ++a)
    if (std::strncmp(*a, "--gtest_filter=", 15) == 0) filter = *a + 15;
  if (filter)
    std::snprintf(folder, sizeof folder, "%s/%08lx", program, Hash(filter));
  else
    std::snprintf(folder, sizeof folder, "%s", program);
  static char runtime[PATH_MAX + 64], scope[PATH_MAX + 64];
  std::snprintf(runtime, sizeof runtime, "XDG_RUNTIME_DIR=%s", folder);
  std::snprintf(scope, sizeof scope, "QN_IPC_SCOPE=%s-%08lx", name, Hash(folder));

  if (!MakeFolder(QN_TEST_RUNTIME_ROOT) || !MakeFolder(program) || !MakeFolder(folder)) {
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
