// Drawing of the user information dialog's service list.
#include "HVListCtrl.h"

#include "platform/mfc/dc.h"

// Reads the current extended style and changes one bit of it, so that switches set earlier stay as
// they were.
void CHVListCtrl::SwitchExtendedStyle(DWORD bit, BOOL on) {
  DWORD style = GetExtendedStyle();
  style = on ? (style | bit) : (style & ~bit);
  SetExtendedStyle(style);
}

void CHVListCtrl::SetFullRowSelect(BOOL on) { SwitchExtendedStyle(LVS_EX_FULLROWSELECT, on); }

void CHVListCtrl::SetGridLines(BOOL on) { SwitchExtendedStyle(LVS_EX_GRIDLINES, on); }

void CHVListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  // Restored at the end, so the colours and clipping set for this row do not carry over to the
  // next.
  const int saved = dc->SaveDC();
  const int row = static_cast<int>(dis->itemID);
  LVITEM item{LVIF_IMAGE | LVIF_STATE, row, 0, 0, 0xFFFFFFFF, nullptr, 0, 0, 0};
  GetItem(&item);

  const bool focused = ::GetFocus() == m_hWnd;
  // A selected row in a list without the focus is drawn as a normal one unless the list has
  // LVS_SHOWSELALWAYS. A drop target is highlighted in either case.
  const bool highlighted = (item.state & LVIS_DROPHILITED) ||
                           ((item.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)));

  CRect bounds, label, icon;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  GetItemRect(row, &icon, LVIR_ICON);
  CString text = GetItemText(row, 0);
  // The text margin is two spaces wide. With a space of 4 pixels it is 8: the first column's text
  // starts 4 pixels into its label, and the other columns keep 8 on both sides.
  const int offset = dc->GetTextExtent(" ", 1).cx * 2;

  CRect client;
  GetClientRect(&client);
  // Starts at the label, which leaves the icon out, and runs to the client edge, past the last
  // column if there is room.
  CRect highlight(label.left, bounds.top, client.right, bounds.bottom);
  if (highlighted) {
    dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    dc->FillSolidRect(&highlight, ::GetSysColor(COLOR_HIGHLIGHT));
  } else {
    dc->FillSolidRect(&highlight, ::GetSysColor(COLOR_WINDOW));
    if (GetItemData(row) != 1) dc->SetTextColor(kHVListGrey);
  }

  // The first column's text, clipped to the first column only.
  LVCOLUMN column{LVCF_FMT | LVCF_WIDTH, 0, 0, nullptr, 0, 0};
  GetColumn(0, &column);
  dc->IntersectClipRect(bounds.left, bounds.top, bounds.left + column.cx, bounds.bottom);
  CRect first = label;
  first.left += offset / 2;
  first.right -= offset;
  dc->DrawText(text, &first, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_NOCLIP);

  // IntersectClipRect can only narrow the clipping, so the first column's limit has to be dropped
  // before the other columns can be drawn.
  if (highlight.right > bounds.right) bounds.right = highlight.right;
  dc->SelectClipRgn(nullptr);
  dc->IntersectClipRect(&bounds);

  // An empty cell at the first column's right edge, as column still holds that column's width.
  // Each pass moves it on: with bounds.left 0 and widths 100, 60 and 80, the cells are 100 to 160
  // and 160 to 240.
  CRect cell(bounds.left + column.cx, bounds.top, bounds.left + column.cx, bounds.bottom);
  for (int c = 1; GetColumn(c, &column); ++c) {
    cell.left = cell.right;
    cell.right += column.cx;
    text = GetItemText(row, c);
    // Skipped only after the cell has moved, so an empty text still takes up its column's width.
    if (text.IsEmpty()) continue;
    CRect inner = cell;
    inner.left += offset;
    inner.right -= offset;
    UINT align = column.fmt == LVCFMT_RIGHT ? DT_RIGHT : column.fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    dc->DrawText(text, &inner, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if ((item.state & LVIS_FOCUSED) && focused) dc->DrawFocusRect(&highlight);
  dc->RestoreDC(saved);
}
