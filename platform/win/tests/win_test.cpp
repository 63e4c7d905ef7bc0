#include "platform/win.h"
#include "platform/win_qt.h"

#include <gtest/gtest.h>

#include "test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ThreadQueue, PostsNeedAQueueAndKeepTheirOrder) {
  std::promise<DWORD> idKnown;
  std::promise<void> queueMade, posted;
  std::promise<std::vector<UINT>> seen;
  std::thread t([&] {
    idKnown.set_value(GetCurrentThreadId());
    posted.get_future().wait();  // first post came before the queue existed
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    queueMade.set_value();
    std::vector<UINT> got;
    while (GetMessage(&m, nullptr, 0, 0)) got.push_back(m.message);
    seen.set_value(got);
  });
  DWORD id = idKnown.get_future().get();
  EXPECT_FALSE(PostThreadMessage(id, WM_USER, 0, 0));
  posted.set_value();
  queueMade.get_future().wait();
  for (UINT m : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) EXPECT_TRUE(PostThreadMessage(id, m, 0, 0));
  EXPECT_TRUE(PostThreadMessage(id, WM_QUIT, 0, 0));
  EXPECT_EQ(seen.get_future().get(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  t.join();
  EXPECT_FALSE(PostThreadMessage(id, WM_USER, 0, 0)) << "the thread has ended";
}

TEST(ThreadQueue, PeekFiltersByRangeAndCanLeaveTheMessage) {
  DWORD me = GetCurrentThreadId();
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  ASSERT_TRUE(PostThreadMessage(me, WM_USER + 10, 7, 8));
  ASSERT_TRUE(PostThreadMessage(me, WM_USER + 20, 9, 10));
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 11, WM_USER + 19, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 20, WM_USER + 20, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 9u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 20, WM_USER + 20, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 10u);
  EXPECT_EQ(m.lParam, 8);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

// A message posted with something its receiver frees: freed exactly once,
// by the receiver when it takes the message, or by the post's own release
// when the message can reach no one.
TEST(PostOwningMessage, WhatItHoldsIsFreedOnceByTheReceiverOrWhenNoOneCanTakeIt) {
  struct Case {
    const char* fate;
    bool taken;  // the receiver frees it, else the release does
  };
  const Case cases[] = {{"taken by its window", true},
                        {"its window destroyed while it waits", false},
                        {"its window's thread ends while it waits", false},
                        {"posted to a destroyed window", false},
                        {"posted to no window", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fate);
    std::atomic<int> freedByReceiver{0}, released{0};
    const std::string fate = c.fate;
    std::promise<HWND> made;
    std::promise<void> posted;
    std::thread owner([&] {
      const HWND h = CreateMessageWindow("QnWinTestClass", "owning", [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m != WM_USER + 7) return 0;
        delete reinterpret_cast<int*>(w);
        ++freedByReceiver;
        return 0;
      });
      MSG m;
      PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
      if (fate == "posted to a destroyed window") DestroyWindow(h);
      made.set_value(h);
      posted.get_future().wait();
      if (fate == "its window's thread ends while it waits") return;
      if (fate == "its window destroyed while it waits") DestroyWindow(h);
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      if (IsWindow(h)) DestroyWindow(h);
    });
    const HWND h = made.get_future().get();
    auto* payload = new int(7);
    const bool ok = platform::PostOwningMessage(fate == "posted to no window" ? nullptr : h, WM_USER + 7,
                                                reinterpret_cast<WPARAM>(payload), 0, [payload, &released] {
                                                  delete payload;
                                                  ++released;
                                                });
    const bool deliverable = fate != "posted to a destroyed window" && fate != "posted to no window";
    EXPECT_EQ(ok, deliverable);
    posted.set_value();
    owner.join();
    EXPECT_EQ(freedByReceiver.load(), c.taken ? 1 : 0);
    EXPECT_EQ(released.load(), c.taken ? 0 : 1);
  }
}

TEST(SendMessage, IsServedOnTheOwningThreadWithItsAnswer) {
  std::atomic<DWORD> servedOn{0};
  WindowThread w([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    servedOn = GetCurrentThreadId();
    return m == WM_USER ? static_cast<LRESULT>(wp) * 10 + lp : 0;
  });
  EXPECT_EQ(SendMessage(w.hwnd(), WM_USER, 4, 2), 42);
  EXPECT_EQ(servedOn.load(), w.threadId());
  EXPECT_EQ(GetWindowThreadId(w.hwnd()), w.threadId());
  uintptr_t result = 0;
  EXPECT_EQ(SendMessageTimeout(w.hwnd(), WM_USER, 1, 1, SMTO_NORMAL, 60000, &result), 1);
  EXPECT_EQ(result, 11u);
}

