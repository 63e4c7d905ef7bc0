// The mouse states of the chart window: the result word, the states by id,
// switching on moves and presses, the hit tests at their edges, drag
// scrolling with and without the throttle, and stale state timers.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>

#include "ControlFixture.h"
#include "InputPictures.h"
#include "MouseState.h"
#include "platform/mfc/controls.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Drives the chart window's mouse states with Qt events and raw window messages, then reads the
// current state id, the mouse capture, the scroll position and the timer ids. The States fixture
// creates the control and keeps a pointer to its live configuration, so a test changes behaviour
// by writing flags before it sends input. DragScroll adds enough bars and a scrolled start for
// drags on the empty strip of the chart. Timer messages are sent by hand, which keeps the
// throttle, hover and tip tests independent of real time.
QNTEST_QT_APPLICATION();

namespace {

class States : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    // The configuration belongs to the control, so it can be fetched only after Create has
    // succeeded.
    cfg = gate->GetCtrlCfg();
  }
  // Price data in the first panel and an empty second panel below it.
  void TwoPanels() {
    ASSERT_EQ(Feed(200), 1);
    Layout()->NewPanel(0, 0.3);
    Layout()->RecalcLayout();
    ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
    Layout()->GetPanel(1)->SetAxis(1, Layout()->NewAxisY(nullptr));
    // Axis(1, 1) reads the rectangle of the axis just set, so the layout is calculated again after
    // SetAxis.
    Layout()->RecalcLayout();
  }
  CCLPanel* Panel(int i) const { return Layout()->GetPanel(i); }
  CRect Chart(int i) const { return Panel(i)->GetChart()->m_rcChart; }
  // A point of a chart with nothing drawn: the strip above every bar.
  CPoint Empty(int i) const { return CPoint(Chart(i).CenterPoint().x, Chart(i).top + 2); }
  // A missing axis gives an empty rectangle, whose centre is no usable mouse point. Tests that
  // need the axis assert that the rectangle is not empty first.
  CRect Axis(int i, int side) const {
    CCLAxis* axis = Panel(i)->GetAxis(side);
    return axis ? axis->m_rcAxis : CRect();
  }
  QWidget* Widget() const { return gate->GetWidget(); }
  // The key flags go straight into the message, so a test can claim that the left button is held
  // without any press having happened. Press and Release go through Qt events instead.
  void Move(CPoint p, WPARAM keys = 0) { gate->SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y)); }
  void Press(CPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(Widget(), Qt::LeftButton, mods, QPoint(p.x, p.y));
  }
  void Release(CPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseRelease(Widget(), Qt::LeftButton, mods, QPoint(p.x, p.y));
  }

  CCtrlCfg* cfg = nullptr;
};

CPoint Shift(CPoint p, int dx, int dy = 0) { return CPoint(p.x + dx, p.y + dy); }

TEST(ResultWord, StateInTheLowHalfRedrawInTheHigh) {
  // The id fills the low 16 bits and the kind the high 16: id 14 with kind 2 gives 0x2000E. A kind
  // of -1 becomes 0xFFFF in the high half and must not disturb the id, hence 0xFFFF0001.
  const struct {
    int id, kind;
    unsigned word;
  } cases[] = {{0, 0, 0x0u}, {13, 0, 0xDu}, {14, 2, 0x2000Eu}, {1, -1, 0xFFFF0001u}, {7, 5, 0x50007u}};
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<unsigned>(CState::MakeResult(c.id, c.kind)), c.word) << c.id << "," << c.kind;
}

