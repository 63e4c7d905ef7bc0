// Notices of the data agent (message 0x8ADE): real-time values, bar
// updates, history arrival, server time, reloads, disconnection, past data
// and cleared symbols; and the one-line setting "PastSymbol.ini".
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNCaption.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "SysReportManager.h"
#include "platform/path.h"
#include "qnagent.h"

namespace {

std::string PastSymbolPath() {
  return platform::NativePath(FnGetCommonData(OVPATH_HOME) + "\\user\\chart\\PastSymbol.ini");
}

// Compares calendar days in local time, not a distance of 24 hours: 23:59 and 00:01 are different
// days though two minutes apart. The year is compared too, because tm_yday repeats each year.
// localtime_r fills separate buffers, so the second call does not overwrite the first result.
bool SameDay(time_t a, time_t b) {
  tm x{}, y{};
  localtime_r(&a, &x);
  localtime_r(&b, &y);
  return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

}  // namespace

// The code decides what data holds: a symbol handle, a series pointer, a time, or a character
// array that the receiver owns. Series pointers may be stale by now, so their handlers check them
// first.
LRESULT CQCChartDlg::OnAgentNotify(WPARAM code, LPARAM data) {
  if (!m_pChart || !m_pPort) {
    // The array of a cleared-symbol notice belongs to this window even when there is no chart to
    // act on it; returning without the delete would leak it.
    if (code == QN2::QNM_SYMBOL_CLEARED) delete[] reinterpret_cast<char*>(data);
    return 0;
  }
  switch (code) {
    case QN2::QNM_TRADE:
    case QN2::QNM_SNAPSHOT: OnRealtimeValues(static_cast<int>(data)); break;
    case QN2::QNM_SERIES_UPDATED: OnBarUpdate(reinterpret_cast<QN2::OHLCData*>(data)); break;
    case QN2::QNM_HISTORY_DONE: OnHistoryArrived(reinterpret_cast<QN2::OHLCData*>(data)); break;
    case QN2::QNM_SERVER_TIME:
      // The time is kept here as well because QueryHistory works out its history window from it.
      m_lServerTime = static_cast<long>(data);
      m_pChart->SetServerTime(static_cast<time_t>(data));
      break;
    case QN2::QNM_CONNECTED:
    case QN2::QNM_DATA_RELOAD:
    case QN2::QNM_SYMBOL_RELOAD: OnFullReload(); break;
    case QN2::QNM_DISCONNECTED: OnDisconnected(); break;
    case QN2::QNM_PAST_DATA: OnPastDataReceived(); break;
    case QN2::QNM_SYMBOL_CLEARED: OnSymbolCleared(reinterpret_cast<char*>(data)); break;
    default: break;
  }
  return 0;
}

// The notice's series must still be one of the chart's (a series removed
// since the agent queued the notice is not touched).
static bool IsChartSeries(CQuorvChartCtrl* chart, QN2::OHLCData* series) {
  // The pointer is only compared, not followed, so a series that no longer exists can be tested.
  // Handlers must call this before they touch the series.
  if (!series) return false;
  const std::vector<QN2::OHLCData*> list = chart->GetOHLCDataList("");
  return std::find(list.begin(), list.end(), series) != list.end();
}

void CQCChartDlg::OnRealtimeValues(int handle) {
  // Every series of the symbol gets the values, not only the first.
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (!series || m_pPort->GetSymbolKey(series->GetSymbolCode().c_str()) != handle) continue;
    const int id = series->GetId();
    try {
      m_pChart->SetQuoteValue(4, m_pPort->GetSFNum(handle, 0), id);
      m_pChart->SetQuoteValue(5, m_pPort->GetSFNum(handle, 1), id);
      m_pChart->SetQuoteValue(6, m_pPort->GetSFNum(handle, 2), id);
      m_pChart->SetQuoteValue(7, m_pPort->GetSFNum(handle, 3), id);
      m_pChart->SetQuoteValue(8, static_cast<double>(m_pPort->GetSFInt(handle, 1)), id);
      m_pChart->SetQuoteValue(9, static_cast<double>(m_pPort->GetSFInt(handle, 0)), id);
      m_pChart->SetQuoteValue(3, m_pPort->GetSFNum(handle, 5), id);
    } catch (const std::exception&) {
      // The series still to come that match would use the same handle and fail too, so the whole
      // loop ends here.
      return;  // the handle went away meanwhile
    }
  }
}

void CQCChartDlg::OnBarUpdate(QN2::OHLCData* series) {
  if (!IsChartSeries(m_pChart, series)) return;
  ExecuteFormulas(1);
  // A positive width is waiting to be applied once. It waits until the series has bars, and -1
  // then marks it as used, so later updates leave the user's zoom alone.
  if (m_nFirstResetOnebarWidth > 0 && series->GetALength() > 0) {
    m_pChart->RepositionByOnebarWidth(m_nFirstResetOnebarWidth);
    m_nFirstResetOnebarWidth = -1;
    m_pChart->SetCrntScrollPos(-1);
  }
  m_pChart->Redraw(2);
  m_pChart->CheckToolAlerts();
}

