// The scale-option dialog of the chart library.
#include "QNScaleOptionDlg.h"

#include "QNChartUtil.h"
#include "platform/mfc/controls.h"

namespace {
// The position in this table is the placement number, 0 to 4; the ids have gaps. Placement 4 (id
// 561) is the one that uses the chart list.
constexpr int kRadios[5] = {548, 551, 553, 554, 561};
constexpr int kList = 711;
}  // namespace

BEGIN_MESSAGE_MAP(CQNScaleOptionDlg, CDialog)
  ON_CONTROL_RANGE(BN_CLICKED, 548, 561, OnRadio)
END_MESSAGE_MAP()

CQNScaleOptionDlg::CQNScaleOptionDlg(CWnd* parent) : CDialog(440, parent) {}

// Gives 0 when no button is checked, the same as for the first button.
int CQNScaleOptionDlg::CheckedPlacement() const {
  for (int i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(kRadios[i])) return i;
  return 0;
}

BOOL CQNScaleOptionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  for (size_t i = 0; i < m_aLabels.size(); ++i) {
    const int row = list->AddString(m_aLabels[i]);
    // The row returned by AddString is used, not i, since a sorted list may insert elsewhere. A
    // label without a chart index carries -1.
    list->SetItemData(row, static_cast<DWORD_PTR>(i < m_anChartIndex.size() ? m_anChartIndex[i] : -1));
    if (i < m_anChartIndex.size() && m_anChartIndex[i] == m_nPreselectedChart) list->SetCurSel(row);
  }
  if (m_aLabels.empty()) {
    GetDlgItem(561)->EnableWindow(FALSE);
    list->EnableWindow(FALSE);
  } else {
    list->EnableWindow(m_nInitialPlacement == 4);
  }
  // A start value outside 0 to 4 leaves the buttons as the dialog template has them.
  if (m_nInitialPlacement >= 0 && m_nInitialPlacement < 5)
    CheckRadioButton(548, 561, kRadios[m_nInitialPlacement]);
  SetWindowText(CString(LoadResString(61156) + " " + LoadResString(61249) + " - " + m_strTitle.str()));
  return TRUE;
}

void CQNScaleOptionDlg::OnRadio(UINT) {
  m_nPlacement = CheckedPlacement();
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  list->EnableWindow(m_nPlacement == 4);
  // Each click goes back to the first row, so the preselected chart holds only until a button is
  // clicked.
  if (list->GetCount() > 0) list->SetCurSel(0);
}

void CQNScaleOptionDlg::OnOK() {
  m_nPlacement = CheckedPlacement();
  // Stays -1 unless placement 4 is checked and a row is selected.
  m_nChosenChart = -1;
  if (m_nPlacement == 4) {
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int row = list->GetCurSel();
    if (row >= 0) m_nChosenChart = static_cast<int>(list->GetItemData(row));
  }
  EndDialog(IDOK);
}
