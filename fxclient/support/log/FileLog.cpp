#include "FileLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/path.h"

namespace {

constexpr size_t kMessageBytes = 4096;  // 4095 bytes and the NUL

std::atomic<zb_log::LogClock> g_clock{nullptr};

const char* Tag(CFileLog::Kind kind, int level) {
  static const char* const general[] = {"[D]", "[T]", "[W]", "[E]", "[I]"};
  static const char* const trading[] = {"", "", "[SIGNAL]", "[ORDER]", "[ORDER_R]"};
  if (level < 0 || level > 4) return kind == CFileLog::Kind::General ? "[?]" : "";
  return kind == CFileLog::Kind::General ? general[level] : trading[level];
}

}  // namespace

void zb_log::SetLogClock(LogClock clock) { g_clock = clock; }

std::tm zb_log::LogNow() { return CFileLog::Now(); }

std::tm CFileLog::Now() {
  if (zb_log::LogClock clock = g_clock) return clock();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

std::string CFileLog::FormatLine(Kind kind, const std::tm& at, int level, const char* message) {
  char time[64];
  if (kind == Kind::General)
    std::snprintf(time, sizeof time, "%04d/%02d/%02d %02d:%02d:%02d", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday,
                  at.tm_hour, at.tm_min, at.tm_sec);
  else
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", at.tm_hour, at.tm_min, at.tm_sec);
  std::string line = "[";
  line += time;
  line += kind == Kind::General ? "]" : "] ";
  line += Tag(kind, level);
  line += ' ';
  line += message;
  line += "\r\n";
  return line;
}

CFileLog::CFileLog(Kind kind) : kind_(kind) {}

CFileLog::~CFileLog() {
  std::lock_guard control(control_);
  accepting_ = false;
  StopLocked();
}

int CFileLog::Open(const char* path, int level) {
  std::lock_guard control(control_);
  return OpenLocked(path, level);
}

int CFileLog::Reopen(const char* path, int level) {
  std::lock_guard control(control_);
  if (fd_ < 0) return OpenLocked(path, level);
  // Writes go on queueing while the file changes; the new writer takes them.
  StopWriter();
  writer_.join();
  int fd = OpenFile(path);
  if (fd < 0) {
    // No new file to take them: what was queued still goes to the old one.
    accepting_ = false;
    StopLocked();
    return 0;
  }
  ::close(fd_);
  fd_ = -1;
  return StartLocked(fd, level);
}

int CFileLog::OpenFile(const char* path) {
  if (!path) return -1;
  return ::open(platform::NativePath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

int CFileLog::OpenLocked(const char* path, int level) {
  if (fd_ >= 0) return 1;
  int fd = OpenFile(path);
  if (fd < 0) {
    accepting_ = false;
    return 0;
  }
  return StartLocked(fd, level);
}

int CFileLog::StartLocked(int fd, int level) {
  fd_ = fd;
  if (kind_ == Kind::General) minLevel_ = level;
  running_ = true;
  accepting_ = true;
  writer_ = std::thread([this] { Run(); });
  return 1;
}

// Cleared under the queue's lock, so the writer cannot miss the wake-up
// between its look at the flag and its wait.
void CFileLog::StopWriter() {
  {
    std::lock_guard lock(queueLock_);
    running_ = false;
  }
  queued_.notify_all();
}

// Ends the writer, then writes what is still queued and closes the file.
void CFileLog::StopLocked() {
  StopWriter();
  if (writer_.joinable()) writer_.join();
  std::string line;
  while (PopLine(line))
    if (fd_ >= 0) WriteLine(line);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void CFileLog::Write(int level, const char* format, va_list args) {
  if (!accepting_ || (kind_ == Kind::General && level < minLevel_)) return;
  std::tm at = Now();
  char message[kMessageBytes];
  message[0] = '\0';
  if (format) std::vsnprintf(message, sizeof message, format, args);
  std::string line = FormatLine(kind_, at, level, message);
  {
    std::lock_guard lock(queueLock_);
    queue_.push_back(std::move(line));
  }
  queued_.notify_one();
}

bool CFileLog::PopLine(std::string& line) {
  std::lock_guard lock(queueLock_);
  if (queue_.empty()) return false;
  line = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

// A failed write loses its line; the writer goes on with the next one.
void CFileLog::WriteLine(const std::string& line) const {
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void CFileLog::Run() {
  std::string line;
  while (running_) {
    {
      std::unique_lock lock(queueLock_);
      queued_.wait_for(lock, std::chrono::milliseconds(500), [this] { return !queue_.empty() || !running_; });
    }
    // A reopen stops the writer between lines; the rest wait for the new file.
    while (running_ && PopLine(line)) WriteLine(line);
  }
}
