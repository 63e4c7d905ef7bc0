#pragma once
// The line settings of the Gann fan tool (114): nine fan lines at fixed
// angles, the display options, the fan's direction and its point count.
// Reads its keys from the chart control's parameter map at start and writes
// them back on OK ("適用") only.
#include "QCNumEdit.h"
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class QCCHART_LOCAL CGannFanDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1646;
  static constexpr int kLines = 9;
  explicit CGannFanDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnInitialize();
  void ApplyStyleRule(int row);

  // Set by the opener before the dialog runs; not owned.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CQNCrPicker m_pickers[kLines];
  CLineStyleCombo m_comboStyles[kLines];
  CLineWidthCombo m_comboWidths[kLines];
  CQNNumEdit m_editPoints;
  CQNNumSpin m_spinPoints;
  int m_bShowLine[kLines] = {};
  int m_bShowPointData = 0, m_bShowDegree = 0, m_bMagnet = 0;
  int m_nDirection = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_nStoredStyle[kLines] = {};
  int m_nStoredWidth[kLines] = {};
};
