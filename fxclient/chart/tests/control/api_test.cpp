// Creation of chart controls, handle resolution and the host's
// data-feeding protocol.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include <map>
#include <memory>
#include <string>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "KVCAM.h"
#include "Markers.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "qntest/QtApplication.h"

namespace {

// Initialised before main runs, so the Qt application object exists before a test creates a
// window. The variable is there to make the call happen.
[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

using kvctest::ControlTest;

class Creation : public ControlTest {};

TEST_F(Creation, ControlWindowAndItsChildrenCarryTheirIds) {
  // Peeking does not use up the id: the control made next gets this value and the one after it
  // first + 1. It must be read before Create.
  const int first = SF_PeekControlId();
  ASSERT_EQ(Create(0, 1), 1);
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(ctrl), first);
  EXPECT_EQ(::GetParent(ctrl), host.m_hWnd);
  EXPECT_EQ(gate->GetDlgCtrlID(), 100);
  EXPECT_EQ(::GetParent(gate->m_hWnd), ctrl);
  ASSERT_NE(outer->m_hScrollBar, nullptr);
  ASSERT_NE(outer->m_hSlider, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(outer->m_hScrollBar), 101);
  EXPECT_EQ(::GetDlgCtrlID(outer->m_hSlider), 102);
  // The chart window and the outer control hold their own copies of these handles, and both sets
  // must name the same windows.
  EXPECT_EQ(gate->m_hScrollBar, outer->m_hScrollBar);
  EXPECT_EQ(gate->m_hSlider, outer->m_hSlider);
  EXPECT_EQ(gate->m_hCtrlWnd, ctrl);
  EXPECT_EQ(outer->m_hGate, gate->m_hWnd);

  HWND second = nullptr;
  // Style rewrites the same style.csf with both switches off; the first control has already been
  // created by then.
  ASSERT_EQ(SEF_CreateChartEx(&second, host.m_hWnd, 1, base.Path().c_str(), (base.Path() + "chart.ini").c_str(),
                              Style(0, 0).c_str(), "", "", nullptr),
            1);
  EXPECT_EQ(::GetDlgCtrlID(second), first + 1);
  // Without the scroll flag there is neither scroll bar nor slider, and the
  // chart window has the whole client area.
  CCtrlWnd* plain = CtrlOf(CWnd::FromHandlePermanent(second));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->m_hScrollBar, nullptr);
  EXPECT_EQ(plain->m_hSlider, nullptr);
  ::MoveWindow(second, 0, 0, 300, 200, TRUE);
  RECT r{};
  ::GetWindowRect(plain->GetGate()->m_hWnd, &r);
  RECT outerRect{};
  ::GetWindowRect(second, &outerRect);
  // GetWindowRect gives screen coordinates, hence the subtraction. Of the 300 pixels the chart
  // takes 298, starting at 1, which leaves one pixel free on either side.
  EXPECT_EQ(r.left - outerRect.left, 1);
  EXPECT_EQ(r.right - r.left, 298);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(Creation, SidePanelHasItsButtonListAndTree) {
  // The first argument asks for the side panel, the second for scroll bar and slider.
  ASSERT_EQ(Create(1, 1), 1);
  ASSERT_NE(outer->m_pButton, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(outer->m_pButton->m_hWnd), 10001);
  EXPECT_EQ(::GetDlgCtrlID(outer->m_pToolList->m_hWnd), 10002);
  EXPECT_EQ(::GetDlgCtrlID(outer->m_pTree->m_hWnd), 10003);
  EXPECT_FALSE(::IsWindowVisible(outer->m_pToolList->m_hWnd));
  RECT r{}, o{};
  ::GetWindowRect(gate->m_hWnd, &r);
  ::GetWindowRect(ctrl, &o);
  // Without a side panel the chart starts at 1, so the panel moves it 150 pixels to the right. The
  // 20 pixels missing from the height below are not taken when scroll bar and slider are switched
  // off.
  EXPECT_EQ(r.left - o.left, 151);
  EXPECT_EQ(r.bottom - r.top, kHeight - 20);
  // The button toggles between the tree and the tool list.
  outer->SendMessage(WM_COMMAND, 10001, reinterpret_cast<LPARAM>(outer->m_pButton->m_hWnd));
  EXPECT_TRUE(::IsWindowVisible(outer->m_pToolList->m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(outer->m_pTree->m_hWnd));
  CString text;
  outer->m_pButton->GetWindowText(text);
  EXPECT_STREQ(text, "Line Study");
  outer->SendMessage(WM_COMMAND, 10001, reinterpret_cast<LPARAM>(outer->m_pButton->m_hWnd));
  outer->m_pButton->GetWindowText(text);
  EXPECT_STREQ(text, "Series");
}

TEST_F(Creation, NullHostGivesNothing) {
  const int before = kvc::LiveChartObjects();
  // A recognisable non-null value, so that a write to the output is noticed even if it writes
  // null.
  HWND out = reinterpret_cast<HWND>(0x1);
  EXPECT_EQ(SEF_CreateChartEx(&out, nullptr, 1, base.Path().c_str(), "", "", "", "", nullptr), 0);
  EXPECT_EQ(out, reinterpret_cast<HWND>(0x1));
  EXPECT_EQ(kvc::LiveChartObjects(), before);
}

// A failing step frees everything made so far and writes no handle.
class CreationFault : public ControlTest, public ::testing::WithParamInterface<int> {};

// The parameter selects the creation step that fails. Side panel and scroll controls are both
// requested, so that their windows take part in the cleanup being checked.
TEST_P(CreationFault, FreesEverythingAndReturnsZero) {
  const int before = kvc::LiveChartObjects();
  // Records whether the host has a child at all, not how many; in this test it starts without one.
  const int children = static_cast<int>(::GetWindow(host.m_hWnd, GW_CHILD) != nullptr);
  // Nothing here resets the fault, so it must be spent by the one failing creation, or the Create
  // at the end would fail too.
  kvc::SetCreationFault(GetParam());
  HWND out = nullptr;
  EXPECT_EQ(SEF_CreateChartEx(&out, host.m_hWnd, 1, base.Path().c_str(), (base.Path() + "chart.ini").c_str(),
                              Style(1, 1).c_str(), "", "", nullptr),
            0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(kvc::LiveChartObjects(), before);
  EXPECT_EQ(static_cast<int>(::GetWindow(host.m_hWnd, GW_CHILD) != nullptr), children);
  // The next creation works again.
  EXPECT_EQ(Create(), 1);
}

// Every step is a test of its own with a fresh host, so one failing cleanup does not disturb the
// next.
INSTANTIATE_TEST_SUITE_P(Steps, CreationFault, ::testing::Values(3, 5, 6, 9));

TEST_F(Creation, DestroyingTheHostFreesTheControl) {
  const int before = kvc::LiveChartObjects();
  ASSERT_EQ(Create(), 1);
  // One control counts as two live objects, the outer window and the chart window inside it.
  EXPECT_EQ(kvc::LiveChartObjects(), before + 2);
  // Destroying a parent destroys its children, which is how the control goes away without a call
  // of its own. TearDown checks m_hWnd and so does not destroy the host twice.
  host.DestroyWindow();
  EXPECT_EQ(kvc::LiveChartObjects(), before);
  // The handle value is still held here, but it must no longer resolve, and calls through it must
  // answer their failure value.
  EXPECT_EQ(SF_GetGate(ctrl, nullptr), nullptr);
  EXPECT_EQ(SEF_DrawPrice(ctrl), 0);
}

// ---- handles

class Handles : public ControlTest {};

TEST_F(Handles, OnlyALiveControlResolves) {
  ASSERT_EQ(Create(), 1);
  CWnd* out = nullptr;
  EXPECT_EQ(SF_GetGate(ctrl, &out), gate);
  EXPECT_EQ(out, outer);
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host.m_hWnd, nullptr));
  HWND dead = nullptr;
  {
    // Leaves a handle that was a real window a moment ago, a different case from a value that
    // never was one.
    CWnd gone;
    gone.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, host.m_hWnd, nullptr);
    dead = gone.m_hWnd;
    gone.DestroyWindow();
  }
  // The chart window is in the list on purpose: hosts address the outer control, and the handle of
  // its inner window is refused like that of a stranger.
  const struct {
    const char* name;
    HWND handle;
  } cases[] = {
      {"null", nullptr},
      {"a plain window", plain.m_hWnd},
      {"the chart window itself", gate->m_hWnd},
      {"the host", host.m_hWnd},
      {"a destroyed window", dead},
      {"a made-up value", reinterpret_cast<HWND>(0x7FFF1234)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so the check below proves that a failed lookup leaves no window in the
    // output.
    out = nullptr;
    EXPECT_EQ(SF_GetGate(c.handle, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SEF_PrepareHData(c.handle, 0, 10, 0, 0, 0), nullptr);
    EXPECT_EQ(SEF_UpdatePrice(c.handle, 0, 10, 0, 0, 0), nullptr);
    EXPECT_EQ(SEF_SetReadyRT(c.handle, 0, 10, 0), nullptr);
    EXPECT_EQ(SEF_DrawPrice(c.handle), 0);
    EXPECT_EQ(SEF_DrawRT(c.handle, 1), 0);
    EXPECT_EQ(SEF_ClearData(c.handle), 0);
    EXPECT_EQ(SEF_ExActPrice(c.handle, 1, 0), 0);
    EXPECT_EQ(SEF_SetCallBackPoint(c.handle, host.m_hWnd, kvctest::kNotifyMsg, 7), 0);
    EXPECT_EQ(SEF_OrderCmd(c.handle, 9, nullptr), 0);
    // These two calls answer -1 on failure where the ones above answer 0 or null, so callers
    // cannot use one test for them all.
    EXPECT_EQ(SEF_ExLoadData(c.handle, 0, nullptr, "", "", ""), -1);
    EXPECT_EQ(SEF_AddSeriesEx(c.handle, 0, 0, "", 0), -1);
  }
  plain.DestroyWindow();
}

TEST_F(Handles, ControlMessageIsMarkedInProcessOnly) {
  // The message can carry a pointer in lParam, as the CWnd** in the next test, and such an address
  // has a meaning only within this process.
  EXPECT_TRUE(platform::IsMessageInProcessOnly(WM_CHART_CTRL));
}

TEST_F(Handles, ControlAnswersResolutionWithItselfAndForwardsTheRest) {
  ASSERT_EQ(Create(), 1);
  CWnd* answer = nullptr;
  // Code 0x10002 is handled by the outer window itself: it writes its own object through the
  // pointer and answers 0, so the result has to be read from the variable, not from the return
  // value.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0x10002, reinterpret_cast<LPARAM>(&answer)), 0);
  EXPECT_EQ(answer, outer);
  // Any other code reaches the chart window, which answers 1.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0x7777, 0), 1);
}

// ---- protocol

class Protocol : public ControlTest {
 protected:
  // The base part comes first, because Create needs the host window and the chart.ini it makes.
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
  }
  // Answers -1 while there is no price object, to keep that apart from an empty one.
  int Size() const { return gate->GetPriceObj() ? gate->GetPriceObj()->GetDataSize() : -1; }
};

// A prepare marks the history as ready and the draw uses that mark up. That is why the second draw
// is refused, while m_bDrawn stays set.
TEST_F(Protocol, DrawPriceNeedsAPrepare) {
  EXPECT_EQ(SEF_DrawPrice(ctrl), 0);
  ASSERT_NE(SEF_PrepareHData(ctrl, 0, 50, 0, 0, 0), nullptr);
  EXPECT_NE(SEF_DrawPrice(ctrl), 0);
  EXPECT_EQ(SEF_DrawPrice(ctrl), 0) << "a second draw without a new prepare";
  EXPECT_EQ(gate->m_bDrawn, 1);
  EXPECT_EQ(gate->m_bHistoryReady, 0);
}

TEST_F(Protocol, PrepareModes) {
  // The rows run in order on one control, so each starts from the sizes the previous one left: 40,
  // then 40 + 10 = 50, then 50 through the refused calls, and 30 once mode 0 sets the count anew.
  const struct {
    const char* name;
    int index, bars, mode;
    bool record;
    int size, layoutSize;
  } cases[] = {
      {"mode 0 readies the series", 0, 40, 0, true, 40, 40},
      {"mode 4 appends", 0, 10, 4, true, 50, 50},
      {"mode 4 past the last series", 3, 10, 4, false, 50, 50},
      {"mode 4 below 0", -1, 10, 4, false, 50, 50},
      {"another mode", 0, 10, 2, false, 50, 50},
      {"mode 0 again sets the count", 0, 30, 0, true, 30, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _ST_DODPRICE* info = SEF_PrepareHData(ctrl, c.index, c.bars, c.mode, 0, 0);
    EXPECT_EQ(info != nullptr, c.record);
    EXPECT_EQ(Size(), c.size);
    // The layout keeps its own bar count, which has to move together with that of the series.
    EXPECT_EQ(gate->GetNormalLayout()->GetDataSize(), c.layoutSize);
    if (info) {
      EXPECT_EQ(static_cast<int>(info->arrBars.GetSize()), c.size);
    }
  }
}

TEST_F(Protocol, UpdatePriceCreatesSeriesUpToTheIndex) {
  // The control has no series yet, so asking for index 2 makes 0, 1 and 2. A negative index or bar
  // count is refused.
  EXPECT_NE(SEF_UpdatePrice(ctrl, 2, 20, 0, 0, 0), nullptr);
  EXPECT_EQ(gate->GetBuffer()->GetPriceCount(), 3);
  EXPECT_EQ(SEF_UpdatePrice(ctrl, -1, 20, 0, 0, 0), nullptr);
  EXPECT_EQ(SEF_UpdatePrice(ctrl, 0, -5, 0, 0, 0), nullptr);
}

TEST_F(Protocol, ReadyRealTimeGrowsOnlyWhenLarger) {
  ASSERT_EQ(Feed(100), 1);
  // Mode 4 adds its count to what is there: 100 + 100.
  _ST_DODPRICE* held = SEF_PrepareHData(ctrl, 0, 100, 4, 0, 0);  // grows to 200
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(Size(), 200);
  // Here the bar count is a total, not an addition: 150 leaves the 200 bars alone and 201 adds a
  // single one.
  const struct {
    const char* name;
    int index, bars, only;
    bool record;
    int size;
  } cases[] = {
      {"not larger keeps the size", 0, 150, 0, true, 200},
      {"one more bar", 0, 201, 1, true, 201},
      {"an index that does not exist", 4, 300, 0, false, 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _ST_DODPRICE* info = SEF_SetReadyRT(ctrl, c.index, c.bars, c.only);
    EXPECT_EQ(info != nullptr, c.record);
    if (info) {
      // Growing may not replace the record itself, or a host that keeps the pointer would write
      // into the wrong one.
      EXPECT_EQ(info, held) << "the host compares the record with the one it holds";
    }
    EXPECT_EQ(Size(), c.size);
  }
  // Fills just the bar at index 200, the one gained above.
  WriteBars(held, 200, 201);
  EXPECT_NE(SEF_DrawRT(ctrl, 1), 0);
  // The last visible index is inclusive: a start of 0 with 10 bars would end at 9.
  EXPECT_EQ(Layout()->m_nStart + Layout()->m_nCount - 1, Layout()->m_nEnd);
}

TEST_F(Protocol, HostWritingFewerBarsThanAnnouncedDrawsTheRestEmpty) {
  _ST_DODPRICE* info = SEF_PrepareHData(ctrl, 0, 80, 0, 0, 0);
  ASSERT_NE(info, nullptr);
  info->nTimeType = 3;
  // The 50 bars left over have no data written to them, so the drawing code has to cope with them.
  WriteBars(info, 0, 30);
  EXPECT_NE(SEF_DrawPrice(ctrl), 0);
  // Paints now instead of waiting for the message loop; otherwise the test could end before the
  // empty bars are drawn.
  gate->UpdateWindow();
  EXPECT_EQ(Layout()->GetDataSize(), 80);
}

TEST_F(Protocol, ClearDataEmptiesBothCounts) {
  ASSERT_EQ(Feed(60), 1);
  EXPECT_EQ(SEF_ClearData(ctrl), 1);
  // Both counts have to fall to 0 together, or the layout would refer to bars the series no longer
  // has.
  EXPECT_EQ(gate->GetNormalLayout()->GetDataSize(), 0);
  EXPECT_EQ(Size(), 0);
  // The host starts again from a prepare.
  EXPECT_EQ(Feed(20), 1);
  EXPECT_EQ(Size(), 20);
}

TEST_F(Protocol, ExtraPriceSeries) {
  ASSERT_EQ(Feed(20), 1);
  CCtrlBuffer* store = gate->GetBuffer();
  // Rows build on each other, starting from the one series that Feed made. Index 5 appends a
  // single series, taking the count to 2, and does not fill the gap as SEF_UpdatePrice does.
  // Series 0 can be neither inserted nor removed.
  const struct {
    const char* name;
    int index, remove, result, count;
  } cases[] = {
      {"index 0 changes nothing", 0, 0, 0, 1},
      {"negative changes nothing", -2, 0, 0, 1},
      {"past the end appends", 5, 0, 1, 2},
      {"insert at 1", 1, 0, 1, 3},
      {"remove 2", 2, 1, 1, 2},
      {"remove what is not there", 7, 1, 0, 2},
      {"remove 0 is refused", 0, 1, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SEF_ExActPrice(ctrl, c.index, c.remove), c.result);
    EXPECT_EQ(store->GetPriceCount(), c.count);
  }
}

TEST_F(Protocol, CallBackPointAnswersTheExtraValue) {
  EXPECT_EQ(SEF_SetCallBackPoint(ctrl, host.m_hWnd, kvctest::kNotifyMsg, 42), 42);
  EXPECT_EQ(gate->m_hNotify, host.m_hWnd);
  EXPECT_EQ(gate->m_nNotifyMsg, kvctest::kNotifyMsg);
  EXPECT_EQ(gate->m_nNotifyExtra, 42);
}

TEST_F(Protocol, DrawingToolRequests) {
  SEF_SetCallBackPoint(ctrl, host.m_hWnd, kvctest::kNotifyMsg, 0);
  // The requests follow one another on the same chart, so they also show that a new code replaces
  // the running tool and that 0 returns to state 0 from another one. Different codes may share a
  // state.
  const struct {
    int code;
    int state;
    } cases[] = {{0, 0}, {4, 7},    {9, 9},  {4099, 8}, {4112, 8}, {1, 8}, {3, 8},
                {0, 0}, {8, 10},   {2, 8},  {17, 8},   {28, 7},   {32, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SEF_ExCallLSEx(ctrl, c.code, nullptr);
    EXPECT_EQ(gate->GetToolState(), c.state);
  }
  CString text("abc");
  // For code 8 the last argument may point to a CString, whose text the chart keeps for the
  // symbol. The table above passes null for the same code and reaches the same state.
  SEF_ExCallLSEx(ctrl, 8, &text);
  EXPECT_EQ(gate->GetToolState(), 10);
  EXPECT_EQ(gate->GetSymbolText(), "abc");
  EXPECT_EQ(Layout()->m_nToolType, 8);
}

}  // namespace

namespace {

class Commands : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    cfg = gate->GetCtrlCfg();
  }
  CCtrlCfg* cfg = nullptr;
};

TEST_F(Commands, DisplayTypeCommands) {
  ASSERT_EQ(Feed(60), 1);
  CAxisUnit* axis = gate->GetPriceObj()->GetAxisY();
  ASSERT_NE(axis, nullptr);
  // Every row lists the complete state after its command, carried over from the rows before, so a
  // command that disturbs another switch is caught. Command 4096 with 0 clears reverse, log and
  // chart type at once but leaves the display flag.
  const struct {
    const char* name;
    // Commands 0 and 4 answer the opposite of the value: display off passes 0 and gets 1, display
    // on passes 1 and gets 0. Commands 2 and 3 answer 1 here, and an unknown one 0.
    int command, value, result;
    int reverse, log, kind, disp;
  } cases[] = {
      {"reversed on", 2, 1, 1, 1, 0, 0, 1},
      {"log on", 3, 1, 1, 1, 1, 0, 1},
      {"chart type 1", 0, 1, 0, 1, 1, 1, 1},
      {"display off", 4, 0, 1, 1, 1, 1, 0},
      {"display on", 4, 1, 0, 1, 1, 1, 1},
      {"both cleared and chart type 0", 4096, 0, 0, 0, 0, 0, 1},
      {"chart type 0 answers not value", 0, 0, 1, 0, 0, 0, 1},
      {"an unknown command", 77, 5, 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SEF_ProcDType(ctrl, c.command, c.value), c.result);
    EXPECT_EQ(axis->GetReverse(), c.reverse);
    EXPECT_EQ(axis->GetLog(), c.log);
    EXPECT_EQ(cfg->m_bNewYReverse, c.reverse);
    EXPECT_EQ(gate->GetLayout()->m_nAxisXKind, c.kind);
    EXPECT_EQ(cfg->m_bDispShow, c.disp);
  }
}

TEST_F(Commands, ControlCodes) {
  ASSERT_EQ(Feed(60), 1);
  CAxisUnit* axis = gate->GetPriceObj()->GetAxisY();
  // Code 258 with 2 reverses the price axis, and with 1 it leaves it upright. Code 3848 ignores
  // the wanted state and flips the current one.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 258, 2), 1);
  EXPECT_EQ(axis->GetReverse(), 1);
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 3848, 0), 1);
  EXPECT_EQ(axis->GetReverse(), 0) << "toggled";
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 258, 1), 1);
  EXPECT_EQ(axis->GetReverse(), 0);
  int value = 0;
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0xF000000, reinterpret_cast<LPARAM>(&value)), 1);
  // The configuration keeps the address it was given, not the number behind it.
  EXPECT_EQ(cfg->m_pHostDrawValue, &value);
  cfg->m_sys.yDirMoveMode = 0;
  // The answer is 1 even though the request is ignored, so a host cannot tell from it whether the
  // switch took effect.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0xF000002, 1), 1);
  EXPECT_EQ(cfg->m_bYDirMove, 0) << "only with y-dir-move-mode";
  cfg->m_sys.yDirMoveMode = 1;
  ::SendMessage(ctrl, WM_CHART_CTRL, 0xF000002, 1);
  EXPECT_EQ(cfg->m_bYDirMove, 1);
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 256, 1), 1);
  EXPECT_EQ(gate->GetLayout()->m_nAxisXKind, 1);
  EXPECT_EQ(cfg->m_nChartType, 1);
  // The request is accepted, yet the type ends as 0 and the normal layout is active again. The 1
  // set just before must not survive, or type and layout would disagree.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 256, 0x30003), 1);
  EXPECT_EQ(cfg->m_nChartType, 0) << "no engine makes the Kagi series here: back to the time chart";
  EXPECT_EQ(gate->GetLayout(), gate->GetNormalLayout());
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 256, 0), 1);
  EXPECT_EQ(gate->GetLayout()->m_nAxisXKind, 0);
  // Code 0 with 1 puts the price series on a user scale with fixed ends, which the checks below
  // read back from the series.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 0, 1), 1);
  const _ST_MINMAX_VAL* scale = gate->GetPriceObj()->GetUserMMVal();
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->userType, 1);
  EXPECT_EQ(scale->userMax, 2000.0);
  EXPECT_EQ(scale->userMin, 900.0);
}

