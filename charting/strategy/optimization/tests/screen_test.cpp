// The screen as the chart screen drives it: "INIT" lists the numeric inputs
// of the enabled signals, double-click copies the current value, Start runs
// every combination (on this thread and on several workers, with equal
// results), the progress text, stop, failing combinations, closing and a
// new "INIT" during a run.
#include "OptimizeFixture.h"
#include "OptimizeProgressDlg.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

using namespace sysopttest;

class ScreenTest : public OptimizeTest {};

TEST_F(ScreenTest, InitListsTheNumericInputsOfTheEnabledSignals) {
  Store("Mixed", "var x = 0;\r\n", "A=14\r\nB=-2.5\r\nC=close\r\nD=1.2.3\r\n");
  Store("Edge", "var x = 0;\r\n", "E=.5\r\nF=+3\r\nG=\r\n");
  Store("Pair", "var x = 0;\r\n", "H=1\r\nI=2\r\n");
  Store("Off", "var x = 0;\r\n", "J=5\r\n");
  QN2::Strategy* strategy = ChartStrategy({"Mixed", "Edge", "Pair", "Off"});
  strategy->GetSySignal("Off")->SetOff(true);
  CSysOptimizationDlg& screen = Open(strategy);
  EXPECT_EQ(screen.ParamNames(), (std::vector<std::string>{"A", "B", "G", "H", "I"}));
  EXPECT_EQ(screen.RowTitles(), (std::vector<std::string>{"Mixed", "", "Edge", "Pair", ""}));
  CSpreadSheet& grid = screen.Grid();
  ASSERT_EQ(grid.GetMaxRows(), 5);
  const struct {
    LONG row;
    const char* title;
    const char* name;
    const char* value;
  } rows[] = {{1, "Mixed", "A", "14"}, {2, " ", "B", "-2.5"}, {3, "Edge", "G", ""}, {4, "Pair", "H", "1"}, {5, " ", "I", "2"}};
  for (const auto& r : rows) {
    EXPECT_EQ(Cell(grid, 0, r.row), r.title) << "row " << r.row;
    EXPECT_EQ(Cell(grid, 1, r.row), r.name) << "row " << r.row;
    for (LONG col = 2; col <= 4; ++col) EXPECT_EQ(Cell(grid, col, r.row), r.value) << "row " << r.row << " col " << col;
    EXPECT_EQ(Cell(grid, 5, r.row), "1") << "row " << r.row;
  }
  EXPECT_EQ(grid.Grid()->CellText(1, platform::activex::kHeaderRow), Text("MSBU_SO_PARAM"));
  EXPECT_EQ(grid.Grid()->CellText(5, platform::activex::kHeaderRow), Text("MSBU_SO_STEP"));
  EXPECT_EQ(grid.GetActiveCol(), 3);
  EXPECT_EQ(grid.GetActiveRow(), 1);
  EXPECT_TRUE(boxes_.empty());
  CString caption;
  screen.OwnerWindow()->GetWindowText(caption);
  EXPECT_EQ(std::string(caption.GetString()), Text("MSBT_SO_CAPTION") + " - Mixed, Edge, Pair()");
}

// The caption names the chart's pair and interval as the chart's own window
// does: the side's text for the name's suffix, the interval's name; a
// series without a name shows its code.
TEST_F(ScreenTest, TheCaptionNamesThePairAndIntervalAsTheChartShowsThem) {
  Store("Pair", "var x = 0;\r\n", "H=1\r\n");
  const struct {
    const char* name;
    const char* code;
    QN2::PeriodType period;
    int interval;
    std::string shown;
  } cases[] = {
      {"EUR/JPY_M", "EURJPY", QN2::Day, 1, "EUR/JPY " + Text("MCTT_MID") + " - " + Text("MCTT_DAT_DAILY")},
      {"USD/JPY_B", "USDJPY", QN2::Minute, 5, "USD/JPY " + Text("MCTT_BID") + " - 5" + Text("MCTT_DAT_MINUTE")},
      {"GBP/JPY_S", "GBPJPY", QN2::Week, 1, "GBP/JPY " + Text("MCTT_ASK") + " - " + Text("MCTT_DAT_WEEKLY")},
      {"", "AUDJPY", QN2::Month, 1, "AUDJPY - " + Text("MCTT_DAT_MONTHLY")},
  };
  for (const auto& c : cases) {
    series_->SetSymbolName(c.name);
    series_->SetSymbolCode(c.code);
    series_->SetPeriodProperty(c.period, c.interval);
    CSysOptimizationDlg& screen = Open(ChartStrategy({"Pair"}));
    CString caption;
    screen.OwnerWindow()->GetWindowText(caption);
    EXPECT_EQ(std::string(caption.GetString()), Text("MSBT_SO_CAPTION") + " - Pair(" + c.shown + ")") << c.name;
    EXPECT_EQ(std::string(caption.GetString()).find("_"), std::string::npos) << caption.GetString();
    CloseScreen();
  }
}

