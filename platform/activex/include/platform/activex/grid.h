#pragma once
// The spreadsheet grid control: a sheet of cells shown in a QTableView.
//
// Addressing: data cells count columns and rows from 1. Row -1000 is the
// first column-header row, -999 the second; column 0 is the row-header
// column. In a block, row 0 / column 0 take in the header row / row-header
// column and -1 stands for every data row / column. The current cell (Col,
// Row) - or, in block mode, the block Col..Col2 x Row..Row2 - is what the
// cell property puts apply to.
//
// Texts are the system's Shift-JIS bytes; they become Qt text only in the
// view. Colours are 0x00BBGGRR. Widths are column units (one unit is
// kColUnitPixels pixels), heights are points at 96 pixels per inch.
//
// Cell types and how SetValue texts show:
//   0 date      "YYYYMMDD"; format 0 dd/mm/yy, 1 dd/Mon/yy, 2 mm/dd/yy,
//               3 yyyy/mm/dd, the separator being the cell's date separator
//   1 edit      as given
//   5 static    as given
//   6 time      "HHMMSS" (or "HHMM"); 24-hour or h:mm[:ss] AM/PM, seconds
//               when asked, the cell's time separator
//   7 button    the button caption; a click fires event 3
//   12 currency [symbol] number with the currency's decimals and separator
//   13 number   number with its decimals, grouped when asked
//   14 percent  value x 100 (mode 2: the value as given) with decimals, "%"
// A value that does not read as its type shows as given.
//
// Events (SetEventSink) carry the ids and arguments of GridEvent below.
// No operation throws; out-of-range cells are ignored or read as empty.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class QWidget;
class CWnd;

