// The grid control through its wrapper: cell-type formatting, blocks,
// headers and spans, frozen columns, sorting and searching, rows and
// columns, selection and events, exports read back and printed pages.
#include <zip.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/activex/spreadsheet.h"
#include "platform/print.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "qntest/PicturePath.h"

namespace {

QNTEST_QT_APPLICATION();

using namespace platform::activex;

// The VARIANT owns the string allocated here, so whoever calls this must release it with
// VariantClear. The tests do so right after SetText returns, and then read the text back from the
// sheet.
VARIANT Bstr(const char* sjis) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringSjis(sjis);
  return v;
}

// Reads through the wrapper's VARIANT interface and converts back to Shift-JIS. A result that is
// not a string comes back as "", so an empty cell and an out-of-range cell look the same to a
// test. The string is copied out before VariantClear frees it.
std::string TextOf(CSpreadSheet& s, LONG col, LONG row) {
  VARIANT v;
  s.GetText(col, row, &v);
  std::string t = v.vt == VT_BSTR ? SjisFromBSTR(v.bstrVal) : std::string();
  VariantClear(&v);
  return t;
}

class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr, nullptr));
    ASSERT_TRUE(sheet.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 380), &host, 3030));
    // The sink captures the fixture itself, so events arriving at any moment between SetUp and
    // TearDown land in the same list.
    sheet.SetEventSink([this](GridEvent& e) {
      // The handler runs before the event is recorded, and it gets the event by reference. It can
      // therefore change what the grid sees (cancel, keyCode), and the recorded copy shows those
      // changes: a key swallowed by a handler is stored with keyCode 0.
      if (onEvent) onEvent(e);
      events.push_back(e);
    });
  }
  void TearDown() override {
    // The sheet is a child window of the host, so it is destroyed first.
    sheet.DestroyWindow();
    host.DestroyWindow();
  }
  // The cast is unchecked and relies on the grid's view being a QTableView. This is the main
  // table; the frozen columns are drawn by a second QTableView that tests find as its child. View
  // rows and columns count from 0, sheet rows and columns from 1.
  QTableView* View() { return static_cast<QTableView*>(sheet.Grid()->View()); }
  // Waits until the window is really exposed, because layout, scroll positions and mouse targets
  // are not dependable before that. A failed ASSERT here leaves just this helper; the calling test
  // goes on.
  void Show() {
    host.ShowWindow(SW_SHOW);
    QWidget* top = host.GetWidget();
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  }
  // Puts the value into a cell of a type, the way the typed cell writers do.
  void Block(LONG col, LONG row, LONG col2, LONG row2) {
    // Names the two opposite corners and then turns block mode on. Setters called afterwards act
    // on the whole block until the test calls SetBlockMode(FALSE). Passing -1 for both columns
    // means whole rows, and -1 for both rows means whole columns.
    sheet.SetRow(row);
    sheet.SetCol(col);
    sheet.SetRow2(row2);
    sheet.SetCol2(col2);
    sheet.SetBlockMode(TRUE);
  }
  // A picture printer of 800 x 1100 pixels at the screen's 96 dpi.
  static std::shared_ptr<platform::print::PicturePrinter> ScreenPagePrinter() {
    platform::print::PageMetrics m;
    m.dpiX = m.dpiY = 96;
    m.paperWidth = m.width = 800;
    m.paperHeight = m.height = 1100;
    return std::make_shared<platform::print::PicturePrinter>(m);
  }
  // The process id in the name keeps test processes running side by side from writing the same
  // file. Nothing deletes the file automatically; each test removes what it wrote.
  std::string TempPath(const std::string& leaf) {
    return (std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "_" + leaf)).string();
  }
  // Declared before the sheet, so that it is destroyed after it: members go in reverse order of
  // declaration.
  CWnd host;
  CSpreadSheet sheet;
  // Copies of the events in the order they fired. Tests clear the list just before the input they
  // examine, since setting up a sheet or moving the active cell can add entries too.
  std::vector<GridEvent> events;
  // Optional hook that sees each event first and may alter it. Handlers that capture a test's
  // locals by reference must be reset to nullptr before those locals go out of scope.
  std::function<void(GridEvent&)> onEvent;
};

// ---- formatting

struct FormatCase {
  LONG type;
  // Adjusts the default format before formatting; null leaves the defaults.
  std::function<void(CellFormat&)> setup;
  const char* value;
  const char* shown;
};

TEST(GridFormat, ValuesShowByCellType) {
  // Defaults give two decimals and year/month/day. Percent normally multiplies by 100 (0.1234
  // gives 12.34%), while mode 2 takes the value as a percentage already (12.34 gives 12.3%). A
  // negative that rounds to zero loses its sign: -0.001 shows 0.00. Input that does not parse is
  // shown unchanged: "N/A", 20230229 (2023 is no leap year), 2024011 (seven digits) and 246000 (no
  // such hour or minute).
  const std::vector<FormatCase> cases = {
      {kTypeEdit, nullptr, "abc", "abc"},
      {kTypeStatic, nullptr, "12.5", "12.5"},
      {kTypeNumber, nullptr, "1234.567", "1234.57"},
      {kTypeNumber, [](CellFormat& f) { f.numberShowSep = TRUE; }, "1234567.891", "1,234,567.89"},
      {kTypeNumber, [](CellFormat& f) { f.numberShowSep = TRUE; f.numberDecimals = 0; }, "-999999.5", "-1,000,000"},
      {kTypeNumber, [](CellFormat& f) { f.numberShowSep = TRUE; }, "-0.001", "0.00"},
      {kTypeNumber, [](CellFormat& f) { f.numberShowSep = TRUE; }, "123", "123.00"},
      {kTypeNumber, nullptr, "N/A", "N/A"},
      {kTypeNumber, nullptr, "", ""},
      {kTypePercent, nullptr, "0.1234", "12.34%"},
      {kTypePercent, [](CellFormat& f) { f.percentMode = 2; f.percentDecimals = 1; }, "12.34", "12.3%"},
      {kTypeCurrency, [](CellFormat& f) { f.currencyShowSep = TRUE; f.currencyShowSymbol = TRUE; f.currencySymbol = "$"; },
       "-1234.5", "-$1,234.50"},
      {kTypeCurrency, [](CellFormat& f) { f.currencyDecimals = 0; }, "99.5", "100"},
      {kTypeDate, nullptr, "20240105", "2024/01/05"},
      {kTypeDate, [](CellFormat& f) { f.dateFormat = 0; f.dateSeparator = '-'; }, "20240105", "05-01-24"},
      {kTypeDate, [](CellFormat& f) { f.dateFormat = 1; }, "20241231", "31/Dec/24"},
      {kTypeDate, [](CellFormat& f) { f.dateFormat = 2; }, "20240229", "02/29/24"},
      {kTypeDate, nullptr, "20230229", "20230229"},
      {kTypeDate, nullptr, "2024011", "2024011"},
      {kTypeTime, [](CellFormat& f) { f.timeSeconds = TRUE; }, "093005", "09:30:05"},
      {kTypeTime, nullptr, "1530", "15:30"},
      {kTypeTime, [](CellFormat& f) { f.time24 = 0; f.timeSeconds = TRUE; }, "000001", "12:00:01 AM"},
      {kTypeTime, [](CellFormat& f) { f.time24 = 0; }, "134500", "1:45 PM"},
      {kTypeTime, nullptr, "246000", "246000"},
      {kTypeButton, [](CellFormat& f) { f.buttonText = "Go"; }, "x", "Go"},
  };
  for (const auto& c : cases) {
    // A new format for each case, so that one case's setup cannot leak into the next.
    CellFormat f;
    f.type = c.type;
    if (c.setup) c.setup(f);
    EXPECT_EQ(FormatCellValue(f, c.value), c.shown) << "type " << c.type << " value " << c.value;
  }
}

TEST_F(Grid, TypedCellWritersFormatTheirValues) {
  // A number cell, as the report's number writer makes it.
  sheet.SetRow(2);
  // Row and column select the current cell; the type setters and SetValue below take no position
  // and act on this cell.
  sheet.SetCol(3);
  sheet.SetCellType(13);
  sheet.SetTypeHAlign(1);
  sheet.SetTypeNumberOption(1);
  sheet.SetTypeNumericOption(TRUE);
  sheet.SetTypeNumberShowSep(TRUE);
  sheet.SetTypeNumberDecPlaces(2);
  sheet.SetValue("-12345.678000");
  EXPECT_EQ(TextOf(sheet, 3, 2), "-12,345.68");
  // GetFloat returns the stored number, not the text on show: -12345.678, although two decimals
  // display -12,345.68.
  double v = 0;
  EXPECT_TRUE(sheet.GetFloat(3, 2, &v));
  EXPECT_DOUBLE_EQ(v, -12345.678);
  // A later change of the decimals shows the same value again.
  sheet.SetTypeNumberDecPlaces(0);
  // Works only because the cell keeps the unrounded value. -12345.678 at no decimals gives
  // -12,346; a cell that had kept just its shown text could not be formatted afresh.
  EXPECT_EQ(TextOf(sheet, 3, 2), "-12,346");
  // Text put into a number cell is read as its number when it is one.
  VARIANT t = Bstr("1,000.5");
  sheet.SetText(3, 2, t);
  VariantClear(&t);
  // "1,000.5" is parsed with its separator into 1000.5, which rounds up to 1,001 at the zero
  // decimals still in force. The next check shows that the half is not lost from the value.
  EXPECT_EQ(TextOf(sheet, 3, 2), "1,001");
  EXPECT_TRUE(sheet.GetFloat(3, 2, &v));
  EXPECT_DOUBLE_EQ(v, 1000.5);
  EXPECT_TRUE(sheet.SetFloat(3, 2, 2.25));
  EXPECT_EQ(TextOf(sheet, 3, 2), "2");
  EXPECT_EQ(sheet.GetCellType(), 13);
  // Static text keeps what it is given; a static cell is not a number.
  sheet.SetRow(1);
  sheet.SetCol(1);
  sheet.SetCellType(5);
  sheet.SetText("NA");
  EXPECT_EQ(TextOf(sheet, 1, 1), "NA");
  EXPECT_FALSE(sheet.GetFloat(1, 1, &v));
  // Out-of-range cells read empty and take nothing.
  t = Bstr("x");
  // Column 999 lies outside the sheet: the write must neither fail loudly nor make the sheet grow,
  // and the read afterwards gives the empty string.
  sheet.SetText(999, 1, t);
  VariantClear(&t);
  EXPECT_EQ(TextOf(sheet, 999, 1), "");
}

