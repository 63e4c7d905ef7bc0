#pragma once
// The chart window: the concrete chart control behind CQuorvChartCtrl.
// It holds the chart's data model (CQNMainProp), lays its panes out in the
// client area above a bottom bar with the horizontal scroll bar and the
// zoom slider, paints from an off-screen image and draws the data line and
// the tools being placed or moved straight onto the window over it.
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QNChartToolBar.h"
#include "QNDropTarget.h"
#include "QNMainProp.h"
#include "QNToolTipWnd.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"

class CQNChart;
class CQNChartArea;
class CQNToolBase;
class CQNFigureWnd;
struct HENHMETAFILE__;
class CQNPrintDlg;

// The paint modes of the main property: what the next paint rebuilds.
constexpr int QN_PAINT_COPY = 0, QN_PAINT_REBUILD = 1, QN_PAINT_AREAS = 2, QN_PAINT_REBUILD_LATER = 4;

// The chart window's control ids, class name and timers.
constexpr UINT QN_CHART_CTRL_ID = 100;
constexpr const char* QN_CHART_CLASS = "QUORVCHART";
constexpr UINT QN_CHART_SCROLLBAR_ID = 59904, QN_CHART_SLIDER_ID = 301;
constexpr UINT_PTR QN_TIMER_RBUTTON = 119, QN_TIMER_DATALINE = 1007;

// State that every chart window of the process shares: the chart the data
// window follows, the mouse mode and the data-line link flag.
class CQuorvChartWnd;
struct QNSharedChartState {
  CQNMainProp* pShownProp = nullptr;
  int nMouseMode = 1;
  BOOL bDataLineLink = FALSE;
  int nLiveCharts = 0;
  // Every chart window of the process, in creation order.
  std::vector<CQuorvChartWnd*> vCharts;
  // The data window: its shown flag and the slot it shows.
  BOOL bDataWindowShown = FALSE;
  // The chart library's cursors by resource id, loaded by the first chart window.
  std::vector<std::pair<UINT, HCURSOR>> vCursors;
  int nShownIndex = -1;
};
QNSharedChartState& SharedChartState();

// The chart library's cursors (resources of the library) and their ids.
const std::vector<UINT>& QNChartCursorIds();
HCURSOR QNChartCursor(UINT id);
// The shared cursor table, filled in its fixed order when it is empty.
const std::vector<std::pair<UINT, HCURSOR>>& QNLoadChartCursors();

// The base folder of a module file name: the text before its last path
// separator, "C:\\" when it has none.
CString BaseFolderOfModule(const CString& moduleName);

class CQuorvChartWnd : public CQuorvChartCtrl, public CQNChartToolBarOwner {
  DECLARE_DYNCREATE(CQuorvChartWnd)

 public:
  CQuorvChartWnd();
  ~CQuorvChartWnd() override;

  // Creates the window as a visible tab-stop child of class "QUORVCHART".
  BOOL Create(CWnd* pParent, UINT nId = QN_CHART_CTRL_ID);

