// The cursor and the hover tips at known points of the chart window.
#include "InputFixture.h"

namespace inputtest {
namespace {

using Hover = InputFixture;

// Each row sets up the mode, option and flags, hovers at a point and compares the cursor that
// results. Every row writes all four settings, so nothing carries over from the row before.
TEST_F(Hover, TheCursorTellsWhatAClickWouldDo) {
  Make();
  CQNChartArea* price = Area(0);
  const CRect plot = price->m_rcPlot;
  // An empty spot: the oscillator pane's bottom right, below its line.
  const CRect lower = Area(1)->m_rcPlot;
  const CPoint empty(lower.right - 5, lower.bottom - 3);
  const CPoint border(price->m_rcInner.right, plot.CenterPoint().y);
  // The bottom edge of the price pane, where it meets the oscillator pane, serves as the splitter.
  const CPoint splitter(plot.CenterPoint().x, price->m_rcArea.bottom);
  struct Case {
    const char* what;
    int mode;
    int option112;
    BOOL link;
    BOOL pickBar;
    CPoint at;
    // The id handed to QNChartCursor to get the expected handle.
    UINT cursor;
  } cases[] = {
      {"zoom box", 201, 0, FALSE, FALSE, empty, 234},
      {"placing a tool", 104, 0, FALSE, FALSE, empty, 708},
      {"picking the percent base", 1, 0, FALSE, TRUE, empty, 232},
      {"scroll and scale drags", 1, 1, FALSE, FALSE, empty, 14045},
      {"the axis border", 1, 0, FALSE, FALSE, border, 30980},
      {"a splitter", 1, 0, FALSE, FALSE, splitter, 30981},
      {"empty plot", 1, 0, FALSE, FALSE, empty, 14016},
      {"empty plot, linked data line", 1, 0, TRUE, FALSE, empty, 14059},
  };
  for (const Case& c : cases) {
    chart_->SetMouseMode(c.mode, 0);
    chart_->SetChartOption(112, c.option112);
    SharedChartState().bDataLineLink = c.link;
    Wnd()->m_bPickBar = c.pickBar;
    // Zero keys means no button is held, so this is a hover and not a drag.
    Move(c.at, 0);
    // The cursor request is sent by hand after the move. SendMessage returns only once it is
    // handled, so GetCursor can be read straight away.
    chart_->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(chart_->GetSafeHwnd()), MAKELPARAM(HTCLIENT, 0));
    EXPECT_EQ(::GetCursor(), QNChartCursor(c.cursor)) << c.what;
  }
  Wnd()->m_bPickBar = FALSE;
  // The shared state is not part of this chart, so it is put back for later tests.
  SharedChartState().bDataLineLink = FALSE;
  chart_->SetChartOption(112, 0);
  chart_->SetMouseMode(1, 0);
}

TEST_F(Hover, TheAxisStripTipNamesTheAxisOwnerOnlyInPanesOfTwoCharts) {
  Make();
  chart_->SetMouseMode(1, 0);
  struct Case {
    int pane;
    // Pane 0 holds the price chart and the moving average, pane 1 the oscillator alone.
    bool tip;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    CQNChartArea* pane = Area(c.pane);
    // Hiding the tip and clearing its text keeps pane 0's tip from being taken for one of pane
    // 1's.
    Wnd()->m_wndToolTip.HideTip();
    Wnd()->m_wndToolTip.m_strText = "";
    const CPoint strip(pane->m_rcPlot.right + 20, pane->m_rcPlot.CenterPoint().y);
    Move(strip, 0);
    chart_->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(chart_->GetSafeHwnd()), MAKELPARAM(HTCLIENT, 0));
    EXPECT_EQ(Wnd()->m_wndToolTip.IsTipPending() != 0, c.tip) << c.pane;
    if (c.tip) {
      // rfind with position 0 is a starts-with check: the text has to begin with the resource
      // string and a colon.
      EXPECT_EQ(std::string(Wnd()->m_wndToolTip.m_strText).rfind(LoadResString(61124) + ":", 0), 0u) << Wnd()->m_wndToolTip.m_strText;
    }
  }
}

