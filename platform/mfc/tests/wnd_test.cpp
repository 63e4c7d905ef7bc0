#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

namespace {

UINT g_probe = RegisterWindowMessageA("mfc_tests_probe");

class Recorder : public CWnd {
 public:
  std::vector<std::string> seen;
  int width = -1, height = -1, sizes = 0;
  int created = 0;
  UINT_PTR timer = 0;

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    ++created;
    return CWnd::OnCreate(cs);
  }
  void OnSize(UINT, int cx, int cy) {
    width = cx;
    height = cy;
    ++sizes;
  }
  void OnTimer(UINT_PTR id) { timer = id; }
  LRESULT OnProbe(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  void OnLButtonDown(UINT flags, CPoint p) {
    seen.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y) + ((flags & MK_LBUTTON) ? " L" : ""));
  }
  void OnKeyDown(UINT ch, UINT, UINT) { seen.push_back("key " + std::to_string(ch)); }
  void OnChar(UINT ch, UINT, UINT) { seen.push_back(std::string("char ") + static_cast<char>(ch)); }
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    dc.FillSolidRect(10, 10, 30, 20, RGB(255, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    dc.SelectObject(&pen);
    dc.MoveTo(0, 50);
    dc.LineTo(80, 50);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Recorder, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_PAINT()
  ON_REGISTERED_MESSAGE(g_probe, OnProbe)
END_MESSAGE_MAP()

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { AfxWinInit(); }
};

TEST_F(WindowTest, ResizeBySendMessageAndByQtReachTheSameHandler) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "probe", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, nullptr, nullptr));
  EXPECT_EQ(w.created, 1);
  EXPECT_EQ(w.width, 200) << "CreateWindowEx sends WM_SIZE";
  w.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(33, 44));
  EXPECT_EQ(w.width, 33);
  EXPECT_EQ(w.height, 44);
  w.ShowWindow(SW_SHOW);
  w.GetWidget()->resize(150, 90);  // as the user or a layout would
  mfctest::Pump();
  EXPECT_EQ(w.width, 150);
  EXPECT_EQ(w.height, 90);
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 150) << "the tree follows the widget";
  int before = w.sizes;
  w.MoveWindow(0, 0, 150, 90);
  EXPECT_EQ(w.sizes, before) << "no WM_SIZE without a change of size";
  w.MoveWindow(0, 0, 120, 70);
  EXPECT_EQ(w.width, 120);
  EXPECT_EQ(w.GetWidget()->width(), 120) << "the widget follows the tree";
  EXPECT_EQ(w.SendMessage(g_probe, 2, 3), 5) << "registered messages reach their table entry";
  EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
}

// A hidden window whose widget is placed directly (as a saved placement is
// put back before the first show) is, once shown, where its widget is: the
// tree's rectangle and the window's size handler follow the widget.
TEST_F(WindowTest, AWidgetPlacedWhileHiddenIsTheWindowsPlaceOnceShown) {
  for (int command : {SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_SHOWNA}) {
    SCOPED_TRACE("show command " + std::to_string(command));
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "placed", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, nullptr, nullptr));
    w.GetWidget()->setGeometry(60, 70, 320, 240);
    w.ShowWindow(command);
    mfctest::Pump();
    const QRect shown = w.GetWidget()->geometry();
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.Width(), r.Height()}),
              (std::vector<LONG>{shown.left(), shown.top(), shown.width(), shown.height()}));
    EXPECT_EQ(r.Width(), 320);
    EXPECT_EQ(r.Height(), 240);
    EXPECT_EQ(w.width, 320) << "the window heard of its size";
    EXPECT_EQ(w.height, 240);
  }
}

