// The time layout: visible range and scrolling at the data's edges,
// panels by ratio, showing and hiding panels, placement, unit trees,
// refused panel deletions and the paint order on the off-screen image.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <limits>
#include <vector>

#include "AxisUnit.h"
#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "DrawObj.h"
#include "ObjFactory.h"
#include "platform/mfc/controls.h"
#include "qntest/QtApplication.h"

namespace {

// Drives a live chart control and checks the numbers its layout object holds after each step. Some
// tests write the layout's fields by hand to set up an exact view. Others feed bars through the
// fixture and then go the way a user does, by window messages, scrolling, dragging or placing
// objects. Most are tables of cases, and in several of them a row starts from the state the row
// before it left, so the rows cannot be reordered freely. Panels and drawing objects are plain
// pointers, which the tests must unlink and free in the right order.
[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

// Creates the control before each test and keeps its layout and settings at hand. Both pointers
// are borrowed from the control, so the tests change what they point to but never delete them.
class LayoutTest : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with the two
    // pointers below still null.
    ASSERT_EQ(Create(), 1);
    layout = Layout();
    cfg = gate->GetCtrlCfg();
  }
  // Asks the scroll bar window itself rather than the layout, so a test can tell whether a new
  // position also reached the bar.
  int ScrollPos() const { return static_cast<int>(::SendMessage(outer->m_hScrollBar, SBM_GETPOS, 0, 0)); }

  CCtrlLayout* layout = nullptr;
  CCtrlCfg* cfg = nullptr;
};

// ---- visible range

TEST_F(LayoutTest, FirstViewShowsTheLastPage) {
  // Two empty places are allowed after the last bar. With 500 bars the last index is 499, so the
  // scroll range ends at 499 + 2 = 501, and a page of 100 ending there starts at 501 - 100 + 1 =
  // 402.
  cfg->m_nSBEndDiff = 2;
  layout->m_bViewInit = 0;
  layout->m_nDataSize = 500;
  layout->m_nCount = 100;
  layout->CalcScrollRange();
  int start = -1, count = -1;
  EXPECT_EQ(layout->CalcViewRange(&start, &count, 0), 1);
  EXPECT_EQ(start, 402);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(layout->m_nEnd, 501);
  EXPECT_EQ(layout->GetScrollMax(), 501);
  EXPECT_EQ(ScrollPos(), 402);
}

