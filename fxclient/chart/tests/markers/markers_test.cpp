// Order and position markers: their comment texts, the requests they file
// for the host and what the host reads back, batches and removals, and the
// comment boxes beside them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawParam.h"
#include "MarkerFixture.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

using kvctest::MarkerTest;

// ---- comment texts (no chart needed)

TEST(MarkerTexts, OrderCommentBySideLegAndQuantity) {
  // The number after the colon is the quantity less the done part, read with the commas dropped:
  // 10,000 less 2,000 is 8,000. A text that is empty, holds a stray letter or overflows counts as
  // zero as a whole, so "12x" with 2 done gives -2, not 10. Leg 1 takes its price from strText[2],
  // legs 0 and 2 from strText[1].
  const struct {
    const char* side;
    int leg;
    const char* qty;
    const char* done;
    const char* expected;
  } cases[] = {
      {"売", 0, "10,000", "2,000", "[ Order (売) ] 150.25 : 8,000"},
      {"買", 1, "10,000", "2,000", "[ Order (買) ] 151.25 : 8,000"},
      {"買", 2, "1,000,000", "0", "[ Order (買) ] 150.25 : 1,000,000"},
      {"売", 0, "abc", "2,000", "[ Order (売) ] 150.25 : -2,000"},
      {"売", 0, "", "", "[ Order (売) ] 150.25 : 0"},
      {"売", 0, "99999999999999999999999", "5", "[ Order (売) ] 150.25 : -5"},
      {"売", 0, "12x", "2", "[ Order (売) ] 150.25 : -2"},
  };
  for (const auto& c : cases) {
    _ST_OEP_ORDER r;
    r.strText[0] = c.side;
    r.strText[1] = "150.25";
    r.strText[2] = "151.25";
    r.strText[3] = c.qty;
    r.strText[4] = c.done;
    r.nLeg = c.leg;
    CDOOrderFX1 order(r);
    EXPECT_EQ(order.GetCommentData(), c.expected) << c.qty << " leg " << c.leg;
  }
}

TEST(MarkerTexts, PositionCommentAndTipByShowState) {
  _ST_OEP_POSIT r;
  r.strText[0] = "買";
  r.strText[1] = "149.80";
  r.strText[2] = "5,000";
  r.strText[3] = "+1,200";
  CDOPositFX1 posit(r);
  EXPECT_EQ(posit.GetCommentData(), "[ Position (買) ] 149.80 : 5,000( +1,200 )");
  posit.SetShowState(1);
  // While the marker is shown its tip stays empty; once it is hidden, the tip is what still gives
  // the comment text.
  EXPECT_EQ(posit.GetTipText(nullptr, nullptr, CPoint()), "");
  posit.SetShowState(0);
  EXPECT_EQ(posit.GetTipText(nullptr, nullptr, CPoint()), posit.GetCommentData());
}

TEST(MarkerTexts, MenuMaskAndDefaultPriceByLeg) {
  // The mask tells what is barred: 1 is added unless the amend flag is exactly "1", and 2 unless
  // the cancel flag is. An empty or unknown flag therefore bars its item, so "" with "x" gives 1 +
  // 2 = 3.
  const struct {
    const char* cancel;
    const char* amend;
    int mask;
  } cases[] = {{"1", "1", 0}, {"0", "1", 2}, {"1", "0", 1}, {"0", "0", 3}, {"", "x", 3}};
  for (const auto& c : cases) {
    _ST_OEP_ORDER r;
    r.strText[7] = c.cancel;
    r.strText[8] = c.amend;
    CDOOrderFX1 order(r);
    int mask = 0;
    EXPECT_EQ(order.SetAbleMask(&mask), 1);
    EXPECT_EQ(mask, c.mask) << c.cancel << "/" << c.amend;
    EXPECT_EQ(order.SetAbleMask(nullptr), 0);
  }
  _ST_OEP_ORDER r;
  r.dPrice[0] = 1.5;
  r.dPrice[1] = 2.5;
  r.dPrice[2] = 3.5;
  // A leg outside 0 to 2 falls back to leg 0's price, so 7 and -1 both give 1.5. The first entry
  // spells out std::pair because the bare braces after it have no type of their own to deduce the
  // list from.
  for (const auto& [leg, expected] : {std::pair{0, 1.5}, {1, 2.5}, {2, 3.5}, {7, 1.5}, {-1, 1.5}}) {
    r.nLeg = leg;
    CDOOrderFX1 order(r);
    double value = 0;
    EXPECT_EQ(order.GetDefaultData(&value), 1);
    EXPECT_EQ(value, expected) << "leg " << leg;
  }
}

