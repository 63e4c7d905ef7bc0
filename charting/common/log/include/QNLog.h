#pragma once
// QNLog: log and timing records, message texts by key, message boxes,
// alerts and the taskbar notifier.
//
// A record is five fields, each followed by "|^^|": kind, message, source
// file, line, time (or elapsed seconds). Records go to the event-manager
// screen "QNEventManager.dll" (dropped when it does not exist), alerts to
// the alert-manager screen "QNAlertManager.dll" (created on first alert).
// Message texts come from table `message` of "msgdata2.db" in the `data`
// folder of the home folder (common-data value OVPATH_HOME).
#include <string>
#include <type_traits>
#include <vector>

#define QNLOG_FORMAT(f, a) __attribute__((format(printf, f, a)))

// Levels: 0 "Error", 1 "Warning", 2 "Information".
void FStrLog(const int& level, const char* file, const char* format, ...) QNLOG_FORMAT(3, 4);
void FStrLog(const char* file, const char* format, ...) QNLOG_FORMAT(2, 3);
void FStrLog2(const int& level, const char* format, ...) QNLOG_FORMAT(2, 3);
void FStrLog2(const char* format, ...) QNLOG_FORMAT(1, 2);
// The key's text is the format of the arguments that follow the key. The
// text comes from a database, so it is never handed to printf: each
// conversion takes the next argument and formats it by the argument's own
// kind (number or text); a conversion without an argument gives nothing,
// and "%n", "%p" and "*" widths stay as written.
template <typename... Args>
void FIdLog(const int& level, const char* file, const char* key, const Args&... args);
template <typename... Args>
void FIdLog(const char* file, const char* key, const Args&... args);
void FStartTime(const char* file, const char* format, ...) QNLOG_FORMAT(2, 3);
void FStartTime2(const char* format, ...) QNLOG_FORMAT(1, 2);
void FEndTime(const char* file, const char* format, ...) QNLOG_FORMAT(2, 3);
void FEndTime2(const char* format, ...) QNLOG_FORMAT(1, 2);
// Source position of the next record of FStrLog2, FStartTime2, FEndTime2.
void FSetFileNameAndLine(const std::string& file, int line);

std::string FGetIdMsg(const std::string& key);
std::string FGetIdMsg2(const std::string& key);
// Opens "msgdata2.db" of folder unless a message database is open already.
int FInitMsgDb(const std::string& folder);

// The button pressed; all bits set when the key has no text. The text is
// filled as FIdLog fills it.
template <typename... Args>
unsigned FShowIdMsg(const char* caption, const unsigned& style, const char* key, const Args&... args);
unsigned FShowStrMsg(const std::string& caption, unsigned style, const std::string& text, const std::string& unused);

// list: 0 indicator, 1 quote-board, 2 strategy alerts; display (list 0):
// 0 pop-up window, 1 taskbar notifier, other values the list entry only.
void FIndiAlertEvent(const std::string& message, const std::string& time, const std::string& title,
                     const std::string& symbol, const std::string& period, const std::string& workspace,
                     const std::string& frame, int display, int list);
// The notifier id, or -1 without an event-manager screen.
long FShowTaskbarNotifier(const std::string& title, const std::string& text, long milliseconds);
void FHideTaskbarNotifier(long id);

namespace qnlog {

// One argument of a message text, with its kind.
struct MessageArg {
  enum Kind { kSigned, kUnsigned, kReal, kText } kind;
  long long whole = 0;
  unsigned long long natural = 0;
  double real = 0;
  std::string text;

  template <typename T>
    requires std::is_integral_v<T>
  MessageArg(T v) : kind(std::is_signed_v<T> ? kSigned : kUnsigned) {
    if constexpr (std::is_signed_v<T>) {
      whole = v;
    } else {
      natural = v;
    }
  }
  template <typename T>
    requires std::is_enum_v<T>
  MessageArg(T v) : MessageArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <typename T>
    requires std::is_floating_point_v<T>
  MessageArg(T v) : kind(kReal), real(static_cast<double>(v)) {}
  MessageArg(const char* v) : kind(kText), text(v ? v : "") {}
  MessageArg(const std::string& v) : kind(kText), text(v) {}
};

// A stored message text filled with its arguments, as FIdLog describes.
std::string FillMessageText(const std::string& text, const std::vector<MessageArg>& args);
void IdLog(const int* level, const char* file, const char* key, const std::vector<MessageArg>& args);
unsigned ShowIdMsg(const char* caption, unsigned style, const char* key, const std::vector<MessageArg>& args);

}  // namespace qnlog

template <typename... Args>
void FIdLog(const int& level, const char* file, const char* key, const Args&... args) {
  qnlog::IdLog(&level, file, key, {qnlog::MessageArg(args)...});
}

template <typename... Args>
void FIdLog(const char* file, const char* key, const Args&... args) {
  qnlog::IdLog(nullptr, file, key, {qnlog::MessageArg(args)...});
}

template <typename... Args>
unsigned FShowIdMsg(const char* caption, const unsigned& style, const char* key, const Args&... args) {
  return qnlog::ShowIdMsg(caption, style, key, {qnlog::MessageArg(args)...});
}