namespace platform::activex {

constexpr long kHeaderRow = -1000, kHeaderRow2 = -999;
// Mouse cursor styles (SetCursorStyle).
constexpr long kCursorStyleUserDefined = 0, kCursorStyleDefault = 1, kCursorStyleArrow = 2;
constexpr double kColUnitPixels = 8.0;

enum CellType : long {
  kTypeDate = 0,
  kTypeEdit = 1,
  kTypeStatic = 5,
  kTypeTime = 6,
  kTypeButton = 7,
  kTypeCurrency = 12,
  kTypeNumber = 13,
  kTypePercent = 14
};

// Event ids and what GridEvent holds for each:
//   3 button clicked      col, row, buttonDown
//   4 text changed        col, row
//   5 click, 11 dblclick  col, row (0 for a header row / the row headers);
//                         a double-click also x, y: where it was, in the
//                         grid window's coordinates (one on a column
//                         header's edge: the column whose edge it is);
//                         cancel (by reference) keeps the cell out of
//                         edit mode after it
//   6 column widths       col (first), col2 (last) resized by the user
//   15 edit mode          col, row, mode (1 editing, 0 done), changeMade
//   17 leave cell         col, row, newCol, newRow, cancel (by reference)
//   22 right click        kind (0), col, row, x, y
//   23 row heights        row (first), row2 (last) resized by the user
//   32 text tip           col, row, multiLine, tipWidth, tipText, showTip (by reference)
//   -602 key down         keyCode (by reference: 0 swallows the key), shift
//   -605/-606/-607 mouse  button (1 left, 2 right, 4 middle), shift (1 shift, 2 ctrl, 4 alt), x, y
struct GridEvent {
  LONG id = 0;
  LONG col = 0, row = 0, col2 = 0, row2 = 0, newCol = 0, newRow = 0;
  LONG button = 0, shift = 0, x = 0, y = 0, kind = 0, mode = 0;
  SHORT buttonDown = 0;
  BOOL changeMade = FALSE;
  // By reference.
  LONG keyCode = 0;
  BOOL cancel = FALSE;
  LONG multiLine = 0, tipWidth = 0;
  std::string tipText;
  BOOL showTip = FALSE;
};
constexpr LONG kEvButtonClicked = 3, kEvChange = 4, kEvClick = 5, kEvColWidthChange = 6, kEvDblClick = 11,
               kEvEditMode = 15, kEvLeaveCell = 17, kEvRightClick = 22, kEvRowHeightChange = 23,
               kEvTextTipFetch = 32, kEvKeyDown = -602, kEvMouseDown = -605, kEvMouseMove = -606,
               kEvMouseUp = -607;

struct GridFont {
  std::string name = "MS UI Gothic";
  float size = 9.0f;
  BOOL bold = FALSE, italic = FALSE, underline = FALSE, strikethru = FALSE;
  SHORT charset = 128;
  friend bool operator==(const GridFont&, const GridFont&) = default;
};

struct CellBorder {
  COLORREF colour = 0;
  LONG style = 0;  // 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 11-15 fine forms
};

// How a cell shows its value.
struct CellFormat {
  LONG type = kTypeEdit;
  LONG hAlign = 0;  // 0 left, 1 right, 2 centre
  LONG dateFormat = 3;
  BOOL dateOption = FALSE;
  char dateSeparator = '/';
  LONG time24 = 1;
  BOOL timeSeconds = FALSE;
  char timeSeparator = ':';
  SHORT numberDecimals = 2;
  LONG numberOption = 0;
  BOOL numberShowSep = FALSE;
  std::string numberSeparator = ",";
  BOOL numericOption = FALSE;
  SHORT percentDecimals = 2;
  LONG percentOption = 0, percentMode = 0;
  std::string currencySeparator = ",", currencySymbol;
  SHORT currencyDecimals = 2;
  BOOL currencyShowSep = FALSE, currencyShowSymbol = FALSE;
  std::string buttonText;
  COLORREF buttonTextColour = 0;
  BOOL textOption = FALSE;
  std::optional<GridFont> font;
  std::optional<COLORREF> fore, back;
  BOOL lock = FALSE;
  std::array<CellBorder, 4> border{};  // left, right, top, bottom
};

// The text a value shows with under a format (see the table above).
std::string FormatCellValue(const CellFormat& format, const std::string& value);
// The number a cell text or value stands for (separators, symbol and "%"
// of the format dropped); false when it is no number.
bool ParseCellNumber(const CellFormat& format, const std::string& text, double* out);

struct Cell {
  std::string value;  // unformatted
  std::string text;   // as shown
  CellFormat format;
};

struct CellSpan {
  LONG col, row, numCols, numRows;
};

struct SelBlock {
  LONG col, row, col2, row2;
};

// What the printed pages of a sheet look like (print settings).
struct PrintSettings {
  std::string header, footer;
  std::map<LONG, LONG> options;        // the numbered settings, as put
  std::map<LONG, std::string> texts;   // the numbered text settings
  LONG orientation = 1;                // 1 portrait, 2 landscape
  LONG marginLeft = 720, marginRight = 720, marginTop = 1080, marginBottom = 1080;  // twips
};

class GridView;
class GridModel;

class SpreadGrid {
 public:
  SpreadGrid();
  ~SpreadGrid();
  SpreadGrid(const SpreadGrid&) = delete;
  SpreadGrid& operator=(const SpreadGrid&) = delete;

  // Makes the control's view inside a window's widget (it follows the
  // window's size); the window owns the control from then on.
  static SpreadGrid* Install(CWnd* wnd);
  // The control living in a window; null when none.
  static SpreadGrid* Of(const CWnd* wnd);
  // The view (for tests and pictures); null before Install.
  QWidget* View() const;

  void SetEventSink(std::function<void(GridEvent&)> sink) { sink_ = std::move(sink); }

  // ---- current cell, block, scrolling
  void SetCol(LONG col) { col_ = col; }
  LONG GetCol() const { return col_; }
  void SetRow(LONG row) { row_ = row; }
  LONG GetRow() const { return row_; }
  void SetCol2(LONG col) { col2_ = col; }
  void SetRow2(LONG row) { row2_ = row; }
  void SetBlockMode(BOOL on) { blockMode_ = on; }
  BOOL GetBlockMode() const { return blockMode_; }
  LONG GetActiveCol() const { return activeCol_; }
  LONG GetActiveRow() const { return activeRow_; }
  void SetActiveCell(LONG col, LONG row);
  // Whether the active cell is being edited; FALSE ends the edit keeping
  // the typed text, TRUE opens the active cell's editor.
  BOOL GetEditMode() const;
  void SetEditMode(BOOL on);
  // Permanent edit mode: the active cell stays in edit mode. Switched on,
  // it opens the active cell's editor; while it is on, an edit that a key
  // ends (Enter, Escape) opens again, and a cell made active opens its
  // editor once the leave-cell event is through (its handler may switch
  // the mode off). The focus leaving the grid, a move of the active cell
  // and SetEditMode(FALSE) end an edit as at any time.
  void SetEditModePermanent(BOOL on);
  BOOL GetEditModePermanent() const { return editPermanent_; }
  // Replace mode (the default): an editor that opens shows the cell's text
  // selected, so that typing replaces it. Off, the caret stands at the
  // end of the text and typing, also the key that opens the edit, adds to
  // it. The mode applies to an editor open when it is switched too.
  void SetEditModeReplace(BOOL on);
  BOOL GetEditModeReplace() const { return editReplace_; }
  void SetTopRow(LONG row);
  LONG GetTopRow() const;
  void ShowCell(LONG col, LONG row, LONG position);