// ---- blocks

TEST_F(Grid, BlockPutsStyleEveryCellOfTheBlockOnly) {
  sheet.SetMaxCols(6);
  sheet.SetMaxRows(10);
  // Columns 2 to 4 and rows 3 to 5: nine of the sheet's sixty cells. The loop below visits all
  // sixty, so a style that spills over any edge of the block is caught as well as one that misses
  // a cell.
  Block(2, 3, 4, 5);
  sheet.SetBackColor(16711680);
  sheet.SetFontBold(TRUE);
  sheet.SetFontSize(16);
  sheet.SetBlockMode(FALSE);
  // Style is read straight from the grid, whose BackAt, ForeAt and FontAt give the value in effect
  // at a cell, including the defaults for cells nobody styled.
  SpreadGrid* g = sheet.Grid();
  for (LONG r = 1; r <= 10; ++r)
    for (LONG c = 1; c <= 6; ++c) {
      const bool in = c >= 2 && c <= 4 && r >= 3 && r <= 5;
      EXPECT_EQ(g->BackAt(c, r), in ? 0xFF0000u : 0xFFFFFFu) << c << "," << r;
      EXPECT_EQ(g->FontAt(c, r).bold != 0, in) << c << "," << r;
    }
  // Whole rows: columns 1 to the last column; -1 columns stand for all.
  Block(-1, 7, -1, 7);
  sheet.SetForeColor(255);
  sheet.SetBlockMode(FALSE);
  for (LONG c = 1; c <= 6; ++c) EXPECT_EQ(g->ForeAt(c, 7), 255u);
  EXPECT_EQ(g->ForeAt(1, 8), 0u);
  // Whole columns reach rows added later.
  Block(5, -1, 5, -1);
  // The type is set for the column as a whole and not copied into the ten rows that exist now.
  // That is why row 12, created two lines later, comes up as type 13 in column 5, while column 4
  // keeps the default type 1.
  sheet.SetCellType(13);
  sheet.SetBlockMode(FALSE);
  sheet.SetMaxRows(12);
  EXPECT_EQ(g->FormatAt(5, 12).type, 13);
  EXPECT_EQ(g->FormatAt(4, 12).type, 1);
  // Row 0 / column 0 take the header row and the row headers in.
  Block(0, 0, 2, 1);
  sheet.SetBackColor(0x00FF00);
  sheet.SetBlockMode(FALSE);
  EXPECT_EQ(g->BackAt(1, kHeaderRow), 0x00FF00u);
  EXPECT_EQ(g->BackAt(0, 1), 0x00FF00u);
  // The block ended at column 2, so the header of column 3 still has the grid's shadow colour.
  EXPECT_EQ(g->BackAt(3, kHeaderRow), g->GetShadowColor());
  // Borders: index 16 every edge of every cell; 8 the bottom edge only.
  sheet.SetCellBorder(1, 1, 2, 2, 16, 0, 1);
  // Laid over the borders of the first call, this changes one edge of row 2. border[3] is the
  // bottom edge and takes the new colour, while border[2] still holds colour 0 from the call
  // before.
  sheet.SetCellBorder(1, 2, 2, 2, 8, 0xFFFFFF, 1);
  EXPECT_EQ(g->FormatAt(2, 1).border[0].style, 1);
  EXPECT_EQ(g->FormatAt(2, 2).border[3].colour, 0xFFFFFFu);
  EXPECT_EQ(g->FormatAt(2, 2).border[2].colour, 0u);
  // Style 0 takes the borders away again.
  sheet.SetCellBorder(1, 1, 2, 2, 0, 0, 0);
  EXPECT_EQ(g->FormatAt(2, 1).border[0].style, 0);
}

TEST_F(Grid, EmptySheetCanBeSizedAgain) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(3);
  VARIANT t = Bstr("old");
  sheet.SetText(2, 2, t);
  VariantClear(&t);
  sheet.AddCellSpan(1, 1, 2, 1);
  // Going down to no rows and no columns must discard texts and spans rather than just hide them.
  // Otherwise "old" and the span would reappear when the sheet grows again below.
  sheet.SetMaxRows(0);
  sheet.SetMaxCols(0);
  EXPECT_EQ(View()->model()->rowCount(), 0);
  sheet.SetMaxCols(6);
  sheet.SetMaxRows(40);
  EXPECT_EQ(TextOf(sheet, 2, 2), "");
  EXPECT_EQ(sheet.Grid()->Spans().size(), 0u);
  EXPECT_EQ(View()->model()->rowCount(), 40);
  EXPECT_EQ(View()->model()->columnCount(), 6);
}

TEST_F(Grid, HeaderRowHeightIsNotADataRowHeight) {
  sheet.SetMaxRows(5);
  const double data = sheet.GetRowHeight(1);
  // Row -1000 addresses the header row. It goes through the same setter as data rows, so the test
  // checks that row 1 keeps the height read just before.
  sheet.SetRowHeight(-1000, 30);
  EXPECT_EQ(sheet.GetRowHeight(-1000), 30);
  EXPECT_EQ(sheet.GetRowHeight(1), data);
  // Heights are given in points and laid out in pixels at 96 dpi, a factor of 4/3: 30 becomes 40,
  // and below 24 becomes 32 and 15 becomes 20.
  EXPECT_EQ(View()->horizontalHeader()->height(), 40);
  sheet.SetRowHeight(2, 24);
  // Sheet row 2 is view row 1. Its neighbour, view row 0, must stay at the default height.
  EXPECT_EQ(View()->rowHeight(1), 32);
  EXPECT_EQ(View()->rowHeight(0), View()->verticalHeader()->defaultSectionSize());
  // Row -1 stands for all rows and overrides a height set for a single row before: row 2 drops
  // from 32 to 20 pixels.
  sheet.SetRowHeight(-1, 15);
  EXPECT_EQ(View()->rowHeight(1), 20);
}

TEST_F(Grid, FontObjectTakesCharsetAndNameBeforeTheFontName) {
  CFontDispatch font = sheet.GetFont();
  // The calls below go through this dispatch object, so the test stops here if the control hands
  // out none.
  ASSERT_NE(font.m_lpDispatch, nullptr);
  font.SetCharset(128);
  font.SetName("IPAGothic");
  EXPECT_EQ(font.GetCharset(), 128);
  EXPECT_EQ(font.GetName(), "IPAGothic");
  font.SetSize(11.5);
  EXPECT_DOUBLE_EQ(font.GetSize(), 11.5);
  // Sets the font of the sheet as a whole. Cells without a font of their own follow it, which is
  // what the check on cell (2,1) relies on after cell (1,1) gets another name.
  sheet.SetFont(font);
  EXPECT_EQ(sheet.Grid()->GetSheetFont().name, "IPAGothic");
  EXPECT_EQ(sheet.Grid()->GetSheetFont().charset, 128);
  EXPECT_FLOAT_EQ(sheet.Grid()->GetSheetFont().size, 11.5f);
  sheet.SetRow(1);
  sheet.SetCol(1);
  sheet.SetFontName("Noto Sans");
  EXPECT_EQ(sheet.Grid()->FontAt(1, 1).name, "Noto Sans");
  EXPECT_EQ(sheet.Grid()->FontAt(2, 1).name, "IPAGothic");
}

// ---- headers, spans, frozen and hidden columns

TEST_F(Grid, HeaderRowsSpansAndFrozenColumns) {
  sheet.SetMaxCols(8);
  sheet.SetMaxRows(20);
  VARIANT t = Bstr("Rate");
  // Header rows are addressed with negative numbers: -1000 is the upper one and -999 the one under
  // it.
  sheet.SetText(2, -1000, t);
  VariantClear(&t);
  EXPECT_EQ(sheet.Grid()->HeaderRowCount(), 1);
  EXPECT_EQ(View()->model()->headerData(1, Qt::Horizontal).toString(), "Rate");
  // A column without a header text of its own shows its letter, so column 1 reads "A" while column
  // 2 shows "Rate".
  EXPECT_EQ(View()->model()->headerData(0, Qt::Horizontal).toString(), "A");
  // One column wide and two rows high, so it reaches down into row -999. That brings the second
  // header row into being: HeaderRowCount goes from 1 to 2.
  EXPECT_TRUE(sheet.AddCellSpan(1, -1000, 1, 2));
  EXPECT_TRUE(sheet.AddCellSpan(2, -1000, 2, 1));
  EXPECT_FALSE(sheet.AddCellSpan(3, -1000, 2, 1));  // overlaps
  EXPECT_FALSE(sheet.AddCellSpan(8, 1, 2, 1));      // beyond the last column
  // A span of a single cell joins nothing and is refused, like the overlapping one and the one
  // that would need a ninth column.
  EXPECT_FALSE(sheet.AddCellSpan(1, 1, 1, 1));
  EXPECT_EQ(sheet.Grid()->HeaderRowCount(), 2);
  VARIANT ac, ar, nc, nr;
  // The result tells the cell's part in a span: 0 for none, 1 for the cell the span starts at, 2
  // for a cell it covers. The four outputs give the span's start and size, so asking about column
  // 3 yields column 2 and a width of 2.
  EXPECT_EQ(sheet.GetCellSpan(3, -1000, &ac, &ar, &nc, &nr), 2);
  EXPECT_EQ(ac.lVal, 2);
  EXPECT_EQ(ar.lVal, -1000);
  EXPECT_EQ(nc.lVal, 2);
  EXPECT_EQ(sheet.GetCellSpan(1, -999, &ac, &ar, &nc, &nr), 2);
  EXPECT_EQ(sheet.GetCellSpan(2, -1000, &ac, &ar, &nc, &nr), 1);
  EXPECT_EQ(sheet.GetCellSpan(5, 3, &ac, &ar, &nc, &nr), 0);
  sheet.SetRow(-1000);
  sheet.SetCol(3);
  EXPECT_GT(sheet.GetSpanState(), 0);
  // Column 3 is a covered cell, not the start. Naming any cell of the span removes the whole span,
  // which the query on its first cell confirms.
  sheet.RemoveCellSpan(3, -1000);
  EXPECT_EQ(sheet.GetCellSpan(2, -1000, &ac, &ar, &nc, &nr), 0);
  // Data spans reach the view.
  EXPECT_TRUE(sheet.AddCellSpan(1, 4, 8, 1));
  // Sheet row 4, column 1 is view row 3, column 0.
  EXPECT_EQ(View()->columnSpan(3, 0), 8);
  // Frozen and hidden columns.
  sheet.SetColsFrozen(2);
  Show();
  // The frozen part is a separate table inside the main one that uses the same column numbers and
  // hides those it does not show. With two columns frozen, view columns 0 and 1 are visible there
  // and 2 is hidden.
  auto* frozen = View()->findChild<QTableView*>();
  ASSERT_NE(frozen, nullptr);
  EXPECT_TRUE(frozen->isVisible());
  EXPECT_FALSE(frozen->isColumnHidden(1));
  EXPECT_TRUE(frozen->isColumnHidden(2));
  // SetColHidden takes no column number; it hides the current column, so sheet column 5, which is
  // view column 4, is chosen here first.
  sheet.SetCol(5);
  sheet.SetRow(1);
  sheet.SetColHidden(TRUE);
  EXPECT_TRUE(sheet.GetColHidden());
  EXPECT_TRUE(View()->isColumnHidden(4));
  sheet.SetRowHeadersShow(FALSE);
  EXPECT_FALSE(View()->verticalHeader()->isVisible());
  // Widths in column units.
  sheet.SetColWidth(3, 12.5);
  EXPECT_EQ(View()->columnWidth(2), 100);
  EXPECT_DOUBLE_EQ(sheet.GetColWidth(3), 12.5);
  float units = 0;
  sheet.WidthToColUnits(200, &units);
  EXPECT_FLOAT_EQ(units, 25.0f);
}

