// Operations that change the shape of a page: indicator columns expanded
// into their line columns, a column inserted into every row, a spanned
// indicator's columns shown and hidden, rows inserted and deleted, and the
// rows' data selection (interval and reference period).
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>
#include <string>
#include <vector>

#include "QNLog.h"
#include "QuoteModel.h"
#include "dialogs/ColumnSelectDlg.h"
#include "dialogs/DataSelectDlg.h"
#include "platform/mfc/app.h"

// Changes the columns and rows of a page and keeps the grid control in step with `rows`, where
// grid row r is rows[r - 1] and grid column c is cells[c - 1]. A column edit starts in the
// settings dialog, whose answer replaces `rows`; ResetColumnVector and InsertVector then expand
// its indicator columns before the grid is built again. A row edit changes `rows` and the grid
// together, and hands a row's engine objects back before the row goes. Redraw is suspended around
// the dialog-driven and row edits, so the steps between are not painted.
int QuoteShownLineCount(const CString& indicatorName, std::vector<CString>* names);
CString QuoteIndicatorName(const CString& key);

// Puts one new cell into every row, right behind the 0-based index `after`. With after = 2 the
// cell lands at index 3 with columnNo 4, and the cell that was at index 3 moves to 4 and becomes
// number 5.
void CQuoteDlg::InsertVector(int after, const CString& name, const CString& kind, const CString& caption) {
  try {
    const QuoteCellInfo cell = MakeDefaultColumn(after + 2, name, kind, caption);
    for (QuoteRowInfo& row : rows) {
      // A row with fewer cells than the others gets the new cell at its end instead of an iterator
      // past it.
      const size_t at = std::min(size_t(after + 1), row.cells.size());
      row.cells.insert(row.cells.begin() + std::ptrdiff_t(at), cell);
      // Renumbering comes before the sort: without it the new cell and the one it displaced would
      // carry the same number. Cells ahead of the insertion keep the numbers they had, and the
      // sort puts them in that order.
      for (size_t c = at; c < row.cells.size(); ++c) row.cells[c].columnNo = int(c + 1);
      std::stable_sort(row.cells.begin(), row.cells.end(),
                       [](const QuoteCellInfo& a, const QuoteCellInfo& b) { return a.columnNo < b.columnNo; });
    }
  } catch (...) {
    AfxMessageBox("InsertVector() - Unknown Exception!!!", MB_OK);
  }
}

// Row 1 is the template: its keys are copied to the other rows, and each indicator column found
// becomes one column per shown line. The rows must therefore come in with one column per
// indicator. `n` is taken before anything is inserted, so j counts the original columns while i
// follows the real position. With three columns whose second has 3 lines, i goes 1, then 3 after
// two inserts, then 4 for the last original column.
void CQuoteDlg::ResetColumnVector() {
  if (rows.empty()) return;
  try {
    const int n = int(rows[0].cells.size());
    int i = 0;
    for (int j = 1; j < n; ++j) {
      ++i;
      if (i >= int(rows[0].cells.size())) break;
      // `caption` holds the cell's key, not its caption field. Both are copies, because
      // InsertVector can reallocate the cell vectors and would leave a reference dangling.
      const CString caption = rows[0].cells[size_t(i)].key, kind = rows[0].cells[size_t(i)].kind;
      for (size_t r = 1; r < rows.size(); ++r)
        if (size_t(i) < rows[r].cells.size()) rows[r].cells[size_t(i)].key = caption;
      if (kind != Kind(2)) continue;
      std::vector<CString> lines;
      QuoteShownLineCount(QuoteIndicatorName(caption), &lines);
      if (lines.empty()) continue;
      for (QuoteRowInfo& row : rows)
        if (size_t(i) < row.cells.size()) row.cells[size_t(i)].caption = lines[0];
      // The first line reuses the existing column. Advancing i with each insert puts the next line
      // behind the last one, so the lines keep their order.
      for (size_t l = 1; l < lines.size(); ++l) {
        InsertVector(i, lines[l], kind, caption);
        ++i;
      }
    }
  } catch (...) {
    AfxMessageBox("ResetColumnVector() - Unknown Exception!!!", MB_OK);
  }
}