TEST_F(States, OneStateOfEachKindByIdAndSixteenEmpty) {
  const struct {
    int id;
    // A dynamic_cast also accepts derived classes. The checks for ids 2 and 8 therefore rule out
    // CSOOrder and CStateLSSymbol as well, which belong to ids 4 and 10.
    bool (*is)(CState*);
  } cases[] = {
      {0, [](CState* s) { return dynamic_cast<CStateNormal*>(s) != nullptr; }},
      {1, [](CState* s) { return dynamic_cast<CStateBorder*>(s) != nullptr; }},
      {2, [](CState* s) { return dynamic_cast<CSOLS*>(s) && !dynamic_cast<CSOOrder*>(s); }},
      {3, [](CState* s) { return dynamic_cast<CSOSeries*>(s) != nullptr; }},
      {4, [](CState* s) { return dynamic_cast<CSOOrder*>(s) != nullptr; }},
      {5, [](CState* s) { return dynamic_cast<CSOPosition*>(s) != nullptr; }},
      {6, [](CState* s) { return dynamic_cast<CSOComment*>(s) != nullptr; }},
      {7, [](CState* s) { return dynamic_cast<CStateLSRest*>(s) != nullptr; }},
      {8, [](CState* s) { return dynamic_cast<CStateLS1P*>(s) && !dynamic_cast<CStateLSSymbol*>(s); }},
      {9, [](CState* s) { return dynamic_cast<CStateLSText*>(s) != nullptr; }},
      {10, [](CState* s) { return dynamic_cast<CStateLSSymbol*>(s) != nullptr; }},
      {11, [](CState* s) { return dynamic_cast<CStateAxisY*>(s) != nullptr; }},
      {12, [](CState* s) { return dynamic_cast<CSOIconMode*>(s) != nullptr; }},
      {13, [](CState* s) { return dynamic_cast<CStateAYOep*>(s) != nullptr; }},
      {14, [](CState* s) { return dynamic_cast<CStateAYRuller*>(s) != nullptr; }},
      {15, [](CState* s) { return dynamic_cast<CStateAxisX*>(s) != nullptr; }},
      {17, [](CState* s) { return dynamic_cast<CStateAXRuller*>(s) != nullptr; }},
  };
  for (const auto& c : cases) {
    CState* state = gate->GetState(c.id);
    // This stops the test before a null state is dereferenced below.
    ASSERT_NE(state, nullptr) << c.id;
    EXPECT_TRUE(c.is(state)) << c.id;
    EXPECT_EQ(state->m_nState, c.id);
    EXPECT_EQ(state->m_hCapture, gate->m_hWnd);
  }
  EXPECT_EQ(gate->GetState(16), nullptr);
  // Looking states up by id must not switch to them, so the current state is still 0 after the
  // whole loop.
  EXPECT_EQ(gate->GetToolState(), 0);
}

TEST_F(States, SwitchingEntersTheNewStateWithTheOldId) {
  gate->SetState(13);
  EXPECT_EQ(gate->GetToolState(), 13);
  EXPECT_EQ(gate->GetState(13)->m_nPrevState, 0);
  // Entering 13 a second time would record 13 as its own previous state; the value staying 0 shows
  // that the call was ignored.
  gate->SetState(13);
  EXPECT_EQ(gate->GetState(13)->m_nPrevState, 0) << "the same id changes nothing";
  gate->SetState(16);
  EXPECT_EQ(gate->GetToolState(), 13) << "no state has id 16";
  gate->SetState(0);
  // The previous id is 13 and not 16, so the refused switch left no trace in the history.
  EXPECT_EQ(gate->GetState(0)->m_nPrevState, 13);
}

// Moves with no button switch to the state of the area under the mouse.
TEST_F(States, MovesOverTheAxesSwitchBeforeAnyClick) {
  TwoPanels();
  cfg->m_sys.useOepmode = 1;
  const CRect price = Axis(0, 1), other = Axis(1, 1), chart = Chart(0);
  ASSERT_FALSE(price.IsRectEmpty());
  ASSERT_FALSE(other.IsRectEmpty());
  const struct {
    const char* name;
    CPoint at;
    int state;
  } cases[] = {
      {"in the chart", chart.CenterPoint(), 0},
      {"onto the price axis", price.CenterPoint(), 13},
      {"along the price axis", Shift(price.CenterPoint(), 0, 5), 13},
      {"onto another axis from the price axis", other.CenterPoint(), 11},
      {"back onto the price axis", price.CenterPoint(), 13},
      {"back into the chart", chart.CenterPoint(), 0},
      {"onto the other axis from the chart", other.CenterPoint(), 11},
      {"out again", Chart(1).CenterPoint(), 0},
  };
  // The rows depend on their order, because each move starts from the state the row before it
  // ended in. That is how the direct change from 13 to 11 is covered, without passing through 0 in
  // between.
  for (const auto& c : cases) {
    Move(c.at);
    EXPECT_EQ(gate->GetToolState(), c.state) << c.name;
  }
}

