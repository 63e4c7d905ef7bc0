// The progress window, driven by posted messages: caption percentages, the
// Escape and cancel-button rules, the modal state of the main window, the
// remembered position, and a picture of it.
// The engine's headers come before Qt's.
#include "ModelFixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ReportException.h"
#include "ReportFixture.h"
#include "ReportMessages.h"
#include "ReportProgressWnd.h"
#include "platform/mfc/app.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// Each test gets its own app object and a visible main window. The position test reads the saved
// coordinates through app_, and the build test posts its key to main_, so both must be in place
// before a test body runs.
class ProgressTest : public rpttest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    AfxWinInit();
    app_ = std::make_unique<CWinApp>("Q2SystemRpt_tests");
    app_->SetRegistryKey("Dravelle");
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                               nullptr, nullptr));
    app_->m_pMainWnd = &main_;
  }
  // This undoes SetUp in reverse. The window goes while the app object still exists, the app's
  // pointer to main_ is cleared before the app is freed, and the base fixture, which was set up
  // first, is taken down last.
  void TearDown() override {
    main_.DestroyWindow();
    app_->m_pMainWnd = nullptr;
    app_.reset();
    ReportTest::TearDown();
  }

  static std::string Caption(CWnd& w) {
    CString text;
    w.GetWindowText(text);
    return std::string(text);
  }

  std::unique_ptr<CWinApp> app_;
  CWnd main_;
};

TEST_F(ProgressTest, CaptionCarriesThePercentageOfTheWholeRange) {
  CReportProgressWnd wnd(nullptr, "Collecting");
  ASSERT_TRUE(wnd.GetSafeHwnd());
  EXPECT_EQ(Caption(wnd), "Collecting");
  wnd.SetRange(0, 3, 1);
  // The caption shows whole percents with the fraction cut off: 1 * 100 / 3 is 33, 2 * 100 / 3 is
  // 66 and 3 * 100 / 3 is 100. Rounding would give 67 for the second step.
  const char* want[] = {"Collecting [33%]", "Collecting [66%]", "Collecting [100%]"};
  for (int i = 0; i < 3; ++i) {
    // StepIt returns the position before the step, so the three calls give 0, 1 and 2 while the
    // caption already shows the new position. The stepTo helper further down relies on this.
    EXPECT_EQ(wnd.StepIt(), i) << "the bar's previous position";
    EXPECT_EQ(Caption(wnd), want[i]);
  }
  EXPECT_EQ(wnd.Bar().GetPos(), 3);

  CReportProgressWnd empty(nullptr, "Empty");
  // A range of width zero must not lead to a division by zero. The percentage counts as 0, and
  // since a caption is rewritten only when the percentage differs from the last one shown, the
  // bare title stays.
  empty.SetRange(0, 0, 1);
  empty.StepIt();
  empty.StepIt();
  EXPECT_EQ(Caption(empty), "Empty") << "0 % equals the initial last shown value";

  // A default-constructed object has no window. Its setters still work on stored values and return
  // the previous ones, a position of 0 and a step of 1, and the title falls back to the standard
  // text.
  CReportProgressWnd none;
  EXPECT_EQ(none.SetPos(5), 0) << "without a window the stored position";
  EXPECT_EQ(none.SetStep(4), 1);
  EXPECT_EQ(none.GetTitle(), CString(rpttest::Text(rptmsg::kProgressTitle).c_str()));
}