// The copy passes over one field of the receiver, strExtra in an order and nHostWord in a
// position. The two sides start with different values there, so a copy that took the field along
// would show.
TEST(MarkerTexts, RecordCopyLeavesTheScreensOwnFields) {
  _ST_OEP_ORDER from;
  from.strText[26] = "last";
  from.strExtra = "theirs";
  // The high text index and the third new price catch a copy that stops short of the later array
  // elements.
  from.nWord0 = 4;
  from.nWord2 = 9;
  from.dNewPrice[2] = 7.5;
  _ST_OEP_ORDER to;
  to.strExtra = "mine";
  OEP_CopyRecord(to, from);
  EXPECT_EQ(to.strText[26], "last");
  EXPECT_EQ(to.strExtra, "mine");
  EXPECT_EQ(to.nWord0, 4);
  EXPECT_EQ(to.nWord2, 9);
  EXPECT_EQ(to.dNewPrice[2], 7.5);
  _ST_OEP_POSIT p, q;
  p.nHostWord = 3;
  p.nWord0 = 5;
  p.dPrice = 2.25;
  q.nHostWord = 8;
  OEP_CopyRecord(q, p);
  EXPECT_EQ(q.nHostWord, 8);
  EXPECT_EQ(q.nWord0, 5);
  EXPECT_EQ(q.dPrice, 2.25);
}

// ---- the factory's marker and comment kinds

TEST(MarkerFactory, MarkerAndCommentKinds) {
  const struct {
    int kind, code;
    int type;
    bool comment;
  } cases[] = {{KIND_ORDER, 0, 0x50000, false}, {KIND_POSIT, 0, 0x60000, false}, {KIND_COMMENT, 0, 0x70000, false}};
  for (const auto& c : cases) {
    CDrawObj* obj = EC_CreateDrawObj(c.kind, c.code);
    ASSERT_NE(obj, nullptr) << c.kind;
    EXPECT_EQ(obj->GetType(), c.type);
    // No row expects a comment: an object straight from the factory has none, while the markers
    // that order commands put on a chart do.
    EXPECT_EQ(obj->GetDOComment() != nullptr, c.comment);
    delete obj;
  }
  CDrawObj* order = EC_CreateDrawObj(KIND_ORDER, 0);
  EXPECT_NE(dynamic_cast<CDOOrder*>(order), nullptr);
  delete order;
  CDrawObj* comment = EC_CreateDrawObj(KIND_COMMENT, 0);
  EXPECT_NE(dynamic_cast<CDOComment*>(comment), nullptr);
  EXPECT_EQ(comment->CanIMovable(), 1);
  delete comment;
  // The base line and the markers' lines.
  const struct {
    int code;
    const char* name;
  } lines[] = {{LS_BASELINE, "Base Line"}, {LS_ORDERUNIT, "Order Unit"}, {LS_POSITUNIT, "Position Unit"}};
  for (const auto& row : lines) {
    CDrawObj* obj = EC_CreateDrawObj(KIND_LS, row.code);
    ASSERT_NE(obj, nullptr) << row.code;
    EXPECT_EQ(obj->GetType(), 0x30000 | row.code);
    EXPECT_EQ(obj->GetDrawStyle(), row.code);
    // All three lines share the one-point horizontal base, so this cast passes for each of them;
    // the two casts further down tell them apart, and the plain base line must fail both.
    EXPECT_NE(dynamic_cast<CDOLS1PHorz*>(obj), nullptr);
    EXPECT_EQ(obj->GetName(), row.name);
    EXPECT_EQ(dynamic_cast<CDOOrderUnit*>(obj) != nullptr, row.code == LS_ORDERUNIT);
    EXPECT_EQ(dynamic_cast<CDOPositUnit*>(obj) != nullptr, row.code == LS_POSITUNIT);
    delete obj;
  }
  EXPECT_EQ(EC_CreateDrawObj(4, 0), nullptr);
  EXPECT_EQ(EC_CreateDrawObj(8, 0), nullptr);
}

