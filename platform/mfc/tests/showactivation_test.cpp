// A top-level window shown without activation (SW_SHOWNA, SW_SHOWNOACTIVATE,
// SetWindowPos with SWP_SHOWWINDOW | SWP_NOACTIVATE) takes no activation:
// the active window stays active and hears nothing, a menu pop-up open from
// it stays open, and the window shown hears no activation of its own, even
// where the display activates every window it shows. The plain shows
// activate as before, and so does a later click on the window or an explicit
// SetActiveWindow / SetFocus. The tests run on the offscreen platform and
// again on an X screen of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "activation_support.h"
#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/userinput.h"

namespace {

using activationtest::OnXScreen;

// The activation messages every window of a test heard, as "nc on other",
// "off main" (WM_NCACTIVATE / WM_ACTIVATE, on or off, and whose).
std::vector<std::string> g_heard;

std::string NameOf(HWND h) {
  char name[64] = {};
  if (h) GetWindowTextA(h, name, sizeof name);
  return name[0] ? name : "none";
}

LRESULT HeardProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_NCACTIVATE) g_heard.push_back(std::string(w ? "nc on " : "nc off ") + NameOf(h));
  if (msg == WM_ACTIVATE) g_heard.push_back(std::string(LOWORD(w) != WA_INACTIVE ? "on " : "off ") + NameOf(h));
  return DefWindowProcA(h, msg, w, l);
}

// A menu's pop-up: it closes as soon as another window takes the
// activation from it.
LRESULT MenuPopupProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE) ShowWindow(h, SW_HIDE);
  return HeardProc(h, msg, w, l);
}

constexpr const char* kXScreenMark = "QN_SHOW_ACTIVATION_ON_X";

class ShowActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    for (const auto& [name, proc] : {std::pair{"ShowActivationWindow", &HeardProc},
                                     std::pair{"ShowActivationPopup", &MenuPopupProc}}) {
      WNDCLASSA cls{};
      cls.lpfnWndProc = proc;
      cls.lpszClassName = name;
      RegisterClassA(&cls);
    }
    main_ = Make("ShowActivationWindow", "main", WS_OVERLAPPEDWINDOW, nullptr, 20, 20);
    other_ = Make("ShowActivationWindow", "other", WS_OVERLAPPEDWINDOW, nullptr, 420, 20);
    ASSERT_TRUE(main_ && other_);
    // The other window has had the focus in a field of its own before it
    // was hidden (as a screen opened, then hidden to slide in later): the
    // display gives the field the focus again when it activates the window.
    HWND field = CreateWindowExA(0, "ShowActivationWindow", "field", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24, other_,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(field);
    ShowWindow(other_, SW_SHOW);
    SetFocus(field);
    Settle();
    ShowWindow(other_, SW_HIDE);
    ShowWindow(main_, SW_SHOW);
    SetFocus(main_);
    Settle();
    ASSERT_EQ(NameOf(GetActiveWindow()), "main");
    replay_ = platform::SetUserInputHandler({});
    platform::SetUserInputHandler(replay_);
    ASSERT_TRUE(replay_);
  }
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    mfctest::Pump();
    g_heard.clear();
  }

  HWND Make(const char* cls, const char* name, DWORD style, HWND owner, int x, int y) {
    HWND h = CreateWindowExA(0, cls, name, style, x, y, 300, 200, owner, nullptr, nullptr, nullptr);
    if (h) made_.push_back(h);
    return h;
  }

  // A menu's pop-up opened from the main window, active as a menu is.
  HWND OpenMenuPopup() {
    HWND popup = Make("ShowActivationPopup", "popup", WS_POPUP, main_, 30, 60);
    if (!popup) return nullptr;
    ShowWindow(popup, SW_SHOW);
    SetActiveWindow(popup);
    Settle();
    return popup;
  }

  // Waits until the display has done all it does for what came before.
  void Settle() { activationtest::Settle(); }

  QWidget* WidgetOf(HWND h) const { return CWnd::FromHandle(h)->GetWidget(); }

  void ClickOn(HWND h, bool posted) { activationtest::ClickOn(h, posted, replay_); }

  HWND main_ = nullptr, other_ = nullptr;
  std::vector<HWND> made_;
  platform::UserInputHandler replay_;
};

struct ShowCase {
  const char* name;
  bool byPosition;  // SetWindowPos(SWP_SHOWWINDOW | SWP_NOACTIVATE) in place of ShowWindow
  int command;
  bool activates;
};

constexpr ShowCase kShows[] = {
    {"SW_SHOWNA", false, SW_SHOWNA, false},
    {"SW_SHOWNOACTIVATE", false, SW_SHOWNOACTIVATE, false},
    {"SWP_SHOWWINDOW|SWP_NOACTIVATE", true, 0, false},
    {"SW_SHOW", false, SW_SHOW, true},
    {"SW_SHOWNORMAL", false, SW_SHOWNORMAL, true},
};

