// Binding the chart's price series to the data agent, history queries,
// reloads, clearing series and changing the symbol or period of a series.
#include <algorithm>
#include <string>

#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommLirk.h"
#include "platform/mfc/app.h"
#include "qnagent.h"

namespace {

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Removes one entry at most; an id that is not in the list changes nothing.
void RemoveFirst(std::vector<int>& list, int id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Detaches a series and gives back its interest in the symbol. A negative handle asks for it to be
// looked up from the symbol code. The result is 0 when no handle is found and 1 otherwise, also
// after an exception has been shown.
int CQCChartDlg::UnbindSeries(QN2::OHLCData* series, int handle) {
  try {
    m_pPort->UnbindOHLCData(series, handle, true);
    if (handle < 0) handle = m_pPort->GetSymbolKey(series->GetSymbolCode().c_str());
    if (handle < 0) return 0;
    m_pPort->DecInterest(handle);
  } catch (const std::exception& e) {
    FShowStrMsg(GetFrmTitle().GetString(), MB_ICONERROR, e.what(), "");
  }
  return 1;
}

int CQCChartDlg::BindDroppedSeries(QN2::OHLCData* series) {
  try {
    // The series is bound first and then registers its interest, the counterpart of the
    // DecInterest in UnbindSeries. The method returns 1 even after an error, so the result does
    // not tell success.
    m_pPort->BindOHLCDataToDrop(series, true, true);
    // Handles start at 0; the series of handle 0 gets its interest too.
    if (m_pPort->GetSymbolKey(series->GetSymbolCode().c_str()) >= 0) m_pPort->AddInterest(series->GetSymbolCode().c_str());
  } catch (const std::exception& e) {
    FShowStrMsg(GetFrmTitle().GetString(), MB_ICONERROR, e.what(), "");
  }
  return 1;
}

// Starts a history query; the bars come later through OnHistoryArrived. It returns the id if a
// query for this series is already pending and 0 in the other cases, so 0 covers a started, a
// refused and an offline query alike.
int CQCChartDlg::QueryHistory(QN2::OHLCData* series) {
  const int id = series->GetId();
  if (Contains(m_PendingQueries, id)) return id;
  if (!m_pPort->IsConnected()) {
    FShowIdMsg("", MB_ICONERROR, "MCTW_NOTYETLOGINED");
    return 0;
  }
  // Automatic orders are blocked while the base series of a strategy is loading. Each block raised
  // has one entry in m_BlockedQueries, and ReleaseQueryBlock drops one block per entry, so these
  // two calls must stay together.
  const bool blocks = m_pChart->GetStrategy() && id == 0;
  if (blocks) {
    AddAutoOrderBlock();
    m_BlockedQueries.push_back(id);
  }
  const long end = static_cast<long>(m_pChart->GetQueryEndTime(id));
  const qcchart::HistoryWindow window = qcchart::HistoryQueryWindow(
      m_pChart->GetQueryRangeType(id), m_pChart->GetQueryRangeValue(id), end, m_lServerTime, series->GetPeriodType());
  m_pChart->SetStatusText(qcchart::LoadResourceText(34300));
  m_pPort->UnbindOHLCData(series, m_nQueryId, false);
  m_pPort->BindOHLCData(series, false);
  // The id is listed before the query is sent, so an answer that came during the call would find
  // it and could remove it.
  m_PendingQueries.push_back(id);
  // The query runs into real time if it has no end, or if its end lies beyond the symbol's current
  // date.
  const bool realtime = end == 0 || m_pPort->GetSymbolCurrDate(series->GetSymbolCode().c_str()) < end;
  m_nQueryId = m_pPort->QueryHistoryData(series, window.start, end, window.bars, realtime);
  if (m_nQueryId == -1) {
    // A refused query never arrives: it leaves the pending list now, with
    // the block it raised.
    m_pChart->SetStatusText("");
    RemoveFirst(m_PendingQueries, id);
    if (blocks) ReleaseQueryBlock(id);
  }
  // The count is posted, not sent, so this method does not wait for the main window. It goes out
  // after a refused query as well.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(MSG_SYMBOL_COUNT, m_pPort->GetSymbolCount(), 0);
  return 0;
}

// May be called for any series: without an entry it does nothing, so overlays and repeated calls
// cannot drop a block they did not raise.
void CQCChartDlg::ReleaseQueryBlock(int seriesId) {
  auto it = std::find(m_BlockedQueries.begin(), m_BlockedQueries.end(), seriesId);
  if (it == m_BlockedQueries.end()) return;
  m_BlockedQueries.erase(it);
  DropAutoOrderBlock();
}

// Asks for every series again. Those with a tag are read from their file and skip the agent. A
// symbol the agent does not know is unbound and shows an error text as its name and in the title,
// then goes on to the query like the others.
void CQCChartDlg::RequeryAllSeries() {
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (!series) continue;
    const int id = series->GetId();
    if (m_pChart->GetSeriesTag(id)) {
      qcchart::ReloadFileSeries(this, series, -1, -1);
      continue;
    }
    const std::string code = series->GetSymbolCode();
    if (!m_pPort->IsValidSymbol(code.c_str())) {
      const int handle = m_pPort->GetSymbolHandle(code.c_str());
      if (handle >= 0) UnbindSeries(series, handle);
      const CString error = qcchart::Msg("MCTT_SYMBOL_ERROR");
      series->SetSymbolName(error.GetString());
      CString title;
      title.Format("%s - %s", error.GetString(),
                   qcchart::FormatPeriodLabel(series->GetPeriodType(), series->GetInterval()).GetString());
      SetFrmTitle(title);
    }
    QueryHistory(series);
  }
}

// Empties one series, or all of them for -1, together with the results calculated from its bars.
// Id 2 clears series 2 and its indicators but leaves the strategy, which is cleared only with
// series 0 or with all.
void CQCChartDlg::ResetSeriesData(int seriesId) {
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (!series || (seriesId != -1 && series->GetId() != seriesId)) continue;
    // Clear forgets the period: the series gets its own back.
    const QN2::PeriodType period = series->GetPeriodType();
    const int interval = series->GetInterval();
    series->Clear();
    series->SetPeriodProperty(period, interval);
    m_pChart->ClearQuoteValues(series->GetId());
  }
  for (QN2::Indicator* indicator : m_pChart->GetIndiManager()->GetIndicatorList()) {
    if (seriesId < 0 || indicator->GetOhlcId() == seriesId) indicator->ClearResult();
  }
  if ((seriesId == 0 || seriesId == -1) && m_pChart->GetStrategy()) m_pChart->GetStrategy()->ClearResult();
}