// ---- markers on a chart

TEST_F(MarkerTest, BatchesMakeMarkersWithCommentsAndOneRedraw) {
  // With auto-draw off, adding a marker must leave no redraw waiting. The draw speed sends the
  // closing command's redraw through a timer, where PendingRedraw can see it.
  cfg->m_sys.oepAutoDraw = 0;
  cfg->m_sys.drawSpeed = 10;
  // Command 0 clears the orders, 1 adds one and 9 closes the batch; 20, 21 and 29 do the same for
  // positions.
  EXPECT_EQ(SEF_OrderCmd(ctrl, 0, nullptr), 1);
  // Two legs make two markers, even at the same price argument: the list holds one entry per
  // record sent, not one per order.
  _ST_OEP_ORDER leg0 = Order("売", 150.0, 0), leg1 = Order("売", 150.0, 1);
  EXPECT_EQ(SEF_OrderCmd(ctrl, 1, &leg0), 1);
  EXPECT_EQ(SEF_OrderCmd(ctrl, 1, &leg1), 1);
  EXPECT_EQ(gate->PendingRedraw(0), 0u) << "no redraw inside a batch with oep-auto-draw off";
  EXPECT_EQ(SEF_OrderCmd(ctrl, 9, nullptr), 1);
  EXPECT_NE(gate->PendingRedraw(0), 0u) << "the closing command redraws through the draw-speed timer";
  _ST_OEP_POSIT pos = Posit("買", 149.0);
  EXPECT_EQ(SEF_OrderCmd(ctrl, 20, nullptr), 1);
  EXPECT_EQ(SEF_OrderCmd(ctrl, 21, &pos), 1);
  EXPECT_EQ(SEF_OrderCmd(ctrl, 29, nullptr), 1);
  ASSERT_EQ(price->OrderList().GetSize(), 2);
  ASSERT_EQ(price->PositList().GetSize(), 1);
  EXPECT_EQ(OrderAt(0)->GetType(), 0x50000);
  EXPECT_EQ(PositAt(0)->GetType(), 0x60000);
  EXPECT_EQ(OrderAt(1)->Leg(), 1);
  // The casts give both pointers one type, which the braced list needs. The links must run both
  // ways, marker to price data and comment back to marker, and the chart window must know both
  // objects.
  for (CDrawObj* marker : {static_cast<CDrawObj*>(OrderAt(0)), static_cast<CDrawObj*>(PositAt(0))}) {
    CDOComment* comment = CommentOf(marker);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->GetDORef(), marker);
    EXPECT_EQ(marker->GetDORef(), price);
    EXPECT_EQ(gate->HoldsObj(marker), 1);
    EXPECT_EQ(gate->HoldsObj(comment), 1);
    EXPECT_FALSE(comment->Box().IsRectEmpty());
  }
  // A batch never closed still holds its markers; the next clear drops them.
  _ST_OEP_ORDER open = Order("買", 151.0);
  SEF_OrderCmd(ctrl, 1, &open);
  EXPECT_EQ(price->OrderList().GetSize(), 3);
}

