#pragma once
// The drawing kit of the chart's drawing functions: selection colours,
// point and line geometry, bars, markers, labels and polygons, and shapes
// blended with a constant opacity. Each function makes its own pens and
// brushes and selects the DC's previous ones back before it returns.
#include <string>

#include "platform/mfc/coll.h"
#include "platform/mfc/dc.h"

class CDrawObj;

// Screen and data bar positions: a + c - b with the flag, else a + b - c.
int EC_GetDataZScr(int a, int b, int c, int flag);
int LDUF_GetDataZScr(int a, int b, int c, int flag);

// 1 when the low 16 bits of the selection state are set.
int LDUF_IsSelStatus(int state);
// The selection colour of a state (low 16 bits): 1 0xC8DCFA, 2 and 3
// 0xFAC8C8, 4 0xC8C8C8, 5 0xDCDCDC; others keep the colour, drawn black
// when its top bit says no colour is set.
void LDUF_GetSelColor(int state, DWORD& colour);
// The rectangle spanning two points, right and bottom edges included.
void LDUF_CalcRect2Pt(CPoint p1, CPoint p2, CRect& rect);
void LDUF_PointRecalc(CPoint& p1, CPoint& p2);
void LDUF_GetFuncCoeff(double& slope, CPoint p1, CPoint p2);
// The crossing of the lines p1-p2 and q1-q2; `out` unchanged for parallel
// or vertical lines, which have none to compute.
void LDUF_GetCrossPos(CPoint& out, CPoint p1, CPoint p2, CPoint q1, CPoint q2);
// 0 for a vertical line; else 1 and the offset from p1 that runs past the
// rectangle's right edge (toRight) or to x = 0.
int LDUF_GetExtendPt(CPoint p1, CPoint p2, const CRect& rect, int toRight, CPoint& out);
// 0 when the line through pt with the slope misses the rectangle; else 1
// and two end points far beyond it.
int LDUF_Get1DFuncPT(double slope, const CRect& rect, CPoint pt, CPoint& left, CPoint& right);
// Window transparency: on, the window becomes layered and is shown at
// `alpha` (0..1) opacity; off, it is opaque again and redrawn. Always 1.
int LDUF_SetAlphaBlend(HWND hwnd, COLORREF key, double alpha, int on);
void LDUF_AdjustAlphaBlend(CDC* dc);
// The high of the price object's kept bar ("%.2f") in black, centred on
// the second rectangle's left edge, one and a half text heights below its
// bottom; nothing for an index outside the bars.
void LDUF_CommentPB(CDC* dc, CFont* font, const CRect& first, const CRect& second, const CRect& third,
                    CDrawObj* price);
void LDUF_CommentLS(CDC* dc);

// Candlestick from the object's bar style.
void LDUF_DrawBar(CDC* dc, const CRect& wick, const CRect& body, CDrawObj* obj, int up, int hitTest);
// High-low-close (type 2) or open-high-low-close (type 3) bar.
void LDUF_DrawBarEx(CDC* dc, const CRect& wick, const CRect& body, CDrawObj* obj, int up, int hitTest, int type);
// Candlestick from the object's single style: its use-SB word fills the
// body, clrSBUp and clrSBDn are the up and down colours.
void LDUF_DrawFlatBar(CDC* dc, const CRect& wick, const CRect& body, CDrawObj* obj, int up);
// A point-and-figure box: X in the single style's clrSBUp, O in clrSBDn.
void LDUF_DrawOX(CDC* dc, const CRect& rect, CDrawObj* obj, int isX);
// A line with the object's pen; two pixels wider when emphasised and hovered.
void LDUF_DrawLine(CDC* dc, CPoint from, CPoint to, CDrawObj* obj, int emphasis);
void LDUF_DrawSelBox(CDC* dc, const CRect& rect, DWORD colour);
// A filled square on every point while the state is 1 to 5.
void LDUF_DrawSelBox(CDC* dc, const CArray<CPoint, CPoint>& points, int half, int state);
void LDUF_DrawCrossSel(CDC* dc, const CArray<CPoint, CPoint>& points, int half);
// Shape 2 a diamond, 1 a circle, any other a square.
void LDUF_DrawBox(CDC* dc, CPoint pt, DWORD colour, int half, int state, int shape);
// A triangle above or below the point; the y just beyond it.
int LDUF_DrawUpDnTri(CDC* dc, CPoint pt, DWORD colour, int above, int size, int filled, int gap);
void LDUF_DrawGradRect(CDC* dc, const CRect& rect, DWORD colour1, DWORD colour2, int horizontal);
// A rectangle blended at `percent` opacity; 100 % is opaque.
void LDUF_DrawAlphaBar(CDC* dc, const CRect& rect, DWORD colour, int filled, double percent);
// One polygon of list 1 then list 2; empties both; 0 when both are empty.
int LDUF_DrawPolygon(CDC* dc, CArray<CPoint, CPoint>& list1, CArray<CPoint, CPoint>& list2, CPen* pen,
                     CBrush* brush);
int LDUF_DrawPolygonEx(CDC* dc, CArray<CPoint, CPoint>& list1, CArray<CPoint, CPoint>& list2, CPen* pen,
                       CBrush* brush, const CRect& rect, double percent, int noAlpha);
// A centred text with an underline and a leader to the point.
void LDUF_DrawExtra(CDC* dc, const CRect& rect, CFont* font, CPoint pt, const std::string& text, DWORD colour,
                    int above);
// A price label with an elbow leader.
void LDUF_DrawGuideLine(CDC* dc, const CRect& rect, CFont* font, CPoint pt, const std::string& text, int state,
                        int reverse, int upper, DWORD background);

// A bitmap tinted by the colour and masked, centred on the point; `out`
// is the rectangle it covers. 0 when either file cannot be loaded.
int LDUF_DrawBitmap(CDC* dc, CPoint pt, const char* imageFile, const char* maskFile, DWORD colour, int draw,
                    CRect& out);
// A translucent order-entry mark (kind 5 a square, 6 a circle) at the
// running point, which then moves on; a full row wraps upwards. Other
// kinds draw nothing and leave the point.
void LDUF_DrawOepIcon(CDC* dc, const CRect& rect, DWORD colour, int size, int kind, CPoint& pt);
// The icon at the running point, or the mark without an icon.
void LDUF_DrawOepIconEx(CDC* dc, const CRect& rect, DWORD colour, int size, int kind, void* icon, CPoint& pt);

namespace alphadraw {

// Each channel (1 - |ratio|) x colour 2 + |ratio| x colour 1.
DWORD GetAlphaClr(DWORD colour1, DWORD colour2, double ratio);
// The shape with the DC's pen and brush, blended at `percent` unless
// noAlpha, alpha 0, a hollow brush or a percent outside 1-99 says to draw
// it directly.
void DrawRect(CDC* dc, const CRect& rect, const CRect& shape, int noAlpha, int alpha, double percent);
void DrawEllipse(CDC* dc, const CRect& rect, const CRect& shape, int noAlpha, int alpha, double percent);
void DrawPolygon(CDC* dc, const CRect& rect, const CRect& shape, int noAlpha, int alpha, double percent,
                 const CArray<CPoint, CPoint>& points);
// Filled without outline, or a polyline closed when it has `closing` points.
void DrawPath(CDC* dc, const CRect& rect, const CRect& shape, int noAlpha, int fill, double percent, int closing,
              const CArray<CPoint, CPoint>& points);
void DrawTriangle(CDC* dc, const CRect& rect, const CRect& shape, int noAlpha, int alpha, double percent,
                  const CArray<CPoint, CPoint>& points);

}  // namespace alphadraw
