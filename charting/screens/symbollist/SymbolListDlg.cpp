// The user symbol list screen and its two name dialogs.
#include "SymbolListDlg.h"

#include <string>

#include "CodeGrid.h"
#include "MasterQueries.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNWinApp.h"
#include "QNWinIFManager.h"
#include "SymbolListFiles.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"

namespace {

// These are the values of the Win32 constants MB_ICONINFORMATION, MB_YESNO and IDNO.
constexpr unsigned kInformation = 64, kYesNo = 4;
constexpr int kNo = 7;

void ShowKey(const char* key) {
  const unsigned style = kInformation;
  FShowIdMsg("", style, key);
}

// Only the end is trimmed; blanks at the start stay part of a list name.
CString Trimmed(CString text) {
  text.TrimRight();
  return text;
}

// A missing control reads as empty text, which the name dialogs then treat as no name entered.
CString WindowText(CWnd* window) {
  CString text;
  if (window) window->GetWindowText(text);
  return text;
}

}  // namespace

// ---- the screen

BEGIN_MESSAGE_MAP(CSymbolListDlg, CQNBaseDlg)
  ON_BN_CLICKED(CSymbolListDlg::IDC_NEW, OnNewList)
  ON_BN_CLICKED(CSymbolListDlg::IDC_RENAME, OnRenameList)
  ON_BN_CLICKED(CSymbolListDlg::IDC_DELETE, OnDeleteList)
  ON_BN_CLICKED(CSymbolListDlg::IDC_ADD, OnAddCode)
  ON_BN_CLICKED(CSymbolListDlg::IDC_SEARCH, OnSearch)
  ON_BN_CLICKED(CSymbolListDlg::IDC_MONTHS, RefreshSelection)
  ON_BN_CLICKED(CSymbolListDlg::IDC_SEQUENCE, RefreshSelection)
  ON_BN_CLICKED(CSymbolListDlg::IDC_SAVE, OnSaveList)
  ON_BN_CLICKED(CSymbolListDlg::IDC_UP, OnMoveUp)
  ON_BN_CLICKED(CSymbolListDlg::IDC_DOWN, OnMoveDown)
  ON_BN_CLICKED(CSymbolListDlg::IDC_REMOVE, OnRemoveCode)
  ON_BN_CLICKED(CSymbolListDlg::IDC_OK, OnReturnCodes)
  ON_BN_CLICKED(CSymbolListDlg::IDC_CANCEL, OnCancel)
  ON_BN_CLICKED(CSymbolListDlg::IDC_HELP, OnHelpButton)
  ON_EN_CHANGE(CSymbolListDlg::IDC_CODE, OnCodeChange)
  ON_NOTIFY(TVN_SELCHANGED, CSymbolListDlg::IDC_TREE, OnTreeSelChanged)
  ON_NOTIFY(NM_DBLCLK, CSymbolListDlg::IDC_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

CSymbolListDlg::CSymbolListDlg(CWnd* parent)
    : CQNBaseDlg(IDD, parent), m_strTitle(FGetIdMsg("RAZU_TITLE_SYMBOLLIST").c_str()) {}

// m_tree is attached to its control here, during the base class's OnInitDialog. That is why
// OnInitDialog calls the base before it touches the tree.
void CSymbolListDlg::DoDataExchange(CDataExchange* dx) {
  CQNBaseDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_TREE, m_tree);
}

BOOL CSymbolListDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  AfxResourceModule scope("QMSymbolList", 0);
  SetFrmTitle(m_strTitle);
  SetWindowText(m_strTitle);
  CenterWindow();
  m_tree.DeleteAllItems();
  screens::PlaceGrid(this, m_grid, IDC_GRID);
  m_grid.SetMaxCols(1);
  // The grid starts without rows; each loader sets the row count it needs.
  m_grid.SetMaxRows(0);
  m_grid.SetColWidth(1, 14);
  CFontDispatch font = m_grid.GetFont();
  font.SetCharset(128);
  m_grid.SetFont(font);
  m_grid.SetFontName(FGetIdMsg("MQTT_DEFAULT_FONTNAME").c_str());
  // The choice must stand before a symbol is shown, because LoadSupportedSymbolList reads this
  // button to pick the kind of code.
  CheckRadioButton(IDC_MONTHS, IDC_SEQUENCE, IDC_MONTHS);
  LoadCategoryTree();
  // Runs after the categories so that the user root is the last top-level item. RefreshSelection
  // follows because it compares the selection with m_hUserRoot and sets the first button states.
  LoadUserLists();
  RefreshSelection();
  return TRUE;
}