TEST_F(MarkerTest, RemovalsByFlags) {
  // Command 99 reads its flags as bits: 1 removes the orders, 2 the positions, 3 both and 0
  // neither. Commands 0 and 20 each clear their own kind and leave the other alone.
  const struct {
    int command;
    int flags;
    int orders, positions;
  } cases[] = {{0, 0, 0, 1}, {20, 0, 2, 0}, {99, 1, 0, 1}, {99, 2, 2, 0}, {99, 3, 0, 0}, {99, 0, 2, 1}};
  for (const auto& c : cases) {
    // Both lists are emptied first, because some rows leave markers behind that would otherwise
    // add to the next row's counts.
    SEF_OrderCmd(ctrl, 0, nullptr);
    SEF_OrderCmd(ctrl, 20, nullptr);
    _ST_OEP_ORDER a = Order("売", 150.0), b = Order("買", 148.0);
    _ST_OEP_POSIT p = Posit("買", 149.0);
    SEF_OrderCmd(ctrl, 1, &a);
    SEF_OrderCmd(ctrl, 1, &b);
    SEF_OrderCmd(ctrl, 21, &p);
    // The command takes a pointer to its flags, so the row's const value is copied into a local
    // that can be lent to it.
    int flags = c.flags;
    EXPECT_EQ(gate->RunOrderCmd(c.command, &flags), 0);
    EXPECT_EQ(price->OrderList().GetSize(), c.orders) << c.command << "/" << c.flags;
    EXPECT_EQ(price->PositList().GetSize(), c.positions) << c.command << "/" << c.flags;
    // No unit of a removed marker is left in the layout.
    EXPECT_EQ(Layout()->GetPanel(0)->GetChart()->CountTop(), 1);
  }
  // Removing markers that never existed changes nothing.
  SEF_OrderCmd(ctrl, 0, nullptr);
  SEF_OrderCmd(ctrl, 0, nullptr);
  EXPECT_EQ(price->OrderList().GetSize(), 0);
}

TEST_F(MarkerTest, RemovingTheSelectedMarkerReturnsToThePointer) {
  _ST_OEP_ORDER a = Order("売", 150.0);
  SEF_OrderCmd(ctrl, 1, &a);
  CDrawObj* marker = OrderAt(0);
  ASSERT_NE(marker, nullptr);
  CCLChartUnit* unit = Layout()->GetPanel(0)->GetChart()->FindUnit(marker);
  ASSERT_NE(unit, nullptr);
  // Selection and mouse capture are set by hand, as if the user were holding the marker when the
  // host removes it. The removal has to drop both: a selection kept would point to a unit that has
  // left the layout, and a capture kept would go on drawing the mouse to this window.
  Layout()->m_sel.pUnit = unit;
  gate->SetCapture();
  cfg->m_sys.drawSpeed = 10;
  SEF_OrderCmd(ctrl, 0, nullptr);
  EXPECT_EQ(Layout()->m_sel.pUnit, nullptr);
  EXPECT_EQ(gate->GetToolState(), 0);
  EXPECT_NE(::GetCapture(), gate->m_hWnd);
  EXPECT_NE(gate->PendingRedraw(0), 0u);
}

