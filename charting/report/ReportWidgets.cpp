// The graph list and the tab strip of the report dialog.
#include "ReportWidgets.h"

#include "platform/mfc/app.h"

namespace {
// Combo-box messages.
constexpr UINT kGetItemHeight = 0x0154, kSetDroppedWidth = 0x0160;
constexpr int kNormalWeight = 400, kSemiboldWeight = 600;

void MakeFont(CFont& font, const char* face, int height, BOOL bold, BYTE charset) {
  // The old font must be released first, because a CFont can hold only one; this lets the font be
  // set repeatedly.
  font.DeleteObject();
  // A positive height is the height of the character cell, not of the letters alone.
  font.CreateFont(height, 0, 0, 0, bold ? kSemiboldWeight : kNormalWeight, FALSE, FALSE, FALSE, charset, 0, 0, 0, 0, face);
}
}  // namespace

// The system colours are read once here, so a later change of the desktop colours does not reach
// these slots.
CFilterComboBox::CFilterComboBox() {
  m_colours[kText] = RGB(0, 0, 255);
  m_colours[kSecondText] = RGB(0, 128, 0);
  m_colours[kSelectedText] = GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_colours[kSecondSelectedText] = RGB(255, 255, 0);
  m_colours[kSelectedBack] = GetSysColor(COLOR_HIGHLIGHT);
  m_colours[kDisabled] = GetSysColor(COLOR_BTNFACE);
}

BOOL CFilterComboBox::Attach(UINT id, CWnd* parent, BOOL twoColumns, int secondOffset) {
  // A box that already has its window is not subclassed a second time, only set up again.
  if (!GetSafeHwnd() && !SubclassDlgItem(id, parent)) return FALSE;
  SendMessage(kSetDroppedWidth, static_cast<WPARAM>(twoColumns ? 320 : 200));
  const int height = static_cast<int>(SendMessage(kGetItemHeight, 0));
  // Makes the list rows 15 percent taller, with the fraction cut off: 16 becomes 18.
  if (height > 0) SetItemHeight(0, static_cast<UINT>(height * 1.15));
  m_bTwoColumns = twoColumns;
  m_nSecondOffset = secondOffset;
  SetFont("Arial", TRUE, ANSI_CHARSET);
  return TRUE;
}

void CFilterComboBox::SetColor(COLORREF colour, int slot) {
  if (slot >= 0 && slot < 6) m_colours[slot] = colour;
}

// An unknown slot gives 0, which is also the value of black.
COLORREF CFilterComboBox::GetColor(int slot) const { return slot >= 0 && slot < 6 ? m_colours[slot] : 0; }

void CFilterComboBox::SetFont(const char* face, BOOL bold, BYTE charset) { MakeFont(m_font, face, 13, bold, charset); }

// Both lists are emptied together, because an entry is found by its index in the box.
void CFilterComboBox::RemoveAll() {
  m_entries.clear();
  ResetContent();
}

// The new entry must get the same index in m_entries and in the box, so the box must not sort its
// strings.
void CGraphComboBox::AddEntry(const char* text, int enabled) {
  m_entries.push_back({text ? text : "", "", enabled});
  AddString(text);
}

int CGraphComboBox::IsEntryEnabled(int index) const {
  return index >= 0 && index < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(index)].data
                                                                   : 0;
}

// Having no selection, which the box reports as a negative index, counts as the first entry.
int CGraphComboBox::GetChoice() const {
  const int selected = GetCurSel();
  return selected < 0 ? 0 : selected;
}

void CGraphComboBox::SetChoice(int index) {
  m_nChoice = index;
  // Selecting from code sends the parent no change notification, so the caller must update the
  // view itself.
  SetCurSel(index);
}

void CGraphComboBox::SetDrawFont(const char* face, int height, BOOL bold, BYTE charset) {
  MakeFont(m_font, face, height, bold, charset);
}

