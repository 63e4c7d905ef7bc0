// The shared data window: which chart it follows, its rows for a bar, its
// sizes, its commands and the CSV file; the grid of its full mode.
#include <QTest>
#include <fstream>
#include <sstream>

#include "InputFixture.h"
#include "QNGridCtrl.h"
#include "QNInfoWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "QNLog.h"
#include <sqlite3.h>

namespace inputtest {
namespace {

using DataWindow = InputFixture;

// Gives one entry per row in row order. Separator rows, which have an empty name, are included, so
// the result is as long as m_vRows.
std::vector<std::string> Names(const CQNInfoWnd& w) {
  std::vector<std::string> out;
  for (const QNInfoRow& r : w.m_vRows) out.push_back(r.m_strName);
  return out;
}

// Returns the first row whose name matches exactly, or null when there is none. The pointer leads
// into m_vRows, so look the row up again after any call that builds the rows anew.
const QNInfoRow* Row(const CQNInfoWnd& w, const std::string& name) {
  for (const QNInfoRow& r : w.m_vRows)
    if (r.m_strName == name) return &r;
  return nullptr;
}

// Opens a message database of the given rows in the folder; false when the
// process had opened another one first (it opens once per process, and
// each test runs alone under CTest).
bool OpenMessages(const std::filesystem::path& folder, const std::string& rows, const char* key, const char* text) {
  sqlite3* db = nullptr;
  // SQLite creates the file when it is absent. If the folder already held a message table, CREATE
  // TABLE would fail and sqlite3_exec would stop there, without running the INSERT.
  sqlite3_open((folder / "msgdata2.db").c_str(), &db);
  const std::string sql = "CREATE TABLE message (key TEXT, value TEXT); INSERT INTO message VALUES " + rows + ";";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  // Closed before FInitMsgDb is given the folder, so this helper keeps no handle on the file.
  sqlite3_close(db);
  // The return value alone is not enough. Looking up one key and comparing its text shows that the
  // rows written here are the ones in use, which is what the callers depend on.
  return FInitMsgDb(folder.string()) == 1 && FGetIdMsg(key) == text;
}

TEST_F(DataWindow, OneWindowFollowsTheLastActivatedChartAndTheRemainingOnesOnDetach) {
  Make();
  ASSERT_NE(gpinfowndDataView, nullptr) << "the first chart window makes it";
  CQNInfoWnd* info = gpinfowndDataView;
  CQuorvChartCtrl* second = CreateQuorvChartWnd(parent_.get());
  EXPECT_EQ(gpinfowndDataView, info) << "one per process";
  CQNMainProp* a = &Wnd()->m_objProp;
  CQNMainProp* b = &static_cast<CQuorvChartWnd*>(second)->m_objProp;
  // Both fields are emptied by hand, so that the sizes and the current chart checked below come
  // only from the activations in this test and not from the making of the two windows.
  info->m_vExistMainProps.clear();
  info->m_pCurrentProp = nullptr;
  chart_->ActivateChart(TRUE);
  EXPECT_EQ(info->m_pCurrentProp, a);
  second->ActivateChart(TRUE);
  EXPECT_EQ(info->m_pCurrentProp, b);
  chart_->ActivateChart(TRUE);
  EXPECT_EQ(info->m_pCurrentProp, a);
  EXPECT_EQ(info->m_vExistMainProps.size(), 2u) << "activating again adds nothing";
  info->DetachMainProp(b);  // not current: only forgotten
  EXPECT_EQ(info->m_pCurrentProp, a);
  EXPECT_EQ(info->m_vExistMainProps.size(), 1u);
  // The detach above removed b from the list. Activating its chart enters it again and makes it
  // current, which sets up the other branch of DetachMainProp.
  second->ActivateChart(TRUE);
  info->DetachMainProp(b);  // current: the last remaining one follows
  EXPECT_EQ(info->m_pCurrentProp, a);
  // With no chart left to follow, the current pointer must become null and not keep the address of
  // the detached one.
  info->DetachMainProp(a);
  EXPECT_EQ(info->m_pCurrentProp, nullptr);
  second->DestroyWindow();
  delete second;
}

TEST_F(DataWindow, TheChartWindowsShowAndHideItThroughTheirLink) {
  Make();
  QNDataViewLink* link = GetDataViewLink();
  // The link is the same object as the data window, seen through its interface. The cast makes
  // both pointers one type before they are compared.
  ASSERT_EQ(link, static_cast<QNDataViewLink*>(gpinfowndDataView));
  link->ShowFor(Wnd(), 150);
  EXPECT_TRUE(link->IsShown());
  EXPECT_TRUE(gpinfowndDataView->IsWindowVisible());
  EXPECT_EQ(gpinfowndDataView->m_pCurrentProp, &Wnd()->m_objProp);
  // ShowFor takes a bar index, but the window remembers what GetXIndex makes of it for the first
  // price series. The expected value is therefore converted too and not written as 150.
  EXPECT_EQ(gpinfowndDataView->m_nLastIndex, Wnd()->m_objProp.GetOhlcProp(0)->GetXIndex(150));
  gpinfowndDataView->SendMessage(WM_CLOSE, 0, 0);  // the caption's close button only hides it
  EXPECT_FALSE(link->IsShown());
  EXPECT_EQ(gpinfowndDataView, link);
  EXPECT_FALSE(gpinfowndDataView->IsWindowVisible());
  // The font size lives in settings outside the window. The window holds its own copy,
  // m_nFontSize, which has the new value once RefreshGrid has run.
  DataViewSettings().nFontSize = 14;
  link->RefreshGrid();
  EXPECT_EQ(gpinfowndDataView->m_nFontSize, 14);
  // Sets the shared font size to 11 and applies it, so that the 14 used above does not stay
  // behind.
  DataViewSettings().nFontSize = 11;
  link->RefreshGrid();
}

TEST_F(DataWindow, TheRowsOfABarPricesIndicatorLinesAndThePriceAtTheMouse) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  const int slot = 150;
  // The row for the price at the mouse depends on the pane under the point, so the centre of the
  // price pane is used here and the centre of the lower pane further down.
  const CPoint inPrice = Area(0)->m_rcPlot.CenterPoint();
  info->ChangeDataInfoview(slot, inPrice.x, inPrice.y);
  const std::vector<std::string> names = Names(*info);
  ASSERT_GE(names.size(), 8u);
  // 61375 labels the price at the mouse. It is present here and must be gone at the end of the
  // test, while the other four labels do not depend on the point in this way.
  for (UINT label : {61116u, 61117u, 61118u, 61119u, 61375u}) EXPECT_NE(Row(*info, LoadResString(label)), nullptr) << label;
  const QNInfoRow* close = Row(*info, LoadResString(61119));
  EXPECT_TRUE(close->m_bFill);
  // The expected text comes from the same formatter applied to the raw series, so this checks that
  // the right bar is read and leaves the number format itself aside.
  EXPECT_EQ(close->m_strValue, FormatLargeNumber(data_->PriceVec(0)[slot], 0, TRUE));
  // The two indicator lines (MA in the price pane, RSI below) have rows.
  int lines = 0;
  for (const QNInfoRow& r : info->m_vRows)
    if (!r.m_strName.empty() && !r.m_strValue.empty() && !r.m_bFill) ++lines;
  // Filled rows are not counted, and the one for label 61119 is filled. That leaves three other
  // prices and two indicator lines as the minimum; further rows with a name and a value may add to
  // it, so only a lower bound is checked.
  EXPECT_GE(lines, 3 + 2);
  // Over the oscillator's pane there is no price row.
  const CPoint inLower = Area(1)->m_rcPlot.CenterPoint();
  // The slot is the same as before and only the point differs, so the missing row can only come
  // from the change of pane.
  info->ChangeDataInfoview(slot, inLower.x, inLower.y);
  EXPECT_EQ(Row(*info, LoadResString(61375)), nullptr);
}

TEST_F(DataWindow, PercentRowsCarryTheChangeAndSlotsPastTheBarsOnlyTheTime) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  CQNMainProp& prop = Wnd()->m_objProp;
  CQNOhlcProp* base = prop.GetOhlcProp(0);
  prop.m_bPercentChart = TRUE;
  // The base is chosen so that the price lies ten percent above it. For instance, a price of 110
  // gives a base of 100, and 110 / 100 - 1 is 0.10, shown as (10.00%).
  base->m_dPercentBase = data_->PriceVec(0)[100] / 1.1;
  // The point -1, -1 lies in no pane, so the rows are those of the slot alone, without a price at
  // the mouse.
  info->ChangeDataInfoview(100, -1, -1);
  const QNInfoRow* close = Row(*info, LoadResString(61119));
  ASSERT_NE(close, nullptr);
  EXPECT_NE(close->m_strValue.find("(10.00%)"), std::string::npos) << close->m_strValue;
  prop.m_bPercentChart = FALSE;
  // Empty slots at the right end: the time and a separator only.
  prop.m_nRightExtraDataCount = 5;
  // The recalculation brings the five extra slots into the data count. With n bars the count is n
  // + 5, so the slot asked for next is n + 3, well past the last bar at n - 1.
  prop.RecalcuAllData(0);
  info->ChangeDataInfoview(prop.GetDataCount() - 2, -1, -1);
  ASSERT_EQ(info->m_vRows.size(), 2u);
  EXPECT_FALSE(info->m_vRows[0].m_strName.empty());
  EXPECT_TRUE(info->m_vRows[1].m_strName.empty() && info->m_vRows[1].m_strValue.empty());
}

