// The event manager library's entry: the window framework creates the
// screen through it.
#include "EventManagerDlg.h"
#include "QNScreenEntry.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT extra) {
  AfxResourceModule scope("QNEventManager", 0);
  return CreateScreen(new CEventManagerDlg(parent), mode, values, extra);
}