// The id carries the column as an offset from the first column of the clicked span: with the span
// starting at column 4, id 52 means column 6, which is cells[5].
void CQuoteDlg::ToggleSpanColumn(UINT id) {
  auto* g = grid.Grid();
  if (!g || id < 50 || id > 150) return;
  LONG anchor = clickColumn, anchorRow = 0, width = 0, height = 0;
  if (g->GetCellSpan(clickColumn, -1000, &anchor, &anchorRow, &width, &height) == 0) anchor = clickColumn;
  const LONG column = anchor + LONG(id) - 50, current = g->GetCol();
  if (column < 1 || column > grid.GetMaxCols()) return;
  // The hidden state is read and set for the grid's current column, so the column is moved here
  // and put back at the end.
  grid.SetCol(column);
  const BOOL hidden = grid.GetColHidden();
  grid.SetColHidden(hidden ? FALSE : TRUE);
  // The state is mirrored in every row's cell because the page text stores `visible` from there,
  // not from the grid.
  for (QuoteRowInfo& row : rows)
    if (size_t(column - 1) < row.cells.size()) row.cells[size_t(column - 1)].visible = hidden ? 1 : 0;
  grid.SetCol(current);
}

// Adds an empty row at 1-based position r. It starts as a copy of row 1, which gives it the same
// columns and formats, so the page must have at least one row.
void CQuoteDlg::InsertRow(int r) {
  if (r < 1 || rows.empty() || !grid.m_hWnd) return;
  SuspendRedraw(true);
  NoticesOn(false);
  grid.SetMaxRows(grid.GetMaxRows() + 1);
  grid.InsertRows(r, 1);
  QuoteRowInfo row = rows[0];
  row.symbol.Empty();
  row.managerKey = -1.0;
  // The copy must not share row 1's series or indicators: DeleteRows deletes a row's series, and a
  // shared pointer would be deleted twice.
  row.series = nullptr;
  row.interestKey = -1;
  row.trendCode.Empty();
  for (size_t c = 0; c < row.cells.size(); ++c) {
    row.cells[c].value = std::monostate{};
    row.cells[c].indicator = nullptr;
    if (c > 0 && !settings.colors.empty()) {
      row.cells[c].textColor = settings.colors[0].textColor;
      row.cells[c].backColor = settings.colors[0].backColor;
    }
  }
  rows.insert(rows.begin() + std::min(size_t(r - 1), rows.size()), row);
  NoticesOn(true);
  // This looks the row up in `rows`, so it has to follow the insert. Invalid = 1 marks the row as
  // having no usable symbol, and keep = 0 replaces the copied decimals by each column's defaults.
  SetRowSymbol(r, "", 1, 0);
  LayoutRows(r, r);
  ApplyGridLines(1, int(grid.GetMaxRows()));
  grid.SetActiveCell(1, r);
  grid.ClearSelection();
  SuspendRedraw(false);
}

void CQuoteDlg::DeleteRows(int first, int count) {
  if (first < 1 || count < 1 || !grid.m_hWnd) return;
  // A page never drops to zero rows here, which InsertRow relies on for its template. For 5 rows
  // with first = 1 and count = 5, row 1 is blanked and rows 2 to 5 are deleted.
  if (count >= int(grid.GetMaxRows()) && first == 1) {
    // Deleting every row keeps the first one as an empty row.
    SetRowSymbol(1, "", 1, 0);
    grid.ClearBlock(1, 1, grid.GetMaxCols(), 1, TRUE);
    if (count == 1) return;
    first = 2;
    --count;
  }
  const int last = std::min(first + count - 1, int(rows.size()));
  // Going from the bottom up keeps the indices of the rows still to be deleted unchanged by each
  // erase.
  for (int r = last; r >= first; --r) {
    ReleaseRow(r - 1);
    if (rows[size_t(r - 1)].series) {
      // The row owns its series. It is unbound from the port before the delete, so that the port
      // is not left holding a freed pointer.
      if (port) port->UnbindOHLCData(rows[size_t(r - 1)].series, -1, false);
      delete rows[size_t(r - 1)].series;
    }
    rows.erase(rows.begin() + (r - 1));
  }
  grid.DeleteRows(first, last - first + 1);
  grid.SetMaxRows(LONG(rows.size()));
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && port)
    main->PostMessage(0x8ADF, WPARAM(port->GetSymbolCount()), 0);
  grid.ClearSelection();
  // Keeps an entry row at the end: a blank row has invalidSymbol set, so a new one is added only
  // when the last row holds a valid symbol.
  if (settings.autoBlankRow && !rows.empty() && !rows.back().invalidSymbol) InsertRow(int(rows.size()) + 1);
}

