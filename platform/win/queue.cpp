// Thread queues, windows and the messages between threads of one process.
#include "internal.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace winimpl {

namespace {

// Windows of this process by handle. The map owns them; the slot table
// beside it lets a post or a dispatch find a window without a lock.
// A handle's sequence number picks its slot, and new handles skip numbers
// whose slot is taken, so every window gets one while fewer than kSlots
// live; the rest are found through the map.
constexpr size_t kSlots = 2048;

// A slot's window and owner are valid while its handle reads the same
// before and after them; handles are never reused, so a reader that sees
// its handle twice read a consistent slot. Written under `mutex`, which a
// poster from another thread holds while it queues, so that the owner
// stays alive meanwhile.
struct alignas(64) Slot {
  std::mutex mutex;
  std::atomic<uint64_t> handle{0};
  std::atomic<Window*> window{nullptr};
  std::atomic<ThreadQueue*> owner{nullptr};
  std::atomic<uintptr_t> thread{0};  // the owner's ThisThread()
};

// Constant-initialised and trivially destroyed: usable from any static
// constructor or destructor.
Slot g_slots[kSlots];
static_assert(std::is_trivially_destructible_v<Slot>);

// Never destroyed: detached link threads may still use it at process exit.
struct Registry {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  uint64_t nextSeq = 1;
  uintptr_t nextTimerId = 0x7FFF0000;
};

Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

inline Slot& SlotOf(HWND h) { return g_slots[HandleValue(h) % kSlots]; }

struct SlotView {
  Window* window;
  ThreadQueue* owner;
  uintptr_t thread;
};

[[gnu::always_inline]] inline bool ReadSlot(HWND h, SlotView* view) {
  const uint64_t v = HandleValue(h);
  Slot& s = SlotOf(h);
  if (s.handle.load(std::memory_order_acquire) != v) return false;
  view->window = s.window.load(std::memory_order_acquire);
  view->owner = s.owner.load(std::memory_order_acquire);
  view->thread = s.thread.load(std::memory_order_acquire);
  return s.handle.load(std::memory_order_acquire) == v;
}

// The window when the calling thread owns it. A thread's slots are cleared
// before it ends, so a live slot naming this thread is one of ours.
[[gnu::always_inline]] inline bool ReadOwnSlot(HWND h, SlotView* view) {
  return ReadSlot(h, view) && view->thread == ThisThread();
}

// Called with the registry mutex held.
void FillSlot(Window& w) {
  if (w.slot < 0) return;
  Slot& s = g_slots[w.slot];
  std::lock_guard lock(s.mutex);
  s.window.store(&w);
  s.owner.store(w.owner.get());
  s.thread.store(w.owner->thread);
  s.handle.store(HandleValue(w.hwnd));
}

void ClearSlot(Window& w) {
  if (w.slot < 0) return;
  Slot& s = g_slots[w.slot];
  std::lock_guard lock(s.mutex);
  s.handle.store(0);
  s.window.store(nullptr);
  s.owner.store(nullptr);
  s.thread.store(0);
}

// A new handle (registry mutex held): one whose slot is free when there
// is one, and never one of a live window.
HWND NewHandle(int* slot) {
  const uint64_t pid = static_cast<uint64_t>(ProcessId()) << 24;
  *slot = -1;
  for (size_t tries = 0; tries < kSlots; ++tries) {
    HWND h = MakeHandle(pid | (R().nextSeq++ & 0xFFFFFF));
    if (SlotOf(h).handle.load() != 0 || R().windows.count(h)) continue;
    *slot = static_cast<int>(HandleValue(h) % kSlots);
    return h;
  }
  for (;;) {  // every slot taken: the map alone finds it
    HWND h = MakeHandle(pid | (R().nextSeq++ & 0xFFFFFF));
    if (!R().windows.count(h)) return h;
  }
}

std::atomic<int> g_pid{0};

void RefreshPid() { g_pid.store(static_cast<int>(::getpid()), std::memory_order_relaxed); }

int InitialPid();
// Cached at load, so that the quick paths never see it unset.
[[maybe_unused]] const int g_pidAtLoad = InitialPid();

void ThreadGone(const std::shared_ptr<ThreadQueue>& q);

// The messages posted with something their receiver frees, while they
// wait in a queue. The receiver that takes one off its queue owns what it
// holds; a window that goes first (handles are never reused, so its
// messages reach no one) has what waits for it freed.
struct OwningPost {
  uint64_t id;
  HWND hwnd;
  UINT msg;
  WPARAM w;
  LPARAM l;
  std::function<void()> release;
};
struct OwningPosts {
  std::mutex mutex;
  std::vector<OwningPost> waiting;
  uint64_t nextId = 1;
};
// Read without the lock: nothing waits in the common case.
std::atomic<size_t> g_owningWaiting{0};

OwningPosts& Owning() {
  static auto* posts = new OwningPosts;  // never destroyed: any thread may post until the end
  return *posts;
}

// Takes out (owning lock held) the waiting posts that `gone` picks.
template <class Pick>
std::vector<std::function<void()>> TakeOwning(OwningPosts& posts, Pick gone) {
  std::vector<std::function<void()>> taken;
  auto& w = posts.waiting;
  for (auto it = w.begin(); it != w.end();) {
    if (!gone(*it)) {
      ++it;
      continue;
    }
    taken.push_back(std::move(it->release));
    it = w.erase(it);
  }
  g_owningWaiting.store(w.size(), std::memory_order_release);
  return taken;
}

// Frees, outside every lock, what waited for the windows `gone` picks.
template <class Pick>
void ReleaseOwning(Pick gone) {
  if (g_owningWaiting.load(std::memory_order_acquire) == 0) return;
  std::vector<std::function<void()>> releases;
  {
    std::lock_guard lock(Owning().mutex);
    releases = TakeOwning(Owning(), gone);
  }
  for (auto& release : releases)
    if (release) release();
}

// The message came off its queue: what it holds is its taker's now.
[[gnu::noinline]] void TakenOwningSlow(const MSG& m) {
  std::lock_guard lock(Owning().mutex);
  TakeOwning(Owning(), [&m, done = false](const OwningPost& p) mutable {
    if (done || p.hwnd != m.hwnd || p.msg != m.message || p.w != m.wParam || p.l != m.lParam) return false;
    return done = true;
  });
}

[[gnu::always_inline]] inline void TakenOwning(const MSG& m) {
  if (g_owningWaiting.load(std::memory_order_acquire) != 0) [[unlikely]]
    TakenOwningSlow(m);
}

// The calling thread's queue without the cost of a shared_ptr copy.
// Initial-exec: a plain %fs-relative load; eight bytes fit the static TLS
// that the loader keeps for libraries opened later.
[[gnu::tls_model("initial-exec")]] thread_local ThreadQueue* t_current = nullptr;

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    ThreadGone(queue);
    t_current = nullptr;  // the queue goes with this holder
  }
};

