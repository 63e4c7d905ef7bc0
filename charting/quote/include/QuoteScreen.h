#pragma once
// The quote board's screen side: the library's entry DlgDllLoad, the board
// screen, its pages' window class with their drop target, the document and
// child frame of document-template boards, and the board's registered
// window messages and drag format.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "IndiManager.h"
#include "QnPort.h"
#include "QuoteModel.h"
#include "QNBaseDlg.h"
#include "QNChildFrm.h"
#include "QNDocTemplate.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/oledrop.h"

class CCustomTabCtrl;
class CQuoteDlg;

// One item of a page's context menu: a command with its message-text key
// (or its own text), or a sub-menu of children.
struct QuoteMenuItem {
  UINT id = 0;
  const char* key = nullptr;
  CString text;
  bool separatorBefore = false;
  bool grayed = false;
  bool checked = false;
  std::vector<QuoteMenuItem> children;
};

// Creates a board screen hosted as the create mode says (1 to 5); null
// when the framework could not host it.
extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT createMode, CMapStringToString* initMap, UINT showValue);

// The library's module: the resource source of everything the board shows.
HINSTANCE QuoteModuleHandle();

// Registered by name when the library loads; the same numbers in every
// library. "REFRESH_PAGE" and "REFRESH_CELL" carry pointers, so only
// windows of this process may send them.
extern const UINT g_msgRefreshPage;
extern const UINT g_msgRefreshCell;
extern const UINT g_msgSortGroup;
extern const UINT g_msgRefreshColumn;
// The clipboard format of a symbol dragged from one page to another.
extern const UINT g_cfKeyData;

// What a page offers in the key-data format when a symbol is dragged from
// it: the page and the dragged text, both of this process.
struct QuoteDragBlock {
  CQuoteDlg* sourcePage;
  const CString* text;
};
static_assert(sizeof(QuoteDragBlock) == 16, "two pointers of 8 bytes");

// The block of a drag, when it comes from a live page of this process
// other than `target`; false for any other data.
bool ReadQuoteDragBlock(COleDataObject* data, const CQuoteDlg* target, QuoteDragBlock* block);

// The drop target each page registers with itself: drags reach the page's
// handlers only for the page's own window.
class CQNDropTarget : public COleDropTarget {
 public:
  ~CQNDropTarget() override;
  // 0 when registered already, when there is no window or when the window
  // is no board page (with a message box for the last two).
  BOOL Register(CWnd* window);
  void Revoke() override;
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDragLeave(CWnd* window) override;
  // Copy with the control key, else move; never scroll.
  DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point) override;

  CQuoteDlg* TargetPage() const { return m_pTargetPage; }
  BOOL IsRegistered() const { return m_bRegistered; }

 private:
  bool IsForPage(CWnd* window) const;
  CQuoteDlg* m_pTargetPage = nullptr;
  BOOL m_bRegistered = FALSE;
};

// Timers of the board and its pages go through this hook, so that tests
// see which timers run and fire them themselves. Empty: the window's own.
struct QuoteTimerHook {
  std::function<void(CWnd* window, UINT_PTR id, UINT ms)> set;
  std::function<void(CWnd* window, UINT_PTR id)> kill;
};
QuoteTimerHook SetQuoteTimerHook(QuoteTimerHook hook);
void StartQuoteTimer(CWnd* window, UINT_PTR id, UINT ms);
void StopQuoteTimer(CWnd* window, UINT_PTR id);

class CQuoteContainDlg;

// One board page (dialog 2003): a grid of symbols by rows and fields by
// columns, fed by its own port of the data agent.
class CQuoteDlg : public CDialog {
  DECLARE_DYNAMIC(CQuoteDlg)

 public:
  explicit CQuoteDlg(CWnd* parent = nullptr);
  ~CQuoteDlg() override;
  using CDialog::Create;
  // Creates the page from dialog 2003 as a child of its board.
  BOOL Create(CQuoteContainDlg* board);
  BOOL OnInitDialog() override;
  // A page command of the board's range (35005 to 35031) that the page's own
  // map does not handle travels on to the board, which gives it to the
  // current page's ExecuteCommand: the context menu's settings and row items.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

  // ---- life cycle
  void OpenPage(const CString& name);
  // Writes the page into its page file when the file is missing or the
  // page changed since it was opened or last written; a board closed
  // unchanged leaves the file as another board of the same page wrote it.
  void SaveIfChanged();
  void ResetPage(int confirm);
  void ResetToDefaultTemplate(int confirm);
  LRESULT ApplyPageSettings(WPARAM settings, LPARAM rows);
  // The board's commands; 0 while the page is loading.
  int ExecuteCommand(int code, const CString& text, int value);
  BOOL IsPageReady() const { return !loading && repliesReceived >= requestsSent; }
  void SetPageName(const CString& name);