// Top categories (category equal to item) and their sub-categories, in the
// master's order; a sub-category before any top category goes to the top.
void CSymbolListDlg::LoadCategoryTree() {
  HTREEITEM top = nullptr;
  for (const auto& row : screens::MasterRows("select category, item, itemNameJP from category", {})) {
    if (row.size() < 3) continue;
    const std::string category = screens::TrimRight(row[0]), item = screens::TrimRight(row[1]);
    const std::string name = screens::TrimRight(row[2]);
    HTREEITEM inserted = nullptr;
    if (category == item || !top) {
      inserted = m_tree.InsertItem(name.c_str(), TVI_ROOT, TVI_LAST);
      // A sub-category hangs under the latest top category seen; its own category value is not
      // matched against that parent. The rows (A, A), (A, B), (C, C) give A with child B, then C.
      if (category == item) top = inserted;
    } else {
      inserted = m_tree.InsertItem(name.c_str(), top, TVI_LAST);
    }
    LoadCategorySymbols(inserted, item);
  }
}

// Adds the symbols whose CategoryCode2 is the given item code below that tree item. The join drops
// symbols of exchanges flagged 'N', and also those whose flag is NULL, as SQL does not count that
// comparison as true.
void CSymbolListDlg::LoadCategorySymbols(HTREEITEM item, const std::string& itemCode) {
  const auto rows = screens::MasterRows(
      "select a.NameJP, a.refcode from refcode a, exchange b where a.CategoryCode2 = ?1"
      " and a.exchangecode = b.exchangecode and b.useraccessflag != 'N'",
      {itemCode});
  for (const auto& row : rows) {
    if (row.size() < 2) continue;
    CString name = screens::TrimRight(row[0]).c_str();
    const CString code = screens::TrimRight(row[1]).c_str();
    if (name.IsEmpty()) continue;
    CString known;
    if (m_nameMap.Lookup(name, known)) name.Format("%s(%s)", name.GetString(), code.GetString());
    // The key is the exact text shown in the tree, because LoadSupportedSymbolList has nothing but
    // the item's text to find the refcode with. Changing one without the other breaks the lookup.
    m_nameMap.SetAt(name, code);
    m_tree.InsertItem(name, item, TVI_LAST);
  }
}

void CSymbolListDlg::LoadUserLists() {
  CString root = Trimmed(FGetIdMsg("RAZU_USER_SYMBOLLIST").c_str());
  if (root.IsEmpty()) root = "User Symbols";
  m_hUserRoot = m_tree.InsertItem(root, TVI_ROOT, TVI_LAST);
  for (const CString& name : symbollist::ListNames()) m_tree.InsertItem(name, m_hUserRoot, TVI_LAST);
  // Expanding comes after the lists are inserted, since a tree item without children has nothing
  // to expand.
  m_tree.Expand(m_hUserRoot, TVE_EXPAND);
}

// The names come from the tree, not from the folder, so a list file added by something else while
// the screen is open is not among them. The name dialogs use the result to refuse duplicates.
std::vector<CString> CSymbolListDlg::GetListArray() const {
  std::vector<CString> names;
  if (!m_hUserRoot) return names;
  for (HTREEITEM child = m_tree.GetChildItem(m_hUserRoot); child; child = m_tree.GetNextSiblingItem(child))
    names.push_back(m_tree.GetItemText(child));
  return names;
}

bool CSymbolListDlg::ListSelected() const {
  HTREEITEM selected = m_tree.GetSelectedItem();
  // The test of m_hUserRoot matters before the lists are loaded: top-level items have a null
  // parent, which would equal a null root and make a category pass for a list.
  return selected && m_hUserRoot && m_tree.GetParentItem(selected) == m_hUserRoot;
}

