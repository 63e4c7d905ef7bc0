#pragma once
// The strategy property library "QnStgProp.dll": its five exports, plain C
// names, and the types a caller looks them up as.
//
// The chart screen loads the library for each edit of a chart's strategy,
// calls DllLoad (mode 1 edit, 0 insert), runs the returned dialog modally
// and unloads the library; IDOK means the dialog has written the chart's
// strategy and the base series' point value. DllLoad2 and DllLoadByName make
// the signal name dialog; after its modal run GetSignalName and
// GetSignalDesc copy its texts into one 512-byte buffer (the second call
// overwrites the first's text). The caller never deletes a returned dialog:
// the library keeps it until it is unloaded.
class CWnd;
class CDialog;
class CQuorvChartCtrl;
namespace QN2 {
class Strategy;
class SySignal;
}  // namespace QN2

#define QNSTGPROP_EXPORT extern "C" __attribute__((visibility("default")))

QNSTGPROP_EXPORT CDialog* DllLoad(CWnd* parent, QN2::Strategy* strategy, CQuorvChartCtrl* chart, int mode);
QNSTGPROP_EXPORT CDialog* DllLoad2(CWnd* parent, QN2::SySignal* signal);
QNSTGPROP_EXPORT CDialog* DllLoadByName(CWnd* parent, const char* name, const char* cls);
QNSTGPROP_EXPORT const char* GetSignalName();
QNSTGPROP_EXPORT const char* GetSignalDesc();

using QnStgPropDllLoad = CDialog* (*)(CWnd*, QN2::Strategy*, CQuorvChartCtrl*, int);
using QnStgPropDllLoad2 = CDialog* (*)(CWnd*, QN2::SySignal*);
using QnStgPropDllLoadByName = CDialog* (*)(CWnd*, const char*, const char*);
using QnStgPropGetText = const char* (*)();
