// The data window: one for the process with the chart that first showed
// it as owner, its size limits and scrolling, and the rows of the objects
// under the mouse of its chart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DataWnd.h"
#include "SeriesFixture.h"
#include "platform/mfc/controls.h"
#include "qntest/QtApplication.h"

// Checks the data window that all charts of the process share. Two roles are kept apart: m_pOwner
// is the chart that first showed the window and the one that can hide it, while m_hCtrl is the
// control that feeds it now and changes as the user points at another chart. The tests show the
// window, send mouse moves to a chart's gate and compare the rows as one text. A second chart is
// made where the two roles have to differ.
QNTEST_QT_APPLICATION();

namespace {

class DataWindow : public kvctest::SeriesControlTest {
 protected:
  void SetUp() override {
    SeriesControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(200), 1);
  }
  void TearDown() override {
    // The window belongs to the process and would outlive the test, so its owner hides it while
    // the control still exists. In these tests the owner is ctrl.
    SEF_HideDataWnd(ctrl);
    // Only some tests make a second chart. It is destroyed before the base class takes down the
    // host window it was created in.
    if (second) ::DestroyWindow(second);
    SeriesControlTest::TearDown();
  }
  // Keeps the handle in second, which TearDown needs, and returns null when the creation fails.
  // The new chart has no bars until a test feeds it.
  HWND MakeSecond() {
    const std::string style = Style(0, 1);
    SEF_CreateChartEx(&second, host.m_hWnd, 2, base.Path().c_str(), (base.Path() + "chart.ini").c_str(),
                      style.c_str(), "", "", nullptr);
    return second;
  }
  // The data window's rows, one a line.
  static std::string Rows() {
    std::string all;
    // Without a data window the result is an empty text, as the loop tests the pointer before it
    // asks for the row count.
    const CDataWnd* wnd = kvc::DataWnd();
    for (int i = 0; wnd && i < wnd->GetRowCount(); ++i) all += wnd->Row(i).m_strText + "\n";
    return all;
  }
  HWND second = nullptr;
};

