// A page's clipboard texts: symbol rows, link formulas to the quotes' DDE
// server (with or without a header line) and cell values; and rows pasted
// back from a symbol list.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>
#include <cstring>

#include "QNDDELink.h"
#include "QuoteModel.h"
#include "platform/mfc/clipboard.h"

namespace {

// Takes its text by value, so removing the blanks leaves the caller's string as it was.
CString NoBlanks(CString text) {
  text.Remove(' ');
  return text;
}

// Keeps what stands before the first colon, so "AB:3" gives "AB"; a key without a colon comes back
// whole.
CString KeyField(const CString& key) {
  const int colon = key.Find(':');
  return colon < 0 ? key : key.Left(colon);
}

}  // namespace

// Turns the grid's first selection into 1-based cell bounds. The grid reports -1 for an axis
// selected as a whole, so columns 2 to 3 picked by their headers become rows 1 to GetMaxRows().
// Without a grid the presets of -1 select everything. The last row can lie beyond the page's rows,
// so callers that index rows must check it.
void CQuoteDlg::SelectedBlock(LONG* firstCol, LONG* lastCol, LONG* firstRow, LONG* lastRow) const {
  LONG c1 = -1, r1 = -1, c2 = -1, r2 = -1;
  if (const auto* g = grid.Grid()) g->GetSelection(0, &c1, &r1, &c2, &r2);
  if (r1 < 0 && r2 < 0) {
    r1 = 1;
    r2 = grid.GetMaxRows();
  }
  if (c1 < 0 && c2 < 0) {
    c1 = 1;
    c2 = grid.GetMaxCols();
  }
  *firstRow = std::max<LONG>(1, std::min(r1, r2));
  *lastRow = std::max(r1, r2);
  *firstCol = std::max<LONG>(1, c1);
  *lastCol = c2;
}

// Column is 1-based and is looked up in the first row, whose cells stand for the column layout of
// the whole page. With no rows, or a column out of range, the name is empty.
CString CQuoteDlg::LinkItemName(int column) const {
  if (rows.empty() || column < 1 || size_t(column) > rows[0].cells.size()) return CString();
  const QuoteCellInfo& cell = rows[0].cells[size_t(column - 1)];
  if (cell.kind == Kind(2)) {
    CString item;
    // With key "X:1", caption "A B", period type 1 and count 5 the item is "X.AB.15".
    item.Format("%s%c%s%c%d%d", NoBlanks(KeyField(cell.key)).GetString(), '.', NoBlanks(cell.caption).GetString(), '.',
                rows[0].periodType, rows[0].periodCount);
    return item;
  }
  return NoBlanks(FGetEnglishItem(KeyField(cell.key)));
}

// Format 0 gives symbol codes, 3 cell values, 2 links under a header line, and anything else the
// links alone.
CString CQuoteDlg::BuildClipboardText(int format) const {
  CString text;
  if (!grid.m_hWnd) return text;
  LONG c1 = 0, c2 = 0, r1 = 0, r2 = 0;
  SelectedBlock(&c1, &c2, &r1, &r2);
  const auto* g = grid.Grid();
  if (format == 0) {
    // Takes column 1 whatever columns are selected. Codes A and B give "A|B|", the form
    // SplitClipboardRows reads back.
    for (LONG r = r1; r <= r2; ++r) text += CellText(1, r) + "|";
    return text;
  }
  if (format == 3) {
    for (LONG r = r1; r <= r2; ++r) {
      for (LONG k = c1; k <= c2; ++k) {
        double number = 0;
        // Edit cells go out as their text even when it would read as a number, and so does a cell
        // that yields no number. A value of 1.5 becomes 1.500000000000.
        if (g->FormatAt(k, r).type != platform::activex::kTypeEdit && g->GetFloat(k, r, &number)) {
          CString value;
          value.Format("%.12f", number);
          text += value;
        } else {
          text += CString(g->CellValue(k, r).c_str());
        }
        text += "\t";
      }
      text += "\r\n";
    }
    return text;
  }
  if (format == 2) {
    for (LONG k = c1; k <= c2; ++k) {
      // Indicator columns take their caption from the lower header row, -999, where each line of a
      // spanned header has its own text.
      const bool indicator = !rows.empty() && size_t(k) <= rows[0].cells.size() && rows[0].cells[size_t(k - 1)].kind == Kind(2);
      text += CellText(k, indicator ? -999 : -1000) + "\t";
    }
    text += "\n";
  }
  CString lines;
  for (LONG r = r1; r <= r2; ++r) {
    // Grid rows past the page's rows and rows without a valid symbol get no line, so the text can
    // have fewer lines than the selection.
    if (size_t(r - 1) >= rows.size() || rows[size_t(r - 1)].invalidSymbol) continue;
    CString line;
    for (LONG k = c1; k <= c2; ++k) {
      CString formula;
      // Code ABC with item Last gives ='KTDDE'-style text of the form =KTDDE|'ABC'!'Last' and a
      // tab.
      formula.Format("=%s|'%s'!'%s'\t", "KTDDE", CellText(1, r).GetString(), LinkItemName(int(k)).GetString());
      line += formula;
    }
    if (!lines.IsEmpty()) lines += "\n";
    lines += line;
  }
  return text + lines;
}

