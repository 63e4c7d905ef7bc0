// Workspace parameters: what a saved chart screen writes and how a screen
// opened with them rebuilds itself.
#include "ChartScreenFixture.h"
#include "QCChartHelpers.h"

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;
namespace fs = std::filesystem;

// Saves a chart screen into its string parameters, opens another screen with those strings and
// compares the two, right after the open and again after history and a paint. Open makes the
// screens and Play feeds the clock and the bars as text lines. OnSaveWorkspaceData has to run
// before Param reads the saved keys, since it is the call that fills them. The later tests pass
// hand-written records or single keys instead, to pin down how short, odd and absent values are
// read.
constexpr long kDay0 = 1766275200;

class Workspace : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    AddSymbol("USDJPY", "USD/JPY_B");
    AddSymbol("EURJPY", "EUR/JPY_S");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
  static std::string Param(CQNBaseDlg* screen, const char* key) { return screen->GetParam(key).GetString(); }
};

TEST_F(Workspace, ASavedChartReopensAsAnEqualChart) {
  CQCChartDlg* first = Open(2, {{"SYMBOL_CODE", "USDJPY"}, {"PERIODTYPE", "4"}, {"PERIODCOUNT", "5"}});
  ASSERT_NE(first, nullptr);
  Pump();
  Play("history last min" + DailyBars(kDay0, 20));
  CQuorvChartCtrl* chart = first->Chart();
  QN2::OHLCData* overlay = chart->GetIndiManager()->NewOHLCData();
  // The id is set before the series is added, and the query range, end time and label below are
  // filed under it, so the same id must find them again in the second chart.
  overlay->SetId(chart->GetNextOHLCId());
  overlay->SetPeriodProperty(QN2::Day, 1);
  overlay->SetSymbolCode("EURJPY");
  ASSERT_TRUE(chart->AddOHLCData(overlay));
  chart->SetQueryRange(1, 8, overlay->GetId());
  chart->SetQueryEndTime(kDay0, overlay->GetId());
  // The label holds the list's own separators, | between fields and a comma after each record,
  // plus the % that starts an escape. They are saved as %7C, %2C and %25, so the label cannot
  // split its record.
  chart->SetSeriesLabel("label | with, marks 100%", overlay->GetId());
  first->OnSaveWorkspaceData();
  const std::string list = Param(first, "SYMBOL_INFOLIST");
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 2) << "one record per series: " << list;
  EXPECT_NE(list.find("label %7C with%2C marks 100%25"), std::string::npos) << list;
  EXPECT_FALSE(Param(first, "CHARTCTRL_PROPERTY").empty());
  EXPECT_FALSE(Param(first, "WORKSPACE_ONEBARWIDTH").empty());

  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* key : {"CHARTCTRL_PROPERTY", "INDICATOR_TEMPLATE", "SYMBOL_INFOLIST", "WORKSPACE_ONEBARWIDTH"})
    saved.push_back({key, Param(first, key)});
  // No SYMBOL_CODE or period is passed, so the main series can only come from the saved strings.
  // The first screen stays open because its chart is the yardstick for the checks below.
  CQCChartDlg* second = Open(2, saved);
  ASSERT_NE(second, nullptr);
  CQuorvChartCtrl* again = second->Chart();
  ASSERT_EQ(again->GetOHLCDataList("").size(), 2u);
  QN2::OHLCData* main = second->MainSeries();
  EXPECT_EQ(main->GetSymbolCode(), "USDJPY");
  EXPECT_EQ(main->GetSymbolName(), "USD/JPY_B");
  EXPECT_EQ(main->GetPeriodType(), QN2::Minute);
  EXPECT_EQ(main->GetInterval(), 5);
  EXPECT_EQ(again->GetQueryRangeType(0), chart->GetQueryRangeType(0));
  EXPECT_EQ(again->GetQueryRangeValue(0), chart->GetQueryRangeValue(0));
  // Looked up by the first chart's id, so this fails if the restore gives the overlay another one.
  QN2::OHLCData* restored = again->GetOHLCData(overlay->GetId());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetSymbolCode(), "EURJPY");
  EXPECT_EQ(restored->GetPeriodType(), QN2::Day);
  EXPECT_EQ(again->GetQueryRangeType(restored->GetId()), 1);
  EXPECT_EQ(again->GetQueryRangeValue(restored->GetId()), 8);
  EXPECT_EQ(again->GetQueryEndTime(restored->GetId()), kDay0);
  EXPECT_EQ(again->GetSeriesLabel(restored->GetId()), "label | with, marks 100%");
  EXPECT_EQ(restored->GetBarToRight(), overlay->GetBarToRight());
  EXPECT_EQ(second->m_nFirstResetOnebarWidth, atoi(Param(first, "WORKSPACE_ONEBARWIDTH").c_str()));
  EXPECT_NE(again->FindIndicator("OHLC", 0), nullptr);
  EXPECT_EQ(again->GetIndiManager()->GetIndicatorList().size(), chart->GetIndiManager()->GetIndicatorList().size())
      << "the template brings every indicator back once";
}

