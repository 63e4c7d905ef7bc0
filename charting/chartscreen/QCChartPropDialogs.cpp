// The chart module's dialogs as the chart screen runs them (see the
// header). A dialog whose class is still to come is a CDialogToCome of its
// template id: it answers through the modal hook and creates no window.
#include "QCChartPropDialogs.h"

#include <cstdlib>
#include <string>

#include "ChartSettingDlg.h"
#include "ChartStyleDlg.h"
#include "TrendLineSetDlg.h"
#include "QuorvChartCtrl.h"
#include "YScaleRangeDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/rc.h"

namespace {

class CDialogToCome : public CDialog {
 public:
  CDialogToCome(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  INT_PTR DoModal() override {
    platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::Dialog, this, nullptr, {0, 0}, nullptr};
    std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop);
    return answer ? *answer : IDCANCEL;
  }
};

INT_PTR RunToCome(UINT templateId, CWnd* parent) {
  AfxResourceModule scope("QCChart", 0);
  CDialogToCome dialog(templateId, parent);
  return dialog.DoModal();
}

}  // namespace

namespace qcchart {

INT_PTR RunChartSettingsDialog(CWnd* parent, int mode, CQuorvChartCtrl* chart, QN2::QnPort* port,
                               ChartSettingsResult& result) {
  AfxResourceModule scope("QCChart", 0);
  CChartSettingDlg dialog(parent);
  dialog.m_pChartCtrl = chart;
  dialog.m_pPort = port;
  dialog.m_nTabIndex = mode;
  const INT_PTR answer = dialog.DoModal();
  if (answer != IDOK) return answer;
  result.seriesId = dialog.m_nOhlcId;
  result.symbolChanged = dialog.m_bChanged;
  result.code = dialog.m_strSymbolCode;
  result.name = dialog.m_strSymbolName;
  result.periodType = dialog.m_nPeriodIndex;
  result.interval = dialog.m_nPeriodCount;
  result.filePath = dialog.m_strFilePath;
  return answer;
}

INT_PTR RunChartStyleDialog(CWnd* parent, CQuorvChartCtrl* chart) {
  AfxResourceModule scope("QCChart", 0);
  CChartStyleDlg dialog(parent);
  dialog.m_pChartCtrl = chart;
  return dialog.DoModal();
}

INT_PTR RunTrendLineSettings(CWnd* parent, CQuorvChartCtrl* chart) {
  AfxResourceModule scope("QCChart", 0);
  CTrendLineSetupDlg dialog(parent);
  dialog.m_pChartCtrl = chart;
  return dialog.DoModal();
}

INT_PTR RunDataWindowSettings(CWnd* parent, CQuorvChartCtrl*) { return RunToCome(1625, parent); }

INT_PTR RunAxisSettings(CWnd* parent, CQuorvChartCtrl*) { return RunToCome(1110, parent); }

INT_PTR RunYMinMaxDialog(CWnd* parent, CQuorvChartCtrl* chart) {
  AfxResourceModule scope("QCChart", 0);
  CYScaleRangeDlg dialog(parent);
  dialog.m_pChartCtrl = chart;
  return dialog.DoModal();
}

INT_PTR RunDrawingToolDialog(CWnd* parent, CQuorvChartCtrl*, UINT templateId) { return RunToCome(templateId, parent); }

INT_PTR RunTemplateManager(CWnd* parent, CQuorvChartCtrl*, int, std::vector<CString>& selected) {
  selected.clear();
  return RunToCome(1134, parent);
}

INT_PTR RunSaveTemplateDialog(CWnd* parent, CQuorvChartCtrl*) { return RunToCome(1132, parent); }

}  // namespace qcchart
