// The crash layer: fatal-signal handlers on an alternate stack and the
// async-signal-safe helpers of a crash reporter.
#include "QNCrash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

#include "QNCrashDump.h"

namespace qncrash {
namespace {

// Install and Uninstall walk this list by index, so g_previous[i] holds the action that was
// replaced for kSignals[i]. Both arrays grow together through std::size.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(kSignals)];
std::atomic<Reporter> g_reporter{nullptr};
// Keeps a second Install from saving OnFatalSignal itself into g_previous, which would lose the
// real previous actions. It is a plain bool, so Install and Uninstall must not run at the same
// time on two threads.
bool g_installed = false;
// 0 until the first fault; then the id of the thread that reports it.
std::atomic<pid_t> g_reportingThread{0};

// After a stack overflow the thread's own stack has no room left for a handler frame, so the
// handler runs on this static block.
constexpr size_t kAltStackSize = 256 * 1024;
alignas(16) char g_altStack[kAltStackSize];

pid_t CurrentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// A fault this near the stack pointer in memory that cannot be read is the
// stack running into its guard area.
constexpr uintptr_t kGuardReach = 64 * 1024;
// Looks at the distance in both directions, since a push faults just below sp while a large frame
// that has already moved sp down can be touched above it. With sp 0x7ffd00001000 and address
// 0x7ffd00000ff8 the distance is 8, so the readability probe decides.
bool IsStackGuardFault(int signal, uintptr_t address, uintptr_t sp) {
  if (signal != SIGSEGV) return false;
  const uintptr_t distance = address > sp ? address - sp : sp - address;
  if (distance > kGuardReach) return false;
  char byte;
  // A write to a page near sp that is readable but not writable is no overflow, and this probe
  // sorts it out without raising a second fault.
  return !ReadMemory(address, &byte, 1);
}

void SetDefault(int signal) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// The first thread to put its id into g_reportingThread makes the report. The id is not cleared
// afterwards, so a later fault in the process cannot start a second one.
void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  const pid_t self = CurrentThreadId();
  pid_t expected = 0;
  // On failure the exchange stores the current owner in `expected`, which the test below reads.
  // The strong form matters: a spurious failure would leave 0 there and send the first faulting
  // thread to wait forever.
  if (!g_reportingThread.compare_exchange_strong(expected, self)) {
    // A second fault. On the reporting thread itself the report faulted:
    // let the signal end the process now. Any other thread waits for the
    // first report to end the process.
    if (expected == self) {
      // Reached when the reporter raises a different fatal signal, because sa_mask is empty. The
      // signal being handled is itself blocked meanwhile, and a hardware fault with a blocked
      // signal ends the process at once.
      SetDefault(signal);
      if (info->si_code <= 0) ::raise(signal);
      return;
    }
    sigset_t none;
    sigemptyset(&none);
    // sigsuspend returns after each handled signal, so the loop puts the thread back to sleep.
    for (;;) sigsuspend(&none);
  }
  Fault fault;
  fault.signal = signal;
  fault.code = info->si_code;
  fault.address = reinterpret_cast<uintptr_t>(info->si_addr);
  const auto* uc = static_cast<const ucontext_t*>(context);
  for (int i = 0; i < kRegisterCount; ++i) fault.registers[i] = static_cast<uint64_t>(uc->uc_mcontext.gregs[i]);
  // For a page fault, an error word of 6 has bit 1 set and means a write; 4 means a read. For
  // other signals the flag stays false.
  fault.write = signal == SIGSEGV && (fault.registers[REG_ERR] & 2u) != 0;
  // StackPointer() reads the copied registers, so this must come after the loop above.
  fault.stackOverflow = IsStackGuardFault(signal, fault.address, fault.StackPointer());
  fault.pid = ::getpid();
  fault.tid = self;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  fault.time = now.tv_sec;
  // A null reporter is allowed: the process then ends by its signal without a report.
  if (Reporter reporter = g_reporter.load()) reporter(fault);
  // The default action ends the process: a fault raised by the hardware
  // comes back when the instruction runs again; a sent signal is sent
  // again and arrives when the handler returns.
  SetDefault(signal);
  // abort() arrives with SI_TKILL, which is negative, and needs the raise. A null write arrives
  // with SEGV_MAPERR, which is 1, and faults again by itself.
  if (info->si_code <= 0) ::raise(signal);
}

// Drops characters once the buffer is full. `end` is the slot kept for the terminating zero, so it
// is not written here.
void Put(char*& out, char* end, char c) {
  if (out < end) *out++ = c;
}

}  // namespace

