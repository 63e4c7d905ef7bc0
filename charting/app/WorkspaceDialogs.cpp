#include "WorkspaceTabCtrl.h"
int RunStartupDialog(CStartupOptions&, CWnd*) { return IDOK; }
int RunWorkspaceSaveDialog(const CString&, int, BOOL, CWnd*) { return 1006; }