// Positions set in any order (forward, back, below zero, near the ends of
// wide ranges) show the percentage of their own position over the range.
TEST_F(ProgressTest, CaptionPercentageFollowsPositionsInAnyOrder) {
  struct Case {
    int lower, upper;
    std::vector<int> positions;
  };
  // The percentage is the position itself over the width of the range; the lower bound is not
  // subtracted from the position. In 5..1000 the width is 995, so 994 gives 99 and both 995 and
  // 1000 give 100. In -10..10, -10 gives -50. In the widest range 21474836 still gives 0 and
  // 21474837 gives 1, products that an int calculation could not hold.
  const Case cases[] = {
      {0, 7, {1, 2, 3, 4, 5, 6, 7, 3, 0, 6}},
      {5, 1000, {5, 6, 999, 1000, 10, 9, 995, 994}},
      {-10, 10, {-10, -5, -1, 0, 1, -1, 10, 0, -1, 0}},
      {0, 300, {2, 3, 5, 6, 299, 300, 4, 2}},
      {0, INT32_MAX, {0, 21474836, 21474837, 42949672, 42949673, INT32_MAX - 1, INT32_MAX, 21474836}},
  };
  for (const Case& c : cases) {
    CReportProgressWnd wnd(nullptr, "P");
    wnd.SetRange(c.lower, c.upper, 1);
    for (const int position : c.positions) {
      wnd.SetPos(position);
      const long long percent = static_cast<long long>(position) * 100 / (static_cast<long long>(c.upper) - c.lower);
      // Zero percent has two right captions. Until another percentage has been shown the title
      // stays bare, so position 5 of 5..1000 leaves "P"; after another one, as with 3 and then 0
      // of 0..7, it reads "P [0%]". The caption as it stands tells which case applies.
      const std::string want = percent == 0 && Caption(wnd) == "P" ? "P" : "P [" + std::to_string(percent) + "%]";
      EXPECT_EQ(Caption(wnd), want) << c.lower << ".." << c.upper << " at " << position;
    }
  }
}

TEST_F(ProgressTest, EscapeCancelsOnlyWhenTheCallerAsks) {
  CReportProgressWnd wnd(nullptr, "Work");
  wnd.PostMessage(WM_CHAR, VK_ESCAPE, 0);
  wnd.PumpMessages(FALSE);
  EXPECT_FALSE(wnd.IsCancelled());
  // The other key stands ahead of Escape in the queue, so one pump has to get past it and still
  // reach the Escape behind it.
  wnd.PostMessage(WM_CHAR, 'a', 0);
  wnd.PostMessage(WM_CHAR, VK_ESCAPE, 0);
  wnd.PumpMessages(TRUE);
  EXPECT_TRUE(wnd.IsCancelled());
  EXPECT_FALSE(wnd.IsWindowVisible()) << "a cancelled window hides";
  wnd.Clear();
  EXPECT_FALSE(wnd.IsCancelled()) << "Clear resets the flag";
}

// A long run pumps only every few steps: a key queued before any step stops
// it within that many steps, one before the last step at the last step, and
// without a key every step runs and the caption reaches 100 %.
TEST_F(ProgressTest, StepsOfALongRunServeQueuedKeysWithinABoundedNumberOfSteps) {
  constexpr int kRange = 1000;
  constexpr int kEvery = CReportProgressWnd::kStepsPerPump;
  // The values sit on both sides of the pump interval and close to the end of the range, where an
  // off-by-one in the step count would show. A key before step 999, the last one, can only be
  // noticed if the last step pumps whatever the interval says.
  const int queuedBefore[] = {0, 1, kEvery - 1, kEvery, kEvery + 1, 500, kRange - kEvery, kRange - 2, kRange - 1};
  for (const int before : queuedBefore) {
    CReportProgressWnd wnd(nullptr, "Long");
    wnd.SetRange(0, kRange, 1);
    int stoppedAt = -1;
    for (int step = 0; step < kRange && stoppedAt < 0; ++step) {
      if (step == before) wnd.PostMessage(WM_CHAR, VK_ESCAPE, 0);
      if (wnd.StepAndPump(TRUE)) stoppedAt = step;
    }
    ASSERT_GE(stoppedAt, before) << "key queued before step " << before;
    // Together with the check above, the delay lies in 0..kEvery - 1 steps: a key is not noticed
    // before it was posted, nor later than the next pump that falls due.
    EXPECT_LT(stoppedAt - before, kEvery) << "key queued before step " << before;
    EXPECT_TRUE(wnd.IsCancelled());
  }
  CReportProgressWnd wnd(nullptr, "Long");
  wnd.SetRange(0, kRange, 1);
  wnd.PostMessage(WM_CHAR, VK_ESCAPE, 0);
  // The Escape waits in the queue from before the first step, so every pump of this run may meet
  // it. With FALSE no step may report a cancel, and the run has to reach its end.
  for (int step = 0; step < kRange; ++step) ASSERT_FALSE(wnd.StepAndPump(FALSE)) << "Escape not asked for";
  EXPECT_EQ(Caption(wnd), "Long [100%]");
  EXPECT_EQ(wnd.Bar().GetPos(), kRange);
  EXPECT_TRUE(wnd.IsWindowVisible());
  // A new range pumps again on its first step.
  wnd.SetRange(0, kRange, 1);
  // The run before ended at 1000. Going back to 0 makes the step below the first of a run rather
  // than one at the end, which pumps as well and would hide a missing pump at the start.
  wnd.SetPos(0);
  wnd.PostMessage(WM_CHAR, VK_ESCAPE, 0);
  EXPECT_TRUE(wnd.StepAndPump(TRUE));
}