thread_local QueueHolder t_holder;

[[gnu::always_inline]] inline ThreadQueue& Self() {
  ThreadQueue* q = t_current;
  return q ? *q : *CurrentQueue();
}

void Complete(const std::shared_ptr<SentItem>& item, bool ok, LRESULT result) {
  {
    std::lock_guard lock(item->waiter->mutex);
    item->ok = ok;
    item->result = result;
    item->done = true;
  }
  item->waiter->Wake();
}

// A thread that ends takes its windows with it; senders waiting on it fail.
void ThreadGone(const std::shared_ptr<ThreadQueue>& q) {
  std::vector<std::shared_ptr<Window>> gone;
  {
    std::lock_guard lock(R().mutex);
    for (auto it = R().windows.begin(); it != R().windows.end();) {
      if (it->second->owner == q) {
        ClearSlot(*it->second);
        gone.push_back(std::move(it->second));
        it = R().windows.erase(it);
      } else {
        ++it;
      }
    }
    R().queues.erase(q->threadId);
  }
  for (auto& w : gone) remote::UnregisterWindow(w->hwnd);
  ReleaseOwning([&gone](const OwningPost& p) {
    return std::any_of(gone.begin(), gone.end(), [&p](const std::shared_ptr<Window>& w) { return w->hwnd == p.hwnd; });
  });
  std::deque<std::shared_ptr<SentItem>> pending;
  std::vector<std::shared_ptr<Window>> graveyard;
  {
    std::lock_guard lock(q->mutex);
    q->dead = true;
    pending.swap(q->sent);
    q->sentPending = false;
    q->incoming.clear();
    q->incomingPending = false;
    q->timers.clear();
    graveyard.swap(q->graveyard);
    q->graveyardPending = false;
  }
  q->own.clear();
  for (auto& item : pending) Complete(item, false, 0);
}

void FreeGraveyard(ThreadQueue& q) {
  std::vector<std::shared_ptr<Window>> gone;
  std::lock_guard lock(q.mutex);
  gone.swap(q.graveyard);
  q.graveyardPending = false;
}

// Frees the windows destroyed while a procedure of this thread ran.
inline void ReleaseGraveyard(ThreadQueue& q) {
  if (q.depth == 0 && q.graveyardPending.load(std::memory_order_acquire)) FreeGraveyard(q);
}

// What other threads sent to q's windows, served before anything posted.
inline void ServeSentIfAny(ThreadQueue& q) {
  if (q.sentPending.load(std::memory_order_acquire)) ServeSent(q);
}

struct DepthGuard {
  explicit DepthGuard(ThreadQueue& q) : q(q) { ++q.depth; }
  ~DepthGuard() { --q.depth; }
  ThreadQueue& q;
};

LRESULT CallProcSlow(HWND h, UINT msg, WPARAM w, LPARAM l, bool* found) {
  std::shared_ptr<Window> win = FindLocalWindow(h);  // kept alive while it runs
  if (found) *found = win != nullptr;
  if (!win) return 0;
  if (win->wndproc) return win->wndproc(h, msg, w, l);
  if (!win->proc) return 0;
  return win->proc(h, msg, w, l);
}