TEST(SendMessage, SameThreadCallsTheProcedureDirectly) {
  HWND h = CreateMessageWindow("QnWinTestClass", "direct", [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
    return static_cast<LRESULT>(wp) + 1;
  });
  EXPECT_EQ(SendMessage(h, WM_USER, 41, 0), 42);
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0)) << "a dead window takes no posts";
  EXPECT_EQ(SendMessage(h, WM_USER, 41, 0), 0);
  EXPECT_FALSE(DestroyWindow(h));
}

TEST(SendMessage, IsServedWhileTheOwnerRunsAModalLoop) {
  std::promise<void> modalRunning;
  std::atomic<bool> closeModal{false};
  WindowThread w([&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 1) {  // opens a "modal dialog": a nested message loop
      modalRunning.set_value();
      MSG msg;
      while (!closeModal && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
      return 0;
    }
    if (m == WM_USER + 2) return 77;
    if (m == WM_USER + 3) closeModal = true;
    (void)h;
    return 0;
  });
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER + 1, 0, 0));
  modalRunning.get_future().wait();
  uintptr_t result = 0;
  EXPECT_EQ(SendMessageTimeout(w.hwnd(), WM_USER + 2, 0, 0, SMTO_NORMAL, 60000, &result), 1);
  EXPECT_EQ(result, 77u);
  PostMessage(w.hwnd(), WM_USER + 3, 0, 0);
}

TEST(SendMessage, WaitingSenderServesSendsToItsOwnWindows) {
  // Thread A sends to B; B's procedure sends back to A's window before it
  // answers. A must serve that send while it waits, or both would hang.
  WindowThread a([](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_USER + 8 ? 5 : 0; });
  WindowThread b([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    return m == WM_USER + 7 ? SendMessage(a.hwnd(), WM_USER + 8, 0, 0) + 1 : 0;
  });
  std::promise<LRESULT> answer;
  PostMessage(a.hwnd(), WM_USER, 0, 0);  // nothing: just makes sure a pumps
  std::thread asker([&] {
    // Runs on a thread with a window of its own, like a UI thread.
    HWND mine = CreateMessageWindow("QnWinTestClass", "asker", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      return m == WM_USER + 8 ? 5 : 0;
    });
    WindowThread c([&, mine](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      return m == WM_USER + 7 ? SendMessage(mine, WM_USER + 8, 0, 0) + 1 : 0;
    });
    answer.set_value(SendMessage(c.hwnd(), WM_USER + 7, 0, 0));
    DestroyWindow(mine);
  });
  EXPECT_EQ(answer.get_future().get(), 6);
  asker.join();
  EXPECT_EQ(SendMessage(b.hwnd(), WM_USER + 7, 0, 0), 6);
}

TEST(SendMessage, FailsWhenTheOwnerDoesNotAnswerOrHasEnded) {
  std::promise<HWND> made;
  std::promise<void> release;
  std::thread silent([&] {
    made.set_value(CreateMessageWindow("QnWinTestClass", "silent", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
      return 1;
    }));
    release.get_future().wait();  // never pumps
  });
  HWND h = made.get_future().get();
  uintptr_t result = 99;
  EXPECT_EQ(SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 50, &result), 0);
  EXPECT_EQ(result, 99u) << "no answer is stored on a time-out";
  release.set_value();
  silent.join();
  EXPECT_FALSE(IsWindow(h)) << "a thread's windows end with it";
  EXPECT_EQ(SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 60000, &result), 0);
}

