// Races of the in-process message paths: posts from many threads while the
// owner blocks, the order of the owner's own posts against other threads',
// windows destroyed while posts are in flight or their procedure runs, the
// Qt pump's wake descriptor, and the process id after fork.
#include "platform/win.h"
#include "platform/win_qt.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

// A count that threads wait on.
class Tally {
 public:
  void Add() {
    std::lock_guard lock(mutex_);
    ++count_;
    cv_.notify_all();
  }
  bool WaitFor(long n) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, kPatience, [&] { return count_ >= n; });
  }
  long Count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  long count_ = 0;
};

TEST(PostRace, ManyPostersReachAnOwnerBlockedInGetMessageInTheirOrder) {
  constexpr int kPosters = 8;
  constexpr long kEach = 20000;
  std::vector<long> next(kPosters, 0);  // owner thread only
  std::atomic<bool> outOfOrder{false};
  Tally handled;
  WindowThread w([&](HWND, UINT m, WPARAM poster, LPARAM n) -> LRESULT {
    if (m != WM_USER) return 0;
    if (next[poster]++ != n) outOfOrder = true;
    handled.Add();
    return 0;
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p)
    posters.emplace_back([&, p] {
      for (long n = 0; n < kEach; ++n) ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER, static_cast<WPARAM>(p), n));
    });
  for (auto& t : posters) t.join();
  ASSERT_TRUE(handled.WaitFor(kPosters * kEach)) << "lost: " << kPosters * kEach - handled.Count();
  EXPECT_FALSE(outOfOrder) << "each poster's messages arrive in the order posted";
}

TEST(PostRace, EveryPostWakesTheBlockedOwner) {
  // One message at a time: the owner is back in GetMessage (or about to
  // block) whenever the next post comes, so a lost wake-up hangs here.
  // Each poster waits for its own message: a count of all would let one
  // poster's wait end on another's message, and the final count be read
  // while the last messages are still queued.
  constexpr int kPosters = 3;
  constexpr int kRounds = 3000;
  Tally handled[kPosters];
  WindowThread w([&](HWND, UINT m, WPARAM poster, LPARAM) -> LRESULT {
    if (m == WM_USER) handled[poster].Add();
    return 0;
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p)
    posters.emplace_back([&, p] {
      for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER, static_cast<WPARAM>(p), 0));
        ASSERT_TRUE(handled[p].WaitFor(i + 1)) << "poster " << p << " round " << i;
      }
    });
  for (auto& t : posters) t.join();
  for (int p = 0; p < kPosters; ++p) EXPECT_EQ(handled[p].Count(), kRounds) << "poster " << p;
}