bool Install(Reporter reporter) {
  if (g_installed) return false;
  // The first backtrace loads the unwinder, which allocates: do it here.
  void* frame;
  backtrace(&frame, 1);
  stack_t alt {};
  alt.ss_sp = g_altStack;
  alt.ss_size = sizeof g_altStack;
  sigaltstack(&alt, nullptr);
  // Stored before the handlers go in, so a fault right after the first sigaction below already
  // finds its reporter.
  g_reporter.store(reporter);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_installed = true;
  return true;
}

// Restores the signal actions only. The alternate stack and the stored reporter stay as they are,
// and a later Install sets both again.
bool Uninstall() {
  if (!g_installed) return false;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  return true;
}

bool IsInstalled() { return g_installed; }

// The first matching row wins, so rows with a specific code must stand before the -1 row of the
// same signal. SIGBUS with BUS_ADRALN gives 0x80000002, while BUS_ADRERR falls through to
// 0xC0000006. SIGFPE has no -1 row, so an unlisted code reaches the fallback.
ExceptionKind Classify(int signal, int code, bool stackOverflow) {
  struct Row {
    int signal;
    int code;  // -1: any
    ExceptionKind kind;
  };
  static constexpr Row kRows[] = {
      {SIGSEGV, -1, {0xC0000005u, "an Access Violation"}},
      {SIGBUS, BUS_ADRALN, {0x80000002u, "a Datatype Misalignment"}},
      {SIGBUS, -1, {0xC0000006u, "an In Page Error"}},
      {SIGILL, ILL_PRVOPC, {0xC0000096u, "a Privileged Instruction"}},
      {SIGILL, ILL_PRVREG, {0xC0000096u, "a Privileged Instruction"}},
      {SIGILL, -1, {0xC000001Du, "an Illegal Instruction"}},
      {SIGFPE, FPE_INTDIV, {0xC0000094u, "an Integer Divide by Zero"}},
      {SIGFPE, FPE_INTOVF, {0xC0000095u, "an Integer Overflow"}},
      {SIGFPE, FPE_FLTDIV, {0xC000008Eu, "a Float Divide by Zero"}},
      {SIGFPE, FPE_FLTOVF, {0xC0000091u, "a Float Overflow"}},
      {SIGFPE, FPE_FLTUND, {0xC0000093u, "a Float Underflow"}},
      {SIGFPE, FPE_FLTRES, {0xC000008Fu, "a Float Inexact Result"}},
      {SIGFPE, FPE_FLTINV, {0xC0000090u, "a Float Invalid Operation"}},
      {SIGFPE, FPE_FLTSUB, {0xC000008Cu, "a Array Bounds Exceeded"}},
  };
  // Must precede the table, whose SIGSEGV row accepts any code. The flag has no effect for other
  // signals.
  if (signal == SIGSEGV && stackOverflow) return {0xC00000FDu, "a Stack Overflow"};
  for (const Row& row : kRows)
    if (row.signal == signal && (row.code == -1 || row.code == code)) return row.kind;
  // The signal number itself becomes the code, so SIGABRT is reported as 0x00000006.
  return {static_cast<uint32_t>(signal), "an Unknown exception type"};
}

