// The board's line-style list.
#include "LineStyleCombo.h"

#include "platform/mfc/dc.h"

IMPLEMENT_DYNAMIC(CLineStyleCombo, CComboBox)

int CLineStyleCombo::AddItem(const char* text, DWORD_PTR data) {
  // A negative result means the item was not added; it goes back to the caller and no data is set.
  const int index = AddString(text);
  if (index >= 0) SetItemData(index, data);
  return index;
}

void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  // An itemID of -1, which Windows sends for an empty list, turns negative here and draws nothing.
  const int index = int(item->itemID);
  if (index < 0 || index >= GetCount()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect(item->rcItem);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CRect sample = rect;
  sample.DeflateRect(4, 0);
  if (m_showText) {
    CString text;
    GetLBText(index, text);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->TextOut(rect.left + 2, rect.top, text);
    // The line starts after the text: with rect.left 0 and text 30 wide, at 4 + 30 + 6 = 40. Text
    // that leaves no room suppresses the line below.
    sample.left += dc->GetTextExtent(text).cx + 6;
  }
  int style = -1;
  switch (int(GetItemData(index))) {
    case 1: style = PS_SOLID; break;
    case 2: style = PS_DASH; break;
    case 3: style = PS_DASHDOT; break;
    case 4: style = PS_DASHDOTDOT; break;
    case 27: style = PS_DOT; break;
    default: break;
  }
  if (style < 0 || sample.right <= sample.left) return;
  CPen pen;
  pen.CreatePen(style, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  const int y = sample.top + sample.Height() / 2;
  dc->MoveTo(sample.left, y);
  dc->LineTo(sample.right, y);
  // The old pen goes back before the local one is destroyed, since a pen must not be deleted while
  // selected.
  dc->SelectObject(old);
}