// What a restored chart saves is what it was restored from, and its bars
// are drawn once its history arrives: a workspace reopened and quit without
// a change reads as unchanged.
TEST_F(Workspace, ARestoredChartSavesWhatItWasRestoredFromAndDrawsItsBars) {
  const char* keys[] = {"CHARTCTRL_PROPERTY", "INDICATOR_TEMPLATE", "SYMBOL_INFOLIST", "WORKSPACE_ONEBARWIDTH"};
  // Saves first on each call, so the strings describe the screen as it is now and not as it was
  // opened. The pairs keep the order of keys, which lets two results be compared index by index.
  const auto saved = [&](CQCChartDlg* screen) {
    screen->OnSaveWorkspaceData();
    std::vector<std::pair<std::string, std::string>> params;
    for (const char* key : keys) params.push_back({key, Param(screen, key)});
    return params;
  };
  CQCChartDlg* first = Open(2, {{"SYMBOL_CODE", "USDJPY"}, {"PERIODTYPE", "4"}, {"PERIODCOUNT", "5"}});
  ASSERT_NE(first, nullptr);
  Pump();
  Play("history last min" + DailyBars(kDay0, 20));
  Pump();
  const auto original = saved(first);
  const int length = first->MainSeries()->GetLength();
  ASSERT_GT(length, 0);
  ASSERT_EQ(first->Chart()->FindIndicator("OHLC", 0)->GetLength(), length) << "the new chart draws its bars";
  for (int reopen = 1; reopen <= 2; ++reopen) {
    SCOPED_TRACE("reopened " + std::to_string(reopen) + " time(s)");
    // Both passes open the strings of the first chart, not those resaved by the previous pass, so
    // a difference points to one restore and not to drift piling up.
    CQCChartDlg* again = Open(2, original);
    ASSERT_NE(again, nullptr);
    Pump();
    // The workspace takes the state right after the restore as the loaded
    // one; the history that comes after it changes nothing.
    again->IsModified();
    Play("history last min" + DailyBars(kDay0, 20));
    Pump();
    EXPECT_FALSE(again->IsModified()) << "the restored chart's history is no change";
    ASSERT_NE(again->MainSeries(), nullptr);
    EXPECT_EQ(again->MainSeries()->GetLength(), length) << "the restored chart has its bars";
    QN2::Indicator* bars = again->Chart()->FindIndicator("OHLC", 0);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->Dimension(), 4) << "the price chart's four price lines";
    EXPECT_EQ(bars->GetLength(), length) << "the price bars are calculated over them";
    const auto resaved = saved(again);
    for (size_t i = 0; i < original.size(); ++i) {
      EXPECT_EQ(resaved[i].second.size(), original[i].second.size()) << original[i].first;
      EXPECT_EQ(resaved[i].second, original[i].second) << original[i].first;
    }
    CloseScreen(again);
  }
}

