// Property-window requests: the kind and keys the host reads back, the
// answer that confirms, and the follow-up only after it.
#include "InputFixture.h"

namespace inputtest {
namespace {

using Requests = InputFixture;

TEST_F(Requests, EachKindSetsItsTypeAndAxisKeysAndNothingWithoutAHost) {
  Make();
  struct Case {
    int kind;
    const char* type;
    const char* axis;
  } cases[] = {
      {0, "PROPTYPE_CHARTWNDPROPERTY", nullptr}, {7, "PROPTYPE_AXISPROPERTY", "2"},
      {8, "PROPTYPE_AXISPROPERTY", "0"},         {9, "PROPTYPE_AXISPROPERTY", "1"},
      {11, "PROPTYPE_CHARTSTYLE", nullptr},      {12, "PROPTYPE_TRENDLINESETUP", nullptr},
      {2, "PROPTYPE_OHLCCHARTPROPERTY", nullptr},
  };
  for (const Case& c : cases) {
    // The log is cleared and PROPTYPE blanked before each call because kinds 7, 8 and 9 share one
    // type: a call that left the key alone would otherwise pass on the value of the row before.
    host_->seen.clear();
    chart_->SetStringProperty("PROPTYPE", 0, "");
    chart_->CallPropertyWnd(c.kind);
    EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1) << c.kind;
    EXPECT_STREQ(chart_->GetStringProperty("PROPTYPE", 0), c.type) << c.kind;
    // AXIS_TYPE is not blanked between the rows, so a null axis means that the row makes no claim
    // about the key, not that the key is empty.
    if (c.axis) {
      EXPECT_STREQ(chart_->GetStringProperty("AXIS_TYPE", 0), c.axis) << c.kind;
    }
  }
  EXPECT_STREQ(chart_->GetStringProperty("VOLUME_COLOR", 0), "-1") << "no volume chart";
  // These kinds must stay silent altogether, so the whole log is checked and not just the count of
  // property requests.
  for (int kind : {3, 10, 99}) {
    host_->seen.clear();
    chart_->CallPropertyWnd(kind);
    EXPECT_EQ(host_->seen.size(), 0u) << kind;
  }
  // The host window outlives its role as notify window, so its log can still show that nothing
  // arrived. Kind 0 did send a request in the table above.
  chart_->SetNotifyWnd(nullptr);
  chart_->CallPropertyWnd(0);
  EXPECT_EQ(chart_->CallIndiPropertyWnd(Main()->m_pIndicator->GetSeqId()), 0);
  EXPECT_EQ(host_->seen.size(), 0u);
}

TEST_F(Requests, StrategyKindsWithoutAStrategyShowTheMessageAndSendNothing) {
  Make();
  int boxes = 0;
  std::string text;
  // The hook answers in place of a real box, which would block the test. The earlier hook goes
  // back before the locals captured by reference go out of scope.
  auto saved = platform::SetMessageBoxHook([&](HWND, const std::string& t, const std::string&, UINT) {
    ++boxes, text = t;
    return IDOK;
  });
  for (int kind : {4, 5, 6, 13}) chart_->CallPropertyWnd(kind);
  platform::SetMessageBoxHook(saved);
  EXPECT_EQ(boxes, 4);
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 0);
}

TEST_F(Requests, TheConfirmedTrendLineSetupKeepsTheHostsValuesInTheUserFile) {
  Make();
  struct Case {
    LRESULT answer;
    bool written;
  } cases[] = {{2, false}, {1, true}};
  // The refused answer has to run first. The profile keeps what is written, so after a confirmed
  // row the "3" would already be there when answer 2 is checked.
  for (const Case& c : cases) {
    host_->answer = c.answer;
    // The values come from the callback and not from lines before the call, so the "3" and "2"
    // expected below are those set while the request is under way.
    host_->onProperty = [&] {
      chart_->SetStringProperty("TRENDLINE_WIDTH", 0, "3");
      chart_->SetStringProperty("TRENDLINE_STYLE", 0, "2");
    };
    chart_->CallPropertyWnd(12);
    EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE", "TRENDLINE_WIDTH") == "3", c.written) << c.answer;
  }
  // Read after the loop, these show the state left by the confirmed row. The callback never
  // touches the outline colour, so the profile must hold the chart's own m_vnColor[2] as decimal
  // text.
  EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE", "TRENDLINE_STYLE"), "2");
  EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE", "TRENDLINE_OUTLINECOLOR"),
            std::to_string(Wnd()->m_objProp.m_vnColor[2]));
}

