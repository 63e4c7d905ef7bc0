// Rows with their own series and indicators, compiled by the real compiler
// from a formula store of the test: history answers create and compute the
// indicator cells, parameter trials roll back, a closing page stops the
// creation; and the previous closes from each row's daily answer.
#include "IndicatorFixture.h"
#include "dialogs/ColumnSelectDlg.h"

#include <functional>

namespace {

using quotetest::Rows;
using quotetest::Bands;
using quotetest::kYClose;
using quotetest::kClose;
using quotetest::k2YClose;
using quotetest::k3YClose;

// Checks indicator columns, the column chooser and the previous closes on pages whose rows own a
// daily series. UseIndicatorColumns lays out code, close and the two shown lines of Bands;
// SetSymbols then binds a row, the refresh timer creates its indicator, and a played history
// answer gives it bars to compute from. Results are read from the grid, DDE, tips and the row's
// cells. Grid columns count from 1 but cells from 0, so grid column 3 is cells[2]; the header rows
// are -1000 and -999. The chooser edits rows of its own, which reach the page only on OK.
TEST_F(Rows, TheIndicatorHeaderSpansItsShownLines) {
  UseIndicatorColumns();
  EXPECT_EQ(page->headerVisible, 1);
  LONG anchor = 0, anchorRow = 0, width = 0, height = 0;
  page->grid.Grid()->GetCellSpan(3, -1000, &anchor, &anchorRow, &width, &height);
  EXPECT_EQ(anchor, 3);
  EXPECT_EQ(width, 2) << "Up and Dn, not Mid";
  EXPECT_EQ(height, 1);
  EXPECT_EQ(page->CellText(3, -999), CString("Up"));
  EXPECT_EQ(page->CellText(4, -999), CString("Dn"));
  EXPECT_EQ(page->CellText(3, -1000), CString("Bands"));
  page->grid.Grid()->GetCellSpan(2, -1000, &anchor, &anchorRow, &width, &height);
  EXPECT_EQ(height, 2) << "a basic column's header spans both rows";
  EXPECT_GT(page->grid.GetRowHeight(-1000), 0);
}

TEST_F(Rows, HistoryAnswersCreateAndComputeTheIndicatorCells) {
  UseIndicatorColumns();
  SetSymbols(page, {"USDJPY"});
  ASSERT_GE(page->rows[0].managerKey, 0.0);
  FireTimer(page, CQuoteDlg::kRefreshTimer);
  ASSERT_NE(page->rows[0].cells[2].indicator, nullptr) << "the first column of the run creates it";
  // One indicator serves both lines. Only the first cell of the run holds the pointer, so code
  // that starts from the Dn cell has to go through the key.
  EXPECT_EQ(page->rows[0].cells[3].indicator, nullptr) << "its next column finds it by the key";
  EXPECT_EQ(page->RowManager(0)->GetIndicatorList().size(), 1u);
  ASSERT_EQ(page->rows[0].cells[2].params.size(), 1u) << "the indicator's defaults are recorded";
  EXPECT_EQ(page->rows[0].cells[2].params[0].value, CString("2"));
  // Command 100 answers 0 while a request has no reply: here one is sent and none received, and
  // after the history below the counts match and it answers 1.
  EXPECT_EQ(page->requestsSent, 1) << "short history: more is asked for";
  EXPECT_EQ(page->repliesReceived, 0);
  EXPECT_EQ(page->ExecuteCommand(100, "", 0), 0) << "not ready while history is awaited";
  EXPECT_EQ(page->CellText(3, 1), CString("")) << "no real bar yet";

  // The closes of the played bars rise by 1 from 101, so bar 40 closes at 140. With LEN at 2 the
  // lines are 140 + 2 = 142 and 140 - 2 = 138.
  Play("history last day" + Days(40, kServerTime));
  EXPECT_EQ(page->repliesReceived, 1);
  EXPECT_EQ(page->ExecuteCommand(100, "", 0), 1);
  EXPECT_EQ(page->CellText(3, 1), CString("142.00")) << "the latest close + 2";
  EXPECT_EQ(page->CellText(4, 1), CString("138.00"));
  ASSERT_TRUE(ConnectDde("USDJPY"));
  page->UpdateRowIndicators(0);
  EXPECT_EQ(FGetDdeData("USDJPY", "Bands.Up.31"), CString("142.00")) << "key, line, period type and count";
  EXPECT_EQ(FGetDdeData("USDJPY", "Bands.Dn.31"), CString("138.00"));

  // A parameter trial reports failures and computes with what it was given.
  CStringArray names, values;
  names.Add("LEN");
  values.Add("5");
  // An empty string means no failure; a key without a column gives the same answer.
  EXPECT_EQ(page->TryIndicatorParams(0, "Bands", names, values), CString());
  EXPECT_EQ(page->TryIndicatorParams(0, "Nothing", names, values), CString()) << "no such column";
  // The stored parameters are applied again: the trial rolls back.
  page->ApplyCellIndicator(0, 2, FALSE, "Bands");
  EXPECT_EQ(page->CellText(3, 1), CString("142.00"));
  // ApplyCellIndicator takes the parameters from the cell, so a changed value there shows after
  // the next call: 140 + 10 = 150.
  page->rows[0].cells[2].params[0].value = "10";
  page->ApplyCellIndicator(0, 2, FALSE, "Bands");
  EXPECT_EQ(page->CellText(3, 1), CString("150.00"));

  // The cell's pointer and the manager's entry have to go together; a pointer left behind would
  // refer to an indicator the manager no longer lists.
  page->RemoveCellIndicator(0, 2);
  EXPECT_EQ(page->rows[0].cells[2].indicator, nullptr);
  EXPECT_TRUE(page->RowManager(0)->GetIndicatorList().empty());
}

TEST_F(Rows, ClosingDuringCreationStopsBeforeTheNextCell) {
  UseIndicatorColumns();
  SetSymbols(page, {"USDJPY"});
  // The page's close is queued: creation ends before it makes anything.
  page->PostMessage(WM_CLOSE, 0, 0);
  page->CreateRowIndicators(0);
  EXPECT_EQ(page->rows[0].cells[2].indicator, nullptr);
  // Pumping takes the close out of the queue, so the second call has to stop on the closing flag
  // and not on a waiting message.
  quotetest::Pump();
  page->closing = 1;
  page->CreateRowIndicators(0);
  EXPECT_EQ(page->rows[0].cells[2].indicator, nullptr);
  page->closing = 0;
}

TEST_F(Rows, AnIndicatorColumnExpandsIntoItsShownLines) {
  // Each row holds its own list of columns, so the layout is set in all of them.
  for (QuoteRowInfo& row : page->rows) {
    row.cells.clear();
    row.cells.push_back(MakeDefaultColumn(1, page->Kind(5), page->Kind(0), page->Kind(5)));
    // The indicator is entered as a single column without a caption. ResetColumnVector turns it
    // into Up and Dn, so three columns become four and the close moves from column 3 to 4.
    row.cells.push_back(MakeDefaultColumn(2, "", page->Kind(2), "Bands"));
    row.cells.push_back(MakeDefaultColumn(3, page->Kind(kClose), page->Kind(0), page->Kind(kClose)));
  }
  page->ResetColumnVector();
  for (const QuoteRowInfo& row : page->rows) {
    ASSERT_EQ(row.cells.size(), 4u);
    EXPECT_EQ(row.cells[1].caption, CString("Up"));
    EXPECT_EQ(row.cells[2].caption, CString("Dn")) << "the hidden middle line gets no column";
    EXPECT_EQ(row.cells[2].key, CString("Bands"));
    EXPECT_EQ(row.cells[3].caption, page->Kind(kClose));
    for (size_t c = 0; c < row.cells.size(); ++c) EXPECT_EQ(row.cells[c].columnNo, int(c + 1));
  }
  // The column menu of the span shows and hides its columns.
  page->BuildGrid();
  page->LayoutRows(-1, -1);
  // The command works from the clicked column: 2 is where the span begins, and command 51 toggles
  // column 3, its second line.
  page->clickColumn = 2;
  page->SendMessage(WM_COMMAND, 51, 0);
  // GetColHidden tells about the current column, so column 3 is made current first.
  page->grid.SetCol(3);
  EXPECT_TRUE(page->grid.GetColHidden());
  // Looking at the fifth row shows that the flag is written beyond the first row, as the rows keep
  // separate cells.
  EXPECT_EQ(page->rows[4].cells[2].visible, 0);
  page->SendMessage(WM_COMMAND, 51, 0);
  page->grid.SetCol(3);
  EXPECT_FALSE(page->grid.GetColHidden());
  EXPECT_EQ(page->rows[4].cells[2].visible, 1);
}

// The column chooser on the page's rows, driven inside its modal loop.
class Chooser : public Rows {
 protected:
  // Opens the chooser by command 35011 and runs drive in place of its modal loop. The result is
  // IDCANCEL whatever drive did, so edits made there must not show on the page. The hook is called
  // within ExecuteCommand, which is why it may capture drive by reference. A failed ASSERT in
  // drive leaves only that function; the dialog is still cancelled and the former hook put back.
  INT_PTR Run(const std::function<void(CColumnSelectDlg&)>& drive) {
    auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CColumnSelectDlg*>(loop.window);
      if (!dialog) return IDCANCEL;
      drive(*dialog);
      return IDCANCEL;
    });
    page->ExecuteCommand(35011, "", 0);
    platform::mfc::SetModalHook(previous);
    return 0;
  }
  static void Select(CListCtrl& list, std::vector<int> entries) {
    // Setting a state adds to the selection, so the old one is cleared first; otherwise entries
    // from an earlier step would be added or moved too.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    for (int i : entries) list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  static std::vector<std::string> Entries(CListCtrl& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, 0).str());
    return texts;
  }
  static std::vector<std::string> Keys(const QuoteRowInfo& row) {
    std::vector<std::string> keys;
    for (const QuoteCellInfo& cell : row.cells) keys.push_back(cell.key.str());
    return keys;
  }
};

