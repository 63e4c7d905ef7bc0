/*
 * Draws the chart's small shapes through a CDC and answers two geometric hit questions, for a
 * segment and for an ellipse. Outlines are traced with MoveTo and LineTo in the DC's current pen,
 * while the arrow heads are filled as regions with its current brush, so the caller selects both
 * beforehand. The block arrows and the balloon go through Polygon and use pen and brush together.
 * Larger shapes are built from smaller ones, and the functions that take a CRect by reference
 * shrink it in place for the next step. Nothing is kept between calls.
 */
#include "QNDrawUtil.h"

#include <cmath>

#include "QNChartUtil.h"

namespace {

// GDI's LineTo leaves out the end pixel, so a lone line stops one pixel short of (x2, y2). The
// current position of the DC moves there all the same.
BOOL Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  return dc->LineTo(x2, y2);
}

// A filled polygon through a winding region painted with the DC's brush.
BOOL PaintPolygon(CDC* dc, const POINT* points, int count) {
  // Filling a region uses the brush alone, so unlike Polygon this draws no pen outline around the
  // shape.
  CRgn region;
  region.CreatePolygonRgn(points, count, WINDING);
  const BOOL ok = dc->PaintRgn(&region);
  region.DeleteObject();
  return ok;
}

// The head and the shaft of a block arrow by direction; FALSE for an
// unknown direction.
bool ArrowParts(int left, int top, int right, int bottom, int direction, CRect& head, CRect& shaft) {
  // Directions are 0 up, 1 down, 2 left and 3 right. The head takes the half on the pointing side
  // and the shaft the middle half of the other one. For direction 0 in a 40 by 20 box, the head is
  // the top 10 rows and the shaft runs from left + 11 to right - 10. With an odd height of 21 the
  // head ends at top + 11 and the shaft starts at top + 10, so the rounding gives an overlap and
  // not a gap.
  const int w = right - left, h = bottom - top;
  switch (direction) {
    case 0:
      head = CRect(left, top, right, bottom - h / 2);
      shaft = CRect(left + w / 4 + 1, top + h / 2, right - w / 4, bottom);
      return true;
    case 1:
      head = CRect(left, top + h / 2, right, bottom);
      shaft = CRect(left + w / 4 + 1, top, right - w / 4, bottom - h / 2);
      return true;
    case 2:
      head = CRect(left, top, right - w / 2, bottom);
      shaft = CRect(left + w / 2, top + h / 4 + 1, right, bottom - h / 4);
      return true;
    case 3:
      head = CRect(left + w / 2, top, right, bottom);
      shaft = CRect(left, top + h / 4 + 1, right - w / 2, bottom - h / 4);
      return true;
    default: return false;
  }
}

}  // namespace

// The right and bottom coordinates are drawn on, unlike with the GDI Rectangle call, which stops
// one pixel before them. Returning to the start closes the last corner.
BOOL DrawRectOutline(CDC* dc, int left, int top, int right, int bottom) {
  dc->MoveTo(left, top);
  dc->LineTo(left, bottom);
  dc->LineTo(right, bottom);
  dc->LineTo(right, top);
  return dc->LineTo(left, top);
}

BOOL DrawRectDiagonals(CDC* dc, const RECT& r) {
  Line(dc, r.left, r.top, r.right, r.bottom);
  return Line(dc, r.right, r.top, r.left, r.bottom);
}

// On return rect holds the inner rectangle, shrunk by d on each side. DrawDoubleRectCross relies
// on this.
BOOL DrawDoubleRect(CDC* dc, CRect& rect, int d) {
  DrawRectOutline(dc, rect.left, rect.top, rect.right, rect.bottom);
  rect.InflateRect(-d, -d);
  return DrawRectOutline(dc, rect.left, rect.top, rect.right, rect.bottom);
}

// The caller's rect is shrunk by d here too, and the upward triangle fills that inner box.
BOOL DrawRectTriangle(CDC* dc, CRect& rect, int d) {
  DrawRectOutline(dc, rect.left, rect.top, rect.right, rect.bottom);
  rect.InflateRect(-d, -d);
  return DrawTriangleOutline(dc, rect.left, rect.top, rect.right, rect.bottom, TRUE);
}