TEST_F(States, HitTestEdges) {
  TwoPanels();
  CCtrlLayout* layout = Layout();
  cfg->m_sys.lcthick = 2;
  const int border = Panel(0)->m_rcPanel.bottom;
  // The bottom of the last panel has no panel below it, so it does not count as a border even
  // though the point lies exactly on the edge.
  const int last = Panel(1)->m_rcPanel.bottom;
  const struct {
    const char* name;
    int y, hit;
  } borders[] = {
      {"on the border", border, 1},     {"lcthick above", border - 2, 1}, {"one more above", border - 3, 0},
      {"lcthick below", border + 2, 1}, {"one more below", border + 3, 0}, {"below the last panel", last, 0},
  };
  // With lcthick at 2 the border answers from border - 2 to border + 2 inclusive, and a distance
  // of 3 misses on both sides. A hit also names the panel above as pPanelA and the one below as
  // pPanelB.
  for (const auto& c : borders) {
    CSelParam hit;
    EXPECT_EQ(layout->HitTestBorder(10, c.y, &hit), c.hit) << c.name;
    if (c.hit) {
      EXPECT_EQ(hit.pPanelA, Panel(0));
      EXPECT_EQ(hit.pPanelB, Panel(1));
    }
  }
  const CRect right = Axis(0, 1), chart = Chart(0);
  const struct {
    const char* name;
    CPoint at;
    int word;
    bool axis;
    int panel;
  } words[] = {
      {"the chart above the bars", Empty(0), 0x20000, false, 0},
      {"the right axis", right.CenterPoint(), 0x50000, true, 0},
      {"the right axis' first column", CPoint(right.left, right.CenterPoint().y), 0x50000, true, 0},
      {"the last column of the chart", CPoint(right.left - 1, Empty(0).y), 0x20000, false, 0},
      {"the second panel", Chart(1).CenterPoint(), 0x20000, false, 1},
      {"below every panel", CPoint(5, kHeight + 40), 0x20000, false, -1},
  };
  // The area is in the high half of the word, 2 for the chart and 5 for an axis, and the low half
  // stays 0 as no object is hit. The column right.left already belongs to the axis, while
  // right.left - 1 is still chart. A point below every panel gives the same word as the chart, so
  // only nPanel, at -1, tells the two apart.
  for (const auto& c : words) {
    CSelParam hit;
    EXPECT_EQ(layout->HitTestMove(c.at, &hit, 0, 1), c.word) << c.name;
    EXPECT_EQ(hit.pAxis != nullptr, c.axis) << c.name;
    EXPECT_EQ(hit.nPanel, c.panel) << c.name;
  }
  CSelParam hit;
  ASSERT_EQ(layout->HitTestAxisY(right.CenterPoint().x, right.CenterPoint().y, &hit), 1);
  EXPECT_EQ(hit.bAxis, 1) << "the price data's axis";
  ASSERT_EQ(layout->HitTestAxisY(Axis(1, 1).CenterPoint().x, Axis(1, 1).CenterPoint().y, &hit), 1);
  EXPECT_EQ(hit.bAxis, 0);
  // This flag stays set for the rest of the test, so the check that needs it comes last.
  cfg->m_bFixStyle = 1;
  EXPECT_EQ(layout->HitTestMove(chart.CenterPoint(), &hit, 0, 1), 0x20000) << "a fixed style never selects";
}

TEST_F(States, BorderPressesByPanelResize) {
  TwoPanels();
  const CPoint border(Chart(0).CenterPoint().x, Panel(0)->m_rcPanel.bottom);
  const struct {
    const char* name;
    int resize, state;
    bool captured;
  } cases[] = {{"resizing off: nothing", 0, 0, false}, {"resizing on: the border state", 1, 1, true}};
  // Each row begins in state 0 and ends with the button released and the capture dropped.
  // Otherwise a capture left by one row could satisfy or spoil the check in the next.
  for (const auto& c : cases) {
    gate->SetState(0);
    cfg->m_sys.panelResize = c.resize;
    cfg->m_sys.cmsbmove = 0;
    Press(border);
    EXPECT_EQ(gate->GetToolState(), c.state) << c.name;
    EXPECT_EQ(::GetCapture() == gate->m_hWnd, c.captured) << c.name;
    Release(border);
    ::ReleaseCapture();
  }
}

class DragScroll : public States {
 protected:
  void SetUp() override {
    States::SetUp();
    ASSERT_EQ(Feed(300), 1);
    // Start in the middle of the data so the chart can move both ways.
    Layout()->ScrollCmd(SB_PAGELEFT, 0);
    Layout()->ScrollCmd(SB_PAGELEFT, 0);
    gate->UpdateRange(4, 1);
    // The drag starts in the strip above the bars, where a press finds no object to select and can
    // scroll the chart. It ends 120 pixels to the right at the same height.
    from = Empty(0);
    to = Shift(from, 120, 0);
  }
  CPoint from, to;
};

