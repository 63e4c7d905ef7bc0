#pragma once
// The spreadsheet wrappers the chart objects write cells through: a
// worksheet whose Range (dispatch id 197) gives a range object for two A1
// cell names, and a range whose Value (6), HorizontalAlignment (136) and
// NumberFormatLocal (1097) are put. No spreadsheet program is driven here:
// the worksheet is a platform::xlsx::Sheet that the caller writes out as a
// workbook, and the range object fills its cells.
#include <string>

#include "platform/com/com.h"
#include "platform/com/dispatch.h"
#include "platform/mfc/types.h"
#include "platform/xlsx.h"

// Excel's centre alignment, as its constant (xlCenter) or as the plain
// number 3; the sheet written here knows no other alignment, so any other
// value leaves a cell aligned by its kind.
constexpr LONG kExcelAlignCenter = -4108, kExcelAlignCenterNumber = 3;

class CExcelSheet {
 public:
  CExcelSheet() = default;
  explicit CExcelSheet(platform::xlsx::Sheet* sheet) : m_pSheet(sheet) {}
  void AttachSheet(platform::xlsx::Sheet* sheet) { m_pSheet = sheet; }
  platform::xlsx::Sheet* GetSheet() const { return m_pSheet; }
  // The range object of the cells between two A1 names (texts); null
  // without a sheet or for a name that is no cell. The caller wraps it and
  // releases it.
  IDispatch* GetCellBlock(const VARIANT& cell1, const VARIANT& cell2);

 private:
  platform::xlsx::Sheet* m_pSheet = nullptr;
};

class CExcelCellBlock : public CDispatchDriver {
 public:
  using CDispatchDriver::CDispatchDriver;
  IDispatch* GetDispatch() const { return m_lpDispatch; }
  // Each cell of the range takes the value: a text (BSTR) or a number; a
  // two-dimensional array gives each cell its element (rows the first
  // dimension, from the lower bounds), cells past its ends left as they are.
  void SetValue(const VARIANT* value);
  // A 32-bit integer variant; kExcelAlignCenter centres the cells.
  void SetHorizontalAlignment(const VARIANT* alignment);
  // The number format text of the cells (such as "0.00_ ").
  void SetNumberFormatLocal(const VARIANT* format);

 private:
  void Put(DISPID id, const VARIANT* value);
};

// Stores the text as a text element at (row, column) of the two-dimensional
// array the variant (a VARIANT* of VT_ARRAY | VT_VARIANT) holds; a store
// that fails is ignored. The last two arguments are not used. Always 1.
int PutData2ExcelArray(void* safeArray, int row, int column, const char* text, HWND unused1, int unused2);
// Writes the text into cell (column + 1, row) of the sheet (a
// CExcelSheet*), centred or aligned as `alignment` says when it is not
// negative. 1 without a sheet; 0 when the cell has no A1 name; else 1,
// after one waiting message of the thread has been handled so that the
// windows stay responsive.
int SetData2ExcelSheet(void* sheet, int row, int column, const char* text, int alignment);
// As SetData2ExcelSheet, but 0 first when the progress window answers 0
// to message 1224 (the user stopped the export).
int SetData2ExcelSheet2(void* sheet, int row, int column, const char* text, HWND progress, int alignment);
