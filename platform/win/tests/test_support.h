#pragma once
// Test helpers: a thread that owns a window, a Qt application.
#include "platform/win.h"

#include <QCoreApplication>

#include <atomic>
#include <future>
#include <thread>

// A thread that owns one window and pumps its queue until WM_QUIT.
class WindowThread {
 public:
  explicit WindowThread(WndProc proc) {
    std::promise<HWND> made;
    thread_ = std::thread([&made, proc = std::move(proc), this] {
      HWND h = CreateMessageWindow("QnWinTestClass", "worker", proc);
      threadId_ = GetCurrentThreadId();
      made.set_value(h);
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
    });
    hwnd_ = made.get_future().get();
  }
  ~WindowThread() { Stop(); }
  void Stop() {
    if (!thread_.joinable()) return;
    PostThreadMessage(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  DWORD threadId() const { return threadId_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
  std::atomic<DWORD> threadId_{0};
};

// The QCoreApplication of one test.
class TestApp {
 public:
  TestApp() = default;

 private:
  int argc_ = 1;
  char arg0_[19] = "platform_win_tests";
  char* argv_[2] = {arg0_, nullptr};
  QCoreApplication app_{argc_, argv_};
};
