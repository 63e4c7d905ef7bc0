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

namespace {

constexpr const char* kFieldEnd = "$$$";

}  // namespace

// ---- the template text: one entry per indicator after the base price
// indicator, and the strategy, each field followed by "$$$".

int CChartTemplateIO::ApplyTemplateFile(const CString& path, int) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return 0;
  CString text;
  try {
    CArchive archive(&file, CArchive::load, 10240);
    archive >> text;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  ApplyTemplateText(text);
  return 1;
}

void CChartTemplateIO::ApplyTemplateText(const CString& source) {
  if (!m_pChartCtrl) return;
  CString text = source;
  QN2::IndiManager* manager = m_pChartCtrl->GetIndiManager();
  while (!text.IsEmpty()) {
    const CString kind = qcchart::ExtractToken(text, kFieldEnd, true);
    if (kind == "IND") {
      const CString name = qcchart::ExtractToken(text, kFieldEnd, true);
      const CString cls = qcchart::ExtractToken(text, kFieldEnd, true);
      const int ohlcId = atoi(qcchart::ExtractToken(text, kFieldEnd, true));
      const CString properties = qcchart::ExtractToken(text, kFieldEnd, true);
      if (m_pChartCtrl->FindIndicator(name, ohlcId)) continue;
      QN2::Indicator* indicator = manager->NewIndicator();
      try {
        indicator->Setup(name.GetString(), cls.GetString(), false);
        if (!properties.IsEmpty()) indicator->RestoreProperties(properties.GetString());
      } catch (const std::exception& e) {
        FStrLog(0, "Indicator", "[%s] %s", name.GetString(), e.what());
        manager->DelIndicator(indicator);
        continue;
      }
      indicator->SetOhlcId(ohlcId);
      m_pChartCtrl->AddIndicator(indicator, -1, -1, "", 0);
    } else if (kind == "STG") {
      const CString cls = qcchart::ExtractToken(text, kFieldEnd, true);
      CString ids = qcchart::ExtractToken(text, kFieldEnd, true);
      const CString prop = qcchart::ExtractToken(text, kFieldEnd, true);
      std::vector<std::string> list;
      while (!ids.IsEmpty()) list.push_back(qcchart::ExtractToken(ids, ",", true).GetString());
      if (list.empty() || m_pChartCtrl->GetStrategy()) continue;
      QN2::Strategy* strategy = manager->NewStrategy();
      try {
        strategy->Setup(list, cls.GetString());
        QN2::TradeProp trade = strategy->GetTradeProp();
        trade.RestoreProp(prop.GetString());
        strategy->SetTradeProp(trade);
      } catch (const std::exception& e) {
        FStrLog(0, "Strategy", "%s", e.what());
        manager->DelStrategy();
        continue;
      }
      m_pChartCtrl->SetStrategy(strategy);
    } else {
      break;
    }
  }
}

CString CChartTemplateIO::BuildTemplateText() {
  CString text;
  if (!m_pChartCtrl) return text;
  const std::vector<QN2::Indicator*>& list = m_pChartCtrl->GetIndiManager()->GetIndicatorList();
  QN2::Strategy* strategy = m_pChartCtrl->GetStrategy();
  for (size_t i = 0; i < list.size(); ++i) {
    QN2::Indicator* indicator = list[i];
    if (indicator->GetIndicatorCls() == "lsi") continue;
    bool signal = false;
    if (strategy) {
      for (QN2::SySignal* s : strategy->GetSySignalList()) signal = signal || static_cast<void*>(s) == indicator;
    }
    if (signal) continue;
    CString entry;
    entry.Format("IND$$$%s$$$%s$$$%d$$$%s$$$", indicator->GetTitle().c_str(), indicator->GetIndicatorCls().c_str(),
                 indicator->GetOhlcId(), indicator->SerializeProperties().c_str());
    text += entry;
  }
  if (strategy) {
    std::vector<std::string> ids;
    strategy->GetIdList(ids);
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : ",") + id;
    CString entry;
    entry.Format("STG$$$lsi$$$%s$$$%s$$$", joined.c_str(), strategy->GetTradeProp().SerializeProp().c_str());
    text += entry;
  }
  return text;
}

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
