// The interface operations acting on a live chart: pane layout, series,
// panes and scales with present and absent ids, zoom, scroll, redraw,
// options, notifications and the paint modes.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "CtrlFixture.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"

namespace ctrltest {
namespace {

// A host window that records the registered notices it gets.
struct Host : CWnd {
  // Registered messages get their numbers at run time, so they are compared in a loop and cannot
  // be switch labels. A match is logged as name, space and wParam, and returns the preset answer
  // without reaching CWnd; other messages get the default handling. lParam is not recorded.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    for (size_t i = 0; i < kQNChartMessageCount; ++i)
      if (message == RegisterWindowMessageA(kQNChartMessageNames[i])) {
        std::string entry = std::string(kQNChartMessageNames[i]) + " " + std::to_string(wParam);
        // Here wParam is a pointer to the indicator's title, not a number. The text is copied into
        // the entry at once, so the log does not depend on how long the sender keeps its buffer.
        if (message == QNCHT_INDICATOR_DELETENOTIFY) entry = kQNChartMessageNames[i] + std::string(" ") + reinterpret_cast<const char*>(wParam);
        seen.push_back(entry);
        return answer;
      }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> seen;
  // Returned to the sender for a recorded notice. It stays 0 in the tests below.
  LRESULT answer = 0;
};

TEST(Messages, FortyFourNamesWithOneNumberEachInEveryProcess) {
  ASSERT_EQ(kQNChartMessageCount, 44u);
  // A set drops duplicates, so 44 entries after 44 inserts prove that no two names share a number.
  std::set<UINT> numbers;
  for (const char* name : kQNChartMessageNames) {
    const UINT number = RegisterWindowMessageA(name);
    // Registered messages lie in the range from 0xC000 up, and a failed registration returns 0, so
    // this bound catches a failure as well.
    EXPECT_GE(number, 0xC000u) << name;
    numbers.insert(number);
  }
  EXPECT_EQ(numbers.size(), 44u);
  EXPECT_EQ(QNCHT_ZOOMCHANGED_NOTIFY, RegisterWindowMessageA("QNCHT_ZOOMCHANGED_NOTIFY"));
  EXPECT_NE(ORVANE_CLIPFORMAT_KEYDATA, 0u);
  // A name registered first by another process gets the same number here.
  const std::string fresh = "QNCHT_PROBE_" + std::to_string(getpid());
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  // The process id in the name makes it new for this run, so the child is the one that registers
  // it first. The pipe brings the child's number back for the comparison.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const UINT number = RegisterWindowMessageA(fresh.c_str());
    const ssize_t written = write(pipes[1], &number, sizeof number);
    // _exit ends the child at once. A plain exit would run the parent's exit handlers and flush
    // its copied output buffers a second time.
    _exit(written == sizeof number ? 0 : 1);
  }
  UINT theirs = 0;
  // The read blocks until the child has written, and the child writes after registering. That
  // fixes the order the test needs: the parent registers the name last, in the final check.
  ASSERT_EQ(read(pipes[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
  int status = 0;
  // Collects the child's exit status so that no zombie process is left behind.
  waitpid(child, &status, 0);
  close(pipes[0]);
  close(pipes[1]);
  EXPECT_EQ(RegisterWindowMessageA(fresh.c_str()), theirs);
}

class Operations : public CtrlFixture {
 protected:
  // Needs a chart, so it is called after MakeChart. The fatal assertion requires a void function
  // and leaves just this helper, not the test that called it.
  void WithHost() {
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(host_->CreateEx(0, AfxRegisterWndClass(0), "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    chart_->SetNotifyWnd(host_.get());
  }
  // The base fixture goes down first, so the notify window still exists while that runs. host_ is
  // null in tests that never called WithHost, hence the check.
  void TearDown() override {
    CtrlFixture::TearDown();
    if (host_ && host_->GetSafeHwnd()) host_->DestroyWindow();
  }
  // Owned by the fixture; the chart is given a plain pointer. It is null until WithHost has run.
  std::unique_ptr<Host> host_;
};

TEST_F(Operations, PaneLayoutByArrangement) {
  MakeChart(50, 400, 400, false);
  CQuorvChartWnd* wnd = Wnd();
  struct Case {
    // 0 stacks the panes by ratio, the first being 400 * 1.5 / 4 = 150 high. 1 sets them side by
    // side: 100 / 3 is cut to 33 and the last pane runs on to 100, so no gap is left. 2 tiles
    // them, and 3, used further down, shows one pane at a time.
    int arrange;
    std::vector<double> ratios;
    std::vector<CRect> rects;  // in a 100 x 400 plot at (0, 0)
  } cases[] = {
      {0, {1.5, 1.5, 1.0}, {{0, 0, 100, 150}, {0, 150, 100, 300}, {0, 300, 100, 400}}},
      {1, {1, 1, 1}, {{0, 0, 33, 400}, {33, 0, 66, 400}, {66, 0, 100, 400}}},
      {2, {1}, {{0, 0, 100, 400}}},
      // Seven tiled panes: two columns of 3 and 4.
      {2, {1, 1, 1, 1, 1, 1, 1},
       {{0, 0, 50, 133}, {0, 133, 50, 266}, {0, 266, 50, 400}, {50, 0, 100, 100}, {50, 100, 100, 200},
        {50, 200, 100, 300}, {50, 300, 100, 400}}},
  };
  for (const Case& c : cases) {
    // The panes of the previous row must go first, or they would take a share of the new layout.
    chart_->RemoveAllAreas();
    for (double r : c.ratios) chart_->AddArea(r);
    wnd->m_objProp.m_nAreaArrange = c.arrange;
    // The plot rectangle is written directly and followed by RecalcAreaLayout, so the expected
    // numbers do not depend on the size of the real window.
    wnd->m_objProp.m_rcChart = CRect(0, 0, 100, 400);
    wnd->RecalcAreaLayout(nullptr);
    // Fatal, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(wnd->m_objProp.m_aptrArea.size(), c.rects.size());
    for (size_t i = 0; i < c.rects.size(); ++i)
      EXPECT_EQ(wnd->m_objProp.m_aptrArea[i]->m_rcArea, c.rects[i]) << "arrangement " << c.arrange << " pane " << i;
  }
  // Nine tiled panes: three columns of three.
  chart_->RemoveAllAreas();
  for (int i = 0; i < 9; ++i) chart_->AddArea(1);
  wnd->m_objProp.m_nAreaArrange = 2;
  wnd->m_objProp.m_rcChart = CRect(0, 0, 90, 300);
  wnd->RecalcAreaLayout(nullptr);
  // Tiling fills one column before the next. With columns 90 / 3 = 30 wide and rows 300 / 3 = 100
  // high, pane 3 is the top of the second column.
  EXPECT_EQ(wnd->m_objProp.m_aptrArea[3]->m_rcArea, CRect(30, 0, 60, 100));
  // Pane 2 is the bottom of the first column and carries the time axis; pane 1 has another pane
  // below it and does not.
  EXPECT_TRUE(wnd->m_objProp.m_aptrArea[2]->m_bDrawXAxis);
  EXPECT_FALSE(wnd->m_objProp.m_aptrArea[1]->m_bDrawXAxis);
  // Tabs: only the shown pane is visible, every pane draws the time axis.
  wnd->m_objProp.m_nAreaArrange = 3;
  wnd->m_objProp.m_nActiveAreaIndex = 4;
  wnd->RecalcAreaLayout(nullptr);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(wnd->m_objProp.m_aptrArea[static_cast<size_t>(i)]->m_bVisible, i == 4) << i;
    EXPECT_TRUE(wnd->m_objProp.m_aptrArea[static_cast<size_t>(i)]->m_bDrawXAxis) << i;
  }
  // With option 100 the sample label is wider.
  const int narrow = wnd->m_objProp.m_nYAxisLabelWidth;
  chart_->SetChartOption(100, 1);
  wnd->RecalcAreaLayout(nullptr);
  EXPECT_GT(wnd->m_objProp.m_nYAxisLabelWidth, narrow);
}

TEST_F(Operations, SeriesOperationsWithPresentAndAbsentIds) {
  MakeChart(30);
  struct Row {
    const char* what;
    int present;
    int absent;
  };
  // An id the chart does not hold; its one series has id 0.
  const int missing = 9;
  const Row rows[] = {
      {"GetQueryRangeType", chart_->GetQueryRangeType(0), chart_->GetQueryRangeType(missing)},
      {"GetQueryRangeValue", chart_->GetQueryRangeValue(0), chart_->GetQueryRangeValue(missing)},
      {"GetChartStyle", chart_->GetChartStyle(0), chart_->GetChartStyle(missing)},
      {"GetBaseChartStyle", chart_->GetBaseChartStyle(0), chart_->GetBaseChartStyle(missing)},
      {"GetStepMode", chart_->GetStepMode(0), chart_->GetStepMode(missing)},
      {"GetSeriesTag", chart_->GetSeriesTag(0), chart_->GetSeriesTag(missing)},
      {"GetSeriesUserFlag", chart_->GetSeriesUserFlag(0), chart_->GetSeriesUserFlag(missing)},
      {"GetQueryEndTime", static_cast<int>(chart_->GetQueryEndTime(0)), static_cast<int>(chart_->GetQueryEndTime(missing))},
      {"GetStyleStepCount", chart_->GetStyleStepCount(17, 0), chart_->GetStyleStepCount(17, missing)},
  };
  // Pairs of present and absent results, matched to the rows by position, so a new row needs its
  // pair at the same place. An absent id gives 6 as range type and -1 as range value and chart
  // style. The base style is -1 and the step mode 0 either way, so those values do not reveal
  // whether the series exists.
  const int expected[][2] = {{0, 6}, {1000, -1}, {0, -1}, {-1, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].present, expected[i][0]) << rows[i].what;
    EXPECT_EQ(rows[i].absent, expected[i][1]) << rows[i].what;
  }
  EXPECT_EQ(chart_->GetOHLCData(missing), nullptr);
  EXPECT_STREQ(chart_->GetSeriesLabel(missing), "");
  // Setters on an absent id change nothing.
  chart_->SetQueryRange(2, 30, missing);
  chart_->SetSeriesTag(5, missing);
  chart_->SetStepMode(1, missing);
  // 6 and 0 are the absent results from the table above, so the setters have not created a series
  // under the missing id.
  EXPECT_EQ(chart_->GetQueryRangeType(missing), 6);
  EXPECT_EQ(chart_->GetStepMode(missing), 0);
  // and act on a present one.
  chart_->SetQueryRange(2, 30, 0);
  chart_->SetSeriesTag(5, 0);
  chart_->SetSeriesTagText("file.csv", 0);
  chart_->SetSeriesLabel("5 min", 0);
  chart_->SetQueryEndTime(777, 0);
  EXPECT_EQ(chart_->GetQueryRangeType(0), 2);
  EXPECT_EQ(chart_->GetQueryRangeValue(0), 30);
  EXPECT_EQ(chart_->GetSeriesTag(0), 5);
  EXPECT_STREQ(chart_->GetSeriesTagText(0), "file.csv");
  EXPECT_STREQ(chart_->GetSeriesLabel(0), "5 min");
  EXPECT_EQ(chart_->GetQueryEndTime(0), 777);
  // Style parameters of style -1 follow the second style while the base
  // series is in a time-based style.
  chart_->SetBaseChartStyle(17, 0);
  chart_->SetStyleStepCount(12, -1, 0);
  // The 12 stored through style -1 is read back under 17, the base style just set, while style 0
  // still reads 0.
  EXPECT_EQ(chart_->GetStyleStepCount(17, 0), 12);
  EXPECT_EQ(chart_->GetStyleStepCount(0, 0), 0);
  // Quote values.
  chart_->SetQuoteValue(3, 101.5, 0);
  EXPECT_DOUBLE_EQ(Wnd()->m_objProp.GetOhlcProp(0)->m_vdRefValue[3], 101.5);
  chart_->SetQuoteValue(13, 1, 0);  // outside the 13 values: ignored
  chart_->ClearQuoteValues(0);
  // A cleared slot holds -3.4e38 and not 0, which keeps it distinct from a real quote of 0.
  EXPECT_DOUBLE_EQ(Wnd()->m_objProp.GetOhlcProp(0)->m_vdRefValue[3], -3.4e38);
}

TEST_F(Operations, SeriesAreAddedRefusedAndRemoved) {
  MakeChart(30);
  WithHost();
  std::vector<std::string> boxes;
  platform::MessageBoxHook old = platform::SetMessageBoxHook(
      [&](HWND, const std::string& text, const std::string&, UINT) { boxes.push_back(text); return IDOK; });
  // The base series is not replaced: id 0 still yields data_ afterwards.
  chart_->SetOHLCData(chart_->GetIndiManager()->NewOHLCData());  // a second base series
  QN2::OHLCData* base = chart_->GetOHLCData(0);
  EXPECT_EQ(base, data_);
  QN2::OHLCData* zero = chart_->GetIndiManager()->NewOHLCData();
  zero->SetId(0);
  EXPECT_FALSE(chart_->AddOHLCData(zero));
  QN2::OHLCData* tick = chart_->GetIndiManager()->NewOHLCData();
  tick->SetPeriodProperty(QN2::Tick, 1);
  EXPECT_FALSE(chart_->AddOHLCData(tick));
  EXPECT_FALSE(chart_->AddOHLCData(nullptr));
  QN2::OHLCData* minute = chart_->GetIndiManager()->NewOHLCData();
  minute->SetPeriodProperty(QN2::Minute, 5);
  minute->SetSymbolCode("6758");
  ASSERT_TRUE(chart_->AddOHLCData(minute));
  platform::SetMessageBoxHook(old);
  // Four calls above were refused but three boxes came up, so not every refusal is announced. A
  // caller has to look at the return value and cannot rely on the message.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], LoadResString(61175));
  EXPECT_EQ(boxes[1], LoadResString(61176));
  EXPECT_EQ(boxes[2], LoadResString(61180));
  // The id is read after the add. It is the latest one handed out, as GetNextOHLCId gives id + 1,
  // and the new series has the same chart style as the base.
  const int id = minute->GetId();
  EXPECT_EQ(chart_->GetOHLCData(id), minute);
  EXPECT_EQ(chart_->GetChartStyle(id), chart_->GetChartStyle(0));
  EXPECT_EQ(chart_->GetNextOHLCId(), id + 1);
  // An empty code matches the base series and the added one, a given code just its own series, and
  // an unknown code gives an empty list.
  EXPECT_EQ(chart_->GetOHLCDataList("").size(), 2u);
  EXPECT_EQ(chart_->GetOHLCDataList("6758").size(), 1u);
  EXPECT_TRUE(chart_->GetOHLCDataList("0000").empty());
  // Code, period and interval must all match: the 5-minute series is not found when 1 minute is
  // asked for.
  EXPECT_EQ(chart_->FindOHLCData("6758", QN2::Minute, 5), minute);
  EXPECT_EQ(chart_->FindOHLCData("6758", QN2::Minute, 1), nullptr);
  host_->seen.clear();
  EXPECT_TRUE(chart_->RemoveOHLCData(id));
  EXPECT_TRUE(chart_->RemoveOHLCData(42));  // absent: still reported
  // The notices carry the id as wParam, in the order of the calls. A host can therefore be told of
  // an id that it never had.
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"WM_QNCHT_OHLCDATA_DELETENOTIFY " + std::to_string(id),
                                                   "WM_QNCHT_OHLCDATA_DELETENOTIFY 42"}));
  EXPECT_EQ(chart_->GetOHLCData(id), nullptr);
  // Without a notify window nothing is sent.
  chart_->SetNotifyWnd(nullptr);
  host_->seen.clear();
  // Id 43 is as absent as 42, which was reported above, so the empty log comes from the missing
  // notify window and not from the id.
  chart_->RemoveOHLCData(43);
  EXPECT_TRUE(host_->seen.empty());
}

TEST_F(Operations, IndicatorsPanesAndScales) {
  MakeChart(60);
  WithHost();
  // The price pane holds OHLC and MA (overlaid on the main chart), the
  // second pane RSI.
  const int ma = chart_->GetIndicatorSeqId("MA", 0), rsi = chart_->GetIndicatorSeqId("RSI", 0);
  // Fatal, because both ids are used throughout the test, and a title that is not found yields -1.
  ASSERT_GE(ma, 0);
  ASSERT_GE(rsi, 0);
  EXPECT_EQ(chart_->GetAreaIndexOfIndicator(ma), 0);
  EXPECT_EQ(chart_->GetAreaIndexOfIndicator(rsi), 1);
  EXPECT_EQ(chart_->GetAreaIndexOfIndicator(999), -1);
  EXPECT_EQ(chart_->GetScalePlacement(ma), 4);
  EXPECT_STREQ(chart_->GetBaseChartTitle(ma), "OHLC");
  // An absent id reads as placement 2, which a real chart can have too, as the move test below
  // shows. 2 alone does not tell that the id is missing.
  EXPECT_EQ(chart_->GetScalePlacement(999), 2);
  EXPECT_STREQ(chart_->GetBaseChartTitle(999), "");
  EXPECT_EQ(chart_->GetAreaIndexByTitle("RSI", 0), 1);
  EXPECT_EQ(chart_->GetAreaIndexByTitle("RSI", 3), -1);
  // Positions in a pane count from 0 with OHLC first, so MA is at 1 and 2 is past the end. A bad
  // position and a bad pane both give -1.
  EXPECT_EQ(chart_->GetIndicatorSeqIdAt(0, 1), ma);
  EXPECT_EQ(chart_->GetIndicatorSeqIdAt(0, 2), -1);
  EXPECT_EQ(chart_->GetIndicatorSeqIdAt(5, 0), -1);
  EXPECT_EQ(chart_->GetIndicatorAt(1, 0), chart_->GetIndicator(rsi));
  EXPECT_EQ(chart_->GetIndicatorAt(-1, 0), nullptr);
  EXPECT_EQ(chart_->GetAreaIndicators(0).size(), 2u);
  EXPECT_TRUE(chart_->GetAreaIndicators(7).empty());
  EXPECT_EQ(chart_->FindIndicator("MA", 0), chart_->GetIndicator(ma));
  EXPECT_EQ(chart_->FindIndicator("MA", 1), nullptr);
  EXPECT_EQ(chart_->AddIndicator(nullptr, -1, -1, "", FALSE), -1);
  // Y-axis interval settings of a chart and of the two defaults.
  chart_->SetYAxisInterval(rsi, 2, 12.5);
  EXPECT_EQ(chart_->GetYAxisIntervalType(rsi), 2);
  EXPECT_DOUBLE_EQ(chart_->GetYAxisIntervalValue(rsi, 2), 12.5);
  chart_->SetYAxisInterval(-100, 2, 6.7);
  EXPECT_EQ(chart_->GetYAxisIntervalType(-100), 2);
  // The default keeps whole numbers, so 6.7 comes back as 6, whereas the chart's own setting above
  // kept its 12.5.
  EXPECT_DOUBLE_EQ(chart_->GetYAxisIntervalValue(-100, 2), 6);
  EXPECT_EQ(chart_->GetYAxisIntervalType(999), 0);
  EXPECT_DOUBLE_EQ(chart_->GetYAxisIntervalValue(999, 2), 0);
  // A base chart: the chart itself is refused, another title binds.
  EXPECT_FALSE(chart_->SetBaseChart(ma, "MA"));
  EXPECT_TRUE(chart_->SetBaseChart(ma, "OHLC"));
  EXPECT_FALSE(chart_->SetBaseChart(999, "OHLC"));
  // The base price chart cannot be removed by title.
  EXPECT_FALSE(chart_->RemoveIndicatorByTitle("", "OHLC", 0));
  // InsertArea at 0 of two panes returns the last index.
  EXPECT_EQ(chart_->InsertArea(0), 2);
  // The new, empty pane sits at 0 and pushes the price pane to 1 and the RSI pane to 2, which is
  // why RemoveArea(2) below reports RSI. The 2 returned above is thus not the new pane's index,
  // and pane indices taken before the insert no longer hold.
  EXPECT_EQ(chart_->GetAreaCount(), 3);
  EXPECT_EQ(chart_->GetAreaChartCount(0), 0);
  // Removing a pane reports its indicators' titles, not "OHLC".
  host_->seen.clear();
  Wnd()->RemoveArea(2);
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"QNCHT_INDICATOR_DELETENOTIFY RSI"}));
  host_->seen.clear();
  Wnd()->RemoveArea(7);  // out of range: nothing
  EXPECT_TRUE(host_->seen.empty());
  // RemoveIndicator(-1) keeps the price charts and drops the empty pane.
  EXPECT_EQ(chart_->RemoveIndicator(-1), 0);
  EXPECT_EQ(chart_->GetIndicatorSeqId("MA", 0), -1);
  EXPECT_GE(chart_->GetIndicatorSeqId("OHLC", 0), 0);
  // Two panes were left, the empty one at 0 and the price pane. One remains, and it still holds
  // OHLC.
  EXPECT_EQ(chart_->GetAreaCount(), 1);
  chart_->ResetAreaHeightRatios();
  EXPECT_DOUBLE_EQ(chart_->GetAreaHeightRatio(0), 2.0);
}

