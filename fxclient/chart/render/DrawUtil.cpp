/*
 * Draws the chart's small shapes on a DC (bars, lines, selection marks, labels, icons, polygons)
 * and works out line geometry for them. Many helpers read a style from the object, choose colours
 * by its status and let Selection put the pen and brush back. The alphadraw functions either draw
 * directly or go through a memory DC that is blended back at a percent. That choice depends on the
 * brush currently in the DC, so pen and brush must be selected before the call. GDI leaves out the
 * right and bottom edges of a shape and the last pixel of a line, hence the many + 1.
 */
#include "DrawUtil.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>
#include <vector>

#include "DrawObj.h"
#include "MemDC.h"
#include "PriceBar.h"
#include "SaveText.h"
#include "platform/mfc/alphablend.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/icondraw.h"
#include "platform/mfc/loadimage.h"
#include "platform/mfc/styles.h"
#include "platform/window.h"

namespace {

constexpr DWORD kDisabled = 0xC8C8C8;
constexpr DWORD kWhite = 0xFFFFFF;

// The pen and brush a helper selects, put back when it returns.
class Selection {
 public:
  // Reads the current pen and brush at once, so it must be created before the helper selects its
  // own, and only after dc was checked for null.
  explicit Selection(CDC* dc) : dc_(dc), pen_(dc->GetCurrentPen()), brush_(dc->GetCurrentBrush()) {}
  ~Selection() {
    dc_->SelectObject(pen_);
    dc_->SelectObject(brush_);
  }
  // A copy would restore the same DC a second time, possibly after other objects had been
  // selected.
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  CDC* dc_;
  CPen* pen_;
  CBrush* brush_;
};

bool Disabled(const CDrawObj* obj) {
  // Status 0 and 1 both count as enabled; any other value gives the grey look.
  const int status = const_cast<CDrawObj*>(obj)->GetDrawStatus();
  return status != 0 && status != 1;
}

// A double as a pixel coordinate, kept inside the int range.
int ToPixel(double v) {
  // NaN must go first: clamp would hand it through, since its comparisons are false, and casting
  // NaN to int is undefined.
  if (std::isnan(v)) return 0;
  constexpr double kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  return static_cast<int>(std::clamp(v, kMin, kMax));
}

// The AlphaBlend weight of a percent: 100 % is opaque.
BYTE AlphaOf(double percent) { return static_cast<BYTE>(std::clamp(static_cast<int>(percent * 255 / 100), 0, 255)); }

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The wick and body of a candlestick in the pen, the body filled with the
// brush or hollow without one; the wick stops at a hollow body.
void Candle(CDC* dc, const CRect& wick, const CRect& body, CPen& pen, CBrush* brush, int wickEnd, bool pixelForFlat) {
  Selection keep(dc);
  dc->SelectObject(&pen);
  if (brush)
    dc->SelectObject(brush);
  else
    dc->SelectStockObject(NULL_BRUSH);
  const int x = wick.left;
  // The ends may come in either order, as prices can rise or fall, so they are sorted here.
  // wickEnd lengthens the lower end: 1 makes LineTo paint the bottom pixel too, 0 leaves it out.
  const int top = std::min(wick.top, wick.bottom), bottom = std::max(wick.top, wick.bottom) + wickEnd;
  const int t = std::min(body.top, body.bottom), b = std::max(body.top, body.bottom);
  if (wick.top != wick.bottom) {
    // Without a brush the body stays see-through, so a wick drawn in one piece would show inside
    // it. It is split into a part above the body and a part below.
    if (!brush) {
      Line(dc, x, top, x, t);
      Line(dc, x, b, x, bottom);
    } else {
      Line(dc, x, top, x, bottom);
    }
  }
  // A flat body has no height. One that is also a single column wide would be an empty Rectangle
  // and vanish, so it becomes a pixel; a wider one at y 50 becomes a strip from 50 to 51.
  if (pixelForFlat && t == b) {
    if (body.left == body.right)
      dc->SetPixel(body.left, t, pen.m_color);
    else
      dc->Rectangle(body.left, t, body.right, t + 1);
    return;
  }
  dc->Rectangle(body.left, t, body.right, b + 1);
}

// Fills the points as a path with the DC's brush, without an outline.
void FillNoOutline(CDC* dc, const std::vector<POINT>& points) {
  if (points.empty()) return;
  // Between BeginPath and EndPath the lines are only recorded, not painted, so the pen leaves no
  // trace and FillPath uses the brush alone.
  dc->BeginPath();
  dc->MoveTo(points[0]);
  for (size_t i = 1; i < points.size(); ++i) dc->LineTo(points[i]);
  dc->LineTo(points[0]);
  dc->EndPath();
  dc->FillPath();
}

std::vector<POINT> Points(const CArray<CPoint, CPoint>& list) {
  std::vector<POINT> out;
  out.reserve(list.GetSize());
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i]);
  return out;
}

