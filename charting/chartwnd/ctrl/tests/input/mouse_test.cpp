// The left button of the chart window: placing tools in the mouse modes,
// the zoom box and its undo, pane and axis drags, pane closing, and the
// mouse mode shared by every chart window.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <set>

#include "InputFixture.h"

namespace inputtest {
namespace {

using Mouse = InputFixture;

TEST(Cursors, EveryCursorOfTheLibraryLoadsAndEachIsItsOwn) {
  const std::vector<UINT>& ids = QNChartCursorIds();
  ASSERT_EQ(ids.size(), 18u);
  // A set drops duplicates, so equal sizes mean that no two ids share a handle. Null is checked
  // separately, because a single null would pass as one more distinct value.
  std::set<HCURSOR> seen;
  for (UINT id : ids) {
    HCURSOR c = QNChartCursor(id);
    EXPECT_NE(c, nullptr) << id;
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), ids.size());
  EXPECT_EQ(QNChartCursor(1), nullptr) << "no such cursor";
}

TEST_F(Mouse, AZoomBoxOfNinePixelsDoesNothingTenPixelsZoomAndUndoRestores) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  const int visible = chart_->GetVisibleBarCount();
  // Both ends of each drag have the same height, so only the horizontal distance decides whether
  // the box counts.
  const int y = plot.CenterPoint().y;
  chart_->SetMouseMode(201, 0);
  ASSERT_EQ(chart_->GetMouseMode(), 201);
  Drag(CPoint(plot.left + 100, y), CPoint(plot.left + 109, y));
  EXPECT_EQ(chart_->GetVisibleBarCount(), visible);
  // A box that is too small must not leave an entry in the history either, or the next undo would
  // seem to do nothing.
  EXPECT_FALSE(chart_->CanUndoZoomRate());

  Drag(CPoint(plot.left + 100, y), CPoint(plot.left + 300, y));
  const int zoomed = chart_->GetVisibleBarCount();
  EXPECT_LT(zoomed, visible);
  EXPECT_TRUE(chart_->CanUndoZoomRate());
  EXPECT_EQ(chart_->GetChartOption(102), 0);
  chart_->UndoZoomRate();
  EXPECT_FALSE(chart_->CanUndoZoomRate());
  // The restored view may differ by one bar, so the count is compared with a tolerance of 1.
  EXPECT_NEAR(chart_->GetVisibleBarCount(), visible, 1);
  chart_->UndoZoomRate();  // empty history: nothing
  EXPECT_NEAR(chart_->GetVisibleBarCount(), visible, 1);
}

TEST_F(Mouse, ADoubleClickInZoomModeUndoesTheLastZoom) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  const int visible = chart_->GetVisibleBarCount();
  chart_->SetMouseMode(201, 0);
  Drag(CPoint(plot.left + 50, plot.top + 40), CPoint(plot.left + 250, plot.top + 40));
  ASSERT_TRUE(chart_->CanUndoZoomRate());
  // The double-click message is sent by itself, without the press and release that come before it
  // from a real mouse, so only its own handling is tested.
  chart_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(CPoint(plot.left + 50, plot.top + 40)));
  EXPECT_FALSE(chart_->CanUndoZoomRate());
  EXPECT_NEAR(chart_->GetVisibleBarCount(), visible, 1);
}