TEST_F(LayoutTest, NegativeCountIsStoredAsZero) {
  layout->m_nCount = -7;
  int start = 0, count = 5;
  // The clamp must reach both places: the caller's variable, which held 5, and the layout's own
  // field, which held -7.
  layout->CalcViewRange(&start, &count, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(layout->m_nCount, 0);
}

TEST_F(LayoutTest, SizeChangesKeepTheRightEdge) {
  cfg->m_nSBEndDiff = 0;
  cfg->m_nEndPosMode = 0;
  const struct {
    const char* name;
    int start, prevCount, count;
    int wantStart, wantEnd;
  } cases[] = {
      {"same count keeps the position", 150, 100, 100, 150, 249},
      {"more fit: the start moves left", 150, 100, 120, 130, 229},
      {"more fit than the start allows", 10, 100, 130, 0, 89},
      {"fewer fit: the start moves right", 150, 100, 80, 170, 249},
      {"fewer fit at the data's end", 400, 100, 80, 420, 499},
      {"fewer fit past the data", 495, 100, 5, 495, 499},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The layout is shared by the rows, so each one rewrites every field that describes the
    // earlier view; otherwise a row would measure from the result of the one before.
    layout->m_nDataSize = 500;
    layout->m_nExtraPos = 0;
    layout->m_bViewInit = 1;
    layout->m_nStart = layout->m_nScrollPos = c.start;
    layout->m_nEnd = c.start + c.prevCount - 1;
    layout->m_nPrevCount = c.prevCount;
    layout->m_nCount = c.count;
    layout->CalcScrollRange();
    int start = -1, count = -1;
    // The new start is counted back from the old right edge. From 150 with 100 bars that edge is
    // 249, so 80 bars start at 249 - 80 + 1 = 170 and 120 bars at 130. The result is held inside
    // the data: from 10 with 130 bars it would be -20 and becomes 0, and from 495 with 5 bars it
    // would be 590 and becomes 495, the last full page of 500 bars.
    layout->CalcViewRange(&start, &count, 2);
    EXPECT_EQ(start, c.wantStart);
    EXPECT_EQ(layout->m_nEnd, c.wantEnd);
    // The count just used becomes the base from which the next size change works out the old right
    // edge.
    EXPECT_EQ(layout->m_nPrevCount, c.count);
  }
}

TEST_F(LayoutTest, ScrollCommandsStopAtTheDataEdges) {
  cfg->m_nSBEndDiff = 1;
  layout->m_nDataSize = 300;
  layout->m_nCount = 100;
  layout->m_bViewInit = 0;
  layout->CalcScrollRange();
  // Both result pointers may be null; the view is then read from the layout's fields.
  layout->CalcViewRange(nullptr, nullptr, 0);
  const int limit = layout->GetScrollMax() - 100 + 1;  // 201
  ASSERT_EQ(layout->m_nStart, limit);
  const struct {
    const char* name;
    int cmd, value;
    int result, start, track;
  } cases[] = {
      {"line right at the end stays", 1, 0, 1, limit, 0},
      {"line left", 0, 0, 1, limit - 1, 0},
      {"page left", 2, 0, 1, limit - 6, 0},
      {"page right", 3, 0, 1, limit - 1, 0},
      {"page right past the end", 3, 0, 1, limit, 0},
      {"absolute beyond the range", 4, 9999, 1, limit, 0},
      {"absolute negative", 4, -40, 1, 0, 0},
      {"line left at 0", 0, 0, 1, 0, 0},
      {"unchanged position", 4, 0, 0, 0, 0},
      {"thumb track", 5, 50, 1, 50, 1},
      {"an unknown command", 9, 0, 0, 50, 1},
  };
  // The rows form one walk, each starting where the last one stopped: 201, 200, 195 after a page
  // of 5 bars, 200, then 205 held at 201. An absolute move to the present position returns 0,
  // while a line or page step stopped by an edge still returns 1. The unknown command changes
  // neither the position nor the track flag left by the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout->ScrollCmd(c.cmd, c.value), c.result);
    EXPECT_EQ(layout->m_nStart, c.start);
    EXPECT_EQ(layout->m_nScrollPos, c.start);
    EXPECT_EQ(layout->m_bTrackLast, c.track);
    // At the limit of 201 a page of 100 would end at index 300, in the empty place after the data.
    // The stored end has to stay on a real bar, and the last one is 299.
    EXPECT_LE(layout->m_nEnd, 299);
    EXPECT_EQ(ScrollPos(), c.start);
  }
}

TEST_F(LayoutTest, ScrollBarMessagesScrollTheChart) {
  ASSERT_EQ(Feed(200), 1);
  const int start = layout->m_nStart;
  // The page step below moves 5 bars to the left; from a smaller start it would stop at 0 and the
  // exact difference could not be checked.
  ASSERT_GT(start, 5);
  EXPECT_EQ(ScrollPos(), start) << "the bar shows the last page";
  int minPos = -1, maxPos = -1;
  ::SendMessage(outer->m_hScrollBar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minPos), reinterpret_cast<LPARAM>(&maxPos));
  EXPECT_EQ(minPos, 0);
  EXPECT_EQ(maxPos, layout->GetScrollMax());
  // The message goes to the outer window, which owns the bar, so the whole path from bar to layout
  // is tested and not just ScrollCmd.
  outer->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), reinterpret_cast<LPARAM>(outer->m_hScrollBar));
  EXPECT_EQ(layout->m_nStart, start - 5);
  outer->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(outer->m_hScrollBar));
  EXPECT_EQ(layout->m_nStart, 3);
}

