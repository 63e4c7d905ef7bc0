// The chart screen's chart-control commands and item states on a real
// chart control: a command table, toggle sequences and a state table over
// chart situations.
#include "../../chartwnd/tests/ChartStore.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QuorvChartCtrl.h"
#include "QuorvChartWnd.h"
#include "common/ScreenBitsHome.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "ChartCommands.h"
#include "ChartScreenUtil.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"

namespace {

// Sends command ids to a real chart control and checks what changes on the chart and how the
// matching menu items look afterwards. MakeChart builds the chart with generated bars, Run
// executes a command, and State passes an item through the update handler. RecordingChart replaces
// some of the control's operations with fields, so calls can be counted and situations set up.
// Tests that run several commands do so on one chart, so the order of their steps matters.
QNTEST_QT_APPLICATION();
// Initialised at namespace scope, so the call is made before a test body runs. The pointer itself
// is not read again here.
const auto* const kHome = screenbits::InstallHome();

using qcchart::GridMemory;

// The chart window with the operations that are still being built in the
// chart library answered from fields, so that the commands' calls show.
class RecordingChart : public CQuorvChartWnd {
 public:
  int mouseMode = 1;
  int undoable = 0;
  int undone = 0;
  // With kind 0 the chart reports that nothing is selected, which is what the trend-line option
  // test relies on.
  int selectedKind = 0;
  int selectedKey = 0;
  int propertyShown = 0, deleted = 0, copiedKey = -1;
  // Keeps the order of the calls as well as their number, so a test can tell which command asked
  // for which kind.
  std::vector<int> propertyKinds;
  ToolDisplayInfo tool;
  QN2::Strategy* strategy = nullptr;