void ShowBy(const ShowCase& c, HWND h) {
  if (c.byPosition)
    SetWindowPos(h, nullptr, 420, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    ShowWindow(h, c.command);
}

TEST_F(ShowActivation, AWindowShownWithoutActivationLeavesTheActiveWindowAndItsMenuAsTheyWere) {
  for (const bool menuOpen : {false, true}) {
    for (const ShowCase& c : kShows) {
      SCOPED_TRACE(std::string(c.name) + (menuOpen ? ", a menu pop-up open" : "") + (OnXScreen() ? ", X screen" : ""));
      ShowWindow(other_, SW_HIDE);
      SetActiveWindow(main_);
      SetFocus(main_);
      HWND popup = menuOpen ? OpenMenuPopup() : nullptr;
      ASSERT_TRUE(!menuOpen || popup);
      const std::string before = menuOpen ? "popup" : "main";
      ASSERT_EQ(NameOf(GetActiveWindow()), before);
      g_heard.clear();

      ShowBy(c, other_);
      Settle();

      EXPECT_TRUE(IsWindowVisible(other_));
      EXPECT_TRUE(WidgetOf(other_)->isVisible()) << "the window's widget shows";
      if (c.activates) {
        EXPECT_EQ(NameOf(GetActiveWindow()), "other");
        const std::vector<std::string> expected{"nc off " + before, "off " + before, "nc on other", "on other"};
        EXPECT_EQ(g_heard, expected);
        if (popup) {
          EXPECT_FALSE(IsWindowVisible(popup)) << "the menu closes when another window is activated";
        }
      } else {
        EXPECT_EQ(NameOf(GetActiveWindow()), before) << "the active window stays active";
        EXPECT_EQ(g_heard, std::vector<std::string>{}) << "no window hears of an activation";
        if (popup) {
          EXPECT_TRUE(IsWindowVisible(popup)) << "the menu's pop-up stays open";
        }
      }
      if (popup) DestroyWindow(popup);
      Settle();
    }
  }
}

// Shown without activation, the window is activated as any other once the
// user clicks on it or the program activates it or gives it the focus.
TEST_F(ShowActivation, AWindowShownWithoutActivationIsActivatedByAClickOrWhenAskedFor) {
  struct Case {
    const char* name;
    int how;  // 0 a click from the display, 1 a posted click, 2 SetActiveWindow, 3 SetFocus
  } cases[] = {{"a click from the display", 0}, {"a posted click", 1}, {"SetActiveWindow", 2}, {"SetFocus", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    ShowWindow(other_, SW_HIDE);
    SetActiveWindow(main_);
    SetFocus(main_);
    Settle();
    ShowWindow(other_, SW_SHOWNA);
    Settle();
    ASSERT_EQ(NameOf(GetActiveWindow()), "main");
    g_heard.clear();
    switch (c.how) {
      case 0: ClickOn(other_, false); break;
      case 1: ClickOn(other_, true); break;
      case 2: SetActiveWindow(other_); break;
      default: SetFocus(other_); break;
    }
    Settle();
    EXPECT_EQ(NameOf(GetActiveWindow()), "other");
    const std::vector<std::string> expected{"nc off main", "off main", "nc on other", "on other"};
    EXPECT_EQ(g_heard, expected);
    if (c.how == 0 || c.how == 3) {
      EXPECT_EQ(NameOf(GetFocus()), "other") << "the window has the focus";
    }
  }
}

// Shown and activated, a window comes to the top of the display's stack:
// above the windows shown or raised while it was hidden, its owner among
// them, as a menu's pop-up shown again over its main window. Shown without
// activation it stays where it was.
TEST_F(ShowActivation, AWindowShownAndActivatedComesToTheTop) {
  if (!OnXScreen()) GTEST_SKIP() << "the offscreen platform keeps no stack of windows";
  struct Case {
    const char* name;
    bool owned;  // the window shown is a pop-up of the main window
    int command;
    bool onTop;
  } cases[] = {{"a pop-up of the main window", true, SW_SHOW, true},
               {"a pop-up of the main window shown without activation", true, SW_SHOWNA, false},
               {"a window of its own", false, SW_SHOW, true},
               {"a window of its own, shown normal", false, SW_SHOWNORMAL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND shown = Make("ShowActivationWindow", "shown", c.owned ? WS_POPUP : WS_OVERLAPPEDWINDOW,
                      c.owned ? main_ : nullptr, 60, 60);
    ASSERT_TRUE(shown);
    ShowWindow(shown, SW_SHOW);
    Settle();
    ShowWindow(shown, SW_HIDE);
    // While it is hidden the main window comes up on the display (as a
    // window manager raises the window clicked on).
    WidgetOf(main_)->window()->raise();
    Settle();
    ShowWindow(shown, c.command);
    Settle();
    RECT r{};
    GetWindowRect(shown, &r);
    QWidget* top = QApplication::topLevelAt(QPoint(r.left + 20, r.top + 20));
    EXPECT_EQ(top == WidgetOf(shown)->window(), c.onTop) << "the window at the place both cover";
    DestroyWindow(shown);
    Settle();
  }
}

// The tests above on an X screen of their own: the program runs again
// on it, with the display's platform, these tests alone.
TEST(ShowActivationOnXScreen, TheDisplayActivatesNoWindowShownWithoutActivation) {
  if (std::getenv(kXScreenMark)) GTEST_SKIP() << "runs from the offscreen program only";
  if (!qntest::OwnXScreen::Available()) GTEST_SKIP() << "no Xvfb on this machine";
  activationtest::RunOnOwnXScreen(kXScreenMark, "ShowActivation.*", "showactivation");
}

}  // namespace
