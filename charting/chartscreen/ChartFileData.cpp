// Chart data from files: (re)loading a file series through the plug-in
// FileBarLoader, which is loaded by name for each load.
#include <sys/stat.h>

#include "ChartScreenUtil.h"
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
constexpr UINT kMovedFile = 61152, kNotFound = 61153, kMovedTo = 61154;

// The message key of a loader result (1-4); empty for any other code.
const char* ResultKey(int code) {
  static const char* const kKeys[] = {"MCTE_FILEDATAOPENFAIL", "MCTE_FILEDATANOSETPERIOD", "MCTE_FILEDATATIMEFORMATERR",
                                      "MCTE_FILEDATADATAFORMATERR"};
  return code >= 1 && code <= 4 ? kKeys[code - 1] : nullptr;
}

}  // namespace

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
  ResetSeriesData(id);
  m_pChart->Redraw(1);
  CString path = m_pChart->GetSeriesTagText(id);
  int code = load(m_pChart, id, path, periodType, interval);
  bool cancelled = false;
  if (code == 1) {
    CString first = qcchart::LoadResourceText(kMovedFile);
    CString text;
    text.Format("%s\n%s\n[ %s ]", first.GetString(), qcchart::LoadResourceText(kMovedTo).GetString(), path.GetString());
    MessageBox(text, "", MB_OK);
    FStrLog(0, "File path missing", "%s", path.GetString());
    CString filter, folder;
    filter.Format("%s(*.*) |*.*|", "Chart Data File");
    folder.Format("%s\\user\\chart\\chartfiledata", FnGetCommonData(OVPATH_HOME).c_str());
    CFileDialog dialog(TRUE, "txt", "*.*",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter);
    dialog.m_strInitialDir = folder;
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
      m_pChart->SetSeriesTagText(path, id);
      code = load(m_pChart, id, path, periodType, interval);
    }
  }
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
  // Everything is calculated again on the new bars.
  ExecuteFormulas(0);
  m_pChart->Redraw(1);
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  CSysReportManager* reports = CSysReportManager::GetInstance();
  if (m_PendingQueries.empty() && strategy && reports && reports->GetCurrentStrategy() == strategy)
    reports->UpdateReport(strategy, MainSeries());
  return TRUE;
}
