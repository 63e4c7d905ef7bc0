#pragma once
// One log file with its queue and writer thread. The library keeps one for
// the general log and one for the automatic-trading log; destroying one
// stops its writer, writes what is still queued and closes the file.
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "zb_log/ZBLog.h"

class CFileLog {
 public:
  enum class Kind { General, AutoTrading };

  explicit CFileLog(Kind kind);
  ~CFileLog();
  CFileLog(const CFileLog&) = delete;
  CFileLog& operator=(const CFileLog&) = delete;

  int Open(const char* path, int level);
  // Stops the writer and closes the file when open, then opens `path`.
  // Lines queued meanwhile stay queued for the new file; when `path`
  // cannot be opened they are written to the old one, which is then closed.
  int Reopen(const char* path, int level);
  void Write(int level, const char* format, va_list args);

  // The line a call makes at time `at` (without the queue).
  static std::string FormatLine(Kind kind, const std::tm& at, int level, const char* message);
  static std::tm Now();

 private:
  static int OpenFile(const char* path);
  int OpenLocked(const char* path, int level);
  int StartLocked(int fd, int level);
  void StopWriter();
  void StopLocked();
  void Run();
  bool PopLine(std::string& line);
  void WriteLine(const std::string& line) const;

  const Kind kind_;
  std::mutex control_;  // one open, reopen or shutdown at a time
  std::atomic<bool> accepting_{false};
  std::atomic<bool> running_{false};
  std::atomic<int> minLevel_{0};
  int fd_ = -1;
  std::mutex queueLock_;
  std::condition_variable queued_;
  std::deque<std::string> queue_;
  std::thread writer_;
};
