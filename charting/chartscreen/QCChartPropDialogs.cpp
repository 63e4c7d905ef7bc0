// The chart module's dialogs as the chart screen runs them (see the
// header). A dialog whose class is still to come is a CDialogToCome of its
// template id: it answers through the modal hook and creates no window.
#include "QCChartPropDialogs.h"

#include <cstdlib>
#include <string>

#include "Indicator.h"
#include "QCChartCompanions.h"
#include "QCChartHelpers.h"
#include "QNMaster.h"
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

INT_PTR RunChartSettingsDialog(CWnd* parent, int, CQuorvChartCtrl* chart, QN2::QnPort*, ChartSettingsResult& result) {
  // The symbol of the series the chart's property map names (its price
  // indicator, else the main series'), edited as a code.
  if (!chart) return IDCANCEL;
  QN2::Indicator* indicator = chart->GetIndicator(atoi(chart->GetStringProperty("INDI_SEQUENCEID", 0)));
  if (!indicator) indicator = chart->FindIndicator("OHLC", 0);
  QN2::OHLCData* series = chart->GetOHLCData(indicator ? indicator->GetOhlcId() : 0);
  if (!series) return IDCANCEL;
  const CString old(series->GetSymbolCode().c_str());
  CString code = old;
  if (code.IsEmpty()) code = GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_OHLCDATASYMBOL");
  if (RunSymbolDialog(parent, code) != IDOK || code.IsEmpty()) return IDCANCEL;
  result.seriesId = series->GetId();
  result.symbolChanged = code != old;
  result.code = code;
  const std::string name = FGetNameWithSCode(code.GetString(), "");
  result.name = name.empty() ? CString(series->GetSymbolName().c_str()) : CString(name.c_str());
  result.periodType = series->GetPeriodType();
  result.interval = series->GetInterval();
  result.filePath = chart->GetSeriesTagText(series->GetId());
  return IDOK;
}

INT_PTR RunChartStyleDialog(CWnd* parent, CQuorvChartCtrl*) { return RunToCome(1113, parent); }

INT_PTR RunDataWindowSettings(CWnd* parent, CQuorvChartCtrl*) { return RunToCome(1625, parent); }

INT_PTR RunTrendLineSettings(CWnd* parent, CQuorvChartCtrl*) { return RunToCome(1200, parent); }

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