BOOL DrawDoubleRectCross(CDC* dc, CRect& rect, int d) {
  DrawDoubleRect(dc, rect, d);
  // rect is already the inner one at this point, so the diagonals stay within the smaller square.
  return DrawRectDiagonals(dc, rect);
}

BOOL DrawEllipseInRect(CDC* dc, const RECT& r) { return dc->Ellipse(&r); }

// An Arc whose start and end points coincide is drawn as the full ellipse, and Arc does not fill,
// so the inside keeps what was there.
BOOL DrawCircleOutline(CDC* dc, int x, int y, int r) {
  return dc->Arc(x - r, y - r, x + r, y + r, x, y + r, x, y + r);
}

// Ellipse excludes the right and bottom edges of its box, hence the + 1: r = 3 covers x - 3 to x +
// 3, seven pixels centred on x.
BOOL FillCircle(CDC* dc, int x, int y, int r) { return dc->Ellipse(x - r, y - r, x + r + 1, y + r + 1); }

// Half the side of the square inscribed in the circle, rounded down so that its corners stay
// within the radius: r = 10 gives 7.
int InscribedHalfSide(double r) { return static_cast<int>(r / std::sqrt(2.0)); }

// The arms are pulled in by one pixel to stay inside the outline: with r = 10 they run between
// offsets -6 and +6 from the centre.
BOOL DrawCircleCross(CDC* dc, POINT c, double r) {
  DrawCircleOutline(dc, c.x, c.y, static_cast<int>(r));
  const int a = InscribedHalfSide(r);
  Line(dc, c.x - a + 1, c.y - a + 1, c.x + a - 1, c.y + a - 1);
  return Line(dc, c.x + a - 1, c.y - a + 1, c.x - a + 1, c.y + a - 1);
}

// For r = 10 the apex sits 9 above the centre and the base corners 6 to either side and 5 below
// it, so the triangle does not run over the circle.
BOOL DrawCircleTriangle(CDC* dc, POINT c, double r) {
  DrawCircleOutline(dc, c.x, c.y, static_cast<int>(r));
  const int a = InscribedHalfSide(r);
  const int topY = static_cast<int>(c.y - r + 1);
  dc->MoveTo(c.x, topY);
  dc->LineTo(c.x - a + 1, c.y + a - 2);
  dc->LineTo(c.x + a - 1, c.y + a - 2);
  return dc->LineTo(c.x, topY);
}

BOOL DrawTriangleOutline(CDC* dc, int left, int top, int right, int bottom, BOOL up) {
  const int m = left + (right - left) / 2;
  if (up) {
    dc->MoveTo(m, top);
    dc->LineTo(left, bottom);
    dc->LineTo(right, bottom);
    return dc->LineTo(m, top);
  }
  dc->MoveTo(left, top);
  dc->LineTo(m, bottom);
  dc->LineTo(right, top);
  return dc->LineTo(left, top);
}

// Uses the direction codes of ArrowParts, which DrawArrowBox and DrawArrowToBar hand on unchanged.
// An unknown code returns FALSE with nothing painted.
BOOL DrawArrowMarker(CDC* dc, int left, int top, int right, int bottom, int direction) {
  const int m = left + (right - left) / 2, c = top + (bottom - top) / 2;
  POINT p[4];
  switch (direction) {
    case 0: p[0] = {m, top}, p[1] = {left, bottom}, p[2] = {right, bottom}; break;
    case 1: p[0] = {left, top}, p[1] = {m, bottom}, p[2] = {right, top}; break;
    case 2: p[0] = {left, c}, p[1] = {right, top}, p[2] = {right, bottom}; break;
    case 3: p[0] = {right, c}, p[1] = {left, top}, p[2] = {left, bottom}; break;
    default: return FALSE;
  }
  p[3] = p[0];
  return PaintPolygon(dc, p, 4);
}

// The returned value reports the painting of the head; the result of the shaft's FillRect is not
// part of it. Both use the brush selected in the DC, so they come out in one colour.
BOOL DrawArrowBox(CDC* dc, int left, int top, int right, int bottom, int direction) {
  CRect head, shaft;
  if (!ArrowParts(left, top, right, bottom, direction, head, shaft)) return FALSE;
  const BOOL ok = DrawArrowMarker(dc, head.left, head.top, head.right, head.bottom, direction);
  dc->FillRect(&shaft, dc->GetCurrentBrush());
  return ok;
}

