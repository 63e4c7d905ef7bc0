// What a board page opens of other screens: the chart of a row, and the two
// symbol pickers whose codes fill the page's rows.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include "QNWinIFManager.h"
#include "QuoteModel.h"

namespace {

// The parts of the text split at the separator, up to the first empty one.
CStringArray PartsUntilEmpty(const CString& text, char separator) {
  // "A,B,,C" gives A and B, while empty text or a leading separator gives nothing. A separator at
  // the end adds no empty part.
  CStringArray parts;
  const std::string& s = text.str();
  size_t start = 0;
  while (start <= s.size()) {
    // Without a further separator, find returns npos, and the minimum brings it down to the end of
    // the text; start then passes the size and the loop ends.
    const size_t end = std::min(s.find(separator, start), s.size());
    if (end == start) break;
    parts.Add(CString(s.substr(start, end - start).c_str()));
    start = end + 1;
  }
  return parts;
}

}  // namespace

void CQuoteDlg::OpenChart() {
  if (!grid.m_hWnd) return;
  const LONG column = grid.GetActiveCol(), row = grid.GetActiveRow();
  if (column < 1 || row < 1 || row > LONG(rows.size())) return;
  // The cell shows the display form, so the ending is turned back into the code before the chart
  // gets it.
  const CString code = ChartCode(CellText(1, row));
  const QuoteRowInfo& symbol = rows[size_t(row - 1)];
  CString periodType, periodCount;
  // The parameter map carries strings only, so the numbers are passed as text.
  periodType.Format("%d", symbol.periodType);
  periodCount.Format("%d", symbol.periodCount);
  CMapStringToString init;
  init.SetAt("SYMBOL_CODE", code);
  init.SetAt("PERIODTYPE", periodType);
  init.SetAt("PERIODCOUNT", periodCount);
  init.SetAt("From", "Chart");
  CQNWinIFManager::Instance()->CallScreenWnd("QCChart.dll", this, 5, &init, 1);
}

void CQuoteDlg::SelectSymbols() {
  if (!IsPageReady() || !grid.m_hWnd) return;
  const LONG row = grid.GetActiveRow();
  if (row < 1) return;
  CQNBaseDlg* screen = FCreateWndObject("QMSelectSymbol.DLL", this, 3, nullptr, 1, 5);
  if (!screen) return;
  screen->SetMsgTargetWnd(this);
  // The active row may lie beyond the stored rows; the picker then starts without a code.
  screen->SetParam("CODE", row <= LONG(rows.size()) ? rows[size_t(row - 1)].symbol : CString());
  screen->SetParam("PARAM_POSSIBLE_MULTISELECT", "TRUE");
  SuspendRedraw(true);
  if (screen->ShowModalDlg() == IDOK) {
    CStringArray codes = PartsUntilEmpty(screen->GetParam("PARAM_CODES_MULTISELECTED"), ',');
    // The picker may return codes in display form, and the rows are filled from the plain code.
    for (int i = 0; i < codes.GetSize(); ++i) codes[i] = CodeOfDisplay(codes[i]);
    PasteRows(codes, int(row));
    ApplyGridLines(1, int(grid.GetMaxRows()));
    ApplyFonts(1);
  }
  // The window is closed after OK and Cancel alike, and only once its parameters have been read.
  screen->CloseWindow();
  HideEllipsisButton();
  SuspendRedraw(false);
}

void CQuoteDlg::AddSymbolList() {
  if (!grid.m_hWnd) return;
  CMapStringToString none;
  CQNBaseDlg* screen = FCreateWndObject("QMSymbolList.DLL", this, 3, &none, 1, 5);
  if (!screen) return;
  if (screen->ShowModalDlg() == IDOK) {
    SuspendRedraw(true);
    CStringArray codes;
    // The list's name and size go in as a heading before its codes, such as "Name(3)" followed by
    // the codes, so the heading takes a row of its own.
    codes.Add(screen->GetParam("LIST_NAME") + "(" + screen->GetParam("CODE_COUNT") + ")");
    codes.Append(PartsUntilEmpty(screen->GetParam("CODE_LIST"), '|'));
    PasteRows(codes, int(grid.GetActiveRow()));
    ApplyGridLines(1, int(grid.GetMaxRows()));
    ApplyFonts(1);
    SuspendRedraw(false);
  }
  screen->CloseWindow();
}