  // ---- the interface ----
  void SetServerTime(time_t tServer) override;
  BOOL ResetHScroll(int nSBCode, int nPos) override;
  void ZoomBySlider(int nSBCode, int nPos) override;
  void SetScrollBarType(int nType) override;
  int GetScrollBarType() override;
  void SetNotifyWnd(CWnd* pWnd) override;
  CWnd* GetNotifyWnd() override;
  double GetDerivedBoxRate() override;
  void SetDerivedBoxRate(double rate) override;
  void ActivateChart(BOOL bActive) override;
  QN2::IndiManager* GetIndiManager() override;
  void SetChartColor(UINT entry, COLORREF colour) override;
  COLORREF GetChartColor(UINT entry) override;
  void SetChartSize(UINT entry, int value) override;
  int GetChartSize(UINT entry) override;
  void SetChartLineStyle(UINT entry, int style) override;
  int GetChartLineStyle(UINT entry) override;
  void SetDisplaySwitch(int id, int value) override;
  int GetDisplaySwitch(int id) override;
  void SetMenuSwitch(int key, int value) override;
  CString GetStringProperty(CString key, int index) override;
  CString SetStringProperty(CString key, int index, CString value) override;
  void AfterToolAlertCheck() override;
  void CheckToolAlerts() override;
  int AddOrderLine(CString settings) override;
  BOOL RemoveOrderLine(int key) override;
  BOOL RemoveAllOrderLines() override;
  BOOL ClearOrderLineRecords(int key) override;
  std::vector<int> GetOrderLineKeys() override;
  int ShowOrderLineProperty(int key) override;
  ToolAlertSetting GetToolAlertSetting(int toolId) override;
  QNToolLine GetToolLineRecord(int toolId, UINT index) override;
  const BYTE* GetOrderLineData(int key) override;
  const BYTE* GetOrderLinePoint(int key, int n) override;
  void SetOHLCData(QN2::OHLCData* pData) override;
  QN2::OHLCData* FindOHLCData(CString strCode, int nPeriodType, int nInterval) override;
  QN2::OHLCData* GetOHLCData(int nOhlcId) override;
  int GetNextOHLCId() override;
  BOOL AddOHLCData(QN2::OHLCData* pData) override;
  BOOL RemoveOHLCData(int nOhlcId) override;
  std::vector<QN2::OHLCData*> GetOHLCDataList(CString strCode) override;
  BOOL IsDerivedChartType(int nStyle) override;
  BOOL IsMainChartOnly() override;
  void SetQuoteValue(int nIndex, double dValue, int nOhlcId) override;
  void ClearQuoteValues(int nOhlcId) override;
  int GetSeriesUserFlag(int nOhlcId) override;
  void SetSeriesUserFlag(int nValue, int nOhlcId) override;
  CString GetXAxisTimeText(int nIndex, int nFormat, int nPeriod) override;
  void SetShowMinMaxValue(int flag, int nIgnored1) override;
  int IsShowMinMaxValue(int nIgnored0) override;
  int GetOption18Flag() override;
  void SetOption18Flag(int flag) override;
  void CallPropertyWnd(int kind) override;
  int CallIndiPropertyWnd(int seqId) override;
  void CallIndiPropertyWndByTitle(CString title) override;
  void CallOHLCChartPropertyWnd(int seriesId) override;
  void SaveYScaleTypes() override;
  void CheckYScaleTypes() override;
  void SetStatusFontStyle(int style) override;
  int GetStatusFontStyle() override;
  void SetStatusFontName(CString face) override;
  CString GetStatusFontName() override;
  void SetDataViewFontName(CString face) override;
  CString GetDataViewFontName() override;
  void SetAxisFontStyle(int style) override;
  int GetAxisFontStyle() override;
  void SetAxisFontName(CString face) override;
  CString GetAxisFontName() override;
  void SetHLPointFontStyle(int style) override;
  int GetHLPointFontStyle() override;
  void SetHLPointFontName(CString face) override;
  CString GetHLPointFontName() override;
  CQNToolBase* SetBaseLineMode(int mode) override;
  int GetBaseLineMode() override;
  void BaseLineOperation(int a, int b) override;
  void SetBaseLineRowShow(int row, int show) override;
  void DeleteBaseLineRow(int row) override;
  int DeleteToolsOfSeries(int seriesId) override;
  int DeleteToolsOfType(int toolType) override;
  void SetTimeSepShow(int type, int flag) override;
  int GetTimeSepShow(int type) override;
  float GetYAxisLabelParam() override;
  void SetYAxisLabelParam(float value) override;
  int GetAreaCount() override;
  double GetAreaHeightRatio(int nIndex) override;
  int InsertArea(int nIndex) override;
  int AddArea(double dRatio) override;
  int GetAreaIndexOfIndicator(int nSeqId) override;
  int GetAreaIndexByTitle(CString strTitle, int nOhlcId) override;
  void RemoveAllAreas() override;
  void ResetAreaHeightRatios() override;
  int GetAreaWeightFlag() override;
  void SetAreaWeightFlag(int flag) override;
  void SetChartOption(int id, int value) override;
  int GetChartOption(int id) override;
  BOOL ResetChart(BOOL bRedraw) override;
  int AddIndicator(QN2::Indicator* pInd, int nArea, int nPlacement, CString strBaseTitle, BOOL bUseSavedScale) override;
  BOOL RemoveIndicatorByTitle(CString strCls, CString strTitle, int nOhlcId) override;
  int RemoveIndicator(int nSeqId) override;
  int AddDraggedIndicator(QN2::Indicator* indicator) override;
  int MoveIndicator(int nArea, int nSeqId, int nPlacement, CString strBaseTitle) override;
  BOOL IsPercentChart() override;
  void SetPercentChart(BOOL bOn) override;
  int GetPercentChartIndex() override;
  void SetPercentChartIndex(int nIndex) override;
  void SetPercentChartBaseTime(CString strTime) override;
  int GetIndicatorSeqIdAt(int nArea, int nChart) override;
  int GetIndicatorSeqId(CString strTitle, int nOhlcId) override;
  double GetChartDataMax(int nSeqId) override;
  double GetChartDataMin(int nSeqId) override;
  void SetChartScaleMax(int nSeqId, double dValue) override;
  void SetChartScaleMin(int nSeqId, double dValue) override;
  int GetScalePlacement(int nSeqId) override;
  void SetScalePlacement(int nSeqId, int nPlacement) override;
  CString GetBaseChartTitle(int nSeqId) override;
  BOOL SetBaseChart(int nSeqId, CString strTitle) override;
  int GetYAxisIntervalType(int nSeqId) override;
  void SetYAxisInterval(int nSeqId, int nType, double dValue) override;
  double GetYAxisIntervalValue(int nSeqId, int nType) override;
  std::vector<int> GetEnabledChartStyles() override;
  void ChangeChartStyle(int nStyle, int nOhlcId) override;
  void SetBaseChartStyle(int nStyle, int nOhlcId) override;
  BOOL IsTimeSeriesChart() override;
  int GetBaseChartStyle(int nOhlcId) override;
  int GetChartStyle(int nOhlcId) override;
  CString GetChartStyleName(int nStyle) override;
  int GetSubChartType() override;
  QN2::Indicator* FindIndicator(CString strTitle, int nOhlcId) override;
  QN2::Indicator* GetIndicator(int nSeqId) override;
  std::vector<QN2::Indicator*> GetAreaIndicators(int nArea) override;
  void SetStatusText(CString strText) override;
  CString GetStatusText() override;
  void SetPrintTitle(CString strTitle) override;
  CString GetPrintTitle() override;
  void SetPrintTitleShow(BOOL bShow) override;
  BOOL IsPrintTitleShow() override;
  int GetSelectedObject(int* pnId) override;
  BOOL ShowSelectedProperty() override;
  BOOL DeleteSelectedObject() override;
  void SetStrategy(QN2::Strategy* pStrategy) override;
  QN2::Strategy* GetStrategy() override;
  void RemoveStrategy() override;
  void Redraw(int nType) override;
  void SetPrintFlag(int flag) override;
  int GetPrintFlag() override;
  void SetPrintLandscape(int flag) override;
  int GetPrintLandscape() override;
  void DrawPrintPage(CDC* dc) override;
  void PrintChart(int headerStyle) override;
  int CopyToClipboard(int kind) override;
  int ExportToFile(int kind, CString path, int nIgnored2, int nIgnored3) override;
  void SetDataLineLink(BOOL bLink) override;
  BOOL IsDataLineLink() override;
  void SetMouseMode(int nMode, int nValue) override;
  short GetMouseMode() override;
  void SetZoomRate(double dRate) override;
  double GetZoomRate() override;
  void SetVisibleBarCount(int nCount) override;
  void RepositionByOnebarWidth(int nWidth) override;
  int GetVisibleBarCount() override;
  BOOL CanUndoZoomRate() override;
  void UndoZoomRate() override;
  void SetFixedBarCount(int nCount) override;
  int GetFixedBarCount() override;
  void ZoomIn() override;
  void ZoomOut() override;
  double GetOneBarWidth() override;
  void SetOneBarWidth(double dWidth) override;
  void SetCrntScrollPos(int nPos) override;
  int GetCrntScrollPos() override;
  void SetDelLimitIndicator(CString title, int flag) override;
  std::list<CString> GetDelLimitIndicatorList() override;
  void AddUserMenuItem(CString title, int value1, int enableConstraint, int value2, CString text) override;
  BOOL IsEnableMenu(int nFlags) override;
  void SetSymbolCode(CString strCode, int nPeriodType, BOOL bKeepParams, int nOhlcId) override;
  int GetQueryRangeType(int nOhlcId) override;
  int GetQueryRangeValue(int nOhlcId) override;
  void SetQueryRange(int nType, int nValue, int nOhlcId) override;
  time_t GetQueryEndTime(int nOhlcId) override;
  void SetQueryEndTime(time_t tEnd, int nOhlcId) override;
  int GetSeriesTag(int nOhlcId) override;
  void SetSeriesTag(int nTag, int nOhlcId) override;
  CString GetSeriesTagText(int nOhlcId) override;
  void SetSeriesTagText(CString strText, int nOhlcId) override;
  CString GetSeriesLabel(int nOhlcId) override;
  void SetSeriesLabel(CString strText, int nOhlcId) override;
  void SetChartStyleOnly(int nStyle, int nOhlcId) override;
  int GetOhlcChartColor(int number, int seriesId) override;
  void SetOhlcChartColor(int number, int colour, int seriesId) override;
  int GetOhlcChartWidth(int number, int seriesId) override;
  void SetOhlcChartWidth(int number, int width, int seriesId) override;
  int GetStepMode(int nOhlcId) override;
  void SetStepMode(int nMode, int nOhlcId) override;
  int GetStyleStepCount(int nStyle, int nOhlcId) override;
  void SetStyleStepCount(int nCount, int nStyle, int nOhlcId) override;
  double GetStyleCalcuParam(int nStyle, int nOhlcId) override;
  void SetStyleCalcuParam(double dValue, int nStyle, int nOhlcId) override;
  int GetBaseChartToMinMax(int seriesId) override;
  void SetBaseChartToMinMax(int value, int seriesId) override;
  CString GetChartCtrlProperty(int withVisibleCount) override;
  BOOL SetChartCtrlProperty(CString text, int flag) override;
  CString GetOhlcChartProperty(int seriesId) override;
  int SetOhlcChartProperty(CString text, int applyTypes, int seriesId) override;
  int GetAreaChartCount(int areaIndex) override;
  QN2::Indicator* GetIndicatorAt(int nArea, int nChart) override;
  std::vector<int> GetToolIds(int nSeqId) override;
  CString GetToolPropertyText(int nToolId) override;
  int GetToolType(int nToolId) override;
  ToolDisplayInfo GetToolInfo(int nToolId) override;
  ToolDisplayInfo GetToolInfoByType(int nType) override;
  void SetToolInfo(int nToolId, ToolDisplayInfo info) override;
  void ShowChartStyleProperty(int nUnused) override;
  BOOL AddToolToChart(int nSeqId, int nType, CString strProp) override;
  BOOL RelinkOverlayCharts() override;

