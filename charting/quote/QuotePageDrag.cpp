// A board page's header drags: whole columns or whole rows moved by
// dragging their selected headers onto another header, in the grid and in
// the page's rows together; and a symbol dropped from another page onto a
// row of this one.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>
#include <cstring>
#include <map>

#include "QuoteModel.h"
#include "platform/icon.h"
#include "platform/resource.h"

namespace {

// Compared as a whole value on a press, but tested as a bit during a move, when other buttons may
// be down too.
constexpr LONG kLeftButton = 1;
constexpr SHORT kAllBlockSelections = 15;

// The library's drag cursor icon of that number, made once for the process.
HICON DragIcon(int id) {
  static std::map<int, HICON> icons;
  auto it = icons.find(id);
  if (it == icons.end()) {
    const platform::ResourceBytes bytes = platform::FindResource("QTQuote", "ICON", id);
    // A missing icon is stored as null, so it isn't looked up again.
    it = icons.emplace(id, bytes.empty() ? nullptr : platform::LoadIconFromBytes(bytes.data, bytes.size)).first;
  }
  return it->second;
}

// The sort is stable, so cells with equal column numbers keep their order.
void SortCellsByColumn(std::vector<QuoteCellInfo>& cells) {
  std::stable_sort(cells.begin(), cells.end(),
                   [](const QuoteCellInfo& a, const QuoteCellInfo& b) { return a.columnNo < b.columnNo; });
}

}  // namespace

// Both results start at -1, which callers take as a point off the cells when there is no grid.
void CQuoteDlg::CellAtPoint(LONG x, LONG y, LONG* col, LONG* row) const {
  *col = -1;
  *row = -1;
  if (grid.m_hWnd) grid.GetCellFromScreenCoord(col, row, x, y);
}

// The results count only when this returns true; without a grid or a selection they may be left
// unset.
bool CQuoteDlg::FirstSelection(LONG* col, LONG* row, LONG* col2, LONG* row2) const {
  const auto* g = grid.Grid();
  return g && g->GetSelectionCount() > 0 && g->GetSelection(0, col, row, col2, row2);
}

void CQuoteDlg::ShowDragCursor(int mode) {
  auto* g = grid.Grid();
  if (!g) return;
  if (mode == -1) {
    g->SetCursorStyle(platform::activex::kCursorStyleDefault);
    return;
  }
  g->SetCursorType(0);
  g->SetCursorIcon(DragIcon(mode == 1 ? kQuoteColumnDragIcon : kQuoteRowDragIcon));
  g->SetCursorStyle(platform::activex::kCursorStyleUserDefined);
}

// The extent is not cleared, as it has meaning only while dragMode is set.
void CQuoteDlg::ResetDrag() {
  ShowDragCursor(-1);
  dragging = 0;
  dragMode = -1;
  dragStartColumn = dragStartRow = -1;
}

