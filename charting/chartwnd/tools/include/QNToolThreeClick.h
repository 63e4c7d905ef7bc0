#pragma once
// The tools placed with three clicks (the Andrews pitchfork, the Elliott
// wave; the Fibonacci target uses the same steps): the completion of the
// clicks into the start, second and end anchors, the numbered crosses of
// the clicks being collected, the drag of one anchor or of all three and
// the value distances kept by a whole-tool move.
#include "QNToolBase.h"

class CDC;

namespace qntool {

// Turns the first three collected clicks into the start, second (mid) and
// end anchors in the period of the highest-period series and clears the
// clicks; FALSE, changing nothing, while fewer than three are collected.
BOOL CompleteThreeClicks(CQNToolBase& tool);
// After a whole-tool move: the second and end values keep their distance
// from the start value that the drag started with. Always TRUE.
BOOL KeepThreeValueDistances(CQNToolBase& tool);
// Draws the numbered crosses of the collected clicks (the creating state)
// with the selected pen, the numbers in `color`; each LineTo of a cross arm
// ends `arm` pixels from the click. Without `polyline` clicks on slot -1
// keep their cross; with it only clicks on a real slot are drawn and joined
// in click order.
void DrawClicks(CQNToolBase& tool, CDC* dc, COLORREF color, int arm = 3, bool polyline = false);
// The drag of a three-anchor tool, always on the time axis: hit part 1, 2
// or 3 moves that anchor with the mouse (magnet allowed, not left of the
// DC), 4 moves all three without the magnet. Always 0.
int MoveThreeAnchors(CQNToolBase& tool, CPoint pt);

}  // namespace qntool

class CQNToolAndrewsPitchfork : public CQNToolBase {
 public:
  explicit CQNToolAndrewsPitchfork(int nToolType = 130);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  int MoveDrawPoint(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL CompleteDrawPoints() override;

  CPoint m_ptDraw[3], m_ptLineEnd[3], m_ptLineStart[3];
  int m_nLines = 0;  // lines of the last drawing: 3, or 1 without tines
};

class CQNToolElliottAutoLine : public CQNToolBase {
 public:
  static constexpr double kStretch = 1.681;
  explicit CQNToolElliottAutoLine(int nToolType = 141);
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  int HitTest(CPoint pt) override;
  int MoveDrawPoint(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL CompleteDrawPoints() override;
  BOOL ShowProperty() override;
  void SaveProperty() override;
  void InitProperty() override;

  CPoint m_ptWave[7];
  int m_nWavePoints = 0;  // points of the last drawing (3, 4 or 6)
};