  // ---- the window's own operations after the interface ----
  virtual time_t GetLastVisibleTime();
  virtual void RemoveArea(int nIndex);
  virtual void ReservedOperation1();
  virtual void ReservedOperation2();

  // ---- layout, zoom and scroll (used by the window's own handlers) ----
  void CalcuLayout(BOOL bHideBar);
  void RecalcAreaLayout(CDC* pDC);
  void UpdateToolBarButtons();
  void UpdateScrollBars();
  BOOL ScrollBy(int nCode, int nAmount);
  void SliderHScroll();
  void ReCalcuByAreaChanged(BOOL bUpdate);
  void UpdateAutoAxisFlag();
  // Sets the paint mode and invalidates the window when it has one.
  void Repaint(int nMode = QN_PAINT_REBUILD);
  // The scroll bar and slider in use (the host's when it set them).
  CScrollBar* ScrollBar();
  CSliderCtrl* Slider();
  // The bottom bar, the built-in tool bar (null before OnCreate).
  CQNChartToolBar* BottomBar() const { return m_pToolBar; }
  // The off-screen image (null before the first paint).
  CBitmap* BackImage() const { return m_objProp.m_pbmpBack; }
  int PaintMode() const { return m_nPaintMode; }

  // ---- mouse, keyboard, cursors and tips ----
  BOOL PreTranslateMessage(MSG* msg) override;
  // Draws the data line at a client point while it is dragged.
  void ResetDataLine(int x, int y);
  void ShowSignalTip(int nSignal, int x, int y, const CRect& rect);
  void ShowChartTip(CQNChart* chart, int nLine, int x, int y, const CRect& rect);
  void DrawDataLineLabels(CDC* dc, int x, int y, const QNDataLineInfo& info);
  // Recalculates all data keeping the view's distance from the right end.
  void OnQNChartWndRecalcuRedraw();
  // The mouse mode back to 1 for every chart; `notify` tells the host.
  void ReturnToNormalMode(BOOL bNotify);
  // The picker's window, owned by the chart, with the shared pictogram list;
  // on failure the picker object is deleted (FALSE).
  BOOL CreateFigureWnd();
  // Mode 143: the picker (made when missing) at the window's top-right
  // corner with a client area of 5 x 6 cells, shown without activation.
  BOOL ShowFigureWnd();
  // Sends QNCHT_ORDERLINE_MOVED for the moved order lines of the main chart.
  void ReportMovedOrderLines();
  // The zoom box made the view; `clamp` takes box edges beyond the plot as
  // the first and last visible bar.
  void CompleteZoomBox(BOOL bClamp);
  // The cursor of an id of the library's cursor table.
  HCURSOR Cursor(UINT id) const;
  // Makes the shared data window show this chart at a slot (-1: the
  // data line's or the last bar).
  void UpdateDataWindowAt(int nIndex);
  // Starts the drag of the pressed chart (drag state 2).
  void BeginChartDrag(CPoint point);