TEST_F(Operations, MoveIndicatorChoosesThePlacementOfAnEmptyPane) {
  MakeChart(60);
  const int rsi = chart_->GetIndicatorSeqId("RSI", 0);
  // The axes on show decide the placement: 2 whenever the left one is shown, 0 when just the right
  // one is, and 3, the hidden scale, when neither is.
  struct Case {
    BOOL left, right;
    int placement;
  } cases[] = {{TRUE, TRUE, 2}, {TRUE, FALSE, 2}, {FALSE, TRUE, 0}, {FALSE, FALSE, 3}};
  for (const Case& c : cases) {
    Wnd()->m_objProp.m_bLeftYAxisShow = c.left;
    Wnd()->m_objProp.m_bRightYAxisShow = c.right;
    const int empty = chart_->AddArea(1.0);
    EXPECT_EQ(chart_->MoveIndicator(empty, rsi, -1, ""), 1);
    EXPECT_EQ(chart_->GetScalePlacement(rsi), c.placement) << c.left << c.right;
    // The check asks for the last pane and not for the index in empty, so it holds whether or not
    // the move drops the pane that RSI left.
    EXPECT_EQ(chart_->GetAreaIndexOfIndicator(rsi), chart_->GetAreaCount() - 1);
  }
  // A bad pane or id gives -1 and success gives 1. Both count as true, so the result has to be
  // compared and not used as a condition.
  EXPECT_EQ(chart_->MoveIndicator(9, rsi, -1, ""), -1);
  EXPECT_EQ(chart_->MoveIndicator(0, 999, -1, ""), -1);
  // Into a pane that has charts: hidden scale.
  EXPECT_EQ(chart_->MoveIndicator(0, rsi, -1, ""), 1);
  EXPECT_EQ(chart_->GetScalePlacement(rsi), 3);
}

