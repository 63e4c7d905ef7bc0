/*
 * Lets the user pick one stored formula from a dialog's list. OnInitDialog attaches the controls,
 * lays them out for a fixed window size, creates the columns and then fills the list with the
 * formulas of class "msi", sorted by id without regard to case. OnOK reads the id back from the
 * first column of the selected row into m_chosenIds, so that column must hold the plain id. The
 * sortable list defined here reorders its rows by their shown texts when a column header is
 * clicked.
 */
#include "AddStrategyDlg.h"

#include <algorithm>
#include <exception>

#include "FileManager.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "StrategySettingDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"

// Compares byte by byte with a-z folded to upper case, so "abc" and "ABC" are equivalent and a
// stable sort keeps their order. Folding up also puts "_" after the letters. When one id begins
// the other, the shorter comes first.
bool FormulaIdLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned bytes place values from 0x80 up after ASCII; as signed chars they could compare as
    // negative.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// ---- sortable list

BEGIN_MESSAGE_MAP(CSortableList, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

void CSortableList::OnColumnClick(NMHDR* header, LRESULT* result) {
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  // A second click on the same column flips the direction, and another column starts ascending.
  // The old column must be compared before the next line overwrites it.
  m_bAscending = column == m_nSortColumn ? !m_bAscending : true;
  m_nSortColumn = column;
  SortByColumn(column, m_bAscending);
  *result = 0;
}

// Copies the cell texts out, sorts the copy and writes it back row by row. Only texts move, so
// data attached to an item stays at its index. The column must exist, since it indexes each row
// directly.
void CSortableList::SortByColumn(int column, bool ascending) {
  const int rows = GetItemCount(), columns = GetColumnCount();
  std::vector<std::vector<CString>> texts(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) texts[static_cast<size_t>(r)].push_back(GetItemText(r, c));
  std::stable_sort(texts.begin(), texts.end(), [&](const std::vector<CString>& a, const std::vector<CString>& b) {
    // Cells compare as text, so "10" sorts before "9".
    const int order = a[static_cast<size_t>(column)].Compare(b[static_cast<size_t>(column)]);
    // Descending order uses its own strict comparison instead of reversing the result, so rows
    // with equal cells keep their order in both directions.
    return ascending ? order < 0 : order > 0;
  });
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) SetItemText(r, c, texts[static_cast<size_t>(r)][static_cast<size_t>(c)]);
}

// ---- dialog

