/*
 * Draws a list whose cells can be plain text, check boxes or drop-down choices, and handles the
 * mouse on them. Each inserted row owns a heap record of cell data hung on its item data, and the
 * setters change it and repaint at once. A press on a combo cell's button marks the cell pending;
 * painting it in that state posts the request that opens the drop-down. The drop-down talks back
 * through registered messages, which start short timers, and the timer handler writes the text,
 * destroys the window and informs the parent. A list has at most one drop-down at a time.
 */
#include "XListCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

namespace {

// Registered ids are known only at run time, hence the getter functions below. The list sends the
// first two to its notify target and handles the other four itself.
const UINT g_comboSelection = RegisterWindowMessageA("WM_XLISTCTRL_COMBO_SELECTION");
const UINT g_checkboxClicked = RegisterWindowMessageA("WM_XLISTCTRL_CHECKBOX_CLICKED");
const UINT g_comboReturn = RegisterWindowMessageA("WM_XCOMBOLIST_VK_RETURN");
const UINT g_comboEscape = RegisterWindowMessageA("WM_XCOMBOLIST_VK_ESCAPE");
const UINT g_comboKeyDown = RegisterWindowMessageA("WM_XCOMBOLIST_KEYDOWN");
const UINT g_comboButtonUp = RegisterWindowMessageA("WM_XCOMBOLIST_LBUTTONUP");
// The drop-down of a pending cell opens after the paint that shows it.
constexpr UINT kOpenDropDown = WM_APP + 0x2E1;

// Class styles of the drop-down (save-bits and class device context).
constexpr UINT kSaveBits = 0x0800, kClassDC = 0x0040;

// Ids 2 to 4 run on the list, id 1 on the drop-down window.
constexpr UINT_PTR kEscapeTimer = 2, kReturnTimer = 3, kKeyDownTimer = 4, kTrackTimer = 1;

// Re-entry guard of the click notification, shared by every list.
bool g_inClick = false;

}  // namespace

UINT XListComboSelectionMessage() { return g_comboSelection; }
UINT XListCheckboxClickedMessage() { return g_checkboxClicked; }
UINT XComboListReturnMessage() { return g_comboReturn; }
UINT XComboListEscapeMessage() { return g_comboEscape; }
UINT XComboListKeyDownMessage() { return g_comboKeyDown; }
UINT XComboListButtonUpMessage() { return g_comboButtonUp; }

// ---- the drop-down

BEGIN_MESSAGE_MAP(CXComboList, CWnd)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CXComboList::CreateDropDown(const RECT& screenRect, CFont* font) {
  const char* cls = AfxRegisterWndClass(kSaveBits | kClassDC, ::LoadCursor(nullptr, IDC_ARROW));
  if (!CreateEx(0, cls, "", WS_POPUP | WS_BORDER | WS_VISIBLE, screenRect, m_pListControl, 0)) return FALSE;
  CRect client;
  GetClientRect(&client);
  // LBS_NOINTEGRALHEIGHT keeps the box at the height it is given; SizeToRows does the fitting to
  // whole rows.
  if (!m_listBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, client, this, 1))
    return FALSE;
  if (font) m_listBox.SetFont(font);
  return TRUE;
}

