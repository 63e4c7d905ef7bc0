// The event manager library's entry: the window framework creates the
// screen through it.
#include "EventManagerDlg.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT extra) {
  AfxResourceModule scope("QNEventManager", 0);
  auto* screen = new CEventManagerDlg(parent);
  if (!screen->CreateWnd(mode, values, extra, CString())) {
    if (screen->m_hWnd) screen->DestroyWindow();
    delete screen;
    return nullptr;
  }
  return screen;
}