  // Mouse state between button down, move and up.
  BOOL m_bZoomBox = FALSE;
  CRect m_rcZoom{0, 0, 0, 0};
  int m_nSplitterIndex = -1;
  int m_nMovingArea = -1;
  int m_nCornerArea = -1;
  BOOL m_bLeftAxisDrag = FALSE;
  BOOL m_bRightAxisDrag = FALSE;
  int m_nAxisDragStartX = 0;
  CPoint m_ptLastMouse{-1, -1};
  CPoint m_ptMouseDown{-1, -1};
  int m_nMouseDownIndex = -1;
  double m_dSavedScaleFactor = 0;
  CQNChartArea* m_pDragArea = nullptr;
  CQNChartArea* m_pSelArea = nullptr;
  double m_dGrabbedValue = 0;
  int m_nDataWndIndex = -1;
  BOOL m_bFocus = FALSE;
  BOOL m_bTextEdit = FALSE;
  BOOL m_bDataWndFeed = TRUE;
  // The zoom history: (0, first visible bar, last visible bar) before each zoom box.
  std::vector<std::array<double, 3>> m_vZoomHistory;

  // ---- members, in declaration order ----
  CQNMainProp m_objProp;
  CQNToolTipWnd m_wndToolTip;
  void* m_pDropRecord = nullptr;
  BOOL m_bPickBar = FALSE;
  int m_nDragState = 0;
  BOOL m_bDragSymbol = FALSE;
  CScrollBar m_wndScrollBar;
  CSliderCtrl m_wndSlider;
  BOOL m_bRBtnTimer = FALSE;
  BOOL m_bCornerHot = FALSE;
  CQNFigureWnd* m_pFigureWnd = nullptr;
  CQNChartToolBar* m_pToolBar = nullptr;
  CScrollBar* m_pExtScrollBar = nullptr;
  CSliderCtrl* m_pExtSlider = nullptr;
  POINT m_ptRBtnDown{INT_MIN, INT_MIN};
  POINT m_ptDataLine{-1, -1};
  POINT m_ptRBtnUp{0, 0};
  int m_nLastLabelArea = -1;
  int m_nDragChartIndex = 0;
  CQNChart* m_pSelChart = nullptr;
  CQNToolBase* m_pSelTool = nullptr;
  CQNToolBase* m_pNewTool = nullptr;
  BOOL m_bMovingTools = FALSE;
  BOOL m_bCopyTools = FALSE;
  CQNChartArea* m_pMenuArea = nullptr;
  BOOL m_bScrollBarOn = TRUE;
  BOOL m_bMenuOpen = FALSE;
  int m_nFigureIndex = -1;

