#pragma once
// The data window's look: grid-line colour (and the hidden background and
// text colours, carried unchanged), font, size, bold text and grid lines.
// Reads the chart control at start; OK hands every value to the control,
// which applies and stores each at once.
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class CDataWindowSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1625;
  explicit CDataWindowSettingDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Set by the opener before the dialog runs; not owned.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CComboBox m_comboSize;
  CFontNameCombo m_comboFont;
  CQNCrPicker m_pickerGrid, m_pickerText, m_pickerBack;
  CQNBevelLine m_lineColour, m_lineFont, m_lineOption;
  int m_bBold = 0;
  int m_bGridLines = 0;
  COLORREF m_crBack = 0, m_crText = 0, m_crGrid = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
