// The chart module's dialogs as the chart screen runs them (see the
// header).
#include "QCChartPropDialogs.h"

#include "ChartSettingDlg.h"
#include "ChartStyleDlg.h"
#include "DataWindowSetDlg.h"
#include "DrawPropMainDlg.h"
#include "QuorvChartCtrl.h"
#include "TrendLineSetDlg.h"
#include "XYAxisSetDlg.h"
#include "YScaleRangeDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/rc.h"

namespace qcchart {

namespace {

// A settings dialog of the module's resources that edits the chart it is
// given, run modally.
template <typename Dialog>
INT_PTR RunOnChart(CWnd* parent, CQuorvChartCtrl* chart) {
  // The scope is declared before the dialog, and C++ destroys locals in reverse order, so the
  // module's resources stay selected until the dialog is gone.
  AfxResourceModule scope("QCChart", 0);
  Dialog dialog(parent);
  // The chart has to be set before DoModal, which does not return until the user closes the
  // window.
  dialog.m_pChartCtrl = chart;
  return dialog.DoModal();
}

}  // namespace

// Fills result only when the answer is IDOK. On any other answer the caller's structure keeps its
// earlier contents, so callers must test the return value before reading it.
INT_PTR RunChartSettingsDialog(CWnd* parent, int mode, CQuorvChartCtrl* chart, QN2::QnPort* port,
                               ChartSettingsResult& result) {
  AfxResourceModule scope("QCChart", 0);
  CChartSettingDlg dialog(parent);
  dialog.m_pChartCtrl = chart;
  dialog.m_pPort = port;
  // The mode goes to the dialog unchecked as its tab index; a caller may pass -1 as well as 0.
  dialog.m_nTabIndex = mode;
  const INT_PTR answer = dialog.DoModal();
  if (answer != IDOK) return answer;
  // These values are copied out because the dialog object ends with this function.
  result.seriesId = dialog.m_nOhlcId;
  result.symbolChanged = dialog.m_bChanged;
  result.code = dialog.m_strSymbolCode;
  result.name = dialog.m_strSymbolName;
  result.periodType = dialog.m_nPeriodIndex;
  result.interval = dialog.m_nPeriodCount;
  result.filePath = dialog.m_strFilePath;
  return answer;
}

INT_PTR RunChartStyleDialog(CWnd* parent, CQuorvChartCtrl* chart) { return RunOnChart<CChartStyleDlg>(parent, chart); }
INT_PTR RunTrendLineSettings(CWnd* parent, CQuorvChartCtrl* chart) {
  return RunOnChart<CTrendLineSetupDlg>(parent, chart);
}
INT_PTR RunDataWindowSettings(CWnd* parent, CQuorvChartCtrl* chart) {
  return RunOnChart<CDataWindowSettingDlg>(parent, chart);
}
INT_PTR RunAxisSettings(CWnd* parent, CQuorvChartCtrl* chart) { return RunOnChart<CAxisSettingDlg>(parent, chart); }
INT_PTR RunYMinMaxDialog(CWnd* parent, CQuorvChartCtrl* chart) { return RunOnChart<CYScaleRangeDlg>(parent, chart); }

// Unlike its neighbours this one sets up no resource scope and no parent window; both are left to
// the function it forwards to.
INT_PTR RunDrawingToolDialog(CQuorvChartCtrl* chart) { return RunDrawToolPropertyDialog(chart); }

}  // namespace qcchart