TEST_F(Mouse, ATwoPointToolIsPlacedByADragAndTheModeReturnsToNormal) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  // With option 700 at 0, the mode returns to 1 and the host gets one notice. With 1, the mode
  // stays at 104 for the next tool and no notice is sent.
  struct Case {
    int option700;
    int modeAfter;
    int normalNotices;
  } cases[] = {{0, 1, 1}, {1, 104, 0}};
  for (const Case& c : cases) {
    chart_->SetChartOption(700, c.option700);
    chart_->SetMouseMode(104, 0);
    // Cleared after the mode is chosen, so that only notices caused by the drag are counted.
    host_->seen.clear();
    const int before = ToolCount();
    Drag(CPoint(plot.left + 100, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
    EXPECT_EQ(ToolCount(), before + 1) << c.option700;
    EXPECT_EQ(chart_->GetMouseMode(), c.modeAfter) << c.option700;
    EXPECT_EQ(host_->Count(QNCHT_CHANGED_MOUSEMODE), c.normalNotices) << c.option700;
    ASSERT_NE(Wnd()->m_pSelTool, nullptr);
    EXPECT_EQ(Wnd()->m_pSelTool->m_nToolType, 104);
    EXPECT_TRUE(Wnd()->m_pSelTool->m_bIsSelected);
    EXPECT_EQ(Wnd()->m_pSelTool->m_pchartBase, Area(0)->m_aptrChart.front());
    // The finished tool now belongs to the pane's chart and is the selected one; m_pNewTool holds
    // a tool only while it is being placed.
    EXPECT_EQ(Wnd()->m_pNewTool, nullptr);
  }
  // The second case leaves mode 104 on, and the mode is shared by the chart windows, so it is set
  // back to normal.
  chart_->SetMouseMode(1, 0);
  EXPECT_FALSE(::GetClipCursor(nullptr)) << "the confinement ends with the button";
}

TEST_F(Mouse, ClicksWithoutBarsOutsidePanesOrInUnknownModesPlaceNothing) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  struct Case {
    int mode;
    CPoint at;
  } cases[] = {
      {104, CPoint(5, 495)},                         // the bottom bar, outside every pane
      {117, CPoint(plot.left + 80, plot.top + 50)},  // no tool of that type
      {154, CPoint(plot.left + 80, plot.top + 50)},  // order lines: none here
  };
  for (const Case& c : cases) {
    chart_->SetMouseMode(c.mode, 0);
    Drag(c.at, CPoint(c.at.x + 80, c.at.y + 40));
    EXPECT_EQ(ToolCount(), 0) << c.mode;
    EXPECT_EQ(Wnd()->m_pNewTool, nullptr) << c.mode;
  }
}

TEST_F(Mouse, AThreeClickToolWaitsForItsThirdPointAndAnotherPaneDiscardsIt) {
  Make();
  const CRect price = Area(0)->m_rcPlot, lower = Area(1)->m_rcPlot;
  chart_->SetMouseMode(130, 0);
  Click(CPoint(price.left + 100, price.top + 50));
  Click(CPoint(price.left + 200, price.top + 120));
  // After two of three points the tool exists only in m_pNewTool and is not yet counted among the
  // chart's tools.
  ASSERT_NE(Wnd()->m_pNewTool, nullptr);
  EXPECT_EQ(ToolCount(), 0);
  // The first point in another pane starts a new tool there.
  Click(CPoint(lower.left + 100, lower.top + 20));
  ASSERT_NE(Wnd()->m_pNewTool, nullptr);
  EXPECT_EQ(Wnd()->m_pNewTool->m_pchartBase->m_pobjChartArea, Area(1));
  // Exactly one point shows that nothing was carried over from the two clicks in the price pane.
  EXPECT_EQ(Wnd()->m_pNewTool->m_vPoint.size(), 1u);
  Click(CPoint(lower.left + 150, lower.top + 30));
  // Cleared just before the last click, so the single notice expected below must come from
  // completing the tool.
  host_->seen.clear();
  Click(CPoint(lower.left + 250, lower.top + 25));
  EXPECT_EQ(Wnd()->m_pNewTool, nullptr);
  EXPECT_EQ(ToolCount(), 1);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  EXPECT_EQ(host_->Params(QNCHT_CHANGED_MOUSEMODE), std::vector<WPARAM>{1});
}

TEST_F(Mouse, AModeChangeWhilePlacingDropsTheHalfDrawnTool) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(122, 0);
  Click(CPoint(plot.left + 100, plot.top + 50));
  ASSERT_NE(Wnd()->m_pNewTool, nullptr);
  chart_->SetMouseMode(1, 0);
  EXPECT_EQ(Wnd()->m_pNewTool, nullptr);
  EXPECT_EQ(ToolCount(), 0);
}

TEST_F(Mouse, OneClickToolsArePlacedOnPressAndNotifyTheNormalMode) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  for (int type : {118, 142}) {
    chart_->SetMouseMode(type, 0);
    host_->seen.clear();
    // The checks stand between press and release, because these tools are complete on the press.
    // The total of 2 at the end shows that the release adds nothing.
    Down(CPoint(plot.left + 120, plot.top + 70));
    EXPECT_EQ(chart_->GetMouseMode(), 1) << type;
    ASSERT_NE(Wnd()->m_pSelTool, nullptr);
    EXPECT_EQ(Wnd()->m_pSelTool->m_nToolType, type);
    EXPECT_EQ(host_->Params(QNCHT_CHANGED_MOUSEMODE), std::vector<WPARAM>{1}) << type;
    Up(CPoint(plot.left + 120, plot.top + 70));
  }
  EXPECT_EQ(ToolCount(), 2);
}