  // ---- size
  void SetMaxCols(LONG count);
  LONG GetMaxCols() const { return maxCols_; }
  void SetMaxRows(LONG count);
  LONG GetMaxRows() const { return maxRows_; }
  LONG GetDataRowCnt() const;
  LONG GetDataColCnt() const;

  // ---- values
  void PutText(const std::string& text);  // the current cells
  void SetText(LONG col, LONG row, const std::string& text);
  BOOL GetText(LONG col, LONG row, std::string* text) const;
  std::string CellText(LONG col, LONG row) const;
  std::string CellValue(LONG col, LONG row) const;
  void SetValue(const std::string& value);
  BOOL GetFloat(LONG col, LONG row, double* value) const;
  BOOL SetFloat(LONG col, LONG row, double value);
  void ClearBlock(LONG col, LONG row, LONG col2, LONG row2, BOOL dataOnly);

  // ---- cell formats of the current cells (a read takes the current cell)
  void SetCellType(LONG type);
  LONG GetCellType() const;
  void SetTypeHAlign(LONG a) { EditFormat([&](CellFormat& f) { f.hAlign = a; }); }
  void SetTypeDateFormat(LONG v) { EditFormat([&](CellFormat& f) { f.dateFormat = v; }); }
  void SetTypeDateOption(BOOL v) { EditFormat([&](CellFormat& f) { f.dateOption = v; }); }
  void SetTypeDateSeparator(SHORT c) { EditFormat([&](CellFormat& f) { f.dateSeparator = static_cast<char>(c); }); }
  void SetTypeTime24Hour(LONG v) { EditFormat([&](CellFormat& f) { f.time24 = v; }); }
  void SetTypeTimeSeconds(BOOL v) { EditFormat([&](CellFormat& f) { f.timeSeconds = v; }); }
  void SetTypeTimeSeparator(SHORT c) { EditFormat([&](CellFormat& f) { f.timeSeparator = static_cast<char>(c); }); }
  void SetTypeNumberDecPlaces(SHORT v) { EditFormat([&](CellFormat& f) { f.numberDecimals = v; }); }
  void SetTypeNumberOption(LONG v) { EditFormat([&](CellFormat& f) { f.numberOption = v; }); }
  void SetTypeNumberShowSep(BOOL v) { EditFormat([&](CellFormat& f) { f.numberShowSep = v; }); }
  void SetTypeNumberSeparator(const std::string& s) { EditFormat([&](CellFormat& f) { f.numberSeparator = s; }); }
  void SetTypeNumericOption(BOOL v) { EditFormat([&](CellFormat& f) { f.numericOption = v; }); }
  void SetTypePercentDecPlaces(SHORT v) { EditFormat([&](CellFormat& f) { f.percentDecimals = v; }); }
  void SetTypePercentOption(LONG v) { EditFormat([&](CellFormat& f) { f.percentOption = v; }); }
  void SetTypePercentMode(LONG v) { EditFormat([&](CellFormat& f) { f.percentMode = v; }); }
  void SetTypeCurrencySeparator(const std::string& s) { EditFormat([&](CellFormat& f) { f.currencySeparator = s; }); }
  void SetTypeCurrencySymbol(const std::string& s) { EditFormat([&](CellFormat& f) { f.currencySymbol = s; }); }
  void SetTypeCurrencyDecPlaces(SHORT v) { EditFormat([&](CellFormat& f) { f.currencyDecimals = v; }); }
  void SetTypeCurrencyShowSep(BOOL v) { EditFormat([&](CellFormat& f) { f.currencyShowSep = v; }); }
  void SetTypeCurrencyShowSymbol(BOOL v) { EditFormat([&](CellFormat& f) { f.currencyShowSymbol = v; }); }
  void SetTypeButtonText(const std::string& s) { EditFormat([&](CellFormat& f) { f.buttonText = s; }); }
  void SetTypeButtonTextColor(COLORREF c) { EditFormat([&](CellFormat& f) { f.buttonTextColour = c; }); }
  void SetTypeTextOption(BOOL v) { EditFormat([&](CellFormat& f) { f.textOption = v; }); }
  // The format of a cell as it shows (its own, or its row's, column's or
  // the sheet's).
  CellFormat FormatAt(LONG col, LONG row) const;

