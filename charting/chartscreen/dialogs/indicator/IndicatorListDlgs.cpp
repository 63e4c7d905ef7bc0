// The select-indicator and add-indicator dialogs.
#include "IndicatorListDlgs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <list>

#include "FileManager.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "ChartScreenUtil.h"
#include "IndicatorCommon.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/app.h"
#include "platform/profile_batch.h"

namespace {
// These ids are the link to the dialog template: the message maps, the DDX calls and GetDlgItem
// all find their controls by them, so a number changed here has to change in the template as well.
constexpr UINT kSelectList = 4349, kSettings = 4017, kDelete = 4016;
constexpr UINT kAddList = 4350, kSettingsFirst = 4760, kHelp = 4019;
constexpr const char* kSection = "SECTION_CHARTMAIN";

// Returns row indexes from top to bottom, or an empty vector when nothing is selected. Callers
// rely on that order: front() is the topmost row, back() the lowest, and walking backwards allows
// deletion without shifting the indexes still to come.
std::vector<int> SelectedRows(const CListCtrl& list) {
  std::vector<int> rows;
  POSITION pos = list.GetFirstSelectedItemPosition();
  while (pos) rows.push_back(list.GetNextSelectedItem(pos));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Names ordered by their bytes with ASCII letters taken as capitals; a
// name that begins another comes first.
bool NameBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Where char is signed, bytes above 127 are negative, and toupper is undefined for those, so
    // each byte is made unsigned first. "RSI" and "rsi" compare as equal.
    return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(x))) <
           static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(y)));
  });
}
}  // namespace

// ---- select indicator

BEGIN_MESSAGE_MAP(CSelectIndicatorDlg, CDialog)
  ON_BN_CLICKED(kSettings, OnSettings)
  ON_BN_CLICKED(kDelete, OnDelete)
  ON_NOTIFY(NM_CLICK, kSelectList, OnListClick)
  ON_NOTIFY(NM_DBLCLK, kSelectList, OnListDoubleClick)
END_MESSAGE_MAP()

CSelectIndicatorDlg::CSelectIndicatorDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSelectIndicatorDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSelectList, m_listIndicators);
}

