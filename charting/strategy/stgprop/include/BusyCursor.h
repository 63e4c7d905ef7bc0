#pragma once
// The library's count of running long operations. A long operation holds a
// CBusyCursor; while the count is above zero every window of the library
// answers the set-cursor request with the wait cursor (HandleBusySetCursor).
#include <mutex>

#include "StgPropModule.h"
#include "platform/mfc/waitcursor.h"

class STGPROP_LOCAL CBusyCounter {
 public:
  void Increment();
  void Decrement();
  bool IsBusy() const;
  // The library's one counter.
  static CBusyCounter& Instance();

 private:
  mutable std::mutex lock_;
  int count_ = 0;
};

class STGPROP_LOCAL CBusyCursor {
 public:
  CBusyCursor();
  virtual ~CBusyCursor();
  CBusyCursor(const CBusyCursor&) = delete;
  CBusyCursor& operator=(const CBusyCursor&) = delete;

 private:
  CWaitCursor wait_;  // made before the count rises, gone after it falls
};

STGPROP_LOCAL bool IsBusy();
// The set-cursor answer of a library window: TRUE (handled, wait cursor
// restored) while busy, FALSE to leave the message to the default handling.
STGPROP_LOCAL BOOL HandleBusySetCursor();