// Rebuilds the grid from the list file or the master and sets the buttons to suit the selection.
// It also runs when a radio button is clicked, and rows changed in the grid but not yet saved are
// replaced by what the file holds.
void CSymbolListDlg::RefreshSelection() {
  m_grid.SetMaxRows(0);
  HTREEITEM selected = m_tree.GetSelectedItem();
  const bool list = ListSelected();
  // A new list can be started from the user root or from any list; the other buttons need a list.
  if (CWnd* button = GetDlgItem(IDC_NEW)) button->EnableWindow((selected && selected == m_hUserRoot) || list);
  for (int id : {IDC_RENAME, IDC_DELETE, IDC_SAVE, IDC_ADD, IDC_SEARCH, IDC_UP, IDC_DOWN, IDC_REMOVE})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(list);
  if (!selected || m_tree.ItemHasChildren(selected)) return;
  // The user root counts as a leaf while there are no lists, so it is excluded by name from the
  // master lookup below.
  if (list)
    symbollist::LoadListFile(m_grid, symbollist::ListPath(m_tree.GetItemText(selected)));
  else if (selected != m_hUserRoot)
    LoadSupportedSymbolList(m_tree.GetItemText(selected));
}

// The codes of one master symbol: its continuous series when it has one
// (month-code mode only), then one code per delivery month.
void CSymbolListDlg::LoadSupportedSymbolList(const CString& name) {
  m_grid.SetMaxRows(0);
  CString refcode;
  // A category without symbols is a leaf too and gets this far; when its text is not in the map
  // the grid stays empty.
  if (!m_nameMap.Lookup(name, refcode)) return;
  const bool monthCodes = IsDlgButtonChecked(IDC_MONTHS) != 0;
  const auto rows = screens::MasterRows(
      "select OVSymbolCode, CommodityType, ContDataFlag from refcode where refcode = ?1", {refcode.str()});
  for (const auto& row : rows) {
    if (row.size() < 3) continue;
    const std::string symbol = screens::TrimRight(row[0]), continuous = screens::TrimRight(row[2]);
    std::vector<std::string> months;
    FGetValueListWithFilter(8, 6, refcode.str(), months, "");
    // Without delivery months the symbol's own code is shown, whichever mode is chosen.
    if (months.empty()) {
      m_grid.SetMaxRows(1);
      screens::PutCellText(m_grid, 1, 1, symbol.c_str());
      continue;
    }
    // Just the exact flag "0" means no continuous series; an empty flag passes this test.
    if (continuous != "0" && monthCodes) {
      const LONG row1 = m_grid.GetMaxRows() + 1;
      m_grid.SetMaxRows(row1);
      screens::PutCellText(m_grid, 1, row1, symbol.c_str());
    }
    // The grid is enlarged for all months first and cut back after the loop. With one continuous
    // row and five months of which two are skipped, it grows to 6 rows, rows 2 to 4 are filled,
    // first ends at 5 and the count becomes 4.
    LONG first = m_grid.GetMaxRows() + 1;
    m_grid.SetMaxRows(m_grid.GetMaxRows() + static_cast<LONG>(months.size()));
    int sequence = 1;
    for (const std::string& entry : months) {
      if (entry.size() < 6) continue;
      // Characters five and six are the month: "202403" gives 3 - 1 = 2. The value serves as a
      // check alone, so "202413" (12) and text that is no number (-1) are skipped.
      const int m = std::atoi(entry.substr(4, 2).c_str()) - 1;
      if (m < 0 || m > 11) continue;
      const std::string code =
          screens::TrimRight(screens::ContractCode(symbol, entry, monthCodes ? 0 : 1, sequence));
      // The number advances before the empty check, so a month whose code comes out empty still
      // uses one up, while entries rejected above do not.
      if (!monthCodes) ++sequence;
      if (code.empty()) continue;
      screens::PutCellText(m_grid, 1, first++, code.c_str());
    }
    m_grid.SetMaxRows(first - 1);
  }
}

void CSymbolListDlg::OnAddCode() {
  // Enter in the code field comes here through OnOK without the button, so a disabled Add button
  // does not keep the call out.
  if (!ListSelected()) return;
  const CString code = screens::InputCode(this, IDC_CODE);
  if (code.IsEmpty()) return;
  // Rows are added to the grid alone; the file changes when OnSaveList runs.
  screens::AppendGridRows(m_grid, {{code}});
  screens::FocusField(this, IDC_CODE, code);
}