TEST_F(ScreenTest, NoParameterAtAllShowsTheMessage) {
  Store("Plain", "var x = 0;\r\n", "");
  Store("Words", "var x = 0;\r\n", "K=close\r\n");
  const struct {
    std::vector<std::string> ids;
    bool disable;
    bool message;
  } cases[] = {{{"Plain"}, false, true}, {{"Words"}, true, true}, {{"Words"}, false, false}};
  for (const auto& c : cases) {
    boxes_.clear();
    QN2::Strategy* strategy = ChartStrategy(c.ids);
    if (c.disable) strategy->Disable();
    CSysOptimizationDlg& screen = Open(strategy);
    EXPECT_EQ(screen.Grid().GetMaxRows(), 0) << c.ids[0];
    EXPECT_EQ(boxes_, c.message ? std::vector<std::string>{Text("MSBM_SO_NOPARAM")} : std::vector<std::string>{})
        << c.ids[0] << (c.disable ? " disabled" : "");
    if (c.message) {
      EXPECT_EQ(captions_.back(), Text("MSBT_SO_CAPTION"));
    }
    CloseScreen();
  }
}

TEST_F(ScreenTest, DoubleClickOnTheCurrentValueCopiesIt) {
  CSysOptimizationDlg& screen = Open(Crossover(200));
  screen.Grid().SetFloat(2, 2, 7.5);
  platform::activex::GridEvent e;
  e.id = platform::activex::kEvDblClick;
  e.col = 3;
  e.row = 2;
  screen.OnGridEvent(e);
  EXPECT_EQ(Cell(screen.Grid(), 3, 2), "4") << "another column copies nothing";
  e.col = 2;
  screen.OnGridEvent(e);
  double start = 0, end = 0;
  screen.Grid().GetFloat(3, 2, &start);
  screen.Grid().GetFloat(4, 2, &end);
  EXPECT_EQ(start, 7.5);
  EXPECT_EQ(end, 7.5);
}

// Runs with rows LEN1 1..2 and LEN2 4..6 (six combinations) on `workers`.
struct RunCase {
  int workers;
};

class RunTest : public OptimizeTest {
 protected:
  CSysOptimizationDlg& Prepared(int workers, int bars = 3000) {
    CSysOptimizationDlg& screen = Open(Crossover(bars));
    screen.SetWorkerCount(workers);
    SetRow(1, 1, 2, 1);
    SetRow(2, 4, 6, 1);
    return screen;
  }
  static std::vector<std::vector<std::string>> Values(const CSysOptimizationDlg& screen) {
    std::vector<std::vector<std::string>> values;
    for (const auto& r : screen.Results()) values.push_back(r.values);
    return values;
  }
};

TEST_F(RunTest, EveryCombinationInOdometerOrderWithTheProgressText) {
  CSysOptimizationDlg& screen = Prepared(1);
  screen.OnOK();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const std::vector<std::vector<std::string>> expected = {{"1.00", "4.00"}, {"2.00", "4.00"}, {"1.00", "5.00"},
                                                          {"2.00", "5.00"}, {"1.00", "6.00"}, {"2.00", "6.00"}};
  EXPECT_EQ(Values(screen), expected);
  EXPECT_EQ(screen.Steps(), (std::vector<double>{1, 1}));
  EXPECT_EQ(screen.Varied(), (std::vector<bool>{true, true}));
  ASSERT_NE(screen.Report(), nullptr);
  EXPECT_TRUE(screen.Report()->IsWindowVisible());
  EXPECT_GT(screen.Results()[0].trades, 10) << "the crossover trades";
  EXPECT_NE(screen.Results()[0], screen.Results()[5]);
}

