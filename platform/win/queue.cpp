// Thread queues, windows and the messages between threads of one process.
#include "internal.h"

#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>

namespace winimpl {

namespace {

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

void ThreadGone(const std::shared_ptr<ThreadQueue>& q);

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) ThreadGone(queue);
  }
};

thread_local QueueHolder t_holder;

void Complete(const std::shared_ptr<SentItem>& item, bool ok, LRESULT result) {
  {
    std::lock_guard lock(item->waiter->mutex);
    item->ok = ok;
    item->result = result;
    item->done = true;
  }
  item->waiter->cv.notify_all();
  item->waiter->Wake();
}

// A thread that ends takes its windows with it; senders waiting on it fail.
void ThreadGone(const std::shared_ptr<ThreadQueue>& q) {
  std::vector<HWND> gone;
  {
    std::lock_guard lock(R().mutex);
    for (auto it = R().windows.begin(); it != R().windows.end();) {
      if (it->second->owner == q) {
        gone.push_back(it->first);
        it = R().windows.erase(it);
      } else {
        ++it;
      }
    }
    R().queues.erase(q->threadId);
  }
  for (HWND h : gone) remote::UnregisterWindow(h);
  std::deque<std::shared_ptr<SentItem>> pending;
  {
    std::lock_guard lock(q->mutex);
    q->dead = true;
    pending.swap(q->sent);
    q->posted.clear();
    q->timers.clear();
  }
  for (auto& item : pending) Complete(item, false, 0);
}

LRESULT CallProc(HWND h, UINT msg, WPARAM w, LPARAM l, bool* found) {
  std::shared_ptr<Window> win = FindLocalWindow(h);
  if (found) *found = win != nullptr;
  if (!win || !win->proc) return 0;
  WndProc proc = win->proc;  // the window may be destroyed while it runs
  return proc(h, msg, w, l);
}

bool InRange(UINT m, UINT min, UINT max) { return (min == 0 && max == 0) || (m >= min && m <= max); }

bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter && m.hwnd != filter) return false;
  return InRange(m.message, min, max);
}

// Takes a posted message or a due timer matching the filter.
bool TakeMessage(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!Matches(*it, filter, min, max) && it->message != WM_QUIT) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  if (!InRange(WM_TIMER, min, max)) return false;
  Clock::time_point now = Clock::now();
  for (Timer& t : q.timers) {
    if (t.due > now || (filter && t.hwnd != filter)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, 0};
    if (remove) t.due = now + std::chrono::milliseconds(t.ms);
    return true;
  }
  return false;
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

}  // namespace

ThreadQueue::ThreadQueue(DWORD id) : threadId(id), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadQueue::~ThreadQueue() {
  if (wakeFd >= 0) ::close(wakeFd);
}

void ThreadQueue::Wake() {
  cv.notify_all();
  uint64_t one = 1;
  if (wakeFd >= 0 && ::write(wakeFd, &one, sizeof one) < 0) {
    // The counter is saturated: the descriptor is readable anyway.
  }
}

void ThreadQueue::DrainWakeFd() {
  uint64_t n;
  while (wakeFd >= 0 && ::read(wakeFd, &n, sizeof n) > 0) {
  }
}

bool IsLocalHandle(HWND h) { return HandlePid(h) == ::getpid(); }

std::shared_ptr<ThreadQueue> CurrentQueueIfAny() { return t_holder.queue; }

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_holder.queue) {
    t_holder.queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    std::lock_guard lock(R().mutex);
    R().queues[t_holder.queue->threadId] = t_holder.queue;
  }
  return t_holder.queue;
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
  std::shared_ptr<Window> win = FindLocalWindow(h);
  if (!win || msg == WM_COPYDATA) return FALSE;
  {
    std::lock_guard lock(win->owner->mutex);
    if (win->owner->dead) return FALSE;
    win->owner->posted.push_back(MSG{h, msg, w, l});
    ++win->owner->seq;
  }
  win->owner->Wake();
  return TRUE;
}

