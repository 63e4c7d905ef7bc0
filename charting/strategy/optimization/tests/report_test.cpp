// The report: grouped parameter headers, figure headers and decimals, the
// hidden index; applying a result (button, double-click, after sorting,
// with a stale index, with an emptied chart strategy); the CSV file; a
// second run refilling the report; pictures of the screen and the report.
#include "OptimizeFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "qntest/LayoutFaults.h"

namespace {

using namespace sysopttest;
using platform::activex::kHeaderRow;
using platform::activex::kHeaderRow2;

// Runs a real optimisation and looks at the report it opens. Columns 1 to 3 are LEN1, LEN2 and K,
// columns 4 to 12 the figures, and column 13 the hidden zero-based index into the screen's
// Results(). That index is the link back to a result once the rows have been sorted.
class ReportTest : public OptimizeTest {
 protected:
  // Cross (LEN1, LEN2) and Second (K): three rows, LEN1 1..2 and LEN2 4..5.
  CSysOptimizationDlg& Ran(int decimals = 2, int32_t quantity = 1) {
    Store("Cross", kCrossover, "LEN1=2\r\nLEN2=4\r\n");
    // Places no order, so the trades come from Cross alone. It adds a third parameter that stays
    // at 7 and a title much longer than its parameter's name, which the column width check needs.
    Store("SecondSignalTitle", "param K = $K$;\r\n#int unused = (int)k;\r\n", "K=7\r\n");
    compiledtest::FillMinuteSeries(*series_, 1500, 7);
    QN2::Strategy* strategy = ChartStrategy({"Cross", "SecondSignalTitle"});
    QN2::TradeProp prop = strategy->GetTradeProp();
    prop.decimalsOptimisation = decimals;
    prop.quantity = quantity;
    strategy->SetTradeProp(prop);
    CSysOptimizationDlg& screen = Open(strategy);
    // The run has two workers, yet the tests count on a fixed order of results with LEN1 changing
    // fastest: (1, 4), (2, 4), (1, 5), (2, 5).
    screen.SetWorkerCount(2);
    // LEN1 stops short of 3, the value that throws and would end in a message box.
    SetRow(1, 1, 2, 1);
    SetRow(2, 4, 5, 1);
    screen.OnOK();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    return screen;
  }
  // Needs a finished run: before Ran() there is no screen or no report to dereference.
  COptimizeReportDlg& Report() { return *screen_->Report(); }
  std::string Head(LONG col, LONG row) { return Report().Grid().Grid()->CellText(col, row); }
};

TEST_F(ReportTest, HeadersGroupTheParametersAndHideTheIndex) {
  CSysOptimizationDlg& screen = Ran(3);
  ASSERT_NE(screen.Report(), nullptr);
  CSpreadSheet& grid = Report().Grid();
  EXPECT_EQ(Report().ParamCount(), 3);
  EXPECT_EQ(grid.GetMaxCols(), 13);
  EXPECT_EQ(Head(1, kHeaderRow), "(1) Cross");
  EXPECT_EQ(Head(3, kHeaderRow), "(2) SecondSignalTitle");
  EXPECT_EQ(Head(1, kHeaderRow2), "LEN1");
  EXPECT_EQ(Head(2, kHeaderRow2), "LEN2");
  EXPECT_EQ(Head(3, kHeaderRow2), "K");
  LONG anchorCol = 0, anchorRow = 0, cols = 0, rows = 0;
  // The call answers 2 for a cell covered by a span, 1 for the cell the span starts in and 0 for a
  // cell without one. Column 2 is covered by the span that starts in column 1.
  EXPECT_EQ(grid.Grid()->GetCellSpan(2, kHeaderRow, &anchorCol, &anchorRow, &cols, &rows), 2);
  EXPECT_EQ(anchorCol, 1);
  EXPECT_EQ(cols, 2) << "the first group spans its two columns";
  EXPECT_EQ(grid.Grid()->GetCellSpan(3, kHeaderRow, nullptr, nullptr, nullptr, nullptr), 0);
  const char* keys[] = {"MSBU_SO_NETPROFIT",         "MSBU_SO_TRADES",     "MSBU_SO_AVGPROFIT",
                        "MSBU_SO_AVGLOSS",           "MSBU_SO_PROFITFACTOR", "MSBU_SO_MAE",
                        "MSBU_SO_PERCENTPROFITABLE", "MSBU_SO_CONTPROFIT", "MSBU_SO_CONTLOSS"};
  // The strategy's three decimals go to the amounts and ratios, while the trade count and the two
  // MSBU_SO_CONT columns stay whole.
  const int decimals[] = {3, 0, 3, 3, 3, 3, 3, 0, 0};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(Head(4 + k, kHeaderRow), Text(keys[k])) << keys[k];
    EXPECT_EQ(grid.Grid()->GetCellSpan(4 + k, kHeaderRow, nullptr, nullptr, nullptr, &rows), 1) << keys[k];
    EXPECT_EQ(rows, 2) << keys[k] << " spans both header rows";
    EXPECT_EQ(grid.Grid()->FormatAt(4 + k, 1).numberDecimals, decimals[k]) << keys[k];
    // GetCellTextWidth measures the cell chosen by SetCol and SetRow, so both have to be set
    // first.
    grid.SetCol(4 + k);
    grid.SetRow(kHeaderRow);
    EXPECT_GE(grid.GetColWidth(4 + k), grid.GetCellTextWidth()) << keys[k] << ": the header fits its column";
  }
  EXPECT_TRUE(grid.Grid()->IsColumnHidden(13));
  // The title longer than its one name: the excess widens the column.
  EXPECT_EQ(grid.GetColWidth(3), static_cast<double>(std::string("SecondSignalTitle").size()));
  EXPECT_EQ(grid.GetColWidth(1), 7.0) << "Cross is shorter than LEN1 + LEN2; no column below 7";
  ASSERT_EQ(grid.GetMaxRows(), 4);
  for (LONG row = 1; row <= 4; ++row) {
    double index = -1;
    grid.GetFloat(13, row, &index);
    // Before any sort the rows stand in the order of the results, so row 1 carries index 0.
    EXPECT_EQ(index, row - 1);
    double trades = 0;
    grid.GetFloat(5, row, &trades);
    EXPECT_EQ(trades, screen.Results()[row - 1].trades);
  }
  // Whole parameters show as integers.
  EXPECT_EQ(grid.Grid()->CellText(1, 2), "2");
  EXPECT_EQ(grid.Grid()->CellText(3, 2), "7");
}

