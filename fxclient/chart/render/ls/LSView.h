#pragma once
// What every line-study draw function starts from: the study, its axes,
// the point mapping and the pens of its styles. The DC's background mode,
// pen and brush are restored when the view goes.
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "DrawParam.h"
#include "DrawUtil.h"
#include "LineStudy.h"
#include "platform/mfc/dc.h"

class CDOPriceBar;

namespace kvcls {

class LsView {
 public:
  explicit LsView(_ST_DRAW_PARAM* param);
  ~LsView();
  LsView(const LsView&) = delete;
  LsView& operator=(const LsView&) = delete;

  // False when there is nothing to draw with (no DC, study, axes).
  bool Ok() const { return ok_; }
  // All the points the study needs are placed.
  bool Complete() const { return ok_ && study->GetDataSize() >= study->GetLimitCount(); }
  // The pixel of a point; false when its bar cannot be found.
  bool Map(int i, CPoint& out) const;
  bool MapAll(std::vector<CPoint>& out) const;
  // The data index of a point.
  bool Index(int i, int& index) const;
  int X(int index) const;
  int Y(double price) const;
  double Price(int y) const;
  // The selection state (the whole status word) and whether it marks.
  int State() const { return study->GetSelStatus(); }
  bool Selected() const { return LDUF_IsSelStatus(State()) != 0; }
  // The pen colour through the selection colours, the width with hover.
  DWORD PenColour() const;
  int PenWidth() const;
  // Selection squares on the points.
  void Marks(const std::vector<CPoint>& pts) const;
  // A line in the study's pen.
  void Line(CPoint a, CPoint b) const { LDUF_DrawLine(dc, a, b, study, param->bHover); }
  // Clips to the chart area while a global study is drawn across panels.
  void ClipToChartArea();
  CFont* Font() const;
  DWORD TextColour() const;

  _ST_DRAW_PARAM* param = nullptr;
  CDOLS* study = nullptr;
  CDC* dc = nullptr;
  CAxisUnitX* ax = nullptr;
  CAxisUnitY* ay = nullptr;
  CDOPriceBar* price = nullptr;
  CRect rect;
  int log = 0, rev = 0;

 private:
  bool ok_ = false;
  int oldBk_ = 0;
  CPen* oldPen_ = nullptr;
  CBrush* oldBrush_ = nullptr;
  bool clipped_ = false;
  CRect panel_;  // the drawing rectangle given, kept while `rect` is widened
};

// The point a line through a and b reaches 100 pixels past the rectangle
// on the side of `toRight`; the point itself when the line is vertical.
CPoint ExtendPast(CPoint a, CPoint b, const CRect& rect, bool toRight);

// The text a calculator (27 day, 28 return rate) prints for bars a..b.
std::string CalculatorText(int code, CDOPriceBar* price, int a, int b);

}  // namespace kvcls

// The draw functions by study code.
void LDLSF_DrawHorz(_ST_DRAW_PARAM* param);
void LDLSF_DrawVert(_ST_DRAW_PARAM* param);
void LDLSF_DrawTrendLine(_ST_DRAW_PARAM* param);
void LDLSF_DrawEllipse(_ST_DRAW_PARAM* param);
void LDLSF_DrawRectangle(_ST_DRAW_PARAM* param);
void LDLSF_DrawTriangle(_ST_DRAW_PARAM* param);
void LDLSF_DrawSymbol(_ST_DRAW_PARAM* param);
void LDLSF_DrawText(_ST_DRAW_PARAM* param);
void LDLSF_DrawAndrewsPF(_ST_DRAW_PARAM* param);
void LDLSF_DrawFTZ(_ST_DRAW_PARAM* param);
void LDLSF_DrawSRF(_ST_DRAW_PARAM* param);
void LDLSF_DrawSRA(_ST_DRAW_PARAM* param);
void LDLSF_DrawFA(_ST_DRAW_PARAM* param);
void LDLSF_DrawFF(_ST_DRAW_PARAM* param);
void LDLSF_DrawFR(_ST_DRAW_PARAM* param);
void LDLSF_DrawGL(_ST_DRAW_PARAM* param);
void LDLSF_DrawGF(_ST_DRAW_PARAM* param);
void LDLSF_DrawGG(_ST_DRAW_PARAM* param);
void LDLSF_DrawTLBA(_ST_DRAW_PARAM* param);
void LDLSF_DrawQL(_ST_DRAW_PARAM* param);
void LDLSF_DrawTrL(_ST_DRAW_PARAM* param);
void LDLSF_DrawLRL(_ST_DRAW_PARAM* param);
void LDLSF_DrawRRC(_ST_DRAW_PARAM* param);
void LDLSF_DrawSEC(_ST_DRAW_PARAM* param);
void LDLSF_DrawSDC(_ST_DRAW_PARAM* param);
void LDLSF_DrawDayCalc(_ST_DRAW_PARAM* param);
void LDLSF_DrawRetRCalc(_ST_DRAW_PARAM* param);
