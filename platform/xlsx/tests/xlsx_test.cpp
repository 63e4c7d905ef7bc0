// Workbooks written by the layer, read back from the archive: the sheets'
// cells (texts through the shared strings, numbers, formulas), the look
// each cell's style gives, sheet names, column widths and the failures.
#include "platform/xlsx.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "qntest/WorkbookSheet.h"

namespace {

namespace fs = std::filesystem;
using platform::xlsx::Border;
using platform::xlsx::CellValue;
using platform::xlsx::Sheet;
using platform::xlsx::WriteWorkbook;

// The inner XML of the first <name ...>...</name> of the text.
std::string Section(const std::string& xml, const std::string& name) {
  // The name must be followed by a space or ">", so asking for "font" passes over "<fonts ...>"
  // and "<fontScheme ...>".
  const size_t open = xml.find("<" + name + " ");
  const size_t plain = xml.find("<" + name + ">");
  // npos is the largest size_t, so the minimum picks whichever form occurs first, and is npos
  // itself only when both are absent.
  const size_t at = std::min(open, plain);
  if (at == std::string::npos) return "";
  const size_t start = xml.find('>', at);
  const size_t end = xml.find("</" + name + ">", start);
  // A missing closing tag gives "", the same as an absent or empty element, so callers can't tell
  // these cases apart.
  return end == std::string::npos ? "" : xml.substr(start + 1, end - start - 1);
}

// Each <name .../> or <name ...>...</name> element of the text, whole.
std::vector<std::string> Elements(const std::string& xml, const std::string& name) {
  std::vector<std::string> out;
  // After the name comes whitespace, "/>" or ">", so "c" does not match "<cols>". The attributes
  // are matched lazily, which lets "/>" be tried before the scan can run on to a later ">"; a
  // self-closed cell therefore does not swallow the next one. The body ends at the first closing
  // tag, so an element nested in one of the same name would be cut short.
  const std::regex element("<" + name + R"((\s[^>]*?)?(/>|>[\s\S]*?</)" + name + ">)");
  for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) out.push_back(it->str());
  return out;
}

// The text of XML character data.
std::string Unescaped(std::string text) {
  // "&amp;" has to come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand
  // first would turn it into "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // Stepping past the character just put in keeps it from being decoded twice: "&amp;amp;" becomes
  // "&amp;" and stays so.
  for (const auto& [entity, character] : entities)
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at) text.replace(at, std::strlen(entity), character);
  return text;
}

// The value of an attribute in the element's opening tag, still XML-escaped. An absent attribute
// gives nullopt, which keeps it apart from one written as "".
std::optional<std::string> Attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  // Cut at the first ">", so that an attribute of a child element is not mistaken for one of this
  // element.
  const std::string head = element.substr(0, element.find('>'));
  // The whitespace before the name makes it match whole: "t" is not found at the end of "count".
  if (!std::regex_search(head, m, std::regex("\\s" + name + "=\"([^\"]*)\""))) return std::nullopt;
  return m[1].str();
}

// One cell of a sheet as the file holds it.
struct Cell {
  std::string type;     // t attribute ("s" shared string, "str" formula text, "" number)
  int style = 0;        // s attribute
  std::string value;    // <v>, or the shared string for t="s"
  std::string formula;  // <f>
};

// A written workbook, read back.
struct Book {
  std::string path;
  std::vector<std::string> strings;
  std::string styles;

