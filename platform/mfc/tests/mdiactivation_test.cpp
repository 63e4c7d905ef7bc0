// Which screen of an MDI frame is the active one. The user's click on any
// part of an inactive child (its caption, a field, a list's rows) activates
// it, and so do the window menu and the program's own activation; a focus
// the program sets into a window of an inactive or hidden child (a screen's
// late timer, a posted message) goes there and leaves the active child as
// it is, while the focus given to the inactive child itself activates it.
// Offscreen, and again on an X screen of their own and on one with a
// window manager, where the user's clicks come through the X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "activation_support.h"
#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/frame.h"
#include "platform/userinput.h"
#include "qntest/XWindows.h"

// Named: the activation tests of this program share names in a batch.
namespace mdiactivation_test {

using activationtest::OnXScreen;
using activationtest::Settle;

constexpr const char* kXScreenMark = "QN_MDI_ACTIVATION_ON_X";
// Set with kXScreenMark when openbox runs on the X screen.
constexpr const char* kDesktopMark = "QN_MDI_ACTIVATION_ON_A_DESKTOP";

bool OnADesktop() { return std::getenv(kDesktopMark) != nullptr; }

// The children's WM_MDIACTIVATE, as "on NAME".
std::vector<std::string> g_activated;

// A screen with a field at its top and a list of rows below it; activated,
// it gives its field the focus, as a chart gives its view.
class Screen : public CMDIChildWnd {
 public:
  std::string name;
  CEdit field;
  CListCtrl list;

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
    field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(8, 8, 200, 32), this, 100);
    list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(8, 40, 260, 170), this, 101);
    list.InsertColumn(0, "code", LVCFMT_LEFT, 200);
    for (const char* row : {"7203", "9984", "6758", "8306", "4063", "6501"}) list.InsertItem(list.GetItemCount(), row);
    return 0;
  }
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    if (activate) g_activated.push_back("on " + name);
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (activate && field.m_hWnd) field.SetFocus();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Screen, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

class MdiActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    g_activated.clear();
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
    app_ = std::make_unique<CWinApp>("mfc_tests");
    main_ = new CMDIFrameWnd;
    ASSERT_TRUE(main_->Create(nullptr, "frame"));
    app_->m_pMainWnd = main_;
    main_->SetWindowPos(nullptr, 20, 20, 760, 520, SWP_NOZORDER);
    main_->ShowWindow(SW_SHOW);
    back_ = NewScreen("back", 0, true);
    front_ = NewScreen("front", 300, true);
    Settle();
    replay_ = platform::SetUserInputHandler({});
    platform::SetUserInputHandler(replay_);
    ASSERT_EQ(main_->MDIGetActive(), front_);
    ASSERT_EQ(CWnd::GetFocus(), &front_->field);
    g_activated.clear();
  }
  void TearDown() override {
    if (::IsWindow(main_->m_hWnd)) main_->DestroyWindow();
    mfctest::Pump();
    app_.reset();
    scope_.reset();
  }

  Screen* NewScreen(const char* name, int x, bool visible) {
    auto* screen = new Screen;
    screen->name = name;
    EXPECT_TRUE(screen->Create(nullptr, name, WS_CHILD | WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                               CRect(x, 0, x + 290, 220), main_));
    return screen;
  }
  // The front screen active again, for the next case.
  void FrontAgain() {
    main_->MDIActivate(front_);
    Settle();
    ASSERT_EQ(ActiveName(), "front");
    g_activated.clear();
  }
  // Under a window manager the frame takes the display's focus a moment
  // after it is shown or activated; a user types only into the window
  // that has it, so the keys of a case wait for it.
  static void AwaitDisplayFocusIn(CWnd* wnd) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return DisplayFocusIn(wnd); }, 20000)) << "the display's focus came";
  }
  std::string ActiveName() const {
    auto* active = dynamic_cast<Screen*>(main_->MDIGetActive());
    return active ? active->name : "none";
  }
  // The display's focus: the widget of the window the tree has it in.
  static bool DisplayFocusIn(CWnd* wnd) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == wnd->GetWidget() || wnd->GetWidget()->isAncestorOf(focus));
  }
  // A click of the user's at `at` in the widget, from the display: on a
  // desktop the X server's, where the pointer is; then waits until
  // `clicked` says the click has come.
  static void ClickAt(QWidget* widget, QPoint at, const std::function<bool()>& clicked) {
    if (OnADesktop()) {
      const QPoint global = widget->mapToGlobal(at);
      const qntest::XWindows x(std::getenv("DISPLAY"));
      x.Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y()), "click",
             "1"});
      EXPECT_TRUE(QTest::qWaitFor(clicked, 60000)) << "the click came";
    } else {
      QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        widget->mapTo(widget->window(), at));
    }
    Settle();
  }
  static QPoint Middle(QWidget* widget) { return widget->rect().center(); }

  std::unique_ptr<AfxResourceModule> scope_;
  std::unique_ptr<CWinApp> app_;
  platform::UserInputHandler replay_;

 public:
  CMDIFrameWnd* main_ = nullptr;
  Screen* back_ = nullptr;
  Screen* front_ = nullptr;
};

