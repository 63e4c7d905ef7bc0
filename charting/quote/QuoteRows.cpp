// A page's rows at the agent and the engine: binding and release of their
// interest and series, the daily series of the previous closes, history
// answers, the refresh passes, each row's price series with its
// indicators, and the cell writers of indicator results with their DDE
// items.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "Indicator.h"
#include "LineData.h"
#include "OHLCData.h"
#include "QNCaption.h"
#include "QNDDELink.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QuoteModel.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

namespace {

// Stands for "no value" in indicator results. SetIndicatorNumber blanks a cell whose value is at
// or just above this number.
constexpr double kNoNumber = -3.4e38;
// The two 30s are independent: the first is the number of bar places kept to the right of a
// series, the second the bar count below which RowHistoryShort reports true. UpdateRowIndicators
// relies on the first when it picks the value to show.
constexpr int kBarsToRight = 30, kShortHistory = 30;

// Reads one master field of a symbol as text, with empty text as the default. The numeric callers
// pass the result to atoi or atof, so a field without text counts as 0.
CString Master(const CString& code, int index) {
  return CString(FGetValueWithSCode(code.str(), QNMASTERDEF::enumMasterIndex(index), "").c_str());
}

// Logs an engine failure at level 2 with the subject, and goes on.
void LogIndicatorFailure(const char* what, const CString& subject) {
  if (what)
    FStrLog(2, "Indicator", "%s - %s", what, subject.GetString());
  else
    FStrLog(2, "Indicator", "Unknown Error - %s", subject.GetString());
}

// The cells of a row, from the second on, that show that line of that indicator.
std::vector<size_t> IndicatorCells(const QuoteRowInfo& row, const CString& key, const CString& field) {
  std::vector<size_t> cells;
  for (size_t c = 1; c < row.cells.size(); ++c)
    if (row.cells[c].key == key && row.cells[c].caption == field) cells.push_back(c);
  return cells;
}

// The DDE item of an indicator line: key and line name without blanks, then
// the row's period type and count ("RSI.RSI.31").
CString IndicatorItem(const QuoteRowInfo& row, const CString& key, const CString& field) {
  CString item;
  // Type and count follow each other without a separator: type 4 with count 15 ends the item in
  // ".415".
  item.Format("%s%c%s%c%d%d", CQuoteDlg::RemoveSpaces(key).GetString(), '.',
              CQuoteDlg::RemoveSpaces(field).GetString(), '.', row.periodType, row.periodCount);
  return item;
}

CString ReplaceAll(CString text, const char* from, const CString& to) {
  text.Replace(from, to);
  return text;
}

}  // namespace

// ---- rows and their engines

QN2::IndiManager* CQuoteDlg::RowManager(int row) const {
  // Takes a zero-based row. Null comes back for a row out of range, for a negative managerKey,
  // which marks a row without an engine, and for a key missing from rowEngines. The map keeps
  // ownership, so the pointer is good only until ReleaseRow erases the entry.
  if (row < 0 || row >= int(rows.size())) return nullptr;
  const QuoteRowInfo& r = rows[size_t(row)];
  if (r.managerKey < 0) return nullptr;
  auto it = rowEngines.find(r.managerKey);
  return it == rowEngines.end() ? nullptr : it->second.get();
}

// The series that feeds the row's indicators, the first in its manager's list. It is not
// row.series, which holds the daily bars for the previous closes.
QN2::OHLCData* CQuoteDlg::RowSeries(int row) const {
  QN2::IndiManager* manager = RowManager(row);
  return manager && !manager->GetOHLCDataList().empty() ? manager->GetOHLCDataList().front() : nullptr;
}

bool CQuoteDlg::RowHasEngine(int row) const { return RowSeries(row) != nullptr; }

bool CQuoteDlg::RowHasIndicators(int row) const {
  QN2::IndiManager* manager = RowManager(row);
  return manager && !manager->GetIndicatorList().empty();
}

// False also when the row has no series at all; with one, 29 bars are short and 30 are not.
bool CQuoteDlg::RowHistoryShort(int row) const {
  QN2::OHLCData* series = RowSeries(row);
  return series && series->GetALength() < kShortHistory;
}

// The asking row counts as one holder, so the test must run before that row's interestKey is set
// to -1. Rows without interest all carry -1 and can look shared too, which is why callers also
// check that the key is not negative.
BOOL CQuoteDlg::IsInterestShared(int interestId) const {
  int count = 0;
  for (const QuoteRowInfo& row : rows)
    if (row.interestKey == interestId && ++count >= 2) return TRUE;
  return FALSE;
}

bool CQuoteDlg::PreviousClosesNeeded() const {
  return FindBasicColumn(Kind(32)) > 0 || FindBasicColumn(Kind(33)) > 0 || FindBasicColumn(Kind(34)) > 0;
}