TEST_F(MarkerTest, RequestsReachTheHostAndReadBack) {
  _ST_OEP_ORDER a = Order("売", 150.0, 1, "3,000", "1,000");
  a.strText[5] = "order-no-17";
  _ST_OEP_POSIT p = Posit("買", 149.5);
  p.strText[4] = "pos-no-3";
  SEF_OrderCmd(ctrl, 1, &a);
  SEF_OrderCmd(ctrl, 21, &p);
  CDOOrderFX1* order = OrderAt(0);
  CDOPositFX1* posit = PositAt(0);
  ASSERT_TRUE(order && posit);

  _ST_OBJ_EVENT ev;
  ev.pWnd = gate;
  ev.pObj = order;
  ev.nKind = 5;
  // Command 10 files a cancel, code 83, with leg -1 and no prices. Command 12 files an amend, code
  // 82, for the marker's own leg: leg 1 of an order made at 150.0 lies at 151.0, and the other two
  // new prices stay 0. Command 11 is not taken and sends nothing.
  const struct {
    int command;
    int result;
    int code, leg;
    double newPrice[3];
  } cases[] = {
      {10, 1, 83, -1, {0, 0, 0}},
      {12, 1, 82, 1, {0, 151.0, 0}},
      {11, 0, 0, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    host.notes.clear();
    ev.nValue = c.command;
    EXPECT_EQ(order->EventCommand(gate, &ev), c.result) << c.command;
    // Pumping first lets a notice still on its way arrive, so an empty list afterwards means that
    // none was sent.
    Pump();
    _ST_OEP_ORDER_REQ read;
    // A code that no request uses shows that the read really wrote the record.
    read.nCode = -5;
    EXPECT_EQ(gate->RunOrderCmd(80, &read), 0);
    if (c.code == 0) {
      EXPECT_TRUE(host.notes.empty());
      continue;
    }
    ASSERT_EQ(host.notes.size(), 1u) << c.command;
    EXPECT_EQ(host.notes[0].first, 7u);
    EXPECT_EQ(host.notes[0].second, c.code);
    EXPECT_EQ(gate->IsHostBusy(), 1);
    EXPECT_EQ(read.nCode, c.code);
    EXPECT_EQ(read.nLeg, c.leg);
    EXPECT_EQ(read.order.strText[5], "order-no-17");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read.order.dNewPrice[i], c.newPrice[i]) << c.command << " leg " << i;
  }
  // Without a window or without an event the command is refused with 0.
  EXPECT_EQ(order->EventCommand(nullptr, &ev), 0);
  EXPECT_EQ(order->EventCommand(gate, nullptr), 0);

  // The position's right button settles through notification 91.
  host.notes.clear();
  ev.pObj = posit;
  ev.nKind = 3;
  // Unlike an order, which first asks for its menu, a position files its request at the press
  // itself. The host then fetches the record with command 90.
  EXPECT_EQ(posit->EventRBtnDn(gate, &ev), 1);
  Pump();
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].first, 7u);
  EXPECT_EQ(host.notes[0].second, 91);
  _ST_OEP_POSIT_REQ held;
  EXPECT_EQ(gate->RunOrderCmd(90, &held), 0);
  EXPECT_EQ(held.nCode, 91);
  EXPECT_EQ(held.posit.strText[4], "pos-no-3");
  EXPECT_EQ(held.posit.dPrice, 149.5);
  // The handler depends on the event naming a hit object: with none, the right press is refused,
  // while a left release is still answered with 1.
  ev.pObj = nullptr;
  EXPECT_EQ(posit->EventRBtnDn(gate, &ev), 0) << "no hit object";
  EXPECT_EQ(posit->EventLBtnUp(gate, &ev), 1);

  // The right button on an order asks for its menu and sends nothing.
  host.notes.clear();
  ev.pObj = order;
  EXPECT_EQ(order->EventRBtnDn(gate, &ev), 1);
  Pump();
  EXPECT_TRUE(host.notes.empty());

  // After the markers are gone the host reads the empty slots.
  SEF_OrderCmd(ctrl, 0, nullptr);
  SEF_OrderCmd(ctrl, 20, nullptr);
  _ST_OEP_ORDER_REQ gone;
  gone.nCode = -5;
  gone.order.strText[5] = "stale";
  gate->RunOrderCmd(80, &gone);
  EXPECT_EQ(gone.nCode, 0);
  EXPECT_EQ(gone.order.strText[5], "");
  _ST_OEP_POSIT_REQ none;
  none.nCode = -5;
  gate->RunOrderCmd(90, &none);
  EXPECT_EQ(none.nCode, 0);
}

TEST_F(MarkerTest, AReadWithoutAnyRequestAnswersTheEmptySlot) {
  _ST_OEP_ORDER_REQ read;
  read.nCode = 12;
  EXPECT_EQ(gate->RunOrderCmd(80, &read), 0);
  EXPECT_EQ(read.nCode, 0);
  // Reads with nowhere to write and sends without a marker are accepted and answered with 0.
  EXPECT_EQ(gate->RunOrderCmd(80, nullptr), 0);
  EXPECT_EQ(gate->RunOrderCmd(90, nullptr), 0);
  EXPECT_EQ(gate->SendOrderCommand(nullptr, 82, 0), 0);
  EXPECT_EQ(gate->SendPositCommand(nullptr), 0);
}

// ---- comment boxes

