#pragma once
// The grid: the records of a record set shown as rows. The grid draws no
// cell itself: it holds a header table built from its "head" element and
// as many row tables as its height holds, each a fresh copy of its "body"
// element bound to one record through a virtual record, so that every cell
// converts its field through the data manager. Scrolling by rows attaches
// the same row tables to other records; the header stays. On top of the
// tables the grid keeps a column model (order, widths, visibility, pinned
// columns) that the user changes by dragging in the header and through the
// column menu, and that is saved as the "column_info" stream.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "DataObjects.h"
#include "platform/mfc/dc.h"
#include "zb_eng/IUXCtlLists.h"

class CUXCtlGrid : public CUXControlImpl<IUXCtlGrid> {
 public:
  // Its children are placed by its own layout.
  bool PlacesChildrenItself() const override { return true; }
  // The header's columns widened past the header by their texts: the
  // header and the rows widen by as much, and the grid asks its container
  // for what then passes its inner width.
  SIZE FitPlacedChildren(SIZE ownGrow) override;
  struct st_grid_selpos {
    LONG row = 0;
    LONG reserved = 0;
    LONG displayIndex = 0;
  };
  struct st_grid_colinfo_head {
    int32_t count = 0;
    int32_t changed = 0;  // 1 widths, 2 order, 4 visibility
    int32_t reserved1 = 0;
    int32_t fixedCount = 0;
    int32_t reserved2[3] = {0, 0, 0};
  };
  static_assert(sizeof(st_grid_colinfo_head) == 28, "the saved header record is seven words");
  enum : LONG { kResizing = 1, kOverBorder = 2, kDragging = 4, kCanOrder = 8 };

  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;

  // ---- IUXCtlGrid ----
  HRESULT get_Recordset(BSTR* pVal) override;
  HRESULT put_Recordset(BSTR value) override;
  HRESULT GetRecordsetPtr(IUXDataRecordset** pprs) override;
  HRESULT GetRowCtlPtr(LONG nRow, IUXCtlTable** ptbl) override;
  HRESULT GetTablePtr(LONG nRow, IUXCtlTable** ptbl) override;
  HRESULT GetTableCount(LONG* pCnt) override;
  HRESULT GetHeaderTbl(IUXCtlTable** ptbl) override;
  HRESULT QuerySelectPos(POINT ps, LONG* pRow, LONG* pCol) override;
  HRESULT GetSelectPos(LONG* pRow, LONG* pCol) override;
  HRESULT SetSelectPos(LONG nRow) override;
  HRESULT ClearSelectPos() override;
  HRESULT EnumSelectPos(VARIANT* pVar) override;
  HRESULT MoveColumn(LONG nColTarget, LONG nColBefore) override;
  HRESULT ColumnHide(LONG nCol, VARIANT_BOOL bHide) override;
  HRESULT ColumnWidth(LONG nCol, LONG nWidth) override;

