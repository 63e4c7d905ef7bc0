// The task-bar notifier on its own: sliding out of each desktop edge tick
// by tick, staying, sliding back, a second alert in each state, hovering
// and its picture.
#include <QApplication>

#include <map>

#include "ManagerFixture.h"
#include "TaskbarNotifier.h"

namespace {

using namespace managertest;

// No real time passes in these tests. The timer hook records what the notifier starts and stops,
// and the tests send WM_TIMER themselves. Timer 1 slides the window out, timer 2 is the stay and
// timer 3 slides it back.
class NotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CWinApp>("QNNotifier_tests");
    owner.CreateEx(0, "AfxWnd", "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    // The skin is a resource of the alert manager's module, so the scope has to be open while
    // SetSkin loads it.
    AfxResourceModule scope("QNAlertManager", 0);
    ASSERT_TRUE(notifier.Create(&owner));
    ASSERT_TRUE(notifier.SetSkin(4505));
    notifier.SetTextFont("DejaVu Sans", 90, 0, 4);
    notifier.SetTextColor(RGB(0, 0, 0), RGB(0, 0, 200));
    // An interval of 0 means that the timer is stopped. The map holds just the timers running now,
    // while the log keeps every start and stop in order.
    notifier.SetTimerHook([this](UINT_PTR id, UINT ms) {
      if (ms) running[id] = ms;
      else running.erase(id);
      log.push_back({id, ms});
    });
    SetArea(CRect(0, 0, 1024, 728));
  }
  // The notifier goes before the window that owns it, and the application object goes last.
  void TearDown() override {
    notifier.DestroyWindow();
    owner.DestroyWindow();
    app.reset();
  }
  // The notifier finds the task bar's edge by comparing the work area with the full screen of 1024
  // by 768. The lambda copies the rectangle, since it outlives the parameter.
  void SetArea(CRect work) {
    notifier.SetAreaHook([work](RECT* area, SIZE* screen) {
      *area = work;
      *screen = SIZE{1024, 768};
    });
  }
  // Ticks timer `id` for as long as it runs; the number of ticks.
  int Tick(UINT_PTR id) {
    int ticks = 0;
    // Ends when the notifier stops the timer itself. The cap of 1000 turns a timer that is never
    // stopped into a failed check and not an endless loop.
    while (running.count(id) && ticks < 1000) {
      notifier.SendMessage(WM_TIMER, id);
      ++ticks;
    }
    return ticks;
  }
  CPoint WindowPos() const {
    CRect r;
    notifier.GetWindowRect(&r);
    return r.TopLeft();
  }

  std::unique_ptr<CWinApp> app;
  CWnd owner;
  CTaskbarNotifier notifier;
  std::map<UINT_PTR, UINT> running;
  std::vector<std::pair<UINT_PTR, UINT>> log;
};

// The skin is 246 by 113. At the bottom the window starts at x = 1024 - 246 = 778, y = 728, and 57
// ticks of two pixels bring it to 614. Tick 58 only finds that it has arrived. Sideways it takes
// 123 moves for 246 pixels, plus one. The step delays fit 500 ms spread over those steps: 500 / 56
// gives 8 and 500 / 123 gives 4.
TEST_F(NotifierTest, SlidesOutOfTheEdgeBesideTheTaskBarAndBack) {
  struct Case {
    const char* edge;
    CRect work;
    int placement;
    CPoint start;
    DWORD delay;
    int ticksOut;  // timer 1 ticks until fully out (the last one only notices)
    CPoint out;
  } cases[] = {
      {"bottom", CRect(0, 0, 1024, 728), CTaskbarNotifier::kBottom, CPoint(778, 728), 8, 58, CPoint(778, 614)},
      {"top", CRect(0, 40, 1024, 768), CTaskbarNotifier::kTop, CPoint(778, -73), 8, 58, CPoint(778, 41)},
      {"right", CRect(0, 0, 984, 768), CTaskbarNotifier::kRight, CPoint(984, 655), 4, 124, CPoint(738, 655)},
      {"left", CRect(40, 0, 1024, 768), CTaskbarNotifier::kLeft, CPoint(-206, 655), 4, 124, CPoint(40, 655)},
  };
  for (const Case& c : cases) {
    SetArea(c.work);
    running.clear();
    notifier.Show("text", 500, 3000, 500);
    EXPECT_EQ(notifier.GetPlacement(), c.placement) << c.edge;
    EXPECT_EQ(notifier.GetStartPos(), c.start) << c.edge;
    EXPECT_EQ(notifier.GetShowStepDelay(), c.delay) << c.edge;
    EXPECT_EQ(notifier.GetHideStepDelay(), c.delay) << c.edge;
    EXPECT_EQ(running, (std::map<UINT_PTR, UINT>{{1, c.delay}})) << c.edge;
    EXPECT_TRUE(notifier.IsWindowVisible());
    notifier.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(notifier.GetState(), CTaskbarNotifier::kAppearing);
    // The tick sent above for the state check counts as well.
    const int ticks = 1 + Tick(1);
    EXPECT_EQ(ticks, c.ticksOut) << c.edge;
    EXPECT_EQ(notifier.GetState(), CTaskbarNotifier::kStaying) << c.edge;
    EXPECT_EQ(notifier.GetCurrentPos(), c.out) << c.edge;
    EXPECT_EQ(WindowPos(), c.out) << c.edge;
    EXPECT_EQ(running, (std::map<UINT_PTR, UINT>{{2, 3000}})) << c.edge;
    // A single tick ends the stay: timer 2 stops and timer 3 starts with the same step delay.
    notifier.SendMessage(WM_TIMER, 2);
    EXPECT_EQ(running, (std::map<UINT_PTR, UINT>{{3, c.delay}})) << c.edge;
    Tick(3);
    EXPECT_EQ(notifier.GetState(), CTaskbarNotifier::kHidden) << c.edge;
    EXPECT_TRUE(running.empty()) << c.edge;
    EXPECT_FALSE(notifier.IsWindowVisible()) << c.edge;
  }
}

