// A click on a list box's rows is the window's mouse input: the rows' area
// gives WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP to the window at the
// rows' coordinates, and the row is selected (LBN_SELCHANGE) only when the
// window's procedure lets the default run.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

namespace {

constexpr UINT kListId = 433;

class Host : public CWnd {
 public:
  std::vector<UINT> codes;  // the list's notification codes

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (LOWORD(w) == kListId) codes.push_back(HIWORD(w));
    return CWnd::OnCommand(w, l);
  }
};

// Records the mouse messages it gets; swallows the press when told to.
class WatchedList : public CListBox {
 public:
  std::vector<std::pair<UINT, POINT>> seen;
  bool swallowPress = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
      seen.emplace_back(message, POINT{static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l))});
      if (message == WM_LBUTTONDOWN && swallowPress) return 0;
    }
    return CListBox::WindowProc(message, w, l);
  }
};

class ListClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "list host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 260, nullptr, nullptr));
  }
  void TearDown() override {
    host.DestroyWindow();
    mfctest::Pump();
  }
  Host host;
};

int Count(const std::vector<std::pair<UINT, POINT>>& seen, UINT message) {
  int n = 0;
  for (const auto& [m, p] : seen) n += m == message;
  return n;
}

TEST_F(ListClickTest, AClickOnARowReachesTheWindowAndSelectsThroughTheDefault) {
  struct Case {
    const char* name;
    DWORD style;
    bool swallowPress;
    int selected;  // after a click on row 2
    int selChanges;
  };
  const std::vector<Case> cases = {
      {"child with a border", WS_CHILD | WS_BORDER | WS_VSCROLL, false, 2, 1},
      {"child without a border", WS_CHILD | WS_VSCROLL, false, 2, 1},
      {"press kept from the default", WS_CHILD | WS_BORDER | WS_VSCROLL, true, LB_ERR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedList list;
    list.swallowPress = c.swallowPress;
    ASSERT_TRUE(list.Create(c.style | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(10, 10, 150, 150), &host, kListId));
    for (const char* item : {"Alpha", "Beta", "Gamma", "Delta"}) list.AddString(item);
    mfctest::Pump();
    host.codes.clear();
    RECT row{};
    ASSERT_EQ(::SendMessage(list.m_hWnd, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)), 0);
    auto* view = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
    ASSERT_TRUE(view);
    const QPoint at((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    mfctest::Pump();
    // Each press and release once, where the row lies in the window's coordinates.
    EXPECT_EQ(Count(list.seen, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Count(list.seen, WM_LBUTTONUP), 1);
    for (const auto& [m, p] : list.seen) {
      if (m != WM_LBUTTONDOWN && m != WM_LBUTTONUP) continue;
      EXPECT_EQ(p.x, at.x());
      EXPECT_EQ(p.y, at.y());
    }
    EXPECT_EQ(list.GetCurSel(), c.selected);
    int changes = 0;
    for (UINT code : host.codes) changes += code == LBN_SELCHANGE;
    EXPECT_EQ(changes, c.selChanges);
    list.DestroyWindow();
  }
}

// The drop-down form: a pop-up list that closes itself on the button's
// release, from inside the release's own event.
class ClosingList : public CListBox {
 public:
  int chosen = -2;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_LBUTTONUP) {
      chosen = static_cast<int>(SendMessage(LB_GETCURSEL));
      DestroyWindow();
      return 0;
    }
    return CListBox::WindowProc(message, w, l);
  }
};

TEST_F(ListClickTest, APopUpListClosedByTheReleaseKnowsTheClickedRow) {
  ClosingList list;
  ASSERT_TRUE(list.CreateEx(0, "ListBox", nullptr, WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 40, 40, 120, 90,
                            host.m_hWnd, nullptr));
  for (const char* item : {"one", "two", "three"}) list.AddString(item);
  list.ShowWindow(SW_SHOW);
  mfctest::Pump();
  RECT row{};
  ASSERT_EQ(::SendMessage(list.m_hWnd, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)), 0);
  auto* view = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
  ASSERT_TRUE(view);
  const HWND h = list.m_hWnd;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
  mfctest::Pump();
  EXPECT_EQ(list.chosen, 1);
  EXPECT_FALSE(::IsWindow(h));
}

}  // namespace
