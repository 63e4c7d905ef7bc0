#pragma once
// Tools that measure the bars between their two anchors and recompute on
// every drawing: the least-squares regression line with its Raff, standard
// deviation and standard error channels, the Tirone levels and the
// quadrant lines.
#include <vector>

#include "QNToolBase.h"

class CQNToolLinearRegression : public CQNToolBase {
 public:
  explicit CQNToolLinearRegression(int nToolType = 131);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL ShowProperty() override;
  BOOL IsValidSize() override;

  CPoint m_ptDrawLeft{-1, -1}, m_ptDrawRight{-1, -1};
  int m_nValidCount = 0;
};

// The three channels: a fitted centre line between an upper and a lower
// line at the half-width of the kind.
class CQNToolRegressionChannel : public CQNToolBase {
 public:
  explicit CQNToolRegressionChannel(int nToolType);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL ShowProperty() override;
  BOOL IsValidSize() override;

  CPoint m_ptUpperLeft{-1, -1}, m_ptUpperRight{-1, -1};
  CPoint m_ptCenterLeft{-1, -1}, m_ptCenterRight{-1, -1};
  CPoint m_ptLowerLeft{-1, -1}, m_ptLowerRight{-1, -1};
  int m_nValidCount = 0;
};

class CQNToolRaffChannel : public CQNToolRegressionChannel {
 public:
  explicit CQNToolRaffChannel(int nToolType = 132);
};

class CQNToolStdDevChannel : public CQNToolRegressionChannel {
 public:
  explicit CQNToolStdDevChannel(int nToolType = 133);
};

class CQNToolStdErrChannel : public CQNToolRegressionChannel {
 public:
  explicit CQNToolStdErrChannel(int nToolType = 134);
};

class CQNToolTironeLevels : public CQNToolBase {
 public:
  explicit CQNToolTironeLevels(int nToolType = 135);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;
  BOOL ShowProperty() override;

  int m_nLeftX = 0, m_nRightX = 0;
  int m_nMiddleY = -1;
  CRect m_rcLevel[5];
  BOOL m_bNoLevels = FALSE;
};

class CQNToolQuadrantLines : public CQNToolBase {
 public:
  explicit CQNToolQuadrantLines(int nToolType = 136);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL IsValidSize() override;

  int m_nLineLeft = 0, m_nLineRight = 0;
  int m_nLevelY[4] = {-1, -1, -1, -1};
  BOOL m_bNoLevels = FALSE;
};

namespace qntool {

// The least-squares line of values y(1) .. y(N) against their positions.
// Missing entries (the no-value sentinel, or not finite) keep their
// position but enter none of the sums: the fit runs over the present
// (k, y) pairs and is evaluated at position 1 and N.
struct LinearFit {
  int count = 0;    // N, every bar of the range
  int present = 0;  // n, the values that entered the fit
  bool valid = false;  // FALSE when fewer than two positions carry values
  double a = 0, b = 0;
  double At(int k) const { return a + b * k; }
  double First() const { return At(1); }
  double Last() const { return At(count); }
  double stdDev = 0;  // population deviation of the present values
  double stdErr = 0;  // root mean square of the residuals, over n
  double raff = 0;    // largest distance of a present value from the line
};
bool IsPresent(double v);
LinearFit FitValues(const std::vector<double>& y);
// The Raff width over high and low lines (positions 1 .. N): at least the
// given width, widened to every present high and low.
double RaffWidthHighLow(const LinearFit& fit, const std::vector<double>& high, const std::vector<double>& low,
                        double width);

}  // namespace qntool
