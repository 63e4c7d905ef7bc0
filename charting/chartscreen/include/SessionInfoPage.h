#pragma once
// The session information page of the chart settings dialog (1627):
// read-only session times, minimum price movement and multiplier of the
// chart's symbol or of the symbol chosen on the symbol page.
#include <string>

#include "QNDlgControls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
namespace QN2 {
class QnPort;
}

class CSessionInfoPage : public CDialog {
 public:
  enum { IDD = 1627 };
  CSessionInfoPage(CQuorvChartCtrl* chart, QN2::QnPort* port);

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  QN2::QnPort* m_pPort = nullptr;
  CQNBevelLine m_capSession1, m_capSession2;

  // 1 when values were shown, else 0 (labels emptied first).
  int ShowSymbolInfo(const std::string& code);
  // "%06ld" of an HHMMSS time joined with ":".
  static CString FormatSessionTime(long hhmmss);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}
};
