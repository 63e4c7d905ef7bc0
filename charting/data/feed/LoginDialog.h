#pragma once
// The login window: the product caption, one status line, the version
// line and a progress bar. It holds the login values the connection saved
// and submits them by itself 250 ms after it opens; the choice ("Ok",
// "Cancel", "Offline") goes to the connection through the result callback.
#include <string>

#include "FeedControls.h"
#include "platform/mfc/commctrl.h"

class LoginDialog : public CSkinDialog {
 public:
  enum { IDD = 9000 };
  using ResultCallback = void (*)(void* userData, const std::string& outcome);

  LoginDialog(ResultCallback callback, void* userData, const std::string& versionText, CWnd* parent);

  void ShowLogin(bool show);
  void HideLogin();
  void SetStatusText(const std::string& text);
  void SetDoubleLogin() { m_doubleLogin = true; }
  void FocusUserId();

  ResultCallback m_callback;
  void* m_userData;
  bool m_created = false;
  bool m_proceed = true;
  bool m_doubleLogin = false;
  CLabel m_message;
  CLabel m_spare;
  CLabel m_version;
  CLabel m_title;  // the product line, drawn like the others on the dark face
  CButtonST m_button9001, m_cancel, m_offline, m_ok, m_signUp;
  CString m_password;
  CString m_userId;
  int m_saveLogin = 0;
  int m_showWelcome = 0;
  CString m_versionText;
  CProgressCtrl m_progress;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnOffline();
  void OnSignUp();
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()
};

// "Workspace"/"ShowStartupDlg" of the application's registry key.
int ReadShowStartupDlg();
void WriteShowStartupDlg(int value);
