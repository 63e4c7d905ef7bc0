// The engine scroll bar and the bars a container makes for children that
// do not fit.
#include "ControlScreens.h"
#include "ScrollBar.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"

namespace {

using Scrolling = uxtest::ControlScreen;

// The bar's window, its thumb rectangle in it, and a click at a point.
struct Bar {
  // Points at the interface under test; the helpers below reach the implementation class through
  // it.
  IUXCtlScrollBar* bar;
  // The static_cast has no runtime check: it holds as long as the object behind the interface is a
  // CUXCtlScrollBar.
  CUXCtlScrollBar* impl() const { return static_cast<CUXCtlScrollBar*>(bar); }
  HWND Window() const { return impl()->OwnWindow(); }
  // Part 2 is the thumb. Its rectangle is relative to the bar's own window: with the bar at top 10
  // in the dialog, a thumb at the start has top 16, just past the arrow.
  RECT Thumb() const {
    RECT r{};
    impl()->Part(2)->GetCtrlRect(&r);
    return r;
  }
  // SendMessage returns after the window has handled the message, so a test can read the new
  // position on the next line. For WM_TIMER the timer's id goes in wParam and the point is a zero
  // lParam.
  LRESULT Send(UINT message, WPARAM wParam, POINT p) const {
    return SendMessage(Window(), message, wParam, MAKELPARAM(p.x, p.y));
  }
};

// Both bars are 232 long and 16 thick, so two 16 pixel arrows leave a track of 200, the number
// behind the expected values below. The dialog's onscroll handler records each change as
// OnArgs2(direction,position), with 2 for vertical and 1 for horizontal.
constexpr const char* kBars = R"(<dialog frame-size="0" width="400" height="300" onscroll="fxtesthandlers::OnArgs2">
  <scroll name="v" left="10" top="10" width="16" height="232"/>
  <scroll name="h" left="50" top="10" width="232" height="16"/>
  </dialog>)";

// The thumb's length is page x track / (max - min + page), at least 15 but no longer than the
// track. Its top is 16 plus the free track times (pos / max - min), rounded down.
TEST_F(Scrolling, ThumbSizeAndPlaceFollowRangePageAndTrack) {
  ASSERT_NE(Open("bars", kBars), nullptr);
  Bar v{Find<IUXCtlScrollBar>("v", IID_IUXCtlScrollBar)};
  ASSERT_NE(v.bar, nullptr);
  v.bar->SetScrollInfo(2, 0, 100, 10, 0);
  ASSERT_NE(v.Window(), nullptr);
  struct Case {
    LONG min, max, page, pos;
    LONG thumbTop, thumbLength;
  } cases[] = {
      {0, 100, 10, 0, 16, 18},     // 10 x 200 / 110
      {0, 100, 1, 0, 16, 15},      // raised to the minimum
      {0, 100, 10, 100, 198, 18},  // at the end of the track
      {0, 100, 10, 50, 107, 18},   // (200 - 18) x 50 / 100
      {0, 0, 200, 0, 16, 200},     // a page over the whole content fills the track
      {20, 100, 10, 60, 149, 22},  // 10 x 200 / 90; the offset 178 x 60 / 80 from the position itself
      {0, -5, -3, 0, 16, 15},      // a negative range and page: the least thumb at the start
  };
  for (const Case& c : cases) {
    v.bar->SetScrollInfo(2, c.min, c.max, c.page, c.pos);
    const RECT thumb = v.Thumb();
    EXPECT_EQ(thumb.top, c.thumbTop) << c.min << " " << c.max << " " << c.page << " " << c.pos;
    EXPECT_EQ(thumb.bottom - thumb.top, c.thumbLength) << c.min << " " << c.max << " " << c.page << " " << c.pos;
    EXPECT_EQ(thumb.right - thumb.left, 16);
  }
  // A track not longer than 15 pixels: the thumb fills it.
  v.bar->Move(10, 10, 16, 46, nullptr);
  // A height of 46 less two arrows of 16 leaves a track of 14, below the 15 pixel minimum, so the
  // track's length wins.
  v.bar->SetScrollInfo(2, 0, 100, 10, 50);
  EXPECT_EQ(v.Thumb().bottom - v.Thumb().top, 14);
}

