// The optimisation library's entry: the window framework creates the
// screen through it (the extra value after the init map is not read).
#include "SysOptimizationDlg.h"
#include "QNScreenEntry.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT) {
  AfxResourceModule scope("QSysOptimization", 0);
  return CreateScreen(new CSysOptimizationDlg(parent), mode, values, 0);
}