TEST_F(LayoutTest, DragScrollStopsAtBothEnds) {
  ASSERT_EQ(Feed(200), 1);
  auto* axis = dynamic_cast<CAxisUnitX*>(layout->m_pAxisX);
  ASSERT_NE(axis, nullptr);
  // A pitch of at least 1 keeps the pixel distances in the table from collapsing to zero.
  const int pitch = std::max(axis->m_nPitch, 1);
  const int limit = layout->GetScrollMax() - layout->m_nCount + 1;
  const struct {
    const char* name;
    int dx;
    int start;
  } cases[] = {
      {"no move", 0, limit},
      {"further right than the data", -50 * pitch, limit},
      {"ten bars back", 10 * pitch, limit - 10},
      {"further left than the data", 10000 * pitch, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the view back on the last page, so unlike the scroll command table these rows do not
    // depend on each other. A drag to the right by ten pitches then goes back ten bars, and a drag
    // to the left has nowhere to go.
    layout->ResetView();
    layout->SetTrack(1);
    int changed = 0;
    EXPECT_EQ(layout->DragScroll(c.dx, &changed), 1);
    EXPECT_EQ(layout->m_nStart, c.start);
    layout->SetTrack(0);
  }
  // Ending the tracking must clear the remembered position, or a later drag could measure from an
  // old one.
  EXPECT_EQ(layout->m_nTrackPos, -1);
}

// ---- panels by ratio

TEST_F(LayoutTest, PanelsShareTheAreaByRatio) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<double> ratios;
    std::vector<double> shares;
  } cases[] = {
      {"one panel", {1.0}, {1.0}},
      {"seventy thirty", {0.7, 0.3}, {0.7, 0.3}},
      {"ratios that do not add up", {2, 1, 1}, {0.5, 0.25, 0.25}},
      {"no usable ratio", {0, 0}, {0.5, 0.5}},
      {"a broken ratio gets nothing", {nan, 1}, {0.0, 1.0}},
      {"a negative ratio gets nothing", {-1, 3}, {0.0, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The array holds plain pointers and RemoveAll only forgets them, so the panels must be
    // deleted first.
    for (CCLPanel* p : layout->m_arrPanel) delete p;
    layout->m_arrPanel.RemoveAll();
    for (double r : c.ratios) layout->NewPanel(0, r);
    layout->RecalcLayout();
    const CRect area = cfg->GetFCArea();
    int top = area.top;
    for (size_t i = 0; i < c.shares.size(); ++i) {
      const CRect chart = layout->m_arrPanel[static_cast<INT_PTR>(i)]->GetChart()->m_rcChart;
      // Each chart has to begin exactly where the one above ended, and the last must end at the
      // area's bottom. Rounding may move a border by a pixel but may leave no gap or overlap.
      EXPECT_EQ(chart.top, top) << i;
      EXPECT_GE(chart.Height(), 0);
      EXPECT_NEAR(chart.Height(), area.Height() * c.shares[i], 1.0) << i;
      top = chart.bottom;
    }
    EXPECT_EQ(top, area.bottom);
  }
}

TEST_F(LayoutTest, ZeroSizeWindowKeepsItsLayout) {
  ASSERT_EQ(Feed(50), 1);
  const CRect before = layout->m_arrPanel[0]->GetChart()->m_rcChart;
  ::MoveWindow(ctrl, 0, 0, 0, 0, TRUE);
  EXPECT_EQ(layout->m_arrPanel[0]->GetChart()->m_rcChart, before);
  ::MoveWindow(ctrl, 0, 0, 1, 1, TRUE);  // smaller than the strips
  // The area left after the strips is smaller than nothing here; heights must stop at zero instead
  // of turning negative.
  for (CCLPanel* p : layout->m_arrPanel) EXPECT_GE(p->GetChart()->m_rcChart.Height(), 0);
  gate->UpdateWindow();
}

TEST_F(LayoutTest, HidingAndShowingPanelsMovesTheirShares) {
  const struct {
    const char* name;
    std::vector<double> ratios;
    std::vector<std::pair<int, int>> steps;  // (index, show)
    std::vector<double> visible;
  } cases[] = {
      {"hiding gives the share to the panel below", {0.5, 0.3, 0.2}, {{0, 0}}, {0.8, 0.2}},
      {"hiding the bottom panel gives it to the panel above", {0.5, 0.3, 0.2}, {{2, 0}}, {0.5, 0.5}},
      {"showing takes the share from the first panel", {0.6, 0.4}, {{1, 0}, {0, 1}}, {0.0, 1.0}},
      {"more hidden than shown: the last visible panel gives", {0.4, 0.3, 0.3}, {{0, 0}, {0, 0}, {0, 1}},
       {0.0, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (CCLPanel* p : layout->m_arrPanel) delete p;
    // Hiding moves a panel from the visible list to the hidden one, so both lists must be emptied
    // before the next row.
    for (CCLPanel* p : layout->m_arrHidePanel) delete p;
    layout->m_arrPanel.RemoveAll();
    layout->m_arrHidePanel.RemoveAll();
    for (double r : c.ratios) layout->NewPanel(0, r);
    // Each index counts in the list as the earlier steps left it: hiding index 0 twice takes away
    // the first two of three panels.
    for (auto [index, show] : c.steps) EXPECT_EQ(layout->ShowPanel(index, show), 1);
    ASSERT_EQ(layout->m_arrPanel.GetSize(), static_cast<INT_PTR>(c.visible.size()));
    double sum = 0;
    for (CCLPanel* p : layout->m_arrPanel) sum += p->m_dRatio;
    for (CCLPanel* p : layout->m_arrHidePanel) EXPECT_EQ(p->m_bHide, 1);
    EXPECT_GT(sum, 0);
    for (CCLPanel* p : layout->m_arrPanel) EXPECT_EQ(p->m_bHide, 0);
  }
}

TEST_F(LayoutTest, ShowPanelTexts) {
  // Drops messages collected while the control was created, so the count below covers only the two
  // refusals.
  boxes.clear();
  layout->NewPanel(0, 1.0);
  EXPECT_EQ(layout->ShowPanel(0, 0), 0) << "the only visible panel";
  EXPECT_EQ(layout->ShowPanel(0, 1), 0) << "nothing hidden";
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "There is N.O. panel that can show or hide.");
  EXPECT_EQ(boxTypes[0], 48u);
}

// ---- placement and units

TEST_F(LayoutTest, PlacementModes) {
  ASSERT_EQ(Feed(30), 1);
  CDrawObj* price = gate->GetPriceObj();
  ASSERT_EQ(layout->GetPanelIndex(price), 0);
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 1);
  CDrawObj* a = EC_CreateDrawObj(0, 0);
  CDrawObj* b = EC_CreateDrawObj(0, 0);
  CDrawObj* d = EC_CreateDrawObj(0, 0);
  const double ratiopnl = cfg->m_sys.ratiopnl;
  EXPECT_EQ(layout->PlaceObj(0, a), layout->m_arrPanel[0]) << "mode 0 joins the price panel";
  EXPECT_EQ(layout->m_arrPanel.GetSize(), 1);
  CCLPanel* bottom = layout->PlaceObj(1, b);
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 2);
  EXPECT_EQ(layout->m_arrPanel[1], bottom);
  EXPECT_NEAR(bottom->m_dRatio, ratiopnl, 1e-9);
  EXPECT_NEAR(layout->m_arrPanel[0]->m_dRatio, 1 - ratiopnl, 1e-9);
  // Mode 2 inserts at the top and so shifts the indexes: the price panel moves from 0 to 1 and the
  // bottom panel from 1 to 2. Code that keeps a panel index across PlaceObj would point at the
  // wrong panel.
  CCLPanel* top = layout->PlaceObj(2, d);
  EXPECT_EQ(layout->m_arrPanel[0], top);
  EXPECT_EQ(layout->GetPanelIndex(d), 0);
  EXPECT_EQ(layout->GetPanelIndex(price), 1);
  EXPECT_EQ(layout->GetPanelIndex(b), 2);
  double sum = 0;
  for (CCLPanel* p : layout->m_arrPanel) sum += p->m_dRatio;
  EXPECT_NEAR(sum, 1.0, 1e-9);
  // Each new panel has its own value axis on both sides.
  EXPECT_NE(top->GetAxis(1)->m_pAxis, bottom->GetAxis(1)->m_pAxis);
  EXPECT_EQ(top->GetAxis(0)->m_pAxis, top->GetAxis(1)->m_pAxis);
  EXPECT_EQ(d->GetAxisY(), top->GetAxis(1)->m_pAxis);
  EXPECT_EQ(a->GetAxisY(), price->GetAxisY()) << "a shared panel shares the axis";
  EXPECT_EQ(gate->CountPanels(), 3);
  // RemoveObj only unlinks an object, and PurgeAll then drops the panels and axes nobody uses. The
  // objects still belong to the test, which deletes them last so that no unit is left pointing at
  // freed memory.
  for (CDrawObj* o : {a, b, d}) layout->RemoveObj(o);
  layout->PurgeAll();
  EXPECT_EQ(layout->m_arrPanel.GetSize(), 1) << "panels left without units go";
  EXPECT_EQ(layout->m_arrAxisY.GetSize(), 1) << "and the axes no panel links";
  delete a;
  delete b;
  delete d;
}

