// User-interface threads (platform/mfc/uithread.h).
#include <QEventLoop>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/mfc/uithread.h"
#include "platform/win.h"
#include "platform/win_qt.h"

namespace {

// What one started thread shares with its starter; the thread holds it
// too, so it outlives whichever of them ends last. The thread is joined by
// the first wait that sees it end: a program that waited for its threads
// has none left finishing while it exits.
struct Run {
  std::mutex lock;
  std::condition_variable changed;
  DWORD id = 0;
  bool started = false;
  bool ended = false;
  std::thread thread;  // under g_lock; joinable until joined
  ~Run() {
    // Never waited for: it ends on its own.
    if (thread.joinable()) thread.detach();
  }
};

std::mutex g_lock;
std::map<const CWinThread*, std::shared_ptr<Run>> g_runs;

std::shared_ptr<Run> Find(const CWinThread* thread) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_runs.find(thread);
  return it == g_runs.end() ? nullptr : it->second;
}

void Body(CWinThread* thread, std::shared_ptr<Run> run) {
  // The loop first: it gives the thread the event dispatcher that the
  // socket notifiers made in InitInstance register with.
  QEventLoop loop;
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
  {
    std::lock_guard<std::mutex> guard(run->lock);
    run->id = GetCurrentThreadId();
    run->started = true;
  }
  run->changed.notify_all();
  if (thread->InitInstance()) {
    // A quit already queued is taken while the pump starts, before exec:
    // the loop then does not run at all.
    bool quit = false;
    platform::QtMessagePump pump([&](int code) {
      quit = true;
      loop.exit(code);
    });
    if (!quit) loop.exec();
  }
  thread->ExitInstance();
  // The entry stays for the wait that joins this thread.
  {
    std::lock_guard<std::mutex> guard(run->lock);
    run->ended = true;
    run->id = 0;
  }
  run->changed.notify_all();
}

// Joins the thread of `run` once it has ended and forgets it; the thread
// itself and a second waiter do not join.
void JoinEnded(const CWinThread* thread, const std::shared_ptr<Run>& run) {
  std::thread ended;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (run->thread.joinable() && run->thread.get_id() != std::this_thread::get_id()) ended = std::move(run->thread);
    auto it = g_runs.find(thread);
    if (ended.joinable() && it != g_runs.end() && it->second == run) g_runs.erase(it);
  }
  if (ended.joinable()) ended.join();
}

bool HasEnded(const std::shared_ptr<Run>& run) {
  std::lock_guard<std::mutex> guard(run->lock);
  return run->ended;
}

}  // namespace

BOOL AfxStartUIThread(CWinThread* thread) {
  if (!thread) return FALSE;
  // A run that ended and was not waited for makes way for the new one.
  if (std::shared_ptr<Run> before = Find(thread); before && HasEnded(before)) JoinEnded(thread, before);
  auto run = std::make_shared<Run>();
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_runs.count(thread)) return FALSE;
    try {
      run->thread = std::thread(Body, thread, run);
    } catch (...) {
      return FALSE;
    }
    g_runs[thread] = run;
  }
  std::unique_lock<std::mutex> guard(run->lock);
  run->changed.wait(guard, [&] { return run->started; });
  return TRUE;
}

DWORD AfxUIThreadId(const CWinThread* thread) {
  std::shared_ptr<Run> run = Find(thread);
  if (!run) return 0;
  std::lock_guard<std::mutex> guard(run->lock);
  return run->ended ? 0 : run->id;
}

BOOL AfxQuitUIThread(const CWinThread* thread) {
  DWORD id = AfxUIThreadId(thread);
  return id ? PostThreadMessage(id, WM_QUIT, 0, 0) : FALSE;
}

BOOL AfxWaitUIThread(const CWinThread* thread, DWORD ms) {
  std::shared_ptr<Run> run = Find(thread);
  if (!run) return TRUE;
  {
    std::unique_lock<std::mutex> guard(run->lock);
    if (!run->changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return run->ended; })) return FALSE;
  }
  // Past ExitInstance only the thread's own clean-up is left: it is waited
  // for too, so that nothing of the thread runs once this returns.
  JoinEnded(thread, run);
  return TRUE;
}
