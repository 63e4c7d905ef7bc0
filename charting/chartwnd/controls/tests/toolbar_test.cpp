// The chart's tool-bar strip and its scroll bar.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "CtrlFixture.h"
#include "QNChartScrollBar.h"
#include "QNChartToolBar.h"
#include "QNControlBitmaps.h"
#include "QNToolTipWnd.h"
#include "platform/mfc/rc.h"

namespace {

using ctrltest::At;
using ctrltest::Recorder;

// Tests the strip below the chart, which lays out a scroll bar, a slider and a button, and the
// scroll bar on its own. The fixture builds the strip on a recording parent; this owner notes
// which operation a scroll notification ends in, while button commands arrive at the parent as
// WM_COMMAND. Input is mostly sent as messages straight to the strip, and the tests then read its
// item rectangles, hover and pressed indexes, the tip's state or pixels.
struct Owner : CQNChartToolBarOwner {
  std::vector<std::pair<char, int>> calls;  // 'h' scroll bar, 'z' slider; the code
  BOOL ResetHScroll(int code, int) override {
    calls.push_back({'h', code});
    return TRUE;
  }
  void ZoomBySlider(int code, int) override { calls.push_back({'z', code}); }
};

// A chart-like parent with the strip set up as the chart sets it up.
class ToolBar : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    chart_.watched = {WM_COMMAND};
    ASSERT_TRUE(chart_.CreateEx(0, "STATIC", "chart", WS_VISIBLE, CRect(0, 0, 600, 300), nullptr, 0));
    ASSERT_TRUE(tip_.Create(&chart_));
    ASSERT_TRUE(bar_.Create(&chart_));
    ASSERT_TRUE(scroll_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 16), &bar_, 59904));
    ASSERT_TRUE(slider_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 15), &bar_, 301));
    {
      AfxResourceModule resources("QuorvChartWnd", 0);
      ASSERT_TRUE(images_.Create(QN_IDB_TOOLBAR_IMAGES, 16, 0, RGB(255, 0, 255)));
    }
    bar_.m_pScrollBar = &scroll_;
    bar_.SetImageSize(15, 16);
    bar_.SetButtonSize(15, 16);
    bar_.SetItemWidth(16, 16);
    bar_.SetImageList(&images_);
    // The order of adding fixes the indexes used throughout: 0 is the scroll bar, 1 the slider and
    // 2 the button.
    bar_.AddControl(100, "Scrollbar", &scroll_, TRUE, TRUE);
    bar_.AddControl(101, "Sliderbar", &slider_, FALSE, TRUE);
    bar_.AddButton(617, "XY auto", 6);
    bar_.ShowWindow(SW_SHOWNA);
  }
  void TearDown() override {
    // The strip goes first, while the tip and the chart window it works with still exist.
    bar_.DestroyWindow();
    tip_.DestroyWindow();
    chart_.DestroyWindow();
  }
  // Puts the strip on the bottom 16 rows of the 300 pixel high chart; the new width makes it lay
  // out its items again.
  void Place(int width) { bar_.MoveWindow(0, 284, width, 16); }
  CRect Item(size_t i) const { return bar_.m_aItemRects.at(i); }
  CPoint ButtonCentre() const { return Item(2).CenterPoint(); }

  // The strip is constructed with pointers to the owner and the tip, so both are declared before
  // it and destroyed after it.
  Owner owner_;
  Recorder chart_;
  CQNToolTipWnd tip_;
  CQNChartToolBar bar_{&owner_, &tip_};
  CQNChartScrollBar scroll_;
  CSliderCtrl slider_;
  CImageList images_;
};

TEST_F(ToolBar, ResizingKeepsTheButtonRightAndTheSliderBesideIt) {
  // The widths go down, up and down again, so a layout that only adjusted the previous one would
  // show. At 178 the button and slider take 16 + 90 = 106, leaving 72 for the scroll bar.
  for (int width : {600, 320, 1000, 178}) {
    Place(width);
    SCOPED_TRACE(width);
    EXPECT_EQ(Item(2), CRect(width - 16, 0, width, 16)) << "button 617 at the right end";
    EXPECT_EQ(Item(1), CRect(width - 106, 0, width - 16, 16)) << "the slider 90 wide, full height";
    EXPECT_EQ(Item(0), CRect(0, 0, width - 106, 16)) << "the scroll bar takes the rest";
    // The computed rectangles are not enough; the hosted windows must really have been moved
    // there.
    EXPECT_EQ(ctrltest::RectInParent(scroll_), Item(0));
    EXPECT_EQ(ctrltest::RectInParent(slider_), Item(1));
  }
}