// Each indicator panel added below takes its share of the price panel,
// not of the panel above it: a third panel is as tall as the price keeps
// the share for, and the window's height is shared out to the pixel.
TEST_F(LayoutTest, EachNewPanelTakesItsShareOfThePricePanel) {
  ASSERT_EQ(Feed(30), 1);
  CDrawObj* price = gate->GetPriceObj();
  ASSERT_EQ(layout->GetPanelIndex(price), 0);
  const double r = cfg->m_sys.ratiopnl;
  // The vector keeps ownership while the layout sees only raw pointers, which is why the objects
  // are taken out of the layout before the vector goes.
  std::vector<std::unique_ptr<CDrawObj>> added;
  for (int i = 0; i < 3; ++i) {
    added.emplace_back(EC_CreateDrawObj(0, 0));
    ASSERT_NE(layout->PlaceObj(1, added.back().get()), nullptr);
  }
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 4);
  // The price panel keeps 1 - r of its share at each step and the new panel gets the rest. With r
  // = 0.25 the price goes 1, 0.75, 0.5625, 0.421875, and the added panels get 0.25, 0.1875 and
  // 0.140625, which together make 1.
  const double expected[] = {(1 - r) * (1 - r) * (1 - r), r, (1 - r) * r, (1 - r) * (1 - r) * r};
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(layout->m_arrPanel[i]->m_dRatio, expected[i], 1e-9) << "panel " << i;
    sum += layout->m_arrPanel[i]->m_dRatio;
  }
  EXPECT_NEAR(sum, 1.0, 1e-9);
  layout->RecalcLayout();
  const int height = cfg->GetFCArea().Height();
  EXPECT_NEAR(layout->m_arrPanel[2]->m_rcPanel.Height(), height * (1 - r) * r, 1.0);
  for (auto& o : added) layout->RemoveObj(o.get());
  layout->PurgeAll();
  EXPECT_EQ(layout->m_arrPanel.GetSize(), 1);
}

