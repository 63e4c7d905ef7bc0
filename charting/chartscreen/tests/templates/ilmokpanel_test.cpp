// The Ichimoku side panel on a chart with the Ichimoku indicator: chart
// types, line groups, the lagging span, tools and the equal-value list.
#include "IlmokPanelDlg.h"
#include "IndicatorDialogFixture.h"
#include "platform/activex/grid.h"
#include "platform/sjis.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

class IlmokPanelTest : public IndicatorDialogTest {
 protected:
  // The order matters: the base class sets up its store, which is replaced by one that knows the
  // ILMOK formula, then come the chart, the indicator on it and last the panel.
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    std::vector<inddlgtest::FormulaSpec> formulas = inddlgtest::DefaultFormulas();
    formulas.push_back({"ILMOK", 0,
                        "LINE_01=01,1,1,1,#ff0000\nLINE_02=02,1,1,1,#00ff00\nLINE_03=03,1,27,1,#0000ff\n"
                        "LINE_04=04,1,1,1,#0000ff\nLINE_05=05,1,1,1,#808080\nDRAW_REGION=1",
                        "DelayedTerm=26\r\n", "Ichimoku"});
    store_.reset();  // one store at a time
    MakeStore(formulas);
    MakeChart();
    ichimoku_ = AddIndicator("ILMOK");
    panel_ = std::make_unique<CIlmokPanelDlg>(&host_);
    // Set before Create, so that the chart is there while the dialog fills its controls from it.
    panel_->m_pChartCtrl = chart_;
    // Has the dialog template looked up in the QCChart module until the end of SetUp.
    AfxResourceModule scope("QCChart", 0);
    ASSERT_TRUE(panel_->Create(CIlmokPanelDlg::IDD, &host_));
  }
  void TearDown() override {
    // The panel goes before the base class takes down the chart it points to. The handle is
    // checked because SetUp may have stopped before the window existed.
    if (panel_ && panel_->GetSafeHwnd()) panel_->DestroyWindow();
    panel_.reset();
    IndicatorDialogTest::TearDown();
  }
  // Looks through the indicator's result lines on each call, so it gives the style as it is after
  // the last click; -1 means there is no such line.
  int Style(const char* name) {
    for (QN2::LineData& line : ichimoku_->ResultLines())
      if (line.Property().name == name) return line.Property().style;
    return -1;
  }
  // Cells are addressed by column first, then row. Column 1 holds the value, 2 the mark and 3 the
  // delete button; data rows start at 1.
  platform::activex::SpreadGrid* Grid() { return panel_->m_gridEqualValues.Grid(); }
  std::string Caption(UINT id) {
    CString text;
    panel_->GetDlgItemText(id, text);
    return text.GetString();
  }

  QN2::Indicator* ichimoku_ = nullptr;
  std::unique_ptr<CIlmokPanelDlg> panel_;
};

TEST_F(IlmokPanelTest, ItStartsWithTheChartTypesTheLaggingSpanAndAnEmptyList) {
  ASSERT_EQ(panel_->m_cbChartType.GetCount(), 8);
  const int types[] = {0, 2, 3, 5, 20, 1, 8, 9};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(static_cast<int>(panel_->m_cbChartType.GetItemData(i)), types[i]);
    CString text;
    panel_->m_cbChartType.GetLBText(i, text);
    EXPECT_EQ(text, chart_->GetChartStyleName(types[i]));
  }
  // Compares the item data of the selection, not its index: chart type 5, for example, stands at
  // index 3.
  EXPECT_EQ(static_cast<int>(panel_->m_cbChartType.GetItemData(panel_->m_cbChartType.GetCurSel())),
            chart_->GetChartStyle(0));
  int low = 0, high = 0;
  panel_->m_spinDelayedTerm.GetRange32(low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 500);
  EXPECT_EQ(panel_->m_spinDelayedTerm.GetPos(), 26);
  ASSERT_NE(Grid(), nullptr);
  EXPECT_EQ(Grid()->GetMaxRows(), 0);
  EXPECT_EQ(Grid()->CellText(1, platform::activex::kHeaderRow), platform::Utf8ToSjis("数値"));
  EXPECT_EQ(Grid()->CellText(3, platform::activex::kHeaderRow), platform::Utf8ToSjis("削除"));
  EXPECT_EQ(Caption(4278), FGetIdMsg("MCTT_DAT_APPLYEQUALVALUE"));
  EXPECT_EQ(panel_->m_bInitialized, 1);
  // Comes after the checks on the empty list, so that the picture shows a filled one.
  for (int v : {9, 17, 26}) panel_->OnIlmokEqualValueNotify(v, 1);
  Keep(*panel_, "ilmok_panel.png");
}

