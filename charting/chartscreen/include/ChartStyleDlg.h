#pragma once
// The chart style dialog (1113, "チャートスタイルの設定"): the setup, option
// and price-style pages edit a preview chart of the dialog; Apply and OK
// carry the preview's settings, price style and right margins to the
// source chart; named looks are kept as style files (".dcu") and OK with
// "初期値に設定" checked also makes the look the default for new charts
// ("CHART_BARTORIGHT" and "QCChartDefStyle.csd").
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
class CChartSetupPage;
class CChartOptionPage;
class CChartPriceStylePage;

namespace QN2 {
class Indicator;
}  // namespace QN2

class CChartStyleDlg : public CDialog {
 public:
  enum { IDD = 1113 };
  explicit CChartStyleDlg(CWnd* parent = nullptr);
  ~CChartStyleDlg() override;

  // The chart being styled, set by the opener (not owned); it always has a
  // main price series.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  // Owned: made in OnInitDialog.
  CQuorvChartCtrl* m_pPreview = nullptr;
  CChartSetupPage* m_pSetupPage = nullptr;
  CChartOptionPage* m_pOptionPage = nullptr;
  CChartPriceStylePage* m_pPriceStylePage = nullptr;
  // The source chart's settings text taken at the start (Cancel after
  // Apply gives it back).
  CString m_strSavedSettings;
  BOOL m_bSetDefault = FALSE;  // check box 4616
  // Read by the opener after IDOK: set at construction and whenever Apply
  // changes a series' right margin.
  BOOL m_bRelayout = TRUE;
  BOOL m_bApplied = FALSE;

  CListBox m_lbStyles;
  CTabCtrl m_tab;

  // The preview's "OHLC" indicator, null when its set-up failed.
  QN2::Indicator* m_pPreviewPrice = nullptr;

  // Paths of a style name's files and of the user default style file.
  static CString UserStylePath(const CString& name);
  static CString ShippedStylePath(const CString& name);
  static CString UserStyleFolder();
  static CString UserDefaultStylePath();

  // Reads and writes a style file through the three pages, in their order.
  void LoadStyle(const CString& path);
  void SaveStyle(const CString& path);
  // User styles, then shipped ones whose name is not listed yet (case
  // ignored); item data 1 for a user style.
  void FillStyleList();
  void Apply();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTabChanged(NMHDR* header, LRESULT* result);
  void OnStyleSelected();
  void OnSaveStyle();
  void OnSaveAsNewStyle();
  void OnDeleteStyle();
  void OnApplyButton();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowSelectedPage();
  // Writes the user default style file; FALSE when it cannot be made.
  BOOL WriteDefaultStyleFile();
};
