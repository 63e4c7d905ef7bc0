// Keys and clicks that another process posts to a window, given to its
// widgets as a user's: a click presses the button under it and gives the
// focus, a click opens a list box whose list then takes the arrow keys and
// Enter, characters go into the edit that has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <utility>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"
#include "platform/userinput.h"

namespace {

constexpr UINT kButtonId = 430, kComboId = 429, kEditId = 431;
constexpr WPARAM kKeyDown = 0x28, kKeyReturn = 0x0D;

class Host : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> commands;  // (id, code)
  std::vector<WPARAM> keys;  // the window's own WM_KEYDOWN and WM_CHAR

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_KEYDOWN || msg == WM_CHAR) keys.push_back(w);
    return CWnd::WindowProc(msg, w, l);
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.emplace_back(LOWORD(w), HIWORD(w));
    return CWnd::OnCommand(w, l);
  }
};

class UserInput : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "input host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 260, nullptr,
                              nullptr));
    ASSERT_TRUE(button.Create("Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &host, kButtonId));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(130, 10, 290, 150), &host,
                             kComboId));
    for (const char* item : {"Alpha", "Beta", "Gamma"}) combo.AddString(item);
    combo.SetCurSel(0);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 60, 200, 84), &host, kEditId));
    mfctest::Pump();
    // The handler the layer set, as a post from another process reaches it.
    replay = platform::SetUserInputHandler({});
    platform::SetUserInputHandler(replay);
    ASSERT_TRUE(replay);
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    host.DestroyWindow();
    mfctest::Pump();
  }
  // A click in the child (at its centre, 8 pixels below its top for a
  // list box, whose rectangle holds its dropped list), in the host's
  // client coordinates.
  void Click(CWnd& child) {
    CRect r;
    child.GetWindowRect(&r);
    host.ScreenToClient(&r);
    CPoint at = r.CenterPoint();
    if (&child == &combo) at.y = r.top + 8;
    const LPARAM point = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    replay(host.m_hWnd, WM_LBUTTONDOWN, 1, point);
    replay(host.m_hWnd, WM_LBUTTONUP, 0, point);
    mfctest::Pump();
  }
  void Key(UINT msg, WPARAM key) {
    replay(host.m_hWnd, msg, key, 0);
    mfctest::Pump();
  }
  bool Came(UINT id, UINT code) const {
    for (auto [i, c] : host.commands)
      if (i == id && c == code) return true;
    return false;
  }

  Host host;
  CButton button;
  CComboBox combo;
  CEdit edit;
  platform::UserInputHandler replay;
};

TEST_F(UserInput, AClickPressesTheButtonUnderIt) {
  Click(button);
  EXPECT_TRUE(Came(kButtonId, BN_CLICKED));
}

TEST_F(UserInput, AClickOpensTheListAndItsKeysChooseTheNextEntry) {
  Click(combo);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list is open";
  Key(WM_KEYDOWN, kKeyDown);
  Key(WM_KEYDOWN, kKeyReturn);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Enter closed the list";
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_TRUE(Came(kComboId, CBN_SELCHANGE));
}

// Each arrow key moves the open list one entry further: keys posted one
// after another are each the user's own press.
TEST_F(UserInput, EachArrowKeyMovesTheOpenListOneEntry) {
  struct Case {
    int downs, chosen;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 2}}) {
    combo.SetCurSel(0);
    host.commands.clear();
    Click(combo);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << c.downs << ": the list is open";
    for (int i = 0; i < c.downs; ++i) Key(WM_KEYDOWN, kKeyDown);
    Key(WM_KEYDOWN, kKeyReturn);
    EXPECT_EQ(combo.GetCurSel(), c.chosen) << c.downs << " arrow keys";
  }
}

TEST_F(UserInput, CharactersGoToTheEditTheClickFocused) {
  Click(edit);
  Key(WM_CHAR, 'q');
  Key(WM_CHAR, 0x3042);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "q\x82\xa0") << "Shift-JIS of the window";
  EXPECT_FALSE(Came(kButtonId, BN_CLICKED)) << "the button was not under the click";
}