CRect BoundingBox(const std::vector<POINT>& points) {
  // Needs at least one point, which callers ensure. Right and bottom lie one past the last pixel:
  // (10,20) and (30,40) give the box 10, 20, 31, 41.
  CRect box(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const POINT& p : points) {
    box.left = std::min<LONG>(box.left, p.x);
    box.top = std::min<LONG>(box.top, p.y);
    box.right = std::max<LONG>(box.right, p.x + 1);
    box.bottom = std::max<LONG>(box.bottom, p.y + 1);
  }
  return box;
}

// A DC without a brush counts as hollow, just like one holding a null brush.
bool HollowBrush(CDC* dc) { return !dc->GetCurrentBrush() || dc->GetCurrentBrush()->m_null; }

// Draws `shape` into a memory DC over `area` with the DC's pen and brush,
// then blends it back at the percent.
template <class Shape>
void Blended(CDC* dc, const CRect& area, bool copyBackground, double percent, Shape shape) {
  // The memory DC starts with its own pen and brush, so those of dc are carried over. The shape
  // keeps its normal coordinates, because the blend reads the memory DC at area.left and area.top
  // too.
  CPen* pen = dc->GetCurrentPen();
  CBrush* brush = dc->GetCurrentBrush();
  CMemDC mem(dc, &area, copyBackground);
  // The result should reach dc only through the blend below, not as a second, opaque copy.
  mem.SetCopyBack(FALSE);
  mem.SelectObject(pen);
  mem.SelectObject(brush);
  shape(mem);
  // One weight applies to the whole area, also to pixels the shape did not touch. With
  // copyBackground those hold the old picture and blend into themselves; without it the shape has
  // to cover the area completely.
  AlphaBlend(*dc, area.left, area.top, area.Width(), area.Height(), mem, area.left, area.top, area.Width(),
             area.Height(), {AC_SRC_OVER, 0, AlphaOf(percent), 0});
}

bool DrawDirect(CDC* dc, int noAlpha, int alpha, double percent) {
  // The percent is cut to a whole number first, so 0.5 counts as 0 and 99.9 as 99. Both ends of
  // the range draw directly: 0 percent therefore paints at full strength instead of nothing.
  return noAlpha || !alpha || HollowBrush(dc) || static_cast<int>(percent) <= 0 || static_cast<int>(percent) >= 100;
}

}  // namespace

// Moves a by the distance between b and c, and the flag turns the direction round: with a 100, b
// 30 and c 10 the result is 120, or 80 with the flag set.
int EC_GetDataZScr(int a, int b, int c, int flag) { return flag ? a + c - b : a + b - c; }
int LDUF_GetDataZScr(int a, int b, int c, int flag) { return EC_GetDataZScr(a, b, c, flag); }

// Only the low 16 bits hold the selection state; anything in the upper half is ignored.
int LDUF_IsSelStatus(int state) { return (state & 0xFFFF) != 0; }

// The colour goes in and out: states 1 to 5 overwrite it, any other state passes the incoming
// value through GetColor, so it must be set beforehand. The values have red in the low byte, so
// 0xC8DCFA is red 250, green 220, blue 200.
void LDUF_GetSelColor(int state, DWORD& colour) {
  switch (state & 0xFFFF) {
    case 1:
      colour = 0xC8DCFA;
      return;
    case 2:
    case 3:
      colour = 0xFAC8C8;
      return;
    case 4:
      colour = 0xC8C8C8;
      return;
    case 5:
      colour = 0xDCDCDC;
      return;
    default:
      colour = GetColor(colour);
  }
}

void LDUF_CalcRect2Pt(CPoint p1, CPoint p2, CRect& rect) {
  // The + 1 makes the rectangle include both points, so two equal points give a 1 by 1 rectangle
  // and not an empty one.
  rect = CRect(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x) + 1, std::max(p1.y, p2.y) + 1);
}

void LDUF_PointRecalc(CPoint&, CPoint&) {}

void LDUF_GetFuncCoeff(double& slope, CPoint p1, CPoint p2) {
  // Expects points with different x. A vertical pair divides by a floating-point zero and gives
  // infinity, or NaN when both points coincide.
  slope = static_cast<double>(p2.y - p1.y) / static_cast<double>(p2.x - p1.x);
}