TEST_F(RunTest, ProgressShowsTheTotalAndTheNextNumber) {
  CSysOptimizationDlg& screen = Prepared(1, 300);
  std::vector<std::string> texts;
  std::vector<int> positions;
  screen.SetRunObserver([&](int64_t) {
    ASSERT_NE(screen.Progress(), nullptr);
    texts.push_back(screen.Progress()->Text());
    positions.push_back(screen.Progress()->Position());
  });
  screen.OnOK();
  const std::string format = Text("MSBU_SO_PROGRESS");
  std::vector<std::string> expected;
  for (int k = 0; k < 6; ++k) expected.push_back(sysopt::ProgressText(format, 6, std::min(6, k + 2)));
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(positions, (std::vector<int>{0, 16, 33, 50, 66, 83}));
  EXPECT_EQ(screen.Progress(), nullptr) << "gone after the run";
}

TEST_F(RunTest, ParallelResultsEqualTheOneThreadResults) {
  std::vector<sysopt::OptimizeResult> alone;
  {
    CSysOptimizationDlg& screen = Prepared(1);
    screen.OnOK();
    alone = screen.Results();
    CloseScreen();
  }
  ASSERT_EQ(alone.size(), 6u);
  for (int workers : {2, 4, 8}) {
    CSysOptimizationDlg& screen = Prepared(workers);
    screen.OnOK();
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    ASSERT_EQ(screen.Results().size(), alone.size()) << workers << " workers";
    for (std::size_t i = 0; i < alone.size(); ++i)
      EXPECT_EQ(screen.Results()[i], alone[i]) << workers << " workers, combination " << i;
    CloseScreen();
  }
}

TEST_F(RunTest, StopDuringTheSeventhCombinationReportsSeven) {
  CSysOptimizationDlg& screen = Open(Crossover(500));
  screen.SetWorkerCount(1);
  SetRow(1, 4, 5, 1);
  SetRow(2, 4, 8, 1);
  screen.SetRunObserver([&](int64_t k) {
    if (k == 6) screen.RequestCancel();
  });
  screen.OnOK();
  EXPECT_EQ(screen.Results().size(), 7u) << "the combination in progress completes";
  EXPECT_EQ(screen.Report()->Grid().GetMaxRows(), 7);
}

// The workers are built one at a time between turns of the window's
// messages: a stop pressed as the run starts is heard before every worker
// has been built and handed a combination of its own.
TEST_F(RunTest, AStopAsTheRunStartsIsHeardBeforeEveryWorkerIsBuilt) {
  CSysOptimizationDlg& screen = Prepared(4);
  int turns = 0;
  screen.SetRunObserver([&](int64_t) {
    if (++turns == 1) screen.RequestCancel();
  });
  screen.OnOK();
  EXPECT_FALSE(screen.Running());
  EXPECT_LT(screen.Results().size(), 4u) << "combinations run after the stop";
}

TEST_F(RunTest, FailingCombinationsShowTheirMessagesInOrder) {
  const RunCase cases[] = {{1}, {3}};
  for (const auto& c : cases) {
    boxes_.clear();
    CSysOptimizationDlg& screen = Open(Crossover(300));
    screen.SetWorkerCount(c.workers);
    SetRow(1, 2, 4, 1);  // LEN1 3 throws
    SetRow(2, 5, 6, 1);
    screen.OnOK();
    EXPECT_EQ(Values(screen), (std::vector<std::vector<std::string>>{
                                  {"2.00", "5.00"}, {"4.00", "5.00"}, {"2.00", "6.00"}, {"4.00", "6.00"}}))
        << c.workers << " workers";
    ASSERT_EQ(boxes_.size(), 2u) << c.workers << " workers";
    EXPECT_EQ(boxes_[0], "Not Existing Data");
    CloseScreen();
  }
}

