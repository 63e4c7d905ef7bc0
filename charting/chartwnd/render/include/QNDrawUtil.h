#pragma once
// The small shapes of the chart library, drawn on a DC with the pen and
// brush the caller selected (none of them makes a pen or brush of its own):
// rectangle, circle and triangle outlines, filled circles, arrowheads, block
// arrows and marker symbols, the hit test of a line segment and the
// gradient fill of a rectangle. Coordinates are device pixels; lines drawn
// with MoveTo/LineTo leave out their end pixel. Results are those of the
// last GDI call and mean nothing to the callers.
#include "platform/mfc/dc.h"
#include "platform/mfc/geometry.h"

BOOL DrawRectOutline(CDC* dc, int left, int top, int right, int bottom);
BOOL DrawRectDiagonals(CDC* dc, const RECT& rect);
// The outline, then the rectangle shrunk by d (the caller's rectangle keeps
// the smaller size) and its outline.
BOOL DrawDoubleRect(CDC* dc, CRect& rect, int d);
BOOL DrawRectTriangle(CDC* dc, CRect& rect, int d);
BOOL DrawDoubleRectCross(CDC* dc, CRect& rect, int d);
BOOL DrawEllipseInRect(CDC* dc, const RECT& rect);
BOOL DrawCircleOutline(CDC* dc, int x, int y, int r);
BOOL FillCircle(CDC* dc, int x, int y, int r);
BOOL DrawCircleCross(CDC* dc, POINT centre, double r);
BOOL DrawCircleTriangle(CDC* dc, POINT centre, double r);
BOOL DrawTriangleOutline(CDC* dc, int left, int top, int right, int bottom, BOOL up);
// Direction 0 up, 1 down, 2 left, 3 right; any other draws nothing.
BOOL DrawArrowMarker(CDC* dc, int left, int top, int right, int bottom, int direction);
BOOL DrawArrowBox(CDC* dc, int left, int top, int right, int bottom, int direction);
BOOL DrawArrowToBar(CDC* dc, int left, int top, int right, int bottom, int direction);
BOOL FillArrowHead(CDC* dc, int x, int y, int size, BOOL leftward);
BOOL DrawBlockArrow(CDC* dc, int x, int shaftLeft, int top, int shaftRight, int bottom, int unused, BOOL up);
BOOL DrawBlockArrowEx(CDC* dc, int x, int shaftLeft, int top, int shaftRight, int bottom, int head, int unused,
                      BOOL up);
// A label box with a triangular pointer of height and half-width t whose
// tip is at x on the rectangle's bottom (direction 0, the body above it) or
// top (direction 1): one closed polygon in the current pen, filled with the
// brush.
BOOL DrawBalloon(CDC* dc, int x, const RECT& rect, int t, CBrush* brush, int direction);
// r / sqrt(2), truncated.
int InscribedHalfSide(double r);
// TRUE when the point lies in the grip square of either end or close to the
// segment (within 2 x size across, between its ends along it).
BOOL HitTestSegment(int x1, int y1, int x2, int y2, int size, POINT point);
// TRUE when the point lies in or on the ellipse centred in the rectangle with
// semi-axes of half its width and height plus one; FALSE for a zero axis.
BOOL IsPointInEllipse(const RECT& rect, POINT point);

// A horizontal gradient from a lighter to a darker shade of the colour.
void DrawGradientRect(CDC* dc, int left, int top, int right, int bottom, COLORREF color);