TEST_F(DragScroll, ADragOnTheEmptyChartScrolls) {
  const int start = Layout()->m_nStart;
  // At 0 the drag scrolls within the move message itself; the throttled tests set 10, and then a
  // move only starts the timer.
  cfg->m_sys.mouseScreenMovingCheckSpeed = 0;
  Press(from);
  EXPECT_EQ(::GetCapture(), gate->m_hWnd);
  Move(to, MK_LBUTTON);
  EXPECT_LT(Layout()->m_nStart, start) << "dragging right shows earlier bars";
  Release(to);
  EXPECT_NE(::GetCapture(), gate->m_hWnd) << "the release ends the drag";
  EXPECT_EQ(gate->GetToolState(), 0);
  EXPECT_EQ(Layout()->m_nTrackPos, -1);
  const int after = Layout()->m_nStart;
  // The message still carries MK_LBUTTON, but the release has already ended the drag. The start
  // index must therefore depend on a press that the state itself saw, not on the key flag.
  Move(Shift(to, 50), MK_LBUTTON);
  EXPECT_EQ(Layout()->m_nStart, after) << "a move with a button the state did not see pressed scrolls nothing";
}

TEST_F(DragScroll, ThrottledDragStepsOnlyOnItsTimer) {
  const int start = Layout()->m_nStart;
  cfg->m_sys.mouseScreenMovingCheckSpeed = 10;
  Press(from);
  Move(to, MK_LBUTTON);
  EXPECT_EQ(Layout()->m_nStart, start) << "the step waits for the timer";
  EXPECT_EQ(gate->m_nDragTimer, kvc::DragTimerId(0));
  // This move arrives while the drag timer is pending, 60 pixels beyond the point where the timer
  // was started. The timer message that follows makes the one step and sets m_nDragTimer back to
  // 0.
  Move(Shift(to, 60), MK_LBUTTON);
  gate->SendMessage(WM_TIMER, kvc::DragTimerId(0), 0);
  const int stepped = Layout()->m_nStart;
  EXPECT_LT(stepped, start) << "the timer steps to where it was started";
  EXPECT_EQ(gate->m_nDragTimer, 0u);
  Release(to);
}

TEST_F(DragScroll, TimersOfAnotherStateAreIgnored) {
  cfg->m_sys.mouseScreenMovingCheckSpeed = 10;
  Press(from);
  Move(to, MK_LBUTTON);
  Release(to);
  const int start = Layout()->m_nStart;
  // Timer ids are built from a state id. Once the window is in state 13, the three messages made
  // for state 0 match nothing, and neither the state nor the scroll position may change.
  gate->SetState(13);
  gate->SendMessage(WM_TIMER, kvc::DragTimerId(0), 0);
  gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  gate->SendMessage(WM_TIMER, kvc::HoverTimerId(0), 0);
  EXPECT_EQ(gate->GetToolState(), 13);
  EXPECT_EQ(Layout()->m_nStart, start);
}

TEST_F(States, StrayInputChangesNothing) {
  const struct {
    const char* name;
    UINT message;
    WPARAM keys;
  } cases[] = {
      {"a release without a press", WM_LBUTTONUP, 0},
      {"a move with the left button never pressed", WM_MOUSEMOVE, MK_LBUTTON},
      {"a right press", WM_RBUTTONDOWN, MK_RBUTTON},
      {"a right release", WM_RBUTTONUP, 0},
      {"a press on a chart without data", WM_LBUTTONDOWN, MK_LBUTTON},
      {"a double click", WM_LBUTTONDBLCLK, MK_LBUTTON},
      {"a key", WM_KEYDOWN, VK_ESCAPE},
      {"a timer of no state", WM_TIMER, kvc::DragTimerId(9)},
  };
  // The state is never reset between rows, so every message has to leave the window in state 0 by
  // itself. The same point (100, 100) is passed with each message.
  for (const auto& c : cases) {
    gate->SendMessage(c.message, c.keys, MAKELPARAM(100, 100));
    EXPECT_EQ(gate->GetToolState(), 0) << c.name;
  }
  // Two of the rows press the left button without letting go, so a release is sent before the
  // wheel is tried.
  gate->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
  cfg->m_sys.wheelmove = 1;
  CRect area = cfg->GetFCArea();
  // A wheel message carries screen coordinates, unlike the client coordinates of the button and
  // move messages, so the area is converted first.
  gate->ClientToScreen(&area);
  // The wheel distance is signed and sits in the high word. The cast to WORD keeps its bits, so
  // -120 travels as 0xFF88, one notch towards the user.
  gate->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                    MAKELPARAM(area.CenterPoint().x, area.CenterPoint().y));
  EXPECT_EQ(gate->GetToolState(), 0) << "a wheel on an empty chart";
}