TEST_F(Commands, OrderCommandsNeedPriceDataToRemoveMarkers) {
  // The rows without price data must stay first: once Feed has run, the control keeps its price
  // object for the rest of the loop.
  const struct {
    int command;
    bool withPrice;
    int result;
  } cases[] = {{0, false, -1}, {20, false, -1}, {99, false, -1}, {9, false, 0}, {29, false, 0}, {1, false, 0},
               {0, true, 0},   {20, true, 0},   {99, true, 0},   {80, true, 0}, {42, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << (c.withPrice ? " with price" : ""));
    if (c.withPrice && !gate->GetPriceObj()) {
      ASSERT_EQ(Feed(10), 1);
    }
    // Removals take the flags; the host's read of a request (80) takes a
    // request record.
    int flags = 3;
    _ST_OEP_ORDER_REQ request;
    // The record travels as an untyped pointer and the command decides how it is read, so the two
    // must match.
    void* record = c.command == 80 ? static_cast<void*>(&request) : &flags;
    EXPECT_EQ(gate->RunOrderCmd(c.command, record), c.result);
    // Three layers report differently: a result of 0 inside becomes 1 from the outer window and -1
    // becomes 0, while the exported call answers 1 whenever the control is found.
    EXPECT_EQ(outer->OrderCmd(c.command, record), c.result == 0 ? 1 : 0);
    EXPECT_EQ(SEF_OrderCmd(ctrl, c.command, record), 1) << "a found control";
  }
  // Entry 7 is accepted first, so that the 0 after command 99 shows a cleared map and not one that
  // was empty from the start.
  std::pair<int, int> pair{4, 5};
  EXPECT_EQ(gate->SetMarkerInfo(0, 7, 1, &pair), 1);
  int flags = 1;
  SEF_OrderCmd(ctrl, 99, &flags);
  EXPECT_EQ(gate->SetMarkerInfo(0, 7, 0, &pair), 0) << "the order map was cleared";
}

}  // namespace