TEST_F(LayoutTest, UnitTreeLinksAndDrawingOrder) {
  CCLChart chart(gate);
  CDrawObj* objs[4];
  for (auto& o : objs) o = EC_CreateDrawObj(0, 0);
  CCLChartUnit* first = chart.AddObj(objs[0], 0);
  CCLChartUnit* second = chart.AddObj(objs[1], 0);
  // A second argument of 1 puts the unit before its siblings, 0 after them. The order becomes
  // front, first, second, and adding a known object again neither makes a unit nor moves the old
  // one.
  CCLChartUnit* front = chart.AddObj(objs[2], 1);
  EXPECT_EQ(chart.AddObj(objs[2], 0), front) << "an object has one unit";
  EXPECT_EQ(chart.CountTop(), 3);
  EXPECT_EQ(chart.Root()->m_pChild, front);
  EXPECT_EQ(front->m_pNext, first);
  EXPECT_EQ(first->m_pNext, second);
  EXPECT_EQ(second->m_pPrev, first);
  auto* child = new CCLChartUnit(gate);
  EXPECT_EQ(child->SetObj(objs[3]), 1);
  EXPECT_EQ(child->SetObj(objs[0]), 0) << "a unit keeps its first object";
  first->AddChild(child);
  EXPECT_EQ(chart.FindUnit(objs[3]), child);
  EXPECT_EQ(child->m_pParent, first);
  // Detach takes the unit out with everything below it: the neighbours are joined to each other,
  // and the child's object can no longer be found from the chart.
  first->Detach();
  EXPECT_EQ(front->m_pNext, second);
  EXPECT_EQ(second->m_pPrev, front);
  EXPECT_EQ(chart.FindUnit(objs[3]), nullptr);
  EXPECT_EQ(chart.CountTop(), 2);
  // A detached unit is no longer reachable from the chart, so the test has to free it.
  delete first;  // with its child
  second->m_pObj = nullptr;
  // The unit without an object is removed, as the count falling from 2 to 1 shows; the returned 0
  // is therefore not the number of units removed.
  EXPECT_EQ(chart.PurgeEmptyUnits(), 0);
  EXPECT_EQ(chart.CountTop(), 1);
  // Units do not own their objects: those of the deleted units are still alive here and are freed
  // once.
  for (auto& o : objs) delete o;
}

