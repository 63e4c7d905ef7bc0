// What a page does with the agent's notices: the reload of its symbols,
// trade, snapshot and quote values written into the basic columns with
// trend colours and marks, the flash of an updated row's symbol cell, and
// every written value pushed to the DDE server.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <cstdio>
#include <ctime>
#include <string>

#include "QNDDELink.h"
#include "QNLog.h"
#include "QuoteModel.h"

namespace {

// Carries the agent's notices into the page. OnAgentNotice passes a handle on to UpdateTradeCells
// or UpdateQuoteCells, which pick the rows whose interestKey matches and write each basic cell to
// its record, to the grid and to the DDE server. A cell's field is found by comparing its caption
// with the names from Kind, not by column position. Reloads and reconnects release the rows, check
// their symbols again and bind them anew. Flash marks an updated row through a timer whose id is
// the grid row.
constexpr double kNoNumber = -3.4e38;
// The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
constexpr int kNoInt = -2147483647 - 1;

// The limit lies slightly above the mark, at about -3.3999966e38, so a mark that lost precision in
// a float still counts as no number.
bool IsNoNumber(double value) { return value <= kNoNumber * 0.999999; }

// The width in the format pads with blanks: 12.5 with "%10.4f" gives three blanks and 12.5000, and
// that padded text is what DDE receives.
CString Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return CString(text);
}

CString IntText(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

// A number or integer field into a cell: its no-value mark blanks the cell
// (the DDE text stays " "), any other value is the cell's value and gives
// the DDE text in the format.
void TakeNumber(QuoteCellInfo& cell, double value, const char* format, CString* dde) {
  if (IsNoNumber(value)) {
    cell.value = CString();
    return;
  }
  cell.value = value;
  *dde = Printf(format, value);
}

void TakeWhole(QuoteCellInfo& cell, int value, CString* dde) {
  if (value == kNoInt) {
    cell.value = CString();
    return;
  }
  // Whole numbers are stored as double, the same type TakeNumber stores, so a numeric cell has one
  // kind of value.
  cell.value = double(value);
  *dde = IntText(value);
}

CString LocalTime(long time, const char* format) {
  const time_t t = time;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return CString(text);
}

// MA:5 gives MA; a text without a colon comes back whole.
CString BeforeColon(const CString& text) {
  const int colon = text.Find(':');
  return colon < 0 ? text : text.Left(colon);
}

}  // namespace

// The owner board's list has priority and the message table is the fallback. An index known to
// neither gives an empty name.
CString CQuoteDlg::Kind(int index) const {
  if (ownerBoard && index >= 0 && index < ownerBoard->columnKinds.GetSize()) return ownerBoard->columnKinds[index];
  const char* key = QuoteColumnKindKey(index);
  return key ? CString(FGetIdMsg(key)) : CString();
}

// The meaning of `data` depends on the code: a handle, a series pointer or a time. Once the page
// is closing, notices are dropped before any row is touched.
LRESULT CQuoteDlg::OnAgentNotice(WPARAM code, LPARAM data) {
  if (closing) return 0;
  switch (int(code)) {
    case QN2::QNM_TRADE:
      UpdateTradeCells(int(data), -1);
      break;
    case QN2::QNM_QUOTE:
      UpdateQuoteCells(int(data), -1);
      break;
    case QN2::QNM_SNAPSHOT:
      // The 2 tells both updates that this is a snapshot: it may set the decimals of a closing
      // price, adds no trend mark and starts no flash from the quote cells.
      UpdateTradeCells(int(data), 2);
      UpdateQuoteCells(int(data), 2);
      break;
    case QN2::QNM_SERIES_UPDATED: {
      auto* series = reinterpret_cast<QN2::OHLCData*>(data);
      // Every row is compared, since more than one may show the same series.
      for (size_t r = 0; r < rows.size(); ++r)
        if (series && RowSeries(int(r)) == series) UpdateRowIndicators(int(r));
      break;
    }
    case QN2::QNM_HISTORY_DONE:
      OnHistoryDone(reinterpret_cast<QN2::OHLCData*>(data));
      break;
    case QN2::QNM_SERVER_TIME:
      attachTime = long(data);
      break;
    case QN2::QNM_CONNECTED:
      OnAgentConnected();
      break;
    case QN2::QNM_DATA_RELOAD:
    case QN2::QNM_SYMBOL_RELOAD:
      OnSymbolReload(int(data));
      break;
    default:
      break;
  }
  return 0;
}

