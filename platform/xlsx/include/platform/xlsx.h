#pragma once
// Workbook files (.xlsx) on libxlsxwriter: sheets of texts and numbers.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::xlsx {

struct CellValue {
  enum class Kind { Text, Number };
  Kind kind = Kind::Text;
  std::string text;          // UTF-8
  double number = 0;
  std::string numberFormat;  // e.g. "#,##0.00", "0.00%"; empty: general
  bool bold = false;
};

struct Sheet {
  std::string name;                                  // UTF-8, at most 31 characters
  std::map<std::pair<int, int>, CellValue> cells;    // (row, column) from 0
  std::map<int, double> columnWidths;                // in characters
};

// Writes the sheets into a new workbook at `path` (replacing a file there).
// False, with the reason in `error`, when a sheet name is not allowed or
// the file cannot be written.
bool WriteWorkbook(const std::string& path, const std::vector<Sheet>& sheets, std::string* error = nullptr);

}  // namespace platform::xlsx