namespace {

class SidePanel : public kvctest::ControlTest {};

TEST_F(SidePanel, ToolListRowsSelectTools) {
  ASSERT_EQ(Create(1, 1), 1);
  CListBox* list = outer->m_pToolList;
  ASSERT_NE(list, nullptr);
  // The test puts in its own rows, so that row numbers are known. The tool is taken from the item
  // data, not from the row: row 2 carries code 4.
  list->ResetContent();
  list->SetItemData(list->AddString("Pointer"), 0);
  list->SetItemData(list->AddString("Crossline"), 1);
  list->SetItemData(list->AddString("Trend"), 4);
  list->SetItemData(list->AddString("Erase All"), 30);
  const struct {
    int row;
    int state;
  } cases[] = {{2, 7}, {1, 7}, {3, 0}, {2, 7}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // SetCurSel sends no LBN_SELCHANGE, so the notification a user's click would cause is sent by
    // hand.
    list->SetCurSel(c.row);
    outer->SendMessage(WM_COMMAND, MAKEWPARAM(CCtrlWnd::kToolListId, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list->m_hWnd));
    EXPECT_EQ(gate->GetToolState(), c.state);
  }
  // A tool that ended selects the pointer row again.
  list->SetCurSel(2);
  ::SendMessage(ctrl, WM_CHART_CTRL, 0x10001, 4);
  // Code 0x10001 reports the tool that ended: 4 moves the selection back to row 0, while 1 below
  // leaves it on row 2.
  EXPECT_EQ(list->GetCurSel(), 0);
  list->SetCurSel(2);
  ::SendMessage(ctrl, WM_CHART_CTRL, 0x10001, 1);
  EXPECT_EQ(list->GetCurSel(), 2) << "the cross-hair keeps its row";
}

}  // namespace