// Binds the whole page anew. Notices are off while the rows are released, so no update arrives for
// a row that is half taken down.
void CQuoteDlg::ReloadSymbols() {
  NoticesOn(false);
  ReleaseAllRows();
  NoticesOn(true);
  if (grid.m_hWnd) grid.SetCol(1);
  for (size_t i = 0; i < rows.size(); ++i) {
    QuoteRowInfo& row = rows[i];
    const LONG gridRow = LONG(i + 1);
    // Only the shown text is changed: AB50F appears as ABTVL, while row.symbol keeps the code used
    // for the agent.
    CString shown = row.symbol;
    if (shown.Right(3) == "50F")
      shown = shown.Left(shown.GetLength() - 3) + "TVL";
    else if (shown.Right(3) == "50G")
      shown = shown.Left(shown.GetLength() - 3) + "TOI";
    PutText(1, gridRow, shown);
    CString upper = row.symbol;
    upper.MakeUpper();
    // Without a port no symbol can be confirmed, so every row counts as invalid.
    row.invalidSymbol = port && port->IsValidActiveSymbol(upper) ? 0 : 1;
    if (row.invalidSymbol && !row.symbol.IsEmpty() && grid.m_hWnd && settings.colors.size() > 3) {
      ColorBlock(1, gridRow, grid.GetMaxCols(), gridRow, 3);
    }
  }
  BindRows(1, grid.m_hWnd ? int(grid.GetMaxRows()) : int(rows.size()), 1);
  // Makes UpdateTradeCells pass over the flash and alert of the next cell it handles.
  realtimeFlag = 0;
}

// Gives a row a new symbol and blanks its data cells; column 1 is not written here. With `keep`
// set, the decimals stay as they are. A row outside the page is ignored.
void CQuoteDlg::SetRowSymbol(int gridRow, const CString& code, int invalid, int keep) {
  const int index = gridRow - 1;
  if (index < 0 || index >= int(rows.size())) return;
  // The row is released before its symbol is replaced, while it still describes what was bound.
  ReleaseRow(index);
  QuoteRowInfo& row = rows[size_t(index)];
  row.symbol = CodeOfDisplay(code);
  row.invalidSymbol = invalid;
  for (size_t c = 1; c < row.cells.size(); ++c) {
    QuoteCellInfo& cell = row.cells[c];
    cell.value = std::monostate{};
    if (!keep) cell.decimals = GetDefaultDecimals(cell.kind, cell.caption, code);
    PutText(LONG(c + 1), gridRow, "");
    ApplyCellFormat(index, int(c));
  }
  LayoutTextRow(index);
}

void CQuoteDlg::OnAgentConnected() {
  NoticesOn(false);
  for (int i = 1; i <= int(rows.size()); ++i) {
    CString upper = rows[size_t(i - 1)].symbol;
    upper.MakeUpper();
    const int invalid = port && port->IsValidActiveSymbol(upper) ? 0 : 1;
    // keep = 1 preserves the decimals, since the symbol is the same and only its validity may have
    // changed. SetRowSymbol also releases the row, so BindRows below starts from unbound rows.
    SetRowSymbol(i, rows[size_t(i - 1)].symbol, invalid, 1);
  }
  NoticesOn(true);
  BindRows(1, int(rows.size()), 1);
  StartTimer(kRefreshTimer, 1);
}

// Stopping the timer first gives each update the full highlight time: with 2 seconds set, an
// update after 1.5 seconds starts the 2 seconds again.
void CQuoteDlg::Flash(int gridRow) {
  StopTimer(UINT_PTR(gridRow));
  HighlightSymbolCell(gridRow);
  StartTimer(UINT_PTR(gridRow), UINT(settings.highlightSeconds) * 1000);
}

