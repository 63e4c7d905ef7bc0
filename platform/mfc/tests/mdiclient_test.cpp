// The MDI client under windows of another class library: children made
// straight in it with WS_EX_MDICHILD and served by DefMDIChildProc, the
// frame's DefFrameProc, and the loop's MDI keys (TranslateMDISysAccel).
#include <gtest/gtest.h>

#include <QMdiArea>

#include <string>
#include <vector>

#include "../internal.h"
#include "../qtpeer.h"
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