TEST_F(DataWindow, DerivedChartRowsByPriceStyle) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  CQNMainProp& prop = Wnd()->m_objProp;
  // One record only, so index 0 is the sole valid argument for ChangeDataInfoviewMainChartOnly in
  // this test.
  prop.m_vvDerivedData = {{0, 10, 1, 2400, 2600}};
  struct Case {
    int style;
    std::vector<UINT> extra;
  } cases[] = {{10, {61364, 61365}}, {17, {61361, 61363}}, {18, {61361, 61362}}, {15, {}}};
  for (const Case& c : cases) {
    prop.GetOhlcProp(0)->m_nOHLCChartType = c.style;
    info->ChangeDataInfoviewMainChartOnly(0);
    // Six rows are common to the styles tried here, and the extra ones follow from index 6. Styles
    // 10, 17 and 18 therefore give 8 rows, and style 15 gives 6.
    ASSERT_EQ(info->m_vRows.size(), 6 + c.extra.size()) << c.style;
    EXPECT_EQ(info->m_vRows[1].m_strName, LoadResString(61217));
    for (size_t i = 0; i < c.extra.size(); ++i)
      EXPECT_EQ(info->m_vRows[6 + i].m_strName, LoadResString(c.extra[i])) << c.style;
  }
  // The loop ended with style 15, which has no extra rows. Style 10 is set again so that the row
  // for 61364 exists when its value is read without a null check.
  prop.GetOhlcProp(0)->m_nOHLCChartType = 10;
  info->ChangeDataInfoviewMainChartOnly(0);
  EXPECT_EQ(Row(*info, LoadResString(61364))->m_strValue, FormatLargeNumber(2600, 0, TRUE));
  info->ChangeDataInfoviewMainChartOnly(5);  // no such record: rows kept
  EXPECT_EQ(info->m_vRows.size(), 8u);
}

