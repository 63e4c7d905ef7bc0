#pragma once
// The FX client's two text logs. The general log takes the lines of every
// FX library ("[time][T] text", levels 0 debug to 4 information, lines below
// the log's minimum level dropped); the automatic-trading log the lines of
// the automatic-trading screen ("[time] [ORDER] text"). A writing call
// formats its line with the local time of the call and queues it; one
// writer thread per log appends the queued lines to the file in the order
// of the calls. Lines written while a log is closed are dropped; lines
// queued while it reopens land in the new file. Naming and rotation of the
// files are the caller's.
#include <cstdarg>
#include <ctime>

// Opens (creating, appending) the general log and starts its writer; 1 when
// open, 0 when the file cannot be opened (the log stays closed).
int InitLog(const char* path, int level);
// Closes the general log when open, then opens `path` as InitLog does.
int ReInitLog(const char* path, int level);
// Queues one general line; the source file, function and line are not
// written. Always 1. The message holds at most 4095 bytes.
int WriteLog(int level, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int WriteLog(int level, const char* file, const char* function, int line, const char* format, va_list& args);

// The same for the automatic-trading log; its level has no effect, and the
// type picks the tag: 2 "[SIGNAL]", 3 "[ORDER]", 4 "[ORDER_R]", else none.
int InitSTLog(const char* path, int level);
int ReInitSTLog(const char* path, int level);
int WriteSTLog(int type, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

namespace zb_log {
// Where the time of a line comes from: the local time unless a test sets a
// clock of its own (null restores the local time).
using LogClock = std::tm (*)();
void SetLogClock(LogClock clock);
// The time that clock gives now: the date the daily logs are named by.
std::tm LogNow();
}  // namespace zb_log