void CSymbolListDlg::OnSearch() {
  if (!ListSelected()) return;
  const auto codes = screens::PickCodes(this);
  if (!codes) return;
  std::vector<std::vector<CString>> rows;
  // Each picked code becomes a row of one cell, the shape AppendGridRows takes.
  for (const CString& code : *codes) rows.push_back({code});
  screens::AppendGridRows(m_grid, rows);
  screens::FocusField(this, IDC_CODE, "");
}

// These three have no selection check of their own; RefreshSelection disables their buttons unless
// a list is selected.
void CSymbolListDlg::OnMoveUp() { screens::MoveActiveRowUp(m_grid); }
void CSymbolListDlg::OnMoveDown() { screens::MoveActiveRowDown(m_grid); }
void CSymbolListDlg::OnRemoveCode() { screens::DeleteActiveRow(m_grid, 1); }

void CSymbolListDlg::OnNewList() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected || (selected != m_hUserRoot && !ListSelected())) return;
  CNewListDlg dialog(GetListArray(), this);
  if (dialog.DoModal() != IDOK) return;
  // The file comes first, so the tree gains no entry for a list that could not be created.
  // CreateListFile tells the user about a failure itself.
  if (!symbollist::CreateListFile(dialog.m_strName)) return;
  HTREEITEM item = m_tree.InsertItem(dialog.m_strName, m_hUserRoot, TVI_LAST);
  // Selecting the item raises TVN_SELCHANGED, and so RefreshSelection loads the new file. Its
  // single blank is trimmed away, which leaves an empty grid.
  m_tree.SelectItem(item);
}

void CSymbolListDlg::OnRenameList() {
  if (!ListSelected()) return;
  HTREEITEM selected = m_tree.GetSelectedItem();
  const CString oldName = m_tree.GetItemText(selected);
  if (oldName.IsEmpty()) return;
  CRenameListDlg dialog(GetListArray(), oldName, this);
  if (dialog.DoModal() != IDOK) return;
  // The item keeps its old text if the file could not be renamed. Since paths are built from the
  // item's text, the two must change together.
  if (symbollist::RenameListFile(oldName, dialog.m_strNewName)) m_tree.SetItemText(selected, dialog.m_strNewName);
}

void CSymbolListDlg::OnDeleteList() {
  if (!ListSelected()) return;
  HTREEITEM selected = m_tree.GetSelectedItem();
  const CString name = m_tree.GetItemText(selected);
  if (name.IsEmpty()) return;
  const std::string question = qnlog::FillMessageText(FGetIdMsg("MQTQ_CONFIRM_DELETE"), {name.str()});
  if (static_cast<int>(FShowStrMsg("", kYesNo, question, "")) == kNo) return;
  // If the file cannot be removed, the list stays in the tree.
  if (!symbollist::DeleteListFile(name)) return;
  m_tree.DeleteItem(selected);
  RefreshSelection();
}

void CSymbolListDlg::OnSaveList() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  const CString name = selected ? m_tree.GetItemText(selected) : CString();
  // Without the list check, saving on a master symbol would write a list file under that symbol's
  // name.
  if (name.IsEmpty() || !ListSelected()) return;
  symbollist::SaveListFile(m_grid, symbollist::ListPath(name));
}

// Hands the grid to the caller as parameters, set before the dialog ends. Each code is followed by
// a bar, so rows A and B give CODE_COUNT "2" and CODE_LIST "A|B|". LIST_NAME is left unset when
// nothing is selected.
void CSymbolListDlg::OnReturnCodes() {
  if (HTREEITEM selected = m_tree.GetSelectedItem()) SetParam("LIST_NAME", m_tree.GetItemText(selected));
  const LONG rows = m_grid.GetMaxRows();
  CString count;
  count.Format("%d", static_cast<int>(rows));
  SetParam("CODE_COUNT", count);
  CString list;
  for (LONG row = 1; row <= rows; ++row) list += screens::CellText(m_grid, 1, row) + "|";
  SetParam("CODE_LIST", list);
  EndDialog(IDOK);
}

// The base class is not called, so Enter does not close the screen; in the code field it adds the
// code instead.
void CSymbolListDlg::OnOK() {
  if (screens::FieldHasFocus(this, IDC_CODE)) OnAddCode();
}

void CSymbolListDlg::OnCancel() { EndDialog(IDCANCEL); }

