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
// too, so it outlives whichever of them ends last.
struct Run {
  std::mutex lock;
  std::condition_variable changed;
  DWORD id = 0;
  bool started = false;
  bool ended = false;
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
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_runs.find(thread);
    if (it != g_runs.end() && it->second == run) g_runs.erase(it);
  }
  {
    std::lock_guard<std::mutex> guard(run->lock);
    run->ended = true;
    run->id = 0;
  }
  run->changed.notify_all();
}

}  // namespace

BOOL AfxStartUIThread(CWinThread* thread) {
  if (!thread) return FALSE;
  auto run = std::make_shared<Run>();
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_runs.find(thread);
    if (it != g_runs.end()) return FALSE;
    g_runs[thread] = run;
  }
  try {
    std::thread(Body, thread, run).detach();
  } catch (...) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_runs.erase(thread);
    return FALSE;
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
  std::unique_lock<std::mutex> guard(run->lock);
  return run->changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return run->ended; }) ? TRUE : FALSE;
}
