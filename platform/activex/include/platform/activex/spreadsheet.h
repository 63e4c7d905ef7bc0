#pragma once
// CSpreadSheet: the one window wrapper through which every screen drives
// the spreadsheet grid control (platform/activex/grid.h), and CFontDispatch,
// the driver of the control's font object.
//
// A screen creates the control with Create (or attaches a CSpreadSheet to
// a window that holds one); each operation is one call on the control
// living in the window. With no control in the window an operation does
// nothing and reads give 0, FALSE or empty. No operation throws.
//
// Texts are Shift-JIS bytes; text arguments and results of the methods
// travel in VARIANTs (BSTR) as the control's interface has them. Handles
// (print DC, window) are pointer-sized here.
#include "platform/activex/grid.h"
#include "platform/com/com.h"
#include "platform/com/dispatch.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

// {41F841C1-AE16-11D5-8817-0050DA6EF5E5}
extern const CLSID CLSID_SpreadSheet;

// Drives a font object (Name 0, Size 2 as currency, Bold 3, Italic 4,
// Underline 5, Strikethrough 6, Weight 7, Charset 8); releases it when
// destroyed.
class CFontDispatch : public CDispatchDriver {
 public:
  using CDispatchDriver::CDispatchDriver;

  CString GetName() const;
  void SetName(const char* name);
  double GetSize() const;  // points
  void SetSize(double points);
  BOOL GetBold() const;
  void SetBold(BOOL on);
  BOOL GetItalic() const;
  void SetItalic(BOOL on);
  BOOL GetUnderline() const;
  void SetUnderline(BOOL on);
  BOOL GetStrikethrough() const;
  void SetStrikethrough(BOOL on);
  SHORT GetWeight() const;
  void SetWeight(SHORT weight);
  SHORT GetCharset() const;
  void SetCharset(SHORT charset);
};

// A font object of its own (the font of a GridFont).
IDispatch* CreateFontObject(const platform::activex::GridFont& font);
// The font a font object describes; false when it is none.
bool ReadFontObject(IDispatch* font, platform::activex::GridFont* out);

class CSpreadSheet : public CWnd {
  DECLARE_DYNCREATE(CSpreadSheet)

 public:
  CSpreadSheet() = default;

  // Makes the control's window and the control in it.
  BOOL Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The control in this window (null when none).
  platform::activex::SpreadGrid* Grid() const { return platform::activex::SpreadGrid::Of(this); }
  // The control's events go to the sink.
  void SetEventSink(std::function<void(platform::activex::GridEvent&)> sink);

  // Current cell, block and scrolling.
  void SetCol(LONG col);
  LONG GetCol() const;
  void SetRow(LONG row);
  void SetCol2(LONG col);
  void SetRow2(LONG row);
  void SetBlockMode(BOOL on);
  LONG GetActiveCol() const;
  LONG GetActiveRow() const;
  void SetActiveCell(LONG col, LONG row);
  BOOL GetEditMode() const;
  void SetEditMode(BOOL on);
  void SetEditModePermanent(BOOL on);
  void SetEditModeReplace(BOOL on);
  void SetTopRow(LONG row);
  void ShowCell(LONG col, LONG row, LONG position);

  // Sheet size.
  void SetMaxCols(LONG count);
  LONG GetMaxCols() const;
  void SetMaxRows(LONG count);
  LONG GetMaxRows() const;
  LONG GetDataRowCnt() const;
  LONG GetDataColCnt() const;

  // Cell values.
  void SetText(const char* text);
  void SetText(LONG col, LONG row, const VARIANT& text);
  BOOL GetText(LONG col, LONG row, VARIANT* text) const;
  void SetValue(const char* value);
  BOOL GetFloat(LONG col, LONG row, double* value) const;
  BOOL SetFloat(LONG col, LONG row, double value);
  void ClearBlock(LONG col, LONG row, LONG col2, LONG row2, BOOL dataOnly);

