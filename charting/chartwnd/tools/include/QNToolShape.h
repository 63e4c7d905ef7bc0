#pragma once
// The tools spanned by two anchors as a box or a span of bars: rectangle,
// circle and triangle, the three-section lines of a span's range, and the
// time cycle.
#include <vector>

#include "QNToolBase.h"

class CQNToolRectangle : public CQNToolBase {
 public:
  explicit CQNToolRectangle(int nToolType = 105);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;

  CRect m_rcStartLabel, m_rcEndLabel;
};

class CQNToolCircle : public CQNToolBase {
 public:
  explicit CQNToolCircle(int nToolType = 116);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;
};

class CQNToolTriangle : public CQNToolBase {
 public:
  explicit CQNToolTriangle(int nToolType = 124);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;
};

class CQNToolTriSection : public CQNToolBase {
 public:
  explicit CQNToolTriSection(int nToolType = 125);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;

  int m_nLeftX = 0, m_nRightX = 0;
  int m_nUpperThirdY = -1, m_nHighY = -1, m_nLowerThirdY = -1, m_nLowY = -1;
  BOOL m_bNoRange = FALSE;
};

class CQNToolTimeCycle : public CQNToolBase {
 public:
  explicit CQNToolTimeCycle(int nToolType = 137);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;

  std::vector<int> m_vCycleLine;
};
