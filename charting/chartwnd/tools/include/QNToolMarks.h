#pragma once
// The one-point marks: the price label (a boxed value text with a leader
// line to its point) and the pictograms (48 vector symbols whose size is
// kept in millimetres, and 30 images of the window's pictogram list).
#include "QNToolBase.h"

class CQNToolPriceLabel : public CQNToolBase {
 public:
  explicit CQNToolPriceLabel(int nToolType = 120);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  BOOL ShowProperty() override;
  BOOL CorrectForMoveDrawPoint() override;
};

class CQNToolFigure : public CQNToolBase {
 public:
  static constexpr int kFigures = 48;
  explicit CQNToolFigure(int nToolType = 142);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
};

class CQNToolFigure2 : public CQNToolBase {
 public:
  explicit CQNToolFigure2(int nToolType = 143);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
};
