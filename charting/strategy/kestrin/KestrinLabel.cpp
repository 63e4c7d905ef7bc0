/*
 * Paints a static control with its own font, colours, fill, frame, rotation and blinking. The
 * setters change stored state or window styles and return the label, so calls can be chained. Font
 * setters edit m_lf and go through FontChanged, which rebuilds m_font and repaints. OnPaint hands
 * the drawing to DrawLabel, which reads that state afresh on each paint, while the blink timer
 * just flips m_bState and repaints.
 */
#include "KestrinLabel.h"

#include "platform/mfc/cursor.h"

#include <algorithm>

#include "platform/mfc/app.h"

BEGIN_MESSAGE_MAP(CLabel, CStatic)
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// Text output at the reference point's middle, on the baseline.
constexpr UINT kCentreOnBaseline = TA_CENTER | 24;
}  // namespace

// Text starts in the system's window text colour. m_brDefault is the fill DrawLabel uses in fill
// mode 0 as long as SetBkColor has created no brush.
CLabel::CLabel() : m_crText(GetSysColor(COLOR_WINDOWTEXT)) {
  m_brDefault.CreateSolidBrush(GetSysColor(COLOR_3DFACE));
}

// The label owns m_pBrush: it is deleted here and in SetBkColor, so nothing else may free it.
CLabel::~CLabel() { delete m_pBrush; }

// Copies the font in use into m_lf, so that a later setter can change one property and keep the
// rest.
void CLabel::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  // A dialog's statics use the dialog's font.
  CFont* font = GetFont();
  if (!font && GetParent()) font = GetParent()->GetFont();
  if (font) font->GetLogFont(&m_lf);
  ReconstructFont();
}

// The old font handle has to go first, as a CFont object can hold just one handle at a time.
void CLabel::ReconstructFont() {
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
}

CLabel& CLabel::FontChanged() {
  ReconstructFont();
  Redraw();
  return *this;
}

// Without a window this does nothing, so colours and fonts can be set before the control exists.
// The parent's area under the label is repainted too: a transparent label fills no background, so
// its old text would otherwise stay visible.
void CLabel::Redraw() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
  if (CWnd* parent = GetParent()) {
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while InvalidateRect on the parent needs the
    // parent's client coordinates.
    parent->ScreenToClient(&rect);
    parent->InvalidateRect(&rect, TRUE);
    parent->UpdateWindow();
  }
}

// Mode 0 fills with one solid colour and needs a brush; other modes draw a gradient from
// background to gradientEnd and leave m_pBrush null. The pointer is cleared right after the delete
// so that it never dangles.
CLabel& CLabel::SetBkColor(COLORREF background, COLORREF gradientEnd, int fillMode) {
  m_crBack = background;
  m_crGradient = gradientEnd;
  m_nFillMode = fillMode;
  delete m_pBrush;
  m_pBrush = nullptr;
  if (fillMode == 0) m_pBrush = new CBrush(background);
  Redraw();
  return *this;
}

CLabel& CLabel::SetTextColor(COLORREF color) {
  m_crText = color;
  Redraw();
  return *this;
}

CLabel& CLabel::SetText(const CString& text) {
  SetWindowText(text);
  Redraw();
  return *this;
}

CLabel& CLabel::SetFontBold(bool bold) {
  m_lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  return FontChanged();
}

CLabel& CLabel::SetFontName(const CString& face, BYTE charset) {
  // A face name too long for lfFaceName is cut to fit and still ends in a null.
  std::snprintf(m_lf.lfFaceName, sizeof m_lf.lfFaceName, "%s", face.GetString());
  m_lf.lfCharSet = charset;
  return FontChanged();
}

CLabel& CLabel::SetFontUnderline(bool on) {
  m_lf.lfUnderline = on;
  return FontChanged();
}

CLabel& CLabel::SetFontItalic(bool on) {
  m_lf.lfItalic = on;
  return FontChanged();
}

// CreatePointFont takes tenths of a point, so 12 points go in as 120. A temporary font does the
// conversion to a logical height, and just height and width are copied back, which keeps weight,
// italic, underline and charset as they were.
CLabel& CLabel::SetFontSize(int points) {
  CFont sized;
  sized.CreatePointFont(points * 10, m_lf.lfFaceName);
  LOGFONT lf{};
  sized.GetLogFont(&lf);
  m_lf.lfHeight = lf.lfHeight;
  m_lf.lfWidth = lf.lfWidth;
  return FontChanged();
}