TEST_F(DataWindow, SizesCommandsAndTheGridOfFullMode) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  // The mode is set directly, so that the first full-mode command below is known to switch it on;
  // the command toggles.
  info->m_bFullMode = FALSE;
  info->AdjustWindowSize();
  CRect window;
  info->GetWindowRect(&window);
  EXPECT_GE(window.Width(), 180);
  EXPECT_GE(window.Height(), 380);
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_FULLMODE, 0);
  EXPECT_TRUE(info->m_bFullMode);
  info->GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 520);
  EXPECT_EQ(window.Height(), 480);
  // The mode is also written to the profile as text, so the toggle has an effect beyond this
  // window object.
  EXPECT_EQ(GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_DATAVIEW_ISFULLMODE"), "1");
  CQNGridCtrl* grid = info->m_pGrid;
  ASSERT_NE(grid, nullptr);
  // Row 0 holds the headings, so bar i is found in row i + 1. The last bar, count - 1, thus lies
  // in row count, which is the focus row expected below.
  EXPECT_EQ(grid->GetRowCount(), Wnd()->m_objProp.GetDataCount() + 1);
  EXPECT_EQ(grid->GetColumnCount(), 1 + 4 + 2) << "time, four prices, MA and RSI lines";
  EXPECT_EQ(grid->GetFocusCell().row, Wnd()->m_objProp.GetDataCount()) << "the last bar selected";
  // Grid lines by command and by the interface.
  const int before = grid->GetGridLines();
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_GRIDLINE, 0);
  // Only a difference is checked, because the command toggles from whatever state the grid lines
  // were in. SetGridLine below sets a definite state instead.
  EXPECT_NE(grid->GetGridLines(), before);
  info->SetGridLine(TRUE);
  EXPECT_TRUE(info->IsGridLine());
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_FULLMODE, 0);
  EXPECT_FALSE(info->m_bFullMode);
  // The settings request goes to the chart's host.
  host_->seen.clear();
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_SETTINGS, 0);
  EXPECT_EQ(host_->Count(QNCHT_SHOWPROPWINDOW_NOTIFY), 1);
  // The kind of settings wanted is left in the chart's PROPTYPE string, where it can be read once
  // the notice has arrived.
  EXPECT_STREQ(chart_->GetStringProperty("PROPTYPE", 0), "PROPTYPE_DATAVIEWPROPERTY");
}

