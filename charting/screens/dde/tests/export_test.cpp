// The DDE link workbook: cell addresses, number formats, the export lists,
// the block in both layouts, the sheet's look, and the written file.
#include "DDEExport.h"

#include <gtest/gtest.h>

#include "qntest/WorkbookSheet.h"
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using platform::xlsx::Border;
using platform::xlsx::CellValue;

// The default item list: display names in table order.
CStringArray ItemList() {
  // The order matters, because GetNumberFormat goes by an item's place in this list: Code is at 0,
  // Time at 4, AVol at 8, OI at 9 and Vol at 13.
  CStringArray items;
  for (const char* name : {"Code", "Name", "SymName", "Month", "Time", "Last", "Ask", "Bid", "AVol", "OI", "Open",
                           "High", "Low", "Vol", "YClose"})
    items.Add(name);
  return items;
}

// Only Code keeps its name: Last becomes LastPrice and any other item gets an E, so Bid gives
// BidE. The Last links in the expected blocks therefore show that a formula uses the English name
// and not the display name.
CString English(const CString& display) {
  if (display == "Code") return "Code";
  if (display == "Last") return "LastPrice";
  return display + "E";
}

// Plays the symbol master with two codes, which makes 9999 in the cases below the code to be left
// out.
bool Known(const CString& code) { return code == "7203" || code == "6758"; }

TEST(DdeExport, CellAddresses) {
  struct Case {
    int col, row;
    const char* address;
  };
  // The cases sit on the carries of a column count that has no zero digit: 26 is Z and 27 is AA,
  // 52 is AZ and 53 is BA (2 * 26 + 1), and 702 (26 * 26 + 26) is ZZ, the last column with two
  // letters.
  const Case cases[] = {{1, 1, "A1"},   {2, 2, "B2"},    {26, 3, "Z3"},      {27, 4, "AA4"},
                        {52, 5, "AZ5"}, {53, 6, "BA6"},  {702, 10, "ZZ10"},  {28, 100, "AB100"}};
  for (const Case& c : cases) EXPECT_EQ(ddeexport::GetCellAddress(c.col, c.row).str(), c.address) << c.col;
}

TEST(DdeExport, NumberFormatsFollowTheItemsPlace) {
  const CStringArray items = ItemList();
  struct Case {
    const char* item;
    const char* format;
  };
  // Places 0, 1, 3 and 4 show whole, places 8, 9 and 13 get separators, and the rest fall through
  // to four decimals, as does a name that is not in the list.
  const Case cases[] = {{"Code", "##############"},      {"Name", "##############"},
                        {"Month", "##############"},     {"Time", "##############"},
                        {"Vol", "###,###,###,###,##0"}, {"OI", "###,###,###,###,##0"},
                        {"AVol", "###,###,###,###,##0"}, {"SymName", "0.0000"},
                        {"Last", "0.0000"},              {"Unknown", "0.0000"}};
  for (const Case& c : cases) EXPECT_EQ(ddeexport::GetNumberFormat(c.item, items).str(), c.format) << c.item;
}

TEST(DdeExport, ExportListsKeepKnownCodesAfterAnEmptyEntry) {
  auto lists = ddeexport::CollectExportLists({"7203", "9999", "6758", "7203"}, {"Code", "Last"}, Known);
  EXPECT_EQ(lists.symbols, (std::vector<CString>{"", "7203", "6758", "7203"})) << "unknown left out, twice kept";
  EXPECT_EQ(lists.items, (std::vector<CString>{"Code", "Last"}));
  // The empty entry is there even when no code is known, so the labels still have their row or
  // column.
  EXPECT_EQ(ddeexport::CollectExportLists({"9999"}, {}, Known).symbols, std::vector<CString>{""});
}

std::vector<std::vector<std::string>> Texts(const std::vector<std::vector<CString>>& block) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : block) {
    out.emplace_back();
    for (const CString& t : row) out.back().push_back(t.str());
  }
  return out;
}

