// The crash handler: on the first fatal signal of the process it writes the
// error log and the dump into "CrashDumps" beside the executable, starts
// the report program and lets the signal end the process. The report is
// written by the crashed process, on the faulting thread, so it uses only
// async-signal-safe calls, fixed buffers and what Install gathered.
#include "QNCrashManager.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ModuleVersion.h"
#include "QNCrash.h"
#include "QNCrashDump.h"

namespace {

using qncrash::LogWriter;

// Every path buffer has this size, terminator included. Join measures against it, so an array
// handed to Join must hold at least this many bytes.
constexpr size_t kPath = 520;
constexpr char kLogName[] = "ERRORLOG.TXT";
constexpr char kDumpName[] = "CRASH.DMP";
constexpr char kReportProgram[] = "QNCrashReport";
// The processor type of an x86_64 machine as the report gives it.
constexpr int kProcessorType = 8664;
// The user address space of an x86_64 process.
constexpr unsigned long kUserAddressSpace = 0x7ffffffff000ul;

// Everything the report needs that is not safe to find out in a signal
// handler, taken at Install.
struct Setup {
  char exePath[kPath];
  char programName[kPath];  // the file name of the executable
  char crashFolder[kPath];  // "<program folder>CrashDumps/"
  char logPath[kPath];
  char dumpPath[kPath];
  char reportPath[kPath];  // "<program folder>QNCrashReport"
  char user[200];
  long zoneOffset;  // seconds east of UTC
  int processors;
};
// Filled by TakeSetup before the handlers go in and only read while a crash is handled. An empty
// exePath marks the paths as unusable, and OnCrash then writes no files.
Setup g_setup;

void DebugOutput(const char* text) { qncrash::WriteAll(STDERR_FILENO, text, std::strlen(text)); }

const char* FileNamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Joins two texts into a buffer of kPath; false when it does not fit.
bool Join(char* out, const char* a, const char* b) {
  // Comparing the formatted length with the sum of both parts catches a text that was cut short:
  // "/opt/app/" and "CrashDumps/" must give 9 + 11 = 20.
  return static_cast<size_t>(qncrash::FormatText(out, kPath, "%s%s", a, b)) == std::strlen(a) + std::strlen(b);
}

void TakeSetup() {
  std::memset(&g_setup, 0, sizeof g_setup);
  char exe[kPath] = {};
  // readlink cuts a long target silently and adds no terminator. At most 519 bytes are requested
  // and only up to 518 accepted, so a completely filled buffer, which may hold a cut path, is
  // refused.
  const ssize_t n = ::readlink("/proc/self/exe", exe, kPath - 1);
  if (n > 0 && n <= static_cast<ssize_t>(kPath - 2)) {
    exe[n] = '\0';
    char folder[kPath];
    const char* name = FileNamePart(exe);
    // The name points into exe, so the difference is the folder's length with its slash: 9 for
    // "/opt/app/viewer".
    const size_t folderLength = static_cast<size_t>(name - exe);
    std::memcpy(folder, exe, folderLength);
    folder[folderLength] = '\0';
    // The order of this chain matters: crashFolder must be complete before logPath and dumpPath
    // are built from it. The first part that does not fit ends the chain.
    bool ok = Join(g_setup.exePath, exe, "") && Join(g_setup.programName, name, "") &&
              Join(g_setup.crashFolder, folder, "CrashDumps/") && Join(g_setup.logPath, g_setup.crashFolder, kLogName) &&
              Join(g_setup.dumpPath, g_setup.crashFolder, kDumpName) && Join(g_setup.reportPath, folder, kReportProgram);
    if (!ok) g_setup.exePath[0] = '\0';
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[4096];
  // A user id without an entry gives the result 0 with a null found, so both are tested. The name
  // lies in the local buffer and has to be copied before this function returns.
  if (::getpwuid_r(::geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
    qncrash::FormatText(g_setup.user, sizeof g_setup.user - 1, "%s", found->pw_name);
  else
    qncrash::FormatText(g_setup.user, sizeof g_setup.user, "Unknown");
  const time_t now = ::time(nullptr);
  struct tm local {};
  // The offset is looked up here because localtime_r is not async-signal-safe. The same offset is
  // applied to the crash time and to the modules' file times.
  g_setup.zoneOffset = ::localtime_r(&now, &local) ? local.tm_gmtoff : 0;
  const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf answers -1 when it cannot tell; the report then counts one processor.
  g_setup.processors = processors > 0 ? static_cast<int>(processors) : 1;
}

// "%d/%d/%d %02d:%02d:%02d" of month, day, year and the local time, the
// seconds in steps of two.
void FormatLocalFileTime(char* buffer, size_t size, int64_t seconds) {
  // Shifting the seconds before the split turns a UTC calendar conversion into local time. The
  // mask clears the lowest bit of the seconds, so 37 is printed as 36.
  const qncrash::CivilTime t = qncrash::ToCivil(seconds + g_setup.zoneOffset);
  qncrash::FormatText(buffer, size, "%d/%d/%d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                      t.second & ~1);
}

// Rounds up: 1 byte and 1048576 bytes both give 1, 1048577 bytes give 2.
unsigned long MBytes(unsigned long long bytes) { return static_cast<unsigned long>((bytes + 1048575ull) / 1048576ull); }

void WriteSystemSection(LogWriter& log, const qncrash::Fault& fault) {
  char when[64];
  FormatLocalFileTime(when, sizeof when, fault.time);
  log.Append("Error occurred at %s.\r\n", when);
  log.Append("%s, run by %s.\r\n", g_setup.exePath[0] ? g_setup.exePath : "Unknown", g_setup.user);
  struct utsname names;
  if (::uname(&names) == 0)
    log.Append("Operating system:  %s (%s).\r\n", names.sysname, names.release);
  else
    log.Append("Operating system:  %s (%s).\r\n", "unknown Linux version", "");
  log.Append("%d processor(s), type %d.\r\n", g_setup.processors, kProcessorType);
  // Starts zeroed, so a failing sysinfo yields zeros in the lines below instead of stack garbage.
  struct sysinfo info {};
  ::sysinfo(&info);
  // The kernel counts memory in units of mem_unit bytes, so every amount is multiplied by it; a
  // zero unit is taken as 1.
  const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
  const unsigned long long total = info.totalram * unit, free = info.freeram * unit;
  // Sums the mappings that end below the user limit. Kernel-provided pages above it are left out,
  // which keeps the sum under the limit and the unsigned subtraction for the free space from
  // wrapping.
  unsigned long long mapped = 0;
  qncrash::MapsReader maps;
  qncrash::Mapping m;
  while (maps.Next(m))
    if (m.end < kUserAddressSpace) mapped += m.end - m.start;
  // A total of zero skips the division. With 16000 in total and 4000 free the result is 12000 *
  // 100 / 16000 = 75.
  log.Append("%d%% memory in use.\r\n", total ? static_cast<int>((total - free) * 100 / total) : 0);
  log.Append("%lu MBytes physical memory.\r\n", MBytes(total));
  log.Append("%lu MBytes physical memory free.\r\n", MBytes(free));
  log.Append("%lu MBytes paging file.\r\n", MBytes(info.totalswap * unit));
  log.Append("%lu MBytes paging file free.\r\n", MBytes(info.freeswap * unit));
  log.Append("%lu MBytes user address space.\r\n", MBytes(kUserAddressSpace));
  log.Append("%lu MBytes user address space free.\r\n", MBytes(kUserAddressSpace - mapped));
}

void WriteContextSection(LogWriter& log, const qncrash::Fault& fault) {
  const uint64_t* r = fault.registers;
  // One register slot packs several 16-bit selectors. CS is the lowest and SS is read from the
  // highest, so 0x002b000000000033 gives 0x33 and 0x2b.
  const unsigned long cs = r[REG_CSGSFS] & 0xFFFF, ss = (r[REG_CSGSFS] >> 48) & 0xFFFF;
  log.Append("\r\n");
  log.Append("Context:\r\n");
  log.Append("RDI:    0x%08lx  RSI: 0x%08lx  RAX:   0x%08lx\r\n", r[REG_RDI], r[REG_RSI], r[REG_RAX]);
  log.Append("RBX:    0x%08lx  RCX: 0x%08lx  RDX:   0x%08lx\r\n", r[REG_RBX], r[REG_RCX], r[REG_RDX]);
  log.Append("RIP:    0x%08lx  RBP: 0x%08lx  SegCs: 0x%08lx\r\n", r[REG_RIP], r[REG_RBP], cs);
  log.Append("EFlags: 0x%08lx  RSP: 0x%08lx  SegSs: 0x%08lx\r\n", r[REG_EFL], r[REG_RSP], ss);
}

void WriteInstructionBytes(LogWriter& log, uintptr_t ip) {
  log.Append("\r\nBytes at CS:RIP:\r\n");
  for (uintptr_t a = ip; a < ip + 16; ++a) {
    unsigned char byte;
    if (qncrash::ReadMemory(a, &byte, 1))
      log.Append("%02x ", static_cast<unsigned>(byte));
    else
      log.Append("?? ");
  }
}

// 32-bit words from the stack pointer up to the top of the stack, at most
// 12 KiB, four to a line with their bytes as characters.
void WriteStackSection(LogWriter& log, uintptr_t sp) {
  log.Append("\r\n\r\nStack:\r\n");
  const uintptr_t end = qncrash::StackDumpEnd(sp);
  uintptr_t at = sp;
  // Only whole words are printed; up to three bytes left before the end are dropped. An end at or
  // below the stack pointer gives no lines.
  while (at + 4 <= end) {
    log.Append("0x%08lx: ", static_cast<unsigned long>(at));
    uint32_t words[4];
    int count = 0;
    for (; count < 4 && at + 4 <= end; ++count, at += 4) {
      // The message lands on the current line, behind the address and any words already printed,
      // and ends the section. After a stack overflow this can happen at the very first word.
      if (!qncrash::ReadMemory(at, &words[count], 4)) {
        log.Append("Exception encountered during stack dump.\r\n");
        return;
      }
      log.Append("%08x ", words[count]);
    }
    // Nine blanks replace one missing "%08x " field, so the characters of a short last line stay
    // in their column.
    for (int i = count; i < 4; ++i) log.Append("         ");
    for (int i = 0; i < count; ++i)
      for (int b = 0; b < 4; ++b) {
        // Takes the low byte first, which is memory order on this machine: the word 0x64636261 is
        // shown as "abcd".
        const unsigned c = (words[i] >> (8 * b)) & 0xFF;
        log.Append("%c", c >= 32 && c <= 126 ? static_cast<int>(c) : '.');
      }
    log.Append("\r\n");
  }
  log.Append("\r\n");
}

void WriteBacktrace(LogWriter& log) {
  log.Append("Backtrace:\r\n");
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  for (int i = 0; i < count; ++i) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(frames[i]);
    qncrash::Mapping m;
    // Anonymous memory has no path and gets the bare address. For a file the position within it is
    // printed, which does not depend on the load address: with start 0x7f0000010000 and offset
    // 0x2000, 0x7f0000012345 becomes 0x4345.
    if (qncrash::FindMapping(a, m) && m.path[0])
      log.Append("#%d 0x%08lx %s+0x%lx\r\n", i, static_cast<unsigned long>(a), FileNamePart(m.path),
                 static_cast<unsigned long>(a - m.start + m.offset));
    else
      log.Append("#%d 0x%08lx\r\n", i, static_cast<unsigned long>(a));
  }
}

// The version note is read into this buffer: the handler uses no heap.
uint8_t g_versionScratch[CModuleVersion::kScratchSize];

bool WriteModuleEntry(LogWriter& log, const qncrash::Module& module, int number) {
  char magic[4];
  // The literal is split because "\x7fE" would read the E as another hex digit. A false result
  // leaves the module number unused, so the numbers in the log have no gaps.
  if (!qncrash::ReadMemory(module.base, magic, sizeof magic) || std::memcmp(magic, "\x7f" "ELF", 4) != 0) return false;
  long fileSize = 0;
  uint32_t stamp = 0;
  char fileTime[64] = {};
  // These values describe the file now at that path. If it cannot be opened, the entry is still
  // written, with zeros and an empty file time.
  const int fd = ::open(module.path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
      fileSize = static_cast<long>(st.st_size);
      stamp = static_cast<uint32_t>(st.st_mtime);
      FormatLocalFileTime(fileTime, sizeof fileTime, st.st_mtime);
    }
    ::close(fd);
  }
  log.Append("Module %d\r\n", number);
  log.Append("%s\r\n", module.path);
  log.Append("Image Base: 0x%08lx  Image Size: 0x%08lx\r\n", static_cast<unsigned long>(module.base),
             static_cast<unsigned long>(module.end - module.base));
  log.Append("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u, stamp);
  log.Append("File Size:  %-10ld  File Time:  %s\r\n", fileSize, fileTime);
  log.Append("Version Information:\r\n");
  // All modules share the one scratch buffer in turn, so each version object is finished with
  // before the next entry begins.
  CModuleVersion version(module.path, g_versionScratch, sizeof g_versionScratch);
  char text[200];
  version.GetCompanyName(text, 199);
  log.Append("   Company:    %s\r\n", text);
  version.GetProductName(text, 199);
  log.Append("   Product:    %s\r\n", text);
  version.GetFileDescription(text, 199);
  log.Append("   FileDesc:   %s\r\n", text);
  uint16_t v[4];
  version.GetFileVersion(v);
  log.Append("   FileVer:    %d.%d.%d.%d\r\n", v[0], v[1], v[2], v[3]);
  version.GetProductVersion(v);
  log.Append("   ProdVer:    %d.%d.%d.%d\r\n", v[0], v[1], v[2], v[3]);
  version.Release();
  log.Append("\r\n");
  return true;
}

void WriteModuleSection(LogWriter& log) {
  qncrash::ModuleWalker walker;
  qncrash::Module module;
  int number = 1;
  while (walker.Next(module))
    if (WriteModuleEntry(log, module, number)) ++number;
}

void WriteErrorLog(int fd, const qncrash::Fault& fault) {
  LogWriter log(fd);
  const uintptr_t ip = fault.InstructionPointer();
  qncrash::Mapping m;
  // The name may point into m, which therefore has to live until the heading is written.
  const char* module = qncrash::FindMapping(ip, m) && m.path[0] ? FileNamePart(m.path) : "Unknown";
  const qncrash::ExceptionKind kind = qncrash::Classify(fault.signal, fault.code, fault.stackOverflow);
  log.Append("%s caused %s (0x%08x) \r\nin module %s at %04lx:%08lx.\r\n\r\n", g_setup.programName, kind.text, kind.code,
             module, static_cast<unsigned long>(fault.registers[REG_CSGSFS] & 0xFFFF), static_cast<unsigned long>(ip));
  log.Append("Exception handler called in %s.\r\n", "CQNCrashManager");
  WriteSystemSection(log, fault);
  // Only an access violation gets this line. A stack overflow is also a SIGSEGV but has a code of
  // its own, so it goes without.
  if (kind.code == 0xC0000005u)
    log.Append("%s location %08lx caused an access violation.\r\n", fault.write ? "Write to" : "Read from",
               static_cast<unsigned long>(fault.address));
  WriteContextSection(log, fault);
  WriteInstructionBytes(log, ip);
  WriteStackSection(log, fault.StackPointer());
  WriteBacktrace(log);
  WriteModuleSection(log);
  log.Append("\r\n===== [end of %s] =====\r\n", kLogName);
  // Text still held by the writer must go out before OnCrash closes the descriptor.
  log.Flush();
}

// The report program of the program folder, with the program's file name;
// a missing program leaves only its child's exit.
void StartReportProgram() {
  // _Fork runs no pthread_atfork handlers, which could wait for a lock held at the moment of the
  // crash. The parent and a failed fork both return at the next line.
  const pid_t child = ::_Fork();
  if (child != 0) return;
  sigset_t none;
  // A signal mask survives execve, so the report program would otherwise start with the signals
  // blocked that are blocked in the handler.
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  char* argv[] = {g_setup.reportPath, g_setup.programName, nullptr};
  ::execve(g_setup.reportPath, argv, environ);
  ::_exit(127);
}

// Standard error comes first, so a console shows the crash even when no file can be made. The
// report program starts once the log is written, whether or not the dump could be opened.
void OnCrash(const qncrash::Fault& fault) {
  // The signal and a backtrace on standard error, for a console.
  char line[32];
  const int n = qncrash::FormatText(line, sizeof line, "crash: signal %d\n", fault.signal);
  qncrash::WriteAll(STDERR_FILENO, line, static_cast<size_t>(n));
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, STDERR_FILENO);

  if (!g_setup.exePath[0]) return;
  // A folder left by an earlier crash is the normal case and no error.
  if (::mkdir(g_setup.crashFolder, 0755) != 0 && errno != EEXIST) return;
  // O_TRUNC lets each report replace the previous one, and O_CLOEXEC keeps the descriptor from the
  // report program.
  const int log = ::open(g_setup.logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_SYNC, 0644);
  if (log < 0) {
    DebugOutput("Error creating exception report\r\n");
    return;
  }
  WriteErrorLog(log, fault);
  ::close(log);
  // The log is complete and closed by now, so trouble during the dump cannot cost it.
  const int dump = ::open(g_setup.dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_SYNC, 0644);
  if (dump >= 0) {
    DebugOutput("writing minidump\r\n");
    qncrash::WriteCrashDump(dump, fault);
    ::close(dump);
  }
  StartReportProgram();
}

}  // namespace

CQNCrashManager::Holder CQNCrashManager::s_CrashManager;

CQNCrashManager* CQNCrashManager::Holder::operator->() {
  // Created on first use, so it also works from other static initializers, and never deleted, so
  // the pointer stays valid during exit.
  static CQNCrashManager* manager = new CQNCrashManager;
  return manager;
}

int CQNCrashManager::Install() {
  if (installed_) return 0;
  // Runs before the handlers go in, since a crash may follow at once and OnCrash reads these
  // values.
  TakeSetup();
  // A failure here also answers 0 and leaves installed_ false, so a later call tries again.
  if (!qncrash::Install(OnCrash)) return 0;
  installed_ = true;
  return 1;
}

int CQNCrashManager::Uninstall() {
  if (!installed_) return 0;
  qncrash::Uninstall();
  installed_ = false;
  return 1;
}