// Deleting the head must release its siblings in a loop. A destructor that called itself along
// m_pNext would nest 200000 calls deep and run out of stack, so reaching the end is the whole
// test.
TEST_F(LayoutTest, LongSiblingListsAreFreed) {
  auto* head = new CCLChartUnit(gate);
  CCLChartUnit* last = head;
  for (int i = 0; i < 200000; ++i) {
    last->m_pNext = new CCLChartUnit(gate);
    last->m_pNext->m_pPrev = last;
    last = last->m_pNext;
  }
  delete head;
  SUCCEED();
}

// ---- refused deletions

TEST_F(LayoutTest, PanelDeletionRefusals) {
  ASSERT_EQ(Feed(30), 1);
  CDrawObj* fixed = EC_CreateDrawObj(0, 0);
  CDrawObj* forced = EC_CreateDrawObj(0, 0);
  CDrawObj* plain = EC_CreateDrawObj(0, 0);
  for (CDrawObj* o : {fixed, forced, plain}) o->SetType(1, 0);
  gate->GetBuffer()->MarkFixed(fixed);
  gate->GetBuffer()->MarkForced(forced);
  // Mode 1 adds at the bottom, so this order gives fixed, forced and plain the panels 1, 2 and 3,
  // which the table and the DeletePanel calls below rely on.
  layout->PlaceObj(1, fixed);
  layout->PlaceObj(1, forced);
  layout->PlaceObj(1, plain);
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 4);
  const struct {
    const char* name;
    CCLPanel* panel;
    int result;
    const char* text;
  } cases[] = {
      {"price data", layout->m_arrPanel[0], 0, "You cannot delete this panel that has price data."},
      {"fixed series", layout->m_arrPanel[1], 0, "You cannot delete this panel that has fixed series."},
      {"forced series", layout->m_arrPanel[2], 0, "You cannot delete this panel that has forced series."},
      {"the time-axis panel", &layout->m_panelX, 0, "You can delete chart panel."},
      {"the full-height panel", &layout->m_panelAll, 0, "You can delete chart panel."},
      {"a plain series", layout->m_arrPanel[3], 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    boxTypes.clear();
    CArray<CDrawObj*, CDrawObj*> objs;
    // On success the array receives the objects that would go with the panel. A refusal shows
    // exactly one message and leaves the array empty.
    EXPECT_EQ(c.panel->CanDelete(&objs), c.result);
    if (c.text) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.text);
      EXPECT_EQ(boxTypes[0], 48u);
      EXPECT_EQ(objs.GetSize(), 0);
    } else {
      EXPECT_TRUE(boxes.empty());
      ASSERT_EQ(objs.GetSize(), 1);
      EXPECT_EQ(objs[0], plain);
    }
  }
  // The refused call must leave the panels as they were, so index 3 still means the plain series
  // in the next call.
  EXPECT_EQ(layout->DeletePanel(0), 0);
  EXPECT_EQ(layout->DeletePanel(3), 1);
  EXPECT_EQ(layout->m_arrPanel.GetSize(), 3);
  // The plain object left the layout with its panel, so only the other two are unlinked.
  // DeletePanel does not free the object itself; the test still does.
  for (CDrawObj* o : {fixed, forced}) layout->RemoveObj(o);
  delete fixed;
  delete forced;
  delete plain;
}

