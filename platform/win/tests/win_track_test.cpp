// Mouse tracking: hover after the mouse rested, the end of leave tracking,
// queries and cancelling. The hover wait is fired by posting the hover
// timer's message.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win.h"
#include "platform/window.h"

namespace {

constexpr WPARAM kShift = 0x0004;  // the Shift key flag of mouse messages

// One hover or leave message as the window procedure received it, kept whole so that a test can
// check the key flags in w and the position packed into l.
struct Seen {
  UINT msg;
  WPARAM w;
  LPARAM l;
};

class Tracking : public ::testing::Test {
 protected:
  void SetUp() override {
    // The procedure captures the fixture itself, so TearDown has to destroy the window while seen
    // still exists. Messages other than hover and leave are not recorded, which keeps the posted
    // WM_TIMER out of the counts.
    hwnd = CreateMessageWindow("QnTrackTestClass", "tracked", [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_MOUSEHOVER || m == WM_MOUSELEAVE) seen.push_back({m, w, l});
      return DefWindowProcA(h, m, w, l);
    });
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd); }
  BOOL Track(DWORD flags, DWORD hover = 1) {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), flags, hwnd, hover};
    return TrackMouseEvent(&t);
  }
  // TME_QUERY starts nothing: the call overwrites the record with the tracking now in force, so
  // the flags read back are no longer the TME_QUERY put in. Zero means nothing is tracked.
  DWORD Query() {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_QUERY, hwnd, 0};
    EXPECT_TRUE(TrackMouseEvent(&t));
    return t.dwFlags;
  }
  // The hover wait ends.
  void HoverDue() {
    PostMessage(hwnd, WM_TIMER, platform::kMouseHoverTimer, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }

  HWND hwnd = nullptr;
  std::vector<Seen> seen;
};

TEST_F(Tracking, HoverFiresOnceAtTheRestingPoint) {
  ASSERT_TRUE(Track(TME_HOVER | TME_LEAVE));
  EXPECT_EQ(Query(), TME_HOVER | TME_LEAVE);
  platform::NoteTrackedMouseMove(hwnd, 30, 40, kShift);
  HoverDue();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_MOUSEHOVER));
  EXPECT_EQ(seen[0].w, kShift);
  EXPECT_EQ(LOWORD(seen[0].l), 30);
  EXPECT_EQ(HIWORD(seen[0].l), 40);
  EXPECT_EQ(Query(), TME_LEAVE) << "hover tracking ended when it fired";
  HoverDue();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Tracking, LeavingEndsEveryKind) {
  ASSERT_TRUE(Track(TME_HOVER | TME_LEAVE));
  platform::NoteTrackedMouseLeave(hwnd);
  EXPECT_EQ(Query(), 0u);
  HoverDue();
  EXPECT_TRUE(seen.empty()) << "no hover after the mouse left";
}

TEST_F(Tracking, CancelAndBadRecords) {
  ASSERT_TRUE(Track(TME_HOVER | TME_LEAVE));
  ASSERT_TRUE(Track(TME_CANCEL | TME_HOVER));
  // Cancelling takes away only the kind named with TME_CANCEL: hover and leave were on, hover is
  // cancelled, leave remains.
  EXPECT_EQ(Query(), TME_LEAVE);
  HoverDue();
  EXPECT_TRUE(seen.empty());
  TRACKMOUSEEVENT shortRecord{sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, hwnd, 0};
  EXPECT_FALSE(TrackMouseEvent(&shortRecord));
  EXPECT_FALSE(TrackMouseEvent(nullptr));
  TRACKMOUSEEVENT noWindow{sizeof(TRACKMOUSEEVENT), TME_LEAVE, reinterpret_cast<HWND>(0x7777), 0};
  EXPECT_FALSE(TrackMouseEvent(&noWindow));
}

TEST_F(Tracking, MovingOffTheRestingPointStartsTheWaitAgain) {
  ASSERT_TRUE(Track(TME_HOVER));
  platform::NoteTrackedMouseMove(hwnd, 10, 10, 0);  // more than 4 pixels from (0, 0)
  platform::NoteTrackedMouseMove(hwnd, 13, 12, 0);  // within the slack of (10, 10)
  HoverDue();
  ASSERT_EQ(seen.size(), 1u);
  // The hover reports the latest position, x = 13, and not x = 10 where the rest began: the second
  // move is 3 and 2 pixels away, too little to restart the wait.
  EXPECT_EQ(LOWORD(seen[0].l), 13);
}

}  // namespace