[[gnu::always_inline]] inline LRESULT CallProc(HWND h, UINT msg, WPARAM w, LPARAM l, bool* found) {
  SlotView view;
  if (!ReadOwnSlot(h, &view)) return CallProcSlow(h, msg, w, l, found);
  // Our own window: it is freed only by this thread while no procedure
  // runs (see ReleaseGraveyard), so the pointer stays good for the call.
  if (found) *found = true;
  DepthGuard running(*view.owner);
  if (WNDPROC p = view.window->wndproc) return p(h, msg, w, l);
  if (!view.window->proc) return 0;
  return view.window->proc(h, msg, w, l);
}

bool InRange(UINT m, UINT min, UINT max) { return (min == 0 && max == 0) || (m >= min && m <= max); }

// A window filter of PeekMessage and GetMessage takes the window's own
// messages and those of every window below it. The family is read before
// the queue's lock is taken (the window tree has a lock of its own).
struct WindowFilter {
  explicit WindowFilter(HWND w) : window(w) {
    if (!w) return;
    family.push_back(w);
    EnumChildWindows(
        w, [](HWND child, LPARAM list) {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&family));
  }
  bool Takes(HWND h) const { return !window || std::find(family.begin(), family.end(), h) != family.end(); }
  HWND window;
  std::vector<HWND> family;
};

bool Matches(const MSG& m, const WindowFilter& filter, UINT min, UINT max) {
  if (!filter.Takes(m.hwnd)) return false;
  return InRange(m.message, min, max);
}

// Moves what other threads posted behind the owner's own messages
// (owner thread, q.mutex held).
void MoveIncoming(ThreadQueue& q) {
  if (q.incoming.empty()) return;
  for (const MSG& m : q.incoming) q.own.push_back(m);
  q.incoming.clear();
  q.incomingPending.store(false, std::memory_order_relaxed);
}

// Takes a posted message or a due timer matching the filter (owner
// thread, q.mutex held).
bool TakeLocked(ThreadQueue& q, MSG* out, const WindowFilter& filter, UINT min, UINT max, bool remove) {
  MoveIncoming(q);
  for (size_t i = 0; i < q.own.size(); ++i) {
    if (!Matches(q.own[i], filter, min, max) && q.own[i].message != WM_QUIT) continue;
    *out = q.own[i];
    if (remove) {
      q.own.erase(i);
      TakenOwning(*out);
    }
    return true;
  }
  if (!InRange(WM_TIMER, min, max)) return false;
  // Of the timers due, the one due longest comes first, so that a timer of
  // a short period never keeps the others of its thread from their turn.
  Clock::time_point now = Clock::now();
  Timer* first = nullptr;
  for (Timer& t : q.timers)
    if (t.due <= now && filter.Takes(t.hwnd) && (!first || t.due < first->due)) first = &t;
  if (!first) return false;
  *out = MSG{first->hwnd, WM_TIMER, first->id, 0};
  if (remove) first->due = now + std::chrono::milliseconds(first->ms);
  return true;
}

// The first of the owner's own messages without a lock, when the filter
// takes anything: it comes before everything other threads posted.
[[gnu::always_inline]] inline bool TakeOwn(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  if (filter || min || max || q.own.empty()) return false;
  *out = q.own.front();
  if (remove) {
    q.own.pop_front();
    TakenOwning(*out);
  }
  return true;
}

std::optional<Clock::time_point> NextTimer(const ThreadQueue& q) {
  std::optional<Clock::time_point> next;
  for (const Timer& t : q.timers)
    if (!next || t.due < *next) next = t.due;
  return next;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
  std::lock_guard lock(R().mutex);
  auto it = R().queues.find(threadId);
  return it == R().queues.end() ? nullptr : it->second;
}

// A post by the owner thread to its own queue: no lock, no wake of itself;
// the descriptor is signalled once per drain for loops that wait on it.
void MoveIncomingNow(ThreadQueue& q) {
  std::lock_guard lock(q.mutex);
  MoveIncoming(q);
}

// The common case of PostOwn, kept free of calls so that the exported
// functions need no stack frame for it: nothing from other threads to
// move first, room in the ring, the descriptor already signalled.
[[gnu::always_inline]] inline bool PostOwnQuick(ThreadQueue& q, HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (q.dead || q.own.full() || q.incomingPending.load(std::memory_order_acquire) ||
      !q.wakePending.load(std::memory_order_relaxed))
    return false;
  q.own.emplace_back(h, msg, w, l);
  return true;
}

[[gnu::always_inline]] inline BOOL PostOwn(ThreadQueue& q, HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (q.dead) return FALSE;
  // What other threads posted before comes first.
  if (q.incomingPending.load(std::memory_order_acquire)) MoveIncomingNow(q);
  q.own.emplace_back(h, msg, w, l);
  if (!q.wakePending.load(std::memory_order_relaxed)) q.SignalFd();
  return TRUE;
}

