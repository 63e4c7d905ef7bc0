// The shell's dialogs as the workspace code runs them.
#include "StartupDlg.h"
#include "StartupOptions.h"
#include "WorkspaceSaveDlg.h"
#include "WorkspaceTabCtrl.h"

namespace {
// The start-up dialog while it runs, so that a shutdown can end it.
CStartupDlg* g_startupDialog = nullptr;
}  // namespace

int RunStartupDialog(CStartupOptions& options, CWnd* parent) {
  CStartupDlg dialog(&options, parent);
  CStartupDlg* const outer = g_startupDialog;
  g_startupDialog = &dialog;
  const int result = static_cast<int>(dialog.DoModal());
  g_startupDialog = outer;
  return result;
}

void EndStartupDialog() {
  if (g_startupDialog && g_startupDialog->m_hWnd) g_startupDialog->EndDialog(IDCANCEL);
}

int RunWorkspaceSaveDialog(const CString& name, int closeMode, BOOL allowAll, CWnd* parent) {
  CWorkspaceSaveDlg dialog(name, closeMode, allowAll, parent);
  return static_cast<int>(dialog.DoModal());
}