// The kernel does the copy, so a bad address comes back as an error or a short count instead of a
// signal. Only a full read counts as success; after false, `out` must not be used.
bool ReadMemory(uintptr_t address, void* out, size_t size) {
  if (size == 0) return true;
  struct iovec local {out, size};
  struct iovec remote {reinterpret_cast<void*>(address), size};
  return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// Digits are built from right to left in `digits`, then padding, sign and text go out through Put.
// The result counts the characters stored, not the length the full text would have had, unlike
// snprintf.
int FormatTextV(char* out, size_t size, const char* format, va_list args) {
  if (size == 0) return 0;
  char* p = out;
  char* end = out + size - 1;
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      Put(p, end, *f);
      continue;
    }
    ++f;
    bool left = false, zero = false;
    // A zero met here is a flag, not a width digit, so "%08x" sets `zero` and leaves 8 as the
    // width.
    for (;; ++f) {
      if (*f == '-') left = true;
      else if (*f == '0') zero = true;
      else break;
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    int longs = 0;
    while (*f == 'l' || *f == 'z') {
      // `z` counts as two `l`, since size_t is as wide as long long on x86_64.
      longs += *f == 'z' ? 2 : 1;
      ++f;
    }
    char digits[24];
    const char* text = digits;
    size_t length = 0;
    bool negative = false;
    switch (*f) {
      case 'd':
      case 'i': {
        long long v = longs >= 2 ? va_arg(args, long long) : longs == 1 ? va_arg(args, long) : va_arg(args, int);
        // Negated as unsigned, because the smallest long long has no positive counterpart.
        unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        negative = v < 0;
        char* d = digits + sizeof digits;
        // The do loop runs at least once, so the value 0 still prints a digit.
        do *--d = static_cast<char>('0' + u % 10); while (u /= 10);
        text = d;
        length = static_cast<size_t>(digits + sizeof digits - d);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long u = longs >= 2   ? va_arg(args, unsigned long long)
                               : longs == 1 ? va_arg(args, unsigned long)
                                            : va_arg(args, unsigned);
        const unsigned base = *f == 'u' ? 10 : 16;
        const char* set = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        char* d = digits + sizeof digits;
        do *--d = set[u % base]; while (u /= base);
        text = d;
        length = static_cast<size_t>(digits + sizeof digits - d);
        break;
      }
      case 'c':
        digits[0] = static_cast<char>(va_arg(args, int));
        length = 1;
        break;
      case 's':
        text = va_arg(args, const char*);
        if (!text) text = "(null)";
        length = std::strlen(text);
        break;
      case '%':
        digits[0] = '%';
        length = 1;
        break;
      default:
        // If the format ends inside a conversion, stepping back lets the outer loop's increment
        // land on the terminator instead of past it. An unknown conversion prints nothing and
        // takes no argument.
        if (!*f) --f;
        continue;
    }
    // The sign counts toward the width: -4 with "%5d" has shown 2 and pad 3.
    const size_t shown = length + (negative ? 1 : 0);
    const size_t pad = static_cast<size_t>(width) > shown ? static_cast<size_t>(width) - shown : 0;
    const bool zeroPad = zero && !left && *f != 's' && *f != 'c';
    if (!left && !zeroPad)
      for (size_t i = 0; i < pad; ++i) Put(p, end, ' ');
    // The sign goes after blanks but before zeros, so -4 gives "   -4" with "%5d" and "-0004" with
    // "%05d".
    if (negative) Put(p, end, '-');
    if (zeroPad)
      for (size_t i = 0; i < pad; ++i) Put(p, end, '0');
    for (size_t i = 0; i < length; ++i) Put(p, end, text[i]);
    if (left)
      for (size_t i = 0; i < pad; ++i) Put(p, end, ' ');
  }
  *p = '\0';
  return static_cast<int>(p - out);
}

int FormatText(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatTextV(out, size, format, args);
  va_end(args);
  return n;
}

// write may take only part of the data, so the loop goes on from where it stopped. An error or a
// return of 0 drops the rest.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// With 7168 characters pending nothing is flushed, and the 1024 bytes given to the formatter,
// terminator included, end exactly at the 8192 of text_. Changing one of these numbers means
// changing the others.
void LogWriter::Append(const char* format, ...) {
  if (count_ > 7168) Flush();
  va_list args;
  va_start(args, format);
  count_ += static_cast<size_t>(FormatTextV(text_ + count_, 1024, format, args));
  va_end(args);
}

// No destructor calls this, so the owner must flush after the last Append or the pending text is
// lost.
void LogWriter::Flush() {
  if (count_ == 0) return;
  WriteAll(fd_, text_, count_);
  count_ = 0;
}

MapsReader::MapsReader() : fd_(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}

MapsReader::~MapsReader() {
  if (fd_ >= 0) ::close(fd_);
}

// A line may span two reads, since the position in buffer_ survives the refill. Characters beyond
// the size are consumed but dropped, so the next call still begins at a line start. `any` tells an
// empty line from the end of the file.
bool MapsReader::ReadLine(char* line, size_t size) {
  if (fd_ < 0) return false;
  size_t n = 0;
  bool any = false;
  for (;;) {
    if (at_ == length_) {
      const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
      if (got <= 0) break;
      length_ = static_cast<size_t>(got);
      at_ = 0;
    }
    any = true;
    const char c = buffer_[at_++];
    if (c == '\n') break;
    if (n + 1 < size) line[n++] = c;
  }
  line[n] = '\0';
  return any;
}

namespace {
// Leaves `p` on the first character that is not a lowercase hex digit: "7f10-" gives 0x7f10 with
// `p` at the dash.
uint64_t ParseHex(const char*& p) {
  uint64_t v = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') v = v * 16 + static_cast<uint64_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v = v * 16 + static_cast<uint64_t>(c - 'a' + 10);
    else return v;
  }
}
void SkipField(const char*& p) {
  while (*p && *p != ' ') ++p;
  while (*p == ' ') ++p;
}
}  // namespace

bool MapsReader::Next(Mapping& mapping) {
  char line[640];
  while (ReadLine(line, sizeof line)) {
    const char* p = line;
    // Clears what the previous line left, so perms and path stay terminated even when this line
    // has less text.
    mapping = Mapping{};
    mapping.start = ParseHex(p);
    if (*p != '-') continue;
    ++p;
    mapping.end = ParseHex(p);
    while (*p == ' ') ++p;
    for (int i = 0; i < 4 && *p && *p != ' '; ++i) mapping.perms[i] = *p++;
    while (*p == ' ') ++p;
    mapping.offset = ParseHex(p);
    while (*p == ' ') ++p;
    SkipField(p);  // device
    SkipField(p);  // inode
    size_t n = 0;
    while (*p && n + 1 < sizeof mapping.path) mapping.path[n++] = *p++;
    mapping.path[n] = '\0';
    return true;
  }
  return false;
}