// Clicks and timer messages are sent by hand, so the repeat is tested without waiting. The
// positions carry over from one block to the next: a changed step or range shifts the later
// numbers too.
TEST_F(Scrolling, ArrowsPagesAndWheelStepAndRepeatByTheirTimers) {
  ASSERT_NE(Open("bars", kBars), nullptr);
  Bar v{Find<IUXCtlScrollBar>("v", IID_IUXCtlScrollBar)};
  Bar h{Find<IUXCtlScrollBar>("h", IID_IUXCtlScrollBar)};
  ASSERT_TRUE(v.bar && h.bar);
  v.bar->SetScrollInfo(2, 0, 100, 30, 0);
  h.bar->SetScrollInfo(1, 0, 100, 30, 0);
  v.bar->SetUpDownStep(7);
  ResetCalls();
  // Inside the lower arrow, which covers 216 to 232.
  const POINT down{8, 232 - 8};
  v.Send(WM_LBUTTONDOWN, MK_LBUTTON, down);
  EXPECT_EQ(v.impl()->Position(), 7) << "one step at once";
  // Timer 100 ends the delay without moving the bar; after it, each timer 200 message makes one
  // step. Three of them take 7 to 28.
  v.Send(WM_TIMER, 100, POINT{});
  EXPECT_EQ(v.impl()->Position(), 7) << "the delay turns into the repeat";
  for (int i = 0; i < 3; ++i) v.Send(WM_TIMER, 200, POINT{});
  EXPECT_EQ(v.impl()->Position(), 28);
  v.Send(WM_LBUTTONUP, 0, down);
  EXPECT_EQ(Calls(), "OnArgs2(2,7);OnArgs2(2,14);OnArgs2(2,21);OnArgs2(2,28);") << "each change reaches the owner";
  ResetCalls();

  // Page steps below the thumb repeat past it until the button is released.
  v.Send(WM_LBUTTONDOWN, MK_LBUTTON, POINT{8, 200});
  EXPECT_EQ(v.impl()->Position(), 58);
  v.Send(WM_TIMER, 100, POINT{});
  // The page is 30, so the ticks go 58, 88, then 100 instead of 118. The third tick finds the bar
  // at its maximum and sends no notification.
  for (int i = 0; i < 3; ++i) v.Send(WM_TIMER, 200, POINT{});
  EXPECT_EQ(v.impl()->Position(), 100) << "never past the maximum";
  v.Send(WM_KILLFOCUS, 0, POINT{});
  v.Send(WM_LBUTTONUP, 0, POINT{8, 200});
  EXPECT_EQ(Calls(), "OnArgs2(2,58);OnArgs2(2,88);OnArgs2(2,100);") << "unchanged positions go nowhere";
  ResetCalls();
  // The point is in the upper arrow, so the step is 7 back from 100.
  v.Send(WM_LBUTTONDOWN, MK_LBUTTON, POINT{8, 8});
  v.Send(WM_LBUTTONUP, 0, POINT{8, 8});
  EXPECT_EQ(v.impl()->Position(), 93);
  v.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{8, 8});
  EXPECT_EQ(v.impl()->Position(), 86) << "a double click steps once more";

  // The wheel's delta is the high word of wParam. A notch of 120 moves 3 x 7 = 21 towards the
  // start, from 86 to 65, and -120 moves the same way back.
  SendMessage(v.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(v.impl()->Position(), 65) << "three line steps a notch";
  SendMessage(v.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(v.impl()->Position(), 86);
  SendMessage(h.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(h.impl()->Position(), 0) << "a horizontal bar ignores the wheel";

  ResetCalls();
  v.bar->SetPos(86);
  EXPECT_EQ(Calls(), "") << "the same position notifies nobody";
  // A position past the end is cut to the maximum, and the handler gets the cut value.
  v.bar->SetPos(500);
  EXPECT_EQ(v.impl()->Position(), 100);
  EXPECT_EQ(Calls(), "OnArgs2(2,100);");
}

TEST_F(Scrolling, ThumbDragStaysInRangeAndAFullThumbDoesNotMove) {
  ASSERT_NE(Open("bars", kBars), nullptr);
  Bar v{Find<IUXCtlScrollBar>("v", IID_IUXCtlScrollBar)};
  ASSERT_NE(v.bar, nullptr);
  v.bar->SetScrollInfo(2, 0, 182, 18, 0);  // thumb 18 of 200: one unit a pixel
  const RECT thumb = v.Thumb();
  // The grip is 5 pixels below the thumb's top. The drag counts from the point gripped, so a move
  // of 40 pixels gives position 40, not 45.
  const POINT grip{8, thumb.top + 5};
  v.Send(WM_LBUTTONDOWN, MK_LBUTTON, grip);
  v.Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{8, grip.y + 40});
  EXPECT_EQ(v.impl()->Position(), 40);
  // Shift suspends the drag without ending it: the next move without Shift moves the thumb again.
  v.Send(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, POINT{8, grip.y + 60});
  EXPECT_EQ(v.impl()->Position(), 40) << "dragging with Shift held does nothing";
  v.Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{8, grip.y + 900});
  EXPECT_EQ(v.impl()->Position(), 182) << "never past the maximum";
  v.Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{8, grip.y - 900});
  EXPECT_EQ(v.impl()->Position(), 0);
  v.Send(WM_LBUTTONUP, 0, grip);
  v.Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{8, grip.y + 40});
  EXPECT_EQ(v.impl()->Position(), 0) << "the drag ends with the release";

  v.bar->SetScrollInfo(2, 0, 0, 50, 0);  // the thumb fills the track
  // With no range and a full thumb there is neither free track nor distance to scale by, so a drag
  // of 50 pixels must leave the position at 0.
  v.Send(WM_LBUTTONDOWN, MK_LBUTTON, POINT{8, 100});
  v.Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{8, 150});
  EXPECT_EQ(v.impl()->Position(), 0);
  v.Send(WM_LBUTTONUP, 0, POINT{8, 150});
}

