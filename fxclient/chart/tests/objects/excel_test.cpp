// Cells written into a worksheet through the spreadsheet wrappers: the
// cell of a row and column, texts as UTF-8, alignment and number formats
// over a range, cells outside the sheet's limits, no sheet, and a stopped
// export.
#include <gtest/gtest.h>

#include <string>

#include "ExcelWrap.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"

namespace {

// A progress window that answers message 1224 with whether the export
// may go on.
class Progress : public CWnd {
 public:
  // The answer to the next question; 1 lets the export go on and 0 stops it.
  LRESULT run = 1;
  int asked = 0;

 protected:
  LRESULT OnAskRun(WPARAM, LPARAM) {
    ++asked;
    return run;
  }
  DECLARE_MESSAGE_MAP()
};

// Routes message 1224 to OnAskRun; without this entry neither the answer nor the count would work.
BEGIN_MESSAGE_MAP(Progress, CWnd)
  ON_MESSAGE(1224, OnAskRun)
END_MESSAGE_MAP()

VARIANT Text(const char* sjis) { return VariantFromSjis(sjis); }

TEST(ExcelCells, TextsGoToTheCellOfRowAndNextColumn) {
  AfxWinInit();
  platform::xlsx::Sheet sheet;
  CExcelSheet wrapper(&sheet);
  // Rows count from 1 but columns from 0, so row 2, column 1 is the cell {1, 1}. The last valid
  // column is 255 and the last row 65536. An alignment of -1 means none, and 4 is accepted without
  // centring the text.
  struct Case {
    int row, column;
    const char* text;
    int alignment, result;
    int cellRow, cellColumn;  // 0-based, -1: nothing written
    bool centred;
  } cases[] = {
      {1, 0, "open", -1, 1, 0, 0, false},
      {2, 1, "\x93\xfa\x95\x74", kExcelAlignCenterNumber, 1, 1, 1, true},  // 日付 in Shift-JIS
      {4, 1, "xlCenter is negative: not applied", kExcelAlignCenter, 1, 3, 1, false},
      {5, 1, "right", 4, 1, 4, 1, false},
      {3, 255, "last column", -1, 1, 2, 255, false},
      {1, 256, "past IV", -1, 0, -1, -1, false},
      {0, 0, "row 0", -1, 0, -1, -1, false},
      {65537, 0, "past the last row", -1, 0, -1, -1, false},
  };
  for (const Case& c : cases) {
    // The sheet is shared by all the cases, so a refused cell is recognised by the number of cells
    // staying the same.
    const size_t before = sheet.cells.size();
    EXPECT_EQ(SetData2ExcelSheet(&wrapper, c.row, c.column, c.text, c.alignment), c.result) << c.text;
    if (c.cellRow < 0) {
      EXPECT_EQ(sheet.cells.size(), before) << c.text;
      continue;
    }
    const platform::xlsx::CellValue& cell = sheet.cells.at({c.cellRow, c.cellColumn});
    EXPECT_EQ(cell.kind, platform::xlsx::CellValue::Kind::Text);
    EXPECT_EQ(cell.centred, c.centred) << c.text;
  }
  EXPECT_EQ(sheet.cells.at({1, 1}).text, "\xe6\x97\xa5\xe4\xbb\x98");
  EXPECT_EQ(sheet.cells.at({0, 0}).text, "open");
  // No sheet answers 1 like a written cell, while a cell outside the limits answers 0.
  EXPECT_EQ(SetData2ExcelSheet(nullptr, 1, 0, "x", -1), 1) << "no sheet";
}

TEST(ExcelCells, RangesTakeValuesFormatsAndAlignments) {
  platform::xlsx::Sheet sheet;
  CExcelSheet wrapper(&sheet);
  VARIANT from = Text("B2"), to = Text("C3");
  // The corners are passed in reverse, C3 before B2, and still give the four cells in rows and
  // columns 1 to 2, counted from 0.
  CExcelCellBlock block(wrapper.GetCellBlock(to, from));
  ASSERT_NE(block.GetDispatch(), nullptr);
  VARIANT format = Text("0.00_ ");
  block.SetNumberFormatLocal(&format);
  VARIANT number;
  number.vt = VT_I4;
  number.lVal = 42;
  block.SetValue(&number);
  VARIANT centre;
  centre.vt = VT_I4;
  // Set directly on a range, the negative constant does centre the cells, unlike through
  // SetData2ExcelSheet.
  centre.lVal = kExcelAlignCenter;
  block.SetHorizontalAlignment(&centre);
  ASSERT_EQ(sheet.cells.size(), 4u);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) {
      const platform::xlsx::CellValue& cell = sheet.cells.at({r, c});
      EXPECT_EQ(cell.kind, platform::xlsx::CellValue::Kind::Number);
      EXPECT_EQ(cell.number, 42);
      EXPECT_EQ(cell.numberFormat, "0.00_ ");
      EXPECT_TRUE(cell.centred);
    }
  // "3B" is no cell name and the other variant is empty; both give null, as does a wrapper without
  // a sheet.
  VARIANT bad = Text("3B"), none;
  EXPECT_EQ(wrapper.GetCellBlock(bad, bad), nullptr);
  EXPECT_EQ(wrapper.GetCellBlock(none, from), nullptr);
  EXPECT_EQ(CExcelSheet().GetCellBlock(from, from), nullptr);
  for (VARIANT* v : {&from, &to, &format, &bad}) VariantClear(v);
}

