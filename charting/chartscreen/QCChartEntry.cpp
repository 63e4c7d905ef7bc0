// The chart screen library's entry: the window framework loads
// "QCCHART.DLL" by name and creates chart screens through DlgDllLoad.
#include "QCChartDlg.h"
#include "QCChartHelpers.h"

namespace {

// What the library does when it is loaded: the settings files' paths from
// the home folder and the module's resources; when it is unloaded, nothing
// of it stays reachable from the engine.
struct ModuleAttach {
  ModuleAttach() { qcchart::AttachModule(); }
  ~ModuleAttach() { qcchart::DetachModule(); }
} g_attach;

}  // namespace

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode,
                                                                          CMapStringToString* values, UINT extra) {
  return qcchart::CreateChartScreen(parent, mode, values, extra);
}
