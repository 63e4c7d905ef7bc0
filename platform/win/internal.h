#pragma once
// Shared state of the window layer: thread queues, windows, sent items.
#include "platform/win.h"
#include "platform/window.h"

#include <atomic>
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
struct Window;

// The bytes a procedure answered a sent WM_COPYDATA with (ReplyCopyData).
struct CopyReply {
  bool given = false;
  std::vector<char> bytes;
};

// The answer slot of the WM_COPYDATA the calling thread handles now (null
// when none asks for bytes back), the outer one restored at the end.
extern thread_local CopyReply* t_copyReply;
struct CopyReplyScope {
  explicit CopyReplyScope(CopyReply* reply) : outer(t_copyReply) { t_copyReply = reply; }
  ~CopyReplyScope() { t_copyReply = outer; }
  CopyReplyScope(const CopyReplyScope&) = delete;
  CopyReplyScope& operator=(const CopyReplyScope&) = delete;
  CopyReply* outer;
};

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
  int senderPid = 0;  // another process that sent it; 0 for this one
  // Whether the sender takes bytes back with the result, and those bytes.
  bool wantsReply = false;
  CopyReply reply;
};

struct Timer {
  HWND hwnd;
  uintptr_t id;
  UINT ms;
  Clock::time_point due;
};

// Identifies the calling thread with one register read.
inline uintptr_t ThisThread() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

// Messages in a ring that keeps its storage between rounds, so that a
// queue filled and emptied over and over neither allocates nor frees.
class MessageRing {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  const MSG& operator[](size_t i) const { return items_[(head_ + i) & mask_]; }
  const MSG& front() const { return items_[head_]; }
  // Fields one by one: a caller's MSG built on the stack and copied whole
  // would stall on store forwarding.
  bool full() const { return count_ > mask_ || !items_; }
  void emplace_back(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (full()) [[unlikely]]
      Grow();
    MSG& m = items_[(head_ + count_++) & mask_];
    m.hwnd = h;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    m.senderPid = 0;
  }
  void push_back(const MSG& m) {
    emplace_back(m.hwnd, m.message, m.wParam, m.lParam);
    items_[(head_ + count_ - 1) & mask_].senderPid = m.senderPid;
  }
  void pop_front() {
    head_ = (head_ + 1) & mask_;
    if (--count_ == 0) Emptied();
  }
  void erase(size_t i);
  void clear() {
    head_ = count_ = 0;
    Emptied();
  }

 private:
  void Grow();
  void Emptied() {
    head_ = 0;
    if (mask_ >= kKeep) [[unlikely]]
      Release();
  }
  void Release();  // gives back the storage a burst left behind
  static constexpr size_t kKeep = size_t{1} << 16;
  std::unique_ptr<MSG[]> items_;
  size_t mask_ = 0;  // capacity - 1; the capacity is a power of two
  size_t head_ = 0;
  size_t count_ = 0;
};

// A thread's queue. Posts by the owner thread itself go to `own` without a
// lock; posts from other threads go to `incoming` under the mutex and are
// moved behind `own` by the owner. Because the owner moves everything that
// is pending before each post of its own, `own` followed by `incoming` is
// always the order in which the messages must come out.
struct ThreadQueue {
  ThreadQueue();  // on the thread it belongs to
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  // Signals waiters and the wake descriptor; call without holding mutex.
  void Wake();
  // Makes the wake descriptor readable unless a wake is already pending.
  void SignalFd();
  // Reads the descriptor empty, then clears the pending flag, so that the
  // next post signals it again.
  void DrainWakeFd();

  const DWORD threadId;
  const uintptr_t thread;  // ThisThread() of the owner
  std::mutex mutex;
  std::condition_variable cv;
  uint64_t seq = 0;  // bumped on every enqueue by another thread, for waiters
  std::deque<MSG> incoming;
  std::deque<std::shared_ptr<SentItem>> sent;
  std::vector<Timer> timers;
  // Windows destroyed while the owner may still be running their procedure;
  // the owner releases them when no procedure of it runs.
  std::vector<std::shared_ptr<Window>> graveyard;
  bool dead = false;  // written by the owner thread only
  // Set under mutex, read by the owner without it.
  std::atomic<bool> incomingPending{false};
  std::atomic<bool> sentPending{false};
  std::atomic<bool> graveyardPending{false};
  // True from a write of the wake descriptor until the owner drains it.
  std::atomic<bool> wakePending{false};
  int wakeFd = -1;

  // Owner thread only (own cache line: other threads never touch these).
  alignas(64) MessageRing own;
  int depth = 0;  // window procedures running on the owner thread
};

