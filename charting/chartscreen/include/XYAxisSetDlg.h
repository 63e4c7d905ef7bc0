#pragma once
// The XY-axis settings of a chart: the side of the Y axis values, the axis
// colours, the axis line's style and width and the axis text font. Reads
// the chart control at start and writes it back on OK ("適用"); the opener
// redraws the chart whatever the result.
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class CAxisSettingDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1110;
  explicit CAxisSettingDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // A broken line style forces width 1 and greys the width combo.
  void ApplyStyleRule();

  // Set by the opener before the dialog runs; not owned.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CComboBox m_comboSize;
  CFontNameCombo m_comboFont;
  CQNBevelLine m_lineSide, m_lineColour, m_lineAxis, m_lineText;
  CQNCrPicker m_pickerLine, m_pickerText, m_pickerBack;
  int m_nAxisSide = 0;
  int m_bBold = 0;
  CLineWidthCombo m_comboWidth;
  CLineStyleCombo m_comboStyle;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnStyleChange();
  DECLARE_MESSAGE_MAP()
};
