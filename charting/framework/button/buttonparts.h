#pragma once
// What the control and the page's preview button share: the kind a button
// style makes, the radio group walk, the disabled face and the focus lines.
#include "QNPaletteDib.h"
#include "platform/mfc/wnd.h"

// 0 push, 2 check box, 4 radio button; a push button is always push-like.
struct QNButtonKind {
  int kind = 0;
  BYTE pushLike = 1;
};
QNButtonKind QNButtonKindOf(DWORD style);

// Calls `each` for every other window of the button's dialog group.
template <typename Each>
void QNForOthersOfGroup(CWnd* button, Each each) {
  CWnd* parent = button ? button->GetParent() : nullptr;
  if (!parent) return;
  int guard = 0;
  for (CWnd* other = parent->GetNextDlgGroupItem(button); other && other != button && guard < 4096;
       other = parent->GetNextDlgGroupItem(other), ++guard)
    each(other);
}

// The disabled face: its image or the button face colour, a raised edge
// when asked, and the caption embossed.
void QNDrawDisabled(CDC& dc, const QNButtonShade& shade, CRect rect, CRect caption, const CString& text, UINT format,
                    bool edge);
// The four dotted lines inside the rectangle, the focus margin in.
void QNDrawFocusLines(CDC& dc, const QNButtonShade& shade, CRect rect);
