// The login window.
#include "LoginDialog.h"

#include "FeedModule.h"
#include "QNLog.h"
#include "RegisterDlg.h"
#include "hvcomm/Clock.h"
#include "platform/mfc/app.h"
#include "platform/registry.h"

namespace {
constexpr UINT_PTR kSubmitTimer = 1;
constexpr int kProgressEnd = 70;
constexpr char kWorkspaceKey[] = "Software\\Dravelle\\OskavinPRO\\Workspace";
}  // namespace

int ReadShowStartupDlg() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kWorkspaceKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  DWORD type = 0, value = 1, size = sizeof value;
  if (RegQueryValueExA(key, "ShowStartupDlg", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 1;
  RegCloseKey(key);
  return static_cast<int>(value);
}

void WriteShowStartupDlg(int value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kWorkspaceKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  DWORD v = static_cast<DWORD>(value);
  RegSetValueExA(key, "ShowStartupDlg", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  RegCloseKey(key);
}

BEGIN_MESSAGE_MAP(LoginDialog, CSkinDialog)
  ON_BN_CLICKED(3, OnOffline)
  ON_BN_CLICKED(9002, OnSignUp)
  ON_WM_TIMER()
END_MESSAGE_MAP()

LoginDialog::LoginDialog(ResultCallback callback, void* userData, const std::string& versionText, CWnd* parent)
    : CSkinDialog(IDD, parent), m_callback(callback), m_userData(userData), m_versionText(versionText.c_str()) {}

void LoginDialog::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Text(dx, 1000, m_password);
  DDX_Text(dx, 1002, m_userId);
  DDX_Check(dx, 1003, m_saveLogin);
  DDX_Check(dx, 1004, m_showWelcome);
  DDX_Control(dx, 9000, m_message);
  DDX_Control(dx, 9008, m_version);
  DDX_Control(dx, 9003, m_title);
  DDX_Control(dx, 9001, m_button9001);
  DDX_Control(dx, 2, m_cancel);
  DDX_Control(dx, 3, m_offline);
  DDX_Control(dx, 1, m_ok);
  DDX_Control(dx, 9002, m_signUp);
  DDX_Control(dx, 9022, m_progress);
}

BOOL LoginDialog::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(FeedString(IDS_NOTIFIER_TITLE).c_str());
  EnableEasyMove();
  CRect r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, r.left, r.top, 300, 70, SWP_SHOWWINDOW);
  BringWindowToTop();
  m_message.SetTransparent(true).SetTextColor(RGB(180, 255, 0));
  m_version.SetTransparent(true).SetTextColor(RGB(255, 255, 255)).SetText(m_versionText).SetFontSize(7);
  m_title.SetTransparent(true).SetTextColor(RGB(255, 255, 255));
  // No skin bitmap: a dark face, so that the light lines read on it.
  SetFaceColor(RGB(24, 40, 72));
  struct Faces {
    CButtonST* button;
    UINT in, out;
  };
  for (const Faces& f : {Faces{&m_ok, 1003, 1006}, {&m_cancel, 1008, 1005}, {&m_offline, 1007, 1004},
                         {&m_button9001, 9000, 9001}, {&m_signUp, 9008, 9007}}) {
    f.button->SetBitmaps(f.in, RGB(255, 0, 255), f.out, RGB(255, 0, 255));
    f.button->SetAlign(CButtonST::ST_ALIGN_OVERLAP, FALSE);
    f.button->SizeToContent();
    f.button->DrawBorder(FALSE);
    f.button->DrawTransparent();
  }
  m_progress.SetRange(0, kProgressEnd);
  m_progress.SetPos(0);
  RestoreSavedResources();
  hvcomm::clock_set_timer(GetSafeHwnd(), kSubmitTimer, 250);
  m_showWelcome = ReadShowStartupDlg();
  return FALSE;  // the timer sets the focus
}

void LoginDialog::OnTimer(UINT_PTR id) {
  if (id != kSubmitTimer) return;
  hvcomm::clock_kill_timer(GetSafeHwnd(), kSubmitTimer);
  UpdateData(FALSE);
  if (CWnd* focus = GetDlgItem(m_userId.IsEmpty() ? 1002 : 1)) focus->SetFocus();
  OnOK();
}

void LoginDialog::OnOK() {
  UpdateData(TRUE);
  if (!m_userId.IsEmpty() && !m_password.IsEmpty()) {
    m_callback(m_userData, "Ok");
    m_proceed = true;
    WriteShowStartupDlg(m_showWelcome);
    return;
  }
  ::MessageBoxA(GetSafeHwnd(), FGetIdMsg("MCME_IDPW_EMPTY").c_str(), "", MB_OK | MB_ICONINFORMATION);
}

void LoginDialog::OnCancel() { m_callback(m_userData, "Cancel"); }

void LoginDialog::OnOffline() { m_callback(m_userData, "Offline"); }

// The sign-up dialog runs on its own, with the feed's templates and texts.
void LoginDialog::OnSignUp() {
  UpdateData(TRUE);
  SwitchToFeedResources();
  CRegisterDlg signUp(nullptr);
  signUp.DoModal();
  RestoreSavedResources();
}

void LoginDialog::ShowLogin(bool show) {
  if (!GetSafeHwnd()) {
    SwitchToFeedResources();
    if (!Create(IDD, nullptr)) {
      RestoreSavedResources();
      return;
    }
    m_created = true;
  } else if (m_proceed) {
    for (int id : {1002, 1000, 1003})
      if (CWnd* c = GetDlgItem(id)) c->EnableWindow(FALSE);
  } else {
    OnCancel();
  }
  UpdateData(FALSE);
  CWnd* parent = GetParent();
  if (parent && parent->GetSafeHwnd() && !parent->IsWindowVisible() && !(GetExStyle() & WS_EX_APPWINDOW)) {
    // A task-bar button while the main window is not shown yet.
    const bool visible = IsWindowVisible();
    if (visible) ShowWindow(SW_HIDE);
    ModifyStyleEx(0, WS_EX_APPWINDOW, SWP_FRAMECHANGED);
    if (visible) ShowWindow(SW_SHOW);
  }
  if (show && !IsWindowVisible()) ShowWindow(SW_SHOW);
  Invalidate();
  UpdateWindow();
}

void LoginDialog::HideLogin() {
  if (!GetSafeHwnd()) return;
  if ((GetExStyle() & WS_EX_APPWINDOW) && IsWindowVisible()) {
    ShowWindow(SW_HIDE);
    ModifyStyleEx(WS_EX_APPWINDOW, 0, SWP_FRAMECHANGED);
    ShowWindow(SW_SHOW);
  }
  ShowWindow(SW_HIDE);
}

void LoginDialog::SetStatusText(const std::string& text) {
  if (!GetSafeHwnd()) return;
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (!trimmed.empty()) m_message.SetWindowText(trimmed.c_str());
  const std::string disconnected = FGetIdMsg("MCMI_DISCONNECTED");
  // Without a message database every key reads empty; an empty text then
  // only advances the bar.
  if (!disconnected.empty() && trimmed == disconnected) {
    m_progress.SetPos(0);
    const std::string box = m_doubleLogin ? FGetIdMsg("MCMI_DOUBLELOGIN") : trimmed;
    ::MessageBoxA(GetSafeHwnd(), box.c_str(), "", MB_OK);
    if (IsWindowVisible()) OnCancel();
    return;
  }
  if (m_progress.GetPos() < kProgressEnd) m_progress.StepIt();
}

void LoginDialog::FocusUserId() {
  if (!GetSafeHwnd()) return;
  if (CWnd* c = GetDlgItem(1002)) c->SetFocus();
}