TEST_F(MarkerTest, BoxesAtOnePriceFanOutWhenAsked) {
  for (const int fan : {1, 0}) {
    SEF_OrderCmd(ctrl, 0, nullptr);
    SEF_OrderCmd(ctrl, 20, nullptr);
    // The setting is put in place before the markers are added, since their boxes are read right
    // after that with no paint asked for in between.
    cfg->m_sys.reAdjustCommentPosition = fan;
    _ST_OEP_ORDER a = Order("売", 150.0), b = Order("売", 150.0), c = Order("買", 150.0);
    _ST_OEP_POSIT p = Posit("買", 150.0);
    SEF_OrderCmd(ctrl, 1, &a);
    SEF_OrderCmd(ctrl, 1, &b);
    SEF_OrderCmd(ctrl, 1, &c);
    SEF_OrderCmd(ctrl, 21, &p);
    const CRect first = CommentOf(OrderAt(0))->Box();
    const CRect second = CommentOf(OrderAt(1))->Box();
    const CRect third = CommentOf(OrderAt(2))->Box();
    const CRect posBox = CommentOf(PositAt(0))->Box();
    const CRect area = Layout()->GetPanel(0)->GetChart()->m_rcChart;
    const CSize ch = gate->GetCharSize();
    EXPECT_EQ(first.left, area.left + area.Width() / 3);
    int y = 0;
    _ST_DRAW_PARAM p0;
    CRect rect = area;
    p0.pWnd = gate;
    p0.pRect = &rect;
    ASSERT_TRUE(CommentOf(OrderAt(0))->PriceY(&p0, y));
    // For example, with the line at row 200, characters 12 high and a box 18 high, the box runs
    // from 170 to 188 and leaves 12 rows free above the line.
    EXPECT_EQ(first.top, y - ch.cy - first.Height()) << "a character height above its price line";
    if (fan) {
      // The shift grows by 5 pixels right and 5 up per earlier order at the price, whatever its
      // side: the third box, a buy, stands 10 away from the first.
      EXPECT_EQ(second.left, first.left + 5);
      EXPECT_EQ(second.top, first.top - 5);
      EXPECT_EQ(third.left, first.left + 10);
      EXPECT_EQ(third.top, first.top - 10);
    } else {
      EXPECT_EQ(second.TopLeft(), first.TopLeft());
      EXPECT_EQ(third.TopLeft(), first.TopLeft());
    }
    // Were the slots shared with the three orders, the position's box would start 15 pixels
    // further right when fanned out.
    EXPECT_EQ(posBox.left, first.left) << "positions keep slots of their own";
    // Only the box moves aside; the guide still ends on the row of the price.
    EXPECT_EQ(CommentOf(OrderAt(0))->GuideEnd().y, y);
  }
}