TEST_F(ToolBar, LayoutOfOtherItemKinds) {
  // A stretching control at the end fills from the running x; separators
  // take 7 pixels; a control without the full-height flag is centred.
  CQNChartToolBar strip;
  ASSERT_TRUE(strip.Create(&chart_));
  CSliderCtrl small;
  ASSERT_TRUE(small.Create(WS_CHILD, CRect(0, 0, 40, 10), &strip, 7));
  CScrollBar last;
  ASSERT_TRUE(last.Create(WS_CHILD, CRect(0, 0, 10, 16), &strip, 8));
  strip.SetItemWidth(16, 16);
  strip.AddButton(1, "", 0);
  strip.m_aItems.push_back(QNToolBarItem{});  // a separator
  strip.AddControl(2, "small", &small, FALSE, FALSE);
  strip.AddControl(3, "last", &last, TRUE, TRUE);
  strip.MoveWindow(0, 0, 300, 20);
  strip.RecalcLayout();
  // The running x goes 0, 16, 23, 63: a 16 wide button, a 7 wide separator, then the 40 wide
  // slider. That slider is 10 high in a strip of 20, so it starts at y = 5. The last control
  // ignores its own width of 10 and stretches from 63 to 300.
  EXPECT_EQ(strip.m_aItemRects[0], CRect(0, 0, 16, 20));
  EXPECT_EQ(strip.m_aItemRects[1], CRect(16, 0, 23, 20));
  EXPECT_EQ(strip.m_aItemRects[2], CRect(23, 5, 63, 15));
  EXPECT_EQ(strip.m_aItemRects[3], CRect(63, 0, 300, 20));
  EXPECT_EQ(strip.HitTestItem(CPoint(18, 3)), 1) << "a separator is not a hosted control";
  EXPECT_EQ(strip.HitTestItem(CPoint(30, 10)), -1) << "hosted controls are never hit";
  EXPECT_EQ(strip.FindItem(3)->m_nId, 3u) << "3 is an index";
  EXPECT_EQ(strip.FindItem(2)->m_nKind, QNTB_CONTROL);
  EXPECT_EQ(strip.FindItem(99), nullptr);
  strip.DestroyWindow();
}

TEST_F(ToolBar, ButtonStateFollowsTheIdOnly) {
  Place(400);
  // The pointer stays usable through the test because no items are added after it is taken.
  QNToolBarItem* button = bar_.FindItem(617);
  ASSERT_NE(button, nullptr);
  bar_.SetButtonState(617, TRUE);
  EXPECT_EQ(button->m_nState, 3);
  bar_.SetButtonState(606, FALSE);
  EXPECT_EQ(button->m_nState, 3) << "an id the strip does not hold changes nothing";
  bar_.SetButtonState(617, FALSE);
  EXPECT_EQ(button->m_nState, 0);
}

TEST_F(ToolBar, ClicksSendTheCommandOnlyWhenReleasedOverAButton) {
  Place(400);
  // At a width of 400 the button spans x 384 to 400, so (20, 8) lies on the scroll bar. The second
  // row presses the button and lets go elsewhere, which must cancel the command.
  struct Case {
    CPoint down, up;
    int commands;
  } cases[] = {{ButtonCentre(), ButtonCentre(), 1},
               {ButtonCentre(), CPoint(20, 8), 0},
               {CPoint(20, 8), CPoint(20, 8), 0}};
  for (const Case& c : cases) {
    chart_.got.clear();
    bar_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(c.down.x, c.down.y));
    bar_.SendMessage(WM_LBUTTONUP, 0, At(c.up.x, c.up.y));
    ASSERT_EQ(chart_.Count(WM_COMMAND), c.commands);
    if (c.commands) {
      EXPECT_EQ(chart_.got[0].wParam, 617u);
      EXPECT_EQ(chart_.got[0].lParam, reinterpret_cast<LPARAM>(bar_.m_hWnd));
    }
    // Also required after a release off the button; a leftover index would affect the next press.
    EXPECT_EQ(bar_.m_nPressedItem, -1);
  }
}

TEST_F(ToolBar, HoverEdgeGoesWhenTheMouseLeaves) {
  Place(400);
  bar_.SendMessage(WM_MOUSEMOVE, 0, At(ButtonCentre().x, ButtonCentre().y));
  EXPECT_EQ(bar_.m_nHoverItem, 2);
  EXPECT_EQ(bar_.m_nHoverTimer, CQNChartToolBar::kHoverTimer);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  // The timer keeps the hover while the cursor stays on the button.
  CPoint screen = ButtonCentre();
  // SetCursorPos works in screen coordinates, while the item rectangles are relative to the strip.
  bar_.ClientToScreen(&screen);
  SetCursorPos(screen.x, screen.y);
  // The timer message is sent directly, so the test need not wait; the handler decides by the real
  // cursor position.
  bar_.SendMessage(WM_TIMER, CQNChartToolBar::kHoverTimer);
  EXPECT_EQ(bar_.m_nHoverItem, 2);
  // 100 pixels up is well outside the 16 pixel high strip, so this tick must end the hover and
  // stop the timer.
  SetCursorPos(screen.x, screen.y - 100);
  bar_.SendMessage(WM_TIMER, CQNChartToolBar::kHoverTimer);
  EXPECT_EQ(bar_.m_nHoverItem, -1);
  EXPECT_EQ(bar_.m_nHoverTimer, 0u);
}