// A window whose clock stands still until the test moves it on.
class FrozenClockWnd : public CReportProgressWnd {
 public:
  using CReportProgressWnd::CReportProgressWnd;
  // The clock starts an hour after its epoch, so a time point still at its default value lies an
  // hour back and not at the present moment.
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};

 protected:
  // The window asks for the time through this virtual method. The tests can therefore end a frame
  // by adding to now, without sleeping and without depending on the speed of the machine.
  std::chrono::steady_clock::time_point Now() const override { return now; }
};

// The bar takes a new percentage at most once a frame, but always the first
// step of a range and its ends; the caption follows every percentage.
TEST_F(ProgressTest, TheBarFollowsALongRunAtMostOnceAFrame) {
  FrozenClockWnd wnd(nullptr, "Frames");
  // StepIt returns the old position, so the loop ends with the step that returned position - 1,
  // which leaves the window at position. At least one step is always made, so the target must lie
  // ahead of the current position.
  auto stepTo = [&](int position) {
    while (wnd.StepIt() < position - 1) {
    }
  };
  for (const bool fromStart : {false, true}) {
    SCOPED_TRACE(fromStart ? "second range, set to its start" : "first range");
    wnd.SetRange(0, 1000, 1);
    if (fromStart) {
      wnd.SetPos(0);
      EXPECT_EQ(wnd.Bar().GetPos(), 0) << "the start shows at once";
    }
    // In the second round SetPos(0) has just told the bar, and half a frame later step 1 still has
    // to wait. In the first round nothing of the range has been shown yet, so step 1 goes straight
    // to the bar.
    wnd.now += CReportProgressWnd::kBarFrame / 2;
    wnd.StepIt();
    EXPECT_EQ(wnd.Bar().GetPos(), fromStart ? 0 : 1) << "the first step of a range shows at once";
    stepTo(500);
    EXPECT_EQ(Caption(wnd), "Frames [50%]");
    EXPECT_EQ(wnd.Bar().GetPos(), fromStart ? 0 : 1) << "no frame has passed";
    wnd.now += CReportProgressWnd::kBarFrame;
    stepTo(501);
    EXPECT_EQ(wnd.Bar().GetPos(), fromStart ? 0 : 1) << "501 is still 50 %, passed over already";
    // From 501 the percentage stays at 50 up to 509, and 510 is the first position with a new one,
    // 51. The bar is told on a change of percentage, so the frame that has passed is used there
    // and not earlier.
    stepTo(510);
    EXPECT_EQ(wnd.Bar().GetPos(), 510) << "the next percentage after a frame";
    wnd.now += CReportProgressWnd::kBarFrame / 2;
    stepTo(999);
    EXPECT_EQ(wnd.Bar().GetPos(), 510) << "half a frame since 510";
    stepTo(1000);
    EXPECT_EQ(wnd.Bar().GetPos(), 1000) << "the end shows at once";
    EXPECT_EQ(Caption(wnd), "Frames [100%]");
  }
}