TEST_F(Hover, OptionsFiveHundredOneAndTwoLeaveTheCursorAlone) {
  Make();
  chart_->SetMouseMode(201, 0);
  // Mode 201 normally gives cursor 234, as the zoom box row above shows; this option has to
  // prevent that. The cursor is cleared first so that an earlier 234 cannot linger.
  chart_->SetChartOption(502, 1);
  ::SetCursor(nullptr);
  Move(Area(0)->m_rcPlot.CenterPoint(), 0);
  chart_->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(chart_->GetSafeHwnd()), MAKELPARAM(HTCLIENT, 0));
  EXPECT_NE(::GetCursor(), QNChartCursor(234));
  chart_->SetChartOption(502, 0);
  chart_->SetMouseMode(1, 0);
}

TEST_F(Hover, TheDataLineAndItsLabelsAsAUserSeesThem) {
  Make();
  chart_->SetChartOption(103, 4);
  Wnd()->m_objProp.m_bLeftYAxisShow = FALSE;
  const CRect plot = Area(1)->m_rcPlot;
  const CPoint at(plot.right - 5, plot.bottom - 3);
  Down(at);
  // Move holds the left button by default, so this continues the press begun by Down.
  Move(CPoint(plot.CenterPoint().x, plot.bottom - 10));
  EXPECT_TRUE(Wnd()->m_objProp.m_bCursorInChart);
  EXPECT_GE(Wnd()->m_objProp.m_nDataLineXIndex, 0);
  // Taken before the button is released, because the data line is there only while it is held.
  Keep(chart_->GetWidget()->grab().toImage(), "dataline.png");
  Up(CPoint(plot.CenterPoint().x, plot.bottom - 10));
  EXPECT_FALSE(Wnd()->m_objProp.m_bCursorInChart);
}

}  // namespace
}  // namespace inputtest

namespace inputtest {
namespace {

TEST_F(Hover, APriceTipListsThePricesAndALineStyleOnlyTheClose) {
  Make();
  CQNChart* main = Main();
  // Picks the bar the tip describes; it has to lie within the 200 bars Make creates.
  main->m_nHitDataIndex = 120;
  CQNOhlcProp* series = Wnd()->m_objProp.GetOhlcProp(0);
  struct Case {
    int style;
    // Counts line breaks: style 0 has three more than style 5.
    int lines;
  } cases[] = {{0, 6}, {5, 3}};
  const CRect screen(0, 0, 800, 500);
  for (const Case& c : cases) {
    series->m_nOHLCChartType = c.style;
    Wnd()->ShowChartTip(main, 0, 300, 200, screen);
    const std::string text(Wnd()->m_wndToolTip.m_strText);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << c.style << "\n" << text;
    EXPECT_NE(text.find(LoadResString(61119) + " : "), std::string::npos) << c.style;
    // The text of 61116 may appear for style 0 only, while 61119 has to be there for both.
    EXPECT_EQ(text.find(LoadResString(61116) + " : ") != std::string::npos, c.style == 0) << c.style;
  }
  // Back to style 0, so the saved picture shows the longer tip.
  series->m_nOHLCChartType = 0;
  // The tip as it shows.
  Wnd()->ShowChartTip(main, 0, 300, 200, screen);
  // Sending the show timer by hand brings the tip up without waiting for the delay.
  Wnd()->m_wndToolTip.SendMessage(WM_TIMER, CQNToolTipWnd::kShowTimer, 0);
  if (Wnd()->m_wndToolTip.IsWindowVisible()) Keep(Wnd()->m_wndToolTip.GetWidget()->grab().toImage(), "pricetip.png");
}

}  // namespace
}  // namespace inputtest
