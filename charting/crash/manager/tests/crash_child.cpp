// Installs the crash handler and crashes as its argument asks: null-write,
// unmapped-read, divide, illegal, abort, stack-overflow, two-threads.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "QNCrashManager.h"

namespace {

volatile int g_zero = 0;
volatile int g_one = 1;
volatile int g_never = -1;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char buffer[512];
  buffer[0] = static_cast<char>(depth);
  if (depth == g_never) return 0;
  return Recurse(depth + 1) + buffer[0];
}

void NullWrite() {
  volatile int* volatile p = nullptr;
  *p = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // The handlers before ours are the default ones, also under a sanitizer.
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, SIG_DFL);
  CQNCrashManager::s_CrashManager->Install();
  const char* kind = argv[1];
  if (std::strcmp(kind, "null-write") == 0) {
    NullWrite();
  } else if (std::strcmp(kind, "unmapped-read") == 0) {
    const long page = ::sysconf(_SC_PAGESIZE);
    void* p = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ::munmap(p, static_cast<size_t>(page));
    // The address goes to standard output first, for the test to compare.
    std::printf("%lx\n", reinterpret_cast<unsigned long>(p));
    std::fflush(stdout);
    g_zero = *static_cast<const volatile int*>(p);
  } else if (std::strcmp(kind, "divide") == 0) {
    g_zero = g_one / g_zero;
  } else if (std::strcmp(kind, "illegal") == 0) {
    asm volatile("ud2");
  } else if (std::strcmp(kind, "abort") == 0) {
    std::abort();
  } else if (std::strcmp(kind, "stack-overflow") == 0) {
    g_zero = Recurse(0);
  } else if (std::strcmp(kind, "two-threads") == 0) {
    std::atomic<int> ready{0};
    auto body = [&] {
      ready.fetch_add(1);
      while (ready.load() < 2) {
      }
      NullWrite();
    };
    std::thread a(body), b(body);
    a.join();
    b.join();
  }
  return 3;
}