BOOL CSelectIndicatorDlg::OnInitDialog() {
  // The base call has to come first, because its data exchange attaches m_listIndicators to the
  // control.
  CDialog::OnInitDialog();
  m_listIndicators.SetExtendedStyle(m_listIndicators.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  FillIndicatorList();
  return TRUE;
}

void CSelectIndicatorDlg::FillIndicatorList() {
  CRect client;
  m_listIndicators.GetClientRect(&client);
  m_listIndicators.InsertColumn(0, inddlg::Text("MCTT_TABLABEL_INDICATOR"), LVCFMT_LEFT,
                                static_cast<int>(client.Width() * 0.7));
  m_listIndicators.InsertColumn(1, inddlg::Text("MCTT_DAT_ALERT"), LVCFMT_LEFT, static_cast<int>(client.Width() * 0.3));
  // The columns exist by now, so without a chart the dialog shows an empty list under its
  // headings.
  if (!m_pChartCtrl) return;
  const std::string price = inddlg::Text("MCTT_INDINAME_OHLC").GetString();
  for (QN2::Indicator* indicator : m_pChartCtrl->GetIndiManager()->GetIndicatorList()) {
    const std::string& title = indicator->GetTitle();
    // The price item and pattern indicators get no row, so they can be neither opened nor deleted
    // from this dialog.
    if (title == price || (indicator->GetAttrSet() & inddlg::kAttrPattern)) continue;
    const CString text = title == "ILMOK" ? inddlg::Text("MCTT_ILMOK") : CString(title.c_str());
    const int row = m_listIndicators.InsertItem(m_listIndicators.GetItemCount(), text);
    if (indicator->GetAttrSet() & inddlg::kAttrAlert) m_listIndicators.SetItemText(row, 1, "O");
    // OnSettings and OnDelete find the indicator by this sequence id. The shown text would not do,
    // since it can differ from the title, as it does for ILMOK.
    m_listIndicators.SetItemData(row, static_cast<DWORD_PTR>(indicator->GetSeqId()));
  }
  if (m_listIndicators.GetItemCount() > 0)
    m_listIndicators.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Opens the topmost selected row. OnListClick leaves the button enabled for a single row only, but
// a double click comes here directly, so an empty or multiple selection has to be handled too.
void CSelectIndicatorDlg::OnSettings() {
  const std::vector<int> rows = SelectedRows(m_listIndicators);
  if (rows.empty()) {
    FShowIdMsg("", 48, "MCTW_NOSELECTEDINDICATOR");
    return;
  }
  if (!m_pChartCtrl) return;
  m_pChartCtrl->CallIndiPropertyWnd(static_cast<int>(m_listIndicators.GetItemData(rows.front())));
  m_pChartCtrl->Redraw(1);
}

// Works in two passes: the indicators leave the chart while row indexes and item data are still
// intact, and only then do their rows leave the list.
void CSelectIndicatorDlg::OnDelete() {
  const std::vector<int> rows = SelectedRows(m_listIndicators);
  if (rows.empty()) {
    FShowIdMsg("", 48, "MCTW_NOSELECTEDINDICATOR");
    return;
  }
  if (!m_pChartCtrl) return;
  BeginWaitCursor();
  const std::list<CString> protectedTitles = m_pChartCtrl->GetDelLimitIndicatorList();
  std::vector<int> removed;
  for (int row : rows) {
    const CString text = m_listIndicators.GetItemText(row, 0);
    // The comparison uses the text shown in the list, not the indicator's title. A protected row
    // is passed over without a message, and the other selected rows are still removed.
    if (std::find(protectedTitles.begin(), protectedTitles.end(), text) != protectedTitles.end()) continue;
    m_pChartCtrl->RemoveIndicator(static_cast<int>(m_listIndicators.GetItemData(row)));
    removed.push_back(row);
  }
  m_pChartCtrl->Redraw(1);
  if (!removed.empty()) {
    // The highest row goes first, since each deletion moves the rows below it up by one.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) m_listIndicators.DeleteItem(*it);
    const int count = m_listIndicators.GetItemCount();
    // removed.back() is an index from before the deletions. Removing row 1 of five leaves four
    // rows and selects row 1, the one that moved up. Removing rows 3 and 4 of five leaves three,
    // so 4 is past the end and row 2 is selected. An emptied list gives -1 and selects nothing.
    const int select = removed.back() < count ? removed.back() : count - 1;
    if (select >= 0) m_listIndicators.SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  EndWaitCursor();
}

void CSelectIndicatorDlg::OnListClick(NMHDR*, LRESULT* result) {
  const UINT selected = m_listIndicators.GetSelectedCount();
  if (CWnd* w = GetDlgItem(kSettings)) w->EnableWindow(selected == 1);
  if (CWnd* w = GetDlgItem(kDelete)) w->EnableWindow(selected >= 1);
  *result = 0;
}

void CSelectIndicatorDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  OnSettings();
  *result = 0;
}

// ---- add indicator

BEGIN_MESSAGE_MAP(CAddIndicatorDlg, CDialog)
  ON_NOTIFY(NM_DBLCLK, kAddList, OnListDoubleClick)
END_MESSAGE_MAP()

CAddIndicatorDlg::CAddIndicatorDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CAddIndicatorDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kAddList, m_listFormulas);
  // The tick moves only when UpdateData runs: OnInitDialog pushes the stored choice to the box,
  // and OnOK pulls it back before saving.
  DDX_Check(dx, kSettingsFirst, m_bSettingsFirst);
}