TEST_F(ToolBar, SetCursorShowsTheButtonsTipAndHidesItElsewhere) {
  Place(400);
  bar_.m_fnTipReference = [] { return CRect(0, 0, 400, 280); };
  CPoint screen = ButtonCentre();
  bar_.ClientToScreen(&screen);
  SetCursorPos(screen.x, screen.y);
  // WM_SETCURSOR carries no coordinates, so the strip has to find the item from the cursor
  // position set just before.
  bar_.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar_.m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE));
  EXPECT_TRUE(tip_.IsTipPending());
  EXPECT_EQ(tip_.m_strText, "XY auto");
  // From x = 392 this goes to 192, over the scroll bar, where no tip applies.
  SetCursorPos(screen.x - 200, screen.y);
  bar_.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar_.m_hWnd), MAKELPARAM(1, WM_MOUSEMOVE));
  EXPECT_FALSE(tip_.IsTipPending());
  EXPECT_FALSE(tip_.IsWindowVisible());
}

TEST_F(ToolBar, ScrollBarAndSliderNotificationsReachTheirOperations) {
  Place(400);
  // Both controls report through WM_HSCROLL; only the window in lParam tells the strip whether to
  // scroll or to zoom.
  bar_.SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(scroll_.m_hWnd));
  bar_.SendMessage(WM_HSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(slider_.m_hWnd));
  ASSERT_EQ(owner_.calls.size(), 2u);
  EXPECT_EQ(owner_.calls[0], std::make_pair('h', static_cast<int>(SB_LINERIGHT)));
  EXPECT_EQ(owner_.calls[1], std::make_pair('z', static_cast<int>(TB_THUMBTRACK)));
}

TEST_F(ToolBar, PicturesOfTheStrip) {
  Place(420);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 199, 50, 60, 0};
  scroll_.SetScrollInfo(&info);
  const QImage plain = ctrltest::Picture(bar_);
  ctrltest::Keep(plain, "toolbar");
  bar_.SetButtonState(617, TRUE);
  const QImage pressed = ctrltest::Picture(bar_);
  ctrltest::Keep(pressed, "toolbar_pressed");
  // The image of button 617 is drawn centred in its cell (black axes on
  // the face colour); pressed in, a sunken edge frames it.
  const CRect button = Item(2);
  int dark = 0;
  for (int y = button.top; y < button.bottom; ++y)
    for (int x = button.left; x < button.right; ++x) dark += ctrltest::Colour(plain, x, y) == 0;
  EXPECT_GT(dark, 10);
  // The corner pixel is enough to tell the states apart: plain face colour when idle, part of the
  // edge when pressed.
  EXPECT_EQ(ctrltest::Colour(plain, button.left, button.top), GetSysColor(COLOR_BTNFACE)) << "no edge when idle";
  EXPECT_NE(ctrltest::Colour(pressed, button.left, button.top), GetSysColor(COLOR_BTNFACE)) << "sunken edge";
}

TEST(ChartScrollBar, ClicksPassOnlyWhenTheBarCanMove) {
  AfxWinInit();
  Recorder parent;
  parent.watched = {WM_HSCROLL};
  ASSERT_TRUE(parent.CreateEx(0, "STATIC", "p", WS_VISIBLE, CRect(0, 0, 300, 40), nullptr, 0));
  CQNChartScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 17), &parent, 59904));
  // Positions 0..99 make 100 units, so a page of 100 or more leaves nothing to scroll. A page of
  // 50 at position 50 is already at the end but still counts as able to move, and so does a page
  // of 0.
  struct Case {
    int max;
    UINT page;
    int pos;
    BOOL can;
  } cases[] = {{99, 100, 0, FALSE}, {99, 200, 0, FALSE}, {99, 50, 0, TRUE}, {99, 50, 50, TRUE}, {99, 0, 0, TRUE}};
  auto* widget = qobject_cast<QScrollBar*>(bar.GetWidget());
  ASSERT_NE(widget, nullptr);
  for (const Case& c : cases) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, c.max, c.page, c.pos, 0};
    bar.SetScrollInfo(&info);
    EXPECT_EQ(bar.CanScroll(), c.can) << c.max << " " << c.page << " " << c.pos;
    parent.got.clear();
    // Five pixels from the right end hits the arrow button, so a bar that can move reports a
    // scroll.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() - 5, widget->height() / 2));
    ctrltest::Pump();
    EXPECT_EQ(parent.Count(WM_HSCROLL) > 0, c.can != FALSE) << "page " << c.page;
  }
  // Filled with zeros, so the maximum of 99 checked below must come from the bar, which still
  // holds the last row's values.
  SCROLLINFO back{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(bar.GetScrollInfo(&back));
  EXPECT_EQ(back.nMax, 99);
  EXPECT_EQ(back.nPage, 0u);
  parent.DestroyWindow();
}

}  // namespace
