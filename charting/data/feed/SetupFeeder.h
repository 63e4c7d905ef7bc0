#pragma once
// The communication settings dialog: automatic reconnection, use of the
// bar cache and the charts' past-data message, and a button that empties
// the bar cache at once.
#include <string>

#include "platform/mfc/dialog.h"

class QlsLogger;

class CSetupFeeder : public CDialog {
 public:
  enum { IDD = 9012 };
  CSetupFeeder(QlsLogger* logger, CWnd* parent) : CDialog(IDD, parent), m_logger(logger) {}

  int m_autoReconnect = 0;
  int m_useCache = 0;
  int m_showPastDataMessage = 1;
  std::string m_notifierTitle;
  QlsLogger* m_logger;

  // "PastSymbol.ini" of the home folder's user\chart folder.
  static std::string PastSymbolPath();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnUseCache();
  void OnClearCache();
  DECLARE_MESSAGE_MAP()
};
