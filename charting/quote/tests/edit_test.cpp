// Editing a page: codes, names and texts typed into the symbol column, the
// Delete, Insert and Enter keys, row and column deletion with the refused
// columns, and entries while the page loads.
#include "BoardFixture.h"
#include "qntest/QtApplication.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

QNTEST_QT_APPLICATION();

enum : int { kYClose = 9, kClose = 10, kOpen = 11, kHigh = 12 };

constexpr LONG kEnter = 0x0D, kInsert = 0x2D, kDelete = 0x2E;

class Edit : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    if (!page) return;
    SetColumns(page, {kYClose, kClose, kOpen, kHigh});
    boxes.clear();
    previousBoxes_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(previousBoxes_);
    BoardTest::TearDown();
  }

  // Types the text into the symbol cell of the grid row as the grid reports it.
  void Type(int gridRow, const char* text) {
    page->grid.Grid()->SetText(1, gridRow, text);
    platform::activex::GridEvent e;
    e.id = platform::activex::kEvChange;
    e.col = 1;
    e.row = gridRow;
    page->grid.Grid()->Fire(e);
    quotetest::Pump();
  }
  // A key down on the active cell; the key code as the page leaves it.
  LONG Key(LONG code) {
    platform::activex::GridEvent e;
    e.id = platform::activex::kEvKeyDown;
    e.keyCode = code;
    page->grid.Grid()->Fire(e);
    quotetest::Pump();
    return e.keyCode;
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const QuoteRowInfo& row : page->rows) codes.push_back(row.symbol.str());
    return codes;
  }

  std::vector<std::string> boxes;
  platform::MessageBoxHook previousBoxes_;
};

TEST_F(Edit, TypedEntriesBecomeSymbolOrTextRows) {
  struct Case {
    const char* typed;
    const char* shown;
    const char* code;
    int invalid;
    LONG spanWidth;  // of the symbol cell; 0 not spanned
  };
  const Case cases[] = {
      {"usdjpy", "USDJPY", "USDJPY", 0, 0},
      {"EURJPY", "EURJPY", "EURJPY", 0, 0},
      {"nktvl", "NKTVL", "NK50F", 0, 0},
      {"NK50F", "NKTVL", "NK50F", 0, 0},
      {"EURJPY_S", "EURJPY", "EURJPY", 0, 0},
      {"Hello board", "Hello board", "Hello board", 1, 5},
      {"X", "X", "X", 1, 0},
      {"", "", "", 1, 0},
  };
  for (const Case& c : cases) {
    Type(1, "usdjpy");  // every entry replaces the row's previous kind
    Type(1, c.typed);
    const QuoteRowInfo& row = page->rows[0];
    EXPECT_EQ(page->CellText(1, 1), CString(c.shown)) << c.typed;
    EXPECT_EQ(row.symbol, CString(c.code)) << c.typed;
    EXPECT_EQ(row.invalidSymbol, c.invalid) << c.typed;
    EXPECT_EQ(row.interestKey >= 0, c.invalid == 0) << c.typed << ": bound only as a symbol";
    LONG anchor = 0, anchorRow = 0, width = 0, height = 0;
    const LONG state = page->grid.Grid()->GetCellSpan(1, 1, &anchor, &anchorRow, &width, &height);
    EXPECT_EQ(state == 1 ? width : 0, c.spanWidth) << c.typed;
    if (c.invalid && *c.code) {
      EXPECT_EQ(page->grid.Grid()->BackAt(5, 1), COLORREF(page->settings.colors[3].backColor))
          << c.typed << ": text rows take the label colours";
    }
  }
}

// A column sized by its header widens to the texts an entered pair brings
// (its name), so that they show whole; a column wide enough keeps its width.
TEST_F(Edit, AnEnteredPairsTextsFitTheirColumns) {
  constexpr int kSymbolName = 6;
  AddSymbol("GBPJPY", "GBP/JPY Pound Yen Cross_M");
  SetColumns(page, {kSymbolName, kClose});
  auto& grid = *page->grid.Grid();
  const double nameWidth = grid.GetColWidth(2), closeWidth = grid.GetColWidth(3);
  Type(1, "gbpjpy");
  ASSERT_FALSE(page->CellText(2, 1).IsEmpty()) << "the pair's name";
  grid.SetCol(2);
  grid.SetRow(1);
  const double text = grid.GetCellTextWidth();
  EXPECT_GT(text, nameWidth) << "the name is wider than its header";
  EXPECT_GE(grid.GetColWidth(2), text) << "the name column shows the name whole";
  EXPECT_EQ(page->rows[0].cells[1].columnWidth, grid.GetColWidth(2)) << "the page keeps the width";
  EXPECT_EQ(grid.GetColWidth(3), closeWidth) << "an empty close cell changes nothing";
  const double widened = grid.GetColWidth(2);
  Type(2, "usdjpy");
  EXPECT_GE(grid.GetColWidth(2), widened) << "never narrower";
}

TEST_F(Edit, AnEntryWhileThePageLoadsIsDiscarded) {
  Type(2, "EURJPY");
  page->loading = 1;
  Type(2, "usdjpy");
  EXPECT_EQ(page->CellText(1, 2), CString("EURJPY"));
  EXPECT_EQ(page->rows[1].symbol, CString("EURJPY"));
  page->loading = 0;
}

