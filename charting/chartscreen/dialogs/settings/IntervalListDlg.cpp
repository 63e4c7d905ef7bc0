/*
 * Edits the list of chart intervals and their data ranges, and hands the chosen one back to the
 * caller. The rows of the list control are the working data: LoadList fills them from a file, the
 * buttons add, replace, move or delete rows, and SaveList writes them to the user's file.
 * BuildEntry joins the edit fields into a row's two texts and SplitRow takes them apart again, so
 * both must keep to the format of IntervalPeriodText and IntervalRangeText. A change of selection
 * brings the row back into the fields through ShowSelectedEntry. Nothing is stored before OnApply.
 */
#include "IntervalListDlg.h"

#include <cstdlib>

#include "ChartScreenUtil.h"
#include "IntervalList.h"
#include "QNLog.h"
#include "platform/path.h"

namespace {

constexpr int IDC_PERIOD = 262, IDC_INTERVAL = 263, IDC_INTERVAL_SPIN = 264, IDC_UNIT = 273, IDC_RANGE = 275,
              IDC_RANGE_SPIN = 276, IDC_ADD = 259, IDC_MODIFY = 272, IDC_LIST = 260, IDC_UP = 265, IDC_DOWN = 266,
              IDC_DELETE = 267, IDC_DEFAULT = 268, IDC_APPLY = 1039, IDC_CANCEL = 1036, IDC_HELPBUTTON = 1038;

// Period type codes of the interval unit items, in the order of the names.
constexpr int kPeriodTypes[] = {3, 2, 1, 4, 6, 5};

// The largest range count of a range unit item (days, weeks, months,
// years, bars).
int RangeMaximum(int unitItem) {
  // The cases rely on the unit list keeping the order days, weeks, months, years, bars; bars fall
  // to the default.
  switch (unitItem) {
    case 0: return 24000;
    case 1: return 4000;
    case 2: return 1000;
    case 3: return 90;
    default: return 60000;
  }
}

// The first item that begins with the text; -1 for an empty text or none.
int SelectPrefix(CComboBox& combo, const CString& text) {
  // An empty text is kept out of the prefix search and clears the selection; the caller sees -1.
  const int index = text.IsEmpty() ? -1 : combo.FindString(-1, text);
  combo.SetCurSel(index);
  return index;
}

}  // namespace

BEGIN_MESSAGE_MAP(CIntervalListDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_PERIOD, OnSelchangePeriod)
  ON_CBN_SELCHANGE(IDC_UNIT, OnSelchangeUnit)
  ON_EN_KILLFOCUS(IDC_RANGE, OnKillfocusRange)
  ON_BN_CLICKED(IDC_ADD, OnAdd)
  ON_BN_CLICKED(IDC_MODIFY, OnModify)
  ON_BN_CLICKED(IDC_UP, OnUp)
  ON_BN_CLICKED(IDC_DOWN, OnDown)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_DEFAULT, OnRestoreDefault)
  ON_BN_CLICKED(IDC_APPLY, OnApply)
  ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
  ON_BN_CLICKED(IDC_HELPBUTTON, OnHelpButton)
  ON_NOTIFY(NM_CLICK, IDC_LIST, OnListClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnListChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CIntervalListDlg::CIntervalListDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CIntervalListDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PERIOD, m_cbPeriod);
  DDX_Control(dx, IDC_UNIT, m_cbUnit);
  DDX_Control(dx, IDC_INTERVAL, m_edInterval);
  DDX_Control(dx, IDC_RANGE, m_edRange);
  DDX_Control(dx, IDC_INTERVAL_SPIN, m_spInterval);
  DDX_Control(dx, IDC_RANGE_SPIN, m_spRange);
  DDX_Control(dx, IDC_LIST, m_list);
}

