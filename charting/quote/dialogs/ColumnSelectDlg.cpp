/*
 * Lets the user move columns between an available list and a selected list while the page's
 * records follow. Entry i of the selected list stands for cells[i + 1] of a row, because cell 0
 * has no entry, and columnNo is the cell index plus one. Add, Remove and Move change both the list
 * and the records, re-sort by columnNo, and then call Renumber, which relies on the two being in
 * step. OnInitDialog folds repeated indicator cells into one before it fills the lists. The edited
 * columns are left in rows.
 */
#include "ColumnSelectDlg.h"

#include <algorithm>
#include <cstdlib>

#include "FileManager.h"
#include "FormulaRow.h"
#include "QNLog.h"

namespace {

// Cuts the number that Renumber appends to repeated columns, so "RSI:2" gives "RSI"; a key without
// a colon comes back whole.
CString BaseName(const CString& key) {
  const int colon = key.Find(':');
  return colon < 0 ? key : key.Left(colon);
}

}  // namespace

IMPLEMENT_DYNAMIC(CColumnSelectDlg, CDialog)
BEGIN_MESSAGE_MAP(CColumnSelectDlg, CDialog)
ON_CBN_SELCHANGE(CColumnSelectDlg::kKindBox, OnKindChanged)
ON_BN_CLICKED(CColumnSelectDlg::kAdd, Add)
ON_BN_CLICKED(CColumnSelectDlg::kRemove, Remove)
ON_BN_CLICKED(CColumnSelectDlg::kUp, OnUpButton)
ON_BN_CLICKED(CColumnSelectDlg::kDown, OnDownButton)
ON_BN_CLICKED(CColumnSelectDlg::kOk, OnOkButton)
ON_BN_CLICKED(CColumnSelectDlg::kCancel, OnCancelButton)
ON_BN_CLICKED(CColumnSelectDlg::kHelp, OnHelp)
ON_NOTIFY(NM_DBLCLK, CColumnSelectDlg::kAvailable, OnAvailableDblClk)
ON_NOTIFY(NM_DBLCLK, CColumnSelectDlg::kSelected, OnSelectedDblClk)
END_MESSAGE_MAP()

CColumnSelectDlg::CColumnSelectDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

void CColumnSelectDlg::OnHelp() { OpenQuoteManual(); }

void CColumnSelectDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kKindBox, kindBox);
  DDX_Control(dx, kAvailable, available);
  DDX_Control(dx, kSelected, selected);
}

// Callers set the columnNo values first, and this brings the cells into that order, so that a
// cell's index and its number agree again.
void CColumnSelectDlg::SortRows() {
  for (QuoteRowInfo& row : rows)
    std::stable_sort(row.cells.begin(), row.cells.end(),
                     [](const QuoteCellInfo& a, const QuoteCellInfo& b) { return a.columnNo < b.columnNo; });
}

// Removing index 2 from the numbers 1 2 3 4 leaves 1 2 4, and counting down from index 2 on gives
// 1 2 3. A row too short to have the column is skipped. Only the records change here; Remove
// deletes the list entry itself.
void CColumnSelectDlg::RemoveColumn(size_t index) {
  for (QuoteRowInfo& row : rows) {
    if (index >= row.cells.size()) continue;
    row.cells.erase(row.cells.begin() + std::ptrdiff_t(index));
    for (size_t c = index; c < row.cells.size(); ++c) --row.cells[c].columnNo;
  }
  SortRows();
}

