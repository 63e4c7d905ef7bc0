// The query manager's log file.
#include "QryLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "hvcomm/Transport.h"

void HvQryFileLog::Log(const char* text) {
  if (!out_.is_open()) return;
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%y-%m-%d %H:%M:%S", &local);
  out_ << stamp << ": " << (text ? text : "") << std::endl;
}

void LogPrintf(QLLog* log, const char* format, ...) {
  if (!log) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log->Log(text);
}

void ReleaseProtocolLogger(QLLog* log) {
  if (hvcomm::comm_logger() == log) hvcomm::set_comm_logger(nullptr);
}
