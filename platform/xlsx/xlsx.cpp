#include "platform/xlsx.h"

#include <xlsxwriter.h>

#include <map>

namespace platform::xlsx {

bool WriteWorkbook(const std::string& path, const std::vector<Sheet>& sheets, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (sheets.empty()) return fail("no sheet");
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) return fail("cannot make a workbook at " + path);
  for (const Sheet& s : sheets)
    if (workbook_validate_sheet_name(book, s.name.c_str()) != LXW_NO_ERROR) {
      lxw_workbook_free(book);  // nothing is written
      return fail("sheet name not allowed: " + s.name);
    }
  std::map<std::pair<std::string, bool>, lxw_format*> formats;
  auto formatFor = [&](const CellValue& v) -> lxw_format* {
    if (v.numberFormat.empty() && !v.bold) return nullptr;
    auto key = std::make_pair(v.numberFormat, v.bold);
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(book);
    if (!v.numberFormat.empty()) format_set_num_format(f, v.numberFormat.c_str());
    if (v.bold) format_set_bold(f);
    return formats[key] = f;
  };
  bool ok = true;
  for (const Sheet& s : sheets) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
    if (!sheet) {
      ok = false;
      break;
    }
    for (const auto& [col, width] : s.columnWidths)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr);
    for (const auto& [pos, v] : s.cells) {
      const auto row = static_cast<lxw_row_t>(pos.first);
      const auto col = static_cast<lxw_col_t>(pos.second);
      const lxw_error e = v.kind == CellValue::Kind::Number
                              ? worksheet_write_number(sheet, row, col, v.number, formatFor(v))
                              : worksheet_write_string(sheet, row, col, v.text.c_str(), formatFor(v));
      if (e != LXW_NO_ERROR) ok = false;
    }
  }
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) return fail(std::string("cannot write ") + path + ": " + lxw_strerror(closed));
  if (!ok) return fail("a cell could not be written");
  return true;
}

}  // namespace platform::xlsx