TEST_F(Mouse, DraggingASelectedToolMovesItAndCtrlCopiesIt) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(104, 0);
  const CPoint a(plot.left + 100, plot.top + 60), b(plot.left + 300, plot.top + 160);
  Drag(a, b);
  ASSERT_EQ(ToolCount(), 1);
  CQNToolBase* tool = Wnd()->m_pSelTool;
  const double before = tool->m_dYStart;
  Picture();
  // The middle of the drag lies on the line itself: from offsets 100,60 and 300,160 it is 200,110.
  // The hit test then confirms that the line can be grabbed there.
  const CPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
  ASSERT_EQ(Wnd()->m_objProp.GetToolWithPoint(mid.x, mid.y), tool);
  Drag(mid, CPoint(mid.x, mid.y + 40));
  EXPECT_EQ(ToolCount(), 1);
  // Pixel heights grow downwards while prices grow upwards, so a move of 40 pixels down lowers the
  // stored start price.
  EXPECT_LT(tool->m_dYStart, before) << "moved down: a lower price";
  EXPECT_FALSE(Wnd()->m_bMovingTools);
  Picture();
  const CPoint moved(mid.x, mid.y + 40);
  ASSERT_EQ(Wnd()->m_objProp.GetToolWithPoint(moved.x, moved.y), tool);
  Drag(moved, CPoint(moved.x, moved.y - 40), MK_CONTROL);
  EXPECT_EQ(ToolCount(), 2) << "the copy joins the chart";
  // The copy takes over the selection and the original is deselected, so what follows acts on the
  // copy.
  EXPECT_NE(Wnd()->m_pSelTool, tool);
  EXPECT_FALSE(tool->m_bIsSelected);
}

TEST_F(Mouse, ThePaneCloseButtonRemovesThePaneOnlyWhenReleasedOverIt) {
  Make();
  // Option numbers and mouse modes are separate ranges: this 104 has nothing to do with mode 104,
  // the line tool.
  chart_->SetChartOption(104, 1);
  Picture();
  ASSERT_EQ(chart_->GetAreaCount(), 2);
  // Taken as a copy, so that the button's position, ten pixels in from the upper right corner,
  // stays usable whatever happens to the pane.
  const CRect pane = Area(1)->m_rcArea;
  const CPoint button(pane.right - 10, pane.top + 10);
  Down(button);
  Up(CPoint(Area(0)->m_rcArea.CenterPoint()));
  EXPECT_EQ(chart_->GetAreaCount(), 2) << "released over another pane";
  Down(button);
  Up(button);
  EXPECT_EQ(chart_->GetAreaCount(), 1);
}

TEST_F(Mouse, DraggingTheSplitterSharesTheTwoPanesHeight) {
  Make();
  CQNChartArea* upper = Area(0);
  CQNChartArea* lower = Area(1);
  const int x = upper->m_rcPlot.CenterPoint().x;
  const int y = upper->m_rcArea.bottom;
  ASSERT_GE(Wnd()->m_objProp.HitTestAreaSplitter(x, y), 0);
  // The sum is taken before the drag. What one pane loses the other must gain, so it should hold
  // afterwards within two pixels of rounding.
  const int total = upper->m_rcArea.Height() + lower->m_rcArea.Height();
  Drag(CPoint(x, y), CPoint(x, y - 60));
  EXPECT_NEAR(upper->m_rcArea.Height(), total - lower->m_rcArea.Height(), 2);
  EXPECT_NEAR(upper->m_rcArea.bottom, y - 60, 3);
}

