// The shape and look of a page's grid: column and row counts, the two
// header rows with their spans, widths, fonts, colours, borders, frozen
// columns, trend colours, and each cell's type and number format.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>
#include <cstdio>
#include <string>

#include "FileManager.h"
#include "QNLog.h"
#include "QuoteModel.h"
#include "dialogs/PageSetDlg.h"
#include "platform/mfc/cursor.h"

namespace {

// Shapes the page's grid from the rows and settings, and takes cell settings back into the rows.
// BuildGrid sets the size and the two header rows, -1000 and -999; LayoutRows then puts on widths,
// frozen columns, fonts, borders, colours and the format of each cell, and OpenPage calls them in
// that order. Rows and cells are counted from 0 in the model and from 1 in the grid. Many settings
// go to the grid's current cell, so a method has to select its cell with SetCol and SetRow first.
CString TrimRight(CString text) {
  text.TrimRight(" ");
  return text;
}

bool EndsWith(const CString& text, const char* tail) {
  const std::string s = text.str(), t = tail;
  // The size is tested first because the subtraction is unsigned and would wrap for a text shorter
  // than the tail.
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The part of a text before its first ':' (all of it without one).
CString BeforeColon(const CString& text) {
  const int colon = text.Find(':');
  return colon < 0 ? text : text.Left(colon);
}

}  // namespace

CString QuoteIndicatorName(const CString& key) { return BeforeColon(key); }

// The number of an indicator's lines that are shown as columns: property
// lines "key=name,flag,..." whose flag is 1.
int QuoteShownLineCount(const CString& indicatorName, std::vector<CString>* names) {
  QN2::FileManager::Texts lines, others;
  QN2::FileManager::GetInstance()->LoadIndiProperty(indicatorName.str(), "lid", lines, others);
  int count = 0;
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::vector<std::string> fields = SplitBySeparator(line.substr(equals + 1), ",", 0);
    // "x=Upper,1,3" counts and gives the name "Upper"; "x=Upper,0,3" or a line without a second
    // field does not.
    if (fields.size() < 2 || TrimText(fields[1]) != "1") continue;
    ++count;
    // Names are added behind what the caller already has; a null pointer asks for the count only.
    if (names) names->push_back(CString(fields[0].c_str()));
  }
  return count;
}

void CQuoteDlg::BuildGrid() {
  if (!grid.m_hWnd) return;
  // Read before SetMaxCols below, since the spans to remove belong to the old width.
  const LONG oldCols = grid.GetMaxCols();
  for (LONG c = 2; c < oldCols; ++c) grid.RemoveCellSpan(c, -1000);
  // The first row stands for the whole page: its cells give the number of columns and the header
  // texts.
  const int columns = rows.empty() ? 0 : int(rows[0].cells.size());
  grid.SetMaxRows(LONG(rows.size()));
  grid.SetMaxCols(columns);
  headerVisible = 0;
  try {
    // The last column under the header span opened so far. An indicator at column 5 with 3 shown
    // lines spans 5 to 7, so 6 and 7 open no span of their own and 8 is the next that may.
    int coveredUntil = 0;
    for (int c = 1; c <= columns; ++c) {
      const QuoteCellInfo& cell = rows[0].cells[size_t(c - 1)];
      PutText(c, -1000, cell.key);
      if (cell.kind == Kind(2)) {
        PutText(c, -999, cell.caption);
        headerVisible = 1;
        if (c > coveredUntil) {
          // With no shown line, the column still gets a span of one.
          const int span = std::max(1, QuoteShownLineCount(QuoteIndicatorName(cell.key), nullptr));
          grid.AddCellSpan(c, -1000, span, 1);
          coveredUntil = c + span - 1;
        }
      } else {
        // The lower header cell is emptied and the upper one spans both rows, so a plain column
        // shows its key once.
        PutText(c, -999, "");
        grid.AddCellSpan(c, -1000, 1, 2);
      }
    }
  } catch (const std::exception& e) {
    // The header built before the error stays, and the row height below is still set.
    FStrLog(2, "Indicator", "%s - %s", e.what(), "BuildGrid");
  } catch (...) {
    FStrLog(2, "Indicator", "Unknown Error - %s", "BuildGrid");
  }
  // Without an indicator column the upper header row shrinks to nothing and one header line
  // remains; otherwise both rows get the same height.
  grid.SetRowHeight(-1000, headerVisible ? grid.GetRowHeight(-999) : 0);
}

