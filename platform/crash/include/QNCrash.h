#pragma once
// The crash layer: handlers for the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) that run on an alternate stack and hand the fault, once
// per process, to a reporter; then the signal ends the process with its
// default action. Everything a reporter may use from here is
// async-signal-safe: no heap, no stdio, no locks.
#include <signal.h>
#include <sys/types.h>
#include <sys/ucontext.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace qncrash {

constexpr int kRegisterCount = NGREG;

// What the handler knows of a fault.
struct Fault {
  int signal = 0;
  int code = 0;              // si_code
  uintptr_t address = 0;     // si_addr
  bool write = false;        // a write access (page-fault error bit 1)
  bool stackOverflow = false;  // a fault in the guard area next to the stack pointer
  pid_t pid = 0;
  pid_t tid = 0;
  int64_t time = 0;          // seconds since 1970, UTC
  uint64_t registers[kRegisterCount] = {};  // the general registers (REG_* order)
  uintptr_t InstructionPointer() const { return registers[REG_RIP]; }
  uintptr_t StackPointer() const { return registers[REG_RSP]; }
};

// Called once per process, on the faulting thread.
using Reporter = void (*)(const Fault&);

// Puts the handlers on the fatal signals, sets up the alternate stack of
// the calling thread and loads the unwinder (its first use allocates).
// False, changing nothing, when already installed.
bool Install(Reporter reporter);
// Puts the replaced actions back. False when not installed.
bool Uninstall();
bool IsInstalled();

// The exception code and text of a fault: one table over signal and si_code.
struct ExceptionKind {
  uint32_t code;
  const char* text;
};
ExceptionKind Classify(int signal, int code, bool stackOverflow);

// Reads memory of this process without faulting (process_vm_readv).
bool ReadMemory(uintptr_t address, void* out, size_t size);

// Bounded formatting: %d %i %u %x %X %c %s %% with '-', '0', a width and the
// length modifiers l, ll, z. The text always ends with a zero; returns its
// length.
int FormatTextV(char* out, size_t size, const char* format, va_list args);
int FormatText(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Writes all bytes, ignoring errors.
void WriteAll(int fd, const char* data, size_t size);

// Text gathered in one 8 KiB buffer and written in large blocks: more than
// 7,168 pending characters are written before the next append; one append
// formats at most 1,023 characters.
class LogWriter {
 public:
  explicit LogWriter(int fd) : fd_(fd) {}
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Flush();

 private:
  int fd_;
  size_t count_ = 0;
  char text_[8192];
};

// One line of /proc/self/maps.
struct Mapping {
  uintptr_t start = 0;
  uintptr_t end = 0;
  uint64_t offset = 0;
  char perms[5] = {};
  char path[512] = {};
};

// The lines of /proc/self/maps, read without heap.
class MapsReader {
 public:
  MapsReader();
  ~MapsReader();
  MapsReader(const MapsReader&) = delete;
  MapsReader& operator=(const MapsReader&) = delete;
  bool Next(Mapping& mapping);

 private:
  bool ReadLine(char* line, size_t size);
  int fd_;
  size_t length_ = 0;
  size_t at_ = 0;
  char buffer_[4096];
};

// A loaded file: the consecutive mappings of one path that begin with its
// offset 0.
struct Module {
  uintptr_t base = 0;
  uintptr_t end = 0;
  char path[512] = {};
};

// The loaded files of the process in address order.
class ModuleWalker {
 public:
  bool Next(Module& module);

 private:
  MapsReader maps_;
  Mapping pending_;
  bool havePending_ = false;
  bool inModule_ = false;
  Module current_;
};

// The mapping that holds `address`.
bool FindMapping(uintptr_t address, Mapping& mapping);

// Civil time of a count of seconds since 1970.
struct CivilTime {
  int year, month, day, hour, minute, second;
};
CivilTime ToCivil(int64_t seconds);

}  // namespace qncrash
