/*
 * Tests the formatting, memory, time and dump helpers inside the test process, and raises real
 * faults only in forked children. RunCrashingChild forks, installs RecordFault in the child and
 * has CrashNow fault; the report comes back through a pipe and is checked together with the
 * child's exit status. g_unmapped is set before the fork, so parent and child agree on the
 * address, and g_reportFd must be set before the child faults. The tests that crash children are
 * skipped under sanitizers.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QNCrash.h"
#include "QNCrashDump.h"
#include "qntest/Sanitizers.h"

namespace {

using namespace qncrash;

// Declared separately because GCC does not accept the attribute on a definition. With it the
// compiler checks the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char out[256];
  va_list args;
  va_start(args, format);
  FormatTextV(out, sizeof out, format, args);
  va_end(args);
  return out;
}

TEST(CrashFormat, FormatsLikePrintfForItsConversions) {
  EXPECT_EQ(Format("%d|%i|%u", -42, 7, 4000000000u), "-42|7|4000000000");
  EXPECT_EQ(Format("0x%08x %02x %x", 0xC0000005u, 0x7u, 0u), "0xc0000005 07 0");
  // The width is a minimum: a value of twelve digits is not cut to eight.
  EXPECT_EQ(Format("0x%08lx", 0x7ffd12345678ul), "0x7ffd12345678");
  EXPECT_EQ(Format("%04x:%08lx", 0x33u, 0x401000ul), "0033:00401000");
  EXPECT_EQ(Format("%-10d|%5d|%-3s|", 123, -4, "ab"), "123       |   -4|ab |");
  EXPECT_EQ(Format("%lld %zu %X", -9000000000ll, static_cast<size_t>(12), 0xabu), "-9000000000 12 AB");
  EXPECT_EQ(Format("%c%c %d%%", 'o', 'k', 50), "ok 50%");
  // Reading the pointer through volatile hides the null from the compiler, which could otherwise
  // warn about it or change the call.
  const char* volatile none = nullptr;
  char out[16];
  FormatText(out, sizeof out, "%s", static_cast<const char*>(none));
  EXPECT_STREQ(out, "(null)");
}

TEST(CrashFormat, CutsAtTheBufferSize) {
  char out[6];
  // The result is the 5 characters stored, where snprintf would return 8.
  EXPECT_EQ(FormatText(out, sizeof out, "%s", "abcdefgh"), 5);
  EXPECT_STREQ(out, "abcde");
  // A size of 1 leaves room for the terminator alone.
  EXPECT_EQ(FormatText(out, 1, "%d", 12345), 0);
  EXPECT_STREQ(out, "");
}

TEST(CrashLogWriter, WritesInBlocksAboveSevenKilobytes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::vector<size_t> blocks;
  // The read end does not block, so an empty pipe gives -1 and adds no block. Draining after each
  // append keeps two writes from merging into one entry.
  auto drain = [&] {
    char buf[65536];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) blocks.push_back(static_cast<size_t>(n));
  };
  {
    LogWriter log(fds[1]);
    const std::string line(99, 'x');
    // After 72 appends 7200 characters are pending, so the 73rd writes them out first. The last 8
    // appends leave 800 for the Flush.
    for (int i = 0; i < 80; ++i) {
      log.Append("%s\n", line.c_str());  // 100 characters each
      drain();
    }
    EXPECT_EQ(blocks, (std::vector<size_t>{7200})) << "one block once more than 7168 are pending";
    log.Flush();
    drain();
  }
  EXPECT_EQ(blocks, (std::vector<size_t>{7200, 800}));
  char big[3000];
  std::memset(big, 'y', sizeof big - 1);
  big[sizeof big - 1] = '\0';
  LogWriter log(fds[1]);
  log.Append("%s", big);
  log.Flush();
  // Forgets the earlier sizes, so the next comparison sees only the block of the long append.
  blocks.clear();
  drain();
  EXPECT_EQ(blocks, (std::vector<size_t>{1023})) << "one append formats at most 1023 characters";
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(CrashMemory, GuardedReadsFailOnUnmappedMemory) {
  const int value = 0x12345678;
  int copy = 0;
  EXPECT_TRUE(ReadMemory(reinterpret_cast<uintptr_t>(&value), &copy, sizeof copy));
  EXPECT_EQ(copy, value);
  const long page = ::sysconf(_SC_PAGESIZE);
  // Mapping a page and releasing it again gives an address that is known to be unmapped.
  void* p = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  ::munmap(p, static_cast<size_t>(page));
  EXPECT_FALSE(ReadMemory(reinterpret_cast<uintptr_t>(p), &copy, 1));
  EXPECT_FALSE(ReadMemory(0, &copy, 1));
  // With size 0 nothing is read, so even address 0 succeeds.
  EXPECT_TRUE(ReadMemory(0, &copy, 0));
}

TEST(CrashMemory, MapsAndModulesOfThisProcess) {
  Mapping m;
  // Uses the address of the function under test as a known code address. Its mapping names this
  // program only while the crash code is linked into the test itself.
  ASSERT_TRUE(FindMapping(reinterpret_cast<uintptr_t>(&FindMapping), m));
  EXPECT_EQ(m.perms[2], 'x');
  // readlink adds no terminator; the zeroed array and the size less one supply it.
  char self[512] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_STREQ(m.path, self);
  ModuleWalker walker;
  Module module;
  uintptr_t last = 0;
  bool sawSelf = false, sawLibc = false;
  while (walker.Next(module)) {
    // Strictly greater, so a module returned twice fails as well.
    EXPECT_GT(module.base, last) << "address order";
    EXPECT_GT(module.end, module.base);
    EXPECT_EQ(module.path[0], '/');
    last = module.base;
    if (std::strcmp(module.path, self) == 0) {
      sawSelf = true;
      EXPECT_LE(module.base, reinterpret_cast<uintptr_t>(&FindMapping));
      EXPECT_GT(module.end, reinterpret_cast<uintptr_t>(&FindMapping));
    }
    if (std::strstr(module.path, "libc.so")) sawLibc = true;
  }
  EXPECT_TRUE(sawSelf);
  EXPECT_TRUE(sawLibc);
}

TEST(CrashTime, CivilTimeOfSeconds) {
  struct Case {
    int64_t seconds;
    CivilTime civil;
  };
  // The rows take in the epoch, a leap day in a year divisible by 400, the last second of a year,
  // a negative count and March 1, 2100, a year without a leap day.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},
      {1798761599, {2026, 12, 31, 23, 59, 59}},
      {-1, {1969, 12, 31, 23, 59, 59}},
      {4107542400, {2100, 3, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const CivilTime t = ToCivil(c.seconds);
    // CivilTime has no comparison operator; vectors bring one and print their values on failure.
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{c.civil.year, c.civil.month, c.civil.day, c.civil.hour, c.civil.minute, c.civil.second}))
        << c.seconds;
  }
}

TEST(CrashClassify, OneTableOverSignalAndCode) {
  struct Case {
    int signal, code;
    bool overflow;
    uint32_t exception;
    const char* text;
  };
  // The last rows show the fallback returning the signal number, and the overflow flag being
  // ignored for a signal other than SIGSEGV.
  const Case cases[] = {
      {SIGSEGV, SEGV_MAPERR, false, 0xC0000005u, "an Access Violation"},
      {SIGSEGV, SEGV_ACCERR, false, 0xC0000005u, "an Access Violation"},
      {SIGSEGV, SEGV_MAPERR, true, 0xC00000FDu, "a Stack Overflow"},
      {SIGFPE, FPE_INTDIV, false, 0xC0000094u, "an Integer Divide by Zero"},
      {SIGFPE, FPE_INTOVF, false, 0xC0000095u, "an Integer Overflow"},
      {SIGFPE, FPE_FLTDIV, false, 0xC000008Eu, "a Float Divide by Zero"},
      {SIGFPE, FPE_FLTINV, false, 0xC0000090u, "a Float Invalid Operation"},
      {SIGFPE, FPE_FLTSUB, false, 0xC000008Cu, "a Array Bounds Exceeded"},
      {SIGILL, ILL_ILLOPN, false, 0xC000001Du, "an Illegal Instruction"},
      {SIGILL, ILL_PRVOPC, false, 0xC0000096u, "a Privileged Instruction"},
      {SIGBUS, BUS_ADRALN, false, 0x80000002u, "a Datatype Misalignment"},
      {SIGBUS, BUS_ADRERR, false, 0xC0000006u, "an In Page Error"},
      {SIGFPE, 0, false, static_cast<uint32_t>(SIGFPE), "an Unknown exception type"},
      {SIGABRT, SI_TKILL, false, static_cast<uint32_t>(SIGABRT), "an Unknown exception type"},
      {SIGABRT, SI_TKILL, true, static_cast<uint32_t>(SIGABRT), "an Unknown exception type"},
  };
  for (const Case& c : cases) {
    const ExceptionKind kind = Classify(c.signal, c.code, c.overflow);
    EXPECT_EQ(kind.code, c.exception) << c.signal << "/" << c.code;
    EXPECT_STREQ(kind.text, c.text) << c.signal << "/" << c.code;
  }
}

// The steps are one sequence and depend on each other: the second install in a row and the second
// uninstall in a row must fail, and a new install after an uninstall must work.
TEST(CrashInstall, InstallTable) {
  struct Step {
    bool install;
    bool result;
  };
  const Step steps[] = {{false, false}, {true, true}, {true, false}, {false, true}, {false, false}, {true, true}, {false, true}};
  struct sigaction before;
  sigaction(SIGSEGV, nullptr, &before);
  for (const Step& s : steps) {
    // A null reporter will do here, since no step raises a fault.
    EXPECT_EQ(s.install ? Install(nullptr) : Uninstall(), s.result);
    struct sigaction now;
    sigaction(SIGSEGV, nullptr, &now);
    if (IsInstalled())
      EXPECT_TRUE((now.sa_flags & SA_ONSTACK) && (now.sa_flags & SA_SIGINFO));
    else
      EXPECT_EQ(now.sa_handler, before.sa_handler);
  }
}

// Builds a fault by hand, so the dump can be checked byte by byte without a crash.
TEST(CrashDump, WritesHeaderRegistersStackAndModules) {
  char path[] = "/tmp/qncrashdumpXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  char stack[256];
  for (size_t i = 0; i < sizeof stack; ++i) stack[i] = static_cast<char>(i);
  Fault fault;
  fault.signal = SIGSEGV;
  fault.code = SEGV_MAPERR;
  fault.address = 0x10;
  fault.pid = ::getpid();
  // A made-up thread id shows that the dump takes it from the fault and does not ask the kernel.
  fault.tid = 77;
  fault.time = 1798675199;
  // Each register gets its own value, so a shifted or swapped register would show.
  for (int i = 0; i < kRegisterCount; ++i) fault.registers[i] = 0x1000u + static_cast<uint64_t>(i);
  // Points the dump at the local array, whose known pattern must then be the first stack bytes.
  // This replaces the value the loop gave this register.
  fault.registers[REG_RSP] = reinterpret_cast<uintptr_t>(stack);
  ASSERT_TRUE(WriteCrashDump(fd, fault));
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::vector<char> bytes(static_cast<size_t>(size));
  ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), size);
  ::close(fd);
  DumpHeader h;
  ASSERT_GE(bytes.size(), sizeof h);
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(std::memcmp(h.magic, kDumpMagic, 8), 0);
  EXPECT_EQ(h.headerSize, sizeof h);
  EXPECT_EQ(h.signal, SIGSEGV);
  EXPECT_EQ(h.code, SEGV_MAPERR);
  EXPECT_EQ(h.exceptionCode, 0xC0000005u);
  EXPECT_EQ(h.address, 0x10u);
  EXPECT_EQ(h.pid, ::getpid());
  EXPECT_EQ(h.tid, 77);
  EXPECT_EQ(h.time, 1798675199);
  EXPECT_EQ(h.registerCount, static_cast<uint32_t>(kRegisterCount));
  EXPECT_EQ(h.stackStart, reinterpret_cast<uintptr_t>(stack));
  // Only a lower bound, because the dump runs on past the array into the frames above it.
  EXPECT_GE(h.stackSize, sizeof stack);
  EXPECT_LE(h.stackSize, kDumpStackLimit);
  // With 23 registers on x86_64 the stack begins at 72 + 184 = 256.
  const size_t registersAt = sizeof h, stackAt = registersAt + kRegisterCount * 8, modulesAt = stackAt + h.stackSize;
  // An exact match rules out both missing and surplus bytes after the last module record.
  ASSERT_EQ(bytes.size(), modulesAt + h.moduleCount * sizeof(DumpModule));
  uint64_t rip;
  // Copied out rather than cast, as the byte vector promises no type of its own at that position.
  std::memcpy(&rip, &bytes[registersAt + REG_RIP * 8], 8);
  EXPECT_EQ(rip, 0x1000u + REG_RIP);
  EXPECT_EQ(std::memcmp(&bytes[stackAt], stack, sizeof stack), 0);
  ASSERT_GT(h.moduleCount, 1u);
  char self[512] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  bool sawSelf = false;
  for (uint32_t i = 0; i < h.moduleCount; ++i) {
    DumpModule m;
    std::memcpy(&m, &bytes[modulesAt + i * sizeof m], sizeof m);
    EXPECT_GT(m.size, 0u);
    if (std::strcmp(m.path, self) == 0) sawSelf = true;
  }
  EXPECT_TRUE(sawSelf);
}

// --- children that crash on purpose ---------------------------------------

int g_reportFd = -1;
// Volatile keeps the compiler from working out the division or the end of the recursion in
// advance.
volatile int g_zero = 0;
volatile int g_one = 1;
volatile int g_never = -1;

// Runs inside the signal handler, so it uses only the async-signal-safe helpers. Each report is
// one line, which lets the tests count reports by counting newlines. A null write gives "11
// 0xc0000005 1 0 " and the thread id.
void RecordFault(const Fault& fault) {
  const ExceptionKind kind = Classify(fault.signal, fault.code, fault.stackOverflow);
  char line[256];
  const int n = FormatText(line, sizeof line, "%d 0x%08x %d %lx %d\n", fault.signal, kind.code, fault.write ? 1 : 0,
                           static_cast<unsigned long>(fault.address), fault.tid);
  WriteAll(g_reportFd, line, static_cast<size_t>(n));
}

// The volatile buffer and the addition after the call keep the compiler from turning this into a
// loop. Depth counts up from 0 and g_never is -1, so the recursion runs until the stack is used
// up.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char buffer[512];
  buffer[0] = static_cast<char>(depth);
  if (depth == g_never) return 0;
  return Recurse(depth + 1) + buffer[0];
}

enum class Crash { NullWrite, UnmappedRead, DivideByZero, Illegal, Abort, StackOverflow, TwoThreads };

// Set anew by each RunCrashingChild; the test reads it afterwards to build the expected address.
uintptr_t g_unmapped = 0;

void CrashNow(Crash kind) {
  switch (kind) {
    case Crash::NullWrite: {
      // Volatile on both the pointer and its target, so the store is neither removed nor replaced.
      volatile int* volatile p = nullptr;
      *p = 1;
      break;
    }
    case Crash::UnmappedRead: {
      const volatile int* p = reinterpret_cast<const volatile int*>(g_unmapped);
      g_zero = *p;
      break;
    }
    case Crash::DivideByZero:
      g_zero = g_one / g_zero;
      break;
    case Crash::Illegal:
      asm volatile("ud2");
      break;
    case Crash::Abort:
      // Sends the signal instead of faulting, which takes the handler through its raise path.
      std::abort();
    case Crash::StackOverflow:
      g_zero = Recurse(0);
      break;
    case Crash::TwoThreads: {
      std::atomic<int> ready{0};
      auto body = [&] {
        ready.fetch_add(1);
        // Holds both threads until the other has started, so that their faults fall close
        // together.
        while (ready.load() < 2) {
        }
        volatile int* volatile p = nullptr;
        *p = 2;
      };
      std::thread a(body), b(body);
      a.join();
      b.join();
      break;
    }
  }
}

// The default status reads as a normal exit, so a run that could not open its pipe fails the
// signal check.
struct Outcome {
  int status = 0;
  std::string report;
};

Outcome RunCrashingChild(Crash kind) {
  Outcome out;
  int fds[2];
  if (::pipe(fds) != 0) return out;
  const long page = ::sysconf(_SC_PAGESIZE);
  void* p = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ::munmap(p, static_cast<size_t>(page));
  g_unmapped = reinterpret_cast<uintptr_t>(p);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    g_reportFd = fds[1];
    // Drops whatever handlers the child took over from the test process.
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, SIG_DFL);
    // The fork copies the installed flag too; if it were set, Install would refuse and RecordFault
    // would not be used.
    Uninstall();
    Install(RecordFault);
    CrashNow(kind);
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[1024];
  // The read ends only when every write end is closed, which is why the parent closes its own copy
  // first. The child's copy goes with the child.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.report.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(child, &out.status, 0);
  return out;
}

TEST(CrashChildren, EachCrashIsReportedOnceAndEndsByItsSignal) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the sanitizers take the fault themselves";
  struct Case {
    Crash kind;
    int signal;
    const char* head;  // signal, exception code, write bit
  };
  // The table keeps a pointer to this buffer, so its text can be filled in after the table is
  // built.
  char unmappedHead[64];
  const Case cases[] = {
      {Crash::NullWrite, SIGSEGV, "11 0xc0000005 1 0 "},
      {Crash::UnmappedRead, SIGSEGV, unmappedHead},
      {Crash::DivideByZero, SIGFPE, "8 0xc0000094 0 "},
      {Crash::Illegal, SIGILL, "4 0xc000001d 0 "},
      {Crash::Abort, SIGABRT, "6 0x00000006 0 "},
      {Crash::StackOverflow, SIGSEGV, "11 0xc00000fd "},
  };
  for (const Case& c : cases) {
    const Outcome out = RunCrashingChild(c.kind);
    // Has to follow the run, which picks the unmapped address, and come before the comparison
    // below.
    FormatText(unmappedHead, sizeof unmappedHead, "11 0xc0000005 0 %lx ", static_cast<unsigned long>(g_unmapped));
    EXPECT_TRUE(WIFSIGNALED(out.status) && WTERMSIG(out.status) == c.signal) << static_cast<int>(c.kind) << " " << out.status;
    // rfind from position 0 tests for a prefix. The thread id at the end of the line cannot be
    // known in advance and is left out.
    EXPECT_EQ(out.report.rfind(c.head, 0), 0u) << static_cast<int>(c.kind) << ": " << out.report;
    EXPECT_EQ(std::count(out.report.begin(), out.report.end(), '\n'), 1) << out.report;
  }
}

TEST(CrashChildren, TwoFaultingThreadsGiveOneReport) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the sanitizers take the fault themselves";
  const Outcome out = RunCrashingChild(Crash::TwoThreads);
  EXPECT_TRUE(WIFSIGNALED(out.status) && WTERMSIG(out.status) == SIGSEGV) << out.status;
  EXPECT_EQ(out.report.rfind("11 0xc0000005 1 0 ", 0), 0u) << out.report;
  // A single newline shows that the second thread waited in the handler and did not report.
  EXPECT_EQ(std::count(out.report.begin(), out.report.end(), '\n'), 1) << out.report;
}

}  // namespace
