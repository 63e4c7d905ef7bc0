// The shell's dialogs as the workspace code runs them.
#include "StartupDlg.h"
#include "StartupOptions.h"
#include "WorkspaceSaveDlg.h"
#include "WorkspaceTabCtrl.h"

int RunStartupDialog(CStartupOptions& options, CWnd* parent) {
  CStartupDlg dialog(&options, parent);
  return static_cast<int>(dialog.DoModal());
}

int RunWorkspaceSaveDialog(const CString& name, int closeMode, BOOL allowAll, CWnd* parent) {
  CWorkspaceSaveDlg dialog(name, closeMode, allowAll, parent);
  return static_cast<int>(dialog.DoModal());
}
