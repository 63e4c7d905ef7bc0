#pragma once
// The table: a rectangle laid out as rows and columns with one hosted
// control per position (a cell unless an "item" element changes it).
// Positions may span rows and columns; rows and columns without a fixed
// size share what the fixed ones leave equally, the first ones taking the
// remainder a pixel each. Rows and columns hide, columns move, and the
// first visible columns can be pinned against a sideways scroll of the
// table (their site offsets cancel it, the scrolled ones are clipped at
// the pinned edge and drawn under them). The table draws no lines of its
// own: every cell draws its border by the style "cell-gdi" gives it.
#include <memory>
#include <vector>

#include "ControlImpl.h"
#include "zb_eng/IUXCtlLists.h"

class CUXCtlTable : public CUXControlImpl<IUXCtlTable> {
 public:
  // Its children are placed by its own layout.
  bool PlacesChildrenItself() const override { return true; }
  // A column of fixed width widens by the most any of its cells asks for,
  // or, for a table whose columns line up under another's (a grid's rows
  // under its header), by what that table's column widened by.
  SIZE FitPlacedChildren(SIZE ownGrow) override;
  void FollowColumnFit(const CUXCtlTable* lead) { fitLead_ = lead; }
  // Position flags.
  enum : LONG {
    TCF_INROWSPAN = 0x2,
    TCF_INCOLSPAN = 0x4,
    TCF_FIXHEIGHT = 0x8,    // read in column 0
    TCF_FIXWIDTH = 0x10,    // read in row 0
    TCF_ROWSPANHEAD = 0x20,
    TCF_COLSPANHEAD = 0x40,
    TCF_ROWHIDDEN = 0x80,   // on every position of the row
    TCF_COLHIDDEN = 0x100,  // on every position of the column
  };

  // One grid position. Positions covered by a span hold references of
  // their own to the span head's control and site.
  struct st_tbl_cell {
    IOleObject* pControl = nullptr;
    IUXSiteObject* pSite = nullptr;
    LONG nFlags = 0;
    LONG nColspan = 0;
    LONG nRowspan = 0;
    LONG nWidth = 0;   // row 0: the column's fixed or last computed width
    LONG nFitAdded = 0;  // row 0: what fitting its cells' texts added to a fixed width
    LONG nHeight = 0;  // column 0: the row's fixed or last computed height
  };

  static HRESULT Create(IUnknown** object);

  // ---- IUXCtlTable ----
  HRESULT get_Rows(LONG* pVal) override;
  HRESULT put_Rows(LONG value) override;
  HRESULT get_Columns(LONG* pVal) override;
  HRESULT put_Columns(LONG value) override;
  HRESULT get_AutoResize(VARIANT_BOOL* pVal) override;
  HRESULT put_AutoResize(VARIANT_BOOL value) override;
  HRESULT CreateTbl(LONG nRow, LONG nCol) override;
  HRESULT Colspan(LONG nRow, LONG nCol, LONG nCnt) override;
  HRESULT Rowspan(LONG nRow, LONG nCol, LONG nCnt) override;
  HRESULT ColumnWidth(LONG nCol, LONG nWidth) override;
  HRESULT RowHeight(LONG nRow, LONG nHeight) override;
  HRESULT GetCell(LONG nRow, LONG nCol, IUnknown** punk) override;
  HRESULT ChangeControl(LONG nRow, LONG nCol, BSTR bsCtl) override;
  HRESULT RecalcLayer() override;
  HRESULT RowHide(LONG nRow, VARIANT_BOOL bHide) override;
  HRESULT ColumnHide(LONG nCol, VARIANT_BOOL bHide) override;
  HRESULT GetColumnWidth(LONG nCol, LONG* pWidth) override;
  HRESULT GetRowHeight(LONG nRow, LONG* pHeight) override;
  HRESULT GetSelectPos(LONG* pRow, LONG* pCol) override;
  HRESULT QuerySelectPos(POINT ps, LONG* pRow, LONG* pCol) override;
  HRESULT RestoreFixedColumn(LONG nFixedCnt, LONG nMovePos, VARIANT_BOOL bUpdateAll) override;
  HRESULT MoveColumn(LONG nColTarget, LONG nColBefore) override;
  HRESULT SetColumnsInfo(LONG nColumnCnt, const st_grid_column* pColArr) override;
  HRESULT ResetColumnsInfo(LONG nColumnCnt, const st_grid_column* pColArr) override;

  // ---- IUXControl ----
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT SubQuery(BSTR bsName, IUnknown** ppunk) override;
  HRESULT OnCreate() override;

  // The position record, null outside the grid (for the tests and the
  // controls built on tables).
  const st_tbl_cell* Position(LONG row, LONG col) const;
  LONG FixedExtent() const { return m_nFixedExtent; }

 protected:
  CUXCtlTable();
  ~CUXCtlTable() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}

  HRESULT OnLoadComplete(CComNode* element) override;
  // The container's rectangle changed: the cells are laid out again with
  // the pinned edge last computed.
  HRESULT LayoutChildren(const RECT* clip) override;
  void DrawTree(HDC dc) override;
  // The common routing first (a cell under the pointer takes the message,
  // else the table's own mouse handling), then the table's: a press
  // records the position under it, and the button and wheel events fire
  // once per message, also when a cell took it.
  bool ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMouseMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  using Row = std::vector<std::unique_ptr<st_tbl_cell>>;

  st_tbl_cell* At(LONG row, LONG col) const;
  static bool Covered(const st_tbl_cell& cell);
  IUXControl* ControlAt(LONG row, LONG col) const;
  void DestroyCells();
  // Drops a position's control and site; a control no other position
  // shows any longer leaves the container too.
  void DropControl(st_tbl_cell& cell);
  void TakeControl(st_tbl_cell& cell, const st_tbl_cell& head);
  void LayoutCells(const RECT* clip, LONG fixedEdge);
  void HitTestCell(POINT p, LONG* row, LONG* col) const;
  POINT OwnScrollOffset() const;
  // The table moves itself to its own site position with a new size.
  void MoveSelf(LONG width, LONG height, const RECT& clip);
  void LoadTblItem(CComNode* item);
  bool ValidColumnArray(LONG count, const st_grid_column* columns) const;

  LONG m_nRows = 0;
  LONG m_nCols = 0;
  // "row" and "col" as loaded; the grid is built from them when the
  // element is complete, so loading attributes into a built table never
  // leaves the counts apart from the grid.
  LONG m_nLoadRows = 0;
  LONG m_nLoadCols = 0;
  std::vector<Row> m_ppCells;
  const CUXCtlTable* fitLead_ = nullptr;  // no reference: the grid holds both
  BOOL m_bLayoutOn = 0;
  VARIANT_BOOL m_bAutoResize = VARIANT_FALSE;
  ux::OwnedText m_bstrCellGDI;
  LONG m_nFixedCols = 0;
  LONG m_nFixedExtent = 0;
  LONG m_nSelRow = 0;
  LONG m_nSelCol = 0;
  // The message being routed reached the table's own mouse handling,
  // which raised its events already.
  bool m_bOwnMouse = false;
};