// The index is not checked here, so the caller must pass a valid zero-based one. The series is
// created on first use and then reused; the row owns it until ReleaseRow or ReleaseAllRows deletes
// it. The answer arrives in OnHistoryDone, which recognises it by its pointer.
void CQuoteDlg::RequestDailySeries(int index) {
  if (!port) return;
  QuoteRowInfo& row = rows[size_t(index)];
  if (!row.series) row.series = new QN2::OHLCData;
  port->UnbindOHLCData(row.series, -1, false);
  row.series->Clear();
  row.series->SetSymbolCode(row.symbol.str());
  row.series->SetPeriodProperty(QN2::Day, 1);
  port->QueryHistoryData(row.series, 0, -1, 5, true);
}

// first and last count from 1 and are both included; numbers below 1 are skipped and the loop ends
// at the last row. With rebuild set, BuildRowSeries also gives an engine to rows that lack one;
// otherwise such rows stay unbound.
void CQuoteDlg::BindRows(int first, int last, int rebuild) {
  loading = 1;
  BeginWaitCursor();
  NoticesOn(false);
  const bool daily = PreviousClosesNeeded();
  // One try block spans both loops, so an exception leaves the remaining rows unprocessed, while
  // the notices, the loading flag, the timer and the wait cursor are still dealt with below.
  try {
    for (int r = first; r <= last && r <= int(rows.size()); ++r) {
      if (r < 1) continue;
      QuoteRowInfo& row = rows[size_t(r - 1)];
      if (row.invalidSymbol || !RowHasEngine(r - 1)) continue;
      // Old interest is given up for the whole range before any new is taken. If two rows in the
      // range hold id 7, the first finds it shared and only clears its key; the second is then the
      // sole holder and calls DecInterest once.
      if (!IsInterestShared(row.interestKey) && port && row.interestKey >= 0) port->DecInterest(row.interestKey);
      row.interestKey = -1;
    }
    NoticesOn(true);
    for (int r = first; r <= last && r <= int(rows.size()); ++r) {
      if (r < 1) continue;
      const int index = r - 1;
      if (rows[size_t(index)].invalidSymbol) continue;
      if (rebuild) BuildRowSeries(index);
      if (!RowManager(index)) continue;
      QuoteRowInfo& row = rows[size_t(index)];
      if (QN2::OHLCData* series = RowSeries(index); series && port) {
        // The symbol is put in upper case before AddInterest, so the interest and the handle are
        // registered under the same spelling.
        row.symbol.MakeUpper();
        port->UnbindOHLCData(series, -1, false);
        port->BindOHLCData(series, false);
        row.interestKey = port->AddInterest(row.symbol);
        FSetHandle(row.symbol, row.interestKey);
      }
      if (daily) RequestDailySeries(index);
    }
  } catch (const std::exception& e) {
    FShowStrMsg("", MB_ICONINFORMATION, e.what(), "");
  } catch (...) {
    FShowStrMsg("", MB_ICONINFORMATION, "Unknown Error", "");
  }
  // Repeated because an exception in the first loop skips the call between the loops.
  NoticesOn(true);
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && port)
    main->PostMessage(0x8ADF, WPARAM(port->GetSymbolCount()), 0);
  loading = 0;
  StartTimer(kRefreshTimer, 1);
  EndWaitCursor();
}

// Takes the row apart from the outside in: daily series, indicators, the indicators' series with
// its interest, then the engine. Calling it for a row without an engine does nothing, so a second
// call does no harm.
void CQuoteDlg::ReleaseRow(int index) {
  if (index < 0 || index >= int(rows.size())) return;
  QuoteRowInfo& row = rows[size_t(index)];
  if (row.invalidSymbol || row.managerKey < 0 || !rowEngines.count(row.managerKey)) return;
  try {
    if (row.series) {
      if (port) port->UnbindOHLCData(row.series, -1, false);
      delete row.series;
      row.series = nullptr;
    }
    QN2::IndiManager* manager = rowEngines[row.managerKey].get();
    // A copy is walked because DelIndicator works on the manager's own list during the loop.
    // Deletion goes from the newest entry back to the first.
    const std::vector<QN2::Indicator*> indicators = manager->GetIndicatorList();
    for (auto it = indicators.rbegin(); it != indicators.rend(); ++it) manager->DelIndicator(*it);
    if (QN2::OHLCData* series = RowSeries(index)) {
      if (port) port->UnbindOHLCData(series, -1, false);
      // Must come before the key is reset, as IsInterestShared counts this row as a holder.
      // Another row with the same id keeps the interest alive.
      if (!IsInterestShared(row.interestKey) && port && row.interestKey >= 0) port->DecInterest(row.interestKey);
      row.interestKey = -1;
      manager->DelOHLCData(0);
    }
  } catch (const std::exception& e) {
    FShowStrMsg("", MB_ICONINFORMATION, e.what(), "");
  } catch (...) {
    FShowStrMsg("", MB_ICONINFORMATION, "Unknown Error", "");
  }
  // Outside the try block, so the engine goes even when a step above has failed. Erasing the entry
  // destroys the manager, and the cells' indicator pointers are then cleared so that none is left
  // pointing into it.
  rowEngines.erase(row.managerKey);
  row.managerKey = -1.0;
  for (QuoteCellInfo& cell : row.cells) cell.indicator = nullptr;
}