void CQuoteDlg::LayoutRows(int first, int last) {
  // Started again at the end only if the settings ask for it, so switching sorting off takes
  // effect here. Without a grid window it stays stopped.
  StopTimer(kSortTimer);
  if (!grid.m_hWnd) return;
  // first and last are grid rows counted from 1; -1 stands for the first or the last row of the
  // grid.
  if (first == -1) first = 1;
  if (last == -1) last = int(grid.GetMaxRows());
  BeginWaitCursor();
  grid.SetRowHeadersShow(settings.rowNumbers ? TRUE : FALSE);
  ApplyFrozenColumns();
  // Comes before the loop because it sets heights from the fonts, and the loop then puts back each
  // row's own height.
  ApplyFonts(1);
  ApplyGridLines(first, last);
  // The block colours go on before ApplyCellFormat, which lays a cell's custom colours over them.
  ApplyColors(first, last);
  for (int r = first; r <= last && r <= int(rows.size()); ++r) {
    QuoteRowInfo& row = rows[size_t(r - 1)];
    for (size_t i = 0; i < row.cells.size(); ++i) {
      QuoteCellInfo& cell = row.cells[i];
      const LONG column = LONG(i + 1);
      // Widths belong to whole columns, so the first row's cells settle them, and a layout that
      // starts further down leaves them alone.
      if (r == 1) {
        if (cell.columnWidth < 0) {
          grid.SetCol(column);
          grid.SetRow(-1000);
          // The column is made wide before its header text is measured. The result plus 5 is
          // stored in the cell, so the next layout does not measure again.
          grid.SetColWidth(column, 300);
          cell.columnWidth = grid.GetCellTextWidth() + 5;
        }
        grid.SetColWidth(column, cell.columnWidth);
        // Only a hidden column of Kind(2) is taken off the grid; for other kinds the flag has no
        // effect here.
        if (!cell.visible && cell.kind == Kind(2)) {
          grid.SetCol(column);
          grid.SetColHidden(TRUE);
        }
      }
      ApplyCellFormat(r - 1, int(i));
    }
    grid.SetRowHeight(r, row.rowHeight);
    LayoutTextRow(r - 1);
    // ApplyCellFormat has just given the cells their plain colours, so trend colours have to come
    // after it.
    if (rowEngines.count(row.managerKey))
      UpdateRowIndicators(r - 1);
    else
      ApplyTrendColors(r, r);
  }
  if (settings.sort.keepSorted && settings.sort.intervalSeconds > 0)
    StartTimer(kSortTimer, UINT(settings.sort.intervalSeconds) * 1000);
  EndWaitCursor();
}

void CQuoteDlg::ApplyFonts(int setHeights) {
  if (!grid.m_hWnd) return;
  const LONG rowCount = grid.GetMaxRows(), colCount = grid.GetMaxCols();
  // The present heights are the fallback for a page with fewer than two fonts.
  double dataHeight = grid.GetRowHeight(1);
  double headerHeight = grid.GetRowHeight(-1000);
  for (size_t f = 0; f < settings.fonts.size() && f < 2; ++f) {
    const QuoteFontInfo& font = settings.fonts[f];
    if (f == 0) {
      if (rowCount > 0 && colCount > 0) SetGridBlockFont(grid, font, 1, 1, colCount, rowCount);
      dataHeight = grid.GetMaxTextRowHeight(1) > 0 ? grid.GetMaxTextRowHeight(1) : grid.GetRowHeight(1);
    } else {
      // The header font takes two blocks: the row header column from top to bottom, then both
      // header rows across all columns.
      SetGridBlockFont(grid, font, 0, -1000, 0, rowCount);
      SetGridBlockFont(grid, font, 0, -1000, colCount, -999);
      const int measured = ownerBoard ? ownerBoard->MeasureHeaderHeight(grid) : 0;
      // The board's measure counts only from 1 up; without a board, or with 0, the grid's own
      // height is used.
      headerHeight = measured >= 1 ? measured : grid.GetRowHeight(-1000);
    }
  }
  grid.SetBlockMode(FALSE);
  if (setHeights) {
    grid.SetRowHeight(-1000, headerVisible ? headerHeight : 0);
    grid.SetRowHeight(-999, headerHeight);
    grid.SetRowHeight(-1, dataHeight);
  }
}