// A focus set into a window of an inactive or hidden screen (as a screen's
// timer gives its field the focus after the user went on to another one)
// moves the keyboard there, the display's too, and switches no screen;
// given to the inactive screen itself, it activates that screen.
TEST_F(MdiActivation, AFocusSetIntoAnInactiveScreenLeavesTheActiveOne) {
  Screen* hidden = NewScreen("hidden", 100, false);
  Settle();
  ASSERT_EQ(ActiveName(), "front") << "a screen made hidden is not activated";
  g_activated.clear();
  struct Case {
    const char* name;
    CWnd* target;
    const char* active;
  } cases[] = {
      {"the inactive screen's field", &back_->field, "front"},
      {"the inactive screen's list", &back_->list, "front"},
      {"the hidden screen's field", &hidden->field, "front"},
      {"the inactive screen itself", back_, "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    ASSERT_NO_FATAL_FAILURE(FrontAgain());

    c.target->SetFocus();
    Settle();

    EXPECT_EQ(ActiveName(), c.active);
    if (std::string(c.active) == "front") {
      EXPECT_EQ(g_activated, std::vector<std::string>{}) << "no screen was activated";
      EXPECT_EQ(CWnd::GetFocus(), c.target) << "the focus goes where it was set";
      if (c.target->IsWindowVisible()) {
        EXPECT_TRUE(DisplayFocusIn(c.target)) << "and the display's with it";
      }
    } else {
      EXPECT_EQ(g_activated, std::vector<std::string>{"on back"});
      EXPECT_EQ(CWnd::GetFocus(), &back_->field) << "the screen activated gives its field the focus";
    }
  }
}

// A click of the user's on any part of an inactive screen activates it
// before the window clicked hears the click, and the window clicked takes
// the focus: its caption, its field, the rows of its list (a widget of
// Qt's inside the list's window), from the display or posted.
TEST_F(MdiActivation, AClickOnAnyPartOfAnInactiveScreenActivatesIt) {
  enum Part { kCaption, kField, kRows };
  struct Case {
    const char* name;
    Part part;
    bool posted;
  } cases[] = {
      {"its caption", kCaption, false},
      {"its field", kField, false},
      {"its field, posted", kField, true},
      {"its list's rows", kRows, false},
      {"its list's rows, posted", kRows, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    ASSERT_NO_FATAL_FAILURE(FrontAgain());

    CWnd* target = c.part == kRows ? static_cast<CWnd*>(&back_->list) : &back_->field;
    const auto activated = [&] { return ActiveName() == "back"; };
    if (c.part == kCaption)
      ClickAt(back_->GetWidget(), QPoint(60, 8), activated);
    else if (c.posted)
      activationtest::ClickOn(target->m_hWnd, true, replay_);
    else
      ClickAt(target->GetWidget(), Middle(target->GetWidget()), activated);

    EXPECT_EQ(ActiveName(), "back");
    EXPECT_EQ(g_activated, std::vector<std::string>{"on back"});
    CWnd* clicked = c.part == kRows ? static_cast<CWnd*>(&back_->list) : &back_->field;
    EXPECT_EQ(CWnd::GetFocus(), clicked) << "the window clicked (a caption: the screen's choice) has the focus";
    if (!c.posted) {
      EXPECT_TRUE(DisplayFocusIn(clicked)) << "and the display's focus";
    }
  }
  mfctest::Keep(mfctest::Picture(main_->GetWidget()), "mdi_clicked.png");
}

// The window menu's item for a screen (the command of its id) and the
// program's own activation, the next screen's among it, switch screens.
TEST_F(MdiActivation, TheWindowMenuAndTheProgramActivateAScreen) {
  struct Case {
    const char* name;
    std::function<void(MdiActivation&)> act;
  } cases[] = {
      {"the window menu's item",
       [](MdiActivation& t) { t.main_->SendMessage(WM_COMMAND, static_cast<WPARAM>(t.back_->GetDlgCtrlID()), 0); }},
      {"MDIActivate", [](MdiActivation& t) { t.main_->MDIActivate(t.back_); }},
      {"MDINext", [](MdiActivation& t) { t.main_->MDINext(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    ASSERT_NO_FATAL_FAILURE(FrontAgain());
    c.act(*this);
    Settle();
    EXPECT_EQ(ActiveName(), "back");
    EXPECT_EQ(g_activated, std::vector<std::string>{"on back"});
    EXPECT_EQ(CWnd::GetFocus(), &back_->field);
  }
}

// The keys switch screens as the user expects: Ctrl+Tab (back with Shift)
// activates the next screen, which gives its field the focus;
// Tab and Shift+Tab move the focus on within the active screen and never
// into a window of another; and a screen closed leaves the next one active
// with the focus.
TEST_F(MdiActivation, TheKeysSwitchScreensAndKeepTheFocusInTheActiveOne) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* active;
  } cases[] = {
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, "back"},
      {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "back"},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, "front"},
      {"Tab twice", Qt::Key_Tab, Qt::NoModifier, "front"},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    ASSERT_NO_FATAL_FAILURE(FrontAgain());
    front_->field.SetFocus();
    Settle();
    ASSERT_EQ(CWnd::GetFocus(), &front_->field);
    ASSERT_NO_FATAL_FAILURE(AwaitDisplayFocusIn(front_));
    const int presses = std::string(c.name).find("twice") != std::string::npos ? 2 : 1;
    for (int i = 0; i < presses; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, c.key, c.modifiers);
      Settle();
    }
    EXPECT_EQ(ActiveName(), c.active);
    Screen* active = std::string(c.active) == "back" ? back_ : front_;
    CWnd* focus = CWnd::GetFocus();
    EXPECT_TRUE(focus && (focus == active || active->IsChild(focus))) << "the tree's focus is in the active screen";
    EXPECT_TRUE(DisplayFocusIn(active)) << "and the display's";
    if (active == back_) {
      EXPECT_EQ(focus, &back_->field);
    }
  }
  ASSERT_NO_FATAL_FAILURE(FrontAgain());
  front_->SendMessage(WM_CLOSE, 0, 0);
  Settle();
  EXPECT_EQ(ActiveName(), "back");
  EXPECT_EQ(CWnd::GetFocus(), &back_->field) << "the screen left gives its field the focus";
  EXPECT_TRUE(DisplayFocusIn(back_));
}