// A position passed over within a frame is told at the frame's end (the
// window's timer), so the bar does not stay behind when the steps stop.
TEST_F(ProgressTest, APositionPassedOverIsShownAtTheEndOfTheFrame) {
  FrozenClockWnd wnd(nullptr, "Frames");
  wnd.SetRange(0, 10, 1);
  // In a range of ten every step is a new percentage. Step 1 shows as the first of the range; 2, 3
  // and 4 fall into the same frame and are passed over, 4 being the last to wait.
  for (int i = 0; i < 4; ++i) wnd.StepIt();
  EXPECT_EQ(wnd.Bar().GetPos(), 1) << "only the first step within the frame";
  // SendMessage calls the timer's handler directly, so the test needs no running timer and no
  // pump.
  wnd.SendMessage(WM_TIMER, CReportProgressWnd::kBarTimerId, 0);
  EXPECT_EQ(wnd.Bar().GetPos(), 4) << "the frame's end";
  wnd.StepIt();
  EXPECT_EQ(wnd.Bar().GetPos(), 4) << "a frame starts at the timer's tell";
  wnd.now += CReportProgressWnd::kBarFrame;
  wnd.StepIt();
  EXPECT_EQ(wnd.Bar().GetPos(), 6) << "after a frame at once";
  // Position 3 waits and is replaced by 6 before the frame ends. The timer must tell the latest
  // position, not the first one passed over.
  wnd.SetPos(3);
  EXPECT_EQ(wnd.Bar().GetPos(), 6);
  wnd.SetPos(6);
  wnd.SendMessage(WM_TIMER, CReportProgressWnd::kBarTimerId, 0);
  EXPECT_EQ(wnd.Bar().GetPos(), 6) << "the last position passed over, 6";
  // Position 2 waits, then 7 arrives after a frame and is told at once. That must also drop the
  // waiting 2, or the timer below would set the bar back from 7.
  wnd.SetPos(2);
  wnd.now += CReportProgressWnd::kBarFrame;
  wnd.SetPos(7);
  EXPECT_EQ(wnd.Bar().GetPos(), 7);
  wnd.SendMessage(WM_TIMER, CReportProgressWnd::kBarTimerId, 0);
  EXPECT_EQ(wnd.Bar().GetPos(), 7) << "nothing waits once the bar was told";
}

TEST_F(ProgressTest, ModalWindowDisablesTheMainWindowUntilDestroyed) {
  CReportProgressWnd wnd(&main_, "Work");
  ASSERT_TRUE(wnd.GoModal());
  EXPECT_EQ(Caption(wnd), "Work") << "an existing window keeps its title";
  EXPECT_FALSE(main_.IsWindowEnabled());
  CRect button;
  // The button's client rectangle serves as the measure because mouse messages carry client
  // coordinates of the window they are posted to. The release beside it is still delivered to the
  // button, which has to compare the point with its own area.
  wnd.CancelButton().GetClientRect(&button);
  // A release beside the button does nothing, one on it cancels.
  wnd.CancelButton().PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.right + 20, 2));
  wnd.PumpMessages(TRUE);
  EXPECT_FALSE(wnd.IsCancelled());
  wnd.CancelButton().PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // FALSE switches off Escape but not the button: a release on it cancels under either setting.
  wnd.PumpMessages(FALSE);
  EXPECT_TRUE(wnd.IsCancelled());
  wnd.DestroyWindow();
  EXPECT_TRUE(main_.IsWindowEnabled());
  EXPECT_FALSE(wnd.GetSafeHwnd());
}

TEST_F(ProgressTest, AClickOnTheButtonAlwaysCancels) {
  CReportProgressWnd wnd(nullptr, "Work");
  QWidget* button = wnd.CancelButton().GetWidget();
  ASSERT_NE(button, nullptr);
  // The click is delivered to the widget directly as a press and a release. No PumpMessages call
  // follows, so the flag must be set by the button's own handling.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(wnd.IsCancelled());
}

