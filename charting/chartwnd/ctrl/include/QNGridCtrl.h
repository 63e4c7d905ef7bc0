#pragma once
// The owner-drawn grid of the data window's full mode. It keeps no cell
// contents: row 0 is the header, row r shows x-axis slot r - 1 of the
// chart, column 0 the time and the others prices and indicator values,
// painted straight from the chart's data for the visible rows only.
#include <string>
#include <vector>

#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

class CDC;
class CQNMainProp;

// A cell of the grid; -1, -1 is none.
struct QNGridCell {
  int row = -1;
  int col = -1;
  bool operator==(const QNGridCell&) const = default;
};

// The record of the grid's WM_NOTIFY: the header, then the cell.
struct QNGridNotify {
  NMHDR hdr;
  int row;
  int col;
};
constexpr int QN_GRID_FOCUS_LEAVING = -100, QN_GRID_FOCUS_CHANGED = -101;
constexpr UINT_PTR QN_GRID_TIMER = 513;

class CQNGridCtrl : public CWnd {
 public:
  CQNGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
  ~CQNGridCtrl() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style);
  virtual void OnGridReserved(int) {}

  BOOL SetRowCount(int n);
  BOOL SetColumnCount(int n);
  BOOL SetFixedRowCount(int n);
  BOOL SetFixedColumnCount(int n);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void SetGridLines(int mode);
  int GetGridLines() const { return m_nGridLines; }
  void ResetPosition();
  void ResetScrollBars();
  void SelectRow(int slot);
  QNGridCell SetFocusCell(int row, int col);
  QNGridCell GetFocusCell() const { return m_cellFocus; }
  BOOL GetCellRect(const QNGridCell& cell, CRect& rect);
  QNGridCell GetCellFromPt(CPoint point, BOOL allowFixed = FALSE);
  void EnsureVisible(const QNGridCell& cell);
  BOOL IsCellVisible(const QNGridCell& cell);
  BOOL IsValid(const QNGridCell& cell) const;
  int GetColumnWidth(int col) const;
  int GetRowHeight() const { return m_nRowHeight; }
  int GetVirtualWidth() const;
  int GetVirtualHeight() const;
  int GetFixedRowHeight() const { return m_nFixedRows * m_nRowHeight; }
  int GetFixedColumnWidth() const;
  int GetScrollPos32(int bar) const { return bar == SB_VERT ? m_nVPos : m_nHPos; }
  static int GetMouseScrollLines();

  // Links to the data window's settings (read at every paint).
  const std::string* m_pFontName = nullptr;
  const int* m_pFontSize = nullptr;
  const BOOL* m_pBold = nullptr;
  const COLORREF* m_pBackColor = nullptr;
  const COLORREF* m_pGridColor = nullptr;
  const COLORREF* m_pTextColor = nullptr;
  CQNMainProp* m_pMainProp = nullptr;
  int m_nLayoutPeriod = 7;
  COLORREF m_crFixed;
  int m_nGridLines = 0;
  BOOL m_bAllowDraw = TRUE;
  BOOL m_bWantsTab = TRUE;
  int m_nRows = 0, m_nFixedRows = 0, m_nCols = 0, m_nFixedCols = 0;
  std::vector<unsigned> m_vColWidths;
  int m_nSpaceWidth = 4;
  int m_nDefColWidth = 50;
  int m_nRowHeight = 10;
  int m_nVMax = 0, m_nHMax = 0;
  int m_nVPos = 0, m_nHPos = 0;
  int m_nMouseState = 0;
  CPoint m_ptDown{0, 0}, m_ptLast{0, 0};
  QNGridCell m_cellPressed;
  QNGridCell m_cellFocus;
  UINT_PTR m_nTimer = 0;
  int m_nTimerInterval = 25;
  int m_nWheelLines;

 protected:
  void OnPaint();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  UINT OnGetDlgCode();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  BOOL OnEraseBkgnd(CDC* dc);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnCaptureChanged(CWnd* wnd);
  DECLARE_MESSAGE_MAP()

 private:
  QNGridCell TopLeftNonFixed() const;
  // The last visible row and column from the top-left cell.
  QNGridCell BottomRightVisible(BOOL fully) const;
  int VisibleWidth() const;
  int VisibleHeight() const;
  void Notify(int code, const QNGridCell& cell);
  void DrawFocusRow(CDC* dc);
  void DrawCells(CDC* dc);
  void DrawMainChartOnlyCells(CDC* dc);
  COLORREF BackColour() const;
  COLORREF TextColour() const;
};
