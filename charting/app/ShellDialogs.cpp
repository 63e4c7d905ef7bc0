// The shell's prompts, the screen lock and the preference dialogs.
#include "ShellDialogs.h"

#include <cstring>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNLog.h"
#include "QNUtility.h"
#include "QnCommonData.h"
#include "WorkspaceTabCtrl.h"
#include "platform/mfc/file.h"
#include "platform/path.h"

namespace {

// The key's text formatted with one text argument: the key's texts hold
// exactly one "%s", put in place here without reading anything else as a
// conversion (a "%" in the argument stays as it is).
CString FormatKey(const char* key, const CString& argument) {
  std::string text = FGetIdMsg(key);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument.GetString());
  return CString(text.c_str());
}

void ShowKey(const char* key) {
  const unsigned style = MB_OK;
  FShowIdMsg(GetApplicationTitle().GetString(), style, key);
}

}  // namespace

// ---- workspace save prompt

BEGIN_MESSAGE_MAP(CWorkspaceSaveDlg, CDialog)
  ON_BN_CLICKED(421, OnYes)
  ON_BN_CLICKED(422, OnYesToAll)
  ON_BN_CLICKED(414, OnNo)
  ON_BN_CLICKED(415, OnNoToAll)
  ON_BN_CLICKED(408, OnCancelButton)
END_MESSAGE_MAP()

CWorkspaceSaveDlg::CWorkspaceSaveDlg(const CString& workspaceName, int mode, BOOL allowAll, CWnd* parent)
    : CDialog(IDD, parent), m_strName(workspaceName), m_bAllowAll(allowAll), m_nMode(mode) {}

BOOL CWorkspaceSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_btnCancel.SubclassDlgItem(408, this);
  m_btnNoToAll.SubclassDlgItem(415, this);
  m_btnYesToAll.SubclassDlgItem(422, this);
  m_strPrompt = FormatKey(m_nMode == 2 ? "MEDU_WS_SAVEPROMPTDOUBLELOGIN" : "MEDU_WS_SAVEPROMPT", m_strName);
  SetDlgItemText(454, m_strPrompt);
  m_btnYesToAll.EnableWindow(m_bAllowAll);
  m_btnNoToAll.EnableWindow(m_bAllowAll);
  if (m_nMode != 0) {
    m_btnCancel.EnableWindow(FALSE);
    // A plain caption: no system menu, no close box.
    ModifyStyle(WS_SYSMENU, WS_CAPTION);
  }
  return TRUE;
}

void CWorkspaceSaveDlg::OnCancel() {
  if (m_nMode == 0) EndDialog(kSaveAnswerCancel);
}

void CWorkspaceSaveDlg::OnCancelButton() {
  if (m_nMode == 0 && m_btnCancel.IsWindowEnabled()) EndDialog(kSaveAnswerCancel);
}

// ---- export overwrite question

BEGIN_MESSAGE_MAP(COverwriteOrAddDlg, CDialog)
  ON_BN_CLICKED(3, OnOverwrite)
END_MESSAGE_MAP()

COverwriteOrAddDlg::COverwriteOrAddDlg(const CString& fileName, CWnd* parent)
    : CDialog(IDD, parent), m_strFileName(fileName) {}

BOOL COverwriteOrAddDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bOverwrite = false;
  m_strMessage = FormatKey("MEDQ_EXPORT_OVERWRITE", m_strFileName);
  SetDlgItemText(1045, m_strMessage);
  return TRUE;
}

void COverwriteOrAddDlg::OnOverwrite() {
  m_bOverwrite = true;
  EndDialog(IDOK);
}

// ---- screen lock

CScreenLockDlg::CScreenLockDlg(BOOL lockMode, CWnd* parent) : CDialog(IDD, parent), m_bLockMode(lockMode) {}

