// The MDI client under windows of another class library: children made
// straight in it with WS_EX_MDICHILD and served by DefMDIChildProc, the
// frame's DefFrameProc, and the loop's MDI keys (TranslateMDISysAccel).
// Then keys and clicks in the MDI children of such a frame: a child opened
// while the display still has an activation of the frame to deliver keeps
// the focus it was given and takes the keys typed; a press on a window of
// an inactive child activates the child first, as its WM_MOUSEACTIVATE
// answer says, and goes on to the window pressed. Offscreen and on an X
// screen of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../internal.h"
#include "../qtpeer.h"
#include "activation_support.h"
#include "mfc_test_support.h"
#include "platform/mdi.h"
#include "platform/mfc/frame.h"

namespace {

std::vector<std::string> g_log;

std::string Name(HWND h) {
  char text[32] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

LRESULT ChildProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_MDIACTIVATE && reinterpret_cast<HWND>(l) == h) g_log.push_back("active " + Name(h));
  if (msg == WM_DESTROY) g_log.push_back("destroy " + Name(h));
  return DefMDIChildProc(h, msg, w, l);
}

HWND g_client = nullptr;
LRESULT FrameProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, msg, w, l); }

class MdiClientLayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::mfc::RegisterLayerClasses();
    platform::mfc::RegisterLayerClass("MdiLayerChild", &ChildProc, nullptr);
    platform::mfc::RegisterLayerClass("MdiLayerFrame", &FrameProc, nullptr);
  }
  void SetUp() override {
    g_log.clear();
    frame_ = CreateWindowExA(0, "MdiLayerFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    CLIENTCREATESTRUCT create{nullptr, 0xFF00};
    g_client = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | 0x1, 0, 0, 1, 1,
                               frame_, reinterpret_cast<HMENU>(uintptr_t{0xE900}), nullptr, &create);
    ASSERT_NE(g_client, nullptr);
    ShowWindow(frame_, SW_SHOW);
  }
  void TearDown() override {
    platform::mfc::NoteModifiers(false, false, false);
    DestroyWindow(frame_);
    g_client = nullptr;
  }
  HWND Child(const char* name) {
    HWND h = CreateWindowExA(WS_EX_MDICHILD, "MdiLayerChild", name, WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 120,
                             80, g_client, nullptr, nullptr, nullptr);
    if (h) SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
    return h;
  }
  HWND Active() const { return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)); }
  HWND frame_ = nullptr;
};

TEST_F(MdiClientLayer, TheFrameSizesItsClientAndGivesTheFocusOn) {
  SetWindowPos(frame_, nullptr, 0, 0, 500, 320, SWP_NOMOVE | SWP_NOZORDER);
  RECT area{}, client{};
  GetClientRect(frame_, &area);
  GetWindowRect(g_client, &client);
  EXPECT_EQ(client.right - client.left, area.right);
  EXPECT_EQ(client.bottom - client.top, area.bottom);
  SendMessage(frame_, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), g_client) << "without children the client takes the focus";
  HWND a = Child("a");
  SendMessage(frame_, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), a) << "else the active child";
  // A client made without a client edge shows no sunken edge.
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(g_client);
  ASSERT_NE(peer, nullptr);
  auto* widget = qobject_cast<QMdiArea*>(peer->widget.data());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->frameWidth(), 0);
}

// A child taken out of the client to be a window of its own (as a screen
// in single-window mode) is no longer the client's active child: the
// frame's focus stays in the frame's client and is not handed to that
// window, which would take the activation from the frame the user clicked.
TEST_F(MdiClientLayer, AChildTakenOutIsNoLongerTheActiveOne) {
  HWND a = Child("a");
  ASSERT_EQ(Active(), a);
  SetParent(a, nullptr);
  SetWindowLong(a, GWL_STYLE, (GetWindowLong(a, GWL_STYLE) & ~static_cast<LONG>(WS_CHILD)) | static_cast<LONG>(WS_POPUP));
  SetWindowLong(a, GWL_EXSTYLE, GetWindowLong(a, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_MDICHILD));
  EXPECT_EQ(Active(), nullptr);
  SendMessage(frame_, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), g_client) << "the frame's focus stays with its client";
  DestroyWindow(a);
}