// Leaves the grid's current cell at column 1 of this row. A caller that goes on to use
// current-cell calls must set its column again.
void CQuoteDlg::PaintSymbolCell(int gridRow, size_t entry) {
  if (!grid.m_hWnd || entry >= settings.colors.size()) return;
  grid.SetCol(1);
  grid.SetRow(gridRow);
  grid.SetForeColor(COLORREF(settings.colors[entry].textColor));
  grid.SetBackColor(COLORREF(settings.colors[entry].backColor));
}

void CQuoteDlg::HighlightSymbolCell(int gridRow) {
  if (!settings.highlightChanges || gridRow < 1 || gridRow > int(rows.size())) return;
  if (rows[size_t(gridRow - 1)].invalidSymbol) return;
  PaintSymbolCell(gridRow, 4);
}

// Unlike the highlight, this does not ask for highlightChanges, so a running flash still ends
// after the option is switched off.
void CQuoteDlg::RestoreSymbolCell(int gridRow) {
  if (gridRow < 1 || gridRow > int(rows.size())) return;
  PaintSymbolCell(gridRow, 2);
}

// Writes the trade fields of every row bound to `handle`; several rows can show the same symbol.
// An exception ends the update without a message, leaving the cells written so far.
void CQuoteDlg::UpdateTradeCells(int handle, int code) {
  if (handle < 0 || rows.empty() || !port || !grid.m_hWnd) return;
  try {
    const double last = port->GetSFNum(handle, 3);
    const CString avol = Kind(21), settle = Kind(14), oi = Kind(20), yclose = Kind(9), close = Kind(10),
                  net = Kind(16), rate = Kind(17), vol = Kind(19), open = Kind(11), high = Kind(12),
                  low = Kind(13), filled = Kind(8), date = Kind(35), interval = Kind(7), flag = Kind(18),
                  trend = Kind(15), basic = Kind(0);
    const LONG colCount = grid.GetMaxCols();
    for (size_t r = 0; r < rows.size(); ++r) {
      QuoteRowInfo& row = rows[r];
      if (row.interestKey != handle) continue;
      // Kept before it is overwritten, because the trend mark compares the new price with the one
      // before it.
      const double previous = row.quoteValue1;
      row.quoteValue1 = last;
      const double prevClose = port->GetSFNum(handle, 5);
      const bool noLast = IsNoNumber(last), noClose = IsNoNumber(prevClose);
      const double change = last - prevClose;
      const long time = port->GetSFInt(handle, 0);
      // A missing last price or previous close gives no trend at all.
      COLORREF trendColour = settings.colors.empty() ? 0 : COLORREF(settings.colors[0].textColor);
      // The direction is measured against the previous close, not the last trade: 102 after a
      // close of 100 is a rise, coded "2", and 98 is a fall, coded "4". An unchanged price keeps
      // the default colour and an empty code.
      if (noLast || noClose) {
        row.trendCode.Empty();
      } else if (change > 0) {
        trendColour = settings.colors.size() > 5 ? COLORREF(settings.colors[5].textColor) : 0;
        row.trendCode = "2";
      } else if (change < 0) {
        trendColour = settings.colors.size() > 6 ? COLORREF(settings.colors[6].textColor) : 0;
        row.trendCode = "4";
      } else {
        row.trendCode.Empty();
      }
      const LONG gridRow = LONG(r + 1);
      grid.SetRow(gridRow);
      for (LONG column = 2; column <= colCount; ++column) {
        if (size_t(column - 1) >= row.cells.size()) break;
        // Set again for each column, since Flash leaves the current cell in column 1 and the
        // colour calls below act on the current cell.
        grid.SetCol(column);
        QuoteCellInfo& cell = row.cells[size_t(column - 1)];
        bool written = false, skipped = false;
        CString dde = " ";
        if (cell.kind == basic) {
          const CString& field = cell.caption;
          // The two helpers store the value and prepare the DDE text; the grid and the DDE server
          // are served once, after the field has been found.
          auto number = [&](double v, const char* format, bool colour) {
            if (colour) grid.SetForeColor(trendColour);
            TakeNumber(cell, v, format, &dde);
            written = true;
          };
          auto whole = [&](int v) {
            TakeWhole(cell, v, &dde);
            written = true;
          };
          if (field == avol) {
            number(port->GetSFNum(handle, 4), "%10.6f", false);
          } else if (field == settle) {
            number(port->GetSFNum(handle, 8), "%10.6f", false);
          } else if (field == oi) {
            whole(port->GetSFInt(handle, 2));
          } else if (field == yclose) {
            number(prevClose, "%10.6f", false);
          } else if (field == close) {
            number(last, "%10.6f", true);
            if (code == 2 && port->CheckSymbolType(row.symbol) == 4) {
              // Set before PutValue below, so the price is written with the new number of places.
              cell.decimals = port->GetSFInt(handle, 5);
              grid.SetTypeNumberDecPlaces(SHORT(cell.decimals));
            }
          } else if (field == net) {
            // Subtracting with a no-value mark would give a huge false change, so the mark itself
            // is passed on and blanks the cell.
            number(noLast || noClose ? kNoNumber : change, "%10.6f", true);
          } else if (field == rate) {
            grid.SetForeColor(trendColour);
            if (noLast || noClose) {
              // With 102 against 100 the cell gets 2 percent. A previous close of zero skips the
              // division: the cell keeps its value and DDE gets a blank.
              cell.value = CString();
            } else if (prevClose != 0) {
              const double percent = change * 100 / prevClose;
              cell.value = percent;
              dde = Printf("%10.4f", percent);
            }
            written = true;
          } else if (field == vol) {
            whole(port->GetSFInt(handle, 1));
          } else if (field == open) {
            number(port->GetSFNum(handle, 0), "%10.4f", false);
          } else if (field == high) {
            number(port->GetSFNum(handle, 1), "%10.4f", false);
          } else if (field == low) {
            number(port->GetSFNum(handle, 2), "%10.4f", false);
          } else if (field == filled) {
            if (noLast) {
              // Without a last price there is no trade to time: the cell, DDE, the flash and the
              // alert are all passed over.
              skipped = true;
            } else {
              const CString shown = LocalTime(time, "%H:%M:%S");
              // Exactly midnight in local time is taken as no time and blanks the cell; the DDE
              // text is still sent, with dots in place of colons.
              if (shown == "00:00:00") {
                cell.value = CString();
              } else {
                grid.SetValue(shown);
                cell.value = shown;
              }
              dde = LocalTime(time, "%H.%M.%S");
              written = true;
            }
          } else if (field == date) {
            if (time == 0) {
              cell.value = CString();
            } else {
              cell.value = LocalTime(time, "%y/%m/%d");
              dde = LocalTime(time, "%y.%m.%d");
            }
            written = true;
          } else if (field == interval) {
            cell.value = CellText(column, gridRow);
            dde = CellText(column, gridRow);
            written = true;
          } else if (field == flag) {
            grid.SetForeColor(trendColour);
            cell.value = CString(port->GetSFStr(handle, 1));
            dde = std::get<CString>(cell.value);
            written = true;
          } else if (field == trend) {
            // A snapshot adds no mark; the stored marks are written again and DDE gets a blank.
            if (code != 2) {
              CString marks = CellText(column, gridRow);
              // From a previous price of 0, the prices 100, 101, 101, 99 build "=+=-".
              marks += previous == 0 ? "=" : last > previous ? "+" : last < previous ? "-" : "=";
              // Keeps the newest marks: with a limit of 3, "=+=-" becomes "+=-".
              if (marks.GetLength() > maxTextLength) marks = marks.Right(maxTextLength);
              cell.value = marks;
              dde = marks;
            }
            written = true;
          }
        }
        if (skipped) continue;
        if (written) {
          PutValue(column, gridRow, cell.value);
          FPokeDdeData(row.symbol, cell.caption, dde);
        }
        // This uses up the flag on one single cell, not on the whole update; the next cell flashes
        // and is checked as usual.
        if (realtimeFlag == 0) {
          realtimeFlag = 1;
          continue;
        }
        // While replies are still outstanding, arriving values fill the page without flashes or
        // alerts. Cells that are not basic get here too, so their alerts are checked on each
        // trade.
        if (requestsSent == repliesReceived) {
          Flash(int(gridRow));
          CheckCellAlert(int(r), int(column - 1), cell.caption);
        }
      }
    }
  } catch (...) {
    // A field or handle the agent does not know ends the update.
  }
}

