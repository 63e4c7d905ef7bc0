// Linked into every test program: before anything of the program runs, it
// gets a runtime folder of its own for windows, sockets and named-object
// guards (XDG_RUNTIME_DIR) and a scope of its own for shared-memory names
// (QN_IPC_SCOPE). CTest runs each test of a program as a process of its own
// (--gtest_filter naming it), many at once: each run of a test program gets
// a folder and scope of its own below its program's, named after its
// filter and its process, so that two tests, two runs of one test at the
// same time, two suites of this build or of another, and the user's real
// programs never capture each other's windows, broadcasts or objects (a
// program that runs once per user would refuse the second run's copy).
// The folder goes when the run ends. Message boxes that no test answers
// through its hook are written to stderr and answered with their first
// button instead of waiting for a click (QN_UNATTENDED_MESSAGE_BOXES). The
// peers a test starts inherit all three, and in a sanitizer build the
// leak checker's option below (ASAN_OPTIONS).
#include <ftw.h>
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

// The value of the environment's entry `prefix`..., or null.
const char* EntryValue(char** envp, const char* prefix) {
  const size_t n = std::strlen(prefix);
  for (char** e = envp; *e; ++e)
    if (std::strncmp(*e, prefix, n) == 0) return *e + n;
  return nullptr;
}

// The run's folder, removed with what the run left in it when it ends,
// and the process that ends it (a forked child leaves it).
char g_ownFolder[PATH_MAX];
pid_t g_owner = 0;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

void RemoveOwnFolder() {
  if (::getpid() == g_owner) ::nftw(g_ownFolder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// In the program started again below: the process that made the folder
// (QN_TEST_RUNTIME_OWNER, the same process after the new start) removes it
// at its end; peers and test programs started by its tests share it and
// leave it.
void RemoveFolderAtEnd(char** envp) {
  const char* owner = EntryValue(envp, "QN_TEST_RUNTIME_OWNER=");
  const char* folder = EntryValue(envp, "XDG_RUNTIME_DIR=");
  if (!owner || !folder || std::strtol(owner, nullptr, 10) != ::getpid() ||
      std::strlen(folder) >= sizeof g_ownFolder)
    return;
  std::strcpy(g_ownFolder, folder);
  g_owner = ::getpid();
  std::atexit(RemoveOwnFolder);
}

// The programs a test starts under the sanitizers check for leaks at their
// end. GCC 12's sanitizer runtime notes each thread-local block of a loaded
// library when the library first uses it, and takes a block that begins 16
// bytes into a page for one that glibc heads with its bounds: it reads the
// bounds from the allocator's header before the block, and the leak
// checker, scanning that range at the program's end, takes a fault
// ("Tracer caught signal 11") and fails a program that ended well, now and
// then, as the heap happens to place the block. Nothing is lost without
// that noting: the blocks are the dynamic linker's allocations, which the
// checker holds reachable and scans anyway.
#if defined(__SANITIZE_ADDRESS__)
constexpr char kSanitizerOptions[] = "intercept_tls_get_addr=0";
#endif

// ASAN_OPTIONS of the environment with kSanitizerOptions added, into
// `entry`; false when no option is to be added.
bool SanitizerOptions(char** envp, char* entry, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  const char* options = EntryValue(envp, "ASAN_OPTIONS=");
  const int n = std::snprintf(entry, size, "ASAN_OPTIONS=%s%s%s", options ? options : "",
                              options && *options ? ":" : "", kSanitizerOptions);
  return n > 0 && static_cast<size_t>(n) < size;
#else
  (void)envp, (void)entry, (void)size;
  return false;
#endif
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
  if (InRuntimeRoot(envp) && HasPrefix(envp, "QN_IPC_SCOPE=") && HasEntry(envp, unattended)) {
    RemoveFolderAtEnd(envp);
    return;
  }
  if (!OwnsBuildFolder()) return;
  char program[PATH_MAX], folder[PATH_MAX + 16];
  std::snprintf(program, sizeof program, "%s/%s", QN_TEST_RUNTIME_ROOT, name);
  // A short name of the run's filter and process keeps socket paths short.
  const char* filter = "";
  for (char** a = argv + 1; *a; ++a)
    if (std::strncmp(*a, "--gtest_filter=", 15) == 0) filter = *a + 15;
  char run[PATH_MAX + 32];
  std::snprintf(run, sizeof run, "%s\n%d", filter, static_cast<int>(::getpid()));
  std::snprintf(folder, sizeof folder, "%s/%08lx", program, Hash(run));
  static char runtime[PATH_MAX + 64], scope[PATH_MAX + 64], owner[64];
  std::snprintf(owner, sizeof owner, "QN_TEST_RUNTIME_OWNER=%d", static_cast<int>(::getpid()));
  std::snprintf(runtime, sizeof runtime, "XDG_RUNTIME_DIR=%s", folder);
  std::snprintf(scope, sizeof scope, "QN_IPC_SCOPE=%s-%08lx", name, Hash(folder));

  if (!MakeFolder(QN_TEST_RUNTIME_ROOT) || !MakeFolder(program) || !MakeFolder(folder)) {
    std::fprintf(stderr, "cannot make the test runtime folder %s\n", folder);
    std::_Exit(2);
  }
  size_t count = 0;
  while (envp[count]) ++count;
  static char sanitizer[4096];
  const bool sanitizerOptions = SanitizerOptions(envp, sanitizer, sizeof sanitizer);
  char** env = static_cast<char**>(std::calloc(count + 6, sizeof(char*)));
  if (!env) std::_Exit(2);
  size_t used = 0;
  for (size_t i = 0; i < count; ++i)
    if (std::strncmp(envp[i], "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(envp[i], "QN_IPC_SCOPE=", 13) != 0 &&
        std::strncmp(envp[i], "QN_UNATTENDED_MESSAGE_BOXES=", 28) != 0 &&
        std::strncmp(envp[i], "QN_TEST_RUNTIME_OWNER=", 22) != 0 &&
        !(sanitizerOptions && std::strncmp(envp[i], "ASAN_OPTIONS=", 13) == 0))
      env[used++] = envp[i];
  if (sanitizerOptions) env[used++] = sanitizer;
  env[used++] = runtime;
  env[used++] = scope;
  env[used++] = unattended;
  env[used++] = owner;
  ::execve("/proc/self/exe", argv, env);
  std::fprintf(stderr, "cannot start the test program again: %s\n", std::strerror(errno));
  std::_Exit(2);
}

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const kIsolateTestProgram)(int, char**, char**) =
    IsolateTestProgram;