// ---- sorting, searching, rows and columns

TEST_F(Grid, SortByKeysKeepsRowDataWithTheirRows) {
  sheet.SetMaxCols(3);
  // One row more than the five that are filled and sorted, so that row 6 lies outside the sorted
  // range.
  sheet.SetMaxRows(6);
  const char* rows[][3] = {{"b", "10", "x"}, {"a", "9", "y"}, {"c", "100", "z"}, {"a", "", "w"}, {"b", "2", "v"}};
  for (LONG r = 1; r <= 5; ++r) {
    for (LONG c = 1; c <= 3; ++c) {
      VARIANT t = Bstr(rows[r - 1][c - 1]);
      sheet.SetText(c, r, t);
      VariantClear(&t);
    }
    // Tags each row with its original number. After a sort the tags alone tell which row went
    // where, even for rows whose key cells are equal.
    sheet.SetRowItemData(r, r);
  }
  struct SortCase {
    std::vector<std::pair<LONG, LONG>> keys;  // column, order
    std::vector<LONG> rowData;                // rows' former positions afterwards
  };
  // In the first case column 2 holds 10, 9, 100, empty and 2, so ascending gives rows 5, 2, 1, 3
  // and then the empty 4; as text, 100 would come before 9. In the third, column 1 ascending puts
  // the two "a" rows first, and column 2 descending orders them as 9 (row 2), then empty (row 4);
  // the "b" rows follow as 10 (row 1) and 2 (row 5).
  const std::vector<SortCase> cases = {
      {{{2, 1}}, {5, 2, 1, 3, 4}},            // numbers compare as numbers; empty last
      {{{2, 2}}, {3, 1, 2, 5, 4}},            // descending; empty still last
      {{{1, 1}, {2, 2}}, {2, 4, 1, 5, 3}},    // two keys
      {{{1, 2}, {3, 1}}, {3, 5, 1, 4, 2}},
  };
  for (const auto& c : cases) {
    // Start each case from the rows' first order.
    for (short k = 1; k <= 2; ++k) sheet.SetSortKey(k, 0);
    // Key slots count from 1. Both were cleared just before, since a second key left over from a
    // two-key case would otherwise take part in a one-key sort.
    for (size_t k = 0; k < c.keys.size(); ++k) {
      sheet.SetSortKey(static_cast<SHORT>(k + 1), c.keys[k].first);
      sheet.SetSortKeyOrder(static_cast<SHORT>(k + 1), c.keys[k].second);
    }
    // Columns -1 mean whole rows, so cells outside the key columns and the row data travel along.
    // Rows 1 to 5 are the range.
    EXPECT_TRUE(sheet.Sort(-1, 1, -1, 5, 0, nullptr, nullptr));
    std::vector<LONG> data;
    for (LONG r = 1; r <= 5; ++r) data.push_back(sheet.GetRowItemData(r));
    EXPECT_EQ(data, c.rowData);
    // Row texts moved with their row data.
    for (LONG r = 1; r <= 5; ++r) EXPECT_EQ(TextOf(sheet, 3, r), rows[sheet.GetRowItemData(r) - 1][2]);
    // Put the rows back by their data.
    sheet.SetSortKey(1, 0);
    sheet.SetSortKey(2, 0);
    for (LONG r = 1; r <= 5; ++r) {
      VARIANT t = Bstr(std::to_string(sheet.GetRowItemData(r)).c_str());
      sheet.SetText(3, 6, t);
      VariantClear(&t);
    }
    // Restore: rewrite the rows in their first order.
    for (LONG r = 1; r <= 5; ++r) {
      // Sorting really moves the rows, and the expected positions refer to the first order, so
      // both texts and row data have to be rewritten before the next case.
      for (LONG col = 1; col <= 3; ++col) {
        VARIANT t = Bstr(rows[r - 1][col - 1]);
        sheet.SetText(col, r, t);
        VariantClear(&t);
      }
      sheet.SetRowItemData(r, r);
    }
  }
  // The search runs from row to row2, where -1 means to the sheet's end, and returns the row found
  // or -1.
  struct SearchCase {
    LONG row, row2;
    const char* text;
    LONG found;
  };
  // Relies on the rows being back in first order, b a c a b. From 3 the second "a" is found at row
  // 4; with the end at row 1 there is none to find. Case matters, so "A" finds nothing, and an
  // empty text finds nothing although row 6 is empty in column 1.
  for (const auto& s : std::vector<SearchCase>{{0, -1, "a", 2}, {3, -1, "a", 4}, {0, 1, "a", -1},
                                               {0, -1, "A", -1}, {0, -1, "c", 3}, {0, -1, "", -1}})
    EXPECT_EQ(sheet.SearchCol(1, s.row, s.row2, s.text, 0), s.found) << s.text << " from " << s.row;
}

TEST_F(Grid, RowAndColumnMovesCarryCellsAndData) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(5);
  for (LONG r = 1; r <= 5; ++r) {
    VARIANT t = Bstr(("r" + std::to_string(r)).c_str());
    sheet.SetText(1, r, t);
    VariantClear(&t);
    sheet.SetRowItemData(r, r * 10);
  }
  // Writes the first column as one string, a digit for each row and "-" for an empty one, so that
  // a whole row order can be compared at once: "1-234" is r1, empty, r2, r3, r4.
  auto column = [&] {
    std::string s;
    for (LONG r = 1; r <= 5; ++r) s += TextOf(sheet, 1, r).empty() ? "-" : TextOf(sheet, 1, r).substr(1);
    return s;
  };
  // The sheet keeps its five rows: r2 to r4 move down one and r5 is lost. Row data moves with the
  // texts, so row 3 now carries the 20 that belonged to r2.
  sheet.InsertRows(2, 1);
  EXPECT_EQ(column(), "1-234");  // the last row falls off the sheet
  EXPECT_EQ(sheet.GetRowItemData(3), 20);
  sheet.DeleteRows(2, 1);
  EXPECT_EQ(column(), "1234-");
  // Rows 1 to 1 change places with row 4, giving 4231-. The row data is exchanged too: row 1 now
  // has 40.
  sheet.SwapRows(1, 1, 4);
  EXPECT_EQ(column(), "4231-");
  EXPECT_EQ(sheet.GetRowItemData(1), 40);
  // Copies rows 1 to 2 onto the rows from 4 on: 4231- becomes 42342. The source rows stay as they
  // were.
  sheet.CopyRowRange(1, 2, 4);
  EXPECT_EQ(column(), "42342");
  // A count beyond the last row is cut to the rows there are, so this empties the sheet without
  // changing its size.
  sheet.DeleteRows(1, 99);
  EXPECT_EQ(column(), "-----");
  // Columns.
  VARIANT t = Bstr("c1");
  sheet.SetText(1, 1, t);
  VariantClear(&t);
  sheet.SetMaxCols(4);
  sheet.InsertCols(1, 1);
  EXPECT_EQ(TextOf(sheet, 2, 1), "c1");
  sheet.CopyColRange(2, 2, 4);
  EXPECT_EQ(TextOf(sheet, 4, 1), "c1");
  // Drops columns 1 and 2, so the copy made in column 4 slides to column 2. Column 1 now shows the
  // former column 3, which was empty.
  sheet.DeleteCols(1, 2);
  EXPECT_EQ(TextOf(sheet, 2, 1), "c1");
  EXPECT_EQ(TextOf(sheet, 1, 1), "");
  // Four times -1 names the whole sheet.
  sheet.ClearBlock(-1, -1, -1, -1, TRUE);
  EXPECT_EQ(TextOf(sheet, 2, 1), "");
  EXPECT_EQ(sheet.GetDataRowCnt(), 0);
}

// ---- selection and events

