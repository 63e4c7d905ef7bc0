#pragma once
// What the chart screen needs of its neighbours before their own issues
// land, each in the least form the screen relies on: the Ichimoku side
// panel, the dialogs the screen opens and the command-bar boxes. Each neighbour replaces its part here with its
// own class.
#include "IndiManager.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/dialog.h"

class CQCChartDlg;

// Side panel of an Ichimoku chart (dialog 1116).
class CIchimokuPanel : public CDialog {
 public:
  enum { IDD = 1116 };
  explicit CIchimokuPanel(CWnd* parent) : CDialog(IDD, parent) {}
  void SetChart(CQuorvChartCtrl* chart) { m_pChart = chart; }
  // The chart screen's notices: an equal value measured (bar count, flag),
  // the chart's mouse mode, an indicator change (1 or 2). The stand-in
  // keeps the last of each.
  void OnIlmokEqualValueNotify(int value, int flag) { m_anLastNotice[0] = value, m_anLastNotice[1] = flag; }
  void OnChartModeChanged(int toolType) { m_anLastNotice[2] = toolType; }
  void OnIndicatorParamChanged(int kind) { m_anLastNotice[3] = kind; }
  CQuorvChartCtrl* m_pChart = nullptr;
  int m_anLastNotice[4] = {-1, -1, -1, -1};
};

namespace qcchart {

// The first text of the default style file "QCChartDefStyle.csd"
// (empty when there is none) and its indicator pairs applied to the base
// price indicator.
CString ReadDefaultStyleSettings();
void ApplyDefaultStyleToIndicator(QN2::Indicator* indicator);

// Command-bar chart boxes of the main frame.
void DisableToolbarControl(UINT id);
void UpdateChartBoxes(CQCChartDlg* screen);
void SelectPeriodBoxEntry(const CString& caption);

// Plays "<home>\data\sound\<name>.wav" asynchronously; a name that is not
// one plain file name plays nothing.
void PlayAlertSound(const CString& name);

// Past-data-received dialog (1655): IDOK or IDCANCEL; `dontAsk` the state
// of its check box.
INT_PTR RunPastDataDialog(CWnd* parent, const CString& label, BOOL& dontAsk);
// Reads a file-data series again from its file (period -1: the file's).
void ReloadFileSeries(CQCChartDlg* screen, QN2::OHLCData* series, int periodType, int interval);

}  // namespace qcchart