void CQuoteDlg::ApplyColors(int first, int last) {
  // Entries 0 to 2 are read below without a further test, so a shorter colour list changes
  // nothing.
  if (!grid.m_hWnd || settings.colors.size() < 3 || last < first) return;
  const LONG colCount = grid.GetMaxCols();
  // Column 1 is left out because it gets entry 2 at the end.
  if (colCount >= 2) SetGridBlockColours(grid, settings.colors[0], 2, first, colCount, last);
  grid.SetOption55(settings.colors[0].backColor);
  grid.SetShadowText(COLORREF(settings.colors[1].textColor));
  grid.SetShadowColor(COLORREF(settings.colors[1].backColor));
  SetGridBlockColours(grid, settings.colors[2], 1, first, 1, last);
}

void CQuoteDlg::ApplyGridLines(int first, int last) {
  if (!grid.m_hWnd || last < first) return;
  const LONG colCount = grid.GetMaxCols();
  if (colCount < 1) return;
  const COLORREF colour = COLORREF(settings.gridColor);
  grid.SetCellBorder(1, first, colCount, last, 0, colour, 0);
  // Both start at the values of the call above, so the border stays plain if QuoteGridBorder
  // leaves them alone.
  SHORT type = 0;
  LONG style = 0;
  QuoteGridBorder(settings, &type, &style);
  grid.SetCellBorder(1, first, colCount, last, type, colour, style);
}

void CQuoteDlg::ApplyFrozenColumns() {
  auto* g = grid.Grid();
  if (!g) return;
  const LONG frozen = settings.frozenColumns;
  LONG anchor = 0, anchorRow = 0, width = 0, height = 0;
  // With 3 frozen columns and a header span that starts at 2 and is 4 wide, the edge moves to 2 +
  // 4 - 1 = 5, so the frozen edge does not cut the span.
  const LONG state = g->GetCellSpan(frozen, -1000, &anchor, &anchorRow, &width, &height);
  // Inside a span or on its anchor the frozen edge moves to the span's end.
  grid.SetColsFrozen(state == 0 ? frozen : anchor + width - 1);
}

COLORREF CQuoteDlg::TrendColor(const QuotePageInfo& page, const CString& code) {
  auto text = [&page](size_t entry) {
    // A page with too few colours gives black instead of reading past the list.
    return entry < page.colors.size() ? COLORREF(page.colors[entry].textColor) : COLORREF(0);
  };
  // Codes 1 and 2 take entry 5, 4 and 5 take entry 6, and any other code, an empty one too, takes
  // the plain cell colour.
  if (code == "1" || code == "2") return text(5);
  if (code == "4" || code == "5") return text(6);
  return text(0);
}

void CQuoteDlg::ApplyTrendColors(int first, int last) {
  if (!grid.m_hWnd) return;
  const CString close = Kind(10), net = Kind(16), rate = Kind(17);
  for (int r = first; r <= last && r <= int(rows.size()); ++r) {
    if (r < 1) continue;
    const QuoteRowInfo& row = rows[size_t(r - 1)];
    if (row.invalidSymbol) continue;
    for (size_t i = 0; i < row.cells.size(); ++i) {
      // The caption decides, not the key, so a column whose caption is changed is no longer found
      // here.
      const CString& field = row.cells[i].caption;
      if (field != close && field != net && field != rate) continue;
      grid.SetCol(LONG(i + 1));
      grid.SetRow(r);
      grid.SetForeColor(TrendColor(settings, row.trendCode));
    }
  }
}

COLORREF CQuoteDlg::ColumnForeColor(int column) const {
  // Column 1 has its own entry, as in ApplyColors; without that entry the text is black and the
  // background below white.
  const size_t entry = column == 1 ? 2 : 0;
  return entry < settings.colors.size() ? COLORREF(settings.colors[entry].textColor) : COLORREF(0);
}

COLORREF CQuoteDlg::ColumnBackColor(int column) const {
  const size_t entry = column == 1 ? 2 : 0;
  return entry < settings.colors.size() ? COLORREF(settings.colors[entry].backColor) : COLORREF(0xFFFFFF);
}