// The comment has no marker and the parameters no window, so placement has to work from the area
// and the text alone.
TEST(CommentBox, PlacementLimitsAndDrag) {
  CDOComment box;
  box.SetText("a comment without owner");
  CGateWnd* none = nullptr;
  _ST_DRAW_PARAM p;
  CRect area(10, 20, 410, 320);
  p.pWnd = none;
  p.pRect = &area;
  ASSERT_EQ(box.SelfAdjust(&p), 1);
  const CRect placed = box.Box();
  // The left edge is a third into the area, 10 + 133 = 143. With no owner to give a price, the
  // guide ends a third of the way down, at 20 + 100 = 120.
  EXPECT_EQ(placed.left, 10 + 400 / 3);
  EXPECT_GT(placed.Width(), 6);
  EXPECT_EQ(box.GuideEnd().y, 20 + 300 / 3);
  // The offset is measured from the guide's end to the box's centre, so it is negative for a box
  // above its line.
  EXPECT_EQ(box.Offset(), placed.CenterPoint().y - box.GuideEnd().y);
  // A drag moves the box and keeps its anchor in step.
  p.ptMove = CPoint(30, -12);
  EXPECT_EQ(box.MoveObj(&p), 1);
  EXPECT_EQ(box.Box().left, placed.left + 30);
  EXPECT_EQ(box.Box().top, placed.top - 12);
  // The guide starts 30 percent into the box, 30 pixels for a width of 100, and at least one pixel
  // in, however narrow the box is.
  EXPECT_EQ(box.GuideStart().x, box.Box().left + std::max(1, static_cast<int>(0.3 * box.Box().Width())));
  // A text too long for the two thirds right of its place ends at the
  // area's right edge (the axis there covered its end); one longer than
  // the whole area keeps its place a third in.
  const auto placedIn = [&](int areaWidth) {
    // A fresh comment for each room keeps an earlier placement from influencing the next one.
    CDOComment position;
    position.SetText("[ position (buy) ] 149.350 : 10000( 10000 )");
    CRect room(10, 20, 10 + areaWidth, 320);
    // The parameters now point to a local rectangle that ends with this call, so they must be
    // pointed elsewhere before their next use.
    p.pRect = &room;
    EXPECT_EQ(position.SelfAdjust(&p), 1);
    EXPECT_EQ(position.GuideStart().x,
              position.Box().left + std::max(1, static_cast<int>(0.3 * position.Box().Width())));
    return position.Box();
  };
  // A very wide room gives the text's natural width, from which the rooms below are derived.
  const int textWidth = placedIn(4000).Width();
  ASSERT_GT(textWidth, 60);
  // Take a text 240 wide. A room of 720 leaves 480 right of the third, so the box stays there. A
  // room of 300 leaves only 200, so the box is moved to end at 310 and starts at 70. A room of 240
  // is filled exactly. In one of 230 no place would fit, and the box stays a third in, at 86.
  const struct {
    int areaWidth;
    bool atTheEdge;
  } rooms[] = {{textWidth * 3, false}, {textWidth * 5 / 4, true}, {textWidth, true}, {textWidth - 10, false}};
  for (const auto& r : rooms) {
    SCOPED_TRACE(r.areaWidth);
    const CRect at = placedIn(r.areaWidth);
    EXPECT_EQ(at.Width(), textWidth);
    if (r.atTheEdge) {
      EXPECT_EQ(at.right, 10 + r.areaWidth) << "ends at the edge";
    } else {
      EXPECT_EQ(at.left, 10 + r.areaWidth / 3) << "a third in";
    }
  }
  p.pRect = &area;
  // Kept a character width inside the area.
  CDOComment wide;
  wide.SetText("x");
  CRect narrow(0, 0, 60, 200);
  p.pRect = &narrow;
  wide.SelfAdjust(&p);
  // The box was placed within 0 to 60, wholly left of the new area that starts at 100. It is
  // pulled right until one character width, 8 pixels, reaches inside: 100 + 8 = 108.
  wide.ReCalcLimitArea(CRect(100, 0, 300, 200), 8);
  EXPECT_EQ(wide.Box().right, 108);
  // A box wider or higher than the area, or a line outside it, is not drawn.
  EXPECT_EQ(box.AdjustRect(CRect(0, 0, 20, 400), 8, 100), 0);
  // The size fits here, but the line's row, 500, is below the area's bottom at 400; the next call
  // differs only in that row and passes.
  EXPECT_EQ(box.AdjustRect(CRect(0, 0, 600, 400), 8, 500), 0);
  EXPECT_EQ(box.AdjustRect(CRect(0, 0, 600, 400), 8, 100), 1);
  // Without an owner the comment has nothing to draw.
  EXPECT_EQ(box.Draw(&p), 1);
  _ST_OBJ_EVENT ev;
  // A left press without an event is not taken, while the right press is answered with 1 even when
  // its event names no object.
  EXPECT_EQ(box.EventLBtnDn(nullptr, nullptr), 0);
  EXPECT_EQ(box.EventRBtnDn(nullptr, &ev), 1);
}

}  // namespace

namespace {

using kvctest::MarkerTest;

TEST_F(MarkerTest, ABoxWithoutRoomAboveGoesBelowItsLine) {
  auto* axis = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
  ASSERT_NE(axis, nullptr);
  const CRect area = Layout()->GetPanel(0)->GetChart()->m_rcChart;
  _ST_DRAW_PARAM p;
  CRect rect = area;
  p.pWnd = gate;
  p.pRect = &rect;
  // The price at the pane's top edge: no room for a box above it.
  const double top = axis->GetPos2Data(&p, CPoint(0, area.top + 2), price);
  _ST_OEP_ORDER a = Order("\x94\x84", top);
  SEF_OrderCmd(ctrl, 1, &a);
  CDOComment* box = CommentOf(OrderAt(0));
  ASSERT_NE(box, nullptr);
  int y = 0;
  ASSERT_TRUE(box->PriceY(&p, y));
  // This checks the premise: a box above the line would have to start over row 0. If it had room
  // there, the test would prove nothing.
  ASSERT_LT(y - box->Box().Height(), 0);
  // The gap is mirrored: the box's top, not its bottom, is now a character height from the line.
  // With the line at row 4 and characters 12 high it starts at 16.
  EXPECT_EQ(box->Box().top, y + gate->GetCharSize().cy);
  EXPECT_GT(box->Offset(), 0) << "the box keeps its distance below the line";
}

}  // namespace
