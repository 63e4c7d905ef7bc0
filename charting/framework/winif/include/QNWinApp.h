#pragma once
// The application base class of the charting shell: help requests open
// either HTML help on the application's help file or the online manual page.
#include "platform/mfc/app.h"

enum QN_HELP_TYPE {
  QN_HELP_MANUAL_PAGE = 0,  // every request opens the online manual page
  QN_HELP_HTML = 1,         // requests go to HTML help
};

class CQNWinApp : public CWinApp {
  DECLARE_DYNAMIC(CQNWinApp)
 public:
  ~CQNWinApp() override;

  void EnableHtmlHelp() { m_helpType = QN_HELP_HTML; }
  void SetHelpMode(QN_HELP_TYPE type) { m_helpType = type; }
  QN_HELP_TYPE GetHelpMode() const { return m_helpType; }
  // The address of the online manual page (an installation setting).
  void SetManualPage(const char* address) { m_manualPage = address ? address : ""; }
  const CString& GetManualPage() const { return m_manualPage; }

  virtual void WinHelpA(DWORD data, UINT command);
  virtual void HtmlHelpA(DWORD data, UINT command);
  // The layer's help entry points lead to the same two operations.
  void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override { WinHelpA(DWORD(data), command); }
  void HtmlHelp(DWORD_PTR data, UINT command = HH_HELP_CONTEXT) override { HtmlHelpA(DWORD(data), command); }

 protected:
  explicit CQNWinApp(const char* appName = nullptr);

 private:
  void BeginHelp_();
  void WinHelpInternal_(DWORD data, UINT command);
  void HtmlHelpInternal_(DWORD data, UINT command);
  void PrepareForHelp_();

  QN_HELP_TYPE m_helpType = QN_HELP_MANUAL_PAGE;
  CString m_manualPage;
};