TEST(PostRace, OwnPostsKeepTheirPlaceAmongOtherThreadsPosts) {
  // The owner posts A, another thread then posts B, the owner then posts
  // C: they must come out A, B, C, whichever queue each went through.
  std::vector<WPARAM> seen;
  HWND h = CreateMessageWindow("QnWinTestClass", "order", [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
    if (m == WM_USER) seen.push_back(wp);
    return 0;
  });
  for (int round = 0; round < 200; ++round) {
    seen.clear();
    ASSERT_TRUE(PostMessage(h, WM_USER, 1, 0));
    std::thread([h] { PostMessage(h, WM_USER, 2, 0); }).join();
    ASSERT_TRUE(PostMessage(h, WM_USER, 3, 0));
    std::thread([h] { PostMessage(h, WM_USER, 4, 0); }).join();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    ASSERT_EQ(seen, (std::vector<WPARAM>{1, 2, 3, 4})) << "round " << round;
  }
  // A filtered peek sees the same order.
  PostMessage(h, WM_USER, 1, 0);
  std::thread([h] { PostMessage(h, WM_USER + 1, 2, 0); }).join();
  PostMessage(h, WM_USER, 3, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(h);
}

TEST(DestroyRace, PostsToAWindowBeingDestroyedEndInFalse) {
  // The owner keeps replacing its window while posters hammer whatever
  // handle is current; posts land or fail, and once the last window has
  // gone every post fails.
  std::atomic<HWND> current{nullptr};
  std::atomic<bool> stop{false};
  std::promise<void> done;
  std::vector<HWND> old;
  std::thread owner([&] {
    MSG msg;
    for (int i = 0; i < 2000; ++i) {
      HWND h = CreateMessageWindow("QnWinTestClass", "short", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
      current = h;
      // A bounded drain: four posters can outpace one owner on a loaded
      // machine, and an unbounded one would then never reach the destroy.
      for (int n = 0; n < 64 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&msg);
      DestroyWindow(h);
      old.push_back(h);
    }
    current = nullptr;
    stop = true;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    done.set_value();
  });
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p)
    posters.emplace_back([&] {
      while (!stop)
        if (HWND h = current) PostMessage(h, WM_USER, 0, 0);
    });
  ASSERT_EQ(done.get_future().wait_for(kPatience), std::future_status::ready);
  for (auto& t : posters) t.join();
  owner.join();
  for (HWND h : old) {
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_FALSE(IsWindow(h));
  }
}

TEST(DestroyRace, AProcedureOutlivesADestroyFromAnotherThread) {
  // The window is destroyed by another thread while its procedure runs;
  // the procedure's captures stay valid until it returns, and the window
  // is let go once its owner pumps again.
  auto token = std::make_shared<int>(7);
  std::promise<void> running, destroyed;
  std::atomic<int> seenAfter{0};
  HWND h = CreateMessageWindow("QnWinTestClass", "victim",
                               [token, &running, &destroyed, &seenAfter](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                                 if (m != WM_USER) return 0;
                                 running.set_value();
                                 destroyed.get_future().wait();
                                 seenAfter = *token;
                                 return 0;
                               });
  ASSERT_TRUE(PostMessage(h, WM_USER, 0, 0));
  std::thread killer([&] {
    running.get_future().wait();
    EXPECT_TRUE(DestroyWindow(h));
    destroyed.set_value();
  });
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  killer.join();
  EXPECT_EQ(seenAfter, 7);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(token.use_count(), 1) << "the destroyed window was let go";
}

TEST(DestroyRace, AProcedureMayDestroyItsOwnWindow) {
  auto token = std::make_shared<int>(9);
  int seen = 0;
  HWND h = CreateMessageWindow("QnWinTestClass", "self", [token, &seen](HWND self, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != WM_USER) return 0;
    DestroyWindow(self);
    seen = *token;
    return 0;
  });
  ASSERT_TRUE(PostMessage(h, WM_USER, 0, 0));
  ASSERT_TRUE(PostMessage(h, WM_USER, 0, 0));
  MSG msg;
  int dispatched = 0;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessage(&msg);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 2) << "the second post was queued before the destroy";
  EXPECT_EQ(seen, 9);
  EXPECT_FALSE(IsWindow(h));
  PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(token.use_count(), 1);
}

TEST(QtPumpRace, PostsFromOutsideThePumpAndFromOtherThreadsAreServed) {
  TestApp app;
  platform::QtMessagePump pump;
  QEventLoop loop;
  bool timedOut = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    loop.quit();
  });
  Tally handled;
  constexpr int kRounds = 2000;
  HWND h = CreateMessageWindow("QnWinTestClass", "qtrace", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) loop.quit();
    if (m == WM_USER + 1) handled.Add();
    return 0;
  });

  // Posted by the owner from a Qt event, not from inside the pump: only
  // the wake descriptor brings the loop to it.
  QTimer::singleShot(0, [h] { PostMessage(h, WM_USER, 0, 0); });
  watchdog.start(60000);
  loop.exec();
  ASSERT_FALSE(timedOut) << "a post of the owner outside the pump was not served";

  // One message at a time from another thread: each must wake the loop.
  std::thread other([&] {
    for (int i = 0; i < kRounds; ++i) {
      ASSERT_TRUE(PostMessage(h, WM_USER + 1, 0, 0));
      ASSERT_TRUE(handled.WaitFor(i + 1)) << "round " << i;
    }
    PostMessage(h, WM_USER, 0, 0);
  });
  watchdog.start(60000);
  loop.exec();
  other.join();
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(handled.Count(), kRounds);
  DestroyWindow(h);
}

TEST(ForkRace, AChildPostsToItsParentsWindowsAsAnotherProcess) {
  Tally handled;
  WindowThread w([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 9) handled.Add();
    return 0;
  });
  ASSERT_TRUE(IsWindow(w.hwnd()));
  int status = -1;
  // Forked from a thread without a queue, so the child shares no wake
  // descriptor with this process.
  std::thread([&] {
    pid_t pid = ::fork();
    if (pid == 0) _exit(PostMessage(w.hwnd(), WM_USER + 9, 0, 0) ? 0 : 1);
    ::waitpid(pid, &status, 0);
  }).join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the post failed in the child";
  EXPECT_TRUE(handled.WaitFor(1)) << "the child's post stayed in the child";
}

}  // namespace