// Call this after the font is set, since the row height depends on it. A window 100 high with rows
// of 15 holds (100 - 4) / 15 = 6 rows and shrinks to 94. It also starts the timer that tracks the
// cursor.
void CXComboList::SizeToRows() {
  CRect window;
  GetWindowRect(&window);
  // The lower bound of 1 keeps the division valid when the box reports no usable row height.
  const int rowHeight = std::max(1, m_listBox.GetItemHeight(0));
  const int rows = std::max(1, (window.Height() - 4) / rowHeight);
  SetWindowPos(nullptr, 0, 0, window.Width(), rows * rowHeight + 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(&client);
  m_listBox.MoveWindow(1, 1, std::max(0, client.Width() - 2), rows * rowHeight);
  SetTimer(kTrackTimer, 80, nullptr);
}

BOOL CXComboList::PreTranslateMessage(MSG* msg) {
  // The release commits the highlighted row: the list answers this message with its return timer.
  // The message itself still goes on to normal handling.
  if (msg->message == WM_LBUTTONUP && m_pListControl && ::IsWindow(m_pListControl->m_hWnd))
    m_pListControl->SendMessage(g_comboButtonUp);
  return CWnd::PreTranslateMessage(msg);
}

void CXComboList::OnTimer(UINT_PTR id) {
  if (id != kTrackTimer || !m_listBox.m_hWnd) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  m_listBox.ScreenToClient(&cursor);
  CRect client;
  m_listBox.GetClientRect(&client);
  if (!client.PtInRect(cursor)) return;
  const int rowHeight = std::max(1, m_listBox.GetItemHeight(0));
  // With top row 5, rows 15 high and the cursor at y 33, this gives 5 + 2 = 7. The space below the
  // last row fails the count check, so the highlight stays where it was.
  const int row = m_listBox.GetTopIndex() + cursor.y / rowHeight;
  if (row >= 0 && row < m_listBox.GetCount() && row != m_listBox.GetCurSel()) m_listBox.SetCurSel(row);
}

void CXComboList::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pListControl && ::IsWindow(m_pListControl->m_hWnd)) m_pListControl->SendMessage(g_comboButtonUp);
  CWnd::OnLButtonDown(flags, point);
}

void CXComboList::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  // The first two focus losses are ignored; from the third on, each one asks the list to cancel.
  if (++m_nFocusLosses <= 2) return;
  if (m_pListControl && ::IsWindow(m_pListControl->m_hWnd)) m_pListControl->SendMessage(g_comboEscape);
}

void CXComboList::OnDestroy() {
  KillTimer(kTrackTimer);
  if (m_listBox.m_hWnd) m_listBox.DestroyWindow();
  CWnd::OnDestroy();
}

// ---- the list

BEGIN_MESSAGE_MAP(CXListCtrl, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClickReflect)
  ON_WM_TIMER()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(g_comboEscape, OnComboEscape)
  ON_REGISTERED_MESSAGE(g_comboReturn, OnComboReturn)
  ON_REGISTERED_MESSAGE(g_comboKeyDown, OnComboKeyDown)
  ON_REGISTERED_MESSAGE(g_comboButtonUp, OnComboButtonUp)
  ON_MESSAGE(kOpenDropDown, OnOpenDropDown)
END_MESSAGE_MAP()

CXListCtrl::CXListCtrl() { ReadSystemColours(); }

// Row records are not freed here but in OnDestroy, while the items that point to them can still be
// read.
CXListCtrl::~CXListCtrl() = default;

void CXListCtrl::ReadSystemColours() {
  m_crBtnFace = m_crBtnFace2 = ::GetSysColor(COLOR_BTNFACE);
  m_crBtnHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_crBtnShadow = m_crBtnShadow2 = ::GetSysColor(COLOR_BTNSHADOW);
  m_crBtnText = ::GetSysColor(COLOR_BTNTEXT);
  m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
  m_crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
  m_crHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
}

// The list needs its widget by now: SubclassListHeader remembers the list even if it finds no
// tree, and a repeated call for the same list does nothing.
void CXListCtrl::Attach() { m_header.SubclassListHeader(this); }

// Falls back to the owner when there is no parent; the result can still be null, so callers test
// it.
CWnd* CXListCtrl::NotifyTarget() const {
  CWnd* parent = GetParent();
  return parent ? parent : GetOwner();
}

