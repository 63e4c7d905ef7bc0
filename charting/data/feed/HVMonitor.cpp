#include "HVMonitor.h"

#include "FeedModule.h"

void HVMonitor::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 9009, m_command);
}

BOOL HVMonitor::OnInitDialog() {
  CDialog::OnInitDialog();
  RestoreSavedResources();
  return TRUE;
}

void HVMonitor::OnOK() {
  UpdateData(TRUE);
  // Sent, not posted: the text stays valid while the window handles it.
  if (m_owner && m_owner->GetSafeHwnd())
    m_owner->SendMessage(WM_USER + 1, reinterpret_cast<WPARAM>(static_cast<const char*>(m_command)), 0);
}