// A formula that does not compile fails in the step that builds it (on
// the calling thread for every worker): each combination fails there with
// the same messages, in order, as on one thread, and the run ends.
TEST_F(RunTest, AFormulaThatDoesNotBuildFailsEveryCombinationAsOnOneThread) {
  Store("Broken", "param LEN1 = $LEN1$;\r\nparam LEN2 = $LEN2$;\r\n#int broken = ;\r\n", "LEN1=2\r\nLEN2=4\r\n");
  compiledtest::FillMinuteSeries(*series_, 300, 7);
  std::vector<std::string> alone;
  for (int workers : {1, 3}) {
    boxes_.clear();
    CSysOptimizationDlg& screen = Open(ChartStrategy({"Broken"}));
    screen.SetWorkerCount(workers);
    SetRow(1, 1, 2, 1);
    SetRow(2, 4, 6, 1);
    screen.OnOK();
    EXPECT_FALSE(screen.Running()) << workers << " workers";
    EXPECT_TRUE(screen.Results().empty()) << workers << " workers";
    EXPECT_EQ(screen.Report(), nullptr) << workers << " workers";
    ASSERT_GE(boxes_.size(), 6u) << workers << " workers: a message for each combination";
    if (workers == 1) {
      alone = boxes_;
    } else {
      EXPECT_EQ(boxes_, alone) << workers << " workers";
    }
    CloseScreen();
  }
}

TEST_F(RunTest, EveryCombinationFailingShowsNoReport) {
  CSysOptimizationDlg& screen = Open(Crossover(300));
  screen.SetWorkerCount(2);
  SetRow(1, 3, 3, 1);
  SetRow(2, 4, 6, 1);
  screen.OnOK();
  EXPECT_EQ(boxes_.size(), 3u);
  EXPECT_TRUE(screen.Results().empty());
  EXPECT_EQ(screen.Report(), nullptr);
}

TEST_F(RunTest, ClosingOrANewInitDuringARunStopsIt) {
  for (int workers : {1, 3}) {
    for (bool close : {true, false}) {
      CSysOptimizationDlg& screen = Prepared(workers);
      QN2::Strategy* strategy = screen.ChartStrategy();
      int calls = 0;
      screen.SetRunObserver([&](int64_t) {
        if (++calls != 1) return;
        if (close) {
          screen.CloseWindow();
        } else {
          Init(strategy);
        }
      });
      screen.OnOK();
      Pump();
      if (close) {
        screen_ = nullptr;
        continue;
      }
      EXPECT_FALSE(screen.Running());
      EXPECT_TRUE(screen.Results().empty()) << "the new INIT cleared the results";
      EXPECT_EQ(screen.Report(), nullptr);
      screen.SetRunObserver({});
      CloseScreen();
    }
  }
}

TEST_F(RunTest, CombinationsBeyondThirtyTwoBitsAreRefused) {
  CSysOptimizationDlg& screen = Open(Crossover(100));
  SetRow(1, 1, 70000, 1);
  SetRow(2, 1, 70000, 1);
  int calls = 0;
  screen.SetRunObserver([&](int64_t) { ++calls; });
  screen.OnOK();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{Text("MSBM_SO_TOOMANY")});
}

}  // namespace

namespace {
// Whether a cell of the view has its editor open.
bool Editing(QTableView* view) {
  for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return true;
  return false;
}

// Tab from the grid's last cell (the last row's step) does not put a
// parameter's name, or any other cell that is no value to edit, into edit
// mode: the names and titles are the screen's, not the user's.
TEST_F(ScreenTest, TabFromTheLastCellEditsNoName) {
  CSysOptimizationDlg& screen = Open(Crossover(200));
  auto* view = static_cast<QTableView*>(screen.Grid().Grid()->View());
  ASSERT_NE(view, nullptr);
  screen.Grid().SetActiveCell(5, 2);
  view->setFocus();
  Pump();
  // Tab wraps to the first row; every cell it passes keeps its editor closed.
  for (int press = 1; press <= 3; ++press) {
    QTest::keyClick(view, Qt::Key_Tab);
    Pump();
    EXPECT_FALSE(Editing(view)) << "Tab " << press << " onto column " << view->currentIndex().column() + 1;
  }
  CloseScreen();
}
}  // namespace