  // ---- fonts, colours, borders, locks
  void SetFontName(const std::string& name);
  void SetFontSize(float size);
  float GetFontSize() const { return FontAt(col_, row_).size; }
  void SetFontBold(BOOL on);
  BOOL GetFontBold() const { return FontAt(col_, row_).bold; }
  void SetFontItalic(BOOL on);
  BOOL GetFontItalic() const { return FontAt(col_, row_).italic; }
  void SetFontStrikethru(BOOL on);
  BOOL GetFontStrikethru() const { return FontAt(col_, row_).strikethru; }
  void SetFontUnderline(BOOL on);
  BOOL GetFontUnderline() const { return FontAt(col_, row_).underline; }
  GridFont FontAt(LONG col, LONG row) const;
  // The sheet's font: every cell without a font of its own.
  void SetSheetFont(const GridFont& font);
  const GridFont& GetSheetFont() const { return sheetFont_; }
  void SetForeColor(COLORREF c);
  void SetBackColor(COLORREF c);
  COLORREF ForeAt(LONG col, LONG row) const;
  COLORREF BackAt(LONG col, LONG row) const;
  void SetShadowColor(COLORREF c);
  void SetShadowText(COLORREF c);
  COLORREF GetShadowColor() const { return shadowColor_; }
  COLORREF GetShadowText() const { return shadowText_; }
  BOOL SetRowColorPairs(COLORREF back1, COLORREF text1, COLORREF back2, COLORREF text2);
  void SetCellBorder(LONG col, LONG row, LONG col2, LONG row2, SHORT index, COLORREF colour, LONG style);
  void SetLock(BOOL on) { EditFormat([&](CellFormat& f) { f.lock = on; }); }
  BOOL IsLocked(LONG col, LONG row) const { return FormatAt(col, row).lock; }
  void SetLockColor(COLORREF c);
  COLORREF GetLockColor() const { return lockColor_; }
  void SetProtect(BOOL on);
  BOOL GetProtect() const { return protect_; }

  // ---- columns, rows, sorting, searching
  void SetColWidth(LONG col, double units);
  double GetColWidth(LONG col) const;
  void SetRowHeight(LONG row, double height);
  double GetRowHeight(LONG row) const;
  double GetMaxTextRowHeight(LONG row) const;
  double GetCellTextWidth() const;
  // The width (in column units) that the widest text of a column takes as
  // the sheet prints it; 0 for a column without texts.
  double GetMaxTextColWidth(LONG col) const;
  void SetColHidden(BOOL hidden);
  BOOL GetColHidden() const;
  void SetColsFrozen(LONG count);
  LONG GetColsFrozen() const { return colsFrozen_; }
  void SetRowHeadersShow(BOOL show);
  BOOL GetRowHeadersShow() const { return rowHeadersShow_; }
  void InsertRows(LONG row, LONG count);
  void DeleteRows(LONG row, LONG count);
  void InsertCols(LONG col, LONG count);
  void DeleteCols(LONG col, LONG count);
  void SwapRows(LONG row, LONG row2, LONG destRow);
  void CopyColRange(LONG col, LONG col2, LONG destCol);
  void CopyRowRange(LONG row, LONG row2, LONG destRow);
  LONG GetRowItemData(LONG row) const;
  void SetRowItemData(LONG row, LONG value);
  void SetSortKey(SHORT key, LONG col);
  void SetSortKeyOrder(SHORT key, LONG order);
  // Sorts the rows of the block by the keys set before (by 0: rows; other
  // values are not sorted). Keys compare as numbers when both cells read
  // as numbers, else as texts; empty cells sort last.
  BOOL Sort(LONG col, LONG row, LONG col2, LONG row2, LONG by);
  // First row in row..row2 (row2 -1: the last row; row 0 or less starts at
  // the first row) whose text in the column equals the text; -1 when none.
  LONG SearchCol(LONG col, LONG row, LONG row2, const std::string& text, LONG flags) const;