void LDUF_GetCrossPos(CPoint& out, CPoint p1, CPoint p2, CPoint q1, CPoint q2) {
  const double g = static_cast<double>(p2.y - p1.y) / (p2.x - p1.x);
  const double f = static_cast<double>(q2.y - q1.y) / (q2.x - q1.x);
  // Sets the two line equations equal, taking the lines as endless. (0,0)-(10,10) and
  // (0,10)-(10,0) have slopes 1 and -1, so x is (10 - 0) / 2 = 5 and y is 5.
  const double x = ((q2.y - f * q2.x) - (p2.y - g * p2.x)) / (g - f);
  const double y = p2.y - g * p2.x + g * x;
  // Parallel or vertical lines end up here as infinity or NaN; out then keeps the value the caller
  // gave it.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  out = CPoint(ToPixel(x), ToPixel(y));
}

int LDUF_GetExtendPt(CPoint p1, CPoint p2, const CRect& rect, int toRight, CPoint& out) {
  if (p1.x == p2.x) return 0;
  const double s = static_cast<double>(p2.y - p1.y) / (p2.x - p1.x);
  // The result is a distance from p1, not a position. With a rect from 0 to 100, p1 (20,10) and
  // slope 0.5, toRight gives e = 200 - 0 - 20 = 180 and out (180,90), which leads to the point
  // (200,100). To the left the distance ends at x 0.
  const int e = toRight ? 2 * rect.right - rect.left - p1.x : -p1.x;
  out = CPoint(e, ToPixel(s * e));
  return 1;
}

int LDUF_Get1DFuncPT(double slope, const CRect& rect, CPoint pt, CPoint& left, CPoint& right) {
  const auto y = [&](double x) { return pt.y + slope * (x - pt.x); };
  const auto x = [&](double yv) { return pt.x + (yv - pt.y) / slope; };
  // One pixel of tolerance on each side, so that rounding does not reject a line running along an
  // edge.
  const CRect grown(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
  const auto inside = [&](double px, double py) {
    return px >= grown.left && px <= grown.right && py >= grown.top && py <= grown.bottom;
  };
  // The line meets the rectangle if it crosses one of the four edges. At slope 0 the x lambda
  // divides by zero and its result fails each comparison, so a horizontal line is judged by the
  // left and right edges alone. On a miss left and right stay untouched.
  if (!inside(rect.left, y(rect.left)) && !inside(rect.right, y(rect.right)) && !inside(x(rect.bottom), rect.bottom) &&
      !inside(x(rect.top), rect.top))
    return 0;
  // Avoids the division by the width below; the call still reports a hit but leaves both points as
  // they were.
  if (rect.right == rect.left) return 1;
  // The right end lies twice the width plus 1 beyond the edge, while the left end is at x 0. For a
  // rect from 0 to 100, g is 201 and right.x becomes 301.
  const double g = 2.0 * rect.right - 2.0 * rect.left + 1;
  const double yr = y(rect.right), yl = y(rect.left);
  right = CPoint(ToPixel(rect.right + g), ToPixel(yr + (yr - yl) / (rect.right - rect.left) * g));
  left = CPoint(0, ToPixel(y(0)));
  return 1;
}

int LDUF_SetAlphaBlend(HWND hwnd, COLORREF key, double alpha, int on) {
  const LONG_PTR style = ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  // The layered style has to be set before the attributes, which only work on a layered window.
  // alpha is a fraction, so 0.5 becomes 127, and key has no effect because only LWA_ALPHA is
  // passed. After the style is removed the window and its children must be repainted.
  if (on) {
    ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd, key, static_cast<BYTE>(static_cast<int>(alpha * 255)), LWA_ALPHA);
  } else {
    ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
  return 1;
}

void LDUF_AdjustAlphaBlend(CDC*) {}

void LDUF_CommentPB(CDC* dc, CFont* font, const CRect&, const CRect& second, const CRect&, CDrawObj* price) {
  if (!dc || !price) return;
  const _ST_DODPB* bar = price->GetPriceData(0, price->GetDataIndex());
  if (!bar) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", bar->dValue[PRICE_HIGH]);
  Selection keep(dc);
  // A null font means the DC's current one is used, so there is nothing to put back later.
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  dc->SelectStockObject(NULL_BRUSH);
  const CSize size = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
  const COLORREF oldColour = dc->SetTextColor(0);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // Centres the text on second.left and drops it one and a half text heights below the rectangle:
  // 18 pixels for a height of 12.
  dc->TextOut(second.left - size.cx / 2, second.bottom + static_cast<int>(1.5 * size.cy), text,
              static_cast<int>(std::strlen(text)));
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  if (oldFont) dc->SelectObject(oldFont);
}
void LDUF_CommentLS(CDC*) {}

void LDUF_DrawBar(CDC* dc, const CRect& wick, const CRect& body, CDrawObj* obj, int up, int) {
  const _ST_BARSTYLE* bs = obj ? obj->GetBarStyle() : nullptr;
  if (!dc || !bs) return;
  const bool disabled = Disabled(obj);
  CPen pen(bs->pstyle, bs->pweight, disabled ? kDisabled : (up ? bs->clrUL : bs->clrDL));
  CBrush brush(disabled ? kWhite : GetColor(up ? bs->clrUBG : bs->clrDBG));
  // A disabled bar is filled with white even if its style asks for a hollow body; otherwise the
  // fill switch for the bar's direction decides, and a null brush makes Candle draw it hollow.
  Candle(dc, wick, body, pen, disabled || (up ? bs->useUBG : bs->useDBG) ? &brush : nullptr, 0, true);
}

void LDUF_DrawBarEx(CDC* dc, const CRect& wick, const CRect& body, CDrawObj* obj, int up, int, int type) {
  const _ST_BARSTYLE* bs = obj ? obj->GetBarStyle() : nullptr;
  if (!dc || !bs) return;
  Selection keep(dc);
  CPen pen(bs->pstyle, bs->pweight, Disabled(obj) ? kDisabled : (up ? bs->clrUL : bs->clrDL));
  dc->SelectObject(&pen);
  const int x = wick.left;
  Line(dc, x, std::min(wick.top, wick.bottom), x, std::max(wick.top, wick.bottom));
  // Here body is not sorted, because its top and bottom have separate meanings: top is the height
  // of the right tick, bottom that of the left one. Swapping them would exchange the ticks.
  Line(dc, x, body.top, body.right, body.top);
  // The left tick appears for type 3 only. It runs to x + 1 so that its last painted pixel touches
  // the wick.
  if (type == 3) Line(dc, body.left, body.bottom, x + 1, body.bottom);
}

void LDUF_DrawFlatBar(CDC* dc, const CRect& wick, const CRect& body, CDrawObj* obj, int up) {
  const _ST_SINGLESTYLE* ss = obj ? obj->GetSingleSty() : nullptr;
  if (!dc || !ss) return;
  const bool disabled = Disabled(obj);
  const DWORD colour = disabled ? kDisabled : (up ? ss->clrSBUp : ss->clrSBDn);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(disabled ? kWhite : GetColor(colour));
  // Outline and fill start from the same colour, but the fill goes through GetColor first. The 1
  // for wickEnd paints the wick's last pixel.
  Candle(dc, wick, body, pen, disabled || ss->useSB ? &brush : nullptr, 1, false);
}

void LDUF_DrawOX(CDC* dc, const CRect& rect, CDrawObj* obj, int isX) {
  const _ST_SINGLESTYLE* ss = obj ? obj->GetSingleSty() : nullptr;
  if (!dc || !ss) return;
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, Disabled(obj) ? kDisabled : (isX ? ss->clrSBUp : ss->clrSBDn));
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  if (isX) {
    Line(dc, rect.left, rect.top, rect.right, rect.bottom);
    Line(dc, rect.right, rect.top, rect.left, rect.bottom);
  } else {
    dc->Ellipse(&rect);
  }
}