namespace {

class Services : public kvctest::ControlTest {};

TEST_F(Services, LibraryServicesAnswerTheirEmptyResults) {
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(SF_AskSeries(outer, 0, nullptr, nullptr), -1) << "no property module";
  EXPECT_EQ(SF_GetSeries(0, 12345, "none"), nullptr);
  EXPECT_EQ(SF_GetDataWnd(ctrl), nullptr);
  EXPECT_EQ(SF_ClearExObj(ctrl), 0);
  EXPECT_EQ(SF_ClearSBObj(ctrl), 0) << "not a scroll bar of the library";
  EXPECT_EQ(SF_ClearSLObj(nullptr), 0);
  for (int type : {0, 1, 2, 5}) {
    SCOPED_TRACE(type);
    // The caller owns the panel. Whatever type is asked for here, the panel reports type 1 and
    // already has its chart.
    std::unique_ptr<CCLPanel> panel(SF_CreatePanelMain(gate, type));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetType(), 1);
    EXPECT_NE(panel->GetChart(), nullptr);
  }
  std::unique_ptr<CCLChart> chart(SF_CreatePanelChart(gate, 3));
  std::unique_ptr<CCLAxis> axis(SF_CreatePanelAxis(gate, 3));
  std::unique_ptr<CCLChartUnit> unit(SF_CreateChartUnit(gate, 3));
  EXPECT_TRUE(chart && axis && unit);
}

