#pragma once
// hvcomm: the client of the market-data service.

// Receives every event of the protocol library on the UI thread; the
// payload and what it points to are valid only during the call.
class QlcNotifier {
 public:
  virtual ~QlcNotifier() = default;
  virtual void Notify(int code, void* payload) = 0;
};

// Where the protocol library's log lines go.
class QLLog {
 public:
  virtual ~QLLog() = default;
  virtual void Log(const char* text) = 0;
};
