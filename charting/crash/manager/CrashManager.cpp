#include "QNCrashManager.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction g_previous[std::size(kSignals)];

void Restore() {
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

// Only async-signal-safe calls: write(2) and backtrace_symbols_fd.
void OnCrash(int signal) {
  char line[32] = "crash: signal ";
  size_t n = std::strlen(line);
  char digits[12];
  size_t d = 0;
  for (unsigned v = static_cast<unsigned>(signal); d == 0 || v; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d) line[n++] = digits[--d];
  line[n++] = '\n';
  if (::write(STDERR_FILENO, line, n) < 0) {
  }
  void* frames[64];
  const int count = backtrace(frames, static_cast<int>(std::size(frames)));
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  Restore();
  raise(signal);
}

}  // namespace

CQNCrashManager::Holder CQNCrashManager::s_CrashManager;

CQNCrashManager* CQNCrashManager::Holder::operator->() {
  static CQNCrashManager* manager = new CQNCrashManager;
  return manager;
}

int CQNCrashManager::Install() {
  if (installed_) return 0;
  // Load the unwinder now: the first backtrace call may allocate.
  void* frame;
  backtrace(&frame, 1);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  installed_ = true;
  return 1;
}

int CQNCrashManager::Uninstall() {
  if (!installed_) return 0;
  Restore();
  installed_ = false;
  return 1;
}