TEST_F(Grid, SelectionBlocks) {
  sheet.SetMaxCols(5);
  sheet.SetMaxRows(10);
  // The corners are given in reverse on purpose. The selection is stored from top left to bottom
  // right, so the block reads back as column 1, row 1 to column 2, row 3.
  sheet.SetSelection(2, 3, 1, 1);
  EXPECT_EQ(sheet.GetSelectionCount(), 1);
  VARIANT c, r, c2, r2;
  sheet.GetSelection(0, &c, &r, &c2, &r2);
  EXPECT_EQ(c.lVal, 1);
  EXPECT_EQ(r.lVal, 1);
  EXPECT_EQ(c2.lVal, 2);
  EXPECT_EQ(r2.lVal, 3);
  EXPECT_EQ(sheet.GetSelBlockRow(), 1);
  // Adds a second block beside the first: columns -1 select row 7 across its full width. Cell
  // (3,2) stays outside both.
  sheet.AddSelection(-1, 7, -1, 7);
  EXPECT_EQ(sheet.GetSelectionCount(), 2);
  EXPECT_TRUE(sheet.IsCellSelected(5, 7));
  EXPECT_TRUE(sheet.IsCellSelected(2, 2));
  EXPECT_FALSE(sheet.IsCellSelected(3, 2));
  // The view has to show the same selection as the sheet reports; index (6, 4) is sheet row 7,
  // column 5.
  EXPECT_TRUE(View()->selectionModel()->isSelected(View()->model()->index(6, 4)));
  sheet.ClearSelection();
  EXPECT_EQ(sheet.GetSelectionCount(), 0);
  EXPECT_EQ(sheet.GetSelBlockRow(), 0);
  EXPECT_FALSE(View()->selectionModel()->hasSelection());
}

// A right click in a frozen column or in a column of the scrolled main part
// reports that cell, and the point the mouse events carry finds the same
// cell again (a context menu is built from it).
TEST_F(Grid, ARightClickInTheFrozenOrTheMainPartNamesItsCell) {
  sheet.SetMaxCols(30);
  sheet.SetMaxRows(8);
  sheet.SetColsFrozen(3);
  Show();
  QTableView* v = View();
  QTableView* frozen = v->findChild<QTableView*>();
  ASSERT_NE(frozen, nullptr);
  // Scrolled fully to the right, the main part shows late columns beside the frozen ones. A hit
  // test that forgot the scroll offset, or mixed up the two parts, would then name a wrong column.
  v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
  struct Case {
    const char* name;
    QTableView* part;
    int column;  // from 0
  };
  const Case cases[] = {{"frozen first", frozen, 0}, {"frozen last", frozen, 2}, {"scrolled main", v, 27}};
  for (const Case& c : cases) {
    events.clear();
    // The rectangle is in the coordinates of the part's own viewport, so the click must go to that
    // same viewport. Index row 3 is sheet row 4.
    const QPoint at = c.part->visualRect(c.part->model()->index(3, c.column)).center();
    QTest::mouseClick(c.part->viewport(), Qt::RightButton, {}, at);
    auto right = std::find_if(events.begin(), events.end(), [](const GridEvent& e) { return e.id == kEvRightClick; });
    auto up = std::find_if(events.begin(), events.end(), [](const GridEvent& e) { return e.id == kEvMouseUp; });
    ASSERT_NE(right, events.end()) << c.name;
    ASSERT_NE(up, events.end()) << c.name;
    EXPECT_EQ(right->col, c.column + 1) << c.name;
    EXPECT_EQ(right->row, 4) << c.name;
    // The press-related events each carry their own point, so both the right click and the button
    // release are sent back through the hit test.
    for (const GridEvent& e : {*right, *up}) {
      LONG col = 0, row = 0;
      sheet.GetCellFromScreenCoord(&col, &row, e.x, e.y);
      EXPECT_EQ(col, c.column + 1) << c.name << ": the cell at the event's point (" << e.id << ")";
      EXPECT_EQ(row, 4) << c.name << ": the cell at the event's point (" << e.id << ")";
    }
  }
}

TEST_F(Grid, MouseAndKeysFireTheGridEvents) {
  sheet.SetMaxCols(4);
  sheet.SetMaxRows(8);
  sheet.SetRow(2);
  sheet.SetCol(3);
  sheet.SetCellType(7);
  sheet.SetTypeButtonText("Go");
  Show();
  QTableView* v = View();
  // Sheet column 3, row 2: the button cell made above.
  const QRect cell = v->visualRect(v->model()->index(1, 2));
  events.clear();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
  // Captures the list by reference, so the same lambda counts afresh after each clear.
  auto count = [&](LONG id) {
    return std::count_if(events.begin(), events.end(), [id](const GridEvent& e) { return e.id == id; });
  };
  EXPECT_EQ(count(kEvMouseDown), 1);
  EXPECT_EQ(count(kEvMouseUp), 1);
  ASSERT_EQ(count(kEvClick), 1);
  auto click = *std::find_if(events.begin(), events.end(), [](const GridEvent& e) { return e.id == kEvClick; });
  EXPECT_EQ(click.col, 3);
  EXPECT_EQ(click.row, 2);
  ASSERT_EQ(count(kEvButtonClicked), 1);
  // The active cell was elsewhere before the click, so moving to (3,2) leaves that cell exactly
  // once.
  EXPECT_EQ(count(kEvLeaveCell), 1);
  EXPECT_EQ(sheet.GetActiveCol(), 3);
  EXPECT_EQ(sheet.GetActiveRow(), 2);
  // Leaving a cell can be refused.
  onEvent = [](GridEvent& e) {
    // The grid reads cancel after the sink returns and then stays where it was. The click on row 5
    // below therefore leaves both the sheet's active cell and the view's current index on row 2.
    if (e.id == kEvLeaveCell) e.cancel = TRUE;
  };
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(4, 0)).center());
  EXPECT_EQ(sheet.GetActiveRow(), 2);
  EXPECT_EQ(v->currentIndex().row(), 1);
  onEvent = nullptr;
  // Right click and double click.
  events.clear();
  QTest::mouseClick(v->viewport(), Qt::RightButton, {}, v->visualRect(v->model()->index(5, 1)).center());
  ASSERT_EQ(count(kEvRightClick), 1);
  EXPECT_EQ(std::find_if(events.begin(), events.end(), [](const GridEvent& e) { return e.id == kEvRightClick; })->row, 6);
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(5, 1)).center());
  EXPECT_GE(count(kEvDblClick), 1);
  // Keys: a handler may swallow one.
  sheet.SetActiveCell(1, 1);
  v->setFocus();
  events.clear();
  onEvent = [](GridEvent& e) {
    // Setting the code to 0 swallows the key. The change reaches the grid because the sink passes
    // the event by reference.
    if (e.id == kEvKeyDown && e.keyCode == 0x2E) e.keyCode = 0;
  };
  QTest::keyClick(v, Qt::Key_Delete);
  ASSERT_EQ(count(kEvKeyDown), 1);
  EXPECT_EQ(events.front().keyCode, 0);
  onEvent = nullptr;
  // Typing into an edit cell: edit mode on, text changed, edit mode off.
  events.clear();
  v->setCurrentIndex(v->model()->index(0, 0));
  QTest::keyClick(v, Qt::Key_F2);
  // The editor over the cell (the double click above left one open elsewhere).
  QWidget* editor = nullptr;
  for (auto* e : v->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible() && v->visualRect(v->model()->index(0, 0)).intersects(e->geometry())) editor = e;
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "USDJPY");
  EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), "USDJPY");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits through a queued call
  EXPECT_EQ(TextOf(sheet, 1, 1), "USDJPY");
  EXPECT_EQ(count(kEvChange), 1);
  // One event as the editor opens and one as it closes.
  EXPECT_EQ(count(kEvEditMode), 2);
  // A locked cell of a protected sheet takes no input.
  sheet.SetRow(1);
  sheet.SetCol(2);
  // The lock alone does not block input; it takes effect together with SetProtect(TRUE). That is
  // why the cell becomes editable again below when protection is lifted, though it is still
  // locked.
  sheet.SetLock(TRUE);
  sheet.SetProtect(TRUE);
  EXPECT_FALSE(v->model()->flags(v->model()->index(0, 1)) & Qt::ItemIsEditable);
  sheet.SetProtect(FALSE);
  EXPECT_TRUE(v->model()->flags(v->model()->index(0, 1)) & Qt::ItemIsEditable);
}

// The edit mode opens the active cell's editor and ends it keeping the text.
TEST_F(Grid, EditModeOpensAndEndsTheActiveCellsEditor) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(3);
  Show();
  EXPECT_FALSE(sheet.GetEditMode());
  sheet.SetActiveCell(2, 2);
  sheet.SetEditMode(TRUE);
  ASSERT_TRUE(sheet.GetEditMode());
  QTableView* v = View();
  QLineEdit* editor = nullptr;
  for (auto* e : v->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  // Put in directly, without key events, so what follows tests that ending the edit commits the
  // editor's text by itself.
  editor->setText("typed");
  events.clear();
  sheet.SetEditMode(FALSE);
  EXPECT_FALSE(sheet.GetEditMode());
  EXPECT_EQ(TextOf(sheet, 2, 2), "typed");
  // The list was cleared after the editor opened, so this one event belongs to the closing.
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const GridEvent& e) { return e.id == kEvEditMode; }), 1);
  sheet.SetEditMode(FALSE);  // not editing: nothing
  EXPECT_FALSE(sheet.GetEditMode());
}