void CQuoteDlg::ReleaseAllRows() {
  for (int i = int(rows.size()) - 1; i >= 0; --i) {
    QuoteRowInfo& row = rows[size_t(i)];
    // The daily series is deleted here first because ReleaseRow returns early for invalid rows and
    // rows without an engine, which would leave their daily series behind.
    if (row.series) {
      if (port) port->UnbindOHLCData(row.series, -1, false);
      delete row.series;
      row.series = nullptr;
    }
    // Every row lets go of its engine and interest; the rows themselves stay
    // with the model, which the caller replaces or reloads.
    ReleaseRow(i);
  }
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && port)
    main->PostMessage(0x8ADF, WPARAM(port->GetSymbolCount()), 0);
}

// ---- refresh passes

// The pass shared by the three refreshes. `snapshot`: the live values are
// written first and each row's daily series is asked for; `handle` >= 0:
// only the rows of that symbol are recomputed and every row with
// indicators waits for history, short or not.
void CQuoteDlg::RefreshPass(bool snapshot, int handle) {
  // Without a connection the user gets a message and nothing else happens: counters and cells keep
  // their values.
  if (!port || !port->IsConnected()) {
    FShowStrMsg("", MB_ICONERROR, FGetIdMsg("MQTT_ERR_QUERY_HISTORY"), "");
    return;
  }
  BeginWaitCursor();
  NoticesOn(false);
  const bool daily = snapshot && PreviousClosesNeeded();
  requestsSent = 0;
  repliesReceived = 0;
  if (snapshot)
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].invalidSymbol) continue;
      const int key = port->GetSymbolKey(rows[r].symbol);
      if (key < 0) continue;
      UpdateTradeCells(key, -1);
      UpdateQuoteCells(key, -1);
    }
  const bool oneSymbol = handle >= 0;
  // CreateRowIndicators serves window messages, so the row count and the closing flag are read
  // again on each turn, and closing once more before the results are written.
  for (size_t r = 0; r < rows.size() && !closing; ++r) {
    const int row = int(r);
    if (rows[r].invalidSymbol) continue;
    if (!snapshot && rows[r].managerKey < 0) continue;
    if (oneSymbol && rows[r].interestKey != handle) continue;
    if (daily) RequestDailySeries(row);
    if (!RowHasEngine(row)) continue;
    CreateRowIndicators(row);
    if (closing) break;
    UpdateRowIndicators(row);
    // Requests are counted in this loop and sent in the next, so requestsSent is final before this
    // pass sends its first history request.
    if (RowHasIndicators(row) && (oneSymbol || RowHistoryShort(row))) ++requestsSent;
  }
  if (!closing)
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = int(r);
      if (rows[r].invalidSymbol || (!snapshot && rows[r].managerKey < 0)) continue;
      if (RowHasEngine(row) && RowHasIndicators(row) && (oneSymbol || RowHistoryShort(row))) RequestRowHistory(row);
    }
  NoticesOn(true);
  EndWaitCursor();
}

void CQuoteDlg::RefreshSnapshot() { RefreshPass(true, -1); }
void CQuoteDlg::RefreshIndicators() { RefreshPass(false, -1); }
// A negative handle must be stopped here, because RefreshPass takes a negative one to mean all
// rows.
void CQuoteDlg::RefreshSymbol(int handle) {
  if (handle >= 0) RefreshPass(false, handle);
}

