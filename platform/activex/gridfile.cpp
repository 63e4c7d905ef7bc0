// The grid's workbook and text exports and its clipboard copy.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/activex/grid.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/xlsx.h"

namespace platform::activex {

namespace {

// Writes the sheet to a workbook or a delimited text file, and moves blocks of cells through the
// clipboard. The workbook export walks the stored cells, while the text export and the copy walk a
// rectangle and ask for each cell's text. Cut and paste share one path: both build a list of
// targets and texts for PutUserTexts, which drops the cells AcceptsText refuses, stores the rest
// and then fires the change events. Grid text is Shift-JIS, converted for the workbook and at the
// clipboard, but written unconverted to the text file.
std::string NumberFormat(int decimals, bool group, const char* suffix = "") {
  std::string f = group ? "#,##0" : "0";
  if (decimals > 0) f += "." + std::string(static_cast<size_t>(std::min(decimals, 15)), '0');
  return f + suffix;
}

}  // namespace

BOOL SpreadGrid::ExportToExcel(const std::string& path, const std::string& sheetName) {
  if (path.empty()) return FALSE;
  xlsx::Sheet sheet;
  sheet.name = SjisToUtf8(sheetName);
  for (LONG c = 1; c <= maxCols_; ++c) sheet.columnWidths[static_cast<int>(c - 1)] = GetColWidth(c);
  // Keys are (row, column), and those below 1 are headers, which stay out of the workbook. A cell
  // without text is skipped even if it has a format.
  for (const auto& [key, cell] : cells_) {
    const auto [row, col] = key;
    if (row < 1 || col < 1 || cell.text.empty()) continue;
    xlsx::CellValue v;
    const CellFormat& f = cell.format;
    v.bold = FontAt(col, row).bold != 0;
    double number = 0;
    // The number is parsed from the stored value, not the displayed text; if parsing fails, the
    // cell falls through to the text branch and keeps what it shows.
    const bool numeric = (f.type == kTypeNumber || f.type == kTypeCurrency || f.type == kTypePercent) &&
                         ParseCellNumber(f, cell.value, &number);
    if (numeric) {
      v.kind = xlsx::CellValue::Kind::Number;
      if (f.type == kTypeNumber) {
        v.number = number;
        v.numberFormat = NumberFormat(f.numberDecimals, f.numberShowSep != 0);
      } else if (f.type == kTypeCurrency) {
        v.number = number;
        v.numberFormat = NumberFormat(f.currencyDecimals, f.currencyShowSep != 0);
      } else {
        // A "%" format multiplies by 100 on display, so in mode 2 a value of 25 is stored as 0.25
        // to show as 25%. In other modes the value goes in unscaled.
        v.number = f.percentMode == 2 ? number / 100.0 : number;
        v.numberFormat = NumberFormat(f.percentDecimals, false, "%");
      }
    } else {
      v.text = SjisToUtf8(cell.text);
    }
    // Grid positions count from 1, the workbook's from 0: row 1, column 1 becomes {0, 0}.
    sheet.cells[{static_cast<int>(row - 1), static_cast<int>(col - 1)}] = std::move(v);
  }
  return xlsx::WriteWorkbook(NativePath(path), {sheet}) ? TRUE : FALSE;
}

BOOL SpreadGrid::ExportRangeToText(LONG col, LONG row, LONG col2, LONG row2, const std::string& path,
                                   const std::string& colDelimiter, LONG flags) {
  if (path.empty()) return FALSE;
  // A -1 at either end takes everything; otherwise the ends are put in order and then clamped.
  // With a max of 10, (7, 3) gives 3 to 7 and (0, 50) gives 1 to 10, while (12, 15) gives 12 to
  // 10, which the loops below treat as empty.
  auto range = [](LONG a, LONG b, LONG max) -> std::pair<LONG, LONG> {
    if (a == -1 || b == -1) return {1, max};
    if (a > b) std::swap(a, b);
    return {std::max<LONG>(a, 1), std::min(b, max)};
  };
  const auto [r1, r2] = range(row, row2, maxRows_);
  const auto [c1, c2] = range(col, col2, maxCols_);
  std::string out;
  // With the header flag the columns' names come first, one line: each
  // column's lower header text, or the upper one where a header spans both
  // rows; a range whose columns have no header text has no such line.
  if (flags & kExportColHeaders) {
    std::string names;
    bool any = false;
    for (LONG c = c1; c <= c2; ++c) {
      std::string name = CellText(c, kHeaderRow2);
      if (name.empty()) name = CellText(c, kHeaderRow);
      any = any || !name.empty();
      if (c > c1) names += colDelimiter;
      names += name;
    }
    if (any) out += names + "\r\n";
  }
  for (LONG r = r1; r <= r2; ++r) {
    for (LONG c = c1; c <= c2; ++c) {
      if (c > c1) out += colDelimiter;
      out += CellText(c, r);
    }
    out += "\r\n";
  }
  return platform::ReplaceFileContents(NativePath(path), out, 0644) ? TRUE : FALSE;
}

namespace {

struct Range {
  LONG c1, r1, c2, r2;
};

// The cells a selected block stands for (-1: all rows or all columns).
Range BlockRange(const SelBlock& b, LONG maxCols, LONG maxRows) {
  // A -1 start overrides its end as well: on a sheet of 5 columns, col -1 with rows 3 to 4 gives
  // {1, 3, 5, 4}. Ends are not swapped here.
  return {b.col == -1 ? 1 : b.col, b.row == -1 ? 1 : b.row, b.col2 == -1 || b.col == -1 ? maxCols : b.col2,
          b.row2 == -1 || b.row == -1 ? maxRows : b.row2};
}

// Clipboard text as lines of cells: "\r\n" or "\n" end a line, "\t" ends
// a cell; an empty last line is no line.
std::vector<std::vector<std::string>> SplitPastedText(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      // The cell is stored before the test for a further tab, so a blank line yields one empty
      // cell and "a\t" yields two.
      cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    lines.push_back(std::move(cells));
    start = end + 1;
  }
  return lines;
}

}  // namespace

