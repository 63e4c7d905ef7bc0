#pragma once
// The property dialog of one indicator of a chart: four pages edit a
// working copy drawn live in a preview chart on sample candles; only OK
// copies the working copy back onto the chart's indicator.
#include "IndicatorPages.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class QCCHART_LOCAL CIndicatorSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1139;
  explicit CIndicatorSettingDlg(CWnd* parent = nullptr);
  ~CIndicatorSettingDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void ShowSelectedPage();

  CTabCtrl m_tabCtrl;
  // Set by the opener before the dialog runs; not owned.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  // For the opener after IDOK: the price series chosen on the line-style page.
  int m_nSelectedOhlcId = -1;
  CQuorvChartCtrl* m_pPreviewChart = nullptr;
  CIndicatorLineStylePage* m_pLineStylePage = nullptr;
  CIndicatorInputsPage* m_pInputsPage = nullptr;
  CIndicatorPlacementPage* m_pPlacementPage = nullptr;
  CIndicatorAlertPage* m_pAlertPage = nullptr;
  int m_nSeqId = -1;
  int m_nPreviewSeqId = -1;

  QN2::Indicator* WorkingCopy() const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTabChange(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