LRESULT CQCChartDlg::OnChartDataReload(WPARAM, LPARAM) {
  ResetSeriesData(-1);
  // The first redraw shows the emptied chart before the queries go out, the second the state after
  // they have been started.
  m_pChart->Redraw(1);
  RequeryAllSeries();
  m_pChart->Redraw(1);
  return 0;
}

void CQCChartDlg::DoRefresh() {
  if (!m_pChart) return;
  if (m_pChart->GetStrategy()) {
    CWnd* main = AfxGetMainWnd();
    // SendMessage waits for the answer, which decides whether the refresh may go on. While
    // automatic orders run, the strategy's data must not be cleared under them.
    if (main && main->SendMessage(MSG_AUTOORDER_STATE, 0, 0) != 0) {
      FShowIdMsg("", MB_OK, "MSBU_ERROR_AUTOORDER");
      return;
    }
    FStrLog(2, "Chart", "Refresh (%d)", static_cast<int>(reinterpret_cast<intptr_t>(this)));
  }
  // The width is read while the bars are still there and put back when new ones arrive. A width
  // already waiting is kept, so a second refresh before the answer does not replace it.
  if (m_nFirstResetOnebarWidth < 0) m_nFirstResetOnebarWidth = static_cast<int>(m_pChart->GetOneBarWidth());
  ResetSeriesData(-1);
  m_pChart->Redraw(1);
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList("")) {
    if (!series || !m_pPort->IsValidSymbol(series->GetSymbolCode().c_str())) continue;
    // The cached bars must be dropped before RequeryAllSeries, or the queries could be answered
    // from them. Unknown symbols are skipped here and dealt with there.
    m_pPort->InvalidateCache(series->GetSymbolCode().c_str(), series->GetPeriodType());
    series->SetSymbolName(FGetNameWithSCode(series->GetSymbolCode(), ""));
  }
  RequeryAllSeries();
  m_pChart->Redraw(1);
}