  void SetMouseMode(int mode, int) override { mouseMode = mode; }
  short GetMouseMode() override { return static_cast<short>(mouseMode); }
  BOOL CanUndoZoomRate() override { return undoable; }
  void UndoZoomRate() override { ++undone; }
  // The key is an optional output: a caller that needs only the kind may pass null.
  int GetSelectedObject(int* key) override {
    if (key) *key = selectedKey;
    return selectedKind;
  }
  BOOL ShowSelectedProperty() override { return ++propertyShown, TRUE; }
  BOOL DeleteSelectedObject() override { return ++deleted, TRUE; }
  // Only the selected key has tool data. Another key reads as a default ToolDisplayInfo, and
  // SetToolInfo drops writes to it.
  ToolDisplayInfo GetToolInfo(int key) override { return key == selectedKey ? tool : ToolDisplayInfo{}; }
  void SetToolInfo(int key, ToolDisplayInfo info) override {
    if (key == selectedKey) tool = info;
  }
  void ShowChartStyleProperty(int key) override { copiedKey = key; }
  void CallPropertyWnd(int kind) override { propertyKinds.push_back(kind); }
  // The data window is a window of its own: only its switch is kept here.
  int dataWindow = 0;
  // Ids other than 40, such as the grid switches 35 and 36, still reach the real control.
  // GetDisplaySwitch must make the same split, or a value would be written to one place and read
  // from another.
  void SetDisplaySwitch(int id, int value) override {
    if (id == 40) dataWindow = value;
    else CQuorvChartWnd::SetDisplaySwitch(id, value);
  }
  int GetDisplaySwitch(int id) override { return id == 40 ? dataWindow : CQuorvChartWnd::GetDisplaySwitch(id); }
  QN2::Strategy* GetStrategy() override { return strategy; }
};

// The state an update handler leaves on an item.
struct Item : CCmdUI {
  // Sets nothing but the id, so a change flag found later was raised by the update handler.
  explicit Item(UINT id) { m_nID = id; }
};

// Owns the host window, the indicator store and the chart. The chart itself is made by MakeChart,
// so a test that needs only the lookup tables runs without one.
class Commands : public screenbits::ProfileFixture {
 protected:
  void SetUp() override {
    // Runs first because the lines below build their paths from home_.
    ProfileFixture::SetUp();
    std::filesystem::create_directories(home_ + "/user/chart");
    AfxWinInit();
    store_ = std::make_unique<charttest::ChartStore>(home_ + "/store");
    CQuorvChartCtrl::SetBasePath(CString(home_));
    parent_ = std::make_unique<CWnd>();
    // The popup host is larger than the 680 by 420 chart placed in it. A failed assertion here
    // keeps the test body from running.
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 700, 450, nullptr, nullptr));
  }
  void TearDown() override {
    // Null when the test never called MakeChart. The chart window goes before its parent, since
    // destroying a parent window destroys its children too, and the base fixture is torn down
    // last, after all that was built on it.
    if (chart_) {
      if (chart_->GetSafeHwnd()) chart_->DestroyWindow();
      delete chart_;
      chart_ = nullptr;
    }
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    store_.reset();
    ProfileFixture::TearDown();
  }

  // A daily (or tick) series with its price indicator and, when asked, a
  // moving average.
  void MakeChart(QN2::PeriodType period = QN2::Day, bool average = true) {
    recorder_ = new RecordingChart;
    ASSERT_TRUE(recorder_->Create(parent_.get()));
    chart_ = recorder_;
    data_ = chart_->GetIndiManager()->NewOHLCData();
    // Id 0 is what ties the series to its indicators: Indicator() passes the same number to
    // SetOhlcId.
    data_->SetId(0);
    data_->SetPeriodProperty(period, 1);
    std::vector<QN2::QnCandleData> bars;
    // Closes swing between 90 and 110, one day apart. The open lies 1 below the close on even bars
    // and 1 above on odd ones, always inside the range of 3 either way. Bar 0 has close 100, open
    // 99, high 103 and low 97.
    for (int i = 0; i < 120; ++i) {
      QN2::QnCandleData c{};
      c.time = 1700000000 + i * 86400;
      c.close = 100 + 10 * std::sin(i / 7.0);
      c.open = c.close + (i % 2 ? 1 : -1);
      c.high = c.close + 3;
      c.low = c.close - 3;
      c.volume = 1000;
      bars.push_back(c);
    }
    data_->SetData(bars.data(), static_cast<int>(bars.size()));
    data_->SetSymbolCode("7203");
    chart_->SetOHLCData(data_);
    // PriceVec(0) goes last among the four price lines and is also the single line of the moving
    // average. The prices use draw region 0 and the average region 1.
    chart_->AddIndicator(Indicator("OHLC", 0, {data_->PriceVec(1), data_->PriceVec(2), data_->PriceVec(3),
                                               data_->PriceVec(0)}),
                         -1, -1, "", FALSE);
    if (average) chart_->AddIndicator(Indicator("MA", 1, {data_->PriceVec(0)}), -1, -1, "", FALSE);
    chart_->Redraw(1);
    chart_->MoveWindow(0, 0, 680, 420);
    // The window size and zoom rate are the same for each chart, so bar widths are measured from a
    // common starting point.
    chart_->SetZoomRate(1.0);
    chart_->Redraw(0);
  }
  // Takes a new indicator from the chart's manager, lets the store set it up by title, then binds
  // it to series 0. The result lines are resized to the number of inputs before they are filled,
  // because the loop writes by index. The caller still has to add the indicator to the chart.
  QN2::Indicator* Indicator(const std::string& title, int region, const std::vector<std::vector<double>>& lines) {
    QN2::Indicator* indicator = chart_->GetIndiManager()->NewIndicator();
    store_->SetUp(*indicator, title);
    indicator->SetOhlcId(0);
    indicator->SetDrawRegion(region);
    indicator->ResultLines().resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) indicator->ResultLines()[i].ResultVector() = lines[i];
    return indicator;
  }
  // Passes the fixture's grid_ each time, so what one press of the grid command remembers is there
  // for the next.
  BOOL Run(UINT id) { return qcchart::RunChartControlCommand(chart_, id, grid_); }
  // Returns the item and leaves the handler's own return value in handled_. The next call
  // overwrites it, so read it before asking for another state.
  Item State(UINT id) {
    Item item(id);
    handled_ = qcchart::UpdateChartControlCommand(chart_, &item);
    return item;
  }
  // Gives "(none)" for a missing entry, so that it cannot be mistaken for a stored "0".
  std::string Misc(const char* key) {
    const auto& map = chart_->FindIndicator("OHLC", 0)->GetMiscMap();
    const auto it = map.find(key);
    return it == map.end() ? "(none)" : it->second;
  }

  std::unique_ptr<charttest::ChartStore> store_;
  std::unique_ptr<CWnd> parent_;
  // Owning raw pointer, deleted in TearDown. recorder_ points to the same object under its own
  // type and must not be deleted as well.
  CQuorvChartCtrl* chart_ = nullptr;
  RecordingChart* recorder_ = nullptr;
  QN2::OHLCData* data_ = nullptr;
  GridMemory grid_;
  BOOL handled_ = FALSE;
};