// Checks the symbol again in the rows that hold this interest, rebuilds and rebinds the valid
// ones, and then refreshes them under the id that AddInterest returned.
void CQuoteDlg::OnSymbolReload(int handle) {
  if (handle < 0) return;
  BeginWaitCursor();
  NoticesOn(false);
  const bool daily = PreviousClosesNeeded();
  std::vector<int> valid;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].interestKey != handle) continue;
    CString upper = rows[r].symbol;
    upper.MakeUpper();
    const int invalid = port && port->IsValidActiveSymbol(upper) ? 0 : 1;
    // SetRowSymbol counts rows from 1, while the indexes kept in valid count from 0. Without a
    // port the symbol is treated as invalid.
    SetRowSymbol(int(r + 1), rows[r].symbol, invalid, 0);
    if (!invalid) valid.push_back(int(r));
  }
  NoticesOn(true);
  // Stays -1 when no row is bound again, and then no refresh follows. After an exception it still
  // holds the id of the last row bound, so the refresh runs for that one.
  int taken = -1;
  try {
    for (int index : valid) {
      BuildRowSeries(index);
      QuoteRowInfo& row = rows[size_t(index)];
      if (QN2::OHLCData* series = RowSeries(index); series && port) {
        row.symbol.MakeUpper();
        port->UnbindOHLCData(series, -1, false);
        port->BindOHLCData(series, false);
        row.interestKey = taken = port->AddInterest(row.symbol);
      }
      if (RowManager(index) && daily) RequestDailySeries(index);
    }
  } catch (const std::exception& e) {
    FShowStrMsg("", MB_ICONINFORMATION, e.what(), "");
  } catch (...) {
    FShowStrMsg("", MB_ICONINFORMATION, "Unknown Error", "");
  }
  EndWaitCursor();
  if (taken >= 0) RefreshSymbol(taken);
}

// ---- history answers and previous closes

void CQuoteDlg::OnHistoryDone(QN2::OHLCData* series) {
  // One answer can concern several rows with the same symbol. Within a row the series pointer
  // decides: the indicators' series leads to a recalculation, the daily series to the previous
  // closes.
  if (!series) return;
  const int columns[4] = {FindBasicColumn(Kind(9)), FindBasicColumn(Kind(32)), FindBasicColumn(Kind(33)),
                          FindBasicColumn(Kind(34))};
  const int fieldKinds[4] = {9, 32, 33, 34};
  CString code(series->GetSymbolCode().c_str());
  code.TrimRight(" ");
  const int n = series->GetALength();
  const CString lastDate = n > 0 ? QuoteLocalDate(series->GetTimeOrg(n - 1)) : CString();
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].symbol != code || !RowHasEngine(int(r))) continue;
    if (RowSeries(int(r)) == series) {
      CreateRowIndicators(int(r));
      // Creating indicators may have dispatched the message that closes the page, so the rows must
      // not be touched any more.
      if (closing) return;
      UpdateRowIndicators(int(r));
      ++repliesReceived;
      continue;
    }
    if (series != rows[r].series || n <= 0 || !port || port->GetSymbolKey(code) < 0) continue;
    // 0 when the last daily bar belongs to the symbol's current date, 1 when that date has no bar
    // yet.
    const int offset = QuoteLocalDate(port->GetSymbolCurrDate(code)) != lastDate ? 1 : 0;
    // The cell of kind 9 is filled from here only when at least one of the kinds 32 to 34 is on
    // the page too.
    if (columns[1] < 0 && columns[2] < 0 && columns[3] < 0) continue;
    for (int k = 0; k < 4; ++k) {
      if (columns[k] < 0) continue;
      // With five bars and the current date among them, k = 0 to 3 picks bars 3, 2, 1 and 0,
      // passing over the current bar 4. If the current date has no bar, offset 1 moves this to 4,
      // 3, 2 and 1. An index outside the series leaves the cell as it was.
      const int t = n + offset - (k + 2);
      if (t < 0 || t >= n) continue;
      const double close = series->GetPrice(0, t);
      const CString field = Kind(fieldKinds[k]);
      SetCellByField(int(r), field, close);
      // Columns count from 1 and cells from 0, hence the minus one.
      FPokeDdeData(rows[r].symbol, field, close, rows[r].cells[size_t(columns[k] - 1)].decimals);
    }
  }
}

// ---- indicator cells

CString CQuoteDlg::RemoveSpaces(CString text) {
  text.Remove(' ');
  return text;
}

// Writes the value to each cell of the row that shows this line, and to its DDE item. A colour of
// -1 leaves the cell's present colour alone.
void CQuoteDlg::SetIndicatorNumber(int row, const CString& key, const CString& field, double value, COLORREF fore,
                                   COLORREF back) {
  if (row < 0 || row >= int(rows.size())) return;
  QuoteRowInfo& r = rows[size_t(row)];
  const CString item = IndicatorItem(r, key, field);
  for (size_t c : IndicatorCells(r, key, field)) {
    QuoteCellInfo& cell = r.cells[c];
    const LONG column = LONG(c + 1), gridRow = row + 1;
    // The marker is negative, so the factor raises the limit slightly, to about -3.3999966e38. A
    // marker that lost some digits on its way through a float is still caught. The cell turns
    // blank while the DDE item gets 0.
    if (value <= kNoNumber * 0.999999) {
      cell.value = CString();
      PutText(column, gridRow, "");
      FPokeDdeData(r.symbol, item, 0.0, 2);
      continue;
    }
    // Column and row select the cell that the colour calls below act on, so they must be set
    // first.
    grid.SetCol(column);
    grid.SetRow(gridRow);
    if (fore != COLORREF(-1)) grid.SetForeColor(fore);
    if (back != COLORREF(-1)) grid.SetBackColor(back);
    cell.value = value;
    PutValue(column, gridRow, value);
    FPokeDdeData(r.symbol, item, value, 2);
  }
}

