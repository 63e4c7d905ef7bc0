// Chart data from files: (re)loading a file series through the plug-in
// FileBarLoader, which is loaded by name for each load.
#include <sys/stat.h>

#include "ChartScreenUtil.h"
#include "ImportFileDlg.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "QCChartDlg.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "SysReportManager.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/path.h"

namespace {

using RoadFileDataFunc = int (*)(CQuorvChartCtrl*, int, CString&, int, int);
constexpr UINT kNoTickOverlay = 61151, kMovedFile = 61152, kNotFound = 61153, kMovedTo = 61154;

// The message key of a loader result (1-4); empty for any other code.
const char* ResultKey(int code) {
  // Code 1 takes the first key and code 4 the last; 0 or 5 gives null, and the caller then shows
  // the bare number.
  static const char* const kKeys[] = {"MCTE_FILEDATAOPENFAIL", "MCTE_FILEDATANOSETPERIOD", "MCTE_FILEDATATIMEFORMATERR",
                                      "MCTE_FILEDATADATAFORMATERR"};
  return code >= 1 && code <= 4 ? kKeys[code - 1] : nullptr;
}

CString DataFileFilter() {
  CString filter;
  filter.Format("%s(*.*) |*.*|", "Chart Data File");
  return filter;
}

CString DataFileFolder() {
  CString folder;
  folder.Format("%s\\user\\chart\\chartfiledata", FnGetCommonData(OVPATH_HOME).c_str());
  return folder;
}

}  // namespace

// Either replaces the main series' bars or adds the file as a further series. Both ways store the
// path as the series' tag text first, because LoadSeriesFromFile takes the path from there and not
// from an argument.
void CQCChartDlg::ImportChartDataFile() {
  if (!m_pChart) return;
  CImportFileDlg dialog(TRUE, "*", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, DataFileFilter());
  dialog.m_strInitialDir = DataFileFolder();
  {
    // The block keeps the QCChart resources selected only while the dialog is up; the load that
    // follows runs outside it.
    AfxResourceModule scope("QCChart", 0);
    if (dialog.DoModal() != IDOK) return;
  }
  QN2::OHLCData* base = m_pChart->GetOHLCData(0);
  if (!base) return;
  const CString path = dialog.GetPathName();
  if (!dialog.m_bAddToChart) {
    m_pChart->SetSeriesTagText(path, base->GetId());
    LoadSeriesFromFile(base, -1, -1);
    return;
  }
  // Only an added file is refused on a tick chart; replacing the main series has already returned
  // above.
  if (base->GetPeriodType() == QN2::Tick) {
    MessageBox(qcchart::LoadResourceText(kNoTickOverlay), "", MB_OK);
    return;
  }
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  const int id = m_pChart->GetNextOHLCId();
  QN2::OHLCData* series = manager->NewOHLCData();
  // The new series takes its period, interval and right margin from the main series.
  series->SetBarToRight(base->GetBarToRight());
  series->SetPeriodProperty(base->GetPeriodType(), base->GetInterval());
  series->SetId(id);
  // Until AddOHLCData succeeds the chart does not hold the series, so a refusal hands it back to
  // the manager that made it.
  if (!m_pChart->AddOHLCData(series)) {
    manager->DelOHLCData(series);
    return;
  }
  m_pChart->SetSeriesTagText(path, id);
  // The non-zero tag makes LoadSeriesFromFile skip UnbindSeries for this new series.
  m_pChart->SetSeriesTag(1, id);
  const double width = m_pChart->GetOneBarWidth();
  // A failed or cancelled load takes the series out again, so no empty entry stays on the chart.
  if (!LoadSeriesFromFile(series, -1, -1)) {
    m_pChart->RemoveOHLCData(id);
    return;
  }
  if (QN2::Indicator* price = NewPriceIndicator(series)) {
    price->SetOhlcId(id);
    CopyIndicatorMiscProps(m_pChart->FindIndicator("OHLC", 0), price);
    m_pChart->AddIndicator(price, -1, 5, "", 0);
    const CString overlay = qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_OVERLAYTYPE");
    // With no overlay type in the profile, the style the series already has is kept.
    if (!overlay.IsEmpty()) m_pChart->SetChartStyleOnly(atoi(overlay), id);
  }
  // The bars keep the width they had before the file was added.
  if (width > 0) m_pChart->SetOneBarWidth(width);
  m_pChart->Redraw(1);
}

