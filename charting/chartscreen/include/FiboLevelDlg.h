#pragma once
// The line settings of the Fibonacci retracement and target tools (111,
// 122): a base line and ten level lines, lines 3 to 10 with editable rates,
// and the display options. Reads its keys from the chart control's
// parameter map at start and writes them back on OK only.
#include "QCNumEdit.h"
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class QCCHART_LOCAL CFiboLevelDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1124;
  static constexpr int kLines = 10;
  explicit CFiboLevelDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // The factory values into the controls (written only by a later OK).
  void OnInitialize();
  // Broken styles force width 1 and grey the width combo; row 0 is the base
  // line, rows 1 to 10 the level lines.
  void ApplyStyleRule(int row);

  // Set by the opener before the dialog runs; not owned.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CCheckStatic m_groupBase;
  CQNCrPicker m_pickers[kLines + 1];
  CLineStyleCombo m_comboStyles[kLines + 1];
  CLineWidthCombo m_comboWidths[kLines + 1];
  CQNNumEdit m_editRates[kLines - 2];
  CQNNumSpin m_spinRates[kLines - 2];
  int m_bShowLine[kLines] = {};
  int m_bLeftExtend = 0, m_bRightExtend = 0, m_bShowPointData = 0, m_bShowPrice = 0, m_bShowDegree = 0,
      m_bAlignRight = 0, m_bMagnet = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_bLoadedLeftExtend = 0, m_bLoadedRightExtend = 0;
  int m_nStoredStyle[kLines + 1] = {};
  int m_nStoredWidth[kLines + 1] = {};
};