TEST_F(Edit, CharactersAreTypedIntoTheSymbolColumnOnly) {
  page->grid.SetActiveCell(2, 1);
  EXPECT_EQ(Key('A'), 0) << "swallowed beyond the symbol column";
  EXPECT_EQ(Key('7'), 0);
  page->grid.SetActiveCell(1, 1);
  EXPECT_EQ(Key('A'), 'A');
}

TEST_F(Edit, DeleteKeyRemovesSelectedOrActiveRows) {
  struct Case {
    const char* what;
    LONG selectFirst, selectLast;  // rows of column 1; 0 none
    LONG activeRow;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"two selected rows", 2, 3, 2, {"USDJPY", "NK50F"}},
      {"the active row alone", 0, 0, 3, {"USDJPY", "EURJPY", "NK50F"}},
      {"the whole symbol column", 1, -1, 1, {"USDJPY", "EURJPY", "EURJPY", "NK50F"}},
  };
  for (const Case& c : cases) {
    page->ResetPage(0);
    while (page->rows.size() > 4) page->DeleteRows(5, int(page->rows.size()) - 4);
    page->settings.autoBlankRow = 0;
    SetSymbols(page, {"USDJPY", "EURJPY", "EURJPY", "NK50F"});
    const LONG last = c.selectLast < 0 ? page->grid.GetMaxRows() : c.selectLast;
    page->grid.SetActiveCell(1, c.activeRow);
    if (c.selectFirst)
      page->grid.SetSelection(1, c.selectFirst, 1, last);
    else
      page->grid.ClearSelection();
    Key(kDelete);
    EXPECT_EQ(Codes(), c.left) << c.what;
    EXPECT_EQ(page->grid.GetMaxRows(), LONG(c.left.size())) << c.what;
  }
}

TEST_F(Edit, DeletingEveryRowKeepsOneEmptyRow) {
  SetSymbols(page, {"USDJPY", "EURJPY"});
  page->DeleteRows(1, int(page->rows.size()));
  ASSERT_EQ(page->rows.size(), 1u);
  EXPECT_EQ(page->rows[0].symbol, CString(""));
  EXPECT_EQ(page->rows[0].invalidSymbol, 1);
  EXPECT_EQ(page->CellText(1, 1), CString(""));
  EXPECT_EQ(page->grid.GetMaxRows(), 1);
}

TEST_F(Edit, EnterAndDeletingKeepABlankLastRow) {
  page->settings.autoBlankRow = 1;
  const int last = int(page->rows.size());
  Type(last, "usdjpy");
  page->grid.SetActiveCell(1, last);
  Key(kEnter);
  ASSERT_EQ(int(page->rows.size()), last + 1) << "an empty row after the filled last row";
  EXPECT_EQ(page->rows.back().symbol, CString(""));
  Key(kEnter);
  EXPECT_EQ(int(page->rows.size()), last + 1) << "not the filled row any more";
  page->DeleteRows(last + 1, 1);
  EXPECT_EQ(int(page->rows.size()), last + 1) << "the last row is a symbol row: a blank one comes back";
  EXPECT_EQ(page->rows.back().symbol, CString(""));
  page->grid.SetActiveCell(1, 2);
  Key(kInsert);
  EXPECT_EQ(int(page->rows.size()), last + 2);
  EXPECT_EQ(page->rows[1].symbol, CString(""));
}

TEST_F(Edit, WholeColumnsAreDeletedExceptTheCloses) {
  SetSymbols(page, {"USDJPY"});
  const LONG rowsShown = page->grid.GetMaxRows();
  struct Case {
    LONG first, last;
    bool refused;
    int columnsLeft;
  };
  const Case cases[] = {
      {2, 2, true, 5},   // previous close
      {3, 4, true, 5},   // close and open
      {4, 5, false, 3},  // open and high
  };
  for (const Case& c : cases) {
    boxes.clear();
    page->grid.SetActiveCell(c.first, 1);
    page->grid.SetSelection(c.first, 1, c.last, rowsShown);
    Key(kDelete);
    EXPECT_EQ(boxes, c.refused ? std::vector<std::string>{quotetest::Sjis("現在値と前日終値の項目は削除できません。")}
                               : std::vector<std::string>{})
        << c.first;
    EXPECT_EQ(int(page->rows[0].cells.size()), c.columnsLeft) << c.first;
    EXPECT_EQ(page->grid.GetMaxCols(), c.columnsLeft) << c.first;
  }
  for (const QuoteRowInfo& row : page->rows)
    for (size_t i = 0; i < row.cells.size(); ++i) EXPECT_EQ(row.cells[i].columnNo, int(i + 1));
  // Quotes keep arriving after a refusal and a deletion.
  Play("snapshot USDJPY 1798329600 100 101 99 100.5 1000 100");
  EXPECT_EQ(Cell(page, 1, kClose), "100.50");
}

