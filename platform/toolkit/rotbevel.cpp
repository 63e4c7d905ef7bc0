// The etched label line.
#include "platform/toolkit/rotbevel.h"

// Paints a static control as an etched horizontal line that its caption interrupts. OnPaint hands
// the client rectangle to Draw, which fills the background, measures the caption in the control's
// own font and then draws the line in the space left over.
BEGIN_MESSAGE_MAP(cdxCRotBevelLine, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void cdxCRotBevelLine::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  Draw(dc, client);
}

void cdxCRotBevelLine::Draw(CDC& dc, const CRect& rect) {
  dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  CString text;
  GetWindowText(text);
  CFont* previousFont = nullptr;
  if (CFont* font = GetFont()) previousFont = dc.SelectObject(font);
  const CSize extent = text.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(text);
  constexpr int kGap = 4;
  const int middle = rect.top + rect.Height() / 2;
  const DWORD align = GetStyle() & SS_TYPEMASK;
  int textLeft = rect.left;
  if (align == SS_CENTER) textLeft = rect.left + (rect.Width() - extent.cx) / 2;
  if (align == SS_RIGHT) textLeft = rect.right - extent.cx;
  // The line in two parts around the caption (one part without it).
  auto line = [&](int from, int to) {
    // A caption at the left edge gives to = rect.left - 4, so the left part is skipped here. A
    // caption wider than the control leaves no line at all.
    if (to <= from) return;
    CRect edge(from, middle - 1, to, middle + 1);
    dc.DrawEdge(&edge, EDGE_ETCHED, BF_TOP);
  };
  if (text.IsEmpty()) {
    line(rect.left, rect.right);
  } else {
    line(rect.left, textLeft - kGap);
    line(textLeft + extent.cx + kGap, rect.right);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CRect textRect(textLeft, rect.top, textLeft + extent.cx, rect.bottom);
    dc.DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The control's font must not stay selected in the caller's device context.
  if (previousFont) dc.SelectObject(previousFont);
}