// -2 means the id is not in that table. It differs from -1, which is a real trend type: 34227
// yields it, and running that command sets the base style to -1. Ids 34099 and 34086 are no tools
// here although running them changes the mouse mode.
TEST_F(Commands, TablesOfChartTypesTrendTypesAndTools) {
  struct Case {
    UINT id;
    int chartType, trendType, tool;
  } cases[] = {
      {34180, 0, -2, -2},  {34189, 8, -2, -2},  {34191, 10, -2, -2}, {34198, 16, -2, -2}, {34197, 17, -2, -2},
      {34200, 18, -2, -2}, {34199, 19, -2, -2}, {34208, 20, -2, -2}, {34188, -2, -2, -2}, {34204, -2, 10, -2},
      {34201, -2, 19, -2}, {34227, -2, -1, -2}, {34095, -2, -2, 101}, {34097, -2, -2, 104}, {34096, -2, -2, 143},
      {34080, -2, -2, 141}, {34099, -2, -2, -2}, {34086, -2, -2, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qcchart::ChartTypeOfCommand(c.id), c.chartType) << c.id;
    EXPECT_EQ(qcchart::TrendTypeOfCommand(c.id), c.trendType) << c.id;
    EXPECT_EQ(qcchart::ToolTypeOfCommand(c.id), c.tool) << c.id;
  }
}

