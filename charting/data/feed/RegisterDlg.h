#pragma once
// The sign-up dialog (template 9013): a new account with the market-data
// service. Its texts are Korean, so the template, its string table and
// every field live in CP949; lengths count CP949 bytes.
#include <string>

#include "platform/mfc/dialog.h"

class CRegisterDlg : public CDialog {
 public:
  static constexpr UINT IDD = 9013;
  explicit CRegisterDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnCheckId();

  // One GET of a path on a server ("host" or "host:port"): true when the
  // answer's first byte is '1'.
  static bool SendFormRequest(const std::string& server, const std::string& path);

  CString m_id;
  CString m_name;
  CString m_passwordConfirm;
  CString m_password;
  CString m_address;
  CString m_email;
  CString m_phone;
  int m_exchanges[8] = {};
  CString m_formServer;
  CString m_registrationServer;
  CString m_confirmedId;
  CString m_exchangeList;
  int m_exchangeCount = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()

 private:
  bool ValidateForm();
  // Shows a message of the string table and moves the focus to a control.
  void Refuse(UINT message, int focusId);
};