// The item data of a row is reserved for its RowCells pointer. The result is null for a bad row
// and for one whose record FreeRow has already released.
CXListCtrl::RowCells* CXListCtrl::RowOf(int row) const {
  if (!m_hWnd || row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<RowCells*>(CListCtrl::GetItemData(row));
}

// The setters rely on this check of window, row and column. A row's cells are allocated when it is
// inserted, so with three columns at that time, a column 3 added later has no cell in that row and
// gives null. The pointer stays valid until the row is freed.
XListCellData* CXListCtrl::CellData(int row, int column) {
  RowCells* cells = RowOf(row);
  if (!cells || column < 0 || column >= GetColumns() || column >= static_cast<int>(cells->cells.size())) return nullptr;
  return &cells->cells[static_cast<size_t>(column)];
}

const XListCellData* CXListCtrl::Cell(int row, int column) const {
  return const_cast<CXListCtrl*>(this)->CellData(row, column);
}

int CXListCtrl::GetColumns() const { return m_hWnd ? GetColumnCount() : 0; }

int CXListCtrl::InsertItem(int row, const char* text) {
  if (row < 0 || !m_hWnd) return -1;
  const int index = CListCtrl::InsertItem(row, text);
  if (index < 0) return -1;
  auto* cells = new RowCells;
  // At least one cell is made, so a row inserted before any column still has data for column 0
  // once that column exists.
  cells->cells.resize(static_cast<size_t>(std::max(1, GetColumns())));
  for (XListCellData& c : cells->cells) {
    c.textColor = m_crWindowText;
    c.backColor = m_crWindow;
  }
  // The item now owns the record; FreeRow is the place that deletes it.
  CListCtrl::SetItemData(index, reinterpret_cast<DWORD_PTR>(cells));
  return index;
}

BOOL CXListCtrl::SetItemText(int row, int column, const char* text) {
  if (!CellData(row, column)) return FALSE;
  CListCtrl::SetItemText(row, column, text);
  UpdateSubItem(row, column);
  return TRUE;
}

BOOL CXListCtrl::SetItemText(int row, int column, const char* text, COLORREF textColor, COLORREF backColor) {
  XListCellData* cell = CellData(row, column);
  if (!cell) return FALSE;
  // A null text changes the colours alone. A colour of -1 is replaced by the system colour of this
  // moment and does not follow later changes.
  if (text) CListCtrl::SetItemText(row, column, text);
  cell->textColor = textColor == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_WINDOWTEXT) : textColor;
  cell->backColor = backColor == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_WINDOW) : backColor;
  UpdateSubItem(row, column);
  return TRUE;
}

CString CXListCtrl::GetItemText(int row, int column) const {
  if (!Cell(row, column)) return CString();
  return CListCtrl::GetItemText(row, column);
}

void CXListCtrl::FreeRow(int row) {
  if (RowCells* cells = RowOf(row)) {
    // Cleared before the delete, so that RowOf returns null instead of a dangling pointer if the
    // row is looked up again.
    CListCtrl::SetItemData(row, 0);
    delete cells;
  }
}

BOOL CXListCtrl::DeleteItem(int row) {
  if (!RowOf(row)) return FALSE;
  // The drop-down must go first, because its handlers write to the row being removed.
  if (row == m_nComboItem) DestroyDropDown();
  const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  // Must precede the base call: after it, the same index belongs to the next row.
  FreeRow(row);
  const BOOL deleted = CListCtrl::DeleteItem(row);
  // The selection goes with the deleted row: no other row takes it over.
  if (deleted && selected)
    for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  return deleted;
}

BOOL CXListCtrl::DeleteAllItems() {
  if (!m_hWnd) return FALSE;
  DestroyDropDown();
  for (int i = 0; i < GetItemCount(); ++i) FreeRow(i);
  return CListCtrl::DeleteAllItems();
}

// A negative state means the cell has no check box, 0 is unchecked and 1 draws the tick.
// GetCheckbox therefore also returns -1 for a cell that does not exist.
BOOL CXListCtrl::SetCheckbox(int row, int column, int state) {
  XListCellData* cell = CellData(row, column);
  if (!cell) return FALSE;
  cell->checkState = state;
  UpdateSubItem(row, column);
  return TRUE;
}

int CXListCtrl::GetCheckbox(int row, int column) const {
  const XListCellData* cell = Cell(row, column);
  return cell ? cell->checkState : -1;
}