TEST_F(Operations, OptionsAndDisplaySettings) {
  MakeChart(30);
  chart_->SetChartOption(12, 25);
  // Option 12 is given in percent and stored as a fraction: 25 becomes 0.25, while GetChartOption
  // still returns 25.
  EXPECT_DOUBLE_EQ(Wnd()->m_objProp.m_dVerMargin, 0.25);
  EXPECT_EQ(chart_->GetChartOption(12), 25);
  EXPECT_EQ(chart_->GetChartOption(999), 0);
  // Reading an unknown option has a side effect: the call above returned 0 and left an entry for
  // 999 in the map. Finding a key there does not prove that somebody set it.
  EXPECT_EQ(Wnd()->m_objProp.m_mapOption.count(999), 1u);
  chart_->SetChartOption(18, 0);
  EXPECT_EQ(chart_->GetOption18Flag(), 0);
  chart_->SetChartOption(19, 0);
  EXPECT_EQ(chart_->GetAreaWeightFlag(), 0);
  struct FontCase {
    int style;
    int read;
  } fonts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}};
  // Styles 0 to 3 read back as given; 7 and -1, outside that range, read as 3. The status and axis
  // fonts follow the same rule.
  for (const FontCase& f : fonts) {
    chart_->SetStatusFontStyle(f.style);
    EXPECT_EQ(chart_->GetStatusFontStyle(), f.read) << f.style;
    chart_->SetAxisFontStyle(f.style);
    EXPECT_EQ(chart_->GetAxisFontStyle(), f.read) << f.style;
  }
  chart_->SetAxisFontName("Sans");
  EXPECT_STREQ(chart_->GetAxisFontName(), "Sans");
  // Type 2 is left out because it cannot be switched on: the check after the loop sets it to 1 and
  // still reads 0.
  const int types[] = {0, 1, 3, 4, 5, 6};
  for (int t : types) {
    chart_->SetTimeSepShow(t, 1);
    EXPECT_EQ(chart_->GetTimeSepShow(t), 1) << t;
    chart_->SetTimeSepShow(t, 0);
    EXPECT_EQ(chart_->GetTimeSepShow(t), 0) << t;
  }
  chart_->SetTimeSepShow(2, 1);
  EXPECT_EQ(chart_->GetTimeSepShow(2), 0);
  // A negative parameter reads back as 0, while a positive one keeps its fraction.
  chart_->SetYAxisLabelParam(-2.5f);
  EXPECT_FLOAT_EQ(chart_->GetYAxisLabelParam(), 0.0f);
  chart_->SetYAxisLabelParam(3.5f);
  EXPECT_FLOAT_EQ(chart_->GetYAxisLabelParam(), 3.5f);
  EXPECT_DOUBLE_EQ(chart_->GetDerivedBoxRate(), 0.03);
  chart_->AddUserMenuItem("a", 1, 0, 2, "A");
  chart_->AddUserMenuItem("b", 3, 0, 4, "B");
  ASSERT_EQ(Wnd()->m_vUserMenu.size(), 2u);
  // The fourth field is a command number counted up from 900 in the order of adding. It does not
  // come from the numbers passed in, 2 and 4 for these two items.
  EXPECT_EQ(Wnd()->m_vUserMenu[0][3], "900");
  EXPECT_EQ(Wnd()->m_vUserMenu[1][3], "901");
  // The setter returns an empty string here and not the new value, which has to be fetched with
  // GetStringProperty. An unknown name also reads as empty.
  EXPECT_STREQ(chart_->SetStringProperty("TRENDLINE_WIDTH", -1, "3"), "");
  EXPECT_STREQ(chart_->GetStringProperty("TRENDLINE_WIDTH", -1), "3");
  EXPECT_STREQ(chart_->GetStringProperty("NONE", -1), "");
}

