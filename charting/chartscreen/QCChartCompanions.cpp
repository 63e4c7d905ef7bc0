// The least forms of the chart screen's neighbours (see the header), and
// the screen's symbol property window built on them.
#include "QCChartCompanions.h"

#include <string>
#include <vector>

#include "AddCurrencyPairDlg.h"
#include "ChartSettingDlg.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/file.h"
#include "platform/mfc/object.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/sound.h"

namespace qcchart {

void DisableToolbarControl(UINT id) {
  // No command bar of the chart screen yet: nothing to disable.
  (void)FindToolbarControl(id);
}

void UpdateChartBoxes(CQCChartDlg*) {}

void SelectPeriodBoxEntry(const CString&) {}

CString ModuleTypeCode(int index) {
  static const char* const kCodes[] = {"bid", "fun", "uid", "usi", "ufn", "lid", "lsi", "lfn"};
  return index >= 1 && index <= 8 ? CString(kCodes[index - 1]) : CString();
}

QN2::Indicator* AddIndicatorByName(CQCChartDlg* screen, const CString& name, int moduleIndex) {
  CQuorvChartCtrl* chart = screen->Chart();
  if (!chart) return nullptr;
  QN2::IndiManager* manager = chart->GetIndiManager();
  QN2::Indicator* indicator = manager->NewIndicator();
  try {
    indicator->Setup(name.GetString(), ModuleTypeCode(moduleIndex).GetString(), false);
  } catch (const std::exception& e) {
    CString text;
    text.Format("[%s] %s", name.GetString(), e.what());
    FStrLog(0, "Indicator", "%s", NewlinesToSpaces(text).GetString());
    manager->DelIndicator(indicator);
    return nullptr;
  }
  indicator->SetOhlcId(0);
  chart->AddIndicator(indicator, -1, -1, "", 0);
  screen->ExecuteFormulas(0);
  return indicator;
}

void ModifyStrategy(CQCChartDlg*) {
  // The strategy property library is opened by the strategy commands of
  // the chart screen; nothing here yet.
}

void PlayAlertSound(const CString& name) {
  if (name.IsEmpty() || !platform::IsPlainName(name.GetString())) return;
  CString path;
  path.Format("%s\\data\\sound\\%s.wav", FnGetCommonData(OVPATH_HOME).c_str(), name.GetString());
  PlaySoundA(path, nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC);
}

INT_PTR RunPastDataDialog(CWnd* parent, const CString& label, BOOL& dontAsk) {
  AfxResourceModule scope("QCChart", 0);
  CPastDataNoticeDlg dialog(parent);
  dialog.m_strSymbolText = label;
  const INT_PTR result = dialog.DoModal();
  dontAsk = dialog.m_bCheck;
  return result;
}

INT_PTR RunSymbolDialog(CWnd* parent, CString& code) {
  auto* screen = dynamic_cast<CQCChartDlg*>(parent);
  if (!screen || !screen->Chart()) return IDCANCEL;
  AfxResourceModule scope("QCChart", 0);
  CChartSettingDlg dialog(nullptr);
  dialog.m_pChartCtrl = screen->Chart();
  dialog.m_pPort = screen->Port();
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) code = dialog.m_strSymbolCode;
  return result;
}

void ReloadFileSeries(CQCChartDlg* screen, QN2::OHLCData* series, int periodType, int interval) {
  using Loader = int (*)(CQuorvChartCtrl*, int, CString&, int, int);
  static platform::ModuleHandle module = platform::LoadModule("FileBarLoader.dll");
  auto load = module ? reinterpret_cast<Loader>(platform::FindExport(module, "RoadFileData")) : nullptr;
  if (!load || !screen->Chart()) return;
  CString path = screen->Chart()->GetSeriesTagText(series->GetId());
  load(screen->Chart(), series->GetId(), path, periodType, interval);
}

}  // namespace qcchart

int CQCChartDlg::ShowSymbolProperty(int seriesId) {
  QN2::OHLCData* series = m_pChart ? m_pChart->GetOHLCData(seriesId) : nullptr;
  if (!series) return 0;
  CString code(series->GetSymbolCode().c_str());
  if (code.IsEmpty()) code = qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_OHLCDATASYMBOL");
  if (qcchart::RunSymbolDialog(this, code) != IDOK || code.IsEmpty()) return 2;
  m_pChart->SetSymbolCode(code, series->GetPeriodType(), 0, seriesId);
  series->SetSymbolCode(code.GetString());
  const std::string name = FGetNameWithSCode(code.GetString(), "");
  if (!name.empty()) series->SetSymbolName(name);
  return 1;
}
