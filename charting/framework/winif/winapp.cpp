// The application base class and its help requests.
#include "QNWinApp.h"

#include "platform/mfc/frame.h"
#include "platform/win.h"

namespace {
constexpr UINT kHelpFailed = 61703;  // the window-class layer's failed-to-launch-help text
constexpr UINT kHtmlTableOfContents = 1, kHtmlTopic = 0;
}  // namespace

IMPLEMENT_DYNAMIC(CQNWinApp, CWinApp)

CQNWinApp::CQNWinApp(const char* appName) : CWinApp(appName) {}
CQNWinApp::~CQNWinApp() = default;

void CQNWinApp::BeginHelp_() {
  m_bHelpMode = FALSE;
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->PostMessage(WM_KICKIDLE, 0, 0);
}

void CQNWinApp::WinHelpA(DWORD data, UINT command) {
  BeginHelp_();
  WinHelpInternal_(data, command);
}

void CQNWinApp::HtmlHelpA(DWORD data, UINT command) {
  BeginHelp_();
  HtmlHelpInternal_(data, command);
}

void CQNWinApp::WinHelpInternal_(DWORD data, UINT command) {
  if (m_helpType == QN_HELP_HTML) {
    if (command == HELP_CONTENTS) command = kHtmlTableOfContents;
    else if (command == HELP_FINDER) command = kHtmlTopic;
    HtmlHelpInternal_(data, command);
    return;
  }
  // The manual page takes neither the command nor the data.
  ShellExecuteA(nullptr, "open", m_manualPage, "", "", SW_SHOW);
}

void CQNWinApp::PrepareForHelp_() {
  // The layer's frames have no context-help mode to leave; menus, captures and
  // drags of the main window's tree and of its top-level window end.
  CWnd* main = m_pMainWnd && m_pMainWnd->GetSafeHwnd() ? m_pMainWnd : nullptr;
  if (main) {
    main->SendMessage(WM_CANCELMODE);
    main->SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE);
    CWnd* top = main->GetTopLevelParent();
    if (top) {
      top->SendMessage(WM_CANCELMODE);
      top->SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE);
    }
  }
  if (CWnd* capture = CWnd::GetCapture()) capture->SendMessage(WM_CANCELMODE);
}

void CQNWinApp::HtmlHelpInternal_(DWORD data, UINT command) {
  DoWaitCursor(1);
  PrepareForHelp_();
  if (command == HH_HELP_CONTEXT && data == 0) command = kHtmlTableOfContents;
  const char* file = m_pszHelpFilePath ? m_pszHelpFilePath : "";
  if (!::HtmlHelpA(nullptr, file, command, data) && !::HtmlHelpA(nullptr, file, kHtmlTableOfContents, 0)) {
    CString prompt;
    prompt.LoadString(kHelpFailed);
    if (prompt.IsEmpty()) prompt = "Failed to launch help.";
    AfxMessageBox(prompt, MB_OK);
  }
  DoWaitCursor(-1);
}