void CQCChartDlg::ListenChangeSymbol(CString code) {
  QN2::OHLCData* main = MainSeries();
  if (!main || main->GetSymbolCode() == code.GetString()) return;
  // Applies to the base series (-1), keeps its period (7), has the name looked up, and leaves the
  // toolbar alone (1). A symbol already shown was turned away above, which saves a reload.
  ChangeSymbol(code, "", -1, 7, 0, 1);
}

// Returns 0 if the change is refused and 1 once it is carried out. The tests come before
// UnbindSeries, so a refused change leaves the chart as it was. After that point the order
// matters: clear, set the new code and period, then query.
int CQCChartDlg::ChangeSymbol(CString code, CString name, int seriesId, int periodType, int interval,
                              int noBoxUpdate) {
  // One pending query of any series is enough to refuse the change.
  if (!m_PendingQueries.empty()) return 0;
  if (name.IsEmpty()) name = FGetNameWithSCode(code.GetString(), "").c_str();
  QN2::OHLCData* series = seriesId < 0 ? MainSeries() : m_pChart->GetOHLCData(seriesId);
  if (!series) return 0;
  const int id = series->GetId();
  // Period type 7 stands for "keep the present one" and overrides the interval passed in as well.
  if (periodType == 7) {
    periodType = series->GetPeriodType();
    interval = series->GetInterval();
  }
  // Types 1 to 3 have no multiples: a request for type 2 with interval 5 becomes interval 1.
  if (periodType >= 1 && periodType <= 3) interval = 1;
  const bool fileData = m_pChart->GetSeriesTag(id) != 0;
  if (!fileData) {
    // PeriodOffered uses the type as a table index, so the range test has to come first.
    if (periodType > 6 || periodType < 0) return 0;
    if (!PeriodOffered(code, periodType)) return 0;
  }
  if (code.IsEmpty() || periodType == 7 || interval == 0) return 0;
  // The pairs drawn over the base series share its time axis: a new period
  // of the base series is theirs too, and each must offer it.
  std::vector<QN2::OHLCData*> followers;
  if (id == 0 && (periodType != series->GetPeriodType() || interval != series->GetInterval())) {
    followers = FedOverlays();
    for (QN2::OHLCData* overlay : followers)
      if (!PeriodOffered(CString(overlay->GetSymbolCode().c_str()), periodType)) return 0;
  }
  UnbindSeries(series, -1);
  if (code.GetString() != series->GetSymbolCode()) {
    m_pChart->SetStyleCalcuParam(0, 0, -1);
    m_bSymbolChanged = 1;
    if (QN2::Strategy* strategy = m_pChart->GetStrategy()) {
      QN2::TradeProp prop = strategy->GetTradeProp();
      const int before = prop.quantity;
      // The order size starts afresh with a new symbol. For a code of 8 or more characters
      // beginning with B, an old size of 3 becomes 5 and one of 10 becomes 1; for any other code
      // it becomes 1.
      prop.quantity = code.GetLength() >= 8 && code[0] == 'B' && before < 10 ? 5 : 1;
      strategy->SetTradeProp(prop);
      FStrLog(2, "Chart", "Order size(%d): %s, %d -> %d", static_cast<int>(reinterpret_cast<intptr_t>(this)),
              code.GetString(), before, prop.quantity);
    }
  } else {
    m_bSymbolChanged = 0;
  }
  const int style = m_pChart->GetChartStyle(id);
  // Switches to style 5 for symbol type 4, and for single ticks unless the style is a derived one
  // or 6. A bar made of one tick has a single price, so it has no range to draw.
  if (m_pPort->CheckSymbolType(code.GetString()) == 4 ||
      (periodType == QN2::Tick && interval == 1 && !m_pChart->IsDerivedChartType(style) && style != 6)) {
    m_pChart->ChangeChartStyle(5, 0);
  }
  if (m_nFirstResetOnebarWidth < 0) m_nFirstResetOnebarWidth = static_cast<int>(m_pChart->GetOneBarWidth());
  series->Clear();
  m_pChart->SetSymbolCode(code, periodType, 1, id);
  // Set after Clear, which forgets the period. The ResetSeriesData further down then carries the
  // new period over, not the old one.
  series->SetPeriodProperty(static_cast<QN2::PeriodType>(periodType), interval);
  series->SetSymbolName(name.GetString());
  ExecuteFormulas(0);
  m_pChart->ResetChart(1);
  m_pChart->Redraw(1);
  CString number;
  SetParam("SYMBOL_CODE", code);
  SetParam("SYMBOL_NAME", name);
  number.Format("%d", periodType);
  SetParam("PERIODTYPE", number);
  number.Format("%d", interval);
  SetParam("PERIODCOUNT", number);
  if (noBoxUpdate == 0) UpdateToolbarControls();
  ResetSeriesData(id);
  if (fileData) {
    qcchart::ReloadFileSeries(this, series, periodType, interval);
  } else {
    m_pChart->SetChartOption(5, 1);
    QueryHistory(series);
  }
  // The overlays come after the base series has its new period and label, because FollowBasePeriod
  // copies these from it.
  for (QN2::OHLCData* overlay : followers) FollowBasePeriod(overlay);
  ExecuteFormulas(0);
  m_pChart->Redraw(1);
  return 1;
}