TEST(DdeExport, TheBlockInBothLayouts) {
  const auto lists = ddeexport::CollectExportLists({"7203", "6758"}, {"Code", "Last"}, Known);
  using Block = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    bool horizontal, withNames;
    Block block;
  };
  // Horizontal gives a row per symbol, vertical a row per item. Without names the label row stays
  // as empty texts, so a link keeps the same cell either way.
  const Case cases[] = {
      {"horizontal with names",
       true,
       true,
       {{"Code", "Last"}, {"=KTDDE|7203!Code", "=KTDDE|7203!LastPrice"}, {"=KTDDE|6758!Code", "=KTDDE|6758!LastPrice"}}},
      {"horizontal without names",
       true,
       false,
       {{"", ""}, {"=KTDDE|7203!Code", "=KTDDE|7203!LastPrice"}, {"=KTDDE|6758!Code", "=KTDDE|6758!LastPrice"}}},
      {"vertical with names",
       false,
       true,
       {{"Code", "=KTDDE|7203!Code", "=KTDDE|6758!Code"}, {"Last", "=KTDDE|7203!LastPrice", "=KTDDE|6758!LastPrice"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texts(ddeexport::BuildBlock(lists, c.horizontal, c.withNames, English)), c.block) << c.name;
  // 9999 is unknown, so only the empty entry is left: one label row across, or one label column
  // down.
  const auto none = ddeexport::CollectExportLists({"9999"}, {"Code", "Last"}, Known);
  EXPECT_EQ(Texts(ddeexport::BuildBlock(none, true, true, English)), (Block{{"Code", "Last"}})) << "labels only";
  EXPECT_EQ(Texts(ddeexport::BuildBlock(none, false, true, English)), (Block{{"Code"}, {"Last"}}));
}

// Returns a reference into the sheet, so the sheet must outlive the result. A cell that was not
// written reads as a default CellValue, held in a static so that the reference to it stays valid.
const CellValue& At(const platform::xlsx::Sheet& sheet, const std::string& address) {
  // Address to zero-based (row, column), one or two letters.
  int col = 0;
  // Letters count in base 26 with A as 1: for "AA4" col goes to 1, then to 1 * 26 + 1 = 27. The
  // loop leaves i at the first digit, where the row starts.
  size_t i = 0;
  for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i)
    col = col * 26 + (address[i] - 'A' + 1);
  const int row = std::stoi(address.substr(i));
  static const CellValue none;
  // The key is (row, column) from zero, so B3, row 3 and column 2, is looked up as {2, 1}.
  auto it = sheet.cells.find({row - 1, col - 1});
  return it == sheet.cells.end() ? none : it->second;
}

TEST(DdeExport, TheSheetStartsAtB2WithLabelsAndFormats) {
  const auto lists = ddeexport::CollectExportLists({"7203"}, {"Code", "Last"}, Known);
  const ddeexport::SheetLook look{"Body", "Header"};
  const auto sheet = ddeexport::BuildSheet(lists, ItemList(), true, true, English, look);
  // One label row and one symbol row of two items each, so nothing is written outside B2 to C3.
  EXPECT_EQ(sheet.cells.size(), 4u);
  EXPECT_EQ(At(sheet, "B2").text, "Code");
  EXPECT_EQ(At(sheet, "B2").kind, CellValue::Kind::Text);
  EXPECT_EQ(At(sheet, "B3").text, "=KTDDE|7203!Code");
  EXPECT_EQ(At(sheet, "B3").kind, CellValue::Kind::Formula);
  EXPECT_EQ(At(sheet, "B3").numberFormat, "##############");
  EXPECT_EQ(At(sheet, "C3").numberFormat, "0.0000");
  EXPECT_EQ(At(sheet, "B3").fontName, "Body");
  EXPECT_EQ(At(sheet, "B3").fontSize, 9);
  const CellValue& label = At(sheet, "C2");
  EXPECT_EQ(label.fontName, "Header");
  EXPECT_EQ(label.fontSize, 8);
  EXPECT_TRUE(label.bold);
  EXPECT_EQ(label.fontColour, 0xFFFFFF);
  EXPECT_TRUE(label.centred);
  EXPECT_EQ(label.fillColour, 0x339966);
  EXPECT_EQ(label.right.style, Border::Style::Thick);
  EXPECT_EQ(label.right.colour, 0xFF9900u);
  EXPECT_EQ(label.top.style, Border::Style::Thick) << "the block's top edge";
  EXPECT_EQ(At(sheet, "B3").left.style, Border::Style::Thick) << "the block's left edge";
  // B3 lies below the label row, so it is on the block's left and bottom edges but not on its top
  // edge.
  EXPECT_EQ(At(sheet, "B3").top.style, Border::Style::None);
  EXPECT_EQ(At(sheet, "C3").bottom.style, Border::Style::Thick) << "the block's bottom edge";
  // Widths are keyed by the zero-based column, so 1 and 2 are B and C; in the horizontal layout
  // both hold labels.
  EXPECT_EQ(sheet.columnWidths, (std::map<int, double>{{1, 6}, {2, 6}})) << "the label columns";

  const auto plain = ddeexport::BuildSheet(lists, ItemList(), true, false, English, look);
  EXPECT_EQ(At(plain, "B2").text, "");
  EXPECT_EQ(At(plain, "B2").fillColour, -1) << "no fill without the names";
  EXPECT_EQ(At(plain, "B2").bottom.style, Border::Style::None);
  EXPECT_TRUE(At(plain, "B2").bold) << "the label look stays";

  const auto vertical = ddeexport::BuildSheet(lists, ItemList(), false, true, English, look);
  EXPECT_EQ(At(vertical, "B3").text, "Last");
  EXPECT_EQ(At(vertical, "C3").text, "=KTDDE|7203!LastPrice");
  EXPECT_EQ(At(vertical, "C3").numberFormat, "0.0000");
  // B3 is the bottom row of this block, so the thick line under B2 comes from the label look and
  // not from the block's edge.
  EXPECT_EQ(At(vertical, "B2").bottom.style, Border::Style::Thick) << "each label cell's bottom";
  EXPECT_EQ(vertical.columnWidths, (std::map<int, double>{{1, 6}}));
}

TEST(DdeExport, TheWorkbookHoldsTheLinkFormulas) {
  // The process id keeps test programs that run at the same time from writing the same file.
  const fs::path path = fs::temp_directory_path() / ("ddeexport_" + std::to_string(::getpid()) + ".xlsx");
  const auto lists = ddeexport::CollectExportLists({"7203"}, {"Code"}, Known);
  const auto sheet = ddeexport::BuildSheet(lists, ItemList(), true, true, English, {"Body", "Header"});
  std::string error;
  ASSERT_TRUE(platform::xlsx::WriteWorkbook(path.string(), {sheet}, &error)) << error;
  const std::string xml = qntest::SheetXml(path.string());
  // The cell's text starts with an equals sign, but the f element in the file holds the formula
  // without it.
  EXPECT_NE(xml.find("<f>KTDDE|7203!Code</f>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("r=\"B2\""), std::string::npos);
  fs::remove(path);
}

}  // namespace