// The edited page as a user sees it: symbol rows, a text row across the
// page and an empty row.
// Escape belongs to the grid: it ends a cell edit without keeping the typed
// text, and with no edit open it does nothing; the page stays on the board.
TEST_F(Edit, EscapeEndsACellEditOnlyAndKeepsThePageShown) {
  Type(1, "usdjpy");
  platform::activex::SpreadGrid* grid = page->grid.Grid();
  QWidget* view = grid->View();
  ASSERT_TRUE(page->IsWindowVisible());
  QTest::keyClick(view, Qt::Key_Escape);
  quotetest::Pump();
  EXPECT_TRUE(page->IsWindowVisible()) << "no edit open";
  EXPECT_FALSE(page->IsIconic());
  grid->SetActiveCell(1, 1);
  grid->SetEditMode(TRUE);
  ASSERT_TRUE(grid->GetEditMode());
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "eurjpy");
  QTest::keyClick(editor, Qt::Key_Escape);
  quotetest::Pump();
  EXPECT_FALSE(grid->GetEditMode()) << "the edit ended";
  EXPECT_EQ(page->CellText(1, 1), CString("USDJPY")) << "without the typed text";
  EXPECT_EQ(Codes().front(), "USDJPY");
  EXPECT_TRUE(page->IsWindowVisible()) << "after an edit";
  EXPECT_FALSE(page->IsIconic());
}

TEST_F(Edit, AnEditedPageLooksRight) {
  Type(1, "usdjpy");
  Type(2, "Majors below");
  Type(3, "eurjpy");
  Type(4, "nktvl");
  Play("snapshot USDJPY 1798329600 100 101 99 100.5 1000 100\nsnapshot EURJPY 1798329600 160 161 159 160.5 1000 161");
  SavePicture(page, "edited_page.png");
  EXPECT_EQ(page->CellText(1, 4), CString("NKTVL"));
}

// A code the board does not know becomes a text row; while it is still the
// active cell it shows its text in the label colours across the whole row, in
// the frozen columns as beyond them, not the selection fill with the focus
// frame (a dark band on a low row). A symbol's active cell keeps the fill.
TEST_F(Edit, TheActiveTextRowShowsItsLabelColours) {
  struct Case {
    int frozen;
    const char* typed;
    bool label;
  };
  const Case cases[] = {{3, "USD/JPY", true}, {0, "USD/JPY", true}, {3, "usdjpy", false}};
  page->MoveWindow(0, 0, 700, 300);
  auto* view = qobject_cast<QTableView*>(page->grid.Grid()->View());
  ASSERT_NE(view, nullptr);
  const QColor label = QColor(GetRValue(page->settings.colors[3].backColor), GetGValue(page->settings.colors[3].backColor),
                              GetBValue(page->settings.colors[3].backColor));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with frozen columns " + std::to_string(c.frozen));
    page->settings.frozenColumns = c.frozen;
    page->ApplyFrozenColumns();
    page->grid.SetActiveCell(1, 1);
    Type(1, c.typed);
    ASSERT_EQ(page->rows[0].invalidSymbol, c.label ? 1 : 0);
    SavePicture(page, c.label ? "active_text_row.png" : "active_symbol_row.png");
    const QImage shot = view->grab().toImage();
    for (int column : {1, 2, 4}) {
      const QPoint middle = view->viewport()->mapTo(
          view, QPoint(view->columnViewportPosition(column) + view->columnWidth(column) / 2,
                       view->rowViewportPosition(0) + view->rowHeight(0) / 2));
      const QColor seen = shot.pixelColor(middle);
      if (c.label) {
        EXPECT_EQ(seen, label) << "grid column " << column + 1 << " of the text row";
      } else if (column == 1) {
        EXPECT_NE(seen, label) << "a symbol row takes no label colours";
      }
    }
    const QColor anchor = shot.pixelColor(view->viewport()->mapTo(
        view, QPoint(view->columnViewportPosition(0) + view->columnWidth(0) - 6, view->rowViewportPosition(0) + 3)));
    if (!c.label) {
      EXPECT_GT(anchor.blue(), anchor.red() + 100) << "the active symbol cell shows the selection's blue";
    }
  }
}

// A page laid out again (as when it comes back with its workspace) keeps
// its text rows spanned across the row in the label colours.
TEST_F(Edit, ATextRowKeepsItsLabelColoursWhenThePageIsLaidOutAgain) {
  page->grid.SetActiveCell(1, 1);
  Type(1, "USD/JPY");
  ASSERT_EQ(page->rows[0].invalidSymbol, 1);
  page->LayoutRows(-1, -1);
  const COLORREF label = page->settings.colors[3].backColor;
  const LONG last = page->grid.GetMaxCols();
  for (LONG column : {LONG(1), LONG(2), last})
    EXPECT_EQ(page->grid.Grid()->BackAt(column, 1), label) << "grid column " << column;
  LONG anchorCol = 0, anchorRow = 0, cols = 0, spanRows = 0;
  EXPECT_EQ(page->grid.Grid()->GetCellSpan(1, 1, &anchorCol, &anchorRow, &cols, &spanRows), 1);
  EXPECT_EQ(cols, last) << "spanned over the whole row";
}

}  // namespace
