/*
 * Turns a list of sheets held in memory into a spreadsheet file through libxlsxwriter, and makes
 * empty temporary files in a folder kept for one user. The writer checks the sheet names first and
 * then adds sheets and cells; closing the workbook is what puts the file on disk and frees the
 * library's objects. Cells that look alike share one format, found through a text key. Failures
 * come back as false with a reason, or as an empty path.
 */
#include "platform/xlsx.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace platform::xlsx {

namespace {

// The library reads 0 as "no colour given"; black has a value of its own.
lxw_color_t Colour(uint32_t rgb) { return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb); }

}  // namespace

bool WriteWorkbook(const std::string& path, const std::vector<Sheet>& sheets, std::string* error) {
  // The caller may pass a null error pointer, and then only the false result tells of the failure.
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (sheets.empty()) return fail("no sheet");
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) return fail("cannot make a workbook at " + path);
  // A name the spreadsheet program refuses, or one given twice (names match
  // without regard to case), fails before anything is written.
  std::set<std::string> names;
  for (const Sheet& s : sheets) {
    std::string folded = s.name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (workbook_validate_sheet_name(book, s.name.c_str()) != LXW_NO_ERROR || !names.insert(folded).second) {
      // The workbook has to be freed by hand on this way out, because workbook_close, which
      // otherwise frees it, would also write the file.
      lxw_workbook_free(book);
      return fail("sheet name not allowed: " + s.name);
    }
  }
  // One format per distinct look.
  std::map<std::string, lxw_format*> formats;
  auto borderStyle = [](const Border& b) -> uint8_t {
    return b.style == Border::Style::Thick ? LXW_BORDER_THICK : b.style == Border::Style::Thin ? LXW_BORDER_THIN
                                                                                               : LXW_BORDER_NONE;
  };
  auto formatFor = [&](const CellValue& v) -> lxw_format* {
    // The separator keeps neighbouring fields apart: font colour 1 with fill 23 and font colour 12
    // with fill 3 would otherwise both give "123" and share a format. A new property of the look
    // must go into this key, into the plain test and into the setters below.
    std::string key = v.numberFormat + '\x1f' + (v.bold ? "b" : "") + '\x1f' + v.fontName + '\x1f' +
                      std::to_string(v.fontSize) + '\x1f' + std::to_string(v.fontColour) + '\x1f' +
                      std::to_string(v.fillColour) + '\x1f' + (v.centred ? "c" : "");
    for (const Border* b : {&v.left, &v.top, &v.right, &v.bottom})
      key += '\x1f' + std::to_string(static_cast<int>(b->style)) + ':' + std::to_string(b->colour);
    // Unset is a size of 0 or less and a colour below 0, since colour 0 is a real black. A cell
    // with nothing set gets no format at all.
    const bool plain = v.numberFormat.empty() && !v.bold && v.fontName.empty() && v.fontSize <= 0 &&
                       v.fontColour < 0 && v.fillColour < 0 && !v.centred && v.left.style == Border::Style::None &&
                       v.top.style == Border::Style::None && v.right.style == Border::Style::None &&
                       v.bottom.style == Border::Style::None;
    if (plain) return nullptr;
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(book);
    if (!v.numberFormat.empty()) format_set_num_format(f, v.numberFormat.c_str());
    if (v.bold) format_set_bold(f);
    if (!v.fontName.empty()) format_set_font_name(f, v.fontName.c_str());
    if (v.fontSize > 0) format_set_font_size(f, v.fontSize);
    if (v.fontColour >= 0) format_set_font_color(f, Colour(static_cast<uint32_t>(v.fontColour)));
    if (v.fillColour >= 0) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, Colour(static_cast<uint32_t>(v.fillColour)));
    }
    if (v.centred) format_set_align(f, LXW_ALIGN_CENTER);
    using SetSide = void (*)(lxw_format*, uint8_t);
    using SetColour = void (*)(lxw_format*, lxw_color_t);
    const std::tuple<const Border*, SetSide, SetColour> sides[] = {
        {&v.left, format_set_left, format_set_left_color},
        {&v.top, format_set_top, format_set_top_color},
        {&v.right, format_set_right, format_set_right_color},
        {&v.bottom, format_set_bottom, format_set_bottom_color}};
    for (const auto& [border, side, colour] : sides) {
      if (border->style == Border::Style::None) continue;
      side(f, borderStyle(*border));
      colour(f, Colour(border->colour));
    }
    // The workbook owns the format; the map only remembers the pointer, which is valid until
    // workbook_close.
    return formats[key] = f;
  };
  bool ok = true;
  for (const Sheet& s : sheets) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
    if (!sheet) {
      // Leaving the loop still leads to workbook_close below, so the workbook is freed on this
      // path too.
      ok = false;
      break;
    }
    for (const auto& [col, width] : s.columnWidths)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr);
    for (const auto& [pos, v] : s.cells) {
      const auto row = static_cast<lxw_row_t>(pos.first);
      const auto col = static_cast<lxw_col_t>(pos.second);
      lxw_format* format = formatFor(v);
      lxw_error e = LXW_NO_ERROR;
      if (v.kind == CellValue::Kind::Number)
        e = worksheet_write_number(sheet, row, col, v.number, format);
      else if (v.kind == CellValue::Kind::Formula)
        e = worksheet_write_formula(sheet, row, col, v.text.c_str(), format);
      else if (v.text.empty() && format)
        e = worksheet_write_blank(sheet, row, col, format);  // a formatted empty cell
      else
        e = worksheet_write_string(sheet, row, col, v.text.c_str(), format);
      // One refused cell does not stop the others. The file is still written, and the function
      // then returns false.
      if (e != LXW_NO_ERROR) ok = false;
    }
  }
  // The workbook is freed here whether or not the writing succeeds, so book must not be used
  // afterwards. A write error is reported ahead of a cell error.
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) return fail(std::string("cannot write ") + path + ": " + lxw_strerror(closed));
  if (!ok) return fail("a cell could not be written");
  return true;
}

std::string NewPrivateWorkbookPath(const std::string& folderName, const std::string& stem) {
  const char* base = std::getenv("TMPDIR");
  // The user id gives each user a separate folder: with TMPDIR unset or empty, folder name
  // "charts" and user 1000 it is /tmp/charts-1000.
  const std::string folder = std::string(base && *base ? base : "/tmp") + "/" + folderName + "-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // The result of mkdir is not looked at, since the folder may exist from an earlier call; this
  // test decides instead. lstat does not follow a symbolic link, so a link is refused as not being
  // a directory. Mode 0700 passes, while 0755 leaves 055 under the mask and is refused.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0)
    return "";
  std::string path = folder + "/" + stem + "-XXXXXX.xlsx";
  // The 5 is the length of ".xlsx", which stays while mkstemps replaces the six X's inside path
  // itself and creates the file.
  const int fd = ::mkstemps(path.data(), 5);
  if (fd < 0) return "";
  ::close(fd);
  // The file now exists and is empty, which keeps the name taken until the caller writes to it or
  // removes it.
  return path;
}

}  // namespace platform::xlsx