BOOL CColumnSelectDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the three controls, so it has to come before
  // they are used.
  CDialog::OnInitDialog();
  CenterWindow();
  SetWindowText(CString(FGetIdMsg("MQTT_COL_CAP_TITLE")));
  // Set before the loop below, which compares against it. That loop runs from the last cell down,
  // so a removal never shifts a cell still to be compared: after cell 0, the keys A A A B end as A
  // B.
  indicatorKind_ = CString(FGetIdMsg("MQTT_STYPE_INDICATOR"));
  // An indicator shown as a run of line columns is one entry here.
  if (!rows.empty())
    for (size_t c = rows[0].cells.size(); c-- > 1;)
      if (rows[0].cells[c].kind == indicatorKind_ && rows[0].cells[c].key == rows[0].cells[c - 1].key) RemoveColumn(c);
  GetBasicColumnNames(basicNames_);
  try {
    const auto& files =
        QN2::FileManager::GetInstance()->GetFileList(" where cls = 'lid' and verified = '1' order by id asc");
    for (const auto& row : files) {
      if (row.empty()) continue;
      // A record too short to hold the attribute field counts as 0 and is therefore offered; one
      // with bit 0x200 set is left out.
      const long attributes = row.size() > QN2::FD_ATTRSET ? std::atol(row[QN2::FD_ATTRSET].c_str()) : 0;
      if (!(attributes & 0x200)) indicatorNames_.Add(CString(row[0].c_str()));
    }
  } catch (...) {
    // No formula store: no indicators to offer.
  }
  CRect list;
  available.GetWindowRect(&list);
  available.InsertColumn(0, CString(FGetIdMsg("MQTT_DAT_AVAILABLE_COL")), LVCFMT_CENTER, list.Width() - 20);
  selected.InsertColumn(0, CString(FGetIdMsg("MQTT_DAT_SELECTED_COL")), LVCFMT_CENTER, list.Width() - 20);
  if (!rows.empty()) {
    for (size_t c = 1; c < rows[0].cells.size(); ++c) {
      const bool indicator = rows[0].cells[c].kind == indicatorKind_;
      selected.InsertItem(int(c - 1), rows[0].cells[c].key, indicator ? 1 : 0);
      if (indicator) ++indicatorCount;
    }
    // With entry 0 selected, an Add made right away goes in as entry 1.
    selected.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  CStringArray kinds;
  GetColumnKindNames(kinds);
  const CString system(FGetIdMsg("MQTT_LTYPE_SYSTEM"));
  for (int i = 0; i < kinds.GetSize(); ++i)
    if (kinds[i] != system) kindBox.AddString(kinds[i]);
  // SetCurSel sends no CBN_SELCHANGE, so OnKindChanged does not run and the list has to be filled
  // by hand.
  kindBox.SetCurSel(0);
  FillAvailable(0);
  return TRUE;
}

// Compares names without their number, so a cell keyed "X:2" still counts as X. The first row
// speaks for all of them.
bool CColumnSelectDlg::OnPage(const CString& name, const CString& kind) const {
  if (rows.empty()) return false;
  for (const QuoteCellInfo& cell : rows[0].cells)
    if (cell.kind == kind && BaseName(cell.key) == name) return true;
  return false;
}