void LDUF_DrawLine(CDC* dc, CPoint from, CPoint to, CDrawObj* obj, int emphasis) {
  const _ST_PENSTYLE* ps = obj ? obj->GetPenStyle() : nullptr;
  if (!dc || !ps) return;
  Selection keep(dc);
  // Starts from the pen's own colour, since LDUF_GetSelColor keeps it as the base when the object
  // is not selected.
  DWORD colour = ps->clr;
  LDUF_GetSelColor(obj->GetSelStatus(), colour);
  // The line grows by 2 only if the caller asks for emphasis and the mouse is over the object:
  // weight 1 becomes 3.
  CPen pen(ps->style, ps->weight + (emphasis && obj->IsHover() ? 2 : 0), colour);
  dc->SelectObject(&pen);
  Line(dc, from.x, from.y, to.x, to.y);
}

void LDUF_DrawSelBox(CDC* dc, const CRect& rect, DWORD colour) {
  if (!dc) return;
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  dc->Rectangle(&rect);
}

void LDUF_DrawSelBox(CDC* dc, const CArray<CPoint, CPoint>& points, int half, int state) {
  const int s = state & 0xFFFF;
  // States outside 1 to 5 draw no marks, so the 0 in colour below is always replaced by a
  // selection colour.
  if (!dc || s < 1 || s > 5) return;
  DWORD colour = 0;
  LDUF_GetSelColor(state, colour);
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  for (INT_PTR i = 0; i < points.GetSize(); ++i)
    dc->Rectangle(points[i].x - half, points[i].y - half, points[i].x + half + 1, points[i].y + half + 1);
}