  // ---- grid layout and cell formats
  void BuildGrid();
  void LayoutRows(int first, int last);
  void ApplyFonts(int setHeights);
  void ApplyColors(int first, int last);
  void ApplyGridLines(int first, int last);
  void ApplyFrozenColumns();
  void ApplyTrendColors(int first, int last);
  void ApplyCellFormat(int row, int cell);
  LRESULT OnRefreshCell(WPARAM settings, LPARAM cell);
  COLORREF ColumnForeColor(int column) const;
  COLORREF ColumnBackColor(int column) const;
  static COLORREF TrendColor(const QuotePageInfo& settings, const CString& code);
  // The grid's cells as texts; a number value goes in as a number text, so
  // the cell's format decides how it shows.
  void PutText(LONG col, LONG row, const CString& text);
  void PutValue(LONG col, LONG row, const QuoteCellValue& value);
  CString CellText(LONG col, LONG row) const;
  // The board's column-kind text at the index (the message texts without a board).
  CString Kind(int index) const;

  // ---- real-time updates
  LRESULT OnAgentNotice(WPARAM code, LPARAM data);
  void ReloadSymbols();
  void OnAgentConnected();
  void UpdateTradeCells(int handle, int code);
  void UpdateQuoteCells(int handle, int code);
  void SetCellByField(int row, const CString& field, const QuoteCellValue& value);
  int FindColumnByKey(const CString& key) const;
  int FindBasicColumn(const CString& field) const;
  void SetRowSymbol(int gridRow, const CString& code, int invalid, int keep);
  void OnHistoryDone(QN2::OHLCData* series);
  // The alert check of a cell whose value was just written (0-based row
  // and cell): colours and sound beyond a bound, a record and a mail when
  // the bound was crossed.
  void CheckCellAlert(int row, int cell, const CString& field);
  // The address of the user's MailAddress.ini into mailText; 1 with one.
  int ReadAlertMailAddress();
  CString mailText;
  int pageState2 = 0;
  void HighlightSymbolCell(int gridRow);
  void RestoreSymbolCell(int gridRow);
  void DoRefreshValues();

  // ---- binding, previous closes and indicator cells
  void BindRows(int first, int last, int rebuild);
  void ReleaseRow(int index);
  void ReleaseAllRows();
  void RefreshSnapshot();
  void RefreshSymbol(int handle);
  void RefreshIndicators();
  void OnSymbolReload(int handle);
  void SetIndicatorNumber(int row, const CString& key, const CString& field, double value, COLORREF fore,
                          COLORREF back);
  void SetIndicatorText(int row, const CString& key, const CString& field, const CString& text, COLORREF fore,
                        COLORREF back, int fontStyle);

  // ---- row series and indicator columns
  void BuildRowSeries(int row);
  void ResetRowSeries(int row);
  // The row's name, symbol name, delivery month and interval cells (and the
  // interval over DDE).
  void DescribeRow(int row);
  void RequestRowHistory(int row);
  void CreateRowIndicators(int row);
  void UpdateRowIndicators(int row);
  void RemoveCellIndicator(int row, int cell);
  CString TryIndicatorParams(int row, const CString& key, const CStringArray& names, const CStringArray& values);
  void ApplyCellIndicator(int row, int cell, BOOL save, const CString& title);
  BOOL IsInterestShared(int interestId) const;
  static CString RemoveSpaces(CString text);
  static CString GetPeriodTypeCaption(int periodType);
  static long DateTextToTime(const CString& text);
  QN2::IndiManager* RowManager(int row) const;
  QN2::OHLCData* RowSeries(int row) const;

  // ---- shape of the page and data selection
  void InsertVector(int after, const CString& name, const CString& kind, const CString& caption);
  void ResetColumnVector();
  void ToggleSpanColumn(UINT id);
  void InsertRow(int gridRow);
  void DeleteRows(int firstGridRow, int count);
  void OnDeleteRows();
  void EditColumnSettings();
  void OpenPageSettings();
  void OpenCellSettings();
  void SaveAsTemplate();
  void ApplyTemplate();
  BOOL CanSelectData() const;
  void OnSelectData();