// Every value shows whole, with a unit of room beside it: a column is
// widened to its widest value as the grid draws it (net profits and
// losses of millions, at the strategy's decimals).
TEST_F(ReportTest, EachColumnIsWideEnoughForItsValues) {
  // The large quantity multiplies the profits and losses, so their texts outgrow the headers.
  Ran(2, 100000000);
  CSpreadSheet& grid = Report().Grid();
  ASSERT_EQ(grid.GetMaxRows(), 4);
  std::size_t longest = 0;
  // Stops at column 12, as the index in column 13 is hidden and its width does not matter.
  for (LONG col = 1; col <= 12; ++col)
    for (LONG row = 1; row <= 4; ++row) {
      const std::string text = grid.Grid()->CellText(col, row);
      if (col == 4) longest = std::max(longest, text.size());
      grid.SetCol(col);
      grid.SetRow(row);
      EXPECT_GE(grid.GetColWidth(col), grid.GetCellTextWidth() + 1) << "column " << col << " row " << row << ": " << text;
    }
  // Guards the test itself: with short values the loop above would pass without any column having
  // been widened.
  EXPECT_GT(longest, 12u) << "net profits wider than the column its header asks for";
}

// A click on a column's header sorts the results by it, ascending, and a
// second click on the same header descending; the apply then still takes
// each row's own result.
TEST_F(ReportTest, AHeaderClickSortsTheResultsByItsColumn) {
  CSysOptimizationDlg& screen = Ran();
  CSpreadSheet& grid = Report().Grid();
  ASSERT_EQ(grid.GetMaxRows(), 4);
  const auto column = [&](LONG col) {
    std::vector<double> values;
    for (LONG row = 1; row <= 4; ++row) {
      double v = 0;
      grid.GetFloat(col, row, &v);
      values.push_back(v);
    }
    return values;
  };
  const auto click = [&](LONG col) {
    platform::activex::GridEvent e;
    e.id = platform::activex::kEvClick;
    e.col = col;
    // Row 0 stands for the header in a grid event.
    e.row = 0;
    Report().OnGridEvent(e);
  };
  struct Case {
    const char* name;
    LONG col;
    bool descending;
  };
  // The order of the cases matters. The second repeats the first one's column to turn the
  // direction round, and the third shows that a new column starts ascending again.
  const Case cases[] = {{"net profit", 4, false}, {"net profit again", 4, true}, {"LEN2", 2, false}};
  for (const Case& c : cases) {
    click(c.col);
    // The values are compared with a sorted copy of themselves, so equal ones, such as LEN2 = 4,
    // 4, 5, 5, leave no doubt about the expected list.
    std::vector<double> shown = column(c.col), sorted = shown;
    if (c.descending)
      std::sort(sorted.begin(), sorted.end(), std::greater<>());
    else
      std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted) << c.name;
  }
  // The rows moved whole: each row's index still names its own result.
  for (LONG row = 1; row <= 4; ++row) {
    double index = -1, len2 = 0;
    grid.GetFloat(13, row, &index);
    grid.GetFloat(2, row, &len2);
    // values[1] is LEN2, kept as text. If a sort moved the cells without their index, the two
    // would differ.
    EXPECT_EQ(len2, std::strtod(screen.Results()[static_cast<size_t>(index)].values[1].c_str(), nullptr)) << row;
  }
}