// The bar in front of the shaft's tail lies outside the given rectangle, a quarter of its length
// thick. For direction 0 and a height of 20 it covers bottom to bottom + 5, so the caller has to
// leave that room.
BOOL DrawArrowToBar(CDC* dc, int left, int top, int right, int bottom, int direction) {
  CRect head, shaft;
  if (!ArrowParts(left, top, right, bottom, direction, head, shaft)) return FALSE;
  const int w = right - left, h = bottom - top;
  CRect bar;
  switch (direction) {
    case 0: bar = CRect(left, bottom, right + 1, bottom + h / 4); break;
    case 1: bar = CRect(left, top - h / 4, right + 1, top); break;
    case 2: bar = CRect(right, top, right + w / 4 + 1, bottom); break;
    // Direction 3; ArrowParts has already turned away unknown codes.
    default: bar = CRect(left - w / 4, top, left + 1, bottom); break;
  }
  const BOOL ok = DrawArrowMarker(dc, head.left, head.top, head.right, head.bottom, direction);
  dc->FillRect(&shaft, dc->GetCurrentBrush());
  dc->FillRect(&bar, dc->GetCurrentBrush());
  return ok;
}

// (x, y) is the tip, and s is both the length of the head and half its height.
BOOL FillArrowHead(CDC* dc, int x, int y, int s, BOOL leftward) {
  POINT p[4];
  if (leftward) {
    p[0] = {x, y}, p[1] = {x + s, y + s}, p[2] = {x + s, y - s}, p[3] = {x, y};
  } else {
    p[0] = {x - s, y - s}, p[1] = {x - s, y + s}, p[2] = {x, y}, p[3] = {x - s, y - s};
  }
  return PaintPolygon(dc, p, 4);
}

// The head is a third of the given height, and the shaft runs past the far end by the same amount.
// With up, top = 0 and bottom = 30, d is 10: the head covers 0 to 10 and the shaft ends at 40.
BOOL DrawBlockArrow(CDC* dc, int x, int shaftLeft, int top, int shaftRight, int bottom, int, BOOL up) {
  const int d = (bottom - top) / 3;
  POINT p[8];
  if (up) {
    p[0] = {x, top}, p[1] = {x - d, top + d}, p[2] = {shaftLeft, top + d}, p[3] = {shaftLeft, bottom + d};
    p[4] = {shaftRight, bottom + d}, p[5] = {shaftRight, top + d}, p[6] = {x + d, top + d}, p[7] = {x, top};
  } else {
    p[0] = {x, bottom}, p[1] = {x - d, bottom - d}, p[2] = {shaftLeft, bottom - d}, p[3] = {shaftLeft, top - d};
    p[4] = {shaftRight, top - d}, p[5] = {shaftRight, bottom - d}, p[6] = {x + d, bottom - d}, p[7] = {x, bottom};
  }
  return dc->Polygon(p, 8);
}

// Here the caller gives d, the head's depth and half-width, instead of having it derived from the
// height.
BOOL DrawBlockArrowEx(CDC* dc, int x, int shaftLeft, int top, int shaftRight, int bottom, int d, int, BOOL up) {
  POINT p[8];
  if (up) {
    p[0] = {x, top}, p[1] = {x - d, top + d}, p[2] = {shaftLeft, top + d}, p[3] = {shaftLeft, bottom};
    p[4] = {shaftRight, bottom}, p[5] = {shaftRight, top + d}, p[6] = {x + d, top + d}, p[7] = {x, top};
  } else {
    p[0] = {x, bottom}, p[1] = {x - d, bottom - d}, p[2] = {shaftLeft, bottom - d}, p[3] = {shaftLeft, top - d};
    p[4] = {shaftRight, top - d}, p[5] = {shaftRight, bottom - d}, p[6] = {x + d, bottom - d}, p[7] = {x, bottom};
  }
  return dc->Polygon(p, 8);
}