// Picks background and text colour from the action and the state, then draws the text once at the
// end. An empty box asks for item -1, which the range check turns away.
void CGraphComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  const int index = static_cast<int>(item->itemID);
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CFont* oldFont = dc->SelectObject(&m_font);
  m_current = m_entries[static_cast<std::size_t>(index)];
  const bool enabled = m_current.data == 1;
  const UINT action = item->itemAction, state = item->itemState;
  CRect rect(item->rcItem);
  COLORREF text = 0;
  // A disabled entry under the selection keeps the selected text colour but gets the disabled
  // background.
  auto selected = [&] {
    dc->FillSolidRect(&rect, m_colours[enabled ? kSelectedBack : kDisabled]);
    text = m_colours[kSelectedText];
  };
  if ((action & ODA_SELECT) && (state & ODS_SELECTED)) {
    // A select action with further bits draws nothing.
    if (action != ODA_SELECT) {
      // The font must leave the device context on this early way out too, since a font that is
      // still selected cannot be deleted properly.
      dc->SelectObject(oldFont);
      return;
    }
    selected();
  } else if (action == ODA_DRAWENTIRE && (state & ODS_COMBOBOXEDIT)) {
    // The closed part of the box uses the normal text colour even when the chosen entry is
    // disabled.
    dc->FillSolidRect(&rect, GetSysColor(COLOR_WINDOW));
    text = m_colours[kText];
  } else if (action == ODA_FOCUS && (state & ODS_SELECTED) && (state & ODS_FOCUS)) {
    selected();
  } else {
    // Covers plain list rows and rows that have just lost the selection, which are painted back to
    // the window colour.
    dc->FillSolidRect(&rect, GetSysColor(COLOR_WINDOW));
    text = m_colours[enabled ? kText : kDisabled];
  }
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  dc->TextOut(rect.left + 5, rect.top + 2, m_current.text);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

// ---- tab strip

BEGIN_MESSAGE_MAP(CReportTabCtrl, CTabCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CReportTabCtrl::TakeOver() {
  // With this style the control asks for each tab to be painted, which ends up in DrawItem.
  if (GetSafeHwnd()) ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

int CReportTabCtrl::HitTab(CPoint point) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect r;
    if (GetItemRect(i, &r) && r.PtInRect(point)) return i;
  }
  return -1;
}

void CReportTabCtrl::PressAt(CPoint point) {
  const int tab = HitTab(point);
  // A press beside the tabs keeps the tab pressed before.
  if (tab >= 0) m_nPressedTab = tab;
}

void CReportTabCtrl::OnLButtonDown(UINT flags, CPoint point) {
  // Must come before the base class, whose handling sends the tab change notifications; their
  // handlers can then already ask for the pressed tab.
  PressAt(point);
  CTabCtrl::OnLButtonDown(flags, point);
}

void CReportTabCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  const int index = static_cast<int>(item->itemID);
  if (index < 0) return;
  char text[64] = {};
  TCITEM info{};
  info.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  info.pszText = text;
  // One byte of the zeroed buffer is held back, so even a cut-off text stays terminated.
  info.cchTextMax = 63;
  if (!GetItem(index, &info)) return;
  const bool selected = index == GetCurSel();
  // The item's parameter serves as the enabled flag, so whoever inserts a tab must set it to a
  // nonzero value to enable it.
  const bool enabled = info.lParam != 0;
  CDC* dc = CDC::FromHandle(item->hDC);
  const int saved = dc->SaveDC();
  CRect rect(item->rcItem);
  const int edge = GetSystemMetrics(SM_CYEDGE);
  rect.top += edge;
  dc->SetBkMode(TRANSPARENT);
  if (enabled) {
    rect.DeflateRect(1, 1);
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  } else {
    // A disabled tab is painted one pixel beyond its rectangle at the left, top and bottom,
    // whereas an enabled one is inset by one.
    rect.left -= 1;
    rect.top -= 1;
    rect.bottom += 1;
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNSHADOW));
  }
  // The tab's image at the left, one blank in from the edge.
  if (CImageList* images = GetImageList(); images && info.iImage >= 0) {
    rect.left += dc->GetTextExtent(" ", 1).cx;
    int cx = 0, cy = 0;
    images->GetIconSize(&cx, &cy);
    images->Draw(dc, info.iImage, rect.TopLeft(), ILD_TRANSPARENT);
    // The text is centred in the width left beside the image, not in the whole tab.
    rect.left += cx;
  }
  if (selected) {
    dc->SetTextColor(m_selectedText);
    // Takes back the offset added above, so the selected tab's text is centred over more height,
    // while other tabs have theirs at the bottom.
    rect.top -= edge;
    dc->DrawText(text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  } else {
    dc->SetTextColor(enabled ? m_normalText : RGB(255, 255, 255));
    dc->DrawText(text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
  }
  // Undoes the text colour and background mode set since SaveDC.
  dc->RestoreDC(saved);
}