// Takes indexes from 0 and ignores any outside the rows. It resets the text colour, so callers
// follow it with ApplyTrendColors where trend colours matter.
void CQuoteDlg::ApplyCellFormat(int r, int c) {
  if (!grid.m_hWnd || r < 0 || r >= int(rows.size()) || c < 0 || c >= int(rows[size_t(r)].cells.size())) return;
  const QuoteCellInfo& cell = rows[size_t(r)].cells[size_t(c)];
  const LONG column = c + 1, row = r + 1;
  const CString symbol = TrimRight(CellText(1, row));
  // A symbol with one of these endings shows whole numbers in all its columns, whatever the cell
  // asks for.
  const int decimals = EndsWith(symbol, "TVL") || EndsWith(symbol, "TOI") ? 0 : cell.decimals;
  grid.SetCol(column);
  grid.SetRow(row);
  // Read before the cell type may change, because the time case below builds its new text from it.
  const CString current = CellText(column, row);
  grid.SetTypeHAlign(cell.align);
  if (grid.GetCellType() != cell.cellType) grid.SetCellType(cell.cellType);
  // Only the first character is used; the unsigned cast keeps a byte above 127 from becoming
  // negative.
  const SHORT mark = cell.dateTimeMark.IsEmpty() ? 0 : SHORT(static_cast<unsigned char>(cell.dateTimeMark[0]));
  switch (cell.cellType) {
    case 13:
      grid.SetTypeNumberDecPlaces(SHORT(decimals));
      grid.SetTypeNumberShowSep(cell.useSeparator);
      break;
    case 14:
      grid.SetTypePercentDecPlaces(SHORT(decimals));
      break;
    case 12:
      grid.SetTypeCurrencyShowSymbol(cell.useCurrency);
      grid.SetTypeCurrencySymbol(cell.currency);
      grid.SetTypeCurrencyShowSep(cell.useSeparator);
      grid.SetTypeCurrencySeparator(cell.separator);
      grid.SetTypeCurrencyDecPlaces(SHORT(decimals));
      break;
    case 0:
      grid.SetTypeDateFormat(cell.dateTimeFormat);
      grid.SetTypeDateSeparator(mark);
      break;
    case 6:
      grid.SetTypeTime24Hour(cell.dateTimeFormat);
      grid.SetTypeTimeSeparator(mark);
      grid.SetTypeTimeSeconds(TRUE);
      // Eight characters are the least that hold two digits at positions 0, 3 and 6.
      if (current.GetLength() > 7) {
        const std::string s = current.str();
        // "09:30:15" gives "093015"; whatever stands at positions 2 and 5 is dropped.
        const std::string digits = s.substr(0, 2) + s.substr(3, 2) + s.substr(6, 2);
        int value = std::atoi(digits.c_str());
        if (EndsWith(current, "pm")) value += 120000;
        CString formatted;
        // Puts back the leading zero that the number lost: 93015 becomes "093015".
        formatted.Format("%06d", value);
        grid.SetValue(formatted);
        grid.SetText(formatted);
      }
      break;
    default:
      break;
  }
  if (cell.customColors) {
    grid.SetForeColor(COLORREF(cell.textColor));
    grid.SetBackColor(COLORREF(cell.backColor));
  } else {
    grid.SetForeColor(ColumnForeColor(column));
    grid.SetBackColor(ColumnBackColor(column));
  }
}