// Show replaces the text in every state, but what it does to the timers depends on the state:
// nothing while sliding out, a new full stay while staying, and a jump back to the full position
// while sliding away.
TEST_F(NotifierTest, ASecondAlertActsByState) {
  notifier.Show("first", 500, 3000, 500);
  // Five ticks leave the window part of the way out.
  for (int i = 0; i < 5; ++i) notifier.SendMessage(WM_TIMER, 1);
  const CPoint appearing = notifier.GetCurrentPos();
  log.clear();
  notifier.Show("second", 500, 3000, 500);
  EXPECT_EQ(notifier.GetText(), "second");
  EXPECT_EQ(notifier.GetCurrentPos(), appearing) << "it goes on sliding";
  EXPECT_TRUE(log.empty()) << "no timer changes while appearing";

  Tick(1);
  ASSERT_EQ(notifier.GetState(), CTaskbarNotifier::kStaying);
  log.clear();
  notifier.Show("third", 500, 3000, 500);
  EXPECT_EQ(log, (std::vector<std::pair<UINT_PTR, UINT>>{{2, 0}, {2, 3000}})) << "the stay starts again";

  notifier.SendMessage(WM_TIMER, 2);
  // Ten ticks leave it part of the way back, so the jump below can be seen.
  for (int i = 0; i < 10; ++i) notifier.SendMessage(WM_TIMER, 3);
  ASSERT_EQ(notifier.GetState(), CTaskbarNotifier::kDisappearing);
  log.clear();
  notifier.Show("fourth", 500, 3000, 500);
  EXPECT_EQ(log, (std::vector<std::pair<UINT_PTR, UINT>>{{3, 0}, {2, 3000}}));
  // The jump puts the window at exactly its own height above the work area's edge, 728 - 113 =
  // 615. That is one pixel lower than the 614 at which sliding in steps of two ends.
  EXPECT_EQ(notifier.GetCurrentPos(), CPoint(778, 728 - 113)) << "back fully shown";
  EXPECT_EQ(WindowPos(), CPoint(778, 615));
  EXPECT_EQ(notifier.GetState(), CTaskbarNotifier::kDisappearing) << "until the next tick";

  // Hide does not slide: the window is hidden at once and no timer is left running.
  notifier.Hide();
  EXPECT_EQ(notifier.GetState(), CTaskbarNotifier::kHidden);
  EXPECT_TRUE(running.empty());
}

// The last argument of Show disables clicks, and with it the highlight under the mouse. It applies
// per alert, so the second Show changes the behaviour of the same window.
TEST_F(NotifierTest, HoveringHighlightsUnlessClicksAreDisabled) {
  notifier.Show("text", 500, 3000, 500, FALSE);
  notifier.SendMessage(WM_MOUSEHOVER);
  EXPECT_TRUE(notifier.IsHovering());
  notifier.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(notifier.IsHovering());
  notifier.Hide();
  notifier.Show("text", 500, 3000, 500, TRUE);
  notifier.SendMessage(WM_MOUSEHOVER);
  EXPECT_FALSE(notifier.IsHovering());
}

TEST_F(NotifierTest, PaintsItsSkinTextAndCloseBox) {
  notifier.Show("2026/12/27 10:30:00\nMACD golden cross\n", 500, 3000, 500);
  // Runs the slide to its end, so that the picture is taken in the staying state.
  Tick(1);
  QApplication::processEvents();
  const QImage picture = notifier.GetWidget()->grab().toImage();
  ASSERT_EQ(picture.size(), QSize(246, 113));
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(120, 134, 170)) << "the skin's border";
  EXPECT_EQ(picture.pixelColor(10, 105), QColor(221, 229, 255)) << "the skin's gradient";
  const CRect box = notifier.GetCloseBox();
  EXPECT_EQ(picture.pixelColor(box.left, box.top + 5), QColor(128, 128, 128)) << "the close box's frame";
  int dark = 0;  // the text in black
  // Counts dark pixels in the upper part, inside the border. The threshold is low because the
  // exact shapes depend on the font.
  for (int y = 5; y < 60; ++y)
    for (int x = 10; x < 236; ++x) dark += picture.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 40);
  picture.save(QString(QN_BIN_DIR) + "/../notifier.png");
  // The hover picture is saved for looking at; nothing is checked on it.
  notifier.SendMessage(WM_MOUSEHOVER);
  QApplication::processEvents();
  notifier.GetWidget()->grab().toImage().save(QString(QN_BIN_DIR) + "/../notifier_hover.png");
}

}  // namespace