TEST_F(DataWindow, OneWindowOwnedByTheFirstChart) {
  EXPECT_EQ(SF_GetDataWnd(ctrl), nullptr) << "none before it is shown";
  HWND shown = SEF_ShowDataWnd(0, ctrl);
  ASSERT_NE(shown, nullptr);
  CDataWnd* wnd = kvc::DataWnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->m_pOwner, gate);
  EXPECT_EQ(wnd->m_nMode, 0);
  EXPECT_TRUE(::GetWindowLong(shown, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(::GetWindowLong(shown, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  char title[64] = {};
  ::GetWindowTextA(shown, title, sizeof title);
  EXPECT_STREQ(title, "Data Window");

  ASSERT_NE(MakeSecond(), nullptr);
  // Showing it from another chart creates nothing new and returns the same handle, but makes that
  // chart the one that feeds it.
  EXPECT_EQ(SEF_ShowDataWndEx(0, second, 1), shown) << "the same window";
  EXPECT_EQ(wnd->m_pOwner, gate) << "the first chart stays its owner";
  SEF_HideDataWnd(second);
  // The call from the second chart is ignored, so closing one chart cannot take the window away
  // from its owner.
  EXPECT_EQ(kvc::DataWnd(), wnd) << "only the owner hides it";
  EXPECT_EQ(SF_GetDataWnd(second), shown);
  EXPECT_EQ(wnd->m_hCtrl, second) << "the control that asks feeds it";
  SEF_HideDataWnd(ctrl);
  EXPECT_EQ(kvc::DataWnd(), nullptr);
  // Hiding destroys the window, so the old handle is dead and the next show makes a new one.
  EXPECT_FALSE(::IsWindow(shown));
}

TEST_F(DataWindow, SizeLimitsAndScrolling) {
  ASSERT_NE(SEF_ShowDataWndEx(0, ctrl, 1), nullptr);
  CDataWnd* wnd = kvc::DataWnd();
  MINMAXINFO info{};
  ::SendMessage(wnd->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 120);
  EXPECT_EQ(info.ptMaxTrackSize.x, 350);
  EXPECT_EQ(info.ptMaxTrackSize.y, 800);

  _ST_DRAW_PARAM rows;
  // Three rows, the longest with 10 characters. The scroll ranges below end one past each: 3 + 1 =
  // 4 down and 10 + 1 = 11 across.
  for (const char* text : {"one", "0123456789", "three"}) {
    _ST_DW_DATA row;
    row.m_strText = text;
    rows.arrDWData.Add(row);
  }
  wnd->Update(&rows);
  ASSERT_EQ(wnd->GetRowCount(), 3);
  int minPos = -1, maxPos = -1;
  wnd->GetScrollRange(SB_VERT, &minPos, &maxPos);
  EXPECT_EQ(minPos, 0);
  EXPECT_EQ(maxPos, 4);
  wnd->GetScrollRange(SB_HORZ, &minPos, &maxPos);
  EXPECT_EQ(maxPos, 11);
  ::SendMessage(wnd->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(wnd->m_nVPos, 4) << "a page down stops at the end";
  ::SendMessage(wnd->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  // The position was held at 4, so one line up gives 3.
  EXPECT_EQ(wnd->m_nVPos, 3);
  ::SendMessage(wnd->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
  // The thumb position travels in the high word of the message, here 2.
  EXPECT_EQ(wnd->m_nHPos, 2);
  ::SendMessage(wnd->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), 0);
  // A page to the left from 2 would pass the start and stops at 0.
  EXPECT_EQ(wnd->m_nHPos, 0);
  ::SendMessage(wnd->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  EXPECT_EQ(wnd->m_nHPos, 0) << "other codes change nothing";

  // In this mode an update without rows is ignored, so the three rows from above remain.
  wnd->m_nMode = 0;
  _ST_DRAW_PARAM none;
  wnd->Update(&none);
  EXPECT_EQ(wnd->GetRowCount(), 3) << "mode 0 keeps the rows";
}

// A window that opens lists a bar at once: the one under the chart's last
// hover point, or the newest bar when the pointer never rested on one.
TEST_F(DataWindow, OpensWithTheRowsOfABar) {
  ASSERT_NE(SEF_ShowDataWndEx(0, ctrl, 1), nullptr);
  // No mouse move has been sent yet, so this is the newest of the 200 bars, index 199, whose
  // volume reads 1,199.
  const std::string newest = Rows();
  EXPECT_NE(newest.find("1,199"), std::string::npos) << "the newest bar's volume:\n" << newest;

  const CRect chart = Layout()->m_arrPanel[0]->GetChart()->m_rcChart;
  // 40 pixels from the chart's left edge lies a bar well before the newest one, so the rows must
  // change.
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(chart.left + 40, chart.top + 40));
  const std::string hovered = Rows();
  ASSERT_NE(hovered, newest) << "an older bar";
  // The window is destroyed here, so the hover point that brings the same rows back has to be kept
  // by the chart.
  SEF_HideDataWnd(ctrl);
  ASSERT_NE(SEF_ShowDataWndEx(0, ctrl, 1), nullptr);
  EXPECT_EQ(Rows(), hovered) << "opened again: the bar last hovered";
}

TEST_F(DataWindow, RowsOfTheSeriesUnderTheMouse) {
  SEF_AddSeries(ctrl, 0, kvctest::kAverages, nullptr);
  SEF_AddSeries(ctrl, 0, kvctest::kOscillator, nullptr);
  ASSERT_NE(SEF_ShowDataWndEx(0, ctrl, 1), nullptr);
  CDataWnd* wnd = kvc::DataWnd();
  const CRect chart = Layout()->m_arrPanel[0]->GetChart()->m_rcChart;
  // Close to the right edge, where enough bars have gone by for the 20-bar average to have a
  // value.
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(chart.right - 20, chart.top + 40));
  const std::string all = Rows();
  EXPECT_NE(all.find("< Averages >\n[ MA 5 : "), std::string::npos) << all;
  EXPECT_NE(all.find("[ MA 20 : "), std::string::npos);
  EXPECT_NE(all.find("< Oscillator >\n[ OSC 5-20 : "), std::string::npos);
  bool coloured = false;
  // One row in the colour of its line is enough; rows such as the headings may have another.
  for (int i = 0; i < wnd->GetRowCount(); ++i) coloured |= wnd->Row(i).m_clrText == 0xC00000;
  EXPECT_TRUE(coloured) << "a row in its line's colour";

  wnd->UpdateWindow();
  CWindowDC dc(wnd);
  const QImage picture = dc.SourceImage();
  // The picture is saved only when the variable names a folder, and no check depends on it.
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    picture.save(QString::fromStdString(std::string(folder) + "/datawindow.png"));

  // A chart with no bar under its mouse leaves the window as it is.
  ASSERT_NE(MakeSecond(), nullptr);
  // The second chart has had no bars fed, so a mouse move over it finds nothing to list and must
  // not clear the rows or take over the feeding.
  const int rows = wnd->GetRowCount();
  CGateWnd* other = SF_GetGate(second, nullptr);
  ASSERT_NE(other, nullptr);
  other->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  EXPECT_EQ(wnd->GetRowCount(), rows);
  EXPECT_EQ(wnd->m_hCtrl, ctrl) << "the chart that fed it stays its current chart";
}

// The window follows the chart the user points at: a second chart's bar
// under its mouse replaces the first chart's rows, and the first chart's
// mouse brings its own rows back.
TEST_F(DataWindow, FollowsTheChartUnderTheMouse) {
  SEF_AddSeries(ctrl, 0, kvctest::kAverages, nullptr);
  ASSERT_NE(SEF_ShowDataWndEx(0, ctrl, 1), nullptr);
  CDataWnd* wnd = kvc::DataWnd();
  const CRect chart = Layout()->m_arrPanel[0]->GetChart()->m_rcChart;
  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(chart.right - 20, chart.top + 40));
  const std::string first = Rows();
  ASSERT_NE(first.find("< Averages >"), std::string::npos) << first;

  ASSERT_NE(MakeSecond(), nullptr);
  CGateWnd* other = SF_GetGate(second, nullptr);
  ASSERT_NE(other, nullptr);
  other->GetCtrlCfg()->m_sys.drawSpeed = 0;
  ::MoveWindow(second, 0, 0, kWidth, kHeight, TRUE);
  // Unlike in the test above, the second chart gets bars, so its mouse can take over the window.
  ASSERT_EQ(Feed(30, second), 1);
  // Read after the resize and the feed, since the chart's rectangle depends on both.
  const CRect otherChart = other->GetLayout()->m_arrPanel[0]->GetChart()->m_rcChart;
  other->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(otherChart.left + 40, otherChart.top + 40));
  const std::string shown = Rows();
  EXPECT_EQ(wnd->m_hCtrl, second);
  EXPECT_EQ(shown.find("< Averages >"), std::string::npos) << "the second chart has no series:\n" << shown;
  // Volumes start at 1,000, so the 30 bars here read 1,0 and two more digits, while the bars near
  // the first chart's right edge lie above 1,100.
  EXPECT_NE(shown.find("Volume: 1,0"), std::string::npos) << "an early bar of the second chart's 30:\n" << shown;
  EXPECT_EQ(kvc::DataWnd()->m_pOwner, gate) << "the first chart still owns it";

  gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(chart.right - 20, chart.top + 40));
  // The same point as for the first text, so the rows must be equal to the letter, with the series
  // rows back among them.
  EXPECT_EQ(Rows(), first);
  EXPECT_EQ(wnd->m_hCtrl, ctrl);
}

}  // namespace
