#pragma once
// CQCChartDlg: the chart screen. One chart control, one data-agent port
// bound to this window, the screen parameters that the window framework
// keeps in workspaces, and the runs of the chart's strategy and indicators
// when data arrives. Everything happens on the UI thread; the agent's
// notices arrive as message 0x8ADE.
//
// Engine and chart headers come before any Qt header (the Qt `signals`
// macro clashes with the engine's strategy header).
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "ChartCommands.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNBaseDlg.h"
#include "QuorvChartCtrl.h"
#include "Strategy.h"

namespace QN2 {
class QnPortWin;
}
class CIlmokPanelDlg;
class CCandlePatternListDlg;

// The registered messages of the screen module (same name, same number in
// every library).
extern const UINT ORVANE_RBUTTONMENU_SYMBOLPROPERTY;
extern const UINT ORVANE_RBUTTONMENU_INDICATORPROPERTY;
extern const UINT ORVANE_RBUTTONMENU_SYSTEMPROPERTY;
extern const UINT ORVANE_RBUTTONMENU_CHARTTEMPLATE;
extern const UINT ORVANE_RBUTTONMENU_APPLYCHARTTEMPLATE;
extern const UINT ORVANE_RBUTTONMENU_SAVECHARTTEMPLATE;
extern const UINT ORVANE_RBUTTONMENU_INSERTINDICATOR;
extern const UINT ORVANE_RBUTTONMENU_INSERTSYMBOL;
extern const UINT ORVANE_RBUTTONMENU_INSERTSYSTEM;
extern const UINT ORVANE_RBUTTONMENU_CHARTSTYLE;
extern const UINT WM_QCCHART_CLOSEWINDOW;
extern const UINT QCCHART_DATARELOAD;
extern const UINT RWM_OPTIMIZATION_SELECT_RESULT;

// The main window's automatic-ordering question and the symbol count it
// shows.
constexpr UINT MSG_SYMBOL_COUNT = 0x8ADF;
constexpr UINT MSG_AUTOORDER_STATE = 0x8AE2;

// Module-wide data: the chart settings files and the title of the screen
// made last (the document's first title change takes it).
extern CString g_strDefIni;
extern CString g_strUserIni;
extern CString g_strPendingTitle;

class CQCChartDlg : public CQNBaseDlg {
  DECLARE_DYNAMIC(CQCChartDlg)

 public:
  enum { IDD = 1115 };
  explicit CQCChartDlg(CWnd* parent = nullptr);
  ~CQCChartDlg() override;

  // Framework operations.
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL IsChartWithStrategy() override;
  BOOL CallFunction(int code, CString text, int value, UINT param, LPARAM lParam) override;
  void OnSaveWorkspaceData() override;
  // The chart's settings without the values it works out for itself
  // (qcchart::WithoutDerivedSettings): those are no change of the user's.
  CString ComparedParam(const CString& key, const CString& value) const override;
  void ListenChangeSymbol(CString code) override;
  CMultiDocTemplate* InitDocTemplate() override;
  BOOL DoHelp_() override;
  void DoRefresh() override;

  // Workspace parameters (restore; the save is OnSaveWorkspaceData).
  BOOL RestoreChartFromParams();

  // Binding and history queries.
  int UnbindSeries(QN2::OHLCData* series, int handle);
  int BindDroppedSeries(QN2::OHLCData* series);
  int QueryHistory(QN2::OHLCData* series);
  void RequeryAllSeries();
  void ResetSeriesData(int seriesId);
  int ChangeSymbol(CString code, CString name, int seriesId, int periodType, int interval, int noBoxUpdate);

  // Runs of the strategy and the indicators, and their alerts.
  void ExecuteFormulas(int bRealtime);
  void RaiseIndicatorAlert(QN2::Indicator* indicator);
  void RaiseStrategyAlerts(QN2::Strategy* strategy);

  // Data arrival.
  LRESULT OnAgentNotify(WPARAM code, LPARAM data);
  void OnPastDataReceived();
  static int ReadPastDataPromptSetting();
  static void WritePastDataPromptSetting(int value);

  // The chart commands 34078-34240 and their item states (ChartDlgCommands.cpp).
  void OnChartCommand(UINT id);
  void OnUpdateChartCommand(CCmdUI* ui);
  // Which grids the grid command hid.
  qcchart::GridMemory m_gridMemory;