BOOL CAddIndicatorDlg::OnInitDialog() {
  // The resource handle current on entry is put back once the list is filled, whatever the steps
  // between have set.
  const HINSTANCE kept = AfxGetResourceHandle();
  CDialog::OnInitDialog();
  m_listFormulas.SetExtendedStyle(m_listFormulas.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  FillFormulaList();
  AfxSetResourceHandle(kept);
  const CString prompt = qcchart::GetChartProfileString(kSection, "CHARTMAIN_INDICATORADDPROMPT");
  // With nothing stored the member keeps its value. The exchange in the base call has already run,
  // so the box shows this value only after the UpdateData at the end.
  if (!prompt.IsEmpty()) m_bSettingsFirst = std::atoi(prompt);

  CRect window;
  GetWindowRect(&window);
  // The window is resized before the client area is read, because everything below is placed from
  // the client edges.
  MoveWindow(window.left, window.top, 680, 400);
  CRect r;
  GetClientRect(&r);
  CRect list;
  m_listFormulas.GetWindowRect(&list);
  ScreenToClient(&list);
  m_listFormulas.MoveWindow(list.left, list.top, r.right - 5 - list.left, r.bottom - 35 - list.top);
  // Moves a control to the bottom row and keeps its size. The callback gets the control's width so
  // that it can align from the right edge. The rectangle is in screen coordinates, which does no
  // harm as only its width and height are used.
  auto place = [&](UINT id, auto left) {
    CWnd* w = GetDlgItem(static_cast<int>(id));
    if (!w) return;
    CRect b;
    w->GetWindowRect(&b);
    w->MoveWindow(left(b.Width()), r.bottom - 27, b.Width(), b.Height());
  };
  // In a client area 660 wide with buttons of 75, OK starts at 490 and Cancel at 575, leaving 10
  // between them and 10 at the edge.
  place(IDOK, [&](int width) { return r.right - 2 * width - 20; });
  place(IDCANCEL, [&](int width) { return r.right - width - 10; });
  place(kHelp, [&](int width) { return r.right - width - 10; });
  place(kSettingsFirst, [&](int) { return r.left + 10; });
  UpdateData(FALSE);
  return TRUE;
}

void CAddIndicatorDlg::FillFormulaList() {
  CRect client;
  m_listFormulas.GetClientRect(&client);
  m_listFormulas.InsertColumn(0, inddlg::Text("MCTT_DAT_NAME"), LVCFMT_LEFT, 172);
  m_listFormulas.InsertColumn(1, inddlg::Text("MCTT_DAT_ALERT"), LVCFMT_LEFT, 50);
  // 444 is twice the 222 taken by the first two columns, so the description gets double the
  // remaining width: 356 in a list 400 wide. The width is measured before OnInitDialog stretches
  // the list.
  m_listFormulas.InsertColumn(2, inddlg::Text("MCTT_DAT_DESC"), LVCFMT_LEFT, 2 * client.Width() - 444);
  const std::string last = qcchart::GetChartProfileString(kSection, "CHARTMAIN_LASTINDICATOR").GetString();
  int target = -1;
  try {
    std::vector<QN2::FormulaRow> rows = inddlg::VerifiedIndicatorRows();
    // The sort is stable, so names that differ only in case stay in the order they were delivered.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QN2::FormulaRow& a, const QN2::FormulaRow& b) { return NameBefore(a[0], b[0]); });
    for (const QN2::FormulaRow& row : rows) {
      const int attributes = std::atoi(row[QN2::FD_ATTRSET].c_str());
      if (attributes & (inddlg::kAttrPattern | inddlg::kAttrNotAddable)) continue;
      const int index = m_listFormulas.InsertItem(m_listFormulas.GetItemCount(), row[QN2::FD_ID].c_str());
      // Rows are appended, so a remembered index is not shifted by later ones. If an id occurs
      // twice, the later row is selected.
      if (!last.empty() && row[QN2::FD_ID] == last) target = index;
      if (attributes & inddlg::kAttrAlert) m_listFormulas.SetItemText(index, 1, "O");
      m_listFormulas.SetItemText(index, 2, row[QN2::FD_DESC].c_str());
    }
  } catch (const std::exception& e) {
    // Rows inserted before the failure stay in the list. If fetching the rows is what failed, only
    // the headings remain.
    FShowStrMsg("", 16, e.what(), "");
  }
  if (target >= 0) {
    m_listFormulas.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listFormulas.EnsureVisible(target, FALSE);
  }
}

// Only collects the chosen formula ids and closes; no chart is touched here. An empty selection
// keeps the dialog open.
void CAddIndicatorDlg::OnOK() {
  UpdateData(TRUE);
  const std::vector<int> rows = SelectedRows(m_listFormulas);
  if (rows.empty()) {
    FShowIdMsg("", 48, "MCTW_NOSELECTEDINDICATOR");
    return;
  }
  // The rows come in ascending order, so back() below is the lowest selected row, and that is the
  // one FillFormulaList selects next time.
  for (int row : rows) m_astrFormulaIds.push_back(m_listFormulas.GetItemText(row, 0));
  // The pair reaches the settings file at once.
  platform::ProfileBatch batch(qcchart::ChartUserProfilePath());
  qcchart::WriteChartProfileString(kSection, "CHARTMAIN_LASTINDICATOR", m_astrFormulaIds.back());
  qcchart::WriteChartProfileInt(kSection, "CHARTMAIN_INDICATORADDPROMPT", m_bSettingsFirst);
  batch.Commit();
  EndDialog(IDOK);
}

void CAddIndicatorDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  OnOK();
  *result = 0;
}
