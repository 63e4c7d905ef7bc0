#pragma once
// The two list dialogs of the chart screen: the indicators applied to the
// chart (open their settings, delete them) and the indicator formulas of
// the store that can be added to it.
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class CSelectIndicatorDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1126;
  explicit CSelectIndicatorDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void FillIndicatorList();

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CListCtrl m_listIndicators;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnSettings();
  void OnDelete();
  void OnListClick(NMHDR*, LRESULT* result);
  void OnListDoubleClick(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

class CAddIndicatorDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1133;
  explicit CAddIndicatorDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillFormulaList();

  // For the opener after IDOK: the chosen formula names in row order.
  std::vector<CString> m_astrFormulaIds;
  CListCtrl m_listFormulas;
  // Open each added indicator's settings dialog first.
  int m_bSettingsFirst = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnListDoubleClick(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};