  // ---- spans
  BOOL AddCellSpan(LONG col, LONG row, LONG numCols, LONG numRows);
  // 0 not spanned, 1 the anchor of a span, 2 inside a span; the span's
  // anchor and size when spanned.
  LONG GetCellSpan(LONG col, LONG row, LONG* anchorCol, LONG* anchorRow, LONG* numCols, LONG* numRows) const;
  void RemoveCellSpan(LONG col, LONG row);
  LONG GetSpanState() const { return GetCellSpan(col_, row_, nullptr, nullptr, nullptr, nullptr); }
  const std::vector<CellSpan>& Spans() const { return spans_; }

  // ---- selection
  void SetSelection(LONG col, LONG row, LONG col2, LONG row2);
  void AddSelection(LONG col, LONG row, LONG col2, LONG row2);
  void ClearSelection();
  BOOL GetSelection(LONG index, LONG* col, LONG* row, LONG* col2, LONG* row2) const;
  LONG GetSelectionCount() const { return static_cast<LONG>(selection_.size()); }
  // First row of the first selected block, 0 when none.
  LONG GetSelBlockRow() const { return selection_.empty() ? 0 : selection_.front().row; }
  void SetSelectBlockOptions(SHORT options);
  BOOL IsCellSelected(LONG col, LONG row) const;

  // ---- geometry, cursor, text tips
  void GetCellFromScreenCoord(LONG* col, LONG* row, LONG x, LONG y) const;
  BOOL GetCellRect(LONG col, LONG row, LONG* x, LONG* y, LONG* width, LONG* height) const;
  void GetClientArea(LONG* width, LONG* height) const;
  static void WidthToColUnits(LONG width, float* units);
  // The mouse cursor over the sheet's cells and headers: the user-defined
  // style shows the picture of SetCursorIcon (an icon handle of
  // platform/icon.h, its hot spot the centre); the default style the
  // grid's own cursors (the arrow, and a header's resize cursor over its
  // section edges); the arrow style the arrow alone. The cursor type (the
  // part of the sheet a style is for) is kept; every style covers the
  // whole sheet.
  void SetCursorStyle(LONG style);
  LONG GetCursorStyle() const { return cursorStyle_; }
  void SetCursorType(LONG type) { cursorType_ = type; }
  void SetCursorIcon(void* icon);
  void* GetCursorIcon() const { return cursorIcon_; }
  // Whether the cursor the grid shows at a point (in its window's
  // coordinates) is the standard arrow: not a resize cursor of a header,
  // not the user-defined picture. Told from the point itself, wherever the
  // pointer is now.
  BOOL IsArrowCursorAt(LONG x, LONG y) const;
  void SetTextTipMode(LONG mode) { tipMode_ = mode; }
  LONG GetTextTipMode() const { return tipMode_; }
  void SetTextTipDelay(LONG delay) { tipDelay_ = delay; }
  BOOL SetTextTipAppearance(const std::string& fontName, SHORT size, BOOL bold, BOOL italic, COLORREF back,
                            COLORREF text);

  // ---- repainting
  void SetReDraw(BOOL on);
  BOOL GetReDraw() const { return redraw_; }
  void Refresh();

  // ---- printing
  PrintSettings& Print() { return print_; }
  const PrintSettings& Print() const { return print_; }
  void SetPrintDC(LONG_PTR hdc) { printDC_ = hdc; }
  LONG_PTR GetPrintDC() const { return printDC_; }
  BOOL PrintSheet();
  LONG GetPrintPageCount() const;