TEST_F(ReportTest, ApplySetsTheRowsResultOnTheChartStrategyAfterSorting) {
  CSysOptimizationDlg& screen = Ran();
  CSpreadSheet& grid = Report().Grid();
  // The user sorts by the index, descending: row 1 is now the last result.
  grid.SetSortKey(1, 13);
  grid.SetSortKeyOrder(1, 2);
  grid.Grid()->Sort(1, 1, 13, 4, 0);
  double index = 0;
  grid.GetFloat(13, 1, &index);
  ASSERT_EQ(index, 3) << "sorted";
  // The active cell's row decides which result the button applies.
  grid.SetActiveCell(1, 1);
  Report().SendMessage(WM_COMMAND, IDOK, 0);
  Pump();
  QN2::SySignal* cross = screen.ChartStrategy()->GetSySignal("Cross");
  // Index 3 is the last result, LEN1 = 2 and LEN2 = 5. If the row number were used in place of the
  // index, row 1 would give 1 and 4.
  EXPECT_EQ(cross->GetIndiParam("LEN1", 1), "2.00");
  EXPECT_EQ(cross->GetIndiParam("LEN2", 1), "5.00");
  EXPECT_EQ(chart_.notices, std::vector<WPARAM>{0});

  // A double-click on another row applies that one.
  grid.SetActiveCell(2, 4);
  platform::activex::GridEvent e;
  e.id = platform::activex::kEvDblClick;
  e.col = 2;
  e.row = 4;
  Report().OnGridEvent(e);
  Pump();
  // After the descending sort row 4 holds index 0, the result (1, 4).
  EXPECT_EQ(cross->GetIndiParam("LEN1", 1), "1.00");
  EXPECT_EQ(cross->GetIndiParam("LEN2", 1), "4.00");
  EXPECT_EQ(chart_.notices.size(), 2u);
}

TEST_F(ReportTest, StaleIndexesAndAnEmptiedStrategyApplyNothing) {
  CSysOptimizationDlg& screen = Ran();
  QN2::SySignal* cross = screen.ChartStrategy()->GetSySignal("Cross");
  EXPECT_EQ(screen.ApplyResult(4, 0), 0) << "past the list";
  // WPARAM is unsigned, so -1 turns into the largest value and has to be caught by the upper
  // bound.
  EXPECT_EQ(screen.ApplyResult(static_cast<WPARAM>(-1), 0), 0);
  // Messages are pumped before the check, so that a notice still waiting in the queue would be
  // seen.
  Pump();
  // The text is still the stored "2". An applied result would have written it with two decimals.
  EXPECT_EQ(cross->GetIndiParam("LEN1", 1), "2");
  EXPECT_TRUE(chart_.notices.empty());
  EXPECT_EQ(screen.ApplyResult(1, 0), 1);
  Pump();
  EXPECT_EQ(chart_.notices.size(), 1u);
  // The higher index goes first, so that removing one signal does not shift the other. The pointer
  // cross must not be used from here on.
  screen.ChartStrategy()->DelSySignal(1);
  screen.ChartStrategy()->DelSySignal(0);
  // Index 0 is valid in the list of results, so the refusal comes from the strategy having no
  // signals.
  EXPECT_EQ(screen.ApplyResult(0, 0), 0) << "no signal left";
  Pump();
  EXPECT_EQ(chart_.notices.size(), 1u);
}