// The host names the exchanges and markets in the module's map; the time
// file read after that gives the tables the host reads back.
TEST_F(Services, HostsNameTheTimeFilesExchangesAndReadTheTables) {
  // The pointer comes back untyped, so the cast must name the exact map type. The map belongs to
  // the module, so the names added below remain for later tests in the same process.
  auto* names = static_cast<std::map<std::string, int>*>(SEF_GetDecode());
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(SEF_GetDecode(), names) << "one map for the module";
  (*names)["FXEX"] = 5;
  (*names)["SESSION"] = 1;
  // The ids are looked up in that map, which must be filled before the load: FXEX gives key 5 and
  // SESSION table 1.
  const std::string file =
      base.Write("sys/Time.crt", "<TIME><EXCHANGE id=\"FXEX\"><MARKET id=\"SESSION\"><START limit=\"700\" time=\"700\"/>"
                                 "<END limit=\"710\" time=\"705\"/></MARKET></EXCHANGE></TIME>");
  SF_LoadTime(file.c_str());
  auto* tables = static_cast<std::map<int, _ST_CRT_TB_PACK*>*>(SEF_GetTime());
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->count(5), 1u);
  const _ST_CRT_TB_PACK* pack = tables->at(5);
  ASSERT_NE(pack->tables[1], nullptr);
  // Both ends count, so 700 to 705 makes six entries, and the last of them, index 5, carries the
  // limit of the END element.
  EXPECT_EQ(pack->tables[1]->GetSize(), 6) << "700 to 705 by the minute";
  EXPECT_EQ((*pack->tables[1])[5].limit, 710);
}