  // Cell types.
  void SetCellType(LONG type);
  LONG GetCellType() const;
  void SetTypeHAlign(LONG align);
  void SetTypeDateFormat(LONG format);
  void SetTypeDateOption(BOOL on);
  void SetTypeDateSeparator(SHORT separator);
  void SetTypeTime24Hour(LONG mode);
  void SetTypeTimeSeconds(BOOL on);
  void SetTypeTimeSeparator(SHORT separator);
  void SetTypeNumberDecPlaces(SHORT places);
  void SetTypeNumberOption(LONG value);
  void SetTypeNumberShowSep(BOOL on);
  void SetTypeNumberSeparator(const char* separator);
  void SetTypeNumericOption(BOOL on);
  void SetTypePercentDecPlaces(SHORT places);
  void SetTypePercentOption(LONG value);
  void SetTypePercentMode(LONG mode);
  void SetTypeCurrencySeparator(const char* separator);
  void SetTypeCurrencySymbol(const char* symbol);
  void SetTypeCurrencyDecPlaces(SHORT places);
  void SetTypeCurrencyShowSep(BOOL on);
  void SetTypeCurrencyShowSymbol(BOOL on);
  void SetTypeButtonText(const char* text);
  void SetTypeButtonTextColor(COLORREF colour);
  void SetTypeTextOption(BOOL on);

  // Fonts, colours, borders and locking.
  void SetFontName(const char* name);
  void SetFontSize(float size);
  float GetFontSize() const;
  void SetFontBold(BOOL on);
  BOOL GetFontBold() const;
  void SetFontItalic(BOOL on);
  BOOL GetFontItalic() const;
  void SetFontStrikethru(BOOL on);
  BOOL GetFontStrikethru() const;
  void SetFontUnderline(BOOL on);
  BOOL GetFontUnderline() const;
  void SetFont(IDispatch* font);
  void SetFont(const CFontDispatch& font) { SetFont(font.m_lpDispatch); }
  CFontDispatch GetFont() const;
  void SetForeColor(COLORREF colour);
  void SetBackColor(COLORREF colour);
  void SetShadowColor(COLORREF colour);
  void SetShadowText(COLORREF colour);
  BOOL SetRowColorPairs(COLORREF back1, COLORREF text1, COLORREF back2, COLORREF text2);
  void SetCellBorder(LONG col, LONG row, LONG col2, LONG row2, SHORT index, COLORREF colour, LONG style);
  void SetLock(BOOL on);
  void SetLockColor(COLORREF colour);
  void SetProtect(BOOL on);
  BOOL GetProtect() const;

  // Columns, rows, sorting and searching.
  void SetColWidth(LONG col, double width);
  double GetColWidth(LONG col) const;
  void SetRowHeight(LONG row, double height);
  double GetRowHeight(LONG row) const;
  double GetMaxTextRowHeight(LONG row) const;
  double GetCellTextWidth() const;
  double GetMaxTextColWidth(LONG col) const;
  void SetColHidden(BOOL hidden);
  BOOL GetColHidden() const;
  void SetColsFrozen(LONG count);
  void SetRowHeadersShow(BOOL show);
  void InsertRows(LONG row, LONG count);
  void DeleteRows(LONG row, LONG count);
  void InsertCols(LONG col, LONG count);
  void DeleteCols(LONG col, LONG count);
  void SwapRows(LONG row, LONG row2, LONG destRow);
  void CopyColRange(LONG col, LONG col2, LONG destCol);
  void CopyRowRange(LONG row, LONG row2, LONG destRow);
  LONG GetRowItemData(LONG row) const;
  void SetRowItemData(LONG row, LONG value);
  void SetSortKey(SHORT key, LONG col);
  void SetSortKeyOrder(SHORT key, LONG order);
  BOOL Sort(LONG col, LONG row, LONG col2, LONG row2, LONG by, VARIANT* keys, VARIANT* orders);
  LONG SearchCol(LONG col, LONG row, LONG row2, const char* text, LONG flags) const;