void ServeSent(const std::shared_ptr<ThreadQueue>& q) {
  for (;;) {
    std::shared_ptr<SentItem> item;
    {
      std::lock_guard lock(q->mutex);
      if (q->sent.empty()) return;
      item = q->sent.front();
      q->sent.pop_front();
    }
    LPARAM l = item->msg == WM_COPYDATA ? reinterpret_cast<LPARAM>(&item->cds) : item->lParam;
    bool found = false;
    LRESULT r = CallProc(item->hwnd, item->msg, item->wParam, l, &found);
    Complete(item, found, r);
  }
}

bool LocalSend(HWND h, UINT msg, WPARAM w, LPARAM l, std::vector<char>* copyData, long timeoutMs,
               LRESULT* result) {
  std::shared_ptr<Window> win = FindLocalWindow(h);
  if (!win) return false;
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  if (win->owner == self) {
    *result = CallProc(h, msg, w, l, nullptr);
    return true;
  }
  auto item = std::make_shared<SentItem>();
  *item = SentItem{h, msg, w, l, {}, {}, false, false, 0, self};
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
      return item->ok;
    }
    lock.unlock();
    ServeSent(self);  // another thread sends to us while we wait
  }
}

}  // namespace winimpl

using namespace winimpl;

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

HWND CreateMessageWindow(const char* className, const char* title, WndProc proc) {
  auto win = std::make_shared<Window>();
  win->className = className ? className : "";
  win->title = title ? title : "";
  win->proc = std::move(proc);
  win->owner = CurrentQueue();
  {
    std::lock_guard lock(R().mutex);
    win->hwnd = MakeHandle((static_cast<uint64_t>(::getpid()) << 24) | (R().nextSeq++ & 0xFFFFFF));
    R().windows[win->hwnd] = win;
  }
  remote::EnsureListener();
  remote::RegisterWindow(*win);
  return win->hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> win;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().windows.find(hwnd);
    if (it == R().windows.end()) return FALSE;
    win = it->second;
    R().windows.erase(it);
  }
  remote::UnregisterWindow(hwnd);
  {
    std::lock_guard lock(win->owner->mutex);
    auto& t = win->owner->timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (!hwnd || hwnd == HWND_BROADCAST) return FALSE;
  if (IsLocalHandle(hwnd)) return FindLocalWindow(hwnd) ? TRUE : FALSE;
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

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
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

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!hwnd || hwnd == HWND_BROADCAST) return 0;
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

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q = QueueOf(threadId);
  if (!q || msg == WM_COPYDATA) return FALSE;
  {
    std::lock_guard lock(q->mutex);
    if (q->dead) return FALSE;
    q->posted.push_back(MSG{nullptr, msg, wParam, lParam});
    ++q->seq;
  }
  q->Wake();
  return TRUE;
}

BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT removeFlag) {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  ServeSent(q);
  std::lock_guard lock(q->mutex);
  return TakeMessage(*q, msg, filter, min, max, removeFlag & PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max) {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  for (;;) {
    ServeSent(q);
    std::unique_lock lock(q->mutex);
    if (TakeMessage(*q, msg, filter, min, max, true)) return msg->message != WM_QUIT;
    uint64_t seen = q->seq;
    auto changed = [&] { return q->seq != seen; };
    if (auto next = NextTimer(*q))
      q->cv.wait_until(lock, *next, changed);
    else
      q->cv.wait(lock, changed);
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  {
    std::lock_guard lock(q->mutex);
    q->posted.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
    ++q->seq;
  }
  q->Wake();
}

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
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  q->DrainWakeFd();
  size_t timers;
  {
    std::lock_guard lock(q->mutex);
    timers = q->timers.size();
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
    DispatchMessage(&m);
  }
  std::lock_guard lock(q->mutex);
  if (!q->posted.empty() || !q->sent.empty()) {
    uint64_t one = 1;
    if (::write(q->wakeFd, &one, sizeof one) < 0) {
      // saturated: readable anyway
    }
  }
  auto next = NextTimer(*q);
  if (!next) return -1;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
  return static_cast<int>(std::max<long long>(ms, 0));
}

int ThreadQueueWakeFd() { return CurrentQueue()->wakeFd; }

}  // namespace platform