void LDUF_DrawCrossSel(CDC* dc, const CArray<CPoint, CPoint>& points, int half) {
  if (!dc) return;
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, 0);
  dc->SelectObject(&pen);
  for (INT_PTR i = 0; i < points.GetSize(); ++i) {
    const CPoint p = points[i];
    // The extra pixel at the far end makes both arms equally long: with half 3 the line covers the
    // 7 pixels from p.x - 3 to p.x + 3.
    Line(dc, p.x - half, p.y, p.x + half + 1, p.y);
    Line(dc, p.x, p.y - half, p.x, p.y + half + 1);
  }
}

void LDUF_DrawBox(CDC* dc, CPoint pt, DWORD colour, int half, int state, int shape) {
  if (!dc) return;
  Selection keep(dc);
  DWORD fill = colour;
  // Selection changes only the inside; the outline keeps the given colour.
  LDUF_GetSelColor(state, fill);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(fill);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  // The diamond is filled as a path and so has no outline, unlike the circle and the square, which
  // also use the pen.
  if (shape == 2) {
    FillNoOutline(dc, {{pt.x - half, pt.y}, {pt.x, pt.y - half}, {pt.x + half + 1, pt.y}, {pt.x, pt.y + half + 1}});
  } else if (shape == 1) {
    dc->Ellipse(pt.x - half, pt.y - half, pt.x + half + 1, pt.y + half + 1);
  } else {
    dc->Rectangle(pt.x - half, pt.y - half, pt.x + half + 1, pt.y + half + 1);
  }
}

int LDUF_DrawUpDnTri(CDC* dc, CPoint pt, DWORD colour, int above, int size, int filled, int gap) {
  const int apex = above ? pt.y - gap : pt.y + gap;
  const int base = above ? apex - size : apex + size;
  // The result is the first free row beyond the base, so that further marks can be stacked. It is
  // worked out even without a DC. Above a point at y 100 with gap 2 and size 5, the apex is 98,
  // the base 93 and the result 92.
  const int result = above ? base - 1 : base + 1;
  if (!dc) return result;
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  // Polyline does not close a figure, so the first corner is repeated at the end.
  const POINT outline[] = {{pt.x - size, base}, {pt.x, apex}, {pt.x + size, base}, {pt.x - size, base}};
  dc->Polyline(outline, 4);
  if (filled) {
    const POINT triangle[] = {{pt.x, apex}, {pt.x + size, base}, {pt.x - size, base}};
    dc->Polygon(triangle, 3);
  }
  return result;
}