BOOL CIntervalListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  qcchart::GetBarPeriodNames(m_astrPeriodNames);
  qcchart::GetDataSpanUnitNames(m_astrUnitNames);

  m_edInterval.m_bAllowNegative = 0;
  m_edInterval.m_dDecimals = 0;
  m_edInterval.LimitText(4);
  m_spInterval.SetRange(1, 1440);
  m_spInterval.SetPos(m_nIntervalCount < 1 ? 1 : m_nIntervalCount);

  m_edRange.m_bAllowNegative = 0;
  m_edRange.m_dDecimals = 0;
  m_edRange.LimitText(5);
  m_spRange.SetRange(1, 90);
  m_spRange.SetPos(m_nRangeCount < 1 ? 1 : m_nRangeCount);

  for (int i = 0; i < m_astrPeriodNames.GetSize(); ++i) {
    const int item = m_cbPeriod.AddString(m_astrPeriodNames[i]);
    // The period type goes with the item, because handlers need the type and the list position
    // differs from it: the first name carries type 3.
    m_cbPeriod.SetItemData(item, static_cast<DWORD_PTR>(kPeriodTypes[i]));
  }
  // No match for the caller's period name falls back to the fourth name, the one with type 4.
  if (SelectPrefix(m_cbPeriod, m_strPeriodName) < 0) m_cbPeriod.SetCurSel(3);
  for (int i = 0; i < m_astrUnitNames.GetSize(); ++i) m_cbUnit.AddString(m_astrUnitNames[i]);
  // SetCurSel sends no change notice, so the handler is called here to set the count field for the
  // chosen period.
  OnSelchangePeriod();

  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  m_list.GetClientRect(&client);
  const int width = (client.Width() - 20) / 2;
  m_list.InsertColumn(0, FGetIdMsg("MCTT_INTERVALLIST_COL_PERIOD").c_str(), LVCFMT_LEFT, width);
  m_list.InsertColumn(1, FGetIdMsg("MCTT_INTERVALLIST_COL_DAYBACK").c_str(), LVCFMT_RIGHT, width);

  // The default list stands in only when the user's file cannot be read; a readable file without
  // entries gives an empty list.
  if (!LoadList(qcchart::kUserIntervalList)) LoadList(qcchart::kDefaultIntervalList);
  ShowSelectedEntry();
  return TRUE;
}

int CIntervalListDlg::LoadList(const char* name) {
  // Cleared before the read, so a failed load leaves no rows of the former list.
  m_list.DeleteAllItems();
  std::vector<qcchart::IntervalEntry> entries;
  if (!qcchart::ReadIntervalList(name, entries)) return 0;
  for (const qcchart::IntervalEntry& entry : entries) {
    const int row = m_list.GetItemCount();
    InsertRow(row, qcchart::IntervalPeriodText(m_astrPeriodNames, entry),
              qcchart::IntervalRangeText(m_astrUnitNames, entry));
  }
  if (m_list.GetItemCount() > 0) SelectRow(0);
  return 1;
}

int CIntervalListDlg::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CIntervalListDlg::SelectRow(int row) {
  // One selected row: the one chosen.
  for (int other = m_list.GetNextItem(-1, LVNI_SELECTED); other >= 0; other = m_list.GetNextItem(other, LVNI_SELECTED))
    if (other != row) m_list.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(row, FALSE);
}

void CIntervalListDlg::InsertRow(int index, const CString& period, const CString& range) {
  const int row = m_list.InsertItem(index, period);
  m_list.SetItemText(row, 1, range);
}

// Undoes the display format: "5 Min" with "100(Days)" gives 5, Min, 100 and Days. A period text
// without a blank, such as that of a single day, gets count 1.
void CIntervalListDlg::SplitRow(int row, CString& count, CString& name, CString& rangeCount,
                                CString& unitName) const {
  CString period = m_list.GetItemText(row, 0);
  if (period.Find(' ') > 0) {
    count = qcchart::ExtractToken(period, " ", TRUE);
    name = qcchart::ExtractToken(period, " ", FALSE);
  } else {
    count = CString('1');
    name = period;
  }
  CString range = m_list.GetItemText(row, 1);
  rangeCount = qcchart::ExtractToken(range, "(", TRUE);
  unitName = qcchart::ExtractToken(range, ")", FALSE);
}