TEST_F(DataWindow, TheCsvFileIsWrittenAndOpenedOrReportedWhenItCannotBe) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  std::string chosen;
  // Answers modal loops in place of a user. Anything but a file dialog is cancelled, so an
  // unexpected dialog cannot hold up the run. The path is captured by reference, so the second
  // save gets a new one without another hook.
  auto modal = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::FileDialog) return IDCANCEL;
    EXPECT_FALSE(loop.fileDialog->m_bOpenFileDialog);
    loop.fileDialog->SetPathName(chosen.c_str());
    return IDOK;
  });
  std::vector<std::string> opened;
  // Records the target and reports success, so no program is started on the machine that runs the
  // test.
  auto shell = platform::mfc::SetShellHook([&](const CString&, const CString& target, const CString&) {
    opened.push_back(std::string(target));
    return TRUE;
  });
  int boxes = 0;
  auto box = platform::SetMessageBoxHook([&](HWND, const std::string&, const std::string&, UINT) {
    ++boxes;
    return IDOK;
  });
  chosen = (dir_ / "bars.csv").string();
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_SAVE, 0);
  std::ifstream in(chosen);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), std::string(Wnd()->m_objProp.GetDataText()));
  ASSERT_EQ(opened.size(), 1u);
  // The path is passed in double quotes, which keeps a folder name with spaces in one piece.
  EXPECT_EQ(opened[0], "\"" + chosen + "\"");
  // The parent folders do not exist, so the file cannot be created. This takes the failure path:
  // one message box and no further call to the shell.
  chosen = (dir_ / "missing" / "folder" / "bars.csv").string();
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_SAVE, 0);
  EXPECT_EQ(opened.size(), 1u) << "an unwritten file is not handed to the shell";
  EXPECT_EQ(boxes, 1);
  // Each Set call returned the hook that was there before. They are put back because the lambdas
  // capture local variables by reference, which are gone once the test returns.
  platform::SetMessageBoxHook(box);
  platform::mfc::SetShellHook(shell);
  platform::mfc::SetModalHook(modal);
}

TEST_F(DataWindow, TheDataWindowAndItsRowsAsAUserSeesThem) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  info->m_bFullMode = FALSE;
  info->UpdateDataInfoview(&Wnd()->m_objProp, 120);
  info->AdjustWindowSize();
  info->ShowWindow(SW_SHOWNOACTIVATE);
  // Carries out the pending paint, so that the picture taken next shows the rows of bar 120 in the
  // simple layout.
  info->UpdateWindow();
  const QImage picture = info->GetWidget()->grab().toImage();
  Keep(picture, "datawindow_simple.png");
  // The pictures are kept for looking at. The check is deliberately loose, since the exact pixels
  // depend on fonts and platform.
  EXPECT_GT(picture.width(), 150);
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_FULLMODE, 0);
  info->UpdateWindow();
  Keep(info->GetWidget()->grab().toImage(), "datawindow_full.png");
  // The second toggle leaves full mode again, so both the window and the stored profile value end
  // in simple mode.
  info->SendMessage(WM_COMMAND, QN_INFO_CMD_FULLMODE, 0);
  info->ShowWindow(SW_HIDE);
}

using Grid = InputFixture;

TEST_F(Grid, KeysMoveTheFocusCellWithinTheGrid) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNGridCtrl* grid = gpinfowndDataView->m_pGrid;
  ASSERT_NE(grid, nullptr);
  // Six rows, of which row 0 is fixed, and three columns: the focus may stand in rows 1 to 5 and
  // columns 0 to 2.
  grid->SetRowCount(6);
  grid->SetFixedRowCount(1);
  grid->SetColumnCount(3);
  // Up from row 1 stays, because row 0 is fixed. Tab at the end of a row goes on to the next, from
  // 2,2 to 3,0, but stays at the last cell 5,2. Home and End change the row and keep the column.
  struct Case {
    QNGridCell from;
    UINT key;
    QNGridCell to;
  } cases[] = {
      {{1, 0}, VK_DOWN, {2, 0}},  {{5, 0}, VK_DOWN, {5, 0}},  {{1, 0}, VK_UP, {1, 0}},
      {{2, 2}, VK_RIGHT, {2, 2}}, {{2, 1}, VK_LEFT, {2, 0}},  {{2, 2}, VK_TAB, {3, 0}},
      {{5, 2}, VK_TAB, {5, 2}},   {{3, 1}, VK_HOME, {1, 1}},  {{2, 1}, VK_END, {5, 1}},
  };
  for (const Case& c : cases) {
    grid->SetFocusCell(c.from.row, c.from.col);
    grid->SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(grid->GetFocusCell(), c.to) << "key " << c.key << " from " << c.from.row << "," << c.from.col;
  }
}

