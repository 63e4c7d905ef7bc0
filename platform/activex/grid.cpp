// The sheet's cells, formats, spans and selection.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include <QFontMetricsF>

#include "platform/activex/grid.h"
#include "gridview.h"

namespace platform::activex {

namespace {

// Holds the sheet as a sparse map of cells keyed by row and then column, with formats for rows,
// columns and the whole sheet behind it. Block operations turn the current cell or block into a
// list of targets, create the missing cells and edit each one. A cell keeps its value and the text
// derived from it, so a change of value or format has to renew the text. Most changes end by
// telling the attached view, or by marking the sheet dirty while redrawing is off; without a view
// the data still works.
bool IsHeaderRow(LONG row) { return row == kHeaderRow || row == kHeaderRow2; }

// The shortest text that reads back as exactly the same double, so 0.1 is stored as "0.1" and no
// digits are lost between SetFloat and GetFloat.
std::string Shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool IsNumeric(LONG type) { return type == kTypeNumber || type == kTypeCurrency || type == kTypePercent; }

}  // namespace

SpreadGrid::SpreadGrid() = default;
SpreadGrid::~SpreadGrid() = default;

void SpreadGrid::Fire(GridEvent& e) const {
  if (sink_) sink_(e);
}

// The second header row counts once it shows text, is covered by a span or has a height of its
// own.
int SpreadGrid::HeaderRowCount() const {
  for (const auto& [key, cell] : cells_)
    if (key.first == kHeaderRow2 && !cell.text.empty()) return 2;
  for (const auto& s : spans_)
    if (s.row == kHeaderRow2 || (s.row == kHeaderRow && s.numRows > 1)) return 2;
  return rowHeights_.count(kHeaderRow2) ? 2 : 1;
}

bool SpreadGrid::Valid(LONG col, LONG row) const {
  // Column 0, the row headers, is valid. The -1 that stands for a whole row or column in a block
  // is not a valid column.
  if (col < 0 || col > maxCols_) return false;
  return IsHeaderRow(row) || row == 0 || (row >= 1 && row <= maxRows_);
}

// Row 0 stands for the first header row.
static LONG CellRow(LONG row) { return row == 0 ? kHeaderRow : row; }

// Null for a cell that was never created, even one inside the sheet. Callers then use an empty
// text and the format from FormatAt.
const Cell* SpreadGrid::Find(LONG col, LONG row) const {
  auto it = cells_.find({CellRow(row), col});
  return it == cells_.end() ? nullptr : &it->second;
}

// Finds the cell or creates it. The reference points into a map, so it stays good while other
// cells are added, until this cell is erased.
Cell& SpreadGrid::Touch(LONG col, LONG row) {
  row = CellRow(row);
  auto it = cells_.find({row, col});
  if (it != cells_.end()) return it->second;
  Cell cell;
  // The new cell freezes the format that applied so far, so creating it does not change its look.
  // Later edits of the row or column must therefore reach the cell as well, which EditFormat does.
  cell.format = FormatAt(col, row);
  return cells_.emplace(std::make_pair(row, col), std::move(cell)).first->second;
}

// The first match wins: the cell, its row, its column, the sheet. Row formats do not reach column
// 0, nor column formats the header rows.
CellFormat SpreadGrid::FormatAt(LONG col, LONG row) const {
  row = CellRow(row);
  if (const Cell* c = Find(col, row)) return c->format;
  if (col >= 1)
    if (auto it = rowFormats_.find(row); it != rowFormats_.end()) return it->second;
  if (row >= 1)
    if (auto it = colFormats_.find(col); it != colFormats_.end()) return it->second;
  return sheetFormat_;
}

std::vector<SpreadGrid::Target> SpreadGrid::Targets() const {
  auto span = [](LONG a, LONG b, LONG max, bool block) -> std::pair<LONG, LONG> {
    if (!block) b = a;
    // Both ends at -1 mean 1 to max, without headers. A single -1 in a block means the last one: 3
    // and -1 in a sheet of 10 give 3 to 10.
    if (a == -1 && b == -1) return {1, max};
    if (a == -1) a = max;
    if (b == -1) b = max;
    if (a > b) std::swap(a, b);
    return {std::max<LONG>(a, 0), std::min(b, max)};
  };
  std::vector<LONG> rows;
  const LONG r1 = row_, r2 = blockMode_ ? row2_ : row_;
  // As soon as one end is a header row the block stays within the headers; a data row at the other
  // end is replaced by a header row.
  if (IsHeaderRow(r1) || IsHeaderRow(r2)) {
    const LONG lo = IsHeaderRow(r1) ? r1 : kHeaderRow, hi = IsHeaderRow(r2) ? r2 : kHeaderRow2;
    for (LONG r = std::min(lo, hi); r <= std::max(lo, hi); ++r) rows.push_back(r);
  } else {
    auto [lo, hi] = span(r1, r2, maxRows_, blockMode_);
    // A block starting at row 0 takes in the header, its second row only when that is in use, and
    // then goes on from row 1.
    if (lo == 0) {
      rows.push_back(kHeaderRow);
      if (HeaderRowCount() == 2) rows.push_back(kHeaderRow2);
      lo = 1;
    }
    for (LONG r = lo; r <= hi; ++r) rows.push_back(r);
  }
  auto [c1, c2] = span(col_, col2_, maxCols_, blockMode_);
  std::vector<Target> out;
  for (LONG r : rows)
    for (LONG c = c1; c <= c2; ++c) out.push_back({c, r});
  return out;
}

// For changes that can move or resize things. While redrawing is off only a mark is kept, and
// SetReDraw or Refresh settles it with one full Sync.
void SpreadGrid::Changed() {
  if (!redraw_) {
    dirty_ = true;
    return;
  }
  if (view_) view_->Sync();
}

// A live board writes cell after cell; laying the whole view out again for
// each of them would cost far more than the write.
void SpreadGrid::ContentChanged() {
  // Shares the mark with Changed, so content written while redrawing was off also ends in a full
  // Sync.
  if (!redraw_) {
    dirty_ = true;
    return;
  }
  if (view_) view_->SyncContents();
}

void SpreadGrid::Reformat(Cell& cell) { cell.text = FormatCellValue(cell.format, cell.value); }

void SpreadGrid::EditFormat(const std::function<void(CellFormat&)>& edit) {
  // Whole columns are meant when a row end is -1. A row number below -1 rules this out, so such a
  // block is edited cell by cell. The next line does the same for whole rows.
  const bool wholeCols = (blockMode_ ? (row_ == -1 || row2_ == -1) && std::min(row_, row2_) >= -1 : row_ == -1);
  const bool wholeRows = (blockMode_ ? (col_ == -1 || col2_ == -1) && std::min(col_, col2_) >= -1 : col_ == -1);
  const auto targets = Targets();
  if (wholeCols || wholeRows) {
    std::set<LONG> cols, rows;
    for (const auto& t : targets) {
      if (wholeCols) cols.insert(t.col);
      // With -1 in both directions the columns win, and the edit is stored once for each column
      // rather than for rows too.
      if (wholeRows && !wholeCols) rows.insert(t.row);
    }
    for (LONG c : cols) {
      // A column without a format starts from the sheet's. The sheet format itself is left alone.
      auto it = colFormats_.try_emplace(c, sheetFormat_).first;
      edit(it->second);
    }
    for (LONG r : rows) {
      // No cell and no column format has column -2, so a new row format also starts from the
      // sheet's.
      auto it = rowFormats_.try_emplace(r, FormatAt(-2, r)).first;
      edit(it->second);
    }
    // Existing cells carry their own format, which hides that of the row or column, so they have
    // to be edited too.
    for (auto& [key, cell] : cells_) {
      if ((wholeCols && cols.count(key.second) && key.first >= 1) || (!wholeCols && rows.count(key.first))) {
        edit(cell.format);
        Reformat(cell);
      }
    }
    // Header cells of the block have no row or column format of their own.
    for (const auto& t : targets) {
      if (t.row >= 1 && t.col >= 1) continue;
      // These header rows now have a row format, and their existing cells were edited above.
      if (!wholeCols && rows.count(t.row)) continue;
      Cell& cell = Touch(t.col, t.row);
      // A cell may already have been through the edit above, or copy a format that has. An edit
      // must therefore set fixed values, not step from the old ones.
      edit(cell.format);
      Reformat(cell);
    }
  } else {
    for (const auto& t : targets) {
      Cell& cell = Touch(t.col, t.row);
      edit(cell.format);
      Reformat(cell);
    }
  }
  ContentChanged();
}

void SpreadGrid::EditFont(const std::function<void(GridFont&)>& edit) {
  EditFormat([&](CellFormat& f) {
    // Starts from the sheet font when the cell has none, so that setting bold keeps name and size.
    // From then on the cell has its own font and no longer follows the sheet's.
    GridFont font = f.font.value_or(sheetFont_);
    edit(font);
    f.font = font;
  });
}

// ---- current cell and scrolling

void SpreadGrid::SetActiveCell(LONG col, LONG row) {
  // Headers and places outside the sheet cannot become active; the old cell stays.
  if (col < 1 || row < 1 || col > maxCols_ || row > maxRows_) return;
  activeCol_ = col;
  activeRow_ = row;
  if (view_) view_->ShowActive();
}

BOOL SpreadGrid::GetEditMode() const { return view_ && view_->Editing() ? TRUE : FALSE; }

void SpreadGrid::SetEditMode(BOOL on) {
  if (!view_) return;
  if (on)
    view_->BeginEdit();
  else
    view_->EndEdit();
}

void SpreadGrid::SetEditModePermanent(BOOL on) {
  editPermanent_ = on ? TRUE : FALSE;
  // Switching it on opens the editor at once; switching it off leaves a running edit open.
  if (on && view_) view_->BeginEdit();
}

void SpreadGrid::SetEditModeReplace(BOOL on) {
  editReplace_ = on ? TRUE : FALSE;
  if (view_) view_->PlaceEditCaret();
}

void SpreadGrid::SetTopRow(LONG row) {
  if (view_ && row >= 1 && row <= maxRows_) view_->ScrollToRow(row);
}

// Without a view the sheet counts as scrolled to the top.
LONG SpreadGrid::GetTopRow() const { return view_ ? view_->TopRow() : 1; }

void SpreadGrid::ShowCell(LONG col, LONG row, LONG position) {
  if (view_ && Valid(col, row) && col >= 1 && row >= 1) view_->ShowCellAt(col, row, position);
}

// ---- size

void SpreadGrid::CropToSize() {
  for (auto it = cells_.begin(); it != cells_.end();) {
    // Only the upper limits are tested, so column 0 and rows numbered below 1 stay.
    const bool out = it->first.second > maxCols_ || it->first.first > maxRows_;
    it = out ? cells_.erase(it) : std::next(it);
  }
  auto crop = [](auto& map, LONG max) {
    for (auto it = map.begin(); it != map.end();) it = it->first > max ? map.erase(it) : std::next(it);
  };
  crop(rowFormats_, maxRows_);
  crop(rowHeights_, maxRows_);
  crop(rowData_, maxRows_);
  crop(colFormats_, maxCols_);
  crop(colWidths_, maxCols_);
  for (auto it = hiddenCols_.begin(); it != hiddenCols_.end();) it = *it > maxCols_ ? hiddenCols_.erase(it) : std::next(it);
  // Spans that start outside the sheet go; the others are trimmed below. A span of 4 columns from
  // column 3 is cut to 3 when the sheet has 5.
  std::erase_if(spans_, [this](const CellSpan& s) {
    return s.col > maxCols_ || (s.row >= 1 && s.row > maxRows_);
  });
  for (auto& s : spans_) {
    s.numCols = std::min(s.numCols, maxCols_ - s.col + 1);
    if (s.row >= 1) s.numRows = std::min(s.numRows, maxRows_ - s.row + 1);
  }
  std::erase_if(spans_, [](const CellSpan& s) { return s.numCols < 1 || s.numRows < 1; });
  // Blocks with -1 stay, because they stand for whatever size the sheet has. A block goes only
  // when it starts outside.
  std::erase_if(selection_, [this](const SelBlock& b) {
    return (b.col > maxCols_ && b.col != -1) || (b.row > maxRows_ && b.row != -1);
  });
  // The active cell never drops below 1, even in a sheet without rows or columns.
  activeCol_ = std::clamp<LONG>(activeCol_, 1, std::max<LONG>(maxCols_, 1));
  activeRow_ = std::clamp<LONG>(activeRow_, 1, std::max<LONG>(maxRows_, 1));
}

void SpreadGrid::SetMaxCols(LONG count) {
  maxCols_ = std::max<LONG>(count, 0);
  CropToSize();
  Changed();
}

void SpreadGrid::SetMaxRows(LONG count) {
  maxRows_ = std::max<LONG>(count, 0);
  CropToSize();
  Changed();
}

// The number of the last row holding a value, not a count of filled rows: values in rows 1 and 10
// give 10. Cells that have only a format do not count.
LONG SpreadGrid::GetDataRowCnt() const {
  LONG last = 0;
  for (const auto& [key, cell] : cells_)
    if (key.first >= 1 && !cell.value.empty()) last = std::max(last, key.first);
  return last;
}

LONG SpreadGrid::GetDataColCnt() const {
  LONG last = 0;
  for (const auto& [key, cell] : cells_)
    if (key.first >= 1 && key.second >= 1 && !cell.value.empty()) last = std::max(last, key.second);
  return last;
}

// ---- values

static void PutValue(Cell& cell, const std::string& text, bool parseNumbers) {
  double v = 0;
  // In a number cell with "," as separator a typed "1,234" is stored as "1234" and formatted again
  // for display. Text that does not parse is kept as typed.
  if (parseNumbers && IsNumeric(cell.format.type) && ParseCellNumber(cell.format, text, &v))
    cell.value = Shortest(v);
  else
    cell.value = text;
  cell.text = FormatCellValue(cell.format, cell.value);
}

void SpreadGrid::PutText(const std::string& text) {
  // Creates every cell of the block that does not exist yet, so a whole-sheet block fills the map.
  for (const auto& t : Targets()) PutValue(Touch(t.col, t.row), text, true);
  ContentChanged();
}

void SpreadGrid::SetText(LONG col, LONG row, const std::string& text) {
  if (!Valid(col, row)) return;
  PutValue(Touch(col, row), text, true);
  ContentChanged();
}

BOOL SpreadGrid::GetText(LONG col, LONG row, std::string* text) const {
  if (!text) return FALSE;
  text->clear();
  if (!Valid(col, row)) return FALSE;
  // A valid cell that was never created still succeeds, with an empty text.
  if (const Cell* c = Find(col, row)) *text = c->text;
  return TRUE;
}

std::string SpreadGrid::CellText(LONG col, LONG row) const {
  const Cell* c = Valid(col, row) ? Find(col, row) : nullptr;
  return c ? c->text : std::string();
}

std::string SpreadGrid::CellValue(LONG col, LONG row) const {
  const Cell* c = Valid(col, row) ? Find(col, row) : nullptr;
  return c ? c->value : std::string();
}

void SpreadGrid::SetValue(const std::string& value) {
  // Unlike PutText this stores the value untouched, without removing separators or percent signs.
  for (const auto& t : Targets()) PutValue(Touch(t.col, t.row), value, false);
  ContentChanged();
}

BOOL SpreadGrid::GetFloat(LONG col, LONG row, double* value) const {
  if (!value) return FALSE;
  *value = 0;
  const Cell* c = Valid(col, row) ? Find(col, row) : nullptr;
  if (!c) return FALSE;
  CellFormat plain = c->format;
  // Reads the stored value, not the shown text, so digits cut off by rounding in the display are
  // still there.
  return ParseCellNumber(plain, c->value, value) ? TRUE : FALSE;
}

BOOL SpreadGrid::SetFloat(LONG col, LONG row, double value) {
  // Infinities and NaN are refused because the number reader would not accept them back.
  if (!Valid(col, row) || !std::isfinite(value)) return FALSE;
  Cell& cell = Touch(col, row);
  cell.value = Shortest(value);
  Reformat(cell);
  ContentChanged();
  return TRUE;
}

void SpreadGrid::ClearBlock(LONG col, LONG row, LONG col2, LONG row2, BOOL dataOnly) {
  // Targets works on the current block, so the wanted block is lent to it for one call, and the
  // caller's block is back before any cell is changed.
  const auto saved = std::make_tuple(col_, row_, col2_, row2_, blockMode_);
  col_ = col, row_ = row, col2_ = col2, row2_ = row2, blockMode_ = TRUE;
  const auto targets = Targets();
  std::tie(col_, row_, col2_, row2_, blockMode_) = saved;
  for (const auto& t : targets) {
    auto it = cells_.find({t.row, t.col});
    if (it == cells_.end()) continue;
    // Clearing only the data keeps the cell and its format. Otherwise the cell goes, and its place
    // falls back to the format of its row, column or sheet.
    if (dataOnly) {
      it->second.value.clear();
      it->second.text.clear();
    } else {
      cells_.erase(it);
    }
  }
  Changed();
}

// ---- cell types, fonts, colours

void SpreadGrid::SetCellType(LONG type) {
  EditFormat([&](CellFormat& f) { f.type = type; });
}

// Reads the one cell at col_ and row_, even when a block is set.
LONG SpreadGrid::GetCellType() const { return FormatAt(col_, row_).type; }

GridFont SpreadGrid::FontAt(LONG col, LONG row) const { return FormatAt(col, row).font.value_or(sheetFont_); }

void SpreadGrid::SetFontName(const std::string& name) {
  EditFont([&](GridFont& f) { f.name = name; });
}
void SpreadGrid::SetFontSize(float size) {
  // Written this way round so that NaN is refused as well.
  if (!(size > 0) || size > 1000) return;
  EditFont([&](GridFont& f) { f.size = size; });
}
void SpreadGrid::SetFontBold(BOOL on) {
  EditFont([&](GridFont& f) { f.bold = on; });
}
void SpreadGrid::SetFontItalic(BOOL on) {
  EditFont([&](GridFont& f) { f.italic = on; });
}
void SpreadGrid::SetFontStrikethru(BOOL on) {
  EditFont([&](GridFont& f) { f.strikethru = on; });
}
void SpreadGrid::SetFontUnderline(BOOL on) {
  EditFont([&](GridFont& f) { f.underline = on; });
}

void SpreadGrid::SetSheetFont(const GridFont& font) {
  sheetFont_ = font;
  Changed();
}

void SpreadGrid::SetForeColor(COLORREF c) {
  // Only the three colour bytes are kept; the top byte is cut off.
  EditFormat([&](CellFormat& f) { f.fore = c & 0xFFFFFF; });
}
void SpreadGrid::SetBackColor(COLORREF c) {
  EditFormat([&](CellFormat& f) { f.back = c & 0xFFFFFF; });
}

COLORREF SpreadGrid::ForeAt(LONG col, LONG row) const {
  const CellFormat f = FormatAt(col, row);
  if (IsHeaderRow(CellRow(row)) || col == 0) return f.fore.value_or(shadowText_);
  // On a protected sheet this beats even the cell's own colour. A lock colour of 0 counts as none.
  if (protect_ && f.lock && lockColor_) return lockColor_;
  if (f.fore) return *f.fore;
  // The four colours lie as back, text, back, text: odd rows take 0 and 1, even rows 2 and 3.
  if (rowPairs_) return (*rowPairs_)[row % 2 == 1 ? 1 : 3];
  return 0;
}

COLORREF SpreadGrid::BackAt(LONG col, LONG row) const {
  const CellFormat f = FormatAt(col, row);
  if (IsHeaderRow(CellRow(row)) || col == 0) return f.back.value_or(shadowColor_);
  // A colour of the cell, its row or its column comes before the alternating pairs, and white is
  // the last resort.
  if (f.back) return *f.back;
  if (rowPairs_) return (*rowPairs_)[row % 2 == 1 ? 0 : 2];
  return 0xFFFFFF;
}

void SpreadGrid::SetShadowColor(COLORREF c) {
  shadowColor_ = c & 0xFFFFFF;
  Changed();
}
void SpreadGrid::SetShadowText(COLORREF c) {
  shadowText_ = c & 0xFFFFFF;
  Changed();
}

BOOL SpreadGrid::SetRowColorPairs(COLORREF back1, COLORREF text1, COLORREF back2, COLORREF text2) {
  rowPairs_ = std::array<COLORREF, 4>{back1 & 0xFFFFFF, text1 & 0xFFFFFF, back2 & 0xFFFFFF, text2 & 0xFFFFFF};
  Changed();
  return TRUE;
}

void SpreadGrid::SetCellBorder(LONG col, LONG row, LONG col2, LONG row2, SHORT index, COLORREF colour, LONG style) {
  const auto saved = std::make_tuple(col_, row_, col2_, row2_, blockMode_);
  col_ = col, row_ = row, col2_ = col2, row2_ = row2, blockMode_ = TRUE;
  // Index bits: 1 left, 2 right, 4 top, 8 bottom, 16 every edge; index 0
  // with style 0 takes every edge off.
  const int bits = index & 16 ? 15 : index;
  // EditFormat finds its cells through the current block, so the borrowed block must stay in place
  // until it returns.
  EditFormat([&](CellFormat& f) {
    if (index == 0 && style == 0) {
      f.border = {};
      return;
    }
    // Sides 0 to 3 match the bits 1, 2, 4 and 8. Index 12 sets top and bottom and leaves the other
    // two as they were.
    for (int side = 0; side < 4; ++side)
      if (bits & (1 << side)) f.border[static_cast<size_t>(side)] = {colour & 0xFFFFFF, style};
  });
  std::tie(col_, row_, col2_, row2_, blockMode_) = saved;
}

void SpreadGrid::SetLockColor(COLORREF c) {
  lockColor_ = c & 0xFFFFFF;
  Changed();
}

void SpreadGrid::SetProtect(BOOL on) {
  protect_ = on;
  Changed();
}

// ---- columns and rows

void SpreadGrid::SetColWidth(LONG col, double units) {
  if (!std::isfinite(units)) return;
  units = std::max(units, 0.0);
  // A new default also discards every width set so far, that of column 0 included.
  if (col == -1) {
    defaultColWidth_ = units;
    colWidths_.clear();
  } else if (col >= 0 && col <= maxCols_) {
    colWidths_[col] = units;
  }
  Changed();
}

double SpreadGrid::GetColWidth(LONG col) const {
  auto it = colWidths_.find(col);
  if (it != colWidths_.end()) return it->second;
  // The row header column has its own default and does not follow defaultColWidth_.
  return col == 0 ? 4.0 : defaultColWidth_;
}

void SpreadGrid::SetRowHeight(LONG row, double height) {
  if (!std::isfinite(height)) return;
  height = std::max(height, 0.0);
  if (row == -1) {
    defaultRowHeight_ = height;
    // A new default drops the heights of data rows but keeps those of the header rows.
    std::erase_if(rowHeights_, [](const auto& kv) { return kv.first >= 1; });
  } else if (Valid(0, row)) {
    // Giving the second header row a height also makes it count in HeaderRowCount.
    rowHeights_[CellRow(row)] = height;
  }
  Changed();
}

double SpreadGrid::GetRowHeight(LONG row) const {
  auto it = rowHeights_.find(CellRow(row));
  return it != rowHeights_.end() ? it->second : defaultRowHeight_;
}

double SpreadGrid::GetMaxTextRowHeight(LONG row) const {
  row = CellRow(row);
  // Goes by fonts, not by texts: the tallest of the sheet font and the row's own cell fonts,
  // turned from pixels at 96 per inch into points, so 16 pixels are 12 points.
  double points = QFontMetricsF(ToQFont(sheetFont_)).height() * 72.0 / 96.0;
  for (const auto& [key, cell] : cells_)
    if (key.first == row && cell.format.font)
      points = std::max(points, QFontMetricsF(ToQFont(*cell.format.font)).height() * 72.0 / 96.0);
  return points;
}

double SpreadGrid::GetCellTextWidth() const {
  const Cell* c = Valid(col_, row_) ? Find(col_, row_) : nullptr;
  if (!c) return 0.0;
  const QFontMetricsF metrics(ToQFont(FontAt(col_, row_)));
  return metrics.horizontalAdvance(ToQString(c->text)) / kColUnitPixels;
}

double SpreadGrid::GetMaxTextColWidth(LONG col) const {
  // As printed on a page of 96 pixels per inch: each cell's shown text in
  // its font at its size in points of 72 per inch, each line of it, within
  // the 4 pixels the print keeps on either side of a text. A text spanning
  // several columns does not widen one of them.
  constexpr double kPrintPadding = 8;
  double widest = 0;
  for (const auto& [key, cell] : cells_) {
    const auto [row, c] = key;
    if (c != col || row < 1 || row > maxRows_) continue;
    LONG columns = 1;
    // Only spans over several columns are left out; one that runs down a single column still
    // counts.
    if (GetCellSpan(col, row, nullptr, nullptr, &columns, nullptr) != 0 && columns > 1) continue;
    const QString text = ToQString(CellText(col, row));
    if (text.isEmpty()) continue;
    const GridFont gf = FontAt(col, row);
    QFont font = ToQFont(gf);
    // Points become pixels at 96 per inch: 9 points are 12 pixels, and 10 points are rounded to
    // 13. A font without a size counts as 9.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround((gf.size > 0 ? gf.size : 9.0) * 96.0 / 72.0))));
    const QFontMetricsF metrics(font);
    for (const QString& line : text.split('\n'))
      widest = std::max(widest, std::ceil(metrics.horizontalAdvance(line)) + kPrintPadding);
  }
  return widest / kColUnitPixels;
}

void SpreadGrid::SetColHidden(BOOL hidden) {
  const auto saved = row_;
  for (const auto& t : Targets()) {
    // The row headers cannot be hidden this way.
    if (t.col < 1) continue;
    if (hidden)
      hiddenCols_.insert(t.col);
    else
      hiddenCols_.erase(t.col);
  }
  row_ = saved;
  Changed();
}

BOOL SpreadGrid::GetColHidden() const { return hiddenCols_.count(col_) ? TRUE : FALSE; }

void SpreadGrid::SetColsFrozen(LONG count) {
  // A count beyond the sheet freezes all of its columns.
  colsFrozen_ = std::clamp<LONG>(count, 0, maxCols_);
  Changed();
}

void SpreadGrid::SetRowHeadersShow(BOOL show) {
  rowHeadersShow_ = show;
  Changed();
}

// Moves every row key >= from by `by` (negative: the rows from+by..from-1
// are gone).
void SpreadGrid::ShiftRows(LONG from, LONG by) {
  // Inserting 2 rows at 5 means from 5 and by 2, so row 5 becomes 7. Deleting rows 3 and 4 means
  // from 5 and by -2: 3 and 4 go and row 5 becomes 3.
  auto moved = [&](LONG r) { return r >= from ? r + by : r; };
  auto gone = [&](LONG r) { return by < 0 && r >= from + by && r < from; };
  // Map keys cannot change in place, and a row moved within the same map could meet one not yet
  // moved, so a new map is built.
  std::map<std::pair<LONG, LONG>, Cell> cells;
  for (auto& [key, cell] : cells_) {
    if (key.first < 1) {
      cells.emplace(key, std::move(cell));
    } else if (!gone(key.first)) {
      cells.emplace(std::make_pair(moved(key.first), key.second), std::move(cell));
    }
  }
  cells_ = std::move(cells);
  auto shiftMap = [&](auto& map) {
    std::remove_reference_t<decltype(map)> out;
    for (auto& [r, v] : map) {
      if (r < 1)
        out.emplace(r, v);
      else if (!gone(r))
        out.emplace(moved(r), v);
    }
    map = std::move(out);
  };
  shiftMap(rowFormats_);
  shiftMap(rowHeights_);
  shiftMap(rowData_);
  std::vector<CellSpan> spans;
  for (auto s : spans_) {
    if (s.row < 1) {
      spans.push_back(s);
    } else if (!gone(s.row)) {
      // A span moves with its first row and keeps its size; rows inserted inside it do not stretch
      // it.
      s.row = moved(s.row);
      spans.push_back(s);
    }
  }
  spans_ = std::move(spans);
  // The sheet keeps its number of rows, so whatever was pushed past the end is cut off here.
  CropToSize();
}

void SpreadGrid::ShiftCols(LONG from, LONG by) {
  // The same scheme as in ShiftRows, applied to the second part of the cell key.
  auto moved = [&](LONG c) { return c >= from ? c + by : c; };
  auto gone = [&](LONG c) { return by < 0 && c >= from + by && c < from; };
  std::map<std::pair<LONG, LONG>, Cell> cells;
  for (auto& [key, cell] : cells_) {
    if (key.second < 1)
      cells.emplace(key, std::move(cell));
    else if (!gone(key.second))
      cells.emplace(std::make_pair(key.first, moved(key.second)), std::move(cell));
  }
  cells_ = std::move(cells);
  auto shiftMap = [&](auto& map) {
    std::remove_reference_t<decltype(map)> out;
    for (auto& [c, v] : map) {
      if (c < 1)
        out.emplace(c, v);
      else if (!gone(c))
        out.emplace(moved(c), v);
    }
    map = std::move(out);
  };
  shiftMap(colFormats_);
  shiftMap(colWidths_);
  // Hidden columns are kept by number, so the set has to move with the columns, or the wrong ones
  // would be hidden afterwards.
  std::set<LONG> hidden;
  for (LONG c : hiddenCols_)
    if (!gone(c)) hidden.insert(moved(c));
  hiddenCols_ = std::move(hidden);
  std::vector<CellSpan> spans;
  for (auto s : spans_) {
    if (s.col < 1) {
      spans.push_back(s);
    } else if (!gone(s.col)) {
      s.col = moved(s.col);
      spans.push_back(s);
    }
  }
  spans_ = std::move(spans);
  CropToSize();
}

void SpreadGrid::InsertRows(LONG row, LONG count) {
  if (row < 1 || row > maxRows_ || count < 1) return;
  ShiftRows(row, count);
  Changed();
}

void SpreadGrid::DeleteRows(LONG row, LONG count) {
  if (row < 1 || row > maxRows_ || count < 1) return;
  // Deleting 5 rows from row 9 of 10 is cut to 2.
  count = std::min(count, maxRows_ - row + 1);
  // ShiftRows wants the first row that survives below the gap, not the first deleted one.
  ShiftRows(row + count, -count);
  Changed();
}

void SpreadGrid::InsertCols(LONG col, LONG count) {
  if (col < 1 || col > maxCols_ || count < 1) return;
  ShiftCols(col, count);
  Changed();
}

void SpreadGrid::DeleteCols(LONG col, LONG count) {
  if (col < 1 || col > maxCols_ || count < 1) return;
  count = std::min(count, maxCols_ - col + 1);
  ShiftCols(col + count, -count);
  Changed();
}

void SpreadGrid::SwapRows(LONG row, LONG row2, LONG destRow) {
  if (row > row2) std::swap(row, row2);
  const LONG n = row2 - row + 1;
  if (row < 1 || row2 > maxRows_ || destRow < 1 || destRow + n - 1 > maxRows_) return;
  // A row in both blocks would have two places to go, so nothing is done.
  if (std::max(row, destRow) <= std::min(row2, destRow + n - 1)) return;  // overlapping blocks
  // Takes both entries out before putting either back, since each goes under the other's key. If
  // only one row has an entry, that entry moves and the other row ends up without one.
  auto swapKey = [](auto& map, LONG a, LONG b) {
    auto ia = map.find(a), ib = map.find(b);
    std::optional<typename std::remove_reference_t<decltype(map)>::mapped_type> va, vb;
    if (ia != map.end()) va = ia->second, map.erase(ia);
    if (ib != map.end()) vb = ib->second, map.erase(map.find(b));
    if (va) map.emplace(b, *va);
    if (vb) map.emplace(a, *vb);
  };
  for (LONG i = 0; i < n; ++i) {
    const LONG a = row + i, b = destRow + i;
    // Both rows are emptied into lists first; putting one straight into the other would run into
    // cells still there.
    std::vector<std::pair<LONG, Cell>> ra, rb;
    // Keys sort by row and then column, so the smallest possible column leads to the first cell of
    // the row.
    for (auto it = cells_.lower_bound({a, LONG_MIN}); it != cells_.end() && it->first.first == a;)
      ra.emplace_back(it->first.second, std::move(it->second)), it = cells_.erase(it);
    for (auto it = cells_.lower_bound({b, LONG_MIN}); it != cells_.end() && it->first.first == b;)
      rb.emplace_back(it->first.second, std::move(it->second)), it = cells_.erase(it);
    for (auto& [c, cell] : ra) cells_.emplace(std::make_pair(b, c), std::move(cell));
    for (auto& [c, cell] : rb) cells_.emplace(std::make_pair(a, c), std::move(cell));
    swapKey(rowFormats_, a, b);
    swapKey(rowHeights_, a, b);
    swapKey(rowData_, a, b);
  }
  Changed();
}

void SpreadGrid::CopyColRange(LONG col, LONG col2, LONG destCol) {
  if (col > col2) std::swap(col, col2);
  if (col < 1 || col2 > maxCols_ || destCol < 1 || destCol > maxCols_) return;
  // Everything is copied before a destination is cleared, because source and destination may
  // overlap.
  std::vector<std::pair<std::pair<LONG, LONG>, Cell>> copies;
  for (const auto& [key, cell] : cells_)
    if (key.second >= col && key.second <= col2 && destCol + key.second - col <= maxCols_)
      copies.emplace_back(std::make_pair(key.first, destCol + key.second - col), cell);
  std::map<LONG, double> widths;
  std::map<LONG, CellFormat> formats;
  for (LONG c = col; c <= col2 && destCol + c - col <= maxCols_; ++c) {
    const LONG d = destCol + c - col;
    for (auto it = cells_.begin(); it != cells_.end();) it = it->first.second == d ? cells_.erase(it) : std::next(it);
    // A width or format is passed on only where the source column has one; otherwise the
    // destination keeps its own.
    if (colWidths_.count(c)) widths[d] = colWidths_[c];
    if (colFormats_.count(c)) formats.emplace(d, colFormats_[c]);
  }
  for (auto& [key, cell] : copies) cells_[key] = std::move(cell);
  for (auto& [c, w] : widths) colWidths_[c] = w;
  for (auto& [c, f] : formats) colFormats_[c] = f;
  Changed();
}

void SpreadGrid::CopyRowRange(LONG row, LONG row2, LONG destRow) {
  if (row > row2) std::swap(row, row2);
  if (row < 1 || row2 > maxRows_ || destRow < 1 || destRow > maxRows_) return;
  std::vector<std::pair<std::pair<LONG, LONG>, Cell>> copies;
  for (const auto& [key, cell] : cells_)
    if (key.first >= row && key.first <= row2 && destRow + key.first - row <= maxRows_)
      copies.emplace_back(std::make_pair(destRow + key.first - row, key.second), cell);
  std::map<LONG, double> heights;
  std::map<LONG, LONG> data;
  std::map<LONG, CellFormat> formats;
  for (LONG r = row; r <= row2 && destRow + r - row <= maxRows_; ++r) {
    const LONG d = destRow + r - row;
    if (rowHeights_.count(r)) heights[d] = rowHeights_[r];
    if (rowData_.count(r)) data[d] = rowData_[r];
    if (rowFormats_.count(r)) formats.emplace(d, rowFormats_[r]);
  }
  // A second loop on purpose: copying rows 1 to 3 to row 2 would otherwise clear the height of row
  // 2 before it had been read as a source.
  for (LONG r = row; r <= row2 && destRow + r - row <= maxRows_; ++r) {
    const LONG d = destRow + r - row;
    for (auto it = cells_.lower_bound({d, LONG_MIN}); it != cells_.end() && it->first.first == d;) it = cells_.erase(it);
    // Unlike the copying of columns, the destination loses its own height, data and format even
    // when the source has none.
    rowHeights_.erase(d);
    rowData_.erase(d);
    rowFormats_.erase(d);
  }
  for (auto& [key, cell] : copies) cells_[key] = std::move(cell);
  for (auto& [r, h] : heights) rowHeights_[r] = h;
  for (auto& [r, v] : data) rowData_[r] = v;
  for (auto& [r, f] : formats) rowFormats_[r] = f;
  Changed();
}

LONG SpreadGrid::GetRowItemData(LONG row) const {
  // Rows without data answer 0, the same as rows whose data was set to 0.
  auto it = rowData_.find(row);
  return it == rowData_.end() ? 0 : it->second;
}

void SpreadGrid::SetRowItemData(LONG row, LONG value) {
  if (row >= 1 && row <= maxRows_) rowData_[row] = value;
}

void SpreadGrid::SetSortKey(SHORT key, LONG col) { sortKeys_[key] = col; }
void SpreadGrid::SetSortKeyOrder(SHORT key, LONG order) { sortOrders_[key] = order; }

BOOL SpreadGrid::Sort(LONG col, LONG row, LONG col2, LONG row2, LONG by) {
  // Sorting goes by rows only; any other direction is refused and nothing changes.
  if (by != 0) return FALSE;
  auto range = [](LONG a, LONG b, LONG max) -> std::pair<LONG, LONG> {
    // A -1 at either end means the whole extent, and header rows and column 0 never take part.
    if (a == -1 || b == -1) return {1, max};
    if (a > b) std::swap(a, b);
    return {std::max<LONG>(a, 1), std::min(b, max)};
  };
  auto [r1, r2] = range(row, row2, maxRows_);
  auto [c1, c2] = range(col, col2, maxCols_);
  if (r1 > r2 || c1 > c2) return FALSE;
  // Only when full rows move may their height, data and format go along; with part of the columns
  // they stay with the row number.
  const bool wholeRows = col == -1 || col2 == -1 || (c1 == 1 && c2 == maxCols_);
  std::vector<std::pair<LONG, LONG>> keys;  // column, order
  for (const auto& [k, c] : sortKeys_) {
    auto o = sortOrders_.find(k);
    const LONG order = o == sortOrders_.end() ? 1 : o->second;
    // Keys outside the sheet and keys with order 0 are passed over. If none is left, the first
    // column of the block sorts upwards.
    if (c >= 1 && c <= maxCols_ && order != 0) keys.emplace_back(c, order);
  }
  if (keys.empty()) keys.emplace_back(c1, 1);
  // The row numbers are sorted, not the cells, so the comparison can go on reading cells at their
  // old places.
  std::vector<LONG> order(static_cast<size_t>(r2 - r1 + 1));
  std::iota(order.begin(), order.end(), r1);
  auto less = [&](LONG a, LONG b) {
    for (const auto& [c, dir] : keys) {
      const std::string ta = CellText(c, a), tb = CellText(c, b);
      // Empty cells go last in both directions, because this returns before the order is looked
      // at.
      if (ta.empty() != tb.empty()) return tb.empty();
      if (ta.empty()) continue;
      double va = 0, vb = 0;
      // The stored value is tried first, then the shown text. Two numbers compare as numbers, so 9
      // comes before 10; otherwise the texts are compared.
      const bool na = GetFloat(c, a, &va) || ParseCellNumber(FormatAt(c, a), ta, &va);
      const bool nb = GetFloat(c, b, &vb) || ParseCellNumber(FormatAt(c, b), tb, &vb);
      int cmp = 0;
      if (na && nb)
        cmp = va < vb ? -1 : va > vb ? 1 : 0;
      else
        cmp = ta.compare(tb) < 0 ? -1 : ta.compare(tb) > 0 ? 1 : 0;
      // Order 2 sorts downwards, any other upwards. A tie goes on to the next key.
      if (cmp != 0) return dir == 2 ? cmp > 0 : cmp < 0;
    }
    return false;
  };
  // Stable, so rows equal in all keys keep their order.
  std::stable_sort(order.begin(), order.end(), less);
  // Rebuild the rows of the block in the new order.
  std::map<std::pair<LONG, LONG>, Cell> moved;
  std::map<LONG, LONG> data;
  std::map<LONG, double> heights;
  std::map<LONG, CellFormat> formats;
  // The list tells which row comes to each place: for rows 2 to 4 the order 4, 2, 3 brings row 4
  // to row 2.
  for (size_t i = 0; i < order.size(); ++i) {
    const LONG from = order[i], to = r1 + static_cast<LONG>(i);
    for (LONG c = c1; c <= c2; ++c)
      if (auto it = cells_.find({from, c}); it != cells_.end()) moved.emplace(std::make_pair(to, c), it->second);
    if (wholeRows) {
      if (auto it = rowData_.find(from); it != rowData_.end()) data[to] = it->second;
      if (auto it = rowHeights_.find(from); it != rowHeights_.end()) heights[to] = it->second;
      if (auto it = rowFormats_.find(from); it != rowFormats_.end()) formats.emplace(to, it->second);
    }
  }
  // The old rows are cleared only after all copies are made. emplace does not overwrite, so a cell
  // left behind would keep its place against the sorted one.
  for (LONG r = r1; r <= r2; ++r) {
    for (LONG c = c1; c <= c2; ++c) cells_.erase({r, c});
    if (wholeRows) {
      rowData_.erase(r);
      rowHeights_.erase(r);
      rowFormats_.erase(r);
    }
  }
  for (auto& [key, cell] : moved) cells_.emplace(key, std::move(cell));
  for (auto& [r, v] : data) rowData_[r] = v;
  for (auto& [r, h] : heights) rowHeights_[r] = h;
  for (auto& [r, f] : formats) rowFormats_.emplace(r, f);
  Changed();
  return TRUE;
}

LONG SpreadGrid::SearchCol(LONG col, LONG row, LONG row2, const std::string& text, LONG /*flags*/) const {
  if (col < 0 || col > maxCols_) return -1;
  // Starts at row 1 at the earliest; a negative row2 means down to the last row.
  const LONG first = std::max<LONG>(row, 1), last = row2 < 0 ? maxRows_ : std::min(row2, maxRows_);
  for (LONG r = first; r <= last; ++r)
    if (const Cell* c = Find(col, r); c && c->text == text) return r;
  return -1;
}

// ---- spans

BOOL SpreadGrid::AddCellSpan(LONG col, LONG row, LONG numCols, LONG numRows) {
  // A span of a single cell would have no effect and is refused.
  if (numCols < 1 || numRows < 1 || (numCols == 1 && numRows == 1)) return FALSE;
  row = CellRow(row);
  if (!Valid(col, row) || col + numCols - 1 > maxCols_) return FALSE;
  // A span starting in the header must end there, and one in the data must end within the last
  // row.
  if (IsHeaderRow(row) ? row + numRows - 1 > kHeaderRow2 : row + numRows - 1 > maxRows_) return FALSE;
  // Spans never overlap, so a cell belongs to one at most. A span of columns 2 and 3 leaves column
  // 4 free, since 4 < 2 + 2 fails.
  for (const auto& s : spans_)
    if (col < s.col + s.numCols && s.col < col + numCols && row < s.row + s.numRows && s.row < row + numRows)
      return FALSE;
  spans_.push_back({col, row, numCols, numRows});
  Changed();
  return TRUE;
}

// Returns 1 for the first cell of a span, 2 for any other cell in it and 0 outside spans, where
// the cell itself is reported as 1 by 1. Each pointer may be null.
LONG SpreadGrid::GetCellSpan(LONG col, LONG row, LONG* anchorCol, LONG* anchorRow, LONG* numCols,
                             LONG* numRows) const {
  row = CellRow(row);
  for (const auto& s : spans_) {
    if (col >= s.col && col < s.col + s.numCols && row >= s.row && row < s.row + s.numRows) {
      if (anchorCol) *anchorCol = s.col;
      if (anchorRow) *anchorRow = s.row;
      if (numCols) *numCols = s.numCols;
      if (numRows) *numRows = s.numRows;
      return col == s.col && row == s.row ? 1 : 2;
    }
  }
  if (anchorCol) *anchorCol = col;
  if (anchorRow) *anchorRow = row;
  if (numCols) *numCols = 1;
  if (numRows) *numRows = 1;
  return 0;
}

void SpreadGrid::RemoveCellSpan(LONG col, LONG row) {
  row = CellRow(row);
  std::erase_if(spans_, [&](const CellSpan& s) {
    // Any cell of the span will do, not only its first.
    return col >= s.col && col < s.col + s.numCols && row >= s.row && row < s.row + s.numRows;
  });
  Changed();
}

// ---- selection

void SpreadGrid::SetSelection(LONG col, LONG row, LONG col2, LONG row2) {
  selection_.clear();
  AddSelection(col, row, col2, row2);
}

void SpreadGrid::AddSelection(LONG col, LONG row, LONG col2, LONG row2) {
  // The ends are put in order because IsCellSelected expects the smaller first. A -1 is a mark for
  // the whole extent and must not be swapped.
  if (col != -1 && col2 != -1 && col > col2) std::swap(col, col2);
  if (row != -1 && row2 != -1 && row > row2) std::swap(row, row2);
  selection_.push_back({col, row, col2, row2});
  if (view_) view_->ShowSelection();
}

void SpreadGrid::ClearSelection() {
  selection_.clear();
  if (view_) view_->ShowSelection();
}

BOOL SpreadGrid::GetSelection(LONG index, LONG* col, LONG* row, LONG* col2, LONG* row2) const {
  // The index counts from 0 in the order in which the blocks were added.
  if (index < 0 || index >= static_cast<LONG>(selection_.size())) return FALSE;
  const SelBlock& b = selection_[static_cast<size_t>(index)];
  if (col) *col = b.col;
  if (row) *row = b.row;
  if (col2) *col2 = b.col2;
  if (row2) *row2 = b.row2;
  return TRUE;
}

void SpreadGrid::SetSelectBlockOptions(SHORT options) {
  selectOptions_ = options;
  if (view_) view_->Sync();
}

BOOL SpreadGrid::IsCellSelected(LONG col, LONG row) const {
  for (const auto& b : selection_) {
    // A -1 at either end selects every column, and likewise every row below.
    const bool inCol = b.col == -1 || b.col2 == -1 ? true : col >= b.col && col <= b.col2;
    const bool inRow = b.row == -1 || b.row2 == -1 ? true : row >= b.row && row <= b.row2;
    if (inCol && inRow) return TRUE;
  }
  return FALSE;
}

// ---- geometry

void SpreadGrid::WidthToColUnits(LONG width, float* units) {
  if (units) *units = static_cast<float>(width / kColUnitPixels);
}

void SpreadGrid::GetClientArea(LONG* width, LONG* height) const {
  // Without a view the area is reported as 0 by 0.
  LONG w = 0, h = 0;
  if (view_) view_->ClientArea(&w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void SpreadGrid::GetCellFromScreenCoord(LONG* col, LONG* row, LONG x, LONG y) const {
  // Without a view both answers are -1.
  LONG c = -1, r = -1;
  if (view_) view_->CellAt(x, y, &c, &r);
  if (col) *col = c;
  if (row) *row = r;
}

BOOL SpreadGrid::GetCellRect(LONG col, LONG row, LONG* x, LONG* y, LONG* width, LONG* height) const {
  if (!view_ || !Valid(col, row)) return FALSE;
  return view_->CellRect(col, CellRow(row), x, y, width, height) ? TRUE : FALSE;
}

BOOL SpreadGrid::SetTextTipAppearance(const std::string& fontName, SHORT size, BOOL bold, BOOL italic,
                                      COLORREF back, COLORREF text) {
  tipFont_.name = fontName;
  // A size of zero or less falls back to 9.
  tipFont_.size = size > 0 ? size : 9.0f;
  tipFont_.bold = bold;
  tipFont_.italic = italic;
  tipBack_ = back & 0xFFFFFF;
  tipText_ = text & 0xFFFFFF;
  return TRUE;
}

void SpreadGrid::SetReDraw(BOOL on) {
  redraw_ = on;
  // However many changes came while redrawing was off, the view is laid out once, and not at all
  // if nothing changed.
  if (on && dirty_) {
    dirty_ = false;
    if (view_) view_->Sync();
  }
}

void SpreadGrid::Refresh() {
  // Brings the view up to date even while redrawing is off, so the mark is cleared to spare
  // SetReDraw a second pass.
  dirty_ = false;
  if (view_) view_->Sync();
}

}  // namespace platform::activex