TEST_F(Operations, ZoomRatesAndBarWidths) {
  MakeChart(300, 800, 500, false);
  CQuorvChartWnd* wnd = Wnd();
  // The first zoom showed the newest bars.
  EXPECT_EQ(chart_->GetCrntScrollPos() + chart_->GetVisibleBarCount(), wnd->m_objProp.GetDataCount());
  const double rate = chart_->GetZoomRate();
  // A rate of 0.5 is not taken, and the rate in force stays as it was.
  chart_->SetZoomRate(0.5);
  EXPECT_DOUBLE_EQ(chart_->GetZoomRate(), rate);
  chart_->SetZoomRate(40000);  // far beyond 32767 after the snap: nothing applied
  EXPECT_LE(chart_->GetZoomRate(), 32767);
  // Later zooms keep the last visible bar.
  chart_->SetVisibleBarCount(100);
  // The scroll position is the first visible bar, so adding the visible count gives the place just
  // past the last one. For that sum to stay the same when the count falls from 100 to 60, the
  // position has to move on by 40.
  const int last = chart_->GetCrntScrollPos() + chart_->GetVisibleBarCount();
  chart_->SetVisibleBarCount(60);
  EXPECT_EQ(chart_->GetCrntScrollPos() + chart_->GetVisibleBarCount(), last);
  // Width steps beyond 56 pixels: 2 with option 116, 15 without.
  struct Step {
    int option116;
    double from;
    double in;
  } steps[] = {{1, 56, 58}, {0, 56, 71}};
  for (const Step& s : steps) {
    chart_->SetChartOption(116, s.option116);
    chart_->SetOneBarWidth(s.from);
    chart_->ZoomIn();
    EXPECT_DOUBLE_EQ(chart_->GetOneBarWidth(), s.in) << s.option116;
  }
  // One pixel is the narrowest bar: zooming out from there changes nothing, and a width of -3 ends
  // up as 1 too.
  chart_->SetOneBarWidth(1);
  chart_->ZoomOut();
  EXPECT_DOUBLE_EQ(chart_->GetOneBarWidth(), 1);
  chart_->SetOneBarWidth(-3);
  EXPECT_DOUBLE_EQ(chart_->GetOneBarWidth(), 1);
  // A scroll position of -1 does not stop at 0; it goes to the data count, the far end.
  chart_->SetCrntScrollPos(-1);
  EXPECT_EQ(chart_->GetCrntScrollPos(), wnd->m_objProp.GetDataCount());
  chart_->SetFixedBarCount(-1);
  EXPECT_EQ(chart_->GetFixedBarCount(), 0);
  chart_->SetFixedBarCount(120);
  EXPECT_EQ(chart_->GetFixedBarCount(), 120);
  // The fixed count is also stored as the kept visible count, so the two agree after the call.
  EXPECT_EQ(wnd->m_nKeptVisibleCount, 120);
}

