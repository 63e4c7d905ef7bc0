/*
 * Adds constructors, operators and rectangle arithmetic to the plain structs without adding data
 * or virtual functions, so the objects pass wherever the structs are expected. A rectangle
 * includes its left and top but not its right and bottom, which makes the width simply right -
 * left. Sides may stand in the wrong order; such a rectangle counts as empty until NormalizeRect
 * swaps them.
 */
#pragma once
// CPoint, CSize and CRect over the POINT, SIZE and RECT of platform/window.h.
#include <algorithm>

#include "platform/mfc/types.h"

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE s) : SIZE(s) {}
  friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT p) : POINT(p) {}
  // From a packed lParam (signed 16-bit halves).
  explicit CPoint(LPARAM l) : POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)} {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  // Point minus point is a signed distance, hence a CSize; point minus size stays a CPoint.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint& operator+=(SIZE s) {
    Offset(s.cx, s.cy);
    return *this;
  }
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  // A null pointer gives the zero rectangle, which is also how CopyRect takes null.
  CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
  CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  // The corners are kept as given: (10,10) and (4,20) make a width of -6.
  CRect(POINT a, POINT b) : RECT{a.x, a.y, b.x, b.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Division drops the fraction towards zero: sides 0 and 5 give 2, sides -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
  // Stricter than IsRectEmpty: (5,5,5,9) is empty but not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT* r) { *this = CRect(r); }
  // Each side moves, so the width grows by twice dx: 10 to 20 inflated by 3 becomes 7 to 23.
  void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // Nothing stops at zero: a width of 4 deflated by 3 becomes -2.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  BOOL IntersectRect(const RECT* a, const RECT* b) {
    *this = CRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom));
    // Rectangles that don't meet leave crossed sides, as 0 to 4 with 6 to 9 gives 6 to 4; these
    // are cleared to zero.
    if (IsRectEmpty()) SetRectEmpty();
    return !IsRectEmpty();
  }
  BOOL UnionRect(const RECT* a, const RECT* b) {
    // The copies turn a null pointer into an empty rectangle, and an empty one is left out below
    // so that its coordinates can't stretch the result. If both are empty, the result is b as it
    // stands, not cleared.
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) *this = rb;
    else if (rb.IsRectEmpty()) *this = ra;
    else *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom));
    return !IsRectEmpty();
  }
  // Points at this object itself, so a function that fills a RECT* writes straight into it.
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
