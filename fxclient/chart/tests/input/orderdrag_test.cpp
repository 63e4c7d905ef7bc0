// An order line dragged with the mouse through the chart window: released
// at another price it asks the host for exactly one amendment with that
// price and goes back to the order's price; released where it was it asks
// nothing. A position line does not follow the mouse.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "AxisUnit.h"
#include "CtrlLayout.h"
#include "InputPictures.h"
#include "MarkerFixture.h"
#include "MouseState.h"
#include "platform/window.h"
#include "qntest/QtApplication.h"

// Drags order lines, position lines and comment boxes with the left button and compares the drawn
// values, the tool state and the notes that reached the host. Markers are put in through
// SEF_OrderCmd and painted before the price is turned into a pixel row to press on. Notes are
// cleared before a gesture and counted after Pump, so each count belongs to that gesture alone.
QNTEST_QT_APPLICATION();

namespace {

class OrderDrag : public kvctest::MarkerTest {
 protected:
  // A null or foreign marker, an empty pack and a first unit of another type all end as null,
  // which the tests assert against before using the line.
  CDOOrderUnit* LineOf(CDrawObj* marker) {
    auto* pack = dynamic_cast<CDOBLPack*>(marker);
    return pack && !pack->Units().IsEmpty() ? dynamic_cast<CDOOrderUnit*>(pack->Units()[0]) : nullptr;
  }
  CDOPositUnit* PositLineOf(CDrawObj* marker) {
    auto* pack = dynamic_cast<CDOBLPack*>(marker);
    return pack && !pack->Units().IsEmpty() ? dynamic_cast<CDOPositUnit*>(pack->Units()[0]) : nullptr;
  }
  CRect Area() { return Layout()->GetPanel(0)->GetChart()->m_rcChart; }
  // Uses the price's own vertical axis with its current drawn minimum and the chart's height, so a
  // row is good only as long as the scale stays the same.
  int RowOf(double value) {
    auto* axis = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
    const CRect r = Area();
    return axis->GetData2PixelEx(gate, r, axis->m_dDrawMin, value, r.Height(), 0, 0);
  }
  void Press(CPoint p) { QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  // MK_LBUTTON in the message makes the move count as one with the button held.
  void Move(CPoint p) { gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
  void Release(CPoint p) { QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y)); }
  // Notes with another code are ignored. The same 82 comes back as nCode when the request is read.
  int Amends() const {
    int n = 0;
    for (const auto& note : host.notes) n += note.second == 82 ? 1 : 0;
    return n;
  }
};

TEST_F(OrderDrag, AnotherPriceAsksOnceForTheAmendAndTheLineGoesBack) {
  _ST_OEP_ORDER a = Order("売", 150.0, 1);
  SEF_OrderCmd(ctrl, 1, &a);
  gate->PaintNow(0);
  CDOOrderUnit* line = LineOf(OrderAt(0));
  ASSERT_NE(line, nullptr);
  const int x = Area().left + Area().Width() / 2;
  // The order built from 150.0 has its line at 151.0, the value the checks below compare with.
  const CPoint on(x, RowOf(151.0));
  const struct {
    const char* name;
    // Rows grow downwards and prices upwards, so -30 moves the line to a higher price.
    int dy;
    int amends;
  } cases[] = {
      {"released where it was", 0, 0},
      {"dragged 30 pixels up", -30, 1},
      {"dragged up and back again", 0, 0},
  };
  for (const auto& c : cases) {
    host.notes.clear();
    Press(on);
    ASSERT_EQ(gate->GetToolState(), 4) << c.name;
    // Every case first leaves the row, even those with dy 0: from row 200 the mouse goes to 185
    // and then back to 200. What counts for the amendment is the place of the release, not that
    // the line was moved.
    Move(CPoint(x, on.y - 15));
    Move(CPoint(x, on.y + c.dy));
    // With dy 0 the line is back at its start by now, so only a real offset can show a higher
    // price.
    if (c.dy != 0) {
      EXPECT_GT(line->Points().front().value, 151.0) << c.name;
      gate->PaintNow(1);
      kvctest::KeepInputPicture(Grab(), "order-drag.png");
    }
    Release(CPoint(x, on.y + c.dy));
    // Pending messages are handled before counting, so that a count of 0 does not merely mean a
    // note is still on its way.
    Pump();
    EXPECT_EQ(Amends(), c.amends) << c.name;
    if (c.amends == 1) {
      // The note carries no price that is checked here; the request is fetched with command 80,
      // and its leg 1 matches the index into dNewPrice.
      _ST_OEP_ORDER_REQ read;
      gate->RunOrderCmd(80, &read);
      EXPECT_EQ(read.nCode, 82) << c.name;
      EXPECT_EQ(read.nLeg, 1) << c.name;
      EXPECT_GT(read.order.dNewPrice[1], 151.0) << "the price of the release: " << c.name;
    }
    // The comparison is exact, so the order's own price has to be restored; a value converted back
    // from a pixel row could differ slightly.
    EXPECT_EQ(line->Points().front().value, 151.0) << "back at the order's price: " << c.name;
    EXPECT_EQ(gate->GetToolState(), 0) << c.name;
    EXPECT_EQ(Layout()->GetTempUnit(), nullptr) << c.name;
    // Neither the line nor the pack that holds it may keep the drawing flag after the drag.
    EXPECT_EQ(line->GetDrawOnlyFlag(), 0) << c.name;
    EXPECT_EQ(OrderAt(0)->GetDrawOnlyFlag(), 0) << c.name;
    EXPECT_NE(::GetCapture(), gate->m_hWnd) << c.name;
  }
  gate->PaintNow(0);
  kvctest::KeepInputPicture(Grab(), "order-drag-after.png");
}

TEST_F(OrderDrag, EscapeKeepsTheOrderAndAsksNothing) {
  _ST_OEP_ORDER a = Order("売", 150.0, 1);
  SEF_OrderCmd(ctrl, 1, &a);
  gate->PaintNow(0);
  CDOOrderUnit* line = LineOf(OrderAt(0));
  ASSERT_NE(line, nullptr);
  const CPoint on(Area().left + Area().Width() / 2, RowOf(151.0));
  host.notes.clear();
  Press(on);
  Move(CPoint(on.x, on.y - 40));
  // Escape comes while the button is still down, so the release that follows has to find the drag
  // already over.
  gate->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(line->Points().front().value, 151.0);
  Release(CPoint(on.x, on.y - 40));
  Pump();
  EXPECT_EQ(Amends(), 0);
  EXPECT_EQ(line->Points().front().value, 151.0);
}

TEST_F(OrderDrag, TheHostRemovingTheOrdersEndsTheDrag) {
  _ST_OEP_ORDER a = Order("売", 150.0, 1);
  SEF_OrderCmd(ctrl, 1, &a);
  gate->PaintNow(0);
  // No pointer to the line is kept in this test, because the order's objects are removed in the
  // middle of the drag.
  const CPoint on(Area().left + Area().Width() / 2, RowOf(151.0));
  host.notes.clear();
  Press(on);
  Move(CPoint(on.x, on.y - 40));
  // Shows that the drag is really under way; without it the checks after the removal could pass
  // with nothing to end.
  ASSERT_NE(Layout()->GetTempUnit(), nullptr);
  SEF_OrderCmd(ctrl, 0, nullptr);
  EXPECT_EQ(price->OrderList().GetSize(), 0);
  EXPECT_EQ(gate->GetToolState(), 0);
  EXPECT_EQ(Layout()->GetTempUnit(), nullptr);
  EXPECT_EQ(Layout()->m_sel.pSubUnit, nullptr);
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
  // The rest of the gesture finds nothing to move or to ask for.
  Move(CPoint(on.x, on.y - 60));
  Release(CPoint(on.x, on.y - 60));
  gate->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_EQ(Amends(), 0);
  EXPECT_EQ(gate->GetToolState(), 0);
  gate->PaintNow(0);
}

TEST_F(OrderDrag, APositionLineStaysPut) {
  _ST_OEP_POSIT pos = Posit("買", 148.0);
  SEF_OrderCmd(ctrl, 21, &pos);
  gate->PaintNow(0);
  CDOPositUnit* line = PositLineOf(PositAt(0));
  ASSERT_NE(line, nullptr);
  const CPoint on(Area().left + Area().Width() / 2, RowOf(148.0));
  Press(on);
  // A position line answers with state 5 where an order line gives 4. Asserting it proves the
  // press hit the line, so the unchanged price below is not the result of a miss.
  ASSERT_EQ(gate->GetToolState(), 5);
  Move(CPoint(on.x, on.y - 40));
  EXPECT_EQ(line->Points().front().value, 148.0);
  Release(CPoint(on.x, on.y - 40));
  EXPECT_EQ(line->Points().front().value, 148.0);
  EXPECT_EQ(line->GetDrawOnlyFlag(), 0);
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
}

}  // namespace