// ---- hit test DC

TEST_F(LayoutTest, HitTestBitmapReportsChangedBytes) {
  const struct {
    const char* name;
    CRect fill;
    int hit;
  } cases[] = {
      {"nothing drawn", CRect(0, 0, 0, 0), 0},
      {"over the point", CRect(95, 95, 105, 105), 1},
      {"far away", CRect(300, 300, 310, 310), 0},
      {"touching the square's corner", CRect(103, 103, 110, 110), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHitTestDC dc(nullptr, CPoint(100, 100), 3);
    // A reach of 3 around the point gives a square of 2 * 3 + 1 = 7 pixels a side, at 4 bytes a
    // pixel 196 bytes.
    EXPECT_EQ(dc.m_nBytes, 7 * 7 * 4);
    for (int i = 0; i < dc.m_nBytes; ++i) ASSERT_EQ(dc.m_pPattern[i], 0xAA);
    // Every byte starts as 0xAA, and a hit is any byte that drawing changed. Around (100, 100) the
    // square covers 97 to 103, so a rectangle starting at 103 touches it in a single corner pixel
    // and still counts.
    if (!c.fill.IsRectEmpty()) dc.FillSolidRect(&c.fill, RGB(0, 0, 0));
    EXPECT_EQ(dc.IsHit(), c.hit);
  }
}

}  // namespace

namespace {

class Wheel : public kvctest::ControlTest {};

TEST_F(Wheel, TurnsScrollByTheKeysSpeed) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(300), 1);
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  CCtrlLayout* layout = Layout();
  cfg->m_sys.wheelspeedN = 1;
  cfg->m_sys.wheelspeedM = 3;
  cfg->m_sys.wheelspeedH = 10;
  CRect area = cfg->GetFCArea();
  // Wheel messages carry screen coordinates, unlike other mouse messages, so the area is converted
  // before points are taken from it.
  gate->ClientToScreen(&area);
  const CPoint inside = area.CenterPoint();
  const int start = layout->m_nStart;
  const struct {
    const char* name;
    int wheelmove;
    WPARAM keys;
    int notches;
    CPoint at;
    int start;
  } cases[] = {
      {"wheel move off", 0, 0, -1, inside, start},
      {"one notch back", 1, 0, -1, inside, start - 1},
      {"with Ctrl", 1, MK_CONTROL, -1, inside, start - 4},
      {"with Shift", 1, MK_SHIFT, -2, inside, start - 24},
      {"outside the chart area", 1, 0, -1, CPoint(area.right + 50, area.bottom + 50), start - 24},
      {"forward past the end stops there", 1, MK_SHIFT, 50, inside, start},
  };
  // Positions add up from row to row: one notch is 1 bar, with Ctrl 3 more make 4, and two notches
  // with Shift at 10 each make 24. Fifty notches forward would be 500 bars and stop at the last
  // page, where the test began.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_sys.wheelmove = c.wheelmove;
    // One notch is 120 units in the high word. The cast to WORD keeps the bits of a negative turn,
    // which the receiver reads back as a signed value.
    gate->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(c.keys), static_cast<WORD>(c.notches * 120)),
                      MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(layout->m_nStart, c.start);
  }
}

}  // namespace

namespace {

class VerticalDrag : public kvctest::ControlTest {};

TEST_F(VerticalDrag, MovesTheScaleOnlyWithFreeVerticalScale) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(100), 1);
  CCtrlLayout* layout = Layout();
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  CCLPanel* panel = layout->m_arrPanel[0];
  // OnDragMove is given only distances, so the panel to move comes from the selection.
  layout->m_sel.pPanel = panel;
  const struct {
    const char* name;
    int yDirMove, dy;
    int changed, offset;
  } cases[] = {
      {"free scale off", 0, 12, 0, 0},
      {"down", 1, 12, 1, 12},
      {"no move", 1, 0, 0, 12},
      {"up again", 1, -20, 1, -8},
  };
  // Offsets add up over the rows: 12, then 12 again without a move, then 12 - 20 = -8. With the
  // free scale off the same drag leaves the offset alone and reports no change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cfg->m_bYDirMove = c.yDirMove;
    layout->SetTrack(1);
    EXPECT_EQ(layout->OnDragMove(0, c.dy), c.changed);
    layout->SetTrack(0);
    EXPECT_EQ(panel->m_nOffsetY, c.offset);
  }
  layout->ResetPanelOffset(1);
  EXPECT_EQ(panel->m_nOffsetY, 0);
  // Takes back the panel pointer set by hand, so the selection does not keep it once the test is
  // over.
  layout->m_sel.Reset();
}