// The flag of column 0 stands for the whole row, which is why the full row bounds are repainted.
BOOL CXListCtrl::SetEnabled(int row, BOOL enabled) {
  XListCellData* cell = CellData(row, 0);
  if (!cell) return FALSE;
  cell->enabled = enabled ? 1 : 0;
  CRect r;
  if (GetItemRect(row, &r, LVIR_BOUNDS)) {
    InvalidateRect(&r);
    UpdateWindow();
  }
  return TRUE;
}

BOOL CXListCtrl::GetEnabled(int row) const {
  const XListCellData* cell = Cell(row, 0);
  return cell && cell->enabled;
}

BOOL CXListCtrl::SetBold(int row, int column, int bold) {
  XListCellData* cell = CellData(row, column);
  if (!cell) return FALSE;
  cell->bold = bold;
  UpdateSubItem(row, column);
  return TRUE;
}

BOOL CXListCtrl::GetBold(int row, int column) const {
  const XListCellData* cell = Cell(row, column);
  return cell && cell->bold;
}

// The cell keeps the choices pointer, so the caller's array must live as long as the cell uses it.
// It is also required when disabling, and a null one returns FALSE.
BOOL CXListCtrl::SetComboBox(int row, int column, BOOL enable, CStringArray* choices, int visibleRows,
                             int initialIndex) {
  XListCellData* cell = CellData(row, column);
  if (!cell || !choices) return FALSE;
  // With three choices, an index of 5 or -1 becomes 0.
  if (initialIndex < 0 || initialIndex >= choices->GetSize()) initialIndex = 0;
  cell->comboEnabled = enable ? 1 : 0;
  // Disabling leaves the stored choices and the cell's text as they are; enabling overwrites the
  // text with the initial choice.
  if (enable) {
    cell->comboChoices = choices;
    cell->comboVisibleRows = visibleRows;
    cell->comboInitialIndex = initialIndex;
    if (choices->GetSize() > 0) CListCtrl::SetItemText(row, column, choices->GetAt(initialIndex));
  }
  UpdateSubItem(row, column);
  return TRUE;
}

void CXListCtrl::SetCurSel(int row) {
  if (!m_hWnd) return;
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CXListCtrl::GetCurSel() const { return m_hWnd ? GetNextItem(-1, LVNI_SELECTED) : -1; }

BOOL CXListCtrl::GetCellRect(int row, int column, RECT* rect) const {
  if (!m_hWnd || row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumns()) return FALSE;
  CRect r;
  if (!GetItemRect(row, &r, LVIR_BOUNDS)) return FALSE;
  int left = r.left;
  // Adding widths to the row's left edge takes scrolling into account: with r.left -20 and widths
  // 50 and 60, column 1 spans 30 to 90.
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  *rect = RECT{left, r.top, left + GetColumnWidth(column), r.bottom};
  return TRUE;
}

// Only y is tested, so a point to the right of the last column still finds its row, and ColumnAt
// then returns -1. The bottom edge is excluded, so adjoining rows never both match.
int CXListCtrl::RowAt(CPoint point) const {
  for (int i = 0; m_hWnd && i < GetItemCount(); ++i) {
    CRect r;
    if (GetItemRect(i, &r, LVIR_BOUNDS) && point.y >= r.top && point.y < r.bottom) return i;
  }
  return -1;
}

int CXListCtrl::ColumnAt(CPoint point) const {
  // The left edge is taken from row 0, so an empty list has no columns to hit.
  if (!m_hWnd || GetItemCount() == 0) return -1;
  CRect r;
  GetItemRect(0, &r, LVIR_BOUNDS);
  int left = r.left;
  for (int c = 0; c < GetColumns(); ++c) {
    const int right = left + GetColumnWidth(c);
    if (point.x >= left && point.x < right) return c;
    left = right;
  }
  return -1;
}

// UpdateWindow paints before returning, so drawing code runs inside the setters and mouse handlers
// that call this.
void CXListCtrl::UpdateSubItem(int row, int column) {
  CRect r;
  if (!GetCellRect(row, column, &r)) return;
  InvalidateRect(&r);
  UpdateWindow();
}

// ---- drawing

void CXListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const int row = static_cast<int>(item->itemID);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  int left = item->rcItem.left;
  for (int c = 0; c < GetColumns(); ++c) {
    const int width = GetColumnWidth(c);
    RECT cell{left, item->rcItem.top, left + width, item->rcItem.bottom};
    DrawCell(dc, row, c, cell, selected);
    left += width;
  }
}