  // Shared strings and styles are read once here, while sheets are read again at each call. Every
  // si element adds an entry, even an empty one, because cells refer to the strings by position.
  // The body uses path, since file has been moved from.
  explicit Book(std::string file) : path(std::move(file)) {
    for (const std::string& si : Elements(qntest::SharedStringsXml(path), "si")) strings.push_back(Unescaped(Section(si, "t")));
    styles = qntest::WorkbookEntry(path, "xl/styles.xml");
  }
  // Sheets count from 1 in the archive, so the first sheet given to WriteWorkbook is number 1.
  std::string SheetXml(int number) const {
    return qntest::WorkbookEntry(path, ("xl/worksheets/sheet" + std::to_string(number) + ".xml").c_str());
  }
  // The sheet's cells keyed by their reference, such as "B2". Numbers stay as the text in the
  // file, so tests compare the exact digits written.
  std::map<std::string, Cell> Cells(int number = 1) const {
    std::map<std::string, Cell> cells;
    for (const std::string& c : Elements(Section(SheetXml(number), "sheetData"), "c")) {
      Cell cell;
      cell.type = Attribute(c, "t").value_or("");
      // A cell without an s attribute uses style 0, the plain one.
      cell.style = std::stoi(Attribute(c, "s").value_or("0"));
      cell.value = Section(c, "v");
      cell.formula = Section(c, "f");
      // For a shared string the value is an index: "1" stands for the second entry of strings. An
      // index beyond the list throws from at() and fails the test.
      if (cell.type == "s" && !cell.value.empty()) cell.value = strings.at(std::stoul(cell.value));
      cells[Attribute(c, "r").value_or("?")] = cell;
    }
    return cells;
  }
  std::vector<std::string> SheetNames() const {
    std::vector<std::string> names;
    for (const std::string& s : Elements(qntest::WorkbookEntry(path, "xl/workbook.xml"), "sheet"))
      names.push_back(Attribute(s, "name").value_or(""));
    return names;
  }
  // The parts of the style a cell refers to, as written in styles.xml.
  struct Look {
    std::string xf, numberFormat, font, fill, border;
  };
  // Follows a cell's style number to its parts: the number is a position in cellXfs, and the xf
  // found there holds the ids of the font, fill, border and number format. A style out of range
  // gives a Look with all parts empty.
  Look StyleOf(int style) const {
    Look look;
    // The section is taken first because styles.xml also keeps xf elements under cellStyleXfs,
    // which would shift the positions.
    const std::vector<std::string> xfs = Elements(Section(styles, "cellXfs"), "xf");
    if (style < 0 || static_cast<size_t>(style) >= xfs.size()) return look;
    look.xf = xfs[style];
    // Fonts, fills and borders are found by position: fontId="1" is the second font element. A
    // missing id counts as 0, and one past the end gives "".
    auto pick = [&](const char* id, const char* section, const char* element) -> std::string {
      const std::vector<std::string> all = Elements(Section(styles, section), element);
      const size_t index = std::stoul(Attribute(look.xf, id).value_or("0"));
      return index < all.size() ? all[index] : "";
    };
    look.font = pick("fontId", "fonts", "font");
    look.fill = pick("fillId", "fills", "fill");
    look.border = pick("borderId", "borders", "border");
    // Number formats are looked up by their numFmtId attribute, not by position. An id with no
    // entry in numFmts leaves numberFormat empty.
    const std::string id = Attribute(look.xf, "numFmtId").value_or("0");
    for (const std::string& f : Elements(Section(styles, "numFmts"), "numFmt"))
      if (Attribute(f, "numFmtId") == id) look.numberFormat = Attribute(f, "formatCode").value_or("");
    return look;
  }
};

// Gives each test a folder of its own, named by process id and test name, so that test processes
// running side by side do not touch each other's workbooks.
class Workbook : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("platform_xlsx_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would otherwise bring old files
    // into the test.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Path(const char* name) const { return (folder / name).string(); }

  // Kind is left alone, as a CellValue starts out as Text.
  static CellValue Text(const std::string& text) {
    CellValue v;
    v.text = text;
    return v;
  }
  static CellValue Number(double number) {
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = number;
    return v;
  }
  fs::path folder;
};