// A press can start a symbol drag to another page, arm a header drag, or do nothing. Arming moves
// nothing yet: OnGridMouseMove starts the drag once the pointer leaves the block, and
// OnGridMouseLeftUp carries it out.
void CQuoteDlg::OnGridMouseDown(LONG button, LONG x, LONG y) {
  if (button != kLeftButton || !grid.m_hWnd) return;
  LONG col = -1, row = -1;
  CellAtPoint(x, y, &col, &row);
  dragStartColumn = col;
  dragStartRow = row;
  LONG c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  const bool selected = FirstSelection(&c1, &r1, &c2, &r2);
  // The drag starts only from a symbol cell that is where the selection begins, and only if its
  // row has a valid symbol.
  if (col == 1 && row >= 1 && row <= LONG(rows.size()) && selected && c1 == 1 && r1 == row &&
      !rows[size_t(row - 1)].invalidSymbol) {
    dragSymbolRow = row;
    // The drag's loop takes the rest of the press, a double-click with it;
    // the press's own click reaches the page after the loop.
    pressInDrag = true;
    DragSymbolOut();
    pressInDrag = false;
    return;
  }
  // Only a header point starts a header drag: an ordinary cell, the corner
  // or a point off the cells ends here.
  if ((col >= 1 && row >= 1) || (col < 1 && row < 1) || !selected) return;
  // Header positions are brought to -1, the value the selection uses for a whole row or column.
  if (row < 1) row = -1;
  if (col < 1) col = -1;
  const bool wholeColumns = r1 == -1 && c1 != -1, wholeRows = c1 == -1 && r1 != -1;
  int mode = -1;
  // The symbol column is kept out of column drags by c1 > 1.
  if (wholeColumns && row == -1 && col >= c1 && col <= c2 && c1 > 1) {
    LONG first = c1, last = c2, anchor = 0, anchorRow = 0, width = 0, height = 0;
    // A drag takes whole spanned headers, widening the block at both ends. With columns 4 to 5
    // selected and a three-column span starting at 5, the block becomes 4 to 7.
    if (grid.Grid()->GetCellSpan(last, -1000, &anchor, &anchorRow, &width, &height) != 0) last = anchor + width - 1;
    if (grid.Grid()->GetCellSpan(first, -1000, &anchor, &anchorRow, &width, &height) != 0 && anchor < first)
      first = anchor;
    dragStartColumn = first;
    dragStartRow = -1;
    // The extent is the number of columns less one, so four columns give 3; the move methods get
    // it plus one.
    dragExtent = last - first;
    mode = 1;
  } else if (wholeRows && col == -1 && row >= r1 && row <= r2) {
    dragStartColumn = -1;
    dragStartRow = r1;
    dragExtent = r2 - r1;
    mode = 2;
  }
  dragMode = -1;
  // A press on a header's resize edge (its cursor not the arrow) is the
  // header's own.
  if (mode == -1 || !grid.Grid()->IsArrowCursorAt(x, y)) return;
  // Block selection is off while the drag is armed, so the grid doesn't stretch its own selection
  // along with the pointer.
  grid.SetSelectBlockOptions(0);
  dragMode = mode;
  ShowDragCursor(mode);
}

void CQuoteDlg::OnGridMouseMove(LONG button, LONG x, LONG y) {
  if (!(button & kLeftButton)) {
    // The button went up outside the grid: no drag, and no drag cursor.
    if (dragMode != -1) ShowDragCursor(-1);
    dragMode = -1;
    return;
  }
  if (dragMode == -1 || !grid.m_hWnd) return;
  LONG col = -1, row = -1;
  CellAtPoint(x, y, &col, &row);
  const bool inside = dragMode == 1 ? col >= dragStartColumn && col <= dragStartColumn + dragExtent
                                    : row >= dragStartRow && row <= dragStartRow + dragExtent;
  // Nothing happens while the pointer is still over the block, so a small movement during a click
  // is no drag.
  if (inside) return;
  SuspendRedraw(true);
  if (dragMode == 1)
    grid.SetSelection(dragStartColumn, -1, dragStartColumn + dragExtent, -1);
  else
    grid.SetSelection(-1, dragStartRow, -1, dragStartRow + dragExtent);
  SuspendRedraw(false);
  grid.SetSelectBlockOptions(kAllBlockSelections);
  // From here on the release counts as a drop; until then OnGridMouseLeftUp treats it as a click.
  dragging = 1;
}