// Keys do not reach a window while a modal loop has disabled it, posted or
// from the display; once it is enabled again they do.
TEST_F(UserInput, KeysDoNotReachADisabledWindow) {
  Click(edit);
  for (const bool posted : {true, false}) {
    edit.SetWindowText("");
    host.keys.clear();
    host.EnableWindow(FALSE);
    if (posted) {
      Key(WM_CHAR, 'q');
    } else {
      QTest::keyClick(host.GetWidget()->window()->windowHandle(), Qt::Key_Q);
      mfctest::Pump();
    }
    host.EnableWindow(TRUE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "") << (posted ? "posted" : "from the display");
    EXPECT_EQ(host.keys, std::vector<WPARAM>{}) << (posted ? "posted" : "from the display");
  }
  Click(edit);
  Key(WM_CHAR, 'r');
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "r");
}

// A pointer move comes to the widget under it as a move with no button
// held, then as the pointer resting there: the widget's tool tip shows.
// Nothing is pressed.
TEST_F(UserInput, AMoveComesToTheWidgetUnderItWithNoButton) {
  struct Moves : QObject {
    std::vector<QPoint> seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(e);
        if (move->buttons() == Qt::NoButton) seen.push_back(move->position().toPoint());
      }
      return false;
    }
  } moves;
  button.GetWidget()->setToolTip("Presses the button");
  button.GetWidget()->installEventFilter(&moves);
  CRect r;
  button.GetWindowRect(&r);
  host.ScreenToClient(&r);
  replay(host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(r.left + 5), static_cast<WORD>(r.top + 7)));
  mfctest::Pump();
  button.GetWidget()->removeEventFilter(&moves);
  ASSERT_EQ(moves.seen.size(), 1u);
  EXPECT_TRUE(button.GetWidget()->rect().contains(moves.seen[0])) << "in the button's own coordinates";
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "Presses the button");
  QToolTip::hideText();
  EXPECT_FALSE(Came(kButtonId, BN_CLICKED));
}

// A window that draws its own frame (its answer to WM_NCCALCSIZE leaves
// insets) keeps its child windows in its client area: a click over a child
// is the child's, whether it comes from the display (through the window's
// own hit test of the toolkit) or is posted from another process; a click
// on the client area beside the children is the window's own, in its
// client coordinates.
class OwnFrameHost : public Host {
 public:
  std::vector<CPoint> presses;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (mfctest::AnswerOwnFrame(msg, w, l, RECT{4, 24, 4, 4})) return 0;
    if (msg == WM_LBUTTONDOWN) presses.emplace_back(static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l)));
    return Host::WindowProc(msg, w, l);
  }
};

class OwnFrameInput : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "own frame", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr));
    host.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ASSERT_TRUE(button.Create("Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &host, kButtonId));
    mfctest::Pump();
    ASSERT_TRUE(platform::HasOwnNonClient(host.m_hWnd));
    replay = platform::SetUserInputHandler({});
    platform::SetUserInputHandler(replay);
  }
  void TearDown() override {
    host.DestroyWindow();
    mfctest::Pump();
  }
  // A click at the host's client point, posted from another process or
  // from the display (through the window's own hit test of the toolkit).
  void ClickAt(CPoint at, bool posted) {
    if (posted) {
      const LPARAM point = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
      replay(host.m_hWnd, WM_LBUTTONDOWN, 1, point);
      replay(host.m_hWnd, WM_LBUTTONUP, 0, point);
    } else {
      CPoint screen = at;
      host.ClientToScreen(&screen);
      QWidget* window = host.GetWidget()->window();
      const QPoint inWindow = window->mapFromGlobal(QPoint(screen.x, screen.y));
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    }
  }
  bool Pressed() const {
    for (auto [id, code] : host.commands)
      if (id == kButtonId && code == BN_CLICKED) return true;
    return false;
  }
  OwnFrameHost host;
  CButton button;
  platform::UserInputHandler replay;
};

TEST_F(OwnFrameInput, AClickOverAChildWindowIsTheChildsAndBesideItTheWindowsOwn) {
  struct Case {
    const char* name;
    bool posted;  // from another process, else from the display
    CPoint at;    // in the host's client coordinates
    bool pressesButton;
  } cases[] = {
      {"posted, over the button", true, CPoint(60, 25), true},
      {"from the display, over the button", false, CPoint(60, 25), true},
      {"posted, beside the button", true, CPoint(200, 120), false},
      {"from the display, beside the button", false, CPoint(200, 120), false},
  };
  for (const Case& c : cases) {
    host.commands.clear();
    host.presses.clear();
    ClickAt(c.at, c.posted);
    mfctest::Pump();
    EXPECT_EQ(Pressed(), c.pressesButton) << c.name;
    if (c.pressesButton) {
      EXPECT_TRUE(host.presses.empty()) << c.name << ": the window took the child's press";
    } else {
      ASSERT_EQ(host.presses.size(), 1u) << c.name;
      EXPECT_EQ(host.presses[0], c.at) << c.name;
    }
  }
}

