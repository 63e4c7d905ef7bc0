#pragma once
// The monitor console: one command line and OK, which sends the line to
// the connection window (0x401) and leaves the console open.
#include "platform/mfc/dialog.h"

class HVMonitor : public CDialog {
 public:
  enum { IDD = 9010 };
  explicit HVMonitor(CWnd* owner) : CDialog(IDD, nullptr), m_owner(owner) {}
  CString m_command;
  CWnd* m_owner;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { delete this; }
};
