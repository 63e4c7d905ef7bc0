// The strategy property library's entry: its five exports, its resources
// and the steps of its unload.
#include "QnStgProp.h"

#include "QuorvChartCtrl.h"
#include "SignalNameDlg.h"
#include "StgPropModule.h"
#include "StrategySettingDlg.h"
#include "platform/resource.h"

extern "C" const unsigned char qnstgprop_rc[];
extern "C" const size_t qnstgprop_rc_size;
extern "C" const unsigned char qnstgprop_header_bmp[];
extern "C" const size_t qnstgprop_header_bmp_size;
QN_REGISTER_RESOURCE("QnStgProp", "RC", 1, qnstgprop_rc, qnstgprop_rc_size);
// The header's images: three 16-pixel images on the mask colour 0xFF00FF.
QN_REGISTER_RESOURCE("QnStgProp", "BITMAP", 5015, qnstgprop_header_bmp, qnstgprop_header_bmp_size);

namespace {

// Unloading the library deletes the dialogs it kept.
struct Detach {
  ~Detach() { stgprop::DeleteSlotDialogs(); }
} g_detach;

}  // namespace

CDialog* DllLoad(CWnd* parent, QN2::Strategy* strategy, CQuorvChartCtrl* chart, int mode) {
  stgprop::ModuleState& state = stgprop::State();
  state.chart = chart;
  QN2::OHLCData* series = chart ? chart->GetOHLCData(0) : nullptr;
  // A second call replaces the dialog of the first, which is no longer reachable.
  if (state.settingsDialog) {
    if (state.settingsDialog->m_hWnd) state.settingsDialog->DestroyWindow();
    delete state.settingsDialog;
  }
  state.settingsDialog = new CStrategySettingDlg(parent, strategy, series, mode);
  return state.settingsDialog;
}

namespace {

CDialog* KeepNameDialog(CSignalNameDlg* dialog) {
  stgprop::ModuleState& state = stgprop::State();
  if (state.nameDialog) {
    if (state.nameDialog->m_hWnd) state.nameDialog->DestroyWindow();
    delete state.nameDialog;
  }
  state.nameDialog = dialog;
  return dialog;
}

}  // namespace

CDialog* DllLoad2(CWnd* parent, QN2::SySignal* signal) { return KeepNameDialog(new CSignalNameDlg(parent, signal)); }

CDialog* DllLoadByName(CWnd* parent, const char* name, const char* cls) {
  return KeepNameDialog(new CSignalNameDlg(parent, CString(name ? name : ""), CString(cls ? cls : "")));
}

const char* GetSignalName() {
  CSignalNameDlg* dialog = stgprop::State().nameDialog;
  return stgprop::CopyToTextBuffer(dialog ? dialog->m_strName : CString());
}

const char* GetSignalDesc() {
  CSignalNameDlg* dialog = stgprop::State().nameDialog;
  return stgprop::CopyToTextBuffer(dialog ? dialog->m_strDesc : CString());
}
