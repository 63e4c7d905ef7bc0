/*
 * Reads a button's kind from its style bits and paints the disabled face and focus lines from
 * images already rendered.
 */
#include "buttonparts.h"

#include "platform/mfc/styles.h"

QNButtonKind QNButtonKindOf(DWORD style) {
  QNButtonKind made;
  made.pushLike = (style & BS_PUSHLIKE) ? 1 : 0;
  // Tests bits, not whole types: 0xB (BS_OWNERDRAW) also passes here as a check box.
  if ((style & 3) == 3) {
    made.kind = 2;
  } else if ((style & 9) == 9) {
    made.kind = 4;
  } else {
    made.kind = 0;
    made.pushLike = 1;
  }
  return made;
}

void QNDrawDisabled(CDC& dc, const QNButtonShade& shade, CRect rect, CRect caption, const CString& text, UINT format,
                    bool edge) {
  if (shade.disabled.IsValid()) shade.disabled.Draw(dc, 0, 0);
  else dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  if (edge) dc.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
  dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
  dc.DrawText(text, &caption, format);
  // The grey text goes over the highlight copy, one pixel up and left; in the reverse order the
  // highlight would cover it.
  caption.OffsetRect(-1, -1);
  dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  dc.DrawText(text, &caption, format);
}

void QNDrawFocusLines(CDC& dc, const QNButtonShade& shade, CRect rect) {
  rect.DeflateRect(shade.focusMargin, shade.focusMargin);
  shade.hFocus.Draw(dc, rect.left + 1, rect.top);
  shade.hFocus.Draw(dc, rect.left + 1, rect.bottom);
  shade.vFocus.Draw(dc, rect.left, rect.top + 1);
  shade.vFocus.Draw(dc, rect.right, rect.top + 1);
}