// A disabled window takes no click, neither from the display nor posted
// from another process: not while it is disabled itself (a modal loop's
// owner) and not in a child window of it. A disabled child of an enabled
// window leaves the click to the window under it, as the window system
// does.
TEST_F(OwnFrameInput, ADisabledWindowTakesNoClickAndADisabledChildLeavesItToItsParent) {
  struct Case {
    const char* name;
    bool posted;        // from another process, else from the display
    bool hostDisabled;  // else the button is
    CPoint at;
    bool hostPressed;
  } cases[] = {
      {"posted, disabled window, over its button", true, true, CPoint(60, 25), false},
      {"from the display, disabled window, over its button", false, true, CPoint(60, 25), false},
      {"posted, disabled window, beside its button", true, true, CPoint(200, 120), false},
      {"from the display, disabled window, beside its button", false, true, CPoint(200, 120), false},
      {"posted, disabled button", true, false, CPoint(60, 25), true},
      {"from the display, disabled button", false, false, CPoint(60, 25), true},
  };
  for (const Case& c : cases) {
    host.commands.clear();
    host.presses.clear();
    CWnd& disabled = c.hostDisabled ? static_cast<CWnd&>(host) : static_cast<CWnd&>(button);
    disabled.EnableWindow(FALSE);
    ClickAt(c.at, c.posted);
    mfctest::Pump();
    disabled.EnableWindow(TRUE);
    EXPECT_FALSE(Pressed()) << c.name;
    EXPECT_EQ(host.presses.size(), c.hostPressed ? 1u : 0u) << c.name;
    if (c.hostPressed && !host.presses.empty()) {
      EXPECT_EQ(host.presses[0], c.at) << c.name;
    }
  }
}

// A press in a window that is not the active one activates it first, as
// the window system's click does; a window that a modal dialog disabled is
// not activated.
TEST_F(UserInput, APressActivatesItsWindowUnlessItIsDisabled) {
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 200, 100, nullptr, nullptr));
  struct Case {
    const char* name;
    bool enabled;
    bool activated;
  } cases[] = {{"enabled", true, true}, {"disabled", false, false}};
  for (const Case& c : cases) {
    ::SetActiveWindow(other.m_hWnd);
    host.EnableWindow(c.enabled);
    const LPARAM point = MAKELPARAM(200, 200);
    replay(host.m_hWnd, WM_LBUTTONDOWN, 1, point);
    replay(host.m_hWnd, WM_LBUTTONUP, 0, point);
    mfctest::Pump();
    EXPECT_EQ(::GetActiveWindow() == host.m_hWnd, c.activated) << c.name;
  }
  host.EnableWindow(TRUE);
  other.DestroyWindow();
}

// The close box of a window asks through the system command, whose
// default closes it: a window that answers the command itself (a screen
// that may only be hidden) stays, hidden.
class HidingWindow : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) {
      ShowWindow(SW_HIDE);
      return 0;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

TEST(CloseBox, AsksThroughTheSystemCommand) {
  AfxWinInit();
  CWnd plain;
  HidingWindow hiding;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  ASSERT_TRUE(hiding.CreateEx(0, nullptr, "hiding", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  const HWND plainHandle = plain.m_hWnd, hidingHandle = hiding.m_hWnd;
  mfctest::Pump();
  for (CWnd* w : {static_cast<CWnd*>(&plain), static_cast<CWnd*>(&hiding)}) w->GetWidget()->close();
  mfctest::Pump();
  EXPECT_FALSE(::IsWindow(plainHandle)) << "closed by the default";
  ASSERT_TRUE(::IsWindow(hidingHandle)) << "kept";
  EXPECT_FALSE(::IsWindowVisible(hidingHandle)) << "hidden";
  hiding.DestroyWindow();
}

}  // namespace