TEST_F(Requests, IndicatorRequestsCarryTheSequenceIdAndLineAndFollowUpOnlyOnOk) {
  Make();
  CQNChart* rsi = Area(1)->m_aptrChart.front();
  const int seq = rsi->m_pIndicator->GetSeqId();
  // An unknown id returns 0, just as a refused request does in the table below. What tells them
  // apart is the message count, which stays 0 here.
  EXPECT_EQ(chart_->CallIndiPropertyWnd(12345), 0);
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 0);
  struct Case {
    LRESULT answer;
    int result;
    int changed;
  } cases[] = {{1, 1, 1}, {2, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    host_->seen.clear();
    host_->answer = c.answer;
    EXPECT_EQ(chart_->CallIndiPropertyWnd(seq), c.result) << c.answer;
    EXPECT_STREQ(chart_->GetStringProperty("PROPTYPE", 0), "PROPTYPE_INDIPROPERTY");
    EXPECT_STREQ(chart_->GetStringProperty("INDI_SEQUENCEID", 0), std::to_string(seq).c_str());
    EXPECT_STREQ(chart_->GetStringProperty("INDI_SELECTEDLINEINDEX", 0), "0");
    EXPECT_EQ(host_->Count(QNCHT_INDIPARAM_CHANGED), c.changed) << c.answer;
  }
  // The last row left the answer at 0, so it is set again. The log is not cleared between the two
  // title calls: a count still at 1 after "NONE" shows that an unknown title sends nothing.
  host_->answer = 1;
  host_->seen.clear();
  chart_->CallIndiPropertyWndByTitle("RSI");
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1);
  chart_->CallIndiPropertyWndByTitle("NONE");
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1);
  host_->seen.clear();
  chart_->CallOHLCChartPropertyWnd(3);  // no such series
  EXPECT_EQ(host_->seen.size(), 0u);
}

TEST_F(Requests, ADoubleClickOnTheRightAxisAsksForItsOwnerChartsAxis) {
  Make();
  CQNChartArea* pane = Area(1);
  CQNChart* owner = pane->GetYAxisChart(TRUE);
  ASSERT_NE(owner, nullptr);
  // Ten pixels right of the plot's edge at half its height lies on the right axis, which the chart
  // reports as AXIS_TYPE "1", the value kind 9 gives in the first test.
  const CPoint axis(pane->m_rcPlot.right + 10, pane->m_rcPlot.CenterPoint().y);
  chart_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(axis));
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1);
  EXPECT_STREQ(chart_->GetStringProperty("AXIS_TYPE", 0), "1");
  EXPECT_STREQ(chart_->GetStringProperty("INDI_SEQUENCEID", 0), std::to_string(owner->m_pIndicator->GetSeqId()).c_str());
  EXPECT_STREQ(chart_->GetStringProperty("AXIS_ISOHLCAREA", 0), "FALSE");
}

}  // namespace
}  // namespace inputtest

namespace inputtest {
namespace {

TEST_F(Requests, ADoubleClickOnAToolAsksForItsPropertyWindow) {
  Make();
  const CRect plot = Area(0)->m_rcPlot;
  chart_->SetMouseMode(104, 0);
  const CPoint a(plot.left + 100, plot.top + 60), b(plot.left + 300, plot.top + 160);
  Drag(a, b);
  Picture();
  host_->seen.clear();
  // The drag runs from (left + 100, top + 60) to (left + 300, top + 160), so the midpoint is (left
  // + 200, top + 110), on the straight line between the two ends.
  const CPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
  chart_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(mid));
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1);
  EXPECT_STREQ(chart_->GetStringProperty("TRENDLINE_PROPTYPE", 0), "0");
  // Options 501 and 502 silence the double click.
  chart_->SetChartOption(502, 1);
  chart_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(mid));
  // The log was not cleared after the first double click, so a count still at 1 means that the
  // second one added nothing.
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1);
  chart_->SetChartOption(502, 0);
}

}  // namespace
}  // namespace inputtest
