#pragma once
// The chart settings dialog (1147, "チャート設定"): a tab frame over the
// symbol page, the chart-type page and, for charts whose price series is
// not loaded from a chart data file, the session information page. The
// chart screen sets the chart control, the data port and the tab to show,
// runs it modally and after IDOK reads the result fields. Every page
// validates before any page applies; Cancel changes nothing.
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
class CSymbolSettingPage;
class CChartTypeSettingPage;
class CSessionInfoPage;
namespace QN2 {
class QnPort;
}

class CChartSettingDlg : public CDialog {
 public:
  enum { IDD = 1147 };
  // Timer that puts the focus into the symbol field once the dialog shows.
  static constexpr UINT_PTR kFocusTimer = 111;

  explicit CChartSettingDlg(CWnd* parent = nullptr);
  ~CChartSettingDlg() override;

  CTabCtrl m_tab;
  // Inputs, set by the opener (not owned).
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  QN2::QnPort* m_pPort = nullptr;
  // Results after IDOK (together the chart settings result): 1 when the
  // symbol, period, data range or last date differs from the chart's.
  int m_bChanged = 0;
  int m_nOhlcId = 0;
  // Input: tab selected at the start; -1 the first tab.
  int m_nTabIndex = -1;
  CString m_strSymbolName;
  CString m_strSymbolCode;  // upper case
  int m_nPeriodIndex = 0;   // 0 year, 1 month, 2 week, 3 day, 4 minute, 5 tick, 6 second
  int m_nPeriodCount = 0;
  CString m_strFilePath;  // chart data file of a file-data series, else empty

  // Owned; made by OnInitDialog (the session page only for charts whose
  // series is not file data).
  CSymbolSettingPage* m_pSymbolPage = nullptr;
  CChartTypeSettingPage* m_pChartTypePage = nullptr;
  CSessionInfoPage* m_pSessionPage = nullptr;

  // Places and shows the page of the current tab, hides the others.
  void ShowSelectedPage();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()
};