// A container's bars by the size of its children's union (bar thickness 16).
TEST_F(Scrolling, AContainerMakesTheBarsItsChildrenNeed) {
  ASSERT_NE(Open("box", R"(<dialog frame-size="0" width="300" height="300">
    <cell name="box" left="10" top="10" width="100" height="100" style="NCS_AUTOVSCROLL|NCS_AUTOHSCROLL"
          onscroll="fxtesthandlers::OnArgs2"/>
    </dialog>)"),
            nullptr);
  IUXControl* box = Find("box");
  ASSERT_NE(box, nullptr);
  IUXContainer* container = nullptr;
  box->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&container));
  ASSERT_NE(container, nullptr);
  IOleObject* made = nullptr;
  char tag[] = "cell";
  ASSERT_EQ(container->CreateObjectEx(tag, nullptr, 0, 0, 10, 10, &made), S_OK);
  IUXControl* child = nullptr;
  // The child keeps its own reference from here to the end of the test, which lets the creation
  // and container references go at once.
  made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&child));
  made->Release();
  container->Release();
  ASSERT_NE(child, nullptr);
  struct Case {
    LONG width, height;
    bool vertical, horizontal;
    // The range is the child's size less the client left by the other bar. For 90 x 101 the
    // vertical bar leaves a width of 84, so 90 needs a horizontal bar too; that leaves a height of
    // 84, giving 101 - 84 = 17 and 90 - 84 = 6.
    LONG vRange, hRange;
  } cases[] = {
      {100, 100, false, false, 0, 0},  // an exact fit
      {80, 101, true, false, 1, 0},    // one pixel more
      {90, 101, true, true, 17, 6},    // the vertical bar narrows the client
      {101, 80, false, true, 0, 1},
      {100, 100, false, false, 0, 0},  // and both go again
  };
  // The same box and child serve the cases in order, so bars made for one case must also go when a
  // later one fits.
  for (const Case& c : cases) {
    child->Move(0, 0, c.width, c.height, nullptr);
    box->CalcScrollBar();
    IUXCtlScrollBar* bars[2] = {};
    box->GetScrollBar(2, &bars[0]);
    box->GetScrollBar(1, &bars[1]);
    EXPECT_EQ(bars[0] != nullptr, c.vertical) << c.width << "x" << c.height;
    EXPECT_EQ(bars[1] != nullptr, c.horizontal) << c.width << "x" << c.height;
    if (bars[0]) {
      // Asking for far more than the range and reading the position back shows the bar's maximum.
      EXPECT_EQ(box->SetScrollPos(2, 1000), S_OK);
      LONG pos = -1;
      box->GetScrollPos(2, &pos);
      EXPECT_EQ(pos, c.vRange) << c.width << "x" << c.height;
      RECT r = Rect(bars[0]);
      EXPECT_EQ(r.left, 10 + 100 - 16) << "the bar sits in its strip";
      EXPECT_EQ(r.bottom, 10 + 100 - (c.horizontal ? 16 : 0));
      // Back to the start, so that the next case measures an unscrolled child.
      box->SetScrollPos(2, 0);
    }
    if (bars[1]) {
      box->SetScrollPos(1, 1000);
      LONG pos = -1;
      // The horizontal position is set with 1 but read with 3, while the vertical one uses 2 for
      // both.
      box->GetScrollPos(3, &pos);
      EXPECT_EQ(pos, c.hRange) << c.width << "x" << c.height;
      EXPECT_EQ(Rect(bars[1]).top, 10 + 100 - 16);
      box->SetScrollPos(1, 0);
    }
    // GetScrollBar gives out a reference, released here before the next case may remove the bar.
    for (IUXCtlScrollBar* bar : bars)
      if (bar) bar->Release();
  }
  // The last case fits exactly and has left the box without bars.
  EXPECT_EQ(box->SetScrollPos(2, 10), S_FALSE) << "no bar, nothing to set";

  // Scrolled, the child moves; the bar no longer needed puts it back first.
  child->Move(0, 0, 80, 150, nullptr);
  box->CalcScrollBar();
  ResetCalls();
  box->SetScrollPos(2, 30);
  EXPECT_EQ(Rect(child).top, 10 - 30);
  EXPECT_EQ(Calls(), "OnArgs2(2,30);");
  box->OnUpdateScroll(2, -1);
  EXPECT_EQ(Calls(), "OnArgs2(2,30);") << "a negative position changes nothing";
  child->Move(0, 0, 80, 100, nullptr);
  // A height of 100 fits again. Before the bar goes, the position returns to 0, which moves the
  // child back to top 10 and notifies the handler once more.
  box->CalcScrollBar();
  LONG pos = -1;
  box->GetScrollPos(2, &pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(Rect(child).top, 10);
  EXPECT_EQ(Calls(), "OnArgs2(2,30);OnArgs2(2,0);");
  IUXCtlScrollBar* gone = nullptr;
  box->GetScrollBar(2, &gone);
  EXPECT_EQ(gone, nullptr);
  child->Release();
}