  // Window and view state of the layout, zoom and paint code.
  int m_nPaintMode = QN_PAINT_REBUILD;
  int m_nTopOffset = 0;
  int m_nBottomBarHeight = 0;
  BOOL m_bScrollInfoDirty = TRUE;
  BOOL m_bScrollBarUpdated = FALSE;
  BOOL m_bFirstZoom = TRUE;
  int m_nKeptVisibleCount = 0;
  int m_nLastBaseLength = 0;
  BOOL m_bDataLineTracking = FALSE;
  std::vector<double> m_vdAreaRatio;
  double m_dDerivedBoxRate = 0.03;
  int m_nOption18Flag = 1;
  int m_nAreaWeightFlag = 1;
  int m_nSubChartType = 5;
  time_t m_tServerTime = 0;
  double m_dSavedZoomRate = 0;
  // The one-bar width of the time-based style a change into a derived style
  // left: the columns of a derived style may widen (ReCalcuByAreaChanged),
  // and the time-based bars come back at their own width.
  double m_dSavedBarWidth = 0;
  int m_nSavedScrollPos = 0;
  CString m_strStatusText;
  int m_nPrintFlag = 1;
  int m_nPrintLandscape = 1;
  double m_adPageMargin[4] = {1.5, 1.5, 1.5, 1.5};
  CString m_strDataViewFont;
  // The host's menu records: title, value 1, value 2, command id, text and
  // enabling condition.
  std::vector<std::array<std::string, 6>> m_vUserMenu;

