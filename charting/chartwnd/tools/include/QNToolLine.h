#pragma once
// The line tools: the trend line with its price alert (also the painter of
// a formula's trend lines), the line extension, the horizontal line with
// its alert, the vertical lines and the crosshair, the freehand line and
// the price change line.
#include <vector>

#include "QNToolBase.h"

class CQNToolLine : public CQNToolBase {
 public:
  CQNToolLine();  // without a type: the formula trend lines of a chart
  explicit CQNToolLine(int nToolType);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  BOOL IsValidSize() override;
  BOOL CorrectForMoveDrawPoint() override;
  double GetValueWithXPos(int nXIndex) override;
  void CheckAlert(double dValue, time_t tNow) override;

  CPoint m_ptDrawStart, m_ptDrawEnd;
  CRect m_rcStartLabel, m_rcEndLabel;

 private:
  void Setup();
};

class CQNToolLineExtension : public CQNToolBase {
 public:
  explicit CQNToolLineExtension(int nToolType = 119);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  BOOL IsValidSize() override;

  CPoint m_ptDrawStart, m_ptDrawEnd;
  CRect m_rcStartLabel, m_rcEndLabel;
};

class CQNToolHorzLine : public CQNToolBase {
 public:
  explicit CQNToolHorzLine(int nToolType = 101);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  void CheckAlert(double dValue, time_t tNow) override;

  CRect m_rcLabel;
};

// Plain vertical line (118) and the one that also serves charts without a
// time axis (102); both are drawn in every area.
class CQNToolVertLine : public CQNToolBase {
 public:
  explicit CQNToolVertLine(int nToolType = 118);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void ReDrawInArea(CDC* pDC, CQNChartArea* pArea) override;
  BOOL HitTestInArea(CQNChartArea* pArea, CPoint pt) override;

 protected:
  // The line's x in another area; INT_MIN when it has none there.
  virtual int XInArea(CQNChartArea* pArea);
};

class CQNToolVertLine2 : public CQNToolVertLine {
 public:
  explicit CQNToolVertLine2(int nToolType = 102);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  BOOL EndDrawPoint() override;

 protected:
  int XInArea(CQNChartArea* pArea) override;
};

class CQNToolCrossLine : public CQNToolVertLine2 {
 public:
  explicit CQNToolCrossLine(int nToolType = 103);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;

  CRect m_rcLabel;
};

class CQNToolFreehandLine : public CQNToolBase {
 public:
  explicit CQNToolFreehandLine(int nToolType = 123);
  void SetStartPoint(CPoint pt, double dValue, BOOL bNoMagnet) override;
  using CQNToolBase::SetStartPoint;
  int MoveDrawPoint(CPoint pt) override;
  void SetMoveStartPoint(CPoint pt) override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;

  std::vector<QNToolPoint> m_vLinePoint;
  std::vector<QNToolPoint> m_vOldLinePoint;

 private:
  // Pixels of the points with a slot, in order.
  std::vector<CPoint> Pixels(int periodType, const std::vector<QNToolPoint>* values);
};

class CQNToolGapLine : public CQNToolBase {
 public:
  explicit CQNToolGapLine(int nToolType = 121);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  BOOL IsValidSize() override;
  int MoveDrawPoint(CPoint pt) override;
  void SaveProperty() override;
  void InitProperty() override;

  // The texts of the last drawing: bar count and price change.
  static CString ChangeText(double startClose, double endClose, int decimals, bool& rise);

  CPoint m_ptGap[4];
  CRect m_rcCountText, m_rcChangeText;
  CString m_strCountText, m_strChangeText;
};