// The visible line edit of the grid's open cell editor, null when none.
QLineEdit* OpenLineEdit(QTableView* v) {
  for (auto* e : v->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}

// An editor opens with the cell's text selected in replace mode, so that
// typing replaces it; without, the caret stands at the text's end and
// typing adds to it, also the key that opens the edit. The mode switched
// while an editor is open applies to it.
TEST_F(Grid, ReplaceModeSelectsTheTextOfAnEditorElseTypingAddsToIt) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(3);
  Show();
  QTableView* v = View();
  // The cell holds "USD" and the key typed is x. With replace mode the text is selected and the x
  // takes its place; without it the x is added at the end, giving "USDx".
  const struct {
    const char* name;
    BOOL replace;
    bool byKey;  // the edit opened by the key typed, else by the program
    std::string text;
  } cases[] = {
      {"replace, opened by the program", TRUE, false, "x"},
      {"replace, opened by the key", TRUE, true, "x"},
      {"no replace, opened by the program", FALSE, false, "USDx"},
      {"no replace, opened by the key", FALSE, true, "USDx"},
  };
  for (const auto& c : cases) {
    // Ending a case commits its text, so "USD" has to be put back before each one.
    VARIANT held = Bstr("USD");
    sheet.SetText(2, 2, held);
    VariantClear(&held);
    sheet.SetActiveCell(2, 2);
    sheet.SetEditModeReplace(c.replace);
    v->setFocus();
    if (c.byKey) {
      // The key goes to the table, not to an editor: it has to open the edit and also arrive in it
      // as the first character.
      QTest::keyClick(v, Qt::Key_X);
    } else {
      sheet.SetEditMode(TRUE);
      QLineEdit* editor = OpenLineEdit(v);
      ASSERT_NE(editor, nullptr) << c.name;
      EXPECT_EQ(editor->selectedText().toStdString(), c.replace ? "USD" : "") << c.name;
      QTest::keyClick(editor, Qt::Key_X);
    }
    QLineEdit* editor = OpenLineEdit(v);
    ASSERT_NE(editor, nullptr) << c.name;
    EXPECT_EQ(editor->text().toStdString(), c.text) << c.name;
    sheet.SetEditMode(FALSE);
    EXPECT_EQ(TextOf(sheet, 2, 2), c.text) << c.name;
  }
  // Starts from what the last case left: the cell holds "USDx" and replace mode is off, so nothing
  // is selected until the mode is switched on below.
  sheet.SetEditMode(TRUE);
  ASSERT_NE(OpenLineEdit(v), nullptr);
  EXPECT_FALSE(OpenLineEdit(v)->hasSelectedText());
  sheet.SetEditModeReplace(TRUE);
  EXPECT_EQ(OpenLineEdit(v)->selectedText().toStdString(), "USDx") << "switched on over an open editor";
  sheet.SetEditMode(FALSE);
}

// Permanent edit mode keeps the active cell in edit mode: switched on it
// opens the cell's editor, Enter and Escape end an edit that opens again,
// a cell made active opens its editor unless the leave-cell handler
// switches the mode off; SetEditMode(FALSE) ends the edit for good.
TEST_F(Grid, PermanentEditModeKeepsTheActiveCellInEditMode) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(3);
  Show();
  QTableView* v = View();
  sheet.SetActiveCell(1, 1);
  v->setFocus();
  sheet.SetEditModePermanent(TRUE);
  ASSERT_TRUE(sheet.GetEditMode()) << "switched on, the active cell is edited";
  // The editor is looked up anew for each input, since Enter and Escape close one editor and
  // another takes its place.
  QTest::keyClicks(OpenLineEdit(v), "EUR");
  QTest::keyClick(OpenLineEdit(v), Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits through a queued call
  EXPECT_EQ(TextOf(sheet, 1, 1), "EUR");
  ASSERT_TRUE(sheet.GetEditMode()) << "Enter ends the edit and a new one opens";
  QTest::keyClicks(OpenLineEdit(v), "X");
  QTest::keyClick(OpenLineEdit(v), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(TextOf(sheet, 1, 1), "EUR") << "Escape drops what was typed";
  ASSERT_TRUE(sheet.GetEditMode()) << "and a new edit opens";
  // Index (1, 1) is sheet column 2, row 2. No handler interferes here, so the permanent mode opens
  // an editor in the newly active cell.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 1)).center());
  EXPECT_EQ(sheet.GetActiveCol(), 2);
  EXPECT_EQ(sheet.GetActiveRow(), 2);
  ASSERT_TRUE(sheet.GetEditMode()) << "the cell made active is edited";
  EXPECT_TRUE(OpenLineEdit(v)->geometry().intersects(v->visualRect(v->model()->index(1, 1))));
  onEvent = [&](GridEvent& e) {
    // Runs while the active cell is being left, before the target cell would open its editor. The
    // move itself is not cancelled, so column 3 still becomes active.
    if (e.id == kEvLeaveCell) sheet.SetEditModePermanent(FALSE);
  };
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(2, 2)).center());
  onEvent = nullptr;
  EXPECT_EQ(sheet.GetActiveCol(), 3);
  EXPECT_FALSE(sheet.GetEditMode()) << "the leave-cell handler switched the mode off";
  sheet.SetEditModePermanent(TRUE);
  ASSERT_TRUE(sheet.GetEditMode());
  // Unlike Enter or Escape, this call does not lead to a new edit, even though the permanent mode
  // is still on.
  sheet.SetEditMode(FALSE);
  EXPECT_FALSE(sheet.GetEditMode()) << "ended by the program";
  sheet.SetEditModePermanent(FALSE);
}

// A cell's editor keeps what the user types while the program changes the
// grid around it: a live board writes its quotes into other cells, or lays
// the edited text row's span again as the edit starts. Typed
// over a cell that holds a text, the first key replaces that text.
TEST_F(Grid, TheCellEditorKeepsWhatIsTypedWhileTheGridChanges) {
  // What happens around the edit: nothing, a write into other cells between two keystrokes, or the
  // edited row's span removed and added again from inside the edit-mode event.
  enum Change { None, OtherCell, SpanAgain };
  struct Case {
    const char* name;
    const char* held;  // the cell's text before the typing
    Change change;
  } cases[] = {
      {"an empty cell, nothing else changes", "", None},
      {"a cell with a text, nothing else changes", "USD/JPY", None},
      {"a quote written into another cell meanwhile", "", OtherCell},
      {"a quote written meanwhile over a cell with a text", "USD/JPY", OtherCell},
      {"the row's span laid again as the edit starts", "USD/JPY", SpanAgain},
  };
  Show();
  QTableView* v = View();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet.SetMaxCols(4);
    sheet.SetMaxRows(4);
    // The last case leaves a span over row 1; without this the cases would depend on their order.
    sheet.RemoveCellSpan(1, 1);
    VARIANT held = Bstr(c.held);
    sheet.SetText(1, 1, held);
    VariantClear(&held);
    if (c.change == SpanAgain) sheet.AddCellSpan(1, 1, 4, 1);
    sheet.SetActiveCell(1, 1);
    v->setCurrentIndex(v->model()->index(0, 0));
    v->setFocus();
    // The board lays a text row's span again when the edit starts.
    onEvent = [&](GridEvent& e) {
      // The same event id is fired when an edit ends, so mode 1 limits this to the start. Changing
      // the span inside the event hits the editor at its most delicate moment, before the first
      // key has been put into it.
      if (c.change == SpanAgain && e.id == kEvEditMode && e.mode == 1) {
        sheet.RemoveCellSpan(1, 1);
        sheet.AddCellSpan(1, 1, 4, 1);
      }
    };
    // Sent to the table, so this one key has to open the editor and end up in it as well.
    QTest::keyClick(v, Qt::Key_E, Qt::NoModifier);
    QLineEdit* editor = nullptr;
    for (auto* e : v->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << "the first key opens the cell's editor";
    EXPECT_EQ(editor->text().toStdString(), "e") << "the first key replaces the cell's text";
    QTest::keyClicks(editor, "ur");
    if (c.change == OtherCell) {
      // One write goes into the edited row and one into the row below, halfway through the typing.
      // Neither may close the editor or reload its text: "eur" has to be there still when "/jpy"
      // follows.
      VARIANT quote = Bstr("145.01");
      sheet.SetText(3, 1, quote);
      sheet.SetText(3, 2, quote);
      VariantClear(&quote);
    }
    QTest::keyClicks(editor, "/jpy");
    EXPECT_EQ(editor->text().toStdString(), "eur/jpy");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits through a queued call
    EXPECT_EQ(TextOf(sheet, 1, 1), "eur/jpy");
    // The handler refers to this round's case by reference and would otherwise run during the next
    // round's setup.
    onEvent = nullptr;
    v->setFocus();
  }
}