  // Price series and indicators (QCChartSeries.cpp).
  void InsertPriceSeries();
  void InsertIndicators();
  int AddIndicatorByName(CString name, int moduleTypeIndex);
  void TogglePercentChart();
  void SetPercentBaseFirstBar();
  void SetPercentBaseLastBar();
  static void CopyIndicatorMiscProps(const QN2::Indicator* source, QN2::Indicator* target);
  LRESULT OnNewAppendedSeries(WPARAM dataId, LPARAM);
  LRESULT OnCreateDragIndicator(WPARAM, LPARAM);
  LRESULT OnSeriesDeleteNotify(WPARAM dataId, LPARAM);

  // The strategy (QCChartStrategy.cpp).
  void InsertStrategy();
  void ModifyStrategy();
  void ShowOptimization(int create);
  LRESULT OnOptimizationSelectResult(WPARAM, LPARAM);
  QN2::Strategy* ShowPerformanceReport();

  // The screen's menu items and the chart's notices (QCChartNotify.cpp).
  LRESULT OnUserRMenuClicked(WPARAM item, LPARAM);
  LRESULT OnSystemRemoved(WPARAM name, LPARAM);
  LRESULT OnIndicatorDeleteNotify(WPARAM title, LPARAM);
  LRESULT OnCandlePatternShow(WPARAM name, LPARAM);
  LRESULT OnIlmokEqualValue(WPARAM bars, LPARAM flag);
  LRESULT OnIndiParamChanged(WPARAM kind, LPARAM);
  LRESULT OnChangedMouseMode(WPARAM mode, LPARAM);
  LRESULT OnOrderLineSignalOccurred(WPARAM toolId, LPARAM entry);

  // Drops (QCChartDrop.cpp).
  LRESULT OnTextDropped(WPARAM text, LPARAM);
  LRESULT OnDroppedSymbols(WPARAM codes, LPARAM seriesId);
  BOOL IsSymbolInChart(const CString& code);

  // Property windows (QCChartProperty.cpp). ShowSymbolProperty answers the
  // chart settings dialog's result (1 OK, 2 cancel, 0 without a series);
  // `handled` becomes 1 when it started a history query itself; non-null
  // caller data applies the settings only.
  LRESULT OnShowPropWindow(WPARAM, LPARAM);
  int ShowSymbolProperty(int* handled, int mode, void* callerData);

  // The screen's number in its log records.
  int IdentityNumber() const { return static_cast<int>(reinterpret_cast<intptr_t>(this)); }

  // Indicator templates, the tool menu, printing and the indicator queue
  // (ChartTemplateMenu.cpp).
  BOOL DoGetPopupMenu(CXTPControlPopup* popup, UINT id) override;
  BOOL DoGetToolMenu(CMenu* menu) override;
  BOOL DoGetToolMenu(CXTPControlButton* button) override;
  BOOL DoPreparePrinting(CPrintInfo* info) override;
  void DoBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void DoPrint(CDC* dc, CPrintInfo* info) override;
  void DoEndPrinting(CDC* dc, CPrintInfo* info) override;
  // Timer 1000: adds the first pending indicator.
  void OnTimer(UINT_PTR id);
  int HasNonPriceIndicator();
  // Replaces the chart's indicators and strategy by the user template.
  void ApplyIndicatorTemplate(CString name);
  // The template manager in add mode (the chosen templates are applied)
  // or manage mode, and the save-template dialog.
  void RunTemplateManager(BOOL addMode);
  void SaveIndicatorTemplate();

  // The external formula editor (ChartEditorLink.cpp): its change list in
  // the shared block, the broadcast that tells the chart to read it, and
  // the editor's start (FALSE when it could not be started).
  static CString ReadEditorList();
  LRESULT OnEditorVerified(WPARAM, LPARAM);
  BOOL StartFormulaEditor();
  // (Re)loads a file series through the plug-in FileBarLoader (period -1:
  // the file's); TRUE when the data was loaded (ChartFileData.cpp).
  BOOL LoadSeriesFromFile(QN2::OHLCData* series, int periodType, int interval);
  // Command 34113: a chart data file replaces the base series' data or is
  // added as a further series.
  void ImportChartDataFile();