void CIntervalListDlg::ShowSelectedEntry() {
  const int row = SelectedRow();
  if (row < 0) return;
  CString count, name, rangeCount, unitName;
  SplitRow(row, count, name, rangeCount, unitName);
  SelectPrefix(m_cbPeriod, name);
  SelectPrefix(m_cbUnit, unitName);
  m_spInterval.SetPos(std::atof(count));
  // The wide range comes first so that the row's count is not cut to the limit of the unit shown
  // before; ApplyRangeUnitRule then sets the limit of this row's unit.
  m_spRange.SetRange(1, 99999);
  m_spRange.SetPos(std::atof(rangeCount));
  ApplyRangeUnitRule();
  OnSelchangePeriod();
}

void CIntervalListDlg::OnSelchangePeriod() {
  const int item = m_cbPeriod.GetCurSel();
  if (item < 0) return;
  const int type = static_cast<int>(m_cbPeriod.GetItemData(item));
  // Types 4, 5 and 6 take a count of their own. Types 1 to 3 are months, weeks and days, which
  // count by one here, so their field is set to 1 and locked.
  if (type == 4 || type == 5 || type == 6) {
    m_edInterval.SetReadOnly(FALSE);
    m_spInterval.EnableWindow(TRUE);
  } else if (type >= 1 && type <= 3) {
    m_edInterval.SetReadOnly(TRUE);
    m_edInterval.SetValue(1);
    m_spInterval.EnableWindow(FALSE);
  }
}

void CIntervalListDlg::ApplyRangeUnitRule() {
  const int item = m_cbUnit.GetCurSel();
  if (item < 0) return;
  const int maximum = RangeMaximum(item);
  // A value outside the unit's limits is moved to the nearest one: 200 under years becomes 90, and
  // 0 becomes 1.
  int value = m_edRange.GetInt();
  if (value < 1) value = 1;
  if (value > maximum) value = maximum;
  // The range goes first, so a value up to the new maximum is taken.
  m_spRange.SetRange(1, maximum);
  m_edRange.SetValue(value);
}

void CIntervalListDlg::OnSelchangeUnit() { ApplyRangeUnitRule(); }

void CIntervalListDlg::OnKillfocusRange() { ApplyRangeUnitRule(); }

BOOL CIntervalListDlg::BuildEntry(CString& period, CString& range) {
  const int item = m_cbPeriod.GetCurSel();
  if (item < 0) return FALSE;
  CString name, count;
  m_cbPeriod.GetLBText(item, name);
  m_edInterval.GetWindowText(count);
  const int type = static_cast<int>(m_cbPeriod.GetItemData(item));
  // Counted types carry their number even when it is 1, while a single day, week or month is just
  // its name. IntervalPeriodText writes loaded rows by the same rule, which HasRow needs to find
  // duplicates by plain text comparison.
  if (count != "1" || type == 4 || type == 5 || type == 6)
    period.Format("%s %s", count.GetString(), name.GetString());
  else
    period = name;
  range.Empty();
  const int unit = m_cbUnit.GetCurSel();
  if (unit >= 0) {
    CString rangeCount, unitName;
    m_edRange.GetWindowText(rangeCount);
    m_cbUnit.GetLBText(unit, unitName);
    range.Format("%s(%s)", rangeCount.GetString(), unitName.GetString());
  }
  return TRUE;
}

BOOL CIntervalListDlg::HasRow(const CString& period, const CString& range) const {
  for (int row = 0; row < m_list.GetItemCount(); ++row)
    if (m_list.GetItemText(row, 0) == period && m_list.GetItemText(row, 1) == range) return TRUE;
  return FALSE;
}

void CIntervalListDlg::OnAdd() {
  CString period, range;
  // A new row needs a range, and a pair of texts already listed is not added twice.
  if (!BuildEntry(period, range) || range.IsEmpty() || HasRow(period, range)) return;
  const int row = m_list.GetItemCount();
  InsertRow(row, period, range);
  SelectRow(row);
  ShowSelectedEntry();
}