CLabel& CLabel::SetSunken(bool on) {
  // The first argument lists styles to remove, the second styles to add. SWP_FRAMECHANGED makes
  // the system recompute the frame, without which the new edge would not appear.
  ModifyStyleEx(on ? 0 : WS_EX_STATICEDGE, on ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
  return *this;
}

// This frame is drawn by DrawLabel inside the client area and is independent of the WS_BORDER
// style that SetBorder switches.
CLabel& CLabel::SetBorderColor(COLORREF color) {
  m_crFrame = color;
  Redraw();
  return *this;
}

CLabel& CLabel::SetBorder(bool on) {
  ModifyStyle(on ? 0 : WS_BORDER, on ? WS_BORDER : 0, SWP_FRAMECHANGED);
  return *this;
}

CLabel& CLabel::SetTransparent(bool on) {
  m_bTransparent = on;
  ModifyStyleEx(0, WS_EX_TRANSPARENT);
  Redraw();
  return *this;
}

void CLabel::StopBlinkTimer() {
  if (!m_bTimer) return;
  kestrin::StopTimer(m_hWnd, kBlinkTimer);
  m_bTimer = false;
}

// Text and background blinking share one timer id, so a running timer is stopped before another
// starts. With m_bState false the first repaint already shows the hidden phase; switching off sets
// m_nFlash to 0, and the text gets its own colour back.
CLabel& CLabel::FlashText(bool on) {
  StopBlinkTimer();
  if (on) {
    m_bState = false;
    kestrin::StartTimer(m_hWnd, kBlinkTimer, kBlinkMs);
    m_bTimer = true;
    m_nFlash = 1;
  } else {
    m_nFlash = 0;
  }
  Redraw();
  return *this;
}

CLabel& CLabel::FlashBackground(bool on) {
  StopBlinkTimer();
  if (on) {
    m_bState = false;
    kestrin::StartTimer(m_hWnd, kBlinkTimer, kBlinkMs);
    m_bTimer = true;
    m_nFlash = 2;
  }
  Redraw();
  return *this;
}

// SS_NOTIFY is what OnLButtonDown tests before it reacts to a click. notifyParent then chooses
// between a WM_NOTIFY to the parent and opening the label's text.
CLabel& CLabel::SetLink(bool link, bool notifyParent) {
  m_bLink = link;
  m_bNotifyParent = notifyParent;
  ModifyStyle(link ? 0 : SS_NOTIFY, link ? SS_NOTIFY : 0);
  return *this;
}

CLabel& CLabel::SetLinkCursor(HCURSOR cursor) {
  m_hCursor = cursor;
  return *this;
}

CLabel& CLabel::SetFont3D(bool on, int type) {
  m_bFont3D = on;
  m_n3DType = type;
  Redraw();
  return *this;
}

CLabel& CLabel::SetRotationAngle(int degrees, bool rotated) {
  // LOGFONT angles are in tenths of a degree, so 90 degrees is stored as 900.
  m_lf.lfEscapement = m_lf.lfOrientation = degrees * 10;
  m_bRotation = rotated;
  return FontChanged();
}

CLabel& CLabel::SetText3DHiliteColor(COLORREF color) {
  m_crHilite = color;
  Redraw();
  return *this;
}

void CLabel::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) {
    CStatic::OnTimer(id);
    return;
  }
  // Each tick is half a blink, so a full cycle takes two timer periods.
  m_bState = !m_bState;
  Redraw();
}

// A label with a link cursor shows it and reports the message handled, so
// the default cursor is not put back.
BOOL CLabel::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (!m_hCursor) return CStatic::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(m_hCursor);
  return TRUE;
}

void CLabel::OnLButtonDown(UINT flags, CPoint point) {
  // Without the notify style a static takes no clicks.
  if (GetStyle() & SS_NOTIFY) {
    if (!m_bNotifyParent) {
      CString text;
      GetWindowText(text);
      // The label's own text is what gets opened, so for such a link it has to be something the
      // shell can open.
      ShellExecuteA(nullptr, "open", text, nullptr, nullptr, SW_SHOWNORMAL);
    } else if (CWnd* parent = GetParent()) {
      NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), kClickedNotification};
      // The header lives on the stack; SendMessage returns after the parent has handled it, so the
      // pointer stays valid for that long.
      parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(header.idFrom), reinterpret_cast<LPARAM>(&header));
    }
  }
  CStatic::OnLButtonDown(flags, point);
}