TEST_F(Chooser, BasicColumnsGoBehindTheSelectedOneAndLeaveTheOffer) {
  const std::vector<std::string> before = Keys(page->rows[0]);
  Run([&](CColumnSelectDlg& d) {
    EXPECT_EQ(Entries(d.selected).size(), before.size() - 1) << "the code column is not listed";
    // Copied before Add, which takes the chosen names out of the offer.
    const std::vector<std::string> offered = Entries(d.available);
    ASSERT_GE(offered.size(), 3u);
    // The list leaves out the code column, so entry 1 is cells[2] and the three new columns land
    // in cells[3] to cells[5].
    Select(d.selected, {1});
    Select(d.available, {0, 1, 2});
    d.Add();
    const std::vector<std::string> keys = Keys(d.rows[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keys[size_t(3 + i)], offered[size_t(i)]) << i;
    for (const QuoteRowInfo& row : d.rows)
      for (size_t c = 0; c < row.cells.size(); ++c) EXPECT_EQ(row.cells[c].columnNo, int(c + 1));
    for (const std::string& name : Entries(d.available)) EXPECT_NE(name, offered[0]);
    SavePicture(&d, "column_chooser.png");
    // Up on the first entry and Down on the last change nothing.
    const auto rows = d.rows;
    Select(d.selected, {0});
    d.Move(true);
    Select(d.selected, {d.selected.GetItemCount() - 1});
    d.Move(false);
    EXPECT_EQ(d.rows, rows);
    // Entry 0 is cells[1], so moving it down swaps cells[1] and cells[2]. Both still hold their
    // keys from before, as the new columns went in behind them.
    Select(d.selected, {0});
    d.Move(false);
    EXPECT_EQ(Keys(d.rows[0])[1], before[2]);
    EXPECT_EQ(Keys(d.rows[0])[2], before[1]);
    EXPECT_EQ(Keys(d.rows[0])[0], before[0]) << "the code column stays first";
  });
  EXPECT_EQ(Keys(page->rows[0]), before) << "cancel leaves the page";
}

TEST_F(Chooser, IndicatorsAreNumberedAndLimitedToTen) {
  UseIndicatorColumns();
  Run([&](CColumnSelectDlg& d) {
    EXPECT_EQ(d.indicatorCount, 1) << "the indicator's line columns are one entry";
    EXPECT_EQ(Entries(d.selected), (std::vector<std::string>{Keys(page->rows[0])[1], "Bands"}));
    d.kindBox.SetCurSel(1);
    // SetCurSel sends no change notification, so the offer is refilled by hand.
    d.FillAvailable(0);
    ASSERT_EQ(Entries(d.available), std::vector<std::string>{"Bands"});
    // Unlike a basic column, an indicator stays on offer after it is added, so the same entry can
    // be added again and again.
    Select(d.available, {0});
    Select(d.selected, {1});
    d.Add();
    EXPECT_EQ(Entries(d.selected), (std::vector<std::string>{Keys(page->rows[0])[1], "Bands:1", "Bands:2"}));
    Select(d.selected, {1});
    d.Remove();
    EXPECT_EQ(Entries(d.selected).back(), "Bands") << "alone again: the plain name";
    boxes.clear();
    // One indicator is left at this point: nine of the ten adds bring the count to 10, and the
    // last is refused with a single message.
    for (int i = 0; i < 10; ++i) {
      Select(d.available, {0});
      d.Add();
    }
    EXPECT_EQ(d.indicatorCount, 10);
    EXPECT_EQ(boxes, std::vector<std::string>{quotetest::Sjis("テクニカル指標は10個まで表示できます。")});
    // Entry 0 is the close and entries 1 to 10 are indicators, so this removes one of them. The
    // count falls to 9 and the next add is accepted again.
    Select(d.selected, {2});
    d.Remove();
    Select(d.available, {0});
    d.Add();
    EXPECT_EQ(d.indicatorCount, 10);
  });
}

TEST_F(Chooser, OkGivesThePageItsNewColumns) {
  UseIndicatorColumns();
  // Run ends in cancel, so this test has its own hook, which closes the dialog with IDOK.
  auto previous = platform::mfc::SetModalHook([](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = dynamic_cast<CColumnSelectDlg*>(loop.window);
    if (!dialog) return IDCANCEL;
    dialog->kindBox.SetCurSel(0);
    dialog->FillAvailable(0);
    dialog->available.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog->Add();
    dialog->EndDialog(IDOK);
    return IDOK;
  });
  // Bound before the chooser opens, so that the last check can tell whether the symbol survives
  // the change of columns.
  SetSymbols(page, {"USDJPY"});
  page->ExecuteCommand(35011, "", 0);
  platform::mfc::SetModalHook(previous);
  ASSERT_EQ(page->rows[0].cells.size(), 5u) << "code, close, the new column and the indicator's two lines";
  EXPECT_EQ(page->rows[0].cells[3].caption, CString("Up"));
  EXPECT_EQ(page->rows[0].cells[4].caption, CString("Dn"));
  EXPECT_EQ(page->grid.GetMaxCols(), 5);
  EXPECT_EQ(page->CellText(1, 1), CString("USDJPY"));
}

TEST_F(Rows, PreviousClosesComeFromTheDailyAnswer) {
  SetColumns(page, {kYClose, kClose, k2YClose, k3YClose});
  struct Case {
    const char* what;
    int bars;
    long lastBar;
    // Closes rise by 1 from 101, so five bars end at 105. If the last bar is today's, yesterday's
    // close is the one before it, 104; if it is yesterday's, it is 105 itself. Two bars, 101 and
    // 102, leave only 101 before today, so the older closes stay empty.
    std::string yclose, close2, close3;
  } cases[] = {
      {"the last bar is today's", 5, kServerTime, "104.00", "103.00", "102.00"},
      {"the last bar is yesterday's", 5, kServerTime - 86400, "105.00", "104.00", "103.00"},
      {"two bars fill what they reach", 2, kServerTime, "101.00", "", ""},
  };
  // Gives the board the server's day, against which the last bar counts as today's or as 86400
  // seconds, one day, older.
  Play("currdate USDJPY " + std::to_string(kServerTime));
  for (const Case& c : cases) {
    // Clears what the case before has shown; the two-bar case expects empty cells and would
    // otherwise find 103.00 and the like still there.
    for (int r = 1; r <= 2; ++r)
      for (int col = 2; col <= 5; ++col) page->PutText(col, r, "");
    SetSymbols(page, {"USDJPY"});
    ASSERT_NE(page->rows[0].series, nullptr) << "the 2- to 4-day columns need the daily series";
    Play("history last day" + Days(c.bars, c.lastBar));
    EXPECT_EQ(Cell(page, 1, kYClose), c.yclose) << c.what;
    EXPECT_EQ(Cell(page, 1, k2YClose), c.close2) << c.what;
    EXPECT_EQ(Cell(page, 1, k3YClose), c.close3) << c.what;
  }
}

// Yesterday's close alone creates no daily series for the row; it takes one of the older closes,
// as in the test above.
TEST_F(Rows, OnlyTheYesterdayColumnAsksForNoDailySeries) {
  SetColumns(page, {kYClose, kClose});
  SetSymbols(page, {"USDJPY"});
  EXPECT_EQ(page->rows[0].series, nullptr);
}

// Pointing at any line column of an indicator shows its parameters; the
// code and basic columns show none.
TEST_F(Rows, IndicatorCellsTipTheirParameters) {
  UseIndicatorColumns();
  SetSymbols(page, {"USDJPY"});
  // The tip needs a created indicator, which the refresh timer brings without any wait.
  FireTimer(page, CQuoteDlg::kRefreshTimer);
  ASSERT_NE(page->rows[0].cells[2].indicator, nullptr);
  struct Case {
    LONG col, row;
    const char* tip;
  };
  // Column 4 has no indicator pointer of its own and must still give the tip of column 3. Row -999
  // is a header, and row 2 has no symbol.
  const Case cases[] = {{3, 1, "LEN[2]"}, {4, 1, "LEN[2]"}, {2, 1, ""}, {1, 1, ""}, {3, -999, ""}, {3, 2, ""}};
  for (const Case& c : cases) {
    platform::activex::GridEvent e;
    e.id = platform::activex::kEvTextTipFetch;
    e.col = c.col;
    e.row = c.row;
    e.tipWidth = 200;
    page->grid.Grid()->Fire(e);
    EXPECT_EQ(e.tipText, c.tip) << c.col << "," << c.row;
    // The flag must agree with the text: set with a tip, clear without one.
    EXPECT_EQ(e.showTip != FALSE, *c.tip != 0) << c.col << "," << c.row;
    if (*c.tip) {
      EXPECT_EQ(e.multiLine, 2);
      EXPECT_EQ(e.tipWidth, 100) << "halved";
    }
  }
}

// Deleting one line column of an indicator deletes its whole group and the
// indicator behind it; the header row of indicator names goes with the last.
TEST_F(Rows, DeletingALineColumnDeletesTheIndicatorGroup) {
  UseIndicatorColumns();
  SetSymbols(page, {"USDJPY"});
  FireTimer(page, CQuoteDlg::kRefreshTimer);
  ASSERT_EQ(page->RowManager(0)->GetIndicatorList().size(), 1u);
  // Column 4 is Dn, but the indicator hangs on the cell of column 3. The deletion has to widen to
  // both columns to release it, which leaves the code and the close.
  page->DeleteColumns(4, 4);
  ASSERT_EQ(page->rows[0].cells.size(), 2u);
  EXPECT_EQ(page->grid.GetMaxCols(), 2);
  EXPECT_TRUE(page->RowManager(0)->GetIndicatorList().empty());
  EXPECT_EQ(page->headerVisible, 0);
  EXPECT_EQ(page->grid.GetRowHeight(-1000), 0);
}

}  // namespace