BOOL PostIncoming(ThreadQueue& q, HWND h, UINT msg, WPARAM w, LPARAM l) {
  {
    std::lock_guard lock(q.mutex);
    if (q.dead) return FALSE;
    q.incoming.push_back(MSG{h, msg, w, l, static_cast<DWORD>(t_remoteSender)});
    ++q.seq;
    q.incomingPending.store(true, std::memory_order_release);
  }
  q.Wake();
  return TRUE;
}

BOOL PostTo(ThreadQueue& q, HWND h, UINT msg, WPARAM w, LPARAM l) {
  return q.thread == ThisThread() ? PostOwn(q, h, msg, w, l) : PostIncoming(q, h, msg, w, l);
}

}  // namespace

void MessageRing::Grow() {
  size_t capacity = items_ ? (mask_ + 1) * 2 : 64;
  std::unique_ptr<MSG[]> bigger(new MSG[capacity]);
  for (size_t i = 0; i < count_; ++i) bigger[i] = (*this)[i];
  items_ = std::move(bigger);
  mask_ = capacity - 1;
  head_ = 0;
}

void MessageRing::Release() {
  items_.reset();
  mask_ = 0;
}

void MessageRing::erase(size_t i) {
  for (; i + 1 < count_; ++i) items_[(head_ + i) & mask_] = (*this)[i + 1];
  if (--count_ == 0) Emptied();
}

ThreadQueue::ThreadQueue() : threadId(GetCurrentThreadId()), thread(ThisThread()), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadQueue::~ThreadQueue() {
  if (wakeFd >= 0) ::close(wakeFd);
}

void ThreadQueue::Wake() {
  cv.notify_all();
  if (!wakePending.load(std::memory_order_relaxed)) SignalFd();
}

void ThreadQueue::SignalFd() {
  if (wakePending.exchange(true)) return;
  uint64_t one = 1;
  if (wakeFd >= 0 && ::write(wakeFd, &one, sizeof one) < 0) {
    // The counter is saturated: the descriptor is readable anyway.
  }
}

void ThreadQueue::DrainWakeFd() {
  uint64_t n;
  while (wakeFd >= 0 && ::read(wakeFd, &n, sizeof n) > 0) {
  }
  // After the read: a post that saw the flag set before this either is
  // seen by the owner's next look at the queue, or signals again.
  wakePending.store(false);
}

namespace {
int InitialPid() { return ProcessId(); }
}  // namespace

int ProcessId() {
  int pid = g_pid.load(std::memory_order_relaxed);
  if (pid) return pid;
  static const bool registered = [] {
    RefreshPid();
    ::pthread_atfork(nullptr, nullptr, RefreshPid);
    return true;
  }();
  (void)registered;
  return g_pid.load(std::memory_order_relaxed);
}

std::shared_ptr<ThreadQueue> CurrentQueueIfAny() { return t_holder.queue; }

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_holder.queue) {
    t_holder.queue = std::make_shared<ThreadQueue>();
    t_current = t_holder.queue.get();
    std::lock_guard lock(R().mutex);
    R().queues[t_holder.queue->threadId] = t_holder.queue;
  }
  return t_holder.queue;
}

size_t CopyTextOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

std::shared_ptr<Window> FindLocalWindow(HWND h) {
  std::lock_guard lock(R().mutex);
  auto it = R().windows.find(h);
  return it == R().windows.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Window>> LocalWindows() {
  std::lock_guard lock(R().mutex);
  std::vector<std::shared_ptr<Window>> all;
  for (auto& [h, w] : R().windows) all.push_back(w);
  return all;
}

BOOL LocalPost(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COPYDATA) return FALSE;
  SlotView view;
  if (ReadOwnSlot(h, &view)) return PostOwn(*view.owner, h, msg, w, l);
  Slot& s = SlotOf(h);
  {
    // Holding the slot keeps the window, and so its owner, alive.
    std::lock_guard lock(s.mutex);
    if (s.handle.load(std::memory_order_relaxed) == HandleValue(h))
      return PostTo(*s.owner.load(std::memory_order_relaxed), h, msg, w, l);
  }
  std::shared_ptr<Window> win = FindLocalWindow(h);  // a window without a slot
  return win ? PostTo(*win->owner, h, msg, w, l) : FALSE;
}

thread_local int t_remoteSender = 0;
thread_local CopyReply* t_copyReply = nullptr;

namespace {
// The sender of the message the thread's window procedure handles now
// (0: this process).
thread_local int t_messageSender = 0;

// Calls with the sender of the message in force, the outer one restored.
struct SenderScope {
  explicit SenderScope(int pid) : outer(t_messageSender) { t_messageSender = pid; }
  ~SenderScope() { t_messageSender = outer; }
  SenderScope(const SenderScope&) = delete;
  SenderScope& operator=(const SenderScope&) = delete;
  int outer;
};
}  // namespace

