#pragma once
// The chart's text font: face, size 1 to 100 and style (0 regular, 1
// italic, 2 bold, 3 bold italic). The opener sets the three members, makes
// the module's resources current and runs the dialog; after IDOK it reads
// them back. The dialog makes the kept resource handle current again at the
// end of its initialisation.
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CChartFontDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1645;
  explicit CChartFontDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strFontName;
  int m_nSize = 0;
  int m_nStyle = 0;
  CComboBox m_comboStyle;
  CComboBox m_comboSize;
  CFontNameCombo m_comboFont;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
