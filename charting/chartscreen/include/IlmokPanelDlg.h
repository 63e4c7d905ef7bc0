#pragma once
// The side panel of an Ichimoku chart: chart type, the Ichimoku
// indicator's line groups and lagging span, the Ichimoku drawing tools,
// and the list of equal values the chart's Ichimoku base object draws.
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class CIlmokPanelDlg : public CDialog {
 public:
  enum { IDD = 1116 };
  explicit CIlmokPanelDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // The chart's notifications, forwarded by the chart screen.
  virtual void OnIlmokEqualValueNotify(int value, int flag);
  virtual void OnChartModeChanged(int toolType);
  virtual void OnIndicatorParamChanged(int kind);
  // A click into the equal-value grid (column, row from 1) and a click on
  // a button cell.
  void OnGridClick(long col, long row);
  void OnGridButton(long col, long row);

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CComboBox m_cbChartType;
  CSpinButtonCtrl m_spinDelayedTerm;
  CSpreadSheet m_gridEqualValues;
  int m_bShowCloud = 1;
  int m_bShowBaseLines = 1;
  int m_bShowDelayedSpan = 1;
  int m_nBaseMode = 0;
  int m_bInitialized = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCloud();
  void OnBaseLines();
  void OnDelayedSpan();
  void OnDelayedTermChange();
  void OnChartTypeChange();
  void OnBaseMode();
  void OnHighLow();
  void OnBasePoint();
  void OnEqualValue();
  void OnReset();
  void OnTargetPrice();
  void OnCycleLine();
  void OnTimeCycle();
  void OnFibonacci();
  DECLARE_MESSAGE_MAP()

 private:
  void SetLineStyles(std::initializer_list<const char*> lines, int on);
  void ShowDelayedTerm();
  void SelectChartType();
  void SetEqualValueCaption(int toolType);
};