// A window hidden again that the program places stays where it put it once
// shown: its frame at the corner and its client inside the frame, the
// tree's rectangle unmoved (a floating bar's window placed again where it
// stands is no move, which would dock the bar under the cursor).
TEST_F(WindowTest, AWindowPlacedWhileHiddenStaysWhereItWasPutOnceShown) {
  for (int command : {SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA}) {
    SCOPED_TRACE("show command " + std::to_string(command));
    Recorder w;
    ASSERT_TRUE(w.CreateEx(WS_EX_TOOLWINDOW, nullptr, "placed", WS_POPUP | WS_CAPTION, 10, 20, 200, 100, nullptr,
                           nullptr));
    w.ShowWindow(SW_SHOWNA);
    mfctest::Pump();
    w.ShowWindow(SW_HIDE);
    w.SetWindowPos(nullptr, 40, 50, 120, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    w.ShowWindow(command);
    mfctest::Pump();
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.Width(), r.Height()}), (std::vector<LONG>{40, 50, 120, 60}));
    const QWidget* widget = w.GetWidget();
    EXPECT_EQ(widget->pos(), QPoint(40, 50)) << "the frame at the corner";
    EXPECT_EQ(widget->size(), QSize(120, 60));
  }
}

TEST_F(WindowTest, MouseKeysAndTimersBecomeMessages) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  QTest::mouseClick(w.GetWidget(), Qt::LeftButton, {}, QPoint(12, 34));
  QTest::keyClick(w.GetWidget(), Qt::Key_A);
  ASSERT_GE(w.seen.size(), 3u);
  EXPECT_EQ(w.seen[0], "down 12,34 L");
  EXPECT_EQ(w.seen[1], "key 65");
  EXPECT_EQ(w.seen[2], "char a");
  w.SetTimer(7, 0);
  mfctest::Pump();
  EXPECT_EQ(w.timer, 7u);
  w.KillTimer(7);
}

TEST_F(WindowTest, TreeCallsWorkOnChildren) {
  Recorder parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  CWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, "a", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 60, 40), &parent, 101));
  ASSERT_TRUE(b.Create(nullptr, "b", WS_CHILD | WS_TABSTOP, CRect(70, 10, 120, 40), &parent, 102));
  EXPECT_EQ(parent.GetDlgItem(102), &b);
  EXPECT_EQ(b.GetDlgCtrlID(), 102);
  EXPECT_EQ(a.GetParent(), &parent);
  EXPECT_EQ(parent.GetWindow(GW_CHILD), &a);
  EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
  EXPECT_EQ(parent.GetDlgItem(999), nullptr);
  EXPECT_FALSE(b.IsWindowVisible());
  b.ShowWindow(SW_SHOW);
  EXPECT_FALSE(b.IsWindowVisible()) << "the parent is hidden";
  parent.ShowWindow(SW_SHOW);
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_TRUE(b.GetWidget()->isVisible());
  b.EnableWindow(FALSE);
  EXPECT_FALSE(b.GetWidget()->isEnabled());
  CPoint p(0, 0);
  b.ClientToScreen(&p);
  EXPECT_EQ(p, CPoint(70, 10));
  b.SetWindowText("\x95\x5C");
  CString text;
  b.GetWindowText(text);
  EXPECT_EQ(text, "\x95\x5C");
  EXPECT_EQ(b.GetWidget()->windowTitle(), QString::fromUtf8("表"));
  b.SetFocus();
  EXPECT_NE(CWnd::GetFocus(), &b) << "a disabled window takes no focus";
  b.EnableWindow(TRUE);
  b.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &b);
  HWND gone = a.m_hWnd;
  parent.DestroyWindow();
  EXPECT_FALSE(::IsWindow(gone)) << "children go with their parent";
  EXPECT_EQ(a.m_hWnd, nullptr);
}

// A window that answers WM_CONTEXTMENU, and one that counts what its
// default leaves to it.
class MenuOwner : public CWnd {
 public:
  int menus = 0;

 protected:
  void OnContextMenu(CWnd*, CPoint) { ++menus; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

// A right click's context menu request on a child window without a menu of
// its own reaches the parent window that has one once, whether the child
// is the window itself or a widget inside it.
TEST_F(WindowTest, AContextMenuRequestReachesTheParentWindowOnce) {
  MenuOwner parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(10, 10, 160, 110), &parent, 101));
  parent.ShowWindow(SW_SHOW);
  auto* inner = new QWidget(child.GetWidget());
  inner->setGeometry(5, 5, 50, 50);
  inner->show();
  for (QWidget* target : {child.GetWidget(), inner}) {
    parent.menus = 0;
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 20), target->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(target, &request);
    EXPECT_EQ(parent.menus, 1) << (target == inner ? "a widget inside the child" : "the child");
  }
  parent.DestroyWindow();
}