  // ---- editing and symbol entry
  void OnSymbolCellChanged(int column, int row);
  // Enters the text now in the row's symbol cell: a known code, a symbol
  // name (its code) or a text row.
  void EnterSymbolText(int gridRow);
  // The same for a code from a pasted row list.
  void EnterPastedSymbol(int gridRow, const CString& code);
  void FinishSymbolEntry(int gridRow, const CString& entered, const CString& key, bool pasted);
  // Widens each column that the row's texts do not fit to them (a pair's
  // name is wider than the header it was sized by); never narrows one.
  void FitColumnsToRow(int gridRow);
  // Spans and colours a text row, or removes the spans of another row.
  void LayoutTextRow(int index);
  // Deletes whole columns first..last (grid columns); refuses the close and
  // previous-close columns; widens to whole indicator groups.
  void DeleteColumns(int first, int last);
  void CheckAppendRow(int column, int row);
  void OnGridKeyDown(LONG& keyCode, LONG shift);
  void OnCellClick(int column, int row);
  // The picker button ("...") over a cell's right edge (the whole cell when
  // it is narrower than the button), and hidden again.
  void PlaceEllipsisButton(int column, int row);
  void HideEllipsisButton();
  // Ends an open cell edit with what was typed, and the permanent edit mode
  // and picker button a double-click left: a command that rewrites the rows
  // leaves no editor to write its old text back over them.
  void EndCellEdit();
  void OnGridRightClick(int column, int row);
  void OnTextTip(platform::activex::GridEvent& event);
  void StoreRowHeights();
  void StoreColumnWidths();
  void OnEditModeChanged(int column, int row, int mode);
  // A code as the symbol column shows it ("50F" as "TVL", "50G" as "TOI"), and back.
  static CString DisplayCode(const CString& code);
  static CString CodeOfDisplay(const CString& text);
  // The code a chart opens for the text of a row's symbol cell: a final
  // "TVL" becomes "50F", a final "TOI" "50G" (exact letters).
  static CString ChartCode(const CString& text);
  // The block in the fore and back colours of the settings' colour entry.
  void ColorBlock(LONG col, LONG row, LONG col2, LONG row2, size_t entry);
  int gridEditing = 0;

  // ---- context menu, page commands and sorting
  // The menu for a right click on the cell (-1: not on a cell) with the
  // grid's selection as it is.
  std::vector<QuoteMenuItem> ContextMenuItems(LONG column, LONG row) const;
  void OnGridRightButtonUp(LONG x, LONG y);
  void RenamePage(const CString& name);
  // 1 when the page may be saved under the name: a name of its own, or
  // one given in the page name dialog for a page still under an automatic
  // name (pageFileName then holds it); 0 when that dialog was cancelled.
  int ConfirmPageName(const CString& name);
  // The page name dialog, then the default template under the new name.
  void OnNewPage();
  // The chart screen of the active row's symbol and period (35012).
  void OpenChart();
  // The page's cells into an Excel file the user names (35008); the page
  // printed with its name as the header title (35030).
  void ExportToExcelFile();
  void PrintPage();
  CString PrintHeaderText() const;
  // The board's print preview of the page, with the preview's margins and
  // header (the board's print preview command).
  void PreviewPage();
  // The font of the print header (no operation sets it).
  CString printText;
  // The symbol pickers' codes into the rows from the active one (35007, 35021).
  void SelectSymbols();
  void AddSymbolList();
  void OnSavePageFile();
  void OnDeletePageFile();
  // Fonts of cells and headers one point larger (step 1) or smaller (-1), within 7..72.
  void ChangeTextSize(int step);
  // Sorts each run of symbol rows by itself: by the column in the direction
  // (1 ascending, 2 descending) when single, else by the automatic sort keys
  // (-1 when that sort is off or the page is not ready).
  int SortGroups(int column, int direction, int single);
  LRESULT OnSortGroupMessage(WPARAM column, LPARAM);

  // ---- clipboard
  // The selection's block: all rows or columns for -1; rows top down.
  void SelectedBlock(LONG* firstCol, LONG* lastCol, LONG* firstRow, LONG* lastRow) const;
  // The DDE item a link formula names for the grid column.
  CString LinkItemName(int column) const;
  // 0 symbol rows ("code|" each), 1 link formulas, 2 link formulas under a
  // header line, 3 cell values (tab-separated rows).
  CString BuildClipboardText(int format) const;
  void PutTextOnClipboard(int format);
  static int SplitClipboardRows(const CString& text, CStringArray& codes);
  // Enters the codes from the grid row on, inserting rows the page lacks.
  int PasteRows(const CStringArray& codes, int first);
  void OnCopyRows();
  void OnCopyLinks();
  void OnCopyLinksWithHeader();
  void OnCopyCells();
  void OnGridCut();
  void OnGridCopy();
  void OnGridPaste();
  void OnPasteRows();