void ServeSent(ThreadQueue& q) {
  while (q.sentPending.load(std::memory_order_acquire)) {
    std::shared_ptr<SentItem> item;
    {
      std::lock_guard lock(q.mutex);
      if (q.sent.empty()) return;
      item = std::move(q.sent.front());
      q.sent.pop_front();
      q.sentPending.store(!q.sent.empty(), std::memory_order_relaxed);
    }
    LPARAM l = item->msg == WM_COPYDATA ? reinterpret_cast<LPARAM>(&item->cds) : item->lParam;
    bool found = false;
    SenderScope sender(item->senderPid);
    CopyReplyScope answer(item->wantsReply ? &item->reply : nullptr);
    LRESULT r = CallProc(item->hwnd, item->msg, item->wParam, l, &found);
    Complete(item, found, r);
  }
}

bool LocalSend(HWND h, UINT msg, WPARAM w, LPARAM l, std::vector<char>* copyData, long timeoutMs,
               LRESULT* result, CopyReply* reply) {
  std::shared_ptr<Window> win = FindLocalWindow(h);
  if (!win) return false;
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  if (win->owner == self) {
    SenderScope own(0);
    CopyReplyScope answer(reply);
    *result = CallProc(h, msg, w, l, nullptr);
    return true;
  }
  auto item = std::make_shared<SentItem>();
  *item = SentItem{h, msg, w, l, {}, {}, false, false, 0, self, t_remoteSender, reply != nullptr, {}};
  if (msg == WM_COPYDATA) {
    if (copyData) {
      item->data = std::move(*copyData);
      item->cds.dwData = static_cast<uintptr_t>(item->lParam);
    } else if (auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l)) {
      const char* bytes = static_cast<const char*>(cds->lpData);
      if (bytes) item->data.assign(bytes, bytes + cds->cbData);
      item->cds.dwData = cds->dwData;
    }
    item->cds.cbData = static_cast<DWORD>(item->data.size());
    item->cds.lpData = item->data.empty() ? nullptr : item->data.data();
  }
  {
    std::lock_guard lock(win->owner->mutex);
    if (win->owner->dead) return false;
    win->owner->sent.push_back(item);
    win->owner->sentPending.store(true, std::memory_order_release);
    ++win->owner->seq;
  }
  win->owner->Wake();

  Clock::time_point deadline =
      timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::unique_lock lock(self->mutex);
    auto ready = [&] { return item->done || !self->sent.empty(); };
    if (timeoutMs < 0) {
      self->cv.wait(lock, ready);
    } else if (!self->cv.wait_until(lock, deadline, ready)) {
      return false;
    }
    if (item->done) {
      *result = item->result;
      if (reply) *reply = std::move(item->reply);
      return item->ok;
    }
    lock.unlock();
    ServeSent(*self);  // another thread sends to us while we wait
  }
}

namespace {

// Settles waiting for their mark, by number. Never destroyed: a settle
// may still wait while the process exits.
struct Settle {
  int passes = 0;
  int quiet = 0;            // passes in a row that found the thread idle
  uint64_t dispatched = 0;  // the thread's count of dispatches at the last pass
  bool done = false;
};
struct Settles {
  std::mutex mutex;
  std::condition_variable cv;
  std::map<uint64_t, Settle> waiting;
  uint64_t next = 1;
};

Settles& SettlesWaiting() {
  static Settles* s = new Settles;
  return *s;
}

// Messages dispatched on this thread, for the settles going round its queue.
thread_local uint64_t t_dispatched = 0;

// A settle's mark goes round the queue until two passes in a row find the
// thread idle: nothing queued behind the mark and nothing dispatched since
// its last pass, with a turn of the event loop before each pass, so that
// what the toolkit queued in those turns (and posted in turn) has been
// served as well. A thread kept busy by a steady stream of posts still
// answers after this many passes.
constexpr int kSettleQuietPasses = 2;
constexpr int kSettleMaxPasses = 16;

// The mark came out of q (the owner thread): another pass behind what is
// queued now, or the settle is done.
void TakeSettleMark(ThreadQueue& q, const MSG& m) {
  const uint64_t id = static_cast<uint64_t>(m.lParam);
  bool queued;
  {
    std::lock_guard lock(q.mutex);
    queued = !q.own.empty() || !q.incoming.empty();
  }
  Settles& s = SettlesWaiting();
  {
    std::lock_guard lock(s.mutex);
    auto it = s.waiting.find(id);
    if (it == s.waiting.end()) return;  // its caller gave up waiting
    Settle& settle = it->second;
    // The first pass ends what was queued before the mark: never idle.
    const bool idle = settle.passes > 0 && !queued && t_dispatched == settle.dispatched;
    settle.quiet = idle ? settle.quiet + 1 : 0;
    settle.dispatched = t_dispatched;
    ++settle.passes;
    const bool again = settle.quiet < kSettleQuietPasses && settle.passes < kSettleMaxPasses;
    if (again && PostOwn(q, nullptr, kSettleMessage, 0, m.lParam)) return;
    settle.done = true;
  }
  s.cv.notify_all();
}

}  // namespace

