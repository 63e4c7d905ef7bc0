#pragma once
// CQ2SystemRptDlg: the one modeless report window. SetReport builds the
// four report objects (input, model, page object, graph object) for a
// strategy run and shows the page the user chose last. Seven tabs each
// offer pages in the graph list; tables ("Sheet") show in the browser, the
// hidden sheet serves save and print.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/activex/browser.h"
#include "platform/activex/chart.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/toolkit/toolbar.h"
#include "ReportWidgets.h"

namespace QN2 {
class Strategy;
class OHLCData;
}  // namespace QN2

class CReportInput;
class CReportModel;
class CReportPage;
class CReportGraphs;

// The report's browser: tells the dialog when a document has loaded, so a
// page asked for before the first load is shown then.
class CReportBrowser : public CWebBrowser2 {
 public:
  void OnBrowserEvent(BrowserEvent& event) override;
  std::function<void()> onDocument;
};

class CQ2SystemRptDlg : public CDialog {
 public:
  enum {
    IDD = 1000,
    IDC_TAB = 1001,
    IDC_GRAPHLIST = 1003,
    IDC_PERIOD = 1009,
    IDC_MACHECK = 1011,
    IDC_PERIOD_LABEL = 1014,
    IDC_MACHECK_LABEL = 1015,
    IDC_SHEET = 3030,
    IDC_BROWSER = 16016,
    ID_REPORT_PRINT = 38000,
    ID_REPORT_SAVE = 38001,
    ID_REPORT_SMALLER = 38003,
    ID_REPORT_LARGER = 38004,
    ID_REPORT_REFRESH = 38005,
    ID_REPORT_HELP = 57670,
    IDS_PERIOD_RANGE = 57671,
    IDS_NO_TRADES = 57672,
    IDI_REPORT = 1008,
    IDB_REPORT_TABS = 1007,
    IDR_REPORT_TOOLBAR = 1018,
    IDC_TOOLBAR = 59392,
  };
  static constexpr int kTabCount = 7;

  explicit CQ2SystemRptDlg(CWnd* parent = nullptr);
  ~CQ2SystemRptDlg() override;

  void SetReport(QN2::Strategy* strategy, QN2::OHLCData* series);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Enter never reaches the dialog's own key handling (no default button,
  // no closing): from the period edit it applies the moving average. The F
  // key is kept from it as well; everything else goes through it.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The parts other Parts and the tests reach.
  BOOL HasReportData() const;
  BOOL IsNoData() const { return m_bNoData; }
  BOOL IsNoStrategy() const { return m_bNoStrategy; }
  const CString& GetViewKind() const { return m_strViewKind; }
  const CString& GetPageName() const { return m_strPageName; }
  static const char* GetViewKind(int position);
  BOOL IsTabEnabled(int position) const;
  int GetTextSize() const { return m_nTextSize; }
  int GetPeriod() const { return m_nPeriod; }
  BOOL GetMovingAverageCheck() const { return m_bMovingAverage; }
  BOOL IsGraphListShown() const { return m_bGraphListShown; }
  int GetGraphChoice() const { return m_nGraphChoice; }
  CReportInput* GetInput() const { return m_pInput.get(); }
  CReportModel* GetModel() const { return m_pModel.get(); }
  CReportPage* GetPage() const { return m_pPage.get(); }
  CReportGraphs* GetGraphs() const { return m_pGraphs.get(); }
  // A chart control of the "Chart" view by its id (null for another id).
  CTChart* Chart(UINT id);
  SHORT GetCharset() const { return m_nCharset; }
  CReportTabCtrl& Tabs() { return m_tab; }
  CGraphComboBox& GraphList() { return m_graphList; }
  CEdit& PeriodEdit() { return m_editPeriod; }
  CButton& MovingAverageBox() { return m_checkMovingAverage; }
  CSpreadSheet& Sheet() { return m_sheet; }
  CReportBrowser& Browser() { return m_browser; }
  CToolBar& ToolBar() { return m_toolBar; }
  BOOL HasToolBar() const { return m_bToolBar; }
  // The on-line manual's address (a setting); only http, https and file
  // addresses are opened.
  static void SetManualAddress(const CString& address);
  static CString GetManualAddress();
  // The tool-tip text of a control or tool-bar id: its string-table text,
  // the part after the first line feed when it has one; empty for id 0.
  static CString ToolTipText(UINT id);
  // The answer to a tool tip's text request (TTN_NEEDTEXTA or W): the tool's
  // id, or the control id of the tool's window, gives the text.
  BOOL OnToolTipText(NMHDR* request, LRESULT* result);
  CImageList& TabImages() { return m_tabImages; }

  // Tab and list changes as the user makes them (position of the pressed
  // tab; index of the chosen entry).
  void ChooseTab(int position);
  void ChooseGraph(int index);

  void RefreshView();
  void ApplyDataState();
  void UpdateCaption();
  void ShowView(const CString& kind, const CString& name);
  void ShowSelection();
  void FillGraphList();
  void LayoutControls();
  void HideAllCharts();
  void ApplyTextSize(int size);
  void OnMovingAverage();
  void OnKillFocusPeriod();
  void RebuildReport();
  void OnPrint();
  void OnSave();
  void OnTextSmaller();
  void OnTextLarger();
  void OnHelp();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSize(UINT type, int cx, int cy);
  void OnTabChanging(NMHDR* header, LRESULT* result);
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnGraphListChanged();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL BuildReport(QN2::Strategy* strategy, QN2::OHLCData* series);
  BOOL CreateReportObjects(QN2::Strategy* strategy, QN2::OHLCData* series);
  void RefreshAll();
  void FillTabs();
  void SaveTabChoice();
  BOOL RestoreTabChoice();
  void ShowMovingAverageControls(bool show);
  void InitCharts();
  void InitGraphList();
  BOOL InitToolBar();
  void InitTabs();
  void UpdateTextSizeButtons();
  void SetChartCharsets();
  BOOL ValidatePeriod();
  CString SelectedEntryText() const;

  CButton m_checkMovingAverage;
  CEdit m_editPeriod;
  CStatic m_labelPeriod, m_labelCheck;
  CReportTabCtrl m_tab;
  CImageList m_tabImages;
  CSpreadSheet m_sheet;
  CReportBrowser m_browser;
  CToolBar m_toolBar;
  BOOL m_bToolBar = FALSE;
  bool m_bViewPending = false;
  int m_nPeriod = 5;
  BOOL m_bMovingAverage = TRUE;
  BOOL m_bNoStrategy = FALSE;
  std::unique_ptr<CReportInput> m_pInput;
  std::unique_ptr<CReportModel> m_pModel;
  std::unique_ptr<CReportPage> m_pPage;
  std::unique_ptr<CReportGraphs> m_pGraphs;
  CTChart m_charts[10];  // in the graph object's order
  SHORT m_nCharset = 128;  // of the system's default GUI font (Japanese)
  CString m_strViewKind = "Sheet";
  CString m_strPageName;
  CString m_strFontFace;
  BOOL m_bNoData = FALSE;
  int m_nFontSize = 0;
  int m_nCurrentTab = 0;
  CGraphComboBox m_graphList;
  BOOL m_bGraphListShown = FALSE;
  int m_nGraphChoice = 0;
  int m_nTextSize = 2;
  std::map<std::string, int> m_choices;
};