void CQuoteDlg::OnGridMouseLeftUp(LONG x, LONG y) {
  if (!grid.m_hWnd) return;
  grid.SetSelectBlockOptions(kAllBlockSelections);
  ShowDragCursor(-1);
  // A click without a drag ends here; dragMode is then cleared by the next move without the left
  // button.
  if (!dragging) return;
  grid.ClearSelection();
  LONG col = -1, row = -1;
  CellAtPoint(x, y, &col, &row);
  const bool onStart = dragMode == 1 ? (col == dragStartColumn && row < 1) : (row == dragStartRow && col < 1);
  if (!onStart && dragMode == 1 && col >= 1 && row < 1) {
    LONG target = col, anchor = 0, anchorRow = 0, width = 0, height = 0;
    // A drop on a covered part of a spanned header goes to the span's first column, so the block
    // doesn't land in the middle of a group.
    if (grid.Grid()->GetCellSpan(col, -1000, &anchor, &anchorRow, &width, &height) == 2) target = anchor;
    // The columns are unfrozen for the move and frozen again afterwards, whether or not anything
    // moved.
    grid.SetColsFrozen(0);
    const int moved = MoveColumns(int(dragStartColumn), int(target), int(dragExtent + 1));
    ApplyFrozenColumns();
    if (moved) {
      // Moving right, the block ends just before the target, since its old place closes up: two
      // columns dropped on 7 end at 5 and 6. Moving left, it starts at the target itself.
      const LONG first = target > dragStartColumn ? target - dragExtent - 1 : target;
      grid.SetSelection(first, -1, first + dragExtent, -1);
    }
  } else if (!onStart && dragMode == 2 && col == 0 && row >= 1) {
    if (MoveRows(int(dragStartRow), int(row), int(dragExtent + 1))) {
      const LONG first = row > dragStartRow ? row - dragExtent - 1 : row;
      grid.SetSelection(-1, first, -1, first + dragExtent);
    }
  }
  ResetDrag();
}

// Moves count columns from "from" to stand before column "to", both 1-based. Nothing may go before
// the symbol column, so a target of 1 is refused. Returns 1 when moved, otherwise 0.
int CQuoteDlg::MoveColumns(int from, int to, int count) {
  if (from == to || to <= 1 || count < 1 || !grid.m_hWnd) return 0;
  NoticesOn(false);
  SuspendRedraw(true);
  const LONG columns = grid.GetMaxCols();
  // The grid grows by count to make room for the copy, and gets its old width back once the old
  // columns are deleted.
  grid.SetMaxCols(columns + count);
  grid.InsertCols(to, count);
  for (QuoteRowInfo& row : rows) {
    std::vector<QuoteCellInfo>& cells = row.cells;
    const int n = int(cells.size());
    if (from < to) {
      // Moving 2 and 3 before 6 renumbers them to 4 and 5, while 4 and 5 drop by the count to 2
      // and 3.
      for (int i = from - 1; i <= to - 2 && i < n; ++i)
        cells[size_t(i)].columnNo = i - (from - 1) < count ? to - count + (i - (from - 1)) : cells[size_t(i)].columnNo - count;
    } else {
      // Moving 5 and 6 before 2 makes them 2 and 3, while 2 to 4 rise by the count to 4 to 6.
      for (int i = to - 1; i <= from - 2 + count && i < n; ++i)
        cells[size_t(i)].columnNo = i < from - 1 ? cells[size_t(i)].columnNo + count : to + (i - (from - 1));
    }
    // Other code finds a cell at its column less one, so the cells must be back in column order.
    SortCellsByColumn(cells);
  }
  if (from < to) {
    grid.CopyColRange(from, from + count - 1, to);
    grid.DeleteCols(from, count);
  } else {
    // The columns inserted on the left have pushed the block right by count, so it is copied and
    // deleted at its shifted place.
    grid.CopyColRange(from + count, from + 2 * count - 1, to);
    grid.DeleteCols(from + count, count);
  }
  grid.SetMaxCols(columns);
  BuildGrid();
  ApplyFrozenColumns();
  ApplyGridLines(1, int(rows.size()));
  SuspendRedraw(false);
  NoticesOn(true);
  return 1;
}

