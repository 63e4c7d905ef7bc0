#pragma once
// Synchronisation objects: a critical section any thread may lock again
// while it holds it.
#include <mutex>

#include "platform/mfc/object.h"

class CSyncObject : public CObject {
 public:
  CSyncObject() = default;
  ~CSyncObject() override = default;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;
  virtual BOOL Lock(DWORD timeout = 0xFFFFFFFF) = 0;
  virtual BOOL Unlock() = 0;
};

class CCriticalSection : public CSyncObject {
 public:
  BOOL Lock(DWORD timeout = 0xFFFFFFFF) override {
    (void)timeout;
    mutex_.lock();
    ++depth_;
    return TRUE;
  }
  BOOL Unlock() override {
    if (depth_ <= 0) return FALSE;
    --depth_;
    mutex_.unlock();
    return TRUE;
  }
  // TRUE when the lock was free (or already held by this thread).
  BOOL TryLock() {
    if (!mutex_.try_lock()) return FALSE;
    ++depth_;
    return TRUE;
  }

 private:
  std::recursive_mutex mutex_;
  int depth_ = 0;  // touched only by the holder
};