  // ---- IUXControl ----
  HRESULT LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) override;
  HRESULT OnCreate() override;
  HRESULT OnUpdateScroll(LONG nflag, LONG nPos) override;
  HRESULT GetScrollPos(LONG nflag, LONG* pPos) override;
  HRESULT SetScrollPos(LONG nflag, LONG nPos) override;
  HRESULT OnSysNotify(LONG nflag, LONG wp, LONG lp) override;
  HRESULT PreTranslateMsg(MSG* pmsg) override;

  // For the tests and the picture.
  LONG TopRow() const;
  LONG RowHeight() const { return m_nRowHeight; }
  LONG FixedCount() const { return m_nFixedCount; }
  LONG DragFlags() const { return m_nDragFlags; }
  LONG ChangedFlags() const { return m_ColInfoHead.changed; }
  const std::vector<st_grid_column>& Columns() const { return m_arrColumns; }
  IUXCtlPopup* ColumnMenu() const { return m_pColumnMenu; }
  IUXCtlTable* RowTable(size_t i) const { return i < m_arrRowTables.size() ? m_arrRowTables[i] : nullptr; }
  size_t RowTableCount() const { return m_arrRowTables.size(); }
  IUXCtlTable* Header() const { return m_pHeaderTbl; }
  HBITMAP DragImage() const { return m_DragImage; }

 protected:
  CUXCtlGrid();
  ~CUXCtlGrid() override;
  // Its destructor fires "ondestroy" in the order of its own teardown.
  void FinalRelease() override {}

  HRESULT OnLoadComplete(CComNode* element) override;
  HRESULT LayoutChildren(const RECT* clip) override;
  void DrawTree(HDC dc) override;
  bool ProcessWindowlessMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnMouseMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool NeedsScrollBar(LONG axis, RECT& client, const RECT& content) override;
  void ScrollBarInfo(LONG axis, const RECT& client, const RECT& content, LONG* range, LONG* page,
                     LONG* position) override;
  void OnScrollInfoSet(LONG axis, IUXCtlScrollBar* bar) override;
  int OnSortRequest(IUXControl* sender, const std::string& text, LONG order) override;
  HRESULT OnContentStep(ContentStep step, IStorage* storage, const ux::ContentTexts& texts) override;

 private:
  // The record set's notices.
  class Consumer final : public ux::ConsumerPart {
   public:
    explicit Consumer(CUXCtlGrid* grid) : ConsumerPart(static_cast<IUXControl*>(grid)), grid_(grid) {}
    // The record set keeps no reference of the grid's: it would never go.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetProvider(IUXDataProvider* pprov) override;
    HRESULT OnRecordsetData(IUXDataRecordset* prs, LONG nDataKind, unsigned char* pRecord, LONG nUpdateKind) override;
    HRESULT OnRecordRemoved(IUXDataRecordset* prs, LONG nZero, LONG nRow) override;

   private:
    CUXCtlGrid* grid_;
  };
  // The column menu's clicks.
  class CGridEvtSink final : public IDispatch {
   public:
    explicit CGridEvtSink(CUXCtlGrid* grid) : grid_(grid) {}
    HRESULT QueryInterface(const IID&, void** object) override {
      if (!object) return E_POINTER;
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetIDsOfNames(const char*, DISPID*) override { return S_OK; }
    HRESULT Invoke(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result) override;

   private:
    CUXCtlGrid* grid_;
  };

  void ResetGrid();
  IUXCtlTable* MakeTable(LONG left, LONG top, LONG width, LONG height);
  void BuildRowTable(IUXCtlTable* table);
  void AttachRow(size_t index, LONG top, LONG pushFlag);
  void AttachAll(LONG pushFlag);
  void ShowRowChecks(IUXCtlTable* table, bool filled);
  void RemoveTable(IUXCtlTable* table);
  bool HasHeader() const { return m_pHeaderTbl != nullptr; }
  // The table that shows grid row `row` with `top` as the top record.
  IUXCtlTable* TableShowing(LONG row, LONG top) const;
  IUXCtlTable* TableAtIndex(LONG index) const;
  void Mark(IUXCtlTable* table, bool on);
  void Select(LONG row);
  void Toggle(LONG row);
  void Remark(LONG delta);
  // The selected rows past the last record are unmarked and dropped.
  void DropSelectionPastRecords();
  void HitTest(POINT p, LONG* row, LONG* col) const;
  void ForEachTable(const std::function<void(IUXCtlTable*)>& each, bool header = true) const;
  void BuildColumns();
  LONG VisibleUpTo(LONG position) const;
  LONG ListPosition(LONG loadIndex) const;
  LONG LastFixedPosition() const;
  void ApplyFixed(LONG count);
  bool ResizeBorder(POINT p);
  void ApplyWidth(LONG x);
  void EndDrag();
  void Drop(POINT p);
  void BeginDragImage();
  void ComposeDrag(LONG x);
  void DropDragImage();
  void OnLeftDown(POINT p);
  void OnMove(POINT p);
  void OpenColumnMenu(POINT p);
  void BuildColumnMenu();
  void OnMenuClick(IUXControl* item);
  void DrawFixedMark(HDC dc);
  void RefreshBar();
  LONG RecordCount() const;

  bool m_bSelectSingle = false;
  bool m_bSelectMulti = false;
  LONG m_nFixedCount = 0;
  LONG m_nFixedCountDefault = 0;
  LONG m_nRowHeight = 0;
  LONG m_nHeaderHeight = 0;
  LONG m_nRowWidth = 0;
  LONG m_nRowWidthFitAdded = 0;  // what the header's texts added to the rows' width
  CComNode* m_pBodyTemplate = nullptr;  // owned
  ux::OwnedText m_bstrRecordset;
  IUXDataRecordset* m_pRecordset = nullptr;  // no reference
  IUXCtlTable* m_pHeaderTbl = nullptr;       // held
  IUXCtlPopup* m_pColumnMenu = nullptr;      // held
  std::vector<IUXCtlTable*> m_arrRowTables;  // held
  std::vector<st_grid_selpos> m_arrSelection;
  std::vector<IUXDataRecord*> m_arrVirRecords;  // held
  std::vector<st_grid_column> m_arrColumns;
  st_grid_colinfo_head m_ColInfoHead;
  bool m_bColumnResize = false;
  bool m_bColumnOrder = false;
  bool m_bColumnMenu = false;
  LONG m_nSelRow = 0;
  LONG m_nSelCol = 0;
  LONG m_nDragFlags = 0;
  LONG m_nResizeColumn = 0;
  LONG m_nResizeStartWidth = 0;
  POINT m_ptPress{0, 0};
  LONG m_nDragColumn = -1;
  LONG m_nDragRow = -1;
  CBitmap m_DragImage;     // the dragged header cell, framed and tinted
  CBitmap m_Snapshot;      // the header area as it was when the drag began
  RECT m_rcDragCell{};
  RECT m_rcSnapshot{};
  bool m_bLayingOut = false;
  // The record count the scroll bars were last worked out for (-1: none).
  LONG m_nBarRecords = -1;
  bool m_bOwnMouse = false;
  // A left press that a row or header cell took: its release over the
  // grid is the grid's click as well.
  bool m_bCellPress = false;
  IUXControl* m_pSortCtl = nullptr;  // no reference
  Consumer m_consumer{this};
  CGridEvtSink m_sink{this};
};