  // ---- header drags and symbol drops
  // Left-button presses, moves and releases of the grid: a press on a
  // selected block of whole columns (not starting at column 1) or whole
  // rows arms a drag, leaving the block starts it, the release over another
  // column or row header moves the block there.
  void OnGridMouseDown(LONG button, LONG x, LONG y);
  void OnGridMouseMove(LONG button, LONG x, LONG y);
  void OnGridMouseLeftUp(LONG x, LONG y);
  void ResetDrag();
  // The drag cursor of a mode (1 columns, 2 rows) as the grid's own; -1
  // the grid's default cursor again.
  void ShowDragCursor(int mode);
  // The symbol of dragSymbolRow dragged to another page (the drag loop runs
  // until the button is released).
  void DragSymbolOut();
  // Moves `count` columns (rows) from `from` so that they end just before
  // `to` when moving right (down), or start at `to` when moving left (up),
  // in the grid and the model; 0 when nothing moves (no column moves into
  // or before the symbol column).
  int MoveColumns(int from, int to, int count);
  int MoveRows(int from, int to, int count);
  // The drag state: the dragged block's first column and row (-1: all),
  // whether the pointer left the block, the mode (1 columns, 2 rows, -1
  // none), the number of further columns or rows, the row whose symbol a
  // press on the symbol column picked.
  LONG dragStartColumn = -1, dragStartRow = -1;
  int dragging = 0, dragMode = -1;
  LONG dragExtent = 0, dragSymbolRow = -1;
  virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual void OnDragLeave() {}
  static bool IsLivePage(const CQuoteDlg* page);
  // The grid row (1..rows) under a point of the page; 0 off the rows.
  LONG DropRow(CPoint point) const;
  void CellAtPoint(LONG x, LONG y, LONG* col, LONG* row) const;
  bool FirstSelection(LONG* col, LONG* row, LONG* col2, LONG* row2) const;

  // Members as the page keeps them.
  CQuoteContainDlg* ownerBoard = nullptr;
  int closing = 0;
  // A key or a button of the user reached the page's grid: the board's
  // show timer then leaves the page's active cell where the user put it.
  bool userInput = false;
  std::vector<QuoteRowInfo> rows;
  QuotePageInfo settings;
  CString pendingPageText;
  CQNDropTarget m_dropTarget;
  CSpreadSheet grid;
  // Opens the symbol picker for the symbol cell it stands on.
  CButton ellipsisButton;
  // A press on the symbol column runs a drag's loop before its click comes;
  // a double-click in that loop showed the button, which that click keeps.
  bool pressInDrag = false, buttonOutlivesClick = false;
  QN2::QnPortWin* port = nullptr;
  int pageState1 = 0;
  int headerVisible = 0;
  int clipMode = -1;
  int clickColumn = 0, clickRow = 0;
  int requestsSent = 0, repliesReceived = 0;
  int loading = 0;
  CString pageFileName;
  // What the page file holds of the page as it was opened or last written
  // (`StoredForm`).
  CString storedForm;
  int realtimeFlag = 0;
  int sortOrder = 1;
  int maxTextLength = 20;
  long attachTime = 0;
  double nextRowKey = 0.0;
  std::map<double, std::unique_ptr<QN2::IndiManager>> rowEngines;

  static constexpr UINT kGridId = 106, kEllipsisButtonId = 21093;
  static constexpr int kEllipsisWidth = 17;
  static constexpr UINT_PTR kSortTimer = 1000, kRefreshTimer = 9999;
  static constexpr UINT kAgentNotice = 0x8ADE;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSetFocus(CWnd* old);
  void OnOK() override {}
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnGridEvent(platform::activex::GridEvent& event);
  // A double-click of the grid at `at` (the grid window's point it was at).
  void OnGridDblClick(int column, int row, CPoint at);
  void Flash(int gridRow);
  void PaintSymbolCell(int gridRow, size_t entry);
  void StartTimer(UINT_PTR id, UINT ms);
  void StopTimer(UINT_PTR id);
  void SuspendRedraw(bool off);
  void NoticesOn(bool on);
  void RefreshPass(bool snapshot, int handle);
  bool PreviousClosesNeeded() const;
  void RequestDailySeries(int row);
  bool RowHasEngine(int row) const;
  bool RowHasIndicators(int row) const;
  bool RowHistoryShort(int row) const;
  void WriteDescriptiveCells(int row, const CString& name, const CString& symbolName, const CString& month,
                             const CString& interval);
  bool ShouldStopCreating() const;
  DECLARE_MESSAGE_MAP()
};