// The windows made on a tab's page not picked once the screen shows (the
// bar a box there comes to need, an edit made in it) start hidden, as the
// page is; picking the page shows them and picking another hides them.
TEST_F(Scrolling, WindowsMadeOnAPageNotPickedDoNotShowThrough) {
  ASSERT_NE(Open("pages", R"(<dialog frame-size="0" width="320" height="200">
    <tab name="tabs" left="10" top="10" width="300" height="180">
      <item text="one"><cell name="first" left="4" top="4" width="80" height="20"/></item>
      <item text="two"><cell name="box" left="4" top="4" width="200" height="100" style="NCS_AUTOVSCROLL"/></item>
    </tab>
    </dialog>)"),
            nullptr);
  auto* tab = Find<IUXCtlTab>("tabs", IID_IUXCtlTab);
  IUXControl* box = Find("box");
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(box, nullptr);
  IUXContainer* container = nullptr;
  box->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&container));
  ASSERT_NE(container, nullptr);
  std::vector<HWND> windows;
  char edit[] = "edit", cell[] = "cell";
  IOleObject* made = nullptr;
  ASSERT_EQ(container->CreateObjectEx(edit, nullptr, 0, 0, 100, 22, &made), S_OK);
  // The window handle is read while the reference is still held; the box keeps the edit alive
  // after the release.
  windows.push_back(ux::NodeOf(made)->OwnWindow());
  made->Release();
  // The cell ends at 30 + 300 = 330 in a box 100 high, which forces the vertical bar.
  ASSERT_EQ(container->CreateObjectEx(cell, nullptr, 0, 30, 80, 300, &made), S_OK);
  made->Release();
  container->Release();
  box->CalcScrollBar();
  IUXCtlScrollBar* bar = nullptr;
  box->GetScrollBar(2, &bar);
  ASSERT_NE(bar, nullptr) << "the tall cell needs the bar";
  windows.push_back(static_cast<CUXCtlScrollBar*>(bar)->OwnWindow());
  bar->Release();
  struct Pick {
    LONG page;
    // Page 0 comes first, so the windows must be hidden before their page has ever been picked.
    // The second round shows that hiding and showing can be repeated.
    bool shown;
  } picks[] = {{0, false}, {1, true}, {0, false}, {1, true}};
  for (const Pick& p : picks) {
    ASSERT_EQ(tab->put_Selected(p.page), S_OK);
    for (size_t i = 0; i < windows.size(); ++i) {
      ASSERT_NE(windows[i], nullptr) << i;
      EXPECT_EQ(IsWindowVisible(windows[i]) != FALSE, p.shown) << (i ? "bar" : "edit") << " with page " << p.page;
    }
  }
}

}  // namespace