void CQuoteDlg::OnDeleteRows() {
  if (!IsPageReady() || !grid.m_hWnd || grid.GetActiveCol() > 1) return;
  SuspendRedraw(true);
  NoticesOn(false);
  const LONG column = std::max<LONG>(grid.GetActiveCol(), 1);
  int selected = 0, first = 0;
  for (int k = 1; k <= int(grid.GetMaxRows()); ++k) {
    // Flash timers use the grid row as their id. After a deletion the ids would belong to other
    // rows, so each is stopped and its highlight removed first.
    StopTimer(UINT_PTR(k));
    RestoreSymbolCell(k);
    if (grid.IsCellSelected(column, k)) {
      if (!selected) first = k;
      ++selected;
    }
  }
  if (selected)
    DeleteRows(first, selected);
  else if (grid.GetActiveRow() >= 1)
    DeleteRows(int(grid.GetActiveRow()), 1);
  ApplyGridLines(1, int(grid.GetMaxRows()));
  SuspendRedraw(false);
  NoticesOn(true);
}

// Refuses only a selection of one single row without a symbol. A block that merely starts on a
// blank row passes, since OnSelectData skips blank rows itself.
BOOL CQuoteDlg::CanSelectData() const {
  const auto* g = grid.Grid();
  const LONG r = g ? g->GetSelBlockRow() : 0;
  if (r <= 0) return TRUE;
  LONG col = 0, row = 0, col2 = 0, row2 = 0;
  if (g) g->GetSelection(0, &col, &row, &col2, &row2);
  const bool blank = size_t(r - 1) < rows.size() && rows[size_t(r - 1)].symbol.IsEmpty();
  return blank && row == row2 ? FALSE : TRUE;
}

void CQuoteDlg::OnSelectData() {
  if (!IsPageReady() || !CanSelectData() || rows.empty()) return;
  const auto* g = grid.Grid();
  const LONG r = g ? g->GetSelBlockRow() : 0;
  CDataSelectDlg dialog(this);
  const QuoteRowInfo& source = r > 0 && size_t(r - 1) < rows.size() ? rows[size_t(r - 1)] : rows[0];
  if (r > 0) dialog.SetParam("SYMBOL", source.symbol);
  CString text;
  text.Format("%d", source.periodType);
  dialog.SetParam("PERIOD_TYPE", text);
  text.Format("%d", source.periodCount);
  dialog.SetParam("PERIOD_COUNT", text);
  text.Format("%d", source.daybackCount);
  dialog.SetParam("DAYBACK_COUNT", text);
  dialog.SetParam("LAST_DATE", source.lastDate);
  INT_PTR answer;
  {
    AfxResourceModule scope(QuoteModuleHandle());
    answer = dialog.DoModal();
  }
  if (answer != IDOK) return;
  int first = 1, last = int(rows.size());
  if (clickRow >= 1 && g) {
    LONG col = 0, row = 0, col2 = 0, row2 = 0;
    g->GetSelection(0, &col, &row, &col2, &row2);
    // The two ends are ordered and clamped to existing rows: a selection from row 3 up to row 0
    // gives 1 to 3. Without a clicked row the settings go to the whole page.
    first = int(std::max<LONG>(1, std::min(row, row2)));
    last = int(std::min<LONG>(LONG(rows.size()), std::max(row, row2)));
  }
  SuspendRedraw(true);
  for (int k = first; k <= last; ++k) {
    QuoteRowInfo& row = rows[size_t(k - 1)];
    if (row.symbol.IsEmpty()) continue;
    row.periodType = std::atoi(dialog.GetParam("PERIOD_TYPE"));
    row.periodCount = std::atoi(dialog.GetParam("PERIOD_COUNT"));
    row.daybackCount = std::atoi(dialog.GetParam("DAYBACK_COUNT"));
    row.lastDate = dialog.GetParam("LAST_DATE");
    BuildRowSeries(k - 1);
  }
  // Old values are wiped from column 2 on, leaving the symbols, before BindRows binds the rows
  // again.
  if (grid.GetMaxCols() > 1) grid.ClearBlock(2, first, grid.GetMaxCols(), last, TRUE);
  BindRows(first, last, 1);
  SuspendRedraw(false);
}

