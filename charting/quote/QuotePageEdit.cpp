// The editing side of a board page: symbol entry in the first column, the
// Delete, Insert and Enter keys, row and column deletion, clicks, size
// changes and the indicator parameter tips.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>
#include <utility>

#include "Indicator.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QuoteModel.h"
#include "platform/mfc/app.h"

namespace {

using platform::activex::GridEvent;

// The text with its last three characters replaced, when it ends with `from`.
CString SwapEnding(const CString& text, const char* from, const char* to, bool upperCompare) {
  // Only the copy in `end` is upper-cased, so the part in front keeps its case: with upperCompare,
  // "abctvl" turned from "TVL" to "50F" gives "abc50F". Text that is too short or ends otherwise
  // comes back unchanged, and callers compare with the input to learn whether a swap took place.
  CString end = text.Right(3);
  if (upperCompare) end.MakeUpper();
  if (text.GetLength() >= 3 && end == from) return text.Left(text.GetLength() - 3) + to;
  return text;
}

// A column key less its repeat number ("name:n").
CString FieldOf(const CString& key) {
  // "name:2" gives "name"; a key without a colon is returned whole.
  const int colon = key.Find(':');
  return colon < 0 ? key : key.Left(colon);
}

constexpr LONG kKeyEnter = 0x0D, kKeyInsert = 0x2D, kKeyDelete = 0x2E;

// Virtual-key codes of letters equal the upper-case ASCII characters, so there is no lower-case
// range to test.
bool IsCharacterKey(LONG key) { return key == 0x20 || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

}  // namespace

// The comparison is case-sensitive and at most one ending is swapped: "ABC50F" shows as "ABCTVL",
// and the second swap is tried only when the first changed nothing.
CString CQuoteDlg::DisplayCode(const CString& code) {
  const CString swapped = SwapEnding(code, "50F", "TVL", false);
  return swapped != code ? swapped : SwapEnding(code, "50G", "TOI", false);
}

// The way back from DisplayCode, with the ending matched in any letter case because the user may
// have typed it.
CString CQuoteDlg::CodeOfDisplay(const CString& text) {
  const CString swapped = SwapEnding(text, "TVL", "50F", true);
  return swapped != text ? swapped : SwapEnding(text, "TOI", "50G", true);
}

// Unlike CodeOfDisplay this matches the ending in upper case only, so a cell text ending in "tvl"
// passes through as it is.
CString CQuoteDlg::ChartCode(const CString& text) {
  const CString swapped = SwapEnding(text, "TVL", "50F", false);
  return swapped != text ? swapped : SwapEnding(text, "TOI", "50G", false);
}

void CQuoteDlg::OnSymbolCellChanged(int column, int row) {
  HideEllipsisButton();
  if (column != 1 || row < 1 || row > int(rows.size())) return;
  if (!IsPageReady()) {
    // While the page is not ready an entry is not accepted: the cell gets back the symbol still
    // stored for the row. Grid rows count from 1 and the list from 0, hence the row - 1.
    PutText(1, row, DisplayCode(rows[size_t(row - 1)].symbol));
    return;
  }
  EnterSymbolText(row);
}

void CQuoteDlg::EnterSymbolText(int gridRow) {
  if (gridRow < 1 || gridRow > int(rows.size())) return;
  // Notices go off here and come on again in FinishSymbolEntry. The row check has to stand before
  // this line, since a return between the two would leave them off.
  NoticesOn(false);
  const CString typed = CellText(1, gridRow);
  // The old symbol's values are cleared from column 2 on, so they do not stand beside the new one.
  // With a single column there is no such block.
  if (grid.GetMaxCols() > 1) grid.ClearBlock(2, gridRow, grid.GetMaxCols(), gridRow, TRUE);
  CString key = typed;
  key.MakeUpper();
  FinishSymbolEntry(gridRow, typed, CodeOfDisplay(key), false);
}

void CQuoteDlg::EnterPastedSymbol(int gridRow, const CString& code) {
  if (gridRow < 1 || gridRow > int(rows.size())) return;
  NoticesOn(false);
  // No typing has filled the cell in a paste, so the text is written here before the entry is
  // finished.
  PutText(1, gridRow, DisplayCode(code));
  if (grid.GetMaxCols() > 1) grid.ClearBlock(2, gridRow, grid.GetMaxCols(), gridRow, TRUE);
  CString key = code;
  key.MakeUpper();
  // A code copied in its display form ("TVL"/"TOI") is the code again.
  FinishSymbolEntry(gridRow, code, CodeOfDisplay(key), true);
}

// `key` serves only to test whether the entry is a valid code; what the row gets is built from
// `entered`. Typed "abctvl" arrives with the key "ABC50F"; if that is valid, the cell and the row
// get "ABCTVL". Otherwise the text is looked up as a symbol name, and if that fails too the row
// becomes a text row (textRow 1).
void CQuoteDlg::FinishSymbolEntry(int gridRow, const CString& entered, const CString& key, bool pasted) {
  CString shown = DisplayCode(entered);
  int textRow = 0;
  if (port && !key.IsEmpty() && port->IsValidActiveSymbol(key)) {
    shown.MakeUpper();
    PutText(1, gridRow, shown);
  } else {
    // Not a code: perhaps the name of a symbol.
    CString code = entered.IsEmpty() ? CString() : CString(FGetSCodeWithName(shown.str(), "").c_str());
    if (!code.IsEmpty()) {
      code.MakeUpper();
      shown = pasted ? DisplayCode(code) : code;
      PutText(1, gridRow, shown);
    } else {
      // Typed text stays exactly as entered; pasted text keeps the display form that
      // EnterPastedSymbol already put in the cell.
      if (!pasted) shown = entered;
      textRow = 1;
    }
  }
  NoticesOn(true);
  SetRowSymbol(gridRow, shown, textRow, 0);
  BindRows(gridRow, gridRow, 1);
  FitColumnsToRow(gridRow);
}

// Columns are only widened here, never narrowed, so a width the user made larger survives a new
// symbol.
void CQuoteDlg::FitColumnsToRow(int gridRow) {
  if (!grid.m_hWnd || gridRow < 1 || size_t(gridRow) > rows.size()) return;
  // Measuring moves the grid's current column and row, so both are kept and put back after the
  // loop.
  const LONG keptCol = grid.GetCol();
  const LONG keptRow = grid.Grid() ? grid.Grid()->GetRow() : gridRow;
  bool widened = false;
  grid.SetRow(gridRow);
  for (LONG column = 1; column <= grid.GetMaxCols(); ++column) {
    grid.SetCol(column);
    const double wanted = grid.GetCellTextWidth() + 1;
    if (wanted <= grid.GetColWidth(column)) continue;
    grid.SetColWidth(column, wanted);
    widened = true;
  }
  grid.SetCol(keptCol);
  grid.SetRow(keptRow);
  // The widths go back into the page data only when one changed; otherwise the stored ones still
  // hold.
  if (widened) StoreColumnWidths();
}

void CQuoteDlg::ColorBlock(LONG col, LONG row, LONG col2, LONG row2, size_t entry) {
  // The colour list comes from the page settings and may be shorter than the entry asked for; then
  // the block keeps its colours.
  if (!grid.m_hWnd || entry >= settings.colors.size()) return;
  // In block mode the colours apply to the whole range from col, row to col2, row2. The mode must
  // be switched off at the end, or later cell settings would hit the range as well.
  grid.SetBlockMode(TRUE);
  grid.SetCol(col);
  grid.SetRow(row);
  grid.SetCol2(col2);
  grid.SetRow2(row2);
  grid.SetForeColor(COLORREF(settings.colors[entry].textColor));
  grid.SetBackColor(COLORREF(settings.colors[entry].backColor));
  grid.SetBlockMode(FALSE);
}

void CQuoteDlg::LayoutTextRow(int index) {
  if (index < 0 || index >= int(rows.size()) || !grid.m_hWnd) return;
  const LONG gridRow = index + 1, last = grid.GetMaxCols();
  const QuoteRowInfo& row = rows[size_t(index)];
  // Old spans go first, whatever the row is now, so that a text row which has become a symbol row
  // shows its separate cells again.
  for (LONG c = 1; c < last; ++c)
    if (grid.Grid()->GetCellSpan(c, gridRow, nullptr, nullptr, nullptr, nullptr) == 1) grid.RemoveCellSpan(c, gridRow);
  if (!row.invalidSymbol || row.symbol.IsEmpty()) return;
  // Text of a single character gets the colours below but no span.
  if (row.symbol.GetLength() > 1 && last > 1) grid.AddCellSpan(1, gridRow, last, 1);
  if (last >= 1) ColorBlock(1, gridRow, last, gridRow, 3);
}

// A blank row is added only from the first column of the last row, when that cell has text and the
// page setting allows it. An empty last row therefore never gets another one after it.
void CQuoteDlg::CheckAppendRow(int column, int row) {
  if (column != 1 || row < 1 || !grid.m_hWnd || row != int(grid.GetMaxRows())) return;
  if (CellText(1, row).IsEmpty() || !settings.autoBlankRow) return;
  InsertRow(row + 1);
}

void CQuoteDlg::OnGridKeyDown(LONG& keyCode, LONG) {
  if (!grid.m_hWnd) return;
  const LONG c = grid.GetActiveCol(), r = grid.GetActiveRow();
  if (IsCharacterKey(keyCode)) {
    // The key code is passed by reference, and setting it to 0 swallows the key: only the symbol
    // column takes typing.
    if (c >= 2 && r >= 1) keyCode = 0;
    return;
  }
  if (keyCode == kKeyInsert) {
    if (r >= 1) InsertRow(int(r));
    return;
  }
  if (keyCode == kKeyEnter) {
    CheckAppendRow(int(c), int(r));
    return;
  }
  if (keyCode != kKeyDelete || !IsPageReady()) return;
  auto* g = grid.Grid();
  const LONG maxRows = grid.GetMaxRows();
  if (g->IsCellSelected(c, r) && c <= 1) {
    int count = 0, first = 0;
    // With the active cell in a header column (c below 1), the selection is read from column 1
    // instead.
    for (LONG k = 1; k <= maxRows; ++k)
      if (g->IsCellSelected(std::max<LONG>(c, 1), k)) {
        if (!count) first = int(k);
        ++count;
      }
    // Column 1 selected from top to bottom counts as a column selection, and the symbol column
    // cannot be deleted, so nothing happens.
    if (count && !(c == 1 && count == maxRows)) {
      NoticesOn(false);
      DeleteRows(first, count);
      NoticesOn(true);
    }
  } else if (!g->IsCellSelected(c, r) && !gridEditing && c == 1 && r >= 1) {
    // This branch needs gridEditing to be off; during an edit Delete belongs to the text in the
    // cell and must not remove the row.
    NoticesOn(false);
    DeleteRows(int(r), 1);
    NoticesOn(true);
  }
  // Columns are deleted only when the active column is selected in every row; one unselected row
  // ends the handler.
  if (c > 1 && maxRows > 0) {
    for (LONG k = 1; k <= maxRows; ++k)
      if (!g->IsCellSelected(c, k)) return;
    LONG col = 0, row = 0, col2 = 0, row2 = 0;
    int low = int(c), high = int(c);
    // Selections that include the active column widen the range. With column 4 active and columns
    // 3 to 6 selected, low becomes 3 and high 6. A negative col2 is taken as running to the last
    // column.
    for (LONG i = 0; i < g->GetSelectionCount(); ++i)
      if (g->GetSelection(i, &col, &row, &col2, &row2) && col <= c && (col2 >= c || col2 < 0)) {
        low = std::min(low, int(std::min(col, col2 < 0 ? col : col2)));
        high = std::max(high, int(col2 < 0 ? grid.GetMaxCols() : std::max(col, col2)));
      }
    DeleteColumns(low, high);
  }
}

void CQuoteDlg::DeleteColumns(int first, int last) {
  if (!grid.m_hWnd || rows.empty()) return;
  const int columns = int(rows[0].cells.size());
  // Column 1 holds the symbols and always stays, so the range starts at 2 at the earliest; a range
  // that is empty after clipping ends the call.
  first = std::max(first, 2);
  last = std::min(last, columns);
  if (first > last) return;
  NoticesOn(false);
  const CString previousClose = FGetIdMsg("MQTT_COL_YCLOSE"), close = FGetIdMsg("MQTT_COL_CLOSE");
  // The whole range is checked before anything changes, so one protected column refuses the entire
  // deletion. FieldOf drops the repeat number, which makes repeated columns of these fields
  // protected too.
  for (int c = first; c <= last; ++c) {
    const QuoteCellInfo& cell = rows[0].cells[size_t(c - 1)];
    const CString field = FieldOf(cell.key);
    if (cell.kind == Kind(0) && (field == previousClose || field == close)) {
      unsigned style = MB_OK;
      FShowIdMsg("", style, "MQTT_COL_NODELETE2");
      NoticesOn(true);
      return;
    }
  }
  auto* g = grid.Grid();
  LONG anchor = 0, anchorRow = 0, width = 0, height = 0;
  // The range grows to whole header spans, so no caption is cut in two. A first column covered by
  // a span moves back to its anchor; a last column in a span with anchor 4 and width 3 moves on to
  // 4 + 3 - 1 = 6.
  if (g->GetCellSpan(first, -1000, &anchor, &anchorRow, &width, &height) == 2) first = int(anchor);
  if (g->GetCellSpan(last, -1000, &anchor, &anchorRow, &width, &height) != 0 && height == 1)
    last = std::max(last, int(anchor + width - 1));
  last = std::min(last, columns);
  const int n = last - first + 1;
  SuspendRedraw(true);
  // Freezing is lifted while columns go; ApplyFrozenColumns sets it again at the end.
  grid.SetColsFrozen(0);
  for (int c = first; c <= last; ++c) grid.RemoveCellSpan(c, -1000);
  grid.DeleteCols(first, n);
  grid.SetMaxCols(columns - n);
  for (size_t index = 0; index < rows.size(); ++index) {
    std::vector<QuoteCellInfo>& cells = rows[index].cells;
    CString previousCaption;
    bool havePrevious = false;
    for (int c = first; c <= last && size_t(c - 1) < cells.size(); ++c) {
      const QuoteCellInfo& cell = cells[size_t(c - 1)];
      // Neighbouring cells with the same caption belong to one indicator, so it is removed once
      // per run of equal captions. This must come before the erase, while the indexes still fit
      // the cells.
      if (cell.kind == Kind(2) && (!havePrevious || cell.caption != previousCaption) && cell.indicator)
        RemoveCellIndicator(int(index), c - 1);
      previousCaption = cell.caption;
      havePrevious = true;
    }
    // Both ends are clipped to the row's own cell count. Deleting columns 3 and 4 of 6 erases
    // indexes 2 and 3, and the cells numbered 5 and 6 become 3 and 4.
    const size_t from = std::min(cells.size(), size_t(first - 1)), to = std::min(cells.size(), size_t(last));
    cells.erase(cells.begin() + long(from), cells.begin() + long(to));
    for (size_t c = from; c < cells.size(); ++c) cells[c].columnNo -= n;
    std::stable_sort(cells.begin(), cells.end(),
                     [](const QuoteCellInfo& a, const QuoteCellInfo& b) { return a.columnNo < b.columnNo; });
  }
  // The header rows again over the remaining columns (their spans and
  // whether the indicator line shows).
  BuildGrid();
  ApplyGridLines(1, int(grid.GetMaxRows()));
  ApplyFrozenColumns();
  SuspendRedraw(false);
  NoticesOn(true);
}

void CQuoteDlg::PlaceEllipsisButton(int column, int row) {
  LONG x = 0, y = 0, width = 0, height = 0;
  if (!ellipsisButton.m_hWnd || !grid.GetCellRect(column, row, &x, &y, &width, &height)) return;
  CRect cell(CPoint(x, y), CSize(width, height));
  // The cell rectangle is in the grid's client coordinates, but the button is a child of the
  // dialog, so it goes through screen coordinates.
  grid.ClientToScreen(&cell);
  ScreenToClient(&cell);
  // In a wide cell the button sits at the right edge; a cell no wider than the button is covered
  // whole.
  if (cell.Width() > kEllipsisWidth) cell.left = cell.right - kEllipsisWidth;
  ellipsisButton.SetWindowPos(nullptr, cell.left, cell.top, cell.Width(), cell.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
  ellipsisButton.BringWindowToTop();
  // A double-click inside a drag's loop: the click of its first press,
  // which comes after it, leaves the button standing.
  buttonOutlivesClick = pressInDrag;
}

void CQuoteDlg::HideEllipsisButton() {
  if (ellipsisButton.m_hWnd) ellipsisButton.ShowWindow(SW_HIDE);
}

void CQuoteDlg::EndCellEdit() {
  HideEllipsisButton();
  if (!grid.m_hWnd) return;
  // Permanent edit mode is cleared first, so that it cannot hold the grid in the edit mode ended
  // next.
  grid.SetEditModePermanent(FALSE);
  if (grid.GetEditMode()) grid.SetEditMode(FALSE);
}

// A click, or a cell made active: no permanent edit mode, and typing
// replaces a code cell's text.
void CQuoteDlg::OnCellClick(int column, int row) {
  clickColumn = column;
  clickRow = row;
  // The click of a double-click's first press that a drag's loop held
  // back comes after the double-click: the button and the edit mode that
  // the double-click set stay.
  if (!std::exchange(buttonOutlivesClick, false)) {
    HideEllipsisButton();
    grid.SetEditModePermanent(FALSE);
    grid.SetEditModeReplace(column == 1 && row >= 1);
  }
  if (grid.m_hWnd) grid.Grid()->Refresh();
}

void CQuoteDlg::OnGridRightClick(int column, int row) {
  // A right click inside the selection leaves it alone, so that it still applies to all the
  // selected cells.
  if (!grid.m_hWnd || grid.Grid()->IsCellSelected(column, row)) return;
  SuspendRedraw(true);
  OnCellClick(column, row);
  if (column >= 1 && row >= 1) {
    grid.SetActiveCell(column, row);
    grid.SetSelection(column, row, column, row);
  }
  SuspendRedraw(false);
}

void CQuoteDlg::OnTextTip(GridEvent& event) {
  if (event.row < 1 || event.col < 2 || size_t(event.row - 1) >= rows.size()) return;
  const std::vector<QuoteCellInfo>& cells = rows[size_t(event.row - 1)].cells;
  if (size_t(event.col - 1) >= cells.size() || cells[size_t(event.col - 1)].kind != Kind(2)) return;
  QN2::Indicator* indicator = nullptr;
  // The indicator pointer may sit on an earlier column of the same group, so the search runs left
  // until one is found, stopping at column 2.
  for (int c = int(event.col); c >= 2 && !indicator; --c) indicator = cells[size_t(c - 1)].indicator;
  if (!indicator) return;
  std::string tip;
  try {
    for (const std::string& name : indicator->GetIndiParamNameList(1)) {
      if (!tip.empty()) tip += "\r\n";
      tip += name + "[" + indicator->GetIndiParam(name, 1) + "]";
    }
  } catch (...) {
    // An indicator that throws gives no tip; the event is filled in only after the whole text is
    // built, so it is still untouched here.
    return;
  }
  event.tipText = tip;
  event.multiLine = 2;
  event.tipWidth /= 2;
  event.showTip = TRUE;
}

void CQuoteDlg::StoreRowHeights() {
  HideEllipsisButton();
  for (size_t i = 0; i < rows.size(); ++i) rows[i].rowHeight = grid.GetRowHeight(LONG(i + 1));
}

void CQuoteDlg::StoreColumnWidths() {
  HideEllipsisButton();
  if (rows.empty()) return;
  // A width belongs to the whole column, so it is kept in the first row's cells only.
  for (size_t c = 0; c < rows[0].cells.size(); ++c) rows[0].cells[c].columnWidth = grid.GetColWidth(LONG(c + 1));
}

void CQuoteDlg::OnEditModeChanged(int, int row, int mode) {
  // OnGridKeyDown reads this to tell a Delete inside a cell's text from one that removes the row.
  gridEditing = mode;
  if (row >= 1 && size_t(row - 1) < rows.size()) {
    const QuoteRowInfo& r = rows[size_t(row - 1)];
    if (r.invalidSymbol && !r.symbol.IsEmpty() && r.symbol.GetLength() > 1 && grid.GetMaxCols() > 1) {
      // The span of a text row is taken off and set anew at each change of edit mode, over all the
      // columns there are now.
      grid.RemoveCellSpan(1, row);
      grid.AddCellSpan(1, row, grid.GetMaxCols(), 1);
    }
  }
  if (grid.m_hWnd) grid.ShowCell(1, std::max(row, 1), 0);
}
