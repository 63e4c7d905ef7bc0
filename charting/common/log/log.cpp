// Log and timing records handed to the event-manager screen.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "QNLog.h"
#include "QNWinIF.h"
#include "logprivate.h"

namespace qnlog {

// The first vsnprintf only measures, and it uses up the list it is given, so it gets a copy and
// `args` is kept for the second pass, which writes. A null format, an empty result and a
// formatting error all give an empty string.
std::string VFormat(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

// `kind` tells the screen what the text is: 1 for a record from Emit, 2 to show the taskbar
// notifier, 3 to hide it.
long CallEventScreen(const std::string& text, int kind, unsigned value, long extra) {
  CQNBaseDlg* screen = FGetWndObject(kEventScreen);
  if (!screen) return -1;
  return screen->CallFunction(10, text, kind, value, extra);
}

}  // namespace qnlog

using namespace qnlog;

namespace {

constexpr size_t kCut = 7168;
const char* const kLevelWords[] = {"Error", "Warning", "Information"};

// The stored source position applies to the next record only.
std::mutex g_mutex;
std::string g_file;
int g_line = 0;

// One measurement for the whole process: start and end do not nest.
int64_t g_startCount = 0;
// Ticks per second; 0 until the first start record, which Elapsed takes as nothing measured.
int64_t g_frequency = 0;

// None leaves the line field empty; Stored writes g_line even when no position was set, so the
// field then reads 0.
enum class Line { None, Stored };

// Resetting the line keeps a number left by FSetFileNameAndLine from being paired with this file.
void StoreFile(const char* file) {
  std::lock_guard lock(g_mutex);
  g_file = file ? file : "";
  g_line = 0;
}

// An out-of-range level such as 7 is worded as Information, but the number itself still reaches
// the screen unchanged.
std::string LevelWord(int level) { return level >= 0 && level <= 2 ? kLevelWords[level] : "Information"; }

std::string LocalTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// Joins the fields, cuts when asked, hands the record on and forgets the
// stored position.
void Emit(const std::string& kind, const std::string& message, Line line, const std::string& last, bool cut,
          long level) {
  std::string file, lineText;
  {
    // The lock covers the copy only. The screen is called without it, because a screen that logs
    // in turn would block on this non-recursive mutex.
    std::lock_guard lock(g_mutex);
    file = g_file;
    if (line == Line::Stored) lineText = std::to_string(g_line);
  }
  std::string record = kind + kSeparator + message + kSeparator + file + kSeparator + lineText + kSeparator + last +
                       kSeparator;
  // The front of the record is kept, so a long message costs the fields behind it: with
  // "InforMation" and its separator taking 15 bytes, 7153 bytes of message stay and file, line and
  // time are gone.
  if (cut && record.size() > kCut) record.resize(kCut);
  CallEventScreen(record, 1, 0, level);
  std::lock_guard lock(g_mutex);
  g_file.clear();
  g_line = 0;
}

int64_t Count() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

void StartMeasuring() {
  // For a nanosecond clock the period is 1/1000000000, so this gives 1000000000 ticks per second.
  g_frequency = static_cast<int64_t>(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num);
  g_startCount = Count();
}

std::string Elapsed(int64_t endCount) {
  // Without a start record there is nothing to measure: 0 seconds.
  float seconds = g_frequency == 0 ? 0.0f
                                   : static_cast<float>(endCount - g_startCount) / static_cast<float>(g_frequency);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10f", static_cast<double>(seconds));
  return buf;
}

}  // namespace

// Formats the variable arguments that follow `last` into `message`.
#define QNLOG_MESSAGE(last)                  \
  va_list args;                              \
  va_start(args, last);                      \
  std::string message = VFormat(last, args); \
  va_end(args)

void FStrLog(const int& level, const char* file, const char* format, ...) {
  StoreFile(file);
  QNLOG_MESSAGE(format);
  Emit(LevelWord(level), message, Line::None, LocalTimeText(), false, level);
}

void FStrLog(const char* file, const char* format, ...) {
  StoreFile(file);
  QNLOG_MESSAGE(format);
  Emit("InforMation", message, Line::None, LocalTimeText(), true, 2);
}

void FStrLog2(const int& level, const char* format, ...) {
  QNLOG_MESSAGE(format);
  Emit(LevelWord(level), message, Line::Stored, LocalTimeText(), true, level);
}

void FStrLog2(const char* format, ...) {
  QNLOG_MESSAGE(format);
  Emit("InforMation", message, Line::Stored, LocalTimeText(), true, 2);
}

namespace qnlog {

// A null `level` selects the record without a level. An unknown key still gives a record, with an
// empty message.
void IdLog(const int* level, const char* file, const char* key, const std::vector<MessageArg>& args) {
  StoreFile(file);
  std::string text = FGetIdMsg(key ? key : "");
  std::string message = text.empty() ? std::string() : FillMessageText(text, args);
  if (level) {
    Emit(LevelWord(*level), message, Line::None, LocalTimeText(), false, *level);
  } else {
    Emit("InforMation", message, Line::None, LocalTimeText(), false, 2);
  }
}

}  // namespace qnlog

void FStartTime(const char* file, const char* format, ...) {
  StoreFile(file);
  QNLOG_MESSAGE(format);
  Emit("StartTime", message, Line::None, "", true, 2);
  StartMeasuring();  // after the record, so handing it on is not measured
}

void FStartTime2(const char* format, ...) {
  QNLOG_MESSAGE(format);
  Emit("StartTime", message, Line::Stored, "", true, 2);
  StartMeasuring();
}

void FEndTime(const char* file, const char* format, ...) {
  StoreFile(file);
  // Read before formatting, so building the message does not count as measured time.
  int64_t end = Count();
  QNLOG_MESSAGE(format);
  Emit("EndTime", message, Line::None, Elapsed(end), true, 2);
}

void FEndTime2(const char* format, ...) {
  int64_t end = Count();
  QNLOG_MESSAGE(format);
  Emit("EndTime", message, Line::Stored, Elapsed(end), true, 2);
}

void FSetFileNameAndLine(const std::string& file, int line) {
  std::lock_guard lock(g_mutex);
  g_file = file;
  g_line = line;
}