TEST_F(MdiClientLayer, ChildrenCloseThroughTheClientAndHandTheActivationOn) {
  HWND a = Child("a");
  HWND b = Child("b");
  EXPECT_EQ(Active(), b);
  SendMessage(a, WM_CHILDACTIVATE, 0, 0);
  EXPECT_EQ(Active(), a) << "a child that is activated becomes the client's active one";
  g_log.clear();
  SendMessage(a, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy a", "active b"}));
}

TEST_F(MdiClientLayer, TheLoopsMdiKeysCloseAndCycleTheChildren) {
  HWND a = Child("a");
  HWND b = Child("b");
  struct Case {
    const char* name;
    bool control;
    WPARAM key;
    bool taken;
  };
  const Case cases[] = {
      {"F6 alone", false, VK_F6, false},
      {"Ctrl+F6", true, VK_F6, true},
      {"Ctrl+Tab", true, VK_TAB, true},
      {"Ctrl+A", true, 'A', false},
  };
  for (const Case& c : cases) {
    platform::mfc::NoteModifiers(false, c.control, false);
    const HWND before = Active();
    MSG key{b, WM_KEYDOWN, c.key, 0};
    EXPECT_EQ(TranslateMDISysAccel(g_client, &key) != FALSE, c.taken) << c.name;
    EXPECT_EQ(Active() != before, c.taken) << c.name << ": the next child";
  }
  platform::mfc::NoteModifiers(false, true, false);
  const HWND active = Active();
  MSG close{active, WM_KEYDOWN, VK_F4, 0};
  EXPECT_TRUE(TranslateMDISysAccel(g_client, &close));
  EXPECT_FALSE(IsWindow(active)) << "Ctrl+F4 closes the active child";
  EXPECT_TRUE(IsWindow(active == a ? b : a));
  MSG other{nullptr, WM_CHAR, 'x', 0};
  EXPECT_FALSE(TranslateMDISysAccel(g_client, &other));
  EXPECT_FALSE(TranslateMDISysAccel(nullptr, &close));
}

// While a modal dialog runs over the frame (which it disables), the keys
// typed into it are the dialog's: Ctrl+F4 closes no child behind it, nor
// do Ctrl+F6 and Ctrl+Tab switch them. Once it ends they are MDI keys
// again.
TEST_F(MdiClientLayer, TheMdiKeysLeaveTheChildrenAloneWhileAModalDialogRuns) {
  HWND a = Child("a");
  HWND b = Child("b");
  HWND dialog = CreateWindowExA(0, "MdiLayerFrame", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 200, 100,
                                frame_, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  EnableWindow(frame_, FALSE);
  platform::mfc::NoteModifiers(false, true, false);
  for (WPARAM vk : {VK_F4, VK_F6, VK_TAB}) {
    SCOPED_TRACE(vk);
    MSG key{dialog, WM_KEYDOWN, vk, 0};
    EXPECT_FALSE(TranslateMDISysAccel(g_client, &key));
    EXPECT_EQ(Active(), b);
    EXPECT_TRUE(IsWindow(a) && IsWindow(b));
  }
  EnableWindow(frame_, TRUE);
  DestroyWindow(dialog);
  MSG next{b, WM_KEYDOWN, VK_F6, 0};
  EXPECT_TRUE(TranslateMDISysAccel(g_client, &next));
  EXPECT_EQ(Active(), a);
}

// Ctrl+F6 (and Ctrl+Tab) again and again go round every child in turn:
// the child passed goes to the back. With Shift the child at the back
// comes to the front. The side of the keyboard the Ctrl key lies on makes
// no difference: the display tells no side, and a held Ctrl answers for
// both its keys (and so Shift and Alt for theirs).
TEST_F(MdiClientLayer, TheMdiKeysGoRoundEveryChild) {
  HWND a = Child("a");
  HWND b = Child("b");
  HWND c = Child("c");
  ASSERT_EQ(Active(), c);
  platform::mfc::NoteModifiers(false, true, false);
  for (int vk : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}) EXPECT_TRUE(GetKeyState(vk) & 0x8000) << vk;
  for (int vk : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_MENU, VK_LMENU, VK_RMENU})
    EXPECT_FALSE(GetKeyState(vk) & 0x8000) << vk;
  struct Step {
    WPARAM key;
    bool shift;
    HWND active;
  };
  const Step steps[] = {{VK_F6, false, b}, {VK_F6, false, a}, {VK_F6, false, c}, {VK_TAB, false, b},
                        {VK_TAB, true, c}, {VK_F6, true, a},  {VK_F6, true, b},  {VK_TAB, false, a}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    platform::mfc::NoteModifiers(step.shift, true, false);
    EXPECT_EQ(GetKeyState(VK_LSHIFT) & 0x8000, step.shift ? 0x8000 : 0);
    MSG key{Active(), WM_KEYDOWN, step.key, 0};
    EXPECT_TRUE(TranslateMDISysAccel(g_client, &key));
    EXPECT_EQ(Name(Active()), Name(step.active));
    EXPECT_EQ(GetWindow(g_client, GW_CHILD), step.active) << "the active child is in front";
  }
}

}  // namespace