// A subclass sees the messages first and leaves the rest to the old procedure.
WNDPROC g_old = nullptr;
LRESULT Sub(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == g_probe) return 100;
  return CallWindowProcA(g_old, h, m, w, l);
}

TEST_F(WindowTest, SubclassedProceduresChain) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "sub", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  g_old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Sub)));
  EXPECT_EQ(::SendMessage(w.m_hWnd, g_probe, 1, 1), 100);
  ::SendMessage(w.m_hWnd, WM_SIZE, 0, MAKELPARAM(5, 6));
  EXPECT_EQ(w.width, 5);
  SetWindowLongPtrA(w.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_old));
}

// An object that takes over a window another object already owns: it
// gets every message first, and its default processing is the first
// object, called directly.
class Taker : public CWnd {
 public:
  std::vector<std::string> seen;
  WNDPROC recorded = nullptr;
  bool ended = false;

 protected:
  void PreSubclassWindow() override { recorded = m_pfnSuper; }
  void OnChar(UINT ch, UINT, UINT) {
    seen.push_back(std::string("taker ") + static_cast<char>(ch));
    if (ch != 'x') Default();
  }
  void PostNcDestroy() override { ended = true; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Taker, CWnd)
  ON_WM_CHAR()
END_MESSAGE_MAP()

TEST_F(WindowTest, AWindowOfAnotherObjectIsTakenOverWithThatObjectAsThePreviousProcedure) {
  Recorder first;
  ASSERT_TRUE(first.CreateEx(0, nullptr, "owned", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  Taker taker;
  ASSERT_TRUE(taker.SubclassWindow(first.m_hWnd));
  EXPECT_FALSE(taker.SubclassWindow(first.m_hWnd)) << "once";
  ASSERT_NE(taker.recorded, nullptr) << "the previous procedure is known to the pre-subclass hook";
  EXPECT_EQ(CWnd::FromHandlePermanent(first.m_hWnd), &taker);
  ::SendMessage(first.m_hWnd, WM_CHAR, 'a', 0);
  ::SendMessage(first.m_hWnd, WM_CHAR, 'x', 0);
  EXPECT_EQ(taker.seen, (std::vector<std::string>{"taker a", "taker x"}));
  EXPECT_EQ(first.seen, (std::vector<std::string>{"char a"})) << "only what the taker left to the default";
  ::CallWindowProcA(taker.recorded, first.m_hWnd, WM_CHAR, 'b', 0);
  EXPECT_EQ(first.seen.back(), "char b") << "the previous procedure called directly";
  ::SendMessage(first.m_hWnd, WM_SIZE, 0, MAKELPARAM(7, 8));
  EXPECT_EQ(first.width, 7) << "messages the taker has no entry for reach the first object";

  // Given back, the window is the first object's again.
  EXPECT_EQ(taker.UnsubclassWindow(), first.m_hWnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(first.m_hWnd), &first);
  ::SendMessage(first.m_hWnd, WM_CHAR, 'c', 0);
  EXPECT_EQ(taker.seen.size(), 2u);
  EXPECT_EQ(first.seen.back(), "char c");

  // Taken over again and destroyed: both objects let the window go.
  ASSERT_TRUE(taker.SubclassWindow(first.m_hWnd));
  const HWND window = first.m_hWnd;
  ::DestroyWindow(window);
  EXPECT_TRUE(taker.ended);
  EXPECT_EQ(taker.m_hWnd, nullptr);
  EXPECT_EQ(first.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

// Many windows taken over at once (an order screen's spin edits take one
// each, and several screens may be open): every one keeps its chain, and
// one window takes several objects stacked until its levels are used up.
TEST_F(WindowTest, AnyNumberOfWindowsAreTakenOverAtOnce) {
  constexpr int kWindows = 150;
  std::vector<std::unique_ptr<Recorder>> firsts;
  std::vector<std::unique_ptr<Taker>> takers;
  for (int i = 0; i < kWindows; ++i) {
    firsts.push_back(std::make_unique<Recorder>());
    ASSERT_TRUE(firsts.back()->CreateEx(0, nullptr, "owned", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    takers.push_back(std::make_unique<Taker>());
    ASSERT_TRUE(takers.back()->SubclassWindow(firsts.back()->m_hWnd)) << "window " << i;
  }
  // Some go and others come in their place while the rest stay chained.
  for (int i = 0; i < kWindows; i += 3) {
    firsts[i]->DestroyWindow();
    ASSERT_TRUE(firsts[i]->CreateEx(0, nullptr, "again", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
    takers[i] = std::make_unique<Taker>();
    ASSERT_TRUE(takers[i]->SubclassWindow(firsts[i]->m_hWnd)) << "window " << i << " again";
  }
  for (int i = 0; i < kWindows; ++i) {
    ::SendMessage(firsts[i]->m_hWnd, WM_CHAR, 'a', 0);
    ::SendMessage(firsts[i]->m_hWnd, WM_CHAR, 'x', 0);
    EXPECT_EQ(takers[i]->seen, (std::vector<std::string>{"taker a", "taker x"})) << "window " << i;
    EXPECT_EQ(firsts[i]->seen, (std::vector<std::string>{"char a"})) << "window " << i;
  }

  // Stacked on one window: each object's default is the one below it.
  Recorder base;
  ASSERT_TRUE(base.CreateEx(0, nullptr, "stacked", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
  std::vector<std::unique_ptr<Taker>> stack;
  for (;;) {
    auto next = std::make_unique<Taker>();
    if (!next->SubclassWindow(base.m_hWnd)) break;
    stack.push_back(std::move(next));
    ASSERT_LE(stack.size(), 64u) << "a window's stack has an end";
  }
  ASSERT_GE(stack.size(), 8u);
  EXPECT_EQ(CWnd::FromHandlePermanent(base.m_hWnd), stack.back().get()) << "a refused object leaves the window as it was";
  ::SendMessage(base.m_hWnd, WM_CHAR, 'b', 0);
  for (const auto& taker : stack) EXPECT_EQ(taker->seen, (std::vector<std::string>{"taker b"}));
  EXPECT_EQ(base.seen, (std::vector<std::string>{"char b"}));
  // The top given back frees its level for the next object.
  stack.back()->UnsubclassWindow();
  stack.pop_back();
  EXPECT_EQ(CWnd::FromHandlePermanent(base.m_hWnd), stack.back().get());
  auto again = std::make_unique<Taker>();
  EXPECT_TRUE(again->SubclassWindow(base.m_hWnd));
  ::SendMessage(base.m_hWnd, WM_CHAR, 'c', 0);
  EXPECT_EQ(again->seen, (std::vector<std::string>{"taker c"}));
  EXPECT_EQ(base.seen.back(), "char c");
}

TEST_F(WindowTest, PaintedPixelsReadBackFromTheWidget) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
  QImage image = mfctest::Picture(w.GetWidget());
  EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(40, 50), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(80, 50), QColor(255, 255, 255)) << "a line leaves out its end point";
  // A rubber band drawn twice with XOR leaves the picture as it was.
  auto band = [&w] {
    CClientDC dc(&w);
    dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(5, 5, 60, 40);
  };
  band();
  image = mfctest::Picture(w.GetWidget());
  EXPECT_EQ(image.pixelColor(5, 20), QColor(0, 0, 0)) << "white XOR white";
  EXPECT_EQ(image.pixelColor(20, 39), QColor(0, 0, 0));
  band();
  image = mfctest::Picture(w.GetWidget());
  EXPECT_EQ(image.pixelColor(5, 20), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
  mfctest::Keep(image, "paint.png");
  // A memory DC on a bitmap, copied with BitBlt.
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 10, 10));
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, 10, 10, RGB(0, 128, 0));
  EXPECT_EQ(memory.GetPixel(3, 3), RGB(0, 128, 0));
  BITMAP info{};
  EXPECT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 10);
}

// Records the system commands that reach the window; a refusing window
// drops them, as a frame does while its screen is locked.
class SysCommandProbe : public CWnd {
 public:
  std::vector<UINT> seen;
  bool refuse = false;

 protected:
  void OnSysCommand(UINT id, LPARAM lParam) {
    seen.push_back(id & 0xFFF0);
    if (!refuse) CWnd::OnSysCommand(id, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SysCommandProbe, CWnd)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

// Qt's events and the posted messages until the condition holds, a bounded
// number of rounds.
template <typename Done>
bool Settle(Done done) {
  for (int round = 0; round < 200; ++round) {
    if (done()) return true;
    QApplication::processEvents();
    platform::PumpThreadMessages();
  }
  return done();
}

enum class Shown { Normal, Minimized, Maximized };

const char* Name(Shown s) { return s == Shown::Minimized ? "minimised" : s == Shown::Maximized ? "maximised" : "normal"; }
std::ostream& operator<<(std::ostream& out, Shown s) { return out << Name(s); }

Shown TreeState(CWnd& w) { return w.IsIconic() ? Shown::Minimized : w.IsZoomed() ? Shown::Maximized : Shown::Normal; }

Shown WidgetState(CWnd& w) {
  return w.GetWidget()->isMinimized() ? Shown::Minimized : w.GetWidget()->isMaximized() ? Shown::Maximized : Shown::Normal;
}

int ShowCommandFor(Shown s) { return s == Shown::Minimized ? SW_MINIMIZE : s == Shown::Maximized ? SW_MAXIMIZE : SW_SHOWNORMAL; }

struct OutsideChange {
  Shown start;
  Qt::WindowStates outside;  // what the window manager does to the widget
  UINT command;              // the system command the window is asked
  Shown carriedOut;          // the state once the default carried it out
};

TEST_F(WindowTest, TheWindowManagersStateChangesBecomeSystemCommandsTheWindowDecides) {
  const OutsideChange cases[] = {
      {Shown::Normal, Qt::WindowMaximized, SC_MAXIMIZE, Shown::Maximized},
      {Shown::Normal, Qt::WindowMinimized, SC_MINIMIZE, Shown::Minimized},
      {Shown::Minimized, Qt::WindowNoState, SC_RESTORE, Shown::Normal},
      {Shown::Minimized, Qt::WindowMaximized, SC_RESTORE, Shown::Normal},
      {Shown::Maximized, Qt::WindowNoState, SC_RESTORE, Shown::Normal},
      {Shown::Maximized, Qt::WindowMinimized, SC_MINIMIZE, Shown::Minimized},
  };
  for (const OutsideChange& c : cases) {
    for (bool refuse : {true, false}) {
      SCOPED_TRACE(std::string("from ") + Name(c.start) + " to " + Name(c.carriedOut) + (refuse ? ", refused" : ", carried out"));
      SysCommandProbe w;
      ASSERT_TRUE(w.CreateEx(0, nullptr, "state", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr));
      w.ShowWindow(SW_SHOW);
      if (c.start != Shown::Normal) w.ShowWindow(ShowCommandFor(c.start));
      ASSERT_TRUE(Settle([&] { return WidgetState(w) == c.start; }));
      mfctest::Pump();
      ASSERT_TRUE(w.seen.empty()) << "the window's own ShowWindow asks nothing";
      w.refuse = refuse;
      w.GetWidget()->setWindowState(c.outside);
      ASSERT_TRUE(Settle([&] { return !w.seen.empty(); }));
      const Shown expected = refuse ? c.start : c.carriedOut;
      ASSERT_TRUE(Settle([&] { return WidgetState(w) == expected && TreeState(w) == expected; }))
          << "widget " << Name(WidgetState(w)) << ", tree " << Name(TreeState(w));
      mfctest::Pump();
      EXPECT_EQ(w.seen, std::vector<UINT>{c.command}) << "asked once, no echo";
      EXPECT_EQ(WidgetState(w), expected);
      EXPECT_EQ(TreeState(w), expected);
    }
  }
}

TEST_F(WindowTest, ShowWindowStatesAskNoSystemCommandAndTheWidgetFollowsTheTree) {
  const std::vector<std::vector<int>> sequences = {
      {SW_MAXIMIZE},
      {SW_MINIMIZE},
      {SW_MINIMIZE, SW_RESTORE},
      {SW_MAXIMIZE, SW_RESTORE},
      {SW_MAXIMIZE, SW_MINIMIZE, SW_RESTORE},
      {SW_MINIMIZE, SW_SHOWNORMAL},
      {SW_MAXIMIZE, SW_SHOWNORMAL},
      {SW_SHOWMINNOACTIVE, SW_MAXIMIZE},
      {SW_MINIMIZE, SW_RESTORE, SW_MINIMIZE, SW_RESTORE},
  };
  for (bool pumpBetween : {false, true}) {
    for (const auto& sequence : sequences) {
      SCOPED_TRACE(::testing::PrintToString(sequence) + (pumpBetween ? " pumped between" : " at once"));
      SysCommandProbe w;
      ASSERT_TRUE(w.CreateEx(0, nullptr, "shown", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr));
      w.ShowWindow(SW_SHOW);
      mfctest::Pump();
      for (int command : sequence) {
        w.ShowWindow(command);
        if (pumpBetween) mfctest::Pump();
      }
      mfctest::Pump();
      mfctest::Pump();
      EXPECT_TRUE(w.seen.empty());
      EXPECT_EQ(WidgetState(w), TreeState(w)) << "widget " << Name(WidgetState(w)) << ", tree " << Name(TreeState(w));
    }
  }
}

}  // namespace

namespace {

// A window that fills its client area with one colour.
class Filler : public CWnd {
 public:
  COLORREF colour = RGB(255, 255, 255);

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Filler, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

}  // namespace

// What waits to be painted: nothing after a paint, the bounds of every
// rectangle asked for since, nothing again once painted.
TEST_F(WindowTest, TheUpdateRectangleIsWhatWaitsToBePainted) {
  Filler w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "update", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
  mfctest::Picture(w.GetWidget());
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(::GetUpdateRect(w.m_hWnd, &r, FALSE));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 0, 0}));
  const RECT a{10, 5, 20, 15}, b{40, 30, 50, 35};
  ::InvalidateRect(w.m_hWnd, &a, FALSE);
  ::InvalidateRect(w.m_hWnd, &b, FALSE);
  EXPECT_TRUE(::GetUpdateRect(w.m_hWnd, &r, FALSE));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 5, 50, 35}));
  mfctest::Picture(w.GetWidget());
  EXPECT_FALSE(::GetUpdateRect(w.m_hWnd, nullptr, FALSE));
  EXPECT_FALSE(::GetUpdateRect(nullptr, &r, FALSE)) << "no window";
}

// A layered child window is shown blended over its parent at the alpha
// set; a window without the layered style refuses, and taking the style
// away shows the child opaque again.
TEST_F(WindowTest, LayeredChildWindowsBlendOverTheParent) {
  Filler parent;
  parent.colour = RGB(255, 255, 255);
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "layers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
  Filler child;
  child.colour = RGB(255, 0, 0);
  ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, parent.m_hWnd, nullptr));
  EXPECT_FALSE(::SetLayeredWindowAttributes(child.m_hWnd, 0, 128, LWA_ALPHA)) << "not layered";
  EXPECT_FALSE(::SetLayeredWindowAttributes(nullptr, 0, 128, LWA_ALPHA));
  QImage image = mfctest::Picture(parent.GetWidget());
  EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));

  child.ModifyStyleEx(0, WS_EX_LAYERED);
  ASSERT_TRUE(::SetLayeredWindowAttributes(child.m_hWnd, 0, 128, LWA_ALPHA));
  image = mfctest::Picture(parent.GetWidget());
  const QColor blended = image.pixelColor(20, 20);
  EXPECT_EQ(blended.red(), 255);
  EXPECT_NEAR(blended.green(), 127, 2);
  EXPECT_NEAR(blended.blue(), 127, 2);
  EXPECT_EQ(image.pixelColor(80, 60), QColor(255, 255, 255)) << "the parent itself stays opaque";
  mfctest::Keep(image, "layered.png");

  child.ModifyStyleEx(WS_EX_LAYERED, 0);
  image = mfctest::Picture(parent.GetWidget());
  EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  ~PaintCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace

// A window painted from its own picture covers its widget: painting a
// child window again paints nothing of the windows beneath it (the
// parent's client area, the frame's edges and caption), and the picture
// is the same as painting everything.
TEST_F(WindowTest, RepaintingAChildPaintsNothingBeneathIt) {
  Filler parent;
  parent.colour = RGB(0, 0, 255);
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "beneath", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 160, 120, nullptr, nullptr));
  Filler child;
  child.colour = RGB(0, 200, 0);
  ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 40, parent.m_hWnd, nullptr));
  QWidget* frame = parent.GetWidget();
  QWidget* area = child.GetWidget()->parentWidget();
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  const QImage before = mfctest::Picture(frame);
  frame->repaint();
  PaintCounter frameCount(frame), areaCount(area), childCount(child.GetWidget());
  for (const char* how : {"the whole child", "a part of it"}) {
    SCOPED_TRACE(how);
    const int childBefore = childCount.paints;
    if (std::string(how) == "the whole child") child.GetWidget()->repaint();
    else child.GetWidget()->repaint(QRect(5, 5, 20, 10));
    EXPECT_GT(childCount.paints, childBefore);
    EXPECT_EQ(areaCount.paints, 0) << "the parent's client area was painted under the child";
    EXPECT_EQ(frameCount.paints, 0) << "the frame was painted under the child";
  }
  const QImage after = mfctest::Picture(frame);
  EXPECT_EQ(after, before);
  EXPECT_EQ(after.pixelColor(after.width() - 20, after.height() - 20), QColor(0, 0, 255));
}

