#include <algorithm>
#include <cstdio>
#include <mutex>

#include "QN2DebugLog.h"

namespace QN2 {

namespace {
std::ostream* g_dbglog = nullptr;
constexpr size_t kLineBuffer = 512;
}  // namespace

void set_dbglog(std::ostream& out) { g_dbglog = &out; }

void dbg_lprintf(const char* format, ...) {
  if (!g_dbglog) return;
  va_list args;
  va_start(args, format);
  dbg_lvprintf(format, args);
  va_end(args);
}

void dbg_lvprintf(const char* format, va_list args) {
  char line[kLineBuffer];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(line, sizeof line, format ? format : "", copy);
  va_end(copy);
  if (n < 0) return;
  dbg_lwrite(line, std::min(static_cast<size_t>(n), kLineBuffer - 1));
}

void dbg_lwrite(const char* text, size_t length) {
  if (!g_dbglog) return;
  // Lines of back-tests running at once on several threads stay whole.
  static std::mutex writing;
  std::lock_guard<std::mutex> lock(writing);
  // A stream set to throw on failure must not carry that into the engine.
  try {
    g_dbglog->write(text, static_cast<std::streamsize>(length));
    g_dbglog->flush();
  } catch (...) {
  }
}

}  // namespace QN2
