#pragma once
// The master-reload status window: a caption and one line of progress
// text, shown while the connected feed reloads its symbol master.
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class StatusDlg : public CDialog {
 public:
  enum { IDD = 9007 };
  StatusDlg(const std::string& caption, CWnd* parent);
  void ShowStatus();
  void SetStatusText(const std::string& text);
  void CloseStatus();
  bool m_created = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  std::string m_caption;
};
