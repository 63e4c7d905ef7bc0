#pragma once
// Shared state of the window layer: thread queues, windows, sent items.
#include "platform/win.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace winimpl {

using Clock = std::chrono::steady_clock;

struct ThreadQueue;

// A message sent to a window of another thread. WM_COPYDATA bytes are
// copied into the item, so the receiver never reads the sender's memory
// after the sender gave up waiting.
struct SentItem {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::vector<char> data;
  COPYDATASTRUCT cds{};
  // Guarded by waiter->mutex.
  bool done = false;
  bool ok = false;
  LRESULT result = 0;
  std::shared_ptr<ThreadQueue> waiter;
};

struct Timer {
  HWND hwnd;
  uintptr_t id;
  UINT ms;
  Clock::time_point due;
};

struct ThreadQueue {
  explicit ThreadQueue(DWORD id);
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  // Signals waiters and the wake descriptor; call without holding mutex.
  void Wake();
  void DrainWakeFd();

  const DWORD threadId;
  std::mutex mutex;
  std::condition_variable cv;
  uint64_t seq = 0;  // bumped on every enqueue, for waiters with filters
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentItem>> sent;
  std::vector<Timer> timers;
  bool dead = false;
  int wakeFd = -1;
};

struct Window {
  HWND hwnd;
  std::string className;
  std::string title;
  WndProc proc;
  std::shared_ptr<ThreadQueue> owner;
};

// Handles carry the owning process: (pid << 24) | sequence.
inline uint64_t HandleValue(HWND h) { return reinterpret_cast<uintptr_t>(h); }
inline HWND MakeHandle(uint64_t v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v)); }
inline int HandlePid(HWND h) { return static_cast<int>(HandleValue(h) >> 24); }
bool IsLocalHandle(HWND h);

std::shared_ptr<ThreadQueue> CurrentQueue();        // created on demand
std::shared_ptr<ThreadQueue> CurrentQueueIfAny();
std::shared_ptr<Window> FindLocalWindow(HWND h);
std::vector<std::shared_ptr<Window>> LocalWindows();

BOOL LocalPost(HWND h, UINT msg, WPARAM w, LPARAM l);
// Sends to a window of this process; serves incoming sends while waiting.
// timeoutMs < 0 waits for ever. The item's data is moved in for WM_COPYDATA.
bool LocalSend(HWND h, UINT msg, WPARAM w, LPARAM l, std::vector<char>* copyData, long timeoutMs,
               LRESULT* result);
// Serves every sent message queued for q (called on q's thread).
void ServeSent(const std::shared_ptr<ThreadQueue>& q);

// Cross-process side (remote.cpp).
namespace remote {
void EnsureListener();
void RegisterWindow(const Window& w);
void UnregisterWindow(HWND h);
bool IsWindow(HWND h);
HWND FindWindow(const std::string& cls, const std::string& title);
BOOL Post(HWND h, UINT msg, WPARAM w, LPARAM l);
bool Send(HWND h, UINT msg, WPARAM w, LPARAM l, long timeoutMs, LRESULT* result);
void Broadcast(UINT msg, WPARAM w, LPARAM l);
}  // namespace remote

}  // namespace winimpl