TEST_F(Services, ErrorMessagesByOwner) {
  ASSERT_EQ(Create(), 1);
  base.Write("sys/Message.crt", "<MESSAGE>\n<W-00004 disp=\"From the file\"/>\n</MESSAGE>\n");
  // The file replaces the text for W-00004. Which text appears then depends on the owner: a chart
  // window looks the id up, while the host window gets the text from the record.
  SEF_LoadMsg((base.Path() + "sys/Message.crt").c_str(), 1);
  EXPECT_EQ(SF_CallErrorMsg2(nullptr), 0);
  const struct {
    const char* name;
    HWND owner;
    const char* shown;
  } cases[] = {
      {"a chart window's own message path", gate->m_hWnd, "From the file"},
      {"another owner shows the text itself", host.m_hWnd, "You can't apply series at This layout."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's hook collects the texts and answers IDOK without showing a box. Clearing them
    // makes the count below apply to this call alone.
    boxes.clear();
    _ST_MSG_EX msg;
    msg.textId = "W-00004";
    msg.captionId = "W-99000";
    msg.text = "You can't apply series at This layout.";
    msg.caption = "Error";
    msg.owner = c.owner;
    EXPECT_EQ(SF_CallErrorMsg2(&msg), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.shown);
  }
}

}  // namespace