void CLabel::OnSysColorChange() {
  m_brDefault.DeleteObject();
  m_brDefault.CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  Redraw();
}

// Draws vertical bands from left to right. Limiting steps to 1..width avoids a division by zero
// and keeps a band at least one pixel wide on a rectangle that has width. The last band takes the
// rounding remainder: at width 205 with 100 steps a band is 2 pixels, 99 bands cover 198 and the
// last one gets 7.
void CLabel::DrawGradient(CDC& dc, const CRect& rect, COLORREF start, COLORREF end, int steps) {
  const int width = rect.Width();
  steps = std::max(1, std::min(steps, width));
  const int band = width / steps;
  const int r = GetRValue(start), g = GetGValue(start), b = GetBValue(start);
  // 8.8 fixed-point colour steps per band.
  const int dr = (GetRValue(end) - r) * 256 / steps, dg = (GetGValue(end) - g) * 256 / steps,
            db = (GetBValue(end) - b) * 256 / steps;
  for (int i = 0; i < steps; ++i) {
    const int left = rect.left + i * band;
    const int right = i == steps - 1 ? rect.right : left + band;
    // From 0 to 255 in 100 steps dr is 652, so band 99 gets 64548 >> 8 = 252: the end colour is
    // approached but not reached.
    const COLORREF colour = RGB((r * 256 + i * dr) >> 8, (g * 256 + i * dg) >> 8, (b * 256 + i * db) >> 8);
    dc.FillSolidRect(left, rect.top, right - left, rect.Height(), colour);
  }
}

void CLabel::DrawLabel(CDC& dc, const CRect& client) {
  // Font, colours and text alignment set below are undone together by RestoreDC, which also takes
  // m_font out of the device context again.
  const int saved = dc.SaveDC();
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.SelectObject(&m_font);
  if (!m_bTransparent) {
    if (m_nFillMode == 0) {
      dc.FillRect(&client, m_pBrush ? m_pBrush : &m_brDefault);
    } else {
      DrawGradient(dc, client, m_crBack, m_crGradient, 100);
    }
  }
  // Blinking text takes the background's colour while the phase is 0.
  if (m_nFlash == 1 && !m_bState) dc.SetTextColor(m_pBrush ? m_pBrush->m_color : RGB(0, 0, 0));

  CString text;
  GetWindowText(text);
  const DWORD style = GetStyle();
  UINT format = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT; break;
    default: format = DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_CENTERIMAGE) {
    // Replaces the alignment chosen from the style. DT_VCENTER works just with DT_SINGLELINE,
    // which would put text with line breaks on one line, so such text gets neither here.
    format = DT_CENTER;
    if (text.Find("\r\n") < 0) format |= DT_VCENTER | DT_SINGLELINE;
  }
  if (!m_bRotation) {
    format |= DT_VCENTER;
    CRect rect = client;
    rect.top += 3;
    dc.DrawText(text, &rect, format);
    if (m_bFont3D) {
      dc.SetTextColor(m_crHilite);
      // The highlight is a second copy drawn over the first, one pixel up and left for type 0, one
      // pixel down and right otherwise.
      rect.OffsetRect(m_n3DType == 0 ? -1 : 1, m_n3DType == 0 ? -1 : 1);
      dc.DrawText(text, &rect, format);
    }
  } else {
    dc.SetTextAlign(kCentreOnBaseline);
    // With the origin moved to the middle of the label, text drawn at 0,0 turns around that point.
    const CPoint origin = dc.SetViewportOrg(client.Width() / 2, client.Height() / 2);
    dc.TextOut(0, 0, text);
    dc.SetViewportOrg(origin);
  }
  // A colour value of -1 means that no frame is drawn.
  if (m_crFrame != static_cast<COLORREF>(-1)) {
    CBrush frame(m_crFrame);
    dc.FrameRect(&client, &frame);
  }
  dc.RestoreDC(saved);
}

// An opaque label is composed in a memory bitmap and copied in one go, which avoids flicker. A
// transparent one draws straight to the window, because the bitmap would not contain what lies
// behind the label.
void CLabel::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_bTransparent) {
    DrawLabel(dc, client);
    return;
  }
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* previous = memory.SelectObject(&bitmap);
  DrawLabel(memory, client);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // bitmap is destroyed before memory, so it must be deselected first; a bitmap still selected
  // into a device context cannot be deleted.
  memory.SelectObject(previous);
}