TEST_F(Commands, ChartControlCommandsMakeTheirCalls) {
  MakeChart();
  // Read before the table is built. 34121 is pressed twice, so the first row expects the opposite
  // value and the second the original one.
  const int autoAxis = chart_->GetChartOption(113) != 0;
  struct Case {
    UINT id;
    std::function<int()> observed;
    // Computed while the table is built, before a command has run. An entry such as
    // !GetDisplaySwitch(70) therefore means the opposite of the starting state.
    int after;
  } cases[] = {
      {34191, [&] { return chart_->GetChartStyle(0); }, 10},
      {34180, [&] { return chart_->GetChartStyle(0); }, 0},
      {34204, [&] { return chart_->GetBaseChartStyle(0); }, 10},
      {34227, [&] { return chart_->GetBaseChartStyle(0); }, -1},
      {34097, [&] { return static_cast<int>(chart_->GetMouseMode()); }, 104},
      {34099, [&] { return static_cast<int>(chart_->GetMouseMode()); }, 1},
      {34123, [&] { return static_cast<int>(chart_->IsDataLineLink()); }, 1},
      {34099, [&] { return static_cast<int>(chart_->IsDataLineLink()); }, 0},
      {34121, [&] { return chart_->GetChartOption(113) != 0; }, !autoAxis},
      {34121, [&] { return chart_->GetChartOption(113) != 0; }, autoAxis},
      {34230, [&] { return chart_->GetChartOption(20); }, 1},
      {34231, [&] { return chart_->GetChartOption(20); }, 0},
      {34149, [&] { return chart_->IsShowMinMaxValue(0) != 0; }, !chart_->IsShowMinMaxValue(0)},
      {34150, [&] { return chart_->GetDisplaySwitch(70) != 0; }, !chart_->GetDisplaySwitch(70)},
      {34148, [&] { return chart_->GetDisplaySwitch(40) != 0; }, !chart_->GetDisplaySwitch(40)},
  };
  // Rows build on each other: 34097 sets mouse mode 104 so that 34099 has something to reset to 1,
  // and 34123 turns on the data line link that the second 34099 turns off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(Run(c.id));
    EXPECT_EQ(c.observed(), c.after);
  }
  // The selection, zoom history and property dialogs.
  struct Call {
    UINT id;
    std::function<int()> count;
  } calls[] = {
      {34120, [&] { return recorder_->propertyShown; }},
      {34122, [&] { return recorder_->deleted; }},
      {34134, [&] { return recorder_->undone; }},
      {34137, [&] { return static_cast<int>(recorder_->propertyKinds.size()); }},
  };
  // The zero check shows that no earlier command made the call. The calls come through although
  // nothing is selected and no zoom can be undone: running a command does not depend on its item
  // being enabled.
  for (const Call& c : calls) {
    EXPECT_EQ(c.count(), 0) << c.id;
    Run(c.id);
    EXPECT_EQ(c.count(), 1) << c.id;
  }
  // The loop above already recorded kind 4 from 34137. These two add 0 and 9, which gives the list
  // 4, 0, 9.
  Run(34132);
  Run(34135);
  EXPECT_EQ(recorder_->propertyKinds, (std::vector<int>{4, 0, 9}));
  Run(34086);
  EXPECT_EQ(chart_->GetMouseMode(), 400) << "every drawing object goes";
  // Ids the screen serves itself are not taken.
  for (UINT id : {34079u, 34112u, 34110u, 34113u, 34136u, 34139u, 34142u, 34161u, 34229u, 34078u, 34240u, 34177u})
    EXPECT_FALSE(Run(id)) << id;
  // 34151 is a command the control does take, so FALSE here comes from the null chart and not from
  // the id.
  EXPECT_FALSE(qcchart::RunChartControlCommand(nullptr, 34151, grid_));
}

// The same id switches on and off. Mouse mode 201 is the on state, and the check mark follows the
// mode in both directions.
TEST_F(Commands, UserZoomPressedTwiceReturnsToTheArrow) {
  MakeChart();
  Run(34144);
  EXPECT_EQ(chart_->GetMouseMode(), 201);
  EXPECT_EQ(State(34144).m_nCheck, 1);
  Run(34144);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  EXPECT_EQ(State(34144).m_nCheck, 0);
}

TEST_F(Commands, GridToggleRemembersWhichGridsWereShown) {
  MakeChart();
  struct Step {
    int vertical, horizontal;  // before the press; -1: as it is
    int afterVertical, afterHorizontal;
  } steps[] = {
      {0, 1, 0, 0},    // only the horizontal grid shown: hidden
      {-1, -1, 0, 1},  // pressed again: only the horizontal one comes back
      {-1, -1, 0, 0},
      {-1, -1, 0, 1},
  };
  // A value of -1 leaves the switch as the previous press left it, so steps two to four test the
  // memory and not a fresh setup.
  for (const Step& s : steps) {
    if (s.vertical >= 0) chart_->SetDisplaySwitch(36, s.vertical);
    if (s.horizontal >= 0) chart_->SetDisplaySwitch(35, s.horizontal);
    Run(34151);
    EXPECT_EQ(chart_->GetDisplaySwitch(36), s.afterVertical);
    EXPECT_EQ(chart_->GetDisplaySwitch(35), s.afterHorizontal);
    // One visible grid is enough for the check mark.
    EXPECT_EQ(State(34151).m_nCheck, s.afterVertical || s.afterHorizontal);
  }
  // Both off from the start with nothing remembered: both come back.
  GridMemory fresh;
  chart_->SetDisplaySwitch(36, 0);
  chart_->SetDisplaySwitch(35, 0);
  // Uses its own memory because grid_ already holds "horizontal only"; with Run, just that grid
  // would come back.
  qcchart::RunChartControlCommand(chart_, 34151, fresh);
  EXPECT_EQ(chart_->GetDisplaySwitch(36), 1);
  EXPECT_EQ(chart_->GetDisplaySwitch(35), 1);
}

