// The keyboard focus follows the activation: a window activated gets the
// focus unless it is minimised or the focus is inside it already, and a
// dialog gives it back to the control that had it last (or its first tab
// stop). So when a modal dialog or a message box ends, keys typed go to the
// control of the owner that had the focus. A click on a window of an
// inactive top-level window activates it as its WM_MOUSEACTIVATE answer
// says and gives the focus to what was clicked, and the display follows:
// typed keys reach it. The tests run on the offscreen platform and again on
// an X screen of their own, where no window manager activates anything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activation_support.h"
#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"
#include "platform/userinput.h"
#include "platform/win_qt.h"
#include "test_resource.h"

// Named: the activation tests of this program share names in a batch.
namespace focusactivation_test {

using activationtest::OnXScreen;
using activationtest::Settle;

constexpr const char* kXScreenMark = "QN_FOCUS_ACTIVATION_ON_X";

// What the plain windows of a test heard: "activate NAME STATE" and
// "click NAME"; and the answer each gives to WM_MOUSEACTIVATE (none: the
// default's).
std::vector<std::string> g_heard;
std::map<HWND, LRESULT> g_mouseAnswers;

std::string NameOf(HWND h) {
  char name[64] = {};
  if (h) GetWindowTextA(h, name, sizeof name);
  return name[0] ? name : "none";
}

LRESULT PlainProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_ACTIVATE:
      g_heard.push_back("activate " + NameOf(h) + " " + std::to_string(LOWORD(w)));
      break;
    case WM_LBUTTONDOWN: g_heard.push_back("click " + NameOf(h)); break;
    case WM_KEYDOWN: g_heard.push_back("key " + NameOf(h) + " " + std::to_string(w)); break;
    case WM_MOUSEACTIVATE:
      if (auto it = g_mouseAnswers.find(h); it != g_mouseAnswers.end()) return it->second;
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, w, l);
}

class FocusActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
    // Posted messages are served while a modal loop or a box runs, as in
    // the program.
    pump_ = std::make_unique<platform::QtMessagePump>();
    WNDCLASSA cls{};
    cls.lpfnWndProc = &PlainProc;
    cls.lpszClassName = "FocusActivationWindow";
    RegisterClassA(&cls);
    // The screen the user works in: a dialog with its quantity field, as an
    // order screen, and two windows of their own beside it.
    owner_ = std::make_unique<CDialog>(IDD_ORDER);
    ASSERT_TRUE(owner_->Create(IDD_ORDER));
    owner_->SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    owner_->ShowWindow(SW_SHOW);
    quantity_ = ::GetDlgItem(owner_->m_hWnd, IDC_QUANTITY);
    symbol_ = ::GetDlgItem(owner_->m_hWnd, IDC_SYMBOL);
    ASSERT_TRUE(quantity_ && symbol_);
    SetWindowTextA(quantity_, "");
    plain_ = Make("plain", 500, 20);
    other_ = Make("other", 500, 320);
    ASSERT_TRUE(plain_ && other_);
    field_ = CreateWindowExA(0, "FocusActivationWindow", "field", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24, other_,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(field_);
    Settle();
    replay_ = platform::SetUserInputHandler({});
    platform::SetUserInputHandler(replay_);
    ASSERT_TRUE(replay_);
  }
  void TearDown() override {
    platform::mfc::SetModalHook({});
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    if (owner_ && owner_->m_hWnd) owner_->DestroyWindow();
    owner_.reset();
    mfctest::Pump();
    pump_.reset();
    scope_.reset();
    g_heard.clear();
    g_mouseAnswers.clear();
  }

  HWND Make(const char* name, int x, int y) {
    HWND h = CreateWindowExA(0, "FocusActivationWindow", name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    if (h) made_.push_back(h);
    return h;
  }

  // The user worked in the quantity field last.
  void WorkInQuantity() {
    SetActiveWindow(owner_->m_hWnd);
    ::SetFocus(quantity_);
    Settle();
    ASSERT_EQ(GetFocus(), quantity_);
  }

  // The user then went to the other window's field.
  void WorkInOther() {
    SetActiveWindow(other_);
    ::SetFocus(field_);
    Settle();
    ASSERT_EQ(GetFocus(), field_);
  }

  // Keys typed on the keyboard: they go to the window the display has the
  // focus in, as the X server sends them to its focus window.
  void Type(const char* keys) {
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, nullptr) << "the display has no window with the focus";
    for (const char* k = keys; *k; ++k) QTest::keyClick(focus, *k);
    Settle();
  }

  static std::string TextOf(HWND h) {
    char text[64] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
  }

  void ClickOn(HWND h, bool posted) { activationtest::ClickOn(h, posted, replay_); }

  std::unique_ptr<AfxResourceModule> scope_;
  std::unique_ptr<platform::QtMessagePump> pump_;
  std::unique_ptr<CDialog> owner_;
  HWND quantity_ = nullptr, symbol_ = nullptr, plain_ = nullptr, other_ = nullptr, field_ = nullptr;
  std::vector<HWND> made_;
  platform::UserInputHandler replay_;
};

