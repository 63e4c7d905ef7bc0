/*
 * Keeps records in step with the rows of a list box and of a two-column parameter list whose
 * second column can be edited. SetItems appends records and ties each row to its record through
 * the item data. In the parameter list a row with choices carries a drop-down over its cell, and
 * the other rows share one edit that StartEdit places and EndEdit closes. Edits reach only the
 * list's cells at first; Commit copies them into the records, so it has to run before GetItems is
 * to see them.
 */
#include <cstdlib>

#include "DrawObj.h"
#include "DrawHelpers.h"
#include "KVPList.h"

// ---- list box

void CCtrlListBox::SetItems(MultiValArray* items) {
  if (!items) return;
  const INT_PTR first = m_arrItems.GetSize();
  m_arrItems.Append(*items);
  // Without a window the records are only stored; no rows are made for them.
  if (!m_hWnd) return;
  for (INT_PTR i = first; i < m_arrItems.GetSize(); ++i) {
    const int at = AddString(m_arrItems[i].text);
    // The row is tied by the index AddString returned, as a sorted box may place it elsewhere than
    // i; a negative index is an error and is skipped.
    if (at >= 0) SetItemData(at, reinterpret_cast<DWORD_PTR>(&m_arrItems[i]));
  }
}

void CCtrlListBox::Clear() {
  m_arrItems.RemoveAll();
  if (m_hWnd) ResetContent();
}

BOOL CCtrlListBox::GetItems(MultiValArray* out) {
  // Passing the list's own array is a no-op, which avoids copying it onto itself.
  if (out && out != &m_arrItems) out->Copy(m_arrItems);
  return TRUE;
}

// ---- the edit over a cell

class CCellEdit : public CEdit {
 public:
  explicit CCellEdit(CCtrlListCtrl* list) : m_pList(list) {}

 protected:
  // Without this the dialog would take Enter, Escape and the arrows for itself, and Enter could
  // press the default button instead of ending the edit.
  UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_pList->EditKey(key)) return;
    CEdit::OnKeyDown(key, repeat, flags);
  }
  DECLARE_MESSAGE_MAP()
  CCtrlListCtrl* m_pList;
};

BEGIN_MESSAGE_MAP(CCellEdit, CEdit)
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// ---- parameter list

BEGIN_MESSAGE_MAP(CCtrlListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

CCtrlListCtrl::CCtrlListCtrl() : m_pEdit(std::make_unique<CCellEdit>(this)) {}

CCtrlListCtrl::~CCtrlListCtrl() {
  m_arrChoices.clear();
  m_pEdit.reset();
}

CEdit* CCtrlListCtrl::GetCellEdit() { return m_pEdit.get(); }

// Null means the row has no drop-down or does not exist. StartEdit, EndEdit, OnClick and Commit
// use this to tell the two kinds of row apart.
CDComboText* CCtrlListCtrl::GetChoice(int row) {
  if (row < 0 || row >= m_arrItems.GetSize()) return nullptr;
  return static_cast<CDComboText*>(m_arrItems[row].aux);
}

CFont* CCtrlListCtrl::ListFont() { return m_pOwnFont ? m_pOwnFont.get() : GetFont(); }

int CCtrlListCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CListCtrl::OnCreate(cs) == -1) return -1;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CWnd* page = GetParent();
  // The height of one text line in the page's font is the unit for the first widths: at 16 pixels
  // the columns start at 192 and 224, before they are fitted to their titles.
  const int h = GetFontSize(page ? page->m_hWnd : m_hWnd, page ? page->GetFont() : nullptr).cy;
  InsertColumn(0, kvp::Text("P-10206", "Input Name"), LVCFMT_LEFT, 12 * h);
  InsertColumn(1, kvp::Text("P-10207", "Expression"), LVCFMT_LEFT, 14 * h);
  SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
  SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
  // Kept as the least width of the name column, which FitColumns applies.
  m_nTitledWidth = GetColumnWidth(0);
  return 0;
}

void CCtrlListCtrl::OnSize(UINT type, int cx, int cy) {
  CListCtrl::OnSize(type, cx, cy);
  FitColumns();
}

