// The Excel link's geometry: start cells as the screen reads them, the
// sheet's column names, and the block of link formulas with its write and
// header ranges in both layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zb_dde/ExcelLink.h"

namespace {

// Pins down cell parsing, column naming and block building with tables of inputs and expected
// results, for a sheet of columns A to IV and rows 1 to 65536. Choice makes the input for both
// block tests, one for blocks that fit and one for refusals. Ranges are checked as sheet
// addresses, while single cells are looked up by row and column inside the block, counted from 1.
TEST(ExcelLinkCells, StartCellsAreReadAsTheSheetAllowsThem) {
  struct Case {
    const char* text;
    bool valid;
    const char* column;
    int row;
  } cases[] = {
      {"A1", true, "A", 1},          {"c4", true, "C", 4},         {"iv1", true, "IV", 1},
      {"AB12", true, "AB", 12},      {"A65536", true, "A", 65536}, {"IV65536", true, "IV", 65536},
      {"Z10", true, "Z", 10},        {"A0", false, "", 0},         {"A01", false, "", 0},
      {"1A", false, "", 0},          {"IW1", false, "", 0},        {"JA1", false, "", 0},
      {"A65537", false, "", 0},      {"A", false, "", 0},          {"", false, "", 0},
      {"A1B", false, "", 0},         {"ABC1", false, "", 0},       {"A123456", false, "", 0},
      {"AA", false, "", 0},          {"A 1", false, "", 0},        {"A999999", false, "", 0},
  };
  for (const Case& c : cases) {
    const zb_dde::CellReference cell = zb_dde::ParseCellReference(c.text);
    EXPECT_EQ(cell.valid, c.valid) << c.text;
    // For a refused text only the valid flag is checked, so column and row carry no promise there.
    if (!c.valid) continue;
    EXPECT_EQ(cell.column, c.column) << c.text;
    EXPECT_EQ(cell.row, c.row) << c.text;
  }
}

TEST(ExcelLinkCells, TheSheetHasTwoHundredAndFiftySixNamedColumns) {
  const auto& names = zb_dde::BuildColumnNames();
  // The size has to hold before the indexing below, so a failure here ends the test.
  ASSERT_EQ(names.size(), 256u);
  EXPECT_EQ(names[0], "A");
  EXPECT_EQ(names[25], "Z");
  EXPECT_EQ(names[26], "AA");
  EXPECT_EQ(names[51], "AZ");
  EXPECT_EQ(names[52], "BA");
  EXPECT_EQ(names[255], "IV");
}

// Codes repeat after four symbols and names after three fields. The market "3" is set apart from
// the codes and shows up joined to them in the formulas, as in '3USD/JPY'.
zb_dde::LinkChoice Choice(int symbols, int fields, const char* start, bool header, bool pattern) {
  zb_dde::LinkChoice c;
  c.market = "3";
  const char* codes[] = {"USD/JPY", "EUR/JPY", "GBP/JPY", "AUD/JPY"};
  const char* names[] = {"BID", "ASK", "LAST"};
  for (int i = 0; i < symbols; ++i) c.symbols.push_back(codes[i % 4]);
  // The comma keeps both pushes in the loop body, so fields and labels stay the same length and in
  // the same order. The "L" prefix lets a test tell a label from a field name.
  for (int i = 0; i < fields; ++i) c.fields.push_back(names[i % 3]), c.labels.push_back(std::string("L") + names[i % 3]);
  c.startCell = start;
  c.header = header;
  c.pattern = pattern;
  return c;
}

TEST(ExcelLinkBlock, RangesAndCellsFollowTheLayout) {
  struct Case {
    const char* name;
    int symbols, fields;
    const char* start;
    bool header, pattern;
    int rows, columns;
    const char *write, *headerRange;
  } cases[] = {
      {"normal with header", 3, 2, "C4", true, false, 4, 2, "C4:D7", "C4:D4"},
      {"pattern with header", 3, 2, "C4", true, true, 2, 4, "C4:F5", "C4:C5"},
      {"normal without header", 3, 2, "C4", false, false, 3, 2, "C4:D6", ""},
      {"pattern without header", 3, 2, "C4", false, true, 2, 3, "C4:E5", ""},
      {"the last row exactly", 1, 1, "A65536", false, false, 1, 1, "A65536:A65536", ""},
      {"the last column exactly", 1, 1, "iv1", false, false, 1, 1, "iv1:IV1", ""},
      {"across a two-letter column", 1, 3, "Y2", true, false, 2, 3, "Y2:AA3", "Y2:AA2"},
  };
  for (const Case& c : cases) {
    zb_dde::LinkBlock block;
    std::string message;
    ASSERT_TRUE(zb_dde::BuildLinkBlock(Choice(c.symbols, c.fields, c.start, c.header, c.pattern), &block, &message))
        << c.name;
    EXPECT_EQ(block.rows, c.rows) << c.name;
    EXPECT_EQ(block.columns, c.columns) << c.name;
    // The first corner is the start text as typed and the second is computed, hence "iv1:IV1".
    // Three symbols and two fields from C4 with a header take 4 rows and 2 columns, ending at D7;
    // the pattern layout swaps the two and ends at F5.
    EXPECT_EQ(block.writeRange, c.write) << c.name;
    EXPECT_EQ(block.headerRange, c.headerRange) << c.name;
    // A header adds one label per field: 3 * 2 + 2 = 8 cells in either layout.
    EXPECT_EQ(block.cells.size(), static_cast<size_t>(c.symbols * c.fields + (c.header ? c.fields : 0))) << c.name;
  }
  // Three symbols, two fields, header, normal layout: labels fill the first
  // row, the first symbol's formulas the second.
  zb_dde::LinkBlock normal, pattern;
  std::string message;
  ASSERT_TRUE(zb_dde::BuildLinkBlock(Choice(3, 2, "C4", true, false), &normal, &message));
  EXPECT_EQ(normal.cells.at({1, 1}), "LBID");
  EXPECT_EQ(normal.cells.at({1, 2}), "LASK");
  EXPECT_EQ(normal.cells.at({2, 1}), "=LXSED|'3USD/JPY'!BID");
  EXPECT_EQ(normal.cells.at({2, 2}), "=LXSED|'3USD/JPY'!ASK");
  // Row 4 is the header row plus the third symbol, and column 2 is the second field.
  EXPECT_EQ(normal.cells.at({4, 2}), "=LXSED|'3GBP/JPY'!ASK");
  // In the pattern layout the labels fill the first column, the first
  // symbol's formulas the second.
  ASSERT_TRUE(zb_dde::BuildLinkBlock(Choice(3, 2, "C4", true, true), &pattern, &message));
  EXPECT_EQ(pattern.cells.at({1, 1}), "LBID");
  EXPECT_EQ(pattern.cells.at({2, 1}), "LASK");
  EXPECT_EQ(pattern.cells.at({1, 2}), "=LXSED|'3USD/JPY'!BID");
  EXPECT_EQ(pattern.cells.at({2, 2}), "=LXSED|'3USD/JPY'!ASK");
  EXPECT_EQ(pattern.cells.at({1, 4}), "=LXSED|'3GBP/JPY'!BID");
}

// Each of the first four cases goes just one row or column too far. IU1 is column 255, and two
// symbols plus the label column need 255 to 257, one more than the sheet has.
TEST(ExcelLinkBlock, ABlockBeyondTheSheetOrABadStartIsRefusedWithNothingBuilt) {
  struct Case {
    const char* name;
    int symbols, fields;
    const char* start;
    bool header, pattern;
  } cases[] = {
      {"one row past the last", 2, 1, "A65536", false, false},
      {"a header past the last row", 1, 1, "A65536", true, false},
      {"one column past the last", 1, 2, "IV1", false, false},
      {"pattern past the last column", 2, 1, "IU1", true, true},
      {"an invalid start cell", 1, 1, "A0", false, false},
      {"no start cell", 1, 1, "", false, false},
  };
  for (const Case& c : cases) {
    zb_dde::LinkBlock block;
    std::string message;
    EXPECT_FALSE(zb_dde::BuildLinkBlock(Choice(c.symbols, c.fields, c.start, c.header, c.pattern), &block, &message))
        << c.name;
    EXPECT_FALSE(message.empty()) << c.name;
    EXPECT_TRUE(block.cells.empty()) << c.name;
  }
}

}  // namespace