// hint is the entry to select after the refill: -1 means the last one, and a hint just past the
// end falls back by one. If entry 4 of 5 was taken, 4 remain and entry 3 is selected.
void CColumnSelectDlg::FillAvailable(int hint) {
  available.DeleteAllItems();
  CString kindText;
  if (kindBox.GetCurSel() >= 0) kindBox.GetLBText(kindBox.GetCurSel(), kindText);
  const CString shortKind = ColumnKindLongToShort(kindText);
  if (kindText == CString(FGetIdMsg("MQTT_LTYPE_BASIC"))) {
    // Starts at 1, so the first basic name is never offered, just as cell 0 never appears in the
    // selected list.
    for (int i = 1; i < basicNames_.GetSize(); ++i)
      if (!OnPage(basicNames_[i], shortKind)) available.InsertItem(available.GetItemCount(), basicNames_[i], 0);
  } else if (kindText == CString(FGetIdMsg("MQTT_LTYPE_INDICATOR"))) {
    // Indicators are listed even when already chosen, since the same one may be added several
    // times.
    for (int i = 0; i < indicatorNames_.GetSize(); ++i)
      available.InsertItem(available.GetItemCount(), indicatorNames_[i], 1);
  }
  const int count = available.GetItemCount();
  if (count == 0) return;
  const int pick = hint == -1 ? count - 1 : hint < count ? hint : hint - 1;
  available.SetItemState(std::max(pick, 0), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CColumnSelectDlg::SelectedEntry() const { return selected.GetNextItem(-1, LVNI_SELECTED); }

// Gives the columns of one name and kind their keys by position: a single one is plain "X", two
// become "X:1" and "X:2". When one of two is removed, the other loses its number. List and records
// must already agree, because the text is written to entry members[m] - 1.
void CColumnSelectDlg::Renumber(const CString& name, const CString& kind) {
  if (rows.empty()) return;
  std::vector<size_t> members;
  for (size_t c = 1; c < rows[0].cells.size(); ++c)
    if (rows[0].cells[c].kind == kind && BaseName(rows[0].cells[c].key) == name) members.push_back(c);
  for (size_t m = 0; m < members.size(); ++m) {
    CString key = name;
    if (members.size() > 1) key.Format("%s:%d", name.GetString(), int(m + 1));
    for (QuoteRowInfo& row : rows)
      if (members[m] < row.cells.size()) row.cells[members[m]].key = key;
    selected.SetItemText(int(members[m] - 1), 0, key);
  }
}

void CColumnSelectDlg::Add() {
  if (available.GetSelectedCount() == 0) {
    unsigned style = MB_ICONINFORMATION;
    FShowIdMsg("", style, "MQTI_SELECT_COLUMN");
    return;
  }
  CString kindText;
  kindBox.GetLBText(kindBox.GetCurSel(), kindText);
  const CString shortKind = ColumnKindLongToShort(kindText);
  const bool indicator = shortKind == indicatorKind_;
  // New columns go after the first selected entry, or at the end if nothing is selected.
  int k = SelectedEntry() >= 0 ? SelectedEntry() + 1 : selected.GetItemCount();
  int last = 0;
  for (int entry = available.GetNextItem(-1, LVNI_SELECTED); entry >= 0;
       entry = available.GetNextItem(entry, LVNI_SELECTED)) {
    last = entry;
    const CString text = available.GetItemText(entry, 0);
    if (indicator) {
      // Stops the whole run at the limit; entries added earlier in the same run stay.
      if (indicatorCount >= kIndicatorLimit) {
        const CString message(qnlog::FillMessageText(FGetIdMsg("MQTI_INDICATOR_LIMITED"), {kIndicatorLimit}));
        MessageBox(message, nullptr, MB_OK);
        break;
      }
      ++indicatorCount;
    } else if (OnPage(text, shortKind)) {
      continue;
    }
    // Clears the old selection so that the new entry is the only one, and the next Add goes in
    // after it.
    for (int i = 0; i < selected.GetItemCount(); ++i) selected.SetItemState(i, 0, LVIS_SELECTED);
    selected.InsertItem(k, text, indicator ? 1 : 0);
    selected.SetItemState(k, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Entry k is cell k + 1, whose number is k + 2: for k = 2 the new cell gets index 3 and number
    // 4.
    const QuoteCellInfo cell = MakeDefaultColumn(k + 2, text, shortKind, text);
    for (QuoteRowInfo& row : rows) {
      // Makes room in the numbering before the insert; otherwise the new cell and its successor
      // would share a number.
      for (size_t c = size_t(k) + 1; c < row.cells.size(); ++c) ++row.cells[c].columnNo;
      // A row shorter than the position gets the cell at its end.
      row.cells.insert(row.cells.begin() + std::ptrdiff_t(std::min(size_t(k) + 1, row.cells.size())), cell);
    }
    SortRows();
    Renumber(text, shortKind);
    ++k;
  }
  // Basic columns just added must vanish from the offer; the indicator list does not depend on the
  // page.
  if (!indicator) FillAvailable(last);
}

void CColumnSelectDlg::Remove() {
  const int i = SelectedEntry();
  if (i < 0) {
    unsigned style = MB_ICONINFORMATION;
    FShowIdMsg("", style, "MQTI_SELECT_COLUMN");
    return;
  }
  const CString text = selected.GetItemText(i, 0);
  // The price and previous-close columns are recognised by their displayed text and stay on the
  // page.
  if (text == CString(FGetIdMsg("MQTT_DAT_PRICE")) || text == CString(FGetIdMsg("MQTT_COL_YCLOSE"))) {
    MessageBox(CString(FGetIdMsg("MQTT_COL_NODELETE")), nullptr, MB_OK);
    return;
  }
  const QuoteCellInfo& cell = rows[0].cells[size_t(i + 1)];
  if (cell.kind == indicatorKind_) --indicatorCount;
  // Copies, because cell refers into the vector that RemoveColumn erases from.
  const CString base = BaseName(cell.key), kind = cell.kind;
  selected.DeleteItem(i);
  RemoveColumn(size_t(i + 1));
  Renumber(base, kind);
  // Selects the entry that moved into the gap, or the new last one, so that Remove can be
  // repeated.
  const int next = i < selected.GetItemCount() ? i : i - 1;
  if (next >= 0) selected.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CString kindText;
  kindBox.GetLBText(kindBox.GetCurSel(), kindText);
  if (kindText == CString(FGetIdMsg("MQTT_LTYPE_BASIC"))) FillAvailable(0);
}

void CColumnSelectDlg::Move(bool up) {
  const int i = SelectedEntry();
  if (i < 0) {
    unsigned style = MB_ICONINFORMATION;
    FShowIdMsg("", style, "MQTI_SELECT_COLUMN");
    return;
  }
  if ((up && i == 0) || (!up && i == selected.GetItemCount() - 1)) return;
  const int to = up ? i - 1 : i + 1;
  const CString text = selected.GetItemText(i, 0);
  // Moving entry 3 up gives to = 2, so a = 3 and b = 4. Their numbers become 5 and 4, and SortRows
  // then swaps the cells.
  const size_t a = size_t(std::min(i, to) + 1), b = a + 1;  // the two records that trade places
  for (QuoteRowInfo& row : rows) {
    if (b >= row.cells.size()) continue;
    row.cells[a].columnNo = int(b + 1);
    row.cells[b].columnNo = int(a + 1);
  }
  SortRows();
  const bool indicator = rows[0].cells[size_t(to + 1)].kind == indicatorKind_;
  selected.DeleteItem(i);
  selected.InsertItem(to, text, indicator ? 1 : 0);
  selected.SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Numbers follow position, so moving "X:2" above "X:1" leaves the upper one named "X:1" again.
  Renumber(BaseName(text), rows[0].cells[size_t(to + 1)].kind);
}