TEST_F(Commands, MiscTogglesOfThePriceIndicator) {
  MakeChart();
  EXPECT_EQ(State(34154).m_nCheck, 0) << "no entry: the close value counts as hidden";
  EXPECT_FALSE(State(34153).m_bEnabled) << "net change needs the close value";
  // This key says "hide", so its sense is reversed: "0" means shown and checked. The press has to
  // come before the table, both to enable 34153 and to give 34154 a stored "0" to start from.
  Run(34154);
  EXPECT_EQ(Misc("INDI_ISHIDELASTVALUE"), "0");
  EXPECT_EQ(State(34154).m_nCheck, 1);
  EXPECT_TRUE(State(34153).m_bEnabled);
  struct Case {
    UINT id;
    const char* key;
    const char* first;
    const char* second;
  } cases[] = {{34152, "INDI_ISREVERSEYAXIS", "1", "0"},
               {34153, "INDI_ISSHOWNETPCHANGE", "1", "0"},
               {34155, "INDI_ISLOGCHART", "1", "0"},
               {34154, "INDI_ISHIDELASTVALUE", "1", "0"}};
  for (const Case& c : cases) {
    // 34154 starts checked and loses its mark on the first press, when its key becomes "1". The
    // other three start unmarked and gain one.
    EXPECT_EQ(State(c.id).m_nCheck, c.id == 34154 ? 1 : 0) << c.id;
    Run(c.id);
    EXPECT_EQ(Misc(c.key), c.first) << c.id;
    EXPECT_EQ(State(c.id).m_nCheck, c.id == 34154 ? 0 : 1) << c.id;
    Run(c.id);
    EXPECT_EQ(Misc(c.key), c.second) << c.id;
  }
}

TEST_F(Commands, BarSpacingIsStoredInTheProfile) {
  MakeChart();
  const double before = chart_->GetOneBarWidth();
  Run(34145);
  EXPECT_GT(chart_->GetOneBarWidth(), before);
  // The profile holds the width as a whole number with the fraction cut off, so a width of 6.7
  // would be stored as "6".
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_LASTBARWIDTH").str(),
            std::to_string(static_cast<int>(chart_->GetOneBarWidth())));
  // Two steps narrower outweigh the one step wider above, which brings the width below where it
  // started.
  Run(34146);
  Run(34146);
  EXPECT_LT(chart_->GetOneBarWidth(), before);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_LASTBARWIDTH").str(),
            std::to_string(static_cast<int>(chart_->GetOneBarWidth())));
}

TEST_F(Commands, TrendLineOptionsNeedASelectedTrendLine) {
  MakeChart();
  for (UINT id : {34156u, 34157u, 34158u, 34159u, 34160u, 34177u}) {
    EXPECT_FALSE(State(id).m_bEnabled) << id;
    EXPECT_EQ(State(id).m_nCheck, 0) << id;
  }
  // Run still returns TRUE, meaning the id is taken even when there is no trend line to act on.
  for (UINT id : {34157u, 34159u}) EXPECT_TRUE(Run(id)) << "nothing selected: nothing changes";
}