// Returns TRUE only when the loader ends with 0. A periodType and interval of -1, as the import
// passes them, go to the loader unchanged. Each way out after the module is loaded must free it.
BOOL CQCChartDlg::LoadSeriesFromFile(QN2::OHLCData* series, int periodType, int interval) {
  if (!m_pChart || !series) return FALSE;
  platform::ModuleHandle module = platform::LoadModule("FileBarLoader.dll");
  if (!module) {
    FShowStrMsg("", 16, "File not found. [FileBarLoader.dll].", "");
    return FALSE;
  }
  auto load = reinterpret_cast<RoadFileDataFunc>(platform::FindExport(module, "RoadFileData"));
  if (!load) {
    FShowStrMsg("", 16, "Function not found. [RoadFileData].", "");
    platform::FreeModule(module);
    return FALSE;
  }
  const int id = series->GetId();
  if (!m_pChart->GetSeriesTag(id)) UnbindSeries(series, -1);
  // The old bars go before the loader runs, and nothing below brings them back if it fails.
  ResetSeriesData(id);
  m_pChart->Redraw(1);
  CString path = m_pChart->GetSeriesTagText(id);
  int code = load(m_pChart, id, path, periodType, interval);
  bool cancelled = false;
  // Code 1 gets one second chance with a path picked by the user. If the second call also returns
  // 1, the message further down reports it and there is no third try.
  if (code == 1) {
    CString first = qcchart::LoadResourceText(kMovedFile);
    CString text;
    text.Format("%s\n%s\n[ %s ]", first.GetString(), qcchart::LoadResourceText(kMovedTo).GetString(), path.GetString());
    MessageBox(text, "", MB_OK);
    FStrLog(0, "File path missing", "%s", path.GetString());
    CFileDialog dialog(TRUE, "txt", "*.*",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, DataFileFilter());
    dialog.m_strInitialDir = DataFileFolder();
    // A cancelled re-pick ends the load.
    cancelled = dialog.DoModal() != IDOK;
    const CString picked = dialog.GetPathName();
    struct stat st {};
    if (!cancelled && (picked.IsEmpty() || ::stat(platform::NativePath(picked.str()).c_str(), &st) != 0)) {
      MessageBox(qcchart::LoadResourceText(kNotFound), "", MB_OK);
      cancelled = true;
    }
    if (!cancelled) {
      path = picked;
      // The picked path replaces the stored one before the second call, so later reloads start
      // from the new place.
      m_pChart->SetSeriesTagText(path, id);
      code = load(m_pChart, id, path, periodType, interval);
    }
  }
  // A cancelled pick keeps code at 1, so the flag is tested too; otherwise the user would get a
  // second message about the same file.
  if (!cancelled && code != 0) {
    const char* key = ResultKey(code);
    CString text;
    if (key) {
      text = FGetIdMsg(key).c_str();
    } else {
      text.Format("FileBarLoader: result %d", code);  // a code the loader does not document
    }
    MessageBox(text, "", MB_OK);
  }
  platform::FreeModule(module);
  if (cancelled || code != 0) return FALSE;
  // Everything is calculated again on the new bars; the tool bar shows the
  // series as file data.
  ExecuteFormulas(0);
  UpdateToolbarControls();
  m_pChart->Redraw(1);
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  CSysReportManager* reports = CSysReportManager::GetInstance();
  // The report is refreshed only when no query is pending and it is showing this chart's own
  // strategy.
  if (m_PendingQueries.empty() && strategy && reports && reports->GetCurrentStrategy() == strategy)
    reports->UpdateReport(strategy, MainSeries());
  return TRUE;
}
