// Linked into every benchmark program: the program runs in a runtime
// folder of its own (XDG_RUNTIME_DIR: the window layer's windows, sockets
// and named-object guards) and a scope of its own for shared-memory names
// (QN_IPC_SCOPE), so that a benchmark never reaches the windows or objects
// of another run, a test or the user's own programs, nor they its. Before
// anything of the program runs, it starts itself again as a child in a new
// folder below the temporary folder and waits for it; then it removes the
// folder and ends with the child's status. Message boxes nobody answers are
// answered with their first button (QN_UNATTENDED_MESSAGE_BOXES), as in the
// tests, and screens are drawn offscreen unless the environment names a Qt
// platform. The peers a benchmark starts inherit all of it.
#include <ftw.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr char kMarker[] = "QN_BENCH_RUNTIME=";

pid_t g_child = -1;

// Interrupting or stopping the program reaches the run itself.
void Forward(int signal) {
  if (g_child > 0) ::kill(g_child, signal);
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

bool Starts(const char* entry, const char* prefix) { return std::strncmp(entry, prefix, std::strlen(prefix)) == 0; }

// Runs before the C library's users and every other library initialise:
// the libraries read these variables in their own static initialisers, so
// only a new start can give them the new ones.
void IsolateBenchmark(int, char** argv, char** envp) {
  for (char** e = envp; *e; ++e)
    if (Starts(*e, kMarker)) return;  // the run itself
  const char* tmp = std::getenv("TMPDIR");
  static char folder[4096];
  std::snprintf(folder, sizeof folder, "%s/qnbench-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!::mkdtemp(folder)) {
    std::fprintf(stderr, "cannot make the benchmark's runtime folder in %s: %s\n", tmp && *tmp ? tmp : "/tmp",
                 std::strerror(errno));
    std::_Exit(2);
  }
  size_t count = 0;
  while (envp[count]) ++count;
  char** env = static_cast<char**>(std::calloc(count + 6, sizeof(char*)));
  if (!env) std::_Exit(2);
  size_t used = 0;
  for (size_t i = 0; i < count; ++i)
    if (!Starts(envp[i], "XDG_RUNTIME_DIR=") && !Starts(envp[i], "QN_IPC_SCOPE=") &&
        !Starts(envp[i], "QN_UNATTENDED_MESSAGE_BOXES="))
      env[used++] = envp[i];
  static char runtime[4096 + 32], scope[64], marker[4096 + 32];
  static char unattended[] = "QN_UNATTENDED_MESSAGE_BOXES=1";
  // The screens draw offscreen unless the environment names a platform.
  static char offscreen[] = "QT_QPA_PLATFORM=offscreen";
  std::snprintf(runtime, sizeof runtime, "XDG_RUNTIME_DIR=%s", folder);
  std::snprintf(scope, sizeof scope, "QN_IPC_SCOPE=bench-%ld", static_cast<long>(::getpid()));
  std::snprintf(marker, sizeof marker, "%s%s", kMarker, folder);
  env[used++] = runtime;
  env[used++] = scope;
  env[used++] = unattended;
  env[used++] = marker;
  if (!std::getenv("QT_QPA_PLATFORM")) env[used++] = offscreen;
  g_child = ::fork();
  if (g_child < 0) {
    std::fprintf(stderr, "cannot start the benchmark: %s\n", std::strerror(errno));
    ::rmdir(folder);
    std::_Exit(2);
  }
  if (g_child == 0) {
    ::execve("/proc/self/exe", argv, env);
    std::fprintf(stderr, "cannot start the benchmark: %s\n", std::strerror(errno));
    std::_Exit(127);
  }
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, Forward);
  int status = 0;
  while (::waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
  }
  ::nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
}

__attribute__((section(".preinit_array"), used)) void (*const kIsolateBenchmark)(int, char**, char**) = IsolateBenchmark;

}  // namespace
