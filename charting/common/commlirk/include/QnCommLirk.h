#pragma once
// QnCommLirk: the link to the FX trading client's main window.
//
// A hidden link window on a thread of its own answers the FX client; a
// sender thread delivers this side's messages and records to the FX window
// one at a time, in the order they were asked for. Each step is written to
// the day's start log in the `Log` folder of the home folder.
#include <list>
#include <string>

#include "platform/win.h"

// Messages between the two programs.
constexpr UINT UM_LOGON = 0x2021;       // to FX: wParam 1 logged in, 0 failed; lParam the link window
constexpr UINT UM_QUERYOWNER = 0x2022;  // from FX: 0 while automatic ordering is blocked, else the FX window
constexpr UINT UM_SHUTDOWN = 0x2023;    // both ways
constexpr UINT UM_STGLIST = 0x2024;     // from FX: asks for the strategy list (record 404)
constexpr UINT UM_AUTOORDER = 0x2071;   // from FX: automatic ordering on (non-zero wParam) or off
// WM_COPYDATA record codes: strategy list, addition, deletion.
constexpr uintptr_t LIRK_STGLIST = 404;
constexpr uintptr_t LIRK_STGADD = 405;
constexpr uintptr_t LIRK_STGDELETE = 406;

// Starts the link window's thread and the sender thread; returns when the
// link window exists. Called once at start-up, before the other exports.
void FInitCommLirkZIZ();
// The FX window comes as decimal text; the main frame receives what the FX
// client asks of the application (UM_SHUTDOWN, UM_AUTOORDER).
void FSetLirkInfo(std::string userId, std::string fxWindow, HWND mainFrame);
void FSendConnect(int ok);
void FSendShutdown();
// Replaces the strategy list; the FX client gets it when it asks.
void FSetStrategyList(const std::list<std::string>* names);
void FStgAdd(std::string name);
void FStgDelete(std::string name);
// Non-zero: one more reason that forbids automatic ordering; 0: one less.
void FCannotAutoOrder(int reason);

namespace commlirk {
// Appends "hh:mm:ss\t text" to "<home>\Log\yyyymmdd_start.txt" (the
// day's start log); nothing when home is empty or the file cannot be opened.
void WriteStartLog(const std::string& home, const std::string& text);

// How long a record to an FX client that does not answer may take, and how
// long unloading waits for the commands still queued before it gives them
// up as failed. Tests of such a client shorten them.
struct TimeOuts {
  unsigned sendMs = 1000;
  unsigned closeMs = 3000;
};
void SetTimeOuts(const TimeOuts& timeOuts);
}  // namespace commlirk