// Each box hides its lines (style 11) and draws them again solid (1),
// whatever style they had.
TEST_F(IlmokPanelTest, TheLineBoxesHideAndShowTheirLineGroups) {
  struct Row {
    UINT box;
    std::vector<const char*> lines;
  };
  const Row rows[] = {{4287, {"03", "04"}}, {4286, {"01", "02"}}, {4285, {"05"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.box);
    // CheckDlgButton sets the box without a notification; the click then runs the handler, which
    // goes by the state set here.
    panel_->CheckDlgButton(row.box, 0);
    Click(panel_.get(), row.box);
    for (const char* line : row.lines) EXPECT_EQ(Style(line), 11) << line;
    panel_->CheckDlgButton(row.box, 1);
    Click(panel_.get(), row.box);
    for (const char* line : row.lines) EXPECT_EQ(Style(line), 1) << line;
  }
}

TEST_F(IlmokPanelTest, TheLaggingSpanFollowsTheSpinAndTheChartsChanges) {
  panel_->m_spinDelayedTerm.SetPos(30);
  // The change notice is sent by hand. SendMessage returns only once the handler has run, so the
  // parameter can be checked right after it.
  panel_->SendMessage(WM_COMMAND, MAKEWPARAM(4288, EN_CHANGE),
                      reinterpret_cast<LPARAM>(panel_->GetDlgItem(4288)->GetSafeHwnd()));
  EXPECT_EQ(ichimoku_->GetIndiParam("DelayedTerm", 1), "30");
  ichimoku_->SetIndiParam("DelayedTerm", "12", 1);
  // The other direction: the chart's value goes back into the panel. Here 2 brings the spin up to
  // date, and 1 further down the chart type.
  panel_->OnIndicatorParamChanged(2);
  EXPECT_EQ(panel_->m_spinDelayedTerm.GetPos(), 12);
  chart_->SetChartStyleOnly(5, 0);
  panel_->OnIndicatorParamChanged(1);
  EXPECT_EQ(static_cast<int>(panel_->m_cbChartType.GetItemData(panel_->m_cbChartType.GetCurSel())), 5);
}

TEST_F(IlmokPanelTest, ButtonsStartTheirTools) {
  struct Row {
    UINT button;
    int tool;
    const char* message;
  };
  // The equal-value button must stay last, as the checks after the loop need its tool 305 to be
  // still active.
  const Row rows[] = {{4280, 303, nullptr}, {4277, 304, nullptr}, {4276, 115, nullptr},
                      {4279, 137, nullptr}, {4282, 111, nullptr}, {4283, 301, "MCTI_THREEPOINT"},
                      {4278, 305, "MCTI_TWOPOINT"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    boxes_.clear();
    // Puts the chart back to mode 1 before each click, so the tool found afterwards was started by
    // this button.
    chart_->SetMouseMode(1, -1);
    Click(panel_.get(), row.button);
    EXPECT_EQ(chart_->GetMouseMode(), row.tool);
    EXPECT_EQ(boxes_, row.message ? std::vector<std::string>{FGetIdMsg(row.message)} : std::vector<std::string>{});
  }
  // The equal-value button ends its own tool, and its caption follows the tool.
  EXPECT_EQ(Caption(4278), FGetIdMsg("MCTT_DAT_REMOVEEQUALVALUE"));
  Click(panel_.get(), 4278);
  EXPECT_EQ(chart_->GetMouseMode(), 1);
  EXPECT_EQ(Caption(4278), FGetIdMsg("MCTT_DAT_APPLYEQUALVALUE"));
  // The chart is still in mode 1 here, so the caption goes by the mode passed in and not by the
  // chart's own.
  panel_->OnChartModeChanged(305);
  EXPECT_EQ(Caption(4278), FGetIdMsg("MCTT_DAT_REMOVEEQUALVALUE"));
}

TEST_F(IlmokPanelTest, EqualValuesAreListedRemovedAndResetTogetherWithTheBaseObject) {
  for (int v : {9, 17, 26}) panel_->OnIlmokEqualValueNotify(v, 1);
  panel_->OnIlmokEqualValueNotify(40, 0);  // no flag: not a measurement
  ASSERT_EQ(Grid()->GetMaxRows(), 3);
  EXPECT_EQ(Grid()->CellText(1, 2), "17");
  EXPECT_EQ(Grid()->CellText(2, 2), "X");
  EXPECT_EQ(Grid()->FormatAt(3, 2).buttonText, platform::Utf8ToSjis("削除"));

  // Without the chart's base object nothing can be applied.
  panel_->OnGridClick(2, 1);
  // The refused click leaves the mark as it was and shows one message.
  EXPECT_EQ(Grid()->CellText(2, 1), "X");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], FGetIdMsg("MCTI_MUSTILMOKHILOBASE"));
  // Titles and other columns do nothing.
  for (auto [col, row] : {std::pair{2L, 0L}, {1L, 1L}, {3L, 1L}, {2L, 9L}}) panel_->OnGridClick(col, row);
  // Still the one message from before: the title row, columns 1 and 3, and row 9 beyond the three
  // rows were all ignored.
  EXPECT_EQ(boxes_.size(), 1u);

  // A counting mode makes the base object.
  EXPECT_EQ(chart_->GetToolInfoByType(302).nToolType, 0);
  // Selects the first of the three radio buttons without a notification; the click below is what
  // makes the base object, seen as tool type 302 where 0 stood for none.
  panel_->CheckRadioButton(4291, 4293, 4291);
  Click(panel_.get(), 4291);
  EXPECT_EQ(panel_->m_nBaseMode, 1);
  EXPECT_EQ(chart_->GetToolInfoByType(302).nToolType, 302);
  EXPECT_EQ(chart_->GetBaseLineMode(), 1);

  // Removes the 17 in row 2, and 26 moves up into its place.
  panel_->OnGridButton(3, 2);
  ASSERT_EQ(Grid()->GetMaxRows(), 2);
  EXPECT_EQ(Grid()->CellText(1, 1), "9");
  EXPECT_EQ(Grid()->CellText(1, 2), "26");
  panel_->OnGridButton(3, 5);  // no such row
  EXPECT_EQ(Grid()->GetMaxRows(), 2);

  // The reset empties the list and takes the base object off the chart too, so its tool type is 0
  // again.
  Click(panel_.get(), 4281);
  EXPECT_EQ(Grid()->GetMaxRows(), 0);
  EXPECT_EQ(chart_->GetToolInfoByType(302).nToolType, 0);
}

}  // namespace

#pragma GCC visibility pop