TEST_F(Commands, StatesOverChartSituations) {
  MakeChart();
  struct Expect {
    UINT id;
    bool enabled;
    int check;
  };
  // State must come first in the loop, because it sets the handled_ value checked next. An item
  // can be disabled and unmarked and still count as handled.
  auto Verify = [&](const char* situation, std::initializer_list<Expect> expects) {
    for (const Expect& e : expects) {
      const Item item = State(e.id);
      EXPECT_TRUE(handled_) << situation << " " << e.id;
      EXPECT_EQ(item.m_bEnabled != FALSE, e.enabled) << situation << " " << e.id;
      EXPECT_EQ(item.m_nCheck, e.check) << situation << " " << e.id;
    }
  };
  Verify("a daily candle chart",
         {{34180, true, 1}, {34191, true, 0}, {34110, true, 0}, {34111, true, 0}, {34119, true, 0},
          {34112, true, 0}, {34201, true, 0}, {34204, true, 0}, {34133, true, 0}, {34127, true, 0},
          {34124, false, 0}, {34137, false, 0}, {34134, false, 0}, {34120, false, 0}, {34122, false, 0},
          {34116, false, 0}, {34117, false, 0}, {34230, false, 0}, {34231, false, 0}, {34099, true, 1},
          {34123, true, 0}});
  // The text names what a press would do, not the present state: it offers "on" while the percent
  // chart is off, and "off" once it is on.
  EXPECT_EQ(platform::SjisToUtf8(State(34115).m_strText.str()), "% チャートオン");

  // Sets the situation directly on the chart. Index -2 puts the mark on 34117, and option 20 at 0
  // puts it on 34231 until 34230 changes the option to 1.
  chart_->SetPercentChart(TRUE);
  chart_->SetPercentChartIndex(-2);
  chart_->SetChartOption(20, 0);
  Verify("a percent chart on the last bar, prices shown",
         {{34116, true, 0}, {34117, true, 1}, {34230, true, 0}, {34231, true, 1}});
  Run(34230);
  Verify("a percent chart showing ratios", {{34230, true, 1}, {34231, true, 0}});
  EXPECT_EQ(platform::SjisToUtf8(State(34115).m_strText.str()), "% チャートオフ");
  // Turned off again so that the kagi checks below depend on the chart type alone.
  chart_->SetPercentChart(FALSE);

  Run(34191);  // カギ足
  Verify("a kagi chart",
         {{34191, true, 1}, {34180, true, 0}, {34110, false, 0}, {34111, false, 0}, {34119, false, 0},
          {34112, false, 0}, {34201, false, 0}, {34207, false, 0}});
  Run(34204);
  Run(34180);
  // The second press comes after the return to candles and must leave 34204 marked, so it does not
  // work as an off switch.
  Run(34204);
  Verify("candles with kagi plus", {{34204, true, 1}, {34205, true, 0}});

  // The volume-by-price item never shows a mark; ids without rules stay as they are.
  for (UINT id : {34199u, 34227u, 34100u, 34109u, 34113u, 34129u, 34140u, 34161u, 34232u}) {
    Item item(id);
    // Some of these, such as 34227, can be run as commands but have no update rule. The change
    // flags are checked too, since a handler could set a state equal to the default.
    EXPECT_FALSE(qcchart::UpdateChartControlCommand(chart_, &item)) << id;
    EXPECT_FALSE(item.m_bCheckChanged || item.m_bEnableChanged || item.m_bTextChanged) << id;
  }
  Item untouched(34151);
  // 34151 has an update rule, as the grid test shows, so the refusal comes from the null chart.
  EXPECT_FALSE(qcchart::UpdateChartControlCommand(nullptr, &untouched));
}

// Only 34112 depends on the period here: both items are enabled on the daily chart, and 34110
// stays enabled on ticks.
TEST_F(Commands, ATickChartCannotTakeAnotherPair) {
  MakeChart(QN2::Tick);
  EXPECT_FALSE(State(34112).m_bEnabled);
  EXPECT_TRUE(State(34110).m_bEnabled);
}

TEST_F(Commands, TheIndicatorSettingsNeedAnIndicatorBesidesThePrices) {
  // Without the average, OHLC is the only indicator. With it, StatesOverChartSituations expects
  // 34133 to be enabled.
  MakeChart(QN2::Day, false);
  EXPECT_FALSE(State(34133).m_bEnabled);
}

}  // namespace