  // Cell spans.
  BOOL AddCellSpan(LONG col, LONG row, LONG numCols, LONG numRows);
  LONG GetCellSpan(LONG col, LONG row, VARIANT* anchorCol, VARIANT* anchorRow, VARIANT* numCols,
                   VARIANT* numRows) const;
  void RemoveCellSpan(LONG col, LONG row);
  LONG GetSpanState() const;

  // Selection.
  void SetSelection(LONG col, LONG row, LONG col2, LONG row2);
  void AddSelection(LONG col, LONG row, LONG col2, LONG row2);
  void ClearSelection();
  void GetSelection(LONG index, VARIANT* col, VARIANT* row, VARIANT* col2, VARIANT* row2) const;
  LONG GetSelectionCount() const;
  LONG GetSelBlockRow() const;
  void SetSelectBlockOptions(SHORT options);
  BOOL IsCellSelected(LONG col, LONG row) const;

  // Geometry, cursor and text tips.
  void GetCellFromScreenCoord(LONG* col, LONG* row, LONG x, LONG y) const;
  BOOL GetCellRect(LONG col, LONG row, LONG* x, LONG* y, LONG* width, LONG* height) const;
  void GetClientArea(LONG* width, LONG* height) const;
  void WidthToColUnits(LONG width, float* units) const;
  void SetCursorIcon(IDispatch* picture);
  void SetCursorStyle(LONG style);
  void SetCursorType(LONG type);
  void SetTextTipMode(LONG mode);
  void SetTextTipDelay(LONG delay);
  BOOL SetTextTipAppearance(const char* fontName, SHORT size, BOOL bold, BOOL italic, COLORREF back,
                            COLORREF text);
  LONG_PTR GetHWnd() const { return reinterpret_cast<LONG_PTR>(m_hWnd); }

  // Repainting.
  void SetReDraw(BOOL on);
  void Refresh();

  // Printing.
  void SetPrintOption78(const char* text);
  void SetPrintOption85(const char* text);
  void SetPrintHeader(const char* text);
  void SetPrintFooter(const char* text);
  void SetPrintOption79(BOOL on);
  void SetPrintOption80(BOOL on);
  void SetPrintOption81(BOOL on);
  void SetPrintOption83(BOOL on);
  void SetPrintOption92(BOOL on);
  void SetPrintOption94(LONG value);
  void SetPrintOption95(BOOL on);
  void SetPrintOption282(BOOL on);
  void SetPrintOrientation(LONG orientation);
  LONG GetPrintOrientation() const;
  void SetPrintMarginBottom(LONG twips);
  void SetPrintMarginLeft(LONG twips);
  void SetPrintMarginRight(LONG twips);
  void SetPrintMarginTop(LONG twips);
  LONG GetPrintMarginBottom() const;
  LONG GetPrintMarginLeft() const;
  LONG GetPrintMarginRight() const;
  LONG GetPrintMarginTop() const;
  void SetPrintDC(LONG_PTR hdc);
  void PrintSheet(VARIANT* option);
  LONG GetPrintPageCount() const;

  // Files and clipboard.
  BOOL ExportToExcel(const char* fileName, const char* sheetName, const char* third);
  BOOL SaveExcelFile(const char* fileName, BOOL flag, const char* third);
  BOOL ExportRangeToText(LONG col, LONG row, LONG col2, LONG row2, const char* fileName, const char* second,
                         const char* colDelimiter, const char* fourth, LONG fifth, const char* sixth);
  void ClipboardCopy();
  void ClipboardCut();
  void ClipboardPaste();
  void Invoke467();
  void Invoke468();

  // Other settings and commands.
  void SetOption4(BOOL on);
  void SetOption107(LONG value);
  BOOL GetOption47() const;
  void SetOption47(BOOL on);
  void SetOption48(BOOL on);
  void SetOption49(BOOL on);
  void SetOption55(LONG value);
  void SetOption63(LONG value);
  void SetOption75(BOOL on);
  void Invoke478();
};
