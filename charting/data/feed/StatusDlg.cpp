/*
 * Keeps one modeless progress window that the first ShowStatus creates and CloseStatus destroys,
 * with m_created guarding text updates in between. The feed's resources are current just for the
 * creation; OnInitDialog or the failure branch restores the saved ones.
 */
#include "StatusDlg.h"

#include "FeedModule.h"

StatusDlg::StatusDlg(const std::string& caption, CWnd* parent) : CDialog(IDD, parent), m_caption(caption) {}

void StatusDlg::ShowStatus() {
  if (!m_created) {
    SwitchToFeedResources();
    if (!Create(IDD, nullptr)) {
      RestoreSavedResources();
      return;
    }
    m_created = true;
  }
  if (!IsWindowVisible()) ShowWindow(SW_SHOW);
  Invalidate();
  UpdateWindow();
}

BOOL StatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RestoreSavedResources();
  SetWindowText(m_caption.c_str());
  BringWindowToTop();
  SetFocus();
  SetDlgItemText(1004, "...");
  return TRUE;
}

void StatusDlg::SetStatusText(const std::string& text) {
  if (!m_created) return;
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  // Text of nothing but spaces leaves the previous line standing.
  if (!trimmed.empty()) SetDlgItemText(1004, trimmed.c_str());
}

void StatusDlg::CloseStatus() {
  if (GetSafeHwnd()) DestroyWindow();
  m_created = false;
}
