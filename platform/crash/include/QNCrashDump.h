#pragma once
// The crash dump file: a header, the registers, the bytes of the faulting
// thread's stack from its stack pointer, then one record per loaded module.
// All values are little-endian as written by the x86_64 process.
#include <cstdint>

#include "QNCrash.h"

namespace qncrash {

constexpr char kDumpMagic[8] = {'Q', 'N', 'C', 'R', 'A', 'S', 'H', '1'};
constexpr uint32_t kDumpStackLimit = 0x3000;

struct DumpHeader {
  char magic[8];
  uint32_t headerSize;      // sizeof(DumpHeader)
  int32_t signal;
  int32_t code;             // si_code
  uint32_t exceptionCode;   // Classify(...).code
  uint64_t address;         // si_addr
  int32_t pid;
  int32_t tid;
  int64_t time;             // seconds since 1970, UTC
  uint32_t registerCount;   // kRegisterCount
  uint32_t stackSize;       // bytes of stack that follow the registers
  uint64_t stackStart;      // address of the first stack byte
  uint32_t moduleCount;     // DumpModule records after the stack
  uint32_t reserved;
};
static_assert(sizeof(DumpHeader) == 72, "dump header layout");
static_assert(offsetof(DumpHeader, address) == 24 && offsetof(DumpHeader, time) == 40, "dump header offsets");

struct DumpModule {
  uint64_t base;
  uint64_t size;
  char path[512];
};
static_assert(sizeof(DumpModule) == 528, "dump module layout");

// The end of the stack dump: the top of the stack mapping that holds
// `stackPointer`, at most kDumpStackLimit bytes above it.
uintptr_t StackDumpEnd(uintptr_t stackPointer);

// Writes the dump of `fault` to the open file `fd`; false on a write error.
bool WriteCrashDump(int fd, const Fault& fault);

}  // namespace qncrash
