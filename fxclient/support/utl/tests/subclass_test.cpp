/*
 * Hooks several CSubclassWnd objects onto one real window and checks which of them see a message,
 * in what order and with what result. A probe travels from the newest hook down to the window's
 * own procedure. Each stop appends its name to one shared log, and each hook that passes the probe
 * on adds one to the result. The log outlives a single test, so it has to be cleared right before
 * the step whose calls are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win.h"
#include "zb_utl/SubclassWnd.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

constexpr UINT kProbe = WM_USER + 5;

LRESULT OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    Calls().push_back("own");
    return 100;
  }
  // Only logged: the message still goes on to DefWindowProcA.
  if (message == WM_NCDESTROY) Calls().push_back("own-ncdestroy");
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeWindow() {
  // A function-local static registers the class once per process; registering the same name again
  // would fail in the second test.
  static bool registered = [] {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &OwnProc;
    cls.lpszClassName = "ZbUtlSubclassed";
    return RegisterClassA(&cls) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "ZbUtlSubclassed", "w", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// A hook that notes the probe and passes it on (through WindowProc or
// Default), or keeps it.
class Hook : public CSubclassWnd {
 public:
  enum class Pass { Forward, Default, Keep };
  Hook(std::string name, Pass pass) : name_(std::move(name)), pass_(pass) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kProbe) return CSubclassWnd::WindowProc(message, wParam, lParam);
    Calls().push_back(name_);
    if (pass_ == Pass::Keep) return 7;
    // Both ways add one on the way back, so the result tells how many hooks passed the probe on.
    return pass_ == Pass::Default ? Default() + 1 : CSubclassWnd::WindowProc(message, wParam, lParam) + 1;
  }

 private:
  std::string name_;
  Pass pass_;
};

TEST(SubclassWnd, ChainsRunNewestFirst) {
  HWND window = MakeWindow();
  const LONG_PTR own = GetWindowLongPtrA(window, GWLP_WNDPROC);
  Hook older("older", Hook::Pass::Forward), newer("newer", Hook::Pass::Default);
  EXPECT_EQ(older.HookWindow(window), TRUE);
  EXPECT_EQ(newer.HookWindow(window), TRUE);
  EXPECT_TRUE(older.IsHooked());
  Calls().clear();
  // The window's procedure gives 100, older makes it 101 and newer 102.
  EXPECT_EQ(SendMessage(window, kProbe, 0, 0), 102);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"newer", "older", "own"}));

  Hook keeper("keeper", Hook::Pass::Keep);
  keeper.HookWindow(window);
  Calls().clear();
  // No +1 is added to the 7, because keeper is the newest and no other hook wraps it.
  EXPECT_EQ(SendMessage(window, kProbe, 0, 0), 7);
  EXPECT_EQ(Calls(), std::vector<std::string>{"keeper"}) << "a hook that keeps the message ends the chain";
  keeper.Unhook();

  // With keeper gone, older sits between newer and the window, so newer must now reach the
  // window's procedure directly: 100 + 1 = 101.
  older.Unhook();
  EXPECT_FALSE(older.IsHooked());
  Calls().clear();
  EXPECT_EQ(SendMessage(window, kProbe, 0, 0), 101);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"newer", "own"})) << "unhooking the older one keeps the newer";
  newer.Unhook();
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), own) << "the last unhook restores the window's procedure";
  Calls().clear();
  EXPECT_EQ(SendMessage(window, kProbe, 0, 0), 100);
  EXPECT_EQ(Calls(), std::vector<std::string>{"own"});
  DestroyWindow(window);
}

TEST(SubclassWnd, UnhookingTheNewestHandsTheChainOn) {
  HWND window = MakeWindow();
  Hook first("first", Hook::Pass::Forward), second("second", Hook::Pass::Forward), third("third", Hook::Pass::Forward);
  first.HookWindow(window);
  second.HookWindow(window);
  third.HookWindow(window);
  // The middle hook leaves before the newest, so third must hand on to first, not to the departed
  // second.
  second.Unhook();
  third.Unhook();
  Calls().clear();
  EXPECT_EQ(SendMessage(window, kProbe, 0, 0), 101);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"first", "own"}));
  first.HookWindow(static_cast<HWND>(nullptr));
  EXPECT_FALSE(first.IsHooked()) << "a null window unhooks";
  DestroyWindow(window);
}

TEST(SubclassWnd, DestroyingTheWindowUnhooksEveryHook) {
  HWND window = MakeWindow();
  Hook a("a", Hook::Pass::Forward);
  {
    // The inner scope ends after the window is destroyed, so this destructor runs on a hook whose
    // window no longer exists.
    Hook b("b", Hook::Pass::Forward);
    a.HookWindow(window);
    b.HookWindow(window);
    Calls().clear();
    DestroyWindow(window);
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
  }
  EXPECT_EQ(Calls(), std::vector<std::string>{"own-ncdestroy"}) << "the window's own procedure still gets it";
  HWND next = MakeWindow();
  {
    Hook scoped("scoped", Hook::Pass::Forward);
    scoped.HookWindow(next);
  }
  Calls().clear();
  EXPECT_EQ(SendMessage(next, kProbe, 0, 0), 100) << "a hook that goes unhooks itself";
  DestroyWindow(next);
  EXPECT_TRUE(CSubclassWnd().IsKindOf(RUNTIME_CLASS(CObject)));
}

}  // namespace