TEST_F(Workbook, CellsAreReadBackAtTheirPlaces) {
  Sheet sheet;
  sheet.name = "Sheet1";
  sheet.cells[{0, 0}] = Text("USD/JPY");
  sheet.cells[{0, 1}] = Text("損益合計");
  sheet.cells[{1, 0}] = Number(1234.5);
  sheet.cells[{1, 1}] = Number(-0.125);
  // Zero is a value like others and must be written as a cell, not dropped as if it were empty.
  sheet.cells[{2, 2}] = Number(0);
  CellValue formula;
  formula.kind = CellValue::Kind::Formula;
  // The "=" belongs to the text given in; the file's f element holds the formula without it.
  formula.text = "=SUM(A2:B2)";
  sheet.cells[{3, 0}] = formula;
  // Column 27 goes past the single letters: 25 is Z, 26 is AA, 27 is AB, and row 4 is written as
  // 5, hence "AB5". The text holds the characters XML escapes.
  sheet.cells[{4, 27}] = Text("<&\"'>");
  sheet.cells[{5, 0}] = Text("");
  const std::string path = Path("cells.xlsx");
  std::string error;
  ASSERT_TRUE(WriteWorkbook(path, {sheet}, &error)) << error;

  const Book book(path);
  const std::map<std::string, Cell> cells = book.Cells();
  // A4 expects the value "0" beside its formula: the formula is kept unevaluated, so that is the
  // stored result and not the sum of A2:B2.
  struct Case {
    const char* ref;
    const char* type;
    std::string value;
    const char* formula;
  } cases[] = {
      {"A1", "s", "USD/JPY", ""},
      {"B1", "s", "損益合計", ""},
      {"A2", "", "1234.5", ""},
      {"B2", "", "-0.125", ""},
      {"C3", "", "0", ""},
      {"A4", "", "0", "SUM(A2:B2)"},
      {"AB5", "s", "<&\"'>", ""},
  };
  for (const Case& c : cases) {
    auto it = cells.find(c.ref);
    ASSERT_NE(it, cells.end()) << c.ref << " is missing from " << book.SheetXml(1);
    EXPECT_EQ(it->second.type, c.type) << c.ref;
    EXPECT_EQ(it->second.value, c.value) << c.ref;
    EXPECT_EQ(it->second.formula, c.formula) << c.ref;
    EXPECT_EQ(it->second.style, 0) << c.ref << ": a plain cell has no style of its own";
  }
  // An empty text without a look writes no cell.
  EXPECT_EQ(cells.count("A6"), 0u);
  // Eight cells went in and seven are expected, so a stray extra cell would fail here.
  EXPECT_EQ(cells.size(), std::size(cases));
}

