#pragma once
// What the automatic trading screen and the signal-to-order path share:
// the module-wide state of the one trading screen of the process.
#include <deque>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "zb_eng/IUXControl.h"
#include "platform/win.h"
#include "zb_shm/ZBShm.h"

namespace scrtrader::autotrade {

constexpr size_t kSignalBytes = 1308;
constexpr size_t kNameBytes = 100;
constexpr size_t kSessionBytes = 85;

struct State {
  bool open = false;       // the screen is open
  HWND window = nullptr;   // the screen's window
  std::string session;     // the trading session id (empty: none)
  std::vector<_STRATEGY_NAME> registered;  // the registered strategies, in order
  std::vector<std::string> application;    // the application's strategies
  std::deque<std::string> pending;         // signals waiting while an order is in flight
  bool idle = true;                        // no order in flight
  int awaiting = 0;                        // the answer the order in flight waits for: 8171, 8071; 0 none
  std::string current;                     // the strategy of the last order sent
  std::string currentOrder;                // that order as its log line tells it
  // Orders logged as unconfirmed whose reply may still come, oldest first:
  // the stage (8171, 8071), strategy and order, and the session's key of
  // the request once the session has named it (0 until then).
  struct Unconfirmed {
    int code = 0;
    std::string strategy, order;
    intptr_t key = 0;
  };
  std::deque<Unconfirmed> unconfirmed;
};

State& S();

// A fixed text of these screens (UTF-8 in the source) as Shift-JIS.
inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A zero-terminated text of a field of at most `width` bytes.
std::string FieldText(const char* record, size_t offset, size_t width);
// Whether the name (its first 100 bytes) is registered.
bool IsRegistered(const std::string& name);
// Automatic ordering stops: nothing more is sent. The pending signals and
// the session store's signal queue are emptied, each logged; the order in
// flight is forgotten (its answer is logged and sends nothing).
void StopOrdering();
// The trading screen's switch ("btnplay"), label and buttons show the
// stopped state.
void ShowStopped(IUXControl* screen);

}  // namespace scrtrader::autotrade