TEST_F(Operations, NewBarsWithAutomaticAxesMoveTheView) {
  MakeChart(300, 800, 500, false);
  chart_->SetVisibleBarCount(100);
  chart_->Redraw(0);
  // Written straight into the map, so nothing that SetChartOption may do besides storing the value
  // takes part in this test.
  Wnd()->m_objProp.m_mapOption[113] = 1;
  const int start = chart_->GetCrntScrollPos(), visible = chart_->GetVisibleBarCount();
  // 305 bars replace the 300 from MakeChart. With the visible count unchanged, the view has to
  // start 5 bars later to keep the newest ones in sight.
  std::vector<QN2::QnCandleData> more = MakeBars(305, Local(2023, 1, 4, 9), 86400);
  data_->SetData(more.data(), static_cast<int>(more.size()));
  chart_->Redraw(2);
  EXPECT_EQ(chart_->GetVisibleBarCount(), visible);
  EXPECT_EQ(chart_->GetCrntScrollPos(), start + 5);
}

TEST_F(Operations, ScrollCodesAndTheWheel) {
  MakeChart(300, 800, 500, false);
  chart_->SetVisibleBarCount(100);
  chart_->Redraw(0);
  CQuorvChartWnd* wnd = Wnd();
  const int page = chart_->GetVisibleBarCount();
  const int end = chart_->GetCrntScrollPos();
  ASSERT_GT(end, page);
  struct Case {
    // The codes are those of the Windows scroll bar: 0 and 1 move one bar back and on, 2 and 3 a
    // page, 6 and 7 go to the start and the end. A step back from 0, the end-scroll code 8 and the
    // unknown -1 leave the position alone and return FALSE.
    int code;
    int from;
    int to;
    BOOL moved;
  } cases[] = {
      {0, 100, 99, TRUE}, {1, 100, 101, TRUE}, {2, 150, 150 - page, TRUE}, {3, 10, 10 + page, TRUE},
      {6, 100, 0, TRUE},  {7, 100, end, TRUE}, {0, 0, 0, FALSE},           {8, 100, 100, FALSE},
      {-1, 100, 100, FALSE},
  };
  for (const Case& c : cases) {
    chart_->SetCrntScrollPos(c.from);
    chart_->Redraw(0);
    // SetCrntScrollPos was called directly, so the scroll bar is brought into line with the new
    // position before a scroll is tried.
    wnd->UpdateScrollBars();
    EXPECT_EQ(wnd->ScrollBy(c.code, 1), c.moved) << "code " << c.code;
    EXPECT_EQ(chart_->GetCrntScrollPos(), c.to) << "code " << c.code;
  }
  // The wheel: towards the user one bar, with exactly Ctrl one page.
  struct Wheel {
    UINT keys;
    short delta;
    int to;
  } wheels[] = {{0, -120, 51}, {0, 120, 49}, {MK_CONTROL, -120, 50 + page}, {MK_CONTROL | MK_SHIFT, -120, 51}};
  for (const Wheel& w : wheels) {
    chart_->SetCrntScrollPos(50);
    wnd->UpdateScrollBars();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    wnd->ScrollBar()->GetScrollInfo(&info);
    const int shown = static_cast<int>(info.nPage);
    // A wheel page is the page size of the scroll bar, which need not equal the visible bar count.
    // The row with 50 + page is a marker for that case and is replaced by 50 plus the bar's own
    // page.
    const int to = w.to == 50 + page ? 50 + shown : w.to;
    // The signed delta goes into the high word, so -120 is passed as 0xFF88. The message is posted
    // and not sent, so the position changes only once the queue is pumped on the next line.
    chart_->PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(w.keys, static_cast<WORD>(w.delta)), 0);
    platform::PumpThreadMessages();
    EXPECT_EQ(chart_->GetCrntScrollPos(), to) << "keys " << w.keys << " delta " << w.delta;
  }
  // Options 501 and 502 stop scrolling.
  chart_->SetChartOption(501, 1);
  chart_->SetCrntScrollPos(100);
  wnd->UpdateScrollBars();
  // The same code from the same position moved to 101 in the table above, so the refusal comes
  // from the option.
  EXPECT_FALSE(wnd->ScrollBy(1, 1));
  EXPECT_EQ(chart_->GetCrntScrollPos(), 100);
}