TEST_F(Workbook, EachLookBecomesTheCellsStyle) {
  // Each case sets one look on a number, a text and an empty cell. The black cases use colour 0 to
  // show that it counts as a colour and that -1 is what means unset.
  struct Case {
    const char* name;
    void (*set)(CellValue&);
    // Where in the cell's style the look shows, and what it writes there.
    std::string Book::Look::*part;
    // A piece of the part's XML, not the whole. Colours are written with a leading FF, so 0x00FF80
    // becomes "FF00FF80". The top and right case also relies on right being written before top.
    const char* want;
  } cases[] = {
      {"number format", [](CellValue& v) { v.numberFormat = "#,##0.00"; }, &Book::Look::numberFormat, "#,##0.00"},
      {"percent", [](CellValue& v) { v.numberFormat = "0.00%"; }, &Book::Look::numberFormat, "0.00%"},
      {"bold", [](CellValue& v) { v.bold = true; }, &Book::Look::font, "<b/>"},
      {"font name", [](CellValue& v) { v.fontName = "ＭＳ ゴシック"; }, &Book::Look::font,
       "<name val=\"ＭＳ ゴシック\"/>"},
      {"font size", [](CellValue& v) { v.fontSize = 14; }, &Book::Look::font, "<sz val=\"14\"/>"},
      {"font colour", [](CellValue& v) { v.fontColour = 0xFF0000; }, &Book::Look::font, "rgb=\"FFFF0000\""},
      {"fill", [](CellValue& v) { v.fillColour = 0x00FF80; }, &Book::Look::fill, "rgb=\"FF00FF80\""},
      {"solid fill", [](CellValue& v) { v.fillColour = 0x00FF80; }, &Book::Look::fill, "patternType=\"solid\""},
      {"black fill", [](CellValue& v) { v.fillColour = 0; }, &Book::Look::fill, "rgb=\"FF000000\""},
      {"black font", [](CellValue& v) { v.fontColour = 0; }, &Book::Look::font, "rgb=\"FF000000\""},
      {"centred", [](CellValue& v) { v.centred = true; }, &Book::Look::xf, "horizontal=\"center\""},
      {"thin left", [](CellValue& v) { v.left = {Border::Style::Thin, 0x0000FF}; }, &Book::Look::border,
       "<left style=\"thin\"><color rgb=\"FF0000FF\"/></left>"},
      {"thick bottom", [](CellValue& v) { v.bottom = {Border::Style::Thick, 0}; }, &Book::Look::border,
       "<bottom style=\"thick\"><color rgb=\"FF000000\"/></bottom>"},
      {"top and right", [](CellValue& v) { v.top = v.right = {Border::Style::Thin, 0x808080}; },
       &Book::Look::border, "<right style=\"thin\"><color rgb=\"FF808080\"/></right><top style=\"thin\">"},
  };
  for (const Case& c : cases) {
    Sheet sheet;
    sheet.name = "Sheet1";
    CellValue number = Number(0.5);
    c.set(number);
    CellValue text = Text("表");
    c.set(text);
    CellValue blank;
    c.set(blank);
    sheet.cells[{0, 0}] = number;
    sheet.cells[{0, 1}] = text;
    sheet.cells[{0, 2}] = blank;
    // The same number as A1 without the look, to show that the look does not spill over to a
    // neighbour.
    sheet.cells[{0, 3}] = Number(0.5);
    const std::string path = Path("look.xlsx");
    std::string error;
    ASSERT_TRUE(WriteWorkbook(path, {sheet}, &error)) << c.name << ": " << error;
    const Book book(path);
    const std::map<std::string, Cell> cells = book.Cells();
    // Each count is 0 or 1, so a sum of 4 means that all four cells exist and the at() calls below
    // cannot throw.
    ASSERT_EQ(cells.count("A1") + cells.count("B1") + cells.count("C1") + cells.count("D1"), 4u) << c.name;
    const int style = cells.at("A1").style;
    EXPECT_NE(style, 0) << c.name;
    EXPECT_EQ(cells.at("B1").style, style) << c.name << ": one format per distinct look";
    EXPECT_EQ(cells.at("B1").value, "表") << c.name;
    EXPECT_EQ(cells.at("C1").style, style) << c.name << ": a formatted empty cell keeps its look";
    EXPECT_EQ(cells.at("C1").value, "") << c.name;
    EXPECT_EQ(cells.at("D1").style, 0) << c.name;
    // The member pointer selects which part of the Look this case examines.
    const std::string written = book.StyleOf(style).*c.part;
    EXPECT_NE(written.find(c.want), std::string::npos) << c.name << ": " << written;
    // Were the text in the plain style as well, finding it above would prove nothing about the
    // look.
    EXPECT_EQ((book.StyleOf(0).*c.part).find(c.want), std::string::npos) << c.name << ": the plain style has it too";
  }
}

