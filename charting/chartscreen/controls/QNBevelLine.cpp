// The captioned bevel line.
#include "QNDlgControls.h"
#include "platform/mfc/dc.h"

// Paints a two-pixel 3D line along the longer side of a static control and sets the window text
// into it. OnPaint draws the line, then asks CaptionRect where the caption goes and at what angle,
// clears that rectangle so the line breaks there, and draws the text. CaptionRect also rewrites
// the caption it is given, and OnPaint draws that rewritten text. Both work out the line rectangle
// with the same arithmetic, so a change to one has to be made in the other.
IMPLEMENT_DYNAMIC(CQNBevelLine, CStatic)

BEGIN_MESSAGE_MAP(CQNBevelLine, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_ENABLE, OnEnable)
END_MESSAGE_MAP()

namespace {
const char* const kPadding = "  ";
}

CRect CQNBevelLine::CaptionRect(const CRect& client, DWORD style, CString& caption,
                                CSize (*measure)(const CString&, void*), void* context, int* angle) {
  // A square client counts as vertical, since only w > h gives a horizontal line.
  const int w = client.Width(), h = client.Height();
  const bool horizontal = w > h;
  const CRect line = horizontal ? CRect(client.left, client.top + h / 2, client.right, client.top + h / 2 + 2)
                                : CRect(client.left + w / 2, client.top, client.left + w / 2 + 2, client.bottom);
  bool reversed = false;
  // A leading tilde is cut off in either direction, but it turns the text only on a vertical line,
  // to 270 degrees instead of 90.
  if (caption.GetLength() > 0 && caption[0] == '~') {
    caption = caption.Mid(1);
    reversed = true;
  }
  *angle = horizontal ? 0 : (reversed ? 270 : 90);
  const DWORD align = style & SS_TYPEMASK;
  const int alignment = align == SS_CENTER ? 1 : align == SS_RIGHT ? 2 : 0;  // other values count as left
  // Blanks go only on the sides where the line continues: after left-aligned text, before
  // right-aligned, on both sides of centred. They must be in place before the measuring.
  if (alignment != 0) caption = kPadding + caption;
  if (alignment != 2) caption += kPadding;
  const CSize extent = measure(caption, context);
  const int cx = extent.cx, cy = extent.cy;
  CRect text;
  // For a 200 by 20 client the line's top is 10. Text 60 by 12, centred, then gets top 10 - 6 + 2
  // = 6 and left (200 - 60) / 2 = 70.
  if (*angle == 0) {
    text.top = line.top - cy / 2 + 2;
    text.bottom = text.top + cy;
    if (alignment == 0) text.left = line.left;
    else if (alignment == 1) text.left = line.left + (line.Width() - cx) / 2;
    else text.left = line.right - cx;
    text.right = text.left + cx;
  } else {
    // On a vertical line the extent swaps roles: cy is the width across the line and cx the length
    // along it.
    text.left = *angle == 90 ? line.left - cy / 2 - 1 : line.left - cy / 2 + 1;
    text.right = text.left + cy;
    // Angle 90 reads upwards: left alignment sits at the bottom end; 270 the other way.
    const bool atBottom = (*angle == 90) == (alignment == 0);
    if (alignment == 1) {
      text.top = line.top + (line.Height() - cx) / 2;
    } else if (atBottom) {
      text.top = line.bottom - cx;
    } else {
      text.top = line.top;
    }
    text.bottom = text.top + cx;
  }
  text.bottom += 1;
  if (alignment == 2) text.left -= 1;
  return text;
}

void CQNBevelLine::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CFont* oldFont = dc.SelectObject(GetFont());
  const bool horizontal = client.Width() > client.Height();
  const CRect line = horizontal ? CRect(client.left, client.top + client.Height() / 2, client.right,
                                        client.top + client.Height() / 2 + 2)
                                : CRect(client.left + client.Width() / 2, client.top,
                                        client.left + client.Width() / 2 + 2, client.bottom);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  dc.Draw3dRect(&line, m_bSunken ? shadow : light, m_bSunken ? light : shadow);
  CString caption;
  GetWindowText(caption);
  if (!caption.IsEmpty()) {
    // The caption is measured in the font it is drawn in.
    LOGFONT log{};
    // The caption is measured unrotated, because CaptionRect takes a plain width and height and
    // does the turning itself.
    if (CFont* font = GetFont()) font->GetLogFont(&log);
    CFont plain;
    plain.CreateFontIndirect(&log);
    dc.SelectObject(&plain);
    int angle = 0;
    const CRect text = CaptionRect(
        client, GetStyle(), caption, [](const CString& s, void* c) {
          // The drawing's own measure: kana and kanji take the fallback font's widths.
          CRect r(0, 0, 0, 0);
          static_cast<CDC*>(c)->DrawText(s, &r, DT_CALCRECT | DT_SINGLELINE);
          return r.Size();
        },
        &dc, &angle);
    // The saved state lets RestoreDC drop the clip and deselect the turned font before that font
    // is destroyed.
    dc.SaveDC();
    dc.IntersectClipRect(&text);
    dc.FillSolidRect(&text, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    // GDI counts these angles in tenths of a degree, so 90 becomes 900.
    log.lfEscapement = log.lfOrientation = angle * 10;
    CFont turned;
    turned.CreateFontIndirect(&log);
    dc.SelectObject(&turned);
    auto draw = [&](int dx, int dy, COLORREF colour) {
      dc.SetTextColor(colour);
      if (angle == 0) {
        CRect r = text;
        r.OffsetRect(dx, dy);
        dc.DrawText(caption, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
      } else if (angle == 90) {
        // Text turned by 90 degrees starts at its lower left corner and runs up; at 270 it starts
        // at the upper right and runs down.
        dc.TextOut(text.left + dx, text.bottom + dy, caption);
      } else {
        dc.TextOut(text.right + dx, text.top + dy, caption);
      }
    };
    if (!IsWindowEnabled()) {
      // The light copy, one pixel down and right, has to come first so that the shadow copy covers
      // it and the text looks engraved.
      draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      draw(0, 0, GetSysColor(COLOR_BTNSHADOW));
    } else {
      draw(0, 0, GetSysColor(COLOR_BTNTEXT));
    }
    dc.RestoreDC(-1);
  }
  dc.SelectObject(oldFont);
}

LRESULT CQNBevelLine::OnEnable(WPARAM, LPARAM) {
  // With redraw off, the default handling cannot paint the stock static over the bevel. Turning it
  // on again paints nothing by itself, hence the Invalidate.
  SetRedraw(FALSE);
  const LRESULT result = Default();
  SetRedraw(TRUE);
  Invalidate(TRUE);
  return result;
}