// Asks the symbol master whether the period exists for this symbol and tells the user if not. The
// type must be 0 to 6, as it indexes both tables unchecked. Type 4 reads field 16; anything but
// "1" there shows MCTW_SYMBOLNOMINUTE. Types 0 and 1 share a field, and so do 5 and 6.
bool CQCChartDlg::PeriodOffered(const CString& code, int periodType) {
  static const int kField[] = {19, 19, 18, 17, 16, 15, 15};
  static const char* const kMessage[] = {"MCTW_SYMBOLNOMONTHLY", "MCTW_SYMBOLNOMONTHLY", "MCTW_SYMBOLNOWEEKLY",
                                         "MCTW_SYMBOLNODAILY",   "MCTW_SYMBOLNOMINUTE",  "MCTW_SYMBOLNOTICK",
                                         "MCTW_SYMBOLNOSECOND"};
  const std::string available =
      FGetValueWithSCode(code.GetString(), static_cast<QNMASTERDEF::enumMasterIndex>(kField[periodType]), "");
  if (available == "1") return true;
  FShowIdMsg("", MB_ICONERROR, kMessage[periodType]);
  return false;
}

// Collects the series other than the base whose bars come from the agent. The pointers still
// belong to the chart.
std::vector<QN2::OHLCData*> CQCChartDlg::FedOverlays() {
  std::vector<QN2::OHLCData*> overlays;
  for (QN2::OHLCData* series : m_pChart->GetOHLCDataList(""))
    if (series && series->GetId() != 0 && !m_pChart->GetSeriesTag(series->GetId())) overlays.push_back(series);
  return overlays;
}

// An overlaid pair takes the base series' new period, its history range and
// period string, and asks for its history again. A series read from a file
// keeps the bars its file gives.
void CQCChartDlg::FollowBasePeriod(QN2::OHLCData* overlay) {
  QN2::OHLCData* base = MainSeries();
  if (!base) return;
  const int id = overlay->GetId();
  UnbindSeries(overlay, -1);
  overlay->Clear();
  m_pChart->SetSymbolCode(CString(overlay->GetSymbolCode().c_str()), base->GetPeriodType(), 1, id);
  overlay->SetPeriodProperty(base->GetPeriodType(), base->GetInterval());
  // Range and end time must be copied before QueryHistory, which reads them under the overlay's
  // own id.
  m_pChart->SetQueryRange(m_pChart->GetQueryRangeType(0), m_pChart->GetQueryRangeValue(0), id);
  m_pChart->SetQueryEndTime(m_pChart->GetQueryEndTime(0), id);
  m_pChart->SetSeriesLabel(m_pChart->GetSeriesLabel(0), id);
  // Runs after the new period is set, so that period survives the reset, and clears the results of
  // indicators tied to this overlay.
  ResetSeriesData(id);
  QueryHistory(overlay);
}