void CQuoteDlg::SetIndicatorText(int row, const CString& key, const CString& field, const CString& text,
                                 COLORREF fore, COLORREF back, int fontStyle) {
  if (row < 0 || row >= int(rows.size())) return;
  QuoteRowInfo& r = rows[size_t(row)];
  const CString item = IndicatorItem(r, key, field);
  for (size_t c : IndicatorCells(r, key, field)) {
    QuoteCellInfo& cell = r.cells[c];
    const LONG column = LONG(c + 1), gridRow = row + 1;
    grid.SetCol(column);
    grid.SetRow(gridRow);
    grid.SetTypeHAlign(2);
    grid.SetCellType(5);
    if (fore != COLORREF(-1)) grid.SetForeColor(fore);
    if (back != COLORREF(-1)) grid.SetBackColor(back);
    // Style 1 is bold, 2 italic and 3 both; other values give plain text. Strikethrough and
    // underline are switched off each time, so the cell keeps none from earlier formatting.
    grid.SetFontBold(fontStyle == 1 || fontStyle == 3);
    grid.SetFontItalic(fontStyle == 2 || fontStyle == 3);
    grid.SetFontStrikethru(FALSE);
    grid.SetFontUnderline(FALSE);
    cell.value = text;
    PutText(column, gridRow, text);
    FPokeDdeData(r.symbol, item, text);
  }
}

// ---- each row's series and indicators

CString CQuoteDlg::GetPeriodTypeCaption(int periodType) {
  // The position in the table is the period type, so the order must not change, and the upper
  // bound 6 below must grow with the table.
  static const char* const kKeys[] = {"MQTT_PERIODTYPE_YER_BAR", "MQTT_PERIODTYPE_MON_BAR", "MQTT_PERIODTYPE_WEK_BAR",
                                      "MQTT_PERIODTYPE_DAY_BAR", "MQTT_PERIODTYPE_MIN_BAR", "MQTT_PERIODTYPE_TIK_BAR",
                                      "MQTT_PERIODTYPE_SEC_BAR"};
  if (periodType < 0 || periodType > 6) return CString();
  return CString(FGetIdMsg(kKeys[periodType]));
}

// Expects year, month and day as eight digits without separators and returns nine o'clock local
// time on that day. Text shorter than eight characters gives 0.
long CQuoteDlg::DateTextToTime(const CString& text) {
  const std::string s = text.str();
  if (s.size() < 8) return 0;
  std::tm day{};
  day.tm_year = std::atoi(s.substr(0, 4).c_str()) - 1900;
  // std::tm counts years from 1900 and months from 0, so "03" becomes 2. The -1 in tm_isdst lets
  // mktime work out daylight saving itself.
  day.tm_mon = std::atoi(s.substr(4, 2).c_str()) - 1;
  day.tm_mday = std::atoi(s.substr(6, 2).c_str());
  day.tm_hour = 9;
  day.tm_isdst = -1;
  return long(std::mktime(&day));
}

void CQuoteDlg::WriteDescriptiveCells(int row, const CString& name, const CString& symbolName, const CString& month,
                                      const CString& interval) {
  SetCellByField(row, Kind(30), name);
  SetCellByField(row, Kind(6), symbolName);
  // An empty month leaves the cell's old content in place.
  if (!month.IsEmpty()) SetCellByField(row, Kind(31), month);
  SetCellByField(row, Kind(7), interval);
}

