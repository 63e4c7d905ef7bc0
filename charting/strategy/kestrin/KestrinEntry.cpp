// The wizard library's entry: the window framework creates the wizard
// screen through it.
#include "MainDlg.h"
#include "QNScreenEntry.h"
#include "platform/mfc/rc.h"

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT show) {
  AfxResourceModule scope("Kestrin", 0);
  CurrentWizardScreen() = nullptr;
  auto* screen = new CMainDlg(parent);
  CurrentWizardScreen() = screen;
  if (!CreateScreen(screen, mode, values, show)) return nullptr;
  if (CWnd* frame = screen->GetParent()) frame->DrawMenuBar();
  return screen;
}