  // ---- files and clipboard
  BOOL ExportToExcel(const std::string& path, const std::string& sheetName);
  // The range's shown texts as delimited lines; with kExportColHeaders in
  // `flags` a line of the columns' header texts first.
  static constexpr LONG kExportColHeaders = 1;
  BOOL ExportRangeToText(LONG col, LONG row, LONG col2, LONG row2, const std::string& path,
                         const std::string& colDelimiter, LONG flags = 0);
  // Copy: the first selected block's shown texts as tab-separated lines
  // ending in "\r\n" (all rows or columns for a -1 side).
  void ClipboardCopy() const;
  // Cut: the copy, then the values of the block's cells that take text
  // (AcceptsText) are cleared; formats stay.
  void ClipboardCut();
  // Paste: the clipboard's text, lines split at "\n" (a "\r" before it
  // dropped, an empty last line ignored) and cells at "\t", written from the
  // first cell of the first selected block (the active cell without a
  // selection). A block of one cell takes the whole text as far as the
  // sheet reaches; a larger block takes only what falls inside it. Cells
  // that do not take text keep their values. No text: nothing changes.
  void ClipboardPaste();
  // Whether the user may put text into the cell (typing, cut, paste): not
  // a locked cell of a protected sheet, not a static text or button cell,
  // not a cell covered by another's span.
  BOOL AcceptsText(LONG col, LONG row) const;

  // ---- settings kept for the caller (their meaning is the sheet's own)
  void SetOption(LONG id, LONG value) { options_[id] = value; }
  LONG GetOption(LONG id) const {
    auto it = options_.find(id);
    return it == options_.end() ? 0 : it->second;
  }

  bool IsColumnHidden(LONG col) const;
  // The last data row with a text (the end of the printed rows).
  LONG LastPrintedRow() const;
  // How many header rows show: 2 once the second one holds something.
  int HeaderRowCount() const;
  void Fire(GridEvent& e) const;

 private:
  friend class GridView;
  friend class GridModel;
  struct Target {
    LONG col, row;
  };
  // The cells the current cell or block stands for.
  std::vector<Target> Targets() const;
  bool Valid(LONG col, LONG row) const;
  Cell& Touch(LONG col, LONG row);
  const Cell* Find(LONG col, LONG row) const;
  void EditFormat(const std::function<void(CellFormat&)>& edit);
  void EditFont(const std::function<void(GridFont&)>& edit);
  void Reformat(Cell& cell);
  void Changed();          // the view shows the model again
  void ContentChanged();   // the same after a change of cell values or formats alone
  // Texts put as the user puts them (cut, paste): only into cells that
  // take text, then one change event per cell whose value changed.
  void PutUserTexts(const std::vector<std::pair<Target, std::string>>& texts);
  void ShiftRows(LONG from, LONG by);
  void ShiftCols(LONG from, LONG by);
  void CropToSize();

  std::map<std::pair<LONG, LONG>, Cell> cells_;  // (row, col)
  std::map<LONG, CellFormat> rowFormats_, colFormats_;
  std::map<LONG, double> colWidths_, rowHeights_;
  std::set<LONG> hiddenCols_;
  std::map<LONG, LONG> rowData_;
  std::map<SHORT, LONG> sortKeys_, sortOrders_;
  std::vector<CellSpan> spans_;
  std::vector<SelBlock> selection_;
  std::map<LONG, LONG> options_;
  CellFormat sheetFormat_;
  GridFont sheetFont_;
  PrintSettings print_;
  LONG col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
  BOOL blockMode_ = FALSE;
  BOOL editPermanent_ = FALSE, editReplace_ = TRUE;
  LONG activeCol_ = 1, activeRow_ = 1;
  LONG maxCols_ = 500, maxRows_ = 500;
  LONG colsFrozen_ = 0;
  BOOL rowHeadersShow_ = TRUE;
  BOOL redraw_ = TRUE, dirty_ = false;
  BOOL protect_ = TRUE;
  COLORREF lockColor_ = 0, shadowColor_ = 0xC0C0C0, shadowText_ = 0;
  std::optional<std::array<COLORREF, 4>> rowPairs_;
  SHORT selectOptions_ = 15;
  LONG cursorStyle_ = kCursorStyleDefault, cursorType_ = 0, tipMode_ = 0, tipDelay_ = 500;
  void* cursorIcon_ = nullptr;
  GridFont tipFont_;
  COLORREF tipBack_ = 0xE1FFFF, tipText_ = 0;
  double defaultColWidth_ = 9.0, defaultRowHeight_ = 12.75;
  LONG_PTR printDC_ = 0;
  std::function<void(GridEvent&)> sink_;
  GridView* view_ = nullptr;
  GridModel* model_ = nullptr;
};

}  // namespace platform::activex
