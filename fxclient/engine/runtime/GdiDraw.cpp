// Drawing with the style records: backgrounds, borders, images and the
// text content of a control, on the device contexts of the window layer.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineHelpers.h"
#include "MngGDI.h"
#include "platform/icon.h"
#include "platform/mfc/icondraw.h"
#include "zb_eng/UXKeywords.h"

namespace {

CDC* Dc(HDC dc) { return CDC::FromHandle(dc); }

// CLR_NONE stands for a colour that is not set: fills, gradients and border edges are then left
// out, while text falls back to 0, which is black.
bool HasColor(COLORREF c) { return c != CLR_NONE; }

// The point at `degrees` on the circle (y grows downwards).
POINT OnCircle(int cx, int cy, int radius, int degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  // With centre (10, 10) and radius 5, 90 degrees gives (10, 5): subtracting the sine puts the top
  // of the circle at the smaller y.
  return POINT{static_cast<LONG>(std::lround(cx + radius * std::cos(a))),
               static_cast<LONG>(std::lround(cy - radius * std::sin(a)))};
}

// A quarter arc from `from` degrees sweeping 90 clockwise, joined to the
// current position by a line; the position ends at the arc's end.
void QuarterArc(CDC* dc, int cx, int cy, int radius, int from) {
  // Since the sweep is clockwise, from 180 the arc ends at 90, so a left edge drawn upwards runs
  // on into the top edge.
  const POINT start = OnCircle(cx, cy, radius, from), end = OnCircle(cx, cy, radius, from - 90);
  dc->LineTo(start.x, start.y);
  // Arc runs counterclockwise by default, so the end point is passed as its start. The + 1 makes
  // up for the exclusive right and bottom of the bounding box. With radius 0 both points coincide,
  // which Arc would take for a full ellipse, so it is skipped.
  if (radius > 0) dc->Arc(cx - radius, cy - radius, cx + radius + 1, cy + radius + 1, end.x, end.y, start.x, start.y);
  // Arc leaves the current position alone, so it is moved by hand for the next LineTo to join on.
  dc->MoveTo(end.x, end.y);
}

}  // namespace

// One record shared by all callers: each DrawContent call overwrites it, so it has to be read
// before the next control is drawn.
ux::TextFit& ux::LastTextFit() {
  static TextFit fit;
  return fit;
}

void st_gdi_flat::Draw(HDC dc, RECT* rect) {
  if (dc && rect && HasColor(color)) Dc(dc)->FillSolidRect(rect, color);
}

