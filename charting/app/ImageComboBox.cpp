// The image combo box and its edit and list companions.
#include "ImageComboBox.h"

#include "platform/mfc/dc.h"
#include "platform/window.h"

namespace {

// Draws combo box entries with an optional small image and keeps the list selection in step with
// the typed text. A change in the edit posts a registered message to the combo, whose handler
// looks the text up in the list. SubclassChildren must have attached the edit and list windows for
// this path to work, and OnDestroy detaches them. Item height and flags are kept in the combo and
// passed on to the list.
const UINT g_editChanged = RegisterWindowMessageA("EditChanged");

// Images are 12 pixels wide, and white is the mask colour.
void LoadImages(CImageList& images) { images.Create(kImageComboBitmap, 12, 2, RGB(255, 255, 255)); }

}  // namespace

BEGIN_MESSAGE_MAP(CImageComboEdit, CEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, OnEditChange)
END_MESSAGE_MAP()

BOOL CImageComboEdit::OnEditChange() {
  // Posted, not sent, so the lookup runs after the edit has finished handling the change.
  if (CWnd* combo = GetParent()) combo->PostMessage(g_editChanged, 0, 0);
  // FALSE lets the notification go on to the parent as well.
  return FALSE;
}

CImageComboList::CImageComboList() { LoadImages(images); }

void CImageComboList::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  // An item ID of -1 means there is no entry to draw, as in an empty list; only the focus is
  // shown.
  if (item->itemID == static_cast<UINT>(-1)) {
    if ((item->itemState & ODS_FOCUS) && dc) dc->DrawFocusRect(&item->rcItem);
    return;
  }
  CString text;
  GetText(static_cast<int>(item->itemID), text);
  DrawImageComboEntry(dc, item->rcItem, text, item->itemData, flags, (item->itemState & ODS_SELECTED) != 0,
                      (item->itemState & ODS_FOCUS) != 0, &images);
}

void DrawImageComboEntry(CDC* dc, const RECT& rect, const CString& text, DWORD_PTR data, int flags, BOOL selected,
                         BOOL focus, CImageList* images) {
  if (!dc) return;
  CRect r = rect;
  if (focus) dc->DrawFocusRect(&r);
  if (selected) {
    dc->FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    dc->FillSolidRect(&r, dc->GetBkColor());
  }
  dc->SetBkMode(TRANSPARENT);
  int left = r.left + 3;
  if (flags & 4) {
    // Bit 0x10000 wins over bit 4: data 0x10004 gives image 1, 4 gives image 0 and 0 gives none.
    // The text is indented by 15 either way, so entries line up.
    const int image = (data & 0x10000) ? 1 : (data & 4) ? 0 : -1;
    if (image >= 0 && images) images->Draw(dc, image, CPoint(left, r.top + 1), 1);
    left += 15;
  }
  const CSize extent = dc->GetTextExtent(text);
  // Centres the text vertically: a 12-pixel text in a 16-pixel row starts 2 pixels down.
  dc->TextOut(left, r.top + (r.Height() - extent.cy) / 2, text);
}

BEGIN_MESSAGE_MAP(CImageComboBox, CComboBox)
  ON_REGISTERED_MESSAGE(g_editChanged, OnEditChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CImageComboBox::CImageComboBox() { LoadImages(images_); }

bool CImageComboBox::SubclassChildren() {
  bool attached = false;
  HWND edit = ::GetDlgItem(m_hWnd, kImageComboEditId);
  if (edit) {
    if (!edit_.SubclassWindow(edit)) return false;
    attached = true;
  }
  CRect editRect, comboRect;
  if (edit_.m_hWnd) edit_.GetClientRect(&editRect);
  GetClientRect(&comboRect);
  // The list is found by position, at the centre of the area below the edit: a combo 100 high with
  // an edit of 20 is probed at y = 60.
  comboRect.top += editRect.Height();
  const CPoint centre = comboRect.CenterPoint();
  CWnd* child = ChildWindowFromPoint(centre);
  // ChildWindowFromPoint returns the combo itself where no child lies, so that result is ruled
  // out.
  if (child && child != this && child->m_hWnd != edit) {
    if (!list_.SubclassWindow(child->m_hWnd)) return false;
    attached = true;
    PassHeightsToList();
  }
  return attached;
}

void CImageComboBox::SetItemHeights(int height, int itemHeight, int mask) {
  // Index -1 addresses the selection field, not the list rows.
  SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), LOWORD(height));
  itemHeight_ = itemHeight;
  mask_ = mask;
  PassHeightsToList();
}

void CImageComboBox::PassHeightsToList() {
  list_.itemHeight = itemHeight_;
  list_.flags = mask_;
  // Before the list is attached the values are only stored; SubclassChildren calls this again once
  // it is.
  if (list_.m_hWnd && itemHeight_ > 0) list_.SetItemHeight(0, static_cast<UINT>(itemHeight_));
}

void CImageComboBox::SelectTypedEntry() {
  CString text;
  if (edit_.m_hWnd) edit_.GetWindowText(text);
  else GetWindowText(text);
  if (list_.m_hWnd) {
    // Searches from the top for the whole text, ignoring case; without a match the selection stays
    // as it was.
    const int found = list_.FindStringExact(-1, text);
    if (found >= 0) list_.SetCurSel(found);
    return;
  }
  const int found = FindStringExact(-1, text);
  if (found >= 0) SetCurSel(found);
}

LRESULT CImageComboBox::OnEditChanged(WPARAM, LPARAM) {
  SelectTypedEntry();
  return 0;
}

void CImageComboBox::OnDestroy() {
  // Both children are detached before Default passes the destroy message on.
  if (edit_.m_hWnd) edit_.UnsubclassWindow();
  if (list_.m_hWnd) list_.UnsubclassWindow();
  Default();
}