bool LocalSettle(HWND h, long timeoutMs) {
  std::shared_ptr<Window> win = FindLocalWindow(h);
  if (!win || win->owner->thread == ThisThread()) return false;
  Settles& s = SettlesWaiting();
  uint64_t id;
  {
    std::lock_guard lock(s.mutex);
    id = s.next++;
    s.waiting[id] = Settle{};
  }
  const bool posted = PostIncoming(*win->owner, nullptr, kSettleMessage, 0, static_cast<LPARAM>(id));
  std::unique_lock lock(s.mutex);
  bool done = false;
  if (posted) {
    auto ready = [&] { return s.waiting[id].done; };
    if (timeoutMs < 0) {
      s.cv.wait(lock, ready);
      done = true;
    } else {
      done = s.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
  }
  s.waiting.erase(id);
  return done;
}

}  // namespace winimpl

using namespace winimpl;

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

namespace winimpl {

HWND AddWindow(const std::shared_ptr<Window>& win) {
  win->owner = CurrentQueue();
  {
    std::lock_guard lock(R().mutex);
    win->hwnd = NewHandle(&win->slot);
    R().windows[win->hwnd] = win;
    FillSlot(*win);
  }
  if (win->findable) {
    remote::EnsureListener();
    remote::RegisterWindow(*win);
  }
  return win->hwnd;
}

BOOL RemoveWindow(HWND hwnd) {
  std::shared_ptr<Window> win;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().windows.find(hwnd);
    if (it == R().windows.end()) return FALSE;
    win = std::move(it->second);
    R().windows.erase(it);
    ClearSlot(*win);
  }
  if (win->findable) remote::UnregisterWindow(hwnd);
  ThreadQueue& owner = *win->owner;
  // The owner may be inside this window's procedure (or about to enter it
  // through the slot it just read): only the owner, between procedures,
  // lets the window go.
  bool ownerIdle = owner.thread == ThisThread() && owner.depth == 0;
  {
    std::lock_guard lock(owner.mutex);
    auto& t = owner.timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
    if (!ownerIdle && !owner.dead) {
      owner.graveyard.push_back(std::move(win));
      owner.graveyardPending.store(true, std::memory_order_release);
    }
  }
  ReleaseOwning([hwnd](const OwningPost& p) { return p.hwnd == hwnd; });
  return TRUE;
}

}  // namespace winimpl

HWND CreateMessageWindow(const char* className, const char* title, WndProc proc) {
  auto win = std::make_shared<Window>();
  win->className = className ? className : "";
  win->title = title ? title : "";
  win->proc = std::move(proc);
  win->findable = true;
  return AddWindow(win);
}

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> win = FindLocalWindow(hwnd);
  if (win && win->tree) return DestroyTreeWindow(win);
  return RemoveWindow(hwnd);
}

namespace platform {

void* GetWindowObject(HWND hwnd) {
  SlotView view;
  if (IsLocalHandle(hwnd) && ReadOwnSlot(hwnd, &view)) return view.window->object.load(std::memory_order_relaxed);
  std::shared_ptr<Window> win = FindLocalWindow(hwnd);
  return win ? win->object.load() : nullptr;
}

void SetWindowObject(HWND hwnd, void* object) {
  if (std::shared_ptr<Window> win = FindLocalWindow(hwnd)) win->object.store(object);
}

}  // namespace platform

BOOL IsWindow(HWND hwnd) {
  if (!hwnd || hwnd == HWND_BROADCAST) return FALSE;
  SlotView view;
  if (IsLocalHandle(hwnd)) return ReadSlot(hwnd, &view) || FindLocalWindow(hwnd) ? TRUE : FALSE;
  return remote::IsWindow(hwnd) ? TRUE : FALSE;
}

HWND FindWindowA(const char* className, const char* title) {
  std::string cls = className ? className : "", ttl = title ? title : "";
  for (auto& w : LocalWindows())
    if ((cls.empty() || w->className == cls) && (ttl.empty() || w->title == ttl)) return w->hwnd;
  return remote::FindWindow(cls, ttl);
}

DWORD GetWindowThreadId(HWND hwnd) {
  std::shared_ptr<Window> win = FindLocalWindow(hwnd);
  return win ? win->owner->threadId : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  DWORD thread = 0, pid = 0;
  if (hwnd && hwnd != HWND_BROADCAST) {
    if (IsLocalHandle(hwnd)) {
      if (std::shared_ptr<Window> win = FindLocalWindow(hwnd)) thread = win->owner->threadId, pid = ProcessId();
    } else if (remote::IsWindow(hwnd)) {
      pid = static_cast<DWORD>(HandlePid(hwnd));
    }
  }
  if (processId) *processId = pid;
  return thread;
}

DWORD GetMessageSenderProcessId() {
  const int sender = t_messageSender;
  return static_cast<DWORD>(sender ? sender : ProcessId());
}

namespace {

[[gnu::noinline]] BOOL PostMessageSlow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    if (msg == WM_COPYDATA) return FALSE;
    for (auto& w : LocalWindows()) LocalPost(w->hwnd, msg, wParam, lParam);
    remote::Broadcast(msg, wParam, lParam);
    return TRUE;
  }
  if (!hwnd) return FALSE;
  if (IsLocalHandle(hwnd)) return LocalPost(hwnd, msg, wParam, lParam);
  return remote::Post(hwnd, msg, wParam, lParam);
}