// Presses, moves and releases on the column and row headers reach the
// sheet's mouse events at points that name those headers.
TEST_F(Grid, HeaderMouseEventsNameTheirHeaders) {
  sheet.SetMaxCols(6);
  sheet.SetMaxRows(8);
  Show();
  QTableView* v = View();
  QHeaderView* top = v->horizontalHeader();
  QHeaderView* side = v->verticalHeader();
  // Header sections count from 0 and sheet columns from 1, so section 2 of the top header is
  // column 3. A column header reports row 0, and a row header reports column 0.
  const struct {
    QHeaderView* header;
    int section;
    LONG col, row;
  } cases[] = {{top, 2, 3, 0}, {top, 5, 6, 0}, {side, 3, 0, 4}};
  for (const auto& c : cases) {
    events.clear();
    // Middle of the section along the header, far from the edges where a press would start a
    // resize.
    const int at = c.header->sectionViewportPosition(c.section) + c.header->sectionSize(c.section) / 2;
    const QPoint point = c.header == top ? QPoint(at, c.header->height() / 2) : QPoint(c.header->width() / 2, at);
    QTest::mousePress(c.header->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(c.header->viewport(), Qt::LeftButton, {}, point);
    std::vector<LONG> ids;
    for (const GridEvent& e : events)
      if (e.id == kEvMouseDown || e.id == kEvMouseUp) {
        ids.push_back(e.id);
        EXPECT_EQ(e.button, 1) << c.section;
        // Starts at -2, a value no expected answer has, so a hit test that leaves its outputs
        // alone is noticed.
        LONG col = -2, row = -2;
        sheet.GetCellFromScreenCoord(&col, &row, e.x, e.y);
        EXPECT_EQ(col, c.col) << c.section;
        EXPECT_EQ(row, c.row) << c.section;
      }
    // Exactly one press followed by one release; a doubled event or a reversed order fails here.
    EXPECT_EQ(ids, (std::vector<LONG>{kEvMouseDown, kEvMouseUp})) << c.section;
  }
}

// A double-click names its cell and the point it was at, in the main and
// the frozen part: on a header's middle that header's column, on a
// section's edge (either side of the line, where the header resizes) the
// column whose edge it is. The cursor at a point is told from the point:
// the resize cursor over an edge, the arrow elsewhere, wherever the
// pointer last rested.
TEST_F(Grid, ADoubleClickNamesItsColumnAndPointAndEdgesShowTheResizeCursor) {
  sheet.SetMaxCols(6);
  sheet.SetMaxRows(8);
  sheet.SetColsFrozen(2);
  Show();
  QTableView* v = View();
  // Event points are compared in this widget's coordinates. The local name hides the fixture's
  // host window.
  QWidget* host = v->parentWidget();
  auto* frozen = v->findChild<QTableView*>();
  ASSERT_NE(frozen, nullptr);
  ASSERT_TRUE(frozen->isVisible());
  enum Part { Main, Frozen };
  // End is the last pixel of a section and NextStart lies one pixel inside the following one. Both
  // belong to the edge of the left-hand column, so NextStart on section 4 expects column 4, which
  // is section 3.
  enum Spot { Middle, End, NextStart, Cell };
  const struct {
    const char* name;
    Part part;
    int section;
    Spot spot;
    LONG col, row;
    bool arrow;
  } cases[] = {
      {"the main header's middle", Main, 3, Middle, 4, 0, true},
      {"a main section's end", Main, 3, End, 4, 0, false},
      {"the next main section's start", Main, 4, NextStart, 4, 0, false},
      {"the frozen header's middle", Frozen, 0, Middle, 1, 0, true},
      {"a frozen section's end", Frozen, 0, End, 1, 0, false},
      {"a main cell", Main, 4, Cell, 5, 3, true},
      {"a frozen cell", Frozen, 1, Cell, 2, 3, true},
  };
  for (const auto& c : cases) {
    QTableView* part = c.part == Main ? v : frozen;
    QHeaderView* header = part->horizontalHeader();
    const int start = header->sectionViewportPosition(c.section), size = header->sectionSize(c.section);
    // With a section starting at 400 and 100 wide, the middle is 450, the end 499 and the start
    // spot 401.
    const int x = c.spot == Middle || c.spot == Cell ? start + size / 2 : c.spot == End ? start + size - 1 : start + 1;
    QWidget* area = c.spot == Cell ? part->viewport() : header->viewport();
    const QPoint at(x, c.spot == Cell ? part->rowViewportPosition(2) + part->rowHeight(2) / 2 : header->height() / 2);
    // The point is taken in the part that gets the click and mapped to the common parent, because
    // the cursor query and the event both speak in the parent's coordinates.
    const QPoint hostAt = area->mapTo(host, at);
    // The pointer rests somewhere else first: on an edge for a middle, on
    // a middle for an edge.
    const int rest = c.spot == Middle ? start + size - 1 : start + size / 2;
    QTest::mouseMove(header->viewport(), QPoint(rest, header->height() / 2));
    EXPECT_EQ(sheet.Grid()->IsArrowCursorAt(hostAt.x(), hostAt.y()) != FALSE, c.arrow) << c.name;
    events.clear();
    std::vector<double> widths;
    // Fitting a column on a double-clicked edge is left to the event's receiver. The widths are
    // taken before the click so that any resize by the grid itself shows up.
    for (LONG col = 1; col <= 6; ++col) widths.push_back(sheet.GetColWidth(col));
    QTest::mouseDClick(area, Qt::LeftButton, {}, at);
    for (LONG col = 1; col <= 6; ++col)
      EXPECT_EQ(sheet.GetColWidth(col), widths[size_t(col - 1)]) << c.name << ": the sink fits a column, not the grid";
    const auto dbl = std::find_if(events.begin(), events.end(), [](const GridEvent& e) { return e.id == kEvDblClick; });
    ASSERT_NE(dbl, events.end()) << c.name;
    EXPECT_EQ(dbl->col, c.col) << c.name;
    EXPECT_EQ(dbl->row, c.row) << c.name;
    EXPECT_EQ(QPoint(int(dbl->x), int(dbl->y)), hostAt) << c.name;
    // A double click on a cell can open its editor, which would get in the way of the next case.
    sheet.SetEditMode(FALSE);
  }
}

TEST_F(Grid, CellGeometry) {
  sheet.SetMaxCols(4);
  sheet.SetMaxRows(8);
  Show();
  LONG x, y, w, h;
  ASSERT_TRUE(sheet.GetCellRect(2, 3, &x, &y, &w, &h));
  EXPECT_NEAR(w, View()->columnWidth(1), 1);
  LONG col = 0, row = 0;
  // Round trip: the middle of the rectangle given for a cell must lead back to that cell, so both
  // calls use the same coordinates.
  sheet.GetCellFromScreenCoord(&col, &row, x + w / 2, y + h / 2);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
  ASSERT_TRUE(sheet.GetCellRect(2, -1000, &x, &y, &w, &h));
  sheet.GetCellFromScreenCoord(&col, &row, x + w / 2, y + h / 2);
  EXPECT_EQ(col, 2);
  // The header's rectangle is asked for with row -1000, but the hit test answers with row 0 for a
  // point on the header.
  EXPECT_EQ(row, 0);
  LONG cw = 0, ch = 0;
  sheet.GetClientArea(&cw, &ch);
  EXPECT_EQ(cw, View()->viewport()->width());
  EXPECT_GT(ch, 0);
}

TEST_F(Grid, AHiddenSheetsClientAreaFollowsItsWindow) {
  // Never shown: the area comes from the window's size, also after a move.
  LONG w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  sheet.GetClientArea(&w1, &h1);
  // The window is 620 wide; the row headers and frame take a part of it, so the area must be
  // smaller, yet still above 500.
  EXPECT_GT(w1, 500);
  EXPECT_LT(w1, 620);
  sheet.MoveWindow(0, 0, 320, 200);
  sheet.GetClientArea(&w2, &h2);
  // What the headers and frame take does not change with the size, so the area shrinks exactly as
  // the window does: 620 - 320 = 300 and 380 - 200 = 180.
  EXPECT_EQ(w1 - w2, 300);
  EXPECT_EQ(h1 - h2, 180);
  // Shown, it is the laid-out viewport.
  Show();
  sheet.GetClientArea(&w2, &h2);
  EXPECT_EQ(w2, View()->viewport()->width());
}

TEST(GridWrapper, WithoutAControlEveryOperationIsHarmless) {
  // Create is never called, so there is no grid behind the wrapper. Setters must do nothing and
  // queries must return a neutral result: 0 rows even after SetMaxRows(5), FALSE, -1 for a search,
  // and a null font dispatch.
  CSpreadSheet none;
  none.SetRow(1);
  none.SetText("x");
  none.SetMaxRows(5);
  EXPECT_EQ(none.GetMaxRows(), 0);
  VARIANT v;
  EXPECT_FALSE(none.GetText(1, 1, &v));
  EXPECT_EQ(none.SearchCol(1, 0, -1, "x", 0), -1);
  EXPECT_FALSE(none.ExportToExcel("/nonexistent/x.xlsx", "Sheet1", ""));
  EXPECT_EQ(none.GetFont().m_lpDispatch, nullptr);
  none.PrintSheet(nullptr);
}

// ---- exports

std::string ZipEntry(const std::string& path, const char* name) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return {};
  std::string out;
  if (zip_file_t* f = zip_fopen(z, name, 0)) {
    char buf[4096];
    // zip_fread gives the number of bytes read, 0 at the end and -1 on an error; either of the
    // last two ends the loop.
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    zip_fclose(f);
  }
  zip_close(z);
  return out;
}

TEST_F(Grid, WorkbookHoldsTheSheetsCellsWithNumbersAsNumbers) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(3);
  sheet.SetRow(1);
  sheet.SetCol(1);
  sheet.SetCellType(5);
  // The literal is UTF-8 in the source while the wrapper takes Shift-JIS. The workbook's XML is
  // UTF-8 again, so finding the same literal there proves the conversion in both directions.
  sheet.SetText(platform::Utf8ToSjis("損益").c_str());
  sheet.SetCol(2);
  sheet.SetCellType(13);
  sheet.SetTypeNumberShowSep(TRUE);
  sheet.SetValue("1234.5");
  sheet.SetCol(3);
  sheet.SetCellType(14);
  sheet.SetTypePercentMode(2);
  // Mode 2 means that 12.5 is already a percentage. A workbook's percent format multiplies by 100
  // when showing, so the cell must be written as 0.125.
  sheet.SetValue("12.5");
  sheet.SetRow(2);
  sheet.SetCol(2);
  sheet.SetCellType(13);
  // Text that is no number in a number cell must be exported as a shared string (t="s"), not as a
  // numeric value.
  sheet.SetText("NA");
  const std::string path = TempPath("sheet.xlsx");
  ASSERT_TRUE(sheet.ExportToExcel(path.c_str(), "Sheet1", ""));
  const std::string book = ZipEntry(path, "xl/workbook.xml");
  EXPECT_NE(book.find("name=\"Sheet1\""), std::string::npos) << book;
  const std::string xml = ZipEntry(path, "xl/worksheets/sheet1.xml");
  EXPECT_NE(xml.find("<c r=\"B1\" s=\"1\"><v>1234.5</v></c>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"C1\" s=\"2\"><v>0.125</v></c>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"A1\" t=\"s\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"B2\" t=\"s\">"), std::string::npos) << xml;
  EXPECT_NE(ZipEntry(path, "xl/sharedStrings.xml").find("損益"), std::string::npos);
  EXPECT_NE(ZipEntry(path, "xl/styles.xml").find("formatCode=\"#,##0.00\""), std::string::npos);
  // Removed first, so that the entry read next can come only from SaveExcelFile.
  std::filesystem::remove(path);
  EXPECT_TRUE(sheet.SaveExcelFile(path.c_str(), FALSE, ""));
  EXPECT_NE(ZipEntry(path, "xl/workbook.xml").find("name=\"Sheet1\""), std::string::npos);
  std::filesystem::remove(path);
  // Unwritable places and bad sheet names fail.
  EXPECT_FALSE(sheet.ExportToExcel("/nonexistent-folder/x.xlsx", "Sheet1", ""));
  // Square brackets are not allowed in a worksheet's name.
  EXPECT_FALSE(sheet.ExportToExcel(path.c_str(), "bad[name]", ""));
}