TEST_F(Operations, TheSliderZoomsAndTellsTheHost) {
  MakeChart(300, 800, 500, false);
  WithHost();
  CQuorvChartWnd* wnd = Wnd();
  int current = 0;
  const int steps = wnd->m_objProp.BuildZoomWidthSteps(current);
  // Fatal, because position 1, used below for both the slider and m_vdZoomStep, must lie inside
  // the list of steps.
  ASSERT_GT(steps, 2);
  host_->seen.clear();
  wnd->m_wndSlider.SetPos(1);
  chart_->ZoomBySlider(0, 0);
  // The slider position is an index into the zoom steps: position 1 gives the bar width in
  // m_vdZoomStep[1].
  EXPECT_DOUBLE_EQ(chart_->GetOneBarWidth(), wnd->m_objProp.m_vdZoomStep[1]);
  EXPECT_EQ(chart_->GetCrntScrollPos() + chart_->GetVisibleBarCount(), wnd->m_objProp.GetDataCount());
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"QNCHT_ZOOMCHANGED_NOTIFY 0"}));
}

TEST_F(Operations, RelayedMessagesReachTheNotifyWindow) {
  MakeChart(30);
  WithHost();
  chart_->SendMessage(QNCHT_REQRYFROMDATECTRL, 5, 6);
  chart_->SendMessage(QNCHT_VIEWDATACNT_SAVE, 9, 0);
  // The relay does not pass wParam through: the 5 arrives as 0 and the 9 as 3. A host must not
  // expect the sender's value.
  EXPECT_EQ(host_->seen, (std::vector<std::string>{"QNCHT_REQRYFROMDATECTRL 0", "QNCHT_VIEWDATACNT_SAVE 3"}));
}

