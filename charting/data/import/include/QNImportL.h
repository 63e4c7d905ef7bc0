#pragma once
// QNImportL: carries user data from an old copy of the user formula
// database into the current one.
//
// ImportUserFiles copies the read-only formula rows of module type "msi"
// into the formula store (which the caller has initialised), replacing a
// current row only where it is read-only too. ImportWorkspaceFiles copies
// the workspaces (tables wsmain and workspace) whose key the current
// database lacks, in one transaction. Results: 1 done, -1 a file is
// missing, -3 nothing to import, -4 reading or writing failed, -5 the final
// close failed. Failures are shown in message boxes. One thread at a time.
#include "platform/mfc/cstring.h"

extern "C" {
int ImportUserFiles(CString currentDb, CString oldDb, CString extraPath);
int ImportWorkspaceFiles(CString currentDb, CString oldDb);
}