// Both parameters are pointers that are read only during the call; the values are copied, so the
// sender keeps its objects.
LRESULT CQuoteDlg::OnRefreshCell(WPARAM wParam, LPARAM lParam) {
  const auto* page = reinterpret_cast<const QuotePageInfo*>(wParam);
  const auto* received = reinterpret_cast<const QuoteCellInfo*>(lParam);
  if (!page || !received || !grid.m_hWnd) return 0;
  NoticesOn(false);
  settings = *page;
  LONG col = 0, row = 0, col2 = 0, row2 = 0;
  if (grid.Grid()) grid.Grid()->GetSelection(0, &col, &row, &col2, &row2);
  const int cellIndex = int(col) - 1;
  int first = 0, last = int(rows.size()) - 1;
  // With a clicked row the selected rows are changed, otherwise the column's cell in every row.
  if (clickRow > 0) {
    // A selection may run upwards: rows 4 to 2 give the indexes 1 to 3.
    first = int(std::min(row, row2)) - 1;
    last = int(std::max(row, row2)) - 1;
  }
  for (int r = std::max(first, 0); r <= last && r < int(rows.size()); ++r) {
    if (cellIndex < 0 || cellIndex >= int(rows[size_t(r)].cells.size())) continue;
    QuoteCellInfo& cell = rows[size_t(r)].cells[size_t(cellIndex)];
    // Only format and alert are taken over. Kind, key, caption, column number, visibility and
    // width stay, since they tell what the column is and differ from the received cell.
    cell.updateEveryTick = received->updateEveryTick;
    cell.cellType = received->cellType;
    cell.align = received->align;
    cell.textColor = received->textColor;
    cell.backColor = received->backColor;
    cell.customColors = received->customColors;
    cell.decimals = received->decimals;
    cell.useSeparator = received->useSeparator;
    cell.separator = received->separator;
    cell.dateTimeFormat = received->dateTimeFormat;
    cell.dateTimeMark = received->dateTimeMark;
    cell.useCurrency = received->useCurrency;
    cell.currency = received->currency;
    cell.alert = received->alert;
    ApplyCellFormat(r, cellIndex);
    ApplyTrendColors(r + 1, r + 1);
  }
  NoticesOn(true);
  return 1;
}

void CQuoteDlg::OnGridDblClick(int column, int row, CPoint at) {
  if (!IsPageReady() || !grid.m_hWnd) return;
  HideEllipsisButton();
  if (column == 1 && row >= 1) {
    // The code stays open for editing, the caret after it, beside the
    // button that opens the symbol picker.
    grid.SetEditModePermanent(TRUE);
    grid.SetEditModeReplace(FALSE);
    PlaceEllipsisButton(column, row);
    return;
  }
  if (row < 1 && column > 0) {
    // The cursor where the click was, not where the pointer has gone since
    // (a busy page takes the message late).
    if (grid.Grid()->IsArrowCursorAt(at.x, at.y)) {
      // On a header itself: the symbol groups sorted by that column, the
      // direction turning with each double-click.
      grid.ClearSelection();
      grid.Grid()->AddSelection(column, -1, column, -1);
      SortGroups(column, sortOrder, 1);
      sortOrder = sortOrder == 1 ? 2 : 1;
      return;
    }
    // On a border: the column takes the width of its widest text.
    grid.SetColWidth(column, 300);
    grid.SetCol(column);
    // With a single header line the text to measure is in row -1000, whichever header row was
    // clicked.
    grid.SetRow(headerVisible ? row : -1000);
    double widest = grid.GetCellTextWidth() + 1;
    for (LONG r = 1; r <= grid.GetMaxRows(); ++r) {
      grid.SetRow(r);
      widest = std::max(widest, grid.GetCellTextWidth() + 1);
    }
    grid.SetColWidth(column, widest);
    grid.ClearSelection();
    return;
  }
  if (column > 1 && row >= 1) {
    // A value cell: its column's cell settings, except on a text row's
    // filled cell.
    const size_t index = size_t(row - 1);
    if (index < rows.size() && rows[index].invalidSymbol && !CellText(column, row).IsEmpty()) return;
    // Has to be set before the settings open, because OnRefreshCell looks at clickRow to choose
    // between the selection and the whole column.
    clickRow = row;
    clickColumn = column;
    OpenCellSettings();
  }
}

void CQuoteDlg::PutText(LONG col, LONG row, const CString& text) {
  if (auto* g = grid.Grid()) g->SetText(col, row, text.str());
}

void CQuoteDlg::PutValue(LONG col, LONG row, const QuoteCellValue& value) {
  auto* g = grid.Grid();
  if (!g) return;
  if (const double* number = std::get_if<double>(&value)) {
    char text[64];
    // 15 significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. The buffer has room
    // for the longest such number with sign and exponent.
    std::snprintf(text, sizeof text, "%.15g", *number);
    g->SetText(col, row, text);
  } else if (const CString* text = std::get_if<CString>(&value)) {
    g->SetText(col, row, text->str());
  } else {
    // A value that is neither number nor text clears the cell, so an old value does not stay on
    // the screen.
    g->SetText(col, row, std::string());
  }
}

CString CQuoteDlg::CellText(LONG col, LONG row) const {
  const auto* g = grid.Grid();
  return g ? CString(g->CellText(col, row).c_str()) : CString();
}