  // Display switches 20 (a window flag) and 22 (the window's own slider
  // shown), and the context-menu switch map (entry 0: strategy-editing items).
  int m_nDisplaySwitch20 = 1;
  BOOL m_bSliderOn = FALSE;
  std::map<int, int> m_mapMenuSwitch;

  // ---- commands of the context menu, the tool bar and the host's items ----
  // Runs a context-menu command (520-799); ids without an action do nothing.
  void OnContextCommand(UINT id);
  void OnToolBarCommand(UINT id);
  void OnUserMenuCommand(UINT id);
  void OnUpdateCommand(CCmdUI* ui);
  void OnAreaChartCommand(UINT id);
  void OnEditorCommand(UINT id);
  // What a completed right click at a client point does.
  void OnRButtonAction(int x, int y);
  void BuildContextMenu(CQNChartArea* area, int x, int y);
  CMenu* FindOrMakeSubMenu(const CString& caption, CMenu* menu);
  // Starts the formula editor of a module type from the program folder;
  // FALSE (after a message) when it cannot start, FALSE for other types.
  BOOL LaunchFormulaEditor(const CString& formula, const CString& moduleType);
  // The base series is drawn in a derived style.
  BOOL IsDerivedMode() const;
  // Takes a chart out of its pane; a pane left empty goes with its ratio.
  void DetachChart(CQNChart* chart);
  // Gives a chart of a pane a scale kind (4: over the chart at ownerIndex).
  void ApplyPlacement(CQNChart* chart, CQNChartArea* area, int kind, int ownerIndex);
  // Some chart of the pane uses each y axis.
  void BalanceAxes(CQNChartArea* area);
  // A chart's label in the scale dialog.
  std::string OverlayLabel(CQNChart* chart);
  void FillScaleDialog(class CQNScaleOptionDlg& dlg, CQNChartArea* area, CQNChart* except);
  void RecalcAndRepaint();
  // Keeps the trend-line defaults the host left in m_objProp (outline
  // colour, width, style) in the user settings file, in one write.
  void SaveTrendLineDefaults();
  // The bar under the last right click (-1 none).
  int m_nMenuBarIndex = -1;
  // Drops: the decision for a data object at a client point, and the drop.
  DROPEFFECT OnChartDragEnter(COleDataObject* data, CPoint point);
  DROPEFFECT OnChartDragOver(COleDataObject* data, CPoint point);
  BOOL OnChartDrop(COleDataObject* data, CPoint point);
  // A chart drop (the chart drag record) at a client point; a chart of this
  // window moved to the pane under a point; the view following a chart
  // dragged over its own window; the chart showing an indicator.
  BOOL DropChart(void* record, CPoint point);
  BOOL MoveDraggedChart(QN2::Indicator* indicator, int startArea, CPoint point);
  void ScrollWithDrag(CPoint point);
  CQNChart* ChartOfIndicator(QN2::Indicator* indicator) const;
  CQNDropTarget m_dropTarget;
  // The y-scale types of the price charts at the last SaveYScaleTypes, by series id.
  std::map<int, int> m_mapSavedYScaleType;
  BOOL m_bTextEditing = FALSE;

