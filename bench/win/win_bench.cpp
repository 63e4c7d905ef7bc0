// Posting and dispatching inside one process.
//
// BM_PostToOwnWindow: posts to a window of the posting thread (the queue is
// drained, untimed, every kBatch posts).
// BM_PostToOtherThreadWindow: posts from one or more threads to a window of
// a thread that waits in GetMessage; a poster that gets more than kBacklog
// ahead of the window waits for it, so this is the sustained rate.
// BM_DrainOwnQueue: PeekMessage + DispatchMessage of posted messages (the
// queue is filled, untimed, kBatch at a time).
// BM_PostThenDrainOwnWindows/N: N posts spread over ten windows of the
// thread, then the drain, as a UI thread serving notices between its work
// (30000: the agent's 30 notices a trade for 1000 trades).
#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/win.h"

namespace {

constexpr int kBatch = 1000;
constexpr uint64_t kBacklog = 8192;

LRESULT Count(long* handled) {
  ++*handled;
  return 0;
}

void Drain() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

void BM_PostToOwnWindow(benchmark::State& state) {
  long handled = 0;
  HWND h = CreateMessageWindow("QnWinBench", "own", [&](HWND, UINT, WPARAM, LPARAM) { return Count(&handled); });
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PostMessage(h, WM_USER, static_cast<WPARAM>(n), 0));
    if (++n % kBatch == 0) {
      state.PauseTiming();
      Drain();
      state.ResumeTiming();
    }
  }
  Drain();
  DestroyWindow(h);
  if (handled != n) state.SkipWithError("posts were lost");
  state.SetItemsProcessed(state.iterations());
}

// A thread that owns one window and serves it with GetMessage.
class Receiver {
 public:
  Receiver() {
    std::promise<HWND> made;
    thread_ = std::thread([this, &made] {
      threadId_ = GetCurrentThreadId();
      made.set_value(CreateMessageWindow("QnWinBench", "receiver", [this](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        handled_.fetch_add(1, std::memory_order_relaxed);
        return 0;
      }));
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    });
    hwnd_ = made.get_future().get();
  }
  ~Receiver() {
    PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  // Called by a poster after each kBatch posts.
  void Posted() {
    uint64_t posted = posted_.fetch_add(kBatch, std::memory_order_relaxed) + kBatch;
    while (posted > handled_.load(std::memory_order_relaxed) + kBacklog) std::this_thread::yield();
  }
  // Waits until every post has been handled.
  void Settle() {
    while (handled_.load(std::memory_order_relaxed) < posted_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  HWND hwnd_ = nullptr;
  std::atomic<uint64_t> posted_{0};
  std::atomic<uint64_t> handled_{0};
};

Receiver& TheReceiver() {
  static Receiver receiver;
  return receiver;
}

void BM_PostToOtherThreadWindow(benchmark::State& state) {
  Receiver& r = TheReceiver();
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PostMessage(r.hwnd(), WM_USER, static_cast<WPARAM>(n), 0));
    if (++n % kBatch == 0) r.Posted();
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) r.Settle();
}

void BM_DrainOwnQueue(benchmark::State& state) {
  long handled = 0;
  HWND h = CreateMessageWindow("QnWinBench", "drain", [&](HWND, UINT, WPARAM, LPARAM) { return Count(&handled); });
  MSG msg;
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      for (int i = 0; i < kBatch; ++i) PostMessage(h, WM_USER, static_cast<WPARAM>(i), 0);
      left = kBatch;
      state.ResumeTiming();
    }
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    DispatchMessage(&msg);
    --left;
  }
  Drain();
  DestroyWindow(h);
  state.SetItemsProcessed(state.iterations());
}

void BM_PostThenDrainOwnWindows(benchmark::State& state) {
  long handled = 0;
  std::vector<HWND> windows;
  for (int i = 0; i < 10; ++i)
    windows.push_back(
        CreateMessageWindow("QnWinBench", "notices", [&](HWND, UINT, WPARAM, LPARAM) { return Count(&handled); }));
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) PostMessage(windows[i % windows.size()], WM_USER, static_cast<WPARAM>(i), 0);
    Drain();
  }
  for (HWND h : windows) DestroyWindow(h);
  if (handled != static_cast<long>(state.iterations()) * batch) state.SkipWithError("posts were lost");
  state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(BM_PostToOwnWindow);
BENCHMARK(BM_PostToOtherThreadWindow)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_DrainOwnQueue);
BENCHMARK(BM_PostThenDrainOwnWindows)->Arg(kBatch)->Arg(30000);

}  // namespace

