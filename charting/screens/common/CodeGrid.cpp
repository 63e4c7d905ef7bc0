// The code grids of the symbol list and DDE link screens.
#include "CodeGrid.h"

#include "QNBaseDlg.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNWinIFManager.h"
#include "platform/com/com.h"
#include "platform/mfc/controls.h"

namespace screens {

// The holder's screen rectangle is turned into the dialog's client coordinates, since the grid is
// made as the dialog's child. The holder is destroyed before Create so that its id belongs to the
// grid alone. Without a holder the grid takes a 100 by 100 square at the top left.
void PlaceGrid(CWnd* dialog, CSpreadSheet& grid, int id) {
  CRect place(0, 0, 100, 100);
  if (CWnd* holder = dialog->GetDlgItem(id)) {
    holder->GetWindowRect(&place);
    dialog->ScreenToClient(&place);
    holder->DestroyWindow();
  }
  grid.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, place, dialog, static_cast<UINT>(id));
}

void PutCellText(CSpreadSheet& grid, LONG col, LONG row, const CString& text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringSjis(text.str());
  grid.SetText(col, row, v);
  // The BSTR was allocated here, so it is released here once the grid has been given the text.
  VariantClear(&v);
}

CString CellText(CSpreadSheet& grid, LONG col, LONG row) {
  VARIANT v;
  if (!grid.GetText(col, row, &v)) return CString();
  // A cell value that is no string reads as empty text. The conversion has to come before
  // VariantClear, which frees the BSTR.
  CString text = v.vt == VT_BSTR ? CString(SjisFromBSTR(v.bstrVal)) : CString();
  VariantClear(&v);
  return text;
}

std::vector<CString> SplitPieces(const CString& text, char separator) {
  std::vector<CString> pieces;
  const std::string& bytes = text.str();
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find(separator, start);
    if (end == std::string::npos) end = bytes.size();
    // An empty piece ends the whole split: "a,b,,c" gives a and b, "a,b," gives the same two, and
    // ",a" gives none.
    if (end == start) break;
    pieces.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool FieldHasFocus(CWnd* dialog, int fieldId) {
  CWnd* focus = CWnd::GetFocus();
  CWnd* field = dialog->GetDlgItem(fieldId);
  // Window handles are compared, so two CWnd objects for the same window still match.
  return focus && field && focus->GetSafeHwnd() == field->GetSafeHwnd();
}

void EnableWhenFilled(CWnd* dialog, int fieldId, int buttonId) {
  CString text;
  // With no such field the text stays empty and the button is disabled.
  if (CWnd* field = dialog->GetDlgItem(fieldId)) field->GetWindowText(text);
  text.TrimRight();
  if (CWnd* button = dialog->GetDlgItem(buttonId)) button->EnableWindow(!text.IsEmpty());
}

void FocusField(CWnd* dialog, int fieldId, const CString& text) {
  auto* field = static_cast<CEdit*>(dialog->GetDlgItem(fieldId));
  if (!field) return;
  field->SetWindowText(text);
  field->SetSel(0, -1);
  field->SetFocus();
}

CString InputCode(CWnd* dialog, int fieldId) {
  CString typed;
  if (CWnd* field = dialog->GetDlgItem(fieldId)) field->GetWindowText(typed);
  typed.TrimRight();
  if (typed.IsEmpty()) return typed;
  // The code lookup comes first, so text that is both a code and a symbol's name is taken as the
  // code.
  if (FIsExistSCode(typed.str(), "")) return typed;
  const CString code = FGetSCodeWithName(typed.str(), "").c_str();
  if (!code.IsEmpty()) return code;
  const unsigned style = MB_ICONINFORMATION;
  FShowIdMsg("", style, "RAZU_INVALID_CODE");
  if (auto* field = static_cast<CEdit*>(dialog->GetDlgItem(fieldId))) {
    field->SetSel(0, -1);
    field->SetFocus();
  }
  return CString();
}

// Callers can tell an unopened picker (nullopt) from a cancelled one (an empty vector). The
// selection is read before CloseWindow, which runs after OK and Cancel alike.
std::optional<std::vector<CString>> PickCodes(CQNBaseDlg* owner) {
  CQNBaseDlg* picker = FCreateWndObject("QMSelectSymbol.DLL", owner, 3, nullptr, 1, 5);
  if (!picker) return std::nullopt;
  picker->SetMsgTargetWnd(owner);
  std::vector<CString> codes;
  if (picker->ShowModalDlg() == 1) codes = SplitPieces(picker->GetParam("PARAM_CODES_MULTISELECTED"), ',');
  picker->CloseWindow();
  return codes;
}

void SelectGridRow(CSpreadSheet& grid, LONG row, LONG lastCol, bool toTop) {
  grid.SetActiveCell(1, row);
  grid.SetSelection(1, row, lastCol, row);
  if (toTop) grid.SetTopRow(row);
}

void AppendGridRows(CSpreadSheet& grid, const std::vector<std::vector<CString>>& rows) {
  if (rows.empty()) return;
  // With n = 2 rows and k = 3 new ones, rows 3 to 5 are filled and row 5 becomes active.
  const LONG n = grid.GetMaxRows();
  const LONG k = static_cast<LONG>(rows.size());
  grid.SetMaxRows(n + k);
  grid.InsertRows(n + 1, k);
  for (LONG i = 0; i < k; ++i) {
    const auto& texts = rows[static_cast<size_t>(i)];
    for (size_t c = 0; c < texts.size(); ++c) PutCellText(grid, static_cast<LONG>(c) + 1, n + 1 + i, texts[c]);
  }
  SelectGridRow(grid, n + k, 1, true);
}

void MoveActiveRowUp(CSpreadSheet& grid) {
  const LONG r = grid.GetActiveRow();
  if (r < 2 || r > grid.GetMaxRows()) return;
  // The selection follows the moved row, so calling this again carries the same row further.
  grid.SwapRows(r, r, r - 1);
  SelectGridRow(grid, r - 1, 2, false);
}

void MoveActiveRowDown(CSpreadSheet& grid) {
  const LONG r = grid.GetActiveRow();
  if (r < 1 || r >= grid.GetMaxRows()) return;
  grid.SwapRows(r, r, r + 1);
  SelectGridRow(grid, r + 1, 2, false);
}

void DeleteActiveRow(CSpreadSheet& grid, LONG lastRowCols) {
  const LONG r = grid.GetActiveRow();
  if (r < 1 || r > grid.GetMaxRows()) return;
  grid.DeleteRows(r, 1);
  grid.SetMaxRows(grid.GetMaxRows() - 1);
  // Deleting row 3 of 3 leaves 2 rows, so row 2 is selected. Deleting the only row leaves nothing
  // to select.
  if (grid.GetMaxRows() < r) {
    if (r < 2) return;
    SelectGridRow(grid, r - 1, lastRowCols, false);
  } else {
    SelectGridRow(grid, r, 2, false);
  }
}

}  // namespace screens