TEST_F(Grid, RangeExportsAsDelimitedText) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(3);
  for (LONG r = 1; r <= 3; ++r)
    for (LONG c = 1; c <= 3; ++c) {
      // Each cell holds its row digit followed by its column digit, so "23" is row 2, column 3.
      VARIANT t = Bstr((std::to_string(r) + std::to_string(c)).c_str());
      sheet.SetText(c, r, t);
      VariantClear(&t);
    }
  const std::string path = TempPath("range.txt");
  // The corners are column 2, row 1 and column 3, row 2, which gives 12,13 and 22,23.
  ASSERT_TRUE(sheet.ExportRangeToText(2, 1, 3, 2, path.c_str(), "", ",", "", 1, ""));
  // Opened in binary so that the CR LF line ends are compared as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "12,13\r\n22,23\r\n") << "no header texts, no header line";
  // The header flag writes the columns' header texts first: the lower
  // header row's, or the upper one's where the lower is empty.
  VARIANT upper = Bstr("Net"), lower = Bstr("Period");
  // Column 2 has a text in the lower header row and column 3 in the upper one, so a single header
  // line shows both the preferred source and the fallback.
  sheet.SetText(2, kHeaderRow2, lower);
  sheet.SetText(3, kHeaderRow, upper);
  VariantClear(&upper);
  VariantClear(&lower);
  ASSERT_TRUE(sheet.ExportRangeToText(2, 1, 3, 2, path.c_str(), "", ",", "", 1, ""));
  std::ifstream again(path, std::ios::binary);
  std::stringstream withHeaders;
  withHeaders << again.rdbuf();
  EXPECT_EQ(withHeaders.str(), "Period,Net\r\n12,13\r\n22,23\r\n");
  std::filesystem::remove(path);
  EXPECT_FALSE(sheet.ExportRangeToText(1, 1, 1, 1, "/nonexistent-folder/x.txt", "", ",", "", 1, ""));
}

// ---- clipboard

// A 4x4 sheet whose cells hold their names ("c1r1" ...), with a static
// text cell (3,1), a locked cell (2,3) and a span over (1,4)-(2,4).
class GridClipboard : public Grid {
 protected:
  void SetUp() override {
    Grid::SetUp();
    g = sheet.Grid();
    Fill();
  }
  void Fill() {
    // Cutting the sheet to no rows throws away texts, types, locks and spans from the case before.
    // Setting the same size again would keep them.
    g->SetMaxRows(0);
    g->SetMaxCols(4);
    g->SetMaxRows(4);
    // Locks count only on a protected sheet. Protection holds back the user's input but not the
    // program's, so the cells can still be filled afterwards.
    g->SetProtect(TRUE);
    for (LONG r = 1; r <= 4; ++r)
      for (LONG c = 1; c <= 4; ++c) g->SetText(c, r, Name(c, r));
    g->SetCol(3);
    g->SetRow(1);
    g->SetCellType(kTypeStatic);
    g->SetCol(2);
    g->SetRow(3);
    g->SetLock(TRUE);
    g->AddCellSpan(1, 4, 2, 1);
    // The setup calls above may have fired events; the cases count just their own.
    events.clear();
  }
  static std::string Name(LONG c, LONG r) { return "c" + std::to_string(c) + "r" + std::to_string(r); }
  // The cells whose values are no longer their names, as "col,row=value".
  std::vector<std::string> Changed() const {
    std::vector<std::string> out;
    for (LONG r = 1; r <= 4; ++r)
      for (LONG c = 1; c <= 4; ++c)
        if (g->CellValue(c, r) != Name(c, r)) out.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + g->CellValue(c, r));
    return out;
  }
  // Positions in firing order, which also makes the tests check that the cells are notified row by
  // row.
  std::vector<std::string> ChangeEvents() const {
    std::vector<std::string> out;
    for (const GridEvent& e : events)
      if (e.id == kEvChange) out.push_back(std::to_string(e.col) + "," + std::to_string(e.row));
    return out;
  }
  // Borrowed from the sheet, which owns it; valid between SetUp and TearDown.
  SpreadGrid* g = nullptr;
};

TEST_F(GridClipboard, PasteFillsFromTheSelectionIntoCellsThatTakeText) {
  struct Case {
    const char* what;
    LONG c1, r1, c2, r2;  // c1 0: no selection, the active cell (3,2)
    std::string text;
    std::vector<std::string> changed;
  };
  // A single selected cell is just the starting point and the block spreads from it, while a
  // larger selection clips the block: of a 2x3 block, the selection (1,1)-(1,2) takes a and c. A
  // cell that refuses text still uses up its piece: with x, y, z from column 2 on, y is dropped at
  // the static cell and z lands in column 4.
  const std::vector<Case> cases = {
      {"one cell takes the whole block", 1, 1, 1, 1, "a\tb\r\nc\td\r\n", {"1,1=a", "2,1=b", "1,2=c", "2,2=d"}},
      {"a larger block takes only its cells", 1, 1, 1, 2, "a\tb\r\nc\td\r\ne\r\n", {"1,1=a", "1,2=c"}},
      {"the static cell keeps its text", 2, 1, 2, 1, "x\ty\tz", {"2,1=x", "4,1=z"}},
      {"the sheet's edge ends the block", 4, 4, 4, 4, "p\tq\r\nr", {"4,4=p"}},
      {"a locked cell keeps its text", 2, 3, 2, 3, "L", {}},
      {"a covered cell of a span keeps its text", 1, 4, 1, 4, "m\tn", {"1,4=m"}},
      {"lines may end in a bare line feed", 1, 1, 1, 1, "a\nb", {"1,1=a", "1,2=b"}},
      {"an empty piece empties its cell", 1, 1, 1, 1, "\tb", {"1,1=", "2,1=b"}},
      {"whole rows", -1, 2, -1, 2, "u\tv\r\nw", {"1,2=u", "2,2=v"}},
      {"no selection: the active cell", 0, 0, 0, 0, "k\r\nl", {"3,2=k", "3,3=l"}},
      {"the same text is no change", 1, 1, 1, 1, "c1r1\tB", {"2,1=B"}},
      {"no text", 1, 1, 1, 1, "", {}},
  };
  for (const Case& c : cases) {
    Fill();
    if (c.c1 == 0) {
      g->ClearSelection();
      g->SetActiveCell(3, 2);
    } else {
      g->SetSelection(c.c1, c.r1, c.c2, c.r2);
    }
    events.clear();
    QGuiApplication::clipboard()->setText(QString::fromStdString(c.text));
    sheet.ClipboardPaste();
    EXPECT_EQ(Changed(), c.changed) << c.what;
    std::vector<std::string> noticed;
    // Cuts "2,1=b" down to "2,1", the form in which ChangeEvents lists its cells.
    for (const std::string& cell : c.changed) noticed.push_back(cell.substr(0, cell.find('=')));
    EXPECT_EQ(ChangeEvents(), noticed) << c.what << ": one change event per changed cell";
  }
}

TEST_F(GridClipboard, CutCopiesTheBlockAndEmptiesTheCellsThatTakeText) {
  struct Case {
    LONG c1, r1, c2, r2;
    std::string copied;
    std::vector<std::string> changed;
  };
  // Copying and emptying follow different rules: the static, locked and covered cells are all on
  // the clipboard but keep their texts on the sheet. In the last case c2r4 is copied from under
  // the span and stays there.
  const std::vector<Case> cases = {
      {1, 1, 2, 1, "c1r1\tc2r1\r\n", {"1,1=", "2,1="}},
      {2, 1, 3, 1, "c2r1\tc3r1\r\n", {"2,1="}},  // the static cell stays
      {2, 2, 2, 3, "c2r2\r\nc2r3\r\n", {"2,2="}},  // the locked cell stays
      {-1, 4, -1, 4, "c1r4\tc2r4\tc3r4\tc4r4\r\n", {"1,4=", "3,4=", "4,4="}},  // the covered cell stays
  };
  for (const Case& c : cases) {
    Fill();
    g->SetSelection(c.c1, c.r1, c.c2, c.r2);
    events.clear();
    sheet.ClipboardCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied) << c.c1 << "," << c.r1;
    EXPECT_EQ(Changed(), c.changed) << c.c1 << "," << c.r1;
    EXPECT_EQ(ChangeEvents().size(), c.changed.size());
  }
  Fill();
  g->ClearSelection();
  // A marker text, so that a cut without a selection that overwrote or cleared the clipboard would
  // be seen.
  QGuiApplication::clipboard()->setText("kept");
  sheet.ClipboardCut();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("kept")) << "no selection: nothing is cut";
  EXPECT_TRUE(Changed().empty());
}

TEST_F(GridClipboard, TypingFollowsTheSameRule) {
  // The Qt view decides by the model's editable flag whether a cell can be typed into. It has to
  // agree with AcceptsText for each cell, or typing and pasting would treat the same cell
  // differently.
  auto* model = View()->model();
  for (LONG r = 1; r <= 4; ++r)
    for (LONG c = 1; c <= 4; ++c)
      EXPECT_EQ((model->flags(model->index(int(r - 1), int(c - 1))) & Qt::ItemIsEditable) != 0, g->AcceptsText(c, r) != 0)
          << c << "," << r;
  EXPECT_FALSE(g->AcceptsText(3, 1));
  EXPECT_FALSE(g->AcceptsText(2, 3));
  g->SetProtect(FALSE);
  EXPECT_TRUE(g->AcceptsText(2, 3)) << "locks hold only on a protected sheet";
  // Column 0 is the row header and row 5 is past the end of the four rows; neither takes text,
  // protected or not.
  EXPECT_FALSE(g->AcceptsText(0, 1));
  EXPECT_FALSE(g->AcceptsText(1, 5));
}

// ---- printing

int InkRows(const QImage& page, int top, int bottom) {
  int rows = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, page.height()); ++y) {
    // Reading the line as QRgb needs an image with 32 bits per pixel.
    const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x)
      if (qGray(line[x]) < 128) {
        ++rows;
        break;
      }
  }
  return rows;
}