TEST_F(Workbook, SheetsKeepTheirNamesOrderAndColumnWidths) {
  Sheet first, second;
  first.name = "損益";
  first.cells[{0, 0}] = Text("a");
  // Keys count from 0 while the file counts columns from 1, so 1 and 3 come back as "2" and "4"
  // below.
  first.columnWidths[1] = 20;
  first.columnWidths[3] = 8.5;
  second.name = "Trades 2026";
  second.cells[{2, 1}] = Number(42);
  const std::string path = Path("sheets.xlsx");
  std::string error;
  ASSERT_TRUE(WriteWorkbook(path, {first, second}, &error)) << error;
  const Book book(path);
  EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"損益", "Trades 2026"}));
  EXPECT_EQ(book.Cells(1).at("A1").value, "a");
  EXPECT_EQ(book.Cells(2).at("B3").value, "42");
  EXPECT_EQ(book.Cells(2).count("A1"), 0u);
  const std::vector<std::string> columns = Elements(Section(book.SheetXml(1), "cols"), "col");
  // Fatal on a mismatch, because the loop below indexes columns by position.
  ASSERT_EQ(columns.size(), 2u) << book.SheetXml(1);
  struct Want {
    const char* column;
    double width;
  } wants[] = {{"2", 20}, {"4", 8.5}};
  for (size_t i = 0; i < std::size(wants); ++i) {
    EXPECT_EQ(Attribute(columns[i], "min"), wants[i].column) << i;
    EXPECT_EQ(Attribute(columns[i], "max"), wants[i].column) << i;
    // The file stores the width with the cell padding the program adds.
    const double stored = std::stod(Attribute(columns[i], "width").value_or("0"));
    // The padding must be more than nothing and less than one character: 20 has to be stored
    // between 20 and 21.
    EXPECT_GT(stored, wants[i].width) << i;
    EXPECT_LT(stored, wants[i].width + 1) << i;
  }
  EXPECT_TRUE(Section(book.SheetXml(2), "cols").empty());
}

TEST_F(Workbook, FailuresAreToldAndLeaveNoWorkbook) {
  Sheet good;
  good.name = "Sheet1";
  good.cells[{0, 0}] = Number(1);
  auto named = [&](const std::string& name) {
    Sheet s = good;
    s.name = name;
    return s;
  };
  // Every case has its own file name, so the check that no file exists cannot be upset by another
  // case. The long name has 32 characters, one over the limit, and the last duplicate differs only
  // in case.
  struct Case {
    const char* name;
    std::string path;
    std::vector<Sheet> sheets;
    const char* reason;
  } cases[] = {
      {"no sheet", Path("none.xlsx"), {}, "no sheet"},
      {"bracket in name", Path("bracket.xlsx"), {named("a[b]")}, "sheet name not allowed: a[b]"},
      {"slash in name", Path("slash.xlsx"), {good, named("a/b")}, "sheet name not allowed: a/b"},
      {"name too long", Path("long.xlsx"), {named(std::string(32, 'x'))}, "sheet name not allowed: "},
      {"same name twice", Path("twice.xlsx"), {good, good}, "sheet name not allowed: Sheet1"},
      {"same name in other case", Path("case.xlsx"), {good, named("SHEET1")}, "sheet name not allowed: SHEET1"},
      {"missing folder", Path("missing/x.xlsx"), {good}, "cannot write "},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteWorkbook(c.path, c.sheets, &error)) << c.name;
    // rfind from position 0 tests for a prefix, so a reason may go on with details such as the
    // path.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.name << ": " << error;
    EXPECT_FALSE(fs::exists(c.path)) << c.name;
    EXPECT_FALSE(WriteWorkbook(c.path, c.sheets)) << c.name << " without a place for the reason";
  }
}

TEST_F(Workbook, AnExistingFileIsReplaced) {
  const std::string path = Path("again.xlsx");
  Sheet sheet;
  sheet.name = "Old";
  sheet.cells[{0, 0}] = Text("old");
  ASSERT_TRUE(WriteWorkbook(path, {sheet}));
  sheet.name = "New";
  sheet.cells[{0, 0}] = Text("new");
  ASSERT_TRUE(WriteWorkbook(path, {sheet}));
  const Book book(path);
  // Comparing the whole list shows that the old sheet is gone, not kept beside the new one.
  EXPECT_EQ(book.SheetNames(), std::vector<std::string>{"New"});
  EXPECT_EQ(book.Cells().at("A1").value, "new");
}

}  // namespace
