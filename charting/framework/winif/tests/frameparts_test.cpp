#include <vector>

#include <gtest/gtest.h>

#include "QNFrameParts.h"

namespace {

using qnwinif::CRectF;

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FrameRatio, RepeatedScalingKeepsTheExactPosition) {
  CRectF stored{10, 20, 110, 220};
  RECT ignored{0, 0, 0, 0};
  struct Step {
    float x, y;
    RECT want;
  } steps[] = {
      {0.5f, 0.5f, {5, 10, 55, 110}},
      {0.5f, 0.5f, {3, 5, 28, 55}},
      {0.5f, 0.5f, {1, 3, 14, 28}},
      {8.0f, 8.0f, {10, 20, 110, 220}},
  };
  int i = 0;
  for (const Step& s : steps) {
    RECT got = qnwinif::CalcNewWindowRect(stored, ignored, s.x, s.y, FALSE);
    EXPECT_TRUE(Same(got, s.want)) << "step " << i << ": " << got.left << "," << got.top << "," << got.right << ","
                                   << got.bottom;
    ++i;
  }
}

TEST(FrameRatio, WithoutAStoredRectangleTheGivenOneIsUsedAndRecorded) {
  CRectF stored;
  EXPECT_FALSE(stored.IsRecorded());
  RECT got = qnwinif::CalcNewWindowRect(stored, RECT{10, 10, 50, 40}, 2.0f, 1.0f, FALSE);
  EXPECT_TRUE(Same(got, RECT{20, 10, 100, 40}));
  EXPECT_TRUE(stored.IsRecorded());
  EXPECT_DOUBLE_EQ(stored.right, 100.0);
  CRectF kept{1, 1, 2, 2};
  qnwinif::CalcNewWindowRect(kept, RECT{}, 4.0f, 4.0f, TRUE);
  EXPECT_DOUBLE_EQ(kept.right, 2.0) << "keep leaves the stored rectangle";
}

TEST(FrameStrip, SwitchAndPaintSpans) {
  RECT a = qnwinif::SwitchStrip(405, 4);
  EXPECT_TRUE(Same(a, RECT{40, 0, 200, 4}));
  RECT b = qnwinif::PaintStrip(405, 4);
  EXPECT_TRUE(Same(b, RECT{20, 0, 200, 4}));
}

// Flashing with the timer given by the test.
struct FakeFrame {
  qnwinif::FrameFlasher flasher{{
      [this](BOOL) {
        ++flashes;
        return TRUE;
      },
      [this](UINT_PTR id, UINT ms) {
        timers.push_back({id, ms});
        running = true;
        return TRUE;
      },
      [this](UINT_PTR) {
        bool was = running;
        running = false;
        return was ? TRUE : FALSE;
      },
      [] { return UINT{530}; },
  }};
  int flashes = 0;
  bool running = false;
  std::vector<std::pair<UINT_PTR, UINT>> timers;
};

TEST(FrameFlash, CountedTimerFlashAtTheCaretRate) {
  FakeFrame frame;
  EXPECT_TRUE(frame.flasher.Flash(qnwinif::FLASHW_TIMERNOFG, 3, 0));
  ASSERT_EQ(frame.timers.size(), 1u);
  EXPECT_EQ(frame.timers[0], (std::pair<UINT_PTR, UINT>{1024, 530}));
  EXPECT_EQ(frame.flashes, 1);
  frame.flasher.OnTimer(1024);
  frame.flasher.OnTimer(77);  // another timer
  frame.flasher.OnTimer(1024);
  EXPECT_EQ(frame.flashes, 3);
  EXPECT_FALSE(frame.running) << "stops after the count";
  frame.flasher.OnTimer(1024);
  EXPECT_EQ(frame.flashes, 3);
}

TEST(FrameFlash, FocusStopsATimerFlashAndCountZeroStops) {
  FakeFrame frame;
  frame.flasher.Flash(qnwinif::FLASHW_TIMERNOFG, 60, 250);
  EXPECT_EQ(frame.timers[0].second, 250u);
  frame.flasher.OnSetFocus();
  EXPECT_FALSE(frame.running);
  EXPECT_EQ(frame.flasher.Steps(), 0u);

  frame.flasher.Flash(qnwinif::FLASHW_TIMER | qnwinif::FLASHW_ALL, 5, 100);
  EXPECT_TRUE(frame.flasher.Flash(qnwinif::FLASHW_CAPTION, 1, 0)) << "other flags: the last step's result";
  EXPECT_TRUE(frame.flasher.Flash(0, 0, 0)) << "count 0 kills the running timer";
  EXPECT_FALSE(frame.flasher.Flash(0, 0, 0)) << "nothing to kill";
}

}  // namespace
