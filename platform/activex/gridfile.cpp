// The grid's workbook and text exports and its clipboard copy.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include "platform/activex/grid.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/xlsx.h"

namespace platform::activex {

namespace {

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
  for (const auto& [key, cell] : cells_) {
    const auto [row, col] = key;
    if (row < 1 || col < 1 || cell.text.empty()) continue;
    xlsx::CellValue v;
    const CellFormat& f = cell.format;
    v.bold = FontAt(col, row).bold != 0;
    double number = 0;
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
        v.number = f.percentMode == 2 ? number / 100.0 : number;
        v.numberFormat = NumberFormat(f.percentDecimals, false, "%");
      }
    } else {
      v.text = SjisToUtf8(cell.text);
    }
    sheet.cells[{static_cast<int>(row - 1), static_cast<int>(col - 1)}] = std::move(v);
  }
  return xlsx::WriteWorkbook(NativePath(path), {sheet}) ? TRUE : FALSE;
}

BOOL SpreadGrid::ExportRangeToText(LONG col, LONG row, LONG col2, LONG row2, const std::string& path,
                                   const std::string& colDelimiter) {
  if (path.empty()) return FALSE;
  auto range = [](LONG a, LONG b, LONG max) -> std::pair<LONG, LONG> {
    if (a == -1 || b == -1) return {1, max};
    if (a > b) std::swap(a, b);
    return {std::max<LONG>(a, 1), std::min(b, max)};
  };
  const auto [r1, r2] = range(row, row2, maxRows_);
  const auto [c1, c2] = range(col, col2, maxCols_);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(NativePath(path).c_str(), "wb"), &std::fclose);
  if (!file) return FALSE;
  std::string out;
  for (LONG r = r1; r <= r2; ++r) {
    for (LONG c = c1; c <= c2; ++c) {
      if (c > c1) out += colDelimiter;
      out += CellText(c, r);
    }
    out += "\r\n";
  }
  if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return FALSE;
  return std::fclose(file.release()) == 0 ? TRUE : FALSE;
}

void SpreadGrid::ClipboardCopy() const {
  if (selection_.empty()) return;
  const SelBlock& b = selection_.front();
  const LONG c1 = b.col == -1 ? 1 : b.col, c2 = b.col2 == -1 || b.col == -1 ? maxCols_ : b.col2;
  const LONG r1 = b.row == -1 ? 1 : b.row, r2 = b.row2 == -1 || b.row == -1 ? maxRows_ : b.row2;
  std::string text;
  for (LONG r = r1; r <= r2; ++r) {
    for (LONG c = c1; c <= c2; ++c) {
      if (c > c1) text += '\t';
      text += CellText(c, r);
    }
    text += "\r\n";
  }
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(FromSjis(text));
}

}  // namespace platform::activex
