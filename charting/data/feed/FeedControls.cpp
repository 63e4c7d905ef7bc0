// The login window's small window classes.
#include "FeedControls.h"

#include <QPalette>
#include <QWidget>

#include "platform/gdi.h"

// The three handlers make up one drag. The press stores the grabbed point and takes the capture,
// each move shifts the window while m_dragging is set, and the release clears the flag and gives
// the capture back.
BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CSkinDialog::OnLButtonDown(UINT, CPoint point) {
  if (!m_easyMove) return;
  m_dragging = true;
  m_dragStart = point;
  // With the capture held, moves and the release still arrive when the pointer leaves the window;
  // otherwise m_dragging could stay set after a release outside it.
  SetCapture();
}

void CSkinDialog::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  CRect r;
  GetWindowRect(&r);
  // Both points are in client coordinates, which travel with the window, so m_dragStart stays as
  // it is during the drag. With the left edge at 200 and the grab at x = 30, a move to x = 45 puts
  // the edge at 215, and the pointer is at 30 again.
  SetWindowPos(nullptr, r.left + point.x - m_dragStart.x, r.top + point.y - m_dragStart.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}

void CSkinDialog::OnLButtonUp(UINT, CPoint) {
  // A release that ends no drag leaves the capture alone, since this dialog did not take it.
  if (!m_dragging) return;
  m_dragging = false;
  ::ReleaseCapture();
}

void CSkinDialog::SetFaceColor(COLORREF color) {
  QWidget* w = GetWidget();
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
  w->setPalette(palette);
  // Qt fills a child widget with its palette's Window colour only when this is on.
  w->setAutoFillBackground(true);
}

// ---- labels ------------------------------------------------------------------------

CLabel& CLabel::SetTextColor(COLORREF color) {
  m_color = color;
  m_colorSet = true;
  Apply();
  return *this;
}

CLabel& CLabel::SetTransparent(bool on) {
  m_transparent = on;
  Apply();
  return *this;
}

CLabel& CLabel::SetFontSize(int points) {
  m_points = points;
  Apply();
  return *this;
}

CLabel& CLabel::SetText(const char* text) {
  SetWindowText(text);
  return *this;
}

// Rebuilds the whole style sheet from the stored settings, because setStyleSheet replaces the
// former one. Each setter therefore stores its value first and then calls this. Without a widget
// the values are only kept, and the next setter call that finds one applies them all.
void CLabel::Apply() {
  QWidget* w = GetWidget();
  if (!w) return;
  QString sheet;
  // Each channel becomes two hex digits padded with 0, so RGB(255, 128, 0) gives "color:
  // #ff8000;". The flag is needed because 0 is a real colour, black.
  if (m_colorSet)
    sheet += QString("color: #%1%2%3;")
                 .arg(GetRValue(m_color), 2, 16, QChar('0'))
                 .arg(GetGValue(m_color), 2, 16, QChar('0'))
                 .arg(GetBValue(m_color), 2, 16, QChar('0'));
  if (m_transparent) sheet += "background: transparent;";
  if (m_points > 0) sheet += QString("font-size: %1pt;").arg(m_points);
  w->setStyleSheet(sheet);
}

// ---- bitmap buttons ---------------------------------------------------------------

BOOL CButtonST::SetBitmaps(UINT inId, COLORREF inTransparent, UINT outId, COLORREF) {
  // The old faces go first, so the button can be given new bitmaps more than once.
  m_in.DeleteObject();
  m_out.DeleteObject();
  m_key = inTransparent;
  BOOL ok = m_in.LoadBitmap(inId) && m_out.LoadBitmap(outId);
  // Owner-draw is what sends the button's painting to DrawItem.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  return ok;
}

void CButtonST::SetAlign(int align, BOOL repaint) {
  m_align = align;
  if (repaint) Invalidate();
}

void CButtonST::SizeToContent() {
  BITMAP bm{};
  // The normal face sets the size; without it the button keeps the size it has.
  if (!m_out.GetSafeHandle() || !m_out.GetBitmap(&bm)) return;
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CButtonST::DrawBorder(BOOL on, BOOL repaint) {
  m_border = on;
  if (repaint) Invalidate();
}

void CButtonST::DrawTransparent(BOOL repaint) {
  m_transparent = TRUE;
  if (repaint) Invalidate();
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const bool hot = (item->itemState & ODS_SELECTED) != 0;
  CBitmap& face = hot ? m_in : m_out;
  CRect r(item->rcItem);
  if (!face.GetSafeHandle()) return;
  CDC source;
  source.CreateCompatibleDC(dc);
  CBitmap* old = source.SelectObject(&face);
  BITMAP bm{};
  face.GetBitmap(&bm);
  // Every pixel but the transparent colour is copied.
  for (int y = 0; y < bm.bmHeight && y < r.Height(); ++y)
    for (int x = 0; x < bm.bmWidth && x < r.Width(); ++x) {
      COLORREF c = source.GetPixel(x, y);
      if (c != m_key) dc->SetPixel(r.left + x, r.top + y, c);
    }
  CString text;
  GetWindowText(text);
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The former bitmap goes back in before source is destroyed, so the face is no longer selected
  // in any context here.
  source.SelectObject(old);
}
