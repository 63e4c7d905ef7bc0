// The border drag between panels by moving-border-option and panel-resize,
// the ruler drag of a value axis, and order entry on the price axis.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <string>

#include "AxisUnit.h"
#include "ControlFixture.h"
#include "InputPictures.h"
#include "CtrlBuffer.h"
#include "Markers.h"
#include "MouseState.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Replays mouse gestures on a live chart control and checks the tool state, the panel borders, the
// axis zoom and the order requests that result. Presses and releases go through the Qt widget,
// while moves are sent to the gate as window messages. Notifications come back through the host
// window's queue, so they are counted after that queue is pumped. The table-driven tests run their
// rows on one control, so a row starts from the state the row before it left unless the loop
// resets it.
QNTEST_QT_APPLICATION();

namespace {

class Axes : public kvctest::ControlTest {
 protected:
  // The control must exist before its callback and configuration can be reached, and the callback
  // is set before the data and the gestures so that their notifications land in host.notes. A
  // failed ASSERT_ here makes gtest skip the test body.
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    SEF_SetCallBackPoint(ctrl, host.m_hWnd, kvctest::kNotifyMsg, 0);
    cfg = gate->GetCtrlCfg();
    ASSERT_EQ(Feed(150), 1);
  }
  // The new panel gets its rectangle from RecalcLayout, so the border position must be read after
  // this call.
  void TwoPanels() {
    Layout()->NewPanel(0, 0.3);
    Layout()->RecalcLayout();
    ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  }
  CCLPanel* Panel(int i) const { return Layout()->GetPanel(i); }
  CRect PriceAxis() const { return Panel(0)->GetAxis(1)->m_rcAxis; }
  QWidget* Widget() const { return gate->GetWidget(); }
  // With keys left at 0 the move is a hover; a drag has to pass MK_LBUTTON, because the button
  // state travels in the message itself.
  void Move(CPoint p, WPARAM keys = 0) { gate->SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y)); }
  void Press(CPoint p) { QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  void Release(CPoint p) { QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  // Counts over the whole list, which nothing here clears, so callers compare with a running total
  // or with a count taken before the gesture.
  int Notes(WPARAM code, LPARAM value) {
    platform::PumpThreadMessages();
    int n = 0;
    for (const auto& note : host.notes) n += note.first == code && note.second == value ? 1 : 0;
    return n;
  }

  CCtrlCfg* cfg = nullptr;
};

TEST_F(Axes, BorderDragByOption) {
  TwoPanels();
  const struct {
    const char* name;
    int resize, option;
    bool movesDuringDrag, movedAtEnd;
  } cases[] = {
      {"resizing off", 0, 2, false, false},
      {"the border follows the mouse", 1, 2, true, true},
      {"the border moves at the release", 1, 0, false, true},
      {"the XOR splitter, moved at the release", 1, 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before may have moved the border, so the 0.7 and 0.3 split is restored and laid out
    // again before the border is read.
    Panel(0)->m_dRatio = 0.7;
    Panel(1)->m_dRatio = 0.3;
    Layout()->RecalcLayout();
    cfg->m_sys.panelResize = c.resize;
    cfg->m_sys.movingBorderOption = c.option;
    const int border = Panel(0)->m_rcPanel.bottom;
    const CPoint from(Panel(0)->GetChart()->m_rcChart.CenterPoint().x, border);
    const CPoint to(from.x, border - 60);
    Press(from);
    // State 1 is the border drag. With resizing off the same press leaves state 0.
    EXPECT_EQ(gate->GetToolState(), c.resize ? 1 : 0);
    Move(to, MK_LBUTTON);
    EXPECT_EQ(Panel(0)->m_rcPanel.bottom != border, c.movesDuringDrag);
    Release(to);
    EXPECT_EQ(gate->GetToolState(), 0) << "back to the state before the press";
    EXPECT_NE(::GetCapture(), gate->m_hWnd);
    if (c.movedAtEnd) {
      // The drag went 60 pixels up, so a final border 58 to 62 pixels above the start passes.
      EXPECT_NEAR(Panel(0)->m_rcPanel.bottom, border - 60, 2);
      EXPECT_NEAR(Panel(0)->m_dRatio + Panel(1)->m_dRatio, 1.0, 1e-9) << "the two keep their sum";
    } else {
      EXPECT_EQ(Panel(0)->m_rcPanel.bottom, border);
    }
  }
  gate->PaintNow(0);
  kvctest::KeepInputPicture(Grab(), "splitter-after.png");
}


TEST_F(Axes, BorderDragStopsShortOfThePanelEdges) {
  TwoPanels();
  cfg->m_sys.panelResize = 1;
  cfg->m_sys.movingBorderOption = 2;
  // The smallest panel height is the product of these two settings; the check below lets the panel
  // be 2 pixels shorter.
  const int minH = cfg->m_sys.lcthick * cfg->m_sys.lcmin;
  const CPoint from(100, Panel(0)->m_rcPanel.bottom);
  Press(from);
  // The target lies 50 pixels below the lower panel, so a border that simply followed the mouse
  // would leave that panel no height.
  Move(CPoint(100, Panel(1)->m_rcPanel.bottom + 50), MK_LBUTTON);
  Release(CPoint(100, Panel(1)->m_rcPanel.bottom + 50));
  EXPECT_GE(Panel(1)->m_rcPanel.Height(), minH - 2);
  EXPECT_GT(Panel(1)->m_dRatio, 0);
}

TEST_F(Axes, RulerDragZoomsTheValueAxis) {
  const CRect axis = PriceAxis();
  const CPoint ruler(axis.left + 3, axis.CenterPoint().y);
  CAxisUnit* unit = Panel(0)->GetAxis(1)->m_pAxis;
  // Read once for both rows, so the row that must not zoom has to come first: after a zoom, a
  // comparison with this value would no longer show that nothing happened.
  const double before = unit->GetZoom();
  const struct {
    const char* name;
    int yDirMove;
    bool zooms;
  } cases[] = {{"y-dir-move off: the ruler does nothing", 0, false}, {"y-dir-move on", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_bYDirMove = c.yDirMove;
    Move(ruler);
    EXPECT_EQ(gate->GetToolState(), 14);
    Press(ruler);
    Move(CPoint(ruler.x, ruler.y + axis.Height() / 4), MK_LBUTTON);
    EXPECT_EQ(unit->GetZoom() != before, c.zooms);
    EXPECT_EQ(gate->GetToolState(), 14);
    Release(CPoint(ruler.x, ruler.y + axis.Height() / 4));
    EXPECT_NE(::GetCapture(), gate->m_hWnd);
  }
  // State 14 outlasts the release and ends when the mouse leaves the ruler for the chart.
  Move(Panel(0)->GetChart()->m_rcChart.CenterPoint());
  EXPECT_EQ(gate->GetToolState(), 0);
}

TEST_F(Axes, RightPressOnTheRulerTogglesFreeScale) {
  const CRect axis = PriceAxis();
  const CPoint ruler(axis.left + 3, axis.CenterPoint().y);
  cfg->m_bYDirMove = 0;
  const struct {
    const char* name;
    int mode, after;
    int notes;
  } cases[] = {{"the toggle not allowed", 0, 0, 0}, {"on", 1, 1, 0}, {"off again", 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_sys.yDirMoveMode = c.mode;
    Move(ruler);
    gate->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(ruler.x, ruler.y));
    EXPECT_EQ(cfg->m_bYDirMove, c.after);
    EXPECT_EQ(Notes(10, c.after), c.notes) << "no notification for the ruler toggle";
  }
}

TEST_F(Axes, OrderEntryClickAsksForAnOrderAtThePrice) {
  const CRect axis = PriceAxis();
  // Eight pixels in from the right edge gives state 13, whereas the ruler tests, 3 pixels in from
  // the left edge, get state 14.
  const CPoint at(axis.right - 8, axis.top + axis.Height() / 3);
  const struct {
    const char* name;
    int oep, lock, orders;
  } cases[] = {
      {"order entry off", 0, 0, 0},
      {"order entry on", 1, 0, 1},
      {"the interaction lock", 1, 1, 0},
  };
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_sys.useOepmode = c.oep;
    cfg->m_sys.interactionLock = c.lock;
    // Passing over the chart first makes each row enter the axis anew, since the row before ended
    // on it.
    Move(Panel(0)->GetChart()->m_rcChart.CenterPoint());
    Move(at);
    EXPECT_EQ(gate->GetToolState(), 13);
    Press(at);
    Release(at);
    // The notes add up over the rows, so the expected total runs 0, 1, 1: the locked row must add
    // nothing.
    expected += c.orders;
    EXPECT_EQ(Notes(7, 81), expected);
    EXPECT_EQ(gate->GetToolState(), 13) << "nothing is selected";
  }
  _ST_OEP_ORDER_REQ* request = gate->GetBuffer()->GetOrderCmd(0);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->nCode, 81);
  EXPECT_EQ(request->nValue, 0) << "not on a label";
  auto* y = dynamic_cast<CAxisUnitY*>(Panel(0)->GetAxis(1)->m_pAxis);
  ASSERT_NE(y, nullptr);
  // The exact price depends on the scale, so the test asks just that it lies inside the range the
  // axis draws.
  EXPECT_GT(request->dPrice, y->m_dDrawMin);
  EXPECT_LT(request->dPrice, y->m_dDrawMax);
}

TEST_F(Axes, ClickOnTheLastValueLabelAsksWithTheLabelFlag) {
  cfg->m_sys.useOepmode = 1;
  cfg->m_bLVYAxis = 1;
  gate->PaintNow(0);
  const QImage picture = Grab();
  kvctest::KeepInputPicture(picture, "last-value-label.png");
  // The label: the longest run of rows of the axis strip in one colour that
  // is neither the background nor the text's.
  const CRect axis = PriceAxis();
  const int x = axis.left + gate->GetCharSize().cx * 2 + 2;
  std::map<QRgb, int> counts;
  // The mask drops the alpha byte, so colours compare by red, green and blue alone.
  for (int y = axis.top; y < axis.bottom; ++y) ++counts[picture.pixel(x, y) & 0xFFFFFF];
  // Starting from black works even if the strip has none: counts[0] is then created as 0 and the
  // first colour counted replaces it.
  QRgb back = 0;
  for (const auto& [c, n] : counts)
    if (n > counts[back]) back = c;
  // Equal start values make the longest run so far 0, so a run needs at least two rows to be
  // taken. A run over rows 40 to 53 scores 13 and gives way just to a longer one.
  int top = -1, bottom = -1;
  for (int y = axis.top; y < axis.bottom;) {
    const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
    int end = y;
    while (end + 1 < axis.bottom && (picture.pixel(x, end + 1) & 0xFFFFFF) == c) ++end;
    if (c != back && c != 0 && end - y > bottom - top) {
      top = y;
      bottom = end;
    }
    y = end + 1;
  }
  ASSERT_GE(top, 0) << "a label is drawn on the price axis";
  // A run of 31 rows or more would be too tall for a label, and the click points below would then
  // be wrong.
  ASSERT_LT(bottom - top, 30);
  auto* y = dynamic_cast<CAxisUnitY*>(Panel(0)->GetAxis(1)->m_pAxis);
  ASSERT_NE(y, nullptr);
  const CPoint onLabel(x, (top + bottom) / 2);
  // Forty rows below the label, or above it when that would leave the axis: with the axis ending
  // at 300 and the label at 270, 310 is outside, so the point goes above.
  const CPoint off(x, bottom + 40 < axis.bottom ? bottom + 40 : top - 40);
  const struct {
    const char* name;
    CPoint at;
    int label;
  } cases[] = {{"on the label", onLabel, 1}, {"beside it", off, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCLAxis::LastValHit hit;
    // The hit test returns 1 at both points; onLabel is what tells them apart.
    EXPECT_EQ(Panel(0)->GetAxis(1)->HitTestLastVal(gate, c.at, &hit), 1);
    EXPECT_EQ(hit.onLabel, c.label);
    EXPECT_EQ(hit.label, 1) << "the first price set";
    const int before = Notes(7, 81);
    Move(Panel(0)->GetChart()->m_rcChart.CenterPoint());
    Move(c.at);
    Press(c.at);
    Release(c.at);
    EXPECT_EQ(Notes(7, 81), before + 1);
    // Slot 0 is read again after each click and must describe that click, not the one before.
    _ST_OEP_ORDER_REQ* request = gate->GetBuffer()->GetOrderCmd(0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->nValue, c.label);
    if (c.label) {
      EXPECT_EQ(request->dPrice, 0.0) << "a label click names no price";
    } else {
      EXPECT_GT(request->dPrice, y->m_dDrawMin);
      EXPECT_LT(request->dPrice, y->m_dDrawMax);
    }
  }
  // Without the labels shown no click is on a label.
  cfg->m_bLVYAxis = 0;
  CCLAxis::LastValHit hit;
  EXPECT_EQ(Panel(0)->GetAxis(1)->HitTestLastVal(gate, onLabel, &hit), 1);
  EXPECT_EQ(hit.onLabel, 0);
  // With the labels hidden the hit test still returns 1 and fills in a value; just the label flag
  // drops to 0.
  EXPECT_NE(hit.value, 0.0);
}

}  // namespace
