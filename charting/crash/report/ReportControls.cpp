#include "ReportControls.h"

#include <QWidget>

#include "platform/win.h"

IMPLEMENT_DYNAMIC(CXColorStatic, CStatic)
IMPLEMENT_DYNAMIC(CXHyperLink, CStatic)

BEGIN_MESSAGE_MAP(CXColorStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CXHyperLink, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CXColorStatic::SetTextColor(COLORREF color) {
  text_ = color;
  if (m_hWnd) Invalidate();
}
void CXColorStatic::SetBackgroundColor(COLORREF color) {
  background_ = color;
  if (m_hWnd) Invalidate();
}
void CXColorStatic::SetBold(BOOL bold) {
  bold_ = bold;
  if (m_hWnd) Invalidate();
}
void CXColorStatic::SetFont(const LOGFONT& font) {
  font_.DeleteObject();
  ownFont_ = font_.CreateFontIndirect(&font) != FALSE;
  if (m_hWnd) Invalidate();
}
void CXColorStatic::SetMargins(int left, int top) {
  left_ = left;
  top_ = top;
  if (m_hWnd) Invalidate();
}

void CXColorStatic::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CBrush back(background_);
  dc.FillRect(&client, &back);
  LOGFONT lf{};
  CFont* base = ownFont_ ? &font_ : GetFont();
  if (base) base->GetLogFont(&lf);
  lf.lfWeight = bold_ ? 700 : 400;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* previous = dc.SelectObject(&font);
  dc.SetTextColor(text_);
  dc.SetBkMode(TRANSPARENT);
  CString text;
  GetWindowText(text);
  const DWORD style = GetStyle();
  UINT format = DT_WORDBREAK | DT_NOPREFIX;
  if ((style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
  else if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
  client.left += left_;
  client.top += top_;
  dc.DrawText(text, &client, format);
  dc.SelectObject(previous);
}

UINT CXHyperLink::ClickedMessage() {
  static const UINT message = RegisterWindowMessageA("WM_XHYPERLINK_CLICKED");
  return message;
}

void CXHyperLink::SetColours(COLORREF link, COLORREF visited, COLORREF hover) {
  link_ = link;
  visited_ = visited;
  hover_colour_ = hover;
  if (m_hWnd) Invalidate();
}

void CXHyperLink::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  LOGFONT lf{};
  if (CFont* base = GetFont()) base->GetLogFont(&lf);
  lf.lfUnderline = hover_ ? 1 : 0;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* previous = dc.SelectObject(&font);
  dc.SetTextColor(hover_ ? hover_colour_ : visitedState_ ? visited_ : link_);
  dc.SetBkMode(TRANSPARENT);
  CString text;
  GetWindowText(text);
  dc.DrawText(text, &client, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
  dc.SelectObject(previous);
}

void CXHyperLink::OnMouseMove(UINT flags, CPoint point) {
  if (!hover_) {
    hover_ = TRUE;
    if (QWidget* widget = GetWidget()) widget->setCursor(Qt::PointingHandCursor);
    Invalidate();
  }
  CStatic::OnMouseMove(flags, point);
}

void CXHyperLink::OnMouseLeave() {
  if (hover_) {
    hover_ = FALSE;
    if (QWidget* widget = GetWidget()) widget->unsetCursor();
    Invalidate();
  }
}

void CXHyperLink::OnLButtonUp(UINT flags, CPoint point) {
  visitedState_ = TRUE;
  Invalidate();
  if (notify_ && GetParent()) GetParent()->SendMessage(ClickedMessage(), static_cast<WPARAM>(GetDlgCtrlID()));
  CStatic::OnLButtonUp(flags, point);
}
