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

#define QNLOG_FORMAT(f, a) __attribute__((format(printf, f, a)))

// Levels: 0 "Error", 1 "Warning", 2 "Information".
void FStrLog(const int& level, const char* file, const char* format, ...) QNLOG_FORMAT(3, 4);
void FStrLog(const char* file, const char* format, ...) QNLOG_FORMAT(2, 3);
void FStrLog2(const int& level, const char* format, ...) QNLOG_FORMAT(2, 3);
void FStrLog2(const char* format, ...) QNLOG_FORMAT(1, 2);
// The key's text is the format of the arguments that follow the key.
void FIdLog(const int& level, const char* file, const char* key, ...);
void FIdLog(const char* file, const char* key, ...);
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

// The button pressed; all bits set when the key has no text.
unsigned FShowIdMsg(const char* caption, const unsigned& style, const char* key, ...);
unsigned FShowStrMsg(const std::string& caption, unsigned style, const std::string& text, const std::string& unused);

// list: 0 indicator, 1 quote-board, 2 strategy alerts; display (list 0):
// 0 pop-up window, 1 taskbar notifier, other values the list entry only.
void FIndiAlertEvent(const std::string& message, const std::string& time, const std::string& title,
                     const std::string& symbol, const std::string& period, const std::string& workspace,
                     const std::string& frame, int display, int list);
// The notifier id, or -1 without an event-manager screen.
long FShowTaskbarNotifier(const std::string& title, const std::string& text, long milliseconds);
void FHideTaskbarNotifier(long id);