namespace {

// Extends the order drag to the comment box, which is found by probing the chart because its place
// is not known beforehand.
class CommentDrag : public OrderDrag {
 protected:
  // The first point of a coarse grid where a press would select a comment.
  CPoint OnComment() {
    // Rows are scanned from the top in steps of 3 pixels, so the result is the leftmost grid point
    // of the topmost row that hits. A chart without a box gives (-1, -1), which callers must
    // check.
    const CRect r = Area();
    for (int y = r.top + 2; y < r.bottom; y += 3)
      for (int x = r.left + 2; x < r.right; x += 3) {
        CSelParam hit;
        const int word = Layout()->HitTestMove(CPoint(x, y), &hit, 0, 1);
        // Each probe is followed by a clear, so no selection is carried into the next probe or
        // into the press.
        Layout()->ClearSel(0);
        // The upper 16 bits hold the hit code and the lower 16 the state a press would lead to: 4
        // and 6 together are 4 * 65536 + 6 = 262150.
        if (((word >> 16) & 0xFFFF) == 4 && (word & 0xFFFF) == 6) return CPoint(x, y);
      }
    return CPoint(-1, -1);
  }
  bool CommentAt(CPoint p) {
    CSelParam hit;
    const int word = Layout()->HitTestMove(p, &hit, 0, 1);
    Layout()->ClearSel(0);
    return ((word >> 16) & 0xFFFF) == 4 && (word & 0xFFFF) == 6;
  }
};

TEST_F(CommentDrag, TheBoxFollowsAHeldButton) {
  _ST_OEP_ORDER a = Order("売", 150.0, 1);
  SEF_OrderCmd(ctrl, 1, &a);
  gate->PaintNow(0);
  const CPoint from = OnComment();
  ASSERT_GE(from.x, 0) << "the order shows its comment box";
  const CPoint to(from.x - 60, from.y + 80);
  // The target has to be free of the box at first, or finding the box there later would prove
  // nothing.
  ASSERT_FALSE(CommentAt(to));
  host.notes.clear();
  Press(from);
  ASSERT_EQ(gate->GetToolState(), 6);
  Move(CPoint(from.x - 30, from.y + 40));
  Move(to);
  Release(to);
  EXPECT_TRUE(CommentAt(to)) << "the box moved with the mouse";
  EXPECT_FALSE(CommentAt(from));
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
  // A move with a button the state never saw pressed leaves it.
  Press(to);
  Release(to);
  // The box stays selected after the release, so the move below meets state 6 with no press of its
  // own.
  ASSERT_EQ(gate->GetToolState(), 6);
  Move(from);
  EXPECT_TRUE(CommentAt(to));
  Pump();
  EXPECT_EQ(Amends(), 0) << "moving the box asks nothing of the host";
}

}  // namespace