TEST_F(Grid, PrintedPagesCarryHeaderFooterAndAllRows) {
  sheet.SetMaxCols(4);
  sheet.SetMaxRows(120);
  for (LONG r = 1; r <= 120; ++r) {
    VARIANT t = Bstr(("row " + std::to_string(r)).c_str());
    sheet.SetText(1, r, t);
    VariantClear(&t);
  }
  sheet.SetPrintHeader("/fb1/fs3            /fu1Report/n/n/f0");
  sheet.SetPrintFooter("/rPage #/p");
  sheet.SetPrintOption79(TRUE);
  sheet.SetPrintOption80(FALSE);
  sheet.SetPrintOrientation(1);
  // The four margin setters share one signature, so a loop over member pointers gives them the
  // same value.
  for (auto set : {&CSpreadSheet::SetPrintMarginTop, &CSpreadSheet::SetPrintMarginLeft,
                   &CSpreadSheet::SetPrintMarginRight, &CSpreadSheet::SetPrintMarginBottom})
    (sheet.*set)(500);
  platform::print::PageMetrics m;
  m.dpiX = m.dpiY = 100;
  m.paperWidth = m.width = 827;
  m.paperHeight = m.height = 1169;
  auto printer = std::make_shared<platform::print::PicturePrinter>(m);
  CPrinterDC dc(printer);
  // The wrapper takes the device context as an integer handle. The CPrinterDC must therefore
  // outlive the printing below.
  sheet.SetPrintDC(reinterpret_cast<LONG_PTR>(dc.GetSafeHdc()));
  const LONG count = sheet.GetPrintPageCount();
  EXPECT_GE(count, 2);
  VARIANT option;
  option.vt = VT_I4;
  option.lVal = 0;
  sheet.PrintSheet(&option);
  ASSERT_TRUE(printer->ended);
  // The page count is worked out before printing, so it must match the number of pages that really
  // come out.
  ASSERT_EQ(static_cast<LONG>(printer->pages.size()), count);
  const QImage& first = printer->pages.front();
  // Margins are in twips, 1440 to the inch. At 100 dpi, 500 of them make 34 whole pixels.
  const int margin = 500 * 100 / 1440;
  EXPECT_EQ(InkRows(first, 0, margin), 0);                          // nothing in the top margin
  EXPECT_GT(InkRows(first, margin, margin + 40), 0);                // the header
  EXPECT_GT(InkRows(first, first.height() - margin - 25, first.height() - margin), 0);  // the footer
  first.save(qntest::PicturePath("activex_print_page1.png"));
  // Landscape pages hold fewer rows, so there are more of them.
  sheet.SetPrintOrientation(2);
  // The count is computed again after the orientation changes, without printing in between.
  EXPECT_GT(sheet.GetPrintPageCount(), count);
  // A refusing printer ends the job.
  printer->FailAt(platform::print::PicturePrinter::AtEndPage, 1);
  sheet.PrintSheet(&option);
  EXPECT_TRUE(printer->aborted);
}

TEST_F(Grid, PrintedTextRunsOnOverEmptyCellsToItsRight) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(1);
  // Four units are 32 pixels, so the three columns together are 96 pixels wide, far less than
  // forty W's need.
  for (LONG c = 1; c <= 3; ++c) sheet.SetColWidth(c, 4);
  VARIANT t = Bstr(std::string(40, 'W').c_str());
  sheet.SetText(1, 1, t);
  VariantClear(&t);
  sheet.SetPrintOption79(FALSE);
  sheet.SetPrintOption80(FALSE);
  auto printer = ScreenPagePrinter();
  CPrinterDC dc(printer);
  sheet.SetPrintDC(reinterpret_cast<LONG_PTR>(dc.GetSafeHdc()));
  // The rightmost ink of the printed page.
  auto rightmost = [&] {
    sheet.PrintSheet(nullptr);
    int right = -1;
    // Reads the first page after each print, so the picture printer must start its page list anew
    // for each job; otherwise every measurement would repeat the first.
    const QImage& page = printer->pages.front();
    for (int y = 0; y < page.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
      for (int x = 0; x < page.width(); ++x)
        if (qGray(line[x]) < 128) right = std::max(right, x);
    }
    return right;
  };
  const int over = rightmost();
  VARIANT x = Bstr(".");
  sheet.SetText(2, 1, x);  // column 2 holds a text now: column 1's text stops there
  VariantClear(&x);
  const int stopped = rightmost();
  // The bound is 2 * 4 * 8 / 2 = 32 pixels, the width of one column. The text running free must
  // reach at least that much further than the one stopped at column 2.
  EXPECT_GT(over - stopped, 2 * 4 * 8 / 2) << over << " " << stopped;
  // The last column's long text runs on past the sheet to the page's
  // edge: the whole text is printed, as long as it was in column 1.
  VARIANT none = Bstr(""), last = Bstr(std::string(40, 'W').c_str());
  sheet.SetText(1, 1, none);
  sheet.SetText(2, 1, none);
  sheet.SetText(3, 1, last);
  VariantClear(&none);
  VariantClear(&last);
  const int lastColumn = rightmost();
  // The same text now starts two columns further right, so printed in full its end must lie to the
  // right of where it ended from column 1.
  EXPECT_GT(lastColumn, over) << "the text of the last column is not cut at the sheet's right";
}

// Column headers print the sheet's own header texts only: a sheet without
// any prints no header row of column letters; one with names prints them.
TEST_F(Grid, PrintedColumnHeadersAreTheSheetsOwnTexts) {
  sheet.SetMaxCols(3);
  sheet.SetMaxRows(1);
  VARIANT t = Bstr("value");
  sheet.SetText(1, 1, t);
  VariantClear(&t);
  sheet.SetPrintOption79(TRUE);
  sheet.SetPrintOption80(FALSE);
  auto printer = ScreenPagePrinter();
  CPrinterDC dc(printer);
  sheet.SetPrintDC(reinterpret_cast<LONG_PTR>(dc.GetSafeHdc()));
  // The first row of the page with ink.
  auto firstInk = [&] {
    sheet.PrintSheet(nullptr);
    const QImage& page = printer->pages.front();
    for (int y = 0; y < page.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
      for (int x = 0; x < page.width(); ++x)
        if (qGray(line[x]) < 200) return y;
    }
    return -1;
  };
  const int unnamed = firstInk();
  VARIANT name = Bstr("Name");
  sheet.SetText(1, kHeaderRow, name);
  VariantClear(&name);
  const int named = firstInk();
  // Rules out the -1 of a blank page, which would make the comparison below meaningless.
  EXPECT_GE(unnamed, 0);
  EXPECT_LT(named, unnamed) << "the named header row prints above the data; no letters without names";
}

TEST_F(Grid, PrintsToAPdfFile) {
  sheet.SetMaxCols(2);
  sheet.SetMaxRows(2);
  sheet.SetRow(1);
  sheet.SetCol(1);
  sheet.SetText("pdf");
  const std::string path = TempPath("sheet.pdf");
  auto pdf = platform::print::QtPrinter::Pdf(path, 150);
  CPrinterDC dc(pdf);
  sheet.SetPrintDC(reinterpret_cast<LONG_PTR>(dc.GetSafeHdc()));
  sheet.PrintSheet(nullptr);
  std::ifstream in(path, std::ios::binary);
  // Four bytes are read into five zeroed ones, so the text stays terminated. A file that is
  // missing or empty leaves "" and fails the comparison.
  char head[5] = {};
  in.read(head, 4);
  EXPECT_STREQ(head, "%PDF");
  std::filesystem::remove(path);
}

// ---- the picture

TEST_F(Grid, Picture) {
  sheet.SetMaxCols(6);
  sheet.SetMaxRows(12);
  // Holds back repainting while the cells are filled; it is switched on again before the window is
  // shown and grabbed.
  sheet.SetReDraw(FALSE);
  const char* heads[] = {"Symbol", "Bid", "Ask", "Change", "Date", "Time"};
  for (LONG c = 1; c <= 6; ++c) {
    VARIANT t = Bstr(heads[c - 1]);
    sheet.SetText(c, -1000, t);
    VariantClear(&t);
  }
  // The group heading lies over columns 2 and 3 in the second header row; its text goes into the
  // span's first cell.
  sheet.AddCellSpan(2, -999, 2, 1);
  VARIANT t = Bstr("Quote");
  sheet.SetText(2, -999, t);
  VariantClear(&t);
  for (LONG r = 1; r <= 12; ++r) {
    sheet.SetRow(r);
    sheet.SetCol(1);
    sheet.SetText(("EUR/USD " + std::to_string(r)).c_str());
    sheet.SetCol(2);
    sheet.SetCellType(13);
    sheet.SetTypeNumberDecPlaces(3);
    sheet.SetTypeHAlign(1);
    sheet.SetValue(std::to_string(1.08 + r * 0.0015).c_str());
    sheet.SetCol(4);
    sheet.SetCellType(14);
    sheet.SetTypeHAlign(1);
    // Fractions for the percent type: row 1 gives -0.0185, row 6 gives zero and row 12 gives
    // 0.0222. Rows below 6 are exactly the negative ones, and the next line colours those.
    sheet.SetValue(std::to_string((r - 6) * 0.0037).c_str());
    if (r < 6) sheet.SetForeColor(255);
    sheet.SetCol(5);
    sheet.SetCellType(0);
    sheet.SetValue("20241227");
    sheet.SetCol(6);
    sheet.SetCellType(6);
    sheet.SetTypeTimeSeconds(TRUE);
    sheet.SetValue("093015");
  }
  sheet.SetRow(3);
  sheet.SetCol(3);
  sheet.SetCellType(7);
  sheet.SetTypeButtonText("Order");
  // Laid over a row whose cells already have types and values, to show that a block's style leaves
  // them in place.
  Block(1, 5, 6, 5);
  sheet.SetBackColor(0xE0F0FF);
  sheet.SetFontBold(TRUE);
  sheet.SetBlockMode(FALSE);
  sheet.SetCellBorder(1, 7, 6, 7, 8, 0xFF0000, 1);
  sheet.AddCellSpan(1, 10, 3, 1);
  sheet.SetColsFrozen(1);
  sheet.SetColWidth(1, 13);
  sheet.SetReDraw(TRUE);
  Show();
  // Renders the host with its child windows. The result is checked only for not being empty; the
  // saved picture is there to be looked at.
  QImage picture = host.GetWidget()->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save(qntest::PicturePath("activex_grid.png"));
}

}  // namespace
