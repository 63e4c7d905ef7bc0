#pragma once
// The scale-option dialog (440): where the scale of a chart joining a pane
// goes (0 right axis, 1 left, 2 both, 3 hidden, 4 over another chart of the
// pane). The caller fills the labels of the charts that can be overlaid,
// their pane chart indexes, the title and the initial values before DoModal.
#include <vector>

#include "platform/mfc/dialog.h"

class CQNScaleOptionDlg : public CDialog {
 public:
  explicit CQNScaleOptionDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nPlacement = 0;         // chosen placement (radio index)
  int m_nInitialPlacement = 0;  // >= 0 preselects that radio
  std::vector<CString> m_aLabels;
  std::vector<int> m_anChartIndex;  // parallel to the labels
  int m_nPreselectedChart = -1;
  int m_nChosenChart = -1;  // for placement 4; -1 when no entry is selected
  CString m_strTitle;

 protected:
  void OnRadio(UINT id);
  int CheckedPlacement() const;
  DECLARE_MESSAGE_MAP()
};