// An export fills an array of texts and hands it to a range at once: each
// cell takes its element; stores outside the array are ignored.
TEST(ExcelCells, ArraysOfTextsFillARange) {
  // Each bound is a count and a lowest index, so the array has 2 rows and 3 columns, both counted
  // from 0. Unlike SetData2ExcelSheet, PutData2ExcelArray takes a row that starts at 0.
  const SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 0}};
  VARIANT array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(array.parray, nullptr);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(PutData2ExcelArray(&array, r, c, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str(), nullptr, 0), 1);
  EXPECT_EQ(PutData2ExcelArray(&array, 2, 0, "outside", nullptr, 0), 1) << "a failed store is ignored";
  EXPECT_EQ(PutData2ExcelArray(nullptr, 0, 0, "none", nullptr, 0), 1);
  platform::xlsx::Sheet sheet;
  CExcelSheet wrapper(&sheet);
  // B5 to E6 is four columns wide and the array only three, so column E gets no cells and 2 * 3 =
  // 6 are written.
  VARIANT from = Text("B5"), to = Text("E6");
  CExcelCellBlock block(wrapper.GetCellBlock(from, to));
  block.SetValue(&array);
  EXPECT_EQ(sheet.cells.at({4, 1}).text, "r0c0");
  EXPECT_EQ(sheet.cells.at({5, 3}).text, "r1c2");
  EXPECT_EQ(sheet.cells.count({4, 4}), 0u) << "past the array's columns";
  EXPECT_EQ(sheet.cells.size(), 6u);
  // The variants own the array and the strings, which are freed here by hand.
  for (VARIANT* v : {&array, &from, &to}) VariantClear(v);
}

TEST(ExcelCells, AStoppedExportWritesNothing) {
  AfxWinInit();
  Progress progress;
  // The question is sent to the window handle, so the window must exist before the first call.
  ASSERT_TRUE(progress.CreateEx(0, nullptr, "progress", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  platform::xlsx::Sheet sheet;
  CExcelSheet wrapper(&sheet);
  EXPECT_EQ(SetData2ExcelSheet2(&wrapper, 1, 0, "go", progress.m_hWnd, -1), 1);
  EXPECT_EQ(sheet.cells.at({0, 0}).text, "go");
  progress.run = 0;
  // The window is asked before the cell is written; its 0 becomes the result and nothing reaches
  // the sheet.
  EXPECT_EQ(SetData2ExcelSheet2(&wrapper, 2, 0, "stopped", progress.m_hWnd, -1), 0);
  EXPECT_EQ(sheet.cells.count({1, 0}), 0u);
  EXPECT_EQ(progress.asked, 2);
  // The sheet is checked first, so a missing one answers 1 even though the window would have said
  // stop.
  EXPECT_EQ(SetData2ExcelSheet2(nullptr, 2, 0, "no sheet", progress.m_hWnd, -1), 1);
  EXPECT_EQ(progress.asked, 2) << "no sheet: nothing asked";
  progress.DestroyWindow();
}

}  // namespace