// Creates the engine and series if needed, fills in the symbol's properties from its master
// fields, writes the descriptive cells and ends with an empty series. It neither binds nor
// requests history; BindRows and OnSymbolReload bind afterwards.
void CQuoteDlg::BuildRowSeries(int index) {
  if (index < 0 || index >= int(rows.size())) return;
  QuoteRowInfo& row = rows[size_t(index)];
  if (row.managerKey < 0) {
    // Keys only count up here, so a new engine does not take over the key of a released one.
    row.managerKey = nextRowKey;
    nextRowKey += 1.0;
    rowEngines[row.managerKey] = std::make_unique<QN2::IndiManager>();
  } else if (!rowEngines.count(row.managerKey)) {
    return;
  }
  QN2::IndiManager* manager = rowEngines[row.managerKey].get();
  QN2::OHLCData* series = manager->GetOHLCDataList().empty() ? manager->NewOHLCData()
                                                             : manager->GetOHLCDataList().front();
  const CString name = Master(row.symbol, 3);
  series->Clear();
  series->SetSymbolCode(row.symbol.str());
  series->SetSymbolName(name.str());
  series->SetPeriodProperty(QN2::PeriodType(row.periodType), row.periodCount);
  series->SetBarToRight(kBarsToRight);
  QN2::SymbolInfo& info = series->GetSymbolInfo();
  info.decimals = std::atoi(Master(row.symbol, 4));
  info.priceScale = double(info.decimals);
  info.minMove = std::atoi(Master(row.symbol, 14));
  info.bigPointValue = std::atof(Master(row.symbol, 24));
  info.sessions.clear();
  // The fields come in start and end pairs, 20 with 21 and 22 with 23. A pair with both at 0 is no
  // session and is left out.
  for (int first : {20, 22}) {
    const int start = std::atoi(Master(row.symbol, first)), end = std::atoi(Master(row.symbol, first + 1));
    if (start != 0 || end != 0) info.sessions.emplace_back(start, end);
  }
  if (info.sessions.size() == 1 && info.sessions[0].second == 0) {
    // A session without its end closes two minutes before it starts again.
    const int start = info.sessions[0].first;
    // Times are written as HHMMSS. A start of 84500 is 525 minutes, less 2 gives 523, so the end
    // becomes 84300. A start of 100 gives -1, which wraps to 1439 and ends at 235900.
    int minutes = (start / 10000) * 60 + (start / 100) % 100 - 2;
    if (minutes < 0) minutes += 24 * 60;
    info.sessions[0].second = (minutes / 60) * 10000 + (minutes % 60) * 100;
  }
  DescribeRow(index);
  row.symbolType = CString(FGetTypeWithSCode(row.symbol.str()).c_str());
  row.quoteState1 = row.quoteState2 = 0;
  ResetRowSeries(index);
}

void CQuoteDlg::DescribeRow(int index) {
  if (index < 0 || index >= int(rows.size())) return;
  const QuoteRowInfo& row = rows[size_t(index)];
  const CString name = Master(row.symbol, 3);
  // Every occurrence of the side suffix that ends the name becomes a blank and the side's text.
  CString symbolName = name;
  if (const char* side = qncaption::PriceSideKey(name.str(), nullptr))
    symbolName = ReplaceAll(symbolName, name.Right(2), " " + CString(FGetIdMsg(side)));
  CString month = Master(row.symbol, 8);
  // A slash goes in after the fourth character, so "abcdef" would become "abcd/ef". Fewer than six
  // characters give empty text, and WriteDescriptiveCells then skips the cell.
  month = month.GetLength() >= 6 ? month.Left(4) + "/" + month.Mid(4) : CString();
  const CString caption = GetPeriodTypeCaption(row.periodType);
  CString interval = caption;
  // Only types above 3 show their count: type 4 with count 15 reads "15" followed by the caption,
  // while type 3 shows the caption alone.
  if (row.periodType > 3) interval.Format("%d %s", row.periodCount, caption.GetString());
  WriteDescriptiveCells(index, name, symbolName, month, interval);
  FPokeDdeData(row.symbol, Kind(7), interval);
}

// Empties the series and the indicator results but keeps the series' identity: period and interval
// are read before Clear and set again after it, and code and name are taken from the row anew.
void CQuoteDlg::ResetRowSeries(int index) {
  QN2::IndiManager* manager = RowManager(index);
  QN2::OHLCData* series = RowSeries(index);
  if (!manager || !series) return;
  try {
    // The results are cleared from a copy of the list. An exception ends this loop silently, and
    // the series is still reset.
    for (QN2::Indicator* indicator : std::vector<QN2::Indicator*>(manager->GetIndicatorList())) indicator->ClearResult();
  } catch (...) {
  }
  const QN2::PeriodType period = series->GetPeriodType();
  const int interval = series->GetInterval();
  series->SetId(0);
  series->Clear();
  series->SetPeriodProperty(period, interval);
  series->SetSymbolCode(rows[size_t(index)].symbol.str());
  series->SetSymbolName(Master(rows[size_t(index)].symbol, 3).str());
}

