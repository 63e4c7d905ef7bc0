#pragma once
// The query manager's log file. Kept apart from the master's headers: the
// protocol library's socket names clash with those of the calendar library.
#include <fstream>
#include <string>

#include "HVComm.h"

// "<yy-mm-dd HH:MM:SS>: <text>" lines, flushed at once; texts are dropped
// when the file could not be opened.
class HvQryFileLog : public QLLog {
 public:
  explicit HvQryFileLog(const std::string& path) : out_(path, std::ios::out | std::ios::trunc) {}
  void Log(const char* text) override;
  void Close() { out_.close(); }

 private:
  std::ofstream out_;
};

// Formats into 1,024 bytes (at most 1,023 characters are kept) and logs.
void LogPrintf(QLLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The protocol library keeps its logger process-wide: a log that goes away
// is taken from it first.
void ReleaseProtocolLogger(QLLog* log);