struct Window {
  HWND hwnd;
  std::string className;
  std::string title;
  WndProc proc;
  std::shared_ptr<ThreadQueue> owner;
  int slot = -1;  // index in the lock-free handle table, -1 for none
  // The window tree (tree.cpp). Written on the owner thread under TreeLock().
  bool tree = false;         // made by CreateWindowExA
  WNDPROC wndproc = nullptr;  // called instead of proc when set
  HWND parent = nullptr;
  std::vector<HWND> children;  // z-order, top first
  // Where this window last stood in its parent's children; checked before
  // use, so walks over siblings and unlinking need no search when it holds.
  size_t siblingHint = 0;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  // SetLayeredWindowAttributes' values while the window is layered.
  COLORREF layerKey = 0;
  BYTE layerAlpha = 255;
  DWORD layerFlags = 0;
  RECT rect{};
  RECT nc{};
  bool ownNc = false;  // the insets come from the window's WM_NCCALCSIZE answer
  HICON icons[2]{};    // WM_SETICON: small, big
  RECT restore{};  // the rectangle before a maximise
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;
  platform::WindowPeer* peer = nullptr;
  std::atomic<void*> object{nullptr};
  bool destroying = false;
  bool findable = false;  // listed for other processes
};

// Enters a new window (handle, slot, and for findable ones the listing
// for other processes); returns its handle.
HWND AddWindow(const std::shared_ptr<Window>& w);
// Removes a window from the tables (the old DestroyWindow of message windows).
BOOL RemoveWindow(HWND h);
// Destroys a tree window with its messages and children (tree.cpp).
BOOL DestroyTreeWindow(const std::shared_ptr<Window>& w);
std::mutex& TreeLock();

// Handles carry the owning process: (pid << 24) | sequence.
inline uint64_t HandleValue(HWND h) { return reinterpret_cast<uintptr_t>(h); }
inline HWND MakeHandle(uint64_t v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v)); }
inline int HandlePid(HWND h) { return static_cast<int>(HandleValue(h) >> 24); }
// This process's id, cached (refreshed in a child after fork).
int ProcessId();
inline bool IsLocalHandle(HWND h) { return HandlePid(h) == ProcessId(); }

// A text into a caller's buffer of `size` bytes (none for 0), cut to fit
// and ended with a zero; the count of bytes before the zero.
size_t CopyTextOut(const std::string& text, char* buffer, size_t size);

std::shared_ptr<ThreadQueue> CurrentQueue();        // created on demand
std::shared_ptr<ThreadQueue> CurrentQueueIfAny();
std::shared_ptr<Window> FindLocalWindow(HWND h);
std::vector<std::shared_ptr<Window>> LocalWindows();

BOOL LocalPost(HWND h, UINT msg, WPARAM w, LPARAM l);
// The process of the peer whose request the calling serving thread carries
// out now (0 outside one): posts and sends it makes carry it.
extern thread_local int t_remoteSender;
// Sends to a window of this process; serves incoming sends while waiting.
// timeoutMs < 0 waits for ever. The item's data is moved in for WM_COPYDATA;
// with `reply`, the bytes the procedure answered it with come back there.
bool LocalSend(HWND h, UINT msg, WPARAM w, LPARAM l, std::vector<char>* copyData, long timeoutMs,
               LRESULT* result, CopyReply* reply = nullptr);
// Serves every sent message queued for q (called on q's thread).
void ServeSent(ThreadQueue& q);

// Whether a window of this process and its ancestors are shown, read from
// any thread (tree.cpp).
bool LocalWindowVisible(HWND h);

// Input posted from another process (input.cpp): queued for the window's
// thread as one message of the layer's own, which DispatchMessage hands to
// the input handler (or, without one, to the window procedure as the input
// message itself).
constexpr UINT kUserInputMessage = 0x03FE;
bool IsUserInput(UINT msg);
BOOL PostUserInput(HWND h, UINT msg, WPARAM w, LPARAM l);
LRESULT DispatchUserInput(const MSG& wrapped);

// A settle's mark (queue.cpp): a thread message of the layer's own,
// posted behind what the thread has queued; lParam names the waiting
// settle. Taken by PumpThreadMessages and DispatchMessage, never by a
// window procedure.
constexpr UINT kSettleMessage = 0x03FD;
// Waits, on a thread other than the window's, until the window's thread
// has handled what was posted to it before the call and what that posted
// in turn (see platform::SettleWindowThread). timeoutMs < 0 waits for ever.
bool LocalSettle(HWND h, long timeoutMs);

// Cross-process side (remote.cpp).
namespace remote {
void EnsureListener();
void RegisterWindow(const Window& w);
void UnregisterWindow(HWND h);
bool IsWindow(HWND h);
// Whether a findable window of another process is shown, asked of that process.
bool IsVisible(HWND h);
// The title of a window of another process, asked of that process.
bool WindowText(HWND h, std::string* title);
HWND FindWindow(const std::string& cls, const std::string& title);
BOOL Post(HWND h, UINT msg, WPARAM w, LPARAM l);
bool Send(HWND h, UINT msg, WPARAM w, LPARAM l, long timeoutMs, LRESULT* result);
// A WM_COPYDATA send whose answer brings the bytes the procedure replied.
bool SendForReply(HWND h, WPARAM w, const COPYDATASTRUCT& cds, long timeoutMs, LRESULT* result, CopyReply* reply);
// LocalSettle in the process that owns the window.
bool Settle(HWND h, long timeoutMs);
void Broadcast(UINT msg, WPARAM w, LPARAM l);
}  // namespace remote

}  // namespace winimpl

namespace platform {
// The hover timer of a tracked window went off: WM_MOUSEHOVER when hover
// tracking is armed; true (the timer message is used up) in every case.
bool DeliverMouseHover(HWND hwnd);
}  // namespace platform