// The counterpart of UpdateTradeCells for ask and bid. It uses neither trend colours nor the test
// for outstanding replies.
void CQuoteDlg::UpdateQuoteCells(int handle, int code) {
  if (handle < 0 || rows.empty() || !port || !grid.m_hWnd) return;
  try {
    const CString askPrice = Kind(22), askVol = Kind(23), bidPrice = Kind(24), bidVol = Kind(25), basic = Kind(0);
    const LONG colCount = grid.GetMaxCols();
    for (size_t r = 0; r < rows.size(); ++r) {
      QuoteRowInfo& row = rows[r];
      if (row.interestKey != handle) continue;
      const LONG gridRow = LONG(r + 1);
      for (LONG column = 1; column <= colCount && size_t(column - 1) < row.cells.size(); ++column) {
        QuoteCellInfo& cell = row.cells[size_t(column - 1)];
        if (cell.kind == basic) {
          bool written = true;
          CString dde = " ";
          if (cell.caption == askPrice)
            TakeNumber(cell, port->GetSFNum(handle, 6), "%10.4f", &dde);
          else if (cell.caption == askVol)
            TakeWhole(cell, port->GetSFInt(handle, 3), &dde);
          else if (cell.caption == bidPrice)
            TakeNumber(cell, port->GetSFNum(handle, 7), "%10.4f", &dde);
          else if (cell.caption == bidVol)
            TakeWhole(cell, port->GetSFInt(handle, 4), &dde);
          else
            written = false;
          if (written) {
            PutValue(column, gridRow, cell.value);
            FPokeDdeData(row.symbol, cell.caption, dde);
          }
        }
        // Runs for each column, but every call restarts the same row timer, so the row still gets
        // one flash.
        if (code != 2) Flash(int(gridRow));
        CheckCellAlert(int(r), int(column - 1), cell.caption);
      }
    }
  } catch (...) {
  }
}


