#pragma once
// The horizontal axes besides the time axis: equal columns of the
// non-time charts, whole-data axes that squeeze all positions into the
// strip, the reversal-cycle value axis and the volume-width axis.
#include "AxisUnit.h"
#include "ValueInfo.h"
#include "platform/mfc/coll.h"

// Columns without texts (kind 8).
class CAxisUnitXNum : public CAxisUnitX {
 public:
  using CAxisUnitX::operator=;
  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int a4) override;
  int DrawCross(_ST_DRAW_PARAM* param) override { return param ? 1 : 0; }
};

// Kagi columns (kind 3).
class CAxisUnitXKagi : public CAxisUnitXNum {
 public:
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
};

// Point-and-figure columns (kind 6): at least 11 pixels wide.
class CAxisUnitXPnF : public CAxisUnitXNum {
 public:
  CAxisUnitXPnF() { m_nExtraHalf = 5; }
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
};

// Three-line-break columns (kind 5): at least 7 pixels wide.
class CAxisUnitXTLB : public CAxisUnitXNum {
 public:
  CAxisUnitXTLB() { m_nExtraHalf = 3; }
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
};

// All positions share the strip width (kind 1).
class CAxisUnitXFull : public CAxisUnitX {
 public:
  using CAxisUnitX::operator=;
  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int a4) override;
  int GetData2Pixel(CWnd* wnd, int a, double base, double v, int flag) override;
  int GetData2Pixel(CWnd* wnd, double v) override;
  int GetOffset2Pixel(CWnd* wnd, int n) override;
  double GetPixel2Data(CWnd* wnd, int px, int flag) override;
  int CalcDrawInfo(CWnd* wnd, int width) override;
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
  int GetIndex2Pixel(CWnd* wnd, int first, int left, int pos, int& l, int& r) override;
  int GetMovePx2Idx(CWnd* wnd, int px, int unused) override;
  virtual CAxisUnitXFull& operator=(const CAxisUnitXFull& other);
  // The value under the draw parameters' mouse.
  virtual double GetPos2Data(_ST_DRAW_PARAM* param);
};

// The side chart's accumulated-volume axis (kind 9): its object's range.
class CAxisUnitXAV : public CAxisUnitXFull {
 public:
  using CAxisUnitXFull::operator=;
  int SetMinMax(CDrawObj* obj) override;
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int a4) override;
};

// A value axis laid horizontally (kind 7), values growing to the right.
class CAxisUnitXRevC : public CAxisUnitXFull {
 public:
  using CAxisUnitXFull::operator=;
  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int a4) override;
  int DrawCross(_ST_DRAW_PARAM* param) override;
  int CalcDrawInfo(CWnd* wnd, int width) override;
  int CalcAxisInfo(CWnd* wnd, int width, int halfWidth, int gap, int extra) override;
  int GetData2Pixel(CWnd* wnd, int left, double base, double v, int flag) override;
  using CAxisUnitXFull::GetData2Pixel;
  virtual CAxisUnitXRevC& operator=(const CAxisUnitXRevC& other);
};

// Every column as wide as its bar's share of the visible volume (kind 2).
class CAxisUnitXVol : public CAxisUnitX {
 public:
  using CAxisUnitX::operator=;
  void DrawFunc(CWnd* wnd, CDC* dc, const CRect& rect, int first, int count, int offset, int a4) override;
  int GetOffset2Pixel(CWnd* wnd, int n) override;
  int GetIndex2Pixel(CWnd* wnd, int first, int left, int pos, int& l, int& r) override;
  int GetMovePx2Idx(CWnd* wnd, int px, int flag) override;
  virtual CAxisUnitXVol& operator=(const CAxisUnitXVol& other);
  // The column table of the visible positions; 1 with real bars, 0 for
  // the even fallback.
  int CalcAxisInfoVol(CWnd* wnd, int width, int offset, int gap, int extra, double visVol, double totalVol, int first,
                      int count);

  CArray<_ST_VALUE_INFO, const _ST_VALUE_INFO&> m_arrColumn;
  int m_nDefHalf = 0;
  int m_nVirtHalf = 0;
  int m_nSpare[2] = {0, 0};
};