void LDUF_DrawGradRect(CDC* dc, const CRect& rect, DWORD colour1, DWORD colour2, int horizontal) {
  if (!dc) return;
  const auto vertex = [](LONG x, LONG y, DWORD c) {
    // GradientFill expects 16 bits per channel with the colour in the upper byte, hence the shift
    // by 8: 0xFF becomes 0xFF00.
    return TRIVERTEX{x, y, static_cast<USHORT>((c & 0xFF) << 8), static_cast<USHORT>(((c >> 8) & 0xFF) << 8),
                     static_cast<USHORT>(((c >> 16) & 0xFF) << 8), 0};
  };
  const TRIVERTEX vertices[] = {vertex(rect.left, rect.top, colour1), vertex(rect.right, rect.bottom, colour2)};
  const GRADIENT_RECT mesh{0, 1};
  GradientFill(*dc, vertices, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void LDUF_DrawAlphaBar(CDC* dc, const CRect& rc, DWORD colour, int filled, double percent) {
  if (!dc) return;
  CRect area = rc;
  area.NormalizeRect();
  // Checked after normalizing, so a rectangle given back to front is still drawn and only one
  // without any area is dropped.
  if (area.IsRectEmpty()) return;
  CMemDC mem(dc, &area, FALSE);
  mem.SetCopyBack(FALSE);
  {
    Selection keep(&mem);
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    mem.SelectObject(&pen);
    if (filled)
      mem.SelectObject(&brush);
    else
      mem.SelectStockObject(NULL_BRUSH);
    mem.Rectangle(&area);
  }
  // There is no direct path as in DrawRect: 100 percent still goes through the blend with weight
  // 255, and 0 percent leaves dc unchanged.
  AlphaBlend(*dc, area.left, area.top, area.Width(), area.Height(), mem, area.left, area.top, area.Width(),
             area.Height(), {AC_SRC_OVER, 0, AlphaOf(percent), 0});
}

namespace {

CArray<CPoint, CPoint> Joined(CArray<CPoint, CPoint>& list1, CArray<CPoint, CPoint>& list2) {
  CArray<CPoint, CPoint> all;
  // The order is kept, list1 and then list2. For a band between two curves the second list has to
  // run backwards, otherwise the edges of the polygon cross.
  for (INT_PTR i = 0; i < list1.GetSize(); ++i) all.Add(list1[i]);
  for (INT_PTR i = 0; i < list2.GetSize(); ++i) all.Add(list2[i]);
  list1.RemoveAll();
  list2.RemoveAll();
  return all;
}

}  // namespace

namespace {

// Joins the lists (emptying both) and draws them as one polygon with the
// pen and brush: 0 when there was no point.
template <class Draw>
int JoinedPolygon(CDC* dc, CArray<CPoint, CPoint>& list1, CArray<CPoint, CPoint>& list2, CPen* pen, CBrush* brush,
                  Draw draw) {
  // The lists are emptied before dc is checked, so a call without a DC uses up the points as well
  // and still returns 1.
  CArray<CPoint, CPoint> all = Joined(list1, list2);
  if (all.GetSize() == 0) return 0;
  if (!dc) return 1;
  Selection keep(dc);
  // A null pen or brush leaves the DC's current one in use.
  if (pen) dc->SelectObject(pen);
  if (brush) dc->SelectObject(brush);
  draw(all);
  return 1;
}

}  // namespace

int LDUF_DrawPolygon(CDC* dc, CArray<CPoint, CPoint>& list1, CArray<CPoint, CPoint>& list2, CPen* pen,
                     CBrush* brush) {
  return JoinedPolygon(dc, list1, list2, pen, brush, [&](const CArray<CPoint, CPoint>& all) {
    const std::vector<POINT> points = Points(all);
    dc->Polygon(points.data(), static_cast<int>(points.size()));
  });
}

int LDUF_DrawPolygonEx(CDC* dc, CArray<CPoint, CPoint>& list1, CArray<CPoint, CPoint>& list2, CPen* pen,
                       CBrush* brush, const CRect& rect, double percent, int noAlpha) {
  return JoinedPolygon(dc, list1, list2, pen, brush, [&](const CArray<CPoint, CPoint>& all) {
    // Runs after the brush was selected, because alphadraw::DrawPolygon looks at the DC's brush
    // and skips blending when it is hollow.
    alphadraw::DrawPolygon(dc, rect, rect, noAlpha, 1, percent, all);
  });
}

namespace {

// Text drawn in a colour without background, then the DC's text settings back.
void LabelText(CDC* dc, CFont* font, const std::string& text, CRect box, DWORD colour) {
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const COLORREF oldColour = dc->SetTextColor(colour);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  if (oldFont) dc->SelectObject(oldFont);
}

CSize TextSize(CDC* dc, CFont* font, const std::string& text) {
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  if (oldFont) dc->SelectObject(oldFont);
  return size;
}

}  // namespace

void LDUF_DrawExtra(CDC* dc, const CRect&, CFont* font, CPoint pt, const std::string& text, DWORD colour, int above) {
  if (!dc || text.empty()) return;
  const CSize size = TextSize(dc, font, text);
  const int w = size.cx, h = size.cy;
  // For text of 40 by 12 at (100,200), drawn above, the box is 80, 174, 121, 187. The line under
  // the text is at y 187, and the stem goes from there to just short of 198, leaving a small gap
  // to the point.
  const CRect box(pt.x - w / 2, above ? pt.y - 2 * h - 2 : pt.y + h + 3, pt.x + w / 2 + 1,
                  above ? pt.y - h - 1 : pt.y + 2 * h + 2);
  LabelText(dc, font, text, box, colour);
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, colour);
  dc->SelectObject(&pen);
  if (above) {
    Line(dc, box.left, pt.y - h - 1, box.right, pt.y - h - 1);
    Line(dc, pt.x, pt.y - h - 1, pt.x, pt.y - 2);
  } else {
    Line(dc, box.left, pt.y + 2 * h + 2, box.right, pt.y + 2 * h + 2);
    Line(dc, pt.x, pt.y + 2, pt.x, pt.y + 2 * h + 2);
  }
}

void LDUF_DrawGuideLine(CDC* dc, const CRect& rect, CFont* font, CPoint pt, const std::string& text, int state,
                        int reverse, int upper, DWORD background) {
  if (!dc || text.empty()) return;
  const CSize size = TextSize(dc, font, text);
  const int w = size.cx, h = size.cy;
  // The label moves to the left if it would reach the edge. With a width of 40 at x 100 it needs
  // 146 to be less than rect.right; otherwise it starts at 55.
  const bool right = pt.x + w + 6 < rect.right;
  const int left = right ? pt.x + 5 : pt.x - w - 5;
  const int elbowX = right ? pt.x + 5 : pt.x - 5;
  // upper turns the meaning of reverse round: an upper label sits above the point unless reversed,
  // a lower one below it unless reversed.
  const bool below = upper ? reverse : !reverse;
  // Mixes blue (below) or red (above) half and half with the inverted background, so the label
  // stands out from it. On white the inverse is black, and blue 255 becomes 127.
  DWORD colour = alphadraw::GetAlphaClr(below ? 0xFF0000 : 0x0000FF, ~background, 0.5);
  const CRect box(left, below ? pt.y + 5 : pt.y - h - 7, left + w + 1, below ? pt.y + h + 8 : pt.y - 4);
  const int elbowY = below ? pt.y + 5 : pt.y - 5;
  const int s = state & 0xFFFF;
  if (s != 0 && s != 1) colour = kDisabled;
  LabelText(dc, font, text, box, colour);
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, colour);
  dc->SelectObject(&pen);
  dc->MoveTo(pt.x, pt.y);
  dc->LineTo(elbowX, elbowY);
  dc->LineTo(right ? box.right : box.left, elbowY);
}