BOOL CScreenLockDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_message.SubclassDlgItem(454, this);
  m_edit.SubclassDlgItem(434, this);
  SetWindowText(FGetIdMsg(m_bLockMode ? "RAZU_CAPTION_SCREEN_LOCK" : "RAZU_CAPTION_SCREEN_UNLOCK").c_str());
  m_message.SetWindowText(FGetIdMsg(m_bLockMode ? "MMNI_MESSAGE_SCREEN_LOCK" : "MMNI_MESSAGE_SCREEN_UNLOCK").c_str());
  m_edit.SetWindowText("");
  GotoDlgCtrl(&m_edit);
  return FALSE;
}

void CScreenLockDlg::OnOK() {
  CString typed;
  m_edit.GetWindowText(typed);
  const CString trimmed(TrimString(typed.GetString()).c_str());
  if (trimmed.IsEmpty()) {
    ShowKey("MMNW_MESSAGE_SCREENLOCK_PASSWORD");
    GotoDlgCtrl(&m_edit);
    return;
  }
  if (m_bLockMode) {
    m_strPassword = trimmed;
    EndDialog(IDOK);
    return;
  }
  // Byte for byte: double-byte characters compare whole, case counts.
  if (trimmed != m_strPassword) {
    ShowKey("MMNW_MESSAGE_SCREENUNLOCK_PASSWORD");
    GotoDlgCtrl(&m_edit);
    m_edit.SetSel(0, -1);
    return;
  }
  EndDialog(IDOK);
}

// ---- desktop preferences

void CWorkspacePreferencePage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 460, m_label);
  DDX_Radio(dx, 449, m_nChoice);
  DDX_Check(dx, 424, m_bShowDialog);
}

BOOL CWorkspacePreferencePage::OnInitDialog() {
  const int option = m_pOptions ? m_pOptions->StartupOption() : 0;
  if (option == 0) m_nChoice = 0;
  if (option == 1 || option == 2) m_nChoice = 1;
  m_bShowDialog = m_pOptions && m_pOptions->ShowStartupDlg() ? 1 : 0;
  return CPreferencePage::OnInitDialog();
}

void CWorkspacePreferencePage::Apply() {
  if (!m_hWnd || !UpdateData(TRUE) || !m_pOptions) return;
  if (m_nChoice == 0) m_pOptions->StartupOption(0);
  if (m_nChoice == 1) m_pOptions->StartupOption(2);
  m_pOptions->ShowStartupDlg(m_bShowDialog ? 1 : 0);
}

BEGIN_MESSAGE_MAP(CDesktopPreferenceDlg, CDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(TCN_SELCHANGE, 464, OnSelChange)
END_MESSAGE_MAP()

CDesktopPreferenceDlg::CDesktopPreferenceDlg(CStartupOptions* options, CWnd* parent)
    : CDialog(IDD, parent), m_pOptions(options) {}

CDesktopPreferenceDlg::~CDesktopPreferenceDlg() {
  for (CPreferencePage* page : m_pages) delete page;
}

void CDesktopPreferenceDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, 464, m_tabs); }

BOOL CDesktopPreferenceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* page = new CWorkspacePreferencePage(m_pOptions);
  if (!page->Create(CWorkspacePreferencePage::IDD, &m_tabs)) {
    delete page;
    return TRUE;
  }
  const int index = m_tabs.GetItemCount();
  if (m_tabs.InsertItem(index, FGetIdMsg("RAZU_PREFERENCE_DESKTOP_CAPTION_WORKSPACE").c_str()) < 0) {
    page->DestroyWindow();
    delete page;
    return TRUE;
  }
  m_pages.push_back(page);
  m_tabs.SetCurSel(index);
  ShowPage(index);
  return TRUE;
}

// The page of the tab fills the tab's display area.
void CDesktopPreferenceDlg::ShowPage(int index) {
  CRect area;
  m_tabs.GetClientRect(&area);
  m_tabs.AdjustRect(FALSE, &area);
  int i = 0;
  for (CPreferencePage* page : m_pages) {
    if (!page->m_hWnd) continue;
    if (i == index) page->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER);
    page->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    ++i;
  }
}

