#pragma once
// The start-up dialog the workspace restore shows while the start-up
// options ask for it.
#include "platform/mfc/dialog.h"
#include "platform/toolkit/rotbevel.h"

class CStartupOptions;

// The start-up question: a new workspace or all used last, and whether to
// ask again.
class CStartupDlg : public CDialog {
 public:
  static constexpr UINT IDD = 224;
  CStartupDlg(CStartupOptions* options, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  cdxCRotBevelLine m_label;
  int m_nChoice = -1;
  int m_bDoNotShow = 0;
  CStartupOptions* m_pOptions;
};
