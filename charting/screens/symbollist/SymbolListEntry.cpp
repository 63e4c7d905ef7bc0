// The symbol list library's entry: the window framework creates the screen
// through it (the initial map and the extra value are not read).
#include "SymbolListDlg.h"
#include "QNScreenEntry.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT) {
  AfxResourceModule scope("QMSymbolList", 0);
  return CreateScreen(new CSymbolListDlg(parent), mode, values, 0);
}