// The titles may be shorter than the names (入力名 is), and the page gives
// the list its size only after making it.
void CCtrlListCtrl::FitColumns() {
  if (!m_hWnd) return;
  if (GetItemCount() > 0) {
    // Fits the longest name, then widens again if the title needs more. With a title width of 80,
    // names needing 60 give 80 and names needing 120 give 120.
    SetColumnWidth(0, LVSCW_AUTOSIZE);
    if (GetColumnWidth(0) < m_nTitledWidth) SetColumnWidth(0, m_nTitledWidth);
  }
  // For the last column this width means the rest of the list, so column 0 must have its final
  // width first.
  SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    auto* choice = static_cast<CDComboText*>(m_arrItems[i].aux);
    if (!choice || !choice->m_hWnd) continue;
    CRect cell;
    GetSubItemRect(static_cast<int>(i), 1, LVIR_LABEL, &cell);
    cell.top -= 1;
    // Drop-downs are child windows that do not follow the columns, so each is moved to its cell
    // again after every fit.
    choice->MoveWindow(&cell);
  }
}

void CCtrlListCtrl::SetItems(MultiValArray* items) {
  if (!items) return;
  const INT_PTR first = m_arrItems.GetSize();
  m_arrItems.Append(*items);
  if (!m_hWnd) return;
  for (INT_PTR i = first; i < m_arrItems.GetSize(); ++i) {
    _ST_MULTIVAL& r = m_arrItems[i];
    const int row = static_cast<int>(i);
    InsertItem(row, r.text);
    SetItemText(row, 1, r.text2);
    SetItemData(row, reinterpret_cast<DWORD_PTR>(&r));
  }
  // The columns are fitted before the drop-downs are made, because their rectangles are read from
  // the cells.
  FitColumns();
  for (INT_PTR i = first; i < m_arrItems.GetSize(); ++i) {
    _ST_MULTIVAL& r = m_arrItems[i];
    const int row = static_cast<int>(i);
    if (r.choices.IsEmpty()) continue;
    CRect cell;
    GetSubItemRect(row, 1, LVIR_LABEL, &cell);
    cell.top -= 1;
    auto choice = std::make_unique<CDComboText>();
    choice->SetChoices(r.choices);
    choice->SetButtonFont(ListFont());
    // On failure r.aux is left alone, so it does not point at a drop-down that is about to be
    // destroyed.
    if (!choice->CreateChoice(r.text2, cell, this, static_cast<UINT>(10000 + row))) continue;
    choice->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(choice->GetButtonFont()), FALSE);
    r.aux = choice.get();
    // Moving the owner does not move the object, so the plain pointer in r.aux stays good while
    // m_arrChoices holds it.
    m_arrChoices.push_back(std::move(choice));
  }
}

BOOL CCtrlListCtrl::GetItems(MultiValArray* out) {
  if (out && out != &m_arrItems) out->Copy(m_arrItems);
  return TRUE;
}

void CCtrlListCtrl::SetFont(const LOGFONT* lf) {
  m_pOwnFont.reset();
  if (lf) {
    m_pOwnFont = std::make_unique<CFont>();
    if (!m_pOwnFont->CreateFontIndirect(lf)) m_pOwnFont.reset();
  }
  // A null lf, or a font that could not be made, sends a null handle, which gives the control the
  // system font.
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pOwnFont.get()), TRUE);
}

BOOL CCtrlListCtrl::StartEdit(int row, int column) {
  if (!m_hWnd || row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return FALSE;
  // Asking for the cell already open changes nothing, so text being typed is kept.
  if (row == m_nRow && column == m_nCol) return TRUE;
  // The old cell is finished while m_nRow and m_nCol still name it; after the next lines its text
  // would go to the new cell.
  EndEdit(TRUE);
  m_nRow = row;
  m_nCol = column;
  // A row with a drop-down only becomes the current one; the shared edit is not shown.
  if (GetChoice(row)) return TRUE;
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  int align = ES_LEFT;
  if (!(GetStyle() & LVS_NOCOLUMNHEADER)) {
    LVCOLUMN c{LVCF_FMT, 0, 0, nullptr, 0, 0};
    if (GetColumn(column, &c)) align = c.fmt == LVCFMT_CENTER ? ES_CENTER : c.fmt == LVCFMT_RIGHT ? ES_RIGHT : ES_LEFT;
  }
  // The alignment is given when the edit is created, so another alignment means a new window.
  if (align != m_nAlign && m_pEdit->m_hWnd) m_pEdit->DestroyWindow();
  m_nAlign = align;
  if (!m_pEdit->m_hWnd &&
      !m_pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL | static_cast<DWORD>(align), CRect(0, 0, 0, 0),
                       this, 0)) {
    // No cell is open after a failure, so a later EndEdit has nothing to write.
    m_nRow = m_nCol = -1;
    return FALSE;
  }
  m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ListFont()), FALSE);
  CRect cell;
  GetSubItemRect(row, column, LVIR_LABEL, &cell);
  m_pEdit->MoveWindow(cell.left + 1, cell.top, cell.Width() - 2, cell.Height());
  m_pEdit->SetWindowText(GetItemText(row, column));
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetSel(0, -1);
  m_pEdit->SetFocus();
  return TRUE;
}