 private:
  std::string ChartCaption(CQNChart* chart, UINT suffixId);
  int RightClickBar(int x, int y);
  void AppendPercentPopup(CMenu& menu, BOOL grey);
  // The strategy's items: remove it, its settings, its optimisation and its
  // performance report.
  void AppendStrategyItems(CMenu& menu);
  void AppendOrderPopup(CMenu& menu, CQNChartArea* area);
  void AddHostMenuItems(CMenu& menu);
  void ReorderSelectedChart(UINT id);
  void RemoveStrategyByCommand();
  void ShowScaleDialog();
  void RefreshDataView();
  CString DefaultSaveName();
  void SaveWithDialog(int kind);
  // ---- export and printing ----
  // The chart drawn into a new bitmap of the chart rectangle's size (the
  // caller owns it); null when the window has no size.
  HBITMAP RenderPicture();
  // The chart drawn into an enhanced metafile, written to `path` when one
  // is given (the caller deletes it); null when the file cannot be written.
  HENHMETAFILE__* RenderMetafile(const char* path);
  // FALSE, after message 61332, without a base series or bars in view.
  BOOL HasPrintData();
  std::string PrintTimeRange();
  std::string PrintPeriodText();
  // Lays the chart out in `area` of the DC, draws it and restores the window.
  void DrawChartOnPage(CDC* dc, const CRect& area, BOOL snapWidth);
  void DrawPrintHeader(CDC* dc, int headerStyle, int& header);
  // The printer for PrintChart: the print dialog, or with option 600 the
  // print settings dialog (margins and orientation stored on OK); the DC is
  // the dialog's. FALSE when cancelled.
  BOOL ChoosePrinter(CQNPrintDlg& dialog);

 public:

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnTimer(UINT_PTR id);
  LRESULT OnRelayToNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnRelayDataCount(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseNormalByOtherChart(WPARAM wParam, LPARAM lParam);
  LRESULT OnResetDataLine(WPARAM wParam, LPARAM lParam);
  LRESULT OnChartWndClosed(WPARAM wParam, LPARAM lParam);
  LRESULT OnInfoWndHitTest(WPARAM wParam, LPARAM lParam);
  LRESULT OnFigureDraw(WPARAM wParam, LPARAM lParam);
  LRESULT OnFigureClose(WPARAM wParam, LPARAM lParam);
  LRESULT OnInPlaceEditKillFocus(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnRButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // Applies a zoom rate and bar width (width <= 0: computed).
  void ApplyZoom(double dRate, double dWidth);
  // The scroll bar, span, y ranges, layout and x axis after a zoom change.
  void FinishZoom();
  // Redraw's first steps for a reload: further series off a tick chart,
  // style parameter defaults, all data recalculated.
  void PrepareReload(BOOL bIncremental);
  CQNChart* ChartOf(int nSeqId) const;
  CQNOhlcProp* Record(int nOhlcId) const { return m_objProp.GetOhlcProp(nOhlcId); }
  // Sends a notification to the notify window; 0 without one.
  LRESULT Notify(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Tool-bar button 617: the automatic update of both axes on or off.
  void OnAutoAxisButton();
  // Mouse helpers (ctrl/QNChartMouse.cpp).
  CQNToolBase* NewToolFor(int type, CQNChart* owner);
  void PlaceGannStart(CQNToolBase* tool, CPoint point);
  void ConfineCursor(const CRect& client);
  void FreeCursor();
  void NormalModeDown(CQNChartArea* area, UINT flags, CPoint point);
  void NormalModeUp(CPoint point);
  void ScrollScaleDrag(CPoint point);
  void DrawDragLine(const CRect& line);
  // Key helpers (ctrl/QNChartKeys.cpp): TRUE when the key was consumed.
  BOOL HandleKeyDown(UINT key);
  BOOL MoveSelectedToolsByKey(UINT key);
  void AskAxisProperty(CQNChartArea* area, BOOL right);
};
