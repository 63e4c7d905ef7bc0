#pragma once
// The Gann tools: the fan of nine lines at fixed multiples of the 1 x 1
// slope from one origin, and the Gann line with its angle text.
#include <vector>

#include "QNToolBase.h"

class CQNToolGannFans : public CQNToolBase {
 public:
  static constexpr int kLevels = 9;
  explicit CQNToolGannFans(int nToolType = 114);
  ~CQNToolGannFans() override;
  void SetParamForProperty() override;
  void LoadPropertyFromParam() override;
  void SetLastPoint(CPoint pt) override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  void SaveProperty() override;
  void InitProperty() override;

  // The label of level n (0-based), by its place in the set.
  static const char* LevelLabel(int n);

  std::vector<CRect> m_vSegment;  // (x1, y1, x2, y2) of each line drawn last
};

class CQNToolGannLine : public CQNToolBase {
 public:
  explicit CQNToolGannLine(int nToolType = 113);
  void SetLastPoint(CPoint pt) override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;

  // The angle text of a segment in client pixels: "90.0" when vertical.
  static CString AngleText(int x1, int y1, int x2, int y2);

  int m_nX1 = 0, m_nY1 = 0, m_nX2 = 0, m_nY2 = 0;
};