  // The main window's tool-bar combos (interval, symbol, price side):
  // they show the base series of the active chart, and a change made in
  // one of them changes that series (QCChartToolbar.cpp).
  void UpdateToolbarControls();
  void DoChangedControl(CXTPControl* control) override;

  // Commands on the screen and its chart (ChartScreenCommands.cpp): the
  // chart settings on a page (0 symbol, 1 chart) for the base price
  // indicator, the CSV export of the chart's data (the proposed file name
  // is the symbol name with "/", "\" and ":" as "-") and the
  // trendline-extension pop-up under its button of tool bar 1154.
  void OpenChartSettingsPage(int page);
  CString ExportFileName() const;
  void ExportChartData();
  void ShowLineExtendMenu();

  CQuorvChartCtrl* Chart() const { return m_pChart; }
  QN2::QnPortWin* Port() const { return m_pPort; }
  QN2::OHLCData* MainSeries() const;

  int m_bInitDone = 0;
  long m_lServerTime = 0;
  CQuorvChartCtrl* m_pChart = nullptr;
  QN2::QnPortWin* m_pPort = nullptr;
  CIlmokPanelDlg* m_pIchimokuPanel = nullptr;
  CCandlePatternListDlg* m_pPatternPanel = nullptr;
  int m_nSavedOptionA = -1;
  int m_nSavedOptionB = -1;
  std::vector<int> m_PendingQueries;
  int m_bSymbolChanged = 0;
  std::vector<CString> m_PendingIndicators;
  int m_nShowPropertyAfterAdd = 0;
  std::map<int, time_t> m_OrderLineSignals;
  int m_nAutoOrderBlocks = 0;
  int m_nFirstResetOnebarWidth = -1;
  // Restored from a workspace, its base series' history not yet in (or
  // failed): the screen's parameters stay those it was restored from.
  bool m_bRestoredHistoryPending = false;
  int m_nQueryId = -1;
  // Series ids whose outstanding query holds an automatic-order block; the
  // query's arrival releases exactly the block it raised.
  std::vector<int> m_BlockedQueries;

 protected:
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnChartDataReload(WPARAM, LPARAM);
  LRESULT OnCloseWindowMessage(WPARAM, LPARAM);
  LRESULT OnZoomChanged(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LayOutChildren(int cx, int cy);
  void ApplyDefaultStyle();
  void AddScreenMenuItems();
  void AddAutoOrderBlock();
  void DropAutoOrderBlock();
  void ReleaseQueryBlock(int seriesId);
  // Whether the symbol master offers bars of the period for the code; a
  // box tells when it does not.
  bool PeriodOffered(const CString& code, int periodType);
  // The chart's price series after the base one that the data agent fills
  // (not read from a file).
  std::vector<QN2::OHLCData*> FedOverlays();
  void FollowBasePeriod(QN2::OHLCData* overlay);
  void ClearPendingQueries();
  void RefreshReportAfterArrival();
  void OnRealtimeValues(int handle);
  void OnBarUpdate(QN2::OHLCData* series);
  void OnHistoryArrived(QN2::OHLCData* series);
  void OnFullReload();
  void OnDisconnected();
  void OnSymbolCleared(char* code);
  void SetDefaultDataRange(QN2::OHLCData* series, bool withLabel, const CString& periodCount);
  void SyncStrategyBeforeRun(QN2::Strategy* strategy, QN2::OHLCData* main);
  CString ContextText(QN2::OHLCData* series);
  // The "<head>(id): ..." record under "Chart" and the strategy's
  // "name(...) - prototype" record under "Strategy".
  void LogStrategyRecords(const char* head);
  // "<head>: symbol, label, Strategy:title (...) " with, when asked, one
  // "indicator: title(values), " per indicator after the base one.
  CString StrategyRecordText(const char* head, bool withIndicators);
  // A price indicator ("MCTT_INDINAME_OHLC", "bid") run on the series, or
  // null after a logged failure.
  QN2::Indicator* NewPriceIndicator(QN2::OHLCData* series);
  // Re-runs an indicator on the series of its OHLC id; failures logged.
  void RerunIndicator(QN2::Indicator* indicator);
  int RunIndicatorSettings();
  int RunChartStyle();
  bool LoadIchimokuIndicator();
};