void st_gdi_gradation::Draw(HDC dc, RECT* rect) {
  if (!dc || !rect || !HasColor(color) || !HasColor(endColor)) return;
  auto vertex = [](LONG x, LONG y, COLORREF c) {
    // TRIVERTEX channels are 16 bits wide with the intensity in the high byte, so 0xFF becomes
    // 0xFF00.
    return TRIVERTEX{x, y, static_cast<USHORT>(GetRValue(c) << 8), static_cast<USHORT>(GetGValue(c) << 8),
                     static_cast<USHORT>(GetBValue(c) << 8), 0};
  };
  const TRIVERTEX v[2] = {vertex(rect->left, rect->top, color), vertex(rect->right, rect->bottom, endColor)};
  const ULONG mesh[2] = {0, 1};
  // The triangle mode has no figure of its own here: it draws as vertical.
  GradientFill(dc, v, 2, mesh, 1, mode == 0 ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

// An icon at its own size, placed as a bitmap is, blended over the face;
// false when the handle is no icon.
bool st_gdi_image::DrawAsIcon(HDC dc, RECT* rect) {
  const QImage image = platform::IconImage(reinterpret_cast<HICON>(handle));
  if (image.isNull()) return false;
  const int w = image.width(), h = image.height();
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // Halving each height separately centres the icon: 16 pixels in a row of 20 start at top + 10 -
  // 8, two pixels down.
  const int y = rect->top + height / 2 - h / 2;
  int x = rect->left + width / 2 - w / 2;
  if (flags & NCE_IMGLEFT) {
    x = rect->left;
    // The caller's rect loses the icon's width, so that what is drawn next starts beside it; with
    // the overlap flag the rect stays whole.
    if (!(flags & NCE_IMGOVERLAP)) rect->left += w;
  } else if (flags & NCE_IMGRIGHT) {
    x = rect->right - w;
    if (!(flags & NCE_IMGOVERLAP)) rect->right -= w;
  }
  DrawIconEx(dc, x, y, reinterpret_cast<HICON>(handle), w, h, 0, nullptr, DI_NORMAL);
  return true;
}

void st_gdi_image::Draw(HDC dc, RECT* rect) {
  if (!dc || !rect || !handle) return;
  // A handle flagged as an icon that turns out to be none goes on to be tried as a bitmap.
  if ((flags & NCE_IMGICON) && DrawAsIcon(dc, rect)) return;
  BITMAP info{};
  if (!GetObject(reinterpret_cast<HGDIOBJ>(handle), sizeof info, &info)) return;
  CDC* target = Dc(dc);
  CDC source;
  source.CreateCompatibleDC(target);
  CBitmap bitmap;
  // The CBitmap only borrows the handle, but its destructor would delete it while attached, so no
  // path may return between here and Detach.
  bitmap.Attach(reinterpret_cast<HBITMAP>(handle));
  CBitmap* old = source.SelectObject(&bitmap);
  const int w = info.bmWidth, h = info.bmHeight;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  const int y = rect->top + height / 2 - h / 2;
  // The first matching flag wins: left, right, stretched, tiled, else centred. Only left and right
  // narrow the caller's rect.
  if (flags & NCE_IMGLEFT) {
    target->BitBlt(rect->left, y, w, h, &source, 0, 0, SRCCOPY);
    if (!(flags & NCE_IMGOVERLAP)) rect->left += w;
  } else if (flags & NCE_IMGRIGHT) {
    target->BitBlt(rect->right - w, y, w, h, &source, 0, 0, SRCCOPY);
    if (!(flags & NCE_IMGOVERLAP)) rect->right -= w;
  } else if (flags & NCE_IMGEXTEND) {
    target->StretchBlt(rect->left, rect->top, width, height, &source, 0, 0, w, h, SRCCOPY);
  } else if (flags & NCE_IMGCOPY) {
    // The tests on h and w keep a bitmap of zero size from looping forever, as the step would
    // never advance.
    for (int ty = rect->top; ty < rect->bottom && h > 0; ty += h)
      for (int tx = rect->left; tx < rect->right && w > 0; tx += w) target->BitBlt(tx, ty, w, h, &source, 0, 0, SRCCOPY);
  } else {
    target->BitBlt(rect->left + width / 2 - w / 2, y, w, h, &source, 0, 0, SRCCOPY);
  }
  // The bitmap leaves the memory DC before it is detached, so the cached handle is free to be
  // selected again at the next draw.
  source.SelectObject(old);
  bitmap.Detach();  // the handle is the cache's
}

void st_gdi_bkgnd::Draw(HDC dc, RECT* rect) {
  if (!fill || !rect) return;
  // The fill gets a copy, so whatever it does to its rect does not reach the caller.
  RECT copy = *rect;
  fill->Draw(dc, &copy);
}

void st_gdi_border::Draw(HDC dc, RECT* rect) {
  if (!dc || !rect) return;
  CDC* d = Dc(dc);
  RECT& r = *rect;
  // From here right and bottom name the last pixel inside, 99 for a rect ending at 100; both are
  // put back before the inner border is drawn.
  --r.right;
  --r.bottom;
  const int w = weight;
  const int lt1 = corners[0][0], lt2 = corners[0][1], rt1 = corners[1][0], rt2 = corners[1][1];
  const int rb1 = corners[2][0], rb2 = corners[2][1], lb1 = corners[3][0], lb2 = corners[3][1];
  CPen* saved = nullptr;
  std::vector<std::unique_ptr<CPen>> pens;
  // The pens stay in the vector until the method returns, because a pen must not be deleted while
  // selected. Only the first call saves the DC's own pen, which is restored at the end.
  auto pen = [&](COLORREF c) {
    pens.push_back(std::make_unique<CPen>(PS_SOLID, w, c));
    CPen* old = d->SelectObject(pens.back().get());
    if (!saved) saved = old;
  };
  const bool left = (flags & BD_LEFT) && HasColor(colors[0]);
  const bool top = (flags & BD_TOP) && HasColor(colors[1]);
  const bool right = (flags & BD_RIGHT) && HasColor(colors[2]);
  const bool bottom = (flags & BD_BOTTOM) && HasColor(colors[3]);
  // The edges run clockwise from the bottom left, and a later edge may rely on the position the
  // one before it left. For the top left corner, lt1 is the distance down and lt2 the distance
  // across.
  if (left) {
    pen(colors[0]);
    d->MoveTo(r.left + w - 1, r.bottom - lb2);
    d->LineTo(r.left + w - 1, r.top + lt1);
    if (flags & BD_RNDLT)
      QuarterArc(d, r.left + lt2, r.top + lt1, lt1, 180);
    else
      d->LineTo(r.left + lt2, r.top);
  }
  if (top) {
    pen(colors[1]);
    // After a left edge the position is already at the corner; without one the start has to be set
    // here.
    if (!left) d->MoveTo(r.left + lt2 - w + 1, r.top + w - 1);
    d->LineTo(r.right - rt1, r.top + w - 1);
    if (flags & BD_RNDRT)
      QuarterArc(d, r.right - rt1, r.top + rt2, rt1, 90);
    else
      d->LineTo(r.right + 1, r.top + rt2);
  }
  if (right) {
    pen(colors[2]);
    // At a round corner the line starts one pixel higher, overlapping the end of the arc.
    d->MoveTo(r.right, r.top + rt2 - ((flags & BD_RNDRT) ? 1 : 0));
    d->LineTo(r.right, r.bottom - rb1);
    if (flags & BD_RNDRB)
      QuarterArc(d, r.right - rb2, r.bottom - rb1, rb1, 0);
    else
      d->LineTo(r.right - rb2, r.bottom);
  }
  if (bottom) {
    pen(colors[3]);
    // A drawn right edge has left the position at the bottom right corner, so the start is set
    // only without one.
    if (!right) d->MoveTo(r.right + w - rb2 - 1, r.bottom);
    d->LineTo(r.left + lb1, r.bottom);
    // LineTo does not paint its last pixel. With a left edge that pixel is the left edge's first
    // one; without it, the line goes one pixel further.
    if (flags & BD_RNDLB)
      QuarterArc(d, r.left + lb1, r.bottom - lb2, lb1, 270);
    else
      d->LineTo((flags & BD_LEFT) ? r.left : r.left - 1, r.bottom - lb2);
  }
  if (saved) d->SelectObject(saved);
  ++r.right;
  ++r.bottom;
  // Nested borders recurse, each one pixel further in, and leave the caller's rect shrunk; a
  // caller that needs its rect passes a copy.
  if (inner) {
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    inner->Draw(dc, rect);
  }
}

namespace ux {

// Returns a new region the caller owns, or null when the style has no corner distances and `force`
// is not set, meaning no clipping is needed.
CRgn* CreateStyleRgn(const st_gdi_state* state, LONG left, LONG top, LONG right, LONG bottom, BOOL force) {
  if (!state) return nullptr;
  const st_gdi_border* border = state->border;
  bool rounded = false;
  if (border)
    for (const auto& corner : border->corners) rounded = rounded || corner[0] != 0 || corner[1] != 0;
  if (!force && !rounded) return nullptr;
  auto* region = new CRgn;
  region->CreateRectRgn(left, top, right, bottom);
  if (!border || !rounded) return region;
  // Row by row, the pixels the border's lines and arcs enclose: a corner
  // pixel stays when it lies within half a pixel beyond the arc the border
  // draws there (its circle spans 2 radius + 1 pixels around the centre
  // pixel), so the border itself is never cut.
  const int flags = border->flags;
  // Centres and radii repeat those Draw passes to QuarterArc, including which number of each pair
  // is the radius; change them together or the region no longer follows the drawn border.
  const auto& c = border->corners;
  const LONG lastX = right - 1, lastY = bottom - 1;
  struct Corner {
    bool round;
    double cx, cy, radius;
    bool leftSide, topSide;
  } corners[] = {
      {(flags & BD_RNDLT) != 0, double(left + c[0][1]), double(top + c[0][0]), double(c[0][0]), true, true},
      {(flags & BD_RNDRT) != 0, double(lastX - c[1][0]), double(top + c[1][1]), double(c[1][0]), false, true},
      {(flags & BD_RNDRB) != 0, double(lastX - c[2][1]), double(lastY - c[2][0]), double(c[2][0]), false, false},
      {(flags & BD_RNDLB) != 0, double(left + c[3][0]), double(lastY - c[3][1]), double(c[3][0]), true, false},
  };
  CRgn cut;
  // CombineRgn needs a destination that already exists, so the collected cut starts as an empty
  // region.
  cut.CreateRectRgn(0, 0, 0, 0);
  for (const Corner& k : corners) {
    if (!k.round || k.radius <= 0) continue;
    // A top corner covers the rows above its centre, a bottom corner those below it up to the last
    // row.
    const LONG fromY = k.topSide ? top : static_cast<LONG>(k.cy) + 1, toY = k.topSide ? static_cast<LONG>(k.cy) : lastY + 1;
    for (LONG y = fromY; y < toY; ++y) {
      const double dy = y - k.cy;
      // Radius 4 with its centre at (4, 4): in row 0, reach is 25 - 16 = 9 and dx is 3, so only x
      // = 0 is cut; in row 1 dx is 4 and nothing is.
      const double reach = (k.radius + 1) * (k.radius + 1) - dy * dy;
      const double dx = reach > 0 ? std::sqrt(reach) : -1.0;
      // The pixels of this row beyond the arc, on the corner's side.
      LONG from = left, to = right;
      if (k.leftSide)
        to = static_cast<LONG>(std::ceil(k.cx - dx));
      else
        from = static_cast<LONG>(std::floor(k.cx + dx)) + 1;
      if (k.leftSide ? to <= left : from >= right) continue;
      CRgn row;
      row.CreateRectRgn(std::max(from, left), y, std::min(to, right), y + 1);
      cut.CombineRgn(&cut, &row, RGN_OR);
    }
  }
  region->CombineRgn(region, &cut, RGN_DIFF);
  return region;
}

}  // namespace ux

HRESULT CUXMngGDI::DrawBkgnd(HDC dc, RECT* prc, st_gdi_state* pStyle, LONG, LONG, LONG) {
  if (pStyle && pStyle->background) pStyle->background->Draw(dc, prc);
  return S_OK;
}

HRESULT CUXMngGDI::DrawBorder(HDC dc, RECT* prc, st_gdi_state* pStyle, LONG, LONG, LONG) {
  if (pStyle && pStyle->border && prc) {
    // Border drawing shrinks its rect for inner borders, so it works on a copy.
    RECT copy = *prc;
    pStyle->border->Draw(dc, &copy);
  }
  return S_OK;
}

HRESULT CUXMngGDI::DrawContent(HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState,
                               BSTR strText, st_gdi_image* pimg) {
  ux::TextFit& fit = ux::LastTextFit();
  // Cleared before the checks, so a call that draws no text does not leave the previous control's
  // measurements behind.
  fit = ux::TextFit{};
  if (!pStyle || !pStyle->content || !prc || !dc) return S_OK;
  st_gdi_content* content = pStyle->content;
  CDC* d = Dc(dc);
  RECT& r = *prc;
  // `r` is the caller's own rect: the insets here and below, and the room taken by marks and
  // images, are still in it on return.
  r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
  const std::string text = SjisFromBSTR(strText);
  r.left += 2, r.right -= 2, r.top += 1, r.bottom -= 1;
  CFont* oldFont = content->font ? d->SelectObject(content->font) : nullptr;

  // Only left and top move, so left-aligned content shifts by two pixels and centred content by
  // one.
  if ((nStyleEx & (NCE_PUSHLIKE | NCE_SORT)) && (nState & NST_MUSDOWN)) {
    r.left += 2;
    r.top += 2;
  }
  auto mark = [&](const char* name) {
    st_gdi_image* image = nullptr;
    if (GetSysImage(const_cast<char*>(name), &image) != S_OK || !image->handle) return;
    BITMAP info{};
    GetObject(reinterpret_cast<HGDIOBJ>(image->handle), sizeof info, &info);
    // The mark draws into its own box, so any narrowing by the image stays out of `r`, which moves
    // on by the mark's width plus 2.
    RECT box{r.left, r.top, r.left + info.bmWidth + 2, r.bottom};
    image->Draw(dc, &box);
    r.left = r.left + info.bmWidth + 2;
  };
  if (nStyleEx & NCE_SORT)
    mark((nState & NST_SORTASC) ? "sort_asc" : (nState & NST_SORTDESC) ? "sort_desc" : "sort_none");
  if (nStyleEx & NCE_SIGNMARK) {
    const char* sign = (nState & NST_SGNUP)      ? "sign_up"
                       : (nState & NST_SGNDOWN)  ? "sign_down"
                       : (nState & NST_SGNEVEN)  ? "sign_even"
                       : (nState & NST_SGNLOWER) ? "sign_lower"
                       : (nState & NST_SGNUPPER) ? "sign_upper"
                                                 : nullptr;
    if (sign) mark(sign);
  }
  // The style's image goes first and the caller's takes what is left. A left image 16 wide moves
  // the text by 16 + 4 pixels.
  for (st_gdi_image* image : {content->image, pimg}) {
    if (!image) continue;
    image->Draw(dc, &r);
    if (image->flags & NCE_IMGLEFT)
      r.left += 4;
    else if (image->flags & NCE_IMGRIGHT)
      r.right -= 4;
  }
  // Without a string only marks and images are drawn; the font is all that has been changed on the
  // DC so far.
  if (!strText) {
    if (oldFont) d->SelectObject(oldFont);
    return S_OK;
  }

  const int oldMode = d->SetBkMode(TRANSPARENT);
  UINT format = DT_SINGLELINE | DT_NOPREFIX;
  if (nStyle & NCS_MULTILINE) format = DT_NOPREFIX;
  if (nStyle & NCS_SHOWPREFIX) format &= ~DT_NOPREFIX;
  if (nStyle & NCS_WORDELLIPSIS) format |= DT_END_ELLIPSIS;
  if (nStyle & NCS_WORDBREAK) {
    format = (format & ~DT_SINGLELINE) | DT_WORDBREAK;
    if (!(nStyle & NCS_TOP)) {
      // Word-broken text is placed vertically by measuring it.
      const CSize one = d->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
      const int width = r.right - r.left, height = r.bottom - r.top;
      int lines = 1;
      if (width > 0 && width < one.cx) {
        // Adding 0.9 counts a rest of about a tenth of the width or more as another line: 250 in
        // 100 gives 3.4, so 3 lines. At 12 pixels each in a height of 60, the top moves down by
        // 12.
        lines = static_cast<int>(static_cast<double>(one.cx) / width + 0.9);
        if (lines * one.cy < height) r.top += (height - lines * one.cy) / 2;
      }
      // The widths stay 0 because wrapped text adapts to the width; only its height can fail to
      // fit.
      if (!text.empty()) fit = ux::TextFit{true, 0, 0, lines * one.cy, height};
    }
  }
  // Left wins over right and top over bottom; with neither flag the text is centred in that
  // direction.
  if (!(nStyle & NCS_LEFT)) format |= (nStyle & NCS_RIGHT) ? DT_RIGHT : DT_CENTER;
  const bool centred = !(nStyle & NCS_TOP) && !(nStyle & NCS_BOTTOM);
  if (!(nStyle & NCS_TOP)) format |= (nStyle & NCS_BOTTOM) ? DT_BOTTOM : DT_VCENTER;

  COLORREF color = content->color;
  if ((nStyleEx & NCE_SIGNTEXT) && (nState & (NST_SGNUP | NST_SGNDOWN | NST_SGNEVEN | NST_SGNUPPER | NST_SGNLOWER))) {
    const char* name = (nState & NST_SGNUP)      ? "sys_clr_up"
                       : (nState & NST_SGNDOWN)  ? "sys_clr_down"
                       : (nState & NST_SGNEVEN)  ? "sys_clr_even"
                       : (nState & NST_SGNUPPER) ? "sys_clr_upper"
                                                 : "sys_clr_lower";
    // The style's colour is dropped before the lookup, so a name that yields no colour draws in
    // black.
    color = 0;
    ux::LookupColor(name, &color);
  }
  const COLORREF oldColor = d->SetTextColor(HasColor(color) ? color : 0);
  // Where lines this wide lie across the box, as DrawText places them.
  const auto across = [&](LONG width) {
    fit.textLeft = (format & DT_RIGHT) ? r.right - width : (format & DT_CENTER) ? (r.left + r.right - width) / 2 : r.left;
    fit.textRight = fit.textLeft + width;
  };

  if (nStyle & NCS_MULTILINE) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= text.size() && lines.size() < 256) {
      // A byte search is enough, as no second byte of a Shift-JIS character has the value of a
      // line feed. Empty lines are dropped and take up no height, and at most 256 lines are kept.
      const size_t lf = text.find('\n', from);
      std::string line = text.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
      if (!line.empty()) lines.push_back(line);
      if (lf == std::string::npos) break;
      from = lf + 1;
    }
    if (!lines.empty()) {
      const int lineHeight = d->GetTextExtent(lines[0].c_str(), static_cast<int>(lines[0].size())).cy;
      const int gap = static_cast<int>(lineHeight * 0.5);
      const int n = static_cast<int>(lines.size());
      RECT box{r.left, r.top, r.right, r.top + lineHeight};
      if (centred) {
        // Three lines of 12 with gaps of 6 need 48 pixels; in a height of 60 the block starts 6
        // lower. A block too tall gives a negative shift and sticks out evenly above and below.
        const int shift = ((r.bottom - r.top) - (n - 1) * gap - n * lineHeight) / 2;
        box.top += shift;
        box.bottom += shift;
      }
      // Each line has a box of exactly its own height, so the vertical flags are taken out.
      const UINT lineFormat = (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_SINGLELINE;
      LONG widest = 0;
      for (const std::string& line : lines)
        widest = std::max(widest, d->GetTextExtent(line.c_str(), static_cast<int>(line.size())).cx);
      fit = ux::TextFit{true, widest, r.right - r.left, n * lineHeight + (n - 1) * gap, r.bottom - r.top};
      across(widest);
      for (const std::string& line : lines) {
        RECT each = box;
        d->DrawText(line.c_str(), static_cast<int>(line.size()), &each, lineFormat);
        box.top += lineHeight + gap;
        box.bottom += lineHeight + gap;
      }
    }
  } else {
    // Text that may be shortened with an ellipsis is not measured, and word-broken text is handled
    // above.
    if (!text.empty() && !(format & (DT_END_ELLIPSIS | DT_WORDBREAK))) {
      // One line shows whole when its glyphs do, which fill the font's
      // character height: the room the font keeps above and below them may
      // fall outside.
      const CSize one = d->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
      LONG glyphs = one.cy;
      // A negative lfHeight is the character height without the internal leading, so -12 in a cell
      // of 16 needs only 12; a positive one already means the cell.
      if (LOGFONT log{}; content->font && content->font->GetLogFont(&log) && log.lfHeight < 0)
        glyphs = std::min<LONG>(glyphs, -log.lfHeight);
      fit = ux::TextFit{true, one.cx, r.right - r.left, glyphs, r.bottom - r.top};
      across(one.cx);
    }
    // The shadow goes first, one pixel right and down, so the text covers it; the text colour is
    // then set again.
    if (content->shadow) {
      RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
      d->SetTextColor(HasColor(content->shadowColor) ? content->shadowColor : 0);
      d->DrawText(text.c_str(), static_cast<int>(text.size()), &shadow, format);
      d->SetTextColor(HasColor(color) ? color : 0);
    }
    RECT each = r;
    d->DrawText(text.c_str(), static_cast<int>(text.size()), &each, format);
  }
  d->SetTextColor(oldColor);
  d->SetBkMode(oldMode);
  if (oldFont) d->SelectObject(oldFont);
  return S_OK;
}
