// The pane splitter in a window of its own: first layout, drags and their
// limits, Escape, resizes, the profile values and the panes' notifications.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PaneSplitter.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/registry.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;

// Rectangles in failure messages.
void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

QNTEST_QT_APPLICATION();

// The id is also part of the profile section names, "splt\\init_h22028" and "splt\\init_v22028",
// which EachModeKeepsOnlyItsOwnProfileValue reads.
constexpr UINT kSplitterId = 22028;
// The mode travels in the low bits of the window style given to Create and comes back from
// GetSplitMode. With 2 the panes lie one above the other, with 1 side by side.
constexpr DWORD kHorizontal = 2, kVertical = 1;

// The dialog side: it records the commands that reach it.
class Host : public CWnd {
 public:
  std::vector<UINT> commands;
  // The message goes on to CWnd after it is noted, so recording does not change how the host
  // behaves.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs that overlap from sharing a registry store.
    folder = fs::temp_directory_path() / ("qmsplitter_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::setenv("QN_REGISTRY_FILE", (folder / "registry").c_str(), 1);
    AfxWinInit();
    // QN_REGISTRY_FILE has to be set before the application object and its registry key exist, so
    // that profile values land in this test's folder.
    app = std::make_unique<CWinApp>("QMSelectSymbol_tests");
    app->SetRegistryKey("Dravelle");
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 400, nullptr,
                              nullptr));
    MakePanes();
  }
  // The splitter's window is destroyed while its parent, the host, still exists. The folder goes
  // last, when no window or application is left to write a profile value into it.
  void TearDown() override {
    if (splitter) splitter->DestroyWindow();
    splitter.reset();
    host.DestroyWindow();
    app.reset();
    fs::remove_all(folder);
    fs::remove(folder.string() + ".lock");  // the registry store's lock sits beside its folder
  }
  void MakePanes() {
    // Both buttons start as children of the host. Once Make has run, their parent is the splitter,
    // as FirstUseLeavesTwiceTheMinimum checks.
    first = std::make_unique<CButton>();
    second = std::make_unique<CButton>();
    ASSERT_TRUE(first->Create("first", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 1001));
    ASSERT_TRUE(second->Create("second", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 1002));
  }
  // A splitter of 200 x 300 pixels at (10, 10) of the host, minimums 50.
  void Make(DWORD mode, const CRect& rect = CRect(10, 10, 210, 310)) {
    splitter = std::make_unique<CPaneSplitter>();
    ASSERT_TRUE(splitter->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | mode, &host, first.get(), second.get(),
                                 kSplitterId, rect, 50, 50));
  }
  // The panes go with the splitter's window: a new splitter gets new ones.
  void Remake(DWORD mode) {
    splitter->DestroyWindow();
    MakePanes();
    Make(mode);
  }
  // A pane's rectangle in the splitter's client coordinates.
  CRect Place(CWnd& pane) {
    CRect r;
    pane.GetWindowRect(&r);
    splitter->ScreenToClient(&r);
    return r;
  }
  // SendMessage returns after the window has handled the message, so the new position can be
  // checked straight after Drag. Coordinates are in the splitter's client area, and the release
  // carries no MK_LBUTTON because the button is up by then.
  void Drag(int fromX, int fromY, int toX, int toY) {
    splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, fromY));
    splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
  }

  fs::path folder;  // the registry store and its lock
  std::unique_ptr<CWinApp> app;
  // Members are destroyed in reverse order, so the host outlives the panes and the splitter that
  // had windows inside it.
  Host host;
  std::unique_ptr<CButton> first, second;
  std::unique_ptr<CPaneSplitter> splitter;
};