void CQuoteDlg::RequestRowHistory(int index) {
  QN2::OHLCData* series = RowSeries(index);
  if (!series || !port) return;
  BeginWaitCursor();
  const QuoteRowInfo& row = rows[size_t(index)];
  const long end = DateTextToTime(QuoteLocalDate(attachTime));
  // Except for symbol type 4 and period type 6, history is requested only if the master field for
  // the period is "1". Period type 2 looks at field 18 and type 4 at field 16; a type outside the
  // table uses 17.
  if (port->CheckSymbolType(row.symbol) != 4 && row.periodType != 6) {
    static const int kFlagIndex[] = {19, 19, 18, 17, 16, 15};
    const int flagIndex = row.periodType >= 0 && row.periodType <= 5 ? kFlagIndex[row.periodType] : 17;
    if (Master(row.symbol, flagIndex) != "1") {
      // No request goes out for this row, so it is counted as answered at once; otherwise the
      // reply count would wait for an answer that never comes.
      ++repliesReceived;
      EndWaitCursor();
      return;
    }
  }
  if (port->IsConnected()) port->QueryHistoryData(series, 0, end, row.daybackCount, true);
  EndWaitCursor();
}

// Serves waiting messages so that the window stays responsive during a long creation. Since
// handlers run inside this call, callers must expect rows, engines and the closing flag to have
// changed when it returns.
bool CQuoteDlg::ShouldStopCreating() const {
  if (closing || !m_hWnd) return true;
  MSG msg;
  // Looks without removing, so a close, destroy or quit message stays in the queue for the regular
  // message loop, and only other messages are taken out and dispatched.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.hwnd == m_hWnd && (msg.message == WM_CLOSE || msg.message == WM_DESTROY)) return true;
    if (msg.message == WM_QUIT) return true;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    DispatchMessage(&msg);
    if (closing) return true;
  }
  return closing != 0;
}

void CQuoteDlg::CreateRowIndicators(int index) {
  if (!RowManager(index) || !RowSeries(index)) return;
  BeginWaitCursor();
  // Other messages are served between cells, so the page may close or its
  // rows change meanwhile: everything is looked up again for each cell.
  for (size_t c = 0;; ++c) {
    if (ShouldStopCreating()) break;
    if (index >= int(rows.size()) || c >= rows[size_t(index)].cells.size()) break;
    QN2::IndiManager* manager = RowManager(index);
    if (!manager) break;
    QuoteCellInfo& cell = rows[size_t(index)].cells[c];
    // Neighbouring cells with the same key share one indicator, held by the first of them. For the
    // keys A, A, B, the first and third cell get an indicator and the second keeps a null pointer.
    const bool differs = c == 0 || rows[size_t(index)].cells[c - 1].key != cell.key;
    // Cells that already have an indicator are passed over, so a repeated call only fills in what
    // is missing.
    if (cell.kind != Kind(2) || !differs || cell.indicator) continue;
    if (ShouldStopCreating()) break;
    QN2::Indicator* indicator = nullptr;
    try {
      indicator = manager->NewIndicator();
      rows[size_t(index)].cells[c].indicator = indicator;
      // Only the part of the key before a colon names the indicator: "MA:2" sets up "MA". The full
      // key still tells the cells apart.
      const int colon = cell.key.Find(':');
      const CString name = colon < 0 ? cell.key : cell.key.Left(colon);
      indicator->Setup(name.str(), "lid", false);
      indicator->SetUpdateEveryTick(cell.updateEveryTick != 0);
      // Parameters stored with the cell go into the indicator. If there are none, the indicator's
      // own are copied into the cell, so later calls find them there.
      if (!cell.params.empty()) {
        for (const QuoteIndiParam& p : cell.params) indicator->SetIndiParam(p.name.str(), p.value.str(), 1);
      } else {
        for (const std::string& param : indicator->GetIndiParamNameList(1))
          cell.params.push_back(QuoteIndiParam{CString(param.c_str()), CString(indicator->GetIndiParam(param, 1).c_str())});
      }
    } catch (const std::exception& e) {
      // A half-made indicator is deleted and the cell's pointer cleared, so the next call tries
      // this cell again. The loop goes on with the following cells.
      if (indicator) manager->DelIndicator(indicator);
      cell.indicator = nullptr;
      LogIndicatorFailure(e.what(), cell.key);
    } catch (...) {
      if (indicator) manager->DelIndicator(indicator);
      cell.indicator = nullptr;
      LogIndicatorFailure(nullptr, cell.key);
    }
  }
  EndWaitCursor();
}