// A module can only be returned once a mapping that does not belong to it has been read. That
// mapping may begin the next module, so it is kept in pending_ for the next call. At the end of
// the maps the module still open is returned first, and the call after it gives false.
bool ModuleWalker::Next(Module& module) {
  Mapping m;
  for (;;) {
    bool got;
    if (havePending_) {
      m = pending_;
      havePending_ = false;
      got = true;
    } else {
      got = maps_.Next(m);
    }
    if (!got) {
      if (!inModule_) return false;
      module = current_;
      inModule_ = false;
      return true;
    }
    if (inModule_) {
      // The same path at offset 0 again starts a new module rather than extending this one.
      if (m.offset != 0 && std::strcmp(m.path, current_.path) == 0) {
        current_.end = m.end;
        continue;
      }
      pending_ = m;
      havePending_ = true;
      module = current_;
      inModule_ = false;
      return true;
    }
    // Anonymous memory and entries such as [stack] have no leading slash and are passed over.
    if (m.path[0] == '/' && m.offset == 0) {
      current_.base = m.start;
      current_.end = m.end;
      std::memcpy(current_.path, m.path, sizeof current_.path);
      inModule_ = true;
    }
  }
}

// The end address is exclusive. After false, `mapping` may hold the last line read and is no
// result.
bool FindMapping(uintptr_t address, Mapping& mapping) {
  MapsReader maps;
  while (maps.Next(mapping))
    if (address >= mapping.start && address < mapping.end) return true;
  return false;
}

CivilTime ToCivil(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division rounds toward zero, so -1 gives day 0 and rest -1. This turns it into day -1 and rest
  // 86399, the last second of 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to year, month, day in the proleptic Gregorian calendar.
  const int64_t z = days + 719468;
  // Years are counted from March 1 in eras of 400 years, or 146097 days, which puts the leap day
  // last in its year. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10: January
  // 1, 1970.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next civil year.
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// If no mapping holds the pointer, the plain limit is returned, so the caller still has to check
// that the range is readable.
uintptr_t StackDumpEnd(uintptr_t stackPointer) {
  uintptr_t end = stackPointer + kDumpStackLimit;
  Mapping m;
  if (FindMapping(stackPointer, m) && m.end < end) end = m.end;
  return end;
}

// The header is written first with a module count of 0 to hold its place, then again at offset 0
// once the modules are counted. `fd` must therefore be seekable and stand at the start of the
// file.
bool WriteCrashDump(int fd, const Fault& fault) {
  DumpHeader header;
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.magic, kDumpMagic, sizeof header.magic);
  header.headerSize = sizeof header;
  header.signal = fault.signal;
  header.code = fault.code;
  header.exceptionCode = Classify(fault.signal, fault.code, fault.stackOverflow).code;
  header.address = fault.address;
  header.pid = fault.pid;
  header.tid = fault.tid;
  header.time = fault.time;
  header.registerCount = kRegisterCount;
  const uintptr_t sp = fault.StackPointer();
  const uintptr_t end = StackDumpEnd(sp);
  header.stackStart = sp;
  // Only the readable part of the stack goes into the dump.
  static char stack[kDumpStackLimit];
  // An unreadable range shrinks from its far end, for example 12288, 8192, 4096, 0, so a bad stack
  // pointer still gives a dump, only without stack bytes.
  size_t size = end > sp ? end - sp : 0;
  while (size > 0 && !ReadMemory(sp, stack, size)) size = size > 4096 ? size - 4096 : 0;
  header.stackSize = static_cast<uint32_t>(size);
  bool ok = ::write(fd, &header, sizeof header) == static_cast<ssize_t>(sizeof header);
  ok = ok && ::write(fd, fault.registers, sizeof fault.registers) == static_cast<ssize_t>(sizeof fault.registers);
  ok = ok && (size == 0 || ::write(fd, stack, size) == static_cast<ssize_t>(size));
  ModuleWalker walker;
  Module module;
  DumpModule record;
  while (ok && walker.Next(module)) {
    std::memset(&record, 0, sizeof record);
    record.base = module.base;
    record.size = module.end - module.base;
    std::memcpy(record.path, module.path, sizeof record.path);
    record.path[sizeof record.path - 1] = '\0';
    ok = ::write(fd, &record, sizeof record) == static_cast<ssize_t>(sizeof record);
    // Also counts a record whose write failed, but then `ok` is false and this count does not
    // reach the file.
    ++header.moduleCount;
  }
  return ok && ::pwrite(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
}

}  // namespace qncrash