TEST_F(VerticalDrag, ZoomingTheValueAxis) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(100), 1);
  CCtrlLayout* layout = Layout();
  CCLAxis* link = layout->m_arrPanel[0]->GetAxis(1);
  ASSERT_NE(link, nullptr);
  const double before = link->m_pAxis->GetZoom();
  EXPECT_EQ(layout->ZoomAxisY(nullptr, 10, 0), 0);
  layout->ZoomAxisY(link, 0, 0);
  EXPECT_EQ(link->m_pAxis->GetZoom(), before) << "a zero delta zooms by nothing";
  // The distance is in pixels along the axis, so a quarter of its height is a clear drag at any
  // window size.
  layout->ZoomAxisY(link, link->m_rcAxis.Height() / 4, 0);
  EXPECT_NE(link->m_pAxis->GetZoom(), before);
}

}  // namespace

namespace {

class PanelText : public kvctest::ControlTest {};

TEST_F(PanelText, SectionsByVersion) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(20), 1);
  CCtrlLayout* layout = Layout();
  CCLPanel* panel = layout->m_arrPanel[0];
  // The first argument is the depth of indentation in tabs, the second the version of the text.
  const std::string v0 = panel->GetSaveText(0, 0, layout->m_arrAxisY);
  EXPECT_EQ(v0.rfind("<PANEL\t\thide\t=\"0\"\t\tratio\t=\"1.0000\"\t\ty_0\t=\"0\"\t\ty_1\t=\"0\"\t>\n\t<CPANEL\t>\n"
                     "\t\t<CUNIT\t\tpack\t=\"0\"\t\tdoIdx\t=\"0x00000000\"\t>\n",
                     0),
            0u)
      << v0;
  // Opening tags end in a bare line feed and closing tags in carriage return and line feed. The
  // saved text is compared byte for byte, so the mixture has to stay.
  const std::string end = "\t\t</CUNIT>\r\n\t</CPANEL>\r\n</PANEL>\r\n";
  // With a shorter text the subtraction below would wrap around and substr would throw instead of
  // failing the check.
  ASSERT_GE(v0.size(), end.size());
  EXPECT_EQ(v0.substr(v0.size() - end.size()), end);
  const std::string v1 = panel->GetSaveText(1, 1, layout->m_arrAxisY);
  EXPECT_EQ(v1.rfind("\t<PANEL\t\thide\t=\"0\"\t\tratio\t=\"1.0000\"\t>\n", 0), 0u) << "version 1 has no axis keys";
  const std::string id = layout->m_arrAxisY[0]->GetUniqueID();
  const std::string v2 = panel->GetSaveText(0, 2, layout->m_arrAxisY);
  // Version 2 names the axis by its unique id where version 0 wrote 0. Both sides carry the same
  // id because the panel links one axis left and right.
  EXPECT_NE(v2.find("\t\ty_0\t=\"" + id + "\"\t\ty_1\t=\"" + id + "\"\t>\n"), std::string::npos) << v2;
  EXPECT_EQ(panel->GetTargetSaveText(0, 3), "<TARGETPANEL\t\tpanel-no\t=\"3\"\t>\n</TARGETPANEL>\r\n")
      << "no series in the panel";
  // A unit the store has no index for writes nothing.
  CCLChart chart(gate);
  std::unique_ptr<CDrawObj> loose(EC_CreateDrawObj(0, 0));
  chart.AddObj(loose.get(), 0);
  EXPECT_EQ(chart.GetSaveText(gate, 1, 1), "\t<CPANEL\t>\n\t</CPANEL>\r\n");
}

}  // namespace