void CIntervalListDlg::OnModify() {
  const int row = SelectedRow();
  if (row < 0) return;
  CString period, range;
  // Both texts are built before the row is deleted, because deleting and selecting rows can change
  // what the fields show. An unchanged entry finds itself in HasRow and is left alone.
  if (!BuildEntry(period, range) || HasRow(period, range)) return;
  m_list.DeleteItem(row);
  InsertRow(row, period, range);
  SelectRow(row);
  ShowSelectedEntry();
}

void CIntervalListDlg::OnUp() {
  const int row = SelectedRow();
  if (row < 1) return;
  const CString period = m_list.GetItemText(row, 0), range = m_list.GetItemText(row, 1);
  m_list.DeleteItem(row);
  InsertRow(row - 1, period, range);
  SelectRow(row - 1);
  ShowSelectedEntry();
}

void CIntervalListDlg::OnDown() {
  const int row = SelectedRow();
  if (row < 0 || row >= m_list.GetItemCount() - 1) return;
  const CString period = m_list.GetItemText(row, 0), range = m_list.GetItemText(row, 1);
  m_list.DeleteItem(row);
  InsertRow(row + 1, period, range);
  SelectRow(row + 1);
  ShowSelectedEntry();
}

void CIntervalListDlg::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  m_list.DeleteItem(row);
  const int count = m_list.GetItemCount();
  // The row that moved up into the gap is selected, or else the new last one: deleting row 2 of
  // rows 0 to 2 leaves two rows and selects row 1.
  if (count > 0) SelectRow(row < count ? row : count - 1);
  ShowSelectedEntry();
}

void CIntervalListDlg::OnRestoreDefault() {
  // Only the rows on screen change here; the user's file is written when OnApply saves.
  LoadList(qcchart::kDefaultIntervalList);
  ShowSelectedEntry();
}

BOOL CIntervalListDlg::SaveList() {
  CString text = qcchart::kIntervalListHeader;
  text += "\r\n";
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    CString count, name, rangeCount, unitName;
    SplitRow(row, count, name, rangeCount, unitName);
    CString line;
    // Names go back to letters in the field order that ParseIntervalList reads: period, count,
    // range count, range unit.
    line.Format("%s|%s|%s|%s\r\n", qcchart::PeriodNameToLetter(m_astrPeriodNames, name).GetString(),
                count.GetString(), rangeCount.GetString(),
                qcchart::SpanNameToLetter(m_astrUnitNames, unitName).GetString());
    text += line;
  }
  // Replaced whole: a crash while saving leaves the last list.
  if (!platform::ReplaceFileContents(platform::NativePath(qcchart::IntervalListPath(qcchart::kUserIntervalList).str()),
                                     std::string(text.GetString(), static_cast<size_t>(text.GetLength())), 0644)) {
    FShowIdMsg("", 0x40, "MMNI_FAIL_SAVEFILE");
    return FALSE;
  }
  return TRUE;
}

void CIntervalListDlg::OnApply() {
  // An empty list would leave the tool bar and the chart settings without
  // any interval: it is refused and the file keeps its entries.
  if (m_list.GetItemCount() == 0) {
    FShowIdMsg("", 0x30, "MCTW_INTERVALLIST_EMPTY");
    return;
  }
  if (!SaveList()) return;
  // The selected row is the caller's result, so without one the dialog stays open although the
  // list has been saved.
  const int row = SelectedRow();
  if (row < 0) return;
  CString count, name, rangeCount, unitName;
  SplitRow(row, count, name, rangeCount, unitName);
  m_nIntervalCount = std::atoi(count);
  m_nRangeCount = std::atoi(rangeCount);
  m_strPeriodName = name;
  EndDialog(IDOK);
}

void CIntervalListDlg::OnCancelButton() { EndDialog(IDCANCEL); }

void CIntervalListDlg::OnHelpButton() { qcchart::OpenUserManual(); }

void CIntervalListDlg::OnListClick(NMHDR*, LRESULT* result) {
  ShowSelectedEntry();
  *result = 0;
}

void CIntervalListDlg::OnListChanged(NMHDR*, LRESULT* result) {
  ShowSelectedEntry();
  *result = 0;
}

void CIntervalListDlg::OnListDoubleClick(NMHDR*, LRESULT* result) { *result = 0; }
