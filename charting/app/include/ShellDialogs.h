#pragma once
// The shell's small modal dialogs: the export overwrite question, the
// screen-lock password, the desktop preferences with their workspace page
// and the mail address; the workspace save prompt and the start-up dialog
// have headers of their own.
#include <list>
#include <memory>

#include "StartupDlg.h"
#include "WorkspaceSaveDlg.h"

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/toolkit/rotbevel.h"

class CStartupOptions;

// Whether an existing export file is appended to or overwritten: OK for
// both, IsOverwrite tells which.
class COverwriteOrAddDlg : public CDialog {
 public:
  static constexpr UINT IDD = 168;
  explicit COverwriteOrAddDlg(const CString& fileName, CWnd* parent = nullptr);
  bool IsOverwrite() const { return m_bOverwrite; }
  const CString& Message() const { return m_strMessage; }

 protected:
  BOOL OnInitDialog() override;
  void OnOverwrite();
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bOverwrite = false;
  CString m_strFileName;
  CString m_strMessage;
};

// The screen-lock password: lock mode takes a new one, unlock mode checks
// the kept one (blanks at both ends do not count, letter case does).
class CScreenLockDlg : public CDialog {
 public:
  static constexpr UINT IDD = 223;
  explicit CScreenLockDlg(BOOL lockMode, CWnd* parent = nullptr);
  void SetPassword(const CString& password) { m_strPassword = password; }
  CString GetPassword() const { return m_strPassword; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CStatic m_message;
  CEdit m_edit;
  BOOL m_bLockMode;
  CString m_strPassword;
};

// A page of the desktop preferences: a child dialog whose Enter and Esc do
// nothing; Apply copies its controls into the options.
class CPreferencePage : public CDialog {
 public:
  CPreferencePage(UINT templateId, CStartupOptions* options, CWnd* parent = nullptr)
      : CDialog(templateId, parent), m_pOptions(options) {}
  virtual void Apply() = 0;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  CStartupOptions* m_pOptions;
};

class CWorkspacePreferencePage : public CPreferencePage {
 public:
  static constexpr UINT IDD = 220;
  explicit CWorkspacePreferencePage(CStartupOptions* options, CWnd* parent = nullptr)
      : CPreferencePage(IDD, options, parent) {}
  void Apply() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  cdxCRotBevelLine m_label;
  int m_nChoice = -1;
  int m_bShowDialog = 0;
};

// The desktop preferences: a tab control of pages; OK applies every page.
class CDesktopPreferenceDlg : public CDialog {
 public:
  static constexpr UINT IDD = 218;
  explicit CDesktopPreferenceDlg(CStartupOptions* options, CWnd* parent = nullptr);
  ~CDesktopPreferenceDlg() override;
  CTabCtrl& Tabs() { return m_tabs; }
  const std::list<CPreferencePage*>& Pages() const { return m_pages; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnDestroy();
  void OnSelChange(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPage(int index);
  CStartupOptions* m_pOptions;
  CTabCtrl m_tabs;
  std::list<CPreferencePage*> m_pages;
};

// The address that alert and signal mails go to, kept as plain bytes
// (at most 100, no terminator) in "MailAddress.ini" of the user folder.
class CMailAddressDlg : public CDialog {
 public:
  static constexpr UINT IDD = 280;
  static constexpr int kMaxAddress = 100;
  explicit CMailAddressDlg(CWnd* parent = nullptr);
  // "<home>\\user\\MailAddress.ini" from the home folder of the common data.
  static CString AddressFilePath();
  const CString& Address() const { return m_strAddress; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnConfirm();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strPath;
  unsigned short m_nRead = 0;
  char m_buffer[kMaxAddress] = {};
  CString m_strAddress;
};

// The about dialog: the product version; F1 opens the online manual, Esc
// or the close box ends it (its OK button is hidden).
class CAboutDlg : public CDialog {
 public:
  static constexpr UINT IDD = 209;
  explicit CAboutDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

 protected:
  BOOL OnInitDialog() override;
  BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()
};