// With a minimum of 50, the pane that keeps its size starts at 2 * 50 = 100 pixels: the bottom one
// in a horizontal split, the left one in a vertical split. The bar takes 3 pixels, here rows 197
// to 199.
TEST_F(SplitterTest, FirstUseLeavesTwiceTheMinimum) {
  Make(kHorizontal);
  EXPECT_EQ(splitter->GetSplitMode(), 2);
  EXPECT_EQ(Place(*second), CRect(0, 200, 200, 300)) << "the bottom pane is 100 pixels high";
  EXPECT_EQ(Place(*first), CRect(0, 0, 200, 197)) << "the top pane ends 3 pixels above";
  EXPECT_EQ(splitter->GetSplitPos(), 200);
  EXPECT_EQ(first->GetParent(), splitter.get());

  Remake(kVertical);
  EXPECT_EQ(splitter->GetSplitMode(), 1);
  EXPECT_EQ(Place(*first), CRect(0, 0, 100, 300)) << "the bar stands at twice the left minimum";
  EXPECT_EQ(Place(*second), CRect(103, 0, 200, 300));
  EXPECT_EQ(splitter->GetSplitPos(), 100);
}

TEST_F(SplitterTest, DragsStopAtTheMinimums) {
  Make(kHorizontal);
  struct Case {
    int to;
    int bottomTop;
  };
  // Each drag starts on the bar where the last one left it (bottom top - 1).
  const Case cases[] = {{120, 121}, {10, 51}, {295, 251}, {200, 201}};
  for (const Case& c : cases) {
    const int bar = splitter->GetSplitPos() - 1;
    Drag(20, bar, 20, c.to);
    EXPECT_EQ(splitter->GetSplitPos(), c.bottomTop) << "drag to " << c.to;
    EXPECT_EQ(Place(*first).bottom, c.bottomTop - 3) << "drag to " << c.to;
  }
}

TEST_F(SplitterTest, TheLeftMinimumWinsWhenThereIsTooLittleRoom) {
  Make(kVertical, CRect(10, 10, 90, 110));  // 80 wide, minimums 50 and 50
  // The bar first stands at x = 100, twice the minimum, although the splitter is just 80 wide. The
  // press has to be at 100 to catch it.
  Drag(100, 20, 10, 20);
  EXPECT_EQ(Place(*first).right, 49) << "x clamped to the left minimum, pane ends at x - 1";
  // The bar now covers x = 49 to 51, so 50 is on it. The limits cross here (50 from the left, 80 -
  // 50 = 30 from the right), and the left one is applied.
  Drag(50, 20, 70, 20);
  EXPECT_EQ(Place(*first).right, 49) << "the right minimum would want x <= 30";
}

TEST_F(SplitterTest, PressesOutsideTheBarAndStrayReleasesDoNothing) {
  Make(kHorizontal);
  // Row 20 belongs to the top pane, far from the bar at 197 to 199, so the press must not begin a
  // drag.
  Drag(20, 20, 20, 120);
  EXPECT_EQ(splitter->GetSplitPos(), 200);
  // No press came before this release. Were it taken for the end of a drag, the position would
  // become 61.
  splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 60));
  EXPECT_EQ(splitter->GetSplitPos(), 200);
}

TEST_F(SplitterTest, EscapeEndsADragWithoutMovingAndGivesTheFocusBack) {
  Make(kHorizontal);
  first->SetFocus();
  splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 199));
  splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 80));
  // The key is handed to PreTranslateMessage directly because the test runs no message loop that
  // would do so.
  MSG escape{splitter->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
  splitter->PreTranslateMessage(&escape);
  EXPECT_EQ(CWnd::GetFocus(), first.get());
  splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 80));
  EXPECT_EQ(splitter->GetSplitPos(), 200) << "the release after Escape is no drag";
  EXPECT_EQ(Place(*second), CRect(0, 200, 200, 300));
}

TEST_F(SplitterTest, ResizesKeepTheBottomHeightWhileTheMinimumsAllow) {
  Make(kHorizontal);
  struct Case {
    int height;
    CRect bottom;
  };
  const Case cases[] = {
      {400, CRect(0, 300, 200, 400)},  // enlarged: still 100 high
      {120, CRect(0, 51, 200, 120)},   // shrunk: the bar stops at the top minimum
      {500, CRect(0, 400, 200, 500)},  // enlarged again: the kept height is back
  };
  for (const Case& c : cases) {
    // At height 120 the kept 100 pixels would put the bottom pane at 20, so the top minimum moves
    // it to 51. The 100 must survive that squeeze, since height 500 expects 500 - 100 = 400.
    splitter->MoveWindow(10, 10, 200, c.height);
    EXPECT_EQ(Place(*second), c.bottom) << "height " << c.height;
  }
  Remake(kVertical);
  splitter->MoveWindow(10, 10, 350, 300);
  EXPECT_EQ(Place(*first), CRect(0, 0, 100, 300)) << "the left pane keeps its width";
  EXPECT_EQ(Place(*second), CRect(103, 0, 350, 300));
}

