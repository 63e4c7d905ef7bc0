#pragma once
// The chart's print dialogs: the print dialog preset with the page
// orientation, and the print settings dialog (14040) that collects the
// margins and the orientation and lets the user pick the printer.
#include "QNNumEdit.h"
#include "platform/print.h"

class QN_CHART_HIDDEN CQNPrintDlg : public CPrintDialog {
 public:
  CQNPrintDlg(BOOL printSetupOnly, DWORD flags, CWnd* parent = nullptr);
  // The device mode is turned to the landscape flag; FALSE without one.
  BOOL OnInitDialog() override;

  BOOL m_bLandscape = FALSE;
};

class QN_CHART_HIDDEN CQNPrintSetupDlg : public CDialog {
 public:
  explicit CQNPrintSetupDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Centimetres.
  double m_dTopMargin = 2.5, m_dBottomMargin = 2.5, m_dLeftMargin = 1.5, m_dRightMargin = 1.5;
  int m_nOrientation = 0;  // 0 portrait ("縦"), 1 landscape ("横")
  CString m_strPrinterName;
  CQNPrintDlg* m_pPrintDlg = nullptr;  // set by the caller
  BOOL m_bPrinterChosen = FALSE;

 protected:
  void OnSettings();
  void OnOrientation();
  DECLARE_MESSAGE_MAP()

 private:
  CQNNumEdit m_aEdit[4];  // top, bottom, left, right
  CQNNumSpin m_aSpin[4];
};