TEST_F(States, PlainMovesStartTheHoverAndTipTimersOnce) {
  ASSERT_EQ(Feed(100), 1);
  cfg->m_sys.useHoverDraw = 1;
  cfg->m_sys.hoverCheckSpeed = 1;
  cfg->m_bShowTip = 1;
  const CPoint at = Chart(0).CenterPoint();
  Move(at);
  EXPECT_EQ(gate->m_nHoverTimer, kvc::HoverTimerId(0));
  EXPECT_EQ(gate->m_nTipTimer, kvc::TipTimerId(0));
  EXPECT_EQ(gate->m_ptHover, at);
  // The two timers treat a second move differently: m_ptHover keeps the first point while its
  // timer runs, but m_ptTip takes the new one.
  Move(Shift(at, 3));
  EXPECT_EQ(gate->m_ptHover, at) << "a running hover timer is not restarted";
  EXPECT_EQ(gate->m_ptTip, Shift(at, 3, 0)) << "the tip timer follows the mouse";
  // Both timers have to fire and return to 0 before the lock is set; otherwise the zero checks
  // after the last move would be reading ids that were already running.
  gate->SendMessage(WM_TIMER, kvc::HoverTimerId(0), 0);
  gate->SendMessage(WM_TIMER, kvc::TipTimerId(0), 0);
  EXPECT_EQ(gate->m_nHoverTimer, 0u);
  EXPECT_EQ(gate->m_nTipTimer, 0u);
  cfg->m_sys.interactionLock = 1;
  Move(Shift(at, 9));
  EXPECT_EQ(gate->m_nHoverTimer, 0u) << "the interaction lock starts no timer";
  EXPECT_EQ(gate->m_nTipTimer, 0u);
}

}  // namespace

namespace {

TEST_F(States, CrossHairFollowsPlainMoves) {
  ASSERT_EQ(Feed(120), 1);
  cfg->m_sys.useCrossline = 1;
  // The row 12 pixels below the chart top runs through the strip above the bars, so the two
  // pictures compared later should differ there by the cross-hair alone.
  const CPoint at(Chart(0).left + Chart(0).Width() / 3, Chart(0).top + 12);
  Move(at);
  ASSERT_EQ(gate->GetToolState(), 0);
  POINT cross{};
  EXPECT_EQ(gate->GetCrossPoint(&cross), 1);
  EXPECT_EQ(CPoint(cross), at) << "the move's point is the cross-hair's";
  gate->RequestRedraw(0);
  const QImage with = Grab();
  kvctest::KeepInputPicture(with, "crosshair.png");
  cfg->m_sys.useCrossline = 0;
  gate->RequestRedraw(0);
  const QImage without = Grab();
  // The horizontal line crosses the empty strip above the bars.
  const QPoint offset = Widget()->mapTo(Widget()->window(), QPoint(0, 0));
  // Every seventh pixel of the cross-hair's row is compared between the two pictures, with offset
  // moving chart coordinates into the window's. A vertical line alone would touch few of these
  // samples, so more than three changes point to the horizontal one.
  int changed = 0;
  for (int x = Chart(0).left + 5; x < Chart(0).right - 5; x += 7)
    changed += with.pixel(offset.x() + x, offset.y() + at.y) != without.pixel(offset.x() + x, offset.y() + at.y);
  EXPECT_GT(changed, 3);
}

}  // namespace

namespace {

TEST_F(States, ShiftDragSwapsPanelsWithPanelSwap) {
  TwoPanels();
  cfg->m_sys.cmsbmove = 0;
  gate->SetScrollBar(nullptr);
  // Panel(i) looks a panel up by its position, so the objects are remembered here; after a swap
  // Panel(0) returns the other one.
  CCLPanel* first = Panel(0);
  CCLPanel* second = Panel(1);
  const struct {
    const char* name;
    int swap;
    bool releaseInSecond;
    bool swapped;
  } cases[] = {
      {"panel-swap off", 0, true, false},
      {"released in the same panel", 1, false, false},
      {"released in the other panel", 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_sys.panelSwap = c.swap;
    // The points are worked out again for each row, because the chart rectangles follow the panels
    // when they change places.
    const CPoint from = Empty(0);
    const CPoint to = c.releaseInSecond ? Chart(1).CenterPoint() : Shift(from, 20);
    Press(from, Qt::ShiftModifier);
    Release(to, Qt::ShiftModifier);
    EXPECT_EQ(Panel(0) == second, c.swapped);
    EXPECT_NE(::GetCapture(), gate->m_hWnd);
    // Undoes a swap so that the next row would start with the original order again.
    if (Panel(0) != first) Layout()->SwapPanel(Panel(0), Panel(1));
  }
}

}  // namespace
