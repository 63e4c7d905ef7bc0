#pragma once
// The FX client program: it refuses to run twice, registers the engine and
// the order-object library, opens the daily logs, has the engine's data
// manager run the login, opens the main screen and runs the message loop,
// telling the main window when the local date turns.
#include <ctime>
#include <functional>
#include <string>

#include "platform/win.h"

namespace navigator {

// The single-instance mutex, the midnight timer and its notice.
inline constexpr const char* kMutexName = "VelmorFX_Navigator_4496DB30-127F-49a5-9662-5B56EC79A7AD";
inline constexpr uintptr_t kMidnightTimer = 4546;
inline constexpr UINT kMidnightPeriodMs = 1000;
inline constexpr UINT kUserMessage = 9145;
inline constexpr WPARAM kMidnightNotice = 5678;

// The login handed over by a restart: the command line "|<id>||" and the
// password read from standard input.
struct RestartLogin {
  bool restart = false;
  std::string id;
  std::string password;
};

// The login id of a restart command line: the text between its first and
// second "|"; false for a command line without "|".
bool ParseRestartLine(const std::string& commandLine, std::string* id);

// Reads `fd` to its end when it is a pipe or a file and returns what it
// held; nothing for a terminal, a closed descriptor, or a writer that gives
// nothing within `waitMs` between reads.
std::string ReadPipe(int fd, int waitMs);

// The restart login of the command line with the password from `fd`; a
// restart line without a password, or no pipe, is a normal start.
RestartLogin ReadRestartLogin(const std::string& commandLine, int fd, int waitMs);

// Removes `folder` with every file and folder below it; nothing when it is
// not a folder.
void DeleteFolderTree(const std::string& folder);

// The client's time of day, the trading day's (Japan time), which the
// midnight watch and the logs' day files read; a test sets its own clock
// (null restores the trading day's).
using LocalClock = std::tm (*)();
void SetLocalClock(LocalClock clock);
std::tm LocalNow();

// One notice per local date: every tick reads the local time and sends
// 9145 (5678, 5678) to the window when the date differs from the one of
// the previous tick, so a tick that comes late after 00:00:00 still sees
// midnight, and no second notice follows within the same day.
class MidnightWatch {
 public:
  void Start(HWND window);
  void OnTick();
  HWND Window() const { return window_; }

 private:
  HWND window_ = nullptr;
  int lastDay_ = -1;  // tm_year * 400 + tm_yday of the last tick
};

// The start-up of the program, in the order the client runs it; returns the
// exit code (always 0). `commandLine` is the program's arguments joined by
// blanks, `input` the descriptor the password of a restart is read from.
int Run(const std::string& commandLine, int input);

// Asks the running client to close: WM_CLOSE is posted to the main window,
// or before it exists to the open login screens, which ends the login.
// Safe from the UI thread only; the program's SIGTERM handler reaches it
// through a pipe.
void RequestClose();

}  // namespace navigator
