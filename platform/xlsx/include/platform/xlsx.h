#pragma once
// Workbook files (.xlsx) on libxlsxwriter: sheets of texts and numbers.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::xlsx {

// A border line of a cell side: none, or a line style with its colour.
struct Border {
  enum class Style { None, Thin, Thick };
  Style style = Style::None;
  uint32_t colour = 0;  // 0xRRGGBB
};

struct CellValue {
  // A formula is its text as written in a cell ("=..."), kept unevaluated.
  enum class Kind { Text, Number, Formula };
  Kind kind = Kind::Text;
  std::string text;          // UTF-8
  double number = 0;
  std::string numberFormat;  // e.g. "#,##0.00", "0.00%"; empty: general
  bool bold = false;
  std::string fontName;      // UTF-8; empty: the workbook's font
  double fontSize = 0;       // points; 0: the workbook's size
  int64_t fontColour = -1;   // 0xRRGGBB; -1: automatic
  int64_t fillColour = -1;   // 0xRRGGBB; -1: none
  bool centred = false;      // horizontal alignment
  Border left, top, right, bottom;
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

// A new empty file "<folder>/<stem>-XXXXXX.xlsx" in the user's private
// temporary folder ("<TMPDIR or /tmp>/<folder>-<uid>", made with mode
// 0700; a folder of that name that is not the user's own private one is
// not used), for a workbook handed to the desktop's spreadsheet program.
// "" when no file can be made.
std::string NewPrivateWorkbookPath(const std::string& folder, const std::string& stem);

}  // namespace platform::xlsx