// The kinds are tried in order: combo, check box, plain text. A combo cell shows its frame and
// button only while its row is selected; otherwise it is drawn as one of the other two.
void CXListCtrl::DrawCell(CDC* dc, int row, int column, const RECT& rect, bool selected) {
  XListCellData* cell = CellData(row, column);
  if (!cell) return;
  // Column 0 needs no null test: the cell just found proves that the row has at least one.
  const bool enabled = Cell(row, 0)->enabled != 0;
  COLORREF text = enabled ? cell->textColor : m_crGrayText;
  COLORREF back = cell->backColor;
  const DWORD style = GetStyle();
  const bool fullRow = (GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0;
  // Without full-row selection only column 0 shows the highlight. A focused list's highlight text
  // colour also replaces the grey of a disabled row; an unfocused list shows the selection only
  // with LVS_SHOWSELALWAYS.
  if (selected && (fullRow || column == 0)) {
    if (CWnd::GetFocus() == this) {
      text = m_crHighlightText;
      back = m_crHighlight;
    } else if (style & LVS_SHOWSELALWAYS) {
      text = m_crWindowText;
      back = m_crBtnFace;
    }
  }
  if (cell->comboEnabled && selected) {
    DrawComboCell(dc, row, column, rect, *cell, text, back);
    return;
  }
  if (cell->checkState >= 0) {
    DrawCheckCell(dc, row, column, rect, *cell, back);
    return;
  }
  dc->FillSolidRect(&rect, back);
  const CString label = CListCtrl::GetItemText(row, column);
  if (label.IsEmpty()) return;
  LVCOLUMN info{LVCF_FMT, 0, 0, nullptr, 0, 0};
  GetColumn(column, &info);
  UINT align = DT_LEFT;
  if ((info.fmt & 3) == LVCFMT_CENTER) align = DT_CENTER;
  if ((info.fmt & 3) == LVCFMT_RIGHT) align = DT_RIGHT;
  // Declared outside the branch so that the font outlives its selection into dc; the previous font
  // is selected again before this one is destroyed.
  CFont bold;
  CFont* previous = nullptr;
  if (cell->bold && GetFont()) {
    LOGFONT lf{};
    GetFont()->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&lf);
    previous = dc->SelectObject(&bold);
  } else if (GetFont()) {
    previous = dc->SelectObject(GetFont());
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  RECT textRect{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
  dc->DrawText(label, &textRect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (previous) dc->SelectObject(previous);
}

void CXListCtrl::DrawCheckCell(CDC* dc, int row, int column, const RECT& rect, const XListCellData& cell, COLORREF back) {
  dc->FillSolidRect(&rect, back);
  const bool enabled = Cell(row, 0)->enabled != 0;
  // In a cell 18 high the box is 17 wide. Without a label it is centred, so a width of 60 puts it
  // (60 - 17) / 2 = 21 from the left.
  const int side = (rect.bottom - rect.top) - 1;
  const CString label = CListCtrl::GetItemText(row, column);
  int boxLeft = rect.left + 9;
  if (label.IsEmpty()) boxLeft = rect.left + ((rect.right - rect.left) - side) / 2;
  CRect box(boxLeft, rect.top, boxLeft + side, rect.top + side);
  dc->FillSolidRect(&box, m_crWindow);
  box.left += 1;
  dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
  if (cell.checkState == 1) {
    CPen pen(PS_SOLID, 1, enabled ? RGB(0, 0, 0) : m_crGrayText);
    CPen* old = dc->SelectObject(&pen);
    // Seven strokes, each three pixels tall, run from right to left. Their tops lie 3, 4, 5, 6, 5,
    // 4, 3 below the box top, so the fourth forms the tip of the tick.
    int x = box.left + 9, y = box.top + 3;
    for (int i = 0; i < 7; ++i) {
      dc->MoveTo(x, y);
      dc->LineTo(x, y + 3);
      --x;
      y += i < 3 ? 1 : -1;
    }
    dc->SelectObject(old);
  }
  if (!label.IsEmpty()) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(enabled ? m_crWindowText : m_crGrayText);
    RECT textRect{box.right + 4, rect.top, rect.right, rect.bottom};
    dc->DrawText(label, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

// The two colour arguments are ignored: a combo cell keeps window colours even though its row is
// selected.
void CXListCtrl::DrawComboCell(CDC* dc, int row, int column, RECT rect, XListCellData& cell, COLORREF, COLORREF) {
  const bool enabled = Cell(row, 0)->enabled != 0;
  CRect box(rect.left + 1, rect.top, rect.right - 2, rect.bottom + 1);
  dc->FillSolidRect(&rect, m_crWindow);
  CBrush frame(m_crBtnShadow);
  dc->FrameRect(&box, &frame);
  CRect inside = box;
  inside.DeflateRect(2, 2);
  dc->FillSolidRect(&inside, RGB(255, 255, 255));
  CString text = CListCtrl::GetItemText(row, column);
  // Painting can change data here: an empty cell takes its initial choice and stores it as its
  // text.
  if (text.IsEmpty() && cell.comboChoices && cell.comboInitialIndex >= 0 &&
      cell.comboInitialIndex < cell.comboChoices->GetSize()) {
    text = cell.comboChoices->GetAt(cell.comboInitialIndex);
    CListCtrl::SetItemText(row, column, text);
  }
  // The button is a square as wide as the box is high: 20 gives a 20 by 20 area, reduced to 16 by
  // 16 by the deflation.
  const int side = box.Height();
  CRect button(box.right - side, box.top, box.right, box.bottom);
  button.DeflateRect(2, 2);
  CFont* previous = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(enabled ? m_crWindowText : m_crGrayText);
  RECT textRect{box.left + 2, box.top, button.left, box.bottom};
  dc->DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (previous) dc->SelectObject(previous);
  int shift = 0;
  if (!cell.comboPending) {
    dc->FillSolidRect(&button, m_crBtnFace);
    CRect edge = button;
    dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
  } else {
    dc->FillSolidRect(&button, m_crBtnFace);
    dc->FrameRect(&button, &frame);
    // A pending cell looks pressed: flat button, arrow moved one pixel right and down.
    shift = 1;
  }
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  const int cx = button.left + button.Width() / 2 + shift;
  const int cy = button.top + button.Height() / 2 - 1 + shift;
  for (int i = 0; i < 3; ++i) {
    // LineTo leaves out its end point, so the three lines are 5, 3 and 1 pixels long and form a
    // downward arrow.
    const int half = 2 - i;
    dc->MoveTo(cx - half, cy + i);
    dc->LineTo(cx + half + 1, cy + i);
  }
  dc->SelectObject(old);
  // Every paint of a pending cell without a drop-down posts again, so several requests can be
  // queued.
  if (cell.comboPending && !m_pDropDown) PostMessage(kOpenDropDown, static_cast<WPARAM>(row), column);
}

// ---- the drop-down's life

LRESULT CXListCtrl::OnOpenDropDown(WPARAM wParam, LPARAM lParam) {
  const int row = static_cast<int>(wParam), column = static_cast<int>(lParam);
  // Drops surplus requests, and those whose row or column vanished while the message was waiting.
  if (m_pDropDown || !CellData(row, column)) return 0;
  CRect cell;
  GetCellRect(row, column, &cell);
  CRect box(cell.left + 1, cell.top, cell.right - 2, cell.bottom + 1);
  OpenDropDown(row, column, box);
  return 0;
}

void CXListCtrl::OpenDropDown(int row, int column, const RECT& box) {
  XListCellData* cell = CellData(row, column);
  if (!cell || !cell->comboChoices) return;
  CRect cellRect;
  GetCellRect(row, column, &cellRect);
  // The height is a first estimate: a cell 18 high with 5 visible rows gives 17 * 5 = 85, which
  // SizeToRows later cuts to whole rows. The rectangle is in client coordinates until
  // ClientToScreen.
  CRect rect(box.left, cellRect.bottom, cellRect.right - 3,
             cellRect.bottom + (cellRect.Height() - 1) * std::max(1, cell->comboVisibleRows));
  ClientToScreen(&rect);
  m_nComboItem = row;
  m_nComboSubItem = column;
  m_pDropDown = std::make_unique<CXComboList>(this);
  if (!m_pDropDown->CreateDropDown(rect, GetFont())) {
    m_pDropDown.reset();
    return;
  }
  m_strComboStartText.Empty();
  CListBox& list = m_pDropDown->ListBox();
  // Empty choices are left out, so a row in the box need not have the index it has in the array.
  // That is why the current choice is looked up by text.
  for (int i = 0; i < cell->comboChoices->GetSize(); ++i)
    if (!cell->comboChoices->GetAt(i).IsEmpty()) list.AddString(cell->comboChoices->GetAt(i));
  const CString current = CListCtrl::GetItemText(row, column);
  int index = current.IsEmpty() ? -1 : list.FindStringExact(-1, current);
  if (index < 0) index = 0;
  if (list.GetCount() > 0) {
    list.SetCurSel(index);
    if (current.IsEmpty()) {
      CString first;
      list.GetText(0, first);
      CListCtrl::SetItemText(row, column, first);
    }
    // Remembered so that OnComboEscape can put it back.
    list.GetText(index, m_strComboStartText);
  }
  m_pDropDown->SizeToRows();
}

void CXListCtrl::DestroyDropDown() {
  if (!m_pDropDown) return;
  // The member is emptied before the window is destroyed. If the drop-down loses focus on the way
  // and sends its escape message, OnComboEscape finds no drop-down and returns.
  std::unique_ptr<CXComboList> dropDown = std::move(m_pDropDown);
  if (dropDown->m_hWnd) dropDown->DestroyWindow();
}

void CXListCtrl::CloseDropDownAsEscape() {
  if (m_pDropDown) SendMessage(g_comboEscape);
}

// ---- input

void CXListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  const int row = RowAt(point);
  if (row < 0) {
    CloseDropDownAsEscape();
    CListCtrl::OnLButtonDown(flags, point);
    return;
  }
  XListCellData* first = CellData(row, 0);
  // A press on a disabled row ends here without the base handling, and an open drop-down is left
  // alone.
  if (!first || !first->enabled) return;
  const int column = ColumnAt(point);
  if (column < 0) {
    CloseDropDownAsEscape();
    CListCtrl::OnLButtonDown(flags, point);
    return;
  }
  XListCellData* cell = CellData(row, column);
  if (cell && cell->checkState >= 0) {
    // Any state other than 0 becomes 0. The cell is repainted before the target is told, so a
    // handler that queries it sees the new state.
    cell->checkState = cell->checkState ? 0 : 1;
    UpdateSubItem(row, column);
    if (CWnd* target = NotifyTarget()) target->SendMessage(g_checkboxClicked, static_cast<WPARAM>(row), column);
    CListCtrl::OnLButtonDown(flags, point);
    return;
  }
  if (cell && cell->comboEnabled) {
    // Closes at once and keeps the text already written, unlike the escape path, which restores
    // the start text.
    DestroyDropDown();
    CRect r;
    GetCellRect(row, column, &r);
    // The button zone is as wide as the cell is high: with a right edge of 200 and a height of 18
    // it begins at x 182.
    if (point.x >= r.right - r.Height()) {
      cell->comboPending = 1;
      m_bComboClicked = TRUE;
      m_nComboItem = row;
      m_nComboSubItem = column;
      // This paint requests the opening if the row is already selected. Otherwise DrawCell does
      // not reach the combo drawing until a paint after the row has been selected.
      UpdateSubItem(row, column);
    }
    CListCtrl::OnLButtonDown(flags, point);
    return;
  }
  CloseDropDownAsEscape();
  CListCtrl::OnLButtonDown(flags, point);
}

BOOL CXListCtrl::OnClickReflect(NMHDR*, LRESULT* result) {
  *result = 0;
  if (g_inClick) return FALSE;
  g_inClick = true;
  if (m_bComboClicked) {
    // Looked up again because the row may have gone since the press; ending the pending state
    // raises the button.
    if (XListCellData* cell = CellData(m_nComboItem, m_nComboSubItem)) {
      cell->comboPending = 0;
      UpdateSubItem(m_nComboItem, m_nComboSubItem);
    }
    m_bComboClicked = FALSE;
  }
  g_inClick = false;
  return FALSE;  // the parent sees the click too
}

LRESULT CXListCtrl::OnComboEscape(WPARAM, LPARAM) {
  if (!m_pDropDown) return 0;
  // The message can come from the drop-down's own focus handler, so the window is destroyed later
  // by the timer, not during the call. The text is restored right away.
  SetTimer(kEscapeTimer, 50, nullptr);
  if (CellData(m_nComboItem, m_nComboSubItem)) {
    CListCtrl::SetItemText(m_nComboItem, m_nComboSubItem, m_strComboStartText);
    UpdateSubItem(m_nComboItem, m_nComboSubItem);
  }
  return 0;
}

LRESULT CXListCtrl::OnComboReturn(WPARAM, LPARAM) {
  SetTimer(kReturnTimer, 50, nullptr);
  return 0;
}

LRESULT CXListCtrl::OnComboKeyDown(WPARAM, LPARAM) {
  SetTimer(kKeyDownTimer, 50, nullptr);
  return 0;
}

LRESULT CXListCtrl::OnComboButtonUp(WPARAM, LPARAM) {
  // Press and release in the drop-down can both arrive here. Setting the same timer id again only
  // restarts it, so two calls within 50 ms commit once.
  SetTimer(kReturnTimer, 50, nullptr);
  return 0;
}

void CXListCtrl::OnTimer(UINT_PTR id) {
  if (id != kEscapeTimer && id != kReturnTimer && id != kKeyDownTimer) {
    CListCtrl::OnTimer(id);
    return;
  }
  // Makes the timer fire once per request.
  KillTimer(id);
  if (id == kEscapeTimer) {
    DestroyDropDown();
    return;
  }
  if (!m_pDropDown) return;
  CListBox& list = m_pDropDown->ListBox();
  const int selected = list.GetCurSel();
  // Fails when nothing is highlighted or the cell no longer exists; then no text is written and no
  // selection is reported.
  const bool valid = selected >= 0 && CellData(m_nComboItem, m_nComboSubItem);
  if (valid) {
    CString text;
    list.GetText(selected, text);
    CListCtrl::SetItemText(m_nComboItem, m_nComboSubItem, text);
    UpdateSubItem(m_nComboItem, m_nComboSubItem);
  }
  // The key-down timer stops after copying the highlighted text into the cell and leaves the
  // drop-down open. The return timer also closes it and reports the selection.
  if (id == kReturnTimer) {
    // Copied first, so the message carries this cell even if the members change while the
    // drop-down closes.
    const int row = m_nComboItem, column = m_nComboSubItem;
    DestroyDropDown();
    if (valid)
      if (CWnd* target = NotifyTarget()) target->SendMessage(g_comboSelection, static_cast<WPARAM>(row), column);
  }
}

void CXListCtrl::OnSysColorChange() {
  CListCtrl::OnSysColorChange();
  // Refreshes the colours used in drawing; existing cells keep the text and background colours
  // stored in them.
  ReadSystemColours();
  m_header.OnSysColorChange();
}

void CXListCtrl::OnDestroy() {
  DestroyDropDown();
  // Rows are freed before the base handling, while the item data can still be read.
  for (int i = 0; i < GetItemCount(); ++i) FreeRow(i);
  CListCtrl::OnDestroy();
}