// A restored chart takes its unchanged state when its history arrives,
// before its first paint lays its bars out: the visible-bar count the
// layout works out then is no change of the user's, while a change the
// user makes still reads as one.
TEST_F(Workspace, ARestoredChartPaintedAfterItsHistoryIsUnchangedUntilTheUserChangesIt) {
  CQCChartDlg* first = Open(2, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(first, nullptr);
  Pump();
  Play("history last day" + DailyBars(kDay0, 30));
  Pump();
  first->OnSaveWorkspaceData();
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* key : {"CHARTCTRL_PROPERTY", "INDICATOR_TEMPLATE", "SYMBOL_INFOLIST", "WORKSPACE_ONEBARWIDTH"})
    saved.push_back({key, Param(first, key)});
  CloseScreen(first);
  // Each case is one thing done after the first paint, and modified is the answer IsModified must
  // then give. The first case does nothing and is the control for the other two.
  struct Case {
    const char* name;
    std::function<void(CQCChartDlg*)> change;
    bool modified;
  } cases[] = {
      {"painted only", [](CQCChartDlg*) {}, false},
      {"the bars widened", [](CQCChartDlg* s) { s->Chart()->RepositionByOnebarWidth(s->Chart()->GetOneBarWidth() + 5); },
       true},
      {"a colour set", [](CQCChartDlg* s) {
         CString text = s->Chart()->GetChartCtrlProperty(1);
         s->Chart()->SetChartCtrlProperty(text + "CHART_BACKCOLOR`$&255`$&", 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQCChartDlg* again = Open(2, saved);
    ASSERT_NE(again, nullptr);
    // The window has no size yet when the history comes (as a restored
    // window before the workspace lays it out): no bars are laid out then.
    Pump();
    again->MoveWindow(0, 0, 0, 0);
    Pump();
    again->IsModified();
    Play("history last day" + DailyBars(kDay0, 30));
    Pump();
    // Read after the history but before the window has a size, so the comparison after the paint
    // shows whether a layout took place.
    const CString before = again->Chart()->GetChartCtrlProperty(1);
    // Only now does the window get a size; UpdateWindow and grab then force the paint.
    again->MoveWindow(0, 0, 800, 500);
    again->Chart()->UpdateWindow();
    again->Chart()->GetWidget()->grab();
    Pump();
    // Without this the first case could pass for the wrong reason: if the paint left the
    // properties alone, IsModified would have nothing to overlook.
    ASSERT_NE(again->Chart()->GetChartCtrlProperty(1), before) << "the paint laid the bars out";
    c.change(again);
    EXPECT_EQ(again->IsModified() != FALSE, c.modified);
    CloseScreen(again);
  }
}

// No history is played here, so the screen has no bars yet. The width 11 read from the parameter
// has to be written back as 11; a save that wrote some current width instead would lose the user's
// setting. Without the parameter the member starts at 6.
TEST_F(Workspace, AChartSavedBeforeItsBarsArrivedKeepsThePendingBarWidth) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}, {"WORKSPACE_ONEBARWIDTH", "11"}});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->m_nFirstResetOnebarWidth, 11);
  screen->OnSaveWorkspaceData();
  EXPECT_EQ(Param(screen, "WORKSPACE_ONEBARWIDTH"), "11");
  CQCChartDlg* fresh = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  EXPECT_EQ(fresh->m_nFirstResetOnebarWidth, 6) << "no WORKSPACE_ONEBARWIDTH";
}