int LDUF_DrawBitmap(CDC* dc, CPoint pt, const char* imageFile, const char* maskFile, DWORD colour, int draw,
                    CRect& out) {
  CBitmap image, mask;
  // If either file fails to load, the call returns 0 with out untouched; the mask is not tried
  // once the image has failed.
  if (!image.Attach(static_cast<HBITMAP>(LoadImage(nullptr, imageFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))) ||
      !mask.Attach(static_cast<HBITMAP>(LoadImage(nullptr, maskFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))))
    return 0;
  BITMAP info{};
  image.GetBitmap(&info);
  const int w = info.bmWidth, h = info.bmHeight;
  out = CRect(pt.x - w / 2, pt.y - h / 2, pt.x + w / 2 + 1, pt.y + h / 2 + 1);
  // out is already set, so a call with draw 0 only measures the picture.
  if (!draw || !dc) return 1;
  // The tint in the bitmap's byte order (red and blue swapped); the
  // pixels' top byte stays.
  const uint32_t tint = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF) | 0xFF000000u;
  QImage pixels = platform::BitmapSurface(static_cast<HBITMAP>(image.m_hObject));
  // Rows are read as 32-bit pixels, so the surface must have that depth. The AND turns white into
  // the tint and leaves black as it is.
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) row[x] &= tint;
  }
  CDC mem;
  mem.CreateCompatibleDC(dc);
  mem.SelectObject(&mask);
  // The order matters: the mask first blackens the area of the picture and keeps what lies under
  // its white pixels, then the OR puts the image into the hole. The image has to be black outside
  // its shape.
  dc->BitBlt(out.left, out.top, w, h, &mem, 0, 0, SRCAND);
  mem.SelectObject(&image);
  dc->BitBlt(out.left, out.top, w, h, &mem, 0, 0, SRCPAINT);
  // The DC goes first, because GDI does not delete a bitmap that is still selected into one, and
  // image is released at the end of the function.
  mem.DeleteDC();
  return 1;
}

namespace {

// The first mark stands at the bottom-left corner plus 3; each mark moves
// the point on by its size and a gap, and a full row starts a new one above.
CPoint OepStart(const CRect& rect, int size, CPoint pt) {
  // A point of (0,0) means that no mark was placed yet. The caller starts with it and passes the
  // same point to each further call.
  return pt == CPoint(0, 0) ? CPoint(rect.left + 3, rect.bottom - size - 3) : pt;
}

void OepAdvance(const CRect& rect, int size, CPoint& pt) {
  pt.x += size + 3;
  // With a rect 100 wide and 50 high from (0,0) and size 10, marks begin at (3,37) and step by 13.
  // The seventh is at x 81; the next would be at 94, and 94 + 15 exceeds 100, so it starts the row
  // above at (3,24).
  if (pt.x + size + 5 > rect.right) pt = CPoint(rect.left + 3, pt.y - size - 3);
}

}  // namespace

void LDUF_DrawOepIcon(CDC* dc, const CRect& rect, DWORD colour, int size, int kind, CPoint& pt) {
  // Other kinds return before pt is touched, so they leave no gap in the row.
  if (!dc || (kind != 5 && kind != 6)) return;
  pt = OepStart(rect, size, pt);
  Selection keep(dc);
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  const CRect mark(pt.x, pt.y, pt.x + size, pt.y + size);
  if (kind == 5)
    alphadraw::DrawRect(dc, rect, mark, 0, 1, 40);
  else
    alphadraw::DrawEllipse(dc, rect, mark, 0, 1, 40);
  OepAdvance(rect, size, pt);
}