void CDesktopPreferenceDlg::OnSelChange(NMHDR*, LRESULT* result) {
  ShowPage(m_tabs.GetCurSel());
  if (result) *result = 0;
}

void CDesktopPreferenceDlg::OnOK() {
  for (CPreferencePage* page : m_pages) page->Apply();
  EndDialog(IDOK);
}

void CDesktopPreferenceDlg::OnDestroy() {
  for (CPreferencePage* page : m_pages)
    if (page->m_hWnd) page->DestroyWindow();
  CDialog::OnDestroy();
}

// ---- start-up dialog

CStartupDlg::CStartupDlg(CStartupOptions* options, CWnd* parent) : CDialog(IDD, parent), m_pOptions(options) {}

void CStartupDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 460, m_label);
  DDX_Radio(dx, 449, m_nChoice);
  DDX_Check(dx, 428, m_bDoNotShow);
}

BOOL CStartupDlg::OnInitDialog() {
  m_nChoice = 1;
  m_bDoNotShow = m_pOptions && !m_pOptions->ShowStartupDlg() ? 1 : 0;
  return CDialog::OnInitDialog();
}

void CStartupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pOptions) {
    if (m_nChoice == 0) m_pOptions->StartupOption(0);
    if (m_nChoice == 1) m_pOptions->StartupOption(2);
    m_pOptions->ShowStartupDlg(m_bDoNotShow ? 0 : 1);
  }
  EndDialog(IDOK);
}

// ---- mail address

BEGIN_MESSAGE_MAP(CMailAddressDlg, CDialog)
  ON_BN_CLICKED(467, OnConfirm)
END_MESSAGE_MAP()

CMailAddressDlg::CMailAddressDlg(CWnd* parent) : CDialog(IDD, parent) {}

CString CMailAddressDlg::AddressFilePath() {
  CString path;
  path.Format("%s\\user\\MailAddress.ini", FnGetCommonData("OVPATH_HOME").c_str());
  return path;
}

void CMailAddressDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 468, m_strAddress);
  DDV_MaxChars(dx, m_strAddress, kMaxAddress);
}

BOOL CMailAddressDlg::OnInitDialog() {
  std::memset(m_buffer, 0, sizeof m_buffer);
  m_nRead = 0;
  m_strPath = AddressFilePath();
  m_strAddress.Empty();
  CFile file;
  if (file.Open(m_strPath, CFile::modeRead | CFile::typeBinary)) {
    try {
      m_nRead = static_cast<unsigned short>(file.Read(m_buffer, kMaxAddress));
    } catch (CException* e) {
      e->Delete();
      m_nRead = 0;
    }
    file.Abort();
    // The bytes read, up to the first zero byte; the buffer has no terminator.
    m_strAddress = CString(m_buffer, static_cast<int>(strnlen(m_buffer, m_nRead)));
  } else if (file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
    file.Abort();
  }
  CDialog::OnInitDialog();
  // Typing stops at what the file holds.
  if (CWnd* edit = GetDlgItem(468)) edit->SendMessage(EM_LIMITTEXT, kMaxAddress);
  return TRUE;
}

void CMailAddressDlg::OnConfirm() {
  if (!UpdateData(TRUE)) return;
  // Replaced whole: a crash while saving leaves the last address.
  const bool written = platform::ReplaceFileContents(
      platform::NativePath(m_strPath.GetString()),
      std::string(m_strAddress.GetString(), static_cast<size_t>(m_strAddress.GetLength())), 0644);
  if (!written) {
    // The address is not saved: say so and leave the dialog open.
    ShowKey("MMNE_MESSAGE_MAILADDRESS_WRITE");
    return;
  }
  EndDialog(IDOK);
}

// ---- about

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (COrvaneApp* app = OrvaneApp()) {
    CString text;
    text.Format("%s : %s", "Version", app->GetProductVersion().GetString());
    SetDlgItemText(461, text);
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CAboutDlg::OnHelpInfo(HELPINFO*) {
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->OpenWebAddress(CMainFrame::GetManualUrl());
  return TRUE;
}
