// The picker library's entry: the window framework creates the screen
// through it (the extra value after the init map is not read).
#include "SelectSymbolDlg.h"
#include "QNScreenEntry.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT) {
  AfxResourceModule scope("QMSelectSymbol", 0);
  return CreateScreen(new CSelectSymbolDlg(parent), mode, values, 0);
}