void CQuoteDlg::EditColumnSettings() {
  CColumnSelectDlg dialog(this);
  dialog.rows = rows;
  INT_PTR answer;
  {
    AfxResourceModule scope(QuoteModuleHandle());
    answer = dialog.DoModal();
  }
  if (answer != IDOK || dialog.rows.empty()) return;
  // The former columns are needed after `rows` is replaced, to find removed indicators and to
  // carry over hidden lines.
  const std::vector<QuoteRowInfo> old = rows;
  NoticesOn(false);
  SuspendRedraw(true);
  const CString indicator = Kind(2);
  // Indicators whose column went away leave every row's engine.
  CString previous;
  for (size_t c = 0; !old.empty() && c < old[0].cells.size(); ++c) {
    const QuoteCellInfo& cell = old[0].cells[c];
    // The line columns of one indicator stand side by side with the same key, so only the first of
    // them is examined.
    if (cell.kind != indicator || cell.key == previous) continue;
    previous = cell.key;
    bool kept = false;
    for (const QuoteCellInfo& now : dialog.rows[0].cells) kept = kept || now.caption == cell.caption;
    if (!kept)
      for (size_t r = 0; r < rows.size(); ++r) RemoveCellIndicator(int(r), int(c));
  }
  rows = dialog.rows;
  // The indicators above had to be removed first, while row and column indices still matched the
  // former layout. The expansion comes before the loop below, which matches each line by key and
  // caption.
  ResetColumnVector();
  for (size_t i = 0; i < rows[0].cells.size(); ++i) {
    grid.SetCol(LONG(i + 1));
    grid.SetColHidden(FALSE);
    if (rows[0].cells[i].kind != indicator || old.empty()) continue;
    for (const QuoteCellInfo& was : old[0].cells)
      if (was.key == rows[0].cells[i].key && was.caption == rows[0].cells[i].caption)
        for (QuoteRowInfo& row : rows)
          if (i < row.cells.size()) row.cells[i].visible = was.visible;
  }
  if (grid.GetMaxCols() > 1) grid.ClearBlock(2, 1, grid.GetMaxCols(), grid.GetMaxRows(), TRUE);
  BuildGrid();
  for (QuoteRowInfo& row : rows) {
    if (row.invalidSymbol || row.symbol.IsEmpty() || !port || port->CheckSymbolType(row.symbol) != 4) continue;
    const int key = port->GetSymbolKey(row.symbol);
    for (QuoteCellInfo& cell : row.cells) cell.decimals = key >= 0 ? port->GetSFInt(key, 5) : 2;
  }
  const double headerHeight = grid.GetRowHeight(-1000);
  LayoutRows(-1, -1);
  grid.SetRowHeight(-1000, headerHeight);
  for (size_t r = 0; r < rows.size(); ++r)
    if (!rows[r].invalidSymbol) DescribeRow(int(r));
  SuspendRedraw(false);
  NoticesOn(true);
  pageState1 = 1;
  RefreshSnapshot();
  pageState1 = 0;
}