// The block must be movable memory for SetClipboardData, and its size counts the closing null that
// CF_TEXT needs. Once SetClipboardData succeeds the system owns the block; on the failing paths it
// is still ours to free.
void CQuoteDlg::PutTextOnClipboard(int format) {
  const CString text = BuildClipboardText(format);
  const size_t size = size_t(text.GetLength()) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return;
  if (void* bytes = GlobalLock(block)) {
    std::memcpy(bytes, text.GetString(), size);
    GlobalUnlock(block);
  }
  if (!OpenClipboard(m_hWnd)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

// The closing bar adds no empty code: "A|B|" and "A|B" both give two, while "A||B" gives three
// with an empty one in the middle.
int CQuoteDlg::SplitClipboardRows(const CString& text, CStringArray& codes) {
  codes.RemoveAll();
  const std::string in = text.str();
  size_t start = 0;
  for (size_t bar = in.find('|'); bar != std::string::npos; bar = in.find('|', start)) {
    codes.Add(CString(in.substr(start, bar - start).c_str()));
    start = bar + 1;
  }
  if (start < in.size()) codes.Add(CString(in.substr(start).c_str()));
  return int(codes.GetSize());
}

void CQuoteDlg::OnCopyRows() {
  // OnPasteRows works only while this is 0; the other copy and cut commands set another value and
  // so turn row pasting off.
  clipMode = 0;
  PutTextOnClipboard(0);
}

void CQuoteDlg::OnCopyLinks() {
  clipMode = 1;
  PutTextOnClipboard(1);
}

void CQuoteDlg::OnCopyLinksWithHeader() {
  clipMode = 1;
  PutTextOnClipboard(2);
}

void CQuoteDlg::OnCopyCells() {
  clipMode = -1;
  PutTextOnClipboard(3);
}

// Cut, copy and paste of cells are the grid's own; a symbol cell they
// change reaches the page as a typed entry through the grid's change event.
void CQuoteDlg::OnGridCut() {
  clipMode = -1;
  if (grid.m_hWnd) grid.ClipboardCut();
}

void CQuoteDlg::OnGridCopy() {
  clipMode = -1;
  if (grid.m_hWnd) grid.ClipboardCopy();
}

void CQuoteDlg::OnGridPaste() {
  clipMode = -1;
  if (grid.m_hWnd) grid.ClipboardPaste();
}

void CQuoteDlg::OnPasteRows() {
  if (clipMode != 0 || !grid.m_hWnd) return;
  CString text;
  if (!OpenClipboard(m_hWnd)) return;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    const size_t size = GlobalSize(data);
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      // The block's size bounds the search for the closing null. The handle stays the clipboard's,
      // so it is unlocked but not freed.
      text = CString(std::string(bytes, strnlen(bytes, size)).c_str());
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  CStringArray codes;
  if (SplitClipboardRows(text, codes) == 0) return;
  LONG c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  // Pasting needs whole rows selected, which the grid reports as columns of -1; the first selected
  // row is where the codes start.
  if (!grid.Grid()->GetSelection(0, &c1, &r1, &c2, &r2) || c1 != -1 || c2 != -1 || r1 < 1) return;
  PasteRows(codes, int(r1));
}

int CQuoteDlg::PasteRows(const CStringArray& codes, int first) {
  const int n = int(codes.GetSize());
  if (n == 0 || first < 1 || rows.empty()) return 1;
  // With four codes at row 3 and the automatic blank row on, seven rows are needed; a grid of five
  // is then short by two. Only that shortfall is inserted, and the codes are entered from the
  // first row on.
  const int needed = settings.autoBlankRow ? first + n : first + n - 1;
  const int missing = needed - int(grid.GetMaxRows());
  if (missing > 0) {
    SuspendRedraw(true);
    NoticesOn(false);
    grid.SetMaxRows(grid.GetMaxRows() + missing);
    grid.InsertRows(first, missing);
    // The first row serves as the pattern, so new rows have the same columns. Its series pointer
    // must be cleared in the copy, because rows delete their series and two must not hold the same
    // one.
    QuoteRowInfo blank = rows[0];
    blank.symbol.Empty();
    blank.series = nullptr;
    blank.managerKey = -1.0;
    blank.interestKey = -1;
    for (QuoteCellInfo& cell : blank.cells) {
      cell.value = std::monostate{};
      cell.indicator = nullptr;
    }
    // The grid can have more rows than the page, so the position is held to the end of the vector.
    rows.insert(rows.begin() + std::min(size_t(first - 1), rows.size()), size_t(missing), blank);
    NoticesOn(true);
    SuspendRedraw(false);
  }
  for (int i = 0; i < n; ++i) EnterPastedSymbol(first + i, codes[i]);
  BindRows(first, first + n - 1, 1);
  LayoutRows(first, std::min(first + n, int(rows.size())));
  if (settings.autoBlankRow && !rows.back().invalidSymbol) InsertRow(int(rows.size()) + 1);
  return 1;
}
