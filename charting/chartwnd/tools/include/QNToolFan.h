#pragma once
// The fans (speed lines and the Fibonacci fans), the arcs (plain and
// Fibonacci) and the Fibonacci time zones: figures of fixed ratios drawn
// from a trend line's two anchors, or from one anchor bar.
#include <vector>

#include "QNToolBase.h"

namespace qntool {

// The ratios of one fan or arc figure: the rays or radii and where the
// ratio labels go (a share of the rise for fans, the radius for arcs).
struct FigureRatios {
  int count;
  const double* lines;
  const double* labelsAt;
  const char* const* labels;
};
// 38.2, 50 and 61.8 % with their label formats, of the Fibonacci fans and arc.
extern const double kFiboRatios[3];
extern const char* const kFiboRatioTexts[3];

}  // namespace qntool

// The fan of type 107 (one third, two thirds) and the Fibonacci fan 109
// (38.2, 50, 61.8 %): the trend line and price and time rays from its left
// end. `Fans2` (127) adds the box of the two anchors with the inner lines.
class CQNToolFans : public CQNToolBase {
 public:
  explicit CQNToolFans(int nToolType = 107);
  ~CQNToolFans() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL IsValidSize() override;

  std::vector<CRect> m_vSegment;  // (x1, y1, x2, y2) of each line drawn last
};

class CQNToolFiboFans : public CQNToolFans {
 public:
  explicit CQNToolFiboFans(int nToolType = 109);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  BOOL CorrectForMoveDrawPoint() override;
};

class CQNToolFiboFans2 : public CQNToolFiboFans {
 public:
  explicit CQNToolFiboFans2(int nToolType = 127);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
};

// The arc of type 108 (33.3 and 66.6 % of the line) and the Fibonacci arc
// 110 (38.2, 50, 61.8 %): the line and the arcs centred on its end anchor,
// half circles towards the start anchor or full circles with the left
// extension.
class CQNToolArc : public CQNToolBase {
 public:
  explicit CQNToolArc(int nToolType = 108);
  ~CQNToolArc() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL IsValidSize() override;
};

class CQNToolFiboArc : public CQNToolArc {
 public:
  explicit CQNToolFiboArc(int nToolType = 110);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
};

// The Fibonacci time zones (112): full-height lines at the anchor bar and
// at Fibonacci offsets from it, labelled from the fourth line on.
class CQNToolFiboTimeZone : public CQNToolBase {
 public:
  explicit CQNToolFiboTimeZone(int nToolType = 112);
  ~CQNToolFiboTimeZone() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;

  std::vector<int> m_vZoneLine;  // pixel x of each line drawn last
};