// A modal dialog over the order screen, or a message box, ends: the order
// screen is active again, its quantity field has the focus and takes the
// keys the user types next, without a click.
TEST_F(FocusActivation, WhenAModalDialogOrAMessageBoxEndsTheOwnersControlHasTheFocusAgain) {
  for (const bool box : {false, true}) {
    SCOPED_TRACE(std::string(box ? "a message box" : "a modal dialog") + (OnXScreen() ? ", X screen" : ""));
    WorkInQuantity();
    SetWindowTextA(quantity_, "");
    HWND focusInModal = nullptr, modalWindow = nullptr;
    if (box) {
      // A box on the screen (not answered by the test layer), closed by its
      // OK button as a user would.
      const char* unattended = std::getenv("QN_UNATTENDED_MESSAGE_BOXES");
      const std::string kept = unattended ? unattended : "";
      ::unsetenv("QN_UNATTENDED_MESSAGE_BOXES");
      const std::string caption = "focus-box-" + std::to_string(::getpid());
      QTimer::singleShot(0, [&] {
        modalWindow = FindWindowA("#32770", caption.c_str());
        if (modalWindow) PostMessage(modalWindow, WM_COMMAND, IDOK, 0);
      });
      EXPECT_EQ(MessageBoxA(owner_->m_hWnd, "text", caption.c_str(), MB_OK), IDOK);
      if (unattended) ::setenv("QN_UNATTENDED_MESSAGE_BOXES", kept.c_str(), 1);
      EXPECT_NE(modalWindow, nullptr) << "the box was on the screen";
    } else {
      CDialog modal(IDD_ORDER, owner_.get());
      platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        if (loop.kind != platform::mfc::ModalLoop::Dialog) return std::nullopt;
        modalWindow = loop.window->m_hWnd;
        focusInModal = IsChild(modalWindow, GetFocus()) ? GetFocus() : nullptr;
        PostMessage(modalWindow, WM_COMMAND, IDCANCEL, 0);
        return std::nullopt;
      });
      EXPECT_EQ(modal.DoModal(), IDCANCEL);
      platform::mfc::SetModalHook({});
      EXPECT_TRUE(modalWindow && focusInModal) << "a control of the dialog had the focus while it ran";
    }
    Settle();
    EXPECT_EQ(NameOf(GetActiveWindow()), NameOf(owner_->m_hWnd));
    EXPECT_EQ(GetFocus(), quantity_) << "the focus is " << NameOf(GetFocus());
    Type("75");
    EXPECT_EQ(TextOf(quantity_), "75") << "the keys typed reach the quantity field";
  }
}