TEST_F(SplitterTest, SetSplitPosPlacesTheBarWithoutMinimums) {
  Make(kHorizontal);
  // A drag would have stopped at 51; the call takes 20 as it is.
  splitter->SetSplitPos(20);
  EXPECT_EQ(Place(*second), CRect(0, 20, 200, 300));
  EXPECT_EQ(splitter->GetSplitPos(), 20);
  Remake(kVertical);
  splitter->SetSplitPos(180);
  EXPECT_EQ(Place(*first), CRect(0, 0, 180, 300));
  EXPECT_EQ(splitter->GetSplitPos(), 180);
  // A splitter without a window answers 0 to both questions.
  CPaneSplitter idle;
  EXPECT_EQ(idle.GetSplitMode(), 0);
  EXPECT_EQ(idle.GetSplitPos(), 0);
}

TEST_F(SplitterTest, EachModeKeepsOnlyItsOwnProfileValue) {
  Make(kHorizontal);
  Drag(20, 199, 20, 150);
  splitter->DestroyWindow();
  // The horizontal value is the height of the bottom pane, not the bar's position: a drop at 150
  // puts the pane at 151, and 300 - 151 = 149. The default of -1 in the next check shows that no
  // vertical value was stored.
  EXPECT_EQ(platform::GetApplicationProfileInt("splt\\init_h22028", "HorizSplitPos", -1), 149);
  EXPECT_EQ(platform::GetApplicationProfileInt("splt\\init_v22028", "VertSplitPos", -1), -1);
  MakePanes();
  Make(kHorizontal);
  EXPECT_EQ(Place(*second), CRect(0, 151, 200, 300)) << "read back at the next creation";

  Remake(kVertical);
  Drag(101, 20, 140, 20);
  splitter->DestroyWindow();
  // The vertical value is the left pane's width: a drop at 140 ends that pane at 139.
  EXPECT_EQ(platform::GetApplicationProfileInt("splt\\init_v22028", "VertSplitPos", -1), 139);
  MakePanes();
  Make(kVertical);
  EXPECT_EQ(Place(*first).right, 139);
}

TEST_F(SplitterTest, ThePanesNotificationsStillReachTheDialog) {
  Make(kHorizontal);
  ::SendMessage(splitter->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED),
                reinterpret_cast<LPARAM>(first->GetSafeHwnd()));
  // The button's parent is the splitter, so the command reaches the host by being passed on.
  // Comparing the whole vector also catches a command delivered twice.
  EXPECT_EQ(host.commands, std::vector<UINT>{1001});
}

TEST_F(SplitterTest, TheBarBetweenThePanesShowsTheDialog) {
  Make(kHorizontal);
  Drag(20, 199, 20, 120);
  QApplication::processEvents();
  QImage image = host.GetWidget()->grab().toImage();
  image.save((fs::path(QN_BIN_DIR) / ".." / "splitter.png").c_str());
  // The point (300, 300) lies to the right of the splitter, which ends at x = 210, so it shows the
  // host's bare background.
  const QColor background = image.pixelColor(300, 300);
  // In host coordinates the top pane ends at 10 + 117, the bottom one starts at 10 + 121.
  EXPECT_EQ(image.pixelColor(110, 129), background) << "the bar";
  // The splitter starts at 10 in the host, hence the added 10. The bar's rows 118 to 120 become
  // 128 to 130, with 129 in the middle.
  EXPECT_NE(image.pixelColor(110, 10 + 60), background) << "the top pane";
  EXPECT_NE(image.pixelColor(110, 10 + 200), background) << "the bottom pane";
}

}  // namespace