// Moves a block of rows before row "to" in the grid and in the page's rows alike. The target may
// be one past the last row, which puts the block at the end; a block reaching outside the rows is
// refused with 0.
int CQuoteDlg::MoveRows(int from, int to, int count) {
  const int n = int(rows.size());
  if (from == to || count < 1 || from < 1 || from + count - 1 > n || to < 1 || to > n + 1 || !grid.m_hWnd) return 0;
  NoticesOn(false);
  SuspendRedraw(true);
  for (int r = std::min(from, to); r <= std::max(from, to); ++r) RestoreSymbolCell(r);
  const LONG gridRows = grid.GetMaxRows();
  grid.SetMaxRows(gridRows + count);
  grid.InsertRows(to, count);
  // The block is copied out first, since inserting a vector's own range into itself is not
  // allowed.
  const std::vector<QuoteRowInfo> moved(rows.begin() + (from - 1), rows.begin() + (from - 1 + count));
  rows.insert(rows.begin() + (to - 1), moved.begin(), moved.end());
  if (from < to) {
    // Moving down leaves the old block in front: A B C D with the first two moved before row 4
    // passes through A B C A B D and ends as C A B D.
    rows.erase(rows.begin() + (from - 1), rows.begin() + (from - 1 + count));
    grid.CopyRowRange(from, from + count - 1, to);
    grid.DeleteRows(from, count);
  } else {
    // Moving up, the inserted copy has pushed the old block back by count, so the erase starts
    // that much later.
    rows.erase(rows.begin() + (from - 1 + count), rows.begin() + (from - 1 + 2 * count));
    grid.CopyRowRange(from + count, from + 2 * count - 1, to);
    grid.DeleteRows(from + count, count);
  }
  grid.SetMaxRows(gridRows);
  ApplyGridLines(1, int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i) LayoutTextRow(i);
  SuspendRedraw(false);
  NoticesOn(true);
  return 1;
}

void CQuoteDlg::DragSymbolOut() {
  // The text lives on this frame for the whole drag loop, which is the only
  // time a target may read it.
  const CString text = CellText(1, dragSymbolRow) + "|";
  // The block holds plain pointers to this page and its text, so it means something only within
  // this process and during the drag.
  const QuoteDragBlock block{this, &text};
  HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, sizeof block);
  if (!global) return;
  if (void* bytes = GlobalLock(global)) {
    std::memcpy(bytes, &block, sizeof block);
    GlobalUnlock(global);
  }
  COleDataSource source;
  // The data source takes over the memory here, so it isn't freed by this method.
  source.CacheGlobalData(g_cfKeyData, global);
  source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

// Returns 0 for no row, so a grid row below the page's last row accepts no drop.
LONG CQuoteDlg::DropRow(CPoint point) const {
  LONG col = -1, row = -1;
  CellAtPoint(point.x, point.y, &col, &row);
  return row >= 1 && row <= LONG(rows.size()) ? row : 0;
}

DROPEFFECT CQuoteDlg::OnDragEnter(COleDataObject* data, DWORD, CPoint point) {
  QuoteDragBlock block;
  return ReadQuoteDragBlock(data, this, &block) && DropRow(point) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// The check is repeated at each move, so the cursor follows whether the row under it can take the
// symbol.
DROPEFFECT CQuoteDlg::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  return OnDragEnter(data, keyState, point);
}

BOOL CQuoteDlg::OnDrop(COleDataObject* data, DROPEFFECT, CPoint point) {
  QuoteDragBlock block;
  if (!ReadQuoteDragBlock(data, this, &block)) return TRUE;
  const CString& text = *block.text;
  const int bar = text.Find('|');
  // Only the code before the first bar is used, so "ABC|" gives "ABC".
  const CString code = bar < 0 ? text : text.Left(bar);
  const LONG row = DropRow(point);
  // A row that already shows this code is left alone; otherwise the cell is written first and the
  // change handler then called directly.
  if (row && CellText(1, row) != code) {
    PutText(1, row, code);
    OnSymbolCellChanged(1, int(row));
  }
  return TRUE;
}