void LDUF_DrawOepIconEx(CDC* dc, const CRect& rect, DWORD colour, int size, int kind, void* icon, CPoint& pt) {
  if (!icon) {
    LDUF_DrawOepIcon(dc, rect, colour, size, kind, pt);
    return;
  }
  if (!dc) return;
  pt = OepStart(rect, size, pt);
  // With an icon, colour and kind play no part, and kind is not checked either.
  DrawIconEx(*dc, pt.x, pt.y, icon, size, size, 0, nullptr, DI_NORMAL | DI_COMPAT);
  OepAdvance(rect, size, pt);
}

namespace alphadraw {

DWORD GetAlphaClr(DWORD colour1, DWORD colour2, double ratio) {
  const double k = std::fabs(ratio);
  DWORD out = 0;
  for (int shift : {0, 8, 16}) {
    // ratio is the share of colour1, its sign ignored: channels 200 and 100 at 0.25 give 125. It
    // should not exceed 1, as a result beyond 255 is cut to its low byte, not limited. The top
    // byte of both colours is dropped.
    const double c1 = (colour1 >> shift) & 0xFF, c2 = (colour2 >> shift) & 0xFF;
    out |= (static_cast<DWORD>(static_cast<int>((1 - k) * c2 + k * c1)) & 0xFF) << shift;
  }
  return out;
}

namespace {

// A rectangle or an ellipse over the shape, drawn directly or blended.
template <class Draw>
void BoxShape(CDC* dc, const CRect& shape, int noAlpha, int alpha, double percent, bool copyBackground, Draw draw) {
  if (!dc) return;
  CRect area = shape;
  area.NormalizeRect();
  if (DrawDirect(dc, noAlpha, alpha, percent)) {
    draw(*dc, area);
    return;
  }
  Blended(dc, area, copyBackground, percent, [&](CDC& mem) { draw(mem, area); });
}

}  // namespace

void DrawRect(CDC* dc, const CRect&, const CRect& shape, int noAlpha, int alpha, double percent) {
  // A rectangle covers its whole area, so no background needs to be copied into the memory DC.
  BoxShape(dc, shape, noAlpha, alpha, percent, false, [](CDC& on, const CRect& r) { on.Rectangle(&r); });
}

void DrawEllipse(CDC* dc, const CRect&, const CRect& shape, int noAlpha, int alpha, double percent) {
  // The corners outside the ellipse also belong to the blended area, so they need the old
  // background or they would show.
  BoxShape(dc, shape, noAlpha, alpha, percent, true, [](CDC& on, const CRect& r) { on.Ellipse(&r); });
}

void DrawPolygon(CDC* dc, const CRect&, const CRect&, int noAlpha, int alpha, double percent,
                 const CArray<CPoint, CPoint>& list) {
  // The empty list has to be stopped here, because BoundingBox reads the first point.
  if (!dc || list.GetSize() == 0) return;
  const std::vector<POINT> points = Points(list);
  const auto draw = [&](CDC& on) { on.Polygon(points.data(), static_cast<int>(points.size())); };
  if (DrawDirect(dc, noAlpha, alpha, percent)) {
    draw(*dc);
    return;
  }
  Blended(dc, BoundingBox(points), true, percent, draw);
}

void DrawPath(CDC* dc, const CRect&, const CRect&, int noAlpha, int fill, double percent, int closing,
              const CArray<CPoint, CPoint>& list) {
  if (!dc || list.GetSize() == 0) return;
  std::vector<POINT> points = Points(list);
  const auto outline = [&] {
    std::vector<POINT> line = points;
    // The outline is closed only if the number of points equals closing exactly; with fewer points
    // it stays open, as for a shape still being set.
    if (static_cast<int>(points.size()) == closing) line.push_back(points[0]);
    dc->Polyline(line.data(), static_cast<int>(line.size()));
  };
  const bool hollow = HollowBrush(dc);
  if (noAlpha) {
    if (fill || !hollow)
      FillNoOutline(dc, points);
    else
      outline();
    return;
  }
  // With blending allowed, too few points, a hollow brush or a percent below 1 give just the
  // outline in the pen.
  if (!fill || hollow || static_cast<int>(percent) <= 0 || static_cast<int>(points.size()) < closing) {
    outline();
    return;
  }
  // Full strength needs no memory DC; the path is filled straight onto dc.
  if (static_cast<int>(percent) >= 100) {
    FillNoOutline(dc, points);
    return;
  }
  Blended(dc, BoundingBox(points), true, percent, [&](CDC& mem) { FillNoOutline(&mem, points); });
}

void DrawTriangle(CDC* dc, const CRect& rect, const CRect& shape, int noAlpha, int alpha, double percent,
                  const CArray<CPoint, CPoint>& points) {
  // The 3 is the number of points that completes the shape: one or two points come out as an open
  // line, three are closed or filled.
  DrawPath(dc, rect, shape, noAlpha, alpha, percent, 3, points);
}

}  // namespace alphadraw
