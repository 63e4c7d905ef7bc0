#pragma once
// What the chart screen needs of its neighbours before their own issues
// land, each in the least form the screen relies on: the dialogs the
// screen opens and the command-bar boxes. Each neighbour replaces its
// part here with its own class.
#include "IndiManager.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/dialog.h"

class CQCChartDlg;

namespace qcchart {

// The first text of the default style file "QCChartDefStyle.csd"
// (empty when there is none) and its indicator pairs applied to the base
// price indicator.
CString ReadDefaultStyleSettings();
void ApplyDefaultStyleToIndicator(QN2::Indicator* indicator);

// Plays "<home>\data\sound\<name>.wav" asynchronously; a name that is not
// one plain file name plays nothing.
void PlayAlertSound(const CString& name);

// Past-data-received dialog (1655): IDOK or IDCANCEL; `dontAsk` the state
// of its check box.
INT_PTR RunPastDataDialog(CWnd* parent, const CString& label, BOOL& dontAsk);
// Reads a file-data series again from its file (period -1: the file's).
void ReloadFileSeries(CQCChartDlg* screen, QN2::OHLCData* series, int periodType, int interval);

}  // namespace qcchart