// Fields run id, code, name, period type, interval, range type, range count, bars to the right,
// end time, label and file path, split by | and closed by a comma. In
// 0|EURJPY|x|4|15|0|4|7|1700000000|cap|, the 4 and 15 are the period, 0 and 4 the range, and 7 the
// bars to the right. Fields left out fall back to 26 bars, end time 0 and a label built from the
// period.
TEST_F(Workspace, ShortAndOddRecordsRestoreWhatTheyHold) {
  struct Case {
    const char* name;
    const char* list;
    int id;
    const char* code;
    int period, interval, rangeType, rangeCount, barsRight;
    long end;
    const char* label;  // null: the chart's own period, as the period box names it
    int fileTag;
  } cases[] = {
      {"seven fields leave bars to the right and end alone, and name the own period", "0|USDJPY|USD/JPY_B|3|1|3|2|,", 0,
       "USDJPY", 3, 1, 3, 2, 26, 0, nullptr, 0},
      {"all eleven fields", "0|EURJPY|x|4|15|0|4|7|1700000000|cap|,", 0, "EURJPY", 4, 15, 0, 4, 7, 1700000000, "cap",
       0},
      {"the 00F code of a 900001 name becomes 50F", "0|AB00F|n900001|3|1|3|1|,", 0, "AB50F", 3, 1, 3, 1, 26, 0, nullptr,
       0},
      {"without the name mark the code stays", "0|AB00F|other|3|1|3|1|,", 0, "AB00F", 3, 1, 3, 1, 26, 0, nullptr, 0},
      {"the 00G code of a 900002 name becomes 50G", "0|CD00G|900002|3|1|3|1|,", 0, "CD50G", 3, 1, 3, 1, 26, 0, nullptr,
       0},
      {"malformed numbers read as 0", "0|USDJPY|y|x|1|q|z|,", 0, "USDJPY", 0, 1, 0, 0, 26, 0, nullptr, 0},
      {"a file-data record", "0|F1|name|3|1|3|2|0|0|file cap|/no/such/file.csv|,", 0, "F1", 3, 1, 3, 2, 0, 0,
       "file cap", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQCChartDlg* screen = Open(1, {{"SYMBOL_INFOLIST", c.list}});
    ASSERT_NE(screen, nullptr);
    CQuorvChartCtrl* chart = screen->Chart();
    QN2::OHLCData* series = chart->GetOHLCData(c.id);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->GetSymbolCode(), c.code);
    EXPECT_EQ(series->GetPeriodType(), c.period);
    EXPECT_EQ(series->GetInterval(), c.interval);
    EXPECT_EQ(chart->GetQueryRangeType(c.id), c.rangeType);
    EXPECT_EQ(chart->GetQueryRangeValue(c.id), c.rangeCount);
    EXPECT_EQ(series->GetBarToRight(), c.barsRight);
    EXPECT_EQ(chart->GetQueryEndTime(c.id), c.end);
    // For a null label the expected text is built from the values the record should yield, so the
    // record with period x is checked against the text for period 0, interval 1 and a range of 0
    // and 0.
    const CString label =
        c.label ? CString(c.label) : qcchart::FormatPeriodBoxText(c.period, c.interval, c.rangeType, c.rangeCount);
    EXPECT_EQ(chart->GetSeriesLabel(c.id), label);
    EXPECT_EQ(chart->GetSeriesTag(c.id), c.fileTag);
    CloseScreen(screen);
  }
}

TEST_F(Workspace, AChartWithoutMainSeriesWritesNothing) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  // Set after the open, so the open cannot replace it; the word survives only if the save stops
  // before writing its list.
  screen->SetParam("SYMBOL_INFOLIST", "kept");
  screen->Chart()->RemoveOHLCData(0);
  if (screen->MainSeries()) GTEST_SKIP() << "the chart keeps its base series";
  screen->OnSaveWorkspaceData();
  EXPECT_EQ(Param(screen, "SYMBOL_INFOLIST"), "kept");
}

// The code is the key: the name passed in gives way to the one AddSymbol registered for USDJPY.
TEST_F(Workspace, SymbolNameIsWrittenButTheRestoreLooksTheNameUp) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}, {"SYMBOL_NAME", "something else"}});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->MainSeries()->GetSymbolName(), "USD/JPY_B");
}

}  // namespace