TEST_F(ReportTest, TheCsvHoldsTheDataRowsWithoutTheIndex) {
  CSysOptimizationDlg& screen = Ran();
  const std::string path = (dir_ / "result.csv").string();
  ASSERT_TRUE(Report().SaveCsvTo(path));
  // Binary mode leaves the line ends as they were written. A carriage return may then remain at
  // the end of a line, and cellsOf cuts it off.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  for (std::istringstream rows(text.str()); std::getline(rows, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u) << "a header row and the four results: " << text.str();
  const auto cellsOf = [](const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::istringstream cols(line.substr(0, line.find('\r'))); std::getline(cols, cell, ',');) cells.push_back(cell);
    return cells;
  };
  const std::vector<std::string> header = cellsOf(lines[0]);
  // Three parameters and nine figures. The header row holds the parameter names, not the group
  // titles above them.
  ASSERT_EQ(header.size(), 12u) << lines[0];
  EXPECT_EQ(header[0], "LEN1");
  EXPECT_EQ(header[2], "K");
  EXPECT_EQ(header[3], Text("MSBU_SO_NETPROFIT"));
  EXPECT_EQ(header[11], Text("MSBU_SO_CONTLOSS"));
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> cells = cellsOf(lines[i + 1]);
    ASSERT_EQ(cells.size(), 12u) << lines[i + 1];
    for (std::size_t j = 0; j < 2; ++j)
      EXPECT_EQ(std::strtod(cells[j].c_str(), nullptr), std::strtod(screen.Results()[i].values[j].c_str(), nullptr));
    // Compared as text, because a number comparison would also accept "12.00" for 12.
    EXPECT_EQ(cells[4], std::to_string(screen.Results()[i].trades)) << "trades without decimals";
  }
  // Emptied first, so that the one box counted below can only come from the failed save.
  boxes_.clear();
  EXPECT_FALSE(Report().SaveCsvTo((dir_ / "no_such_folder" / "x.csv").string()));
  ASSERT_EQ(boxes_.size(), 1u) << "a failed write is reported";
}

TEST_F(ReportTest, ASecondRunRefillsTheOpenReport) {
  CSysOptimizationDlg& screen = Ran();
  COptimizeReportDlg* report = screen.Report();
  // Three values of LEN1 times the two of LEN2 left from the first run give six results, two more
  // rows than the report held before.
  SetRow(1, 4, 6, 1);  // LEN1 3 would throw
  screen.OnOK();
  EXPECT_EQ(screen.Results().size(), 6u) << (boxes_.empty() ? "" : boxes_.front());
  // The pointers are compared: the second run has to fill the existing dialog and not create
  // another.
  EXPECT_EQ(screen.Report(), report) << "the same report";
  EXPECT_EQ(report->Grid().GetMaxRows(), 6);
  EXPECT_TRUE(report->IsWindowVisible());
}

TEST_F(ReportTest, PicturesOfTheScreenAndTheReport) {
  CSysOptimizationDlg& screen = Ran();
  QWidget* frame = screen.OwnerWindow()->GetWidget();
  QWidget* report = Report().GetWidget();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(report, nullptr);
  const QImage screenImage = frame->grab().toImage();
  const QImage reportImage = report->grab().toImage();
  EXPECT_GT(screenImage.width(), 300);
  EXPECT_GT(reportImage.width(), 400);
  // The grids paint their cells: more than one colour inside them.
  QWidget* view = Report().Grid().Grid()->View();
  ASSERT_NE(view, nullptr);
  const QImage cells = view->grab().toImage();
  std::set<QRgb> colours;
  // Every third pixel in each direction is enough to find the colours of text and cells.
  for (int y = 0; y < cells.height(); y += 3)
    for (int x = 0; x < cells.width(); x += 3) colours.insert(cells.pixel(x, y));
  EXPECT_GT(colours.size(), 2u);
  // Each fault becomes a non-fatal failure of its own, so one run lists them all and the pictures
  // are still kept afterwards.
  for (const std::string& fault : qntest::LayoutFaults(*screen.OwnerWindow())) ADD_FAILURE() << fault;
  for (const std::string& fault : qntest::LayoutFaults(Report())) ADD_FAILURE() << fault;
  Keep(frame, "screen.png");
  Keep(report, "report.png");
}

}  // namespace