// The board screen (dialog 2002): up to four pages, their tab strip along
// its bottom.
class CQuoteContainDlg : public CQNBaseDlg {
  DECLARE_DYNAMIC(CQuoteContainDlg)

 public:
  explicit CQuoteContainDlg(CWnd* parent = nullptr);
  ~CQuoteContainDlg() override;
  BOOL OnInitDialog() override;
  // 35005 opens a new page (1); other codes go to the current page (0 with none).
  BOOL CallFunction(int code, CString text, int value, UINT extra, LPARAM data) override;
  void OnSaveWorkspaceData() override;
  CMultiDocTemplate* InitDocTemplate() override;
  BOOL IsNeedSymbolLinkButton_() override { return FALSE; }
  BOOL DoHelp_() override;
  BOOL UsePrintService() override { return FALSE; }
  void DoFilePrint() override;
  void DoUpdateFilePrint(CCmdUI*) override {}
  void DoFilePrintPreview() override;
  void DoUpdateFilePrintPreview(CCmdUI*) override {}
  void DoRefresh() override;

  CCustomTabCtrl* TabStrip() const { return m_pTabs.get(); }
  CQuoteDlg* CurrentPage() const;
  void SelectPage(int index);
  void RenameCurrentTab(const CString& name);
  int MeasureHeaderHeight(CSpreadSheet& pageGrid);
  void AddNewPage();
  void OpenPageInNewTab(const CString& name);
  // Opens the pages of the board closed last in this run; false when
  // there were fewer than two (a new board's first page serves then).
  bool ReopenClosedPages();
  void RestoreTabs(const CString& text);
  CString MakeNewPageName() const;
  bool PageLimitCheck();
  // The saved page chosen in the page list; empty when it was cancelled.
  CString AskPageToOpen();
  // The text of QUOTE_TAB_LIST for the pages as they are.
  CString TabListText() const;

  CStringArray columnKinds;
  CSpreadSheet measureGrid;
  std::vector<CQuoteDlg*> pages;
  CString title;

  static constexpr UINT kTabStripId = 111, kMeasureGridId = 21094;
  static constexpr int kTabStripHeight = 18;
  static constexpr int kPageLimit = 4;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnContextMenu(CWnd* window, CPoint point);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSetFocus(CWnd* old);
  void OnTabSelect(NMHDR* header, LRESULT* result);
  void OnTabLabelCommit(NMHDR* header, LRESULT* result);
  void OnNewPage();
  void OnOpenPage();
  void OnRenamePage();
  void OnDeletePage();
  void OnSavePage();
  void OnPageCommand(UINT id);
  void OnUpdateRowData(CCmdUI* ui);
  CQuoteDlg* CreatePage();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CCustomTabCtrl> m_pTabs;
};

// The text of a page name or page record inside QUOTE_TAB_LIST, and back:
// the list's two separators inside a text are escaped so that every text
// comes back as it was.
CString EscapeTabListText(const CString& text);
// The local date of a time in seconds as "%04d%02d%02d".
CString QuoteLocalDate(long time);
// The message key of the board's column-kind list at the index; null past its end.
const char* QuoteColumnKindKey(int index);
CString UnescapeTabListText(const CString& text);

class CQuoteDocument : public CQNDocument {
  DECLARE_DYNCREATE(CQuoteDocument)

 public:
  ~CQuoteDocument() override;
  // The board keeps nothing in its document.
  void Serialize(CArchive&) override {}
  BOOL OnNewDocument() override { return CQNDocument::OnNewDocument(); }

 protected:
  CQuoteDocument() = default;
  DECLARE_MESSAGE_MAP()
};

class CQuoteChildFrame : public CQNChildFrm {
  DECLARE_DYNCREATE(CQuoteChildFrame)

 public:
  ~CQuoteChildFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override { return CQNChildFrm::PreCreateWindow(cs); }
  // The board's own command bars: resource 2000.
  BOOL HasResourceID(UINT id) override { return id == 2000 ? TRUE : FALSE; }

  static constexpr UINT kFirstBoardCommand = 35005, kLastBoardCommand = 35031;

 protected:
  CQuoteChildFrame() = default;
  // 35005..35031 go to the hosted screen's CallFunction.
  void OnBoardCommand(UINT id);
  DECLARE_MESSAGE_MAP()
};
