#include "zb_log/ZBLog.h"

#include "FileLog.h"

namespace {

// Made when the library is loaded; their end at unload writes what is
// still queued.
CFileLog g_general(CFileLog::Kind::General);
CFileLog g_trading(CFileLog::Kind::AutoTrading);

}  // namespace

int InitLog(const char* path, int level) { return g_general.Open(path, level); }

int ReInitLog(const char* path, int level) { return g_general.Reopen(path, level); }

int WriteLog(int level, const char* /*file*/, const char* /*function*/, int /*line*/, const char* format, ...) {
  va_list args;
  va_start(args, format);
  g_general.Write(level, format, args);
  va_end(args);
  return 1;
}

int WriteLog(int level, const char* /*file*/, const char* /*function*/, int /*line*/, const char* format,
             va_list& args) {
  va_list copy;
  va_copy(copy, args);
  g_general.Write(level, format, copy);
  va_end(copy);
  return 1;
}

int InitSTLog(const char* path, int level) { return g_trading.Open(path, level); }

int ReInitSTLog(const char* path, int level) { return g_trading.Reopen(path, level); }

int WriteSTLog(int type, const char* /*file*/, const char* /*function*/, int /*line*/, const char* format, ...) {
  va_list args;
  va_start(args, format);
  g_trading.Write(type, format, args);
  va_end(args);
  return 1;
}