namespace {

// A window of its own centred on its owner stays on the screen's work area
// when the owner reaches past an edge of it: its caption is never above the
// screen, its edges never past it.
TEST_F(WindowTest, ACentredWindowStaysOnTheWorkArea) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  struct Case {
    const char* what;
    int ownerX, ownerY;  // from the work area's top left
    int ownerWidth, ownerHeight;
  } cases[] = {
      {"owner above the screen", 100, -250, 300, 200},
      {"owner left of the screen", -280, 100, 300, 200},
      {"owner past the bottom right", 10000, 10000, 300, 200},
      {"owner smaller than the window at the top", 0, 0, 60, 40},
  };
  for (const Case& c : cases) {
    CWnd owner, window;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, work.left + c.ownerX, work.top + c.ownerY, c.ownerWidth,
                               c.ownerHeight, nullptr, nullptr))
        << c.what;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "window", WS_POPUP | WS_CAPTION, 0, 0, 240, 180, owner.m_hWnd, nullptr))
        << c.what;
    window.CenterWindow(&owner);
    CRect at;
    window.GetWindowRect(&at);
    EXPECT_GE(at.left, work.left) << c.what;
    EXPECT_GE(at.top, work.top) << c.what;
    EXPECT_LE(at.right, work.right) << c.what;
    EXPECT_LE(at.bottom, work.bottom) << c.what;
    EXPECT_EQ(at.Width(), 240) << c.what << ": the size stays";
    window.DestroyWindow();
    owner.DestroyWindow();
  }
  // Inside the work area a window is centred on its owner as before.
  CWnd owner, window;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, work.left + 100, work.top + 100, 400, 300, nullptr, nullptr));
  ASSERT_TRUE(window.CreateEx(0, nullptr, "window", WS_POPUP, 0, 0, 200, 100, owner.m_hWnd, nullptr));
  window.CenterWindow(&owner);
  CRect at;
  window.GetWindowRect(&at);
  EXPECT_EQ(at.left, work.left + 200);
  EXPECT_EQ(at.top, work.top + 200);
  window.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