// Returns 1 only when the cell's text changed. Text that is refused is dropped, the cell keeps its
// old text, and the edit is hidden all the same.
int CCtrlListCtrl::EndEdit(BOOL save) {
  if (m_nRow < 0 || m_nCol < 0) return 0;
  const int row = m_nRow, column = m_nCol;
  CString text;
  if (m_pEdit->m_hWnd) m_pEdit->GetWindowText(text);
  auto* record = reinterpret_cast<_ST_MULTIVAL*>(GetItemData(row));
  // A discarded text is not checked: the series would warn about a value
  // that is thrown away.
  auto acceptable = [&] {
    // A row without a record takes numbers only. With a record, a text parameter takes anything, a
    // number has to parse, and VerifyParam is asked last, only if the record has an obj and no
    // aux.
    if (!record) return IsNumberString(&text) != 0;
    if (!record->isNumber) return true;
    if (!IsNumberString(&text)) return false;
    if (record->aux || !record->obj) return true;
    std::string message;
    return static_cast<CDrawObj*>(record->obj)->VerifyParam(m_hWnd, record->param, std::atof(text.GetString()),
                                                            &message) != 0;
  };
  const bool valid = !save || acceptable();
  int changed = 0;
  // For a row with a drop-down the edit may still hold text from the cell it served before, so
  // that text is not written.
  if (valid && save && !GetChoice(row) && text != GetItemText(row, column)) {
    SetItemText(row, column, text);
    changed = 1;
  }
  if (m_pEdit->m_hWnd) m_pEdit->ShowWindow(SW_HIDE);
  m_nRow = m_nCol = -1;
  return changed;
}

// True means the key is used up; false lets the caller pass it on to the control's own handling.
bool CCtrlListCtrl::EditKey(UINT key) {
  if (m_nRow < 0) return false;
  if (key == VK_RETURN || key == VK_ESCAPE) {
    EndEdit(key == VK_RETURN);
    SetFocus();
    return true;
  }
  if (key == VK_UP || key == VK_DOWN) {
    const int next = m_nRow + (key == VK_UP ? -1 : 1);
    // At the first or last row the edit stays open and the key is passed on.
    if (next < 0 || next >= GetItemCount()) return false;
    // Copied because EndEdit sets m_nCol to -1 before StartEdit needs it.
    const int column = m_nCol;
    EndEdit(TRUE);
    StartEdit(next, column);
    EnsureVisible(next, FALSE);
    return true;
  }
  return false;
}

void CCtrlListCtrl::OnClick(NMHDR* header, LRESULT* result) {
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (result) *result = 0;
  if (click && click->iSubItem == 1 && click->iItem >= 0 && click->iItem < GetItemCount() && !GetChoice(click->iItem)) {
    // Ending first clears the current cell, so a click on the cell already open gets past
    // StartEdit's early return and opens it afresh.
    EndEdit(TRUE);
    StartEdit(click->iItem, 1);
    return;
  }
  EndEdit(TRUE);
}

void CCtrlListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_nRow >= 0 && EditKey(key)) return;
  if (m_nRow < 0 && key == VK_SPACE) return;  // the space key does nothing here
  CListCtrl::OnKeyDown(key, repeat, flags);
}

void CCtrlListCtrl::Commit() {
  // An open edit has to reach its cell first, as the loop reads the cells.
  if (m_nRow >= 0) EndEdit(TRUE);
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    const int row = static_cast<int>(i);
    if (CDComboText* choice = GetChoice(row)) {
      const CString chosen = choice->GetChosenWord();
      // With nothing chosen the record keeps its text.
      if (!chosen.IsEmpty()) m_arrItems[i].text2 = chosen;
    } else if (m_hWnd) {
      m_arrItems[i].text2 = GetItemText(row, 1);
    }
  }
}