// Ctrl+Tab pressed again and again, as the user presses it (Ctrl let go
// between), goes round every screen, the one passed going to the back,
// and Ctrl+Shift+Tab brings the one at the back: never two screens in turn.
TEST_F(MdiActivation, CtrlTabAgainAndAgainGoesRoundEveryScreen) {
  Screen* third = NewScreen("third", 150, true);
  main_->MDIActivate(third);
  Settle();
  ASSERT_EQ(ActiveName(), "third");
  ASSERT_NO_FATAL_FAILURE(AwaitDisplayFocusIn(third));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* active;
  } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, "front"},
               {Qt::Key_Tab, Qt::ControlModifier, "back"},
               {Qt::Key_Tab, Qt::ControlModifier, "third"},
               {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "back"},
               {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "front"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.active) + (OnXScreen() ? ", X screen" : ""));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyPress(focus, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(focus, step.key, step.modifiers);
    QTest::keyRelease(focus, Qt::Key_Control, Qt::NoModifier);
    Settle();
    EXPECT_EQ(ActiveName(), step.active);
    auto* active = dynamic_cast<Screen*>(main_->MDIGetActive());
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(DisplayFocusIn(active)) << "the display's focus is in the active screen";
  }
}

// A window of its own over the frame (a box the screen opened) that had
// the focus and closes gives the focus back to the active screen, which
// stays the active one.
TEST_F(MdiActivation, AWindowOverTheFrameClosedGivesTheFocusBackToTheActiveScreen) {
  ASSERT_NO_FATAL_FAILURE(FrontAgain());
  CWnd box;
  ASSERT_TRUE(box.CreateEx(0, AfxRegisterWndClass(0), "box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 120,
                           main_->m_hWnd, nullptr));
  box.SetActiveWindow();
  box.SetFocus();
  Settle();
  ASSERT_EQ(CWnd::GetFocus(), &box);
  // The box active on the display too (a window manager maps it a moment
  // later), as the user sees it before closing it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return DisplayFocusIn(&box); }, 20000)) << "the box took the display's focus";
  box.DestroyWindow();
  Settle();
  // Under a window manager the frame's activation comes back a moment later.
  const auto back = [&] {
    CWnd* focus = CWnd::GetFocus();
    return focus && (focus == front_ || front_->IsChild(focus)) && DisplayFocusIn(front_);
  };
  EXPECT_TRUE(QTest::qWaitFor(back, 20000)) << "the focus is back in the active screen, the display's too: "
                                            << CWnd::GetFocus();
  EXPECT_EQ(ActiveName(), "front");
  EXPECT_EQ(g_activated, std::vector<std::string>{}) << "no screen was activated anew";
}

TEST(MdiActivationOnXScreen, TheScreensSwitchAsOffscreen) {
  if (std::getenv(kXScreenMark)) GTEST_SKIP() << "runs from the offscreen program only";
  if (!qntest::OwnXScreen::Available()) GTEST_SKIP() << "no Xvfb on this machine";
  activationtest::RunOnOwnXScreen(kXScreenMark, "MdiActivation.*", "mdiactivation");
}

TEST(MdiActivationOnXScreen, TheScreensSwitchUnderAWindowManager) {
  if (std::getenv(kXScreenMark)) GTEST_SKIP() << "runs from the offscreen program only";
  if (!qntest::OwnXScreen::WindowManagerAvailable()) GTEST_SKIP() << "no Xvfb or openbox on this machine";
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool on this machine";
  ::setenv(kDesktopMark, "1", 1);
  activationtest::RunOnOwnXScreen(kXScreenMark, "MdiActivation.*", "mdiactivation_desktop", true);
  ::unsetenv(kDesktopMark);
}

}  // namespace mdiactivation_test