// Finishes what QueryHistory began: interest, title, formulas and layout, then the block and the
// pending entry of this series.
void CQCChartDlg::OnHistoryArrived(QN2::OHLCData* series) {
  if (!IsChartSeries(m_pChart, series)) return;
  const int id = series->GetId();
  // An empty answer is reported but still runs through the steps below. Returning here would leave
  // the id pending and its order block raised.
  if (series->GetLength() == 0) FShowIdMsg("", MB_OK, "MCME_HISTDATA_ERROR2");
  try {
    const time_t end = m_pChart->GetQueryEndTime(id);
    // Interest is added when the query is open-ended (0) or ends on the server's current day. A
    // chart of a past range, say one ending last month, gets none.
    if (end == 0 || SameDay(end, static_cast<time_t>(m_pPort->GetServerTime()))) {
      m_pPort->AddInterest(series->GetSymbolCode().c_str());
    }
  } catch (const std::exception& e) {
    // A failure here is shown and the method goes on, so the pending entry is still removed.
    FShowStrMsg("", MB_ICONERROR, e.what(), "");
  }
  // The frame title describes the base series, so overlays do not change it.
  if (id == 0) {
    const CString period = qcchart::FormatPeriodLabel(series->GetPeriodType(), series->GetInterval());
    SetFrmTitle(CString(qncaption::SeriesCaption(series->GetSymbolName(), period.str()).c_str()));
  }
  ExecuteFormulas(0);
  m_pChart->Redraw(1);
  if (m_nFirstResetOnebarWidth > 0 && series->GetALength() > 0) {
    m_pChart->RepositionByOnebarWidth(m_nFirstResetOnebarWidth);
    m_nFirstResetOnebarWidth = -1;
  }
  ReleaseQueryBlock(id);
  m_pChart->SetCrntScrollPos(-1);
  auto it = std::find(m_PendingQueries.begin(), m_PendingQueries.end(), id);
  if (it != m_PendingQueries.end()) m_PendingQueries.erase(it);
  // The loading text goes with the last query. With 0 and 2 pending, the arrival of 2 leaves 0 in
  // the list and the text stays.
  if (m_PendingQueries.empty()) m_pChart->SetStatusText("");
  m_pChart->Redraw(1);
  if (id == 0 && m_bRestoredHistoryPending) {
    // The chart is now what its workspace restored: what it would save
    // from here on is the unchanged state (the bars laid out, the one-bar
    // width applied to this window), not a change the user made.
    m_bRestoredHistoryPending = false;
    GetWorkspaceData();
  }
  RefreshReportAfterArrival();
}

// Waits until no query is pending, so the report is not built from a half-loaded chart, and
// updates it only if the report manager is on this chart's strategy.
void CQCChartDlg::RefreshReportAfterArrival() {
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  if (!m_PendingQueries.empty() || !strategy) return;
  CSysReportManager* reports = CSysReportManager::GetInstance();
  if (reports->GetCurrentStrategy() == strategy) reports->UpdateReport(strategy, MainSeries());
}

void CQCChartDlg::OnFullReload() {
  ResetSeriesData(-1);
  m_pChart->Redraw(1);
  // Names are read again before the queries start, because RequeryAllSeries may replace a name
  // with an error text that must remain.
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (series) series->SetSymbolName(FGetNameWithSCode(series->GetSymbolCode(), ""));
  }
  RequeryAllSeries();
  m_pChart->Redraw(1);
}

void CQCChartDlg::ClearPendingQueries() {
  m_PendingQueries.clear();
  // The queries will not arrive any more: their blocks go with them.
  while (!m_BlockedQueries.empty()) ReleaseQueryBlock(m_BlockedQueries.front());
  m_pChart->SetStatusText("");
}

// The pending list must be emptied before the report is refreshed, since RefreshReportAfterArrival
// returns while anything is pending.
void CQCChartDlg::OnDisconnected() {
  ExecuteFormulas(0);
  ClearPendingQueries();
  m_pChart->Redraw(1);
  RefreshReportAfterArrival();
}

// Gives -1 when the file cannot be opened or is empty. The mode "r+" also asks for write
// permission, so a read-only file counts as missing. Text that is not a number reads as 0.
int CQCChartDlg::ReadPastDataPromptSetting() {
  FILE* file = std::fopen(PastSymbolPath().c_str(), "r+");
  if (!file) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  return read ? atoi(line) : -1;
}

void CQCChartDlg::WritePastDataPromptSetting(int value) {
  platform::ReplaceFileContents(platform::NativePath(PastSymbolPath()), std::to_string(value), 0644);
}

void CQCChartDlg::OnPastDataReceived() {
  // Only a stored 0 suppresses the question; 1 and the -1 of a missing setting both let it appear.
  if (ReadPastDataPromptSetting() == 0) return;
  QN2::OHLCData* main = MainSeries();
  CString label;
  label.Format("%s(%s)", main ? main->GetSymbolCode().c_str() : "", main ? main->GetSymbolName().c_str() : "");
  BOOL dontAsk = FALSE;
  // The choice is stored on OK alone. Cancelling leaves the setting as it was, whatever the check
  // box says.
  if (qcchart::RunPastDataDialog(this, label, dontAsk) == IDOK) WritePastDataPromptSetting(dontAsk ? 0 : 1);
}

// Takes ownership of the array, copies it into a string and frees it at the end. A null code is
// treated as an empty one, and delete[] accepts null.
void CQCChartDlg::OnSymbolCleared(char* code) {
  const std::string cleared = code ? code : "";
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (!series) continue;
    if (std::find(m_PendingQueries.begin(), m_PendingQueries.end(), series->GetId()) != m_PendingQueries.end()) break;
    // The code is copied before the series is reset, because the handle for the unbinding is
    // looked up from it afterwards.
    const std::string own = series->GetSymbolCode();
    if (m_pPort->IsSameRootSymbolCodeAndBangiri(own.c_str(), cleared.c_str())) {
      ResetSeriesData(series->GetId());
      UnbindSeries(series, m_pPort->GetSymbolHandle(own.c_str()));
    }
  }
  delete[] code;
}