TEST(SendMessage, CopyDataTravelsByValue) {
  std::string got;
  uintptr_t code = 0;
  WindowThread w([&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m != WM_COPYDATA) return 0;
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
    got.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    code = cds->dwData;
    return 1;
  });
  std::string bytes("A|\x82\xa0\x00Z", 6);
  COPYDATASTRUCT cds{404, static_cast<DWORD>(bytes.size()), bytes.data()};
  EXPECT_EQ(SendMessage(w.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 1);
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(code, 404u);
  EXPECT_FALSE(PostMessage(w.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
}

// A copy-data send for a reply brings back what the procedure answered,
// from a window of this thread or of another; an answer given inside a
// nested send stays with that send, and a plain send takes none.
TEST(SendMessage, CopyDataSentForAReplyBringsBackTheAnsweredBytes) {
  const auto proc = [](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_COPYDATA) return 0;
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
    const std::string bytes(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
    if (HWND inner = reinterpret_cast<HWND>(w)) {
      // A plain send inside, which its receiver answers with bytes: they
      // go nowhere.
      COPYDATASTRUCT nested{1, 5, const_cast<char*>("inner")};
      SendMessage(inner, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&nested));
    }
    if (cds->dwData == 1) platform::ReplyCopyData(std::string(bytes.rbegin(), bytes.rend()).data(), bytes.size());
    return static_cast<LRESULT>(bytes.size());
  };
  WindowThread other(proc);
  HWND here = CreateMessageWindow("QnWinTestClass", "reply", proc);
  struct Case {
    const char* name;
    HWND to;
    WPARAM inner;
    uintptr_t code;
    bool replied;
  };
  const Case cases[] = {
      {"this thread", here, 0, 1, true},
      {"another thread", other.hwnd(), 0, 1, true},
      {"no reply", other.hwnd(), 0, 2, false},
      {"a plain send inside to this thread", here, reinterpret_cast<WPARAM>(here), 2, false},
      {"a plain send inside to another thread", here, reinterpret_cast<WPARAM>(other.hwnd()), 2, false},
      {"a plain send inside from another thread", other.hwnd(), reinterpret_cast<WPARAM>(here), 2, false},
  };
  for (const Case& c : cases) {
    std::string bytes("ab\0cd", 5);
    COPYDATASTRUCT cds{c.code, static_cast<DWORD>(bytes.size()), bytes.data()};
    LRESULT result = 0;
    bool replied = !c.replied;
    std::vector<unsigned char> reply;
    ASSERT_TRUE(platform::SendCopyDataForReply(c.to, c.inner, cds, 60000, &result, &replied, &reply)) << c.name;
    EXPECT_EQ(result, 5) << c.name;
    EXPECT_EQ(replied, c.replied) << c.name;
    EXPECT_EQ(std::string(reply.begin(), reply.end()), c.replied ? std::string("dc\0ba", 5) : "") << c.name;
  }
  DestroyWindow(here);
}

TEST(Timers, PostTimerMessagesUntilKilled) {
  HWND h = CreateMessageWindow("QnWinTestClass", "timer", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_EQ(SetTimer(h, 8227, 1, nullptr), 8227u);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, h, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.hwnd, h);
  EXPECT_EQ(m.wParam, 8227u);
  EXPECT_TRUE(KillTimer(h, 8227));
  EXPECT_FALSE(KillTimer(h, 8227));
  uintptr_t id = SetTimer(nullptr, 0, 1, nullptr);
  EXPECT_NE(id, 0u);
  ASSERT_TRUE(GetMessage(&m, nullptr, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.wParam, id);
  EXPECT_TRUE(KillTimer(nullptr, id));
  DestroyWindow(h);
}

// Timers that are due take turns: the one due longest fires first, so a
// timer set to 0 ms, due again at every turn, never keeps the window's other
// timers from firing (here one due as often, set after it; in turn order
// the first timer alone would fire).
TEST(Timers, ATimerDueAtEveryTurnLeavesTheOthersTheirTurn) {
  HWND h = CreateMessageWindow("QnWinTestClass", "timers", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  SetTimer(h, 100, 0, nullptr);
  SetTimer(h, 0x2024, 0, nullptr);
  std::vector<uintptr_t> fired;
  MSG m{};
  for (int turn = 0; turn < 4; ++turn) {
    ASSERT_TRUE(GetMessage(&m, h, WM_TIMER, WM_TIMER));
    fired.push_back(m.wParam);
  }
  EXPECT_NE(std::count(fired.begin(), fired.end(), 0x2024u), 0) << "the timer set after it never fired";
  KillTimer(h, 100);
  KillTimer(h, 0x2024);
  DestroyWindow(h);
}

TEST(GetMessage, EndsOnQuit) {
  PostQuitMessage(3);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST(RegisteredMessages, SameNameSameNumber) {
  std::string name = "QnWinTest.Local." + std::to_string(::getpid());
  UINT a = RegisterWindowMessageA(name.c_str());
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA(name.c_str()), a);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(RegisterWindowMessageA(upper.c_str()), a) << "names are case-insensitive";
  EXPECT_NE(RegisterWindowMessageA((name + ".other").c_str()), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
  EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST(MessageBox, GoesThroughTheHook) {
  std::string seen;
  auto previous = platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string& caption, UINT type) {
    seen = caption + ":" + text + ":" + std::to_string(type);
    return IDNO;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "question", "cap", MB_YESNO), IDNO);
  EXPECT_EQ(seen, "cap:question:4");
  platform::SetMessageBoxHook(previous);
}

TEST(FindWindow, FindsByClassAndTitle) {
  std::string title = "find-" + std::to_string(::getpid());
  HWND h = CreateMessageWindow("QnWinFindClass", title.c_str(), [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_EQ(FindWindowA("QnWinFindClass", title.c_str()), h);
  EXPECT_EQ(FindWindowA(nullptr, title.c_str()), h);
  EXPECT_EQ(FindWindowA("QnWinFindClass", (title + "x").c_str()), nullptr);
  DestroyWindow(h);
  EXPECT_EQ(FindWindowA("QnWinFindClass", title.c_str()), nullptr);
}

TEST(QtMessagePump, ServesSendsPostsAndTimersFromTheQtLoop) {
  TestApp app;
  platform::QtMessagePump pump;
  QEventLoop loop;
  int posted = 0, timers = 0;
  HWND h = CreateMessageWindow("QnWinTestClass", "qt", [&](HWND self, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 1) return 21;
    if (m == WM_USER + 2) ++posted;
    if (m == WM_TIMER) {
      ++timers;
      KillTimer(self, 1);
      loop.quit();
    }
    return 0;
  });
  std::promise<LRESULT> answer;
  std::thread other([&] {
    answer.set_value(SendMessage(h, WM_USER + 1, 0, 0));
    PostMessage(h, WM_USER + 2, 0, 0);
    SendMessage(h, WM_USER + 3, 0, 0);  // after the post: the post has been queued first
    SetTimer(h, 1, 1, nullptr);
  });
  loop.exec();
  other.join();
  EXPECT_EQ(answer.get_future().get(), 21);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(timers, 1);

  // A modal dialog runs a nested Qt loop inside a window procedure; sends
  // from other threads are served all the same.
  std::promise<void> modalRunning;
  std::future<LRESULT> modalAnswer;
  HWND dialog = CreateMessageWindow("QnWinTestClass", "modal", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 1) {
      QEventLoop modal;
      QTimer::singleShot(0, [&] { modalRunning.set_value(); });
      modalAnswer = std::async(std::launch::async, [&] {
        LRESULT r = SendMessage(h, WM_USER + 1, 0, 0);
        QMetaObject::invokeMethod(&modal, [&] { modal.quit(); }, Qt::QueuedConnection);
        return r;
      });
      modal.exec();
      loop.quit();
    }
    return 0;
  });
  PostMessage(dialog, WM_USER + 1, 0, 0);
  loop.exec();
  modalRunning.get_future().wait();
  EXPECT_EQ(modalAnswer.get(), 21);
  DestroyWindow(dialog);
  DestroyWindow(h);
}

TEST(SettleWindowThread, AnswersOnlyOnceWhatWasPostedBeforeAndWhatThatPostedIsServed) {
  // The window's thread is busy with a posted message when a chain is
  // posted behind it and the settle is asked for. The chain's first link
  // posts the second, whose handler queues a toolkit event that posts the
  // third. A send would be answered at once, while the busy handler looks
  // at its queue, with the whole chain still waiting.
  TestApp app;
  platform::QtMessagePump pump;
  QEventLoop loop;
  std::atomic<int> served{0};
  std::atomic<bool> settleReturned{false};
  HWND h = CreateMessageWindow("QnWinTestClass", "settle", [&](HWND self, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER) {
      // Busy until the settle's request has come (it lies below the test's
      // own messages) or the settle has been answered.
      MSG next;
      while (!settleReturned && !PeekMessage(&next, nullptr, 0, WM_USER - 1, PM_NOREMOVE)) std::this_thread::yield();
    } else if (m == WM_USER + 1) {
      ++served;
      PostMessage(self, WM_USER + 2, 0, 0);
    } else if (m == WM_USER + 2) {
      ++served;
      QTimer::singleShot(0, [self] { PostMessage(self, WM_USER + 3, 0, 0); });
    } else if (m == WM_USER + 3) {
      ++served;
    }
    return 0;
  });
  ASSERT_TRUE(PostMessage(h, WM_USER, 0, 0));
  ASSERT_TRUE(PostMessage(h, WM_USER + 1, 0, 0));
  std::promise<int> servedAtAnswer;
  std::thread other([&] {
    const bool settled = platform::SettleWindowThread(h, 60000);
    servedAtAnswer.set_value(settled ? served.load() : -1);
    settleReturned = true;
    QMetaObject::invokeMethod(&loop, [&] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  other.join();
  EXPECT_EQ(servedAtAnswer.get_future().get(), 3) << "the settle answered before the chain had been served";

  // Refused: a window of the calling thread (it cannot wait for itself)
  // and a window that is gone.
  EXPECT_FALSE(platform::SettleWindowThread(h, 60000));
  DestroyWindow(h);
  std::thread late([&] { EXPECT_FALSE(platform::SettleWindowThread(h, 60000)); });
  late.join();
}

}  // namespace