[[gnu::noinline]] BOOL PeekMessageSlow(MSG* msg, HWND filter, UINT min, UINT max, UINT removeFlag) {
  ThreadQueue& q = Self();
  ReleaseGraveyard(q);
  ServeSentIfAny(q);
  const bool remove = removeFlag & PM_REMOVE;
  if (TakeOwn(q, msg, filter, min, max, remove)) return TRUE;
  const WindowFilter family(filter);
  std::lock_guard lock(q.mutex);
  return TakeLocked(q, msg, family, min, max, remove) ? TRUE : FALSE;
}

}  // namespace

// Posts, peeks and dispatches on the owner's own queue take the quick paths
// below; everything else goes through the general ones.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SlotView view;
  // g_pid is 0 only before ProcessId() first ran: then the general path.
  if (msg != WM_COPYDATA && HandlePid(hwnd) == g_pid.load(std::memory_order_relaxed) && ReadOwnSlot(hwnd, &view) &&
      PostOwnQuick(*view.owner, hwnd, msg, wParam, lParam))
    return TRUE;
  return PostMessageSlow(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!hwnd || hwnd == HWND_BROADCAST) return 0;
  // A send to a window of this thread is a call of its procedure.
  SlotView view;
  if (HandlePid(hwnd) == g_pid.load(std::memory_order_relaxed) && ReadOwnSlot(hwnd, &view)) {
    if (t_messageSender || t_copyReply) [[unlikely]] {
      SenderScope own(0);  // this thread's own call, which asks for no bytes back
      CopyReplyScope none(nullptr);
      return CallProc(hwnd, msg, wParam, lParam, nullptr);
    }
    return CallProc(hwnd, msg, wParam, lParam, nullptr);
  }
  bool ok = IsLocalHandle(hwnd) ? LocalSend(hwnd, msg, wParam, lParam, nullptr, -1, &r)
                                : remote::Send(hwnd, msg, wParam, lParam, -1, &r);
  return ok ? r : 0;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           uintptr_t* result) {
  LRESULT r = 0;
  if (!hwnd || hwnd == HWND_BROADCAST) return 0;
  bool ok = IsLocalHandle(hwnd) ? LocalSend(hwnd, msg, wParam, lParam, nullptr, timeoutMs, &r)
                                : remote::Send(hwnd, msg, wParam, lParam, timeoutMs, &r);
  if (ok && result) *result = static_cast<uintptr_t>(r);
  return ok ? 1 : 0;
}

namespace platform {

bool SendCopyDataForReply(HWND hwnd, WPARAM wParam, const COPYDATASTRUCT& cds, long timeoutMs, LRESULT* result,
                          bool* replied, std::vector<unsigned char>* reply) {
  CopyReply answer;
  LRESULT r = 0;
  const bool ok = hwnd && hwnd != HWND_BROADCAST &&
                  (IsLocalHandle(hwnd) ? LocalSend(hwnd, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&cds), nullptr,
                                                   timeoutMs, &r, &answer)
                                       : remote::SendForReply(hwnd, wParam, cds, timeoutMs, &r, &answer));
  *result = ok ? r : 0;
  *replied = ok && answer.given;
  reply->assign(answer.bytes.begin(), answer.bytes.end());
  if (!ok) reply->clear();
  return ok;
}

bool SettleWindowThread(HWND hwnd, long timeoutMs) {
  if (!hwnd || hwnd == HWND_BROADCAST) return false;
  return IsLocalHandle(hwnd) ? LocalSettle(hwnd, timeoutMs) : remote::Settle(hwnd, timeoutMs);
}

void ReplyCopyData(const void* bytes, size_t size) {
  CopyReply* slot = t_copyReply;
  if (!slot) return;
  slot->given = true;
  const char* p = static_cast<const char*>(bytes);
  slot->bytes.assign(p, p + (p ? size : 0));
}

bool PostOwningMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::function<void()> release) {
  if (!hwnd || hwnd == HWND_BROADCAST || !IsLocalHandle(hwnd) || !::IsWindow(hwnd)) {
    if (release) release();
    return false;
  }
  // Entered before the post: the receiver may take the message at once.
  uint64_t id = 0;
  {
    std::lock_guard lock(Owning().mutex);
    id = Owning().nextId++;
    Owning().waiting.push_back({id, hwnd, msg, wParam, lParam, std::move(release)});
    g_owningWaiting.store(Owning().waiting.size(), std::memory_order_release);
  }
  if (::PostMessage(hwnd, msg, wParam, lParam)) return true;
  // The window went meanwhile, which may have freed it already.
  ReleaseOwning([id](const OwningPost& p) { return p.id == id; });
  return false;
}

}  // namespace platform

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return FALSE;
  ThreadQueue* self = t_current;
  if (self && self->threadId == threadId) return PostOwn(*self, nullptr, msg, wParam, lParam);
  std::shared_ptr<ThreadQueue> q = QueueOf(threadId);
  return q ? PostIncoming(*q, nullptr, msg, wParam, lParam) : FALSE;
}

BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT removeFlag) {
  ThreadQueue* q = t_current;
  // Nothing sent and nothing to let go: the owner's own messages come first.
  if (q && !q->sentPending.load(std::memory_order_acquire) &&
      !q->graveyardPending.load(std::memory_order_acquire) &&
      TakeOwn(*q, msg, filter, min, max, removeFlag & PM_REMOVE))
    return TRUE;
  return PeekMessageSlow(msg, filter, min, max, removeFlag);
}

BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max) {
  ThreadQueue& q = Self();
  for (;;) {
    ReleaseGraveyard(q);
    ServeSentIfAny(q);
    if (TakeOwn(q, msg, filter, min, max, true)) return msg->message != WM_QUIT;
    const WindowFilter family(filter);
    std::unique_lock lock(q.mutex);
    if (TakeLocked(q, msg, family, min, max, true)) return msg->message != WM_QUIT;
    if (!q.sent.empty()) continue;  // came after ServeSent looked
    uint64_t seen = q.seq;
    auto changed = [&] { return q.seq != seen; };
    if (auto next = NextTimer(q))
      q.cv.wait_until(lock, *next, changed);
    else
      q.cv.wait(lock, changed);
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) {
    // A loop of its own that dispatches thread messages passes a settle on.
    if (msg && msg->message == kSettleMessage) TakeSettleMark(Self(), *msg);
    return 0;
  }
  ++t_dispatched;
  if (msg->message == kUserInputMessage) [[unlikely]]
    return DispatchUserInput(*msg);
  if (msg->message == WM_TIMER && msg->wParam == platform::kMouseHoverTimer) [[unlikely]]
    return (platform::DeliverMouseHover(msg->hwnd), 0);
  if (static_cast<int>(msg->senderPid) != t_messageSender) [[unlikely]] {
    SenderScope sender(static_cast<int>(msg->senderPid));
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam, nullptr);
  }
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam, nullptr);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

void PostQuitMessage(int exitCode) { PostOwn(Self(), nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, void*) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    std::shared_ptr<Window> win = FindLocalWindow(hwnd);
    if (!win) return 0;
    q = win->owner;
  } else {
    q = CurrentQueue();
    std::lock_guard lock(R().mutex);
    id = R().nextTimerId++;
  }
  {
    std::lock_guard lock(q->mutex);
    Timer t{hwnd, id, ms, Clock::now() + std::chrono::milliseconds(ms)};
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it != q->timers.end())
      *it = t;
    else
      q->timers.push_back(t);
    ++q->seq;
  }
  q->Wake();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    std::shared_ptr<Window> win = FindLocalWindow(hwnd);
    if (!win) return FALSE;
    q = win->owner;
  } else {
    q = CurrentQueue();
  }
  std::lock_guard lock(q->mutex);
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}

namespace platform {

int PumpThreadMessages(const std::function<void(int)>& onQuit) {
  ThreadQueue& q = Self();
  q.DrainWakeFd();
  size_t timers;
  {
    std::lock_guard lock(q.mutex);
    timers = q.timers.size();
  }
  // Each timer fires at most once per pump, so a short interval cannot
  // keep the pump from returning to its event loop.
  size_t fired = 0;
  MSG m;
  while ((timers == 0 || fired < timers) && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_TIMER) ++fired;
    if (m.message == WM_QUIT) {
      if (onQuit) onQuit(static_cast<int>(m.wParam));
      continue;
    }
    if (m.message == kSettleMessage && !m.hwnd) [[unlikely]] {
      // Its next pass comes after a turn of the event loop.
      TakeSettleMark(q, m);
      break;
    }
    if (FilterThreadMessage(&m)) {
      ++t_dispatched;
      continue;
    }
    DispatchMessage(&m);
  }
  std::optional<Clock::time_point> next;
  bool more = !q.own.empty();
  {
    std::lock_guard lock(q.mutex);
    more = more || !q.incoming.empty() || !q.sent.empty();
    next = NextTimer(q);
  }
  if (more) q.SignalFd();  // left for the next round of the event loop
  if (!next) return -1;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
  return static_cast<int>(std::max<long long>(ms, 0));
}

int ThreadQueueWakeFd() { return CurrentQueue()->wakeFd; }

namespace {
thread_local ThreadMessageFilter t_filter;
thread_local bool t_filtering = false;
}  // namespace

ThreadMessageFilter SetThreadMessageFilter(ThreadMessageFilter filter) { return std::exchange(t_filter, std::move(filter)); }

bool FilterThreadMessage(MSG* msg) {
  // The filter may dispatch messages of its own; it is not asked about those.
  if (!t_filter || t_filtering) return false;
  ThreadMessageFilter filter = t_filter;  // the filter may replace itself
  t_filtering = true;
  bool taken = filter(msg);
  t_filtering = false;
  return taken;
}

}  // namespace platform