TEST_F(Mouse, TheRightAxisBorderDragSetsTheAxisRate) {
  Make();
  CQNChartArea* pane = Area(0);
  const int border = pane->m_rcInner.right;
  const int y = pane->m_rcPlot.CenterPoint().y;
  ASSERT_TRUE(pane->IsOnRightAxisBorder(border, y));
  const int u = Wnd()->m_objProp.m_nYAxisLabelWidth;
  ASSERT_GT(u, 0);
  const float rate = Wnd()->m_objProp.m_fRightYAxisRate;
  // Read before the drag, because the new rate changes the layout and with it the plot's right
  // edge.
  const int plotRight = pane->m_rcPlot.right;
  Drag(CPoint(border, y), CPoint(border - 30, y));
  // The new rate is the distance from the pointer to the old axis edge, in label widths. For
  // example, a plot edge of 700, u of 50, rate 1 and a border of 755 give (700 + 50 + 5 - 725 - 5)
  // / 50 = 0.5.
  const float expected = static_cast<float>(plotRight + u * rate + 5 - (border - 30) - 5) / u;
  EXPECT_NEAR(Wnd()->m_objProp.m_fRightYAxisRate, expected, 1e-4);
}

TEST_F(Mouse, PanesChangePlacesWhenOneIsDraggedOverTheOther) {
  Make();
  chart_->SetChartOption(103, 1);
  CQNChartArea* upper = Area(0);
  CQNChartArea* lower = Area(1);
  Drag(upper->m_rcPlot.CenterPoint(), lower->m_rcPlot.CenterPoint());
  // The pane objects themselves trade places in the order; pointers held to them stay valid but
  // now stand at another index.
  EXPECT_EQ(Area(0), lower);
  EXPECT_EQ(Area(1), upper);
}

TEST_F(Mouse, OptionsFiveHundredOneAndTwoSilenceTheButton) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  for (int option : {501, 502}) {
    chart_->SetChartOption(option, 1);
    chart_->SetMouseMode(104, 0);
    Drag(CPoint(plot.left + 100, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
    EXPECT_EQ(ToolCount(), 0) << option;
    // Switched off before the next round, so that each option is shown to silence the button by
    // itself.
    chart_->SetChartOption(option, 0);
  }
}

TEST_F(Mouse, TheMouseModeIsOneForEveryChartAndANormalReturnReachesTheOthers) {
  Make();
  CQuorvChartCtrl* second = CreateQuorvChartWnd(parent_.get());
  ASSERT_NE(second, nullptr);
  auto* other = static_cast<CQuorvChartWnd*>(second);
  chart_->SetMouseMode(104, 0);
  EXPECT_EQ(second->GetMouseMode(), 104);
  // The other chart holds a tool being placed; this chart's placing ends.
  other->m_pNewTool = CQNMainProp::CreateTool(104, -1);
  const CRect plot = Area(0)->m_rcPlot;
  Drag(CPoint(plot.left + 100, plot.top + 60), CPoint(plot.left + 300, plot.top + 160));
  // The mode is shared, so the second chart reports normal at once, while its half-placed tool is
  // dropped only when the posted notice is handled.
  EXPECT_EQ(second->GetMouseMode(), 1);
  ASSERT_NE(other->m_pNewTool, nullptr) << "the notice is posted";
  platform::PumpThreadMessages();
  EXPECT_EQ(other->m_pNewTool, nullptr);
  second->DestroyWindow();
  delete second;
}

TEST_F(Mouse, ARealDragIsConfinedToThePlotWhilePlacing) {
  Make();
  QWidget* widget = chart_->GetWidget();
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(104, 0);
  const QPoint from(plot.left + 100, plot.top + 60);
  // Real Qt events are used here in place of the Drag helper, so that the press and the moves pass
  // through the widget as they do for a user.
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_NE(Wnd()->m_pNewTool, nullptr);
  // The event says that no button changed but the left one is held down, which marks it as part of
  // a drag. Its position lies 200 pixels beyond the plot in both directions.
  QMouseEvent beyond(QEvent::MouseMove, QPointF(plot.right + 200, plot.bottom + 200), widget->mapToGlobal(QPointF(plot.right + 200, plot.bottom + 200)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &beyond);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(plot.right + 200, plot.bottom + 200));
  ASSERT_NE(Wnd()->m_pSelTool, nullptr);
  // Although the release also came from outside, the end point must not lie past the plot's right
  // edge.
  EXPECT_LE(Wnd()->m_pSelTool->m_ptEnd.x, plot.right);
  EXPECT_FALSE(::GetClipCursor(nullptr));
}

}  // namespace
}  // namespace inputtest