namespace {

// A child taken out of the client (a window of its own, as the FX client's
// single-window mode makes it) and put back (multi-window mode): back
// inside, it is drawn within the client at its place there, not as a
// window of its own.
TEST_F(MdiClientLayer, AChildTakenOutAndPutBackIsInsideTheClientAgain) {
  HWND a = Child("a");
  platform::mfc::WidgetPeer* clientPeer = platform::mfc::PeerOf(g_client);
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(a);
  ASSERT_TRUE(clientPeer && peer && peer->widget);
  auto* area = qobject_cast<QMdiArea*>(clientPeer->widget.data());
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(peer->widget->parentWidget(), area->viewport());
  EXPECT_FALSE(peer->widget->isWindow());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SetWindowLong(a, GWL_STYLE, (GetWindowLong(a, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
    SetWindowLong(a, GWL_EXSTYLE, GetWindowLong(a, GWL_EXSTYLE) & ~WS_EX_MDICHILD);
    SetParent(a, nullptr);
    SetWindowPos(a, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(peer->widget->isWindow()) << "out: a window of its own";
    SetWindowLong(a, GWL_STYLE, (GetWindowLong(a, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetWindowLong(a, GWL_EXSTYLE, GetWindowLong(a, GWL_EXSTYLE) | WS_EX_MDICHILD);
    SetParent(a, g_client);
    SetWindowPos(a, nullptr, 25, 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(peer->widget->isWindow()) << "back: no window of its own";
    EXPECT_EQ(peer->widget->parentWidget(), area->viewport()) << "back: inside the client";
    EXPECT_EQ(peer->widget->pos(), QPoint(25, 15)) << "placed in the client";
    EXPECT_EQ(GetParent(a), g_client);
  }
}

}  // namespace

namespace mdifocus_test {

using activationtest::OnXScreen;
using activationtest::Settle;

constexpr const char* kXScreenMark = "QN_MDI_FOCUS_ON_X";

HWND g_client = nullptr;
// The control of each child that takes its focus (a chart's view, a
// board's field).
std::map<HWND, HWND> g_inner;

// What the windows heard: "press NAME in ACTIVE" (the active child then),
// and each one's answer to WM_MOUSEACTIVATE (none: the default's).
std::vector<std::string> g_heard;
std::map<HWND, LRESULT> g_mouseAnswers;

LRESULT FrameProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, msg, w, l); }

LRESULT ChildProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  auto inner = g_inner.find(h);
  switch (msg) {
    case WM_MOUSEACTIVATE:
      if (auto it = g_mouseAnswers.find(h); it != g_mouseAnswers.end()) return it->second;
      break;
    case WM_SETFOCUS:
      if (inner != g_inner.end() && IsWindow(inner->second)) ::SetFocus(inner->second);
      return 0;
    case WM_MDIACTIVATE:
      if (reinterpret_cast<HWND>(l) == h && inner != g_inner.end() && IsWindow(inner->second))
        ::SetFocus(inner->second);
      break;
    default: break;
  }
  return DefMDIChildProc(h, msg, w, l);
}

std::string Caption(HWND h) {
  char text[64] = {};
  if (h) GetWindowTextA(h, text, sizeof text);
  return h ? text : "none";
}

LRESULT PlainProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      g_heard.push_back(std::string(msg == WM_LBUTTONDOWN ? "press " : "right press ") + Caption(h) + " in " +
                        Caption(reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0))));
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, w, l);
}

class MdiFocus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::mfc::RegisterLayerClasses();
    platform::mfc::RegisterLayerClass("MdiFocusChild", &ChildProc, nullptr);
    platform::mfc::RegisterLayerClass("MdiFocusFrame", &FrameProc, nullptr);
    WNDCLASSA cls{};
    cls.lpfnWndProc = &PlainProc;
    cls.lpszClassName = "MdiFocusPlain";
    RegisterClassA(&cls);
  }
  void SetUp() override {
    AfxWinInit();
    frame_ = CreateWindowExA(0, "MdiFocusFrame", "frame", WS_OVERLAPPEDWINDOW, 20, 20, 700, 500, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    CLIENTCREATESTRUCT create{nullptr, 0xFF00};
    g_client = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1, 1, frame_,
                               reinterpret_cast<HMENU>(uintptr_t{0xE900}), nullptr, &create);
    ASSERT_NE(g_client, nullptr);
    ShowWindow(frame_, SW_SHOW);
    RECT area{};
    GetClientRect(frame_, &area);
    SetWindowPos(g_client, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    replay_ = platform::SetUserInputHandler({});
    platform::SetUserInputHandler(replay_);
  }
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    DestroyWindow(frame_);
    g_client = nullptr;
    g_inner.clear();
    g_heard.clear();
    g_mouseAnswers.clear();
    mfctest::Pump();
  }

  // An MDI child whose inner control takes its focus: a chart's view (a
  // window that takes the focus by a click) or a board's field (an edit).
  HWND Child(const char* name, bool field, int x) {
    HWND child = CreateWindowExA(WS_EX_MDICHILD, "MdiFocusChild", name, WS_CHILD | WS_VISIBLE | WS_CAPTION, x, 10, 300,
                                 200, g_client, nullptr, nullptr, nullptr);
    if (!child) return nullptr;
    HWND inner = CreateWindowExA(0, field ? "Edit" : "MdiFocusPlain", field ? "" : "view",
                                 WS_CHILD | WS_VISIBLE | (field ? WS_BORDER : 0), 10, 10, 200, 24, child, nullptr,
                                 nullptr, nullptr);
    g_inner[child] = inner;
    SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    return child;
  }
  HWND Inner(HWND child) const { return g_inner.at(child); }
  HWND Active() const { return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)); }

  void Press(HWND h, bool right, bool posted) {
    activationtest::ClickOn(h, posted, replay_, right ? Qt::RightButton : Qt::LeftButton);
  }

  // A dialog of its own over the frame, activated and then destroyed, as a
  // modal dialog or a box ends: the frame is active again in the tree while
  // the display has its activation still to deliver.
  void DialogComesAndGoes() {
    HWND dialog = CreateWindowExA(0, "MdiFocusPlain", "dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 120,
                                  frame_, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    SetActiveWindow(dialog);
    ::SetFocus(dialog);
    Settle();
    ASSERT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(dialog);
  }

  void TypePosted(const char* keys) {
    for (const char* k = keys; *k; ++k) replay_(frame_, WM_KEYDOWN, static_cast<WPARAM>(std::toupper(*k)), 0);
    Settle();
  }
  void TypeOnDisplay(const char* keys) {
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
  static std::string NameOf(HWND h) {
    char name[64] = {};
    if (h) GetClassNameA(h, name, sizeof name);
    std::string text = TextOf(h);
    return h ? std::string(name) + " '" + text + "'" : "none";
  }

  HWND frame_ = nullptr;
  std::vector<HWND> made_;
  platform::UserInputHandler replay_;
};

TEST_F(MdiFocus, ABoardOpenedWhileTheFramesActivationIsStillToComeTakesTheKeys) {
  for (const bool chartFirst : {false, true}) {
    for (const bool posted : {false, true}) {
      SCOPED_TRACE(std::string(chartFirst ? "a chart open, " : "") + (posted ? "posted keys" : "display keys") +
                   (OnXScreen() ? ", X screen" : ""));
      HWND chart = chartFirst ? Child("chart", false, 10) : nullptr;
      Settle();
      if (chart) {
        ASSERT_EQ(GetFocus(), Inner(chart));
      }
      DialogComesAndGoes();
      HWND board = Child("board", true, 320);
      ::SetFocus(Inner(board));
      Settle();
      EXPECT_EQ(GetFocus(), Inner(board)) << "the focus is " << NameOf(GetFocus());
      if (posted)
        TypePosted("usdjpy");
      else
        TypeOnDisplay("usdjpy");
      EXPECT_EQ(TextOf(Inner(board)), "usdjpy");
      EXPECT_EQ(GetFocus(), Inner(board)) << "the focus is " << NameOf(GetFocus());
      DestroyWindow(board);
      if (chart) DestroyWindow(chart);
      Settle();
    }
  }
}

// A press on a window of an inactive child activates the child, as its
// answer to WM_MOUSEACTIVATE says, before the window hears the press (so a
// chart's menu is the menu of the chart clicked), and the press goes on to
// the window unless the answer eats it; a left press gives it the focus.
TEST_F(MdiFocus, APressOnAnInactiveChildActivatesItAndReachesTheWindowPressed) {
  struct Case {
    const char* name;
    bool posted;
    bool right;
    std::optional<LRESULT> answer;
    bool activates;
    bool heard;
  } cases[] = {
      {"a left press from the display", false, false, std::nullopt, true, true},
      {"a left press, posted", true, false, std::nullopt, true, true},
      {"a right press from the display", false, true, std::nullopt, true, true},
      {"a right press, posted", true, true, std::nullopt, true, true},
      {"a child answering MA_NOACTIVATE", false, false, MA_NOACTIVATE, false, true},
      {"a child answering MA_NOACTIVATE, posted", true, false, MA_NOACTIVATE, false, true},
      {"a child answering MA_ACTIVATEANDEAT", false, false, MA_ACTIVATEANDEAT, true, false},
      {"a child answering MA_ACTIVATEANDEAT, posted", true, true, MA_ACTIVATEANDEAT, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (OnXScreen() ? ", X screen" : ""));
    HWND back = Child("back", false, 10);
    HWND front = Child("front", true, 320);
    Settle();
    ASSERT_EQ(Caption(Active()), "front");
    ASSERT_EQ(GetFocus(), Inner(front));
    g_mouseAnswers.clear();
    if (c.answer) g_mouseAnswers[back] = *c.answer;
    g_heard.clear();

    Press(Inner(back), c.right, c.posted);

    EXPECT_EQ(Caption(Active()), c.activates ? "back" : "front");
    std::vector<std::string> expected;
    if (c.heard) expected.push_back(std::string(c.right ? "right press" : "press") + " view in " + (c.activates ? "back" : "front"));
    EXPECT_EQ(g_heard, expected);
    if (c.activates && !c.right && c.heard) {
      EXPECT_EQ(GetFocus(), Inner(back)) << "the focus is " << NameOf(GetFocus());
    }
    if (!c.activates) {
      EXPECT_EQ(GetFocus(), Inner(front)) << "the focus is " << NameOf(GetFocus());
    }
    DestroyWindow(front);
    DestroyWindow(back);
    Settle();
  }
}

TEST(MdiFocusOnXScreen, TheKeysReachTheChildWithoutAWindowManager) {
  if (std::getenv(kXScreenMark)) GTEST_SKIP() << "runs from the offscreen program only";
  if (!qntest::OwnXScreen::Available()) GTEST_SKIP() << "no Xvfb on this machine";
  activationtest::RunOnOwnXScreen(kXScreenMark, "MdiFocus.*", "mdifocus");
}

}  // namespace mdifocus_test