BOOL CSymbolListDlg::DoHelp_() {
  OnHelpButton();
  return TRUE;
}

// The manual's address is the application's setting; without one nothing opens.
void CSymbolListDlg::OnHelpButton() {
  auto* app = dynamic_cast<CQNWinApp*>(AfxGetApp());
  // The cast gives null for another kind of application object, which is treated like an empty
  // address.
  if (!app || app->GetManualPage().IsEmpty()) return;
  ShellExecuteA(GetSafeHwnd(), "open", app->GetManualPage(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CSymbolListDlg::OnCodeChange() { screens::EnableWhenFilled(this, IDC_CODE, IDC_ADD); }

void CSymbolListDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  RefreshSelection();
  if (result) *result = 0;
}

void CSymbolListDlg::OnTreeDblClk(NMHDR*, LRESULT* result) {
  // Set before the early returns, so the notification has a result on each path.
  if (result) *result = 0;
  HTREEITEM selected = m_tree.GetSelectedItem();
  // The root is named explicitly because it has no children while there are no lists, and a double
  // click on it must not return an empty selection.
  if (!selected || selected == m_hUserRoot || m_tree.ItemHasChildren(selected)) return;
  OnReturnCodes();
}

// ---- new list

BEGIN_MESSAGE_MAP(CNewListDlg, CDialog)
  ON_BN_CLICKED(CNewListDlg::IDC_OK_BUTTON, OnNewlistBnOk)
  ON_BN_CLICKED(CNewListDlg::IDC_CANCEL_BUTTON, OnCancel)
END_MESSAGE_MAP()

CNewListDlg::CNewListDlg(const std::vector<CString>& names, CWnd* parent)
    : CDialog(IDD, parent), m_names(names), m_strTitle(FGetIdMsg("RAZU_TITLE_NEWLIST").c_str()) {}

BOOL CNewListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  return TRUE;
}

// Enter runs OK only from the name field (the dialog has no default button).
void CNewListDlg::OnOK() {
  if (screens::FieldHasFocus(this, IDC_NAME)) OnNewlistBnOk();
}

void CNewListDlg::OnNewlistBnOk() {
  const CString name = Trimmed(WindowText(GetDlgItem(IDC_NAME)));
  if (name.IsEmpty()) {
    ShowKey("MQTI_INPUT_NAME");
    return;
  }
  CString upper = name;
  upper.MakeUpper();
  // Each name is copied, so upper-casing leaves m_names as it was. With both sides in capitals,
  // "Gold" is refused when "GOLD" exists.
  for (CString existing : m_names) {
    existing.MakeUpper();
    if (existing == upper) {
      ShowKey("MQTI_SAME_NAME");
      return;
    }
  }
  // The name is stored once it has passed the checks; OnNewList reads it after IDOK. Characters
  // that a file name may not hold are rejected later, by CreateListFile.
  m_strName = name;
  EndDialog(IDOK);
}

// ---- rename list

BEGIN_MESSAGE_MAP(CRenameListDlg, CDialog)
  ON_BN_CLICKED(CRenameListDlg::IDC_OK_BUTTON, OnRenameBnOk)
END_MESSAGE_MAP()

CRenameListDlg::CRenameListDlg(const std::vector<CString>& names, const CString& oldName, CWnd* parent)
    : CDialog(IDD, parent),
      m_names(names),
      m_strOldName(oldName),
      m_strTitle(FGetIdMsg("RAZU_TITLE_RENAMELIST").c_str()) {}

BOOL CRenameListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  SetDlgItemText(IDC_OLD, m_strOldName);
  return TRUE;
}

void CRenameListDlg::OnRenameBnOk() {
  const CString name = Trimmed(WindowText(GetDlgItem(IDC_NEW_NAME)));
  if (name.IsEmpty()) {
    ShowKey("MQTI_INPUT_NAME");
    return;
  }
  // The comparison respects letter case, unlike the one for new lists, so "gold" can become
  // "Gold"; RenameListFile deals with the case where both are the same file. The old name is in
  // m_names as well, so leaving it unchanged is reported as a duplicate.
  for (const CString& existing : m_names) {
    if (existing == name) {
      ShowKey("MQTI_SAME_NAME");
      return;
    }
  }
  m_strNewName = name;
  EndDialog(IDOK);
}