// `row` is 0-based, while PutValue takes grid positions from 1. Every column whose caption matches
// up to its colon gets the value, so MA:5 and MA:20 both answer to MA.
void CQuoteDlg::SetCellByField(int row, const CString& field, const QuoteCellValue& value) {
  if (row < 0 || row >= int(rows.size())) return;
  QuoteRowInfo& r = rows[size_t(row)];
  for (size_t c = 1; c < r.cells.size(); ++c) {
    if (BeforeColon(r.cells[c].caption) != field) continue;
    r.cells[c].value = value;
    PutValue(LONG(c + 1), row + 1, value);
  }
}

// Splits the key at its first dash into cell key and caption: BB-Upper looks for key BB with
// caption Upper. Without a dash, RSI:14 looks for key RSI:14 with caption RSI. Row 1 stands for
// all rows; the result is a grid column from 1, or -1.
int CQuoteDlg::FindColumnByKey(const CString& key) const {
  if (rows.empty()) return -1;
  const int dash = key.Find('-');
  const CString caption = dash < 0 ? key : key.Left(dash);
  CString field = dash < 0 ? CString() : key.Mid(dash + 1);
  if (field.IsEmpty()) field = BeforeColon(caption);
  const std::vector<QuoteCellInfo>& cells = rows[0].cells;
  for (size_t c = 0; c < cells.size(); ++c)
    if (cells[c].key == caption && cells[c].caption == field) return int(c + 1);
  return -1;
}

// Here the key is compared only up to its colon, and the kind must be basic, so an indicator with
// the same name is not found.
int CQuoteDlg::FindBasicColumn(const CString& field) const {
  if (rows.empty()) return -1;
  const CString basic = Kind(0);
  const std::vector<QuoteCellInfo>& cells = rows[0].cells;
  for (size_t c = 0; c < cells.size(); ++c)
    if (BeforeColon(cells[c].key) == field && cells[c].kind == basic) return int(c + 1);
  return -1;
}