TEST_F(Operations, PaintModeZeroCopiesOnlyTheInvalidPart) {
  MakeChart(200, 600, 400);
  // Taken before the back buffer is spoiled, as the reference for both later comparisons.
  QImage before = Picture();
  CQuorvChartWnd* wnd = Wnd();
  // Spoil the back buffer; a copy shows the spoiled part only where the
  // window was invalid, a rebuild shows none of it.
  {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(wnd->BackImage());
    memory.FillSolidRect(0, 0, 600, 400, RGB(0, 255, 0));
    // The back image is taken out of the memory DC again before the block ends and destroys the
    // DC, since a bitmap can be selected into one DC at a time and the window still needs it.
    memory.SelectObject(old);
  }
  const QColor green(0, 255, 0);
  CRect part(100, 100, 140, 130);
  wnd->InvalidateRect(&part, FALSE);
  QImage copied = Picture();
  // (120, 115) lies inside the invalid part and turns green. (300, 250) is far away and (99, 115)
  // one pixel left of the edge at 100, so both keep the earlier picture.
  EXPECT_EQ(copied.pixelColor(120, 115), green);
  EXPECT_EQ(copied.pixelColor(300, 250), before.pixelColor(300, 250));
  EXPECT_EQ(copied.pixelColor(99, 115), before.pixelColor(99, 115));
  chart_->Redraw(1);
  QImage rebuilt = Picture();
  EXPECT_EQ(rebuilt.pixelColor(120, 115), before.pixelColor(120, 115));
  // After the rebuild has been painted the mode is back to copying, so a later paint does not
  // rebuild again by itself.
  EXPECT_EQ(wnd->PaintMode(), QN_PAINT_COPY);
}

TEST_F(Operations, RedrawWithoutSeriesDoesNothing) {
  chart_ = CreateQuorvChartWnd(parent_.get());
  chart_->MoveWindow(0, 0, 300, 200);
  // The chart is created without MakeChart and so has no series. Redraw and the painting in
  // Picture have to cope with that, and the data count stays 0.
  chart_->Redraw(1);
  EXPECT_EQ(Wnd()->m_objProp.GetDataCount(), 0);
  Picture();
}

}  // namespace
}  // namespace ctrltest
