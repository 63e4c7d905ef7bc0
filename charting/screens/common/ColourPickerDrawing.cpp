/*
 * Paints the face of a colour picker button and runs the colour dialog behind it. The two
 * functions are independent and keep no state: colours, geometry and windows all come from the
 * caller.
 */
#include "ColourPickerDrawing.h"

#include "platform/mfc/app.h"
#include "platform/toolkit/colorpicker.h"

void DrawColourPickerFace(CDC* dc, const CRect& item, const CRect& arrow, const POINT triangle[3], COLORREF colour,
                          BOOL enabled, BOOL focus) {
  CRect box = arrow;
  dc->FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
  dc->DrawEdge(&box, EDGE_RAISED, BF_RECT);
  CBrush brush;
  brush.CreateSolidBrush(enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
  CPen pen;
  pen.CreatePen(enabled ? PS_SOLID : PS_NULL, 1, RGB(0, 0, 0));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  POINT corners[3] = {triangle[0], triangle[1], triangle[2]};
  dc->Polygon(corners, 3);
  // The old brush and pen go back into the DC before the local ones are destroyed on return.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  CRect well = item;
  dc->DrawEdge(&well, EDGE_SUNKEN, BF_RECT);
  well.DeflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  // With 2-pixel edges, an item from 0 to 100 and an arrow box 16 wide, the well runs from 2 to
  // 82.
  well.right -= arrow.Width();
  dc->FillSolidRect(&well, enabled ? colour : GetSysColor(COLOR_BTNFACE));
  if (focus) {
    well.DeflateRect(1, 1);
    dc->DrawFocusRect(&well);
  }
}

bool RunPickerColourDialog(const std::function<bool(CWnd* owner, COLORREF& colour)>& answer, CWnd* owner,
                           CWnd* palette, COLORREF& colour) {
  // The palette lies above every window of the desktop: left on the
  // screen it would cover the dialog and the cells under it.
  if (palette && palette->GetSafeHwnd()) palette->ShowWindow(SW_HIDE);
  if (answer) return answer(owner, colour);
  return RunColorDialog(owner, colour) != FALSE;
}