namespace {

// The height a text control's text takes, broken into lines at `width`.
int TextHeight(CWnd& text, int width) {
  CString shown;
  text.GetWindowText(shown);
  CClientDC dc(&text);
  // A new DC does not carry the control's font, and measuring without it would give the wrong line
  // breaks.
  CFont* previous = dc.SelectObject(text.GetFont());
  CRect r(0, 0, width, 0);
  // DT_CALCRECT draws nothing and only extends the rectangle to the height needed.
  dc.DrawText(shown, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (previous) dc.SelectObject(previous);
  return r.Height();
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddStrategyDlg, CStgPropDialog)
END_MESSAGE_MAP()

CAddStrategyDlg::CAddStrategyDlg(CWnd* parent) : CStgPropDialog(IDD, parent) {}

BOOL CAddStrategyDlg::OnInitDialog() {
  CStgPropDialog::OnInitDialog();
  m_tab.SubclassDlgItem(IDC_TAB, this);
  m_list.SubclassDlgItem(IDC_LIST, this);
  m_secondList.SubclassDlgItem(IDC_SECOND_LIST, this);
  CenterWindow(GetParent());
  // The resize comes before the client area is read, because the positions below are computed from
  // the new size.
  SetWindowPos(nullptr, 0, 0, 680, 400, SWP_NOMOVE | SWP_NOZORDER);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  // Keeps a control's top left corner and moves only its right and bottom edges, given in client
  // coordinates.
  auto place = [this](CWnd& control, int right, int bottom) {
    CRect r;
    control.GetWindowRect(&r);
    ScreenToClient(&r);
    control.MoveWindow(r.left, r.top, right - r.left, bottom - r.top);
  };
  int okLeft = w;
  for (int id : {IDOK, IDCANCEL}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    CRect r;
    button->GetWindowRect(&r);
    // With buttons 75 wide, OK starts at w - 170 and Cancel at w - 85, which leaves 10 pixels
    // between them.
    const int x = id == IDOK ? w - 2 * r.Width() - 20 : w - r.Width() - 10;
    if (id == IDOK) okLeft = x;
    button->SetWindowPos(nullptr, x, h - 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  // The note on automatic exits sits below the tab strip, beside the buttons,
  // in two lines' room; where its text wraps into more lines at that width
  // (wide glyphs of the face that draws it), the tab strip and the lists end
  // higher by the room the note lacks.
  CWnd* note = GetDlgItem(IDC_NOTE);
  const int noteWidth = okLeft - 15, noteRoom = 31;
  // A text 46 high gives a lift of 15: the note starts 15 higher and grows to 46, so its bottom
  // edge stays at h - 2.
  const int lift = note ? std::max(0, TextHeight(*note, noteWidth) - noteRoom) : 0;
  if (note) note->MoveWindow(5, h - 33 - lift, noteWidth, noteRoom + lift);
  place(m_tab, w - 5, h - 35 - lift);
  place(m_list, w - 10, h - 45 - lift);
  place(m_secondList, w - 10, h - 45 - lift);
  InitListColumns(m_list);
  FillFormulaList(m_list, "msi");
  m_tab.InsertItem(0, stgprop::Msg("MSBU_MENUSYSTEM"));
  m_tab.SetCurSel(0);
  m_secondList.ShowWindow(SW_HIDE);
  m_list.ShowWindow(SW_SHOW);
  m_list.SetFocus();
  m_strClassCode = "msi";
  stgprop::RestoreSavedResources();
  // FALSE keeps the focus set on the list above; TRUE would let the dialog give it to its first
  // control.
  return FALSE;
}

void CAddStrategyDlg::InitListColumns(CListCtrl& list) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  list.GetClientRect(&client);
  // The scroll bar's width is left out so the columns still fit once it appears. The shares add up
  // to the whole: 3.5 + 5 * 1.3 = 10 tenths.
  const double v = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
  const char* keys[6] = {"MSBU_NAME", "MSBU_VERIFIED", "MSBU_LE", "MSBU_LX", "MSBU_SE", "MSBU_SX"};
  list.InsertColumn(0, stgprop::Msg(keys[0]), LVCFMT_LEFT, static_cast<int>(v * 3.5 / 10));
  for (int c = 1; c < 6; ++c) list.InsertColumn(c, stgprop::Msg(keys[c]), LVCFMT_CENTER, static_cast<int>(v * 1.3 / 10));
}

void CAddStrategyDlg::FillFormulaList(CListCtrl& list, const char* cls) {
  try {
    std::vector<std::vector<std::string>> rows =
        QN2::FileManager::GetInstance()->GetFileList(std::string(" where cls = '") + cls + "'");
    std::stable_sort(rows.begin(), rows.end(), [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
      // A row without fields sorts as an empty id here, since the comparison must not read a[0] of
      // it; the loop below skips it.
      return FormulaIdLess(a.empty() ? std::string() : a[0], b.empty() ? std::string() : b[0]);
    });
    for (const std::vector<std::string>& row : rows) {
      if (row.empty()) continue;
      const int at = list.InsertItem(list.GetItemCount(), row[QN2::FD_ID].c_str(), 1);
      if (RowVerified(row)) list.SetItemText(at, 1, "*");
      int attrset = 0;
      try {
        attrset = RowAttrSet(row);
      } catch (const QN2::QN2Error&) {
        // A row whose attributes cannot be read is still listed, without kind marks.
        attrset = 0;
      }
      // Kinds 0 to 3 fill columns 2 to 5, so kKindBits must follow the order of the headings.
      for (int kind = 0; kind < 4; ++kind)
        if (attrset & kKindBits[kind]) list.SetItemText(at, 2 + kind, "*");
    }
  } catch (const QN2::QN2Error& error) {
    FShowStrMsg("", MB_OK, error.what(), "");
  }
}

void CAddStrategyDlg::OnOK() {
  m_chosenIds.clear();
  // The search starts before the first row and gives -1 when none is selected; the dialog then
  // stays open after the message.
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) {
    FShowStrMsg("", MB_OK, stgprop::Msg("MSBM_NOSELSTR").GetString(), "");
    return;
  }
  m_chosenIds.push_back(m_list.GetItemText(row, 0).GetString());
  EndDialog(IDOK);
}