TEST_F(ProgressTest, PositionIsRememberedAndAnOffScreenOneCentres) {
  {
    // The inner scope matters: the coordinates are saved when the window goes away at its end, and
    // the profile is read after that.
    CReportProgressWnd wnd(nullptr, "Work");
    wnd.SetWindowPos(nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // GetProfileInt returns an unsigned number, so the default -1 arrives as a huge value and a
  // missing entry cannot pass for 40.
  EXPECT_EQ(app_->GetProfileInt("Settings", "X", -1), 40u);
  EXPECT_EQ(app_->GetProfileInt("Settings", "Y", -1), 50u);
  {
    CReportProgressWnd wnd(nullptr, "Work");
    CRect rect;
    wnd.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
  }
  app_->WriteProfileInt("Settings", "X", GetSystemMetrics(SM_CXSCREEN) + 5);
  CReportProgressWnd wnd(nullptr, "Work");
  CRect placed, centred;
  wnd.GetWindowRect(&placed);
  // Centring a window that is already centred does not move it, so equal rectangles before and
  // after show that the saved X beyond the right screen edge was not used.
  wnd.CenterWindow();
  wnd.GetWindowRect(&centred);
  EXPECT_EQ(placed, centred);
}

TEST_F(ProgressTest, LooksLikeAProgressWindow) {
  CReportProgressWnd wnd(nullptr, "Collecting trades");
  wnd.SetRange(0, 10, 1);
  for (int i = 0; i < 4; ++i) wnd.StepIt();
  wnd.SetText("Trade %d of %d", 4, 10);
  // The bar as it stands once the frame of the quick steps has ended.
  wnd.SendMessage(WM_TIMER, CReportProgressWnd::kBarTimerId, 0);
  QApplication::processEvents();
  QWidget* widget = wnd.GetWidget();
  ASSERT_NE(widget, nullptr);
  const QImage picture = widget->grab().toImage();
  // The picture is written only when the environment variable names a folder. The checks below
  // measure the child windows and do not depend on it.
  if (const char* folder = std::getenv("REPORT_TEST_PICTURES")) picture.save(QString(folder) + "/progress.png");
  CRect client, bar, button, text;
  wnd.GetClientRect(&client);
  // GetWindowRect gives screen coordinates, so bar, button and text can be compared with each
  // other. The client rectangle has its own origin, and only its width is used.
  wnd.Bar().GetWindowRect(&bar);
  wnd.CancelButton().GetWindowRect(&button);
  wnd.TextLine().GetWindowRect(&text);
  EXPECT_LT(bar.right, button.left) << "the bar ends left of the button";
  EXPECT_LT(text.bottom, button.top) << "the text lines lie above the button";
  EXPECT_GT(button.Height(), 10);
  EXPECT_GE(client.Width(), 390);
  CString label;
  wnd.CancelButton().GetWindowText(label);
  EXPECT_EQ(std::string(label), rpttest::Text(rptmsg::kProgressCancel));
}

TEST_F(ProgressTest, EscapeDuringTheBuildAbandonsTheReport) {
  rpttest::HandRun h({{"20240108", "000000", 100, 104, 98, 102}, {"20240109", "000000", 102, 106, 101, 105}});
  h.run.tradeLogs = {rpttest::Trade(0, 1, 100, "20240108", 0, 105, "20240109", 0, 5, 1),
                     rpttest::Trade(0, 1, 100, "20240108", 0, 105, "20240109", 0, 5, 3)};
  // The key is queued before the build starts, so the first pump of the build that looks for
  // Escape finds it.
  main_.PostMessage(WM_CHAR, VK_ESCAPE, 0);
  try {
    h.Build();
    FAIL() << "built after Escape";
  } catch (CCreateException* e) {
    EXPECT_EQ(std::string(e->GetText()), rpttest::Text(rptmsg::kBuildFailed));
    // MFC exceptions are thrown as pointers, and the catcher has to release them with Delete.
    e->Delete();
  }
  EXPECT_TRUE(main_.IsWindowEnabled()) << "the main window is enabled again";
  EXPECT_TRUE(boxes_.empty()) << "the catcher shows the text";
  // Without a key the same run builds, and the main window ends enabled.
  rpttest::HandRun again({{"20240108", "000000", 100, 104, 98, 102}, {"20240109", "000000", 102, 106, 101, 105}});
  // The second run gets the same trades, so the key is the only difference. It also shows that the
  // first Escape was used up and does not reach the next build.
  again.run.tradeLogs = h.run.tradeLogs;
  EXPECT_EQ(again.Build()->GetTrades().size(), 2u);
  EXPECT_TRUE(main_.IsWindowEnabled());
}

}  // namespace