namespace {

class Lifetime : public kvctest::ControlTest {};

TEST_F(Lifetime, ControlForgetsItsChartWindowWhenItGoes) {
  ASSERT_EQ(Create(), 1);
  // The fixture's gate pointer is stale from here on, so the remaining checks go through outer and
  // ctrl.
  gate->DestroyWindow();  // deletes itself
  EXPECT_EQ(outer->GetGate(), nullptr);
  EXPECT_EQ(outer->GetPriceKind(), 3) << "the outer default";
  EXPECT_EQ(outer->CountPanels(), -1);
  EXPECT_EQ(SF_GetGate(ctrl, nullptr), nullptr);
  // With a chart window, forwarded codes answer 1; the 0 shows that the outer window noticed there
  // is none.
  EXPECT_EQ(::SendMessage(ctrl, WM_CHART_CTRL, 257, 0), 0) << "no chart window to forward to";
}

}  // namespace

namespace {

class BadInput : public kvctest::ControlTest {};

TEST_F(BadInput, HugeBarCountsLeaveTheChartAsItWas) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(40), 1);
  const int size = gate->GetPriceObj()->GetDataSize();
  // Mode 4 would add this to the 40 bars present, and 40 + 0x7FFFFFFF does not fit an int. The
  // request has to be refused before a size changes.
  EXPECT_EQ(SEF_PrepareHData(ctrl, 0, 0x7FFFFFFF, 4, 0, 0), nullptr);
  EXPECT_EQ(SEF_SetReadyRT(ctrl, 0, 0x7FFFFFFF, 0), nullptr);
  EXPECT_EQ(gate->GetPriceObj()->GetDataSize(), size);
  // Drawing still works on the old 40 bars, so the refused calls left no half-made state behind.
  EXPECT_NE(SEF_DrawRT(ctrl, 0), 0);
  EXPECT_EQ(Feed(40), 1) << "still usable";
}

}  // namespace