void CQuoteDlg::UpdateRowIndicators(int index) {
  QN2::IndiManager* manager = RowManager(index);
  QN2::OHLCData* series = RowSeries(index);
  if (!manager || !series) return;
  // The try block sits inside the loop, so an indicator that fails is logged and the others are
  // still calculated.
  for (QN2::Indicator* indicator : std::vector<QN2::Indicator*>(manager->GetIndicatorList())) {
    try {
      indicator->ExecScript(*series);
      const std::vector<QuoteCellInfo>& cells = rows[size_t(index)].cells;
      CString key;
      bool found = false;
      // Finds the cell that holds this indicator, because its key is what the cell writers search
      // by. An indicator not held by a cell from the second on is calculated but not shown.
      for (size_t c = 1; c < cells.size() && !found; ++c)
        if (cells[c].indicator == indicator) {
          key = cells[c].key;
          found = true;
        }
      if (!found) continue;
      for (QN2::LineData& line : indicator->ResultLines()) {
        const QN2::LineProperty& property = line.Property();
        const std::vector<double> values = line.ResultVector();
        if (property.kind != 1) continue;
        // The last 30 values belong to the bars to the right, so the newest real bar is the 31st
        // from the end: of 130 values, index 99. With 30 or fewer there is nothing to show. Lines
        // with text do not need this.
        if (!property.hasText && values.size() <= size_t(kBarsToRight)) continue;
        const CString lineName(property.name.c_str());
        if (property.hasText)
          SetIndicatorText(index, key, lineName, CString(property.text.c_str()), COLORREF(property.plotColor),
                           COLORREF(property.backColor), property.textStyle);
        else
          SetIndicatorNumber(index, key, lineName, values[values.size() - 31], COLORREF(property.plotColor),
                             COLORREF(property.backColor));
      }
    } catch (const std::exception& e) {
      LogIndicatorFailure(e.what(), CString(indicator->GetTitle().c_str()));
    } catch (...) {
      LogIndicatorFailure(nullptr, CString(indicator->GetTitle().c_str()));
    }
  }
}

void CQuoteDlg::RemoveCellIndicator(int index, int cell) {
  QN2::IndiManager* manager = RowManager(index);
  // RowManager returns null for a row out of range, so this test must precede the access to rows.
  if (!manager || cell < 0 || cell >= int(rows[size_t(index)].cells.size())) return;
  QN2::Indicator* target = rows[size_t(index)].cells[size_t(cell)].indicator;
  try {
    for (QN2::Indicator* indicator : std::vector<QN2::Indicator*>(manager->GetIndicatorList())) {
      // The cell's pointer is only compared with the manager's list, never used itself. For a null
      // pointer, as in later cells of a shared key, nothing is deleted.
      if (indicator != target) continue;
      indicator->ClearResult();
      manager->DelIndicator(indicator);
      rows[size_t(index)].cells[size_t(cell)].indicator = nullptr;
      break;
    }
  } catch (...) {
  }
}

// Returns the error text of a trial run. Empty text means success, but also that there was no
// series or indicator to try. The values go into the live indicator and remain there, while the
// cell's stored parameters are untouched; ApplyCellIndicator sets those again.
CString CQuoteDlg::TryIndicatorParams(int index, const CString& key, const CStringArray& names,
                                      const CStringArray& values) {
  QN2::OHLCData* series = RowSeries(index);
  if (!RowManager(index) || !series) return CString();
  QN2::Indicator* indicator = nullptr;
  const std::vector<QuoteCellInfo>& cells = rows[size_t(index)].cells;
  for (size_t c = 1; c < cells.size(); ++c)
    if (cells[c].key == key) {
      indicator = cells[c].indicator;
      break;
    }
  if (!indicator) return CString();
  try {
    // Names and values are paired by position, and the surplus of the longer array is ignored.
    for (int i = 0; i < names.GetSize() && i < values.GetSize(); ++i)
      indicator->SetIndiParam(names[i].str(), values[i].str(), 1);
    indicator->ExecScript(*series);
  } catch (const std::exception& e) {
    return CString(e.what());
  } catch (...) {
    return CString("Unknown Error");
  }
  return CString();
}

// Carries the cell's stored settings over to its indicator, saves them if asked, and recalculates.
// The first cell and cells without an indicator of their own are ignored.
void CQuoteDlg::ApplyCellIndicator(int index, int cell, BOOL save, const CString& title) {
  if (index < 0 || index >= int(rows.size()) || cell <= 0 || cell >= int(rows[size_t(index)].cells.size())) return;
  QuoteCellInfo& c = rows[size_t(index)].cells[size_t(cell)];
  if (!c.indicator) return;
  try {
    c.indicator->SetUpdateEveryTick(c.updateEveryTick != 0);
    for (const QuoteIndiParam& p : c.params) c.indicator->SetIndiParam(p.name.str(), p.value.str(), 1);
    if (save) c.indicator->SaveField(QN2::PropFieldType(6));
  } catch (const std::exception& e) {
    LogIndicatorFailure(e.what(), title);
  } catch (...) {
    LogIndicatorFailure(nullptr, title);
  }
  // Runs after a logged failure too, and recalculates all of the row's indicators, not just this
  // one.
  UpdateRowIndicators(index);
}