// A window activated by the program gets the focus; a dialog gives it to
// the control that had it when the dialog was last active, or to its first
// tab stop when that control is gone; a minimised window gets none.
TEST_F(FocusActivation, AnActivatedWindowGetsTheFocusADialogItsLastControl) {
  enum Target { Plain, Dialog, DialogControlGone, Minimised };
  struct Case {
    const char* name;
    Target target;
  } cases[] = {{"a window of its own", Plain},
               {"a dialog whose quantity field had the focus", Dialog},
               {"a dialog whose field with the focus went meanwhile", DialogControlGone},
               {"a minimised window", Minimised}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    WorkInQuantity();
    WorkInOther();
    HWND target = c.target == Plain || c.target == Minimised ? plain_ : owner_->m_hWnd;
    HWND expected = c.target == Plain ? plain_ : c.target == Dialog ? quantity_ : symbol_;
    if (c.target == DialogControlGone) DestroyWindow(quantity_);
    if (c.target == Minimised) ShowWindow(plain_, SW_SHOWMINNOACTIVE);
    Settle();
    ASSERT_EQ(GetFocus(), field_) << "the other window kept the focus";
    g_heard.clear();

    SetActiveWindow(target);
    Settle();

    EXPECT_EQ(NameOf(GetActiveWindow()), NameOf(target));
    if (c.target == Minimised) {
      EXPECT_FALSE(GetFocus() == plain_ || IsChild(plain_, GetFocus())) << "the focus is " << NameOf(GetFocus());
      ShowWindow(plain_, SW_RESTORE);
    } else {
      EXPECT_EQ(GetFocus(), expected) << "the focus is " << NameOf(GetFocus());
    }
    if (c.target == Dialog) {
      SetWindowTextA(quantity_, "");
      Type("3");
      EXPECT_EQ(TextOf(quantity_), "3") << "the keys typed reach the quantity field";
    }
    if (c.target == DialogControlGone) {
      // The next screen gets a quantity field again.
      owner_->DestroyWindow();
      owner_ = std::make_unique<CDialog>(IDD_ORDER);
      ASSERT_TRUE(owner_->Create(IDD_ORDER));
      owner_->ShowWindow(SW_SHOW);
      quantity_ = ::GetDlgItem(owner_->m_hWnd, IDC_QUANTITY);
      symbol_ = ::GetDlgItem(owner_->m_hWnd, IDC_SYMBOL);
      ASSERT_TRUE(quantity_ && symbol_);
    }
  }
}