TEST_F(Grid, TheFocusNoticesAndTheWheel) {
  Make();
  chart_->ActivateChart(TRUE);
  CQNGridCtrl* grid = gpinfowndDataView->m_pGrid;
  gpinfowndDataView->m_bFullMode = TRUE;
  gpinfowndDataView->AdjustWindowSize();
  // Bar 0 belongs in row 1, below the headings, so the focus goes there and the view stands at the
  // top.
  gpinfowndDataView->SetupGrid(0);
  EXPECT_EQ(grid->GetFocusCell().row, 1);
  EXPECT_EQ(grid->GetScrollPos32(SB_VERT), 0);
  // One wheel notch is 120. Three lines with one notch move three rows, and one line with two
  // notches moves two; a negative delta scrolls down.
  struct Wheel {
    int lines;
    short delta;
    int rows;
  } wheels[] = {{3, -120, 3}, {1, -240, 2}};
  for (const Wheel& w : wheels) {
    grid->m_nWheelLines = w.lines;
    grid->m_nVPos = 0;
    // The cast to WORD keeps the bits of the negative delta in the high word, so that -120 travels
    // as 0xFF88.
    grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(w.delta)), 0);
    platform::PumpThreadMessages();
    // The scroll position is in pixels, so the rows are multiplied by the row height.
    EXPECT_EQ(grid->GetScrollPos32(SB_VERT), w.rows * grid->GetRowHeight()) << w.lines;
  }
  gpinfowndDataView->m_bFullMode = FALSE;
  EXPECT_GE(CQNGridCtrl::GetMouseScrollLines(), 0);
}

TEST_F(DataWindow, TheSymbolRowNamesThePriceSideInWords) {
  if (!OpenMessages(dir_, "('MCTT_ASK', 'Ask'), ('MCTT_BID', 'Bid'), ('MCTT_MID', 'Mid')", "MCTT_MID", "Mid"))
    GTEST_SKIP() << "another message database was opened first";
  // The endings _M, _S and _B give way to a space and the text for Mid, Ask and Bid. A name
  // without such an ending is unchanged, and so is a bare _M, which has no symbol before it.
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"EUR/JPY_M", "EUR/JPY Mid"}, {"USD/JPY_S", "USD/JPY Ask"}, {"USD/JPY_B", "USD/JPY Bid"},
      {"Nikkei 225 Futures", "Nikkei 225 Futures"}, {"_M", "_M"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SymbolCaption(c.name), c.shown) << c.name;
  // The row over a bar names the pair and its side, as the chart's title does.
  Make();
  data_->SetSymbolName("EUR/JPY_M");
  chart_->ActivateChart(TRUE);
  CQNInfoWnd* info = gpinfowndDataView;
  const CPoint inPrice = Area(0)->m_rcPlot.CenterPoint();
  info->ChangeDataInfoview(150, inPrice.x, inPrice.y);
  ASSERT_FALSE(info->m_vRows.empty());
  EXPECT_EQ(info->m_vRows[0].m_strName, "EUR/JPY Mid");
  EXPECT_EQ(Row(*info, "EUR/JPY_M"), nullptr);
}

}  // namespace
}  // namespace inputtest

namespace inputtest {
namespace {

TEST_F(DataWindow, IchimokuLineNamesArePaintedWithTheirMessageTexts) {
  if (!OpenMessages(dir_,
                    "('MMST_STANDARD_LINE', 'Kijun'), ('MMST_TURNING_LINE', 'Tenkan'), ('MMST_PRECEDING1_SPAN', 'SpanA'),"
                    " ('MMST_PRECEDING2_SPAN', 'SpanB'), ('MMST_DELAYTED_LINE', 'Chikou')",
                    "MMST_TURNING_LINE", "Tenkan"))
    GTEST_SKIP() << "another message database was opened first";
  // Only a known name at the very start is replaced, with case respected, and what follows it is
  // kept: TurningLine(9) becomes Tenkan(9). MyStandardLine and standardLine therefore stay as they
  // are.
  struct Case {
    const char* name;
    const char* painted;
  } cases[] = {
      {"StandardLine", "Kijun"},          {"TurningLine(9)", "Tenkan(9)"}, {"Preceding1Span", "SpanA"},
      {"Preceding2Span 52", "SpanB 52"},  {"DelaytedLine", "Chikou"},      {"standardLine", "standardLine"},
      {"MyStandardLine", "MyStandardLine"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CQNInfoWnd::PaintedName(c.name), c.painted) << c.name;
}

}  // namespace
}  // namespace inputtest
