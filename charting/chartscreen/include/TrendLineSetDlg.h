#pragma once
// The trend-line settings dialog (1200, "トレンドライン設定"): colour, line
// style and width of one chart's trend-line element (colour and width
// entry 2, line-style entry 1 of the chart's tables). The opener sets the
// chart control, runs it modally and redraws the chart afterwards.
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class CTrendLineSetupDlg : public CDialog {
 public:
  enum { IDD = 1200 };
  explicit CTrendLineSetupDlg(CWnd* parent = nullptr);

  // Set by the opener (not owned).
  CQuorvChartCtrl* m_pChartCtrl = nullptr;

  CQNCrPicker m_btnColor;
  CLineStyleCombo m_cbStyle;
  CLineWidthCombo m_cbWidth;
  COLORREF m_crColor = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnStyleChanged();
  DECLARE_MESSAGE_MAP()

 private:
  // Width item and width box state for the selected line style.
  void ShowWidthForStyle();
  // The pen style read at the start; written back unchanged when the user
  // chose no line style and the stored one has no item.
  int m_nStoredPenStyle = 0;
  BOOL m_bStyleChosen = FALSE;
};
