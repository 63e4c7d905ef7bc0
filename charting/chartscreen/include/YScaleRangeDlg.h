#pragma once
// The Y-scale range of one indicator: automatic or a user maximum and
// minimum, kept in the indicator's property map and per indicator title in
// the user chart profile.
#include "QCNumEdit.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class QCCHART_LOCAL CYScaleRangeDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1204;
  explicit CYScaleRangeDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  int m_nMode = 0;  // 0 automatic, 1 user-defined
  CQNNumSpin m_spinMax;
  CQNNumEdit m_editMax;
  CQNNumSpin m_spinMin;
  CQNNumEdit m_editMin;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnModeClick();
  void EnableValues();
  DECLARE_MESSAGE_MAP()
};