BOOL SpreadGrid::AcceptsText(LONG col, LONG row) const {
  if (col < 1 || row < 1 || col > maxCols_ || row > maxRows_) return FALSE;
  const CellFormat f = FormatAt(col, row);
  // A lock counts only while the sheet is protected; static and button cells refuse text
  // regardless.
  if ((protect_ && f.lock) || f.type == kTypeStatic || f.type == kTypeButton) return FALSE;
  // State 2 is a cell covered by another cell's span; only the span's first cell takes text.
  return GetCellSpan(col, row, nullptr, nullptr, nullptr, nullptr) == 2 ? FALSE : TRUE;
}

void SpreadGrid::ClipboardCopy() const {
  if (selection_.empty()) return;
  // Only the first selected block is copied, even when several are selected.
  const Range b = BlockRange(selection_.front(), maxCols_, maxRows_);
  std::string text;
  for (LONG r = b.r1; r <= b.r2; ++r) {
    for (LONG c = b.c1; c <= b.c2; ++c) {
      if (c > b.c1) text += '\t';
      text += CellText(c, r);
    }
    text += "\r\n";
  }
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(FromSjis(text));
}

void SpreadGrid::PutUserTexts(const std::vector<std::pair<Target, std::string>>& texts) {
  // All cells first, then the change notices in cell order, as though the
  // user had typed each one: the owner sees the sheet as it now is.
  std::vector<Target> changed;
  for (const auto& [at, text] : texts) {
    // A text equal to the stored value is no change, so it fires no event.
    if (!AcceptsText(at.col, at.row) || CellValue(at.col, at.row) == text) continue;
    SetText(at.col, at.row, text);
    changed.push_back(at);
  }
  for (const Target& at : changed) {
    GridEvent e;
    e.id = kEvChange;
    e.col = at.col;
    e.row = at.row;
    Fire(e);
  }
}

void SpreadGrid::ClipboardCut() {
  if (selection_.empty()) return;
  // The copy must come first, since clearing empties the cells it reads. Cells that refuse text
  // are copied but keep their contents.
  ClipboardCopy();
  const Range b = BlockRange(selection_.front(), maxCols_, maxRows_);
  std::vector<std::pair<Target, std::string>> cleared;
  for (LONG r = b.r1; r <= b.r2; ++r)
    for (LONG c = b.c1; c <= b.c2; ++c) cleared.push_back({{c, r}, std::string()});
  PutUserTexts(cleared);
}

void SpreadGrid::ClipboardPaste() {
  auto* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  const std::string text = ToSjis(clipboard->text());
  if (text.empty()) return;
  Range into{activeCol_, activeRow_, maxCols_, maxRows_};
  if (!selection_.empty()) {
    const Range b = BlockRange(selection_.front(), maxCols_, maxRows_);
    // A single selected cell only marks the top left corner, and the paste may run to the sheet's
    // end. A larger block also limits it: three lines pasted into a block of two rows lose the
    // third.
    into = b.c1 == b.c2 && b.r1 == b.r2 ? Range{b.c1, b.r1, maxCols_, maxRows_} : b;
  }
  std::vector<std::pair<Target, std::string>> pasted;
  const auto lines = SplitPastedText(text);
  for (size_t i = 0; i < lines.size() && into.r1 + LONG(i) <= into.r2; ++i)
    for (size_t k = 0; k < lines[i].size() && into.c1 + LONG(k) <= into.c2; ++k)
      pasted.push_back({{into.c1 + LONG(k), into.r1 + LONG(i)}, lines[i][k]});
  PutUserTexts(pasted);
}

}  // namespace platform::activex
