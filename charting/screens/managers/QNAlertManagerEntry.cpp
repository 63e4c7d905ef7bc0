// The alert manager library's entry: the window framework creates the
// screen through it.
#include "AlertManagerDlg.h"
#include "QNScreenEntry.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT extra) {
  AfxResourceModule scope("QNAlertManager", 0);
  return CreateScreen(new CAlertManagerDlg(parent), mode, values, extra);
}