// The tail's tip is at x on the bottom edge for direction 0 and on the top edge otherwise. t is
// the tail's height and half its width, and it is taken from the body inside r. A null brush means
// the one already selected is used.
BOOL DrawBalloon(CDC* dc, int x, const RECT& r, int t, CBrush* brush, int direction) {
  if (!dc) return FALSE;
  POINT p[8];
  if (direction == 0) {
    const int body = r.bottom - t;
    p[0] = {r.left, r.top}, p[1] = {r.right, r.top}, p[2] = {r.right, body}, p[3] = {x + t, body};
    p[4] = {x, r.bottom}, p[5] = {x - t, body}, p[6] = {r.left, body}, p[7] = {r.left, r.top};
  } else {
    const int body = r.top + t;
    p[0] = {r.left, body}, p[1] = {x - t, body}, p[2] = {x, r.top}, p[3] = {x + t, body};
    p[4] = {r.right, body}, p[5] = {r.right, r.bottom}, p[6] = {r.left, r.bottom}, p[7] = {r.left, body};
  }
  CBrush* previous = brush ? dc->SelectObject(brush) : nullptr;
  const BOOL done = dc->Polygon(p, 8);
  if (previous) dc->SelectObject(previous);
  return done;
}

// First tries a square of side size around each end, then a band along the segment reaching 2 *
// size to both sides. For (0,0) to (10,0) with size 2, the point (5,4) is a hit and (5,5) is not.
BOOL HitTestSegment(int x1, int y1, int x2, int y2, int size, POINT pt) {
  const int h = size / 2;
  if (CRect(x1 - h, y1 - h, x1 - h + size, y1 - h + size).PtInRect(pt)) return TRUE;
  if (CRect(x2 - h, y2 - h, x2 - h + size, y2 - h + size).PtInRect(pt)) return TRUE;
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The end squares have already answered for a segment without length; going on would divide by
  // zero.
  if (length == 0) return FALSE;
  // The dot product gives the distance along the segment from its first end, and the cross product
  // below gives the signed distance from its line.
  const double along = ((pt.x - x1) * dx + (pt.y - y1) * dy) / length;
  const double across = (dy * (x1 - pt.x) + dx * (pt.y - y1)) / length;
  return along >= 0 && along <= length && across >= -2.0 * size && across <= 2.0 * size;
}

void DrawGradientRect(CDC* dc, int left, int top, int right, int bottom, COLORREF color) {
  COLORREF first = 0, second = 0;
  GetGradientShades(color, first, second);
  // TRIVERTEX channels are 16 bits wide, so each 8-bit colour value moves into the high byte: 255
  // becomes 0xFF00. The first shade sits at the left edge and the second at the right.
  TRIVERTEX v[2] = {{left, top, static_cast<USHORT>(GetRValue(first) << 8), static_cast<USHORT>(GetGValue(first) << 8),
                     static_cast<USHORT>(GetBValue(first) << 8), 0},
                    {right, bottom, static_cast<USHORT>(GetRValue(second) << 8),
                     static_cast<USHORT>(GetGValue(second) << 8), static_cast<USHORT>(GetBValue(second) << 8), 0}};
  GRADIENT_RECT mesh{0, 1};
  GradientFill(dc->GetSafeHdc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
}

// The half axes are widened by one, so a rectangle without extent still accepts its centre. For a
// width of 10 the half axis is 6, and a point 6 from the centre on that axis is inside. The 64-bit
// sums keep extreme coordinates from overflowing.
BOOL IsPointInEllipse(const RECT& rect, POINT point) {
  const long long a = (static_cast<long long>(rect.right) - rect.left) / 2 + 1;
  const long long b = (static_cast<long long>(rect.bottom) - rect.top) / 2 + 1;
  // An inverted rectangle can bring a half axis to zero, for instance a width of -2, and the
  // division below would fail.
  if (a == 0 || b == 0) return FALSE;
  const double dx = static_cast<double>(point.x) - (static_cast<long long>(rect.left) + rect.right) / 2;
  const double dy = static_cast<double>(point.y) - (static_cast<long long>(rect.top) + rect.bottom) / 2;
  return dx * dx / static_cast<double>(a * a) + dy * dy / static_cast<double>(b * b) <= 1.0;
}