// A click on a window of an inactive top-level window asks the window
// clicked (WM_MOUSEACTIVATE): its answer activates or not, and lets the
// click through or eats it. Activated by the click, the window hears
// WA_CLICKACTIVE, what was clicked has the focus and takes typed keys.
TEST_F(FocusActivation, AClickOnAnInactiveWindowActivatesItAsItsAnswerSaysAndFocusesWhatWasClicked) {
  struct Case {
    const char* name;
    bool posted;
    bool onQuantity;  // else on the plain window
    std::optional<LRESULT> answer;
    bool activates;
    bool clickHeard;
  } cases[] = {
      {"the quantity field, from the display", false, true, std::nullopt, true, true},
      {"the quantity field, posted", true, true, std::nullopt, true, true},
      {"a window of its own, from the display", false, false, std::nullopt, true, true},
      {"a window of its own, posted", true, false, std::nullopt, true, true},
      {"a window answering MA_ACTIVATE", false, false, MA_ACTIVATE, true, true},
      {"a window answering MA_NOACTIVATE", false, false, MA_NOACTIVATE, false, true},
      {"a window answering MA_NOACTIVATE, posted", true, false, MA_NOACTIVATE, false, true},
      {"a window answering MA_ACTIVATEANDEAT", false, false, MA_ACTIVATEANDEAT, true, false},
      {"a window answering MA_NOACTIVATEANDEAT", false, false, MA_NOACTIVATEANDEAT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    WorkInQuantity();
    WorkInOther();
    SetWindowTextA(quantity_, "");
    g_mouseAnswers.clear();
    if (c.answer) g_mouseAnswers[plain_] = *c.answer;
    g_heard.clear();

    ClickOn(c.onQuantity ? quantity_ : plain_, c.posted);

    const HWND top = c.onQuantity ? owner_->m_hWnd : plain_;
    const HWND clicked = c.onQuantity ? quantity_ : plain_;
    if (c.activates) {
      EXPECT_EQ(NameOf(GetActiveWindow()), NameOf(top));
      EXPECT_EQ(GetFocus(), clicked) << "the focus is " << NameOf(GetFocus());
    } else {
      EXPECT_EQ(NameOf(GetActiveWindow()), "other") << "the active window stays active";
      EXPECT_EQ(GetFocus(), field_) << "the focus is " << NameOf(GetFocus());
    }
    if (!c.onQuantity) {
      std::vector<std::string> expected;
      if (c.activates) {
        expected.push_back("activate other " + std::to_string(WA_INACTIVE));
        expected.push_back("activate plain " + std::to_string(WA_CLICKACTIVE));
      }
      if (c.clickHeard) expected.push_back("click plain");
      EXPECT_EQ(g_heard, expected);
    } else {
      Type("42");
      EXPECT_EQ(TextOf(quantity_), "42") << "the keys typed reach the quantity field";
    }
  }
}

// The program asks the display to activate a window, and before the display
// has done so another activation comes: one the window manager made of its
// own accord (the user's Alt-Tab to the order screen) is newer than the
// request and is taken; one the program asked for before (the order screen
// again, then the plain window) is overtaken by the later request. Either
// way the activation that comes late changes nothing, and the keys typed
// go to the window active at the end.
TEST_F(FocusActivation, AnActivationNewerThanTheOneAskedForIsTakenAnOlderOneIsNot) {
  struct Case {
    const char* name;
    bool windowManager;  // else the program asks for the order screen, then the plain window
    const char* active;
  } cases[] = {
      {"the window manager activates the order screen", true, "order"},
      {"the program activates the order screen, then the plain window", false, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    WorkInQuantity();
    WorkInOther();
    SetWindowTextA(quantity_, "");
    const HWND owner = owner_->m_hWnd;
    if (c.windowManager) {
      SetActiveWindow(plain_);
      QApplication::setActiveWindow(owner_->GetWidget());
      EXPECT_EQ(NameOf(GetActiveWindow()), NameOf(owner)) << "the window manager's activation is taken at once";
    } else {
      SetActiveWindow(owner);
      SetActiveWindow(plain_);
    }
    Settle();
    const HWND expected = std::string(c.active) == "order" ? owner : plain_;
    EXPECT_EQ(NameOf(GetActiveWindow()), NameOf(expected)) << "the activation that came late changed nothing";
    EXPECT_EQ(GetFocus(), expected == owner ? quantity_ : plain_) << "the focus is " << NameOf(GetFocus());
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    EXPECT_EQ(QGuiApplication::focusWindow(), CWnd::FromHandle(expected)->GetWidget()->windowHandle())
        << "the display shows the same window active";
    if (expected == owner) {
      Type("8");
      EXPECT_EQ(TextOf(quantity_), "8") << "the keys typed reach the quantity field";
    }
  }
}

// A window given the focus while it is still hidden (a dialog whose
// initialisation focuses its first field, a screen's frame that takes the
// focus as it is made) has the display's focus once it is shown: the keys
// typed next reach it without a click (Escape cancels the dialog), with no
// window manager to activate a window as it shows.
TEST_F(FocusActivation, AWindowFocusedWhileHiddenTakesTheKeysOnceShown) {
  struct Case {
    const char* name;
    bool dialog;  // else a frame inside the active window
  } cases[] = {{"a dialog focusing its first field", true}, {"a frame inside the active window", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    WorkInQuantity();
    WorkInOther();
    CDialog dialog(IDD_ORDER);
    HWND frame = nullptr, field = nullptr;
    if (c.dialog) {
      ASSERT_TRUE(dialog.Create(IDD_ORDER));
      dialog.SetWindowPos(nullptr, 20, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      frame = dialog.m_hWnd;
      field = ::GetDlgItem(frame, IDC_SYMBOL);
    } else {
      frame = CreateWindowExA(0, "FocusActivationWindow", "frame", WS_CHILD, 80, 10, 200, 120, other_, nullptr,
                              nullptr, nullptr);
      field = frame ? CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 24, frame,
                                      nullptr, nullptr, nullptr)
                    : nullptr;
    }
    ASSERT_TRUE(frame && field);
    SetWindowTextA(field, "");
    ::SetFocus(field);
    ASSERT_EQ(GetFocus(), field);
    Settle();

    ShowWindow(frame, SW_SHOW);
    Settle();

    EXPECT_EQ(GetFocus(), field) << "the focus is " << NameOf(GetFocus());
    Type("5");
    EXPECT_EQ(TextOf(field), "5") << "the keys typed reach the field";
    if (c.dialog) {
      // Escape, pressed at once, cancels the dialog.
      QWindow* focus = QGuiApplication::focusWindow();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, Qt::Key_Escape);
      Settle();
      EXPECT_EQ(dialog.m_nModalResult, IDCANCEL) << "Escape cancels the dialog just shown";
    } else {
      DestroyWindow(frame);
    }
  }
}

// A dialog shown with the focus goes (hidden, or destroyed as a modal one
// ends), and the pointer, posted from outside at once, comes to rest on a
// button of the window active again: the button's tool tip shows and stays,
// though the display gives that window its activation back only after the
// move came (a tip closes on any activation it sees).
TEST_F(FocusActivation, ATipShownAsADialogGoesStaysOnceTheDisplayActivatesItsWindow) {
  struct Case {
    const char* name;
    bool destroyed;  // else hidden
  } cases[] = {{"a dialog hidden", false}, {"a dialog destroyed", true}};
  HWND button = CreateWindowExA(0, "Button", "tip", WS_CHILD | WS_VISIBLE, 10, 40, 80, 24, other_, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(button);
  CWnd::FromHandle(button)->GetWidget()->setToolTip("Opens the chart settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    WorkInOther();
    CDialog dialog(IDD_ORDER);
    ASSERT_TRUE(dialog.Create(IDD_ORDER));
    dialog.SetWindowPos(nullptr, 20, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, IDC_SYMBOL));
    dialog.ShowWindow(SW_SHOW);
    Settle();
    ASSERT_EQ(GetActiveWindow(), dialog.m_hWnd);

    if (c.destroyed)
      dialog.DestroyWindow();
    else
      dialog.ShowWindow(SW_HIDE);
    ASSERT_EQ(GetActiveWindow(), other_);
    RECT r{};
    GetWindowRect(button, &r);
    POINT at{r.left + 5, r.top + 5};
    ScreenToClient(other_, &at);
    replay_(other_, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    Settle();

    EXPECT_TRUE(QToolTip::isVisible()) << "the tip shows once the display has activated the window";
    EXPECT_EQ(QToolTip::text().toStdString(), "Opens the chart settings");
    QToolTip::hideText();
    if (!c.destroyed) dialog.DestroyWindow();
    Settle();
  }
}

// A pop-up of the order screen (a colour button's palette, a drop-down
// list: a window without a frame owned by a control of the screen) shown
// and focused takes the keys typed while the screen stays the display's
// active window, its caption drawn active; once the pop-up is closed the
// screen's field takes the keys again.
TEST_F(FocusActivation, APopUpTakesTheKeysWhileItsOwnerStaysActiveOnTheDisplay) {
  for (const DWORD ex : {DWORD{WS_EX_TOPMOST}, DWORD{WS_EX_TOOLWINDOW}, DWORD{0}}) {
    SCOPED_TRACE("extended style " + std::to_string(ex) + (OnXScreen() ? ", X screen" : ""));
    WorkInQuantity();
    SetWindowTextA(quantity_, "");
    QWindow* screen = owner_->GetWidget()->windowHandle();
    ASSERT_EQ(QGuiApplication::focusWindow(), screen);
    HWND popup = CreateWindowExA(ex, "FocusActivationWindow", "popup", WS_POPUP | WS_BORDER, 60, 60, 80, 60,
                                 symbol_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    ShowWindow(popup, SW_SHOW);
    ::SetFocus(popup);
    Settle();
    ASSERT_EQ(GetFocus(), popup);
    // (The offscreen platform activates every window it shows.)
    if (OnXScreen()) {
      EXPECT_EQ(QGuiApplication::focusWindow(), screen) << "the pop-up took the display's activation";
    }
    g_heard.clear();
    Type("7");
    EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), "key popup 55"), g_heard.end()) << "the pop-up has the keys";
    EXPECT_EQ(TextOf(quantity_), "") << "the keys typed went to the field under the pop-up";
    DestroyWindow(popup);
    SetWindowTextA(quantity_, "");
    SetActiveWindow(owner_->m_hWnd);
    ::SetFocus(quantity_);
    Settle();
    EXPECT_EQ(QGuiApplication::focusWindow(), screen);
    Type("8");
    EXPECT_EQ(TextOf(quantity_), "8") << "the field has the keys again once the pop-up is gone";
  }
}

// The tests above on an X screen of their own: the program runs again on
// it, with the display's platform, these tests alone.
TEST(FocusActivationOnXScreen, TheFocusFollowsTheActivationWithoutAWindowManager) {
  if (std::getenv(kXScreenMark)) GTEST_SKIP() << "runs from the offscreen program only";
  if (!qntest::OwnXScreen::Available()) GTEST_SKIP() << "no Xvfb on this machine";
  activationtest::RunOnOwnXScreen(kXScreenMark, "FocusActivation.*", "focusactivation");
}

}  // namespace focusactivation_test
